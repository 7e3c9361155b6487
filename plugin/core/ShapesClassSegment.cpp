/*
 * Holds the geometry of a single path segment, either a straight line or a cubic curve, and turns
 * it into the polyline that lengths, boxes and distances are measured on. The Make methods and the
 * host reader set the end and control points; ApproximateSegment then rebuilds the polyline, its
 * length and its box from them. Curves, arcs and transforms do this at once, whereas MakeLine and
 * ReadSegmentFromCDR only clear the flag and leave the polyline out of date until someone
 * approximates. Splitting and positions by length work on the exact curve instead of the polyline.
 */
#include "plugin/core/ShapesClassSegment.h"

#include <array>
#include <cmath>
#include <numbers>

#include "platform/base/NumberFormat.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostSegment.h"
#include "plugin/core/GeometryRoutines.h"

namespace zelk {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kGrid = 10000.0;  // grid units per millimetre

// Grid values are kept within +-2^61 so that the sum of two never leaves 64
// bits; that is far beyond any drawing (2.3e14 mm).
constexpr int64_t kGridLimit = int64_t{1} << 61;

// Digits below the grid are cut off, so 1.23456 becomes 12345. Oversized values are pinned to the
// limit.
int64_t ToGrid(double mm) {
  int64_t v = Trunc(mm * kGrid);
  if (v > kGridLimit) return kGridLimit;
  if (v < -kGridLimit) return -kGridLimit;
  return v;
}

// Adaptive subdivision of a cubic on the integer grid. Midpoints halve with
// truncation toward zero; the flatness tests work in millimetres.
class Flattener {
 public:
  Flattener(std::vector<TNodeSimple>& out, int32_t maxLevel) : out_(out), maxLevel_(maxLevel) {}

  // Splits the cubic at its middle and recurses until a piece is flat or the level runs out,
  // adding one midpoint per finished piece. The end points are left to the caller. With a maximum
  // of 4 the recursion ends at level 5, so a curve gets at most 32 inner points.
  void Step(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3, int64_t x4, int64_t y4,
            int32_t level) {
    const int64_t x12 = (x1 + x2) / 2, y12 = (y1 + y2) / 2;
    const int64_t x23 = (x2 + x3) / 2, y23 = (y2 + y3) / 2;
    const int64_t x34 = (x3 + x4) / 2, y34 = (y3 + y4) / 2;
    const int64_t x123 = (x12 + x23) / 2, y123 = (y12 + y23) / 2;
    const int64_t x234 = (x23 + x34) / 2, y234 = (y23 + y34) / 2;
    const int64_t x1234 = (x123 + x234) / 2, y1234 = (y123 + y234) / 2;

    if (level > maxLevel_) {
      // A maximum of 0 or less adds no inner points, which reduces the curve to its chord.
      if (maxLevel_ > 0) Append(x1234, y1234);
      return;
    }
    // The whole curve is never tested for flatness, so with a positive maximum it is split at
    // least once.
    if (level > 0) {
      const double dx = static_cast<double>(x4 - x1) / kGrid;
      const double dy = static_cast<double>(y4 - y1) / kGrid;
      const double mx2 = static_cast<double>(x2) / kGrid, my2 = static_cast<double>(y2) / kGrid;
      const double mx3 = static_cast<double>(x3) / kGrid, my3 = static_cast<double>(y3) / kGrid;
      const double mx4 = static_cast<double>(x4) / kGrid, my4 = static_cast<double>(y4) / kGrid;
      // The cross product equals the control point's distance from the chord times the chord
      // length. Comparing squares with D, the squared chord length, cancels that length without a
      // root or a division.
      const double d2 = std::fabs((mx2 - mx4) * dy - (my2 - my4) * dx);
      const double d3 = std::fabs((mx3 - mx4) * dy - (my3 - my4) * dx);
      constexpr double eps = 1e-20;
      constexpr double tol = 0.001;
      const double D = dx * dx + dy * dy;
      if (d2 > eps && d3 > eps) {
        // Flat means the two distances add up to at most the root of 0.001, about 0.03 mm. On a 10
        // mm chord with both control points 0.01 off, d2 + d3 is 0.2 and 0.04 <= 0.1 passes; at
        // 0.02 off, 0.16 fails and the piece is split.
        if ((d2 + d3) * (d2 + d3) <= tol * D) return Append(x1234, y1234);
      } else if (d2 > eps) {
        if (d2 * d2 <= tol * D) return Append(x1234, y1234);
      } else if (d3 > eps) {
        if (d3 * d3 <= tol * D) return Append(x1234, y1234);
      } else {
        // All four points on one line: stop once the curve's midpoint is the
        // chord's midpoint, or give up deep down.
        if (level > 5) return;
        const double ex = static_cast<double>(x1234) - static_cast<double>(x1 + x4) / 2;
        const double ey = static_cast<double>(y1234) - static_cast<double>(y1 + y4) / 2;
        // The differences are in grid units and come in steps of one half, so this limit in effect
        // demands an exact match.
        if (ex * ex + ey * ey <= 0.001) return Append(x1234, y1234);
      }
    }
    // The first half must come before the second, because points are appended in the order in
    // which they are reached.
    Step(x1, y1, x12, y12, x123, y123, x1234, y1234, level + 1);
    Step(x1234, y1234, x234, y234, x34, y34, x4, y4, level + 1);
  }

 private:
  void Append(int64_t x, int64_t y) {
    out_.push_back({static_cast<double>(x) / kGrid, static_cast<double>(y) / kGrid});
  }

  std::vector<TNodeSimple>& out_;
  int32_t maxLevel_;
};

// Intermediate points of one split. The first part of the curve is p1, p12, p123, p1234 and the
// second is p1234, p234, p34, p4.
struct CubicSplit {
  TNodeSimple p12, p23, p34, p123, p234, p1234;
};

// De Casteljau at u with the interpolation a - (a - b) u.
CubicSplit SplitCubic(const TNodeSimple& p1, const TNodeSimple& p2, const TNodeSimple& p3, const TNodeSimple& p4,
                      double u) {
  auto lerp = [u](const TNodeSimple& a, const TNodeSimple& b) {
    return TNodeSimple{a.X - (a.X - b.X) * u, a.Y - (a.Y - b.Y) * u};
  };
  CubicSplit s;
  s.p12 = lerp(p1, p2);
  s.p23 = lerp(p2, p3);
  s.p34 = lerp(p3, p4);
  s.p123 = lerp(s.p12, s.p23);
  s.p234 = lerp(s.p23, s.p34);
  s.p1234 = lerp(s.p123, s.p234);
  return s;
}

// Limits a share to 0 through 1. NaN fails both comparisons and is passed through.
double Clamp01(double t) {
  if (t >= 1) return 1;
  if (t < 0) return 0;
  return t;
}

}  // namespace

// Uses the perpendicular distance when the foot lies within the chord, and the distance to the
// nearer end otherwise. For (0, 0) to (10, 0) and the point (13, 4), the angle at B is not acute,
// so the result is 5, the distance to B. Equal ends are handled first because the formula divides
// by the chord length.
double ChordDistance(const TNodeSimple& A, const TNodeSimple& B, double X, double Y) {
  if (A == B) return PointDistance(X, Y, A.X, A.Y, false);
  const double a = PointDistance(X, Y, A.X, A.Y, false);
  const double b = PointDistance(X, Y, B.X, B.Y, false);
  const double c = PointDistance(A.X, A.Y, B.X, B.Y, false);
  const bool acuteAtA = std::sqrt(c * c + a * a) > b;
  const bool acuteAtB = std::sqrt(c * c + b * b) > a;
  if (acuteAtA && acuteAtB) {
    return std::fabs((B.Y - A.Y) * X + (A.X - B.X) * Y - (B.Y - A.Y) * A.X + (B.X - A.X) * A.Y) / c;
  }
  return acuteAtA ? b : a;
}

// An index out of range answers with the first node and an empty polyline with a default node, so
// callers get no error to notice a bad index by.
TNodeSimple TZelkOneSegment::GetApproxNode(int32_t Item) const {
  if (FApproxNode.empty()) return {};
  if (Item < 0 || Item >= ApproxNodeCount()) return FApproxNode[0];
  return FApproxNode[static_cast<size_t>(Item)];
}

// Replaces only the vertex; the segment's length and box keep their values. An index out of range
// is ignored.
void TZelkOneSegment::SetApproxNode(int32_t Item, const TNodeSimple& Value) {
  if (Item < 0 || Item >= ApproxNodeCount()) return;
  FApproxNode[static_cast<size_t>(Item)] = Value;
}

double TZelkOneSegment::GetApproxNodeTangent(int32_t Item) const {
  if (FApproxNodeTangent.empty()) return 0.0;
  if (Item < 0 || Item >= static_cast<int32_t>(FApproxNodeTangent.size())) return FApproxNodeTangent[0];
  return FApproxNodeTangent[static_cast<size_t>(Item)];
}

// Both control points sit at the middle of the line. The old polyline remains in place until the
// segment is approximated.
void TZelkOneSegment::MakeLine(double x1, double y1, double x2, double y2) {
  FType_ = 0;
  FSegmentApproximationWasMade = false;
  FStartNodeType = 0;
  FEndNodeType = 0;
  FStartNode = {x1, y1};
  FEndNode = {x2, y2};
  FStartControlNode = {(x1 + x2) / 2, (y1 + y2) / 2};
  FEndControlNode = FStartControlNode;
  FLengthFromCDR = PointDistance(x1, y1, x2, y2, false);
}

// Approximates right away, because the stored length of a curve is taken from its polyline.
void TZelkOneSegment::MakeCurve(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                double y4) {
  FType_ = 1;
  FSegmentApproximationWasMade = false;
  FStartNodeType = 1;
  FEndNodeType = 1;
  FStartNode = {x1, y1};
  FStartControlNode = {x2, y2};
  FEndControlNode = {x3, y3};
  FEndNode = {x4, y4};
  ApproximateSegment(4);
  FLengthFromCDR = FApproxLength;
}

// Builds a cubic for a circular arc from its end points and signed angle. A positive alpha puts
// the centre to the left of the direction of travel, so the arc runs counter-clockwise. From (1,
// 0) to (0, 1) with a quarter turn, the centre is (0, 0), k is about 0.552 and the control points
// are (1, 0.552) and (0.552, 1).
void TZelkOneSegment::MakeARC(double x1, double y1, double x4, double y4, double alpha) {
  FType_ = 1;
  FSegmentApproximationWasMade = false;
  FStartNodeType = 1;
  FEndNodeType = 1;
  FStartNode = {x1, y1};
  FEndNode = {x4, y4};
  // A nearly zero angle would divide by a sine close to zero below, so the arc becomes a line with
  // its control points on its ends.
  if (std::fabs(alpha) < 0.00001) {
    FType_ = 0;
    FStartControlNode = FStartNode;
    FEndControlNode = FEndNode;
  } else {
    const double s = alpha >= 0 ? 1.0 : -1.0;
    // One cubic covers at most a quarter turn; larger angles are cut to that while the end points
    // stay. The limit also keeps R * R at least twice the squared half chord, so the root for h
    // stays real.
    if (std::fabs(alpha) > kPi / 2) alpha = s * kPi / 2;
    const double mx = (x1 + x4) / 2, my = (y1 + y4) / 2;
    const double L = PointDistance(x1, y1, x4, y4, false);
    const double theta = VectorAngle(x1, y1, x4, y4);
    // Half the chord is R times the sine of half the angle. A negative alpha gives a negative R,
    // which the square in h and the absolute value in k cancel out.
    const double R = (L / 2) / std::sin(alpha / 2);
    const double h = std::sqrt(R * R - (L / 2) * (L / 2));
    const double phi = theta + s * kPi / 2;
    const double cx = mx + h * std::cos(phi), cy = my + h * std::sin(phi);
    const double k = std::fabs((4.0 / 3.0) * R * std::tan(alpha / 4));
    const double b1 = VectorAngle(cx, cy, x1, y1) + kPi / 2;
    const double b4 = VectorAngle(cx, cy, x4, y4) - kPi / 2;
    FStartControlNode = {x1 + s * k * std::cos(b1), y1 + s * k * std::sin(b1)};
    FEndControlNode = {x4 + s * k * std::cos(b4), y4 + s * k * std::sin(b4)};
  }
  ApproximateSegment(4);
  FLengthFromCDR = FApproxLength;
}

// Rebuilds the polyline from the current nodes. A line gets just its two ends, and curves get the
// inner points of the subdivision in between.
void TZelkOneSegment::ApproximateSegment(int32_t RecDivMaxLev) {
  FSegmentApproximationWasMade = true;
  // The node vector is rebuilt in place, so re-approximating reuses its room.
  FApproxNode.clear();
  // The ends are stored as they are, not rounded to the grid. Adjoining segments thus keep exactly
  // equal shared nodes, which comparisons such as the loop test of the parallel path need.
  FApproxNode.push_back(FStartNode);
  if (FType_ != 0) {
    Flattener f(FApproxNode, RecDivMaxLev);
    f.Step(ToGrid(FStartNode.X), ToGrid(FStartNode.Y), ToGrid(FStartControlNode.X), ToGrid(FStartControlNode.Y),
           ToGrid(FEndControlNode.X), ToGrid(FEndControlNode.Y), ToGrid(FEndNode.X), ToGrid(FEndNode.Y), 0);
  }
  FApproxNode.push_back(FEndNode);
  // Tangents go back to zero here, one per node, so values written by a parallel offset do not
  // survive a new approximation.
  FApproxNodeTangent.assign(FApproxNode.size(), 0.0);

  FApproxLength = 0;
  FSegmentBoundBox = EmptyRectDbl();
  for (size_t i = 0; i < FApproxNode.size(); ++i) {
    const TNodeSimple& n = FApproxNode[i];
    if (i > 0) FApproxLength += PointDistance(FApproxNode[i - 1].X, FApproxNode[i - 1].Y, n.X, n.Y, false);
    FoldPointIntoRect(FSegmentBoundBox, n.X, n.Y);
  }
}

std::unique_ptr<TZelkOneSegment> TZelkOneSegment::GetCopy() const { return std::make_unique<TZelkOneSegment>(*this); }

void TZelkOneSegment::MoveNodes(double dx, double dy) {
  for (TNodeSimple* p : {&FStartNode, &FEndNode, &FStartControlNode, &FEndControlNode}) {
    p->X += dx;
    p->Y += dy;
  }
}

// Direction 1 mirrors left to right about X, so with X = 5 a node at 2 goes to 8. Direction 2
// mirrors about Y, and other values leave the nodes alone.
void TZelkOneSegment::FlipNodes(double X, double Y, int32_t Direction) {
  for (TNodeSimple* p : {&FStartNode, &FEndNode, &FStartControlNode, &FEndControlNode}) {
    if (Direction == 1) p->X = 2 * X - p->X;
    if (Direction == 2) p->Y = 2 * Y - p->Y;
  }
}

void TZelkOneSegment::RotateNodes(double X, double Y, double alpha) {
  for (TNodeSimple* p : {&FStartNode, &FEndNode, &FStartControlNode, &FEndControlNode}) {
    RotatePoint(X, Y, p->X, p->Y, alpha, p->X, p->Y);
  }
}

// The polyline is always rebuilt with level 4, whatever level it had before, and the approximate
// length replaces the stored one. Flip and Rotate follow the same steps.
void TZelkOneSegment::Move(double dx, double dy) {
  FSegmentApproximationWasMade = false;
  MoveNodes(dx, dy);
  ApproximateSegment(4);
  FLengthFromCDR = FApproxLength;
}

void TZelkOneSegment::Flip(double X, double Y, int32_t Direction) {
  FSegmentApproximationWasMade = false;
  FlipNodes(X, Y, Direction);
  ApproximateSegment(4);
  FLengthFromCDR = FApproxLength;
}

void TZelkOneSegment::Rotate(double X, double Y, double alpha) {
  FSegmentApproximationWasMade = false;
  RotateNodes(X, Y, alpha);
  ApproximateSegment(4);
  FLengthFromCDR = FApproxLength;
}

// Turns a share of the arc length into the curve parameter, which differ because a cubic does not
// run at even speed.
double TZelkOneSegment::ParameterAt(double t) const {
  // Arc length from 512 equal parameter steps; the remainder inside the step
  // that reaches the target is taken as a share of the whole length.
  constexpr int N = 512;
  std::array<double, N> d{};
  double total = 0;
  TNodeSimple prev = FStartNode;
  for (int i = 1; i <= N; ++i) {
    const double u = static_cast<double>(i) / N;
    const TNodeSimple p = SplitCubic(FStartNode, FStartControlNode, FEndControlNode, FEndNode, u).p1234;
    d[static_cast<size_t>(i - 1)] = PointDistance(prev.X, prev.Y, p.X, p.Y, false);
    total += d[static_cast<size_t>(i - 1)];
    prev = p;
  }
  const double target = t * total;
  double acc = 0;
  for (int i = 1; i <= N; ++i) {
    const double di = d[static_cast<size_t>(i - 1)];
    // The comparison is strict, so a share of 1, whose target equals the full sum, passes every
    // step and returns 1 below. A curve without length also falls through, which avoids dividing
    // by zero.
    if (acc + di > target) return static_cast<double>(i - 1) / N + (target - acc) / total;
    acc += di;
  }
  return t;
}

TNodeSimple TZelkOneSegment::GetPointPosition(double RelativeOffset) const {
  const double t = Clamp01(RelativeOffset);
  if (FType_ == 0) {
    return {FStartNode.X + t * (FEndNode.X - FStartNode.X), FStartNode.Y + t * (FEndNode.Y - FStartNode.Y)};
  }
  return SplitCubic(FStartNode, FStartControlNode, FEndControlNode, FEndNode, ParameterAt(t)).p1234;
}

// Cuts the segment at a share of its length and leaves this one unchanged. Both parts receive the
// same cut point, so they join exactly. Line parts come back without an approximation, curve parts
// with one.
void TZelkOneSegment::BreakAtPoint(std::unique_ptr<TZelkOneSegment>& Seg1, std::unique_ptr<TZelkOneSegment>& Seg2,
                                   double RelativeOffset) const {
  const double t = Clamp01(RelativeOffset);
  // Starting from copies carries over the fields that MakeLine and MakeCurve do not set.
  Seg1 = GetCopy();
  Seg2 = GetCopy();
  if (FType_ == 0) {
    const TNodeSimple p = GetPointPosition(t);
    Seg1->MakeLine(FStartNode.X, FStartNode.Y, p.X, p.Y);
    Seg2->MakeLine(p.X, p.Y, FEndNode.X, FEndNode.Y);
    return;
  }
  const CubicSplit s = SplitCubic(FStartNode, FStartControlNode, FEndControlNode, FEndNode, ParameterAt(t));
  Seg1->MakeCurve(FStartNode.X, FStartNode.Y, s.p12.X, s.p12.Y, s.p123.X, s.p123.Y, s.p1234.X, s.p1234.Y);
  Seg2->MakeCurve(s.p1234.X, s.p1234.Y, s.p234.X, s.p234.Y, s.p34.X, s.p34.Y, FEndNode.X, FEndNode.Y);
}

// Brings a stale polyline up to date first, then takes the smallest chord distance.
double TZelkOneSegment::GetDistanceToSegment(double X, double Y) {
  if (!FSegmentApproximationWasMade) ApproximateSegment(4);
  double best = kMaxInt32Dbl;
  for (size_t i = 1; i < FApproxNode.size(); ++i) {
    const double d = ChordDistance(FApproxNode[i - 1], FApproxNode[i], X, Y);
    if (d < best) best = d;
  }
  return best;
}

void TZelkOneSegment::ReadSegmentFromCDR(const HostSegmentRef& segment) {
  // Every type other than 0 is changed to 1 in the host segment itself, so reading can alter the
  // document. This comes before the length and type are read, so that both describe the converted
  // segment.
  if (HostSegmentType(segment) != 0) HostSetSegmentType(segment, 1);
  FLengthFromCDR = HostSegmentLength(segment);
  FType_ = static_cast<int8_t>(HostSegmentType(segment));
  FSegmentApproximationWasMade = false;
  const HostNodeRef start = HostSegmentStartNode(segment);
  const HostNodeRef end = HostSegmentEndNode(segment);
  FStartNodeType = static_cast<uint8_t>(HostNodeType(start));
  FEndNodeType = static_cast<uint8_t>(HostNodeType(end));
  FStartNode = {HostNodeX(start), HostNodeY(start)};
  FEndNode = {HostNodeX(end), HostNodeY(end)};
  if (FType_ == 1) {
    FStartControlNode = {HostSegmentStartControlX(segment), HostSegmentStartControlY(segment)};
    FEndControlNode = {HostSegmentEndControlX(segment), HostSegmentEndControlY(segment)};
  } else {
    // Gives lines the same control points as MakeLine does.
    const TNodeSimple mid{(FStartNode.X + FEndNode.X) / 2, (FStartNode.Y + FEndNode.Y) / 2};
    FStartControlNode = mid;
    FEndControlNode = mid;
  }
}

}  // namespace zelk
