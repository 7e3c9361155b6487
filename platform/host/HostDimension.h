#pragma once
// Snap points and linear dimensions.
//
// A linear dimension measures the distance between two points and shows
// it: an extension line from each point to the dimension line, the
// dimension line through the text's point with an arrow head at each end,
// and the value (with its precision, unit, prefix and suffix) centred along
// the dimension line, above it. It is one shape (HostShapeKind::Dimension)
// whose members (HostShapeShapes) are the lines and the text; converted to
// curves, it becomes a group of curves.

#include <string>

#include "platform/host/HostTypes.h"

namespace zelk {

// A point a dimension measures from, in the document's unit when it was
// made.
class IHostSnapPoint {
 public:
  virtual ~IHostSnapPoint() = default;
  virtual double X() = 0;
  virtual double Y() = 0;
};

// Kinds of linear dimension: the horizontal distance of the two points,
// the vertical one, or the distance along the line between them.
namespace HostDimensionKind {
constexpr int Horizontal = 0;
constexpr int Vertical = 1;
constexpr int Slanted = 2;
}  // namespace HostDimensionKind

// Units a dimension shows its value in.
namespace HostDimensionUnit {
constexpr int Inch = 2;
constexpr int Meter = 9;
constexpr int Millimeter = 15;
}  // namespace HostDimensionUnit

// The settings of a linear dimension, in the order HostCreateLinearDimension
// takes them. Coordinates in the document's unit. Style, placement, boxed
// text and the arrow head chosen are settings of the host's that change
// nothing here (the value stands above the dimension line, between filled
// arrow heads). An outline width below 0, an empty colour, font name or a
// size of 0 take the host's defaults (a hairline, black, its font, 10 pt).
struct HostLinearDimensionSpec {
  int Kind = HostDimensionKind::Slanted;
  HostSnapPointRef Point1, Point2;
  bool TextCentered = true;  // the value at the middle of the line, else at the text's point
  double TextX = 0, TextY = 0;
  int Style = 0;
  int Precision = 2;  // decimals, 0 to 10
  bool ShowUnits = true;
  int Units = HostDimensionUnit::Millimeter;
  int Placement = 1;
  bool HorizontalText = false;  // the value upright, else along the line
  bool BoxedText = false;
  bool LeadingZero = true;  // "0.5" rather than ".5"
  std::string Prefix, Suffix;
  double OutlineWidth = -1;
  HostArrowHeadRef Arrow;
  HostColorRef OutlineColor;
  std::string FontName;
  double SizePoints = 0;
  HostColorRef TextColor;
};

// A free snap point at (x, y); app must be given.
HostSnapPointRef HostCreateSnapPoint(const HostApplicationRef& app, double x, double y);
// A linear dimension on the layer (IHostLayer::CreateLinearDimension);
// flags -1 or 0. Throws for an unknown kind or unit, a precision outside 0
// to 10, or points that coincide.
HostShapeRef HostCreateLinearDimension(const HostLayerRef& layer, int kind, const HostSnapPointRef& point1,
                                       const HostSnapPointRef& point2, int textCentered, double textX, double textY,
                                       int style, int precision, int showUnits, int units, int placement,
                                       int horizontalText, int boxedText, int leadingZero, const std::string& prefix,
                                       const std::string& suffix, double outlineWidth, const HostArrowHeadRef& arrow,
                                       const HostColorRef& outlineColor, const std::string& fontName,
                                       double sizePoints, const HostColorRef& textColor);
// The text a dimension of the distance (in millimetres) shows.
std::string HostDimensionText(double distanceMM, int precision, bool showUnits, int units, bool leadingZero,
                              const std::string& prefix, const std::string& suffix);

}  // namespace zelk
