#pragma once
// The plug-in's message boxes. Every message is a modal box captioned
// "Zelk 6", topmost and task-modal; texts are shown as given (callers pass
// them through TranslateText where the plug-in translates them).

#include <exception>
#include <string>
#include <string_view>

namespace zelk {

// The caption of the plug-in's boxes and dialogs.
inline constexpr const char* kZelkCaption = "Zelk 6";

// Shows text with the flags' buttons and icon; returns the answer.
int ZelkMessageBox(const std::string& text, unsigned flags);

// The error box "Unable to proceed." (translated), with the reason on a
// line of its own when there is one. Never throws.
void ReportUnableToProceed(std::string_view reason) noexcept;

// Runs a step that may fail. When it throws, the failure is reported with
// ReportUnableToProceed (an exception's text is the reason) instead of
// passing on, and the answer is false.
template <class Step>
bool RunOrReport(Step&& step) noexcept {
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    ReportUnableToProceed(e.what());
  } catch (...) {
    ReportUnableToProceed({});
  }
  return false;
}

}  // namespace zelk
