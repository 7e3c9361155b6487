#pragma once
// Plane-geometry routines shared by the shape model and the tools: distances,
// angles, line and segment intersections, rotation and box overlap.
// Coordinates are millimetres with Y upwards; angles are radians,
// counter-clockwise positive.

#include "plugin/core/ShapesClassTypes.h"

namespace zelk {

// Distance of two points, or its square when squared is set.
double PointDistance(double x1, double y1, double x2, double y2, bool squared);

// Signed distance of P from the line through A and B, positive when P lies to
// the right of the direction from A to B. When A and B coincide: |P - B|.
double PointLineDistance(double ax, double ay, double bx, double by, double px, double py);

// Squared distance of (px, py) from the infinite line through (x1, y1) and
// (x2, y2); 0 when the two line points coincide.
double PointLineDistanceSquared(double x1, double y1, double x2, double y2, double px, double py);

// Distance of P from the segment from A to B (from A when they coincide).
double PointSegmentDistance(double px, double py, double ax, double ay, double bx, double by);

// Direction of the vector from the first point to the second, in (-pi, pi].
// Exact on the axes; coincident points give -pi/2.
double VectorAngle(double x1, double y1, double x2, double y2);

// Angle from the ray V->A to the ray V->B, in (-pi, pi], counter-clockwise
// positive. When B coincides with V the result is -pi/2.
double AngleBetween(double ax, double ay, double vx, double vy, double bx, double by);

// Intersection of the infinite lines P1-P2 and P3-P4. False, with x and y left
// unchanged, when the lines are (nearly) parallel: |determinant| < 0.001.
bool LineIntersection(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                      double& x, double& y);
// The same in extended precision.
bool LineIntersectionExt(long double x1, long double y1, long double x2, long double y2, long double x3,
                         long double y3, long double x4, long double y4, long double& x, long double& y);

// Intersection of the segments P1-P2 and P3-P4, end points included. False,
// with x and y left unchanged, when |determinant| is below tolerance or the
// crossing lies outside either segment.
bool SegmentIntersection(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                         double tolerance, double& x, double& y);

// Turns (x, y) about (cx, cy) by angle.
void RotatePoint(double cx, double cy, double x, double y, double angle, double& nx, double& ny);

// Whether two boxes (Left <= Right, Bottom <= Top) overlap; touching counts.
bool BoxesOverlap(double aLeft, double aTop, double aRight, double aBottom, double bLeft, double bTop, double bRight,
                  double bBottom);

// Whether two boxes overlap when gaps up to margin are bridged.
bool RectsOverlap(const TRectDbl& a, const TRectDbl& b, double margin);

// Whether two boxes given by their x range and y range meet; touching counts.
bool BoundsOverlap(double left1, double right1, double bottom1, double top1, double left2, double right2,
                   double bottom2, double top2);

// The direction of the vector from (x1, y1) to (x2, y2) in [0, 2 pi), 0
// along +X and pi / 2 along +Y, exact on the axes: a vertical vector gives
// pi / 2 upwards and 3 pi / 2 otherwise (so does a zero vector), a
// horizontal one 0 to the right and pi to the left.
double VectorAngle2Pi(double x1, double y1, double x2, double y2);

// An index brought back into 1..count by one period: above count it loses
// count, at 0 or below it gains count; others stay.
int WrapIndex(int index, int count);

}  // namespace zelk
