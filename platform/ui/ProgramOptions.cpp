/*
 * Parses the shared options one argument at a time, checks their combination, then prepares the
 * root folder, display and script, in that order.
 */
#include "platform/ui/ProgramOptions.h"

#include <cstdlib>
#include <filesystem>

#include "platform/base/ZelkPaths.h"
#include "platform/ui/HeadlessPresenter.h"

namespace zelk {

bool TakeUiProgramOption(const std::vector<std::string>& args, size_t& i, UiProgramOptions& o) {
  const std::string& a = args[i];
  auto value = [&]() -> std::string {
    if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
    // Moves i onto the value, not past it, so the caller's loop still has to advance: with
    // "--root" at 3, args[4] is returned and i becomes 4.
    return args[++i];
  };
  if (a == "--root") o.root = value();
  else if (a == "--script") o.script = value();
  else if (a == "--headless") o.headless = true;
  else return false;
  return true;
}

void CheckUiProgramOptions(const UiProgramOptions& o) {
  if (!o.script.empty() && !o.headless) throw UsageError("--script answers the dialogs only with --headless");
}

void StartUiProgram(const UiProgramOptions& o, HeadlessPresenter& ui) {
  if (!o.root.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(o.root, ec);
    SetZelkRoot(std::filesystem::absolute(o.root));
  }
  // Any one of the three variables is enough, and headless runs need none.
  if (!o.headless && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
    throw UsageError("no display for real windows (DISPLAY is not set); use --headless, or QT_QPA_PLATFORM=offscreen");
  if (!o.script.empty()) ui.LoadScriptFile(o.script);
}

}  // namespace zelk
