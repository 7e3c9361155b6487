#pragma once
// What the classic cassette tool's mount and hole builders share: their
// circles and rectangles on the active layer, pieces joined into one curve
// through the selection, the refusal box, and the list of what a builder
// made, so that a builder stopped by a host error takes its pieces away
// (they would otherwise be cut with the blank).

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/host/HostTypes.h"
#include "plugin/panels/Cassette2Fm.h"

namespace zelk {

// The parameter block of the running tool.
const TCassetteParameters& Cas2Params();

// Tells in the tool's error box why a feature is left out (the text is
// translated here).
void Cas2Refuse(const std::string& text);

// The shapes one builder made, in order.
class TCas2Pieces {
 public:
  // Keeps the shape in the list and gives it back.
  HostShapeRef Add(const HostShapeRef& shape);
  // A circle about (x, y).
  HostShapeRef Circle(double x, double y, double radius);
  // A rectangle of the two opposite corners, in either order.
  HostShapeRef Rectangle(double x1, double y1, double x2, double y2);
  // A copy moved by (dx, dy).
  HostShapeRef Duplicate(const HostShapeRef& shape, double dx, double dy);
  // The shapes selected alone, in this order, and joined into one curve
  // (the order of their sub-paths; the first one's style).
  HostShapeRef Join(std::initializer_list<HostShapeRef> shapes);
  HostShapeRef Join(const std::vector<HostShapeRef>& shapes);
  // Deletes every shape of the list that is still there; what cannot be
  // deleted stays. Used when the builder is stopped by a host error.
  void DeleteAll() noexcept;

 private:
  std::vector<HostShapeRef> made_;
};

// The style of every line of the blank: no fill, a hairline of the colour.
void Cas2StyleBlankLine(const HostShapeRef& shape, int32_t r, int32_t g, int32_t b);

// Every corner of the shape's curve rounded with the radius (fitted to
// sides too short for it).
void Cas2RoundCorners(const HostShapeRef& shape, double radius);

}  // namespace zelk
