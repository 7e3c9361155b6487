// The banded inside test gives the curve's own answer everywhere: inside
// and outside, in holes, on and within 0.001 of the outline, and on rows
// that pass through the outline's nodes (where the curve's test turns).

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "plugin/core/CurveInsideIndex.h"
#include "plugin/core/ShapesClassCurve.h"
#include "plugin/core/ShapesClassPath.h"
#include "support/PolygonCurve.h"

namespace zelk {
namespace {

// A letter-like curve: a zigzag outline with nodes on whole millimetres, a
// square hole, a round hole of four arcs, an open stroke (never inside) and
// a circle standing apart.
std::unique_ptr<TZelkOneCurve> Letter() {
  auto curve = test::PolygonCurve({{{0, 0}, {60, 0}, {60, 20}, {40, 30}, {60, 40}, {60, 80}, {30, 70}, {0, 80}},
                                   {{10, 10}, {30, 10}, {30, 30}, {10, 30}}});
  TZelkOnePath round;
  round.CreatePathCircle(35, 55, 8);
  curve->AddPath(round);
  TZelkOnePath stroke;
  stroke.CreatePathFromTwoPoints(5, 40, 50, 60);
  curve->AddPath(stroke);
  TZelkOnePath apart;
  apart.CreatePathCircle(90, 40, 15);
  curve->AddPath(apart);
  curve->ApproximateCurve(4);
  return curve;
}

TEST(CurveInsideIndexTest, AnswersAsTheCurveDoes) {
  const auto curve = Letter();
  TCurveInsideIndex index(*curve);
  int64_t inside = 0, tried = 0;
  const auto check = [&](double x, double y) {
    ++tried;
    const bool expected = curve->IsPointInsideCurve(x, y);
    inside += expected;
    ASSERT_EQ(index.Inside(x, y), expected) << x << ", " << y;
  };
  // A grid of whole and half millimetres: rows through the nodes, points on
  // edges and corners.
  for (int i = -10; i <= 220; ++i)
    for (int j = -10; j <= 180; ++j) check(i * 0.5, j * 0.5);
  // Points a little off the outline and off the nodes' rows.
  for (double d : {0.0004, 0.0009, 0.00101, 0.0015, 0.002, 0.0031}) {
    check(60 - d, 10);
    check(60 + d, 10);
    check(20, 10 + d);
    check(20, 10 - d);
    check(45, 30 + d);
    check(35 + 8 - d, 55);
    check(35 + 8 + d, 55);
  }
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> x(-5, 110), y(-5, 90);
  for (int k = 0; k < 20000; ++k) check(x(random), y(random));
  EXPECT_GT(inside, tried / 5);
}

}  // namespace
}  // namespace zelk
