/*
 * Runs the life of a form: showing, closing, activation, focus, frame size and scaling. The form
 * keeps its own state and fires its events, while the current presenter does the work on screen,
 * such as modal runs, hiding, release and focus changes. Width and Height are outer sizes, and the
 * client size is derived from them through the frame methods, so a change of border changes the
 * client area and not the window. The screen, mouse and message box functions also ask the
 * presenter.
 */
#include "platform/ui/Forms.h"

#include "platform/base/NumberFormat.h"
#include "platform/ui/Presenter.h"

namespace zelk {

TForm::TForm(TComponent* owner) : TWinControl(owner) {
  // A control starts visible, so a form has to hide itself until it is shown.
  SetVisible(false);
  SetBounds(0, 0, 320, 240);
  SetCaption("");
}

TForm::~TForm() {
  BeginDestroy();
  if (OnDestroy) OnDestroy(this);
}

void TForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

int TForm::ShowModal() { return CurrentPresenter().RunModal(*this); }

void TForm::Show() { CurrentPresenter().ShowForm(*this); }

void TForm::Hide() {
  if (!Visible()) return;
  CurrentPresenter().HideForm(*this);
}

void TForm::Close() {
  // A modal form is not hidden here; it only gets mrCancel as its result.
  if (modal_) {
    SetModalResult(mrCancel);
    return;
  }
  if (CloseRequested()) Hide();
}

bool TForm::CloseRequested() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  if (!canClose) return false;
  // OnCloseQuery can veto first, and only then does OnClose choose the action. Without a handler
  // the form hides; caNone refuses the close, and caFree releases the form and still counts as
  // closed.
  TCloseAction action = TCloseAction::caHide;
  if (OnClose) OnClose(this, action);
  if (action == TCloseAction::caNone) return false;
  if (action == TCloseAction::caFree) Release();
  return true;
}

void TForm::Release() { CurrentPresenter().ReleaseForm(*this); }

void TForm::SetModalResult(int r) {
  modalResult_ = r;
  Changed(Prop::Other);
}

bool TForm::Active() const { return active_; }

void TForm::Activate() {
  if (active_) return;
  // Set before the event, so a handler that calls Activate again returns at once.
  active_ = true;
  if (OnActivate) OnActivate(this);
}

void TForm::Deactivate() {
  if (!active_) return;
  active_ = false;
  if (OnDeactivate) OnDeactivate(this);
}

int TForm::FrameWidth() const {
  switch (BorderStyle) {
    case TBorderStyle::bsNone: return 0;
    case TBorderStyle::bsSizeable:
    case TBorderStyle::bsSizeToolWin: return 16;
    default: return 6;
  }
}

int TForm::FrameHeight() const {
  if (BorderStyle == TBorderStyle::bsNone) return 0;
  const bool small = ToolWindowStyle || BorderStyle == TBorderStyle::bsToolWindow ||
                     BorderStyle == TBorderStyle::bsSizeToolWin;
  // Covers top and bottom together: bsSingle gives 6 + 23 = 29, or 6 + 17 = 23 as a tool window,
  // and bsSizeable gives 16 + 23 = 39.
  return FrameWidth() + (small ? 17 : 23);
}

void TForm::ChangeScale(int m, int d) {
  if (m == d) return;
  // The client area is scaled, not the outer size, because the frame keeps its pixels. At 120/96 a
  // client width of 380 becomes 475, and with a 6 pixel frame the window is 481 wide. The form's
  // position stays as it is.
  const int cw = MulDiv(ClientWidth(), m, d), ch = MulDiv(ClientHeight(), m, d);
  TFont f = Font();
  f.Height = MulDiv(f.Height, m, d);
  SetFont(f);
  for (TControl* c : std::vector<TControl*>(ControlList())) c->ChangeScale(m, d);
  SetClientWidth(cw);
  SetClientHeight(ch);
}

int TForm::ClientWidth() const { return Width() - FrameWidth(); }
int TForm::ClientHeight() const { return Height() - FrameHeight(); }
void TForm::SetClientWidth(int w) { SetWidth(w + FrameWidth()); }
void TForm::SetClientHeight(int h) { SetHeight(h + FrameHeight()); }

void TForm::SetFormStyle(TFormStyle s) {
  if (s == formStyle_) return;
  formStyle_ = s;
  CurrentPresenter().FormStyleChanged(*this);
}

void TForm::SetActiveControl(TWinControl* c) {
  if (c == activeControl_) return;
  TWinControl* old = activeControl_;
  // Stored before the presenter and the handlers run, so Focused() already answers for the new
  // control during OnExit. A null c just clears the focus.
  activeControl_ = c;
  CurrentPresenter().FocusChanged(*this, c);
  if (old) old->DoExit();
  // An OnExit handler may have moved the focus elsewhere already.
  if (c && activeControl_ == c) c->DoEnter();
}

namespace {
TButton* FindButton(const TWinControl& w, bool wantDefault) {
  for (TControl* c : w.ControlList()) {
    // Searches depth first in list order, and the first match wins. Hidden containers are skipped,
    // but the button's own state is not tested here; KeyDownSteps does that before it clicks.
    if (auto* b = As<TButton>(c); b && (wantDefault ? b->Default : b->Cancel)) return b;
    if (auto* wc = As<TWinControl>(c); wc && wc->Visible())
      if (TButton* b = FindButton(*wc, wantDefault)) return b;
  }
  return nullptr;
}
}  // namespace

TButton* TForm::DefaultButton() const { return FindButton(*this, true); }
TButton* TForm::CancelButton() const { return FindButton(*this, false); }

void TForm::CenterOnScreen() {
  SetBounds((TScreen::Width() - Width()) / 2, (TScreen::Height() - Height()) / 2, Width(), Height());
}

NormalStyleScope::NormalStyleScope(TForm* form) : form_(form) {
  // A null form or one that is not on top is left alone, and then the destructor does nothing.
  // Otherwise the form must outlive this object, which sets the style back.
  if (form_ && form_->FormStyle() == TFormStyle::fsStayOnTop) {
    form_->SetFormStyle(TFormStyle::fsNormal);
    restore_ = true;
  }
}

NormalStyleScope::~NormalStyleScope() {
  if (restore_) form_->SetFormStyle(TFormStyle::fsStayOnTop);
}

int TScreen::Width() { return CurrentPresenter().ScreenWidth(); }
int TScreen::Height() { return CurrentPresenter().ScreenHeight(); }
TForm* TScreen::ActiveForm() { return CurrentPresenter().ActiveForm(); }
double TScreen::PixelRatio() { return CurrentPresenter().ScreenPixelRatio(); }
bool TScreen::DrawingArea(int& left, int& top, int& width, int& height) {
  return CurrentPresenter().DrawingArea(left, top, width, height);
}
void TMouse::CursorPos(int& x, int& y) { CurrentPresenter().CursorPos(x, y); }

std::vector<int> MessageBoxButtons(unsigned flags) {
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

int MessageBoxDefault(unsigned flags) {
  std::vector<int> b = MessageBoxButtons(flags);
  // The default button is stored as an index from bit 8 up: 0x100 means index 1, which is IDNO for
  // MB_YESNO. An index past the last button falls back to the first.
  size_t i = (flags & MB_DEFMASK) >> 8;
  return b[i < b.size() ? i : 0];
}

int MessageBox(std::string_view text, std::string_view caption, unsigned flags) {
  return CurrentPresenter().MessageBox(text, caption, flags);
}

void ProcessMessages() { CurrentPresenter().ProcessMessages(); }

void MessageBeep() { CurrentPresenter().Beep(); }

}  // namespace zelk
