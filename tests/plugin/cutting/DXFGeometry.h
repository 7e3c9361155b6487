#pragma once
// Geometry for the tests of the DXF and HPGL export: Bezier segments made by
// hand, the arc a DXF bulge stands for, and how far written pieces stray
// from the curves they replace, measured both ways.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "plugin/cutting/DXFForm.h"

namespace zelk::test {

inline TSegment Cubic(TNodeD a, TNodeD b, TNodeD c, TNodeD d) {
  TSegment s;
  s.p1 = {a.x, a.y, 0};
  s.p2 = b;
  s.p3 = c;
  s.p4 = {d.x, d.y, 0};
  s.type_ = 1;
  return s;
}

inline TSegment Line(TNodeD a, TNodeD d) {
  TSegment s = Cubic(a, {(a.x + d.x) / 2, (a.y + d.y) / 2}, {(a.x + d.x) / 2, (a.y + d.y) / 2}, d);
  s.type_ = 0;
  return s;
}

inline TNodeD BezierPoint(const TSegment& s, double t) {
  const double u = 1 - t;
  const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * s.p1.x + b * s.p2.x + c * s.p3.x + d * s.p4.x, a * s.p1.y + b * s.p2.y + c * s.p3.y + d * s.p4.y};
}

// A piece as a reader sees it: start, end and bulge (0 for a line).
struct ReadPiece {
  TNodeD from, to;
  double bulge = 0;
};

// The circle of a bulged piece: centre, radius, start angle and sweep
// (positive anticlockwise), from the chord and the bulge alone.
struct BulgeArc {
  TNodeD centre;
  double radius = 0, start = 0, sweep = 0;
};

inline BulgeArc ArcOfBulge(const ReadPiece& p) {
  BulgeArc a;
  a.sweep = 4 * std::atan(p.bulge);
  const double vx = p.to.x - p.from.x, vy = p.to.y - p.from.y;
  const double chord = std::hypot(vx, vy);
  const double h = chord / 2 / std::tan(a.sweep / 2);  // centre's distance from the chord, signed
  a.centre = {(p.from.x + p.to.x) / 2 - vy / chord * h, (p.from.y + p.to.y) / 2 + vx / chord * h};
  a.radius = std::hypot(p.from.x - a.centre.x, p.from.y - a.centre.y);
  a.start = std::atan2(p.from.y - a.centre.y, p.from.x - a.centre.x);
  return a;
}

inline double SegmentDistance(const TNodeD& p, const TNodeD& a, const TNodeD& b) {
  const double vx = b.x - a.x, vy = b.y - a.y, l2 = vx * vx + vy * vy;
  double t = l2 > 0 ? ((p.x - a.x) * vx + (p.y - a.y) * vy) / l2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * vx), p.y - (a.y + t * vy));
}

// The exact distance of a point from a piece.
inline double PieceDistance(const TNodeD& p, const ReadPiece& piece) {
  if (piece.bulge == 0) return SegmentDistance(p, piece.from, piece.to);
  const BulgeArc a = ArcOfBulge(piece);
  double rel = std::atan2(p.y - a.centre.y, p.x - a.centre.x) - a.start;
  // The point's angle measured from the start in the arc's direction.
  const double twoPi = 2 * std::numbers::pi;
  rel = std::fmod(a.sweep > 0 ? rel : -rel, twoPi);
  if (rel < 0) rel += twoPi;
  if (rel <= std::fabs(a.sweep)) return std::fabs(std::hypot(p.x - a.centre.x, p.y - a.centre.y) - a.radius);
  return std::min(std::hypot(p.x - piece.from.x, p.y - piece.from.y), std::hypot(p.x - piece.to.x, p.y - piece.to.y));
}

inline std::vector<TNodeD> PieceSamples(const ReadPiece& piece, int n = 64) {
  std::vector<TNodeD> out;
  if (piece.bulge == 0) {
    for (int i = 0; i <= n; ++i) {
      const double t = double(i) / n;
      out.push_back({piece.from.x + t * (piece.to.x - piece.from.x), piece.from.y + t * (piece.to.y - piece.from.y)});
    }
    return out;
  }
  const BulgeArc a = ArcOfBulge(piece);
  for (int i = 0; i <= n; ++i) {
    const double angle = a.start + a.sweep * i / n;
    out.push_back({a.centre.x + a.radius * std::cos(angle), a.centre.y + a.radius * std::sin(angle)});
  }
  return out;
}

// The exact distance of a point from the curve: the nearest of coarse
// samples, refined around every local minimum.
inline double CurveDistance(const TSegment& seg, const TNodeD& p) {
  constexpr int kSamples = 256;
  auto d2 = [&](double t) {
    const TNodeD q = BezierPoint(seg, t);
    return (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
  };
  double d[kSamples + 1];
  for (int i = 0; i <= kSamples; ++i) d[i] = d2(double(i) / kSamples);
  double best = *std::min_element(d, d + kSamples + 1);
  for (int i = 0; i <= kSamples; ++i) {
    if ((i > 0 && d[i] > d[i - 1]) || (i < kSamples && d[i] > d[i + 1])) continue;
    double lo = std::max(0, i - 1) / double(kSamples), hi = std::min(kSamples, i + 1) / double(kSamples);
    for (int k = 0; k < 60; ++k) {  // golden section
      const double m1 = hi - (hi - lo) * 0.6180339887498949, m2 = lo + (hi - lo) * 0.6180339887498949;
      if (d2(m1) < d2(m2)) hi = m2;
      else lo = m1;
    }
    best = std::min(best, d2((lo + hi) / 2));
  }
  return std::sqrt(best);
}

// The largest distance between the segment and the pieces that replace
// it, each sampled and measured exactly against the other.
inline double Deviation(const TSegment& seg, const std::vector<ReadPiece>& pieces) {
  constexpr int kCurveSamples = 1024;
  double worst = 0;
  for (int i = 0; i <= kCurveSamples; ++i) {
    const TNodeD p = BezierPoint(seg, double(i) / kCurveSamples);
    double d = 1e300;
    for (const ReadPiece& piece : pieces) d = std::min(d, PieceDistance(p, piece));
    worst = std::max(worst, d);
  }
  for (const ReadPiece& piece : pieces)
    for (const TNodeD& p : PieceSamples(piece, 8)) worst = std::max(worst, CurveDistance(seg, p));
  return worst;
}

}  // namespace zelk::test
