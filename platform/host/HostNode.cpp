#include "platform/host/HostNode.h"

namespace zelk {

double HostNodeX(const HostNodeRef& node) { return HostNeed(node, "node").Position().X; }
double HostNodeY(const HostNodeRef& node) { return HostNeed(node, "node").Position().Y; }
int HostNodeType(const HostNodeRef& node) { return HostNeed(node, "node").Type(); }

void HostSetNodeType(const HostNodeRef& node, int type) { HostNeed(node, "node").SetType(type); }

void IHostNode::BreakApart() { throw HostError("The host cannot break sub-paths."); }
void HostBreakAtNode(const HostNodeRef& node) { HostNeed(node, "node").BreakApart(); }
}  // namespace zelk
