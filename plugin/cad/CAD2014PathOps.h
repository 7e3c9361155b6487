#pragma once
// CAD operations on the paths and segments of curves, working on the host's
// curve objects directly: cut a path at a distance or into equal parts,
// delete or extract the segment or the path the user clicks, show the
// nesting of paths by colour, break shapes apart, set the first node of
// closed paths and reverse them. Also the pieces the other CAD operations
// share: the selected shape, the error box and the red construction outline.

#include <string_view>

#include "platform/host/HostTypes.h"

namespace zelk {

// The error box of the CAD operations: the text translated, error icon.
void CADErrorBox(std::string_view text);
// The first shape of the selection.
HostShapeRef CADSelectedShape();
// The outline of the lines and copies the CAD operations draw: red, 1/25.4
// of the document's unit wide (a hundredth of an inch thick in millimetres).
void SetConstructionOutline(const HostShapeRef& shape);
// Waits for the user's click in the active document as the CAD operations
// do (time-out 10, no snapping, the pick cursor); the host's answer
// (HostUserInput), the point in x, y.
int CADUserClick(double& x, double& y);

void CADCutFromCurve();          // 0
void CADBreakToEqualParts();     // 1
void CADDeleteSegment();         // 2
void CADExtractSegment();        // 3
void CADDuplicatePath();         // 4
void CADDeletePath();            // 5
void CADExtractPath();           // 6
void CADShowHoles();             // 7
void CADBreakApart();            // 19
void CADSetFirstPoint();         // 24
void CADChangeCurveDirection();  // 25

}  // namespace zelk
