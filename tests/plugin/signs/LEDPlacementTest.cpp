// LEDs placed along paths: pitches between centres and between edges, runs
// cut at sharp corners, closed paths, the overlap skip and the turns.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/base/Random.h"
#include "plugin/core/ShapesClassPath.h"
#include "plugin/signs/LED2014WaitForm.h"

namespace zelk {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A path of straight lines through the points, approximated.
TZelkOnePath Polyline(std::initializer_list<std::pair<double, double>> points) {
  TZelkOnePath path;
  const std::vector<std::pair<double, double>> p(points);
  for (size_t i = 1; i < p.size(); ++i) {
    TZelkOneSegment s;
    s.MakeLine(p[i - 1].first, p[i - 1].second, p[i].first, p[i].second);
    path.AddSegment(s);
  }
  path.ApproximatePath(4);
  return path;
}

// A circle whose approximation is just over length long.
TZelkOnePath Circle(double length) {
  TZelkOnePath probe;
  probe.CreatePathCircle(0, 0, 10);
  probe.ApproximatePath(4);
  TZelkOnePath path;
  path.CreatePathCircle(0, 0, 10 * (length + 1e-6) / probe.Length());
  path.ApproximatePath(4);
  return path;
}

std::vector<double> Offsets(const TOneLEDArr& leds) {
  std::vector<double> out;
  for (const TOneLED& led : leds) out.push_back(led.Offset);
  return out;
}

void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected, double tol = 1e-6) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], tol) << "item " << i;
}

class LEDPlacementTest : public ::testing::Test {
 protected:
  LEDPlacementTest() {
    LEDOptions = {};
    LEDOptions.FixIntersections = false;
  }
  ~LEDPlacementTest() override { LEDOptions = {}; }

  TOneLEDArr Place(TZelkOnePath& path, double spacing, bool betweenCenters, double width = 10, double height = 5) {
    TOneLEDArr out{TOneLED{}};  // emptied first
    PlaceLEDsAlongPath(path, 3, -1, width, height, spacing, -1, betweenCenters, out);
    return out;
  }
};

TEST_F(LEDPlacementTest, AnOpenPathHoldsEvenlySpacedLEDsFromEndToEnd) {
  struct Case {
    double spacing, width;
    bool betweenCenters;
  };
  // 30 between centres, and 10 between the edges of modules 20 wide: the
  // same pitch of 30, four LEDs on 100 mm.
  for (const Case& c : {Case{30, 20, true}, Case{10, 20, false}}) {
    SCOPED_TRACE(c.betweenCenters);
    TZelkOnePath line = Polyline({{0, 0}, {100, 0}});
    const TOneLEDArr leds = Place(line, c.spacing, c.betweenCenters, c.width, 4);
    ExpectNear(Offsets(leds), {0, 100.0 / 3, 200.0 / 3, 100});
    for (const TOneLED& led : leds) {
      EXPECT_NEAR(led.X, led.Offset, 1e-9);
      EXPECT_EQ(led.Y, 0);
      EXPECT_EQ(led.Index, 3);
      EXPECT_EQ(led.W, c.width);
      EXPECT_EQ(led.H, 4);
      EXPECT_EQ(led.Angle, 0);
    }
  }
  // Shorter than one pitch: one LED at the start.
  TZelkOnePath shortLine = Polyline({{0, 0}, {5, 0}});
  ExpectNear(Offsets(Place(shortLine, 10, true)), {0});
}

TEST_F(LEDPlacementTest, AClosedPathDoesNotPlaceItsEndOnItsStart) {
  // A circle a little over 100 mm long: eleven places, the last on the
  // first.
  TZelkOnePath circle = Circle(100);
  TOneLEDArr leds = Place(circle, 10, true);
  ASSERT_EQ(leds.size(), 10u);
  for (size_t i = 0; i < leds.size(); ++i)
    EXPECT_NEAR(leds[i].Offset, circle.Length() / 10 * static_cast<double>(i), 1e-9);

  // A square of four lines: split at its corners into four runs of 11
  // places each, the shared corners counted once: 40 LEDs, one on every
  // corner.
  TZelkOnePath square = Polyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}});
  leds = Place(square, 10, true);
  ASSERT_EQ(leds.size(), 40u);
  for (auto [x, y] : {std::pair{0.0, 0.0}, {100.0, 0.0}, {100.0, 100.0}, {0.0, 100.0}}) {
    int found = 0;
    for (const TOneLED& led : leds)
      if (std::hypot(led.X - x, led.Y - y) < 1e-6) ++found;
    EXPECT_EQ(found, 1) << x << ", " << y;
  }
  for (size_t i = 0; i < leds.size(); ++i) EXPECT_NEAR(leds[i].Offset, 10.0 * static_cast<double>(i), 1e-6);

  // A closed path shorter than one pitch keeps its one LED.
  TZelkOnePath small = Circle(8);
  EXPECT_EQ(Place(small, 10, true).size(), 1u);
}

TEST_F(LEDPlacementTest, RunsAreCutAtSharpCornersOnlyOnceThePathHasRunMostOfASpacing) {
  // Two sharp corners within the first 0.9 x 10 mm do not cut; the third
  // does: runs of 24 mm (LEDs at 0 and 12; its end LED goes to the next
  // run) and of 16 mm (LEDs at 24 and 40).
  TZelkOnePath zigzag = Polyline({{0, 0}, {4, 0}, {4, 4}, {20, 4}, {20, 20}});
  ExpectNear(Offsets(Place(zigzag, 10, true)), {0, 12, 24, 40});

  // A turn of exactly 45 degrees (the path meets itself at 135 degrees)
  // does not cut; a sharper one does, and then an LED lies on the corner.
  struct Case {
    double turn;
    bool cut;
  };
  for (const Case& c : {Case{45, false}, Case{46, true}, Case{-46, true}, Case{-45, false}}) {
    SCOPED_TRACE(c.turn);
    const double a = c.turn * kPi / 180;
    TZelkOnePath bend = Polyline({{0, 0}, {100, 0}, {100 + 75 * std::cos(a), 75 * std::sin(a)}});
    bool onCorner = false;
    for (const TOneLED& led : Place(bend, 10, true)) onCorner = onCorner || std::hypot(led.X - 100, led.Y) < 1e-6;
    EXPECT_EQ(onCorner, c.cut);
  }
}

TEST_F(LEDPlacementTest, OverlapSkipMovesOnUntilTheLEDIsFarEnoughFromTheOneBefore) {
  // Segments of 5 mm, each turning 40 degrees (no cut): LEDs 10 mm apart
  // along the path lie 9.4 mm apart. The second LED is never tested; the
  // third moves on until it is 9.9 mm from the second, and the leftover at
  // the end is shared out so that the last LED ends the path.
  TZelkOnePath arc;
  {
    double x = 0, y = 0, heading = 0;
    for (int i = 0; i < 6; ++i) {
      TZelkOneSegment s;
      s.MakeLine(x, y, x + 5 * std::cos(heading), y + 5 * std::sin(heading));
      x += 5 * std::cos(heading);
      y += 5 * std::sin(heading);
      heading += 40 * kPi / 180;
      arc.AddSegment(s);
    }
    arc.ApproximatePath(4);
  }
  ExpectNear(Offsets(Place(arc, 10, true)), {0, 10, 20, 30});
  LEDOptions.FixIntersections = true;
  const TOneLEDArr leds = Place(arc, 10, true);
  ASSERT_EQ(leds.size(), 3u);
  EXPECT_EQ(leds[0].Offset, 0);
  EXPECT_NEAR(leds[2].Offset, 30, 1e-9);
  EXPECT_GT(leds[1].Offset, 10);
  EXPECT_LT(leds[1].Offset, 20);
}

TEST_F(LEDPlacementTest, LEDsTurnAlongAcrossNotOrAtRandom) {
  TZelkOnePath up = Polyline({{0, 0}, {0, 100}});
  struct Case {
    uint8_t rotate;
    double angle;
  };
  for (const Case& c : {Case{0, 90}, Case{1, 180}, Case{2, 0}}) {
    LEDOptions.Rotate = c.rotate;
    for (const TOneLED& led : Place(up, 10, true)) EXPECT_NEAR(led.Angle, c.angle, 1e-9) << int(c.rotate);
  }
  LEDOptions.Rotate = 3;
  RandSeed(7);
  const TOneLEDArr first = Place(up, 1, true);
  RandSeed(7);
  const TOneLEDArr again = Place(up, 1, true);
  ASSERT_EQ(first.size(), 101u);
  bool varied = false;
  for (size_t i = 0; i < first.size(); ++i) {
    const double tenths = first[i].Angle * 10;
    EXPECT_NEAR(tenths, std::round(tenths), 1e-9);
    EXPECT_GE(first[i].Angle, 0);
    EXPECT_LT(first[i].Angle, 360);
    EXPECT_EQ(first[i].Angle, again[i].Angle);
    varied = varied || first[i].Angle != first[0].Angle;
  }
  EXPECT_TRUE(varied);
}

}  // namespace
}  // namespace zelk
