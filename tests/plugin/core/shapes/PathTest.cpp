/*
 * Checks how TZelkOnePath chains copies of TZelkOneSegment and derives length, area, box and
 * closure from them. Paths come from the test helpers or from the path's own builders, are then
 * reversed, moved or extended, and are read back. The measurements rest on a stored polyline:
 * AddSegment does not refresh it, transforms do, and the first read of a path that has none fills
 * it in. Boxes list left, top, right and bottom with Y pointing up, and a counter-clockwise path
 * has a negative area.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "plugin/core/shapes/ShapesTestUtil.h"

namespace zelk {
namespace {

using test::PolyPath;
using test::Rectangle;
constexpr double kPi = std::numbers::pi;

TEST(Path, RectangleLengthAreaAndClosure) {
  TZelkOnePath p = Rectangle(0, 10, 20, 0);
  EXPECT_EQ(p.SegmentCount(), 4);
  EXPECT_EQ(p.Length(), 60);
  EXPECT_EQ(p.LengthFromCDR(), 60);
  EXPECT_EQ(p.Area(), -200);  // counter-clockwise
  EXPECT_TRUE(p.Closed());
  EXPECT_TRUE(p.StoredClosed());
  EXPECT_EQ(p.Type_(), 0);
  EXPECT_EQ(p.BoundBox(), (TRectDbl{0, 10, 20, 0}));
  // Rectangle starts at the lower left and runs along the bottom first, so segment 1 begins at the
  // lower right.
  EXPECT_EQ(p.GetSegment(1).StartNode(), (TNodeSimple{20, 0}));

  p.ReverseDirection();
  EXPECT_EQ(p.Area(), 200);
  // Reversal turns the order of the segments as well as their ends: the old last one, (0, 10) to
  // (0, 0), becomes segment 0. A closed path therefore keeps its starting node.
  EXPECT_EQ(p.GetSegment(0).StartNode(), (TNodeSimple{0, 0}));
  EXPECT_EQ(p.GetSegment(0).EndNode(), (TNodeSimple{0, 10}));
  EXPECT_EQ(p.Length(), 60);
}

TEST(Path, ClosedNeedsExactlyMeetingEnds) {
  // The last node misses the first by 1e-12. Ends are compared without a tolerance, so the path is
  // open and its area 0 until ClosePath adds a fourth segment. The triangle then has 10 * 10 / 2 =
  // 50.
  TZelkOnePath open = PolyPath({{0, 0}, {10, 0}, {10, 10}, {0, 1e-12}});
  EXPECT_FALSE(open.Closed());
  EXPECT_EQ(open.Area(), 0);
  open.ClosePath();
  EXPECT_EQ(open.SegmentCount(), 4);
  EXPECT_TRUE(open.Closed());
  open.ApproximatePath(4);
  EXPECT_NEAR(open.Area(), -50, 1e-9);
  open.ClosePath();  // already closed: nothing added
  EXPECT_EQ(open.SegmentCount(), 4);
}

TEST(Path, CircleStartsAtTheTopAndRunsCounterClockwise) {
  TZelkOnePath c;
  c.CreatePathCircle(5, -3, 10);
  EXPECT_EQ(c.SegmentCount(), 4);
  EXPECT_EQ(c.GetSegment(0).StartNode(), (TNodeSimple{5, 7}));
  EXPECT_EQ(c.GetSegment(3).EndNode(), (TNodeSimple{5, 7}));
  EXPECT_TRUE(c.Closed());
  EXPECT_NEAR(c.Length(), 2 * kPi * 10, 0.01);
  EXPECT_LT(c.Length(), 2 * kPi * 10);  // chords run inside the circle
  EXPECT_EQ(c.LengthFromCDR(), c.Length());
  EXPECT_NEAR(c.Area(), -kPi * 100, 0.5);
  EXPECT_NEAR(c.BoundBox().Left, -5, 1e-12);
  EXPECT_NEAR(c.BoundBox().Top, 7, 1e-12);
  c.ReverseDirection();
  EXPECT_NEAR(c.Area(), kPi * 100, 0.5);
  EXPECT_EQ(c.GetSegment(0).StartNode(), (TNodeSimple{5, 7}));
}

TEST(Path, EmptyPath) {
  TZelkOnePath p;
  EXPECT_EQ(p.Length(), 0);
  EXPECT_EQ(p.Area(), 0);
  EXPECT_FALSE(p.Closed());
  EXPECT_EQ(p.BoundBox(), EmptyRectDbl());
  // Left lies above Right and Bottom above Top, so growing this box by minimum and maximum with a
  // real point gives just that point.
  EXPECT_EQ(EmptyRectDbl(), (TRectDbl{2147483647.0, -2147483647.0, -2147483647.0, 2147483647.0}));
  EXPECT_THROW(p.GetSegment(0), std::out_of_range);
  p.ReverseDirection();
  p.Move(1, 1);
  EXPECT_EQ(p.SegmentCount(), 0);
}

TEST(Path, SegmentsAreStoredAsCopiesAndHandedOutAsOwned) {
  TZelkOneSegment s;
  s.MakeLine(0, 0, 10, 0);
  TZelkOnePath p;
  p.AddSegment(s);
  s.MakeLine(5, 5, 6, 6);  // the caller's object is its own
  EXPECT_EQ(p.GetSegment(0).EndNode(), (TNodeSimple{10, 0}));

  p.GetSegment(0).SetTag(9);  // the getter hands out the path's own segment
  EXPECT_EQ(p.GetSegment(0).Tag(), 9);

  p.SetSegment(0, p.GetSegment(0));  // storing its own segment back is safe
  EXPECT_EQ(p.GetSegment(0).Tag(), 9);
  p.SetSegment(0, s);
  s.SetTag(4);
  EXPECT_EQ(p.GetSegment(0).StartNode(), (TNodeSimple{5, 5}));
  // SetSegment replaced the whole segment with a copy taken before SetTag(4), so neither 4 nor the
  // earlier 9 shows here.
  EXPECT_EQ(p.GetSegment(0).Tag(), 0);
  EXPECT_THROW(p.SetSegment(1, s), std::out_of_range);
  EXPECT_THROW(p.GetSegment(-1), std::out_of_range);

  TZelkOnePath q = Rectangle(0, 1, 1, 0);
  q.SetTag(3);
  q.SetTagFloat(2.5);
  q.SetName("a");
  q.SetParentCount(2);
  auto copy = q.GetCopy();
  copy->GetSegment(0).Move(100, 0);
  EXPECT_EQ(q.GetSegment(0).StartNode(), (TNodeSimple{0, 0}));
  EXPECT_EQ(copy->Tag(), 3);
  EXPECT_EQ(copy->TagFloat(), 2.5);
  EXPECT_EQ(copy->Name(), "a");
  EXPECT_EQ(copy->ParentCount(), 2);
  EXPECT_EQ(copy->Length(), 4);
  // StoredClosed is a kept flag: it stays true in the copy although moving segment 0 to (100, 0)
  // pulled the ends apart.
  EXPECT_TRUE(copy->StoredClosed());
}

// Builders and setters leave the approximation alone; a tool that builds a
// path approximates before it reads lengths, boxes or areas.
TEST(Path, AddingSegmentsLeavesTheApproximationState) {
  TZelkOnePath p = PolyPath({{0, 0}, {10, 0}});
  EXPECT_EQ(p.Length(), 10);
  TZelkOneSegment s;
  s.MakeLine(10, 0, 10, 5);
  p.AddSegment(s);
  EXPECT_TRUE(p.Approximated());
  EXPECT_EQ(p.Length(), 10);
  p.ApproximatePath(4);
  EXPECT_EQ(p.Length(), 15);

  TZelkOnePath fresh;
  fresh.AddSegment(s);
  EXPECT_FALSE(fresh.Approximated());
  EXPECT_EQ(fresh.Length(), 5);  // reading approximates a path that never was

  TZelkOnePath two;
  two.CreatePathFromTwoPoints(0, 0, 3, 4);
  EXPECT_FALSE(two.Approximated());
  EXPECT_FALSE(two.StoredClosed());
  EXPECT_EQ(two.LengthFromCDR(), 5);
  EXPECT_EQ(two.Length(), 5);
}

TEST(Path, TransformsMoveEverySegmentAndReapproximate) {
  TZelkOnePath p = Rectangle(0, 10, 20, 0);
  p.Move(5, -5);
  EXPECT_EQ(p.BoundBox(), (TRectDbl{5, 5, 25, -5}));
  EXPECT_TRUE(p.Closed());
  EXPECT_EQ(p.GetSegment(2).LengthFromCDR(), 20);

  p.Flip(0, 0, 1);  // mirrored: the orientation turns
  EXPECT_EQ(p.BoundBox(), (TRectDbl{-25, 5, -5, -5}));
  EXPECT_EQ(p.Area(), 200);

  TZelkOnePath c;
  c.CreatePathCircle(0, 0, 10);
  // A half turn about (10, 0) takes the centre to (20, 0), hence a box from 10 to 30. Unlike a
  // flip, it keeps the sign of the area.
  c.Rotate(10, 0, kPi);
  EXPECT_TRUE(c.Closed());
  EXPECT_NEAR(c.BoundBox().Left, 10, 1e-9);
  EXPECT_NEAR(c.BoundBox().Right, 30, 1e-9);
  EXPECT_NEAR(c.Area(), -kPi * 100, 0.5);
}

TEST(Path, ReverseMovesNodeTypesAndTags) {
  TZelkOnePath p;
  TZelkOneSegment a, b;
  a.MakeCurve(0, 0, 0, 5, 5, 10, 10, 10);
  a.SetStartNodeType(2);
  a.SetTag(1);
  b.MakeLine(10, 10, 20, 0);
  b.SetTag(2);
  p.AddSegment(a);
  p.AddSegment(b);
  p.ReverseDirection();
  EXPECT_EQ(p.GetSegment(0).Type_(), 0);
  EXPECT_EQ(p.GetSegment(0).StartNode(), (TNodeSimple{20, 0}));
  EXPECT_EQ(p.GetSegment(0).Tag(), 2);
  const TZelkOneSegment& r = p.GetSegment(1);
  EXPECT_EQ(r.Type_(), 1);
  EXPECT_EQ(r.StartNode(), (TNodeSimple{10, 10}));
  EXPECT_EQ(r.StartControlNode(), (TNodeSimple{5, 10}));
  EXPECT_EQ(r.EndControlNode(), (TNodeSimple{0, 5}));
  // The type 2 set on the old start node stays with that node, which is now the end. The tag
  // belongs to the segment and travels with it.
  EXPECT_EQ(r.EndNodeType(), 2);
  EXPECT_EQ(r.StartNodeType(), 1);
  EXPECT_EQ(r.Tag(), 1);
  EXPECT_TRUE(r.Approximated());
  EXPECT_EQ(r.GetApproxNode(0), (TNodeSimple{10, 10}));
}

}  // namespace
}  // namespace zelk
