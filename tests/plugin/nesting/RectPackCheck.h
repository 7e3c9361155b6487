#pragma once
// Checks a packing for what must never happen: a box outside the sheet's
// width, a box across a sheet edge, or two boxes that overlap. Used by the
// tests and the packing benchmark.

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "plugin/nesting/BinEngine.h"

namespace zelk::test {

// One line per fault; empty when the packing is sound.
inline std::vector<std::string> RectPackFaults(const TNestResult& r, int32_t w1000, int32_t h1000) {
  struct Box {
    int32_t index;
    int64_t x0, y0, x1, y1;
  };
  std::vector<std::string> faults;
  std::map<int64_t, std::vector<Box>> bySheet;
  for (int32_t i = 1; i <= r.ShD.Count; ++i) {
    const TShDecoded& s = r.ShD.Item[static_cast<size_t>(i)];
    if (!s.Placed) continue;
    const rectpack::TPosition& p = s.Position;
    const int64_t xe = p.Rotated ? s.H : s.W, ye = p.Rotated ? s.W : s.H;
    const Box b{i, p.X, p.Y, p.X + xe, p.Y + ye};
    const int64_t sheet = b.y0 >= 0 ? b.y0 / h1000 : -1;
    const std::string name = "box " + std::to_string(i);
    if (b.x0 < 0 || b.x1 > w1000) faults.push_back(name + " lies outside the sheet width");
    if (sheet < 0 || b.y1 > (sheet + 1) * h1000) faults.push_back(name + " crosses a sheet edge");
    // The sheet the tool draws it on is the one it lies on.
    if (ye > 10 && RectSheetIndex(p.Y, h1000) != sheet) faults.push_back(name + " is drawn on another sheet");
    bySheet[sheet].push_back(b);
  }
  for (auto& [sheet, boxes] : bySheet) {
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.x0 < b.x0; });
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = i + 1; j < boxes.size() && boxes[j].x0 < boxes[i].x1; ++j)
        if (boxes[j].y0 < boxes[i].y1 && boxes[i].y0 < boxes[j].y1)
          faults.push_back("boxes " + std::to_string(boxes[i].index) + " and " + std::to_string(boxes[j].index) +
                           " overlap");
  }
  return faults;
}

}  // namespace zelk::test
