#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostEffects.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostPage.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/standin/StandinHost.h"
#include "platform/standin/StandinShape.h"

namespace zelk {
namespace {

class StandinDocumentTest : public ::testing::Test {
 protected:
  StandinDocumentTest() : app_(StandinApplication::Create()), doc_(app_->NewDocument(200, 100)) {}

  HostApplicationRef App() const { return app_; }
  HostDocumentRef Doc() const { return HostActiveDocument(App()); }
  int ShapeCount() const { return HostShapesCount(HostDocumentShapes(Doc())); }
  // Takes left, top, right, bottom with y growing upwards, so top is the larger y: Rect(0, 10, 10,
  // 0) is a 10 by 10 square standing on the origin.
  HostShapeRef Rect(double l, double t, double r, double b) const {
    return HostCreateRectangle(HostActiveLayer(App()), l, t, r, b);
  }

  // Must stay declared before doc_: members are initialised in declaration order, and doc_ is made
  // by calling app_.
  std::shared_ptr<StandinApplication> app_;
  std::shared_ptr<StandinDocument> doc_;
};

// The order here is left, bottom, right, top, unlike Rect: what Rect(0, 10, 20, 0) makes is
// expected as 0, 0, 20, 10. Values and tolerance are in the document's current unit.
void ExpectBox(const HostShapeRef& s, double l, double b, double r, double t, double tol = 1e-9) {
  EXPECT_NEAR(HostBoxLeft(s), l, tol);
  EXPECT_NEAR(HostBoxBottom(s), b, tol);
  EXPECT_NEAR(HostBoxRight(s), r, tol);
  EXPECT_NEAR(HostBoxTop(s), t, tol);
}

TEST_F(StandinDocumentTest, NestedGroupsAreOneStepAndUndoRestoresShapesInPlace) {
  const HostShapeRef kept = Rect(0, 10, 10, 0);  // one step of its own
  HostBeginCommandGroup(Doc(), "Outer");
  const HostShapeRef made = Rect(20, 30, 30, 20);
  // A group opened inside another adds no step when it ends; its changes fall into the outer one.
  HostBeginCommandGroup(Doc(), "Inner");
  HostSetPosition(kept, 50, 50);  // reference point 5: lower left
  HostConvertToCurves(kept);
  HostEndCommandGroup(Doc());
  HostDeleteShape(made);
  HostEndCommandGroup(Doc());

  // One step for making the first rectangle and one for the whole outer group. Name index 0 is the
  // latest step.
  EXPECT_EQ(doc_->UndoSteps(), 2);
  EXPECT_EQ(doc_->UndoStepName(0), "Outer");
  EXPECT_EQ(HostShapeType(kept), HostShapeKind::Curve);
  ExpectBox(kept, 50, 50, 60, 60);

  HostUndo(Doc(), 1);
  // The same handle is the rectangle again, where it was; the shape made
  // and deleted inside the group is gone for good.
  EXPECT_EQ(HostShapeType(kept), HostShapeKind::Rectangle);
  ExpectBox(kept, 0, 0, 10, 10);
  EXPECT_THROW(HostShapeType(made), HostError);
  EXPECT_EQ(ShapeCount(), 1);

  HostUndo(Doc(), 1);
  EXPECT_EQ(ShapeCount(), 0);
  EXPECT_THROW(HostBoxLeft(kept), HostError);
  // With every step taken back the document counts as unmodified again.
  EXPECT_FALSE(doc_->Modified());
}

TEST_F(StandinDocumentTest, AnEmptyGroupIsAStepOfItsOwn) {
  Rect(0, 10, 10, 0);
  HostBeginCommandGroup(Doc(), "Nothing");
  HostEndCommandGroup(Doc());
  ASSERT_EQ(doc_->UndoSteps(), 2);

  // If empty groups were dropped, this undo would remove the rectangle and the count below would
  // be 0 instead of 1.
  HostUndo(Doc(), 1);  // takes back the empty group only
  EXPECT_EQ(ShapeCount(), 1);
  HostUndo(Doc(), 1);
  EXPECT_EQ(ShapeCount(), 0);
}

TEST_F(StandinDocumentTest, UndoRefusesWhatItCannotDoAndChangesNothing) {
  Rect(0, 10, 10, 0);
  // Only one step exists. Asking for two throws instead of undoing the one there is, which the
  // shape count further down confirms.
  EXPECT_THROW(HostUndo(Doc(), 2), HostError);
  EXPECT_THROW(HostEndCommandGroup(Doc()), HostError);
  HostBeginCommandGroup(Doc(), "Open");
  EXPECT_THROW(HostUndo(Doc(), 2), HostError);  // an open group takes back only its own changes
  HostEndCommandGroup(Doc());
  EXPECT_EQ(ShapeCount(), 1);
  // The rectangle and the empty group "Open"; the refused calls added no step and removed none.
  EXPECT_EQ(doc_->UndoSteps(), 2);
  HostUndo(Doc(), 0);
  EXPECT_EQ(doc_->UndoSteps(), 2);
}

TEST_F(StandinDocumentTest, ValuesAreExchangedInTheCurrentUnit) {
  HostSetDocumentUnit(Doc(), HostUnit::Inch);
  // In inches this spans x 1 to 3 and y 1 to 2. Read in millimetres, the same shape spans 25.4 to
  // 76.2 and 25.4 to 50.8.
  const HostShapeRef r = Rect(1, 2, 3, 1);
  EXPECT_DOUBLE_EQ(HostGetSizeWidth(r), 2);
  HostSetDocumentUnit(Doc(), HostUnit::Millimeter);
  ExpectBox(r, 25.4, 25.4, 76.2, 50.8);
  EXPECT_DOUBLE_EQ(HostGetSizeWidth(r), 50.8);
  HostSetDocumentUnit(Doc(), HostUnit::Point);
  // The height is 1 inch, which is 72 points; the tolerance allows for rounding in the conversion.
  EXPECT_NEAR(HostGetSizeHeight(r), 72, 1e-9);

  // An unknown unit is refused and the unit stays.
  EXPECT_THROW(HostSetDocumentUnit(Doc(), 99), HostError);
  EXPECT_EQ(HostGetDocumentUnit(Doc()), HostUnit::Point);
  EXPECT_THROW(HostSetReferencePoint(Doc(), 10), HostError);
}

TEST_F(StandinDocumentTest, PagesAndPageSizesFollowTheirUnits) {
  const HostPageRef page = HostPagesItem(HostDocumentPages(Doc()), 1);
  EXPECT_EQ(HostPagesCount(HostDocumentPages(Doc())), 1);
  EXPECT_DOUBLE_EQ(HostPageCenterX(page), 100);
  EXPECT_DOUBLE_EQ(HostPageCenterY(page), 50);
  HostSetDocumentUnit(Doc(), HostUnit::Centimeter);
  // The page handle was taken while the unit was millimetres, yet it reads in the new one: 200 mm
  // is 20 cm.
  EXPECT_DOUBLE_EQ(HostPageSizeWidth(page), 20);
  EXPECT_THROW(HostPagesItem(HostDocumentPages(Doc()), 2), HostError);

  // The page sizes are given in the application's unit, not the document's.
  const HostPageSizesRef sizes = HostPageSizes(App());
  HostPageSizeRef a4;
  for (int i = 1; i <= HostPageSizesCount(sizes); ++i)
    if (HostPageSizeValue(HostPageSizesItem(sizes, i)) == "A4") a4 = HostPageSizesItem(sizes, i);
  // Stops the test here if the list has no A4, since the handle would still be empty when read
  // below.
  ASSERT_TRUE(a4);
  EXPECT_DOUBLE_EQ(HostPageSizeEntryWidth(a4), 210);
  HostSetAppUnit(App(), HostUnit::Inch);
  EXPECT_EQ(HostGetAppUnit(App()), HostUnit::Inch);
  // Reads the fifth entry by its position, so this also depends on the order of the list: its
  // height must be 297 mm, about 11.69 inches.
  EXPECT_NEAR(HostPageSizeEntryHeight(HostPageSizesItem(sizes, 5)), 297 / 25.4, 1e-12);
  EXPECT_THROW(HostSetAppUnit(App(), 99), HostError);
  EXPECT_EQ(HostGetAppUnit(App()), HostUnit::Inch);
}

TEST_F(StandinDocumentTest, SelectionPositionGroupingAndTransparency) {
  const HostShapeRef a = Rect(10, 40, 30, 20);
  const HostShapeRef b = Rect(50, 60, 70, 30);
  HostSelectShape(a);
  HostSelectShape(b);
  const HostShapeRef sel = HostSelectionShape(App());
  // The selection's box is the union of both shapes, x 10 to 70 and y 20 to 60, so its lower left
  // is (10, 20).
  EXPECT_DOUBLE_EQ(HostGetPositionX(sel), 10);  // lower left, the default reference point
  EXPECT_DOUBLE_EQ(HostGetPositionY(sel), 20);
  HostSetReferencePoint(Doc(), HostRefPoint::TopRight);
  EXPECT_DOUBLE_EQ(HostGetPositionX(b), 70);
  EXPECT_DOUBLE_EQ(HostGetPositionY(b), 60);
  // Grouping works on the selection's shape; an ordinary shape is refused.
  EXPECT_THROW(HostGroupSelection(a), HostError);

  HostBeginCommandGroup(Doc(), "Group");
  const HostShapeRef group = HostGroupSelection(sel);
  HostSetTransparency24(group, 10);
  HostEndCommandGroup(Doc());
  EXPECT_EQ(HostShapeType(group), HostShapeKind::Group);
  EXPECT_EQ(ShapeCount(), 1);
  ASSERT_EQ(HostShapesCount(HostShapeShapes(HostSelectionShape(App()))), 1);
  EXPECT_EQ(StandinShapeOf(group)->State().TransparencyPct, 10);
  // The refused value must leave no undo step behind, or the single undo below would not reach the
  // group.
  EXPECT_THROW(HostSetTransparency24(group, 101), HostError);
  HostUndo(Doc(), 1);  // one step takes back the group and its transparency
  EXPECT_EQ(ShapeCount(), 2);
  // The handle outlives the group: it can still be asked whether it is live, but changing it
  // throws until redo brings the same object back.
  EXPECT_FALSE(StandinShapeOf(group)->IsLive());
  EXPECT_THROW(HostSetTransparency24(group, 20), HostError);
  doc_->Redo(1);  // and redo brings both back
  EXPECT_EQ(ShapeCount(), 1);
  EXPECT_EQ(StandinShapeOf(group)->State().TransparencyPct, 10);
}

TEST_F(StandinDocumentTest, PositionsReferToTheReferencePoint) {
  struct Case {
    int code;
    double left, bottom;  // box after placing at (100, 50)
  };
  // The box is 20 wide and 10 high. With the centre placed at (100, 50) its left is 100 - 10 = 90
  // and its bottom 50 - 5 = 45; with the top right there they are 80 and 40.
  const Case cases[] = {
      {HostRefPoint::TopRight, 80, 40},     {HostRefPoint::TopMiddle, 90, 40},
      {HostRefPoint::TopLeft, 100, 40},     {HostRefPoint::MiddleLeft, 100, 45},
      {HostRefPoint::BottomLeft, 100, 50},  {HostRefPoint::BottomMiddle, 90, 50},
      {HostRefPoint::BottomRight, 80, 50},  {HostRefPoint::MiddleRight, 80, 45},
      {HostRefPoint::Center, 90, 45},
  };
  const HostShapeRef r = Rect(0, 10, 20, 0);
  for (const Case& c : cases) {
    // The reference point has to be set before the position, which is read against it. Positions
    // are absolute, so where the previous case left the shape does not matter.
    HostSetReferencePoint(Doc(), c.code);
    HostSetPosition(r, 100, 50);
    ExpectBox(r, c.left, c.bottom, c.left + 20, c.bottom + 10);
  }
}

TEST_F(StandinDocumentTest, CurvesAreBuiltAndReadSegmentBySegment) {
  const HostCurveRef curve = HostCreateCurve(App(), Doc());
  const HostSubPathRef sp = HostCreateSubPath(curve, 0, 0);
  HostAppendLineSegment(sp, 10, 0);
  // The end point comes first, then the two controls: from (10, 0) to (10, 10) by way of (15, 0)
  // and (15, 10). Half-way, x is (10 + 3 * 15 + 3 * 15 + 10) / 8 = 13.75.
  HostAppendCurveSegment(sp, 10, 10, 15, 0, 15, 10);
  HostAppendLineSegment(sp, 0, 0);
  HostSetSubPathClosed(sp, -1);  // the last node lies on the first: they merge
  const HostShapeRef shape = HostCreateCurveShape(HostActiveLayer(App()), curve);

  const HostSubPathRef read = HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(shape)), 1);
  EXPECT_TRUE(HostSubPathClosed(read));
  const HostSegmentsRef segs = HostSubPathSegments(read);
  // Three segments were appended and closing adds no fourth, because the last line already came
  // back to the start.
  ASSERT_EQ(HostSegmentsCount(segs), 3);
  EXPECT_EQ(HostSegmentType(HostSegmentsItem(segs, 1)), HostSegmentKind::Line);
  const HostSegmentRef c = HostSegmentsItem(segs, 2);
  EXPECT_EQ(HostSegmentType(c), HostSegmentKind::Curve);
  EXPECT_EQ(HostSegmentStartControlX(c), 15);
  EXPECT_EQ(HostSegmentEndControlY(c), 10);
  EXPECT_EQ(HostNodeX(HostSegmentStartNode(c)), 10);
  EXPECT_EQ(HostNodeY(HostSegmentEndNode(c)), 10);
  // The closing segment ends on the first node.
  const HostNodeRef last = HostSegmentEndNode(HostSegmentsItem(segs, 3));
  EXPECT_EQ(HostNodeX(last), 0);
  EXPECT_EQ(HostNodeY(last), 0);
  EXPECT_EQ(HostNodeType(last), HostNodeKind::Cusp);
  EXPECT_THROW(HostSegmentsItem(segs, 4), HostError);
  // A closed sub-path has no open end, so appending to it throws.
  EXPECT_THROW(HostAppendLineSegment(read, 5, 5), HostError);
  // The box follows the Bezier's extreme (x = 13.75 at t = 0.5).
  ExpectBox(shape, 0, 0, 13.75, 10);

  // Reading in inches converts every coordinate.
  HostSetDocumentUnit(Doc(), HostUnit::Inch);
  EXPECT_DOUBLE_EQ(HostSegmentStartControlX(c), 15 / 25.4);
}

TEST_F(StandinDocumentTest, ConversionToCurves) {
  const HostShapeRef rect = Rect(0, 10, 20, 0);
  const HostShapeRef ellipse = HostCreateEllipse2(HostActiveLayer(App()), 50, 50, 10);
  HostConvertToCurves(rect);
  HostConvertToCurves(ellipse);
  const auto segments = [](const HostShapeRef& s) {
    return HostSubPathSegments(HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(s)), 1));
  };
  // The closing side counts as a segment, so a rectangle gives four lines and the circle below
  // four curves.
  ASSERT_EQ(HostSegmentsCount(segments(rect)), 4);
  EXPECT_EQ(HostSegmentType(HostSegmentsItem(segments(rect), 1)), HostSegmentKind::Line);
  ASSERT_EQ(HostSegmentsCount(segments(ellipse)), 4);
  EXPECT_EQ(HostSegmentType(HostSegmentsItem(segments(ellipse), 1)), HostSegmentKind::Curve);
  ExpectBox(ellipse, 40, 40, 60, 60, 1e-9);
  EXPECT_THROW(HostShapeCurve(Rect(0, 1, 1, 0)), HostError);  // not a curve
}

TEST_F(StandinDocumentTest, SelectionFindAllAndCollections) {
  const HostShapeRef a = Rect(0, 10, 10, 0);
  const HostShapeRef b = Rect(20, 10, 30, 0);
  Rect(40, 10, 50, 0);
  HostSelectShape(a);
  HostSelectShape(b);
  HostSelectShape(a);  // once only
  const HostShapesRef selected = HostShapeShapes(HostSelectionShape(App()));
  ASSERT_EQ(HostShapesCount(selected), 2);
  // Selecting a shape again does not move it to the front either: b stays first although a was
  // selected after it.
  EXPECT_EQ(HostShapesItem(selected, 1), b);  // the shape selected last
  EXPECT_THROW(HostShapesItem(selected, 3), HostError);
  ExpectBox(HostSelectionShape(App()), 0, 0, 30, 10);

  // A deleted shape leaves the live collection at once.
  HostDeleteShape(b);
  EXPECT_EQ(HostShapesCount(selected), 1);
  HostClearSelection(Doc());
  EXPECT_EQ(HostShapesCount(selected), 0);

  const HostShapeRangeRef range = HostShapesFindAll(HostDocumentShapes(Doc()));
  EXPECT_EQ(HostRangeCount(range), 2);
  HostRangeAdd(range, a);  // already there
  EXPECT_EQ(HostRangeCount(range), 2);
  EXPECT_EQ(HostRangeItem(range, 1), a);
}

// Collections keep what they listed while only shapes' own values change;
// every change of which shapes there are, and where, shows in a collection
// taken before it just as in one taken afresh.
TEST_F(StandinDocumentTest, CollectionsFollowEveryChangeOfWhichShapesThereAre) {
  const HostShapeRef a = Rect(0, 10, 10, 0), b = Rect(20, 10, 30, 0), c = Rect(40, 10, 50, 0);
  const HostShapeRangeRef pair = HostCreateShapeRange(App());
  HostRangeAdd(pair, a);
  HostRangeAdd(pair, b);
  // From here a and b are members of the group, while c stays directly on the layer. The range
  // made below holds a and c, so it mixes a group member with a top-level shape.
  const HostShapeRef group = HostRangeGroup(pair);
  HostSelectShape(c);
  const HostShapeRangeRef held = HostCreateShapeRange(App());
  HostRangeAdd(held, a);
  HostRangeAdd(held, c);
  // Each collection as a taken one and as a fresh one gives it.
  struct Kind {
    const char* what;
    std::function<HostShapesRef()> make;
  };
  const std::vector<Kind> kinds{
      {"document", [&] { return HostDocumentShapes(Doc()); }},
      {"layer", [&] { return HostLayerShapes64(HostActiveLayer(App())); }},
      {"group", [&] { return HostShapeShapes(group); }},
      {"selection", [&] { return HostShapeShapes(HostSelectionShape(App())); }},
      {"range", [&] { return HostRangeShapes(held); }},
  };
  std::vector<HostShapesRef> taken;
  // Taken once, before any change, and not renewed, so each later comparison sets an old
  // collection against a new one.
  for (const Kind& k : kinds) taken.push_back(k.make());
  // Lists the handles in order, so comparing two lists checks count, identity and order together.
  const auto items = [](const HostShapesRef& shapes) {
    std::vector<HostShapeRef> out;
    for (int i = 1; i <= HostShapesCount(shapes); ++i) out.push_back(HostShapesItem(shapes, i));
    return out;
  };
  // Filled by the second change and used by later ones through the reference capture. The changes
  // therefore depend on their order, each starting from what the ones before it left.
  HostShapeRef made;
  const std::vector<std::pair<const char*, std::function<void()>>> changes{
      {"a value", [&] { HostSetShapeName(a, "a"); }},
      {"a shape made", [&] { made = Rect(60, 10, 70, 0); }},
      {"a member copied", [&] { HostDuplicateShape(b, 1, 1); }},
      {"a member deleted", [&] { HostDeleteShape(b); }},
      {"a member moved to the layer", [&] { HostMoveToLayer(a, HostActiveLayer(App())); }},
      {"the selection", [&] { HostSelectShape(made); }},
      {"a shape deleted", [&] { HostDeleteShape(c); }},
      {"undone", [&] { HostUndo(Doc(), 3); }},
      {"grouped",
       [&] {
         const HostShapeRangeRef r = HostCreateShapeRange(App());
         HostRangeAdd(r, a);
         HostRangeAdd(r, made);
         HostRangeGroup(r);
       }},
      {"combined", [&] { HostCombineRange(HostShapeRange131(group)); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    // Without this reading, a collection that wrongly holds on to an old list might have none to
    // hold, and the comparison after the change would miss it.
    for (const HostShapesRef& t : taken) items(t);  // what they list now is kept
    change();
    for (size_t k = 0; k < kinds.size(); ++k) EXPECT_EQ(items(taken[k]), items(kinds[k].make())) << kinds[k].what;
  }
}

TEST_F(StandinDocumentTest, DuplicatesAndColours) {
  const HostShapeRef r = Rect(0, 10, 10, 0);
  HostSetShapeName(r, "box");
  const HostShapeRef copy = HostDuplicateShape(r, 5, 0);
  ExpectBox(copy, 5, 0, 15, 10);
  EXPECT_EQ(HostGetShapeName(copy), "box");
  EXPECT_EQ(ShapeCount(), 2);
  StandinShapeOf(r)->BuildState().EffectCount = 1;
  EXPECT_EQ(HostEffectsCount(HostShapeObject78(HostDuplicateShape(r))), 1);

  const HostColorRef red = HostCreateRGBColor(App(), 255, 0, 0);
  HostSetUniformFill(HostShapeFill(copy), red);
  HostSetColorRGB(red, 0, 0, 255);  // the fill keeps its own copy
  HostSetOutlineWidth(HostShapeOutline(copy), 0.5);
  // Held as a reference: the outline check after HostSetNoOutline reads the change through it
  // without fetching the state again.
  const StandinShapeState& st = StandinShapeOf(copy)->State();
  EXPECT_TRUE(st.Fill.Uniform);
  EXPECT_EQ(st.Fill.Color.R, 255);
  EXPECT_EQ(st.Fill.Color.B, 0);
  EXPECT_DOUBLE_EQ(st.Outline.WidthMM, 0.5);
  HostSetNoOutline(HostShapeOutline(copy));
  EXPECT_FALSE(st.Outline.Visible);
  // A colour part above 255 is refused, as is a negative outline width.
  EXPECT_THROW(HostCreateRGBColor(App(), 256, 0, 0), HostError);
  EXPECT_THROW(HostSetOutlineWidth(HostShapeOutline(copy), -1), HostError);
}

}  // namespace
}  // namespace zelk
