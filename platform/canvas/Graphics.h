#pragma once
// Anti-aliased drawing on a bitmap: float coordinates, pens with width,
// dashes, joins and caps, fills with alpha, paths of lines and cubic Bezier
// curves, ellipses and arcs, transforms, text and images. Colours are Argb
// (0xAARRGGBB, straight alpha); ColorValueToArgb converts stored colours.
//
// Coordinate convention: whole numbers are pixel centres, so a one-pixel
// line along y = 5 covers exactly pixel row 5, while a filled rectangle from
// x = 0 to x = 10 covers half of pixels 0 and 10. Images are the exception:
// their edges lie on the given coordinates, so an image drawn at whole
// numbers at its own size copies its pixels one to one.
//
// Every call draws at once; a Graphics may live as long as its bitmap, and
// the bitmap may be resized in between.

#include <span>
#include <string_view>

#include "platform/canvas/AffineTransform.h"
#include "platform/canvas/Bitmap.h"
#include "platform/canvas/CanvasTypes.h"
#include "platform/canvas/ColorValue.h"
#include "platform/canvas/GraphicsPath.h"
#include "platform/canvas/TextFont.h"

namespace zelk {

class Canvas;

// Dash patterns in multiples of the pen width.
enum class DashStyle { Solid, Dash, Dot, DashDot, DashDotDot };
enum class LineJoin { Miter, Bevel, Round };
enum class LineCap { Flat, Square, Round };

struct GraphicsPen {
  Argb Color = 0xFF000000;
  double Width = 1;  // in drawing units; 0 or less draws one device pixel wide
  DashStyle Dash = DashStyle::Solid;
  LineJoin Join = LineJoin::Miter;
  LineCap Cap = LineCap::Flat;
  // An arrow head at the end of every open figure, pointing along it.
  bool EndArrow = false;

  GraphicsPen() = default;
  explicit GraphicsPen(Argb color, double width = 1) : Color(color), Width(width) {}
};

class Graphics {
 public:
  explicit Graphics(Bitmap& target);
  // Draws on the canvas's bitmap within the canvas's clip rectangle as it
  // is when the Graphics is made.
  explicit Graphics(Canvas& canvas);

  bool AntiAlias() const { return antialias_; }
  void SetAntiAlias(bool on) { antialias_ = on; }  // on unless set
  // Stretched images: smooth (bilinear, the default) or nearest pixel.
  bool SmoothImages() const { return smoothImages_; }
  void SetSmoothImages(bool on) { smoothImages_ = on; }

  // The transform from drawing coordinates to pixels (identity at first).
  const AffineTransform& Transform() const { return transform_; }
  void SetTransform(const AffineTransform& t) { transform_ = t; }
  void ResetTransform() { transform_ = AffineTransform{}; }
  // Each applies to drawing coordinates before the current transform.
  void TranslateTransform(double dx, double dy);
  void ScaleTransform(double sx, double sy);
  void RotateTransform(double degrees);

  // Clip rectangle in pixels (the bitmap's bounds at first).
  PixelRect ClipRect() const;
  void SetClipRect(const PixelRect& rect);
  void ResetClipRect();

  // Sets every pixel inside the clip rectangle to color (alpha included).
  void Clear(Argb color);

  void DrawLine(const GraphicsPen& pen, FloatPoint a, FloatPoint b);
  void DrawLines(const GraphicsPen& pen, std::span<const FloatPoint> points);
  void DrawPolygon(const GraphicsPen& pen, std::span<const FloatPoint> points);
  void FillPolygon(Argb color, std::span<const FloatPoint> points, FillRule rule = FillRule::Alternate);
  void DrawRectangle(const GraphicsPen& pen, const FloatRect& rect);
  void FillRectangle(Argb color, const FloatRect& rect);
  void DrawEllipse(const GraphicsPen& pen, const FloatRect& rect);
  void FillEllipse(Argb color, const FloatRect& rect);
  // An arc of the ellipse in rect (see GraphicsPath::AddArc for angles).
  void DrawArc(const GraphicsPen& pen, const FloatRect& rect, double startDegrees, double sweepDegrees);
  void DrawBezier(const GraphicsPen& pen, FloatPoint p0, FloatPoint p1, FloatPoint p2, FloatPoint p3);
  // Connected curves: 1 + 3n points; points beyond are ignored.
  void DrawBeziers(const GraphicsPen& pen, std::span<const FloatPoint> points);
  void DrawPath(const GraphicsPen& pen, const GraphicsPath& path);
  void FillPath(Argb color, const GraphicsPath& path);

  // One line of text with its cell's top-left corner at origin.
  void DrawString(std::string_view text, const TextFont& font, Argb color, FloatPoint origin);
  // Width and height of the text's cell, in drawing units.
  FloatPoint MeasureString(std::string_view text, const TextFont& font) const;

  void DrawImage(const Bitmap& image, const FloatRect& dest);
  void DrawImage(const Bitmap& image, double x, double y);

 private:
  void Stroke(const GraphicsPen& pen, std::span<const PathElement> path);
  void Fill(Argb color, std::span<const PathElement> path, FillRule rule);

  Bitmap* bitmap_;
  PixelRect clip_;
  bool clipSet_ = false;
  bool antialias_ = true;
  bool smoothImages_ = true;
  AffineTransform transform_;
};

}  // namespace zelk
