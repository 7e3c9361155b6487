// The DXF and HPGL export as a user runs it: the dialog and its settings,
// the drawing left as it was, what is written and what is said when
// something fails, and the simulation window.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/IniFile.h"
#include "platform/base/TickCount.h"
#include "platform/canvas/Bitmap.h"
#include "plugin/core/Options.h"
#include "plugin/core/ToolSummary.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/cutting/DXFFormDialog.h"
#include "plugin/cutting/DXFGeometry.h"
#include "plugin/cutting/DXFSimForm.h"
#include "support/FontCacheRelease.h"
#include "support/HostFakes.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

// A square, a circle, an open line and a group of two curves on "Layer 1";
// a picture, which has no outline to export.
constexpr const char* kShapes = R"(
  <rect x="10" y="20" width="40" height="40" zelk:name="Square" fill="none" stroke="#FF0000"/>
  <circle cx="100" cy="40" r="20" zelk:name="Circle" fill="none" stroke="#000000"/>
  <path d="M 140 80 L 190 80 L 190 30" zelk:name="Line" fill="none" stroke="#0000FF"/>
  <g zelk:name="Pair">
    <path d="M 20 90 L 60 90" fill="none" stroke="#00FF00"/>
    <path d="M 20 95 C 30 85 50 85 60 95" fill="none"/>
  </g>
  <image x="150" y="5" width="20" height="10" zelk:name="Picture" href="picture.png"/>)";

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::vector<std::string> SelectedNames(const std::vector<StandinShapePtr>& shapes) {
  std::vector<std::string> names;
  for (const StandinShapePtr& s : shapes) names.push_back(s->Name());
  return names;
}

class DXFExportToolTest : public test::StandinHostFixture {
 protected:
  DXFExportToolTest() {
    Open(test::Drawing(kShapes));
    TakeToolFailure();
    TakeToolSummary();
  }
  void RunTool(const std::string& script) {
    ui.LoadScript(script);
    RunDXFExport();
  }
  std::string Out(const std::string& name) const { return (root / name).string(); }
  static IniFile Settings() { return IniFile::Load(FormSettingsFile("TDXFFm")); }
};

TEST_F(DXFExportToolTest, WithoutASelectionTheToolAsksForShapes) {
  RunTool("");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select shapes."});
  EXPECT_EQ(ui.Boxes[0].flags & MB_ICONERROR, static_cast<unsigned>(MB_ICONERROR));
  EXPECT_FALSE(Settings().Loaded());  // no dialog was shown
}

TEST_F(DXFExportToolTest, TheExportWritesTheFileAndLeavesTheDrawingAsItWas) {
  Select({"Line", "Square", "Pair", "Picture", "Circle"});
  const std::string before = Svg();
  std::filesystem::create_directory(Out("out"));
  RunTool("set LayerCB 1\nset TolARC 0.05\nclick Button2\nfile " + Out("out/job.dxf") + "\n");
  EXPECT_TRUE(ui.Boxes.empty()) << BoxTexts()[0];
  EXPECT_EQ(ui.DialogLog, std::vector<std::string>{"save: "});
  EXPECT_TRUE(ui.OpenForms().empty());

  // The copy converted for reading is gone again, with its undo step; the
  // unit (inches), the selection and its order stay.
  EXPECT_EQ(Svg(), before);
  EXPECT_EQ(SelectedNames(Selection()), (std::vector<std::string>{"Line", "Square", "Pair", "Picture", "Circle"}));
  EXPECT_EQ(doc->CommandGroupDepth(), 0);
  EXPECT_EQ(doc->UndoSteps(), 0);
  EXPECT_FALSE(HostGetOptimization(app));

  // A polyline per sub-path in the order of the selection, the group's two
  // curves with it, the picture without any; every one on "Layer_1".
  const std::string dxf = test::TempRoot::ReadFile(Out("out/job.dxf"));
  EXPECT_EQ(Count(dxf, "POLYLINE"), 5u);
  EXPECT_EQ(Count(dxf, "0\r\nPOLYLINE\r\n8\r\nLayer_1\r\n66\r\n1\r\n39\r\n0\r\n70\r\n"), 5u);
  EXPECT_EQ(Count(dxf, "0\r\nLAYER\r\n2\r\nLayer_1\r\n"), 1u);
  const size_t line = dxf.find("70\r\n0\r\n0\r\nVERTEX\r\n8\r\n0\r\n10\r\n130.15\r\n20\r\n15.15\r\n");  // open
  const size_t square = dxf.find("70\r\n1\r\n0\r\nVERTEX\r\n8\r\n0\r\n10\r\n0.15\r\n20\r\n75.15\r\n");
  EXPECT_LT(line, square);
  EXPECT_NE(square, std::string::npos);
  EXPECT_EQ(TakeToolSummary(), "DXF export: DXF written to " + Out("out/job.dxf") + ": 5 sub-paths, 16 pieces, 9 arcs");

  // The settings, and the folder the next save dialog opens in.
  const IniFile ini = Settings();
  EXPECT_TRUE(ini.ReadBool("Form", "LayerCB", false));
  EXPECT_TRUE(ini.ReadBool("Form", "VLinesArcs", false));
  EXPECT_FALSE(ini.ReadBool("Form", "VLinesOnly", true));
  EXPECT_DOUBLE_EQ(ini.ReadFloat("Form", "TolARC", 0), 0.05);
  for (const char* key : {"CMDLanguage", "Aligning", "TolLine", "Simulation", "ExpUnits", "ColorsCB"})
    EXPECT_TRUE(ini.ValueExists("Form", key)) << key;
  EXPECT_EQ(ini.ReadString("Form", "SaveDialog1", ""), Out("out"));
  TDXFFm again;
  PrepareDialog(again, "DXF export");
  EXPECT_EQ(again.SaveDialog1->InitialDir, Out("out"));
}

TEST_F(DXFExportToolTest, CancellingTheSaveDialogWritesNothing) {
  Select({"Square"});
  // The simulation is asked for but nothing was written: no window, so the
  // wait stays unused.
  RunTool("set Simulation 1\nclick Button2\nfile-cancel\nwait 10\n");
  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_TRUE(ui.OpenForms().empty());
  EXPECT_EQ(ui.PendingActions(), 1u);
  EXPECT_TRUE(TakeToolSummary().empty());
}

TEST_F(DXFExportToolTest, AFailedWriteKeepsTheOldFileAndSaysWhy) {
  Select({"Square"});
  const std::string path = Out("old.dxf");
  test::TempRoot::WriteFile(path, "the old file");
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  RunTool("click Button2\nfile " + path + "\n");
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].text, "Unable to proceed.\nCan not write the file " + path + ": the file is read-only");
  EXPECT_EQ(test::TempRoot::ReadFile(path), "the old file");
  EXPECT_FALSE(TakeToolFailure().empty());  // the runner ends with a failure
  EXPECT_TRUE(ui.OpenForms().empty());
}

// The host gives out while the copy is read: said so, nothing written, the
// copy taken back.
TEST_F(DXFExportToolTest, AHostFailureWhileCollectingIsReportedAndTakenBack) {
  Select({"Square", "Circle"});
  const std::string before = Svg();
  FinalizeHostConnection();
  class FailingAfterTheCopy : public test::ForwardingHost {
   public:
    using ForwardingHost::ForwardingHost;
    HostShapeRef SelectionShape() override {
      if (++calls_ > 1) throw HostError("The selection is gone.");
      return inner_->SelectionShape();
    }
    int calls_ = 0;
  };
  auto host = std::make_shared<FailingAfterTheCopy>(app);
  RegisterHostApplicationFactory([host] { return host; });
  RunTool("click Button2\nfile " + Out("out.dxf") + "\n");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Unable to proceed.\nThe selection is gone."});
  EXPECT_FALSE(std::filesystem::exists(Out("out.dxf")));
  EXPECT_EQ(Svg(), before);
  EXPECT_EQ(doc->CommandGroupDepth(), 0);
  EXPECT_EQ(TakeToolFailure(), "The selection is gone.");
}

// While the export runs, a second Export and closing the dialog are refused.
TEST_F(DXFExportToolTest, TheDialogHoldsOnWhileExporting) {
  Select({"Square"});
  FinalizeHostConnection();
  class Watching : public test::ForwardingHost {
   public:
    Watching(HostApplicationRef inner, HeadlessPresenter& ui) : ForwardingHost(std::move(inner)), ui_(ui) {}
    HostShapeRef SelectionShape() override {
      for (TForm* f : ui_.OpenForms())
        if (auto* form = As<TDXFFm>(f); form && form->Exporting && !seen) {
          seen = true;
          closable = form->CloseRequested();
          form->Button2Click(form);  // ignored: no second save dialog
        }
      return inner_->SelectionShape();
    }
    HeadlessPresenter& ui_;
    bool seen = false, closable = true;
  };
  auto host = std::make_shared<Watching>(app, ui);
  RegisterHostApplicationFactory([host] { return host; });
  RunTool("click Button2\nfile " + Out("out.dxf") + "\n");
  EXPECT_TRUE(host->seen);
  EXPECT_FALSE(host->closable);
  EXPECT_EQ(ui.DialogLog.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(Out("out.dxf")));
  EXPECT_TRUE(ui.OpenForms().empty());  // closed once the export ended
}

TEST_F(DXFExportToolTest, NothingToWriteGivesAFileWithoutEntitiesAndNoSimulation) {
  Select({"Picture"});
  RunTool("set Simulation 1\nclick Button2\nfile " + Out("empty.dxf") + "\nwait 10\n");
  EXPECT_TRUE(ui.Boxes.empty());
  const std::string dxf = test::TempRoot::ReadFile(Out("empty.dxf"));
  EXPECT_NE(dxf.find("ENTITIES\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n"), std::string::npos);
  EXPECT_EQ(ui.PendingActions(), 1u);  // no simulation window took the wait
}

// A curve so far out that the flatness test overflows: both ends of the
// piece are marked with a circle in the drawing, and the export goes on.
TEST_F(DXFExportToolTest, OverflowingCurvesAreMarkedInTheDrawing) {
  Open(test::Drawing(R"(<path d="M 0 0 C 1e160 -1e160 2e160 1e160 3e160 0" zelk:name="Far" fill="none"/>)"));
  Select({"Far"});
  const size_t shapes = doc->TopLevelShapes().size();
  RunTool("set CMDLanguage #1\nset Aligning As in document\nclick Button2\nfile " + Out("far.plt") + "\n");
  EXPECT_TRUE(ui.Boxes.empty()) << BoxTexts()[0];
  ASSERT_EQ(doc->TopLevelShapes().size(), shapes + 2);
  HostSetDocumentUnit(doc, HostUnit::Millimeter);
  const HostShapeRef mark = HostShapesItem(HostDocumentShapes(doc), 2);
  EXPECT_NEAR(HostGetSizeWidth(mark), 2, 1e-9);
  EXPECT_NEAR(HostBoxLeft(mark), -1, 1e-9);  // around the start (0, 100)
  EXPECT_NEAR(HostBoxTop(mark), 101, 1e-9);
  EXPECT_EQ(test::TempRoot::ReadFile(Out("far.plt")).rfind("IN;\r\nPU 0,4000;PD;\r\n", 0), 0u);
}

class DXFDialogTest : public test::PresenterFixture {
 protected:
  TDXFFm form;
};

TEST_F(DXFDialogTest, TolerancesShowTheUnitsDecimalsAndTheFormatItsFiles) {
  form.Show();
  form.ExpUnitsChange(&form);
  EXPECT_EQ(form.TolARC->Text(), "0.001");
  Run("set ExpUnits inch\n");
  EXPECT_EQ(form.TolARC->Text(), "0.00004");
  EXPECT_EQ(form.TolLine->Text(), "0.00004");
  EXPECT_DOUBLE_EQ(form.TolLine->Value(), 0.001);  // the value stays in millimetres

  Run("set CMDLanguage #1\n");
  ui.LoadScript("file-cancel\n");
  form.Button2Click(&form);
  EXPECT_EQ(form.SaveDialog1->Filter, "PLT files (*.plt)|*.plt");
  EXPECT_EQ(form.SaveDialog1->DefaultExt, "plt");
  EXPECT_EQ(form.CaptureParams().InchUnits, 0);  // HPGL is always millimetres
}

// A quarter circle and the arc that replaces it, on the 800 x 600 window.
TData QuarterCircle() {
  TDXFExport e;
  e.Params = MakeDXFExportParams(0, 0.05, 0.05, 0, false, 0, true, false, false);
  e.Data.Shape.emplace_back().Sbp.emplace_back().Seg = {test::Cubic({20, 0}, {20, 11.045695}, {11.045695, 20}, {0, 20}),
                                                        test::Line({0, 20}, {0, 0})};
  EXPECT_TRUE(e.FlattenDXFData() && e.FitArcs());
  return e.Data;
}

bool Has(const Bitmap& b, ColorValue c) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.Pixel(x, y) == c) return true;
  return false;
}

TEST_F(DXFDialogTest, TheSimulationDrawsPieceByPieceAndShowsAllOnADoubleClick) {
  ScopedManualClock clock;
  TDXFSimFm sim;
  sim.Start(QuarterCircle());
  ASSERT_EQ(sim.StepsTotal, 2);  // one arc, one line
  EXPECT_EQ(sim.Timer1->Interval(), 1500u);
  EXPECT_TRUE(sim.Timer1->Enabled());
  const Bitmap& image = *sim.Image1->Picture;
  constexpr ColorValue kGreen = 0x00A000, kRed = 0x0000A0;  // capped at 160; stored as 0xBBGGRR
  EXPECT_TRUE(Has(image, kRed));
  EXPECT_FALSE(Has(image, kGreen));
  // The curves fill the height less 10 pixels on each side, centred.
  int top = image.Height(), bottom = 0, left = image.Width(), right = 0;
  for (int y = 1; y < image.Height() - 2; ++y)
    for (int x = 1; x < image.Width() - 2; ++x)
      if (image.Pixel(x, y) != 0xFFFFFF) {
        top = std::min(top, y), bottom = std::max(bottom, y);
        left = std::min(left, x), right = std::max(right, x);
      }
  EXPECT_NEAR(top, 10, 1);
  EXPECT_NEAR(bottom, image.Height() - 1 - 10, 1);
  EXPECT_NEAR((left + right) / 2.0, (image.Width() - 1) / 2.0, 1);

  sim.Timer1Timer(&sim);
  EXPECT_TRUE(Has(image, kGreen));
  EXPECT_EQ(sim.ProgressBar1->Position(), 500);
  sim.Timer1Timer(&sim);
  EXPECT_EQ(sim.ProgressBar1->Position(), 1000);
  sim.Timer1Timer(&sim);  // again from the source curves alone
  EXPECT_FALSE(Has(image, kGreen));
  EXPECT_EQ(sim.StepsLeft, 2);

  sim.Image1->Click();  // pause
  EXPECT_FALSE(sim.Timer1->Enabled());
  sim.Image1->Click();
  EXPECT_TRUE(sim.Timer1->Enabled());
  sim.Image1->DblClick();
  EXPECT_FALSE(sim.Timer1->Enabled());
  EXPECT_TRUE(Has(image, kGreen));
  EXPECT_EQ(sim.StepsLeft, 0);
  sim.Image1->Click();  // restarts from the source curves
  sim.Timer1Timer(&sim);
  EXPECT_FALSE(Has(image, kGreen));
}

}  // namespace
}  // namespace zelk
