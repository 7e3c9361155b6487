/*
 * Checks how names below C:\Zelk are mapped to native paths, how file names are split into parts,
 * and how names typed by a user are expanded. Tests that map fixed paths create a TempRoot first,
 * because the expected results lie below that folder. The name-splitting test works on text alone
 * and needs no root.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/base/ZelkPaths.h"
#include "support/TempRoot.h"

namespace zelk {
namespace {

TEST(ZelkPaths, FixedPathsMapBelowTheRootWhateverTheirCase) {
  test::TempRoot root;
  EXPECT_EQ(MapPath("C:\\Zelk\\Zelk6\\ini\\Language.ini"), root / "Zelk6/ini/Language.ini");
  // The prefix matches in any case and is dropped, while the rest keeps its spelling:
  // c:\zelk\temp\temp.cmx becomes temp/temp.cmx below the root.
  EXPECT_EQ(MapPath("c:\\zelk\\temp\\temp.cmx"), root / "temp/temp.cmx");
  EXPECT_EQ(MapPath("C:/Zelk/log.txt"), root / "log.txt");
  EXPECT_EQ(MapPath("C:\\Zelk"), root.Path());
  // Other paths are the user's own and stay as given.
  EXPECT_EQ(MapPath("/home/u/job.plt"), std::filesystem::path("/home/u/job.plt"));
  // The prefix must end at a separator or at the end of the name, so a folder that only starts
  // with the same letters does not count.
  EXPECT_FALSE(IsZelkPath("C:\\Zelkx\\a"));
  // ".." never leaves the root.
  EXPECT_EQ(MapPath("C:\\Zelk\\..\\..\\etc"), root / "etc");
}

TEST(ZelkPaths, ExistingComponentsWinOverTheSpelling) {
  test::TempRoot root;
  std::filesystem::create_directories(root / "zelk6/INI/TCassette");
  test::TempRoot::WriteFile(root / "zelk6/INI/TCassette/Profiles.ini", "x");
  // Each component is matched by itself against the disk: Zelk6 finds zelk6, ini finds INI and
  // profiles.INI finds Profiles.ini.
  EXPECT_EQ(MapPath("C:\\Zelk\\Zelk6\\ini\\TCassette\\profiles.INI"), root / "zelk6/INI/TCassette/Profiles.ini");
  EXPECT_TRUE(FileExists("c:\\Zelk\\Zelk6\\ini\\tcassette\\Profiles.ini"));
  // A new file below an existing folder takes the folder's spelling.
  EXPECT_EQ(MapPath("C:\\Zelk\\ZELK6\\Ini\\new.ini"), root / "zelk6/INI/new.ini");
}

TEST(ZelkPaths, FolderCreation) {
  test::TempRoot root;
  EXPECT_FALSE(CreateDir("C:\\Zelk\\a\\b"));  // one level only: the parent is missing
  EXPECT_TRUE(CreateDir("C:\\Zelk\\a"));
  EXPECT_TRUE(ForceDirectories("C:\\Zelk\\x\\y\\z"));
  EXPECT_TRUE(DirectoryExists("C:\\Zelk\\X\\Y\\Z"));
}

TEST(ZelkPaths, FileNameParts) {
  struct Case { const char* in; const char* dir; const char* path; const char* name; const char* ext; };
  const Case cases[] = {
      {"D:\\jobs\\a.plt", "D:\\jobs", "D:\\jobs\\", "a.plt", ".plt"},
      {"/home/u/job.v2.plt", "/home/u", "/home/u/", "job.v2.plt", ".plt"},
      {"C:\\a.txt", "C:\\", "C:\\", "a.txt", ".txt"},
      {"noext", "", "", "noext", ""},
      {"dir.d/noext", "dir.d", "dir.d/", "noext", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractFileDir(c.in), c.dir) << c.in;
    EXPECT_EQ(ExtractFilePath(c.in), c.path) << c.in;
    EXPECT_EQ(ExtractFileName(c.in), c.name) << c.in;
    EXPECT_EQ(ExtractFileExt(c.in), c.ext) << c.in;
  }
  EXPECT_EQ(ChangeFileExt("D:\\jobs\\a.plt", ".cmx"), "D:\\jobs\\a.cmx");
  EXPECT_EQ(ChangeFileExt("dir.d/noext", ".cmx"), "dir.d/noext.cmx");
}

// Names as a user types them: from the home folder, from the working
// folder, or the plug-in's own folder.
TEST(ZelkPaths, TypedNamesBecomeNativePaths) {
  test::TempRoot root;
  // Building a std::string from a null pointer is undefined, so an unset HOME becomes an empty
  // text and the home checks below are skipped.
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  const std::string here = std::filesystem::current_path().string();
  struct Case {
    std::string typed, native;
  };
  // Only a bare ~ or a leading ~/ stands for the home folder, so ~notme is an ordinary relative
  // name. Empty input stays empty instead of becoming the working folder.
  const Case cases[] = {
      {"/tmp/a.plt", "/tmp/a.plt"},
      {"jobs/a.plt", here + "/jobs/a.plt"},
      {"a.plt", here + "/a.plt"},
      {"./jobs/../a.plt", here + "/a.plt"},
      {"c:\\Zelk\\temp\\a.plt", (root / "temp" / "a.plt").string()},
      {"~notme/a.plt", here + "/~notme/a.plt"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandUserPath(c.typed), c.native) << c.typed;
  if (!home.empty()) {
    EXPECT_EQ(ExpandUserPath("~/jobs/a.plt"), home + "/jobs/a.plt");
    EXPECT_EQ(ExpandUserPath("~"), home);
  }
}

}  // namespace
}  // namespace zelk
