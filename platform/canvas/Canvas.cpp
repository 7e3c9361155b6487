/*
 * Draws lines, shapes, text and pictures on a bitmap with the canvas's current Pen, Brush and
 * Font. Shapes are turned into paths in pixel coordinates that go to Fill and then to Outline, so
 * the outline lies on top of the fill. Pens up to one pixel wide are stepped pixel by pixel here,
 * while wider pens, path fills, text and bitmaps go through a CairoTarget that lives for one call.
 * Drawing is limited to ClipRect(), and LineTo and TextOut also move the pen position that the
 * next LineTo starts from.
 */
#include "platform/canvas/Canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/canvas/CairoSupport.h"
#include "platform/canvas/TextRender.h"

namespace zelk {

using canvas_detail::CairoTarget;

namespace {

// Coordinates of one-pixel lines are kept within this range so that the
// line stepping below cannot overflow 64 bits.
constexpr int64_t LineLimit = int64_t{1} << 29;

// 64-bit, so that the products in ThinLine fit: with coordinates up to 2^29 a distance is at most
// 2^30, and 2 * i * minor stays within 2^61.
struct LinePoint {
  int64_t X;
  int64_t Y;
  bool operator==(const LinePoint&) const = default;
};

// On and off runs of the one-pixel pen styles, starting with "on".
std::span<const int> StylePattern(PenStyle style) {
  // Run lengths in pixels. Even indexes are drawn and odd ones are gaps, so a pattern needs an
  // even number of entries to repeat properly.
  static constexpr int Dash[] = {18, 6};
  static constexpr int Dot[] = {3, 3};
  static constexpr int DashDot[] = {9, 6, 3, 6};
  static constexpr int DashDotDot[] = {9, 3, 3, 3, 3, 3};
  switch (style) {
    case PenStyle::Dash: return Dash;
    case PenStyle::Dot: return Dot;
    case PenStyle::DashDot: return DashDot;
    case PenStyle::DashDotDot: return DashDotDot;
    default: return {};
  }
}

// Finds the run that holds pos, which must not be negative. In DashDot (9, 6, 3, 6, total 24)
// position 40 becomes 16; taking off 9 and 6 leaves 1, which is inside the run of 3 at index 2, so
// it is on. An empty pattern is a solid line.
bool PatternOn(std::span<const int> pattern, int64_t pos) {
  if (pattern.empty()) return true;
  int total = 0;
  for (int r : pattern) total += r;
  int64_t p = pos % total;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (p < pattern[i]) return i % 2 == 0;
    p -= pattern[i];
  }
  return true;
}

// Overwrites single pixels without blending. The clip must lie within the bitmap, as Put checks
// against nothing else before it indexes the row.
class PixelWriter {
 public:
  PixelWriter(Bitmap& bmp, const PixelRect& clip, uint32_t pixel) : bmp_(bmp), clip_(clip), pixel_(pixel) {}
  const PixelRect& Clip() const { return clip_; }
  void Put(int64_t x, int64_t y) {
    if (x >= clip_.Left && x < clip_.Right && y >= clip_.Top && y < clip_.Bottom)
      bmp_.Row(static_cast<int32_t>(y))[x] = pixel_;
  }

 private:
  Bitmap& bmp_;
  PixelRect clip_;
  uint32_t pixel_;
};

// A one-pixel line from a to b without b's pixel, one pixel per step along
// the longer axis, the other axis rounded to the nearest pixel. Only the
// steps inside the clip rectangle are visited. Returns the number of steps.
int64_t ThinLine(PixelWriter& out, LinePoint a, LinePoint b, std::span<const int> pattern, int64_t patternPos) {
  a.X = std::clamp(a.X, -LineLimit, LineLimit);
  a.Y = std::clamp(a.Y, -LineLimit, LineLimit);
  b.X = std::clamp(b.X, -LineLimit, LineLimit);
  b.Y = std::clamp(b.Y, -LineLimit, LineLimit);
  const int64_t dx = std::abs(b.X - a.X);
  const int64_t dy = std::abs(b.Y - a.Y);
  const int64_t sx = b.X >= a.X ? 1 : -1;
  const int64_t sy = b.Y >= a.Y ? 1 : -1;
  const bool xMajor = dx >= dy;
  const int64_t major = xMajor ? dx : dy;
  const int64_t minor = xMajor ? dy : dx;
  // Both ends on the same pixel: nothing is drawn and the pattern does not advance.
  if (major == 0) return 0;
  // Steps whose major coordinate lies inside the clip rectangle.
  const PixelRect& c = out.Clip();
  const int64_t start = xMajor ? a.X : a.Y;
  const int64_t step = xMajor ? sx : sy;
  const int64_t lo = xMajor ? c.Left : c.Top;
  const int64_t hi = (xMajor ? c.Right : c.Bottom) - 1;
  // Turns the clip range into a range of step numbers, so a very long line costs no more than its
  // visible part. Going left from 10 with columns 0 to 99 visible, iMin is 10 - 99 = -89, raised
  // to 0, and iMax is 10 - 0 = 10.
  int64_t iMin = step > 0 ? lo - start : start - hi;
  int64_t iMax = step > 0 ? hi - start : start - lo;
  iMin = std::max<int64_t>(iMin, 0);
  // Stopping at major - 1 leaves out b's pixel; the next segment of the figure starts with it.
  iMax = std::min<int64_t>(iMax, major - 1);
  for (int64_t i = iMin; i <= iMax; ++i) {
    // The position counts from a and not from the first visible step, so dashes stay in place when
    // the clip rectangle changes.
    if (!PatternOn(pattern, patternPos + i)) continue;
    const int64_t m = start + step * i;
    // i * minor / major rounded to nearest in whole numbers, halves up. For a line from (0, 0) to
    // (4, 2), steps 0 to 3 give (0 + 4) / 8 = 0, 8 / 8 = 1, 12 / 8 = 1 and 16 / 8 = 2.
    const int64_t n = (2 * i * minor + major) / (2 * major);
    if (xMajor)
      out.Put(m, a.Y + sy * n);
    else
      out.Put(a.X + sx * n, m);
  }
  return major;
}

// Halves round up, also below zero: 2.5 gives 3 and -2.5 gives -2. Clamping comes first because
// converting a double that is out of the integer's range is undefined; NaN has to be kept out by
// the caller, which Outline does with AllFinite.
LinePoint RoundPoint(FloatPoint p) {
  auto r = [](double v) {
    return static_cast<int64_t>(std::floor(std::clamp(v, -static_cast<double>(LineLimit),
                                                      static_cast<double>(LineLimit)) + 0.5));
  };
  return {r(p.X), r(p.Y)};
}

// The Close element repeats the first point, because AllFinite and ToDevice read P[0] of that kind
// too.
std::vector<PathElement> PointsPath(std::span<const PixelPoint> points, bool closed) {
  std::vector<PathElement> path;
  for (size_t i = 0; i < points.size(); ++i) {
    PathElement e;
    e.Type = i == 0 ? PathElement::Kind::Move : PathElement::Kind::Line;
    e.P[0] = {static_cast<double>(points[i].X), static_cast<double>(points[i].Y)};
    path.push_back(e);
  }
  if (closed && !path.empty()) path.push_back(PathElement{PathElement::Kind::Close, {path[0].P[0]}});
  return path;
}

std::vector<PathElement> EllipsePath(double cx, double cy, double rx, double ry) {
  GraphicsPath p;
  p.AddEllipse(FloatRect{cx - rx, cy - ry, 2 * rx, 2 * ry});
  return p.Elements();
}

uint32_t OpaquePixel(ColorValue c) { return ColorValueToArgb(c); }

// Splits text into lines at CR, LF and CR LF.
std::vector<std::string_view> SplitTextLines(std::string_view text) {
  // The parts are views into text, which must outlive them. A break at the end yields a last empty
  // line, and empty text yields one empty line.
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.push_back(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

// Keeps a pointer to the bitmap, which must outlive the canvas.
Canvas::Canvas(Bitmap& target) : bitmap_(&target) {}

// Cut to the bitmap's size at each call, so the result still fits after the bitmap has been
// resized.
PixelRect Canvas::ClipRect() const {
  const PixelRect all{0, 0, bitmap_->Width(), bitmap_->Height()};
  return clipSet_ ? clip_.Intersect(all) : all;
}

void Canvas::SetClipRect(const PixelRect& rect) {
  clip_ = rect;
  clipSet_ = true;
}

void Canvas::ResetClipRect() { clipSet_ = false; }

void Canvas::MoveTo(int32_t x, int32_t y) { penPos_ = {x, y}; }

void Canvas::LineTo(int32_t x, int32_t y) {
  const PixelPoint pts[2] = {penPos_, {x, y}};
  Outline(PointsPath(pts, false), false);
  penPos_ = {x, y};
}

// Strokes a path whose whole coordinates mean pixel centres. Pen styles such as Dash have an
// effect in the thin branch alone; a wider pen draws a solid line.
void Canvas::Outline(std::span<const PathElement> path, bool miterJoins) {
  if (Pen.Style == PenStyle::Clear || path.empty() || !canvas_detail::AllFinite(path)) return;
  const PixelRect clip = ClipRect();
  if (clip.IsEmpty()) return;
  if (Pen.Width <= 1) {
    PixelWriter out(*bitmap_, clip, OpaquePixel(Pen.Color));
    const FloatRect guard{clip.Left - 2.0, clip.Top - 2.0, static_cast<double>(clip.Width()) + 4,
                          static_cast<double>(clip.Height()) + 4};
    const std::span<const int> pattern = StylePattern(Pen.Style);
    // Runs on through all figures of the path, so the dash pattern does not start anew at corners
    // or at the next figure.
    int64_t pos = 0;
    for (const canvas_detail::Polyline& line : canvas_detail::FlattenPath(path, 0.25, guard)) {
      std::vector<LinePoint> pts;
      for (FloatPoint p : line.Points) {
        // Neighbouring points that round to the same pixel are merged, since flattened curves can
        // have several points within one pixel.
        const LinePoint q = RoundPoint(p);
        if (pts.empty() || !(pts.back() == q)) pts.push_back(q);
      }
      // A figure that ends where it began would hold its first pixel twice; the closing line below
      // already leads back to it.
      if (line.Closed && pts.size() > 1 && pts.back() == pts.front()) pts.pop_back();
      if (pts.size() == 1) {
        // A closed figure that shrank to one pixel still shows it.
        if (line.Closed) out.Put(pts[0].X, pts[0].Y);
        continue;
      }
      for (size_t i = 1; i < pts.size(); ++i) pos += ThinLine(out, pts[i - 1], pts[i], pattern, pos);
      if (line.Closed) pos += ThinLine(out, pts.back(), pts.front(), pattern, pos);
    }
    return;
  }
  CairoTarget t(*bitmap_, clip, false);
  if (!t.Valid()) return;
  cairo_t* cr = t.Cr();
  // In cairo pixel x covers x to x + 1, so half a pixel is added to run the stroke through pixel
  // centres.
  const auto device = canvas_detail::ToDevice(path, AffineTransform{}, 0.5);
  // The margin exceeds half the pen width, so edges that the cut adds along the guard box are
  // stroked outside the visible area.
  canvas_detail::AppendDevicePath(cr, device, t.Guard(Pen.Width + 16.0), true);
  cairo_set_line_width(cr, Pen.Width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, miterJoins ? CAIRO_LINE_JOIN_MITER : CAIRO_LINE_JOIN_ROUND);
  canvas_detail::SetSourceArgb(cr, ColorValueToArgb(Pen.Color));
  cairo_stroke(cr);
}

// Unlike Outline this takes the coordinates unshifted, so whole numbers are pixel corners. Pen and
// Brush play no part; the caller passes the colour.
void Canvas::Fill(std::span<const PathElement> path, FillRule rule, ColorValue color) {
  if (path.empty() || !canvas_detail::AllFinite(path)) return;
  CairoTarget t(*bitmap_, ClipRect(), false);
  if (!t.Valid()) return;
  cairo_t* cr = t.Cr();
  canvas_detail::AppendDevicePath(cr, path, t.Guard(16), false);
  cairo_set_fill_rule(cr, rule == FillRule::Winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  canvas_detail::SetSourceArgb(cr, ColorValueToArgb(color));
  cairo_fill(cr);
}

// The right and bottom sides are exclusive, as in PixelRect. For (0, 0, 10, 5) the fill covers
// columns 0 to 9 and the outline runs through the corners (0, 0), (9, 0), (9, 4) and (0, 4).
void Canvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (x1 == x2 || y1 == y2) return;
  FillRect(PixelRect{x1, y1, x2, y2});
  const PixelPoint corners[4] = {{x1, y1}, {x2 - 1, y1}, {x2 - 1, y2 - 1}, {x1, y2 - 1}};
  Outline(PointsPath(corners, true), true);
}

void Canvas::FillRect(const PixelRect& r) {
  if (Brush.Style == BrushStyle::Clear) return;
  const PixelRect area = r.Intersect(ClipRect());
  const uint32_t pixel = OpaquePixel(Brush.Color);
  for (int32_t y = area.Top; y < area.Bottom; ++y)
    std::fill(bitmap_->Row(y) + area.Left, bitmap_->Row(y) + area.Right, pixel);
}

// A frame one pixel thick just inside r, painted with the brush and not the pen.
void Canvas::FrameRect(const PixelRect& r) {
  if (Brush.Style == BrushStyle::Clear || r.IsEmpty()) return;
  FillRect(PixelRect{r.Left, r.Top, r.Right, r.Top + 1});
  FillRect(PixelRect{r.Left, r.Bottom - 1, r.Right, r.Bottom});
  FillRect(PixelRect{r.Left, r.Top, r.Left + 1, r.Bottom});
  FillRect(PixelRect{r.Right - 1, r.Top, r.Right, r.Bottom});
}

void Canvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (x1 == x2 || y1 == y2) return;
  // The outline runs through the centres of the pixels x1 .. x2 - 1.
  const double rx = (static_cast<double>(x2) - x1 - 1) / 2;
  // For x1 = 0 and x2 = 10, rx and cx are both 4.5, so the outline reaches from the centre of
  // pixel 0 to that of pixel 9. Going to double before subtracting avoids integer overflow.
  const double ry = (static_cast<double>(y2) - y1 - 1) / 2;
  const double cx = x1 + rx;
  const double cy = y1 + ry;
  if (Brush.Style == BrushStyle::Solid) {
    // With no pen the fill takes the outline's pixels too.
    const double grow = Pen.Style == PenStyle::Clear ? 0.5 : 0;
    // Fill counts from pixel corners, hence the 0.5 on the centre. In the example above the fill
    // without a pen has centre 5 and radius 5 and spans 0 to 10.
    Fill(EllipsePath(cx + 0.5, cy + 0.5, rx + grow, ry + grow), FillRule::Alternate, Brush.Color);
  }
  // ThinEllipse knows no dash pattern, so the other pen styles take the general way through
  // Outline.
  if (Pen.Style == PenStyle::Solid && Pen.Width <= 1)
    ThinEllipse(cx, cy, rx, ry);
  else
    Outline(EllipsePath(cx, cy, rx, ry), false);
}

void Canvas::ThinEllipse(double cx, double cy, double rx, double ry) {
  // Mirror-symmetric points on the ellipse: one pair per column and one per
  // row, which together leave no gaps. Only columns and rows inside the
  // clip rectangle are visited.
  const PixelRect clip = ClipRect();
  if (clip.IsEmpty()) return;
  PixelWriter out(*bitmap_, clip, OpaquePixel(Pen.Color));
  // Offsets from a centre on a whole or half pixel, rounded so that both
  // sides land on pixels the same distance away.
  auto offset = [](double centre, double d) {
    // With a centre of 4.5 and d = 2.2 this gives floor(2.2 - 0.5 + 0.5) + 0.5 = 2.5, and 4.5 -
    // 2.5 = 2 and 4.5 + 2.5 = 7 are both whole pixels.
    const double frac = centre - std::floor(centre);
    return std::floor(d - frac + 0.5) + frac;
  };
  // Walks one axis (centre c0, radius r0) over its visible pixels and sets the two mirrored points
  // on the other axis (c1, r1). columns tells whether the walked axis is x.
  auto pass = [&](double c0, double r0, double c1, double r1, int64_t lo, int64_t hi, bool columns) {
    const int64_t from = std::max<int64_t>(lo, static_cast<int64_t>(std::ceil(c0 - r0)));
    const int64_t to = std::min<int64_t>(hi, static_cast<int64_t>(std::floor(c0 + r0)));
    for (int64_t i = from; i <= to; ++i) {
      // The radius is 0 for an ellipse one pixel wide or high, which must not be divided by. The
      // max below stops rounding from putting a negative number under the root.
      const double t = r0 > 0 ? (static_cast<double>(i) - c0) / r0 : 0;
      const double d = offset(c1, r1 * std::sqrt(std::max(0.0, 1 - t * t)));
      const auto a = static_cast<int64_t>(c1 - d);
      const auto b = static_cast<int64_t>(c1 + d);
      if (columns) {
        out.Put(i, a);
        out.Put(i, b);
      } else {
        out.Put(a, i);
        out.Put(b, i);
      }
    }
  };
  pass(cx, rx, cy, ry, clip.Left, clip.Right - 1, true);
  pass(cy, ry, cx, rx, clip.Top, clip.Bottom - 1, false);
}

// A single point still shows as one pixel with a thin pen, since its path counts as a closed
// figure.
void Canvas::Polygon(std::span<const PixelPoint> points) {
  if (points.empty()) return;
  const auto path = PointsPath(points, true);
  if (Brush.Style == BrushStyle::Solid) Fill(path, fillRule_, Brush.Color);
  Outline(path, false);
}

// With a thin pen the pixel of the last point stays undrawn, as ThinLine leaves out the end of a
// line.
void Canvas::Polyline(std::span<const PixelPoint> points) {
  if (points.size() < 2) return;
  Outline(PointsPath(points, false), false);
}

void Canvas::PolyBezier(std::span<const PixelPoint> points) {
  // One curve takes a start point, two control points and an end point.
  if (points.size() < 4) return;
  auto fp = [](PixelPoint p) { return FloatPoint{static_cast<double>(p.X), static_cast<double>(p.Y)}; };
  GraphicsPath path;
  std::vector<FloatPoint> pts;
  for (PixelPoint p : points) pts.push_back(fp(p));
  path.AddBeziers(pts);
  Outline(path.Elements(), false);
}

int32_t Canvas::TextWidth(std::string_view text) const {
  return static_cast<int32_t>(std::lround(canvas_detail::MeasureText(Font, text)));
}

// The text is ignored: the height is that of one line in the current font, whatever line breaks
// the text has.
int32_t Canvas::TextHeight(std::string_view) const { return canvas_detail::MeasureFont(Font).CellHeight; }

void Canvas::TextOut(int32_t x, int32_t y, std::string_view text) {
  const int32_t w = TextWidth(text);
  if (Brush.Style == BrushStyle::Solid && w > 0) {
    // Summed in 64 bits and capped, as x + w can pass the 32-bit range when x is near its end.
    const int64_t right = std::min<int64_t>(int64_t{x} + w, INT32_MAX);
    const int64_t bottom = std::min<int64_t>(int64_t{y} + TextHeight(text), INT32_MAX);
    FillRect(PixelRect{x, y, static_cast<int32_t>(right), static_cast<int32_t>(bottom)});
  }
  CairoTarget t(*bitmap_, ClipRect(), true);
  if (t.Valid()) canvas_detail::DrawTextLine(t.Cr(), Font, x, y, text, ColorValueToArgb(Font.Color));
  penPos_ = {static_cast<int32_t>(std::min<int64_t>(int64_t{x} + w, INT32_MAX)), y};
}

// Paints the background, breaks the text into lines, and then places the block vertically and each
// line horizontally. The pen position stays as it was.
void Canvas::TextRect(const PixelRect& rect, std::string_view text, const TextFormat& format) {
  FillRect(rect);
  const int32_t lineHeight = TextHeight(text);
  const double width = static_cast<double>(rect.Width());
  std::vector<std::string> lines;
  for (std::string_view raw : SplitTextLines(text)) {
    if (!format.WordWrap || canvas_detail::MeasureText(Font, raw) <= width) {
      lines.emplace_back(raw);
      continue;
    }
    // Words go on the line while they fit; a word wider than the whole
    // rectangle stands on a line of its own.
    std::string line;
    size_t i = 0;
    // Adds one word at a time and measures the whole candidate line. Two spaces in a row give an
    // empty word, so "a  b" keeps both spaces within a line, while spaces at the start or end of a
    // wrapped line are dropped.
    while (i < raw.size()) {
      size_t j = raw.find(' ', i);
      if (j == std::string_view::npos) j = raw.size();
      const std::string_view word = raw.substr(i, j - i);
      const std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
      // A line that is still empty takes its word without a check; otherwise a word that is too
      // wide would put out an empty line first.
      if (!line.empty() && canvas_detail::MeasureText(Font, candidate) > width) {
        lines.push_back(line);
        line = std::string(word);
      } else {
        line = candidate;
      }
      i = j + 1;
    }
    lines.push_back(line);
  }
  const int64_t total = static_cast<int64_t>(lines.size()) * lineHeight;
  int64_t top = rect.Top;
  // Text taller than the rectangle sticks out on both sides: three lines of 20 in a height of 50
  // start at (50 - 60) / 2 = -5 from the top. Whether that part shows depends on format.Clip.
  if (format.Vertical == VerticalAlign::Center) top = rect.Top + (rect.Height() - total) / 2;
  if (format.Vertical == VerticalAlign::Bottom) top = rect.Bottom - total;

  const PixelRect clip = format.Clip ? ClipRect().Intersect(rect) : ClipRect();
  CairoTarget t(*bitmap_, clip, true);
  if (!t.Valid()) return;
  for (const std::string& line : lines) {
    const double w = canvas_detail::MeasureText(Font, line);
    double left = rect.Left;
    if (format.Horizontal == HorizontalAlign::Center) left = rect.Left + std::floor((width - w) / 2);
    if (format.Horizontal == HorizontalAlign::Right) left = rect.Right - w;
    canvas_detail::DrawTextLine(t.Cr(), Font, left, static_cast<double>(top), line, ColorValueToArgb(Font.Color));
    top += lineHeight;
  }
}

void Canvas::Draw(int32_t x, int32_t y, const Bitmap& source) {
  const int64_t right = std::min<int64_t>(int64_t{x} + source.Width(), INT32_MAX);
  const int64_t bottom = std::min<int64_t>(int64_t{y} + source.Height(), INT32_MAX);
  Blit(PixelRect{x, y, static_cast<int32_t>(right), static_cast<int32_t>(bottom)}, source);
}

void Canvas::StretchDraw(const PixelRect& rect, const Bitmap& source) { Blit(rect, source); }

void Canvas::Blit(const PixelRect& dest, const Bitmap& source) {
  if (dest.IsEmpty() || source.Empty()) return;
  // Drawing a bitmap onto itself reads a copy.
  Bitmap copy;
  const Bitmap* src = &source;
  // Reading from the pixels being written could pick up ones that were already replaced.
  if (src == bitmap_) {
    copy = source;
    src = &copy;
  }
  // The paint call below covers the whole clip, so cutting the clip to dest is what limits the
  // picture to its rectangle.
  CairoTarget t(*bitmap_, ClipRect().Intersect(dest), false);
  if (!t.Valid()) return;
  cairo_t* cr = t.Cr();
  // cairo wants a writable pointer, but this surface serves just as a source and is not drawn on.
  auto* bits = const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(src->Bits()));
  cairo_surface_t* s = cairo_image_surface_create_for_data(bits, CAIRO_FORMAT_ARGB32, src->Width(), src->Height(),
                                                           src->StrideBytes());
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(s);
  cairo_matrix_t m;
  // A pattern matrix leads from the destination to the source, so it first moves dest's corner to
  // 0 and then scales. With dest.Left = 10, a width of 20 and a source 5 wide, x = 14 becomes 4 *
  // 5 / 20 = 1.
  cairo_matrix_init_translate(&m, -static_cast<double>(dest.Left), -static_cast<double>(dest.Top));
  cairo_matrix_t scale;
  cairo_matrix_init_scale(&scale, src->Width() / static_cast<double>(dest.Width()),
                          src->Height() / static_cast<double>(dest.Height()));
  cairo_matrix_multiply(&m, &m, &scale);
  cairo_pattern_set_matrix(pattern, &m);
  // Takes the nearest source pixel, so enlarged pictures keep hard pixel edges instead of being
  // smoothed.
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  cairo_set_source(cr, pattern);
  cairo_paint(cr);
  // These calls drop just this function's references; the context still holds the pattern until t
  // is destroyed. As copy is declared before t, its pixels outlive the context.
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(s);
}

// The clip rectangle limits reading as well: a pixel outside it gives -1 even if the bitmap has
// it.
ColorValue Canvas::Pixel(int32_t x, int32_t y) const {
  if (!ClipRect().Contains(x, y)) return -1;
  return bitmap_->Pixel(x, y);
}

void Canvas::SetPixel(int32_t x, int32_t y, ColorValue color) {
  if (ClipRect().Contains(x, y)) bitmap_->SetPixel(x, y, color);
}

}  // namespace zelk
