/*
 * Checks the About box and the update check that it shares with the plug-in's entry call. Ini
 * settings point the check at a local server, a fixed clock decides whether it is due, and the
 * outcome is read from the message boxes the presenter records. Scripts play the user inside the
 * modal box. Language and scale are loaded by InitializeTranslate, so tests write those files
 * first and call it afterwards; choices made in the box reach the files but not the running
 * session.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/base/DateTime.h"
#include "platform/base/FileVersion.h"
#include "platform/base/OpenDocument.h"
#include "platform/base/ZelkPaths.h"
#include "platform/canvas/Bitmap.h"
#include "platform/ui/HeadlessPresenter.h"
#include "platform/ui/StdCtrls.h"
#include "plugin/core/Options.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkAboutForm.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/library/Exports.h"
#include "support/LocalHttpServer.h"
#include "support/PresenterFixture.h"
#include "support/VersionResource.h"

namespace zelk {
namespace {

using test::LocalHttpServer;

constexpr const char* kBadConnection = "Bad internet connection. Can not connect to server.";
constexpr const char* kNewVersionEnd = "To update Zelk, download latest version from site and install.";

class AboutTest : public test::PresenterFixture {
 protected:
  // The added half day puts the clock at noon on 10.03.2024. The date format is set because
  // CheckDay is stored and read in it.
  AboutTest() : now_(*TryEncodeDate(2024, 3, 10) + 0.5) { SetShortDateFormat("dd.mm.yyyy"); }
  ~AboutTest() override {
    FinalizeMainForm();
    // The links test installs a handler that refers to one of its own locals, so it must not
    // outlive that test.
    SetOpenDocumentHandler({});
  }

  std::string AboutIni() const { return FormSettingsFile("TZelkAboutFm"); }
  std::string MainIni() const { return FormSettingsFile("TZelkMainFm"); }
  // Points the update check at a local server, with short time-outs.
  void UseServer(int port) {
    IniWriteString(AboutIni(), "Updates", "Server", "127.0.0.1");
    IniWriteInteger(AboutIni(), "Updates", "Port", port);
    // Milliseconds, like the 20000 for 20 s in the waiting test. The three-second bound of the
    // failure test rests on these two values.
    IniWriteInteger(AboutIni(), "Updates", "ProbeTimeout", 200);
    IniWriteInteger(AboutIni(), "Updates", "RequestTimeout", 200);
  }
  void SetCheckDay(const char* day) { IniWriteString(AboutIni(), "Updates", "CheckDay", day); }
  // The default tells a missing key from one that is there but empty.
  std::string CheckDay() const { return IniReadString(AboutIni(), "Updates", "CheckDay", "(none)"); }

  ScopedNow now_;
};

TEST_F(AboutTest, CheckDayDecidesWhenTheServerIsAsked) {
  struct Case {
    const char* stored;  // nullptr: no CheckDay at all
    bool force, contacted;
    const char* after;
  };
  // Today is 10.03.2024.
  const Case cases[] = {
      {"05.03.2024", false, false, "05.03.2024"},  // five days: no contact, nothing written
      {"04.03.2024", false, true, "10.03.2024"},   // six days: today written, the check runs
      {nullptr, false, true, "10.03.2024"},        // never checked
      {"", false, true, "10.03.2024"},
      {"2024-03-04", false, true, "10.03.2024"},   // unreadable: very old, rewritten
      {"10.03.2024", true, true, "10.03.2024"},    // asked for: always
      {"01.01.2099", false, true, "10.03.2024"},   // far ahead counts as far away
  };
  for (const Case& c : cases) {
    LocalHttpServer server;
    server.SetReply(200, "");
    // Each case starts without the file, otherwise the date left by the previous case would still
    // be there when none is to be stored. The server settings go with it and are written again
    // next.
    std::filesystem::remove(MapPath(AboutIni()));
    UseServer(server.Port());
    if (c.stored) SetCheckDay(c.stored);
    CheckForUpdates(c.force);
    // Counts connections, not requests, so that even a connection without a request would count as
    // contact.
    EXPECT_EQ(server.Connections() > 0, c.contacted) << (c.stored ? c.stored : "none");
    EXPECT_EQ(CheckDay(), c.after) << (c.stored ? c.stored : "none");
    if (c.contacted) {
      auto requests = server.Requests();
      ASSERT_EQ(requests.size(), 1u);
      EXPECT_EQ(requests[0].path, "/zelk/updates.php");
      EXPECT_EQ(requests[0].body, "sft=ZL6&ver=" ZELK_PROJECT_VERSION);
    }
  }
  // Only the manual check reports an empty answer.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"No updates."});
}

TEST_F(AboutTest, EveryEntryCallChecksAtMostOnceInSixDays) {
  LocalHttpServer server;
  UseServer(server.Port());
  SetCheckDay("01.03.2024");
  // 57 is no tool number, so the update check is all that the call does. The first call finds a
  // date nine days old, asks and stores 10.03.2024; the second finds today's date and stays away.
  ZelkR6(57);
  ZelkR6(57);
  EXPECT_EQ(server.Requests().size(), 1u);
  // From the 10th to the 16th is six days, just enough for the check to be due again.
  now_.Set(*TryEncodeDate(2024, 3, 16));
  ZelkR6(57);
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(CheckDay(), "16.03.2024");
}

TEST_F(AboutTest, ReplyIsShownAsCappedPlainText) {
  LocalHttpServer server;
  UseServer(server.Port());
  // CR LF becomes a plain line break and the control bytes 07 and 1B are dropped. What followed
  // the escape, "[31m", remains as ordinary text, and so do the tags.
  server.SetReply(200, "Zelk 6.2 is out.\r\nSee <b>news</b>\x07\x1b[31m");
  CheckForUpdates(false);
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].caption, "Zelk 6");
  EXPECT_EQ(ui.Boxes[0].text,
            std::string("New version is available!\nZelk 6.2 is out.\nSee <b>news</b>[31m\n") + kNewVersionEnd);
  EXPECT_EQ(ui.Boxes[0].flags, MB_OK | MB_ICONINFORMATION | MB_TOPMOST | MB_TASKMODAL);

  server.SetReply(200, std::string(50000, 'z'));
  // Has to be forced: the check above stored today's date, so an unforced one would not ask again
  // and no second box would come.
  CheckForUpdates(true);
  ASSERT_EQ(ui.Boxes.size(), 2u);
  EXPECT_EQ(ui.Boxes[1].text, "New version is available!\n" + std::string(kMaxReplyChars, 'z') + "\n" + kNewVersionEnd);
  EXPECT_EQ(PlainReplyText("  \r\n\t "), "");
  // A lone CR also becomes a line break, and the byte FF, which cannot occur in UTF-8, is replaced
  // by U+FFFD.
  EXPECT_EQ(PlainReplyText("a\rb\xff"), "a\nb\xEF\xBF\xBD");
}

TEST_F(AboutTest, FailuresAreSilentUnlessTheUserAsked) {
  LocalHttpServer silent(LocalHttpServer::Mode::Silent);
  LocalHttpServer failing;
  failing.SetReply(500, "Internal error");
  test::SaturatedListener dead;
  struct Case {
    const char* what;
    int port;  // 0: no server configured
    const char* told;
    unsigned icon;
  };
  const Case cases[] = {
      {"no server", 0, "No update server is set.", MB_ICONINFORMATION},
      {"never answers", silent.Port(), kBadConnection, MB_ICONERROR},
      {"server error", failing.Port(), kBadConnection, MB_ICONERROR},
      {"no connection", dead.Port(), kBadConnection, MB_ICONERROR},
  };
  for (const Case& c : cases) {
    // Removes the server settings of the previous case too; without this the case with port 0
    // would still find a server.
    std::filesystem::remove(MapPath(AboutIni()));
    if (c.port) UseServer(c.port);
    // The unforced check goes first, while the fresh file holds no CheckDay. With today's date
    // stored it would be quiet merely because it did not ask.
    for (bool force : {false, true}) {
      ui.Boxes.clear();
      const auto start = std::chrono::steady_clock::now();
      CheckForUpdates(force);
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      EXPECT_LT(ms.count(), 3000) << c.what;  // bounded by the short time-outs
      if (force) {
        ASSERT_EQ(ui.Boxes.size(), 1u) << c.what;
        EXPECT_EQ(ui.Boxes[0].text, c.told) << c.what;
        EXPECT_EQ(ui.Boxes[0].flags & MB_ICONMASK, c.icon) << c.what;
      } else {
        EXPECT_TRUE(ui.Boxes.empty()) << c.what;
      }
    }
  }
  // The settings of the last case still apply, so the request fails and the failure comes back as
  // an empty text, without a box.
  EXPECT_EQ(RequestUpdateInfo("ZL6", "1.0.0.0"), "");
}

TEST_F(AboutTest, WaitingForTheServerKeepsWindowsResponsiveAndCanBeStopped) {
  // A server that takes the request and never answers; the request may
  // take 20 s.
  LocalHttpServer silent(LocalHttpServer::Mode::Silent);
  UseServer(silent.Port());
  IniWriteInteger(AboutIni(), "Updates", "RequestTimeout", 20000);

  // The automatic check at a tool's start: a window's timer still runs.
  SetCheckDay("01.01.2024");
  TTimer ticker(nullptr);
  int ticks = 0;
  ticker.SetInterval(10);
  ticker.OnTimer = [&](TObject*) {
    // The timer stops itself at the third tick, which makes the count exact however long the wait
    // goes on.
    if (++ticks == 3) ticker.SetEnabled(false);
  };
  ticker.SetEnabled(true);
  bool stop = false;
  // The callback answers whether to go on waiting: true until the third tick, false from then on.
  // Ticks can only be counted if the wait lets timers run.
  CheckForUpdates(false, [&] { return !(stop = stop || ticks >= 3); });
  EXPECT_EQ(ticks, 3);

  // In the About box the button reads "Stop" during the check and stops it;
  // nothing is said then.
  auto form = CreateAboutForm();
  TTimer user(form.get());
  std::string captionMeanwhile;
  user.SetInterval(100);
  // The scripted click returns only when the check is over, so the second click has to come from a
  // timer that fires during the wait. It switches itself off first, so that it clicks once.
  user.OnTimer = [&](TObject*) {
    user.SetEnabled(false);
    captionMeanwhile = form->UpdatesButton->Caption();
    form->UpdatesButton->Click();
  };
  ui.LoadScript("click UpdatesButton\nclick Button1\n");
  const auto start = std::chrono::steady_clock::now();
  user.SetEnabled(true);
  EXPECT_EQ(form->ShowModal(), mrOk);
  // Far below the 20 s the request may take, so the check was really stopped and did not time out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(captionMeanwhile, "Stop");
  EXPECT_EQ(form->UpdatesButton->Caption(), "Check for updates");
  EXPECT_TRUE(ui.Boxes.empty());

  // Closing the box stops it as well.
  ui.Boxes.clear();
  user.OnTimer = [&](TObject*) {
    user.SetEnabled(false);
    form->Close();
  };
  ui.LoadScript("click UpdatesButton\n");
  user.SetEnabled(true);
  EXPECT_EQ(form->ShowModal(), mrCancel);
  // The start time is still that of the first showing, so the bound covers both showings together.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_TRUE(ui.Boxes.empty());
}

TEST_F(AboutTest, FormShowsVersionScaleAndLanguages) {
  test::TempRoot::WriteFile(root / "Zelk6/ini/Language.ini", "[Language]\nAbout=Info\nVersion:=Fassung:\n");
  // Filler bytes followed by a version resource: the number shown must be found inside the
  // installed file, and it differs from the version of the build.
  test::TempRoot::WriteFile(root / "Zelk6/DLL/Zelk18r6.dll", std::string(4096, 'x') + test::VersionResource(6, 1, 0, 9));
  SetFormScaleFactor(125);
  InitializeTranslate();
  auto form = CreateAboutForm();
  // The language file has no entry for the whole caption, so the part after the dash is translated
  // by itself.
  EXPECT_EQ(form->Caption(), "Zelk 6 - Info");
  EXPECT_EQ(form->ClientHeight(), 356);  // 285 at 125 %
  EXPECT_EQ(form->FormScaleFactorCB->ItemIndex(), 1);
  EXPECT_EQ(form->FormScaleFactorCB->ItemHeight, 20);
  ASSERT_EQ(form->LanguageNamesCB->Items().Count(), 10);
  EXPECT_EQ(form->LanguageNamesCB->Items()[1], "Русский");
  EXPECT_EQ(form->LanguageNamesCB->Items()[9], "Custom");
  // The first entry is the prompt "Select to set.", so the box opens with no language chosen.
  EXPECT_EQ(form->LanguageNamesCB->ItemIndex(), 0);
  form->Show();
  EXPECT_EQ(form->VersionLabel->Caption(), "Fassung: 6.1.0.9");
  EXPECT_EQ(PluginVersionString(), "6.1.0.9");

  // The artwork fills the picture at the form's scale.
  ASSERT_NE(form->Image1->Picture, nullptr);
  EXPECT_EQ(form->Image1->Picture->Width(), 625);
  EXPECT_EQ(form->Image1->Picture->Height(), 188);
  // Two points of different colour show that the bitmap has been drawn on and is not one flat
  // fill.
  EXPECT_NE(form->Image1->Picture->Pixel(10, 10), form->Image1->Picture->Pixel(120, 60));
}

// Without the library in the plug-in's folder the version is the one this
// build carries, and the library file carries it too; an installed file
// without a version gives -1 for each number.
TEST_F(AboutTest, VersionComesFromTheBuild) {
  EXPECT_EQ(PluginVersionString(), ZELK_PROJECT_VERSION);
  const auto carried = ReadFileVersion(ZELK_LIBRARY_PATH);
  ASSERT_TRUE(carried.has_value());
  std::string text;
  // Joins the numbers with dots; the empty text marks the first one, which gets no dot before it.
  for (uint16_t n : *carried) text += (text.empty() ? "" : ".") + std::to_string(n);
  EXPECT_EQ(text, ZELK_PROJECT_VERSION);
  // Once the file is there it decides, even without a version in it; the build's own number is not
  // used as a fallback.
  test::TempRoot::WriteFile(root / "Zelk6/DLL/Zelk18r6.dll", std::string(4096, 'x'));
  EXPECT_EQ(PluginVersionString(), "-1.-1.-1.-1");
}

TEST_F(AboutTest, ClosingStoresTheFormScale) {
  struct Case { const char* stored; const char* script; int written; };
  const Case cases[] = {
      {"110", "", 100},  // no table value: shows 100 % and writes it
      {"100", "set FormScaleFactorCB 200%\nclick Button1\n", 200},
      // Esc closes the box; the choice after it is never made.
      {"150", "key ZelkAboutFm.LanguageNamesCB esc\nset FormScaleFactorCB 100%\n", 150},
  };
  for (const Case& c : cases) {
    IniWriteString(MainIni(), "Position", "FormScaleFactor", c.stored);
    InitializeTranslate();
    // The factor of the session is compared after closing. In the first case it stays at 110,
    // which is within the allowed range, while the file already says 100.
    const int32_t before = GetFormScaleFactor();
    ui.LoadScript(c.script);
    RunAbout();
    EXPECT_EQ(IniReadInteger(MainIni(), "Position", "FormScaleFactor", 0), c.written) << c.stored;
    EXPECT_EQ(GetFormScaleFactor(), before);  // takes effect at the next start
  }
  // Esc ended the last script early, so its second line is left over. The first two scripts were
  // used up.
  EXPECT_EQ(ui.UnusedActions(), std::vector<std::string>{"line 2: set FormScaleFactorCB 100%"});
  EXPECT_TRUE(ui.Boxes.empty());
}

TEST_F(AboutTest, ChoosingALanguageReplacesTheLanguageFile) {
  const std::string german = "[Language]\nNesting=Verschachtelung\n";
  const std::string own = "\xEF\xBB\xBF[Language]\nNesting=Mine\n";
  test::TempRoot::WriteFile(root / "Zelk6/ini/Language.ini", german);
  // The entry "Custom" takes its text from this file. The UTF-8 mark at its start must survive, as
  // the copy is compared byte for byte.
  test::TempRoot::WriteFile(root / "Zelk6/ini/Lang/LanguageOWN.ini", own);
  InitializeTranslate();

  // Neither a language without a file nor the prompt itself may touch the present language file or
  // show a message.
  ui.LoadScript("set LanguageNamesCB #2\nclick Button1\n");  // English: no file shipped
  RunAbout();
  ui.LoadScript("set LanguageNamesCB \"Select to set.\"\nclick Button1\n");
  RunAbout();
  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_EQ(test::TempRoot::ReadFile(root / "Zelk6/ini/Language.ini"), german);

  ui.LoadScript("set LanguageNamesCB Custom\nclick Button1\n");
  RunAbout();
  EXPECT_EQ(test::TempRoot::ReadFile(root / "Zelk6/ini/Language.ini"), own);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Restart CorelDRAW to set language."});
  EXPECT_EQ(ui.Boxes[0].flags & MB_ICONMASK, unsigned{MB_ICONINFORMATION});
  EXPECT_EQ(TranslateText("Nesting"), "Verschachtelung");  // until the host starts again

  // A copy that cannot be made is not reported as done.
  ui.Boxes.clear();
  std::filesystem::remove(root / "Zelk6/ini/Language.ini");
  // A folder with something in it takes the place of the language file, so the copy cannot be
  // written there. The last check makes sure that it was not cleared away to make room.
  std::filesystem::create_directories(root / "Zelk6/ini/Language.ini/blocked");
  ui.LoadScript("set LanguageNamesCB Custom\nclick Button1\n");
  RunAbout();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Unable to proceed."});
  EXPECT_TRUE(std::filesystem::is_directory(root / "Zelk6/ini/Language.ini/blocked"));
}

TEST_F(AboutTest, ButtonsAndLinks) {
  std::vector<std::string> opened;
  SetOpenDocumentHandler([&](std::string_view t) {
    opened.emplace_back(t);
    return true;
  });
  // This run has no language file and the next one does. Label5 opens the English pages in the
  // first and the site's main page in the second.
  ui.LoadScript("click Label4\nclick Label5\nclick UpdatesButton\nclick Button1\n");
  RunAbout();
  test::TempRoot::WriteFile(root / "Zelk6/ini/Language.ini", "[Language]\nNesting=Verschachtelung\n");
  InitializeTranslate();
  ui.LoadScript("click Label5\n");
  RunAbout();
  EXPECT_EQ(opened, (std::vector<std::string>{"mailto:support@zelk.example", "https://zelk.example/en/",
                                              "https://zelk.example/"}));
  // No update server is configured: the button says so.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"No update server is set."});
}

}  // namespace
}  // namespace zelk
