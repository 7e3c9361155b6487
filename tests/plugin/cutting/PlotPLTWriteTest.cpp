#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "CutJobFixtures.h"
#include "platform/base/IniFile.h"
#include "platform/base/Random.h"
#include "platform/base/ZelkPaths.h"
#include "plugin/cutting/PlotPLTGenerator.h"
#include "support/TempRoot.h"

namespace zelk {
namespace {

using test::Add;
using test::Polyline;
constexpr double kPi = std::numbers::pi;

// A prepared job: a closed triangle, then an open stroke that starts where
// the triangle ends (job units, as after the preparation).
struct SmallJob {
  TCMXRecords job;
  TPlotState state;
  SmallJob() {
    Add(job, Polyline({{125000, 75000}, {250000, 75000}, {250000, 200000}, {125000, 75000}}));
    Add(job, Polyline({{125000, 75000}, {125249, 400000}}));
    state.PlotOrder.Item = {0, 1, 2};
    state.PlotOrder.Count = 2;
    state.PlotRect = {0, 401000, 251000, 0};
  }
};

struct FileCase {
  const char* name;
  void (*setup)(TPlotState&);
  std::string expected;
};

const std::string kCropHeader = std::string("\x1B" "E" "\x1B" "%-12345X@PJL RESET\n@PJL DO CROPMARK ");
const std::string kCropLanguage = std::string("\n@PJL ENTER LANGUAGE = CAMMGL3\n\x03;");
const std::string kCropTrailer = std::string("\n\x1B%-12345X@PJL RESET\n@PJL ENTER LANGUAGE = RESET\n");

TEST(PltFile, BytesOfEachMode) {
  const std::vector<FileCase> cases{
      {"defaults", [](TPlotState&) {},
       "IN;;\r\nPU500 300;\r\nPD1000 300;\r\nPD1000 800;\r\nPD500 300;\r\nPD500 1600;\r\nPU0 0;\r\nPU;\r\n"},
      {"separator, end text, no initialisation",
       [](TPlotState& s) {
         s.PlotParameters.HPGL.IN_.clear();
         s.PlotParameters.HPGL.DEV = ",";
         s.PlotParameters.HPGL.END_ = "!PG;";
       },
       "PU500,300;\r\nPD1000,300;\r\nPD1000,800;\r\nPD500,300;\r\nPD500,1600;\r\nPU0,0;\r\nPU;\r\n!PG;\r\n"},
      {"one command per curve",
       [](TPlotState& s) {
         s.PlotParameters.OneComandPerCurve = true;
         s.PlotParameters.HPGL.DEV = ",";
         s.PlotParameters.DrawDots = true;
       },
       "IN;;\r\n;PU500,300;\r\nPD1000,300\r\n,1000,800\r\n,500,300\r\n,500,1600\r\n;PU0,0;\r\nPD0,0\r\n;PU;\r\n"},
      {"two passes, parking behind the job with a dot",
       [](TPlotState& s) {
         s.PlotPassCount = 2;
         s.PlotParameters.RotateAxis = false;
         s.PlotParameters.RollDown = true;
         s.PlotParameters.RollDownValue = 10;
         s.PlotParameters.DrawDots = true;
       },
       "IN;;\r\nPU500 300;\r\nPD1000 300;\r\nPD1000 800;\r\nPD500 300;\r\n"  // the second pass goes on
       "PD1000 300;\r\nPD1000 800;\r\nPD500 300;\r\n"
       "PD500 1600;\r\nPU500 300;\r\nPD500 1600;\r\n"  // the stroke's second pass starts afresh
       "PU0 2004;\r\nPD0 2004;\r\nPU;\r\n"},
      {"parking with swapped axes and scale compensation",
       [](TPlotState& s) {
         s.PlotParameters.RollDown = true;
         s.PlotParameters.RollDownValue = 10;
         s.PlotParameters.ScaleFactorX = 50;  // Y of the drawing
         s.PlotParameters.ScaleFactorY = 200;
       },
       // Points: X x 200 %, Y x 50 %; parking at (10 mm + Right) x 200 %.
       "IN;;\r\nPU1000 150;\r\nPD2000 150;\r\nPD2000 400;\r\nPD1000 150;\r\nPD1001 800;\r\nPU2808 0;\r\nPU;\r\n"},
      {"no passes", [](TPlotState& s) { s.PlotPassCount = 0; }, "IN;;\r\nPU0 0;\r\nPU;\r\n"},
  };
  for (const FileCase& c : cases) {
    SmallJob j;
    c.setup(j.state);
    EXPECT_EQ(BuildPltText(j.state, j.job), c.expected) << c.name;
  }
}

TEST(PltFile, CropMarkModeSkipsTheRegistrationMarks) {
  TCMXRecords job;
  // Before the laser pointer offset of -0.1 mm: a mark centred at (5, 5) mm
  // in the file, a stroke centred at (7, 5) mm, a mark in the upper right.
  Add(job, test::Square(0.1, 0.1, 10));
  Add(job, Polyline({{61000, 51000}, {81000, 51000}}));
  Add(job, test::Square(20.1, 20.1, 10));
  TPlotState s;
  s.PlotOrder.Item = {0, 1, 2, 3};
  s.PlotOrder.Count = 3;
  s.PlotRect = {0, 301000, 301000, 0};
  s.PlotParameters.CropMark = 1;
  s.PlotParameters.RotateAxis = true;
  s.PlotParameters.ScaleFactorX = 120;
  ApplyCropMarkMode(s.PlotParameters);
  const std::string expected = kCropHeader + "200,200,800,800,4" + kCropLanguage +
                               "IN;EC0;;\r\nPU240,200;\r\nPD320,200;\r\nPU0,0;\r\nPU;\r\n!PG;!PG-20;\r\n" +
                               kCropTrailer;
  EXPECT_EQ(kCropHeader.size(), 39u);
  EXPECT_EQ(kCropLanguage.size(), 33u);
  EXPECT_EQ(kCropTrailer.size(), 49u);
  EXPECT_EQ(BuildPltText(s, job), expected);
}

TEST(PltFile, KnifeOffsetLeadInAndSwivels) {
  TCMXRecords job;
  Add(job, Polyline({{100000, 100000}, {200000, 100000}, {200000, 200000}}));
  TPlotState s;
  s.PlotOrder.Item = {0, 1};
  s.PlotOrder.Count = 1;
  s.PlotRect = {0, 201000, 201000, 0};
  s.PlotParameters.KnifeOffset = 0.5;
  s.PlotParameters.ChangeFirstPointAngleCombo = 0;  // the job starts heading up
  EXPECT_EQ(BuildPltText(s, job),
            "IN;;\r\n"
            "PU400 412;\r\n"    // set back 0.32 mm (the reduced radius) against the heading
            "PD406 411;\r\n"    // swivel at 60 degrees on the reduced radius
            "PD420 400;\r\n"    // blade turned to the first segment's direction
            "PD820 400;\r\n"    // first segment, 0.5 mm ahead
            "PD817 410;\r\n"    // swivel at 30 degrees on the full radius
            "PD800 420;\r\n"
            "PD800 820;\r\n"
            "PU0 0;\r\nPU;\r\n");
}

TEST(PltFile, RepeatedNodesGiveTheBladeNoDirection) {
  // An open path that repeats its first and last node, and a closed one that
  // repeats a corner: with a knife offset the job is that of the paths
  // without the repeats. A path of one point repeated is not cut.
  const std::vector<TCMXPoint> hook{{100000, 100000}, {300000, 100000}, {300000, 250000}};
  const std::vector<TCMXPoint> square{{400000, 100000}, {500000, 100000}, {500000, 200000},
                                      {400000, 200000}, {400000, 100000}};
  auto job = [&](bool repeats) {
    TCMXRecords j;
    std::vector<TCMXPoint> h = hook, q = square;
    if (repeats) {
      h.insert(h.begin(), h.front());
      h.push_back(h.back());
      q.insert(q.begin() + 2, q[2]);
    }
    auto add = [&](const std::vector<TCMXPoint>& pts) {
      TCMXOneRecord r;
      r.Point = pts;
      r.PointCount = static_cast<int32_t>(pts.size());
      Add(j, r);
    };
    add(h);
    add(q);
    if (repeats) add({{600000, 100000}, {600000, 100000}});
    return j;
  };
  for (const double knife : {0.0, 0.5}) {
    auto text = [&](bool repeats) {
      TCMXRecords j = job(repeats);
      TPlotState s;
      for (int32_t i = 1; i <= j.SbpCount; ++i) s.PlotOrder.Item.push_back(i);
      s.PlotOrder.Count = j.SbpCount;
      s.PlotRect = {0, 260000, 610000, 0};
      s.PlotParameters.KnifeOffset = knife;
      return BuildPltText(s, j);
    };
    if (knife > 0) {
      EXPECT_EQ(text(true), text(false));
    } else {
      // Without an offset a repeated node is a repeated line, as ever.
      const std::string plain = text(false), repeated = text(true);
      EXPECT_EQ(std::count(repeated.begin(), repeated.end(), '\n'), std::count(plain.begin(), plain.end(), '\n') + 5);
    }
  }
}

TEST(PltWriter, PointsInFortiethsOfAMillimetre) {
  TPlotState s;
  TPltWriter w(s);
  w.WritePltPoint(125000, 75000, false);
  w.WritePltPoint(249, 249, true);
  EXPECT_EQ(w.Text(), "PU500 300;\r\nPD0 0;\r\n");
}

TEST(PltWriter, SwivelPointsRoundACorner) {
  struct Case {
    double knife;
    double turnDegrees;
    bool reduced;
    std::string expected;
  };
  const std::vector<Case> cases{
      {1, 100, false, "PD4034 4020;\r\nPD4019 4034;\r\nPD3993 4039;\r\n"},  // 30 and 60 degrees, then the end
      {1, 45, false, "PD4028 4028;\r\n"},                                   // the end only
      {1, 20, false, ""},                                                   // below 30 degrees
      {1, 0, false, ""},                                                    // straight on
      {0.1, 100, true, "PD3999 4003;\r\n"},  // radius 100: the swivels fall into one cell
  };
  for (const Case& c : cases) {
    TPlotState s;
    s.PlotParameters.KnifeOffset = c.knife;
    TPltWriter w(s);
    w.ReducedRadius = c.reduced;
    w.WritePltCorner(1000000, 1000000, 100000, c.turnDegrees * kPi / 180, 0);
    EXPECT_EQ(w.Text(), c.expected) << c.knife << " " << c.turnDegrees;
    EXPECT_FALSE(w.ReducedRadius);
  }
  // After the reduced corner the full radius of 0.1 mm applies.
  TPlotState s;
  s.PlotParameters.KnifeOffset = 0.1;
  TPltWriter w(s);
  w.WritePltCorner(1000000, 1000000, 100000, 100 * kPi / 180, 0);
  w.WritePltCorner(1000000, 1000000, 100000, 100 * kPi / 180, 0);
  EXPECT_EQ(w.Text(), "PD3999 4003;\r\nPD4003 4002;\r\nPD4001 4003;\r\nPD3999 4003;\r\n");
}

TEST(PltWriter, CutLengthIsKeptForTheLog) {
  SmallJob j;
  j.state.PlotParameters.WriteLOGS = true;
  BuildPltText(j.state, j.job);
  // Triangle 12.5 + 12.5 + 17.68 mm, stroke 32.5 mm.
  EXPECT_NEAR(j.state.PlotLength, 12.5 + 12.5 + std::hypot(12.5, 12.5) + std::hypot(0.0249, 32.5), 1e-9);
}

TEST(ServiceJobs, RollDownMovesAndMediaCheckCorners) {
  TPlotState s;
  s.PlotParameters.RollDownStep = 100;
  EXPECT_EQ(RollDownText(s, 250), "IN;;PU0 0;PU4000 0;PU8000 0;PU10000 0;");
  s.CarriageRolledDown = true;  // moves by steps only from the origin
  EXPECT_EQ(RollDownText(s, 250), "IN;;PU10000 0;");
  s.CarriageRolledDown = false;
  EXPECT_EQ(RollDownText(s, 0), "IN;;PU0 0;");  // go to origin
  s.PlotParameters.RollDownStep = 0;
  EXPECT_EQ(RollDownText(s, 250), "IN;;PU10000 0;");

  s.PlotParameters.RollDownStep = 100;
  s.PlotParameters.RotateAxis = false;
  s.PlotParameters.ScaleFactorY = 99.5;
  s.PlotParameters.WriteEndOnRollDown = true;
  s.PlotParameters.HPGL.END_ = "!PG;";
  s.PlotParameters.HPGL.IN_.clear();
  EXPECT_EQ(RollDownText(s, 250), ";PU0 0;PU0 3960;PU0 7960;PU0 9920;!PG;");

  TPlotState m;
  m.PlotParameters.RotateAxis = false;
  m.PlotParameters.HPGL.DEV = ",";
  EXPECT_EQ(MediaCheckText(m, 1000000, 500000, false), "IN;;PU0,0;PU4000,0;PU4000,2000;PU0,2000;PU0,0;");
  m.PlotParameters.RotateAxis = true;
  m.PlotParameters.ScaleFactorX = 50;
  EXPECT_EQ(MediaCheckText(m, 1000000, 500000, true),
            "IN;;PU0,0;PD0,0;PU0,0;PU0,2000;PD0,2000;PU0,2000;PU2000,2000;PD2000,2000;PU2000,2000;"
            "PU2000,0;PD2000,0;PU2000,0;PU0,0;PD0,0;PU0,0;");
}

TEST(ServiceJobs, JobFileIsWrittenAnew) {
  test::TempRoot root;
  test::TempRoot::WriteFile(root / "temp/temp.plt", std::string(5000, 'x'));
  TPlotState s;
  s.PlotParameters.UseQIRM = 0;
  EXPECT_FALSE(SendRollDown(s, "", 0, 0, true));  // nothing spooled
  EXPECT_EQ(test::TempRoot::ReadFile(root / "temp/temp.plt"), "IN;;PU0 0;\r\n");

  SmallJob j;
  WritePltFile(j.state, j.job);
  EXPECT_EQ(test::TempRoot::ReadFile(root / "temp/temp.plt").substr(0, 16), "IN;;\r\nPU500 300;");

  std::filesystem::remove_all(root / "temp");
  EXPECT_THROW(WritePltFile(j.state, j.job), PlotFileError);
}

TEST(QirmHandOver, SessionAndSettingsForTheSender) {
  test::TempRoot root;
  std::filesystem::create_directories(root / "ini");
  FixRandomSeed(7);
  Randomize();
  TPlotState s;
  TParameters& p = s.PlotParameters;
  p.UseQIRM = 1;
  p.SaveToFile = p.OneComandPerCurve = p.CheckMedia = true;
  p.CropMark = 1;
  p.HPGL.DEV = "";
  p.HPGL.END_ = "!PG;";
  p.CarriageDX = 1.5;
  p.CarriageDY = -2;
  p.ScaleFactorX = 99;
  p.ScaleFactorY = 100;
  StartContourCutRun(s);
  ReleaseRandomSeed();

  EXPECT_TRUE(s.ContourCutMode);
  const int32_t session = std::stoi(s.ContourSession);
  EXPECT_GE(session, 5);
  EXPECT_LE(session, 65539);
  EXPECT_EQ(p.UseQIRM, 2);
  EXPECT_FALSE(p.SaveToFile || p.OneComandPerCurve || p.CheckMedia);
  EXPECT_EQ(p.CropMark, 0);

  const IniFile ini = IniFile::Load(kQirmHandOverFile);
  EXPECT_EQ(ini.ReadSection("Qirm"), (std::vector<std::string>{"HPGLIN", "HPGLPU", "HPGLPD", "HPGLTERM", "HPGLDEV",
                                                                "HPGLEND", "HPDLCC", "RotateAxis", "CarriageDX",
                                                                "CarriageDY"}));
  EXPECT_EQ(ini.ReadString("Qirm", "HPGLIN", ""), "IN;");
  // An empty separator is handed over as one blank.
  EXPECT_NE(test::TempRoot::ReadFile(MapPath(kQirmHandOverFile)).find("HPGLDEV= \r\n"), std::string::npos);
  EXPECT_EQ(ini.ReadString("Qirm", "HPGLEND", ""), "!PG;");
  EXPECT_EQ(ini.ReadString("Qirm", "HPDLCC", ""), std::to_string(static_cast<int64_t>(session) * 48271 % 2147483647));
  EXPECT_EQ(ini.ReadString("Qirm", "RotateAxis", ""), "1");
  EXPECT_EQ(ini.ReadString("Qirm", "CarriageDX", ""), "59");  // 1.5 mm x 99 % x 40, truncated
  EXPECT_EQ(ini.ReadString("Qirm", "CarriageDY", ""), "-80");
  EXPECT_EQ(QirmSessionCheck("12345"), 595905495);
}

}  // namespace
}  // namespace zelk
