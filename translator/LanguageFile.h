#pragma once
// The plug-in's language files as the translator reads and writes them: a
// section [Language] with one line per interface text, key=value, where the
// key is the English text and the value its translation. Files are written
// as UTF-8 with a byte-order mark, every line ended by CR LF.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zelk {

// The file the translator edits and the shipped file it is first built from.
std::string OwnLanguageFileName();   // C:\Zelk\Zelk6\ini\Lang\LanguageOWN.ini
std::string SeedLanguageFileName();  // C:\Zelk\Zelk6\ini\Lang\LanguageRUS.ini

// A file that cannot be read or written; the message names it.
struct LanguageFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct LanguageLine {
  std::string key, value;
  bool operator==(const LanguageLine&) const = default;
};

// Splits a line at its first "=": the key is what comes before it and the
// value everything after it (further "=" included), each without the blanks
// at its outer end. A line without "=" is all key.
LanguageLine SplitLanguageLine(std::string_view line);

// A language file's text: the lines of its [Language] section, and the rest
// of the file, which is written back as it was.
class LanguageFileText {
 public:
  // Reads text without its byte-order mark. Every [Language] section counts,
  // in file order; blank lines in it are no lines of it.
  static LanguageFileText Parse(std::string_view text);

  std::vector<LanguageLine> Lines;

  // The file with Lines as its [Language] section (in the place of the
  // first one; the first section when there was none): byte-order mark,
  // "[Language]", one key=value line per line; the other sections and the
  // lines before the first section as they were.
  std::string Compose() const;

 private:
  struct Section {
    std::string header;
    std::vector<std::string> body;
    bool language = false;
  };
  std::vector<std::string> head_;  // lines before the first section
  std::vector<Section> sections_;
};

// Reads a language file (a plug-in path). A missing file reads as empty;
// one that exists but cannot be read raises LanguageFileError.
LanguageFileText ReadLanguageFile(const std::string& path);
// Writes the file beside its place and renames it over the old one, so a
// failed write leaves the old file whole; makes its folder when missing.
// Raises LanguageFileError on failure.
void WriteLanguageFile(const std::string& path, const LanguageFileText& file);

}  // namespace zelk
