/*
 * Builds paths as a flat list of Move, Line, Cubic and Close elements, turning arcs and ellipses
 * into cubic curves. The adding methods go through JoinTo, which begins a figure or links to the
 * open one, then push their elements and move last_ along. open_, first_ and last_ hold the state
 * of the current figure, so last_ must follow every pushed line or curve for the next join to be
 * right.
 */
#include "platform/canvas/GraphicsPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zelk {

namespace {

constexpr double Pi = std::numbers::pi;

// Parameter angle of the ellipse point that is seen from the centre at
// the given angle, so that arcs end where the angle points.
double ParametricAngle(double radians, double rx, double ry) {
  // A flat ellipse would divide by zero below, so its angle is returned unchanged.
  if (rx <= 0 || ry <= 0) return radians;
  const double t = std::atan2(std::sin(radians) / ry, std::cos(radians) / rx);
  // Keep the same turn count as the input, so that sweeps stay monotone.
  const double turns = std::floor((radians + Pi) / (2 * Pi));
  // With rx 2 and ry 1, 45 degrees becomes about 63.4, and 405 becomes 423.4. The two corrections
  // below keep the result within half a turn of the input when rounding picks the neighbouring
  // turn.
  double r = t + turns * 2 * Pi;
  if (r - radians > Pi) r -= 2 * Pi;
  if (radians - r > Pi) r += 2 * Pi;
  return r;
}

}  // namespace

// Leaves open_ and last_ alone; the callers keep them up to date.
void GraphicsPath::Push(PathElement::Kind kind, FloatPoint a, FloatPoint b, FloatPoint c) {
  PathElement e;
  e.Type = kind;
  e.P[0] = a;
  e.P[1] = b;
  e.P[2] = c;
  elements_.push_back(e);
}

void GraphicsPath::JoinTo(FloatPoint p) {
  if (!open_) {
    Push(PathElement::Kind::Move, p);
    open_ = true;
    first_ = last_ = p;
  } else if (!(p == last_)) {
    // Only reached when the points differ, so shapes that meet exactly get no empty line between
    // them.
    Push(PathElement::Kind::Line, p);
    last_ = p;
  }
}

void GraphicsPath::CloseFigure() {
  // Makes a second close, or one after StartFigure, do nothing.
  if (!open_) return;
  Push(PathElement::Kind::Close, first_);
  open_ = false;
}

void GraphicsPath::AddLine(FloatPoint a, FloatPoint b) {
  JoinTo(a);
  // Added even when b equals a, so a line of no length stays in the path.
  Push(PathElement::Kind::Line, b);
  last_ = b;
}

void GraphicsPath::AddLines(std::span<const FloatPoint> points) {
  if (points.empty()) return;
  JoinTo(points[0]);
  for (size_t i = 1; i < points.size(); ++i) {
    Push(PathElement::Kind::Line, points[i]);
    last_ = points[i];
  }
}

void GraphicsPath::AddBezier(FloatPoint p0, FloatPoint p1, FloatPoint p2, FloatPoint p3) {
  JoinTo(p0);
  Push(PathElement::Kind::Cubic, p1, p2, p3);
  last_ = p3;
}

void GraphicsPath::AddBeziers(std::span<const FloatPoint> points) {
  if (points.empty()) return;
  JoinTo(points[0]);
  // Takes whole curves only: 7 points give two, while 6 give one and leave the last two unused.
  for (size_t i = 1; i + 2 < points.size(); i += 3) {
    Push(PathElement::Kind::Cubic, points[i], points[i + 1], points[i + 2]);
    last_ = points[i + 2];
  }
}

void GraphicsPath::AddArc(const FloatRect& rect, double startDegrees, double sweepDegrees) {
  const double rx = rect.Width / 2;
  const double ry = rect.Height / 2;
  const double cx = rect.X + rx;
  const double cy = rect.Y + ry;
  if (!std::isfinite(startDegrees) || !std::isfinite(sweepDegrees)) return;
  // More than a full turn would only retrace the ellipse.
  sweepDegrees = std::clamp(sweepDegrees, -360.0, 360.0);
  const double a0 = startDegrees * Pi / 180;
  const double a1 = (startDegrees + sweepDegrees) * Pi / 180;
  double t0 = ParametricAngle(a0, rx, ry);
  double t1 = ParametricAngle(a1, rx, ry);
  // Both ends of a full turn are the same point, so t1 is set from the sweep's sign. Otherwise a
  // t1 on the wrong side of t0 is moved by a turn to keep the direction asked for.
  if (std::abs(sweepDegrees) >= 360)
    t1 = t0 + (sweepDegrees > 0 ? 2 * Pi : -2 * Pi);
  else if (sweepDegrees > 0 && t1 < t0)
    t1 += 2 * Pi;
  else if (sweepDegrees < 0 && t1 > t0)
    t1 -= 2 * Pi;
  auto at = [&](double t) { return FloatPoint{cx + rx * std::cos(t), cy + ry * std::sin(t)}; };
  JoinTo(at(t0));
  // Quarter turns at most per curve keep the approximation within 0.03 %.
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(t1 - t0) / (Pi / 2) - 1e-9)));
  const double step = (t1 - t0) / pieces;
  // The distance of the control points along the tangent, as a share of the radii: about 0.5523
  // for a quarter turn. It takes the sign of step, so backward sweeps need no case of their own.
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  for (int i = 0; i < pieces; ++i) {
    const double s = t0 + step * i;
    const double e = s + step;
    const FloatPoint p0 = at(s);
    const FloatPoint p3 = at(e);
    const FloatPoint p1{p0.X - k * rx * std::sin(s), p0.Y + k * ry * std::cos(s)};
    const FloatPoint p2{p3.X + k * rx * std::sin(e), p3.Y - k * ry * std::cos(e)};
    Push(PathElement::Kind::Cubic, p1, p2, p3);
    last_ = p3;
  }
}

void GraphicsPath::AddRectangle(const FloatRect& rect) {
  // Without this, AddLines would draw a line from the open figure to the first corner.
  StartFigure();
  const FloatPoint pts[4] = {{rect.X, rect.Y}, {rect.Right(), rect.Y}, {rect.Right(), rect.Bottom()},
                             {rect.X, rect.Bottom()}};
  AddLines(pts);
  CloseFigure();
}

void GraphicsPath::AddEllipse(const FloatRect& rect) {
  StartFigure();
  AddArc(rect, 0, 360);
  CloseFigure();
}

void GraphicsPath::AddPolygon(std::span<const FloatPoint> points) {
  // Tested before StartFigure, so an empty polygon leaves the current figure open.
  if (points.empty()) return;
  StartFigure();
  AddLines(points);
  CloseFigure();
}

}  // namespace zelk
