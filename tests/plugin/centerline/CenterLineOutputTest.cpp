// The output stages of the center-line engine: tidying points at ends and
// crossings, resampling, fitting and merging pieces, and writing paths.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CenterLineFixtures.h"
#include "plugin/centerline/CenterLine2014Glyph.h"
#include "plugin/core/ShapesClassCurve.h"

namespace zelk {
namespace {

using test::BlankEngine;
using test::LineList;
using test::PointAt;
using test::PointList;
using test::SetLines;
using test::SetPoints;
using Cell = std::pair<int32_t, int32_t>;
using Pairs = std::vector<std::pair<int32_t, int32_t>>;

// ---- Stage 14 ------------------------------------------------------------------------

TEST(CenterLineAdjust, CrossingLinesUpOnlyWhereItsStraightPairsAreClose) {
  // A crossing at (20, 20) of a vertical pair whose columns differ by 2 and
  // a horizontal pair on its row: each pair is lined up in the coordinate in
  // which its ends lie within 3.5 cells; along the stroke nothing moves.
  auto e = BlankEngine(TCenterLineMethod::Fast);
  SetPoints(*e, {{20, 20}, {10, 19}, {30, 21}, {20, 10}, {20, 30}});
  SetLines(*e, {{0, 1}, {0, 2}, {0, 3}, {0, 4}});
  e->AdjustPoints();
  EXPECT_EQ(PointList(*e), (Pairs{{20, 20}, {10, 20}, {30, 20}, {20, 10}, {20, 30}}));
}

TEST(CenterLineAdjust, PointBetweenTwoMovesToTheirMidpointWhenOneIsNear) {
  for (const auto& [n0, expected] : std::vector<std::pair<Cell, Cell>>{{{20, 14}, {23, 22}}, {{20, 13}, {20, 20}}}) {
    auto e = BlankEngine(TCenterLineMethod::Fast);
    SetPoints(*e, {{20, 20}, n0, {26, 30}});  // (26, 30) is 11.7 cells away
    SetLines(*e, {{1, 0}, {0, 2}});
    e->AdjustPoints();
    EXPECT_EQ(PointAt(*e, 0), expected) << n0.second;
  }
}

TEST(CenterLineAdjust, PointFarOffTheMiddleBetweenNearNeighboursMovesToTheirMidpoint) {
  // A stroke 21 cells wide (columns 10 to 30). The point at (17, 28) lies
  // 8 cells off its middle, where the stroke holds a circle of 2.1 cells
  // against 10.1 at its neighbours' midpoint: it moves there. Just off the
  // middle it stays; so it does between far neighbours (a corner).
  struct Case {
    Cell n0, i, n1, expected;
  };
  for (const Case& k : {Case{{8, 20}, {17, 28}, {26, 20}, {17, 20}}, Case{{8, 20}, {17, 21}, {26, 20}, {17, 21}},
                        Case{{2, 20}, {40, 28}, {78, 20}, {40, 28}}}) {
    auto e = BlankEngine(TCenterLineMethod::Fast, 80, 80);
    test::FillCells(*e, 0, 10, 79, 30);
    SetPoints(*e, {k.i, k.n0, k.n1});
    SetLines(*e, {{1, 0}, {0, 2}});
    e->AdjustPoints();
    EXPECT_EQ(PointAt(*e, 0), k.expected) << k.i.first << "," << k.i.second;
  }
}

// ---- Stage 15 ------------------------------------------------------------------------

TEST(CenterLineResample, LinesGetEvenlySpacedPoints) {
  auto e = BlankEngine(TCenterLineMethod::Fast, 80, 80);
  //             0         1         2         3         4 (loose) 5         6         7
  SetPoints(*e, {{10, 10}, {10, 30}, {10, 60}, {10, 45}, {30, 30}, {40, 40}, {50, 50}, {50, 50}});
  for (const auto& [r, c] : PointList(*e)) e->SkeletonRaster[e->CellIndex(r, c)] = 2;
  e->SkeletonRaster[e->CellIndex(10, 30)] = 4;
  // Two carried points: one midpoint. Three over 30 cells: 30 / 7 = 4
  // points. A loop and a line between two points of one cell: dropped.
  SetLines(*e, {{0, 1}, {1, 3, 2}, {5, 5}, {6, 7}});
  e->ResampleLines();
  EXPECT_EQ(PointList(*e), (Pairs{{10, 10}, {10, 20}, {10, 30}, {10, 36}, {10, 42}, {10, 48}, {10, 54}, {10, 60}}));
  EXPECT_EQ(e->SkeletonRaster, (std::vector<uint8_t>{2, 2, 4, 2, 2, 2, 2, 2}));
  EXPECT_EQ(LineList(*e), (Pairs{{0, 2}, {2, 7}}));
  EXPECT_EQ(e->LinePoints, (std::vector<uint16_t>{0, 0, 0, 1, 0, 2, 1, 2, 1, 3, 1, 4, 1, 5, 1, 6, 1, 7}));
  EXPECT_EQ(e->LoosePoints, (std::vector<uint16_t>{30, 30}));
  EXPECT_EQ(e->LoosePointCount, 1);
}

// ---- Fitting -------------------------------------------------------------------------

TEST(CenterLineFit, PiecesFitTheirPoints) {
  auto e = BlankEngine(TCenterLineMethod::Fast);
  SetPoints(*e, {{10, 10}, {10, 13}, {10, 16}, {10, 19}, {10, 22}, {12, 15}, {10, 20}});

  Polynomial two;
  two.PolyOrder = 3;
  ASSERT_TRUE(e->FitPolynomial({3, 1}, 2, two));
  EXPECT_EQ(two.PolyOrder, 1);
  EXPECT_EQ(two.p1, 3);
  EXPECT_EQ(two.p2, 1);

  // Collinear points: the control points lie on their row, no error.
  Polynomial cubic;
  cubic.PolyOrder = 3;
  ASSERT_TRUE(e->FitPolynomial({0, 1, 2, 3, 4}, 5, cubic));
  EXPECT_EQ(cubic.PolyOrder, 3);
  EXPECT_EQ(cubic.p1, 0);
  EXPECT_EQ(cubic.p2, 4);
  EXPECT_NEAR(cubic.cp1.y, 10, 1e-9);
  EXPECT_NEAR(cubic.cp2.y, 10, 1e-9);
  EXPECT_GT(cubic.cp1.x, 10);
  EXPECT_LT(cubic.cp2.x, 22);
  EXPECT_NEAR(cubic.err_all, 0, 1e-12);

  // Three points allow no more than a quadratic.
  Polynomial three;
  three.PolyOrder = 3;
  ASSERT_TRUE(e->FitPolynomial({0, 1, 2}, 3, three));
  EXPECT_EQ(three.PolyOrder, 2);

  // A straight piece: the middle point 2 cells off the chord at t = 0.5.
  Polynomial line;
  line.PolyOrder = 1;
  ASSERT_TRUE(e->FitPolynomial({0, 5, 6}, 3, line));
  EXPECT_DOUBLE_EQ(line.err_all, 4);
  EXPECT_DOUBLE_EQ(line.err_max, 4);

  // All parameters 0 or 1: no pivot for the middle control point.
  Polynomial none;
  none.PolyOrder = 3;
  EXPECT_FALSE(e->FitPolynomial({0, 0, 4}, 3, none));
}

// ---- Stage 16 ------------------------------------------------------------------------

TEST(CenterLineReduce, StraightPiecesThroughAJunctionStayStraight) {
  for (uint8_t code : {2, 4}) {
    auto e = BlankEngine(TCenterLineMethod::Fast);
    SetPoints(*e, {{10, 10}, {10, 20}, {10, 30}, {10, 39}});
    SetLines(*e, {{0, 1}, {1, 2}, {2, 3}});
    e->SkeletonRaster = {2, code, code, 2};  // one code per point
    std::vector<std::string> log;
    e->LogSink = [&](const std::string& s) { log.push_back(s); };
    e->ReducePolynomials();
    ASSERT_EQ(e->PolynomialCount, 1);
    EXPECT_EQ(e->Polynomials.size(), 1u);
    EXPECT_EQ(e->Polynomials[0].p1, 0);
    EXPECT_EQ(e->Polynomials[0].p2, 3);
    EXPECT_EQ(e->Polynomials[0].PolyOrder, code == 4 ? 1 : 3);
    EXPECT_EQ(e->LinePoints, (std::vector<uint16_t>{0, 0, 0, 1, 0, 2, 0, 3}));
    EXPECT_EQ(log, (std::vector<std::string>{"Number of polynomials left 2", "Number of polynomials left 1",
                                             "Number of polynomials left 1"}));
  }
}

TEST(CenterLineReduce, PiecesMeetingAtAJunctionKeepItAsTheirNode) {
  // A T: the stroke 0-1-2 with a branch 1-3. Merging 0-1 and 1-2 would
  // leave the branch ending beside a curve: all three stay. At a crossing
  // (code 4, a fourth piece 1-4) the straight pairs go through as one
  // straight piece each.
  for (bool crossing : {false, true}) {
    auto e = BlankEngine(TCenterLineMethod::Fast);
    SetPoints(*e, {{10, 10}, {10, 20}, {10, 30}, {20, 20}, {0, 20}});
    if (crossing) SetLines(*e, {{0, 1}, {1, 2}, {1, 3}, {1, 4}});
    else SetLines(*e, {{0, 1}, {1, 2}, {1, 3}});
    e->SkeletonRaster = {2, static_cast<uint8_t>(crossing ? 4 : 2), 2, 2, 2};
    e->ReducePolynomials();
    std::vector<std::pair<int32_t, int32_t>> pieces;
    for (const Polynomial& p : e->Polynomials) {
      pieces.push_back({p.p1, p.p2});
      EXPECT_EQ(p.PolyOrder, 1) << crossing;
    }
    EXPECT_EQ(pieces, crossing ? (Pairs{{0, 2}, {4, 3}}) : (Pairs{{0, 1}, {1, 2}, {1, 3}}));
  }
}

// ---- Stage 17 ------------------------------------------------------------------------

// Polynomials of the given order between points.
void SetPieces(TCenterLineEngine& e, const std::vector<Polynomial>& pieces) {
  e.Polynomials = pieces;
  e.PolynomialCount = static_cast<uint16_t>(pieces.size());
}

std::vector<std::vector<TNodeSimple>> PathNodes(TZelkOneCurve& curve) {
  std::vector<std::vector<TNodeSimple>> out;
  for (int32_t p = 0; p < curve.PathCount(); ++p) {
    TZelkOnePath& path = curve.GetPath(p);
    std::vector<TNodeSimple> nodes;
    for (int32_t s = 0; s < path.SegmentCount(); ++s) {
      const TZelkOneSegment& seg = path.GetSegment(s);
      EXPECT_EQ(seg.Type_(), 1);
      EXPECT_EQ(seg.ApproxNodeCount(), 0);  // no flattening
      if (s == 0) nodes.push_back(seg.StartNode());
      nodes.push_back(seg.EndNode());
    }
    out.push_back(nodes);
  }
  return out;
}

TEST(CenterLineOutput, OpenChainsStartAtTheirFreeEndsAndLoopsAtTheirFirstPiece) {
  auto e = BlankEngine(TCenterLineMethod::Fast);
  //             0         1         2         3         4         5
  SetPoints(*e, {{10, 10}, {10, 30}, {30, 20}, {5, 5}, {5, 15}, {5, 25}});
  // A loop of three pieces; a chain of two whose free ends are points 3 and 5.
  SetPieces(*e, {{1, 2}, {4, 3}, {2, 0}, {0, 1}, {4, 5}});
  for (Polynomial& p : e->Polynomials) p.PolyOrder = 1;
  TZelkOneCurve center;
  e->CenterCurve = &center;
  e->OutputCenterLines();
  const auto paths = PathNodes(center);
  ASSERT_EQ(paths.size(), 2u);
  // Column first: (X, Y) = (column, row).
  EXPECT_EQ(paths[0], (std::vector<TNodeSimple>{{5, 5}, {15, 5}, {25, 5}}));
  EXPECT_EQ(paths[1], (std::vector<TNodeSimple>{{30, 10}, {20, 30}, {10, 10}, {30, 10}}));
  EXPECT_TRUE(center.GetPath(1).Closed());
  // A straight piece's control points are its ends.
  const TZelkOneSegment& s = center.GetPath(0).GetSegment(0);
  EXPECT_EQ(s.StartControlNode(), (TNodeSimple{5, 5}));
  EXPECT_EQ(s.EndControlNode(), (TNodeSimple{15, 5}));
}

TEST(CenterLineOutput, QuadraticBecomesACubicWithBothControlsAtItsTruncatedControl) {
  auto e = BlankEngine(TCenterLineMethod::Fast);
  SetPoints(*e, {{10, 10}, {10, 30}, {20, 20}, {25, 20}});
  Polynomial quadratic{0, 1, {12.7, 20.3}, {0, 0}, 2, 0, 0};
  Polynomial cubic{2, 3, {19.9, 21.5}, {24.2, 18.7}, 3, 0, 0};
  SetPieces(*e, {quadratic, cubic});
  TZelkOneCurve center;
  e->CenterCurve = &center;
  e->OutputCenterLines();
  ASSERT_EQ(center.PathCount(), 2);
  const TZelkOneSegment& q = center.GetPath(0).GetSegment(0);
  EXPECT_EQ(q.StartNode(), (TNodeSimple{10, 10}));
  EXPECT_EQ(q.StartControlNode(), (TNodeSimple{12, 20}));
  EXPECT_EQ(q.EndControlNode(), (TNodeSimple{12, 20}));
  EXPECT_EQ(q.EndNode(), (TNodeSimple{30, 10}));
  const TZelkOneSegment& c = center.GetPath(1).GetSegment(0);
  EXPECT_EQ(c.StartControlNode(), (TNodeSimple{19, 21}));
  EXPECT_EQ(c.EndControlNode(), (TNodeSimple{24, 18}));
}

}  // namespace
}  // namespace zelk
