// The skeleton graph stages of the center-line engine: the point tree, loose
// ends and loops, spur pruning, junction merging and line merging, with the
// graph routines they share.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "CenterLineFixtures.h"
#include "plugin/centerline/CenterLine2014Glyph.h"

namespace zelk {
namespace {

using test::BlankEngine;
using test::EdgeList;
using test::FillCells;
using test::PointList;
using test::SetEdges;
using test::SetPoints;
using Pairs = std::vector<std::pair<int32_t, int32_t>>;

constexpr TCenterLineMethod kMethods[] = {TCenterLineMethod::Plain, TCenterLineMethod::Fast};

// Skeleton cells with codes and the box around them.
void Cells(TCenterLineEngine& e, const std::vector<std::tuple<int32_t, int32_t, uint8_t>>& cells) {
  TSkeletonBox b{-1, -1, -1, -1};
  for (const auto& [r, c, code] : cells) {
    e.SkeletonRaster[e.CellIndex(r, c)] = code;
    if (b.MaxRow < 0 || r > b.MaxRow) b.MaxRow = r;
    if (b.MaxCol < 0 || c > b.MaxCol) b.MaxCol = c;
    if (b.MinRow < 0 || r < b.MinRow) b.MinRow = r;
    if (b.MinCol < 0 || c < b.MinCol) b.MinCol = c;
  }
  e.SkeletonBox = b;
}

// ---- Routines ------------------------------------------------------------------------

TEST(CenterLineRoutines, CandidateListKeepsTheSevenNearestInPushThroughOrder) {
  struct Step {
    TCandidate push;
    std::vector<int32_t> dists;  // the list afterwards
  };
  const std::vector<Step> steps = {
      {{50, 1}, {50}},
      {{40, 2}, {50, 40}},
      {{60, 3}, {50, 40, 60}},
      {{30, 4}, {50, 40, 60, 30}},
      {{70, 5}, {50, 40, 60, 30, 70}},
      {{20, 6}, {50, 40, 60, 30, 70, 20}},
      {{80, 7}, {50, 40, 60, 30, 70, 20, 80}},
      {{10, 8}, {10, 40, 50, 30, 60, 20, 70}},
      {{45, 9}, {10, 40, 45, 30, 50, 20, 60}},
      {{99, 10}, {10, 40, 45, 30, 50, 20, 60}},
      {{60, 11}, {10, 40, 45, 30, 50, 20, 60}},  // an equal distance does not push
  };
  std::vector<TCandidate> list;
  for (const Step& s : steps) {
    PushCandidate(list, s.push);
    std::vector<int32_t> dists;
    for (const TCandidate& c : list) dists.push_back(c.dist);
    EXPECT_EQ(dists, s.dists) << s.push.point;
  }
  // The points travel with their distances.
  EXPECT_EQ(list[2], (TCandidate{45, 9}));
  EXPECT_EQ(list[4], (TCandidate{50, 1}));
  EXPECT_EQ(list[6], (TCandidate{60, 3}));
}

TEST(CenterLineRoutines, LineEndsNextLinesAndPathsWithin) {
  auto e = BlankEngine(TCenterLineMethod::Plain);
  //            0         1         2         3         4         5
  SetPoints(*e, {{10, 10}, {10, 15}, {10, 20}, {15, 15}, {10, 18}, {10, 21}});
  e->Lines = {0, 1, 1, 2, 1, 3};
  e->LineCount = 3;
  EXPECT_TRUE(TCenterLineEngine::IsLineEnd(e->Lines, e->LineCount, 0));
  EXPECT_FALSE(TCenterLineEngine::IsLineEnd(e->Lines, e->LineCount, 1));
  EXPECT_TRUE(TCenterLineEngine::IsLineEnd(e->Lines, e->LineCount, 5));  // on no line
  EXPECT_EQ(e->NextAlongLines(0, 1), 2);  // straight on beats the turn
  EXPECT_EQ(e->NextAlongLines(3, 1), 0);  // 90 degrees both ways: the first
  EXPECT_EQ(e->NextAlongLines(1, 2), 2);  // a line end gives itself
  EXPECT_EQ(e->LineLengthSquared(2), 25);

  // Every way on goes back the same direction: angle 0, and 0 comes back.
  e->Lines = {4, 1, 1, 5, 1, 2};
  e->LineCount = 3;
  EXPECT_EQ(e->NextAlongLines(4, 1), 0);

  SetEdges(*e, {{0, 1}, {1, 2}, {2, 5}});
  EXPECT_TRUE(e->PathWithin(0, 5, 0, 11.1, 0));
  EXPECT_FALSE(e->PathWithin(0, 5, 0, 11, 0));
  EXPECT_FALSE(e->PathWithin(0, 3, 0, 100, 0));
  EXPECT_FALSE(e->PathWithin(1, 0, 0, 100, 1));  // the only edge touches Prev
}

// ---- Stages 5 and 9 ------------------------------------------------------------------

TEST(CenterLineTree, PointsCloserThanRootFiftyJoinWithoutSight) {
  struct Case {
    int32_t r2, c2;
    bool fill;
    Pairs edges;
  };
  for (TCenterLineMethod m : kMethods)
    for (const Case& k : {Case{17, 10, false, {{1, 0}}}, Case{15, 15, false, {}}, Case{15, 15, true, {{1, 0}}}}) {
      auto e = BlankEngine(m);
      if (k.fill) FillCells(*e, 5, 5, 25, 25);
      Cells(*e, {{10, 10, 1}, {k.r2, k.c2, 1}});
      EXPECT_EQ(e->BuildPointTree(), 1);
      EXPECT_EQ(e->PointCount, 2);
      EXPECT_EQ(EdgeList(*e), k.edges) << k.r2 << "," << k.c2 << " " << k.fill;
      // Both points joined, with or without an edge.
      EXPECT_EQ(e->CellCode(10, 10), 2);
      EXPECT_EQ(e->CellCode(k.r2, k.c2), 2);
    }
}

TEST(CenterLineTree, NearestPairFirstTheFirstOnTiesAndCodesRaisedByOne) {
  for (TCenterLineMethod m : kMethods) {
    auto e = BlankEngine(m);
    Cells(*e, {{5, 10, 5}, {10, 7, 3}, {10, 13, 1}});
    e->BuildPointTree();
    EXPECT_EQ(PointList(*e), (Pairs{{5, 10}, {10, 7}, {10, 13}}));
    // Points 1 and 2 lie at the same distance from point 0: point 1 first.
    EXPECT_EQ(EdgeList(*e), (Pairs{{1, 0}, {2, 0}}));
    EXPECT_EQ(e->PointCode(0), 6);
    EXPECT_EQ(e->PointCode(1), 4);
    EXPECT_EQ(e->PointCode(2), 2);
  }
}

TEST(CenterLineTree, FarPairsAreScoredByTheNarrowestPlaceBetween) {
  // On row 20 inside a band of rows 10 to 30: joined point 0 at column 10,
  // unjoined points 1 (column 20) and 2 (column 22, a junction). Pair (1, 0)
  // is nearest but 10 cells apart. A notch narrows the band to rows 17 to 23
  // in one column: between points 0 and 1 it makes junction 2 the better
  // choice (3.1 / 12 x 1.6 against 3.1 / 10); at point 1 itself it doubles
  // the score to beat, because point 1 is then the narrowest place.
  struct Case {
    int32_t notch;
    Pairs edges;
  };
  for (TCenterLineMethod m : kMethods)
    for (const Case& k : {Case{15, {{2, 0}, {1, 2}}}, Case{20, {{1, 0}, {2, 1}}}}) {
      auto e = BlankEngine(m);
      FillCells(*e, 10, 2, 30, 38);
      FillCells(*e, 10, k.notch, 16, k.notch, 0);
      FillCells(*e, 24, k.notch, 30, k.notch, 0);
      Cells(*e, {{20, 10, 1}, {20, 20, 1}, {20, 22, 3}});
      e->BuildPointTree();
      EXPECT_EQ(EdgeList(*e), k.edges) << k.notch;
    }
}

// ---- Stages 6 and 10 -----------------------------------------------------------------

TEST(CenterLineLooseEnds, EndLinksOnlyToPointsAtLeastHundredDegreesOffItsEdge) {
  struct Case {
    int32_t r, c;  // the third point
    Pairs edges;
  };
  // Point 0 at (10, 10) ends the edge to point 1 at (10, 15).
  for (const Case& k : {Case{16, 11, {{0, 1}}},            // 80.5 degrees: stays loose
                        Case{14, 6, {{0, 1}, {0, 2}}}}) {  // 135 degrees
    auto e = BlankEngine(TCenterLineMethod::Fast);
    FillCells(*e, 1, 1, 38, 38);
    SetPoints(*e, {{10, 10}, {10, 15}, {k.r, k.c}});
    for (const auto& [r, c] : PointList(*e)) e->SkeletonRaster[e->CellIndex(r, c)] = 2;
    SetEdges(*e, {{0, 1}});
    e->LinkLooseEnds();
    EXPECT_EQ(EdgeList(*e), k.edges) << k.r << "," << k.c;
  }
}

TEST(CenterLineLooseEnds, NearJunctionsWithoutAShortPathAreJoined) {
  for (bool chained : {false, true}) {
    auto e = BlankEngine(TCenterLineMethod::Fast);
    FillCells(*e, 0, 0, 39, 39);
    SetPoints(*e, {{10, 10}, {10, 13}, {10, 16}});
    e->SkeletonRaster[e->CellIndex(10, 10)] = 4;
    e->SkeletonRaster[e->CellIndex(10, 13)] = 2;
    e->SkeletonRaster[e->CellIndex(10, 16)] = 4;
    SetEdges(*e, chained ? Pairs{{0, 1}, {1, 2}} : Pairs{});
    e->LinkLooseEnds();
    EXPECT_EQ(EdgeList(*e), chained ? (Pairs{{0, 1}, {1, 2}}) : (Pairs{{0, 2}}));
  }
}

TEST(CenterLineLooseEnds, NearJunctionsCloseALoopOnlyRoundAHole) {
  // Junctions 0 and 3 are joined already the long way round, over points 1
  // and 2 (18.6 cells, more than 1.5 times their radii). The edge between
  // them closes a loop: kept round an empty cell, not round solid stroke.
  for (bool hole : {false, true}) {
    auto e = BlankEngine(TCenterLineMethod::Fast);
    FillCells(*e, 5, 5, 25, 35);
    if (hole) FillCells(*e, 13, 15, 13, 15, 0);
    SetPoints(*e, {{10, 10}, {16, 12}, {16, 18}, {10, 20}});
    for (const auto& [r, c] : PointList(*e)) e->SkeletonRaster[e->CellIndex(r, c)] = 2;
    e->SkeletonRaster[e->CellIndex(10, 10)] = 4;
    e->SkeletonRaster[e->CellIndex(10, 20)] = 4;
    SetEdges(*e, {{0, 1}, {1, 2}, {2, 3}});
    e->LinkLooseEnds();
    EXPECT_EQ(EdgeList(*e), hole ? (Pairs{{0, 1}, {1, 2}, {2, 3}, {0, 3}}) : (Pairs{{0, 1}, {1, 2}, {2, 3}})) << hole;
  }
}

// ---- Stage 7 -------------------------------------------------------------------------

TEST(CenterLineSpurs, EndBesideAPointOfTheMainSkeletonIsRemovedAndPointsRenumbered) {
  auto e = BlankEngine(TCenterLineMethod::Fast);
  FillCells(*e, 1, 1, 38, 38);
  Cells(*e, {{10, 10, 2}, {10, 13, 2}, {10, 16, 2}, {10, 19, 2}, {10, 22, 2}});
  SetPoints(*e, {{10, 10}, {10, 13}, {10, 16}, {10, 19}, {10, 22}});
  SetEdges(*e, {{1, 0}, {1, 2}, {3, 2}, {4, 3}});
  EXPECT_EQ(e->RunCenterLineStage(7), 1);
  EXPECT_EQ(PointList(*e), (Pairs{{10, 13}, {10, 16}, {10, 19}}));
  EXPECT_EQ(EdgeList(*e), (Pairs{{0, 1}, {2, 1}}));
  EXPECT_EQ(e->CellCode(10, 10), 0);
  EXPECT_EQ(e->CellCode(10, 22), 0);
  EXPECT_EQ(e->CellCode(10, 16), 2);
}

// ---- Stage 8 -------------------------------------------------------------------------

TEST(CenterLineJunctions, OverlappingJunctionsMergeAtTheirRoundedDownMidpoint) {
  // Junction A at (20, 20) and B at (23, 23) in a wide area (inscribed
  // radius 15): one junction at (21, 21) of degree 6.
  auto e = BlankEngine(TCenterLineMethod::Fast, 60, 60);
  FillCells(*e, 5, 5, 54, 54);
  SetPoints(*e, {{10, 20}, {20, 10}, {20, 20}, {23, 23}, {23, 33}, {33, 23}});
  for (const auto& [r, c] : PointList(*e)) e->SkeletonRaster[e->CellIndex(r, c)] = 2;
  e->SkeletonBox = {33, 33, 10, 10};
  SetEdges(*e, {{2, 0}, {2, 1}, {2, 3}, {3, 4}, {3, 5}});
  EXPECT_EQ(e->RunCenterLineStage(8), 1);
  for (const auto& [r, c] : Pairs{{10, 20}, {20, 10}, {23, 33}, {33, 23}}) EXPECT_EQ(e->CellCode(r, c), 1);
  EXPECT_EQ(e->CellCode(20, 20), 0);
  EXPECT_EQ(e->CellCode(23, 23), 0);
  EXPECT_EQ(e->CellCode(21, 21), 3);

  // The same junctions 28 cells apart in a stroke 13 cells wide stay apart.
  auto f = BlankEngine(TCenterLineMethod::Fast, 60, 60);
  FillCells(*f, 14, 3, 26, 56);
  SetPoints(*f, {{15, 12}, {20, 6}, {20, 12}, {20, 40}, {20, 50}, {25, 40}});
  for (const auto& [r, c] : PointList(*f)) f->SkeletonRaster[f->CellIndex(r, c)] = 2;
  f->SkeletonBox = {25, 50, 15, 6};
  SetEdges(*f, {{2, 0}, {2, 1}, {2, 3}, {3, 4}, {3, 5}});
  EXPECT_EQ(f->RunCenterLineStage(8), 1);
  for (const auto& [r, c] : PointList(*f)) EXPECT_EQ(f->CellCode(r, c), 1) << r << "," << c;
}

// ---- Stage 11 ------------------------------------------------------------------------

TEST(CenterLineLines, StraightChainsMergeButNotThroughAJunction) {
  struct Case {
    Pairs points;
    uint8_t codeOfPoint1;
    std::vector<uint16_t> lines, linePoints;
    int32_t passes;
  };
  const Pairs straight{{10, 10}, {10, 13}, {10, 16}, {10, 19}};
  const std::vector<Case> cases = {
      // Three passes: (0,1)+(1,2), then (0,2)+(2,3), then nothing left to pair.
      {straight, 2, {0, 3}, {0, 0, 0, 3, 0, 1, 0, 2}, 3},
      // Point 1 is a junction: only (1,2)+(2,3) merge.
      {straight, 4, {0, 1, 1, 3}, {0, 0, 0, 1, 1, 1, 1, 3, 1, 2}, 2},
      // Bends 1.66 cells off the chord: a mean of 0.83 is too much.
      {{{10, 10}, {10, 13}, {14, 16}, {14, 19}}, 2, {0, 1, 1, 2, 2, 3}, {0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3}, 1},
  };
  for (TCenterLineMethod m : kMethods)
    for (const Case& k : cases) {
      auto e = BlankEngine(m);
      SetPoints(*e, k.points);
      for (const auto& [r, c] : PointList(*e)) e->SkeletonRaster[e->CellIndex(r, c)] = 2;
      e->SkeletonRaster[e->CellIndex(e->PointRow(1), e->PointCol(1))] = k.codeOfPoint1;
      SetEdges(*e, {{0, 1}, {1, 2}, {2, 3}});
      std::vector<std::string> log;
      e->LogSink = [&](const std::string& s) { log.push_back(s); };
      EXPECT_EQ(e->RunCenterLineStage(11), 1);
      EXPECT_EQ(e->Lines, k.lines) << int(k.codeOfPoint1) << " " << k.passes;
      EXPECT_EQ(e->LineCount, k.lines.size() / 2);
      EXPECT_EQ(e->LinePoints, k.linePoints) << int(k.codeOfPoint1) << " " << k.passes;
      EXPECT_EQ(e->LinePointCount, k.linePoints.size() / 2);
      ASSERT_EQ(static_cast<int32_t>(log.size()), k.passes);
      EXPECT_EQ(log.back(), "lines iterations  " + std::to_string(k.passes));
    }
}

TEST(CenterLineLines, ABranchKeepsItsJunctionAsAnEndOfEveryLine) {
  // A straight chain 0-1-2-3 with a branch from point 1 to point 4: the
  // chain does not merge through point 1 (no code 4 there), or the branch
  // would end in the middle of a line; it merges through 2.
  for (TCenterLineMethod m : kMethods) {
    auto e = BlankEngine(m);
    SetPoints(*e, {{10, 10}, {10, 13}, {10, 16}, {10, 19}, {16, 13}});
    for (const auto& [r, c] : PointList(*e)) e->SkeletonRaster[e->CellIndex(r, c)] = 2;
    SetEdges(*e, {{0, 1}, {1, 2}, {2, 3}, {1, 4}});
    EXPECT_EQ(e->RunCenterLineStage(11), 1);
    EXPECT_EQ(test::LineList(*e), (Pairs{{0, 1}, {1, 3}, {1, 4}}));
  }
}

}  // namespace
}  // namespace zelk
