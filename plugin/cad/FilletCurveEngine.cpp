/*
 * Rounds corners on in-memory records and touches no document. A segment is first offset at the
 * radius on both sides, then sampled, and both steps must be done before a corner is examined,
 * because the fillet centre is sought where the sampled offsets of two segments cross.
 * FilletCorners scans the inner nodes and hands each sharp one to FilletCorner, which finds that
 * crossing, cuts the two segments at its parameters and puts a Bezier between them. The sub-path
 * record is replaced as a whole, so references to its segments end with each success. The end of
 * the last segment is not examined; closed paths go through RotateToLongestSegment first.
 */
#include "plugin/cad/FilletCurveEngine.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

namespace zelk {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kFiveDegrees = 0.0872664626;
constexpr double kSteepSlope = 1000000.0;
// Millimetres of play when a crossing is tested against a polyline piece, so that one at the very
// end of a piece is not lost to rounding.
constexpr double kBoxMargin = 0.01;
constexpr double kParallel = 1e-12;

void ComputeAngles(TSegSingleToSmooth& s) {
  s.StartAngle = FilletVectorAngle(s.StartNodeX, s.StartNodeY, s.StartNodeControlX, s.StartNodeControlY);
  s.MiddleAngle =
      FilletVectorAngle(s.StartNodeControlX, s.StartNodeControlY, s.EndNodeControlX, s.EndNodeControlY);
  s.EndAngle = FilletVectorAngle(s.EndNodeControlX, s.EndNodeControlY, s.EndNodeX, s.EndNodeY);
}

// The offset of orig on one side: normal = direction + turn (+pi/2 left, -pi/2 right).
TSegSingleToSmooth OffsetSide(const TSegSingleToSmooth& orig, int type, double r, double turn) {
  // The copy carries orig's angles along; its samples are dropped because they lie on the
  // unshifted curve, and SampleSegToSmooth fills them again.
  TSegSingleToSmooth side = orig;
  side.PointCount = 0;
  side.Points.clear();
  const double ns = orig.StartAngle + turn, ne = orig.EndAngle + turn;
  // Both points of a leg move along that leg's normal, so the end tangents keep their directions.
  // With direction 0, turn pi/2 and r = 2, the start (5, 0) goes to (5, 2).
  side.StartNodeX = orig.StartNodeX + r * std::cos(ns);
  side.StartNodeY = orig.StartNodeY + r * std::sin(ns);
  side.StartNodeControlX = orig.StartNodeControlX + r * std::cos(ns);
  side.StartNodeControlY = orig.StartNodeControlY + r * std::sin(ns);
  side.EndNodeControlX = orig.EndNodeControlX + r * std::cos(ne);
  side.EndNodeControlY = orig.EndNodeControlY + r * std::sin(ne);
  side.EndNodeX = orig.EndNodeX + r * std::cos(ne);
  side.EndNodeY = orig.EndNodeY + r * std::sin(ne);
  if (type != 0) {
    // The offset middle leg corrects the controls where the legs bend by more
    // than five degrees.
    const double nm = orig.MiddleAngle + turn;
    const double mx = orig.StartNodeControlX + r * std::cos(nm), my = orig.StartNodeControlY + r * std::sin(nm);
    double x = 0, y = 0;
    // The corrected control is where the shifted start tangent meets the shifted middle leg. If
    // the lines do not cross, the plainly shifted control stays.
    if (std::fabs(orig.StartAngle - orig.MiddleAngle) > kFiveDegrees &&
        IntersectLinesByAngles(side.StartNodeX, side.StartNodeY, orig.StartAngle, mx, my, orig.MiddleAngle, x,
                               y)) {
      side.StartNodeControlX = x;
      side.StartNodeControlY = y;
    }
    if (std::fabs(orig.MiddleAngle - orig.EndAngle) > kFiveDegrees &&
        IntersectLinesByAngles(side.EndNodeControlX, side.EndNodeControlY, orig.EndAngle, mx, my,
                               orig.MiddleAngle, x, y)) {
      side.EndNodeControlX = x;
      side.EndNodeControlY = y;
    }
  }
  return side;
}

// Needs a != b. For v = 3 between a = 0 and b = 10 it gives |3 / -10| = 0.3. The clamp keeps a cut
// off the exact ends of a piece, so neither part of a split segment shrinks to a point.
double Fraction(double v, double a, double b) {
  return std::clamp(std::fabs((v - a) / (a - b)), 0.0001, 0.9999);
}

// Measures along X unless the piece is exactly vertical, then along Y; a piece without length
// counts as hit in its middle. This keeps the divisor in Fraction from being zero.
double PieceFraction(double x, double y, const fillet::TDblNode& p, const fillet::TDblNode& q) {
  if (p.X != q.X) return Fraction(x, p.X, q.X);
  if (p.Y != q.Y) return Fraction(y, p.Y, q.Y);
  return 0.5;
}

// IntersectLinesByAngles works on endless lines, so this test decides whether the crossing belongs
// to the piece. The margin also gives horizontal and vertical pieces, whose box has no thickness,
// room for rounding.
bool InGrownBox(double x, double y, const fillet::TDblNode& p, const fillet::TDblNode& q) {
  return x >= std::min(p.X, q.X) - kBoxMargin && x <= std::max(p.X, q.X) + kBoxMargin &&
         y >= std::min(p.Y, q.Y) - kBoxMargin && y <= std::max(p.Y, q.Y) + kBoxMargin;
}

// Here position is where the fillet centre lies relative to its own sub-path: 0 outside, 1 on the
// outline, 2 inside. A centre on the outline satisfies none of the methods 1 to 4, and an unknown
// method rounds nothing.
bool MethodRounds(int method, int position, int sbpType) {
  switch (method) {
    case FilletMethod::AllCorners:
      return true;
    case FilletMethod::InsideOwn:
      return position == 0;
    case FilletMethod::OutsideOwn:
      return position == 2;
    case FilletMethod::InsideMaterial:
      return sbpType == 1 ? position == 0 : position == 2;
    case FilletMethod::OutsideMaterial:
      return sbpType == 1 ? position == 2 : position == 0;
    default:
      return false;
  }
}

}  // namespace

double FilletVectorAngle(double x1, double y1, double x2, double y2) {
  double a = std::atan2(y2 - y1, x2 - x1);
  if (a < 0) a += 2 * kPi;
  // Adding 2*pi to a tiny negative angle can round to exactly 2*pi, which would leave the promised
  // range [0, 2*pi).
  if (a >= 2 * kPi) a = 0;
  return a;
}

void OffsetSegToSmooth(TSegToSmooth& seg, double r) {
  // The angles come first: OffsetSide takes its normals from them.
  ComputeAngles(seg.Orig);
  seg.Left = OffsetSide(seg.Orig, seg.Type_, r, kPi / 2);
  seg.Right = OffsetSide(seg.Orig, seg.Type_, r, -kPi / 2);
}

double ControlPolygonLength(const TSegSingleToSmooth& s) {
  return std::hypot(s.StartNodeControlX - s.StartNodeX, s.StartNodeControlY - s.StartNodeY) +
         std::hypot(s.EndNodeControlX - s.StartNodeControlX, s.EndNodeControlY - s.StartNodeControlY) +
         std::hypot(s.EndNodeX - s.EndNodeControlX, s.EndNodeY - s.EndNodeControlY);
}

void SampleBezierPoints(TSegSingleToSmooth& s, int n) {
  // Two samples are the least that make a piece, and n - 1 is a divisor below.
  n = std::max(n, 2);
  s.PointCount = n;
  s.Points.assign(static_cast<size_t>(n), fillet::TDblNode{});
  for (int k = 1; k <= n; ++k) {
    // Steps are even in t, not in length: n = 3 gives t = 0, 0.5 and 1. IntersectOffsetPolylines
    // relies on this when it turns a piece number back into a parameter.
    const double t = static_cast<double>(k - 1) / (n - 1), u = 1 - t;
    const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    fillet::TDblNode& p = s.Points[static_cast<size_t>(k - 1)];
    p.X = b0 * s.StartNodeX + b1 * s.StartNodeControlX + b2 * s.EndNodeControlX + b3 * s.EndNodeX;
    p.Y = b0 * s.StartNodeY + b1 * s.StartNodeControlY + b2 * s.EndNodeControlY + b3 * s.EndNodeY;
  }
}

void SampleSegToSmooth(TSegToSmooth& seg, double r) {
  seg.Orig.Length = ControlPolygonLength(seg.Orig);
  seg.Left.Length = ControlPolygonLength(seg.Left);
  seg.Right.Length = ControlPolygonLength(seg.Right);
  int n = 2;
  if (seg.Type_ != 0 && r > 0) {
    // A curve of length 50 at r = 2 gets 25 samples, one of length 10 at r = 8 gets 2. The limit
    // of 33 is tested on the double, before the cast, so a tiny radius cannot overflow the int.
    const double q = std::trunc(seg.Orig.Length / r);
    n = q >= 33 ? 33 : std::max(2, static_cast<int>(q));
  }
  // All three share one count, so that piece i covers the same span of t on the offsets as on
  // Orig, and a crossing found on an offset can be used to cut Orig.
  SampleBezierPoints(seg.Orig, n);
  SampleBezierPoints(seg.Left, n);
  SampleBezierPoints(seg.Right, n);
}

bool IntersectLinesByAngles(double px, double py, double a, double qx, double qy, double b, double& x,
                            double& y) {
  // The computed cosine of pi/2 is usually tiny rather than zero, so tan is then merely huge;
  // DBL_MAX covers an exact zero. Either way the slope counts as steep below.
  const double m1 = std::cos(a) == 0 ? DBL_MAX : std::tan(a);
  const double m2 = std::cos(b) == 0 ? DBL_MAX : std::tan(b);
  // Parallel lines, also when their slopes differ only by rounding (0 and pi).
  if (std::fabs(std::sin(a - b)) < kParallel) return false;
  const bool steep1 = std::fabs(m1) > kSteepSlope, steep2 = std::fabs(m2) > kSteepSlope;
  const bool flat1 = std::fabs(m1) < kSteepSlope, flat2 = std::fabs(m2) < kSteepSlope;
  if (flat1 && flat2) {
    const double b1 = py - m1 * px, b2 = qy - m2 * qx;
    x = (b2 - b1) / (m1 - m2);
    y = m2 * x + b2;
    return true;
  }
  // A steep line is taken as exactly vertical, since its intercept would lose all precision. The
  // line through (5, -3) at pi/2 and the X axis thus meet at x = 5, y = 0. When the result is
  // false, x and y are left untouched.
  if (steep1 && flat2) {
    x = px;
    y = m2 * x + (qy - m2 * qx);
    return true;
  }
  if (flat1 && steep2) {
    x = qx;
    y = m1 * x + (py - m1 * px);
    return true;
  }
  return false;
}

void SplitBezier(TSegSingleToSmooth& s, double t, bool keepFirst) {
  // De Casteljau's construction. All points are computed before any field is written, as the
  // result goes into the same record. In one dimension, 0, 3, 6, 9 cut at t = 1/3 gives 0, 1, 2, 3
  // as the first part and 3, 5, 7, 9 as the second.
  auto lerp = [t](double a, double b) { return a + t * (b - a); };
  const double p01x = lerp(s.StartNodeX, s.StartNodeControlX), p01y = lerp(s.StartNodeY, s.StartNodeControlY);
  const double p12x = lerp(s.StartNodeControlX, s.EndNodeControlX),
               p12y = lerp(s.StartNodeControlY, s.EndNodeControlY);
  const double p23x = lerp(s.EndNodeControlX, s.EndNodeX), p23y = lerp(s.EndNodeControlY, s.EndNodeY);
  const double p012x = lerp(p01x, p12x), p012y = lerp(p01y, p12y);
  const double p123x = lerp(p12x, p23x), p123y = lerp(p12y, p23y);
  const double sx = lerp(p012x, p123x), sy = lerp(p012y, p123y);
  if (keepFirst) {
    s.StartNodeControlX = p01x;
    s.StartNodeControlY = p01y;
    s.EndNodeControlX = p012x;
    s.EndNodeControlY = p012y;
    s.EndNodeX = sx;
    s.EndNodeY = sy;
  } else {
    s.StartNodeX = sx;
    s.StartNodeY = sy;
    s.StartNodeControlX = p123x;
    s.StartNodeControlY = p123y;
    s.EndNodeControlX = p23x;
    s.EndNodeControlY = p23y;
  }
}

void SplitSegToSmooth(TSegToSmooth& seg, double code, double r) {
  // One number carries both the parameter and the side to keep: 0.25 keeps [0, 0.25], 10.25 keeps
  // [0.25, 1].
  const bool keepFirst = code <= 2;
  const double t = keepFirst ? code : code - 10;
  SplitBezier(seg.Orig, t, keepFirst);
  SplitBezier(seg.Left, t, keepFirst);
  SplitBezier(seg.Right, t, keepFirst);
  SampleSegToSmooth(seg, r);
  // The cut end has a new tangent on a curve, and FilletCorner reads these angles for the
  // directions of the rounding.
  ComputeAngles(seg.Orig);
}

bool IntersectOffsetPolylines(const TSegToSmooth& a, const TSegToSmooth& b, bool left, double& x, double& y,
                              double& tA, double& tB) {
  const std::vector<fillet::TDblNode>& P = left ? a.Left.Points : a.Right.Points;
  const std::vector<fillet::TDblNode>& Q = left ? b.Left.Points : b.Right.Points;
  const int nA = static_cast<int>(P.size()), nB = static_cast<int>(Q.size());
  // Going back from the end of a and forward from the start of b takes the crossing nearest the
  // corner on a first, so that as little of a as possible is cut away.
  for (int i = nA - 1; i >= 1; --i) {
    const fillet::TDblNode& p0 = P[static_cast<size_t>(i - 1)];
    const fillet::TDblNode& p1 = P[static_cast<size_t>(i)];
    const double angA = FilletVectorAngle(p0.X, p0.Y, p1.X, p1.Y);
    for (int j = 1; j <= nB - 1; ++j) {
      const fillet::TDblNode& q0 = Q[static_cast<size_t>(j - 1)];
      const fillet::TDblNode& q1 = Q[static_cast<size_t>(j)];
      double cx = 0, cy = 0;
      if (!IntersectLinesByAngles(p0.X, p0.Y, angA, q0.X, q0.Y, FilletVectorAngle(q0.X, q0.Y, q1.X, q1.Y), cx,
                                  cy))
        continue;
      if (!InGrownBox(cx, cy, p0, p1) || !InGrownBox(cx, cy, q0, q1)) continue;
      x = cx;
      y = cy;
      // Whole pieces passed plus the fraction within this one, over the number of pieces. With nA
      // = 5, i = 4 and a fraction of 0.5 this is 3.5 / 4 = 0.875.
      tA = (i - 1 + PieceFraction(cx, cy, p0, p1)) / (nA - 1);
      tB = (j - 1 + PieceFraction(cx, cy, q0, q1)) / (nB - 1);
      return true;
    }
  }
  return false;
}

bool FilletCorner(TShapeToSmooth& shape, int s, int k, const FilletPointPosition& position,
                  const FilletParams& p, int& segA, int& segB) {
  if (s < 1 || s > static_cast<int>(shape.Sbp.size())) return false;
  TSbpToSmooth& sbp = shape.Sbp[static_cast<size_t>(s - 1)];
  const int count = static_cast<int>(sbp.Seg.size());
  // The last segment has no successor in the list, so its end cannot be rounded here.
  if (k < 1 || k >= count || p.R <= 0) return false;
  auto seg = [&sbp](int i) -> TSegToSmooth& { return sbp.Seg[static_cast<size_t>(i - 1)]; };

  // A positive turn goes left, and the centre then lies on the left offsets. The plain difference
  // has the wrong sign where the directions pass 0, as from 350 to 10 degrees; since the other
  // side is tried as well, the sign only settles which is tried first.
  const double turn = seg(k + 1).Orig.StartAngle - seg(k).Orig.EndAngle;
  const bool leftFirst = turn > 0;
  double total = 0;
  for (const TSegToSmooth& g : sbp.Seg) total += g.Orig.Length;
  // With R = 2 and F = 3 at most 6 mm may go on each side, but on a sub-path of 10 mm in all only
  // 5.
  const double limit = std::min(p.R * p.F, total / 2);

  // Walk A back from the corner and B on from it until their offsets on the
  // inner side cross; with Force whole segments may be skipped on the way.
  int A = k, B = k + 1;
  double cutA = 0, cutB = 0, cx = 0, cy = 0, tA = 0, tB = 0;
  bool hit = false;
  for (;;) {
    // Each new A starts again with the segment right after the corner, so B and its cut are reset
    // together.
    B = k + 1;
    cutB = 0;
    for (;;) {
      if (IntersectOffsetPolylines(seg(A), seg(B), leftFirst, cx, cy, tA, tB) ||
          IntersectOffsetPolylines(seg(A), seg(B), !leftFirst, cx, cy, tA, tB)) {
        // Adds the part of A after the crossing, and for B the part before it, to the whole
        // segments already skipped. A parameter is used as a share of the length, which is exact
        // for straight segments.
        cutA += (1 - tA) * seg(A).Orig.Length;
        cutB += tB * seg(B).Orig.Length;
        hit = true;
        break;
      }
      if (!p.Force) break;
      cutB += seg(B).Orig.Length;
      if (B == count) break;
      ++B;
      if (cutB > limit) break;
    }
    if (hit || !p.Force) break;
    cutA += seg(A).Orig.Length;
    if (A == 1) break;
    --A;
    if (cutA > limit) break;
  }
  if (!hit) return false;

  // Methods 1 to 4 cannot be judged without the position function; if it is empty, the corner
  // stays.
  if (p.Method >= FilletMethod::InsideOwn && p.Method <= FilletMethod::OutsideMaterial) {
    if (!position || !MethodRounds(p.Method, position(s, cx, cy), sbp.Type_)) return false;
  } else if (!MethodRounds(p.Method, 0, sbp.Type_)) {
    return false;
  }
  // For straight lines the cut is R * tan(turn / 2). With R = 1 and F = 3 a turn of 90 degrees
  // cuts 1 mm and is rounded, while one of 150 degrees would cut 3.73 mm and stays sharp.
  if (cutA > limit || cutB > limit) return false;

  // Cut copies, not the stored segments, because the tangent test below can still give up and must
  // leave the shape unchanged.
  TSegToSmooth first = seg(A), second = seg(B);
  SplitSegToSmooth(first, tA, p.R);
  SplitSegToSmooth(second, 10 + tB, p.R);
  // Both directions lead away from the corner: a back along the first segment, b on along the
  // second. For a turn from 0 to 90 degrees a = pi and b = pi/2, so half is pi/4.
  double a = first.Orig.EndAngle + kPi, b = second.Orig.StartAngle;
  if (a < 0) a += 2 * kPi;
  if (b < 0) b += 2 * kPi;
  const double half = (std::max(a, b) - std::min(a, b)) / 2;
  const double ex = first.Orig.EndNodeX, ey = first.Orig.EndNodeY;
  const double bx = second.Orig.StartNodeX, by = second.Orig.StartNodeY;
  double vx = 0, vy = 0;
  // Tangents that do not cross (parallel at the cut points) leave the corner sharp.
  if (!IntersectLinesByAngles(ex, ey, a, bx, by, b, vx, vy)) return false;
  const double d = std::hypot(vx - bx, vy - by);
  const double c = std::cos(half);
  // Taken from the square of c, so the sine is not negative and comes out the same when the plain
  // difference of a and b is off by a full turn.
  const double sinHalf = std::sqrt(std::max(0.0, 1 - c * c));
  // Length of the control legs, from the distance d between the cut point and the tangents'
  // crossing. At 90 degrees with d = 1 it is 2 / (1.414 + 2) = 0.586; towards a straight passage
  // it nears 2d / 3, a third of the chord.
  const double h = sinHalf == 0 ? 0 : 2 * d / (1 / sinHalf + 2);

  TSegToSmooth arc;
  arc.Type_ = 1;
  arc.Orig.StartNodeX = ex;
  arc.Orig.StartNodeY = ey;
  // Since a and b lead away from the corner, subtracting moves each control towards it, which
  // makes the arc leave and enter along the tangents of its neighbours.
  arc.Orig.StartNodeControlX = ex - h * std::cos(a);
  arc.Orig.StartNodeControlY = ey - h * std::sin(a);
  arc.Orig.EndNodeControlX = bx - h * std::cos(b);
  arc.Orig.EndNodeControlY = by - h * std::sin(b);
  arc.Orig.EndNodeX = bx;
  arc.Orig.EndNodeY = by;
  arc.EnableToSmooth = false;
  // The arc needs offsets and samples too: with Force, a later corner may walk back across it.
  OffsetSegToSmooth(arc, p.R);
  SampleSegToSmooth(arc, p.R);
  first.Type_ = 1;
  first.EnableToSmooth = false;
  // The second piece keeps its EnableToSmooth, because the corner at its far end may still be
  // waiting.
  second.Type_ = 1;

  TSbpToSmooth out;
  out.closed = sbp.closed;
  out.Type_ = sbp.Type_;
  out.Length = 0;
  out.Changed = false;
  // A - 1 segments before, three new ones and count - B after. For count = 4, A = 1, B = 2 that is
  // 5.
  out.Seg.reserve(static_cast<size_t>(count + A - B + 2));
  for (int i = 1; i < A; ++i) out.Seg.push_back(seg(i));
  out.Seg.push_back(std::move(first));
  out.Seg.push_back(std::move(arc));
  out.Seg.push_back(std::move(second));
  for (int i = B + 1; i <= count; ++i) out.Seg.push_back(seg(i));
  out.SegCount = static_cast<int>(out.Seg.size());
  sbp = std::move(out);
  segA = A;
  segB = B;
  return true;
}

TSegToSmooth MakeSegToSmooth(bool isCurve, double x0, double y0, double x1, double y1, double x2, double y2,
                             double x3, double y3, double r) {
  TSegToSmooth seg;
  seg.Type_ = isCurve ? 1 : 0;
  seg.EnableToSmooth = true;
  TSegSingleToSmooth& o = seg.Orig;
  o.StartNodeX = x0;
  o.StartNodeY = y0;
  o.EndNodeX = x3;
  o.EndNodeY = y3;
  if (isCurve) {
    o.StartNodeControlX = x1;
    o.StartNodeControlY = y1;
    o.EndNodeControlX = x2;
    o.EndNodeControlY = y2;
  } else {
    // Controls at the thirds make the cubic run evenly along the chord, so a parameter on a line
    // equals the share of its length.
    o.StartNodeControlX = x0 + (x3 - x0) / 3;
    o.StartNodeControlY = y0 + (y3 - y0) / 3;
    o.EndNodeControlX = x0 + 2 * (x3 - x0) / 3;
    o.EndNodeControlY = y0 + 2 * (y3 - y0) / 3;
  }
  OffsetSegToSmooth(seg, r);
  SampleSegToSmooth(seg, r);
  return seg;
}

void RotateToLongestSegment(TSbpToSmooth& sbp, double r) {
  const int n = static_cast<int>(sbp.Seg.size());
  if (n == 0) return;
  int m = 1;
  for (int i = 2; i <= n; ++i)
    if (sbp.Seg[static_cast<size_t>(i - 1)].Orig.Length > sbp.Seg[static_cast<size_t>(m - 1)].Orig.Length) m = i;
  // The first half is cut from a copy before the stored segment is itself reduced to its second
  // half.
  TSegToSmooth firstHalf = sbp.Seg[static_cast<size_t>(m - 1)];
  SplitSegToSmooth(firstHalf, 0.5, r);
  SplitSegToSmooth(sbp.Seg[static_cast<size_t>(m - 1)], 10.5, r);
  std::vector<TSegToSmooth> out;
  out.reserve(static_cast<size_t>(n + 1));
  // Starts at segment m and wraps round. With n = 4 and m = 3 the order is second half of 3, then
  // 4, 1, 2, and the first half of 3 is added last.
  for (int k = 1; k <= n; ++k) out.push_back(sbp.Seg[static_cast<size_t>((m - 2 + k) % n)]);
  out.push_back(std::move(firstHalf));
  sbp.Seg = std::move(out);
  sbp.SegCount = n + 1;
}

int FilletCorners(TShapeToSmooth& shape, double threshold, const FilletPointPosition& position,
                  const FilletParams& p) {
  int rounded = 0;
  for (int s = 1; s <= static_cast<int>(shape.Sbp.size()); ++s) {
    // The bound is read anew on each pass, since a rounded corner changes the number of segments.
    for (int k = 1; k <= static_cast<int>(shape.Sbp[static_cast<size_t>(s - 1)].Seg.size()) - 1;) {
      TSbpToSmooth& sbp = shape.Sbp[static_cast<size_t>(s - 1)];
      TSegToSmooth& cur = sbp.Seg[static_cast<size_t>(k - 1)];
      const double turn =
          cur.EnableToSmooth ? std::fabs(cur.Orig.EndAngle - sbp.Seg[static_cast<size_t>(k)].Orig.StartAngle) : 0;
      // Cleared before the attempt, so a corner is tried once whether or not it succeeds. New arcs
      // come with the flag off, hence the restarts from k = 1 come to an end.
      cur.EnableToSmooth = false;
      int a = 0, b = 0;
      if (turn > threshold && FilletCorner(shape, s, k, position, p, a, b)) {
        shape.Sbp[static_cast<size_t>(s - 1)].Changed = true;
        ++rounded;
        // FilletCorner has replaced the segment list, so cur no longer refers to a live segment
        // and the numbering has moved. The rescan passes quickly over corners whose flag is off.
        k = 1;
        continue;
      }
      ++k;
    }
  }
  return rounded;
}

}  // namespace zelk
