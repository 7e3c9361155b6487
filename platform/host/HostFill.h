#pragma once
// The fill of a shape, or a detached copy of one.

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
  // No fill.
  virtual void SetNone() = 0;
  // A HostFillKind code.
  virtual int Type() = 0;
  // The colour of a uniform fill; changing it changes the fill. Throws for
  // other fill types.
  virtual HostColorRef Color() = 0;
  // A copy of the fill that belongs to no shape: reading it gives what the
  // fill was at the time of copying, and changing it changes only the copy.
  virtual HostFillRef Copy() = 0;
};

void HostSetUniformFill(const HostFillRef& fill, const HostColorRef& color);
void HostSetNoFill(const HostFillRef& fill);
int HostFillType(const HostFillRef& fill);
HostColorRef HostFillColor(const HostFillRef& fill);
// The fill object whose type and colour a reader inspects: a detached copy
// (Copy), so that converting its colour leaves the shape alone.
HostFillRef HostFillObject24(const HostFillRef& fill);
// Whether two fills are alike: both none, or both uniform with matching
// colours.
bool HostFillMatches(const HostFillRef& fill, const HostFillRef& other);

}  // namespace zelk
