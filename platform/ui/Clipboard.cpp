/*
 * Forwards each call to the presenter current at that moment, keeping no text itself.
 */
#include "platform/ui/Clipboard.h"

#include "platform/ui/Presenter.h"

namespace zelk {

void SetClipboardText(std::string_view text) { CurrentPresenter().SetClipboardText(text); }

std::string ClipboardText() { return CurrentPresenter().ClipboardText(); }

}  // namespace zelk
