/*
 * Stateless plane geometry on plain coordinates: distances, directions, crossings, box overlap and
 * index wrapping. AngleBetween and RotatePoint work in polar form, taking a direction from
 * VectorAngle and a length from PointDistance and going back to coordinates through cosine and
 * sine. The intersection routines share one determinant formula and differ in number type,
 * parallel test and whether the crossing must lie within the segments. They write x and y only on
 * success, so callers must check the result first.
 */
#include "plugin/core/GeometryRoutines.h"

#include <cmath>
#include <numbers>

namespace zelk {

namespace {
constexpr double kPi = std::numbers::pi;
}

double PointDistance(double x1, double y1, double x2, double y2, bool squared) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  const double d2 = dx * dx + dy * dy;
  return squared ? d2 : std::sqrt(d2);
}

double PointLineDistance(double ax, double ay, double bx, double by, double px, double py) {
  const double len = PointDistance(ax, ay, bx, by, false);
  if (len == 0) return PointDistance(bx, by, px, py, false);
  // Cross product over length: A (0, 0), B (0, 10), P (3, 5) gives 30 / 10 = 3, right of the
  // upward line.
  return ((px - bx) * (by - ay) - (py - by) * (bx - ax)) / len;
}

double PointLineDistanceSquared(double x1, double y1, double x2, double y2, double px, double py) {
  const double ux = x1 - x2;
  const double uy = y1 - y2;
  const double len2 = ux * ux + uy * uy;
  if (len2 == 0) return 0;
  // Squaring the cross product and dividing by the squared length needs no square root.
  const double cross = ux * (py - y1) - uy * (px - x1);
  return cross * cross / len2;
}

double PointSegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double ux = bx - ax, uy = by - ay;
  const double len2 = ux * ux + uy * uy;
  double t = len2 > 0 ? ((px - ax) * ux + (py - ay) * uy) / len2 : 0;
  // Clamping keeps the nearest point on the segment: A (0, 0), B (10, 0), P (13, 4) has t = 1.3,
  // taken as 1, so the distance is 5.
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return std::hypot(px - (ax + t * ux), py - (ay + t * uy));
}

double VectorAngle(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  // The axis cases come first, which also keeps dy / dx below from dividing by zero.
  if (dx == 0) return dy > 0 ? kPi / 2 : -kPi / 2;
  if (dy == 0) return dx > 0 ? 0.0 : kPi;
  const double t = std::atan(std::fabs(dy / dx));
  if (dx > 0) return dy > 0 ? t : -t;
  return dy > 0 ? kPi - t : t - kPi;
}

double AngleBetween(double ax, double ay, double vx, double vy, double bx, double by) {
  const double d = VectorAngle(vx, vy, bx, by) - VectorAngle(vx, vy, ax, ay);
  const double r = PointDistance(vx, vy, bx, by, false);
  // The difference d can leave (-pi, pi]; turning it into a point and measuring again wraps it.
  // From 3 pi / 4 to -3 pi / 4, d is -3 pi / 2 and the result pi / 2.
  return VectorAngle(vx, vy, vx + r * std::cos(d), vy + r * std::sin(d));
}

bool LineIntersection(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                      double& x, double& y) {
  const double den = (y4 - y3) * (x2 - x1) - (x4 - x3) * (y2 - y1);
  // The determinant grows with both lengths as well as the angle, so the limit is no fixed angle:
  // perpendicular pairs 0.01 long give 0.0001 and count as parallel.
  if (std::fabs(den) < 0.001) return false;
  // t is the position along P1-P2: for (0, 0)-(10, 0) and (4, -5)-(4, 5) it is 40 / 100 = 0.4, so
  // x = 4.
  const double t = ((x4 - x3) * (y1 - y3) - (y4 - y3) * (x1 - x3)) / den;
  x = x1 + t * (x2 - x1);
  y = y1 + t * (y2 - y1);
  return true;
}

bool LineIntersectionExt(long double x1, long double y1, long double x2, long double y2, long double x3,
                         long double y3, long double x4, long double y4, long double& x, long double& y) {
  const long double den = (y4 - y3) * (x2 - x1) - (x4 - x3) * (y2 - y1);
  if (std::fabs(den) < 0.001L) return false;
  const long double t = ((x4 - x3) * (y1 - y3) - (y4 - y3) * (x1 - x3)) / den;
  x = x1 + t * (x2 - x1);
  y = y1 + t * (y2 - y1);
  return true;
}

bool SegmentIntersection(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                         double tolerance, double& x, double& y) {
  const double den = (y4 - y3) * (x2 - x1) - (x4 - x3) * (y2 - y1);
  // A zero determinant (parallel or degenerate segments) never intersects,
  // also with tolerance 0.
  if (std::fabs(den) < tolerance || den == 0) return false;
  const double t = ((x4 - x3) * (y1 - y3) - (y4 - y3) * (x1 - x3)) / den;
  const double u = ((x2 - x1) * (y1 - y3) - (y2 - y1) * (x1 - x3)) / den;
  // t runs along the first segment and u along the second; written as a negation, the test also
  // rejects NaN.
  if (!(t >= 0 && t <= 1 && u >= 0 && u <= 1)) return false;
  x = x1 + t * (x2 - x1);
  y = y1 + t * (y2 - y1);
  return true;
}

void RotatePoint(double cx, double cy, double x, double y, double angle, double& nx, double& ny) {
  const double r = PointDistance(cx, cy, x, y, false);
  // For a point on the centre the direction is arbitrary, but r = 0 keeps the result there.
  const double a = VectorAngle(cx, cy, x, y) + angle;
  nx = cx + r * std::cos(a);
  ny = cy + r * std::sin(a);
}

bool BoxesOverlap(double aLeft, double aTop, double aRight, double aBottom, double bLeft, double bTop, double bRight,
                  double bBottom) {
  // Two ranges meet when the start of one lies within the other.
  const bool xs = (aLeft <= bLeft && bLeft <= aRight) || (bLeft <= aLeft && aLeft <= bRight);
  const bool ys = (aBottom <= bBottom && bBottom <= aTop) || (bBottom <= aBottom && aBottom <= bTop);
  return xs && ys;
}

bool RectsOverlap(const TRectDbl& a, const TRectDbl& b, double margin) {
  // The margin counts once between the boxes, not once for each: 0..10 and 12..20 meet from margin
  // 2 on.
  const bool xs = (a.Left <= b.Left + margin && b.Left <= a.Right + margin) ||
                  (b.Left <= a.Left + margin && a.Left <= b.Right + margin);
  const bool ys = (a.Bottom <= b.Bottom + margin && b.Bottom <= a.Top + margin) ||
                  (b.Bottom <= a.Bottom + margin && a.Bottom <= b.Top + margin);
  return xs && ys;
}

bool BoundsOverlap(double left1, double right1, double bottom1, double top1, double left2, double right2,
                   double bottom2, double top2) {
  const bool xs = (left1 <= left2 && left2 <= right1) || (left2 <= left1 && left1 <= right2);
  const bool ys = (bottom1 <= bottom2 && bottom2 <= top1) || (bottom2 <= bottom1 && bottom1 <= top2);
  return xs && ys;
}

double VectorAngle2Pi(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  if (dx == 0) return dy > 0 ? kPi / 2 : 3 * kPi / 2;
  if (dy == 0) return dx > 0 ? 0 : kPi;
  // The slope gives an angle in the first quadrant, which the signs then mirror: (-1, -1) gives pi
  // + pi / 4.
  const double a = std::atan(std::abs(dy / dx));
  if (dx > 0) return dy > 0 ? a : 2 * kPi - a;
  return dy > 0 ? kPi - a : kPi + a;
}

// One step only: with count 5, 6 gives 1 and 0 gives 5, but 12 gives 7, so index must lie in 1 -
// count..2 * count.
int WrapIndex(int index, int count) {
  if (index > count) return index - count;
  if (index <= 0) return index + count;
  return index;
}

}  // namespace zelk
