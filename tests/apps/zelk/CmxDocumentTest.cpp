// CMX files as the runner's documents: read with the plug-in's reader into
// pages, curves, rectangles, fills and outlines, cut with tool 1, and saved
// as SVG without ever writing the CMX file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <tuple>

#include "apps/zelk/CmxDocument.h"
#include "apps/zelk/Runner.h"
#include "platform/host/HostDocument.h"
#include "platform/standin/StandinHost.h"
#include "platform/standin/StandinShape.h"
#include "platform/standin/StandinSvg.h"
#include "support/TempRoot.h"

namespace zelk {
namespace {

namespace fs = std::filesystem;
using standin::CurveData;

fs::path Data() {
  const char* dir = std::getenv("ZELK_TEST_DATA");  // set by CTest
  return fs::path(dir ? dir : ".");
}
fs::path CmxFixtures() { return Data() / "../../plugin/core/cmx/fixtures"; }

// Every shape of a page with groups opened, in stacking order.
std::vector<StandinShapePtr> Leaves(const StandinPage& page) {
  std::vector<StandinShapePtr> out;
  for (const auto& layer : page.Layers)
    for (const auto& s : layer->Shapes()) s->CollectLeaves(out);
  return out;
}

void ExpectSameCurve(const CurveData& a, const CurveData& b) {
  ASSERT_EQ(a.SubPaths.size(), b.SubPaths.size());
  for (size_t p = 0; p < a.SubPaths.size(); ++p) {
    const auto& x = a.SubPaths[p];
    const auto& y = b.SubPaths[p];
    EXPECT_EQ(x.Closed, y.Closed) << p;
    ASSERT_EQ(x.Segments.size(), y.Segments.size()) << p;
    ASSERT_EQ(x.Nodes.size(), y.Nodes.size()) << p;
    for (size_t i = 0; i < x.Nodes.size(); ++i) {
      EXPECT_NEAR(x.Nodes[i].X, y.Nodes[i].X, 1e-4) << p << " node " << i;
      EXPECT_NEAR(x.Nodes[i].Y, y.Nodes[i].Y, 1e-4) << p << " node " << i;
      EXPECT_EQ(x.Nodes[i].Type, y.Nodes[i].Type) << p << " node " << i;
    }
    for (size_t i = 0; i < x.Segments.size(); ++i) {
      EXPECT_EQ(x.Segments[i].Type, y.Segments[i].Type) << p << " segment " << i;
      EXPECT_NEAR(x.StartControl(i).X, y.StartControl(i).X, 1e-4) << p << " segment " << i;
      EXPECT_NEAR(x.EndControl(i).Y, y.EndControl(i).Y, 1e-4) << p << " segment " << i;
    }
  }
}

// The stand-in's own export opened again: the same pages, and on them the
// same outlines, fills and pens; rectangles stay rectangles, turned ones
// too, groups are opened and the bitmap is not there.
TEST(CmxDocumentTest, AnExportOpensAsTheDrawingItCameFrom) {
  test::TempRoot root;
  auto app = StandinApplication::Create();
  auto original = app->OpenDocument((CmxFixtures() / "drawing.svg").string());
  for (const auto& page : original->Pages())
    for (const auto& layer : page->Layers)
      for (const auto& s : layer->Shapes()) original->Select(s);
  const std::string cmx = (root / "drawing.cmx").string();
  original->ExportFile(cmx, HostExportFilter::CMX, HostExportRange::Selection);

  const auto doc = ReadCmxDocument(cmx);
  EXPECT_EQ(doc->FileName(), cmx);
  EXPECT_FALSE(doc->Modified());
  ASSERT_EQ(doc->Pages().size(), 2u);
  for (size_t p = 0; p < 2; ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    const StandinPage& a = *original->Pages()[p];
    const StandinPage& b = *doc->Pages()[p];
    EXPECT_DOUBLE_EQ(b.WidthMM, a.WidthMM);
    EXPECT_DOUBLE_EQ(b.HeightMM, a.HeightMM);
    std::vector<StandinShapePtr> expected;
    for (const auto& s : Leaves(a))
      if (s->State().Type != HostShapeKind::Bitmap) expected.push_back(s);
    const std::vector<StandinShapePtr> read = Leaves(b);
    ASSERT_EQ(read.size(), expected.size());
    for (size_t i = 0; i < read.size(); ++i) {
      const StandinShapeState& e = expected[i]->State();
      const StandinShapeState& r = read[i]->State();
      SCOPED_TRACE(e.Name.empty() ? "shape " + std::to_string(i) : e.Name);
      EXPECT_EQ(r.Type, e.Type == HostShapeKind::Rectangle ? HostShapeKind::Rectangle : HostShapeKind::Curve);
      ExpectSameCurve(read[i]->OutlineCurveMM(), expected[i]->OutlineCurveMM());
      EXPECT_EQ(r.Fill.Uniform, e.Fill.Uniform);
      int er, eg, eb, rr, rg, rb;
      e.Fill.Color.ToRGB(er, eg, eb);
      r.Fill.Color.ToRGB(rr, rg, rb);
      if (e.Fill.Uniform) {
        EXPECT_EQ(std::tuple(rr, rg, rb), std::tuple(er, eg, eb));
      }
      EXPECT_EQ(r.Outline.Visible, e.Outline.Visible);
      if (e.Outline.Visible) {
        EXPECT_NEAR(r.Outline.WidthMM, e.Outline.WidthMM, 1e-9);
        e.Outline.Color.ToRGB(er, eg, eb);
        r.Outline.Color.ToRGB(rr, rg, rb);
        EXPECT_EQ(std::tuple(rr, rg, rb), std::tuple(er, eg, eb));
      }
    }
  }
}

class CmxRunnerTest : public ::testing::Test {
 protected:
  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    args.insert(args.begin(), {"--root", root.Path().string(), "--headless"});
    return RunZelk(args, out, err);
  }
  std::string Sample(const std::string& name) {
    const fs::path copy = root / name;
    fs::copy_file(CmxFixtures() / "real" / name, copy, fs::copy_options::overwrite_existing);
    fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write);
    return copy.string();
  }
  test::TempRoot root;
  std::ostringstream out, err;
};

// A real file's rectangle is cut at the size it is drawn (not at its box
// round the pen); with "Mark plotted" the changed drawing is saved as SVG
// beside the CMX file, or to --out, and the CMX file stays as it was.
TEST_F(CmxRunnerTest, ARealFileIsCutAndItsChangesSavedAsSvg) {
  const std::string cmx = Sample("Rectangle+Fill.cmx");
  const std::string before = test::TempRoot::ReadFile(cmx);
  const std::string job = (root / "job.plt").string();
  test::TempRoot::WriteFile(root / "cut.txt", "set PrinterName FILE\nclick ButtonPLOT\ninput " + job + "\n");
  ASSERT_EQ(Run({"--script", (root / "cut.txt").string(), "--select", "all", cmx, "1"}), 0) << err.str();
  EXPECT_EQ(out.str(), "Cut/plot: job sent to " + job + ": 1 sub-paths in 1 colour, 342.8 mm cut, 85.7 x 85.7 mm\n");
  EXPECT_NE(test::TempRoot::ReadFile(job).find("PD3432 4;"), std::string::npos);  // 85.71 mm in 0.025 mm steps
  EXPECT_FALSE(fs::exists(root / "Rectangle+Fill.svg"));  // nothing changed, nothing saved

  // The job file is there from the first run: it is replaced when the user agrees.
  test::TempRoot::WriteFile(root / "mark.txt",
                            "set PrinterName FILE\nset MarkPlot 1\nclick ButtonPLOT\ninput " + job + "\nanswer yes\n");
  ASSERT_EQ(Run({"--script", (root / "mark.txt").string(), "--select", "all", cmx, "1"}), 0) << err.str();
  EXPECT_EQ(err.str(), "Zelk 6: The file already exists. Replace it? " + job +
                           "\nzelk: the changed drawing is saved as " + (root / "Rectangle+Fill.svg").string() + "\n");
  EXPECT_EQ(test::TempRoot::ReadFile(cmx), before);
  // The saved drawing: the rectangle on its A4 page, and the mark over it.
  auto saved = ReadSvgDocument((root / "Rectangle+Fill.svg").string());
  ASSERT_EQ(saved->Pages().size(), 1u);
  EXPECT_DOUBLE_EQ(saved->Pages()[0]->WidthMM, 210);
  EXPECT_DOUBLE_EQ(saved->Pages()[0]->HeightMM, 297);
  const auto shapes = saved->TopLevelShapes();
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[0]->State().Type, HostShapeKind::Rectangle);
  EXPECT_NEAR(shapes[0]->State().Width, 85.7107, 1e-9);

  ASSERT_EQ(Run({"--script", (root / "mark.txt").string(), "--select", "all", "--out", (root / "out.svg").string(),
                 cmx, "1"}), 0) << err.str();
  EXPECT_TRUE(fs::exists(root / "out.svg"));
  EXPECT_EQ(test::TempRoot::ReadFile(cmx), before);
}

// The CMX file is never written, whatever name leads to it; an SVG file
// beside it is replaced only when the script says yes.
TEST_F(CmxRunnerTest, TheOpenedFileIsNeverOverwritten) {
  const std::string cmx = Sample("Rectangle+Fill.cmx");
  const std::string before = test::TempRoot::ReadFile(cmx);
  const std::string job = (root / "job.plt").string();
  const auto mark = [&](const std::string& more) {
    fs::remove(job);
    test::TempRoot::WriteFile(root / "mark.txt",
                              "set PrinterName FILE\nset MarkPlot 1\nclick ButtonPLOT\ninput " + job + "\n" + more);
    return (root / "mark.txt").string();
  };
  fs::create_symlink(cmx, root / "link.svg");
  EXPECT_EQ(Run({"--script", mark(""), "--select", "all", "--out", (root / "link.svg").string(), cmx, "1"}), 1);
  EXPECT_NE(err.str().find("is never written"), std::string::npos) << err.str();
  EXPECT_EQ(test::TempRoot::ReadFile(cmx), before);

  const fs::path beside = root / "Rectangle+Fill.svg";
  test::TempRoot::WriteFile(beside, "kept");
  EXPECT_EQ(Run({"--script", mark(""), "--select", "all", cmx, "1"}), 1);
  EXPECT_EQ(err.str(),
            "Zelk 6: Rectangle+Fill.svg already exists. Replace it with the changed drawing?\n"
            "zelk: the changed drawing is not saved: " +
                beside.string() + " is kept as it was\n");
  EXPECT_EQ(test::TempRoot::ReadFile(beside), "kept");
  EXPECT_EQ(Run({"--script", mark("answer yes\n"), "--select", "all", cmx, "1"}), 0) << err.str();
  EXPECT_NE(test::TempRoot::ReadFile(beside).find("<svg"), std::string::npos);
  EXPECT_EQ(test::TempRoot::ReadFile(cmx), before);
}

TEST_F(CmxRunnerTest, ACmxFileThatCannotBeReadOrWrittenIsRefused) {
  const std::string cmx = Sample("Ellipse.cmx");
  std::string damaged = test::TempRoot::ReadFile(cmx);
  damaged.resize(damaged.size() - 200);  // the index is gone
  test::TempRoot::WriteFile(root / "damaged.cmx", damaged);
  test::TempRoot::WriteFile(root / "other.cmx", "RIFF....CDR");

  EXPECT_EQ(Run({(root / "damaged.cmx").string(), "1"}), 1);
  EXPECT_NE(err.str().find("damaged.cmx: the CMX file is damaged"), std::string::npos) << err.str();
  EXPECT_EQ(Run({(root / "other.cmx").string(), "1"}), 1);
  EXPECT_NE(err.str().find("other.cmx: not a CMX file"), std::string::npos) << err.str();
  EXPECT_EQ(Run({"--out", cmx, cmx, "1"}), 2);
  EXPECT_NE(err.str().find("--out names the SVG file to write, not a CMX file"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace zelk
