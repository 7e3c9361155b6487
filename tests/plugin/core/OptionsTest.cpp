/*
 * Checks how control values travel between a form and an ini file, and the calls that read or
 * write one value. A form is filled and stored, then a fresh one is read from the same file, so
 * whatever matches afterwards came through that file. Paths below C:\Zelk end up under the test's
 * temp root, which lets a test give the store the long path and look at the file through the root.
 * The last test needs the presenter fixture because a failed write shows a message box.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/base/IniFile.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "plugin/core/Options.h"
#include "plugin/core/ZelkNumericEditSpin.h"
#include "support/PresenterFixture.h"
#include "support/TempRoot.h"

namespace zelk {
namespace {

// A class derived from TEdit: the store matches exact class names only.
class TDerivedEdit : public TEdit {
  ZELK_COMPONENT(TDerivedEdit, TEdit)
 public:
  using TEdit::TEdit;
};

// A form with a control for each rule of the store. Width, Title, Mirror and Units sit on the
// panel, Derived and Notes on the form itself, so storing the panel can be told from storing the
// whole form.
class TDemoFm : public TForm {
  ZELK_COMPONENT(TDemoFm, TForm)
 public:
  TDemoFm() {
    SetName("DemoFm");
    Panel = Make<TPanel>();
    Panel->SetName("Panel1");
    Panel->SetParent(this);
    Width = Make<TZelkSpinEdit>();
    Width->SetName("WidthSE");
    Width->MinValue = 1;
    Width->MaxValue = 500;
    Width->SetParent(Panel);
    Title = Make<TEdit>();
    Title->SetName("TitleE");
    Title->SetParent(Panel);
    Mirror = Make<TCheckBox>();
    Mirror->SetName("MirrorCB");
    Mirror->SetParent(Panel);
    Units = Make<TComboBox>();
    Units->SetName("UnitsCB");
    // Three items make 0 to 2 the valid indexes, with -1 for no choice; the clamping cases further
    // down rest on this count.
    Units->Items().Assign({"mm", "cm", "inch"});
    Units->SetParent(Panel);
    Derived = Make<TDerivedEdit>();
    Derived->SetName("DerivedE");
    Derived->SetParent(this);
    Notes = Make<TMemo>();
    Notes->SetName("NotesM");
    Notes->SetParent(this);
    Save = Make<TSaveDialog>();
    Save->SetName("SaveDialog1");
  }
  TPanel* Panel;
  TZelkSpinEdit* Width;
  TEdit* Title;
  TCheckBox* Mirror;
  TComboBox* Units;
  TDerivedEdit* Derived;
  TMemo* Notes;
  TSaveDialog* Save;
};

const char* kFile = "C:\\Zelk\\Zelk6\\ini\\TDemoFm\\config.ini";

TEST(SettingsStore, FormRoundTripThroughItsOwnFile) {
  test::TempRoot root;
  {
    // This form ends with its block, before the file is read, so the checks below cannot draw on
    // its controls.
    TDemoFm f;
    f.Width->SetValue(125.25);
    f.Title->SetText("Job A");
    f.Mirror->SetChecked(true);
    f.Units->SetItemIndex(2);
    // The derived edit and the memo get texts only to show that their names stay out of the
    // section.
    f.Derived->SetText("x");
    f.Notes->SetText("y");
    f.Save->FileName = "D:\\jobs\\a.plt";
    StoreFormControls(&f, sfWrite);
  }
  IniFile ini = IniFile::Load(kFile);
  // Compares the order as well: the keys follow the order in which the form made its controls.
  EXPECT_EQ(ini.ReadSection("Form"),
            (std::vector<std::string>{"WidthSE", "TitleE", "MirrorCB", "UnitsCB", "SaveDialog1"}));
  // Only the folder of the dialog's file name is kept: D:\jobs\a.plt becomes D:\jobs, which later
  // returns as InitialDir.
  EXPECT_EQ(ini.ReadString("Form", "SaveDialog1", ""), "D:\\jobs");
  EXPECT_EQ(ini.ReadString("Form", "WidthSE", ""), "125.25");

  TDemoFm g;
  // Without sfWrite the same call reads from the file into the controls.
  StoreFormControls(&g, sfDialogFolders);
  EXPECT_DOUBLE_EQ(g.Width->Value(), 125.25);
  EXPECT_EQ(g.Title->Text(), "Job A");
  EXPECT_TRUE(g.Mirror->Checked());
  EXPECT_EQ(g.Units->ItemIndex(), 2);
  EXPECT_EQ(g.Derived->Text(), "");
  EXPECT_EQ(g.Save->InitialDir, "D:\\jobs");

  // Mode 0 restores values but not the dialogs' folders.
  TDemoFm h;
  StoreFormControls(&h, 0);
  EXPECT_EQ(h.Save->InitialDir, "");
}

TEST(SettingsStore, MissingFileLeavesTheDesignAndCreatesOnlyTheFolder) {
  test::TempRoot root;
  TDemoFm f;
  f.Title->SetText("designed");
  // Reading has one effect on the disk even when there is nothing to read: the form's settings
  // folder is made, but no empty file.
  StoreFormControls(&f, sfDialogFolders);
  EXPECT_EQ(f.Title->Text(), "designed");
  EXPECT_TRUE(std::filesystem::is_directory(root / "Zelk6/ini/TDemoFm"));
  EXPECT_FALSE(std::filesystem::exists(root / "Zelk6/ini/TDemoFm/config.ini"));
}

TEST(SettingsStore, PanelInItsOwnSectionWithoutComboBoxes) {
  test::TempRoot root;
  const char* presets = "C:\\Zelk\\Zelk6\\ini\\TDemoFm\\Presets.ini";
  TDemoFm f;
  f.Title->SetText("P1");
  f.Units->SetItemIndex(1);
  f.Derived->SetText("outside");
  // The starting control sets the reach: from the panel, DerivedE on the form is out of range, and
  // the flag removes UnitsCB as well.
  StoreFormControls(f.Panel, sfWrite | sfNoComboBoxes, presets, "Preset 1");
  IniFile ini = IniFile::Load(presets);
  EXPECT_EQ(ini.Sections(), std::vector<std::string>{"Preset 1"});
  EXPECT_EQ(ini.ReadSection("Preset 1"), (std::vector<std::string>{"WidthSE", "TitleE", "MirrorCB"}));

  TDemoFm g;
  // The section was written as "Preset 1" and is asked for in lower case, so section names must
  // match without regard to case.
  StoreFormControls(g.Panel, sfDialogFolders | sfNoComboBoxes, presets, "preset 1");
  EXPECT_EQ(g.Title->Text(), "P1");
  EXPECT_EQ(g.Units->ItemIndex(), -1);
}

TEST(SettingsStore, StoredValuesAreClampedOrIgnored) {
  test::TempRoot root;
  struct Case { const char* stored; int designed; int expected; };
  // With three items, 7 is pulled down to the last index 2 and -5 up to -1. "abc" is no number, so
  // the designed index 1 stays.
  const Case cases[] = {{"7", 0, 2}, {"-5", 0, -1}, {"1", 0, 1}, {"abc", 1, 1}};
  for (const Case& c : cases) {
    test::TempRoot::WriteFile(root / "Zelk6/ini/TDemoFm/config.ini",
                              std::string("[Form]\nUnitsCB=") + c.stored + "\nWidthSE=9999\nMirrorCB=5\n");
    TDemoFm f;
    f.Units->SetItemIndex(c.designed);
    StoreFormControls(&f, sfDialogFolders);
    EXPECT_EQ(f.Units->ItemIndex(), c.expected) << c.stored;
    EXPECT_DOUBLE_EQ(f.Width->Value(), 500);  // the control's own clamp
    EXPECT_TRUE(f.Mirror->Checked());         // any number but 0 is true
  }
}

TEST(SettingsStore, SingleValues) {
  test::TempRoot root;
  const char* file = "c:\\zelk\\Zelk6\\ini\\Tool\\settings.ini";
  IniWriteInteger(file, "Main", "Count", 42);
  IniWriteString(file, "Main", "Name", "Sign 1");
  EXPECT_EQ(IniReadInteger(file, "main", "count", 0), 42);
  EXPECT_EQ(IniReadString(file, "MAIN", "NAME", ""), "Sign 1");
  // The key exists but holds "Sign 1", which is no number, so the caller's default comes back just
  // as for a missing key.
  EXPECT_EQ(IniReadInteger(file, "Main", "Name", -1), -1);
  EXPECT_DOUBLE_EQ(IniReadFloat(file, "Main", "Missing", 2.5), 2.5);
  EXPECT_EQ(IniReadString("C:\\Zelk\\none.ini", "S", "K", "d"), "d");
}

class SettingsUnwrittenTest : public test::PresenterFixture {};

// Settings that cannot reach their file are told once a session for that
// file (the dialog goes on with its values); the file stays as it was.
TEST_F(SettingsUnwrittenTest, AFileThatCannotBeWrittenIsToldOnce) {
  test::TempRoot root;
  const auto file = root / "Zelk6/ini/TDemoFm/config.ini";
  test::TempRoot::WriteFile(file, "[Form]\nTitleE=kept\n");
  ::chmod(file.c_str(), 0444);
  TDemoFm f;
  f.Title->SetText("new");
  StoreFormControls(&f, sfWrite);
  StoreFormControls(&f, sfWrite);
  // A different route to the same file: the notice is counted per file, not per call, so this
  // failure adds no box.
  UpdateIni(kFile, [](IniFile& ini) { ini.WriteString("Form", "TitleE", "other"); });
  // This variant hands the failure to its caller as false.
  EXPECT_FALSE(TryStoreFormControls(&f, sfWrite));
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0],
            "The settings could not be saved: " + file.string() + "\nthe file is read-only");
  EXPECT_EQ(ui.Boxes[0].flags & MB_ICONWARNING, static_cast<unsigned>(MB_ICONWARNING));
  EXPECT_EQ(test::TempRoot::ReadFile(file), "[Form]\nTitleE=kept\n");
}

}  // namespace
}  // namespace zelk
