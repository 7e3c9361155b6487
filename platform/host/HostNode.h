#pragma once
// A node of a sub-path.

#include "platform/host/HostCurve.h"
#include "platform/host/HostTypes.h"

namespace zelk {

// Codes of HostNodeType: how the curve passes through the node.
namespace HostNodeKind {
constexpr int Cusp = 0;
constexpr int Smooth = 1;
constexpr int Symmetrical = 2;
}  // namespace HostNodeKind

class IHostNode {
 public:
  virtual ~IHostNode() = default;
  virtual HostPoint Position() = 0;
  virtual int Type() = 0;
  // Sets the node type (HostNodeKind); the control points stay where they
  // are. Other codes throw.
  virtual void SetType(int type) = 0;
  // Breaks the sub-path at the node: a closed one opens there (the node
  // becomes its start and its end), an open one splits into two sub-paths
  // (the second after it); at an open sub-path's end nothing happens. (A
  // host without it throws.)
  virtual void BreakApart();
  // Moves the node; the control points beside it move along.
  virtual void SetPosition(double x, double y);
  // Joins two end nodes of open sub-paths of one curve: both ends meet at
  // their midpoint. Two sub-paths become one (this node's, which runs on
  // into the other's; the other goes); the two ends of one sub-path close
  // it. Throws for nodes that are no open ends.
  virtual void JoinWith(const HostNodeRef& other);
  // Whether the node is selected (a curve keeps its own selected nodes).
  virtual bool Selected();
  // A new node range holding the node.
  virtual HostNodeRangeRef AsRange();
  // The node's 1-based place in its sub-path.
  virtual int Index();
};

// Corners of nodes changed together. A corner is a cusp node where the
// sub-path turns (not an open sub-path's end). A fillet is the arc of the
// radius tangent to both neighbouring segments, a scallop the concave arc
// of the radius about the node, a chamfer the line between the points the
// two distances along the segment before and the one after the node. The
// neighbours are shortened to where the new piece begins; the corner node
// itself goes (and leaves the range). A size of 0, or a corner that would
// shorten a neighbour by more than half its length, stays as it is.
class IHostNodeRange {
 public:
  virtual ~IHostNodeRange() = default;
  virtual int Count() = 0;
  virtual HostNodeRef Item(int index) = 0;  // 1-based; throws out of range
  // Adds a node of the same curve (once).
  virtual void Add(const HostNodeRef& node) = 0;
  // IHostNode::SetType on every node.
  virtual void SetType(int type) = 0;
  virtual void Fillet(double radius) = 0;
  virtual void Scallop(double radius) = 0;
  virtual void Chamfer(double distance1, double distance2) = 0;
  // Takes out the nodes of the range that the curve can do without: a node
  // between two straight segments goes when the line that replaces them
  // passes within the tolerance of every node it replaces. The ends of open
  // sub-paths, nodes beside curve segments and the last three nodes of a
  // closed sub-path stay. (A host without it throws.)
  virtual void Reduce(double tolerance);
};

double HostNodeX(const HostNodeRef& node);
double HostNodeY(const HostNodeRef& node);
int HostNodeType(const HostNodeRef& node);
void HostSetNodeType(const HostNodeRef& node, int type);
void HostBreakAtNode(const HostNodeRef& node);
void HostNodeSetPosition(const HostNodeRef& node, double x, double y);
// One coordinate of the node (HostNodeSetPosition), the other kept.
void HostSetNodeX(const HostNodeRef& node, double x);
void HostSetNodeY(const HostNodeRef& node, double y);
void HostNodeJoinWith(const HostNodeRef& node, const HostNodeRef& other);
// Non-zero when the node is selected.
bool HostNodeOp36(const HostNodeRef& node);
// The node's 1-based place in its sub-path.
int HostNodeIndex(const HostNodeRef& node);
// Node reduction within the tolerance (IHostNodeRange::Reduce).
void HostNodeRangeOp23(const HostNodeRangeRef& range, double tolerance);

// Node ranges; the corner operations take a last flag that is a setting of
// the host's (callers pass -1 or 0) and changes nothing here.
int HostNodeRangeCount(const HostNodeRangeRef& range);
void HostNodeRangeAdd(const HostNodeRangeRef& range, const HostNodeRef& node);
// Every node of the range gets the node type (IHostNode::SetType).
void HostNodeRangeOp25(const HostNodeRangeRef& range, int type);
void HostNodeRangeFillet(const HostNodeRangeRef& range, double radius, int flag = -1);
void HostNodeRangeScallop(const HostNodeRangeRef& range, double radius, int flag = -1);
void HostNodeRangeChamfer(const HostNodeRangeRef& range, double distance1, double distance2, int flag = -1);
// The same on one node.
void HostNodeFillet(const HostNodeRef& node, double radius, int flag = -1);
void HostNodeScallop(const HostNodeRef& node, double radius, int flag = -1);
void HostNodeChamfer(const HostNodeRef& node, double distance1, double distance2, int flag = -1);

}  // namespace zelk
