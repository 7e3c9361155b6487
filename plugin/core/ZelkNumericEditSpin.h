#pragma once
// The numeric inputs of the dialogs. A field keeps its value in model units
// (millimetres for lengths, square millimetres for areas) and shows it
// multiplied by a display factor, Koef, for the unit chosen in the dialog,
// with a fixed number of decimals. It accepts only characters that can form
// a number, clamps the value to its range and steps it by an increment.
//
// TZelkSpinEdit is the field with a pair of arrows (TZelkSpinButton, two
// TTimerSpeedButtons that repeat while held down); the plain field without
// arrows, TZelkNumericEdit, shares the value model below.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/canvas/CanvasTypes.h"
#include "platform/ui/StdCtrls.h"

namespace zelk {

class Bitmap;

enum TZelkValueType : uint8_t { vtInteger, vtFloat };
enum TZelkConvertType : uint8_t { ctMM, ctM, ctInch, ctYard, ctMM2, ctM2, ctInch2, ctYard2, ctCM };

// The value model both numeric inputs share.
namespace numeric_field {

// A typed text that is no number of the field's type, or a value that
// cannot be shown.
class NumberError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The display factor of a unit (shown number = value x factor); a value
// outside the list keeps current.
double UnitKoef(TZelkConvertType unit, double current);

// No clamping when both limits are equal.
double Clamp(double x, double lo, double hi);

// True when the text can be a number of the type: digits, one leading "-"
// and, for floats, one locale decimal separator; not empty and not "-" alone.
bool IsNumText(std::string_view text, TZelkValueType type);

// The key filter: digits, "-", the separator for floats, control characters
// except Enter; a second separator only over a whole selection, never a
// second "-"; a read-only field keeps control characters only, not Backspace.
bool IsValidChar(char32_t key, TZelkValueType type, const TCustomEdit& edit);

// The text of a shown number (value x factor): fixed with the decimals and
// the locale separator for floats (15 significant digits), rounded half to
// even for integers. Throws NumberError when it cannot be written.
std::string FormatShown(double shown, TZelkValueType type, int decimals);

// The model value a typed text stands for: the number divided by the
// factor, for integers rounded half to even. Throws NumberError when the
// text is no number of the type (an integer beyond 32 bits included).
double TypedValue(std::string_view text, TZelkValueType type, double koef);

// Whether a typed number v, clamped to m, has to be replaced by the text of
// m at once: only when further typing cannot bring it into the range.
bool MustReplaceTyped(double v, double m, double minValue, double maxValue);

// Sets a flag for its lifetime and puts the old state back.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag), saved_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = saved_; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
  bool saved_;
};

}  // namespace numeric_field

// TTimerSpeedButton state flags.
enum : uint8_t { tbFocusRect = 1, tbAllowTimer = 2 };

// A speed button that clicks repeatedly while it is held down: once after
// 400 ms, then every 100 ms, plus the ordinary click when it is released
// over the button.
class TTimerSpeedButton : public TSpeedButton {
  ZELK_COMPONENT(TTimerSpeedButton, TSpeedButton)
 public:
  explicit TTimerSpeedButton(TComponent* owner);

  uint8_t TimeBtnState = 0;

  // The repeat timer, made on the first press.
  TTimer* RepeatTimer() const { return repeatTimer_; }
  // Shown pressed: the left button went down on it and the mouse is over it.
  bool Pressed() const { return pressed_; }
  // The focus rectangle painted on the button; empty without tbFocusRect.
  PixelRect FocusRect() const;

  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
  void MouseMove(TShiftState s, int x, int y) override;
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;

 private:
  bool Inside(int x, int y) const;
  void TimerExpired();
  TTimer* repeatTimer_ = nullptr;
  bool pressed_ = false;
  bool captured_ = false;  // the left button went down here and is not released yet
};

// The up and down arrows of a spin edit.
class TZelkSpinButton : public TWinControl {
  ZELK_COMPONENT(TZelkSpinButton, TWinControl)
 public:
  explicit TZelkSpinButton(TComponent* owner);

  TTimerSpeedButton* UpButton() const { return FUpButton; }
  TTimerSpeedButton* DownButton() const { return FDownButton; }
  // The arrow that Space clicks and that shows the focus rectangle.
  TTimerSpeedButton* FocusedButton() const { return FFocusedButton; }
  void SetFocusedButton(TTimerSpeedButton* button);

  // The control that takes the focus when an arrow is pressed.
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* control);

  std::shared_ptr<Bitmap> UpGlyph() const { return FUpButton->Glyph; }
  void SetUpGlyph(std::shared_ptr<Bitmap> glyph);
  int UpNumGlyphs() const { return FUpButton->NumGlyphs; }
  void SetUpNumGlyphs(int n);
  std::shared_ptr<Bitmap> DownGlyph() const { return FDownButton->Glyph; }
  void SetDownGlyph(std::shared_ptr<Bitmap> glyph);
  int DownNumGlyphs() const { return FDownButton->NumGlyphs; }
  void SetDownNumGlyphs(int n);

  TNotifyEvent OnUpClick, OnDownClick;

  // The width is at least 15; the arrows share the height, the lower one
  // overlapping the upper by a pixel.
  void SetBounds(int left, int top, int width, int height) override;

 protected:
  void DoKeyDown(uint16_t& key, TShiftState shift) override;
  void DoEnter() override;
  void DoExit() override;
  void Notification(TComponent* dying) override;

 private:
  void ArrowClick(TObject* sender);
  void ArrowPress(TObject* sender, TMouseButton button);
  void PlaceArrows(int width, int height);

  TTimerSpeedButton* FUpButton = nullptr;
  TTimerSpeedButton* FDownButton = nullptr;
  TTimerSpeedButton* FFocusedButton = nullptr;
  TWinControl* FFocusControl = nullptr;
};

// The numeric field with arrows.
class TZelkSpinEdit : public TCustomEdit {
  ZELK_COMPONENT(TZelkSpinEdit, TCustomEdit)
 public:
  explicit TZelkSpinEdit(TComponent* owner);

  // The value in model units. Setting it clamps it and shows it.
  double Value() const { return FValue; }
  void SetValue(double v);
  // The value rounded half to even, kept within 32 bits.
  int32_t ValueInteger() const;
  // The display factor; setting it clamps it to MinKoef..MaxKoef and shows
  // the value again.
  double Koef() const { return FKoef; }
  void SetKoef(double k);
  // The display unit; follows only while EnableConvert is on.
  TZelkConvertType ConvertTo() const { return FConvertTo; }
  void SetConvertTo(TZelkConvertType unit);

  // Plain settings: changing a limit does not clamp the value again until
  // the focus leaves the field.
  uint8_t Decimal = 2;
  TZelkValueType ValueType = vtInteger;
  bool EnableConvert = false;
  bool HideSpin = false;
  bool EditorEnabled = true;  // pasting and cutting allowed
  bool Ctl3D = true;
  double MinKoef = 0.001, MaxKoef = 1000;
  double MinValue = 0, MaxValue = 0;
  double Increment = 1;

  TZelkSpinButton* Button() const { return FButton; }
  // Where the text is shown: up to 2 pixels before the arrows.
  PixelRect EditRect() const { return editRect_; }
  // The lowest height at which the field still shows its text.
  int MinHeight() const;

  double CheckValue(double x) const { return numeric_field::Clamp(x, MinValue, MaxValue); }
  double CheckKValue(double k) const { return numeric_field::Clamp(k, MinKoef, MaxKoef); }
  bool IsNumText(std::string_view text) const { return numeric_field::IsNumText(text, ValueType); }
  virtual bool IsValidChar(char32_t key);
  // One increment up or down; a read-only field only beeps.
  virtual void StepUp();
  virtual void StepDown();

  void SetBounds(int left, int top, int width, int height) override;
  void ChangeScale(int m, int d) override;
  bool AcceptsClipboardEdits() const override { return EditorEnabled && !ReadOnly(); }
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;
  // The field's text is a number, not one of the dialog's texts.
  void VisitTexts(TextVisitor&) override {}

 protected:
  void Change() override;
  void DoKeyDown(uint16_t& key, TShiftState shift) override;
  void DoKeyPress(char32_t& key) override;
  void DoEnter() override;
  void DoExit() override;

  // Set while the field writes its own text from the value: the text is
  // then not read back.
  bool StopCheck = false;
  // Set while the field replaces the user's text after clamping: the change
  // hook returns at once.
  bool FromEdit = false;

 private:
  void ShowValue(double value);  // writes the text of value x Koef with StopCheck set
  void ReadTypedText();
  void LayOut();

  double FKoef = 1;
  TZelkConvertType FConvertTo = ctMM;
  double FValue = 0;
  TZelkSpinButton* FButton = nullptr;
  PixelRect editRect_;
  bool leftButtonDown_ = false;
};

// Switches the spin edits of a dialog (walking forms, panels, group boxes,
// page controls and tab sheets) that follow unit switches to a unit: the
// decimals become base for millimetres (and square millimetres), base + 3
// for metres and base + 2 for the other units. Given a single spin edit, it
// switches that one.
void SetSpinEditUnits(TWinControl* container, int unit, int baseDecimals);

}  // namespace zelk
