// Junction refinement of the center-line engine: junctions of three
// branches, crossings of four, and short dangling ends.

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "CenterLineFixtures.h"
#include "plugin/centerline/CenterLine2014Glyph.h"

namespace zelk {
namespace {

using test::BlankEngine;
using test::EdgeList;
using test::LineList;
using test::PointAt;
using test::SetEdges;
using test::SetLines;
using test::SetPoints;
using Cell = std::pair<int32_t, int32_t>;
using Pairs = std::vector<std::pair<int32_t, int32_t>>;

// A junction (point 0) on a blank raster (every inscribed radius 0.1): its
// lines first, in the given order, then the continuations.
std::unique_ptr<TCenterLineEngine> Junction(const std::vector<Cell>& points, const std::vector<std::vector<int32_t>>& lines,
                                            int32_t size = 60) {
  auto e = BlankEngine(TCenterLineMethod::Fast, size, size);
  SetPoints(*e, points);
  for (const auto& [r, c] : points) e->SkeletonRaster[e->CellIndex(r, c)] = 2;
  e->SkeletonRaster[e->CellIndex(points[0].first, points[0].second)] = 4;
  SetLines(*e, lines);
  return e;
}

// Three branch lines that meet at (30.5, 30.25): near points a (36, 33),
// b (25, 33) and c (38, 19), far points (46, 38), (15, 38) and (44, 10).
std::unique_ptr<TCenterLineEngine> Y(Cell junction, Cell nearB = {25, 33}) {
  return Junction({junction, {36, 33}, nearB, {38, 19}, {46, 38}, {15, 38}, {44, 10}},
                  {{0, 1}, {0, 2}, {0, 3}, {1, 4}, {2, 5}, {3, 6}});
}

TEST(CenterLineThreeWay, JunctionMovesWhereItsBranchesMeet) {
  auto e = Y({33, 28});
  EXPECT_EQ(e->RefineJunctions(), 1);
  EXPECT_EQ(PointAt(*e, 0), (Cell{30, 30}));  // (30.5, 30.25) truncated
  EXPECT_EQ(e->CellCode(33, 28), 0);
  EXPECT_EQ(e->CellCode(30, 30), 1);
}

TEST(CenterLineThreeWay, JunctionOutsideTheFanOfItsBranchesStays) {
  auto e = Y({30, 40});  // the angles between the near points sum to about 152 degrees
  EXPECT_EQ(e->RefineJunctions(), 0);
  EXPECT_EQ(PointAt(*e, 0), (Cell{30, 40}));
  EXPECT_EQ(e->CellCode(30, 40), 4);
}

TEST(CenterLineThreeWay, PositionOutsideTheNearTriangleIsPulledBackOntoIt) {
  // Near point b on the other side of the meeting point: the triangle of
  // the near points no longer holds it; its nearest corner is b.
  auto e = Y({36, 28}, {33, 29});
  EXPECT_EQ(e->RefineJunctions(), 1);
  EXPECT_EQ(PointAt(*e, 0), (Cell{33, 29}));
}

TEST(CenterLineThreeWay, TJunctionMovesOntoTheStrokeButNotBeyondItsNearPoints) {
  struct Case {
    Cell near3, far3, expected;
  };
  // The stroke runs along row 20 from (20, 15) to (20, 25); the third
  // branch's line crosses row 20 at column 21.5, or at 26, beyond (20, 25).
  for (const Case& k : {Case{{25, 23}, {35, 26}, {20, 21}}, Case{{25, 28}, {35, 32}, {20, 25}}}) {
    auto e = Junction({{20, 20}, {20, 15}, {20, 25}, k.near3, {20, 5}, {20, 35}, k.far3},
                      {{0, 1}, {0, 2}, {0, 3}, {1, 4}, {2, 5}, {3, 6}});
    EXPECT_EQ(e->RefineJunctions(), 1);
    EXPECT_EQ(PointAt(*e, 0), k.expected);
  }
}

TEST(CenterLineThreeWay, ThreeBranchesWithoutDirectionStay) {
  auto e = Junction({{20, 20}, {15, 20}, {24, 16}, {24, 24}}, {{0, 1}, {0, 2}, {0, 3}});
  EXPECT_EQ(e->RefineJunctions(), 0);
  EXPECT_EQ(PointAt(*e, 0), (Cell{20, 20}));
}

TEST(CenterLineThreeWay, BentPairIsAStraightStrokeOnlyWhenTheThirdBranchIsDegenerate) {
  // A short end (14, 20) and two branches bent by about 164 degrees at
  // (21, 26). As branches 2 and 3 (the short end first) the 170 degree
  // limit applies: no straight stroke, the junction goes where their lines
  // cross. As branches 1 and 2 (the short end last) the limit is 150: a
  // straight stroke, and the junction goes onto it below the short end.
  const std::vector<Cell> points{{19, 20}, {14, 20}, {20, 14}, {21, 26}, {20, 4}, {24, 34}};
  auto a = Junction(points, {{0, 1}, {0, 2}, {0, 3}, {2, 4}, {3, 5}});
  EXPECT_EQ(a->RefineJunctions(), 1);
  EXPECT_EQ(PointAt(*a, 0), (Cell{20, 23}));
  auto b = Junction(points, {{0, 2}, {0, 3}, {0, 1}, {2, 4}, {3, 5}});
  EXPECT_EQ(b->RefineJunctions(), 1);
  EXPECT_EQ(PointAt(*b, 0), (Cell{20, 20}));
}

TEST(CenterLineThreeWay, LongAnchoredBranchKeepsCandidatesBeyondSixteenBits) {
  // Branch 1 runs 270 cells (squared 72900) from the junction at (150, 280)
  // to (150, 10) and carries the junction's tree neighbour (150, 276). The
  // other two lines cross its line at columns 390 and 281.5; the first
  // moves 100 cells (squared 10000) back to the span's end at column 290.
  // Both candidates count: the junction goes to their mean, column 285.75.
  auto e = Junction({{150, 280}, {150, 276}, {150, 10}, {140, 290}, {130, 190}, {160, 290}, {140, 273}},
                    {{0, 1, 2}, {0, 3}, {0, 5}, {3, 4}, {5, 6}}, 300);
  SetEdges(*e, {{0, 1}, {1, 2}, {0, 3}, {0, 5}});
  EXPECT_EQ(e->RefineJunctions(), 1);
  EXPECT_EQ(PointAt(*e, 0), (Cell{150, 285}));
}

TEST(CenterLineThreeWay, SegmentSpans) {
  double r = 5, c = 20;
  EXPECT_EQ(TCenterLineEngine::ClampToSegmentSpan(r, c, 10, 10, 20, 20), 0);  // columns decide: t = 1
  EXPECT_EQ(r, 5);
  c = 31;
  EXPECT_EQ(TCenterLineEngine::ClampToSegmentSpan(r, c, 10, 10, 20, 20), 346);  // to (20, 20): 225 + 121
  EXPECT_EQ(r, 20);
  EXPECT_EQ(c, 20);
  EXPECT_TRUE(TCenterLineEngine::WithinSegmentSpan(10, 10, 20, 20, 50, 15));  // columns decide
  EXPECT_TRUE(TCenterLineEngine::WithinSegmentSpan(10, 10, 30, 20, 15, 50));  // rows decide
  EXPECT_FALSE(TCenterLineEngine::WithinSegmentSpan(10, 10, 30, 20, 35, 15));
  EXPECT_FALSE(TCenterLineEngine::WithinSegmentSpan(10, 10, 20, 20, 10, 10));  // ends excluded
}

// ---- Crossings -----------------------------------------------------------------------

// A crossing at point 0 with the straight pair Ai - Aj (points 1 and 2, in
// this branch order) continuing to their far points (5 and 6), and two short
// branches (3 and 4) on the junction's side. Only the cells within three of
// the pair's line are filled.
std::unique_ptr<TCenterLineEngine> Crossing(Cell J, Cell Ai, Cell Aj) {
  const Cell Fi{Ai.first + (Ai.first - Aj.first) / 2, Ai.second + (Ai.second - Aj.second) / 2};
  const Cell Fj{Aj.first + (Aj.first - Ai.first) / 2, Aj.second + (Aj.second - Ai.second) / 2};
  auto e = Junction({J, Ai, Aj, {J.first + 4, J.second}, {J.first, J.second + 4}, Fi, Fj},
                    {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 5}, {2, 6}}, 100);
  const double dr = Aj.first - Ai.first, dc = Aj.second - Ai.second, len = std::hypot(dr, dc);
  for (int32_t r = 0; r < 100; ++r)
    for (int32_t c = 0; c < 100; ++c)
      if (std::abs((r - Ai.first) * dc - (c - Ai.second) * dr) / len <= 3) e->FillRaster[e->CellIndex(r, c)] = 1;
  SetEdges(*e, {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 5}, {2, 6}});
  return e;
}

TEST(CenterLineCrossing, JunctionFarFromAStraightPairSplitsOnlyBeyondSquaredDistance97) {
  // The foot of the junction on the pair's line is (50, 50) in both.
  auto split = Crossing({57, 57}, {60, 40}, {40, 60});  // squared distance 98
  split->RefineJunctions();
  ASSERT_EQ(split->PointCount, 8);
  EXPECT_EQ(PointAt(*split, 7), (Cell{50, 50}));
  EXPECT_EQ(split->CellCode(50, 50), 2);
  EXPECT_EQ(LineList(*split), (Pairs{{7, 1}, {7, 2}, {0, 3}, {0, 4}, {1, 5}, {2, 6}, {7, 0}}));
  EXPECT_EQ(EdgeList(*split), (Pairs{{7, 1}, {7, 2}, {0, 3}, {0, 4}, {1, 5}, {2, 6}, {7, 0}}));
  EXPECT_EQ(PointAt(*split, 0), (Cell{57, 57}));

  auto stays = Crossing({59, 54}, {58, 32}, {42, 68});  // squared distance 97
  stays->RefineJunctions();
  EXPECT_EQ(stays->PointCount, 7);
  EXPECT_EQ(LineList(*stays), (Pairs{{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 5}, {2, 6}}));
  EXPECT_EQ(PointAt(*stays, 0), (Cell{59, 54}));
}

TEST(CenterLineCrossing, StraightCrossingMovesToTheWidestCellOfTheLastPair) {
  // A plus of two strokes nine cells wide crossing at (50, 50), widened by
  // a disk of radius 10 around (50, 53). The junction sits at (52, 51);
  // each straight pair has the other pair's branches on both sides.
  auto e = Junction({{52, 51}, {40, 50}, {60, 50}, {50, 40}, {50, 60}, {30, 50}, {70, 50}, {50, 30}, {50, 70}},
                    {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 5}, {2, 6}, {3, 7}, {4, 8}}, 100);
  for (int32_t r = 0; r < 100; ++r)
    for (int32_t c = 0; c < 100; ++c) {
      const bool band = (r >= 46 && r <= 54 && c >= 20 && c <= 80) || (c >= 46 && c <= 54 && r >= 20 && r <= 80);
      const bool disk = (r - 50) * (r - 50) + (c - 53) * (c - 53) <= 100;
      e->FillRaster[e->CellIndex(r, c)] = band || disk ? 1 : 0;
    }
  EXPECT_DOUBLE_EQ(e->InscribedRadius(50, 53), 8.1);
  e->RefineJunctions();
  EXPECT_EQ(PointAt(*e, 0), (Cell{50, 53}));
  EXPECT_EQ(e->CellCode(50, 53), 4);  // the code moved with it
  EXPECT_EQ(e->CellCode(52, 51), 0);
  EXPECT_EQ(e->LineCount, 8);
}

// ---- Short ends ----------------------------------------------------------------------

TEST(CenterLineSnap, EndsNearADanglingEndAreTiedToIt) {
  // Dangling end p (20, 20) beside b (20, 24), whose only other neighbour
  // is c (20, 44); another line's end q lies 5 or 7 cells from p.
  struct Case {
    int32_t qRow;
    bool junctionAtB;
    Pairs lines;
    Cell b;
  };
  for (const Case& k : {Case{25, false, {{0, 1}, {1, 2}, {0, 4}}, {20, 34}},
                        Case{27, false, {{0, 1}, {1, 2}, {3, 4}}, {20, 34}},
                        Case{25, true, {{0, 1}, {1, 2}, {3, 4}, {1, 5}}, {20, 24}}}) {
    auto e = BlankEngine(TCenterLineMethod::Fast, 80, 80);
    SetPoints(*e, {{20, 20}, {20, 24}, {20, 44}, {k.qRow, 20}, {60, 20}, {30, 24}});
    std::vector<std::vector<int32_t>> lines{{0, 1}, {1, 2}, {3, 4}};
    if (k.junctionAtB) lines.push_back({1, 5});
    SetLines(*e, lines);
    e->SnapShortEnds();
    EXPECT_EQ(LineList(*e), k.lines) << k.qRow << " " << k.junctionAtB;
    EXPECT_EQ(PointAt(*e, 1), k.b) << k.qRow << " " << k.junctionAtB;
  }
}

}  // namespace
}  // namespace zelk
