/*
 * Compares shapes with the state recorded when they were read, which decides whether a kept
 * element may still stand for them.
 */
#include "platform/standin/StandinSvgKept.h"

namespace zelk {

// A field added to StandinShapeState has to be compared here too, or a change to it goes unseen.
bool SameShapeState(const StandinShapeState& a, const StandinShapeState& b) {
  return a.Type == b.Type && a.Alive == b.Alive && a.Name == b.Name && a.Fill == b.Fill && a.Outline == b.Outline &&
         a.Matrix == b.Matrix && a.Width == b.Width && a.Height == b.Height && a.Curve == b.Curve && a.Text == b.Text &&
         a.FontName == b.FontName && a.FontSizePt == b.FontSizePt && a.Alignment == b.Alignment &&
         a.Paragraph == b.Paragraph && a.Href == b.Href && a.Link == b.Link && a.RotationDeg == b.RotationDeg &&
         a.RotationCenter.has_value() == b.RotationCenter.has_value() &&
         (!a.RotationCenter ||
          (a.RotationCenter->X == b.RotationCenter->X && a.RotationCenter->Y == b.RotationCenter->Y)) &&
         a.EffectCount == b.EffectCount && a.Members == b.Members && a.TransparencyPct == b.TransparencyPct &&
         a.FillRule == b.FillRule && a.FillOpacity == b.FillOpacity && a.OutlineOpacity == b.OutlineOpacity;
}

bool StandinKeptElement::Unchanged() const {
  for (const auto& [shape, state] : Shapes) {
    // A shape that no longer exists counts as a change.
    const std::shared_ptr<StandinShape> s = shape.lock();
    if (!s || !SameShapeState(s->State(), state)) return false;
  }
  // With no shapes recorded there is nothing to compare, so the element does not count as
  // unchanged.
  return !Shapes.empty();
}

}  // namespace zelk
