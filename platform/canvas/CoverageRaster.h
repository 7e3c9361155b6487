#pragma once
// Anti-aliased filling of many small shapes on a bitmap, fast enough to
// draw tens of thousands of them per frame (the drawing library spends
// more on setting up each call than on the pixels of a small shape).
//
// A shape is built from edges, then painted in one colour: each edge adds
// the signed area it covers to the pixels of a buffer as large as the clip
// rectangle, summing along a row gives every pixel's coverage (the winding
// number where a pixel is covered whole), and the pixels the shape touched
// are blended and cleared again. The even-odd rule folds the sum back into
// 0..1. Strokes are filled as polygons: a quadrilateral for each segment
// and a mitred (or, beyond the miter limit, bevelled) wedge at each joint,
// all turning the same way so that overlaps count once under the non-zero
// rule; ends are cut square at the end points. Thin strokes (up to 1.5
// pixels) add the coverage of each segment straight to the pixels it
// crosses, the way anti-aliased lines are drawn, which costs a fraction of
// four edges per segment.
//
// Coordinates are device pixels: pixel i spans i..i+1 (its centre lies at
// i + 0.5). Edges may reach anywhere, far outside the clip included.

#include <array>
#include <climits>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/canvas/Bitmap.h"
#include "platform/canvas/CanvasTypes.h"
#include "platform/canvas/ColorValue.h"
#include "platform/canvas/GraphicsPath.h"

namespace zelk {

// A shape's coverage as Fill paints it, kept to paint it again: a byte
// (0..255) for each pixel of a box of device pixels, rows top first.
struct CoverageMask {
  PixelRect Box;
  std::vector<uint8_t> Cover;
  bool Empty() const { return Cover.empty(); }
};

class CoverageRaster {
 public:
  // Draws on target within clip (cut to the bitmap). The target must
  // outlive the raster (or the next Retarget) and keep its size.
  CoverageRaster(Bitmap& target, const PixelRect& clip);
  // Draws on another target from now on; the buffers stay when the clip's
  // size does.
  void Retarget(Bitmap& target, const PixelRect& clip);

  const PixelRect& Clip() const { return clip_; }

  // One edge of the shape being built; the edges of a shape must make
  // closed outlines. Coordinates beyond 1e100 (infinite ones included)
  // count as 1e100; an edge with a NaN is left out.
  void AddEdge(FloatPoint a, FloatPoint b);
  // The edges of a closed polygon.
  void AddPolygon(std::span<const FloatPoint> points);
  // The outline of a stroke of the given width along the points (closed:
  // back to the first point too). Fill it with the non-zero rule.
  void AddStroke(std::span<const FloatPoint> points, bool closed, double width);

  // Paints what was built in the colour (straight alpha) and starts the
  // next shape.
  void Fill(Argb color, FillRule rule);
  // Keeps the coverage of what was built in mask instead of painting it
  // (an empty mask when nothing shows), and starts the next shape.
  void TakeMask(FillRule rule, CoverageMask& mask);
  // Paints a mask moved by (dx, dy) pixels in the colour, within the clip.
  void PaintMask(const CoverageMask& mask, int dx, int dy, Argb color);
  // Forgets what was built.
  void Discard();

 private:
  void AddClipped(double x0, double y0, double x1, double y1);
  void AddThinSegment(FloatPoint p, FloatPoint q, double width);
  void Deposit(int col, int row, double coverage);
  void Accumulate(double x0, double y0, double x1, double y1);
  // Calls visit(row, col, cover) for each pixel of the clip (counted from
  // its corner) that what was built covers (cover 1..255), and clears the
  // cells.
  template <class Visit>
  void Sweep(FillRule rule, Visit visit);

  Bitmap* target_ = nullptr;
  PixelRect clip_;
  int width_ = 0, height_ = 0, stride_ = 0;
  std::vector<float> area_;
  std::vector<FloatPoint> strokePoints_, strokeNormals_;
  struct ScaledTable {
    bool Used = false;
    uint32_t Color = 0;
    std::array<uint32_t, 256> Scaled{};
  };
  const uint32_t* ScaledColor(uint32_t src);
  std::array<ScaledTable, 8> scaled_;
  size_t nextScaled_ = 0;
  // The cells touched since the last fill.
  int minRow_ = INT_MAX, maxRow_ = -1, minCol_ = INT_MAX, maxCol_ = -1;
};

}  // namespace zelk
