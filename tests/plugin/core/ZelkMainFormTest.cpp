#include <gtest/gtest.h>

#include "platform/host/HostApplication.h"
#include "platform/host/HostTypes.h"
#include "platform/standin/StandinHost.h"
#include "platform/ui/HeadlessPresenter.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/Options.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/library/Exports.h"
#include "plugin/library/ToolTable.h"
#include "support/HostFakes.h"
#include "support/PresenterFixture.h"

namespace zelk {
namespace {

TEST(Dispatcher, ToolNumbersAndArguments) {
  struct Case { int32_t tool, arg; int32_t runs; bool passesArg, warn; };
  const Case cases[] = {
      {0, -1, 0, true, true},     {0, -2, 0, true, false},   {1, -1, 1, false, true},
      {1, 5, 1, false, false},    {8, -1, 8, false, false},  {9, -1, 9, false, true},
      {15, -1, 15, false, false}, {16, 3, 16, true, false},  {300, 2, 44, true, false},
      {300, -1, 44, true, true},  {31, 2, 31, true, false},  {543, -1, 31, true, true},
      {51, -1, 51, false, false}, {54, -1, 54, false, false}, {55, -1, 55, false, false},
      {56, -1, 56, false, false}, {50, -1, 50, false, true},  {57, -1, -1, false, false},
      {255, -1, -1, false, false}, {256 + 7, -1, 7, false, true},
  };
  for (const Case& c : cases) {
    ToolCall call = DispatchOf(PluginTools(), c.tool, c.arg);
    EXPECT_EQ(call.runs, c.runs >= 0) << c.tool;
    if (c.runs >= 0) {
      EXPECT_EQ(call.tool, c.runs) << c.tool;
    }
    EXPECT_EQ(call.passesArg, c.passesArg) << c.tool;
    EXPECT_EQ(call.warn, c.warn) << c.tool << "," << c.arg;
  }
}

class ToolBarTest : public test::PresenterFixture {
 protected:
  ~ToolBarTest() override { FinalizeMainForm(); }
};

TEST_F(ToolBarTest, EntryCreatesFoldersAndOneToolBar) {
  ZelkR6(-1);
  TZelkMainFm* bar = MainToolBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->Visible());
  bar->Close();
  ZelkR6(-7);
  EXPECT_EQ(MainToolBar(), bar);
  EXPECT_TRUE(bar->Visible());
  for (const char* d : {"ini", "Zelk6/ini", "temp"}) EXPECT_TRUE(std::filesystem::is_directory(root / d)) << d;
  // Numbers without a tool do nothing at all.
  ZelkR6(57);
  ZelkR6(255);
  EXPECT_TRUE(ui.Boxes.empty());
}

TEST_F(ToolBarTest, MenuItemsRetargetTheirButton) {
  ZelkR6(-1);
  TZelkMainFm* bar = MainToolBar();
  ui.LoadScript("click ZelkMainFm.ToolButton5\n");
  auto* shadowFloor = [&] {
    TMenuItem* effects = bar->PopupMenus[4]->Items().Items(0);
    for (int i = 0; i < effects->Count(); ++i)
      if (effects->Items(i)->Caption() == "Shadow floor") return effects->Items(i);
    return static_cast<TMenuItem*>(nullptr);
  }();
  ASSERT_NE(shadowFloor, nullptr);
  EXPECT_EQ(shadowFloor->Tag(), 543);
  shadowFloor->Click();
  EXPECT_EQ(bar->ToolButtons[4]->Tag(), 543);
  EXPECT_EQ(bar->ToolButtons[4]->ImageIndex(), 31);
  // The CAD tools item makes the sixth button run tool 43.
  TMenuItem* cad = bar->PopupMenus[5]->Items().Items(8);
  EXPECT_TRUE(cad->Break);
  cad->Click();
  EXPECT_EQ(bar->ToolButtons[5]->Tag(), 43);
  EXPECT_EQ(bar->ToolButtons[5]->ImageIndex(), 43);
  ui.RunScript();  // the face of button 5 now runs tool 31 with -1: the effects palette
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].text, "Select shapes.");  // the shadow on the floor, nothing selected
  // Tool 43 with -1 showed the CAD palette, the effects palette came after.
  ASSERT_EQ(ui.OpenForms().size(), 3u);
  EXPECT_EQ(ui.OpenForms()[0]->ClassName(), "TEffects2014Fm");
  EXPECT_EQ(ui.OpenForms()[1]->ClassName(), "TCAD2014Fm");
}

TEST_F(ToolBarTest, FormScaleMenu) {
  ZelkR6(-1);
  TZelkMainFm* bar = MainToolBar();
  bar->FormScale150->Click();
  EXPECT_EQ(GetFormScaleFactor(), 150);
  bar->PopupMenus[7]->Popup(0, 0);
  EXPECT_TRUE(bar->FormScale150->Checked);
  EXPECT_FALSE(bar->FormScale100->Checked);
  EXPECT_EQ(IniReadInteger(FormSettingsFile("TZelkMainFm"), "Position", "FormScaleFactor", 0), 150);
}

TEST_F(ToolBarTest, PlaceIsRememberedUnlessOffScreen) {
  struct Case { const char* stored; int left, top; };
  // The window is 406 wide: client 400 plus its frame. 1920 x 1080 screen.
  const Case cases[] = {
      {"Left=100\nTop=50\n", 100, 50},
      {"Left=1900\nTop=50\n", (1920 - 406) / 2, -1},
      {"Left=100\nTop=-3\n", (1920 - 406) / 2, -1},
      {"", (1920 - 406) / 2, -1},
  };
  for (const Case& c : cases) {
    test::TempRoot::WriteFile(root / "Zelk6/ini/TZelkMainFm/config.ini", std::string("[Position]\n") + c.stored);
    TZelkMainFm bar(PluginTools());
    EXPECT_EQ(bar.Width(), 406);
    EXPECT_EQ(bar.ClientHeight(), 34);
    EXPECT_EQ(bar.Left(), c.left) << c.stored;
    EXPECT_EQ(bar.Top(), c.top >= 0 ? c.top : (1080 - bar.Height()) / 2);
  }
  TZelkMainFm bar(PluginTools());
  bar.SetBounds(300, 200, bar.Width(), bar.Height());
  bar.Show();
  bar.Close();
  EXPECT_EQ(IniReadInteger(FormSettingsFile("TZelkMainFm"), "Position", "Left", 0), 300);
}

TEST_F(ToolBarTest, EscLeavesTheToolBarShown) {
  ZelkR6(-1);
  ui.LoadScript("key ZelkMainFm.ToolBar1 esc\n");
  ui.RunScript();
  EXPECT_TRUE(MainToolBar()->Visible());
}

TEST_F(ToolBarTest, HostErrorsNeverLeaveTheExports) {
  RegisterHostApplicationFactory([] { return std::make_shared<test::FailingHost>("The host does not answer."); });
  ZelkR6(0);  // the scale warning reads the host first
  FinalizeHostConnection();
  RegisterHostApplicationFactory({});
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].text, "Unable to proceed.\nThe host does not answer.");
  EXPECT_EQ(ui.Boxes[0].flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONERROR));
}

TEST_F(ToolBarTest, ScaleWarningOnlyForScaledDocumentsAndArgumentMinusOne) {
  auto app = StandinApplication::Create();
  auto doc = app->NewDocument();
  InstallStandinHost(app);
  ZelkR6(1);
  doc->SetScale(2);
  ZelkR6Pro(1, 0);  // an argument other than -1: no warning
  ZelkR6(1);
  FinalizeHostConnection();
  InstallStandinHost(nullptr);
  std::vector<std::string> texts;
  for (const auto& b : ui.Boxes) texts.push_back(b.text);
  // Tool 1 (cut/plot) finds nothing selected each time.
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "Select shapes.", "Select shapes.",
                       "Document is scaled! Function can show wrong result. To get proper result set document "
                       "scale to 1:1.",
                       "Select shapes."}));
}

// Every tool number through the export with a scaled document: the warning
// comes first for the tools 0-7, 9-14, 16, 18, 19, 22-27, 29-34 and 36-50,
// and every tool still runs afterwards.
TEST_F(ToolBarTest, TheScaleWarningComesFirstForItsTools) {
  auto app = StandinApplication::Create();
  auto doc = app->NewDocument();
  doc->SetScale(2);
  InstallStandinHost(app);
  std::string warned;
  for (int32_t tool = 0; tool < 57; ++tool) {
    ui.Boxes.clear();
    ZelkR6(tool);
    const bool warning = !ui.Boxes.empty() && ui.Boxes[0].text.starts_with("Document is scaled!");
    warned += warning ? '1' : '0';
    // Tool 8 opens the About box, tool 6 its tool bar, tools 24, 33 and
    // 50, the arranging tools (39, 41, 47, 48) and the search tools (22, 23,
    // 30, 40) their windows, tool 31 its palette, the edge roll (32), the
    // neon tool (12), the LED tool (11) and the links (49) their windows, and tools 53, 56, 25,
    // 26 and 18 their dialogs, and the CAD tools (16, 19, 29, 42-45) their
    // palette, which show no message.
    if (tool != 8 && tool != 6 && tool != 24 && tool != 33 && tool != 50 && tool != 39 && tool != 41 && tool != 47 &&
        tool != 48 && tool != 22 && tool != 23 && tool != 30 && tool != 40 && tool != 31 && tool != 53 && tool != 56 &&
        tool != 25 && tool != 26 && tool != 32 && tool != 18 && tool != 12 && tool != 11 && tool != 49 && tool != 16 &&
        tool != 19 && tool != 29 && (tool < 42 || tool > 45)) {
      EXPECT_EQ(ui.Boxes.size(), warning ? 2u : 1u) << tool;
    }
  }
  FinalizeHostConnection();
  InstallStandinHost(nullptr);
  EXPECT_EQ(warned, "111111110111111010110011111101111110111111111111111000000");
}

}  // namespace
}  // namespace zelk
