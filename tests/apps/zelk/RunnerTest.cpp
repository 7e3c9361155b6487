#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "apps/zelk/Runner.h"
#include "support/TempRoot.h"

namespace zelk {
namespace {

class RunnerTest : public ::testing::Test {
 protected:
  RunnerTest() {
    drawing = (root / "in.svg").string();
    test::TempRoot::WriteFile(root / "in.svg",
                              "<svg xmlns='http://www.w3.org/2000/svg' width='100mm' height='50mm' viewBox='0 0 100 50'>"
                              "<rect id='Plate' x='10' y='10' width='40' height='20' fill='#000000'/>"
                              "<rect id='Tag' x='60' y='10' width='20' height='20' fill='#FF0000'/></svg>");
  }
  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    args.insert(args.begin(), {"--root", root.Path().string(), "--headless"});
    return RunZelk(args, out, err);
  }
  test::TempRoot root;
  std::string drawing;
  std::ostringstream out, err;
};

TEST_F(RunnerTest, ToolBarPrintsItsMenuTree) {
  ASSERT_EQ(Run({drawing, "-1"}), 0) << err.str();
  EXPECT_NE(out.str().find("  ToolButton2  [1]\n    Cut/plot  [1]\n"), std::string::npos);
  EXPECT_NE(out.str().find("      Shadow floor  [543]\n"), std::string::npos);
  // The plug-in's folders exist under the chosen root.
  EXPECT_TRUE(std::filesystem::is_directory(root / "Zelk6/ini"));
}

TEST_F(RunnerTest, ToolRunsWithSelectionScriptAndOutput) {
  test::TempRoot::WriteFile(root / "s.txt", "answer ok\nclick Nothing\n");
  const std::string outFile = (root / "out.svg").string();
  ASSERT_EQ(Run({"--select", "Plate,Tag", "--script", (root / "s.txt").string(), "--out", outFile, drawing, "300", "2"}), 0);
  // Message boxes go to standard error as one line each.
  EXPECT_NE(err.str().find("Zelk 6: Press ESC when done\nZelk 6: Select one simple path.\n"), std::string::npos);
  EXPECT_NE(err.str().find("script action not used: line 2: click Nothing"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(outFile));
}

TEST_F(RunnerTest, WhatTheDrawingCouldOnlyApproximateIsSaidOnceBeforeTheTool) {
  test::TempRoot::WriteFile(root / "shaded.svg",
                            "<svg xmlns='http://www.w3.org/2000/svg' width='100mm' height='50mm' viewBox='0 0 100 50'>"
                            "<mask id='m'><rect width='20' height='20' fill='white'/></mask>"
                            "<rect id='Plate' width='40' height='20' mask='url(#m)'/></svg>");
  // The script's answer goes to the tool's box, not to the note.
  test::TempRoot::WriteFile(root / "s.txt", "answer ok\n");
  ASSERT_EQ(Run({"--script", (root / "s.txt").string(), (root / "shaded.svg").string(), "300", "2"}), 0);
  EXPECT_EQ(err.str(),
            "Zelk 6: the drawing was read with approximations: 1 mask ignored\n"
            "Zelk 6: Press ESC when done\n"
            "Zelk 6: Select one simple path.\n");
}

TEST_F(RunnerTest, BadInputGivesAClearMessageAndStatus) {
  struct Case { std::vector<std::string> args; int status; std::string message; };
  test::TempRoot::WriteFile(root / "bad.svg", "<svg><path d='M 0 0 L'");
  test::TempRoot::WriteFile(root / "bad-script.txt", "frobnicate\n");
  // A field the chosen method disables in a tool's dialog.
  test::TempRoot::WriteFile(root / "disabled.txt", "set Method Standard\nset MinDistance 40\nclick Button1\n");
  const Case cases[] = {
      {{(root / "none.svg").string(), "1"}, 1, "does not exist"},
      {{(root / "bad.svg").string(), "1"}, 1, "bad.svg"},
      {{drawing}, 2, "expected DOCUMENT.svg TOOL [ARG]"},
      {{drawing, "x"}, 2, "TOOL must be an integer"},
      {{"--select", "Nope", drawing, "1"}, 2, "no shape named 'Nope'"},
      {{"--script", (root / "bad-script.txt").string(), drawing, "1"}, 2, "script line 1"},
      {{"--script", (root / "disabled.txt").string(), "--select", "all", drawing, "27"}, 2,
       "zelk: script line 2: 'MinDistance' is disabled: set MinDistance 40\n"},
      {{"--frob", drawing, "1"}, 2, "unknown option --frob"},
      {{"--out", root.Path().string(), drawing, "1"}, 1, "Cannot write the drawing \"" + root.Path().string() + "\": it is a folder."},
  };
  const std::string before = test::TempRoot::ReadFile(root / "bad.svg");
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), c.status) << c.message;
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  }
  EXPECT_EQ(test::TempRoot::ReadFile(root / "bad.svg"), before);
}

// The script selects nodes of a curve as a user editing it does; they are
// saved with the drawing, and a node or curve that is not there ends the
// run with the script's line.
TEST_F(RunnerTest, TheScriptSelectsNodesOfACurve) {
  test::TempRoot::WriteFile(root / "line.svg",
                            "<svg xmlns='http://www.w3.org/2000/svg' width='100mm' height='50mm' viewBox='0 0 100 50'>"
                            "<path id='Line' d='M 0 0 L 10 0 L 20 0 M 0 10 L 10 10' fill='none' stroke='#000'/>"
                            "<rect id='Plate' x='10' y='10' width='40' height='20'/></svg>");
  struct Case {
    const char* script;
    int status;
    std::string expect;  // in the saved drawing, or on standard error
  };
  const Case cases[] = {
      {"nodes Line 5, 2\n", 0, "zelk:selected-nodes=\"2 5\""},
      {"nodes Line 2\nnodes Line none\n", 0, ""},
      {"nodes Line 6\n", 2, "script line 1: The curve has no node 6 (it has 5)."},
      {"nodes Plate 1\n", 2, "no single curve named 'Plate'"},
      {"nodes Line 0\n", 2, "'0' is no node number"},
  };
  for (const Case& c : cases) {
    test::TempRoot::WriteFile(root / "nodes.txt", c.script);
    const std::string outFile = (root / "nodes-out.svg").string();
    std::filesystem::remove(outFile);
    EXPECT_EQ(Run({"--script", (root / "nodes.txt").string(), "--out", outFile, (root / "line.svg").string(), "-1"}),
              c.status)
        << c.script << err.str();
    if (c.status != 0) {
      EXPECT_NE(err.str().find(c.expect), std::string::npos) << err.str();
      continue;
    }
    const std::string saved = test::TempRoot::ReadFile(outFile);
    if (!c.expect.empty()) EXPECT_NE(saved.find(c.expect), std::string::npos) << saved;
    else EXPECT_EQ(saved.find("selected-nodes"), std::string::npos) << saved;
  }
}

// A tool that stops because the host's export or a file failed says why
// and the runner ends with a failure status.
TEST_F(RunnerTest, ToolFailuresKeepTheirReasonAndStatus) {
  test::TempRoot::WriteFile(root / "far.svg",
                            "<svg xmlns='http://www.w3.org/2000/svg' width='100mm' height='50mm' viewBox='0 0 100 50'>"
                            "<rect id='Far' x='300000000' y='10' width='40' height='20' fill='#000000'/></svg>");
  test::TempRoot::WriteFile(root / "cut.txt", "set PrinterName FILE\nclick ButtonPLOT\n");
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> setup;  // the Zelk folder
    std::string drawing;
    std::string message;
  };
  const Case cases[] = {
      {"a shape too far out", [](const std::filesystem::path&) {}, (root / "far.svg").string(),
       "Zelk 6: Error CXM export. A shape lies too far out to be exported.\n"},
      {"no temporary folder",
       [](const std::filesystem::path& zelk) { test::TempRoot::WriteFile(zelk / "temp", "not a folder"); }, drawing,
       "Zelk 6: Error CXM export. Cannot write the export file " + (root / "z2/temp/temp.cmx").string() +
           ": the folder does not exist.\n"},
      {"a job file that cannot be written",
       [](const std::filesystem::path& zelk) { std::filesystem::create_directories(zelk / "temp/temp.plt"); }, drawing,
       "Zelk 6: Unable to proceed. Can not create the job file " + (root / "z3/temp/temp.plt").string() +
           ": Is a directory\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::filesystem::path zelk = root / ("z" + std::to_string(++n));
    std::filesystem::create_directories(zelk);
    c.setup(zelk);
    out.str("");
    err.str("");
    EXPECT_EQ(RunZelk({"--root", zelk.string(), "--headless", "--script", (root / "cut.txt").string(), "--select", "all",
                       c.drawing, "1"},
                      out, err),
              1)
        << c.what;
    EXPECT_EQ(err.str().substr(0, err.str().find("zelk: script action not used")), c.message) << c.what;
    EXPECT_EQ(out.str(), "") << c.what;
  }
}

// A job copied to a file that cannot take it, and a DXF export to the same
// places: each says why, keeps what was there, and the runner ends with 1.
TEST_F(RunnerTest, AWriteThatCannotBeMadeSaysWhyAndEndsWithStatusOne) {
  namespace fs = std::filesystem;
  const fs::path places = root / "places";
  fs::create_directories(places);
  ASSERT_EQ(mkfifo((places / "port").c_str(), 0600), 0);
  test::TempRoot::WriteFile(places / "kept.plt", "kept");
  fs::permissions(places / "kept.plt", fs::perms::owner_read);
  fs::create_symlink(places / "gone/job.plt", places / "dangling.plt");
  test::TempRoot::WriteFile(places / "busy.plt", "kept");
  // Another save of busy.plt holds its temporary file.
  const int lock = ::open((places / "busy.plt.zelk-tmp").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  struct Target {
    fs::path path;
    std::string reason;  // after the path
  };
  const Target targets[] = {
      {places / "port", "no program reads from it"},
      {places / "kept.plt", "the file is read-only"},
      {places / "dangling.plt", "the folder does not exist"},
      {places / "busy.plt", "another save of the file is under way"},
      {"/proc/zelk-job.plt", "the file cannot be created"},
  };
  for (const Target& t : targets) {
    const std::string target = t.path.string();
    test::TempRoot::WriteFile(root / "copy.txt",
                              "set PrinterName FILE\nclick ButtonPLOT\ninput " + target + "\nanswer yes\n");
    test::TempRoot::WriteFile(root / "dxf.txt", "click Button2\nfile " + target + "\n");
    EXPECT_EQ(Run({"--script", (root / "copy.txt").string(), "--select", "all", drawing, "1"}), 1) << target;
    EXPECT_NE(err.str().find("Zelk 6: Error copying file " + target + ": " + t.reason + "\n"), std::string::npos)
        << err.str();
    EXPECT_EQ(out.str(), "") << target;  // no job went out
    EXPECT_EQ(Run({"--script", (root / "dxf.txt").string(), "--select", "all", drawing, "46"}), 1) << target;
    EXPECT_NE(err.str().find("Zelk 6: Unable to proceed. Can not write the file " + target + ": " + t.reason + "\n"),
              std::string::npos)
        << err.str();
  }
  ::close(lock);
  EXPECT_EQ(test::TempRoot::ReadFile(places / "kept.plt"), "kept");
  EXPECT_EQ(test::TempRoot::ReadFile(places / "busy.plt"), "kept");
  EXPECT_TRUE(fs::is_fifo(places / "port"));

  // A folder that does not exist: the box names it.
  test::TempRoot::WriteFile(
      root / "copy.txt", "set PrinterName FILE\nclick ButtonPLOT\ninput " + (places / "none/job.plt").string() + "\n");
  EXPECT_EQ(Run({"--script", (root / "copy.txt").string(), "--select", "all", drawing, "1"}), 1);
  EXPECT_NE(err.str().find("Zelk 6: No Such Directory! " + (places / "none").string() + "\n"), std::string::npos)
      << err.str();
}

// Two cut jobs from the tool bar in one session: the first run takes its
// own changes back and leaves the selection as it was, so the second one
// runs too; a script action changes the selection between them.
TEST_F(RunnerTest, ToolBarRunsCutPlotTwiceInOneSession) {
  const std::string first = (root / "first.plt").string(), second = (root / "second.plt").string();
  const auto script = [&](const std::string& between) {
    test::TempRoot::WriteFile(root / "twice.txt",
                              "click ToolButton2\nset PrinterName FILE\nclick ButtonPLOT\ninput " + first + "\n" +
                                  between + "click ToolButton2\nset PrinterName FILE\nclick ButtonPLOT\ninput " +
                                  second + "\nkey ZelkMainFm Esc\n");
    return (root / "twice.txt").string();
  };
  ASSERT_EQ(Run({"--script", script(""), "--select", "all", drawing, "-1"}), 0) << err.str();
  EXPECT_EQ(err.str().find("Select shapes."), std::string::npos) << err.str();
  ASSERT_TRUE(std::filesystem::exists(second));
  EXPECT_EQ(test::TempRoot::ReadFile(first), test::TempRoot::ReadFile(second));
  // Each job is told as it goes out, before the tool bar's menus.
  const std::string told = "2 sub-paths in 2 colours, 200.0 mm cut, 70.0 x 20.0 mm\n";
  EXPECT_EQ(out.str().substr(0, out.str().find("Zelk 6\n")),
            "Cut/plot: job sent to " + first + ": " + told + "Cut/plot: job sent to " + second + ": " + told);

  std::filesystem::remove(second);
  ASSERT_EQ(Run({"--script", script("select Tag\n"), "--select", "all", drawing, "-1"}), 0) << err.str();
  ASSERT_TRUE(std::filesystem::exists(second));
  EXPECT_LT(test::TempRoot::ReadFile(second).size(), test::TempRoot::ReadFile(first).size());
  EXPECT_EQ(Run({"--script", script("select Nope\n"), "--select", "all", drawing, "-1"}), 2);
  EXPECT_NE(err.str().find("no shape named 'Nope'"), std::string::npos) << err.str();
}

// What a job did reaches standard output as the job goes out, not when
// the runner ends: the line is flushed at once.
TEST_F(RunnerTest, EachJobIsToldAtOnce) {
  class FlushLog : public std::stringbuf {
   public:
    std::vector<std::string> flushed;  // what had been written at each flush

   protected:
    int sync() override {
      flushed.push_back(str());
      return 0;
    }
  } log;
  std::ostream told(&log);
  const std::string first = (root / "first.plt").string(), second = (root / "second.plt").string();
  test::TempRoot::WriteFile(root / "s.txt", "set PrinterName FILE\nset CloseAfterPrint 0\nclick ButtonPLOT\ninput " + first +
                                                "\nclick ButtonPLOT\ninput " + second + "\nclick ButtonClose\n");
  ASSERT_EQ(RunZelk({"--root", root.Path().string(), "--headless", "--script", (root / "s.txt").string(), "--select",
                     "all", drawing, "1"},
                    told, err),
            0)
      << err.str();
  const std::string line = "Cut/plot: job sent to " + first + ": 2 sub-paths in 2 colours, 200.0 mm cut, 70.0 x 20.0 mm\n";
  ASSERT_FALSE(log.flushed.empty());
  EXPECT_EQ(log.flushed.front(), line);
}

// The contour-cutting session number (and its check value in the hand-over
// file) is drawn anew in every session: two starts of the program give two
// numbers.
// A seed makes the nesting tool's search give one layout, run after run.
TEST_F(RunnerTest, ASeedRepeatsTheNestingSearch) {
  test::TempRoot::WriteFile(root / "nest.txt",
                            "set Media_Width 160\nset Media_Height 120\nset Distance 1\n"
                            "set Genetics_Check \"Yes (slower)\"\nclick ButtonApply\nclick ButtonOK\n");
  auto nest = [&](std::vector<std::string> seed) {
    const std::string outFile = (root / "out.svg").string();
    std::vector<std::string> args = {"--script", (root / "nest.txt").string(), "--select", "all", "--out", outFile};
    args.insert(args.end(), seed.begin(), seed.end());
    args.insert(args.end(), {ZELK_CASES_DIR "/0/letters/in.svg", "0"});
    EXPECT_EQ(Run(args), 0) << err.str();
    return test::TempRoot::ReadFile(outFile);
  };
  const std::string first = nest({"--seed", "7"});
  EXPECT_EQ(nest({"--seed", "7"}), first);
  EXPECT_NE(nest({"--seed", "8"}), first);
  // Not a seed.
  EXPECT_EQ(Run({"--seed", "-1", drawing, "0"}), 2);
  EXPECT_NE(err.str().find("--seed needs a whole number from 0, not '-1'"), std::string::npos) << err.str();
}

TEST_F(RunnerTest, EverySessionDrawsItsOwnContourCuttingNumber) {
  test::TempRoot::WriteFile(root / "contour.txt", "set PrinterName FILE\nclick ContourCutStart\n");
  std::vector<std::string> checks;
  for (const char* session : {"first", "second"}) {
    const std::filesystem::path sessionRoot = root / session;
    const std::string command = std::string("CUPS_SERVER=/nonexistent '") + ZELK_RUNNER_PROGRAM + "' --headless --root '" +
                                sessionRoot.string() + "' --script '" + (root / "contour.txt").string() +
                                "' --select all '" + drawing + "' 1 >/dev/null 2>&1";
    // No sender program is installed: the run fails there, once the
    // hand-over file is written.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << command;
    const std::string handOver = test::TempRoot::ReadFile(sessionRoot / "ini/COM.ini");
    const size_t at = handOver.find("HPDLCC=");
    ASSERT_NE(at, std::string::npos) << handOver;
    checks.push_back(handOver.substr(at, handOver.find('\r', at) - at));
  }
  EXPECT_NE(checks[0], checks[1]);
}

}  // namespace
}  // namespace zelk
