#include "platform/host/HostShapeRange.h"

namespace zelk {

int HostRangeCount(const HostShapeRangeRef& range) { return HostNeed(range, "shape range").Count(); }

HostShapeRef HostRangeItem(const HostShapeRangeRef& range, int index) {
  return HostNeed(range, "shape range").Item(index);
}

void HostRangeAdd(const HostShapeRangeRef& range, const HostShapeRef& shape) {
  HostNeed(shape, "shape");
  HostNeed(range, "shape range").Add(shape);
}

HostShapesRef HostRangeShapes(const HostShapeRangeRef& range) {
  return HostNeed(range, "shape range").Shapes();
}

HostShapeRef HostRangeGroup(const HostShapeRangeRef& range) {
  return HostNeed(range, "shape range").Group();
}

}  // namespace zelk
