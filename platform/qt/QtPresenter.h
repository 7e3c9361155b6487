#pragma once
// The presenter that shows the component model's forms as real windows
// (Qt 6 Widgets). It builds a widget for every control of a form when the
// form is first shown, keeps the widgets in step with the model through the
// presenter's notifications, and turns what a user does into the model's
// user actions (Click, key and mouse input, UserSelect, ...), so the events
// fire in the same order as under the headless presenter.
//
// Forms whose controls carry pixel positions are shown as designed (the
// positions are already scaled by the form scale); a container whose
// controls all sit at 0,0 gets a tidy grid instead (see QtLayout.h). Where
// the window system sizes or places a control itself (alignment, grids, a
// user resizing a window), the new bounds are written back to the model.
//
// How the presenter is built (a unit per family of controls) is described
// in QtPresenterImpl.h.

#include <functional>
#include <memory>

#include "platform/ui/Presenter.h"

class QWidget;

namespace zelk {

class QtPresenter : public Presenter {
 public:
  // Uses the running application object, or starts one with argc and argv
  // (which must outlive the presenter, as Qt keeps them).
  QtPresenter(int& argc, char** argv);
  ~QtPresenter() override;
  QtPresenter(const QtPresenter&) = delete;
  QtPresenter& operator=(const QtPresenter&) = delete;

  // The widget that shows a form or control (a form's window), or null
  // while none is built. For the runner and tests.
  QWidget* WidgetOf(const TComponent* c) const;
  // The part of the screen the windows are kept in, in place of the primary
  // screen's available area (a width of 0 restores that); for tests that
  // show windows on screens of other sizes.
  void SetScreenArea(int left, int top, int width, int height);
  // The host's main window (the runner's document window), or null, and
  // the widget that shows the drawing in it (DrawingArea). The non-modal
  // forms are its tool windows: they stay in front of it, not of every
  // program; boxes and modal forms asked for while no form is shown come
  // up in front of it.
  void SetHostWindow(QWidget* window, QWidget* drawingArea = nullptr);
  // Runs the message loop until no form is shown any more.
  void RunUntilAllClosed();
  // Called once a form's window has been shown and the form activated (a
  // modal form's before its message loop starts; the window system may
  // activate the window a little later). For tests that picture every
  // window a tool shows.
  std::function<void(TForm&)> OnFormShown;
  // Answers the tools' requests for a click or an area in the document
  // (the runner's document window); without it every request gets Esc.
  std::function<DocumentPick(bool area)> OnPickInDocument;

  int RunModal(TForm& form) override;
  void ShowForm(TForm& form) override;
  void HideForm(TForm& form) override;
  void ReleaseForm(TForm& form) override;
  int MessageBox(std::string_view text, std::string_view caption, unsigned flags) override;
  bool InputQuery(std::string_view caption, std::string_view prompt, std::string& value) override;
  bool ExecuteFileDialog(TOpenDialog& dialog, bool save) override;
  bool ExecuteColorDialog(TColorDialog& dialog) override;
  void PopupMenu(TPopupMenu& menu, int x, int y) override;
  DocumentPick PickInDocument(bool area) override;
  void ProcessMessages() override;
  void Beep() override;
  void SetClipboardText(std::string_view text) override;
  std::string ClipboardText() const override;
  int ScreenWidth() const override;
  int ScreenHeight() const override;
  double ScreenPixelRatio() const override;
  void CursorPos(int& x, int& y) const override;
  TForm* ActiveForm() const override;
  bool DrawingArea(int& left, int& top, int& width, int& height) const override;

  void PropertyChanged(TComponent& c, Prop p) override;
  void ComponentDestroyed(TComponent& c) override;
  void Invalidate(TControl& c) override;
  void FocusChanged(TForm& form, TWinControl* control) override;
  void TimerChanged(TTimer& timer) override;
  void FormStyleChanged(TForm& form) override;

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// The real-window presenter for the runner.
std::unique_ptr<Presenter> CreateQtPresenter(int& argc, char** argv);

}  // namespace zelk
