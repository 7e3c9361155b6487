// The finger-joint shape tool as a user runs it: the selection it takes,
// Apply's outcomes in the preview, OK writing the parts as one undo step,
// the units and the values kept however the dialog closes.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/IniFile.h"
#include "platform/canvas/Bitmap.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostOutline.h"
#include "plugin/core/Options.h"
#include "plugin/panels/FingerJointShapeForm.h"
#include "support/FontCacheRelease.h"
#include "support/HostFakes.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

// A square of 60 mm, its lower left corner at (20, 20) of the page.
constexpr const char* kSquare = R"(<path d="M 20 20 L 20 80 L 80 80 L 80 20 Z" zelk:name="sq"/>)";

class FingerJointShapeToolTest : public test::StandinHostFixture {
 protected:
  // As the runner does: a script action that failed in the dialog is
  // raised once the tool has returned.
  void RunTool(const std::string& script) {
    ui.LoadScript(script);
    RunFingerJointShape();
    ui.RunScript();
  }
  static IniFile Settings() { return IniFile::Load(FormSettingsFile("TFingerJointShapeFm")); }
  // The box of a shape in millimetres.
  std::string BoxOf(const HostShapeRef& s) const {
    HostSetDocumentUnit(doc, HostUnit::Millimeter);
    char b[96];
    std::snprintf(b, sizeof b, "%g %g %g %g", HostBoxLeft(s), HostBoxBottom(s), HostBoxRight(s), HostBoxTop(s));
    HostSetDocumentUnit(doc, HostUnit::Inch);
    return b;
  }
};

TEST_F(FingerJointShapeToolTest, OkWritesThePartsAsOneSelectedGroupInOneUndoStep) {
  Open(test::Drawing(kSquare));
  Select({"sq"});
  RunTool("set FLegend 1\nclick ButtonApply\nclick ButtonOK\n");
  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_TRUE(ui.OpenForms().empty());
  const auto shapes = doc->TopLevelShapes();
  ASSERT_EQ(shapes.size(), 2u);
  const StandinShapePtr group = shapes[1];
  EXPECT_EQ(group->State().Type, HostShapeKind::Group);
  EXPECT_EQ(Selection(), std::vector<StandinShapePtr>{group});
  EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
  // The base 50 mm below the square, the four strips of 60 mm 50 mm apart
  // in a row 50 mm below the base.
  EXPECT_EQ(BoxOf(group), "20 -190 410 -30");
  ASSERT_EQ(group->State().Members.size(), 3u);  // base, strips, legend
  const std::string svg = Svg();
  EXPECT_NE(svg.find(R"(stroke="#000000")"), std::string::npos);
  EXPECT_NE(svg.find(R"(stroke="#00ff00")"), std::string::npos);
  HostSetDocumentUnit(doc, HostUnit::Millimeter);
  const HostShapeRef base = HostShapesItem(HostShapeShapes(group), 1);
  EXPECT_NEAR(HostOutlineWidth(HostShapeOutline(base)), 0.001, 1e-12);
  // All of it goes with one undo.
  ASSERT_EQ(doc->UndoStepName(0), "Finger joint shape");
  HostUndo(doc, 1);
  EXPECT_EQ(doc->TopLevelShapes().size(), 1u);
}

TEST_F(FingerJointShapeToolTest, TheSelectionIsCheckedBeforeTheDialog) {
  struct Case {
    const char* name;
    const char* drawing;
    std::vector<const char*> selected;
    std::vector<std::string> boxes;
    bool dialog;
  };
  const char* rect = R"(<rect x="20" y="20" width="60" height="60" zelk:name="r"/>)";
  const std::string picture =
      std::string(kSquare) +
      R"(<image x="100" y="10" width="20" height="20" zelk:name="pic" xlink:href="data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==" />)";
  const Case cases[] = {
      {"nothing selected", kSquare, {}, {"Select shapes."}, false},
      {"a picture",
       picture.c_str(),
       {"sq", "pic"},
       {"Could not convert to curves shapes: 1\rConvert all shapes to curves before processing!"},
       false},
      {"a rectangle", rect, {"r"}, {"Selection was converted to curves!"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.Boxes.clear();
    Open(test::Drawing(c.drawing));
    HostClearSelection(doc);
    for (const char* n : c.selected) HostSelectShape(Named(n));
    ui.Printed.clear();
    RunTool("print FDepth\nclick ButtonCancel\n");
    EXPECT_EQ(BoxTexts(), c.boxes);
    EXPECT_EQ(ui.Printed.size(), c.dialog ? 1u : 0u);
  }
}

TEST_F(FingerJointShapeToolTest, ValuesAreKeptAndCountsStayWholeInInches) {
  Open(test::Drawing(kSquare));
  Select({"sq"});
  // In inches the lengths are shown converted; the counts, the angle and
  // the percentage keep their own units, also when typed.
  RunTool(
      "set ecUnits inch\nprint FMaterialWidth\nprint FSplineCount\nprint FDashCount\nprint FTHAngle\nprint FBending\n"
      "set FSplineCount 3\nset FTHAngle 45\nset FDepth 2\nset FSlots 0\nkey FDepth Esc\n");
  EXPECT_EQ(ui.Printed, (std::vector<std::string>{"FMaterialWidth: 0.1575", "FSplineCount: 2", "FDashCount: 1",
                                                  "FTHAngle: 30.00", "FBending: 0"}));
  EXPECT_TRUE(doc->TopLevelShapes().size() == 1);
  IniFile ini = Settings();
  EXPECT_EQ(ini.ReadFloat("Form", "FSplineCount", 0), 3);
  EXPECT_EQ(ini.ReadFloat("Form", "FTHAngle", 0), 45);
  EXPECT_NEAR(ini.ReadFloat("Form", "FDepth", 0), 50.8, 1e-9);
  EXPECT_FALSE(ini.ReadBool("Form", "FSlots", true));
  EXPECT_EQ(ini.ReadInteger("Form", "ecUnits", -1), 2);
  EXPECT_EQ(ini.ReadFloat("Form", "Dummy", -1), 0);

  // The next start shows them again, the slot fields greyed out.
  try {
    RunTool("print FDepth\nset FDashCount 2\n");
    ADD_FAILURE() << "the dash count could be set";
  } catch (const ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("'FDashCount' is disabled"), std::string::npos) << e.what();
  }
  EXPECT_EQ(ui.Printed.back(), "FDepth: 2.0000");
}

TEST_F(FingerJointShapeToolTest, AFailedWriteSaysSoAndTheDialogStaysOpen) {
  Open(test::Drawing(kSquare));
  Select({"sq"});
  FinalizeHostConnection();
  struct LockedLayer : test::ForwardingHost {
    using ForwardingHost::ForwardingHost;
    HostLayerRef ActiveLayer() override { throw HostError("The layer is locked."); }
  };
  auto host = std::make_shared<LockedLayer>(app);
  RegisterHostApplicationFactory([host] { return host; });
  RunTool("click ButtonApply\nclick ButtonOK\nclose cancel\n");
  // The host's own reason.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Unable to proceed.\nThe layer is locked."});
  EXPECT_TRUE(ui.UnusedActions().empty());
  EXPECT_EQ(doc->TopLevelShapes().size(), 1u);
  EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
}

// The dialog on its own, over a 100 mm square.
class FingerJointShapeDialogTest : public test::PresenterFixture {
 protected:
  FingerJointShapeDialogTest() {
    TZelkOneShape square;
    TZelkOnePath p;
    p.CreatePathRectangle(0, 100, 100, 0);
    square.Curve().AddPath(p);
    form.FingerShapeInput->AddShape(square, false);
    form.FingerShapeInput->ApproximateShapes(8, true);
  }
  // Sets the fields, clicks Apply and tells what was said.
  std::vector<std::string> Apply(std::initializer_list<std::pair<TZelkSpinEdit*, double>> values) {
    for (const auto& [field, value] : values) field->SetValue(value);
    ui.Boxes.clear();
    form.ButtonApplyClick(&form);
    return BoxTexts();
  }

  TFingerJointShapeFm form;
};

TEST_F(FingerJointShapeDialogTest, ApplyOutcomes) {
  EXPECT_FALSE(form.ButtonOK->Visible());
  EXPECT_EQ(form.ClientWidth(), 800);
  EXPECT_EQ(form.ClientHeight(), 606);  // the designed 605 and the pixel the tool-window frame adds
  EXPECT_EQ(form.Caption(), "Zelk 6");
  const std::string bad = "Bad parameters.";
  const std::string cannot = "Bad shapes or parameters! Can not process.";
  struct Case {
    const char* name;
    std::initializer_list<std::pair<TZelkSpinEdit*, double>> values;
    std::string said;  // empty: built
  };
  const Case cases[] = {
      {"fmin above fmax", {{form.FMinFinger, 16}, {form.FMaxFinger, 15}}, bad},
      {"fmin = fmax", {{form.FMinFinger, 15}, {form.FMaxFinger, 15}}, ""},
      {"2 t = D", {{form.FMaterialWidth, 5}, {form.FDepth, 10}}, bad},
      {"2 t just below D", {{form.FMaterialWidth, 4.99}, {form.FDepth, 10}}, ""},
      {"sides too short for the fingers", {{form.FMinFinger, 60}, {form.FMaxFinger, 60}}, cannot},
  };
  for (bool builtBefore : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (builtBefore ? " after a good run" : ""));
      form.FMinFinger->SetValue(10);
      form.FMaxFinger->SetValue(20);
      form.FMaterialWidth->SetValue(4);
      form.FDepth->SetValue(50);
      form.ButtonOK->SetVisible(false);
      form.FingerShapeResult = std::make_unique<TZelkShapes>();
      if (builtBefore) {
        ASSERT_TRUE(Apply({}).empty());
      }
      const std::vector<std::string> said = Apply(c.values);
      if (c.said.empty()) {
        EXPECT_TRUE(said.empty());
        EXPECT_TRUE(form.ButtonOK->Visible());
        EXPECT_EQ(form.FingerShapeResult->ShapeCount(), 2);
        continue;
      }
      ASSERT_EQ(said, std::vector<std::string>{c.said});
      EXPECT_EQ(ui.Boxes[0].caption, "Zelk");
      if (c.said == bad) {
        // Nothing changes: what was built stays, and OK with it.
        EXPECT_EQ(form.ButtonOK->Visible(), builtBefore);
        EXPECT_EQ(form.FingerShapeResult->ShapeCount(), builtBefore ? 2 : 0);
      } else {
        EXPECT_FALSE(form.ButtonOK->Visible());
        EXPECT_EQ(form.FingerShapeResult->ShapeCount(), 0);
      }
    }
  }
}

// A failure inside the run, after the first stretch was built, leaves no
// part of it behind.
TEST_F(FingerJointShapeDialogTest, AFailureInsideTheRunKeepsNothing) {
  TZelkOneShape strip;
  TZelkOnePath p;
  p.CreatePathRectangle(0, 100, 7e6, 0);  // 7 km: more than a million periods
  strip.Curve().AddPath(p);
  form.FingerShapeInput = std::make_unique<TZelkShapes>();
  form.FingerShapeInput->AddShape(strip, false);
  form.FingerShapeInput->ApproximateShapes(8, true);
  EXPECT_EQ(
      Apply({{form.FMinFinger, 3}, {form.FMaxFinger, 3}}),
      std::vector<std::string>{"Bad shapes or parameters! Can not process.\rstretch takes too many finger periods"});
  EXPECT_EQ(form.FingerShapeResult->ShapeCount(), 0);
  EXPECT_FALSE(form.ButtonOK->Visible());
}

TEST_F(FingerJointShapeDialogTest, ThePreviewFitsTheFirstGoodRunUnderTheBanner) {
  TZelkPreviewImage& preview = *form.PreviewImage;
  form.ShowFingerShapePreview(*form.FingerShapeInput, true, true);
  const Bitmap& picture = preview.PictureBitmap();
  const int32_t W = picture.Width(), H = picture.Height();
  EXPECT_EQ(picture.Pixel(W / 4 + 2, H / 2 - 28), static_cast<ColorValue>(13684991));
  EXPECT_EQ(picture.Pixel(W / 4, H / 2), ColorBlack);  // its frame
  const double input = preview.PrKoeff;

  ASSERT_TRUE(Apply({}).empty());
  EXPECT_EQ(preview.Shapes.Count, 3);  // the square, the base and the strips
  const double fitted = preview.PrKoeff;
  EXPECT_LT(fitted, input);  // the parts below the square are in view
  // The user zooms in; the next run keeps that zoom, without the banner.
  preview.prMouseIn = true;
  bool handled = false;
  form.FormMouseWheel(&form, {}, 120, 0, 0, handled);
  EXPECT_TRUE(handled);
  const double zoomed = preview.PrKoeff;
  ASSERT_TRUE(Apply({{form.FDepth, 60}}).empty());
  EXPECT_EQ(preview.PrKoeff, zoomed);
  EXPECT_NE(preview.PictureBitmap().Pixel(W / 4 + 2, H / 2 - 28), static_cast<ColorValue>(13684991));
  // A failed run shows the square alone, fitted again.
  ASSERT_EQ(Apply({{form.FMinFinger, 60}, {form.FMaxFinger, 60}}).size(), 1u);
  EXPECT_EQ(preview.Shapes.Count, 1);
  EXPECT_EQ(preview.PrKoeff, input);
}

TEST_F(FingerJointShapeDialogTest, SlotsGreyOutTheirFields) {
  for (bool slots : {false, true}) {
    form.FSlots->SetChecked(slots);
    form.FSlotsClick(&form);
    for (TControl* c : std::initializer_list<TControl*>{form.FSplineCount, form.FDashCount, form.FDashBetween})
      EXPECT_EQ(c->Enabled(), slots) << c->Name();
    // Fingers and separate fingers leave them as the slots say.
    form.FFingers->SetChecked(false);
    form.FSlotsClick(&form);
    EXPECT_EQ(form.FDashCount->Enabled(), slots);
    form.FFingers->SetChecked(true);
  }
}

}  // namespace
}  // namespace zelk
