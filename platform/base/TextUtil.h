#pragma once
// Text helpers: UTF-8 case folding, trimming, file reading with byte-order
// marks, and safe whole-file writes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelk {

// Lower-cases ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic letters,
// which covers the languages the plug-in ships. Other text passes unchanged.
std::string FoldCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);

// Removes leading and trailing blanks and control characters (<= U+0020).
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

std::u32string Utf8ToUtf32(std::string_view s);
std::string Utf32ToUtf8(std::u32string_view s);
void AppendUtf8(std::string& out, char32_t c);

// Reads a whole text file and returns it as UTF-8: a UTF-8 byte-order mark is
// dropped, UTF-16 files (with their mark) are converted. Empty when missing.
std::optional<std::string> ReadTextFile(const std::string& nativePath);
// Reads a file's bytes. Empty optional when the file cannot be read.
std::optional<std::string> ReadBinaryFile(const std::string& nativePath);
// Writes data to a temporary file beside path and renames it over path, so
// an interrupted write never leaves a truncated file. A symbolic link is
// written through to the file it names (the link stays a link), a file that
// exists keeps its permissions, and a file without write permission is
// refused. False on failure; reason, when given, then says why in a few
// words ("the file is read-only").
bool WriteFileAtomic(const std::string& nativePath, std::string_view data,
                     std::string* reason = nullptr);

std::vector<std::string> SplitLines(std::string_view text);

}  // namespace zelk
