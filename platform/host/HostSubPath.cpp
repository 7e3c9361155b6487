/*
 * Forwards calls on sub-path, segments and segment range handles to the host's objects, turning
 * integer flags and offset kinds into what the interfaces take. It also holds fallbacks for
 * virtual methods a host may leave out. Most of these throw, but the start and end nodes are
 * worked out from the segments. Positions along a sub-path pass through one conversion to a length
 * before the host sees them.
 */
#include "platform/host/HostSubPath.h"

#include <string>

#include "platform/host/HostSegment.h"

namespace zelk {

HostSegmentsRef HostSubPathSegments(const HostSubPathRef& subPath) {
  return HostNeed(subPath, "sub-path").Segments();
}

int HostSegmentsCount(const HostSegmentsRef& segments) {
  return HostNeed(segments, "segments collection").Count();
}

HostSegmentRef HostSegmentsItem(const HostSegmentsRef& segments, int index) {
  return HostNeed(segments, "segments collection").Item(index);
}

bool HostSubPathClosed(const HostSubPathRef& subPath) {
  return HostNeed(subPath, "sub-path").Closed();
}

void HostSetSubPathClosed(const HostSubPathRef& subPath, int closed) {
  HostNeed(subPath, "sub-path").SetClosed(closed != 0);
}

void HostAppendLineSegment(const HostSubPathRef& subPath, double x, double y, int appendAtStart) {
  IHostSubPath& sp = HostNeed(subPath, "sub-path");
  // The flag picks the end that grows; non-zero adds the segment before the first node.
  if (appendAtStart != 0) sp.PrependLineSegment(x, y);
  else sp.AppendLineSegment(x, y);
}

void HostAppendCurveSegment(const HostSubPathRef& subPath, double x, double y,
                            double startControlX, double startControlY, double endControlX,
                            double endControlY, int appendAtStart) {
  IHostSubPath& sp = HostNeed(subPath, "sub-path");
  // The control points keep their order in both calls, but the first one is always next to the
  // existing chain. When prepending it is therefore the new segment's end control, as the segment
  // runs from (x, y) to the old first node.
  if (appendAtStart != 0) sp.PrependCurveSegment(x, y, startControlX, startControlY, endControlX, endControlY);
  else sp.AppendCurveSegment(x, y, startControlX, startControlY, endControlX, endControlY);
}

double HostSubPathLength(const HostSubPathRef& subPath) {
  return HostNeed(subPath, "sub-path").Length();
}

// Works for a host that supplies only Segments: the first node is where segment 1 starts.
HostNodeRef IHostSubPath::StartNode() {
  const HostSegmentsRef segments = Segments();
  // Tested before Item(1), which would otherwise fail with an out of range error on an empty
  // sub-path.
  if (HostSegmentsCount(segments) == 0) throw HostError("The sub-path has no segments.");
  return HostSegmentStartNode(HostSegmentsItem(segments, 1));
}

// The last node is where segment n starts its end, so an open sub-path of three segments gives its
// fourth node. In a closed one the last segment ends on the first node, so this gives the same
// node as StartNode.
HostNodeRef IHostSubPath::EndNode() {
  const HostSegmentsRef segments = Segments();
  const int n = HostSegmentsCount(segments);
  if (n == 0) throw HostError("The sub-path has no segments.");
  return HostSegmentEndNode(HostSegmentsItem(segments, n));
}

int IHostSubPath::PointPosition(double, double, double) {
  throw HostError("The host cannot tell where a point lies.");
}

HostNodeRef HostSubPathStartNode(const HostSubPathRef& subPath) { return HostNeed(subPath, "sub-path").StartNode(); }
HostNodeRef HostSubPathEndNode(const HostSubPathRef& subPath) { return HostNeed(subPath, "sub-path").EndNode(); }

int HostSubPathPointPosition(const HostSubPathRef& subPath, double x, double y, double tolerance) {
  IHostSubPath& sp = HostNeed(subPath, "sub-path");
  // Written as a negated comparison so that NaN is refused along with negative values; zero is
  // allowed.
  if (!(tolerance >= 0)) throw HostError("A tolerance cannot be negative.");
  return sp.PointPosition(x, y, tolerance);
}

void IHostSubPath::GetBoundingBox(double&, double&, double&, double&) {
  throw HostError("The host gives no boxes of sub-paths.");
}

void HostSubPathGetBoundingBox(const HostSubPathRef& subPath, double& x, double& y, double& width,
                               double& height) {
  HostNeed(subPath, "sub-path").GetBoundingBox(x, y, width, height);
}
HostCrossPointsRef IHostSubPath::Intersections(const HostSubPathRef&) {
  throw HostError("The host finds no crossings.");
}
HostPoint IHostSubPath::PointAt(double) { throw HostError("The host gives no points along sub-paths."); }
void IHostSubPath::Delete() { throw HostError("The host cannot delete sub-paths."); }

// The unnamed last argument is accepted but has no effect on the result.
HostCrossPointsRef HostSubPathIntersections(const HostSubPathRef& subPath, const HostSubPathRef& other, int) {
  HostNeed(other, "sub-path");
  return HostNeed(subPath, "sub-path").Intersections(other);
}

namespace {

// A position along the sub-path as a length from its start.
double AlongSubPath(IHostSubPath& sp, double position, int offsetKind) {
  if (offsetKind == 0) return position;
  if (offsetKind != 1) throw HostError("Unknown kind of position along a sub-path: " + std::to_string(offsetKind) + ".");
  // The negated test also refuses NaN, which would pass a plain check for values below 0 or above
  // 1.
  if (!(position >= 0 && position <= 1)) throw HostError("A fraction of a sub-path's length lies between 0 and 1.");
  return position == 1 ? sp.Length() : position * sp.Length();
}

}  // namespace

void HostSubPathPointAt(const HostSubPathRef& subPath, double distance, int offsetKind, double& x, double& y) {
  IHostSubPath& sp = HostNeed(subPath, "sub-path");
  // The result is held in p first, so x and y keep their old values if the conversion or the host
  // throws.
  const HostPoint p = sp.PointAt(AlongSubPath(sp, distance, offsetKind));
  x = p.X;
  y = p.Y;
}

double IHostSubPath::DirectionAt(double) { throw HostError("The host gives no directions along sub-paths."); }
double HostSubPathOp35(const HostSubPathRef& subPath, double position, int offsetKind) {
  IHostSubPath& sp = HostNeed(subPath, "sub-path");
  // Uses the same conversion as HostSubPathPointAt, so equal arguments to both speak of the same
  // place on the sub-path.
  return sp.DirectionAt(AlongSubPath(sp, position, offsetKind));
}

namespace {

struct SubPathBox {
  // Zeroed because the fields are handed to the host by reference as output arguments.
  double X = 0, Y = 0, W = 0, H = 0;
};

// Gathers the four outputs into one value so that the size functions can each pick a field.
// Nothing is cached: asking for width and then height queries the host twice.
SubPathBox BoxOf(const HostSubPathRef& subPath) {
  SubPathBox b;
  HostNeed(subPath, "sub-path").GetBoundingBox(b.X, b.Y, b.W, b.H);
  return b;
}

}  // namespace

double HostSubPathSizeWidth(const HostSubPathRef& subPath) { return BoxOf(subPath).W; }
double HostSubPathSizeHeight(const HostSubPathRef& subPath) { return BoxOf(subPath).H; }
void HostDeleteSubPath(const HostSubPathRef& subPath) { HostNeed(subPath, "sub-path").Delete(); }
HostPoint IHostSubPath::Position() { throw HostError("The host gives no positions of sub-paths."); }
// Taken from Position rather than the box's corner, because the reference point need not be the
// lower left one. X and Y are separate queries, so a change of the reference point between them
// would mix two points.
double HostSubPathPositionX(const HostSubPathRef& subPath) { return HostNeed(subPath, "sub-path").Position().X; }
double HostSubPathPositionY(const HostSubPathRef& subPath) { return HostNeed(subPath, "sub-path").Position().Y; }
HostNodesRef IHostSubPath::Nodes() { throw HostError("The host lists no nodes of a sub-path."); }
HostCurveRef IHostSubPath::AsCurve() { throw HostError("The host cannot copy sub-paths."); }
// A fallback of the segments collection, not of the sub-path; HostSegmentsRange ends here when the
// host has no ranges.
HostSegmentRangeRef IHostSegments::Range() { throw HostError("The host has no segment ranges."); }
HostNodesRef HostSubPathNodes(const HostSubPathRef& subPath) { return HostNeed(subPath, "sub-path").Nodes(); }
HostCurveRef HostSubPathAsCurve(const HostSubPathRef& subPath) { return HostNeed(subPath, "sub-path").AsCurve(); }
HostSegmentRangeRef HostSegmentsRange(const HostSegmentsRef& segments) {
  return HostNeed(segments, "segments collection").Range();
}
void HostSegmentRangeOp17(const HostSegmentRangeRef& range, int type) {
  // The type code is passed on unchecked, so which codes are accepted is up to the host's SetType.
  HostNeed(range, "segment range").SetType(type);
}
}  // namespace zelk
