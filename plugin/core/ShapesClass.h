#pragma once
// The shape model: the plug-in's own geometry, read from the host selection,
// measured, transformed and written back by every tool. Millimetres, Y upwards.
// The CMX exchange reader fills it through the host's export.

#include "plugin/core/ShapesClassCmx.h"      // IWYU pragma: export
#include "plugin/core/ShapesClassCurve.h"    // IWYU pragma: export
#include "plugin/core/ShapesClassPath.h"     // IWYU pragma: export
#include "plugin/core/ShapesClassSegment.h"  // IWYU pragma: export
#include "plugin/core/ShapesClassShapes.h"   // IWYU pragma: export
#include "plugin/core/ShapesClassTypes.h"    // IWYU pragma: export
