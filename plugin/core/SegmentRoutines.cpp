/*
 * Asks the host with a copy of parameter, so neither a miss nor a host error changes the caller's
 * value.
 */
#include "plugin/core/SegmentRoutines.h"

#include "platform/host/HostSubPath.h"

namespace zelk {

HostSegmentRef SegmentAtPoint(const HostSubPathRef& subPath, double x, double y, double hotArea, double& parameter) {
  double t = parameter;
  HostSegmentRef segment = HostSubPathSegmentAt(subPath, x, y, hotArea, t);
  if (segment) parameter = t;
  return segment;
}

}  // namespace zelk
