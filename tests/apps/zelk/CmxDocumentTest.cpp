// CMX files as the runner's documents: read with the plug-in's reader into
// pages, curves, rectangles, fills and outlines, cut with tool 1, and saved
// as SVG without ever writing the CMX file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <tuple>

#include "apps/zelk/CmxColors.h"
#include "apps/zelk/CmxDocument.h"
#include "apps/zelk/Runner.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostFill.h"
#include "platform/standin/StandinHost.h"
#include "platform/standin/StandinShape.h"
#include "platform/standin/StandinSvg.h"
#include "plugin/core/cmx/CmxTestFile.h"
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
      // CMYK colours come back as other programs show them.
      const auto shown = [](const StandinColorValue& c, int& red, int& green, int& blue) {
        if (c.Kind == StandinColorValue::Model::CMYK) CmykAsShown(c.C, c.M, c.Y, c.K, red, green, blue);
        else c.ToRGB(red, green, blue);
      };
      shown(e.Fill.Color, er, eg, eb);
      r.Fill.Color.ToRGB(rr, rg, rb);
      if (e.Fill.Uniform) {
        EXPECT_EQ(std::tuple(rr, rg, rb), std::tuple(er, eg, eb));
      }
      EXPECT_EQ(r.Outline.Visible, e.Outline.Visible);
      if (e.Outline.Visible) {
        EXPECT_NEAR(r.Outline.WidthMM, e.Outline.WidthMM, 1e-9);
        shown(e.Outline.Color, er, eg, eb);
        r.Outline.Color.ToRGB(rr, rg, rb);
        EXPECT_EQ(std::tuple(rr, rg, rb), std::tuple(er, eg, eb));
      }
    }
  }
}

// Standard output of a command line, or empty when it fails.
std::string Output(const std::string& command) {
  std::string out;
  FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  return pclose(p) == 0 ? out : "";
}

// The colours libcdr's cmx2raw gives the file's shapes, in order: each
// shape's fill ("" for none) and outline ("" for none).
std::vector<std::pair<std::string, std::string>> LibcdrColours(const std::string& cmx) {
  std::vector<std::pair<std::string, std::string>> out;
  const std::string text = Output("cmx2raw '" + cmx + "'");
  std::istringstream lines(text);
  std::string line;
  const auto after = [](const std::string& l, const std::string& key) {
    const size_t at = l.find(key);
    return at == std::string::npos ? std::string() : l.substr(at + key.size(), 7);
  };
  while (std::getline(lines, line))
    if (line.find("setStyle(") != std::string::npos)
      out.emplace_back(after(line, "draw:fill-color: "), after(line, "svg:stroke-color: "));
  return out;
}

std::string Hex(const StandinColorValue& c) {
  int r, g, b;
  c.ToRGB(r, g, b);
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", r, g, b);
  return buf;
}

int Distance(const std::string& a, const std::string& b) {
  int most = 0;
  for (size_t i = 1; i < 7; i += 2)
    most = std::max(most, std::abs(std::stoi(a.substr(i, 2), nullptr, 16) - std::stoi(b.substr(i, 2), nullptr, 16)));
  return most;
}

// The colours of real files, and of CMYK colours over the whole range, are
// those another program that reads CMX files shows.
TEST(CmxDocumentTest, ColoursAreThoseOtherProgramsShow) {
  if (Output("command -v cmx2raw").empty()) GTEST_SKIP() << "cmx2raw (Debian package libcdr-tools) is not installed";
  for (const char* name : {"Rectangle+Fill.cmx", "Ellipse+fill.cmx", "Ellipse.cmx", "MultiPage.cmx"}) {
    SCOPED_TRACE(name);
    const std::string path = (CmxFixtures() / "real" / name).string();
    const auto theirs = LibcdrColours(path);
    const auto doc = ReadCmxDocument(path);
    std::vector<StandinShapePtr> ours;
    for (const auto& page : doc->Pages())
      for (const auto& s : Leaves(*page)) ours.push_back(s);
    ASSERT_EQ(ours.size(), theirs.size());
    // Within a few steps of 255 where the colour lies between the table's.
    for (size_t i = 0; i < ours.size(); ++i) {
      const StandinShapeState& s = ours[i]->State();
      ASSERT_EQ(s.Fill.Uniform, !theirs[i].first.empty()) << i;
      ASSERT_EQ(s.Outline.Visible, !theirs[i].second.empty()) << i;
      if (s.Fill.Uniform) {
        EXPECT_LE(Distance(Hex(s.Fill.Color), theirs[i].first), 4) << i << " " << theirs[i].first;
      }
      if (s.Outline.Visible) {
        EXPECT_EQ(Hex(s.Outline.Color), theirs[i].second) << i;
      }
    }
  }
  // Every 7 % of each ink, off the table's nodes.
  test::TempRoot root;
  std::string svg =
      "<svg xmlns='http://www.w3.org/2000/svg' xmlns:z='urn:zelk:standin:1' width='200mm' "
      "height='200mm' viewBox='0 0 200 200'>";
  int n = 0;
  for (int c = 3; c <= 100; c += 24)
    for (int m = 5; m <= 100; m += 24)
      for (int y = 1; y <= 100; y += 33)
        for (int k = 2; k <= 100; k += 19) {
          svg += "<rect x='" + std::to_string(n % 30 * 6) + "' y='" + std::to_string(n / 30 * 6) +
                 "' width='5' height='5' fill='#000' z:fill-cmyk='" + std::to_string(c) + " " + std::to_string(m) +
                 " " + std::to_string(y) + " " + std::to_string(k) + "'/>";
          ++n;
        }
  test::TempRoot::WriteFile(root / "inks.svg", svg + "</svg>");
  auto app = StandinApplication::Create();
  auto inks = app->OpenDocument((root / "inks.svg").string());
  for (const StandinShapePtr& s : inks->TopLevelShapes()) inks->Select(s);
  const std::string cmx = (root / "inks.cmx").string();
  inks->ExportFile(cmx, HostExportFilter::CMX, HostExportRange::Selection);
  const auto theirs = LibcdrColours(cmx);
  const std::vector<StandinShapePtr> ours = Leaves(*ReadCmxDocument(cmx)->Pages().front());
  ASSERT_EQ(ours.size(), theirs.size());
  int close = 0, worst = 0;
  for (size_t i = 0; i < ours.size(); ++i) {
    const int d = Distance(Hex(ours[i]->State().Fill.Color), theirs[i].first);
    if (d <= 3) ++close;
    worst = std::max(worst, d);
  }
  EXPECT_GE(close, static_cast<int>(ours.size()) * 9 / 10);
  EXPECT_LE(worst, 16);
}

// Fountain fills of a CMX file become fountain fills, running as they ran.
TEST(CmxDocumentTest, FountainsStayFountains) {
  test::TempRoot root;
  test::TempRoot::WriteFile(
      root / "fills.svg",
      "<svg xmlns='http://www.w3.org/2000/svg' width='100mm' height='60mm' viewBox='0 0 100 60'>"
      "<linearGradient id='down' x2='0' y2='1'><stop stop-color='red'/><stop offset='1' stop-color='blue'/>"
      "</linearGradient><radialGradient id='round'><stop stop-color='white'/><stop offset='1' stop-color='green'/>"
      "</radialGradient><rect x='10' y='10' width='30' height='20' fill='url(#down)'/>"
      "<circle cx='70' cy='20' r='10' fill='url(#round)'/></svg>");
  auto app = StandinApplication::Create();
  auto doc = app->OpenDocument((root / "fills.svg").string());
  for (const StandinShapePtr& s : doc->TopLevelShapes()) doc->Select(s);
  const std::string cmx = (root / "fills.cmx").string();
  doc->ExportFile(cmx, HostExportFilter::CMX, HostExportRange::Selection);
  const auto read = ReadCmxDocument(cmx);
  EXPECT_EQ(read->ReadApproximations(), "");
  const std::vector<StandinShapePtr> shapes = Leaves(*read->Pages().front());
  ASSERT_EQ(shapes.size(), 2u);
  const StandinFillValue& linear = shapes[0]->State().Fill;
  ASSERT_TRUE(linear.Fountain);
  EXPECT_EQ(linear.Fountain->Type, StandinFountainValue::Linear);
  EXPECT_EQ(Hex(linear.Color), "#ff0000");
  // Red at the top of the rectangle, blue at its bottom (on the page, Y up).
  const standin::Affine way = linear.Fountain->ToPage();
  EXPECT_NEAR(way.Apply({linear.Fountain->X1, linear.Fountain->Y1}).Y, 50, 0.2);
  EXPECT_NEAR(way.Apply({linear.Fountain->X2, linear.Fountain->Y2}).Y, 30, 0.2);
  const StandinFillValue& radial = shapes[1]->State().Fill;
  ASSERT_TRUE(radial.Fountain);
  EXPECT_EQ(radial.Fountain->Type, StandinFountainValue::Radial);
  EXPECT_EQ(Hex(radial.Fountain->Stops.front().Color), "#ffffff");
  EXPECT_NEAR(radial.Fountain->ToPage().Apply({radial.Fountain->CX, radial.Fountain->CY}).X, 70, 0.2);
  // Saved as SVG, they are gradients.
  EXPECT_NE(SvgDocumentText(*read).find("<radialGradient"), std::string::npos);
}

// A file of another program with a fountain and a two-colour pattern: the
// fountain stays one, the pattern is a pattern fill in its foreground
// colour (its tile is not read, and that is said).
TEST(CmxDocumentTest, FountainAndPatternFillsOfAFileAreKept) {
  test::CmxFile f;
  const int red = f.Rgb(255, 0, 0), yellow = f.Rgb(255, 255, 0), black = f.ColorRaw(2, {0, 0, 0, 100});
  test::CmxAttr fountain;
  fountain.Mask = 1;
  fountain.FillType = 2;
  test::CmxBytes tags;
  tags.U8(1).U16(3 + 26).U16(1).U16(1).U16(0).I32(90000000).I32(0).I32(0).U16(0).U16(0).U16(0).U16(50);
  tags.U8(2).U16(3 + 10).U16(2).U16(red).U16(0).U16(yellow).U16(100).U8(255);
  fountain.FillTags = tags.Str();
  test::CmxAttr pattern;
  pattern.Mask = 1;
  pattern.FillType = 7;
  test::CmxBytes mono;
  mono.U8(1).U16(3 + 28).U16(1).U8(1).U16(19).I32(50000).I32(50000).U16(0).U16(0).U16(0).U16(0).U8(255);
  mono.U16(black).U16(yellow).U16(0).U8(255);
  pattern.FillTags = mono.Str();
  f.NewPage();
  f.Add(f.BeginPage(1, {-500000, 500000, 500000, -500000}, 1000000, 1000000));
  f.Add(f.Rectangle(fountain, -400000, 400000, 0, 0));
  f.Add(f.PolyCurve(pattern, {{0, 0, test::kStart}, {300000, 0, test::kLine}, {150000, 300000, test::kLine | 8}}));
  test::TempRoot root;
  const std::string path = (root / "fills.cmx").string();
  test::TempRoot::WriteFile(path, f.Build());
  const auto doc = ReadCmxDocument(path);
  EXPECT_EQ(doc->ReadApproximations(), "the drawing was read with approximations: 1 pattern fill shown in one colour");
  const std::vector<StandinShapePtr> shapes = Leaves(*doc->Pages().front());
  ASSERT_EQ(shapes.size(), 2u);
  const StandinFillValue& up = shapes[0]->State().Fill;
  ASSERT_TRUE(up.Fountain);
  EXPECT_EQ(HostFillType(shapes[0]->Fill()), HostFillKind::Fountain);
  EXPECT_EQ(Hex(up.Fountain->Stops.front().Color), "#ff0000");
  EXPECT_EQ(Hex(up.Fountain->Stops.back().Color), "#ffff00");
  // At 90 degrees it runs upwards: red at the bottom of the rectangle.
  const standin::Affine way = up.Fountain->ToPage();
  EXPECT_LT(way.Apply({up.Fountain->X1, up.Fountain->Y1}).Y, way.Apply({up.Fountain->X2, up.Fountain->Y2}).Y);
  ASSERT_TRUE(shapes[1]->State().Fill.Pattern);
  EXPECT_EQ(HostFillType(shapes[1]->Fill()), HostFillKind::Pattern);
  EXPECT_EQ(Hex(shapes[1]->State().Fill.Color), "#1b1918");
  // Saved, it is a pattern that reads back as one.
  const std::string svg = SvgDocumentText(*doc);
  EXPECT_NE(svg.find("<pattern id=\"cmx-pattern-1\""), std::string::npos);
  EXPECT_TRUE(Leaves(*ParseSvgDocument(svg, "again.svg")->Pages().front())[1]->State().Fill.Pattern);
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
