#pragma once
// The font of a canvas or of text drawn by the anti-aliased graphics.

#include <cstdint>
#include <string>

#include "platform/canvas/ColorValue.h"

namespace zelk {

struct TextFont {
  // Family name; a family that is not installed falls back to the system's
  // sans-serif face.
  std::string Name = "Tahoma";
  // Negative: the character height (em size) in pixels; positive: the cell
  // height (ascent plus descent) in pixels; 0: the default height of 11.
  int32_t Height = -11;
  ColorValue Color = ColorBlack;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;

  // Size in points at 96 pixels per inch: Height = -Size x 96 / 72, rounded.
  int32_t Size() const;
  void SetSize(int32_t points);

  friend bool operator==(const TextFont&, const TextFont&) = default;
};

// Frees the font caches that the drawing library and the font lookup keep
// for the whole run. Call it at the very end of a program that is checked
// for leaks (the test programs); nothing may draw text afterwards.
void ReleaseFontCaches();

}  // namespace zelk
