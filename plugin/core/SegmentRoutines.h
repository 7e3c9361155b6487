#pragma once
// Where a point lies along a host curve, for the tools that act at a click
// on a path: the segment of a sub-path at the point and its parameter.

#include "platform/host/HostTypes.h"

namespace zelk {

// The segment of the host sub-path at (x, y) within the hot area (-1.0:
// the host's default) and the Bezier parameter of the point on it; empty
// when none passes there (parameter is then left as it was). Host errors
// pass on.
HostSegmentRef SegmentAtPoint(const HostSubPathRef& subPath, double x, double y, double hotArea, double& parameter);

}  // namespace zelk
