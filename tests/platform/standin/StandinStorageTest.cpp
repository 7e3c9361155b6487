// Saving drawings: every number written so that it reads back, values that
// cannot be stored refused, and the file written in place of the one it
// replaces (through links, keeping permissions, never over a read-only file).

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/standin/StandinHost.h"
#include "platform/standin/StandinShape.h"
#include "platform/standin/StandinSvg.h"
#include "support/TempRoot.h"

namespace zelk {
namespace {

namespace fs = std::filesystem;

fs::path Fixtures() {
  const char* dir = std::getenv("ZELK_TEST_DATA");
  return fs::path(dir ? dir : ".") / "fixtures";
}

HostShapeRef Named(const HostDocumentRef& doc, const std::string& name) {
  const HostShapeRangeRef found = HostShapesFindAll(HostDocumentShapes(doc), name);
  if (HostRangeCount(found) != 1) throw HostError("no single shape named " + name);
  return HostRangeItem(found, 1);
}

// What loads saves in a form that loads again and saves the same.
TEST(StandinStorage, EveryDrawingThatLoadsSavesAndLoadsTheSameAgain) {
  test::TempRoot root;
  auto app = StandinApplication::Create();
  int files = 0;
  for (const fs::path& dir : {Fixtures(), Fixtures() / "roundtrip"}) {
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path().extension() != ".svg") continue;
      ++files;
      SCOPED_TRACE(entry.path().filename().string());
      auto doc = app->OpenDocument(entry.path().string());
      const std::string first = (root / "first.svg").string(), second = (root / "second.svg").string();
      app->SaveDocument(doc, first);
      auto again = app->OpenDocument(first);
      app->SaveDocument(again, second);
      EXPECT_EQ(test::TempRoot::ReadFile(first), test::TempRoot::ReadFile(second));
      // The shapes are where they were, to the last bit.
      const auto a = doc->TopLevelShapes(), b = again->TopLevelShapes();
      ASSERT_EQ(a.size(), b.size());
      for (size_t i = 0; i < a.size(); ++i) {
        const standin::Box ba = a[i]->BoundsMM(), bb = b[i]->BoundsMM();
        EXPECT_EQ(ba.Left, bb.Left) << i;
        EXPECT_EQ(ba.Bottom, bb.Bottom) << i;
        EXPECT_EQ(ba.Right, bb.Right) << i;
        EXPECT_EQ(ba.Top, bb.Top) << i;
        EXPECT_EQ(a[i]->State().Outline.WidthMM, b[i]->State().Outline.WidthMM) << i;
      }
    }
  }
  EXPECT_GE(files, 5);
}

TEST(StandinStorage, TinyAndHugeNumbersKeepTheirValues) {
  test::TempRoot root;
  auto app = StandinApplication::Create();
  auto tiny = app->OpenDocument((Fixtures() / "roundtrip" / "tiny.svg").string());
  const std::string path = (root / "tiny.svg").string();
  app->SaveDocument(tiny, path);
  auto back = app->OpenDocument(path);
  EXPECT_EQ(back->Pages()[0]->WidthMM, 2e-7);
  EXPECT_EQ(back->Pages()[0]->HeightMM, 3e-7);
  const StandinShapeState& dot = StandinShapeOf(Named(back, "dot"))->State();
  EXPECT_EQ(dot.Width, 8e-8);
  EXPECT_EQ(dot.Outline.WidthMM, 1e-9);
  EXPECT_TRUE(dot.Outline.Visible);
  EXPECT_GT(StandinShapeOf(Named(back, "label"))->State().FontSizePt, 0);
  // The cut grid's hairline of a nanometre stays an outline.
  const StandinShapeState& grid = StandinShapeOf(Named(back, "grid"))->State();
  EXPECT_TRUE(grid.Outline.Visible);
  EXPECT_EQ(grid.Outline.WidthMM, 1e-9);

  auto huge = app->OpenDocument((Fixtures() / "roundtrip" / "huge.svg").string());
  app->SaveDocument(huge, path);
  const std::string text = test::TempRoot::ReadFile(path);
  EXPECT_NE(text.find("x=\"1e+63\""), std::string::npos);
  EXPECT_NE(text.find("width=\"1e+64\""), std::string::npos);
  EXPECT_NE(text.find("M 123456789012345680 0.1"), std::string::npos);  // as written, read back exactly
  EXPECT_NE(text.find("rx=\"12345678.9\""), std::string::npos);
}

TEST(StandinStorage, ValuesThatCannotBeStoredAreRefusedWithAClearMessage) {
  test::TempRoot root;
  struct Case {
    const char* name;
    std::string content;
    const char* reason;
  };
  const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:z='urn:zelk:standin:1'";
  const Case cases[] = {
      {"unit.svg", svg + " z:unit='1e300'/>", "unit 1e+300 is not a whole number"},
      {"fraction.svg", svg + " z:unit='3.5'/>", "unit 3.5"},
      {"reference.svg", svg + " z:referencePoint='-4e12'/>", "reference point"},
      {"cmyk.svg", svg + "><rect width='1' height='1' z:fill-cmyk='1e300 0 0 0'/></svg>", "CMYK component"},
      {"overflow.svg", svg + "><rect width='1e300' height='1' transform='scale(1e300)'/></svg>",
       "a coordinate is out of range"},
      {"align.svg", svg + "><text z:align='99'>x</text></svg>", "text alignment"},
      {"rotation.svg", svg + "><rect width='1' height='1' z:rotation='400'/></svg>", "rotation angle"},
  };
  auto app = StandinApplication::Create();
  for (const Case& c : cases) {
    const std::string path = (root / c.name).string();
    test::TempRoot::WriteFile(path, c.content);
    try {
      app->OpenDocument(path);
      ADD_FAILURE() << c.name << " was read";
    } catch (const StandinFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }

  // A shape stretched beyond any number cannot be saved; the file on disk
  // stays as it was.
  auto doc = app->NewDocument();
  const HostShapeRef r = HostCreateLineSegment(doc->ActiveLayer(), 0, 0, 1e300, 0);
  const std::string path = (root / "kept.svg").string();
  test::TempRoot::WriteFile(path, "old");
  HostStretchShape(r, 1e300, 1);
  try {
    app->SaveDocument(doc, path);
    ADD_FAILURE() << "saved";
  } catch (const StandinFileError& e) {
    EXPECT_NE(std::string(e.what()).find("cannot be stored"), std::string::npos) << e.what();
  }
  EXPECT_EQ(test::TempRoot::ReadFile(path), "old");
}

TEST(StandinStorage, SavingGoesThroughLinksKeepsPermissionsAndRefusesReadOnlyFiles) {
  test::TempRoot root;
  auto app = StandinApplication::Create();
  auto doc = app->NewDocument();
  HostCreateRectangle(doc->ActiveLayer(), 0, 10, 10, 0);

  // A private drawing behind a link: the link stays, the drawing changes
  // and stays private.
  const fs::path target = root / "private" / "drawing.svg";
  fs::create_directories(target.parent_path());
  test::TempRoot::WriteFile(target, "old");
  ::chmod(target.c_str(), 0600);
  const fs::path link = root / "link.svg";
  fs::create_symlink(fs::path("private") / "drawing.svg", link);
  app->SaveDocument(doc, link.string());
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_NE(test::TempRoot::ReadFile(target).find("<rect"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()), 1);

  // A read-only drawing is left alone, with a message that says why.
  HostCreateRectangle(doc->ActiveLayer(), 0, 20, 20, 0);
  const fs::path locked = root / "locked.svg";
  test::TempRoot::WriteFile(locked, "old");
  ::chmod(locked.c_str(), 0444);
  try {
    app->SaveDocument(doc, locked.string());
    ADD_FAILURE() << "saved over a read-only file";
  } catch (const StandinFileError& e) {
    EXPECT_NE(std::string(e.what()).find("read-only"), std::string::npos) << e.what();
  }
  EXPECT_EQ(test::TempRoot::ReadFile(locked), "old");
  ASSERT_EQ(::stat(locked.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  EXPECT_TRUE(doc->Modified());  // not saved
}

// The address space the process holds now, in bytes.
size_t AddressSpace() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0;
  statm >> pages;
  return pages * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

// A save that runs out of memory while the text is made, or of room on
// the disk while it is written, leaves the file as it was and says why; the
// drawing is not taken as saved.
TEST(StandinStorage, ASaveThatCannotBeCompletedLeavesTheOldFile) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' shadow memory does not run under an address-space limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the sanitizers' shadow memory does not run under an address-space limit";
#endif
#endif
  test::TempRoot root;
  std::string text = R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000mm" height="1000mm" viewBox="0 0 1000 1000">)";
  for (int i = 0; i < 15000; ++i)
    text += "<path d=\"M" + std::to_string(i % 997) + " " + std::to_string(i / 997) + " h 0.5 v 0.5 h -0.5 z\"/>";
  text += "</svg>";
  const fs::path file = root / "drawing.svg";
  const std::string old = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n";
  test::TempRoot::WriteFile(file, old);
  auto doc = ParseSvgDocument(text, file.string());
  doc->SetFileName(file.string());

  struct Case {
    const char* what;
    int resource;
    const char* reason;
  };
  for (const Case& c : {Case{"memory", RLIMIT_AS, "not enough memory"},
                        Case{"disk", RLIMIT_FSIZE, "larger than the system allows"}}) {
    SCOPED_TRACE(c.what);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      // Room for a few small blocks more, far less than the drawing's text.
      const rlim_t limit = c.resource == RLIMIT_AS ? AddressSpace() + (1 << 20) : 1000;
      const rlimit lim{limit, limit};
      if (::setrlimit(c.resource, &lim) != 0) ::_exit(5);
      try {
        WriteSvgDocument(*doc, file.string());
        ::_exit(3);  // reported as saved
      } catch (const StandinFileError& e) {
        ::_exit(std::string(e.what()).find(c.reason) != std::string::npos ? 0 : 4);
      } catch (...) {
        ::_exit(6);
      }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: reported as saved, 4: another reason";
    EXPECT_EQ(test::TempRoot::ReadFile(file), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(root.Path()), fs::directory_iterator()), 1);
  }
}

}  // namespace
}  // namespace zelk
