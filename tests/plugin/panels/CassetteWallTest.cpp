// The wall cassettes: "Classic", "Classic (3 tools)" and the three "Hole on
// edge" methods on the example blank (a 300 x 400 face, every pass 50: the
// face from (100, 100) to (400, 500), the blank 500 x 600), their locks, and
// the tilted walls with their multi-pass grooves.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "CassetteFixtures.h"
#include "plugin/panels/Cassette2018Form.h"
#include "plugin/panels/Cassette2018FormBuilders.h"
#include "plugin/panels/Cassette2018FormWall.h"
#include "support/PresenterFixture.h"

namespace zelk {
namespace {

using namespace cassette_test;
using cassette::TArray;

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180;

const std::string kLocks = "Can not create locks with this parameters.";

// The example without mounts and holes, so that a build gives the contour
// and the fold lines alone.
TCassetteParameters Plain(int32_t method) {
  TCassetteParameters p = Example(method);
  p.WMethod = 0;
  p.DOE = 0;
  p.DLocksGap = 0;
  return p;
}

// Recomputes the grid and the wall angle's half after a case changed sizes.
TCassetteParameters Sized(TCassetteParameters p) {
  p.HalfAngleTan = std::tan(p.DZA * kDegree / 2);
  p.HalfAngleCot = 1 / p.HalfAngleTan;
  return Grid(p);
}

struct Outline {
  TArray contour, folds;
};

Outline Draw(const TCassetteParameters& p, const TZelkOnePath& lock = TZelkOnePath()) {
  Outline o;
  switch (p.MethodIndex) {
    case cmClassic: ClassicCassetteOutline(p, lock, o.contour, o.folds); break;
    case cmHoleOnEdge: HoleOnEdgeCassetteOutline(p, lock, o.contour, o.folds); break;
    case cmHoleOnEdgeNonAsym: HoleOnEdgeNonAsymCassetteOutline(p, lock, o.contour, o.folds); break;
    case cmHoleOnEdgeV2: HoleOnEdgeV2CassetteOutline(p, lock, o.contour, o.folds); break;
    case cmClassic3Tools:
      ClassicCassetteContour(p, lock, o.contour);
      Classic3ToolsCassetteFolds(p, o.folds);
      break;
    default: ADD_FAILURE() << "not a wall cassette";
  }
  return o;
}

// Whether the corners run from a straight to b (either way round).
bool HasEdge(const std::vector<TNodeSimple>& c, TNodeSimple a, TNodeSimple b) {
  const auto near = [](TNodeSimple u, TNodeSimple v) { return std::hypot(u.X - v.X, u.Y - v.Y) < kNear; };
  for (size_t i = 0; i + 1 < c.size(); ++i) {
    if ((near(c[i], a) && near(c[i + 1], b)) || (near(c[i], b) && near(c[i + 1], a))) return true;
  }
  return false;
}

// The corners as a sorted set, mirrored about x = mx (when mirrorX) and
// y = my (when mirrorY), rounded to 0.001.
std::vector<std::pair<long, long>> CornerSet(const std::vector<TNodeSimple>& c, bool mirrorX, double mx, bool mirrorY,
                                             double my) {
  std::vector<std::pair<long, long>> out;
  for (const TNodeSimple& n : c) {
    const double x = mirrorX ? 2 * mx - n.X : n.X, y = mirrorY ? 2 * my - n.Y : n.Y;
    out.emplace_back(std::lround(x * 1000), std::lround(y * 1000));
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

class CassetteWallTest : public test::PresenterFixture {
 protected:
  ~CassetteWallTest() override { Cassette().CassetteShapes = std::make_unique<TZelkShapes>(); }
  // Builds the unit's result set with the method's own builder.
  TZelkShapes& Build(const TCassetteParameters& p) {
    Cassette().P = p;
    CassetteBuilderOf(p.MethodIndex)();
    return *Cassette().CassetteShapes;
  }
};

// --- "Classic" ---

TEST_F(CassetteWallTest, TheClassicBlankHasTwentyCornersAndChamferedFlanges) {
  TZelkShapes& s = Build(Plain(cmClassic));
  ASSERT_EQ(s.ShapeCount(), 2);
  ExpectBox(s.BoundBox(), 0, 0, 500, 600);
  TZelkOnePath& contour = s.GetShape(0).Curve().GetPath(0);
  EXPECT_EQ(contour.SegmentCount(), 20);
  EXPECT_TRUE(contour.Closed());
  EXPECT_EQ(s.GetShape(0).Color().Outline, 0);
  // Each flange's outer edge 100 shorter than its wall, a 45 degree
  // chamfer at each end, the corner squares cut away.
  const std::vector<TNodeSimple> c = Corners(Draw(Plain(cmClassic)).contour);
  EXPECT_TRUE(HasEdge(c, {0, 150}, {0, 450}));
  EXPECT_TRUE(HasEdge(c, {150, 600}, {350, 600}));
  EXPECT_TRUE(HasEdge(c, {500, 450}, {500, 150}));
  EXPECT_TRUE(HasEdge(c, {350, 0}, {150, 0}));
  EXPECT_TRUE(HasEdge(c, {50, 100}, {0, 150}));
  EXPECT_TRUE(HasEdge(c, {100, 100}, {50, 100}));
  EXPECT_TRUE(HasEdge(c, {100, 50}, {100, 100}));

  // Two rectangles of fold lines, each running on to the next pass's fold.
  EXPECT_EQ(s.GetShape(1).Color().Outline, 255);
  ASSERT_EQ(s.GetShape(1).Curve().PathCount(), 2);
  ExpectLines(Lines(Draw(Plain(cmClassic)).folds), {{50, 100, 50, 500},
                                                    {50, 500, 450, 500},
                                                    {450, 500, 450, 100},
                                                    {450, 100, 50, 100},
                                                    {100, 50, 100, 550},
                                                    {100, 550, 400, 550},
                                                    {400, 550, 400, 50},
                                                    {400, 50, 100, 50}});
}

TEST_F(CassetteWallTest, AClassicFlangeTooDeepForItsSideIsATriangle) {
  struct Case {
    const char* what;
    void (*change)(TCassetteParameters&);
    std::vector<std::pair<TNodeSimple, TNodeSimple>> edges;
  };
  const Case cases[] = {
      // 2 x 250 reaches 400: the left flange is its apex (ZL - 200,
      // Y2 + 200); the right one stays a trapezoid.
      {"ZL 250",
       [](TCassetteParameters& p) { p.ZL = 250; },
       {{{250, 100}, {50, 300}}, {{50, 300}, {250, 500}}, {{700, 150}, {700, 450}}}},
      {"ZL 200 reaches the side exactly",
       [](TCassetteParameters& p) { p.ZL = 200; },
       {{{200, 100}, {0, 300}}, {{0, 300}, {200, 500}}}},
      {"ZL 199.9 stays a trapezoid",
       [](TCassetteParameters& p) { p.ZL = 199.9; },
       {{{199.9, 100}, {0, 299.9}}, {{0, 299.9}, {0, 300.1}}}},
      {"ZT 150 over a face 300 wide",
       [](TCassetteParameters& p) {
         p.ZT = 150;
         p.ZB = 100;
       },
       {{{100, 600}, {250, 750}}, {{250, 750}, {400, 600}}, {{200, 0}, {300, 0}}}},
      // DZA 85: each end cut by 50 tan 42.5 deg = 45.8165 along the edge.
      {"DZA 85",
       [](TCassetteParameters& p) { p.DZA = 85; },
       {{{50, 100}, {0, 145.8165}}, {{0, 145.8165}, {0, 454.1835}}, {{145.8165, 600}, {354.1835, 600}}}},
      // Triangle when 2 T ZL >= PH: 2 tan 47.5 deg x 200 = 436.5 >= 436.
      {"DZA 95 uses the same factor in the test",
       [](TCassetteParameters& p) {
         p.DZA = 95;
         p.ZL = 200;
         p.PH = 436;
       },
       {{{200, 100}, {200 - 218 / std::tan(47.5 * kDegree), 318}}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TCassetteParameters p = Plain(cmClassic);
    k.change(p);
    p = Sized(p);
    const std::vector<TNodeSimple> c = Corners(Draw(p).contour);
    for (const auto& [a, b] : k.edges) {
      EXPECT_TRUE(HasEdge(c, a, b)) << a.X << "," << a.Y << " - " << b.X << "," << b.Y;
    }
  }
}

TEST_F(CassetteWallTest, APassOfNoDepthLeavesNoFoldAndNoEmptySegment) {
  TCassetteParameters p = Plain(cmClassic);
  p.ZL = 0;
  p.PB = 0;
  TZelkShapes& s = Build(Sized(p));
  TZelkOnePath& contour = s.GetShape(0).Curve().GetPath(0);
  EXPECT_TRUE(contour.Closed());
  for (int32_t i = 0; i < contour.SegmentCount(); ++i) {
    const TZelkOneSegment& seg = contour.GetSegment(i);
    EXPECT_GT(std::hypot(seg.EndNode().X - seg.StartNode().X, seg.EndNode().Y - seg.StartNode().Y), 1e-9) << i;
  }
  // Without ZL and PB: the other six lines.
  const std::vector<Line> folds = Lines(Draw(Sized(p)).folds);
  EXPECT_EQ(folds.size(), 6u);
  EXPECT_EQ(folds.front(), (Line{0, 450, 400, 450}));  // PT's, the face 50 lower
}

TEST_F(CassetteWallTest, SecondPassLocksAreTabsOnTheSideFlangesAndSocketsOnTheOthers) {
  TCassetteParameters p = Plain(cmClassic);
  p.D2Locks = true;
  // The tab stands out of the left flange's lower chamfer 60 % along it
  // from the fold, at (20, 130); the socket is cut into the top flange's
  // left chamfer at (130, 580). 8 mm off the chamfer, towards the
  // outside and towards the inside.
  const double off = 8 / std::sqrt(2.0);
  TZelkOnePath& without = Build(Plain(cmClassic)).GetShape(0).Curve().GetPath(0);
  without.ApproximatePath(4);
  EXPECT_FALSE(without.IsPointInsidePath(20 - off, 130 - off));
  EXPECT_TRUE(without.IsPointInsidePath(130 + off, 580 - off));

  TZelkShapes& s = Build(p);
  EXPECT_TRUE(ui.Boxes.empty());
  TZelkOnePath& contour = s.GetShape(0).Curve().GetPath(0);
  EXPECT_TRUE(contour.Closed());
  contour.ApproximatePath(4);
  EXPECT_TRUE(contour.IsPointInsidePath(20 - off, 130 - off));
  EXPECT_FALSE(contour.IsPointInsidePath(130 + off, 580 - off));
  // Eight locks: each its seven cubics and the stretch of chamfer before it
  // (a flat cubic, as the lock's first node is a curve node).
  int32_t cubics = 0;
  for (int32_t i = 0; i < contour.SegmentCount(); ++i) cubics += contour.GetSegment(i).Type_();
  EXPECT_EQ(cubics, 8 * 8);

  // Unequal second passes: said once, and the blank is drawn without locks.
  p.ZT = 40;
  TZelkShapes& plain = Build(Sized(p));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kLocks});
  EXPECT_EQ(plain.GetShape(0).Curve().GetPath(0).SegmentCount(), 20);
}

TEST_F(CassetteWallTest, ClassicThreeToolsFoldsTheFaceAndWallEdgesAndDrawsTheNotchesGreen) {
  TZelkShapes& s = Build(Plain(cmClassic3Tools));
  ASSERT_EQ(s.ShapeCount(), 3);
  // The same contour as "Classic".
  EXPECT_EQ(s.GetShape(0).Curve().GetPath(0).SegmentCount(), 20);
  ExpectLines(Lines(Draw(Plain(cmClassic3Tools)).folds), {{100, 100, 100, 500},
                                                          {100, 500, 400, 500},
                                                          {400, 500, 400, 100},
                                                          {400, 100, 100, 100},
                                                          {50, 100, 50, 500},
                                                          {450, 100, 450, 500},
                                                          {100, 50, 400, 50},
                                                          {100, 550, 400, 550}});
  // Four L-shaped paths, one a corner, on the notches' edges of the contour.
  TZelkOneShape& green = s.GetShape(2);
  EXPECT_EQ(green.Color().Outline, 256 * 255);
  EXPECT_EQ(green.Color().Width, 0.003);
  ASSERT_EQ(green.Curve().PathCount(), 4);
  const std::vector<TNodeSimple> c = Corners(Draw(Plain(cmClassic3Tools)).contour);
  for (int32_t i = 0; i < 4; ++i) {
    TZelkOnePath& l = green.Curve().GetPath(i);
    ASSERT_EQ(l.SegmentCount(), 2);
    for (int32_t k = 0; k < 2; ++k) {
      const TZelkOneSegment& seg = l.GetSegment(k);
      EXPECT_TRUE(HasEdge(c, seg.StartNode(), seg.EndNode())) << i << "/" << k;
    }
  }

  // Without a bottom wall there is no green shape, though the top corners
  // are still notched.
  TCassetteParameters p = Plain(cmClassic3Tools);
  p.PB = 0;
  TZelkShapes& noBottom = Build(Sized(p));
  ASSERT_EQ(noBottom.ShapeCount(), 2);
  EXPECT_TRUE(HasEdge(Corners(Draw(Sized(p)).contour), {400, 450}, {400, 500}));  // the top right one
}

TEST_F(CassetteWallTest, TheFeaturesFollowTheContourAndTheFoldLines) {
  // Contour, fold lines, (notches,) wall mounts, holes.
  for (const int32_t method : {cmClassic, cmClassic3Tools, cmHoleOnEdge, cmHoleOnEdgeNonAsym, cmHoleOnEdgeV2}) {
    SCOPED_TRACE(method);
    TCassetteParameters p = Example(method);
    p.DLocksGap = 0;
    TZelkShapes& s = Build(p);
    EXPECT_TRUE(ui.Boxes.empty());
    const int32_t first = method == cmClassic3Tools ? 3 : 2;
    ASSERT_EQ(s.ShapeCount(), first + 2);
    EXPECT_EQ(s.GetShape(first).Curve().PathCount(), 4);      // the keyholes
    EXPECT_GT(s.GetShape(first + 1).Curve().PathCount(), 4);  // the holes
    EXPECT_EQ(s.GetShape(first).Curve().GetPath(0).SegmentCount(), 12);
  }
}

// --- "Hole on edge" ---

TEST_F(CassetteWallTest, HoleOnEdgeMitresRunThroughTheFaceCorners) {
  const std::vector<TNodeSimple> c = Corners(Draw(Plain(cmHoleOnEdge)).contour);
  ASSERT_GE(c.size(), 2u);
  EXPECT_NEAR(c.front().X, 100, 1e-12);
  EXPECT_NEAR(c.back().Y, 100, 1e-12);
  for (const TNodeSimple corner : {TNodeSimple{100, 100}, {100, 500}, {400, 500}, {400, 100}}) {
    EXPECT_TRUE(std::any_of(c.begin(), c.end(), [&](TNodeSimple n) { return n.X == corner.X && n.Y == corner.Y; }));
  }
  // ZL = PV: the side flange is the plain rectangle (4', 18') and each ear a
  // triangle reaching PV beyond the return flange's fold (10, 12, 24, 26).
  EXPECT_TRUE(HasEdge(c, {50, 150}, {0, 150}));
  EXPECT_TRUE(HasEdge(c, {0, 150}, {0, 450}));
  EXPECT_TRUE(HasEdge(c, {50, 550}, {50, 600}));
  EXPECT_TRUE(HasEdge(c, {50, 600}, {100, 550}));
  EXPECT_TRUE(HasEdge(c, {450, 600}, {450, 550}));
  EXPECT_TRUE(HasEdge(c, {450, 50}, {450, 0}));
  EXPECT_TRUE(HasEdge(c, {50, 0}, {50, 50}));
  TZelkShapes& s = Build(Plain(cmHoleOnEdge));
  ExpectBox(s.BoundBox(), 0, 0, 500, 600);
  EXPECT_TRUE(s.GetShape(0).Curve().GetPath(0).Closed());
}

TEST_F(CassetteWallTest, HoleOnEdgeStripsFollowTheSmallerOfTheTwoPasses) {
  // ZL 30 with PV 50: the ear's strip is 30 high with a 45 degree end, the
  // side flange a rectangle from Y2 + 50 to Y3 - 50 (X1 = 30, X2 = 80).
  TCassetteParameters p = Plain(cmHoleOnEdge);
  p.ZL = 30;
  std::vector<TNodeSimple> c = Corners(Draw(Sized(p)).contour);
  EXPECT_TRUE(HasEdge(c, {30, 550}, {30, 580}));
  EXPECT_TRUE(HasEdge(c, {30, 580}, {50, 580}));
  EXPECT_TRUE(HasEdge(c, {50, 580}, {80, 550}));
  EXPECT_TRUE(HasEdge(c, {30, 150}, {0, 150}));
  EXPECT_TRUE(HasEdge(c, {0, 150}, {0, 450}));
  EXPECT_TRUE(HasEdge(c, {50, 20}, {30, 20}));  // the bottom-left ear alike

  // ZL 80 (X1 = 80, X2 = 130): the flange's ends run level for PV, then at 45
  // degrees to its outer edge; the ear is a triangle 50 high.
  p.ZL = 80;
  c = Corners(Draw(Sized(p)).contour);
  EXPECT_TRUE(HasEdge(c, {80, 150}, {30, 150}));
  EXPECT_TRUE(HasEdge(c, {30, 150}, {0, 180}));
  EXPECT_TRUE(HasEdge(c, {0, 180}, {0, 420}));
  EXPECT_TRUE(HasEdge(c, {0, 420}, {30, 450}));
  EXPECT_TRUE(HasEdge(c, {80, 550}, {80, 600}));
  EXPECT_TRUE(HasEdge(c, {80, 600}, {130, 550}));
}

TEST_F(CassetteWallTest, MethodsTwoAndFourAreSymmetricAboutBothAxesAndMethodThreeAboutOne) {
  for (const int32_t method : {cmHoleOnEdge, cmHoleOnEdgeNonAsym, cmHoleOnEdgeV2}) {
    SCOPED_TRACE(method);
    TCassetteParameters p = Plain(method);
    p.ZL = p.ZR = 30;
    p.ZT = p.ZB = 40;
    p = Sized(p);
    const std::vector<TNodeSimple> c = Corners(Draw(p).contour);
    const double mx = (p.X2 + p.X3) / 2, my = (p.Y2 + p.Y3) / 2;
    const auto same = CornerSet(c, false, 0, false, 0);
    EXPECT_EQ(CornerSet(c, true, mx, false, 0), same);
    EXPECT_EQ(CornerSet(c, false, 0, true, my) == same, method != cmHoleOnEdgeNonAsym);
  }
}

TEST_F(CassetteWallTest, HoleOnEdgeV2EarStripsLeanOutPastTheBlank) {
  TCassetteParameters p = Plain(cmHoleOnEdgeV2);
  p.ZL = p.ZR = 30;
  p = Sized(p);
  // ZT 50 > ZL 30: the top-left strip reaches X1 - ZT = -20.
  const std::vector<TNodeSimple> c = Corners(Draw(p).contour);
  EXPECT_TRUE(HasEdge(c, {30, 550}, {-20, 600}));
  EXPECT_TRUE(HasEdge(c, {-20, 600}, {30, 600}));
  EXPECT_TRUE(HasEdge(c, {0, 150 + 30}, {30, 150}));  // the side flange cut at 45 degrees from its base
  TZelkShapes& s = Build(p);
  ExpectBox(s.BoundBox(), -20, 0, p.FlatWidth + 20, 600);
}

TEST_F(CassetteWallTest, HoleOnEdgeFoldLinesRunThroughTheEarsTheirWallsOwn) {
  ExpectLines(Lines(Draw(Plain(cmHoleOnEdge)).folds), {{50, 150, 50, 450},
                                                       {100, 50, 100, 550},
                                                       {450, 150, 450, 450},
                                                       {400, 50, 400, 550},
                                                       {50, 50, 450, 50},
                                                       {100, 100, 400, 100},
                                                       {50, 550, 450, 550},
                                                       {100, 500, 400, 500}});
  ExpectLines(Lines(Draw(Plain(cmHoleOnEdgeV2)).folds), Lines(Draw(Plain(cmHoleOnEdge)).folds));
  // Method 3's bottom ears belong to the side walls.
  ExpectLines(Lines(Draw(Plain(cmHoleOnEdgeNonAsym)).folds), {{50, 50, 50, 450},
                                                              {100, 100, 100, 550},
                                                              {450, 50, 450, 450},
                                                              {400, 100, 400, 550},
                                                              {150, 50, 350, 50},
                                                              {50, 100, 450, 100},
                                                              {50, 550, 450, 550},
                                                              {100, 500, 400, 500}});
}

// Where each lock of a contour sits: the middle of its base, and whether it
// bulges to the left of the contour's way (out of a clockwise blank: a
// tab) or to the right (a socket).
struct PlacedLock {
  TNodeSimple at;
  bool tab;
};

std::vector<PlacedLock> Locks(const TArray& contour) {
  std::vector<PlacedLock> out;
  const std::vector<cassette::TNode>& n = contour.Node;
  for (size_t i = 0; i < n.size();) {
    if (n[i]._Type != 1) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < n.size() && n[j]._Type == 1) ++j;
    const cassette::TNode &a = n[i], &b = n[j - 1], &tip = n[i + 7];
    const double cross = (b.X - a.X) * (tip.Y - a.Y) - (b.Y - a.Y) * (tip.X - a.X);
    out.push_back({{(a.X + b.X) / 2, (a.Y + b.Y) / 2}, cross > 0});
    i = j;
  }
  return out;
}

TEST_F(CassetteWallTest, EveryMitreCarriesOneLockSixtyPercentFromTheFaceCorner) {
  // Face corner, far end of its mitre, tab; in the order of each table.
  struct Mitre {
    TNodeSimple corner, far;
    bool tab;
  };
  const std::vector<Mitre> twoAndFour = {{{100, 100}, {50, 150}, false},  {{100, 500}, {50, 450}, false},
                                         {{100, 500}, {50, 550}, true},   {{400, 500}, {450, 550}, true},
                                         {{400, 500}, {450, 450}, false}, {{400, 100}, {450, 150}, false},
                                         {{400, 100}, {450, 50}, true},   {{100, 100}, {50, 50}, true}};
  const std::vector<Mitre> three = {{{100, 100}, {50, 50}, true},    {{100, 500}, {50, 450}, false},
                                    {{100, 500}, {50, 550}, true},   {{400, 500}, {450, 550}, true},
                                    {{400, 500}, {450, 450}, false}, {{400, 100}, {450, 50}, true},
                                    {{400, 100}, {350, 50}, false},  {{100, 100}, {150, 50}, false}};
  for (const int32_t method : {cmHoleOnEdge, cmHoleOnEdgeNonAsym, cmHoleOnEdgeV2}) {
    SCOPED_TRACE(method);
    TCassetteParameters p = Plain(method);
    p.D1Locks = true;
    std::string refusal;
    const TZelkOnePath lock = CassetteLockPath(p, 1, refusal);
    const std::vector<PlacedLock> locks = Locks(Draw(p, lock).contour);
    const std::vector<Mitre>& expected = method == cmHoleOnEdgeNonAsym ? three : twoAndFour;
    ASSERT_EQ(locks.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
      const Mitre& m = expected[i];
      EXPECT_NEAR(locks[i].at.X, m.corner.X + 0.6 * (m.far.X - m.corner.X), kNear) << i;
      EXPECT_NEAR(locks[i].at.Y, m.corner.Y + 0.6 * (m.far.Y - m.corner.Y), kNear) << i;
      EXPECT_EQ(locks[i].tab, m.tab) << i;
    }
  }
  // The unit's build turns them into one closed contour.
  TCassetteParameters p = Plain(cmHoleOnEdge);
  p.D1Locks = true;
  TZelkOnePath& contour = Build(p).GetShape(0).Curve().GetPath(0);
  EXPECT_TRUE(contour.Closed());
  EXPECT_TRUE(ui.Boxes.empty());
}

// --- Tilted walls ---

TCassetteParameters Tilted(int32_t method, double left, double right) {
  TCassetteParameters p = Plain(method);
  p.PassAngleLeftCB = left != 0;
  p.PassAngleRightCB = right != 0;
  p.PassAngleLeft = left * kDegree;
  p.PassAngleRight = right * kDegree;
  return p;
}

TEST_F(CassetteWallTest, TheGrooveCountFollowsTheBendAndTheTool) {
  // 4 mm material, a 120 degree tool with a 2 mm bottom.
  TCassetteParameters p = Plain(cmClassic);
  ASSERT_EQ(p.DCW, 4);
  ASSERT_NEAR(p.PassAngleMPAngle, 120 * kDegree, 1e-12);
  ASSERT_EQ(p.PassAngleMPWidth, 2);
  EXPECT_EQ(MultiPassGrooveCount(p, 30 * kDegree), 3);
  EXPECT_EQ(MultiPassGrooveCount(p, 45 * kDegree), 2);
  EXPECT_EQ(MultiPassGrooveCount(p, 60 * kDegree), 1);  // g = -0.12
  EXPECT_EQ(MultiPassGrooveCount(p, 15 * kDegree), 4);
  EXPECT_EQ(MultiPassGrooveCount(p, 0), 1);
}

TEST_F(CassetteWallTest, ATiltedClassicWallWidensInTheFlatAndSlantsItsNeighboursEnds) {
  // 30 degrees, PL 50: the left wall is 100 wide in the flat; the top wall's
  // left end runs from (X2, Y3) to (X2 + 50 cot 30, Y4).
  TCassetteParameters p = Tilted(cmClassic, 30, 0);
  const Outline o = Draw(p);
  ASSERT_EQ(o.contour.Count, 21);
  const std::vector<TNodeSimple> c = Corners(o.contour);
  EXPECT_TRUE(HasEdge(c, {100, 100}, {0, 100}));
  EXPECT_TRUE(HasEdge(c, {0, 100}, {-50, 150}));
  EXPECT_TRUE(HasEdge(c, {100, 500}, {186.603, 550}));
  EXPECT_TRUE(HasEdge(c, {100, 100}, {186.603, 50}));
  EXPECT_TRUE(HasEdge(c, {450, 500}, {500, 450}));  // the right wall square
  // No triangle and no lock, whatever the flange and the lock given: the
  // flange 250 deep still ends at 45 degrees (P2 = (Xl - ZL, Y2 + ZL)).
  TCassetteParameters withLocks = Plain(cmClassic);
  withLocks.D2Locks = true;
  std::string refusal;
  const TZelkOnePath lock = CassetteLockPath(withLocks, 2, refusal);
  ASSERT_GT(lock.SegmentCount(), 0);
  p.ZL = 250;
  p = Sized(p);
  const Outline deep = Draw(p, lock);
  ASSERT_EQ(deep.contour.Count, 21);
  EXPECT_NEAR(deep.contour.Node[2].X, -50, 1e-9);
  EXPECT_NEAR(deep.contour.Node[2].Y, 350, 1e-9);

  // Checked at 90 degrees: the left flange is the 45 degree trapezoid and
  // the face's left fold covers Y2 .. Y3 only; the top and bottom walls'
  // ends are folded on their own.
  const Outline square = Draw(Tilted(cmClassic, 90, 0));
  const std::vector<TNodeSimple> s = Corners(square.contour);
  EXPECT_TRUE(HasEdge(s, {50, 100}, {0, 150}));
  EXPECT_TRUE(HasEdge(s, {0, 150}, {0, 450}));
  ExpectLines(Lines(square.folds), {{50, 100, 50, 500},
                                    {50, 500, 450, 500},
                                    {450, 500, 450, 100},
                                    {450, 100, 50, 100},
                                    {100, 100, 100, 500},
                                    {100, 500, 100, 550},
                                    {100, 550, 400, 550},
                                    {400, 550, 400, 500},
                                    {400, 500, 400, 100},
                                    {400, 100, 400, 50},
                                    {400, 50, 100, 50},
                                    {100, 50, 100, 100}});
}

// The x of every vertical fold line from y0 to y1 (or y1 to y0).
std::vector<double> VerticalsAt(const TArray& folds, double y0, double y1) {
  std::vector<double> out;
  for (const Line& l : Lines(folds)) {
    if (std::fabs(l[0] - l[2]) < 1e-9 && std::fabs(std::min(l[1], l[3]) - y0) < kNear &&
        std::fabs(std::max(l[1], l[3]) - y1) < kNear)
      out.push_back(l[0]);
  }
  return out;
}

void ExpectValues(const std::vector<double>& actual, const std::vector<double>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], kNear) << i;
}

TEST_F(CassetteWallTest, MultiPassGroovesSitWhereEachMethodPutsThem) {
  // 30 degrees leans the left wall in: three grooves on the face's fold,
  // centred on X2 by "Classic", ending at X2 by "Hole on edge".
  TCassetteParameters p = Tilted(cmClassic, 30, 0);
  p.PassAngleMPCB = true;
  // In the order drawn: the side flanges' folds at Xl and X4, the grooves,
  // the right wall's fold.
  ExpectValues(VerticalsAt(Draw(p).folds, 100, 500), {0, 450, 98, 100, 102, 400});
  p.MethodIndex = cmHoleOnEdge;
  ExpectValues(VerticalsAt(Draw(p).folds, 100, 500), {96, 98, 100, 400});

  // 150 degrees leans it out: the grooves are on the return flange's fold,
  // ending at Xl (method 1).
  p = Tilted(cmClassic, 150, 0);
  p.PassAngleMPCB = true;
  const double Xl = 100 - 50 / std::sin(150 * kDegree);
  ExpectValues(VerticalsAt(Draw(p).folds, 100, 500), {Xl - 4, Xl - 2, Xl, 450, 100, 400});

  // On the right the first-pass grooves start at X3 and run outwards, drawn
  // upwards; the return flange's start at Xr.
  p = Tilted(cmClassic, 0, 30);
  p.PassAngleMPCB = true;
  const double Xr = 400 + 100;
  ExpectValues(VerticalsAt(Draw(p).folds, 100, 500), {50, Xr, 100, 400, 402, 404});
  p = Tilted(cmClassic, 0, 150);
  p.PassAngleMPCB = true;
  ExpectValues(VerticalsAt(Draw(p).folds, 100, 500), {50, Xr, Xr + 2, Xr + 4, 100, 400});
}

TEST_F(CassetteWallTest, MultiPassAtRightAnglesDrawsThePlainFolds) {
  for (const int32_t method : {cmClassic, cmHoleOnEdge}) {
    SCOPED_TRACE(method);
    TCassetteParameters p = Tilted(method, 90, 90);
    const Outline plain = Draw(p);
    p.PassAngleMPCB = true;
    const Outline multi = Draw(p);
    ExpectLines(Lines(multi.folds), Lines(plain.folds));
  }
}

TEST_F(CassetteWallTest, TiltedHoleOnEdgeAtRightAnglesIsThePlainOutline) {
  // 33 points through the four face corners; with ZL <= PV the plain
  // method makes the same strips (no widths are compared when tilted).
  for (const double zl : {50.0, 30.0}) {
    SCOPED_TRACE(zl);
    TCassetteParameters p = Tilted(cmHoleOnEdge, 90, 90);
    p.ZL = p.ZR = zl;
    p = Sized(p);
    const Outline tilted = Draw(p);
    EXPECT_EQ(tilted.contour.Count, 33);
    TCassetteParameters plain = p;
    plain.PassAngleLeftCB = plain.PassAngleRightCB = false;
    EXPECT_EQ(CornerSet(Corners(tilted.contour), false, 0, false, 0),
              CornerSet(Corners(Draw(plain).contour), false, 0, false, 0));
  }
  // ZL 80 > PV: tilted, the strip beyond the ear is 80 high all the same.
  TCassetteParameters p = Tilted(cmHoleOnEdge, 90, 90);
  p.ZL = 80;
  p = Sized(p);
  EXPECT_TRUE(HasEdge(Corners(Draw(p).contour), {p.X1, 550}, {p.X1, 630}));
}

TEST_F(CassetteWallTest, ATiltedHoleOnEdgeWallKeepsItsMitreAt45Degrees) {
  // 60 degrees: the wall is PB / sin 60 wide in the flat, its mitre from the
  // face corner still 45 degrees.
  const TCassetteParameters p = Tilted(cmHoleOnEdge, 60, 0);
  const double wd = 50 / std::sin(60 * kDegree);
  const Outline o = Draw(p);
  ASSERT_EQ(o.contour.Count, 33);
  EXPECT_NEAR(o.contour.Node[1].X, 100 - wd, 1e-9);
  EXPECT_NEAR(o.contour.Node[1].Y, 100 + wd, 1e-9);
  // The top wall's corner turned by the wall's 60 degrees about (X2, Y3).
  EXPECT_NEAR(o.contour.Node[9].X, 100 + wd * std::cos(60 * kDegree), 1e-9);
  EXPECT_NEAR(o.contour.Node[9].Y, 500 + wd * std::sin(60 * kDegree), 1e-9);
  // 150 degrees: the mitre rises at 30 degrees.
  const Outline wide = Draw(Tilted(cmHoleOnEdge, 150, 0));
  EXPECT_NEAR(wide.contour.Node[1].Y - 100, (100 - wide.contour.Node[1].X) * std::tan(30 * kDegree), 1e-9);
}

TEST_F(CassetteWallTest, SlantedReturnFlangeGroovesStepAlongTheFold) {
  // 150 degrees on the left: three grooves on each slanted return flange
  // fold of the left wall's corners, w / cos 150 apart in x.
  TCassetteParameters p = Tilted(cmHoleOnEdge, 150, 0);
  const Outline plain = Draw(p);
  p.PassAngleMPCB = true;
  const Outline multi = Draw(p);
  const double d = 2 / std::cos(150 * kDegree);
  // R6 - R9 (the top) and R28 - R31 (the bottom) as three lines each.
  const auto lineOf = [](const TArray& c, size_t a, size_t b) {
    return Line{c.Node[a].X, c.Node[a].Y, c.Node[b].X, c.Node[b].Y};
  };
  const Line top = lineOf(plain.contour, 6, 9), bottom = lineOf(plain.contour, 28, 31);
  const std::vector<Line> lines = Lines(multi.folds);
  const auto has = [&](const Line& l) {
    return std::any_of(lines.begin(), lines.end(), [&](const Line& m) {
      return std::fabs(m[0] - l[0]) < kNear && std::fabs(m[1] - l[1]) < kNear && std::fabs(m[2] - l[2]) < kNear &&
             std::fabs(m[3] - l[3]) < kNear;
    });
  };
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(has({top[0] + i * d, top[1], top[2] + i * d, top[3]})) << i;
    EXPECT_TRUE(has({bottom[0] + i * d, bottom[1], bottom[2] + i * d, bottom[3]})) << i;
  }
  // And the side flange's own fold as three grooves: six lines more.
  EXPECT_EQ(lines.size(), Lines(plain.folds).size() + 3 * 2);
}

TEST_F(CassetteWallTest, OnlyClassicAndHoleOnEdgeTiltTheirWalls) {
  for (const int32_t method : {cmHoleOnEdgeNonAsym, cmHoleOnEdgeV2, cmClassic3Tools}) {
    SCOPED_TRACE(method);
    TCassetteParameters p = Tilted(method, 30, 150);
    p.PassAngleMPCB = true;
    const Outline tilted = Draw(p);
    const Outline plain = Draw(Plain(method));
    EXPECT_EQ(CornerSet(Corners(tilted.contour), false, 0, false, 0),
              CornerSet(Corners(plain.contour), false, 0, false, 0));
    ExpectLines(Lines(tilted.folds), Lines(plain.folds));
    // The builder likewise.
    TZelkShapes& s = Build(p);
    ExpectBox(s.BoundBox(), 0, 0, 500, 600);
  }
}

}  // namespace
}  // namespace zelk
