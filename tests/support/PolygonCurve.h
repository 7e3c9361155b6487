#pragma once
// Curves of straight-sided closed paths in the shape model, for tests that
// need outlines without a host: each polygon one closed path of lines,
// the curve flattened with level 4 as the tools flatten a selection.

#include <memory>
#include <vector>

#include "plugin/core/ShapesClassCurve.h"
#include "plugin/core/ShapesClassPath.h"

namespace zelk::test {

// A curve of closed polygons (millimetres).
inline std::unique_ptr<TZelkOneCurve> PolygonCurve(const std::vector<std::vector<TNodeSimple>>& polygons) {
  auto curve = std::make_unique<TZelkOneCurve>();
  for (const auto& poly : polygons) {
    TZelkOnePath path;
    for (size_t i = 0; i < poly.size(); ++i) {
      const TNodeSimple& a = poly[i];
      const TNodeSimple& b = poly[(i + 1) % poly.size()];
      TZelkOneSegment s;
      s.MakeLine(a.X, a.Y, b.X, b.Y);
      path.AddSegment(s);
    }
    curve->AddPath(path);
  }
  curve->ApproximateCurve(4);
  return curve;
}

}  // namespace zelk::test
