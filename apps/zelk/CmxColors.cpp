/*
 * Turns a CMX colour record into red, green and blue, taking CMYK inks from a table built into the
 * program. CmxColorValue picks the conversion by the record's model; its CMYK cases go through
 * CmykAsShown, which mixes two Tetrahedral results, one per neighbouring black node. The table is
 * constant and no state is kept between calls.
 */
#include "apps/zelk/CmxColors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace zelk {

namespace {

constexpr int kSteps = 11;  // 0, 10, ... 100 % of each ink

constexpr std::string_view kTable[kSteps] = {
#include "apps/zelk/CmxCmykTable.inc"
};

using Rgb = std::array<double, 3>;

// Takes lower-case digits only: 'a' gives 10.
int HexDigit(char c) { return c <= '9' ? c - '0' : c - 'a' + 10; }

Rgb Node(int c, int m, int y, int k) {
  const std::string_view table = kTable[static_cast<size_t>(c)];
  // Six hex digits a node, black running fastest: m 2, y 3, k 4 is node 279, at character 1674.
  const size_t at = static_cast<size_t>((m * kSteps + y) * kSteps + k) * 6;
  Rgb out;
  for (size_t i = 0; i < 3; ++i) out[i] = HexDigit(table[at + 2 * i]) * 16 + HexDigit(table[at + 2 * i + 1]);
  return out;
}

// Cyan, magenta and yellow blended in the cube of nodes that holds them,
// by the tetrahedron of their order, at a black node.
Rgb Tetrahedral(double c, double m, double y, int k) {
  const double v[3] = {c / 10, m / 10, y / 10};
  int base[3];
  double f[3];
  for (int i = 0; i < 3; ++i) {
    // At 100 % the base stays 9 with fraction 1, so the step to the next node never passes index
    // 10.
    base[i] = std::min(static_cast<int>(v[i]), kSteps - 2);
    f[i] = v[i] - base[i];
  }
  // The axes by falling fraction: the path from the cube's corner to the
  // opposite one that runs through the tetrahedron.
  int order[3] = {0, 1, 2};
  std::sort(order, order + 3, [&f](int a, int b) { return f[a] > f[b]; });
  int at[3] = {base[0], base[1], base[2]};
  Rgb out = Node(at[0], at[1], at[2], k);
  for (int step = 0; step < 3; ++step) {
    const Rgb before = Node(at[0], at[1], at[2], k);
    ++at[order[step]];
    const Rgb after = Node(at[0], at[1], at[2], k);
    // Fractions 0.7, 0.4 and 0.2 weight the four nodes 0.3, 0.3, 0.2 and 0.2; the falling order
    // keeps every weight from going negative.
    for (size_t i = 0; i < 3; ++i) out[i] += f[order[step]] * (after[i] - before[i]);
  }
  return out;
}

int Channel(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); }

}  // namespace

void CmykAsShown(double c, double m, double y, double k, int& r, int& g, int& b) {
  c = std::clamp(c, 0.0, 100.0);
  m = std::clamp(m, 0.0, 100.0);
  y = std::clamp(y, 0.0, 100.0);
  k = std::clamp(k, 0.0, 100.0);
  const int k0 = std::min(static_cast<int>(k / 10), kSteps - 2);
  const double kf = k / 10 - k0;
  const Rgb low = Tetrahedral(c, m, y, k0), high = Tetrahedral(c, m, y, k0 + 1);
  r = Channel(low[0] + kf * (high[0] - low[0]));
  g = Channel(low[1] + kf * (high[1] - low[1]));
  b = Channel(low[2] + kf * (high[2] - low[2]));
}

StandinColorValue CmxColorValue(const TCmxColorRecord& record) {
  const int* v = record.Values;
  int r = 0, g = 0, b = 0;
  switch (record.Model) {
    case 2: CmykAsShown(v[0], v[1], v[2], v[3], r, g, b); break;
    // Inks stored as 0..255 become percent: 51 gives 20.
    case 3: CmykAsShown(v[0] / 2.55, v[1] / 2.55, v[2] / 2.55, v[3] / 2.55, r, g, b); break;
    case 4:
      r = 255 - v[0];
      g = 255 - v[1];
      b = 255 - v[2];
      break;
    case 5:
      r = v[0];
      g = v[1];
      b = v[2];
      break;
    case 9: r = g = b = v[0]; break;
    // Any other model stays black.
    default: break;
  }
  return StandinColorValue::Rgb(r, g, b);
}

}  // namespace zelk
