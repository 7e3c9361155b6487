#include "plugin/core/ZelkMessages.h"

#include "platform/ui/Forms.h"
#include "plugin/core/Translate.h"

namespace zelk {

int ZelkMessageBox(const std::string& text, unsigned flags) {
  return MessageBox(text, kZelkCaption, flags | MB_TOPMOST | MB_TASKMODAL);
}

void ReportUnableToProceed(std::string_view reason) noexcept {
  try {
    std::string text = TranslateText("Unable to proceed.");
    if (!reason.empty()) text += "\n" + std::string(reason);
    ZelkMessageBox(text, MB_OK | MB_ICONERROR);
  } catch (...) {
    // Nothing more can be told when even the box fails.
  }
}

}  // namespace zelk
