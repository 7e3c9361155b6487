/*
 * Checks the plane geometry functions against values worked out by hand: angles, distances,
 * intersections, rotation, box overlap and index wrapping. Results come back as return values or
 * through reference parameters, and the intersection tests preset those parameters to show that a
 * refused call leaves them as they were. Comparisons are exact where an axis or a degenerate input
 * has one fixed answer, and use a tolerance where sines and cosines round. The tests share no
 * state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "plugin/core/GeometryRoutines.h"

namespace zelk {
namespace {

constexpr double kPi = std::numbers::pi;

TEST(GeometryRoutines, VectorAngleIsExactOnTheAxesAndPlacesQuadrants) {
  struct Case { double x, y, angle; };
  const Case cases[] = {
      {0, 0, -kPi / 2}, {-1, 0, kPi}, {0, -1, -kPi / 2}, {0, 2, kPi / 2}, {3, 0, 0},
      {1, 1, kPi / 4},  {-1, 1, 3 * kPi / 4}, {-1, -1, -3 * kPi / 4}, {1, -1, -kPi / 4},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(VectorAngle(0, 0, c.x, c.y), c.angle) << c.x << "," << c.y;
  // Only the difference of the two points counts: coincident points away from the origin give the
  // same -pi/2 as the zero vector in the table.
  EXPECT_EQ(VectorAngle(5, 5, 5, 5), -kPi / 2);
}

TEST(GeometryRoutines, AngleBetweenIsCounterClockwiseFromTheFirstRay) {
  // The vertex is the middle point of the three: from (1, 0) about (0, 0) to (0, 1) is a quarter
  // turn to the left.
  EXPECT_NEAR(AngleBetween(1, 0, 0, 0, 0, 1), kPi / 2, 1e-12);
  EXPECT_NEAR(AngleBetween(0, 1, 0, 0, 1, 0), -kPi / 2, 1e-12);
  EXPECT_EQ(AngleBetween(1, 0, 0, 0, 0, 0), -kPi / 2);  // B on V
  // For a half turn the sign is left open, since pi and -pi describe the same angle.
  EXPECT_NEAR(std::fabs(AngleBetween(-1, 0, 0, 0, 1, 0)), kPi, 1e-12);
  // Wraps into (-pi, pi]: from 170 degrees to -170 degrees is +20 degrees.
  const double a = 170 * kPi / 180, b = -170 * kPi / 180;
  // The plain difference is -170 - 170 = -340 degrees; adding a full turn gives 20.
  EXPECT_NEAR(AngleBetween(std::cos(a), std::sin(a), 0, 0, std::cos(b), std::sin(b)), 20 * kPi / 180, 1e-12);
}

TEST(GeometryRoutines, PointLineDistances) {
  EXPECT_DOUBLE_EQ(PointLineDistance(0, 0, 1, 0, 0, -1), 1);   // right of the direction
  EXPECT_DOUBLE_EQ(PointLineDistance(0, 0, 1, 0, 0, 1), -1);
  EXPECT_DOUBLE_EQ(PointLineDistance(2, 2, 2, 2, 5, 6), 5);    // coincident line points
  // The line has no ends: (7, 3) lies past x = 4 and still gets 3 squared = 9, where the distance
  // to the segment's end would give 18.
  EXPECT_DOUBLE_EQ(PointLineDistanceSquared(0, 0, 4, 0, 7, 3), 9);
  EXPECT_DOUBLE_EQ(PointLineDistanceSquared(0, 0, 3, 3, 0, 2), 2);
  // Coincident line points give 0 here, while the signed distance above falls back to the distance
  // from that point. The two are not interchangeable for a degenerate line.
  EXPECT_EQ(PointLineDistanceSquared(1, 1, 1, 1, 7, 3), 0);
  EXPECT_DOUBLE_EQ(PointDistance(0, 0, 3, 4, false), 5);
  EXPECT_DOUBLE_EQ(PointDistance(0, 0, 3, 4, true), 25);
}

TEST(GeometryRoutines, LineIntersectionRejectsNearParallelLinesAndKeepsOutputs) {
  double x = 0, y = 0;
  ASSERT_TRUE(LineIntersection(0, 0, 2, 2, 0, 2, 2, 0, x, y));
  EXPECT_DOUBLE_EQ(x, 1);
  EXPECT_DOUBLE_EQ(y, 1);
  // Unit directions 0.0001 apart: |determinant| < 0.001.
  x = y = 42;
  EXPECT_FALSE(LineIntersection(0, 0, 1, 0, 0, 1, 1, 1.0001, x, y));
  // The preset 42 survives, so a caller may keep an earlier result in the outputs across a failed
  // call.
  EXPECT_EQ(x, 42);
  EXPECT_EQ(y, 42);
  long double lx = 7, ly = 7;
  ASSERT_TRUE(LineIntersectionExt(0, 0, 2, 2, 0, 2, 2, 0, lx, ly));
  EXPECT_NEAR(static_cast<double>(lx), 1, 1e-15);
  lx = ly = 7;
  EXPECT_FALSE(LineIntersectionExt(0, 0, 1, 0, 0, 1, 1, 1.0001L, lx, ly));
  EXPECT_EQ(lx, 7);
}

TEST(GeometryRoutines, SegmentIntersection) {
  // tol is held against the determinant of the two full direction vectors, so it scales with
  // segment length and is no distance. In the row with tolerance 2.5 the directions are (1, 0) and
  // (0, 2): determinant 2, hence no hit, although the segments cross at (0.5, 0).
  struct Case {
    double x1, y1, x2, y2, x3, y3, x4, y4, tol;
    bool hit;
    double x, y;
  };
  const Case cases[] = {
      {0, 0, 2, 2, 0, 2, 2, 0, 0.00001, true, 1, 1},      // crossing
      {0, 0, 1, 0, 1, 0, 1, 5, 0.00001, true, 1, 0},      // meet at end points
      {0, 0, 1, 0, 1.001, -1, 1.001, 1, 0.00001, false, 0, 0},  // just beyond an end
      {0, 0, 1, 0, 0, 1, 1, 1, 0, false, 0, 0},           // parallel, tolerance 0
      {0, 0, 1, 0, 0, -1e-12, 1, 1e-12, 0, true, 0.5, 0},        // tolerance 0: determinant 2e-12 will do
      {0, 0, 1, 0, 0, -1e-12, 1, 1e-12, 0.00001, false, 0, 0},  // the same below the usual tolerance
      {0, 0, 1, 0, 0.5, -1, 0.5, 1, 2.5, false, 0, 0},   // determinant 2 below tolerance 2.5
      {0, 0, 1, 0, 0.5, 0, 2, 0, 0, false, 0, 0},         // collinear overlap
  };
  for (const Case& c : cases) {
    // No expected point has the coordinate -9, so a write on a miss would show.
    double x = -9, y = -9;
    const bool hit = SegmentIntersection(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, c.tol, x, y);
    EXPECT_EQ(hit, c.hit) << c.x3 << "," << c.y3 << " tol " << c.tol;
    if (c.hit) {
      EXPECT_NEAR(x, c.x, 1e-9);
      EXPECT_NEAR(y, c.y, 1e-9);
    } else {
      EXPECT_EQ(x, -9);
      EXPECT_EQ(y, -9);
    }
  }
}

TEST(GeometryRoutines, RotatePoint) {
  double x = 0, y = 0;
  RotatePoint(0, 0, 1, 0, kPi / 2, x, y);
  EXPECT_NEAR(x, 0, 1e-15);
  EXPECT_NEAR(y, 1, 1e-15);
  // (3, 1) lies 2 to the right of the centre (1, 1); half a turn puts it 2 to the left, at x = -1.
  RotatePoint(1, 1, 3, 1, kPi, x, y);
  EXPECT_NEAR(x, -1, 1e-12);
  EXPECT_NEAR(y, 1, 1e-12);
}

TEST(GeometryRoutines, BoxOverlapCountsTouchingAndBridgesMargins) {
  // a = [0,10] x [0,10]
  EXPECT_TRUE(BoxesOverlap(0, 10, 10, 0, 10, 20, 20, 10));   // corner touch
  EXPECT_TRUE(BoxesOverlap(0, 10, 10, 0, 2, 8, 8, 2));       // contained
  EXPECT_TRUE(BoxesOverlap(2, 8, 8, 2, 0, 10, 10, 0));       // containing
  EXPECT_FALSE(BoxesOverlap(0, 10, 10, 0, 10.5, 5, 20, 0));  // gap in x
  EXPECT_FALSE(BoxesOverlap(0, 10, 10, 0, 0, 30, 10, 10.5)); // gap in y

  // The gap in x is 0.5. Touching counts as overlap, so a margin of exactly 0.5 is enough, and 0.4
  // failing shows that the margin is not applied to both boxes.
  const TRectDbl a{0, 10, 10, 0}, b{10.5, 10, 20, 0};
  EXPECT_FALSE(RectsOverlap(a, b, 0.4));
  EXPECT_TRUE(RectsOverlap(a, b, 0.5));
  EXPECT_TRUE(RectsOverlap(b, a, 0.5));

  // The arguments here are a minimum and maximum for x, then for y, unlike the left, top, right,
  // bottom order of BoxesOverlap.
  EXPECT_TRUE(BoundsOverlap(0, 10, 0, 10, 10, 20, 10, 20));
  EXPECT_TRUE(BoundsOverlap(2, 8, 2, 8, 0, 10, 0, 10));
  EXPECT_FALSE(BoundsOverlap(0, 10, 0, 10, 10.5, 20, 0, 10));
  EXPECT_FALSE(BoundsOverlap(0, 10, 0, 10, 0, 10, -5, -0.5));
}

TEST(GeometryRoutines, VectorAngle2PiIsExactOnTheAxesAndWrapIndexWrapsOnePeriod) {
  struct Case {
    double dx, dy, angle;
  };
  const Case cases[] = {
      {1, 0, 0},           {0, 1, kPi / 2},      {-1, 0, kPi},          {0, -1, 3 * kPi / 2},
      {0, 0, 3 * kPi / 2},  // a zero vector points down
      {1, 1, kPi / 4},     {-1, 1, 3 * kPi / 4}, {-1, -1, 5 * kPi / 4}, {1, -1, 7 * kPi / 4},
  };
  // The start point (5, 7) shows that the angle depends on the offset alone.
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(VectorAngle2Pi(5, 7, 5 + c.dx, 7 + c.dy), c.angle) << c.dx << "," << c.dy;

  // Indices run from 1 to the count, so 0 becomes 5 and 6 becomes 1. At most one count is added or
  // taken away, so an index further out stays out of range.
  EXPECT_EQ(WrapIndex(6, 5), 1);
  EXPECT_EQ(WrapIndex(12, 5), 7);  // one period only
  EXPECT_EQ(WrapIndex(0, 5), 5);
  EXPECT_EQ(WrapIndex(-1, 5), 4);
  EXPECT_EQ(WrapIndex(3, 5), 3);
  EXPECT_EQ(WrapIndex(5, 5), 5);
}

}  // namespace
}  // namespace zelk
