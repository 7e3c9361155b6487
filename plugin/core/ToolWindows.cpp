#include "plugin/core/ToolWindows.h"

#include <algorithm>
#include <vector>

#include "plugin/core/ZelkMainForm.h"

namespace zelk {
namespace {

std::vector<std::unique_ptr<TForm>>& Kept() {
  static std::vector<std::unique_ptr<TForm>> windows;
  return windows;
}

// Windows in the middle of a run that processes messages.
std::vector<const TForm*>& Busy() {
  static std::vector<const TForm*> busy;
  return busy;
}

// The kept windows are freed when the plug-in unloads.
bool& FreedAtUnload() {
  static bool registered = false;
  return registered;
}

}  // namespace

TForm& KeepToolWindowForm(std::unique_ptr<TForm> window) {
  auto& kept = Kept();
  // Closed windows of the same class have nothing more to show.
  const TForm& added = *window;
  const std::type_info& formClass = typeid(added);
  std::erase_if(kept, [&](const std::unique_ptr<TForm>& w) {
    const TForm& form = *w;
    return typeid(form) == formClass && !w->Visible() &&
           std::find(Busy().begin(), Busy().end(), w.get()) == Busy().end();
  });
  kept.push_back(std::move(window));
  if (!FreedAtUnload()) {
    FreedAtUnload() = true;
    AtPluginUnload([] { FinalizeToolWindows(); });
  }
  return *kept.back();
}

TForm* FindToolWindowForm(const std::type_info& formClass) {
  const auto& kept = Kept();
  for (auto w = kept.rbegin(); w != kept.rend(); ++w) {
    TForm& form = **w;
    if (typeid(form) == formClass) return &form;
  }
  return nullptr;
}

std::vector<TForm*> KeptToolWindows() {
  std::vector<TForm*> out;
  for (const auto& w : Kept()) out.push_back(w.get());
  return out;
}

void FinalizeToolWindows() {
  // A window's destructor may reach the list; take it over first.
  std::vector<std::unique_ptr<TForm>> gone = std::move(Kept());
  Kept().clear();
  gone.clear();
  FreedAtUnload() = false;
}

ToolWindowBusyScope::ToolWindowBusyScope(const TForm& window) : window_(&window) { Busy().push_back(window_); }

ToolWindowBusyScope::~ToolWindowBusyScope() {
  auto& busy = Busy();
  if (auto it = std::find(busy.begin(), busy.end(), window_); it != busy.end()) busy.erase(it);
}

}  // namespace zelk
