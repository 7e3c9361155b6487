// The center-line engine's state, its stage driver, the filling of the
// outline into the raster and the raster stages (thinning and spacing).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CenterLineFixtures.h"
#include "GlyphOutlines.h"
#include "plugin/centerline/CenterLine2014Glyph.h"
#include "plugin/core/ShapesClassCurve.h"

namespace zelk {
namespace {

using test::BlankEngine;
using test::BoxFromFill;
using test::Codes;
using test::FillCells;
using test::PolygonCurve;

// Checks the raster half of the engine, from filling the outline to spacing the skeleton, by
// comparing cells with hand-worked positions. Some tests run the stages in order on a real curve;
// others paint cells into a blank raster, set the box themselves and call one stage or routine.
// The steps hand on their work through the engine's own state: FillRaster, then SkeletonBox and
// SkeletonRaster. A stage answers 1 to let the run go on and -1 to end it. Tests that loop over
// kMethods hold the Plain and Fast methods to the same results.
constexpr TCenterLineMethod kMethods[] = {TCenterLineMethod::Plain, TCenterLineMethod::Fast};

// ---- State and driver -------------------------------------------------------------

TEST(CenterLineEngine, ResetAfterARunEmptiesEverythingButKeepsCurvesAndSettings) {
  auto glyph = test::GlyphCurve("A", "DejaVu Sans");
  TZelkOneCurve center;
  TCenterLineEngine e;
  e.GlyphCurve = glyph.get();
  e.CenterCurve = &center;
  e.ResetCenterLine();
  int32_t result = 0;
  ASSERT_EQ(test::RunStages(e, 0, 11, result), 11);
  ASSERT_GT(e.LineCount, 0);
  e.LineFitMeanLimit = 9;
  e.DefaultRasterWidth = 17;

  // The reset writes the defaults over the two changed values, 17 back to 300 and 9 back to 0.65,
  // while the curve pointers set by the caller survive it.
  e.ResetCenterLine();
  EXPECT_TRUE(e.FillRaster.empty() && e.SkeletonRaster.empty() && e.SkeletonPoints.empty() && e.TreeEdges.empty() &&
              e.Lines.empty() && e.LinePoints.empty() && e.LoosePoints.empty() && e.Polynomials.empty());
  // As long as no count is negative, a zero sum means that each of them is zero.
  EXPECT_EQ(e.PointCount + e.EdgeCount + e.LineCount + e.LinePointCount + e.LoosePointCount + e.PolynomialCount +
                e.RasterWidth + e.RasterHeight,
            0);
  EXPECT_EQ(e.DefaultRasterWidth, 300);
  EXPECT_EQ(e.DefaultRasterHeight, 300);
  EXPECT_EQ(e.LineFitMeanLimit, 0.65);
  EXPECT_EQ(e.LineFitMaxLimit, 2.0);
  EXPECT_EQ(e.JunctionWeight, 1.6);
  EXPECT_EQ(e.DoubleJunctionWeight, 1.8);
  EXPECT_EQ(e.ReductionLimit1, 3.0);
  EXPECT_EQ(e.ReductionLimit2, 9.0);
  EXPECT_EQ(e.GlyphCurve, glyph.get());
  EXPECT_EQ(e.CenterCurve, &center);
}

TEST(CenterLineEngine, StagesAboveSeventeenDoNothing) {
  auto glyph = test::GlyphCurve("T", "DejaVu Sans");
  TCenterLineEngine e, before;
  // Both engines go through the same eleven stages after the fill, so the second one serves as a
  // snapshot of the state before the extra calls.
  for (TCenterLineEngine* x : {&e, &before}) {
    // Each engine gets its own copy because stage 0 rewrites the curve's flattening points. The
    // raw pointer makes this loop the owner: it deletes the copy and clears the pointer before any
    // further stage is run.
    x->GlyphCurve = glyph->GetCopy().release();
    int32_t result = 0;
    test::RunStages(*x, 0, 11, result);
    delete x->GlyphCurve;
    x->GlyphCurve = nullptr;
  }
  // The largest value would be -1 if the stage number were read as signed; it has to count as a
  // stage above 17 as well.
  for (uint32_t stage : {18u, 19u, 1000u, 0xFFFFFFFFu}) EXPECT_EQ(e.RunCenterLineStage(stage), 1);
  std::string difference;
  EXPECT_TRUE(test::SameEngineState(e, before, difference)) << difference;
}

TEST(CenterLineEngine, GraphStagesStopOnlyWhereTheTableSaysWhenNoEdgeIsLeft) {
  // A box with no skeleton cell: no points, no edges.
  auto e = BlankEngine(TCenterLineMethod::Fast);
  FillCells(*e, 10, 10, 20, 20);
  // Stage 1 is not run here, so the box comes from the fixture and the skeleton stays empty.
  BoxFromFill(*e);
  EXPECT_EQ(e->RunCenterLineStage(5), 1);  // no point: the tree stage itself does not stop the run
  EXPECT_EQ(e->PointCount, 0);
  // Stages 6 to 8 each end the run without an edge, while 9 to 11 accept an empty graph. They are
  // called one by one past the first -1 so that each answer is seen by itself.
  EXPECT_EQ(e->RunCenterLineStage(6), -1);
  EXPECT_EQ(e->RunCenterLineStage(7), -1);
  EXPECT_EQ(e->RunCenterLineStage(8), -1);
  EXPECT_EQ(e->RunCenterLineStage(9), 1);
  EXPECT_EQ(e->RunCenterLineStage(10), 1);
  EXPECT_EQ(e->RunCenterLineStage(11), 1);
}

// ---- Stage 0 ------------------------------------------------------------------------

TEST(CenterLineRasterize, AxisRectangleFillsUpToButNotIncludingItsTopAndRightEdges) {
  // 29 x 14.5 mm at (3, 7): 290 000 x 145 000 grid units, one cell per 1000.
  auto curve = PolygonCurve({{{3, 7}, {32, 7}, {32, 21.5}, {3, 21.5}}});
  TCenterLineEngine e;
  e.GlyphCurve = curve.get();
  ASSERT_EQ(e.RunCenterLineStage(0), 1);
  EXPECT_EQ(e.GlyphOrigin.X, 30000);
  EXPECT_EQ(e.GlyphOrigin.Y, 70000);
  // The longer side sets the scale: 290 000 units * 0.001 = 290 cells, which leaves 5 free cells
  // at either side of the 300.
  EXPECT_DOUBLE_EQ(e.GlyphScale, 0.001);
  int32_t wrong = 0;
  for (int32_t r = 0; r < 300; ++r)
    for (int32_t c = 0; c < 300; ++c) {
      // The far edges fall on column 5 + 290 = 295 and row 5 + 145 = 150, the first empty ones.
      // The shorter side is not centred: it too starts 5 cells in.
      const bool inside = r >= 5 && r < 150 && c >= 5 && c < 295;
      if ((e.FillRaster[e.CellIndex(r, c)] == 1) != inside) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
  // The flattening points now hold integer offsets in 1e-4 mm from the lower left corner.
  const TZelkOneSegment& top = curve->GetPath(0).GetSegment(2);
  // Segment 2 runs from (32, 21.5) back to (3, 21.5), so its first point lies 29 mm right of and
  // 14.5 mm above the corner, and its last one at X = 0.
  EXPECT_EQ(top.GetApproxNode(0).X, 290000);
  EXPECT_EQ(top.GetApproxNode(0).Y, 145000);
  EXPECT_EQ(top.GetApproxNode(top.ApproxNodeCount() - 1).X, 0);
}

TEST(CenterLineRasterize, SlopedEdgesToggleTheirTruncatedColumnAndHolesStayEmpty) {
  // A right triangle with its hypotenuse from (29, 0) to (0, 29): in row y
  // the edge toggles column Trunc((y - 300) / -1) = 300 - y.
  auto triangle = PolygonCurve({{{0, 0}, {29, 0}, {0, 29}}});
  TCenterLineEngine e;
  e.GlyphCurve = triangle.get();
  ASSERT_EQ(e.RunCenterLineStage(0), 1);
  int32_t wrong = 0;
  for (int32_t r = 0; r < 300; ++r)
    for (int32_t c = 0; c < 300; ++c) {
      // Row 5 is filled from column 5 to 294, and row 294 in column 5 alone.
      const bool inside = r >= 5 && r < 295 && c >= 5 && c < 300 - r;
      if ((e.FillRaster[e.CellIndex(r, c)] == 1) != inside) ++wrong;
    }
  EXPECT_EQ(wrong, 0);

  // A square with a square hole (a second path).
  auto framed = PolygonCurve({{{0, 0}, {29, 0}, {29, 29}, {0, 29}}, {{10, 10}, {19, 10}, {19, 19}, {10, 19}}});
  TCenterLineEngine f;
  f.GlyphCurve = framed.get();
  ASSERT_EQ(f.RunCenterLineStage(0), 1);
  for (int32_t c : {5, 104, 195, 294}) EXPECT_EQ(f.FillRaster[f.CellIndex(150, c)], 1) << c;
  for (int32_t c : {105, 150, 194}) EXPECT_EQ(f.FillRaster[f.CellIndex(150, c)], 0) << c;
  EXPECT_EQ(f.FillRaster[f.CellIndex(104, 150)], 1);
  EXPECT_EQ(f.FillRaster[f.CellIndex(105, 150)], 0);
}

TEST(CenterLineRasterize, GlyphWithoutPathWidthOrHeightGivesNoCenterLine) {
  TZelkOneCurve empty;
  // The longer side alone would still give a scale here, so the two extents have to be tested
  // separately: one of them being zero is enough to end the run.
  auto flat = PolygonCurve({{{0, 5}, {20, 5}}});    // no height
  auto thin = PolygonCurve({{{5, 0}, {5, 20}}});    // no width
  auto dot = PolygonCurve({{{5, 5}, {5, 5}, {5, 5}}});
  for (TZelkOneCurve* c : {&empty, flat.get(), thin.get(), dot.get()}) {
    TCenterLineEngine e;
    e.GlyphCurve = c;
    EXPECT_EQ(e.RunCenterLineStage(0), -1);
  }
}

// ---- Stage 1 ------------------------------------------------------------------------

TEST(CenterLineRasterize, FilledCellOnTheRasterBorderStopsTheRun) {
  struct Case {
    int32_t row, col, result;
  };
  // The raster is 40 by 40, so 0 and 39 are its border cells. One stray cell there ends the run
  // although the block is well inside; the last case, one cell further in, passes.
  for (const Case& k : {Case{0, 10, -1}, Case{39, 10, -1}, Case{10, 0, -1}, Case{10, 39, -1}, Case{1, 38, 1}}) {
    auto e = BlankEngine(TCenterLineMethod::Fast);
    FillCells(*e, 10, 10, 20, 20);
    FillCells(*e, k.row, k.col, k.row, k.col);
    EXPECT_EQ(e->RunCenterLineStage(1), k.result) << k.row << "," << k.col;
  }
  auto e = BlankEngine(TCenterLineMethod::Fast);
  EXPECT_EQ(e->RunCenterLineStage(1), -1);  // nothing filled
  // The same engine is used again after the -1. The box limits are inclusive: they are the
  // outermost filled rows and columns themselves.
  FillCells(*e, 12, 7, 30, 21);
  EXPECT_EQ(e->RunCenterLineStage(1), 1);
  EXPECT_EQ(e->SkeletonBox.MaxRow, 30);
  EXPECT_EQ(e->SkeletonBox.MaxCol, 21);
  EXPECT_EQ(e->SkeletonBox.MinRow, 12);
  EXPECT_EQ(e->SkeletonBox.MinCol, 7);
}

// ---- Stage 2 ------------------------------------------------------------------------

TEST(CenterLineThinning, LeafTemplatesMatchEndsExceptThoseWhoseNeighbourLiesOnTheColumnMinusSide) {
  struct Case {
    std::vector<std::pair<int32_t, int32_t>> neighbours;  // offsets from the cell
    bool match;
  };
  // Two touching neighbours on one side still leave the cell an end, but two that are apart do
  // not, since the cell joins them. Each case in which (0, -1) is set fails, whatever else is set.
  const std::vector<Case> cases = {
      {{}, true},
      {{{-1, -1}}, true},
      {{{-1, 0}}, true},
      {{{-1, 1}}, true},
      {{{0, -1}}, false},  // the fourth orientation is not tested
      {{{0, 1}}, true},
      {{{1, -1}}, true},
      {{{1, 0}}, true},
      {{{1, 1}}, true},
      {{{-1, 0}, {-1, 1}}, true},
      {{{-1, -1}, {-1, 1}}, false},
      {{{0, -1}, {0, 1}}, false},
      {{{0, -1}, {-1, -1}}, false},
  };
  for (const Case& k : cases) {
    auto e = BlankEngine(TCenterLineMethod::Plain, 9, 9);
    e->SkeletonBox = {8, 8, 0, 0};
    // The match reads the raster it is handed, not the engine's own, so the pattern is built in a
    // separate 9 by 9 array.
    std::vector<uint8_t> a(81, 0);
    a[e->CellIndex(4, 4)] = 1;
    for (const auto& [dr, dc] : k.neighbours) a[e->CellIndex(4 + dr, 4 + dc)] = 1;
    EXPECT_EQ(e->MatchLeafTemplate(a, 4, 4), k.match) << k.neighbours.size();
  }
  // An empty cell matches at once; a set neighbour outside the box counts as 0.
  auto e = BlankEngine(TCenterLineMethod::Plain, 9, 9);
  // The box takes its maxima first; the last value is the lowest column, 4, which puts the
  // neighbour at (4, 3) just outside.
  e->SkeletonBox = {8, 8, 0, 4};
  std::vector<uint8_t> a(81, 0);
  EXPECT_TRUE(e->MatchLeafTemplate(a, 4, 4));
  a[e->CellIndex(4, 4)] = 1;
  a[e->CellIndex(4, 3)] = 1;
  EXPECT_TRUE(e->MatchLeafTemplate(a, 4, 4));
}

TEST(CenterLineThinning, BarThinsToItsMiddleRowWithLeafEnds) {
  for (TCenterLineMethod m : kMethods) {
    auto e = BlankEngine(m);
    FillCells(*e, 10, 10, 12, 30);
    FillCells(*e, 20, 10, 21, 30);  // two cells wide: every cell touches the outline
    std::vector<std::string> log;
    e->LogSink = [&](const std::string& s) { log.push_back(s); };
    ASSERT_EQ(e->RunCenterLineStage(1), 1);
    ASSERT_EQ(e->RunCenterLineStage(2), 1);
    for (int32_t r = 9; r <= 22; ++r)
      for (int32_t c = 9; c <= 31; ++c) {
        // Row 11 is the skeleton (its end cells peel off). The leaf passes
        // eat the end at column 11 twice but not the one at column 29,
        // whose only neighbour lies on its Col - 1 side.
        const uint8_t expected = r != 11 || c < 11 || c > 29 ? 0 : c <= 12 ? 5 : 1;
        // Eaten leaf cells keep code 5 instead of being cleared, so they can still be told from
        // empty ones. The two-row bar leaves no skeleton at all. The loops reach one cell beyond
        // both bars to show that nothing grows outward.
        EXPECT_EQ(e->CellCode(r, c), expected) << r << "," << c;
      }
    EXPECT_EQ(log, (std::vector<std::string>{"Determining base points - number of loops: 1",
                                             "Determining base points - number of loops: 2",
                                             "Determining leaf points - number of loops: 1",
                                             "Determining leaf points - number of loops: 2"}));
  }
}

TEST(CenterLineThinning, FastThinningEqualsPlainOnShapes) {
  // A plus, a disk, a ring and a thick diagonal stroke.
  auto shapes = [](TCenterLineEngine& e, int32_t which) {
    // All four shapes stay within 23 cells of the centre (30, 30), thus in rows and columns 7 to
    // 53, clear of the border cells that would make stage 1 end the run.
    for (int32_t r = 0; r < e.RasterHeight; ++r)
      for (int32_t c = 0; c < e.RasterWidth; ++c) {
        const int32_t dr = r - 30, dc = c - 30;
        bool in = false;
        if (which == 0) in = (std::abs(dr) <= 4 && std::abs(dc) <= 22) || (std::abs(dc) <= 5 && std::abs(dr) <= 20);
        if (which == 1) in = dr * dr + dc * dc <= 400;
        if (which == 2) in = dr * dr + dc * dc <= 500 && dr * dr + dc * dc >= 150;
        if (which == 3) in = std::abs(dr - dc) <= 6 && std::abs(dr + dc) <= 40;
        e.FillRaster[e.CellIndex(r, c)] = in ? 1 : 0;
      }
  };
  for (int32_t which = 0; which < 4; ++which) {
    auto plain = BlankEngine(TCenterLineMethod::Plain, 61, 61);
    auto fast = BlankEngine(TCenterLineMethod::Fast, 61, 61);
    int32_t plainLog = 0, fastLog = 0;
    plain->LogSink = [&](const std::string&) { ++plainLog; };
    fast->LogSink = [&](const std::string&) { ++fastLog; };
    for (TCenterLineEngine* x : {plain.get(), fast.get()}) {
      shapes(*x, which);
      ASSERT_EQ(x->RunCenterLineStage(1), 1);
      x->RunCenterLineStage(2);
    }
    EXPECT_EQ(plain->SkeletonRaster, fast->SkeletonRaster) << which;
    // With one message per loop, equal counts mean that both methods took equally many passes, not
    // just that they ended alike.
    EXPECT_EQ(plainLog, fastLog) << which;
    int32_t set = 0;
    for (uint8_t v : fast->SkeletonRaster) set += v != 0;
    // Two empty rasters would compare equal too, so something must be left.
    EXPECT_GT(set, 0) << which;
  }
}

// ---- Stage 3 ------------------------------------------------------------------------

TEST(CenterLineThinning, TwoCellWideRunKeepsOneColumnAndItsFarCorner) {
  auto e = BlankEngine(TCenterLineMethod::Plain);
  FillCells(*e, 5, 5, 25, 25);
  BoxFromFill(*e);
  for (int32_t r = 10; r <= 20; ++r) Codes(*e, {{r, 10}, {r, 11}});
  // Cells are cleared in place, row by row. At row 10 the right cell has three set neighbours,
  // (10, 10), (11, 10) and (11, 11), and goes. At row 20 the one above it is already cleared,
  // leaving only (19, 10) and (20, 10), so it stays. Another row order would keep a different
  // corner.
  e->ThinRuns();
  for (int32_t r = 10; r <= 20; ++r) {
    EXPECT_EQ(e->CellCode(r, 10), 1) << r;
    // Each cell of column 10 clears its right neighbour while that one has
    // more than two set neighbours; the last one has only two.
    EXPECT_EQ(e->CellCode(r, 11), r == 20 ? 1 : 0) << r;
  }
}

// ---- Stage 4 ------------------------------------------------------------------------

TEST(CenterLineSpacing, StraightRunKeepsEveryFifthCell) {
  for (TCenterLineMethod m : kMethods) {
    auto e = BlankEngine(m);
    FillCells(*e, 10, 10, 10, 29);
    BoxFromFill(*e);
    for (int32_t c = 10; c <= 29; ++c) Codes(*e, {{10, c}});
    e->SpacePoints();
    std::vector<int32_t> kept;
    for (int32_t c = 0; c < 40; ++c)
      if (e->CellCode(10, c) != 0) kept.push_back(c);
    // The 20 cells fall into groups of five, 10 to 14, 15 to 19 and so on, and the middle of each
    // is kept. The ends of the run, 10 and 29, are not spared.
    EXPECT_EQ(kept, (std::vector<int32_t>{12, 17, 22, 27}));
  }
}

TEST(CenterLineSpacing, NoSetCellIsLeftInTheRingOfAnother) {
  for (const char* ch : {"B", "x"}) {
    auto glyph = test::GlyphCurve(ch, "DejaVu Sans Bold");
    TCenterLineEngine plain(TCenterLineMethod::Plain), fast(TCenterLineMethod::Fast);
    for (TCenterLineEngine* x : {&plain, &fast}) {
      auto copy = glyph->GetCopy();
      x->GlyphCurve = copy.get();
      int32_t result = 0;
      ASSERT_EQ(test::RunStages(*x, 0, 4, result), 4);
      // The copy dies at the end of this loop pass while the engine lives on, so the pointer must
      // not stay behind.
      x->GlyphCurve = nullptr;
    }
    EXPECT_EQ(plain.SkeletonRaster, fast.SkeletonRaster);
    int32_t set = 0, crowded = 0;
    // Two cells are left out at each border so that the 5 by 5 window stays inside the 300 raster.
    // No glyph cell is missed, as the fill begins 5 cells in.
    for (int32_t r = 2; r < 298; ++r)
      for (int32_t c = 2; c < 298; ++c) {
        if (fast.CellCode(r, c) == 0) continue;
        ++set;
        for (int32_t dr = -2; dr <= 2; ++dr)
          for (int32_t dc = -2; dc <= 2; ++dc) {
            // The ring is the 5 by 5 window without its centre and four corners, 20 cells. Another
            // point may therefore sit exactly two rows and two columns away.
            if ((dr == 0 && dc == 0) || (std::abs(dr) == 2 && std::abs(dc) == 2)) continue;
            if (fast.CellCode(r + dr, c + dc) != 0) ++crowded;
          }
      }
    EXPECT_GT(set, 30);
    EXPECT_EQ(crowded, 0);
  }
}

// ---- Shared raster routines ----------------------------------------------------------

TEST(CenterLineRoutines, LineOfSightTestsTheCellsBetweenItsEnds) {
  auto e = BlankEngine(TCenterLineMethod::Plain);
  FillCells(*e, 10, 11, 10, 19);  // the ends (10, 10) and (10, 20) stay empty
  EXPECT_TRUE(e->LineOfSight(10, 10, 10, 20));
  EXPECT_TRUE(e->LineOfSight(10, 20, 10, 10));
  EXPECT_TRUE(e->LineOfSight(3, 3, 4, 4));  // neighbours: nothing between
  e->FillRaster[e->CellIndex(10, 15)] = 0;
  EXPECT_FALSE(e->LineOfSight(10, 10, 10, 20));
  // Samples are truncated: from (0, 0) to (3, 9) the fifth is (1, 5), not (2, 5).
  auto f = BlankEngine(TCenterLineMethod::Plain);
  // The row at column k is k * 3 / 9 cut to a whole number: 0 for columns 1 and 2, 1 for 3 to 5, 2
  // for 6 to 8.
  for (const auto& [r, c] : std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {0, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 6}, {2, 7}, {2, 8}})
    FillCells(*f, r, c, r, c);
  EXPECT_TRUE(f->LineOfSight(0, 0, 3, 9));
  // Backwards the same cells are visited because the position itself is truncated, not the offset
  // from the start: the first step, row 2.67, gives 2, where a truncated offset would stay on row
  // 3.
  EXPECT_TRUE(f->LineOfSight(3, 9, 0, 0));
  f->FillRaster[f->CellIndex(1, 5)] = 0;
  f->FillRaster[f->CellIndex(2, 5)] = 1;
  EXPECT_FALSE(f->LineOfSight(0, 0, 3, 9));
}

TEST(CenterLineRoutines, InscribedRadiusFollowsTheRingTests) {
  for (TCenterLineMethod m : kMethods) {
    auto e = BlankEngine(m, 60, 60);
    FillCells(*e, 10, 10, 30, 30);  // a square of side 21
    FillCells(*e, 50, 50, 50, 50);  // a single cell
    for (int32_t r = 0; r < 60; ++r)
      for (int32_t c = 0; c < 60; ++c)
        if ((r - 45) * (r - 45) + (c - 15) * (c - 15) <= 100) e->FillRaster[e->CellIndex(r, c)] = 1;
    BoxFromFill(*e);
    // Radii are tried in steps of 1 from 0.1. The square's edge rows lie 10 cells from its centre,
    // so 10.1 still fits and 11.1 would reach row 9. From column 13 the edge column 10 is 3 cells
    // away, hence 3.1.
    EXPECT_DOUBLE_EQ(e->InscribedRadius(20, 20), 10.1);
    EXPECT_DOUBLE_EQ(e->InscribedRadius(20, 13), 3.1);
    EXPECT_DOUBLE_EQ(e->InscribedRadius(50, 50), 0.1);  // only the cell itself
    // 0.1 is also the answer for an empty cell or one off the raster, so it does not prove that
    // the cell is filled.
    EXPECT_DOUBLE_EQ(e->InscribedRadius(5, 5), 0.1);    // empty
    EXPECT_DOUBLE_EQ(e->InscribedRadius(-3, 70), 0.1);  // outside the raster
    // In a disk of radius 10 the test at 9.1 reaches (9, 5), outside it.
    EXPECT_DOUBLE_EQ(e->InscribedRadius(45, 15), 8.1);
    // Equal ends give 0, not the 10.1 found at that cell. Otherwise the far end counts: column 14
    // would still allow 4.1, and only column 13 brings the minimum down to 3.1.
    EXPECT_DOUBLE_EQ(e->MinRadiusAlong(20, 20, 20, 20), 0);
    EXPECT_DOUBLE_EQ(e->MinRadiusAlong(20, 20, 20, 13), 3.1);
    EXPECT_DOUBLE_EQ(e->MinRadiusAlong(20, 20, 20, 9), 0.1);
  }
  auto e = BlankEngine(TCenterLineMethod::Plain);
  // With every cell filled, only the raster's own edge can make a circle fail: from row 3 a radius
  // of 3.1 reaches row 0, from row 2 it reaches row -1.
  FillCells(*e, 0, 0, 39, 39);
  EXPECT_TRUE(e->CircleInside(20, 20, 5.1));
  EXPECT_FALSE(e->CircleInside(2, 20, 3.1));  // reaches row -1, outside the raster
  EXPECT_TRUE(e->CircleInside(3, 20, 3.1));
}

TEST(CenterLineRoutines, VertexAngle) {
  struct Case {
    int32_t ar, ac, vr, vc, br, bc;
    double degrees;
  };
  // The vertex is the middle pair. A side of no length gives 0. Nearly straight cases are snapped:
  // a rise of 1 in 100 is about 0.57 degrees but must come out as 0, and its mirror, about 179.43,
  // as 180.
  for (const Case& k : {Case{0, 0, 0, 0, 5, 5, 0}, Case{1, 1, 0, 0, 0, 0, 0}, Case{0, -5, 0, 0, 0, 7, 180},
                        Case{0, 5, 0, 0, 3, 0, 90}, Case{0, 100, 0, 0, 1, 100, 0},
                        Case{0, 100, 0, 0, 1, -100, 180}, Case{0, 4, 0, 0, 4, 4, 45}})
    EXPECT_NEAR(TCenterLineEngine::VertexAngle(k.ar, k.ac, k.vr, k.vc, k.br, k.bc), k.degrees, 1e-9)
        << k.ar << "," << k.ac << " " << k.br << "," << k.bc;
}

}  // namespace
}  // namespace zelk
