#pragma once
// The fill of a shape.

#include "platform/host/HostTypes.h"

namespace zelk {

// Codes of the fill type.
namespace HostFillKind {
constexpr int None = 0;
constexpr int Uniform = 1;
}  // namespace HostFillKind

class IHostFill {
 public:
  virtual ~IHostFill() = default;
  // A uniform fill of the colour (its value is copied).
  virtual void SetUniform(const HostColorRef& color) = 0;
};

void HostSetUniformFill(const HostFillRef& fill, const HostColorRef& color);

}  // namespace zelk
