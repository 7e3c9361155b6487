#pragma once
// Pictures kept as SVG documents (the tool bar's pictograms, the About
// box's artwork), drawn into bitmaps of any size, so that each size gets a
// sharp picture of its own.

#include <cstdint>
#include <string_view>

#include "platform/canvas/Bitmap.h"

namespace zelk {

// Draws an SVG document into a new bitmap of width x height pixels: its view
// box fitted into the bitmap (proportions kept, centred), transparent where
// the picture leaves the background. Throws BitmapError for a document that
// cannot be read or a size outside 1..Bitmap::MaxSide.
Bitmap RenderSvg(std::string_view svg, int32_t width, int32_t height);

}  // namespace zelk
