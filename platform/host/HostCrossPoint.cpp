/*
 * Reads lists of crossing points through their interface. An item holds its own copy of the
 * coordinates, so X and Y need no list.
 */
#include "platform/host/HostCrossPoint.h"

namespace zelk {

int HostCrossPointsCount(const HostCrossPointsRef& points) { return HostNeed(points, "crossing points").Count(); }

HostCrossPointRef HostCrossPointsItem(const HostCrossPointsRef& points, int index) {
  return {HostNeed(points, "crossing points").Item(index)};
}

double HostCrossPointX(const HostCrossPointRef& point) { return point.Point.X; }
double HostCrossPointY(const HostCrossPointRef& point) { return point.Point.Y; }

}  // namespace zelk
