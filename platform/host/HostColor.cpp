/*
 * Wraps colour and palette objects in free functions that check their arguments before the object
 * is touched. The two component checks are also used when the application creates colours, so
 * creating and changing a colour obey the same limits. Two IHostColor methods get defaults here:
 * setting CMYK throws, and matching compares RGB values.
 */
#include "platform/host/HostColor.h"

#include <string>

namespace zelk {

void HostCheckColorComponent(int value) {
  if (value < 0 || value > 255)
    throw HostError("Colour component " + std::to_string(value) + " is outside 0..255.");
}

void HostSetColorRGB(const HostColorRef& color, int red, int green, int blue) {
  // All three are checked before the colour is changed, so a bad blue leaves the old colour whole.
  HostCheckColorComponent(red);
  HostCheckColorComponent(green);
  HostCheckColorComponent(blue);
  HostNeed(color, "colour").SetRGB(red, green, blue);
}

std::string HostColorName(const HostColorRef& color, int includeModel) {
  // The option is refused before the colour is looked at.
  if (includeModel != 0) throw HostError("Colour names with the colour model are not supported.");
  return HostNeed(color, "colour").Name();
}

std::string HostColorPaletteID(const HostColorRef& color) {
  return HostNeed(color, "colour").PaletteID();
}

HostPaletteRef HostColorPalette(const HostColorRef& color) {
  return HostNeed(color, "colour").Palette();
}

void HostColorConvertToRGB(const HostColorRef& color) { HostNeed(color, "colour").ConvertToRGB(); }

namespace {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// The object gives its components only together, so HostColorRed, HostColorGreen and HostColorBlue
// each make a full read and keep one part.
Rgb RgbOf(const HostColorRef& color) {
  Rgb v;
  HostNeed(color, "colour").GetRGB(v.r, v.g, v.b);
  return v;
}

}  // namespace

int HostColorRed(const HostColorRef& color) { return RgbOf(color).r; }
int HostColorGreen(const HostColorRef& color) { return RgbOf(color).g; }
int HostColorBlue(const HostColorRef& color) { return RgbOf(color).b; }

int HostPaletteFindColor(const HostPaletteRef& palette, const HostColorRef& color) {
  // Colour before palette: FindColor is not reached unless both are present.
  HostNeed(color, "colour");
  return HostNeed(palette, "palette").FindColor(color);
}

HostColorRef HostPaletteColor(const HostPaletteRef& palette, int index) {
  return HostNeed(palette, "palette").Color(index);
}

void HostCheckCMYKComponent(int value) {
  if (value < 0 || value > 100)
    throw HostError("CMYK component " + std::to_string(value) + " is outside 0..100.");
}

void IHostColor::SetCMYK(int, int, int, int) { throw HostError("The host has no CMYK colours."); }

void HostSetColorCMYK(const HostColorRef& color, int cyan, int magenta, int yellow, int black) {
  // As with RGB, nothing is set until all four have passed.
  for (int v : {cyan, magenta, yellow, black}) HostCheckCMYKComponent(v);
  HostNeed(color, "colour").SetCMYK(cyan, magenta, yellow, black);
}

// Works on RGB equivalents alone, so two different CMYK mixes that convert to the same RGB count
// as equal. A host that tells colour models apart has to override this.
bool IHostColor::Matches(IHostColor& other) {
  int r = 0, g = 0, b = 0, r2 = 0, g2 = 0, b2 = 0;
  GetRGB(r, g, b);
  other.GetRGB(r2, g2, b2);
  return r == r2 && g == g2 && b == b2;
}

bool HostColorMatches(const HostColorRef& color, const HostColorRef& other) {
  return HostNeed(color, "colour").Matches(HostNeed(other, "colour"));
}
// A second name for the same test, so an override of Matches changes both.
bool HostColorIsSame(const HostColorRef& color, const HostColorRef& other) { return HostColorMatches(color, other); }
void HostSetColor3(const HostColorRef& color, int first, int second, int third) {
  HostSetColorRGB(color, first, second, third);
}
}  // namespace zelk
