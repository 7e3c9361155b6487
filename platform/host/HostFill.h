#pragma once
// The fill of a shape, or a detached copy of one.

#include "platform/host/HostTypes.h"

namespace zelk {

// Codes of the fill type.
namespace HostFillKind {
constexpr int None = 0;
constexpr int Uniform = 1;
constexpr int Fountain = 2;  // a gradient
constexpr int Pattern = 5;   // a tile repeated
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
  // The colour of a uniform fill; changing it changes the fill. A fountain
  // fill gives its first colour; other fill types throw.
  virtual HostColorRef Color() = 0;
  // A copy of the fill that belongs to no shape: reading it gives what the
  // fill was at the time of copying, and changing it changes only the copy.
  virtual HostFillRef Copy() = 0;
  // Whether the other fill is alike: of the same type, and of matching
  // colours (a fountain or pattern fill: the same in every part).
  virtual bool Matches(IHostFill& other);
  // The fill becomes what the other fill is (a copy of its value). (A host
  // without it throws.)
  virtual void CopyFrom(IHostFill& source);
};

void HostSetUniformFill(const HostFillRef& fill, const HostColorRef& color);
void HostSetNoFill(const HostFillRef& fill);
int HostFillType(const HostFillRef& fill);
HostColorRef HostFillColor(const HostFillRef& fill);
// The fill object whose type and colour a reader inspects: a detached copy
// (Copy), so that converting its colour leaves the shape alone.
HostFillRef HostFillObject24(const HostFillRef& fill);
// Whether two fills are alike: both none, both uniform with matching
// colours, or the same fountain or pattern.
bool HostFillMatches(const HostFillRef& fill, const HostFillRef& other);
// The fill takes the source's type and colours (IHostFill::CopyFrom).
void HostFillCopyFrom(const HostFillRef& fill, const HostFillRef& source);

}  // namespace zelk
