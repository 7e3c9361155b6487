#pragma once
// The live effects applied to a shape (contours, blends, extrusions,
// shadows, envelopes ...): the host keeps them linked to the shape, and a
// tool that reads the shape's geometry cannot see them.

#include "platform/host/HostTypes.h"

namespace zelk {

class IHostEffects {
 public:
  virtual ~IHostEffects() = default;
  virtual int Count() = 0;
};

// The effects collection of a shape.
HostEffectsRef HostShapeObject78(const HostShapeRef& shape);
int HostEffectsCount(const HostEffectsRef& effects);

}  // namespace zelk
