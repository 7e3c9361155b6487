#include "platform/host/HostCurve.h"

#include "platform/host/HostSubPath.h"

namespace zelk {

HostSubPathsRef HostCurveSubPaths(const HostCurveRef& curve) {
  return HostNeed(curve, "curve").SubPaths();
}

int HostSubPathsCount(const HostSubPathsRef& subPaths) {
  return HostNeed(subPaths, "sub-paths collection").Count();
}

HostSubPathRef HostSubPathsItem(const HostSubPathsRef& subPaths, int index) {
  return HostNeed(subPaths, "sub-paths collection").Item(index);
}

HostSubPathRef HostCreateSubPath(const HostCurveRef& curve, double x, double y) {
  return HostNeed(curve, "curve").CreateSubPath(x, y);
}

void HostCurveClose(const HostCurveRef& curve) {
  const HostSubPathsRef subPaths = HostCurveSubPaths(curve);
  for (int i = 1; i <= HostSubPathsCount(subPaths); ++i) {
    const HostSubPathRef sp = HostSubPathsItem(subPaths, i);
    if (!HostSubPathClosed(sp) && HostSegmentsCount(HostSubPathSegments(sp)) > 0) HostSetSubPathClosed(sp, -1);
  }
}

}  // namespace zelk
