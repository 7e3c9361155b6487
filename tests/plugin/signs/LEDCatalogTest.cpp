// The LED module catalogue: its file, the module names, and the editor.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/IniFile.h"
#include "platform/base/NumberFormat.h"
#include "platform/ui/ListView.h"
#include "plugin/core/ZelkNumericEditSpin.h"
#include "plugin/signs/LED2014CatalogForm.h"
#include "support/FontCacheRelease.h"
#include "support/PresenterFixture.h"

namespace zelk {
namespace {

namespace fs = std::filesystem;

class LEDCatalogTest : public test::PresenterFixture {
 protected:
  LEDCatalogTest() { LEDCatalog = {}; }
  ~LEDCatalogTest() override {
    LEDCatalog = {};
    SetDecimalSeparator('.');
  }
  fs::path File() const { return root / "Zelk6/ini/TLED2014Fm/Catalog.ini"; }
  void Write(const std::string& text) const { test::TempRoot::WriteFile(File(), text); }
  std::string Read() const { return test::TempRoot::ReadFile(File()); }
  static TSingleLED Module(int32_t id, std::string name, int32_t color = 1, int32_t type = 0) {
    TSingleLED m;
    m.ID = id;
    m.Name = std::move(name);
    m.Color = color;
    m.type_ = type;
    return m;
  }
  // Runs the editor with the script; answers what it printed.
  std::vector<std::string> Edit(const std::string& script, int32_t unit = 0) {
    ui.Printed.clear();
    ui.LoadScript(script);
    ShowLEDCatalogEditor(unit);
    EXPECT_TRUE(ui.UnusedActions().empty());
    return ui.Printed;
  }
};

TEST_F(LEDCatalogTest, NamesMarkTheModuleByItsNumber) {
  EXPECT_EQ(LEDShapeName(26), "LED-001A00");
  EXPECT_EQ(LEDShapeName(3), "LED-000300");
  // Above 65535 the name is longer than any tool recognises.
  EXPECT_EQ(LEDShapeName(70000), "LED-1117000");
  LEDCatalog.Item = {Module(26, "first"), Module(3, "three"), Module(26, "second"), Module(70000, "big")};
  const std::pair<const char*, int32_t> cases[] = {
      {"LED-001A00", 0},   {"LED-001AXY", 0},  // the last two characters are not read
      {"LED-001a00", 0},                       // hexadecimal in either case
      {"LED-000300", 1},   {"LED-1A00", -1},   {"led-001A00", -1},
      {"LED-001A00 ", -1}, {"LED-ZZZZ00", -1}, {"LED-00FF00", -1},  // not in the catalogue
      {"LED-1117000", -1},
  };
  for (const auto& [name, index] : cases) EXPECT_EQ(ParseLEDShapeName(name), index) << name;
  EXPECT_EQ(LEDShapeNameID("LED-ZZZZ00"), -1);
  EXPECT_EQ(LEDShapeNameID("LED-00ff00"), 255);
}

TEST_F(LEDCatalogTest, LoadingReadsEverySectionAndNumbersTheModulesWithoutAnID) {
  EXPECT_TRUE(LoadLEDCatalog());  // no file: an empty catalogue
  EXPECT_TRUE(LEDCatalog.ListLoaded);
  EXPECT_EQ(LEDCatalog.Count(), 0);
  Write("");
  EXPECT_TRUE(LoadLEDCatalog());
  EXPECT_EQ(LEDCatalog.Count(), 0);

  Write(
      "[first]\nName=Strip\nWidth=abc\nHeight=12.5\n"
      "[7]\nID=5\nColor=3\nType=1\nPower=0.5\nPrice=x\nCustomColor=255\n"
      "[last]\nCn=4\nRn=z\n");
  ASSERT_TRUE(LoadLEDCatalog());
  ASSERT_EQ(LEDCatalog.Count(), 3);
  TSingleLED strip;
  strip.ID = 1;
  strip.Name = "Strip";
  strip.Height = 12.5;  // the width did not read and took its default
  EXPECT_EQ(LEDCatalog.Item[0], strip);
  TSingleLED five;
  five.ID = 5;
  five.Name = "LED 5";
  five.Color = 3;
  five.type_ = 1;
  five.Power = 0.5;
  EXPECT_EQ(LEDCatalog.Item[1], five);  // CustomColor is not read
  EXPECT_EQ(LEDCatalog.Item[2].ID, 6);  // after the largest above it
  EXPECT_EQ(LEDCatalog.Item[2].Name, "LED 6");
  EXPECT_EQ(LEDCatalog.Item[2].Cn, 4);
  EXPECT_EQ(LEDCatalog.Item[2].Rn, 1);
  EXPECT_EQ(LEDCatalog.MaxID, 6);

  // Read again, the modules without an ID get numbers never given before.
  ASSERT_TRUE(LoadLEDCatalog());
  EXPECT_EQ(LEDCatalog.Item[0].ID, 7);
  EXPECT_EQ(LEDCatalog.Item[1].ID, 5);
  EXPECT_EQ(LEDCatalog.Item[2].ID, 8);
  EXPECT_EQ(LEDCatalog.Item[2].Name, "LED 8");
  EXPECT_EQ(LEDCatalog.MaxID, 8);
}

TEST_F(LEDCatalogTest, SavingNumbersTheSectionsAndKeepsTheModules) {
  SetDecimalSeparator(',');
  Write("[b]\nID=40\nName=Spot\nPower=1,25\n[a]\nID=3\nName=Strip\nWidth=30\nCn=3\nRn=2\nColor=2\n");
  ASSERT_TRUE(LoadLEDCatalog());
  LEDCatalog.Item[0].CustomColor = 255;
  SaveLEDCatalog();
  const IniFile ini = IniFile::Load(File().string());
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(ini.ReadSection("0"), (std::vector<std::string>{"ID", "Name", "Width", "Height", "Cn", "Rn", "Color",
                                                            "Type", "Diameter", "Power", "Price"}));
  EXPECT_EQ(ini.ReadString("0", "Power", ""), "1,25");
  const TLedList before = LEDCatalog;
  TLedList again;
  ASSERT_TRUE(LoadLEDCatalog(again));
  ASSERT_EQ(again.Count(), 2);
  for (size_t i = 0; i < 2; ++i) {
    TSingleLED expected = before.Item[i];
    expected.CustomColor = 0;
    EXPECT_EQ(again.Item[i], expected) << i;
  }

  // An empty catalogue leaves an empty file.
  LEDCatalog.Item.clear();
  SaveLEDCatalog();
  EXPECT_EQ(Read(), "");
}

TEST_F(LEDCatalogTest, AFailedSaveKeepsTheFileAndAnUnreadableOneIsNeverWrittenOver) {
  Write("[0]\nID=3\n");
  ASSERT_TRUE(LoadLEDCatalog());
  LEDCatalog.Item.push_back(Module(4, "new"));
  fs::permissions(File(), fs::perms::owner_read | fs::perms::group_read);
  try {
    SaveLEDCatalog();
    ADD_FAILURE() << "saved over a read-only file";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Cannot write " + File().string() + ": ", 0), 0u) << e.what();
  }
  EXPECT_EQ(Read(), "[0]\nID=3\n");
  fs::permissions(File(), fs::perms::owner_write, fs::perm_options::add);

  // Something there that cannot be read loads empty, is noted, and stays.
  fs::remove(File());
  fs::create_directories(File());
  EXPECT_FALSE(LoadLEDCatalog());
  EXPECT_EQ(LEDCatalog.Count(), 0);
  EXPECT_EQ(LEDCatalog.Unreadable, File().string());
  EXPECT_THROW(SaveLEDCatalog(), std::runtime_error);
  // The editor says so and does not open.
  Edit("");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Unable to proceed.\nCannot read " + File().string() + "."});
  EXPECT_TRUE(fs::is_directory(File()));
}

TEST_F(LEDCatalogTest, TheEditorAddsCopiesAndDeletesModulesAndSavesOnClosing) {
  Write(
      "[0]\nID=3\nName=Strip\nWidth=30\nHeight=20\nCn=3\nRn=2\nColor=2\nPower=1.5\nPrice=4\n"
      "[1]\nID=26\nName=Spot\nType=1\nDiameter=8\nColor=1\n");
  ASSERT_TRUE(LoadLEDCatalog());
  const std::vector<std::string> printed = Edit(
      "print FList\nprint LEDMemo\n"
      "set FList #0\nprint LName\nprint LCn\nset LName Strip A\n"
      // A copy of the module in the selected row.
      "click ButtonAddLED\n"
      // A filter that lists nothing leaves no row selected: a new module
      // with the defaults, in the filter's colour.
      "set FColors Green\nclick ButtonAddLED\nprint FList\n"
      "set FColors All\nprint FList\n"
      "set FList #1\nclick ButtonDeleteLED\n"
      // The row selected shows the next module now; an edit changes that
      // module alone.
      "print LName\nset LPrice 9\n"
      "key FList Esc\n");
  EXPECT_EQ(printed, (std::vector<std::string>{
                         "FList: Strip | 1.50", "FList: Spot | 0.00", "LEDMemo: D - diameter of single diode",
                         "LEDMemo: W - width of rectangle module", "LEDMemo: H - height of rectangle module",
                         "LEDMemo: Cn - diodes in one line", "LEDMemo: Rn - number of lines of diodes", "LName: Strip",
                         "LCn: 3", "FList: New LED 28 | 1.00", "FList: Strip A | 1.50", "FList: Spot | 0.00",
                         "FList: Strip A (New) | 1.50", "FList: New LED 28 | 1.00", "LName: Strip A (New)"}));
  EXPECT_EQ(LEDCatalog.MaxID, 28);
  TLedList saved;
  ASSERT_TRUE(LoadLEDCatalog(saved));
  ASSERT_EQ(saved.Count(), 3);
  EXPECT_EQ(saved.Item[0].Name, "Strip A");
  EXPECT_EQ(saved.Item[0].ID, 3);
  TSingleLED copy = saved.Item[0];
  copy.ID = 27;
  copy.Name = "Strip A (New)";
  copy.Price = 9;
  EXPECT_EQ(saved.Item[1], copy);
  TSingleLED fresh;
  fresh.ID = 28;
  fresh.Name = "New LED 28";
  fresh.Width = 30;
  fresh.Height = 20;
  fresh.Cn = fresh.Rn = 2;
  fresh.Color = 3;
  fresh.Power = 1;
  EXPECT_EQ(saved.Item[2], fresh);
}

TEST_F(LEDCatalogTest, ShowingAModuleChangesNothingAndLengthsFollowTheUnit) {
  // Values beyond the editors' limits are shown clamped but stay as stored
  // until the user changes the module.
  Write("[0]\nID=1\nName=Wide\nWidth=25.4\nCn=12\nColor=9\nPower=800\n");
  ASSERT_TRUE(LoadLEDCatalog());
  const TSingleLED stored = LEDCatalog.Item[0];
  EXPECT_EQ(Edit("set FList #0\nprint LWidth\nprint LCn\nprint LColor\nclose\n", 2),
            (std::vector<std::string>{"LWidth: 1.0000", "LCn: 10", "LColor:"}));
  EXPECT_EQ(LEDCatalog.Item[0], stored);
  // A change writes every editor back; a colour no item shows stays.
  Edit("set FList #0\nset LHeight 2\nclose\n", 2);
  EXPECT_DOUBLE_EQ(LEDCatalog.Item[0].Height, 50.8);
  EXPECT_EQ(LEDCatalog.Item[0].Cn, 10);
  EXPECT_EQ(LEDCatalog.Item[0].Color, 9);
}

}  // namespace
}  // namespace zelk
