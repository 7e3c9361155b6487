#include "platform/host/HostColor.h"

#include <string>

namespace zelk {

void HostCheckColorComponent(int value) {
  if (value < 0 || value > 255)
    throw HostError("Colour component " + std::to_string(value) + " is outside 0..255.");
}

void HostSetColorRGB(const HostColorRef& color, int red, int green, int blue) {
  HostCheckColorComponent(red);
  HostCheckColorComponent(green);
  HostCheckColorComponent(blue);
  HostNeed(color, "colour").SetRGB(red, green, blue);
}

}  // namespace zelk
