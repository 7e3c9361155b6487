/*
 * Runs the program from arguments to exit status. It checks the options, chooses the presenter,
 * seeds the custom file if needed, then shows the form and runs it until the windows are closed or
 * the script is done. The presenter must be set before seeding, since a failure there already
 * shows a message.
 */
#include "translator/ZelkTranslator.h"

#include <filesystem>
#include <memory>
#include <ostream>
#include <system_error>

#include "platform/base/ZelkPaths.h"
#include "platform/qt/QtPresenter.h"
#include "platform/ui/HeadlessPresenter.h"
#include "platform/ui/ProgramOptions.h"
#include "translator/LanguageFile.h"
#include "translator/Unit1.h"

namespace zelk {

const char* const kTranslatorUsage = "usage: zelk-translator [--root DIR] [--headless [--script FILE]]\n";

bool SeedOwnLanguageFile() {
  std::error_code ec;
  // Whatever stands there is left alone (what cannot be read is reported
  // when the window loads it).
  if (std::filesystem::exists(MapPath(OwnLanguageFileName()), ec) || ec) return true;
  try {
    LanguageFileText seeded;
    // The seed file's translations are dropped: "Save=X" becomes "Save=Save". The loop keeps the
    // returned object alive while it walks its Lines.
    for (const LanguageLine& l : ReadLanguageFile(SeedLanguageFileName()).Lines) seeded.Lines.push_back({l.key, l.key});
    WriteLanguageFile(OwnLanguageFileName(), seeded);
  } catch (const LanguageFileError& e) {
    ShowLanguageFileError(e);
    return false;
  }
  return true;
}

int RunTranslator(const std::vector<std::string>& args, std::ostream& err) {
  UiProgramOptions o;
  try {
    for (size_t i = 0; i < args.size(); ++i) {
      if (TakeUiProgramOption(args, i, o)) continue;
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      if (args[i].rfind("--", 0) == 0) throw UsageError("unknown option " + args[i]);
      throw UsageError("unexpected argument " + args[i]);
    }
    CheckUiProgramOptions(o);
  } catch (const UsageError& e) {
    err << "zelk-translator: " << e.what() << "\n" << kTranslatorUsage;
    return 2;
  }
  HeadlessPresenter ui;
  ui.Echo = &err;
  try {
    StartUiProgram(o, ui);
  } catch (const std::runtime_error& e) {
    err << "zelk-translator: " << e.what() << "\n";
    return 2;
  }

  // The window: a real one, or the script's answers.
  static int qtArgc = 1;
  // Qt keeps references to argc and argv for the life of the application object, so they must
  // outlive it; static storage ensures that.
  static char qtName[] = "zelk-translator";
  static char* qtArgv[] = {qtName, nullptr};
  std::unique_ptr<QtPresenter> windows;
  if (!o.headless) windows = std::make_unique<QtPresenter>(qtArgc, qtArgv);
  if (windows) SetPresenter(windows.get());
  else SetPresenter(&ui);

  int status = 0;
  try {
    if (!SeedOwnLanguageFile()) {
      status = 1;
    } else {
      auto form = std::make_unique<TForm1>();
      form->Show();
      if (windows) windows->RunUntilAllClosed();
      else ui.RunScript();
      // Read while the form still exists; it is destroyed at the end of this block, before the
      // presenter goes.
      if (form->FileFailed()) status = 1;
    }
    if (!windows)
      for (const std::string& line : ui.UnusedActions())
        err << "zelk-translator: script action not used: " << line << "\n";
  } catch (const ScriptError& e) {
    err << "zelk-translator: " << e.what() << "\n";
    // Replaces whatever status was set before.
    status = 2;
  }
  // Unregistered before windows is destroyed, so that no pointer to a dead presenter remains set.
  SetPresenter(nullptr);
  windows.reset();
  return status;
}

}  // namespace zelk
