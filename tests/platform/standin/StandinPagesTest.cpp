// Pages added and activated, layers, the grid's page size, the visible
// area, imported pictures, and the user's clicks and areas answered by the
// presenter's script.

#include <gtest/gtest.h>

#include <string>

#include "platform/base/TextUtil.h"
#include "platform/canvas/Bitmap.h"
#include "platform/canvas/BitmapFile.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostPage.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostView.h"
#include "platform/standin/StandinHost.h"
#include "platform/standin/StandinShape.h"
#include "platform/standin/StandinSvg.h"
#include "platform/ui/HeadlessPresenter.h"
#include "support/RsvgRender.h"
#include "support/TempRoot.h"

namespace zelk {
namespace {

class StandinPagesTest : public ::testing::Test {
 protected:
  StandinPagesTest() : app_(StandinApplication::Create()), doc_(app_->NewDocument(210, 297)) {}
  std::shared_ptr<StandinApplication> app_;
  std::shared_ptr<StandinDocument> doc_;
  HostApplicationRef App() const { return app_; }
  HostDocumentRef Doc() const { return doc_; }
};

TEST_F(StandinPagesTest, PagesAreAppendedActivatedAndTakenBackByUndo) {
  const HostPageRef first = HostActivePage(App());
  EXPECT_EQ(HostPageIndex(first), 1);
  HostCreateRectangle(HostPageActiveLayer(first), 0, 1, 1, 0);
  EXPECT_EQ(HostLayerName(HostPageActiveLayer(first)), "Layer 1");

  const HostPageRef added = HostAppendPages(Doc(), 2);
  EXPECT_EQ(HostPageIndex(added), 2);
  EXPECT_EQ(HostPagesCount(HostDocumentPages(Doc())), 3);
  EXPECT_DOUBLE_EQ(HostPageSizeHeight(added), 297);
  EXPECT_EQ(HostPageIndex(HostActivePage(Doc())), 1);  // the active page stays

  // The shapes of the document are those of the active page; new shapes go
  // to its layer.
  const HostPageRef third = HostPagesItem(HostDocumentPages(Doc()), 3);
  HostActivatePage(third);
  EXPECT_EQ(HostPageIndex(HostActivePage(App())), 3);
  EXPECT_EQ(HostShapesCount(HostDocumentShapes(Doc())), 0);
  const HostShapeRef s = HostCreateRectangle(HostActiveLayer(App()), 0, 1, 1, 0);
  EXPECT_EQ(HostShapeLayer(s), HostPageActiveLayer(third));
  HostActivatePage(first);
  EXPECT_EQ(HostShapesCount(HostDocumentShapes(Doc())), 1);

  // Undo takes the pages back (and the shape on them first).
  HostActivatePage(third);
  HostUndo(Doc(), 2);
  EXPECT_EQ(HostPagesCount(HostDocumentPages(Doc())), 1);
  EXPECT_EQ(HostPageIndex(HostActivePage(App())), 1);
  EXPECT_THROW(HostPageIndex(added), HostError);
  EXPECT_THROW(HostAppendPages(Doc(), 0), HostError);
}

TEST_F(StandinPagesTest, GridPageCentreAndVisibleAreaInTheDocumentsUnit) {
  HostSetDocumentUnit(Doc(), HostUnit::Centimeter);
  const HostGridRef grid = HostDocumentGrid(Doc());
  EXPECT_DOUBLE_EQ(HostDocumentGridValue15(grid), 21);
  EXPECT_DOUBLE_EQ(HostDocumentGridValue17(grid), 29.7);
  double x = 0, y = 0, w = 0, h = 0;
  HostPageCenter(HostActivePage(App()), x, y);
  EXPECT_DOUBLE_EQ(x, 10.5);
  EXPECT_DOUBLE_EQ(y, 14.85);
  // Without a document window the whole page is in view.
  HostViewGetArea(HostViewActiveWindow32(HostActiveView(App())), x, y, w, h);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_DOUBLE_EQ(w, 21);
  EXPECT_DOUBLE_EQ(h, 29.7);
}

TEST_F(StandinPagesTest, PicturesThatCannotBeImportedSayWhy) {
  test::TempRoot root;
  const std::string text = (root / "note.bmp").string();
  test::TempRoot::WriteFile(text, "not a picture");
  struct Case {
    std::string file;
    int filter;
    const char* reason;
  };
  const Case cases[] = {
      {(root / "missing.png").string(), 0, "cannot be read"},
      {text, 0, "cannot be imported"},
      {text, 802, "filter 802"},
  };
  for (const Case& c : cases) {
    try {
      HostLayerImport(HostActiveLayer(App()), c.file, c.filter, HostImportOptions(App()));
      ADD_FAILURE() << c.file;
    } catch (const HostError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(HostImportOptionsSet22(HostImportOptions(App()), 1), HostError);
  EXPECT_EQ(HostShapesCount(HostDocumentShapes(Doc())), 0);

  // A PNG of 96 x 48 pixels: 25.4 x 12.7 mm, centred on the page; it is
  // the active shape afterwards.
  const std::string png = (root / "picture.png").string();
  Bitmap(96, 48).SavePng(png);
  HostLayerImport(HostActiveLayer(App()), png);
  const HostShapeRef bitmap = HostActiveShape(App());
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(HostShapeType(bitmap), HostShapeKind::Bitmap);
  EXPECT_NEAR(HostGetSizeWidth(bitmap), 25.4, 1e-9);
  EXPECT_NEAR(HostGetSizeHeight(bitmap), 12.7, 1e-9);
  EXPECT_NEAR(HostBoxLeft(bitmap) + HostBoxRight(bitmap), 210, 1e-9);
}

// Clicks and areas come from the presenter: in the tests and headless
// runs, from the script.
TEST_F(StandinPagesTest, ClicksAndAreasComeFromTheScriptAndEscWhenItEnds) {
  HeadlessPresenter ui;
  ui.LoadScript("point 10 20\ndrag 1 2 3 4\nesc\npoint 5 6\nclick Somewhere\n");
  double x = -1, y = -1, x2 = -1, y2 = -1;
  int shift = -1;
  // Without a source every request is Esc.
  EXPECT_EQ(HostGetUserClick(Doc(), x, y, shift, 100, 0, 2), HostUserInput::Escape);
  app_->SetPickSource([&ui](bool area) {
    const DocumentPick p = ui.PickInDocument(area);
    StandinPick pick;
    pick.Result = p.cancelled ? HostUserInput::Escape : HostUserInput::Done;
    pick.X1 = p.x1;
    pick.Y1 = p.y1;
    pick.X2 = p.x2;
    pick.Y2 = p.y2;
    return pick;
  });
  EXPECT_EQ(HostGetUserClick(Doc(), x, y, shift, 100, 0, 2), HostUserInput::Done);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  EXPECT_EQ(shift, 0);
  EXPECT_EQ(HostGetUserArea(Doc(), x, y, x2, y2, shift, 100, 0, 2), HostUserInput::Done);
  EXPECT_EQ(x2, 3);
  EXPECT_EQ(y2, 4);
  EXPECT_EQ(HostGetUserClick(Doc(), x, y, shift, 100, 0, 2), HostUserInput::Escape);
  // A point asked for as an area is an area without extent.
  EXPECT_EQ(HostGetUserArea(Doc(), x, y, x2, y2, shift, 100, 0, 2), HostUserInput::Done);
  EXPECT_EQ(x2, 5);
  EXPECT_EQ(y2, 6);
  // Another action next, or none left: Esc, and the action stays.
  EXPECT_EQ(HostGetUserClick(Doc(), x, y, shift, 100, 0, 2), HostUserInput::Escape);
  EXPECT_EQ(ui.PendingActions(), 1u);
  // A document opened later asks the same source; a timed-out request says so.
  auto other = app_->NewDocument();
  app_->SetPickSource([](bool) { return StandinPick{HostUserInput::TimedOut}; });
  EXPECT_EQ(HostGetUserClick(other, x, y, shift, 1, 0, 2), HostUserInput::TimedOut);
}

TEST_F(StandinPagesTest, PagesAddedAfterAPageTakeTheActivePagesLayerNamesEmpty) {
  const HostPageRef first = HostActivePage(App());
  const HostLayerRef front = HostCreateLayer(first, "Front");
  HostCreateRectangle(front, 0, 1, 1, 0);
  HostAppendPages(Doc(), 1);
  EXPECT_EQ(HostApplicationOf(Doc()), App());

  HostBeginCommandGroup(Doc(), "Draft");
  const HostPageRef added = HostAddPages(Doc(), 1, 0, 1, 297, 210);
  EXPECT_EQ(HostPageIndex(added), 2);
  EXPECT_DOUBLE_EQ(HostPageSizeWidth(added), 297);
  const HostLayersRef layers = HostPageLayers(added);
  ASSERT_EQ(HostPageLayersCount(layers), 2);
  EXPECT_EQ(HostLayerName(HostPageLayersItem(layers, 1)), "Layer 1");
  EXPECT_EQ(HostLayerName(HostPageLayersItem(layers, 2)), "Front");
  EXPECT_EQ(HostShapesCount(HostLayerShapes64(HostPageLayersItem(layers, 2))), 0);
  const HostLayerRef mine = HostCreateLayer(added, "Zelk 6");
  EXPECT_EQ(HostPageLayersCount(layers), 3);
  EXPECT_EQ(HostPageLayersItem(layers, 3), mine);
  HostSetPageName(added, "Zelk 6");
  EXPECT_EQ(HostPageIndex(HostAddPages(Doc(), 1, -1, 1, 100, 100)), 1);  // before the first
  HostEndCommandGroup(Doc());
  ASSERT_EQ(doc_->Pages().size(), 4u);
  EXPECT_EQ(doc_->Pages()[2]->Name, "Zelk 6");
  EXPECT_EQ(HostPageIndex(HostActivePage(App())), 2);  // the active page stays (now second)

  HostUndo(Doc(), 1);
  ASSERT_EQ(doc_->Pages().size(), 2u);
  EXPECT_EQ(doc_->Pages()[0]->Layers.size(), 2u);
  EXPECT_THROW(HostAddPages(Doc(), 1, 0, 3, 10, 10), HostError);
  EXPECT_THROW(HostAddPages(Doc(), 1, 0, 1, 0, 10), HostError);
}

TEST_F(StandinPagesTest, ArrowHeadsAndColoursOfThreeComponents) {
  const HostShapeRef line = HostCreateLineSegment(HostActiveLayer(App()), 0, 0, 10, 0);
  const HostArrowHeadsRef heads = HostArrowHeads(App());
  ASSERT_GE(HostArrowHeadsCount(heads), 4);
  HostSetOutlineStartArrow(HostShapeOutline(line), HostArrowHeadsItem(heads, 4));
  HostSetOutlineEndArrow(HostShapeOutline(line), HostArrowHeadsItem(heads, 1));
  const StandinOutlineValue& o = StandinShapeOf(line)->State().Outline;
  EXPECT_EQ(o.StartArrow, static_cast<int>(StandinArrowHeadKind::Triangle));
  EXPECT_EQ(o.EndArrow, 1);
  EXPECT_THROW(HostArrowHeadsItem(heads, 5), HostError);
  EXPECT_THROW(HostArrowHeadsItem(heads, -1), HostError);
  // Item 0 is no arrow head: a plain end.
  const HostShapeRef plain = HostCreateLineSegment(HostActiveLayer(App()), 0, 5, 10, 5);
  HostSetOutlineStartArrow(HostShapeOutline(plain), HostArrowHeadsItem(heads, 0));
  EXPECT_EQ(StandinShapeOf(plain)->State().Outline.StartArrow, 0);
  HostDeleteShape(plain);
  const HostColorRef grey = HostCreateColor3(App(), 200, 200, 200);
  EXPECT_EQ(HostColorGreen(grey), 200);
  HostSetColor3(HostOutlineColor(HostShapeOutline(line)), 10, 20, 30);
  EXPECT_EQ(HostColorBlue(HostOutlineColor(HostShapeOutline(line))), 30);
  EXPECT_THROW(HostCreateColor3(App(), 256, 0, 0), HostError);

  // Kept in the drawing, and drawn by other programs as markers.
  const std::string text = SvgDocumentText(*doc_);
  EXPECT_NE(text.find("marker-start=\"url(#zelk-arrow-4-start-0a141e)\""), std::string::npos);
  EXPECT_NE(text.find("<marker id=\"zelk-arrow-1-end-0a141e\""), std::string::npos);
  const auto back = ParseSvgDocument(text, "arrows.svg");
  EXPECT_EQ(back->ReadApproximations(), "");
  EXPECT_EQ(StandinShapeOf(back->TopLevelShapes()[0])->State().Outline.StartArrow, 4);
  EXPECT_EQ(SvgDocumentText(*back), text);

  // An independent reader draws the heads: triangles 6 outline widths
  // long at both ends of a line 1 mm wide from x = 10 to 40 mm.
  const auto small = app_->NewDocument(50, 20);
  const HostShapeRef arrow = HostCreateLineSegment(HostActiveLayer(App()), 10, 10, 40, 10);
  HostSetOutlineWidth(HostShapeOutline(arrow), 1);
  HostSetOutlineStartArrow(HostShapeOutline(arrow), HostArrowHeadsItem(heads, 4));
  HostSetOutlineEndArrow(HostShapeOutline(arrow), HostArrowHeadsItem(heads, 4));
  test::TempRoot root;
  WriteSvgDocument(*small, (root / "arrow.svg").string());
  const std::string png = (root / "arrow.png").string();
  if (!test::RenderWithRsvg((root / "arrow.svg").string(), png, 500, 200)) GTEST_SKIP() << "rsvg-convert is missing";
  const Bitmap shown = DecodePicture(*ReadBinaryFile(png));
  const auto dark = [&](double x, double y) {
    return shown.Pixel(static_cast<int>(x * 10), static_cast<int>((20 - y) * 10)) == 0;
  };
  EXPECT_TRUE(dark(36, 11.2));   // the end's head, beside the line
  EXPECT_TRUE(dark(14, 11.2));   // the start's
  EXPECT_FALSE(dark(25, 11.2));  // the line alone between them
  EXPECT_FALSE(dark(42, 10));    // nothing beyond the tip
}

}  // namespace
}  // namespace zelk
