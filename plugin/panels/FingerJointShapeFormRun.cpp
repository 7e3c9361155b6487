// One run of the finger-joint shape tool over the organised selection: every
// outline divided into stretches at its sharp corners, the corners' fit of
// the strips, the parts of every stretch, and the parts of every shape
// placed in a column below the selection.

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

#include "plugin/core/GeometryRoutines.h"
#include "plugin/panels/FingerJointShapeFormEngine.h"

namespace zelk {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int32_t kLevel = 8;

// Outline colours: red + 256 green + 65536 blue.
constexpr int32_t kBlack = 0, kGreen = 65280;
constexpr double kHairline = 0.001;

// The first of the points that is not the node itself (the node when none
// is).
TNodeSimple AwayFrom(const TNodeSimple& node, std::initializer_list<TNodeSimple> points) {
  for (const TNodeSimple& p : points)
    if (!(p == node)) return p;
  return node;
}

double JointAngleRadians(const TZelkOneSegment& k, const TZelkOneSegment& next) {
  const TNodeSimple& V = k.EndNode();
  const TNodeSimple A =
      k.Type_() == 0 ? k.StartNode() : AwayFrom(V, {k.EndControlNode(), k.StartControlNode(), k.StartNode()});
  const TNodeSimple& W = next.StartNode();
  const TNodeSimple B = next.Type_() == 0
                            ? next.EndNode()
                            : AwayFrom(W, {next.StartControlNode(), next.EndControlNode(), next.EndNode()});
  // The direction out of the joint is taken from the next segment's own
  // start, which is V on a path that holds together.
  return AngleBetween(A.X, A.Y, V.X, V.Y, V.X + (B.X - W.X), V.Y + (B.Y - W.Y));
}

// A segment that goes nowhere: no direction of its own, so it would make
// a corner at both of its ends.
bool Empty(const TZelkOneSegment& s) {
  return s.StartNode() == s.EndNode() &&
         (s.Type_() == 0 || (s.StartControlNode() == s.StartNode() && s.EndControlNode() == s.StartNode()));
}

// A copy of the path without its segments that go nowhere, approximated.
TZelkOnePath WorkingCopy(const TZelkOnePath& path) {
  TZelkOnePath w;
  w.SetType_(path.Type_());
  for (int32_t k = 0; k < path.SegmentCount(); ++k)
    if (!Empty(path.GetSegment(k))) w.AddSegment(path.GetSegment(k));
  w.ApproximatePath(kLevel);
  return w;
}

double BoxHeight(const TZelkOneShape& shape) {
  if (!shape.Curve().HasPath()) return 0;
  return shape.BoundBox().Top - shape.BoundBox().Bottom;
}

// The base plate, wall strips, plain outline and legend of one input shape,
// before they are placed.
struct ShapeParts {
  TZelkOneShape Base, Strip, PlainOutline, Legend;

  ShapeParts() {
    Base.ColorSet(-1, kBlack, kHairline);
    Strip.ColorSet(-1, kBlack, kHairline);
    PlainOutline.ColorSet(-1, kBlack, kHairline);
    Legend.ColorSet(-1, kGreen, kHairline);
  }
};

// The parts of one outline: its stretches, their base outlines or pieces,
// and their strips in the row at Origin.
void BuildOutlineParts(const TFingerShapeParams& P, const TZelkOnePath& outline, ShapeParts& parts,
                       TNodeSimple& Origin) {
  TZelkOnePath W = WorkingCopy(outline);
  const int32_t N = W.SegmentCount();
  if (N == 0) return;
  const int32_t s = FingerPathSign(W);
  const bool closed = W.Closed();
  const bool separate = P.FSeparateFingers && P.FFingers;

  double startCoefficient = closed ? CornerCoefficient(FingerJointAngle(W.GetSegment(N - 1), W.GetSegment(0)), s) : 0;
  int32_t number = 0;
  int32_t a = 0;
  for (int32_t k = 0; k < N; ++k) {
    const bool last = k == N - 1;
    const bool joint = !last || closed;
    const double v = joint ? FingerJointAngle(W.GetSegment(k), W.GetSegment(last ? 0 : k + 1)) : 180;
    if (!last && !(180 - std::fabs(v) > P.FTHAngle)) continue;

    const double endCoefficient = joint ? CornerCoefficient(v, s) : 0;
    double L = 0;
    for (int32_t j = a; j <= k; ++j) L += W.GetSegment(j).ApproxLength();
    double startAllowance = 0, endAllowance = 0;
    CornerAllowances(P, W, s, a, k, startAllowance, endAllowance);
    if (2 * P.FMinFinger > L - startAllowance - endAllowance)
      throw TFingerShapeError("a stretch is too short for one finger period");

    TZelkOnePath stretch;
    for (int32_t j = a; j <= k; ++j) stretch.AddSegment(W.GetSegment(j));
    TOneFingerArr fingers;
    LayoutFingers(P, stretch, fingers, startAllowance, endAllowance);
    const std::unique_ptr<TZelkOnePath> split = SplitPathAtFingerMarks(stretch, fingers);
    if (separate) {
      // Into the curve directly: the base is classified once, when it is
      // complete.
      std::unique_ptr<TZelkOneShape> pieces = BuildSeparateFingerPieces(P, *split, fingers, s);
      for (int32_t q = 0; q < pieces->Curve().PathCount(); ++q) parts.Base.Curve().AddPath(pieces->Curve().GetPath(q));
    } else {
      AppendToLastPath(parts.Base, *BuildNotchedOutline(P, *split, fingers, s));
    }
    ++number;
    BuildWallStrip(P, Origin, parts.Strip, parts.Legend, number, s, startCoefficient, endCoefficient, fingers, *split);
    startCoefficient = endCoefficient;
    a = k + 1;
  }
  parts.PlainOutline.AddPath(outline);
}

}  // namespace

int32_t FingerPathSign(TZelkOnePath& Path) {
  const int8_t type = Path.Type_();
  if (type == 0) return 1;
  const double area = Path.Area();
  if ((type > 0 && area < 0) || (type < 0 && area > 0)) return -1;
  return 1;
}

double FingerJointAngle(const TZelkOneSegment& k, const TZelkOneSegment& Next) {
  return JointAngleRadians(k, Next) * 180 / kPi;
}

double CornerCoefficient(double v, int32_t s) {
  const double sign = v > 0 ? 1 : v < 0 ? -1 : 0;
  double c = std::fabs(v) > 91 ? 0 : -s * sign;
  const double sv = s * v;
  if (90 < sv && sv <= 175) c = -std::cos((sv - 90) * kPi / 180);
  return c;
}

void CornerAllowances(const TFingerShapeParams& Params, const TZelkOnePath& Path, int32_t s, int32_t First,
                      int32_t Last, double& StartAllowance, double& EndAllowance) {
  StartAllowance = 0;
  EndAllowance = 0;
  if (!Params.FProcessCorners) return;
  const int32_t N = Path.SegmentCount();
  const bool closed = Path.Closed();
  const double t = Params.FMaterialWidth;
  auto allowance = [&](double theta) {
    const double st = s * theta;
    return 0 < st && st < kPi / 2 ? 4 * (t / std::sin(st) - t) : 0.0;
  };
  // No joint (an open path's end) counts as a straight one.
  double start = kPi, end = kPi;
  if (First > 0) start = JointAngleRadians(Path.GetSegment(First - 1), Path.GetSegment(First));
  else if (closed) start = JointAngleRadians(Path.GetSegment(N - 1), Path.GetSegment(0));
  if (Last < N - 1) end = JointAngleRadians(Path.GetSegment(Last), Path.GetSegment(Last + 1));
  else if (closed) end = JointAngleRadians(Path.GetSegment(N - 1), Path.GetSegment(0));
  StartAllowance = allowance(start);
  EndAllowance = allowance(end);
}

void AlignShapeToPoint(TZelkOneShape& Shape, const TNodeSimple& Target, const TRectDbl& Box) {
  const double dx = Target.X - Box.Left, dy = Target.Y - Box.Top;
  auto moved = [&](const TNodeSimple& p) { return TNodeSimple{p.X + dx, p.Y + dy}; };
  TZelkOneCurve& curve = Shape.Curve();
  for (int32_t i = 0; i < curve.PathCount(); ++i) {
    TZelkOnePath& path = curve.GetPath(i);
    for (int32_t k = 0; k < path.SegmentCount(); ++k) {
      TZelkOneSegment& seg = path.GetSegment(k);
      seg.SetStartNode(moved(seg.StartNode()));
      seg.SetStartControlNode(moved(seg.StartControlNode()));
      seg.SetEndControlNode(moved(seg.EndControlNode()));
      seg.SetEndNode(moved(seg.EndNode()));
    }
    path.ApproximatePath(kLevel);
  }
  Shape.ApproximateShape(kLevel);
}

std::unique_ptr<TZelkShapes> BuildFingerJointShapes(const TFingerShapeParams& Params, TZelkShapes& Input) {
  auto result = std::make_unique<TZelkShapes>();
  const double t = Params.FMaterialWidth;
  const double D = Params.FDepth;
  const bool separate = Params.FSeparateFingers && Params.FFingers;
  const TRectDbl box = Input.BoundBox();
  // Where the next shape's parts go: their top left corner.
  TNodeSimple Z{box.Left, box.Bottom - D};

  for (int32_t i = 0; i < Input.ShapeCount(); ++i) {
    TZelkOneCurve& curve = Input.GetShape(i).Curve();
    ShapeParts parts;
    // Each outline's strips in a row of their own, 2 D below the last.
    TNodeSimple origin{box.Left, box.Bottom};
    for (int32_t p = 0; p < curve.PathCount(); ++p) {
      origin.X = box.Left;
      origin.Y -= 2 * D;
      BuildOutlineParts(Params, curve.GetPath(p), parts, origin);
    }
    if (!parts.PlainOutline.Curve().HasPath()) continue;  // no outline with segments
    parts.Base.ApproximateShape(kLevel);
    parts.Strip.ApproximateShape(kLevel);
    parts.Legend.ApproximateShape(kLevel);

    // The base keeps its place over the plain outline; the strips follow
    // D below whichever of the two that is written reaches lower.
    const TRectDbl plainBox = parts.PlainOutline.BoundBox();
    AlignShapeToPoint(parts.Base, Z, plainBox);
    AlignShapeToPoint(parts.PlainOutline, Z, plainBox);
    double next = Z.Y - BoxHeight(parts.Base) - D;
    if (separate) next = std::min(next, parts.PlainOutline.BoundBox().Bottom - D);
    Z.Y = next;
    const TRectDbl stripBox = parts.Strip.BoundBox();
    AlignShapeToPoint(parts.Strip, Z, stripBox);
    AlignShapeToPoint(parts.Legend, {Z.X + 2 * t, Z.Y - 2 * t}, stripBox);
    Z.Y -= BoxHeight(parts.Strip) + D;

    if (parts.Base.Curve().HasPath()) result->AddShape(parts.Base, false);
    if (parts.Strip.Curve().HasPath()) result->AddShape(parts.Strip, false);
    if (separate) result->AddShape(parts.PlainOutline, false);
    if (Params.FLegend && parts.Legend.Curve().HasPath()) result->AddShape(parts.Legend, false);
  }
  result->RecalculateBoundBox();
  return result;
}

void OrganizeFingerShapeInput(TZelkShapes& Source, TZelkShapes& Target, bool LockOrder) {
  for (int32_t i = 0; i < Source.ShapeCount(); ++i) {
    TZelkOneShape& shape = Source.GetShape(i);
    if (LockOrder) {
      Target.AddShape(shape, false);
      continue;
    }
    TZelkOneCurve& curve = shape.Curve();
    const int32_t n = curve.PathCount();
    auto addShapeOf = [&](const std::vector<int32_t>& paths) {
      TZelkOneShape own;
      for (int32_t p : paths) own.Curve().AddPath(curve.GetPath(p));
      Target.AddShape(own, false);
    };
    std::vector<bool> available(static_cast<size_t>(n), true);
    for (int32_t p = 0; p < n; ++p) {
      if (curve.GetPath(p).Type_() != 0) continue;
      addShapeOf({p});
      available[p] = false;
    }
    // Smallest first, by width plus height; equal sizes keep their order.
    std::vector<int32_t> order(static_cast<size_t>(n));
    std::vector<double> size(static_cast<size_t>(n));
    for (int32_t p = 0; p < n; ++p) {
      order[p] = p;
      const TRectDbl& b = curve.GetPath(p).BoundBox();
      size[p] = (b.Right - b.Left) + (b.Top - b.Bottom);
    }
    std::stable_sort(order.begin(), order.end(), [&](int32_t x, int32_t y) { return size[x] < size[y]; });
    for (size_t at = 0; at < order.size(); ++at) {
      const int32_t outer = order[at];
      if (!available[outer] || curve.GetPath(outer).Type_() <= 0) continue;
      available[outer] = false;
      std::vector<int32_t> paths{outer};
      for (size_t q = 0; q < at; ++q) {
        const int32_t hole = order[q];
        TZelkOnePath& h = curve.GetPath(hole);
        if (!available[hole] || h.Type_() >= 0 || h.SegmentCount() == 0) continue;
        const TNodeSimple first = h.GetSegment(0).StartNode();
        if (!curve.GetPath(outer).IsPointInsidePath(first.X, first.Y)) continue;
        paths.push_back(hole);
        available[hole] = false;
      }
      addShapeOf(paths);
    }
    for (int32_t p : order)
      if (available[p]) addShapeOf({p});
  }
  Target.RecalculateBoundBox();
}

}  // namespace zelk
