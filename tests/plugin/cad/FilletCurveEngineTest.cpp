// Rounding corners on the in-memory records of a shape.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "plugin/cad/FilletCurveEngine.h"

namespace zelk {
namespace {

constexpr double kPi = std::numbers::pi;

struct Pt {
  double x, y;
};

// A sub-path of straight segments through the points (closed back to the first
// when closed is set).
TSbpToSmooth Polyline(const std::vector<Pt>& pts, double r, bool closed = false, int type = 1) {
  TSbpToSmooth sbp;
  const size_t n = pts.size();
  const size_t segs = closed ? n : n - 1;
  for (size_t i = 0; i < segs; ++i) {
    const Pt a = pts[i], b = pts[(i + 1) % n];
    sbp.Seg.push_back(MakeSegToSmooth(false, a.x, a.y, 0, 0, 0, 0, b.x, b.y, r));
  }
  sbp.SegCount = static_cast<int>(sbp.Seg.size());
  sbp.closed = closed;
  sbp.Type_ = type;
  return sbp;
}

TShapeToSmooth Shape(std::vector<TSbpToSmooth> sbps) {
  TShapeToSmooth shape;
  shape.Sbp = std::move(sbps);
  shape.SbpCount = static_cast<int>(shape.Sbp.size());
  return shape;
}

// Even-odd point test against the nodes of sub-path s.
FilletPointPosition PolygonPosition(const TShapeToSmooth& shape) {
  return [shape](int s, double x, double y) {
    const auto& segs = shape.Sbp[static_cast<size_t>(s - 1)].Seg;
    bool in = false;
    for (const auto& g : segs) {
      const double x0 = g.Orig.StartNodeX, y0 = g.Orig.StartNodeY, x1 = g.Orig.EndNodeX, y1 = g.Orig.EndNodeY;
      if ((y0 > y) != (y1 > y) && x < x0 + (y - y0) * (x1 - x0) / (y1 - y0)) in = !in;
    }
    return in ? 2 : 0;
  };
}

TEST(FilletCurveEngine, SampleCountFollowsTypeAndLength) {
  struct Case {
    bool curve;
    double length;  // of a straight control polygon along X
    double r;
    int samples;
  } cases[] = {{true, 100, 2, 33}, {true, 3, 2, 2}, {true, 20, 2, 10}, {true, 67, 2, 33},
               {true, 65.9, 2, 32}, {false, 100, 2, 2}, {true, 1, 2, 2}};
  for (const Case& c : cases) {
    const double l = c.length;
    const TSegToSmooth seg = MakeSegToSmooth(c.curve, 0, 0, l / 3, 0, 2 * l / 3, 0, l, 0, c.r);
    SCOPED_TRACE(l);
    EXPECT_EQ(seg.Orig.PointCount, c.samples);
    EXPECT_EQ(seg.Left.PointCount, c.samples);
    EXPECT_EQ(seg.Right.PointCount, c.samples);
    EXPECT_NEAR(seg.Orig.Length, l, 1e-9);
    EXPECT_NEAR(seg.Orig.Points.back().X, l, 1e-9);
    EXPECT_NEAR(seg.Left.Points.front().Y, c.r, 1e-9);
    EXPECT_NEAR(seg.Right.Points.front().Y, -c.r, 1e-9);
  }
}

TEST(FilletCurveEngine, OffsetCurveControlsFollowTheOffsetMiddleLeg) {
  // An arch whose legs bend by 90 degrees: the left offset's controls lie where
  // the offset legs cross, R inside each leg.
  const TSegToSmooth seg = MakeSegToSmooth(true, 0, 0, 0, 10, 10, 10, 10, 0, 1);
  EXPECT_NEAR(seg.Orig.StartAngle, kPi / 2, 1e-12);
  EXPECT_NEAR(seg.Orig.MiddleAngle, 0, 1e-12);
  EXPECT_NEAR(seg.Orig.EndAngle, 3 * kPi / 2, 1e-12);
  // Normal of a leg going up is -X for the left side: the arch's outside.
  EXPECT_NEAR(seg.Left.StartNodeX, -1, 1e-9);
  EXPECT_NEAR(seg.Left.StartNodeControlX, -1, 1e-9);
  EXPECT_NEAR(seg.Left.StartNodeControlY, 11, 1e-9);
  EXPECT_NEAR(seg.Left.EndNodeControlX, 11, 1e-9);
  EXPECT_NEAR(seg.Left.EndNodeControlY, 11, 1e-9);
  EXPECT_NEAR(seg.Right.StartNodeControlX, 1, 1e-9);
  EXPECT_NEAR(seg.Right.StartNodeControlY, 9, 1e-9);
  EXPECT_NEAR(seg.Right.EndNodeControlX, 9, 1e-9);
  EXPECT_NEAR(seg.Right.EndNodeControlY, 9, 1e-9);
}

TEST(FilletCurveEngine, LinesCrossByAngles) {
  struct Case {
    double px, py, a, qx, qy, b;
    bool found;
    double x, y;
  } cases[] = {
      {0, 0, 0, 5, -3, kPi / 2, true, 5, 0},            // second line vertical
      {2, -1, kPi / 2, 0, 4, kPi, true, 2, 4},          // first line vertical
      {0, 0, kPi / 4, 10, 0, 3 * kPi / 4, true, 5, 5},  // both sloped
      {0, 0, 0, 0, 5, kPi, false, 0, 0},                // parallel, opposite ways
      {0, 0, kPi / 4, 0, 5, 5 * kPi / 4, false, 0, 0},  // parallel, sloped
      {0, 0, kPi / 4, 0, 0, 7 * kPi / 4, true, 0, 0},   // slopes 1 and -1 still cross
      {0, 0, kPi / 2, 3, 0, 3 * kPi / 2, false, 0, 0},  // both vertical
  };
  for (const Case& c : cases) {
    double x = 0, y = 0;
    EXPECT_EQ(IntersectLinesByAngles(c.px, c.py, c.a, c.qx, c.qy, c.b, x, y), c.found);
    if (c.found) {
      EXPECT_NEAR(x, c.x, 1e-9);
      EXPECT_NEAR(y, c.y, 1e-9);
    }
  }
}

TEST(FilletCurveEngine, SplitCodesKeepFirstOrSecondPart) {
  const TSegToSmooth whole = MakeSegToSmooth(true, 0, 0, 0, 30, 30, 30, 30, 0, 1);
  TSegToSmooth first = whole, second = whole;
  SplitSegToSmooth(first, 0.5, 1);
  SplitSegToSmooth(second, 10.5, 1);
  // B(0.5) of this arch is (15, 22.5).
  EXPECT_NEAR(first.Orig.EndNodeX, 15, 1e-9);
  EXPECT_NEAR(first.Orig.EndNodeY, 22.5, 1e-9);
  EXPECT_NEAR(first.Orig.StartNodeX, 0, 1e-12);
  EXPECT_NEAR(second.Orig.StartNodeX, 15, 1e-9);
  EXPECT_NEAR(second.Orig.StartNodeY, 22.5, 1e-9);
  EXPECT_NEAR(second.Orig.EndNodeX, 30, 1e-12);
  // Both halves are level at the split point and their samples are new.
  EXPECT_NEAR(first.Orig.EndAngle, 0, 1e-9);
  EXPECT_NEAR(second.Orig.StartAngle, 0, 1e-9);
  EXPECT_NEAR(first.Orig.Points.back().Y, 22.5, 1e-9);
  TSegSingleToSmooth left = whole.Left;
  SampleBezierPoints(left, 3);
  EXPECT_NEAR(second.Left.Points.front().X, left.Points[1].X, 1e-9);
  EXPECT_NEAR(second.Left.Points.front().Y, left.Points[1].Y, 1e-9);
}

TEST(FilletCurveEngine, RightAngleIsCutTenMillimetresFromTheCorner) {
  TShapeToSmooth shape = Shape({Polyline({{0, 0}, {100, 0}, {100, 100}}, 10)});
  int a = 0, b = 0;
  ASSERT_TRUE(FilletCorner(shape, 1, 1, nullptr, {10, 3, 0, false}, a, b));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  const TSbpToSmooth& sbp = shape.Sbp[0];
  ASSERT_EQ(sbp.SegCount, 3);
  const TSegSingleToSmooth& arc = sbp.Seg[1].Orig;
  EXPECT_NEAR(sbp.Seg[0].Orig.EndNodeX, 90, 1e-6);
  EXPECT_NEAR(arc.StartNodeX, 90, 1e-6);
  EXPECT_NEAR(arc.EndNodeX, 100, 1e-6);
  EXPECT_NEAR(arc.EndNodeY, 10, 1e-6);
  EXPECT_NEAR(sbp.Seg[2].Orig.StartNodeY, 10, 1e-6);
  const double h = 20 / (std::sqrt(2.0) + 2);  // 5.858
  EXPECT_NEAR(arc.StartNodeControlX - arc.StartNodeX, h, 1e-6);
  EXPECT_NEAR(arc.StartNodeControlY, 0, 1e-6);
  EXPECT_NEAR(arc.EndNodeY - arc.EndNodeControlY, h, 1e-6);
  EXPECT_NEAR(arc.EndNodeControlX, 100, 1e-6);
  EXPECT_EQ(sbp.Seg[1].Type_, 1);
  EXPECT_FALSE(sbp.Seg[0].EnableToSmooth);
  EXPECT_FALSE(sbp.Seg[1].EnableToSmooth);
  EXPECT_FALSE(sbp.Changed);
  // The arc's midpoint lies about R from the centre (90, 10).
  const fillet::TDblNode& mid = arc.Points[static_cast<size_t>(arc.PointCount / 2)];
  EXPECT_NEAR(std::hypot(mid.X - 90, mid.Y - 10), 10, 0.05);
}

TEST(FilletCurveEngine, ForceSkipsAShortSegmentWithinTheReach) {
  // The inner offsets of the long legs cross beyond a 1.41 mm link.
  const std::vector<Pt> pts = {{0, 0}, {100, 0}, {101, 1}, {101, 101}};
  struct Case {
    bool force;
    double f;
    bool rounded;
  } cases[] = {{false, 3, false}, {true, 3, true}, {true, 1, false}};  // F 1: 9 + 1.41 > 10
  for (const Case& c : cases) {
    TShapeToSmooth shape = Shape({Polyline(pts, 10)});
    int a = 0, b = 0;
    EXPECT_EQ(FilletCorner(shape, 1, 1, nullptr, {10, c.f, 0, c.force}, a, b), c.rounded);
    if (!c.rounded) {
      EXPECT_EQ(shape.Sbp[0].SegCount, 3);
      continue;
    }
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
    const TSbpToSmooth& sbp = shape.Sbp[0];
    ASSERT_EQ(sbp.SegCount, 3);  // the link is gone
    EXPECT_NEAR(sbp.Seg[0].Orig.EndNodeX, 91, 1e-6);
    EXPECT_NEAR(sbp.Seg[2].Orig.StartNodeX, 101, 1e-6);
    EXPECT_NEAR(sbp.Seg[2].Orig.StartNodeY, 10, 1e-6);
  }
}

TEST(FilletCurveEngine, ReachLimitsTheCut) {
  // A 150 degree turn cuts R / tan(15 deg) = 3.73 R from the corner.
  const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
  const std::vector<Pt> pts = {{0, 0}, {100, 0}, {100 - 100 * c, 100 * s}};
  for (double f : {3.0, 4.0}) {
    TShapeToSmooth shape = Shape({Polyline(pts, 10)});
    int a = 0, b = 0;
    EXPECT_EQ(FilletCorner(shape, 1, 1, nullptr, {10, f, 0, false}, a, b), f == 4.0) << f;
  }
}

TEST(FilletCurveEngine, HalfThePathLimitsTheReach) {
  // Forced over a 4 mm link the cut on B is 4 + 7.17 mm: within half of a
  // 44 mm path, beyond half of a 19.4 mm one (R * F is 30 in both).
  const double l = 4 / std::sqrt(2.0);
  for (double leg : {20.0, 7.7}) {
    TShapeToSmooth shape = Shape({Polyline({{0, 0}, {leg, 0}, {leg + l, l}, {leg + l, l + leg}}, 10)});
    int a = 0, b = 0;
    EXPECT_EQ(FilletCorner(shape, 1, 1, nullptr, {10, 3, 0, true}, a, b), leg == 20.0) << leg;
  }
}

TEST(FilletCurveEngine, LeftTurnAcrossZeroDegrees) {
  const double d = 10 * kPi / 180;
  const std::vector<Pt> pts = {{0, 0}, {100 * std::cos(-d), 100 * std::sin(-d)},
                               {100 * std::cos(-d) + 100 * std::cos(d), 100 * std::sin(-d) + 100 * std::sin(d)}};
  TShapeToSmooth shape = Shape({Polyline(pts, 10)});
  const TSegToSmooth& first = shape.Sbp[0].Seg[0];
  const TSegToSmooth& second = shape.Sbp[0].Seg[1];
  EXPECT_LT(second.Orig.StartAngle - first.Orig.EndAngle, 0);
  double x = 0, y = 0, tA = 0, tB = 0;
  EXPECT_FALSE(IntersectOffsetPolylines(first, second, false, x, y, tA, tB));
  ASSERT_TRUE(IntersectOffsetPolylines(first, second, true, x, y, tA, tB));
  EXPECT_GT(y, pts[1].y + 9);  // the centre is on the left, inside the turn
  int a = 0, b = 0;
  ASSERT_TRUE(FilletCorner(shape, 1, 1, nullptr, {10, 3, 0, false}, a, b));
  const TSegSingleToSmooth& arc = shape.Sbp[0].Seg[1].Orig;
  const double cut = 10 * std::tan(d);  // 1.76 mm on each side
  EXPECT_NEAR(std::hypot(arc.StartNodeX - pts[1].x, arc.StartNodeY - pts[1].y), cut, 1e-3);
  EXPECT_NEAR(std::hypot(arc.EndNodeX - pts[1].x, arc.EndNodeY - pts[1].y), cut, 1e-3);
}

TEST(FilletCurveEngine, MethodsClassifyCornersOfASquareRing) {
  // Outer square anticlockwise, hole clockwise; the three inner corners of each
  // sub-path (the corner at the start is rounded after the run rotates it).
  const TShapeToSmooth ring =
      Shape({Polyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 5, true, 1),
             Polyline({{30, 30}, {30, 70}, {70, 70}, {70, 30}}, 5, true, 0)});
  struct Case {
    int method;
    int outer, hole;
  } cases[] = {{0, 3, 3}, {1, 0, 0}, {2, 3, 3}, {3, 0, 3}, {4, 3, 0}, {5, 0, 0}};
  for (const Case& c : cases) {
    int rounded[2] = {0, 0};
    for (int s = 1; s <= 2; ++s) {
      for (int k = 1; k <= 3; ++k) {
        TShapeToSmooth shape = ring;
        int a = 0, b = 0;
        if (FilletCorner(shape, s, k, PolygonPosition(ring), {5, 3, c.method, false}, a, b)) ++rounded[s - 1];
      }
    }
    EXPECT_EQ(rounded[0], c.outer) << "method " << c.method;
    EXPECT_EQ(rounded[1], c.hole) << "method " << c.method;
  }
}

TEST(FilletCurveEngine, BadIndicesLeaveTheShape) {
  TShapeToSmooth shape = Shape({Polyline({{0, 0}, {100, 0}, {100, 100}}, 10)});
  int a = 0, b = 0;
  EXPECT_FALSE(FilletCorner(shape, 1, 2, nullptr, {10, 3, 0, false}, a, b));  // last segment's end
  EXPECT_FALSE(FilletCorner(shape, 2, 1, nullptr, {10, 3, 0, false}, a, b));
  EXPECT_FALSE(FilletCorner(shape, 1, 1, nullptr, {10, 3, 1, false}, a, b));  // method needs a position
  EXPECT_EQ(shape.Sbp[0].SegCount, 2);
}

}  // namespace
}  // namespace zelk
