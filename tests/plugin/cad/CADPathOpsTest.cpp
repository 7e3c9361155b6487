// The CAD operations on paths and segments: cuts at a distance and into
// equal parts, segments and paths taken out at the user's click, the holes
// shown by colour, shapes broken apart, first nodes and directions, each
// one undo step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/core/ToolSummary.h"
#include "plugin/core/ZelkMainForm.h"
#include "support/HostFakes.h"
#include "tests/plugin/cad/CADTestKit.h"

namespace zelk {
namespace {

// A line 100 mm long at y = 50, from x = 0.
const char* kLine = R"(<path zelk:name="line" fill="none" stroke="#000000" d="M 0 50 L 100 50"/>)";
// A square of 40 mm, corners (10, 10) to (50, 50), run from its lower left
// corner to the right.
const char* kSquare = R"(<path zelk:name="sq" fill="none" stroke="#000000" d="M 10 90 L 50 90 L 50 50 L 10 50 Z"/>)";
// A curve of three paths: squares at x = 10, 60 and 110, 20 mm each.
const char* kThree = R"(<path zelk:name="three" fill="none" stroke="#000000" d="M 10 90 L 30 90 L 30 70 L 10 70 Z )"
                     R"(M 60 90 L 80 90 L 80 70 L 60 70 Z M 110 90 L 130 90 L 130 70 L 110 70 Z"/>)";

using CADPathOpsTest = test::CADOperationTest;

TEST_F(CADPathOpsTest, CutFromCurveCutsWhereTheOffsetLies) {
  struct Case {
    const char* answer;
    size_t shapes;       // afterwards
    double firstLength;  // of the first shape
    const char* box;     // the message, or none
    int steps;
  };
  const Case cases[] = {
      {"input 40", 2, 40, nullptr, 1},
      {"input 100", 1, 100, nullptr, 1},  // the whole length: the cut lies at the end
      {"input 150", 1, 100, "Offset is bigger then curve length.", 1},
      {"input abc", 1, 100, nullptr, 0},  // no number: 0, nothing happens
      {"input-cancel", 1, 100, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    OpenMM(kLine);
    Select({"line"});
    ui.Boxes.clear();
    RunOperation(0, std::string(c.answer) + "\n");
    ASSERT_EQ(Shapes().size(), c.shapes);
    EXPECT_NEAR(LengthOf(Shapes()[0]), c.firstLength, 1e-9);
    EXPECT_EQ(BoxTexts(), c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
    EXPECT_EQ(doc->UndoSteps(), c.steps);
    if (c.steps) {
      EXPECT_EQ(doc->UndoStepName(0), "Cut from curve");
    }
    EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Millimeter);  // back from the rulers' unit
  }
}

TEST_F(CADPathOpsTest, CutsAskForOneSimplePath) {
  for (int operation : {0, 1}) {
    OpenMM(kThree);
    Select({"three"});
    ui.Boxes.clear();
    RunOperation(operation, "input 10\n");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select one simple path."});
    EXPECT_EQ(doc->UndoSteps(), 0);
  }
}

TEST_F(CADPathOpsTest, BreakToEqualPartsMeasuresBeforeOpening) {
  struct Case {
    const char* shape;
    const char* answer;
    std::vector<double> lengths;
  };
  const Case cases[] = {
      {kLine, "4", {25, 25, 25, 25}},
      {kSquare, "4", {40, 40, 40, 40}},  // the closed square opens and falls into its sides
      {kLine, "1", {100}},
      {kLine, "x", {100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shape) + c.answer);
    OpenMM(c.shape);
    HostSelectShape(HostShapesItem(HostDocumentShapes(doc), 1));
    RunOperation(1, std::string("input ") + c.answer + "\n");
    std::vector<double> lengths;
    for (const auto& s : Shapes()) lengths.push_back(LengthOf(s));
    ASSERT_EQ(lengths.size(), c.lengths.size());
    for (size_t i = 0; i < lengths.size(); ++i) EXPECT_NEAR(lengths[i], c.lengths[i], 1e-9);
    EXPECT_EQ(doc->UndoSteps(), c.lengths.size() > 1 ? 1 : 0);
  }
}

TEST_F(CADPathOpsTest, DeleteSegmentTakesTheClickedSegmentsInOneStep) {
  FinalizeMainForm();  // a fresh session: the hints come again
  OpenMM(kSquare);
  Select({"sq"});
  // A click beside the curve does nothing; the bottom side goes; Esc ends.
  RunOperation(2, "point 150 80\npoint 30 10\nesc\n");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Press ESC when done"});
  EXPECT_EQ(ui.Boxes[0].flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONINFORMATION));
  ASSERT_EQ(Shapes().size(), 1u);
  const auto& paths = CurveOf(Shapes()[0]).SubPaths;
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_FALSE(paths[0].Closed);
  EXPECT_EQ(paths[0].Segments.size(), 3u);
  EXPECT_NEAR(paths[0].Length(), 120, 1e-9);
  EXPECT_EQ(doc->UndoSteps(), 1);
  EXPECT_EQ(doc->UndoStepName(0), "RemoveSegment");

  // The hint once a session for each of the two; a wrong selection is told
  // after it.
  ui.Boxes.clear();
  RunOperation(2, "point 10 30\n");
  EXPECT_TRUE(BoxTexts().empty());
  HostClearSelection(doc);
  RunOperation(3, "");
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Press ESC when done", "Select one simple path."}));
}

TEST_F(CADPathOpsTest, ExtractSegmentCopiesTheSegmentInRed) {
  OpenMM(kSquare);
  Select({"sq"});
  RunOperation(3, "point 50 30\n");  // the right side
  const auto shapes = Shapes();
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(CurveOf(shapes[0]).SubPaths[0].Segments.size(), 3u);
  EXPECT_TRUE(IsRed(shapes[1]));
  const auto nodes = NodesOf(shapes[1]);
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_NEAR(nodes[0].X, 50, 1e-9);
  EXPECT_NEAR(nodes[0].Y, 10, 1e-9);
  EXPECT_NEAR(nodes[1].Y, 50, 1e-9);
  EXPECT_EQ(doc->UndoSteps(), 1);
  EXPECT_EQ(doc->UndoStepName(0), "ExtractSegment");
}

TEST_F(CADPathOpsTest, PathAtTheClickIsCopiedDeletedOrExtracted) {
  struct Case {
    int operation;
    size_t pathsLeft;
    bool copy;
  };
  for (const Case& c : {Case{4, 3, true}, Case{5, 2, false}, Case{6, 2, true}}) {
    SCOPED_TRACE(c.operation);
    OpenMM(kThree);
    Select({"three"});
    RunOperation(c.operation, "point 70 10\n");  // the bottom of the middle square
    const auto shapes = Shapes();
    ASSERT_EQ(shapes.size(), c.copy ? 2u : 1u);
    EXPECT_EQ(CurveOf(shapes[0]).SubPaths.size(), c.pathsLeft);
    if (c.copy) {
      EXPECT_TRUE(IsRed(shapes[1]));
      const standin::Box b = shapes[1]->BoundsMM();
      EXPECT_NEAR(b.Left, 60, 1e-9);
      EXPECT_NEAR(b.Right, 80, 1e-9);
    }
    EXPECT_EQ(doc->UndoSteps(), 1);
    // A click beside the curve does nothing and says nothing.
    ui.Boxes.clear();
    RunOperation(c.operation, "point 190 90\n");
    EXPECT_EQ(doc->UndoSteps(), 1);
    EXPECT_TRUE(BoxTexts().empty());
  }
}

TEST_F(CADPathOpsTest, ShowHolesColoursThePathsByDepth) {
  // An "O" (a square with a square hole) and two circles side by side.
  OpenMM(
      R"(<path zelk:name="o" fill="#000000" d="M 10 90 L 50 90 L 50 50 L 10 50 Z M 20 80 L 40 80 L 40 60 L 20 60 Z"/>)"
      R"(<circle zelk:name="c1" cx="100" cy="70" r="10" fill="#00ff00"/>)"
      R"(<circle zelk:name="c2" cx="130" cy="70" r="10" fill="#00ff00"/>)");
  Select({"o", "c1", "c2"});
  RunOperation(7);
  EXPECT_TRUE(BoxTexts().empty());
  const auto shapes = Shapes();
  ASSERT_EQ(shapes.size(), 4u);
  // The hole first (lowest), red; then the outer square and the circles, blue.
  const double lefts[] = {20, 10, 90, 120};
  for (size_t i = 0; i < shapes.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& s = shapes[i]->State();
    EXPECT_NEAR(shapes[i]->BoundsMM().Left, lefts[i], 1e-6);
    EXPECT_FALSE(s.Fill.Filled());
    EXPECT_NEAR(s.Outline.WidthMM, 0.003, 1e-12);
    EXPECT_EQ(s.Outline.Color.R, i == 0 ? 255 : 0);
    EXPECT_EQ(s.Outline.Color.B, i == 0 ? 0 : 255);
  }
  EXPECT_EQ(Selection().size(), 4u);
  EXPECT_EQ(doc->UndoSteps(), 1);
  EXPECT_EQ(doc->UndoStepName(0), "BreakApart");
  EXPECT_FALSE(app->Optimization());
}

TEST_F(CADPathOpsTest, ShowHolesAndBreakApartTellAHostFailureInOneStep) {
  for (int operation : {7, 19}) {
    OpenMM(kThree);
    Select({"three"});
    int calls = 0;
    {
      test::HostFailsAtCall count(1 << 30);
      RunOperation(operation);
      calls = count.Calls();
    }
    int told = 0;
    for (int n : test::FailurePoints(calls, 20)) {
      SCOPED_TRACE(std::to_string(operation) + " fails at " + std::to_string(n));
      OpenMM(kThree);
      Select({"three"});
      ui.Boxes.clear();
      TakeToolFailure();
      {
        test::HostFailsAtCall fail(n);
        RunOperation(operation);
      }
      if (!ui.Boxes.empty()) {
        ++told;
        ASSERT_EQ(ui.Boxes.size(), 1u);
        EXPECT_EQ(ui.Boxes[0].text.rfind("Unable to proceed.\n", 0), 0u) << ui.Boxes[0].text;
      }
      // A host that fails at the very calls that put its state back keeps
      // that state; any earlier failure leaves nothing behind.
      if (n < calls - 6) {
        EXPECT_EQ(doc->CommandGroupDepth(), 0);
        EXPECT_FALSE(app->Optimization());
      }
      app->SetOptimization(false);
      EXPECT_LE(doc->UndoSteps(), 1);
    }
    EXPECT_GT(told, 0);
  }
}

TEST_F(CADPathOpsTest, BreakApartMakesAShapeOfEachPath) {
  OpenMM(kThree + std::string(kLine));
  Select({"three", "line"});
  RunOperation(19);
  EXPECT_EQ(Shapes().size(), 4u);
  EXPECT_EQ(doc->UndoSteps(), 1);
}

TEST_F(CADPathOpsTest, FirstPointAndDirectionChangeClosedPathsOnly) {
  // The square, and an open line with its end node selected too.
  OpenMM(std::string(kSquare) + kLine);
  Select({"sq", "line"});
  std::dynamic_pointer_cast<StandinShape>(Named("sq"))->SetSelectedNodes({2});  // (50, 50)
  std::dynamic_pointer_cast<StandinShape>(Named("line"))->SetSelectedNodes({1});
  RunOperation(24);
  auto sq = NodesOf(std::dynamic_pointer_cast<StandinShape>(Named("sq")));
  ASSERT_EQ(sq.size(), 4u);
  EXPECT_TRUE(CurveOf(std::dynamic_pointer_cast<StandinShape>(Named("sq"))).SubPaths[0].Closed);
  EXPECT_EQ(sq[0].X, 50);
  EXPECT_EQ(sq[0].Y, 50);
  EXPECT_EQ(sq[1].X, 10);  // the course goes on as before
  EXPECT_EQ(NodesOf(std::dynamic_pointer_cast<StandinShape>(Named("line")))[0].X, 0);
  EXPECT_EQ(doc->UndoSteps(), 1);

  RunOperation(25);
  sq = NodesOf(std::dynamic_pointer_cast<StandinShape>(Named("sq")));
  EXPECT_EQ(sq[0].X, 50);  // it keeps its first node and runs the other way
  EXPECT_EQ(sq[1].X, 50);
  EXPECT_EQ(sq[1].Y, 10);
  EXPECT_EQ(NodesOf(std::dynamic_pointer_cast<StandinShape>(Named("line")))[0].X, 0);
  EXPECT_EQ(doc->UndoSteps(), 2);
  EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Millimeter);
}

TEST_F(CADPathOpsTest, FirstPointWithoutASelectedNodeLeavesThePath) {
  OpenMM(kSquare);
  Select({"sq"});
  const std::string before = Svg();
  RunOperation(24);
  HostUndo(doc, 1);  // the run is one (empty) step
  EXPECT_EQ(Svg(), before);
}

}  // namespace
}  // namespace zelk
