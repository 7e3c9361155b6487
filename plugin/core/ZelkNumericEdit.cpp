/*
 * Keeps a number in model units and shows it in an edit field multiplied by a display factor. The
 * setters for value and factor clamp, store and then write the text through ShowValue, with
 * StopCheck on so that Change does not parse it back. Typing runs the other way: Change parses the
 * text, divides by the factor, clamps and stores. When the focus leaves, a float takes over the
 * rounded number on display. Errors inside the guarded steps end as lines in the crash log, so
 * what was stored before the error stays.
 */
#include "plugin/core/ZelkNumericEdit.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "platform/base/DateTime.h"
#include "platform/base/NumberFormat.h"
#include "platform/base/ZelkPaths.h"

namespace zelk {
namespace {

bool g_crashLogging = true;

// The time of day in the short time format (hours and minutes, 24 hours).
std::string ShortTimeText(TDateTime t) {
  const double day = t - std::floor(t);
  // The small addition keeps a time stored a hair below a full minute from showing the minute
  // before. Half a day gives 720 minutes, "12:00"; a sum that reaches 1440 wraps to "00:00".
  const auto minutes = static_cast<int64_t>(std::floor(day * 1440 + 1e-7)) % 1440;
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", static_cast<int>(minutes / 60), static_cast<int>(minutes % 60));
  return buf;
}

}  // namespace

using numeric_field::FlagScope;

bool NumericEditCrashLogging() { return g_crashLogging; }
void SetNumericEditCrashLogging(bool on) { g_crashLogging = on; }

void LogNumericEditCrash(std::string_view text) {
  if (!g_crashLogging) return;
  try {
    const TDateTime now = Now();
    std::string line = DateToStr(now) + "   " + ShortTimeText(now) + "  " + std::string(text) + "\r\n";
    // Binary mode keeps the "\r\n" of the line as written, and append mode leaves the earlier
    // lines in place.
    std::ofstream out(MapPath("c:\\Zelk\\log.txt"), std::ios::binary | std::ios::app);
    out << line;
  } catch (const std::exception&) {
    // A crash log that cannot be written is passed over.
  }
}

// Catches only what derives from std::exception; anything else passes on to the caller. A return
// inside body leaves just the body, so the code after the Guarded call still runs.
template <class Body>
void TZelkNumericEdit::Guarded(const char* prefix, Body&& body) {
  try {
    body();
  } catch (const std::exception&) {
    LogNumericEditCrash(std::string(prefix) + std::string(ClassName()));
  }
}

TZelkNumericEdit::TZelkNumericEdit(TComponent* owner) : TEdit(owner) {
  try {
    {
      FlagScope stop(StopCheck);
      SetText("0");
    }
    SetBounds(Left(), Top(), 120, 20);
  } catch (const std::exception&) {
    LogNumericEditCrash("Crash TZelkNumericEdit.Create in " + std::string(owner ? owner->ClassName() : ""));
  }
}

void TZelkNumericEdit::ShowValue(double value) {
  // The text is made before the field is touched: when FormatShown throws, the old text stays and
  // no flag is left set.
  const std::string text = numeric_field::FormatShown(value * FKoef, FValueType, FDecimal);
  FlagScope stop(StopCheck);
  SetText(text);
}

void TZelkNumericEdit::SetValue(double v) {
  Guarded("Crash TZelkNumericEdit.SetValue  in  ", [&] {
    FValue = CheckValue(v);
    ShowValue(CheckValue(FValue));
  });
}

void TZelkNumericEdit::SetKoef(double k) {
  Guarded("Crash TZelkNumericEdit.SetKoef  in  ", [&] {
    // A new factor changes only what is shown. A stored 25.4 with the factor 1/25.4 reads as 1,
    // and FValue stays 25.4.
    FKoef = CheckKValue(k);
    ShowValue(CheckValue(FValue));
  });
}

void TZelkNumericEdit::SetConvertTo(TZelkConvertType unit) {
  Guarded("Crash TZelkNumericEdit.SetConvertType in  ", [&] {
    if (!EnableConvert) return;
    FConvertTo = unit;
    SetKoef(numeric_field::UnitKoef(unit, FKoef));
  });
}

void TZelkNumericEdit::SetValueType(TZelkValueType type) {
  Guarded("Crash TZelkNumericEdit.SetValueType in  ", [&] {
    // The text is not rewritten here; the new type counts from the next ShowValue or typed
    // character.
    if (type != FValueType) FValueType = type;
  });
}

void TZelkNumericEdit::SetDecimal(uint8_t decimals) {
  Guarded("Crash TZelkNumericEdit.SetDecmail in  ", [&] {
    if (decimals != FDecimal) FDecimal = decimals;
  });
}

void TZelkNumericEdit::SetMinValue(double v) {
  // The stored value is not clamped again here; a new limit takes effect at the next CheckValue.
  // Equal limits switch clamping off.
  Guarded("Crash TZelkNumericEdit.SetMinValue  in  ", [&] { FMinValue = v; });
}

void TZelkNumericEdit::SetMaxValue(double v) {
  Guarded("Crash TZelkNumericEdit.SetMaxValue  in  ", [&] { FMaxValue = v; });
}

void TZelkNumericEdit::SetMinKoef(double k) {
  Guarded("Crash TZelkNumericEdit.SetMinKoef  in  ", [&] { FMinKoef = k; });
}

void TZelkNumericEdit::SetMaxKoef(double k) {
  Guarded("Crash TZelkNumericEdit.SetMaxKoef  in  ", [&] { FMaxKoef = k; });
}

bool TZelkNumericEdit::IsNumText(std::string_view text) {
  bool result = false;
  Guarded("Crash TZelkNumericEdit.IsNumText  in  ", [&] { result = numeric_field::IsNumText(text, FValueType); });
  return result;
}

bool TZelkNumericEdit::IsValidChar(char32_t key) {
  bool result = false;
  Guarded("Crash TZelkNumericEdit.IsValidChar  in  ",
          [&] { result = numeric_field::IsValidChar(key, FValueType, *this); });
  return result;
}

double TZelkNumericEdit::CheckValue(double x) {
  double result = x;
  Guarded("Crash TZelkNumericEdit.CheckValue  in  ",
          [&] { result = numeric_field::Clamp(x, FMinValue, FMaxValue); });
  return result;
}

double TZelkNumericEdit::CheckKValue(double k) {
  double result = k;
  Guarded("Crash TZelkNumericEdit.CheckKValue in  ", [&] { result = numeric_field::Clamp(k, FMinKoef, FMaxKoef); });
  return result;
}

void TZelkNumericEdit::Change() {
  // Set while Change itself replaces the text. The nested call does nothing, and the outer one
  // notifies once when it is done.
  if (FromEdit) return;
  if (!StopCheck) {
    Guarded("Crash TZelkNumericEdit.Change  in  ", [&] {
      const std::string text = Text();
      // An unfinished entry such as "" or "-" keeps the last value, while the inherited Change
      // below still runs.
      if (!IsNumText(text)) return;
      const double v = numeric_field::TypedValue(text, FValueType, FKoef);
      const double m = CheckValue(v);
      if (m != FValue) FValue = m;
      // With the limits 0 and 100 and the factor 1, typing 150 gives v = 150 and m = 100; 100 is
      // stored and the text is replaced by it.
      if (numeric_field::MustReplaceTyped(v, m, FMinValue, FMaxValue)) {
        const std::string shown = numeric_field::FormatShown(m * FKoef, FValueType, FDecimal);
        FlagScope replacing(FromEdit);
        SetText(shown);
      }
    });
  }
  TCustomEdit::Change();
}

void TZelkNumericEdit::DoKeyDown(uint16_t& key, TShiftState shift) {
  Guarded("Crash TZelkNumericEdit.KeyDown  in  ", [&] {
    // The inherited handling comes first, so the step below acts on the key as that call leaves
    // it.
    TEdit::DoKeyDown(key, shift);
    if (!SupportUpDownKeys) return;
    if (key == VK_UP) SetValue(FValue + Increment);
    else if (key == VK_DOWN) SetValue(FValue - Increment);
  });
}

void TZelkNumericEdit::DoKeyPress(char32_t& key) {
  Guarded("Crash TZelkNumericEdit.KeyPress  in  ", [&] {
    if (!IsValidChar(key)) key = 0;
    TEdit::DoKeyPress(key);
  });
}

void TZelkNumericEdit::DoExit() {
  Guarded("Crash TZelkNumericEdit.WMKILLFOCUS in  ", [&] {
    // Writes the stored value again, which also completes a text left empty or unfinished.
    ShowValue(FValue);
    if (FValueType != vtFloat) return;
    auto shown = TryStrToFloat(Text(), DecimalSeparator());
    if (!shown) throw numeric_field::NumberError("the shown value does not read back");
    // With two decimals and the factor 1, a stored 1.234 shows as 1.23 and becomes 1.23. The base
    // Change is called directly, so listeners are told without the text being parsed again.
    if (*shown != FValue * FKoef) {
      FValue = *shown / FKoef;
      TCustomEdit::Change();
    }
  });
  // Stands outside the guarded part so that the inherited exit runs even after a logged error.
  TEdit::DoExit();
}

}  // namespace zelk
