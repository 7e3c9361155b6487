#include <gtest/gtest.h>

#include <sstream>

#include "platform/standin/StandinHost.h"
#include "platform/ui/HeadlessPresenter.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/library/Exports.h"
#include "support/TempRoot.h"
#include "translator/ZelkTranslator.h"

namespace zelk {
namespace {

// Keeps the caption of every dialog the plug-in shows.
class CaptionRecorder : public HeadlessPresenter {
 public:
  int RunModal(TForm& form) override {
    Captions.push_back(form.Caption());
    return HeadlessPresenter::RunModal(form);
  }
  std::vector<std::string> Captions;
};

// A user translates the About box's title, then chooses the custom language
// in the About box (tool 8); after the next start of the host the box shows
// the translation.
TEST(CustomLanguage, ThePluginShowsTheTranslatedAboutBox) {
  test::TempRoot root;
  test::TempRoot::WriteFile(root / "Zelk6/ini/Lang/LanguageRUS.ini",
                            "\xEF\xBB\xBF[Language]\r\nAbout=О программе\r\nVersion:=Версия:\r\n");
  test::TempRoot::WriteFile(root / "script.txt", "set ListBox1 About\nset Edit1 Über = Info\nclick Exit1\nanswer yes\n");
  std::ostringstream err;
  ASSERT_EQ(RunTranslator({"--root", root.Path().string(), "--headless", "--script", (root / "script.txt").string()}, err),
            0) << err.str();

  auto app = StandinApplication::Create();
  app->NewDocument();
  InstallStandinHost(app);
  CaptionRecorder ui;
  SetPresenter(&ui);
  InitializeTranslate();
  ui.LoadScript("set LanguageNamesCB Custom\nclick Button1\n");
  ZelkR6(8);
  EXPECT_EQ(test::TempRoot::ReadFile(root / "Zelk6/ini/Language.ini"),
            test::TempRoot::ReadFile(root / "Zelk6/ini/Lang/LanguageOWN.ini"));
  ASSERT_EQ(ui.Boxes.size(), 1u);  // the plug-in asks for a restart of the host
  EXPECT_EQ(ui.Boxes[0].flags & MB_ICONMASK, unsigned{MB_ICONINFORMATION});

  // The host starts again: the plug-in reads its language anew.
  FinalizeTranslate();
  InitializeTranslate();
  ZelkR6(8);
  EXPECT_EQ(ui.Captions, (std::vector<std::string>{"Zelk 6 - About", "Zelk 6 - Über = Info"}));
  EXPECT_EQ(TranslateText("Version:"), "Version:");

  FinalizeMainForm();
  FinalizeTranslate();
  FinalizeHostConnection();
  InstallStandinHost(nullptr);
  SetPresenter(nullptr);
}

}  // namespace
}  // namespace zelk
