// The catalogue cost calculator: names and numbers of the list, the
// assignment of materials and services by colour, block sizes and costs,
// the rows and sums, the CSV file, the duplicate check, and the tool as
// the cost tool starts it.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "platform/base/IniFile.h"
#include "platform/base/NumberFormat.h"
#include "platform/base/ZelkPaths.h"
#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Canvas.h"
#include "plugin/core/Options.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/measure/Cost2014Form.h"
#include "plugin/measure/Cost2019Classes.h"
#include "plugin/measure/Cost2019Form.h"
#include "plugin/measure/DuplicatePathsByDefinition.h"
#include "plugin/measure/MeasureTestUtil.h"
#include "support/FontCacheRelease.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

namespace fs = std::filesystem;
using test::Rectangle;
using test::DuplicatesByDefinition;
using test::Square;

// CompareCostNames returns 0 for equal names, 1 when the first sorts first and 2 when the second
// does. So "Blue" / "Red" gives 1 and the swapped pair gives 2.
TEST(CostNames, OrdinalByUtf16CodeUnits) {
  const struct {
    const char* a;
    const char* b;
    int result;
  } cases[] = {
      {"Red", "Red", 0},
      {"Blue", "Red", 1},
      {"Red", "Blue", 2},
      {"Red", "Red 2", 1},  // a proper prefix first
      {"", "A", 1},
      {"Zeta", "alpha", 1},  // upper case before lower case
      // U+1F600 is written with surrogates (D83D ...), below U+FF5E, unlike
      // its code point.
      {"\xF0\x9F\x98\x80", "\xEF\xBD\x9E", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(CompareCostNames(c.a, c.b), c.result) << c.a << " / " << c.b;
}

TEST(CostNumbers, TenSignificantDigitsThenTwoDecimals) {
  const struct {
    double v;
    const char* text;
  } cases[] = {
      {0.44000000000000006, "0.44"}, {0.125, "0.13"},  {0.0049999999999999, "0.01"},  // 0.005000000000 at ten digits
      {1234.5, "1234.50"},           {-0.001, "0.00"}, {0, "0.00"},
      {25.4 / 25.4, "1.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(CostNumberText(c.v), c.text) << c.v;
  // The separator is a setting outside CostNumberText, so it is put back below. Later tests expect
  // a point in their number texts.
  SetDecimalSeparator(',');
  EXPECT_EQ(CostNumberText(0.44), "0,44");
  SetDecimalSeparator('.');
}

// A shape of one rectangle w x h with its colours, and inside it a square
// hole in its middle and further paths, each a 1 mm square.
struct Block {
  // Sizes are in millimetres, and colours are written with red in the lowest byte, so 0x0000FF is
  // red and 0xFF0000 is blue.
  double w = 100, h = 100;
  // A block left at -1 brings no colour of its own. In these tests it ends up with the first
  // material and the first service of the catalogue.
  int32_t fill = -1;
  std::string fillName;
  int32_t outline = -1;
  std::string outlineName;
  // The number of 1 mm squares in a row near the lower left corner. They start at x = 2, 4, 6 and
  // so on, leaving 1 mm between neighbours, so they do not touch. Each adds one path and takes 1
  // mm2 off the area.
  int holes = 0;
  // The side of the square hole in the middle; 0 means no such hole. With w = h = 100 and hole =
  // 50 it spans 25 to 75 both ways.
  double hole = 0;
};

// The blocks all have their lower left corner at the origin and so lie on top of each other. That
// does not matter here, because sizes and costs are taken shape by shape.
std::unique_ptr<TZelkShapes> Blocks(std::initializer_list<Block> blocks) {
  auto shapes = std::make_unique<TZelkShapes>();
  for (const Block& b : blocks) {
    TZelkOneShape shape;
    shape.Curve().AddPath(Rectangle(0, b.h, b.w, 0));
    for (int k = 0; k < b.holes; ++k) shape.Curve().AddPath(Rectangle(2 + 2 * k, 3, 3 + 2 * k, 2));
    if (b.hole > 0)
      shape.Curve().AddPath(Rectangle((b.w - b.hole) / 2, (b.h + b.hole) / 2, (b.w + b.hole) / 2, (b.h - b.hole) / 2));
    TShapeColor c = shape.Color();
    c.Fill = b.fill;
    c.FillName = b.fillName;
    c.Outline = b.outline;
    c.OutlineName = b.outlineName;
    shape.SetColor(c);
    shapes->AddShape(shape, false);
  }
  shapes->ApproximateShapes(4, true);
  return shapes;
}

// "from" says which colour of a shape is compared with the material's: 0 the fill, 1 the outline.
// "as" says what the price multiplies: 0 the running metres of the block's height, 1 its square
// metres.
TMaterial Material(const std::string& name, double price, int32_t color = -1, int32_t from = 0, int32_t as = 0) {
  TMaterial m;
  m.mName = name;
  m.mPrice = price;
  m.mColor = color;
  m.mTakeColorFrom = from;
  m.mCalculateAs = as;
  return m;
}

// "as" chooses the measure the price multiplies: 0 the shape's box, 1 its area less the holes, 2
// the length of its paths. sTimeCost is a price per hour and counts once a test sets sTakeTime.
TService Service(const std::string& name, double price, int32_t color = -1, int32_t as = 0) {
  TService s;
  s.sName = name;
  s.sPrice = price;
  s.sColor = color;
  s.sCalculateAs = as;
  s.sTimeCost = 1;
  return s;
}

// A catalogue of the given entries (default ones when none are given).
TCatalog CatalogOf(std::vector<TMaterial> materials, std::vector<TService> services) {
  // Entries are added in the order given, so an entry's index is its place in the list. The
  // default entry is put in just for an empty list; a caller that passes its own list must put the
  // fallback first, as index 0.
  TCatalog c;
  if (materials.empty()) materials.push_back(DefaultMaterial());
  if (services.empty()) services.push_back(DefaultService());
  for (const TMaterial& m : materials) c.AddMaterial(m);
  for (const TService& s : services) c.AddService(s);
  return c;
}

class CostTest : public test::StandinHostFixture {
 protected:
  ~CostTest() override {
    // The window has to go before FinalizeMainForm runs. Left to the member's own destructor, it
    // would be destroyed after this body, and so after the main form's clean-up.
    window.reset();
    FinalizeMainForm();
  }

  // Builds a window without running the tool. Each call destroys the window of the call before, so
  // a reference returned earlier is dead from then on.
  TCost2019Fm& Window(const TCatalog& catalog, std::unique_ptr<TZelkShapes> shapes) {
    window = std::make_unique<TCost2019Fm>();
    *window->C = catalog;
    // This also sorts the shapes by name, so shape indexes in the tests follow the names and not
    // the order given to Blocks. It needs the shapes before they are moved into the window, and
    // the list is built last, from both.
    AssignCatalogItems(*shapes, *window->C);
    window->ECS = std::move(shapes);
    window->SetupCostList();
    return *window;
  }
  // Row 0 is the header and shape i stands in row i + 1. An empty row and the "Common" row follow,
  // so with two shapes "Common" is row 4.
  static std::vector<std::string> Row(TCost2019Fm& w, int r) { return w.ListBox1->ItemTexts(r); }
  // The list reads this file while it is being built. A test therefore writes it before Window(),
  // or calls SetupCostList again afterwards.
  static void Options(const std::string& text) { test::TempRoot::WriteFile(MapPath(CostCatalogOptionsFile()), text); }

  std::unique_ptr<TCost2019Fm> window;
};

TEST_F(CostTest, MaterialsAndServicesGoByColourAndTheRowsByName) {
  const TCatalog catalog =
      CatalogOf({Material("default", 1), Material("Red", 10, 0x0000FF), Material("Blue line", 20, 0xFF0000, 1),
                 Material("Red again", 30, 0x0000FF)},
                {Service("default", 1), Service("Green", 2, 0x00FF00, 2), Service("Holes", 3, 0x0000FF, 1)});
  auto shapes = Blocks({
      {.fill = 0xFF0000, .fillName = "Zeta"},  // blue fill: no outline material
      {.w = 10, .h = 10, .fill = 0x00FF00, .fillName = "alpha", .outline = 0xFF0000, .outlineName = "Blue"},
      {.fill = 0x0000FF, .fillName = "Beta", .holes = 1},           // the later red material wins
      {.fill = 0x0000FF, .fillName = "Beta", .outline = 0x0000FF},  // same name: stays after
  });
  // The name a shape is sorted by depends on the material it got. The "alpha" block matches "Blue
  // line" by its outline and so counts as "Blue", ahead of "Zeta"; under its fill name it would
  // come last, as lower case sorts after upper case. Its service still goes by the green fill.
  AssignCatalogItems(*shapes, catalog);
  struct Expected {
    std::string name;
    int32_t mIndex;
    double mPrice;
    int32_t sIndex;
    double sPrice;
  };
  const std::vector<Expected> expected{
      {"Beta", 3, 30, 2, 3}, {"Beta", 3, 30, 2, 3}, {"Blue", 2, 20, 1, 2}, {"Zeta", 0, 1, 0, 1}};
  ASSERT_EQ(shapes->ShapeCount(), 4);
  for (int32_t i = 0; i < 4; ++i) {
    const TZelkOneShape& s = shapes->GetShape(i);
    const Expected& e = expected[static_cast<size_t>(i)];
    EXPECT_EQ(CostColorName(s, catalog), e.name) << i;
    EXPECT_EQ(s.Color().mIndex, e.mIndex) << i;
    EXPECT_EQ(s.Color().mPrice, e.mPrice) << i;
    EXPECT_EQ(s.Color().sIndex, e.sIndex) << i;
    EXPECT_EQ(s.Color().sPrice, e.sPrice) << i;
  }
  // Equal names keep their order: the one with a hole came first.
  EXPECT_EQ(shapes->GetShape(0).Curve().PathCount(), 2);
  // What the services measure is kept: the area less the hole, the length.
  EXPECT_DOUBLE_EQ(shapes->GetShape(0).Color().sArea, 10000 - 1);
  // The 10 x 10 mm block has four sides of 10 mm.
  EXPECT_DOUBLE_EQ(shapes->GetShape(2).Color().sPerimeter, 40);
  EXPECT_LT(shapes->GetShape(3).Color().sArea, 0);  // not needed, not measured
}

TEST_F(CostTest, BlockSizeCostAndMarkOfOneRow) {
  TMaterial m = Material("Banner", 20, -1, 0, 1);  // square metres
  // The addition is made once per dimension and the minimum applied after it: the 100 x 50 block
  // becomes 110 x 60, and its height is then raised to 200. The cost is 0.11 x 0.20 m2 at 20,
  // which is 0.44.
  m.mAddToEachDim = {10, 10};
  m.mMinimumSize = {0, 200};
  // A 0 sets no limit, otherwise the height of 200 would mark both rows. The width is compared
  // with its addition included: 110 is over 100, the other block's 60 is not.
  m.mMarkIfBigger = {100, 0};
  TCost2019Fm& w = Window(CatalogOf({m}, {}), Blocks({{.w = 100, .h = 50, .fillName = "Red"}, {.w = 50, .h = 50}}));
  // The rows go by name: the unnamed block comes first.
  EXPECT_DOUBLE_EQ(w.CatalogBlockWidth(1), 110);
  EXPECT_DOUBLE_EQ(w.CatalogBlockHeight(1), 200);
  EXPECT_NEAR(w.CatalogMaterialCost(1), 0.44, 1e-12);
  // These methods take a shape index from 0, one less than the row number. An index past the end
  // gives 0 instead of failing.
  EXPECT_EQ(w.CatalogBlockWidth(2), 0);  // beyond the last shape
  EXPECT_EQ(Row(w, 2), (std::vector<std::string>{"2", "Red", "0.02 (0.11x0.20)", "Banner", "0.44", "0.01", "default",
                                                 "0.01", "0.45"}));
  // Wider than the mark: drawn on red; the other row is not.
  for (const auto& [row, color] : {std::pair{2, ColorRed}, {1, ColorWhite}}) {
    Bitmap b(w.ListBox1->Width(), w.ListBox1->ItemHeight);
    ASSERT_TRUE(w.ListBox1->DrawItemTo(b, row, 0));
    Canvas c(b);
    // The pixel is taken from the upper right corner of the row, clear of the text, so that it
    // shows the background.
    EXPECT_EQ(c.Pixel(b.Width() - 2, 0), color) << row;
  }

  // In inches, and without the unit key in metres.
  const auto tall = [] { return Blocks({{.w = 10, .h = 25.4}}); };
  Options("[main]\necUnits=1\n");
  // The default material is sold by running length, so the size cell holds the height alone: 25.4
  // mm is 1.00 inch, and 0.0254 m is shown as 0.03.
  EXPECT_EQ(Row(Window(CatalogOf({}, {}), tall()), 1).at(2), "1.00");
  Options("[main]\n");
  EXPECT_EQ(Row(Window(CatalogOf({}, {}), tall()), 1).at(2), "0.03");
}

TEST_F(CostTest, ServiceCostsByAreaTimeAndPaths) {
  TService area = Service("Print", 100, 0x0000FF, 1);
  TService time = Service("Cut", 0, 0x00FF00);
  time.sTakeTime = true;
  time.sTimeCost = 3600;  // the time in seconds is the price
  TService paths = Service("Weed", 0, 0xFF0000);
  paths.sEachPathCost = 0.5;
  TCost2019Fm& w = Window(CatalogOf({Material("Film", 0)}, {Service("default", 1), area, time, paths}),
                          Blocks({{.fill = 0x0000FF, .fillName = "A", .hole = 50},
                                  {.w = 10, .h = 10, .fill = 0x00FF00, .fillName = "B"},
                                  {.w = 10, .h = 10, .fill = 0xFF0000, .fillName = "C", .holes = 2}}));
  // By area, in square metres: the hole is taken off.
  EXPECT_NEAR(w.CatalogServiceQuantity(0), 0.0075, 1e-15);
  // The area is 10000 - 2500 = 7500 mm2, or 0.0075 m2, and at 100 per square metre that costs
  // 0.75.
  EXPECT_EQ(Row(w, 1).at(7), "0.75");

  // The time is worked out when the services are assigned. The test reads it back and checks what
  // is derived from it, not a fixed number of seconds.
  const double seconds = w.ECS->GetShape(1).Color().sTime;
  ASSERT_GT(seconds, 0);
  EXPECT_EQ(Row(w, 2).at(7), CostNumberText(seconds) + " t");
  EXPECT_TRUE(w.tookTime);
  // The " t" that marks a timed cost belongs to the list on screen; the CSV text leaves it out.
  EXPECT_EQ(w.CostListCsv().find(" t;"), std::string::npos);

  EXPECT_EQ(Row(w, 3).at(7), "1.50");  // three paths at 0.5

  // Another service for the timed row: the time is kept and priced at the
  // new service's rate.
  TCatalog faster = *w.C;
  // The copy keeps the green colour, but replacing the catalogue does not assign the shapes again.
  // The row changes its service through the price panel, and 7200 an hour makes two per second,
  // hence twice the seconds below.
  TService fast = time;
  fast.sName = "Fast";
  fast.sTimeCost = 7200;
  faster.AddService(fast);
  *w.C = faster;
  w.Show();
  Run("set ListBox1 #2\nkey ListBox1 Enter\nset PriceServiceName Fast\nclick ButtonOKPrice\n");
  EXPECT_FALSE(w.PricePanel->Visible());
  EXPECT_EQ(w.ECS->GetShape(1).Color().sIndex, 4);
  EXPECT_EQ(w.ECS->GetShape(1).Color().sTime, seconds);
  EXPECT_EQ(Row(w, 2).at(7), CostNumberText(2 * seconds) + " t");
}

TEST_F(CostTest, ThePricePanelEditsOneRow) {
  TCost2019Fm& w = Window(CatalogOf({Material("default", 1), Material("Vinyl", 40, 0x123456)}, {}),
                          Blocks({{.fillName = "A"}, {.fillName = "B"}}));
  w.Show();
  ui.Printed.clear();
  // Rows that are no shape open nothing.
  Run("set ListBox1 #0\nkey ListBox1 Enter\nset ListBox1 #2\nkey ListBox1 Enter\nprint PriceMaterialPrice\n"
      "set PriceMaterialName Vinyl\nprint PriceMaterialPrice\nset PriceMaterialPrice 35\nclick ButtonOKPrice\n");
  // The first price is that of the row's present material. Choosing Vinyl loads the catalogue's
  // 40, which the script then overwrites with 35.
  EXPECT_EQ(ui.Printed, (std::vector<std::string>{"PriceMaterialPrice: 1.00", "PriceMaterialPrice: 40.00"}));
  EXPECT_EQ(Row(w, 2).at(3), "Vinyl");
  // 0.1 m at the edited 35. The row above keeps its own price of 1, so the edit stays with one
  // shape.
  EXPECT_EQ(Row(w, 2).at(4), "3.50");
  EXPECT_EQ(Row(w, 1).at(4), "0.10");
  EXPECT_TRUE(w.ListBox1->Enabled());
  EXPECT_TRUE(w.SpeedButton1->Enabled());
}

TEST_F(CostTest, TheCommonRowSumsOnlyWhatAddsUp) {
  const TMaterial running = Material("Running", 1, 0x0000FF);
  const TMaterial square = Material("Square", 1, 0x00FF00, 0, 1);
  const TService box = Service("Box", 1, 0x0000FF);
  const TService area = Service("Area", 1, 0x00FF00, 1);
  const TCatalog catalog = CatalogOf({DefaultMaterial(), running, square}, {DefaultService(), box, area});
  // Two running blocks: heights summed; one service kind: measures summed.
  EXPECT_EQ(
      Row(Window(catalog, Blocks({{.fill = 0x0000FF, .fillName = "A"}, {.h = 50, .fill = 0x0000FF, .fillName = "B"}})),
          4),
      (std::vector<std::string>{"", "Common", "0.15", "", "0.15", "0.02", "", "0.02", "0.17"}));
  // Mixed materials and service kinds, in either order: no sum of sizes.
  for (const auto& names : {std::pair{"A", "B"}, {"B", "A"}}) {
    // The names decide the sort order, so swapping them puts the other material first. The sizes,
    // 0.1 running metres and 0.01 square metres, cannot be added, but the costs can: 0.10 + 0.01 =
    // 0.11.
    TCost2019Fm& w = Window(
        catalog, Blocks({{.fill = 0x0000FF, .fillName = names.first}, {.fill = 0x00FF00, .fillName = names.second}}));
    const std::vector<std::string> common = Row(w, 4);
    EXPECT_EQ(common.at(2), "") << names.first;
    EXPECT_EQ(common.at(5), "") << names.first;
    EXPECT_EQ(common.at(4), "0.11") << names.first;
  }
  // Nothing listed: the header, an empty row and "Common" with sums of 0.
  TCost2019Fm& empty = Window(catalog, Blocks({}));
  EXPECT_EQ(empty.ListBox1->Items().Count(), 3);
  EXPECT_EQ(Row(empty, 2), (std::vector<std::string>{"", "Common", "", "", "0.00", "", "", "0.00", "0.00"}));
}

TEST_F(CostTest, ColumnsAndSizeFollowTheOptions) {
  // The number in a key is the cell's place in a full row, counted from 0: 3 is the material's
  // name, 6 the service's name, 8 the total. A value of 2 hides a column just as 0 does.
  Options("[Column]\nShowColumn3=0\nShowColumn6=0\nShowColumn8=2\n");
  TCost2019Fm& w = Window(CatalogOf({}, {}), Blocks({{.fillName = "A"}}));
  EXPECT_EQ(Row(w, 0), (std::vector<std::string>{"№", "Material", "M.Size", "M.Cost", "S.Size", "S.Cost"}));
  EXPECT_EQ(w.DClientWidth, 40 + 100 + 100 + 6 + 6 + 4 + 60 + 60 + 60);
  // The four rows are the header, the one shape, the empty row and "Common".
  EXPECT_EQ(w.DClientHeight, 4 * 18 + 6 + 35 + 4);
  Options(
      "[Column]\nShowColumn1=0\nShowColumn2=0\nShowColumn4=0\nShowColumn5=0\nShowColumn7=0\nShowColumn3=0\n"
      "ShowColumn6=0\nShowColumn8=0\n");
  w.SetupCostList();
  EXPECT_EQ(w.DClientWidth, 220);  // at least
  // The number and the material's colour name stay even though ShowColumn1 is 0.
  EXPECT_EQ(Row(w, 1), (std::vector<std::string>{"1", "A"}));
}

TEST_F(CostTest, TheCsvFileHoldsEveryRowAndKeepsTheOldFileWhenItCannotBeWritten) {
  TCost2019Fm& w = Window(CatalogOf({}, {}), Blocks({{.fillName = "Red; \"hot\""}, {.fillName = "Blue"}}));
  w.Show();
  const fs::path file = root / "cost.csv";
  Run("click SaveAs\nfile " + file.string() + "\n");
  const std::string saved = test::TempRoot::ReadFile(file);
  // The file starts with a UTF-8 byte order mark, and every line, the empty row included, ends
  // with a semicolon. A text that holds a semicolon or quotes is put in quotes with its own quotes
  // doubled.
  EXPECT_EQ(saved,
            "\xEF\xBB\xBF№;Material;M.Size;M.Name;M.Cost;S.Size;S.Name;S.Cost;Total;\r\n"
            "1;Blue;0.10;default;0.10;0.01;default;0.01;0.11;\r\n"
            "2;\"Red; \"\"hot\"\"\";0.10;default;0.10;0.01;default;0.01;0.11;\r\n"
            ";;;;;;;;;\r\n"
            ";Common;0.20;;0.20;0.02;;0.02;0.22;\r\n");
  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_EQ(ui.DialogLog, std::vector<std::string>{"save: "});

  // A file that may not be replaced, and a folder: told, the old file kept.
  fs::permissions(file, fs::perms::owner_read);
  Run("click SaveAs\nfile " + file.string() + "\nclick SaveAs\nfile " + root.Path().string() + "\n");
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Wrong FileName!\n" + file.string() + ": the file is read-only",
                                                  "Wrong FileName!\n" + root.Path().string() + ": it is a folder"}));
  EXPECT_EQ(test::TempRoot::ReadFile(file), saved);
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
  // A cancelled dialog writes nothing.
  Run("click SaveAs\nfile-cancel\n");
  // The two boxes are those of the failed saves above; cancelling adds none.
  EXPECT_EQ(ui.Boxes.size(), 2u);
}

TEST(CostDuplicates, SamePathsInOneShapeOrInShapesThatMeet) {
  using test::Collection;
  // Paths are compared point by point with a small tolerance. The same outline begun at another
  // corner is therefore no duplicate, although it covers the same square.
  const struct {
    const char* what;
    std::unique_ptr<TZelkShapes> shapes;
    bool duplicates;
  } cases[] = {
      {"one square", Collection({{Square(0, 0, 10)}}), false},
      {"the same square twice in one shape", Collection({{Square(0, 0, 10), Square(0, 0, 10)}}), true},
      {"in two shapes", Collection({{Square(0, 0, 10)}, {Square(0, 0, 10)}}), true},
      {"moved by 0.009 mm", Collection({{Square(0, 0, 10)}, {Square(0.009, 0, 10)}}), true},
      {"moved by 0.02 mm: boxes 0.04 apart", Collection({{Square(0, 0, 10)}, {Square(0.02, 0, 10)}}), false},
      {"another start point", Collection({{Square(0, 0, 10)}, {Rectangle(10, 0, 0, 10)}}), false},
      {"a square inside another", Collection({{Square(0, 0, 10)}, {Square(1, 1, 8)}}), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HasDuplicatePaths(*c.shapes), c.duplicates) << c.what;
    // The plain definition is held to the same table, since the random test below takes its answer
    // as the right one.
    EXPECT_EQ(DuplicatesByDefinition(*c.shapes), c.duplicates) << c.what;
  }
}

TEST(CostDuplicates, TheSweepAnswersAsTheDefinition) {
  // Squares on a coarse grid, moved by up to 0.03 mm, sized 5 or 6 mm:
  // near misses of every kind.
  std::mt19937 random(7);
  // Few grid places and two sizes make coincidences frequent, and the jitter of 0 to 0.030 mm
  // falls on both sides of the tolerance. The fixed seed makes a failing trial repeatable with the
  // same build.
  std::uniform_int_distribution<int> cell(0, 5), size(5, 6), jitter(0, 30);
  int found = 0;
  for (int trial = 0; trial < 300; ++trial) {
    auto shapes = std::make_unique<TZelkShapes>();
    // From 2 to 7 shapes, which alternate between one path and two, so that duplicates arise
    // within a shape as well as between shapes.
    const int count = 2 + trial % 6;
    for (int i = 0; i < count; ++i) {
      TZelkOneShape shape;
      for (int p = 0; p < 1 + (trial + i) % 2; ++p)
        shape.Curve().AddPath(Square(cell(random) * 5 + jitter(random) / 1000.0,
                                     cell(random) * 5 + jitter(random) / 1000.0, size(random)));
      shapes->AddShape(shape, false);
    }
    shapes->ApproximateShapes(4, true);
    const bool expected = DuplicatesByDefinition(*shapes);
    found += expected;
    ASSERT_EQ(HasDuplicatePaths(*shapes), expected) << "trial " << trial;
  }
  // The limits make sure that both answers occur often among the 300 trials. The exact count is
  // left open because the distributions and the order of argument evaluation differ between
  // compilers.
  EXPECT_GT(found, 20);
  EXPECT_LT(found, 280);
}

// ---- The tool ------------------------------------------------------------------

class CostToolTest : public test::StandinHostFixture {
 protected:
  // r1 and r2 are the same rectangle in the same place, so selecting both gives a duplicate, while
  // either one with b does not.
  CostToolTest() {
    Open(test::Drawing(
        R"(<rect x="10" y="10" width="100" height="50" fill="#ff0000" zelk:fill-name="Red" zelk:name="r1"/>
                          <rect x="10" y="10" width="100" height="50" fill="#ff0000" zelk:fill-name="Red" zelk:name="r2"/>
                          <rect x="120" y="10" width="40" height="40" fill="#0000ff" zelk:fill-name="Blue" zelk:name="b"/>)"));
  }
  ~CostToolTest() override { FinalizeMainForm(); }
  // A closed window can still be in the list, so only visible ones count. If several are visible,
  // the last in the list is returned.
  static TCost2019Fm* Shown() {
    TCost2019Fm* last = nullptr;
    for (TForm* f : KeptToolWindows())
      if (auto* w = As<TCost2019Fm>(f); w && w->Visible()) last = w;
    return last;
  }
};

TEST_F(CostToolTest, TheCostToolOpensTheCatalogueCalculatorUnlessTheClassicOneIsAsked) {
  Select({"b", "r1"});
  RunCostCalculator(false, nullptr);
  TCost2019Fm* w = Shown();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Caption(), "Zelk 6");
  EXPECT_EQ(w->FormStyle(), TFormStyle::fsStayOnTop);
  EXPECT_EQ(w->ListBox1->ItemTexts(1).at(1), "Blue");
  // The height of r1, 50 mm, in metres.
  EXPECT_EQ(w->ListBox1->ItemTexts(2).at(2), "0.05");
  EXPECT_TRUE(ui.Boxes.empty());
  Run("click Copyfilenametoclipboard1\n");
  EXPECT_EQ(ui.Clipboard, w->ECS->FileName());
  EXPECT_FALSE(ui.Clipboard.empty());
  // The window is closed so that the check for no catalogue window after the next run really tests
  // that run.
  w->Close();

  // Without this key the tool opened the catalogue calculator above; 0 asks for the classic one.
  IniWriteInteger(ClassicCostOptionsFile(), "Form", "StartNewFunction", 0);
  RunCostCalculator(false, nullptr);
  EXPECT_EQ(Shown(), nullptr);
  bool classic = false;
  for (TForm* f : KeptToolWindows()) classic |= As<TCost2014Fm>(f) && f->Visible();
  EXPECT_TRUE(classic);
}

TEST_F(CostToolTest, DuplicatesAreToldWhenTheOptionsAskAndTheListIsStillBuilt) {
  // With an empty options file the check is on, and ShowDuplicates=0 turns off the message. Both
  // shapes are listed either way.
  for (const auto& [option, boxes] :
       {std::pair{"", std::vector<std::string>{"Found duplicates!"}}, {"[main]\nShowDuplicates=0\n", {}}}) {
    test::TempRoot::WriteFile(MapPath(CostCatalogOptionsFile()), option);
    ui.Boxes.clear();
    Select({"r1", "r2"});
    RunCatalogCostCalculator(false, nullptr);
    EXPECT_EQ(BoxTexts(), boxes) << option;
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->ECS->ShapeCount(), 2);
    Shown()->Close();
  }
}

TEST_F(CostToolTest, AddAppendsTheSelectionAndReadsColumnsAndUnitAgain) {
  Select({"r1"});
  RunCatalogCostCalculator(false, nullptr);
  TCost2019Fm* w = Shown();
  ASSERT_NE(w, nullptr);
  // Written while the window is already open, so the new columns and unit can show up just by way
  // of the Add button.
  test::TempRoot::WriteFile(MapPath(CostCatalogOptionsFile()), "[Column]\nShowColumn3=0\n[main]\necUnits=1\n");
  Select({"b"});
  Run("click ButtonAdd\n");
  EXPECT_EQ(Shown(), w);
  ASSERT_EQ(w->ECS->ShapeCount(), 2);
  EXPECT_EQ(w->ListBox1->Items().Count(), 5);
  // With the material's name hidden, the cells after it move one place to the left. The size in
  // cell 2 stays where it was.
  EXPECT_EQ(w->ListBox1->ItemTexts(0).at(3), "M.Cost");
  EXPECT_EQ(w->ListBox1->ItemTexts(1).at(1), "Red");  // appended after, not sorted in
  EXPECT_EQ(w->ListBox1->ItemTexts(2).at(1), "Blue");
  EXPECT_EQ(w->ListBox1->ItemTexts(2).at(2), CostNumberText(40 / 25.4));
}

TEST_F(CostToolTest, AnUnreadableCatalogueIsToldAndTheListUsesTheDefaults) {
  const fs::path services = root / "Zelk6/ini/TCost2019Fm/services.ini";
  // A folder with the name of the services file makes reading it fail without relying on file
  // permissions.
  fs::create_directories(services);
  Select({"b"});
  RunCatalogCostCalculator(false, nullptr);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Cannot read " + services.string() + "."});
  ASSERT_NE(Shown(), nullptr);
  EXPECT_EQ(Shown()->ListBox1->ItemTexts(1).at(6), "default");
}

}  // namespace
}  // namespace zelk
