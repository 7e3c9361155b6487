#pragma once
// The outline of a shape.

#include "platform/host/HostTypes.h"

namespace zelk {

class IHostOutline {
 public:
  virtual ~IHostOutline() = default;
  // A width above 0 gives the shape an outline of that width; 0 removes it;
  // a negative width throws.
  virtual void SetWidth(double width) = 0;
  // Gives the shape an outline of the colour (its value is copied).
  virtual void SetColor(const HostColorRef& color) = 0;
  virtual void SetNone() = 0;
};

void HostSetOutlineWidth(const HostOutlineRef& outline, double width);
void HostSetOutlineColor(const HostOutlineRef& outline, const HostColorRef& color);
void HostSetNoOutline(const HostOutlineRef& outline);

}  // namespace zelk
