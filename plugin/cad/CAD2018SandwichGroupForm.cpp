/*
 * Reads the selection into the shape model, ranks the shapes by width and lets each one still free
 * gather the narrower free ones that start on it. The geometry is tested on the model, while the
 * groups are made of the host shapes it points back to. A shape joins at most one group in a run:
 * of three nested shapes 100, 60 and 20 wide, the first takes both others and the second forms no
 * group of its own.
 */
#include "plugin/cad/CAD2018SandwichGroupForm.h"

#include <utility>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostShapeRange.h"
#include "platform/ui/Forms.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/ShapesClassForm.h"
#include "plugin/core/ShapesClassShapes.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

void CADSandwichGroup() {
  if (!CheckSelection()) return;
  TZelkShapes shapes;
  CollectShapesFromSelection(shapes, true);
  if (shapes.Conversion().Converted > 0)
    ZelkMessageBox(TranslateText("Selection was converted to curves!"), MB_OK | MB_ICONWARNING);
  const int32_t n = shapes.ShapeCount();
  if (n == 0) return;

  // Free: not yet in a group of this run. A shape without paths is never
  // free.
  std::vector<bool> free(static_cast<size_t>(n));
  std::vector<int32_t> order(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    free[i] = shapes.GetShape(i).Curve().HasPath();
    order[i] = i;
  }
  shapes.ApproximateShapes(4, true);
  // Height plays no part in the ranking; a shape 20 by 300 comes after one 50 by 10.
  auto width = [&](int32_t i) {
    const TRectDbl& b = shapes.GetShape(i).BoundBox();
    return b.Right - b.Left;
  };
  // Widest first; equal widths keep the selection's order.
  for (int32_t pass = 0; pass < n; ++pass)
    for (int32_t i = 0; i + 1 < n; ++i)
      if (width(order[i]) < width(order[i + 1])) std::swap(order[i], order[i + 1]);

  EditProtocol edit("Sendwich group", HostRefPoint::Center, true);
  RunOrReport([&] {
    for (int32_t p = 0; p < n; ++p) {
      const int32_t a = order[p];
      if (!free[a]) continue;
      TZelkOneShape& outer = shapes.GetShape(a);
      const HostShapeRangeRef range = HostCreateShapeRange(HostApp);
      HostRangeAdd(range, outer.OriginalPointer());
      free[a] = false;
      // The narrower shapes whose first node lies on this one join it.
      for (int32_t q = p + 1; q < n; ++q) {
        const int32_t b = order[q];
        if (!free[b]) continue;
        TZelkOneShape& inner = shapes.GetShape(b);
        const TZelkOnePath& first = inner.Curve().GetPath(0);
        if (first.SegmentCount() == 0) continue;  // nothing to place
        const TNodeSimple start = first.GetSegment(0).StartNode();
        // The start node alone decides, so a part that reaches over the edge still joins when it
        // starts inside.
        if (!outer.Curve().IsPointInsideCurve(start.X, start.Y)) continue;
        HostRangeAdd(range, inner.OriginalPointer());
        free[b] = false;
      }
      // A shape that gathered nothing stays as it was.
      if (HostRangeCount(range) > 1) HostRangeGroup(range);
    }
  });
}

}  // namespace zelk
