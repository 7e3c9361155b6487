#pragma once
// Rasterising a shape at one candidate angle into a grid of its own, shared
// by the marking of placed shapes and by the cells a candidate tests.
//
// Cell (x, y) of a sheet holds the points from x - 1/2 to x + 1/2 across
// and from y - 1/2 to y + 1/2 up, millimetres from the sheet's lower left
// corner (a shape's centre lies on a cell's middle). A position is free
// when no cell the shape covers is marked. A placed shape marks every cell
// whose square comes closer to its outline than the distance the parts
// keep (plus what its nodes may miss of the true outline), and every cell
// whose middle lies inside it; a candidate tests every cell that holds a
// point of its outline or whose middle lies inside it. So a free position
// keeps the distance from every placed shape, whatever the rounding.

#include <cstdint>
#include <vector>

#include "plugin/nesting/Nesting2014UnitImpl.h"

namespace zelk {

// A shape at one angle: per sub-path its nodes in millimetres relative to
// the centre, and the sub-paths' Attr.
struct TNestOutline {
  std::vector<std::vector<TNodeSimple>> Paths;
  std::vector<uint16_t> Attrs;
};

// The nodes of shape r turned to angle.
TNestOutline NestOutlineAt(const TNestOneRec& r, double angle);

struct TNestLocalGrid {
  int32_t W = 0, H = 0;        // cells
  int32_t OffX = 0, OffY = 0;  // the cell (x, y) from the centre lies at local cell (x + OffX, y + OffY)
  std::vector<uint8_t> L;      // column by column: L[x * H + y]
  uint8_t& At(int32_t x, int32_t y) { return L[static_cast<size_t>(x) * H + y]; }
  bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < W && y < H; }
};

struct TNestRasterOptions {
  double Reach = 0;  // Outline marks every cell whose square comes closer than this to an edge
  bool Outline = false;
  bool Fill = false;      // cells whose middle lies inside the closed sub-paths
  bool HoleFill = false;  // enclosed empty regions filled
  bool Bridges = false;   // lines between the sub-paths' first nodes
  bool BridgeValue = true;
};

// The shape's cells in a grid round its nodes' box.
void NestRasterLocal(const TNestOutline& outline, const TNestRasterOptions& o, TNestLocalGrid& g);

}  // namespace zelk
