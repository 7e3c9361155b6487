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

}  // namespace zelk
