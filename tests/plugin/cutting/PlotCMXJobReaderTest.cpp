#include <gtest/gtest.h>

#include "plugin/core/ShapesClassCmx.h"
#include "plugin/cutting/PlotCMXLoader.h"
#include "support/StandinHostFixture.h"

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
