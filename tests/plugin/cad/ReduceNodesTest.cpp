// Reduce nodes: the host's reduction in millimetres whatever the
// document's unit, shapes that are not curves counted, one undo step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/HostDocument.h"
#include "plugin/cad/ReduceNodes2014Form.h"
#include "plugin/core/Options.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

// Runs node reduction on small drawings, either by calling ReduceSelectedNodes directly or through
// the form driven by a script. Each test opens a drawing and sets the selection before the run,
// then judges the outcome by node counts, undo steps, message boxes or the stored settings.
class ReduceNodesTest : public test::StandinHostFixture {
 protected:
  // Sums the nodes over the sub-paths of each top-level shape with this name, so shapes sharing a
  // name add up and an unknown name gives 0.
  size_t NodeCount(const std::string& name) const {
    size_t n = 0;
    for (const StandinShapePtr& s : doc->TopLevelShapes())
      if (s->Name() == name)
        for (const auto& sub : s->OutlineCurveMM().SubPaths) n += sub.Nodes.size();
    return n;
  }
};

// A line 100 mm long with a node in line with it at 30 and one 0.1 mm off
// it at 80.
constexpr const char* kBentLine = R"(<path d="M 10 50 L 30 50 L 50 50 L 80 50.1 L 110 50" zelk:name="line"/>)";

TEST_F(ReduceNodesTest, TheToleranceIsInMillimetresInAnInchDocument) {
  struct Case {
    double tolerance;
    size_t nodes;
  } cases[] = {
      {0.01, 4},  // the node in line goes; 0.1 mm off stays (0.01 inch would take it)
      {0.2, 2},
  };
  // The line starts with five nodes. At 0.01 only the one at 30 goes, leaving 4; at 0.2 the 0.1 mm
  // bend is within tolerance too, so just the two ends remain.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tolerance);
    Open(test::Drawing(kBentLine));
    Select({"line"});
    const int unit = HostGetDocumentUnit(doc);
    // The result counts selected shapes that could not be reduced; the single curve gives 0.
    EXPECT_EQ(ReduceSelectedNodes(c.tolerance), 0);
    EXPECT_EQ(NodeCount("line"), c.nodes);
    EXPECT_EQ(HostGetDocumentUnit(doc), unit);
    EXPECT_EQ(doc->UndoSteps(), 1);
    EXPECT_EQ(doc->UndoStepName(0), "Zelk 6");
    EXPECT_TRUE(BoxTexts().empty());
    app->CloseDocument(doc);
  }
}

TEST_F(ReduceNodesTest, ACurveIsReducedAndAGroupCountedAsLost) {
  Open(test::Drawing(std::string(kBentLine) +
                     R"(<g zelk:name="grp"><path d="M 10 10 L 20 10 L 30 10"/><path d="M 10 20 L 20 20"/></g>)"
                     R"(<rect x="150" y="10" width="20" height="10" zelk:name="box"/>)"));
  // The group counts once, whatever it holds, and the rectangle once, which makes the 2 in the
  // message.
  Select({"line", "grp", "box"});
  ui.LoadScript("set Tolerance 0.01\nclick ButtonOK\n");
  RunReduceNodes();
  ui.RunScript();
  EXPECT_EQ(NodeCount("line"), 4u);
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{"Lost shapes: 2\rUngroup and convert to curves all shapes before processing."});
  EXPECT_EQ(doc->UndoSteps(), 1);
  HostUndo(doc, 1);
  EXPECT_EQ(NodeCount("line"), 5u);
}

TEST_F(ReduceNodesTest, EscReducesNothingButStoresTheValues) {
  Open(test::Drawing(kBentLine));
  Select({"line"});
  ui.LoadScript("print Memo1\nset ecUnits inch\nset Tolerance 0.5\nkey ReduceNodes2014Fm Esc\n");
  RunReduceNodes();
  EXPECT_EQ(NodeCount("line"), 5u);
  EXPECT_EQ(doc->UndoSteps(), 0);
  const std::string settings = FormSettingsFile("TReduceNodes2014Fm");
  // The 0.5 entered in inches is stored as millimetres: 0.5 x 25.4 = 12.7.
  EXPECT_NEAR(IniReadFloat(settings, "Form", "Tolerance", 0), 12.7, 1e-9);
  EXPECT_EQ(IniReadInteger(settings, "Form", "ecUnits", -1), 2);
  ASSERT_EQ(ui.Printed.size(), 2u);
  EXPECT_EQ(ui.Printed[0], "Memo1: Note: this function will process ONLY simple curves.");
}

TEST_F(ReduceNodesTest, WithoutASelectionItAsks) {
  Open(test::Drawing(kBentLine));
  HostClearSelection(doc);
  RunReduceNodes();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select shapes."});
}

}  // namespace
}  // namespace zelk
