#pragma once
// What every program built on the component model takes on its command
// line, and how it gets ready before its first window:
//   --root DIR      the folder that stands for C:\Zelk (default ~/Zelk)
//   --headless      no windows: boxes and dialogs are answered by a script
//   --script FILE   that script (only with --headless; see HeadlessPresenter.h)

#include <stdexcept>
#include <string>
#include <vector>

namespace zelk {

class HeadlessPresenter;

// Wrong arguments on a program's command line.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct UiProgramOptions {
  std::string root, script;
  bool headless = false;
};

// When args[i] is one of the shared options, stores it (moving i past its
// value) and returns true. A missing value raises UsageError.
bool TakeUiProgramOption(const std::vector<std::string>& args, size_t& i, UiProgramOptions& o);
// Checks the shared options once all are read: a script needs --headless.
void CheckUiProgramOptions(const UiProgramOptions& o);

// Makes and sets the root folder when one is given, makes sure real windows
// have a display (or a platform named by QT_QPA_PLATFORM), and loads the
// script into ui. Raises UsageError, or ScriptError for a bad script.
void StartUiProgram(const UiProgramOptions& o, HeadlessPresenter& ui);

}  // namespace zelk
