#pragma once
// The language-file translator, a program of its own: it edits the custom
// language file C:\Zelk\Zelk6\ini\Lang\LanguageOWN.ini, which the plug-in
// offers as its "Custom" interface language. It shares no code with the
// plug-in; the two meet only in that file.

#include <iosfwd>
#include <string>
#include <vector>

namespace zelk {

// Builds LanguageOWN.ini from the keys of LanguageRUS.ini, each line
// key=key in the order of the Russian file, unless it exists already. A
// missing Russian file gives a file with only "[Language]". False, after
// telling the user, when a file could not be read or written.
bool SeedOwnLanguageFile();

// Runs the translator with the given arguments (without the program name).
// Returns the exit status: 0 when done, 1 when the language file could not
// be read or written, 2 for wrong arguments or a bad script.
int RunTranslator(const std::vector<std::string>& args, std::ostream& err);

extern const char* const kTranslatorUsage;

}  // namespace zelk
