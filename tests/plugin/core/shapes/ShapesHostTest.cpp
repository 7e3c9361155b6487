// The shape model against the stand-in host: reading the selection,
// reading shapes and sub-paths, and writing paths, curves and collections.

#include <gtest/gtest.h>

#include <numbers>

#include "platform/host/HostCurve.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostSubPath.h"
#include "plugin/core/ShapesClass.h"
#include "plugin/core/ToolSummary.h"
#include "plugin/core/shapes/ShapesTestUtil.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

// SVG counts Y downward and the model upward. The expected boxes fit a page 100 high: a rectangle
// at y 10 with height 10 spans 80 to 90. The drawing holds one case for each way of reading:
// nested groups, a path with a hole, a bitmap, an ellipse with a CMYK fill, a text and a group
// with nothing in it.
constexpr const char* kSelection = R"(
      <g zelk:name="letters">
        <rect x="10" y="10" width="20" height="10" zelk:name="r1" fill="#ff0000" stroke="#0000ff" stroke-width="0.5" />
        <g>
          <rect x="40" y="10" width="20" height="10" zelk:name="r2" fill="#00ff00" stroke="#000000" stroke-width="0.2" />
          <rect x="70" y="10" width="20" height="10" zelk:name="r3" fill="none" stroke="#000000" stroke-width="0.2" />
        </g>
      </g>
      <path d="M 80 50 A 20 20 0 1 0 120 50 A 20 20 0 1 0 80 50 Z M 90 50 A 10 10 0 1 0 110 50 A 10 10 0 1 0 90 50 Z" zelk:name="ring" fill="#000000" stroke="none" />
      <image x="150" y="10" width="20" height="10" xlink:href="data:image/png;base64,iVBORw0KGgo=" zelk:name="photo" fill="none" stroke="none" />
      <ellipse cx="30" cy="70" rx="10" ry="5" zelk:name="oval" fill="#00ff00" zelk:fill-cmyk="100 0 100 0" zelk:fill-name="Green" stroke="none" />
      <text x="60" y="70" font-size="5" zelk:name="word" fill="#000000" stroke="none">Zelk</text>
      <g zelk:name="empty"></g>
)";

class ShapesHostTest : public test::StandinHostFixture {
 protected:
  std::vector<StandinShapePtr> Shapes(std::initializer_list<const char*> names) const {
    std::vector<StandinShapePtr> out;
    for (const char* n : names) out.push_back(StandinShapeOf(Named(n)));
    return out;
  }
};

// Reading needs curves and millimetres, while the document holds an ellipse, a text and inches.
// The selection and the SVG text are recorded before the call and compared after it, so a
// conversion or unit change that is not taken back fails here.
TEST_F(ShapesHostTest, ReadingTheSelectionLeavesTheDocumentAsItWas) {
  Open(test::Drawing(kSelection));
  Select({"letters", "ring", "photo", "oval", "word"});
  const std::vector<StandinShapePtr> selected = Selection();
  const std::string before = Svg();

  TZelkShapes shapes;
  shapes.CollectDataFromSelection(false);

  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_EQ(Svg(), before);  // unit (inches), shapes, everything
  EXPECT_FALSE(doc->Modified());
  EXPECT_EQ(Selection(), selected);
  EXPECT_EQ(HostGetOptimization(HostApp), 0);
  EXPECT_EQ(shapes.FileName(), "drawing.svg");
  ASSERT_EQ(shapes.ShapeCount(), 5);
  // The collection keeps the order of the selection and refers to the very shapes the user
  // selected, not to copies made for reading.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(shapes.GetShape(i).OriginalPointer(), selected[i]);

  // The group: one shape with the paths of its three rectangles, named
  // after them, colours from the first.
  const TZelkOneShape& letters = shapes.GetShape(0);
  EXPECT_EQ(letters.Name(), "letters");
  TZelkOneCurve& lc = shapes.GetShape(0).Curve();
  // r2 and r3 sit in an inner group, so three paths show that nested groups are flattened into one
  // shape.
  ASSERT_EQ(lc.PathCount(), 3);
  EXPECT_EQ(lc.GetPath(0).Name(), "r1");
  EXPECT_EQ(lc.GetPath(2).Name(), "r3");
  // Colours carry red in the lowest byte, so #ff0000 reads as 0x0000FF and the blue stroke as
  // 0xFF0000. The differing fills of r2 and r3 are not kept.
  EXPECT_EQ(letters.Color().Fill, 0x0000FF);
  EXPECT_EQ(letters.Color().Outline, 0xFF0000);
  EXPECT_DOUBLE_EQ(letters.Color().Width, 0.5);
  EXPECT_EQ(letters.Color().Layer, 1);
  EXPECT_EQ(letters.Color().sArea, -1.0);
  // The rectangles reach from x 10 to 70 + 20 = 90.
  EXPECT_EQ(lc.BoundBox(), (TRectDbl{10, 90, 90, 80}));  // the host's box, in millimetres

  // The ring: a contour and a hole.
  shapes.ApproximateShapes(4, true);
  TZelkOneCurve& ring = shapes.GetShape(1).Curve();
  ASSERT_EQ(ring.PathCount(), 2);
  EXPECT_EQ(ring.GetPath(0).Type_(), 1);
  // Both circles run the same way in the drawing's path data, so the -1 of the inner one follows
  // from its place inside the other and cannot be read off its direction there.
  EXPECT_EQ(ring.GetPath(1).Type_(), -1);
  EXPECT_NEAR(ring.GetPath(0).Length(), 2 * std::numbers::pi * 20, 0.05);

  // The bitmap: its box as one closed path of four lines.
  TZelkOnePath& photo = shapes.GetShape(2).Curve().GetPath(0);
  EXPECT_EQ(shapes.GetShape(2).Curve().PathCount(), 1);
  ASSERT_EQ(photo.SegmentCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(photo.GetSegment(i).Type_(), 0);
  EXPECT_TRUE(photo.Closed());
  EXPECT_EQ(photo.BoundBox(), (TRectDbl{150, 90, 170, 80}));

  // A CMYK fill is read as RGB without touching the document's colour.
  const TShapeColor& oval = shapes.GetShape(3).Color();
  // CMYK 100 0 100 0 is pure green, and green is the second byte: 255 * 256 = 0x00FF00.
  EXPECT_EQ(oval.Fill, 255 * 256);
  EXPECT_EQ(oval.FillName, "Green");
  // A shape without a stroke reads as outline -1 with width 0, so test the colour before using the
  // width.
  EXPECT_EQ(oval.Outline, -1);
  EXPECT_EQ(oval.Width, 0);
  // Four letters give at least four contours, and the e adds one for its hole.
  EXPECT_GT(shapes.GetShape(4).Curve().PathCount(), 4);  // the glyphs of the text
  // The photo reaches farthest right, to 150 + 20.
  EXPECT_NEAR(shapes.BoundBox().Right, 170, 1e-9);
}

// With true, the conversion made for reading is kept. It reaches shapes inside groups, as r2
// shows, but leaves the photo alone, which was not selected. The selection and the unit are still
// put back.
TEST_F(ShapesHostTest, ShapesCanStayConvertedToCurves) {
  Open(test::Drawing(kSelection));
  Select({"oval", "letters"});
  const std::vector<StandinShapePtr> selected = Selection();
  TZelkShapes shapes;
  shapes.CollectDataFromSelection(true);
  ASSERT_EQ(shapes.ShapeCount(), 2);
  EXPECT_EQ(HostShapeType(Named("oval")), HostShapeKind::Curve);
  EXPECT_EQ(HostShapeType(Named("r2")), HostShapeKind::Curve);
  EXPECT_EQ(HostShapeType(Named("photo")), HostShapeKind::Bitmap);
  EXPECT_EQ(Selection(), selected);
  EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
  // The user takes the conversion back in one step (after the empty step
  // that re-selected the shapes).
  HostUndo(doc, 2);
  // Undo takes the latest step first, so a single step would remove the empty one and leave the
  // oval a curve.
  EXPECT_EQ(HostShapeType(Named("oval")), HostShapeKind::Ellipse);
  EXPECT_FALSE(doc->Modified());
}

TEST_F(ShapesHostTest, NothingSelectedOrNothingReadable) {
  Open(test::Drawing(kSelection));
  TZelkShapes shapes;
  // A shape already in the collection tells the two failures apart: with nothing selected the call
  // returns and leaves it there, while a failed read ends with an empty collection.
  shapes.AddShapeLine(0, 0, 1, 1, true);
  shapes.CollectDataFromSelection(false);
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].caption, "Zelk 6");
  EXPECT_EQ(ui.Boxes[0].text, "Select shapes.");
  EXPECT_EQ(shapes.ShapeCount(), 1);  // unchanged

  // An empty group cannot be read: the collection ends empty, the
  // document and the selection as they were.
  Select({"oval", "empty"});
  const std::vector<StandinShapePtr> selected = Selection();
  const std::string before = Svg();
  shapes.CollectDataFromSelection(false);
  ASSERT_EQ(ui.Boxes.size(), 2u);
  EXPECT_EQ(ui.Boxes[1].caption, "Zelk");
  EXPECT_EQ(ui.Boxes[1].text,
            "Bad shapes or parameters! Can not process.\rTry to change parameters and convert objects to curves "
            "(Ctrl+Q).\nThere are no shapes to group.");
  // The reason shown after the fixed message in the box is also kept for the caller, who fetches
  // it with TakeToolFailure.
  EXPECT_EQ(TakeToolFailure(), "There are no shapes to group.");
  // Not even the readable oval is kept. One bad shape drops the whole read, so a tool does not go
  // on with half a selection.
  EXPECT_EQ(shapes.ShapeCount(), 0);
  EXPECT_EQ(Svg(), before);
  EXPECT_EQ(Selection(), selected);
}

TEST_F(ShapesHostTest, ReadingShapesAndSubPaths) {
  Open(test::Drawing(kSelection));
  // The drawing opens in inches, and the shapes are read directly here instead of through
  // CollectDataFromSelection. The coordinates expected below are millimetres, so the unit has to
  // be set first.
  HostSetDocumentUnit(doc, HostUnit::Millimeter);

  // Only bounds: closed flags and host lengths, no segments.
  TZelkShapes bounds;
  // The switch must be set before the shape is added, because it decides what is fetched while
  // reading.
  bounds.SetOnlyBounds(true);
  bounds.AddShapeFromCDR(Named("ring"), true);
  TZelkOneCurve& rc = bounds.GetShape(0).Curve();
  ASSERT_EQ(rc.PathCount(), 2);
  EXPECT_EQ(rc.GetPath(0).SegmentCount(), 0);
  EXPECT_TRUE(rc.GetPath(0).StoredClosed());
  EXPECT_NEAR(rc.GetPath(1).LengthFromCDR(), 2 * std::numbers::pi * 10, 0.01);
  // Length() measures the polyline, and without segments there is none. The host's own figure
  // stays available through LengthFromCDR.
  EXPECT_EQ(rc.GetPath(1).Length(), 0);
  // Read directly, the host name goes to the path and the shape's own name stays empty.
  // CollectDataFromSelection fills in both.
  EXPECT_EQ(bounds.GetShape(0).Name(), "");
  EXPECT_EQ(bounds.GetShape(0).Curve().GetPath(0).Name(), "ring");
  EXPECT_NEAR(bounds.BoundBox().Left, 80, 1e-9);

  // All of it: the segments' host lengths add up to the sub-path's.
  TZelkShapes full;
  full.AddShapeFromCDR(Named("ring"), false);
  TZelkOnePath& outer = full.GetShape(0).Curve().GetPath(0);
  double sum = 0;
  for (int32_t i = 0; i < outer.SegmentCount(); ++i) {
    // Each segment carries the host's length from reading, so the sum needs no approximation, and
    // the path is still without one afterwards.
    sum += outer.GetSegment(i).LengthFromCDR();
    EXPECT_EQ(outer.GetSegment(i).Type_(), 1);
    EXPECT_FALSE(outer.GetSegment(i).Approximated());
  }
  EXPECT_NEAR(sum, outer.LengthFromCDR(), 1e-9);
  EXPECT_FALSE(outer.Approximated());

  // A shape that is no curve gives one zero-length path at its box centre.
  TZelkOneCurve bitmap;
  bitmap.CreateCurveFromShape(Named("photo"), false);
  ASSERT_EQ(bitmap.PathCount(), 1);
  // The photo spans 150 to 170 and 80 to 90, so its centre is (160, 85). Start and end coincide
  // there, which gives the path length 0.
  EXPECT_EQ(bitmap.GetPath(0).GetSegment(0).StartNode(), (TNodeSimple{160, 85}));
  EXPECT_EQ(bitmap.GetPath(0).GetSegment(0).EndNode(), (TNodeSimple{160, 85}));

  // The box outline of a host shape, clockwise from the lower left.
  TZelkOnePath dummy;
  dummy.CreateDummyPath(Named("oval"));
  ASSERT_EQ(dummy.SegmentCount(), 4);
  EXPECT_EQ(dummy.GetSegment(0).StartNode(), (TNodeSimple{20, 25}));
  EXPECT_EQ(dummy.GetSegment(0).EndNode(), (TNodeSimple{20, 35}));
  EXPECT_EQ(dummy.GetSegment(2).EndNode(), (TNodeSimple{40, 25}));
  // This check stands before Area() because reading a measurement can approximate a path that
  // never was.
  EXPECT_FALSE(dummy.Approximated());
  // The oval's box is 20 wide and 10 high: 2 * (20 + 10) = 60 around, and an area of 200, positive
  // because the outline runs clockwise.
  EXPECT_EQ(dummy.LengthFromCDR(), 60);
  EXPECT_EQ(dummy.Area(), 200);
}

// Writes a disc with a square inside it and an open path of a line and a curve, saves and reopens
// the file, and compares the two models segment by segment. The colours cover both cases, values
// that are set and -1 for none.
TEST_F(ShapesHostTest, WrittenShapesReadBackTheSame) {
  Open(test::Drawing(""));
  TZelkOneShape disc;
  TZelkOnePath circle;
  circle.CreatePathCircle(50, 50, 20);
  disc.AddPath(circle);
  disc.AddPath(test::Rectangle(45, 55, 55, 45));
  disc.ColorSet(0x0000FF, 0x00FF00, 0.3);
  TZelkOneShape wave;
  TZelkOnePath open;
  TZelkOneSegment s;
  s.MakeLine(0, 0, 10, 0);
  open.AddSegment(s);
  // The same object can be refilled because AddSegment stored a copy of the line.
  s.MakeCurve(10, 0, 15, 10, 20, -10, 30, 0);
  open.AddSegment(s);
  wave.AddPath(open);
  wave.ColorSet(-1, -1, 0);
  TZelkShapes shapes;
  shapes.AddShape(disc, true);
  shapes.AddShape(wave, true);

  HostBeginCommandGroup(doc, "Write");
  // The model holds millimetres while the document is set to inches. The write has to bridge the
  // two and leave the unit as it found it, and the new group ends up as the selection.
  const HostShapeRef group = shapes.CreateShapeInDocument();
  HostEndCommandGroup(doc);
  ASSERT_TRUE(group);
  EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
  EXPECT_EQ(Selection(), std::vector<StandinShapePtr>{StandinShapeOf(group)});
  ASSERT_EQ(HostShapesCount(HostShapeShapes(group)), 2);
  // Host collections count from 1 and the model from 0, so item 2 is the wave, shape 1.
  const StandinShapeState& waveState = StandinShapeOf(HostShapesItem(HostShapeShapes(group), 2))->State();
  EXPECT_FALSE(waveState.Outline.Visible);
  EXPECT_FALSE(waveState.Fill.Uniform);

  // Through a file and back.
  const std::string path = (root / "written.svg").string();
  app->SaveDocument(doc, path);
  const auto reopened = app->OpenDocument(path);
  Connect();
  HostSetDocumentUnit(reopened, HostUnit::Millimeter);
  // The group is the sole shape on the page, so item 1 is the group and its members are the two
  // written shapes.
  const HostShapesRef members = HostShapeShapes(HostShapesItem(HostDocumentShapes(reopened), 1));
  TZelkShapes back;
  for (int i = 1; i <= HostShapesCount(members); ++i) back.AddShapeFromCDR(HostShapesItem(members, i), true);
  ASSERT_EQ(back.ShapeCount(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    TZelkOneCurve& want = shapes.GetShape(i).Curve();
    TZelkOneCurve& got = back.GetShape(i).Curve();
    // Counts are asserted and not merely expected, since the loops index both sides by the count
    // of the original.
    ASSERT_EQ(got.PathCount(), want.PathCount());
    for (int32_t j = 0; j < want.PathCount(); ++j) {
      TZelkOnePath& pw = want.GetPath(j);
      TZelkOnePath& pg = got.GetPath(j);
      EXPECT_EQ(pg.Closed(), pw.Closed());
      ASSERT_EQ(pg.SegmentCount(), pw.SegmentCount());
      for (int32_t k = 0; k < pw.SegmentCount(); ++k) {
        const TZelkOneSegment& a = pw.GetSegment(k);
        const TZelkOneSegment& b = pg.GetSegment(k);
        EXPECT_EQ(b.Type_(), a.Type_());
        for (auto [x, y] : {std::pair{a.StartNode(), b.StartNode()}, std::pair{a.EndNode(), b.EndNode()}}) {
          EXPECT_NEAR(x.X, y.X, 1e-6);
          EXPECT_NEAR(x.Y, y.Y, 1e-6);
        }
        // Handles are compared for curves alone, because those of a line have no influence on its
        // form.
        if (a.Type_() == 1) {
          EXPECT_NEAR(b.StartControlNode().X, a.StartControlNode().X, 1e-6);
          EXPECT_NEAR(b.EndControlNode().Y, a.EndControlNode().Y, 1e-6);
        }
      }
    }
  }
  // The circle's nodes are smooth with equal handles; corners stay cusps.
  for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(back.GetShape(0).Curve().GetPath(0).GetSegment(k).StartNodeType(), 2);
  EXPECT_EQ(back.GetShape(0).Curve().GetPath(1).GetSegment(0).StartNodeType(), 0);
  // The line arrives along X and the curve leaves toward (15, 10), so the joint at (10, 0) is a
  // corner.
  EXPECT_EQ(back.GetShape(1).Curve().GetPath(0).GetSegment(1).StartNodeType(), 0);
  const TShapeColor& dc = back.GetShape(0).Color();
  EXPECT_EQ(dc.Fill, 0x0000FF);
  EXPECT_EQ(dc.Outline, 0x00FF00);
  EXPECT_NEAR(dc.Width, 0.3, 1e-9);
  EXPECT_EQ(back.GetShape(1).Color().Fill, -1);
  EXPECT_EQ(back.GetShape(1).Color().Outline, -1);
}

TEST_F(ShapesHostTest, WritingPathsAndCurves) {
  Open(test::Drawing(""));
  HostSetDocumentUnit(doc, HostUnit::Millimeter);
  const HostShapesRef top = HostDocumentShapes(doc);

  // A path: closed, hairline black outline, no fill; none without segments.
  EXPECT_FALSE(TZelkOnePath().CreateShapeInDocument());
  EXPECT_EQ(HostShapesCount(top), 0);
  const HostShapeRef rect = test::Rectangle(0, 10, 20, 0).CreateShapeInDocument();
  ASSERT_TRUE(rect);
  const HostSubPathRef sp = HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(rect)), 1);
  EXPECT_TRUE(HostSubPathClosed(sp));
  EXPECT_EQ(HostSegmentsCount(HostSubPathSegments(sp)), 4);
  const StandinShapeState& st = StandinShapeOf(rect)->State();
  EXPECT_EQ(st.Outline.WidthMM, 0.001);
  EXPECT_EQ(st.Outline.Color, StandinColorValue::Rgb(0, 0, 0));
  EXPECT_FALSE(st.Fill.Uniform);

  // A whole curve as one shape: closed paths stay closed, open ones open.
  TZelkOneCurve c;
  c.AddPathRectangle(0, 0, 10, 10);
  c.AddPathLine(20, 0, 30, 0);
  c.AddPath(TZelkOnePath());
  const HostShapeRef shape = c.CreateIDrawShape();
  ASSERT_TRUE(shape);
  const HostSubPathsRef subPaths = HostCurveSubPaths(HostShapeCurve(shape));
  // Three paths went in: the rectangle, the line and one without segments. The last is skipped
  // instead of spoiling the whole shape.
  ASSERT_EQ(HostSubPathsCount(subPaths), 2);
  EXPECT_TRUE(HostSubPathClosed(HostSubPathsItem(subPaths, 1)));
  EXPECT_EQ(HostSegmentsCount(HostSubPathSegments(HostSubPathsItem(subPaths, 1))), 4);
  EXPECT_FALSE(HostSubPathClosed(HostSubPathsItem(subPaths, 2)));
  // The page holds the earlier rectangle and one shape for the whole curve, not one for each path.
  EXPECT_EQ(HostShapesCount(top), 2);

  app->CloseDocument(doc);
  // With the document closed there is nothing to draw on, and the call answers with an empty
  // reference instead of throwing.
  EXPECT_FALSE(c.CreateIDrawShape());
}

TEST_F(ShapesHostTest, AFailedWriteStillRestoresTheUnit) {
  // A document without a layer: nothing can be made on it.
  const auto bare = StandinDocument::CreateEmpty();
  bare->AddPage(100, 100);
  app->AddDocument(bare);
  Connect();
  HostSetDocumentUnit(bare, HostUnit::Inch);
  TZelkShapes shapes;
  TZelkOneShape box;
  // The shape itself is a plain valid one, so the failure below comes from the missing layer.
  box.AddPath(test::Rectangle(0, 10, 10, 0));
  shapes.AddShape(box, true);
  EXPECT_FALSE(shapes.CreateShapeInDocument());
  // Restoring must also happen on the way out of a failed write. Otherwise the user's document
  // would be left in the unit used for writing.
  EXPECT_EQ(HostGetDocumentUnit(bare), HostUnit::Inch);
}

}  // namespace
}  // namespace zelk
