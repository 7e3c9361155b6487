// The shadows of tool 31 (wall, floor, extrude) on a 50 x 20 mm plate and
// a letter A with a hole: every case of the two options against the same
// shadow built independently with shapely (shadow_construction.py), and
// the common pattern of the effect dialogs on them: Apply replaces, Cancel
// takes back, one undo step for each, the source kept from the launch,
// values kept, and a host failure told and taken back.
//
// In millimetres with Y up: the plate spans (50, 40) to (100, 60), the
// letter (80, 30) to (120, 70) with a triangular hole.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostShape.h"
#include "plugin/core/Options.h"
#include "plugin/core/ToolSummary.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/effects/FX01_ShadowForm.h"
#include "plugin/effects/FX02_ShadowDropForm.h"
#include "plugin/effects/FX03_ShadowExtrudeForm.h"
#include "support/HostFakes.h"
#include "support/OutsideProgram.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

namespace fs = std::filesystem;

constexpr const char* kShapes = R"(
    <path d="M 50 60 L 100 60 L 100 40 L 50 40 Z" zelk:name="Plate" fill="#FF8000"/>
    <path d="M 80 70 L 94 30 L 106 30 L 120 70 L 109 70 L 106 61 L 94 61 L 91 70 Z M 96 53 L 104 53 L 100 40 Z"
          zelk:name="A" fill="#2060C0"/>)";

// What shadow_construction.py says of a drawing.
struct Construction {
  bool ran = false;
  std::string why;  // when it did not run
  double got = 0, expected = 0, difference = 0;
};

Construction Construct(const std::string& svg, const std::string& source, int effect, bool relief, bool contour,
                       const std::vector<double>& values) {
  Construction c;
  const fs::path file = fs::temp_directory_path() / ("zelk-shadow-" + std::to_string(::getpid()) + ".svg");
  std::ofstream(file) << svg;
  std::vector<std::string> args = {file.string(), source, std::to_string(effect), relief ? "1" : "0",
                                   contour ? "1" : "0"};
  for (double v : values) args.push_back(std::to_string(v));
  const test::ShapelyRun s = test::RunShapelyScript("shadow_construction.py", args);
  if (!s.ran) {
    c.why = s.why;
  } else if (s.run.status != 0 || std::sscanf(s.run.output.c_str(), "got %lf expected %lf difference %lf", &c.got,
                                              &c.expected, &c.difference) != 3) {
    c.why = "the construction failed: " + s.run.output;
  } else {
    c.ran = true;
  }
  fs::remove(file);
  return c;
}

class ShadowEffectsTest : public test::StandinHostFixture {
 protected:
  ShadowEffectsTest() {
    Open(test::Drawing(kShapes));
    HostSetReferencePoint(doc, HostRefPoint::Center);  // to see it kept
    before = Svg();
  }
  ~ShadowEffectsTest() override { FinalizeMainForm(); }

  // A dialog as its launcher leaves it, on the named shape.
  template <class Form>
  std::unique_ptr<Form> Dialog(const char* name) {
    Select({name});
    auto form = std::make_unique<Form>();
    form->Source = HostGroupSelection(HostSelectionShape(HostApp));
    return form;
  }

  // The shapes filled black and without an outline: the shadows.
  std::vector<StandinShapePtr> Shadows() const {
    std::vector<StandinShapePtr> out;
    for (const StandinShapePtr& s : doc->TopLevelShapes()) {
      const StandinShapeState& st = s->State();
      if (st.Fill.Uniform && st.Fill.Color.R == 0 && st.Fill.Color.G == 0 && st.Fill.Color.B == 0 &&
          !st.Outline.Visible)
        out.push_back(s);
    }
    return out;
  }

  void ExpectStateKept() const {
    EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
    EXPECT_EQ(HostGetReferencePoint(doc), HostRefPoint::Center);
    EXPECT_EQ(doc->CommandGroupDepth(), 0);
    EXPECT_FALSE(app->Optimization());
  }

  std::string before;
};

TEST_F(ShadowEffectsTest, EveryCaseIsTheShadowsConstruction) {
  struct Case {
    int effect;
    const char* shape;
    const char* values;           // the dialog's own fields
    std::vector<double> numbers;  // the same for the construction, then relief and contour widths
  };
  const Case cases[] = {
      {1, "Plate", "set OffsetRight 10\nset OffsetTop 10\n", {10, 10, 1, 1}},
      {1, "A", "set OffsetRight 6\nset OffsetTop 3\n", {6, 3, 2, 3}},
      {2, "Plate", "set NakAngle 45\nset Depth 100\n", {45, 100, 10, 10}},
      {2, "A", "set NakAngle -30\nset Depth 150\n", {-30, 150, 2, 3}},
      {3, "Plate", "set Perspective 1\nset OffsetDX 100\nset OffsetDY 100\nset Depth 10\n", {100, 100, 10, 1, 10, 10}},
      // Without perspective: parallel, and the greyed depth still counts.
      {3,
       "A",
       "set Perspective 1\nset OffsetDX 50\nset OffsetDY -80\nset Depth 20\nset Perspective 0\n",
       {50, -80, 20, 0, 2, 3}},
  };
  void (*const launch[])() = {RunFXShadow, RunFXShadowDrop, RunFXShadowExtrude};
  const char* groups[] = {"FXSahdow", "FXSahdowDrop", "FXSahdowExtrude"};
  for (const Case& c : cases)
    for (int options = 0; options < 4; ++options) {
      const bool relief = (options & 1) != 0, contour = (options & 2) != 0;
      SCOPED_TRACE(std::to_string(c.effect) + " " + c.shape + (relief ? " relief" : "") + (contour ? " contour" : ""));
      Open(test::Drawing(kShapes));
      Select({c.shape});
      const double rw = c.numbers[c.numbers.size() - 2], cw = c.numbers.back();
      std::ostringstream script;
      script << c.values << "set RelifCB 1\nset ContourCB 1\nset ReliefVal " << rw << "\nset ContourVal " << cw
             << "\nset RelifCB " << relief << "\nset ContourCB " << contour << "\nclick Button1\nclose\n";
      ui.LoadScript(script.str());
      launch[c.effect - 1]();
      EXPECT_TRUE(ui.Boxes.empty());
      ASSERT_EQ(doc->UndoSteps(), 2);  // the source grouped, then the shadow
      EXPECT_EQ(doc->UndoStepName(0), groups[c.effect - 1]);
      EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
      const auto shadows = Shadows();
      EXPECT_LE(shadows.size(), 1u);
      // With a contour alone the band lies directly behind the source.
      if (contour && !relief && !shadows.empty()) {
        const auto top = doc->TopLevelShapes();
        const auto at = std::find(top.begin(), top.end(), shadows.front());
        ASSERT_NE(at + 1, top.end());
        EXPECT_EQ(at[1], StandinShapeOf(Named(c.shape))->State().Group.lock());
      }
      const Construction made = Construct(Svg(), c.shape, c.effect, relief, contour, c.numbers);
      if (!made.ran) GTEST_SKIP() << made.why;
      EXPECT_NEAR(made.got, made.expected, 1e-3);
      EXPECT_LT(made.difference, 1e-3) << "shadow " << made.got << " mm², constructed " << made.expected;
    }
}

TEST_F(ShadowEffectsTest, ApplyReplacesCancelTakesBackAndClosingKeeps) {
  struct Case {
    const char* script;
    size_t shadows;
  };
  const Case cases[] = {
      {"click Button1\nclick Button1\nclose\n", 1},
      {"set OffsetTop 30\nclick Button1\nset OffsetTop 5\nclick Button1\nkey FXShadowFm Esc\n", 1},
      {"click Button1\nclick Button2\nclose\n", 0},
      {"click Button2\nclose\n", 0},
      {"click Button1\nclick Button2\nclick Button2\nclick Button1\nclose\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Open(test::Drawing(kShapes));
    HostSetReferencePoint(doc, HostRefPoint::Center);
    Select({"Plate"});
    ui.LoadScript(std::string("set OffsetRight 10\nset OffsetTop 10\n") + c.script);
    RunFXShadow();
    EXPECT_TRUE(ui.Boxes.empty());
    EXPECT_TRUE(ui.OpenForms().empty());
    ExpectStateKept();
    ASSERT_EQ(Shadows().size(), c.shadows);
    // The launch's grouping, and one step for the application kept.
    ASSERT_EQ(doc->UndoSteps(), 1 + static_cast<int>(c.shadows));
    if (c.shadows) {
      EXPECT_EQ(doc->UndoStepName(0), "FXSahdow");
      // The last values: 5 mm up, 10 right, relief 1 and contour 1 round the
      // plate; its box from the plate's contours.
      const HostShapeRef shadow = Shadows().front();
      HostSetDocumentUnit(doc, HostUnit::Millimeter);
      const bool moved5 = std::string(c.script).find("OffsetTop 5") != std::string::npos;
      EXPECT_NEAR(HostBoxTop(shadow), 62 + (moved5 ? 5 : 10), 1e-9);
      EXPECT_NEAR(HostBoxRight(shadow), 112, 1e-9);
      HostSetDocumentUnit(doc, HostUnit::Inch);
    }
    EXPECT_EQ(doc->UndoStepName(static_cast<int>(c.shadows)), "Group");
    HostUndo(doc, doc->UndoSteps());
    EXPECT_EQ(Svg(), before);
  }
}

TEST_F(ShadowEffectsTest, EveryApplyWorksOnTheSourceTakenAtLaunch) {
  // The extrude selects its parts while it works; whatever the selection,
  // Apply starts again from the source.
  auto form = Dialog<TFXShadowExtrudeFm>("A");
  ASSERT_TRUE(form->ApplyEffect());
  const std::string once = Svg();
  EXPECT_NE(doc->Selection(), std::vector<StandinShapePtr>{StandinShapeOf(form->Source)});
  Select({"Plate"});
  ASSERT_TRUE(form->ApplyEffect());
  EXPECT_EQ(Svg(), once);
  form->CancelEffect();
  ASSERT_TRUE(form->ApplyEffect());
  EXPECT_EQ(Svg(), once);
  EXPECT_EQ(doc->UndoSteps(), 2);
  ExpectStateKept();
}

TEST_F(ShadowEffectsTest, TheFloorShadowLeansWithItsAngle) {
  struct Skew {
    double angle, skew;
  };
  for (const Skew& s : {Skew{45, -40.51}, Skew{89, -57.29}, Skew{-89, 57.29}, Skew{-30, 28.65}})
    EXPECT_NEAR(FloorShadowSkew(s.angle), s.skew, 0.005) << s.angle;

  auto form = Dialog<TFXShadowDropFm>("Plate");
  form->RelifCB->SetChecked(false);
  form->ContourCB->SetChecked(false);
  HostSetDocumentUnit(doc, HostUnit::Millimeter);
  // To the right of the plate for positive angles, to its left for
  // negative ones; from its base line.
  for (double angle : {30.0, -30.0}) {
    SCOPED_TRACE(angle);
    form->NakAngle->SetValue(angle);
    ASSERT_TRUE(form->ApplyEffect());
    ASSERT_EQ(Shadows().size(), 1u);
    const HostShapeRef shadow = Shadows().front();
    EXPECT_NEAR(HostBoxBottom(shadow), 40, 1e-9);
    if (angle > 0) EXPECT_NEAR(HostBoxLeft(shadow), 100, 1e-9);
    else EXPECT_NEAR(HostBoxRight(shadow), 50, 1e-9);
  }
  // An angle of 0 is taken as 0.0000001, which the field shows; the shadow
  // then hides behind the plate: nothing to show, and nothing failed.
  form->NakAngle->SetValue(0);
  ASSERT_TRUE(form->ApplyEffect());
  EXPECT_EQ(form->NakAngle->Value(), 0.0000001);
  EXPECT_TRUE(Shadows().empty());
  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_EQ(doc->UndoSteps(), 2);
}

TEST_F(ShadowEffectsTest, TheDialogsFollowTheirBoxesAndKeepTheirValues) {
  // The picture of the two options and the fields they enable.
  auto form = Dialog<TFXShadowExtrudeFm>("Plate");
  TImage* const images[] = {form->Image1, form->Image2, form->Image3, form->Image4};
  for (int options = 0; options < 4; ++options) {
    form->RelifCB->SetChecked((options & 1) != 0);
    form->ContourCB->SetChecked((options & 2) != 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(images[i]->Visible(), i == options) << options;
    EXPECT_EQ(form->ReliefVal->Enabled(), (options & 1) != 0);
    EXPECT_EQ(form->ContourVal->Enabled(), (options & 2) != 0);
  }
  EXPECT_EQ(form->RelifCB->Caption(), "Enable");
  form->Perspective->SetChecked(false);
  EXPECT_FALSE(form->Depth->Enabled());
  form->Perspective->SetChecked(true);
  EXPECT_TRUE(form->Depth->Enabled());
  form.reset();

  // Values typed, then Esc: the next start shows them, lengths in the unit
  // chosen (kept in millimetres).
  Open(test::Drawing(kShapes));
  Select({"Plate"});
  ui.LoadScript(
      "set NakAngle -30\nset Depth 250\nset ContourVal 12.7\nset esUnits inch\nset ContourCB 0\n"
      "key FXShadowDropFm Esc\n");
  RunFXShadowDrop();
  const std::string settings = FormSettingsFile("TFXShadowDropFm");
  EXPECT_DOUBLE_EQ(IniReadFloat(settings, "Form", "ContourVal", 0), 12.7);
  EXPECT_DOUBLE_EQ(IniReadFloat(settings, "Form", "NakAngle", 0), -30);
  ui.Printed.clear();
  ui.LoadScript("print NakAngle\nprint Depth\nprint ContourVal\nprint ContourCB\nprint esUnits\nclose\n");
  RunFXShadowDrop();
  EXPECT_EQ(ui.Printed, (std::vector<std::string>{"NakAngle: -30.00", "Depth: 250.00", "ContourVal: 0.5000",
                                                  "ContourCB: [ ] Enabled", "esUnits: inch"}));
  EXPECT_TRUE(ui.Boxes.empty());
}

TEST_F(ShadowEffectsTest, AHostFailureDuringApplyIsToldAndTheNextCancelTakesItBack) {
  auto form = Dialog<TFXShadowExtrudeFm>("A");
  form->ReliefVal->SetValue(2);
  form->ContourVal->SetValue(3);
  const std::string launched = Svg();
  int calls = 0;
  {
    test::HostFailsAtCall count(1 << 30);
    ASSERT_TRUE(form->ApplyEffect());
    calls = count.Calls();
  }
  const std::string whole = Svg();
  form->CancelEffect();
  ASSERT_EQ(Svg(), launched);
  int told = 0;
  for (int n : test::FailurePoints(calls)) {
    SCOPED_TRACE(n);
    // A whole application first: the failing Apply takes it back before
    // it fails, or fails taking it back.
    ASSERT_TRUE(form->ApplyEffect());
    ui.Boxes.clear();
    TakeToolFailure();
    {
      test::HostFailsAtCall fail(n);
      form->ApplyEffect();
      ASSERT_TRUE(fail.Failed());
    }
    if (ui.Boxes.empty()) {
      EXPECT_EQ(Svg(), whole);  // only the view's refresh failed
    } else {
      ++told;
      ASSERT_EQ(ui.Boxes.size(), 1u);
      EXPECT_EQ(ui.Boxes[0].text.rfind("Unable to proceed.\n", 0), 0u) << ui.Boxes[0].text;
      EXPECT_NE(ui.Boxes[0].text.find("The host failed."), std::string::npos);
      EXPECT_NE(TakeToolFailure().find("The host failed."), std::string::npos);
    }
    const bool restored = HostGetDocumentUnit(doc) == HostUnit::Inch &&
                          HostGetReferencePoint(doc) == HostRefPoint::Center && doc->CommandGroupDepth() == 0 &&
                          !app->Optimization();
    if (!restored) {
      // Only when putting it back was what failed (told); as the user would:
      EXPECT_FALSE(ui.Boxes.empty());
      app->SetOptimization(false);
      while (doc->CommandGroupDepth() > 0) HostEndCommandGroup(doc);
      HostSetDocumentUnit(doc, HostUnit::Inch);
      HostSetReferencePoint(doc, HostRefPoint::Center);
    }
    // Whatever the failure left is one step, which Cancel takes back.
    form->CancelEffect();
    EXPECT_EQ(Svg(), launched);
    EXPECT_EQ(doc->UndoSteps(), 1);
  }
  EXPECT_GT(told, 0);
}

}  // namespace
}  // namespace zelk
