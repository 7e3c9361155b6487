// The volume calculator: the plate's area, volume, mass and price in each
// unit, the material list from the density file, and its editor.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/IniFile.h"
#include "platform/base/NumberFormat.h"
#include "platform/base/ZelkPaths.h"
#include "platform/ui/ValueListEditor.h"
#include "plugin/core/Options.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/core/ZelkNumericEditSpin.h"
#include "plugin/measure/VolumeCalculator2018Form.h"
#include "plugin/measure/VolumeCalculatorMaterialDensityEditorForm.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

// The byte order mark, the CRLF line ends and the second section are there to be checked after a
// save. Comma holds a density written with a decimal comma. The \xBF escape ends at the bracket
// because that is no hex digit.
constexpr const char* kDensities = "\xEF\xBB\xBF[MaterialDensity]\r\nAluminium=2700\r\nSteel=7850\r\nComma=2,5\r\n\r\n[Other]\r\nX=1\r\n";

class VolumeTest : public test::StandinHostFixture {
 protected:
  VolumeTest() {
    // The folders the plug-in's entry makes: the CMX exchange file goes to temp.
    ForceDirectories("C:\\Zelk\\temp");
    // Outer and inner squares run in the same direction, so the hole is not marked by its winding:
    // adding signed areas would give 12500 instead of 7500.
    Open(test::Drawing(R"(<path d="M 10 10 L 110 10 L 110 110 L 10 110 Z M 35 35 L 85 35 L 85 85 L 35 85 Z" zelk:name="plate"/>
                          <path d="M 0 5 L 150 5" zelk:name="line"/>)"));
  }
  // A derived destructor runs before its base's, so the main form is finalized while the fixture's
  // document and ui members still exist.
  ~VolumeTest() override { FinalizeMainForm(); }

  static std::filesystem::path DensityPath() { return MapPath(MaterialDensityFile()); }
  static void WriteDensities(const std::string& text) { test::TempRoot::WriteFile(DensityPath(), text); }
  static std::string Densities() { return test::TempRoot::ReadFile(DensityPath()); }

  // The kept windows can include hidden ones, so only a visible calculator counts; nullptr means
  // that none is on screen.
  static TCAD2018VolumeCalculatorFm* Shown() {
    for (TForm* f : KeptToolWindows())
      if (auto* v = As<TCAD2018VolumeCalculatorFm>(f); v && v->Visible()) return v;
    return nullptr;
  }
  // Printed lines pile up in the fixture, so clearing them first makes the result hold this
  // script's lines alone.
  std::vector<std::string> Print(const std::string& script) {
    ui.Printed.clear();
    Run(script);
    return ui.Printed;
  }
};

TEST_F(VolumeTest, APlateWithAHoleInEachUnit) {
  Select({"plate", "line"});  // the open line adds no area
  RunVolumeCalculator();
  TCAD2018VolumeCalculatorFm* form = Shown();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Caption(), "Zelk 6");
  EXPECT_EQ(form->FormStyle(), TFormStyle::fsStayOnTop);
  // 100 x 100 mm less the 50 x 50 mm hole.
  EXPECT_DOUBLE_EQ(form->ShapesArea, 7500);
  // In cm the area is 75 cm2, and 2 mm of thickness make 75 x 0.2 = 15 cm3. At 2700 kg/m3 that
  // weighs 40.5 g, or 0.0405 kg, which costs 0.405 at 10 per kg. Switching the mass unit rescales
  // the shown mass alone.
  EXPECT_EQ(Print("set MaterialWidth 2\nset ecUnits cm\nset MaterialDensityValue 2700\nset CostPerCB kg\n"
                  "set CostValue 10\nprint AreaEdit\nprint VolumeValueEdit\nprint MassEdit\nprint PriceEdit\n"
                  "set massUnit kg\nprint MassEdit\nset massUnit ton\nprint MassEdit\n"),
            (std::vector<std::string>{"AreaEdit: 75", "VolumeValueEdit: 15", "MassEdit: 40.5", "PriceEdit: 0.405",
                                      "MassEdit: 0.0405", "MassEdit: 0.0000405"}));
  // The same plate in metres: 0.0075 m2 x 0.002 m = 0.000015 m3.
  EXPECT_EQ(Print("set ecUnits M\nprint AreaEdit\nprint VolumeValueEdit\nprint MaterialWidth\n"),
            (std::vector<std::string>{"AreaEdit: 0.0075", "VolumeValueEdit: 0.000015", "MaterialWidth: 0.00200"}));
  // A thickness of 25.4 mm is one inch.
  EXPECT_EQ(Print("set ecUnits mm\nset MaterialWidth 25.4\nset ecUnits inch\nprint MaterialWidth\nprint AreaEdit\n"),
            (std::vector<std::string>{"MaterialWidth: 1.0000", "AreaEdit: " + FloatToStrG(7500 / 645.16, 10)}));
  // Only the shown text follows the unit. The value stays in millimetres, so switching units loses
  // no precision.
  EXPECT_EQ(form->MaterialWidth->Value(), 25.4);
}

TEST_F(VolumeTest, MaterialsComeFromTheDensityFileInItsOrder) {
  WriteDensities(kDensities);
  // The restored material's density replaces the restored density.
  UpdateIni(FormSettingsFile("TCAD2018VolumeCalculatorFm"), [](IniFile& ini) {
    // The saved index counts from 0, so 1 restores Steel; its 7850 must win over the 5 saved
    // below.
    ini.WriteInteger("Form", "MaterialDensityCB", 1);
    ini.WriteFloat("Form", "MaterialDensityValue", 5);
  });
  Select({"plate"});
  RunVolumeCalculator();
  TCAD2018VolumeCalculatorFm* form = Shown();
  ASSERT_NE(form, nullptr);
  // X from the [Other] section must not appear, and the names are not sorted.
  EXPECT_EQ(form->MaterialDensityCB->Items().Lines(), (std::vector<std::string>{"Aluminium", "Steel", "Comma"}));
  EXPECT_EQ(form->MaterialDensityCB->Text(), "Steel");
  EXPECT_EQ(form->MaterialDensityValue->Value(), 7850);
  // A density written with a comma is no number here.
  Run("set MaterialDensityCB Comma\n");
  EXPECT_EQ(form->MaterialDensityValue->Value(), 0);
  // With a density of 0 the mass is 0, and the price falls to 0 with it.
  EXPECT_EQ(Print("print MassEdit\nprint PriceEdit\n"), (std::vector<std::string>{"MassEdit: 0", "PriceEdit: 0"}));

  // "Update" with nothing selected shows zeros.
  HostClearSelection(doc);
  // Aluminium brings back a density other than 0, so the zero mass checked below comes from the
  // empty selection and not from the material.
  Run("set MaterialDensityCB Aluminium\nclick Button2\n");
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(Print("print AreaEdit\nprint MassEdit\n"), (std::vector<std::string>{"AreaEdit: 0", "MassEdit: 0"}));
}

TEST_F(VolumeTest, NothingSelectedShowsNoWindow) {
  RunVolumeCalculator();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select shapes."});
  EXPECT_EQ(Shown(), nullptr);
}

TEST_F(VolumeTest, TheEditorAddsDeletesAndSavesTheListAsTyped) {
  WriteDensities(kDensities);
  // ToolButton1 appends a fourth row and ToolButton2 deletes the chosen one. The first deletion,
  // on row 1, has no effect; the second removes Steel, which moves Comma to row 2 and the new row
  // to row 3. The script is loaded beforehand because the editor has closed by the time the call
  // below returns.
  ui.LoadScript(R"(click ToolButton1
set ValueListEditor1 #1
click ToolButton2
set ValueListEditor1 #2
click ToolButton2
set ValueListEditor1 #3 key Aluminium
set ValueListEditor1 #3 value 9999
set ValueListEditor1 #2 value 3,25
print ValueListEditor1
click Button2
)");
  ShowDensityEditor();
  // The first material row stays; a second name keeps the first row's value.
  EXPECT_EQ(ui.Printed, (std::vector<std::string>{"ValueListEditor1: Material | Density (kg/m3)",
                                                  "ValueListEditor1: Aluminium | 2700",
                                                  "ValueListEditor1: Comma | 3,25",
                                                  "ValueListEditor1: Aluminium | 9999"}));
  // The rewritten section moves behind [Other], which keeps its entry, as the file keeps its byte
  // order mark. The list printed above still has both Aluminium rows, but the file gets the name
  // once, with 2700.
  EXPECT_EQ(Densities(), "\xEF\xBB\xBF[Other]\r\nX=1\r\n\r\n[MaterialDensity]\r\nAluminium=2700\r\nComma=3,25\r\n");
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].text, "You have to restart function before parameters will take effect.");
  EXPECT_EQ(ui.Boxes[0].caption, "Zelk");
  // The mask leaves only the icon bits, so the box's button flags do not matter here.
  EXPECT_EQ(ui.Boxes[0].flags & MB_ICONMASK, unsigned{MB_ICONERROR});
  EXPECT_TRUE(ui.OpenForms().empty());
}

TEST_F(VolumeTest, NewRowsAreNumberedAndCancelOrEscSavesNothing) {
  WriteDensities(kDensities);
  // Both ways out start from the same three materials, since the first pass must have saved
  // nothing. That is why the new rows are numbered 4 and 5 each time.
  for (const char* leave : {"click Button1", "key ValueListEditor1 esc"}) {
    ui.LoadScript(std::string("click ToolButton1\nclick ToolButton1\nprint ValueListEditor1\n") + leave + "\n");
    ui.Printed.clear();
    ShowDensityEditor();
    // One heading line, three materials and two new rows.
    EXPECT_EQ(ui.Printed.size(), 6u) << leave;
    EXPECT_EQ(ui.Printed[4], "ValueListEditor1: New Material 4 | 0") << leave;
    EXPECT_EQ(ui.Printed[5], "ValueListEditor1: New Material 5 | 0") << leave;
    EXPECT_EQ(Densities(), kDensities) << leave;
    EXPECT_TRUE(ui.Boxes.empty()) << leave;
  }
}

TEST_F(VolumeTest, AFileThatCannotBeReadOrWrittenIsToldAndKept) {
  // Something that cannot be read as a file: the editor does not open.
  std::filesystem::create_directories(DensityPath());
  ShowDensityEditor();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Unable to proceed.\nCannot read " + DensityPath().string() + "."});
  EXPECT_TRUE(ui.OpenForms().empty());
  // The folder has to go before a file can be written under the same name.
  std::filesystem::remove_all(DensityPath());

  // A file that may not be written: it stays as it was, and so does the
  // editor with what was typed, until cancelled.
  WriteDensities(kDensities);
  std::filesystem::permissions(DensityPath(), std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  ui.Boxes.clear();
  // The failed save leaves the editor open, so the print still finds the typed value and Button1
  // is needed to close it.
  ui.LoadScript("set ValueListEditor1 #1 value 2650\nclick Button2\nprint ValueListEditor1\nclick Button1\n");
  ShowDensityEditor();
  ASSERT_EQ(ui.Boxes.size(), 1u);
  // Only the start of the message is compared, because the reason after the colon depends on the
  // system.
  EXPECT_EQ(ui.Boxes[0].text.rfind("Unable to proceed.\nCannot write " + DensityPath().string() + ": ", 0), 0u)
      << ui.Boxes[0].text;
  EXPECT_EQ(ui.Printed.at(1), "ValueListEditor1: Aluminium | 2650");
  EXPECT_EQ(Densities(), kDensities);
  // Write access is added back so that the next refusal can only come from the missing name.
  std::filesystem::permissions(DensityPath(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);

  // A row without a name cannot be stored.
  ui.Boxes.clear();
  // Nothing follows "key ", which empties the name of row 2, Steel.
  ui.LoadScript("set ValueListEditor1 #2 key \nclick Button2\nclick Button1\n");
  ShowDensityEditor();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Unable to proceed.\nRow 2 has no material name."});
  EXPECT_EQ(Densities(), kDensities);
}

}  // namespace
}  // namespace zelk
