/*
 * Reads and changes a single segment: its type, end nodes, length, control points and crossings
 * with another segment. Reading forwards straight to the host, while setting a control coordinate
 * first makes a line into a curve and then writes the whole point back. Crossings, new nodes and
 * moved control points are optional for a host, and their defaults throw HostError.
 */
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
  // Both segments are checked before the host is asked. The unnamed last argument is ignored, so
  // it has no effect on the crossings found.
  HostNeed(other, "segment");
  return Need(segment).Intersections(other);
}

void IHostSegment::SetStartControl(double, double) { throw HostError("The host cannot move control points."); }
void IHostSegment::SetEndControl(double, double) { throw HostError("The host cannot move control points."); }
namespace {
// The segment, a curve segment (of the same course) from now on, so that
// the control point read is the one a change keeps.
IHostSegment& AsCurve(const HostSegmentRef& segment) {
  IHostSegment& s = HostNeed(segment, "segment");
  // Must run before a control point is read. The change of type stays even if the coordinate set
  // afterwards equals the old one; segments of any type but Line are left alone.
  if (s.Type() == HostSegmentKind::Line) s.SetType(HostSegmentKind::Curve);
  return s;
}
}  // namespace

void HostSetSegmentStartControlX(const HostSegmentRef& segment, double x) {
  IHostSegment& s = AsCurve(segment);
  // The host moves a control point only as a pair, so the other coordinate is read back and passed
  // again: with the control at (3, 7), setting x to 5 calls SetStartControl(5, 7).
  s.SetStartControl(x, s.StartControl().Y);
}
void HostSetSegmentStartControlY(const HostSegmentRef& segment, double y) {
  IHostSegment& s = AsCurve(segment);
  s.SetStartControl(s.StartControl().X, y);
}
void HostSetSegmentEndControlX(const HostSegmentRef& segment, double x) {
  IHostSegment& s = AsCurve(segment);
  s.SetEndControl(x, s.EndControl().Y);
}
void HostSetSegmentEndControlY(const HostSegmentRef& segment, double y) {
  IHostSegment& s = AsCurve(segment);
  s.SetEndControl(s.EndControl().X, y);
}

// Checks the reference and leaves the segment unchanged.
void HostSegmentOp23(const HostSegmentRef& segment) { HostNeed(segment, "segment"); }
}  // namespace zelk
