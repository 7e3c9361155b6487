#pragma once
// Plane geometry of the stand-in host: points, affine maps, boxes and the
// in-memory curve (sub-paths of line and cubic Bezier segments). Everything
// here is in millimetres with Y upwards.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace zelk::standin {

using std::size_t;

struct Pt {
  double X = 0, Y = 0;
};

// x' = A x + C y + E, y' = B x + D y + F (the order of an SVG matrix()).
struct Affine {
  double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;

  static Affine Translate(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
  static Affine Scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }

  Pt Apply(Pt p) const { return {A * p.X + C * p.Y + E, B * p.X + D * p.Y + F}; }
  // The linear part alone (for directions).
  Pt ApplyLinear(Pt p) const { return {A * p.X + C * p.Y, B * p.X + D * p.Y}; }
  // This map followed by next.
  Affine Then(const Affine& next) const;
  bool IsTranslation() const { return A == 1 && B == 0 && C == 0 && D == 1; }
  double Det() const { return A * D - B * C; }
  bool operator==(const Affine&) const = default;
};

struct Box {
  double Left = std::numeric_limits<double>::infinity();
  double Bottom = std::numeric_limits<double>::infinity();
  double Right = -std::numeric_limits<double>::infinity();
  double Top = -std::numeric_limits<double>::infinity();

  bool Empty() const { return Left > Right; }
  void Add(Pt p);
  void Add(const Box& b);
};

// Node and segment kinds as the host reports them.
constexpr int kLineSegment = 0;
constexpr int kCurveSegment = 1;
constexpr int kCuspNode = 0;
constexpr int kSmoothNode = 1;
constexpr int kSymmetricalNode = 2;

// A number no other node made in this process has: a node keeps it through
// copies (the undo history's too), so that a handle of the node finds it
// again after nodes were added or taken out before it.
inline std::uint64_t NewNodeId() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

struct NodeData {
  double X = 0, Y = 0;
  int Type = kCuspNode;
  bool Selected = false;  // selected by the user (editing the curve's nodes)
  std::uint64_t Id = NewNodeId();
  // Nodes are alike by what they are, whatever their identity.
  bool operator==(const NodeData& o) const { return X == o.X && Y == o.Y && Type == o.Type && Selected == o.Selected; }
};

// Control points of a curve segment; a line segment ignores them.
struct SegmentData {
  int Type = kLineSegment;
  double SX = 0, SY = 0, EX = 0, EY = 0;
  bool operator==(const SegmentData&) const = default;
};

// Segment i runs from node i to node i + 1; in a closed sub-path the last
// segment ends on node 0, so nodes and segments are as many.
struct SubPathData {
  std::vector<NodeData> Nodes;
  std::vector<SegmentData> Segments;
  bool Closed = false;

  size_t EndIndex(size_t segment) const { return segment + 1 < Nodes.size() ? segment + 1 : 0; }
  Pt StartControl(size_t segment) const;
  Pt EndControl(size_t segment) const;
  // Appending needs an open sub-path (throws HostError otherwise).
  void AppendLine(double x, double y);
  void AppendCurve(double x, double y, double sx, double sy, double ex, double ey);
  // Closing merges a last node that lies on the first one, or adds a line
  // back to it; opening splits the first node. Throws HostError when a
  // sub-path without segments is closed.
  void SetClosed(bool closed);
  // The same course the other way round: a closed sub-path keeps its first
  // node, an open one starts at its old end.
  void Reverse();
  // Length of one segment and of the whole sub-path (curves measured to
  // within a nanometre).
  double SegmentLength(size_t segment) const;
  double Length() const;
  bool operator==(const SubPathData&) const = default;
};

struct CurveData {
  std::vector<SubPathData> SubPaths;

  void Transform(const Affine& m);
  Box Bounds() const;
  bool operator==(const CurveData&) const = default;
};

// The factor that scales a side of length `from` to length `to`: 1 for a
// side without length that stays so. Throws HostError for a negative or
// unknown length, and for a new length of a side that has none.
double ScaleFactor(double from, double to);
// A turn by degrees (counter-clockwise) about a point; quarter turns are
// exact.
Affine Rotation(double degrees, Pt about);
// An angle in degrees brought into 0 <= angle < 360.
double NormalizedDegrees(double degrees);
// The point of a box that a reference-point code (1..9, see HostRefPoint)
// names.
Pt Anchor(const Box& b, int code);

// Exact box of a cubic Bezier segment (end points and extremes).
void AddCubicBounds(Box& box, Pt p0, Pt p1, Pt p2, Pt p3);
// Arc length of a cubic Bezier segment.
double CubicLength(Pt p0, Pt p1, Pt p2, Pt p3);

// One segment as its four Bezier points (a line's controls are its ends).
struct Bezier {
  Pt P0, P1, P2, P3;
  bool Line = false;
  Pt At(double t) const;
  // The two halves at t.
  void Split(double t, Bezier& first, Bezier& second) const;
};
Bezier SegmentBezier(const SubPathData& sp, size_t segment);

// The points where two segments meet, in the order of the first one's
// parameter, each once (points closer than 1e-9 mm are one). Where the two
// run together, the two ends of that stretch stand for it.
std::vector<Pt> SegmentCrossings(const Bezier& a, const Bezier& b);

// The parameter of the segment's point nearest to p, and its distance.
double NearestParameter(const Bezier& s, Pt p, double& distance);

// The sub-path as a polyline: curve segments cut into at most maxPieces
// straight pieces each, within flatness of the curve; line segments kept
// (so their ends stay exact). A closed sub-path ends on its first point.
std::vector<Pt> FlattenSubPath(const SubPathData& sp, double flatness, int maxPieces);

// The point at the length along the sub-path (0 <= length <= its length).
Pt PointAtLength(const SubPathData& sp, double length);
// The parameter of a curve segment's point at the arc length from its start.
double ParameterAtLength(const Bezier& b, double length);
// The direction of travel at the length along the sub-path, in degrees
// counter-clockwise from +x, 0 <= angle < 360: at a node, that of the
// segment starting there (at the end of the sub-path, of its last segment).
// Throws HostError for a sub-path without length.
double DirectionAtLength(const SubPathData& sp, double length);

// Outlines of the simple shapes in their own frame, mapped by m: a box
// from (0, 0) to (w, h) clockwise from its top left corner, and the ellipse
// inscribed in it as four quarter arcs counter-clockwise from its right end.
CurveData RectangleCurve(double w, double h, const Affine& m);
CurveData EllipseCurve(double w, double h, const Affine& m);
// Box of the ellipse inscribed in (0, 0)-(w, h), mapped by m.
Box EllipseBounds(double w, double h, const Affine& m);

}  // namespace zelk::standin
