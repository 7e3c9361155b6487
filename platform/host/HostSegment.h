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

  // Where the segment lies and points along it. (A host without them
  // throws.)
  // Its place in its sub-path, counted from 1.
  virtual int Index();
  virtual HostSubPathRef SubPath();
  // The segment after it, round a closed sub-path; none (empty) after an
  // open one's last segment.
  virtual HostSegmentRef Next();
  // A new free curve holding a copy of the segment as an open sub-path.
  virtual HostCurveRef AsCurve();
  // The Bezier parameter (0..1) of the point at the length along the
  // segment from its start, and the point at a parameter.
  virtual double ParameterAt(double length);
  virtual HostPoint PointAt(double parameter);
  // The length along the segment from its start to the parameter.
  virtual double PartLength(double parameter);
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
// Kinds of offsets along a segment or a sub-path: a length from its start,
// a fraction of its length (0..1), or (segments only) the Bezier parameter
// (what HostCurveFindSegmentAt gives).
namespace HostOffsetKind {
constexpr int Length = 0;
constexpr int Fraction = 1;
constexpr int Parameter = 2;
}  // namespace HostOffsetKind
// Adds a node at the Bezier parameter (kind 2, the only one taken here;
// IHostSegment::AddNodeAt) and returns it; at either end the node already
// there.
HostNodeRef HostSegmentAddNode(const HostSegmentRef& segment, double offset, int kind = 2);
// One coordinate of a control point (SetStartControl, SetEndControl), the
// other kept.
void HostSetSegmentStartControlX(const HostSegmentRef& segment, double x);
void HostSetSegmentStartControlY(const HostSegmentRef& segment, double y);
void HostSetSegmentEndControlX(const HostSegmentRef& segment, double x);
void HostSetSegmentEndControlY(const HostSegmentRef& segment, double y);

// The segment in its sub-path (IHostSegment): the place from 1, the
// sub-path, the next segment (empty after an open sub-path's last one), a
// copy as a new free curve.
int HostSegmentIndex(const HostSegmentRef& segment);
HostSegmentRef HostSegmentNext(const HostSegmentRef& segment);
HostSubPathRef HostSegmentSubPath(const HostSegmentRef& segment);
HostCurveRef HostSegmentAsCurve(const HostSegmentRef& segment);
// The length along the segment from its start to the Bezier parameter.
double HostSegmentPartLength(const HostSegmentRef& segment, double parameter);
// The point at the offset along the segment (HostOffsetKind).
void HostSegmentOp24(const HostSegmentRef& segment, double& x, double& y, double offset, int kind);
// Called on the first segment of a sub-path closed again whose first and
// last segments are lines; what it does is the host's, and the stand-in
// has nothing to do (it only checks the segment).
void HostSegmentOp23(const HostSegmentRef& segment);
// HostSegmentAddNode under the name the CAD tools call it by.
HostNodeRef HostSegmentAddNodeAt(const HostSegmentRef& segment, double offset, int kind = 2);

}  // namespace zelk
