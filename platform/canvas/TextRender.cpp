/*
 * Measures and draws single lines of text with Cairo's simple text calls. Measuring and drawing
 * both go through ApplyFont and CleanText, so a measured width belongs to the same face, size and
 * characters that DrawTextLine shows. Measuring works on a throwaway context, drawing on the
 * caller's, whose state is put back afterwards.
 */
#include "platform/canvas/TextRender.h"

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <memory>

#include "platform/base/TextUtil.h"

namespace zelk::canvas_detail {

namespace {

struct ContextDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

// A context on a one-pixel surface, for measuring.
ContextPtr ScratchContext() {
  // The context holds its own reference to the surface, so the local one is dropped at once and
  // the surface goes with the context.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  ContextPtr cr(cairo_create(s));
  cairo_surface_destroy(s);
  return cr;
}

void SelectFace(cairo_t* cr, const TextFont& font) {
  const std::string family = font.Name.empty() ? std::string("sans-serif") : CleanText(font.Name);
  cairo_select_font_face(cr, family.c_str(), font.Italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         font.Bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  // Metric hinting rounds ascent, descent and advances to whole device pixels, which keeps line
  // heights and widths even.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

// The em size in pixels for the font's height.
double EmSize(const TextFont& font) {
  if (font.Height < 0) return -static_cast<double>(font.Height);
  if (font.Height == 0) return 11;
  // A cell height: scale by the face's own ascent plus descent.
  ContextPtr cr = ScratchContext();
  SelectFace(cr.get(), font);
  // Measuring at size 1000 makes the rounding of hinted metrics negligible. If ascent plus descent
  // come to 1200 there, the ratio is 1.2 and a cell height of 24 gives an em size of 20. A face
  // that reports no height uses the cell height itself as em size.
  cairo_set_font_size(cr.get(), 1000);
  cairo_font_extents_t fe;
  cairo_font_extents(cr.get(), &fe);
  const double cell = (fe.ascent + fe.descent) / 1000;
  return cell > 0 ? font.Height / cell : font.Height;
}

void ApplyFont(cairo_t* cr, const TextFont& font) {
  SelectFace(cr, font);
  cairo_set_font_size(cr, EmSize(font));
}

}  // namespace

std::string CleanText(std::string_view text) {
  std::u32string wide = Utf8ToUtf32(text);
  // Zero is replaced as well as surrogates and values past U+10FFFF, since the text is later
  // passed as a C string and would end at the first zero.
  for (char32_t& c : wide)
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c == 0) c = 0xFFFD;
  return Utf32ToUtf8(wide);
}

FontMetrics MeasureFont(const TextFont& font) {
  ContextPtr cr = ScratchContext();
  ApplyFont(cr.get(), font);
  cairo_font_extents_t fe;
  cairo_font_extents(cr.get(), &fe);
  // The 1e-9 below keeps a sum such as 13.0000000001 from being rounded up to 14.
  FontMetrics m;
  m.Ascent = fe.ascent;
  m.Descent = fe.descent;
  // A font asked for by its cell height has exactly that height.
  m.CellHeight = font.Height > 0 ? font.Height : static_cast<int32_t>(std::ceil(fe.ascent + fe.descent - 1e-9));
  return m;
}

double MeasureText(const TextFont& font, std::string_view text) {
  if (text.empty()) return 0;
  ContextPtr cr = ScratchContext();
  ApplyFont(cr.get(), font);
  const std::string clean = CleanText(text);
  cairo_text_extents_t te;
  cairo_text_extents(cr.get(), clean.c_str(), &te);
  return te.x_advance;
}

void DrawTextLine(cairo_t* cr, const TextFont& font, double x, double top, std::string_view text, Argb color) {
  if (text.empty()) return;
  // Saves font, colour and path position settings, so the caller's context comes back as it was
  // apart from the new pixels.
  cairo_save(cr);
  ApplyFont(cr, font);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  const std::string clean = CleanText(text);
  cairo_set_source_rgba(cr, RedOfArgb(color) / 255.0, GreenOfArgb(color) / 255.0, BlueOfArgb(color) / 255.0,
                        AlphaOfArgb(color) / 255.0);
  const double baseline = top + fe.ascent;
  cairo_move_to(cr, x, baseline);
  cairo_show_text(cr, clean.c_str());
  if (font.Underline || font.StrikeOut) {
    cairo_text_extents_t te;
    cairo_text_extents(cr, clean.c_str(), &te);
    // A twelfth of the ascent, at least one pixel: an ascent of 24 gives 2, one of 11 gives 1. The
    // bar's top edge is rounded too, so that it stays crisp under a whole-pixel transform.
    const double thickness = std::max(1.0, std::round(fe.ascent / 12));
    auto bar = [&](double y) {
      cairo_rectangle(cr, x, std::round(y), te.x_advance, thickness);
      cairo_fill(cr);
    };
    if (font.Underline) bar(baseline + std::max(1.0, fe.descent / 3));
    if (font.StrikeOut) bar(baseline - fe.ascent / 3);
  }
  cairo_restore(cr);
}

}  // namespace zelk::canvas_detail

namespace zelk {

void ReleaseFontCaches() {
  // Cairo goes first, because its cached fonts hold on to Fontconfig objects that must be released
  // before FcFini.
  cairo_debug_reset_static_data();
  FcFini();
}

}  // namespace zelk
