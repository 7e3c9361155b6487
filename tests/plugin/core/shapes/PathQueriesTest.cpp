/*
 * Checks what TZelkOnePath answers about positions, tangents, intersections, nearest points and
 * insideness, and how it behaves when nodes are added, moved or offset. The answers come from an
 * approximation of the segments by chords, so straight paths are compared exactly or nearly so,
 * and circles with a wider tolerance. Adding or moving a node changes the segments, and the
 * approximation is renewed from them when it is next needed. GetParallelPath goes the other way:
 * it shifts the approximated nodes and leaves the segments alone. Rectangle takes left, top,
 * right, bottom and runs counter-clockwise from the lower left corner, which fixes the offsets and
 * segment numbers expected here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "plugin/core/GeometryRoutines.h"
#include "plugin/core/shapes/ShapesTestUtil.h"

namespace zelk {
namespace {

using test::PolyPath;
using test::Rectangle;
constexpr double kPi = std::numbers::pi;

TEST(PathQueries, PointAtDistance) {
  TZelkOnePath rect = Rectangle(0, 10, 20, 0);
  TZelkOnePath ell = PolyPath({{0, 0}, {10, 0}, {10, 10}});
  struct Case { TZelkOnePath* path; double offset; TNodeSimple at; };
  // The rectangle is 60 long, so offset 59 is one unit before the end of the left side, which runs
  // down: (0, 1). Offset 25 is the bottom's 20 plus 5 up the right side.
  const Case cases[] = {
      {&rect, 0, {0, 0}},   {&rect, 5, {5, 0}},   {&rect, 20, {20, 0}}, {&rect, 25, {20, 5}},
      {&rect, 59, {0, 1}},  {&rect, 60, {0, 0}},  {&ell, 15, {10, 5}},  {&ell, 25, {10, 10}},
      {&ell, -5, {10, 10}},  // outside the length: the last node
  };
  for (const Case& c : cases) {
    double x = -1, y = -1;
    // The point is delivered twice, as the return value and through x and y, and both have to
    // agree.
    const TNodeSimple p = c.path->GetPointPositionAt_New(x, y, c.offset);
    EXPECT_EQ(p, c.at) << c.offset;
    EXPECT_EQ(x, c.at.X) << c.offset;
    EXPECT_EQ(y, c.at.Y) << c.offset;
  }
  TZelkOnePath empty;
  double x = -1, y = -1;
  // An empty path has no point to give, so x and y keep what the caller put there.
  empty.GetPointPositionAt_New(x, y, 3);
  EXPECT_EQ(x, -1);
  EXPECT_EQ(y, -1);
}

TEST(PathQueries, TangentInDegrees) {
  TZelkOnePath rect = Rectangle(0, 10, 20, 0);
  struct Case { double offset; double degrees; };
  // Offsets outside 0 to 60 take the direction of the last chord, here -90, on either side. This
  // matches the position query, which answers with the last node.
  const Case cases[] = {{5, 0}, {25, 90}, {35, 180}, {55, -90}, {100, -90}, {-3, -90}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(rect.GetTangentAt_New(c.offset), c.degrees) << c.offset;

  TZelkOnePath circle;
  circle.CreatePathCircle(0, 0, 10);
  // The circle starts at its top and runs counter-clockwise. The tangent is that of a chord, which
  // can differ from the true one by some degrees, hence the wide tolerance.
  EXPECT_NEAR(circle.GetTangentAt_New(circle.Length() / 4), -90, 4);  // left-most point, going down
  EXPECT_EQ(TZelkOnePath().GetTangentAt_New(1), 0);
}

// Repeated nodes make chords of zero length, which have no direction: the
// answers come from the neighbouring chords, never NaN.
TEST(PathQueries, ZeroLengthChords) {
  // Zero-length chords lie at both ends, so offsets 0 and 20 fall right on them; 20 is the whole
  // length.
  TZelkOnePath p = PolyPath({{0, 0}, {0, 0}, {10, 0}, {10, 10}, {10, 10}});
  double x = -1, y = -1;
  EXPECT_EQ(p.GetPointPositionAt_New(x, y, 0), (TNodeSimple{0, 0}));
  EXPECT_EQ(p.GetPointPositionAt_New(x, y, 20), (TNodeSimple{10, 10}));
  // Taken from the next chord, which runs to the right; at the far end the chord before it gives
  // 90.
  EXPECT_EQ(p.GetTangentAt_New(0), 0);
  EXPECT_EQ(p.GetTangentAt_New(20), 90);
  EXPECT_EQ(p.GetTangentAt_New(50), 90);

  // With no chord of any length there is no neighbour to ask, and the tangent falls back to 0.
  // Distance still works: (6, 7) is 3 and 4 away, so 5.
  TZelkOnePath dot = PolyPath({{3, 3}, {3, 3}});
  EXPECT_EQ(dot.GetPointPositionAt_New(x, y, 0), (TNodeSimple{3, 3}));
  EXPECT_EQ(dot.GetTangentAt_New(0), 0);
  EXPECT_EQ(dot.DistanceToPoint(6, 7), 5);
}

TEST(PathQueries, Intersections) {
  TZelkOnePath a = Rectangle(0, 10, 10, 0);
  TZelkOnePath b = Rectangle(5, 15, 15, 5);
  // Neither the sign nor the size of this argument may change the result for plain right-angled
  // crossings.
  for (double hot : {0.00001, -0.00001, 0.01, 5.0}) {
    const TNodeSimpleArr pts = a.GetIntersections(b, hot);
    ASSERT_EQ(pts.size(), 2u) << hot;
    // The right side of a, segment 1, meets the bottom of b at (10, 5); the top, segment 2, meets
    // its left side at (5, 10).
    EXPECT_EQ(pts[0], (TNodeSimple{10, 5}));  // this path's segments first
    EXPECT_EQ(pts[1], (TNodeSimple{5, 10}));
  }
  TZelkOnePath far = Rectangle(50, 60, 60, 50);
  EXPECT_TRUE(a.GetIntersections(far, 0.00001).empty());
  TZelkOnePath empty;
  EXPECT_TRUE(a.GetIntersections(empty, 0.00001).empty());

  TZelkOnePath circle;
  circle.CreatePathCircle(0, 0, 10);
  // At y = 0.5 the line passes clear of the joints at (-10, 0) and (10, 0), so neither crossing is
  // shared by two segments.
  TZelkOnePath line = PolyPath({{-20, 0.5}, {20, 0.5}});
  const TNodeSimpleArr cross = circle.GetIntersections(line, 0.01);
  ASSERT_EQ(cross.size(), 2u);
  // The absolute value leaves the order of the two points open; both lie near x = 9.987 or its
  // negative.
  EXPECT_NEAR(std::fabs(cross[0].X), std::sqrt(100 - 0.25), 0.01);
}

TEST(PathQueries, InsideTest) {
  TZelkOnePath square = Rectangle(0, 10, 10, 0);
  TZelkOnePath clockwise = Rectangle(0, 10, 10, 0);
  clockwise.ReverseDirection();
  TZelkOnePath ell = PolyPath({{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}, {0, 0}});
  // A horizontal line through the centre meets this outline only at two vertices, each shared by
  // two chords. Counting crossings per chord could go wrong there.
  TZelkOnePath diamond = PolyPath({{-5, 0}, {0, -5}, {5, 0}, {0, 5}, {-5, 0}});
  TZelkOnePath open = PolyPath({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  TZelkOnePath circle;
  circle.CreatePathCircle(0, 0, 10);
  struct Case { const char* what; TZelkOnePath* path; double x, y; bool inside; };
  // A narrow band along the outline counts as outside: 0.0005 from the edge is not inside, 0.002
  // is. The direction of travel makes no difference, but an open path has no inside at all.
  const Case cases[] = {
      {"centre", &square, 5, 5, true},
      {"clockwise centre", &clockwise, 5, 5, true},
      {"0.0005 inside the outline", &square, 5, 0.0005, false},
      {"0.002 inside the outline", &square, 5, 0.002, true},
      {"on the outline", &square, 5, 10, false},
      {"on a corner", &square, 0, 0, false},
      {"left of the box", &square, -1, 5, false},
      {"in the box, in the notch", &ell, 7, 7, false},
      {"in the leg", &ell, 2, 7, true},
      {"level with two vertices", &diamond, 0, 0, true},
      {"level with the top vertex, outside", &diamond, 4, 5, false},
      {"open path", &open, 5, 5, false},
      {"circle centre", &circle, 0, 0, true},
      {"circle, near the top", &circle, 0, 9.99, true},
      {"circle, just outside", &circle, 7.08, 7.08, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.path->IsPointInsidePath(c.x, c.y), c.inside) << c.what;
  EXPECT_FALSE(TZelkOnePath().IsPointInsidePath(0, 0));
}

TEST(PathQueries, NearestPoint) {
  TZelkOnePath rect = Rectangle(0, 10, 20, 0);
  struct Case { double x, y, dist, xp, yp, offset; int seg; double segOffset; };
  // The corner (0, 0) belongs to the first and the last segment; the answer is segment 0 at offset
  // 0, not segment 3 at 60. For (-2, 7) the left side is entered from the top, so the segment
  // offset is 10 - 7 = 3 and the path offset 20 + 10 + 20 + 3 = 53.
  const Case cases[] = {
      {5, -3, 3, 5, 0, 5, 0, 5},
      {-1, -1, std::sqrt(2.0), 0, 0, 0, 0, 0},
      {23, 5, 3, 20, 5, 25, 1, 5},
      {10, 5, 5, 10, 0, 10, 0, 10},  // equally near the top: the first chord wins
      {-2, 7, 2, 0, 7, 53, 3, 3},
  };
  for (const Case& c : cases) {
    double xp = 0, yp = 0, offset = 0, segOffset = 0;
    int32_t seg = -1;
    EXPECT_DOUBLE_EQ(rect.GetNearestPoint(c.x, c.y, xp, yp, offset, seg, segOffset), c.dist) << c.x << "," << c.y;
    EXPECT_DOUBLE_EQ(xp, c.xp);
    EXPECT_DOUBLE_EQ(yp, c.yp);
    EXPECT_DOUBLE_EQ(offset, c.offset);
    EXPECT_EQ(seg, c.seg);
    EXPECT_DOUBLE_EQ(segOffset, c.segOffset);
    EXPECT_DOUBLE_EQ(rect.DistanceToPoint(c.x, c.y), c.dist);
  }
  TZelkOnePath empty;
  double xp = 7, yp = 7, offset = 7, segOffset = 7;
  int32_t seg = 7;
  // The largest 32-bit integer stands for "no distance". The offset is reset to 0, while the point
  // and the segment number stay as the caller set them, so test the returned distance before using
  // them.
  EXPECT_EQ(empty.GetNearestPoint(1, 1, xp, yp, offset, seg, segOffset), 2147483647.0);
  EXPECT_EQ(offset, 0);
  EXPECT_EQ(xp, 7);
  EXPECT_EQ(seg, 7);
  EXPECT_EQ(empty.DistanceToPoint(1, 1), 2147483647.0);
}

TEST(PathQueries, AddPointSplitsOrReusesANode) {
  struct Case { double x, y; int index; TNodeSimple real; int segments; };
  // The given point is first brought onto the path: (10, 0.5) becomes (10, 0) and splits the
  // bottom side. Next to an existing node nothing is split, and index names that node instead.
  const Case cases[] = {
      {10, 0.5, 1, {10, 0}, 5},
      {0.005, -1, 0, {0, 0}, 4},      // within 0.01 of the start
      {19.995, -1, 1, {20, 0}, 4},    // within 0.01 of the end
      {20.5, 5, 2, {20, 5}, 5},
  };
  for (const Case& c : cases) {
    TZelkOnePath p = Rectangle(0, 10, 20, 0);
    double rx = 0, ry = 0;
    int32_t index = -1;
    p.AddPoint(c.x, c.y, rx, ry, index);
    EXPECT_EQ(index, c.index) << c.x;
    EXPECT_EQ((TNodeSimple{rx, ry}), c.real) << c.x;
    EXPECT_EQ(p.SegmentCount(), c.segments) << c.x;
    EXPECT_TRUE(p.Closed());
    if (c.segments == 5) {
      // Has to be checked before Length below, because reading the length approximates the path
      // again.
      EXPECT_FALSE(p.Approximated());
      // The index is also the number of the segment that starts at the new node.
      EXPECT_EQ(p.GetSegment(index).StartNode(), c.real);
      EXPECT_EQ(p.Length(), 60);
    }
  }
  TZelkOnePath circle;
  circle.CreatePathCircle(0, 0, 10);
  const double before = circle.Length();
  double rx = 0, ry = 0;
  int32_t index = -1;
  // The nearest point is near (-7.07, -7.07), halfway along segment 1, which runs from the left to
  // the bottom. The new node is therefore number 2, and both the shape and the length have to
  // survive the split.
  circle.AddPoint(-20, -20, rx, ry, index);
  EXPECT_EQ(index, 2);
  EXPECT_NEAR(std::hypot(rx, ry), 10, 0.01);
  EXPECT_EQ(circle.GetSegment(1).Type_(), 1);
  EXPECT_NEAR(circle.Length(), before, 0.01);

  TZelkOnePath empty;
  empty.AddPoint(1, 2, rx, ry, index);
  // The index is set to -1 here; it still held 2 from the circle.
  EXPECT_EQ(index, -1);
  EXPECT_EQ(empty.SegmentCount(), 0);
}

TEST(PathQueries, MovePoint) {
  TZelkOnePath p = Rectangle(0, 10, 20, 0);
  p.MovePoint(4, -10, 0);  // node SegmentCount of a closed path is node 0
  EXPECT_EQ(p.GetSegment(0).StartNode(), (TNodeSimple{-10, 0}));
  EXPECT_EQ(p.GetSegment(0).StartControlNode(), (TNodeSimple{0, 0}));  // shifted with the node
  EXPECT_EQ(p.GetSegment(3).EndNode(), (TNodeSimple{-10, 0}));
  // This side's control point was halfway, at (0, 5), and moves by the same (-10, 0) as the node.
  EXPECT_EQ(p.GetSegment(3).EndControlNode(), (TNodeSimple{-10, 5}));
  // The bottom grew to 30, right and top stay 10 and 20, and the left side now runs from (0, 10)
  // to (-10, 0), the root of 200.
  EXPECT_NEAR(p.Length(), 30 + 10 + 20 + std::sqrt(200.0), 1e-12);  // approximated again

  p.MovePoint(2, 20, 20);
  EXPECT_EQ(p.GetSegment(1).EndNode(), (TNodeSimple{20, 20}));
  EXPECT_EQ(p.GetSegment(2).StartNode(), (TNodeSimple{20, 20}));
  TZelkOnePath before(p);
  // Valid nodes are 0 to 4 here; a number outside that range changes nothing.
  p.MovePoint(5, 1, 1);
  p.MovePoint(-1, 1, 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(p.GetSegment(i).StartNode(), before.GetSegment(i).StartNode());

  TZelkOnePath open = PolyPath({{0, 0}, {10, 0}, {10, 10}});
  // On an open path the node numbered SegmentCount is the last end point and is not tied to node
  // 0, so each can move without the other.
  open.MovePoint(2, 12, 12);
  EXPECT_EQ(open.GetSegment(1).EndNode(), (TNodeSimple{12, 12}));
  open.MovePoint(0, 1, 0);
  EXPECT_EQ(open.GetSegment(0).StartNode(), (TNodeSimple{1, 0}));
  EXPECT_EQ(open.GetSegment(1).EndNode(), (TNodeSimple{12, 12}));
}

// Compares the approximated nodes of a path with the expected corners, in order and without regard
// to repeats.
void ExpectNodes(const TZelkOnePath& p, std::initializer_list<TNodeSimple> want, const char* what) {
  std::vector<TNodeSimple> got;
  for (int s = 0; s < p.SegmentCount(); ++s) {
    const TZelkOneSegment& seg = p.GetSegment(s);
    // A segment's first node is the last node of the one before, so it is taken from the first
    // segment only.
    for (int i = (s == 0 ? 0 : 1); i < seg.ApproxNodeCount(); ++i) got.push_back(seg.GetApproxNode(i));
  }
  // Repeated nodes collapse onto one another; compare the distinct sequence.
  std::vector<TNodeSimple> distinct;
  for (const TNodeSimple& n : got) {
    if (distinct.empty() || std::hypot(n.X - distinct.back().X, n.Y - distinct.back().Y) > 1e-9) distinct.push_back(n);
  }
  // A mismatch leaves this helper here, which keeps the loop below from indexing past the end of
  // distinct.
  ASSERT_EQ(distinct.size(), want.size()) << what;
  size_t i = 0;
  for (const TNodeSimple& w : want) {
    EXPECT_NEAR(distinct[i].X, w.X, 1e-9) << what << " node " << i;
    EXPECT_NEAR(distinct[i].Y, w.Y, 1e-9) << what << " node " << i;
    ++i;
  }
}

TEST(PathQueries, ParallelPathMovesOnlyTheApproximation) {
  TZelkOnePath square = Rectangle(0, 10, 10, 0);  // counter-clockwise
  square.SetTag(4);
  auto inner = square.GetParallelPath(1, true);
  ExpectNodes(*inner, {{1, 1}, {9, 1}, {9, 9}, {1, 9}, {1, 1}}, "inside");
  // Each side loses 1 at both ends: 4 times 8. The outer path below gains as much, 4 times 12 =
  // 48.
  EXPECT_NEAR(inner->Length(), 32, 1e-9);
  EXPECT_NEAR(inner->GetSegment(0).ApproxLength(), 8, 1e-9);
  EXPECT_NEAR(inner->BoundBox().Left, 1, 1e-9);
  EXPECT_NEAR(inner->BoundBox().Top, 9, 1e-9);
  EXPECT_EQ(inner->GetSegment(0).BoundBox(), square.GetSegment(0).BoundBox());  // segment boxes stay
  // The tag 4 of the source is not carried over.
  EXPECT_EQ(inner->Tag(), 0);
  EXPECT_TRUE(inner->StoredClosed());
  // Node (0, 0) moved to (1, 1): direction 45 degrees, plus 90.
  EXPECT_NEAR(inner->GetSegment(0).GetApproxNodeTangent(0), 3 * kPi / 4, 1e-12);
  // The segments keep the source's nodes: re-approximating brings it back.
  EXPECT_EQ(inner->GetSegment(0).StartNode(), (TNodeSimple{0, 0}));
  // Moving makes the path approximate again from its segments, so the inset is lost: the box is
  // the full square shifted by 5, not the smaller one. Read what is needed from a parallel path
  // before changing it.
  inner->Move(5, 0);
  EXPECT_EQ(inner->BoundBox(), (TRectDbl{5, 10, 15, 0}));
  // The source is untouched.
  EXPECT_EQ(square.GetSegment(0).GetApproxNode(0), (TNodeSimple{0, 0}));
  EXPECT_EQ(square.Length(), 40);

  auto outer = square.GetParallelPath(1, false);
  ExpectNodes(*outer, {{-1, -1}, {11, -1}, {11, 11}, {-1, 11}, {-1, -1}}, "outside");
  EXPECT_NEAR(outer->Length(), 48, 1e-9);

  TZelkOnePath ell = PolyPath({{0, 0}, {10, 0}, {10, 10}});
  auto side = ell.GetParallelPath(1, true);
  // Without an inside, true means the left of travel. The ends move straight sideways and only the
  // corner, (9, 1), is where the shifted sides meet.
  ExpectNodes(*side, {{0, 1}, {9, 1}, {9, 10}}, "open path, left of travel");

  TZelkOnePath circle;
  circle.CreatePathCircle(0, 0, 10);
  auto ring = circle.GetParallelPath(1, true);
  for (int s = 0; s < 4; ++s) {
    const TZelkOneSegment& seg = ring->GetSegment(s);
    for (int i = 0; i < seg.ApproxNodeCount(); ++i) {
      const TNodeSimple n = seg.GetApproxNode(i);
      // True on the counter-clockwise circle goes inwards, so the radius drops from 10 to 9.
      EXPECT_NEAR(std::hypot(n.X, n.Y), 9, 0.01);
    }
  }
}

// Repeated nodes, from zero-length segments anywhere in the path, must not
// throw a vertex off in some arbitrary direction.
TEST(PathQueries, ParallelPathOverRepeatedNodes) {
  struct Case { const char* what; TZelkOnePath path; };
  Case cases[] = {
      {"repeated corner", PolyPath({{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}})},
      {"repeated start", PolyPath({{0, 0}, {0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}})},
      {"repeated end", PolyPath({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {0, 0}})},
  };
  for (Case& c : cases) {
    auto inner = c.path.GetParallelPath(1, true);
    // The repeats must not show: the result is the same as for the plain square.
    ExpectNodes(*inner, {{1, 1}, {9, 1}, {9, 9}, {1, 9}, {1, 1}}, c.what);
  }
  TZelkOnePath open = PolyPath({{0, 0}, {0, 0}, {10, 0}, {10, 10}, {10, 10}});
  ExpectNodes(*open.GetParallelPath(1, true), {{0, 1}, {9, 1}, {9, 10}}, "open, repeated ends");
  TZelkOnePath dot = PolyPath({{2, 2}, {2, 2}});
  // A single point has no direction to be shifted along, so it stays where it is.
  ExpectNodes(*dot.GetParallelPath(1, true), {{2, 2}}, "a single point");
}

}  // namespace
}  // namespace zelk
