#include "platform/host/HostFill.h"

namespace zelk {

void HostSetUniformFill(const HostFillRef& fill, const HostColorRef& color) {
  HostNeed(color, "colour");
  HostNeed(fill, "fill").SetUniform(color);
}

void HostSetNoFill(const HostFillRef& fill) { HostNeed(fill, "fill").SetNone(); }
int HostFillType(const HostFillRef& fill) { return HostNeed(fill, "fill").Type(); }
HostColorRef HostFillColor(const HostFillRef& fill) { return HostNeed(fill, "fill").Color(); }
HostFillRef HostFillObject24(const HostFillRef& fill) { return HostNeed(fill, "fill").Copy(); }

}  // namespace zelk
