#pragma once
// The holder of the tools' non-modal windows: every window that stays open
// after its launcher has returned (the tool bars, the calculators, the
// arranging windows, the search window) is kept here, by its form class,
// until the plug-in unloads. Closing such a window only hides it. A tool's
// window lives one of three ways:
//
//   made once and kept; every launch shows the same window again (and so
//   brings it to the front):
//     TCleanMainFm& form = KeptToolWindow<TCleanMainFm>([](TCleanMainFm& f) { PrepareDialog(f, "Weeding lines"); });
//     form.Show();
//
//   one at a time: a launch while it is shown brings it to the front and
//   does nothing else; once it is closed, the next launch makes a new one:
//     if (RaiseToolWindow<TAlignFm>()) return;
//     TAlignFm& form = KeepToolWindow(std::make_unique<TAlignFm>());
//
//   one per run (the calculators): every launch keeps a new window beside
//   those still shown:
//     KeepToolWindow(std::move(form)).Show();
//
// Keeping a new window frees the closed windows of its class, except one
// in the middle of a run (ToolWindowBusyScope).

#include <memory>
#include <typeinfo>
#include <vector>

#include "platform/ui/Forms.h"

namespace zelk {

// Keeps window; answers it.
TForm& KeepToolWindowForm(std::unique_ptr<TForm> window);
// The window of the class kept last, or null.
TForm* FindToolWindowForm(const std::type_info& formClass);

template <class Form>
Form& KeepToolWindow(std::unique_ptr<Form> window) {
  return static_cast<Form&>(KeepToolWindowForm(std::move(window)));
}

// The window of the class Form kept last, or null (none made yet, or gone
// with the unload).
template <class Form>
Form* FindToolWindow() {
  return static_cast<Form*>(FindToolWindowForm(typeid(Form)));
}

// When a window of the class Form is shown, shows it again (which brings
// it to the front) and answers true.
template <class Form>
bool RaiseToolWindow() {
  Form* form = FindToolWindow<Form>();
  if (!form || !form->Visible()) return false;
  form->Show();
  return true;
}

// The window of the class Form made once and kept: the first call makes it
// and gives it to prepare (PrepareDialog and what else it needs once)
// before keeping it; later calls answer the same window, shown or not.
template <class Form, class Prepare>
Form& KeptToolWindow(Prepare&& prepare) {
  if (Form* form = FindToolWindow<Form>()) return *form;
  auto form = std::make_unique<Form>();
  prepare(*form);
  return KeepToolWindow(std::move(form));
}

// The windows kept now, oldest first.
std::vector<TForm*> KeptToolWindows();

// Frees every kept window; the plug-in's unload (FinalizeMainForm) does.
void FinalizeToolWindows();

// Marks a kept window as working (a long run that processes window
// messages) while it lives: keeping another window of its class does not
// free it then, even when the user has closed it meanwhile.
class ToolWindowBusyScope {
 public:
  explicit ToolWindowBusyScope(const TForm& window);
  ~ToolWindowBusyScope();
  ToolWindowBusyScope(const ToolWindowBusyScope&) = delete;
  ToolWindowBusyScope& operator=(const ToolWindowBusyScope&) = delete;

 private:
  const TForm* window_;
};

}  // namespace zelk
