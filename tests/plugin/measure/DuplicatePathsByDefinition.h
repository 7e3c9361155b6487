#pragma once
// The check for paths drawn twice, literally as defined and without any
// speed-up: the reference the tests and the benchmark hold the cost
// calculator's own check against.

#include <cmath>
#include <cstdint>

#include "plugin/core/ShapesClass.h"

namespace zelk::test {

// Whether two paths are the same path, literally as defined: every ordered
// pair of shapes whose boxes meet, every pair of their paths but a path
// with itself.
inline bool DuplicatesByDefinition(TZelkShapes& shapes) {
  for (int32_t a = 0; a < shapes.ShapeCount(); ++a)
    for (int32_t b = 0; b < shapes.ShapeCount(); ++b) {
      const TRectDbl &A = shapes.GetShape(a).BoundBox(), &B = shapes.GetShape(b).BoundBox();
      if (!(B.Right >= A.Left && B.Bottom <= A.Top && B.Left <= A.Right && B.Top >= A.Bottom)) continue;
      for (int32_t p = 0; p < shapes.GetShape(a).Curve().PathCount(); ++p)
        for (int32_t q = 0; q < shapes.GetShape(b).Curve().PathCount(); ++q) {
          if (a == b && p == q) continue;
          TZelkOnePath& P = shapes.GetShape(a).Curve().GetPath(p);
          TZelkOnePath& Q = shapes.GetShape(b).Curve().GetPath(q);
          if (P.SegmentCount() != Q.SegmentCount()) continue;
          const TRectDbl &x = P.BoundBox(), &y = Q.BoundBox();
          if (!(std::fabs(x.Left - y.Left) + std::fabs(x.Top - y.Top) + std::fabs(x.Right - y.Right) +
                    std::fabs(x.Bottom - y.Bottom) <
                4 * 0.01))
            continue;
          if (!(std::fabs(P.Length() - Q.Length()) < 0.01)) continue;
          bool same = true;
          for (int32_t k = 0; k < P.SegmentCount(); ++k) {
            const TNodeSimple u = P.GetSegment(k).StartNode(), v = Q.GetSegment(k).StartNode();
            same &= (u.X - v.X) * (u.X - v.X) + (u.Y - v.Y) * (u.Y - v.Y) <= 0.0001;
          }
          if (same) return true;
        }
    }
  return false;
}

}  // namespace zelk::test
