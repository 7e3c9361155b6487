// What the neon tube tools rely on of the host: outlines turned into
// objects and copied, line styles and outline setting 27, nodes added at
// lengths along sub-paths, segments found at points and measured in part,
// node reduction, hit tests and the shapes of a layer.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <string>

#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/standin/StandinHost.h"
#include "platform/standin/StandinShape.h"
#include "platform/standin/StandinSvg.h"

namespace zelk {
namespace {

using Points = std::initializer_list<std::array<double, 2>>;

class StandinTubeSupportTest : public ::testing::Test {
 protected:
  StandinTubeSupportTest() : app_(StandinApplication::Create()), doc_(app_->NewDocument()) {}

  HostLayerRef Layer() const { return HostActiveLayer(app_); }
  HostShapeRef Poly(Points points, bool closed = false) const {
    const HostCurveRef c = HostCreateCurve(app_, doc_);
    const HostSubPathRef sp = HostCreateSubPath(c, points.begin()->at(0), points.begin()->at(1));
    for (auto p = points.begin() + 1; p != points.end(); ++p) HostAppendLineSegment(sp, p->at(0), p->at(1));
    if (closed) HostSetSubPathClosed(sp, -1);
    return HostCreateCurveShape(Layer(), c);
  }
  static HostSubPathRef Sub(const HostShapeRef& s, int i = 1) {
    return HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(s)), i);
  }
  // The area of a curve of straight closed sub-paths, holes taken off.
  static double Area(const HostShapeRef& s) {
    double sum = 0;
    const HostSubPathsRef subs = HostCurveSubPaths(HostShapeCurve(s));
    for (int i = 1; i <= HostSubPathsCount(subs); ++i) {
      const HostNodesRef nodes = HostSubPathNodes(HostSubPathsItem(subs, i));
      const int n = HostNodesCount(nodes);
      for (int k = 1; k <= n; ++k) {
        const HostNodeRef a = HostNodesItem(nodes, k), b = HostNodesItem(nodes, k % n + 1);
        sum += HostNodeX(a) * HostNodeY(b) - HostNodeX(b) * HostNodeY(a);
      }
    }
    return std::abs(sum) / 2;
  }
  static void Stroke(const HostShapeRef& s, double width, int r, int g, int b) {
    HostSetOutlineWidth(HostShapeOutline(s), width);
    HostSetColorRGB(HostOutlineColor(HostShapeOutline(s)), r, g, b);
  }

  std::shared_ptr<StandinApplication> app_;
  std::shared_ptr<StandinDocument> doc_;
};

TEST_F(StandinTubeSupportTest, AnOutlineBecomesItsStrokeWithButtEndsAndMitredCorners) {
  // An L of two 100 mm legs, 10 mm wide: butt ends add nothing beyond the
  // ends, the mitred outer corner fills the square a round or bevelled one
  // would cut off: 105 x 10 + 95 x 10 = 2000 mm2.
  const HostShapeRef line = Poly({{0, 0}, {100, 0}, {100, 100}});
  Stroke(line, 10, 200, 10, 20);
  HostSetShapeName(line, "tube");
  const int steps = doc_->UndoSteps();
  const HostShapeRef object = HostOutlineToObject(HostShapeOutline(line));
  EXPECT_EQ(doc_->UndoSteps(), steps + 1);
  ASSERT_TRUE(object);
  EXPECT_NEAR(Area(object), 2000, 1e-3);
  EXPECT_NEAR(HostBoxLeft(object), 0, 1e-6);
  EXPECT_NEAR(HostBoxRight(object), 105, 1e-6);
  EXPECT_NEAR(HostBoxBottom(object), -5, 1e-6);
  EXPECT_NEAR(HostBoxTop(object), 100, 1e-6);
  // Filled with the outline's colour, without an outline of its own.
  EXPECT_EQ(HostOutlineType(HostShapeOutline(object)), HostOutlineKind::None);
  EXPECT_EQ(HostColorRed(HostFillColor(HostShapeFill(object))), 200);
  EXPECT_EQ(HostColorBlue(HostFillColor(HostShapeFill(object))), 20);
  // The line had no fill: it is gone (the one shape left is the object).
  EXPECT_EQ(HostDocumentShapesCount(HostDocumentShapes(doc_)), 1);
  EXPECT_THROW(HostGetShapeName(line), HostError);
  HostUndo(doc_, 1);
  EXPECT_EQ(HostGetShapeName(line), "tube");
  EXPECT_EQ(HostOutlineWidth(HostShapeOutline(line)), 10);
}

TEST_F(StandinTubeSupportTest, AFilledShapeKeepsItsFillAndLosesItsOutline) {
  const HostShapeRef square = Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
  Stroke(square, 2, 0, 0, 0);
  HostSetUniformFill(HostShapeFill(square), HostCreateRGBColor(app_, 0, 255, 0));
  const HostShapeRef ring = HostOutlineToObject(HostShapeOutline(square));
  // A closed outline is a ring 2 mm wide about the square: 12^2 - 8^2.
  EXPECT_NEAR(Area(ring), 144 - 64, 1e-6);
  EXPECT_EQ(HostOutlineType(HostShapeOutline(square)), HostOutlineKind::None);
  EXPECT_EQ(HostColorGreen(HostFillColor(HostShapeFill(square))), 255);
  // The object lies just above the shape.
  EXPECT_EQ(doc_->TopLevelShapes().back().get(), ring.get());

  // Without an outline there is nothing to convert.
  EXPECT_THROW(HostOutlineToObject(HostShapeOutline(square)), HostError);
  const HostShapeRef hairless = Poly({{0, 0}, {10, 0}});
  HostSetOutlineWidth(HostShapeOutline(hairless), 0);
  EXPECT_THROW(HostOutlineToObject(HostShapeOutline(hairless)), HostError);
}

TEST_F(StandinTubeSupportTest, OutlinesAreCopiedStyledAndKeepSettingTwentySeven) {
  const HostShapeRef a = Poly({{0, 0}, {10, 0}}), b = Poly({{0, 5}, {10, 5}});
  Stroke(a, 8, 255, 0, 0);
  HostOutlineCopyFrom(HostShapeOutline(b), HostShapeOutline(a));
  EXPECT_TRUE(HostOutlineMatches(HostShapeOutline(a), HostShapeOutline(b)));

  const HostOutlineStylesRef styles = HostOutlineStyles(app_);
  ASSERT_GE(HostOutlineStylesCount(styles), 1);
  EXPECT_THROW(HostOutlineStylesItem(styles, HostOutlineStylesCount(styles)), HostError);
  HostSetOutlineStyle(HostShapeOutline(b), HostOutlineStylesItem(styles, 0));

  HostOutlineFlag27(HostShapeOutline(b), 0);
  HostOutlineFlag29(HostShapeOutline(b), 1);
  EXPECT_EQ(HostShapeOutline(b)->Flag27(), 0);
  EXPECT_EQ(HostShapeOutline(a)->Flag27(), -1);
  EXPECT_EQ(HostShapeOutline(b)->Flag29(), 1);
  EXPECT_EQ(HostShapeOutline(a)->Flag29(), 0);
  const auto again = ParseSvgDocument(SvgDocumentText(*doc_), "again.svg");
  const auto shapes = again->TopLevelShapes();
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[0]->State().Outline.Flag27, -1);
  EXPECT_EQ(shapes[1]->State().Outline.Flag27, 0);
  EXPECT_EQ(shapes[0]->State().Outline.Flag29, 0);
  EXPECT_EQ(shapes[1]->State().Outline.Flag29, 1);
}

TEST_F(StandinTubeSupportTest, NodesGoAtLengthsAlongSubPathsAndSegmentsAreFoundAndMeasured) {
  // A closed 100 x 100 square from (0, 0).
  const HostShapeRef square = Poly({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true);
  const HostSubPathRef sp = Sub(square);
  const HostNodeRef n = HostSubPathAddNode(sp, 150, 0);
  EXPECT_EQ(HostNodeIndex(n), 3);
  EXPECT_DOUBLE_EQ(HostNodeX(n), 100);
  EXPECT_DOUBLE_EQ(HostNodeY(n), 50);
  // A node already there is returned; the end of a closed sub-path is its
  // first node.
  EXPECT_EQ(HostNodeIndex(HostSubPathAddNode(sp, 100, 0)), 2);
  EXPECT_EQ(HostNodeIndex(HostSubPathAddNode(sp, 400, 0)), 1);
  const HostNodeRef left = HostSubPathAddNode(sp, 0.875, 1);  // 350 along: halfway down the left side
  EXPECT_EQ(HostNodeIndex(left), 6);
  EXPECT_DOUBLE_EQ(HostNodeY(left), 50);
  EXPECT_EQ(HostSegmentsCount(HostSubPathSegments(sp)), 6);
  EXPECT_THROW(HostSubPathAddNode(sp, 401, 0), HostError);
  // A node's handle follows it when nodes are added before it.
  HostSubPathAddNode(sp, 250, 0);
  EXPECT_EQ(HostNodeIndex(left), 7);
  EXPECT_DOUBLE_EQ(HostNodeX(left), 0);
  EXPECT_DOUBLE_EQ(HostNodeY(left), 50);

  // The segment at a point: within the host's own 0.5 mm.
  double t = 0;
  const HostSegmentRef seg = HostSubPathSegmentAt(sp, 30, 0.4, -1.0, t);
  ASSERT_TRUE(seg);
  EXPECT_EQ(HostSegmentIndex(seg), 1);
  EXPECT_NEAR(t, 0.3, 1e-9);
  EXPECT_NEAR(HostSegmentPartLength(seg, t), 30, 1e-9);
  EXPECT_FALSE(HostSubPathSegmentAt(sp, 30, 0.6, -1.0, t));
  EXPECT_TRUE(HostSubPathSegmentAt(sp, 30, 0.6, 2.0, t));
  // The host's own hot area stays 0.5 mm however wide the outline is.
  HostSetOutlineWidth(HostShapeOutline(square), 8);
  EXPECT_FALSE(HostSubPathSegmentAt(sp, 30, 3.9, -1.0, t));

  // A quarter circle's half is half its length, its point at t found.
  const HostCurveRef c = HostCreateCurve(app_, doc_);
  const double k = 0.5522847498 * 10;
  HostAppendCurveSegment(HostCreateSubPath(c, 10, 0), 0, 10, 10, k, k, 10);
  const HostShapeRef arc = HostCreateCurveShape(Layer(), c);
  const HostSegmentRef quarter = HostSegmentsItem(HostSubPathSegments(Sub(arc)), 1);
  EXPECT_NEAR(HostSegmentPartLength(quarter, 0.5), HostSegmentLength(quarter) / 2, 1e-9);
  EXPECT_NEAR(HostSegmentPartLength(quarter, 1), HostSegmentLength(quarter), 1e-12);
  double x = 0, y = 0;
  HostSegmentOp24(quarter, x, y, 0.5, 2);
  EXPECT_NEAR(x, y, 1e-9);
  EXPECT_NEAR(std::hypot(x, y), 10, 0.01);
  // Half the length, as a fraction or a length, is the same point.
  double fx = 0, fy = 0, lx = 0, ly = 0;
  HostSegmentOp24(quarter, fx, fy, 0.5, 1);
  HostSegmentOp24(quarter, lx, ly, HostSegmentLength(quarter) / 2, 0);
  EXPECT_NEAR(fx, x, 1e-6);
  EXPECT_NEAR(fy, y, 1e-6);
  EXPECT_NEAR(lx, x, 1e-6);
  EXPECT_NEAR(ly, y, 1e-6);
  EXPECT_THROW(HostSegmentOp24(quarter, x, y, 0.5, 3), HostError);
}

TEST_F(StandinTubeSupportTest, NodeReductionTakesOutNodesWithinTheTolerance) {
  // Nodes 2 and 3 lie within 1 mm of the line from node 1 to node 4, the
  // corner; node 5 lies on the straight run to node 6, the open end.
  const HostShapeRef line = Poly({{0, 0}, {30, 0.5}, {60, -0.5}, {100, 0}, {100, 100}, {100, 200}});
  HostNodeRangeOp23(HostNodesRange(HostCurveNodes(HostShapeCurve(line))), 1.0);
  const HostNodesRef nodes = HostSubPathNodes(Sub(line));
  ASSERT_EQ(HostNodesCount(nodes), 3);
  EXPECT_DOUBLE_EQ(HostNodeX(HostNodesItem(nodes, 2)), 100);
  EXPECT_DOUBLE_EQ(HostNodeY(HostNodesItem(nodes, 2)), 0);
  EXPECT_DOUBLE_EQ(HostNodeY(HostNodesItem(nodes, 3)), 200);

  // A closed square keeps its corners; a curve segment on a straight course
  // goes like a line.
  const HostShapeRef square = Poly({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true);
  HostNodeRangeOp23(HostNodesRange(HostCurveNodes(HostShapeCurve(square))), 1.0);
  EXPECT_EQ(HostNodesCount(HostSubPathNodes(Sub(square))), 4);
  const HostShapeRef bent = Poly({{0, 0}, {50, 0}, {100, 0}});
  HostSetSegmentType(HostSegmentsItem(HostSubPathSegments(Sub(bent)), 1), HostSegmentKind::Curve);
  HostNodeRangeOp23(HostNodesRange(HostCurveNodes(HostShapeCurve(bent))), 1.0);
  EXPECT_EQ(HostNodesCount(HostSubPathNodes(Sub(bent))), 2);
}

TEST_F(StandinTubeSupportTest, HitTestsTellTheOutlineFromTheInsideWhateverTheStroke) {
  const HostShapeRef line = Poly({{0, 0}, {100, 0}});
  const HostShapeRef square = Poly({{200, 0}, {300, 0}, {300, 100}, {200, 100}}, true);
  EXPECT_EQ(HostShapeHitTest(line, 50, 0.4, -1.0), 1);
  EXPECT_EQ(HostShapeHitTest(line, 50, 0.6, -1.0), 0);
  EXPECT_EQ(HostShapeHitTest(line, 50, 0.6, 2.0), 1);
  // A tube-wide stroke does not widen the host's own hot area.
  HostSetOutlineWidth(HostShapeOutline(line), 10);
  EXPECT_EQ(HostShapeHitTest(line, 50, 0.4, -1.0), 1);
  EXPECT_EQ(HostShapeHitTest(line, 50, 4.9, -1.0), 0);
  // Inside a closed shape is 2, filled or not; its outline is 1.
  EXPECT_EQ(HostShapeHitTest(square, 250, 50, -1.0), 2);
  HostSetUniformFill(HostShapeFill(square), HostCreateRGBColor(app_, 0, 0, 0));
  EXPECT_EQ(HostShapeHitTest(square, 250, 50, -1.0), 2);
  EXPECT_EQ(HostShapeHitTest(square, 250, 0.3, -1.0), 1);

  const HostShapesRef layerShapes = HostLayerShapes(Layer());
  EXPECT_EQ(HostLayerShapesCount(layerShapes), 2);
  EXPECT_TRUE(HostColorIsSame(HostOutlineColor(HostShapeOutline(line)), HostOutlineColor(HostShapeOutline(square))));
}

}  // namespace
}  // namespace zelk
