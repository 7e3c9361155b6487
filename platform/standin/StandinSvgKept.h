#pragma once
// An element of an SVG file kept as it was written there, for what this
// host cannot show of it (a filter, a mask, markers, a blend mode): while
// the shapes read from it stay unchanged, saving writes the element back as
// it was, with the elements it refers to, in a group that places it as its
// parent did and gives it what it inherited there. A shape changed since
// (moved, recoloured, edited, renamed, or a shape inside it) is written as
// the host holds it.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/standin/StandinShape.h"

namespace zelk {

struct StandinKeptElement {
  std::string Element;      // the element as XML text
  std::string Definitions;  // the elements it refers to, as XML text
  // The group around it: its transform (the parent's coordinates on the
  // canvas of a page of PageHeight) and the properties the element
  // inherited.
  std::string Transform;
  double PageHeight = 0;
  std::vector<std::pair<std::string, std::string>> Inherited;
  // The shape read from the element and every shape below it, as read.
  std::vector<std::pair<std::weak_ptr<StandinShape>, StandinShapeState>> Shapes;

  // Whether every shape is still as it was read.
  bool Unchanged() const;
};

// Whether two states look and lie alike (everything but what saving the
// element as read leaves to the element: its kept record itself).
bool SameShapeState(const StandinShapeState& a, const StandinShapeState& b);

}  // namespace zelk
