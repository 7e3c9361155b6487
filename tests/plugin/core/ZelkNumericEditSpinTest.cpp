#include <gtest/gtest.h>

#include "platform/base/NumberFormat.h"
#include "platform/ui/HeadlessPresenter.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {
namespace {

class SeparatorScope {
 public:
  explicit SeparatorScope(char sep) : saved_(DecimalSeparator()) { SetDecimalSeparator(sep); }
  ~SeparatorScope() { SetDecimalSeparator(saved_); }

 private:
  char saved_;
};

// A dialog with a length field in millimetres, a second field that keeps its
// unit, and a plain edit to move the focus to.
class SpinEditTest : public ::testing::Test {
 protected:
  SpinEditTest() {
    ui.Clock = &clock.Clock();
    SetPresenter(&ui);
    form.SetName("DemoFm");
    panel = form.Make<TPanel>();
    panel->SetParent(&form);
    width = form.Make<TZelkSpinEdit>();
    width->SetName("WidthSE");
    width->SetParent(panel);
    width->ValueType = vtFloat;
    width->EnableConvert = true;
    width->MinKoef = width->MaxKoef = 1000;  // as every dialog stores them
    width->OnChange = [this](TObject*) { ++changes; };
    count = form.Make<TZelkSpinEdit>();
    count->SetName("CountSE");
    count->SetParent(&form);
    other = form.Make<TEdit>();
    other->SetName("OtherE");
    other->SetParent(&form);
    form.Show();
  }
  ~SpinEditTest() override {
    form.Hide();
    SetPresenter(nullptr);
  }
  void Run(const std::string& script) {
    ui.LoadScript(script);
    ui.RunScript();
  }

  ScopedManualClock clock;
  HeadlessPresenter ui;
  TForm form;
  TPanel* panel;
  TZelkSpinEdit* width;
  TZelkSpinEdit* count;
  TEdit* other;
  int changes = 0;
};

TEST_F(SpinEditTest, UnitsSwitchFactorDecimalsAndText) {
  struct Case {
    int unit, base;
    int decimals;
    double koef;
    const char* text;
  };
  const Case cases[] = {
      {0, 2, 2, 1, "254.00"},           {1, 2, 5, 0.001, "0.25400"},
      {2, 2, 4, 1 / 25.4, "10.0000"},   {8, 1, 3, 0.1, "25.400"},
      {4, 0, 0, 1, "254"},              {3, 0, 2, 1 / 914.4, "0.28"},
      {5, 0, 2, 1e-6, "0.00"},          {6, 1, 3, 1 / 645.16, "0.394"},
      {7, 0, 2, 1 / 836127.36, "0.00"},
  };
  width->SetValue(254);
  count->Decimal = 1;
  count->SetValue(3);
  for (const Case& c : cases) {
    SetSpinEditUnits(&form, c.unit, c.base);
    EXPECT_EQ(width->Decimal, c.decimals) << c.unit;
    EXPECT_DOUBLE_EQ(width->Koef(), c.koef) << c.unit;
    EXPECT_EQ(width->Text(), c.text) << c.unit;
    EXPECT_DOUBLE_EQ(width->Value(), 254);
    // A field that does not follow the unit keeps its factor and decimals.
    EXPECT_EQ(count->Decimal, 1);
    EXPECT_DOUBLE_EQ(count->Koef(), 1);
  }
  // An index beyond the list keeps the factor.
  SetSpinEditUnits(&form, 2, 2);
  SetSpinEditUnits(width, -1, 0);
  EXPECT_DOUBLE_EQ(width->Koef(), 1 / 25.4);
  EXPECT_EQ(width->Decimal, 2);
}

TEST_F(SpinEditTest, TypingInInchesGivesMillimetres) {
  SetSpinEditUnits(&form, 2, 0);
  EXPECT_EQ(width->Text(), "0.00");
  changes = 0;
  Run("set WidthSE 3.5\n");
  EXPECT_DOUBLE_EQ(width->Value(), 3.5 * 25.4);
  EXPECT_EQ(changes, 4);  // cleared, then one per character
  Run("type OtherE x\n");
  EXPECT_EQ(width->Text(), "3.50");
  EXPECT_NEAR(width->Value(), 88.9, 1e-12);

  // Leaving the field rounds the value to what it shows, and says so.
  width->SetValue(100);
  EXPECT_EQ(width->Text(), "3.94");
  changes = 0;
  Run("click WidthSE\nclick OtherE\n");
  EXPECT_NEAR(width->Value(), 3.94 * 25.4, 1e-9);
  EXPECT_EQ(changes, 1);
}

TEST_F(SpinEditTest, TypedTextIsFilteredAndClamped) {
  width->MinValue = 5;
  width->MaxValue = 100;
  width->SetValue(50);
  struct Case {
    const char* typed;
    const char* text;
    double value;
    int beeps;
  };
  const Case cases[] = {
      {"2", "2", 5, 0},           // on the way to 25: kept while the value is clamped
      {"25", "25", 25, 0},        //
      {"250", "100.00", 100, 0},  // no typing brings it back into the range
      {"-3", "5.00", 5, 0},       // below a positive minimum
      {"-", "-", 50, 0},          // not a number yet
      {"1-2", "1-2", 5, 0},       // never a number
      {"1.5.", "1.5", 5, 1},      // a second separator is refused
      {"7a", "7", 7, 1},          // so is a letter
      {"--", "-", 50, 1},         // and a second minus
  };
  for (const Case& c : cases) {
    width->SetValue(50);
    ui.Beeps = 0;
    Run(std::string("set WidthSE ") + c.typed + "\n");
    EXPECT_EQ(width->Text(), c.text) << c.typed;
    EXPECT_DOUBLE_EQ(width->Value(), c.value) << c.typed;
    EXPECT_EQ(ui.Beeps, c.beeps) << c.typed;
  }
  // A separator may replace one only over the whole text.
  width->SetValue(12.5);
  width->SelectAll();
  char32_t sep = '.';
  width->PressKey(0, sep);
  EXPECT_EQ(width->Text(), ".");
}

TEST_F(SpinEditTest, LocaleSeparatorAndIntegerFields) {
  SeparatorScope comma(',');
  Run("set WidthSE 2,5\n");
  EXPECT_DOUBLE_EQ(width->Value(), 2.5);
  Run("set WidthSE 3.5\n");
  EXPECT_EQ(width->Text(), "35");

  // An integer field in inches stores whole millimetres; a number beyond
  // 32 bits leaves the value as it was.
  count->EnableConvert = true;
  SetSpinEditUnits(count, 2, 0);
  Run("set CountSE 4\n");
  EXPECT_DOUBLE_EQ(count->Value(), 102);  // 101.6 rounded
  EXPECT_EQ(count->Text(), "4");
  count->SetText("99999999999");
  EXPECT_DOUBLE_EQ(count->Value(), 102);
  EXPECT_EQ(count->ValueInteger(), 102);
}

TEST_F(SpinEditTest, LimitsAndFocus) {
  // Equal limits clamp nothing.
  width->SetValue(-1e6);
  EXPECT_DOUBLE_EQ(width->Value(), -1e6);
  width->MinValue = 0;
  width->MaxValue = 500;
  width->SetValue(400);
  width->MaxValue = 300;
  EXPECT_DOUBLE_EQ(width->Value(), 400);  // until the focus leaves
  Run("click WidthSE\n");
  EXPECT_EQ(width->SelLength(), 6);  // entering selects the text
  Run("click OtherE\n");
  EXPECT_DOUBLE_EQ(width->Value(), 300);
  EXPECT_EQ(width->Text(), "300.00");
}

TEST_F(SpinEditTest, ArrowsAndCursorKeysStep) {
  width->Increment = 0.5;
  Run("click WidthSE.SpinUp\nclick WidthSE.SpinUp\nclick DemoFm.WidthSE.SpinDown\nkey WidthSE up\n");
  EXPECT_DOUBLE_EQ(width->Value(), 1);
  EXPECT_EQ(width->Text(), "1.00");

  // Held down: a step after 400 ms, then every 100 ms, and one on release.
  Run("click OtherE\nmouse WidthSE.SpinUp down 3 3\n");
  EXPECT_TRUE(width->Focused());  // pressing an arrow focuses the field
  Run("wait 1000\nmouse WidthSE.SpinUp up 3 3\n");
  EXPECT_DOUBLE_EQ(width->Value(), 1 + 8 * 0.5);
  // Released elsewhere: no click; moved off while held: no repeats.
  Run("mouse WidthSE.SpinDown down 3 3\nmouse WidthSE.SpinDown move 40 40\nwait 1000\n"
      "mouse WidthSE.SpinDown up 40 40\nwait 1000\n");
  EXPECT_DOUBLE_EQ(width->Value(), 5);

  // A read-only field only beeps.
  width->SetReadOnly(true);
  ui.Beeps = 0;
  Run("click WidthSE.SpinUp\nkey WidthSE down\nkey WidthSE backspace\n");
  EXPECT_DOUBLE_EQ(width->Value(), 5);
  EXPECT_EQ(width->Text(), "5.00");
  EXPECT_EQ(ui.Beeps, 3);
}

TEST_F(SpinEditTest, ChangeEventsAndReentrantHandlers) {
  width->MaxValue = 100;
  width->MinValue = 1;
  std::vector<std::string> seen;
  width->OnChange = [&](TObject*) {
    seen.push_back(width->Text());
    // A handler that writes the value again does not loop.
    if (width->Value() > 90) width->SetValue(width->Value());
  };
  Run("set WidthSE 250\n");
  // The replacement of "250" by the limit fires no event of its own.
  EXPECT_EQ(seen, (std::vector<std::string>{"", "2", "25", "100.00"}));
  EXPECT_DOUBLE_EQ(width->Value(), 100);
}

TEST_F(SpinEditTest, LayoutAndClipboard) {
  width->SetBounds(10, 10, 80, 10);
  EXPECT_EQ(width->Height(), width->MinHeight());
  // The system's border and font heights are device pixels: where the
  // window system doubles every pixel, the field needs fewer of its own.
  const int single = width->MinHeight();
  ui.PixelRatio = 2;
  EXPECT_LT(width->MinHeight(), single);
  EXPECT_GE(width->MinHeight(), single / 2 + 6);  // the text's own height stays
  ui.PixelRatio = 1;
  TZelkSpinButton* b = width->Button();
  EXPECT_EQ(b->Left(), 80 - 15 - 5);
  EXPECT_EQ(b->Height(), width->Height() - 5);
  EXPECT_EQ(width->EditRect().Right, b->Left() - 2);
  EXPECT_EQ(b->UpButton()->Height(), b->Height() / 2);
  EXPECT_EQ(b->DownButton()->Top(), b->UpButton()->Height() - 1);
  EXPECT_EQ(b->DownButton()->Top() + b->DownButton()->Height(), b->Height());
  b->SetWidth(5);
  EXPECT_EQ(b->Width(), 15);

  width->HideSpin = true;
  width->SetWidth(60);
  EXPECT_FALSE(b->Visible());
  EXPECT_EQ(width->EditRect().Right, 58);

  width->SetText("1");
  width->SelectAll();
  width->EditorEnabled = false;
  width->UserPaste("7");
  EXPECT_EQ(width->Text(), "1");
  width->EditorEnabled = true;
  width->UserPaste("7");
  EXPECT_EQ(width->Text(), "7");
}

}  // namespace
}  // namespace zelk
