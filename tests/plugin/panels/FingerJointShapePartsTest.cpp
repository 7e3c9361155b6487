// Base notches, separate finger pieces and wall strips of one stretch.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "plugin/panels/FingerShapeFixtures.h"

namespace zelk {
namespace {

using test::Circle;
using test::Cubic;
using test::Nodes;
using test::Params;
using test::PolyPath;

constexpr double kPi = std::numbers::pi;

// A stretch laid out and cut at its marks.
struct Laid {
  TZelkOnePath stretch;
  TOneFingerArr fingers;
  std::unique_ptr<TZelkOnePath> split;
};

Laid Lay(const TFingerShapeParams& p, TZelkOnePath stretch) {
  Laid l{std::move(stretch), {}, nullptr};
  LayoutFingers(p, l.stretch, l.fingers, 0, 0);
  l.split = SplitPathAtFingerMarks(l.stretch, l.fingers);
  return l;
}

void ExpectNodes(const std::vector<TNodeSimple>& got, const std::vector<TNodeSimple>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < got.size(); ++k) {
    EXPECT_NEAR(got[k].X, want[k].X, 1e-9) << k;
    EXPECT_NEAR(got[k].Y, want[k].Y, 1e-9) << k;
  }
}

bool HasNode(const std::vector<TNodeSimple>& nodes, TNodeSimple p) {
  return std::any_of(nodes.begin(), nodes.end(),
                     [&](const TNodeSimple& q) { return std::fabs(q.X - p.X) < 1e-9 && std::fabs(q.Y - p.Y) < 1e-9; });
}

// Along a straight stretch every notch is a rectangle t deep on the
// material's side, its bottom through the points that the spline count
// asks for.
TEST(FingerNotches, StraightStretch) {
  for (int32_t s : {1, -1}) {
    for (int32_t n = 1; n <= 4; ++n) {
      SCOPED_TRACE(testing::Message() << "s " << s << " n " << n);
      TFingerShapeParams p = Params(4, 10, 20);
      p.FSplineCount = n;
      Laid l = Lay(p, PolyPath({{0, 0}, {100, 0}}));
      const std::unique_ptr<TZelkOnePath> base = BuildNotchedOutline(p, *l.split, l.fingers, s);
      const double d = -4.0 * s;  // material right of +X travel is -Y
      std::vector<TNodeSimple> want{{0, 0}};
      for (const TOneFinger& f : l.fingers) {
        if (f.gOffset > 0) want.push_back({f.gOffset, 0});
        const double a = f.gF1, b = f.gF2;
        want.insert(want.end(), {{a, 0}, {a, d}});
        if (n == 3) want.push_back({a + (b - a) / 6, d});
        if (n == 4) want.push_back({a + (b - a) / 4, d});
        want.push_back({(a + b) / 2, d});
        if (n == 3) want.push_back({a + 5 * (b - a) / 6, d});
        if (n == 4) want.push_back({a + 3 * (b - a) / 4, d});
        want.insert(want.end(), {{b, d}, {b, 0}});
      }
      want.push_back({100, 0});
      ExpectNodes(Nodes(*base), want);
    }
  }
}

// Along a circle the notch bottom follows the outline t inside (material
// to the left of the counter-clockwise circle) or t outside it.
TEST(FingerNotches, CurvedStretchFollowsTheOutline) {
  const double r = 50, t = 4;
  for (int32_t s : {-1, 1}) {
    SCOPED_TRACE(s);
    TFingerShapeParams p = Params(t, 10, 20);
    p.FSplineCount = 4;
    Laid l = Lay(p, Circle(r));
    const std::unique_ptr<TZelkOnePath> base = BuildNotchedOutline(p, *l.split, l.fingers, s);
    int bottoms = 0;
    for (const TNodeSimple& q : Nodes(*base)) {
      const double radius = std::hypot(q.X, q.Y);
      if (std::fabs(radius - r) < 0.05) continue;  // on the outline
      ++bottoms;
      EXPECT_NEAR(radius, r + s * t, 0.1) << q.X << " " << q.Y;
    }
    EXPECT_EQ(bottoms, 5 * static_cast<int>(l.fingers.size()));
    EXPECT_TRUE(base->Closed());
  }
}

TEST(FingerNotches, SeparatePiecesAreTheTabsClosedByTheirNotches) {
  TFingerShapeParams p = Params(4, 10, 20);
  Laid l = Lay(p, PolyPath({{0, 0}, {100, 0}}));
  const std::unique_ptr<TZelkOneShape> pieces = BuildSeparateFingerPieces(p, *l.split, l.fingers, 1);
  ASSERT_EQ(pieces->Curve().PathCount(), 3);
  for (int32_t k = 0; k < 3; ++k) {
    TZelkOnePath& piece = pieces->Curve().GetPath(k);
    const TOneFinger& f = l.fingers[k];
    EXPECT_TRUE(piece.Closed());
    EXPECT_EQ(Nodes(piece).front(), (TNodeSimple{f.gF2, 0}));  // the tab backwards, from B
    EXPECT_NEAR(std::fabs(piece.Area()), (f.gF2 - f.gF1) * 4, 1e-9);
  }
}

// Stretches that meet exactly join into one base path; one that starts
// elsewhere opens a new path.
TEST(FingerNotches, StretchesJoinIntoOnePath) {
  TFingerShapeParams p = Params(4, 10, 20);
  TZelkOneShape base;
  // A clockwise square: the material lies to the right.
  const TNodeSimple corners[] = {{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}};
  for (int k = 0; k < 4; ++k) {
    Laid l = Lay(p, PolyPath({corners[k], corners[k + 1]}));
    AppendToLastPath(base, *BuildNotchedOutline(p, *l.split, l.fingers, 1));
  }
  ASSERT_EQ(base.Curve().PathCount(), 1);
  TZelkOnePath& outline = base.Curve().GetPath(0);
  EXPECT_TRUE(outline.Closed());
  EXPECT_NEAR(outline.Area(), 100 * 100 - 12 * (100.0 / 6) * 4, 1e-6);  // 12 notches inside
  EXPECT_EQ(base.BoundBox(), (TRectDbl{0, 100, 100, 0}));

  // An empty path adds nothing; a closed path takes nothing more, even what
  // starts at its end.
  AppendToLastPath(base, TZelkOnePath());
  EXPECT_EQ(base.Curve().PathCount(), 1);
  AppendToLastPath(base, PolyPath({{0, 0}, {50, 50}}));
  EXPECT_EQ(base.Curve().PathCount(), 2);
  AppendToLastPath(base, PolyPath({{50, 50}, {60, 50}}));
  AppendToLastPath(base, PolyPath({{60, 51}, {70, 50}}));
  ASSERT_EQ(base.Curve().PathCount(), 3);
  EXPECT_EQ(base.Curve().GetPath(1).SegmentCount(), 2);
}

TEST(FingerNotches, FingersOffLeaveTheOutlineAndNoPieces) {
  TFingerShapeParams p = Params(4, 10, 20);
  p.FFingers = false;
  Laid l = Lay(p, Circle(50));
  const std::unique_ptr<TZelkOnePath> base = BuildNotchedOutline(p, *l.split, l.fingers, -1);
  ExpectNodes(Nodes(*base), Nodes(*l.split));
  EXPECT_EQ(BuildSeparateFingerPieces(p, *l.split, l.fingers, -1)->Curve().PathCount(), 0);
}

// The strip of one period of 30, drawn from the origin: tabs on both edges
// between 7.5 and 22.5, and at its ends either plain sides or the locks (a
// tongue out of the right end and a groove into the left one).
TEST(WallStrip, OnePeriodOutline) {
  TFingerShapeParams p = Params(4, 10, 20);
  Laid l = Lay(p, PolyPath({{0, 0}, {30, 0}}));
  for (bool lock : {false, true}) {
    SCOPED_TRACE(lock);
    p.FLockDepth = lock;
    TZelkOneShape strip, legend;
    TNodeSimple origin{0, 0};
    BuildWallStrip(p, origin, strip, legend, 1, 1, 0, 0, l.fingers, *l.split);
    ASSERT_EQ(strip.Curve().PathCount(), 1);
    std::vector<TNodeSimple> want{{0, 46}, {7.5, 46}, {7.5, 50}, {22.5, 50}, {22.5, 46}, {30, 46}};
    if (lock) want.insert(want.end(), {{30, 32}, {34, 32}, {34, 18}, {30, 18}});
    want.insert(want.end(), {{30, 4}, {22.5, 4}, {22.5, 0}, {7.5, 0}, {7.5, 4}, {0, 4}});
    if (lock) want.insert(want.end(), {{0, 18}, {4, 18}, {4, 32}, {0, 32}});
    want.push_back({0, 46});
    ExpectNodes(Nodes(strip.Curve().GetPath(0)), want);
    EXPECT_TRUE(strip.Curve().GetPath(0).Closed());
    EXPECT_EQ(origin.X, 80);  // the next strip D after this one's end
    EXPECT_EQ(origin.Y, 0);
    // The legend "1" at size t, its baseline (D - 3t) / 4 below the body's top.
    ASSERT_GT(legend.Curve().PathCount(), 0);
    EXPECT_NEAR(legend.BoundBox().Bottom, 46 - 9.5, 1e-9);
    EXPECT_NEAR(legend.BoundBox().Top, 46 - 9.5 + 4, 1e-9);
    EXPECT_GE(legend.BoundBox().Left, 4);
  }
}

// The corner coefficients lengthen or shorten a strip's end and choose
// tongue or groove, so that the end of one strip locks into the start of
// the next: strip k ends with the coefficient strip k + 1 starts with.
TEST(WallStrip, EndsAndLocks) {
  struct Case {
    double start, end, t;
    double left, right;              // the strip's box
    TNodeSimple startLock, endLock;  // the locks' inner corners
  };
  // Three periods of 33.333 over 100; D 50; h3 = (D - 2t) / 3.
  const Case cases[] = {
      {0, 0, 4, 0, 104, {4, 18}, {104, 32}},         // smooth: tongue out, groove in
      {1, 1, 4, -4, 104, {-4, 18}, {100, 32}},       // concave: t longer, a groove at the end
      {-1, -1, 4, 0, 100, {4, 18}, {100, 32}},       // convex: t shorter, a full tongue
      {-1, -1, 10, 0, 110, {10, 20}, {110, 30}},     // the part after the tab is no longer than t
      {0.5, -0.5, 4, -2, 100, {-2, 18}, {100, 32}},  // half a tongue at the start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " " << c.end << " " << c.t);
    TFingerShapeParams p = Params(c.t, 10, 20);
    Laid l = Lay(p, PolyPath({{0, 0}, {100, 0}}));
    TZelkOneShape strip, legend;
    TNodeSimple origin{0, 0};
    BuildWallStrip(p, origin, strip, legend, 2, 1, c.start, c.end, l.fingers, *l.split);
    ASSERT_EQ(strip.Curve().PathCount(), 1);  // straight periods: no slots
    EXPECT_NEAR(strip.BoundBox().Left, c.left, 1e-9);
    EXPECT_NEAR(strip.BoundBox().Right, c.right, 1e-9);
    const std::vector<TNodeSimple> nodes = Nodes(strip.Curve().GetPath(0));
    EXPECT_TRUE(HasNode(nodes, c.startLock));
    EXPECT_TRUE(HasNode(nodes, c.endLock));
    EXPECT_EQ(origin.X, 150);  // from the nominal end, whatever the coefficients
  }
}

TEST(WallStrip, FingersOffMakeARectangleWithoutLocks) {
  TFingerShapeParams p = Params(4, 10, 20);
  p.FFingers = false;
  Laid l = Lay(p, PolyPath({{0, 0}, {100, 0}}));
  TZelkOneShape strip, legend;
  TNodeSimple origin{10, -20};
  BuildWallStrip(p, origin, strip, legend, 1, 1, 0, 0, l.fingers, *l.split);
  TZelkOnePath& outline = strip.Curve().GetPath(0);
  // Five lines per period on each edge (the steps without length) and the
  // two ends.
  EXPECT_EQ(outline.SegmentCount(), 2 * 5 * 3 + 2);
  EXPECT_EQ(strip.BoundBox(), (TRectDbl{10, 30, 110, -20}));
  for (const TNodeSimple& q : Nodes(outline)) EXPECT_TRUE(q.Y == -20 || q.Y == 30);
}

// A curved period is as long as its bending line: kb t from the inner face
// of the bend. Material inside the circle makes the outline the outer face.
// On the smaller circle the shared leftover puts period bounds a fraction
// of a micrometre beside the ends of its arcs (strips 40 mm too long when
// those slivers were cut off).
TEST(WallStrip, BendingCompensation) {
  struct Ring {
    double r, t, fmin, fmax;
  };
  for (const Ring& ring : {Ring{50, 4, 10, 20}, Ring{25, 3.175, 10.16, 20.32}}) {
    const double r = ring.r, t = ring.t;
    struct Case {
      int32_t s;
      double kb, bendRadius;
    };
    const Case cases[] = {{-1, 0, r - t}, {-1, 0.5, r - t / 2}, {-1, 1, r},
                          {1, 0, r},      {1, 0.5, r + t / 2},  {1, 1, r + t}};
    TFingerShapeParams p = Params(t, ring.fmin, ring.fmax);
    p.FSlots = false;
    Laid circle = Lay(p, Circle(r));
    Laid line = Lay(p, PolyPath({{0, 0}, {100, 0}}));
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "r " << r << " s " << c.s << " kb " << c.kb);
      p.FBending = c.kb;
      TZelkOneShape strip, legend;
      TNodeSimple origin{0, 0};
      BuildWallStrip(p, origin, strip, legend, 1, c.s, 0, 0, circle.fingers, *circle.split);
      EXPECT_NEAR(origin.X - p.FDepth, 2 * kPi * c.bendRadius, 0.05);
      origin = {0, 0};
      BuildWallStrip(p, origin, strip, legend, 1, c.s, 0, 0, line.fingers, *line.split);
      EXPECT_DOUBLE_EQ(origin.X - p.FDepth, 100);  // straight periods keep their length
    }
  }
}

// The dashes of the slot columns (every path after the strip's outline).
std::vector<TZelkOneSegment> Dashes(TZelkOneShape& strip) {
  std::vector<TZelkOneSegment> v;
  for (int32_t k = 1; k < strip.Curve().PathCount(); ++k) v.push_back(strip.Curve().GetPath(k).GetSegment(0));
  return v;
}

// Slots in a circle's strip: 4 n columns per period (the period end only
// when the next period bends too), alternating between one dash held t from
// the edges and two dashes with a bridge of db reaching both edges (through
// the tabs inside the tab).
TEST(WallStrip, SlotColumnsAlternate) {
  const double t = 2, D = 50, db = 1;
  for (int32_t n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    TFingerShapeParams p = Params(t, 10, 20);
    p.FSplineCount = n;
    p.FLockDepth = false;
    Laid l = Lay(p, Circle(50));
    TZelkOneShape strip, legend;
    TNodeSimple origin{0, 0};
    BuildWallStrip(p, origin, strip, legend, 1, -1, 0, 0, l.fingers, *l.split);
    const std::vector<TZelkOneSegment> dashes = Dashes(strip);
    const int P = static_cast<int>(l.fingers.size());
    EXPECT_EQ(static_cast<int>(dashes.size()), (P - 1) * 6 * n + 6 * n - 2);

    // The first period, column by column.
    const TOneFinger f = StripFingerLengths(p, *l.split, l.fingers, -1).front();
    size_t d = 0;
    for (int32_t j = 1; j <= 4 * n; ++j) {
      SCOPED_TRACE(j);
      double x = f.gF2 + (f.Width - (f.gF2 - f.gOffset)) * (j - 3 * n) / n;
      if (j <= n) x = f.gOffset + (f.gF1 - f.gOffset) * j / n;
      if (n < j && j < 3 * n) x = f.gF1 + (f.gF2 - f.gF1) * (j - n) / (2 * n);
      const bool inTab = n < j && j < 3 * n;
      const double bottom = inTab ? 0 : t, top = inTab ? D : D - t;
      std::vector<std::pair<double, double>> want;
      if (j % 2 == 1) {
        want = {{bottom + t, top - t}};
      } else {
        const double h = (top - bottom - db) / 2;
        want = {{bottom, bottom + h}, {bottom + h + db, top}};
      }
      for (const auto& [y1, y2] : want) {
        ASSERT_LT(d, dashes.size());
        EXPECT_NEAR(dashes[d].StartNode().X, x, 1e-9);
        EXPECT_EQ(dashes[d].EndNode().X, dashes[d].StartNode().X);
        EXPECT_NEAR(dashes[d].StartNode().Y, y1, 1e-9);
        EXPECT_NEAR(dashes[d].EndNode().Y, y2, 1e-9);
        ++d;
      }
    }
  }
}

// With the lock on, the start's groove (coefficient 0 or negative) keeps
// the columns within t of the strip's start free; a tongue does not.
TEST(WallStrip, NoSlotsInTheStartGroove) {
  TFingerShapeParams p = Params(2, 10, 10);  // periods of about 20: the first columns near 1.3 and 2.5
  p.FSplineCount = 4;
  Laid l = Lay(p, Circle(50));
  auto count = [&](bool lock, double start) {
    p.FLockDepth = lock;
    TZelkOneShape strip, legend;
    TNodeSimple origin{0, 0};
    BuildWallStrip(p, origin, strip, legend, 1, -1, start, 0, l.fingers, *l.split);
    return Dashes(strip).size();
  };
  const size_t all = count(false, 0);
  EXPECT_EQ(count(true, 0), all - 1);  // column 1 (one dash) left out, the alternation kept
  EXPECT_EQ(count(true, -1), all - 1);
  EXPECT_EQ(count(true, 1), all);
}

// Only curved periods are slotted; the last curved period before a
// straight one has no column on its end.
TEST(WallStrip, SlotsOnlyInCurvedPeriods) {
  TFingerShapeParams p = Params(2, 10, 20);
  TZelkOnePath path;
  path.AddSegment(Cubic({0, 0}, {20, 30}, {60, 30}, {80, 0}));
  TZelkOneSegment line;
  line.MakeLine(80, 0, 80, -100);
  path.AddSegment(line);
  Laid l = Lay(p, std::move(path));
  const TOneFingerArr F = StripFingerLengths(p, *l.split, l.fingers, 1);
  double curvedEnd = 0;
  for (const TOneFinger& f : F)
    if (f.Curve) curvedEnd = f.gOffset + f.Width;
  ASSERT_GT(curvedEnd, 0);
  ASSERT_FALSE(F.back().Curve);
  TZelkOneShape strip, legend;
  TNodeSimple origin{0, 0};
  BuildWallStrip(p, origin, strip, legend, 1, 1, 0, 0, l.fingers, *l.split);
  const std::vector<TZelkOneSegment> dashes = Dashes(strip);
  ASSERT_FALSE(dashes.empty());
  for (const TZelkOneSegment& d : dashes) EXPECT_LT(d.StartNode().X, curvedEnd - 1);

  Laid straight = Lay(p, PolyPath({{0, 0}, {100, 0}}));
  TZelkOneShape plain;
  BuildWallStrip(p, origin, plain, legend, 1, 1, 0, 0, straight.fingers, *straight.split);
  EXPECT_EQ(plain.Curve().PathCount(), 1);
}

// A strip with little body height between the tabs: a dash that has no
// room is left out rather than drawn backwards across the strip.
TEST(WallStrip, DashesStayInsideALowStrip) {
  TFingerShapeParams p = Params(4, 10, 20);
  p.FDepth = 12;  // body 4, less than the 2 t a held dash keeps free
  Laid l = Lay(p, Circle(50));
  TZelkOneShape strip, legend;
  TNodeSimple origin{0, 0};
  BuildWallStrip(p, origin, strip, legend, 1, -1, 0, 0, l.fingers, *l.split);
  const std::vector<TZelkOneSegment> dashes = Dashes(strip);
  ASSERT_FALSE(dashes.empty());
  for (const TZelkOneSegment& d : dashes) {
    EXPECT_LT(d.StartNode().Y, d.EndNode().Y);
    EXPECT_GE(d.StartNode().Y, 0);
    EXPECT_LE(d.EndNode().Y, 12);
  }
}

// A curved period whose tab holds no segment keeps the tab's own length.
TEST(WallStrip, TabWithoutSegmentsKeepsItsLength) {
  const TZelkOnePath split = PolyPath({{0, 0}, {20, 0}, {40, 0}});  // midpoints 10 and 30
  const TOneFingerArr fingers = {{40, true, 0, 12, 28}};
  const TOneFingerArr F = StripFingerLengths(Params(4, 10, 20), split, fingers, 1);
  ASSERT_EQ(F.size(), 1u);
  EXPECT_EQ(F[0].gOffset, 0);
  EXPECT_NEAR(F[0].gF1, 20, 1e-9);
  EXPECT_NEAR(F[0].gF2, 36, 1e-9);  // 16 after the tab's start, as in the outline
  EXPECT_NEAR(F[0].Width, 56, 1e-9);
}

}  // namespace
}  // namespace zelk
