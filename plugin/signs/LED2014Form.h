#pragma once
// The LED tool's runs as its dialog starts them: the parameters of a
// placement or fill stored, and the operation run in the LED wait window.

#include <cstdint>

namespace zelk {

// "Place on curve": needs a selection ("Select shapes." otherwise), stores
// LEDCurveParameters and runs LEDMode 0.
void RunLEDCurveMethod(int32_t curveMethod, int32_t contourDirection, int32_t contourSteps, double spacing,
                       double rowDistance, double gap, int32_t corner, int32_t offsetSteps, double offsetDistance,
                       bool offsetReverse);

// The fills: needs a selection ("Select shapes." otherwise), stores
// LEDFillParameters and runs LEDMode 1. The shape fill (fill type 4) first
// takes its pattern's centre, in millimetres: the selection's rotation
// centre, or with useRotationCenter false a click in the drawing after
// "Set master-shape position."; Esc, a click outside the selection's box
// ("Set master-shape position INSIDE shape area.") or a host failure leave
// no centre, and the fill places nothing.
void RunLEDFill(int32_t fillType, bool autoMatch, int32_t islandCorner, double spacing, double rowDistance, double gap,
                double matrixAngle, double shiftAngle, int32_t shapeFillMethod, bool useRotationCenter, double starRays,
                int32_t randomMethod, int32_t randomCount);

}  // namespace zelk
