#pragma once
// Areas of stand-in shapes for booleans, contours and extrusions: polygons
// on Clipper's integer grid of one nanometre (coordinates in millimetres
// times 1e6), curves flattened to a given tolerance. Each curve fills its
// sub-paths even-odd; rectangles, ellipses and texts count by their
// outlines, bitmaps by their frames, and the members of a group (at any
// depth) are united. Results come back as curves of straight lines.

#include <clipper.hpp>

#include <vector>

#include "platform/standin/StandinGeometry.h"

namespace zelk {

class StandinShape;

namespace standin {

constexpr double kAreaUnitsPerMM = 1e6;

// A length in millimetres on the grid; throws HostError beyond its range.
ClipperLib::cInt ToAreaUnits(double mm);
ClipperLib::Path ToAreaPath(const std::vector<Pt>& points);
Pt FromAreaPoint(const ClipperLib::IntPoint& p);

// The sub-paths of a curve as an area, even-odd. closedOnly leaves open
// sub-paths out; otherwise they count as closed.
ClipperLib::Paths CurveArea(const CurveData& curve, double flatness, bool closedOnly);
// The area a shape covers (members of groups united).
ClipperLib::Paths ShapeArea(StandinShape& shape, double flatness, bool closedOnly);
// Keeps the area of a shape just made from it (a curve of that area), so
// that ShapeArea need not make it again while the shape is unchanged.
void RememberArea(const StandinShape& shape, double flatness, bool closedOnly, const ClipperLib::Paths& area);
// Whether any shape under the shape holds a closed sub-path (rectangles,
// ellipses, texts and bitmaps always do).
bool HasClosedOutline(StandinShape& shape);
// The open sub-paths under a shape, flattened.
std::vector<std::vector<Pt>> OpenLines(StandinShape& shape, double flatness);

// One closed sub-path of straight lines per polygon (those of fewer than
// three points left out).
CurveData CurveOfArea(const ClipperLib::Paths& area);
// The area in square millimetres (holes counted negative).
double AreaMM2(const ClipperLib::Paths& area);
// Unions and intersections under the non-zero rule.
ClipperLib::Paths UniteAreas(const ClipperLib::Paths& a, const ClipperLib::Paths& b);
ClipperLib::Paths CommonArea(const ClipperLib::Paths& a, const ClipperLib::Paths& b);

}  // namespace standin
}  // namespace zelk
