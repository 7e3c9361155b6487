// The LED dialog driven as a user drives it: the module chosen from the
// catalogue or as a custom shape, placing and filling from its pages, the
// preview, the method boxes, finding a placed module in the list, its
// settings kept between launches, the panels' layouts and the keys.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/base/IniFile.h"
#include "platform/standin/StandinDocument.h"
#include "platform/ui/Presenter.h"
#include "plugin/core/Options.h"
#include "plugin/core/ToolSummary.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/ZelkNumericEditSpin.h"
#include "plugin/signs/LED2014CatalogForm.h"
#include "plugin/signs/LED2014CostForm.h"
#include "plugin/signs/LED2014Form.h"
#include "plugin/signs/LED2014PreviewForm.h"
#include "plugin/signs/LED2014WaitForm.h"
#include "support/HostFakes.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

class LEDDialogTest : public test::StandinHostFixture {
 protected:
  LEDDialogTest() {
    // Module 26, a red 8 mm square; module 3, a white diode of 5 mm.
    LEDCatalog = {};
    TSingleLED square;
    square.ID = 26;
    square.Name = "Square 8";
    square.Width = square.Height = 8;
    square.Color = 2;
    square.Power = 0.72;
    square.Price = 1.5;
    TSingleLED diode;
    diode.ID = 3;
    diode.Name = "Diode 5";
    diode.type_ = 1;
    diode.Diameter = 5;
    diode.Color = 1;
    diode.Price = 0.25;
    LEDCatalog.Item = {square, diode};
    SaveLEDCatalog();
    LEDCatalog = {};
    LEDOptions = {};
    LEDFillParameters = {};
    LEDCurveParameters = {};
    PlacedLEDs.clear();
  }
  ~LEDDialogTest() override {
    TakeToolFailure();
    FinalizeToolWindows();
    LEDCatalog = {};
    LEDOptions = {};
    LEDFillParameters = {};
    LEDCurveParameters = {};
    LEDCostList = {};
    PlacedLEDs.clear();
  }
  // A square of 100 mm at the page's lower left corner, selected.
  void OpenSquare(const std::string& more = "") {
    Open(
        test::Drawing("<rect x='0' y='0' width='100' height='100' fill='none' stroke='black' zelk:name='sq'/>" + more));
    Select({"sq"});
  }
  // The drawing without the document's unit and reference point, which a
  // placement leaves as its output says.
  std::string Shapes() const {
    return std::regex_replace(Svg(), std::regex(R"( zelk:(unit|referencePoint)="[0-9]+")"), "");
  }
  size_t LEDShapes() const {
    size_t n = 0;
    for (const StandinShapePtr& s : doc->TopLevelShapes()) n += IsLEDShapeName(s->Name());
    return n;
  }
  TLED2014Fm& Launch() {
    RunLED();
    TLED2014Fm* form = LEDWindow();
    EXPECT_NE(form, nullptr);
    return *form;
  }
};

TEST_F(LEDDialogTest, ALaunchShowsTheCatalogueWithTheFirstRowChosen) {
  OpenSquare();
  TLED2014Fm& form = Launch();
  EXPECT_TRUE(form.Visible());
  EXPECT_FALSE(form.Modal());
  EXPECT_EQ(form.Caption(), "Zelk 6 - LED");
  EXPECT_EQ(form.FPageControl->ActivePageIndex(), 0);
  EXPECT_EQ(form.FunctionPageControl->ActivePageIndex(), 0);
  EXPECT_EQ(form.FList->ItemCount(), 2);
  EXPECT_EQ(form.FList->ItemIndex(), 0);
  ASSERT_EQ(form.CatalogMemo->Lines().Count(), 3);
  EXPECT_EQ(form.CatalogMemo->Lines()[0], "Module size(mm): 8.00 x 8.00");
  EXPECT_EQ(form.CatalogMemo->Lines()[1], "Power: 0.72");
  EXPECT_EQ(form.CatalogMemo->Lines()[2], "Price: 1.50");
  Run("set FList #1\n");
  EXPECT_EQ(form.CatalogMemo->Lines()[0], "Diode diameter(mm): 5.00");
  // The colour filter: white modules only.
  Run("set FColors White\n");
  EXPECT_EQ(form.FList->ItemCount(), 1);
  EXPECT_EQ(form.LEDFilterIndex.front().LEDIndex, 1);
  EXPECT_EQ(form.CustomShapeMemo->Lines().Count(), 4);
  // Made once: the next launch shows the same window.
  RunLED();
  EXPECT_EQ(LEDWindow(), &form);
}

TEST_F(LEDDialogTest, TheOptionsGoToTheRunsAndAModuleIsNeeded) {
  OpenSquare("<rect x='200' y='0' width='0.05' height='2' fill='black' zelk:name='tiny'/>");
  TLED2014Fm& form = Launch();
  Run("set FRotateCB random\nset FDrawLEDs no\nset FUseShapeColor Shape\nset FFixIntersectionsCB no\n"
      "set FBetweenCenters Center\nset FList #1\n");
  ReadLEDOptions();
  EXPECT_TRUE(LEDOptions.UseDiode && LEDOptions.LEDSelected);
  EXPECT_EQ(LEDOptions.LEDIndex, 1);
  EXPECT_EQ(LEDOptions.LEDWidth, 5);  // a single diode's diameter both ways
  EXPECT_EQ(LEDOptions.LEDHeight, 5);
  EXPECT_EQ(LEDOptions.Rotate, 3);
  EXPECT_FALSE(LEDOptions.DrawDiodes || LEDOptions.UseDiodeColor || LEDOptions.FixIntersections);
  EXPECT_TRUE(LEDOptions.BetweenCenters);

  // A custom shape needs exactly one selected shape; once set, the
  // selection is dropped and the button says so.
  HostClearSelection(doc);
  Run("set FPageControl TabSheet2\nclick ButtonCustomShape\n");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select custom shape in document."});
  Select({"tiny"});
  Run("click ButtonCustomShape\n");
  EXPECT_EQ(form.ButtonCustomShape->Caption(), "Custom shape is set.");
  EXPECT_TRUE(Selection().empty());
  ReadLEDOptions();
  EXPECT_TRUE(LEDOptions.LEDSelected);
  EXPECT_EQ(LEDOptions.LEDIndex, -1);
  EXPECT_DOUBLE_EQ(LEDOptions.LEDWidth, 0.1);  // 0.05 mm is taken as 0.1
  EXPECT_NEAR(LEDOptions.LEDHeight, 2, 1e-9);

  // The "Catalog" page without a row chosen wants a row, custom shape or
  // not; nothing is placed.
  Select({"sq"});
  form.FList->SetItemIndex(-1);
  Run("set FPageControl TabSheet1\nclick ACF_CreateLEDs\nset FunctionPageControl TabSheet4\nclick FLF_ShowLEDs\n");
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Select custom shape in document.",
                                                  "Select diode from list, or set custom shape.",
                                                  "Select diode from list, or set custom shape."}));
  EXPECT_EQ(LEDShapes(), 0u);
}

TEST_F(LEDDialogTest, CreateAndPreviewFromBothPages) {
  OpenSquare();
  TLED2014Fm& form = Launch();
  // A matrix fill of the 8 mm module, 10 mm between centres: 9 rows of 10
  // (the modules must keep half their size inside the square).
  Run("set FBetweenCenters Center\nset FDrawLEDs no\nset FunctionPageControl TabSheet4\n"
      "set FLF_MethodCB \"Matrix fill\"\nset FLF_dx 10\nset FLF_dy 10\n");
  const std::string before = Svg();
  Run("click FLF_ShowLEDs\n");
  EXPECT_EQ(Svg(), before);  // the preview leaves the drawing alone
  TLED2014PreviewFm* preview = FindToolWindow<TLED2014PreviewFm>();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->StatusBar1->PanelText(0), "LEDs: 90");
  Run("click FLF_CreateLEDs\n");
  EXPECT_EQ(LEDShapes(), 90u);
  EXPECT_EQ(LEDFillParameters.FillType, 0);
  EXPECT_EQ(LEDFillParameters.FillSpacing, 10);
  // The undo button takes the run back in one step.
  Run("click FLF_Undo\n");
  EXPECT_EQ(LEDShapes(), 0u);

  // On the outline: the method and its options reach the placement.
  Select({"sq"});
  Run("set FunctionPageControl TabSheet3\nset ACF_MethodCB \"LEDs on offset curve\"\nset ACF_dx 20\n"
      "set ACF_OffsetSteps 2\nset ACF_OffsetDy 5\nset ACF_OffsetReverse 1\nclick ACF_CreateLEDs\n");
  EXPECT_EQ(LEDCurveParameters.CurveMethod, 2);
  EXPECT_EQ(LEDCurveParameters.CurveSpacing, 20);
  EXPECT_EQ(LEDCurveParameters.OffsetSteps, 2);
  EXPECT_EQ(LEDCurveParameters.OffsetDistance, 5);
  EXPECT_TRUE(LEDCurveParameters.OffsetReverse);
  EXPECT_GT(LEDShapes(), 0u);
  EXPECT_FALSE(LEDOptions.OnlyPreview);
  (void)form;
}

// A host failure at any step of a fill from the dialog: the wait window
// closes, nothing is left half made, and a failure that stopped the run is
// told with its reason.
TEST_F(LEDDialogTest, AHostFailureAtAnyStepLeavesTheDrawingWhole) {
  OpenSquare();
  TLED2014Fm& form = Launch();
  Run("set FBetweenCenters Center\nset FDrawLEDs no\nset FunctionPageControl TabSheet4\nset FLF_dx 20\n"
      "set FLF_dy 20\n");
  const std::string before = Shapes();
  int calls = 0;
  {
    test::HostFailsAtCall count(1 << 30);
    form.FLF_CreateLEDsClick(form.FLF_CreateLEDs);
    calls = count.Calls();
  }
  ASSERT_EQ(LEDShapes(), 20u);  // 4 x 5 grid points whose module fits
  const int steps = doc->UndoSteps();
  HostUndo(doc, steps);
  ASSERT_EQ(Shapes(), before);
  for (int n : test::FailurePoints(calls, 40)) {
    SCOPED_TRACE(n);
    ui.Boxes.clear();
    Select({"sq"});
    {
      test::HostFailsAtCall fail(n);
      form.FLF_CreateLEDsClick(form.FLF_CreateLEDs);
    }
    TakeToolFailure();
    ASSERT_EQ(ui.OpenForms().size(), 1u);                               // the dialog alone: the wait window closed
    if (doc->CommandGroupDepth() > 0 || app->Optimization()) continue;  // closing the step failed
    for (const std::string& box : BoxTexts())
      EXPECT_TRUE(box.starts_with("Unable to proceed.") || box == "Select shapes.") << box;
    ASSERT_LE(doc->UndoSteps(), steps);
    HostUndo(doc, doc->UndoSteps());
    EXPECT_EQ(Shapes(), before);
  }
}

TEST_F(LEDDialogTest, TheMethodBoxesShowTheirOptions) {
  OpenSquare();
  TLED2014Fm& form = Launch();
  EXPECT_FALSE(form.ACF_Metod2GB->Visible());
  EXPECT_FALSE(form.ACF_Metod3GB->Visible());
  EXPECT_TRUE(form.ACF_MainGB->Visible());
  Run("set ACF_MethodCB \"LEDs around curve\"\n");
  EXPECT_TRUE(form.ACF_Metod2GB->Visible());
  EXPECT_FALSE(form.ACF_Metod3GB->Visible());
  // The method's options right below the box, the main group below them.
  EXPECT_EQ(form.ACF_Metod2GB->Top(), form.ACF_MethodCB->Top() + form.ACF_MethodCB->Height() + 6);
  EXPECT_EQ(form.ACF_MainGB->Top(), form.ACF_Metod2GB->Top() + form.ACF_Metod2GB->Height() + 6);
  EXPECT_FALSE(form.ACF_AccelerationDX->Visible());

  // Fills: each type its group; the centre line fill has none.
  struct Case {
    const char* item;
    TGroupBox* TLED2014Fm::*group;
  };
  for (const Case& c :
       {Case{"Matrix fill", &TLED2014Fm::FL1F_OptionsGB}, Case{"Matrix fill with shift", &TLED2014Fm::FL2F_OptionsGB},
        Case{"Island fill", &TLED2014Fm::FL3F_OptionsGB}, Case{"Center line fill", nullptr},
        Case{"Shape fill", &TLED2014Fm::FL6F_OptionsGB}, Case{"Random fill", &TLED2014Fm::FL7F_OptionsGB}}) {
    Run(std::string("set FLF_MethodCB \"") + c.item + "\"\n");
    for (TGroupBox* g :
         {form.FL1F_OptionsGB, form.FL2F_OptionsGB, form.FL3F_OptionsGB, form.FL6F_OptionsGB, form.FL7F_OptionsGB})
      EXPECT_EQ(g->Visible(), c.group && g == form.*c.group) << c.item << " " << g->Name();
    EXPECT_TRUE(form.FLF_MainPosition->Visible()) << c.item;
  }
  EXPECT_FALSE(form.FL6F_SetMasterShape->Enabled());
  EXPECT_FALSE(form.FL6F_MethodParameter->Visible());
  Run("set FL6F_MethodCB Star\n");
  EXPECT_TRUE(form.FL6F_MethodParameter->Visible());
  Run("set FL6F_MethodCB Master-shape\n");
  EXPECT_TRUE(form.FL6F_SetMasterShape->Enabled());
  EXPECT_FALSE(form.FL6F_MethodParameter->Visible());
  EXPECT_TRUE(form.FL7F_RandomStonesCount->Enabled());
  Run("set FL7F_MetodCB \"Uniform fill\"\n");
  EXPECT_FALSE(form.FL7F_RandomStonesCount->Enabled());
}

TEST_F(LEDDialogTest, FindInFilterChoosesThePlacedModulesRow) {
  OpenSquare(
      "<rect x='200' y='0' width='5' height='5' zelk:name='LED-000300'/>"
      "<rect x='300' y='0' width='5' height='5' zelk:name='plain'/>");
  TLED2014Fm& form = Launch();
  HostClearSelection(doc);
  Run("set FColors Red\nset FPageControl TabSheet2\nclick ButtonFindInFilter\n");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select one diode in document."});
  EXPECT_EQ(form.FPageControl->ActivePage(), form.TabSheet1);
  Select({"plain"});
  Run("click ButtonFindInFilter\n");  // no module's name: nothing changes
  EXPECT_EQ(form.FColors->ItemIndex(), 2);
  Select({"LED-000300"});
  Run("click ButtonFindInFilter\n");
  EXPECT_EQ(form.FColors->ItemIndex(), 0);
  EXPECT_EQ(form.FList->ItemCount(), 2);
  EXPECT_EQ(form.FList->ItemIndex(), 1);
  EXPECT_EQ(BoxTexts().size(), 1u);
}

TEST_F(LEDDialogTest, TheEditAndSearchButtonsRunTheirCommands) {
  OpenSquare(
      "<rect x='10' y='10' width='8' height='8' zelk:name='LED-001A00'/>"
      "<rect x='12' y='10' width='8' height='8' zelk:name='LED-001A00'/>"
      "<rect x='50' y='50' width='8' height='8' zelk:name='LED-001A00'/>"
      "<rect x='200' y='0' width='5' height='5' zelk:name='LED-000300'/>");
  Launch();
  Run("set FunctionPageControl TabSheet5\nclick SRF_SelectAllLEDs\n");
  EXPECT_EQ(Selection().size(), 4u);
  EXPECT_EQ(LEDMode, 2);
  // Counting: three of module 26, one of module 3, in the cost window.
  Run("click ButtonCostCalculator\n");
  EXPECT_EQ(LEDMode, 7);
  ASSERT_EQ(LEDCostList.Item.size(), 2u);
  EXPECT_EQ(LEDCostList.Item[0].ID, 3);
  EXPECT_EQ(LEDCostList.Item[0].Count, 1);
  EXPECT_EQ(LEDCostList.Item[1].ID, 26);
  EXPECT_EQ(LEDCostList.Item[1].Count, 3);
  // The fix takes the distance of its field: the two modules 2 mm apart
  // overlap, one goes.
  Run("set EDF_IntersectionsDistance 1\nclick EDF_FixIntersections\n");
  EXPECT_EQ(LEDMode, 4);
  EXPECT_EQ(CommandDistance, 1);
  EXPECT_EQ(LEDShapes(), 3u);
}

TEST_F(LEDDialogTest, SettingsComeBackOnTheNextLaunch) {
  OpenSquare();
  TLED2014Fm& form = Launch();
  Run("set ACF_dx 12.5\nset FRotateCB no\nset FL7F_MetodCB \"Uniform fill\"\nkey FList Esc\n");
  EXPECT_FALSE(form.Visible());  // Esc hides it; the values are saved
  EXPECT_EQ(LEDWindow(), &form);
  const IniFile ini = IniFile::Load(FormSettingsFile("TLED2014Fm"));
  EXPECT_EQ(ini.ReadString("Form", "ACF_dx", ""), "12.5");
  FinalizeToolWindows();
  TLED2014Fm& again = Launch();
  EXPECT_DOUBLE_EQ(again.ACF_dx->Value(), 12.5);
  EXPECT_EQ(again.FRotateCB->ItemIndex(), 2);
  // The handlers ran on the restored values.
  EXPECT_FALSE(again.FL7F_RandomStonesCount->Enabled());
}

TEST_F(LEDDialogTest, TheRightPanelMovesBelowAndBack) {
  OpenSquare();
  TLED2014Fm& form = Launch();
  const int w = form.ClientWidth(), h = form.ClientHeight();
  Run("click ButtonToggleForm\n");
  EXPECT_EQ(form.Panel2->Left(), 0);
  EXPECT_EQ(form.Panel2->Top(), form.Panel1->Height());
  EXPECT_EQ(form.ClientWidth(), std::max(form.Panel1->Width(), form.Panel2->Width()));
  EXPECT_EQ(form.ClientHeight(), form.Panel1->Height() + form.Panel2->Height());
  Run("click ButtonToggleForm\n");
  EXPECT_EQ(form.Panel2->Left(), form.Panel1->Width());
  EXPECT_EQ(form.Panel2->Top(), 0);
  EXPECT_EQ(form.ClientWidth(), w);
  EXPECT_LE(std::abs(form.ClientHeight() - h), 1);
}

TEST_F(LEDDialogTest, TabMovesOnAndShiftTabBack) {
  OpenSquare();
  TLED2014Fm& form = Launch();
  form.ACF_dx->SetFocus();
  form.ACF_dx->PressKey(VK_TAB, 9);
  EXPECT_EQ(form.ActiveControl(), form.ACF_CreateLEDs);
  form.ACF_CreateLEDs->PressKey(VK_TAB, 9, ssShift);
  EXPECT_EQ(form.ActiveControl(), form.ACF_dx);
  form.ACF_dx->PressKey(VK_TAB, 9, ssShift);
  EXPECT_EQ(form.ActiveControl(), form.ACF_MethodCB);
  EXPECT_TRUE(form.Visible());
}

}  // namespace
}  // namespace zelk
