/*
 * Keeps a table of texts by column, each column with a name and a type, and converts it from and
 * to delimited text files. Loading decodes the bytes to UTF-8, splits them into lines and fields
 * and adds the first line as columns, whose "[n]" prefix gives the type. Saving writes the same
 * form as UTF-16LE with a byte order mark. FColCount and FRowCount must always match the sizes of
 * the vectors, because the index checks rely on them; a method that adds or removes entries has to
 * change both.
 */
#include "plugin/nesting/VariableClass.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/base/NumberFormat.h"
#include "platform/base/TextUtil.h"
#include "platform/base/ZelkPaths.h"

namespace zelk {
namespace {

class EncodingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Converts bytes from one encoding to another through iconv. A byte the
// source encoding cannot decode raises EncodingError, unless keepBadBytes:
// then it stands for the character of the same number (as the system's
// code-page conversion maps the five unassigned bytes of Windows-1252).
std::string Convert(std::string_view in, const char* from, const char* to, bool keepBadBytes = false) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw EncodingError(std::string("no conversion from ") + from);
  struct Closer {
    iconv_t cd;
    // Closes the converter on every way out, including the exceptions thrown from the loop.
    ~Closer() { iconv_close(cd); }
  } closer{cd};
  std::string out;
  char buffer[4096];
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  while (srcLeft > 0) {
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    // Appended before the error is looked at, because iconv has already converted everything up to
    // the place where it stopped.
    out.append(buffer, static_cast<size_t>(dst - buffer));
    if (r != static_cast<size_t>(-1)) continue;
    // Only the buffer was full; the next round goes on with an empty one from where src now
    // points.
    if (errno == E2BIG) continue;
    if (errno == EILSEQ && keepBadBytes) {
      // A zero byte in front makes the bad byte a UTF-16BE unit of the same number, so 0x81
      // becomes U+0081.
      out += Convert(std::string(1, '\0') + *src, "UTF-16BE", to);
      ++src;
      --srcLeft;
      continue;
    }
    // Also reached when the input ends in the middle of a character.
    throw EncodingError("the text cannot be decoded");
  }
  return out;
}

bool IsValidUtf8(const std::string& bytes) {
  try {
    Convert(bytes, "UTF-8", "UTF-16LE");
    return true;
  } catch (const EncodingError&) {
    return false;
  }
}

// The lines of a text: breaks at CR LF, CR or LF; a break at the very end
// adds no empty line.
std::vector<std::string_view> TextLines(std::string_view text) {
  // The views point into the given text, which has to outlive them.
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    // CR LF counts as one break, while two breaks in a row give an empty line: "a", CR LF, LF, "b"
    // reads as "a", "" and "b".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// A field as the writer puts it: quoted when it holds a TAB or starts with
// a double quote, so that the reader's quoted fields give it back whole.
std::string FieldText(const std::string& value) {
  if (value.find('\t') == std::string::npos && (value.empty() || value[0] != '"')) return value;
  std::string out = "\"";
  // Quotes inside are doubled, so the value "a with its leading quote is written as """a".
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::vector<std::string> SplitVariableLine(std::string_view line, char delimiter) {
  std::vector<std::string> fields;
  // An empty line has no fields at all, but a line of one delimiter has two empty ones.
  if (line.empty()) return fields;
  size_t pos = 0;
  const size_t n = line.size();
  while (true) {
    // A quote only opens a quoted field at the field's start, so 5" screen keeps its quote as
    // ordinary text. If the closing quote is missing, the field takes the rest of the line.
    if (pos < n && line[pos] == '"') {
      // A quoted field, up to the next quote that is not doubled.
      std::string field;
      size_t i = pos + 1;
      while (i < n) {
        if (line[i] == '"') {
          if (i + 1 < n && line[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += line[i++];
      }
      // What follows the closing quote up to the delimiter belongs to the
      // field ("5" screen" is 5 screen").
      const size_t d = line.find(delimiter, i);
      field += line.substr(i, d == std::string_view::npos ? std::string_view::npos : d - i);
      fields.push_back(std::move(field));
      if (d == std::string_view::npos) return fields;
      pos = d + 1;
      continue;
    }
    const size_t d = line.find(delimiter, pos);
    fields.emplace_back(line.substr(pos, d == std::string_view::npos ? std::string_view::npos : d - pos));
    if (d == std::string_view::npos) return fields;
    pos = d + 1;
  }
}

std::string DecodeVariableFile(const std::string& bytes) {
  // Converting UTF-8 to itself changes nothing but checks the bytes: a marked file with invalid
  // ones raises EncodingError and is not read as Windows-1252.
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
    return Convert(std::string_view(bytes).substr(3), "UTF-8", "UTF-8");
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE')
    return Convert(std::string_view(bytes).substr(2), "UTF-16LE", "UTF-8");
  if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF')
    return Convert(std::string_view(bytes).substr(2), "UTF-16BE", "UTF-8");
  // UTF-16 without a mark, told as the settings files tell it.
  if (ReadsAsUtf16WithoutMark(bytes)) return DecodeTextBytes(bytes);
  // Tested after UTF-16, because plain Latin text in UTF-16 without a mark is also valid UTF-8
  // with zero bytes in it. Windows-1252 comes last since it accepts any bytes here.
  if (IsValidUtf8(bytes)) return bytes;
  return Convert(bytes, "CP1252", "UTF-8", true);
}

// --- the table ---

std::string TVariableBase::GetCell(int32_t col, int32_t row) const {
  // The rule for all the accessors: reading outside the table gives an empty or zero value and
  // writing there does nothing. The check must precede the casts, which would turn -1 into a huge
  // index.
  if (col < 0 || col >= FColCount || row < 0 || row >= FRowCount) return {};
  return FCell[static_cast<size_t>(col)][static_cast<size_t>(row)];
}

void TVariableBase::SetCell(int32_t col, int32_t row, std::string_view value) {
  if (col < 0 || col >= FColCount || row < 0 || row >= FRowCount) return;
  FCell[static_cast<size_t>(col)][static_cast<size_t>(row)] = value;
}

std::string TVariableBase::GetColName(int32_t index) const {
  return index >= 0 && index < FColCount ? FColNames[static_cast<size_t>(index)] : std::string();
}

void TVariableBase::SetColName(int32_t index, std::string_view value) {
  if (index >= 0 && index < FColCount) FColNames[static_cast<size_t>(index)] = value;
}

int32_t TVariableBase::GetColType(int32_t index) const {
  return index >= 0 && index < FColCount ? FColTypes[static_cast<size_t>(index)] : 0;
}

void TVariableBase::SetColType(int32_t index, int32_t value) {
  if (index >= 0 && index < FColCount) FColTypes[static_cast<size_t>(index)] = value;
}

std::string TVariableBase::GetRowName(int32_t index) const {
  return index >= 0 && index < FRowCount ? FRowNames[static_cast<size_t>(index)] : std::string();
}

void TVariableBase::SetRowName(int32_t index, std::string_view value) {
  if (index >= 0 && index < FRowCount) FRowNames[static_cast<size_t>(index)] = value;
}

void TVariableBase::AddCol(std::string_view colName) {
  std::string name(colName);
  int32_t type = vctString;
  // "[2]Photo" gives type 2 and the name "Photo". If the brackets hold no number or a negative
  // one, the whole text stays the name and the type is vctString.
  if (colName.size() > 1 && colName[0] == '[') {
    const size_t close = colName.find(']', 1);
    if (close != std::string_view::npos) {
      const std::optional<int32_t> n = TryStrToInt(colName.substr(1, close - 1));
      if (n && *n >= 0) {
        type = *n;
        name = colName.substr(close + 1);
      }
    }
  }
  FColNames.push_back(std::move(name));
  FColTypes.push_back(type);
  // The new column gets an empty cell for every existing row, so ReadLines can add columns after
  // rows have been read.
  FCell.emplace_back(static_cast<size_t>(FRowCount));
  ++FColCount;
}

void TVariableBase::AddRow(std::string_view rowName) {
  FRowNames.emplace_back(rowName);
  for (auto& column : FCell) column.emplace_back();
  ++FRowCount;
}

void TVariableBase::RemoveCol(int32_t index) {
  if (index < 0 || index >= FColCount) return;
  FColNames.erase(FColNames.begin() + index);
  FColTypes.erase(FColTypes.begin() + index);
  FCell.erase(FCell.begin() + index);
  --FColCount;
}

void TVariableBase::RemoveRow(int32_t index) {
  if (index < 0 || index >= FRowCount) return;
  for (auto& column : FCell) column.erase(column.begin() + index);
  FRowNames.erase(FRowNames.begin() + index);
  --FRowCount;
  // Rows are renumbered from 1 without gaps, which also overwrites names given through SetRowName.
  for (int32_t i = 0; i < FRowCount; ++i) FRowNames[static_cast<size_t>(i)] = IntToStr(i + 1);
}

bool TVariableBase::RowIsEmpty(int32_t index) const {
  // A row outside the table counts as empty, as does any row of a table without columns.
  if (index < 0 || index >= FRowCount) return true;
  for (const auto& column : FCell)
    if (!column[static_cast<size_t>(index)].empty()) return false;
  return true;
}

void TVariableBase::Clear() {
  FCell.clear();
  FColNames.clear();
  FColTypes.clear();
  FRowNames.clear();
  FColCount = 0;
  FRowCount = 0;
}

void TVariableBase::ReadLines(std::string_view text, char delimiter) {
  const std::vector<std::string_view> lines = TextLines(text);
  if (lines.empty()) return;
  for (const std::string& field : SplitVariableLine(lines[0], delimiter)) AddCol(field);
  for (size_t n = 1; n < lines.size(); ++n) {
    AddRow(IntToStr(static_cast<int64_t>(n)));
    const std::vector<std::string> fields = SplitVariableLine(lines[n], delimiter);
    // Happens when the header line is empty. LoadFromFile turns the exception into a false result.
    if (!fields.empty() && FColCount == 0) throw std::runtime_error("data without columns");
    // Fields beyond the header become columns without a name, so that no
    // text is lost; empty ones there (a line ending in a delimiter) are
    // passed over.
    size_t used = fields.size();
    while (used > static_cast<size_t>(FColCount) && fields[used - 1].empty()) --used;
    while (static_cast<size_t>(FColCount) < used) AddCol("");
    // A line shorter than the header leaves its remaining cells empty.
    for (size_t k = 0; k < used; ++k) SetCell(static_cast<int32_t>(k), FRowCount - 1, fields[k]);
  }
}

bool TVariableBase::LoadFromFile(std::string_view fileName) {
  Clear();
  try {
    const std::filesystem::path path = MapPath(fileName);
    std::error_code error;
    // A file that does not exist yet loads as an empty table and counts as success.
    if (!std::filesystem::exists(path, error)) return true;
    if (std::filesystem::is_directory(path, error)) return false;
    const std::optional<std::string> bytes = ReadBinaryFile(path.string());
    if (!bytes) return false;
    const char delimiter = SameText(ExtractFileExt(fileName), ".csv") ? ';' : '\t';
    ReadLines(DecodeVariableFile(*bytes), delimiter);
    return true;
  } catch (const std::exception&) {
    // A file that cannot be read as a table: the caller says so.
    Clear();
    return false;
  }
}

std::string TVariableBase::FileText() const {
  std::string text;
  for (int32_t c = 0; c < FColCount; ++c) {
    if (c > 0) text += '\t';
    // The type is written for every column, so a name that itself starts with a bracket comes back
    // whole: "[0][3]x" reads as type 0 and the name "[3]x".
    text += FieldText("[" + IntToStr(FColTypes[static_cast<size_t>(c)]) + "]" + FColNames[static_cast<size_t>(c)]);
  }
  text += "\r\n";
  int32_t rows = FRowCount;
  // Drops a single empty row at the end; empty rows before it are written.
  if (rows > 0 && RowIsEmpty(rows - 1)) --rows;
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < FColCount; ++c) {
      if (c > 0) text += '\t';
      text += FieldText(FCell[static_cast<size_t>(c)][static_cast<size_t>(r)]);
    }
    text += "\r\n";
  }
  return text;
}

bool TVariableBase::SaveToFile(std::string_view fileName, std::string* reason) const {
  const auto fail = [&](const std::string& why) {
    if (reason) *reason = why;
    return false;
  };
  if (fileName.empty()) return fail("no file name");
  try {
    // The two bytes in front are the mark by which DecodeVariableFile recognises UTF-16LE. The
    // conversion is finished before the file is touched, so a text that cannot be converted leaves
    // an existing file as it was.
    const std::string data = "\xFF\xFE" + Convert(FileText(), "UTF-8", "UTF-16LE");
    return WriteFileAtomic(MapPath(fileName).string(), data, reason);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}

}  // namespace zelk
