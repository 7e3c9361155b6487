/*
 * Pins the exact behaviour of TZelkOneSegment on its own, without a path or a host. Curves and
 * arcs are approximated as they are made, lines not until a polyline is needed. The expected inner
 * nodes lie on a grid of 0.0001 reached by halving with truncation toward zero, so a change in
 * rounding or in the order of the arithmetic shows as another node or count. The later tests cover
 * arcs, index limits, splitting by arc length, transforms and distances.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "plugin/core/GeometryRoutines.h"
#include "plugin/core/ShapesClass.h"

namespace zelk {
namespace {

constexpr double kPi = std::numbers::pi;

TZelkOneSegment Curve(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
  TZelkOneSegment s;
  s.MakeCurve(x1, y1, x2, y2, x3, y3, x4, y4);
  return s;
}

TZelkOneSegment Arc(double x1, double y1, double x4, double y4, double alpha) {
  TZelkOneSegment s;
  s.MakeARC(x1, y1, x4, y4, alpha);
  return s;
}

// Node counts of the adaptive subdivision; later tools depend on them.
TEST(SegmentFlattening, NodeCountsOfTheSubdivision) {
  struct Case {
    const char* name;
    TZelkOneSegment seg;
    int level;
    int count;
    double length;
    TNodeSimple firstInner;  // node 1
  };
  // Node 1 shows where the splitting stopped. The evenly spaced line has it at 0.75 of 3, the
  // middle of the first half: two halves give two inner nodes, with the ends 4. The shallow curve
  // has it at 3.75 of 30, the middle of the first of four quarters, giving 6. Level 4 ends at 32
  // pieces, so 34 is its limit, and a straight curve with uneven handles reaches it.
  const Case cases[] = {
      {"four coincident points", Curve(1, 1, 1, 1, 1, 1, 1, 1), 4, 4, 0, {1, 1}},
      {"evenly spaced on a line", Curve(0, 0, 1, 0, 2, 0, 3, 0), 4, 4, 3, {0.75, 0}},
      {"on a line, unevenly", Curve(0, 0, 0, 0, 3, 0, 3, 0), 4, 34, 3, {0.0021, 0}},
      {"on a line, doubling back", Curve(0, 0, 4, 0, -1, 0, 3, 0), 4, 34, 3.6657999999999995, {0.1809, 0}},
      {"quarter circle r 1", Arc(1, 0, 0, 1, kPi / 2), 4, 10, 1.568308779893655, {0.9948, 0.1021}},
      {"quarter circle r 10", Arc(10, 0, 0, 10, kPi / 2), 4, 26, 15.70596781787671, {9.9967, 0.2579}},
      {"quarter circle r 100", Arc(100, 0, 0, 100, kPi / 2), 4, 34, 157.08557777037979, {99.9671, 2.5809}},
      {"quarter circle r 100, level 2", Arc(100, 0, 0, 100, kPi / 2), 2, 10, 156.87474713878044, {99.4835, 10.2242}},
      {"quarter circle r 1000, level 8", Arc(1000, 0, 0, 1000, kPi / 2), 8, 258, 1571.0134563500533,
       {999.9947, 3.2346}},
      {"loop", Curve(0, 0, 100, 200, -100, 200, 0, 0.5), 4, 34, 336.5004132363236, {4.47, 9.2284}},
      {"loop, level 5", Curve(0, 0, 100, 200, -100, 200, 0, 0.5), 5, 66, 336.63597715231407, {2.289, 4.6507}},
      {"shallow", Curve(0, 0, 10, 0.1, 20, 0.1, 30, 0), 4, 6, 30.000472637407874, {3.75, 0.0327}},
      {"a few grid units", Curve(0, 0, 0.0003, 0.0007, 0.0011, 0.0002, 0.0013, 0), 4, 4, 0.0014108537014026709,
       {0.0002, 0.0002}},
  };
  for (const Case& c : cases) {
    TZelkOneSegment s = c.seg;
    s.ApproximateSegment(c.level);
    // GetApproxNode answers an index out of range with a node instead of failing, so a wrong count
    // has to stop the test before the last node is looked up.
    ASSERT_EQ(s.ApproxNodeCount(), c.count) << c.name;
    EXPECT_NEAR(s.ApproxLength(), c.length, 1e-9) << c.name;
    EXPECT_NEAR(s.GetApproxNode(1).X, c.firstInner.X, 1e-12) << c.name;
    EXPECT_NEAR(s.GetApproxNode(1).Y, c.firstInner.Y, 1e-12) << c.name;
    EXPECT_EQ(s.GetApproxNode(0), s.StartNode()) << c.name;
    EXPECT_EQ(s.GetApproxNode(c.count - 1), s.EndNode()) << c.name;
  }
}

// Straight curves on a slope: the flatness test's rounding noise decides
// how far they are split, so the counts pin the exact arithmetic.
TEST(SegmentFlattening, SlopedStraightCurves) {
  struct Case { TZelkOneSegment seg; int count; };
  // The inner control points are thirds rounded at the fifth decimal, finer than the 0.0001 grid,
  // so they need not fall exactly on the line. Both slopes must still stop at 4 nodes, as the
  // horizontal curve does.
  const Case cases[] = {
      {Curve(1, 2, 1.23333, 2.4, 1.46667, 2.8, 1.7, 3.2), 4},
      {Curve(1, 2, 1.23333, 2.3, 1.46667, 2.6, 1.7, 2.9), 4},
  };
  for (const Case& c : cases) {
    TZelkOneSegment s = c.seg;
    s.ApproximateSegment(4);
    EXPECT_EQ(s.ApproxNodeCount(), c.count);
  }
}

TEST(SegmentFlattening, LevelsBoundTheNodeCount) {
  TZelkOneSegment s = Curve(0, 0, 100, 200, -100, 200, 0, 0.5);
  for (int level : {-3, 0}) {
    s.ApproximateSegment(level);
    EXPECT_EQ(s.ApproxNodeCount(), 2) << level;  // the chord alone
    EXPECT_NEAR(s.ApproxLength(), 0.5, 1e-12);
  }
  // Each level doubles the pieces. The loop is not flat enough to stop early, so levels 1 to 4
  // give 6, 10, 18 and 34 nodes, both ends included.
  for (int level = 1; level <= 4; ++level) {
    s.ApproximateSegment(level);
    EXPECT_EQ(s.ApproxNodeCount(), (1 << (level + 1)) + 2) << level;
  }
  TZelkOneSegment line;
  line.MakeLine(0, 0, 3, 4);
  line.ApproximateSegment(8);
  EXPECT_EQ(line.ApproxNodeCount(), 2);
  EXPECT_EQ(line.ApproxLength(), 5);
  EXPECT_EQ(line.BoundBox(), (TRectDbl{0, 4, 3, 0}));
}

// The grid halves toward zero, so a mirrored curve flattens to exactly the
// mirrored nodes.
TEST(SegmentFlattening, MirroredCurveGivesMirroredNodes) {
  TZelkOneSegment a = Curve(0.0001, 0.0003, 0.0007, 0.0011, 0.0013, 0.0005, 0.0019, 0.0017);
  TZelkOneSegment b = Curve(-0.0001, -0.0003, -0.0007, -0.0011, -0.0013, -0.0005, -0.0019, -0.0017);
  // The exact point at parameter 1/4 is (-0.00055, -0.0006875). Truncation at each halving adds up
  // and leaves the node nearer to zero.
  EXPECT_DOUBLE_EQ(b.GetApproxNode(1).X, -0.0004);
  EXPECT_DOUBLE_EQ(b.GetApproxNode(1).Y, -0.0005);
  TZelkOneSegment c = Curve(3.12347, -7.1, 15.77771, 9.4, 1.33331, 20.1, -4.55559, 0.7);
  TZelkOneSegment d = Curve(-3.12347, 7.1, -15.77771, -9.4, -1.33331, -20.1, 4.55559, -0.7);
  for (auto [p, q] : {std::pair{&a, &b}, std::pair{&c, &d}}) {
    ASSERT_EQ(p->ApproxNodeCount(), q->ApproxNodeCount());
    for (int i = 0; i < p->ApproxNodeCount(); ++i) {
      // Changing the sign of a double loses nothing, so the comparison can be exact. Halving that
      // rounded down would break it: -5 / 2 would give -3 where 5 / 2 gives 2.
      EXPECT_EQ(p->GetApproxNode(i).X, -q->GetApproxNode(i).X) << i;
      EXPECT_EQ(p->GetApproxNode(i).Y, -q->GetApproxNode(i).Y) << i;
    }
  }
}

// Coordinates beyond +-107 m overflow sums of two 32-bit grid values; the
// curve must flatten exactly as it does near the origin.
TEST(SegmentFlattening, FarFromTheOriginFlattensAsNearIt) {
  // The offsets below test two limits: 200000 is 2e9 grid steps, which fits 32 bits while the sum
  // of two such values does not, and 5e6 is 5e10 steps, too large even alone. 107300 stays just
  // under 2^30 steps, about 107374.
  auto place = [](double s, double t) { return Curve(s, t, 10 + s, 20 + t, 30 + s, 20 + t, 40 + s, t); };
  // The grid truncates toward zero, so the curve near the origin is placed in
  // the same quadrant as the far one.
  for (auto [sx, sy] : {std::pair{200000.0, -200000.0}, std::pair{-150000.0, 150000.0}, std::pair{107300.0, 5.0},
                        std::pair{5e6, 5e6}, std::pair{-3e7, -3e7}}) {
    // The curve is 40 wide and its handles rise 20, so at an offset of 100 it crosses neither axis
    // and truncation pulls one way along its whole length.
    const double nx = std::copysign(100.0, sx), ny = std::copysign(100.0, sy);
    const TZelkOneSegment near = place(nx, ny);
    const TZelkOneSegment far = place(sx, sy);
    ASSERT_EQ(far.ApproxNodeCount(), near.ApproxNodeCount()) << sx;
    for (int i = 0; i < near.ApproxNodeCount(); ++i) {
      // A double near 3e7 resolves steps of about 4e-9, so the tolerance cannot be as tight as
      // near the origin.
      EXPECT_NEAR(far.GetApproxNode(i).X - sx, near.GetApproxNode(i).X - nx, 1e-8) << sx << " node " << i;
      EXPECT_NEAR(far.GetApproxNode(i).Y - sy, near.GetApproxNode(i).Y - ny, 1e-8) << sx << " node " << i;
    }
    EXPECT_NEAR(far.ApproxLength(), near.ApproxLength(), 1e-6);
  }
  // Absurd coordinates still give a finite polyline between the end points.
  TZelkOneSegment huge = Curve(-1e300, 0, 1e300, 1e300, 0, -1e300, 1e300, 1e300);
  EXPECT_GE(huge.ApproxNodeCount(), 2);
  TZelkOneSegment nan = Curve(NAN, 0, 1, 1, 2, 2, 3, 3);
  EXPECT_GE(nan.ApproxNodeCount(), 2);
}

TEST(Segment, ArcHandlesAndSweeps) {
  const double r = 10;
  TZelkOneSegment q = Arc(r, 0, 0, r, kPi / 2);
  EXPECT_EQ(q.Type_(), 1);
  EXPECT_EQ(q.StartNodeType(), 1);
  // tan(22.5 degrees) is 0.4142, and 4/3 of it is 0.5523: with this handle the cubic touches the
  // true quarter circle at its middle.
  const double handle = 4.0 / 3.0 * std::tan(kPi / 8) * r;  // 0.5523 r
  EXPECT_NEAR(q.StartControlNode().X, r, 1e-12);           // perpendicular to the radius
  EXPECT_NEAR(q.StartControlNode().Y, handle, 1e-12);
  EXPECT_NEAR(q.EndControlNode().X, handle, 1e-12);
  EXPECT_NEAR(q.EndControlNode().Y, r, 1e-12);
  EXPECT_EQ(q.LengthFromCDR(), q.ApproxLength());
  EXPECT_TRUE(q.Approximated());

  // The sweep is capped at a quarter turn.
  TZelkOneSegment capped = Arc(r, 0, 0, r, 3);
  EXPECT_EQ(capped.StartControlNode(), q.StartControlNode());
  EXPECT_EQ(capped.EndControlNode(), q.EndControlNode());

  // A counter-clockwise arc has its centre left of the chord, so it bulges
  // to the right; a clockwise one the other way.
  TZelkOneSegment cw = Arc(0, 0, 10, 0, -kPi / 2);
  TZelkOneSegment ccw = Arc(0, 0, 10, 0, kPi / 2);
  // A quarter arc over a chord of 10 has radius 5 * sqrt(2) = 7.07 and its centre 5 away from the
  // chord, so it rises 7.07 - 5 = 2.07.
  EXPECT_NEAR(cw.GetPointPosition(0.5).Y, 5 * (std::sqrt(2.0) - 1), 1e-3);
  EXPECT_NEAR(ccw.GetPointPosition(0.5).Y, -5 * (std::sqrt(2.0) - 1), 1e-3);

  // Without a sweep MakeARC gives a line, but not the one MakeLine gives: the handles sit on the
  // ends instead of the middle, the node types are 1 instead of 0, and the polyline is already
  // there.
  TZelkOneSegment straight = Arc(1, 2, 5, 5, 0);
  EXPECT_EQ(straight.Type_(), 0);
  EXPECT_EQ(straight.StartNodeType(), 1);
  EXPECT_EQ(straight.EndNodeType(), 1);
  EXPECT_EQ(straight.StartControlNode(), (TNodeSimple{1, 2}));
  EXPECT_EQ(straight.EndControlNode(), (TNodeSimple{5, 5}));
  EXPECT_EQ(straight.ApproxNodeCount(), 2);
  EXPECT_EQ(straight.LengthFromCDR(), 5);

  TZelkOneSegment point = Arc(3, 3, 3, 3, kPi / 2);  // no chord: no NaN
  EXPECT_EQ(point.StartControlNode(), (TNodeSimple{3, 3}));
  EXPECT_EQ(point.ApproxLength(), 0);
}

TEST(Segment, MakeLineDoesNotApproximate) {
  TZelkOneSegment s = Arc(10, 0, 0, 10, kPi / 2);
  const int nodes = s.ApproxNodeCount();
  s.MakeLine(0, 0, 6, 8);
  EXPECT_FALSE(s.Approximated());
  EXPECT_EQ(s.ApproxNodeCount(), nodes);  // previous contents stay
  EXPECT_EQ(s.StartControlNode(), (TNodeSimple{3, 4}));
  EXPECT_EQ(s.EndControlNode(), (TNodeSimple{3, 4}));
  EXPECT_EQ(s.LengthFromCDR(), 10);
  EXPECT_EQ(s.StartNodeType(), 0);
  // The point (6, 0) lies 6 * 8 / 10 = 4.8 from the new line. The leftover arc nodes would answer
  // about 4, so the polyline must be rebuilt before measuring.
  EXPECT_EQ(s.GetDistanceToSegment(6, 0), 4.8);  // approximates first
  EXPECT_TRUE(s.Approximated());
  EXPECT_EQ(s.ApproxNodeCount(), 2);
}

TEST(Segment, ApproxNodeAccessOutOfRange) {
  TZelkOneSegment fresh;
  EXPECT_EQ(fresh.GetApproxNode(0), (TNodeSimple{0, 0}));
  EXPECT_EQ(fresh.GetApproxNodeTangent(3), 0.0);
  EXPECT_EQ(fresh.BoundBox(), (TRectDbl{0, 0, 0, 0}));
  EXPECT_EQ(fresh.GetDistanceToSegment(1, 1), std::sqrt(2.0));  // approximates the point (0,0)-(0,0)

  TZelkOneSegment s;
  s.MakeLine(1, 2, 3, 4);
  s.ApproximateSegment(4);
  EXPECT_EQ(s.GetApproxNode(-1), (TNodeSimple{1, 2}));
  EXPECT_EQ(s.GetApproxNode(2), (TNodeSimple{1, 2}));
  // Index 2 is one past the last of the two nodes. Writes out of range are dropped, while reads
  // out of range answer the first node.
  s.SetApproxNode(2, {9, 9});
  s.SetApproxNode(-1, {9, 9});
  EXPECT_EQ(s.GetApproxNode(1), (TNodeSimple{3, 4}));
  s.SetApproxNode(1, {5, 5});
  EXPECT_EQ(s.GetApproxNode(1), (TNodeSimple{5, 5}));
  EXPECT_EQ(s.GetApproxNodeTangent(7), 0.0);
}

TEST(Segment, BreakAtPointClampsAndKeepsTheTag) {
  TZelkOneSegment c = Curve(0, 0, 0, 10, 20, 10, 20, 0);  // symmetric about x = 10
  c.SetTag(7);
  c.SetStartNodeType(2);
  struct Case { double offset; double firstLength; double secondLength; };
  const double whole = c.ApproxLength();
  // Offsets outside 0 to 1 act as the nearer limit: one part takes the whole curve and the other
  // shrinks to length 0.
  const Case cases[] = {{1.5, whole, 0}, {1, whole, 0}, {-1, 0, whole}, {0, 0, whole}};
  for (const Case& k : cases) {
    std::unique_ptr<TZelkOneSegment> a, b;
    c.BreakAtPoint(a, b, k.offset);
    EXPECT_NEAR(a->ApproxLength(), k.firstLength, 1e-9) << k.offset;
    EXPECT_NEAR(b->ApproxLength(), k.secondLength, 1e-9) << k.offset;
  }
  std::unique_ptr<TZelkOneSegment> a, b;
  c.BreakAtPoint(a, b, 0.5);
  // The arc-length search is good to a fraction of one of its 512 steps.
  EXPECT_NEAR(a->EndNode().X, 10, 0.01);
  // The curve is level at its top, so a small slip of the cut moves X but hardly Y. At parameter
  // 0.5, Y is (10 + 10) * 3/8 = 7.5.
  EXPECT_NEAR(a->EndNode().Y, 7.5, 1e-5);
  EXPECT_EQ(a->EndNode(), b->StartNode());
  EXPECT_NEAR(a->ApproxLength(), b->ApproxLength(), 0.02);
  EXPECT_NEAR(a->ApproxLength() + b->ApproxLength(), whole, 0.01);
  EXPECT_EQ(a->Tag(), 7);
  EXPECT_EQ(b->Tag(), 7);
  EXPECT_EQ(a->StartNodeType(), 1);  // the halves get the types of a new curve
  EXPECT_EQ(c.StartNodeType(), 2);   // the source is unchanged
  EXPECT_EQ(c.ApproxLength(), whole);

  // A quarter of the arc length, not of the parameter.
  TZelkOneSegment arc = Arc(10, 0, 0, 10, kPi / 2);
  const TNodeSimple p = arc.GetPointPosition(1.0 / 3);
  // A third of a quarter turn is pi/6 = 0.5236. Taking 1/3 as the curve parameter would give about
  // 0.529, outside the tolerance.
  EXPECT_NEAR(VectorAngle(0, 0, p.X, p.Y), kPi / 6, 2e-3);

  TZelkOneSegment line;
  line.MakeLine(0, 0, 10, 0);
  line.SetTag(3);
  line.BreakAtPoint(a, b, 0.25);
  EXPECT_EQ(a->EndNode(), (TNodeSimple{2.5, 0}));
  EXPECT_EQ(b->StartNode(), (TNodeSimple{2.5, 0}));
  // The second part runs from 2.5 to 10 with both handles at its middle, 6.25, and like a line
  // from MakeLine it has no polyline yet.
  EXPECT_EQ(b->StartControlNode(), (TNodeSimple{6.25, 0}));
  EXPECT_FALSE(b->Approximated());
  EXPECT_EQ(b->Tag(), 3);
  EXPECT_EQ(line.GetPointPosition(2), (TNodeSimple{10, 0}));
}

TEST(Segment, TransformsReapproximateAndKeepTypesAndTag) {
  TZelkOneSegment s = Curve(0, 0, 0, 10, 20, 10, 20, 0);
  s.SetTag(5);
  s.SetStartNodeType(2);
  s.SetEndNodeType(3);
  const double len = s.ApproxLength();

  s.Move(100, 50);
  EXPECT_EQ(s.StartNode(), (TNodeSimple{100, 50}));
  EXPECT_NEAR(s.BoundBox().Left, 100, 1e-12);
  EXPECT_NEAR(s.ApproxLength(), len, 1e-6);
  EXPECT_EQ(s.LengthFromCDR(), s.ApproxLength());

  s.Flip(110, 0, 2);  // mirror about y = 0
  EXPECT_EQ(s.StartNode(), (TNodeSimple{100, -50}));
  EXPECT_EQ(s.StartControlNode(), (TNodeSimple{100, -60}));
  // After this flip the arch hangs below its ends, so the top of the box is the Y of the ends.
  EXPECT_NEAR(s.BoundBox().Top, -50, 1e-12);
  s.Flip(110, 0, 1);  // mirror about x = 110: start stays start
  EXPECT_EQ(s.StartNode(), (TNodeSimple{120, -50}));
  s.Flip(0, 0, 3);
  EXPECT_EQ(s.StartNode(), (TNodeSimple{120, -50}));

  s.Rotate(120, -50, kPi / 2);
  EXPECT_NEAR(s.EndNode().X, 120, 1e-9);
  // The end lay at (100, -50), 20 to the left of the pivot. A quarter turn counter-clockwise puts
  // it 20 below.
  EXPECT_NEAR(s.EndNode().Y, -70, 1e-9);
  EXPECT_EQ(s.Tag(), 5);
  EXPECT_EQ(s.StartNodeType(), 2);
  EXPECT_EQ(s.EndNodeType(), 3);
  EXPECT_EQ(s.Type_(), 1);

  auto copy = s.GetCopy();
  copy->Move(1, 1);
  EXPECT_EQ(s.StartNode(), (TNodeSimple{120, -50}));
  EXPECT_EQ(copy->Tag(), 5);
  EXPECT_EQ(copy->ApproxNodeCount(), s.ApproxNodeCount());
}

TEST(Segment, DistanceToTheApproximation) {
  TZelkOneSegment s = Arc(10, 0, 0, 10, kPi / 2);
  EXPECT_NEAR(s.GetDistanceToSegment(0, 0), 10, 0.02);  // the chords run inside the arc
  // The nearest point is the start node itself and not a chord, so the tolerance can be far
  // tighter than in the line before.
  EXPECT_NEAR(s.GetDistanceToSegment(20, 0), 10, 1e-12);   // beyond the start node
  EXPECT_NEAR(s.GetDistanceToSegment(10, -3), 3, 1e-12);
  EXPECT_NEAR(s.GetDistanceToSegment(20, 20), std::hypot(20, 20) - 10, 0.02);
}

}  // namespace
}  // namespace zelk
