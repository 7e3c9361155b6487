/*
 * Builds small CMX drawings in memory with CmxFile, or byte by byte with CmxBytes, runs them
 * through TCmxReader and compares what comes out with values worked out by hand. The builder's
 * colour, pen and outline calls return table indices, which later outlines and shapes refer to, so
 * tables are added before a page is opened and shapes follow. Build turns this into bytes, Load
 * reads them, and the checks look at the result code, the reader's tables and the commands the
 * sink recorded. The later tests damage such files to pin down which faults drop one record, which
 * end a page and which fail the load.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "plugin/core/cmx/CmxRecordingSink.h"
#include "plugin/core/cmx/CmxTestFile.h"
#include "plugin/core/ShapesClassCmx.h"

namespace zelk {
namespace {

using test::CmxAttr;
using test::CmxBytes;
using test::CmxFile;
using test::CmxPoint;
using test::kControl;
using test::kCurve;
using test::kLine;
using test::kStart;
using test::RecordingSink;

// Packs red in the lowest byte, as the reader's tables hold it: Rgb(0, 0, 255) is 16711680. The
// builder's own f.Rgb is a different thing, as it adds a colour record and returns its index.
constexpr int32_t Rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

// Keeps the reader and the sink alive beside the result, since the tests inspect tables, error
// text and recorded commands after the load has ended.
struct Loaded {
  TCmxLoadResult Result;
  RecordingSink Sink;
  TCmxReader Reader;
};

// Gives each load a new reader and sink, so no table entry, transform or recorded command from an
// earlier load can reach the checks.
Loaded Load(const std::string& bytes) {
  Loaded l;
  l.Result = l.Reader.LoadCmxBytes(bytes, l.Sink);
  return l;
}

// A plain shape for tests that care whether a curve arrives, not how it looks. Recorded nodes
// start with a count entry, so its point (1000, 0) is found at Nodes[2].
const std::vector<CmxPoint> kTriangle = {{0, 0, kStart}, {1000, 0, kLine}, {0, 1000, kLine}};

// ---- Tables ------------------------------------------------------------------

// Each colour model takes its own number of bytes; a wrong count would
// shift every record after it, in version 1 where nothing else tells.
TEST(CmxReaderTest, ColourModelsInBothVersions) {
  struct Case {
    int Model;
    std::vector<int> Values;
    int32_t Expected;
  };
  // Model 2 with {0, 50, 100, 20} gives 1.0 x 0.8 x 255 = 204, 0.5 x 0.8 x 255 = 102 and 0. Model
  // 4 subtracts its first three values from 255 and the fourth has no effect: 255 - 10 = 245.
  // Models without a conversion store 0 but must still consume their bytes, which the closing
  // model 5 record proves.
  const std::vector<Case> cases = {
      {5, {10, 20, 30}, Rgb(10, 20, 30)},
      {2, {0, 50, 100, 20}, Rgb(204, 102, 0)},  // CMYK 0..100: (100-C)/100 (100-K)/100 255
      {3, {0, 255, 0, 0}, Rgb(255, 0, 255)},    // CMYK 0..255
      {4, {10, 20, 30, 99}, Rgb(245, 235, 225)},
      {9, {7}, Rgb(7, 7, 7)},
      {1, {1, 2, 3, 4}, 0},
      {6, {1, 2, 3, 4}, 0},
      {8, {1}, 0},
      {42, {}, 0},
      {5, {1, 2, 3}, Rgb(1, 2, 3)},  // still in step after the others
  };
  for (int version : {1, 2}) {
    SCOPED_TRACE("version " + std::to_string(version));
    CmxFile f(version);
    for (const Case& c : cases) f.ColorRaw(c.Model, c.Values);
    Loaded l = Load(f.Build());
    ASSERT_EQ(l.Result, TCmxLoadResult::Loaded) << l.Reader.ErrorText();
    const auto& table = l.Reader.ColorTable();
    // Entry 0 exists before any record is read and holds 0, so the first colour in the file has
    // index 1 and record i is found at i + 1.
    ASSERT_EQ(table.size(), cases.size() + 1);
    EXPECT_EQ(table[0], 0);
    for (size_t i = 0; i < cases.size(); ++i)
      EXPECT_EQ(table[i + 1], cases[i].Expected) << "model " << cases[i].Model;
  }
}

TEST(CmxReaderTest, PensAndOutlinesResolveThroughTheTablesBeforeThem) {
  for (int version : {1, 2}) {
    SCOPED_TRACE("version " + std::to_string(version));
    CmxFile f(version);
    const int red = f.Rgb(255, 0, 0);
    const int thin = f.Pen(5000);
    // 4000 x 2.5 = 10000. The 9s are there to show that the other five values do not change the
    // width.
    const int scaled = f.Pen(4000, 2, {2.5, 9, 9, 9, 9, 9});  // width x first value
    // 1000000 x 5000 is 5,000,000,000, above the int32_t limit of 2,147,483,647. The pen keeps its
    // place in the table with width 0, so the indices of later pens do not move.
    f.Pen(1000000, 2, {5000, 1, 1, 1, 1, 1});                  // beyond 32 bits: stores 0
    f.Pen(700);                                                 // and the next pen still reads
    f.Outline(red, thin);
    f.Outline(red, scaled);
    f.Outline(99, 0);  // neither index resolves
    Loaded l = Load(f.Build());
    ASSERT_EQ(l.Result, TCmxLoadResult::Loaded);
    EXPECT_EQ(l.Reader.PenTable(), (std::vector<int32_t>{0, 5000, 10000, 0, 700}));
    // Outline entries hold the resolved colour and width, not the indices, so the colour and pen
    // must already be in their tables when the outline is read.
    const auto& o = l.Reader.OutlineTable();
    ASSERT_EQ(o.size(), 4u);
    EXPECT_EQ(o[1].Color, Rgb(255, 0, 0));
    EXPECT_EQ(o[1].PenWidth, 5000);
    EXPECT_EQ(o[2].PenWidth, 10000);
    EXPECT_EQ(o[3].Color, 0);
    EXPECT_EQ(o[3].PenWidth, 0);
  }
}

TEST(CmxReaderTest, ADamagedTableRecordStoresZeroAndTheLoadGoesOn) {
  CmxFile f;
  f.Rgb(1, 2, 3);
  // A tag whose size is smaller than its own header.
  f.ColorRecord(CmxBytes().U8(1).U16(0).U8(5).U8(0).Str());
  f.NewPage();
  f.Add(f.PolyCurve({}, kTriangle));
  Loaded l = Load(f.Build());
  ASSERT_EQ(l.Result, TCmxLoadResult::Loaded);
  // Three entries: the fixed one at 0, the good colour and the damaged one. The damaged record
  // must still take its slot, or each later colour would be found one index too low.
  ASSERT_EQ(l.Reader.ColorTable().size(), 3u);
  EXPECT_EQ(l.Reader.ColorTable()[1], Rgb(1, 2, 3));
  EXPECT_EQ(l.Reader.ColorTable()[2], 0);
  EXPECT_EQ(l.Sink.Commands.size(), 1u);
}

// ---- Header ------------------------------------------------------------------

TEST(CmxReaderTest, VersionCharactersChooseTaggedReading) {
  struct Case {
    std::string Version;
    bool Tagged;
  };
  // Plain reading needs a '1' followed by three zero bytes; a difference in any of the characters
  // tried here switches to tagged reading. The explicit length 4 is needed because a string built
  // from the literal alone would stop at its first zero byte.
  for (const Case& c : {Case{std::string("1\0\0\0", 4), false}, Case{std::string("2\0\0\0", 4), true},
                        Case{std::string("1\0\0\x01", 4), true}, Case{std::string("10\0\0", 4), true}}) {
    std::string bytes = CmxFile().Build();
    // The version characters occupy bytes 74 to 77. The rest of the file is left as built and may
    // no longer match the version, so the load result is not checked, just the flag.
    bytes.replace(74, 4, c.Version);
    Loaded l = Load(bytes);
    EXPECT_EQ(l.Reader.TaggedRecords(), c.Tagged);
  }
}

TEST(CmxReaderTest, SixteenBitCoordinatesLandInTheSameUnit) {
  // The second argument selects 16-bit coordinates. One such unit is a thousandth of an inch, or
  // 254 of the units the reader delivers.
  CmxFile f(1, false);
  const int pen = f.Pen(20);
  f.Outline(f.Rgb(0, 0, 0), pen);
  f.NewPage();
  f.Add(f.PolyCurve({}, {{1000, -3, kStart}, {2000, 500, kLine}}));
  f.Add(f.Rectangle({}, 100, 400, 300, -200));
  Loaded l = Load(f.Build());
  ASSERT_EQ(l.Result, TCmxLoadResult::Loaded) << l.Reader.ErrorText();
  EXPECT_FALSE(l.Reader.WideCoordinates());
  // Pen widths are scaled like coordinates: 20 becomes 5080. Without this, lines from 16-bit files
  // would come out 254 times too thin.
  EXPECT_EQ(l.Reader.PenTable()[1], 20 * 254);
  ASSERT_EQ(l.Sink.Commands.size(), 2u);
  const auto& n = l.Sink.Commands[0].Nodes;
  EXPECT_EQ(n[1].X, 254000);  // 1 inch: 25.4 mm
  EXPECT_EQ(n[1].Y, -762);
  EXPECT_EQ(n[2].X, 508000);
  // Boxes run left, top, right, bottom with y pointing up, so Y1 is the larger y value.
  const TCmxBox& r = l.Sink.Commands[1].Box;
  EXPECT_EQ(r.X1, 100 * 254);
  EXPECT_EQ(r.Y1, 400 * 254);
  EXPECT_EQ(r.X2, 300 * 254);
  EXPECT_EQ(r.Y2, -200 * 254);
}

// ---- Commands ----------------------------------------------------------------

// In version 2 the outline's section follows the fill's own end tag: both
// are read, whatever other tags the sections hold.
TEST(CmxReaderTest, PolyCurveAttributesPointsAndBox) {
  CmxFile f;
  f.Rgb(9, 9, 9);
  const int blue = f.Rgb(0, 0, 255);
  const int outline = f.Outline(blue, f.Pen(5000));
  f.NewPage();
  // Two sub-paths in one command. The 8 added to kCurve marks the first as closed and has to
  // survive in the recorded type.
  const std::vector<CmxPoint> pts = {{0, 0, kStart},       {100, 200, kControl}, {300, 400, kControl},
                                     {500, 0, kCurve | 8}, {700, -50, kStart},   {900, -50, kLine}};
  // The attributes are mask, fill type, fill colour index and outline index. Mask bit 1 announces
  // a fill and bit 2 an outline, so 3 asks for both.
  f.Add(f.PolyCurve({3, 1, blue, outline}, pts));
  f.Add(f.PolyCurve({3, 1, 50, 9}, kTriangle));  // indices out of range
  f.Add(f.PolyCurve({1, 2, 1, 0}, kTriangle));   // a fill that is not uniform
  f.Add(f.PolyCurve({1, 1, 0, 0}, kTriangle));   // colour index 0 is accepted
  Loaded l = Load(f.Build());
  ASSERT_EQ(l.Result, TCmxLoadResult::Loaded) << l.Reader.ErrorText();
  ASSERT_EQ(l.Sink.Commands.size(), 4u);

  const auto& c = l.Sink.Commands[0];
  EXPECT_EQ(c.Attributes.Mask, 3);
  EXPECT_EQ(c.Attributes.FillIndex, blue);
  EXPECT_EQ(c.Attributes.FillColor, Rgb(0, 0, 255));
  EXPECT_EQ(c.Attributes.OutlineIndex, outline);
  EXPECT_EQ(c.Attributes.OutlineColor, Rgb(0, 0, 255));
  EXPECT_EQ(c.Attributes.OutlineWidth, 5000);
  ASSERT_EQ(c.Nodes.size(), pts.size() + 1);
  // Node 0 is not a point: its Type_ carries the number of points, and the points follow from
  // index 1.
  EXPECT_EQ(c.Nodes[0].Type_, 6);
  for (size_t i = 0; i < pts.size(); ++i) {
    EXPECT_EQ(c.Nodes[i + 1].X, pts[i].X);
    EXPECT_EQ(c.Nodes[i + 1].Y, pts[i].Y);
    EXPECT_EQ(c.Nodes[i + 1].Type_, pts[i].Type);
  }
  EXPECT_EQ(c.Box.X1, 0);
  // The top comes from the control point (300, 400), which the curve itself does not reach, so
  // this box is not the tight extent of the drawn path.
  EXPECT_EQ(c.Box.Y1, 400);
  EXPECT_EQ(c.Box.X2, 900);
  EXPECT_EQ(c.Box.Y2, -50);

  // -1 means that no usable attribute was found. It must stay distinct from 0, which is a valid
  // index to the table's fixed first entry, as the last command shows.
  const auto& bad = l.Sink.Commands[1].Attributes;
  EXPECT_EQ(bad.FillIndex, -1);
  EXPECT_EQ(bad.FillColor, -1);
  EXPECT_EQ(bad.OutlineIndex, -1);
  EXPECT_EQ(bad.OutlineColor, -1);
  EXPECT_EQ(bad.OutlineWidth, -1);
  EXPECT_EQ(l.Sink.Commands[2].Attributes.FillIndex, -1);
  EXPECT_EQ(l.Sink.Commands[2].Nodes[0].Type_, 3);
  EXPECT_EQ(l.Sink.Commands[3].Attributes.FillIndex, 0);
  EXPECT_EQ(l.Sink.Commands[3].Attributes.FillColor, 0);
}

// Of each section's list the reader takes tag 1, wherever it stands.
TEST(CmxReaderTest, OtherTagsOfASectionArePassed) {
  CmxFile f;
  const int red = f.Rgb(255, 0, 0);
  const int outline = f.Outline(f.Rgb(0, 0, 9), f.Pen(300));
  CmxBytes attr;
  attr.U8(3);
  attr.U8(7).U16(5).U16(99);                                            // fill: an unknown tag first
  // A tag's size includes its own three bytes of id and size. Here that is 3, plus 2 for the fill
  // type, 4 for the unknown inner tag 9, 7 for the inner colour tag and 1 for the end mark 255,
  // making 17. The next 255 ends the fill section, and the outline section starts right behind it.
  attr.U8(1).U16(17).U16(1).U8(9).U16(4).U8(0).U8(1).U16(7).U16(red).U16(0).U8(255);
  attr.U8(255);
  attr.U8(3).U16(4).U8(1).U8(1).U16(5).U16(outline).U8(255);            // outline: tag 3, then tag 1
  CmxBytes b;
  b.U8(1).U16(static_cast<int>(3 + attr.Size())).Raw(attr.Str());
  // The size is 3 for the tag header, 2 for the count and 9 for each point: two 32-bit coordinates
  // and one type byte. The coordinates of both points come first, then both types.
  b.U8(2).U16(3 + 2 + 2 * 9).U16(2).I32(0).I32(0).I32(10).I32(0).U8(kStart).U8(kLine);
  b.U8(3).U16(19).I32(0).I32(0).I32(10).I32(0).U8(255);
  f.NewPage();
  f.Add(CmxFile::Padded(67, b.Str()));
  Loaded l = Load(f.Build());
  ASSERT_EQ(l.Result, TCmxLoadResult::Loaded) << l.Reader.ErrorText();
  ASSERT_EQ(l.Sink.Commands.size(), 1u);
  EXPECT_EQ(l.Sink.Commands[0].Attributes.FillColor, Rgb(255, 0, 0));
  EXPECT_EQ(l.Sink.Commands[0].Attributes.OutlineColor, Rgb(0, 0, 9));
  EXPECT_EQ(l.Sink.Commands[0].Nodes[2].X, 10);
}

TEST(CmxReaderTest, RectangleCornersAndAttributes) {
  for (int version : {1, 2}) {
    SCOPED_TRACE("version " + std::to_string(version));
    CmxFile f(version);
    const int green = f.Rgb(0, 255, 0);
    const int outline = f.Outline(green, f.Pen(2500));
    f.NewPage();
    // Fill index 0 is used on purpose: it must be reported as 0 and not as missing.
    f.Add(f.Rectangle({3, 1, 0, outline}, -10000, 20000, 30000, -40000));
    Loaded l = Load(f.Build());
    ASSERT_EQ(l.Result, TCmxLoadResult::Loaded);
    ASSERT_EQ(l.Sink.Commands.size(), 1u);
    const auto& c = l.Sink.Commands[0];
    EXPECT_TRUE(c.Rectangle);
    EXPECT_TRUE(c.Attributes.Read);
    EXPECT_EQ(c.Attributes.FillIndex, 0);
    EXPECT_EQ(c.Attributes.OutlineColor, Rgb(0, 255, 0));
    EXPECT_EQ(c.Attributes.OutlineWidth, 2500);
    EXPECT_EQ(c.Box.X1, -10000);
    EXPECT_EQ(c.Box.Y1, 20000);
    EXPECT_EQ(c.Box.X2, 30000);
    EXPECT_EQ(c.Box.Y2, -40000);
    // One closed sub-path from the lower left corner, clockwise.
    std::vector<std::pair<int32_t, int32_t>> corners;
    for (size_t i = 1; i < c.Nodes.size(); ++i) corners.push_back({c.Nodes[i].X, c.Nodes[i].Y});
    EXPECT_EQ(corners, (std::vector<std::pair<int32_t, int32_t>>{
                           {-10000, -40000}, {-10000, 20000}, {30000, 20000}, {30000, -40000}, {-10000, -40000}}));
  }
}

// A host stores a rectangle by its centre, size, corner radius and angle,
// and a box round its outline, which is not the rectangle.
TEST(CmxReaderTest, RectanglesAreDrawnFromCentreSizeRadiusAndAngle) {
  // Points and Roles run in parallel, one role for each expected point. The angle turns
  // counter-clockwise about the centre, so 90000000 is a quarter turn.
  struct Case {
    const char* Name;
    std::vector<int32_t> Shape;  // centre x, y, width, height, radius, angle (millionths of a degree)
    std::vector<std::pair<int32_t, int32_t>> Points;
    std::vector<int32_t> Roles;
  };
  const std::vector<int32_t> square = {kStart, kLine, kLine, kLine, kLine};
  // A quarter turn maps (x, y) to (-y, x), taking the lower left corner (-2000, -1000) to (1000,
  // -2000). Rounded corners are single curves whose control points lie about 0.552 of the radius
  // beyond the straight part: for radius 500 that is 276, so 500 becomes 776. A radius of 5000 on
  // a height of 2000 is cut to 1000. The two upright lines then have no length and are left out,
  // which gives 15 points in place of 17.
  const Case cases[] = {
      {"square corners", {1000, 2000, 4000, 2000, 0, 0},
       {{-1000, 1000}, {-1000, 3000}, {3000, 3000}, {3000, 1000}, {-1000, 1000}}, square},
      {"turned a quarter", {0, 0, 4000, 2000, 0, 90000000},
       {{1000, -2000}, {-1000, -2000}, {-1000, 2000}, {1000, 2000}, {1000, -2000}}, square},
      {"turned 30 degrees", {0, 0, 2000, 0, 0, 30000000},
       {{-866, -500}, {-866, -500}, {866, 500}, {866, 500}, {-866, -500}}, square},
      {"rounded", {0, 0, 4000, 2000, 500, 0},
       {{-2000, -500}, {-2000, 500}, {-2000, 776}, {-1776, 1000}, {-1500, 1000}, {1500, 1000},
        {1776, 1000}, {2000, 776}, {2000, 500}, {2000, -500}, {2000, -776}, {1776, -1000},
        {1500, -1000}, {-1500, -1000}, {-1776, -1000}, {-2000, -776}, {-2000, -500}},
       {kStart, kLine, kControl, kControl, kCurve, kLine, kControl, kControl, kCurve, kLine, kControl,
        kControl, kCurve, kLine, kControl, kControl, kCurve}},
      // A radius beyond half the shorter side leaves no straight part there.
      {"rounded to the full height", {0, 0, 4000, 2000, 5000, 0},
       {{-2000, 0}, {-2000, 552}, {-1552, 1000}, {-1000, 1000}, {1000, 1000}, {1552, 1000}, {2000, 552},
        {2000, 0}, {2000, -552}, {1552, -1000}, {1000, -1000}, {-1000, -1000}, {-1552, -1000},
        {-2000, -552}, {-2000, 0}},
       {kStart, kControl, kControl, kCurve, kLine, kControl, kControl, kCurve, kControl, kControl, kCurve,
        kLine, kControl, kControl, kCurve}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    CmxFile f;
    f.NewPage();
    // The box is far from the shape so that nodes derived from it would be noticed. It must still
    // be passed on unchanged.
    f.Add(f.Rectangle({}, c.Shape, {-99999, 99999, 99999, -99999}));
    Loaded l = Load(f.Build());
    ASSERT_EQ(l.Result, TCmxLoadResult::Loaded) << l.Reader.ErrorText();
    ASSERT_EQ(l.Sink.Commands.size(), 1u);
    const auto& r = l.Sink.Commands[0];
    EXPECT_EQ(r.Rect.Width, c.Shape[2]);
    EXPECT_EQ(r.Box.X1, -99999);
    ASSERT_EQ(r.Nodes[0].Type_, static_cast<int32_t>(c.Points.size()));
    for (size_t i = 0; i < c.Points.size(); ++i) {
      EXPECT_EQ(r.Nodes[i + 1].X, c.Points[i].first) << i;
      EXPECT_EQ(r.Nodes[i + 1].Y, c.Points[i].second) << i;
      // 0xC0 keeps the bits that tell start, line, curve and control apart. The closing flag is
      // masked out here and checked on the last node below.
      EXPECT_EQ(r.Nodes[i + 1].Type_ & 0xC0, c.Roles[i]) << i;
    }
    EXPECT_EQ(r.Nodes.back().Type_ & 0x08, 0x08);  // closed
  }
}

// Version 1 attribute blocks have no sizes: fills of other kinds, lenses
// and the flag bytes are passed by their known lengths.
TEST(CmxReaderTest, Version1RectangleAfterAFullAttributeBlock) {
  CmxFile f(1);
  const int outline = f.Outline(f.Rgb(1, 2, 3), f.Pen(700));
  CmxBytes b;
  // Each mask bit announces a part of the block, and the parts must be written in just this order.
  // With no sizes to skip by, a wrong length for one part would shift the outline index, the
  // rectangle or both.
  b.U8(1 | 2 | 4 | 16);
  // The length of this fill depends on its content: 50 fixed bytes, a count of 2, then 2 x 2 = 4
  // bytes. The outline index stands directly behind it.
  b.U16(11).Zeros(50).U16(2).Zeros(4);  // fill type 11 with two 2-byte items
  b.U16(outline);
  b.U8(2).Zeros(4);                     // lens kind 2
  b.Zeros(20);
  b.U8(1).Zeros(16);                    // first flag set
  b.U8(1).Zeros(6).U16(1).Zeros(9).U16(2).Zeros(18).Zeros(22);  // second flag set
  b.Zeros(3);                           // mask bit 16
  // Centre (5, 5) and size 10 by 10, then radius and angle 0, then the box 0, 10, 10, 0.
  for (int32_t v : {5, 5, 10, 10}) b.I32(v);
  b.I32(0).I32(0);
  for (int32_t v : {0, 10, 10, 0}) b.I32(v);
  f.NewPage();
  f.Add(CmxFile::Command(68, b.Str()));
  // Off by one byte before the rectangle's data is forgiven.
  CmxBytes off;
  // A mask of 0 means the rectangle should start right after it, but a stray byte comes first. The
  // box values 1, 11, 12, 2 differ from those of the first command, so the checks can tell that
  // they were read from the shifted position.
  off.U8(0).U8(0xAB);
  for (int32_t v : {5, 5, 10, 10, 0, 0, 1, 11, 12, 2}) off.I32(v);
  f.Add(CmxFile::Command(68, off.Str()));
  Loaded l = Load(f.Build());
  ASSERT_EQ(l.Result, TCmxLoadResult::Loaded);
  ASSERT_EQ(l.Sink.Commands.size(), 2u);
  EXPECT_TRUE(l.Sink.Commands[0].Attributes.Read);
  EXPECT_EQ(l.Sink.Commands[0].Attributes.OutlineColor, Rgb(1, 2, 3));
  EXPECT_EQ(l.Sink.Commands[0].Box.X2, 10);
  EXPECT_EQ(l.Sink.Commands[1].Box.X1, 1);
  EXPECT_EQ(l.Sink.Commands[1].Box.Y2, 2);
}

TEST(CmxReaderTest, Version1PointListIsFoundByItsShape) {
  CmxFile f(1);
  const int outline = f.Outline(f.Rgb(4, 5, 6), f.Pen(300));
  const std::vector<CmxPoint> pts = {{10, 10, kStart}, {20, 10, kLine}, {20, 20, kLine}};
  // Writes the pattern the reader searches for: a count, the coordinates, the type bytes and then
  // a box that encloses the points. Count and length must agree, and the box lets a chance match
  // be rejected.
  const auto list = [&](CmxBytes& b) {
    b.U16(3);
    for (const CmxPoint& p : pts) b.I32(p.X).I32(p.Y);
    for (const CmxPoint& p : pts) b.U8(p.Type);
    for (int32_t v : {10, 20, 20, 10}) b.I32(v);
  };
  f.NewPage();
  // Unknown attribute bytes; an earlier position reads as a count of 4
  // that would also end the command, but its first "point" lies far
  // outside the box, so the scan moves on. The outline index is the word
  // before the count.
  CmxBytes a;
  // The false count is made to fit exactly. A list of 4 points needs 2 + 4 x 9 + 16 = 54 bytes,
  // and 54 follow the mask: 9 of attributes and 45 of the real list. Length alone therefore cannot
  // decide, and the points have to be compared with the box.
  a.U8(2).U16(4).U32(0x7F7F7F7F).U8(0).U16(outline);
  list(a);
  f.Add(CmxFile::Command(67, a.Str()));
  // A list that ends one byte before the command's end.
  CmxBytes b;
  b.U8(0).U8(0x11);
  list(b);
  b.U8(0xEE);
  f.Add(CmxFile::Command(67, b.Str()));
  // With lens bits in the mask the outline index is not taken.
  CmxBytes c;
  c.U8(2 | 4).U16(outline);
  list(c);
  f.Add(CmxFile::Command(67, c.Str()));
  // No position fits: nothing.
  f.Add(CmxFile::Command(67, CmxBytes().U8(0).U16(9).Zeros(5).Str()));
  f.Add(CmxFile::Command(67, CmxBytes().U8(0).Str()));

  Loaded l = Load(f.Build());
  ASSERT_EQ(l.Result, TCmxLoadResult::Loaded);
  // Five commands went in. The last two hold no list that fits and must not reach the sink, not
  // even as empty shapes.
  ASSERT_EQ(l.Sink.Commands.size(), 3u);
  for (const auto& cmd : l.Sink.Commands) {
    ASSERT_EQ(cmd.Nodes.size(), 4u);
    EXPECT_EQ(cmd.Nodes[3].X, 20);
    EXPECT_EQ(cmd.Nodes[3].Y, 20);
    EXPECT_EQ(cmd.Nodes[3].Type_, kLine);
    EXPECT_EQ(cmd.Box.X2, 20);
  }
  EXPECT_EQ(l.Sink.Commands[0].Attributes.OutlineColor, Rgb(4, 5, 6));
  EXPECT_EQ(l.Sink.Commands[0].Attributes.OutlineWidth, 300);
  // The second command has no outline bit in its mask. The third has one, but bit 4 is set too, so
  // the word before the count is not taken as the index even though it holds one here.
  EXPECT_EQ(l.Sink.Commands[1].Attributes.OutlineIndex, -1);
  EXPECT_EQ(l.Sink.Commands[2].Attributes.OutlineIndex, -1);
}

TEST(CmxReaderTest, TransformsScaleAndShiftUntilRestored) {
  CmxFile f;
  f.NewPage();
  const std::vector<CmxPoint> p = {{1000, -2001, kStart}};
  f.Add(f.PolyCurve({}, p));                                  // before any transform
  // x becomes 2x + 10.9 and y becomes 0.5y - 5.9. Product and shift are each cut towards zero
  // before they are added: -2001 x 0.5 gives -1000, -5.9 gives -5, and the sum is -1005. Adding
  // first would give -1006.
  f.Add(f.Transform(2, {2, 7, 9, 0.5, 10.9, -5.9}));          // B and C play no part
  f.Add(f.PolyCurve({}, p));                                  // 2000 + 10, -1000 - 5
  f.Add(f.Rectangle({}, 0, 10, 20, -30));
  f.Add(f.Restore());
  f.Add(f.PolyCurve({}, p));
  // Kind 1 carries no values and leaves the points as they are.
  f.Add(f.Transform(1));
  f.Add(f.PolyCurve({}, p));
  f.Add(f.Transform(2, {2, 0, 0, 2, 0, 0}));
  f.NewPage();  // a new page starts without a transform
  f.Add(f.PolyCurve({}, p));
  Loaded l = Load(f.Build());
  ASSERT_EQ(l.Result, TCmxLoadResult::Loaded);
  ASSERT_EQ(l.Sink.Commands.size(), 6u);
  const auto point = [&](size_t i) { return std::pair{l.Sink.Commands[i].Nodes[1].X, l.Sink.Commands[i].Nodes[1].Y}; };
  EXPECT_EQ(point(0), std::pair(1000, -2001));
  EXPECT_EQ(point(1), std::pair(2010, -1005));
  // The rectangle's corners are points like any other.
  const auto corner = [&](size_t i) { return std::pair{l.Sink.Commands[2].Nodes[i].X, l.Sink.Commands[2].Nodes[i].Y}; };
  // Lower left corner (0, -30): x is 0 + 10 and y is -15 - 5 = -20. The upper edge at 10 becomes 5
  // - 5 = 0, and the right edge at 20 becomes 40 + 10 = 50.
  EXPECT_EQ(corner(1), std::pair(10, -20));
  EXPECT_EQ(corner(2), std::pair(10, 0));
  EXPECT_EQ(corner(3), std::pair(50, 0));
  EXPECT_EQ(point(3), std::pair(1000, -2001));
  EXPECT_EQ(point(4), std::pair(1000, -2001));
  EXPECT_EQ(point(5), std::pair(1000, -2001));
}

TEST(CmxReaderTest, ShapesInsideClippingRegionsAreLeftOut) {
  CmxFile f;
  f.NewPage();
  f.Add(f.Clip());
  f.Add(f.Clip());
  f.Add(f.PolyCurve({}, kTriangle));
  f.Add(f.Rectangle({}, 0, 1, 1, 0));
  f.Add(f.Unclip());  // one removal ends both
  f.Add(f.PolyCurve({}, kTriangle));
  f.Add(f.Clip());
  f.NewPage();  // a new page starts outside
  f.Add(f.Rectangle({}, 0, 1, 1, 0));
  Loaded l = Load(f.Build());
  ASSERT_EQ(l.Result, TCmxLoadResult::Loaded);
  // Counts the clip commands met in the whole load, two on the first page before the removal and
  // one after it. Neither a removal nor a new page sets it back.
  EXPECT_EQ(l.Reader.ClipCount(), 3);
  ASSERT_EQ(l.Sink.Commands.size(), 2u);
  EXPECT_FALSE(l.Sink.Commands[0].Rectangle);
  EXPECT_TRUE(l.Sink.Commands[1].Rectangle);
}

TEST(CmxReaderTest, LongCommandsAndJumpsForward) {
  CmxFile f;
  f.NewPage();
  std::vector<CmxPoint> many{{0, 0, kStart}};
  // At nine bytes a point the list takes 45,000 bytes, which is beyond the range of a signed
  // 16-bit size.
  for (int i = 1; i < 5000; ++i) many.push_back({i, i % 7, kLine});
  // The same command with a 32-bit size.
  std::string big = f.PolyCurve({}, many);
  // The first four bytes are the 16-bit size and the command code. They are cut off so that
  // Command can put its long header before the same body.
  f.Add(CmxFile::Command(67, big.substr(4), true));
  // The label is named before it is placed, so the target offset can be known only once the
  // following commands have been added.
  f.JumpTo("after");
  f.Add(f.PolyCurve({}, kTriangle));  // jumped over
  f.Label("after");
  f.Add(f.Rectangle({}, 0, 1, 1, 0));
  Loaded l = Load(f.Build());
  ASSERT_EQ(l.Result, TCmxLoadResult::Loaded);
  ASSERT_EQ(l.Sink.Commands.size(), 2u);
  EXPECT_EQ(l.Sink.Commands[0].Nodes[0].Type_, 5000);
  EXPECT_EQ(l.Sink.Commands[0].Nodes[5000].X, 4999);
  EXPECT_TRUE(l.Sink.Commands[1].Rectangle);
}

// ---- Damaged files -------------------------------------------------------------

TEST(CmxReaderTest, FilesThatAreNotReadGiveTheirReason) {
  TCmxReader reader;
  RecordingSink sink;
  EXPECT_EQ(reader.LoadCmxFile("/nonexistent/zelk/temp.cmx", sink), TCmxLoadResult::Missing);

  const std::string good = CmxFile().Build();
  std::string riffx = good;
  riffx[3] = 'X';
  std::string cmy = good;
  cmy[10] = 'Y';
  std::string noIndex = good;
  noIndex.replace(104, 4, std::string(4, '\0'));
  struct Case {
    std::string Bytes;
    TCmxLoadResult Result;
  };
  // The marks checked first end at byte 10, so 11 bytes are enough to be recognised as CMX. From
  // there on a cut gives Failed, not WrongFormat. Clearing the four bytes at 104 removes the index
  // position, which has a result of its own.
  for (const Case& c : {Case{"", TCmxLoadResult::WrongFormat}, Case{"RIFF", TCmxLoadResult::WrongFormat},
                        Case{riffx, TCmxLoadResult::WrongFormat}, Case{cmy, TCmxLoadResult::WrongFormat},
                        Case{good.substr(0, 11), TCmxLoadResult::Failed},
                        Case{good.substr(0, 80), TCmxLoadResult::Failed},
                        Case{noIndex, TCmxLoadResult::NoIndex}}) {
    EXPECT_EQ(reader.LoadCmxBytes(c.Bytes, sink), c.Result) << c.Bytes.size() << " bytes";
  }
  EXPECT_EQ(reader.StepText(), kCmxStepCheckFormat);
}

// Two pages that yield three recorded commands: a curve and a shifted rectangle on the first, and
// the last triangle on the second. The triangle between Clip and Unclip is left out. The tests
// below rely on that count of 3.
CmxFile SmallDrawing(int version = 2) {
  CmxFile f(version);
  const int red = f.Rgb(255, 0, 0);
  const int outline = f.Outline(red, f.Pen(1000));
  f.NewPage();
  f.Add(f.PolyCurve({3, 1, red, outline}, {{0, 0, kStart}, {10, 20, kControl}, {30, 20, kControl},
                                            {40, 0, kCurve}, {0, 0, kLine | 8}}));
  f.Add(f.Transform(2, {1, 0, 0, 1, 5, 5}));
  f.Add(f.Rectangle({2, 1, 0, outline}, 0, 10, 10, 0));
  f.Add(f.Restore());
  f.NewPage();
  f.Add(f.Clip());
  f.Add(f.PolyCurve({}, kTriangle));
  f.Add(f.Unclip());
  f.Add(f.PolyCurve({1, 1, red, 0}, kTriangle));
  return f;
}

// Every cut of a file ends the load without reading past the data (the
// sanitizer build checks each read) and never as a success.
TEST(CmxReaderTest, EveryTruncationFails) {
  for (int version : {1, 2}) {
    const std::string whole = SmallDrawing(version).Build();
    Loaded full = Load(whole);
    ASSERT_EQ(full.Result, TCmxLoadResult::Loaded);
    ASSERT_EQ(full.Sink.Commands.size(), 3u);
    for (size_t n = 0; n < whole.size(); ++n) {
      Loaded l = Load(whole.substr(0, n));
      EXPECT_NE(l.Result, TCmxLoadResult::Loaded) << n;
      // Shapes read before the cut was noticed may already be in the sink, so a failed load can
      // leave some behind, but never more than the whole file has.
      EXPECT_LE(l.Sink.Commands.size(), 3u);
    }
  }
}

// Any single damaged byte: the load ends, whatever it finds.
TEST(CmxReaderTest, EverySingleByteDamageEnds) {
  for (int version : {1, 2}) {
    const std::string whole = SmallDrawing(version).Build();
    for (size_t i = 0; i < whole.size(); ++i) {
      // A replacement can equal the byte already there, and some damage does no harm, so the
      // result is left open. The bound of 16 commands catches a load that would repeat or invent
      // shapes without end.
      for (char v : {'\0', '\x7F', '\xFF'}) {
        std::string damaged = whole;
        damaged[i] = v;
        Loaded l = Load(damaged);
        EXPECT_LE(l.Sink.Commands.size(), 16u);
      }
    }
  }
}

TEST(CmxReaderTest, AJumpBackwardsEndsTheLoadAsFailed) {
  CmxFile f;
  f.NewPage();
  f.Label("top");
  f.Add(f.PolyCurve({}, kTriangle));
  f.JumpTo("top");
  Loaded l = Load(f.Build());
  EXPECT_EQ(l.Result, TCmxLoadResult::Failed);
  EXPECT_EQ(l.Reader.StepText(), kCmxStepCheckFormat);
  EXPECT_EQ(l.Sink.Commands.size(), 1u);  // what was read stays

  // A jump to its own position makes no progress either, so a target must lie beyond the jump
  // itself. Accepting it would keep the walk on the spot for ever.
  CmxFile self;
  self.NewPage();
  self.Label("here");
  self.JumpTo("here");
  EXPECT_EQ(Load(self.Build()).Result, TCmxLoadResult::Failed);
}

TEST(CmxReaderTest, APageListedTwiceEndsTheLoadAfterItsFirstWalk) {
  CmxFile f = SmallDrawing();
  f.RepeatPageInIndex(0);
  Loaded l = Load(f.Build());
  EXPECT_EQ(l.Result, TCmxLoadResult::Failed);
  // Three commands mean that both pages were walked once before the repeated entry stopped the
  // load. A second walk of page 0 would have added two more.
  EXPECT_EQ(l.Sink.Commands.size(), 3u);
}

TEST(CmxReaderTest, ACommandSmallerThanItsHeaderEndsThePage) {
  CmxFile f;
  f.NewPage();
  f.Add(f.PolyCurve({}, kTriangle));
  // The header alone takes four bytes, so a size of 2 gives no usable position for the next
  // command. The triangle behind it is lost, while the next page is found through the index and
  // still read.
  f.Add(CmxBytes().U16(2).U16(67).Str());
  f.Add(f.PolyCurve({}, kTriangle));
  f.NewPage();
  f.Add(f.PolyCurve({}, kTriangle));
  Loaded l = Load(f.Build());
  EXPECT_EQ(l.Result, TCmxLoadResult::Loaded);
  EXPECT_EQ(l.Sink.Commands.size(), 2u);
}

TEST(CmxReaderTest, ADamagedCommandIsDroppedAndTheWalkGoesOn) {
  CmxFile f;
  f.NewPage();
  // Bytes 0 to 3 are the command's size and code and byte 4 is the tag's id. The command's own
  // size stays intact, which is what lets the walk step over it.
  std::string tagless = f.PolyCurve({}, kTriangle);
  tagless[5] = 0;  // the attribute tag's size
  tagless[6] = 0;
  f.Add(tagless);
  // The triangle's first point still fits, as 0 x 1e300 is 0, but 1000 x 1e300 does not fit in 32
  // bits. One such point drops the command as a whole, so no partial shape is recorded.
  f.Add(f.Transform(2, {1e300, 0, 0, 1, 0, 0}));
  f.Add(f.PolyCurve({}, kTriangle));  // its points overflow: dropped
  f.Add(f.Transform(2, {1, 0, 0, 1, std::numeric_limits<double>::quiet_NaN(), 0}));
  f.Add(f.PolyCurve({}, kTriangle));
  // One Restore clears both transforms. If it brought back the earlier one, the last triangle
  // would overflow again and nothing would be recorded.
  f.Add(f.Restore());
  f.Add(f.PolyCurve({}, kTriangle));
  Loaded l = Load(f.Build());
  EXPECT_EQ(l.Result, TCmxLoadResult::Loaded);
  ASSERT_EQ(l.Sink.Commands.size(), 1u);
  EXPECT_EQ(l.Sink.Commands[0].Nodes[2].X, 1000);
}

}  // namespace
}  // namespace zelk
