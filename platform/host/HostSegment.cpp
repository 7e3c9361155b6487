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
  HostNeed(other, "segment");
  return Need(segment).Intersections(other);
}

HostNodeRef HostSegmentAddNode(const HostSegmentRef& segment, double offset, int kind) {
  IHostSegment& s = Need(segment);
  if (kind != 2) throw HostError("Only Bezier parameters are supported for new nodes.");
  if (!(offset >= 0 && offset <= 1)) throw HostError("A new node lies on its segment (0 <= t <= 1).");
  return s.AddNodeAt(offset);
}
void IHostSegment::SetStartControl(double, double) { throw HostError("The host cannot move control points."); }
void IHostSegment::SetEndControl(double, double) { throw HostError("The host cannot move control points."); }
namespace {
// The segment, a curve segment (of the same course) from now on, so that
// the control point read is the one a change keeps.
IHostSegment& AsCurve(const HostSegmentRef& segment) {
  IHostSegment& s = HostNeed(segment, "segment");
  if (s.Type() == HostSegmentKind::Line) s.SetType(HostSegmentKind::Curve);
  return s;
}
}  // namespace

void HostSetSegmentStartControlX(const HostSegmentRef& segment, double x) {
  IHostSegment& s = AsCurve(segment);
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
}  // namespace zelk

namespace zelk {

double IHostSegment::PartLength(double) { throw HostError("The host cannot measure parts of segments."); }
int IHostSegment::Index() { throw HostError("The host does not number segments."); }
HostPoint IHostSegment::PointAt(double) { throw HostError("The host gives no points of segments."); }

double HostSegmentPartLength(const HostSegmentRef& segment, double parameter) {
  IHostSegment& s = HostNeed(segment, "segment");
  if (!(parameter >= 0 && parameter <= 1)) throw HostError("A segment's parameter lies in 0..1.");
  return s.PartLength(parameter);
}

int HostSegmentIndex(const HostSegmentRef& segment) { return HostNeed(segment, "segment").Index(); }

void HostSegmentOp23(const HostSegmentRef& segment) { HostNeed(segment, "segment"); }

void HostSegmentOp24(const HostSegmentRef& segment, double& x, double& y, double offset, int kind) {
  IHostSegment& s = HostNeed(segment, "segment");
  if (kind != 2) throw HostError("Only Bezier parameters are supported for points of segments.");
  if (!(offset >= 0 && offset <= 1)) throw HostError("A segment's parameter lies in 0..1.");
  const HostPoint p = s.PointAt(offset);
  x = p.X;
  y = p.Y;
}

}  // namespace zelk
