// Orienting the closed paths of shapes: outer paths clockwise, holes
// counter-clockwise (Y upwards), as the panel and edge-roll tools build on.

#include "plugin/core/ShapesClassShapes.h"

namespace zelk {

void OrientClosedPaths(TZelkShapes& Shapes) {
  for (int32_t s = 0; s < Shapes.ShapeCount(); ++s) {
    TZelkOneCurve& curve = Shapes.GetShape(s).Curve();
    for (int32_t j = 0; j < curve.PathCount(); ++j) {
      TZelkOnePath& path = curve.GetPath(j);
      if (!path.Closed() || path.SegmentCount() == 0) continue;
      const TNodeSimple start = path.GetSegment(0).StartNode();
      // A path inside an odd number of the shape's other closed paths is a
      // hole.
      bool inside = false;
      for (int32_t k = 0; k < curve.PathCount(); ++k) {
        TZelkOnePath& other = curve.GetPath(k);
        if (k != j && other.Closed() && other.IsPointInsidePath(start.X, start.Y)) inside = !inside;
      }
      const double sign = inside ? -1 : 1;
      if (sign * path.Area() >= 0) continue;
      // Reversed as cubics: each segment backwards through its own controls.
      const int32_t n = path.SegmentCount();
      TZelkOnePath reversed;
      for (int32_t m = 0; m < n; ++m) {
        const TZelkOneSegment& old = path.GetSegment(n - 1 - m);
        TZelkOneSegment seg;
        seg.MakeCurve(old.EndNode().X, old.EndNode().Y, old.EndControlNode().X, old.EndControlNode().Y,
                      old.StartControlNode().X, old.StartControlNode().Y, old.StartNode().X, old.StartNode().Y);
        seg.ApproximateSegment(4);
        reversed.AddSegment(seg);
      }
      for (int32_t m = 0; m < n; ++m) path.SetSegment(m, reversed.GetSegment(m));
    }
  }
  Shapes.ApproximateShapes(4, true);
}

}  // namespace zelk
