// The cassette tool's base: the parameter set with each method's rules, the
// outline lists and their shapes, the size label, the dialog's rules, the
// presets, and OK's write into the document.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/IniFile.h"
#include "platform/base/ZelkPaths.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/Options.h"
#include "plugin/panels/Cassette2018Form.h"
#include "plugin/panels/PanelDialogs.h"
#include "support/FontCacheRelease.h"
#include "support/HostFakes.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

const TCassetteParameters& P() { return Cassette().P; }

class CassetteDialogTest : public test::PresenterFixture {
 protected:
  CassetteDialogTest() {
    form = std::make_unique<TCassette2018Fm>();
    Cassette().Form = form.get();
    form->Show();  // the script's clicks reach shown windows
  }
  ~CassetteDialogTest() override { form.reset(); }
  TCassette2018Fm& F() { return *form; }
  std::unique_ptr<TCassette2018Fm> form;
};

TEST_F(CassetteDialogTest, TheSecondPassIsFittedIntoTheFaceWithOneMessageWhenWarned) {
  struct Case {
    int method;
    double pw, zl, zr;
    bool warn;
    size_t boxes;
    double fittedZL, flatWidth;
  };
  // Flat width = ZL + PL + PW + PR + ZR with the first pass 50 each side.
  const Case cases[] = {
      {0, 100, 60, 60, true, 1, 50, 300},    // fitted, with the message
      {0, 100, 60, 60, false, 0, 50, 300},   // fitted silently
      {0, 100, 40, 60, true, 0, 40, 300},    // a sum equal to the face stays
      {15, 100, 60, 60, true, 0, 50, 300},   // the custom outline has no message
      {8, 100, 60, 60, true, 1, 0, 200},     // told, then dropped by the method
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    ui.Boxes.clear();
    F().Method->SetItemIndex(c.method);
    F().PW->SetValue(c.pw);
    F().ZL->SetValue(c.zl);
    F().ZR->SetValue(c.zr);
    for (TZelkSpinEdit* e : {F().PL, F().PR, F().PV}) e->SetValue(50);
    ReadCassetteParameters(F(), c.warn);
    ASSERT_EQ(ui.Boxes.size(), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(ui.Boxes[0].text, "Second pass was fixed because of size of face.");
    }
    EXPECT_DOUBLE_EQ(P().ZL, c.fittedZL);
    EXPECT_DOUBLE_EQ(P().FlatWidth, c.flatWidth);
  }
}

TEST_F(CassetteDialogTest, MethodRulesOfTheRead) {
  // Hole-on-edge methods take the first pass from "All".
  F().Method->SetItemIndex(cmHoleOnEdgeNonAsym);
  F().PV->SetValue(40);
  F().PL->SetValue(70);
  ReadCassetteParameters(F(), false);
  EXPECT_EQ(std::vector<double>({P().PL, P().PT, P().PR, P().PB}), std::vector<double>(4, 40));

  // Locks force square walls whatever the angle field shows.
  F().Method->SetItemIndex(cmClassic);
  F().D2Locks->SetChecked(true);
  F().DZA->SetValue(85);
  ReadCassetteParameters(F(), false);
  EXPECT_EQ(P().DZA, 90);
  EXPECT_DOUBLE_EQ(P().HalfAngleTan, 1);
  EXPECT_DOUBLE_EQ(P().HalfAngleCot, 1);

  // A pass angle in methods 1 and 2 turns holes, locks and wall mounts off.
  F().D2Locks->SetChecked(false);
  F().DZA->SetValue(85);
  F().DOE->SetItemIndex(2);
  F().D1Locks->SetChecked(true);
  F().WMethod->SetItemIndex(2);
  F().PassAngleLeftCB->SetChecked(true);
  F().PassAngleLeft->SetValue(60);
  ReadCassetteParameters(F(), false);
  EXPECT_EQ(P().DOE, 0);
  EXPECT_FALSE(P().D1Locks);
  EXPECT_EQ(P().WMethod, 0);
  EXPECT_EQ(P().DZA, 90);
  EXPECT_DOUBLE_EQ(P().PassAngleLeft, 60 * M_PI / 180);

  // Two faces side by side in methods 12 and 13 only.
  F().PassAngleLeftCB->SetChecked(false);
  for (int m : {cmFacadeOverlapDouble, cmFacadeOverlap3, cmFacadeTCorner}) {
    F().Method->SetItemIndex(m);
    F().PW->SetValue(300);
    F().PW2->SetValue(200);
    ReadCassetteParameters(F(), false);
    const double second = m == cmFacadeTCorner ? 0 : 200;
    EXPECT_DOUBLE_EQ(P().X3, P().ZL + P().PL + 300 + second) << m;
    EXPECT_DOUBLE_EQ(P().FlatWidth, P().X3 + P().PR + P().ZR) << m;
  }
}

TEST_F(CassetteDialogTest, DefaultsKeepTheValuesThatHaveNone) {
  F().DLocksGap->SetValue(1.5);
  ReadCassetteParameters(F(), false);
  SetCassetteDefaults(cmGrid);
  EXPECT_EQ(P().DLocksGap, 1.5);
  EXPECT_EQ(P().PW, 300);
  EXPECT_EQ(P().PH, 400);
  EXPECT_EQ(P().DOE, 2);
  EXPECT_TRUE(P().Ushi_LT && P().Ushi_RT && P().Ushi_LB && P().Ushi_RB);
  EXPECT_DOUBLE_EQ(P().FlatWidth, 500);
  EXPECT_DOUBLE_EQ(P().Y3, 50 + 50 + 400);
  SetCassetteDefaults(cmFacadeMounts);
  EXPECT_EQ(P().ZL + P().ZR, 0);
}

TEST_F(CassetteDialogTest, MethodsShowTheirInputs) {
  F().Method->SetItemIndex(cmFacadeTriangle);
  F().MethodChange(F().Method);
  EXPECT_FALSE(F().PH->Enabled());
  EXPECT_FALSE(F().PT->Enabled());
  EXPECT_FALSE(F().ZT->Enabled());
  EXPECT_TRUE(F().ZL->Enabled() && F().ZR->Enabled() && F().ZB->Enabled());
  EXPECT_FALSE(F().PageControl1->Visible());  // no feature tab

  F().Method->SetItemIndex(cmCustomShape);
  F().MethodChange(F().Method);
  for (TZelkSpinEdit* e : {F().PW, F().PH, F().PL, F().PR, F().PT, F().PB, F().ZL, F().ZR, F().ZT, F().ZB})
    EXPECT_FALSE(e->Enabled()) << e->Name();
  EXPECT_TRUE(F().DCW->Enabled() && F().PV->Enabled() && F().ZV->Enabled());
  EXPECT_FALSE(F().PSetButton->Visible() || F().ZSetButton->Visible());

  // The first tab still shown comes to the front; method 6's wall mounts
  // keep their tab.
  F().Method->SetItemIndex(cmFacadeOverlapClassic);
  F().MethodChange(F().Method);
  EXPECT_TRUE(F().AddKreplenieStena->TabVisible);
  EXPECT_TRUE(F().AddVRust->TabVisible);
  EXPECT_EQ(F().PageControl1->ActivePage(), F().AddVRust);

  // Locks in method 1 switch the angle, the holes and the gap.
  F().Method->SetItemIndex(cmClassic);
  F().MethodChange(F().Method);
  EXPECT_TRUE(F().D2Locks->Visible());
  F().D2Locks->SetChecked(true);  // runs D2LocksClick
  EXPECT_FALSE(F().DZA->Enabled() || F().DOD->Enabled() || F().DOE->Enabled());
  EXPECT_TRUE(F().DLocksGap->Enabled());
  F().Method->SetItemIndex(cmGrid);
  F().MethodChange(F().Method);
  EXPECT_FALSE(F().AddLocksAndHoles->TabVisible);
  EXPECT_EQ(F().PageControl1->ActivePage(), F().AddKreplenieStena);
}

TEST_F(CassetteDialogTest, ContourAndFoldListsBecomeShapes) {
  StartCassetteBuild();
  AddContourNode(0, 0, 0, 0, 0, 0, 0, 0);
  AddContourNode(0, 0, 0, 100, 0, 0, 0, 0);
  AddContourNode(0, 0, 0, 100, 0, 1, 120, 0);   // the curve's start: sets its control
  AddContourNode(0, 0, 0, 120, 50, 1, 120, 30);  // its end
  AddContourNode(0, 0, 0, 120, 50, 0, 0, 0);     // repeated: nothing
  AddContourNode(9, 9, 9, 0, 0, 0, 0, 0);
  ContourToShape();
  // Fold lines: two that meet, then one on its own; the odd last point and
  // a later colour are left out.
  for (auto [x, y] : std::vector<std::pair<double, double>>{{10, 0}, {10, 50}, {10, 50}, {10, 80}, {20, 0}, {20, 80}})
    AddFoldLinePoint(255, 0, 0, x, y);
  AddFoldLinePoint(0, 255, 0, 99, 99);
  FoldLinesToShape();

  TZelkShapes& shapes = *Cassette().CassetteShapes;
  ASSERT_EQ(shapes.ShapeCount(), 2);
  TZelkOneShape& contour = shapes.GetShape(0);
  ASSERT_EQ(contour.Curve().PathCount(), 1);
  const TZelkOnePath& path = contour.Curve().GetPath(0);
  ASSERT_EQ(path.SegmentCount(), 3);
  EXPECT_EQ(path.GetSegment(0).Type_(), 0);
  const TZelkOneSegment& curve = path.GetSegment(1);
  EXPECT_EQ(curve.Type_(), 1);
  EXPECT_EQ(curve.StartControlNode().X, 120);
  EXPECT_EQ(curve.StartControlNode().Y, 0);
  EXPECT_EQ(curve.EndControlNode().Y, 30);
  EXPECT_EQ(path.GetSegment(2).EndNode().X, 0);
  EXPECT_EQ(contour.Color().Fill, -1);
  EXPECT_EQ(contour.Color().Outline, 0);
  EXPECT_EQ(contour.Color().Width, 0.003);

  TZelkOneShape& folds = shapes.GetShape(1);
  ASSERT_EQ(folds.Curve().PathCount(), 2);
  EXPECT_EQ(folds.Curve().GetPath(0).SegmentCount(), 2);
  EXPECT_EQ(folds.Curve().GetPath(1).SegmentCount(), 1);
  EXPECT_EQ(folds.Color().Outline, 255);

  // One point makes no fold line at all.
  StartCassetteBuild();
  AddFoldLinePoint(255, 0, 0, 1, 1);
  FoldLinesToShape();
  EXPECT_EQ(Cassette().CassetteShapes->ShapeCount(), 0);
}

TEST_F(CassetteDialogTest, TheSizeLabelCutsDigitsInEveryUnit) {
  const std::pair<int, const char*> cases[] = {{0, "Shape size: 500 x 400 mm"},
                                               {1, "Shape size: 0.5 x 0.4 M"},
                                               {2, "Shape size: 19.71 x 15.75 inch"},
                                               {3, "Shape size: 50 x 40 CM"}};
  for (const auto& [unit, text] : cases) EXPECT_EQ(CassetteSizeLabel(500.7, 400.2, unit), text);
}

// Presets through the dialog's handlers, in the preset file of the tool.
class CassettePresetTest : public CassetteDialogTest {
 protected:
  static IniFile Presets() { return IniFile::Load(kCassetteProfilesFile); }
};

TEST_F(CassettePresetTest, PresetsKeepTheControlsInDegreesAndMillimetres) {
  F().preset_CB->Items().Clear();
  F().preset_CB->Items().Add("A");
  F().preset_CB->SetItemIndex(0);
  F().Method->SetItemIndex(cmClassic);
  F().PW->SetValue(812.5);
  F().PassAngleMPAngle->SetValue(120);
  F().ecUnits->SetItemIndex(2);
  ASSERT_TRUE(F().SaveCassettePreset({}));
  IniFile ini = Presets();
  EXPECT_EQ(ini.ReadInteger("A", "Method", -1), 1);
  EXPECT_EQ(ini.ReadString("A", "PW", ""), "812.5");
  EXPECT_EQ(ini.ReadString("A", "DZA", ""), "90");
  EXPECT_EQ(ini.ReadString("A", "PassAngleMPAngle", ""), "120");
  EXPECT_EQ(ini.ReadInteger("A", "ecUnits", -1), 2);

  // "Add" stores the same controls under the new name, without a reload.
  Run("click ProfileAdd\ninput B\n");
  EXPECT_EQ(F().preset_CB->Text(), "B");
  EXPECT_EQ(Presets().ReadString("B", "PW", ""), "812.5");

  // Loading restores them, units included.
  F().PW->SetValue(100);
  F().preset_CB->SetItemIndex(0);
  F().LoadCassettePreset();
  EXPECT_EQ(F().PW->Value(), 812.5);
  EXPECT_EQ(F().PW->ConvertTo(), ctInch);
}

TEST_F(CassettePresetTest, RenamingNeverOverwritesAnotherPreset) {
  UpdateIni(kCassetteProfilesFile, [](IniFile& ini) {
    ini.WriteFloat("First", "PW", 111);
    ini.WriteFloat("Second", "PW", 222);
  });
  F().FillPresetList();
  F().preset_CB->SetItemIndex(0);
  F().LoadCassettePreset();

  Run("click ProfileEdit\ninput First\n");  // its own name: nothing
  Run("click ProfileEdit\ninput SECOND\n");  // another's name in other case: nothing
  EXPECT_EQ(Presets().Sections(), (std::vector<std::string>{"First", "Second"}));
  EXPECT_EQ(Presets().ReadFloat("Second", "PW", 0), 222);

  Run("click ProfileEdit\ninput Third\n");
  EXPECT_EQ(Presets().Sections(), (std::vector<std::string>{"Second", "Third"}));
  EXPECT_EQ(F().preset_CB->Text(), "Third");
  EXPECT_EQ(Presets().ReadFloat("Third", "PW", 0), 111);

  // Deleting every preset leaves none selected; the next save goes to the
  // store's own section.
  Run("click ProfileDelete\nclick ProfileDelete\n");
  EXPECT_TRUE(Presets().Sections().empty());
  EXPECT_EQ(F().preset_CB->ItemIndex(), -1);
  F().SaveCassettePreset({});
  EXPECT_EQ(Presets().Sections(), std::vector<std::string>{"Form"});
}

TEST_F(CassettePresetTest, AFailedPresetWriteIsReported) {
  // A folder where the preset file should be: it cannot be written.
  ForceDirectories(MapPath(kCassetteProfilesFile).string());
  F().preset_CB->SetText("A");
  EXPECT_FALSE(F().SaveCassettePreset({}));
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_NE(ui.Boxes[0].text.find("Profiles.ini"), std::string::npos);
}

class CassetteToolTest : public test::StandinHostFixture {};

TEST_F(CassetteToolTest, WithoutADocumentTheToolAsksForOne) {
  Connect();
  RunCreateCassette();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Create document"});
}

TEST_F(CassetteToolTest, TheDialogKeepsItsPresetAndStateHoweverItCloses) {
  Open(test::Drawing(""));
  ui.LoadScript("set AutoCreateCheck 1\nset PW 800\nkey PW Esc\n");
  RunCreateCassette();
  const IniFile config = IniFile::Load(kCassetteConfigFile);
  EXPECT_TRUE(config.ReadBool("Main", "AutoCreate", false));
  EXPECT_EQ(config.ReadInteger("Main", "Selected", -1), 0);
  EXPECT_EQ(IniFile::Load(kCassetteProfilesFile).ReadFloat("New", "PW", 0), 800);
  EXPECT_EQ(doc->UndoSteps(), 0);
  EXPECT_TRUE(ui.OpenForms().empty());
}

// The blank goes into the document as one step, or not at all.
TEST_F(CassetteToolTest, OkWritesTheBlankAsOneStepOrTakesItBack) {
  Open(test::Drawing(""));
  StartCassetteBuild();
  AddContourNode(0, 0, 0, 0, 0, 0, 0, 0);
  AddContourNode(0, 0, 0, 100, 0, 0, 0, 0);
  AddContourNode(0, 0, 0, 100, 50, 0, 0, 0);
  AddContourNode(0, 0, 0, 0, 0, 0, 0, 0);
  ContourToShape();
  const std::string before = Svg();

  class LockedLayer : public test::ForwardingHost {
   public:
    using ForwardingHost::ForwardingHost;
    HostLayerRef ActiveLayer() override { throw HostError("The layer is locked."); }
  };
  FinalizeHostConnection();
  RegisterHostApplicationFactory([this] { return std::make_shared<LockedLayer>(app); });
  Connect();
  EXPECT_FALSE(WritePanelShapes(*Cassette().CassetteShapes));
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].text.rfind("Unable to proceed.", 0), 0u);
  EXPECT_EQ(Svg(), before);
  EXPECT_EQ(doc->CommandGroupDepth(), 0);

  FinalizeHostConnection();
  InstallStandinHost(app);
  Connect();
  EXPECT_TRUE(WritePanelShapes(*Cassette().CassetteShapes));
  ASSERT_EQ(doc->UndoSteps(), 1);
  EXPECT_EQ(doc->UndoStepName(0), "Zelk signgbox");
  const HostShapeRef group = HostSelectionShape(HostApp);
  EXPECT_NEAR(HostGetSizeWidth(group) * 25.4, 100, 1e-6);  // the document keeps its inches
}

// With "Auto creation" off a method shows its own example; OK builds from
// the fields, Apply or not, so the document gets what the dialog says.
TEST_F(CassetteToolTest, OkWritesTheFieldsNotThePreviewsExample) {
  Open(test::Drawing(""));
  TCassette2018Fm form;
  Cassette().Form = &form;
  form.Show();
  form.MethodChange(form.Method);         // as a preset's load does
  EXPECT_EQ(Cassette().LabelWidth, 500);  // the 300 x 400 example
  EXPECT_EQ(Cassette().LabelHeight, 600);

  Run("set PW 800\nclick ButtonOK\n");
  EXPECT_EQ(form.ModalResult(), mrOk);
  ASSERT_EQ(doc->UndoSteps(), 1);
  EXPECT_EQ(doc->UndoStepName(0), "Zelk signgbox");
  const HostShapeRef group = HostSelectionShape(HostApp);
  EXPECT_NEAR(HostGetSizeWidth(group) * 25.4, 800 + 4 * 50, 1e-6);
  EXPECT_NEAR(HostGetSizeHeight(group) * 25.4, 1000 + 4 * 50, 1e-6);
  EXPECT_TRUE(ui.Boxes.empty());
}

}  // namespace
}  // namespace zelk
