#pragma once
// The table of the variable-data tool: named, typed columns and rows of
// text cells. Each column's type word says what its cells stand for in the
// filled copies (text, an image file, a QR code, a barcode, a link target),
// and the Link flag gives the shapes filled from a column the row's URL as
// their link.
//
// Files: LoadFromFile reads a TAB-separated text file (";" for files named
// *.csv) in UTF-8, UTF-16 or Windows-1252, with "[type]name" headers;
// SaveToFile writes the TAB-separated UTF-16 file that reads back exactly.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelk {

// Column type words.
enum : int32_t {
  vctString = 0,
  vctImage = 1,
  vctQRCode = 16,
  vctBarcode = 256,
  vctURL = 4096,
  vctLinkFlag = 0x10000,
};
// The base type of a type word (the Link flag taken out).
inline int32_t VariableBaseType(int32_t type) { return type & 0xF0FFFF; }
inline bool VariableHasLink(int32_t type) { return (type & 0xF0000) == 0x10000; }

class TVariableBase {
 public:
  TVariableBase() = default;

  int32_t ColCount() const { return FColCount; }
  int32_t RowCount() const { return FRowCount; }

  // Every accessor ignores indexes out of range: getters answer "" (or 0),
  // setters do nothing.
  std::string GetCell(int32_t col, int32_t row) const;
  void SetCell(int32_t col, int32_t row, std::string_view value);
  std::string GetColName(int32_t index) const;
  void SetColName(int32_t index, std::string_view value);
  int32_t GetColType(int32_t index) const;
  void SetColType(int32_t index, int32_t value);
  std::string GetRowName(int32_t index) const;
  void SetRowName(int32_t index, std::string_view value);

  // Appends a column. A name written "[type]name" with a whole number of 0
  // or more as type gives a column of that type named by the rest; any
  // other text is the name of a String column.
  void AddCol(std::string_view colName);
  void AddRow(std::string_view rowName);
  void RemoveCol(int32_t index);
  // Removes a row; the rows are then named "1", "2", ... by position.
  void RemoveRow(int32_t index);
  // Every cell of the row is empty (also out of range, or without columns).
  bool RowIsEmpty(int32_t index) const;

  // Replaces the table with the file's. A missing file gives an empty
  // table and true; a file that cannot be read or split gives an empty
  // table and false. Never throws.
  bool LoadFromFile(std::string_view fileName);
  // Writes the table: UTF-16 LE with its mark, a "[type]name" header,
  // TABs between cells, CR LF after every line, an empty last row left out.
  // A cell holding a TAB or starting with a double quote is written quoted
  // (doubled quotes inside), so that it reads back as one cell. The file is
  // replaced only once it is written whole. False for an empty name or any
  // failure, with its reason in a few words when reason is given. Never
  // throws.
  bool SaveToFile(std::string_view fileName, std::string* reason = nullptr) const;

  // The text of the file SaveToFile writes (UTF-8, lines ending CR LF).
  std::string FileText() const;
  // Reads the lines of a decoded table file with its delimiter; throws
  // when a line's fields have no column to go to.
  void ReadLines(std::string_view text, char delimiter);

 private:
  std::vector<std::vector<std::string>> FCell;  // [col][row]
  int32_t FColCount = 0;
  int32_t FRowCount = 0;
  std::vector<std::string> FColNames;
  std::vector<int32_t> FColTypes;
  std::vector<std::string> FRowNames;

  void Clear();
};

// The fields of one line of a table file: split at every delimiter, with
// quoted fields ("..." with "" for a quote) kept whole; text after the
// closing quote belongs to the field.
std::vector<std::string> SplitVariableLine(std::string_view line, char delimiter);

// Decodes the bytes of a table file: by its byte-order mark (UTF-8, UTF-16
// LE or BE), else UTF-16 when its zero bytes say so (ReadsAsUtf16WithoutMark),
// else UTF-8 when the bytes are valid UTF-8, else Windows-1252.
// Throws when the bytes cannot be decoded in the encoding their mark names.
std::string DecodeVariableFile(const std::string& bytes);

}  // namespace zelk
