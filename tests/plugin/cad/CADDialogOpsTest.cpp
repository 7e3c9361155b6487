// The CAD operations with dialogs or a selection read into the shape
// model: dimensions on the boxes of the selection, sandwich groups of
// stacked layers, and directions set for machining.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/IniFile.h"
#include "platform/standin/StandinDimension.h"
#include "plugin/core/ToolSummary.h"
#include "support/HostFakes.h"
#include "tests/plugin/cad/CADTestKit.h"

namespace zelk {
namespace {

// A rectangle 100 x 40 mm with its lower left corner at (0, 0).
const char* kRect = R"(<rect zelk:name="r" x="0" y="60" width="100" height="40" fill="none" stroke="#000000"/>)";

class CADDialogOpsTest : public test::CADOperationTest {
 protected:
  // The dimensions the run made, from the group it added to the selection.
  std::vector<StandinDimensionValue> Dimensions() {
    std::vector<StandinDimensionValue> out;
    for (const auto& s : Selection()) {
      if (s->State().Type != HostShapeKind::Group) continue;
      for (const auto& m : s->State().Members)
        if (m->State().Dimension) out.push_back(*m->State().Dimension);
    }
    return out;
  }
  std::string Setting(const char* form, const char* key) {
    return IniFile::Load(std::string("c:\\Zelk\\Zelk6\\ini\\") + form + "\\config.ini").ReadString("Form", key, "");
  }
};

TEST_F(CADDialogOpsTest, DimensionsOfABoxOutsideAndInside) {
  struct Case {
    const char* position;
    double heightTextX, widthTextY;
  };
  for (const Case& c : {Case{"Outside", 108, -8}, Case{"Inside", 92, 8}}) {
    SCOPED_TRACE(c.position);
    OpenMM(kRect);
    Select({"r"});
    RunOperation(29, std::string("set DPosition ") + c.position + "\nclick Button2\n");
    const auto dims = Dimensions();
    ASSERT_EQ(dims.size(), 2u);
    // Height: (0, 0) to (0, 40), text beside the right edge.
    EXPECT_EQ(dims[0].Point1.X, 0);
    EXPECT_EQ(dims[0].Point1.Y, 0);
    EXPECT_EQ(dims[0].Point2.Y, 40);
    EXPECT_NEAR(dims[0].TextAt.X, c.heightTextX, 1e-9);
    EXPECT_NEAR(dims[0].TextAt.Y, 20, 1e-9);
    // Width: (0, 40) to (100, 40), text by the bottom edge.
    EXPECT_EQ(dims[1].Point1.Y, 40);
    EXPECT_EQ(dims[1].Point2.X, 100);
    EXPECT_NEAR(dims[1].TextAt.X, 50, 1e-9);
    EXPECT_NEAR(dims[1].TextAt.Y, c.widthTextY, 1e-9);
    for (const auto& d : dims) EXPECT_EQ(d.Units, HostDimensionUnit::Millimeter);
    // The rectangle stays selected beside the group; one step; the document
    // as it was.
    EXPECT_EQ(Selection().size(), 2u);
    EXPECT_EQ(doc->UndoSteps(), 1);
    EXPECT_EQ(doc->UndoStepName(0), "edge");
    EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Millimeter);
  }
}

TEST_F(CADDialogOpsTest, DimensionsPerSelectionGroupShapeOrPath) {
  const char* group = R"(<g zelk:name="g"><rect x="0" y="60" width="20" height="10" fill="none" stroke="#000"/>)"
                      R"(<rect x="40" y="60" width="20" height="10" fill="none" stroke="#000"/></g>)";
  const char* three = R"(<path zelk:name="three" fill="none" stroke="#000" d="M 110 90 L 130 90 L 130 70 Z )"
                      R"(M 140 90 L 150 90 L 150 80 Z M 160 90 L 190 90 L 190 60 Z"/>)";
  struct Case {
    const char* process;
    const char* units;
    size_t dimensions;
    int unitCode;
  };
  const Case cases[] = {
      {"Selection", "mm", 2, HostDimensionUnit::Millimeter},
      {"Group", "M", 4, HostDimensionUnit::Meter},        // the group and the curve
      {"Shape", "inch", 6, HostDimensionUnit::Inch},      // the group's two members and the curve
      {"Path", "mm", 10, HostDimensionUnit::Millimeter},  // two members, three paths
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.process);
    OpenMM(std::string(group) + three);
    Select({"g", "three"});
    RunOperation(29, std::string("set DProcess ") + c.process + "\nset ecUnits " + c.units + "\nclick Button2\n");
    const auto dims = Dimensions();
    EXPECT_EQ(dims.size(), c.dimensions);
    for (const auto& d : dims) EXPECT_EQ(d.Units, c.unitCode);
    EXPECT_EQ(doc->UndoSteps(), 1);
  }
  // The choices are kept.
  EXPECT_EQ(Setting("TCAD2018CreateDimentionsFm", "DProcess"), "3");
}

TEST_F(CADDialogOpsTest, ALineWithoutHeightGetsItsWidthOnly) {
  OpenMM(R"(<path zelk:name="l" fill="none" stroke="#000" d="M 10 50 L 90 50"/>)");
  Select({"l"});
  RunOperation(29, "click Button2\n");
  EXPECT_TRUE(BoxTexts().empty());
  const auto dims = Dimensions();
  ASSERT_EQ(dims.size(), 1u);
  EXPECT_NEAR(dims[0].DistanceMM(), 80, 1e-9);
  EXPECT_NEAR(dims[0].TextAt.Y, 50, 1e-9);  // f = 0: on the edge
}

TEST_F(CADDialogOpsTest, DimensionsCancelledChangeNothingButAreKept) {
  OpenMM(kRect);
  Select({"r"});
  RunOperation(29, "set DPosition Inside\nclick Button1\n");
  EXPECT_EQ(Shapes().size(), 1u);
  EXPECT_EQ(doc->UndoSteps(), 0);
  EXPECT_EQ(Setting("TCAD2018CreateDimentionsFm", "DPosition"), "1");
  HostClearSelection(doc);
  RunOperation(29, "");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select shapes."});
}

TEST_F(CADDialogOpsTest, SandwichGroupGroupsEachOutlineWithWhatLiesOnIt) {
  struct Case {
    const char* what;
    std::string shapes;
    std::vector<size_t> groups;  // members of each top-level shape, bottom first (1: not grouped)
  };
  const Case cases[] = {
      {"a rectangle with a circle on it and one beside it",
       R"(<path zelk:name="big" fill="none" stroke="#000" d="M 10 90 L 110 90 L 110 40 L 10 40 Z"/>)"
       R"(<circle zelk:name="in" cx="50" cy="60" r="10" fill="none" stroke="#000"/>)"
       R"(<circle zelk:name="out" cx="150" cy="60" r="10" fill="none" stroke="#000"/>)",
       {1, 2}},
      {"three nested squares",
       R"(<path zelk:name="s100" fill="none" stroke="#000" d="M 0 100 L 100 100 L 100 0 L 0 0 Z"/>)"
       R"(<path zelk:name="s60" fill="none" stroke="#000" d="M 20 80 L 80 80 L 80 20 L 20 20 Z"/>)"
       R"(<path zelk:name="s20" fill="none" stroke="#000" d="M 40 60 L 60 60 L 60 40 L 40 40 Z"/>)",
       {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenMM(c.shapes);
    HostRangeSelect(HostShapesAll(HostDocumentShapes(doc)));
    ui.Boxes.clear();
    RunOperation(31);
    std::vector<size_t> groups;
    for (const auto& s : Shapes())
      groups.push_back(s->State().Type == HostShapeKind::Group ? s->State().Members.size() : 1);
    std::sort(groups.begin(), groups.end());
    EXPECT_EQ(groups, c.groups);
    // The circles are converted first, and the user is told.
    const bool converted = c.shapes.find("circle") != std::string::npos;
    EXPECT_EQ(BoxTexts(),
              converted ? std::vector<std::string>{"Selection was converted to curves!"} : std::vector<std::string>{});
    EXPECT_EQ(doc->UndoStepName(0), "Sendwich group");
    EXPECT_EQ(doc->CommandGroupDepth(), 0);
  }
}

TEST_F(CADDialogOpsTest, SetCurveDirectionByMethod) {
  // Lines from (100, 50) to (0, 50) and from (150, 0) to (150, 100); a
  // square run clockwise and one run counter-clockwise.
  const std::string shapes =
      R"(<path zelk:name="h" fill="none" stroke="#000" d="M 100 50 L 0 50"/>)"
      R"(<path zelk:name="v" fill="none" stroke="#000" d="M 150 100 L 150 0"/>)"
      R"(<path zelk:name="cw" fill="none" stroke="#000" d="M 10 90 L 10 80 L 20 80 L 20 90 Z"/>)"
      R"(<path zelk:name="ccw" fill="none" stroke="#000" d="M 40 90 L 50 90 L 50 80 L 40 80 Z"/>)";
  struct Case {
    const char* open;
    const char* closed;
    std::vector<const char*> reversed;
  };
  const Case cases[] = {
      {"Left -> Right", "do not change", {"h"}},  // the vertical line has no left or right
      {"Right -> Left", "do not change", {}},        {"Top -> Bottom", "do not change", {"v"}},
      {"Bottom -> Top", "do not change", {}},        {"do not change", "clockwise", {"ccw"}},
      {"do not change", "counterclockwise", {"cw"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.open) + " / " + c.closed);
    OpenMM(shapes);
    HostRangeSelect(HostShapesAll(HostDocumentShapes(doc)));
    std::vector<std::vector<standin::Pt>> before;
    for (const auto& s : Shapes()) before.push_back(NodesOf(s));
    RunOperation(32, std::string("set OpenCurveMethod \"") + c.open + "\"\nset ClosedCurveMethod \"" + c.closed +
                         "\"\nclick Button2\n");
    const auto after = Shapes();
    for (size_t i = 0; i < after.size(); ++i) {
      const std::string name = after[i]->Name();
      const bool wanted = std::find_if(c.reversed.begin(), c.reversed.end(),
                                       [&](const char* n) { return name == n; }) != c.reversed.end();
      const auto nodes = NodesOf(after[i]);
      // A reversed open path starts at its old end; a reversed closed one
      // keeps its first node and runs the other way.
      const standin::Pt probe = nodes[1];
      const standin::Pt was = before[i][1];
      EXPECT_EQ(probe.X != was.X || probe.Y != was.Y, wanted) << name;
    }
    EXPECT_EQ(doc->UndoSteps(), 1);
  }
}

TEST_F(CADDialogOpsTest, SetCurveDirectionCancelledKeepsTheChoice) {
  OpenMM(R"(<path zelk:name="h" fill="none" stroke="#000" d="M 100 50 L 0 50"/>)");
  Select({"h"});
  RunOperation(32, "set OpenCurveMethod \"Left -> Right\"\nclick Button1\n");
  EXPECT_EQ(NodesOf(Shapes()[0])[0].X, 100);
  EXPECT_EQ(doc->UndoSteps(), 0);
  EXPECT_EQ(Setting("TCAD2019SetCurveDirectionFm", "OpenCurveMethod"), "1");
}

TEST_F(CADDialogOpsTest, HostFailuresAreToldAndLeaveOneStep) {
  struct Case {
    int operation;
    const char* script;
  };
  for (const Case& c :
       {Case{29, "set DProcess Path\nclick Button2\n"}, Case{31, ""},
        Case{32, "set OpenCurveMethod #1\nset ClosedCurveMethod #1\nclick Button2\n"}, Case{18, "point 100 50\n"}}) {
    const std::string shapes = std::string(kRect) +
                               R"(<path zelk:name="line" fill="none" stroke="#000" d="M 100 100 L 100 10"/>)" +
                               R"(<path zelk:name="sq" fill="none" stroke="#000" d="M 10 30 L 20 30 L 20 20 Z"/>)";
    auto prepare = [&] {
      OpenMM(shapes);
      Select({"r", "sq"});
      ui.Boxes.clear();
      TakeToolFailure();
    };
    prepare();
    int calls = 0;
    {
      test::HostFailsAtCall count(1 << 30);
      RunOperation(c.operation, c.script);
      calls = count.Calls();
    }
    ASSERT_TRUE(BoxTexts().empty() || c.operation == 31) << c.operation << ": " << BoxTexts()[0];
    int told = 0;
    for (int n : test::FailurePoints(calls, 15)) {
      SCOPED_TRACE(std::to_string(c.operation) + " fails at " + std::to_string(n) + " of " + std::to_string(calls));
      prepare();
      {
        test::HostFailsAtCall fail(n);
        RunOperation(c.operation, c.script);
      }
      bool toldNow = false;
      for (const auto& b : ui.Boxes) toldNow = toldNow || b.text.rfind("Unable to proceed.", 0) == 0;
      told += toldNow;
      // A host that fails at the very calls that put its state back keeps
      // that state (so does the collection of the selection that the
      // sandwich group reads first), and that is told; any other failure
      // leaves nothing behind.
      if (doc->CommandGroupDepth() != 0 || app->Optimization()) {
        EXPECT_TRUE(toldNow);
      }
      if (n < calls - 6 && c.operation != 31) {
        EXPECT_EQ(doc->CommandGroupDepth(), 0);
        EXPECT_FALSE(app->Optimization());
      }
      app->SetOptimization(false);
    }
    EXPECT_GT(told, 0) << c.operation;
  }
}

}  // namespace
}  // namespace zelk
