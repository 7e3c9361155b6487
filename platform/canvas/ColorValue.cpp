#include "platform/canvas/ColorValue.h"

namespace zelk {

namespace {

// RGB of the theme colours by index; indexes without a colour of their own
// give black.
ColorValue ThemeColor(uint32_t index) {
  switch (index) {
    case 0x00: return RgbColor(200, 200, 200);   // scroll bar
    case 0x01: return RgbColor(0, 0, 0);         // desktop
    case 0x02: return RgbColor(153, 180, 209);   // active caption
    case 0x03: return RgbColor(191, 205, 219);   // inactive caption
    case 0x04: return RgbColor(240, 240, 240);   // menu
    case 0x05: return ColorWhite;                // window
    case 0x06: return RgbColor(100, 100, 100);   // window frame
    case 0x07: return ColorBlack;                // menu text
    case 0x08: return ColorBlack;                // window text
    case 0x09: return ColorBlack;                // caption text
    case 0x0A: return RgbColor(180, 180, 180);   // active border
    case 0x0B: return RgbColor(244, 247, 252);   // inactive border
    case 0x0C: return RgbColor(171, 171, 171);   // application workspace
    case 0x0D: return RgbColor(0, 120, 215);     // highlight
    case 0x0E: return ColorWhite;                // highlight text
    case 0x0F: return RgbColor(240, 240, 240);   // button face
    case 0x10: return RgbColor(160, 160, 160);   // button shadow
    case 0x11: return RgbColor(109, 109, 109);   // grey text
    case 0x12: return ColorBlack;                // button text
    case 0x13: return RgbColor(67, 78, 84);      // inactive caption text
    case 0x14: return ColorWhite;                // button highlight
    case 0x15: return RgbColor(105, 105, 105);   // 3-D dark shadow
    case 0x16: return RgbColor(227, 227, 227);   // 3-D light
    case 0x17: return ColorBlack;                // tool tip text
    case 0x18: return RgbColor(255, 255, 225);   // tool tip background
    case 0x1A: return RgbColor(0, 102, 204);     // hot light
    case 0x1B: return RgbColor(185, 209, 234);   // gradient active caption
    case 0x1C: return RgbColor(215, 228, 242);   // gradient inactive caption
    case 0x1D: return RgbColor(0, 120, 215);     // menu highlight
    case 0x1E: return RgbColor(240, 240, 240);   // menu bar
    default: return ColorBlack;
  }
}

}  // namespace

ColorValue ResolveColor(ColorValue c) {
  const auto u = static_cast<uint32_t>(c);
  if ((u & 0xFF000000u) == 0xFF000000u) return ThemeColor(u & 0xFFu);
  return static_cast<ColorValue>(u & 0x00FFFFFFu);
}

uint8_t RedOf(ColorValue c) { return static_cast<uint8_t>(ResolveColor(c)); }
uint8_t GreenOf(ColorValue c) { return static_cast<uint8_t>(ResolveColor(c) >> 8); }
uint8_t BlueOf(ColorValue c) { return static_cast<uint8_t>(ResolveColor(c) >> 16); }

Argb ColorValueToArgb(ColorValue c, uint8_t alpha) {
  const ColorValue r = ResolveColor(c);
  return MakeArgb(alpha, static_cast<uint8_t>(r), static_cast<uint8_t>(r >> 8), static_cast<uint8_t>(r >> 16));
}

ColorValue ArgbToColorValue(Argb c) { return RgbColor(RedOfArgb(c), GreenOfArgb(c), BlueOfArgb(c)); }

}  // namespace zelk
