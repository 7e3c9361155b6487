#pragma once
// A path of the anti-aliased graphics: figures made of straight lines and
// cubic Bezier curves, each open or closed, and the rule that decides what
// is inside when the path is filled.

#include <span>
#include <vector>

#include "platform/canvas/CanvasTypes.h"

namespace zelk {

// Which points a filled path covers: Alternate (even-odd) counts crossings,
// Winding (non-zero) counts the turns of the outlines around the point.
enum class FillRule { Alternate, Winding };

struct PathElement {
  enum class Kind { Move, Line, Cubic, Close };
  Kind Type = Kind::Move;
  FloatPoint P[3];  // Move and Line: P[0]; Cubic: two control points and the end
};

class GraphicsPath {
 public:
  explicit GraphicsPath(FillRule rule = FillRule::Alternate) : rule_(rule) {}

  FillRule Rule() const { return rule_; }
  void SetRule(FillRule rule) { rule_ = rule; }

  // Ends the current figure without closing it; the next addition starts a
  // new figure.
  void StartFigure() { open_ = false; }
  // Closes the current figure back to its first point.
  void CloseFigure();

  // Lines and curves join the open figure (a straight line leads from its
  // last point to the new start when they differ) or begin one.
  void AddLine(FloatPoint a, FloatPoint b);
  void AddLines(std::span<const FloatPoint> points);
  void AddBezier(FloatPoint p0, FloatPoint p1, FloatPoint p2, FloatPoint p3);
  // 1 + 3n points: a start and n curves; points beyond are ignored.
  void AddBeziers(std::span<const FloatPoint> points);
  // An arc of the ellipse inscribed in rect from startDegrees over
  // sweepDegrees (clockwise on the screen for positive angles; angles are
  // those of the points seen from the centre).
  void AddArc(const FloatRect& rect, double startDegrees, double sweepDegrees);

  // Closed figures of their own.
  void AddRectangle(const FloatRect& rect);
  void AddEllipse(const FloatRect& rect);
  void AddPolygon(std::span<const FloatPoint> points);

  const std::vector<PathElement>& Elements() const { return elements_; }
  bool Empty() const { return elements_.empty(); }

 private:
  void JoinTo(FloatPoint p);
  void Push(PathElement::Kind kind, FloatPoint a, FloatPoint b = {}, FloatPoint c = {});

  FillRule rule_;
  std::vector<PathElement> elements_;
  bool open_ = false;
  FloatPoint first_;
  FloatPoint last_;
};

}  // namespace zelk
