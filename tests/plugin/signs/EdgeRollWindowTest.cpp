// The edge-roll window: one at a time, its values kept and shown in the
// chosen unit, "Apply" by feature, and the curve tools that prepare the
// outlines (first point, direction, the arrows shown until "OK.").

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/IniFile.h"
#include "platform/host/HostDocument.h"
#include "plugin/core/Options.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/signs/EdgeRoll2Form.h"
#include "support/HostFakes.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

// Two closed squares and an open line in one curve, clockwise (Y up); node
// 3 of the curve (the first square's third node) selected.
const char* kCurves =
    R"(<path d="M 10 90 L 10 50 L 50 50 L 50 90 Z M 60 90 L 60 50 L 100 50 L 100 90 Z M 110 90 L 150 50" zelk:name="P" zelk:selected-nodes="3" fill="none" stroke="#000"/>)";

class EdgeRollWindowTest : public test::StandinHostFixture {
 protected:
  ~EdgeRollWindowTest() override { FinalizeMainForm(); }
  void OpenCurves() {
    Open(test::Drawing(kCurves));
    Select({"P"});
  }
  // The first node of each sub-path of P, in millimetres (Y up).
  std::vector<std::pair<double, double>> Starts() const {
    std::vector<std::pair<double, double>> out;
    for (const auto& sp : doc->TopLevelShapes().at(0)->State().Curve.SubPaths)
      out.emplace_back(sp.Nodes.at(0).X, sp.Nodes.at(0).Y);
    return out;
  }
  // The second node of each sub-path: which way it runs.
  std::vector<std::pair<double, double>> Seconds() const {
    std::vector<std::pair<double, double>> out;
    for (const auto& sp : doc->TopLevelShapes().at(0)->State().Curve.SubPaths)
      out.emplace_back(sp.Nodes.at(1).X, sp.Nodes.at(1).Y);
    return out;
  }
};

using Points = std::vector<std::pair<double, double>>;

TEST_F(EdgeRollWindowTest, OneWindowAtATimeKeepsItsValuesAndShowsLengthsInTheUnit) {
  OpenCurves();
  RunEdgeRoll();
  TEdgeRoll2Fm* form = EdgeRollWindow();
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->Modal());
  EXPECT_EQ(form->Caption(), "Zelk 6 - Edge roll");
  RunEdgeRoll();  // while it is open, nothing happens
  EXPECT_EQ(EdgeRollWindow(), form);

  // Inches change the lengths shown, never the angles.
  Run("set ecUnits inch\n");
  EXPECT_EQ(form->MainDepth->Text(), "3.543");
  EXPECT_DOUBLE_EQ(form->MainDepth->Value(), 90);
  EXPECT_EQ(form->MainTHAngle->Text(), "30.0");
  EXPECT_EQ(form->FlangeIncreaseAngle->Text(), "0");
  Run("set Features \"Create flange\"\nset FlangeIncreaseAngle 5\n");
  EXPECT_DOUBLE_EQ(form->FlangeIncreaseAngle->Value(), 5);

  // The feature enables what it uses.
  const struct {
    const char* feature;
    bool depth, rectangles, thickness, flange;
  } features[] = {{"None", true, true, false, false},
                  {"Use material thickness", true, true, true, false},
                  {"Create flange", true, false, false, true},
                  {"Create smoothed edge (new)", false, false, false, false}};
  for (const auto& f : features) {
    Run(std::string("set Features \"") + f.feature + "\"\n");
    EXPECT_EQ(form->MainDepth->Enabled(), f.depth) << f.feature;
    EXPECT_EQ(form->MainTHAngle->Enabled(), f.depth) << f.feature;
    EXPECT_EQ(form->MainDrawRect->Enabled(), f.rectangles) << f.feature;
    EXPECT_EQ(form->MaterialMethod2->Enabled(), f.thickness) << f.feature;
    EXPECT_EQ(form->FlangeTolerance->Enabled(), f.flange) << f.feature;
  }

  // Closing saves the values; the next launch is a new window with them.
  Run("set Features \"Use material thickness\"\nset MainOverlap 1\nset MaterialMethod2 1\n"
      "set Features \"Create smoothed edge (new)\"\nkey EdgeRoll2Fm Esc\n");
  EXPECT_EQ(EdgeRollWindow(), nullptr);
  EXPECT_EQ(IniFile::Load(FormSettingsFile("TEdgeRoll2Fm")).ReadInteger("Form", "Features", -1), 3);
  RunEdgeRoll();
  form = EdgeRollWindow();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->ecUnits->ItemIndex(), 2);
  EXPECT_EQ(form->MainOverlap->Text(), "1.000");
  EXPECT_DOUBLE_EQ(form->MainOverlap->Value(), 25.4);
  EXPECT_TRUE(form->MaterialMethod2->Checked());
  EXPECT_FALSE(form->MainDepth->Enabled());
  const TEdgeRollParams p = form->ReadEdgeRollParams();
  EXPECT_EQ(p.ThicknessSide, 2);
  EXPECT_DOUBLE_EQ(p.FlangeIncreaseAngle, 5);
  EXPECT_EQ(p.Units, 2);
  Run("click ButtonClose\n");
  EXPECT_EQ(EdgeRollWindow(), nullptr);
}

TEST_F(EdgeRollWindowTest, ApplyDrawsTheStripsOrStartsTheSmoothedEdgeRoll) {
  OpenCurves();
  RunEdgeRoll();
  // The classic strips: one for each of the three sub-paths, one step.
  Run("click Button4\n");
  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_EQ(doc->UndoSteps(), 1);
  EXPECT_EQ(doc->UndoStepName(0), "edge");
  EXPECT_EQ(doc->TopLevelShapes().size(), 4u);
  // The smoothed edge roll is another tool: its own dialog, no strips
  // when it is cancelled, no wait window.
  Run("set Features \"Create smoothed edge (new)\"\nclick Button4\nset MainDepth 30\nclick ButtonCancel\n");
  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_EQ(doc->TopLevelShapes().size(), 4u);
  EXPECT_NE(doc->UndoStepName(0), "edge2018");
  EXPECT_DOUBLE_EQ(IniReadFloat(FormSettingsFile("TEdgeRoll2018Fm"), "Form", "MainDepth", 0), 30);
  // The tool buttons work whatever the feature.
  const int steps = doc->UndoSteps();
  Run("click Button1\n");
  EXPECT_EQ(doc->UndoSteps(), steps + 1);
  // Without a selection: nothing but the message.
  ui.Boxes.clear();
  HostClearSelection(doc);
  Run("set Features None\nclick Button4\n");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select shapes."});
  EXPECT_EQ(doc->UndoSteps(), steps + 1);
}

TEST_F(EdgeRollWindowTest, AFailureWhileDrawingIsToldAndKeepsTheStripsDrawn) {
  OpenCurves();
  RunEdgeRoll();
  int calls = 0;
  {
    test::HostFailsAtCall count(1 << 30);
    Run("click Button4\n");
    calls = count.Calls();
  }
  ASSERT_TRUE(ui.Boxes.empty());
  // The host fails while the strips are drawn: those placed stay, as one
  // step, the one cut short goes, and the user learns why.
  OpenCurves();
  {
    test::HostFailsAtCall fail(calls * 3 / 4);
    Run("click Button4\n");
    ASSERT_TRUE(fail.Failed());
  }
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Unable to proceed.\nThe host failed."});
  EXPECT_EQ(doc->UndoSteps(), 1);
  EXPECT_EQ(doc->UndoStepName(0), "edge");
  const auto shapes = doc->TopLevelShapes();
  EXPECT_GE(shapes.size(), 2u);
  EXPECT_LT(shapes.size(), 4u);
  for (size_t i = 1; i < shapes.size(); ++i) EXPECT_EQ(shapes[i]->State().Type, HostShapeKind::Group) << i;
}

TEST_F(EdgeRollWindowTest, CurveToolsPrepareClosedOutlinesOnly) {
  OpenCurves();
  RunEdgeRoll();
  const Points starts = {{10, 10}, {60, 10}, {110, 10}};
  ASSERT_EQ(Starts(), starts);
  // The selected node starts its square; the square without a selected
  // node and the open line stay.
  Run("click Button2\n");
  EXPECT_EQ(Starts(), (Points{{50, 50}, {60, 10}, {110, 10}}));
  EXPECT_EQ(doc->UndoSteps(), 1);
  EXPECT_EQ(doc->UndoStepName(0), "edge");
  // Reversed: closed sub-paths keep their first node and run the other
  // way; the open line stays.
  const Points seconds = Seconds();
  Run("click Button1\n");
  EXPECT_EQ(Starts(), (Points{{50, 50}, {60, 10}, {110, 10}}));
  EXPECT_EQ(Seconds(), (Points{{10, 50}, {100, 10}, seconds[2]}));
  // The arrows show until "OK." is answered, and then are gone.
  const std::string before = Svg();
  Run("click Button3\n");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"OK."});
  EXPECT_EQ(Svg(), before);
  EXPECT_EQ(doc->UndoSteps(), 2);
}

}  // namespace
}  // namespace zelk
