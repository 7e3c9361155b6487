// BuildCenterLine: which paths run through the engine together, where the
// lines land in millimetres, and that a region that fails costs only its
// own line.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "GlyphOutlines.h"
#include "plugin/centerline/CenterLine2014Form.h"
#include "plugin/core/ShapesClassCurve.h"

namespace zelk {
namespace {

// Every end and control node of the curve's segments.
std::vector<TNodeSimple> Nodes(TZelkOneCurve& curve) {
  std::vector<TNodeSimple> out;
  for (int32_t p = 0; p < curve.PathCount(); ++p) {
    TZelkOnePath& path = curve.GetPath(p);
    for (int32_t s = 0; s < path.SegmentCount(); ++s) {
      const TZelkOneSegment& seg = path.GetSegment(s);
      out.insert(out.end(), {seg.StartNode(), seg.StartControlNode(), seg.EndControlNode(), seg.EndNode()});
    }
  }
  return out;
}

// The end nodes of the curve's segments.
std::vector<TNodeSimple> Ends(TZelkOneCurve& curve) {
  std::vector<TNodeSimple> out;
  for (int32_t p = 0; p < curve.PathCount(); ++p) {
    TZelkOnePath& path = curve.GetPath(p);
    for (int32_t s = 0; s < path.SegmentCount(); ++s)
      out.insert(out.end(), {path.GetSegment(s).StartNode(), path.GetSegment(s).EndNode()});
  }
  return out;
}

TCenterLineOptions Quiet() { return {.ProcessMessages = {}}; }

TEST(BuildCenterLine, RectangleLineRunsThroughTheMiddleOfItsCells) {
  // The skeleton of an even number of rows lies on one of the two middle
  // rows: half a cell off the middle at most, and the ends lie alike on
  // both sides. A line placed by its cells' lower left corners lies half a
  // cell further down and to the left (0.17 mm here, 1.7 mm at 1 m).
  struct Case {
    double left, bottom, width, height;
  };
  for (const Case& c : {Case{0, 0, 100, 20}, Case{-400, 300, 1000, 200}}) {
    TZelkOneCurve curve;
    curve.AddPathRectangle(c.left, c.bottom, c.left + c.width, c.bottom + c.height);
    curve.ApproximateCurve(4);
    const auto lines = BuildCenterLine(curve, Quiet());
    ASSERT_EQ(lines->PathCount(), 1) << c.width;
    TZelkOnePath& line = lines->GetPath(0);
    ASSERT_FALSE(line.Closed());
    const double cell = c.width / 290, midX = c.left + c.width / 2, midY = c.bottom + c.height / 2;
    for (const TNodeSimple& n : Nodes(*lines)) EXPECT_NEAR(n.Y, midY, cell / 2 + 1e-9) << c.width;
    const TNodeSimple a = line.GetSegment(0).StartNode();
    const TNodeSimple b = line.GetSegment(line.SegmentCount() - 1).EndNode();
    EXPECT_NEAR((a.X + b.X) / 2, midX, 1e-6) << c.width;
    EXPECT_GT(std::abs(a.X - b.X), c.width * 0.6) << c.width;
  }
}

TEST(BuildCenterLine, BarLineRunsThroughItsMiddleToWhereTheMiddleEnds) {
  // Bars 290 mm long: one raster cell is 1 mm. The line lies on the middle
  // across the bar, of an even width too, and reaches to where the middle
  // of the bar ends, half its width from each end (a cell at most away).
  struct Case {
    double width, height;
  };
  for (const Case& c : {Case{290, 20}, Case{290, 21}, Case{290, 40}, Case{20, 290}}) {
    const bool across = c.width > c.height;  // a horizontal bar
    TZelkOneCurve curve;
    curve.AddPathRectangle(10, 100, 10 + c.width, 100 + c.height);
    curve.ApproximateCurve(4);
    const auto lines = BuildCenterLine(curve, Quiet());
    ASSERT_EQ(lines->PathCount(), 1) << c.height;
    const double middle = across ? 100 + c.height / 2 : 10 + c.width / 2;
    for (const TNodeSimple& n : Nodes(*lines)) EXPECT_DOUBLE_EQ(across ? n.Y : n.X, middle) << c.height;
    TZelkOnePath& line = lines->GetPath(0);
    const TNodeSimple a = line.GetSegment(0).StartNode(), b = line.GetSegment(line.SegmentCount() - 1).EndNode();
    const double lo = across ? std::min(a.X, b.X) : std::min(a.Y, b.Y);
    const double hi = across ? std::max(a.X, b.X) : std::max(a.Y, b.Y);
    const double half = std::min(c.width, c.height) / 2, start = across ? 10 : 100,
                 length = std::max(c.width, c.height);
    EXPECT_NEAR(lo, start + half, 1) << c.height;
    EXPECT_NEAR(hi, start + length - half, 1) << c.height;
  }
}

TEST(BuildCenterLine, LettersWithHolesGiveClosedLinesInsideTheirStrokes) {
  for (const char* ch : {"O", "8", "o"}) {
    auto glyph = test::GlyphCurve(ch, "DejaVu Sans Bold");
    const auto before = glyph->GetCopy();
    const auto lines = BuildCenterLine(*glyph, Quiet());
    ASSERT_TRUE(lines->HasPath()) << ch;
    // With its holes a letter's line goes round them and has no free end.
    EXPECT_EQ(test::FreeEnds(*lines), 0) << ch;
    for (const TNodeSimple& n : Ends(*lines))
      EXPECT_TRUE(glyph->IsPointInsideCurve(n.X, n.Y)) << ch << " " << n.X << "," << n.Y;
    for (int32_t p = 0; p < lines->PathCount(); ++p) EXPECT_FALSE(lines->GetPath(p).Approximated()) << ch;

    // The curve given is read only: the engine's rewriting of the
    // flattening points happens on copies.
    ASSERT_TRUE(test::SameCurves(*glyph, *before)) << ch;
    for (int32_t p = 0; p < glyph->PathCount(); ++p) {
      TZelkOnePath& x = glyph->GetPath(p);
      TZelkOnePath& y = before->GetPath(p);
      EXPECT_EQ(x.Type_(), y.Type_());
      for (int32_t s = 0; s < x.SegmentCount(); ++s) {
        const TZelkOneSegment& u = x.GetSegment(s);
        const TZelkOneSegment& v = y.GetSegment(s);
        ASSERT_EQ(u.ApproxNodeCount(), v.ApproxNodeCount());
        for (int32_t k = 0; k < u.ApproxNodeCount(); ++k) ASSERT_TRUE(u.GetApproxNode(k) == v.GetApproxNode(k));
      }
    }
  }
}

TEST(BuildCenterLine, HoleGoesOnlyWithTheNarrowestOuterPathHoldingIt) {
  // A ring in a ring: circles of radius 50 and 40, and inside them a frame
  // of 50 x 20 mm round a slot of 40 x 8 mm. The slot lies inside both
  // outer paths; run with the circles it would be filled as a bar and get
  // a line of its own. Each ring gives one loop along its middle.
  TZelkOneCurve curve;
  curve.AddPathCircle(100, 100, 50);
  curve.AddPathCircle(100, 100, 40);
  curve.AddPathRectangle(75, 90, 125, 110);
  curve.AddPathRectangle(80, 96, 120, 104);
  curve.ApproximateCurve(4);
  const auto lines = BuildCenterLine(curve, Quiet());
  ASSERT_EQ(lines->PathCount(), 2);
  EXPECT_EQ(test::FreeEnds(*lines), 0);
  int32_t round = 0, square = 0;
  for (int32_t p = 0; p < 2; ++p) {
    TZelkOneCurve loop;
    loop.AddPath(lines->GetPath(p));
    const std::vector<TNodeSimple> ends = Ends(loop);
    auto all = [&](auto inRing) { return std::all_of(ends.begin(), ends.end(), inRing); };
    if (all([](const TNodeSimple& n) { return std::abs(std::hypot(n.X - 100, n.Y - 100) - 45) < 2; })) ++round;
    if (all([](const TNodeSimple& n) {
          return n.X > 75 && n.X < 125 && n.Y > 90 && n.Y < 110 && (n.X < 80 || n.X > 120 || n.Y < 96 || n.Y > 104);
        }))
      ++square;
  }
  EXPECT_EQ(round, 1);
  EXPECT_EQ(square, 1);
}

TEST(BuildCenterLine, OpenAndFlatPathsAndFailingRegionsGiveNoLine) {
  // Beside a 60 x 12 mm bar: an open path, a closed path without height,
  // a hole in nothing (a path typed -1 by hand) and a second bar whose run
  // fails in the engine; only the first bar gets a line.
  TZelkOneCurve curve;
  curve.AddPathRectangle(0, 0, 60, 12);
  curve.AddPathLine(0, 30, 60, 40);
  curve.AddPathRectangle(0, 50, 80, 50);
  curve.AddPathRectangle(100, 0, 130, 12);
  curve.AddPathRectangle(200, 0, 220, 12);
  curve.ApproximateCurve(4);
  ASSERT_EQ(curve.GetPath(2).Type_(), 1);  // the flat path counts as outer
  curve.GetPath(4).SetType_(-1);

  // The narrowest outer path, the second bar, runs first and fails.
  int calls = 0;
  const auto lines = BuildCenterLine(curve, {.ProcessMessages = [&] {
                                       if (++calls == 1) throw std::runtime_error("stop");
                                     }});
  ASSERT_EQ(lines->PathCount(), 1);
  for (const TNodeSimple& n : Nodes(*lines)) {
    EXPECT_GT(n.X, 0);
    EXPECT_LT(n.X, 60);
    EXPECT_NEAR(n.Y, 6, 0.2);
  }
}

TEST(BuildCenterLine, CurveWithoutClosedPathsGivesAnEmptyCurve) {
  TZelkOneCurve none;
  EXPECT_FALSE(BuildCenterLine(none, Quiet())->HasPath());
  TZelkOneCurve open;
  open.AddPathLine(0, 0, 10, 10);
  open.ApproximateCurve(4);
  EXPECT_FALSE(BuildCenterLine(open, Quiet())->HasPath());
}

}  // namespace
}  // namespace zelk
