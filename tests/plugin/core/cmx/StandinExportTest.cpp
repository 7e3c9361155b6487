// The stand-in host's CMX export: read by an independent reader (libcdr's
// cmx2raw, when installed) and read back by the plug-in's reader shape by
// shape.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/standin/StandinHost.h"
#include "platform/standin/StandinShape.h"
#include "plugin/core/ShapesClassCmx.h"
#include "plugin/core/cmx/CmxRecordingSink.h"
#include "support/OutsideProgram.h"
#include "support/TempRoot.h"

namespace zelk {
namespace {

namespace fs = std::filesystem;
using standin::CurveData;
using standin::Pt;

constexpr int32_t Rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

std::string Fixture(const std::string& name) {
  const char* dir = std::getenv("ZELK_TEST_DATA");
  return (fs::path(dir ? dir : ".") / "fixtures" / name).string();
}

using test::FindProgram;

// The exported shapes in the order of the file, with what the file must
// say about them.
struct Exported {
  std::string Name;
  StandinShapePtr Shape;
  // Counted from 1, as the reader reports it.
  int Page;
  // Whether the file must hold a Rectangle command for this shape and not a PolyCurve.
  bool Rectangle;
};

class StandinExportTest : public ::testing::Test {
 protected:
  StandinExportTest() : app_(StandinApplication::Create()) {
    doc_ = app_->OpenDocument(Fixture("drawing.svg"));
    // The photo is selected too but has no place in ExpectedOrder, so the count of commands shows
    // that it was left out.
    for (const char* name : {"ring", "box", "turned", "oval", "open", "pair", "photo"}) HostSelectShape(Named(name));
    // The second page's shapes.
    for (const auto& s : doc_->Pages()[1]->Layers[0]->Shapes()) doc_->Select(s);
  }

  // Takes the first match of the name among the document's shapes.
  HostShapeRef Named(const std::string& name) const {
    return HostRangeItem(HostShapesFindAll(HostDocumentShapes(doc_), name), 1);
  }
  StandinShapePtr Shape(const std::string& name) const { return StandinShapeOf(Named(name)); }

  // The group is listed as its two members, since the file holds a command for each. They take
  // places 5 and 6, so place 7 is the first shape of the second page, which a later check
  // addresses by number.
  std::vector<Exported> ExpectedOrder() const {
    const auto pair = Shape("pair")->State().Members;
    const auto& second = doc_->Pages()[1]->Layers[0]->Shapes();
    return {{"ring", Shape("ring"), 1, false},    {"box", Shape("box"), 1, true},
            {"turned", Shape("turned"), 1, true}, {"oval", Shape("oval"), 1, false},
            {"open", Shape("open"), 1, false},    {"pair 1", pair[0], 1, true},
            {"pair 2", pair[1], 1, true},         {"label", second[0], 2, true},
            {"wave", second[1], 2, false}};
  }

  std::string Path() const { return (root_ / "temp.cmx").string(); }

  // Runs the export with the selection as it stands, so a test that wants other shapes must change
  // the selection first. The checks inside are EXPECTs because a gtest ASSERT cannot be used in a
  // function that returns a value; after a failed load the caller gets whatever the sink had
  // collected.
  test::RecordingSink ExportAndRead() {
    HostExportFile(doc_, Path(), HostExportFilter::CMX, HostExportRange::Selection, 0, 0);
    test::RecordingSink sink;
    TCmxReader reader;
    EXPECT_EQ(reader.LoadCmxFile(Path(), sink), TCmxLoadResult::Loaded) << reader.ErrorText();
    EXPECT_TRUE(reader.TaggedRecords());
    // The scale calls for 32 bits: half of a 200 mm page is already 1000000 units.
    EXPECT_TRUE(reader.WideCoordinates());
    return sink;
  }

  test::TempRoot root_;
  std::shared_ptr<StandinApplication> app_;
  std::shared_ptr<StandinDocument> doc_;
};

// Every point of a curve: nodes and Bezier controls.
std::vector<Pt> AllPoints(const CurveData& c) {
  // Gives the nodes of a sub-path first and its controls after them. The file has the controls
  // between the nodes, so callers must compare without regard to order.
  std::vector<Pt> out;
  for (const auto& sp : c.SubPaths) {
    for (const auto& n : sp.Nodes) out.push_back({n.X, n.Y});
    for (size_t i = 0; i < sp.Segments.size(); ++i) {
      // Only curve segments contribute control points.
      if (sp.Segments[i].Type != standin::kCurveSegment) continue;
      out.push_back(sp.StartControl(i));
      out.push_back(sp.EndControl(i));
    }
  }
  return out;
}

// Read back by the plug-in's reader: every shape on its page, its colours
// and pen, its geometry from the page's centre, and a stored box that runs
// round the outline.
TEST_F(StandinExportTest, TheExportReadsBackShapeByShape) {
  const test::RecordingSink sink = ExportAndRead();
  const std::vector<Exported> order = ExpectedOrder();
  ASSERT_EQ(sink.Commands.size(), order.size());  // no bitmap, nothing unselected
  ASSERT_EQ(sink.Pages.size(), 2u);
  for (int p = 0; p < 2; ++p) {
    EXPECT_EQ(sink.Pages[static_cast<size_t>(p)].PageNumber, p + 1);
    EXPECT_TRUE(sink.Pages[static_cast<size_t>(p)].HasSize);
  }
  // 150 by 80 mm, twice the centre of (75, 40) used for this page below.
  EXPECT_EQ(sink.Pages[1].Width, 1500000);
  EXPECT_EQ(sink.Pages[1].Height, 800000);

  for (size_t i = 0; i < order.size(); ++i) {
    const Exported& e = order[i];
    const test::RecordedCommand& c = sink.Commands[i];
    SCOPED_TRACE(e.Name);
    const StandinShapeState& s = e.Shape->State();
    EXPECT_EQ(c.Page, e.Page);
    EXPECT_EQ(c.Rectangle, e.Rectangle);
    // Colours, the outline's even behind a fill.
    int r, g, b;
    s.Fill.Color.ToRGB(r, g, b);
    // Only a uniform fill has a colour to compare; for any other the reader must report -1.
    EXPECT_EQ(c.Attributes.FillColor, s.Fill.Uniform ? Rgb(r, g, b) : -1);
    s.Outline.Color.ToRGB(r, g, b);
    EXPECT_EQ(c.Attributes.OutlineColor, s.Outline.Visible ? Rgb(r, g, b) : -1);
    // Rounded and not cut off, because a product such as 0.29 * 10000 can fall just below the
    // whole number in floating point.
    EXPECT_EQ(c.Attributes.OutlineWidth, s.Outline.Visible ? std::lround(s.Outline.WidthMM * 10000) : -1);

    // Geometry in file units from the page's centre.
    const Pt centre = e.Page == 1 ? Pt{100, 50} : Pt{75, 40};
    const CurveData curve = e.Shape->OutlineCurveMM();
    // The document measures from the page's corner and the file from its centre: x = 110 mm on the
    // first page becomes (110 - 100) * 10000 = 100000.
    const auto units = [&](Pt p) { return std::pair{std::lround((p.X - centre.X) * 10000), std::lround((p.Y - centre.Y) * 10000)}; };
    std::vector<std::pair<long, long>> expected, read;
    for (Pt p : AllPoints(curve)) expected.push_back(units(p));
    // Starts at 1 because element 0 carries the count and is no point.
    for (size_t k = 1; k < c.Nodes.size(); ++k) read.push_back({c.Nodes[k].X, c.Nodes[k].Y});
    if (e.Rectangle) {
      // Corners built from centre, size and angle: each within a unit of
      // the document's.
      ASSERT_EQ(read.size(), 5u);
      // The outline closes by repeating its first corner; the repeat is dropped once it has been
      // checked.
      EXPECT_EQ(read.front(), read.back());
      read.pop_back();
      // Each corner read may match any corner of the document, so neither the starting corner nor
      // the direction is tested.
      for (const auto& p : read)
        EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [&](const auto& q) {
          return std::abs(p.first - q.first) <= 1 && std::abs(p.second - q.second) <= 1;
        })) << p.first << ", " << p.second;
    } else {
      // Compared as sets. A closed sub-path repeats its start in the file, and the points come in
      // another order; unique removes only neighbouring equals, so both lists are sorted first. No
      // tolerance is given here, as these coordinates are written directly and not rebuilt from an
      // angle.
      std::sort(expected.begin(), expected.end());
      expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
      std::sort(read.begin(), read.end());
      read.erase(std::unique(read.begin(), read.end()), read.end());
      EXPECT_EQ(read, expected);
    }
    const standin::Box bounds = curve.Bounds();
    // The pen lies half on each side of the outline, so a 0.5 mm pen moves each edge of the stored
    // box out by 0.25 mm, or 2500 units. X1, Y1 is the top left corner and X2, Y2 the bottom
    // right.
    const double half = s.Outline.Visible ? s.Outline.WidthMM / 2 : 0;
    EXPECT_NEAR(c.Box.X1, (bounds.Left - half - centre.X) * 10000, 1);
    EXPECT_NEAR(c.Box.Y1, (bounds.Top + half - centre.Y) * 10000, 1);
    EXPECT_NEAR(c.Box.X2, (bounds.Right + half - centre.X) * 10000, 1);
    EXPECT_NEAR(c.Box.Y2, (bounds.Bottom - half - centre.Y) * 10000, 1);
  }

  // The ring's hole is a second closed sub-path; the turned rectangle
  // keeps its angle (-45 degrees on the page, Y upwards).
  std::vector<int32_t> roles;
  // Keeps the two role bits (0xC0) and the 0x08 bit, which marks the first and last node of a
  // closed sub-path. The first sub-path thus reads as a start, two lines, two controls with the
  // curve node they lead to, and a closing line.
  for (size_t i = 1; i < sink.Commands[0].Nodes.size(); ++i) roles.push_back(sink.Commands[0].Nodes[i].Type_ & 0xC8);
  EXPECT_EQ(roles, (std::vector<int32_t>{0x08, 0x40, 0x40, 0xC0, 0xC0, 0x80, 0x48,  //
                                         0x08, 0x40, 0x40, 0x40, 0x48}));
  // The reader gives the angle in radians.
  EXPECT_NEAR(sink.Commands[7].Rect.Angle * 180 / 3.141592653589793, 45, 1e-6);
  // The sides of the rectangle itself, 40 by 10 mm, not those of the upright box round it.
  EXPECT_EQ(sink.Commands[7].Rect.Width, 400000);
  EXPECT_EQ(sink.Commands[7].Rect.Height, 100000);
}

// libcdr's cmx2raw parses the export and draws the same shapes: the
// sub-paths, fills, pens and sizes of the document.
TEST_F(StandinExportTest, AnIndependentReaderParsesTheExport) {
  const std::string cmx2raw = FindProgram("cmx2raw");
  if (cmx2raw.empty()) GTEST_SKIP() << "cmx2raw (Debian package libcdr-tools) is not installed";
  HostExportFile(doc_, Path(), HostExportFilter::CMX, HostExportRange::Selection, 0, 0);
  const test::ProgramRun run = test::RunProgram(cmx2raw, {Path()});
  const std::string& out = run.output;
  ASSERT_EQ(run.status, 0) << out;
  // Looks at the text as well as the exit status, so a run that ends with 0 but prints a failure
  // still stops here, with the output shown.
  ASSERT_EQ(out.find("failed"), std::string::npos) << out;

  // One setStyle and one drawPath line per shape.
  const std::regex style(R"(setStyle\(([^\n]*)\))"), path(R"(drawPath \(svg:d: ([^\n]*)\))");
  const std::regex fillColour(R"(draw:fill-color: (#[0-9a-f]{6}))"), strokeWidth(R"(svg:stroke-width: ([0-9.]+)in)");
  // Takes end points (x, y) and Bezier controls (x1, y1, x2, y2) alike. Group 1 is the axis, group
  // 2 the number in inches.
  const std::regex coordinate(R"(svg:(x|y)[12]?: (-?[0-9.]+)in)");
  std::vector<std::string> styles, paths;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), style); it != std::sregex_iterator(); ++it)
    styles.push_back((*it)[1]);
  for (auto it = std::sregex_iterator(out.begin(), out.end(), path); it != std::sregex_iterator(); ++it)
    paths.push_back((*it)[1]);
  const std::vector<Exported> order = ExpectedOrder();
  // Shapes are matched with output lines by position, so both counts must be right before any
  // index is used.
  ASSERT_EQ(paths.size(), order.size()) << out;
  ASSERT_EQ(styles.size(), order.size()) << out;

  for (size_t i = 0; i < order.size(); ++i) {
    const Exported& e = order[i];
    SCOPED_TRACE(e.Name);
    const StandinShapeState& s = e.Shape->State();
    std::smatch m;
    // Only RGB fills are compared by value; for a uniform fill in another colour model no colour
    // is checked here.
    if (s.Fill.Uniform && s.Fill.Color.Kind == StandinColorValue::Model::RGB) {
      ASSERT_TRUE(std::regex_search(styles[i], m, fillColour)) << styles[i];
      // Room for the mark, six digits and the closing zero.
      char hex[8];
      std::snprintf(hex, sizeof hex, "#%02x%02x%02x", s.Fill.Color.R, s.Fill.Color.G, s.Fill.Color.B);
      EXPECT_EQ(m[1], hex);
    } else if (!s.Fill.Uniform) {
      EXPECT_NE(styles[i].find("draw:fill: none"), std::string::npos) << styles[i];
    }
    if (s.Outline.Visible) {
      ASSERT_TRUE(std::regex_search(styles[i], m, strokeWidth)) << styles[i];
      // The printed inches are rounded, hence the tolerance: 0.0079 in is 0.20066 mm, which passes
      // for a 0.2 mm pen.
      EXPECT_NEAR(std::stod(m[1]) * 25.4, s.Outline.WidthMM, 0.003);
    } else {
      EXPECT_NE(styles[i].find("draw:stroke: none"), std::string::npos) << styles[i];
    }

    // Sub-paths and the size of the box round every point.
    const CurveData curve = e.Shape->OutlineCurveMM();
    size_t moves = 0;
    // Each sub-path opens with one move. The search resumes one character past the last hit, so no
    // move is counted twice.
    for (size_t at = paths[i].find("path-action: M"); at != std::string::npos; at = paths[i].find("path-action: M", at + 1))
      ++moves;
    EXPECT_EQ(moves, curve.SubPaths.size());
    // Starts as an inside-out box, so the first coordinate on each axis sets both of its limits.
    double x0 = std::numeric_limits<double>::infinity(), x1 = -x0, y0 = x0, y1 = -x0;
    for (auto it = std::sregex_iterator(paths[i].begin(), paths[i].end(), coordinate); it != std::sregex_iterator(); ++it) {
      const double v = std::stod((*it)[2]) * 25.4;
      if ((*it)[1] == "x") {
        x0 = std::min(x0, v);
        x1 = std::max(x1, v);
      } else {
        y0 = std::min(y0, v);
        y1 = std::max(y1, v);
      }
    }
    standin::Box box;
    for (Pt p : AllPoints(curve)) box.Add(p);
    // Only width and height are compared, since the two sides measure from different origins.
    EXPECT_NEAR(x1 - x0, box.Right - box.Left, 0.01);
    EXPECT_NEAR(y1 - y0, box.Top - box.Bottom, 0.01);
  }
}

// Fountain fills go out as the format's fountains, read by libcdr as
// gradients of the same colours running the same way; a pattern goes out
// as the colour that stands for it.
TEST(StandinExportFills, FountainsAreWrittenAsFountains) {
  test::TempRoot root;
  test::TempRoot::WriteFile(
      root / "fills.svg",
      "<svg xmlns='http://www.w3.org/2000/svg' width='100mm' height='60mm' viewBox='0 0 100 60'>"
      "<linearGradient id='down' x1='0' y1='0' x2='0' y2='1'><stop stop-color='red'/>"
      "<stop offset='1' stop-color='blue'/></linearGradient>"
      "<radialGradient id='round'><stop stop-color='white'/><stop offset='1' stop-color='#008000'/></radialGradient>"
      "<pattern id='p' width='4' height='4' patternUnits='userSpaceOnUse'><circle cx='2' cy='2' r='1' fill='olive'/>"
      "</pattern><rect id='a' x='10' y='10' width='30' height='20' fill='url(#down)'/>"
      "<circle id='b' cx='70' cy='20' r='10' fill='url(#round)'/>"
      "<rect id='c' x='10' y='40' width='10' height='10' fill='url(#p)'/></svg>");
  auto app = StandinApplication::Create();
  auto doc = app->OpenDocument((root / "fills.svg").string());
  // Selected in document order, which the style numbers below rely on: 0 is the linear fill, 1 the
  // radial, 2 the pattern.
  for (const StandinShapePtr& s : doc->TopLevelShapes()) doc->Select(s);
  const std::string cmx = (root / "fills.cmx").string();
  HostExportFile(doc, cmx, HostExportFilter::CMX, HostExportRange::Selection, 0, 0);
  // Looked up only after the export, so even without the tool the test fails if exporting these
  // fills throws.
  const std::string cmx2raw = FindProgram("cmx2raw");
  if (cmx2raw.empty()) GTEST_SKIP() << "cmx2raw (Debian package libcdr-tools) is not installed";
  const test::ProgramRun run = test::RunProgram(cmx2raw, {cmx});
  const std::string& out = run.output;
  ASSERT_EQ(run.status, 0) << out;
  std::vector<std::string> styles;
  const std::regex style(R"(setStyle\(([^\n]*)\))");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), style); it != std::sregex_iterator(); ++it)
    styles.push_back((*it)[1]);
  ASSERT_EQ(styles.size(), 3u) << out;
  const auto has = [](const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  };
  // Red at the top running down to blue.
  EXPECT_TRUE(has(styles[0], "draw:style: linear")) << styles[0];
  EXPECT_TRUE(has(styles[0], "draw:start-color: #ff0000")) << styles[0];
  EXPECT_TRUE(has(styles[0], "draw:end-color: #0000ff")) << styles[0];
  // The comma is part of the search so that a value such as 0.5 does not match.
  EXPECT_TRUE(has(styles[0], "draw:angle: 0,")) << styles[0];
  // White in the middle, green out to the circle (padded beyond it).
  EXPECT_TRUE(has(styles[1], "draw:style: radial")) << styles[1];
  // In a radial style the end colour is the one at the centre, so white, the first stop of the SVG
  // gradient, must appear here.
  EXPECT_TRUE(has(styles[1], "draw:end-color: #ffffff")) << styles[1];
  EXPECT_TRUE(has(styles[1], "svg:cx: 50.0000%")) << styles[1];
  // Olive, the colour of the pattern's dots, is expected as one flat fill.
  EXPECT_TRUE(has(styles[2], "draw:fill-color: #808000")) << styles[2];
}

// 6000 nodes at two 4-byte coordinates and one type byte take 54000 bytes, more than a signed
// 16-bit size can express (32767).
TEST_F(StandinExportTest, ALongCurveIsWrittenWithItsFullSize) {
  // Drops the fixture's selection so that the new curve is the only command in the file.
  HostClearSelection(doc_);
  // Set before the curve is built, because its coordinates are given in the document's unit.
  HostSetDocumentUnit(doc_, HostUnit::Millimeter);
  const HostCurveRef curve = HostCreateCurve(app_, doc_);
  const HostSubPathRef sp = HostCreateSubPath(curve, 0, 0);
  // 5999 lines after the starting node make 6000 nodes. The height cycles through 0, 0.01 and 0.02
  // mm, so the nodes do not all lie on one straight line.
  for (int i = 1; i < 6000; ++i) HostAppendLineSegment(sp, i * 0.01, (i % 3) * 0.01);
  HostSelectShape(HostCreateCurveShape(HostActiveLayer(app_), curve));
  const test::RecordingSink sink = ExportAndRead();
  ASSERT_EQ(sink.Commands.size(), 1u);
  EXPECT_EQ(sink.Commands[0].Nodes[0].Type_, 6000);
  // Nodes count from 1, so this is the last one: (59.99 - 100) * 10000 = -400100.
  EXPECT_EQ(sink.Commands[0].Nodes[6000].X, -400100);  // 59.99 mm, from the centre of a 200 mm page
}

TEST_F(StandinExportTest, WhatCannotBeExportedThrowsAndLeavesTheFile) {
  // Leaves known content at the target, so the final check can tell that none of the failed
  // exports replaced or emptied it.
  test::TempRoot::WriteFile(Path(), "earlier");
  EXPECT_THROW(HostExportFile(doc_, Path(), 1794, HostExportRange::Selection), HostError);
  EXPECT_THROW(HostExportFile(doc_, Path(), HostExportFilter::CMX, 1), HostError);
  EXPECT_THROW(HostExportFile(doc_, Path(), HostExportFilter::CMX, HostExportRange::Selection, 7), HostError);
  // The folder does not exist, so the file cannot be created.
  EXPECT_THROW(HostExportFile(doc_, (root_ / "missing" / "temp.cmx").string(), HostExportFilter::CMX,
                              HostExportRange::Selection),
               HostError);
  // Comes last: the cases above need shapes in the selection, or they would throw for this reason
  // and not for the argument they test.
  HostClearSelection(doc_);
  EXPECT_THROW(HostExportFile(doc_, Path(), HostExportFilter::CMX, HostExportRange::Selection), HostError);
  EXPECT_EQ(test::TempRoot::ReadFile(Path()), "earlier");
}

}  // namespace
}  // namespace zelk
