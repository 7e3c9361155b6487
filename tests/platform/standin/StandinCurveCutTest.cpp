// Cutting curves: where segments and sub-paths cross, points along a
// sub-path, the segment near a point, nodes added there and sub-paths broken
// at nodes; sub-paths appended and deleted; copies and deletions of ranges.

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <string>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostCrossPoint.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/standin/StandinHost.h"

namespace zelk {
namespace {

struct P {
  double x, y;
};

class StandinCurveCutTest : public ::testing::Test {
 protected:
  StandinCurveCutTest() : app_(StandinApplication::Create()), doc_(app_->NewDocument()) {}

  // A curve shape of one sub-path through the points (closed when asked);
  // a point given as {x, y} after "curve" controls makes a Bezier segment.
  HostShapeRef Poly(std::vector<P> points, bool closed = false) {
    const HostCurveRef c = HostCreateCurve(app_, doc_);
    const HostSubPathRef sp = HostCreateSubPath(c, points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i) HostAppendLineSegment(sp, points[i].x, points[i].y);
    if (closed) HostSetSubPathClosed(sp, -1);
    return HostCreateCurveShape(HostActiveLayer(app_), c);
  }
  HostShapeRef Cubic(P a, P c1, P c2, P b) {
    const HostCurveRef c = HostCreateCurve(app_, doc_);
    HostAppendCurveSegment(HostCreateSubPath(c, a.x, a.y), b.x, b.y, c1.x, c1.y, c2.x, c2.y);
    return HostCreateCurveShape(HostActiveLayer(app_), c);
  }
  static HostSubPathRef Sub(const HostShapeRef& s, int i = 1) {
    return HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(s)), i);
  }
  static HostSegmentRef Seg(const HostShapeRef& s, int i = 1) { return HostSegmentsItem(HostSubPathSegments(Sub(s)), i); }
  static std::vector<P> Points(const HostCrossPointsRef& cps) {
    std::vector<P> out;
    for (int i = 1; i <= HostCrossPointsCount(cps); ++i) {
      const HostCrossPointRef cp = HostCrossPointsItem(cps, i);
      out.push_back({HostCrossPointX(cp), HostCrossPointY(cp)});
    }
    return out;
  }
  // How far a point lies from a shape's curve.
  static double Off(const HostShapeRef& s, P p) {
    double t = 0;
    HostSegmentRef seg;
    for (double tol : {1e-12, 1e-10, 1e-9, 1e-8, 1e-6})
      if (HostCurveFindSegmentAt(HostShapeCurve(s), p.x, p.y, t, tol, seg)) return tol;
    return 1;
  }

  std::shared_ptr<StandinApplication> app_;
  std::shared_ptr<StandinDocument> doc_;
};

TEST_F(StandinCurveCutTest, SegmentsMeetOnceAtEveryPointAndOverlapsByTheirEnds) {
  struct Case {
    const char* what;
    HostShapeRef a, b;
    std::vector<P> want;  // empty x: only the count is checked
  };
  const Case cases[] = {
      {"crossing lines", Poly({{0, 0}, {10, 10}}), Poly({{0, 10}, {10, 0}}), {{5, 5}}},
      {"parallel lines", Poly({{0, 0}, {10, 0}}), Poly({{0, 1}, {10, 1}}), {}},
      {"touching at an end", Poly({{0, 0}, {10, 0}}), Poly({{10, 0}, {10, 5}}), {{10, 0}}},
      {"overlapping lines", Poly({{0, 0}, {10, 0}}), Poly({{4, 0}, {20, 0}}), {{4, 0}, {10, 0}}},
      {"a line inside another", Poly({{0, 0}, {10, 0}}), Poly({{7, 0}, {3, 0}}), {{3, 0}, {7, 0}}},
  };
  for (const Case& c : cases) {
    const std::vector<P> got = Points(HostSegmentIntersections(Seg(c.a), Seg(c.b), 1));
    ASSERT_EQ(got.size(), c.want.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].x, c.want[i].x, 1e-9) << c.what;
      EXPECT_NEAR(got[i].y, c.want[i].y, 1e-9) << c.what;
    }
  }

  // A quarter circle of radius 10 about (0, 0) and a line y = 5: one point,
  // on both, to 1e-9 mm.
  const double k = 0.5522847498307936 * 10;
  const HostShapeRef arc = Cubic({10, 0}, {10, k}, {k, 10}, {0, 10});
  const HostShapeRef line = Poly({{-1, 5}, {11, 5}});
  const std::vector<P> one = Points(HostSegmentIntersections(Seg(arc), Seg(line)));
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].y == 5 || std::abs(one[0].y - 5) < 1e-9, true);
  EXPECT_LE(Off(arc, one[0]), 1e-9);
  // Two arcs crossing twice; and an arc with itself: only its ends.
  const HostShapeRef other = Cubic({0, 3}, {4, 14}, {9, 8}, {8, 1});  // out of the circle and back
  const std::vector<P> two = Points(HostSegmentIntersections(Seg(arc), Seg(other)));
  ASSERT_EQ(two.size(), 2u);
  for (P p : two) {
    EXPECT_LE(Off(arc, p), 1e-9);
    EXPECT_LE(Off(other, p), 1e-9);
  }
  const HostShapeRef same = Cubic({10, 0}, {10, k}, {k, 10}, {0, 10});
  EXPECT_EQ(Points(HostSegmentIntersections(Seg(arc), Seg(same))).size(), 2u);
}

TEST_F(StandinCurveCutTest, SubPathsMeetInTheOrderOfTheFirst) {
  const HostShapeRef square = Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
  const HostShapeRef line = Poly({{-5, 5}, {15, 5}});
  const std::vector<P> got = Points(HostSubPathIntersections(Sub(line), Sub(square), 1));
  // The square's sides come in its order: right (10, 5), then left (0, 5).
  const std::vector<P> back = Points(HostSubPathIntersections(Sub(square), Sub(line), 1));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].x, 10);
  EXPECT_EQ(back[1].x, 0);
  EXPECT_EQ(got.size(), 2u);
  // Through a corner: one point, not one per side.
  const HostShapeRef diagonal = Poly({{-5, -5}, {5, 5}});
  EXPECT_EQ(Points(HostSubPathIntersections(Sub(diagonal), Sub(square))).size(), 1u);
}

TEST_F(StandinCurveCutTest, PointsAlongASubPathAgreeWithItsLength) {
  const HostShapeRef s = Poly({{0, 0}, {10, 0}, {10, 20}});  // length 30
  const HostSubPathRef sp = Sub(s);
  ASSERT_DOUBLE_EQ(HostSubPathLength(sp), 30);
  double x = 0, y = 0;
  for (const auto& [d, wx, wy] : {std::tuple{0.0, 0.0, 0.0}, std::tuple{10.0, 10.0, 0.0},
                                  std::tuple{20.0, 10.0, 10.0}, std::tuple{30.0, 10.0, 20.0}}) {
    HostSubPathPointAt(sp, d, 0, x, y);
    EXPECT_NEAR(x, wx, 1e-12) << d;
    EXPECT_NEAR(y, wy, 1e-12) << d;
  }
  EXPECT_THROW(HostSubPathPointAt(sp, 31, 0, x, y), HostError);
  EXPECT_THROW(HostSubPathPointAt(sp, 5, 1, x, y), HostError);
  // Half-way round a circle of radius 10 lies opposite its start.
  const HostShapeRef circle = HostCreateEllipse2(HostActiveLayer(app_), 0, 0, 10);
  HostConvertToCurves(circle);
  const HostSubPathRef round = Sub(circle);
  HostSubPathPointAt(round, HostSubPathLength(round) / 2, 0, x, y);
  EXPECT_NEAR(x, -10, 1e-6);
  EXPECT_NEAR(y, 0, 1e-6);

  // The box of a sub-path, and its position by the reference point.
  HostSetReferencePoint(doc_, HostRefPoint::BottomLeft);
  EXPECT_EQ(HostSubPathPositionX(sp), 0);
  EXPECT_EQ(HostSubPathSizeWidth(sp), 10);
  EXPECT_EQ(HostSubPathSizeHeight(sp), 20);
  HostSetReferencePoint(doc_, HostRefPoint::Center);
  EXPECT_EQ(HostSubPathPositionY(sp), 10);
}

TEST_F(StandinCurveCutTest, NodesAreAddedNearAPointAndSubPathsBrokenThere) {
  // An open line cut at x = 4: two sub-paths meeting there.
  const HostShapeRef line = Poly({{0, 0}, {10, 0}});
  double t = 0;
  HostSegmentRef seg;
  EXPECT_FALSE(HostCurveFindSegmentAt(HostShapeCurve(line), 4, 2, t, 1.0, seg));
  ASSERT_TRUE(HostCurveFindSegmentAt(HostShapeCurve(line), 4, 0.5, t, 1.0, seg));
  EXPECT_DOUBLE_EQ(t, 0.4);
  HostBreakAtNode(HostSegmentAddNode(seg, t, 2));
  const HostSubPathsRef sps = HostCurveSubPaths(HostShapeCurve(line));
  ASSERT_EQ(HostSubPathsCount(sps), 2);
  EXPECT_DOUBLE_EQ(HostNodeX(HostSubPathEndNode(HostSubPathsItem(sps, 1))), 4);
  EXPECT_DOUBLE_EQ(HostNodeX(HostSubPathStartNode(HostSubPathsItem(sps, 2))), 4);
  EXPECT_FALSE(HostSubPathClosed(HostSubPathsItem(sps, 2)));
  // At an open end nothing happens.
  HostBreakAtNode(HostSubPathEndNode(HostSubPathsItem(sps, 2)));
  EXPECT_EQ(HostSubPathsCount(sps), 2);

  // A closed square opens at the new node, which becomes its start and end.
  const HostShapeRef square = Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
  ASSERT_TRUE(HostCurveFindSegmentAt(HostShapeCurve(square), 10, 3, t, 0.1, seg));
  HostBreakAtNode(HostSegmentAddNode(seg, t, 2));
  const HostSubPathRef opened = Sub(square);
  EXPECT_FALSE(HostSubPathClosed(opened));
  EXPECT_EQ(HostSegmentsCount(HostSubPathSegments(opened)), 5);
  EXPECT_DOUBLE_EQ(HostNodeY(HostSubPathStartNode(opened)), 3);
  EXPECT_DOUBLE_EQ(HostNodeY(HostSubPathEndNode(opened)), 3);
  EXPECT_DOUBLE_EQ(HostSubPathLength(opened), 40);

  // A curve segment split keeps its course.
  const HostShapeRef arc = Cubic({10, 0}, {10, 5}, {5, 10}, {0, 10});
  const double before = HostSubPathLength(Sub(arc));
  const HostNodeRef mid = HostSegmentAddNode(Seg(arc), 0.5, 2);
  EXPECT_EQ(HostNodeType(mid), HostNodeKind::Smooth);
  EXPECT_NEAR(HostSubPathLength(Sub(arc)), before, 1e-9);
  EXPECT_THROW(HostSegmentAddNode(Seg(arc), -0.1, 2), HostError);
  EXPECT_THROW(HostSegmentAddNode(Seg(arc), 0.5, 1), HostError);

  // A point found on a node (t at an end) gives that node, and nothing is
  // added: a closed sub-path cut at its start opens there, and a crossing
  // tried twice breaks once.
  const HostShapeRef ring = Poly({{0, 0}, {10, 0}, {10, 10}}, true);
  const int steps = doc_->UndoSteps();
  ASSERT_TRUE(HostCurveFindSegmentAt(HostShapeCurve(ring), 0, 0, t, 0.1, seg));
  EXPECT_EQ(t, 0);
  const HostNodeRef start = HostSegmentAddNode(seg, t, 2);
  EXPECT_EQ(doc_->UndoSteps(), steps);
  EXPECT_EQ(HostSegmentsCount(HostSubPathSegments(Sub(ring))), 3);
  HostBreakAtNode(start);
  EXPECT_FALSE(HostSubPathClosed(Sub(ring)));
  EXPECT_DOUBLE_EQ(HostNodeX(HostSubPathStartNode(Sub(ring))), 0);
  EXPECT_DOUBLE_EQ(HostNodeY(HostSubPathEndNode(Sub(ring))), 0);
  ASSERT_TRUE(HostCurveFindSegmentAt(HostShapeCurve(ring), 10, 0, t, 0.1, seg));
  HostBreakAtNode(HostSegmentAddNode(seg, t, 2));
  ASSERT_TRUE(HostCurveFindSegmentAt(HostShapeCurve(ring), 10, 0, t, 0.1, seg));
  HostBreakAtNode(HostSegmentAddNode(seg, t, 2));
  EXPECT_EQ(HostSubPathsCount(HostCurveSubPaths(HostShapeCurve(ring))), 2);
}

TEST_F(StandinCurveCutTest, SubPathsAppendedAndDeletedAndRangesCopiedAndDeleted) {
  const HostShapeRef a = Poly({{0, 0}, {10, 0}}), b = Poly({{0, 5}, {10, 5}});
  HostCurveAppendCurve(HostShapeCurve(a), HostShapeCurve(b));
  HostCurveAppendCurve(HostShapeCurve(a), HostShapeCurve(a));
  EXPECT_EQ(HostSubPathsCount(HostCurveSubPaths(HostShapeCurve(a))), 4);
  HostDeleteSubPath(Sub(a, 2));
  EXPECT_EQ(HostSubPathsCount(HostCurveSubPaths(HostShapeCurve(a))), 3);
  // A shape left without sub-paths goes.
  HostDeleteSubPath(Sub(b));
  EXPECT_THROW(HostShapeType(b), HostError);
  HostUndo(doc_, 1);
  EXPECT_EQ(HostSubPathsCount(HostCurveSubPaths(HostShapeCurve(b))), 1);

  // Copies of the selection as a range, the selection kept.
  HostSelectShape(a);
  HostSelectShape(b);
  const HostShapeRef sel = HostSelectionShape(app_);
  HostShapeOp45(sel);
  const HostShapeRangeRef copies = HostDuplicateAsRange(sel, 12, 0);
  ASSERT_EQ(HostRangeCount(copies), 2);
  EXPECT_DOUBLE_EQ(HostBoxBottom(HostRangeItem(copies, 1)), 5);  // b's copy first
  EXPECT_DOUBLE_EQ(HostBoxLeft(HostRangeItem(copies, 2)), 12);
  EXPECT_EQ(HostShapesCount(HostShapeShapes(sel)), 2);
  EXPECT_EQ(HostShapesItem(HostShapeShapes(sel), 1), b);
  EXPECT_EQ(HostRangeCount(HostShapesAll(HostDocumentShapes(doc_))), 4);
  HostRangeDelete(copies);
  EXPECT_EQ(HostShapesCount(HostDocumentShapes(doc_)), 2);
  EXPECT_EQ(HostRangeCount(HostBreakApart(a)), 3);
}

}  // namespace
}  // namespace zelk
