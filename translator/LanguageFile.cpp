/*
 * Turns a language file's text into key/value lines and back. ReadLanguageFile passes the text to
 * Parse, which splits it into Lines and the raw remainder; WriteLanguageFile takes the text from
 * Compose, which puts both together again. Paths come in as plug-in paths and go through MapPath
 * before the disk is touched.
 */
#include "translator/LanguageFile.h"

#include <filesystem>
#include <system_error>

#include "platform/base/TextUtil.h"
#include "platform/base/ZelkPaths.h"

namespace fs = std::filesystem;

namespace zelk {
namespace {

constexpr std::string_view kSection = "Language";
constexpr std::string_view kLineEnd = "\r\n";

// "[Name]" gives Name; any other line gives nothing.
bool IsSectionHeader(const std::string& trimmed, std::string* name) {
  // The size test keeps front() and back() off an empty line. "[]" passes and gives an empty name.
  if (trimmed.size() < 2 || trimmed.front() != '[' || trimmed.back() != ']') return false;
  *name = Trim(std::string_view(trimmed).substr(1, trimmed.size() - 2));
  return true;
}

// A line break cannot be stored inside a line; it becomes a blank.
std::string OneLine(std::string s) {
  // Without this a break inside a value would come back from the next Parse as a line of its own.
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

}  // namespace

std::string OwnLanguageFileName() { return "C:\\Zelk\\Zelk6\\ini\\Lang\\LanguageOWN.ini"; }
std::string SeedLanguageFileName() { return "C:\\Zelk\\Zelk6\\ini\\Lang\\LanguageRUS.ini"; }

LanguageLine SplitLanguageLine(std::string_view line) {
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return {Trim(line), ""};
  // "A = b=c" gives the key "A" and the value "b=c".
  return {Trim(line.substr(0, eq)), Trim(line.substr(eq + 1))};
}

LanguageFileText LanguageFileText::Parse(std::string_view text) {
  LanguageFileText file;
  for (const std::string& raw : SplitLines(text)) {
    const std::string line = Trim(raw);
    std::string name;
    if (IsSectionHeader(line, &name)) {
      // The untrimmed line is kept as header, so Compose can repeat a foreign section's heading
      // exactly.
      file.sections_.push_back({raw, {}, SameText(name, kSection)});
      continue;
    }
    if (file.sections_.empty()) {
      file.head_.push_back(raw);
    } else if (!file.sections_.back().language) {
      file.sections_.back().body.push_back(raw);
    } else if (!line.empty()) {
      // Only the split pair survives here: a line "Hello" becomes the key "Hello" with an empty
      // value, and Compose writes it as "Hello=".
      file.Lines.push_back(SplitLanguageLine(line));
    }
  }
  return file;
}

std::string LanguageFileText::Compose() const {
  std::string out = "\xEF\xBB\xBF";
  auto add = [&](std::string_view line) {
    out += line;
    out += kLineEnd;
  };
  bool written = false;
  auto addLanguage = [&] {
    add("[Language]");
    for (const LanguageLine& l : Lines) add(OneLine(l.key) + "=" + OneLine(l.value));
    written = true;
  };
  for (const std::string& line : head_) add(line);
  bool hasLanguage = false;
  for (const Section& s : sections_) hasLanguage = hasLanguage || s.language;
  if (!hasLanguage) addLanguage();
  // Sections [A], [Language], [B], [Language] come out as [A], [Language], [B], with the lines of
  // both language sections in the second place.
  for (const Section& s : sections_) {
    if (s.language) {
      // Every [Language] section was read into Lines; they go out as one.
      if (!written) addLanguage();
      continue;
    }
    add(s.header);
    for (const std::string& line : s.body) add(line);
  }
  return out;
}

LanguageFileText ReadLanguageFile(const std::string& path) {
  const fs::path native = MapPath(path);
  const auto fail = [&] { return LanguageFileError("Cannot read the language file " + native.string() + "."); };
  std::error_code ec;
  const bool exists = fs::exists(native, ec);
  if (ec) throw fail();
  if (!exists) return {};
  // A folder standing at this path exists too, and is reported as unreadable here.
  if (!fs::is_regular_file(native, ec)) throw fail();
  const std::optional<std::string> text = ReadTextFile(native.string());
  if (!text) throw fail();
  return LanguageFileText::Parse(*text);
}

void WriteLanguageFile(const std::string& path, const LanguageFileText& file) {
  ForceDirectories(ExtractFileDir(path));
  const fs::path native = MapPath(path);
  if (!WriteFileAtomic(native.string(), file.Compose()))
    throw LanguageFileError("Cannot write the language file " + native.string() + ".");
}

}  // namespace zelk
