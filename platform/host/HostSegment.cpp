#include "platform/host/HostSegment.h"

namespace zelk {

namespace {
IHostSegment& Need(const HostSegmentRef& segment) { return HostNeed(segment, "segment"); }
}  // namespace

int HostSegmentType(const HostSegmentRef& segment) { return Need(segment).Type(); }
HostNodeRef HostSegmentStartNode(const HostSegmentRef& segment) { return Need(segment).StartNode(); }
HostNodeRef HostSegmentEndNode(const HostSegmentRef& segment) { return Need(segment).EndNode(); }
double HostSegmentStartControlX(const HostSegmentRef& segment) { return Need(segment).StartControl().X; }
double HostSegmentStartControlY(const HostSegmentRef& segment) { return Need(segment).StartControl().Y; }
double HostSegmentEndControlX(const HostSegmentRef& segment) { return Need(segment).EndControl().X; }
double HostSegmentEndControlY(const HostSegmentRef& segment) { return Need(segment).EndControl().Y; }

double HostSegmentLength(const HostSegmentRef& segment) { return Need(segment).Length(); }

void HostSetSegmentType(const HostSegmentRef& segment, int type) { Need(segment).SetType(type); }

HostCrossPointsRef IHostSegment::Intersections(const HostSegmentRef&) {
  throw HostError("The host finds no crossings.");
}
HostNodeRef IHostSegment::AddNodeAt(double) { throw HostError("The host cannot add nodes."); }

HostCrossPointsRef HostSegmentIntersections(const HostSegmentRef& segment, const HostSegmentRef& other, int) {
  HostNeed(other, "segment");
  return Need(segment).Intersections(other);
}

HostNodeRef HostSegmentAddNode(const HostSegmentRef& segment, double offset, int kind) {
  IHostSegment& s = Need(segment);
  if (kind != 2) throw HostError("Only Bezier parameters are supported for new nodes.");
  if (!(offset >= 0 && offset <= 1)) throw HostError("A new node lies on its segment (0 <= t <= 1).");
  return s.AddNodeAt(offset);
}
}  // namespace zelk
