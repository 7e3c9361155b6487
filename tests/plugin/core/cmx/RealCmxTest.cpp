// CMX files written by a real host, read by the shape reader and by the cut
// job loader, against the figures an independent reader (libcdr's
// cmx2xhtml) shows for them (fixtures/real/NAME.txt).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/HeadlessPresenter.h"
#include "plugin/core/ShapesClassCmx.h"
#include "plugin/core/ShapesClassShapes.h"
#include "plugin/cutting/PlotCMXLoader.h"

namespace zelk {
namespace {

namespace fs = std::filesystem;

// Each sample is loaded twice, once as shapes through the sink and once as cut job records, and
// both results are held against the same lines of figures. Samples lists the drawings, ReadFigures
// parses the text file beside each one, and Extent measures a shape from its points. Matching goes
// by position, so the lines must stand in the order in which the reader delivers the shapes.
constexpr double kSizeTol = 0.01;  // mm

// Without ZELK_TEST_DATA the fixtures are looked for under the working directory.
fs::path RealFolder() {
  const char* dir = std::getenv("ZELK_TEST_DATA");
  return fs::path(dir ? dir : ".") / "fixtures" / "real";
}

// One shape as the fixture gives it.
struct Figures {
  int Page = 0;
  int SubPaths = 0;
  // Not looked at when Outline is -1: the shape must then hold -1, and the job record 0.
  double Width = 0;     // outline width, mm
  int32_t Outline = -1;  // colour as red + 256 green + 65536 blue; -1: none
  int32_t Fill = -1;
  double SizeX = 0, SizeY = 0;  // mm
};

// Drops the leading mark and reads the rest as hexadecimal with red in the top byte, then swaps
// red and blue: "#ff8000" becomes 255 + 256 * 128 + 0 = 33023.
int32_t Colour(const std::string& text) {
  if (text == "none") return -1;
  const long rgb = std::stol(text.substr(1), nullptr, 16);
  return static_cast<int32_t>(((rgb >> 16) & 0xFF) + 256 * ((rgb >> 8) & 0xFF) + 65536 * (rgb & 0xFF));
}

std::vector<Figures> ReadFigures(const fs::path& file) {
  std::ifstream in(file);
  EXPECT_TRUE(in) << file;
  std::vector<Figures> out;
  std::string line;
  while (std::getline(in, line)) {
    // A data line begins with its page number, so the # of a colour is never taken for a remark.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    Figures f;
    std::string outline, fill;
    s >> f.Page >> f.SubPaths >> f.Width >> outline >> fill >> f.SizeX >> f.SizeY;
    EXPECT_TRUE(s) << line;
    f.Outline = Colour(outline);
    f.Fill = Colour(fill);
    out.push_back(f);
  }
  return out;
}

std::vector<fs::path> Samples() {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(RealFolder()))
    if (e.path().extension() == ".cmx") out.push_back(e.path());
  // Directory iteration has no fixed order; sorting makes each run visit the samples alike.
  std::sort(out.begin(), out.end());
  return out;
}

// Grows a box of millimetres.
struct Extent {
  // Right, Bottom and Top are derived from Left, so Left must stay declared first. A box that was
  // given no point has a width of minus infinity, which fails the size checks.
  double Left = std::numeric_limits<double>::infinity(), Right = -Left, Bottom = Left, Top = -Left;
  void Add(double x, double y) {
    Left = std::min(Left, x);
    Right = std::max(Right, x);
    Bottom = std::min(Bottom, y);
    Top = std::max(Top, y);
  }
};

// The shape sink, noting the page each shape came from.
class PagedShapeSink : public TCmxShapeSink {
 public:
  explicit PagedShapeSink(TZelkShapes& shapes) : TCmxShapeSink(shapes), shapes_(shapes) {}
  void CmxPage(int32_t index) override { page_ = index; }
  void CmxPolyCurve(const TCmxAttributes& a, const std::vector<TNd>& nodes, const TCmxBox& box) override {
    // The base class adds the shape first; Note then reads a shape count that already includes it.
    TCmxShapeSink::CmxPolyCurve(a, nodes, box);
    Note();
  }
  void CmxRectangle(const TCmxAttributes& a, const TCmxRectangleData& rect, const std::vector<TNd>& outline) override {
    TCmxShapeSink::CmxRectangle(a, rect, outline);
    Note();
  }
  std::vector<int> Pages;

 private:
  // Resizing fills only the new places, so earlier shapes keep their page: two shapes on page 1
  // and one on page 2 give 1, 1, 2.
  void Note() { Pages.resize(static_cast<size_t>(shapes_.ShapeCount()), page_); }
  TZelkShapes& shapes_;
  int page_ = 0;
};

TEST(RealCmxTest, EverySampleHasItsShapesOutlinesAndSizes) {
  const std::vector<fs::path> samples = Samples();
  // A missing or additional sample fails here; with an empty folder the loop below would check
  // nothing and pass.
  ASSERT_EQ(samples.size(), 8u);
  for (const fs::path& sample : samples) {
    SCOPED_TRACE(sample.filename().string());
    // replace_extension changes the path it is called on, so it works on a copy.
    const std::vector<Figures> expected = ReadFigures(fs::path(sample).replace_extension(".txt"));

    TZelkShapes shapes;
    PagedShapeSink sink(shapes);
    TCmxReader reader;
    ASSERT_EQ(reader.LoadCmxFile(sample.string(), sink), TCmxLoadResult::Loaded) << reader.ErrorText();
    EXPECT_TRUE(reader.TaggedRecords());
    ASSERT_EQ(shapes.ShapeCount(), static_cast<int32_t>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE("shape " + std::to_string(i + 1));
      const Figures& e = expected[i];
      TZelkOneShape& shape = shapes.GetShape(static_cast<int32_t>(i));
      EXPECT_EQ(sink.Pages[i], e.Page);
      // Stops the test on a mismatch, because the loop below fetches paths by the expected count.
      ASSERT_EQ(shape.Curve().PathCount(), e.SubPaths);
      EXPECT_EQ(shape.Color().Outline, e.Outline);
      EXPECT_EQ(shape.Color().Fill, e.Fill);
      EXPECT_NEAR(shape.Color().Width, e.Outline < 0 ? -1 : e.Width, 1e-6);
      Extent box;
      for (int32_t p = 0; p < e.SubPaths; ++p) {
        TZelkOnePath& path = shape.Curve().GetPath(p);
        for (int32_t s = 0; s < path.SegmentCount(); ++s) {
          const TZelkOneSegment& seg = path.GetSegment(s);
          // Control nodes count as well, so the size is that of the control points' box, which can
          // be larger than the drawn curve.
          for (const TNodeSimple& n : {seg.StartNode(), seg.StartControlNode(), seg.EndControlNode(), seg.EndNode()})
            box.Add(n.X, n.Y);
        }
      }
      EXPECT_NEAR(box.Right - box.Left, e.SizeX, kSizeTol);
      EXPECT_NEAR(box.Top - box.Bottom, e.SizeY, kSizeTol);
    }
  }
}

TEST(RealCmxTest, EverySampleLoadsAsACutJob) {
  HeadlessPresenter ui;
  // Set before the first load so that a message raised by any sample ends up in ui.Boxes.
  SetPresenter(&ui);
  for (const fs::path& sample : Samples()) {
    SCOPED_TRACE(sample.filename().string());
    const std::vector<Figures> expected = ReadFigures(fs::path(sample).replace_extension(".txt"));
    TCMXRecords job;
    std::string error;
    ASSERT_TRUE(LoadCmxJob(job, sample.string(), &error)) << error;
    // The records of one command: the first, and those marked as further
    // sub-paths of it.
    std::vector<std::vector<const TCMXOneRecord*>> commands;
    // Records are numbered from 1 to SbpCount.
    for (int32_t i = 1; i <= job.SbpCount; ++i) {
      const TCMXOneRecord& r = job.Sbp[static_cast<size_t>(i)];
      // A record without the flag opens a new command, and a flagged one joins the last. The test
      // for an empty list keeps back() valid if the very first record is flagged.
      if (!(r.Attr & cmxAttrNotFirst) || commands.empty()) commands.emplace_back();
      commands.back().push_back(&r);
    }
    ASSERT_EQ(commands.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE("shape " + std::to_string(i + 1));
      const Figures& e = expected[i];
      ASSERT_EQ(static_cast<int>(commands[i].size()), e.SubPaths);
      Extent box;
      // Every sub-path of a command must carry the same colours and width, not just the first.
      for (const TCMXOneRecord* r : commands[i]) {
        // The job keeps "none" and black alike as 0, a black fill as 1.
        EXPECT_EQ(r->ColorOut, std::max(e.Outline, 0));
        EXPECT_EQ(r->ColorFill, e.Fill < 0 ? 0 : std::max(e.Fill, 1));
        // The job counts 10000 units to the millimetre, so a 0.2 mm outline is stored as 2000.
        EXPECT_NEAR(r->WidthOut / 10000.0, e.Outline < 0 ? 0 : e.Width, 1e-6);
        for (const TCMXPoint& p : r->Node) box.Add(p.X / 10000.0, p.Y / 10000.0);
      }
      EXPECT_NEAR(box.Right - box.Left, e.SizeX, kSizeTol);
      EXPECT_NEAR(box.Top - box.Bottom, e.SizeY, kSizeTol);
    }
  }
  // The clipped bitmaps of many_images.cmx are reported.
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].text, "Found shapes with clipped regions: 4\rResult may have errors!");
  // The presenter is a local of this test and must be detached before it goes out of scope.
  SetPresenter(nullptr);
}

}  // namespace
}  // namespace zelk
