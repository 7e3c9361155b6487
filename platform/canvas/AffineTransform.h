#pragma once
// A 2-D affine transform of the anti-aliased graphics: a point (x, y) maps to
// (x M11 + y M21 + DX, x M12 + y M22 + DY).

#include "platform/canvas/CanvasTypes.h"

namespace zelk {

struct AffineTransform {
  double M11 = 1, M12 = 0, M21 = 0, M22 = 1, DX = 0, DY = 0;

  static AffineTransform Translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
  static AffineTransform Scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  // Turns by the angle in degrees; positive turns clockwise on the screen
  // (from the x axis towards the y axis, which points down).
  static AffineTransform Rotation(double degrees);

  FloatPoint Apply(FloatPoint p) const { return {p.X * M11 + p.Y * M21 + DX, p.X * M12 + p.Y * M22 + DY}; }
  // This transform followed by next.
  AffineTransform Then(const AffineTransform& next) const;
  bool IsIdentity() const { return M11 == 1 && M12 == 0 && M21 == 0 && M22 == 1 && DX == 0 && DY == 0; }
  friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

}  // namespace zelk
