// Editing curves node by node: ranges of segments and nodes, nodes moved
// with their control points, reversed sub-paths and copies of them, nodes
// found near a point, sub-paths joined at their ends, and the corners of
// nodes (fillets, scallops, chamfers).

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostSubPath.h"
#include "platform/standin/StandinHost.h"
#include "platform/standin/StandinShape.h"
#include "platform/standin/StandinSvg.h"

namespace zelk {
namespace {

using Points = std::initializer_list<std::array<double, 2>>;

class StandinNodesTest : public ::testing::Test {
 protected:
  StandinNodesTest() : app_(StandinApplication::Create()), doc_(app_->NewDocument()) {}

  HostShapeRef Poly(std::initializer_list<Points> subPaths, bool closed) {
    const HostCurveRef c = HostCreateCurve(app_, doc_);
    for (const auto& points : subPaths) {
      const HostSubPathRef sp = HostCreateSubPath(c, points.begin()->at(0), points.begin()->at(1));
      for (auto p = points.begin() + 1; p != points.end(); ++p) HostAppendLineSegment(sp, p->at(0), p->at(1));
      if (closed) HostSetSubPathClosed(sp, -1);
    }
    return HostCreateCurveShape(HostActiveLayer(app_), c);
  }
  static HostSubPathRef Sub(const HostShapeRef& s, int i = 1) {
    return HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(s)), i);
  }
  static HostNodeRef Node(const HostShapeRef& s, int sub, int node) {
    return HostNodesItem(HostSubPathNodes(Sub(s, sub)), node);
  }
  // The nodes of a sub-path as (x, y).
  static std::vector<std::array<double, 2>> XY(const HostSubPathRef& sp) {
    std::vector<std::array<double, 2>> out;
    const HostNodesRef nodes = HostSubPathNodes(sp);
    for (int i = 1; i <= HostNodesCount(nodes); ++i)
      out.push_back({HostNodeX(HostNodesItem(nodes, i)), HostNodeY(HostNodesItem(nodes, i))});
    return out;
  }
  // The area of a closed sub-path, curves sampled finely.
  static double Area(const HostSubPathRef& sp) {
    const HostSegmentsRef segs = HostSubPathSegments(sp);
    double area = 0;
    for (int i = 1; i <= HostSegmentsCount(segs); ++i) {
      const HostSegmentRef s = HostSegmentsItem(segs, i);
      const double x[4] = {HostNodeX(HostSegmentStartNode(s)), HostSegmentStartControlX(s), HostSegmentEndControlX(s),
                           HostNodeX(HostSegmentEndNode(s))};
      const double y[4] = {HostNodeY(HostSegmentStartNode(s)), HostSegmentStartControlY(s), HostSegmentEndControlY(s),
                           HostNodeY(HostSegmentEndNode(s))};
      const int n = HostSegmentType(s) == HostSegmentKind::Curve ? 256 : 1;
      const auto at = [&](const double* v, double t) {
        const double u = 1 - t;
        return u * u * u * v[0] + 3 * u * u * t * v[1] + 3 * u * t * t * v[2] + t * t * t * v[3];
      };
      for (int k = 0; k < n; ++k) {
        const double t0 = static_cast<double>(k) / n, t1 = static_cast<double>(k + 1) / n;
        area += (at(x, t0) * at(y, t1) - at(x, t1) * at(y, t0)) / 2;
      }
    }
    return area;
  }

  std::shared_ptr<StandinApplication> app_;
  std::shared_ptr<StandinDocument> doc_;
};

TEST_F(StandinNodesTest, RangesOfSegmentsAndNodesChangeTypesAndSmoothCorners) {
  const HostShapeRef s = Poly({{{0, 0}, {30, 0}, {30, 30}}}, false);
  HostSegmentRangeOp17(HostSegmentsRange(HostSubPathSegments(Sub(s))), 1);
  const HostSegmentRef first = HostSegmentsItem(HostSubPathSegments(Sub(s)), 1);
  EXPECT_EQ(HostSegmentType(first), HostSegmentKind::Curve);
  EXPECT_DOUBLE_EQ(HostSegmentStartControlX(first), 10);
  EXPECT_DOUBLE_EQ(HostSegmentEndControlX(first), 20);
  const HostNodeRangeRef nodes = HostNodesRange(HostSubPathNodes(Sub(s)));
  EXPECT_EQ(HostNodeRangeCount(nodes), 3);
  HostNodeRangeOp25(nodes, 0);
  EXPECT_DOUBLE_EQ(HostSegmentEndControlX(first), 20);  // cusps keep their controls
  HostNodeRangeOp25(nodes, 1);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(HostNodeType(Node(s, 1, i)), HostNodeKind::Smooth);
  // The right-angled corner at (30, 0) becomes smooth: both handles, 10
  // long as before, in line along the mean of their directions (45
  // degrees); the ends keep theirs.
  const HostSegmentRef second = HostSegmentsItem(HostSubPathSegments(Sub(s)), 2);
  const double h = 10 / std::sqrt(2.0);
  EXPECT_NEAR(HostSegmentEndControlX(first), 30 - h, 1e-12);
  EXPECT_NEAR(HostSegmentEndControlY(first), -h, 1e-12);
  EXPECT_NEAR(HostSegmentStartControlX(second), 30 + h, 1e-12);
  EXPECT_NEAR(HostSegmentStartControlY(second), h, 1e-12);
  EXPECT_DOUBLE_EQ(HostSegmentStartControlX(first), 10);
  EXPECT_DOUBLE_EQ(HostSegmentEndControlY(second), 20);
  EXPECT_EQ(HostNodeRangeCount(HostNodesRange(HostCurveNodes(HostShapeCurve(s)))), 3);
}

TEST_F(StandinNodesTest, NodesCarryTheirControlsAndControlsMakeCurves) {
  const HostShapeRef s = Poly({{{0, 0}, {30, 0}, {30, 30}}}, false);
  // A line's control point set: it becomes a curve of the same course first.
  const HostSegmentRef first = HostSegmentsItem(HostSubPathSegments(Sub(s)), 1);
  HostSetSegmentEndControlY(first, 5);
  EXPECT_EQ(HostSegmentType(first), HostSegmentKind::Curve);
  EXPECT_DOUBLE_EQ(HostSegmentEndControlX(first), 20);
  EXPECT_DOUBLE_EQ(HostSegmentEndControlY(first), 5);
  HostSetSegmentStartControlX(first, 3);
  EXPECT_DOUBLE_EQ(HostSegmentStartControlX(first), 3);
  EXPECT_DOUBLE_EQ(HostSegmentStartControlY(first), 0);
  // The middle node moved: the curve's end control follows, the line stays one.
  HostSetNodeX(Node(s, 1, 2), 32);
  HostSetNodeY(Node(s, 1, 2), 1);
  EXPECT_DOUBLE_EQ(HostSegmentEndControlX(first), 22);
  EXPECT_DOUBLE_EQ(HostSegmentEndControlY(first), 6);
  EXPECT_EQ(HostSegmentType(HostSegmentsItem(HostSubPathSegments(Sub(s)), 2)), HostSegmentKind::Line);
  EXPECT_EQ(XY(Sub(s)), (std::vector<std::array<double, 2>>{{0, 0}, {32, 1}, {30, 30}}));
}

TEST_F(StandinNodesTest, ReversedSubPathsAndCopiesOfThem) {
  const HostShapeRef s = Poly({{{0, 0}, {10, 0}, {10, 10}}}, false);
  const HostShapeRef square = Poly({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}, true);
  HostSetSegmentStartControlY(HostSegmentsItem(HostSubPathSegments(Sub(s)), 1), 2);
  HostCurveOp15(HostShapeCurve(s));
  HostCurveOp15(HostShapeCurve(square));
  EXPECT_EQ(XY(Sub(s)), (std::vector<std::array<double, 2>>{{10, 10}, {10, 0}, {0, 0}}));
  // The curve segment now runs last, its controls swapped.
  const HostSegmentRef last = HostSegmentsItem(HostSubPathSegments(Sub(s)), 2);
  EXPECT_EQ(HostSegmentType(last), HostSegmentKind::Curve);
  EXPECT_DOUBLE_EQ(HostSegmentEndControlY(last), 2);
  EXPECT_EQ(XY(Sub(square)), (std::vector<std::array<double, 2>>{{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
  EXPECT_TRUE(HostSubPathClosed(Sub(square)));

  // A sub-path as a curve of its own: a copy, the shape keeps it.
  const HostCurveRef copy = HostSubPathAsCurve(Sub(square));
  HostSetNodeX(HostNodesItem(HostCurveNodes(copy), 1), -5);
  EXPECT_EQ(HostNodeX(Node(square, 1, 1)), 0);
  const HostShapeRef made = HostCreateCurveShape(HostActiveLayer(app_), copy);
  EXPECT_EQ(HostBoxLeft(made), -5);
}

TEST_F(StandinNodesTest, OneSubPathReversedBrokenOrGrownAtItsStart) {
  const HostShapeRef s = Poly({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{20, 0}, {30, 0}}}, true);
  using XYs = std::vector<std::array<double, 2>>;
  // Reversing one sub-path leaves the others; a closed one keeps its start.
  HostSubPathOp22(Sub(s, 1));
  EXPECT_EQ(XY(Sub(s, 1)), (XYs{{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
  EXPECT_EQ(XY(Sub(s, 2)), (XYs{{20, 0}, {30, 0}}));
  // Breaking a closed sub-path at a node and closing it again starts it
  // there.
  double x = 0, y = 0;
  HostNodeGetPosition(Node(s, 1, 3), x, y);
  EXPECT_EQ((std::array<double, 2>{x, y}), (std::array<double, 2>{10, 10}));
  HostNodeOp22(Node(s, 1, 3));
  HostSetSubPathClosed(Sub(s, 1), -1);
  EXPECT_EQ(XY(Sub(s, 1)), (XYs{{10, 10}, {10, 0}, {0, 0}, {0, 10}}));
  EXPECT_TRUE(HostSubPathClosed(Sub(s, 1)));
  // An open sub-path grows at either end; a closed one at neither.
  const HostCurveRef c = HostCreateCurve(app_, doc_);
  const HostSubPathRef open = HostCreateSubPath(c, 5, 5);
  HostAppendLineSegment(open, 6, 5, 0);
  HostAppendLineSegment(open, 4, 5, -1);
  HostAppendLineSegment(open, 4, 6, 1);
  EXPECT_EQ(XY(open), (XYs{{4, 6}, {4, 5}, {5, 5}, {6, 5}}));
  EXPECT_THROW(HostAppendLineSegment(Sub(s, 1), 0, 0, -1), HostError);
}

TEST_F(StandinNodesTest, TheNearestNodeWithinTheToleranceIsFound) {
  const HostShapeRef s = Poly({{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}}, false);
  HostNodeRef node;
  EXPECT_FALSE(HostCurveFindNodeAt(HostShapeCurve(s), 5, 0, 1, node));
  ASSERT_TRUE(HostCurveFindNodeAt(HostShapeCurve(s), 9.5, 0.2, 1, node));
  // Two nodes at (10, 0): the first one's.
  HostSetNodeY(node, 0.1);
  EXPECT_EQ(HostNodeY(Node(s, 1, 2)), 0.1);
  EXPECT_EQ(HostNodeY(Node(s, 2, 1)), 0);
  ASSERT_TRUE(HostCurveFindNodeAt(HostShapeCurve(s), 10, 9, 1, node));
  EXPECT_EQ(HostNodeY(node), 10);
}

TEST_F(StandinNodesTest, JoiningEndsMeetsHalfwayAndNumbersAsBefore) {
  // Four edges of a piece with gaps, as splitting leaves them; joined end
  // to start three times, then the last two ends: one closed sub-path.
  const HostShapeRef s =
      Poly({{{0, 0}, {0, 10}}, {{0.2, 10}, {10, 10}}, {{10, 10.2}, {10, 0}}, {{10, 0}, {0, -0.2}}}, false);
  for (int i = 0; i < 3; ++i) {
    const HostNodesRef first = HostSubPathNodes(Sub(s, 1));
    HostNodeJoinWith(HostNodesItem(first, HostNodesCount(first)), HostNodesItem(HostSubPathNodes(Sub(s, 2)), 1));
  }
  ASSERT_EQ(HostSubPathsCount(HostCurveSubPaths(HostShapeCurve(s))), 1);
  EXPECT_EQ(XY(Sub(s)), (std::vector<std::array<double, 2>>{{0, 0}, {0.1, 10}, {10, 10.1}, {10, 0}, {0, -0.2}}));
  HostNodeJoinWith(Node(s, 1, 5), Node(s, 1, 1));
  EXPECT_TRUE(HostSubPathClosed(Sub(s)));
  EXPECT_EQ(XY(Sub(s)), (std::vector<std::array<double, 2>>{{0, -0.1}, {0.1, 10}, {10, 10.1}, {10, 0}}));

  // A start joined with a start: this node's sub-path turns round first.
  const HostShapeRef t = Poly({{{5, 0}, {0, 0}}, {{5, 0}, {9, 0}}, {{20, 0}, {30, 0}}}, false);
  HostNodeJoinWith(Node(t, 1, 1), Node(t, 2, 1));
  ASSERT_EQ(HostSubPathsCount(HostCurveSubPaths(HostShapeCurve(t))), 2);
  EXPECT_EQ(XY(Sub(t, 1)), (std::vector<std::array<double, 2>>{{0, 0}, {5, 0}, {9, 0}}));
  EXPECT_EQ(XY(Sub(t, 2)), (std::vector<std::array<double, 2>>{{20, 0}, {30, 0}}));
  EXPECT_THROW(HostNodeJoinWith(Node(t, 1, 2), Node(t, 2, 1)), HostError);  // not an end
  EXPECT_THROW(HostNodeJoinWith(Node(t, 1, 1), Node(s, 1, 1)), HostError);  // another curve
}

TEST_F(StandinNodesTest, CornersOfARectangleAndAShortEdge) {
  const double pi = std::numbers::pi;
  struct Case {
    const char* what;
    int kind;  // 0 fillet, 1 scallop, 2 chamfer
    double size1, size2;
    int nodes;
    double area;
    int left;  // nodes left in the range
  };
  // A 40 x 20 rectangle; its short edges are 20 long, so nothing over 10
  // is cut from them.
  const Case cases[] = {
      // Arcs of a radius of 5 and more come in two pieces a quarter turn.
      {"fillet 5", 0, 5, 5, 12, 800 - (4 - pi) * 25, 0},
      {"fillet 10: the short edges taken up", 0, 10, 10, 10, 800 - (4 - pi) * 100, 0},
      {"fillet 11: too long for the short edges", 0, 11, 11, 4, 800, 4},
      {"scallop 5", 1, 5, 5, 12, 800 - 25 * pi, 0},
      {"chamfer 5, 5", 2, 5, 5, 8, 800 - 4 * 12.5, 0},
      {"chamfer 5, 2", 2, 5, 2, 8, 800 - 4 * 5, 0},
      {"chamfer 5, 12: 12 only along the long edges", 2, 5, 12, 6, 800 - 2 * 30, 2},
      {"nothing", 0, 0, 0, 4, 800, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HostShapeRef r = Poly({{{0, 0}, {40, 0}, {40, 20}, {0, 20}}}, true);
    const HostNodeRangeRef range = HostNodesRange(HostCurveNodes(HostShapeCurve(r)));
    if (c.kind == 0) HostNodeRangeFillet(range, c.size1, -1);
    if (c.kind == 1) HostNodeRangeScallop(range, c.size1, -1);
    if (c.kind == 2) HostNodeRangeChamfer(range, c.size1, c.size2, -1);
    EXPECT_EQ(HostNodesCount(HostSubPathNodes(Sub(r))), c.nodes);
    EXPECT_TRUE(HostSubPathClosed(Sub(r)));
    // Arcs lie within a micrometre of the circle.
    EXPECT_NEAR(Area(Sub(r)), c.area, c.kind == 2 || c.area == 800 ? 1e-9 : 0.005);
    for (int i = 1; i <= c.left; ++i) EXPECT_EQ(HostNodeType(HostNodesItem(HostCurveNodes(HostShapeCurve(r)), 1)), 0);
    // The corners made leave the range.
    EXPECT_EQ(HostNodeRangeCount(range), c.left);
    HostDeleteShape(r);
  }
}

TEST_F(StandinNodesTest, AFilletIsTangentWithItsMiddleOnTheCircle) {
  const HostShapeRef r = Poly({{{0, 0}, {40, 0}, {40, 20}, {0, 20}}}, true);
  HostNodeFillet(Node(r, 1, 2), 5, -1);  // the corner (40, 0)
  const HostSubPathRef sp = Sub(r);
  const std::vector<std::array<double, 2>> xy = XY(sp);
  // Cut 5 from the corner both ways; the arc in two pieces.
  ASSERT_EQ(xy.size(), 6u);
  EXPECT_NEAR(xy[1][0], 35, 1e-12);
  EXPECT_NEAR(xy[1][1], 0, 1e-12);
  EXPECT_NEAR(xy[3][0], 40, 1e-12);
  EXPECT_NEAR(xy[3][1], 5, 1e-12);
  EXPECT_EQ(xy[4], (std::array<double, 2>{40, 20}));
  // Its middle lies 5 (sqrt 2 - 1) from the corner.
  EXPECT_NEAR(std::hypot(40 - xy[2][0], xy[2][1]), 5 * (std::sqrt(2.0) - 1), 1e-12);
  for (int i : {2, 3, 4}) EXPECT_EQ(HostNodeType(Node(r, 1, i)), HostNodeKind::Smooth);
  // Tangent to both edges.
  const HostSegmentsRef segs = HostSubPathSegments(sp);
  EXPECT_NEAR(HostSegmentStartControlY(HostSegmentsItem(segs, 2)), 0, 1e-12);
  EXPECT_NEAR(HostSegmentEndControlX(HostSegmentsItem(segs, 3)), 40, 1e-12);
  // Straight nodes, smooth nodes and open ends stay.
  const HostShapeRef line = Poly({{{0, 0}, {10, 0}, {20, 0}, {20, 10}}}, false);
  HostSetNodeType(Node(line, 1, 3), HostNodeKind::Smooth);
  HostNodeRangeFillet(HostNodesRange(HostCurveNodes(HostShapeCurve(line))), 1, -1);
  EXPECT_EQ(HostNodesCount(HostSubPathNodes(Sub(line))), 4);
  HostSetNodeType(Node(line, 1, 3), HostNodeKind::Cusp);
  HostNodeScallop(Node(line, 1, 3), 1, -1);
  EXPECT_EQ(XY(Sub(line)), (std::vector<std::array<double, 2>>{{0, 0}, {10, 0}, {19, 0}, {20, 1}, {20, 10}}));
}

TEST_F(StandinNodesTest, SelectedNodesComeFromTheDrawingAndGoBackToIt) {
  const std::string drawing =
      R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:zelk="urn:zelk:standin:1" width="100mm" height="100mm" viewBox="0 0 100 100">
  <g zelk:page="1" zelk:name="Page 1" zelk:width="100" zelk:height="100">
    <g zelk:layer="Layer 1" zelk:active="1">
      <path d="M 0 100 L 40 100 L 40 80 L 0 80 Z M 50 50 L 60 50" zelk:nodes="0000 00" zelk:selected-nodes="2 5 9" zelk:name="r" fill="none" stroke="#000000" stroke-width="0.1" />
    </g>
  </g>
</svg>
)";
  const auto doc = ParseSvgDocument(drawing, "nodes.svg");
  app_->AddDocument(doc);
  const HostShapeRef r = HostShapesItem(HostDocumentShapes(doc), 1);
  const HostNodesRef nodes = HostCurveNodes(HostShapeCurve(r));
  std::vector<bool> selected;
  for (int i = 1; i <= HostNodesCount(nodes); ++i) selected.push_back(HostNodeOp36(HostNodesItem(nodes, i)));
  EXPECT_EQ(selected, (std::vector<bool>{false, true, false, false, true, false}));  // 9 lies beyond the curve
  // The first selected node of each sub-path, as a tool processes one
  // node per sub-path; it keeps its mark through a fillet elsewhere.
  HostNodeFillet(HostNodesItem(nodes, 3), 2, -1);
  EXPECT_TRUE(HostNodeOp36(HostNodesItem(HostCurveNodes(HostShapeCurve(r)), 2)));
  const std::string text = SvgDocumentText(*doc);
  EXPECT_NE(text.find("zelk:selected-nodes=\"2 6\""), std::string::npos);
}

}  // namespace
}  // namespace zelk
