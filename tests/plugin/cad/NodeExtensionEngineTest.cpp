#include "plugin/cad/NodeExtensionEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zelk {
namespace {

// A path of lines through the points, closed back to the first when asked.
TZelkOnePath Poly(std::vector<TNodeSimple> pts, bool closed) {
  TZelkOnePath p;
  const size_t n = pts.size();
  for (size_t i = 0; i + 1 < n + (closed ? 1 : 0); ++i) {
    TZelkOneSegment s;
    const TNodeSimple& a = pts[i];
    const TNodeSimple& b = pts[(i + 1) % n];
    s.MakeLine(a.X, a.Y, b.X, b.Y);
    p.AddSegment(s);
  }
  p.ApproximatePath(4);
  return p;
}

// Clockwise (Y up) from its bottom left corner: an outer outline.
TZelkOnePath SquareCW(double l, double b, double size) {
  return Poly({{l, b}, {l, b + size}, {l + size, b + size}, {l + size, b}}, true);
}
TZelkOnePath SquareCCW(double l, double b, double size) {
  return Poly({{l, b}, {l + size, b}, {l + size, b + size}, {l, b + size}}, true);
}
// An L of 20 x 20 with its notch at the top right, clockwise: one inner
// corner at (10, 10).
TZelkOnePath ElCW() { return Poly({{0, 0}, {0, 20}, {10, 20}, {10, 10}, {20, 10}, {20, 0}}, true); }

struct Featured {
  TNodeExtensionEngine e;
  explicit Featured(std::vector<TZelkOnePath> paths, TNodeExtensionParams p) {
    e.Params = p;
    TZelkOneShape s;
    for (TZelkOnePath& path : paths) s.AddPath(path);
    e.Working->AddShape(s, true);
    EXPECT_TRUE(e.ApplyCornerFeature());
  }
  TZelkOnePath& Path(int32_t i = 0, int32_t shape = 0) { return e.Working->GetShape(shape).Curve().GetPath(i); }
  int32_t Paths(int32_t shape = 0) { return e.Working->GetShape(shape).Curve().PathCount(); }
};

void ExpectAt(const TNodeSimple& p, double x, double y) {
  EXPECT_NEAR(p.X, x, 1e-9);
  EXPECT_NEAR(p.Y, y, 1e-9);
}

TEST(NodeExtension, StartNodeExtensions) {
  TNodeExtensionParams p;
  p.Size = 3;
  {
    // An open path is left alone.
    Featured r({Poly({{0, 0}, {10, 0}, {10, 10}}, false)}, p);
    EXPECT_EQ(r.Path().SegmentCount(), 2);
  }
  {
    // The clockwise square's start is an outer corner: the lead-in extends
    // the first edge backwards, the lead-out continues the last one.
    Featured r({SquareCW(0, 0, 10)}, p);
    TZelkOnePath& path = r.Path();
    ASSERT_EQ(path.SegmentCount(), 6);
    ExpectAt(path.GetSegment(0).StartNode(), 0, -3);
    ExpectAt(path.GetSegment(0).EndNode(), 0, 0);
    ExpectAt(path.GetSegment(5).EndNode(), -3, 0);
    EXPECT_FALSE(path.Closed());
  }
  {
    // "in" only: from W to S; closing the leaf needs both.
    p.ProcessNodes = 1;
    p.CloseLeaf = true;
    Featured r({SquareCW(0, 0, 10)}, p);
    ASSERT_EQ(r.Path().SegmentCount(), 5);
    ExpectAt(r.Path().GetSegment(0).StartNode(), 0, -3);
    ExpectAt(r.Path().GetSegment(4).EndNode(), 0, 0);
  }
  {
    // in+out with the leaf closed: a line from L back to W closes the path.
    p.ProcessNodes = 0;
    Featured r({SquareCW(0, 0, 10)}, p);
    ASSERT_EQ(r.Path().SegmentCount(), 7);
    EXPECT_TRUE(r.Path().Closed());
  }
}

TEST(NodeExtension, SmoothStartsGetArcsOrBisectorLines) {
  TZelkOnePath circle;
  circle.CreatePathCircle(0, 0, 10);  // starts at its top, smooth
  const TNodeSimple S = circle.GetSegment(0).StartNode();
  TNodeExtensionParams p;
  p.Size = 2;
  {
    Featured r({circle}, p);
    TZelkOnePath& path = r.Path();
    ASSERT_EQ(path.SegmentCount(), 6);
    const TZelkOneSegment& in = path.GetSegment(0);
    EXPECT_EQ(in.Type_(), 1);  // a quarter arc
    ExpectAt(in.EndNode(), S.X, S.Y);
    // Its start lies d back along the tangent and d to the side.
    EXPECT_NEAR(std::hypot(in.StartNode().X - S.X, in.StartNode().Y - S.Y), 2 * std::sqrt(2.0), 1e-9);
  }
  {
    // Lines at a smooth node lie on the bisector, perpendicular to the path.
    p.ExtensionType = 1;
    Featured r({circle}, p);
    const TZelkOneSegment& in = r.Path().GetSegment(0);
    EXPECT_EQ(in.Type_(), 0);
    EXPECT_NEAR(in.StartNode().X, S.X, 1e-9);
    EXPECT_NEAR(std::fabs(in.StartNode().Y - S.Y), 2, 1e-9);
  }
}

TEST(NodeExtension, CornerLoopsOnOuterCornersOnly) {
  TNodeExtensionParams p;
  p.Feature = kFeatureSpecialCornerform;
  p.Size = 2;
  p.CloseLeaf = true;
  {
    // An outline with a square hole: the outline's four corners turn right
    // and get a loop each; the hole's turn left and get none.
    Featured r({SquareCW(0, 0, 30), SquareCCW(10, 10, 10)}, p);
    EXPECT_EQ(r.Path(0).SegmentCount(), 4 + 4 * 3);
    EXPECT_EQ(r.Path(1).SegmentCount(), 4);
    // The loop after the first corner (0, 30): the incoming edge continued
    // by 2, then the outgoing one extended backwards by 2.
    ExpectAt(r.Path(0).GetSegment(1).EndNode(), 0, 32);
    ExpectAt(r.Path(0).GetSegment(2).EndNode(), -2, 30);
  }
  {
    // With the leaf open: four open pieces, the one across the start node
    // joined into one.
    p.CloseLeaf = false;
    Featured r({SquareCW(0, 0, 30)}, p);
    ASSERT_EQ(r.Paths(), 4);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(r.Path(i).SegmentCount(), 3) << i;
    ExpectAt(r.Path(0).GetSegment(0).StartNode(), 0, -2);  // the last loop's P2
    ExpectAt(r.Path(0).GetSegment(1).StartNode(), 0, 0);
  }
}

TEST(NodeExtension, CircleCentresAtInnerCorners) {
  struct Case {
    int32_t feature;
    double minAngle;
    size_t count;
    TNodeSimple at;
  };
  const double q = 2 / std::sqrt(2.0);
  for (const Case& c : {Case{kFeatureDogBone, 5, 1, {10 + q, 10 + q}}, Case{kFeatureKerf, 5, 1, {10, 10}},
                        Case{kFeatureDogBone, 180, 0, {}}}) {
    TNodeExtensionParams p;
    p.Feature = c.feature;
    p.Size = 4;
    p.MinAngle = c.minAngle;
    Featured r({ElCW()}, p);
    ASSERT_EQ(r.e.CornerPoints.size(), c.count);
    if (c.count) ExpectAt(r.e.CornerPoints[0], c.at.X, c.at.Y);
    EXPECT_EQ(r.Path().SegmentCount(), 6);  // unchanged
  }
  {
    // With MinAngle 180 no node is a corner: no loops either.
    TNodeExtensionParams p;
    p.Feature = kFeatureSpecialCornerform;
    p.MinAngle = 180;
    p.CloseLeaf = true;
    Featured r({SquareCW(0, 0, 10)}, p);
    EXPECT_EQ(r.Path().SegmentCount(), 4);
  }
}

TEST(NodeExtension, AHandleDrawnInOntoItsNodeStillGivesTheTurn) {
  // The square's first edge as a cubic whose first handle sits on its node.
  TZelkOnePath p = SquareCW(0, 0, 10);
  TZelkOneSegment s;
  s.MakeCurve(0, 0, 0, 0, 0, 7, 0, 10);
  p.SetSegment(0, s);
  TZelkOnePath q = SquareCW(0, 0, 10);
  const TNodeTurn a = TurnAt(p.GetSegment(3), p.GetSegment(0));
  const TNodeTurn b = TurnAt(q.GetSegment(3), q.GetSegment(0));
  EXPECT_NEAR(a.turn, b.turn, 1e-12);
  EXPECT_NEAR(a.turn, std::acos(-1.0) / 2, 1e-12);  // an outer right angle
}

TEST(NodeExtension, AStopEndsTheGeometryWithFailure) {
  TNodeExtensionEngine e;
  e.Params.Feature = kFeatureSpecialCornerform;
  for (int i = 0; i < 3; ++i) {
    TZelkOneShape s;
    s.AddPath(SquareCW(20.0 * i, 0, 10));
    e.Working->AddShape(s, true);
  }
  std::vector<int32_t> progress;
  e.OnProgress = [&](int32_t v) { progress.push_back(v); };
  e.StopRequested = [&] { return progress.size() == 2; };
  EXPECT_FALSE(e.ApplyCornerFeature());
  EXPECT_EQ(progress, (std::vector<int32_t>{60, 73}));
}

}  // namespace
}  // namespace zelk
