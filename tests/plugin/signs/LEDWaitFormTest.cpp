// The LED operations run in their "Wait..." window: the operation of the
// mode runs once and the window closes; a failure is told with its reason;
// counting ends in the cost window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/NumberFormat.h"
#include "plugin/signs/LED2014CatalogForm.h"
#include "plugin/signs/LED2014CostForm.h"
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
    LEDOptions.LEDIndex = 0;
    LEDOptions.LEDWidth = LEDOptions.LEDHeight = 8;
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
    test::HostFailsAtCall fail(3);
    EXPECT_FALSE(ShowLEDWaitForm(1));
    ASSERT_TRUE(fail.Failed());
  }
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Unable to proceed.\nThe host failed."});
  EXPECT_TRUE(ui.OpenForms().empty());
  EXPECT_EQ(LEDShapes(), 0u);
}

TEST_F(LEDWaitFormTest, CountingEndsInTheCostWindow) {
  OpenSquare();
  RunLEDCommand(1, 0);
  RunLEDCommand(2, 0);
  ui.LoadScript("print Label2\nclose\n");
  RunLEDCommand(7, 0);
  EXPECT_TRUE(ui.UnusedActions().empty());
  ASSERT_EQ(LEDCostList.Item.size(), 1u);
  EXPECT_EQ(LEDCostList.Item[0].ID, 26);
  ASSERT_EQ(ui.Printed.size(), 1u);
  EXPECT_EQ(ui.Printed[0].rfind("Label2: 90\n", 0), 0u) << ui.Printed[0];
}

}  // namespace
}  // namespace zelk
