// The variable-data window on a drawing with a badge template (a name text,
// a photo frame and a rectangle): launches from the working copy, shape
// assignments with and without a selected part of a text, the table
// commands, the options it reads, presets and what closing keeps.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/IniFile.h"
#include "platform/host/HostShape.h"
#include "plugin/core/Options.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/nesting/Variable2014Form.h"
#include "support/FontCacheRelease.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

constexpr const char* kBadge = R"(
      <text x="20" y="30" font-size="10" zelk:name="Name">Dear NAME, welcome</text>
      <rect x="120" y="10" width="40" height="50" fill="#cccccc" zelk:name="Photo"/>
      <rect x="10" y="60" width="100" height="20" fill="#ff0000" zelk:name="Band"/>)";

// UTF-16 LE with its mark, as the working copy is written.
std::string Utf16File(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

class VariablesWindowTest : public test::StandinHostFixture {
 protected:
  VariablesWindowTest() {
    Open(test::Drawing(kBadge));
    std::filesystem::create_directories(root / "temp");  // as the plug-in's entry makes it
    // The script's selections, as the runner makes them.
    ui.OnSelect = [this](const std::string& names) {
      HostClearSelection(doc);
      doc->SetTextSelection(nullptr, 0, 0);
      for (size_t start = 0; start < names.size();) {
        const size_t comma = std::min(names.find(',', start), names.size());
        HostSelectShape(Named(names.substr(start, comma - start)));
        start = comma + 1;
      }
    };
    ui.OnSelectText = [this](const std::string& name, int start, int end) {
      HostClearSelection(doc);
      HostSelectShape(Named(name));
      doc->SetTextSelection(doc->Selection()[0], start, end);
    };
  }
  ~VariablesWindowTest() override { FinalizeMainForm(); }

  void WorkingCopy(const std::string& text) { test::TempRoot::WriteFile(root / "temp/temp.txt", Utf16File(text)); }
  TVariable2014Fm& Launch(const std::string& script = "") {
    RunVariables();
    if (!script.empty()) Run(script);
    return *VariablesWindow();
  }
  std::vector<std::string> Columns() const { return VariablesWindow()->ColumnList->Items().Lines(); }
  HostShapeRef Assigned(size_t column) const { return VariablesWindow()->State.AssignedShapes.at(column); }
  std::pair<int, int> Range(size_t column) const { return VariablesWindow()->State.AssignedTextRanges.at(column); }
};

TEST_F(VariablesWindowTest, ALaunchShowsTheWorkingCopyAndClosingKeepsIt) {
  WorkingCopy("[0]Name\t[1]Photo\r\nAnn\ta.png\r\nBob\tb.png\r\n");
  TVariable2014Fm& w = Launch();
  EXPECT_TRUE(w.Visible());
  EXPECT_EQ(Columns(), (std::vector<std::string>{"Name", "Photo"}));
  EXPECT_EQ(w.StatusBar1->PanelText(0), "Rows: 2");
  EXPECT_EQ(w.Caption(), "Zelk 6 - Variables");
  EXPECT_EQ(w.ClientWidth(), 250);
  EXPECT_FALSE(w.PanelRight->Visible());
  Run("click LayoutButton\nset ecUnits inch\nset ColumnList #1\n");
  EXPECT_EQ(w.ClientWidth(), 600);
  EXPECT_TRUE(w.PanelRight->Visible());
  EXPECT_EQ(w.MarginsLeft->Text(), "0.394");  // 10 mm in inches, three decimals
  // The collection makes a new table; Esc closes and keeps it.
  const std::string photo = (root / "p1.png").string();
  test::TempRoot::WriteFile(photo, "x");
  Run("click AddImages\nfile " + photo + "\nclick AddImages\nfile " + photo +
      "\nset CollectionFileNames #2\nclick CreateDatabase\nkey ColumnList esc\n");
  EXPECT_FALSE(w.Visible());
  EXPECT_EQ(test::TempRoot::ReadFile(root / "temp/temp.txt"),
            Utf16File("[1]Image\t[0]Filename\r\n" + photo + "\t" + photo + "\r\n" + photo + "\t" + photo + "\r\n"));
  EXPECT_EQ(IniFile::Load((root / "Zelk6/ini/TVariable/Config.ini").string()).ReadInteger("Preset", "ecUnits", -1), 1);

  // The next launch: the same table, no assignment, compact, inches.
  w.State.AssignedShapes[0] = Named("Band");
  Launch();
  EXPECT_EQ(Columns(), (std::vector<std::string>{"Image", "Filename"}));
  EXPECT_EQ(w.StatusBar1->PanelText(0), "Rows: 2");
  EXPECT_FALSE(Assigned(0));
  EXPECT_EQ(w.ClientWidth(), 250);
  EXPECT_EQ(w.ecUnits->ItemIndex(), 1);
  EXPECT_EQ(VariablesWindow(), &w);  // one window for every launch
}

TEST_F(VariablesWindowTest, LaunchingAgainWhileOpenKeepsTheTable) {
  TVariable2014Fm& w = Launch();
  w.State.CurrentVariableBase.AddCol("Kept");
  Launch();
  EXPECT_EQ(Columns(), std::vector<std::string>{"Kept"});
  // A working copy that cannot be written is reported, and the table open
  // in the window is not traded for an older one.
  w.State.CurrentVariableBase.AddCol("Typed");
  std::filesystem::remove_all(root / "temp");
  test::TempRoot::WriteFile(root / "temp", "not a folder");
  Launch();
  EXPECT_EQ(Columns(), (std::vector<std::string>{"Kept", "Typed"}));
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0].rfind("Unable to proceed.", 0), 0u);
}

TEST_F(VariablesWindowTest, AssignShapeTiesOneSelectedShapeToTheChosenColumn) {
  WorkingCopy("Name\tPhoto\tBand\r\nAnn\ta.png\tx\r\n");
  Launch();
  // No column chosen; then two shapes selected.
  Run("select Band\nclick AssignShape\nset ColumnList #2\nselect Band,Photo\nclick AssignShape\n");
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Select column from list", "Select one shape."}));
  EXPECT_FALSE(Assigned(2));
  Run("select Band\nclick AssignShape\nselect Photo\nset ColumnList #1\nclick AssignShape\n");
  EXPECT_EQ(Assigned(2), Named("Band"));
  EXPECT_EQ(Assigned(1), Named("Photo"));
  // The same shape for another column: No leaves both as they were, Yes
  // moves it.
  ui.Boxes.clear();
  Run("set ColumnList #0\nclick AssignShape\nanswer no\n");
  EXPECT_FALSE(Assigned(0));
  EXPECT_EQ(Assigned(1), Named("Photo"));
  Run("click AssignShape\nanswer yes\n");
  EXPECT_EQ(Assigned(0), Named("Photo"));
  EXPECT_FALSE(Assigned(1));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Already assigned! Re-assign?", "Already assigned! Re-assign?"}));

  // A text with characters selected: the column replaces only those; a new
  // assignment without a selection replaces the whole text again.
  Run("select-text Name 5 9\nset ColumnList #0\nclick AssignShape\n");
  EXPECT_EQ(Assigned(0), Named("Name"));
  EXPECT_EQ(Range(0), (std::pair<int, int>{5, 9}));
  EXPECT_TRUE(ui.UnusedActions().empty());
  Run("select Name\nclick AssignShape\nanswer yes\n");
  EXPECT_EQ(Range(0), (std::pair<int, int>{-1, -1}));
  EXPECT_EQ(Range(1), (std::pair<int, int>{-1, -1}));

  // Editing the table, even without a change, clears every assignment.
  Run("click EditDatabase\nclick CloseButton\n");
  for (size_t c = 0; c < 3; ++c) EXPECT_FALSE(Assigned(c));
}

TEST_F(VariablesWindowTest, OpenDatabaseReadsAFileOrSaysItCannot) {
  WorkingCopy("Name\r\nAnn\r\n");
  const std::string csv = (root / "list.csv").string(), bad = (root / "bad.txt").string();
  test::TempRoot::WriteFile(csv, "[256]Code;Name\r\n123;Bob\r\n456;Cy\r\n789;Di\r\n");
  test::TempRoot::WriteFile(bad,
                            "\xFF\xFE"
                            "A");
  TVariable2014Fm& w = Launch("select Band\nset ColumnList #0\nclick AssignShape\n");
  Run("click OpenDatabase\nfile " + bad + "\n");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error opening file!"});
  EXPECT_EQ(Columns(), std::vector<std::string>{"Name"});  // the table stays
  Run("click OpenDatabase\nfile " + csv + "\nclick OpenDatabase\nfile-cancel\n");
  EXPECT_EQ(Columns(), (std::vector<std::string>{"Code", "Name"}));
  EXPECT_EQ(w.State.CurrentVariableBase.GetColType(0), vctBarcode);
  EXPECT_EQ(w.StatusBar1->PanelText(0), "Rows: 3");
  EXPECT_FALSE(Assigned(0));
  EXPECT_EQ(ui.DialogLog.size(), 3u);
}

TEST_F(VariablesWindowTest, TheOptionsFollowTheLocksAndEnableRules) {
  TVariable2014Fm& w = Launch("click LayoutButton\n");
  EXPECT_FALSE(w.TextReplaceVType->Enabled());
  EXPECT_FALSE(w.TextReplaceVArtisticType->Enabled());
  EXPECT_FALSE(w.BarShowText->Enabled() && w.BarVector->ItemIndex() == 0);
  Run("set TextReplaceVEnabled 1\n");
  EXPECT_TRUE(w.TextReplaceVType->Enabled());
  EXPECT_FALSE(w.TextReplaceVArtisticType->Enabled());  // only for artistic text
  Run("set TextReplaceVType #0\nset MarginsLeft 20\nset MarginsRight 7\nset MarginsLockHorizontal 1\n"
      "set MarginsTop 3\nset MarginsBottom 4\nset GapHorizontal 2\nset GapVertical 9\nset GapLock 1\n"
      "set BarShowText 1\nset BarModule 2\nset BarVector #0\nset AssignCopyCount 3\n");
  EXPECT_TRUE(w.TextReplaceVArtisticType->Enabled());
  EXPECT_FALSE(w.MarginsRight->Enabled());
  EXPECT_TRUE(w.MarginsBottom->Enabled());
  EXPECT_FALSE(w.GapVertical->Enabled());
  EXPECT_FALSE(w.BarShowText->Enabled());  // the vector method has no text
  w.ReadVariableDialog();
  const TVariableParams& p = w.VariableParams();
  EXPECT_EQ(p.MarginRight, 20);  // the locked side takes the left margin
  EXPECT_EQ(p.MarginBottom, 4);
  EXPECT_EQ(p.GapVertical, 2);
  EXPECT_FALSE(p.BarShowText);  // module 2: no text, whatever the box says
  EXPECT_TRUE(p.BarVector);
  EXPECT_EQ(p.CopyCount, 3);
  EXPECT_EQ(p.TextType, 0);
  EXPECT_TRUE(p.ReplaceWithText);
  EXPECT_EQ(p.QRText, "Zelk 6");
  Run("set BarModule 1\n");
  w.ReadVariableDialog();
  EXPECT_TRUE(w.VariableParams().BarShowText);
  // Without a selection Apply does nothing and says nothing; page
  // numbering asks for the shape with the number.
  Run("click ApplyButton\nclick NumberPagesButton\n");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select shape with number"});
  EXPECT_EQ(doc->UndoSteps(), 0);
}

TEST_F(VariablesWindowTest, PresetsKeepTheOptionsOfTheTabsAndTheTextGroup) {
  TVariable2014Fm& w = Launch("click LayoutButton\nset MarginsLeft 12\nclick PresetAdd\ninput Badges\n");
  const IniFile presets = IniFile::Load((root / "Zelk6/ini/TVariable/VariablePresets.ini").string());
  EXPECT_EQ(presets.Sections(), std::vector<std::string>{"Badges"});
  const std::vector<std::string> keys = presets.ReadSection("Badges");
  EXPECT_EQ(keys.size(), 34u);
  for (const char* key : {"TextReplaceVArtisticType", "PageLayoutDirection", "MarginsLockVertical", "CropMarksType",
                          "CollectionFileNames", "QRCEncoding", "BarText", "BarVector", "FitImageCB"})
    EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
  EXPECT_EQ(presets.ReadFloat("Badges", "MarginsLeft", 0), 12);
  EXPECT_EQ(w.PresetCB->Text(), "Badges");

  // A second preset, then the first one again by its name: the saved one is
  // the chosen one, and choosing a preset brings its values back.
  Run("set MarginsLeft 30\nclick PresetAdd\ninput Tickets\nset MarginsLeft 1\nset PresetCB Badges\n");
  EXPECT_EQ(w.MarginsLeft->Value(), 12);
  Run("set MarginsLeft 15\nclick PresetAdd\ninput Tickets\n");
  EXPECT_EQ(w.PresetCB->Text(), "Tickets");
  // Closing stores the chosen preset's options.
  Run("set MarginsLeft 16\nclose\n");
  EXPECT_EQ(
      IniFile::Load((root / "Zelk6/ini/TVariable/VariablePresets.ini").string()).ReadFloat("Tickets", "MarginsLeft", 0),
      16);
  // Deleting chooses the first one left; deleting the last leaves none, and
  // closing then stores no preset.
  Launch("click LayoutButton\nclick PresetDelete\n");
  EXPECT_EQ(w.PresetCB->Text(), "Badges");
  EXPECT_EQ(w.MarginsLeft->Value(), 12);
  Run("click PresetDelete\nclose\n");
  EXPECT_EQ(w.PresetCB->ItemIndex(), -1);
  EXPECT_TRUE(IniFile::Load((root / "Zelk6/ini/TVariable/VariablePresets.ini").string()).Sections().empty());
  // Without a chosen preset the proposed name is " (New)": the preset is
  // kept as "(New)" and chosen; so is a name typed with blanks around it.
  Launch("click LayoutButton\nclick PresetAdd\n");
  EXPECT_EQ(w.PresetCB->Text(), "(New)");
  Run("click PresetAdd\ninput \"  Cards \"\n");
  EXPECT_EQ(w.PresetCB->Text(), "Cards");
}

TEST_F(VariablesWindowTest, UndoTakesBackTheLastCommandGroup) {
  Launch();
  HostBeginCommandGroup(doc, "Variable");
  HostDeleteShape(Named("Band"));
  HostEndCommandGroup(doc);
  Run("click UndoButton\n");
  EXPECT_NO_THROW(Named("Band"));
}

TEST_F(VariablesWindowTest, TheWindowGrowsWithTheFormScale) {
  SetFormScaleFactor(200);
  TVariable2014Fm& w = Launch();
  EXPECT_EQ(w.ClientWidth(), 500);
  Run("click LayoutButton\n");
  EXPECT_EQ(w.ClientWidth(), 1200);
  SetFormScaleFactor(100);
}

}  // namespace
}  // namespace zelk
