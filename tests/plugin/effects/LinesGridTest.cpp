// Tools 25 and 26 as a user runs them: the patterns drawn from the origin
// with their lines running alternately one way and back, the quantity that
// follows the total height with "Fill", restored settings, the grid's
// overcut and red hairline, and one undo step or a failure told with
// nothing left behind.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/IniFile.h"
#include "platform/base/ZelkPaths.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostOutline.h"
#include "plugin/core/Options.h"
#include "plugin/core/ToolSummary.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/effects/GridForm.h"
#include "plugin/effects/LapshaForm.h"
#include "support/HostFakes.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

using V = std::vector<std::string>;

class PatternToolTest : public test::StandinHostFixture {
 protected:
  // As the runner does: a script action that failed in the dialog is
  // raised once the tool has returned.
  void RunTool(void (*launcher)(), const std::string& script) {
    ui.LoadScript(script);
    launcher();
    ui.RunScript();
  }
  // The one shape the tool drew.
  StandinShapePtr Drawn() const {
    const auto shapes = doc->TopLevelShapes();
    if (shapes.size() != 1) throw std::runtime_error("shapes drawn: " + std::to_string(shapes.size()));
    return shapes[0];
  }
  // Its sub-paths, each as its nodes "x,y x,y ..." in millimetres.
  V Paths() const {
    V out;
    for (const standin::SubPathData& sp : Drawn()->OutlineCurveMM().SubPaths) {
      std::string p;
      for (const standin::NodeData& n : sp.Nodes) {
        char xy[64];
        std::snprintf(xy, sizeof xy, "%s%g,%g", p.empty() ? "" : " ", n.X, n.Y);
        p += xy;
      }
      out.push_back(p + (sp.Closed ? " closed" : ""));
    }
    return out;
  }
  // One undo step of the name, and the document's unit and reference
  // point as they were.
  void ExpectOneStep(const char* name) const {
    EXPECT_EQ(doc->UndoSteps(), 1);
    if (doc->UndoSteps() > 0) {
      EXPECT_EQ(doc->UndoStepName(0), name);
    }
    EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
    EXPECT_EQ(HostGetReferencePoint(doc), HostRefPoint::Center);
    EXPECT_EQ(doc->CommandGroupDepth(), 0);
  }
  void SetUp() override {
    Open(test::Drawing(""));
    HostSetReferencePoint(doc, HostRefPoint::Center);
  }
};

TEST_F(PatternToolTest, EachLineMethodRunsItsLinesAlternatelyFromTheOrigin) {
  struct Case {
    const char* script;
    V paths;
  };
  const Case cases[] = {
      // One step: the smallest snake.
      {"set LC 1\n", {"0,0 100,0 100,5 0,5"}},
      {"set LC 2\n", {"0,0 100,0 100,5 0,5 0,10 100,10"}},
      {"set Method Grid\nset LC 2\n", {"0,0 100,0", "100,5 0,5", "0,10 100,10", "0,0 0,10", "100,0 100,10"}},
      {"set Method #2\nset LC 2\n", {"0,0 100,0", "100,5 0,5", "0,10 100,10"}},
      // Lengths in inches: 2 x 0.5 inch.
      {"set elUnits inch\nset LW 2\nset LH 0.5\nset LC 1\nset Method Simple lines\n", {"0,0 50.8,0", "50.8,12.7 0,12.7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    RunTool(RunCreateLines, std::string("set LW 100\n") + c.script + "click Button2\n");
    EXPECT_TRUE(ui.Boxes.empty());
    EXPECT_EQ(Paths(), c.paths);
    ExpectOneStep("Lines");
    HostUndo(doc, 1);
    ASSERT_TRUE(doc->TopLevelShapes().empty());
  }
}

TEST_F(PatternToolTest, WithFillTheQuantityFollowsTheTotalHeightNeverBelowOneStep) {
  struct Case {
    const char* script;
    int lines;
    double top;  // the last line's y
  };
  const Case cases[] = {
      // 1000 / 3: 333 steps, 334 lines up to 999.
      {"set LH 3\nset FFill 1\nset LF 1000\n", 334, 999},
      // 0.7 / 0.1 is 6.999999999999999: still 7 steps.
      {"set LH 0.1\nset FFill 1\nset LF 0.7\n", 8, 0.7},
      // A total height below one step is raised to it.
      {"set LH 3\nset FFill 1\nset LF 2\n", 2, 3},
      // Raising the step above the total height raises the height.
      {"set FFill 1\nset LF 4\nset LH 6\n", 2, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    RunTool(RunCreateLines, std::string("set Method Simple lines\n") + c.script + "click Button2\n");
    const V paths = Paths();
    ASSERT_EQ(static_cast<int>(paths.size()), c.lines);
    char last[64];
    std::snprintf(last, sizeof last, "%g", c.top);
    EXPECT_NE(paths.back().find(std::string(",") + last + " "), std::string::npos) << paths.back();
    HostUndo(doc, 1);
  }
  // Without "Fill" the total height shows the quantity times the step, and
  // it is what the settings keep.
  RunTool(RunCreateLines, "set FFill 0\nset LC 7\nset LH 2.5\nclick Button2\n");
  EXPECT_DOUBLE_EQ(IniReadFloat(FormSettingsFile("TLapshFm"), "Form", "LF", 0), 17.5);
}

TEST_F(PatternToolTest, RestoredSettingsAreRecalculatedOnceAllAreIn) {
  // Kept from a run with "Fill": the quantity follows the restored height
  // and step, whatever quantity was stored.
  const std::string file = FormSettingsFile("TLapshFm");
  IniWriteInteger(file, "Form", "Method", 2);
  IniWriteString(file, "Form", "LH", "3");
  IniWriteString(file, "Form", "LC", "12");
  IniWriteInteger(file, "Form", "FFill", 1);
  IniWriteString(file, "Form", "LF", "1000");
  RunTool(RunCreateLines, "click Button2\n");
  EXPECT_EQ(Paths().size(), 334u);
  EXPECT_EQ(IniReadInteger(file, "Form", "LC", 0), 333);
  // Cancel draws nothing and keeps nothing.
  HostUndo(doc, 1);
  RunTool(RunCreateLines, "set LH 7\nclick Button1\n");
  EXPECT_TRUE(doc->TopLevelShapes().empty());
  EXPECT_DOUBLE_EQ(IniReadFloat(file, "Form", "LH", 0), 3);
}

TEST_F(PatternToolTest, GridRowsThenColumnsOverhangByTheOvercutInRedHairlines) {
  struct Case {
    const char* script;
    V paths;
  };
  const Case cases[] = {
      // One cell: two rows and two columns meeting at the corners.
      {"set GR 1\nset GC 1\n", {"0,0 50,0", "50,50 0,50", "0,0 0,50", "50,50 50,0"}},
      {"set GR 1\nset GC 1\nset GOverCut 2\n", {"-2,0 52,0", "52,50 -2,50", "0,-2 0,52", "50,52 50,-2"}},
      {"set GR 2\nset GC 1\nset GW 20\nset GH 10\n", {"0,0 20,0", "20,10 0,10", "0,20 20,20", "0,0 0,20", "20,20 20,0"}},
      {"set egUnits inch\nset GR 1\nset GC 1\nset GW 1\nset GH 0.5\nset GOverCut 0.1\n",
       {"-2.54,0 27.94,0", "27.94,12.7 -2.54,12.7", "0,-2.54 0,15.24", "25.4,15.24 25.4,-2.54"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    RunTool(RunCreateGrid, std::string("set GW 50\nset GH 50\nset GOverCut 0\nset egUnits mm\n") + c.script +
                               "click Button2\n");
    EXPECT_TRUE(ui.Boxes.empty());
    EXPECT_EQ(Paths(), c.paths);
    ExpectOneStep("Grid");
    HostUndo(doc, 1);
  }
  std::filesystem::remove(MapPath(FormSettingsFile("TGridFm")));
  RunTool(RunCreateGrid, "click Button2\n");
  EXPECT_EQ(Paths().size(), 22u);  // the first values: 10 x 10 cells of 50 mm
  const StandinOutlineValue& o = Drawn()->State().Outline;
  EXPECT_TRUE(o.Visible);
  EXPECT_EQ(o.WidthMM, 0.000000001);
  EXPECT_NE(Svg().find(R"(stroke="#ff0000" stroke-width="1e-09")"), std::string::npos);
  EXPECT_FALSE(Drawn()->State().Fill.Filled());
}

TEST_F(PatternToolTest, WithoutADocumentBothSayCreateDocument) {
  for (void (*launcher)() : {RunCreateLines, RunCreateGrid}) {
    ui.Boxes.clear();
    app->CloseDocument(doc);
    Connect();
    RunTool(launcher, "");
    EXPECT_EQ(BoxTexts(), V{"Create document"});
    EXPECT_EQ(ui.Boxes[0].flags & MB_ICONERROR, static_cast<unsigned>(MB_ICONERROR));
    EXPECT_TRUE(ui.OpenForms().empty());
    Open(test::Drawing(""));
  }
}

TEST_F(PatternToolTest, AHostFailureAtAnyStepIsToldAndLeavesNothing) {
  for (void (*launcher)() : {RunCreateLines, RunCreateGrid}) {
    const std::string script = launcher == RunCreateLines ? "set LC 3\nclick Button2\n" : "set GR 2\nclick Button2\n";
    int calls = 0;
    {
      test::HostFailsAtCall count(1 << 30);
      RunTool(launcher, script);
      calls = count.Calls();
    }
    HostUndo(doc, 1);
    const std::string before = Svg();
    for (int n : test::FailurePoints(calls)) {
      SCOPED_TRACE(n);
      ui.Boxes.clear();
      {
        test::HostFailsAtCall fail(n);
        RunOrReport([&] { RunTool(launcher, script); });
      }
      EXPECT_TRUE(ui.OpenForms().empty());
      ASSERT_EQ(ui.Boxes.size(), 1u);
      EXPECT_NE(ui.Boxes[0].text.find("The host failed."), std::string::npos) << ui.Boxes[0].text;
      EXPECT_NE(TakeToolFailure().find("The host failed."), std::string::npos);
      if (HostGetDocumentUnit(doc) != HostUnit::Inch || HostGetReferencePoint(doc) != HostRefPoint::Center ||
          doc->CommandGroupDepth() != 0) {
        // Only when putting it back was what failed (then told); as the user would:
        while (doc->CommandGroupDepth() > 0) HostEndCommandGroup(doc);
        HostSetDocumentUnit(doc, HostUnit::Inch);
        HostSetReferencePoint(doc, HostRefPoint::Center);
      }
      while (doc->UndoSteps() > 0) HostUndo(doc, 1);
      EXPECT_EQ(Svg(), before);
      }
  }
}

}  // namespace
}  // namespace zelk
