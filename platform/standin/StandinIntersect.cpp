// Crossings of segments, nearest points on segments and points along
// sub-paths: cubic crossings are found by subdividing both curves until
// their pieces are flat and then refining with Newton steps.

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/host/HostTypes.h"
#include "platform/standin/StandinGeometry.h"

namespace zelk::standin {

namespace {

// Slack in millimetres for touching boxes, for ends that just meet and for equal points. Where a
// parameter is tested it is first divided by the length of the piece, so it stays a distance.
constexpr double kSamePoint = 1e-9;  // millimetres
constexpr int kMaxDepth = 48;

Pt Lerp(Pt a, Pt b, double t) { return {a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y)}; }
double Cross(Pt a, Pt b) { return a.X * b.Y - a.Y * b.X; }
Pt Minus(Pt a, Pt b) { return {a.X - b.X, a.Y - b.Y}; }
double Dist(Pt a, Pt b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

// A cubic stays within the hull of its four controls, so this box may be larger than the curve but
// does not cut any of it off.
Box BoxOf(const Bezier& b) {
  Box box;
  for (Pt p : {b.P0, b.P1, b.P2, b.P3}) box.Add(p);
  return box;
}

// The slack matters for level or upright lines, whose boxes have no thickness, and for pieces that
// meet only at an end.
bool Touch(const Box& a, const Box& b) {
  return a.Left <= b.Right + kSamePoint && b.Left <= a.Right + kSamePoint && a.Bottom <= b.Top + kSamePoint &&
         b.Bottom <= a.Top + kSamePoint;
}

// How far the controls stray from the chord.
double Flatness(const Bezier& b) {
  // For a chord of some length this is the larger distance of the two inner controls from the line
  // through the ends, the cross product divided by the chord length.
  if (b.Line) return 0;
  const Pt d = Minus(b.P3, b.P0);
  const double len = std::hypot(d.X, d.Y);
  // A piece that ends where it starts has no chord direction, so the distance of the controls from
  // that point is taken instead.
  if (len == 0) return std::max(Dist(b.P1, b.P0), Dist(b.P2, b.P0));
  return std::max(std::abs(Cross(Minus(b.P1, b.P0), d)), std::abs(Cross(Minus(b.P2, b.P0), d))) / len;
}

// On a straight segment with its controls at the thirds this gives P3 - P0 at each t, so Newton
// steps work on lines and cubics alike.
Pt Derivative(const Bezier& b, double t) {
  const double u = 1 - t;
  return {3 * u * u * (b.P1.X - b.P0.X) + 6 * u * t * (b.P2.X - b.P1.X) + 3 * t * t * (b.P3.X - b.P2.X),
          3 * u * u * (b.P1.Y - b.P0.Y) + 6 * u * t * (b.P2.Y - b.P1.Y) + 3 * t * t * (b.P3.Y - b.P2.Y)};
}

struct Hit {
  double T;  // on the first segment
  Pt P;
};

// Newton steps on a(t) = b(u) from a start.
void Refine(const Bezier& a, const Bezier& b, double& t, double& u) {
  // Works on the whole segments and changes t and u in place. It stops early once the two points
  // agree, or when the tangents are parallel and the system has no single solution; t and u then
  // stay as they stand.
  for (int i = 0; i < 8; ++i) {
    const Pt f = Minus(a.At(t), b.At(u));
    if (std::hypot(f.X, f.Y) < 1e-13) return;
    const Pt da = Derivative(a, t), db = Derivative(b, u);
    const double det = -da.X * db.Y + db.X * da.Y;
    if (det == 0) return;
    const double dt = (-f.X * -db.Y - -db.X * -f.Y) / det;  // Cramer on [da -db] (dt du) = -f
    const double du = (da.X * -f.Y - -f.X * da.Y) / det;
    // A step may lead past an end, so both parameters are held to the segment.
    const double nt = std::clamp(t + dt, 0.0, 1.0), nu = std::clamp(u + du, 0.0, 1.0);
    t = nt;
    u = nu;
  }
}

// Two straight pieces: their crossing, or the ends of their overlap.
void ChordHits(Pt a0, Pt a1, Pt b0, Pt b1, std::vector<std::pair<double, double>>& params, bool& overlap) {
  // Solves a0 + t d = b0 + u e by cross products. With a from (0,0) to (10,0) and b from (4,-2) to
  // (4,2), den is 40, t is 16/40 = 0.4 and u is 20/40 = 0.5, which is the point (4,0).
  const Pt d = Minus(a1, a0), e = Minus(b1, b0);
  const double den = Cross(d, e);
  const double lenA = std::hypot(d.X, d.Y), lenB = std::hypot(e.X, e.Y);
  const Pt w = Minus(b0, a0);
  if (lenA == 0 || lenB == 0) return;
  // den is lenA * lenB times the sine of the angle between the chords, so the limit applies to the
  // angle and not to the size of the pieces.
  if (std::abs(den) <= 1e-12 * lenA * lenB) {
    // Parallel: apart, or along one line (within a nanometre).
    if (std::abs(Cross(w, d)) / lenA > kSamePoint) return;
    overlap = true;
    const auto onA = [&](Pt p) { return ((p.X - a0.X) * d.X + (p.Y - a0.Y) * d.Y) / (lenA * lenA); };
    const auto onB = [&](Pt p) { return ((p.X - b0.X) * e.X + (p.Y - b0.Y) * e.Y) / (lenB * lenB); };
    const double tol = kSamePoint / lenA, tolB = kSamePoint / lenB;
    // The ends of each chord that lie on the other bound the shared stretch. With a over 0 to 10
    // and b over 4 to 14 on one line, b0 gives t = 0.4 and a1 gives t = 1. Chords on one line but
    // apart add nothing, though overlap is set.
    for (Pt p : {b0, b1}) {
      const double t = onA(p);
      if (t >= -tol && t <= 1 + tol) params.push_back({std::clamp(t, 0.0, 1.0), std::clamp(onB(p), 0.0, 1.0)});
    }
    for (Pt p : {a0, a1}) {
      const double u = onB(p);
      if (u >= -tolB && u <= 1 + tolB) params.push_back({std::clamp(onA(p), 0.0, 1.0), std::clamp(u, 0.0, 1.0)});
    }
    return;
  }
  const double t = Cross(w, e) / den, u = Cross(w, d) / den;
  const double tol = kSamePoint / lenA, tolB = kSamePoint / lenB;
  if (t >= -tol && t <= 1 + tol && u >= -tolB && u <= 1 + tolB)
    params.push_back({std::clamp(t, 0.0, 1.0), std::clamp(u, 0.0, 1.0)});
}

// B is the part of a whole segment between its parameters T0 and T1. The range goes along with
// each split, so a hit on the part can be put back on the whole.
struct Piece {
  Bezier B;
  double T0, T1;
};

// A stretch of the first segment (parameters) along which the two run
// together.
struct Overlap {
  double T0, T1;
};

// Pairs whose boxes are apart are dropped, the rest are split until both are flat or the depth
// runs out. a and b stay the whole segments throughout; only pa and pb shrink.
void Subdivide(const Bezier& a, const Bezier& b, const Piece& pa, const Piece& pb, int depth, std::vector<Hit>& hits,
               std::vector<Overlap>& overlaps) {
  if (!Touch(BoxOf(pa.B), BoxOf(pb.B))) return;
  const double fa = Flatness(pa.B), fb = Flatness(pb.B);
  if ((fa <= 1e-10 && fb <= 1e-10) || depth >= kMaxDepth) {
    std::vector<std::pair<double, double>> params;
    bool overlap = false;
    ChordHits(pa.B.P0, pa.B.P3, pb.B.P0, pb.B.P3, params, overlap);
    // Starts as an empty range, so a pair without hits fails the test T0 <= T1 below and records
    // no overlap.
    Overlap o{2, -1};
    for (auto [s, r] : params) {
      // Maps the place on the chord to the whole segment: s = 0.5 on a piece from 0.25 to 0.5
      // gives t = 0.375.
      double t = pa.T0 + s * (pa.T1 - pa.T0), u = pb.T0 + r * (pb.T1 - pb.T0);
      // Refining on the whole curves removes the error of the chords. Two lines are exact already,
      // and along an overlap the tangents are parallel.
      if (!overlap && !(a.Line && b.Line)) Refine(a, b, t, u);
      o = {std::min(o.T0, t), std::max(o.T1, t)};
      hits.push_back({t, a.At(t)});
    }
    if (overlap && o.T0 <= o.T1) overlaps.push_back(o);
    return;
  }
  // Split the less flat piece (both when alike).
  const auto halves = [](const Piece& p, Piece& h1, Piece& h2) {
    const double m = (p.T0 + p.T1) / 2;
    p.B.Split(0.5, h1.B, h2.B);
    h1.T0 = p.T0;
    h1.T1 = m;
    h2.T0 = m;
    h2.T1 = p.T1;
  };
  Piece a1, a2, b1, b2;
  if (fa >= fb) {
    halves(pa, a1, a2);
    // A second piece that is still curved is halved too, which gives four pairs; a flat one is
    // kept whole and tried against both halves of the first.
    if (fb > 1e-10) {
      halves(pb, b1, b2);
      for (const Piece* x : {&a1, &a2})
        for (const Piece* y : {&b1, &b2}) Subdivide(a, b, *x, *y, depth + 1, hits, overlaps);
      return;
    }
    Subdivide(a, b, a1, pb, depth + 1, hits, overlaps);
    Subdivide(a, b, a2, pb, depth + 1, hits, overlaps);
  } else {
    halves(pb, b1, b2);
    Subdivide(a, b, pa, b1, depth + 1, hits, overlaps);
    Subdivide(a, b, pa, b2, depth + 1, hits, overlaps);
  }
}

}  // namespace

Pt Bezier::At(double t) const {
  // The ends of a line come back exactly, and a parameter outside 0 to 1 gives the nearer end. The
  // cubic formula below has no such limit.
  if (Line) return t <= 0 ? P0 : t >= 1 ? P3 : Lerp(P0, P3, t);
  const double u = 1 - t;
  const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
  return {w0 * P0.X + w1 * P1.X + w2 * P2.X + w3 * P3.X, w0 * P0.Y + w1 * P1.Y + w2 * P2.Y + w3 * P3.Y};
}

// De Casteljau's construction, with the meeting point taken from At so that both parts share it
// exactly. Lines get fresh controls at their thirds to keep an even speed. first must not be the
// curve being split, as P3 is still read after first is written.
void Bezier::Split(double t, Bezier& first, Bezier& second) const {
  const Pt a = Lerp(P0, P1, t), b = Lerp(P1, P2, t), c = Lerp(P2, P3, t);
  const Pt ab = Lerp(a, b, t), bc = Lerp(b, c, t), m = At(t);
  first = {P0, Line ? Lerp(P0, m, 1.0 / 3) : a, Line ? Lerp(P0, m, 2.0 / 3) : ab, m, Line};
  second = {m, Line ? Lerp(m, P3, 1.0 / 3) : bc, Line ? Lerp(m, P3, 2.0 / 3) : c, P3, Line};
}

std::vector<Pt> FlattenSubPath(const SubPathData& sp, double flatness, int maxPieces) {
  std::vector<Pt> out;
  if (sp.Nodes.empty()) return out;
  out.push_back({sp.Nodes[0].X, sp.Nodes[0].Y});
  for (size_t i = 0; i < sp.Segments.size(); ++i) {
    const NodeData& e = sp.Nodes[sp.EndIndex(i)];
    const Pt p3{e.X, e.Y};
    if (sp.Segments[i].Type == kCurveSegment) {
      const Pt p0{sp.Nodes[i].X, sp.Nodes[i].Y}, p1 = sp.StartControl(i), p2 = sp.EndControl(i);
      const double dd = std::max(std::hypot(p0.X - 2 * p1.X + p2.X, p0.Y - 2 * p1.Y + p2.Y),
                                 std::hypot(p1.X - 2 * p2.X + p3.X, p1.Y - 2 * p2.Y + p3.Y));
      // Enough equal steps to keep the chords within flatness, from the largest second difference
      // dd of the controls: dd = 3 and flatness = 0.25 give sqrt(9) = 3 pieces.
      const double pieces = std::ceil(std::sqrt(0.75 * dd / flatness));
      // The cap is applied before the cast, so a huge or infinite count does not overflow int.
      const int n = pieces >= 1 ? static_cast<int>(std::min(pieces, static_cast<double>(maxPieces))) : 1;  // NaN: 1
      for (int k = 1; k < n; ++k) {
        const double t = static_cast<double>(k) / n, u = 1 - t;
        const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
        out.push_back({w0 * p0.X + w1 * p1.X + w2 * p2.X + w3 * p3.X, w0 * p0.Y + w1 * p1.Y + w2 * p2.Y + w3 * p3.Y});
      }
    }
    out.push_back(p3);
  }
  return out;
}

Bezier SegmentBezier(const SubPathData& sp, size_t segment) {
  const NodeData& a = sp.Nodes[segment];
  const NodeData& b = sp.Nodes[sp.EndIndex(segment)];
  const Pt p0{a.X, a.Y}, p3{b.X, b.Y};
  // Controls at the thirds make the parameter of a straight segment proportional to its length.
  if (sp.Segments[segment].Type != kCurveSegment) return {p0, Lerp(p0, p3, 1.0 / 3), Lerp(p0, p3, 2.0 / 3), p3, true};
  return {p0, sp.StartControl(segment), sp.EndControl(segment), p3, false};
}

// The points come back in order along a, and an overlap yields its two ends.
std::vector<Pt> SegmentCrossings(const Bezier& a, const Bezier& b) {
  std::vector<Hit> hits;
  std::vector<Overlap> overlaps;
  Subdivide(a, b, {a, 0, 1}, {b, 0, 1}, 0, hits, overlaps);
  // A stretch where the two run together comes out as many touching
  // pieces: merged, only its two ends stay.
  std::sort(overlaps.begin(), overlaps.end(), [](const Overlap& x, const Overlap& y) { return x.T0 < y.T0; });
  std::vector<Overlap> merged;
  for (const Overlap& o : overlaps) {
    // Sorted by start, a stretch can only join the last merged one: 0.2 to 0.3 and 0.3 to 0.45
    // become 0.2 to 0.45.
    if (!merged.empty() && o.T0 <= merged.back().T1 + 1e-9) merged.back().T1 = std::max(merged.back().T1, o.T1);
    else merged.push_back(o);
  }
  std::erase_if(hits, [&merged](const Hit& h) {
    for (const Overlap& o : merged)
      if (h.T > o.T0 + 1e-12 && h.T < o.T1 - 1e-12) return true;
    return false;
  });
  std::sort(hits.begin(), hits.end(), [](const Hit& x, const Hit& y) { return x.T < y.T; });
  std::vector<Pt> out;
  for (const Hit& h : hits) {
    bool same = false;
    // Compared with each point kept so far and not just the previous one, since a segment that
    // crosses itself can pass one point at two distant parameters.
    for (Pt p : out) same = same || Dist(p, h.P) <= kSamePoint;
    if (!same) out.push_back(h.P);
  }
  return out;
}

double NearestParameter(const Bezier& s, Pt p, double& distance) {
  if (s.Line) {
    const Pt d = Minus(s.P3, s.P0), v = Minus(p, s.P0);
    const double len2 = d.X * d.X + d.Y * d.Y;
    // The foot of the perpendicular, held to the segment; a line of no length answers with its
    // start.
    const double t = len2 == 0 ? 0 : std::clamp((v.X * d.X + v.Y * d.Y) / len2, 0.0, 1.0);
    distance = t > 0 && t < 1 ? std::abs(Cross(v, d)) / std::sqrt(len2) : Dist(p, s.At(t));
    return t;
  }
  // Coarse samples, then Newton steps on the derivative of the distance.
  double best = 0, bestDist = Dist(p, s.P0);
  // Newton's method finds only a root near its start, so the samples first pick the part of the
  // curve to search.
  constexpr int kSamples = 64;
  for (int i = 1; i <= kSamples; ++i) {
    const double t = static_cast<double>(i) / kSamples, dd = Dist(p, s.At(t));
    if (dd < bestDist) {
      bestDist = dd;
      best = t;
    }
  }
  double t = best;
  for (int i = 0; i < 12; ++i) {
    const Pt q = s.At(t), d1 = Derivative(s, t);
    const double h = 1e-6;
    const Pt d2 = Minus(Derivative(s, std::min(1.0, t + h)), Derivative(s, std::max(0.0, t - h)));
    // f is half the derivative of the squared distance and is zero where the line to p stands
    // square to the curve; df is its slope.
    const double f = (q.X - p.X) * d1.X + (q.Y - p.Y) * d1.Y;
    const double df = d1.X * d1.X + d1.Y * d1.Y + ((q.X - p.X) * d2.X + (q.Y - p.Y) * d2.Y) / (2 * h);
    if (df == 0) break;
    const double next = std::clamp(t - f / df, 0.0, 1.0);
    if (std::abs(next - t) < 1e-15) break;
    t = next;
  }
  // The steps can settle on a farther root, so the best sample is kept when it is nearer.
  if (Dist(p, s.At(t)) > bestDist) t = best;
  distance = Dist(p, s.At(t));
  return t;
}

double ParameterAtLength(const Bezier& b, double length) {
  // Bisection on the length of the first part.
  double lo = 0, hi = 1;
  // The length of the first part grows with the parameter, so halving closes in on the place. A
  // length below zero ends near 0, one beyond the curve near 1.
  for (int k = 0; k < 60 && hi - lo > 1e-15; ++k) {
    const double mid = (lo + hi) / 2;
    Bezier first, second;
    b.Split(mid, first, second);
    (CubicLength(first.P0, first.P1, first.P2, first.P3) < length ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

Pt PointAtLength(const SubPathData& sp, double length) {
  if (sp.Nodes.empty()) throw HostError("The sub-path has no nodes.");
  double left = length;
  for (size_t i = 0; i < sp.Segments.size(); ++i) {
    const double seg = sp.SegmentLength(i);
    // The last segment takes whatever is left, so rounding in the sum does not run off the end.
    // Lines of 10 and 5 with length 12 leave 2 for the second, at 2/5 = 0.4.
    if (left <= seg || i + 1 == sp.Segments.size()) {
      const Bezier b = SegmentBezier(sp, i);
      // A segment of no length answers with its start, which also avoids dividing by zero.
      if (b.Line || seg == 0) return b.At(seg == 0 ? 0 : left / seg);
      return b.At(ParameterAtLength(b, left));
    }
    left -= seg;
  }
  return {sp.Nodes[0].X, sp.Nodes[0].Y};
}

}  // namespace zelk::standin
