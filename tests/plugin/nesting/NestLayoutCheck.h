#pragma once
// Measures a nested layout with exact geometry, independently of the
// nesting engine: the area where parts overlap (Clipper), the closest
// distance between two parts and the closest distance of a part to the
// sheet's edges. A part is a set of closed rings, filled even-odd (outer
// outlines and their holes). Used by the nesting tests and bench_nesting.

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace zelk::test {

struct LayoutPt {
  double x = 0, y = 0;
};
using LayoutRing = std::vector<LayoutPt>;
using LayoutPart = std::vector<LayoutRing>;

struct LayoutMeasure {
  // Area where two parts overlap by more than a micrometre, summed over
  // all pairs.
  double overlap = 0;
  // The smallest distance between two parts (0 when parts overlap), and
  // which two; infinite when no two parts come nearer than `reach`.
  double closest = std::numeric_limits<double>::infinity();
  size_t closestA = 0, closestB = 0;
  // The smallest distance of a part from the edges of the sheet (0, 0) to
  // (width, height); negative when a part reaches beyond them.
  double edge = std::numeric_limits<double>::infinity();
};

// A box of points; empty (left above right) until a point is added.
struct LayoutBox {
  double l = std::numeric_limits<double>::infinity(), b = l, r = -l, t = -l;
};

inline LayoutBox BoxOf(const LayoutRing& ring, LayoutBox bx = {}) {
  for (const LayoutPt& v : ring) {
    bx.l = std::min(bx.l, v.x);
    bx.r = std::max(bx.r, v.x);
    bx.b = std::min(bx.b, v.y);
    bx.t = std::max(bx.t, v.y);
  }
  return bx;
}

inline LayoutBox BoxOf(const LayoutPart& p) {
  LayoutBox bx;
  for (const LayoutRing& ring : p) bx = BoxOf(ring, bx);
  return bx;
}

namespace layout_detail {

using Box = LayoutBox;

inline double BoxGap(const Box& a, const Box& b) {
  const double dx = std::max({a.l - b.r, b.l - a.r, 0.0}), dy = std::max({a.b - b.t, b.b - a.t, 0.0});
  return std::hypot(dx, dy);
}

inline double PointSegment(const LayoutPt& p, const LayoutPt& a, const LayoutPt& b) {
  const double ux = b.x - a.x, uy = b.y - a.y, len2 = ux * ux + uy * uy;
  double t = len2 > 0 ? ((p.x - a.x) * ux + (p.y - a.y) * uy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - a.x - t * ux, p.y - a.y - t * uy);
}

inline double PointBox(const LayoutPt& p, const Box& b) {
  return std::hypot(std::max({b.l - p.x, 0.0, p.x - b.r}), std::max({b.b - p.y, 0.0, p.y - b.t}));
}

// The smallest distance from a vertex of `from` to an edge of `to`, when
// below best.
inline double VertexToEdges(const LayoutPart& from, const LayoutPart& to, const Box& toBox, double best) {
  for (const LayoutRing& ring : from) {
    for (const LayoutPt& p : ring) {
      if (PointBox(p, toBox) >= best) continue;
      for (const LayoutRing& other : to) {
        for (size_t k = 0; k < other.size(); ++k)
          best = std::min(best, PointSegment(p, other[k], other[(k + 1) % other.size()]));
      }
    }
  }
  return best;
}

constexpr double kScale = 1e6;  // nanometres per millimetre

// The part inset by a micrometre, so that parts that merely touch (along
// an edge, up to rounding) do not overlap.
inline ClipperLib::Paths InsetForOverlap(const LayoutPart& p) {
  ClipperLib::Paths rings;
  for (const LayoutRing& ring : p) {
    ClipperLib::Path path;
    for (const LayoutPt& v : ring) {
      path.push_back({static_cast<ClipperLib::cInt>(std::llround(v.x * kScale)),
                      static_cast<ClipperLib::cInt>(std::llround(v.y * kScale))});
    }
    rings.push_back(std::move(path));
  }
  // Even-odd rings as the outline of a region with holes, then inset.
  ClipperLib::Paths region, out;
  ClipperLib::SimplifyPolygons(rings, region, ClipperLib::pftEvenOdd);
  ClipperLib::ClipperOffset offset;
  offset.AddPaths(region, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
  offset.Execute(out, -0.001 * kScale);
  return out;
}

}  // namespace layout_detail

inline LayoutMeasure MeasureLayout(const std::vector<LayoutPart>& parts, double width, double height, double reach) {
  using namespace layout_detail;
  LayoutMeasure m;
  std::vector<Box> boxes;
  std::vector<ClipperLib::Paths> paths;
  for (const LayoutPart& p : parts) {
    boxes.push_back(BoxOf(p));
    paths.push_back(InsetForOverlap(p));
    const Box& b = boxes.back();
    m.edge = std::min({m.edge, b.l, b.b, width - b.r, height - b.t});
  }
  for (size_t a = 0; a < parts.size(); ++a) {
    for (size_t b = a + 1; b < parts.size(); ++b) {
      const double gap = BoxGap(boxes[a], boxes[b]);
      if (gap >= reach) continue;
      double area = 0;
      if (gap == 0) {
        ClipperLib::Clipper c;
        c.AddPaths(paths[a], ClipperLib::ptSubject, true);
        c.AddPaths(paths[b], ClipperLib::ptClip, true);
        ClipperLib::Paths common;
        c.Execute(ClipperLib::ctIntersection, common, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        for (const ClipperLib::Path& p : common) area += std::fabs(ClipperLib::Area(p)) / (kScale * kScale);
      }
      double d = 0;
      if (area > 0) {
        m.overlap += area;

      } else if (gap < m.closest) {
        d = VertexToEdges(parts[a], parts[b], boxes[b], std::min(reach, m.closest));
        d = VertexToEdges(parts[b], parts[a], boxes[a], d);
      } else {
        continue;
      }
      if (d < m.closest && d < reach) {
        m.closest = d;
        m.closestA = a;
        m.closestB = b;
      }
    }
  }
  return m;
}

}  // namespace zelk::test
