// The pictures of the effects palette's buttons: small SVG pictograms in the
// colours of the tool bar's, drawn at the list's size and at twice it.

#include <array>
#include <memory>
#include <string_view>

#include "platform/canvas/SvgPicture.h"
#include "platform/ui/StdCtrls.h"
#include "plugin/effects/Effects2014Form.h"

namespace zelk {

namespace {

// Effect n is picture n - 1; each on a 16 x 16 view box.
constexpr std::array<std::string_view, kEffectCount> kEffectPictures = {{
    // Shadow on wall: the letter with its shadow up and to the right.
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16">
  <rect x="5.5" y="1.5" width="9" height="9" fill="#2d3b55"/>
  <rect x="1.5" y="5.5" width="9" height="9" fill="#f2c14e" stroke="#2d3b55" stroke-width="0.8"/>
</svg>)svg",
    // Shadow on floor: the letter standing, its shadow slanted on the ground.
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16">
  <path d="M9 14.5 L15 14.5 L12 10 L8 10 Z" fill="#2d3b55"/>
  <rect x="2.5" y="3.5" width="6.5" height="11" fill="#f2c14e" stroke="#2d3b55" stroke-width="0.8"/>
</svg>)svg",
    // Extrude: the letter with its depth towards a vanishing point.
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16">
  <path d="M1.5 6.5 L6.5 1.5 L14.5 1.5 L14.5 9.5 L9.5 14.5 Z" fill="#2d3b55"/>
  <rect x="1.5" y="6.5" width="8" height="8" fill="#f2c14e" stroke="#2d3b55" stroke-width="0.8"/>
</svg>)svg",
    // Advanced contour: outlines around the letter.
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16">
  <rect x="1" y="1" width="14" height="14" rx="3" fill="none" stroke="#e4572e" stroke-width="0.9"/>
  <rect x="3.2" y="3.2" width="9.6" height="9.6" rx="1.6" fill="none" stroke="#e4572e" stroke-width="0.9"/>
  <rect x="5.5" y="5.5" width="5" height="5" fill="#f2c14e" stroke="#2d3b55" stroke-width="0.8"/>
</svg>)svg",
    // Magic trim: two overlapping shapes, the lower one cut back.
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16">
  <path d="M1.5 1.5 H10.5 V4.5 H5.5 V10.5 H1.5 Z" fill="#2d3b55"/>
  <rect x="6.5" y="5.5" width="8" height="9" fill="#f2c14e" stroke="#2d3b55" stroke-width="0.8"/>
</svg>)svg",
    // Slice: the letter cut into strips.
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16">
  <rect x="2" y="1.5" width="12" height="3" fill="#f2c14e" stroke="#2d3b55" stroke-width="0.8"/>
  <rect x="2" y="6.5" width="12" height="3" fill="#f2c14e" stroke="#2d3b55" stroke-width="0.8"/>
  <rect x="2" y="11.5" width="12" height="3" fill="#f2c14e" stroke="#2d3b55" stroke-width="0.8"/>
</svg>)svg",
    // Process sharp nodes: a corner rounded off.
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16">
  <path d="M2 14.5 V7 A5 5 0 0 1 7 2 H14.5" fill="none" stroke="#2d3b55" stroke-width="1.6"/>
  <path d="M2 6 V2 H6" fill="none" stroke="#e4572e" stroke-width="0.9" stroke-dasharray="1.2 1"/>
</svg>)svg",
    // Random copy: copies scattered at random.
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16">
  <rect x="1.5" y="2" width="4" height="4" fill="#f2c14e" stroke="#2d3b55" stroke-width="0.7"/>
  <rect x="9" y="1" width="5" height="5" fill="#f2c14e" stroke="#2d3b55" stroke-width="0.7" transform="rotate(20 11.5 3.5)"/>
  <rect x="5" y="8" width="6" height="6" fill="#f2c14e" stroke="#2d3b55" stroke-width="0.7" transform="rotate(-15 8 11)"/>
  <rect x="12" y="10.5" width="3" height="3" fill="#f2c14e" stroke="#2d3b55" stroke-width="0.7"/>
</svg>)svg",
    // Circles fill: a shape filled with circles of a few sizes.
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16">
  <rect x="1" y="1" width="14" height="14" rx="2" fill="none" stroke="#2d3b55" stroke-width="0.9"/>
  <circle cx="5" cy="5" r="2.4" fill="#f2c14e" stroke="#2d3b55" stroke-width="0.6"/>
  <circle cx="10.8" cy="5.2" r="1.7" fill="#f2c14e" stroke="#2d3b55" stroke-width="0.6"/>
  <circle cx="6" cy="11" r="1.8" fill="#f2c14e" stroke="#2d3b55" stroke-width="0.6"/>
  <circle cx="11" cy="10.5" r="2.4" fill="#f2c14e" stroke="#2d3b55" stroke-width="0.6"/>
</svg>)svg",
    // Puzzle: a piece with its knobs.
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16">
  <path d="M2 4 H6 A2 2 0 1 1 10 4 H13 V8 A2 2 0 1 0 13 12 V14.5 H2 V11 A2 2 0 1 1 2 7 Z" fill="#f2c14e" stroke="#2d3b55" stroke-width="0.8" stroke-linejoin="round"/>
</svg>)svg",
    // Fit to path: shapes set along a curve.
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16">
  <path d="M1 13 C5 3, 11 3, 15 13" fill="none" stroke="#e4572e" stroke-width="0.8"/>
  <rect x="1.3" y="9.3" width="3" height="3" fill="#f2c14e" stroke="#2d3b55" stroke-width="0.6" transform="rotate(-55 2.8 10.8)"/>
  <rect x="6.5" y="4.5" width="3" height="3" fill="#f2c14e" stroke="#2d3b55" stroke-width="0.6"/>
  <rect x="11.7" y="9.3" width="3" height="3" fill="#f2c14e" stroke="#2d3b55" stroke-width="0.6" transform="rotate(55 13.2 10.8)"/>
</svg>)svg",
}};

}  // namespace

void FillEffectPictures(TImageList& list) {
  list.Images.clear();
  list.LargeImages.clear();
  for (std::string_view svg : kEffectPictures) {
    list.Images.push_back(std::make_shared<Bitmap>(RenderSvg(svg, list.Width, list.Height)));
    list.LargeImages.push_back(std::make_shared<Bitmap>(RenderSvg(svg, 2 * list.Width, 2 * list.Height)));
  }
}

}  // namespace zelk
