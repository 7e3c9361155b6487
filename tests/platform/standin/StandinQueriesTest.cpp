// Questions tools ask about shapes: lengths, nodes, boxes, where a point
// lies against a whole curve, whether fills, outlines and colours match,
// and the shapes of a layer.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/standin/StandinHost.h"

namespace zelk {
namespace {

// Checks what the host calls report about shapes, their curves and their styles, against small
// drawings whose answers can be worked out by hand. GoogleTest builds a new fixture for each test,
// so each starts with its own application and an empty document, and counts can start from zero.
// The tests draw on the active layer through the host functions and read the results back through
// them too; the curve test measures the one curve that Ring builds.
class StandinQueriesTest : public ::testing::Test {
 protected:
  StandinQueriesTest() : app_(StandinApplication::Create()), doc_(app_->NewDocument()) {}
  // A ring: the outer square 0..30 and the hole 10..20, and an open tail.
  HostShapeRef Ring() {
    const HostCurveRef c = HostCreateCurve(app_, doc_);
    // Both squares run the same way round, (l, l) to the right, then up, then left, so the hole is
    // not marked by an opposite direction.
    for (const auto& [l, size] : {std::pair{0.0, 30.0}, std::pair{10.0, 10.0}}) {
      const HostSubPathRef sp = HostCreateSubPath(c, l, l);
      HostAppendLineSegment(sp, l + size, l);
      HostAppendLineSegment(sp, l + size, l + size);
      HostAppendLineSegment(sp, l, l + size);
      // Closing supplies the fourth side without adding a node: three segments are drawn, yet each
      // square counts 4 nodes and its full perimeter.
      HostSetSubPathClosed(sp, -1);
    }
    HostAppendLineSegment(HostCreateSubPath(c, 40, 0), 40, 5);
    return HostCreateCurveShape(HostActiveLayer(app_), c);
  }
  // app_ must stay declared before doc_: members are initialised in declaration order, and doc_ is
  // made by calling app_.
  std::shared_ptr<StandinApplication> app_;
  std::shared_ptr<StandinDocument> doc_;
  HostApplicationRef App() const { return app_; }
};

TEST_F(StandinQueriesTest, LengthNodesBoxesAndPointsOfAWholeCurve) {
  const HostShapeRef ring = Ring();
  const HostCurveRef c = HostShapeCurve(ring);
  // The outer square gives 4 x 30, the hole 4 x 10 and the open tail 5.
  EXPECT_DOUBLE_EQ(HostCurveLength(c), 120 + 40 + 5);
  // Every node once: 4 + 4 + 2.
  const HostNodesRef nodes = HostCurveNodes(c);
  // Numbering starts at 1 and runs on through the sub-paths: node 5 is the hole's first corner
  // (10, 10), node 10 the tail's upper end (40, 5).
  ASSERT_EQ(HostNodesCount(nodes), 10);
  EXPECT_EQ(HostNodeX(HostNodesItem(nodes, 5)), 10);
  EXPECT_EQ(HostNodeY(HostNodesItem(nodes, 10)), 5);
  EXPECT_THROW(HostNodesItem(nodes, 11), HostError);

  struct Point {
    double x, y;
    int want;
  };
  // In order: between the squares, in the hole, on the hole's left side, on the open tail, and
  // between the outer square and the tail. The hole counts as outside although both squares turn
  // the same way, so crossings decide and not winding. The tolerance is practically zero, so the
  // points meant to be on the curve lie on it exactly.
  for (const Point& p : {Point{5, 5, HostPointPosition::Inside}, Point{15, 15, HostPointPosition::Outside},
                         Point{10, 15, HostPointPosition::On}, Point{40, 3, HostPointPosition::On},
                         Point{35, 3, HostPointPosition::Outside}})
    EXPECT_EQ(HostCurvePointPosition(c, p.x, p.y, 1e-20), p.want) << p.x << " " << p.y;

  double x = 0, y = 0, w = 0, h = 0;
  // The open tail at x = 40 widens the box beyond the square's 30.
  HostShapeGetBoundingBox(ring, x, y, w, h);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 30);
  HostSubPathGetBoundingBox(HostSubPathsItem(HostCurveSubPaths(c), 2), x, y, w, h);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 10);
  EXPECT_EQ(w, 10);
  EXPECT_THROW(HostShapeGetBoundingBox(ring, x, y, w, h, 1), HostError);
}

TEST_F(StandinQueriesTest, FillsOutlinesAndColoursMatch) {
  const HostLayerRef layer = HostActiveLayer(App());
  const HostShapeRef a = HostCreateRectangle(layer, 0, 1, 1, 0), b = HostCreateRectangle(layer, 0, 1, 1, 0);
  EXPECT_TRUE(HostFillMatches(HostShapeFill(a), HostShapeFill(b)));  // both none
  EXPECT_TRUE(HostOutlineMatches(HostShapeOutline(a), HostShapeOutline(b)));
  HostSetUniformFill(HostShapeFill(a), HostCreateCMYKColor(App(), 0, 0, 0, 100));
  EXPECT_FALSE(HostFillMatches(HostShapeFill(a), HostShapeFill(b)));
  // A second colour object with equal components must match, so fills are compared by value.
  HostSetUniformFill(HostShapeFill(b), HostCreateCMYKColor(App(), 0, 0, 0, 100));
  EXPECT_TRUE(HostFillMatches(HostShapeFill(a), HostShapeFill(b)));
  HostSetOutlineWidth(HostShapeOutline(b), 0.2);
  EXPECT_FALSE(HostOutlineMatches(HostShapeOutline(a), HostShapeOutline(b)));
  EXPECT_DOUBLE_EQ(HostGetOutlineWidth(HostShapeOutline(b)), 0.2);
  HostSetNoOutline(HostShapeOutline(a));
  HostSetNoOutline(HostShapeOutline(b));
  // The two widths differed before; once neither shape has an outline, that no longer counts, and
  // the width reads 0.
  EXPECT_TRUE(HostOutlineMatches(HostShapeOutline(a), HostShapeOutline(b)));
  EXPECT_EQ(HostGetOutlineWidth(HostShapeOutline(b)), 0);

  struct Case {
    HostColorRef a, b;
    bool want;
  };
  const HostColorRef named = HostCreateRGBColor(App(), 255, 0, 0);
  const Case cases[] = {
      {HostCreateRGBColor(App(), 255, 0, 0), named, true},
      {HostCreateRGBColor(App(), 255, 0, 1), named, false},
      {HostCreateCMYKColor(App(), 0, 100, 100, 0), named, false},  // the same red, another model
      {HostCreateCMYKColor(App(), 0, 100, 100, 0), HostCreateCMYKColor(App(), 0, 100, 100, 0), true},
      {HostCreateCMYKColor(App(), 0, 100, 100, 1), HostCreateCMYKColor(App(), 0, 100, 100, 0), false},
  };
  for (const Case& c : cases) EXPECT_EQ(HostColorMatches(c.a, c.b), c.want);
}

TEST_F(StandinQueriesTest, TheShapesOfALayerAndEmptyingARange) {
  const HostLayerRef layer = HostActiveLayer(App());
  // Taken while the layer is empty and never fetched again: the later counts hold only because the
  // collection follows the layer.
  const HostShapesRef shapes = HostLayerShapes64(layer);
  EXPECT_EQ(HostShapesCount(shapes), 0);
  const HostShapeRef a = HostCreateRectangle(layer, 0, 1, 1, 0);
  HostCreateRectangle(layer, 0, 1, 1, 0);
  EXPECT_EQ(HostShapesCount(shapes), 2);
  EXPECT_EQ(HostShapesItem(shapes, 1), a);
  HostDeleteShape(a);
  EXPECT_EQ(HostShapesCount(shapes), 1);
  const HostShapeRangeRef r = HostShapesFindAll(shapes);
  EXPECT_EQ(HostRangeCount(r), 1);
  HostRangeRemoveAll(r);
  EXPECT_EQ(HostRangeCount(r), 0);
}

}  // namespace
}  // namespace zelk
