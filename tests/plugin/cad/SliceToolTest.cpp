// Tool 36 as the user meets it: tiles by table and by guidelines in the
// stand-in host, their overlaps and colours, the removal of cut edges, the
// manual window's gestures and Apply, and failures that lose nothing.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host/HostCurve.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostSubPath.h"
#include "platform/standin/StandinGuides.h"
#include "plugin/cad/SliceForm.h"
#include "plugin/cad/SliceManualForm2018.h"
#include "plugin/core/ShapesClassForm.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/core/ZelkPreviewImage.h"
#include "support/FontCacheRelease.h"
#include "support/HostFakes.h"
#include "support/OutsideProgram.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

namespace fs = std::filesystem;

// Artwork 100 x 40 mm at the page's lower left corner (Y up on a page
// 100 mm high): a red plate and, on it, a blue letter with a triangular
// hole, all of straight lines.
constexpr const char* kArtwork = R"(
    <path d="M 0 100 L 100 100 L 100 60 L 0 60 Z" zelk:name="Plate" fill="#FF0000"/>
    <path d="M 30 95 L 44 65 L 56 65 L 70 95 L 59 95 L 56 88 L 44 88 L 41 95 Z M 46 82 L 54 82 L 50 72 Z"
          zelk:name="A" fill="#0000FF"/>)";

// For the manual window: a plate 40 x 40 mm and the letter beside it, so
// that a line meets one shape's contours before the other's.
constexpr const char* kSideBySide = R"(
    <path d="M 0 100 L 40 100 L 40 60 L 0 60 Z" zelk:name="Plate" fill="#FF0000"/>
    <path d="M 60 95 L 74 65 L 86 65 L 100 95 L 89 95 L 86 88 L 74 88 L 71 95 Z M 76 82 L 84 82 L 80 72 Z"
          zelk:name="A" fill="#0000FF"/>)";

struct TileBox {
  double left, bottom, right, top;
};

class SliceToolTest : public test::StandinHostFixture {
 protected:
  SliceToolTest() { OpenArtwork(); }
  void OpenArtwork(const char* elements = kArtwork) {
    Open(test::Drawing(elements));
    Select({"Plate", "A"});
  }
  // The tiles: every top-level shape, left to right, then bottom to top.
  std::vector<StandinShapePtr> Tiles() const {
    std::vector<StandinShapePtr> tiles = doc->TopLevelShapes();
    std::sort(tiles.begin(), tiles.end(), [](const StandinShapePtr& a, const StandinShapePtr& b) {
      const standin::Box p = a->BoundsMM(), q = b->BoundsMM();
      return std::fabs(p.Left - q.Left) > 1e-6 ? p.Left < q.Left : p.Bottom < q.Bottom;
    });
    return tiles;
  }
  static void ExpectBox(const StandinShapePtr& s, TileBox b) {
    const standin::Box got = s->BoundsMM();
    EXPECT_NEAR(got.Left, b.left, 1e-5);
    EXPECT_NEAR(got.Bottom, b.bottom, 1e-5);
    EXPECT_NEAR(got.Right, b.right, 1e-5);
    EXPECT_NEAR(got.Top, b.top, 1e-5);
  }
  // When the host refused to put the document's unit back, the run says
  // so and nothing else can; the user sets it back.
  void RestoreUnitRefused() const {
    if (HostGetDocumentUnit(doc) == HostUnit::Inch) return;
    EXPECT_FALSE(BoxTexts().empty());
    HostSetDocumentUnit(doc, HostUnit::Inch);
  }
  // Runs run once to count its host operations, then once for each of
  // them on the drawing opened anew by open, failing there: every failure
  // takes the run back, says why and leaves the user's shapes as they
  // were. Only where the view's refresh failed does the result stand
  // (standing: that many shapes).
  template <class Open, class Run>
  void ExpectEveryFailureLosesNothing(Open open, Run run, size_t standing) {
    int calls = 0;
    {
      test::HostFailsAtCall count(1 << 30);
      run();
      calls = count.Calls();
    }
    ASSERT_GT(calls, 10);
    for (int n = 1; n <= calls; ++n) {
      SCOPED_TRACE(n);
      open();
      const std::string before = Svg();
      ui.Boxes.clear();
      {
        test::HostFailsAtCall fail(n);
        run();
        ASSERT_TRUE(fail.Failed());
      }
      if (doc->CommandGroupDepth() > 0 || app->Optimization()) {
        // Only when closing the step was what failed; as the user would:
        app->SetOptimization(false);
        while (doc->CommandGroupDepth() > 0) HostEndCommandGroup(doc);
        continue;
      }
      RestoreUnitRefused();
      if (BoxTexts().empty()) {
        EXPECT_EQ(doc->TopLevelShapes().size(), standing);
        continue;
      }
      EXPECT_EQ(BoxTexts().back().rfind("Unable to proceed.", 0), 0u) << BoxTexts().back();
      EXPECT_EQ(Svg(), before);
    }
  }
  void ExpectStateKept() const {
    EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
    EXPECT_EQ(doc->CommandGroupDepth(), 0);
    EXPECT_FALSE(app->Optimization());
  }
};

TEST_F(SliceToolTest, ATableOfTwoColumnsOverlapsByTheOverlap) {
  const struct {
    double overlap;
    double leftRight, rightLeft;
  } cases[] = {{50, 75, 25}, {0, 50, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.overlap);
    OpenArtwork();
    ASSERT_TRUE(RunOrReport([&] { SliceSelection({.Method = 0, .Columns = 2, .Rows = 1, .Overlap = c.overlap}); }));
    ExpectStateKept();
    EXPECT_EQ(doc->UndoStepName(0), "Slice");
    const std::vector<StandinShapePtr> tiles = Tiles();
    ASSERT_EQ(tiles.size(), 2u);  // the artwork is gone
    ExpectBox(tiles[0], {0, 0, c.leftRight, 40});
    ExpectBox(tiles[1], {c.rightLeft, 0, 100, 40});
    // Each tile keeps the plate and the letter with their colours.
    for (const StandinShapePtr& t : tiles) {
      ASSERT_EQ(t->State().Members.size(), 2u);
      EXPECT_EQ(t->State().Members[0]->State().Fill.Color.R, 255);
      EXPECT_EQ(t->State().Members[1]->State().Fill.Color.B, 255);
    }
    HostUndo(doc, 1);
    EXPECT_EQ(doc->TopLevelShapes().size(), 2u);
  }
}

TEST_F(SliceToolTest, TheDialogSlicesOnOkAndKeepsItsValues) {
  ui.LoadScript("set CCount 3\nset RCount 2\nset Overlap 10\nclick Button2\n");
  RunOrReport([] { RunSliceShape(); });
  EXPECT_TRUE(BoxTexts().empty());
  const std::vector<StandinShapePtr> tiles = Tiles();
  ASSERT_EQ(tiles.size(), 6u);
  // Rows from the bottom: the lower left tile reaches 5 mm over the middle
  // of the artwork's height and a third of its width.
  ExpectBox(tiles[0], {0, 0, 100.0 / 3 + 5, 25});
  // Cancel changes nothing and keeps nothing.
  OpenArtwork();
  ui.LoadScript("set CCount 7\nclick Button1\n");
  RunOrReport([] { RunSliceShape(); });
  EXPECT_EQ(doc->TopLevelShapes().size(), 2u);
  ui.LoadScript("print CCount\nclick Button1\n");
  RunOrReport([] { RunSliceShape(); });
  ASSERT_FALSE(ui.Printed.empty());
  EXPECT_EQ(ui.Printed.back(), "CCount: 3");
}

TEST_F(SliceToolTest, GuidelinesAcrossTheArtworkCutIt) {
  AddGuideline(*doc, HostGuideOrientation::Vertical, 50);
  AddGuideline(*doc, HostGuideOrientation::Vertical, 0);     // on the left edge: not across
  AddGuideline(*doc, HostGuideOrientation::Horizontal, 70);  // above the artwork
  ASSERT_TRUE(RunOrReport([] { SliceSelection({.Method = 1, .Overlap = 0}); }));
  const std::vector<StandinShapePtr> tiles = Tiles();
  ASSERT_EQ(tiles.size(), 2u);
  ExpectBox(tiles[0], {0, 0, 50, 40});
  ExpectBox(tiles[1], {50, 0, 100, 40});
}

TEST_F(SliceToolTest, WithoutAGuidelineAcrossTheRunIsTakenBackAndSaysSo) {
  for (bool anyGuide : {false, true}) {
    SCOPED_TRACE(anyGuide);
    OpenArtwork();
    if (anyGuide) AddGuideline(*doc, HostGuideOrientation::Vertical, 0);
    const std::string before = Svg();
    const int steps = doc->UndoSteps();
    EXPECT_FALSE(RunOrReport([] { SliceSelection({.Method = 1}); }));
    ASSERT_FALSE(BoxTexts().empty());
    EXPECT_EQ(BoxTexts().back().rfind("Unable to proceed.\n", 0), 0u) << BoxTexts().back();
    ui.Boxes.clear();
    EXPECT_EQ(Svg(), before);
    ExpectStateKept();
    // One empty step "Slice" in the history.
    EXPECT_EQ(doc->UndoSteps(), steps + 1);
    EXPECT_EQ(doc->UndoStepName(0), "Slice");
  }
}

TEST_F(SliceToolTest, RemoveEdgesLeavesTheTilesOpenAlongTheirCells) {
  Open(test::Drawing(R"(<path d="M 0 100 L 100 100 L 100 60 L 0 60 Z" zelk:name="Plate" fill="#FF0000"/>)"));
  Select({"Plate"});
  ASSERT_TRUE(RunOrReport([] { SliceSelection({.Columns = 2, .Rows = 1, .Overlap = 0, .RemoveEdges = true}); }));
  const std::vector<StandinShapePtr> tiles = Tiles();
  ASSERT_EQ(tiles.size(), 2u);
  for (const StandinShapePtr& t : tiles) {
    // Along the artwork's own three edges only: 50 + 40 + 50 mm, open.
    const HostCurveRef curve = HostShapeCurve(t->State().Members.empty() ? HostShapeRef(t) : t->State().Members[0]);
    const HostSubPathsRef paths = HostCurveSubPaths(curve);
    ASSERT_EQ(HostSubPathsCount(paths), 1);
    EXPECT_FALSE(HostSubPathClosed(HostSubPathsItem(paths, 1)));
    EXPECT_NEAR(HostCurveLength(curve) * 25.4, 140, 1e-5);  // the drawing is in inches
  }
  ExpectBox(tiles[0], {0, 0, 50, 40});
}

// What shapely finds of the tiles: together they are the artwork, and they
// share exactly the artwork inside the overlap band.
TEST_F(SliceToolTest, TheTilesCoverTheArtworkAndOverlapAsSet) {
  const char* dir = std::getenv("ZELK_TEST_DATA");  // set by CTest
  const std::string script = std::string(dir ? dir : ".") + "/slice_cover.py";
  if (!fs::exists(script)) GTEST_SKIP() << script << " is missing (run the test through CTest)";
  const fs::path before = fs::temp_directory_path() / ("zelk-slice-before-" + std::to_string(::getpid()) + ".svg");
  const fs::path after = fs::temp_directory_path() / ("zelk-slice-after-" + std::to_string(::getpid()) + ".svg");
  std::ofstream(before) << Svg();
  ASSERT_TRUE(RunOrReport([] { SliceSelection({.Columns = 2, .Rows = 1, .Overlap = 24}); }));
  std::ofstream(after) << Svg();
  std::string output;
  for (const std::string& python : {std::string("/usr/bin/python3"), test::FindProgram("python3")}) {
    if (python.empty() || !fs::exists(python)) continue;
    const test::ProgramRun run = test::RunProgram(python, {script, before.string(), after.string(), "38", "62"});
    if (run.output.rfind("SKIP", 0) == 0) continue;
    output = run.output;
    break;
  }
  fs::remove(before);
  fs::remove(after);
  if (output.empty()) GTEST_SKIP() << "shapely (Debian package python3-shapely) is not installed";
  double cover = -1, overlap = -1, expected = -1;
  int tiles = 0;
  ASSERT_EQ(
      std::sscanf(output.c_str(), "cover %lf overlap %lf expected %lf tiles %d", &cover, &overlap, &expected, &tiles),
      4)
      << output;
  EXPECT_EQ(tiles, 2);
  EXPECT_LT(cover, 1e-4) << output;
  EXPECT_GT(expected, 24 * 40 * 0.9) << output;  // the plate alone gives 960
  EXPECT_NEAR(overlap, expected, 1e-4) << output;
}

// Every failure of the host takes the run back, says why and leaves the
// user's shapes as they were.
TEST_F(SliceToolTest, AFailureAtAnyStepLosesNothing) {
  const TSliceRun table{.Columns = 2, .Rows = 1, .Overlap = 10, .RemoveEdges = true};
  ExpectEveryFailureLosesNothing([&] { OpenArtwork(); }, [&] { RunOrReport([&] { SliceSelection(table); }); }, 2);
  const TSliceRun guidelines{.Method = 1, .Overlap = 10};
  ExpectEveryFailureLosesNothing(
      [&] {
        OpenArtwork();
        AddGuideline(*doc, HostGuideOrientation::Horizontal, 20);
      },
      [&] { RunOrReport([&] { SliceSelection(guidelines); }); }, 2);
}

// The manual window over the artwork, as its launcher leaves it.
class SliceManualTest : public SliceToolTest {
 protected:
  SliceManualTest() {
    OpenArtwork(kSideBySide);
    MakeForm();
  }
  void MakeForm() {
    form = std::make_unique<TSliceManualFm>();
    CollectShapesFromSelection(*form->SlicePieces, true);
    OrganizeSlicePieces(*form->SlicePieces);
    form->SliceOriginal = form->SlicePieces->GetCopy();
    form->FillSlicePreview(*form->SlicePieces, true);
  }
  void Press(double x, double y, TShiftState shift) {
    form->PreviewImage->RealPointCoordinates = {x, y};
    form->PreviewImageMouseDown(form.get(), TMouseButton::mbLeft, shift, 0, 0);
  }
  void Release(double x, double y, TShiftState shift) {
    form->PreviewImage->RealPointCoordinates = {x, y};
    form->PreviewImageMouseUp(form.get(), TMouseButton::mbLeft, shift, 0, 0);
  }
  void Cut(double x1, double y1, double x2, double y2) {
    Press(x1, y1, ssCtrl);
    Release(x2, y2, ssCtrl);
  }
  int32_t Pieces() const { return form->SlicePieces->ShapeCount(); }
  std::unique_ptr<TSliceManualFm> form;
};

TEST_F(SliceManualTest, OnlyACtrlPressAndReleaseCut) {
  // The plate, and the letter with its hole.
  ASSERT_EQ(Pieces(), 2);
  Press(-10, 20, 0);
  Release(110, 20, 0);
  Press(-10, 20, ssCtrl);
  Release(110, 20, 0);
  Press(-10, 20, 0);
  Release(110, 20, ssCtrl);
  EXPECT_EQ(Pieces(), 2);
  EXPECT_EQ(form->UndoSteps, 0);
  EXPECT_FALSE(form->Button5->Enabled());
  Cut(-10, 20, 110, 20);
  EXPECT_EQ(Pieces(), 4);  // the plate in two, the letter in two
  EXPECT_TRUE(form->Button5->Enabled());
}

TEST_F(SliceManualTest, HorizontalOrVerticalSnapsToTheLongerDirection) {
  form->SliceLinesHorizontalOrVertical->SetChecked(true);
  form->Overlap->SetValue(-2);
  Press(-10, 25, ssCtrl);
  form->PreviewImage->RealPointCoordinates = {20, 35};
  form->PreviewImageMouseMove(form.get(), ssCtrl, 0, 0);
  EXPECT_EQ(form->P2.Y, 25);  // a drag of (30, 10): horizontal
  EXPECT_EQ(form->PaintBox1->Corners.size(), 4u);
  Release(120, 35, ssCtrl);
  EXPECT_EQ(form->P2.Y, 25);
  EXPECT_EQ(form->P2.X, 120);
  // A gap 4 mm high at height 25 takes the plate and the letter apart.
  ASSERT_EQ(Pieces(), 4);
  for (int32_t s = 0; s < Pieces(); ++s) {
    form->SlicePieces->GetShape(s).ApproximateShape(4);
    const TRectDbl& b = form->SlicePieces->GetShape(s).BoundBox();
    EXPECT_TRUE(b.Top <= 23 + 1e-6 || b.Bottom >= 27 - 1e-6) << s;
  }
  EXPECT_TRUE(form->PaintBox1->Corners.empty());
}

TEST_F(SliceManualTest, FourCutsAndThreeUndosLeaveTheFirstCut) {
  std::vector<int32_t> counts;
  for (double x : {10.0, 20.0, 79.0, 90.0}) {
    Cut(x, -10, x, 50);
    counts.push_back(Pieces());
  }
  EXPECT_EQ(counts, (std::vector<int32_t>{3, 4, 5, 6}));
  for (int i = 0; i < 3; ++i) form->Button5Click(form.get());
  EXPECT_EQ(Pieces(), 3);
  EXPECT_FALSE(form->Button5->Enabled());
  form->Button5Click(form.get());
  EXPECT_EQ(Pieces(), 3);
  Cut(-10, 20, 110, 20);
  form->Button2Click(form.get());  // Reset
  EXPECT_EQ(Pieces(), 2);
  EXPECT_EQ(form->UndoSteps, 0);
}

TEST_F(SliceManualTest, AFailedCutSaysSoInTheHint) {
  Cut(20, -10, 20, 20);  // ends inside the plate
  EXPECT_EQ(form->Hint, "Bad shapes or parameters! Can not process.");
  EXPECT_EQ(Pieces(), 2);
  form->Button5Click(form.get());
  EXPECT_EQ(Pieces(), 2);
}

TEST_F(SliceManualTest, ApplyWritesBlueHairlinesBesideOrInPlace) {
  for (bool leave : {true, false}) {
    SCOPED_TRACE(leave);
    OpenArtwork(kSideBySide);
    MakeForm();
    Cut(-10, 20, 110, 20);
    ASSERT_EQ(Pieces(), 4);
    form->LeaveOriginal->SetChecked(leave);
    form->Button1Click(form.get());
    EXPECT_EQ(form->ModalResult(), mrOk);
    EXPECT_TRUE(BoxTexts().empty());
    ExpectStateKept();
    EXPECT_EQ(doc->UndoStepName(0), "FoamCutter");
    std::vector<StandinShapePtr> shapes = doc->TopLevelShapes();
    ASSERT_EQ(shapes.size(), leave ? 6u : 4u);
    double left = 1e9;
    for (size_t i = leave ? 2 : 0; i < shapes.size(); ++i) {
      const StandinShapeState& st = shapes[i]->State();
      EXPECT_FALSE(st.Fill.Filled());
      EXPECT_NEAR(st.Outline.WidthMM, 0.001, 1e-9);
      EXPECT_EQ(st.Outline.Color.B, 255);
      EXPECT_EQ(st.Outline.Color.R, 0);
      left = std::min(left, shapes[i]->BoundsMM().Left);
    }
    // 1.2 of the pieces' width (100 mm) right of the artwork, or in place.
    EXPECT_NEAR(left, leave ? 120 : 0, 1e-6);
    HostUndo(doc, 1);
    EXPECT_EQ(doc->TopLevelShapes().size(), 2u);
  }
}

TEST_F(SliceManualTest, AFailureWhileApplyingLosesNothing) {
  Cut(-10, 20, 110, 20);
  form->LeaveOriginal->SetChecked(false);
  ExpectEveryFailureLosesNothing([&] { OpenArtwork(kSideBySide); }, [&] { form->Button1Click(form.get()); }, 4);
}

TEST_F(SliceManualTest, TheUnitsSwitchTheOverlapShown) {
  form->Overlap->SetValue(-25.4);
  ASSERT_TRUE(form->ecUnits->UserSetValue("inch"));
  EXPECT_EQ(form->Overlap->Text(), "-1.00");
  EXPECT_DOUBLE_EQ(form->Overlap->Value(), -25.4);  // still millimetres inside
}

TEST_F(SliceManualTest, OpenPathsAreRefused) {
  Open(test::Drawing(R"(<path d="M 0 100 L 100 100 L 100 60" zelk:name="Line" stroke="#000000" fill="none"/>)"));
  Select({"Line"});
  RunOrReport([] { RunSliceManual(); });
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Bad shapes. All paths must be closed!"});
}

}  // namespace
}  // namespace zelk
