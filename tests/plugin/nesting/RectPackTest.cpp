#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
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

[[maybe_unused]] TPpi Order(const std::vector<int32_t>& shapes) {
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

}  // namespace
}  // namespace zelk
