/*
 * Checks the translation of texts and forms from a language file, and the scaling of forms by a
 * stored percentage. Texts and scale factor are shared state that InitializeTranslate reads from
 * the ini files and FinalizeTranslate drops. A test therefore writes its files first, loads them,
 * and only then translates or scales. The presenter supplies the screen size where a dialog has to
 * fit.
 */
#include <gtest/gtest.h>

#include "platform/ui/Forms.h"
#include "platform/ui/HeadlessPresenter.h"
#include "platform/ui/Menus.h"
#include "plugin/core/Options.h"
#include "plugin/core/Translate.h"
#include "support/TempRoot.h"

namespace zelk {
namespace {

class TranslateTest : public ::testing::Test {
 protected:
  // An empty argument leaves that file as it is on disk, it does not clear it. The call may be
  // repeated within a test to load new contents.
  void Load(const std::string& language, const std::string& mainConfig = "") {
    if (!language.empty()) test::TempRoot::WriteFile(root / "Zelk6/ini/Language.ini", language);
    if (!mainConfig.empty()) test::TempRoot::WriteFile(root / "Zelk6/ini/TZelkMainFm/config.ini", mainConfig);
    InitializeTranslate();
  }
  // The destructor's body runs before the members are destroyed, so the temp root is still there
  // at this point.
  ~TranslateTest() override { FinalizeTranslate(); }
  test::TempRoot root;
};

TEST_F(TranslateTest, TextsFromAUtf8FileWithMarkAndMixedCaseKeys) {
  // The file starts with the UTF-8 mark, and section and key differ in case from what is looked
  // up. None of this may keep the text from being found.
  Load("\xEF\xBB\xBF[LANGUAGE]\r\nselect SHAPES.=Выберите фигуры.\r\nCancel=Отмена\r\n");
  EXPECT_EQ(TranslateText("  Select shapes.  "), "Выберите фигуры.");
  // A text without an entry comes back untranslated but still trimmed, tabs included.
  EXPECT_EQ(TranslateText("\tCreate document "), "Create document");
  EXPECT_EQ(TranslateText("   "), "");
  EXPECT_EQ(TranslateText(""), "");
}

TEST_F(TranslateTest, FormsAreTranslatedKeepingChoicesAndNames) {
  Load("[Language]\nZelk 6 - About=Zelk 6 - О программе\nAbout=О программе\nmm=мм\ninch=дюйм\nCancel=Отмена\n"
       "Tip=Совет\nNesting=Раскладка\n");
  TForm f;
  // The names of the form and the combo box are also keys of the language file, so a translation
  // that touched names would show up at the end.
  f.SetName("Cancel");
  f.SetCaption("Zelk 6");
  auto* combo = f.Make<TComboBox>();
  combo->SetName("mm");
  combo->SetParent(&f);
  combo->Items().Assign({"mm", "cm", "inch"});
  combo->SetItemIndex(2);
  auto* button = f.Make<TButton>();
  button->SetCaption("Cancel");
  button->SetHint("Tip");
  button->SetParent(&f);
  // The popup menu is given no parent, yet the text of its item has to be translated too.
  auto* menu = f.Make<TPopupMenu>();
  auto* item = f.Make<TMenuItem>();
  item->SetCaption("Nesting");
  menu->Items().Add(item);

  TranslateForm(&f, "About", false);
  EXPECT_EQ(f.Caption(), "Zelk 6 - О программе");
  EXPECT_EQ(combo->Items().Lines(), (std::vector<std::string>{"мм", "cm", "дюйм"}));
  // Replacing the item texts must not lose the choice: index 2 stays and its text turns from inch
  // into the translated word.
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(combo->Text(), "дюйм");
  EXPECT_EQ(button->Caption(), "Отмена");
  EXPECT_EQ(button->Hint(), "Совет");
  EXPECT_EQ(item->Caption(), "Раскладка");
  EXPECT_EQ(f.Name(), "Cancel");
  EXPECT_EQ(combo->Name(), "mm");
}

TEST_F(TranslateTest, LearnModeWritesKeyEqualsKey) {
  Load("[Language]\nKnown=Bekannt\n");
  SetTranslateLearnMode(true);
  EXPECT_EQ(TranslateText(" New text "), "New text");
  // The first equals sign ends the key in an ini line, so this text would be read back as key a
  // with value b.
  EXPECT_EQ(TranslateText("a=b"), "a=b");  // cannot be a key
  EXPECT_EQ(TranslateText("Known"), "Bekannt");
  SetTranslateLearnMode(false);
  TranslateText("Not learned");
  const std::string saved = test::TempRoot::ReadFile(root / "Zelk6/ini/Language.ini");
  // The new key is stored trimmed, the known one is not added twice, and lines end in CR LF
  // although the loaded file had LF alone.
  EXPECT_EQ(saved, "[Language]\r\nKnown=Bekannt\r\nNew text=New text\r\n");
}

TEST_F(TranslateTest, FormScaleFactorIsLimitedAtLoad) {
  struct Case { const char* stored; int factor; };
  // The range is 100 to 200: 250 comes down, 80 goes up, and a value that is no number counts as
  // 100.
  const Case cases[] = {{"250", 200}, {"80", 100}, {"150", 150}, {"abc", 100}};
  for (const Case& c : cases) {
    Load("", std::string("[Position]\nFormScaleFactor=") + c.stored + "\n");
    EXPECT_EQ(GetFormScaleFactor(), c.factor) << c.stored;
  }
  SetFormScaleFactor(250);  // stored as given
  EXPECT_EQ(GetFormScaleFactor(), 250);
  EXPECT_EQ(IniReadInteger(FormSettingsFile("TZelkMainFm"), "Position", "FormScaleFactor", 0), 250);
}

TEST_F(TranslateTest, ScalingRoundsHalvesToEven) {
  Load("", "[Position]\nFormScaleFactor=125\n");
  TForm f;
  f.SetClientWidth(400);
  f.SetClientHeight(200);
  auto* combo = f.Make<TComboBox>();
  combo->SetParent(&f);
  combo->Style = TComboBoxStyle::csOwnerDrawFixed;
  combo->ItemHeight = 18;
  combo->SetHeight(24);
  auto* list = f.Make<TListBox>();
  list->SetParent(&f);
  list->Style = TListBoxStyle::lbOwnerDrawFixed;
  list->ItemHeight = 14;  // 17.5 -> 18
  ScaleFormToFactor(&f);
  // At 125 % the combo's 18 gives 22.5 and the list's 14 gives 17.5. Both halves go to the even
  // neighbour, 22 and 18, where plain rounding up would give 23 for the first.
  EXPECT_EQ(combo->ItemHeight, 22);
  EXPECT_EQ(combo->Height(), 30);
  EXPECT_EQ(list->ItemHeight, 18);
  EXPECT_EQ(f.ClientWidth(), 500);
  // 285 gives 356.25, so this one is no half and simply rounds down.
  SetScaledHeight(&f, 285);
  EXPECT_EQ(f.ClientHeight(), 356);
  SetScaledWidth(&f, 290);  // 362.5
  EXPECT_EQ(f.ClientWidth(), 362);
}

// A dialog larger than the screen at the form scale is scaled as far as it
// fits with its frame; never below the device's pixels: 100 %, or 50 %
// where the window system doubles every pixel (the dialog then looks as at
// 200 % on a screen of half its size).
TEST_F(TranslateTest, ADialogTooLargeForTheScreenIsScaledAsFarAsItFits) {
  struct Case {
    int factor, width, height;
    double ratio;
    int least, most;  // the scale it gets
  };
  // The height decides here. On 768 lines a client height of 420 could reach at most 182 %, less
  // with the frame, hence 150 to 180. On 300 lines it would be 71 %, so the floor of 100 % takes
  // over.
  const Case cases[] = {
      {200, 1920, 1080, 1, 200, 200},  // fits as asked
      {200, 1366, 768, 1, 150, 180},   // shrunk to fit
      {100, 683, 384, 2, 70, 85},      // 1366 x 768 doubled: as at 200 % on it
      {100, 683, 300, 1, 100, 100},    // a screen too small: 100 % and scrolled
      {100, 200, 100, 2, 50, 50},      // no smaller than the device's pixels
  };
  for (const Case& c : cases) {
    HeadlessPresenter ui;
    ui.Width = c.width;
    ui.Height = c.height;
    ui.PixelRatio = c.ratio;
    SetPresenter(&ui);
    Load("", "[Position]\nFormScaleFactor=" + std::to_string(c.factor) + "\n");
    TForm f;
    f.BorderStyle = TBorderStyle::bsSingle;
    f.SetClientWidth(520);
    f.SetClientHeight(420);
    ScaleFormToFactor(&f);
    EXPECT_GE(f.ScaledPercent, c.least) << c.width << "x" << c.height << " at " << c.ratio;
    EXPECT_LE(f.ScaledPercent, c.most) << c.width << "x" << c.height << " at " << c.ratio;
    // Leaves out the two cases held at the floor, where the dialog is larger than the screen and
    // would fail these checks.
    if (c.least != c.most || c.factor == 200) {
      EXPECT_LE(f.Height(), c.height);
      EXPECT_LE(f.Width(), c.width);
    }
    // The fixture's destructor finalizes once more after the last round, so this call has to bear
    // being repeated.
    FinalizeTranslate();
    // The presenter is a local of this round and must be taken out before it is destroyed.
    SetPresenter(nullptr);
  }
}

}  // namespace
}  // namespace zelk
