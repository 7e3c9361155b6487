#pragma once
// The independent readers the tests check our files with (rsvg-convert,
// hp2xx, ezdxf through python3, cmx2raw): found on the PATH and run
// directly, without a shell.
//
//   const std::string hp2xx = test::FindProgram("hp2xx");
//   if (hp2xx.empty()) GTEST_SKIP() << "hp2xx (Debian package hp2xx) is not installed";
//   const test::ProgramRun run = test::RunProgram(hp2xx, {"-m", "svg", "-f", svg, plt});
//   ASSERT_EQ(run.status, 0) << run.output;

#include <string>
#include <vector>

namespace zelk::test {

// The program's path on the PATH, or empty when it is not installed.
std::string FindProgram(const std::string& name);

struct ProgramRun {
  int status = -1;     // the exit status; -1 when it could not start or ended by a signal
  std::string output;  // standard output and error, as they came
};

// Runs program (a path, or a name looked up on the PATH) with args, in
// folder when one is given, and waits for it.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder = {});

// A check written in Python with shapely: the script (a file in the test's
// source folder, ZELK_TEST_DATA) run with args by /usr/bin/python3 or the
// python3 on the PATH, the first that has shapely (a script without it
// prints a line starting with SKIP). When none ran it, or the script is
// missing, ran is false and why says so.
//   const test::ShapelyRun s = test::RunShapelyScript("puzzle_tiles.py", {svg, "100", "100"});
//   if (!s.ran) GTEST_SKIP() << s.why;
struct ShapelyRun {
  bool ran = false;
  std::string why;
  ProgramRun run;
};
ShapelyRun RunShapelyScript(const std::string& script, const std::vector<std::string>& args);

}  // namespace zelk::test
