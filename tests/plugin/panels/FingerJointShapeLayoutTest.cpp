// Finger layout along a stretch and the cut at the finger marks.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "plugin/panels/FingerShapeFixtures.h"

namespace zelk {
namespace {

using test::Circle;
using test::Cubic;
using test::Nodes;
using test::Params;
using test::PolyPath;

constexpr double kPi = std::numbers::pi;

// The periods tile the stretch from 0 to its length, each with its tab
// strictly inside.
void ExpectTiling(const TOneFingerArr& f, double length) {
  ASSERT_FALSE(f.empty());
  EXPECT_EQ(f[0].gOffset, 0);
  for (size_t k = 0; k < f.size(); ++k) {
    if (k > 0) {
      EXPECT_DOUBLE_EQ(f[k].gOffset, f[k - 1].gOffset + f[k - 1].Width) << k;
    }
    EXPECT_LT(f[k].gOffset, f[k].gF1) << k;
    EXPECT_LT(f[k].gF1, f[k].gF2) << k;
    EXPECT_LT(f[k].gF2, f[k].gOffset + f[k].Width) << k;
  }
  EXPECT_NEAR(f.back().gOffset + f.back().Width, length, 1e-9);
}

TEST(FingerLayout, StraightRunsShareThePitch) {
  struct Case {
    double length, start, end;
    int count;
    double pitch;
  };
  const Case cases[] = {
      {100, 0, 0, 3, 100.0 / 3},  // Trunc(100 / 40) + 1
      {80, 0, 0, 3, 80.0 / 3},    // exactly 2 fmax k: one more period, the pitch below 2 fmax
      {100, 5, 0, 3, 95.0 / 3},   // the allowance is plain length before the first tab
      {100, 3, 4, 3, 31},         // allowances on the first and the last period
      {30, 2, 3, 1, 25},          // one period takes both
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    TZelkOnePath line = PolyPath({{0, 0}, {c.length, 0}});
    TOneFingerArr f;
    LayoutFingers(Params(4, 10, 20), line, f, c.start, c.end);
    ASSERT_EQ(f.size(), static_cast<size_t>(c.count));
    ExpectTiling(f, c.length);
    for (size_t k = 0; k < f.size(); ++k) {
      const double before = k == 0 ? c.start : 0;
      EXPECT_FALSE(f[k].Curve);
      EXPECT_NEAR(f[k].gF1 - f[k].gOffset, c.pitch / 4 + before, 1e-9);
      EXPECT_NEAR(f[k].gF2 - f[k].gOffset, 3 * c.pitch / 4 + before, 1e-9);
    }
    EXPECT_NEAR(f.back().gOffset + f.back().Width - f.back().gF2, c.pitch / 4 + c.end, 1e-9);
  }
}

TEST(FingerLayout, LinesWithinADegreeFormOneRun) {
  struct Case {
    double bend;
    std::vector<double> widths;
  };
  const Case cases[] = {
      {0.5, {100.0 / 3, 100.0 / 3, 100.0 / 3}},  // 60 + 40 as one straight run
      {2.0, {30, 30, 20, 20}},                   // two runs: 60 and 40
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bend);
    const double b = c.bend * kPi / 180;
    TZelkOnePath path = PolyPath({{0, 0}, {60, 0}, {60 + 40 * std::cos(b), 40 * std::sin(b)}});
    TOneFingerArr f;
    LayoutFingers(Params(4, 10, 20), path, f, 0, 0);
    ASSERT_EQ(f.size(), c.widths.size());
    for (size_t k = 0; k < f.size(); ++k) {
      EXPECT_NEAR(f[k].Width, c.widths[k], 1e-9) << k;
      EXPECT_FALSE(f[k].Curve);
    }
  }
}

// General runs take curves and the short lines around them; on straight
// parts every chord lies on the outline, so the longest candidate that fits
// wins and the rest is shared.
TEST(FingerLayout, GeneralRunsTakeShortLinesAndRemainders) {
  const double b = 30 * kPi / 180;
  {
    // A 15 mm line after the corner is too short for a run of its own: the
    // straight 100 joins it in one general run of 115 = 3 x 36 + 7.
    TZelkOnePath path = PolyPath({{0, 0}, {100, 0}, {100 + 15 * std::cos(b), 15 * std::sin(b)}});
    TOneFingerArr f;
    LayoutFingers(Params(4, 10, 20), path, f, 0, 0);
    ASSERT_EQ(f.size(), 3u);
    for (const TOneFinger& x : f) {
      EXPECT_TRUE(x.Curve);
      EXPECT_NEAR(x.Width, 36 + 7.0 / 3, 1e-9);
    }
    ExpectTiling(f, 115);
  }
  // A curve, then a 30 mm line: the line is a straight run of its own,
  // unless the end allowance leaves it less than a period, when it joins
  // the curve's run.
  struct Case {
    double end;
    bool lineCurved;
  };
  for (const Case c : {Case{0, false}, Case{15, true}}) {
    SCOPED_TRACE(c.end);
    TZelkOnePath path;
    path.AddSegment(Cubic({0, 0}, {15, 8}, {35, 8}, {50, 0}));
    TZelkOneSegment line;
    line.MakeLine(50, 0, 50 + 30 * std::cos(-b), 30 * std::sin(-b));
    path.AddSegment(line);
    TOneFingerArr f;
    LayoutFingers(Params(4, 10, 20), path, f, 0, c.end);
    ExpectTiling(f, path.Length());
    const double curveLength = path.GetSegment(0).ApproxLength();
    double curved = 0;
    for (const TOneFinger& x : f)
      if (x.Curve) curved += x.Width;
    EXPECT_NEAR(curved, c.lineCurved ? path.Length() : curveLength, 1e-9);
    EXPECT_EQ(f.back().Curve, c.lineCurved);
  }
}

// On a circle of radius 50 with t = 0.72 the half-period chord of 32
// (candidate 3 of 20 + 4 m) sags 0.64, that of 36 sags 0.81: periods of 32
// while they fit, then the longest candidate that still fits, and the rest
// shared by all. A start allowance is plain length before the first tab:
// the first period's chord starts after it.
TEST(FingerLayout, CircleTakesTheLongestChordWithinT) {
  struct Case {
    double start;
    std::vector<double> widths;  // before the share
  };
  const Case cases[] = {
      {0, {32, 32, 32, 32, 32, 32, 32, 32, 32, 24}},  // 312, then 2.16 left
      {15, {32, 32, 32, 32, 32, 32, 32, 32, 32}},     // 288 of 299.16
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    TZelkOnePath circle = Circle(50);
    TOneFingerArr f;
    LayoutFingers(Params(0.72, 10, 30), circle, f, c.start, 0);
    const double L = circle.Length();
    double sum = 0;
    for (double w : c.widths) sum += w;
    const double share = (L - c.start - sum) / static_cast<double>(c.widths.size());
    ASSERT_EQ(f.size(), c.widths.size());
    for (size_t k = 0; k < f.size(); ++k) {
      EXPECT_NEAR(f[k].Width, c.widths[k] + share + (k == 0 ? c.start : 0), 1e-9) << k;
      EXPECT_TRUE(f[k].Curve);
    }
    ExpectTiling(f, L);
  }
}

TEST(FingerLayout, RefusesWhatCannotTakeAPeriod) {
  TZelkOnePath line = PolyPath({{0, 0}, {30, 0}});
  TOneFingerArr f;
  EXPECT_NO_THROW(LayoutFingers(Params(4, 10, 20), line, f, 5, 5));  // 20 left: exactly one period
  EXPECT_THROW(LayoutFingers(Params(4, 10, 20), line, f, 5, 5.001), std::invalid_argument);
  EXPECT_THROW(LayoutFingers(Params(4, 0, 20), line, f, 0, 0), std::invalid_argument);
  TZelkOnePath empty;
  EXPECT_THROW(LayoutFingers(Params(4, 10, 20), empty, f, 0, 0), std::invalid_argument);
}

// Marks inside a segment cut it; a mark on a segment's end leaves it whole,
// also when rounding puts it a hair beside the end.
TEST(FingerSplit, CutsAtMarksInsideSegments) {
  // Two periods of 50: marks 0, 12.5, 37.5, 50, 62.5, 87.5.
  const TOneFingerArr fingers = {{50, false, 0, 12.5, 37.5}, {50, false, 50, 62.5, 87.5}};
  const TOneFingerArr rounded = {{50 + 1e-12, false, 0, 12.5, 37.5}, {50, false, 50 + 1e-12, 62.5, 87.5}};
  struct Case {
    std::initializer_list<TNodeSimple> stretch;
    const TOneFingerArr& fingers;
    std::vector<double> xs;
  };
  const Case cases[] = {
      // three marks inside 10..60
      {{{0, 0}, {10, 0}, {60, 0}, {100, 0}}, fingers, {0, 10, 12.5, 37.5, 50, 60, 62.5, 87.5, 100}},
      // 50 is a segment end
      {{{0, 0}, {50, 0}, {100, 0}}, fingers, {0, 12.5, 37.5, 50, 62.5, 87.5, 100}},
      {{{0, 0}, {50, 0}, {100, 0}}, rounded, {0, 12.5, 37.5, 50, 62.5, 87.5, 100}},
  };
  for (const Case& c : cases) {
    const TZelkOnePath stretch = PolyPath(c.stretch);
    const std::unique_ptr<TZelkOnePath> split = SplitPathAtFingerMarks(stretch, c.fingers);
    const std::vector<TNodeSimple> nodes = Nodes(*split);
    ASSERT_EQ(nodes.size(), c.xs.size());
    for (size_t k = 0; k < nodes.size(); ++k) {
      EXPECT_DOUBLE_EQ(nodes[k].X, c.xs[k]) << k;
      EXPECT_EQ(nodes[k].Y, 0) << k;
    }
    for (int32_t k = 1; k < split->SegmentCount(); ++k)
      EXPECT_EQ(split->GetSegment(k).StartNode(), split->GetSegment(k - 1).EndNode());
  }
}

// A curve cut at its finger marks keeps its shape and length: the pieces
// join exactly, add up to the whole, and each mark lands where the
// stretch has it.
TEST(FingerSplit, CurveKeepsItsLength) {
  TZelkOnePath stretch;
  stretch.AddSegment(Cubic({0, 0}, {40, 60}, {80, -60}, {120, 0}));
  stretch.AddSegment(Cubic({120, 0}, {140, 30}, {170, 30}, {190, 0}));
  TOneFingerArr f;
  LayoutFingers(Params(2, 5, 12), stretch, f, 0, 0);
  const std::unique_ptr<TZelkOnePath> split = SplitPathAtFingerMarks(stretch, f);
  // Two segments, cut at every mark but the stretch's start.
  EXPECT_EQ(split->SegmentCount(), 2 + static_cast<int32_t>(3 * f.size()) - 1);
  EXPECT_NEAR(split->Length(), stretch.Length(), 0.002);
  for (int32_t k = 1; k < split->SegmentCount(); ++k)
    EXPECT_EQ(split->GetSegment(k).StartNode(), split->GetSegment(k - 1).EndNode());
  EXPECT_EQ(split->GetSegment(0).StartNode(), stretch.GetSegment(0).StartNode());
  EXPECT_EQ(split->GetSegment(split->SegmentCount() - 1).EndNode(), stretch.GetSegment(1).EndNode());
  double a = 0;
  for (int32_t k = 0; k < split->SegmentCount(); ++k) {
    double x = 0, y = 0;
    const TNodeSimple onStretch = stretch.GetPointPositionAt_New(x, y, a);
    const TNodeSimple node = split->GetSegment(k).StartNode();
    EXPECT_NEAR(node.X, onStretch.X, 0.05) << k;
    EXPECT_NEAR(node.Y, onStretch.Y, 0.05) << k;
    a += split->GetSegment(k).ApproxLength();
  }
}

TEST(FingerSplit, SegmentAtFraction) {
  TZelkOneSegment line;
  line.MakeLine(0, 0, 10, 0);
  TZelkOneSegment first, second;
  SplitSegmentAtFraction(line, first, second, 0.25);
  EXPECT_EQ(first.Type_(), 0);
  EXPECT_EQ(first.StartNode(), (TNodeSimple{0, 0}));
  EXPECT_EQ(first.EndNode(), (TNodeSimple{2.5, 0}));
  EXPECT_EQ(second.StartNode(), (TNodeSimple{2.5, 0}));
  EXPECT_EQ(second.EndNode(), (TNodeSimple{10, 0}));

  // A cubic whose speed varies: the cut falls at the fraction of its arc
  // length, not of its parameter. Splitting into the segment itself gives
  // the same parts.
  const TZelkOneSegment curve = Cubic({0, 0}, {5, 40}, {90, 40}, {100, 0});
  TZelkOneSegment whole = curve;
  whole.ApproximateSegment(8);
  const double L = whole.ApproxLength();
  for (double f : {0.1, 0.5, 0.9}) {
    SCOPED_TRACE(f);
    SplitSegmentAtFraction(curve, first, second, f);
    first.ApproximateSegment(8);
    second.ApproximateSegment(8);
    EXPECT_NEAR(first.ApproxLength(), f * L, L / 200);
    EXPECT_NEAR(first.ApproxLength() + second.ApproxLength(), L, L * 1e-4);
    EXPECT_EQ(first.StartNode(), curve.StartNode());
    EXPECT_EQ(first.EndNode(), second.StartNode());
    EXPECT_EQ(second.EndNode(), curve.EndNode());

    TZelkOneSegment same = curve, front;
    SplitSegmentAtFraction(same, front, same, f);
    EXPECT_EQ(front.EndNode(), first.EndNode());
    EXPECT_EQ(same.StartControlNode(), second.StartControlNode());
    EXPECT_EQ(same.EndNode(), second.EndNode());
  }
}

// The layout's index answers every question exactly as the path's own walk
// does, to the last bit: lengths along a circle, a wavy line, a hairpin whose
// legs lie closer than the radius (the nearest point is often on the other
// leg) and a path with repeated nodes; points all over and round them.
TEST(FingerStretchIndex, AnswersAsThePathDoes) {
  TZelkOnePath wavy;
  for (int k = 0; k < 40; ++k)
    wavy.AddSegment(Cubic({10.0 * k, 0}, {10.0 * k + 3, 4}, {10.0 * k + 7, -4}, {10.0 * k + 10, 0}));
  wavy.ApproximatePath(8);
  TZelkOnePath repeated = PolyPath({{0, 0}, {30, 0}, {30, 0}, {30, 0}, {30, 20}, {0, 20}, {0, 0}});
  repeated.ApproximatePath(8);
  struct Case {
    const char* name;
    TZelkOnePath path;
    double radius;
    std::vector<TNodeSimple> extra;  // points to ask about besides the lattice
  };
  // Points halfway between the hairpin's legs are as near to one as to the
  // other: the first leg wins, as in the path's walk.
  std::vector<TNodeSimple> between;
  for (double x = 1; x < 200; x += 3) between.push_back({x, 0.75});
  Case cases[] = {
      {"circle", Circle(50), 4, {}},
      {"wavy", wavy, 2, {}},
      {"hairpin", PolyPath({{0, 0}, {200, 0}, {200, 1.5}, {0, 1.5}}), 4, between},
      {"repeated nodes", repeated, 0.7, {}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.path.ApproximatePath(8);
    const FingerStretchIndex index(c.path, c.radius);
    const double L = c.path.Length();
    // Lengths: a fine sweep beyond both ends, and every segment's end.
    std::vector<double> offsets;
    for (double o = -1; o < L + 1; o += 0.0371) offsets.push_back(o);
    double b = 0;
    for (int32_t k = 0; k < c.path.SegmentCount(); ++k) {
      offsets.push_back(b);
      b += c.path.GetSegment(k).ApproxLength();
      offsets.push_back(b);
    }
    int mismatches = 0;
    for (double o : offsets) {
      double x = 0, y = 0;
      const TNodeSimple want = c.path.GetPointPositionAt_New(x, y, o);
      if (!(index.PointAt(o) == want)) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
    // Points over the box and a radius round it.
    const TRectDbl& box = c.path.BoundBox();
    std::vector<TNodeSimple> points = c.extra;
    for (double X = box.Left - 2 * c.radius; X <= box.Right + 2 * c.radius; X += 1.37)
      for (double Y = box.Bottom - 2 * c.radius; Y <= box.Top + 2 * c.radius; Y += 0.53) points.push_back({X, Y});
    int near = 0;
    mismatches = 0;
    for (const TNodeSimple& q : points) {
      double xp = 0, yp = 0, offset = 0, segOffset = 0;
      int32_t segIndex = 0;
      const double d = c.path.GetNearestPoint(q.X, q.Y, xp, yp, offset, segIndex, segOffset);
      double gotD = -1, gotOffset = -1;
      const bool got = index.NearestWithin(q.X, q.Y, gotD, gotOffset);
      if (got != (d < c.radius) || (got && (gotD != d || gotOffset != offset))) ++mismatches;
      near += got;
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(near, 100);
  }
}

}  // namespace
}  // namespace zelk
