// What must hold of the facade blanks the cassette tool's cases
// (tests/cases/24/facade-*) expect, measured on the saved drawings: each
// blank's size and cut contour, its corners and notches where the methods
// put them, its fold lines in order, and the mounts and holes beside it.
// Coordinates are taken from the blank's own origin, the lower left corner
// of its flat grid.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "CassetteCaseDrawing.h"

namespace zelk {
namespace {

using namespace cassette_case;

constexpr double kNear = 1e-6;
constexpr unsigned kBlack = 0x000000, kRed = 0xFF0000;

using Line = std::array<double, 4>;

// A case's blank: its group's members and the origin of its grid, which
// lies (dx, 0) left of the contour's box.
struct Blank {
  Written w;
  double ox = 0, oy = 0;

  Blank(const std::string& name, size_t contour, double dx = 0) : w(Read(name)) {
    EXPECT_EQ(w.untouched, std::vector<std::string>{"Label"});
    if (w.members.size() <= contour) {
      ADD_FAILURE() << "no contour";
      return;
    }
    const Box& b = w.members[contour].subPaths.at(0).box;
    ox = b.left - dx;
    oy = b.bottom;
  }
  const Member& operator[](size_t i) const { return w.members.at(i); }
  Point At(const Point& n) const { return {n.x - ox, n.y - oy}; }
  Point Centre(const SubPath& sp) const {
    return {(sp.box.left + sp.box.right) / 2 - ox, (sp.box.bottom + sp.box.top) / 2 - oy};
  }
  bool HasNode(const SubPath& sp, double x, double y) const {
    for (const Point& n : sp.nodes) {
      const Point p = At(n);
      if (std::fabs(p.x - x) < kNear && std::fabs(p.y - y) < kNear) return true;
    }
    return false;
  }
  // Every straight piece of a member's sub-paths, in order.
  std::vector<Line> Lines(const Member& m) const {
    std::vector<Line> out;
    for (const SubPath& sp : m.subPaths) {
      for (const auto& [from, to] : sp.lines) {
        const Point a = At(from), b = At(to);
        out.push_back({a.x, a.y, b.x, b.y});
      }
    }
    return out;
  }
};

void ExpectLines(const std::vector<Line>& actual, const std::vector<Line>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i)
    for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(actual[i][k], expected[i][k], kNear) << "line " << i;
}

void ExpectCentres(const Blank& b, const Member& m, size_t first, const std::vector<Point>& expected) {
  for (size_t i = 0; i < expected.size(); ++i) {
    const Point c = b.Centre(m.subPaths.at(first + i));
    EXPECT_NEAR(c.x, expected[i].x, kNear) << "path " << first + i;
    EXPECT_NEAR(c.y, expected[i].y, kNear) << "path " << first + i;
  }
}

// The contour: one closed path of that many segments and that size.
const SubPath& ExpectContour(const Member& m, size_t segments, double width, double height) {
  ExpectHairline(m, kBlack);
  EXPECT_EQ(m.subPaths.size(), 1u);
  const SubPath& c = m.subPaths.at(0);
  EXPECT_TRUE(c.closed);
  EXPECT_EQ(c.segments, segments);
  EXPECT_NEAR(c.box.Width(), width, 1e-3);
  EXPECT_NEAR(c.box.Height(), height, 1e-3);
  return c;
}

// The area inside a contour of straight segments.
double Area(const SubPath& sp) {
  double twice = 0;
  const auto& n = sp.nodes;
  for (size_t i = 0; i < n.size(); ++i) {
    const Point& a = n[i];
    const Point& b = n[(i + 1) % n.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::fabs(twice) / 2;
}

// Closed paths of that size, each.
void ExpectRound(const Member& m, size_t count, double diameter) {
  ASSERT_EQ(m.subPaths.size(), count);
  for (const SubPath& sp : m.subPaths) {
    EXPECT_TRUE(sp.closed);
    EXPECT_NEAR(sp.box.Width(), diameter, 1e-3);
    EXPECT_NEAR(sp.box.Height(), diameter, 1e-3);
  }
}

TEST(CassetteFacadeCasesTest, TheClassicOverlapIsACrossWithEarsMountsAndHoles) {
  const Blank b("facade-overlap-ears", 0);
  ASSERT_EQ(b.w.members.size(), 4u);  // contour, fold lines, wall mounts, holes
  // The cross of a 300 x 400 face and arms 100 deep, and four 50 x 50 ears.
  const SubPath& c = ExpectContour(b[0], 24, 500, 600);
  EXPECT_NEAR(Area(c), 120000 + 2 * 100 * 400 + 2 * 300 * 100 + 4 * 50 * 50, 1e-6);
  EXPECT_TRUE(b.HasNode(c, 50, 550) && b.HasNode(c, 450, 50));
  ExpectHairline(b[1], kRed);
  ExpectLines(b.Lines(b[1]), {{50, 100, 50, 500},
                              {50, 500, 450, 500},
                              {450, 500, 450, 100},
                              {450, 100, 50, 100},
                              {100, 50, 100, 550},
                              {100, 550, 400, 550},
                              {400, 550, 400, 50},
                              {400, 50, 100, 50}});
  // Keyholes 10 x 30 in the side arms' return flanges, beside the face.
  ASSERT_EQ(b[2].subPaths.size(), 4u);
  for (const SubPath& k : b[2].subPaths) {
    EXPECT_NEAR(k.box.Width(), 10, 1e-9);
    EXPECT_NEAR(k.box.Height(), 30, 1e-9);
    const Point centre = b.Centre(k);
    EXPECT_TRUE(centre.x < 50 || centre.x > 450);
    EXPECT_TRUE(centre.y > 100 && centre.y < 500);
  }
  // Holes of 3 in the middle of the first pass, 25 from each face corner.
  ExpectRound(b[3], 8, 3);
  ExpectCentres(b, b[3], 0,
                {{125, 75}, {75, 125}, {75, 475}, {125, 525}, {375, 525}, {425, 475}, {425, 125}, {375, 75}});
}

TEST(CassetteFacadeCasesTest, TheHoleOnEdgeOverlapLocksItsCorners) {
  const Blank b("facade-overlap-locks", 0);
  ASSERT_EQ(b.w.members.size(), 2u);  // the locks take the holes' place
  const SubPath& c = ExpectContour(b[0], b[0].subPaths.at(0).segments, 500, 600);
  // Four tabs of seven cubics on the ears, each reached along its edge by a
  // flat one; the sockets, widened by the gap, cut as polylines into the
  // arms.
  EXPECT_EQ(c.curves, 4 * 8u);
  EXPECT_GT(c.segments, 4 * 7 + 25 + 4 * 20u);
  // The side arms are cut from the face corners up to 50 above and below
  // the face; the ears are triangles of 50.
  for (const auto& [x, y] : {Point{0, 150}, Point{50, 450}, Point{50, 550}, Point{500, 150}, Point{450, 50}})
    EXPECT_TRUE(b.HasNode(c, x, y)) << x << ", " << y;
  ExpectHairline(b[1], kRed);
  const std::vector<Line> folds = b.Lines(b[1]);
  ASSERT_EQ(folds.size(), 8u);
  EXPECT_EQ(folds[0], (Line{100, 50, 100, 550}));  // the vertical rectangle first
  EXPECT_EQ(folds[4], (Line{50, 100, 50, 500}));
}

TEST(CassetteFacadeCasesTest, FacadeWithMountsHangsOnStudNotchesEndingOnBothWalls) {
  // The right wall 70 deep: the blank is 420 wide.
  const Blank b("facade-mounts-studs", 0);
  ASSERT_EQ(b.w.members.size(), 3u);  // contour, fold lines, holes
  // 22 sides, two more for the lowered ears, nine a notch.
  const SubPath& c = ExpectContour(b[0], 22 + 2 + 4 * 9, 420, 600);
  for (const double stud : {250.0, 400.0}) {
    SCOPED_TRACE(stud);
    // The slot tops out 5 above its stud, 20 in from the face's edge; the
    // channel (15 to 55 below the stud) starts on the outer edge.
    EXPECT_TRUE(b.HasNode(c, 30, stud + 5));
    EXPECT_TRUE(b.HasNode(c, 0, stud - 15) && b.HasNode(c, 0, stud - 55));
    EXPECT_TRUE(b.HasNode(c, 370, stud + 5));
    EXPECT_TRUE(b.HasNode(c, 420, stud - 15) && b.HasNode(c, 420, stud - 55));
  }
  // The top ears 10 lower than the walls they stand on; the bottom return
  // flange 7 short of either fold.
  EXPECT_TRUE(b.HasNode(c, 10, 540) && b.HasNode(c, 50, 540));
  EXPECT_TRUE(b.HasNode(c, 390, 540) && b.HasNode(c, 350, 540));
  EXPECT_TRUE(b.HasNode(c, 57, 0) && b.HasNode(c, 343, 0));
  ExpectLines(b.Lines(b[1]), {{50, 50, 50, 550},
                              {50, 550, 350, 550},
                              {350, 550, 350, 50},
                              {350, 50, 50, 50},
                              {50, 100, 350, 100},
                              {50, 500, 350, 500}});
  // The facade's holes and plates (five a corner) and the top flange's two
  // cut-outs, in its middle 20 in from the face's edges.
  ASSERT_EQ(b[2].subPaths.size(), 22u);
  ExpectCentres(b, b[2], 20, {{327.5, 575}, {75, 575}});
}

TEST(CassetteFacadeCasesTest, FacadeWithMounts2HasScrewHolesFirstAndTopCutouts) {
  const Blank b("facade-mounts2-screws", 1);
  ASSERT_EQ(b.w.members.size(), 4u);  // screw holes, contour, fold lines, cut-outs
  // Pairs 30 apart about 150 and 300 above the face's bottom (at 100), 20
  // in from the blank's sides: the right side first.
  ExpectHairline(b[0], kBlack);
  ExpectRound(b[0], 8, 5);
  ExpectCentres(b, b[0], 0,
                {{380, 235}, {380, 265}, {380, 385}, {380, 415}, {20, 235}, {20, 265}, {20, 385}, {20, 415}});
  const SubPath& c = ExpectContour(b[1], 12, 400, 600);
  EXPECT_NEAR(Area(c), 120000 + 2 * 50 * 400 + 2 * 300 * 100, 1e-6);
  ExpectLines(b.Lines(b[2]), {{0, 500, 400, 500},
                              {400, 100, 0, 100},
                              {50, 50, 50, 550},
                              {50, 550, 350, 550},
                              {350, 550, 350, 50},
                              {350, 50, 50, 50}});
  ASSERT_EQ(b[3].subPaths.size(), 2u);
  ExpectCentres(b, b[3], 0, {{327.5, 575}, {75, 575}});
}

TEST(CassetteFacadeCasesTest, TheTriangleIsEquilateralWithAWallOnEachSide) {
  const double s = std::sqrt(3.0) / 2;
  // The left wall's outer corner stands 100 cos 30 left of the face.
  const Blank b("facade-triangle", 0, 100 - 100 * s);
  ASSERT_EQ(b.w.members.size(), 2u);
  const SubPath& c = ExpectContour(b[0], 9, 300 + 200 * s, 150 + 300 * s);
  EXPECT_TRUE(b.HasNode(c, 250, 100 + 300 * s));  // the apex
  const std::vector<Line> folds = b.Lines(b[1]);
  ASSERT_EQ(folds.size(), 6u);
  // The face's three sides, each 300 long.
  for (size_t i = 0; i < 3; ++i)
    EXPECT_NEAR(std::hypot(folds[i][2] - folds[i][0], folds[i][3] - folds[i][1]), 300, kNear) << i;
  EXPECT_EQ(folds[5], (Line{400, 50, 100, 50}));
}

TEST(CassetteFacadeCasesTest, Overlap2LocksItsFlapsAndTakesSquareNotches) {
  const Blank b("facade-overlap2-locks", 0);
  ASSERT_EQ(b.w.members.size(), 2u);
  const SubPath& c = ExpectContour(b[0], b[0].subPaths.at(0).segments, 400, 600);
  EXPECT_EQ(c.curves, 4 * 8u);  // a tab on each flap, as above
  // Square slots 10 wide up to 5 above the studs at 250 and 400.
  for (const double stud : {250.0, 400.0}) {
    EXPECT_TRUE(b.HasNode(c, 25, stud + 5) && b.HasNode(c, 35, stud + 5)) << stud;
    EXPECT_TRUE(b.HasNode(c, 365, stud + 5) && b.HasNode(c, 375, stud + 5)) << stud;
  }
  ExpectLines(b.Lines(b[1]), {{0, 100, 400, 100},
                              {0, 500, 400, 500},
                              {50, 100, 50, 500},
                              {350, 100, 350, 500},
                              {100, 550, 300, 550},
                              {300, 50, 100, 50}});
}

TEST(CassetteFacadeCasesTest, OverlapDoubleFoldsTwoFacesAtAV) {
  const Blank b("facade-overlap-double", 0);
  ASSERT_EQ(b.w.members.size(), 2u);
  const SubPath& c = ExpectContour(b[0], 28, 700, 600);
  // The V down to the joint at the top and up to it at the bottom; the left
  // face's return flanges 4 short of it.
  for (const auto& [x, y] : {Point{350, 500}, Point{350, 100}, Point{296, 600}, Point{296, 550}, Point{296, 50},
                             Point{296, 0}, Point{400, 600}, Point{400, 0}})
    EXPECT_TRUE(b.HasNode(c, x, y)) << x << ", " << y;
  ExpectLines(b.Lines(b[1]), {{0, 100, 700, 100},
                              {0, 500, 700, 500},
                              {50, 100, 50, 500},
                              {350, 100, 350, 500},
                              {650, 100, 650, 500},
                              {100, 550, 300, 550},
                              {400, 550, 600, 550},
                              {600, 50, 400, 50},
                              {300, 50, 100, 50}});
}

TEST(CassetteFacadeCasesTest, Overlap3WithOnlyTheLeftWall) {
  const Blank b("facade-overlap3-left", 0);
  ASSERT_EQ(b.w.members.size(), 3u);  // contour, fold lines, holes
  // No right wall: the blank ends at the right face's edge, straight down.
  const SubPath& c = ExpectContour(b[0], 41, 650, 600);
  EXPECT_TRUE(b.HasNode(c, 650, 600) && b.HasNode(c, 650, 0));
  EXPECT_TRUE(b.HasNode(c, 350, 500) && b.HasNode(c, 350, 100));
  EXPECT_TRUE(b.HasNode(c, 30, 255) && b.HasNode(c, 30, 405));
  EXPECT_FALSE(b.HasNode(c, 670, 255));
  ExpectLines(b.Lines(b[1]), {{350, 100, 350, 500},
                              {50, 50, 50, 550},
                              {50, 550, 650, 550},
                              {650, 50, 50, 50},
                              {50, 100, 650, 100},
                              {50, 500, 650, 500}});
}

TEST(CassetteFacadeCasesTest, Overlap3WithoutRoomForAVIsOneWideFace) {
  const Blank b("facade-overlap3-one-face", 0);
  ASSERT_EQ(b.w.members.size(), 2u);
  // 150 + 300 wide, the top wall 150 deep: no V at the joint (x 200).
  const SubPath& c = ExpectContour(b[0], 24, 550, 700);
  for (const Point& n : c.nodes) EXPECT_NE(b.At(n).x, 200);
  for (const Line& l : b.Lines(b[1])) EXPECT_FALSE(l[0] == 200 && l[2] == 200);
  EXPECT_EQ(b.Lines(b[1]).size(), 6u);
}

TEST(CassetteFacadeCasesTest, TheTCornerWallsTheFaceLessItsLeaves) {
  // The blank starts at the left wall's outer edge, 50 right of its grid's
  // origin (the second pass on the left is not drawn).
  const Blank b("facade-t-corner", 0, 50);
  ASSERT_EQ(b.w.members.size(), 2u);
  const SubPath& c = ExpectContour(b[0], 34, 400, 600);
  // Into the right leaf's inner corner and back out; the stem 100 wide.
  EXPECT_TRUE(b.HasNode(c, 300, 300) && b.HasNode(c, 200, 300));
  EXPECT_TRUE(b.HasNode(c, 300, 0) && b.HasNode(c, 200, 0));
  ExpectLines(b.Lines(b[1]), {{100, 550, 400, 550},
                              {100, 500, 400, 500},
                              {400, 550, 400, 250},
                              {400, 300, 300, 300},
                              {300, 300, 300, 50},
                              {300, 100, 200, 100},
                              {300, 50, 200, 50},
                              {200, 50, 200, 300},
                              {200, 300, 100, 300},
                              {100, 250, 100, 550}});
}

TEST(CassetteFacadeCasesTest, ARefusedTCornerWritesNothing) {
  const Written w = Read("facade-t-corner-refused");
  EXPECT_EQ(w.untouched, std::vector<std::string>{"Label"});
  EXPECT_TRUE(w.members.empty());
}

}  // namespace
}  // namespace zelk
