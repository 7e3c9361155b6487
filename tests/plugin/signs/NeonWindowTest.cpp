// The neon window driven as a user drives it: its values as the neon
// operations read them (glass colours, diameters, units), the method's
// fields, keeping its values on "Close" only, "Apply" by method, picking
// the angle from a curve, and the command numbers.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/base/IniFile.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "plugin/core/Options.h"
#include "plugin/core/ToolSummary.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/signs/Neon2014Form.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

class NeonWindowTest : public test::StandinHostFixture {
 protected:
  NeonWindowTest() {
    NeonParameters = TNeonParameters{};
    app->SetPickSource([this](bool) {
      if (clicks_.empty()) return StandinPick{};
      const StandinPick pick = clicks_.front();
      clicks_.pop_front();
      return pick;
    });
    Open(test::Drawing(""));
    HostSetDocumentUnit(doc, HostUnit::Millimeter);
  }
  ~NeonWindowTest() override {
    TakeToolFailure();
    FinalizeMainForm();
  }
  void Click(double x, double y) { clicks_.push_back({.Result = 0, .X1 = x, .Y1 = y}); }
  // A closed 300 x 200 plate named "letter", and a line rising at 30
  // degrees from (0, 300).
  void PlateAndLine() {
    const HostCurveRef c = HostCreateCurve(app, doc);
    const HostSubPathRef sp = HostCreateSubPath(c, 0, 0);
    HostAppendLineSegment(sp, 0, 200);
    HostAppendLineSegment(sp, 300, 200);
    HostAppendLineSegment(sp, 300, 0);
    HostSetSubPathClosed(sp, -1);
    HostSetShapeName(HostCreateCurveShape(HostActiveLayer(app), c), "letter");
    const HostCurveRef l = HostCreateCurve(app, doc);
    HostAppendLineSegment(HostCreateSubPath(l, 0, 300), 173.20508075688772, 400);
    HostSetShapeName(HostCreateCurveShape(HostActiveLayer(app), l), "line");
  }
  int Tubes() const { return HostRangeCount(HostShapesFindAll(HostDocumentShapes(doc), kTubeName)); }

  std::deque<StandinPick> clicks_;
};

TEST_F(NeonWindowTest, TheWindowHandsItsValuesToTheOperations) {
  RunNeon();
  TNeon2014Fm* form = NeonWindow();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->Visible());
  EXPECT_FALSE(form->Modal());
  EXPECT_EQ(form->Caption(), "Zelk 6 - Neon");
  EXPECT_EQ(form->PageControl1->ActivePageIndex(), 0);

  // The last glass colour, the 12 mm tube; "Selection parameters" reads
  // them first (and wants a selection).
  Run("set nnColor #17\nset nnTubeD \"12 mm\"\nset PageControl1 Tools\nclick Button11\n");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select shapes."});
  EXPECT_FALSE(NeonParameters.KeepColor);
  EXPECT_EQ(NeonParameters.ColorR, 0);
  EXPECT_EQ(NeonParameters.ColorG, 126);
  EXPECT_EQ(NeonParameters.ColorB, 215);
  EXPECT_EQ(NeonParameters.TubeD, 12);
  Run("set nnColor \"Corel Draw\"\n");
  ReadNeonParameters();
  EXPECT_TRUE(NeonParameters.KeepColor);

  // Inches: lengths are shown in inches and read in millimetres; the tube
  // count and the angles stay as typed.
  Run("set enUnits Inch\nset nnClearence 1\nset nnTubeCount 3\nset NeonMethodCB \"Neon fill\"\n"
      "set nnTubeAngle 15\n");
  EXPECT_EQ(form->nnTubeDistance->Text(), "1.97");
  EXPECT_EQ(form->nnTubeCount->Text(), "3");
  EXPECT_EQ(form->nnThreshAngle->Text(), "150");
  ReadNeonParameters();
  EXPECT_DOUBLE_EQ(NeonParameters.Clearence, 25.4);
  EXPECT_EQ(NeonParameters.TubeCount, 3);
  EXPECT_EQ(NeonParameters.TubeDistance, 50);
  EXPECT_DOUBLE_EQ(NeonParameters.TubeAngle, 15);
  EXPECT_EQ(NeonParameters.BackLen, 80);

  // Each method enables the fields it uses.
  const struct {
    const char* method;
    bool gap, count, angle, options;
  } methods[] = {{"Neon", true, true, false, true},
                 {"Contour neon", false, false, false, true},
                 {"Neon fill", true, false, true, false}};
  for (const auto& m : methods) {
    Run(std::string("set NeonMethodCB \"") + m.method + "\"\n");
    EXPECT_EQ(form->nnClearence->Enabled(), m.gap) << m.method;
    EXPECT_EQ(form->nnTubeDistance->Enabled(), m.gap) << m.method;
    EXPECT_EQ(form->nnTubeCount->Enabled(), m.count) << m.method;
    EXPECT_EQ(form->nnTubeAngle->Enabled(), m.angle) << m.method;
    EXPECT_EQ(form->nnRoundCorner->Enabled(), m.options) << m.method;
    EXPECT_TRUE(form->ButtonPickAngle->Enabled());
  }
}

TEST_F(NeonWindowTest, CloseKeepsTheValuesEscDoesNotAndEveryLaunchStartsOnTheFirstPage) {
  RunNeon();
  TNeon2014Fm* form = NeonWindow();
  Run("set enUnits Inch\nset nnBackLen 2\nset nnColor #5\nset PageControl1 Options\nclick ButtonClose\n");
  EXPECT_FALSE(form->Visible());
  const IniFile ini = IniFile::Load(FormSettingsFile("TNeon2014Fm"));
  EXPECT_DOUBLE_EQ(ini.ReadFloat("Form", "nnBackLen", 0), 50.8);
  EXPECT_EQ(ini.ReadInteger("Form", "nnColor", 0), 5);

  RunNeon();
  EXPECT_EQ(NeonWindow(), form);  // the same window
  Run("set nnBackLen 3\nset nnColor #6\nkey Neon2014Fm Esc\n");
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(IniFile::Load(FormSettingsFile("TNeon2014Fm")).ReadInteger("Form", "nnColor", 0), 5);

  RunNeon();
  EXPECT_EQ(form->PageControl1->ActivePageIndex(), 0);
  EXPECT_EQ(form->nnColor->ItemIndex(), 5);
  EXPECT_EQ(form->nnBackLen->Text(), "2.00");
  EXPECT_DOUBLE_EQ(form->nnBackLen->Value(), 50.8);

  // A damaged file without a diameter: the thinnest tube.
  IniWriteInteger(FormSettingsFile("TNeon2014Fm"), "Form", "nnTubeD", -1);
  RunNeon();
  EXPECT_EQ(form->nnTubeD->ItemIndex(), -1);
  ReadNeonParameters();
  EXPECT_EQ(NeonParameters.TubeD, 8);
}

TEST_F(NeonWindowTest, ContourNeonLaysTheOutlineWhateverTheFieldsShow) {
  PlateAndLine();
  Select({"letter"});
  const int steps = doc->UndoSteps();
  RunNeon();
  TNeon2014Fm* form = NeonWindow();
  Run("set nnTubeCount 5\nset nnClearence 10\nset NeonMethodCB \"Contour neon\"\nclick ButtonAssignShape\n");
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(Tubes(), 1);
  const HostShapeRef tube = HostRangeItem(HostShapesFindAll(HostDocumentShapes(doc), kTubeName), 1);
  EXPECT_EQ(HostBoxLeft(tube), 0);
  EXPECT_EQ(HostBoxTop(tube), 200);
  EXPECT_DOUBLE_EQ(form->nnTubeCount->Value(), 5);
  EXPECT_DOUBLE_EQ(form->nnClearence->Value(), 10);
  EXPECT_EQ(doc->UndoSteps(), steps + 1);
  EXPECT_EQ(doc->UndoStepName(0), "VELMO");

  // "Neon" with the fields: five tubes across, two rings and the centre.
  HostUndo(doc, 1);
  Select({"letter"});
  Run("set NeonMethodCB Neon\nclick ButtonAssignShape\n");
  EXPECT_EQ(Tubes(), 3);
}

TEST_F(NeonWindowTest, TheAngleIsPickedFromACurve) {
  PlateAndLine();
  RunNeon();
  TNeon2014Fm* form = NeonWindow();
  Click(500, 500);  // nothing there
  Run("click ButtonPickAngle\n");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Can not find shape at point."});
  EXPECT_DOUBLE_EQ(form->nnTubeAngle->Value(), 0);
  Click(86.60254037844386, 350);  // halfway up the line
  Run("click ButtonPickAngle\n");
  EXPECT_EQ(BoxTexts().size(), 1u);
  EXPECT_NEAR(form->nnTubeAngle->Value(), 30, 1e-6);
}

TEST_F(NeonWindowTest, CommandNumbersAreReadByTheirLowByte) {
  RunNeon();
  // 268 is 12 and a byte above: the tube parameters (no selection).
  RunNeonCommand(256 + 12);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select shapes."});
  // 256 is no layout method: the wait window shows and does nothing.
  const int steps = doc->UndoSteps();
  RunNeonCommand(256);
  EXPECT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(doc->UndoSteps(), steps);
}

}  // namespace
}  // namespace zelk
