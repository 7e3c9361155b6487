#pragma once
// The classic edge roll: every sub-path of every selected curve unrolled
// into a flat side strip for a channel letter. A strip is a band of the
// letter's depth as long as the outline, divided into edges (runs of
// segments between corners) with numbered markers on the outline and on
// the strip, so that the bender knows where each corner goes; a legend
// lists every edge with its length, turn and corner angle. The length can
// follow a contour at half the material thickness, and the strip can be
// drawn with flange tabs along its bottom, its top or both. Each outline
// is copied and grouped with its strip, and the groups stand one under the
// other below the selection, as one undo step "edge".

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/HostTypes.h"
#include "plugin/core/ShapesClassPath.h"
#include "plugin/core/ShapesClassTypes.h"

namespace zelk {

// The values of the edge-roll window that the strips are drawn with,
// lengths in millimetres, angles in degrees.
struct TEdgeRollParams {
  double Depth = 90;               // D, the strip's height
  double Overlap = 0;              // N, extra strip length at the end
  bool DrawRectangles = false;     // one rectangle per edge instead of separator lines
  double MinAngle = 30;            // a joint deflecting more than this is a corner
  bool UseThickness = false;       // measure along the contour at half the thickness
  double Thickness = 10;           // t
  int32_t ThicknessSide = 1;       // 1 "Under face (a)", 2 "Around face (b)"
  bool Flange = false;             // strips with flange tabs
  int32_t FlangeDirection = 0;     // 0 "Bottom", 1 "Top", 2 "Both directions"
  double FlangeDepth = 20;         // FD, the tabs' height
  double FlangeIncreaseAngle = 0;  // taken off every bend angle
  double FlangeTolerance = 1;      // largest distance of a flattened point from its piece
  int32_t LegendMode = 0;          // 0 "Over right", 1 "Over right and in edge"
  int32_t Units = 0;               // the legend's lengths: 0 mm, 1 M, 2 inch
};

// The edge roll's own records of a path's edges; the LED tool has records
// of the same names with other fields.
namespace edgeroll {

// One edge of a measured path: its first and last segment (0-based) and,
// for the flange, the flattened and simplified points along it.
struct TSegmentsOrderOne {
  int32_t StartSegment = 0;
  int32_t EndSegment = 0;
  std::vector<TNodeSimple> Node;
};

struct TSegmentsOrder {
  int32_t Count = 0;
  std::vector<TSegmentsOrderOne> Item;
};

}  // namespace edgeroll

// The edges of a path: a new edge starts after every joint whose direction
// changes by more than minAngle degrees. The joint between the last and
// the first segment of a closed path is never a break: edge 0 starts at
// the path's first node (which "Set first point" chooses).
edgeroll::TSegmentsOrder SplitOutlineIntoEdges(const TZelkOnePath& path, double minAngle);

// One line of the legend: "i -  Length=", the length in the unit (0
// "0.0mm", 1 "0.000M", 2 "0.00" and an inch sign), the turn at the edge's
// end and the angle between its two directions in whole degrees.
std::string EdgeLegendLine(int32_t index, double length, double aEnd, int32_t units);

// The turn written into the strip where the next edge begins.
std::string EdgeTurnLabel(double aEnd);

// The strip length that a material of thickness t adds at a corner of
// the angle a (radians): |(t / 2) / tan(a / 2)|, none for corners flatter
// than 176.4 degrees.
double EdgeThicknessAllowance(double a, double t);

// Thins the flattened points of one edge to the straight pieces of its
// flange: every point dropped lies closer than tolerance to its piece, and
// a short last piece takes over part of the one before it.
std::vector<TNodeSimple> SimplifyFlangeEdge(const std::vector<TNodeSimple>& nodes, double tolerance);

// The corners one tab of the strip's bottom side adds after the corner at
// x1 (the strip's bottom at yb), for a piece from x1 to x4 whose sides lean
// inwards by wPrev and wNext over the tab's depth: a trapezoid (three
// corners), a triangle where the sides meet first (its tip and its end),
// or, when the sides run parallel (a piece of no length), its end alone.
// The top side's tabs are these mirrored about the strip's middle.
std::vector<TNodeSimple> FlangeTabCorners(double x1, double x4, double wPrev, double wNext, double yb, double depth);

// What a run did: the strips drawn, the legend of each, and why it stopped
// when a failure ended it (the strips drawn before stay).
struct TEdgeRollResult {
  int32_t Strips = 0;
  std::vector<std::string> Legends;
  std::string Failure;
};

// The whole run on the selection of the active document. The reading of
// the selection (conversions, reversals, contours) is taken back; the
// strips are one undo step "edge". The document's unit and reference point
// end as they were.
TEdgeRollResult RunClassicEdgeRoll(const TEdgeRollParams& params);

}  // namespace zelk
