#include "platform/host/HostFill.h"

namespace zelk {

void HostSetUniformFill(const HostFillRef& fill, const HostColorRef& color) {
  HostNeed(color, "colour");
  HostNeed(fill, "fill").SetUniform(color);
}

}  // namespace zelk
