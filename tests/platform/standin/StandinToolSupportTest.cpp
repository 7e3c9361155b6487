// What tools rely on of the host beyond single shapes: undo inside an open
// command group, the selection's order as groups and combined curves see
// it, drawings imported as one group, bitmaps of shapes, and rotation
// centres that follow their shape.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas/Bitmap.h"
#include "platform/canvas/BitmapFile.h"
#include "platform/canvas/ColorValue.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostPage.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/standin/StandinHost.h"
#include "platform/standin/StandinShape.h"
#include "support/EmbeddedPicture.h"
#include "support/TempRoot.h"

namespace zelk {
namespace {

// Builds a fresh application and document for each test, so undo counts and stacking start from
// nothing. Tests draw named rectangles, act on them through the host functions, then compare lists
// of names read back in two ways: from a host collection with Names, or from the document itself
// with Stack. Names stand for shapes in these lists, so one comparison checks both which shapes
// are left and their order.
class StandinToolSupportTest : public ::testing::Test {
 protected:
  StandinToolSupportTest() : app_(StandinApplication::Create()), doc_(app_->NewDocument()) {}

  // Takes bottom before top, while HostCreateRectangle wants top before bottom, hence the swapped
  // order in the call. Outside a command group one call leaves two undo steps, the creation and
  // the name.
  HostShapeRef Rect(const char* name, double left, double bottom, double right, double top) {
    const HostShapeRef r = HostCreateRectangle(HostActiveLayer(app_), left, top, right, bottom);
    HostSetShapeName(r, name);
    return r;
  }
  // Host collections count from 1, so the loop runs up to and including the count. The order is
  // the collection's own; for the selection that is not the stacking order.
  std::vector<std::string> Names(const HostShapesRef& shapes) const {
    std::vector<std::string> out;
    for (int i = 1; i <= HostShapesCount(shapes); ++i) out.push_back(HostGetShapeName(HostShapesItem(shapes, i)));
    return out;
  }
  // Lists from the bottom up: a newly drawn shape comes last. A shape without a name shows as an
  // empty string.
  std::vector<std::string> Stack() const {
    std::vector<std::string> names;
    for (const auto& s : doc_->TopLevelShapes()) names.push_back(s->Name());
    return names;
  }
  HostShapeRef Selection() const { return HostSelectionShape(app_); }

  // Must stay declared before doc_: members are initialised in declaration order, and doc_ is made
  // from app_.
  std::shared_ptr<StandinApplication> app_;
  std::shared_ptr<StandinDocument> doc_;
};

using V = std::vector<std::string>;

TEST_F(StandinToolSupportTest, UndoInAnOpenGroupTakesBackOnlyItsChangesSoFar) {
  const HostShapeRef a = Rect("a", 0, 0, 10, 10);
  HostSelectShape(a);
  HostBeginCommandGroup(doc_, "FXTrim");
  Rect("b", 20, 0, 30, 10);
  HostMoveShape(a, 5, 0);
  HostClearSelection(doc_);
  // Takes back drawing and naming b, the move and the cleared selection together, though the count
  // is 1: inside an open group, everything recorded so far is one step.
  HostUndo(doc_, 1);
  // b is gone, a back in place, the selection as the group found it; the
  // group stays open and records what follows.
  EXPECT_EQ(Stack(), V{"a"});
  EXPECT_EQ(HostBoxLeft(a), 0);
  EXPECT_EQ(Names(HostShapeShapes(Selection())), V{"a"});
  EXPECT_EQ(doc_->CommandGroupDepth(), 1);
  HostUndo(doc_, 1);  // nothing more to take back: the step before stays
  EXPECT_EQ(Stack(), V{"a"});
  Rect("c", 40, 0, 50, 10);
  HostEndCommandGroup(doc_);
  // Selecting a added no step, and the group counts once although c was both drawn and named in
  // it.
  EXPECT_EQ(doc_->UndoSteps(), 3);  // a, its name, the group
  EXPECT_EQ(doc_->UndoStepName(0), "FXTrim");
  HostUndo(doc_, 1);
  EXPECT_EQ(Stack(), V{"a"});
  // More than the group's own changes cannot be taken back from inside it.
  HostBeginCommandGroup(doc_, "more");
  // Two older steps exist, a and its name, but the group has recorded nothing yet. Asking for one
  // step in that state is quietly accepted, as above; asking for two throws.
  EXPECT_THROW(HostUndo(doc_, 2), HostError);
  HostEndCommandGroup(doc_);
}

TEST_F(StandinToolSupportTest, TheShapeSelectedLastComesFirstGroupsKeepTheirStacking) {
  const HostShapeRef a = Rect("a", 0, 0, 10, 10), b = Rect("b", 20, 0, 30, 10), c = Rect("c", 40, 0, 50, 10);
  // Picked in the order c, a, b so that the expected b, a, c differs from the picking order, from
  // the stacking order a, b, c and from its reverse.
  for (const HostShapeRef& s : {c, a, b}) HostSelectShape(s);
  EXPECT_EQ(Names(HostShapeShapes(Selection())), (V{"b", "a", "c"}));
  // Copies of the selection are selected in its order and group in their
  // stacking order.
  const HostShapeRef group = HostGroupSelection(HostDuplicateShape(Selection(), 0, 100));
  EXPECT_EQ(Names(HostShapeShapes(group)), (V{"a", "b", "c"}));
  EXPECT_EQ(HostBoxBottom(group), 100);
  // The empty name is the new group, which nobody named; it is now the whole selection. The
  // originals stay, with the group above them.
  EXPECT_EQ(Names(HostShapeShapes(Selection())), V{""});
  EXPECT_EQ(Stack(), (V{"a", "b", "c", ""}));
}

TEST_F(StandinToolSupportTest, CombiningTheSelectionTakesTheShapeSelectedLastFirst) {
  const HostShapeRef a = Rect("a", 0, 0, 10, 10);
  const HostShapeRef b = Rect("b", 20, 0, 30, 10);
  Rect("top", 0, 0, 1, 1);
  // Only a gets a fill, so red on the combined curve shows whose properties it took.
  HostSetUniformFill(HostShapeFill(a), HostCreateRGBColor(app_, 255, 0, 0));
  HostSelectShape(b);
  HostSelectShape(a);
  const HostShapeRef one = HostCombineShapes(Selection());
  EXPECT_EQ(HostGetShapeName(one), "a");
  EXPECT_EQ(HostColorRed(HostFillColor(HostShapeFill(one))), 255);
  const HostSubPathsRef sps = HostCurveSubPaths(HostShapeCurve(one));
  ASSERT_EQ(HostSubPathsCount(sps), 2);
  EXPECT_EQ(HostSubPathPositionX(HostSubPathsItem(sps, 1)), 0);  // a's outline first
  EXPECT_EQ(Stack(), (V{"a", "top"}));
  EXPECT_EQ(Names(HostShapeShapes(Selection())), V{"a"});
  // One step brings back both sources, each at its old place in the stack.
  HostUndo(doc_, 1);
  EXPECT_EQ(Stack(), (V{"a", "b", "top"}));
  EXPECT_THROW(HostCombineShapes(a), HostError);  // not the selection
}

TEST_F(StandinToolSupportTest, AnImportedDrawingIsOneGroupAndTheActiveShape) {
  test::TempRoot root;
  const std::filesystem::path blank = root.Path() / "blank.svg";
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the import reads it. The viewBox of 100 by 50 on 100 by 50 mm makes one unit one
  // millimetre.
  std::ofstream(blank) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100mm" height="50mm" viewBox="0 0 100 50">
    <rect id="frame" x="5" y="5" width="90" height="40" fill="none" stroke="#000"/>
    <circle id="dot" cx="50" cy="25" r="5"/>
  </svg>)";
  HostLayerImport(HostActiveLayer(app_), blank.string());
  const HostShapeRef group = HostActiveShape(app_);
  ASSERT_EQ(HostShapeType(group), HostShapeKind::Group);
  EXPECT_EQ(Names(HostShapeShapes(group)), (V{"frame", "dot"}));
  EXPECT_EQ(HostBoxLeft(group), 5);
  // SVG measures y downwards: the frame ends at 5 + 40 = 45 of 50, which leaves 5 mm below it.
  EXPECT_EQ(HostBoxBottom(group), 5);  // the file's page on this page's lower left
  EXPECT_EQ(doc_->UndoSteps(), 1);
  std::ofstream(root.Path() / "empty.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10mm" height="10mm"/>)";
  EXPECT_THROW(HostLayerImport(HostActiveLayer(app_), (root.Path() / "empty.svg").string()), HostError);
  // The filter of drawings takes drawings, and nothing else.
  HostLayerImport(HostActiveLayer(app_), blank.string(), HostImportFilter::Drawing);
  EXPECT_EQ(Names(HostShapeShapes(HostActiveShape(app_))), (V{"frame", "dot"}));
  std::ofstream(root.Path() / "note.txt") << "not a drawing";
  EXPECT_THROW(HostLayerImport(HostActiveLayer(app_), (root.Path() / "note.txt").string(), HostImportFilter::Drawing),
               HostError);
  // The same drawing was imported twice above, so it is the filter number that is refused here.
  EXPECT_THROW(HostLayerImport(HostActiveLayer(app_), blank.string(), 1793), HostError);
}

TEST_F(StandinToolSupportTest, TheSelectionMovesToALayerInItsStackingOrder) {
  const HostShapeRef a = Rect("a", 0, 0, 10, 10), b = Rect("b", 20, 0, 30, 10);
  Rect("c", 40, 0, 50, 10);
  const HostLayerRef top = HostCreateLayer(HostActivePage(doc_), "top");
  HostSelectShape(a);
  HostSelectShape(b);
  // Counted after the layer and the selection are made, so the difference below is the move alone:
  // one step for both shapes.
  const int steps = doc_->UndoSteps();
  HostMoveToLayer(Selection(), top);
  EXPECT_EQ(Names(HostLayerShapes64(top)), (V{"a", "b"}));
  // Creating a layer does not make it active, so this still reads the layer the shapes were drawn
  // on.
  EXPECT_EQ(Names(HostLayerShapes64(HostActiveLayer(app_))), V{"c"});
  EXPECT_EQ(doc_->UndoSteps(), steps + 1);
  HostUndo(doc_, 1);
  EXPECT_EQ(Names(HostLayerShapes64(HostActiveLayer(app_))), (V{"a", "b", "c"}));
  HostClearSelection(doc_);
  EXPECT_THROW(HostMoveToLayer(Selection(), top), HostError);
}

TEST_F(StandinToolSupportTest, ABitmapOfAShapeCoversItsBoxInRgbOnWhite) {
  const HostShapeRef circle = HostCreateEllipse2(HostActiveLayer(app_), 30, 20, 10);
  HostSetShapeName(circle, "round");
  HostSetUniformFill(HostShapeFill(circle), HostCreateRGBColor(app_, 0, 0, 255));
  Rect("top", 0, 0, 1, 1);
  const HostShapeRef image = HostConvertToImage(circle, 5, 0, 0, 254, 1, 0, 0, 95);
  // Conversion replaces the shape: the old reference is dead and throws when used, while the new
  // bitmap keeps the name and the place below "top".
  EXPECT_THROW(HostShapeType(circle), HostError);
  EXPECT_EQ(HostShapeType(image), HostShapeKind::Bitmap);
  EXPECT_EQ(Stack(), (V{"round", "top"}));
  EXPECT_NEAR(HostBoxLeft(image), 20, 1e-12);
  EXPECT_NEAR(HostBoxTop(image), 30, 1e-12);
  EXPECT_NEAR(HostGetSizeWidth(image), 20, 1e-12);
  // 20 mm at 254 dpi: 200 pixels, blue in the middle, white in the corner.
  const std::string& href = StandinShapeOf(image)->State().Href;
  // Searching backwards from position 0 can only match at the start, so this tests the prefix.
  ASSERT_EQ(href.rfind("data:image/png;base64,", 0), 0u);
  const Bitmap picture = test::EmbeddedPicture(href);
  ASSERT_EQ(picture.Width(), 200);
  ASSERT_EQ(picture.Height(), 200);
  EXPECT_EQ(picture.PixelArgb(100, 100), MakeArgb(255, 0, 0, 255));
  // Pixel (2, 2) lies about 0.2 mm in from both edges, well outside the circle but inside its box.
  // It is opaque white, not transparent.
  EXPECT_EQ(picture.PixelArgb(2, 2), MakeArgb(255, 255, 255, 255));
  EXPECT_THROW(HostConvertToImage(image, 5, 0, 0, 40000, 1, 0, 0, 95), HostError);  // over 32,767 pixels
  EXPECT_THROW(HostConvertToImage(image, 3, 0, 0, 100, 1, 0, 0, 95), HostError);
}

TEST_F(StandinToolSupportTest, RotationCentresFollowTheirShape) {
  const HostShapeRef r = Rect("r", 0, 0, 20, 10);
  EXPECT_EQ(HostGetRotationCenterX(r), 10);  // the box's centre until set
  HostShapeSetPoint124(r, 0, 0);
  HostSetRotationAngle(r, 90);
  // A quarter turn anticlockwise about (0, 0) takes (x, y) to (-y, x), so the 20 by 10 box now
  // spans -10 to 0 across and 0 to 20 up.
  EXPECT_NEAR(HostBoxLeft(r), -10, 1e-12);
  EXPECT_NEAR(HostBoxTop(r), 20, 1e-12);
  HostSetRotationAngle(r, 90);  // absolute: no further turn
  // A further quarter turn would have put the left edge at -20.
  EXPECT_NEAR(HostBoxLeft(r), -10, 1e-12);
  HostMoveShape(r, 5, 5);
  // The centre set at (0, 0) moved along by (5, 5). The middle of the turned box is now (0, 15),
  // so a centre worked out afresh from the box would fail here.
  EXPECT_NEAR(HostGetRotationCenterX(r), 5, 1e-12);
  EXPECT_NEAR(HostGetRotationCenterY(r), 5, 1e-12);
}

}  // namespace
}  // namespace zelk
