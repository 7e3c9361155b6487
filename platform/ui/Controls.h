#pragma once
// Visual controls: the base classes and the standard controls of the
// plug-in's dialogs. Every class reports the exact class name the dialogs
// and the settings store match on.

#include <memory>

#include "platform/ui/Component.h"

namespace zelk {

class TForm;
class TPopupMenu;
class TImageList;
class Bitmap;

using TColor = int32_t;  // 0x00BBGGRR; negative values are system colours
constexpr TColor clBlack = 0x000000, clWhite = 0xFFFFFF, clRed = 0x0000FF, clGreen = 0x008000,
                 clBlue = 0xFF0000, clYellow = 0x00FFFF, clGray = 0x808080, clSilver = 0xC0C0C0,
                 clBtnFace = -16777201, clWindow = -16777211, clWindowText = -16777208, clNone = 0x1FFFFFFF;

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct TFont {
  std::string Name = "Tahoma";
  int Height = -11;  // negative: character height in pixels
  uint8_t Style = 0;
  TColor Color = clWindowText;
  // Size in points at 96 pixels per inch.
  int Size() const;
  void SetSize(int points);
  bool operator==(const TFont&) const = default;
};

// Mouse cursors of controls.
enum : int { crDefault = 0, crHandPoint = -21 };

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TShiftFlag : uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
using TShiftState = uint8_t;
enum class TMouseButton { mbLeft, mbRight, mbMiddle };

using TKeyEvent = std::function<void(TObject* sender, uint16_t& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TObject* sender, char32_t& key)>;
using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;
using TMouseWheelEvent = std::function<void(TObject* sender, TShiftState shift, int delta, int x, int y, bool& handled)>;

// Virtual key codes used by the dialogs.
enum : uint16_t {
  VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_ESCAPE = 27, VK_SPACE = 32,
  VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39,
  VK_DOWN = 40, VK_INSERT = 45, VK_DELETE = 46, VK_ADD = 107, VK_SUBTRACT = 109, VK_F1 = 112
};

class TControl : public TComponent {
  ZELK_COMPONENT(TControl, TComponent)
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  void SetParent(TWinControl* parent);
  TForm* ParentForm() const;  // the form this control sits on, or null

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(int left, int top, int width, int height);
  virtual int ClientWidth() const { return width_; }
  virtual int ClientHeight() const { return height_; }
  virtual void SetClientWidth(int w) { SetWidth(w); }
  virtual void SetClientHeight(int h) { SetHeight(h); }

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view s);
  // Text and Caption are one value, as for the window system's controls.
  const std::string& Text() const { return caption_; }
  virtual void SetText(std::string_view s) { SetCaption(s); }
  const std::string& Hint() const { return hint_; }
  void SetHint(std::string_view s);
  bool ShowHint = false;

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible itself and every parent up to the form.
  bool Showing() const;
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool v);

  const TFont& Font() const { return font_; }
  void SetFont(const TFont& f);
  TFont& FontRef() { return font_; }  // changes through this call FontChanged()
  void FontChanged() { Changed(Prop::Font); }
  TColor Color() const { return color_; }
  void SetColor(TColor c);
  TAlign Align() const { return align_; }
  void SetAlign(TAlign a);
  bool ParentFont = true;
  TPopupMenu* PopupMenu = nullptr;
  int Cursor = crDefault;

  // Asks the presenter to repaint the control.
  void Invalidate();
  void Repaint() { Invalidate(); }
  void Refresh() { Invalidate(); }

  // Scales position, size and font by m/d, as the window system scales a
  // window tree (MulDiv rounding).
  virtual void ChangeScale(int m, int d);

  // What a user does: a presenter calls these, and they fire the events in
  // the order a real control would.
  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton b, TShiftState s, int x, int y);
  virtual void MouseMove(TShiftState s, int x, int y);
  virtual void MouseUp(TMouseButton b, TShiftState s, int x, int y);
  virtual bool MouseWheel(TShiftState s, int delta, int x, int y);
  // The mouse comes over the control or leaves it.
  virtual void MouseEnter();
  virtual void MouseLeave();
  // A user sets the control's value as text (typing into an edit, picking a
  // list item by its text or "#index", checking a box with 1 or 0); fires
  // the events a real control would. False when the control has no value.
  virtual bool UserSetValue(std::string_view value);

  // A control that draws itself (a paint box, a preview) paints into
  // target, which the presenter has sized to the control, and answers true;
  // a real-window presenter shows the result and asks again after every
  // Invalidate. False: the control has nothing of its own to draw.
  virtual bool PaintTo(Bitmap& target) {
    (void)target;
    return false;
  }

  TNotifyEvent OnClick, OnDblClick, OnResize, OnMouseEnter, OnMouseLeave;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TMouseWheelEvent OnMouseWheel;

  void VisitTexts(TextVisitor& v) override;

 protected:
  std::string caption_;

 private:
  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  std::string hint_;
  bool visible_ = true, enabled_ = true;
  TFont font_;
  TColor color_ = clBtnFace;
  TAlign align_ = TAlign::alNone;
};

// A control that can hold the focus and other controls.
class TWinControl : public TControl {
  ZELK_COMPONENT(TWinControl, TControl)
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int i) const { return controls_[static_cast<size_t>(i)]; }
  const std::vector<TControl*>& ControlList() const { return controls_; }

  int TabOrder = 0;
  bool TabStop = false;
  bool Focused() const;
  bool CanFocus() const;
  void SetFocus();

  void ChangeScale(int m, int d) override;

  // Keyboard input as a user types it: key down, then the character (when
  // the key was not consumed and makes one), then key up. A form that
  // previews keys sees each step first. Enter and Esc press the form's
  // default and cancel buttons unless the control wants them itself.
  void PressKey(uint16_t vk, char32_t ch, TShiftState shift = 0);
  void KeyDown(uint16_t& key, TShiftState shift);
  void KeyPress(char32_t& key);
  void KeyUp(uint16_t& key, TShiftState shift);
  // The same steps for a real window that edits its text itself: the
  // events, the form's preview and the default and cancel buttons, without
  // the model's own handling of a key nobody consumed.
  void WindowKeyDown(uint16_t& key, TShiftState shift);
  void WindowKeyPress(char32_t& key);

  TNotifyEvent OnEnter, OnExit;
  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;

 protected:
  friend class TForm;
  // The control's key hooks: by default they fire the events; a control
  // that filters keys overrides them and calls the base. A key set to 0 is
  // consumed.
  virtual void DoKeyDown(uint16_t& key, TShiftState shift);
  virtual void DoKeyPress(char32_t& key);
  virtual void DoKeyUp(uint16_t& key, TShiftState shift);
  // What the window itself does with a key nobody consumed.
  virtual void DefaultKeyDown(uint16_t&, TShiftState) {}
  virtual void DefaultKeyPress(char32_t&) {}
  virtual bool WantsReturn() const { return false; }
  // Focus hooks: by default they fire OnEnter and OnExit.
  virtual void DoEnter();
  virtual void DoExit();

 private:
  friend class TControl;
  // The steps before the model's own key handling; false when the key was consumed.
  bool KeyDownSteps(uint16_t& key, TShiftState shift);
  bool KeyPressSteps(char32_t& key);
  std::vector<TControl*> controls_;
};

class TGraphicControl : public TControl {
  ZELK_COMPONENT(TGraphicControl, TControl)
 public:
  explicit TGraphicControl(TComponent* owner) : TControl(owner) {}
};

// A control that keeps an image of its own for painting, if the presenter
// asks it to paint (paint boxes, previews).
class TCustomControl : public TWinControl {
  ZELK_COMPONENT(TCustomControl, TWinControl)
 public:
  explicit TCustomControl(TComponent* owner) : TWinControl(owner) {}
  TNotifyEvent OnPaint;
  virtual void Paint() {
    if (OnPaint) OnPaint(this);
  }
};

}  // namespace zelk
