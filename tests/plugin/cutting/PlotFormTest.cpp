#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "platform/base/IniFile.h"
#include "platform/base/NumberFormat.h"
#include "platform/base/StartProgram.h"
#include "platform/base/ZelkPaths.h"
#include "platform/canvas/Bitmap.h"
#include "platform/standin/StandinHost.h"
#include "platform/ui/HeadlessPresenter.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/Translate.h"
#include "plugin/cutting/PlotAdvForm.h"
#include "plugin/cutting/PlotForm.h"
#include "support/PresenterFixture.h"

namespace zelk {
namespace {

// A closed rectangle of straight segments, in millimetres.
void AddRect(TCMXRecords& job, double left, double bottom, double width, double height, int32_t fill) {
  TCMXOneRecord r;
  auto pt = [](double x, double y) { return TCMXPoint{static_cast<int32_t>(x * 10000), static_cast<int32_t>(y * 10000)}; };
  const TCMXPoint c[] = {pt(left, bottom), pt(left + width, bottom), pt(left + width, bottom + height),
                         pt(left, bottom + height)};
  r.Node.push_back(c[0]);
  for (int i = 1; i <= 4; ++i) {
    const TCMXPoint from = c[i - 1], to = c[i % 4];
    r.Node.insert(r.Node.end(), {from, to, to});
  }
  r.NodeCount = static_cast<int32_t>(r.Node.size());
  r.ColorFill = fill;
  job.Sbp.push_back(r);
  job.SbpCount = static_cast<int32_t>(job.Sbp.size()) - 1;
}

// Flattens the job as the launcher does after loading and groups it by colour.
void PrepareJob(TPlotRun& run) {
  FlattenCmxRecords(run.CmxJob, 4, false, -1, 0.0);
  UpdateCmxPointRects(run.CmxJob);
  GroupCmxByColor(run.CmxJob, run.CmxColorOrder);
  TCMXRect u = kEmptyCmxRect;
  for (int32_t i = 1; i <= run.CmxJob.SbpCount; ++i) {
    const TCMXRect& b = run.CmxJob.Sbp[static_cast<size_t>(i)].PointRect;
    u = {std::min(u.Left, b.Left), std::max(u.Right, b.Right), std::min(u.Bottom, b.Bottom), std::max(u.Top, b.Top)};
  }
  run.PlotState.LayoutRect = {u.Left, u.Right, u.Bottom, u.Top};
}

class PlotFormTest : public test::PresenterFixture {
 protected:
  PlotFormTest() {
    // Made by the plug-in's entry at every call.
    ForceDirectories("c:\\Zelk\\temp");
    ForceDirectories("c:\\Zelk\\ini");
  }
  static void WriteSettings(const std::string& file, const std::string& text) {
    ForceDirectories(kPlotSettingsFolder);
    test::TempRoot::WriteFile(MapPath(file), text);
  }
};

TEST_F(PlotFormTest, SettingsAreClampedToTheirLimitsWhenLoaded) {
  using P = const TParameters&;
  struct Case {
    const char* printerKeys;  // lines of the printer's section
    const char* presetKeys;   // lines of the preset's section
    std::function<double(P)> field;
    double expected;
  };
  const Case cases[] = {
      {"KnifeOffset=1.5", "", [](P p) { return p.KnifeOffset; }, 1},
      {"KnifeOffset=-0.2", "", [](P p) { return p.KnifeOffset; }, 0},
      {"KnifeOffset=0.25", "", [](P p) { return p.KnifeOffset; }, 0.25},
      {"ScaleFactorX=20", "", [](P p) { return p.ScaleFactorX; }, 50},
      {"ScaleFactorX=250", "", [](P p) { return p.ScaleFactorX; }, 200},
      {"ScaleFactorX=20\nScaleFactorY=120", "", [](P p) { return p.ScaleFactorY; }, 50},  // locked: X
      {"ScaleFactorLock=0\nScaleFactorY=300", "", [](P p) { return p.ScaleFactorY; }, 200},
      {"ScaleFactorLock=0\nScaleFactorY=99.5", "", [](P p) { return p.ScaleFactorY; }, 99.5},
      {"MediaWidth=1200", "", [](P p) { return p.MediaWidth; }, 1200},
      {"MediaWidth=609.6", "", [](P p) { return p.MediaWidth; }, 609},  // whole millimetres of a fraction
      {"MediaWidth=wide", "", [](P p) { return p.MediaWidth; }, 1000},
      {"", "", [](P p) { return p.RotateAxis; }, 1},
      {"", "CurveQualityCombo=9", [](P p) { return p.CurveQualityCombo; }, 4},
      {"", "CurveQualityCombo=-3", [](P p) { return p.CurveQualityCombo; }, 0},
      {"", "ChangeFirstPointCombo=5", [](P p) { return p.ChangeFirstPointCombo; }, 2},
      {"", "SortCombo=3", [](P p) { return p.SortCombo; }, 2},
      {"", "SortBlockHeight=0", [](P p) { return p.SortBlockHeight; }, 1},
      {"", "SortBlockHeight=150.5", [](P p) { return p.SortBlockHeight; }, 150},
      {"", "RollDownVal=20.7", [](P p) { return p.RollDownValue; }, 20},
      {"", "RollDownVal=-5", [](P p) { return p.RollDownValue; }, 0},
      {"", "CropMarkCB=7", [](P p) { return p.CropMark; }, 7},  // not clamped
  };
  for (const Case& c : cases) {
    WriteSettings(PlotSettingsFile(), std::string("[Cutter]\n") + c.printerKeys + "\n");
    WriteSettings(PlotProfilesFile(), std::string("[Film]\n") + c.presetKeys + "\n");
    TParameters p;
    LoadPlotterSettings(p, "Cutter", "Film");
    EXPECT_DOUBLE_EQ(c.field(p), c.expected) << c.printerKeys << c.presetKeys;
  }

  // Command strings: an empty separator or terminator becomes one blank.
  WriteSettings(PlotSettingsFile(), "[Cutter]\nHPGLTERM=\nHPGLIN=IN;SP1;\n");
  TParameters p;
  LoadPlotterSettings(p, "", "");
  EXPECT_EQ(p.PrinterName, " ");
  LoadPlotterSettings(p, "Cutter", "Film");
  const THPGL& h = p.HPGL;
  EXPECT_EQ(h.IN_, "IN;SP1;");
  EXPECT_EQ(h.DEV, " ");
  EXPECT_EQ(h.TERM, " ");
  EXPECT_EQ(h.PU, "PU");
}

TEST_F(PlotFormTest, APresetIsSavedWithItsListsAndBroughtBack) {
  TDorvexFm4 form;
  SetupPlotForm(form);
  form.Show();
  ASSERT_EQ(form.ProfileName->Text(), "New Profile");  // no presets yet
  Run("set ChangeFirstPointCombo #1\n"
      "set SortCombo #1\n"
      "set SortBlockHeight 100\n"
      "set MarkPlot 1\n"
      "set CloseCurve 1\n"
      "set CloseCurveVal 2\n"
      "click ButtonProfileAdd\n"
      "input Vinyl\n");
  EXPECT_EQ(form.ProfileName->Text(), "Vinyl");
  EXPECT_EQ(form.profD->Caption(), "First point by angle; Sorting 100; Mark; Close 2; ");
  const IniFile presets = IniFile::Load(PlotProfilesFile());
  EXPECT_EQ(presets.ReadInteger("Vinyl", "SortCombo", -1), 1);
  EXPECT_EQ(presets.ReadInteger("Vinyl", "ChangeFirstPointCombo", -1), 1);

  // A second preset with other choices; choosing the first brings it back.
  Run("set SortCombo #0\nset MarkPlot 0\nset ChangeFirstPointCombo #2\nclick ButtonProfileAdd\ninput Plain\n");
  EXPECT_EQ(form.profD->Caption(), "First point by dist.; Close 2; ");
  Run("set ProfileName Vinyl\n");
  EXPECT_EQ(form.SortCombo->ItemIndex(), 1);
  EXPECT_TRUE(form.MarkPlot->Checked());
  EXPECT_EQ(form.ChangeFirstPointCombo->ItemIndex(), 1);
  EXPECT_DOUBLE_EQ(form.CloseCurveVal->Value(), 2);

  // An empty name adds nothing; deleting leaves the other preset chosen.
  Run("click ButtonProfileAdd\ninput-cancel\nclick ButtonProfileDelete\n");
  EXPECT_EQ(form.ProfileName->Items().Lines(), std::vector<std::string>{"Plain"});
  EXPECT_FALSE(IniFile::Load(PlotProfilesFile()).SectionExists("Vinyl"));
  form.Hide();
}

class PlotLayoutTest : public PlotFormTest {
 protected:
  PlotLayoutTest() {
    AddRect(form.Run.CmxJob, 0, 0, 301.7, 100, 0x0000FF);  // red, 301.7 x 100 mm
    AddRect(form.Run.CmxJob, 20, 20, 50, 50, 1);           // black, inside it
    PrepareJob(form.Run);
    SetupPlotForm(form);
    FillColorList(form);
    form.CanDraw = 17;
    form.Show();
  }
  ~PlotLayoutTest() override { form.Hide(); }
  void Align(int choice, bool rotate) {
    form.Run.PlotState.PlotParameters.RotateAxis = rotate;
    form.AlignCB->UserSelect(choice);
  }
  TDorvexFm4 form;
};

TEST_F(PlotLayoutTest, AlignmentPlacesTheJobOnTheMedia) {
  struct Case {
    int choice;
    bool rotate;
    double dx, dy;
  };
  // Media 1000 x 1000 mm; the job is 301.7 x 100 mm (whole millimetres count).
  const Case cases[] = {
      {2, false, 349, 450}, {0, false, 0, 0},   {0, true, 699, 0},   {1, false, 699, 0}, {1, true, 0, 0},
      {3, true, 699, 900},  {4, false, 699, 900}, {6, true, 349, 0},
  };
  for (const Case& c : cases) {
    Align(c.choice, c.rotate);
    EXPECT_EQ(form.PositionDX->Value(), c.dx) << c.choice << " " << c.rotate;
    EXPECT_EQ(form.PositionDY->Value(), c.dy) << c.choice << " " << c.rotate;
  }
  form.PositionDX->SetValue(12.7);
  Align(5, true);  // "no" keeps the offsets, whole millimetres
  EXPECT_EQ(form.PositionDX->Value(), 12);

  // Only enabled colours count: without the red frame the job is 50 mm wide.
  Run("set ListColor #1 0\n");
  EXPECT_FALSE(form.Run.CmxColorOrder.Item[1].Enable);
  EXPECT_FALSE(form.ListColor->Items(0)->Checked());
  Align(2, true);
  EXPECT_EQ(form.PositionDX->Value(), 475);
  Run("set ListColor #0 1\n");  // the first row switches every colour
  EXPECT_TRUE(form.Run.CmxColorOrder.Item[1].Enable);
  EXPECT_TRUE(form.ListColor->Items(1)->Checked());
}

TEST_F(PlotLayoutTest, DraggingTheJobAndLockedScales) {
  for (bool rotate : {false, true}) {
    form.Run.PlotState.PlotParameters.RotateAxis = rotate;
    form.AlignCB->SetItemIndex(1);
    form.PositionDX->SetValue(100);
    form.PositionDY->SetValue(0);
    form.KOEFF = 0.5;
    Run("mouse PreviewSheet down 100 100\nmouse PreviewSheet move 110 90\n");
    EXPECT_EQ(form.PositionDX->Value(), rotate ? 80 : 120);
    EXPECT_EQ(form.PositionDY->Value(), 20);
    EXPECT_EQ(form.AlignCB->ItemIndex(), 5);  // "no"
    EXPECT_TRUE(form.DrawBound);
    Run("mouse PreviewSheet up 110 90\n");
    EXPECT_FALSE(form.DrawBound);
  }

  // With "lock" a new width keeps the proportions.
  form.SizeW->SetValue(603.4);
  EXPECT_DOUBLE_EQ(form.SizeWScale->Value(), 200);
  EXPECT_DOUBLE_EQ(form.SizeHScale->Value(), 200);
  EXPECT_DOUBLE_EQ(form.SizeH->Value(), 200);
}

TEST_F(PlotLayoutTest, ThePreviewMarksWhatLiesOutsideTheMediaAndDuplicates) {
  auto redPixels = [&] {
    int n = 0;
    const Bitmap& b = *form.PreviewSheet->Picture;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) n += b.Pixel(x, y) == 0x0000FF;
    return n;
  };
  form.PositionDXChange(nullptr);
  ASSERT_TRUE(form.PreviewSheet->Picture);
  const int inside = redPixels();  // the origin mark
  EXPECT_GT(inside, 0);
  form.PositionDX->SetValue(800);  // 301.7 mm from 800 mm reaches beyond 1000 mm
  EXPECT_GT(redPixels(), inside + 50);

  form.Run.CmxJob.Sbp[2].SbpIsDuplicate = true;
  form.PositionDXChange(nullptr);
  EXPECT_EQ(form.ErrorLabel->Caption(), "Found duplicates!");
  EXPECT_EQ(ColorToARGB(RgbColor(1, 2, 3), 0x80), 0x80010203u);
}

TEST_F(PlotFormTest, JobLogFileAndLine) {
  EXPECT_EQ(PlotLogLine("05.03.2026  14:07:09", "a;b.cdr", 1234.5, 0.25, "Black"),
            "05.03.2026  14:07:09;a:b.cdr;1234.5;0.25;Black;");
  SetDecimalSeparator(',');  // text files use "." and 15 digits whatever the locale
  EXPECT_EQ(PlotLogLine("d", "x", 14.142135623730951, 1.0 / 3, "Red"), "d;x;14.142135623731;0.333333333333333;Red;");
  SetDecimalSeparator('.');
  struct Case {
    const char* printer;
    int year, month;
    const char* file;
  };
  const Case cases[] = {
      {"Cutter", 2026, 3, "c:\\Zelk\\logs\\2026_03_[Cutter].csv"},
      {"FILE", 2025, 12, "c:\\Zelk\\logs\\2025_12_[FILE].csv"},
      // A network queue's name stays one file name.
      {"\\\\server\\plotter", 2026, 1, "c:\\Zelk\\logs\\2026_01_[__server_plotter].csv"},
      {"a/b:c", 2026, 1, "c:\\Zelk\\logs\\2026_01_[a_b_c].csv"},
  };
  for (const Case& c : cases) EXPECT_EQ(PlotLogFileName(c.printer, c.year, c.month), c.file);
}

TEST_F(PlotLayoutTest, RunsWriteTheJobAndTheDialogStaysOpenUntilClosed) {
  form.Hide();
  const std::string first = (root / "first.plt").string(), second = (root / "second.plt").string();
  // "Create Profile!" first; once a preset exists the same button runs.
  form.ProfileName->Items().Clear();
  form.ProfileName->SetItemIndex(-1);
  ui.LoadScript("set PrinterName FILE\n"
                "set CloseAfterPrint 0\n"
                "set WriteLOGS 1\n"
                "click ButtonPLOT\n"
                "click ButtonProfileAdd\ninput Film\n"
                "click ButtonPLOT\ninput " + first + "\n"
                "click ButtonPLOT\ninput " + second + "\n"
                "click ButtonClose\n");
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Create Profile!"});
  EXPECT_TRUE(form.Run.JobPlotted);
  const std::string job = test::TempRoot::ReadFile(MapPath("c:\\Zelk\\temp\\temp.plt"));
  EXPECT_NE(job.find("PD"), std::string::npos);
  EXPECT_EQ(test::TempRoot::ReadFile(first), job);
  EXPECT_EQ(test::TempRoot::ReadFile(second), job);
  // The run stored the preset with the printer, and the points were rebuilt.
  EXPECT_EQ(IniFile::Load(PlotSettingsFile()).ReadString("FILE", "ProfileName", ""), "Film");
  EXPECT_EQ(form.Run.CmxJob.Sbp[1].Point.front(), form.Run.CmxJob.Sbp[1].Node.front());

  // Two jobs, two lines of the month's log of the printer.
  std::vector<std::string> logs;
  for (const auto& e : std::filesystem::directory_iterator(MapPath("c:\\Zelk\\logs"))) logs.push_back(e.path().string());
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("_[FILE].csv"), std::string::npos);
  const std::string log = test::TempRoot::ReadFile(logs[0]);
  EXPECT_EQ(log.rfind(std::string(kPlotLogHeader) + "\r\n", 0), 0u);
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3);
}

TEST_F(PlotLayoutTest, TheNameOfferedEndsTheRunLikeAnyOtherCopy) {
  // The job file is where the job is: taken as it is offered, the copy is
  // done, said and the dialog closes after cutting; cancelled, it is not.
  form.Hide();
  ui.LoadScript("set PrinterName FILE\nset CloseAfterPrint 1\nclick ButtonPLOT\ninput-cancel\n"
                "click ButtonPLOT\ninput " + MapPath("c:\\Zelk\\temp\\temp.plt").string() + "\n");
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_TRUE(ui.UnusedActions().empty());
  EXPECT_EQ(form.Run.Summary.rfind("Cut/plot: job sent to " + MapPath("c:\\Zelk\\temp\\temp.plt").string() + ": ", 0),
            0u)
      << form.Run.Summary;
}

TEST_F(PlotLayoutTest, TheRAndZKeysRollTheMediaDownAndBringTheCarriageHome) {
  const auto job = [] { return test::TempRoot::ReadFile(MapPath("c:\\Zelk\\temp\\temp.plt")); };
  Run("set PrinterName FILE\nset RollDownValue 100\nkey PrinterName R\n");
  EXPECT_EQ(job().rfind("IN;;PU4000 0;", 0), 0u) << job();  // the axes turned: the feed is X
  EXPECT_TRUE(form.Run.PlotState.CarriageRolledDown);
  Run("key PrinterName Z\n");
  EXPECT_EQ(job().rfind("IN;;PU0 0;", 0), 0u) << job();
  EXPECT_FALSE(form.Run.PlotState.CarriageRolledDown);
}

TEST_F(PlotLayoutTest, PlotterParametersComeFromModelsAndPageSizesAndStayWithThePrinter) {
  auto app = StandinApplication::Create();
  app->NewDocument();
  InstallStandinHost(app);
  THostState state;
  GetHostState(state);
  WriteSettings(PlotModelsFile(), "[Model A]\nIN=IN;PA;\nSCALE=99.5\nROTATE_AXIS=0\nOCPC=1\n[Model B]\n");
  Run("set PrinterName FILE\n"
      "click ButtonPrinterParameters\n"
      "set HPGLMANUFLIST Model A\n"
      "set PageSizesCB A4\n"
      "set UseQIRM #2\n"
      "click PlotAdvFm.Button1\n");
  FinalizeHostConnection();
  InstallStandinHost(nullptr);

  const TParameters& p = form.Run.PlotState.PlotParameters;
  EXPECT_EQ(p.HPGL.IN_, "IN;PA;");
  EXPECT_DOUBLE_EQ(p.ScaleFactorX, 99.5);
  EXPECT_DOUBLE_EQ(p.ScaleFactorY, 99.5);
  EXPECT_FALSE(p.RotateAxis);
  EXPECT_TRUE(p.OneComandPerCurve);
  EXPECT_EQ(p.MediaWidth, 210);
  EXPECT_EQ(p.MediaHeight, 297);
  EXPECT_EQ(p.UseQIRM, 2);
  EXPECT_EQ(form.AlignCB->ItemIndex(), 0);  // "left bottom" without turned axes
  const IniFile ini = IniFile::Load(PlotSettingsFile());
  EXPECT_EQ(ini.ReadString("FILE", "HPGLIN", ""), "IN;PA;");
  EXPECT_EQ(ini.ReadInteger("FILE", "UseQIRM", -1), 2);
  EXPECT_FALSE(ini.ValueExists("FILE", "PageSizesCB"));

  // Without a printer there is nothing to set.
  form.PrinterName->SetItemIndex(-1);
  form.ButtonPrinterParametersClick(nullptr);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select plotter."});
}

TEST_F(PlotLayoutTest, ContourCuttingAlwaysGoesToTheSecondSenderProgram) {
  const std::filesystem::path program = root / "Qirm20.exe";
  test::TempRoot::WriteFile(program, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n");
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  WriteSettings(PlotSettingsFile(), "[FILE]\nUseQIRM=1\n");  // the first program, for ordinary runs
  Run("set PrinterName FILE\nset CloseAfterPrint 0\nclick ContourCutStart\n");
  WaitStartedPrograms();
  EXPECT_TRUE(form.Run.JobPlotted);
  EXPECT_TRUE(form.Run.PlotState.ContourCutMode);
  EXPECT_EQ(test::TempRoot::ReadFile(root / "Qirm20.exe.args"),
            MapPath("c:\\Zelk\\temp\\temp.plt").string() + "\n" + form.Run.PlotState.ContourSession + "\n");
  EXPECT_TRUE(std::filesystem::exists(root / "ini/COM.ini"));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
}

TEST_F(PlotLayoutTest, NoJobWrittenNoMarkAndNoLog) {
  form.Hide();
  ui.LoadScript("set PrinterName FILE\nset WriteLOGS 1\nclick ButtonPLOT\ninput-cancel\n");
  form.ShowModal();
  EXPECT_FALSE(form.Run.JobPlotted);
  EXPECT_FALSE(DirectoryExists("c:\\Zelk\\logs") &&
               !std::filesystem::is_empty(MapPath("c:\\Zelk\\logs")));
}

std::string JobFile() { return test::TempRoot::ReadFile(MapPath("c:\\Zelk\\temp\\temp.plt")); }

TEST_F(PlotLayoutTest, TheMediaCheckVisitsTheAreaOfTheScaledJob) {
  form.Hide();
  // 301.7 x 100 mm at 200 %, the axes turned: the feed (X) takes the width.
  ui.LoadScript(
      "set PrinterName FILE\nset CheckMedia 1\nset SizeWScale 200\nclick ButtonPLOT\nanswer no\nclick ButtonClose\n");
  // No cutting after the check: the dialog stays open, "Close after cutting" or not.
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_TRUE(ui.UnusedActions().empty());
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Continue?"});
  EXPECT_EQ(JobFile(), "IN;;PU0 0;PU0 24136;PU8000 24136;PU8000 0;PU0 0;\r\n");
  EXPECT_FALSE(form.Run.JobPlotted);
}

TEST_F(PlotLayoutTest, WithoutAColourNothingIsSentAndTheDialogStaysOpen) {
  form.Hide();
  test::TempRoot::WriteFile(MapPath("c:\\Zelk\\temp\\temp.plt"), "earlier job");
  ui.LoadScript("set PrinterName FILE\nset ListColor \"#0 0\"\nclick ButtonPLOT\nclick ButtonClose\n");
  EXPECT_EQ(form.ShowModal(), mrCancel);  // still open after Cut/Plot
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"No colour is checked: nothing to cut."});
  EXPECT_EQ(JobFile(), "earlier job");
  EXPECT_FALSE(form.Run.JobPlotted);
  EXPECT_TRUE(ui.UnusedActions().empty());
}

TEST_F(PlotLayoutTest, TheKnifeOffsetKeepsItsHundredthsInEveryUnit) {
  struct Case {
    const char* unit;
    double stored;  // after the field was left and the window confirmed
    double within;
  };
  // In inches the field shows 0.0098 (0.24892 mm).
  const Case cases[] = {{"mm", 0.25, 1e-9}, {"M", 0.25, 1e-9}, {"inch", 0.25, 0.002}};
  for (const Case& c : cases) {
    WriteSettings(PlotSettingsFile(), "[FILE]\nKnifeOffset=0.25\n");
    Run(std::string("set epUnits ") + c.unit + "\nset PrinterName FILE\nclick ButtonPrinterParameters\n"
        "click PlotAdvFm.KnifeOffset\nclick PlotAdvFm.Button1\n");
    EXPECT_NEAR(IniFile::Load(PlotSettingsFile()).ReadFloat("FILE", "KnifeOffset", 0), c.stored, c.within) << c.unit;
    EXPECT_NEAR(form.Run.PlotState.PlotParameters.KnifeOffset, c.stored, c.within) << c.unit;
  }
}

TEST_F(PlotFormTest, AJobBeyondThePlottersCoordinatesIsRefused) {
  TDorvexFm4 form;
  AddRect(form.Run.CmxJob, 0, 0, 100, 150000, 1);  // a banner of 150 m
  PrepareJob(form.Run);
  SetupPlotForm(form);
  FillColorList(form);
  ui.LoadScript("set PrinterName FILE\nset SizeHScale 200\nclick ButtonPLOT\n");
  form.ShowModal();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Unable to proceed.\nThe job is too large for the plotter."});
  EXPECT_FALSE(std::filesystem::exists(MapPath("c:\\Zelk\\temp\\temp.plt")));
  EXPECT_FALSE(form.Run.JobPlotted);
  EXPECT_TRUE(ui.UnusedActions().empty());
}

}  // namespace
}  // namespace zelk
