// The LED operations run in their "Wait..." window: the operation of the
// mode runs once and the window closes; a failure is told with its reason;
// counting ends in the cost window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/NumberFormat.h"
#include "platform/standin/StandinDocument.h"
#include "platform/ui/Presenter.h"
#include "plugin/signs/LED2014CatalogForm.h"
#include "plugin/signs/LED2014CostForm.h"
#include "plugin/signs/LED2014Form.h"
#include "plugin/signs/LED2014WaitForm.h"
#include "support/HostFakes.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

class LEDWaitFormTest : public test::StandinHostFixture {
 protected:
  LEDWaitFormTest() {
    LEDCatalog = {};
    TSingleLED module;
    module.ID = 26;
    module.Width = 8;
    module.Height = 8;
    module.Cn = 1;
    module.Rn = 1;
    LEDCatalog.Item.push_back(module);
    LEDOptions = {};
    // Index 0 picks the one module pushed above; its ID 26 comes back in the cost list.
    LEDOptions.LEDIndex = 0;
    LEDOptions.LEDWidth = LEDOptions.LEDHeight = 8;
    // Spacing 10 is then the pitch itself; measured between edges, modules 8 wide would lie 18
    // apart.
    LEDOptions.BetweenCenters = true;
    LEDOptions.DrawDiodes = false;
    LEDFillParameters = {};
    LEDFillParameters.FillSpacing = LEDFillParameters.FillRowDistance = 10;
    PlacedLEDs.clear();
  }
  ~LEDWaitFormTest() override {
    LEDCatalog = {};
    LEDOptions = {};
    LEDFillParameters = {};
    LEDCostList = {};
    PlacedLEDs.clear();
    LEDMode = 0;
  }
  // A square of 100 mm at the page's lower left corner.
  void OpenSquare() {
    Open(test::Drawing("<rect x='0' y='0' width='100' height='100' fill='none' stroke='black' zelk:name='sq'/>"));
    Select({"sq"});
  }
  // Counts top-level shapes by name, so the square itself is left out.
  size_t LEDShapes() const {
    size_t n = 0;
    for (const StandinShapePtr& s : doc->TopLevelShapes()) n += IsLEDShapeName(s->Name());
    return n;
  }
};

TEST_F(LEDWaitFormTest, TheOperationRunsOnceAndTheWindowCloses) {
  OpenSquare();
  RunLEDCommand(1, 0);  // the matrix fill: 9 rows of 10
  EXPECT_EQ(LEDMode, 1);
  EXPECT_EQ(LEDShapes(), 90u);
  EXPECT_TRUE(ui.OpenForms().empty());
  EXPECT_TRUE(BoxTexts().empty());

  // The distance goes to "Fix intersections": modules 8 wide, 10 apart,
  // are nearer than 8 + 5 to their neighbours.
  RunLEDCommand(2, 0);
  EXPECT_EQ(doc->Selection().size(), 90u);
  RunLEDCommand(4, 5);
  EXPECT_EQ(CommandDistance, 5);
  EXPECT_LT(LEDShapes(), 90u);
  EXPECT_GT(LEDShapes(), 20u);
  EXPECT_TRUE(ui.OpenForms().empty());
}

TEST_F(LEDWaitFormTest, AFailureIsToldWithItsReasonAndTheWindowCloses) {
  OpenSquare();
  {
    // The third host call fails. The block ends the injected failure before the results are
    // checked.
    test::HostFailsAtCall fail(3);
    EXPECT_FALSE(ShowLEDWaitForm(1));
    // Without this the test could pass on a run that never reached the failing call.
    ASSERT_TRUE(fail.Failed());
  }
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Unable to proceed.\nThe host failed."});
  EXPECT_TRUE(ui.OpenForms().empty());
  EXPECT_EQ(LEDShapes(), 0u);
}

TEST_F(LEDWaitFormTest, TheDialogsRunsStoreTheirParametersAndNeedASelection) {
  OpenSquare();
  HostClearSelection(doc);
  RunLEDFill(0, false, 0, 10, 10, 0, 0, 0, 0, true, 1, 0, 0);
  RunLEDCurveMethod(0, 0, 1, 10, 10, 0, 0, 1, 10, false);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Select shapes.", "Select shapes."}));
  EXPECT_EQ(LEDShapes(), 0u);

  ui.Boxes.clear();
  Select({"sq"});
  RunLEDCurveMethod(0, 0, 1, 10, 10, 0, 0, 1, 10, false);  // on the outline: 4 x 10
  EXPECT_EQ(LEDShapes(), 40u);
  EXPECT_EQ(LEDCurveParameters.CurveSpacing, 10);
  // Selected anew, so the fill works on the square whatever the curve run left selected.
  Select({"sq"});
  // The 40 LEDs on the outline stay, hence 40 + 105 = 145.
  RunLEDFill(1, false, 0, 10, 10, 0, 0, 0, 0, true, 1, 0, 0);  // shifted: 105 more
  EXPECT_EQ(LEDShapes(), 145u);
  EXPECT_EQ(LEDFillParameters.FillType, 1);
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(LEDWaitFormTest, TheShapeFillTakesItsCentreFromTheRotationCentreOrAClickInside) {
  struct Case {
    bool rotation;
    std::string script;
    std::vector<std::string> boxes;
    // From x = 50 the LEDs lie at 50, 60, 70, 80 and 90, which makes 5; from x = 20 they run from
    // 20 to 90, which makes 8.
    size_t leds;  // along one ray to +x, 10 apart between centres, the edge's LED dropped
  };
  const std::vector<Case> cases = {
      {true, "", {}, 5},  // the square's centre (50, 50)
      {false, "point 20 30\n", {"Set master-shape position."}, 8},
      {false, "point 150 30\n", {"Set master-shape position.", "Set master-shape position INSIDE shape area."}, 0},
      {false, "esc\n", {"Set master-shape position."}, 0},
  };
  // Feeds the host's pick from the UI script: a cancelled pick becomes Escape, any other Done with
  // its point.
  app->SetPickSource([this](bool area) {
    const DocumentPick p = ui.PickInDocument(area);
    StandinPick pick;
    pick.Result = p.cancelled ? HostUserInput::Escape : HostUserInput::Done;
    pick.X1 = p.x1;
    pick.Y1 = p.y1;
    return pick;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // A new square for each case, so LEDs of the case before are not counted.
    OpenSquare();
    ui.Boxes.clear();
    PlacedLEDs.clear();
    ui.LoadScript(c.script);
    RunLEDFill(4, false, 0, 10, 10, 0, 0, 0, 2, c.rotation, 1, 0, 0);
    EXPECT_TRUE(ui.UnusedActions().empty());
    EXPECT_EQ(BoxTexts(), c.boxes);
    EXPECT_EQ(LEDShapes(), c.leds);
    // The flag is set exactly in the cases that place nothing: the click outside and Escape.
    EXPECT_EQ(LEDFillParameters.PatternCenterBad, c.leds == 0);
  }
}

TEST_F(LEDWaitFormTest, CountingEndsInTheCostWindow) {
  OpenSquare();
  RunLEDCommand(1, 0);
  RunLEDCommand(2, 0);
  // Loaded before the count, because the cost window opens and is closed within that command.
  ui.LoadScript("print Label2\nclose\n");
  RunLEDCommand(7, 0);
  EXPECT_TRUE(ui.UnusedActions().empty());
  // All 90 LEDs use the same module, so they share one entry.
  ASSERT_EQ(LEDCostList.Item.size(), 1u);
  EXPECT_EQ(LEDCostList.Item[0].ID, 26);
  ASSERT_EQ(ui.Printed.size(), 1u);
  // A match at position 0 tests the prefix; the line break keeps a count such as 900 from passing.
  EXPECT_EQ(ui.Printed[0].rfind("Label2: 90\n", 0), 0u) << ui.Printed[0];
}

}  // namespace
}  // namespace zelk
