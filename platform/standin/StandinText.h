#pragma once
// Outlines of text for the stand-in host, drawn from the DejaVu fonts with
// FreeType: what a text shape looks like, how big its box is, and what it
// becomes when converted to curves.

#include <string>

#include "platform/standin/StandinGeometry.h"

namespace zelk::standin {

// The family every other font name falls back to.
inline constexpr const char* kDefaultFontName = "DejaVu Sans";

// The outlines of a UTF-8 text in a font of the given size in points, in
// millimetres, Y upwards, the first line's baseline starting at (0, 0).
// Lines break at "\n" and step down by the font's line height. Unknown
// font names fall back to DejaVu Sans; throws HostError when no font file
// can be loaded or the text is not valid UTF-8.
bool IsValidUtf8(const std::string& text);

CurveData TextOutline(const std::string& text, const std::string& fontName, double sizePoints);

}  // namespace zelk::standin
