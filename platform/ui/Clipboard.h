#pragma once
// The clipboard as text, through the presenter in use: the system's
// clipboard with real windows, a recorded text headless.

#include <string>
#include <string_view>

namespace zelk {

void SetClipboardText(std::string_view text);
std::string ClipboardText();

}  // namespace zelk
