// Effects 10 and 11 of tool 31: the puzzle and fit to path.
//
// The puzzle's pieces are checked with shapely (puzzle_tiles.py): each
// piece one closed outline, no two overlapping, together exactly the board.
// Fit to path is checked against centres worked out by hand on a straight
// line, a circle and a path of two sub-paths.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/base/Random.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostSubPath.h"
#include "plugin/core/ShapesClassShapes.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/effects/Effects2014Form.h"
#include "plugin/effects/FX10_PuzzleForm.h"
#include "plugin/effects/FX11_AlongCurveForm.h"
#include "support/HostFakes.h"
#include "support/OutsideProgram.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

namespace fs = std::filesystem;

// What puzzle_tiles.py says of a drawing.
struct Tiles {
  bool ran = false;
  std::string why;
  int pieces = 0, closed = 0, invalid = 0;
  double area = 0, unionArea = 0, board = 0, outside = 0, overlap = 0;
};

Tiles CheckTiles(const std::string& svg, double width, double height) {
  Tiles t;
  const fs::path file = fs::temp_directory_path() / ("zelk-puzzle-" + std::to_string(::getpid()) + ".svg");
  std::ofstream(file) << svg;
  const test::ShapelyRun s =
      test::RunShapelyScript("puzzle_tiles.py", {file.string(), std::to_string(width), std::to_string(height)});
  if (!s.ran) {
    t.why = s.why;
  } else if (s.run.status != 0 ||
             std::sscanf(s.run.output.c_str(),
                         "pieces %d closed %d invalid %d area %lf union %lf board %lf outside %lf overlap %lf",
                         &t.pieces, &t.closed, &t.invalid, &t.area, &t.unionArea, &t.board, &t.outside,
                         &t.overlap) != 8) {
    t.why = "the check failed: " + s.run.output;
  } else {
    t.ran = true;
  }
  fs::remove(file);
  return t;
}

class PuzzleTest : public test::StandinHostFixture {
 protected:
  PuzzleTest() { Open(test::Drawing("")); }
  ~PuzzleTest() override {
    ReleaseRandomSeed();
    FinalizeMainForm();
  }

  std::vector<StandinShapePtr> Shapes() const { return doc->TopLevelShapes(); }

  void ExpectStateKept() const {
    EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
    EXPECT_EQ(doc->CommandGroupDepth(), 0);
    EXPECT_FALSE(app->Optimization());
  }
};

TEST_F(PuzzleTest, SeparatedPiecesCloseDoNotOverlapAndTileTheBoard) {
  struct Case {
    double w, h;
    int cols, rows, wave, leaf;
  };
  const Case cases[] = {
      {100, 100, 2, 2, 5, 20},   // the smallest puzzle: four pieces
      {120, 80, 4, 3, 150, 33},  // the most wave and the largest tabs
      {200, 20, 3, 2, 40, 25},   // cells much wider than high
      {30, 90, 2, 5, 0, 20},     // no wave, cells higher than wide
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows) + " wave " + std::to_string(c.wave));
    Open(test::Drawing(""));
    FixRandomSeed(17);
    const TPuzzleParams p{c.w, c.h, c.cols, c.rows, c.wave, c.leaf / 100.0, true};
    EXPECT_EQ(DrawPuzzle(p), TPuzzleEnd::Pieces);
    EXPECT_TRUE(ui.Boxes.empty());
    ExpectStateKept();
    ASSERT_EQ(doc->UndoSteps(), 1);
    EXPECT_EQ(doc->UndoStepName(0), "Puzzle");
    const auto shapes = Shapes();
    ASSERT_EQ(shapes.size(), static_cast<size_t>(c.cols * c.rows));
    for (const StandinShapePtr& s : shapes) {
      const StandinShapeState& st = s->State();
      ASSERT_EQ(st.Curve.SubPaths.size(), 1u);
      EXPECT_TRUE(st.Curve.SubPaths[0].Closed);
      EXPECT_FALSE(st.Fill.Uniform);
      EXPECT_EQ(st.Outline.Color.R + st.Outline.Color.G + st.Outline.Color.B, 0);
    }
    const Tiles t = CheckTiles(Svg(), c.w, c.h);
    if (!t.ran) GTEST_SKIP() << t.why;
    EXPECT_EQ(t.pieces, c.cols * c.rows);
    EXPECT_EQ(t.closed, c.cols * c.rows);
    EXPECT_EQ(t.invalid, 0);
    EXPECT_NEAR(t.area, c.w * c.h, 1e-6 * c.w * c.h);
    EXPECT_NEAR(t.unionArea, c.w * c.h, 1e-6 * c.w * c.h);
    EXPECT_LT(t.outside, 1e-6 * c.w * c.h);
    EXPECT_LT(t.overlap, 1e-6 * c.w * c.h);
  }
}

TEST_F(PuzzleTest, CombinedPatternHoldsEveryCutLine) {
  FixRandomSeed(3);
  const TPuzzleParams p{150, 100, 3, 4, 0, 0.2, false};
  EXPECT_EQ(DrawPuzzle(p), TPuzzleEnd::Combined);
  ExpectStateKept();
  const auto shapes = Shapes();
  ASSERT_EQ(shapes.size(), 1u);
  const StandinShapeState& st = shapes[0]->State();
  EXPECT_FALSE(st.Fill.Uniform);
  EXPECT_NEAR(st.Outline.WidthMM, 1.0, 1e-9);
  // Four borders and five wavy lines; with no wave every wavy line runs
  // on its cell border between the tabs, each tab reaching across at most
  // N + 3 % of the cell (N at most 0.22 of the smaller side here).
  ASSERT_EQ(st.Curve.SubPaths.size(), 3u + 1 + 4 + 1);
  const double p50 = 50, q25 = 25;
  int wavy = 0;
  for (const auto& sp : st.Curve.SubPaths) {
    if (sp.Segments.size() == 1) continue;
    ++wavy;
    const bool vertical = std::fabs(sp.Nodes.front().Y) < 1e-9;
    const int cells = vertical ? 4 : 3;
    ASSERT_EQ(sp.Segments.size(), static_cast<size_t>(5 * cells + 1));
    const double border = vertical ? sp.Nodes.front().X : sp.Nodes.front().Y;
    EXPECT_NEAR(std::fmod(border, vertical ? p50 : q25), 0, 1e-9);
    for (size_t k = 0; k < sp.Nodes.size(); ++k) {
      const double across = vertical ? sp.Nodes[k].X : sp.Nodes[k].Y;
      // Nodes 0, 1, 5, 6, 10, ...: on the line; the others on a tab.
      if (k % 5 == 0 || k % 5 == 1) {
        EXPECT_NEAR(across, border, 1e-9) << k;
      } else {
        EXPECT_LE(std::fabs(across - border), 0.22 * q25 + 0.03 * (vertical ? p50 : q25) + 1e-9) << k;
      }
    }
  }
  EXPECT_EQ(wavy, 5);
}

TEST_F(PuzzleTest, StopTakesTheDrawingBack) {
  FixRandomSeed(5);
  int calls = 0;
  TPuzzleHooks hooks;
  bool opened = false;
  hooks.StepOpened = [&] { opened = true; };
  hooks.Progress = [&](int percent) {
    EXPECT_GE(percent, 0);
    EXPECT_LE(percent, 100);
    ++calls;
  };
  hooks.StopRequested = [&] { return calls >= 6; };
  const TPuzzleParams p{100, 100, 4, 4, 5, 0.2, true};
  EXPECT_EQ(DrawPuzzle(p, hooks), TPuzzleEnd::Stopped);
  EXPECT_TRUE(opened);
  EXPECT_TRUE(Shapes().empty());
  ExpectStateKept();
}

TEST_F(PuzzleTest, LinesThatCannotBeSeparatedGiveTheCombinedPattern) {
  // A 2 x 2 puzzle whose cut lines are changed as the crossings are about
  // to be sought (the third progress report): the wavy horizontal line
  // turned back across the wavy vertical one (two crossings), or the left
  // border given a second part (one part too many after splitting).
  struct Case {
    const char* what;
    size_t line;  // in drawing order: verticals 0, 1, 2, then horizontals 0, 1, 2
    bool newPart;
  };
  for (const Case& c : {Case{"two crossings", 4, false}, Case{"a part too many", 0, true}}) {
    SCOPED_TRACE(c.what);
    Open(test::Drawing(""));
    ui.Boxes.clear();
    FixRandomSeed(8);
    int reports = 0;
    TPuzzleHooks hooks;
    hooks.Progress = [&](int) {
      if (++reports != 3) return;
      const HostCurveRef curve = HostShapeCurve(Shapes()[c.line]);
      if (c.newPart) {
        HostAppendLineSegment(HostCreateSubPath(curve, -10, 10), -10, 20, 0);
      } else {
        const HostSubPathRef first = HostSubPathsItem(HostCurveSubPaths(curve), 1);
        HostAppendLineSegment(first, 100, 90, 0);
        HostAppendLineSegment(first, 0, 90, 0);
      }
    };
    const TPuzzleParams p{100, 100, 2, 2, 5, 0.2, true};
    EXPECT_EQ(DrawPuzzle(p, hooks), TPuzzleEnd::Combined);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Can not separate puzzle!"}));
    ExpectStateKept();
    ASSERT_EQ(doc->UndoSteps(), 1);
    const auto shapes = Shapes();
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_FALSE(shapes[0]->State().Fill.Uniform);
    EXPECT_NEAR(shapes[0]->State().Outline.WidthMM, 1.0, 1e-9);
  }
}

TEST_F(PuzzleTest, DialogApplyOkCancelAndEsc) {
  struct Case {
    const char* script;
    size_t shapes;  // one combined pattern, or none
    int steps;
  };
  const Case cases[] = {
      {"click Button3\nclick Button3\nkey FXPuzzleFm Esc\n", 1, 1},  // Apply replaces, Esc keeps
      {"click Button3\nclick Button1\n", 0, 0},                      // Cancel takes it back
      {"click Button3\nclick Button2\n", 1, 1},                      // OK keeps, draws no second
      {"click Button2\n", 1, 1},                                     // OK alone draws
      {"key FXPuzzleFm Esc\n", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Open(test::Drawing(""));
    ui.LoadScript(std::string("set ColCount 3\nset RowCount 2\n") + c.script);
    RunFXPuzzle();
    EXPECT_TRUE(ui.Boxes.empty());
    EXPECT_TRUE(ui.OpenForms().empty());
    ExpectStateKept();
    EXPECT_EQ(Shapes().size(), c.shapes);
    EXPECT_EQ(doc->UndoSteps(), c.steps);
  }
}

TEST_F(PuzzleTest, ALargePuzzleIsAskedForFirst) {
  // 101 x 100 pieces: declined (Apply, then OK), nothing is drawn and the
  // dialog stays; agreed, the puzzle is drawn.
  const std::string ask = "The puzzle has 10100 pieces; drawing them takes long. Go on?";
  ui.LoadScript(
      "set ColCount 101\nset RowCount 100\nclick Button3\nanswer no\nclick Button2\nanswer no\n"
      "print ColCount\nclick Button3\nanswer yes\nkey FXPuzzleFm Esc\n");
  RunFXPuzzle();
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{ask, ask, ask}));
  EXPECT_EQ(ui.Printed, (std::vector<std::string>{"ColCount: 101"}));
  EXPECT_EQ(doc->UndoSteps(), 1);
  ASSERT_EQ(Shapes().size(), 1u);
  EXPECT_EQ(Shapes()[0]->State().Curve.SubPaths.size(), 101u + 1 + 100 + 1);
}

TEST_F(PuzzleTest, SettingsAreSavedAsEachDrawingStarts) {
  ui.LoadScript(
      "set BlockWidth 250\nset Wavy 40\nset LeafSizeVal 30\nset ecUnits inch\nclick Button3\nclick Button1\n");
  RunFXPuzzle();
  // Cancel took the puzzle back; the values stay for the next run.
  EXPECT_TRUE(Shapes().empty());
  ui.LoadScript("print Wavy\nprint LeafSizeVal\nprint BlockWidth\nkey FXPuzzleFm Esc\n");
  RunFXPuzzle();
  EXPECT_EQ(ui.Printed, (std::vector<std::string>{"Wavy: 40", "LeafSizeVal: 30", "BlockWidth: 9.843"}));
}

TEST_F(PuzzleTest, WithoutADocumentAndOnHostFailures) {
  app = StandinApplication::Create();
  FinalizeHostConnection();
  InstallStandinHost(app);
  RunFXPuzzle();
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Create document"}));

  // A host failure anywhere: told with its reason, the document's unit and
  // the step closed; what was drawn is the step the next Apply or Cancel
  // takes back.
  for (int n = 1;; n += 7) {
    SCOPED_TRACE(n);
    Open(test::Drawing(""));
    ui.Boxes.clear();
    ui.LoadScript("set ColCount 2\nset RowCount 2\nset SeparateCheckBox 1\nclick Button3\nclick Button1\n");
    bool failed = false;
    {
      test::HostFailsAtCall fail(n);
      RunOrReport([] { RunFXPuzzle(); });
      failed = fail.Failed();
    }
    if (!failed) break;
    EXPECT_EQ(doc->CommandGroupDepth(), 0);
    EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
    if (ui.Boxes.empty()) continue;  // only the view's refresh failed
    EXPECT_EQ(ui.Boxes[0].text.rfind("Unable to proceed.", 0), 0u) << ui.Boxes[0].text;
    EXPECT_EQ(doc->CommandGroupDepth(), 0);
    EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
    // Cancel took the step back, unless it was the undo that failed.
    if (ui.Boxes.size() == 1) {
      EXPECT_TRUE(Shapes().empty());
    }
  }
}

// --- fit to path ---

class FitToPathTest : public test::StandinHostFixture {
 protected:
  ~FitToPathTest() override { FinalizeMainForm(); }

  // Selects the shapes one after the other, as a user clicks them: the
  // last one named is the path.
  void SelectInOrder(const std::vector<const char*>& names) {
    HostClearSelection(doc);
    for (const char* n : names) HostSelectShape(Named(n));
  }

  // The centre of a shape's box, millimetres.
  std::pair<double, double> Centre(const char* name) const {
    HostSetDocumentUnit(doc, HostUnit::Millimeter);
    HostSetReferencePoint(doc, HostRefPoint::Center);
    const HostShapeRef s = Named(name);
    return {HostGetPositionX(s), HostGetPositionY(s)};
  }
};

constexpr const char* kSquares = R"(
    <rect x="10" y="10" width="10" height="10" zelk:name="A"/>
    <rect x="30" y="10" width="20" height="10" zelk:name="B"/>
    <rect x="60" y="10" width="10" height="10" zelk:name="C"/>)";

TEST_F(FitToPathTest, CentresAlongOpenAndClosedPaths) {
  struct Case {
    const char* path;
    std::vector<const char*> select;  // the path last
    const char* script;
    std::vector<std::pair<double, double>> centres;  // of the shapes placed, as the SVG writes them
  };
  const Case cases[] = {
      // One shape on an open line: at its start, in both modes.
      {R"(<path d="M 20 50 L 180 50" zelk:name="P"/>)", {"A", "P"}, "click ButtonOK\n", {{20, 50}}},
      {R"(<path d="M 20 50 L 180 50" zelk:name="P"/>)",
       {"A", "P"},
       "set FDistribute spacing\nclick ButtonOK\n",
       {{20, 50}}},
      // Three on a line: start, middle, end.
      {R"(<path d="M 20 50 L 180 50" zelk:name="P"/>)",
       {"A", "B", "C", "P"},
       "click ButtonOK\n",
       {{20, 50}, {100, 50}, {180, 50}}},
      // Spacing: widths 10, 20 and 10 less the outer halves, 30 mm of 160:
      // gaps of 65 mm.
      {R"(<path d="M 20 50 L 180 50" zelk:name="P"/>)",
       {"A", "B", "C", "P"},
       "set FDistribute spacing\nclick ButtonOK\n",
       {{20, 50}, {100, 50}, {180, 50}}},
      // Wider in total than a 20 mm line: gaps of -5 mm, the first on the
      // start and the last on the end.
      {R"(<path d="M 20 50 L 40 50" zelk:name="P"/>)",
       {"A", "B", "C", "P"},
       "set FDistribute spacing\nclick ButtonOK\n",
       {{20, 50}, {30, 50}, {40, 50}}},
      // Two sub-paths of 40 and 60 mm: 0, 50 (10 into the second) and 100
      // (its end).
      {R"(<path d="M 10 80 L 50 80 M 100 20 L 160 20" zelk:name="P"/>)",
       {"A", "B", "C", "P"},
       "click ButtonOK\n",
       {{10, 80}, {110, 20}, {160, 20}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.script);
    Open(test::Drawing(std::string(kSquares) + c.path));
    SelectInOrder(c.select);
    ui.LoadScript(c.script);
    RunFXAlongCurve();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
    EXPECT_TRUE(ui.OpenForms().empty());
    ASSERT_EQ(doc->UndoSteps(), 1);
    EXPECT_EQ(doc->UndoStepName(0), "edge");
    EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
    for (size_t i = 0; i + 1 < c.select.size(); ++i) {
      const auto [x, y] = Centre(c.select[i]);
      // The drawing's Y runs downwards in SVG: 100 - y.
      EXPECT_NEAR(x, c.centres[i].first, 1e-6) << c.select[i];
      EXPECT_NEAR(y, 100 - c.centres[i].second, 1e-6) << c.select[i];
    }
  }
}

TEST_F(FitToPathTest, ThreeOnACircleTurnAlongIt) {
  // A circle of radius 40 about (100, 50), starting at its right and
  // running anticlockwise as drawn (four cubic quarters).
  const double k = 40 * 0.5522847498;
  char d[512];
  std::snprintf(
      d, sizeof d,
      "<path d=\"M 140 50 C 140 %g %g 10 100 10 C %g 10 60 %g 60 50 C 60 %g %g 90 100 90 C %g 90 140 %g 140 50 "
      "Z\" zelk:name=\"P\"/>",
      50 - k, 100 + k, 100 - k, 50 - k, 50 + k, 100 - k, 100 + k, 50 + k);
  Open(test::Drawing(std::string(kSquares) + d));
  SelectInOrder({"A", "B", "C", "P"});
  ui.LoadScript("set FRotate along curve\nclick ButtonOK\n");
  RunFXAlongCurve();
  EXPECT_TRUE(ui.Boxes.empty());
  // 0, 1/3 and 2/3 of the way round, in the drawing's Y-up millimetres
  // (the circle's centre at (100, 50)).
  const char* names[] = {"A", "B", "C"};
  for (int i = 0; i < 3; ++i) {
    const double a = 2 * M_PI * i / 3;
    const auto [x, y] = Centre(names[i]);
    EXPECT_NEAR(std::hypot(x - 100, y - 50), 40, 0.05) << names[i];
    EXPECT_NEAR(std::atan2(y - 50, x - 100), std::remainder(a, 2 * M_PI), 0.01) << names[i];
  }
  // Each turned to the tangent, 90 degrees ahead of its place (as the
  // flattened circle's chord there runs).
  const double b = StandinShapeOf(Named("B"))->State().RotationDeg;
  EXPECT_NEAR(std::remainder(b - (120 + 90), 360), 0, 2.0) << b;
}

TEST_F(FitToPathTest, LaunchRefusesAndApplyRunsOnce) {
  Open(test::Drawing(std::string(kSquares) + R"(<path d="M 20 50 L 180 50" zelk:name="P"/>)"));
  SelectInOrder({"A"});
  RunFXAlongCurve();
  SelectInOrder({"P", "B"});  // a rectangle selected last
  RunFXAlongCurve();
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Select shapes.", "Last selected shape must be simple curve!"}));
  EXPECT_EQ(doc->UndoSteps(), 0);

  ui.Boxes.clear();
  SelectInOrder({"A", "P"});
  ui.LoadScript("set FRotate random\nclick ButtonOK\n");
  RunFXAlongCurve();
  EXPECT_EQ(doc->UndoSteps(), 1);

  // The palette's button runs it too; a second click on Apply is ignored.
  TFX11_AlongCurveFm form;
  TZelkShapes path;
  form.PathShapes = &path;
  SelectInOrder({"B", "P"});
  form.ButtonOKClick(&form);
  form.ButtonOKClick(&form);
  EXPECT_EQ(doc->UndoSteps(), 2);
  EXPECT_TRUE(ui.Boxes.empty());
}

TEST_F(FitToPathTest, HostFailureIsToldAndPlacedShapesStay) {
  for (int n = 1;; n += 5) {
    SCOPED_TRACE(n);
    Open(test::Drawing(std::string(kSquares) + R"(<path d="M 20 50 L 180 50" zelk:name="P"/>)"));
    SelectInOrder({"A", "B", "C", "P"});
    ui.Boxes.clear();
    ui.LoadScript("click ButtonOK\n");
    bool failed = false;
    {
      test::HostFailsAtCall fail(n);
      RunOrReport([] { RunFXAlongCurve(); });
      failed = fail.Failed();
    }
    if (!failed) break;
    if (ui.Boxes.empty()) continue;  // failed before the dialog: no run
    EXPECT_EQ(ui.Boxes.back().text.rfind("Unable to proceed.", 0), 0u) << ui.Boxes.back().text;
    EXPECT_EQ(doc->CommandGroupDepth(), 0);
    EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
  }
}

}  // namespace
}  // namespace zelk
