/*
 * Tests the translator without a real window. Language files are written below a temporary root,
 * scripted user actions are played on the form through the headless presenter, and the resulting
 * file bytes, message boxes and form state are compared. The last test goes through the program's
 * entry function instead, with arguments, exit status and error output.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/ui/HeadlessPresenter.h"
#include "support/TempRoot.h"
#include "translator/LanguageFile.h"
#include "translator/Unit1.h"
#include "translator/ZelkTranslator.h"

namespace zelk {
namespace {

// The UTF-8 byte order mark. The custom files these tests write lack it, so finding it in the
// result shows that the translator wrote the file itself.
constexpr const char* kBom = "\xEF\xBB\xBF";

// The presenter is set once ui is built and unset before ui is destroyed, so the global pointer
// does not outlive the object.
class TranslatorTest : public ::testing::Test {
 protected:
  TranslatorTest() { SetPresenter(&ui); }
  ~TranslatorTest() override { SetPresenter(nullptr); }

  std::filesystem::path Own() const { return root / "Zelk6/ini/Lang/LanguageOWN.ini"; }
  std::filesystem::path Russian() const { return root / "Zelk6/ini/Lang/LanguageRUS.ini"; }
  std::string OwnText() const { return test::TempRoot::ReadFile(Own()); }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> out;
    for (const auto& b : ui.Boxes) out.push_back(b.text);
    return out;
  }
  // Starts the program's window, as the program does after seeding, and
  // plays the script on it.
  std::unique_ptr<TForm1> Open(const std::string& script) {
    ui.LoadScript(script);
    auto form = std::make_unique<TForm1>();
    form->Show();
    ui.RunScript();
    // The caller keeps the form, so a test can play further scripts on the same window.
    return form;
  }

  test::TempRoot root;
  HeadlessPresenter ui;
};

// Only the first equals sign divides: "a=b=c" gives the key "a" and the value "b=c". Spaces around
// both parts are dropped, a line without the sign is a key with an empty value, and an empty key
// is accepted.
TEST_F(TranslatorTest, LinesSplitAtTheFirstEqualsSign) {
  struct Case { const char* line; LanguageLine split; };
  const Case cases[] = {
      {"a=b=c", {"a", "b=c"}},
      {"Nesting=Раскрой", {"Nesting", "Раскрой"}},
      {"  Select shapes.  =  Выберите объекты. ", {"Select shapes.", "Выберите объекты."}},
      {"No equals sign", {"No equals sign", ""}},
      {"Empty=", {"Empty", ""}},
      {"=value", {"", "value"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitLanguageLine(c.line), c.split) << c.line;
}

TEST_F(TranslatorTest, FirstStartSeedsTheCustomFileAndLaterStartsLeaveIt) {
  test::TempRoot::WriteFile(Russian(), std::string(kBom) +
                                           "; shipped\r\n[Other]\r\nx=y\r\n[Language]\r\nAbout=О программе\r\n"
                                           "Nesting=Раскрой\r\n\r\na=b=c\r\nNo equals sign\r\n");
  ASSERT_TRUE(SeedOwnLanguageFile());
  // Only keys of the [Language] section arrive, each with itself as its value: "a=b=c" has the key
  // "a" and becomes "a=a". The comment, the [Other] section and the blank line are left out.
  const std::string seeded = std::string(kBom) +
                             "[Language]\r\nAbout=About\r\nNesting=Nesting\r\na=a\r\nNo equals sign=No equals sign\r\n";
  EXPECT_EQ(OwnText(), seeded);

  // The window lists the keys, each with the key text as old and new value.
  auto form = Open("set ListBox1 #1\n");
  EXPECT_EQ(form->ListBox1->Items().Lines(),
            (std::vector<std::string>{"About", "Nesting", "a", "No equals sign"}));
  EXPECT_EQ(form->OldValues, form->Keys);
  EXPECT_EQ(form->NewValues, form->Keys);
  EXPECT_EQ(form->Memo1->Text(), "Nesting");
  EXPECT_EQ(form->Edit1->Text(), "Nesting");

  // An existing file stays as it is, whatever it holds.
  for (const std::string& own : {std::string("[Language]\nAbout=Info\n"), std::string("not an ini file")}) {
    test::TempRoot::WriteFile(Own(), own);
    ASSERT_TRUE(SeedOwnLanguageFile());
    EXPECT_EQ(OwnText(), own);
  }

  // Without the Russian file (and its folder) the custom file holds only the section.
  std::filesystem::remove_all(root / "Zelk6/ini/Lang");
  // The whole folder was removed above, so seeding has to create it again before it can write the
  // file.
  ASSERT_TRUE(SeedOwnLanguageFile());
  EXPECT_EQ(OwnText(), std::string(kBom) + "[Language]\r\n");
  EXPECT_TRUE(ui.Boxes.empty());
}

// Each case writes a custom file, plays one session up to the closing of the window, and compares
// the file and the edit afterwards. The question about saving is expected once in each session,
// even straight after a save.
TEST_F(TranslatorTest, EditingSessions) {
  // Shared by two cases, which ties saving from the menu and answering Yes to the same bytes.
  const std::string yesOrSave = std::string(kBom) + "[Language]\r\nAbout=Info\r\n";
  struct Case {
    const char* what;
    const char* own;     // the custom file before
    const char* script;
    // Where the translator writes, the result has the byte order mark and CRLF line ends. The case
    // answered with No expects the bare line feeds of its input, so even a rewrite with the same
    // texts would show.
    std::string after;   // the custom file after
    const char* edit;    // the edit's text at the end
  };
  // In the case that types x and y, the first character replaces the loaded "2" and the second is
  // added, giving "xy", which is still there after a visit to A. In the last case "[language]"
  // counts as the same section as "[Language]": B moves up beside A, the second heading
  // disappears, and [Notes], [Info] and the comment stay.
  const Case cases[] = {
      {"one key translated and saved", "[Language]\nAbout=About\n",
       "set ListBox1 About\nset Edit1 Über\nclick Savelanguagefile1\nclose\nanswer no\n",
       std::string(kBom) + "[Language]\r\nAbout=Über\r\n", "Über"},
      {"a value holding equals signs is kept", "[Language]\r\na=b=c\r\n",
       "set ListBox1 a\nclick Savelanguagefile1\nclose\nanswer no\n",
       std::string(kBom) + "[Language]\r\na=b=c\r\n", "b=c"},
      {"typing with nothing selected stores nothing", "[Language]\r\nAbout=About\r\n",
       "type Edit1 zzz\nclick Savelanguagefile1\nclose\nanswer no\n",
       std::string(kBom) + "[Language]\r\nAbout=About\r\n", "zzz"},
      {"No writes nothing", "[Language]\nAbout=About\n",
       "set ListBox1 #0\nset Edit1 Info\nclick Exit1\nanswer no\n", "[Language]\nAbout=About\n", "Info"},
      {"Yes writes what saving writes", "[Language]\nAbout=About\n",
       "set ListBox1 #0\nset Edit1 Info\nclick Exit1\nanswer yes\n", yesOrSave, "Info"},
      {"saving writes what Yes writes", "[Language]\nAbout=About\n",
       "set ListBox1 #0\nset Edit1 Info\nclick Savelanguagefile1\nclose\nanswer no\n", yesOrSave, "Info"},
      // Down with nothing selected takes the first key; Down on the last and
      // Up on the first stay; the text typed for a key survives leaving it.
      {"arrow keys move the selection", "[Language]\r\nA=1\r\nB=2\r\n",
       "key Edit1 Down\nset Edit1 one\nkey Edit1 Down\nkey Edit1 Down\nset Edit1 two\nkey Edit1 Up\nkey Edit1 Up\n"
       "click Savelanguagefile1\nclose\nanswer no\n",
       std::string(kBom) + "[Language]\r\nA=one\r\nB=two\r\n", "one"},
      {"clicking another key keeps the text typed", "[Language]\r\nA=1\r\nB=2\r\n",
       "set ListBox1 B\ntype Edit1 x\ntype Edit1 y\nset ListBox1 A\nset ListBox1 B\nclick Exit1\nanswer yes\n",
       std::string(kBom) + "[Language]\r\nA=1\r\nB=xy\r\n", "xy"},
      {"other sections are kept as they were",
       "; my translation\r\n[Notes]\r\nBy=me\r\n\r\n[language]\r\nA=1\r\n[Info]\r\nx\r\n[Language]\r\nB=2\r\n",
       "set ListBox1 B\nset Edit1 zwei\nclick Exit1\nanswer yes\n",
       std::string(kBom) + "; my translation\r\n[Notes]\r\nBy=me\r\n\r\n[Language]\r\nA=1\r\nB=zwei\r\n[Info]\r\nx\r\n",
       "zwei"},
  };
  for (const Case& c : cases) {
    test::TempRoot::WriteFile(Own(), c.own);
    // ui serves all cases, so without this the checks of Boxes[0] would look at the box of the
    // first case.
    ui.Boxes.clear();
    auto form = Open(c.script);
    EXPECT_EQ(OwnText(), c.after) << c.what;
    EXPECT_EQ(form->Edit1->Text(), c.edit) << c.what;
    EXPECT_FALSE(form->Visible()) << c.what;
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Save result?"}) << c.what;
    EXPECT_EQ(ui.Boxes[0].caption, "Zelk 6");
    EXPECT_EQ(ui.Boxes[0].flags, unsigned{MB_YESNO | MB_ICONWARNING | MB_TOPMOST | MB_TASKMODAL});
    // An action left over would mean that part of the script never took effect, and the
    // comparisons above would prove less than they seem to.
    EXPECT_TRUE(ui.UnusedActions().empty()) << c.what;
  }
}

// The failures are made by putting a folder where the file belongs. Unlike permission bits, this
// also works when the tests run as root.
TEST_F(TranslatorTest, FilesThatCannotBeReadOrWrittenAreNamedAndLoseNothing) {
  // A Russian file that cannot be read: no custom file is made.
  std::filesystem::create_directories(Russian());
  EXPECT_FALSE(SeedOwnLanguageFile());
  EXPECT_FALSE(std::filesystem::exists(Own()));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Cannot read the language file " + Russian().string() + "."});
  EXPECT_EQ(ui.Boxes[0].flags & MB_ICONMASK, unsigned{MB_ICONERROR});
  std::filesystem::remove_all(Russian());

  // A custom file that cannot be read: the window closes without asking.
  ui.Boxes.clear();
  std::filesystem::create_directories(Own());
  // The script is empty because the failure already comes while the window is being opened.
  auto unread = Open("");
  EXPECT_FALSE(unread->Visible());
  EXPECT_TRUE(unread->FileFailed());
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Cannot read the language file " + Own().string() + "."});
  std::filesystem::remove_all(Own());

  // A save that fails leaves no part of a file behind; closing with Yes
  // then keeps the window and the texts typed.
  ui.Boxes.clear();
  test::TempRoot::WriteFile(Own(), "[Language]\r\nAbout=About\r\n");
  auto form = Open("set ListBox1 #0\nset Edit1 Info\n");
  std::filesystem::remove(Own());
  // The form has read its file by now, so only writing can fail. The folder has content, so a file
  // cannot be renamed over it and a plain remove does not clear it away.
  std::filesystem::create_directories(Own() / "in-the-way");
  ui.LoadScript("click Savelanguagefile1\nclick Exit1\nanswer yes\n");
  ui.RunScript();
  const std::string failed = "Cannot write the language file " + Own().string() + ".";
  // The first message comes from the menu's save, the question from Exit, and the second message
  // from the save that Yes starts.
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{failed, "Save result?", failed}));
  EXPECT_TRUE(form->Visible());
  EXPECT_TRUE(form->FileFailed());
  // A temporary file left by either failed save would raise the count to 2. The iterator does not
  // descend, so the folder inside the obstacle is not counted.
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(root / "Zelk6/ini/Lang")) entries += e.exists();
  EXPECT_EQ(entries, 1u);  // the folder in the way, nothing else

  // With the obstacle gone, the same window saves the text typed before the failures, and its
  // failure state is cleared.
  std::filesystem::remove_all(Own());
  ui.LoadScript("click Exit1\nanswer yes\n");
  ui.RunScript();
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(form->FileFailed());
  EXPECT_EQ(OwnText(), std::string(kBom) + "[Language]\r\nAbout=Info\r\n");
}

TEST_F(TranslatorTest, ProgramArgumentsAndExitStatus) {
  test::TempRoot::WriteFile(Russian(), "[Language]\r\nAbout=О программе\r\n");
  // The fifth action names no control of the window. It is reported with its line number, yet the
  // status expected below stays 0.
  test::TempRoot::WriteFile(root / "s.txt", "set ListBox1 About\nset Edit1 Info\nclick Exit1\nanswer yes\nclick Nothing\n");
  test::TempRoot::WriteFile(root / "bad.txt", "frobnicate\n");
  const std::string r = root.Path().string();
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;  // in standard error
  };
  const Case cases[] = {
      {{"--root", r, "--headless", "--script", (root / "s.txt").string()}, 0,
       "Zelk 6: Save result?\nzelk-translator: script action not used: line 5: click Nothing\n"},
      {{"--root", r, "--headless", "--script", (root / "bad.txt").string()}, 2, "script line 1"},
      {{"--root", r, "--script", (root / "s.txt").string()}, 2, "only with --headless"},
      {{"--root"}, 2, "--root needs a value"},
      {{"--frob"}, 2, "unknown option --frob"},
      {{"--headless", "file.ini"}, 2, "unexpected argument file.ini"},
  };
  for (const Case& c : cases) {
    std::ostringstream err;
    EXPECT_EQ(RunTranslator(c.args, err), c.status) << c.message;
    // The message need only occur somewhere in the output, so a case can give just the telling
    // part of it.
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  }
  // Only the first run edits anything. Its text still being there shows that the five refused runs
  // left the custom file alone.
  EXPECT_EQ(OwnText(), std::string(kBom) + "[Language]\r\nAbout=Info\r\n");

  // The custom file cannot be read: status 1, and the file is named.
  std::filesystem::remove(Own());
  std::filesystem::create_directories(Own());
  std::ostringstream err;
  EXPECT_EQ(RunTranslator({"--root", r, "--headless"}, err), 1);
  // In a headless run a message box is written to the error stream as its caption, a colon and its
  // text.
  EXPECT_EQ(err.str(), "Zelk 6: Cannot read the language file " + Own().string() + ".\n");
}

}  // namespace
}  // namespace zelk
