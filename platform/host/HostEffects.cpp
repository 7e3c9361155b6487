/*
 * Creates contours and extrusions on shapes and gives access to existing effects. The two creating
 * functions gather their arguments into a spec, which the shape turns into an effect. That effect
 * is then the handle for reading its shape or range, or for separating it.
 */
#include "platform/host/HostEffects.h"

#include "platform/host/HostShape.h"

namespace zelk {

HostEffectsRef HostShapeObject78(const HostShapeRef& shape) {
  return HostNeed(shape, "shape").Effects();
}

int HostEffectsCount(const HostEffectsRef& effects) {
  return HostNeed(effects, "effects collection").Count();
}

HostEffectRef HostCreateContour(const HostShapeRef& shape, int direction, double offset, int steps, int blend,
                                const HostColorRef& outlineColor, const HostColorRef& fillColor,
                                const HostColorRef& secondFillColor, double fillAcceleration, double objectAcceleration,
                                int endKind, int cornerKind, double mitreLimit, int) {
  // Fields are set by name because neighbouring arguments share types. The last, unnamed argument
  // does not reach the spec.
  HostContourSpec spec;
  spec.Direction = direction;
  spec.Offset = offset;
  spec.Steps = steps;
  spec.Blend = blend;
  spec.OutlineColor = outlineColor;
  spec.FillColor = fillColor;
  spec.SecondFillColor = secondFillColor;
  spec.FillAcceleration = fillAcceleration;
  spec.ObjectAcceleration = objectAcceleration;
  spec.EndKind = endKind;
  spec.CornerKind = cornerKind;
  spec.MitreLimit = mitreLimit;
  return HostNeed(shape, "shape").CreateContour(spec);
}

HostShapeRef HostContourValue16(const HostEffectRef& effect) { return HostNeed(effect, "effect").Shape(); }

HostShapeRangeRef HostSeparateEffect(const HostEffectRef& effect) { return HostNeed(effect, "effect").Separate(); }

HostEffectRef HostCreateExtrude(const HostShapeRef& shape, int kind, int vanishingPoint, double x, double y,
                                double depth, int, const HostColorRef&, const HostColorRef&, double, double,
                                const HostColorRef&, int) {
  // x and y are taken relative to the shape, which is what code 0 stands for. Another code throws
  // before the shape is asked for anything.
  if (vanishingPoint != 0) throw HostError("Only a vanishing point relative to the shape is supported.");
  // Only kind, x, y and depth shape the result; the unnamed arguments have no influence on it.
  HostExtrudeSpec spec;
  spec.Kind = kind;
  spec.X = x;
  spec.Y = y;
  spec.Depth = depth;
  return HostNeed(shape, "shape").CreateExtrude(spec);
}

HostShapeRangeRef HostEffectRange(const HostEffectRef& effect) { return HostNeed(effect, "effect").Range(); }

}  // namespace zelk
