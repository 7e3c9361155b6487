#pragma once
// What the units of the cut/plot tool (the dialog, the run and the
// launcher) share: job units and boxes.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/base/NumberFormat.h"
#include "plugin/cutting/PlotCMXLoader.h"

namespace zelk::plotform {

// CanDraw while the sheet preview may be drawn.
inline constexpr int32_t kDrawAllowed = 17;

// Millimetres to job units (0.0001 mm), saturating at the 32-bit limits.
inline int32_t TruncUnits(double mm) {
  return static_cast<int32_t>(std::clamp<int64_t>(Trunc(mm * 10000), INT32_MIN, INT32_MAX));
}
inline int32_t RoundUnits(double mm) {
  const double v = mm * 10000;
  if (!(std::fabs(v) < 2147483647.0)) return v < 0 ? INT32_MIN : INT32_MAX;
  return static_cast<int32_t>(RoundHalfEven(v));
}

inline int64_t RectWidth(const TCMXRect& r) { return int64_t{r.Right} - r.Left; }
inline int64_t RectHeight(const TCMXRect& r) { return int64_t{r.Top} - r.Bottom; }

// The union of the boxes of the enabled colours; all 0 when none is enabled.
inline TCMXRect EnabledColorsRect(const TCMXColorOrder& colors) {
  TCMXRect r = kEmptyCmxRect;
  bool any = false;
  for (int32_t i = 1; i <= colors.Count; ++i) {
    const TCMXColorOneRec& g = colors.Item[static_cast<size_t>(i)];
    if (!g.Enable) continue;
    any = true;
    r.Left = std::min(r.Left, g.Rect.Left);
    r.Bottom = std::min(r.Bottom, g.Rect.Bottom);
    r.Right = std::max(r.Right, g.Rect.Right);
    r.Top = std::max(r.Top, g.Rect.Top);
  }
  return any ? r : TCMXRect{};
}

}  // namespace zelk::plotform
