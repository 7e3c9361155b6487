// Shape ranges and the selection: ranges made from the selection and the
// document, selected, copied, measured, turned and combined; undo bringing
// back the selection a command group began with.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/standin/StandinHost.h"
#include "platform/standin/StandinShape.h"

namespace zelk {
namespace {

class StandinRangeOpsTest : public ::testing::Test {
 protected:
  StandinRangeOpsTest() : app_(StandinApplication::Create()), doc_(app_->NewDocument()) {}

  HostShapeRef Rect(const std::string& name, double l, double b, double r, double t) {
    const HostShapeRef s = HostCreateRectangle(HostActiveLayer(app_), l, t, r, b);
    HostSetShapeName(s, name);
    return s;
  }
  std::vector<std::string> Names(const HostShapeRangeRef& range) const {
    std::vector<std::string> out;
    for (int i = 1; i <= HostRangeCount(range); ++i) out.push_back(HostGetShapeName(HostRangeItem(range, i)));
    return out;
  }
  std::vector<std::string> SelectedNames() const { return Names(HostSelectionRange(app_)); }

  std::shared_ptr<StandinApplication> app_;
  std::shared_ptr<StandinDocument> doc_;
  HostApplicationRef App() const { return app_; }
  HostDocumentRef Doc() const { return doc_; }
};

using V = std::vector<std::string>;

TEST_F(StandinRangeOpsTest, SelectionRangesComeInSelectionOrderAndRangeSelectReplacesIt) {
  const HostShapeRef a = Rect("a", 0, 0, 10, 10), b = Rect("b", 20, 0, 30, 10), c = Rect("c", 40, 0, 50, 10);
  // The shape selected last comes first.
  HostSelectShape(a);
  HostSelectShape(c);
  EXPECT_EQ(SelectedNames(), (V{"c", "a"}));
  EXPECT_EQ(Names(HostDocumentRange(Doc())), (V{"c", "a"}));
  EXPECT_EQ(Names(HostShapeRange131(HostSelectionShape(App()))), (V{"c", "a"}));
  EXPECT_EQ(Names(HostShapeRange131(HostDocumentSelection(Doc()))), (V{"c", "a"}));

  const HostShapeRangeRef r = HostCreateShapeRange(App());
  HostRangeAdd(r, b);
  HostRangeAdd(r, a);
  HostRangeAdd(r, b);  // held once
  HostRangeSelect(r);
  EXPECT_EQ(SelectedNames(), (V{"b", "a"}));

  // A copy holds the same shapes and goes its own way; adding a range keeps
  // each shape once; emptying leaves the shapes in the document.
  const HostShapeRangeRef copy = HostRangeSubRange91(r);
  HostRangeAdd(copy, c);
  EXPECT_EQ(Names(r), (V{"b", "a"}));
  HostRangeAddRange(r, copy);
  EXPECT_EQ(Names(r), (V{"b", "a", "c"}));
  HostRangeAddRange(r, r);
  EXPECT_EQ(HostRangeCount(r), 3);
  const HostShapesRef view = HostRangeShapes(r);  // follows the range
  EXPECT_EQ(HostShapesItem(view, 1), b);
  HostRangeOp27(r);
  EXPECT_EQ(HostRangeCount(r), 0);
  EXPECT_EQ(HostShapesCount(HostDocumentShapes(Doc())), 3);
  EXPECT_THROW(HostRangeSelect(r), HostError);
  HostRangeAdd(r, c);
  HostRangeAdd(r, a);
  HostRangeAdd(r, b);
  EXPECT_EQ(HostShapesItem(view, 1), c);
}

TEST_F(StandinRangeOpsTest, BoxPositionAndTurnOfARange) {
  const HostShapeRef a = Rect("a", 0, 0, 10, 10), b = Rect("b", 30, 20, 40, 50);
  const HostShapeRangeRef r = HostCreateShapeRange(App());
  HostRangeAdd(r, a);
  HostRangeAdd(r, b);
  struct Edge {
    double (*Read)(const HostShapeRangeRef&);
    double Want;
  };
  for (const Edge& e : {Edge{HostRangeBoxLeft, 0}, Edge{HostRangeBoxRight, 40}, Edge{HostRangeBoxBottom, 0},
                        Edge{HostRangeBoxTop, 50}, Edge{HostRangeGetWidth, 40}, Edge{HostRangeGetHeight, 50}})
    EXPECT_DOUBLE_EQ(e.Read(r), e.Want);
  HostSetReferencePoint(Doc(), HostRefPoint::Center);
  EXPECT_DOUBLE_EQ(HostRangeGetPositionX(r), 20);
  EXPECT_DOUBLE_EQ(HostRangeGetPositionY(r), 25);
  HostSetReferencePoint(Doc(), HostRefPoint::TopRight);
  EXPECT_DOUBLE_EQ(HostRangeGetPositionX(r), 40);
  EXPECT_DOUBLE_EQ(HostRangeGetPositionY(r), 50);
  HostSetDocumentUnit(Doc(), HostUnit::Centimeter);
  EXPECT_DOUBLE_EQ(HostRangeGetWidth(r), 4);
  HostSetDocumentUnit(Doc(), HostUnit::Millimeter);

  // A quarter turn about the box's centre (20, 25): the box becomes 50 x 40
  // about the same centre, and each shape reports the turn.
  HostRangeRotate(r, 90);
  EXPECT_DOUBLE_EQ(HostRangeBoxLeft(r), -5);
  EXPECT_DOUBLE_EQ(HostRangeBoxRight(r), 45);
  EXPECT_DOUBLE_EQ(HostRangeBoxBottom(r), 5);
  EXPECT_DOUBLE_EQ(HostRangeBoxTop(r), 45);
  EXPECT_DOUBLE_EQ(HostGetRotationAngle(a), 90);
  EXPECT_DOUBLE_EQ(HostGetRotationAngle(b), 90);
  HostRangeRotate(r, -180);
  EXPECT_DOUBLE_EQ(HostGetRotationAngle(a), 270);

  // Placing the range puts its box's reference point on the point, the
  // shapes moved together; a shape centred in another's box.
  HostSetReferencePoint(Doc(), HostRefPoint::BottomLeft);
  HostRangeSetPosition(r, 100, 200);
  EXPECT_NEAR(HostRangeBoxLeft(r), 100, 1e-9);
  EXPECT_NEAR(HostRangeBoxBottom(r), 200, 1e-9);
  EXPECT_NEAR(HostRangeGetWidth(r), 50, 1e-9);
  HostShapeOp98(a, b, -1);
  EXPECT_NEAR(HostBoxLeft(a) + HostBoxRight(a), HostBoxLeft(b) + HostBoxRight(b), 1e-9);
  EXPECT_NEAR(HostBoxBottom(a) + HostBoxTop(a), HostBoxBottom(b) + HostBoxTop(b), 1e-9);

  // Deleted shapes are passed over; a range with none left has no box.
  HostDeleteShape(a);
  HostDeleteShape(b);
  EXPECT_THROW(HostRangeGetWidth(r), HostError);
}

TEST_F(StandinRangeOpsTest, DuplicatesOfARangeLieAboveTheirOriginalsAndUndoInOneStep) {
  const HostShapeRef a = Rect("a", 0, 0, 10, 10);
  Rect("between", 100, 100, 110, 110);
  const HostShapeRef b = Rect("b", 20, 0, 30, 10);
  const HostShapeRangeRef r = HostCreateShapeRange(App());
  HostRangeAdd(r, b);
  HostRangeAdd(r, a);
  HostBeginCommandGroup(Doc(), "copies");
  const HostShapeRangeRef copies = HostRangeDuplicate(r, 5, 1);
  HostEndCommandGroup(Doc());
  EXPECT_EQ(Names(copies), (V{"b", "a"}));
  EXPECT_DOUBLE_EQ(HostBoxLeft(HostRangeItem(copies, 1)), 25);
  EXPECT_DOUBLE_EQ(HostBoxBottom(HostRangeItem(copies, 2)), 1);
  std::vector<std::string> order;
  for (const auto& s : doc_->TopLevelShapes()) order.push_back(s->State().Name);
  EXPECT_EQ(order, (V{"a", "a", "between", "b", "b"}));
  HostUndo(Doc(), 1);
  EXPECT_EQ(HostShapesCount(HostDocumentShapes(Doc())), 3);
  // Outside a command group the copies are one step all the same.
  HostRangeDuplicate(r, 5, 1);
  HostUndo(Doc(), 1);
  EXPECT_EQ(HostShapesCount(HostDocumentShapes(Doc())), 3);
}

TEST_F(StandinRangeOpsTest, CombiningMakesOneCurveInRangeOrderWithTheFirstShapesStyleAndPlace) {
  Rect("under", 0, 0, 1, 1);
  const HostShapeRef a = Rect("a", 0, 0, 10, 10);
  Rect("middle", 0, 0, 1, 1);
  const HostShapeRef line = HostCreateLineSegment(HostActiveLayer(App()), 50, 50, 60, 50);
  HostSetShapeName(line, "line");
  HostSetUniformFill(HostShapeFill(a), HostCreateRGBColor(App(), 255, 0, 0));
  HostSetOutlineWidth(HostShapeOutline(a), 0.5);
  const HostShapeRangeRef r = HostCreateShapeRange(App());
  HostRangeAdd(r, a);
  HostRangeAdd(r, line);
  const HostShapeRef combined = HostCombineRange(r);
  ASSERT_TRUE(combined);
  EXPECT_EQ(HostShapeType(combined), HostShapeKind::Curve);
  EXPECT_EQ(HostGetShapeName(combined), "a");
  const HostSubPathsRef sps = HostCurveSubPaths(HostShapeCurve(combined));
  ASSERT_EQ(HostSubPathsCount(sps), 2);
  EXPECT_TRUE(HostSubPathClosed(HostSubPathsItem(sps, 1)));
  EXPECT_FALSE(HostSubPathClosed(HostSubPathsItem(sps, 2)));
  EXPECT_EQ(HostColorRed(HostFillColor(HostShapeFill(combined))), 255);
  EXPECT_DOUBLE_EQ(HostOutlineWidth(HostShapeOutline(combined)), 0.5);
  std::vector<std::string> order;
  for (const auto& s : doc_->TopLevelShapes()) order.push_back(s->State().Name);
  EXPECT_EQ(order, (V{"under", "a", "middle"}));
  EXPECT_THROW(HostGetShapeName(a), HostError);
  EXPECT_EQ(HostActiveShape(App()), combined);

  // A range holding a group and one of its members: the member's outline
  // comes once, and the curve takes the group's place.
  const HostShapeRef m = Rect("m", 0, 0, 1, 1), n = Rect("n", 5, 0, 6, 1);
  const HostShapeRangeRef members = HostCreateShapeRange(App());
  HostRangeAdd(members, m);
  HostRangeAdd(members, n);
  const HostShapeRef group = HostRangeGroup(members);
  const HostShapeRangeRef both = HostCreateShapeRange(App());
  HostRangeAdd(both, m);
  HostRangeAdd(both, group);
  const HostShapeRef once = HostCombineRange(both);
  EXPECT_EQ(HostSubPathsCount(HostCurveSubPaths(HostShapeCurve(once))), 2);
  EXPECT_EQ(HostGetShapeName(once), "m");
  EXPECT_THROW(HostShapeType(group), HostError);
  EXPECT_EQ(doc_->TopLevelShapes().back(), StandinShapeOf(once));
}

// Grouping changes nothing of what lies over what, whatever order the
// shapes come in (a selection lists the shape selected last first): the
// group takes its topmost member's place (that of the member's top-level
// group, for a member of a group), its members keep their order, and
// undo puts everything back where it was.
TEST_F(StandinRangeOpsTest, AGroupTakesItsTopmostMembersPlaceAndKeepsTheirOrder) {
  struct Case {
    const char* name;
    V given;  // the shapes to group, in the range's order
    V top;    // the top-level shapes after grouping, bottom first ("G": the group)
    V members;
  };
  const Case cases[] = {
      {"in the stacking order", {"a", "c"}, {"b", "h", "G", "d"}, {"a", "c"}},
      {"in reverse", {"c", "a"}, {"b", "h", "G", "d"}, {"a", "c"}},
      {"all of them, as a selection lists them", {"d", "c", "h", "b", "a"}, {"G"}, {"a", "b", "h", "c", "d"}},
      {"a member of a group", {"x", "a"}, {"b", "h", "G", "c", "d"}, {"a", "x"}},
  };
  const auto topNames = [&] {
    V names;
    for (const StandinShapePtr& s : doc_->TopLevelShapes()) names.push_back(s->Name().empty() ? "G" : s->Name());
    return names;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // a, b, h (a group of x and y), c, d from the bottom up.
    app_->CloseDocument(doc_);
    doc_ = app_->NewDocument();
    std::map<std::string, HostShapeRef> shapes;
    HostBeginCommandGroup(Doc(), "drawing");
    for (const char* n : {"a", "b", "x", "y", "c", "d"}) shapes[n] = Rect(n, 0, 0, 10, 10);
    const HostShapeRangeRef xy = HostCreateShapeRange(App());
    HostRangeAdd(xy, shapes["x"]);
    HostRangeAdd(xy, shapes["y"]);
    shapes["h"] = HostRangeGroup(xy);
    HostSetShapeName(shapes["h"], "h");
    HostEndCommandGroup(Doc());
    const V before = topNames();
    ASSERT_EQ(before, (V{"a", "b", "h", "c", "d"}));

    const HostShapeRangeRef range = HostCreateShapeRange(App());
    for (const std::string& n : c.given) HostRangeAdd(range, shapes[n]);
    const HostShapeRef group = HostRangeGroup(range);
    EXPECT_EQ(topNames(), c.top);
    V members;
    for (int i = 1; i <= HostShapesCount(HostShapeShapes(group)); ++i)
      members.push_back(HostGetShapeName(HostShapesItem(HostShapeShapes(group), i)));
    EXPECT_EQ(members, c.members);

    // One step, named as the Edit menu offers it, that puts it all back.
    EXPECT_EQ(doc_->UndoStepName(0), "Group");
    HostUndo(Doc(), 1);
    EXPECT_EQ(topNames(), before);
    EXPECT_EQ(HostShapesCount(HostShapeShapes(shapes["h"])), 2);
  }
}

// A tool that groups the selection inside its command group and takes the
// group back must leave the user's selection as it found it, so that it can
// run again.
TEST_F(StandinRangeOpsTest, UndoBringsBackTheSelectionTheCommandGroupBeganWith) {
  const HostShapeRef a = Rect("a", 0, 0, 10, 10), b = Rect("b", 20, 0, 30, 10), c = Rect("c", 40, 0, 50, 10);
  HostSelectShape(a);
  HostSelectShape(b);
  for (int run = 0; run < 2; ++run) {
    HostBeginCommandGroup(Doc(), "export");
    HostGroupSelection(HostSelectionShape(App()));
    HostConvertToCurves(HostSelectionShape(App()));
    EXPECT_EQ(HostShapesCount(HostShapeShapes(HostSelectionShape(App()))), 1);
    HostEndCommandGroup(Doc());
    HostUndo(Doc(), 1);
    EXPECT_EQ(SelectedNames(), (V{"b", "a"})) << run;
  }
  // Selecting is no step of its own: undoing a step of a deletion brings
  // back the selection from before it.
  HostClearSelection(Doc());
  HostSelectShape(c);
  HostDeleteShape(c);
  EXPECT_TRUE(SelectedNames().empty());
  HostUndo(Doc(), 1);
  EXPECT_EQ(SelectedNames(), (V{"c"}));
}

// The selection kept as one shape stands for the shapes selected when it
// was taken, whatever is selected later; selecting it selects them again,
// and taking it changes nothing in the document.
TEST_F(StandinRangeOpsTest, ACopiedSelectionStandsForTheShapesSelectedThen) {
  const HostShapeRef a = Rect("a", 0, 0, 10, 10), b = Rect("b", 20, 0, 30, 10), c = Rect("c", 40, 0, 50, 10);
  HostSelectShape(a);
  HostSelectShape(b);
  const int steps = doc_->UndoSteps();
  const long stamp = doc_->ChangeStamp();
  const HostShapeRef kept = HostShapeCopyRef(HostSelectionShape(App()));
  EXPECT_EQ(doc_->UndoSteps(), steps);
  EXPECT_EQ(doc_->ChangeStamp(), stamp);
  HostClearSelection(Doc());
  HostSelectShape(c);
  EXPECT_EQ(HostShapesCount(HostShapeShapes(kept)), 2);
  EXPECT_DOUBLE_EQ(HostGetSizeWidth(kept), 30);  // a and b, not c
  HostSelectShape(kept);
  V selected = SelectedNames();
  std::sort(selected.begin(), selected.end());
  EXPECT_EQ(selected, (V{"a", "b", "c"}));
  // A shape deleted since is no longer among them.
  HostDeleteShape(b);
  EXPECT_EQ(HostShapesCount(HostShapeShapes(kept)), 1);
  EXPECT_DOUBLE_EQ(HostGetSizeWidth(kept), 10);
  // Only the selection is copied so.
  EXPECT_THROW(HostShapeCopyRef(a), HostError);
}

TEST_F(StandinRangeOpsTest, GroupingManyShapesAndRangesStayLinear) {
  // 20,000 shapes grouped from the selection and put in ranges: quadratic
  // work would take minutes here.
  HostBeginCommandGroup(Doc(), "many");
  const HostShapeRangeRef r = HostCreateShapeRange(App());
  for (int i = 0; i < 20000; ++i) {
    const HostShapeRef s = HostCreateRectangle(HostActiveLayer(App()), i, 1, i + 1, 0);
    HostRangeAdd(r, s);
    HostSelectShape(s);
  }
  HostEndCommandGroup(Doc());
  HostBeginCommandGroup(Doc(), "group");
  const HostShapeRef g = HostGroupSelection(HostSelectionShape(App()));
  HostEndCommandGroup(Doc());
  EXPECT_EQ(HostShapesCount(HostShapeShapes(g)), 20000);
  EXPECT_EQ(HostShapesCount(HostDocumentShapes(Doc())), 1);
  EXPECT_EQ(HostShapesCount(HostRangeShapes(r)), 20000);
  HostUndo(Doc(), 1);
  EXPECT_EQ(HostShapesCount(HostDocumentShapes(Doc())), 20000);
  EXPECT_EQ(HostShapesCount(HostShapeShapes(HostSelectionShape(App()))), 20000);
}

}  // namespace
}  // namespace zelk
