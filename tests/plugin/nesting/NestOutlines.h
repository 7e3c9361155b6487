#pragma once
// The true outlines of a drawing's shapes for measuring a nested layout:
// their curves, as the stand-in host holds them (millimetres, Y up),
// flattened to within a micrometre, and moved as a nesting placed them.

#include <cmath>

#include "NestLayoutCheck.h"
#include "platform/standin/StandinGeometry.h"

namespace zelk::test {

namespace outline_detail {

// The cubic from p0 to p3 flattened to within a micrometre (each point
// after p0 appended).
inline void FlattenCubic(LayoutPt p0, LayoutPt p1, LayoutPt p2, LayoutPt p3, LayoutRing& out, int depth = 0) {
  const double dx = p3.x - p0.x, dy = p3.y - p0.y, len = std::hypot(dx, dy);
  auto off = [&](const LayoutPt& p) {
    return len > 0 ? std::fabs((p.x - p0.x) * dy - (p.y - p0.y) * dx) / len : std::hypot(p.x - p0.x, p.y - p0.y);
  };
  if (depth > 16 || std::max(off(p1), off(p2)) < 1e-3) {
    out.push_back(p3);
    return;
  }
  auto mid = [](LayoutPt a, LayoutPt b) { return LayoutPt{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
  const LayoutPt a = mid(p0, p1), b = mid(p1, p2), c = mid(p2, p3), e = mid(a, b), f = mid(b, c), m = mid(e, f);
  FlattenCubic(p0, a, e, m, out, depth + 1);
  FlattenCubic(m, f, c, p3, out, depth + 1);
}

}  // namespace outline_detail

// The curve's sub-paths, turned by `angle` about (cx, cy), which moves to
// (x, y).
inline LayoutPart PlacedOutline(const standin::CurveData& curve, double cx = 0, double cy = 0, double angle = 0,
                                double x = 0, double y = 0) {
  LayoutPart part;
  const double ca = std::cos(angle), sa = std::sin(angle);
  for (const standin::SubPathData& sp : curve.SubPaths) {
    if (sp.Nodes.empty()) continue;
    LayoutRing ring{{sp.Nodes[0].X, sp.Nodes[0].Y}};
    for (size_t s = 0; s < sp.Segments.size(); ++s) {
      const standin::NodeData& a = sp.Nodes[s];
      const standin::NodeData& b = sp.Nodes[sp.EndIndex(s)];
      if (sp.Segments[s].Type == standin::kCurveSegment) {
        const standin::Pt c1 = sp.StartControl(s), c2 = sp.EndControl(s);
        outline_detail::FlattenCubic({a.X, a.Y}, {c1.X, c1.Y}, {c2.X, c2.Y}, {b.X, b.Y}, ring);
      } else {
        ring.push_back({b.X, b.Y});
      }
    }
    for (LayoutPt& p : ring) {
      const double dx = p.x - cx, dy = p.y - cy;
      p = {dx * ca - dy * sa + x, dx * sa + dy * ca + y};
    }
    part.push_back(std::move(ring));
  }
  return part;
}

}  // namespace zelk::test
