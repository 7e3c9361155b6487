// The box index answers exactly the pairs that trying every pair finds,
// in the same order, whatever the boxes look like.

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

#include "plugin/core/BoxIndex.h"

namespace zelk {
namespace {

using Box = TBoxIndex::Box;

bool Meet(const Box& a, const Box& b, double margin) {
  const auto empty = [](const Box& x) { return !(x.Left <= x.Right && x.Bottom <= x.Top); };
  if (empty(a) || empty(b)) return false;
  return b.Left - margin <= a.Right + margin && a.Left - margin <= b.Right + margin &&
         b.Bottom - margin <= a.Top + margin && a.Bottom - margin <= b.Top + margin;
}

TEST(BoxIndex, FindsWhatEveryPairFindsInOrder) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::vector<Box> boxes;
    double margin;
  };
  std::vector<Case> cases = {
      {"none", {}, 0},
      {"touching edges and corners, one inside another",
       {{0, 0, 1, 1}, {1, 0, 2, 1}, {2, 1, 3, 2}, {0.2, 0.2, 0.4, 0.4}, {5, 5, 6, 6}},
       0},
      {"a gap closed by the margin", {{0, 0, 1, 1}, {1.5, 0, 2, 1}, {0, 1.9, 1, 3}}, 0.25},
      {"empty, inverted and points", {{1, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 2, 2}, {2, 2, 2, 2}}, 0},
      {"a box without end and one beyond", {{0, 0, 1, 1}, {-inf, -inf, inf, inf}, {1e300, 1e300, 1e301, 1e301}}, 0},
      {"all on one spot", std::vector<Box>(50, Box{3, 3, 3, 3}), 0},
  };
  // Many small boxes with a few long ones across them, as a drawing of
  // letters with a frame and guide lines.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> at(0, 1000), size(0, 8);
  Case mixed{"many small, a few long", {}, 0.001};
  for (int i = 0; i < 3000; ++i) {
    const double x = at(random), y = at(random);
    mixed.boxes.push_back(i % 500 == 0 ? Box{0, y, 1000, y + 1} : Box{x, y, x + size(random), y + size(random)});
  }
  cases.push_back(mixed);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TBoxIndex index(c.boxes, c.margin);
    std::vector<size_t> found;
    for (size_t i = 0; i < c.boxes.size(); ++i) {
      std::vector<size_t> expected;
      for (size_t j = i + 1; j < c.boxes.size(); ++j)
        if (Meet(c.boxes[i], c.boxes[j], c.margin)) expected.push_back(j);
      index.Later(i, found);
      ASSERT_EQ(found, expected) << "box " << i;
    }
  }
}

}  // namespace
}  // namespace zelk
