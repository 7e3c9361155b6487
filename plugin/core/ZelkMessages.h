#pragma once
// The plug-in's message boxes. Every message is a modal box captioned
// "Zelk 6", topmost and task-modal; texts are shown as given (callers pass
// them through TranslateText where the plug-in translates them).

#include <exception>
#include <new>
#include <string>
#include <string_view>

namespace zelk {

// The caption of the plug-in's boxes and dialogs.
inline constexpr const char* kZelkCaption = "Zelk 6";

// Shows text with the flags' buttons and icon; returns the answer.
int ZelkMessageBox(const std::string& text, unsigned flags);

// A tool that stops on a failure says so: a box with text (the tool's own
// message, translated by the caller) and the reason on a line of its own
// when there is one, with the error icon unless the tool shows a warning,
// and the run is noted as failed (SetToolFailure), so that the runner ends
// with status 1. Never throws.
//   ReportFailure(TranslateText("Error copying file"), path + ": " + why);
enum class FailureIcon { Error, Warning };
void ReportFailure(std::string_view text, std::string_view reason = {}, FailureIcon icon = FailureIcon::Error) noexcept;

// ReportFailure with "Unable to proceed." (translated).
void ReportUnableToProceed(std::string_view reason) noexcept;

// The reason an exception caught by catch (...) carries: its text when it
// is a std::exception, else empty. Call it inside the handler.
std::string CurrentExceptionText();

// The reason told when the memory ran out during a run; what the run had
// changed in the drawing is taken back (CommandGroupScope).
inline constexpr const char* kOutOfMemoryReason =
    "There is not enough memory for this run; the drawing is as it was before it.";

// Runs a step that may fail. When it throws, the failure is reported with
// ReportUnableToProceed (an exception's text is the reason, or
// kOutOfMemoryReason) instead of passing on, and the answer is false.
//   if (!RunOrReport([&] { WriteTheResult(run); })) return;
template <class Step>
bool RunOrReport(Step&& step) noexcept {
  try {
    step();
    return true;
  } catch (const std::bad_alloc&) {
    ReportUnableToProceed(kOutOfMemoryReason);
  } catch (const std::exception& e) {
    ReportUnableToProceed(e.what());
  } catch (...) {
    ReportUnableToProceed({});
  }
  return false;
}

}  // namespace zelk
