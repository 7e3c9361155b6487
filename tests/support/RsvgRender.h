#pragma once

#include <string>

namespace zelk::test {

// Draws an SVG file with librsvg's rsvg-convert into a PNG file of
// widthPx x heightPx pixels on white (without a height, in the drawing's
// proportions), as an independent reader sees it; false when the program
// is missing or refuses the file.
bool RenderWithRsvg(const std::string& svg, const std::string& png, int widthPx, int heightPx = 0);

}  // namespace zelk::test
