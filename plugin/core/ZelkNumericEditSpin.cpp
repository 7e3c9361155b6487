/*
 * Holds the number rules shared by the numeric fields, and builds the spin edit with its pair of
 * arrow buttons on them. A press on an arrow passes from the timer button through the spin
 * button's click events to the edit's StepUp or StepDown, which store and show the new value
 * through SetValue. Typed text goes the other way, from Change through ReadTypedText into the
 * stored value. StopCheck and FromEdit mark text that the code itself writes, so that it is not
 * taken for typing. SetSpinEditUnits walks a container and switches the fields that allow
 * conversion to another unit.
 */
#include "plugin/core/ZelkNumericEditSpin.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/base/NumberFormat.h"
#include "platform/base/TextUtil.h"
#include "platform/canvas/Bitmap.h"
#include "platform/ui/Forms.h"

namespace zelk {

// --- the value model ---

namespace numeric_field {

// The factor turns millimetres, or square millimetres for the area units, into the shown unit:
// 25.4 * (1 / 25.4) is 1 inch. A number outside the list keeps the current factor.
double UnitKoef(TZelkConvertType unit, double current) {
  switch (unit) {
    case ctMM:
    case ctMM2: return 1;
    case ctCM: return 0.1;
    case ctM: return 0.001;
    case ctInch: return 1 / 25.4;
    case ctYard: return 1 / 914.4;
    case ctM2: return 1e-6;
    case ctInch2: return 1 / (25.4 * 25.4);
    case ctYard2: return 1 / (914.4 * 914.4);
  }
  return current;
}

// Equal limits mean no limit at all, so 0 and 0 let everything through. NaN fails both comparisons
// and is returned as it is.
double Clamp(double x, double lo, double hi) {
  if (lo == hi) return x;
  if (x < lo) return lo;
  if (x > hi) return hi;
  return x;
}

bool IsNumText(std::string_view text, TZelkValueType type) {
  // These are states on the way to a number. A separator alone passes this check and is left to
  // the conversion in TypedValue.
  if (text.empty() || text == "-") return false;
  const char sep = DecimalSeparator();
  int separators = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') continue;
    if (c == '-') {
      if (i != 0) return false;
    } else if (type == vtFloat && c == sep) {
      if (++separators > 1) return false;
    } else {
      return false;
    }
  }
  return true;
}

bool IsValidChar(char32_t key, TZelkValueType type, const TCustomEdit& edit) {
  if (key > 255) return false;
  // Going through unsigned char keeps a separator above 127 from turning into a huge code that no
  // key could match.
  const char32_t sep = static_cast<unsigned char>(DecimalSeparator());
  // Codes below 32, such as backspace, have to pass or the field could not be edited; 13, the
  // Enter key, is refused.
  const bool accepted = key == '-' || (key >= '0' && key <= '9') || (key < 32 && key != 13) ||
                        (type == vtFloat && key == sep);
  if (!accepted) return false;
  const std::string& text = edit.Text();
  if (key == sep && text.find(static_cast<char>(sep)) != std::string::npos) {
    // Counted in code points, not in UTF-8 bytes, to compare with the selection length.
    const int length = static_cast<int>(Utf8ToUtf32(text).size());
    if (edit.SelLength() != length) return false;  // only a whole selection may be replaced by it
  }
  if (key == '-' && text.find('-') != std::string::npos) return false;
  // A read-only field still takes control codes, except 8, the backspace, which would change the
  // text.
  if (edit.ReadOnly() && !(key <= 7 || (key >= 9 && key < 32))) return false;
  return true;
}

namespace {

// Rounds half to even into 64 bits; NumberError where that is impossible.
int64_t RoundChecked(double x) {
  // The bound lies just under 2^63, about 9.22e18, so the conversion to 64 bits cannot overflow.
  if (!std::isfinite(x) || std::fabs(x) >= 9.2e18) throw NumberError("number out of range");
  return RoundHalfEven(x);
}

// The number with at most 15 significant digits, as the fixed format
// writes it.
double SignificantDigits15(double x) {
  char buf[64];
  // Precision 14 means one digit before the point and 14 after it, 15 in all. 0.1 + 0.2, held as
  // 0.30000000000000004, comes back as 0.3.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
  double r = x;
  if (ec == std::errc()) std::from_chars(buf, end, r);
  return r;
}

}  // namespace

std::string FormatShown(double shown, TZelkValueType type, int decimals) {
  if (!std::isfinite(shown)) throw NumberError("number out of range");
  // Ties go to the even neighbour: 2.5 shows as 2 and 3.5 as 4.
  if (type == vtInteger) return IntToStr(RoundChecked(shown));
  // Beyond 15 integer digits the fixed format gives way to the exponent.
  if (std::fabs(shown) >= 1e15) return FloatToStrG15(shown, DecimalSeparator());
  return FloatToStrFixed(SignificantDigits15(shown), decimals, DecimalSeparator());
}

double TypedValue(std::string_view text, TZelkValueType type, double koef) {
  double v = 0;
  if (type == vtFloat) {
    auto f = TryStrToFloat(text, DecimalSeparator());
    if (!f) throw NumberError("'" + std::string(text) + "' is not a number");
    // The text is in shown units and the result in model units: "2" with the factor 0.1 gives 20.
    v = *f / koef;
  } else {
    auto n = TryStrToInt(text);
    if (!n) throw NumberError("'" + std::string(text) + "' is not an integer");
    // An integer field stores whole model units: "1" with the factor 1/25.4 is 25.4 and becomes
    // 25.
    v = static_cast<double>(RoundChecked(*n / koef));
  }
  // Catches a float divided by a zero factor; for integers RoundChecked has already thrown.
  if (!std::isfinite(v)) throw NumberError("number out of range");
  return v;
}

// Decides whether the typed v gives way to the clamped m at once. A number too large in size is
// replaced, as more digits only take it further away. One too small may still grow: with the
// limits 10 and 50, the "2" of "25" has m = 10 and stays on screen.
bool MustReplaceTyped(double v, double m, double minValue, double maxValue) {
  bool replace = (v >= 0 || m >= 0) ? m < v : m > v;
  // More digits cannot mend a wrong sign, so with a minimum of 10 a typed -2 is replaced straight
  // away.
  if ((minValue > 0 && v < 0) || (maxValue < 0 && v > 0)) replace = true;
  return replace;
}

}  // namespace numeric_field

using numeric_field::FlagScope;
using numeric_field::NumberError;

namespace {

// The default arrow pictures: small black triangles on a transparent ground.
std::shared_ptr<Bitmap> ArrowGlyph(bool up) {
  auto make = [](bool pointsUp) {
    auto b = std::make_shared<Bitmap>(7, 4);
    b->Fill(0);
    for (int row = 0; row < 4; ++row) {
      // The rows of the upward arrow are 1, 3, 5 and 7 pixels wide around column 3; the downward
      // arrow has them in reverse.
      const int half = pointsUp ? row : 3 - row;
      for (int x = 3 - half; x <= 3 + half; ++x) b->SetPixelArgb(x, row, 0xFF000000);
    }
    return b;
  };
  // Both pictures are made at the first call and shared by the buttons that use them, so drawing
  // into one would change it for all of these.
  static const std::shared_ptr<Bitmap> upGlyph = make(true), downGlyph = make(false);
  return up ? upGlyph : downGlyph;
}

// Height of a line of text in a font, as the dialogs' font (Tahoma) sets
// it: ascent and descent of the em size, each rounded. A positive height is
// the line height itself.
int TextHeightOf(const TFont& font) {
  if (font.Height > 0) return font.Height;
  const double em = font.Height < 0 ? -font.Height : 11;
  // A Height of -11, or 0, which counts as 11, gives 11 + 2 = 13.
  return static_cast<int>(std::lround(em * 2049 / 2048) + std::lround(em * 423 / 2048));
}

constexpr int kSystemFontHeight = 16;
constexpr int kBorderHeight = 1;

}  // namespace

// --- TTimerSpeedButton ---

TTimerSpeedButton::TTimerSpeedButton(TComponent* owner) : TSpeedButton(owner) {}

bool TTimerSpeedButton::Inside(int x, int y) const {
  return x >= 0 && x < ClientWidth() && y >= 0 && y <= ClientHeight();
}

// Empty without the focus flag. A button of 20 by 12 gives 3, 3, 17, 9, moved by one pixel right
// and down while it is pressed.
PixelRect TTimerSpeedButton::FocusRect() const {
  if (!(TimeBtnState & tbFocusRect)) return {};
  PixelRect r{3, 3, Width() - 3, Height() - 3};
  if (pressed_) r = {r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1};
  return r;
}

void TTimerSpeedButton::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
  TSpeedButton::MouseDown(b, s, x, y);
  if (b == TMouseButton::mbLeft && Enabled()) {
    pressed_ = true;
    captured_ = true;
    Invalidate();
  }
  if (TimeBtnState & tbAllowTimer) {
    if (!repeatTimer_) repeatTimer_ = Make<TTimer>();
    repeatTimer_->OnTimer = [this](TObject*) { TimerExpired(); };
    // Set anew at each press, because TimerExpired leaves the timer at 100: a longer wait before
    // the first repeat, then quick ones.
    repeatTimer_->SetInterval(400);
    repeatTimer_->SetEnabled(true);
  }
}

void TTimerSpeedButton::MouseMove(TShiftState s, int x, int y) {
  TSpeedButton::MouseMove(s, x, y);
  // Leaving the button lifts it and pauses the repetition, since TimerExpired needs both flags;
  // coming back while the capture lasts resumes it.
  if (captured_ && Inside(x, y) != pressed_) {
    pressed_ = !pressed_;
    Invalidate();
  }
}

void TTimerSpeedButton::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
  if (captured_ && b == TMouseButton::mbLeft) {
    // The flags are cleared before the inherited call makes its click, so a timer tick that
    // arrives during the click handler does not click again.
    captured_ = false;
    pressed_ = false;
    Invalidate();
  }
  // The speed button clicks when released over it.
  TSpeedButton::MouseUp(b, s, x, y);
  if (repeatTimer_) repeatTimer_->SetEnabled(false);
}

void TTimerSpeedButton::TimerExpired() {
  repeatTimer_->SetInterval(100);
  if (pressed_ && captured_) {
    try {
      Click();
    } catch (...) {
      // The repetition stops with whatever stopped the click, which goes on.
      repeatTimer_->SetEnabled(false);
      throw;
    }
  }
}

// --- TZelkSpinButton ---

TZelkSpinButton::TZelkSpinButton(TComponent* owner) : TWinControl(owner) {
  auto makeArrow = [this](const char* name, bool up) {
    auto* b = Make<TTimerSpeedButton>();
    b->SetName(name);
    b->SetParent(this);
    b->TimeBtnState = tbAllowTimer;
    b->Glyph = ArrowGlyph(up);
    b->OnClick = [this](TObject* sender) { ArrowClick(sender); };
    // The press only settles the focus; the stepping comes from OnClick, on release or from the
    // repeat timer.
    b->OnMouseDown = [this](TObject* sender, TMouseButton button, TShiftState, int, int) {
      ArrowPress(sender, button);
    };
    return b;
  };
  FUpButton = makeArrow("SpinUp", true);
  FDownButton = makeArrow("SpinDown", false);
  // Must be set before the control is used: the key and focus handlers use this pointer without a
  // check, and SetFocusedButton does not let it become null.
  FFocusedButton = FUpButton;
  SetBounds(0, 0, 20, 25);
}

void TZelkSpinButton::PlaceArrows(int width, int height) {
  if (!FUpButton || !FDownButton) return;
  const int upHeight = height / 2;
  FUpButton->SetBounds(0, 0, width, upHeight);
  // The arrows share one pixel row so that their borders meet. A height of 25 gives the upper one
  // rows 0 to 11 and the lower one 11 to 24.
  FDownButton->SetBounds(0, upHeight - 1, width, height - upHeight + 1);
}

void TZelkSpinButton::SetBounds(int left, int top, int width, int height) {
  width = std::max(width, 15);
  PlaceArrows(width, height);
  TWinControl::SetBounds(left, top, width, height);
}

void TZelkSpinButton::SetFocusedButton(TTimerSpeedButton* button) {
  if (!button || button == FFocusedButton || !TabStop || !CanFocus()) return;
  FFocusedButton->TimeBtnState &= static_cast<uint8_t>(~tbFocusRect);
  FFocusedButton->Invalidate();
  FFocusedButton = button;
  // Without the focus only the choice is remembered; DoEnter draws the mark later.
  if (Focused()) {
    FFocusedButton->TimeBtnState |= tbFocusRect;
    FFocusedButton->Invalidate();
  }
}

void TZelkSpinButton::SetFocusControl(TWinControl* control) {
  // The old control is told to forget this one before the pointer changes, and the new one reports
  // its end to Notification, which clears the pointer. Otherwise ArrowPress could use a freed
  // control.
  if (FFocusControl && FFocusControl != control) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = control;
  if (control) control->FreeNotification(this);
}

void TZelkSpinButton::Notification(TComponent* dying) {
  if (dying == FFocusControl) FFocusControl = nullptr;
}

void TZelkSpinButton::SetUpGlyph(std::shared_ptr<Bitmap> glyph) {
  FUpButton->Glyph = std::move(glyph);
  FUpButton->Invalidate();
}

void TZelkSpinButton::SetUpNumGlyphs(int n) {
  FUpButton->NumGlyphs = n;
  FUpButton->Invalidate();
}

void TZelkSpinButton::SetDownGlyph(std::shared_ptr<Bitmap> glyph) {
  FDownButton->Glyph = std::move(glyph);
  FDownButton->Invalidate();
}

void TZelkSpinButton::SetDownNumGlyphs(int n) {
  FDownButton->NumGlyphs = n;
  FDownButton->Invalidate();
}

void TZelkSpinButton::ArrowClick(TObject* sender) {
  if (sender == FUpButton) {
    if (OnUpClick) OnUpClick(this);
  } else if (sender == FDownButton) {
    if (OnDownClick) OnDownClick(this);
  }
}

void TZelkSpinButton::ArrowPress(TObject* sender, TMouseButton button) {
  if (button != TMouseButton::mbLeft) return;
  SetFocusedButton(static_cast<TTimerSpeedButton*>(sender));
  // The tied control, the edit field in a spin edit, gets the focus when it can take it and does
  // not have it yet, so typing can go on after a click.
  if (FFocusControl && FFocusControl->TabStop && FFocusControl->CanFocus() && !FFocusControl->Focused())
    FFocusControl->SetFocus();
  else if (TabStop && !Focused() && CanFocus())
    SetFocus();
}

void TZelkSpinButton::DoKeyDown(uint16_t& key, TShiftState) {
  switch (key) {
    case VK_UP:
      SetFocusedButton(FUpButton);
      // Click is called directly, so a key step passes neither through ArrowPress nor through the
      // repeat timer.
      FUpButton->Click();
      break;
    case VK_DOWN:
      SetFocusedButton(FDownButton);
      FDownButton->Click();
      break;
    case VK_SPACE: FFocusedButton->Click(); break;
    default: break;
  }
}

void TZelkSpinButton::DoEnter() {
  FFocusedButton->TimeBtnState |= tbFocusRect;
  FFocusedButton->Invalidate();
  TWinControl::DoEnter();
}

void TZelkSpinButton::DoExit() {
  FFocusedButton->TimeBtnState &= static_cast<uint8_t>(~tbFocusRect);
  FFocusedButton->Invalidate();
  TWinControl::DoExit();
}

// --- TZelkSpinEdit ---

TZelkSpinEdit::TZelkSpinEdit(TComponent* owner) : TCustomEdit(owner) {
  FButton = Make<TZelkSpinButton>();
  FButton->SetName("SpinButton");
  FButton->SetBounds(0, 0, 15, 17);
  FButton->SetParent(this);
  // Ties the arrows to the field, so that a press on them puts the focus into the text.
  FButton->SetFocusControl(this);
  FButton->OnUpClick = [this](TObject*) { StepUp(); };
  FButton->OnDownClick = [this](TObject*) { StepDown(); };
  SetText("0");
  SetBounds(Left(), Top(), 50, 21);
}

int32_t TZelkSpinEdit::ValueInteger() const {
  // The negated comparison also catches NaN, which ends as INT32_MAX. A value such as 2147483647.6
  // passes, rounds to 2147483648 and is brought back by the clamp below.
  if (!(std::fabs(FValue) < 2147483648.0)) return FValue < 0 ? INT32_MIN : INT32_MAX;
  return static_cast<int32_t>(std::clamp<int64_t>(RoundHalfEven(FValue), INT32_MIN, INT32_MAX));
}

void TZelkSpinEdit::ShowValue(double value) {
  const std::string text = numeric_field::FormatShown(value * FKoef, ValueType, Decimal);
  FlagScope stop(StopCheck);
  SetText(text);
}

void TZelkSpinEdit::SetValue(double v) {
  // Stored before the text is made, so the value changes even when it cannot be shown.
  FValue = CheckValue(v);
  try {
    ShowValue(CheckValue(FValue));
  } catch (const NumberError&) {
    // A value that cannot be written keeps the text as it was.
  }
}

void TZelkSpinEdit::SetKoef(double k) {
  FKoef = CheckKValue(k);
  try {
    ShowValue(CheckValue(FValue));
  } catch (const NumberError&) {
  }
}

void TZelkSpinEdit::SetConvertTo(TZelkConvertType unit) {
  if (!EnableConvert) return;
  FConvertTo = unit;
  SetKoef(numeric_field::UnitKoef(unit, FKoef));
}

void TZelkSpinEdit::StepUp() {
  // The arrows and the cursor keys both come here, so neither can change a read-only field.
  // SetValue clamps the step: 9.5 + 1 with a maximum of 10 gives 10.
  if (ReadOnly()) MessageBeep();
  else SetValue(FValue + Increment);
}

void TZelkSpinEdit::StepDown() {
  if (ReadOnly()) MessageBeep();
  else SetValue(FValue - Increment);
}

bool TZelkSpinEdit::IsValidChar(char32_t key) { return numeric_field::IsValidChar(key, ValueType, *this); }

void TZelkSpinEdit::ReadTypedText() {
  const std::string text = Text();
  if (!IsNumText(text)) return;
  double v = 0;
  try {
    v = numeric_field::TypedValue(text, ValueType, FKoef);
  } catch (const NumberError&) {
    return;  // the value stays as it was
  }
  const double m = CheckValue(v);
  // The clamped number is stored even when the text stays: with a minimum of 10 and "2" on screen,
  // the value is already 10, and leaving the field shows it.
  if (m != FValue) FValue = m;
  if (numeric_field::MustReplaceTyped(v, m, MinValue, MaxValue)) {
    std::string shown;
    try {
      shown = numeric_field::FormatShown(m * FKoef, ValueType, Decimal);
    } catch (const NumberError&) {
      return;
    }
    // Makes the Change raised by the new text return at once, so that the number is not parsed
    // again and listeners hear of it once.
    FlagScope replacing(FromEdit);
    SetText(shown);
  }
}

void TZelkSpinEdit::Change() {
  if (FromEdit) return;
  // Text written by ShowValue is not parsed, because its rounding would otherwise replace the
  // exact value; listeners are still told.
  if (!StopCheck) ReadTypedText();
  TCustomEdit::Change();
}

void TZelkSpinEdit::DoKeyDown(uint16_t& key, TShiftState shift) {
  // The step comes before the inherited handling, so a key handler run by that call finds the new
  // value.
  if (key == VK_UP) StepUp();
  else if (key == VK_DOWN) StepDown();
  TCustomEdit::DoKeyDown(key, shift);
}

void TZelkSpinEdit::DoKeyPress(char32_t& key) {
  if (!IsValidChar(key)) {
    key = 0;
    MessageBeep();
  }
  if (key != 0) TCustomEdit::DoKeyPress(key);
}

void TZelkSpinEdit::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
  // Set before the inherited call, so that a DoEnter raised inside it already sees the button as
  // down.
  if (b == TMouseButton::mbLeft) leftButtonDown_ = true;
  TCustomEdit::MouseDown(b, s, x, y);
}

void TZelkSpinEdit::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
  if (b == TMouseButton::mbLeft) leftButtonDown_ = false;
  TCustomEdit::MouseUp(b, s, x, y);
}

void TZelkSpinEdit::DoEnter() {
  // A click into the text places the caret; any other way in selects all.
  if (AutoSelect && !leftButtonDown_) SelectAll();
  TWinControl::DoEnter();
}

void TZelkSpinEdit::DoExit() {
  // The text shows the value as stored (without clamping); a float is then
  // rounded to the decimals shown, so that the value is what the user sees.
  try {
    ShowValue(FValue);
    if (ValueType == vtFloat) {
      auto shown = TryStrToFloat(Text(), DecimalSeparator());
      if (shown && *shown != FValue * FKoef) {
        // With two decimals and the factor 0.1, a stored 12.34 shows as 1.23 and becomes 12.3.
        FValue = *shown / FKoef;
        TCustomEdit::Change();
      }
    }
  } catch (const NumberError&) {
  }
  TCustomEdit::DoExit();
  // A limit changed after the value was set takes effect now.
  if (CheckValue(FValue) != FValue) SetValue(FValue);
}

int TZelkSpinEdit::MinHeight() const {
  // The system's border and font heights are device pixels: where the
  // window system doubles every pixel, the field's own pixels hold two of
  // them, and a form made smaller to fit keeps its rows.
  const double ratio = std::clamp(TScreen::PixelRatio(), 1.0, 8.0);
  const int h = static_cast<int>(std::lround(TextHeightOf(Font()) * ratio));
  // Borders, text line, a quarter of the smaller font height and two spare pixels. A text height
  // of 13 at ratio 1 gives 4 + 13 + 3 + 2 = 22; at ratio 2 it is 4 + 26 + 4 + 2 = 36, or 18 of the
  // field's pixels.
  const int device = 4 * kBorderHeight + h + std::min(h, kSystemFontHeight) / 4 + 2;
  // Rounds up so that nothing is cut off; the small subtraction keeps an exact quotient from
  // gaining a pixel through floating-point error.
  return static_cast<int>(std::ceil(device / ratio - 1e-9));
}

void TZelkSpinEdit::SetBounds(int left, int top, int width, int height) {
  TCustomEdit::SetBounds(left, top, width, height);
  LayOut();
}

void TZelkSpinEdit::ChangeScale(int m, int d) {
  TCustomEdit::ChangeScale(m, d);
  LayOut();  // the arrows were scaled after the field
}

void TZelkSpinEdit::LayOut() {
  if (!FButton) return;
  if (HideSpin) FButton->SetVisible(false);
  const int minHeight = MinHeight();
  if (Height() < minHeight) {
    SetHeight(minHeight);  // lays out again at the new height
    return;
  }
  // A field 50 wide with arrows of 15 puts them at 30, and the text area then ends at 28.
  if (Ctl3D) FButton->SetBounds(Width() - FButton->Width() - 5, 0, FButton->Width(), Height() - 5);
  else FButton->SetBounds(Width() - FButton->Width(), 1, FButton->Width(), Height() - 3);
  const int right = FButton->Visible() ? FButton->Left() - 2 : ClientWidth() - 2;
  editRect_ = {0, 0, right, ClientHeight() + 1};
}

// --- unit switch ---

void SetSpinEditUnits(TWinControl* container, int unit, int baseDecimals) {
  if (!container) return;
  // The loop stops at the first class that matches, so the children of a container are visited
  // once.
  for (const char* cls : {"TForm", "TPanel", "TGroupBox", "TPageControl", "TTabSheet"})
    if (container->InheritsFrom(cls)) {
      // Walks a copy of the list, so a change of the controls during the walk does not upset the
      // loop.
      for (TControl* child : std::vector<TControl*>(container->ControlList()))
        if (auto* w = As<TWinControl>(child)) SetSpinEditUnits(w, unit, baseDecimals);
      break;
    }
  auto* edit = As<TZelkSpinEdit>(container);
  if (!edit || !edit->EnableConvert) return;
  // Larger units need more places for the same precision: with a base of 1, millimetres show 1
  // decimal, metres 4 and the other units 3.
  const int decimals = unit == ctMM || unit == ctMM2 ? baseDecimals : unit == ctM ? baseDecimals + 3 : baseDecimals + 2;
  // Has to come before SetConvertTo, which rewrites the text with the decimals set at that moment.
  edit->Decimal = static_cast<uint8_t>(decimals);
  edit->SetConvertTo(static_cast<TZelkConvertType>(static_cast<uint8_t>(unit)));
  edit->Invalidate();
}

}  // namespace zelk
