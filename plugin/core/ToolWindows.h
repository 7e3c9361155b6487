#pragma once
// The tool windows that stay open after their launcher has returned (the
// calculators and other non-modal tools). A launcher hands its window over
// here once it shows it. A window lives until the plug-in unloads, or
// until a later run of the same window class finds it closed (closing only
// hides it), when it is freed.

#include <memory>
#include <vector>

#include "platform/ui/Forms.h"

namespace zelk {

TForm& KeepToolWindowForm(std::unique_ptr<TForm> window);

template <class T>
T& KeepToolWindow(std::unique_ptr<T> window) {
  return static_cast<T&>(KeepToolWindowForm(std::move(window)));
}

// The windows kept now, oldest first.
std::vector<TForm*> KeptToolWindows();

// Frees every kept window; the plug-in's unload (FinalizeMainForm) does.
void FinalizeToolWindows();

// Marks a kept window as working (a long run that processes window
// messages) while it lives: a later run of the same window class does not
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
