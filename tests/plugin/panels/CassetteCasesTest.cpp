// What must hold of the drawings the cassette tool's cases (tests/cases/24)
// expect, measured on the saved drawing itself, so that a snapshot taken of
// a wrong blank cannot pass: the cut contour, the fold lines in their order,
// the locks, wall mounts and holes, with their sizes and places.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "CassetteCaseDrawing.h"

namespace zelk {
namespace {

using namespace cassette_case;

TEST(CassetteCasesTest, TheGridIsTheWholeBlankFoldedAtEveryPassWithMountsInItsSideFlanges) {
  const Written w = Read("grid");
  EXPECT_EQ(w.untouched, std::vector<std::string>{"Label"});
  ASSERT_EQ(w.members.size(), 3u);  // contour, fold lines, mounts

  // 300 x 400 and 50 all round twice: a 500 x 600 rectangle.
  const Member& contour = w.members[0];
  ExpectHairline(contour, 0x000000);
  ASSERT_EQ(contour.subPaths.size(), 1u);
  const SubPath& blank = contour.subPaths[0];
  EXPECT_TRUE(blank.closed);
  EXPECT_EQ(blank.segments, 4u);
  EXPECT_NEAR(blank.box.Width(), 500, 1e-9);
  EXPECT_NEAR(blank.box.Height(), 600, 1e-9);

  // Left, right, bottom, top; the outer flange's line first on each side;
  // every line across the whole blank.
  const Member& folds = w.members[1];
  ExpectHairline(folds, 0xFF0000);
  ASSERT_EQ(folds.subPaths.size(), 8u);
  const double at[] = {50, 100, 450, 400, 50, 100, 550, 500};
  for (size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const Box& b = folds.subPaths[i].box;
    EXPECT_FALSE(folds.subPaths[i].closed);
    EXPECT_EQ(folds.subPaths[i].segments, 1u);
    if (i < 4) {
      EXPECT_NEAR(b.left - blank.box.left, at[i], 1e-9);
      EXPECT_NEAR(b.Width(), 0, 1e-9);
      EXPECT_NEAR(b.Height(), 600, 1e-9);
    } else {
      EXPECT_NEAR(b.bottom - blank.box.bottom, at[i], 1e-9);
      EXPECT_NEAR(b.Height(), 0, 1e-9);
      EXPECT_NEAR(b.Width(), 500, 1e-9);
    }
  }

  // Four keyholes 10 wide and 30 high, 15 in from the blank's sides, their
  // upper ends 270 and 150 above the face's bottom edge (100 up), each
  // inside its outer side flange beside the face.
  const Member& mounts = w.members[2];
  ExpectHairline(mounts, 0x000000);
  ASSERT_EQ(mounts.subPaths.size(), 4u);
  const double centreX[] = {15, 485, 15, 485}, upperCentreY[] = {370, 370, 250, 250};
  const Box leftFlange{blank.box.left, blank.box.bottom + 100, blank.box.left + 50, blank.box.bottom + 500};
  const Box rightFlange{blank.box.right - 50, blank.box.bottom + 100, blank.box.right, blank.box.bottom + 500};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const SubPath& k = mounts.subPaths[i];
    EXPECT_TRUE(k.closed);
    EXPECT_EQ(k.segments, 12u);
    EXPECT_NEAR(k.box.Width(), 10, 1e-9);
    EXPECT_NEAR(k.box.Height(), 30, 1e-9);
    EXPECT_NEAR((k.box.left + k.box.right) / 2 - blank.box.left, centreX[i], 1e-9);
    EXPECT_NEAR(k.box.top - 2.5 - blank.box.bottom, upperCentreY[i], 1e-9);
    EXPECT_TRUE(k.box.Within(i % 2 ? rightFlange : leftFlange));
  }
}

TEST(CassetteCasesTest, AGridWithoutPassesIsTheFaceAlone) {
  const Written w = Read("grid-no-passes");
  EXPECT_EQ(w.untouched, std::vector<std::string>{"Label"});
  ASSERT_EQ(w.members.size(), 1u);  // no fold lines, and no room for mounts
  ASSERT_EQ(w.members[0].subPaths.size(), 1u);
  const SubPath& face = w.members[0].subPaths[0];
  EXPECT_TRUE(face.closed);
  EXPECT_NEAR(face.box.Width(), 300, 1e-9);
  EXPECT_NEAR(face.box.Height(), 400, 1e-9);
}

// --- The wall cassettes (drawn where the blank's own origin is the
// drawing's, so that their figures are the blank's) ---

bool Near(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y) < 1e-3; }

bool HasNode(const SubPath& sp, Point p) {
  return std::any_of(sp.nodes.begin(), sp.nodes.end(), [&](Point n) { return Near(n, p); });
}

// Whether a straight segment of the member runs from a to b, either way.
bool HasLine(const Member& m, Point a, Point b) {
  for (const SubPath& sp : m.subPaths) {
    for (const auto& [u, v] : sp.lines) {
      if ((Near(u, a) && Near(v, b)) || (Near(u, b) && Near(v, a))) return true;
    }
  }
  return false;
}

size_t LineCount(const Member& m) {
  size_t n = 0;
  for (const SubPath& sp : m.subPaths) n += sp.lines.size();
  return n;
}

// The x of every vertical line of the member from y0 to y1, sorted.
std::vector<double> VerticalsAt(const Member& m, double y0, double y1) {
  std::vector<double> xs;
  for (const SubPath& sp : m.subPaths) {
    for (const auto& [u, v] : sp.lines) {
      if (std::fabs(u.x - v.x) < 1e-9 && std::fabs(std::min(u.y, v.y) - y0) < 1e-3 &&
          std::fabs(std::max(u.y, v.y) - y1) < 1e-3)
        xs.push_back(u.x);
    }
  }
  std::sort(xs.begin(), xs.end());
  return xs;
}

void ExpectValues(const std::vector<double>& actual, const std::vector<double>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-3) << i;
}

// Inside the polygon of a sub-path's nodes (crossing parity).
bool Inside(const SubPath& sp, Point p) {
  bool in = false;
  for (size_t i = 0, j = sp.nodes.size() - 1; i < sp.nodes.size(); j = i++) {
    const Point a = sp.nodes[i], b = sp.nodes[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
  }
  return in;
}

// How far the nodes beside the edge a -> b, and less than 30 off it, reach
// to its left (or right).
double Reach(const SubPath& sp, Point a, Point b, bool left) {
  const double len = std::hypot(b.x - a.x, b.y - a.y), ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
  double most = 0;
  for (const Point n : sp.nodes) {
    const double along = (n.x - a.x) * ux + (n.y - a.y) * uy;
    if (along < 0 || along > len) continue;
    const double side = (ux * (n.y - a.y) - uy * (n.x - a.x)) * (left ? 1 : -1);
    if (side < 30) most = std::max(most, side);
  }
  return most;
}

// The face from (100, 100) to (400, 500) and every pass 50 unless a case
// says otherwise.
void ExpectClassicFolds(const Member& folds) {
  ExpectHairline(folds, 0xFF0000);
  // Two closed rounds: the side flanges' folds and the face's side edges
  // run on, the top and bottom ones likewise.
  ASSERT_EQ(folds.subPaths.size(), 2u);
  const Box rounds[] = {{50, 100, 450, 500}, {100, 50, 400, 550}};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(folds.subPaths[i].closed);
    EXPECT_EQ(folds.subPaths[i].segments, 4u);
    EXPECT_NEAR(folds.subPaths[i].box.left, rounds[i].left, 1e-9);
    EXPECT_NEAR(folds.subPaths[i].box.bottom, rounds[i].bottom, 1e-9);
    EXPECT_NEAR(folds.subPaths[i].box.right, rounds[i].right, 1e-9);
    EXPECT_NEAR(folds.subPaths[i].box.top, rounds[i].top, 1e-9);
  }
}

TEST(CassetteCasesTest, TheClassicBlankHasChamferedFlangesMountsAndCornerHoles) {
  const Written w = Read("classic");
  EXPECT_EQ(w.untouched, std::vector<std::string>{"Label"});
  ASSERT_EQ(w.members.size(), 4u);  // contour, fold lines, mounts, holes

  // 20 corners: the corner squares cut away, each flange 100 shorter than
  // its wall at its outer edge.
  const Member& contour = w.members[0];
  ExpectHairline(contour, 0x000000);
  ASSERT_EQ(contour.subPaths.size(), 1u);
  const SubPath& blank = contour.subPaths[0];
  EXPECT_TRUE(blank.closed);
  EXPECT_EQ(blank.segments, 20u);
  EXPECT_EQ(blank.curves, 0u);
  EXPECT_NEAR(blank.box.left, 0, 1e-9);
  EXPECT_NEAR(blank.box.bottom, 0, 1e-9);
  EXPECT_NEAR(blank.box.Width(), 500, 1e-9);
  EXPECT_NEAR(blank.box.Height(), 600, 1e-9);
  EXPECT_TRUE(HasLine(contour, {0, 150}, {0, 450}));
  EXPECT_TRUE(HasLine(contour, {150, 600}, {350, 600}));
  EXPECT_TRUE(HasLine(contour, {50, 100}, {0, 150}));
  EXPECT_FALSE(Inside(blank, {75, 75}));  // a corner square
  ExpectClassicFolds(w.members[1]);

  // Four keyholes in the side flanges, upper ends 270 and 150 above the
  // face's bottom edge.
  const Member& mounts = w.members[2];
  ASSERT_EQ(mounts.subPaths.size(), 4u);
  for (const SubPath& k : mounts.subPaths)
    EXPECT_TRUE(k.box.Within({0, 100, 50, 500}) || k.box.Within({450, 100, 500, 500}));

  // Each corner: a plate (its window) with a rivet hole each side of its
  // diagonal, and a hole in each of the two flanges beside it.
  const Member& holes = w.members[3];
  ExpectHairline(holes, 0x000000);
  ASSERT_EQ(holes.subPaths.size(), 20u);
  size_t circles = 0, onBlank = 0;
  for (const SubPath& h : holes.subPaths) {
    if (std::fabs(h.box.Width() - 3) > 1e-6 || std::fabs(h.box.Height() - 3) > 1e-6) continue;
    ++circles;
    if (Inside(blank, {(h.box.left + h.box.right) / 2, (h.box.bottom + h.box.top) / 2})) ++onBlank;
  }
  EXPECT_EQ(circles, 16u);
  EXPECT_EQ(onBlank, 8u);
}

TEST(CassetteCasesTest, ClassicLocksAreTabsOnTheSideFlangesAndWiderSocketsOnTheOthers) {
  const Written w = Read("classic-locks");
  ASSERT_EQ(w.members.size(), 2u);  // no holes with locks, no mounts
  const SubPath& blank = w.members[0].subPaths.at(0);
  EXPECT_TRUE(blank.closed);
  EXPECT_NEAR(blank.box.Width(), 500, 1e-9);
  EXPECT_NEAR(blank.box.Height(), 600, 1e-9);
  // Four tabs as cubics (seven each, and the stretch of chamfer before it);
  // the four sockets cut as polylines 0.5 wider.
  EXPECT_EQ(blank.curves, 4u * 8u);
  // A lock scaled by ZL / 3 = 50 / 3: the tab's top nodes 1.134 k out of the
  // chamfer of the left flange, the socket 1.2804 k + 0.5 into the top one.
  const double k = 50.0 / 3;
  EXPECT_NEAR(Reach(blank, {50, 100}, {0, 150}, true), 1.134 * k, 1e-6);
  EXPECT_NEAR(Reach(blank, {0, 450}, {50, 500}, true), 1.134 * k, 1e-6);
  EXPECT_NEAR(Reach(blank, {100, 550}, {150, 600}, false), 1.2804 * k + 0.5, 0.05);
  EXPECT_NEAR(Reach(blank, {400, 50}, {350, 0}, false), 1.2804 * k + 0.5, 0.05);
  ExpectClassicFolds(w.members[1]);
}

TEST(CassetteCasesTest, ClassicThreeToolsDrawsTheNotchEdgesApartInGreen) {
  const Written w = Read("classic-3-tools");
  ASSERT_EQ(w.members.size(), 3u);
  EXPECT_EQ(w.members[0].subPaths.at(0).segments, 20u);
  // Red: round the face, then the walls' four outer edges one by one.
  const Member& red = w.members[1];
  ExpectHairline(red, 0xFF0000);
  ASSERT_EQ(red.subPaths.size(), 5u);
  EXPECT_TRUE(red.subPaths[0].closed);
  EXPECT_NEAR(red.subPaths[0].box.Width(), 300, 1e-9);
  EXPECT_NEAR(red.subPaths[0].box.Height(), 400, 1e-9);
  EXPECT_TRUE(HasLine(red, {50, 100}, {50, 500}));
  EXPECT_TRUE(HasLine(red, {100, 550}, {400, 550}));
  // Green: an L round each corner notch, on the contour's own edges.
  const Member& green = w.members[2];
  ExpectHairline(green, 0x00FF00);
  ASSERT_EQ(green.subPaths.size(), 4u);
  const Point corners[] = {{100, 100}, {400, 100}, {400, 500}, {100, 500}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const SubPath& l = green.subPaths[i];
    EXPECT_FALSE(l.closed);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_NEAR(l.box.Width(), 50, 1e-9);
    EXPECT_NEAR(l.box.Height(), 50, 1e-9);
    EXPECT_TRUE(HasNode(l, corners[i]));
    for (const auto& [a, b] : l.lines) EXPECT_TRUE(HasLine(w.members[0], a, b));
  }
}

TEST(CassetteCasesTest, HoleOnEdgeLocksEveryMitreAndKeepsItsEars) {
  const Written w = Read("hole-on-edge");
  ASSERT_EQ(w.members.size(), 4u);  // contour, folds, mounts, holes
  const Member& contour = w.members[0];
  const SubPath& blank = contour.subPaths.at(0);
  EXPECT_TRUE(blank.closed);
  // ZL 30: X1 30, X2 80, X3 380, X4 430, X5 480.
  EXPECT_NEAR(blank.box.left, 0, 1e-9);
  EXPECT_NEAR(blank.box.right, 480, 1e-9);
  EXPECT_NEAR(blank.box.Height(), 600, 1e-9);
  // Eight locks, all cubics without a gap; the walls meet at the face
  // corners.
  EXPECT_EQ(blank.curves, 8u * 8u);
  for (const Point c : {Point{80, 100}, {80, 500}, {380, 500}, {380, 100}}) EXPECT_TRUE(HasNode(blank, c));
  // The left ears' strips are 30 high with a 45 degree end; the right ones
  // are triangles 50 high.
  EXPECT_TRUE(HasLine(contour, {30, 580}, {50, 580}));
  EXPECT_TRUE(HasLine(contour, {50, 580}, {80, 550}));
  EXPECT_TRUE(HasLine(contour, {380, 550}, {430, 600}));
  EXPECT_TRUE(HasLine(contour, {30, 150}, {0, 150}));

  // Eight folds, one line each; the outer top and bottom ones run through
  // the ears.
  const Member& folds = w.members[1];
  ASSERT_EQ(folds.subPaths.size(), 8u);
  EXPECT_TRUE(HasLine(folds, {30, 150}, {30, 450}));
  EXPECT_TRUE(HasLine(folds, {80, 50}, {80, 550}));
  EXPECT_TRUE(HasLine(folds, {30, 50}, {430, 50}));
  EXPECT_TRUE(HasLine(folds, {30, 550}, {430, 550}));

  EXPECT_EQ(w.members[2].subPaths.size(), 2u);  // only the top keyholes
  // Four corner groups of two rivet holes and a plate with two more.
  EXPECT_EQ(w.members[3].subPaths.size(), 20u);
}

TEST(CassetteCasesTest, HoleOnEdgeNonAsymIsSymmetricOnlyAboutItsUpright) {
  const Written w = Read("hole-on-edge-non-asym");
  ASSERT_EQ(w.members.size(), 2u);
  const SubPath& blank = w.members[0].subPaths.at(0);
  EXPECT_TRUE(blank.closed);
  EXPECT_NEAR(blank.box.Width(), 500, 1e-9);
  EXPECT_NEAR(blank.box.Height(), 600, 1e-9);
  size_t mirroredX = 0, mirroredY = 0;
  for (const Point n : blank.nodes) {
    mirroredX += HasNode(blank, {500 - n.x, n.y});
    mirroredY += HasNode(blank, {n.x, 600 - n.y});
  }
  EXPECT_EQ(mirroredX, blank.nodes.size());
  EXPECT_LT(mirroredY, blank.nodes.size());
  // The bottom ears on the side walls: the bottom flange between the walls'
  // mitres, the side folds down to Y1.
  EXPECT_TRUE(HasLine(w.members[1], {150, 50}, {350, 50}));
  EXPECT_TRUE(HasLine(w.members[1], {50, 50}, {50, 450}));
  EXPECT_TRUE(HasLine(w.members[0], {0, 50}, {50, 100}));
}

TEST(CassetteCasesTest, HoleOnEdgeV2EarStripsLeanPastTheBlanksSides) {
  const Written w = Read("hole-on-edge-v2");
  ASSERT_EQ(w.members.size(), 2u);
  const SubPath& blank = w.members[0].subPaths.at(0);
  EXPECT_TRUE(blank.closed);
  EXPECT_EQ(blank.segments, 32u);
  // ZL = ZR = 30 and ZT = ZB = 50: the blank is 460 wide, the strips reach
  // 20 past either side.
  EXPECT_NEAR(blank.box.left, -20, 1e-9);
  EXPECT_NEAR(blank.box.right, 480, 1e-9);
  EXPECT_TRUE(HasLine(w.members[0], {30, 550}, {-20, 600}));
  EXPECT_TRUE(HasLine(w.members[0], {430, 50}, {480, 0}));
}

TEST(CassetteCasesTest, TiltedClassicWallsWidenAndTheirFoldsAreGrooved) {
  const Written w = Read("classic-tilted");
  ASSERT_EQ(w.members.size(), 2u);
  const SubPath& blank = w.members[0].subPaths.at(0);
  EXPECT_TRUE(blank.closed);
  EXPECT_EQ(blank.segments, 20u);
  // 30 and 150 degrees: each side wall 100 wide in the flat.
  EXPECT_NEAR(blank.box.left, -50, 1e-9);
  EXPECT_NEAR(blank.box.right, 550, 1e-9);
  EXPECT_TRUE(HasLine(w.members[0], {100, 500}, {100 + 50 * std::sqrt(3.0), 550}));
  EXPECT_TRUE(HasLine(w.members[0], {400, 500}, {400 + 50 * std::sqrt(3.0), 550}));
  // Three grooves 2 apart centred on the left face edge (the wall leans
  // in), three from the right return fold outwards (it leans out).
  ExpectValues(VerticalsAt(w.members[1], 100, 500), {0, 98, 100, 102, 400, 500, 502, 504});
}

TEST(CassetteCasesTest, ATiltedHoleOnEdgeWallTurnsItsCornersAndGroovesItsReturnFolds) {
  const Written w = Read("hole-on-edge-tilted");
  ASSERT_EQ(w.members.size(), 2u);
  const SubPath& blank = w.members[0].subPaths.at(0);
  EXPECT_TRUE(blank.closed);
  // 33 points, the last back on the first; the square right wall's strips
  // as high as the wall is wide end in a point (R13 = R14, R23 = R24).
  EXPECT_EQ(blank.segments, 30u);
  // 150 degrees: the wall 100 wide in the flat, its mitres rising at 30
  // degrees from the face corners.
  const double s = 100 * std::tan(std::numbers::pi / 6);
  EXPECT_TRUE(HasLine(w.members[0], {100, 100}, {0, 100 + s}));
  EXPECT_TRUE(HasLine(w.members[0], {100, 500}, {0, 500 - s}));
  // The left return fold as three grooves ending at the wall's edge; the
  // slanted ones at its corners three each: six lines more than the
  // sixteen of the plain fold.
  ExpectValues(VerticalsAt(w.members[1], 100 + s, 500 - s), {-4, -2, 0});
  EXPECT_EQ(LineCount(w.members[1]), 16u + 6u);
}

}  // namespace
}  // namespace zelk
