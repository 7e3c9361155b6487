/*
 * Turns tool numbers into picture names through one table, and names into bitmaps rendered from
 * SVG text. Filling an image list walks the table and asks the bitmap cache twice per entry, so
 * tools with the same picture name hold the same bitmap object. The table's length is checked at
 * compile time against the number of tools.
 */
#include "plugin/core/ToolPictures.h"

#include <map>
#include <string>
#include <tuple>

#include "platform/canvas/SvgPicture.h"
#include "platform/ui/StdCtrls.h"
#include "plugin/core/ToolRow.h"

namespace zelk {
namespace {

// Index n: the picture of tool n.
// clang-format off
constexpr std::string_view kToolPictures[] = {
    /*  0 */ "nesting", "cut-plot", "perimeter", "area", "cost", "time",
    /*  6 */ "weeding", "multiply", "about", "cost", "rect-nesting", "led",
    /* 12 */ "neon", "draft", "center-line", "smart-divider", "cad", "connect-paths",
    /* 18 */ "fillet", "cad", "intersection", "duplicates", "search", "search",
    /* 24 */ "cassette", "lines", "grid", "cropmarks", "reduce-nodes", "cad",
    /* 30 */ "search", "effects", "edge-roll", "contour-cutting", "separate-curve", "duplicate-edges",
    /* 36 */ "slice", "eyelets", "carrier", "align", "search", "set-size",
    /* 42 */ "cad", "cad", "cad", "cad", "dxf-export", "replace",
    /* 48 */ "reference-scale", "links", "variables", "hotwire", "route", "finger-box",
    /* 54 */ "finger-shape", "volume", "door-panels",
};
// clang-format on
static_assert(std::size(kToolPictures) == kToolCount);

}  // namespace

std::string_view ToolPictureName(int tool) {
  // Tested while still signed: cast to size_t, -1 would become a huge index.
  if (tool < 0 || tool >= static_cast<int>(std::size(kToolPictures))) return {};
  return kToolPictures[static_cast<size_t>(tool)];
}

std::shared_ptr<Bitmap> PictureBitmap(std::string_view name, int width, int height) {
  // Drawn pictures are kept for the life of the program: they never change,
  // and the tool bar is made anew after each unload of the plug-in.
  static std::map<std::tuple<std::string, int, int>, std::shared_ptr<Bitmap>> drawn;
  const std::string_view svg = PictureSvg(name);
  // An unknown name leaves before the map is touched, so it adds no entry.
  if (svg.empty()) return nullptr;
  // A new name and size gets an empty slot here, which the next line fills once; 16 x 16 and 32 x
  // 32 are separate entries.
  auto& slot = drawn[{std::string(name), width, height}];
  if (!slot) slot = std::make_shared<Bitmap>(RenderSvg(svg, width, height));
  return slot;
}

void FillToolPictures(TImageList& list) {
  // Sized up front so that a missing picture leaves null at its index and later tools keep theirs.
  list.Images.assign(std::size(kToolPictures), nullptr);
  list.LargeImages.assign(std::size(kToolPictures), nullptr);
  for (size_t i = 0; i < std::size(kToolPictures); ++i) {
    list.Images[i] = PictureBitmap(kToolPictures[i], list.Width, list.Height);
    list.LargeImages[i] = PictureBitmap(kToolPictures[i], 2 * list.Width, 2 * list.Height);
  }
}

}  // namespace zelk
