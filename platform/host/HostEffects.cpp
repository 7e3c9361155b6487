#include "platform/host/HostEffects.h"

#include "platform/host/HostShape.h"

namespace zelk {

HostEffectsRef HostShapeObject78(const HostShapeRef& shape) {
  return HostNeed(shape, "shape").Effects();
}

int HostEffectsCount(const HostEffectsRef& effects) {
  return HostNeed(effects, "effects collection").Count();
}

}  // namespace zelk
