#pragma once
// The plain overlap removal the LED benchmarks run beside
// RemoveOverlappingLEDs: every later LED compared with every kept one.

#include <algorithm>
#include <cmath>
#include <vector>

#include "plugin/signs/LED2014WaitForm.h"

namespace zelk::bench {

inline TOneLEDArr RemoveByPairs(const TOneLEDArr& leds, double gap) {
  std::vector<bool> on(leds.size(), true);
  for (size_t i = 0; i < leds.size(); ++i) {
    if (!on[i]) continue;
    for (size_t j = i + 1; j < leds.size(); ++j)
      if (on[j] && std::min(leds[i].W, leds[i].H) / 2 + std::min(leds[j].W, leds[j].H) / 2 + gap >
                       std::hypot(leds[j].X - leds[i].X, leds[j].Y - leds[i].Y))
        on[j] = false;
  }
  TOneLEDArr kept;
  for (size_t i = 0; i < leds.size(); ++i)
    if (on[i]) kept.push_back(leds[i]);
  return kept;
}

// Whether the two lists hold the same LEDs in the same order.
inline bool SameLEDs(const TOneLEDArr& a, const TOneLEDArr& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].X != b[i].X || a[i].Y != b[i].Y) return false;
  return true;
}

}  // namespace zelk::bench
