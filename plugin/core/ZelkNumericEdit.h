#pragma once
// The plain numeric field: the value model of the spin edit without arrows
// (value in model units, display factor, decimals, limits, key filter,
// clamping while typing, rounding when the focus leaves). The cursor keys
// step the value only when SupportUpDownKeys is on. Every operation catches
// its own errors and appends a line about them to the crash log.

#include <string>
#include <string_view>

#include "platform/ui/StdCtrls.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {

class TZelkNumericEdit : public TEdit {
  ZELK_COMPONENT(TZelkNumericEdit, TEdit)
 public:
  explicit TZelkNumericEdit(TComponent* owner);

  double Value() const { return FValue; }
  void SetValue(double v);
  double Koef() const { return FKoef; }
  void SetKoef(double k);
  TZelkConvertType ConvertTo() const { return FConvertTo; }
  void SetConvertTo(TZelkConvertType unit);
  TZelkValueType ValueType() const { return FValueType; }
  void SetValueType(TZelkValueType type);
  uint8_t Decimal() const { return FDecimal; }
  void SetDecimal(uint8_t decimals);
  double MinValue() const { return FMinValue; }
  void SetMinValue(double v);
  double MaxValue() const { return FMaxValue; }
  void SetMaxValue(double v);
  double MinKoef() const { return FMinKoef; }
  void SetMinKoef(double k);
  double MaxKoef() const { return FMaxKoef; }
  void SetMaxKoef(double k);

  bool EnableConvert = false;
  bool SupportUpDownKeys = false;
  double Increment = 1;

  bool IsNumText(std::string_view text);
  bool IsValidChar(char32_t key);
  double CheckValue(double x);
  double CheckKValue(double k);

 protected:
  void Change() override;
  void DoKeyDown(uint16_t& key, TShiftState shift) override;
  void DoKeyPress(char32_t& key) override;
  void DoExit() override;

  bool StopCheck = false;
  bool FromEdit = false;

 private:
  // Runs body; an error in it goes to the crash log with the prefix and the
  // class name.
  template <class Body>
  void Guarded(const char* prefix, Body&& body);
  void ShowValue(double value);

  double FMinValue = 0, FMaxValue = 0, FValue = 0;
  double FMinKoef = 0.001, FMaxKoef = 1000, FKoef = 1;
  uint8_t FDecimal = 2;
  TZelkValueType FValueType = vtInteger;
  TZelkConvertType FConvertTo = ctMM;
};

// Appends one line to the crash log c:\Zelk\log.txt (made when missing):
// the date, three blanks, the time, two blanks and the text. Errors
// writing it are passed over.
void LogNumericEditCrash(std::string_view text);
// The crash log is written while this is on (it is).
bool NumericEditCrashLogging();
void SetNumericEditCrashLogging(bool on);

}  // namespace zelk
