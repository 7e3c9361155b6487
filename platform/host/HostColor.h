#pragma once
// A colour object: made by the application, or the colour of a fill or an
// outline.

#include "platform/host/HostTypes.h"

namespace zelk {

class IHostColor {
 public:
  virtual ~IHostColor() = default;
  // Makes the colour an RGB colour; components 0..255, anything else throws.
  virtual void SetRGB(int red, int green, int blue) = 0;
};

void HostSetColorRGB(const HostColorRef& color, int red, int green, int blue);

// Throws HostError unless 0 <= value <= 255.
void HostCheckColorComponent(int value);

}  // namespace zelk
