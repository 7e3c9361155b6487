#pragma once
// Fountain and pattern fills as the document window shows them, with
// Cairo: a fountain as a linear or radial gradient (its end colours kept,
// repeated or mirrored beyond its ends), a pattern as its tile drawn at the
// zoom (its shapes' fills, fountains included, and outlines) and repeated.

#include <span>
#include <vector>

#include "platform/canvas/Bitmap.h"
#include "platform/canvas/CanvasTypes.h"
#include "platform/canvas/GraphicsPath.h"
#include "platform/standin/StandinGeometry.h"
#include "platform/standin/StandinPaint.h"

namespace zelk {

// Fills the closed polygons (device pixels) within clip by the fill's
// fountain or pattern, at the opacity (0..1). pageToDevice maps the page
// (millimetres, Y upwards) onto the device.
void PaintServerFill(Bitmap& target, const PixelRect& clip, const std::vector<std::span<const FloatPoint>>& polygons,
                     FillRule rule, const StandinFillValue& fill, const standin::Affine& pageToDevice, double opacity);

}  // namespace zelk
