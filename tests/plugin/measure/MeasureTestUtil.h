#pragma once
// Collections of the shape model built in code for the calculators' tests.

#include <initializer_list>
#include <memory>
#include <vector>

#include "plugin/core/ShapesClass.h"
#include "plugin/core/shapes/ShapesTestUtil.h"

namespace zelk::test {

// A shape of the given paths.
inline std::unique_ptr<TZelkOneShape> ShapeOf(std::initializer_list<TZelkOnePath> paths) {
  auto shape = std::make_unique<TZelkOneShape>();
  for (const TZelkOnePath& p : paths) shape->Curve().AddPath(p);
  shape->ApproximateShape(4);
  return shape;
}

// A collection of shapes, each given by its paths.
inline std::unique_ptr<TZelkShapes> Collection(std::initializer_list<std::vector<TZelkOnePath>> shapes) {
  auto c = std::make_unique<TZelkShapes>();
  for (const std::vector<TZelkOnePath>& paths : shapes) {
    TZelkOneShape shape;
    for (const TZelkOnePath& p : paths) shape.Curve().AddPath(p);
    c->AddShape(shape, false);
  }
  c->ApproximateShapes(4, true);
  return c;
}

// A closed square path with its lower left corner at (x, y).
inline TZelkOnePath Square(double x, double y, double side) { return Rectangle(x, y + side, x + side, y); }

// A path of one cubic segment.
inline TZelkOnePath Cubic(TNodeSimple p0, TNodeSimple p1, TNodeSimple p2, TNodeSimple p3) {
  TZelkOnePath p;
  TZelkOneSegment s;
  s.MakeCurve(p0.X, p0.Y, p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y);
  p.AddSegment(s);
  p.ApproximatePath(4);
  return p;
}

}  // namespace zelk::test
