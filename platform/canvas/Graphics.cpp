/*
 * Draws shapes, text and images on a bitmap through cairo, opening a CairoTarget for each drawing
 * call. The shape methods build a GraphicsPath and pass its elements to Stroke or Fill, which map
 * the points to device pixels with transform_, half a pixel further on, and paint them within
 * ClipRect(). Text and images set up cairo themselves and leave out the half pixel. Between calls
 * only the settings last: transform, clip and the two quality flags. A singular transform or
 * points that are not finite make a call return without drawing.
 */
#include "platform/canvas/Graphics.h"

#include <cmath>
#include <vector>

#include "platform/canvas/CairoSupport.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/TextRender.h"

namespace zelk {

using canvas_detail::CairoTarget;

namespace {

// Offset that puts whole-number coordinates on pixel centres.
constexpr double CentreOffset = 0.5;

// Leaves out DX and DY, because Stroke uses this only to shape the pen; its path points already
// carry the translation.
cairo_matrix_t LinearPart(const AffineTransform& t) {
  cairo_matrix_t m;
  cairo_matrix_init(&m, t.M11, t.M12, t.M21, t.M22, 0, 0);
  return m;
}

// Cairo puts a context into an error state when it is given a singular matrix, so drawing stops
// here first. DX and DY are not looked at; callers test the mapped points instead.
bool Invertible(const AffineTransform& t) {
  const double det = t.M11 * t.M22 - t.M12 * t.M21;
  return std::isfinite(det) && det != 0;
}

// The largest factor by which the transform stretches a length.
double MaxScale(const AffineTransform& t) {
  // Compares the lengths of the transformed unit vectors: scaling by 2 across and 3 down gives 3.
  return std::max(std::hypot(t.M11, t.M12), std::hypot(t.M21, t.M22));
}

// End point and direction of every open figure.
struct FigureEnd {
  FloatPoint End;
  FloatPoint From;  // a point before the end along the figure
};

// A figure is recorded when the next Move or the end of the path shows that it stayed open; Close
// drops it. For Move (0,0), Line (10,0), Line (10,0) the result is End (10,0) with From (0,0).
std::vector<FigureEnd> OpenFigureEnds(std::span<const PathElement> path) {
  std::vector<FigureEnd> ends;
  bool open = false;
  bool hasSegment = false;
  FloatPoint current, from;
  auto finish = [&] {
    if (open && hasSegment) ends.push_back({current, from});
    hasSegment = false;
  };
  for (const PathElement& e : path) {
    switch (e.Type) {
      case PathElement::Kind::Move:
        finish();
        open = true;
        current = e.P[0];
        break;
      case PathElement::Kind::Line:
        // A line to the same point has no direction, so the earlier from stays in force.
        if (!(e.P[0] == current)) {
          from = current;
          hasSegment = true;
        }
        current = e.P[0];
        break;
      case PathElement::Kind::Cubic:
        // A curve arrives along the line from its second control point. Where that coincides with
        // the end, the first control point gives the direction, and failing that the start.
        from = !(e.P[1] == e.P[2]) ? e.P[1] : !(e.P[0] == e.P[2]) ? e.P[0] : current;
        if (!(from == e.P[2])) hasSegment = true;
        current = e.P[2];
        break;
      case PathElement::Kind::Close:
        open = false;
        hasSegment = false;
        break;
    }
  }
  // No Move follows the last figure, so it is recorded here.
  finish();
  return ends;
}

std::vector<PathElement> RectPath(const FloatRect& r) {
  GraphicsPath p;
  p.AddRectangle(r);
  return p.Elements();
}

}  // namespace

Graphics::Graphics(Bitmap& target) : bitmap_(&target) {}

Graphics::Graphics(Canvas& canvas) : bitmap_(&canvas.Target()), clip_(canvas.ClipRect()), clipSet_(true) {}

void Graphics::TranslateTransform(double dx, double dy) {
  // The new step comes first and the old transform after it: TranslateTransform(10, 0) followed by
  // ScaleTransform(2, 2) takes x = 3 to 3 * 2 + 10 = 16.
  transform_ = AffineTransform::Translation(dx, dy).Then(transform_);
}

void Graphics::ScaleTransform(double sx, double sy) { transform_ = AffineTransform::Scaling(sx, sy).Then(transform_); }

void Graphics::RotateTransform(double degrees) { transform_ = AffineTransform::Rotation(degrees).Then(transform_); }

PixelRect Graphics::ClipRect() const {
  const PixelRect all{0, 0, bitmap_->Width(), bitmap_->Height()};
  // The cut to the bitmap is made on every call and not stored, so clip_ stays correct when the
  // bitmap changes size.
  return clipSet_ ? clip_.Intersect(all) : all;
}

void Graphics::SetClipRect(const PixelRect& rect) {
  clip_ = rect;
  clipSet_ = true;
}

void Graphics::ResetClipRect() { clipSet_ = false; }

void Graphics::Clear(Argb color) {
  CairoTarget t(*bitmap_, ClipRect(), antialias_);
  if (!t.Valid()) return;
  // SOURCE replaces pixels where the default operator would blend, so a transparent colour really
  // erases.
  cairo_set_operator(t.Cr(), CAIRO_OPERATOR_SOURCE);
  canvas_detail::SetSourceArgb(t.Cr(), color);
  cairo_paint(t.Cr());
}

void Graphics::Stroke(const GraphicsPen& pen, std::span<const PathElement> path) {
  if (path.empty() || !Invertible(transform_) || !std::isfinite(pen.Width)) return;
  const auto device = canvas_detail::ToDevice(path, transform_, CentreOffset);
  // Finite input can still overflow in the transform, so the test is made on the mapped points.
  if (!canvas_detail::AllFinite(device)) return;
  CairoTarget t(*bitmap_, ClipRect(), antialias_);
  if (!t.Valid()) return;
  cairo_t* cr = t.Cr();
  const double scale = MaxScale(transform_);
  // The pen is later scaled by the transform, so a hairline is divided by the scale first: at
  // scale 4 it is 0.25 units wide, which comes out as one pixel.
  const double width = pen.Width > 0 ? pen.Width : 1 / scale;
  // The pen paints beyond the path, so the margin grows with its width in pixels: width 2 at scale
  // 3 gives 2 * 3 * 4 + 16 = 40. The cap keeps huge pens from asking for more than 1e5 + 16.
  canvas_detail::AppendDevicePath(cr, device, t.Guard(std::min(width * scale * 4, 1e5) + 16), true);
  // Cairo maps points as they enter the path, so a matrix set after the path changes only the pen.
  // This order must stay.
  const cairo_matrix_t linear = LinearPart(transform_);
  cairo_set_matrix(cr, &linear);  // pen width and dashes are in drawing units
  cairo_set_line_width(cr, width);
  switch (pen.Cap) {
    case LineCap::Flat: cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT); break;
    case LineCap::Square: cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE); break;
    case LineCap::Round: cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND); break;
  }
  switch (pen.Join) {
    case LineJoin::Miter: cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER); break;
    case LineJoin::Bevel: cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL); break;
    case LineJoin::Round: cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND); break;
  }
  // Joints sharper than about 11.5 degrees are bevelled, as their mitre would be longer than ten
  // pen widths.
  cairo_set_miter_limit(cr, 10);
  std::vector<double> dashes;
  switch (pen.Dash) {
    case DashStyle::Solid: break;
    case DashStyle::Dash: dashes = {3, 1}; break;
    case DashStyle::Dot: dashes = {1, 1}; break;
    case DashStyle::DashDot: dashes = {3, 1, 1, 1}; break;
    case DashStyle::DashDotDot: dashes = {3, 1, 1, 1, 1, 1}; break;
  }
  // The patterns are lengths on and off in pen widths; DashDot with width 2 becomes 6, 2, 2, 2. A
  // hairline uses its replaced width, not the pen's zero.
  for (double& d : dashes) d *= width;
  if (!dashes.empty()) cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
  canvas_detail::SetSourceArgb(cr, pen.Color);
  cairo_stroke(cr);

  if (!pen.EndArrow) return;
  // The stroke has used up cairo's path, and the heads arrive in device pixels, so the pen's
  // matrix must go.
  cairo_identity_matrix(cr);
  // Heads are worked out in drawing units from the untransformed path, so they scale and turn with
  // the drawing.
  for (const FigureEnd& end : OpenFigureEnds(path)) {
    const double dx = end.End.X - end.From.X;
    const double dy = end.End.Y - end.From.Y;
    const double len = std::hypot(dx, dy);
    // Without a length there is no direction, and the division below would give NaN.
    if (len == 0) continue;
    // A head four pen widths long and as wide, at least four units.
    const double size = std::max(4.0, 4 * width);
    const double ux = dx / len, uy = dy / len;
    // For a line from (0,0) to (10,0) of width 1, size is 4 and base is (6,0), so the corners are
    // (10,0), (6,2) and (6,-2).
    const FloatPoint base{end.End.X - ux * size, end.End.Y - uy * size};
    GraphicsPath head;
    const FloatPoint pts[3] = {end.End, {base.X - uy * size / 2, base.Y + ux * size / 2},
                               {base.X + uy * size / 2, base.Y - ux * size / 2}};
    head.AddPolygon(pts);
    const auto dev = canvas_detail::ToDevice(head.Elements(), transform_, CentreOffset);
    if (!canvas_detail::AllFinite(dev)) continue;
    canvas_detail::AppendDevicePath(cr, dev, t.Guard(16), false);
    cairo_set_dash(cr, nullptr, 0, 0);
    // The pen's colour is still the source, and filling empties the path for the next head.
    cairo_fill(cr);
  }
}

// The points are already in device pixels, so no matrix is set here. Cairo closes open figures
// itself when it fills.
void Graphics::Fill(Argb color, std::span<const PathElement> path, FillRule rule) {
  if (path.empty() || !Invertible(transform_)) return;
  const auto device = canvas_detail::ToDevice(path, transform_, CentreOffset);
  if (!canvas_detail::AllFinite(device)) return;
  CairoTarget t(*bitmap_, ClipRect(), antialias_);
  if (!t.Valid()) return;
  cairo_t* cr = t.Cr();
  canvas_detail::AppendDevicePath(cr, device, t.Guard(16), false);
  cairo_set_fill_rule(cr, rule == FillRule::Winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  canvas_detail::SetSourceArgb(cr, color);
  cairo_fill(cr);
}

void Graphics::DrawLine(const GraphicsPen& pen, FloatPoint a, FloatPoint b) {
  GraphicsPath p;
  p.AddLine(a, b);
  Stroke(pen, p.Elements());
}

void Graphics::DrawLines(const GraphicsPen& pen, std::span<const FloatPoint> points) {
  if (points.size() < 2) return;
  GraphicsPath p;
  p.AddLines(points);
  Stroke(pen, p.Elements());
}

// An empty span needs no test, since AddPolygon then adds nothing and Stroke returns on an empty
// path.
void Graphics::DrawPolygon(const GraphicsPen& pen, std::span<const FloatPoint> points) {
  GraphicsPath p;
  p.AddPolygon(points);
  Stroke(pen, p.Elements());
}

void Graphics::FillPolygon(Argb color, std::span<const FloatPoint> points, FillRule rule) {
  GraphicsPath p;
  p.AddPolygon(points);
  Fill(color, p.Elements(), rule);
}

void Graphics::DrawRectangle(const GraphicsPen& pen, const FloatRect& rect) { Stroke(pen, RectPath(rect)); }

// A single rectangle does not overlap itself, so either rule would give the same result.
void Graphics::FillRectangle(Argb color, const FloatRect& rect) { Fill(color, RectPath(rect), FillRule::Alternate); }

void Graphics::DrawEllipse(const GraphicsPen& pen, const FloatRect& rect) {
  GraphicsPath p;
  p.AddEllipse(rect);
  Stroke(pen, p.Elements());
}

void Graphics::FillEllipse(Argb color, const FloatRect& rect) {
  GraphicsPath p;
  p.AddEllipse(rect);
  Fill(color, p.Elements(), FillRule::Alternate);
}

void Graphics::DrawArc(const GraphicsPen& pen, const FloatRect& rect, double startDegrees, double sweepDegrees) {
  GraphicsPath p;
  p.AddArc(rect, startDegrees, sweepDegrees);
  Stroke(pen, p.Elements());
}

void Graphics::DrawBezier(const GraphicsPen& pen, FloatPoint p0, FloatPoint p1, FloatPoint p2, FloatPoint p3) {
  GraphicsPath p;
  p.AddBezier(p0, p1, p2, p3);
  Stroke(pen, p.Elements());
}

void Graphics::DrawBeziers(const GraphicsPen& pen, std::span<const FloatPoint> points) {
  if (points.size() < 4) return;
  GraphicsPath p;
  p.AddBeziers(points);
  Stroke(pen, p.Elements());
}

void Graphics::DrawPath(const GraphicsPen& pen, const GraphicsPath& path) { Stroke(pen, path.Elements()); }

void Graphics::FillPath(Argb color, const GraphicsPath& path) { Fill(color, path.Elements(), path.Rule()); }

void Graphics::DrawString(std::string_view text, const TextFont& font, Argb color, FloatPoint origin) {
  if (text.empty() || !Invertible(transform_)) return;
  // The mapped point serves only for the range test; the text itself is placed by origin under the
  // full matrix below.
  const FloatPoint at = transform_.Apply(origin);
  // Text far outside the bitmap cannot show; the library's coordinates
  // would not reach it.
  if (!std::isfinite(at.X) || !std::isfinite(at.Y) || std::abs(at.X) > 1e6 || std::abs(at.Y) > 1e6) return;
  CairoTarget t(*bitmap_, ClipRect(), antialias_);
  if (!t.Valid()) return;
  cairo_matrix_t m;
  cairo_matrix_init(&m, transform_.M11, transform_.M12, transform_.M21, transform_.M22, transform_.DX,
                    transform_.DY);
  cairo_set_matrix(t.Cr(), &m);
  canvas_detail::DrawTextLine(t.Cr(), font, origin.X, origin.Y, text, color);
}

FloatPoint Graphics::MeasureString(std::string_view text, const TextFont& font) const {
  // The height comes from the font alone, so it is the same for every text, and the transform
  // plays no part.
  return {canvas_detail::MeasureText(font, text), static_cast<double>(canvas_detail::MeasureFont(font).CellHeight)};
}

void Graphics::DrawImage(const Bitmap& image, double x, double y) {
  DrawImage(image, FloatRect{x, y, static_cast<double>(image.Width()), static_cast<double>(image.Height())});
}

void Graphics::DrawImage(const Bitmap& image, const FloatRect& dest) {
  // Written as negations so that a NaN size is refused as well.
  if (image.Empty() || !(dest.Width > 0) || !(dest.Height > 0) || !Invertible(transform_)) return;
  const auto device = canvas_detail::ToDevice(RectPath(dest), transform_, 0);
  if (!canvas_detail::AllFinite(device)) return;
  Bitmap copy;
  const Bitmap* src = &image;
  // Painting a bitmap onto itself would read pixels already overwritten. The copy is declared
  // before the CairoTarget and so outlives it, which matters because the context keeps hold of the
  // pattern and its pixels.
  if (src == bitmap_) {
    copy = image;
    src = &copy;
  }
  CairoTarget t(*bitmap_, ClipRect(), antialias_);
  if (!t.Valid()) return;
  cairo_t* cr = t.Cr();
  // Image pixels to device pixels, then inverted for the pattern.
  const AffineTransform toDevice =
      AffineTransform::Scaling(dest.Width / src->Width(), dest.Height / src->Height())
          .Then(AffineTransform::Translation(dest.X, dest.Y))
          .Then(transform_);
  cairo_matrix_t m;
  cairo_matrix_init(&m, toDevice.M11, toDevice.M12, toDevice.M21, toDevice.M22, toDevice.DX, toDevice.DY);
  // Cairo's pattern matrix leads from the drawing to the image. A 10 pixel wide image drawn 20
  // wide at x = 5 takes device x = 15 back to (15 - 5) / 2 = 5. Failure returns before there is a
  // surface or pattern to release.
  if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) return;
  // Cairo uses these pixels in place and asks for a mutable pointer, though a source surface is
  // only read.
  auto* bits = const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(src->Bits()));
  cairo_surface_t* s = cairo_image_surface_create_for_data(bits, CAIRO_FORMAT_ARGB32, src->Width(), src->Height(),
                                                           src->StrideBytes());
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(s);
  cairo_pattern_set_matrix(pattern, &m);
  cairo_pattern_set_filter(pattern, smoothImages_ ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
  // Repeats the border pixels outwards, so that smoothing at the edges does not mix in
  // transparency; the path keeps the painting inside dest.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  canvas_detail::AppendDevicePath(cr, device, t.Guard(16), false);
  cairo_set_source(cr, pattern);
  cairo_fill(cr);
  // These drop only this function's references; the context holds its own until it lets go of the
  // source.
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(s);
}

}  // namespace zelk
