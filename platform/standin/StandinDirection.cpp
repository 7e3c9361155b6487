// Directions of travel along the sub-paths of the stand-in host.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/host/HostTypes.h"
#include "platform/standin/StandinCurve.h"
#include "platform/standin/StandinGeometry.h"

namespace zelk {

namespace standin {
namespace {

Pt Minus(Pt a, Pt b) { return {a.X - b.X, a.Y - b.Y}; }
bool Same(Pt a, Pt b) { return a.X == b.X && a.Y == b.Y; }

// The vector's angle counter-clockwise from +x, 0 <= angle < 360, exact
// along the axes.
double Degrees(Pt v) {
  if (v.Y == 0) return v.X < 0 ? 180 : 0;
  if (v.X == 0) return v.Y > 0 ? 90 : 270;
  return NormalizedDegrees(std::atan2(v.Y, v.X) * 180 / std::numbers::pi);
}

// Which way the segment runs at t. A curve whose control point lies on its
// end node leaves (or reaches) it towards the next distinct point.
Pt Tangent(const Bezier& b, double t) {
  if (b.Line) return Minus(b.P3, b.P0);
  if (t <= 0) {
    for (Pt q : {b.P1, b.P2})
      if (!Same(q, b.P0)) return Minus(q, b.P0);
    return Minus(b.P3, b.P0);
  }
  if (t >= 1) {
    for (Pt q : {b.P2, b.P1})
      if (!Same(q, b.P3)) return Minus(b.P3, q);
    return Minus(b.P3, b.P0);
  }
  const double u = 1 - t;
  const Pt d01 = Minus(b.P1, b.P0), d12 = Minus(b.P2, b.P1), d23 = Minus(b.P3, b.P2);
  const Pt d{u * u * d01.X + 2 * u * t * d12.X + t * t * d23.X, u * u * d01.Y + 2 * u * t * d12.Y + t * t * d23.Y};
  const double size = std::hypot(b.P3.X - b.P0.X, b.P3.Y - b.P0.Y) + std::hypot(d01.X, d01.Y) +
                      std::hypot(d12.X, d12.Y) + std::hypot(d23.X, d23.Y);
  if (std::hypot(d.X, d.Y) > 1e-12 * size) return d;
  // Standing still next to an end: the way it leaves or reaches that end.
  const double h = 1e-4;
  if (t < h) return Tangent(b, 0);
  if (t > 1 - h) return Tangent(b, 1);
  // A cusp inside the segment: the chord across it.
  return Minus(b.At(t + h), b.At(t - h));
}

}  // namespace

double DirectionAtLength(const SubPathData& sp, double length) {
  double left = length;
  size_t last = sp.Segments.size();
  for (size_t i = 0; i < sp.Segments.size(); ++i) {
    const double seg = sp.SegmentLength(i);
    if (!(seg > 0)) continue;  // a segment without length has no direction
    last = i;
    if (left < seg) {
      const Bezier b = SegmentBezier(sp, i);
      return Degrees(Tangent(b, b.Line || left <= 0 ? 0 : ParameterAtLength(b, left)));
    }
    left -= seg;
  }
  if (last == sp.Segments.size()) throw HostError("A sub-path without length has no direction.");
  return Degrees(Tangent(SegmentBezier(sp, last), 1));
}

}  // namespace standin

double StandinSubPath::DirectionAt(double distance) {
  const standin::SubPathData& sp = Read();
  const double d = curve_->ToMM(distance), length = sp.Length();
  if (!(d >= 0) || d > length * (1 + 1e-12) + 1e-12)
    throw HostError("The distance lies outside the sub-path's length.");
  return standin::DirectionAtLength(sp, std::min(d, length));
}

}  // namespace zelk
