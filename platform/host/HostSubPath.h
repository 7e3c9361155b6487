#pragma once
// A sub-path: a chain of segments. An open sub-path of n segments has n + 1
// nodes; a closed one has as many nodes as segments, its last segment
// ending on its first node.

#include "platform/host/HostCurve.h"
#include "platform/host/HostTypes.h"

namespace zelk {

class IHostSubPath {
 public:
  virtual ~IHostSubPath() = default;
  virtual HostSegmentsRef Segments() = 0;
  virtual bool Closed() = 0;
  // Closing joins the last node to the first: the two merge when they
  // coincide, otherwise a straight segment is added. Opening splits the
  // first node into a start and an end node. A sub-path without segments
  // cannot be closed.
  virtual void SetClosed(bool closed) = 0;
  // Appends a segment from the last node of an open sub-path to (x, y).
  virtual void AppendLineSegment(double x, double y) = 0;
  virtual void AppendCurveSegment(double x, double y, double startControlX, double startControlY,
                                  double endControlX, double endControlY) = 0;
  // The length along the sub-path, in the document unit.
  virtual double Length() = 0;
  // The first and the last node (of a closed sub-path: the first node
  // both). Throws for a host without them.
  virtual HostNodeRef StartNode();
  virtual HostNodeRef EndNode();
  // Where the point lies: 0 outside, 1 on the sub-path (within tolerance),
  // 2 inside (closed sub-paths only).
  virtual int PointPosition(double x, double y, double tolerance);
  // The box of the sub-path's geometry.
  virtual void GetBoundingBox(double& x, double& y, double& width, double& height);
  // The points where the two sub-paths meet, each once (to 1e-9 mm); where
  // they run together, the ends of that stretch.
  virtual HostCrossPointsRef Intersections(const HostSubPathRef& other);
  // The point at the distance along the sub-path from its start.
  virtual HostPoint PointAt(double distance);
  // The direction of travel at the distance along the sub-path from its
  // start, in degrees counter-clockwise from +x, 0 <= angle < 360; at a
  // node, that of the segment leaving it (at the end, of the last one).
  virtual double DirectionAt(double distance);
  // Removes the sub-path from its curve; a curve shape left without any is
  // deleted.
  virtual void Delete();
  // Where the reference point (the document's current code) of its box
  // lies.
  virtual HostPoint Position();
  // The sub-path's nodes: as many as segments when closed, one more when
  // open.
  virtual HostNodesRef Nodes();
  // A new free curve holding a copy of the sub-path.
  virtual HostCurveRef AsCurve();

  // Editing node by node. (A host without it throws.)
  // Its place in its curve, counted from 1, and the curve (live).
  virtual int Index();
  virtual HostCurveRef Curve();
  // The segment nearest to (x, y) when it passes within tolerance, with the
  // Bezier parameter of its point nearest to (x, y) (the first of equally
  // near ones); empty when none does.
  virtual HostSegmentRef SegmentAt(double x, double y, double tolerance, double& parameter);
  // The node nearest to (x, y) when it lies within the distance (the first
  // of equally near ones); empty when none does.
  virtual HostNodeRef NodeNear(double x, double y, double distance);
  // A node at the length along the sub-path from its start, added unless
  // one lies there already (the ends included); returns it. A length
  // beyond the sub-path throws.
  virtual HostNodeRef AddNodeAt(double length);
  // Breaks the sub-path at the length from its start (a node is added
  // there first): an open one ends there and the rest becomes the next
  // sub-path of the curve; a closed one opens there. At an open one's ends
  // nothing happens.
  virtual void BreakAt(double length);
  // The same course the other way round: a closed sub-path keeps its first
  // node, an open one starts at its old end.
  virtual void Reverse();
  // Adds a segment before the first node of an open sub-path, from (x, y)
  // to it; the first control point given is the one next to the old first
  // node.
  virtual void PrependLineSegment(double x, double y);
  virtual void PrependCurveSegment(double x, double y, double nearControlX, double nearControlY, double farControlX,
                                   double farControlY);
};

class IHostSegments {
 public:
  virtual ~IHostSegments() = default;
  virtual int Count() = 0;
  virtual HostSegmentRef Item(int index) = 0;  // 1-based; throws out of range
  // The collection's segments as a new segment range.
  virtual HostSegmentRangeRef Range();
};

// Segments of one sub-path changed together.
class IHostSegmentRange {
 public:
  virtual ~IHostSegmentRange() = default;
  virtual int Count() = 0;
  // IHostSegment::SetType on every segment.
  virtual void SetType(int type) = 0;
};

HostSegmentsRef HostSubPathSegments(const HostSubPathRef& subPath);
int HostSegmentsCount(const HostSegmentsRef& segments);
HostSegmentRef HostSegmentsItem(const HostSegmentsRef& segments, int index);
bool HostSubPathClosed(const HostSubPathRef& subPath);
double HostSubPathLength(const HostSubPathRef& subPath);
HostNodeRef HostSubPathStartNode(const HostSubPathRef& subPath);
HostNodeRef HostSubPathEndNode(const HostSubPathRef& subPath);
namespace HostPointPosition {
constexpr int Outside = 0;
constexpr int On = 1;
constexpr int Inside = 2;
}  // namespace HostPointPosition
int HostSubPathPointPosition(const HostSubPathRef& subPath, double x, double y, double tolerance);
// The sub-path's box as its lower left corner, width and height.
// flag is a setting of the host's (callers pass 1).
HostCrossPointsRef HostSubPathIntersections(const HostSubPathRef& subPath, const HostSubPathRef& other,
                                            int flag = 1);
// offsetKind 0: distance is a length along the sub-path from its start;
// 1: a fraction of its length (0..1). A distance beyond the sub-path throws.
void HostSubPathPointAt(const HostSubPathRef& subPath, double distance, int offsetKind, double& x, double& y);
// The direction in degrees (IHostSubPath::DirectionAt) at a position along
// the sub-path, given as HostSubPathPointAt takes it.
double HostSubPathOp35(const HostSubPathRef& subPath, double position, int offsetKind);
// The reference point (the document's current code) of the sub-path's box,
// and the box's size.
double HostSubPathPositionX(const HostSubPathRef& subPath);
double HostSubPathPositionY(const HostSubPathRef& subPath);
double HostSubPathSizeWidth(const HostSubPathRef& subPath);
double HostSubPathSizeHeight(const HostSubPathRef& subPath);
void HostDeleteSubPath(const HostSubPathRef& subPath);
void HostSubPathGetBoundingBox(const HostSubPathRef& subPath, double& x, double& y, double& width,
                               double& height);
// closed: -1 closes, 0 opens.
void HostSetSubPathClosed(const HostSubPathRef& subPath, int closed);
// Appends a segment to (x, y) after the last node of an open sub-path, or
// with appendAtStart non-zero before its first node (from (x, y) to it).
void HostAppendLineSegment(const HostSubPathRef& subPath, double x, double y, int appendAtStart = 0);
HostNodesRef HostSubPathNodes(const HostSubPathRef& subPath);
HostCurveRef HostSubPathAsCurve(const HostSubPathRef& subPath);
HostSegmentRangeRef HostSegmentsRange(const HostSegmentsRef& segments);
// type 1 makes every segment of the range a curve segment of the same
// course (IHostSegment::SetType).
void HostSegmentRangeOp17(const HostSegmentRangeRef& range, int type);
// The same with a curve segment. The first control point given is the one
// next to the chain: after the last node its start control, before the
// first node its end control.
void HostAppendCurveSegment(const HostSubPathRef& subPath, double x, double y,
                            double startControlX, double startControlY, double endControlX,
                            double endControlY, int appendAtStart = 0);

// Editing node by node (IHostSubPath).
int HostSubPathIndex(const HostSubPathRef& subPath);
HostCurveRef HostSubPathCurve(const HostSubPathRef& subPath);
// The segment of the sub-path within the hot area of (x, y), and the
// parameter of its point nearest to it; empty when none passes there. A
// negative hot area is the host's default, 0.5 mm.
HostSegmentRef HostSubPathSegmentAt(const HostSubPathRef& subPath, double x, double y, double hotArea,
                                    double& parameter);
// The node of the sub-path within the distance of (x, y); empty when none
// lies there.
HostNodeRef HostSubPathOp55(const HostSubPathRef& subPath, double x, double y, double distance);
// A node at the offset along the sub-path (kind 0 a length, 1 a fraction
// of its length), added unless one lies there; returns it.
HostNodeRef HostSubPathAddNode(const HostSubPathRef& subPath, double offset, int kind);
// Breaks the sub-path at the offset (IHostSubPath::BreakAt): the rest of
// an open one becomes the next sub-path.
void HostSubPathOp32(const HostSubPathRef& subPath, double offset, int kind);
// Reverses the sub-path (IHostSubPath::Reverse).
void HostSubPathOp22(const HostSubPathRef& subPath);

}  // namespace zelk
