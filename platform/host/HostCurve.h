#pragma once
// A curve: the geometry of a curve shape, or a free curve that a tool fills
// before it makes a shape of it. A curve holds sub-paths; each sub-path is a
// chain of segments between nodes.

#include "platform/host/HostTypes.h"

namespace zelk {

// A point in the document unit.
struct HostPoint {
  double X = 0, Y = 0;
};

class IHostCurve {
 public:
  virtual ~IHostCurve() = default;
  virtual HostSubPathsRef SubPaths() = 0;
  // Starts a new open sub-path at (x, y) with no segments yet.
  virtual HostSubPathRef CreateSubPath(double x, double y) = 0;
  // Every node of every sub-path in order, a closed sub-path's first node
  // once. (A host without it throws.)
  virtual HostNodesRef Nodes();
  // Appends copies of the other curve's sub-paths.
  virtual void AppendCurve(const HostCurveRef& other);
  // The segment nearest to (x, y) when it passes within tolerance, with the
  // Bezier parameter (0..1) of its point nearest to (x, y) (the first of
  // equally near ones); empty when none does. A negative tolerance is the
  // host's default hot area, 0.5 mm (so for FindNodeAt).
  virtual HostSegmentRef FindSegmentAt(double x, double y, double tolerance, double& parameter);
  // Reverses the direction of every sub-path in place: a closed one keeps
  // its first node, an open one starts at its old end.
  virtual void Reverse();
  // The node nearest to (x, y) when it lies within tolerance (the first of
  // equally near ones); empty when none does.
  virtual HostNodeRef FindNodeAt(double x, double y, double tolerance);

  // The nodes the user has selected, in curve order (taken when called).
  // (A host without them throws.)
  virtual HostNodesRef SelectedNodes();
  // A new free curve holding a copy of this one.
  virtual HostCurveRef Copy();
};

class IHostNodes {
 public:
  virtual ~IHostNodes() = default;
  virtual int Count() = 0;
  virtual HostNodeRef Item(int index) = 0;  // 1-based; throws out of range
  // The collection's nodes as a new node range.
  virtual HostNodeRangeRef Range();
};

class IHostSubPaths {
 public:
  virtual ~IHostSubPaths() = default;
  virtual int Count() = 0;
  virtual HostSubPathRef Item(int index) = 0;  // 1-based; throws out of range
};

HostSubPathsRef HostCurveSubPaths(const HostCurveRef& curve);
int HostSubPathsCount(const HostSubPathsRef& subPaths);
HostSubPathRef HostSubPathsItem(const HostSubPathsRef& subPaths, int index);
HostSubPathRef HostCreateSubPath(const HostCurveRef& curve, double x, double y);
// Closes every open sub-path that has segments (HostSetSubPathClosed).
void HostCurveClose(const HostCurveRef& curve);
// The length of all its sub-paths.
double HostCurveLength(const HostCurveRef& curve);
HostNodesRef HostCurveNodes(const HostCurveRef& curve);
int HostNodesCount(const HostNodesRef& nodes);
HostNodeRef HostNodesItem(const HostNodesRef& nodes, int index);
// Where the point lies against the whole curve: 1 on a sub-path (within
// tolerance), 2 inside its closed sub-paths (even-odd), 0 outside.
int HostCurvePointPosition(const HostCurveRef& curve, double x, double y, double tolerance);
void HostCurveAppendCurve(const HostCurveRef& curve, const HostCurveRef& other);
// True when a segment passes within tolerance of (x, y): segment and
// parameter are then the nearest one and the parameter of its nearest point
// (which HostSegmentAddNode takes with kind 2). A negative tolerance is the
// host's default, 0.5 mm (so for HostCurveFindNodeAt).
bool HostCurveFindSegmentAt(const HostCurveRef& curve, double x, double y, double& parameter,
                            double tolerance, HostSegmentRef& segment);
// Reverses the curve's sub-paths (IHostCurve::Reverse).
void HostCurveOp15(const HostCurveRef& curve);
// True when a node lies within tolerance of (x, y): node is then the
// nearest (IHostCurve::FindNodeAt).
bool HostCurveFindNodeAt(const HostCurveRef& curve, double x, double y, double tolerance, HostNodeRef& node);
HostNodeRangeRef HostNodesRange(const HostNodesRef& nodes);

// The nodes selected in the curve, in curve order (IHostCurve::SelectedNodes),
// and their count and items (from 1).
HostNodesRef HostCurveSelectedNodes(const HostCurveRef& curve);
int HostSelectedNodesCount(const HostNodesRef& nodes);
HostNodeRef HostSelectedNodesItem(const HostNodesRef& nodes, int index);
// A copy of the curve as a new free curve (IHostCurve::Copy).
HostCurveRef HostCurveCopy(const HostCurveRef& curve);

}  // namespace zelk
