// LED fills in the stand-in host: the grid anchored at the origin and kept
// inside the insets, with and without shift; rows cut to letters with holes;
// island rows; centre lines; the shape patterns; random fills and their
// overlap removal; the parameter checks and the master shape.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/NumberFormat.h"
#include "platform/base/Random.h"
#include "platform/host/HostLayer.h"
#include "platform/ui/Forms.h"
#include "plugin/core/ShapesClassCurve.h"
#include "plugin/core/ShapesClassPath.h"
#include "plugin/signs/LED2014CatalogForm.h"
#include "plugin/signs/LED2014WaitForm.h"
#include "support/HostFakes.h"
#include "support/PolygonCurve.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

using Points = std::vector<std::pair<double, double>>;

constexpr double kPi = 3.14159265358979323846;

// A closed path of the drawing through the points (millimetres, Y up; the
// page is 100 mm high and SVG's y runs downwards).
std::string Ring(const Points& points) {
  std::string d;
  for (size_t i = 0; i < points.size(); ++i)
    d += (i == 0 ? "M" : " L") + FloatToStr(points[i].first, '.') + "," + FloatToStr(100 - points[i].second, '.');
  return d + " Z ";
}
std::string PathShape(const std::string& name, const std::vector<Points>& rings) {
  std::string d;
  for (const Points& r : rings) d += Ring(r);
  return "<path d='" + d + "' fill='none' stroke='black' fill-rule='evenodd' zelk:name='" + name + "'/>\n";
}
Points Square(double left, double bottom, double size) {
  return {{left, bottom}, {left + size, bottom}, {left + size, bottom + size}, {left, bottom + size}};
}
// An L of strokes 30 wide in a box of 80 x 90.
Points LShape(double left, double bottom) {
  return {{left, bottom},           {left + 80, bottom},      {left + 80, bottom + 30},
          {left + 30, bottom + 30}, {left + 30, bottom + 90}, {left, bottom + 90}};
}

// The same outlines in the shape model, for distances and inside tests.
std::unique_ptr<TZelkOneCurve> ModelCurve(const std::vector<Points>& rings) {
  std::vector<std::vector<TNodeSimple>> polygons;
  for (const Points& r : rings) {
    polygons.emplace_back();
    for (const auto& [x, y] : r) polygons.back().push_back({x, y});
  }
  return test::PolygonCurve(polygons);
}

class LEDFillTest : public test::StandinHostFixture {
 protected:
  LEDFillTest() {
    LEDCatalog = {};
    LEDOptions = {};
    LEDOptions.FixIntersections = false;
    LEDOptions.DrawDiodes = false;
    LEDFillParameters = {};
    LEDMode = 1;
    PlacedLEDs.clear();
    FixRandomSeed(7);
  }
  ~LEDFillTest() override {
    ReleaseRandomSeed();
    LEDOptions = {};
    LEDFillParameters = {};
    LEDMode = 0;
    PlacedLEDs.clear();
  }

  void BetweenCenters(double dx, double dy) {
    LEDOptions.BetweenCenters = true;
    LEDFillParameters.FillSpacing = dx;
    LEDFillParameters.FillRowDistance = dy;
  }
  void BetweenEdges(double w, double h, double dx, double dy) {
    LEDOptions.BetweenCenters = false;
    LEDOptions.LEDWidth = w;
    LEDOptions.LEDHeight = h;
    LEDFillParameters.FillSpacing = dx;
    LEDFillParameters.FillRowDistance = dy;
  }
  // Runs the fill of type on the named shapes; the LEDs' centres.
  Points Fill(int type, std::initializer_list<const char*> names) {
    Select(names);
    LEDFillParameters.FillType = type;
    RunLEDFillMethod();
    Points out;
    for (const TOneLED& led : PlacedLEDs) out.emplace_back(led.X, led.Y);
    return out;
  }
  static std::map<double, std::vector<double>> Rows(const Points& centres) {
    std::map<double, std::vector<double>> rows;
    for (const auto& [x, y] : centres) rows[std::round(y * 1000) / 1000].push_back(x);
    for (auto& [y, xs] : rows) std::sort(xs.begin(), xs.end());
    return rows;
  }
};

TEST_F(LEDFillTest, MatrixFillOfASquareBetweenCentres) {
  Open(test::Drawing(PathShape("sq", {Square(0, 0, 100)})));
  BetweenCenters(10, 10);
  // The inset lies 0.01 inside: rows y = 10 .. 90, each moved by half a
  // column, x = 5 .. 95.
  const auto rows = Rows(Fill(0, {"sq"}));
  ASSERT_EQ(rows.size(), 9u);
  double y = 10;
  for (const auto& [ry, xs] : rows) {
    EXPECT_NEAR(ry, y, 1e-9);
    y += 10;
    ASSERT_EQ(xs.size(), 10u);
    for (size_t j = 0; j < xs.size(); ++j) EXPECT_NEAR(xs[j], 5 + 10.0 * static_cast<double>(j), 1e-9);
  }
  for (const TOneLED& led : PlacedLEDs) EXPECT_EQ(led.Angle, 0);

  // With shift the rows close up to sqrt(10^2 - 5^2) = 8.66; the even rows
  // stay on the columns (x = 0 lies outside), the odd ones move by half.
  const auto shifted = Rows(Fill(1, {"sq"}));
  ASSERT_EQ(shifted.size(), 11u);
  int i = 1;
  size_t total = 0;
  for (const auto& [ry, xs] : shifted) {
    EXPECT_NEAR(ry, i * std::sqrt(75.0), 1e-3);
    const double first = i % 2 == 0 ? 10 : 5;
    ASSERT_EQ(xs.size(), i % 2 == 0 ? 9u : 10u) << ry;
    EXPECT_NEAR(xs.front(), first, 1e-9);
    EXPECT_NEAR(xs.back(), i % 2 == 0 ? 90 : 95, 1e-9);
    total += xs.size();
    ++i;
  }
  EXPECT_EQ(total, 105u);
  // The helpers went; the LEDs were made in one step (none here: the
  // catalogue is empty).
  EXPECT_EQ(doc->TopLevelShapes().size(), 1u);
}

TEST_F(LEDFillTest, MatrixModulesStayInsideTheInsetAndOffTheirNeighbours) {
  // Modules 8 x 4 between edges, 3 apart along a row and 2 between rows,
  // 1 mm from the edge, on letters with a reflex corner and a hole, the
  // grid turned or not, shifted or not; modules turn with the grid.
  const std::vector<Points> L = {LShape(5, 5)};
  const std::vector<Points> O = {Square(100, 5, 90), Square(130, 35, 30)};
  struct Case {
    bool shift;
    double angle;
  };
  for (const Case& c : {Case{false, 0}, Case{false, 30}, Case{true, 0}, Case{true, -75}}) {
    SCOPED_TRACE(testing::Message() << "shift " << c.shift << " angle " << c.angle);
    Open(test::Drawing(PathShape("L", L) + PathShape("O", O)));
    BetweenEdges(8, 4, 3, 2);
    LEDFillParameters.FillEdgeGap = 1;
    LEDFillParameters.MatrixAngle = c.angle;
    LEDFillParameters.ShiftAngle = c.angle;
    const Points centres = Fill(c.shift ? 1 : 0, {"L", "O"});
    const double reach = 1 + 4.0 / 2;  // gap + half the module's height

    // Each centre lies inside its letter and at least reach from its edge;
    // every grid point clear of the edge by a little more got a module.
    size_t clear = 0, near = 0;
    for (const auto& rings : {L, O}) {
      const auto letter = ModelCurve(rings);
      double pr = 0, pc = 0;
      ASSERT_TRUE(LEDGridSteps(c.shift, pr, pc));
      const double a = c.angle * kPi / 180;
      for (int i = -60; i <= 60; ++i)
        for (int j = -60; j <= 60; ++j) {
          const double h = c.shift && i % 2 == 0 ? 0 : 0.5;
          const double x = (j + h) * pc * std::cos(a) - i * pr * std::sin(a);
          const double y = (j + h) * pc * std::sin(a) + i * pr * std::cos(a);
          if (x < 0 || x > 200 || y < 0 || y > 100 || !letter->IsPointInsideCurve(x, y)) continue;
          const double d = letter->DistanceToPoint(x, y);
          if (d > reach + 0.05) ++clear;
          if (d > reach - 0.05) ++near;
        }
    }
    EXPECT_GE(centres.size(), clear);
    EXPECT_LE(centres.size(), near);
    EXPECT_GT(centres.size(), 60u);
    const auto l = ModelCurve(L), o = ModelCurve(O);
    for (const auto& [x, y] : centres) {
      TZelkOneCurve& letter = x < 100 ? *l : *o;
      EXPECT_TRUE(letter.IsPointInsideCurve(x, y)) << x << ", " << y;
      EXPECT_GE(letter.DistanceToPoint(x, y), reach - 0.02) << x << ", " << y;
    }
    // In the grid's own directions two modules lie a module's width or a
    // module's height apart at least: they do not overlap.
    const double a = c.angle * kPi / 180;
    for (size_t p = 0; p < centres.size(); ++p)
      for (size_t q = p + 1; q < centres.size(); ++q) {
        const double dx = centres[q].first - centres[p].first, dy = centres[q].second - centres[p].second;
        const double du = dx * std::cos(a) + dy * std::sin(a), dv = -dx * std::sin(a) + dy * std::cos(a);
        ASSERT_TRUE(std::fabs(du) > 8 - 1e-6 || std::fabs(dv) > 4 - 1e-6) << p << " and " << q;
      }
    for (const TOneLED& led : PlacedLEDs) EXPECT_NEAR(led.Angle, c.angle, 1e-12);
  }
}

TEST_F(LEDFillTest, PitchesOfZeroBetweenCentresAreBadParameters) {
  struct Case {
    int type, method;  // method: the shape fill's pattern
    double dx, dy;
    bool bad;
  };
  const std::vector<Case> cases = {
      {0, 0, 0, 10, true},  {0, 0, 10, 0, true},  {1, 0, 10, 0, true},  {2, 0, 0, 10, true},  {2, 0, 10, 0, true},
      {3, 0, 0, 10, true},  {3, 0, 10, 0, false}, {5, 0, 0, 10, true},  {5, 0, 10, 0, false}, {4, 1, 0, 10, true},
      {4, 1, 10, 0, false}, {4, 2, 0, 10, true},  {4, 2, 10, 0, false}, {4, 0, 10, 0, true},  {4, 3, 10, 0, true},
  };
  for (const bool autoMatch : {false, true})
    for (const Case& c : cases) {
      if (autoMatch && c.type != 0) continue;
      SCOPED_TRACE(testing::Message() << "type " << c.type << " method " << c.method << " dx " << c.dx << " dy " << c.dy
                                      << " auto " << autoMatch);
      Open(test::Drawing(PathShape("sq", {Square(0, 0, 100)})));
      ui.Boxes.clear();
      BetweenCenters(c.dx, c.dy);
      LEDFillParameters.AutoMatch = autoMatch;
      LEDFillParameters.ShapeFillMethod = c.method;
      LEDFillParameters.PatternCenterX = LEDFillParameters.PatternCenterY = 50;
      const int steps = doc->UndoSteps();
      Fill(c.type, {"sq"});
      if (c.bad) {
        ASSERT_EQ(ui.Boxes.size(), 1u);
        EXPECT_EQ(ui.Boxes[0].text, "Bad parameters.");
        EXPECT_EQ(ui.Boxes[0].flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONERROR));
        EXPECT_EQ(doc->UndoSteps(), steps);
      } else {
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
      }
    }
}

TEST_F(LEDFillTest, AutoMatchFillsEachPieceOfARowFromEndToEnd) {
  // An O: the rows through its hole are cut in two, each piece 29.98 long
  // with three LEDs 14.99 apart from end to end; the rows above and below
  // run whole (99.98 long: ten LEDs, no more than 10 apart).
  Open(test::Drawing(PathShape("O", {Square(0, 0, 100), Square(30, 30, 40)})));
  BetweenCenters(10, 10);
  LEDFillParameters.AutoMatch = true;
  const auto rows = Rows(Fill(0, {"O"}));
  ASSERT_EQ(rows.size(), 9u);
  for (const auto& [y, xs] : rows) {
    SCOPED_TRACE(y);
    if (y >= 30 && y <= 70) {
      const std::vector<double> expected = {0.01, 15, 29.99, 70.01, 85, 99.99};
      ASSERT_EQ(xs.size(), expected.size());
      for (size_t j = 0; j < xs.size(); ++j) EXPECT_NEAR(xs[j], expected[j], 1e-6);
    } else {
      ASSERT_EQ(xs.size(), 10u);
      for (size_t j = 0; j < xs.size(); ++j) EXPECT_NEAR(xs[j], 0.01 + 99.98 / 9 * static_cast<double>(j), 1e-6);
    }
  }
  EXPECT_EQ(doc->TopLevelShapes().size(), 1u);
}

TEST_F(LEDFillTest, IslandRowsStartHalfAModuleInsideOrJustInsideBetweenCentres) {
  struct Case {
    bool betweenCenters;
    double first;  // distance of the first row from the edge
    double step;   // between rows
    std::map<int, int> perRow;
  };
  // Between centres the squares' sides are 99.98, 79.98 ... 19.98 with 10
  // between LEDs; between edges (modules 6 wide, 4 apart) 96, 68, 40, 12.
  for (const Case& c : {Case{true, 0.01, 10, {{0, 36}, {1, 28}, {2, 20}, {3, 12}, {4, 4}}},
                        Case{false, 2, 14, {{0, 36}, {1, 24}, {2, 16}, {3, 4}}}}) {
    SCOPED_TRACE(c.betweenCenters);
    Open(test::Drawing(PathShape("sq", {Square(0, 0, 100)})));
    if (c.betweenCenters) BetweenCenters(10, 10);
    else BetweenEdges(6, 4, 4, 10);
    const Points centres = Fill(2, {"sq"});
    ASSERT_FALSE(centres.empty());
    // Every LED lies on one of the nested squares first, first + step, ...
    // until nothing is left inside; each side of a square holds
    // trunc(side / pitch) + 1 LEDs, the corners shared.
    std::map<int, int> perRow;
    for (const auto& [x, y] : centres) {
      const double edge = std::min({x, y, 100 - x, 100 - y});
      const double row = (edge - c.first) / c.step;
      EXPECT_NEAR(row, std::round(row), 1e-3) << x << ", " << y;
      ++perRow[static_cast<int>(std::round(row))];
    }
    EXPECT_EQ(perRow, c.perRow);
  }
}

TEST_F(LEDFillTest, CenterLineFillRunsAlongTheMiddleOfAStroke) {
  Open(test::Drawing(PathShape("bar", {{{10, 40}, {190, 40}, {190, 60}, {10, 60}}})));
  BetweenCenters(10, 0);
  const Points centres = Fill(3, {"bar"});
  size_t middle = 0;
  for (const auto& [x, y] : centres) {
    if (std::fabs(y - 50) < 0.5) ++middle;
    EXPECT_GT(x, 10);
    EXPECT_LT(x, 190);
    EXPECT_GT(y, 40);
    EXPECT_LT(y, 60);
  }
  EXPECT_GE(middle, 14u);
}

TEST_F(LEDFillTest, ShapeFillPatternsKeepOnlyModulesInsideTheInset) {
  // A star of one ray: along +x from the centre to the edge, its last LED
  // on the edge dropped (outside the inset).
  Open(test::Drawing(PathShape("sq", {Square(0, 0, 100)})));
  BetweenCenters(10, 10);
  LEDFillParameters.ShapeFillMethod = 2;
  LEDFillParameters.StarRays = 1.9;
  LEDFillParameters.PatternCenterX = 50;
  LEDFillParameters.PatternCenterY = 40;
  Points centres = Fill(4, {"sq"});
  ASSERT_EQ(centres.size(), 5u);
  std::sort(centres.begin(), centres.end());
  for (size_t j = 0; j < centres.size(); ++j) {
    EXPECT_NEAR(centres[j].first, 50 + 10.0 * static_cast<double>(j), 1e-6);
    EXPECT_NEAR(centres[j].second, 40, 1e-9);
  }
  EXPECT_EQ(doc->TopLevelShapes().size(), 1u);

  // Rings K = 10 apart about the centre: every LED on a ring, inside the
  // inset. (The stand-in's rings, offsets of the small circle's polygon
  // with mitred corners, are octagons: ring k lies between the circle of
  // radius 10 k + 0.01 and 8.3 % beyond it.)
  Open(test::Drawing(PathShape("sq", {Square(0, 0, 100)})));
  LEDFillParameters.ShapeFillMethod = 0;
  centres = Fill(4, {"sq"});
  ASSERT_GT(centres.size(), 50u);
  std::map<int, int> rings;
  for (const auto& [x, y] : centres) {
    const double r = std::hypot(x - 50, y - 40);
    const int k = static_cast<int>(std::floor((r + 0.05) / 10));
    EXPECT_GE(k, 1) << x << ", " << y;
    EXPECT_LE(r, (10 * k + 0.01) / std::cos(kPi / 8) + 0.05) << x << ", " << y;
    ++rings[k];
    EXPECT_GT(std::min({x, y, 100 - x, 100 - y}), 0.01 - 1e-6);
  }
  EXPECT_GE(rings.size(), 6u);

  // A spiral of turns 10 apart: LEDs at every distance from the centre,
  // none outside the inset.
  Open(test::Drawing(PathShape("sq", {Square(0, 0, 100)})));
  LEDFillParameters.ShapeFillMethod = 1;
  centres = Fill(4, {"sq"});
  ASSERT_GT(centres.size(), 50u);
  for (const auto& [x, y] : centres) EXPECT_GT(std::min({x, y, 100 - x, 100 - y}), 0.01 - 1e-6);
  EXPECT_EQ(doc->TopLevelShapes().size(), 1u);

  // A centre the user did not give places nothing and leaves the drawing
  // alone.
  LEDFillParameters.PatternCenterBad = true;
  PlacedLEDs.clear();
  const int steps = doc->UndoSteps();
  EXPECT_TRUE(Fill(4, {"sq"}).empty());
  EXPECT_EQ(doc->UndoSteps(), steps);
}

TEST_F(LEDFillTest, MasterShapeIsOneCurveOfOnePathThatMustStillBeThere) {
  Open(test::Drawing(PathShape("sq", {Square(0, 0, 100)}) +
                     PathShape("two", {Square(110, 10, 20), Square(150, 10, 20)}) +
                     PathShape("tri", {{{120, 50}, {140, 50}, {130, 65}}})));
  Select({"sq", "tri"});
  SetLEDMasterShape();
  Select({"two"});
  SetLEDMasterShape();
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Select shape with one path.", "Select shape with one path."}));
  EXPECT_FALSE(LEDFillParameters.MasterShape);

  ui.Boxes.clear();
  Select({"tri"});
  SetLEDMasterShape();
  EXPECT_TRUE(BoxTexts().empty());
  ASSERT_TRUE(LEDFillParameters.MasterShape);

  // The master shape's rings about the centre fill the square.
  BetweenCenters(5, 10);
  LEDFillParameters.ShapeFillMethod = 3;
  LEDFillParameters.PatternCenterX = LEDFillParameters.PatternCenterY = 50;
  const std::string before = Svg();
  EXPECT_GT(Fill(4, {"sq"}).size(), 20u);
  EXPECT_TRUE(BoxTexts().empty());
  HostUndo(doc, 1);
  HostSetReferencePoint(doc, HostRefPoint::BottomLeft);
  EXPECT_EQ(Svg(), before);  // the master shape is back where it was

  // Deleted, it can no longer be the pattern.
  HostDeleteShape(Named("tri"));
  PlacedLEDs.clear();
  const int steps = doc->UndoSteps();
  Fill(4, {"sq"});
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].text, "Set master-shape first.");
  EXPECT_EQ(ui.Boxes[0].flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONWARNING));
  EXPECT_EQ(doc->UndoSteps(), steps);
}

TEST_F(LEDFillTest, RandomFillsKeepTheirModulesApart) {
  struct Case {
    int method;
    bool betweenCenters;
    int tries;
  };
  for (const Case& c : {Case{0, true, 400}, Case{0, false, 400}, Case{1, true, 0}, Case{1, false, 0}}) {
    SCOPED_TRACE(testing::Message() << "method " << c.method << " between centres " << c.betweenCenters);
    Open(test::Drawing(PathShape("L", {LShape(5, 5)}) + PathShape("sq", {Square(100, 10, 80)})));
    if (c.betweenCenters) BetweenCenters(6, 0);
    else BetweenEdges(6, 4, 0, 0);
    LEDOptions.FixIntersections = true;
    LEDFillParameters.RandomMethod = c.method;
    LEDFillParameters.RandomCount = c.tries;
    const Points centres = Fill(5, {"L", "sq"});
    EXPECT_GT(centres.size(), 40u);
    EXPECT_FALSE(LEDOptions.FixIntersections);
    const double least = c.betweenCenters ? 6 : 4;  // the spacing, or half the smaller side of each
    for (size_t p = 0; p < centres.size(); ++p) {
      for (size_t q = p + 1; q < centres.size(); ++q)
        ASSERT_GE(std::hypot(centres[q].first - centres[p].first, centres[q].second - centres[p].second), least - 1e-9);
      const auto& [x, y] = centres[p];
      const double edge = c.betweenCenters ? 0.01 : 2;
      const auto letter = x < 95 ? ModelCurve({LShape(5, 5)}) : ModelCurve({Square(100, 10, 80)});
      EXPECT_TRUE(letter->IsPointInsideCurve(x, y));
      EXPECT_GE(letter->DistanceToPoint(x, y), edge - 0.01);
    }
    for (const TOneLED& led : PlacedLEDs) EXPECT_EQ(led.Angle, 0);
  }

  // One try per letter: one LED each at most.
  Open(test::Drawing(PathShape("L", {LShape(5, 5)}) + PathShape("sq", {Square(100, 10, 80)})));
  BetweenCenters(6, 0);
  LEDFillParameters.RandomMethod = 0;
  LEDFillParameters.RandomCount = 1;
  const Points one = Fill(5, {"L", "sq"});
  EXPECT_LE(one.size(), 2u);
  EXPECT_LE(std::count_if(one.begin(), one.end(), [](const auto& p) { return p.first < 95; }), 1);
}

TEST_F(LEDFillTest, AHostFailureAtAnyStepLeavesNoHelperShapeBehind) {
  // Two letters; a failure skips a letter or ends the run (the caller
  // reports it), and the insets, rows and patterns always go.
  const std::string drawing =
      test::Drawing(PathShape("L", {LShape(5, 5)}) + PathShape("O", {Square(100, 5, 90), Square(130, 35, 30)}));
  struct Case {
    int type;
    bool autoMatch;
    int method;
  };
  for (const Case& c : {Case{0, false, 0}, Case{0, true, 0}, Case{2, false, 0}, Case{4, false, 0}, Case{5, false, 0}}) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " auto " << c.autoMatch);
    const auto run = [&] {
      BetweenCenters(10, 10);
      LEDFillParameters.AutoMatch = c.autoMatch;
      LEDFillParameters.ShapeFillMethod = c.method;
      LEDFillParameters.PatternCenterX = LEDFillParameters.PatternCenterY = 50;
      LEDFillParameters.RandomCount = 50;
      PlacedLEDs.clear();
      try {
        Fill(c.type, {"L", "O"});
      } catch (const HostError&) {
        return false;
      }
      return true;
    };
    Open(drawing);
    const std::string before = Svg();
    int calls = 0;
    size_t all = 0;
    {
      test::HostFailsAtCall count(1 << 30);
      ASSERT_TRUE(run());
      calls = count.Calls();
      all = PlacedLEDs.size();
    }
    ASSERT_GT(all, 10u);
    for (int n : test::FailurePoints(calls, 25)) {
      SCOPED_TRACE(n);
      Open(drawing);
      bool ended = false;
      {
        test::HostFailsAtCall fail(n);
        ended = run();
        ASSERT_TRUE(fail.Failed());
      }
      if (ended && c.type != 5) {
        EXPECT_LE(PlacedLEDs.size(), all);  // (random points depend on the letters that had a turn)
      }
      if (doc->CommandGroupDepth() > 0 || app->Optimization()) {
        // Only when closing a step was what failed; as the user would:
        app->SetOptimization(false);
        while (doc->CommandGroupDepth() > 0) HostEndCommandGroup(doc);
        continue;
      }
      HostSetDocumentUnit(doc, HostUnit::Inch);
      HostSetReferencePoint(doc, HostRefPoint::BottomLeft);
      EXPECT_EQ(Svg(), before);
    }
  }
}

TEST_F(LEDFillTest, ASpiralRunsFromTheCentreToTheEdgeOfItsBox) {
  Open(test::Drawing(""));
  HostSetDocumentUnit(doc, HostUnit::Millimeter);
  const HostShapeRef spiral = HostCreateSpiral(HostActiveLayer(HostApp), 40, 90, 120, 10, 4, 0, 100);
  const auto curve = std::make_unique<TZelkOneCurve>();
  curve->CreateCurveFromShape(spiral, false);
  curve->ApproximateCurve(4);
  ASSERT_EQ(curve->PathCount(), 1);
  TZelkOnePath& path = curve->GetPath(0);
  EXPECT_FALSE(path.Closed());
  const TNodeSimple start = path.GetSegment(0).StartNode(), end = path.GetSegment(path.SegmentCount() - 1).EndNode();
  EXPECT_NEAR(start.X, 80, 1e-9);
  EXPECT_NEAR(start.Y, 50, 1e-9);
  EXPECT_NEAR(end.X, 120, 1e-9);
  EXPECT_NEAR(end.Y, 50, 1e-9);
  // Each turn 10 mm further out: along +x the path crosses at 10, 20, 30
  // and 40 from the centre.
  for (double d : {10.0, 20.0, 30.0}) {
    double best = 1e9;
    for (int k = 0; k <= 400; ++k) {
      double x = 0, y = 0;
      path.GetPointPositionAt_New(x, y, path.Length() * k / 400.0);
      if (std::fabs(y - 50) < 1 && x > 80) best = std::min(best, std::fabs(x - 80 - d));
    }
    EXPECT_LT(best, 0.3) << d;
  }
  EXPECT_THROW(HostCreateSpiral(HostActiveLayer(HostApp), 0, 0, 10, 10, 0, 0, 100), HostError);
}

}  // namespace
}  // namespace zelk
