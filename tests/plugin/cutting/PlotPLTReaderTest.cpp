// Cut jobs read by an independent HPGL reader, hp2xx (Debian package
// hp2xx): the jobs of every mode the dialog offers and the expected jobs of
// the cut/plot tool cases must parse without an ignored command or an
// unexpected event, and what hp2xx draws must cover the job's shapes where
// the job places them. Skipped with a message when hp2xx is missing.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "CutJobFixtures.h"
#include "plugin/cutting/PlotPLTGenerator.h"
#include "support/OutsideProgram.h"
#include "support/TempRoot.h"

namespace zelk {
namespace {

namespace fs = std::filesystem;

using test::FindProgram;

// What hp2xx says about a job file.
struct Hp2xxReport {
  int status = -1;
  std::string log;
  int ignored = -1, unexpected = -1;
  bool drew = false;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;  // what it drew, in 1/40 mm
};

Hp2xxReport ReadWithHp2xx(const std::string& hp2xx, const fs::path& file) {
  Hp2xxReport r;
  const fs::path svg = fs::path(file).replace_extension(".svg");
  const test::ProgramRun run = test::RunProgram(hp2xx, {"-m", "svg", "-f", svg.string(), file.string()});
  r.log = run.output;
  r.status = run.status;
  std::smatch m;
  if (std::regex_search(r.log, m, std::regex(R"(HPGL command\(s\) ignored: (\d+))"))) r.ignored = std::stoi(m[1]);
  if (std::regex_search(r.log, m, std::regex(R"(Unexpected event\(s\):\s*(\d+))"))) r.unexpected = std::stoi(m[1]);
  if (std::regex_search(
          r.log, m,
          std::regex(R"(Coordinate range: \(([-\d.e+]+), ([-\d.e+]+)\) \.\.\. \(([-\d.e+]+), ([-\d.e+]+)\))"))) {
    r.minX = std::stod(m[1]);
    r.minY = std::stod(m[2]);
    r.maxX = std::stod(m[3]);
    r.maxY = std::stod(m[4]);
    r.drew = r.minX <= r.maxX;
  }
  return r;
}

// The HPGL of a job file: in crop-mark mode the text between the PJL
// header and trailer (hp2xx would read their words as commands).
std::string HpglOf(std::string text) {
  if (text.rfind("\x1B", 0) != 0) return text;
  const size_t from = text.find("\x03;"), to = text.rfind("\n\x1B");
  if (from == std::string::npos || to == std::string::npos || to < from) return "";
  return text.substr(from + 2, to - from - 2);
}

fs::path ToolCases() {
  const char* data = std::getenv("ZELK_TEST_DATA");
  return fs::path(data ? data : ".") / ".." / ".." / "cases" / "1";
}

// Two squares, one inside the other, and an open stroke: 60 x 25 mm.
TCMXRecords Shapes() {
  TCMXRecords job;
  test::Add(job, test::Square(0, 0, 25));
  test::Add(job, test::Square(10, 10, 5));
  test::Add(job, test::Polyline({test::Mm(50, 0), test::Mm(50, 20), test::Mm(60, 25)}));
  return job;
}

TEST(PltReader, Hp2xxReadsTheJobOfEveryMode) {
  const std::string hp2xx = FindProgram("hp2xx");
  if (hp2xx.empty()) GTEST_SKIP() << "hp2xx (Debian package hp2xx) is not installed";
  test::TempRoot root;
  struct Case {
    const char* name;
    void (*setup)(TPlotState&);
    // The box hp2xx draws in 1/40 mm (the job starts 0.1 mm off the
    // origin), or none to be checked.
    bool box;
    double minX, minY, maxX, maxY;
  };
  const Case cases[] = {
      {"defaults: axes swapped", [](TPlotState&) {}, true, 4, 4, 1004, 2404},
      {"drawing axes, commas, an end text",
       [](TPlotState& s) {
         s.PlotParameters.RotateAxis = false;
         s.PlotParameters.HPGL.DEV = ",";
         s.PlotParameters.HPGL.END_ = "!PG;";
       },
       true, 4, 4, 2404, 1004},
      {"one command per curve", [](TPlotState& s) { s.PlotParameters.OneComandPerCurve = true; }, true, 4, 4, 1004,
       2404},
      {"one command per curve, commas, a dot at the origin",
       [](TPlotState& s) {
         s.PlotParameters.OneComandPerCurve = true;
         s.PlotParameters.HPGL.DEV = ",";
         s.PlotParameters.DrawDots = true;
       },
       true, 0, 0, 1004, 2404},
      {"two passes, start points by angle, overcut",
       [](TPlotState& s) {
         s.PlotPassCount = 2;
         s.PlotParameters.ChangeFirstPointCombo = 1;
         s.PlotParameters.CloseCurve = true;
         s.PlotParameters.CloseCurveVal = 1;
       },
       true, 4, 4, 1004, 2404},
      {"blocks with optimisation, mirrored, half size",
       [](TPlotState& s) {
         s.PlotParameters.SortCombo = 2;
         s.SortBlockUnits = 100000;
         s.PlotParameters.Mirror = true;
         s.PlotScaleX = s.PlotScaleY = 50;
       },
       true, 4, 4, 504, 1204},
      {"knife offset", [](TPlotState& s) { s.PlotParameters.KnifeOffset = 0.5; }, false, 0, 0, 0, 0},
      {"roll down behind the job",
       [](TPlotState& s) {
         s.PlotParameters.RollDown = true;
         s.PlotParameters.RollDownValue = 10;
       },
       true, 4, 4, 1004, 2404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCMXRecords job = Shapes();
    TPlotState s;
    s.LayoutRect = {0, 600000, 0, 250000};
    c.setup(s);
    ASSERT_TRUE(PreparePlotJob(s, job, test::OneColor(job)));
    const fs::path file = root / "job.plt";
    test::TempRoot::WriteFile(file, BuildPltText(s, job));
    const Hp2xxReport r = ReadWithHp2xx(hp2xx, file);
    ASSERT_EQ(r.status, 0) << r.log;
    EXPECT_EQ(r.ignored, 0) << r.log;
    EXPECT_EQ(r.unexpected, 0) << r.log;
    ASSERT_TRUE(r.drew) << r.log;
    if (c.box) {
      EXPECT_EQ(r.minX, c.minX);
      EXPECT_EQ(r.minY, c.minY);
      EXPECT_EQ(r.maxX, c.maxX);
      EXPECT_EQ(r.maxY, c.maxY);
    }
  }
}

// The expected jobs of the tool cases: the crop-mark job's PJL envelope is
// text hp2xx skips word by word; the HPGL inside must parse all the same.
TEST(PltReader, Hp2xxReadsTheJobsOfTheToolCases) {
  const std::string hp2xx = FindProgram("hp2xx");
  if (hp2xx.empty()) GTEST_SKIP() << "hp2xx (Debian package hp2xx) is not installed";
  const fs::path cases = ToolCases();
  ASSERT_TRUE(fs::is_directory(cases)) << cases;
  test::TempRoot root;
  int jobs = 0;
  for (const auto& e : fs::directory_iterator(cases)) {
    const fs::path expected = e.path() / "expected.plt";
    if (!fs::exists(expected)) continue;
    SCOPED_TRACE(e.path().filename().string());
    ++jobs;
    const std::string text = HpglOf(test::TempRoot::ReadFile(expected));
    ASSERT_FALSE(text.empty());
    const fs::path file = root / "job.plt";
    test::TempRoot::WriteFile(file, text);
    const Hp2xxReport r = ReadWithHp2xx(hp2xx, file);
    ASSERT_EQ(r.status, 0) << r.log;
    EXPECT_EQ(r.ignored, 0) << r.log;
    EXPECT_EQ(r.unexpected, 0) << r.log;
  }
  EXPECT_GE(jobs, 5);
}

// Print-and-cut jobs of the tool cases (marks drawn by the crop-mark and
// the contour-cutting tools, cut in crop-mark mode): the header gives the
// distance between the registration circles, and hp2xx sees the design
// alone, where the design lies from the lower-left circle's box corner; no
// printed mark reaches the job.
TEST(PltReader, Hp2xxSeesOnlyTheDesignOfPrintAndCutJobs) {
  const std::string hp2xx = FindProgram("hp2xx");
  if (hp2xx.empty()) GTEST_SKIP() << "hp2xx (Debian package hp2xx) is not installed";
  struct Case {
    const char* name;
    const char* marks;  // the header's mark positions and distances, 1/40 mm
    int subPaths;
    double minX, minY, maxX, maxY;  // what hp2xx draws, 1/40 mm
  };
  const Case cases[] = {
      // The 100 x 50 mm design 10 mm in from the circles' box; the circles
      // are 110 x 60 mm apart.
      {"roland-marks", "200,200,4400,2400,4", 1, 400, 400, 4400, 2400},
      {"roland-marks-label", "200,200,4400,2400,4", 1, 400, 400, 4400, 2400},
      // A 90 x 60 mm grid, the marks 5 mm out: 4 + 4 lines, 15 mm in.
      {"print-cut-grid", "200,200,4400,3200,4", 8, 600, 600, 4200, 3000},
      // Six ovals in a 148 x 78 mm block, the marks 3 mm out.
      {"print-cut-contours", "200,200,6560,3760,4", 6, 520, 520, 6440, 3640},
  };
  test::TempRoot root;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string job = test::TempRoot::ReadFile(ToolCases() / c.name / "expected.plt");
    EXPECT_NE(job.find(std::string("@PJL DO CROPMARK ") + c.marks + "\n"), std::string::npos);
    const std::string text = HpglOf(job);
    // Every sub-path starts with a pen-up move; the last one parks at 0,0.
    const std::regex penUp(R"(PU(\d+),(\d+);)");
    int moves = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), penUp); it != std::sregex_iterator(); ++it)
      moves += (*it)[1] != "0" || (*it)[2] != "0";
    EXPECT_EQ(moves, c.subPaths);
    const fs::path file = root / "job.plt";
    test::TempRoot::WriteFile(file, text);
    const Hp2xxReport r = ReadWithHp2xx(hp2xx, file);
    ASSERT_EQ(r.status, 0) << r.log;
    EXPECT_EQ(r.ignored, 0) << r.log;
    EXPECT_EQ(r.unexpected, 0) << r.log;
    ASSERT_TRUE(r.drew) << r.log;
    EXPECT_EQ(r.minX, c.minX);
    EXPECT_EQ(r.minY, c.minY);
    EXPECT_EQ(r.maxX, c.maxX);
    EXPECT_EQ(r.maxY, c.maxY);
  }
}

}  // namespace
}  // namespace zelk
