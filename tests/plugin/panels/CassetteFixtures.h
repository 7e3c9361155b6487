#pragma once
// What the cassette builders' tests share: the example blank the cases
// change, and the boxes and centres of the paths they measure.

#include <gtest/gtest.h>

#include <vector>

#include "plugin/panels/Cassette2018Form.h"
#include "plugin/panels/Cassette2018FormBuilders.h"

namespace zelk::cassette_test {

inline constexpr double kNear = 1e-3;  // the figures worked out by hand, to 0.001 mm

// The example every case starts from: a 300 x 400 face, every pass 50,
// 4 mm material, holes of 3 mm, square walls; the blank is 500 x 600 with
// the face from (100, 100) to (400, 500).
inline TCassetteParameters Example(int32_t method = cmGrid) {
  SetCassetteDefaults(method);
  TCassetteParameters p = Cassette().P;
  p.DOE = 1;
  return p;
}

// Recomputes the grid after the sizes of a case changed.
inline TCassetteParameters Grid(TCassetteParameters p) {
  CalculateCassetteGrid(p);
  return p;
}

inline TRectDbl BoxOf(TZelkOnePath& path) {
  path.ApproximatePath(4);
  return path.BoundBox();
}

inline TNodeSimple CentreOf(TZelkOnePath& path) {
  const TRectDbl b = BoxOf(path);
  return {(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2};
}

// The centres of a shape's paths from first, count of them.
inline std::vector<TNodeSimple> Centres(TZelkOneShape& shape, int32_t first, int32_t count) {
  std::vector<TNodeSimple> out;
  for (int32_t i = first; i < first + count; ++i) out.push_back(CentreOf(shape.Curve().GetPath(i)));
  return out;
}

inline void ExpectPoints(const std::vector<TNodeSimple>& actual, const std::vector<TNodeSimple>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].X, expected[i].X, kNear) << "point " << i;
    EXPECT_NEAR(actual[i].Y, expected[i].Y, kNear) << "point " << i;
  }
}

inline void ExpectBox(const TRectDbl& b, double left, double bottom, double right, double top) {
  EXPECT_NEAR(b.Left, left, kNear);
  EXPECT_NEAR(b.Bottom, bottom, kNear);
  EXPECT_NEAR(b.Right, right, kNear);
  EXPECT_NEAR(b.Top, top, kNear);
}

}  // namespace zelk::cassette_test
