// Editing curves node by node as the CAD tools do: where nodes and
// segments lie and what comes next, nodes broken and deleted, segments
// removed by a click, finds at the default hot area and at a hair's
// breadth, offsets along segments and sub-paths, breaks at lengths,
// segments added before a sub-path's start, the nodes the user selected,
// where a point lies against a shape, and nodes reduced within a
// tolerance.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <numbers>
#include <string>
#include <vector>

#include "platform/host/HostApplication.h"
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
#include "platform/standin/StandinShape.h"
#include "platform/standin/StandinSvg.h"

namespace zelk {
namespace {

using Points = std::initializer_list<std::array<double, 2>>;

class StandinNodeEditingTest : public ::testing::Test {
 protected:
  StandinNodeEditingTest() : app_(StandinApplication::Create()), doc_(app_->NewDocument()) {}

  HostCurveRef PolyCurve(std::initializer_list<Points> subPaths, bool closed) {
    const HostCurveRef c = HostCreateCurve(app_, doc_);
    for (const auto& points : subPaths) {
      const HostSubPathRef sp = HostCreateSubPath(c, points.begin()->at(0), points.begin()->at(1));
      for (auto p = points.begin() + 1; p != points.end(); ++p) HostAppendLineSegment(sp, p->at(0), p->at(1));
      if (closed) HostSetSubPathClosed(sp, -1);
    }
    return c;
  }
  HostShapeRef Poly(std::initializer_list<Points> subPaths, bool closed) {
    return HostCreateCurveShape(HostActiveLayer(app_), PolyCurve(subPaths, closed));
  }
  // A circle of radius r about (cx, cy) as four quarter arcs.
  HostShapeRef Circle(double cx, double cy, double r) {
    const double k = 0.5522847498307936 * r;
    const HostCurveRef c = HostCreateCurve(app_, doc_);
    const HostSubPathRef sp = HostCreateSubPath(c, cx + r, cy);
    HostAppendCurveSegment(sp, cx, cy + r, cx + r, cy + k, cx + k, cy + r);
    HostAppendCurveSegment(sp, cx - r, cy, cx - k, cy + r, cx - r, cy + k);
    HostAppendCurveSegment(sp, cx, cy - r, cx - r, cy - k, cx - k, cy - r);
    HostAppendCurveSegment(sp, cx + r, cy, cx + k, cy - r, cx + r, cy - k);
    HostSetSubPathClosed(sp, -1);
    return HostCreateCurveShape(HostActiveLayer(app_), c);
  }
  static HostSubPathRef Sub(const HostShapeRef& s, int i = 1) {
    return HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(s)), i);
  }
  static HostNodeRef Node(const HostShapeRef& s, int sub, int node) {
    return HostNodesItem(HostSubPathNodes(Sub(s, sub)), node);
  }
  static HostSegmentRef Seg(const HostShapeRef& s, int sub, int segment) {
    return HostSegmentsItem(HostSubPathSegments(Sub(s, sub)), segment);
  }
  // The curve as text: the nodes of each sub-path ("x y" apart by ","),
  // "z" after a closed one, "~" before a node reached by a curve segment,
  // sub-paths apart by " | ".
  static std::string Describe(const HostCurveRef& c) {
    std::string out;
    const HostSubPathsRef sps = HostCurveSubPaths(c);
    for (int i = 1; i <= HostSubPathsCount(sps); ++i) {
      const HostSubPathRef sp = HostSubPathsItem(sps, i);
      if (i > 1) out += " | ";
      const HostNodesRef nodes = HostSubPathNodes(sp);
      for (int k = 1; k <= HostNodesCount(nodes); ++k) {
        const HostNodeRef n = HostNodesItem(nodes, k);
        const HostSegmentRef in = k > 1 ? HostNodeSegment(n) : nullptr;
        char xy[64];
        std::snprintf(xy, sizeof xy, "%g %g", HostNodeX(n), HostNodeY(n));
        out += std::string(k > 1 ? ", " : "") + (in && HostSegmentType(in) == HostSegmentKind::Curve ? "~" : "") + xy;
      }
      if (HostSubPathClosed(sp)) out += " z";
    }
    return out;
  }
  static std::string Describe(const HostShapeRef& s) { return Describe(HostShapeCurve(s)); }
  // The area of the closed sub-paths, curves sampled finely.
  static double Area(const HostShapeRef& s) {
    double area = 0;
    const HostSubPathsRef sps = HostCurveSubPaths(HostShapeCurve(s));
    for (int j = 1; j <= HostSubPathsCount(sps); ++j) {
      const HostSubPathRef sp = HostSubPathsItem(sps, j);
      const double length = HostSubPathLength(sp);
      double px = 0, py = 0;
      HostSubPathPointAt(sp, 0, 0, px, py);
      for (int i = 1; i <= 500; ++i) {
        double x = 0, y = 0;
        HostSubPathPointAt(sp, length * i / 500, 0, x, y);
        area += (px * y - x * py) / 2;
        px = x;
        py = y;
      }
    }
    return area;
  }

  std::shared_ptr<StandinApplication> app_;
  std::shared_ptr<StandinDocument> doc_;
};

TEST_F(StandinNodeEditingTest, NodesAndSegmentsKnowTheirPlaceAndNeighbours) {
  // An open path, then a closed square: the closed one wraps round, the
  // open one ends.
  const HostShapeRef s = Poly({{{0, 0}, {10, 0}, {20, 0}}, {{0, 10}, {10, 10}, {10, 20}, {0, 20}}}, false);
  HostSetSubPathClosed(Sub(s, 2), -1);
  const HostNodeRef openStart = Node(s, 1, 1), openEnd = Node(s, 1, 3);
  const HostNodeRef closedStart = Node(s, 2, 1), closedLast = Node(s, 2, 4);
  EXPECT_EQ(HostNodeIndex(openEnd), 3);
  EXPECT_EQ(HostSubPathIndex(HostNodeSubPath(closedLast)), 2);
  EXPECT_EQ(HostSubPathIndex(Sub(s, 1)), 1);

  EXPECT_EQ(HostNodeSegment(openStart), nullptr);
  EXPECT_EQ(HostSegmentIndex(HostNodeSegment(openEnd)), 2);
  EXPECT_EQ(HostSegmentIndex(HostNodeSegment(closedStart)), 4);  // the closing segment ends there
  EXPECT_EQ(HostSegmentIndex(HostNodeSegment(closedLast)), 3);

  EXPECT_EQ(HostNodeNext(openEnd), nullptr);
  EXPECT_EQ(HostNodePrevious(openStart), nullptr);
  EXPECT_EQ(HostNodeIndex(HostNodeNext(closedLast)), 1);
  EXPECT_EQ(HostNodeIndex(HostNodePrevious(closedStart)), 4);
  EXPECT_EQ(HostNodeIndex(HostNodeNext(openStart)), 2);

  EXPECT_EQ(HostSegmentNext(Seg(s, 1, 2)), nullptr);
  EXPECT_EQ(HostSegmentIndex(HostSegmentNext(Seg(s, 2, 4))), 1);
  EXPECT_EQ(HostSubPathIndex(HostSegmentSubPath(Seg(s, 2, 3))), 2);
  // The sub-path's curve is the shape's own: what is added there shows.
  HostCreateSubPath(HostSubPathCurve(Sub(s, 1)), 50, 50);
  EXPECT_EQ(HostSubPathsCount(HostCurveSubPaths(HostShapeCurve(s))), 3);
  EXPECT_THROW(HostNodeIndex(nullptr), HostError);
}

TEST_F(StandinNodeEditingTest, NodesBreakAndDeleteAtInnerEndAndClosedStartNodes) {
  struct Case {
    const char* what;
    bool closed;
    int node;
    void (*op)(const HostNodeRef&);
    const char* want;
  };
  // An open path of three segments with a second sub-path after it, or the
  // closed square 0..10.
  const Case cases[] = {
      {"break inner", false, 2, HostNodeOp22, "0 0, 10 0 | 10 0, 20 0, 30 0 | 50 0, 60 0"},
      {"break end", false, 4, HostNodeOp22, "0 0, 10 0, 20 0, 30 0 | 50 0, 60 0"},
      {"break start", false, 1, HostNodeOp22, "0 0, 10 0, 20 0, 30 0 | 50 0, 60 0"},
      {"break closed", true, 3, HostNodeOp22, "10 10, 0 10, 0 0, 10 0, 10 10"},
      {"break closed start", true, 1, HostNodeOp22, "0 0, 10 0, 10 10, 0 10, 0 0"},
      {"delete inner", false, 2, HostNodeOp23, "0 0, 20 0, 30 0 | 50 0, 60 0"},
      {"delete start", false, 1, HostNodeOp23, "10 0, 20 0, 30 0 | 50 0, 60 0"},
      {"delete end", false, 4, HostNodeOp23, "0 0, 10 0, 20 0 | 50 0, 60 0"},
      {"delete closed start", true, 1, HostNodeOp23, "10 0, 10 10, 0 10 z"},
      {"delete closed inner", true, 3, HostNodeOp23, "0 0, 10 0, 0 10 z"},
  };
  for (const Case& c : cases) {
    const HostShapeRef s = c.closed ? Poly({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}, true)
                                    : Poly({{{0, 0}, {10, 0}, {20, 0}, {30, 0}}, {{50, 0}, {60, 0}}}, false);
    c.op(Node(s, 1, c.node));
    EXPECT_EQ(Describe(s), c.want) << c.what;
    HostDeleteShape(s);
  }
}

TEST_F(StandinNodeEditingTest, DeletedNodesJoinSegmentsOverTheirOuterControlsAndEmptiedPathsGo) {
  // A curve segment then a line: the joined segment leaves along the
  // curve's first control and arrives straight at the far node.
  const HostCurveRef c = HostCreateCurve(app_, doc_);
  const HostSubPathRef sp = HostCreateSubPath(c, 0, 0);
  HostAppendCurveSegment(sp, 10, 0, 0, 5, 10, 5);
  HostAppendLineSegment(sp, 20, 0);
  const HostShapeRef s = HostCreateCurveShape(HostActiveLayer(app_), c);
  HostNodeOp23(Node(s, 1, 2));
  EXPECT_EQ(Describe(s), "0 0, ~20 0");
  const HostSegmentRef joined = Seg(s, 1, 1);
  EXPECT_EQ(HostSegmentStartControlY(joined), 5);
  EXPECT_EQ(HostSegmentEndControlX(joined), 20);
  EXPECT_EQ(HostSegmentEndControlY(joined), 0);

  // A line of two nodes loses its last segment: the sub-path goes, and the
  // shape with its last sub-path, in one step that undo takes back.
  const HostShapeRef two = Poly({{{0, 0}, {10, 0}}, {{0, 5}, {10, 5}}}, false);
  HostNodeOp23(Node(two, 2, 2));
  EXPECT_EQ(Describe(two), "0 0, 10 0");
  const int steps = doc_->UndoSteps();
  HostNodeOp23(Node(two, 1, 1));
  EXPECT_EQ(doc_->UndoSteps(), steps + 1);
  EXPECT_THROW(HostShapeType(two), HostError);
  doc_->Undo(1);
  EXPECT_EQ(Describe(two), "0 0, 10 0");
  // A closed triangle down to one node has nothing left to draw.
  const HostShapeRef tri = Poly({{{0, 0}, {10, 0}, {5, 5}}}, true);
  HostNodeOp23(Node(tri, 1, 1));
  EXPECT_EQ(Describe(tri), "10 0, 5 5 z");
  HostNodeOp23(Node(tri, 1, 1));
  EXPECT_THROW(HostShapeType(tri), HostError);
}

// A click on a segment as the CAD tools remove it: a node added at the
// click, the path broken there, then the node found there deleted twice.
void RemoveSegmentAt(const HostCurveRef& c, double x, double y, double hotArea) {
  double t = 0;
  HostSegmentRef seg;
  ASSERT_TRUE(HostCurveFindSegmentAt(c, x, y, t, hotArea, seg));
  HostSegmentAddNodeAt(seg, t, 2);
  HostNodeRef node;
  ASSERT_TRUE(HostCurveFindNodeAt(c, x, y, hotArea, node));
  HostNodeOp22(node);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(HostCurveFindNodeAt(c, x, y, hotArea, node));
    HostNodeOp23(node);
  }
}

TEST_F(StandinNodeEditingTest, AClickedSegmentGoesAndThePathStaysOpenThere) {
  struct Case {
    bool closed;
    double x, y, hotArea;
    const char* want;
  };
  const Case cases[] = {
      // A closed square loses its right edge and starts after it.
      {true, 10, 4, 1e-10, "10 10, 0 10, 0 0, 10 0"},
      // Its closing edge, at the default hot area beside it.
      {true, 0.3, 5, -1, "0 0, 10 0, 10 10, 0 10"},
      // An open path loses its middle segment: two sub-paths in order.
      {false, 10, 5, -1, "0 0, 10 0 | 10 10, 0 10"},
      // Its first segment, clicked near the start.
      {false, 1, 0, 1e-10, "10 0, 10 10, 0 10"},
  };
  for (const Case& c : cases) {
    const HostShapeRef s = Poly({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}, c.closed);
    RemoveSegmentAt(HostShapeCurve(s), c.x, c.y, c.hotArea);
    EXPECT_EQ(Describe(s), c.want) << c.x << " " << c.y;
    HostDeleteShape(s);
  }
}

TEST_F(StandinNodeEditingTest, FindsTakeTheDefaultHotAreaInMillimetresAndTheFirstOfEquals) {
  const HostShapeRef s = Poly({{{0, 0}, {10, 0}}, {{0, 1}, {10, 1}}}, false);
  const HostCurveRef c = HostShapeCurve(s);
  double t = 0;
  HostSegmentRef seg;
  HostNodeRef node;
  // Halfway between the two lines: the first one.
  ASSERT_TRUE(HostCurveFindSegmentAt(c, 4, 0.5, t, -1, seg));
  EXPECT_EQ(HostSubPathIndex(HostSegmentSubPath(seg)), 1);
  EXPECT_DOUBLE_EQ(t, 0.4);
  EXPECT_FALSE(HostCurveFindSegmentAt(c, 4, -0.6, t, -1, seg));
  EXPECT_TRUE(HostCurveFindSegmentAt(c, 4, 0, t, 1e-10, seg));
  EXPECT_FALSE(HostCurveFindSegmentAt(c, 4, 1e-9, t, 1e-10, seg));
  ASSERT_TRUE(HostCurveFindNodeAt(c, 10, 0.5, -1, node));
  EXPECT_EQ(HostSubPathIndex(HostNodeSubPath(node)), 1);
  EXPECT_EQ(HostNodeIndex(node), 2);
  EXPECT_FALSE(HostCurveFindNodeAt(c, 10.6, 0, -1, node));
  // The default stays 0.5 mm in inches, where 0.1 would be 2.54 mm.
  HostSetDocumentUnit(doc_, HostUnit::Inch);
  EXPECT_TRUE(HostCurveFindNodeAt(c, 10.4 / 25.4, 0, -1, node));
  EXPECT_FALSE(HostCurveFindNodeAt(c, 10.6 / 25.4, 0, -1, node));
  EXPECT_TRUE(HostCurveFindNodeAt(c, 10.6 / 25.4, 0, 0.1, node));
  HostSetDocumentUnit(doc_, HostUnit::Millimeter);

  // A sub-path looks only at its own segments and nodes.
  EXPECT_EQ(HostSubPathSegmentAt(Sub(s, 2), 4, 0, -1, t), nullptr);
  const HostSegmentRef own = HostSubPathSegmentAt(Sub(s, 2), 4, 0.6, -1, t);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(HostSubPathIndex(HostSegmentSubPath(own)), 2);
  EXPECT_DOUBLE_EQ(t, 0.4);
  EXPECT_EQ(HostSubPathOp55(Sub(s, 2), 0, 0.5, 0.4), nullptr);
  const HostNodeRef near = HostSubPathOp55(Sub(s, 2), 0, 0.5, 0.5);
  ASSERT_NE(near, nullptr);
  EXPECT_EQ(HostNodeY(near), 1);
  EXPECT_THROW(HostSubPathOp55(Sub(s, 2), 0, 0, -1), HostError);
}

TEST_F(StandinNodeEditingTest, OffsetsAlongSegmentsAndSubPaths) {
  // A quarter circle of radius 10 then a line of 10.
  const double k = 0.5522847498307936 * 10;
  const HostCurveRef c = HostCreateCurve(app_, doc_);
  const HostSubPathRef sp = HostCreateSubPath(c, 10, 0);
  HostAppendCurveSegment(sp, 0, 10, 10, k, k, 10);
  HostAppendLineSegment(sp, -10, 10);
  const HostShapeRef s = HostCreateCurveShape(HostActiveLayer(app_), c);
  const HostSegmentRef arc = Seg(s, 1, 1), line = Seg(s, 1, 2);
  const double arcLength = HostSegmentLength(arc);
  double x = 0, y = 0;
  // Half the length, half the parameter (symmetric), and a length.
  HostSegmentOp24(arc, x, y, 0.5, 1);
  EXPECT_NEAR(x, 10 * std::cos(std::numbers::pi / 4), 1e-3);
  EXPECT_NEAR(y, x, 1e-7);
  HostSegmentOp24(arc, x, y, 0.5, 2);
  EXPECT_NEAR(x, y, 1e-12);
  HostSegmentOp24(line, x, y, 2.5, 0);
  EXPECT_DOUBLE_EQ(x, -2.5);
  // The part length up to a parameter leads back to the same point.
  const double part = HostSegmentPartLength(arc, 0.3);
  double px = 0, py = 0;
  HostSegmentOp24(arc, x, y, 0.3, 2);
  HostSegmentOp24(arc, px, py, part, 0);
  EXPECT_NEAR(px, x, 1e-7);
  EXPECT_NEAR(py, y, 1e-7);
  EXPECT_NEAR(HostSegmentPartLength(arc, 1), arcLength, 1e-9);
  EXPECT_THROW(HostSegmentOp24(arc, x, y, arcLength + 0.1, 0), HostError);
  EXPECT_THROW(HostSegmentOp24(arc, x, y, 1.5, 1), HostError);
  EXPECT_THROW(HostSegmentOp24(arc, x, y, 0.5, 3), HostError);

  // A node at a length: on a node it is that node, else a new one there.
  const HostNodeRef atNode = HostSubPathAddNode(Sub(s), arcLength, 0);
  EXPECT_EQ(HostNodeIndex(atNode), 2);
  EXPECT_EQ(HostNodesCount(HostSubPathNodes(Sub(s))), 3);
  const HostNodeRef added = HostSubPathAddNode(Sub(s), arcLength + 4, 0);
  EXPECT_EQ(HostNodeIndex(added), 3);
  EXPECT_DOUBLE_EQ(HostNodeX(added), -4);
  const HostNodeRef half = HostSubPathAddNode(Sub(s), 0.5, 1);
  EXPECT_EQ(HostNodeIndex(half), 2);
  EXPECT_NEAR(HostSegmentLength(Seg(s, 1, 1)), (arcLength + 10) / 2, 1e-6);
  EXPECT_NEAR(HostSubPathLength(Sub(s)), arcLength + 10, 1e-6);
  EXPECT_THROW(HostSubPathAddNode(Sub(s), arcLength + 10.5, 0), HostError);
}

TEST_F(StandinNodeEditingTest, BreaksAtLengthsCutEqualPartsInPathOrder) {
  // A closed square of side 10 opened and cut into four: each break is
  // made on the piece that is left, which then follows as the next path.
  const HostShapeRef s = Poly({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}, true);
  HostSetSubPathClosed(Sub(s), 0);
  for (int i = 1; i <= 3; ++i) HostSubPathOp32(Sub(s, i), 10, 0);
  EXPECT_EQ(Describe(s), "0 0, 10 0 | 10 0, 10 10 | 10 10, 0 10 | 0 10, 0 0");
  // At an open end nothing happens; a fraction counts along the path.
  HostSubPathOp32(Sub(s, 4), 10, 0);
  HostSubPathOp32(Sub(s, 4), 0.25, 1);
  EXPECT_EQ(Describe(s), "0 0, 10 0 | 10 0, 10 10 | 10 10, 0 10 | 0 10, 0 7.5 | 0 7.5, 0 0");
  // A closed path opens where it breaks.
  const HostShapeRef ring = Poly({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}, true);
  HostSubPathOp32(Sub(ring), 15, 0);
  EXPECT_EQ(Describe(ring), "10 5, 10 10, 0 10, 0 0, 10 0, 10 5");
}

TEST_F(StandinNodeEditingTest, ReversedSubPathsAndSegmentsAddedBeforeTheStart) {
  const HostShapeRef s = Poly({{{0, 0}, {10, 0}, {10, 10}}, {{0, 20}, {10, 20}, {10, 30}}}, false);
  HostSetSubPathClosed(Sub(s, 2), -1);
  HostSubPathOp22(Sub(s, 1));
  HostSubPathOp22(Sub(s, 2));
  EXPECT_EQ(Describe(s), "10 10, 10 0, 0 0 | 0 20, 10 30, 10 20 z");

  // Before the start: a line, then a curve whose first control is the
  // one next to the chain; then at the end again.
  const HostSubPathRef sp = Sub(s, 1);
  HostAppendLineSegment(sp, 20, 10, -1);
  HostAppendCurveSegment(sp, 30, 20, 21, 11, 29, 19, -1);
  HostAppendLineSegment(sp, -10, 0, 0);
  EXPECT_EQ(Describe(s), "30 20, ~20 10, 10 10, 10 0, 0 0, -10 0 | 0 20, 10 30, 10 20 z");
  const HostSegmentRef first = Seg(s, 1, 1);
  EXPECT_EQ(HostSegmentStartControlX(first), 29);
  EXPECT_EQ(HostSegmentEndControlX(first), 21);
  EXPECT_THROW(HostAppendLineSegment(Sub(s, 2), 0, 0, -1), HostError);

  // A strip outline built both ways from its start corner, then closed.
  const HostCurveRef strip = HostCreateCurve(app_, doc_);
  const HostSubPathRef outline = HostCreateSubPath(strip, 0, 10);
  HostAppendLineSegment(outline, 0, 0, 0);
  HostAppendLineSegment(outline, 50, 0, 0);
  HostAppendLineSegment(outline, 50, 10, -1);
  HostSetSubPathClosed(outline, -1);
  EXPECT_EQ(Describe(strip), "50 10, 0 10, 0 0, 50 0 z");
}

TEST_F(StandinNodeEditingTest, CopiesOfCurvesAndSegmentsStandAlone) {
  const HostShapeRef s = Poly({{{0, 0}, {10, 0}, {10, 10}}}, false);
  std::static_pointer_cast<StandinShape>(s)->SetSelectedNodes({1});
  const HostCurveRef copy = HostCurveCopy(HostShapeCurve(s));
  HostSetNodeX(HostNodesItem(HostCurveNodes(copy), 1), -5);
  EXPECT_EQ(HostNodeX(Node(s, 1, 1)), 0);
  EXPECT_EQ(HostSelectedNodesCount(HostCurveSelectedNodes(copy)), 0);
  const HostShapeRef made = HostCreateCurveShape(HostActiveLayer(app_), copy);
  EXPECT_EQ(Describe(made), "-5 0, 10 0, 10 10");
  EXPECT_EQ(Describe(HostSegmentAsCurve(Seg(s, 1, 2))), "10 0, 10 10");
  EXPECT_EQ(HostSelectedNodesCount(HostCurveSelectedNodes(HostSubPathAsCurve(Sub(s)))), 0);
  EXPECT_EQ(HostSelectedNodesCount(HostCurveSelectedNodes(HostShapeCurve(s))), 1);
}

TEST_F(StandinNodeEditingTest, SelectedNodesInCurveOrder) {
  const HostShapeRef s = Poly({{{0, 0}, {10, 0}, {20, 0}}, {{0, 10}, {10, 10}}}, false);
  const auto standin = std::static_pointer_cast<StandinShape>(s);
  standin->SetSelectedNodes({3, 1});
  const HostNodesRef selected = HostCurveSelectedNodes(HostShapeCurve(s));
  ASSERT_EQ(HostSelectedNodesCount(selected), 2);
  EXPECT_EQ(HostNodeX(HostSelectedNodesItem(selected, 1)), 10);
  EXPECT_EQ(HostSubPathIndex(HostNodeSubPath(HostSelectedNodesItem(selected, 2))), 2);
  EXPECT_TRUE(HostNodeOp36(Node(s, 2, 1)));
  EXPECT_FALSE(HostNodeOp36(Node(s, 1, 1)));
  // The user's choice is no step of the history.
  const int steps = doc_->UndoSteps();
  standin->SetSelectedNodes({});
  EXPECT_EQ(doc_->UndoSteps(), steps);
  EXPECT_EQ(HostSelectedNodesCount(HostCurveSelectedNodes(HostShapeCurve(s))), 0);
  EXPECT_THROW(standin->SetSelectedNodes({5}), HostError);
}

TEST_F(StandinNodeEditingTest, HitsOnTheOutlineInsideAndBeside) {
  const HostShapeRef rect = HostCreateRectangle(HostActiveLayer(app_), 0, 50, 100, 0);
  const HostShapeRef line = Poly({{{0, 100}, {100, 100}}}, false);
  const HostShapeRef ring =
      Poly({{{200, 0}, {300, 0}, {300, 100}, {200, 100}}, {{220, 20}, {280, 20}, {280, 80}, {220, 80}}}, true);
  struct Case {
    HostShapeRef shape;
    double x, y, hotArea;
    int want;
  };
  const Case cases[] = {
      {rect, 100, 25, -1, 1},   {rect, 100.4, 25, -1, 1}, {rect, 100.6, 25, -1, 0},  {rect, 50, 25, -1, 2},
      {rect, 50, 25, 1e-10, 2}, {rect, 0, 0, 1e-10, 1},   {line, 50, 100, -1, 1},    {line, 50, 99, -1, 0},
      {ring, 250, 50, -1, 0},   {ring, 210, 50, -1, 2},   {ring, 220, 50, 1e-10, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(HostShapeHitTest(c.shape, c.x, c.y, c.hotArea), c.want) << c.x << " " << c.y;
  // A group answers for its members, one's outline before another's inside.
  const HostShapeRef inner = Poly({{{40, 10}, {60, 10}, {60, 40}, {40, 40}}}, true);
  const HostShapeRangeRef range = HostCreateShapeRange(app_);
  HostRangeAdd(range, rect);
  HostRangeAdd(range, inner);
  const HostShapeRef group = HostRangeGroup(range);
  EXPECT_EQ(HostShapeHitTest(group, 40, 25, -1), 1);
  EXPECT_EQ(HostShapeHitTest(group, 20, 25, -1), 2);
  EXPECT_EQ(HostShapeHitTest(group, 20, 60, -1), 0);
}

TEST_F(StandinNodeEditingTest, ReductionDropsNodesTheCourseDoesNotNeed) {
  struct Case {
    const char* what;
    std::function<HostShapeRef()> make;
    std::vector<int> nodes;  // of the range, through the curve from 1; empty: all
    double tolerance;
    int unit;
    const char* want;
  };
  const auto straight = [this] { return Poly({{{0, 0}, {2, 0}, {5, 0}, {10, 0}, {10, 4}, {10, 10}}}, false); };
  const auto zigzag = [this] { return Poly({{{0, 0}, {1, 0.05}, {2, 0}, {3, 0.05}, {4, 0}}}, false); };
  // A square that starts halfway along an edge, every edge halved.
  const auto square = [this] {
    return Poly({{{5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 5}, {0, 0}}}, true);
  };
  const Case cases[] = {
      {"runs of straight nodes; corners and open ends stay",
       straight,
       {},
       0.01,
       HostUnit::Millimeter,
       "0 0, 10 0, 10 10"},
      {"only the range's nodes", straight, {2, 5}, 0.01, HostUnit::Millimeter, "0 0, 5 0, 10 0, 10 10"},
      {"a wobble within the tolerance", zigzag, {}, 0.1, HostUnit::Millimeter, "0 0, 4 0"},
      {"a wobble beyond it", zigzag, {}, 0.01, HostUnit::Millimeter, "0 0, 1 0.05, 2 0, 3 0.05, 4 0"},
      {"the tolerance in the document's unit", zigzag, {}, 0.01, HostUnit::Inch, "0 0, 4 0"},
      {"a closed path keeps its corners only", square, {}, 0.01, HostUnit::Millimeter, "10 0, 10 10, 0 10, 0 0 z"},
  };
  for (const Case& c : cases) {
    const HostShapeRef s = c.make();
    HostNodeRangeRef range = HostNodesRange(HostCurveNodes(HostShapeCurve(s)));
    if (!c.nodes.empty()) {
      range = HostCreateNodeRange(app_);
      for (int k : c.nodes) HostNodeRangeAdd(range, HostNodesItem(HostCurveNodes(HostShapeCurve(s)), k));
    }
    HostSetDocumentUnit(doc_, c.unit);
    const int steps = doc_->UndoSteps();
    HostNodeRangeOp23(range, c.tolerance);
    HostSetDocumentUnit(doc_, HostUnit::Millimeter);
    EXPECT_EQ(Describe(s), c.want) << c.what;
    EXPECT_EQ(doc_->UndoSteps(), steps + 1) << c.what;
    HostDeleteShape(s);
  }
  EXPECT_THROW(HostNodeRangeOp23(HostCreateNodeRange(app_), -1), HostError);
}

TEST_F(StandinNodeEditingTest, AReducedCurveStaysWithinTheToleranceOfItsCourse) {
  // A circle of radius 10 whose four arcs are each split in four: back to
  // about its four arcs, the area as before within the tolerance.
  const HostShapeRef circle = Circle(0, 0, 10);
  for (int i = 4; i >= 1; --i) {
    const HostSegmentRef seg = Seg(circle, 1, i);
    HostSegmentAddNodeAt(seg, 0.5, 2);
    HostSegmentAddNodeAt(seg, 0.5, 2);
    HostSegmentAddNodeAt(Seg(circle, 1, i + 2), 0.5, 2);
  }
  ASSERT_EQ(HostNodesCount(HostSubPathNodes(Sub(circle))), 16);
  const double area = Area(circle), length = HostSubPathLength(Sub(circle));
  HostNodeRangeOp23(HostNodesRange(HostCurveNodes(HostShapeCurve(circle))), 0.01);
  const int left = HostNodesCount(HostSubPathNodes(Sub(circle)));
  EXPECT_GE(left, 3);
  EXPECT_LE(left, 5);
  EXPECT_NEAR(Area(circle), area, 0.01 * length);
  // Every point of the new course lies within the tolerance of the circle.
  for (int i = 0; i < 200; ++i) {
    double x = 0, y = 0;
    HostSubPathPointAt(Sub(circle), i / 200.0, 1, x, y);
    EXPECT_NEAR(std::hypot(x, y), 10, 0.01) << i;
  }
  // The nodes that are left stay smooth: the course leaves each of them
  // the way it arrives.
  for (int k = 1; k <= left; ++k) {
    const HostNodeRef n = Node(circle, 1, k);
    const HostSegmentRef in = HostNodeSegment(n), out = HostSegmentNext(in);
    const double ax = HostNodeX(n) - HostSegmentEndControlX(in), ay = HostNodeY(n) - HostSegmentEndControlY(in);
    const double bx = HostSegmentStartControlX(out) - HostNodeX(n), by = HostSegmentStartControlY(out) - HostNodeY(n);
    EXPECT_NEAR((ax * by - ay * bx) / (std::hypot(ax, ay) * std::hypot(bx, by)), 0, 1e-9) << k;
    EXPECT_GT(ax * bx + ay * by, 0) << k;
  }
}

}  // namespace
}  // namespace zelk
