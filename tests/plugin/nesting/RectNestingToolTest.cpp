// The rectangle nesting tool as a user runs it: presets chosen, added,
// renamed and deleted; a preset run unattended; shapes too large for the
// sheet left alone; bad presets refused; the shapes moved onto the sheets
// as one undo step, turned where the packing turned them; a host failure
// taken back.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/IniFile.h"
#include "platform/canvas/Bitmap.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapes.h"
#include "plugin/core/Options.h"
#include "plugin/nesting/BinForm.h"
#include "support/FontCacheRelease.h"
#include "support/HostFakes.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

// Presets as a user saved them: sizes in mm.
void WritePreset(const std::string& name, double w, double h, double spacing = 0, bool outline = false) {
  UpdateIni(kBinProfilesFile, [&](IniFile& ini) {
    ini.WriteFloat(name, "Media_Width", w);
    ini.WriteFloat(name, "Media_Height", h);
    ini.WriteFloat(name, "BinDistance", spacing);
    ini.WriteInteger(name, "Genetics_BinCount", 5);
    ini.WriteBool(name, "Media_OutLine", outline);
  });
}

// The lower-left corner and size of a shape, "x y w h" in mm.
std::string Box(const HostShapeRef& s) {
  auto num = [](double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", std::abs(v) < 1e-9 ? 0.0 : v);
    return std::string(b);
  };
  return num(HostBoxLeft(s)) + " " + num(HostBoxBottom(s)) + " " + num(HostGetSizeWidth(s)) + " " +
         num(HostGetSizeHeight(s));
}

class RectNestingToolTest : public test::StandinHostFixture {
 protected:
  RectNestingToolTest() {
    // Page 200 x 100 mm; a 50 x 30 label lying at (100, 40), host y up.
    Open(test::Drawing(R"(<rect x="100" y="30" width="50" height="30" zelk:name="Label"/>)"));
  }
  void RunTool(int32_t n, const std::string& script = "") {
    ui.LoadScript(script);
    RunRectNesting(n);
  }
  std::string LabelBox() {
    HostSetDocumentUnit(doc, HostUnit::Millimeter);
    return Box(Named("Label"));
  }
  static IniFile Config() { return IniFile::Load(kBinConfigFile); }
};

TEST_F(RectNestingToolTest, WithoutASelectionTheToolAsksForShapes) {
  RunTool(-1);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select shapes."});
  EXPECT_EQ(ui.Boxes[0].flags & MB_ICONERROR, static_cast<unsigned>(MB_ICONERROR));
  EXPECT_FALSE(Config().Loaded());  // no dialog was shown
  EXPECT_EQ(doc->UndoSteps(), 0);
}

TEST_F(RectNestingToolTest, APresetNumberRunsThatPresetUnattended) {
  WritePreset("Small", 100, 80);
  WritePreset("Wide", 300, 200);  // wider than tall: sheets stacked 360 mm left
  WritePreset("Tall", 150, 400);  // sheets side by side, the first 180 mm left
  Select({"Label"});
  HostSetReferencePoint(doc, HostRefPoint::TopLeft);
  const std::string before = Svg();

  // The label stands up (30 wide, 50 tall) at the first sheet's corner.
  RunTool(2);
  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_EQ(LabelBox(), "-260 40 30 50");
  EXPECT_EQ(HostGetRotationAngle(Named("Label")), 90);
  EXPECT_EQ(Config().ReadInteger("LUMRA", "Selected", -1), 1);
  ASSERT_EQ(doc->UndoSteps(), 1);
  EXPECT_EQ(doc->UndoStepName(0), "Nesting");
  EXPECT_EQ(HostGetReferencePoint(doc), HostRefPoint::TopLeft);
  EXPECT_TRUE(ui.OpenForms().empty());
  HostUndo(doc, 1);
  HostSetDocumentUnit(doc, HostUnit::Inch);
  EXPECT_EQ(Svg(), before);

  // Beyond the list: the last preset.
  RunTool(9);
  EXPECT_EQ(LabelBox(), "-80 40 30 50");
  EXPECT_EQ(Config().ReadInteger("LUMRA", "Selected", -1), 2);
}

TEST_F(RectNestingToolTest, AShapeAlreadyTurnedIsTurnedFurther) {
  Open(test::Drawing(
      R"svg(<rect x="0" y="-30" width="50" height="30" transform="matrix(-1 0 0 -1 150 30)" zelk:rotation="180"
            zelk:name="Label"/>)svg"));
  WritePreset("Wide", 300, 200);
  Select({"Label"});
  RunTool(1);
  EXPECT_EQ(HostGetRotationAngle(Named("Label")), 270);
  EXPECT_EQ(LabelBox(), "-260 40 30 50");
}

TEST_F(RectNestingToolTest, ShapesLargerThanTheSheetAreLeftOutSilently) {
  Open(test::Drawing(R"(<rect x="100" y="30" width="50" height="30" zelk:name="Label"/>
      <rect x="10" y="2" width="20" height="95" zelk:name="Tall"/>
      <rect x="40" y="60" width="40" height="20" zelk:name="Fits"/>)"));
  WritePreset("Small", 90, 80);  // Tall fits in neither orientation
  Select({"Label", "Tall", "Fits"});
  RunTool(1);
  EXPECT_TRUE(ui.Boxes.empty());
  HostSetDocumentUnit(doc, HostUnit::Millimeter);
  EXPECT_EQ(Box(Named("Tall")), "10 3 20 95");
  ASSERT_EQ(Selection().size(), 2u);
  EXPECT_EQ(doc->SelectionInStackingOrder()[0]->Name(), "Label");
  // Both on the sheet 108 mm left of the fitting shapes' corner (40, 20).
  for (const char* name : {"Label", "Fits"}) {
    EXPECT_GE(HostBoxLeft(Named(name)), -68) << name;
    EXPECT_LE(HostBoxRight(Named(name)), 22) << name;
    EXPECT_GE(HostBoxBottom(Named(name)), 20) << name;
    EXPECT_LE(HostBoxTop(Named(name)), 100) << name;
  }
}

TEST_F(RectNestingToolTest, WhenNoShapeFitsTheDrawingAndSelectionStay) {
  WritePreset("Small", 40, 40);
  Select({"Label"});
  const std::string before = Svg();
  RunTool(1);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Bad parameters."});
  EXPECT_EQ(Svg(), before);
  EXPECT_EQ(Selection().size(), 1u);
  EXPECT_EQ(doc->UndoSteps(), 0);
}

TEST_F(RectNestingToolTest, WithoutPresetsTheValuesGoToOneSectionAndAreUsed) {
  Select({"Label"});
  RunTool(-1,
          "set enUnits mm\nset Media_Width 90\nset Media_Height 120\nset BinDistance 2\n"
          "set Media_OutLine 1\nclick Button1\n");
  const IniFile presets = IniFile::Load(kBinProfilesFile);
  EXPECT_EQ(presets.Sections(), std::vector<std::string>{"_"});
  EXPECT_EQ(presets.ReadFloat("_", "Media_Width", 0), 90);
  EXPECT_EQ(presets.ReadInteger("_", "enUnits", -1), 0);
  EXPECT_EQ(Config().ReadInteger("LUMRA", "Selected", -1), 0);
  // A 92 x 122 sheet (spacing included): the label, 52 x 32 with the
  // spacing, stands at the first sheet's corner, 110.4 mm left; the sheet
  // outline is drawn without the spacing.
  EXPECT_EQ(LabelBox(), "-10.4 40 30 50");
  const HostShapesRef shapes = HostDocumentShapes(doc);
  ASSERT_EQ(HostShapesCount(shapes), 2);
  const HostShapeRef sheet =
      HostGetShapeName(HostShapesItem(shapes, 1)) == "Label" ? HostShapesItem(shapes, 2) : HostShapesItem(shapes, 1);
  EXPECT_EQ(Box(sheet), "-10.4 40 90 120");
  EXPECT_EQ(HostOutlineWidth(HostShapeOutline(sheet)), 0.01);
  EXPECT_EQ(HostFillType(HostShapeFill(sheet)), HostFillKind::None);
}

// A layer that refuses its second rectangle: the second sheet outline.
class SecondRectangleFails : public IHostLayer {
 public:
  explicit SecondRectangleFails(HostLayerRef inner) : inner_(std::move(inner)) {}
  HostShapeRef CreateRectangle(double l, double t, double r, double b, double c1, double c2, double c3,
                               double c4) override {
    if (++rectangles_ == 2) throw HostError("The layer is locked.");
    return inner_->CreateRectangle(l, t, r, b, c1, c2, c3, c4);
  }
  HostShapeRef CreateEllipse2(double x, double y, double r1, double r2, double a, double b, bool pie) override {
    return inner_->CreateEllipse2(x, y, r1, r2, a, b, pie);
  }
  HostShapeRef CreateLineSegment(double x1, double y1, double x2, double y2) override {
    return inner_->CreateLineSegment(x1, y1, x2, y2);
  }
  HostShapeRef CreateCurveShape(const HostCurveRef& curve) override { return inner_->CreateCurveShape(curve); }
  int Index() override { return inner_->Index(); }
  HostShapeRef CreateArtisticText(double left, double bottom, const std::string& text,
                                  const HostTextFormat& format) override {
    return inner_->CreateArtisticText(left, bottom, text, format);
  }

 private:
  HostLayerRef inner_;
  int rectangles_ = 0;
};

class LockedLayerDocument : public test::ForwardingDocument {
 public:
  using ForwardingDocument::ForwardingDocument;
  HostLayerRef ActiveLayer() override {
    return layer_ ? layer_ : layer_ = std::make_shared<SecondRectangleFails>(inner_->ActiveLayer());
  }

 private:
  HostLayerRef layer_;
};

class LockedLayerHost : public test::ForwardingHost {
 public:
  using ForwardingHost::ForwardingHost;
  HostDocumentRef ActiveDocument() override {
    return doc_ ? doc_ : doc_ = std::make_shared<LockedLayerDocument>(inner_->ActiveDocument());
  }

 private:
  HostDocumentRef doc_;
};

TEST_F(RectNestingToolTest, AHostFailureIsReportedAndTakenBack) {
  Open(test::Drawing(R"(<rect x="100" y="30" width="50" height="30" zelk:name="Label"/>
      <rect x="10" y="10" width="80" height="60" zelk:name="Big"/>)"));
  WritePreset("Two sheets", 100, 80, 0, true);
  Select({"Label", "Big"});
  const std::string before = Svg();
  FinalizeHostConnection();
  RegisterHostApplicationFactory([this] { return std::make_shared<LockedLayerHost>(app); });
  RunTool(1);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Unable to proceed.\nThe layer is locked."});
  EXPECT_EQ(Svg(), before);
  EXPECT_EQ(doc->CommandGroupDepth(), 0);
  EXPECT_TRUE(ui.OpenForms().empty());
}

class RectNestingDialogTest : public test::PresenterFixture {
 protected:
  static std::vector<std::string> Presets() { return IniFile::Load(kBinProfilesFile).Sections(); }
};

// The dialog writes its clamped values back before they are read, so bad
// values reach the packing only from a preset file it could not write.
TEST_F(RectNestingDialogTest, PresetValuesThePackingCannotTakeAreRefused) {
  struct Case {
    const char* name;
    double w, h, spacing;
  };
  const Case cases[] = {
      {"sheet of no size", 0, 100, 0},
      {"negative spacing", 100, 100, -1},
      {"sheet beyond the packing's range", 50000, 100, 0},
  };
  for (const Case& c : cases) {
    WritePreset(c.name, c.w, c.h, c.spacing);
    EXPECT_THROW(ReadRectNestPreset(c.name), std::invalid_argument) << c.name;
  }
  // Missing keys and an empty name: the defaults, from section "_".
  const TRectNestParams p = ReadRectNestPreset("");
  EXPECT_EQ(p.W, 1000);
  EXPECT_EQ(p.Iterations, 10);
  EXPECT_FALSE(p.SheetContours || p.FixAngle);
}

TEST_F(RectNestingDialogTest, TheDialogOpensOnTheLastPresetAndUnit) {
  WritePreset("Small", 100, 80);
  WritePreset("Wide", 300, 200, 1.5);
  UpdateIni(kBinConfigFile, [](IniFile& ini) {
    ini.WriteInteger("LUMRA", "Selected", 7);  // beyond the list: the last
    ini.WriteInteger("Units", "enUnits", 0);
  });
  THarvoFm form;
  EXPECT_EQ(form.PresetName(), "Wide");
  EXPECT_EQ(form.Media_Width->Value(), 300);
  EXPECT_EQ(form.BinDistance->Value(), 1.5);
  EXPECT_EQ(form.BinDistance->Text(), "1.500");
  EXPECT_EQ(form.Media_Width->Text(), "300");
  // Metres: three more decimals everywhere, the spacing three beyond.
  form.enUnits->UserSelect(1);
  EXPECT_EQ(form.Media_Width->Text(), "0.300");
  EXPECT_EQ(form.BinDistance->Text(), "0.001500");
  EXPECT_EQ(IniFile::Load(kBinConfigFile).ReadInteger("Units", "enUnits", -1), 1);
}

TEST_F(RectNestingDialogTest, WithoutPresetsTheBoxShowsTheUnnamedOneInUse) {
  THarvoFm form;
  EXPECT_EQ(form.preset_CB->Items().Lines(), std::vector<std::string>{"_"});
  EXPECT_EQ(form.preset_CB->ItemIndex(), 0);
  EXPECT_EQ(form.Media_Width->Value(), 1000);
}

TEST_F(RectNestingDialogTest, PresetItemsShowTheWordAndTheBoldName) {
  WritePreset("Vinyl", 100, 80);
  THarvoFm form;
  auto dark = [](const Bitmap& b, int top, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < b.Width(); ++x)
        if ((b.Pixel(x, y) & 0xFF) < 0x60) ++n;
    return n;
  };
  Bitmap plain(240, 34), chosen(240, 34);
  ASSERT_TRUE(form.preset_CB->DrawItemTo(plain, 0, 0));
  ASSERT_TRUE(form.preset_CB->DrawItemTo(chosen, 0, odSelected));
  EXPECT_GT(dark(plain, 0, 16), 20);   // "Preset"
  EXPECT_GT(dark(plain, 17, 34), 20);  // "Vinyl", half an item lower
  EXPECT_EQ(plain.Pixel(239, 33), ColorWhite);
  EXPECT_NE(chosen.Pixel(239, 33), ColorWhite);  // a chosen item is highlighted
}

TEST_F(RectNestingDialogTest, PresetsAreAddedRenamedAndDeletedFromTheMenu) {
  WritePreset("Small", 100, 80);
  THarvoFm form;
  form.Show();
  // Add: the dialog's values under the new name, without the unit choice.
  Run("set enUnits mm\nset Media_Height 150\nclick ButtonProfilePopUp\nclick N2\ninput Vinyl\n");
  EXPECT_EQ(Presets(), (std::vector<std::string>{"Small", "Vinyl"}));
  EXPECT_EQ(form.PresetName(), "Vinyl");
  const IniFile added = IniFile::Load(kBinProfilesFile);
  EXPECT_EQ(added.ReadFloat("Vinyl", "Media_Height", 0), 150);
  EXPECT_FALSE(added.ValueExists("Vinyl", "enUnits"));
  EXPECT_EQ(ui.PopupLog, std::vector<std::string>{"PopupMenu1"});

  // A cancelled or unchanged name adds nothing.
  Run("click N2\ninput-cancel\nclick N2\ninput Vinyl\n");
  EXPECT_EQ(Presets(), (std::vector<std::string>{"Small", "Vinyl"}));

  // Edit: renamed in place of the old section.
  Run("click N3\ninput Banner\n");
  EXPECT_EQ(Presets(), (std::vector<std::string>{"Small", "Banner"}));
  EXPECT_EQ(form.PresetName(), "Banner");
  EXPECT_EQ(IniFile::Load(kBinProfilesFile).ReadFloat("Banner", "Media_Height", 0), 150);

  // Delete: the first preset is loaded.
  Run("click N1\n");
  EXPECT_EQ(Presets(), std::vector<std::string>{"Small"});
  EXPECT_EQ(form.PresetName(), "Small");
  EXPECT_EQ(form.Media_Height->Value(), 80);
  EXPECT_EQ(ui.DialogLog.size(), 4u);  // every name was asked for
}

TEST_F(RectNestingDialogTest, OkKeepsThePresetAndItsUnit) {
  WritePreset("Small", 100, 80);
  WritePreset("Wide", 300, 200);
  TRectNestParams params;
  ui.LoadScript("set preset_CB Wide\nset enUnits inch\nset BinFixAngle 1\nclick Button1\n");
  ASSERT_TRUE(ShowRectNestingDialog(-1, params));
  EXPECT_EQ(params.W, 300);
  EXPECT_EQ(params.H, 200);
  EXPECT_TRUE(params.FixAngle);
  const IniFile presets = IniFile::Load(kBinProfilesFile);
  EXPECT_EQ(presets.ReadInteger("Wide", "enUnits", -1), 2);
  EXPECT_EQ(IniFile::Load(kBinConfigFile).ReadInteger("LUMRA", "Selected", -1), 1);

  // Cancel keeps nothing.
  ui.LoadScript("set BinFixAngle 0\nclick Button2\n");
  EXPECT_FALSE(ShowRectNestingDialog(-1, params));
  EXPECT_TRUE(IniFile::Load(kBinProfilesFile).ReadBool("Wide", "BinFixAngle", false));
}

}  // namespace
}  // namespace zelk
