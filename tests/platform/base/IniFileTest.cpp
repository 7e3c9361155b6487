#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/base/IniFile.h"
#include "platform/base/TextUtil.h"
#include "platform/base/NumberFormat.h"
#include "support/TempRoot.h"

namespace zelk {
namespace {

TEST(IniFile, SectionsAndKeysIgnoreCaseAndKeepOrder) {
  IniFile ini = IniFile::FromText("[Form]\r\nWidth=10\nname = Anna \n[Пример]\nКлюч=значение\n");
  EXPECT_EQ(ini.ReadInteger("FORM", "width", 0), 10);
  EXPECT_EQ(ini.ReadString("form", "NAME", ""), "Anna");
  EXPECT_EQ(ini.ReadString("пример", "КЛЮЧ", ""), "значение");
  ini.WriteString("form", "WIDTH", "12");
  ini.WriteString("New", "k", "v");
  EXPECT_EQ(ini.ToText(), "[Form]\r\nWidth=12\r\nname=Anna\r\n\r\n[Пример]\r\nКлюч=значение\r\n\r\n[New]\r\nk=v\r\n");
}

TEST(IniFile, LinesThatAreNoKeysKeepTheirTextThroughASave) {
  const IniFile ini = IniFile::FromText("[S]\n=k=1\n;c=2\nplain\n");
  const std::string saved = ini.ToText();
  EXPECT_EQ(saved, "[S]\r\n=k=1\r\n;c=2\r\nplain\r\n");
  const IniFile again = IniFile::FromText(saved);
  EXPECT_EQ(again.ToText(), saved);
  EXPECT_TRUE(again.ReadSectionValues("S").empty());
  EXPECT_FALSE(again.ValueExists("S", "k"));
}

TEST(IniFile, ReadersFallBackOnMissingOrMalformedValues) {
  IniFile ini = IniFile::FromText("[S]\nnum=abc\nf=1,5\nhex=$10\nbig=99999999999\nb=7\n");
  EXPECT_EQ(ini.ReadInteger("S", "num", -3), -3);
  EXPECT_EQ(ini.ReadInteger("S", "missing", 4), 4);
  EXPECT_EQ(ini.ReadInteger("T", "num", 5), 5);
  EXPECT_EQ(ini.ReadInteger("S", "hex", 0), 16);
  EXPECT_EQ(ini.ReadInteger("S", "big", 1), 1);
  EXPECT_TRUE(ini.ReadBool("S", "b", false));
  EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "f", 2.5), 2.5);  // written with another separator
  SetDecimalSeparator(',');
  EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "f", 2.5), 1.5);
  SetDecimalSeparator('.');
}

TEST(IniFile, FilesWithByteOrderMarksAndMissingFiles) {
  test::TempRoot root;
  test::TempRoot::WriteFile(root / "a.ini", "\xEF\xBB\xBF[Language]\nSelect shapes.=Выберите фигуры.\n");
  IniFile a = IniFile::Load("C:\\Zelk\\A.INI");
  EXPECT_TRUE(a.Loaded());
  EXPECT_TRUE(a.HasBom());
  EXPECT_EQ(a.ReadString("language", "select shapes.", ""), "Выберите фигуры.");
  ASSERT_TRUE(a.Save("C:\\Zelk\\a.ini"));
  EXPECT_EQ(test::TempRoot::ReadFile(root / "a.ini").substr(0, 3), "\xEF\xBB\xBF");

  // UTF-16 with its mark reads as the same text.
  std::string u16 = "\xFF\xFE";
  for (char c : std::string("[S]\r\nk=v\r\n")) u16 += c, u16 += '\0';
  test::TempRoot::WriteFile(root / "w.ini", u16);
  EXPECT_EQ(IniFile::Load("C:\\Zelk\\w.ini").ReadString("S", "k", ""), "v");

  IniFile missing = IniFile::Load("C:\\Zelk\\none.ini");
  EXPECT_FALSE(missing.Loaded());
  EXPECT_EQ(missing.ReadString("S", "k", "d"), "d");
}

// UTF-16 text without a byte-order mark.
std::string Utf16(const std::string& ascii, bool littleEndian) {
  std::string out;
  for (char c : ascii) {
    out += littleEndian ? c : '\0';
    out += littleEndian ? '\0' : c;
  }
  return out;
}

TEST(IniFile, WrittenBackAsItWasRead) {
  // What a file gives the readers, it gives them again after a save, and
  // what they did not take as a value stays what it was.
  struct Case {
    const char* what;
    std::string file;
    std::function<void(IniFile&)> edit;  // before the save
    std::vector<std::tuple<const char*, const char*, const char*>> values;  // section, key, value ("" missing)
    const char* kept;  // a line the saved file still holds, or none
  };
  const Case cases[] = {
      {"a line without a key", "[S]\n=Key=1\nA=2\n", [](IniFile&) {},
       {{"S", "Key", ""}, {"S", "", ""}, {"S", "A", "2"}}, "=Key=1\r\n"},
      {"two lines without a key", "[S]\n=A=1\n=B=2\n", [](IniFile& ini) { ini.WriteString("S", "C", "3"); },
       {{"S", "A", ""}, {"S", "B", ""}, {"S", "C", "3"}}, "=A=1\r\n=B=2\r\n"},
      {"a section name in blanks", "[ Cutter ]\nA=1\n", [](IniFile& ini) { ini.WriteString(" Cutter ", "B", "2"); },
       {{"Cutter", "A", "1"}, {" Cutter ", "B", "2"}, {"cutter", "B", "2"}}, "[Cutter]\r\n"},
      {"a new section in blanks", "", [](IniFile& ini) { ini.WriteString(" ", "SaveToFile", "1"); },
       {{" ", "SaveToFile", "1"}, {"", "SaveToFile", "1"}}, "[]\r\n"},
      {"a section name with a line break", "",
       [](IniFile& ini) { ini.WriteString("Film\n[Other", "Mirror", "1"); },
       {{"Film\n[Other", "Mirror", "1"}, {"Other", "Mirror", ""}}, "[Film [Other]\r\n"},
      {"UTF-16 without a mark", Utf16("[Film]\r\nName=Anna\r\n", true), [](IniFile&) {},
       {{"Film", "Name", "Anna"}}, "Name=Anna\r\n"},
      {"UTF-16 big-endian without a mark", Utf16("[Film]\r\nName=Anna\r\n", false), [](IniFile&) {},
       {{"Film", "Name", "Anna"}}, "Name=Anna\r\n"},
  };
  test::TempRoot root;
  for (const Case& c : cases) {
    test::TempRoot::WriteFile(root / "t.ini", c.file);
    IniFile ini = IniFile::Load("C:\\Zelk\\t.ini");
    c.edit(ini);
    auto check = [&](const IniFile& f, const char* when) {
      for (const auto& [section, key, value] : c.values)
        EXPECT_EQ(f.ReadString(section, key, ""), value) << c.what << ", " << when << ": " << section << "/" << key;
    };
    check(ini, "read");
    ASSERT_TRUE(ini.Save("C:\\Zelk\\t.ini")) << c.what;
    check(IniFile::Load("C:\\Zelk\\t.ini"), "saved and read again");
    const std::string saved = test::TempRoot::ReadFile(root / "t.ini");
    EXPECT_EQ(saved.find('\0'), std::string::npos) << c.what;
    if (c.kept) {
      EXPECT_NE(saved.find(c.kept), std::string::npos) << c.what << ":\n" << saved;
    }
  }
  // Zero bytes in a value of a file with lone CRs: written with CR LF they
  // fall on one side of the code units, yet the saved file still reads as
  // the text it is, and saves the same again.
  test::TempRoot::WriteFile(root / "t.ini", "ab\r[s]\rk=" + std::string("\0a\0a\0a\0a\0a\0a\0", 13) + "\r");
  IniFile first = IniFile::Load("C:\\Zelk\\t.ini");
  const std::string value("a\0a\0a\0a\0a\0a", 11);  // trimmed as every value
  ASSERT_EQ(first.ReadString("s", "k", ""), value);
  ASSERT_TRUE(first.Save("C:\\Zelk\\t.ini"));
  const std::string saved = test::TempRoot::ReadFile(root / "t.ini");
  IniFile second = IniFile::Load("C:\\Zelk\\t.ini");
  EXPECT_EQ(second.Sections(), std::vector<std::string>{"s"});
  EXPECT_EQ(second.ReadString("s", "k", ""), value);
  ASSERT_TRUE(second.Save("C:\\Zelk\\t.ini"));
  EXPECT_EQ(test::TempRoot::ReadFile(root / "t.ini"), saved);

  // Text with zero bytes that is not UTF-16 (an odd length, zeros on both
  // sides) stays as it is.
  EXPECT_EQ(DecodeTextBytes(std::string("a\0b", 3)), std::string("a\0b", 3));
  EXPECT_EQ(DecodeTextBytes(std::string("\0a\0\0ab", 6)), std::string("\0a\0\0ab", 6));
  EXPECT_EQ(DecodeTextBytes("\xD0\x9F\xD1\x80"), "\xD0\x9F\xD1\x80");  // UTF-8 stays
}

}  // namespace
}  // namespace zelk
