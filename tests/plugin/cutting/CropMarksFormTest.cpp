// The crop-mark tool as a user runs it: the dialog's rules and pictures,
// one undo step with the document's unit and reference point kept, the
// settings kept however the dialog closes, failures reported and taken
// back, and "Roland" marks found and left uncut by the cut/plot tool.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <regex>
#include <string>
#include <vector>

#include "platform/base/IniFile.h"
#include "platform/base/ZelkPaths.h"
#include "platform/canvas/Bitmap.h"
#include "plugin/core/Options.h"
#include "plugin/cutting/CropMarks2014Form.h"
#include "plugin/cutting/CropMarks2014FormDialog.h"
#include "plugin/cutting/PlotForm.h"
#include "plugin/cutting/RecordingLayerHost.h"
#include "support/FontCacheRelease.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

class CropMarksToolTest : public test::StandinHostFixture {
 protected:
  CropMarksToolTest() {
    Open(test::Drawing(R"(<rect x="50" y="25" width="100" height="50" zelk:name="Design" fill="#FF8000"/>)"));
  }
  void RunTool(const std::string& script) {
    ui.LoadScript(script);
    RunCreateSimpleCropmarks();
  }
  static IniFile Settings() { return IniFile::Load(FormSettingsFile("TCropMarks2014Fm")); }
};

TEST_F(CropMarksToolTest, WithoutASelectionTheToolAsksForShapes) {
  RunTool("");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select shapes."});
  EXPECT_EQ(ui.Boxes[0].flags & MB_ICONERROR, static_cast<unsigned>(MB_ICONERROR));
  EXPECT_FALSE(Settings().Loaded());  // no dialog was shown
  EXPECT_EQ(doc->UndoSteps(), 0);
}

TEST_F(CropMarksToolTest, OkDrawsOneUndoStepAndKeepsTheDocumentsUnitAndReferencePoint) {
  Select({"Design"});
  HostSetReferencePoint(doc, HostRefPoint::TopLeft);
  const std::string before = Svg();
  // A label leaves the generator's reference point at the centre.
  RunTool("set Method Roland\nset MarkWithFilename 1\nclick Button1\n");
  EXPECT_TRUE(ui.Boxes.empty());
  ASSERT_EQ(doc->UndoSteps(), 1);
  EXPECT_EQ(doc->UndoStepName(0), "CropMark");
  EXPECT_EQ(doc->CommandGroupDepth(), 0);
  EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
  EXPECT_EQ(HostGetReferencePoint(doc), HostRefPoint::TopLeft);
  EXPECT_EQ(doc->TopLevelShapes().size(), 2u);  // the design and the marks
  EXPECT_TRUE(ui.OpenForms().empty());

  HostUndo(doc, 1);
  EXPECT_EQ(Svg(), before);
}

TEST_F(CropMarksToolTest, ValuesAreKeptHoweverTheDialogCloses) {
  Select({"Design"});
  // Esc: nothing drawn, the values kept all the same.
  RunTool("set Method #3\nset Gap 4\nset Origin 1\nkey Method Esc\n");
  EXPECT_EQ(doc->UndoSteps(), 0);
  const IniFile ini = Settings();
  EXPECT_EQ(ini.ReadInteger("Form", "Method", -1), 3);
  EXPECT_EQ(ini.ReadFloat("Form", "Gap", -1), 4.0);
  EXPECT_TRUE(ini.ReadBool("Form", "Origin", false));

  // The next run starts from them: "Standard for c/cutting" with the
  // origin, 4 mm out, and its stored size although the field is disabled.
  UpdateIni(FormSettingsFile("TCropMarks2014Fm"), [](IniFile& f) { f.WriteFloat("Form", "Size", 6); });
  RunTool("click Button1\n");
  ASSERT_EQ(doc->UndoSteps(), 1);
  HostSetDocumentUnit(doc, HostUnit::Millimeter);
  const HostShapeRef marks = HostShapesItem(HostDocumentShapes(doc), 2);
  EXPECT_NEAR(HostBoxLeft(marks), 46, 1e-9);    // 50 less the gap
  EXPECT_NEAR(HostBoxBottom(marks), 15, 1e-9);  // the caret, S under the frame (21 - 6)
  EXPECT_NEAR(HostGetSizeWidth(marks), 108, 1e-9);
}

TEST_F(CropMarksToolTest, AHostFailureIsReportedAndTakenBack) {
  Select({"Design"});
  const std::string before = Svg();
  FinalizeHostConnection();
  auto host = std::make_shared<test::RecordingHost>(app);
  host->layer.failEllipses = true;  // the circles after the L marks
  RegisterHostApplicationFactory([host] { return host; });
  RunTool("set Method Roland\nclick Button1\n");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Unable to proceed.\nThe layer is locked."});
  EXPECT_EQ(Svg(), before);  // no partial marks, the unit and reference point as they were
  EXPECT_EQ(doc->CommandGroupDepth(), 0);
  EXPECT_TRUE(ui.OpenForms().empty());
  EXPECT_EQ(Settings().ReadInteger("Form", "Method", -1), 1);
}

class CropMarksDialogTest : public test::PresenterFixture {
 protected:
  TCropMarks2014Fm form;
};

TEST_F(CropMarksDialogTest, TheMethodEnablesItsFields) {
  struct Case {
    int method;
    const char* enabled;  // Size, MarkShape, Origin, MarkWithFilename, MarkWithTime, MinDistance
  };
  const Case cases[] = {{0, "101110"}, {1, "001111"}, {2, "111111"}, {3, "001110"},
                        {4, "000000"}, {5, "100000"}, {6, "000000"}, {7, "100000"}};
  form.MarkWithFilename->SetChecked(true);
  for (const Case& c : cases) {
    form.Method->UserSelect(c.method);
    std::string got;
    for (TControl* f : std::initializer_list<TControl*>{form.Size, form.MarkShape, form.Origin, form.MarkWithFilename,
                                                        form.MarkWithTime, form.MinDistance})
      got += f->Enabled() ? '1' : '0';
    EXPECT_EQ(got, c.enabled) << c.method;
    EXPECT_TRUE(form.Gap->Enabled() && form.OutlineWidth->Enabled() && form.ecUnits->Enabled());
  }
  // The time goes with the file name, and only while that can be chosen.
  form.Method->UserSelect(0);
  form.MarkWithFilename->Click();
  EXPECT_FALSE(form.MarkWithTime->Enabled());
  form.MarkWithFilename->Click();
  EXPECT_TRUE(form.MarkWithTime->Enabled());
  form.Method->UserSelect(4);
  form.MarkWithFilenameClick(&form);
  EXPECT_FALSE(form.MarkWithTime->Enabled());
}

TEST_F(CropMarksDialogTest, MethodItemsShowThePictureAndTheBoldName) {
  auto darkPixels = [](const Bitmap& b, int left, int right) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = left; x < right; ++x)
        if ((b.Pixel(x, y) & 0xFF) < 0x60) ++n;
    return n;
  };
  Bitmap plain(240, 34), chosen(240, 34);
  ASSERT_TRUE(form.Method->DrawItemTo(plain, 1, 0));
  ASSERT_TRUE(form.Method->DrawItemTo(chosen, 1, odSelected));
  EXPECT_GT(darkPixels(plain, 2, 26), 20);    // the Roland circles
  EXPECT_GT(darkPixels(plain, 44, 240), 50);  // "Method" and "Roland"
  EXPECT_EQ(plain.Pixel(239, 33), ColorWhite);
  EXPECT_NE(chosen.Pixel(239, 33), ColorWhite);  // a chosen item is highlighted
  EXPECT_FALSE(form.Method->DrawItemTo(plain, 8, 0));
}

// Marks made by the tool, found by the cut/plot tool's crop-mark mode: the
// design and the circles are sent, the circles are printed marks and are
// not cut.
TEST_F(CropMarksToolTest, RolandCirclesAreFoundAndLeftUncutByTheCutter) {
  Select({"Design"});
  RunTool("set Method Roland\nclick Button1\n");
  ASSERT_EQ(doc->UndoSteps(), 1);
  const HostShapeRef marks = HostShapesItem(HostDocumentShapes(doc), 2);
  const HostShapeRef circles = HostShapesItem(HostShapeShapes(marks), 2);
  ASSERT_EQ(HostShapesCount(HostShapeShapes(circles)), 4);
  HostClearSelection(doc);
  HostSelectShape(Named("Design"));
  HostSelectShape(circles);

  ForceDirectories("c:\\Zelk\\temp");  // as the plug-in's entry makes it
  const std::string file = (root / "roland.plt").string();
  ui.LoadScript("set PrinterName FILE\nset CropMarkCB \"Roland GX\"\nclick ButtonPLOT\ninput " + file + "\n");
  RunCutPlot();
  EXPECT_TRUE(ui.Boxes.empty()) << BoxTexts().front();  // no "Can not find cropmarks! Continue?"
  const std::string job = test::TempRoot::ReadFile(MapPath("c:\\Zelk\\temp\\temp.plt"));
  EXPECT_NE(job.find("@PJL DO CROPMARK "), std::string::npos);
  // One sub-path cut: the design, 100 x 50 mm, 10 mm in from the circles'
  // outer corner (within the 0.1 mm the mode may move the carriage by), at
  // 40 units a millimetre.
  const std::regex point(R"((PU|PD)(-?\d+)[ ,](-?\d+);)");
  int penUps = 0;
  long minX = LONG_MAX, minY = LONG_MAX, maxX = LONG_MIN, maxY = LONG_MIN;
  for (auto it = std::sregex_iterator(job.begin(), job.end(), point); it != std::sregex_iterator(); ++it) {
    const long x = std::stol((*it)[2]), y = std::stol((*it)[3]);
    if ((*it)[1] == "PU") {
      ++penUps;
      continue;
    }
    minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
  }
  EXPECT_EQ(penUps, 2) << job;  // to the design, then parking
  EXPECT_NEAR(minX, 400, 4);
  EXPECT_NEAR(minY, 400, 4);
  EXPECT_EQ(maxX - minX, 4000);
  EXPECT_EQ(maxY - minY, 2000);
}

}  // namespace
}  // namespace zelk
