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
constexpr std::string_view kToolPictures[] = {
    "nesting",         "cut-plot",       "perimeter",       "area",          "cost",          "time",
    "weeding",         "multiply",       "about",           "cost",          "rect-nesting",  "led",
    "neon",            "draft",          "center-line",     "smart-divider", "cad",           "connect-paths",
    "fillet",          "cad",            "intersection",    "duplicates",    "search",        "search",
    "cassette",        "lines",          "grid",            "cropmarks",     "reduce-nodes",  "cad",
    "search",          "effects",        "edge-roll",       "contour-cutting", "separate-curve", "duplicate-edges",
    "slice",           "eyelets",        "carrier",         "align",         "search",        "set-size",
    "cad",             "cad",            "cad",             "cad",           "dxf-export",    "replace",
    "reference-scale", "links",          "variables",       "hotwire",       "route",         "finger-box",
    "finger-shape",    "volume",         "door-panels",
};
static_assert(std::size(kToolPictures) == kToolCount);

}  // namespace

std::string_view ToolPictureName(int tool) {
  if (tool < 0 || tool >= static_cast<int>(std::size(kToolPictures))) return {};
  return kToolPictures[static_cast<size_t>(tool)];
}

std::shared_ptr<Bitmap> PictureBitmap(std::string_view name, int width, int height) {
  // Drawn pictures are kept for the life of the program: they never change,
  // and the tool bar is made anew after each unload of the plug-in.
  static std::map<std::tuple<std::string, int, int>, std::shared_ptr<Bitmap>> drawn;
  const std::string_view svg = PictureSvg(name);
  if (svg.empty()) return nullptr;
  auto& slot = drawn[{std::string(name), width, height}];
  if (!slot) slot = std::make_shared<Bitmap>(RenderSvg(svg, width, height));
  return slot;
}

void FillToolPictures(TImageList& list) {
  list.Images.assign(std::size(kToolPictures), nullptr);
  list.LargeImages.assign(std::size(kToolPictures), nullptr);
  for (size_t i = 0; i < std::size(kToolPictures); ++i) {
    list.Images[i] = PictureBitmap(kToolPictures[i], list.Width, list.Height);
    list.LargeImages[i] = PictureBitmap(kToolPictures[i], 2 * list.Width, 2 * list.Height);
  }
}

}  // namespace zelk
