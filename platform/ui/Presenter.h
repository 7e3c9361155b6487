#pragma once
// A presenter shows the component model's forms: headless (scripted, for
// tests and the runner) or as real windows. Forms and dialogs call it only
// through the component model.

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Component.h"

namespace zelk {

class TForm;
class TControl;
class TWinControl;
class TTimer;
class TOpenDialog;
class TColorDialog;
class TPopupMenu;
class TMenuItem;

// The user's answer when a tool asks for a click or an area in the
// document: a point (x1, y1), two corners (drag), or Esc (cancelled).
struct DocumentPick {
  bool cancelled = false;
  bool drag = false;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

class Presenter {
 public:
  virtual ~Presenter() = default;

  // Runs a form modally: returns its modal result once it has closed.
  virtual int RunModal(TForm& form) = 0;
  virtual void ShowForm(TForm& form) = 0;
  virtual void HideForm(TForm& form) = 0;
  // Frees a released form once control is back in the message loop.
  virtual void ReleaseForm(TForm& form) = 0;

  virtual int MessageBox(std::string_view text, std::string_view caption, unsigned flags) = 0;
  virtual bool InputQuery(std::string_view caption, std::string_view prompt, std::string& value) = 0;
  virtual bool ExecuteFileDialog(TOpenDialog& dialog, bool save) = 0;
  virtual bool ExecuteColorDialog(TColorDialog& dialog) = 0;
  virtual void PopupMenu(TPopupMenu& menu, int x, int y) = 0;
  virtual void ProcessMessages() = 0;
  // The system's default sound (a refused key, a read-only field).
  virtual void Beep() {}
  // The clipboard's text; without a clipboard of its own a presenter keeps
  // nothing.
  virtual void SetClipboardText(std::string_view /*text*/) {}
  virtual std::string ClipboardText() const { return {}; }
  // Asks the user for a click (area false) or an area in the document.
  // Without a document window to click in, the answer is Esc.
  virtual DocumentPick PickInDocument(bool /*area*/) { return {true, false, 0, 0, 0, 0}; }

  virtual int ScreenWidth() const { return 1920; }
  virtual int ScreenHeight() const { return 1080; }
  // Device pixels to a pixel of the screen's size (2 where the window
  // system doubles everything).
  virtual double ScreenPixelRatio() const { return 1; }
  // Where the mouse pointer is on the screen; without a pointer, the
  // screen's centre.
  virtual void CursorPos(int& x, int& y) const {
    x = ScreenWidth() / 2;
    y = ScreenHeight() / 2;
  }
  virtual TForm* ActiveForm() const = 0;
  // Where the host shows the drawing on the screen (the drawing area of its
  // window), when it has a window there; tool windows dock at it.
  virtual bool DrawingArea(int& /*left*/, int& /*top*/, int& /*width*/, int& /*height*/) const { return false; }

  // Notifications from the model, so that real windows follow it.
  virtual void PropertyChanged(TComponent&, Prop) {}
  virtual void ComponentDestroyed(TComponent&) {}
  virtual void Invalidate(TControl&) {}
  virtual void FocusChanged(TForm&, TWinControl*) {}
  virtual void TimerChanged(TTimer&) {}
  virtual void FormStyleChanged(TForm&) {}
};

// The presenter in use. Without one set, a headless presenter that answers
// every box with its default button is used.
Presenter& CurrentPresenter();
// Sets the presenter (not owned); null restores the default one.
void SetPresenter(Presenter* presenter);

// The scale of the dialogs in per cent (the plug-in's form scale, 100 unless
// set): the boxes a presenter makes itself, messages and input boxes,
// follow it.
int DialogScale();
void SetDialogScale(int percent);

// Every live timer, in order of creation; presenters run the due ones.
const std::vector<TTimer*>& LiveTimers();

}  // namespace zelk
