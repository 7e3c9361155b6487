#pragma once
// The colours of a CMX file as other programs show them. CMX files carry
// no colour profile; CMYK colours are shown as libcdr (the reader of most
// programs that open CMX files) converts them, through a coated-paper
// printing profile: this takes its colours every 10 % of each ink and
// blends between them (tetrahedrally in cyan, magenta and yellow, straight
// in black), within 2 of 255 of libcdr's for nine colours in ten. RGB and
// grey colours are as stored; CMY colours are their complement.

#include "platform/standin/StandinPaint.h"
#include "plugin/core/ShapesClassCmx.h"

namespace zelk {

StandinColorValue CmxColorValue(const TCmxColorRecord& record);

// A CMYK colour (each ink 0..100) as libcdr shows it, red, green and blue
// 0..255.
void CmykAsShown(double c, double m, double y, double k, int& r, int& g, int& b);

}  // namespace zelk
