#pragma once
// Text measuring and drawing over the drawing library (one line at a time).

#include <cairo.h>

#include <string>
#include <string_view>

#include "platform/canvas/ColorValue.h"
#include "platform/canvas/TextFont.h"

namespace zelk::canvas_detail {

struct FontMetrics {
  double Ascent = 0;
  double Descent = 0;
  int32_t CellHeight = 0;  // ascent plus descent, rounded up: the height of a line
};

// Valid UTF-8 for the drawing library: broken sequences become U+FFFD.
std::string CleanText(std::string_view text);

FontMetrics MeasureFont(const TextFont& font);
// Advance width of one line in pixels.
double MeasureText(const TextFont& font, std::string_view text);
// Draws one line with its cell's top-left corner at (x, top) in the
// context's current coordinates, with underline and strike-out.
void DrawTextLine(cairo_t* cr, const TextFont& font, double x, double top, std::string_view text, Argb color);

}  // namespace zelk::canvas_detail
