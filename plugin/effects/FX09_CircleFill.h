#pragma once
// The circle fill: non-overlapping circles of a few sizes inside closed
// outlines (effect 9 "Circles fill", and the LED tool's uniform fill).
//
// Preparation, once per shape collection:
//   1 collect    every path of every shape as one ring of segments;
//   2 flatten    curves halved until within 1 mm^2, every ring closed;
//   3 simplify   nodes within 0.5 mm^2 of the line of their neighbours go,
//                rings of fewer than three nodes with them;
//   4 group      rings ordered by width; a ring inside an odd number of wider
//                rings is a hole, the rest outer rings, each a region with
//                the holes inside it; long edges halved (up to three times);
//   5 triangles  each region's nodes triangulated (Delaunay, at 1/10000 mm),
//                cut along the outline, the triangles inside the region kept,
//                largest first.
// Placement: random points in the triangles, each triangle tried in
// proportion to its area, a circle of the largest size that keeps its gap
// to the outline and to the circles already placed.
//
// All of it works on one module state, as the dialog and the entry share
// it (CircleFillState). Lengths are millimetres, y upwards.
//
// Where a literal, quadratic reading of a step is kept beside the one used
// (the Literal functions), both give the same result on the same seed: the
// literal ones are the reference of the tests and the baseline of the
// benchmark.

#include <cstdint>
#include <functional>
#include <vector>

namespace zelk {

class TZelkShapes;
class TZelkOneShape;
class TProgressBar;
class TFXCircleFillFm;

struct TOneNode {
  double x = 0, y = 0;
};

// A cubic segment; a straight one has p2 = p1 and p3 = p4.
struct TOneSeg {
  TOneNode p1, p2, p3, p4;
};

struct TBoundRect {
  double Left = 0, Right = 0, Bottom = 0, Top = 0;
};

// One closed ring.
struct TOneSbp {
  int32_t SegCount = 0;
  std::vector<TOneSeg> Seg;
  int32_t NodeCount = 0;
  std::vector<TOneNode> Node;  // the flattened ring
  double Width = 0;            // Right - Left of the nodes
  double Height = 0;           // not filled
  TBoundRect BoundBox;
  double Area = 0;             // not filled
  uint8_t type_ = 0;           // 0 outer ring, 1 hole
};

struct TOnePoint {
  double x = 0, y = 0;
  bool b = false;
  int32_t index = 0;
};

struct TOneTriangle {
  TOnePoint v1, v2, v3;
  int32_t i1 = 0, i2 = 0, i3 = 0;  // the corners' vertex numbers in the triangulation
  int32_t s1 = 0, s2 = 0, s3 = 0;  // edges v1-v2, v2-v3, v3-v1: 0 unknown, 1 boundary, 2 shared
  TOnePoint c;                     // the test point
  bool b = false;                  // kept
  double Area = 0, eA = 0, eB = 0, eC = 0;
};

struct TAllTriangles {
  int32_t Count = 0;
  std::vector<TOneTriangle> Triangle;
};

// An edge of an outline, or a boundary edge of the triangulation being
// chained (HasBisector: chained; bx1, bx2: its start and end vertex
// numbers).
struct TOneSegment {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool HasBisector = false;
  double bx1 = 0, by1 = 0, bx2 = 0, by2 = 0, bc1_2 = 0, bc2_2 = 0;
  bool bIntersects = false;
  double bix = 0, biy = 0, bid = 0;
  bool Enabled = false;
};

struct TOneCircle {
  double x = 0, y = 0, R = 0;
  int32_t ID = 0;
};

struct TAllCircles {
  int32_t Count = 0;
  std::vector<TOneCircle> Circle;
};

// One region: the outer ring (Sbp[0]) and its holes.
struct TOneShape {
  int32_t SbpCount = 0;
  std::vector<TOneSbp> Sbp;
  TAllTriangles TGs;  // the kept triangles, largest first
  TAllCircles Circ;   // the circles placed in it
};

struct TAllShapes {
  int32_t ShapeCount = 0;
  std::vector<TOneShape> Shape;
};

// --- the records other tools pass (FillShapeWithCircles) ---

struct TOneInputCircle {
  int32_t ID = 0;  // returned with every circle of this size
  double R = 0;    // radius, mm
};

struct TInputCircles {
  int32_t Count = 0;
  std::vector<TOneInputCircle> Circle;  // smallest radius first
  double CircDist = 0;                  // least gap between rims, mm
  bool IgnoreEdge = false;              // only the centres keep inside the outline
  bool AlwaysRandomR = false;           // a random smaller size rather than the largest that fits
};

struct TOneOutputCircle {
  double x = 0, y = 0;
  int32_t ID = 0;
  double R = 0;
};

struct TOutputCircles {
  int32_t Count = 0;
  std::vector<TOneOutputCircle> Circle;
};

// --- the module state ---

struct TCircleFillState {
  TInputCircles Params;
  TOneShape Rings;  // every ring of every shape, in collection order
  TAllShapes Regions;
  bool Busy = false;
  bool Prepared = false;
  bool Applied = false;
  TZelkShapes* Shapes = nullptr;   // the collection being filled
  TFXCircleFillFm* Form = nullptr;  // the open dialog
};

TCircleFillState& CircleFillState();

// --- geometry of the steps ---

int32_t RingNext(int32_t i, int32_t n);
// The distance of p from the line through a and b, positive on the right of
// a->b; its square with squared. Coinciding a and b: the distance to a.
double SignedLineDistance(bool squared, const TOneNode& p, const TOneNode& a, const TOneNode& b);
bool PointInRing(const TOneSbp& ring, double x, double y);
double TriangleArea(const TOneTriangle& t);
// The nodes of a cubic between its ends (de Casteljau halving, level 0
// always halves), appended to nodes.
void SubdivideBezier(int32_t level, const TOneNode& p1, const TOneNode& p2, const TOneNode& p3, const TOneNode& p4,
                     std::vector<TOneNode>& nodes);
// The ring's nodes without those within tolerance (mm^2) of the line of
// their neighbours; empty when two or fewer are left.
std::vector<TOneNode> SimplifyRing(const std::vector<TOneNode>& nodes, double tolerance);
// Cuts t by the segment a->b: its pieces, or nothing when it is not cut.
std::vector<TOneTriangle> SplitTriangleBySegment(const TOneTriangle& t, const TOneNode& a, const TOneNode& b);
double SegmentDistanceSquared(const TOneNode& p, const TOneNode& a, const TOneNode& b);
TOneNode RandomPointInTriangle(const TOneTriangle& t);

// --- the steps, on a state ---

bool CollectCircleFillPaths(TCircleFillState& s, TZelkShapes& shapes);
void FlattenCircleFillPaths(TCircleFillState& s);
void SimplifyCircleFillPaths(TCircleFillState& s);
void GroupCircleFillShapes(TCircleFillState& s);
void DensifyCircleFillShapes(TCircleFillState& s);
void TriangulateCircleFillShapes(TCircleFillState& s);

// The pieces of step 5, for one region's triangles.
void MarkSharedEdges(std::vector<TOneTriangle>& triangles);
void CloseHullGaps(std::vector<TOneTriangle>& triangles);
void SplitTrianglesByOutline(std::vector<TOneTriangle>& triangles, const std::vector<TOneSegment>& outline);

// Circles in every region's triangles, from the one random generator.
void PlaceCircles(TCircleFillState& s);

// The readings of the steps that compare everything with everything.
namespace Literal {
void MarkSharedEdges(std::vector<TOneTriangle>& triangles);
void PlaceCircles(TCircleFillState& s);
}  // namespace Literal

// How a run reports its progress and lets window messages through; the
// dialog gives both, the entry neither.
struct TCircleFillHooks {
  std::function<void(int)> Progress;  // 10 .. 100
  std::function<void()> ProcessMessages;
};

// Prepares the regions unless they are prepared (steps 1-5) and places the
// circles; false when the collection could not be read. Throws what a step
// throws.
bool PrepareAndPlaceCircles(TCircleFillState& s, TZelkShapes& shapes, const TCircleFillHooks& hooks = {});

// One application: caller 1 is another tool (no settings, no progress, no
// document change), 0 the dialog, which also saves its controls, shows the
// progress and writes the circles into the document in one undo step
// "Processing...". The dialog's failures say "Unable to proceed." with the
// reason; another tool's leave the circles empty.
// Answers whether the run reached its end.
bool ComputeCircleFill(TZelkShapes& shapes, uint8_t caller);

// The circles of one shape for another tool: no dialog, no document needed
// or changed. Count 0 on any failure.
void FillShapeWithCircles(TInputCircles input, const TZelkOneShape& shape, TOutputCircles& output);

}  // namespace zelk
