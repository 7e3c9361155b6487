#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "RectPackCheck.h"
#include "RectPackReference.h"
#include "plugin/nesting/BinEngine.h"

namespace zelk {
namespace {

using test::RectPackFaults;

TRectNestParams Sheet(int32_t wMm, int32_t hMm, int32_t iterations = 0, bool fixAngle = false) {
  TRectNestParams p;
  p.W = wMm;
  p.H = hMm;
  p.Iterations = iterations;
  p.FixAngle = fixAngle;
  return p;
}

// Boxes in units (0.001 mm).
TShapeData Boxes(const std::vector<std::pair<int32_t, int32_t>>& sizes) {
  TShapeData d;
  for (const auto& [w, h] : sizes) d.Item.push_back({nullptr, w, h});
  d.Count = static_cast<int32_t>(sizes.size());
  return d;
}

// Sides drawn between smallest and largest, or, with largest 0, from the
// sides given (fractions of a sheet make boxes that fill it exactly).
TShapeData RandomBoxes(uint64_t seed, int32_t n, int32_t smallest, int32_t largest,
                       const std::vector<int32_t>& sides = {}) {
  TRandomStream random(seed);
  auto side = [&] {
    if (largest == 0) return sides[static_cast<size_t>(random.Random(static_cast<int32_t>(sides.size())))];
    return smallest + random.Random(largest - smallest + 1);
  };
  std::vector<std::pair<int32_t, int32_t>> sizes;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t w = side();
    sizes.emplace_back(w, side());
  }
  return Boxes(sizes);
}

TPpi Order(const std::vector<int32_t>& shapes) {
  TPpi o;
  o.Item.insert(o.Item.end(), shapes.begin(), shapes.end());
  o.Count = static_cast<int32_t>(shapes.size());
  return o;
}

// The first difference between two packings, or "".
std::string Difference(const TNestResult& a, const TNestResult& b) {
  if (a.ShD.Count != b.ShD.Count) return "shape counts differ";
  for (int32_t i = 1; i <= a.ShD.Count; ++i) {
    const TShDecoded &x = a.ShD.Item[static_cast<size_t>(i)], &y = b.ShD.Item[static_cast<size_t>(i)];
    if (!(x == y))
      return "shape " + std::to_string(i) + ": " + std::to_string(x.Placed) + " " + std::to_string(x.Position.X) + "," +
             std::to_string(x.Position.Y) + "," + std::to_string(x.Position.Rotated) + " vs " +
             std::to_string(y.Placed) + " " + std::to_string(y.Position.X) + "," + std::to_string(y.Position.Y) +
             "," + std::to_string(y.Position.Rotated);
  }
  if (a.Xsi.Count != b.Xsi.Count)
    return "line counts differ: " + std::to_string(a.Xsi.Count) + " vs " + std::to_string(b.Xsi.Count);
  for (int32_t i = 1; i <= a.Xsi.Count; ++i) {
    const TXsiSingle &x = a.Xsi.Line[static_cast<size_t>(i)], &y = b.Xsi.Line[static_cast<size_t>(i)];
    if (x.D != y.D || x.Count != y.Count || x.Item != y.Item || x.Placable != y.Placable)
      return "line " + std::to_string(i) + " at " + std::to_string(x.D) + " differs";
  }
  if (a.XsiP.Item != b.XsiP.Item) return "line orders differ";
  if (a.Length != b.Length) return "lengths differ";
  return "";
}

TShDecoded Shape(const TNestResult& r, int32_t i) { return r.ShD.Item[static_cast<size_t>(i)]; }

std::vector<int32_t> Slots(const TNestResult& r, int32_t level) {
  for (int32_t i = 1; i <= r.Xsi.Count; ++i) {
    const TXsiSingle& line = r.Xsi.Line[static_cast<size_t>(i)];
    if (line.D == level) return std::vector<int32_t>(line.Item.begin() + 1, line.Item.end());
  }
  return {};
}

bool HasLine(const TNestResult& r, int32_t level) {
  for (int32_t i = 1; i <= r.Xsi.Count; ++i)
    if (r.Xsi.Line[static_cast<size_t>(i)].D == level) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Parameters, orders and lines

TEST(RectPackParams, PresetValuesBecomeWholeMillimetresWithTheSpacing) {
  struct Case {
    double width, height, spacing;
    int32_t w, h;
  };
  for (const Case c : {Case{1000, 1000, 0, 1000, 1000}, Case{1000.4, 999.5, 0.5, 1000, 1000},
                       Case{999.5, 10.5, 1.5, 1002, 12}, Case{10, 10, 0.25, 10, 10}}) {
    const TRectNestParams p = SetRectNestParams(c.width, c.height, c.spacing, 7, true, true);
    EXPECT_EQ(p.W, c.w) << c.width;
    EXPECT_EQ(p.H, c.h) << c.height;
    EXPECT_EQ(p.W1000(), c.w * 1000);
    EXPECT_EQ(p.Iterations, 7);
    EXPECT_TRUE(p.SheetContours && p.FixAngle);
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const auto& [w, h, d] : {std::tuple{nan, 100.0, 0.0}, std::tuple{100.0, 100.0, -1.0}, std::tuple{0.4, 100.0, 0.0},
                                std::tuple{100.0, 40000.0, 1.0}, std::tuple{100.0, 100.0, nan}})
    EXPECT_THROW(SetRectNestParams(w, h, d, 10, false, false), std::invalid_argument) << w << " " << h << " " << d;
  EXPECT_THROW(TRectPacking(Sheet(0, 100), Boxes({})), std::invalid_argument);
  EXPECT_THROW(TRectPacking(Sheet(100, 40001), Boxes({})), std::invalid_argument);
}

TEST(RectPackInit, FiftySheetsOfLinesAndThreeOrdersThatKeepTheDiagonalOrderOnTies) {
  // Diagonals: 1000, 1000, 800, 1800, 1000 (x 10^6).
  TRectPacking pk(Sheet(100, 80), Boxes({{10000, 30000}, {30000, 10000}, {20000, 20000}, {30000, 30000},
                                         {10000, 30000}}));
  EXPECT_EQ(pk.DiagonalOrder().Item, (std::vector<int32_t>{0, 4, 1, 2, 5, 3}));
  EXPECT_EQ(pk.HeightOrder().Item, (std::vector<int32_t>{0, 4, 1, 5, 3, 2}));
  EXPECT_EQ(pk.WidthOrder().Item, (std::vector<int32_t>{0, 4, 2, 3, 1, 5}));

  const TNestResult r = pk.Result();
  ASSERT_EQ(r.Xsi.Count, 100);
  for (int32_t k = 0; k < 50; ++k) {
    const TXsiSingle& blocked = r.Xsi.Line[static_cast<size_t>(2 * k + 1)];
    const TXsiSingle& floor = r.Xsi.Line[static_cast<size_t>(2 * k + 2)];
    EXPECT_EQ(blocked.D, k * 80000 - 1);
    EXPECT_EQ(blocked.Item, (std::vector<int32_t>{0, -1}));
    EXPECT_FALSE(blocked.Placable);
    EXPECT_EQ(floor.D, k * 80000);
    EXPECT_EQ(floor.Item, (std::vector<int32_t>{0, 0}));
    EXPECT_TRUE(floor.Placable);
  }
  for (int32_t i = 1; i <= 100; ++i) EXPECT_EQ(r.XsiP.Item[static_cast<size_t>(i)], i);
  EXPECT_EQ(r.Length, 49 * 80000);
  EXPECT_EQ(pk.SheetCount(), 50);
}

TEST(RectPackLines, ABoxSplitsTheSlotsItSpansAndGetsALineAtItsTopUnlessOneLiesWithin1Mm) {
  // Boxes 1-4 along the floor of a 100 mm sheet: at the left end, in the
  // middle, at the right end, and exactly into the gap between 1 and 2;
  // box 5 on the line at box 1's top.
  TRectPacking pk(Sheet(100, 100), Boxes({{20000, 20000}, {10000, 20500}, {30000, 21500}, {10000, 5000},
                                          {15000, 8000}}));
  const std::pair<int32_t, int32_t> at[] = {{0, 0}, {30000, 0}, {70000, 0}, {20000, 0}, {0, 20000}};
  for (int32_t i = 1; i <= 4; ++i) {
    pk.SetShapePosition(i, at[i - 1].first, at[i - 1].second, false);
    pk.AddShapeToLines(i);
  }
  TNestResult r = pk.Result();
  EXPECT_EQ(Slots(r, 0), (std::vector<int32_t>{1, 4, 2, 0, 3}));
  // Box 1 made the line at 20 mm; box 2's top (20.5 mm) lies within 1 mm
  // of it and made none, box 3's (21.5 mm) did, with the boxes it crosses.
  EXPECT_EQ(Slots(r, 20000), (std::vector<int32_t>{0, 2, 0, 3}));
  EXPECT_FALSE(HasLine(r, 20500));
  EXPECT_EQ(Slots(r, 21500), (std::vector<int32_t>{0}));
  EXPECT_EQ(Slots(r, 5000), (std::vector<int32_t>{1, 0, 2, 0, 3}));
  // Lines are numbered as made (20 mm, 21.5 mm, 5 mm after the sheets'
  // 100) and ordered by level.
  EXPECT_EQ(std::vector<int32_t>(r.XsiP.Item.begin() + 1, r.XsiP.Item.begin() + 6),
            (std::vector<int32_t>{1, 2, 103, 101, 102}));

  // A box turned by 90 degrees spans its H along x.
  pk.SetShapePosition(5, 0, 20000, true);
  pk.AddShapeToLines(5);
  r = pk.Result();
  EXPECT_EQ(Slots(r, 20000), (std::vector<int32_t>{5, 0, 2, 0, 3}));
  EXPECT_EQ(Slots(r, 35000), (std::vector<int32_t>{0}));
}

// ---------------------------------------------------------------------------
// Placing

TEST(RectPackPlace, ABoxNeverReachesTheNextFloor) {
  struct Case {
    const char* name;
    int32_t w, h;  // units, on a 100 x 100 mm sheet
    bool placed, rotated;
  };
  const Case cases[] = {
      {"square of the sheet's size", 100000, 100000, false, false},
      {"as wide as the sheet, lower", 100000, 50000, true, false},
      {"as tall as the sheet: lies", 50000, 100000, true, true},
      {"one unit below the next floor", 30000, 99999, true, false},
      {"wider than the sheet", 100001, 10000, false, false},
  };
  for (const Case& c : cases) {
    TRectPacking pk(Sheet(100, 100), Boxes({{c.w, c.h}}));
    const TNestResult r = pk.PlaceRectShapes(Order({1}));
    EXPECT_EQ(Shape(r, 1).Placed, c.placed) << c.name;
    if (c.placed) {
      EXPECT_EQ(Shape(r, 1).Position, (rectpack::TPosition{0, 0, c.rotated, 0})) << c.name;
    }
    EXPECT_EQ(pk.SheetCount(), 50) << c.name;  // a box that fits no sheet adds none
  }
}

TEST(RectPackPlace, ALaterCandidateMustLie1MmFurtherLeftAndAtMostAFifthOfTheHeightHigher) {
  // Box 1 (50 mm wide) on the floor makes a line at its top; box 2 stands on
  // that line with its right edge at `edge`. Box 3 (20 x 30 mm, upright)
  // first fits on the floor at x = 50 mm, then on box 1's line at `edge`.
  struct Case {
    int32_t edge, level;
    rectpack::TPosition expected;
  };
  const Case cases[] = {
      {48500, 4000, {48500, 4000, false, 0}},  // 1.5 mm further left, a little higher: taken
      {49000, 4000, {49000, 4000, false, 0}},  // exactly 1 mm further left: taken
      {49500, 4000, {50000, 0, false, 0}},     // only 0.5 mm further left: kept the first
      {48500, 6000, {48500, 6000, false, 0}},  // 6 mm higher is 20 % of 30 mm: taken
      {48500, 6500, {50000, 0, false, 0}},     // higher than that: kept the first
  };
  for (const Case& c : cases) {
    TRectPacking pk(Sheet(100, 100), Boxes({{50000, c.level}, {c.edge, 10000}, {20000, 30000}}));
    pk.SetShapePosition(1, 0, 0, false);
    pk.AddShapeToLines(1);
    pk.SetShapePosition(2, 0, c.level, false);
    pk.AddShapeToLines(2);
    const TNestResult r = pk.PlaceRectShapes(Order({3}));
    EXPECT_EQ(Shape(r, 3).Position, c.expected) << c.edge << " at " << c.level;
  }
}

TEST(RectPackPlace, ALyingCandidateIsTakenAsTenUnitsFurtherRight) {
  // Box 3 (20 x 30 mm) cannot stand anywhere below box 5, which hangs at
  // 25 mm over x = 50..99 mm (on the line that box 6 makes), so it first
  // lies on the floor at x = 50 mm. On the line at 4 mm (box 1's top) it
  // could lie 1 mm further left, beside box 2: counted 10 units further
  // right, that is not far enough.
  TRectPacking pk(Sheet(100, 100), Boxes({{50000, 4000}, {49000, 10000}, {20000, 30000}, {0, 0}, {49000, 5000},
                                          {1000, 25000}}));
  const std::tuple<int32_t, int32_t, int32_t> at[] = {{1, 0, 0}, {6, 99000, 0}, {2, 0, 4000}, {5, 50000, 25000}};
  for (const auto& [i, x, y] : at) {
    pk.SetShapePosition(i, x, y, false);
    pk.AddShapeToLines(i);
  }
  const TNestResult r = pk.PlaceRectShapes(Order({3}));
  EXPECT_EQ(Shape(r, 3).Position, (rectpack::TPosition{50000, 0, true, 0}));
  EXPECT_EQ(RectPackFaults(r, 100000, 100000), std::vector<std::string>{});
}

TEST(RectPackPlace, ABoxMovesPastABoxAboveItsPlaceWhileItEndsShortOfTheSlotsEnd) {
  // Box 2 (30 x 10 mm) stands at 10 mm on the line that box 1 (10 mm wide,
  // at x = 45 mm) made. Box 3 (20 mm tall) cannot stand at x = 0 under box
  // 2; the search moves it to box 2's right edge only when it then ends
  // short of the floor slot's end (45 mm), else it goes right of box 1.
  struct Case {
    int32_t width;
    rectpack::TPosition expected;
  };
  for (const Case c : {Case{14000, {30000, 0, false, 0}}, Case{15000, {55000, 0, false, 0}}}) {
    TRectPacking pk(Sheet(100, 100), Boxes({{10000, 10000}, {30000, 10000}, {c.width, 20000}}));
    pk.SetShapePosition(1, 45000, 0, false);
    pk.AddShapeToLines(1);
    pk.SetShapePosition(2, 0, 10000, false);
    pk.AddShapeToLines(2);
    const TNestResult r = pk.PlaceRectShapes(Order({3}));
    EXPECT_EQ(Shape(r, 3).Position, c.expected) << c.width;
    EXPECT_EQ(RectPackFaults(r, 100000, 100000), std::vector<std::string>{});
  }
}

TEST(RectPackSheets, BoxesBeyondTheFiftiethSheetGetSheetsOfTheirOwn) {
  // Sixty boxes of 600 x 600 mm: one per 1000 x 1000 mm sheet.
  std::vector<std::pair<int32_t, int32_t>> sizes(60, {600000, 600000});
  const TRectNestParams p = Sheet(1000, 1000, 3);
  const TShapeData data = Boxes(sizes);
  TRandomStream r1(1), r4(4);
  const TNestResult results[] = {RectStrategySwaps(p, data, r1), RectStrategyGapFill(p, data),
                                 RectStrategyBands(p, data), RectStrategyRandomOrders(p, data, r4)};
  for (const TNestResult& r : results) {
    std::vector<bool> sheetUsed(60);
    for (int32_t i = 1; i <= 60; ++i) {
      ASSERT_TRUE(Shape(r, i).Placed) << i;
      const int32_t sheet = RectSheetIndex(Shape(r, i).Position.Y, p.H1000());
      ASSERT_LT(sheet, 60);
      EXPECT_FALSE(sheetUsed[static_cast<size_t>(sheet)]) << "two boxes on sheet " << sheet;
      sheetUsed[static_cast<size_t>(sheet)] = true;
    }
    EXPECT_GE(r.Length, 59 * p.H1000() + 600000);
    EXPECT_EQ(RectPackFaults(r, p.W1000(), p.H1000()), std::vector<std::string>{});
  }
}

TEST(RectPackSheets, TheSheetOfABoxIsTakenTenUnitsHigher) {
  const int32_t h = 100000;
  for (const auto& [y, sheet] : {std::pair{0, 0}, std::pair{h - 11, 0}, std::pair{h - 10, 1}, std::pair{h, 1},
                                 std::pair{2 * h - 11, 1}, std::pair{49 * h + 5, 49}})
    EXPECT_EQ(RectSheetIndex(y, h), sheet) << y;
}

// ---------------------------------------------------------------------------
// Strategies

TEST(RectPackGapFill, EndsWhenNoBoxLeftFitsAnEmptySheet) {
  // On a sheet 100 mm wide and 200 mm tall a box 150 mm wide fits only
  // turned: with the fixed angle it is left out and the others are packed.
  const TShapeData data = Boxes({{150000, 50000}, {50000, 50000}, {40000, 60000}});
  for (const bool fixAngle : {true, false}) {
    const TRectNestParams p = Sheet(100, 200, 0, fixAngle);
    for (const TNestResult& r : {RectStrategyGapFill(p, data), RectStrategyBands(p, data)}) {
      EXPECT_EQ(Shape(r, 1).Placed, !fixAngle) << fixAngle;
      EXPECT_TRUE(Shape(r, 2).Placed && Shape(r, 3).Placed) << fixAngle;
      EXPECT_EQ(RectPackFaults(r, p.W1000(), p.H1000()), std::vector<std::string>{});
    }
  }
}

TEST(RectPackStrategies, WithTheFixedAngleNoBoxTurnsAndStrategiesThreeAndFourRepeatTwoAndOne) {
  const TRectNestParams p = Sheet(60, 60, 3, true);
  TShapeData data = RandomBoxes(5, 80, 3000, 40000);
  data.Item.push_back({nullptr, 20000, 20000});  // a square lies as it is
  ++data.Count;
  TRandomStream swaps(9), orders(9);
  const TNestResult one = RectStrategySwaps(p, data, swaps), two = RectStrategyGapFill(p, data);
  EXPECT_EQ(Difference(RectStrategyBands(p, data), two), "");
  EXPECT_EQ(Difference(RectStrategyRandomOrders(p, data, orders), one), "");
  for (const TNestResult* r : {&one, &two})
    for (int32_t i = 1; i <= r->ShD.Count; ++i) EXPECT_FALSE(Shape(*r, i).Position.Rotated) << i;
}

TEST(RectPackStrategies, WithoutIterationsSwapsAndRandomOrdersPlaceTheDiagonalOrder) {
  const TRectNestParams p = Sheet(50, 50, 0);
  const TShapeData data = RandomBoxes(11, 70, 2000, 30000);
  TRectPacking pk(p, data);
  const TNestResult diagonal = pk.PlaceRectShapes(pk.DiagonalOrder());
  TRandomStream r1(3), r4(3);
  EXPECT_EQ(Difference(RectStrategySwaps(p, data, r1), diagonal), "");
  EXPECT_EQ(Difference(RectStrategyRandomOrders(p, data, r4), diagonal), "");
}

TEST(RectPackStrategies, TheToolKeepsTheShortestPackingTheFirstOfEqualOnes) {
  // Below the 50th sheet's floor every packing is 49 sheets long.
  RandSeed(1);
  const std::array<TNestResult, 4> all = RunRectStrategies(Sheet(1000, 1000, 5), RandomBoxes(2, 30, 50000, 400000));
  for (const TNestResult& r : all) EXPECT_EQ(r.Length, 49 * 1000000);
  EXPECT_EQ(BestRectResult(all), 0);

  std::array<TNestResult, 4> lengths;
  for (const auto& [l, best] : {std::pair{std::array{5, 3, 3, 4}, 1}, std::pair{std::array{2, 2, 2, 2}, 0},
                                std::pair{std::array{4, 4, 4, 1}, 3}}) {
    for (size_t k = 0; k < 4; ++k) lengths[k].Length = l[k];
    EXPECT_EQ(BestRectResult(lengths), best);
  }
}

TEST(RectPackStrategies, SeededRunsRepeatOnOneThreadOrFour) {
  // Beyond 50 sheets, where the random search makes a difference.
  const TRectNestParams p = Sheet(20, 20, 4);
  const TShapeData data = RandomBoxes(21, 150, 5000, 19000);
  std::vector<int32_t> progress;
  RandSeed(77);
  const std::array<TNestResult, 4> one = RunRectStrategies(p, data, 1, [&](int32_t done) { progress.push_back(done); });
  EXPECT_EQ(progress, (std::vector<int32_t>{1, 2, 3, 4}));
  progress.clear();
  RandSeed(77);
  const std::array<TNestResult, 4> four = RunRectStrategies(p, data, 4, [&](int32_t done) { progress.push_back(done); });
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 4);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(Difference(one[k], four[k]), "") << "strategy " << k + 1;
    EXPECT_EQ(RectPackFaults(four[k], p.W1000(), p.H1000()), std::vector<std::string>{}) << "strategy " << k + 1;
  }
  // The streams come from the one generator: another seed searches otherwise.
  RandSeed(78);
  const std::array<TNestResult, 4> other = RunRectStrategies(p, data, 4);
  EXPECT_NE(Difference(one[0], other[0]) + Difference(one[3], other[3]), "");
}

TEST(RectPackInput, BoxesOfNoSizeAndAShortListArePackedWithoutHanging) {
  TShapeData data = Boxes({{0, 0}, {-5, 20000}, {20000, 0}, {20000, 20000}});
  data.Count = 7;  // more than the list holds
  TRandomStream r1(1), r4(1);
  const TRectNestParams p = Sheet(30, 30, 3);
  for (const TNestResult& r : {RectStrategySwaps(p, data, r1), RectStrategyGapFill(p, data),
                               RectStrategyBands(p, data), RectStrategyRandomOrders(p, data, r4)}) {
    ASSERT_EQ(r.ShD.Count, 4);
    for (int32_t i = 1; i <= 4; ++i) EXPECT_TRUE(Shape(r, i).Placed) << i;
    EXPECT_EQ(Shape(r, 1).W, 1);
    EXPECT_EQ(RectPackFaults(r, p.W1000(), p.H1000()), std::vector<std::string>{});
  }
}

// ---------------------------------------------------------------------------
// The engine packs exactly as the plain rendition does.

struct SameCase {
  const char* name;
  int32_t wMm, hMm;
  int32_t n;
  int32_t smallest, largest;  // box sides in units
  bool fixAngle;
  int32_t iterations;
  std::vector<int32_t> sides = {};
};

TEST(RectPackSameResults, EveryStrategyPacksAsThePlainRendition) {
  const SameCase cases[] = {
      {"mixed boxes", 100, 80, 40, 3000, 45000, false, 4},
      {"many small boxes", 60, 60, 120, 2000, 15000, false, 3},
      {"fixed angle", 100, 80, 40, 3000, 45000, true, 4},
      {"tall sheet, long boxes", 50, 120, 30, 4000, 90000, false, 3},
      {"wide sheet, long boxes", 120, 50, 30, 4000, 90000, false, 3},
      {"beyond 50 sheets", 20, 20, 130, 6000, 19000, false, 2},
      {"beyond 50 sheets, fixed", 20, 20, 130, 6000, 19000, true, 2},
      {"boxes up to the sheet size", 30, 30, 40, 10000, 30000, false, 2},
      {"tiny boxes", 5, 5, 60, 1, 1500, false, 2},
      {"sides that fill a sheet", 30, 30, 60, 0, 0, false, 2, {30000, 20000, 15000, 10000, 10000, 5000}},
      {"sides that fill a sheet, fixed", 30, 30, 60, 0, 0, true, 2, {30000, 20000, 15000, 10000, 10000, 5000}},
      {"sides that fill a wide sheet", 45, 30, 60, 0, 0, false, 2, {45000, 30000, 15000, 15000, 9000}},
      {"sides that fill sheets beyond the 50th", 30, 30, 200, 0, 0, false, 1, {30000, 15000, 10000, 5000}},
      {"narrow gaps", 100, 40, 150, 0, 0, true, 1, {25000, 20000, 15000, 10000, 5000}},
  };
  for (const SameCase& c : cases) {
    for (uint64_t seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
      const TRectNestParams p = Sheet(c.wMm, c.hMm, c.iterations, c.fixAngle);
      const TShapeData data =
          RandomBoxes(seed * 7919 + static_cast<uint64_t>(c.n), c.n, c.smallest, c.largest, c.sides);
      TRandomStream r1(seed), r2(seed), r3(seed + 10), r4(seed + 10);
      const TNestResult engine[] = {RectStrategySwaps(p, data, r1), RectStrategyGapFill(p, data),
                                    RectStrategyBands(p, data), RectStrategyRandomOrders(p, data, r3)};
      const TNestResult plain[] = {test::ReferenceSwaps(p, data, r2), test::ReferenceGapFill(p, data),
                                   test::ReferenceBands(p, data), test::ReferenceRandomOrders(p, data, r4)};
      for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Difference(engine[k], plain[k]), "") << "strategy " << k + 1;
        EXPECT_EQ(RectPackFaults(engine[k], p.W1000(), p.H1000()), std::vector<std::string>{})
            << "strategy " << k + 1;
      }
    }
  }
}

TEST(RectPackSameResults, ManySmallSetsOfFewSizesPackAsThePlainRendition) {
  // Few sizes on small sheets reach the rare paths: boxes that end exactly
  // at a slot's end, a gap-filling box that moves once past a box above
  // (set 32).
  const std::vector<std::vector<int32_t>> sideSets = {
      {30000, 20000, 10000, 5000}, {25000, 20000, 15000, 10000, 5000}, {40000, 12000, 7000, 3000}};
  int32_t compared = 0;
  for (uint64_t seed = 1; seed <= 150; ++seed) {
    TRandomStream random(seed);
    const std::vector<int32_t>& sides = sideSets[seed % sideSets.size()];
    std::vector<std::pair<int32_t, int32_t>> sizes;
    for (int32_t i = 8 + random.Random(30); i > 0; --i) {
      const int32_t w = sides[static_cast<size_t>(random.Random(static_cast<int32_t>(sides.size())))];
      sizes.emplace_back(w, sides[static_cast<size_t>(random.Random(static_cast<int32_t>(sides.size())))]);
    }
    const int32_t wMm = 30 + 10 * random.Random(5);
    const int32_t hMm = 30 + 10 * random.Random(5);
    const TRectNestParams p = Sheet(wMm, hMm, 1, seed % 2 == 0);
    const TShapeData data = Boxes(sizes);
    SCOPED_TRACE("seed " + std::to_string(seed));
    TRandomStream r1(seed), r2(seed), r3(seed), r4(seed);
    ASSERT_EQ(Difference(RectStrategySwaps(p, data, r1), test::ReferenceSwaps(p, data, r2)), "");
    ASSERT_EQ(Difference(RectStrategyGapFill(p, data), test::ReferenceGapFill(p, data)), "");
    ASSERT_EQ(Difference(RectStrategyBands(p, data), test::ReferenceBands(p, data)), "");
    ASSERT_EQ(Difference(RectStrategyRandomOrders(p, data, r3), test::ReferenceRandomOrders(p, data, r4)), "");
    ++compared;
  }
  EXPECT_EQ(compared, 150);
}

}  // namespace
}  // namespace zelk
