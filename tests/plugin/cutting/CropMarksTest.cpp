// The crop-mark generator around a 100 x 50 mm rectangle: where every
// method puts its marks and how it styles them, the marks between the
// corners, the label, and what a failure leaves behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/DateTime.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostSubPath.h"
#include "plugin/cutting/CropMarks2014Form.h"
#include "plugin/cutting/RecordingLayerHost.h"
#include "support/FontCacheRelease.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

// Rounds to 0.001 mm so that boxes can be compared as text. Adding 0.0 turns a negative zero into
// a plain zero. "%.3f" always writes a decimal point, so stripping zeros stops there at the latest
// and never eats into whole numbers: 100 becomes "100.000", then "100.", then "100".
std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", std::round(v * 1000) / 1000 + 0.0);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

// Keeps the colour model in the text, so a black of CMYK 0,0,0,100 and one of RGB 0,0,0 compare as
// different. Every model other than CMYK is written from its RGB components.
std::string ColorText(const StandinColorValue& c) {
  if (c.Kind == StandinColorValue::Model::CMYK)
    return "cmyk" + std::to_string(c.C) + "," + std::to_string(c.M) + "," + std::to_string(c.Y) + "," +
           std::to_string(c.K);
  return "rgb" + std::to_string(c.R) + "," + std::to_string(c.G) + "," + std::to_string(c.B);
}

// "kind left bottom right top" in mm, and for other shapes than groups
// "fill ... outline ...".
std::string Describe(const HostShapeRef& shape) {
  const StandinShapeState& s = StandinShapeOf(shape)->State();
  const char* kinds[] = {"none", "rect", "ellipse", "curve", "polygon", "bitmap", "text", "group"};
  // The type number is the index into the list above, so the order of the names has to follow the
  // HostShapeKind values. The range check keeps an unlisted type from reading past the array.
  std::string out = s.Type >= 0 && s.Type <= 7 ? kinds[s.Type] : "other";
  out += " " + Num(HostBoxLeft(shape)) + " " + Num(HostBoxBottom(shape)) + " " + Num(HostBoxRight(shape)) + " " +
         Num(HostBoxTop(shape));
  if (s.Type == HostShapeKind::Group) return out;
  // Only a uniform fill shows its colour; any other kind of fill also reads as "none".
  out += " fill " + (s.Fill.Uniform ? ColorText(s.Fill.Color) : std::string("none"));
  // The outline width is stored in millimetres, so unlike the box it doesn't depend on the
  // document's unit.
  out += " outline " + (s.Outline.Visible ? Num(s.Outline.WidthMM) + " " + ColorText(s.Outline.Color) : "none");
  return out;
}

// Host collections count from 1, hence the loop bounds. The order of the range is kept, so tests
// that compare the whole list also pin the order of the shapes.
std::vector<std::string> DescribeAll(const HostShapeRangeRef& range) {
  std::vector<std::string> out;
  for (int i = 1; i <= HostRangeCount(range); ++i) out.push_back(Describe(HostRangeItem(range, i)));
  return out;
}

class CropMarksTest : public test::StandinHostFixture {
 protected:
  // The frame all expected values build on runs from 50 to 150 across and from 25 to 75 up. The
  // unit is set because the boxes are read in it, and the reference point is set to a corner so
  // that a later change to the centre can be noticed.
  CropMarksTest() {
    Open(test::Drawing(R"(<rect x="50" y="25" width="100" height="50" zelk:name="Design" fill="#FF8000"/>)"));
    HostSetDocumentUnit(doc, HostUnit::Millimeter);
    HostSetReferencePoint(doc, HostRefPoint::BottomLeft);
  }
  // Looks the rectangle up by name on every call and puts it in a new range, so it still works
  // after a test has opened another drawing in place of the first.
  HostShapeRangeRef Design() {
    HostShapeRangeRef range = HostCreateShapeRange(HostApp);
    HostRangeAdd(range, Named("Design"));
    return range;
  }
  // The shapes under the result, groups opened, in order.
  static std::vector<std::string> Leaves(const HostShapeRef& result) { return DescribeAll(HostShapeAllShapes(result)); }
  // Lists just the direct children and leaves groups closed. A corner set of several parts then
  // appears as one "group" line with its overall box.
  static std::vector<std::string> Members(const HostShapeRef& result) {
    return DescribeAll(HostShapesAll(HostShapeShapes(result)));
  }
  int TopLevelCount() const { return static_cast<int>(doc->TopLevelShapes().size()); }
};

TEST_F(CropMarksTest, EveryMethodPlacesAndStylesItsMarks) {
  struct Case {
    const char* name;
    int method;
    double gap, size, outline;
    int markShape;
    bool members;  // the result's members, else every shape under it
    std::vector<std::string> expected;
  };
  // Two blacks are in use and are not interchangeable here: some marks are expected in RGB black,
  // others in pure CMYK black.
  const std::string black = "rgb0,0,0", ink = "cmyk0,0,0,100";
  // The boxes follow from the frame 50 25 150 75 widened by the gap. With size 6 the origin caret
  // is 6 wide around the middle, 97 to 103, and reaches from 3 to 6 mm under the frame, 22 down to
  // 19. For Roland a gap of 2 moves the lower left corner to 48 23, so the 10 mm circle there
  // fills 38 13 to 48 23, its centre 5 mm out both ways.
  const Case cases[] = {
      {"Standard: outward L marks, the origin caret, the outline at most 2 mm",
       cmStandard,
       0,
       10,
       3,
       0,
       false,
       {"curve 40 15 50 25 fill none outline 2 " + ink, "curve 40 75 50 85 fill none outline 2 " + ink,
        "curve 150 75 160 85 fill none outline 2 " + ink, "curve 150 15 160 25 fill none outline 2 " + ink,
        "curve 95 15 105 20 fill none outline 2 " + ink}},
      {"Standard for c/cutting: inward L marks of the stored size, the outline at least 0.001 mm",
       cmStandardCutting,
       0,
       6,
       0.0001,
       0,
       false,
       {"curve 50 25 56 31 fill none outline 0.001 " + ink, "curve 50 69 56 75 fill none outline 0.001 " + ink,
        "curve 144 69 150 75 fill none outline 0.001 " + ink, "curve 144 25 150 31 fill none outline 0.001 " + ink,
        "curve 97 19 103 22 fill none outline 0.001 " + ink}},
      {"Roland: 10 mm circles 5 mm outside the frame corners, whatever size and outline",
       cmRoland,
       2,
       4,
       1,
       0,
       false,
       {"curve 28 3 38 13 fill none outline 0.5 " + ink, "curve 28 3 38 13 fill none outline 0.5 " + ink,
        "curve 28 87 38 97 fill none outline 0.5 " + ink, "curve 162 87 172 97 fill none outline 0.5 " + ink,
        "curve 162 3 172 13 fill none outline 0.5 " + ink, "ellipse 38 13 48 23 fill " + black + " outline none",
        "ellipse 38 77 48 87 fill " + black + " outline none", "ellipse 152 77 162 87 fill " + black + " outline none",
        "ellipse 152 13 162 23 fill " + black + " outline none"}},
      {"Mimaki (Suma): squares and a filled triangle for the origin",
       cmMimaki,
       0,
       8,
       1,
       0,
       false,
       {"rect 42 17 50 25 fill " + black + " outline none", "rect 42 75 50 83 fill " + black + " outline none",
        "rect 150 75 158 83 fill " + black + " outline none", "rect 150 17 158 25 fill " + black + " outline none",
        "curve 96 17 104 21 fill " + black + " outline none"}},
      {"Mimaki (Suma): circles and a round origin",
       cmMimaki,
       0,
       8,
       1,
       2,
       false,
       {"ellipse 42 17 50 25 fill " + black + " outline none", "ellipse 42 75 50 83 fill " + black + " outline none",
        "ellipse 150 75 158 83 fill " + black + " outline none",
        "ellipse 150 17 158 25 fill " + black + " outline none",
        "ellipse 96 17 104 25 fill " + black + " outline none"}},
      {"Fotoba: two bars 1.5 mm thick along every side",
       cmFotoba,
       0,
       10,
       1,
       0,
       false,
       {"rect 46.5 25 48 75 fill " + ink + " outline none", "rect 44 25 45.5 75 fill " + ink + " outline none",
        "rect 50 77 150 78.5 fill " + ink + " outline none", "rect 50 79.5 150 81 fill " + ink + " outline none",
        "rect 152 25 153.5 75 fill " + ink + " outline none", "rect 154.5 25 156 75 fill " + ink + " outline none",
        "rect 50 21.5 150 23 fill " + ink + " outline none", "rect 50 19 150 20.5 fill " + ink + " outline none"}},
      {"Print at Gap 0: four mirrored corner sets touching the corners",
       cmPrint,
       0,
       10,
       0.3,
       0,
       true,
       {"group 32.5 7.5 50 25", "group 150 7.5 167.5 25", "group 150 75 167.5 92.5", "group 32.5 75 50 92.5"}},
      {"Print with a Gap: ticks continue the edges from Gap away, targets beyond",
       cmPrint,
       5,
       10,
       0.3,
       0,
       true,
       {"group 27.5 2.5 50 25", "group 150 2.5 172.5 25", "group 150 75 172.5 97.5", "group 27.5 75 50 97.5"}},
      {"Versa: circles and bar as one curve, ticks of the outline width unclamped",
       cmVersa,
       0,
       3,
       3,
       0,
       false,
       {"curve 50 2.5 150 97.5 fill " + black + " outline none", "curve 50 21 53.864 25 fill none outline 3 " + black,
        "curve 50 75 53.864 79 fill none outline 3 " + black, "curve 146.136 75 150 79 fill none outline 3 " + black,
        "curve 146.136 21 150 25 fill none outline 3 " + black}},
      {"Simple 1 with a Gap: all four targets on the frame corners",
       cmSimple1,
       5,
       10,
       0.7,
       0,
       true,
       {"group 35 10 45 20", "group 155 10 165 20", "group 155 80 165 90", "group 35 80 45 90"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // After the method the arguments are origin, gap, size, file name, mark shape, minimum
    // distance, outline width, time and label suffix. The label and the intermediate marks are
    // switched off here, so only the marks of the method itself are compared.
    const HostShapeRef result =
        CreateCropMarks(Design(), c.method, true, c.gap, c.size, false, c.markShape, 0, c.outline, false, "");
    ASSERT_TRUE(result);
    EXPECT_EQ(c.members ? Members(result) : Leaves(result), c.expected);
    // Every shape drawn is known as a printed mark, copies included.
    const HostShapeRangeRef all = HostShapeAllShapes(result);
    for (int i = 1; i <= HostRangeCount(all); ++i) {
      // Groups are passed over because the name is checked on the drawn shapes themselves.
      if (HostShapeType(HostRangeItem(all, i)) == HostShapeKind::Group) continue;
      EXPECT_EQ(HostGetShapeName(HostRangeItem(all, i)), kCropMarkName) << i;
    }
    // Takes this case's marks away so that they don't pile up in the document all cases share.
    HostDeleteShape(result);
  }
}

// Looks inside the groups and combined curves whose overall boxes alone would not show a missing
// or wrongly mirrored part.
TEST_F(CropMarksTest, CopiedCornersAndCombinedCurvesKeepTheirParts) {
  // Print: the target of the bottom-right copy is mirrored to the right;
  // every part outlined, none filled.
  HostShapeRef print = CreateCropMarks(Design(), cmPrint, false, 0, 10, false, 0, 0, 0.3, false, "");
  const std::vector<std::string> parts = Leaves(print);
  // Four corner sets of five parts each. Index 7 below is thus the third part of the second set,
  // the bottom-right one, whose target must lie to the right of the frame edge at 150.
  ASSERT_EQ(parts.size(), 20u);
  EXPECT_EQ(parts[7], "ellipse 155 10 165 20 fill none outline 0.3 cmyk0,0,0,100");
  for (const std::string& p : parts) EXPECT_NE(p.find("fill none outline 0.3 cmyk0,0,0,100"), std::string::npos) << p;

  // Simple 1: a circle of the outline width and two hairline cross lines.
  const HostShapeRef simple = CreateCropMarks(Design(), cmSimple1, false, 0, 10, false, 0, 0, 0.7, false, "");
  const std::vector<std::string> target = Leaves(simple);
  // Four targets of three parts each; the first three entries are the bottom-left target. Its
  // cross lines are 5 mm long, half the circle's width, and centred on the circle at 45 20.
  ASSERT_EQ(target.size(), 12u);
  EXPECT_EQ(std::vector<std::string>(target.begin(), target.begin() + 3),
            (std::vector<std::string>{"ellipse 40 15 50 25 fill none outline 0.7 rgb0,0,0",
                                      "curve 42.5 20 47.5 20 fill none outline 0.001 rgb0,0,0",
                                      "curve 45 17.5 45 22.5 fill none outline 0.001 rgb0,0,0"}));

  // Versa: four circles and the 15 x 5 mm bar in one curve.
  const HostShapeRef versa = CreateCropMarks(Design(), cmVersa, false, 0, 10, false, 0, 0, 0.3, false, "");
  const HostSubPathsRef paths = HostCurveSubPaths(HostShapeCurve(HostShapesItem(HostShapeShapes(versa), 1)));
  // The bar is the last sub-path, after the four circles, which is why item 5 is measured below.
  ASSERT_EQ(HostSubPathsCount(paths), 5);
  double x = 0, y = 0, w = 0, h = 0;
  HostSubPathGetBoundingBox(HostSubPathsItem(paths, 5), x, y, w, h);
  // This text holds x, y, width and height, not left, bottom, right and top as Describe writes
  // them. The bar thus runs from 113.5 to 128.5 across, off the frame's middle at 100.
  EXPECT_EQ(Num(x) + " " + Num(y) + " " + Num(w) + " " + Num(h), "113.5 6.25 15 5");
}

// Corner marks of size S have their centres S / 2 outside the frame, so a side spans its length
// plus S from centre to centre. That span divided by the minimum distance and truncated gives the
// number of marks between, evenly spread. Since n marks make n + 1 steps, the steps come out
// shorter than the "minimum": 230 / 5 = 46 for a distance of 50.
TEST_F(CropMarksTest, IntermediateMarksKeepNeighboursCloserThanTheMinimumDistance) {
  struct Case {
    const char* name;
    int method;
    double width, minDistance;
    std::vector<double> topCentres;  // x of the marks along the top edge, corners included
    int sideMarks;                   // marks between the corners of one side
  };
  // The last case is the boundary: the span is 220 + 10 = 230, equal to the minimum distance. The
  // division would give one mark, yet none is expected, so the span has to be longer than the
  // distance. In the first case the sides span 60, less than 100, and stay empty too.
  const Case cases[] = {
      // (R - L) + S = 250 and 100: two marks, 83.33 mm apart.
      {"Roland 250 / 100", cmRoland, 240, 100, {-5, 78.333, 161.667, 245}, 0},
      // 230 and 50: trunc(4.6) = 4 marks at 46 mm steps; the sides (60) get one.
      {"Mimaki 230 / 50", cmMimaki, 220, 50, {-5, 41, 87, 133, 179, 225}, 1},
      {"no minimum distance", cmRoland, 240, 0, {-5, 245}, 0},
      {"a minimum distance as long as the side", cmMimaki, 220, 230, {-5, 225}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(test::Drawing("<rect x='0' y='25' width='" + std::to_string(c.width) + "' height='50' zelk:name='Design'/>"));
    // The drawing opened for this case is a new document, so the unit set in the fixture's
    // constructor has to be set again.
    HostSetDocumentUnit(doc, HostUnit::Millimeter);
    const HostShapeRef result =
        CreateCropMarks(Design(), c.method, false, 0, 10, false, 1, c.minDistance, 1, false, "");
    ASSERT_TRUE(result);
    // The marks are the circles; their centres along the top and one side.
    std::vector<double> top;
    int side = 0;
    const HostShapeRangeRef all = HostShapeAllShapes(result);
    for (int i = 1; i <= HostRangeCount(all); ++i) {
      const HostShapeRef s = HostRangeItem(all, i);
      // Skips everything that isn't a circle, such as Roland's L marks, which are curves.
      if (HostShapeType(s) != HostShapeKind::Ellipse) continue;
      EXPECT_NEAR(HostGetSizeWidth(s), 10, 1e-9);
      const double cx = (HostBoxLeft(s) + HostBoxRight(s)) / 2, cy = (HostBoxBottom(s) + HostBoxTop(s)) / 2;
      // The frame's top is at 75 and the circles are 10 mm wide, so the centres of the top row are
      // at 80. Likewise those of the left side are at x = -5, and the strict limits 20 and 80
      // leave its two corners out of the count.
      if (std::abs(cy - 80) < 1e-6) top.push_back(cx);
      if (std::abs(cx + 5) < 1e-6 && cy > 20 && cy < 80) ++side;
    }
    // Sorted because only the positions matter here, not the order in which corners and
    // intermediate marks were drawn.
    std::sort(top.begin(), top.end());
    ASSERT_EQ(top.size(), c.topCentres.size());
    for (size_t i = 0; i < top.size(); ++i) EXPECT_NEAR(top[i], c.topCentres[i], 1e-3) << i;
    EXPECT_EQ(side, c.sideMarks);
  }
}

// Runs the same drawing through a recording host, which notes the label texts and their format and
// can be told to fail. The notes are needed because the finished label is a curve and its wording
// can't be read back from the shape.
class CropMarkLabelTest : public CropMarksTest {
 protected:
  // The fixture's connection has to be closed before the new factory is registered and connected.
  // The factory hands out the one host kept in the member, so what a test sets or reads on its
  // layer is what the generator uses.
  CropMarkLabelTest() {
    FinalizeHostConnection();
    host = std::make_shared<test::RecordingHost>(app);
    RegisterHostApplicationFactory([this] { return host; });
    Connect();
  }
  std::shared_ptr<test::RecordingHost> host;
  // Fixes the time at 4 March 2024 plus 0.75 of a day, 18:00, so the label's date and time can be
  // compared literally.
  ScopedNow clock{*TryEncodeDate(2024, 3, 4) + 0.75};
};

TEST_F(CropMarkLabelTest, TheLabelNamesTheFileAndTheTimeUnderTheFrame) {
  struct Case {
    const char* name;
    int method;
    bool withFileName, withTime;
    double size;
    // Empty where no label is expected; the height and centre are then not looked at.
    std::vector<std::string> texts;
    double height, centreY;
  };
  const std::string file = HostDocumentFileName(doc);
  // The frame's bottom is at 25. Size 10 gives a label 10 - 2 = 8 high, centred at 25 - 5 = 20;
  // size 3 gives 1 high at 25 - 1.5 = 23.5. Roland ignores the size of 4 and centres at 25 - 15 =
  // 10.
  const Case cases[] = {
      {"the file name, S - 2 high, centred S / 2 under the frame", cmStandard, true, false, 10, {file}, 8, 20},
      {"with the time and the suffix",
       cmStandardCutting,
       true,
       true,
       3,
       {file + " 04.03.2024 18:00:00 small"},
       1,
       23.5},
      {"Roland: 10 mm high, 15 mm under the frame", cmRoland, true, false, 4, {file}, 10, 10},
      {"no time without the file name", cmStandard, false, true, 10, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The layer is shared by all cases, so the texts of the previous one must go before this one's
    // are compared.
    host->layer.texts.clear();
    // The previous label left the reference point at the centre. Without this reset the check that
    // an unlabelled run leaves it alone would prove nothing.
    HostSetReferencePoint(doc, HostRefPoint::BottomLeft);
    const HostShapeRef result =
        CreateCropMarks(Design(), c.method, false, 0, c.size, c.withFileName, 0, 0, 0.5, c.withTime, " small");
    ASSERT_TRUE(result);
    EXPECT_EQ(host->layer.texts, c.texts);
    if (c.texts.empty()) {
      EXPECT_EQ(HostGetReferencePoint(doc), HostRefPoint::BottomLeft);
      continue;
    }
    EXPECT_EQ(host->layer.lastFormat.FontName, "Arial");
    EXPECT_EQ(host->layer.lastFormat.SizePoints, 18.0);
    EXPECT_EQ(host->layer.lastFormat.LanguageID, 2057);
    EXPECT_EQ(HostGetReferencePoint(doc), HostRefPoint::Center);  // left for the caller to restore
    // The label, made after the marks, lies over them in their group
    // (Roland: that of the L marks, the first of its two members).
    const HostShapeRef holder = c.method == cmRoland ? HostShapesItem(HostShapeShapes(result), 1) : result;
    const HostShapeRef text = HostShapesItem(HostShapeShapes(holder), HostShapesCount(HostShapeShapes(holder)));
    // The text has been turned into a curve by the time it is returned.
    EXPECT_EQ(HostShapeType(text), HostShapeKind::Curve);
    EXPECT_NEAR(HostGetSizeHeight(text), c.height, 1e-9);
    // 100 is the middle of the frame, which runs from 50 to 150.
    EXPECT_NEAR((HostBoxLeft(text) + HostBoxRight(text)) / 2, 100, 1e-9);
    EXPECT_NEAR((HostBoxBottom(text) + HostBoxTop(text)) / 2, c.centreY, 1e-9);
    // Compares from the fill onwards only, because the box in front of it depends on the width of
    // the file name.
    EXPECT_EQ(Describe(text).substr(Describe(text).find(" fill")), " fill rgb0,0,0 outline none");
    EXPECT_EQ(HostGetShapeName(text), kCropMarkName);
    HostDeleteShape(result);
  }
}

TEST_F(CropMarkLabelTest, ALongLabelIsNarrowedToTheFrameButNotBelowTenMillimetres) {
  struct Case {
    double width;  // of the framed rectangle
    double labelWidth;
  };
  // A frame 100 wide leaves 80 for the label, 20 less. A frame 25 wide would leave 5, so the lower
  // limit of 10 applies instead.
  for (const Case& c : {Case{100, 80}, Case{25, 10}}) {
    Open(test::Drawing("<rect x='10' y='25' width='" + std::to_string(c.width) + "' height='50' zelk:name='Design'/>"));
    // The long path makes sure the label at its normal height is wider than the space, so that it
    // really has to shrink.
    doc->SetFileName("/a/very/long/folder/name/that/makes/the/label/wide/drawing.svg");
    HostSetDocumentUnit(doc, HostUnit::Millimeter);
    const HostShapeRef result = CreateCropMarks(Design(), cmStandard, false, 0, 10, true, 0, 0, 0.5, true, "");
    const HostShapeRef text = HostShapesItem(HostShapeShapes(result), 2);  // over the marks
    EXPECT_NEAR(HostGetSizeWidth(text), c.labelWidth, 1e-9) << c.width;
    // At size 10 the label would be 8 high; scaling it down to the narrower width lowers it as
    // well.
    EXPECT_LT(HostGetSizeHeight(text), 8) << c.width;  // the aspect kept
  }
}

// Both the origin and the file name are asked for, and the label wins. With mark shape 2 the
// origin would be an ellipse, so finding a curve as the fifth part shows that it is the label.
TEST_F(CropMarkLabelTest, MimakiLabelsJoinTheMarksAndReplaceTheOrigin) {
  const HostShapeRef result = CreateCropMarks(Design(), cmMimaki, true, 0, 8, true, 2, 0, 0.5, false, "");
  const std::vector<std::string> parts = Members(result);
  ASSERT_EQ(parts.size(), 5u);  // four corners and the label, no origin
  EXPECT_EQ(parts[4].substr(0, 6), "curve ");
  EXPECT_EQ(parts[4].substr(parts[4].find(" fill")), " fill rgb0,0,0 outline none");
}

// The label height is the size less 2, so size 2 leaves nothing to scale to. The label then fails
// on its own without costing the caller the marks, and the text already placed is removed again,
// as the count of top-level shapes shows.
TEST_F(CropMarkLabelTest, AFailedLabelLeavesTheMarksAndNoStrayText) {
  // A mark size of 2 mm leaves a label 0 mm high.
  const HostShapeRef result = CreateCropMarks(Design(), cmStandard, false, 0, 2, true, 0, 0, 0.5, false, "");
  ASSERT_TRUE(result);
  EXPECT_EQ(host->layer.texts.size(), 1u);  // the label was tried
  EXPECT_EQ(Leaves(result).size(), 4u);     // the marks alone
  EXPECT_EQ(TopLevelCount(), 2);            // the design and the marks
  EXPECT_EQ(HostShapeType(result), HostShapeKind::Group);
}

// The two entry points differ in how they fail: CreateCropMarks swallows the host's error and
// returns an empty result, while DrawCropMarks lets HostError through so that the caller can
// report it and undo. Neither removes the marks already drawn.
TEST_F(CropMarkLabelTest, AHostFailureGivesNoResultOrAnErrorForTheCaller) {
  host->layer.failEllipses = true;  // Roland's circles cannot be made
  EXPECT_FALSE(CreateCropMarks(Design(), cmRoland, false, 0, 10, false, 0, 0, 0.5, false, ""));
  EXPECT_EQ(TopLevelCount(), 2);  // the design and the marks drawn before the failure
  EXPECT_THROW(DrawCropMarks(Design(), cmRoland, false, 0, 10, false, 0, 0, 0.5, false, ""), HostError);

  // A method outside the list draws nothing; an empty range is a failure.
  const int before = TopLevelCount();
  // The values just outside the methods 0 to 7 on either side. Origin and label are switched on to
  // show that these aren't drawn on their own either.
  for (int method : {-1, 8}) {
    EXPECT_FALSE(CreateCropMarks(Design(), method, true, 0, 10, true, 0, 0, 0.5, true, ""));
    EXPECT_FALSE(DrawCropMarks(Design(), method, true, 0, 10, true, 0, 0, 0.5, true, ""));
  }
  EXPECT_FALSE(CreateCropMarks(HostCreateShapeRange(HostApp), cmStandard, false, 0, 10, false, 0, 0, 0.5, false, ""));
  EXPECT_EQ(TopLevelCount(), before);
}

}  // namespace
}  // namespace zelk
