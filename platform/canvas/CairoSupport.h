#pragma once
// Shared machinery of the canvas and the anti-aliased graphics over the
// drawing library: a drawing context on a bitmap, and paths in device pixels
// made safe for it. The library keeps coordinates in 24.8 fixed point, so
// paths reaching far outside the bitmap (a deep zoom) are flattened and cut
// to a guard box around the visible area first; what shows is unchanged.

#include <cairo.h>

#include <span>
#include <vector>

#include "platform/canvas/AffineTransform.h"
#include "platform/canvas/Bitmap.h"
#include "platform/canvas/CanvasTypes.h"
#include "platform/canvas/GraphicsPath.h"

namespace zelk::canvas_detail {

// A drawing context on a bitmap, clipped to clip (in pixels), with or
// without anti-aliasing. Invalid (nothing to draw on) when the bitmap or
// the clip is empty.
class CairoTarget {
 public:
  CairoTarget(Bitmap& bitmap, const PixelRect& clip, bool antialias);
  ~CairoTarget();
  CairoTarget(const CairoTarget&) = delete;
  CairoTarget& operator=(const CairoTarget&) = delete;

  bool Valid() const { return cr_ != nullptr; }
  cairo_t* Cr() const { return cr_; }
  // The visible area grown by margin pixels on every side.
  FloatRect Guard(double margin) const;

 private:
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  PixelRect clip_;
};

void SetSourceArgb(cairo_t* cr, Argb color);

// The path's points mapped by transform and shifted by offset in both axes.
std::vector<PathElement> ToDevice(std::span<const PathElement> path, const AffineTransform& transform,
                                  double offset);

bool AllFinite(std::span<const PathElement> path);

// Adds a device path to the context (whose matrix must be the identity),
// cut to guard when it reaches far out. forStroke keeps open figures open;
// for filling every figure counts as closed.
void AppendDevicePath(cairo_t* cr, std::span<const PathElement> path, const FloatRect& guard, bool forStroke);

struct Polyline {
  std::vector<FloatPoint> Points;
  bool Closed = false;
};

// Flattens a device path into polylines, curves within tolerance pixels;
// parts of curves outside guard become straight lines.
std::vector<Polyline> FlattenPath(std::span<const PathElement> path, double tolerance, const FloatRect& guard);

}  // namespace zelk::canvas_detail
