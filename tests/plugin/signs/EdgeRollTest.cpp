// The classic edge roll: outlines split into edges at their corners, the
// legend a bender reads, the material thickness at the corners, the flange
// tabs, and whole runs on the stand-in host: where the strips go, how long
// they are, what the overlap and the in-edge labels add, and what is left
// when the host fails midway.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "plugin/core/GeometryRoutines.h"
#include "plugin/core/ShapesClassSegment.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/signs/EdgeRoll2Strip.h"
#include "support/HostFakes.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

constexpr double kPi = std::numbers::pi;

// A path through the points by straight lines.
TZelkOnePath Polyline(const std::vector<TNodeSimple>& points) {
  TZelkOnePath path;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    TZelkOneSegment s;
    s.MakeLine(points[i].X, points[i].Y, points[i + 1].X, points[i + 1].Y);
    path.AddSegment(s);
  }
  return path;
}

std::vector<std::pair<int, int>> EdgeRanges(const edgeroll::TSegmentsOrder& order) {
  std::vector<std::pair<int, int>> out;
  for (const edgeroll::TSegmentsOrderOne& e : order.Item) out.emplace_back(e.StartSegment, e.EndSegment);
  EXPECT_EQ(order.Count, static_cast<int>(order.Item.size()));
  return out;
}

TEST(EdgeRollEdgesTest, AnEdgeEndsWhereTheOutlineTurnsMoreThanTheMinimumAngle) {
  using Ranges = std::vector<std::pair<int, int>>;
  // A clockwise rectangle 100 x 50 from its lower left corner.
  const TZelkOnePath rectangle = Polyline({{0, 0}, {0, 50}, {100, 50}, {100, 0}, {0, 0}});
  EXPECT_EQ(EdgeRanges(SplitOutlineIntoEdges(rectangle, 30)), (Ranges{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
  // A bend of 20 degrees is a corner only below a minimum of 20.
  const double dx = 50 * std::cos(20 * kPi / 180), dy = 50 * std::sin(20 * kPi / 180);
  const TZelkOnePath bent = Polyline({{0, 0}, {50, 0}, {50 + dx, dy}});
  EXPECT_EQ(EdgeRanges(SplitOutlineIntoEdges(bent, 30)), (Ranges{{0, 1}}));
  EXPECT_EQ(EdgeRanges(SplitOutlineIntoEdges(bent, 19.9)), (Ranges{{0, 0}, {1, 1}}));
  // A circle's joints are smooth: one edge, however many quarters.
  TZelkOnePath circle;
  circle.CreatePathCircle(0, 0, 25);
  EXPECT_EQ(EdgeRanges(SplitOutlineIntoEdges(circle, 5)), (Ranges{{0, 3}}));
  // The closing joint of a closed outline is never tested: the rectangle
  // started mid-side keeps the two parts of that side as edges 0 and 4.
  const TZelkOnePath midSide = Polyline({{0, 20}, {0, 50}, {100, 50}, {100, 0}, {0, 0}, {0, 20}});
  EXPECT_EQ(EdgeRanges(SplitOutlineIntoEdges(midSide, 30)), (Ranges{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}));
}

TEST(EdgeRollTextTest, LegendLinesGiveLengthTurnAndCornerInTheChosenUnit) {
  struct Case {
    int index;
    double length, aEnd;
    int units;
    const char* want;
  };
  const Case cases[] = {
      {0, 100, kPi / 2, 0, "0 -  Length=100.0mm  Turn=Right  Angle=90"},
      {3, 49.96, -kPi / 2, 0, "3 -  Length=50.0mm Turn=Left  Angle=90"},
      {1, 1234.5, kPi / 2, 1, "1 -  Length=1.235M  Turn=Right  Angle=90"},
      {2, 254, -2.5, 2, "2 -  Length=10.00\" Turn=Left  Angle=143"},
      // A straight continuation at the end of an open outline.
      {7, 12.25, kPi, 0, "7 -  Length=12.3mm  Turn=Right  Angle=180"},
  };
  for (const Case& c : cases) EXPECT_EQ(EdgeLegendLine(c.index, c.length, c.aEnd, c.units), c.want);
  EXPECT_EQ(EdgeTurnLabel(-kPi / 2), "Turn=Left  Angle=90");
  EXPECT_EQ(EdgeTurnLabel(1.0), "Turn=Right  Angle=57");
}

TEST(EdgeRollTextTest, ThicknessAddsAtCornersSharperThanNearlyStraight) {
  EXPECT_DOUBLE_EQ(EdgeThicknessAllowance(kPi / 2, 10), 5);
  EXPECT_DOUBLE_EQ(EdgeThicknessAllowance(-kPi / 2, 10), 5);
  EXPECT_NEAR(EdgeThicknessAllowance(kPi / 3, 10), 5 * std::sqrt(3.0), 1e-12);
  EXPECT_GT(EdgeThicknessAllowance(176 * kPi / 180, 10), 0);
  EXPECT_EQ(EdgeThicknessAllowance(176.5 * kPi / 180, 10), 0);
  EXPECT_EQ(EdgeThicknessAllowance(kPi, 10), 0);
}

// Every point lies within tolerance of a piece between the kept points.
void ExpectWithinPieces(const std::vector<TNodeSimple>& points, const std::vector<TNodeSimple>& kept, double tol) {
  for (const TNodeSimple& p : points) {
    double nearest = 1e300;
    for (size_t i = 0; i + 1 < kept.size(); ++i)
      nearest = std::min(nearest, PointSegmentDistance(p.X, p.Y, kept[i].X, kept[i].Y, kept[i + 1].X, kept[i + 1].Y));
    EXPECT_LT(nearest, tol) << p.X << " " << p.Y;
  }
}

TEST(EdgeRollFlangeTest, EdgesThinToPiecesWithinTheTolerance) {
  // Points along a straight edge, the joints of its segments listed twice:
  // one piece.
  std::vector<TNodeSimple> straight;
  for (int i = 0; i <= 10; ++i) {
    straight.push_back({10.0 * i, 0});
    if (i > 0 && i < 10) straight.push_back({10.0 * i, 0});
  }
  const std::vector<TNodeSimple> one = SimplifyFlangeEdge(straight, 1);
  ASSERT_EQ(one.size(), 2u);
  EXPECT_EQ(one.back().X, 100);
  // A quarter circle of radius 100: pieces within 1 mm of it, ends kept.
  std::vector<TNodeSimple> arc;
  for (int i = 0; i <= 64; ++i) {
    const double a = kPi / 2 * i / 64;
    arc.push_back({100 * std::cos(a), 100 * std::sin(a)});
  }
  const std::vector<TNodeSimple> pieces = SimplifyFlangeEdge(arc, 1);
  EXPECT_GT(pieces.size(), 3u);
  EXPECT_LT(pieces.size(), 12u);
  EXPECT_EQ(pieces.front().X, arc.front().X);
  EXPECT_EQ(pieces.back().Y, arc.back().Y);
  ExpectWithinPieces(arc, pieces, 1);
  // A short last piece takes over part of a long one before it.
  const std::vector<TNodeSimple> hooked = {{0, 0},  {10, 0}, {20, 0}, {30, 0},  {40, 0},   {50, 0},  {60, 0},
                                           {70, 0}, {80, 0}, {90, 0}, {100, 0}, {100, 10}, {100, 20}};
  const std::vector<TNodeSimple> balanced = SimplifyFlangeEdge(hooked, 1);
  ASSERT_EQ(balanced.size(), 3u);
  EXPECT_EQ(balanced[1].X, 100);  // the corner cannot move: no chord holds across it
  // Smaller than three points: nothing to thin.
  EXPECT_EQ(SimplifyFlangeEdge({{0, 0}, {5, 5}}, 1).size(), 2u);
}

TEST(EdgeRollFlangeTest, TabsAreTrapezoidsTrianglesOrTheirEndAlone) {
  struct Case {
    const char* what;
    double x1, x4, wPrev, wNext;
    std::vector<TNodeSimple> want;
  };
  const Case cases[] = {
      {"square corners both sides", 0, 100, 20, 20, {{20, -20}, {80, -20}, {100, 0}}},
      {"straight on, square after", 0, 100, 0, 20, {{0, -20}, {80, -20}, {100, 0}}},
      // 30 long with 20 cut off each side: the sides meet 15 from the bottom.
      {"short piece", 0, 30, 20, 20, {{15, -15}, {30, 0}}},
      // A piece of no length with upright sides: no tip to reach.
      {"no length", 50, 50, 0, 0, {{50, 0}}},
  };
  for (const Case& c : cases) {
    const std::vector<TNodeSimple> got = FlangeTabCorners(c.x1, c.x4, c.wPrev, c.wNext, 0, 20);
    ASSERT_EQ(got.size(), c.want.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].X, c.want[i].X, 1e-9) << c.what;
      EXPECT_NEAR(got[i].Y, c.want[i].Y, 1e-9) << c.what;
    }
  }
}

// ---- Runs on the stand-in host ---------------------------------------------------------

// The shapes of one strip group: the outline's copy, the markers with the
// legend, the rectangles and the lines.
struct StripParts {
  StandinShapePtr group, outline, markers, rectangles, lines;
};

class EdgeRollRunTest : public test::StandinHostFixture {
 protected:
  // Opens the drawing with every shape selected.
  void OpenAll(const std::string& elements) {
    Open(test::Drawing(elements));
    HostClearSelection(doc);
    for (const StandinShapePtr& s : doc->TopLevelShapes()) HostSelectShape(s);
    before_ = static_cast<int>(doc->TopLevelShapes().size());
  }
  // The strip groups the run added, top-level after the drawing's shapes.
  std::vector<StripParts> Strips() const {
    std::vector<StripParts> out;
    const auto shapes = doc->TopLevelShapes();
    for (size_t i = static_cast<size_t>(before_); i < shapes.size(); ++i) {
      StripParts p;
      p.group = shapes[i];
      // The outline's copy first; then the markers (with their circles),
      // the lines (open curves only) and the rectangles, as they stack.
      const auto& members = shapes[i]->State().Members;
      p.outline = members.at(0);
      for (size_t k = 1; k < members.size(); ++k) {
        const StandinShapePtr& m = members[k];
        if (Leaves(m, HostShapeKind::Ellipse) > 0) p.markers = m;
        else if (AllOpen(m)) p.lines = m;
        else p.rectangles = m;
      }
      out.push_back(p);
    }
    return out;
  }
  // How many shapes that are no groups the shape holds, or is.
  static int Leaves(const StandinShapePtr& s, int type = HostShapeKind::None) {
    if (!s) return 0;
    if (s->State().Type != HostShapeKind::Group) return type == HostShapeKind::None || s->State().Type == type;
    int n = 0;
    for (const StandinShapePtr& m : s->State().Members) n += Leaves(m, type);
    return n;
  }
  static std::vector<std::string> Lines(const std::string& legend) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t at; (at = legend.find('\r', start)) != std::string::npos; start = at + 1)
      out.push_back(legend.substr(start, at - start));
    EXPECT_EQ(start, legend.size()) << "every line ends in CR";
    return out;
  }

  static bool AllOpen(const StandinShapePtr& s) {
    if (s->State().Type == HostShapeKind::Group) {
      for (const StandinShapePtr& m : s->State().Members)
        if (!AllOpen(m)) return false;
      return true;
    }
    if (s->State().Type != HostShapeKind::Curve) return false;
    for (const auto& sp : s->State().Curve.SubPaths)
      if (sp.Closed) return false;
    return true;
  }

  int before_ = 0;
};

// A rectangle 100 x 50 with its lower left corner at (20, 30), drawn
// clockwise (Y up) from there, or the other way round.
const char* kClockwise = R"(<path d="M 20 70 L 20 20 L 120 20 L 120 70 Z" zelk:name="R" fill="none" stroke="#000"/>)";
const char* kCounterClockwise =
    R"(<path d="M 20 70 L 120 70 L 120 20 L 20 20 Z" zelk:name="R" fill="none" stroke="#000"/>)";

TEST_F(EdgeRollRunTest, ARectangleGivesFourNumberedEdgesInAStripBelowIt) {
  struct Case {
    const char* path;
    std::vector<std::string> legend;
  };
  const Case cases[] = {
      {kClockwise,
       {"0 -  Length=50.0mm  Turn=Right  Angle=90", "1 -  Length=100.0mm  Turn=Right  Angle=90",
        "2 -  Length=50.0mm  Turn=Right  Angle=90", "3 -  Length=100.0mm  Turn=Right  Angle=90"}},
      {kCounterClockwise,
       {"0 -  Length=100.0mm Turn=Left  Angle=90", "1 -  Length=50.0mm Turn=Left  Angle=90",
        "2 -  Length=100.0mm Turn=Left  Angle=90", "3 -  Length=50.0mm Turn=Left  Angle=90"}},
  };
  for (const Case& c : cases) {
    OpenAll(c.path);
    const std::string before = Svg();
    const int steps = doc->UndoSteps();
    const int refPoint = HostGetReferencePoint(doc);
    TEdgeRollParams p;
    p.Depth = 40;
    const TEdgeRollResult result = RunClassicEdgeRoll(p);
    EXPECT_EQ(result.Failure, "");
    ASSERT_EQ(result.Strips, 1);
    EXPECT_EQ(Lines(result.Legends[0]), c.legend);

    // One step "edge"; the unit and the reference point as they were.
    EXPECT_EQ(doc->UndoSteps(), steps + 1);
    EXPECT_EQ(doc->UndoStepName(0), "edge");
    EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
    EXPECT_EQ(HostGetReferencePoint(doc), refPoint);

    // Below the selection (bottom 30, height 50) a fifth of its height
    // apart, left-aligned with it.
    const std::vector<StripParts> strips = Strips();
    ASSERT_EQ(strips.size(), 1u);
    const standin::Box box = strips[0].group->BoundsMM();
    EXPECT_NEAR(box.Left, 20, 1e-6);
    EXPECT_NEAR(box.Top, 30 - 10, 1e-6);
    // The outline's copy in black, the strip one rectangle of the whole
    // length (300) and the depth, three red separators, eight markers
    // (four on the outline, four on the strip) and the legend.
    EXPECT_EQ(strips[0].outline->State().Outline.Color, StandinColorValue::Rgb(0, 0, 0));
    ASSERT_EQ(Leaves(strips[0].rectangles), 1);
    const standin::Box strip = strips[0].rectangles->BoundsMM();
    EXPECT_NEAR(strip.Right - strip.Left, 300, 1e-6);
    EXPECT_NEAR(strip.Top - strip.Bottom, 40, 1e-6);
    EXPECT_EQ(Leaves(strips[0].lines), 3);
    EXPECT_EQ(Leaves(strips[0].markers, HostShapeKind::Ellipse), 8);

    HostUndo(doc, 1);
    EXPECT_EQ(Svg(), before);
  }
}

TEST_F(EdgeRollRunTest, ShapesThatAreNoCurvesAreReadAsCurvesAndLeftAsTheyWere) {
  // A circle of radius 25 (an ellipse shape) and a rectangle shape.
  OpenAll(
      R"(<circle cx="50" cy="50" r="25" zelk:name="C"/><rect x="100" y="20" width="80" height="40" zelk:name="B"/>)");
  const std::string before = Svg();
  TEdgeRollParams p;
  const TEdgeRollResult result = RunClassicEdgeRoll(p);
  ASSERT_EQ(result.Strips, 2);
  std::vector<std::string> lines;
  for (const std::string& legend : result.Legends) lines.push_back(Lines(legend).at(0));
  std::sort(lines.begin(), lines.end());
  // The circle is one edge of its whole length, ending as it began.
  EXPECT_EQ(lines[0].substr(0, 24), "0 -  Length=157.1mm  Tur");
  EXPECT_EQ(lines[1].substr(0, 24), "0 -  Length=80.0mm  Turn");
  EXPECT_EQ(Strips().size(), 2u);
  // The originals are what they were: the conversion was taken back.
  EXPECT_EQ(doc->TopLevelShapes()[0]->State().Type, HostShapeKind::Ellipse);
  EXPECT_EQ(doc->TopLevelShapes()[1]->State().Type, HostShapeKind::Rectangle);
  HostUndo(doc, 1);
  EXPECT_EQ(Svg(), before);
}

TEST_F(EdgeRollRunTest, ThicknessMeasuresAtHalfOfItUnderOrAroundTheFace) {
  struct Case {
    const char* what;
    const char* shape;
    int side;
    double first, second;  // the lengths of edges 0 and 1
  };
  const Case cases[] = {
      // Under the face the contour runs 5 inside (90 x 40); each square
      // corner adds 5 to both edges meeting there.
      {"under", kClockwise, 1, 50, 100},
      // Around the face it runs 5 outside (110 x 60), plus 5 a corner.
      {"around", kClockwise, 2, 70, 120},
      // Drawn the other way round: oriented first, the same strip.
      {"turned", kCounterClockwise, 1, 50, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenAll(c.shape);
    TEdgeRollParams p;
    p.UseThickness = true;
    p.Thickness = 10;
    p.ThicknessSide = c.side;
    const TEdgeRollResult result = RunClassicEdgeRoll(p);
    ASSERT_EQ(result.Strips, 1);
    const std::vector<std::string> lines = Lines(result.Legends[0]);
    ASSERT_EQ(lines.size(), 4u);
    const auto length = [](const std::string& line) { return std::stod(line.substr(line.find('=') + 1)); };
    EXPECT_NEAR(length(lines[0]), c.first, 0.05);
    EXPECT_NEAR(length(lines[1]), c.second, 0.05);
    // An oriented outer outline is drawn blue.
    EXPECT_EQ(Strips().at(0).outline->State().Outline.Color, StandinColorValue::Rgb(0, 0, 255));
  }
  // A circle has no corners: its strip is the contour's length alone.
  OpenAll(R"(<circle cx="50" cy="50" r="25" zelk:name="C"/>)");
  TEdgeRollParams p;
  p.UseThickness = true;
  p.Thickness = 10;
  const TEdgeRollResult result = RunClassicEdgeRoll(p);
  ASSERT_EQ(result.Strips, 1);
  const std::string line = Lines(result.Legends[0]).at(0);
  EXPECT_NEAR(std::stod(line.substr(line.find('=') + 1)), 2 * kPi * 20, 0.5);
}

TEST_F(EdgeRollRunTest, TheOverlapLengthensTheStripUnlessThicknessIsMeasured) {
  struct Case {
    const char* what;
    bool rectangles, thickness;
    int rectangleCount, lineCount;
    double stripLength;
  };
  const Case cases[] = {
      {"outline", false, false, 1, 4, 320},    // a red line where the overlap starts
      {"rectangles", true, false, 5, 0, 320},  // one per edge and the overlap's
      {"thickness", false, true, 1, 3, 300},   // 90 x 40 inside, 5 a corner
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenAll(kClockwise);
    TEdgeRollParams p;
    p.Overlap = 20;
    p.DrawRectangles = c.rectangles;
    p.UseThickness = c.thickness;
    const TEdgeRollResult result = RunClassicEdgeRoll(p);
    ASSERT_EQ(result.Strips, 1);
    const StripParts strip = Strips().at(0);
    EXPECT_EQ(Leaves(strip.rectangles), c.rectangleCount);
    EXPECT_EQ(Leaves(strip.lines), c.lineCount);
    const standin::Box b = strip.rectangles->BoundsMM();
    EXPECT_NEAR(b.Right - b.Left, c.stripLength, 0.05);
  }
}

TEST_F(EdgeRollRunTest, InEdgeLabelsShowEachTurnInItsColour) {
  // An L clockwise from its lower left corner: five right turns and one
  // left turn, at the inner corner where edge 2 ends.
  OpenAll(R"(<path d="M 20 90 L 20 10 L 60 10 L 60 50 L 100 50 L 100 90 Z" zelk:name="L" fill="none" stroke="#000"/>)");
  TEdgeRollParams p;
  p.LegendMode = 1;
  const TEdgeRollResult result = RunClassicEdgeRoll(p);
  ASSERT_EQ(result.Strips, 1);
  const std::vector<std::string> lines = Lines(result.Legends[0]);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_NE(lines[2].find(" Turn=Left"), std::string::npos);
  // Edge 0 carries no label; edges 1 to 5 the turn at their start: red
  // for right turns, blue for the left one.
  int red = 0, blue = 0;
  std::vector<StandinShapePtr> stack{Strips().at(0).markers};
  while (!stack.empty()) {
    const StandinShapePtr s = stack.back();
    stack.pop_back();
    for (const StandinShapePtr& m : s->State().Members) stack.push_back(m);
    if (s->State().Type != HostShapeKind::Curve || !s->State().Fill.Uniform) continue;
    const StandinColorValue& fill = s->State().Fill.Color;
    if (fill == StandinColorValue::Rgb(255, 0, 0)) ++red;
    if (fill == StandinColorValue::Rgb(0, 0, 255)) ++blue;
  }
  EXPECT_EQ(red, 4);
  EXPECT_EQ(blue, 1);
}

// The flange strip's outline: its nodes, Y up, in millimetres.
std::vector<standin::Pt> FlangeNodes(const StandinShapePtr& rectangles) {
  std::vector<standin::Pt> out;
  const StandinShapePtr shape =
      rectangles->State().Type == HostShapeKind::Group ? rectangles->State().Members.at(0) : rectangles;
  for (const standin::NodeData& n : shape->State().Curve.SubPaths.at(0).Nodes) out.push_back({n.X, n.Y});
  return out;
}

TEST_F(EdgeRollRunTest, FlangeTabsAreCutAtTheBends) {
  OpenAll(kClockwise);
  TEdgeRollParams p;
  p.Flange = true;
  p.FlangeDepth = 20;
  p.Depth = 40;
  ASSERT_EQ(RunClassicEdgeRoll(p).Strips, 1);
  const std::vector<standin::Pt> nodes = FlangeNodes(Strips().at(0).rectangles);
  // From the top left corner down, then four tabs, each cut 20 (the depth)
  // at both square corners, then up at the end: 2 + 4 x 3 + 1 nodes.
  ASSERT_EQ(nodes.size(), 15u);
  const double x0 = nodes[0].X, yb = nodes[1].Y;
  EXPECT_NEAR(nodes[0].Y - yb, 40, 1e-9);
  const double want[][2] = {{20, -20}, {30, -20}, {50, 0}, {70, -20}, {130, -20}, {150, 0}};
  for (size_t i = 0; i < std::size(want); ++i) {
    EXPECT_NEAR(nodes[2 + i].X - x0, want[i][0], 1e-6) << i;
    EXPECT_NEAR(nodes[2 + i].Y - yb, want[i][1], 1e-6) << i;
  }
  EXPECT_NEAR(nodes.back().X - x0, 300, 1e-6);
  EXPECT_NEAR(nodes.back().Y - yb, 40, 1e-9);
}

TEST_F(EdgeRollRunTest, FlangeOnTopLeavesTheBottomStraightAndFlatBendsCutUpright) {
  // An open line bending by 2 degrees half way: one edge of two pieces.
  const double a = 2 * kPi / 180;
  const std::string d =
      "M 20 50 L 70 50 L " + std::to_string(70 + 50 * std::cos(a)) + " " + std::to_string(50 - 50 * std::sin(a));
  OpenAll("<path d=\"" + d + "\" zelk:name=\"Bend\" fill=\"none\" stroke=\"#000\"/>");
  TEdgeRollParams p;
  p.Flange = true;
  p.FlangeDirection = 1;
  p.FlangeDepth = 20;
  p.FlangeTolerance = 0.5;
  p.Depth = 40;
  ASSERT_EQ(RunClassicEdgeRoll(p).Strips, 1);
  const std::vector<standin::Pt> nodes = FlangeNodes(Strips().at(0).rectangles);
  // The top's tabs come first, right to left; then the start corners and
  // the straight bottom to the end.
  double yb = 1e9;
  for (const standin::Pt& n : nodes) yb = std::min(yb, n.Y);
  int onBottom = 0;
  for (const standin::Pt& n : nodes) onBottom += std::abs(n.Y - yb) < 1e-9;
  EXPECT_EQ(onBottom, 2);
  // Two tabs, square at both open ends and at the flat bend: their upright
  // sides meet the top at 50 from the start.
  int upright = 0;
  for (size_t i = 0; i + 1 < nodes.size(); ++i)
    if (std::abs(nodes[i].X - nodes[i + 1].X) < 1e-6 && std::abs(nodes[i].Y - nodes[i + 1].Y - 20) < 1e-6) ++upright;
  EXPECT_GE(upright, 1);
}

TEST_F(EdgeRollRunTest, AHostFailureKeepsTheStripsDrawnAndSaysWhy) {
  OpenAll(std::string(kClockwise) + R"(<circle cx="160" cy="50" r="20" zelk:name="C"/>)");
  const std::string before = Svg();
  TEdgeRollParams p;
  p.LegendMode = 1;
  int calls = 0;
  {
    test::HostFailsAtCall count(1 << 30);
    ASSERT_EQ(RunClassicEdgeRoll(p).Strips, 2);
    calls = count.Calls();
  }
  for (int n : test::FailurePoints(calls, 30)) {
    SCOPED_TRACE(n);
    OpenAll(std::string(kClockwise) + R"(<circle cx="160" cy="50" r="20" zelk:name="C"/>)");
    std::string failure;
    TEdgeRollResult result;
    {
      test::HostFailsAtCall fail(n);
      try {
        result = RunClassicEdgeRoll(p);
        failure = result.Failure;
      } catch (const HostError& e) {
        failure = e.what();
      }
      ASSERT_TRUE(fail.Failed());
    }
    // Some failures are passed over by design (a sub-path or shape that
    // cannot be read, a contour that does not come out); any other is told.
    if (result.Strips == 2 && failure.empty()) continue;
    if (doc->CommandGroupDepth() > 0 || app->Optimization()) continue;  // closing the step failed
    // Whole strips only: the one the failure cut short is gone.
    const auto shapes = doc->TopLevelShapes();
    for (size_t i = static_cast<size_t>(before_); i < shapes.size(); ++i)
      EXPECT_EQ(shapes[i]->State().Type, HostShapeKind::Group) << i;
    HostSetDocumentUnit(doc, HostUnit::Inch);
    // What was drawn is one step: taking it back gives the drawing again.
    if (doc->UndoSteps() > 0 && doc->UndoStepName(0) == "edge") HostUndo(doc, 1);
    EXPECT_EQ(Svg(), before);
  }
}

}  // namespace
}  // namespace zelk
