// The LED cost window and the LED preview.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/ZelkPaths.h"
#include "plugin/core/Options.h"
#include "plugin/core/ShapesClassShapes.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/ZelkPreviewImage.h"
#include "plugin/signs/LED2014CatalogForm.h"
#include "plugin/signs/LED2014CostForm.h"
#include "plugin/signs/LED2014PreviewForm.h"
#include "support/PresenterFixture.h"

namespace zelk {
namespace {

// The cost window reads its rows from the globals LEDCatalog and LEDCostList, so the fixture fills
// both by hand instead of counting a drawing. A test may replace the rows before it calls Show;
// the destructor empties both lists so that nothing reaches the next test.
class LEDCostTest : public test::PresenterFixture {
 protected:
  LEDCostTest() {
    TSingleLED strip;
    strip.ID = 3;
    strip.Name = "Strip";
    strip.Width = 30;
    strip.Height = 12.5;
    strip.Cn = 3;
    strip.Rn = 2;
    strip.Color = 2;
    TSingleLED spot;
    spot.ID = 26;
    spot.Name = "Spot";
    spot.type_ = 1;
    spot.Color = 4;
    LEDCatalog.Item = {strip, spot};
    // Ten strips at 3, two spots at 0.5 (corrected from the catalogue),
    // one module no longer in the catalogue and one unreadable name.
    LEDCostList.Count = 14;
    // A row holds the module's number, how many there are, the price of one, its index in
    // LEDCatalog.Item and the power of one. Number -1 stands for the unreadable name; it and
    // module 40 have index -1, which the window shows as dashes. Count above is a separate field
    // and has to agree with the rows: 1 + 10 + 2 + 1 = 14.
    LEDCostList.Item = {{-1, 1, 0, -1, 0}, {3, 10, 3, 0, 1.5}, {26, 2, 0.5, 1, 0.25}, {40, 1, 2, -1, 0}};
  }
  ~LEDCostTest() override {
    LEDCatalog = {};
    LEDCostList = {};
  }
  // The script has to be loaded before the window is shown, because its actions play while
  // ShowLEDCostWindow runs and their output is complete when it returns. An action left unplayed
  // fails the test.
  std::vector<std::string> Show(const std::string& script) {
    ui.Printed.clear();
    ui.LoadScript(script);
    ShowLEDCostWindow();
    EXPECT_TRUE(ui.UnusedActions().empty());
    return ui.Printed;
  }
};

TEST_F(LEDCostTest, RowsShowTheModulesAndTheTotalsFollowTheMarkUp) {
  // Power is 10 x 1.5 + 2 x 0.25 = 15.5 and cost 10 x 3 + 2 x 0.5 + 1 x 2 = 33. The mark-up is a
  // percentage on the cost alone: 20 gives 33 x 1.2 = 39.6, and -100 brings it to 0 while count
  // and power stay.
  EXPECT_EQ(
      Show("print ListView1\nprint Label1\nprint Label2\n"
           "set PageControl1 Options\nset MarkUp 20\nclick Button2\nprint Label2\n"
           "set MarkUp -100\nclick Button2\nprint Label2\nclick Button1\n"),
      (std::vector<std::string>{"ListView1: 1 | --- | --- | --- | --- | 0 | 1",
                                "ListView1: 2 | Strip (3x2) | 30x12.5 mm | square | 1.5 | 3 | 10",
                                "ListView1: 3 | Spot (1x1) | 10x10 mm | single | 0.25 | 0.5 | 2",
                                "ListView1: 4 | --- | --- | --- | --- | 2 | 1", "Label1: LEDs count\nTotal power\nCost",
                                "Label2: 14\n15.5\n33", "Label2: 14\n15.5\n39.6", "Label2: 14\n15.5\n0"}));
  // The settings file was read and written around the showing.
  EXPECT_TRUE(std::filesystem::exists(MapPath(FormSettingsFile("TLED2014CostFm"))));
}

TEST_F(LEDCostTest, APriceCorrectedToNothingLeavesTheCountAndTheCatalogue) {
  LEDCostList.Item = {{3, 10, 3, 0, 1.5}};
  LEDCostList.Count = 10;
  // The mark-up set first stays in force through both corrections: 10 x 3 x 1.2 = 36, then 0 for
  // the price of 0, then 10 x 2.5 x 1.2 = 30.
  EXPECT_EQ(Show("set PageControl1 Options\nset MarkUp 20\nclick Button2\nset PageControl1 Main\nprint Label2\n"
                 "set ListView1 #0\ndblclick ListView1\nprint LPrice\nset LPrice 0\nclick Button3\n"
                 "print ListView1\nprint Label2\n"
                 // Enter opens the editor too, and Enter in it applies the price.
                 "key ListView1 Enter\nset LPrice 2.5\nkey LPrice Enter\nprint ListView1\nprint Label2\n"
                 "key ListView1 Esc\n"),
            (std::vector<std::string>{
                "Label2: 10\n15\n36", "LPrice: 3.00", "ListView1: 1 | Strip (3x2) | 30x12.5 mm | square | 1.5 | 0 | 10",
                "Label2: 10\n15\n0", "ListView1: 1 | Strip (3x2) | 30x12.5 mm | square | 1.5 | 2.5 | 10",
                "Label2: 10\n15\n30"}));
  // The strip was given no price in the catalogue, so a correction written there would show here
  // as 2.5.
  EXPECT_EQ(LEDCatalog.Item[0].Price, 0);
  EXPECT_EQ(LEDCostList.Item[0].Price, 2.5);
}

class LEDPreviewTest : public test::PresenterFixture {
 protected:
  // Closing the preview only hides it, so the window has to be released here or it would carry
  // over into the next test.
  ~LEDPreviewTest() override { FinalizeToolWindows(); }
};

TEST_F(LEDPreviewTest, ThePreviewShowsTheLEDsOverTheOutlinesAndCountsTheLEDs) {
  ClearLEDPreview();
  TLED2014PreviewFm& window = LEDPreviewWindow();
  TOneLEDArr leds(3);
  for (size_t i = 0; i < leds.size(); ++i) {
    leds[i].X = 10 + 10.0 * static_cast<double>(i);
    leds[i].Y = 20;
    // Width and height differ to show which one sizes the drawn circle: its diameter is expected
    // to be 4.
    leds[i].W = 10;
    leds[i].H = 4;
    leds[i].CustomColor = 0x0000FF;
  }
  AddLEDsToPreview(leds, false);
  TZelkShapes shapes;
  TZelkOneShape outline;
  TZelkOnePath square;
  square.CreatePathRectangle(0, 30, 50, 0);
  outline.AddPath(square);
  outline.ColorSet(-1, 0, 0.1);  // no fill: drawn black
  shapes.AddShape(outline, true);
  // The same outline is recoloured and added again; the first one must keep its black, as the two
  // colours checked below show.
  outline.ColorSet(0x00FF00, 0, 0.1);
  shapes.AddShape(outline, true);
  AddShapesToLEDPreview(shapes, true);
  ShowLEDPreview();

  EXPECT_TRUE(window.Visible());
  const TZelkPreviewShapes& preview = window.PreviewImage->Shapes;
  // The three LEDs share the first preview shape as three paths, and each outline follows as a
  // shape of its own.
  ASSERT_EQ(preview.Count, 3);
  ASSERT_EQ(preview.Shape[0].PathCount, 3);
  const TZelkPreviewPath& led = preview.Shape[0].Path[1];
  EXPECT_EQ(led.type_, 1);
  EXPECT_EQ(led.CircleX, 20);
  EXPECT_EQ(led.CircleD, 4);
  EXPECT_EQ(led.Color, 0x0000FF);
  ASSERT_EQ(preview.Shape[1].PathCount, 1);
  EXPECT_EQ(preview.Shape[1].Path[0].type_, 0);
  EXPECT_EQ(preview.Shape[1].Path[0].SegmentsCount, 4);
  EXPECT_EQ(preview.Shape[1].Path[0].Color, 0);
  EXPECT_EQ(preview.Shape[2].Path[0].Color, 0x00FF00);
  // As a script reads it.
  Run("print StatusBar1\n");
  EXPECT_EQ(ui.Printed, std::vector<std::string>{"StatusBar1: LEDs: 3"});
  EXPECT_GT(window.PreviewImage->PrKoeff, 0);  // fitted

  // The same window next time, emptied.
  ClearLEDPreview();
  EXPECT_EQ(&LEDPreviewWindow(), &window);
  EXPECT_EQ(window.PreviewImage->Shapes.Count, 0);
  ShowLEDPreview();
  EXPECT_EQ(window.StatusBar1->PanelText(0), "LEDs: 0");
  window.Close();
  EXPECT_FALSE(window.Visible());
  // The window still exists after Close, so the reference taken at the start remains valid.
  EXPECT_EQ(&LEDPreviewWindow(), &window);
}

}  // namespace
}  // namespace zelk
