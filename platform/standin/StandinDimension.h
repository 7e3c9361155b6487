#pragma once
// Linear dimensions of the stand-in host: a group whose state names what
// it measures (StandinDimensionValue) and whose members draw it: the
// extension lines, the dimension line, its two arrow heads and the value.

#include <memory>
#include <string>

#include "platform/host/HostDimension.h"
#include "platform/standin/StandinGeometry.h"

namespace zelk {

struct StandinShapeState;

// What a dimension measures and how it shows it; points in millimetres on
// the page, Y upwards.
struct StandinDimensionValue {
  int Kind = HostDimensionKind::Slanted;
  standin::Pt Point1, Point2, TextAt;
  bool TextCentered = true;
  int Style = 0;
  int Precision = 2;
  bool ShowUnits = true;
  int Units = HostDimensionUnit::Millimeter;
  int Placement = 1;
  bool HorizontalText = false;
  bool BoxedText = false;
  bool LeadingZero = true;
  std::string Prefix, Suffix;
  // The measured distance in millimetres.
  double DistanceMM() const;
  // The text shown: the distance in the unit, with the settings.
  std::string Text() const;
};

// The value with its points mapped by m (the dimension moved, turned ...).
std::shared_ptr<const StandinDimensionValue> MappedDimension(const StandinDimensionValue& value,
                                                              const standin::Affine& m);
// The value as a file keeps it (one attribute of numbers; the prefix and
// suffix apart), and back: empty when the text cannot be read.
std::string DimensionAttribute(const StandinDimensionValue& value);
std::shared_ptr<const StandinDimensionValue> ParseDimensionAttribute(const std::string& text, std::string prefix,
                                                                      std::string suffix);

}  // namespace zelk
