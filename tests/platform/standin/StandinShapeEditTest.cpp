// Editing single shapes: moving (and the move that tests whether a shape
// still exists), stretching, sizing, turning, layers, pieces, links, the
// active shape, and fills and outlines of groups and the selection.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostPage.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/standin/StandinHost.h"
#include "platform/standin/StandinShape.h"

namespace zelk {
namespace {

class StandinShapeEditTest : public ::testing::Test {
 protected:
  StandinShapeEditTest() : app_(StandinApplication::Create()), doc_(app_->NewDocument()) {}

  // Takes left, bottom, right, top, the order ExpectBox uses, and reorders them for the host call,
  // which wants top before right. Y grows upwards: Rect(10, 10, 20, 30) is 10 wide and 20 high.
  HostShapeRef Rect(double l, double b, double r, double t) {
    return HostCreateRectangle(HostActiveLayer(app_), l, t, r, b);
  }
  static void ExpectBox(const HostShapeRef& s, double l, double b, double r, double t) {
    EXPECT_NEAR(HostBoxLeft(s), l, 1e-9);
    EXPECT_NEAR(HostBoxBottom(s), b, 1e-9);
    EXPECT_NEAR(HostBoxRight(s), r, 1e-9);
    EXPECT_NEAR(HostBoxTop(s), t, 1e-9);
  }

  // Declared before doc_ because members are initialised in this order and doc_ is made by calling
  // app_.
  std::shared_ptr<StandinApplication> app_;
  std::shared_ptr<StandinDocument> doc_;
  HostApplicationRef App() const { return app_; }
  HostDocumentRef Doc() const { return doc_; }
};

TEST_F(StandinShapeEditTest, AZeroMoveTellsWhetherAShapeStillExists) {
  const HostShapeRef s = Rect(0, 0, 10, 10);
  HostMoveShape(s, 3, 4);
  ExpectBox(s, 3, 4, 13, 14);
  const int steps = doc_->UndoSteps();
  HostMoveShape(s, 0, 0);
  HostShapeOp34(s, 0, 0, 0, 0);
  EXPECT_EQ(doc_->UndoSteps(), steps);  // the probe leaves no step
  HostDeleteShape(s);
  EXPECT_THROW(HostMoveShape(s, 0, 0), HostError);
  EXPECT_THROW(HostShapeOp34(s, 0, 0), HostError);
  // One step back revives the shape only because the refused probes added nothing to the history
  // after the deletion. The old reference s then works again.
  HostUndo(Doc(), 1);
  HostShapeOp34(s, 0, 0);  // alive again
  // A nonzero third argument is refused on a living shape too, so this throw does not mean the
  // shape is gone.
  EXPECT_THROW(HostShapeOp34(s, 0, 0, 1, 0), HostError);
}

TEST_F(StandinShapeEditTest, StretchAndSizeKeepTheReferencePointAndMirrorWithNegativeFactors) {
  struct Case {
    int ref;
    double fx, fy;
    double l, b, r, t;  // box after stretching the 10 x 20 box at (10, 10)
  };
  // An edge goes to ref + factor * (edge - ref). About the centre (15, 20) with factors 2 and 0.5,
  // the left edge becomes 15 + 2 * (10 - 15) = 5 and the bottom 20 + 0.5 * (10 - 20) = 15. With -1
  // about x = 20, the left edge 10 lands on 30 and becomes the right one.
  const Case stretches[] = {
      {HostRefPoint::BottomLeft, 2, 0.5, 10, 10, 30, 20},
      {HostRefPoint::Center, 2, 0.5, 5, 15, 25, 25},
      {HostRefPoint::TopRight, 0.5, 2, 15, -10, 20, 30},
      {HostRefPoint::BottomRight, -1, 1, 20, 10, 30, 30},  // mirrored to the right
      {HostRefPoint::TopLeft, 1, -1, 10, 30, 20, 50},       // mirrored upwards
  };
  for (const Case& c : stretches) {
    SCOPED_TRACE(c.ref);
    const HostShapeRef s = Rect(10, 10, 20, 30);
    HostSetReferencePoint(Doc(), c.ref);
    HostStretchShape(s, c.fx, c.fy);
    ExpectBox(s, c.l, c.b, c.r, c.t);
  }
  EXPECT_THROW(HostStretchShape(Rect(0, 0, 1, 1), 0, 1), HostError);

  // The centre (15, 20) now stays put, so 4 x 8 spans 13 to 17 and 16 to 24. Setting one extent
  // leaves the other alone.
  HostSetReferencePoint(Doc(), HostRefPoint::Center);
  const HostShapeRef s = Rect(10, 10, 20, 30);
  HostSetSize(s, 4, 8);
  ExpectBox(s, 13, 16, 17, 24);
  HostSetSizeWidth(s, 10);
  ExpectBox(s, 10, 16, 20, 24);
  HostSetSizeHeight(s, 2);
  ExpectBox(s, 10, 19, 20, 21);
  EXPECT_THROW(HostSetSize(s, -1, 2), HostError);
  // A horizontal line has no height to scale.
  const HostShapeRef line = HostCreateLineSegment(HostActiveLayer(App()), 0, 5, 10, 5);
  // The width grows from 10 to 20 about the centre x = 5, giving -5 to 15. The height is 0, and no
  // factor turns 0 into 3.
  HostSetSizeWidth(line, 20);
  ExpectBox(line, -5, 5, 15, 5);
  EXPECT_THROW(HostSetSizeHeight(line, 3), HostError);

  // Positions one coordinate at a time.
  HostSetReferencePoint(Doc(), HostRefPoint::BottomLeft);
  // With the bottom left as reference point, X places the left edge and Y the bottom one, and the
  // size stays 10 x 2.
  HostSetPositionX(s, 100);
  ExpectBox(s, 100, 19, 110, 21);
  HostSetPositionY(s, 50);
  ExpectBox(s, 100, 50, 110, 52);
}

TEST_F(StandinShapeEditTest, TheSelectionShapeSizesAndMovesTheSelectedShapesAsOne) {
  const HostShapeRef a = Rect(0, 0, 10, 10), b = Rect(30, 20, 40, 40);
  HostSelectShape(a);
  HostSelectShape(b);
  const HostShapeRef sel = HostSelectionShape(App());
  HostSetReferencePoint(Doc(), HostRefPoint::BottomLeft);
  // The joint box runs from 0 to 40 both ways and its corner (0, 0) is the fixed point for both
  // shapes. So b is drawn in as well as shrunk: its left edge goes from 30 to 15.
  HostSetSize(sel, 20, 20);  // from 40 x 40: everything halves
  ExpectBox(a, 0, 0, 5, 5);
  ExpectBox(b, 15, 10, 20, 20);
  HostMoveShape(sel, 1, 2);
  ExpectBox(b, 16, 12, 21, 22);
  // After the move a spans 1 to 6, so its right edge goes to 1 - (6 - 1) = -4.
  HostStretchShape(sel, -1, 1);
  ExpectBox(a, -4, 2, 1, 7);  // mirrored about the left edge (x = 1)
}

// The angle passed is the new absolute angle, not a turn added to the present one. Positive angles
// turn counterclockwise.
TEST_F(StandinShapeEditTest, TurningSetsTheAngleAboutTheRotationCentre) {
  const HostShapeRef s = Rect(0, 0, 20, 10);
  EXPECT_EQ(HostGetRotationAngle(s), 0);
  EXPECT_DOUBLE_EQ(HostGetRotationCenterX(s), 10);
  EXPECT_DOUBLE_EQ(HostGetRotationCenterY(s), 5);
  // Callers pass the angle read plus the turn.
  HostRotateShape(s, HostGetRotationAngle(s) + 90);
  EXPECT_EQ(HostGetRotationAngle(s), 90);
  ExpectBox(s, 5, -5, 15, 15);
  HostRotateShape(s, HostGetRotationAngle(s) + 90);
  EXPECT_EQ(HostGetRotationAngle(s), 180);
  ExpectBox(s, 0, 0, 20, 10);
  // A negative angle reads back as its positive equivalent, -90 + 360 = 270. The box equals the
  // one at 90 degrees, half a turn away about the same centre.
  HostSetRotationAngle(s, -90);
  EXPECT_EQ(HostGetRotationAngle(s), 270);
  ExpectBox(s, 5, -5, 15, 15);
  HostSetRotationAngle(s, 0);

  // About a centre of its own, which travels with the shape.
  HostSetRotationCenterX(s, 0);
  HostSetRotationCenterY(s, 0);
  // About (0, 0) a quarter turn takes (x, y) to (-y, x), so the corner (20, 10) lands on (-10,
  // 20).
  HostSetRotationAngle(s, 90);
  ExpectBox(s, -10, 0, 0, 20);
  HostMoveShape(s, 5, 0);
  EXPECT_DOUBLE_EQ(HostGetRotationCenterX(s), 5);
  // The centre is read in the document's unit, so 5 mm reads as 0.5 cm. The unit is set back
  // before the group below is built in millimetres.
  HostSetDocumentUnit(Doc(), HostUnit::Centimeter);
  EXPECT_DOUBLE_EQ(HostGetRotationCenterX(s), 0.5);
  HostSetDocumentUnit(Doc(), HostUnit::Millimeter);

  // A group turns its members with it.
  const HostShapeRef a = Rect(0, 0, 10, 10), b = Rect(20, 0, 30, 10);
  const HostShapeRangeRef r = HostCreateShapeRange(App());
  HostRangeAdd(r, a);
  HostRangeAdd(r, b);
  const HostShapeRef g = HostRangeGroup(r);
  // The group's 30 x 10 box turns about its centre (15, 5). The turn is one undo step for the
  // group and its members together.
  HostSetRotationAngle(g, 90);
  EXPECT_EQ(HostGetRotationAngle(a), 90);
  ExpectBox(g, 10, -10, 20, 20);
  HostUndo(Doc(), 1);
  EXPECT_EQ(HostGetRotationAngle(a), 0);
  ExpectBox(g, 0, 0, 30, 10);
}

TEST_F(StandinShapeEditTest, TheActiveShapeIsTheOneMadeOrChangedLast) {
  EXPECT_FALSE(HostActiveShape(App()));
  const HostShapeRef line = HostCreateLineSegment(HostActiveLayer(App()), 0, 0, 10, 0);
  EXPECT_EQ(HostActiveShape(App()), line);
  const HostShapeRef other = Rect(0, 0, 1, 1);
  EXPECT_EQ(HostActiveShape(App()), other);
  // Appending a segment to the line (an L mark) makes it active again.
  HostAppendLineSegment(HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(line)), 1), 10, 10);
  EXPECT_EQ(HostActiveShape(App()), line);
  HostDeleteShape(line);
  // The rectangle still exists but does not take the deleted line's place as active shape.
  EXPECT_FALSE(HostActiveShape(App()));
}

TEST_F(StandinShapeEditTest, ShapesMoveBetweenLayersAndPages) {
  const HostShapeRef s = Rect(0, 0, 1, 1);
  const HostPageRef second = HostAppendPages(Doc(), 1);
  const HostLayerRef target = HostPageActiveLayer(second);
  HostMoveToLayer(s, target);
  EXPECT_EQ(HostShapeLayer(s), target);
  EXPECT_EQ(HostShapesCount(HostDocumentShapes(Doc())), 0);  // the first page is active
  HostActivatePage(second);
  EXPECT_EQ(HostShapesCount(HostDocumentShapes(Doc())), 1);

  // Out of a group, which goes when it is left empty.
  const HostShapeRangeRef r = HostCreateShapeRange(App());
  HostRangeAdd(r, Rect(0, 0, 1, 1));
  const HostShapeRef member = Rect(5, 5, 6, 6);
  HostRangeAdd(r, member);
  const HostShapeRef g = HostRangeGroup(r);
  // The two moves empty the group and make two undo steps. Undoing both brings the group back with
  // its members, and the old reference g can be read again.
  HostMoveToLayer(HostShapesItem(HostShapeShapes(g), 1), target);
  HostMoveToLayer(member, target);
  EXPECT_THROW(HostShapeType(g), HostError);
  EXPECT_EQ(HostShapesCount(HostDocumentShapes(Doc())), 3);
  HostUndo(Doc(), 2);
  EXPECT_EQ(HostShapesCount(HostShapeShapes(g)), 2);
}

TEST_F(StandinShapeEditTest, BreakingACurveApartGivesOneShapePerSubPathInItsPlace) {
  // This rectangle and the one made after the curve enclose it in the stacking order, so the check
  // at the end shows that the pieces stay between them.
  Rect(100, 100, 101, 101);
  const HostCurveRef c = HostCreateCurve(App(), Doc());
  for (int i = 0; i < 3; ++i) {
    const HostSubPathRef sp = HostCreateSubPath(c, i * 10, 0);
    HostAppendLineSegment(sp, i * 10 + 5, 0);
    HostAppendLineSegment(sp, i * 10 + 5, 5);
    if (i != 1) HostSetSubPathClosed(sp, -1);
  }
  const HostShapeRef s = HostCreateCurveShape(HostActiveLayer(App()), c);
  HostSetShapeName(s, "letters");
  HostSetOutlineWidth(HostShapeOutline(s), 0.3);
  Rect(200, 200, 201, 201);
  const HostShapeRangeRef pieces = HostShapeRange133(s);
  ASSERT_EQ(HostRangeCount(pieces), 3);
  for (int i = 1; i <= 3; ++i) {
    const HostShapeRef p = HostRangeItem(pieces, i);
    EXPECT_EQ(HostGetShapeName(p), "letters");
    EXPECT_DOUBLE_EQ(HostOutlineWidth(HostShapeOutline(p)), 0.3);
    EXPECT_DOUBLE_EQ(HostBoxLeft(p), (i - 1) * 10);
    // Pieces count from 1 but the building loop counts from 0, so the sub-path left open at i == 1
    // is piece 2.
    EXPECT_EQ(HostSubPathClosed(HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(p)), 1)), i != 2);
  }
  EXPECT_THROW(HostShapeType(s), HostError);
  const auto shapes = doc_->TopLevelShapes();
  ASSERT_EQ(shapes.size(), 5u);
  EXPECT_EQ(shapes[1], StandinShapeOf(HostRangeItem(pieces, 1)));
  EXPECT_EQ(shapes[3], StandinShapeOf(HostRangeItem(pieces, 3)));
  // One sub-path, or no curve: the shape itself.
  const HostShapeRef single = HostRangeItem(pieces, 1);
  EXPECT_EQ(HostRangeItem(HostShapeRange133(single), 1), single);
}

TEST_F(StandinShapeEditTest, GroupsAndTheSelectionSetTheFillAndOutlineOfEveryShapeUnderThem) {
  const HostShapeRef a = Rect(0, 0, 1, 1), b = HostCreateEllipse(HostActiveLayer(App()), 0, 1, 1, 0);
  const HostShapeRangeRef r = HostCreateShapeRange(App());
  HostRangeAdd(r, a);
  HostRangeAdd(r, b);
  const HostShapeRef g = HostRangeGroup(r);
  // The style calls up to the end of the command group form one step, so a single undo below takes
  // the fill off b again.
  HostBeginCommandGroup(Doc(), "style");
  HostSetNoOutline(HostShapeOutline(g));
  // Setting a width brings back the outline just removed, which is why Visible is true below.
  HostSetOutlineWidth(HostShapeOutline(g), 0.5);
  HostSetColorCMYK(HostOutlineColor(HostShapeOutline(g)), 0, 0, 0, 100);
  HostSetUniformFill(HostShapeFill(g), HostCreateCMYKColor(App(), 0, 0, 0, 100));
  HostEndCommandGroup(Doc());
  for (const HostShapeRef& s : {a, b}) {
    const StandinShapeState& st = StandinShapeOf(s)->State();
    EXPECT_TRUE(st.Outline.Visible);
    EXPECT_DOUBLE_EQ(st.Outline.WidthMM, 0.5);
    EXPECT_EQ(st.Outline.Color, StandinColorValue::Cmyk(0, 0, 0, 100));
    EXPECT_EQ(st.Fill.Color, StandinColorValue::Cmyk(0, 0, 0, 100));
  }
  EXPECT_DOUBLE_EQ(HostOutlineWidth(HostShapeOutline(g)), 0.5);  // read from the first
  HostUndo(Doc(), 1);
  EXPECT_FALSE(StandinShapeOf(b)->State().Fill.Uniform);

  const HostShapeRef c = Rect(5, 5, 6, 6);
  HostSelectShape(g);
  HostSelectShape(c);
  // The fill reaches a and b through their group and c directly.
  HostSetUniformFill(HostShapeFill(HostSelectionShape(App())), HostCreateRGBColor(App(), 0, 0, 255));
  for (const HostShapeRef& s : {a, b, c}) EXPECT_EQ(StandinShapeOf(s)->State().Fill.Color.B, 255);
  EXPECT_THROW(HostCreateCMYKColor(App(), 0, 0, 0, 101), HostError);
}

TEST_F(StandinShapeEditTest, DuplicatingTheSelectionCopiesEveryShapeInPlaceAndSelectsTheCopies) {
  const HostShapeRef a = Rect(0, 0, 1, 1), b = Rect(5, 5, 6, 6);
  HostSelectShape(a);
  HostSelectShape(b);
  // With an offset of 0, 0 the copies lie exactly on their originals, so position cannot tell them
  // apart. Hence the check that the first selected item is not b.
  const HostShapeRef copies = HostDuplicateShape(HostSelectionShape(App()), 0, 0);
  const HostShapesRef selected = HostShapeShapes(HostSelectionShape(App()));
  ASSERT_EQ(HostShapesCount(selected), 2);
  EXPECT_NE(HostShapesItem(selected, 1), b);
  // The last selected shape is listed first, and the copies keep that order: the copy of b at 5,
  // then that of a at 0.
  EXPECT_DOUBLE_EQ(HostBoxLeft(HostShapesItem(selected, 1)), 5);
  EXPECT_DOUBLE_EQ(HostBoxLeft(HostShapesItem(selected, 2)), 0);
  EXPECT_EQ(HostShapesCount(HostShapeShapes(copies)), 2);
  EXPECT_EQ(HostShapesCount(HostDocumentShapes(Doc())), 4);
  HostUndo(Doc(), 1);
  EXPECT_EQ(HostShapesCount(HostDocumentShapes(Doc())), 2);
}

TEST_F(StandinShapeEditTest, ALinkIsSetThroughTheShapesLinkObject) {
  const HostShapeRef s = Rect(0, 0, 1, 1);
  // The link object writes through to its shape, so the text appears in State().Link without being
  // assigned back.
  const HostLinkRef link = HostShapeObject108(s);
  HostShapeObject108Flag(link, 0);
  HostShapeObject108Text(link, "https://example.com/a?b=1&c=2");
  EXPECT_EQ(StandinShapeOf(s)->State().Link, "https://example.com/a?b=1&c=2");
  HostUndo(Doc(), 1);
  EXPECT_EQ(StandinShapeOf(s)->State().Link, "");
}

}  // namespace
}  // namespace zelk
