/*
 * Shows the plug-in's boxes and turns a failure into a noted run status plus a box, noting it
 * first so that the status does not depend on the box.
 */
#include "plugin/core/ZelkMessages.h"

#include "platform/ui/Forms.h"
#include "plugin/core/ToolSummary.h"
#include "plugin/core/Translate.h"

namespace zelk {

int ZelkMessageBox(const std::string& text, unsigned flags) {
  return MessageBox(text, kZelkCaption, flags | MB_TOPMOST | MB_TASKMODAL);
}

void ReportFailure(std::string_view text, std::string_view reason, FailureIcon icon) noexcept {
  try {
    // The note holds the reason alone when there is one; the general text stands in only for an
    // empty reason.
    SetToolFailure(std::string(reason.empty() ? text : reason));
    std::string shown(text);
    if (!reason.empty()) shown += "\n" + std::string(reason);
    ZelkMessageBox(shown, MB_OK | (icon == FailureIcon::Warning ? MB_ICONWARNING : MB_ICONERROR));
  } catch (...) {
    // Nothing more can be told when even the box fails; the failure is
    // noted above.
  }
}

void ReportUnableToProceed(std::string_view reason) noexcept {
  std::string text;
  try {
    text = TranslateText("Unable to proceed.");
  } catch (const std::exception&) {
    // A translation that fails falls back to the English text, so the report still goes out.
    text = "Unable to proceed.";
  }
  ReportFailure(text, reason);
}

std::string CurrentExceptionText() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return {};
  }
}

}  // namespace zelk
