// The finger-joint box dialog as a user runs it: Apply builds into the
// preview and reveals OK, OK writes the last good build into the document,
// failures keep what there is, the options enable each other, the units
// change what the fields show, and the values are kept however the dialog
// closes.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/IniFile.h"
#include "platform/base/ZelkPaths.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostOutline.h"
#include "plugin/core/Options.h"
#include "plugin/panels/FingerJointForm.h"
#include "support/HostFakes.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

class FingerJointToolTest : public test::StandinHostFixture {
 protected:
  // As the runner does: a script action that failed in the dialog is
  // raised once the tool has returned.
  void RunTool(const std::string& script) {
    ui.LoadScript(script);
    RunFingerJointBox();
    ui.RunScript();
  }
  static IniFile Settings() { return IniFile::Load(FormSettingsFile("TFingerJointFm")); }
  // The box of the one shape on the page, in millimetres.
  std::string WrittenBox() const {
    HostSetDocumentUnit(doc, HostUnit::Millimeter);
    const auto shapes = doc->TopLevelShapes();
    if (shapes.size() != 1) return "shapes: " + std::to_string(shapes.size());
    const HostShapeRef s = shapes[0];
    char b[96];
    std::snprintf(b, sizeof b, "%g %g %g %g", HostBoxLeft(s), HostBoxBottom(s), HostBoxRight(s), HostBoxTop(s));
    HostSetDocumentUnit(doc, HostUnit::Inch);
    return b;
  }
};

TEST_F(FingerJointToolTest, OkWritesTheBuiltBoxAsOneSelectedGroupOfRedHairlines) {
  Open(test::Drawing(""));
  RunTool("click ButtonApply\nclick ButtonOK\n");
  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_TRUE(ui.OpenForms().empty());
  // The cube of the default values, laid out round its floor at the origin.
  EXPECT_EQ(WrittenBox(), "-103.5 0 203.5 410.5");
  const auto shapes = doc->TopLevelShapes();
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(StandinShapeOf(shapes[0])->State().Type, HostShapeKind::Group);
  EXPECT_EQ(Selection(), shapes);
  EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
  EXPECT_EQ(doc->CommandGroupDepth(), 0);
  ASSERT_EQ(doc->UndoSteps(), 1);  // the whole box goes with one undo
  EXPECT_EQ(doc->UndoStepName(0), "Finger joint box");
  const std::string svg = Svg();
  EXPECT_NE(svg.find(R"(fill="none")"), std::string::npos);
  EXPECT_NE(svg.find(R"(stroke="#ff0000")"), std::string::npos);
  HostSetDocumentUnit(doc, HostUnit::Millimeter);
  const HostShapeRef curve = HostShapesItem(HostShapeShapes(shapes[0]), 1);
  EXPECT_NEAR(HostOutlineWidth(HostShapeOutline(curve)), 0.001, 1e-12);
}

TEST_F(FingerJointToolTest, AFailedApplyKeepsTheLastGoodBuildForOk) {
  Open(test::Drawing(""));
  // OK shows after an Apply even when it was refused; with no build it
  // writes nothing.
  RunTool("set SBWidth 20\nclick ButtonApply\nclick ButtonOK\n");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Bad parameters."});
  EXPECT_EQ(ui.Boxes[0].flags & MB_ICONERROR, static_cast<unsigned>(MB_ICONERROR));
  EXPECT_TRUE(doc->TopLevelShapes().empty());
  EXPECT_EQ(doc->UndoSteps(), 0);

  // A good build, then a refused one: OK writes the good one.
  ui.Boxes.clear();
  RunTool("set SBWidth 150\nclick ButtonApply\nset SBWidth 20\nclick ButtonApply\nclick ButtonOK\n");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Bad parameters."});
  EXPECT_EQ(WrittenBox(), "-103.5 0 253.5 410.5");
}

TEST_F(FingerJointToolTest, TheToolOpensWithoutADocumentAndOkAsksForOne) {
  Connect();  // a host with no document
  RunTool("click ButtonApply\nclick ButtonOK\nclose cancel\n");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Create document"});
  EXPECT_TRUE(ui.UnusedActions().empty());  // the dialog stayed open for the close
  EXPECT_EQ(Settings().ReadFloat("Form", "SBWidth", 0), 100);
}

TEST_F(FingerJointToolTest, AFailedWriteSaysSoAndTheDialogStaysOpen) {
  Open(test::Drawing(""));
  FinalizeHostConnection();
  struct LockedLayer : test::ForwardingHost {
    using ForwardingHost::ForwardingHost;
    HostLayerRef ActiveLayer() override { throw HostError("The layer is locked."); }
  };
  auto host = std::make_shared<LockedLayer>(app);
  RegisterHostApplicationFactory([host] { return host; });
  RunTool("click ButtonApply\nclick ButtonOK\nclose cancel\n");
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{"Unable to proceed.\nThe box could not be written into the document."});
  EXPECT_TRUE(ui.UnusedActions().empty());
  EXPECT_TRUE(doc->TopLevelShapes().empty());
  EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
}

TEST_F(FingerJointToolTest, ValuesAreKeptHoweverTheDialogClosesAndComeBackWithTheirStates) {
  Open(test::Drawing(""));
  RunTool(
      "set SBWidth 180\nset SBHorizontalDevides 2\nset PageControl1 Additional\nset SBSlidingLid 1\n"
      "set FCompensateDirection Side\nset ecUnits inch\nclick FCompansate\nkey SBWidth Esc\n");
  EXPECT_TRUE(doc->TopLevelShapes().empty());
  IniFile ini = Settings();
  EXPECT_EQ(ini.ReadFloat("Form", "SBWidth", 0), 180);
  EXPECT_EQ(ini.ReadFloat("Form", "SBHorizontalDevides", 0), 2);
  EXPECT_TRUE(ini.ReadBool("Form", "SBSlidingLid", false));
  EXPECT_TRUE(ini.ReadBool("Form", "FCompansate", false));
  EXPECT_EQ(ini.ReadInteger("Form", "FCompensateDirection", -1), 1);
  EXPECT_EQ(ini.ReadInteger("Form", "ecUnits", -1), 2);
  EXPECT_EQ(ini.ReadFloat("Form", "Dummy", -1), 0);

  // The next start shows them in inches, with the compensated cutter's
  // options greyed out.
  try {
    RunTool("print SBWidth\nclick fOvercutEnable\n");
    ADD_FAILURE() << "the overcut could be switched on";
  } catch (const ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("'fOvercutEnable' is disabled"), std::string::npos) << e.what();
  }
  EXPECT_EQ(ui.Printed, std::vector<std::string>{"SBWidth: 7.0866"});
}

TEST_F(FingerJointToolTest, UnitsChangeWhatTheFieldsShowAndNotTheValues) {
  Open(test::Drawing(""));
  RunTool(
      "print SBWidth\nprint FCompensateLaserToolD\nset FCompensateLaser 1\nset FCompensateLaserToolD 0.1\n"
      "set ecUnits inch\nprint SBWidth\nprint FCompensateLaserToolD\nset ecUnits M\nprint SBWidth\n"
      "print FCompensateLaserToolD\nclose cancel\n");
  // Lengths in the unit chosen, the kerf's half width with one decimal more.
  EXPECT_EQ(ui.Printed, (std::vector<std::string>{"SBWidth: 100.00", "FCompensateLaserToolD: 0.000", "SBWidth: 3.9370",
                                                  "FCompensateLaserToolD: 0.00394", "SBWidth: 0.10000",
                                                  "FCompensateLaserToolD: 0.000100"}));
  const IniFile ini = Settings();
  EXPECT_EQ(ini.ReadFloat("Form", "SBWidth", 0), 100);
  EXPECT_EQ(ini.ReadFloat("Form", "FCompensateLaserToolD", 0), 0.1);
}

TEST_F(FingerJointToolTest, CompensationGreysOutOvercutAndKerf) {
  Open(test::Drawing(""));
  // On and off again: both can be set; on: neither.
  for (const char* control : {"fOvercutSize", "FCompensateLaserToolD", "fOvercutEnable", "FCompensateLaser"}) {
    SCOPED_TRACE(control);
    // The failed script cancels the dialog, which keeps its values: each
    // try starts from the defaults.
    std::filesystem::remove(MapPath(FormSettingsFile("TFingerJointFm")));
    try {
      RunTool(std::string("click FCompansate\nclick FCompansate\nset fOvercutEnable 1\nset FCompensateLaser 1\n") +
              "click FCompansate\nset " + control + " 1\n");
      ADD_FAILURE() << "it could be set";
    } catch (const ScriptError& e) {
      EXPECT_NE(std::string(e.what()).find("'" + std::string(control) + "' is disabled"), std::string::npos) << e.what();
    }
  }
}

class FingerJointDialogTest : public test::PresenterFixture {};

TEST_F(FingerJointDialogTest, OkIsHiddenUntilTheFirstApply) {
  TFingerJointFm form;
  EXPECT_FALSE(form.ButtonOK->Visible());
  EXPECT_EQ(form.ClientWidth(), 800);
  EXPECT_EQ(form.ClientHeight(), 713);  // the designed 712 and the pixel the tool-window frame adds
  EXPECT_EQ(std::string(form.ClassName()), "TFingerJointFm");
  EXPECT_EQ(form.Caption(), "Zelk 6");
  form.ButtonApplyClick(&form);
  EXPECT_TRUE(form.ButtonOK->Visible());
  EXPECT_EQ(form.BoxShapes->ShapeCount(), 1);
}

TEST_F(FingerJointDialogTest, OnlyTheFirstBuildIsFittedIntoThePreview) {
  TFingerJointFm form;
  TZelkPreviewImage& preview = *form.PreviewImage;
  form.ButtonApplyClick(&form);
  const double fitted = preview.PrKoeff;
  EXPECT_GT(fitted, 0);
  EXPECT_EQ(preview.Shapes.Count, 1);
  // The user zooms in; a bigger box keeps that zoom.
  preview.prMouseIn = true;
  bool handled = false;
  form.FormMouseWheel(&form, {}, 120, 0, 0, handled);
  EXPECT_TRUE(handled);
  const double zoomed = preview.PrKoeff;
  EXPECT_NEAR(zoomed, fitted * 1.5, 1e-9);
  form.SBWidth->SetValue(300);
  form.ButtonApplyClick(&form);
  EXPECT_EQ(preview.PrKoeff, zoomed);
  // A refused build leaves the preview as it was.
  form.SBWidth->SetValue(20);
  form.ButtonApplyClick(&form);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Bad parameters."});
  EXPECT_NEAR(form.BoxShapes->BoundBox().Right, 403.5, 1e-9);  // the 300 mm box's right wall
  EXPECT_EQ(preview.Shapes.Count, 1);
}

}  // namespace
}  // namespace zelk
