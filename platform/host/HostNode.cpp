/*
 * Free functions through which callers read and change nodes and node ranges: each checks its
 * reference with Need and forwards to the object's virtual methods. Corner operations on a single
 * node go through a range made for that call. Optional IHostNode methods get default bodies here
 * that throw HostError.
 */
#include "platform/host/HostNode.h"

namespace zelk {

namespace {
// The two overloads let the functions below write Need for nodes and ranges alike, each with its
// own name for the check.
IHostNode& Need(const HostNodeRef& node) { return HostNeed(node, "node"); }
IHostNodeRange& Need(const HostNodeRangeRef& range) { return HostNeed(range, "node range"); }
}  // namespace

double HostNodeX(const HostNodeRef& node) { return Need(node).Position().X; }
double HostNodeY(const HostNodeRef& node) { return Need(node).Position().Y; }
int HostNodeType(const HostNodeRef& node) { return Need(node).Type(); }

void HostSetNodeType(const HostNodeRef& node, int type) { Need(node).SetType(type); }

void IHostNode::BreakApart() { throw HostError("The host cannot break sub-paths."); }
void IHostNode::SetPosition(double, double) { throw HostError("The host cannot move nodes."); }
void IHostNode::JoinWith(const HostNodeRef&) { throw HostError("The host cannot join nodes."); }
bool IHostNode::Selected() { throw HostError("The host keeps no selected nodes."); }
HostNodeRangeRef IHostNode::AsRange() { throw HostError("The host has no node ranges."); }

void HostBreakAtNode(const HostNodeRef& node) { Need(node).BreakApart(); }
void HostNodeSetPosition(const HostNodeRef& node, double x, double y) { Need(node).SetPosition(x, y); }
void HostSetNodeX(const HostNodeRef& node, double x) {
  IHostNode& n = Need(node);
  // The other coordinate is read back and passed unchanged, and going through SetPosition makes
  // the control points beside the node move along.
  n.SetPosition(x, n.Position().Y);
}
void HostSetNodeY(const HostNodeRef& node, double y) {
  IHostNode& n = Need(node);
  n.SetPosition(n.Position().X, y);
}
void HostNodeJoinWith(const HostNodeRef& node, const HostNodeRef& other) {
  // The other node is handed on as a reference, so it is checked here, before the join can change
  // anything.
  HostNeed(other, "node");
  Need(node).JoinWith(other);
}
bool HostNodeOp36(const HostNodeRef& node) { return Need(node).Selected(); }

int HostNodeRangeCount(const HostNodeRangeRef& range) { return Need(range).Count(); }
void HostNodeRangeAdd(const HostNodeRangeRef& range, const HostNodeRef& node) {
  HostNeed(node, "node");
  Need(range).Add(node);
}
void HostNodeRangeOp25(const HostNodeRangeRef& range, int type) { Need(range).SetType(type); }
// The unnamed last argument is accepted for the callers' sake and dropped.
void HostNodeRangeFillet(const HostNodeRangeRef& range, double radius, int) { Need(range).Fillet(radius); }
void HostNodeRangeScallop(const HostNodeRangeRef& range, double radius, int) { Need(range).Scallop(radius); }
void HostNodeRangeChamfer(const HostNodeRangeRef& range, double distance1, double distance2, int) {
  Need(range).Chamfer(distance1, distance2);
}
// The range holds just this node and lives until the call ends, so no range of the caller's is
// touched. A host without node ranges throws from AsRange.
void HostNodeFillet(const HostNodeRef& node, double radius, int) { Need(node).AsRange()->Fillet(radius); }
void HostNodeScallop(const HostNodeRef& node, double radius, int) { Need(node).AsRange()->Scallop(radius); }
void HostNodeChamfer(const HostNodeRef& node, double distance1, double distance2, int) {
  Need(node).AsRange()->Chamfer(distance1, distance2);
}

}  // namespace zelk
