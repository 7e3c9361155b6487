/*
 * Builds rotations and chains transforms as products of row-vector matrices.
 */
#include "platform/canvas/AffineTransform.h"

#include <cmath>
#include <numbers>

namespace zelk {

AffineTransform AffineTransform::Rotation(double degrees) {
  const double a = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(a);
  const double s = std::sin(a);
  return {c, s, -s, c, 0, 0};
}

// Order matters: Scaling(2, 2).Then(Translation(10, 0)) has DX 10, while the reverse order gives
// 10 * 2 = 20.
AffineTransform AffineTransform::Then(const AffineTransform& n) const {
  return {M11 * n.M11 + M12 * n.M21, M11 * n.M12 + M12 * n.M22, M21 * n.M11 + M22 * n.M21,
          M21 * n.M12 + M22 * n.M22, DX * n.M11 + DY * n.M21 + n.DX, DX * n.M12 + DY * n.M22 + n.DY};
}

}  // namespace zelk
