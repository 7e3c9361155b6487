#pragma once
// Small engine states for the center-line tests: an engine on a blank raster
// whose cells a test fills and codes by hand, and outlines built from
// polygons.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "plugin/centerline/CenterLine2014Glyph.h"
#include "plugin/core/ShapesClassCurve.h"
#include "support/PolygonCurve.h"

namespace zelk::test {

// An engine on a blank raster of width x height cells: FillRaster and
// SkeletonRaster all 0, no points, the box unset.
inline std::unique_ptr<TCenterLineEngine> BlankEngine(TCenterLineMethod method, int32_t width = 40,
                                                      int32_t height = 40) {
  auto e = std::make_unique<TCenterLineEngine>(method);
  e->RasterWidth = width;
  e->RasterHeight = height;
  e->FillRaster.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  e->SkeletonRaster.assign(e->FillRaster.size(), 0);
  e->SkeletonBox = TSkeletonBox{};
  return e;
}

// Fills the cells of rows r0..r1 and columns c0..c1 (inclusive).
inline void FillCells(TCenterLineEngine& e, int32_t r0, int32_t c0, int32_t r1, int32_t c1, uint8_t value = 1) {
  for (int32_t r = r0; r <= r1; ++r)
    for (int32_t c = c0; c <= c1; ++c) e.FillRaster[e.CellIndex(r, c)] = value;
}

// Sets the box to the filled cells, as stage 1 does.
inline void BoxFromFill(TCenterLineEngine& e) {
  TCenterLineEngine::FindSkeletonBox(e.FillRaster, e.RasterWidth, e.RasterHeight, e.SkeletonBox);
}

// Skeleton cells with a code (default 1: not yet joined).
inline void Codes(TCenterLineEngine& e, std::initializer_list<std::pair<int32_t, int32_t>> cells, uint8_t code = 1) {
  for (const auto& [r, c] : cells) e.SkeletonRaster[e.CellIndex(r, c)] = code;
}

// Points (Row, Col) as stages 5 to 11 hold them, without edges.
inline void SetPoints(TCenterLineEngine& e, const std::vector<std::pair<int32_t, int32_t>>& points) {
  e.SkeletonPoints.clear();
  for (const auto& [r, c] : points) {
    e.SkeletonPoints.push_back(static_cast<uint16_t>(r));
    e.SkeletonPoints.push_back(static_cast<uint16_t>(c));
  }
  e.PointCount = static_cast<int32_t>(points.size());
}

inline void SetEdges(TCenterLineEngine& e, const std::vector<std::pair<int32_t, int32_t>>& edges) {
  e.TreeEdges.clear();
  for (const auto& [a, b] : edges) {
    e.TreeEdges.push_back(static_cast<uint16_t>(a));
    e.TreeEdges.push_back(static_cast<uint16_t>(b));
  }
  e.EdgeCount = static_cast<int32_t>(edges.size());
}

inline std::vector<std::pair<int32_t, int32_t>> EdgeList(const TCenterLineEngine& e) {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (int32_t k = 0; k < e.EdgeCount; ++k)
    out.push_back({e.TreeEdges[2 * static_cast<size_t>(k)], e.TreeEdges[2 * static_cast<size_t>(k) + 1]});
  return out;
}

inline std::vector<std::pair<int32_t, int32_t>> PointList(const TCenterLineEngine& e) {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (int32_t k = 0; k < e.PointCount; ++k) out.push_back({e.PointRow(k), e.PointCol(k)});
  return out;
}

}  // namespace zelk::test

namespace zelk::test {

// Lines given by the points they carry, ends first and last: Lines holds
// the ends, LinePoints every carried point in order.
inline void SetLines(TCenterLineEngine& e, const std::vector<std::vector<int32_t>>& lines) {
  e.Lines.clear();
  e.LinePoints.clear();
  for (size_t l = 0; l < lines.size(); ++l) {
    e.Lines.push_back(static_cast<uint16_t>(lines[l].front()));
    e.Lines.push_back(static_cast<uint16_t>(lines[l].back()));
    for (int32_t p : lines[l]) {
      e.LinePoints.push_back(static_cast<uint16_t>(l));
      e.LinePoints.push_back(static_cast<uint16_t>(p));
    }
  }
  e.LineCount = static_cast<uint16_t>(lines.size());
  e.LinePointCount = static_cast<uint16_t>(e.LinePoints.size() / 2);
}

inline std::vector<std::pair<int32_t, int32_t>> LineList(const TCenterLineEngine& e) {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (int32_t k = 0; k < e.LineCount; ++k)
    out.push_back({e.Lines[2 * static_cast<size_t>(k)], e.Lines[2 * static_cast<size_t>(k) + 1]});
  return out;
}

inline std::pair<int32_t, int32_t> PointAt(const TCenterLineEngine& e, int32_t k) { return {e.PointRow(k), e.PointCol(k)}; }

}  // namespace zelk::test
