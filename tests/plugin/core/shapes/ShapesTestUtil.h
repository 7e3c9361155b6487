#pragma once
// Small builders shared by the shape-model tests.

#include <initializer_list>

#include "plugin/core/ShapesClass.h"

namespace zelk::test {

// A path of straight lines through the points, approximated.
inline TZelkOnePath PolyPath(std::initializer_list<TNodeSimple> pts) {
  TZelkOnePath p;
  const TNodeSimple* prev = nullptr;
  for (const TNodeSimple& q : pts) {
    if (prev) {
      TZelkOneSegment s;
      s.MakeLine(prev->X, prev->Y, q.X, q.Y);
      p.AddSegment(s);
    }
    prev = &q;
  }
  p.ApproximatePath(4);
  return p;
}

inline TZelkOnePath Rectangle(double left, double top, double right, double bottom) {
  TZelkOnePath p;
  p.CreatePathRectangle(left, top, right, bottom);
  return p;
}

}  // namespace zelk::test
