// The area calculator: the five areas of a collection, the raster area and
// the area of one shape, the units, and the window run from the selection.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/ui/StdCtrls.h"
#include "platform/base/ZelkPaths.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/measure/Area2014Form.h"
#include "plugin/measure/MeasureTestUtil.h"
#include "support/FontCacheRelease.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

using test::Collection;
using test::PolyPath;
using test::Square;

class AreaTest : public test::StandinHostFixture {
 protected:
  // The folders the plug-in's entry makes: the CMX exchange file goes to temp.
  AreaTest() { ForceDirectories("C:\\Zelk\\temp"); }
  ~AreaTest() override { FinalizeMainForm(); }

  // The window over a collection built in code, in mm.
  std::unique_ptr<TArea2014Fm> Window(std::unique_ptr<TZelkShapes> shapes) {
    auto form = std::make_unique<TArea2014Fm>();
    form->ECS = std::move(shapes);
    form->UpdateAreas();
    return form;
  }

  static TArea2014Fm* Shown() {
    for (TForm* f : KeptToolWindows())
      if (auto* a = As<TArea2014Fm>(f); a && a->Visible()) return a;
    return nullptr;
  }
};

TEST_F(AreaTest, AreasOfHolesIslandsOverlapsAndOpenPaths) {
  struct Case {
    const char* what;
    std::unique_ptr<TZelkShapes> shapes;
    double object, outer, inner, bound, bitmap;
  };
  Case cases[] = {
      {"a plate with a hole", Collection({{Square(0, 0, 100), Square(25, 25, 50)}}), 7500, 10000, 2500, 10000, 7500},
      {"an island inside the hole counts again",
       Collection({{Square(0, 0, 100), Square(25, 25, 50), Square(40, 40, 20)}}), 7900, 10400, 2500, 10000, 7900},
      // Each shape counts in full; the raster counts even-odd over all
      // paths together, so the overlap is outside.
      {"two shapes that overlap", Collection({{Square(0, 0, 100)}, {Square(50, 0, 100)}}), 20000, 20000, 0,
       15000, 10000},
      // An open path adds no area, and beside a shape it leaves the
      // shape's raster as it is.
      {"an open path left of a square",
       Collection({{Square(20, 0, 100)}, {PolyPath({{0, -10}, {0, 110}})}}), 10000, 10000, 0, 120 * 120, 10000},
      {"a lone open line", Collection({{PolyPath({{0, 0}, {100, 100}})}}), 0, 0, 0, 10000, 0},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto form = Window(std::move(c.shapes));
    EXPECT_DOUBLE_EQ(form->Values[0], c.object);
    EXPECT_DOUBLE_EQ(form->Values[1], c.outer);
    EXPECT_DOUBLE_EQ(form->Values[2], c.inner);
    EXPECT_DOUBLE_EQ(form->Values[3], c.bound);
    EXPECT_NEAR(form->Values[4], c.bitmap, c.bitmap * 0.01 + 0.5);
  }
}

TEST_F(AreaTest, TheRasterIsCountedCellByCell) {
  // A right triangle of 0.5 mm: the extent is taken as 1 mm, so 1000 cells
  // per mm; row y holds 500 - y cells.
  auto tiny = Collection({{PolyPath({{10, 10}, {10.5, 10}, {10, 10.5}, {10, 10}})}});
  EXPECT_DOUBLE_EQ(RasterArea(*tiny, 1000), 125250 / 1e6);
  // A circle comes close to its area, not exactly: each row's crossings
  // may add up to a cell.
  TZelkOnePath circle;
  circle.CreatePathCircle(50, 50, 40);
  auto round = Collection({{circle}});
  const double exact = std::numbers::pi * 1600;
  const double raster = RasterArea(*round, 1000);
  EXPECT_NE(raster, exact);
  EXPECT_NEAR(raster, exact, exact * 0.002);
  // Without any path there is nothing to count.
  TZelkShapes none;
  EXPECT_EQ(RasterArea(none, 1000), 0);
}

TEST_F(AreaTest, TheAreaOfOneShapeLeavesTheShapeAsItWas) {
  auto plate = test::ShapeOf({Square(0, 0, 100), Square(25, 25, 50), PolyPath({{0, 0}, {200, 0}})});
  const TRectDbl box = plate->BoundBox();
  EXPECT_DOUBLE_EQ(ShapeArea(*plate, false), 7500);
  EXPECT_NEAR(ShapeArea(*plate, true), 7500, 75);
  EXPECT_EQ(plate->BoundBox(), box);
  EXPECT_EQ(plate->Curve().PathCount(), 3);
}

TEST_F(AreaTest, UnitsDivideAndRoundToThreeDecimalsHalfToEven) {
  struct Case {
    const char* unit;
    double side, object;
  };
  const Case cases[] = {
      {"mm", 100, 10000}, {"M", 100, 0.01}, {"inch", 100, 15.5},   {"dm", 100, 1},
      {"cm", 100, 100},   {"feet", 100, 0.108}, {"M", 10, 0},  // 10 x 10 mm is 0 square metres
  };
  for (const Case& c : cases) {
    auto form = Window(Collection({{Square(0, 0, c.side)}}));
    ASSERT_TRUE(form->ecUnits->UserSetValue(c.unit));
    EXPECT_DOUBLE_EQ(form->Values[0], c.object) << c.unit;
    EXPECT_DOUBLE_EQ(form->Values[3], c.object) << c.unit;
  }
  // 2.0625 mm2 is 2062.5 thousandths: the half goes to the even 2062.
  auto half = Window(Collection({{test::Rectangle(0, 1.375, 1.5, 0)}}));
  EXPECT_DOUBLE_EQ(half->Values[0], 2.062);
  EXPECT_EQ(half->PList->ItemTexts(0), (std::vector<std::string>{"Object area", "2.062"}));
}

TEST_F(AreaTest, TheWindowShowsTheSelectionAndUpdates) {
  Open(test::Drawing(R"(<path d="M 10 10 L 110 10 L 110 90 L 10 90 Z M 30 30 L 50 30 L 50 50 L 30 50 Z" zelk:name="plate"/>
                        <rect x="150" y="10" width="20" height="10" zelk:name="r1"/>)"));
  Select({"plate"});
  RunArea();
  TArea2014Fm* form = Shown();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Caption(), "Zelk 6 - Area");
  EXPECT_EQ(form->FormStyle(), TFormStyle::fsStayOnTop);
  Run("set ecUnits cm\nprint PList\n");
  EXPECT_EQ(ui.Printed, (std::vector<std::string>{"PList: Object area | 76", "PList: Outer area | 80",
                                                  "PList: Inner area | 4", "PList: Bound box | 80",
                                                  "PList: Bitmap area | 76"}));

  // Update reads the selection again; the window stays on top.
  Select({"r1"});
  Run("click Button2\n");
  EXPECT_DOUBLE_EQ(form->Values[0], 2);
  EXPECT_EQ(form->FormStyle(), TFormStyle::fsStayOnTop);
  // Nothing selected: the window stays open with zeros.
  HostClearSelection(doc);
  Run("click Button2\n");
  EXPECT_TRUE(form->Visible());
  for (double v : form->Values) EXPECT_EQ(v, 0);
  EXPECT_EQ(BoxTexts().back(), "Select shapes.");

  // Esc closes (hides) the window and keeps its unit for the next run.
  Run("key PList esc\n");
  EXPECT_FALSE(form->Visible());
  Select({"plate"});
  RunArea();
  ASSERT_NE(Shown(), nullptr);
  EXPECT_EQ(Shown()->ecUnits->Text(), "cm");
  EXPECT_EQ(KeptToolWindows().size(), 1u);  // the closed window went
}

TEST_F(AreaTest, NothingSelectedShowsNoWindow) {
  Open(test::Drawing(R"(<rect x="10" y="10" width="20" height="10" zelk:name="r1"/>)"));
  RunArea();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select shapes."});
  EXPECT_TRUE(ui.OpenForms().empty());
  EXPECT_TRUE(KeptToolWindows().empty());
}

}  // namespace
}  // namespace zelk
