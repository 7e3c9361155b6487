#pragma once
// Small stretches and readers shared by the finger-joint shape engine tests
// (polylines: test::PolyPath).

#include <vector>

#include "plugin/core/shapes/ShapesTestUtil.h"
#include "plugin/panels/FingerJointShapeFormEngine.h"

namespace zelk::test {

// A circle of four quarter arcs, counter-clockwise from the top.
inline TZelkOnePath Circle(double r) {
  TZelkOnePath p;
  p.CreatePathCircle(0, 0, r);
  p.ApproximatePath(8);
  return p;
}

inline TZelkOneSegment Cubic(TNodeSimple a, TNodeSimple b, TNodeSimple c, TNodeSimple d) {
  TZelkOneSegment s;
  s.MakeCurve(a.X, a.Y, b.X, b.Y, c.X, c.Y, d.X, d.Y);
  return s;
}

// The nodes of a path: every segment's start, then the last end.
inline std::vector<TNodeSimple> Nodes(const TZelkOnePath& p) {
  std::vector<TNodeSimple> v;
  for (int32_t k = 0; k < p.SegmentCount(); ++k) v.push_back(p.GetSegment(k).StartNode());
  if (p.SegmentCount() > 0) v.push_back(p.GetSegment(p.SegmentCount() - 1).EndNode());
  return v;
}

inline TFingerShapeParams Params(double t, double fmin, double fmax) {
  TFingerShapeParams p;
  p.FMaterialWidth = t;
  p.FMinFinger = fmin;
  p.FMaxFinger = fmax;
  return p;
}

}  // namespace zelk::test
