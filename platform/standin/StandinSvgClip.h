#pragma once
// Clipping paths of SVG files: areas on the page as polygons (curves
// flattened), combined and applied to shapes with Clipper. Coordinates go
// to Clipper's integer grid at a scale chosen from their extent, so that
// tiny and huge drawings keep their precision.

#include <vector>

#include "platform/standin/StandinGeometry.h"

namespace zelk::svg {

// An area: polygons filled by the non-zero rule.
using Polygons = std::vector<std::vector<standin::Pt>>;

// The area the curve fills (open sub-paths closed), by its rule.
Polygons AreaOf(const standin::CurveData& curve, bool nonZero);
// What every one of the areas covers (union: any of them).
Polygons UnionOf(const std::vector<Polygons>& areas);
Polygons IntersectionOf(const Polygons& a, const Polygons& b);
standin::Box BoundsOf(const Polygons& area);

// Whether the non-zero rule fills more of the curve than even-odd (where
// sub-paths overlap or a sub-path crosses itself).
bool NonZeroFillsMore(const standin::CurveData& curve);

enum class ClipResult { Inside, Outside, Cut };

// Clips a shape's geometry to the region. `margin` is how far its ink
// reaches beyond the geometry (half an outline's width): a shape whose
// inked box lies within the region is Inside and left as it is; one whose
// inked box misses it is Outside. Otherwise the shape is Cut: a filled
// shape becomes the common area (closed polygons), an unfilled one (or a
// filled one without area, with an outline) keeps the pieces of its lines
// inside the region (open polylines).
ClipResult Clip(const standin::CurveData& shape, bool filled, bool nonZero, double margin, const Polygons& region,
                standin::CurveData& out);

}  // namespace zelk::svg
