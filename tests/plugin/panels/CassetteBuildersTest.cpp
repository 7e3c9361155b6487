// The cassette builders: wall mounts, lock profiles and their places on an
// edge, corner holes, the "Grid" method, and OK writing what Apply was not
// asked to build.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "CassetteFixtures.h"
#include "plugin/panels/Cassette2018Form.h"
#include "plugin/panels/Cassette2018FormBuilders.h"
#include "support/FontCacheRelease.h"
#include "support/HostFakes.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

using namespace cassette_test;

constexpr double kPi = std::numbers::pi;

const std::string kMounts = "Can not place mounts with this parameters.";
const std::string kLocks = "Can not create locks with this parameters.";
const std::string kHoles = "Can not place holes with this parameters.";

class CassetteBuildersTest : public test::PresenterFixture {
 protected:
  ~CassetteBuildersTest() override { Cassette().CassetteShapes = std::make_unique<TZelkShapes>(); }
};

// --- Wall mounts ---

TEST_F(CassetteBuildersTest, TheKeyholeRunsSmoothlyRoundItsThreeCircles) {
  for (const auto& [wd, ww, wh] : {std::tuple{5.0, 10.0, 30.0}, {5.0, 5.0, 30.0}, {4.0, 12.0, 12.0}}) {
    SCOPED_TRACE(ww);
    TZelkOnePath keyhole = KeyholePath(wd, ww, wh);
    ASSERT_EQ(keyhole.SegmentCount(), 12);
    EXPECT_TRUE(keyhole.Closed());
    // WW wide and WH high, hanging from the upper round end's centre.
    ExpectBox(BoxOf(keyhole), -ww / 2, -(wh - wd / 2), ww / 2, wd / 2);
    // No kink where one segment meets the next: each leaves in the
    // direction the previous one arrived in (tangent points right).
    for (int32_t i = 0; i < 12; ++i) {
      const TZelkOneSegment& in = keyhole.GetSegment(i);
      const TZelkOneSegment& out = keyhole.GetSegment((i + 1) % 12);
      const TNodeSimple& at = in.EndNode();
      const TNodeSimple& before = in.Type_() ? in.EndControlNode() : in.StartNode();
      const TNodeSimple& after = out.Type_() ? out.StartControlNode() : out.EndNode();
      const double ax = at.X - before.X, ay = at.Y - before.Y, bx = after.X - at.X, by = after.Y - at.Y;
      if (std::hypot(ax, ay) < 1e-9 || std::hypot(bx, by) < 1e-9) continue;  // an arc of no sweep
      EXPECT_NEAR(ax * by - ay * bx, 0, 1e-9 * std::hypot(ax, ay) * std::hypot(bx, by)) << "joint " << i;
      EXPECT_GT(ax * bx + ay * by, 0) << "joint " << i;
    }
  }
}

TEST_F(CassetteBuildersTest, WallMountsFitTheOuterSideFlangesOrAreRefused) {
  struct Case {
    const char* what;
    void (*change)(TCassetteParameters&);
    int paths;  // 0: refused
  };
  const Case cases[] = {
      {"the defaults: two each side", [](TCassetteParameters&) {}, 4},
      {"only top", [](TCassetteParameters& p) { p.WMethod = 1; }, 2},
      {"no second height: the top pair only", [](TCassetteParameters& p) { p.WLY2 = 0; }, 2},
      {"flanges of 25 are too narrow", [](TCassetteParameters& p) { p.ZL = p.ZR = 25; }, 0},
      {"WW = WD: a plain slot", [](TCassetteParameters& p) { p.WW = p.WD; }, 4},
      {"WH < WW", [](TCassetteParameters& p) { p.WH = 9; }, 0},
      {"WD > WW", [](TCassetteParameters& p) { p.WD = 11; }, 0},
      {"WD = WW = WH: no slot to make", [](TCassetteParameters& p) { p.WD = p.WW = p.WH = 10; }, 0},
      {"higher than the face", [](TCassetteParameters& p) { p.WLY2 = 246; }, 0},
      {"the grid keeps its corners", [](TCassetteParameters& p) { p.WLY2 = 245; }, 4},
      {"other methods lose the outer flange's height",
       [](TCassetteParameters& p) {
         p.MethodIndex = cmClassic;
         p.WLY2 = 245;
       },
       0},
      {"the lower pair must clear the bottom flange",
       [](TCassetteParameters& p) {
         p.MethodIndex = cmClassic;
         p.WLY1 = p.WRY1 = 79;
       },
       0},
      {"the slot too near the edge", [](TCassetteParameters& p) { p.WX = 7; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCassetteParameters p = Example();
    c.change(p);
    TCassetteFeature f = CassetteWallMounts(p);
    if (c.paths == 0) {
      EXPECT_FALSE(f.Shape);
      EXPECT_EQ(f.Refusal, kMounts);
      continue;
    }
    ASSERT_TRUE(f.Shape);
    EXPECT_TRUE(f.Refusal.empty());
    ASSERT_EQ(f.Shape->Curve().PathCount(), c.paths);
    EXPECT_EQ(f.Shape->Color().Fill, -1);
    EXPECT_EQ(f.Shape->Color().Outline, 0);
    EXPECT_EQ(f.Shape->Color().Width, 0.003);
  }
  // WMethod "no": nothing, and nothing said.
  TCassetteParameters off = Example();
  off.WMethod = 0;
  off.ZL = 0;
  TCassetteFeature none = CassetteWallMounts(off);
  EXPECT_FALSE(none.Shape);
  EXPECT_TRUE(none.Refusal.empty());
}

TEST_F(CassetteBuildersTest, WallMountsHangFromTheirHeightsAboveTheFace) {
  TCassetteParameters p = Example();
  p.WRY1 = 140;
  p.WRY2 = 100;
  TCassetteFeature f = CassetteWallMounts(p);
  ASSERT_TRUE(f.Shape);
  // Left top, right top, left bottom, right bottom: each box from its upper
  // round end (r 2.5 above its centre) down WH.
  const double tops[][2] = {{15, 100 + 270}, {485, 100 + 240}, {15, 100 + 150}, {485, 100 + 140}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ExpectBox(BoxOf(f.Shape->Curve().GetPath(i)), tops[i][0] - 5, tops[i][1] - 27.5, tops[i][0] + 5, tops[i][1] + 2.5);
  }
}

// --- Locks ---

// The height of a lock profile's top: the middle of its fourth cubic.
double Peak(const TZelkOnePath& lock) {
  const TZelkOneSegment& s = lock.GetSegment(3);
  return (s.StartNode().Y + 3 * s.StartControlNode().Y + 3 * s.EndControlNode().Y + s.EndNode().Y) / 8;
}

TEST_F(CassetteBuildersTest, TheLockProfileIsScaledToItsPass) {
  TCassetteParameters p = Example();
  p.PL = p.PR = p.PT = p.PB = 30;
  p.D1Locks = true;
  std::string refusal;
  TZelkOnePath tab = CassetteLockPath(p, 1, refusal);
  EXPECT_TRUE(refusal.empty());
  ASSERT_EQ(tab.SegmentCount(), 7);
  EXPECT_FALSE(tab.Closed());
  // k = PL / 3 = 10: 10.608 along the edge, 12.804 out of it (its top, the
  // middle of the fourth cubic; the flattening comes within 0.01 of it).
  EXPECT_NEAR(Peak(tab), 12.804, 1e-9);
  const TRectDbl box = BoxOf(tab);
  EXPECT_NEAR(box.Left, -5.304, 1e-9);
  EXPECT_NEAR(box.Right, 5.304, 1e-9);
  EXPECT_NEAR(box.Top, 12.804, 0.01);
  // Pass 2 takes its scale from ZL.
  p.D2Locks = true;
  p.PL = p.PR = p.PT = p.PB = 50;
  p.ZL = p.ZR = p.ZT = p.ZB = 60;
  TZelkOnePath socket = CassetteLockPath(p, 2, refusal);
  EXPECT_NEAR(Peak(socket), 25.608, 1e-9);
}

TEST_F(CassetteBuildersTest, APassThatCannotCarryLocksLosesItsSwitch) {
  struct Case {
    const char* what;
    int pass;
    bool d1, d2;
    void (*change)(TCassetteParameters&);
    bool path, refused, switchAfter;
  };
  const Case cases[] = {
      {"second pass, all 50", 2, false, true, [](TCassetteParameters&) {}, true, false, true},
      {"second pass of 49.9", 2, false, true, [](TCassetteParameters& p) { p.ZB = 49.9; }, false, true, false},
      {"no second pass", 2, false, true, [](TCassetteParameters& p) { p.ZL = p.ZR = p.ZT = p.ZB = 0; }, false, true,
       false},
      {"second pass too deep for its side", 2, false, true,
       [](TCassetteParameters& p) { p.ZL = p.ZR = p.ZT = p.ZB = 160; }, false, true, false},
      {"first pass unequal", 1, true, false, [](TCassetteParameters& p) { p.PT = 40; }, false, true, false},
      {"second pass over unequal first passes", 2, false, true, [](TCassetteParameters& p) { p.PT = 40; }, false, true,
       false},
      {"switch off", 1, false, false, [](TCassetteParameters&) {}, false, false, false},
      // Kept as it always was: a face narrower than two walls is refused even
      // with both switches off.
      {"face narrower than two walls", 1, false, false, [](TCassetteParameters& p) { p.PW = 99; }, false, true, false},
      {"face lower than two walls", 2, false, true, [](TCassetteParameters& p) { p.PH = 99; }, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCassetteParameters p = Example();
    p.D1Locks = c.d1;
    p.D2Locks = c.d2;
    c.change(p);
    std::string refusal;
    TZelkOnePath path = CassetteLockPath(p, c.pass, refusal);
    EXPECT_EQ(path.SegmentCount() > 0, c.path);
    EXPECT_EQ(refusal, c.refused ? kLocks : "");
    EXPECT_EQ(c.pass == 1 ? p.D1Locks : p.D2Locks, c.switchAfter);
  }

  // The unit's routine says so in a box and clears the unit's switch, so
  // that the next call of the same build finds the pass without locks.
  TCassetteParameters& unit = Cassette().P = Example();
  unit.D2Locks = true;
  unit.ZT = 49.9;
  EXPECT_EQ(CreateLockPath(2).SegmentCount(), 0);
  EXPECT_EQ(CreateLockPath(2).SegmentCount(), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kLocks});
  EXPECT_FALSE(unit.D2Locks);
}

TEST_F(CassetteBuildersTest, LocksSitOnTheirEdgeAsTabAndSocket) {
  TCassetteParameters p = Example();
  p.PL = p.PR = p.PT = p.PB = 30;
  p.D1Locks = true;
  std::string refusal;
  const TZelkOnePath lock = CassetteLockPath(p, 1, refusal);

  // The tab at 0.4 of an edge running along +X bulges to its left (+Y),
  // as curve nodes in pairs.
  cassette::TArray tab;
  PlaceLockOnEdge(tab, lock, 0.5, false, 0, 0, 100, 0, 0.4);
  ASSERT_EQ(tab.Count, 14);
  for (const cassette::TNode& n : tab.Node) EXPECT_EQ(n._Type, 1);
  EXPECT_NEAR(tab.Node.front().X, 40 - 5.304, 1e-9);
  EXPECT_NEAR(tab.Node.back().X, 40 + 5.304, 1e-9);
  EXPECT_NEAR(tab.Node[7].Y, 11.34, 1e-9);  // the end of the fourth cubic
  EXPECT_NEAR(tab.Node[7].yn, 13.292, 1e-9);

  // The socket without a gap is the profile reversed at 0.6, bulging to the
  // right (-Y) and running from the edge's start side to its end side.
  cassette::TArray socket;
  PlaceLockOnEdge(socket, lock, 0, true, 0, 0, 100, 0, 0.4);
  ASSERT_EQ(socket.Count, 14);
  EXPECT_NEAR(socket.Node.front().X, 60 - 5.304, 1e-9);
  EXPECT_NEAR(socket.Node.back().X, 60 + 5.304, 1e-9);
  EXPECT_NEAR(socket.Node[7].Y, -11.34, 1e-9);

  // With a gap it is cut as a polyline 0.5 wider all round, its ends kept
  // on the edge.
  cassette::TArray wide;
  PlaceLockOnEdge(wide, lock, 0.5, true, 0, 0, 100, 0, 0.4);
  ASSERT_GT(wide.Count, 28);
  double deepest = 0;
  for (const cassette::TNode& n : wide.Node) {
    EXPECT_EQ(n._Type, 0);
    deepest = std::min(deepest, n.Y);
  }
  EXPECT_NEAR(deepest, -12.804 - 0.5, 0.01);
  EXPECT_NEAR(wide.Node.front().X, 60 - 5.304, 1e-9);
  EXPECT_NEAR(wide.Node.front().Y, 0, 1e-9);
  EXPECT_NEAR(wide.Node.back().X, 60 + 5.304, 1e-9);

  // Turned with a vertical edge running down: the tab bulges to +X.
  cassette::TArray down;
  PlaceLockOnEdge(down, lock, 0, false, 0, 100, 0, 0, 0.4);
  EXPECT_NEAR(down.Node.front().Y, 60 + 5.304, 1e-9);
  EXPECT_NEAR(down.Node[7].X, 11.34, 1e-9);

  // No lock, no nodes.
  cassette::TArray none;
  PlaceLockOnEdge(none, TZelkOnePath(), 0.5, true, 0, 0, 100, 0, 0.4);
  EXPECT_EQ(none.Count, 0);
}

TEST_F(CassetteBuildersTest, AContourWithATabAndASocketIsOneClosedPath) {
  // A 100 x 50 rectangle drawn clockwise, as the methods draw: a tab on its
  // top edge, its socket on the bottom edge.
  TCassetteParameters& p = Cassette().P = Example();
  p.PL = p.PR = p.PT = p.PB = 30;
  p.D1Locks = true;
  p.DLocksGap = 0.5;
  StartCassetteBuild();
  const TZelkOnePath lock = CreateLockPath(1);
  AddContourNode(0, 0, 0, 0, 0, 0, 0, 0);
  AddContourNode(0, 0, 0, 0, 50, 0, 0, 0);
  PlaceLockOnEdge(lock, false, 0, 50, 100, 50, 0.4);
  AddContourNode(0, 0, 0, 100, 50, 0, 0, 0);
  AddContourNode(0, 0, 0, 100, 0, 0, 0, 0);
  PlaceLockOnEdge(lock, true, 100, 0, 0, 0, 0.4);
  AddContourNode(0, 0, 0, 0, 0, 0, 0, 0);
  ContourToShape();
  TZelkOneShape& contour = Cassette().CassetteShapes->GetShape(0);
  ASSERT_EQ(contour.Curve().PathCount(), 1);
  TZelkOnePath& path = contour.Curve().GetPath(0);
  EXPECT_TRUE(path.Closed());
  // The tab stands out of the top edge at x = 40; the socket is cut into
  // the bottom edge under it, deeper by the gap.
  const TRectDbl box = BoxOf(path);
  EXPECT_EQ(box.Left, 0);
  EXPECT_EQ(box.Bottom, 0);
  EXPECT_EQ(box.Right, 100);
  EXPECT_NEAR(box.Top, 50 + 12.804, 0.01);
  EXPECT_TRUE(path.IsPointInsidePath(40, 60));
  EXPECT_FALSE(path.IsPointInsidePath(40, 10));
  EXPECT_TRUE(path.IsPointInsidePath(40, 14));
  EXPECT_TRUE(path.IsPointInsidePath(20, 10));
  EXPECT_TRUE(ui.Boxes.empty());
}

// --- The grid ---

class CassetteGridTest : public CassetteBuildersTest {
 protected:
  void Build(void (*change)(TCassetteParameters&)) {
    Cassette().P = Example();
    change(Cassette().P);
    CalculateCassetteGrid(Cassette().P);
    BuildGridCassette();
  }
  TZelkShapes& Shapes() { return *Cassette().CassetteShapes; }
  // The fold lines as (x1, y1, x2, y2), one per path.
  std::vector<std::vector<double>> Folds() {
    std::vector<std::vector<double>> out;
    TZelkOneCurve& c = Shapes().GetShape(1).Curve();
    for (int32_t i = 0; i < c.PathCount(); ++i) {
      TZelkOnePath& path = c.GetPath(i);
      EXPECT_EQ(path.SegmentCount(), 1);
      const TZelkOneSegment& s = path.GetSegment(0);
      out.push_back({s.StartNode().X, s.StartNode().Y, s.EndNode().X, s.EndNode().Y});
    }
    return out;
  }
};

TEST_F(CassetteGridTest, TheBlankIsTheFullRectangleWithItsFoldLinesInOrder) {
  Build([](TCassetteParameters&) {});
  ASSERT_EQ(Shapes().ShapeCount(), 3);  // contour, folds, mounts
  ExpectBox(Shapes().BoundBox(), 0, 0, 500, 600);
  TZelkOnePath& contour = Shapes().GetShape(0).Curve().GetPath(0);
  EXPECT_EQ(contour.SegmentCount(), 4);
  EXPECT_TRUE(contour.Closed());
  EXPECT_EQ(Shapes().GetShape(0).Color().Outline, 0);
  EXPECT_EQ(Shapes().GetShape(1).Color().Outline, 255);
  const std::vector<std::vector<double>> expected = {{50, 0, 50, 600},   {100, 0, 100, 600}, {450, 0, 450, 600},
                                                     {400, 0, 400, 600}, {0, 50, 500, 50},   {0, 100, 500, 100},
                                                     {0, 550, 500, 550}, {0, 500, 500, 500}};
  EXPECT_EQ(Folds(), expected);
  EXPECT_EQ(Shapes().GetShape(2).Curve().PathCount(), 4);
  EXPECT_TRUE(ui.Boxes.empty());
}

TEST_F(CassetteGridTest, APassOfNoDepthHasNoFoldLine) {
  Build([](TCassetteParameters& p) {
    p.ZL = 0;
    p.PL = 30;
    p.WMethod = 0;
  });
  ASSERT_EQ(Shapes().ShapeCount(), 2);
  const std::vector<double> left = {30, 0, 30, 600};
  EXPECT_EQ(Folds().front(), left);
  EXPECT_EQ(Folds().size(), 7u);

  // Without passes: the face alone, and no room for mounts.
  Build([](TCassetteParameters& p) { p.PL = p.PR = p.PT = p.PB = p.ZL = p.ZR = p.ZT = p.ZB = 0; });
  ASSERT_EQ(Shapes().ShapeCount(), 1);
  ExpectBox(Shapes().BoundBox(), 0, 0, 300, 400);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kMounts});
}

TEST_F(CassetteBuildersTest, FlaggedPointsTurnAboutTheirCentre) {
  const TFlaggedPoint turned = RotateFlaggedPoint(0, 0, 10, 0, kPi / 2, true);
  EXPECT_NEAR(turned.X, 0, 1e-12);
  EXPECT_NEAR(turned.Y, 10, 1e-12);
  EXPECT_TRUE(turned.Flag);
  const TFlaggedPoint centre = RotateFlaggedPoint(3, 4, 3, 4, 1, false);
  EXPECT_EQ(centre.X, 3);
  EXPECT_EQ(centre.Y, 4);
  EXPECT_FALSE(centre.Flag);
  const TFlaggedPoint made = MakeFlaggedPoint(1, 2, true);
  EXPECT_TRUE(made.X == 1 && made.Y == 2 && made.Flag);
}

}  // namespace
}  // namespace zelk
