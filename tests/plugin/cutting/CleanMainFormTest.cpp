// The weeding-lines tool on a drawing of two bars and a square ring: the
// lines of the click and area modes, the run's undo step and the states it
// restores, its failures, the selection of the lines and the tool bar.
//
// In millimetres, Y up, the bars are x 10..20 and 40..50, the ring x 70..110
// with its hole x 80..100, y 20..40; all three run from y 10 to y 50.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/ZelkPaths.h"
#include "platform/canvas/Bitmap.h"
#include "platform/host/HostDocument.h"
#include "platform/standin/StandinPaint.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/cutting/CleanMainForm.h"
#include "support/HostFakes.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

constexpr const char* kLetters = R"(
      <path zelk:name="I1" fill="#000000" d="M 10 50 L 20 50 L 20 90 L 10 90 Z" />
      <path zelk:name="I2" fill="#000000" d="M 40 50 L 50 50 L 50 90 L 40 90 Z" />
      <path zelk:name="O" fill="#000000" fill-rule="evenodd"
            d="M 70 50 L 110 50 L 110 90 L 70 90 Z M 80 60 L 100 60 L 100 80 L 80 80 Z" />)";

// One straight piece of a line, ends ordered left to right, bottom to top.
struct Piece {
  double x1, y1, x2, y2;
  bool operator==(const Piece&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Piece& p) {
  return out << "(" << p.x1 << "," << p.y1 << ")-(" << p.x2 << "," << p.y2 << ")";
}

// Horizontal pieces at y from x1 to x2, and vertical ones at x.
Piece H(double y, double x1, double x2) { return {x1, y, x2, y}; }
Piece V(double x, double y1, double y2) { return {x, y1, x, y2}; }

class WeedingTest : public test::StandinHostFixture {
 protected:
  WeedingTest() {
    app->SetPickSource([this](bool area) {
      if (failPick_ && failPick_()) throw HostError("The view is gone.");
      const DocumentPick p = ui.PickInDocument(area);
      return StandinPick{.Result = p.cancelled ? 1 : 0, .X1 = p.x1, .Y1 = p.y1, .X2 = p.x2, .Y2 = p.y2};
    });
  }
  ~WeedingTest() override { FinalizeMainForm(); }

  void OpenLetters(const std::string& more = "") {
    Open(test::Drawing(kLetters + more));
    Select({"I1", "I2", "O"});
  }

  // Opens the tool bar and works with it.
  void Weed(const std::string& script) {
    RunWeedingLines();
    Run(script);
  }

  // The top-level shapes named "weedline".
  std::vector<StandinShapePtr> Lines() const {
    std::vector<StandinShapePtr> out;
    for (const StandinShapePtr& s : doc->TopLevelShapes())
      if (s->Name() == kWeedLineName) out.push_back(s);
    return out;
  }

  // The pieces of every weeding line, rounded to 1e-9 mm and sorted.
  std::vector<Piece> Pieces() const {
    std::vector<Piece> out;
    auto r = [](double v) { return std::round(v * 1e9) / 1e9; };
    for (const StandinShapePtr& s : Lines())
      for (const auto& sp : s->OutlineCurveMM().SubPaths) {
        Piece p{r(sp.Nodes.front().X), r(sp.Nodes.front().Y), r(sp.Nodes.back().X), r(sp.Nodes.back().Y)};
        if (p.x1 > p.x2 || p.y1 > p.y2) p = {p.x2, p.y2, p.x1, p.y1};
        out.push_back(p);
      }
    std::sort(out.begin(), out.end(), [](const Piece& a, const Piece& b) {
      return std::tie(a.y1, a.x1, a.y2, a.x2) < std::tie(b.y1, b.x1, b.y2, b.x2);
    });
    return out;
  }

  // The run left nothing behind: one undo step (or none), the unit,
  // reference point and optimisation as they were, no working copy.
  void ExpectRestored(int undoSteps) const {
    EXPECT_EQ(doc->UndoSteps(), undoSteps);
    if (undoSteps > 0) {
      EXPECT_EQ(doc->UndoStepName(0), "Weeding");
    }
    EXPECT_EQ(doc->CommandGroupDepth(), 0);
    EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
    EXPECT_EQ(HostGetReferencePoint(doc), HostRefPoint::Center);
    EXPECT_EQ(HostGetOptimization(HostApp), 0);
    EXPECT_EQ(doc->TopLevelShapes().size() - Lines().size(), 3u);
  }

  std::function<bool()> failPick_;
};

TEST_F(WeedingTest, ClickLinesSpanTheBoxAndStopAtTheShapes) {
  struct Case {
    const char* script;
    std::vector<Piece> pieces;
  };
  const Case cases[] = {
      // Horizontal, the ring's hole solid: nothing inside it.
      {"click Button2\npoint 30 30\nesc\n", {H(30, 9, 10), H(30, 20, 40), H(30, 50, 70), H(30, 110, 111)}},
      // The second horizontal mode leaves the hole open.
      {"click Button6\npoint 30 30\nesc\n",
       {H(30, 9, 10), H(30, 20, 40), H(30, 50, 70), H(30, 80, 100), H(30, 110, 111)}},
      {"click Button3\npoint 90 30\nesc\n", {V(90, 9, 10), V(90, 50, 51)}},
      // Between: the piece around the click only; a click in a shape keeps
      // the whole cut line.
      {"click Button4\npoint 30 35\nesc\n", {H(35, 20, 40)}},
      {"click Button4\npoint 90 35\nesc\n", {H(35, 80, 100)}},
      {"click Button4\npoint 15 45\nesc\n", {H(45, 9, 10), H(45, 20, 40), H(45, 50, 70), H(45, 110, 111)}},
      // Inside: the parts in the shapes; a line that meets none draws
      // nothing and the mode goes on.
      {"click Button5\npoint 30 55\npoint 30 25\nesc\n",
       {H(25, 10, 20), H(25, 40, 50), H(25, 70, 80), H(25, 100, 110)}},
      // Each click one line, all of them one undo step.
      {"click Button2\npoint 30 30\npoint 60 45\nesc\n",
       {H(30, 9, 10), H(30, 20, 40), H(30, 50, 70), H(30, 110, 111), H(45, 9, 10), H(45, 20, 40), H(45, 50, 70),
        H(45, 110, 111)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    OpenLetters();
    HostSetReferencePoint(doc, HostRefPoint::Center);
    ui.Boxes.clear();
    Weed(c.script);
    EXPECT_EQ(Pieces(), c.pieces);
    for (const StandinShapePtr& line : Lines()) {
      EXPECT_EQ(line->State().Outline.Color, StandinColorValue::Rgb(255, 0, 0));
      EXPECT_FALSE(line->State().Fill.Uniform);
    }
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Press ESC when done"});
    EXPECT_EQ(ui.Boxes[0].flags & MB_ICONMASK, MB_ICONINFORMATION);
    ExpectRestored(1);
    EXPECT_EQ(ui.PendingActions(), 0u);
    FinalizeMainForm();
  }
}

TEST_F(WeedingTest, AnOpenPathBreaksTheLinesButHasNoInside) {
  // The middle bar's curve also holds an open path, a "⊓" from (55, 15) up
  // to y 35 and down to (65, 15): a cut line, not an area closed by its
  // chord. Lines stop on it and go on beyond it.
  constexpr const char* kOpen = R"(
      <path zelk:name="I1" fill="#000000" d="M 10 50 L 20 50 L 20 90 L 10 90 Z" />
      <path zelk:name="IU" fill="#000000" d="M 40 50 L 50 50 L 50 90 L 40 90 Z M 55 85 L 55 65 L 65 65 L 65 85" />
      <path zelk:name="O" fill="#000000" fill-rule="evenodd"
            d="M 70 50 L 110 50 L 110 90 L 70 90 Z M 80 60 L 100 60 L 100 80 L 80 80 Z" />)";
  struct Case {
    const char* script;
    std::vector<Piece> pieces;
  };
  const Case cases[] = {
      // Through the open path's top and between its legs.
      {"click Button3\npoint 60 25\nesc\n", {V(60, 9, 35), V(60, 35, 51)}},
      {"click Button2\npoint 60 25\nesc\n",
       {H(25, 9, 10), H(25, 20, 40), H(25, 50, 55), H(25, 55, 65), H(25, 65, 70), H(25, 110, 111)}},
      {"click Button6\npoint 60 25\nesc\n",
       {H(25, 9, 10), H(25, 20, 40), H(25, 50, 55), H(25, 55, 65), H(25, 65, 70), H(25, 80, 100), H(25, 110, 111)}},
      {"click Button4\npoint 60 25\nesc\n", {H(25, 55, 65)}},
      // Nothing lies inside an open path.
      {"click Button5\npoint 60 25\nesc\n", {H(25, 10, 20), H(25, 40, 50), H(25, 70, 80), H(25, 100, 110)}},
      // A cell between the legs: its walls run out to the open path.
      {"click Button7\ndrag 57 20 63 30\n", {V(57, 9, 35), V(63, 9, 35), H(20, 55, 65), H(30, 55, 65)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Open(test::Drawing(kOpen));
    Select({"I1", "IU", "O"});
    const std::string before = Svg();
    Weed(c.script);
    EXPECT_EQ(Pieces(), c.pieces);
    // The drawing keeps its shapes as they were, the open path too.
    EXPECT_EQ(doc->TopLevelShapes().size() - Lines().size(), 3u);
    HostUndo(doc, 1);
    EXPECT_EQ(Svg(), before);
    FinalizeMainForm();
  }
}

TEST_F(WeedingTest, OneUndoTakesBackTheWholeRun) {
  OpenLetters();
  const std::string before = Svg();
  Weed("click Button2\npoint 30 30\npoint 30 45\nesc\n");
  ASSERT_EQ(Lines().size(), 2u);
  HostUndo(doc, 1);
  EXPECT_EQ(Svg(), before);
}

TEST_F(WeedingTest, AreaModesDrawTheLinesOfTheFirstRectangleThatGivesAny) {
  // The grids of a 10 x 5 mm rectangle at the box's lower-left corner. Grid
  // lines that run along a shape's edge (x 10, 20, 40, 50, 70; y 10) depend
  // on how the host counts a boundary and are left out; the others are
  // exact.
  std::vector<Piece> horizontal, vertical;
  for (double y = 15; y < 50; y += 5)
    for (Piece p : {H(y, 9, 10), H(y, 20, 40), H(y, 50, 70), H(y, 110, 111)}) horizontal.push_back(p);
  for (double x : {30, 60}) vertical.push_back(V(x, 9, 51));
  for (double x : {80, 90, 100})  // the ring's hole is solid: no line in it
    for (Piece p : {V(x, 9, 10), V(x, 50, 51)}) vertical.push_back(p);
  std::vector<Piece> both = horizontal;
  both.insert(both.end(), vertical.begin(), vertical.end());

  struct Case {
    const char* script;
    std::vector<Piece> pieces;
    size_t leftOver;  // script actions not used
  };
  const Case cases[] = {
      {"click Button8\ndrag 10 10 20 15\n", horizontal, 0},
      // A rectangle too narrow for a grid (100 000 lines) is ignored too.
      {"click Button9\ndrag 10 10 10.001 15\ndrag 20 15 10 10\n", vertical, 0},
      {"click Button10\ndrag 10 15 20 10\n", both, 0},
      // A rectangle of no width is ignored; the cell keeps the four walls
      // through its corners, out to the nearest shapes; the mode ends
      // after it, so the last drag is not used (this case comes last).
      {"click Button7\ndrag 25 20 25 40\ndrag 35 40 25 20\ndrag 60 20 65 30\n",
       {V(25, 9, 51), V(35, 9, 51), H(20, 20, 40), H(40, 20, 40)},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    OpenLetters();
    HostSetReferencePoint(doc, HostRefPoint::Center);
    Weed(c.script);
    EXPECT_EQ(Lines().size(), 1u);  // combined into one curve
    std::vector<Piece> pieces = Pieces();
    std::erase_if(pieces, [](const Piece& p) {
      const bool edgeX = p.x1 == p.x2 && (p.x1 == 10 || p.x1 == 20 || p.x1 == 40 || p.x1 == 50 || p.x1 == 70);
      return edgeX || (p.y1 == p.y2 && p.y1 == 10);
    });
    std::vector<Piece> expected = c.pieces;
    std::sort(expected.begin(), expected.end(), [](const Piece& a, const Piece& b) {
      return std::tie(a.y1, a.x1, a.y2, a.x2) < std::tie(b.y1, b.x1, b.y2, b.x2);
    });
    EXPECT_EQ(pieces, expected);
    EXPECT_EQ(ui.PendingActions(), c.leftOver);
    EXPECT_TRUE(ui.Boxes.empty());
    ExpectRestored(1);
    FinalizeMainForm();
  }
}

TEST_F(WeedingTest, TheGridIsAlignedToTheRectangleAndReachesIt) {
  OpenLetters();
  // A rectangle left of and below the box: the grid starts within one step
  // of the box's lower-left corner, on the rectangle's lines, and the lines
  // run out to the rectangle.
  Weed("click Button10\ndrag -17 -3 -7 2\n");
  const std::vector<Piece> pieces = Pieces();
  std::vector<double> xs, ys;
  for (const Piece& p : pieces) {
    std::vector<double>& at = p.x1 == p.x2 ? xs : ys;
    const double v = p.x1 == p.x2 ? p.x1 : p.y1;
    if (std::find(at.begin(), at.end(), v) == at.end()) at.push_back(v);
  }
  std::sort(xs.begin(), xs.end());
  std::sort(ys.begin(), ys.end());
  EXPECT_EQ(xs, (std::vector<double>{3, 13, 23, 33, 43, 53, 63, 73, 83, 93, 103}));
  EXPECT_EQ(ys, (std::vector<double>{7, 12, 17, 22, 27, 32, 37, 42, 47}));
  for (Piece p : {H(7, -17, 111), H(12, -17, 10), V(3, -3, 51), V(103, -3, 10)})
    EXPECT_NE(std::find(pieces.begin(), pieces.end(), p), pieces.end()) << p;
}

TEST_F(WeedingTest, ASelectionThatIsNotAllCurvesLeavesTheDrawingAsItWas) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {{"click Button2\n", "Convert selection to curves."},
                        {"click Button7\ndrag 25 20 35 40\n", "Convers selection to curves."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    OpenLetters(R"(<rect zelk:name="R" x="150" y="50" width="20" height="20" fill="#000000" />)");
    Select({"I1", "R"});
    HostSetReferencePoint(doc, HostRefPoint::Center);
    const std::string before = Svg();
    ui.Boxes.clear();
    Weed(c.script);
    const std::vector<std::string> boxes = BoxTexts();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), c.message);
    EXPECT_EQ(ui.Boxes.back().flags & MB_ICONMASK, MB_ICONERROR);
    EXPECT_EQ(Svg(), before);
    EXPECT_EQ(doc->UndoSteps(), 0);
    EXPECT_EQ(doc->Selection().size(), 2u);
    FinalizeMainForm();
  }
}

TEST_F(WeedingTest, NothingSelectedAsksForShapes) {
  OpenLetters();
  HostClearSelection(doc);
  Weed("click Button9\ndrag 10 10 20 15\n");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select shapes."});
  EXPECT_EQ(doc->UndoSteps(), 0);
  EXPECT_EQ(doc->CommandGroupDepth(), 0);
}

TEST_F(WeedingTest, AFailureInAClickModeTakesBackItsLinesAndIsTold) {
  OpenLetters();
  const std::string before = Svg();
  int picks = 0;
  failPick_ = [&picks] { return ++picks == 3; };
  Weed("click Button2\npoint 30 30\npoint 30 40\npoint 30 45\nesc\n");
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Press ESC when done", "Unable to proceed.\nThe view is gone."}));
  EXPECT_EQ(Svg(), before);
  EXPECT_EQ(doc->UndoSteps(), 0);
  EXPECT_EQ(doc->CommandGroupDepth(), 0);
}

TEST_F(WeedingTest, AFailureInAnAreaModeEndsItAndIsTold) {
  OpenLetters();
  HostSetReferencePoint(doc, HostRefPoint::Center);
  failPick_ = [] { return true; };
  Weed("click Button7\n");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Unable to proceed.\nThe view is gone."});
  // The group stays (with nothing in it); the cutting body is gone.
  ExpectRestored(1);
  EXPECT_TRUE(Lines().empty());
}

// The document's selection can no longer be cleared: the working copy
// cannot be prepared.
class NoClearDocument : public test::ForwardingDocument {
 public:
  using ForwardingDocument::ForwardingDocument;
  void ClearSelection() override { throw HostError("The selection is locked."); }
  HostShapeRangeRef SelectionRange() override { return inner_->SelectionRange(); }
};

class NoClearHost : public test::ForwardingHost {
 public:
  explicit NoClearHost(HostApplicationRef inner)
      : ForwardingHost(inner), doc_(std::make_shared<NoClearDocument>(inner->ActiveDocument())) {}
  HostDocumentRef ActiveDocument() override { return doc_; }

 private:
  HostDocumentRef doc_;
};

TEST_F(WeedingTest, AFailedPreparationIsToldAndTakenBack) {
  OpenLetters();
  const std::string before = Svg();
  FinalizeHostConnection();
  RegisterHostApplicationFactory([this] { return std::make_shared<NoClearHost>(app); });
  Weed("click Button8\ndrag 10 10 20 15\n");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Unable to proceed.\nThe selection is locked."});
  EXPECT_EQ(Svg(), before);
  EXPECT_EQ(doc->UndoSteps(), 0);
  EXPECT_TRUE(ui.OpenForms().size() == 1 && ui.OpenForms()[0] == WeedingToolBar());  // the progress window went
}

TEST_F(WeedingTest, SelectWeedingLinesTakesTopLevelShapesOfThatExactName) {
  Open(test::Drawing(std::string(kLetters) + R"(
      <path zelk:name="weedline" d="M 0 0 L 5 5" />
      <path zelk:name="Weedline" d="M 0 5 L 5 10" />
      <path zelk:name="weedline" d="M 0 10 L 5 15" />
      <g zelk:name="G"><path zelk:name="weedline" d="M 0 20 L 5 25" /></g>)"));
  Select({"O"});
  Weed("click Button11\n");
  ASSERT_EQ(Selection().size(), 2u);
  for (const StandinShapePtr& s : Selection()) EXPECT_EQ(s->Name(), "weedline");
  EXPECT_EQ(Selection()[0]->State().Group.lock(), nullptr);
  EXPECT_EQ(doc->UndoSteps(), 0);

  // Without any weeding line the selection stays.
  Open(test::Drawing(kLetters));
  Select({"O"});
  Run("click Button11\n");
  ASSERT_EQ(Selection().size(), 1u);
  EXPECT_EQ(Selection()[0]->Name(), "O");
  EXPECT_TRUE(ui.Boxes.empty());
}

TEST_F(WeedingTest, TheToolBarIsMadeOnceAndHiddenWhenClosed) {
  OpenLetters();
  RunWeedingLines();
  TCleanMainFm* bar = WeedingToolBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->Visible());
  EXPECT_FALSE(bar->Modal());
  EXPECT_EQ(bar->Caption(), "Zelk 6 - Weeding lines");
  EXPECT_EQ(bar->ClientWidth(), 220);
  EXPECT_EQ(bar->ClientHeight(), 418);
  EXPECT_EQ(bar->FormStyle(), TFormStyle::fsStayOnTop);
  EXPECT_EQ(bar->Button11->Caption(), "Select weeding lines");
  EXPECT_EQ(bar->Button11->Parent(), bar->GroupBox1);
  // Every button shows its own picture of the tool bar's list.
  const TButton* buttons[] = {bar->Button1, bar->Button2, bar->Button3, bar->Button4,  bar->Button5, bar->Button6,
                              bar->Button7, bar->Button8, bar->Button9, bar->Button10, bar->Button11};
  ASSERT_EQ(bar->ImageList1->Count(), 11);
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(buttons[i]->Images, bar->ImageList1) << i;
    EXPECT_EQ(buttons[i]->ImageIndex(), i);
    const Bitmap& picture = *bar->ImageList1->Images[static_cast<size_t>(i)];
    const std::vector<uint32_t> pixels(picture.Bits(), picture.Bits() + picture.Width() * picture.Height());
    EXPECT_GT(std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return p != 0; }), 10) << i;
    for (int k = 0; k < i; ++k) {
      const Bitmap& other = *bar->ImageList1->Images[static_cast<size_t>(k)];
      EXPECT_FALSE(std::equal(pixels.begin(), pixels.end(), other.Bits())) << i << " looks like " << k;
    }
  }

  Run("click ButtonClose\n");
  EXPECT_FALSE(bar->Visible());
  RunWeedingLines();
  EXPECT_EQ(WeedingToolBar(), bar);
  EXPECT_TRUE(bar->Visible());
  Run("key CleanMainFm Esc\n");
  EXPECT_FALSE(bar->Visible());

  // The first button opens the automatic dialog, which writes nothing when
  // it is cancelled.
  ForceDirectories("C:\\Zelk\\temp");  // where the selection is exchanged
  RunWeedingLines();
  const std::string before = Svg();
  Run("click Button1\nkey WeedingLinesFm Esc\n");
  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_EQ(Svg(), before);
  EXPECT_EQ(ui.PendingActions(), 0u);

  FinalizeMainForm();
  EXPECT_EQ(WeedingToolBar(), nullptr);
}

}  // namespace
}  // namespace zelk
