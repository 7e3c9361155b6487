#include "platform/standin/StandinGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/host/HostTypes.h"

namespace zelk::standin {

Affine Affine::Then(const Affine& n) const {
  // Applies this map first and n second, so the order matters. A move by (5,0) followed by a
  // scaling by 2 has E = 10; the other way round E stays 5.
  return {n.A * A + n.C * B,     n.B * A + n.D * B,     n.A * C + n.C * D,
          n.B * C + n.D * D,     n.A * E + n.C * F + n.E, n.B * E + n.D * F + n.F};
}

void Box::Add(Pt p) {
  Left = std::min(Left, p.X);
  Right = std::max(Right, p.X);
  Bottom = std::min(Bottom, p.Y);
  Top = std::max(Top, p.Y);
}

void Box::Add(const Box& b) {
  if (b.Empty()) return;
  Add(Pt{b.Left, b.Bottom});
  Add(Pt{b.Right, b.Top});
}

double ScaleFactor(double from, double to) {
  // The negated test refuses NaN as well as negative sizes.
  if (!(to >= 0) || !std::isfinite(to)) throw HostError("A size cannot be negative.");
  if (from == 0) {
    // Nothing can stretch 0 to a real size, but 0 to 0 is allowed and leaves the scale at 1.
    // Otherwise 20 to 50 gives 2.5.
    if (to == 0) return 1;
    throw HostError("A shape without width or height cannot be given one.");
  }
  return to / from;
}

Affine Rotation(double degrees, Pt about) {
  if (!std::isfinite(degrees)) throw HostError("An angle must be a number.");
  const double turn = NormalizedDegrees(degrees);
  // Quarter turns get exact values, since cos of 90 degrees computed in radians is a tiny number
  // other than 0 and would leave upright shapes slightly skewed.
  double c = 0, s = 0;
  if (turn == 0) {
    c = 1;
  } else if (turn == 90) {
    s = 1;
  } else if (turn == 180) {
    c = -1;
  } else if (turn == 270) {
    s = -1;
  } else {
    const double r = turn * 3.14159265358979323846 / 180;
    c = std::cos(r);
    s = std::sin(r);
  }
  // The last two terms keep the centre of rotation in place. For 90 degrees about (10,0) they are
  // 10 and -10, and (10,0) maps onto itself.
  return {c, s, -s, c, about.X - c * about.X + s * about.Y, about.Y - s * about.X - c * about.Y};
}

double NormalizedDegrees(double degrees) {
  // fmod keeps the sign of its argument, so -90 stays -90 and becomes 270 in the next step.
  double a = std::fmod(degrees, 360.0);
  if (a < 0) a += 360;
  // A tiny negative angle plus 360 can round to exactly 360, which has to wrap to 0 to stay below
  // 360.
  if (a >= 360) a -= 360;
  return a == 0 ? 0 : a;  // no -0
}

Pt Anchor(const Box& b, int code) {
  // The codes run counter-clockwise from the top right corner, corners odd and edge middles even.
  // Other codes give the centre.
  const double mx = (b.Left + b.Right) / 2, my = (b.Bottom + b.Top) / 2;
  switch (code) {
    case 1: return {b.Right, b.Top};
    case 2: return {mx, b.Top};
    case 3: return {b.Left, b.Top};
    case 4: return {b.Left, my};
    case 5: return {b.Left, b.Bottom};
    case 6: return {mx, b.Bottom};
    case 7: return {b.Right, b.Bottom};
    case 8: return {b.Right, my};
    default: return {mx, my};
  }
}

Pt SubPathData::StartControl(size_t segment) const {
  const SegmentData& s = Segments[segment];
  // A straight segment has no control points of its own, so its end nodes stand in for them here
  // and in EndControl.
  if (s.Type == kCurveSegment) return {s.SX, s.SY};
  return {Nodes[segment].X, Nodes[segment].Y};
}

Pt SubPathData::EndControl(size_t segment) const {
  const SegmentData& s = Segments[segment];
  if (s.Type == kCurveSegment) return {s.EX, s.EY};
  const NodeData& n = Nodes[EndIndex(segment)];
  return {n.X, n.Y};
}

void SubPathData::AppendLine(double x, double y) {
  if (Closed) throw HostError("Cannot append a segment to a closed sub-path.");
  // Node and segment are added as a pair, which keeps an open sub-path at one node more than
  // segments. The starting node must already be there.
  Nodes.push_back({x, y, kCuspNode});
  Segments.push_back({kLineSegment, 0, 0, 0, 0});
}

// (sx, sy) is the control point leaving the previous node and (ex, ey) the one arriving at the new
// node.
void SubPathData::AppendCurve(double x, double y, double sx, double sy, double ex, double ey) {
  if (Closed) throw HostError("Cannot append a segment to a closed sub-path.");
  Nodes.push_back({x, y, kCuspNode});
  Segments.push_back({kCurveSegment, sx, sy, ex, ey});
}

void SubPathData::Reverse() {
  const size_t n = Segments.size();
  std::vector<SegmentData> segments(n);
  for (size_t j = 0; j < n; ++j) {
    const SegmentData& s = Segments[n - 1 - j];
    // Walked backwards, a segment's end control becomes its start control, so the two change
    // places.
    segments[j] = {s.Type, s.EX, s.EY, s.SX, s.SY};
  }
  Segments = std::move(segments);
  // A closed sub-path keeps its first node so that node j still starts segment j. A B C with the
  // segments AB, BC, CA becomes A C B with AC, CB, BA.
  if (Closed) std::reverse(Nodes.begin() + 1, Nodes.end());
  else std::reverse(Nodes.begin(), Nodes.end());
}

void SubPathData::SetClosed(bool closed) {
  if (closed == Closed) return;
  if (closed) {
    if (Segments.empty()) throw HostError("A sub-path without segments cannot be closed.");
    const NodeData& first = Nodes.front();
    const NodeData& last = Nodes.back();
    // When the ends coincide exactly, the last node is a duplicate and goes, and the last segment
    // then ends at the first node. Otherwise a straight segment bridges the gap.
    if (first.X == last.X && first.Y == last.Y) {
      Nodes.pop_back();
    } else {
      Segments.push_back({kLineSegment, 0, 0, 0, 0});
    }
    Closed = true;
  } else {
    // Opening repeats the first node at the end and keeps the segments, so the outline looks the
    // same and closing it again removes the copy.
    Nodes.push_back(Nodes.front());
    Closed = false;
  }
}

void CurveData::Transform(const Affine& m) {
  for (SubPathData& sp : SubPaths) {
    for (NodeData& n : sp.Nodes) {
      const Pt p = m.Apply({n.X, n.Y});
      n.X = p.X;
      n.Y = p.Y;
    }
    for (SegmentData& s : sp.Segments) {
      // An affine map of a cubic is the cubic through the mapped control points, so no segment has
      // to be split.
      const Pt a = m.Apply({s.SX, s.SY});
      const Pt b = m.Apply({s.EX, s.EY});
      s.SX = a.X;
      s.SY = a.Y;
      s.EX = b.X;
      s.EY = b.Y;
    }
  }
}

namespace {

// Adds the extremes of one coordinate of a cubic Bezier to the box.
void CubicExtremes(Box& box, Pt p0, Pt p1, Pt p2, Pt p3, bool inX) {
  const auto c = [inX](Pt p) { return inX ? p.X : p.Y; };
  // Derivative: a t^2 + b t + c (divided by 3).
  const double a = -c(p0) + 3 * c(p1) - 3 * c(p2) + c(p3);
  const double b = 2 * (c(p0) - 2 * c(p1) + c(p2));
  const double k = c(p1) - c(p0);
  double roots[2];
  int n = 0;
  // Without a cubic term the derivative is linear and has at most one root; dividing by 2a would
  // blow up. For the heights 0, 1, 1, 0 this gives a = 0, b = -2, k = 1 and the root 0.5.
  if (std::abs(a) < 1e-12) {
    if (std::abs(b) > 1e-12) roots[n++] = -k / b;
  } else {
    const double disc = b * b - 4 * a * k;
    if (disc >= 0) {
      const double s = std::sqrt(disc);
      roots[n++] = (-b + s) / (2 * a);
      roots[n++] = (-b - s) / (2 * a);
    }
  }
  for (int i = 0; i < n; ++i) {
    const double t = roots[i];
    // Roots outside the open interval are not on the segment, and the ends themselves are added by
    // AddCubicBounds.
    if (t <= 0 || t >= 1) continue;
    const double u = 1 - t;
    const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    // The whole point is added, which cannot enlarge the box wrongly as it lies on the curve. The
    // heights 0, 1, 1, 0 reach 0.75 here, not the 1 of the control points.
    box.Add(Pt{w0 * p0.X + w1 * p1.X + w2 * p2.X + w3 * p3.X,
               w0 * p0.Y + w1 * p1.Y + w2 * p2.Y + w3 * p3.Y});
  }
}

}  // namespace

void AddCubicBounds(Box& box, Pt p0, Pt p1, Pt p2, Pt p3) {
  box.Add(p0);
  box.Add(p3);
  CubicExtremes(box, p0, p1, p2, p3, true);
  CubicExtremes(box, p0, p1, p2, p3, false);
}

namespace {

double Dist(Pt a, Pt b) { return std::hypot(b.X - a.X, b.Y - a.Y); }

// Speed of a cubic Bezier at t: the length of its derivative.
struct CubicSpeed {
  Pt d0, d1, d2;  // differences of successive control points
  double operator()(double t) const {
    const double u = 1 - t;
    const double a = 3 * u * u, b = 6 * u * t, c = 3 * t * t;
    return std::hypot(a * d0.X + b * d1.X + c * d2.X, a * d0.Y + b * d1.Y + c * d2.Y);
  }
};

// Eight-point Gauss-Legendre quadrature of the speed over [t0, t1].
double Gauss(const CubicSpeed& f, double t0, double t1) {
  static constexpr double x[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                                  0.9602898564975363};
  static constexpr double w[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                                  0.1012285362903763};
  // Midpoint and half width carry the rule from [-1, 1] to [t0, t1]. Its points lie in pairs about
  // the middle, so four offsets and weights serve for eight.
  const double m = (t0 + t1) / 2, h = (t1 - t0) / 2;
  double sum = 0;
  for (int i = 0; i < 4; ++i) sum += w[i] * (f(m - h * x[i]) + f(m + h * x[i]));
  return sum * h;
}

// Halves the interval until the two halves agree with the whole.
double AdaptiveLength(const CubicSpeed& f, double t0, double t1, double whole, int depth) {
  const double m = (t0 + t1) / 2;
  const double left = Gauss(f, t0, m), right = Gauss(f, m, t1);
  // The negated comparison also stops at once on NaN, and the depth limit bounds the recursion
  // where the speed has a sharp bend, as near a cusp.
  if (depth >= 12 || !(std::abs(left + right - whole) > 1e-10 + 1e-13 * whole)) return left + right;
  return AdaptiveLength(f, t0, m, left, depth + 1) + AdaptiveLength(f, m, t1, right, depth + 1);
}

}  // namespace

double CubicLength(Pt p0, Pt p1, Pt p2, Pt p3) {
  const CubicSpeed f{{p1.X - p0.X, p1.Y - p0.Y}, {p2.X - p1.X, p2.Y - p1.Y}, {p3.X - p2.X, p3.Y - p2.Y}};
  return AdaptiveLength(f, 0, 1, Gauss(f, 0, 1), 0);
}

double SubPathData::SegmentLength(size_t segment) const {
  const NodeData& a = Nodes[segment];
  const NodeData& b = Nodes[EndIndex(segment)];
  if (Segments[segment].Type != kCurveSegment) return Dist({a.X, a.Y}, {b.X, b.Y});
  return CubicLength({a.X, a.Y}, StartControl(segment), EndControl(segment), {b.X, b.Y});
}

double SubPathData::Length() const {
  double sum = 0;
  for (size_t i = 0; i < Segments.size(); ++i) sum += SegmentLength(i);
  return sum;
}

Box CurveData::Bounds() const {
  Box box;
  for (const SubPathData& sp : SubPaths) {
    // Nodes alone settle straight segments; curves can bulge past their nodes and are added below.
    // Without sub-paths the box stays as constructed.
    for (const NodeData& n : sp.Nodes) box.Add(Pt{n.X, n.Y});
    for (size_t i = 0; i < sp.Segments.size(); ++i) {
      if (sp.Segments[i].Type != kCurveSegment) continue;
      const NodeData& a = sp.Nodes[i];
      const NodeData& b = sp.Nodes[sp.EndIndex(i)];
      AddCubicBounds(box, {a.X, a.Y}, sp.StartControl(i), sp.EndControl(i), {b.X, b.Y});
    }
  }
  return box;
}

CurveData RectangleCurve(double w, double h, const Affine& m) {
  SubPathData sp;
  // Starts at the top left corner and runs clockwise before the map, which may mirror it.
  sp.Nodes = {{0, h, kCuspNode}, {w, h, kCuspNode}, {w, 0, kCuspNode}, {0, 0, kCuspNode}};
  sp.Segments.assign(4, SegmentData{});
  sp.Closed = true;
  CurveData c;
  c.SubPaths.push_back(std::move(sp));
  c.Transform(m);
  return c;
}

CurveData EllipseCurve(double w, double h, const Affine& m) {
  // Control distance of a quarter circle approximated by one cubic.
  constexpr double kappa = 0.5522847498307936;
  // The ellipse fills the box from (0,0) to (w,h). It starts at its rightmost point and runs
  // counter-clockwise, one cubic to each quarter.
  const double rx = w / 2, ry = h / 2, cx = rx, cy = ry;
  SubPathData sp;
  sp.Nodes = {{cx + rx, cy, kSymmetricalNode},
              {cx, cy + ry, kSymmetricalNode},
              {cx - rx, cy, kSymmetricalNode},
              {cx, cy - ry, kSymmetricalNode}};
  sp.Segments = {
      {kCurveSegment, cx + rx, cy + kappa * ry, cx + kappa * rx, cy + ry},
      {kCurveSegment, cx - kappa * rx, cy + ry, cx - rx, cy + kappa * ry},
      {kCurveSegment, cx - rx, cy - kappa * ry, cx - kappa * rx, cy - ry},
      {kCurveSegment, cx + kappa * rx, cy - ry, cx + rx, cy - kappa * ry},
  };
  sp.Closed = true;
  CurveData c;
  c.SubPaths.push_back(std::move(sp));
  c.Transform(m);
  return c;
}

Box EllipseBounds(double w, double h, const Affine& m) {
  const Pt c = m.Apply({w / 2, h / 2});
  const Pt u = m.ApplyLinear({w / 2, 0});
  const Pt v = m.ApplyLinear({0, h / 2});
  // Points of the mapped ellipse are c + u cos t + v sin t, whose greatest reach in X is the root
  // of u.X² + v.X², and likewise in Y. A 6 by 8 ellipse turned by 90 degrees has u = (0,3) and v =
  // (-4,0), hence hx = 4 and hy = 3.
  const double hx = std::sqrt(u.X * u.X + v.X * v.X);
  const double hy = std::sqrt(u.Y * u.Y + v.Y * v.Y);
  Box b;
  b.Add(Pt{c.X - hx, c.Y - hy});
  b.Add(Pt{c.X + hx, c.Y + hy});
  return b;
}

}  // namespace zelk::standin
