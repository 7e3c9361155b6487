#pragma once
// A segment of a sub-path: a straight line or a cubic Bezier curve.

#include "platform/host/HostCurve.h"
#include "platform/host/HostTypes.h"

namespace zelk {

// Codes of HostSegmentType.
namespace HostSegmentKind {
constexpr int Line = 0;
constexpr int Curve = 1;
}  // namespace HostSegmentKind

class IHostSegment {
 public:
  virtual ~IHostSegment() = default;
  virtual int Type() = 0;
  virtual HostNodeRef StartNode() = 0;
  virtual HostNodeRef EndNode() = 0;
  // The Bezier control points; a straight segment gives its own end nodes.
  virtual HostPoint StartControl() = 0;
  virtual HostPoint EndControl() = 0;
  // The length along the segment, in the document unit.
  virtual double Length() = 0;
  // Makes the segment a line (0) or a curve (1) of the same course: a
  // line's new control points lie at a third and two thirds of it. Other
  // codes throw.
  virtual void SetType(int type) = 0;
  // (A host without them throws.)
  // The points where the two segments meet, each once (to 1e-9 mm); where
  // they run together, the ends of that stretch.
  virtual HostCrossPointsRef Intersections(const HostSegmentRef& other);
  // Splits the segment at the Bezier parameter (0 < t < 1) with a new node,
  // which it returns; the course stays the same. At 0 or 1 the node is
  // already there: its start or end node is returned and nothing changes.
  virtual HostNodeRef AddNodeAt(double parameter);
  // Moves a control point; a straight segment becomes a curve segment of
  // the same course first (IHostSegment::SetType).
  virtual void SetStartControl(double x, double y);
  virtual void SetEndControl(double x, double y);
  // The length along the segment from its start to the Bezier parameter
  // (0..1).
  virtual double PartLength(double parameter);
  // The segment's 1-based place in its sub-path.
  virtual int Index();
  // The point of the segment at the Bezier parameter (0..1).
  virtual HostPoint PointAt(double parameter);
};

int HostSegmentType(const HostSegmentRef& segment);
HostNodeRef HostSegmentStartNode(const HostSegmentRef& segment);
HostNodeRef HostSegmentEndNode(const HostSegmentRef& segment);
double HostSegmentStartControlX(const HostSegmentRef& segment);
double HostSegmentStartControlY(const HostSegmentRef& segment);
double HostSegmentEndControlX(const HostSegmentRef& segment);
double HostSegmentEndControlY(const HostSegmentRef& segment);
double HostSegmentLength(const HostSegmentRef& segment);
void HostSetSegmentType(const HostSegmentRef& segment, int type);
// flag is a setting of the host's (callers pass 1).
HostCrossPointsRef HostSegmentIntersections(const HostSegmentRef& segment, const HostSegmentRef& other,
                                            int flag = 1);
// kind 2: offset is the Bezier parameter (the only kind supported; what
// HostCurveFindSegmentAt gives). Returns the new node.
HostNodeRef HostSegmentAddNode(const HostSegmentRef& segment, double offset, int kind = 2);
// One coordinate of a control point (SetStartControl, SetEndControl), the
// other kept.
void HostSetSegmentStartControlX(const HostSegmentRef& segment, double x);
void HostSetSegmentStartControlY(const HostSegmentRef& segment, double y);
void HostSetSegmentEndControlX(const HostSegmentRef& segment, double x);
void HostSetSegmentEndControlY(const HostSegmentRef& segment, double y);
// The length from the segment's start to the Bezier parameter (0..1).
double HostSegmentPartLength(const HostSegmentRef& segment, double parameter);
int HostSegmentIndex(const HostSegmentRef& segment);
// Called on the first segment of a sub-path closed again whose first and
// last segments are lines; what it does is the host's, and the stand-in
// has nothing to do (it only checks the segment).
void HostSegmentOp23(const HostSegmentRef& segment);
// The point of the segment at the offset; kind 2: the offset is the
// Bezier parameter (0..1), the only kind supported.
void HostSegmentOp24(const HostSegmentRef& segment, double& x, double& y, double offset, int kind);

}  // namespace zelk
