#pragma once
// TZelkOnePath: one open or closed path of the shape model, an ordered list of
// owned segments each starting where the previous one ends. Geometric answers
// are computed on the segments' approximation polylines; the path approximates
// itself with level 4 when a question needs it.
//
// Ownership: GetSegment returns the segment the path owns (valid until that
// segment is replaced or removed); SetSegment and AddSegment store a copy, the
// caller keeps its own object.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/HostTypes.h"
#include "plugin/core/ShapesClassSegment.h"
#include "plugin/core/ShapesClassTypes.h"

namespace zelk {

class TZelkOnePath {
 public:
  TZelkOnePath() = default;
  TZelkOnePath(const TZelkOnePath& other);
  TZelkOnePath& operator=(const TZelkOnePath& other);
  TZelkOnePath(TZelkOnePath&&) noexcept = default;
  TZelkOnePath& operator=(TZelkOnePath&&) noexcept = default;
  ~TZelkOnePath() = default;

  // 1 outer contour, -1 hole, 0 open or unset.
  int8_t Type_() const { return FType_; }
  void SetType_(int8_t v) { FType_ = v; }

  int32_t SegmentCount() const { return static_cast<int32_t>(FSegment.size()); }
  // The owned segment at Item (0 .. SegmentCount - 1); std::out_of_range
  // otherwise.
  TZelkOneSegment& GetSegment(int32_t Item);
  const TZelkOneSegment& GetSegment(int32_t Item) const;
  // Stores a copy of Value at Item (0 .. SegmentCount - 1), releasing the
  // segment that was there; std::out_of_range otherwise.
  void SetSegment(int32_t Item, const TZelkOneSegment& Value);
  // Appends a copy; the approximation state is not changed.
  void AddSegment(const TZelkOneSegment& Segment);

  // Sum of the segments' approximation lengths; reading approximates with
  // level 4 first when the path is not approximated.
  double Length();
  void SetLength(double v) { FLength = v; }
  double LengthFromCDR() const { return FLengthFromCDR; }
  void SetLengthFromCDR(double v) { FLengthFromCDR = v; }
  // Union of the segment boxes after approximation.
  const TRectDbl& BoundBox() const { return FPathBoundBox; }
  bool Approximated() const { return FPathApproximatedWasMade; }
  // The closed flag as the host reported it or a constructor set it; no
  // operation decides on it (see Closed).
  bool StoredClosed() const { return FClosed; }
  int32_t Tag() const { return FTag; }
  void SetTag(int32_t v) { FTag = v; }
  double TagFloat() const { return FTagFloat; }
  void SetTagFloat(double v) { FTagFloat = v; }
  // Closed paths of the whole collection that contain this path's first point.
  int32_t ParentCount() const { return FParentCount; }
  void SetParentCount(int32_t v) { FParentCount = v; }
  const std::string& Name() const { return FName; }
  void SetName(const std::string& v) { FName = v; }

  // The last segment ends exactly where the first one starts.
  bool Closed() const;
  // Signed area of the approximation, positive for a clockwise path (Y
  // upwards); 0 when not Closed. Approximates with level 4 first when needed.
  double Area();

  // Readers and builders; each replaces the contents.

  // Reads a host sub-path in the document's current unit: its closed flag
  // and host length (Length and LengthFromCDR) and, unless OnlyBounds, its
  // segments. Not approximated. A host failure raises, leaving the segments
  // read so far.
  void CreatePathFromSbp(const HostSubPathRef& Sbp, bool OnlyBounds);
  // The four sides of the host shape's box, clockwise from its bottom left
  // corner, with the host's half perimeter doubled as Length; not
  // approximated.
  void CreateDummyPath(const HostShapeRef& Shape);
  void CreatePathFromTwoPoints(double x1, double y1, double x2, double y2);
  // A closed circle of four quarter arcs, counter-clockwise from the top.
  void CreatePathCircle(double X, double Y, double r);
  // A closed rectangle of four lines from (Left, Bottom): bottom, right, top
  // and left edge (counter-clockwise when Top > Bottom).
  void CreatePathRectangle(double Left, double Top, double Right, double Bottom);
  // Appends a line from the last end point to the first start point when the
  // path has segments and is not Closed.
  void ClosePath();

  // Deep copy owned by the caller.
  std::unique_ptr<TZelkOnePath> GetCopy() const;
  // Approximates every segment and computes Length and BoundBox.
  void ApproximatePath(int32_t RecDivMaxLev);

  // Writes the path into the active host document (in its current unit) as
  // a new curve shape on the active layer: outline 0.001 black, no fill.
  // Empty for a path without segments. Host failures raise.
  HostShapeRef CreateShapeInDocument() const;
  // Appends the path to a host curve as one sub-path: lines and cubics in
  // order (segments of other types are skipped), closed when the path is
  // Closed, and nodes between two cubics whose handles lie in line made
  // smooth (symmetrical when the handles are equally long). Returns the
  // sub-path, or nothing for a path without segments.
  HostSubPathRef AppendToHostCurve(const HostCurveRef& curve) const;

  // Transforms of every segment, then ApproximatePath with level 4.
  void Move(double dx, double dy);
  void Flip(double X, double Y, int32_t Direction);
  void Rotate(double X, double Y, double alpha);
  // Reverses the direction: segment order, end points, control points and
  // node types; approximates with level 4.
  void ReverseDirection();

  // --- Queries and node edits (on the approximation) ---

  // Point at the distance Offset along the approximation, also written to X,
  // Y; past either end: the last approximation node. Works on the current
  // approximation. A path without segments writes nothing and returns (0, 0).
  TNodeSimple GetPointPositionAt_New(double& X, double& Y, double Offset) const;
  // Direction in degrees, (-180, 180], of the approximation chord at Offset.
  double GetTangentAt_New(double Offset) const;
  // Crossing points of the two approximations; HotArea has no influence.
  TNodeSimpleArr GetIntersections(TZelkOnePath& TargetPath, double HotArea);
  // Inside test; points within 0.001 of the outline count as outside.
  bool IsPointInsidePath(double X, double Y);
  // Smallest distance to the approximation; 2147483647.0 without segments.
  double DistanceToPoint(double X, double Y);
  // Nearest point of the approximation, its length along the path, its segment
  // and its length within the segment; returns the distance (2147483647.0 when
  // the path has no chords, with only Offset written).
  double GetNearestPoint(double X, double Y, double& Xp, double& Yp, double& Offset, int32_t& SegmentIndex,
                         double& SegmentOffset);
  // Inserts a node where the path passes nearest to (X, Y), or reuses a node
  // within 0.01 of that place; returns the node's position and index.
  void AddPoint(double X, double Y, double& RealX, double& RealY, int32_t& NodeIndex);
  // Moves node index (0 .. SegmentCount) with the control points next to it.
  void MovePoint(int32_t index, double X, double Y);
  // A new path whose approximation follows this one at the distance Offset
  // (to the left of the direction of travel for RightDirection and a positive
  // Offset). Its segments keep this path's nodes: re-approximating it brings
  // back this shape. The caller owns the result.
  std::unique_ptr<TZelkOnePath> GetParallelPath(double Offset, bool RightDirection) const;

 private:
  void EnsureApproximated() {
    if (!FPathApproximatedWasMade) ApproximatePath(4);
  }
  void Clear();
  void CheckIndex(int32_t Item) const;
  // Approximation vertices of all segments in order, sharing the node where
  // one segment ends and the next begins.
  std::vector<TNodeSimple> JoinedVertices() const;

  bool FClosed = false;
  int8_t FType_ = 0;
  std::vector<std::unique_ptr<TZelkOneSegment>> FSegment;
  double FLength = 0;
  double FLengthFromCDR = 0;
  TRectDbl FPathBoundBox;
  bool FPathApproximatedWasMade = false;
  int32_t FTag = 0;
  double FTagFloat = 0;
  int32_t FParentCount = 0;
  std::string FName;
};

}  // namespace zelk
