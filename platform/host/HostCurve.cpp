/*
 * Passes curve, sub-path and node calls on to the host's objects, and builds closing, length and
 * point position on top of them by walking the sub-paths from 1 to their count. The IHostCurve and
 * IHostNodes bodies here are defaults that throw HostError, so a host may leave such an operation
 * out and fails only when it is called.
 */
#include "platform/host/HostCurve.h"

#include <cmath>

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
    // A sub-path fresh from CreateSubPath has no segments and stays open. -1 is the flag value for
    // true.
    if (!HostSubPathClosed(sp) && HostSegmentsCount(HostSubPathSegments(sp)) > 0) HostSetSubPathClosed(sp, -1);
  }
}

HostNodesRef IHostCurve::Nodes() { throw HostError("The host lists no nodes of a curve."); }

double HostCurveLength(const HostCurveRef& curve) {
  const HostSubPathsRef subPaths = HostCurveSubPaths(curve);
  // A curve without sub-paths has length 0.
  double length = 0;
  for (int i = 1; i <= HostSubPathsCount(subPaths); ++i) length += HostSubPathLength(HostSubPathsItem(subPaths, i));
  return length;
}

HostNodesRef HostCurveNodes(const HostCurveRef& curve) { return HostNeed(curve, "curve").Nodes(); }
int HostNodesCount(const HostNodesRef& nodes) { return HostNeed(nodes, "nodes collection").Count(); }
HostNodeRef HostNodesItem(const HostNodesRef& nodes, int index) { return HostNeed(nodes, "nodes collection").Item(index); }

int HostCurvePointPosition(const HostCurveRef& curve, double x, double y, double tolerance) {
  const HostSubPathsRef subPaths = HostCurveSubPaths(curve);
  bool inside = false;
  for (int i = 1; i <= HostSubPathsCount(subPaths); ++i) {
    const int at = HostSubPathPointPosition(HostSubPathsItem(subPaths, i), x, y, tolerance);
    // An edge hit ends the walk, so it wins over whatever the sub-paths before it gave.
    if (at == HostPointPosition::On) return HostPointPosition::On;
    // Each sub-path around the point flips the flag. In the hole of a ring the point is inside
    // two, so it goes false, true, false and the result is Outside.
    if (at == HostPointPosition::Inside) inside = !inside;
  }
  return inside ? HostPointPosition::Inside : HostPointPosition::Outside;
}
void IHostCurve::AppendCurve(const HostCurveRef&) { throw HostError("The host cannot append curves."); }
HostSegmentRef IHostCurve::FindSegmentAt(double, double, double, double&) {
  throw HostError("The host cannot find segments.");
}

void HostCurveAppendCurve(const HostCurveRef& curve, const HostCurveRef& other) {
  // Called for its check alone, before the curve is asked to change.
  HostNeed(other, "curve");
  HostNeed(curve, "curve").AppendCurve(other);
}

bool HostCurveFindSegmentAt(const HostCurveRef& curve, double x, double y, double& parameter,
                            double tolerance, HostSegmentRef& segment) {
  IHostCurve& c = HostNeed(curve, "curve");
  // NaN compares false with every number, so it is neither negative (the default area) nor a
  // usable limit. It is refused before segment and parameter are written.
  if (std::isnan(tolerance)) throw HostError("A tolerance must be a number.");
  // Assigned on a miss too, so the caller's earlier segment is replaced by an empty one.
  segment = c.FindSegmentAt(x, y, tolerance, parameter);
  return segment != nullptr;
}
void IHostCurve::Reverse() { throw HostError("The host cannot reverse curves."); }
HostNodeRef IHostCurve::FindNodeAt(double, double, double) { throw HostError("The host cannot find nodes."); }
HostNodeRangeRef IHostNodes::Range() { throw HostError("The host has no node ranges."); }
void HostCurveOp15(const HostCurveRef& curve) { HostNeed(curve, "curve").Reverse(); }
bool HostCurveFindNodeAt(const HostCurveRef& curve, double x, double y, double tolerance, HostNodeRef& node) {
  IHostCurve& c = HostNeed(curve, "curve");
  // Refused for the same reason as in HostCurveFindSegmentAt, with node still untouched.
  if (std::isnan(tolerance)) throw HostError("A tolerance must be a number.");
  node = c.FindNodeAt(x, y, tolerance);
  return node != nullptr;
}
HostNodeRangeRef HostNodesRange(const HostNodesRef& nodes) { return HostNeed(nodes, "nodes collection").Range(); }
}  // namespace zelk
