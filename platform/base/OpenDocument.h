#pragma once
// Opening a document or link (a web page, a mail address) with the program
// the user's desktop chooses for it. The text is handed over as one
// argument, never through a command interpreter.

#include <functional>
#include <string_view>

namespace zelk {

// Opens target ("https://...", "mailto:..."); false when no program could
// be started for it.
bool OpenDocument(std::string_view target);

// Replaces the opener (tests); an empty function restores the desktop's.
void SetOpenDocumentHandler(std::function<bool(std::string_view)> handler);

}  // namespace zelk
