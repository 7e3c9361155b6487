#include "platform/host/HostNode.h"

namespace zelk {

double HostNodeX(const HostNodeRef& node) { return HostNeed(node, "node").Position().X; }
double HostNodeY(const HostNodeRef& node) { return HostNeed(node, "node").Position().Y; }
int HostNodeType(const HostNodeRef& node) { return HostNeed(node, "node").Type(); }

void HostSetNodeType(const HostNodeRef& node, int type) { HostNeed(node, "node").SetType(type); }

}  // namespace zelk
