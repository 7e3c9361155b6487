#include "platform/host/HostCurve.h"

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

}  // namespace zelk
