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

  // Where the node lies in its sub-path, and its neighbours. (A host
  // without them throws.)
  // Its place in its sub-path, counted from 1.
  virtual int Index();
  virtual HostSubPathRef SubPath();
  // The segment ending at the node; for a closed sub-path's first node the
  // last segment, for an open one's first node none (empty).
  virtual HostSegmentRef Segment();
  // The next and the previous node of the sub-path, round a closed one;
  // none (empty) beyond the ends of an open one.
  virtual HostNodeRef Next();
  virtual HostNodeRef Previous();
  // Deletes the node. An inner node's two segments become one, from the
  // node before to the node after over the two outer control points (a
  // line when both were lines); an open sub-path's end node goes with its
  // segment. A sub-path left without segments goes, and so does a curve
  // shape left without sub-paths.
  virtual void Delete();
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
  // Takes out the range's nodes that the curve can do without: runs of
  // nodes between two kept ones become one segment wherever that segment
  // stays within the tolerance of the course it replaces (both ways). Open
  // sub-paths keep their ends; a corner is kept unless the course round it
  // stays within the tolerance. (A host without it throws.)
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

// Nodes in their sub-path (IHostNode): the place from 1, the sub-path, the
// segment ending at the node, the neighbours (empty beyond an open
// sub-path's ends).
int HostNodeIndex(const HostNodeRef& node);
HostSubPathRef HostNodeSubPath(const HostNodeRef& node);
HostSegmentRef HostNodeSegment(const HostNodeRef& node);
HostNodeRef HostNodeNext(const HostNodeRef& node);
HostNodeRef HostNodePrevious(const HostNodeRef& node);
// Breaks the sub-path at the node (HostBreakAtNode).
void HostNodeOp22(const HostNodeRef& node);
// Deletes the node (IHostNode::Delete).
void HostNodeOp23(const HostNodeRef& node);
// Takes out the nodes of the range that the curve can do without within
// the tolerance (IHostNodeRange::Reduce), in the document unit.
void HostNodeRangeOp23(const HostNodeRangeRef& range, double tolerance);

}  // namespace zelk
