#pragma once
// The live effects applied to a shape (contours, blends, extrusions,
// shadows, envelopes ...): the host keeps them linked to the shape, and a
// tool that reads the shape's geometry cannot see them.
//
// Contours and extrusions are made here. Their shapes are areas (see
// IHostShape::Boolean) given back as curves of straight lines, kept in one
// group just behind the shape that controls the effect (the control) until
// the effect is separated; until then the group and its members name the
// control (HostShapeValue101) and count among its effects.

#include "platform/host/HostTypes.h"

namespace zelk {

class IHostEffects {
 public:
  virtual ~IHostEffects() = default;
  virtual int Count() = 0;
};

// Codes of a contour's direction.
namespace HostContourDirection {
constexpr int Inside = 0;
constexpr int Outside = 1;
}  // namespace HostContourDirection

// Codes of the corners of contour steps (the joins of the offset lines)
// and of the ends of contoured open lines.
namespace HostContourCorner {
constexpr int Bevel = 0;
constexpr int Round = 2;
constexpr int Mitre = 4;
}  // namespace HostContourCorner
namespace HostContourEnd {
constexpr int Butt = 0;
constexpr int Round = 1;
constexpr int Square = 2;
}  // namespace HostContourEnd

// A contour: steps of the shape's area offset by Offset, 2 x Offset ...
// (document unit), outwards or inwards. Only the closed sub-paths count
// when the shape has any; a shape of open lines alone is offset as lines
// (outwards only). Each step is one curve; the steps lie behind the
// control, the outermost at the back, outlined in OutlineColor (as wide as
// the control's outline, none when it has none) and filled with colours
// blended from FillColor (step 1) to SecondFillColor (the last step). An
// empty colour takes the control's. Mitre corners are cut where they reach
// beyond MitreLimit times the offset (0: 4). An inward step that vanishes
// ends the steps. Blend and the accelerations are settings of the host's
// that change nothing here.
struct HostContourSpec {
  int Direction = HostContourDirection::Outside;
  double Offset = 0;
  int Steps = 1;
  int Blend = 0;
  HostColorRef OutlineColor, FillColor, SecondFillColor;
  double FillAcceleration = 0, ObjectAcceleration = 0;
  int EndKind = HostContourEnd::Square;
  int CornerKind = HostContourCorner::Mitre;
  double MitreLimit = 0;
};

// Codes of an extrusion's kind.
namespace HostExtrudeKind {
constexpr int SmallBack = 0;  // the back face shrinks towards the vanishing point
constexpr int Parallel = 4;   // the back face is the front moved towards it
}  // namespace HostExtrudeKind

// An extrusion: the vanishing point lies at (X, Y) from the centre of the
// shape's box (document unit). The back face is the shape's area scaled
// towards the vanishing point by 1 - Depth / 100 (SmallBack, 0 < Depth <=
// 100) or moved Depth percent of the way to it (Parallel, Depth > 0); the
// side surface is the union of the quadrilaterals that the area's edges
// sweep from the front to the back. Both lie in one group behind the shape,
// in its fill and outline.
struct HostExtrudeSpec {
  int Kind = HostExtrudeKind::SmallBack;
  double X = 0, Y = 0;
  double Depth = 0;
};

// A live effect that HostCreateContour or HostCreateExtrude made.
class IHostEffect {
 public:
  virtual ~IHostEffect() = default;
  // The group of the effect's shapes while the effect is live; empty when
  // nothing came out, or once the effect is separated or its group gone.
  virtual HostShapeRef Shape() = 0;
  // Ends the link: a new range of the effect's shape (a contour of one
  // step: its curve, the group dissolved; else the group) and the control,
  // both plain shapes from then on. An empty range when nothing came out;
  // throws when the effect was separated or its shapes are gone.
  virtual HostShapeRangeRef Separate() = 0;
  // A new range of the control and the effect's group (once it exists).
  virtual HostShapeRangeRef Range() = 0;
};

// The effects collection of a shape.
HostEffectsRef HostShapeObject78(const HostShapeRef& shape);
int HostEffectsCount(const HostEffectsRef& effects);

// A contour of the shape (IHostShape::CreateContour). The arguments are
// those of HostContourSpec in its order; the last is a setting of the
// host's that changes nothing here.
HostEffectRef HostCreateContour(const HostShapeRef& shape, int direction, double offset, int steps, int blend,
                                const HostColorRef& outlineColor, const HostColorRef& fillColor,
                                const HostColorRef& secondFillColor, double fillAcceleration, double objectAcceleration,
                                int endKind, int cornerKind, double mitreLimit, int extra = 0);
// The contour's shape (IHostEffect::Shape): empty when no step came out.
HostShapeRef HostContourValue16(const HostEffectRef& effect);
// The effect's shapes separated from their control (IHostEffect::Separate):
// item 1 the contour, item 2 the control.
HostShapeRangeRef HostSeparateEffect(const HostEffectRef& effect);
// An extrusion of the shape (IHostShape::CreateExtrude); vanishingPoint
// must be 0 (a point relative to the shape), and the arguments after depth
// describe how the host shades the faces, which changes nothing here.
HostEffectRef HostCreateExtrude(const HostShapeRef& shape, int kind, int vanishingPoint, double x, double y,
                                double depth, int shading = 0, const HostColorRef& baseColor = nullptr,
                                const HostColorRef& shadeColor = nullptr, double bevelDepth = 0, double bevelAngle = 45,
                                const HostColorRef& bevelColor = nullptr, int bevelFlag = 0);
// The control, then the group of the extrusion (IHostEffect::Range).
HostShapeRangeRef HostEffectRange(const HostEffectRef& effect);

}  // namespace zelk
