/*
 * Keeps the state of controls and turns user input into their events. Setters store the new value
 * before they call Changed, so a listener reads the new state. Controls are linked by parent into
 * a tree, and ParentForm climbs it to reach the form that holds the focus and the default and
 * cancel buttons. A key goes through the form's preview, the control's own hook, the form's
 * buttons and last the control's default handling; a step that sets it to 0 ends that path.
 */
#include "platform/ui/Controls.h"

#include <algorithm>
#include <cmath>

#include "platform/base/NumberFormat.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Presenter.h"

namespace zelk {

// Height -11 gives 11 * 72 / 96 = 8.25, so 8 points; SetSize(8) gives 10.67, rounded to 11 and
// stored as -11.
int TFont::Size() const { return Height < 0 ? MulDiv(-Height, 72, 96) : MulDiv(Height, 72, 96); }
void TFont::SetSize(int points) { Height = -MulDiv(points, 96, 72); }

// --- TControl ---

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  BeginDestroy();
  SetParent(nullptr);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent_) {
    // The form must be looked up while parent_ is still linked, since ParentForm climbs those
    // links. The focus is dropped without DoExit, so no OnExit fires.
    if (TForm* f = ParentForm())
      if (f->activeControl_ == this) f->activeControl_ = nullptr;
    std::erase(parent_->controls_, this);
  }
  parent_ = parent;
  if (parent_) parent_->controls_.push_back(this);
  Changed(Prop::Other);
}

TForm* TControl::ParentForm() const {
  const TControl* c = this;
  while (c->parent_) c = c->parent_;
  return As<TForm>(const_cast<TControl*>(c));
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  const bool resized = width != width_ || height != height_;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  // All four fields are stored by now, so handlers see the final bounds. A pure move reports
  // Prop::Bounds but does not fire OnResize.
  Changed(Prop::Bounds);
  if (resized && OnResize) OnResize(this);
}

void TControl::SetCaption(std::string_view s) {
  if (caption_ == s) return;
  caption_ = std::string(s);
  Changed(Prop::Caption);
}

void TControl::SetHint(std::string_view s) {
  hint_ = std::string(s);
  Changed(Prop::Hint);
}

void TControl::SetVisible(bool v) {
  if (visible_ == v) return;
  visible_ = v;
  Changed(Prop::Visible);
}

bool TControl::Showing() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

void TControl::SetEnabled(bool v) {
  if (enabled_ == v) return;
  enabled_ = v;
  Changed(Prop::Enabled);
}

void TControl::SetFont(const TFont& f) {
  if (font_ == f) return;
  font_ = f;
  Changed(Prop::Font);
}

void TControl::SetColor(TColor c) {
  color_ = c;
  Changed(Prop::Color);
}

void TControl::SetAlign(TAlign a) {
  align_ = a;
  Changed(Prop::Bounds);
}

void TControl::Invalidate() { CurrentPresenter().Invalidate(*this); }

void TControl::ChangeScale(int m, int d) {
  if (m == d) return;
  SetBounds(MulDiv(left_, m, d), MulDiv(top_, m, d), MulDiv(width_, m, d), MulDiv(height_, m, d));
  // The font is changed in a copy because SetFont compares with font_; edited in place, the two
  // would be equal and no change would be reported. At 120/96 a height of -11 becomes -14.
  TFont f = font_;
  f.Height = MulDiv(f.Height, m, d);
  SetFont(f);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, b, s, x, y);
}

void TControl::MouseMove(TShiftState s, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, s, x, y);
}

void TControl::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, b, s, x, y);
}

bool TControl::MouseWheel(TShiftState s, int delta, int x, int y) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, s, delta, x, y, handled);
  return handled;
}

void TControl::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TControl::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}

void TControl::VisitTexts(TextVisitor& v) {
  v.Text(caption_);
  v.Text(hint_);
  Changed(Prop::Caption);
  Changed(Prop::Hint);
}

// --- TWinControl ---

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

// SetParent(nullptr) erases the child from controls_, which is what ends the loop. Children are
// detached here, not deleted.
TWinControl::~TWinControl() {
  BeginDestroy();
  // Children that belong to someone else lose their parent.
  while (!controls_.empty()) controls_.back()->SetParent(nullptr);
}

bool TWinControl::Focused() const {
  TForm* f = ParentForm();
  return f && f->ActiveControl() == this;
}

bool TWinControl::CanFocus() const {
  // The root of the tree may be hidden, so a control can take the focus before its form is shown;
  // a disabled root still rules it out.
  for (const TControl* c = this; c; c = c->Parent())
    if (!c->Enabled() || (!c->Visible() && c->Parent())) return false;
  return true;
}

void TWinControl::SetFocus() {
  if (TForm* f = ParentForm()) f->SetActiveControl(this);
}

void TWinControl::ChangeScale(int m, int d) {
  TControl::ChangeScale(m, d);
  // Runs over a copy, because a child's OnResize handler may add or remove controls and so
  // invalidate iterators into controls_.
  for (TControl* c : std::vector<TControl*>(controls_)) c->ChangeScale(m, d);
}

void TWinControl::PressKey(uint16_t vk, char32_t ch, TShiftState shift) {
  uint16_t key = vk;
  if (vk != 0) KeyDown(key, shift);
  // A key that a handler cleared or replaced makes no character. With vk 0 the two are still
  // equal, so a bare character gets through.
  if (key == vk && ch != 0) KeyPress(ch);
  // Restored so that the key up is sent even when the key down was consumed.
  key = vk;
  if (vk != 0) KeyUp(key, shift);
}

void TWinControl::KeyDown(uint16_t& key, TShiftState shift) {
  if (KeyDownSteps(key, shift)) DefaultKeyDown(key, shift);
}

void TWinControl::WindowKeyDown(uint16_t& key, TShiftState shift) { KeyDownSteps(key, shift); }

bool TWinControl::KeyDownSteps(uint16_t& key, TShiftState shift) {
  TForm* f = ParentForm();
  // The test against this keeps a form that has the focus itself from firing its own handler
  // twice.
  if (f && f != this && f->KeyPreview) {
    f->DoKeyDown(key, shift);
    if (key == 0) return false;
  }
  DoKeyDown(key, shift);
  if (key == 0) return false;
  // The key is tested as the handlers left it. WantsReturn keeps Enter for the control, but Esc
  // has no such exception. If the button is missing, hidden or disabled, the key goes on to the
  // default handling.
  if (f && ((key == VK_RETURN && !WantsReturn()) || key == VK_ESCAPE)) {
    TButton* b = key == VK_RETURN ? f->DefaultButton() : f->CancelButton();
    if (b && b->Showing() && b->Enabled()) {
      key = 0;
      b->Click();
      return false;
    }
  }
  return true;
}

void TWinControl::KeyPress(char32_t& key) {
  if (KeyPressSteps(key)) DefaultKeyPress(key);
}

void TWinControl::WindowKeyPress(char32_t& key) { KeyPressSteps(key); }

bool TWinControl::KeyPressSteps(char32_t& key) {
  TForm* f = ParentForm();
  if (f && f != this && f->KeyPreview) {
    f->DoKeyPress(key);
    if (key == 0) return false;
  }
  DoKeyPress(key);
  return key != 0;
}

void TWinControl::KeyUp(uint16_t& key, TShiftState shift) {
  TForm* f = ParentForm();
  if (f && f != this && f->KeyPreview) {
    f->DoKeyUp(key, shift);
    if (key == 0) return;
  }
  DoKeyUp(key, shift);
}

void TWinControl::DoKeyDown(uint16_t& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::DoKeyPress(char32_t& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::DoKeyUp(uint16_t& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

}  // namespace zelk
