#include <gtest/gtest.h>

#include <algorithm>

#include "plugin/core/ShapesClassCmx.h"
#include "plugin/cutting/PlotCMXLoader.h"
#include "plugin/cutting/PlotForm.h"
#include "plugin/cutting/PlotPLTGenerator.h"
#include "support/StandinHostFixture.h"
#include "support/TempRoot.h"

namespace zelk {
namespace {

class CmxJobReadTest : public test::StandinHostFixture {
 protected:
  CmxJobReadTest() { std::filesystem::create_directories(root / "temp"); }  // made by the plug-in's entry
  TCMXRecords job;
  std::string error;
};

TEST_F(CmxJobReadTest, TheExportedSelectionBecomesOneRecordPerSubPath) {
  test::TempRoot::WriteFile(root / "in.svg",
                            "<svg xmlns='http://www.w3.org/2000/svg' width='100mm' height='60mm' viewBox='0 0 100 60'>"
                            "<path id='Ring' fill='#000000' fill-rule='evenodd' "
                            "d='M 10 10 L 50 10 L 50 50 L 10 50 Z M 20 20 L 40 20 L 40 40 L 20 40 Z'/>"
                            "<rect id='Tag' x='60' y='10' width='30' height='20' fill='none' stroke='#FF0000'/></svg>");
  auto doc = app->OpenDocument((root / "in.svg").string());
  for (auto& s : doc->TopLevelShapes()) doc->Select(s);
  TCmxExportCounts counts;
  ASSERT_TRUE(ExportSelectionToCmx(counts));
  ASSERT_TRUE(LoadCmxJob(job, kCmxExchangeFile, &error)) << error;
  ASSERT_EQ(job.SbpCount, 3);
  // The ring's two sub-paths share their command's fill; the second is marked.
  EXPECT_EQ(job.Sbp[1].ColorFill, 1);  // black is stored as 1
  EXPECT_EQ(job.Sbp[2].Attr & 2, 2);
  EXPECT_EQ(job.Sbp[1].Attr & 2, 0);
  EXPECT_EQ(job.Sbp[3].ColorOut, 255);  // red
  // Four straight segments of the outer square: 1 + 3 x 4 nodes, in 0.0001 mm.
  EXPECT_EQ(job.Sbp[1].NodeCount, 13);
  ASSERT_TRUE(FlattenCmxRecords(job, 4, true, -1, 0.0));
  EXPECT_NEAR(job.Sbp[1].Length, 160, 1e-6);
  EXPECT_NEAR(job.Sbp[2].Length, 80, 1e-6);
  EXPECT_NEAR(job.Sbp[3].Length, 100, 1e-3);
}

// The job's coordinates run from the page's centre, like the layout box
// that the dialog takes from the host: both give the selection the same place.
TEST_F(CmxJobReadTest, TheJobLiesWhereTheLayoutBoxPutsIt) {
  test::TempRoot::WriteFile(root / "in.svg",
                            "<svg xmlns='http://www.w3.org/2000/svg' width='120mm' height='80mm' viewBox='0 0 120 80'>"
                            "<path id='Wedge' fill='#000000' d='M 10 10 L 50 10 L 30 70 Z'/>"
                            "<rect id='Tag' x='60' y='5' width='55' height='20' fill='none' stroke='#FF0000' "
                            "stroke-width='2'/></svg>");
  auto doc = app->OpenDocument((root / "in.svg").string());
  for (auto& s : doc->TopLevelShapes()) doc->Select(s);
  TCmxExportCounts counts;
  ASSERT_TRUE(ExportSelectionToCmx(counts));
  ASSERT_TRUE(LoadCmxJob(job, kCmxExchangeFile, &error)) << error;
  ASSERT_TRUE(FlattenCmxRecords(job, 4, false, -1, 0.0));
  UpdateCmxPointRects(job);
  TCMXRect box = kEmptyCmxRect;
  for (int32_t i = 1; i <= job.SbpCount; ++i) {
    const TCMXRect& r = job.Sbp[static_cast<size_t>(i)].PointRect;
    box = {std::min(box.Left, r.Left), std::max(box.Right, r.Right), std::min(box.Bottom, r.Bottom),
           std::max(box.Top, r.Top)};
  }
  TPlotRun run;
  ASSERT_TRUE(CollectPlotSelectionInfo(run));
  const TLayoutRect& layout = run.PlotState.LayoutRect;
  EXPECT_EQ(box, (TCMXRect{-500000, 550000, -300000, 350000}));  // 10..115 x 10..75 mm up a 120 x 80 page
  EXPECT_EQ(layout.Left, box.Left);
  EXPECT_EQ(layout.Right, box.Right);
  EXPECT_EQ(layout.Bottom, box.Bottom);
  EXPECT_EQ(layout.Top, box.Top);
}

TEST_F(CmxJobReadTest, FilesThatCannotBeReadSayWhy) {
  EXPECT_FALSE(LoadCmxJob(job, "c:\\Zelk\\temp\\none.cmx", &error));
  EXPECT_EQ(error, "Error file opening!");
  test::TempRoot::WriteFile(root / "temp/bad.cmx", "RIFX....CMX1 not a cmx file");
  EXPECT_FALSE(LoadCmxJob(job, "c:\\Zelk\\temp\\bad.cmx", &error));
  EXPECT_EQ(error, "Wrong file format!");
  EXPECT_EQ(job.SbpCount, 0);
  EXPECT_TRUE(ui.Boxes.empty());  // the caller shows the message
}

}  // namespace
}  // namespace zelk
