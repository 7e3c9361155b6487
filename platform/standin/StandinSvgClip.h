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

// A closed curve of the polygons (line segments).
standin::CurveData CurveOf(const Polygons& area);

// Whether the non-zero rule fills more of the curve than even-odd (where
// sub-paths overlap or a sub-path crosses itself).
bool NonZeroFillsMore(const standin::CurveData& curve);

// How an outline is drawn: its width, ends and corners as SVG names them
// (StandinOutlineValue's codes), the miter limit, and the dashes with the
// offset they start at.
struct StrokeStyle {
  double Width = 0;
  int Cap = 0, Join = 0;
  double MiterLimit = 4;
  std::vector<double> Dashes;
  double DashOffset = 0;
};

// The area the outline of a curve covers: each sub-path (or each dash of
// it) widened to the width, with its ends and corners; a sub-path of no
// length with round or square ends makes a dot.
Polygons StrokeArea(const standin::CurveData& curve, const StrokeStyle& style);

enum class ClipResult { Inside, Outside, Cut };

// Where a shape lies against the region: Inside or Outside when its inked
// box (its geometry's box grown by margin) does, else Cut.
ClipResult Placement(const standin::CurveData& shape, double margin, const Polygons& region);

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
