#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "CutJobFixtures.h"
#include "platform/base/StartProgram.h"
#include "platform/base/ZelkPaths.h"
#include "platform/ui/HeadlessPresenter.h"
#include "plugin/cutting/PlotPLTGenerator.h"
#include "support/PresenterFixture.h"
#include "support/PrivateCupsd.h"

namespace zelk {
namespace {

using test::TempRoot;

// The job file of two squares, prepared with the default settings (axes
// swapped, origin margin of 0.1 mm).
const std::string kSquaresJob =
    "IN;;\r\n"
    "PU4 1404;\r\nPD4 1004;\r\nPD404 1004;\r\nPD404 1404;\r\nPD4 1404;\r\n"
    "PU4 204;\r\nPD4 4;\r\nPD204 4;\r\nPD204 204;\r\nPD4 204;\r\n"
    "PU0 0;\r\nPU;\r\n";

class SendTest : public test::PresenterFixture {
 protected:
  SendTest() { std::filesystem::create_directories(root / "temp"); }

  // Prepares and writes the squares job; true when it fits the layout.
  void WriteSquaresJob() {
    test::Add(job, test::Square(10, 20, 10));
    test::Add(job, test::Square(40, 20, 5));
    state.LayoutRect = {0, 2000000, 0, 2000000};
    ASSERT_TRUE(PreparePlotJob(state, job, test::OneColor(job)));
    WritePltFile(state, job);
  }
  std::string JobFile() const { return TempRoot::ReadFile(root / "temp/temp.plt"); }
  // A sender program that writes its arguments, one per line, beside itself.
  void FakeSender(const std::string& name) {
    const auto program = root / name;
    TempRoot::WriteFile(program, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n");
    chmod(program.c_str(), 0755);
  }
  std::string SenderArgs(const std::string& name) {
    WaitStartedPrograms();
    return TempRoot::ReadFile(root / (name + ".args"));
  }
  TCMXRecords job;
  TPlotState state;
};

TEST_F(SendTest, PreparedJobFile) {
  WriteSquaresJob();
  EXPECT_EQ(JobFile(), kSquaresJob);
}

TEST_F(SendTest, SenderProgramGetsTheJobPathAndTheSession) {
  WriteSquaresJob();
  FakeSender("Qirm10.exe");
  FakeSender("Qirm20.exe");
  const std::string jobPath = MapPath(kPlotJobFile).string();

  state.PlotParameters.UseQIRM = 1;
  EXPECT_TRUE(SendPltFile(state, "cutter", kPlotJobFile));
  EXPECT_EQ(SenderArgs("Qirm10.exe"), jobPath + "\n");

  state.PlotParameters.UseQIRM = 2;
  state.ContourCutMode = true;
  state.ContourSession = "4711";
  EXPECT_TRUE(SendPltFile(state, "cutter", kPlotJobFile));
  EXPECT_EQ(SenderArgs("Qirm20.exe"), jobPath + "\n4711\n");

  // Service jobs never pass the session.
  EXPECT_TRUE(SendRollDown(state, "cutter", 100, 0, false));
  EXPECT_EQ(SenderArgs("Qirm20.exe"), jobPath + "\n");
  EXPECT_EQ(JobFile(), "IN;;PU4000 0;\r\n");
  EXPECT_TRUE(ui.Boxes.empty());
}

TEST_F(SendTest, MissingSenderProgramIsReported) {
  WriteSquaresJob();
  state.PlotParameters.UseQIRM = 2;
  EXPECT_FALSE(SendPltFile(state, "cutter", kPlotJobFile));
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].caption, "Zelk 6");
  EXPECT_EQ(ui.Boxes[0].text.rfind("Can not start program: " + MapPath("c:\\Zelk\\Qirm20.exe").string(), 0), 0u)
      << ui.Boxes[0].text;
  EXPECT_TRUE(ui.Boxes[0].flags & MB_ICONERROR);
}

TEST_F(SendTest, CopyToAFile) {
  WriteSquaresJob();
  state.PlotParameters.SaveToFile = true;
  const auto out = root / "out";
  std::filesystem::create_directories(out);
  const std::string target = (out / "job one.plt").string();
  TempRoot::WriteFile(target, "previous job");

  struct Case {
    std::string script;  // the answer to the file-name box
    bool sent;
    std::string box;
  };
  const std::string replace = "The file already exists. Replace it?\n" + target;
  const std::vector<Case> cases{
      // An existing file is replaced only when the user agrees.
      {"input " + target + "\nanswer no", false, replace},
      {"input " + target, false, replace},  // no answer given: kept
      {"input " + target + "\nanswer yes", true, replace},
      // The name offered (the job file as this machine names it), or the job
      // file under its plug-in name: the job is there already.
      {"input " + MapPath(kPlotJobFile).string(), true, ""},
      {"input c:\\Zelk\\temp\\temp.plt", true, ""},
      {"input-cancel", false, ""},
      {"input " + (root / "nowhere/job.plt").string(), false, "No Such Directory!\n" + (root / "nowhere").string()},
      // From the working folder.
      {"input nowhere-near/job.plt", false,
       "No Such Directory!\n" + (std::filesystem::current_path() / "nowhere-near").string()},
      {"input " + out.string() + "/", false, "Wrong FileName!\n" + out.string() + "/"},
  };
  for (const Case& c : cases) {
    ui.Boxes.clear();
    ui.LoadScript(c.script);
    EXPECT_EQ(SendPltFile(state, "FILE", kPlotJobFile), c.sent) << c.script;
    if (c.sent && c.box.empty()) {
      EXPECT_EQ(state.JobTarget, MapPath(kPlotJobFile).string()) << c.script;
    }
    EXPECT_EQ(BoxTexts(), c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box}) << c.script;
    if (!c.sent && c.box == replace) {
      EXPECT_EQ(TempRoot::ReadFile(target), "previous job");
    }
  }
  EXPECT_EQ(TempRoot::ReadFile(target), kSquaresJob);
  EXPECT_EQ(ui.DialogLog.size(), cases.size());

  // A copy that fails leaves the file it would have replaced.
  TempRoot::WriteFile(target, "previous job");
  std::filesystem::remove(root / "temp/temp.plt");
  ui.Boxes.clear();
  ui.LoadScript("input " + target + "\nanswer yes");
  EXPECT_FALSE(SendPltFile(state, "FILE", kPlotJobFile));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{replace, "Error copying file\n" + MapPath(kPlotJobFile).string() +
                                                               ": the job file cannot be read"}));
  EXPECT_EQ(TempRoot::ReadFile(target), "previous job");
}

TEST_F(SendTest, CopyToACutterPortALinkOrAReadOnlyFile) {
  WriteSquaresJob();
  state.PlotParameters.SaveToFile = true;
  auto send = [&](const std::filesystem::path& target) {
    ui.Boxes.clear();
    // An existing file is replaced: the user agrees.
    ui.LoadScript("input " + target.string() + (std::filesystem::is_regular_file(target) ? "\nanswer yes" : ""));
    return SendPltFile(state, "FILE", kPlotJobFile);
  };
  // A cutter reached through a device node (a FIFO here) gets the job
  // itself; the node stays. Without a program at the other end the copy
  // fails at once.
  const auto port = root / "lp0";
  ASSERT_EQ(mkfifo(port.c_str(), 0600), 0);
  EXPECT_FALSE(send(port));
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{"Error copying file\n" + port.string() + ": no program reads from it"});
  auto cutter = std::async(std::launch::async, [&] { return TempRoot::ReadFile(port); });
  bool sent = false;
  for (int i = 0; i < 200 && !sent; ++i) {
    sent = send(port);
    if (!sent) std::this_thread::sleep_for(std::chrono::milliseconds(10));  // until the cutter listens
  }
  EXPECT_TRUE(sent);
  EXPECT_EQ(state.JobTarget, port.string());
  EXPECT_EQ(cutter.get(), kSquaresJob);
  EXPECT_TRUE(std::filesystem::is_fifo(port));

  // A link is followed to its file; a read-only file is not replaced.
  std::filesystem::create_directories(root / "jobs");
  TempRoot::WriteFile(root / "jobs/last.plt", "previous job");
  std::filesystem::create_symlink(root / "jobs/last.plt", root / "last.plt");
  EXPECT_TRUE(send(root / "last.plt"));
  EXPECT_TRUE(std::filesystem::is_symlink(root / "last.plt"));
  EXPECT_EQ(TempRoot::ReadFile(root / "jobs/last.plt"), kSquaresJob);
  std::filesystem::permissions(root / "jobs/last.plt", std::filesystem::perms::owner_read);
  TempRoot::WriteFile(root / "temp/temp.plt", "another job");
  EXPECT_FALSE(send(root / "last.plt"));
  EXPECT_EQ(BoxTexts().back(), "Error copying file\n" + (root / "last.plt").string() + ": the file is read-only");
  EXPECT_EQ(TempRoot::ReadFile(root / "jobs/last.plt"), kSquaresJob);
}

TEST_F(SendTest, RawJobsThroughThePrintQueue) {
  test::PrivateCupsd cupsd({{"cutter"}, {"closed", false}});
  if (!cupsd.Running()) GTEST_SKIP() << "no private print server: " << cupsd.Problem();
  WriteSquaresJob();
  // A job larger than one spool block.
  std::string big = JobFile();
  while (big.size() < 5000) big += "PU0 0;\r\n";
  TempRoot::WriteFile(root / "temp/temp.plt", big);

  EXPECT_TRUE(SendPltFile(state, "cutter", kPlotJobFile));
  EXPECT_EQ(cupsd.WaitForJob("cutter"), big);

  // Service jobs: the text without its line end, in one write.
  state.PlotParameters.RollDownStep = 50;
  EXPECT_TRUE(SendRollDown(state, "cutter", 120, 0, false));
  EXPECT_EQ(cupsd.WaitForJob("cutter"), "IN;;PU0 0;PU2000 0;PU4000 0;PU4800 0;");
  EXPECT_TRUE(SendMediaCheck(state, "cutter", 1000000, 500000, false, false));
  EXPECT_EQ(cupsd.WaitForJob("cutter"), "IN;;PU0 0;PU0 4000;PU2000 4000;PU2000 0;PU0 0;");
  // "Print to file" keeps service jobs out of the queue.
  EXPECT_FALSE(SendRollDown(state, "cutter", 0, 0, true));
  EXPECT_FALSE(cupsd.WaitForJob("cutter", 300));
  EXPECT_TRUE(ui.Boxes.empty());

  // Refusals are reported.
  EXPECT_FALSE(SendPltFile(state, "nosuchcutter", kPlotJobFile));
  EXPECT_FALSE(SendPltFile(state, "closed", kPlotJobFile));
  EXPECT_FALSE(SendRollDown(state, "nosuchcutter", 0, 0, false));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"WinAPI error! \rWrong plotter name.", "WinAPI error! 1286",
                                                  "Error! 1801"}));
  EXPECT_FALSE(cupsd.WaitForJob("closed", 300));
}

}  // namespace
}  // namespace zelk
