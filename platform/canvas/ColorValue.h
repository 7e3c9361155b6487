#pragma once
// Colours of the drawing layer.
//
// ColorValue is the colour the plug-in stores in its records and settings
// files: a 32-bit integer 0x00BBGGRR (red in the low byte, red + 256 green +
// 65536 blue). Values with the high byte 0xFF name a colour of the user
// interface's theme by index (button face, window, highlight ...); they are
// resolved to RGB when drawn. The plain canvas (Canvas) takes ColorValue.
//
// Argb is 0xAARRGGBB with straight (not premultiplied) alpha; the
// anti-aliased graphics (Graphics) and pixel access with alpha take Argb.

#include <cstdint>

namespace zelk {

using ColorValue = int32_t;
using Argb = uint32_t;

// Basic colours.
inline constexpr ColorValue ColorBlack = 0x000000;
inline constexpr ColorValue ColorMaroon = 0x000080;
inline constexpr ColorValue ColorGreen = 0x008000;
inline constexpr ColorValue ColorOlive = 0x008080;
inline constexpr ColorValue ColorNavy = 0x800000;
inline constexpr ColorValue ColorPurple = 0x800080;
inline constexpr ColorValue ColorTeal = 0x808000;
inline constexpr ColorValue ColorGray = 0x808080;
inline constexpr ColorValue ColorSilver = 0xC0C0C0;
inline constexpr ColorValue ColorRed = 0x0000FF;
inline constexpr ColorValue ColorLime = 0x00FF00;
inline constexpr ColorValue ColorYellow = 0x00FFFF;
inline constexpr ColorValue ColorBlue = 0xFF0000;
inline constexpr ColorValue ColorFuchsia = 0xFF00FF;
inline constexpr ColorValue ColorAqua = 0xFFFF00;
inline constexpr ColorValue ColorWhite = 0xFFFFFF;

// Theme colours (0xFF000000 + the theme's colour index).
inline constexpr ColorValue ColorWindow = static_cast<int32_t>(0xFF000005u);
inline constexpr ColorValue ColorWindowText = static_cast<int32_t>(0xFF000008u);
inline constexpr ColorValue ColorHighlight = static_cast<int32_t>(0xFF00000Du);
inline constexpr ColorValue ColorHighlightText = static_cast<int32_t>(0xFF00000Eu);
inline constexpr ColorValue ColorBtnFace = static_cast<int32_t>(0xFF00000Fu);
inline constexpr ColorValue ColorBtnShadow = static_cast<int32_t>(0xFF000010u);
inline constexpr ColorValue ColorGrayText = static_cast<int32_t>(0xFF000011u);
inline constexpr ColorValue ColorBtnText = static_cast<int32_t>(0xFF000012u);
inline constexpr ColorValue ColorInfoBk = static_cast<int32_t>(0xFF000018u);
// "No colour" and "the control's default", as stored by the component model.
inline constexpr ColorValue ColorNone = 0x1FFFFFFF;
inline constexpr ColorValue ColorDefault = 0x20000000;

constexpr ColorValue RgbColor(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<ColorValue>(r | (g << 8) | (b << 16));
}

// Theme colours become their RGB value; any other value keeps its low three
// bytes. The result always lies in 0 .. 0xFFFFFF.
ColorValue ResolveColor(ColorValue c);

// Components of a colour value, after resolving theme colours.
uint8_t RedOf(ColorValue c);
uint8_t GreenOf(ColorValue c);
uint8_t BlueOf(ColorValue c);

constexpr Argb MakeArgb(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
  return (Argb{a} << 24) | (Argb{r} << 16) | (Argb{g} << 8) | Argb{b};
}
constexpr uint8_t AlphaOfArgb(Argb c) { return static_cast<uint8_t>(c >> 24); }
constexpr uint8_t RedOfArgb(Argb c) { return static_cast<uint8_t>(c >> 16); }
constexpr uint8_t GreenOfArgb(Argb c) { return static_cast<uint8_t>(c >> 8); }
constexpr uint8_t BlueOfArgb(Argb c) { return static_cast<uint8_t>(c); }

// Colour value to ARGB with the given alpha (red and blue bytes swap places).
Argb ColorValueToArgb(ColorValue c, uint8_t alpha = 255);
// ARGB to a colour value; the alpha is dropped.
ColorValue ArgbToColorValue(Argb c);

}  // namespace zelk
