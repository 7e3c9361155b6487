#pragma once
// A colour object: made by the application, or the colour of a fill or an
// outline (then changing it changes the fill or outline). Colours may come
// from a palette.

#include <string>

#include "platform/host/HostTypes.h"

namespace zelk {

// The palette identifier of a colour that belongs to no palette.
inline constexpr const char* kHostNoPaletteID = "00000000-0000-0000-0000-000000000000";

class IHostColor {
 public:
  virtual ~IHostColor() = default;
  // Makes the colour an RGB colour; components 0..255, anything else throws.
  virtual void SetRGB(int red, int green, int blue) = 0;
  // The colour's name (empty when it has none).
  virtual std::string Name() = 0;
  // The identifier of the palette the colour comes from, kHostNoPaletteID
  // when none.
  virtual std::string PaletteID() = 0;
  // That palette; throws when the colour comes from none.
  virtual HostPaletteRef Palette() = 0;
  // Turns the colour into the nearest RGB colour in place.
  virtual void ConvertToRGB() = 0;
  // The colour's red, green and blue components, 0..255 (a colour of
  // another model gives its RGB equivalent).
  virtual void GetRGB(int& red, int& green, int& blue) = 0;
  // Makes the colour a CMYK colour; components 0..100. (A host without CMYK
  // throws.)
  virtual void SetCMYK(int cyan, int magenta, int yellow, int black);
  // Whether both colours are of one model with the same components (names
  // do not count). The default compares the RGB equivalents.
  virtual bool Matches(IHostColor& other);
};

// A named list of colours.
class IHostPalette {
 public:
  virtual ~IHostPalette() = default;
  // The 1-based index of the palette entry matching the colour, 0 when none.
  virtual int FindColor(const HostColorRef& color) = 0;
  // The entry at a 1-based index; throws out of range.
  virtual HostColorRef Color(int index) = 0;
};

void HostSetColorRGB(const HostColorRef& color, int red, int green, int blue);
// The colour's three components (HostCreateColor3): here RGB.
void HostSetColor3(const HostColorRef& color, int first, int second, int third);
// Components 0..100; anything else throws.
void HostSetColorCMYK(const HostColorRef& color, int cyan, int magenta, int yellow, int black);
// includeModel must be 0 (the name alone).
std::string HostColorName(const HostColorRef& color, int includeModel = 0);
std::string HostColorPaletteID(const HostColorRef& color);
HostPaletteRef HostColorPalette(const HostColorRef& color);
void HostColorConvertToRGB(const HostColorRef& color);
int HostColorRed(const HostColorRef& color);
int HostColorGreen(const HostColorRef& color);
int HostColorBlue(const HostColorRef& color);
// Non-zero when the colours match (IHostColor::Matches).
bool HostColorMatches(const HostColorRef& color, const HostColorRef& other);
// Non-zero when the colours are the same (IHostColor::Matches).
bool HostColorIsSame(const HostColorRef& color, const HostColorRef& other);
int HostPaletteFindColor(const HostPaletteRef& palette, const HostColorRef& color);
HostColorRef HostPaletteColor(const HostPaletteRef& palette, int index);

// Throws HostError unless 0 <= value <= 255.
void HostCheckColorComponent(int value);
// Throws HostError unless 0 <= value <= 100.
void HostCheckCMYKComponent(int value);

}  // namespace zelk
