#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/DateTime.h"
#include "platform/ui/HeadlessPresenter.h"
#include "plugin/core/ZelkNumericEdit.h"
#include "support/TempRoot.h"

namespace zelk {
namespace {

class NumericEditTest : public ::testing::Test {
 protected:
  NumericEditTest() : now(*TryEncodeDate(2024, 12, 17) + (14 * 60 + 5) / 1440.0) {
    SetPresenter(&ui);
    form.SetName("TimeFm");
    price = form.Make<TZelkNumericEdit>();
    price->SetName("etPrice");
    price->SetParent(&form);
    price->OnChange = [this](TObject*) { ++changes; };
    other = form.Make<TEdit>();
    other->SetName("OtherE");
    other->SetParent(&form);
    form.Show();
  }
  ~NumericEditTest() override {
    form.Hide();
    SetPresenter(nullptr);
  }
  void Run(const std::string& script) {
    ui.LoadScript(script);
    ui.RunScript();
  }
  std::string Log() const { return test::TempRoot::ReadFile(root / "log.txt"); }

  test::TempRoot root;
  ScopedNow now;
  HeadlessPresenter ui;
  TForm form;
  TZelkNumericEdit* price;
  TEdit* other;
  int changes = 0;
};

TEST_F(NumericEditTest, ErrorsGoToTheCrashLogAndTheValueStays) {
  Run("set etPrice 2147483648\n");
  EXPECT_DOUBLE_EQ(price->Value(), 214748364);
  EXPECT_EQ(price->Text(), "2147483648");
  EXPECT_EQ(changes, 11);  // the failing character still fires the event
  const std::string line = "17.12.2024   14:05  Crash TZelkNumericEdit.Change  in  TZelkNumericEdit\r\n";
  EXPECT_EQ(Log(), line);

  // A float field cannot read a separator alone either; the log grows.
  price->SetValueType(vtFloat);
  Run("set etPrice .5\n");
  EXPECT_DOUBLE_EQ(price->Value(), 0.5);
  EXPECT_EQ(Log(), line + line);

  // A log that cannot be written is passed over.
  std::filesystem::remove(root / "log.txt");
  std::filesystem::create_directory(root / "log.txt");
  Run("set etPrice -.\n");
  EXPECT_DOUBLE_EQ(price->Value(), 0.5);
}

TEST_F(NumericEditTest, KeysFocusAndLimits) {
  price->SetValueType(vtFloat);
  price->SetDecimal(1);
  price->SetValue(2.26);
  EXPECT_EQ(price->Text(), "2.3");
  Run("key etPrice up\nkey etPrice a\n");
  EXPECT_DOUBLE_EQ(price->Value(), 2.26);  // the cursor keys only move the caret
  EXPECT_EQ(price->Text(), "2.3");         // a refused character, without a sound
  EXPECT_EQ(ui.Beeps, 0);

  // Leaving rounds the value to the shown decimals and says so.
  changes = 0;
  Run("click OtherE\n");
  EXPECT_DOUBLE_EQ(price->Value(), 2.3);
  EXPECT_EQ(changes, 1);

  price->SupportUpDownKeys = true;
  price->Increment = 0.5;
  Run("key etPrice up\nkey etPrice up\nkey etPrice down\n");
  EXPECT_DOUBLE_EQ(price->Value(), 2.8);

  // Typing is clamped as in the spin edit; a lowered limit is not applied
  // when the focus leaves.
  price->SetMinValue(1);
  price->SetMaxValue(10);
  Run("set etPrice 25\n");
  EXPECT_EQ(price->Text(), "10.0");
  price->SetMaxValue(5);
  Run("click OtherE\n");
  EXPECT_DOUBLE_EQ(price->Value(), 10);

  // Millimetres shown in metres; the numeric edit is not part of a unit switch.
  price->EnableConvert = true;
  price->SetConvertTo(ctM);
  EXPECT_EQ(price->Text(), "0.0");
  price->SetDecimal(3);
  price->SetKoef(price->Koef());
  EXPECT_EQ(price->Text(), "0.005");  // shown within the lowered limit
  SetSpinEditUnits(&form, 2, 2);
  EXPECT_DOUBLE_EQ(price->Koef(), 0.001);
  EXPECT_TRUE(Log().empty());
}

}  // namespace
}  // namespace zelk
