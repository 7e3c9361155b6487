#pragma once
// The plain window-system canvas over a bitmap: integer pixel coordinates,
// no anti-aliasing (text excepted), colours as colour values (0x00BBGGRR).
//
// Conventions, as the window system draws:
// - Rectangle(0, 0, 10, 10) and Ellipse(0, 0, 10, 10) cover pixels 0..9 in
//   each direction, the outline included; FillRect and FrameRect likewise.
// - MoveTo/LineTo and Polyline leave out the last pixel of a line; Polygon
//   outlines are closed, so every vertex is drawn.
// - A filled polygon covers the pixels whose centres lie inside it; the pen
//   then draws the outline through the vertices.
// - Pens of width 0 or 1 draw one-pixel lines (and may be dashed or dotted);
//   wider pens are solid with round ends and joins.
// - Text: TextOut's (x, y) is the top-left corner of the text cell; with a
//   solid brush the cell is filled with the brush colour first.

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/canvas/Bitmap.h"
#include "platform/canvas/CanvasTypes.h"
#include "platform/canvas/ColorValue.h"
#include "platform/canvas/GraphicsPath.h"
#include "platform/canvas/TextFont.h"

namespace zelk {

enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Clear };

struct CanvasPen {
  ColorValue Color = ColorBlack;
  int32_t Width = 1;
  PenStyle Style = PenStyle::Solid;
};

enum class BrushStyle { Solid, Clear };

struct CanvasBrush {
  ColorValue Color = ColorWhite;
  BrushStyle Style = BrushStyle::Solid;
};

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Center, Bottom };

// How TextRect lays text out in its rectangle. Lines break at line breaks
// (CR, LF or CR LF) and, with WordWrap, between words that do not fit.
struct TextFormat {
  HorizontalAlign Horizontal = HorizontalAlign::Left;
  VerticalAlign Vertical = VerticalAlign::Top;
  bool WordWrap = false;
  bool Clip = true;  // nothing outside the rectangle
};

class Canvas {
 public:
  explicit Canvas(Bitmap& target);
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  CanvasPen Pen;
  CanvasBrush Brush;
  TextFont Font;

  Bitmap& Target() { return *bitmap_; }
  const Bitmap& Target() const { return *bitmap_; }

  // The area drawing reaches: the bitmap, narrowed by SetClipRect.
  PixelRect ClipRect() const;
  void SetClipRect(const PixelRect& rect);
  void ResetClipRect();

  // How Polygon fills (Alternate unless set).
  FillRule PolyFillMode() const { return fillRule_; }
  void SetPolyFillMode(FillRule rule) { fillRule_ = rule; }

  PixelPoint PenPos() const { return penPos_; }
  void MoveTo(int32_t x, int32_t y);
  void LineTo(int32_t x, int32_t y);

  void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void Rectangle(const PixelRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  void FillRect(const PixelRect& r);   // the brush alone
  void FrameRect(const PixelRect& r);  // a one-pixel frame in the brush colour
  void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void Ellipse(const PixelRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
  void Polygon(std::span<const PixelPoint> points);
  void Polyline(std::span<const PixelPoint> points);
  // 1 + 3n points: a start, then two control points and an end per curve.
  void PolyBezier(std::span<const PixelPoint> points);

  // Text is UTF-8; line breaks are not interpreted by TextOut.
  void TextOut(int32_t x, int32_t y, std::string_view text);
  int32_t TextWidth(std::string_view text) const;
  int32_t TextHeight(std::string_view text) const;
  void TextRect(const PixelRect& rect, std::string_view text, const TextFormat& format);

  // Copies a bitmap with its top-left corner at (x, y); pixels with alpha
  // are blended.
  void Draw(int32_t x, int32_t y, const Bitmap& source);
  // Stretches a bitmap into rect (nearest pixel, no smoothing).
  void StretchDraw(const PixelRect& rect, const Bitmap& source);

  // One pixel: -1 outside the clip rectangle, where writes are ignored.
  ColorValue Pixel(int32_t x, int32_t y) const;
  void SetPixel(int32_t x, int32_t y, ColorValue color);

 private:
  friend class Bitmap;
  void Rebind(Bitmap& target) { bitmap_ = &target; }

  // Draws a centre line with the pen; coordinates are pixel indexes
  // (pixel centres at whole numbers).
  void Outline(std::span<const PathElement> path, bool miterJoins);
  // Fills a path whose coordinates are pixel edges (pixel i spans i..i+1).
  void Fill(std::span<const PathElement> path, FillRule rule, ColorValue color);
  void Blit(const PixelRect& dest, const Bitmap& source);
  void ThinEllipse(double cx, double cy, double rx, double ry);

  Bitmap* bitmap_;
  PixelRect clip_;
  bool clipSet_ = false;
  FillRule fillRule_ = FillRule::Alternate;
  PixelPoint penPos_;
};

}  // namespace zelk
