#include "platform/host/HostFill.h"

#include "platform/host/HostColor.h"

namespace zelk {

void HostSetUniformFill(const HostFillRef& fill, const HostColorRef& color) {
  HostNeed(color, "colour");
  HostNeed(fill, "fill").SetUniform(color);
}

void HostSetNoFill(const HostFillRef& fill) { HostNeed(fill, "fill").SetNone(); }
int HostFillType(const HostFillRef& fill) { return HostNeed(fill, "fill").Type(); }
HostColorRef HostFillColor(const HostFillRef& fill) { return HostNeed(fill, "fill").Color(); }
HostFillRef HostFillObject24(const HostFillRef& fill) { return HostNeed(fill, "fill").Copy(); }

bool HostFillMatches(const HostFillRef& fill, const HostFillRef& other) {
  IHostFill& a = HostNeed(fill, "fill");
  IHostFill& b = HostNeed(other, "fill");
  const int type = a.Type();
  if (type != b.Type()) return false;
  if (type == HostFillKind::None) return true;
  return a.Color()->Matches(*b.Color());
}
}  // namespace zelk
