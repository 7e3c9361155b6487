// The flange: the tabs of a rectangle with and without rollover, a short
// edge's triangle, chords of a circle, the gap, a hole, a path doubling back,
// and the tool on a drawing (preview, writing, cancel, bad input, failures).

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "CadToolFixture.h"
#include "platform/base/ZelkPaths.h"
#include "platform/host/HostShape.h"
#include "plugin/cad/CAD2020FlangeForm.h"
#include "plugin/core/Options.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/core/ZelkPreviewImage.h"

namespace zelk {
namespace {

constexpr double kDeg = std::numbers::pi / 180;

TZelkOnePath Polygon(std::initializer_list<TNodeSimple> points) {
  TZelkOnePath path;
  const std::vector<TNodeSimple> v(points);
  for (size_t k = 0; k < v.size(); ++k) {
    TZelkOneSegment s;
    const TNodeSimple& b = v[(k + 1) % v.size()];
    s.MakeLine(v[k].X, v[k].Y, b.X, b.Y);
    path.AddSegment(s);
  }
  return path;
}

// The nodes of a path in order: every segment's start.
std::vector<TNodeSimple> Nodes(const TZelkOnePath& path) {
  std::vector<TNodeSimple> out;
  for (int32_t k = 0; k < path.SegmentCount(); ++k) out.push_back(path.GetSegment(k).StartNode());
  return out;
}

void ExpectNear(const TNodeSimple& got, const TNodeSimple& want, const char* what) {
  EXPECT_NEAR(got.X, want.X, 1e-6) << what;
  EXPECT_NEAR(got.Y, want.Y, 1e-6) << what;
}

// The 100 x 50 rectangle drawn from (0, 0) up, clockwise.
TZelkOnePath Rectangle() { return Polygon({{0, 0}, {0, 50}, {100, 50}, {100, 0}}); }

TEST(FlangeGeometry, TheTopEdgesTabOfARectangle) {
  const double lean = 20 * std::tan(50 * kDeg);  // 45 degrees and 5 more
  struct Case {
    bool rollover;
    int increase;
    TNodeSimple b1, c1;
  } cases[] = {
      {false, 0, {0, 70}, {100, 70}},
      {false, 10, {0, 70}, {100, 70}},  // the increase angle needs rollover
      {true, 0, {20, 70}, {80, 70}},
      {true, 10, {lean, 70}, {100 - lean, 70}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rollover " << c.rollover << ", increase " << c.increase);
    TFlangeParams p;
    p.Rollover = c.rollover;
    p.IncreaseAngle = c.increase * kDeg;
    const TZelkOnePath tabs = FlangeTabs(FlattenFlangePath(Rectangle(), 1), p);
    ASSERT_EQ(tabs.SegmentCount(), 12);  // three lines a tab
    EXPECT_TRUE(tabs.Closed());
    const std::vector<TNodeSimple> n = Nodes(tabs);
    ExpectNear(n[3], {0, 50}, "B");
    ExpectNear(n[4], c.b1, "B'");
    ExpectNear(n[5], c.c1, "C'");
    ExpectNear(n[6], {100, 50}, "C");
    // Without rollover the neighbouring strips meet only at the corners:
    // the left edge's tab rises square from (0, 0) and (0, 50).
    if (!c.rollover) {
      ExpectNear(n[1], {-20, 0}, "left B'");
      ExpectNear(n[2], {-20, 50}, "left C'");
    }
  }
}

TEST(FlangeGeometry, AShortEdgeBetweenSharpCornersGivesATriangle) {
  // A roof ridge 2 mm long: the sides lean towards each other by half the
  // corners' outside and cross 1.6 mm above it.
  const TZelkOnePath tabs =
      FlangeTabs(FlattenFlangePath(Polygon({{0, 0}, {50, 100}, {52, 100}, {102, 0}}), 1), TFlangeParams{});
  ASSERT_EQ(tabs.SegmentCount(), 3 + 2 + 3 + 3);
  const std::vector<TNodeSimple> n = Nodes(tabs);
  const double side = std::atan2(100.0, 50.0) / 2;  // half of the corner's outside
  ExpectNear(n[3], {50, 100}, "B");
  ExpectNear(n[4], {51, 100 + 1 / std::tan(side)}, "apex");
  ExpectNear(n[5], {52, 100}, "C");
}

TEST(FlangeGeometry, ACircleIsCutIntoAtMostSevenChordsAQuarter) {
  struct Case {
    double r, tolerance;
    int chords;
  } cases[] = {{50, 20, 4}, {500, 0.5, 28}};
  for (const Case& c : cases) {
    TZelkOnePath circle;
    circle.CreatePathCircle(0, 0, c.r);
    circle.ApproximatePath(5);
    const TZelkOnePath f = FlattenFlangePath(circle, c.tolerance);
    EXPECT_EQ(f.SegmentCount(), c.chords) << c.r << " " << c.tolerance;
    for (const TNodeSimple& n : Nodes(f)) EXPECT_NEAR(std::hypot(n.X, n.Y), c.r, c.r * 3e-4);
  }
  // A finer tolerance gives more chords, up to that limit.
  TZelkOnePath circle;
  circle.CreatePathCircle(0, 0, 50);
  circle.ApproximatePath(5);
  int before = 0;
  for (double tolerance : {20.0, 2.0, 0.5, 0.1, 0.01}) {
    const int chords = FlattenFlangePath(circle, tolerance).SegmentCount();
    EXPECT_GE(chords, before);
    EXPECT_LE(chords, 28);
    before = chords;
  }
  EXPECT_EQ(before, 28);
}

// A shape of the rectangle and, when asked, a 20 x 10 hole in its middle,
// oriented as the launcher orients the selection.
std::unique_ptr<TZelkShapes> Part(bool hole) {
  auto shapes = std::make_unique<TZelkShapes>();
  TZelkOneShape shape;
  shape.Curve().AddPath(Rectangle());
  if (hole) shape.Curve().AddPath(Polygon({{40, 20}, {40, 30}, {60, 30}, {60, 20}}));  // clockwise as drawn
  shape.ApproximateShape(4);
  shapes->AddShape(shape, true);
  shapes->FixDirections();
  return shapes;
}

TEST(FlangeGeometry, WithAGapTheBasesStandOnTheOffsetOutline) {
  TFlangeParams p;
  p.Gap = 5;
  p.Rollover = false;
  const std::unique_ptr<TZelkShapes> result = BuildFlangeShapes(*Part(false), p);
  TZelkOnePath& tabs = result->GetShape(0).Curve().GetPath(0);
  ASSERT_EQ(tabs.SegmentCount(), 12);
  const std::vector<TNodeSimple> n = Nodes(tabs);
  ExpectNear(n[3], {-5, 55}, "B");
  ExpectNear(n[4], {-5, 75}, "B'");
  ExpectNear(n[5], {105, 75}, "C'");
  ExpectNear(n[6], {105, 55}, "C");
  // The outline itself is no part of the result.
  for (const TNodeSimple& node : n) EXPECT_FALSE(node.X >= 0 && node.X <= 100 && node.Y >= 0 && node.Y <= 50);
  const TRectDbl b = result->BoundBox();
  EXPECT_NEAR(b.Left, -25, 1e-6);
  EXPECT_NEAR(b.Bottom, -25, 1e-6);
  EXPECT_NEAR(b.Right, 125, 1e-6);
  EXPECT_NEAR(b.Top, 75, 1e-6);
  // No fill, a black hairline.
  EXPECT_EQ(result->GetShape(0).Color().Fill, -1);
  EXPECT_EQ(result->GetShape(0).Color().Outline, 0);
  EXPECT_DOUBLE_EQ(result->GetShape(0).Color().Width, 0.001);
}

TEST(FlangeGeometry, AHoleGetsItsTabsIntoTheHole) {
  TFlangeParams p;
  p.Depth = 2;
  const std::unique_ptr<TZelkShapes> result = BuildFlangeShapes(*Part(true), p);
  TZelkOneCurve& curve = result->GetShape(0).Curve();
  ASSERT_EQ(curve.PathCount(), 2);
  TZelkOnePath& hole = curve.GetPath(1);
  ASSERT_EQ(hole.SegmentCount(), 12);
  for (const TNodeSimple& n : Nodes(hole)) {
    EXPECT_GE(n.X, 40 - 1e-9);
    EXPECT_LE(n.X, 60 + 1e-9);
    EXPECT_GE(n.Y, 20 - 1e-9);
    EXPECT_LE(n.Y, 30 + 1e-9);
  }
  // Mitred at the hole's corners: the tab of its bottom edge ends 2 mm in
  // from both corners.
  EXPECT_LT(hole.Area(), 0);
  bool mitred = false;
  for (const TNodeSimple& n : Nodes(hole)) mitred |= std::fabs(n.X - 42) < 1e-6 && std::fabs(n.Y - 22) < 1e-6;
  EXPECT_TRUE(mitred);
}

TEST(FlangeGeometry, APathDoublingBackGetsSquareSides) {
  for (bool rollover : {false, true}) {
    TFlangeParams p;
    p.Rollover = rollover;
    p.IncreaseAngle = 10 * kDeg;
    const TZelkOnePath tabs = FlangeTabs(FlattenFlangePath(Polygon({{0, 0}, {10, 0}}), 1), p);
    ASSERT_EQ(tabs.SegmentCount(), 6);
    const std::vector<TNodeSimple> n = Nodes(tabs);
    ExpectNear(n[1], {0, 20}, "up");
    ExpectNear(n[2], {10, 20}, "up");
    ExpectNear(n[4], {10, -20}, "down");
    ExpectNear(n[5], {0, -20}, "down");
  }
}

// --- the tool on a drawing ---

// The rectangle of 100 x 50 mm at (20, 20) of the document (page 100 mm
// high, Y up), and an open line.
const char* kDrawing =
    R"(<path zelk:name="part" fill="#FF0000" stroke="none" d="M 20 80 L 20 30 L 120 30 L 120 80 Z"/>)"
    R"(<path zelk:name="line" fill="none" stroke="#000000" d="M 10 10 L 50 10"/>)";

class FlangeToolTest : public test::CadToolFixture {
 protected:
  FlangeToolTest() : CadToolFixture(kDrawing, {"part"}, [] { RunFlange(); }) {}
};

TEST_F(FlangeToolTest, OkWritesTheFlangeAsOneStepBesideThePart) {
  RunTool("set FlangeRollover 0\nset FlangeDepth 10\nclick ButtonApply\nclick ButtonOK\n");
  EXPECT_TRUE(BoxTexts().empty());
  ASSERT_EQ(doc->TopLevelShapes().size(), 3u);
  const StandinShapePtr group = doc->TopLevelShapes().back();
  EXPECT_EQ(doc->UndoStepName(0), "Zelk");
  ASSERT_EQ(Selection().size(), 1u);
  EXPECT_EQ(Selection()[0], group);
  // 120 mm wide, moved by 1.5 of that to the right.
  const standin::Box b = group->BoundsMM();
  EXPECT_NEAR(b.Left, 10 + 180, 1e-6);
  EXPECT_NEAR(b.Right, 130 + 180, 1e-6);
  EXPECT_NEAR(b.Bottom, 10, 1e-6);
  EXPECT_NEAR(b.Top, 80, 1e-6);
  const StandinShapePtr flange = group->State().Members.at(0);
  EXPECT_FALSE(flange->State().Fill.Filled());
  EXPECT_NEAR(flange->State().Outline.WidthMM, 0.001, 1e-9);
  // The values are kept for the next run.
  EXPECT_EQ(IniReadInteger(FormSettingsFile("TCAD2020FlangeFm"), "Form", "FlangeRollover", 1), 0);
  HostUndo(doc, 1);
  EXPECT_EQ(doc->TopLevelShapes().size(), 2u);
}

TEST_F(FlangeToolTest, WithoutMoveTheFlangeStaysInPlace) {
  RunTool("set FlangeMove 0\nclick ButtonOK\n");
  const standin::Box b = doc->TopLevelShapes().back()->BoundsMM();
  EXPECT_NEAR(b.Left, 0, 1e-6);
  EXPECT_NEAR(b.Right, 140, 1e-6);
}

// Every Apply shows the part and its flange anew, fitted the first time.
class FlangeDialogTest : public test::PresenterFixture {};

TEST_F(FlangeDialogTest, ApplyPreviewsThePartAndItsFlange) {
  TCAD2020FlangeFm form;
  form.Source = Part(false);
  form.ButtonApplyClick(&form);
  EXPECT_FALSE(form.Refit);
  const TZelkPreviewShapes& preview = form.PreviewImage->Shapes;
  ASSERT_EQ(preview.Count, 2);
  EXPECT_EQ(preview.Shape[1].Path[0].SegmentsCount, 12);
  const double zoom = form.PreviewImage->PrKoeff;
  form.FlangeDepth->SetValue(5);
  form.ButtonApplyClick(&form);
  EXPECT_EQ(form.PreviewImage->Shapes.Count, 2);
  EXPECT_DOUBLE_EQ(form.PreviewImage->PrKoeff, zoom);  // the view kept
}

TEST_F(FlangeToolTest, CancelAndEscWriteNothingAndKeepNoValues) {
  const std::string before = Svg();
  RunTool("set FlangeDepth 30\nclick ButtonApply\nclick ButtonCancel\n");
  RunTool("click ButtonApply\nkey ButtonApply Esc\n");
  EXPECT_EQ(Svg(), before);
  EXPECT_FALSE(FileExists(FormSettingsFile("TCAD2020FlangeFm")));
}

TEST_F(FlangeToolTest, NothingSelectedOrAnOpenPathStopsTheTool) {
  HostClearSelection(doc);
  RunTool("");
  Select({"part", "line"});
  RunTool("");
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Select shapes.", "Bad shapes. All paths must be closed!"}));
}

// A failing host while writing is told with its reason and leaves the
// drawing as it was.
TEST_F(FlangeToolTest, AFailureWhileWritingIsToldAndLosesNothing) {
  ExpectWriteFailuresLoseNothing("click ButtonCancel\n", "click ButtonOK\n");
}

}  // namespace
}  // namespace zelk
