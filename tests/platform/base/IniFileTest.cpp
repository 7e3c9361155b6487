#include <gtest/gtest.h>

#include "platform/base/IniFile.h"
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

}  // namespace
}  // namespace zelk
