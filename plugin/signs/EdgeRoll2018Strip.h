#pragma once
// The smoothed edge roll's geometry: the outlines of channel letters turned
// into flat side strips of sheet material that are milled across at every
// bend and bent round the letter face. Each path is split into edges at its
// bends; every edge and every bend takes its strip length with the
// material's bend allowance. The strip is cut into pieces no longer than
// the sheet, each piece carries a small legend of its letter with the
// start marked, and the milling lines or zigzags run across the strip at
// every bend. Nothing here touches the document.
//
// All lengths are millimetres and angles radians; coordinates are those of
// the shape model (Y up). Closed paths are oriented first: outer paths run
// clockwise, holes counter-clockwise, so that a positive corner angle is a
// right turn (a convex corner of an outer path).

#include <cstdint>
#include <vector>

#include "plugin/core/ShapesClassPath.h"
#include "plugin/core/ShapesClassShapes.h"
#include "plugin/core/ShapesClassTypes.h"

namespace zelk {

// The smoothed edge roll's own records; other tools have records of the
// same names with other fields.
namespace edgeroll2018 {

// One edge of a path: the run of segments between two bends, with the
// strip length it takes.
struct TSegmentsOrderOne {
  int32_t StartSegment = 0;  // first segment of the edge in the path
  int32_t EndSegment = 0;    // last segment
  double LeafStart = 0;      // setback of the straight part at the edge's start
  double BendStart = 0;      // half of the bend zone at the start, counted to this edge
  double LeafEnd = 0;        // the same at the edge's end
  double BendEnd = 0;
  double Length = 0;    // strip length: half bends included, setbacks removed
  double Length2 = 0;   // strip length between the corner points, without bends
  bool Enable = false;  // the cut planning's leaves (true) and bends (false)
};

struct TSegmentsOrder {
  int32_t Count = 0;
  std::vector<TSegmentsOrderOne> Item;
};

// A bend circle between two edges: its centre, where it touches the
// following (source) and the preceding (target) edge, and the strip it
// takes.
struct TIntersectionNode {
  TNodeSimple Node;
  TNodeSimple NodeOnSource;
  TNodeSimple NodeOnTarget;
  double OffsetSource = 0;  // along the following edge from its start to its tangent point
  double OffsetTarget = 0;  // along the preceding edge from its tangent point to its end
  double AngleSource = 0;
  double BendLength = 0;  // the bend's strip length at the neutral radius
  bool Exists = false;
  double Radius = 0;
};
using TIntersectionNodeArr = std::vector<TIntersectionNode>;

// The flattening nodes of one segment and their offset copies.
struct TNewNodes {
  std::vector<TNodeSimple> Nodes;
  std::vector<TNodeSimple> Nodes2;
};

// Where a path's strip is cut: n cuts at ascending strip lengths, and the
// strip's whole length.
struct TStripCuts {
  int32_t n = 0;
  std::vector<double> Cuts;
  double Total = 0;
};

}  // namespace edgeroll2018

// The dialog's values as the strips take them (millimetres; the angle in
// degrees).
struct TEdgeRoll2018Params {
  double T = 4;                // material thickness ("Material width")
  double K = 0.5;              // bend compensation factor, 0..1
  double R = 4;                // outside bending radius: right turns
  double R2 = 4;               // inside bending radius: left turns
  double D = 90;               // strip height, the depth of the letter side
  double MinAngle = 30;        // a junction turning by more is a bend
  bool FixFace = false;        // measure each bend from its real bend circle
  double Lmax = 2147483647.0;  // longest strip piece
  bool UseToolsD = false;      // allow for the tools' diameters
  double Dc = 3;               // cutting tool diameter
  double Dm = 3;               // milling tool diameter
};

// The tangent of x, or 2147483647 where it cannot be computed.
double SafeTan(double x);

// The corner angle at the junction of segment a and the following segment
// b, from the flattening node before a's end to the second node of b: the
// angle from the ray back along a to the ray along b, in (-pi, pi]; +-pi
// straight on, positive for a right turn.
double JunctionAngle(const TZelkOneSegment& a, const TZelkOneSegment& b);

// One run of the smoothed edge roll: the working shapes (the selection)
// and everything computed from them.
class TEdgeRoll2018Mode {
 public:
  TEdgeRoll2018Params P;

  TZelkShapes Shapes;       // the working shapes
  TZelkShapes Strips;       // one shape of strip pieces per path
  TZelkShapes Milling;      // one shape of bend milling per path with bends
  TZelkShapes Legends;      // one legend per strip piece
  TZelkShapes Problems;     // crosses on edges too short for their bends
  TZelkShapes Refinements;  // the bend circles the refinement found

  // Orients the closed paths of the working shapes by nesting parity.
  void OrientClosedPaths();

  // The edges of the path with their lengths; adds problem markers.
  edgeroll2018::TSegmentsOrder SplitPathIntoEdges(TZelkOnePath& path);
  // Measures each bend from the circle of the bending radius that touches
  // both edges, where one exists; adds the circles to Refinements.
  void RefineBendsByFillet(TZelkOnePath& path, edgeroll2018::TSegmentsOrder& order);
  // The circle of radius |r| touching the target (the preceding edge) and
  // the source (the following one), on their right for r >= 0, else on
  // their left; Exists false when there is none.
  edgeroll2018::TIntersectionNode FindBendCircle(TZelkOnePath& source, TZelkOnePath& target, double r) const;
  // The flattening nodes of the path, each moved |r| to the side r gives,
  // per segment.
  std::vector<edgeroll2018::TNewNodes> OffsetPathNodes(const TZelkOnePath& path, double r) const;
  // The first crossing of the two offset polylines, as a bend circle.
  edgeroll2018::TIntersectionNode FindOffsetIntersections(TZelkOnePath& source,
                                                          const std::vector<edgeroll2018::TNewNodes>& sourceNodes,
                                                          TZelkOnePath& target,
                                                          const std::vector<edgeroll2018::TNewNodes>& targetNodes,
                                                          double r) const;

  // Where the strip of the edges is cut into pieces no longer than Lmax,
  // never inside a bend zone.
  edgeroll2018::TStripCuts PlanStripCuts(const edgeroll2018::TSegmentsOrder& order) const;
  // The strip pieces of one path as one shape in Strips, stacked above the
  // strips before; answers how far it was moved up.
  double BuildStripOutline(const edgeroll2018::TStripCuts& cuts);
  // The milling across the strip at every bend, as one shape in Milling.
  void BuildBendMilling(const edgeroll2018::TSegmentsOrder& order, const edgeroll2018::TStripCuts& cuts, double offset);
  // A legend of the path's letter on every strip piece.
  void BuildStripLegends(int32_t shape, int32_t path, double offset, const edgeroll2018::TStripCuts& cuts,
                         const edgeroll2018::TSegmentsOrder& order);
  // All of the above for one path of the working shapes.
  void BuildEdgeRollForPath(int32_t shape, int32_t path);

  // Replaces the computed collections by those of every path with
  // segments, and puts the strips, milling and legends below the working
  // shapes from their left edge. Answers whether problem markers were set.
  bool ComputeEdgeRoll();

 private:
  void AddProblemCross(double x, double y);
};

}  // namespace zelk
