/*
 * Free functions that check a fill reference and forward to the fill's own virtual methods,
 * together with the default comparison of two fills, which goes by type first and colour second.
 */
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

bool IHostFill::Matches(IHostFill& other) {
  const int type = Type();
  if (type != other.Type()) return false;
  // Two empty fills are alike at once; Color must not be asked here, since a fill without a colour
  // throws.
  if (type == HostFillKind::None) return true;
  return Color()->Matches(*other.Color());
}

bool HostFillMatches(const HostFillRef& fill, const HostFillRef& other) {
  return HostNeed(fill, "fill").Matches(HostNeed(other, "fill"));
}
}  // namespace zelk
