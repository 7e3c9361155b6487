// The contour-cutting tool on an 80 x 60 mm sticker at (20, 20) mm: how
// copies spread over blocks, the print and cut blocks it leaves, the cut
// grid, its messages and failures, the undo button, and its window.

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/IniFile.h"
#include "platform/host/HostLayer.h"
#include "platform/standin/StandinShape.h"
#include "plugin/core/Options.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/cutting/ContourCutting2014Form.h"
#include "plugin/cutting/RecordingLayerHost.h"
#include "support/FontCacheRelease.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

constexpr const char* kSticker = R"(<rect x="20" y="20" width="80" height="60" zelk:name="Art" fill="#FF8000"/>)";

// A box in millimetres.
struct Box {
  double left, bottom, right, top;
};

TEST(ContourCutLayout, CopiesSpreadOverFullAndPartialBlocks) {
  struct Case {
    const char* name;
    double blockWidth, blockHeight, gap;
    int32_t copies;
    bool fill;
    TContourCutLayout expected;  // columns, rows, per block, copies, full blocks, partial
  };
  const Case cases[] = {
      {"100 copies: two blocks of 44 and 12 more", 1000, 300, 5, 100, false, {11, 4, 44, 100, 2, 12}},
      {"30 copies: one block, partly filled", 1000, 300, 5, 30, false, {11, 4, 44, 30, 1, 0}},
      {"exactly three blocks: no partial block", 1000, 300, 5, 132, false, {11, 4, 44, 132, 3, 0}},
      {"fill block: the copy count is ignored", 1000, 300, 5, 7, true, {11, 4, 44, 44, 1, 0}},
      {"a block as wide as the cell holds one column", 80, 300, 5, 10, false, {1, 4, 4, 10, 2, 2}},
      {"a block narrower than the cell holds nothing", 79.9, 300, 5, 10, false, {0, 4, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    TContourCutParams p;
    p.BlockWidth = c.blockWidth, p.BlockHeight = c.blockHeight, p.CopyGap = c.gap;
    p.CopyCount = c.copies, p.FillBlock = c.fill;
    const TContourCutLayout l = ContourCutLayoutOf(80, 60, p);
    const TContourCutLayout& e = c.expected;
    EXPECT_EQ(std::vector<int64_t>({l.Columns, l.Rows, l.PerBlock, l.CopyCount, l.FullBlocks, l.PartialCount}),
              std::vector<int64_t>({e.Columns, e.Rows, e.PerBlock, e.CopyCount, e.FullBlocks, e.PartialCount}))
        << c.name;
  }
}

// A block sized as n cells and gaps holds n of them, whatever the sum of
// decimal cells came to in floating point.
TEST(ContourCutLayout, ABlockOfColumnsAndRowsHoldsExactlyThoseCells) {
  int checked = 0;
  for (int cell10 = 100; cell10 < 400; cell10 += 3)
    for (double gap : {0.0, 0.1, 0.3, 2.5})
      for (int n = 1; n <= 24; ++n) {
        const double cell = cell10 / 10.0;
        TContourCutParams p;
        p.CopyGap = gap;
        p.BlockWidth = n * (cell + gap);
        p.BlockHeight = (n + 1) * (cell + gap);
        const TContourCutLayout l = ContourCutLayoutOf(cell, cell, p);
        ASSERT_EQ(l.Columns, n) << cell << " " << gap;
        ASSERT_EQ(l.Rows, n + 1) << cell << " " << gap;
        ++checked;
      }
  EXPECT_GT(checked, 9000);
}

class ContourCuttingTest : public test::StandinHostFixture {
 public:
  ~ContourCuttingTest() override { FinalizeMainForm(); }

  void OpenSticker(const std::string& more = "") { Open(test::Drawing(kSticker + more)); }

  // Opens the window (the launcher) and works with it.
  void Cut(const std::string& script) {
    RunCreateContourCutting();
    Run(script);
  }
  // Assigns the named shapes as the image, or as the contour, in the window
  // (opened first when it is not yet).
  void Assign(std::initializer_list<const char*> names, bool contour = false) {
    Select(names);
    if (!ContourCuttingWindow() || !ContourCuttingWindow()->Visible()) RunCreateContourCutting();
    Run(contour ? "click ButtonContourAssign\n" : "click ButtonImageAssign\n");
  }
  TContourCutting2014Fm& Window() const { return *ContourCuttingWindow(); }

  // Reads boxes in millimetres once the tool has ended.
  static Box BoxOf(const HostShapeRef& s) { return {HostBoxLeft(s), HostBoxBottom(s), HostBoxRight(s), HostBoxTop(s)}; }
  static HostShapeRef Member(const HostShapeRef& group, int i) { return HostShapesItem(HostShapeShapes(group), i); }
  static int Count(const HostShapeRef& group) { return HostShapesCount(HostShapeShapes(group)); }
  // The boxes of a group's members by rows from the bottom, left to right
  // in a row (the members themselves lie in their stacking order).
  static std::vector<Box> Rows(const HostShapeRef& group) {
    std::vector<Box> boxes;
    for (int i = 1; i <= Count(group); ++i) boxes.push_back(BoxOf(Member(group, i)));
    std::sort(boxes.begin(), boxes.end(),
              [](const Box& a, const Box& b) { return a.bottom != b.bottom ? a.bottom < b.bottom : a.left < b.left; });
    return boxes;
  }
  std::vector<StandinShapePtr> Top() const { return doc->TopLevelShapes(); }

  // The pass ended with the document as the user had it set.
  void ExpectStatesRestored() const {
    EXPECT_EQ(doc->CommandGroupDepth(), 0);
    EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
    EXPECT_EQ(HostGetReferencePoint(doc), HostRefPoint::TopLeft);
    EXPECT_EQ(HostGetOptimization(HostApp), 0);
  }
};

TEST_F(ContourCuttingTest, ACountOfTwoBlocksAndTwelveLaysOutPrintAndCutBlocks) {
  OpenSticker();
  HostSetReferencePoint(doc, HostRefPoint::TopLeft);
  FinalizeHostConnection();
  auto host = std::make_shared<test::RecordingHost>(app);
  RegisterHostApplicationFactory([host] { return host; });
  Assign({"Art"});
  const int stepsBefore = doc->UndoSteps();
  Run("set VBlockWidth 1000\nset VBlockHeight 300\nset VBlockDistance 5\nset VBlockCopyCount 100\nclick ButtonApply\n");
  EXPECT_TRUE(ui.Boxes.empty());
  ASSERT_EQ(doc->UndoSteps(), stepsBefore + 1);
  EXPECT_EQ(doc->UndoStepName(0), "PrintCut");
  ExpectStatesRestored();
  EXPECT_TRUE(Window().State.Applied);

  HostSetDocumentUnit(doc, HostUnit::Millimeter);
  // The assigned image and the rectangle made as its contour are gone.
  const std::vector<StandinShapePtr> top = Top();
  ASSERT_EQ(top.size(), 5u);  // print 1, cut 1, print 2, cut 2, "2 items"
  const HostShapeRef print1 = top[0], cut1 = top[1], print2 = top[2], cut2 = top[3], text = top[4];

  // Block 1: 44 copies, 11 to a row, 85 mm apart, rows 65 mm apart,
  // upwards from the sticker's own place.
  const HostShapeRef images1 = Member(print1, 1);
  ASSERT_EQ(Count(images1), 44);
  const std::vector<Box> rows1 = Rows(images1);
  for (int i : {0, 10, 11, 43}) {
    const Box& b = rows1[static_cast<size_t>(i)];
    EXPECT_NEAR(b.left, 20 + (i % 11) * 85, 1e-9) << i;
    EXPECT_NEAR(b.bottom, 20 + (i / 11) * 65, 1e-9) << i;
  }
  // Standard marks (10 mm) around the block.
  const Box marks1 = BoxOf(Member(print1, 2));
  EXPECT_NEAR(marks1.left, 10, 1e-9);
  EXPECT_NEAR(marks1.right, 20 + 10 * 85 + 80 + 10, 1e-9);

  // Block 2: the other 12, 1.2 block widths to the right.
  const HostShapeRef images2 = Member(print2, 1);
  ASSERT_EQ(Count(images2), 12);
  EXPECT_NEAR(Rows(images2).front().left, 1220, 1e-9);
  EXPECT_NEAR(Rows(images2).back().bottom, 85, 1e-9);

  // The cut blocks: the same rectangles and marks, 1.2 block heights lower.
  for (auto [print, cut] : {std::pair{print1, cut1}, std::pair{print2, cut2}}) {
    const Box p = BoxOf(print), c = BoxOf(cut);
    EXPECT_NEAR(c.left, p.left, 1e-9);
    EXPECT_NEAR(c.top, p.top - 360, 1e-9);
    EXPECT_NEAR(c.bottom, p.bottom - 360, 1e-9);
    EXPECT_EQ(Count(Member(cut, 1)), Count(Member(print, 1)));
    EXPECT_EQ(StandinShapeOf(Member(Member(cut, 1), 1))->State().Type, HostShapeKind::Rectangle);
  }

  // "2 items" above print block 1, its lower left corner over the block's
  // left edge, half the block's height above it.
  ASSERT_EQ(host->layer.texts, std::vector<std::string>{"2 items"});
  EXPECT_EQ(host->layer.lastFormat.FontName, "Arial");
  EXPECT_EQ(host->layer.lastFormat.SizePoints, 200.0);
  EXPECT_EQ(StandinShapeOf(text)->State().Type, HostShapeKind::Curve);
  const Box p1 = BoxOf(print1), t = BoxOf(text);
  EXPECT_NEAR(t.left, p1.left, 1e-9);
  EXPECT_NEAR(t.bottom, p1.top + (p1.top - p1.bottom) / 2, 1e-9);
}

TEST_F(ContourCuttingTest, TheUndoButtonTakesBackTheLastLayoutOnce) {
  OpenSticker(R"(<rect x="150" y="10" width="10" height="10" zelk:name="Other"/>)");
  HostSetReferencePoint(doc, HostRefPoint::TopLeft);
  // The user's own step before the tool: the other square moved.
  HostMoveShape(Named("Other"), 5, 0);
  Assign({"Art"});
  const std::string assigned = Svg();
  const int steps = doc->UndoSteps();
  Run("set VBlockCopyCount 3\nclick ButtonApply\n");
  ASSERT_EQ(doc->UndoSteps(), steps + 1);

  Run("click ButtonUndo\n");
  EXPECT_EQ(Svg(), assigned);
  EXPECT_FALSE(Window().State.Applied);
  Run("click ButtonUndo\n");
  EXPECT_EQ(doc->UndoSteps(), steps);
  EXPECT_EQ(Svg(), assigned);

  // The image is back, so the same assignment lays out again.
  Run("click ButtonApply\n");
  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_EQ(doc->UndoSteps(), steps + 1);
}

TEST_F(ContourCuttingTest, TheCutGridReplacesTouchingRectanglesOnly) {
  struct Case {
    const char* name;
    bool contour;
    const char* gap;
    bool grid;
    int copies;  // in the cut block: a full block
  };
  const Case cases[] = {
      {"no contour, no gap: one grid", false, "0", true, 15},
      {"no contour, a gap: the rectangles", false, "1", false, 12},
      {"a contour, no gap: its copies", true, "0", false, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenSticker(R"(<ellipse cx="60" cy="50" rx="40" ry="30" zelk:name="Cut"/>)");
    Assign({"Art"});
    if (c.contour) Assign({"Cut"}, true);
    Run(std::string("set VBlockWidth 400\nset VBlockHeight 200\nset VBlockFill 1\nset VBlockDistance ") + c.gap +
        "\nclick ButtonApply\n");
    ASSERT_TRUE(ui.Boxes.empty()) << BoxTexts().front();
    HostSetDocumentUnit(doc, HostUnit::Millimeter);
    // An unassigned ellipse stays where it was, under the blocks.
    const std::vector<StandinShapePtr> top = Top();
    const size_t first = c.contour ? 0 : 1;
    ASSERT_EQ(top.size(), first + 2);
    const HostShapeRef images = Member(top[first], 1), cuts = Member(top[first + 1], 1);
    const Box image = BoxOf(images), cut = BoxOf(cuts);
    EXPECT_NEAR(cut.left, image.left, 1e-9);
    EXPECT_NEAR(cut.bottom, image.bottom - 240, 1e-9);
    EXPECT_NEAR(cut.right, image.right, 1e-9);
    EXPECT_NEAR(cut.top, image.top - 240, 1e-9);
    const StandinShapeState& s = StandinShapeOf(cuts)->State();
    if (c.grid) {
      // 5 columns and 3 rows of 80 x 60 mm: 4 + 6 lines, red hairlines.
      EXPECT_EQ(s.Type, HostShapeKind::Curve);
      EXPECT_EQ(s.Curve.SubPaths.size(), 10u);
      EXPECT_TRUE(s.Outline.Visible);
      EXPECT_EQ(s.Outline.WidthMM, 1e-9);
      EXPECT_EQ(std::vector<int>({s.Outline.Color.R, s.Outline.Color.G, s.Outline.Color.B}),
                std::vector<int>({255, 0, 0}));
    } else {
      EXPECT_EQ(s.Type, HostShapeKind::Group);
      EXPECT_EQ(Count(cuts), c.copies);
    }
    FinalizeMainForm();
    ui.Boxes.clear();
  }
}

TEST_F(ContourCuttingTest, TheGridRunsItsLinesAlternatelyBothWays) {
  OpenSticker();
  HostSetDocumentUnit(doc, HostUnit::Millimeter);
  HostSetReferencePoint(doc, HostRefPoint::BottomLeft);
  const HostShapeRef grid = BuildCutGrid(2, 3, 10, 5, 20, 10);
  ASSERT_NE(grid, nullptr);
  std::vector<std::string> lines;
  for (const auto& sp : StandinShapeOf(grid)->OutlineCurveMM().SubPaths) {
    ASSERT_EQ(sp.Nodes.size(), 2u);
    std::string line;
    for (const auto& n : sp.Nodes)
      line += "(" + std::to_string(std::lround(n.X)) + "," + std::to_string(std::lround(n.Y)) + ")";
    lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"(10,5)(70,5)", "(70,15)(10,15)", "(10,25)(70,25)", "(10,5)(10,25)",
                                             "(30,25)(30,5)", "(50,5)(50,25)", "(70,25)(70,5)"}));
  // Without a host, no grid.
  FinalizeHostConnection();
  EXPECT_EQ(BuildCutGrid(2, 3, 10, 5, 20, 10), nullptr);
}

TEST_F(ContourCuttingTest, ApplyWithoutAStandingAssignmentAsksForShapes) {
  struct Case {
    const char* name;
    std::function<void(ContourCuttingTest&)> spoil;
  };
  const Case cases[] = {
      {"nothing assigned", [](ContourCuttingTest& t) { t.Cut(""); }},
      {"the image deleted",
       [](ContourCuttingTest& t) {
         t.Assign({"Art"});
         HostDeleteShape(t.Window().State.ImageShape);
       }},
      {"the contour deleted",
       [](ContourCuttingTest& t) {
         t.Assign({"Art"});
         t.Assign({"Cut"}, true);
         HostDeleteShape(t.Window().State.ContourShape);
       }},
      {"one shape as image and contour",
       [](ContourCuttingTest& t) {
         t.Assign({"Art"});
         t.Window().State.ContourShape = t.Window().State.ImageShape;
         t.Window().State.ContourAssigned = true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenSticker(R"(<ellipse cx="60" cy="50" rx="40" ry="30" zelk:name="Cut"/>)");
    c.spoil(*this);
    const std::string before = Svg();
    Run("click ButtonApply\n");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Assign shapes first."});
    EXPECT_EQ(Svg(), before);
    const TContourCutting2014Fm& w = Window();
    EXPECT_FALSE(w.State.ImageAssigned || w.State.ContourAssigned || w.State.ImageShape || w.State.ContourShape);
    EXPECT_EQ(w.ButtonImageAssign->ImageIndex(), ciImageAssign);
    EXPECT_EQ(w.ButtonContourAssign->ImageIndex(), ciContourAssign);
    FinalizeMainForm();
    ui.Boxes.clear();
  }
}

// Assigning is a step of its own, named; a run is one step more; taking
// both back leaves the drawing as it was, and in between the artwork's
// group lies where the artwork lay, its shapes in their order (a later cut
// job cuts in the same order).
TEST_F(ContourCuttingTest, ARunLeavesOneNamedStepAndTheArtworkInItsPlace) {
  Open(test::Drawing(R"(<rect x="0" y="0" width="200" height="100" zelk:name="Back" fill="#FFFFFF"/>)" +
                     std::string(kSticker) +
                     R"(<rect x="40" y="40" width="20" height="10" zelk:name="Logo" fill="#000000"/>)"
                     R"(<rect x="150" y="10" width="10" height="10" zelk:name="Other"/>)"));
  const std::string original = Svg();
  const int steps = doc->UndoSteps();
  Assign({"Logo", "Art"});
  ASSERT_EQ(doc->UndoSteps(), steps + 1);
  EXPECT_EQ(doc->UndoStepName(0), "Group");
  const std::vector<StandinShapePtr> top = Top();
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(top[0]->Name(), "Back");
  EXPECT_EQ(top[1], StandinShapeOf(Window().State.ImageShape));
  EXPECT_EQ(top[2]->Name(), "Other");
  EXPECT_EQ(HostGetShapeName(Member(Window().State.ImageShape, 1)), "Art");
  EXPECT_EQ(HostGetShapeName(Member(Window().State.ImageShape, 2)), "Logo");

  const std::string assigned = Svg();
  Run("set VBlockCopyCount 3\nclick ButtonApply\n");
  ASSERT_EQ(doc->UndoSteps(), steps + 2);
  EXPECT_EQ(doc->UndoStepName(0), "PrintCut");
  HostUndo(doc, 1);
  EXPECT_EQ(Svg(), assigned);
  HostUndo(doc, 1);
  EXPECT_EQ(Svg(), original);
}

TEST_F(ContourCuttingTest, AssigningGroupsTheSelectionAndClearForgetsIt) {
  OpenSticker(R"(<ellipse cx="60" cy="50" rx="40" ry="30" zelk:name="Cut"/>)");
  HostClearSelection(doc);
  Cut("click ButtonImageAssign\n");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select shapes."});
  EXPECT_FALSE(Window().State.ImageAssigned);
  EXPECT_EQ(doc->UndoSteps(), 0);

  Assign({"Cut"}, true);
  TContourCutting2014Fm& w = Window();
  ASSERT_TRUE(w.State.ContourAssigned);
  EXPECT_EQ(StandinShapeOf(w.State.ContourShape)->State().Type, HostShapeKind::Group);
  EXPECT_EQ(Count(w.State.ContourShape), 1);
  EXPECT_EQ(w.ButtonContourAssign->ImageIndex(), ciAssigned);
  EXPECT_EQ(w.ButtonImageAssign->ImageIndex(), ciImageAssign);
  Run("click ButtonClear\n");
  EXPECT_FALSE(w.State.ContourAssigned || w.State.ContourShape);
  EXPECT_EQ(w.ButtonContourAssign->ImageIndex(), ciContourAssign);
}

TEST_F(ContourCuttingTest, ABlockTooSmallLeavesTheDrawingAsItWas) {
  OpenSticker();
  HostSetReferencePoint(doc, HostRefPoint::TopLeft);
  Assign({"Art"});
  const std::string before = Svg();
  const int steps = doc->UndoSteps();
  Run("set VBlockWidth 50\nclick ButtonApply\n");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Can not put any object in specified block."});
  EXPECT_EQ(Svg(), before);
  EXPECT_EQ(doc->UndoSteps(), steps);
  EXPECT_FALSE(Window().State.Applied);
  ExpectStatesRestored();
}

TEST_F(ContourCuttingTest, AHostFailureTakesThePassBackAndSaysWhy) {
  OpenSticker();
  HostSetReferencePoint(doc, HostRefPoint::TopLeft);
  FinalizeHostConnection();
  auto host = std::make_shared<test::RecordingHost>(app);
  host->layer.failEllipses = true;  // the circles of the "Roland" marks
  RegisterHostApplicationFactory([host] { return host; });
  Assign({"Art"});
  const std::string before = Svg();
  Run("set VMethod Roland\nclick ButtonApply\n");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Unable to proceed.\nThe layer is locked."});
  EXPECT_EQ(Svg(), before);
  EXPECT_FALSE(Window().State.Applied);
  ExpectStatesRestored();
}

// An image whose box the host cannot give, though it is still there.
class BoxlessShape : public test::FailingShape {
 public:
  void Move(double, double) override {}
};

TEST_F(ContourCuttingTest, ColumnsAndRowsGiveExactlyThatManyCopies) {
  // 10.7 x 11.7 mm: 3 x 10.7 and 6 x 11.7 fall a hair short of the sums.
  Open(test::Drawing(R"(<rect x="10" y="10" width="10.7" height="11.7" zelk:name="Art"/>)"));
  HostSetReferencePoint(doc, HostRefPoint::TopLeft);
  Assign({"Art"});
  Run("set VBlockUseCells 1\nset VBlockColCount 3\nset VBlockRowCount 6\nset VBlockDistance 0\nset VBlockFill 1\n"
      "click ButtonApply\n");
  ASSERT_TRUE(ui.Boxes.empty());
  EXPECT_EQ(Count(Member(Top()[0], 1)), 18);

  // A host failure while the block is sized leaves the unit and the
  // reference point as they were; the pass then reports its own failure.
  Window().State.ImageShape = std::make_shared<BoxlessShape>();
  Window().State.ImageAssigned = true;
  Run("click ButtonApply\n");
  ExpectStatesRestored();
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(BoxTexts()[0], "Unable to proceed.\nNot offered by this test's shape.");
}

TEST_F(ContourCuttingTest, AMarkLabelCentresTheCountOverThePrintBlock) {
  struct Case {
    const char* method;
    bool label;
    bool centred;  // else the lower left corner over the block's left edge
  };
  // "Print" and "Simple 1" leave their own reference point behind; the
  // count is placed as without a label all the same.
  const Case cases[] = {{"Standard", true, true}, {"Print", false, false}, {"\"Simple 1\"", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    OpenSticker();
    Assign({"Art"});
    Run(std::string("set VMethod ") + c.method + (c.label ? "\nset VMarkWithFilename 1" : "") +
        "\nset VBlockCopyCount 100\nset VBlockWidth 300\nset VBlockHeight 200\nclick ButtonApply\n");
    ASSERT_TRUE(ui.Boxes.empty());
    HostSetDocumentUnit(doc, HostUnit::Millimeter);
    const std::vector<StandinShapePtr> top = Top();
    ASSERT_EQ(top.size(), 5u);  // 100 copies: 3 x 3 a block, 11 blocks and a partial one
    const Box p = BoxOf(top[0]), t = BoxOf(top[4]);
    const double h = p.top - p.bottom;
    if (c.centred) {
      EXPECT_NEAR((t.left + t.right) / 2, (p.left + p.right) / 2, 1e-9);
      EXPECT_NEAR((t.bottom + t.top) / 2, p.top + h, 1e-9);
    } else {
      EXPECT_NEAR(t.left, p.left, 1e-9);
      EXPECT_NEAR(t.bottom, p.top + h / 2, 1e-9);
    }
    FinalizeMainForm();
  }
}

TEST_F(ContourCuttingTest, TheWindowIsKeptAndEachLaunchStartsAfresh) {
  OpenSticker();
  UpdateIni(FormSettingsFile("TContourCutting2014Fm"), [](IniFile& f) {
    f.WriteBool("Form", "VBlockFill", true);
    f.WriteInteger("Form", "VMethod", 5);
  });
  Assign({"Art"});
  TContourCutting2014Fm* first = ContourCuttingWindow();
  EXPECT_FALSE(first->VBlockCopyCount->Enabled());                     // "Fill block" restored
  EXPECT_TRUE(first->VSize->Enabled() && !first->VOrigin->Enabled());  // "Print"
  EXPECT_TRUE(first->Visible() && !first->Modal());
  EXPECT_EQ(first->Caption(), "Zelk 6 - Create contour cutting");
  EXPECT_EQ(first->Memo1->Lines().Count(), 2);

  // Esc stores the values and hides the window; the next launch finds it
  // again, with nothing assigned.
  Run("set VBlockFill 0\nset VBlockUseCells 1\nkey VBlockWidth Esc\n");
  EXPECT_FALSE(first->Visible());
  const IniFile ini = IniFile::Load(FormSettingsFile("TContourCutting2014Fm"));
  EXPECT_FALSE(ini.ReadBool("Form", "VBlockFill", true));
  EXPECT_TRUE(ini.ReadBool("Form", "VBlockUseCells", false));
  first->State.Applied = true;
  RunCreateContourCutting();
  EXPECT_EQ(ContourCuttingWindow(), first);
  EXPECT_TRUE(first->Visible());
  EXPECT_FALSE(first->State.ImageAssigned || first->State.ImageShape || first->State.Applied);
  EXPECT_EQ(first->ButtonImageAssign->ImageIndex(), ciImageAssign);
  EXPECT_TRUE(first->VBlockCopyCount->Enabled());
  EXPECT_FALSE(first->VBlockWidth->Enabled() || first->VBlockHeight->Enabled());
  EXPECT_TRUE(first->VBlockColCount->Enabled() && first->VBlockRowCount->Enabled());

  // Closing it stores the values as well.
  Run("set VGap 3\nclose\n");
  EXPECT_EQ(IniFile::Load(FormSettingsFile("TContourCutting2014Fm")).ReadFloat("Form", "VGap", 0), 3.0);
}

}  // namespace
}  // namespace zelk
