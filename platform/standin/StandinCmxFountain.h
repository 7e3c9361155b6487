#pragma once
// Fountain fills as the CMX format has them, and back. A CMX fountain is
// laid over the box of its shape: a linear one runs across the box in the
// direction of its angle (counter-clockwise from the X axis, Y upwards),
// from the box's far side against that direction (0) to its far side along
// it (100); a radial one runs from the corner of the box farthest from its
// centre (0) to its centre (100), the centre shifted from the box's by a
// percentage of the box's width and height. The edge pad keeps the end
// colours over that percentage at each end (of the radius, twice over).
// Colours lie at whole percentages between.

#include <vector>

#include "platform/standin/StandinGeometry.h"
#include "platform/standin/StandinPaint.h"

namespace zelk {

struct CmxFountain {
  enum Kind { Linear = 1, Radial = 2, Conical = 3, Square = 4 };
  int Type = Linear;
  double AngleDeg = 0;
  int EdgePad = 0;               // percent
  int CenterX = 0, CenterY = 0;  // percent of the box's width and height, Y upwards
  struct Stop {
    StandinColorValue Color;
    int Offset = 0;  // 0..100
  };
  std::vector<Stop> Stops;  // offsets rising
};

// The fountain of a shape whose box on the page is box, as CMX writes it;
// beyond its ends it keeps its end colours, repeats or mirrors itself as
// the fill does. At most 101 colours.
CmxFountain ToCmxFountain(const StandinFountainValue& f, const standin::Box& box);

// A CMX fountain of a shape whose box on the page is box, as a fountain
// fill of the page's coordinates (conical fountains as linear ones, square
// ones as radial ones). False when it has fewer than two colours or the box
// has no area.
bool FromCmxFountain(const CmxFountain& c, const standin::Box& box, StandinFountainValue& out);

// The colour a fountain gives at a point of its way (0 at its start, 1 at
// its end; beyond as its spread says), blended between its stops.
StandinColorValue FountainColorAt(const StandinFountainValue& f, double offset, double* opacity = nullptr);

}  // namespace zelk
