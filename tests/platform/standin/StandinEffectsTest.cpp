// The host's operations on areas and stacking that effects build on: welds,
// trims and the overlap test on shapes, groups and nested areas, skews,
// putting a shape behind another and taking it out of the selection.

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
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/standin/StandinHost.h"
#include "platform/standin/StandinShape.h"

namespace zelk {
namespace {

// The area a curve of straight closed sub-paths fills, with holes running
// the other way round (as areas come back from the host).
double NetArea(const HostShapeRef& shape) {
  double area = 0;
  const HostSubPathsRef sps = HostCurveSubPaths(HostShapeCurve(shape));
  for (int i = 1; i <= HostSubPathsCount(sps); ++i) {
    const HostSubPathRef sp = HostSubPathsItem(sps, i);
    const HostSegmentsRef segs = HostSubPathSegments(sp);
    for (int k = 1; k <= HostSegmentsCount(segs); ++k) {
      const HostSegmentRef s = HostSegmentsItem(segs, k);
      const HostNodeRef a = HostSegmentStartNode(s), b = HostSegmentEndNode(s);
      area += HostNodeX(a) * HostNodeY(b) - HostNodeX(b) * HostNodeY(a);
    }
  }
  return area / 2;
}

int SubPaths(const HostShapeRef& shape) { return HostSubPathsCount(HostCurveSubPaths(HostShapeCurve(shape))); }

class StandinEffectsTest : public ::testing::Test {
 protected:
  StandinEffectsTest() : app_(StandinApplication::Create()), doc_(app_->NewDocument()) {}

  HostLayerRef Layer() const { return HostActiveLayer(app_); }
  HostShapeRef Square(double left, double bottom, double size, const char* name = "") {
    const HostShapeRef s = HostCreateRectangle(Layer(), left, bottom + size, left + size, bottom);
    HostSetShapeName(s, name);
    return s;
  }
  HostShapeRef Group(std::initializer_list<HostShapeRef> shapes) {
    const HostShapeRangeRef r = HostCreateShapeRange(app_);
    for (const auto& s : shapes) HostRangeAdd(r, s);
    return HostRangeGroup(r);
  }
  std::vector<std::string> Stack() const {
    std::vector<std::string> names;
    for (const auto& s : doc_->TopLevelShapes()) names.push_back(s->Name());
    return names;
  }

  std::shared_ptr<StandinApplication> app_;
  std::shared_ptr<StandinDocument> doc_;
};

TEST_F(StandinEffectsTest, WeldTrimAndOverlapOfTouchingNestedDisjointAndGroupedAreas) {
  // The shape is the square 0..10; the target varies.
  struct Case {
    const char* what;
    double weld, trim;         // areas (trim: the target less the shape; 0: nothing left)
    int weldPaths, trimPaths;  // sub-paths of the results
    bool overlap;
  };
  const Case cases[] = {
      {"overlapping", 175, 75, 1, 1, true},   {"touching", 200, 100, 1, 1, false}, {"inside it", 100, 0, 1, 0, true},
      {"around it", 400, 300, 1, 2, true},    {"apart", 200, 100, 2, 1, false},    {"a group", 275, 175, 2, 2, true},
      {"corner only", 200, 100, 2, 1, false},
  };
  const auto target = [this](int which) -> HostShapeRef {
    switch (which) {
      case 0: return Square(5, 5, 10, "t");
      case 1: return Square(10, 0, 10, "t");
      case 2: return Square(2, 2, 6, "t");
      case 3: return Square(-5, -5, 20, "t");
      case 4: return Square(20, 0, 10, "t");
      case 5: {
        const HostShapeRef g = Group({Square(5, 5, 10, "t1"), Square(20, 0, 10, "t2")});
        HostSetShapeName(g, "t");
        return g;
      }
      default: return Square(10, 10, 10, "t");
    }
  };
  for (int i = 0; i < 7; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    for (bool weld : {true, false}) {
      const HostShapeRef below = Square(100, 100, 1, "below");
      const HostShapeRef t = target(i);
      HostSetUniformFill(HostShapeFill(t), HostCreateRGBColor(app_, 0, 0, 255));
      const HostShapeRef above = Square(100, 100, 1, "above");
      const HostShapeRef shape = Square(0, 0, 10, "s");
      EXPECT_EQ(HostShapeOp52(shape, t), c.overlap);
      EXPECT_EQ(HostShapeOp52(t, shape), c.overlap);
      const HostShapeRef r = weld ? HostShapeBoolean75(shape, t, 0, 0) : HostShapeBoolean76(shape, t, -1, 0);
      const double want = weld ? c.weld : c.trim;
      if (want == 0) {
        EXPECT_FALSE(r);
      } else {
        ASSERT_TRUE(r);
        EXPECT_NEAR(NetArea(r), want, 1e-9);
        EXPECT_EQ(SubPaths(r), weld ? c.weldPaths : c.trimPaths);
        // In the target's style, name and place.
        EXPECT_EQ(HostGetShapeName(r), "t");
        EXPECT_EQ(HostColorBlue(HostFillColor(HostShapeFill(r))), 255);
        const std::vector<std::string> weldStack{"below", "t", "above"}, trimStack{"below", "t", "above", "s"};
        EXPECT_EQ(Stack(), weld ? weldStack : trimStack);
      }
      EXPECT_EQ(StandinShapeOf(shape)->IsLive(), !weld);  // the trim kept the shape
      for (const auto& s : doc_->TopLevelShapes()) s->Delete();
    }
  }
}

TEST_F(StandinEffectsTest, SkewsSlantAboutTheReferencePoint) {
  for (const auto& [code, left, right] :
       {std::array<double, 3>{HostRefPoint::BottomLeft, -10, 20}, std::array<double, 3>{HostRefPoint::Center, -5, 25},
        std::array<double, 3>{HostRefPoint::TopLeft, 0, 30}}) {
    SCOPED_TRACE(code);
    HostSetReferencePoint(doc_, static_cast<int>(code));
    const HostShapeRef r = HostCreateRectangle(Layer(), 0, 10, 20, 0);
    HostShapeOp33(r, 45, 0);  // x' = x - (y - y_ref)
    EXPECT_NEAR(HostBoxLeft(r), left, 1e-12);
    EXPECT_NEAR(HostBoxRight(r), right, 1e-12);
    EXPECT_EQ(HostBoxBottom(r), 0);
    EXPECT_EQ(HostBoxTop(r), 10);
    HostDeleteShape(r);
  }
  // A negative angle slants the other way; curves slant node by node.
  HostSetReferencePoint(doc_, HostRefPoint::BottomLeft);
  const HostShapeRef line = HostCreateLineSegment(Layer(), 0, 0, 0, 10);
  HostShapeOp33(line, -40.51, 0);
  EXPECT_NEAR(HostNodeX(HostSubPathEndNode(HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(line)), 1))),
              10 * std::tan(40.51 * std::numbers::pi / 180), 1e-12);
  EXPECT_THROW(HostShapeOp33(line, 10, 5), HostError);
  EXPECT_THROW(HostShapeOp33(line, 90, 0), HostError);
}

TEST_F(StandinEffectsTest, PlaceBehindPutsTheShapeDirectlyBehindInTheOthersContainer) {
  const HostShapeRef a = Square(0, 0, 1, "a"), b = Square(2, 0, 1, "b");
  const HostShapeRef g = Group({Square(4, 0, 1, "m1"), Square(6, 0, 1, "m2")});
  HostSetShapeName(g, "g");
  const HostShapeRef c = Square(8, 0, 1, "c");
  HostBeginCommandGroup(doc_, "behind");
  HostPlaceBehind(c, a);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"c", "a", "b", "g"}));
  HostPlaceBehind(b, HostShapesItem(HostShapeShapes(g), 2));  // into the group, below m2
  const HostShapesRef members = HostShapeShapes(g);
  ASSERT_EQ(HostShapesCount(members), 3);
  EXPECT_EQ(HostGetShapeName(HostShapesItem(members, 2)), "b");
  HostPlaceBehind(b, c);  // out of the group again
  EXPECT_EQ(Stack(), (std::vector<std::string>{"b", "c", "a", "g"}));
  HostEndCommandGroup(doc_);
  EXPECT_THROW(HostPlaceBehind(a, a), HostError);
  EXPECT_THROW(HostPlaceBehind(g, HostShapesItem(HostShapeShapes(g), 1)), HostError);
  HostUndo(doc_, 1);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"a", "b", "g", "c"}));
  EXPECT_EQ(HostShapesCount(HostShapeShapes(g)), 2);
}

TEST_F(StandinEffectsTest, ALastMemberPutBehindAnotherShapeLeavesNoEmptyGroup) {
  const HostShapeRef a = Square(0, 0, 1, "a");
  const HostShapeRef g = Group({Square(4, 0, 1, "m")});
  HostPlaceBehind(HostShapesItem(HostShapeShapes(g), 1), a);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"m", "a"}));
  EXPECT_THROW(HostShapeType(g), HostError);
}

TEST_F(StandinEffectsTest, DeselectingTakesOnlyThatShapeOutOfTheSelection) {
  const HostShapeRef a = Square(0, 0, 1, "a"), b = Square(2, 0, 1, "b"), c = Square(4, 0, 1, "c");
  HostSelectShape(a);
  HostSelectShape(b);
  HostShapeOp54(a);
  HostShapeOp54(c);  // not selected: nothing
  const HostShapesRef selected = HostShapeShapes(HostSelectionShape(app_));
  ASSERT_EQ(HostShapesCount(selected), 1);
  EXPECT_EQ(HostGetShapeName(HostShapesItem(selected, 1)), "b");
}

}  // namespace
}  // namespace zelk
