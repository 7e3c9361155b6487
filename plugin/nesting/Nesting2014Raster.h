#pragma once
// Rasterising a shape at one candidate angle into a grid of its own (its
// node box plus a margin), shared by the marking of placed shapes and by
// the cells a candidate tests inside its outline.

#include <cstdint>
#include <vector>

#include "plugin/nesting/Nesting2014UnitImpl.h"

namespace zelk {

struct TNestLocalGrid {
  int32_t W = 0, H = 0;        // cells
  int32_t OffX = 0, OffY = 0;  // a node offset (x, y) lies at local cell (x + OffX, y + OffY)
  std::vector<uint8_t> L;      // column by column: L[x * H + y]
  uint8_t& At(int32_t x, int32_t y) { return L[static_cast<size_t>(x) * H + y]; }
  bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < W && y < H; }
};

struct TNestRasterOptions {
  int32_t Distance = 1;   // D
  int32_t Margin = 2;     // cells round the node box
  bool Outline = false;   // dilated outline
  bool Fill = false;      // inside of the closed sub-paths
  bool HoleFill = false;  // enclosed empty regions filled
  bool Bridges = false;   // lines between the sub-paths' first nodes
  bool BridgeValue = true;
  const TNestNodeSimpleArr* DiscBrush = nullptr;  // stamped at every node of the outline
};

// The shape's turned nodes (per sub-path, with the sub-paths' Attr) in a
// grid of the node box R plus the margin.
void NestRasterLocal(const std::vector<std::vector<TNestNodeSimple>>& nodes, const std::vector<uint16_t>& attrs,
                     const TNestRectInt& R, const TNestRasterOptions& o, TNestLocalGrid& g);

}  // namespace zelk
