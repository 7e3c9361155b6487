// The facade methods of the cassette tool (6 to 14): their contours and fold
// lines on the built-in example (a 300 x 400 face, every pass 50, 4 mm
// material), the features each adds, in order, and the messages they give.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "CassetteFixtures.h"
#include "plugin/panels/Cassette2018FormFacade.h"
#include "support/PresenterFixture.h"

namespace zelk {
namespace {

using namespace cassette_test;
using cassette::TArray;

using Point = TNodeSimple;
using Points = std::vector<Point>;

const std::string kMounts = "Can not place mounts with this parameters.";
const std::string kLocks = "Can not create locks with this parameters.";
const std::string kHoles = "Can not place holes with this parameters.";

bool Near(const Point& a, const Point& b) { return std::fabs(a.X - b.X) < kNear && std::fabs(a.Y - b.Y) < kNear; }

void ExpectCorners(const Points& actual, const Points& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i)
    EXPECT_TRUE(Near(actual[i], expected[i])) << "point " << i << ": (" << actual[i].X << ", " << actual[i].Y << ")";
}

// Where run stands in points as consecutive points; -1 when nowhere.
int Find(const Points& points, const Points& run) {
  for (size_t i = 0; i + run.size() <= points.size(); ++i) {
    bool all = true;
    for (size_t j = 0; j < run.size() && all; ++j) all = Near(points[i + j], run[j]);
    if (all) return static_cast<int>(i);
  }
  return -1;
}

// The area a closed polygon of corners encloses.
double Area(const Points& p) {
  double twice = 0;
  for (size_t i = 0; i + 1 < p.size(); ++i) twice += p[i].X * p[i + 1].Y - p[i + 1].X * p[i].Y;
  return std::fabs(twice) / 2;
}

int CurveNodes(const TArray& list) {
  int n = 0;
  for (const cassette::TNode& node : list.Node) n += node._Type == 1;
  return n;
}

// The example of a method with a change, its grid computed again.
TCassetteParameters Of(int32_t method, const std::function<void(TCassetteParameters&)>& change = {}) {
  TCassetteParameters p = Example(method);
  if (change) change(p);
  return Grid(p);
}

struct Outline {
  TArray contour, folds;
  Points Corners() const { return cassette_test::Corners(contour); }
  std::vector<Line> Folds() const { return Lines(folds); }
};

class CassetteFacadeTest : public test::PresenterFixture {
 protected:
  ~CassetteFacadeTest() override { Cassette().CassetteShapes = std::make_unique<TZelkShapes>(); }

  // The unit's build of a method from its example with a change.
  TZelkShapes& Build(int32_t method, const std::function<void(TCassetteParameters&)>& change = {}) {
    Cassette().P = Of(method, change);
    CassetteBuilderOf(method)();
    return *Cassette().CassetteShapes;
  }
  TZelkOnePath& ContourPath() { return Cassette().CassetteShapes->GetShape(ContourIndex()).Curve().GetPath(0); }
  // The contour is the first black shape of one path that is not a hole set.
  int32_t ContourIndex() {
    TZelkShapes& s = *Cassette().CassetteShapes;
    for (int32_t i = 0; i < s.ShapeCount(); ++i)
      if (s.GetShape(i).Curve().PathCount() == 1 && s.GetShape(i).Color().Outline == 0) return i;
    return -1;
  }
};

// --- 6 and 7: facade with overlap ---

TEST_F(CassetteFacadeTest, TheClassicOverlapIsACrossWithOptionalEarsInItsCorners) {
  // Without ears: twelve corners round the face and its four arms.
  Outline plain;
  FacadeOverlapClassicOutline(
      Of(cmFacadeOverlapClassic, [](TCassetteParameters& p) { p.Ushi_LT = p.Ushi_RT = p.Ushi_RB = p.Ushi_LB = false; }),
      plain.contour, plain.folds);
  ExpectCorners(plain.Corners(), {{100, 100},
                                  {0, 100},
                                  {0, 500},
                                  {100, 500},
                                  {100, 600},
                                  {400, 600},
                                  {400, 500},
                                  {500, 500},
                                  {500, 100},
                                  {400, 100},
                                  {400, 0},
                                  {100, 0},
                                  {100, 100}});
  // 300 x 400, two arms of 100 x 400 and two of 300 x 100.
  EXPECT_NEAR(Area(plain.Corners()), 120000 + 80000 + 60000, 1e-6);
  // Each line only for its pass; the horizontal arms' rectangle first.
  ExpectLines(plain.Folds(), {{50, 100, 50, 500},
                              {50, 500, 450, 500},
                              {450, 500, 450, 100},
                              {450, 100, 50, 100},
                              {100, 50, 100, 550},
                              {100, 550, 400, 550},
                              {400, 550, 400, 50},
                              {400, 50, 100, 50}});

  // With the four ears: three more corners each, every ear a 50 x 50 square
  // at the return flanges' level.
  Outline ears;
  FacadeOverlapClassicOutline(Of(cmFacadeOverlapClassic), ears.contour, ears.folds);
  EXPECT_EQ(ears.Corners().size(), 12u + 12u + 1u);
  EXPECT_NEAR(Area(ears.Corners()), 260000 + 4 * 2500, 1e-6);
  EXPECT_EQ(Find(ears.Corners(), {{100, 500}, {100, 550}, {50, 550}, {50, 600}, {100, 600}}), 3);

  // ZL 0: the left ears are as wide as the flange that is not there.
  Outline none;
  FacadeOverlapClassicOutline(Of(cmFacadeOverlapClassic, [](TCassetteParameters& p) { p.ZL = 0; }), none.contour,
                              none.folds);
  EXPECT_NEAR(Area(none.Corners()), 120000 + 2 * 300 * 100 + 50 * 400 + 100 * 400 + 2 * 2500, 1e-6);
  EXPECT_EQ(none.Folds().size(), 7u);
}

TEST_F(CassetteFacadeTest, TheClassicOverlapAddsWallMountsAndItsHoles) {
  TZelkShapes& s = Build(cmFacadeOverlapClassic);
  ASSERT_EQ(s.ShapeCount(), 4);  // contour, folds, wall mounts, holes
  EXPECT_TRUE(s.GetShape(0).Curve().GetPath(0).Closed());
  EXPECT_EQ(s.GetShape(2).Curve().PathCount(), 4);
  EXPECT_EQ(s.GetShape(3).Curve().PathCount(), 8);
  EXPECT_TRUE(ui.Boxes.empty());
  // Neither fits a blank without passes, and each says so; the cross is
  // built all the same.
  TZelkShapes& bare = Build(cmFacadeOverlapClassic,
                            [](TCassetteParameters& p) { p.PL = p.PT = p.PR = p.PB = p.ZL = p.ZR = p.ZT = p.ZB = 0; });
  ASSERT_EQ(bare.ShapeCount(), 1);
  ExpectBox(bare.BoundBox(), 0, 0, 300, 400);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kMounts, kHoles}));
}

TEST_F(CassetteFacadeTest, HoleOnEdgeOverlapCutsTheSideArmsAndCarriesEars) {
  Outline o;
  FacadeOverlapHoleOnEdgeOutline(Of(cmFacadeOverlapHoleOnEdge), TZelkOnePath(), o.contour, o.folds);
  // The side arms from 150 to 450, the ears triangles of 50.
  ExpectCorners(o.Corners(), {{100, 100}, {50, 150},  {0, 150},   {0, 450},   {50, 450},  {100, 500}, {50, 550},
                              {100, 550}, {100, 600}, {400, 600}, {400, 550}, {450, 550}, {400, 500}, {450, 450},
                              {500, 450}, {500, 150}, {450, 150}, {400, 100}, {450, 50},  {400, 50},  {400, 0},
                              {100, 0},   {100, 50},  {50, 50},   {100, 100}});
  // The vertical arms' rectangle first.
  ExpectLines(o.Folds(), {{100, 50, 100, 550},
                          {100, 550, 400, 550},
                          {400, 550, 400, 50},
                          {400, 50, 100, 50},
                          {50, 100, 50, 500},
                          {50, 500, 450, 500},
                          {450, 500, 450, 100},
                          {450, 100, 50, 100}});

  // A shallower left wall: its ears 30 high, its arm cut at 30 from the
  // face's corners.
  Outline shallow;
  FacadeOverlapHoleOnEdgeOutline(Of(cmFacadeOverlapHoleOnEdge, [](TCassetteParameters& p) { p.PL = 30; }),
                                 TZelkOnePath(), shallow.contour, shallow.folds);
  EXPECT_EQ(
      Find(shallow.Corners(), {{80, 100}, {50, 130}, {0, 130}, {0, 470}, {50, 470}, {80, 500}, {50, 530}, {80, 530}}),
      0);

  // At 95 degrees the cuts climb by tan 47.5 and the ears slant by its
  // inverse.
  TCassetteParameters p = Of(cmFacadeOverlapHoleOnEdge, [](TCassetteParameters& q) {
    q.DZA = 95;
    q.HalfAngleTan = std::tan(47.5 * std::numbers::pi / 180);
    q.HalfAngleCot = 1 / q.HalfAngleTan;
  });
  Outline wide;
  FacadeOverlapHoleOnEdgeOutline(p, TZelkOnePath(), wide.contour, wide.folds);
  const double T = p.HalfAngleTan;
  EXPECT_EQ(Find(wide.Corners(), {{100, 100}, {50, 100 + 50 * T}}), 0);
  EXPECT_EQ(Find(wide.Corners(), {{100, 500}, {100 - 50 / T, 550}, {100, 550}}), 5);
}

TEST_F(CassetteFacadeTest, HoleOnEdgeOverlapLocksEveryCornerInsteadOfHoles) {
  TZelkShapes& s = Build(cmFacadeOverlapHoleOnEdge, [](TCassetteParameters& p) {
    p.D1Locks = true;
    p.DLocksGap = 0;
  });
  // Eight locks of seven cubics each; no holes beside the locks.
  EXPECT_EQ(CurveNodes(Cassette().ContourNodes), 8 * 14);
  ASSERT_EQ(s.ShapeCount(), 2);
  TZelkOnePath& contour = ContourPath();
  EXPECT_TRUE(contour.Closed());
  // The top left corner: the ear's tab stands out beyond the mitre, the
  // arm's socket is cut into the arm below it.
  // The ear's tab sits 0.6 along the mitre from the face's corner, at (70,
  // 530), the arm's socket as far from it on the other mitre, at (70, 470);
  // both reach about 13 off their edge there.
  EXPECT_TRUE(contour.IsPointInsidePath(85, 540));   // the ear
  EXPECT_TRUE(contour.IsPointInsidePath(61, 521));   // the tab, beyond the ear's edge
  EXPECT_FALSE(contour.IsPointInsidePath(79, 461));  // the socket, cut into the arm
  EXPECT_TRUE(contour.IsPointInsidePath(60, 300));
  EXPECT_TRUE(ui.Boxes.empty());
  // Without locks the facade's holes; unequal walls refuse the locks.
  TZelkShapes& unequal = Build(cmFacadeOverlapHoleOnEdge, [](TCassetteParameters& p) {
    p.D1Locks = true;
    p.PT = 40;
  });
  EXPECT_EQ(CurveNodes(Cassette().ContourNodes), 0);
  EXPECT_EQ(unequal.ShapeCount(), 3);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kLocks});
}

// --- 8: facade with mounts ---

TEST_F(CassetteFacadeTest, FacadeWithMountsNarrowsTheBottomFlangeAndHasNoSideFlanges) {
  Outline o;
  FacadeMountsOutline(Of(cmFacadeMounts), TZelkOnePath(), TZelkOnePath(), o.contour, o.folds);
  // e = 4 + 3 = 7 at either end of the bottom return flange.
  ExpectCorners(o.Corners(),
                {{50, 100},  {0, 150},   {0, 450},   {50, 500},  {0, 550},   {50, 550},  {50, 600}, {350, 600},
                 {350, 550}, {400, 550}, {350, 500}, {400, 450}, {400, 150}, {350, 100}, {400, 50}, {350, 50},
                 {343, 50},  {343, 0},   {57, 0},    {57, 50},   {50, 50},   {0, 50},    {50, 100}});
  // The bottom return flange folds over the whole face width.
  ExpectLines(o.Folds(), {{50, 50, 50, 550},
                          {50, 550, 350, 550},
                          {350, 550, 350, 50},
                          {350, 50, 50, 50},
                          {50, 100, 350, 100},
                          {50, 500, 350, 500}});

  // Lowered top ears; a margin below 0 counts as none.
  Outline low;
  FacadeMountsOutline(Of(cmFacadeMounts,
                         [](TCassetteParameters& p) {
                           p.NTY = 10;
                           p.NBExtra = -2;
                         }),
                      TZelkOnePath(), TZelkOnePath(), low.contour, low.folds);
  EXPECT_EQ(Find(low.Corners(), {{50, 500}, {10, 540}, {50, 540}, {50, 550}, {50, 600}}), 3);
  EXPECT_EQ(Find(low.Corners(), {{350, 600}, {350, 550}, {350, 540}, {390, 540}, {350, 500}}), 8);
  EXPECT_GE(Find(low.Corners(), {{350, 50}, {346, 50}, {346, 0}, {54, 0}, {54, 50}, {50, 50}}), 0);
}

TEST_F(CassetteFacadeTest, StudNotchesSitAtTheirHeightsAndEndOnTheWallsOuterEdges) {
  struct Case {
    const char* what;
    std::function<void(TCassetteParameters&)> change;
    std::vector<double> left, right;  // the studs' heights, in the contour's order
  };
  const Case cases[] = {
      {"two a side", {}, {250, 400}, {400, 250}},
      {"a fourth on the right without a third",
       [](TCassetteParameters& p) {
         p.NRY1 = 110;
         p.NRY2 = p.NRY3 = p.NRY4 = 60;
         p.NRY4E = true;
       },
       {250, 400},
       {390, 270, 210}},
      {"four on the left",
       [](TCassetteParameters& p) {
         p.NLY1 = 110;
         p.NLY2 = p.NLY3 = p.NLY4 = 60;
         p.NLY3E = p.NLY4E = true;
       },
       {210, 270, 330, 390},
       {400, 250}},
      {"a deeper right wall", [](TCassetteParameters& p) { p.PR = 70; }, {250, 400}, {400, 250}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build(cmFacadeMounts, c.change);
    const TCassetteParameters& p = Cassette().P;
    EXPECT_TRUE(ui.Boxes.empty());
    const Points corners = Corners(Cassette().ContourNodes);
    // A stud's slot tops out 5 above it, 20 in from the face's edge; its
    // channel's floor (55 below it) and roof (15 below) start on the wall's
    // outer edge.
    int at = 0;
    for (const double y : c.left) {
      const int top = Find(corners, {{30, y + 5}});
      EXPECT_GT(top, at) << y;
      at = top;
      EXPECT_GE(Find(corners, {{0, y - 55}, {30, y - 55}}), 0) << y;
      EXPECT_GE(Find(corners, {{20, y - 15}, {0, y - 15}}), 0) << y;
    }
    for (const double y : c.right) {
      const int top = Find(corners, {{370, y + 5}});
      EXPECT_GT(top, at) << y;
      at = top;
      EXPECT_GE(Find(corners, {{p.X4, y - 15}, {p.X3 + 30, y - 15}}), 0) << y;
      EXPECT_GE(Find(corners, {{p.X3 + 20, y - 55}, {p.X4, y - 55}}), 0) << y;
    }
    // Nine points a notch; the rest is the outline without notches.
    const size_t notches = c.left.size() + c.right.size();
    EXPECT_EQ(corners.size(), 23 + 9 * notches);
    TZelkOnePath& contour = ContourPath();
    EXPECT_TRUE(contour.Closed());
    ExpectBox(BoxOf(contour), 0, 0, p.X4, 600);
  }
}

TEST_F(CassetteFacadeTest, FacadeWithMountsPutsScrewHolesFirstAndReportsInOrder) {
  TZelkShapes& s = Build(cmFacadeMounts, [](TCassetteParameters& p) { p.NMethod = 1; });
  ASSERT_EQ(s.ShapeCount(), 4);  // screw holes, contour, folds, holes
  EXPECT_EQ(s.GetShape(0).Curve().PathCount(), 8);
  EXPECT_EQ(ContourIndex(), 1);
  EXPECT_EQ(s.GetShape(2).Color().Outline, 255);
  EXPECT_TRUE(ui.Boxes.empty());
  // Locks, mounts and holes all refused: the three messages in that order,
  // and the bare outline.
  TZelkShapes& bare = Build(cmFacadeMounts, [](TCassetteParameters& p) {
    p.D1Locks = true;
    p.PT = 40;
    p.NMethod = 1;
    p.NIX = 45;
    p.DOD = 25;
  });
  EXPECT_EQ(bare.ShapeCount(), 2);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kLocks, kMounts, kHoles}));
}

// --- 9 and 10 ---

TEST_F(CassetteFacadeTest, FacadeWithMounts2IsASquareCornerCrossWithTopCutouts) {
  Outline o;
  FacadeMounts2Outline(Of(cmFacadeMounts2), TZelkOnePath(), o.contour, o.folds);
  ExpectCorners(o.Corners(), {{50, 100},
                              {0, 100},
                              {0, 500},
                              {50, 500},
                              {50, 600},
                              {350, 600},
                              {350, 500},
                              {400, 500},
                              {400, 100},
                              {350, 100},
                              {350, 0},
                              {50, 0},
                              {50, 100}});
  ExpectLines(o.Folds(), {{0, 500, 400, 500},
                          {400, 100, 0, 100},
                          {50, 50, 50, 550},
                          {50, 550, 350, 550},
                          {350, 550, 350, 50},
                          {350, 50, 50, 50}});

  // With its notches (stud centres at 250 and 400 on both sides) and the
  // top flange's cut-outs after the fold lines.
  TZelkShapes& s = Build(cmFacadeMounts2);
  ASSERT_EQ(s.ShapeCount(), 3);
  EXPECT_EQ(s.GetShape(2).Curve().PathCount(), 2);
  const Points corners = Corners(Cassette().ContourNodes);
  const int l1 = Find(corners, {{30, 255}}), l2 = Find(corners, {{30, 405}});
  const int r1 = Find(corners, {{370, 405}}), r2 = Find(corners, {{370, 255}});
  EXPECT_TRUE(0 < l1 && l1 < l2 && l2 < r1 && r1 < r2);
  ExpectBox(BoxOf(ContourPath()), 0, 0, 400, 600);

  // The v2 notch, screw holes first, and a top flange no deeper than the
  // cut-outs.
  TZelkShapes& v2 = Build(cmFacadeMounts2, [](TCassetteParameters& p) { p.NMethod = 3; });
  EXPECT_EQ(Corners(Cassette().ContourNodes).size(), 13u + 4 * 6);
  EXPECT_EQ(v2.ShapeCount(), 3);
  TZelkShapes& screws = Build(cmFacadeMounts2, [](TCassetteParameters& p) {
    p.NMethod = 1;
    p.ZT = 5;
  });
  ASSERT_EQ(screws.ShapeCount(), 3);  // screw holes, contour, folds
  EXPECT_EQ(screws.GetShape(0).Curve().PathCount(), 8);
  EXPECT_EQ(Corners(Cassette().ContourNodes).size(), 13u);
}

TEST_F(CassetteFacadeTest, TheTriangleStandsItsWallsOffAnEquilateralFace) {
  Outline o;
  FacadeTriangleOutline(Of(cmFacadeTriangle), o.contour, o.folds);
  const double r = 50 * std::numbers::sqrt3;   // 100 at 30 degrees across
  const double h = 150 * std::numbers::sqrt3;  // the face's height
  ExpectCorners(o.Corners(), {{100, 100},
                              {100 - r, 150},
                              {250 - r, 150 + h},
                              {250, 100 + h},
                              {250 + r, 150 + h},
                              {400 + r, 150},
                              {400, 100},
                              {400, 0},
                              {100, 0},
                              {100, 100}});
  EXPECT_NEAR(100 - r, 13.397, kNear);
  EXPECT_NEAR(150 + h, 409.808, kNear);
  // The face's sides, then the return flanges' folds 50 out from them.
  const double fx = 100 - r / 2, gx = 250 + r / 2;
  ExpectLines(o.Folds(), {{100, 100, 250, 100 + h},
                          {250, 100 + h, 400, 100},
                          {400, 100, 100, 100},
                          {fx, 125, fx + 150, 125 + h},
                          {gx, 125 + h, gx + 150, 125},
                          {400, 50, 100, 50}});
  // No left return flange: no second fold there.
  Outline narrow;
  FacadeTriangleOutline(Of(cmFacadeTriangle, [](TCassetteParameters& p) { p.ZL = 0; }), narrow.contour, narrow.folds);
  EXPECT_EQ(narrow.Folds().size(), 5u);
  // The face 50 further left, the wall 50 deep.
  EXPECT_TRUE(Near(narrow.Corners()[1], {50 - r / 2, 125}));
}

// --- 11 and 12: flaps ---

TEST_F(CassetteFacadeTest, Overlap2ClosesItsCornersWithFlaps) {
  Outline o;
  FacadeOverlap2Outline(Of(cmFacadeOverlap2), TZelkOnePath(), TZelkOnePath(), o.contour, o.folds);
  ExpectCorners(o.Corners(), {{50, 100},
                              {0, 50},
                              {0, 550},
                              {50, 500},
                              {100, 550},
                              {100, 600},
                              {300, 600},
                              {300, 550},
                              {350, 500},
                              {400, 550},
                              {400, 50},
                              {350, 100},
                              {300, 50},
                              {300, 0},
                              {100, 0},
                              {100, 50},
                              {50, 100}});
  ExpectLines(o.Folds(), {{0, 100, 400, 100},
                          {0, 500, 400, 500},
                          {50, 100, 50, 500},
                          {350, 100, 350, 500},
                          {100, 550, 300, 550},
                          {300, 50, 100, 50}});

  // A left wall deeper than the bottom one: its flap runs on beside the
  // bottom return flange, which it folds with.
  Outline deep;
  FacadeOverlap2Outline(Of(cmFacadeOverlap2, [](TCassetteParameters& p) { p.PL = 80; }), TZelkOnePath(), TZelkOnePath(),
                        deep.contour, deep.folds);
  EXPECT_EQ(Find(deep.Corners(), {{80, 100}, {30, 50}, {30, 0}, {0, 0}, {0, 600}, {30, 600}, {30, 550}, {80, 500}}), 0);
  EXPECT_EQ(deep.Folds()[4], (Line{0, 50, 30, 50}));
  EXPECT_EQ(deep.Folds()[5], (Line{0, 550, 30, 550}));

  // A top wall as deep as half the face: a triangle, no return flange.
  Outline deepTop;
  FacadeOverlap2Outline(Of(cmFacadeOverlap2, [](TCassetteParameters& p) { p.PT = 150; }), TZelkOnePath(),
                        TZelkOnePath(), deepTop.contour, deepTop.folds);
  EXPECT_EQ(Find(deepTop.Corners(), {{50, 500}, {200, 650}, {350, 500}}), 3);
  EXPECT_EQ(deepTop.Folds().size(), 5u);
}

TEST_F(CassetteFacadeTest, Overlap2LocksEachFlapToItsWall) {
  TZelkShapes& s = Build(cmFacadeOverlap2, [](TCassetteParameters& p) {
    p.D1Locks = true;
    p.DLocksGap = 0;
    p.NMethod = 0;
  });
  EXPECT_EQ(CurveNodes(Cassette().ContourNodes), 8 * 14);
  ASSERT_EQ(s.ShapeCount(), 2);  // no holes
  TZelkOnePath& contour = ContourPath();
  EXPECT_TRUE(contour.Closed());
  // The lower left flap's tab stands beyond its cut (0.6 along from the
  // face corner (50, 100)); the bottom wall's socket is cut into it.
  EXPECT_TRUE(contour.IsPointInsidePath(29, 61));
  EXPECT_FALSE(contour.IsPointInsidePath(89, 79));
  EXPECT_TRUE(ui.Boxes.empty());
}

TEST_F(CassetteFacadeTest, OverlapDoubleJoinsTwoFacesInAV) {
  Outline o;
  FacadeOverlapDoubleOutline(Of(cmFacadeOverlapDouble), TZelkOnePath(), o.contour, o.folds);
  ExpectCorners(o.Corners(), {{50, 100},  {0, 50},    {0, 550},   {50, 500},  {100, 550}, {100, 600}, {300, 600},
                              {300, 550}, {350, 500}, {400, 550}, {400, 600}, {600, 600}, {600, 550}, {650, 500},
                              {700, 550}, {700, 50},  {650, 100}, {600, 50},  {600, 0},   {400, 0},   {400, 50},
                              {350, 100}, {300, 50},  {300, 0},   {100, 0},   {100, 50},  {50, 100}});
  ExpectLines(o.Folds(), {{0, 100, 700, 100},
                          {0, 500, 700, 500},
                          {50, 100, 50, 500},
                          {350, 100, 350, 500},
                          {650, 100, 650, 500},
                          {100, 550, 300, 550},
                          {400, 550, 600, 550},
                          {600, 50, 400, 50},
                          {300, 50, 100, 50}});

  // Material compensation: the left face's return flanges stop 4 short of
  // the V; their folds keep their length. Only where there is a flange.
  for (const double zt : {50.0, 0.0}) {
    SCOPED_TRACE(zt);
    Outline mc;
    FacadeOverlapDoubleOutline(Of(cmFacadeOverlapDouble,
                                  [zt](TCassetteParameters& p) {
                                    p.PW2MC = true;
                                    p.ZT = zt;
                                  }),
                               TZelkOnePath(), mc.contour, mc.folds);
    const double y4 = 500 + 50, y5 = y4 + zt;
    const int top = Find(mc.Corners(), {{100, y4}, {100, y5}, {296, y5}, {296, y4}, {300, y4}, {350, 500}});
    EXPECT_EQ(top >= 0, zt > 0);
    EXPECT_GE(Find(mc.Corners(), {{350, 100}, {300, 50}, {296, 50}, {296, 0}, {100, 0}}), 0);
    if (zt > 0) {
      EXPECT_EQ(mc.Folds()[5], (Line{100, 550, 300, 550}));
    }
  }
}

// --- 13 ---

TEST_F(CassetteFacadeTest, Overlap3JoinsTwoStudWalledFacesInAV) {
  Outline o;
  FacadeOverlap3Outline(Of(cmFacadeOverlap3), TZelkOnePath(), o.contour, o.folds);
  ExpectCorners(o.Corners(), {{50, 100},  {0, 150},   {0, 450},   {50, 500},  {0, 550},   {50, 550},  {50, 600},
                              {300, 600}, {300, 550}, {350, 500}, {400, 550}, {400, 600}, {650, 600}, {650, 550},
                              {700, 550}, {650, 500}, {700, 450}, {700, 150}, {650, 100}, {700, 50},  {650, 50},
                              {643, 50},  {643, 0},   {400, 0},   {400, 50},  {350, 100}, {300, 50},  {300, 0},
                              {57, 0},    {57, 50},   {50, 50},   {0, 50},    {50, 100}});
  ExpectLines(o.Folds(), {{350, 100, 350, 500},
                          {50, 50, 50, 550},
                          {50, 550, 650, 550},
                          {650, 550, 650, 50},
                          {650, 50, 50, 50},
                          {50, 100, 650, 100},
                          {50, 500, 650, 500}});

  // "Left": the right edge straight down, its bottom flange to the edge.
  Outline left;
  FacadeOverlap3Outline(Of(cmFacadeOverlap3, [](TCassetteParameters& p) { p.PW2Style = 1; }), TZelkOnePath(),
                        left.contour, left.folds);
  EXPECT_GE(Find(left.Corners(), {{400, 600}, {650, 600}, {650, 0}, {400, 0}}), 0);
  EXPECT_EQ(left.Folds().size(), 6u);
  // "Right": the left edge straight up from the face's corner.
  Outline right;
  FacadeOverlap3Outline(Of(cmFacadeOverlap3, [](TCassetteParameters& p) { p.PW2Style = 2; }), TZelkOnePath(),
                        right.contour, right.folds);
  EXPECT_EQ(Find(right.Corners(), {{50, 100}, {50, 600}, {300, 600}}), 0);
  EXPECT_EQ(Find(right.Corners(), {{300, 0}, {50, 0}, {50, 100}}), static_cast<int>(right.Corners().size()) - 3);
  EXPECT_EQ(right.Folds()[1], (Line{50, 550, 650, 550}));
}

TEST_F(CassetteFacadeTest, Overlap3WithoutRoomForAVIsOneWideFace) {
  TZelkShapes& s = Build(cmFacadeOverlap3, [](TCassetteParameters& p) {
    p.PT = 150;
    p.PW2 = 150;
    p.NMethod = 0;
  });
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Can not create two faces with this parameters."});
  // No V and no joint fold: the top runs straight from the left ear to the
  // right one.
  const Points corners = Corners(Cassette().ContourNodes);
  EXPECT_GE(Find(corners, {{50, 650}, {50, 700}, {500, 700}, {500, 650}}), 0);
  EXPECT_EQ(Lines(Cassette().FoldLines).size(), 6u);
  EXPECT_EQ(s.ShapeCount(), 3);  // contour, folds, holes
  EXPECT_TRUE(ContourPath().Closed());
}

// --- 14 ---

TEST_F(CassetteFacadeTest, TheTCornerLeavesItsLeavesOutAndWallsWhatIsLeft) {
  Outline o;
  FacadeTCornerOutline(Of(cmFacadeTCorner), o.contour, o.folds);
  // The right leaf: down the outer wall, under the bar into the leaf's
  // corner and straight back out, down the stem.
  EXPECT_EQ(Find(o.Corners(), {{450, 450},
                               {450, 350},
                               {400, 300},
                               {450, 250},
                               {400, 250},
                               {350, 250},
                               {300, 300},
                               {350, 250},
                               {350, 150},
                               {300, 100},
                               {350, 50},
                               {300, 50},
                               {300, 0},
                               {200, 0}}),
            8);
  EXPECT_EQ(o.Corners().front(), (Point{100, 500}));
  EXPECT_EQ(o.Corners().back(), (Point{100, 500}));
  ExpectLines(o.Folds(), {{100, 550, 400, 550},
                          {100, 500, 400, 500},
                          {400, 550, 400, 250},
                          {400, 300, 300, 300},
                          {300, 300, 300, 50},
                          {300, 100, 200, 100},
                          {300, 50, 200, 50},
                          {200, 50, 200, 300},
                          {200, 300, 100, 300},
                          {100, 250, 100, 550}});

  // No leaves: a rectangle with four mitred walls, 4 x 3 corners less the
  // ears' repeats, and return flanges at the top and bottom only.
  Outline plain;
  FacadeTCornerOutline(Of(cmFacadeTCorner, [](TCassetteParameters& p) { p.PWTR = p.PWTBL = 0; }), plain.contour,
                       plain.folds);
  ExpectCorners(plain.Corners(), {{100, 500}, {50, 550},  {100, 550}, {100, 600}, {400, 600}, {400, 550}, {450, 550},
                                  {400, 500}, {450, 450}, {450, 150}, {400, 100}, {450, 50},  {400, 50},  {400, 0},
                                  {100, 0},   {100, 50},  {50, 50},   {100, 100}, {50, 150},  {50, 450},  {100, 500}});
  EXPECT_EQ(plain.Folds().size(), 6u);

  // Walls of no depth on the right drop its folds; on the left they stay.
  Outline flat;
  FacadeTCornerOutline(Of(cmFacadeTCorner,
                          [](TCassetteParameters& p) {
                            p.PR = 0;
                            p.PL = 0;
                          }),
                       flat.contour, flat.folds);
  EXPECT_EQ(flat.Folds().size(), 7u);
  EXPECT_EQ(flat.Folds().back(), (Line{50, 250, 50, 550}));
}

TEST_F(CassetteFacadeTest, TheTCornersLeavesMustLeaveRoomForTheWalls) {
  struct Case {
    const char* what;
    std::function<void(TCassetteParameters&)> change;
    bool fits;
  };
  const Case cases[] = {
      {"the defaults: a leaf exactly two bottom walls wide", {}, true},
      {"a leaf narrower than two bottom walls", [](TCassetteParameters& p) { p.PWTR = 90; }, false},
      {"the leaves overlap",
       [](TCassetteParameters& p) {
         p.PWTL = 200;
         p.PWTR = 150;
       },
       false},
      {"a stem of 20", [](TCassetteParameters& p) { p.PWTL = p.PWTR = 140; }, true},
      {"a leaf lower than two side walls", [](TCassetteParameters& p) { p.PWTBL = 99; }, false},
      {"the bar lower than two side walls", [](TCassetteParameters& p) { p.PWTBR = 301; }, false},
      {"the face beside a leaf narrower than two bottom walls",
       [](TCassetteParameters& p) {
         p.PWTL = 0;
         p.PWTR = 201;
       },
       false},
      {"no right leaf: its sizes are not checked",
       [](TCassetteParameters& p) {
         p.PWTR = 0;
         p.PWTBR = 1;
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FacadeTCornerFits(Of(cmFacadeTCorner, c.change)), c.fits);
  }
  // The unit's build draws nothing and says why.
  TZelkShapes& s = Build(cmFacadeTCorner, [](TCassetteParameters& p) { p.PWTR = 90; });
  EXPECT_EQ(s.ShapeCount(), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Can not create with this parameters."});
}

// --- All methods ---

// Whether two edges cross each other properly (not where they merely touch
// or run along one another).
bool Cross(const TNodeSimple& a, const TNodeSimple& b, const TNodeSimple& c, const TNodeSimple& d) {
  const auto side = [](const TNodeSimple& p, const TNodeSimple& q, const TNodeSimple& r) {
    return (q.X - p.X) * (r.Y - p.Y) - (q.Y - p.Y) * (r.X - p.X);
  };
  constexpr double e = 1e-9;
  return side(a, b, c) * side(a, b, d) < -e && side(c, d, a) * side(c, d, b) < -e;
}

TEST_F(CassetteFacadeTest, NoContourCrossesItself) {
  struct Case {
    int32_t method;
    std::function<void(TCassetteParameters&)> change;
  };
  const auto locks = [](TCassetteParameters& p) { p.D1Locks = true; };
  const auto v2 = [](TCassetteParameters& p) { p.NMethod = 3; };
  const Case cases[] = {
      {cmFacadeOverlapClassic, {}},
      {cmFacadeOverlapHoleOnEdge, locks},
      {cmFacadeMounts, locks},
      {cmFacadeMounts,
       [](TCassetteParameters& p) {
         p.PR = 70;
         p.NTY = 20;
         p.NLY1 = p.NRY1 = 130;
         p.NLY2 = p.NLY3 = p.NLY4 = p.NRY2 = p.NRY3 = p.NRY4 = 60;
         p.NLY3E = p.NLY4E = p.NRY4E = true;
       }},
      {cmFacadeMounts2, v2},
      {cmFacadeTriangle, {}},
      {cmFacadeOverlap2, locks},
      {cmFacadeOverlap2, [](TCassetteParameters& p) { p.PL = 80; }},
      {cmFacadeOverlapDouble, [](TCassetteParameters& p) { p.PW2MC = true; }},
      {cmFacadeOverlap3, [](TCassetteParameters& p) { p.PW2MC = true; }},
      {cmFacadeOverlap3, [](TCassetteParameters& p) { p.PW2Style = 1; }},
      {cmFacadeTCorner, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    ui.Boxes.clear();
    Build(c.method, c.change);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
    TZelkOnePath& contour = ContourPath();
    ASSERT_TRUE(contour.Closed());
    contour.ApproximatePath(4);
    std::vector<TNodeSimple> ring;
    for (int32_t i = 0; i < contour.SegmentCount(); ++i) {
      const TZelkOneSegment& s = contour.GetSegment(i);
      for (int32_t j = 0; j + 1 < s.ApproxNodeCount(); ++j) ring.push_back(s.GetApproxNode(j));
    }
    const size_t n = ring.size();
    int crossings = 0;
    for (size_t i = 0; i < n; ++i)
      for (size_t j = i + 2; j < n; ++j)
        if (!(i == 0 && j == n - 1)) crossings += Cross(ring[i], ring[(i + 1) % n], ring[j], ring[(j + 1) % n]);
    EXPECT_EQ(crossings, 0);
  }
}

}  // namespace
}  // namespace zelk
