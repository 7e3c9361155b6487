#pragma once
// What the cassette builders' tests share: the example blank the cases
// change, and the boxes and centres of the paths they measure.

#include <gtest/gtest.h>

#include <cmath>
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

// The contour's corners: its nodes without those that repeat the one before
// (which draw nothing).
inline std::vector<TNodeSimple> Corners(const cassette::TArray& contour) {
  std::vector<TNodeSimple> out;
  for (const cassette::TNode& n : contour.Node) {
    if (!out.empty() && std::fabs(out.back().X - n.X) < 1e-9 && std::fabs(out.back().Y - n.Y) < 1e-9) continue;
    out.push_back({n.X, n.Y});
  }
  return out;
}

using Line = std::vector<double>;  // x1, y1, x2, y2

// The fold lines of a list, two points each.
inline std::vector<Line> Lines(const cassette::TArray& folds) {
  std::vector<Line> out;
  for (size_t i = 0; i + 1 < folds.Node.size(); i += 2) {
    out.push_back({folds.Node[i].X, folds.Node[i].Y, folds.Node[i + 1].X, folds.Node[i + 1].Y});
  }
  return out;
}

inline void ExpectLines(const std::vector<Line>& actual, const std::vector<Line>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(actual[i][k], expected[i][k], kNear) << "line " << i << " value " << k;
  }
}

}  // namespace zelk::cassette_test
