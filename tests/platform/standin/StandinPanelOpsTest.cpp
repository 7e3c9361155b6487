// What the panel generators build their mounts and holes with: welded
// shapes, corners rounded to fit their sides, the selection joined into one
// curve in the order it was selected, sub-paths turned round, and closed
// shapes cut out of a closed outline.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostSubPath.h"
#include "platform/standin/StandinGeometry.h"
#include "platform/standin/StandinHost.h"
#include "platform/standin/StandinShape.h"

namespace zelk {
namespace {

constexpr double kPi = std::numbers::pi;
// What a fillet of radius r takes from a convex corner of 90 degrees (and
// gives to a concave one).
double CornerArea(double r) { return r * r * (1 - kPi / 4); }

// The area a curve encloses: the signed areas of its sub-paths, flattened
// finely, added up (holes run the other way round), taken positive.
double NetArea(const standin::CurveData& c) {
  double sum = 0;
  for (const auto& sp : c.SubPaths) {
    const std::vector<standin::Pt> pts = standin::FlattenSubPath(sp, 1e-6, 1 << 16);
    for (size_t i = 0; i < pts.size(); ++i) {
      const standin::Pt& a = pts[i];
      const standin::Pt& b = pts[(i + 1) % pts.size()];
      sum += (a.X * b.Y - b.X * a.Y) / 2;
    }
  }
  return std::abs(sum);
}

using Points = std::initializer_list<std::array<double, 2>>;

class StandinPanelOpsTest : public ::testing::Test {
 protected:
  StandinPanelOpsTest() : app_(StandinApplication::Create()), doc_(app_->NewDocument()) {}

  HostShapeRef Poly(Points points) {
    const HostCurveRef c = HostCreateCurve(app_, doc_);
    const HostSubPathRef sp = HostCreateSubPath(c, points.begin()->at(0), points.begin()->at(1));
    for (auto p = points.begin() + 1; p != points.end(); ++p) HostAppendLineSegment(sp, p->at(0), p->at(1));
    HostSetSubPathClosed(sp, -1);
    return HostCreateCurveShape(HostActiveLayer(app_), c);
  }
  HostShapeRef Rect(double x1, double y1, double x2, double y2) {
    return HostCreateRectangle(HostActiveLayer(app_), x1, y1, x2, y2);
  }
  static double Area(const HostShapeRef& s) { return NetArea(StandinShapeOf(s)->OutlineCurveMM()); }
  static int SubPaths(const HostShapeRef& s) { return HostSubPathsCount(HostCurveSubPaths(HostShapeCurve(s))); }
  static int Nodes(const HostShapeRef& s, int sub = 1) {
    return HostNodesCount(HostSubPathNodes(HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(s)), sub)));
  }
  static bool Alive(const HostShapeRef& s) { return StandinShapeOf(s)->IsLive(); }
  size_t TopLevel() const { return doc_->TopLevelShapes().size(); }

  std::shared_ptr<StandinApplication> app_;
  std::shared_ptr<StandinDocument> doc_;
};

TEST_F(StandinPanelOpsTest, TwoOverlappingRectanglesWeldIntoOneOutline) {
  const HostShapeRef a = Rect(0, 0, 20, 10), b = Rect(10, 5, 30, 20);
  const HostShapeRef u = HostShapeBoolean75(a, b, 0, 0);
  ASSERT_TRUE(u);
  EXPECT_EQ(SubPaths(u), 1);
  EXPECT_EQ(Nodes(u), 8);
  EXPECT_NEAR(Area(u), 200 + 300 - 50, 1e-6);
  EXPECT_EQ(HostBoxLeft(u), 0);
  EXPECT_EQ(HostBoxTop(u), 20);
  // Keep flags 0: both inputs go.
  EXPECT_FALSE(Alive(a));
  EXPECT_FALSE(Alive(b));
  EXPECT_EQ(TopLevel(), 1u);
}

TEST_F(StandinPanelOpsTest, FilletsWithFlagZeroRoundEveryCornerFittingShortSides) {
  struct Case {
    const char* what;
    Points outline;
    double radius;
    int flag;
    double area;
    int nodes;
  };
  const Case cases[] = {
      // Two fillets share each short side: half of it each, exactly, so
      // the ends are half circles (of two pieces each) and the long sides
      // stay.
      {"a 10 x 60 slot becomes a stadium", {{0, 0}, {10, 0}, {10, 60}, {0, 60}}, 5, 0, 600 - 4 * CornerArea(5), 10},
      // 6 wide: the radius is cut down to 3 at every corner.
      {"a 6 x 60 slot: radius 3", {{0, 0}, {6, 0}, {6, 60}, {0, 60}}, 5, 0, 360 - 4 * CornerArea(3), 6},
      {"the same left as it was with -1", {{0, 0}, {6, 0}, {6, 60}, {0, 60}}, 5, -1, 360, 4},
      // Five convex corners and a concave one, each two arc ends.
      {"an L: the inner corner rounded outwards",
       {{0, 0}, {40, 0}, {40, 10}, {10, 10}, {10, 40}, {0, 40}},
       2,
       0,
       700 - 5 * CornerArea(2) + CornerArea(2),
       12},
      // The arm ends are 10 wide: the four corners at them get 5; the
      // outer and the inner corner keep 8.
      {"an L with a radius too big for its arm ends",
       {{0, 0}, {40, 0}, {40, 10}, {10, 10}, {10, 40}, {0, 40}},
       8,
       0,
       700 - CornerArea(8) - 4 * CornerArea(5) + CornerArea(8),
       16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HostShapeRef s = Poly(c.outline);
    HostNodeRangeFillet(HostNodesRange(HostCurveNodes(HostShapeCurve(s))), c.radius, c.flag);
    EXPECT_NEAR(Area(s), c.area, 0.01);  // arcs as cubics
    EXPECT_EQ(Nodes(s), c.nodes);
    EXPECT_TRUE(HostSubPathClosed(HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(s)), 1)));
  }
}

TEST_F(StandinPanelOpsTest, TheFirstChildJoinsTheSelectionInTheOrderItWasSelected) {
  const HostShapeRef line = HostCreateLineSegment(HostActiveLayer(app_), 0, 0, 10, 10);
  HostSetOutlineColor(HostShapeOutline(line), HostCreateRGBColor(app_, 255, 0, 0));
  const HostShapeRef circle = HostCreateEllipse2(HostActiveLayer(app_), 30, 5, 4, 0, 0, 360, 0);
  const HostShapeRef other = Rect(50, 0, 60, 10);
  HostClearSelection(doc_);
  HostSelectShape(line);
  HostSelectShape(circle);
  const HostShapeRef joined = HostShapeFirstChild(HostSelectionShape(app_));
  ASSERT_TRUE(joined);
  EXPECT_EQ(HostShapeType(joined), HostShapeKind::Curve);
  ASSERT_EQ(SubPaths(joined), 2);
  EXPECT_EQ(Nodes(joined, 1), 2);  // the line first
  EXPECT_EQ(Nodes(joined, 2), 4);  // the circle converted
  EXPECT_FALSE(Alive(line));
  EXPECT_FALSE(Alive(circle));
  EXPECT_TRUE(Alive(other));
  // The line's style; the result alone is selected.
  EXPECT_EQ(StandinShapeOf(joined)->State().Outline.Color.R, 255);
  ASSERT_EQ(doc_->Selection().size(), 1u);
  EXPECT_EQ(doc_->Selection()[0], StandinShapeOf(joined));
  EXPECT_EQ(TopLevel(), 2u);
  // Selected the other way round, the circle comes first.
  const HostShapeRef line2 = HostCreateLineSegment(HostActiveLayer(app_), 0, 0, 10, 10);
  HostClearSelection(doc_);
  HostSelectShape(other);
  HostSelectShape(line2);
  const HostShapeRef second = HostShapeFirstChild(HostSelectionShape(app_));
  EXPECT_EQ(Nodes(second, 1), 4);
  EXPECT_EQ(Nodes(second, 2), 2);
  HostClearSelection(doc_);
  EXPECT_THROW(HostShapeFirstChild(HostSelectionShape(app_)), HostError);
}

TEST_F(StandinPanelOpsTest, ASubPathTurnsRoundAlone) {
  const HostCurveRef c = HostCreateCurve(app_, doc_);
  HostAppendLineSegment(HostCreateSubPath(c, 0, 0), 10, 10);
  HostAppendLineSegment(HostCreateSubPath(c, 20, 0), 30, 0);
  const HostShapeRef s = HostCreateCurveShape(HostActiveLayer(app_), c);
  HostSubPathOp22(HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(s)), 1));
  const HostSubPathsRef paths = HostCurveSubPaths(HostShapeCurve(s));
  EXPECT_EQ(HostNodeX(HostSubPathStartNode(HostSubPathsItem(paths, 1))), 10);
  EXPECT_EQ(HostNodeX(HostSubPathEndNode(HostSubPathsItem(paths, 1))), 0);
  EXPECT_EQ(HostNodeX(HostSubPathStartNode(HostSubPathsItem(paths, 2))), 20);
}

TEST_F(StandinPanelOpsTest, ClosedShapesJoinedAsOneAreCutOutOfAnOutline) {
  const HostShapeRef outline = Poly({{0, 0}, {100, 0}, {100, 50}, {0, 50}});
  // A hole inside and a notch reaching over the right edge.
  const HostShapeRef hole = HostCreateEllipse2(HostActiveLayer(app_), 20, 25, 5, 0, 0, 360, 0);
  const HostShapeRef notch = Rect(90, 10, 120, 20);
  HostClearSelection(doc_);
  HostSelectShape(hole);
  HostSelectShape(notch);
  const HostShapeRef cutter = HostShapeFirstChild(HostSelectionShape(app_));
  const HostShapeRef cut = HostShapeBoolean76(cutter, outline, 0, 0);
  ASSERT_TRUE(cut);
  EXPECT_NEAR(Area(cut), 5000 - 25 * kPi - 100, 0.05);  // the circle as four cubics
  EXPECT_EQ(SubPaths(cut), 2);
  EXPECT_FALSE(Alive(outline));
  EXPECT_FALSE(Alive(cutter));
}

// A rotation centre once set is a point of the shape: copies, mirrors and
// moves take it along, and a turn goes about where it went.
TEST_F(StandinPanelOpsTest, ARotationCentreTravelsWithCopiesAndMirrors) {
  const HostShapeRef s = Rect(0, 0, 20, 10);
  HostSetRotationCenterX(s, 20);
  HostSetRotationCenterY(s, 0);  // the bottom right corner
  const HostShapeRef copy = HostDuplicateShape(s, 100, 50);
  EXPECT_EQ(HostGetRotationCenterX(copy), 120);
  EXPECT_EQ(HostGetRotationCenterY(copy), 50);
  // Mirrored about the box's centre: the corner becomes the bottom left.
  HostSetReferencePoint(doc_, HostRefPoint::Center);
  HostStretchShape(copy, -1, 1, 0);
  EXPECT_EQ(HostGetRotationCenterX(copy), 100);
  EXPECT_EQ(HostGetRotationCenterY(copy), 50);
  // Absolute angles about it.
  HostSetRotationAngle(copy, 90);
  HostSetRotationAngle(copy, 90);
  EXPECT_NEAR(HostBoxLeft(copy), 90, 1e-9);
  EXPECT_NEAR(HostBoxRight(copy), 100, 1e-9);
  EXPECT_NEAR(HostBoxBottom(copy), 50, 1e-9);
  EXPECT_NEAR(HostBoxTop(copy), 70, 1e-9);
  HostSetPosition(copy, 0, 0);
  EXPECT_NEAR(HostGetRotationCenterX(copy), 5, 1e-9);
  EXPECT_NEAR(HostGetRotationCenterY(copy), -10, 1e-9);
  // The original kept its own; one never set is the box's centre.
  EXPECT_EQ(HostGetRotationCenterX(s), 20);
  const HostShapeRef other = Rect(0, 0, 20, 10);
  HostMoveShape(other, 5, 5);
  EXPECT_EQ(HostGetRotationCenterX(other), 15);
  EXPECT_EQ(HostGetRotationCenterY(other), 10);
}

}  // namespace
}  // namespace zelk
