#pragma once
// Text helpers: UTF-8 case folding, trimming, file reading with byte-order
// marks, and safe whole-file writes.

#include <cstdint>
#include <functional>
#include <iosfwd>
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
// dropped, UTF-16 files are converted (with their mark, or without one when
// their zero bytes give them away). Empty when missing.
std::optional<std::string> ReadTextFile(const std::string& nativePath);
// Whether ReadTextFile takes bytes without a byte-order mark as UTF-16 (zero
// bytes on one side of the code units only, in at least a quarter of them).
bool ReadsAsUtf16WithoutMark(std::string_view bytes);
// Converts file bytes as ReadTextFile does.
std::string DecodeTextBytes(const std::string& bytes);
// The rest of a stream's bytes; in.bad() tells afterwards whether they
// could all be read. Throws std::bad_alloc when they do not fit the memory
// (never a text cut short).
std::string ReadRest(std::istream& in);
// Reads a file's bytes. Empty optional when the file cannot be read.
std::optional<std::string> ReadBinaryFile(const std::string& nativePath);
// Writes a whole file so that an interrupted write never leaves it
// truncated: the data goes to "<name>.zelk-tmp" beside the file and is
// renamed over it. A symbolic link is written through: the file it names
// is replaced and the link stays. A replaced file keeps its permissions
// (and, where the system lets us, its owner); a file without write
// permission is refused, even where the system would let us replace it. A
// temporary file that an interrupted write left behind is taken over by the
// next write of the same file; while another write of that file is under
// way the write fails. Character devices and FIFOs (a cutter's port, a pipe
// to another program) are written directly; other special files and
// folders are refused. False on failure; reason, when given, then says why
// in a few words ("the file is read-only").
bool WriteFileAtomic(const std::string& nativePath, std::string_view data, std::string* reason = nullptr);
// The same for content made piece by piece while it is written, so that a
// large file need not be held whole first: content hands each piece to the
// writer it is given, which answers false once writing has failed (later
// pieces are then passed over). An exception from content leaves the old
// file as it was and goes on to the caller.
using FilePieceWriter = std::function<bool(std::string_view)>;
using FileContent = std::function<void(const FilePieceWriter&)>;
bool WriteFileAtomic(const std::string& nativePath, const FileContent& content, std::string* reason = nullptr);

std::vector<std::string> SplitLines(std::string_view text);

}  // namespace zelk
