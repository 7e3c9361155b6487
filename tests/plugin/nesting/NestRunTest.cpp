// Placing shapes on raster sheets and the search: where shapes land, the
// fit rule, sheets that are too small, holes, colour groups, containers,
// the sheets' change journal, repeatable searches on any number of threads,
// and random parts nested without overlapping, at their distance.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "NestLayoutCheck.h"
#include "platform/base/Random.h"
#include "plugin/nesting/NestFixture.h"

namespace zelk {
namespace {

using test::MakeRandomParts;
using test::NestTest;
using test::PolygonPath;
using test::RandomParts;
using test::TurnedRect;

// Runs the placing on small drawings whose outcome can be worked out by hand, then on random parts
// that are measured afterwards. Most tests go through Nest, which loads, prepares and runs; the
// outcome is each record's Place, with sheet, angle index and position, and PlacedBox turns it
// into a box on the sheet. Two tests drive a TNestRun directly, because they need marks set by
// hand or a look at the sheets between steps. Tests that depend on random numbers fix the seed
// before running and release it at the end.
std::string Rect(double cx, double cy, double w, double h, const std::string& attrs = "") {
  return PolygonPath(TurnedRect(cx, cy, w, h, 0), attrs);
}

// The sheet box of placed shape i: its candidate box at its centre.
TNestRectInt PlacedBox(const TNestState& S, int i) {
  // The box is only meaningful for a placed shape, since the angle index picks the candidate whose
  // box is moved to the place. A centre of (30, 14) and a box of 2 each way give 28 to 32 and 12
  // to 16.
  const TNestOneRec& r = S.NestRecords.Shape.at(static_cast<size_t>(i));
  const TNestRectInt& R = r.AnglesSRR.Item.at(static_cast<size_t>(r.Place.AngC)).Rect;
  return {r.Place.x + R.Left, r.Place.x + R.Right, r.Place.y + R.Bottom, r.Place.y + R.Top};
}

class NestRunTest : public NestTest {
 protected:
  // Loads, prepares and runs; the drawing's shapes keep their fix angle
  // when given.
  void Nest(const std::string& drawing, TNestDialogValues v, int32_t fixAngle = 0) {
    // A failed ASSERT in here leaves only this function, not the test that called it; the test
    // goes on with whatever state was reached.
    ASSERT_TRUE(Load(drawing));
    if (fixAngle) {
      // Only the angle bits are replaced; the shape's other options stay. This has to happen
      // before Prepare, which works out the candidate angles from them.
      for (TNestOneRec& r : S.NestRecords.Shape) r.UserAttr = (r.UserAttr & ~nestAngleMask) | fixAngle;
    }
    ASSERT_TRUE(Prepare(v));
    NestRun(S);
    ASSERT_FALSE(S.NestErrorFlag);
  }
  static TNestDialogValues Sheet(double w, double h, double distance = 1) {
    TNestDialogValues v;
    v.Media_Width = w;
    v.Media_Height = h;
    v.Distance = distance;
    return v;
  }
};

TEST_F(NestRunTest, TheFirstShapeLandsInTheCornerAtItsFlattestAngle) {
  Nest(PolygonPath(TurnedRect(100, 50, 40, 10, 20)), Sheet(200, 100));
  const TNestOneRec& r = Rec(0);
  ASSERT_TRUE(r.Place.placed);
  // Angle 0 is the pre-rotated position with the long side flat. That makes the box 40 wide; as
  // drawn, at 20 degrees, it would be 40 * cos 20 + 10 * sin 20 = 41.
  EXPECT_EQ(r.Place.AngC, 0);
  EXPECT_EQ(r.Place.sheetNo, 0);
  const TNestRectInt box = PlacedBox(S, 0);
  EXPECT_EQ(box.Left, 1);
  EXPECT_EQ(box.Bottom, 1);
  EXPECT_EQ(box.Right - box.Left, 40);
  EXPECT_EQ(S.NestSheets.Count, 1);
}

TEST_F(NestRunTest, AFurtherColumnWinsOnlyWhenClearlyLower) {
  // A wide flat part first, then a tall one: on top of the first part at
  // the origin side, or beside it on the floor, 20 cells lower.
  const std::string drawing = Rect(40, 50, 50, 16) + Rect(150, 50, 10, 40);
  struct Case {
    int fitting;  // "Bottom (best)", "Corner", "Side"
    bool beside;
  };
  for (const Case& c : {Case{0, true}, Case{1, true}, Case{2, false}}) {
    TNestDialogValues v = Sheet(200, 200);
    v.Fitting_CB = c.fitting;
    // The fix angle keeps both parts as drawn, so the tall one cannot be laid flat and the choice
    // is between beside and on top.
    Nest(drawing, v, nestAngle360);
    ASSERT_TRUE(Rec(0).Place.placed && Rec(1).Place.placed);
    const TNestRectInt flat = PlacedBox(S, 0), tall = PlacedBox(S, 1);
    EXPECT_EQ(flat.Left, 1);
    EXPECT_EQ(flat.Bottom, 1);
    if (c.beside) {
      EXPECT_EQ(tall.Bottom, 1) << c.fitting;
      EXPECT_GT(tall.Left, flat.Right) << c.fitting;
    } else {
      EXPECT_GT(tall.Bottom, flat.Top) << c.fitting;
      // Sharing columns with the flat part shows that it really stands above it and not beside it
      // at a greater height.
      EXPECT_LT(tall.Left, flat.Right) << c.fitting;
    }
  }
}

TEST_F(NestRunTest, AShapeLargerThanTheSheetIsLeftOutAndLeavesAnEmptySheet) {
  Nest(Rect(50, 50, 80, 80) + Rect(150, 50, 10, 10), Sheet(50, 50));
  EXPECT_FALSE(Rec(0).Place.placed);
  ASSERT_TRUE(Rec(1).Place.placed);
  EXPECT_EQ(Rec(1).Place.sheetNo, 0);
  // The second sheet is the one opened for the large shape. It stays in the list although nothing
  // lies on it, so the count is not the number of sheets in use.
  EXPECT_EQ(S.NestSheets.Count, 2);
}

const std::string kRing =
    "<path d=\"M 10 10 H 70 V 70 H 10 Z M 20 20 H 60 V 60 H 20 Z\" fill=\"#ff0000\" />\n";

// No room beside the ring: a small shape goes into its hole or above it.
TEST_F(NestRunTest, HolesTakeSmallShapesOnlyWhenAllowed) {
  const std::string drawing = kRing + Rect(150, 50, 10, 10, "fill=\"#0000ff\"");
  for (bool inside : {false, true}) {
    // The ring is 60 wide and starts at cell 1, so beside it about 9 cells remain for a part of
    // 10. Above it there are almost 40.
    TNestDialogValues v = Sheet(70, 100);
    v.Inside_Check = inside;
    Nest(drawing, v, nestAngle360);
    const TNestRectInt ring = PlacedBox(S, 0), small = PlacedBox(S, 1);
    // The ring's walls are 10 thick, so being more than 10 inside its box on all four sides means
    // being in the hole.
    const bool inHole = small.Left > ring.Left + 10 && small.Right < ring.Right - 10 &&
                        small.Bottom > ring.Bottom + 10 && small.Top < ring.Top - 10;
    EXPECT_EQ(inHole, inside);
    if (!inside) {
      EXPECT_GT(small.Bottom, ring.Top);
    }
  }
}

TEST_F(NestRunTest, ColourGroupsOnSheetsOfTheirOwnOrAboveEachOther) {
  const std::string drawing = kRing + Rect(150, 50, 10, 10, "fill=\"#0000ff\"");
  for (int mode : {1, 2, 3}) {
    TNestDialogValues v = Sheet(70, 100);
    // Holes are allowed in all three modes, so in mode 3 it is the ban on mixing colours that
    // keeps the blue part out of the hole.
    v.Inside_Check = true;
    v.Media_ByColor = mode;
    Nest(drawing, v, nestAngle360);
    ASSERT_TRUE(Rec(0).Place.placed && Rec(1).Place.placed);
    const TNestRectInt ring = PlacedBox(S, 0), blue = PlacedBox(S, 1);
    switch (mode) {
      case 1:  // on a sheet of its own
        EXPECT_EQ(Rec(1).Place.sheetNo, 1);
        break;
      case 2:  // the same sheet: into the hole
        EXPECT_EQ(Rec(1).Place.sheetNo, 0);
        EXPECT_GT(blue.Bottom, ring.Bottom + 10);
        EXPECT_LT(blue.Top, ring.Top - 10);
        break;
      case 3:  // without mixing: every column filled below the group
        EXPECT_EQ(Rec(1).Place.sheetNo, 0);
        EXPECT_GT(blue.Bottom, ring.Top);
        break;
    }
  }
}

TEST_F(NestRunTest, AContainerTakesShapesOnlyInsideAndNoSecondSheet) {
  std::string drawing;
  for (int k = 0; k < 12; ++k) drawing += Rect(20 + 35 * (k % 6), 20 + 35 * (k / 6), 30, 30);
  drawing += "<path d=\"M 0 80 H 100 V 180 H 0 Z\" />";  // the container, last
  ASSERT_TRUE(Load(drawing));
  // The mark is added to the options the shape already has, and before Prepare, which reads it.
  Rec(12).UserAttr |= nestContainer;
  TNestDialogValues v = Sheet(1000, 1000);
  ASSERT_TRUE(Prepare(v));
  ASSERT_TRUE(S.LumraParameters.Media_Container);
  NestRun(S);
  ASSERT_FALSE(S.NestErrorFlag);
  EXPECT_EQ(S.NestSheets.Count, 1);
  // The container replaces the 1000 mm of the dialog: its own width of 100 and 20 more.
  EXPECT_EQ(S.LumraParameters.Media_W, 120);
  // The container was drawn last, at index 12, but is record 0 after the preparation; the parts to
  // be placed follow at 1 to 12.
  ASSERT_TRUE(Rec(0).Place.placed);
  const TNestRectInt frame = PlacedBox(S, 0);
  int placed = 0;
  for (int i = 1; i < 13; ++i) {
    if (!Rec(i).Place.placed) continue;
    ++placed;
    const TNestRectInt b = PlacedBox(S, i);
    EXPECT_TRUE(b.Left > frame.Left && b.Right < frame.Right && b.Bottom > frame.Bottom && b.Top < frame.Top) << i;
  }
  EXPECT_GE(placed, 4);
  // Twelve squares of 30 x 30 cover 10800 square millimetres and the container has 10000, so some
  // must be left over, and no further sheet may take them.
  EXPECT_LT(placed, 12);
}

TEST_F(NestRunTest, AShapeThatWouldCoverAMarkedRegionIsNotPlacedThere) {
  // A big square whose centre, check points and nodes all miss a small
  // marked block that lies inside it.
  ASSERT_TRUE(Load(Rect(50, 50, 40, 40) + Rect(150, 50, 4, 4)));
  TNestDialogValues v = Sheet(45, 45);
  for (TNestOneRec& r : S.NestRecords.Shape) r.UserAttr = 0x511;
  ASSERT_TRUE(Prepare(v));
  TNestRun run(S);
  run.AddNestSheet();
  // The small block is put down by hand at (30, 14) and drawn on the sheet, so it covers about 28
  // to 32 by 12 to 16. The big square tried at (21, 21) reaches from 1 to 41 and encloses it.
  run.Place[1] = TNestPlacedShape{};
  run.Place[1].x = 30;
  run.Place[1].y = 14;
  run.Place[1].placed = true;
  run.RasterNestShape(1, true, true, false);
  int32_t cx = -1, cy = -1;
  // The two quick tests look only at single points and find all of them free; the cover test looks
  // at the whole area and reports the marked cell it met in cx and cy.
  EXPECT_TRUE(run.TestNestCheckPoints(0, 0, 0, 21, 21, cx, cy));
  EXPECT_TRUE(run.TestNestNodes(0, 0, 0, 21, 21, cx, cy));
  EXPECT_FALSE(run.TestNestCover(0, 0, 0, 21, 21, cx, cy));
  EXPECT_TRUE(run.Sheets.Item[0].m.Get(cx, cy));

  int32_t objective = 0;
  // On a sheet of 45 a square of 40 can shift by only a few cells, and in each of those positions
  // it covers the block. The search therefore has to go on to a second sheet.
  ASSERT_TRUE(run.NestPlaceShape(0, objective));
  EXPECT_EQ(run.Place[0].sheetNo, 1);
}

TEST_F(NestRunTest, TheJournalPutsTheSheetsBackAsTheyWere) {
  ASSERT_TRUE(Load(kRing + Rect(150, 50, 10, 10) + Rect(150, 20, 30, 8)));
  TNestDialogValues v = Sheet(100, 100);
  v.Padding = 3;
  ASSERT_TRUE(Prepare(v));
  TNestRun run(S);
  run.AddNestSheet();
  int32_t objective = 0;
  ASSERT_TRUE(run.NestPlaceShape(0, objective));
  run.RasterNestShape(0, true, true, false);
  // This copy is what the sheets are compared with at the end. It is taken once the ring is drawn
  // and before the journal starts.
  const TBlock before = run.Sheets;

  // Argument 0 starts the recording here, and argument 2 below puts the recorded changes back.
  run.NestSnapshot(0);
  for (int i : {1, 2}) {
    ASSERT_TRUE(run.NestPlaceShape(i, objective));
    run.RasterNestShape(i, true, true, false);
  }
  // The changes go beyond marks on the first sheet: sheets are added, one of them is drawn on, and
  // a sheet's flag is switched. All of it has to be undone.
  run.AddNestSheet();
  run.AddNestSheet();
  run.Place[2].sheetNo = 2;
  run.RasterNestShape(2, true, true, false);
  run.Sheets.Item[0].EnableToPlace = false;
  run.NestSnapshot(2);

  ASSERT_EQ(run.Sheets.Count, before.Count);
  ASSERT_EQ(run.Sheets.Item.size(), before.Item.size());
  const TBooleanMatrix& a = run.Sheets.Item[0].m;
  const TBooleanMatrix& b = before.Item[0].m;
  EXPECT_TRUE(run.Sheets.Item[0].EnableToPlace);
  for (int32_t x = 0; x < a.Cols(); ++x) {
    for (int32_t y = 0; y < a.Rows(); ++y) ASSERT_EQ(a.Get(x, y), b.Get(x, y)) << x << "," << y;
  }
  // With a padding of 3 the cells along the edge are marked from the start and must still be so.
  // Cell (50, 95) is above the ring and short of the upper padding, so it is free.
  EXPECT_TRUE(a.Get(1, 50));   // the padding
  EXPECT_FALSE(a.Get(50, 95));
}

TEST(NestShuffle, ChunksOfTwoKeepTheirOrderLongerOnesChange) {
  FixRandomSeed(3);
  std::vector<TGenOneShape> two = {{7}, {9}};
  for (int k = 0; k < 20; ++k) ShuffleNestOrder(two);
  EXPECT_EQ(two[0].ShN, 7);
  bool changed = false;
  // A shuffle may happen to return the original order, so up to 20 tries are allowed and the loop
  // ends at the first change.
  for (int k = 0; k < 20 && !changed; ++k) {
    std::vector<TGenOneShape> five = {{0}, {1}, {2}, {3}, {4}};
    ShuffleNestOrder(five);
    for (int e = 0; e < 5; ++e) changed = changed || five[e].ShN != e;
    std::vector<int32_t> sorted;
    for (const TGenOneShape& s : five) sorted.push_back(s.ShN);
    std::sort(sorted.begin(), sorted.end());
    // Sorted, the numbers must be the original ones, so no shape is lost or doubled by the
    // shuffle.
    EXPECT_EQ(sorted, (std::vector<int32_t>{0, 1, 2, 3, 4}));
  }
  EXPECT_TRUE(changed);
  ReleaseRandomSeed();
}

// The placed parts as the engine left them: every polygon turned and moved
// to its shape's place.
std::vector<test::LayoutPart> PlacedParts(const TNestState& S, const RandomParts& parts, const TZelkShapes& shapes) {
  std::vector<test::LayoutPart> placed;
  for (int i = 0; i < S.NestRecords.Count; ++i) {
    const TNestOneRec& r = S.NestRecords.Shape[i];
    if (!r.Place.placed) continue;
    // The pre-rotation is in degrees and the turn chosen while placing is in radians, so the first
    // is converted before they are added.
    const double a = r.OptimalAngle * std::numbers::pi / 180 + r.Place.a;
    test::LayoutRing ring;
    for (const TNodeSimple& p : parts.polygons.at(shapes.GetShape(i).Name())) {
      // Each point is taken relative to the shape's original centre, turned, and only then moved
      // to the exact place, not to the whole cell that PlacedBox uses.
      const double dx = p.X - r.Original.CenterX, dy = p.Y - r.Original.CenterY;
      ring.push_back(
          {dx * std::cos(a) - dy * std::sin(a) + r.Place.RealX, dx * std::sin(a) + dy * std::cos(a) + r.Place.RealY});
    }
    placed.push_back({ring});
  }
  return placed;
}

TEST_F(NestRunTest, RandomPartsNestWithoutOverlappingAtTheirDistance) {
  const RandomParts parts = MakeRandomParts(32, 11);
  struct Case {
    double distance;
    int search;
  };
  for (const Case& c : {Case{1, 0}, Case{0, 0}, Case{2, 1}, Case{0.5, 0}, Case{3, 0}}) {
    TNestDialogValues v = Sheet(90, 300, c.distance);
    v.Genetics_Check = c.search;
    // The seed is set again for each case, so that a case gives the same layout whichever cases
    // run before it.
    FixRandomSeed(5);
    Nest(parts.drawing, v);
    int placed = 0;
    for (const TNestOneRec& r : S.NestRecords.Shape) placed += r.Place.placed;
    EXPECT_EQ(placed, 32) << c.distance;
    const test::LayoutMeasure m = test::MeasureLayout(PlacedParts(S, parts, Shapes()), S.LumraParameters.Media_W,
                                                      S.LumraParameters.Media_H, c.distance + 1);
    EXPECT_EQ(m.overlap, 0) << c.distance;
    // The parts may come 0.01 mm closer than asked, while an overlap is not tolerated at all and
    // the sheet's edge may be touched but not crossed.
    EXPECT_GE(m.closest, c.distance - 0.01) << c.distance;
    EXPECT_GE(m.edge, -1e-9) << c.distance;
  }
  ReleaseRandomSeed();
}

std::vector<TNestPlacedShape> Places(const TNestState& S) {
  std::vector<TNestPlacedShape> out;
  for (const TNestOneRec& r : S.NestRecords.Shape) out.push_back(r.Place);
  return out;
}

TEST_F(NestRunTest, OneSeedGivesOneResultOnAnyNumberOfThreads) {
  const RandomParts parts = MakeRandomParts(25, 4);
  TNestDialogValues v = Sheet(70, 300, 0);  // with the exact slides
  v.Genetics_Check = 1;
  std::vector<std::vector<TNestPlacedShape>> results;
  // One thread comes up twice, so the third run also shows that nothing from the run on four
  // threads carries over.
  for (int threads : {1, 4, 1, 3}) {
    S.NestThreadCount = threads;
    FixRandomSeed(99);
    Nest(parts.drawing, v);
    results.push_back(Places(S));
    // 25 shapes: chunks of 10, 10 and 5.
    ASSERT_EQ(S.NestGenOrder.Count, 3);
    EXPECT_EQ(S.NestGenOrder.Item[2].ShapeCount, 5);
  }
  // All places are compared exactly with those of the first run, on one thread.
  for (size_t k = 1; k < results.size(); ++k) EXPECT_TRUE(results[k] == results[0]) << k;
  ReleaseRandomSeed();
}

TEST_F(NestRunTest, StopBeforeTheRunPlacesNothing) {
  ASSERT_TRUE(Load(Rect(50, 50, 10, 10)));
  ASSERT_TRUE(Prepare(Sheet(100, 100)));
  // The stop is set between Prepare and NestRun, so the shape is ready to be placed and only the
  // run itself is cut short.
  S.NestStopFlag = true;
  NestRun(S);
  EXPECT_FALSE(Rec(0).Place.placed);
}

}  // namespace
}  // namespace zelk
