#pragma once
// The plug-in's own pictures, kept as SVG documents in plugin/core/pictures:
// one pictogram per tool for the tool bar, its menus and tooltips, and the
// About box's artwork. Each is drawn at the size it is shown at.

#include <memory>
#include <string_view>

#include "platform/canvas/Bitmap.h"

namespace zelk {

class TImageList;

// The SVG text of the picture file NAME.svg; empty when there is none.
std::string_view PictureSvg(std::string_view name);

// The name of the picture of a tool number (0..56; tools that run the same
// launcher share one); empty for other numbers.
std::string_view ToolPictureName(int tool);

// A picture drawn at width x height pixels. Pictures are drawn once per
// size and then shared (they are never changed). Null when there is no such
// picture.
std::shared_ptr<Bitmap> PictureBitmap(std::string_view name, int width, int height);

// Fills an image list with the tool pictures, index n for tool n: each
// drawn at the list's size and, for enlarged views and high-density
// screens, at twice that size.
void FillToolPictures(TImageList& list);

}  // namespace zelk
