#pragma once
// Rounding the sharp corners of a curve: offsets of each segment at the
// radius, their sampling, the search for the fillet centre where the inner
// offsets of two segments cross, and the Bezier that replaces the corner.
// Works on the records of one shape in memory; millimetres, Y upwards,
// angles in radians.

#include <functional>

#include "plugin/cad/Fillet2014Records.h"

namespace zelk {

// Direction of the vector from (x1, y1) to (x2, y2) in [0, 2*pi).
double FilletVectorAngle(double x1, double y1, double x2, double y2);

// Sets Orig's three angles and builds the Left and Right offsets at r.
void OffsetSegToSmooth(TSegToSmooth& seg, double r);
// |P0P1| + |P1P2| + |P2P3|.
double ControlPolygonLength(const TSegSingleToSmooth& s);
// Samples Orig, Left and Right with one count: 2 for a line, Trunc(length / r)
// within 2..33 for a curve. Sets each Length to its control polygon's.
void SampleSegToSmooth(TSegToSmooth& seg, double r);
// PointCount = n and Points[k] = B((k - 1) / (n - 1)); n below 2 is taken as 2.
void SampleBezierPoints(TSegSingleToSmooth& s, int n);
// Crossing of the line through (px, py) with direction a and the line through
// (qx, qy) with direction b. False for parallel lines and for two lines that are
// both (nearly) vertical.
bool IntersectLinesByAngles(double px, double py, double a, double qx, double qy, double b, double& x,
                            double& y);
// Keeps [0, t] of the cubic when keepFirst, else [t, 1].
void SplitBezier(TSegSingleToSmooth& s, double t, bool keepFirst);
// code up to 2 keeps [0, code], above 2 keeps [code - 10, 1]; Orig, Left and
// Right are cut alike, sampled again and Orig's angles computed again.
void SplitSegToSmooth(TSegToSmooth& seg, double code, double r);
// Where the Left (or Right) polylines of a and b cross, walking a from its end
// backwards and b from its start forwards; tA and tB are the parameters of the
// crossing on each cubic.
bool IntersectOffsetPolylines(const TSegToSmooth& a, const TSegToSmooth& b, bool left, double& x, double& y,
                              double& tA, double& tB);

// Which corners a method rounds.
namespace FilletMethod {
constexpr int AllCorners = 0;
constexpr int InsideOwn = 1;    // centre outside the sub-path
constexpr int OutsideOwn = 2;   // centre inside the sub-path
constexpr int InsideMaterial = 3;   // as InsideOwn, reversed on holes
constexpr int OutsideMaterial = 4;  // as OutsideOwn, reversed on holes
}  // namespace FilletMethod

// Where a point lies relative to sub-path s (counted from 1) of the shape on
// the page: 0 outside, 1 on the outline, 2 inside.
using FilletPointPosition = std::function<int(int s, double x, double y)>;

struct FilletParams {
  double R = 1;       // radius
  double F = 3;       // reach factor: at most R * F cut away on each side
  int Method = FilletMethod::AllCorners;
  bool Force = false;  // may skip short segments to reach the crossing
};

// Rounds the corner at the end node of segment k (1..SegCount - 1) of sub-path s
// (1..SbpCount). On success the sub-path record is replaced, segA and segB are
// the segments that were cut and the ones between them are gone. position is
// asked only by methods 1 to 4.
bool FilletCorner(TShapeToSmooth& shape, int s, int k, const FilletPointPosition& position,
                  const FilletParams& p, int& segA, int& segB);

// A segment record for the nodes and controls given (a line when isCurve is
// false: its controls at a third and two thirds of the chord), offset and
// sampled at r.
TSegToSmooth MakeSegToSmooth(bool isCurve, double x0, double y0, double x1, double y1, double x2, double y2,
                             double x3, double y3, double r);

// Makes a closed sub-path begin in the middle of its longest segment (the
// first of equal ones): that segment's second half comes first and its first
// half last, so every node of the path is an inner node. SegCount grows by one.
void RotateToLongestSegment(TSbpToSmooth& sbp, double r);

// Rounds, in every sub-path, the corners whose direction turns by more than
// threshold (radians; the stored angles' plain difference) and that are still
// to be examined. A rounded corner restarts the scan of its sub-path and sets
// its Changed flag. Returns the number of corners rounded.
int FilletCorners(TShapeToSmooth& shape, double threshold, const FilletPointPosition& position,
                  const FilletParams& p);

}  // namespace zelk
