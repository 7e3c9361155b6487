// Straight merging and corner reconstruction of the center-line engine.

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "CenterLineFixtures.h"
#include "plugin/centerline/CenterLine2014Glyph.h"

namespace zelk {
namespace {

using test::BlankEngine;
using test::FillCells;
using test::LineList;
using test::PointAt;
using test::SetLines;
using test::SetPoints;
using Cell = std::pair<int32_t, int32_t>;
using Pairs = std::vector<std::pair<int32_t, int32_t>>;

TEST(CenterLineStraightMerge, LineGrowsByOneMergeAtEachEnd) {
  // A (10, 10), B (10, 20), C (10, 30), D (10, 40); lines (A, B), (C, D),
  // (B, C) in this order. (A, B) takes (B, C) over through B; C then has
  // three lines (the merged-away one still counts), so (C, D) stays.
  auto e = BlankEngine(TCenterLineMethod::Fast);
  SetPoints(*e, {{10, 10}, {10, 20}, {10, 30}, {10, 39}});
  SetLines(*e, {{0, 1}, {2, 3}, {1, 2}});
  e->SkeletonBox = {10, 39, 10, 10};
  e->RefineLines();
  EXPECT_EQ(LineList(*e), (Pairs{{0, 2}, {2, 3}}));
  // The merged line's points went with it.
  EXPECT_EQ(e->LinePoints, (std::vector<uint16_t>{0, 0, 0, 1, 1, 2, 1, 3, 0, 1, 0, 2}));
}

TEST(CenterLineStraightMerge, LinesMergeFrom175Degrees) {
  // (10, 10) - (10, 30) - C: at (12, 53) the angle is 175.03 degrees, at
  // (11, 41) 174.8.
  for (const auto& [c, merged] : std::vector<std::pair<Cell, bool>>{{{12, 53}, true}, {{11, 41}, false}}) {
    auto e = BlankEngine(TCenterLineMethod::Fast, 60, 60);
    SetPoints(*e, {{10, 10}, {10, 30}, c});
    SetLines(*e, {{0, 1}, {1, 2}});
    e->SkeletonBox = {12, 53, 10, 10};
    e->RefineLines();
    EXPECT_EQ(LineList(*e), merged ? (Pairs{{0, 2}}) : (Pairs{{0, 1}, {1, 2}})) << c.first << "," << c.second;
  }
}

TEST(CenterLineCorners, SpurIntoAnOuterCornerIsRemoved) {
  // In a square, from d (12, 12) near its corner to a (20, 20) the radius
  // grows from 2.1 to 10.1 over 11.3 cells, sqrt(2) x 8: the spur goes; its
  // points belong to no line (the line count before the removal). Straight
  // in from the side, from (11, 20), it grows by 9 over 9 cells: it stays.
  struct Case {
    Cell d;
    Pairs lines;
  };
  for (const Case& k : {Case{{12, 12}, {{1, 2}}}, Case{{11, 20}, {{0, 1}, {1, 2}}}}) {
    auto e = BlankEngine(TCenterLineMethod::Fast, 60, 60);
    FillCells(*e, 10, 10, 50, 50);
    SetPoints(*e, {k.d, {20, 20}, {20, 40}});
    SetLines(*e, {{0, 1}, {1, 2}});
    e->SkeletonBox = {50, 50, 10, 10};
    e->RefineLines();
    EXPECT_EQ(LineList(*e), k.lines) << k.d.first << "," << k.d.second;
    if (k.lines.size() == 1) {
      EXPECT_EQ(e->LinePoints, (std::vector<uint16_t>{2, 0, 2, 1, 0, 1, 0, 2}));
    }
  }
}

// The stages before the corners on an outline of one polygon (mm).
std::unique_ptr<TCenterLineEngine> UpToCorners(const std::vector<TNodeSimple>& polygon, std::unique_ptr<TZelkOneCurve>& curve) {
  curve = test::PolygonCurve({polygon});
  auto e = std::make_unique<TCenterLineEngine>();
  e->GlyphCurve = curve.get();
  for (uint32_t s = 0; s <= 12; ++s) EXPECT_EQ(e->RunCenterLineStage(s), 1) << s;
  return e;
}

TEST(CenterLineCorners, LCornerCutByShortLinesBecomesASharpCorner) {
  // An L of strokes 20 mm wide: 58 cells, centre lines at row and column 34.
  std::unique_ptr<TZelkOneCurve> curve;
  auto e = UpToCorners({{0, 0}, {100, 0}, {100, 20}, {20, 20}, {20, 100}, {0, 100}}, curve);
  ASSERT_GT(e->LineCount, 2);
  e->RunCenterLineStage(13);
  ASSERT_EQ(e->LineCount, 2);
  // Both lines end at the corner of the centre lines.
  const Pairs lines = LineList(*e);
  const Cell corner = PointAt(*e, lines[0].second);
  EXPECT_EQ(PointAt(*e, lines[1].second), corner);
  EXPECT_LE(std::abs(corner.first - 34), 1);
  EXPECT_LE(std::abs(corner.second - 34), 1);
}

TEST(CenterLineCorners, CornerMeetingBeyondTheBoxIsBridgedAtTheWidestPlaces) {
  // A V whose arms' centre lines meet below its flat bottom, outside the
  // box: the chain around the bottom becomes one line between the places
  // where the arms stop widening, on one row.
  std::unique_ptr<TZelkOneCurve> curve;
  auto e = UpToCorners({{0, 100}, {30, 100}, {50, 30}, {70, 100}, {100, 100}, {75, 0}, {25, 0}}, curve);
  ASSERT_GT(e->LineCount, 4);
  e->RunCenterLineStage(13);
  ASSERT_EQ(e->LineCount, 3);
  const Pairs lines = LineList(*e);
  // The arms end where the bridge begins and ends.
  const int32_t a = lines[1].first, b = lines[1].second;
  EXPECT_TRUE((lines[0].second == a || lines[0].first == a) && (lines[2].second == b || lines[2].first == b));
  EXPECT_EQ(e->PointRow(a), e->PointRow(b));
  EXPECT_EQ(e->Filled(e->PointRow(a), e->PointCol(a)), 1);
  EXPECT_EQ(e->Filled(e->PointRow(b), e->PointCol(b)), 1);
  EXPECT_LT(e->PointRow(a), 60);  // near the bottom (row 5)
}

}  // namespace
}  // namespace zelk
