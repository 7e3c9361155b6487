#pragma once
// TZelkOneSegment: one straight line or cubic Bezier segment of the shape
// model, with its flattened approximation. Every curved geometry question of
// the model (length, area, box, inside test, distances, offsets) is answered on
// that approximation polyline.
//
// The approximation works on an integer grid of 1/10000 mm. Sums of two grid
// values are formed in 64 bits, so curves anywhere in a drawing flatten alike
// (narrower sums would wrap beyond about +-107 m).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/host/HostTypes.h"
#include "plugin/core/ShapesClassTypes.h"

namespace zelk {

class TZelkOnePath;

class TZelkOneSegment {
 public:
  TZelkOneSegment() = default;

  // 0 = straight line, 1 = cubic Bezier.
  int8_t Type_() const { return FType_; }
  void SetType_(int8_t v) { FType_ = v; }

  // Writing a point does not clear Approximated: callers that edit nodes this
  // way approximate again themselves.
  const TNodeSimple& StartNode() const { return FStartNode; }
  void SetStartNode(const TNodeSimple& v) { FStartNode = v; }
  const TNodeSimple& EndNode() const { return FEndNode; }
  void SetEndNode(const TNodeSimple& v) { FEndNode = v; }
  const TNodeSimple& StartControlNode() const { return FStartControlNode; }
  void SetStartControlNode(const TNodeSimple& v) { FStartControlNode = v; }
  const TNodeSimple& EndControlNode() const { return FEndControlNode; }
  void SetEndControlNode(const TNodeSimple& v) { FEndControlNode = v; }

  // Host node types of the two end nodes.
  uint8_t StartNodeType() const { return FStartNodeType; }
  void SetStartNodeType(uint8_t v) { FStartNodeType = v; }
  uint8_t EndNodeType() const { return FEndNodeType; }
  void SetEndNodeType(uint8_t v) { FEndNodeType = v; }

  // The approximation matches the geometry.
  bool Approximated() const { return FSegmentApproximationWasMade; }
  // Box of the approximation nodes (all zeros before the first approximation).
  const TRectDbl& BoundBox() const { return FSegmentBoundBox; }
  int32_t ApproxNodeCount() const { return static_cast<int32_t>(FApproxNode.size()); }
  double ApproxLength() const { return FApproxLength; }
  // The length the host reported, or that the constructing operation set.
  double LengthFromCDR() const { return FLengthFromCDR; }
  int32_t Tag() const { return FTag; }
  void SetTag(int32_t v) { FTag = v; }

  // Node Item of the approximation; out of range: node 0, or (0, 0) when
  // there are no nodes.
  TNodeSimple GetApproxNode(int32_t Item) const;
  // Replaces node Item; an index out of range is ignored.
  void SetApproxNode(int32_t Item, const TNodeSimple& Value);
  // Tangent angle stored for node Item (filled by the parallel path); out of
  // range: entry 0, or 0.0 when there are no nodes.
  double GetApproxNodeTangent(int32_t Item) const;

  // A line from (x1, y1) to (x2, y2), both control points at the chord
  // midpoint. Not approximated.
  void MakeLine(double x1, double y1, double x2, double y2);
  // A cubic from start (x1, y1) with controls (x2, y2) and (x3, y3) to the end
  // (x4, y4); approximated with level 4.
  void MakeCurve(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
  // A circular arc from (x1, y1) to (x4, y4) sweeping alpha radians
  // (counter-clockwise when positive, at most a quarter turn); straight when
  // |alpha| < 0.00001. Approximated with level 4.
  void MakeARC(double x1, double y1, double x4, double y4, double alpha);

  // Fills every geometric field from a host segment, in the document's
  // current unit; not approximated afterwards. A segment that is not a line
  // is made a plain curve on the host first (the caller reads inside its
  // own command group). A host failure raises, leaving the fields read so
  // far.
  void ReadSegmentFromCDR(const HostSegmentRef& segment);

  // Rebuilds the approximation by adaptive subdivision up to RecDivMaxLev.
  void ApproximateSegment(int32_t RecDivMaxLev);

  // Deep copy owned by the caller.
  std::unique_ptr<TZelkOneSegment> GetCopy() const;

  // Transforms of all four points; each approximates again with level 4 and
  // sets LengthFromCDR to the new ApproxLength.
  void Move(double dx, double dy);
  // Direction 1 mirrors about the vertical line x = X, 2 about the horizontal
  // line y = Y; other values leave the points as they are.
  void Flip(double X, double Y, int32_t Direction);
  void Rotate(double X, double Y, double alpha);

  // Splits at a fraction of the length into two new segments owned by the
  // caller; this segment is unchanged.
  void BreakAtPoint(std::unique_ptr<TZelkOneSegment>& Seg1, std::unique_ptr<TZelkOneSegment>& Seg2,
                    double RelativeOffset) const;
  // The point at a fraction (clamped to 0..1) of the length.
  TNodeSimple GetPointPosition(double RelativeOffset) const;
  // Smallest distance from the point to the approximation polyline
  // (approximates with level 4 first when needed); 2147483647.0 with fewer
  // than two nodes.
  double GetDistanceToSegment(double X, double Y);

 private:
  friend class TZelkOnePath;

  // The transforms without the approximation that follows them.
  void MoveNodes(double dx, double dy);
  void FlipNodes(double X, double Y, int32_t Direction);
  void RotateNodes(double X, double Y, double alpha);
  // Curve parameter at a fraction of the arc length.
  double ParameterAt(double t) const;

  int8_t FType_ = 0;
  TNodeSimple FStartNode;
  TNodeSimple FEndNode;
  TNodeSimple FStartControlNode;
  TNodeSimple FEndControlNode;
  uint8_t FStartNodeType = 0;
  uint8_t FEndNodeType = 0;
  bool FSegmentApproximationWasMade = false;
  TRectDbl FSegmentBoundBox;
  std::vector<TNodeSimple> FApproxNode;
  std::vector<double> FApproxNodeTangent;
  double FApproxLength = 0;
  double FLengthFromCDR = 0;
  int32_t FTag = 0;
};

// Distance from P to the chord A-B as the model measures it: the
// perpendicular distance when the foot lies on the chord, else the distance
// to the nearer end.
double ChordDistance(const TNodeSimple& a, const TNodeSimple& b, double X, double Y);

}  // namespace zelk
