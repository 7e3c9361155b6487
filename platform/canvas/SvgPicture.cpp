/*
 * Parses an SVG document with librsvg and draws it through Cairo into a fresh, fully transparent
 * bitmap. The size is checked first, then the document is parsed, and only then is the bitmap
 * allocated, so bad input costs no pixel memory. Each failure leaves as a BitmapError carrying
 * librsvg's message where there is one.
 */
#include "platform/canvas/SvgPicture.h"

#include <librsvg/rsvg.h>

#include <memory>
#include <string>

#include "platform/canvas/CairoSupport.h"

namespace zelk {
namespace {

struct HandleFree {
  void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
struct ErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};

}  // namespace

Bitmap RenderSvg(std::string_view svg, int32_t width, int32_t height) {
  if (width < 1 || height < 1 || width > Bitmap::MaxSide || height > Bitmap::MaxSide)
    throw BitmapError("picture size out of range: " + std::to_string(width) + " x " + std::to_string(height));
  GError* raw = nullptr;
  std::unique_ptr<RsvgHandle, HandleFree> handle(
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &raw));
  // Takes ownership of whatever the parser reported, so the message is freed on both the throwing
  // and the normal path.
  std::unique_ptr<GError, ErrorFree> error(raw);
  if (!handle) throw BitmapError(std::string("unreadable SVG picture: ") + (error ? error->message : "no document"));

  Bitmap out(width, height);
  out.Fill(Argb{0});
  {
    // The inner block ends the target's life before the bitmap is returned.
    canvas_detail::CairoTarget target(out, PixelRect{0, 0, width, height}, true);
    if (!target.Valid()) throw BitmapError("no drawing context for an SVG picture");
    const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    // GLib wants the error pointer null on entry.
    raw = nullptr;
    if (!rsvg_handle_render_document(handle.get(), target.Cr(), &viewport, &raw)) {
      error.reset(raw);
      throw BitmapError(std::string("SVG picture cannot be drawn: ") + (error ? error->message : "unknown error"));
    }
  }
  return out;
}

}  // namespace zelk
