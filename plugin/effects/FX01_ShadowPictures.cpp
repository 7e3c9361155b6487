// The pictures of the shadow dialogs: a letter with its shadow as the
// effect casts it, with the relief's gap and the contour's band as the
// two options ask, drawn from SVG so that they stay sharp at any size.

#include <cstdio>
#include <memory>
#include <string>

#include "platform/canvas/Bitmap.h"
#include "platform/canvas/SvgPicture.h"
#include "plugin/effects/FX01_ShadowForm.h"

namespace zelk {

namespace {

// The letter "A" standing on the base line y = 92 of a 264 x 110 view box.
constexpr const char* kLetter =
    "M 62 92 L 94 18 L 116 18 L 148 92 L 126 92 L 120 76 L 90 76 L 84 92 Z M 96 60 L 114 60 L 105 36 Z";
constexpr double kBase = 92;
constexpr double kRelief = 4, kContour = 5;

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", v);
  return text;
}

// The letter drawn with transform, filled with fill and outlined with an
// outline of width (none when 0) in the same colour, as wide on each side as
// the band it stands for.
std::string LetterPath(const std::string& transform, const char* fill, double band) {
  std::string s = "<path d=\"" + std::string(kLetter) + "\" fill-rule=\"evenodd\" fill=\"" + fill + "\"";
  if (!transform.empty()) s += " transform=\"" + transform + "\"";
  if (band > 0)
    s += " stroke=\"" + std::string(fill) + "\" stroke-width=\"" + Number(2 * band) + "\" stroke-linejoin=\"miter\"";
  return s + "/>\n";
}

// The transforms that carry the letter to its shadow copies.
std::vector<std::string> ShadowCopies(int effect) {
  switch (effect) {
    case 1:  // right and up
      return {"translate(18 -14)"};
    case 2: {  // lying on the base line, slanted to the right, half as high
      const double squash = 0.45, lean = 1.1;
      return {"matrix(1 0 " + Number(-lean * squash) + " " + Number(squash) + " " + Number(lean * squash * kBase) +
              " " + Number(kBase * (1 - squash)) + ")"};
    }
    default: {  // steps towards a vanishing point up and to the right
      std::vector<std::string> out;
      const double vx = 250, vy = 4;
      constexpr int kSteps = 80;  // close enough to draw the sides smooth
      for (int i = 1; i <= kSteps; ++i) {
        const double s = 1 - 0.35 * i / kSteps;
        out.push_back("matrix(" + Number(s) + " 0 0 " + Number(s) + " " + Number(vx * (1 - s)) + " " +
                      Number(vy * (1 - s)) + ")");
      }
      return out;
    }
  }
}

}  // namespace

std::shared_ptr<Bitmap> ShadowPicture(int effect, bool relief, bool contour, int width, int height) {
  const double band = contour ? kContour + (relief ? kRelief : 0) : 0;
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 264 110\">\n"
      "<rect width=\"264\" height=\"110\" fill=\"#ffffff\"/>\n"
      "<line x1=\"8\" y1=\"92\" x2=\"256\" y2=\"92\" stroke=\"#b0b0b0\" stroke-width=\"1\"/>\n";
  // The shadow: the copies, and with a contour the band round the letter.
  for (const std::string& t : ShadowCopies(effect)) svg += LetterPath(t, "#000000", band);
  if (contour) svg += LetterPath("", "#000000", band);
  // The relief's gap, then the letter on top.
  if (relief) svg += LetterPath("", "#ffffff", kRelief);
  svg += "<path d=\"" + std::string(kLetter) +
         "\" fill-rule=\"evenodd\" fill=\"#f2c14e\" stroke=\"#2d3b55\" stroke-width=\"1.2\"/>\n</svg>\n";
  return std::make_shared<Bitmap>(RenderSvg(svg, width, height));
}

}  // namespace zelk
