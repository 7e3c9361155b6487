// The variable-data table: its accessors and column-name rule, the files it
// reads (encodings, delimiters, quoted fields, surplus and missing fields)
// and the UTF-16 file it writes, byte for byte and read back.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "plugin/nesting/VariableClass.h"
#include "support/TempRoot.h"

namespace zelk {
namespace {

// A table as plain values: column names with types, then the rows.
struct Table {
  // Each pair holds the type first and the name second, the order that Contents fills in and the
  // expected tables in the cases use.
  std::vector<std::pair<int32_t, std::string>> columns;
  std::vector<std::vector<std::string>> rows;
  bool operator==(const Table&) const = default;
};

// GoogleTest prints both tables through this when a comparison fails. The angle brackets keep
// empty cells visible: a row of "x" and "" shows as <x><>.
std::ostream& operator<<(std::ostream& out, const Table& t) {
  for (const auto& [type, name] : t.columns) out << "[" << type << "]" << name << " | ";
  for (const auto& row : t.rows) {
    out << "\n  ";
    for (const auto& cell : row) out << "<" << cell << ">";
  }
  return out;
}

// Copies the table through its public accessors, so a comparison covers types, column names and
// cells. Row names are not copied; tests that care about them check GetRowName separately.
Table Contents(const TVariableBase& base) {
  Table t;
  for (int32_t c = 0; c < base.ColCount(); ++c) t.columns.emplace_back(base.GetColType(c), base.GetColName(c));
  for (int32_t r = 0; r < base.RowCount(); ++r) {
    t.rows.emplace_back();
    for (int32_t c = 0; c < base.ColCount(); ++c) t.rows.back().push_back(base.GetCell(c, r));
  }
  return t;
}

// UTF-16 code units of ASCII text, in either byte order.
std::string Utf16(const std::string& ascii, bool littleEndian = true) {
  std::string out;
  // Each character becomes one code unit by adding a zero byte: "A" gives 41 00 in little-endian
  // order and 00 41 in big-endian. This holds for ASCII alone. No byte order mark is added, so
  // callers put FF FE or FE FF in front where a case needs it.
  for (char ch : ascii) {
    out += littleEndian ? ch : '\0';
    out += littleEndian ? '\0' : ch;
  }
  return out;
}

class VariableTableTest : public ::testing::Test {
 protected:
  // Writes the bytes exactly as given and returns the path. Cases that reuse a name write to the
  // same path, so each must load its file before the next one is written.
  std::string File(const std::string& name, const std::string& bytes) {
    const std::filesystem::path p = dir.Path() / name;
    test::TempRoot::WriteFile(p, bytes);
    return p.string();
  }
  test::TempRoot dir;
};

TEST_F(VariableTableTest, ColumnNamesTakeTheirTypeFromABracketedNumber) {
  struct Case {
    const char* text;
    int32_t type;
    const char* name;
  };
  // A type is taken when the text starts with a bracketed run of digits that fits the type; the
  // rest, possibly empty, is the name. Otherwise the whole text stays the name and the type is
  // vctString. So "[-1]x" fails on the sign, "[12" on the missing bracket, "x[1]y" on its position
  // and "[99999999999]x" because the number exceeds 32 bits.
  const Case cases[] = {
      {"[256]Code", vctBarcode, "Code"},
      {"[65792]Code", 65792, "Code"},
      {"[7]Odd", 7, "Odd"},
      {"[1]", vctImage, ""},
      {"Price", vctString, "Price"},
      {"[]x", vctString, "[]x"},
      {"[-1]x", vctString, "[-1]x"},
      {"[-3]x", vctString, "[-3]x"},
      {"[x]y", vctString, "[x]y"},
      {"[", vctString, "["},
      {"[12", vctString, "[12"},
      {"x[1]y", vctString, "x[1]y"},
      {"[99999999999]x", vctString, "[99999999999]x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TVariableBase base;
    base.AddCol(c.text);
    EXPECT_EQ(base.GetColType(0), c.type);
    EXPECT_EQ(base.GetColName(0), c.name);
  }
  // 65792 is 65536 + 256: the link flag on top of the barcode type. The base type drops the flag.
  EXPECT_EQ(VariableBaseType(65792), vctBarcode);
  EXPECT_TRUE(VariableHasLink(65792));
  EXPECT_FALSE(VariableHasLink(vctURL));
}

TEST_F(VariableTableTest, RowsAndColumnsKeepTheirCellsInStepAndIgnoreBadIndexes) {
  TVariableBase base;
  base.AddRow("1");  // a row before any column: columns added later get its cell
  base.AddCol("A");
  base.AddCol("[1]B");
  // With the row added before the columns this makes five rows, named "1" to "5" at indexes 0 to
  // 4. The cells below are numbered by index, so row "3" holds a2 and b2.
  for (int r = 2; r <= 5; ++r) base.AddRow(std::to_string(r));
  for (int r = 0; r < 5; ++r) {
    base.SetCell(0, r, "a" + std::to_string(r));
    base.SetCell(1, r, "b" + std::to_string(r));
  }
  // Out of range: nothing stored, "" and 0 read.
  base.SetCell(2, 0, "x");
  base.SetCell(0, 5, "x");
  base.SetColName(-1, "x");
  base.SetColType(2, 5);
  base.SetRowName(5, "x");
  EXPECT_EQ(base.GetCell(-1, 0), "");
  EXPECT_EQ(base.GetCell(0, 5), "");
  EXPECT_EQ(base.GetColName(2), "");
  EXPECT_EQ(base.GetColType(-1), 0);
  EXPECT_EQ(base.GetRowName(5), "");

  // Takes out the row with a1 and b1. The rows behind it move up and are renamed, so b2 is now at
  // index 1 in a row named "2", not "3". Index 9 does not exist and changes nothing.
  base.RemoveRow(1);
  base.RemoveRow(9);
  ASSERT_EQ(base.RowCount(), 4);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(base.GetRowName(r), std::to_string(r + 1));
  EXPECT_EQ(base.GetCell(1, 1), "b2");

  // Column B moves to index 0 and must bring its type and cells along; b4 sits in row 3 because
  // one row is already gone.
  base.RemoveCol(0);
  base.RemoveCol(3);
  ASSERT_EQ(base.ColCount(), 1);
  EXPECT_EQ(base.GetColName(0), "B");
  EXPECT_EQ(base.GetColType(0), vctImage);
  EXPECT_EQ(base.GetCell(0, 3), "b4");

  // The one cell left in row 0 is b0, so clearing it empties the row. A row index past the end
  // also counts as empty, as does any row of a new table.
  EXPECT_FALSE(base.RowIsEmpty(0));
  base.SetCell(0, 0, "");
  EXPECT_TRUE(base.RowIsEmpty(0));
  EXPECT_TRUE(base.RowIsEmpty(4));
  EXPECT_TRUE(TVariableBase().RowIsEmpty(0));
}

TEST_F(VariableTableTest, ReadsTextAndCsvFilesInEveryEncoding) {
  struct Case {
    const char* what;
    std::string name, bytes;
    Table table;
  };
  // The extension picks the delimiter: semicolon for csv in either case, TAB for txt. In the
  // surplus case "1;2;3;4" sets four columns; the fifth field of ";y;;;" is empty and adds none. A
  // quoted field ends at its closing quote and what follows is taken literally, so "5" screen"
  // keeps its last quote. Without a mark, the byte E4 in "N\xE4me" is not valid UTF-8, so the text
  // is read as Windows-1252.
  const Case cases[] = {
      {"csv header", "list.csv", "[1]Photo;Name\r\n", {{{1, "Photo"}, {0, "Name"}}, {}}},
      {"the same header in a txt file is one field", "list.txt", "[1]Photo;Name\r\n", {{{1, "Photo;Name"}}, {}}},
      {"CSV in capitals", "LIST.CSV", "a;b\nx;y", {{{0, "a"}, {0, "b"}}, {{"x", "y"}}}},
      // Text beyond the header is kept in columns without a name; empty
      // fields there (a line ending in ";") are not.
      {"surplus fields become columns",
       "list.csv",
       "A;B\r\n1;2;3;4\r\nx;;\r\n;y;;;\r\n",
       {{{0, "A"}, {0, "B"}, {0, ""}, {0, ""}}, {{"1", "2", "3", "4"}, {"x", "", "", ""}, {"", "y", "", ""}}}},
      {"surplus empty fields", "list.csv", "A;B\r\na;b;\r\n", {{{0, "A"}, {0, "B"}}, {{"a", "b"}}}},
      {"quoted fields",
       "list.csv",
       "A;B\r\n\"x;y\";z\r\na;\r\n\"p\"\"q\"\r\n\"r\"s;t\r\n\"5\" screen\";x\r\n",
       {{{0, "A"}, {0, "B"}}, {{"x;y", "z"}, {"a", ""}, {"p\"q", ""}, {"rs", "t"}, {"5 screen\"", "x"}}}},
      {"missing fields are empty, empty lines are rows",
       "t.txt",
       "A\tB\tC\nx\n\n\ty\n",
       {{{0, "A"}, {0, "B"}, {0, "C"}}, {{"x", "", ""}, {"", "", ""}, {"", "y", ""}}}},
      {"odd headers",
       "t.txt",
       "[]x\t[-3]x\t[x]y\t[4096]Url\r\n",
       {{{0, "[]x"}, {0, "[-3]x"}, {0, "[x]y"}, {4096, "Url"}}, {}}},
      {"CR line breaks", "t.txt", "A\rx\ry\r", {{{0, "A"}}, {{"x"}, {"y"}}}},
      {"Windows-1252", "t.txt", "N\xE4me\r\n\x80 5\x81\r\n", {{{0, "N\xC3\xA4me"}}, {{"\xE2\x82\xAC 5\xC2\x81"}}}},
      {"UTF-8 without a mark", "t.txt", "N\xC3\xA4me\r\n", {{{0, "N\xC3\xA4me"}}, {}}},
      {"UTF-8 with its mark", "t.txt", "\xEF\xBB\xBF[1]P\r\nx\r\n", {{{1, "P"}}, {{"x"}}}},
      {"UTF-16 LE", "t.txt", "\xFF\xFE" + Utf16("A\tB\r\nx\ty\r\n"), {{{0, "A"}, {0, "B"}}, {{"x", "y"}}}},
      {"UTF-16 BE", "t.txt", "\xFE\xFF" + Utf16("A\tB\r\nx\ty\r\n", false), {{{0, "A"}, {0, "B"}}, {{"x", "y"}}}},
      {"UTF-16 LE without a mark", "t.txt", Utf16("A\tB\r\nx\ty\r\n"), {{{0, "A"}, {0, "B"}}, {{"x", "y"}}}},
      {"UTF-16 BE without a mark", "t.txt", Utf16("A\tB\r\nx\ty\r\n", false), {{{0, "A"}, {0, "B"}}, {{"x", "y"}}}},
      {"an empty file", "t.txt", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TVariableBase base;
    EXPECT_TRUE(base.LoadFromFile(File(c.name, c.bytes)));
    EXPECT_EQ(Contents(base), c.table);
    // The files carry no row names; loading numbers the rows from 1.
    for (int32_t r = 0; r < base.RowCount(); ++r) EXPECT_EQ(base.GetRowName(r), std::to_string(r + 1));
  }
}

TEST_F(VariableTableTest, AFileThatCannotBeReadGivesAnEmptyTableAndFalse) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // A mark settles the encoding: bad UTF-8 behind it is a failure, with no fallback to
  // Windows-1252. The surrogate is built with an explicit length because its first byte is zero
  // and would end a plain literal.
  const Case cases[] = {
      {"data under an empty header", "\r\na\tb\r\n"},
      {"UTF-16 cut in half", "\xFF\xFE" + Utf16("A\tB") + "x"},
      {"a lone surrogate", "\xFF\xFE" + Utf16("A") + std::string("\x00\xD8", 2) + Utf16("B")},
      {"bad UTF-8 after its mark",
       "\xEF\xBB\xBF"
       "A\xFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TVariableBase base;
    // The old column shows that a failed load still clears what the table held before.
    base.AddCol("Old");
    EXPECT_FALSE(base.LoadFromFile(File("t.txt", c.bytes)));
    EXPECT_EQ(base.ColCount(), 0);
    EXPECT_EQ(base.RowCount(), 0);
  }
  TVariableBase base;
  base.AddCol("Old");
  EXPECT_FALSE(base.LoadFromFile(dir.Path().string()));  // a folder
  EXPECT_EQ(base.ColCount(), 0);
  // A missing file is an empty table, and no failure.
  base.AddCol("Old");
  EXPECT_TRUE(base.LoadFromFile((dir.Path() / "none.txt").string()));
  EXPECT_EQ(base.ColCount(), 0);
  // Header lines without data are no failure either.
  EXPECT_TRUE(base.LoadFromFile(File("t.txt", "\r\n\r\n")));
  EXPECT_EQ(base.ColCount(), 0);
  // The first empty line is the header and the second a row without cells.
  EXPECT_EQ(base.RowCount(), 1);
}

TEST_F(VariableTableTest, WritesUtf16WithTypedHeadersAndCrLfAfterEveryLine) {
  TVariableBase base;
  base.AddCol("Name");
  base.AddCol("[1]Photo");
  base.AddRow("1");
  base.SetCell(0, 0, "Ann");
  base.SetCell(1, 0, "a.png");
  const std::string file = (dir.Path() / "out.txt").string();
  ASSERT_TRUE(base.SaveToFile(file));
  // "Name" was added without a number, yet its type is written out as [0].
  EXPECT_EQ(test::TempRoot::ReadFile(file), "\xFF\xFE" + Utf16("[0]Name\t[1]Photo\r\nAnn\ta.png\r\n"));

  // No columns: an empty header line; rows without columns are empty, the
  // last one left out.
  TVariableBase none;
  none.AddRow("1");
  none.AddRow("2");
  ASSERT_TRUE(none.SaveToFile(file));
  EXPECT_EQ(test::TempRoot::ReadFile(file), "\xFF\xFE" + Utf16("\r\n\r\n"));
  EXPECT_FALSE(base.SaveToFile(""));
}

TEST_F(VariableTableTest, ASavedTableReadsBackCellForCell) {
  TVariableBase base;
  base.AddCol("[65536]Title");  // String with Link
  base.AddCol("[65792]Code");   // Barcode with Link
  base.AddCol("[4096]Url");
  base.AddCol("[12345]Unknown");  // kept as it is
  base.AddCol("Tab\there");       // a name with a TAB
  const std::vector<std::vector<std::string>> rows = {
      {"plain", "4006381333931", "https://example.com/a", "?", ""},
      {"a\tTAB", "\"quoted\"", "say \"hi\"", "\"", "\u00fc\u20ac"},
      {"", "", "", "", ""},  // an empty row in the middle stays
      {"last", "x", "", "", "y"},
      {"", "", "", "", ""},  // the empty last row is left out
  };
  for (size_t r = 0; r < rows.size(); ++r) {
    base.AddRow(std::to_string(r + 1));
    for (size_t c = 0; c < rows[r].size(); ++c)
      base.SetCell(static_cast<int32_t>(c), static_cast<int32_t>(r), rows[r][c]);
  }
  const std::string file = (dir.Path() / "round.txt").string();
  ASSERT_TRUE(base.SaveToFile(file));
  TVariableBase back;
  ASSERT_TRUE(back.LoadFromFile(file));
  // The expectation comes from the saved table itself, less its empty last row: five rows go in
  // and four come back.
  Table expected = Contents(base);
  expected.rows.pop_back();
  EXPECT_EQ(Contents(back), expected);
}

TEST_F(VariableTableTest, AFailedSaveLeavesTheOldFileWhole) {
  TVariableBase base;
  base.AddCol("A");
  base.AddRow("1");
  base.SetCell(0, 0, "new");
  EXPECT_FALSE(base.SaveToFile((dir.Path() / "missing" / "t.txt").string()));
  const std::string file = File("t.txt", "old");
  ::chmod(file.c_str(), 0444);
  // Renaming a new file over this one would need write permission on the folder alone, so the save
  // has to respect the read-only mode of the target itself.
  EXPECT_FALSE(base.SaveToFile(file));
  EXPECT_EQ(test::TempRoot::ReadFile(file), "old");
  ::chmod(file.c_str(), 0644);
  // The same save succeeds once the file is writable, and its temporary file must not stay behind.
  ASSERT_TRUE(base.SaveToFile(file));
  EXPECT_FALSE(std::filesystem::exists(file + ".zelk-tmp"));
}

}  // namespace
}  // namespace zelk
