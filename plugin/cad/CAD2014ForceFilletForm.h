#pragma once
// Picking a curve's direction in the document: the user clicks a curve and
// gets the direction of the curve at the click, in degrees as the host
// measures directions. The CAD palette's "Pick angle" and the neon dialog's
// angle button use it.

#include "platform/host/HostTypes.h"

namespace zelk {

// The shape the user clicked, as the pick-angle routine finds it. (The
// tube tools have a record of this name with a field more: this one lives
// apart.)
namespace pickangle {
struct TPickShape {
  bool Picked = false;       // a shape's outline lies under the click
  bool PickedCurve = false;  // and that shape is a curve
  double X = 0, Y = 0;       // the click, in the document unit
  HostShapeRef S;            // the shape, only when it is a curve
};
}  // namespace pickangle

// Waits for one click in the active document (time-out 10 seconds, no
// snapping, the pick cursor) and fills the record: the first shape of the
// document, in the document's order, whose box widened by its width and
// height holds the click and whose outline the click is on (the host's hit
// test gives 1). Esc or the time-out picks nothing. Host errors pass on.
void PickShapeUnderClick(pickangle::TPickShape& Pick);

// Lets the user click a curve; true and Angle = the curve's direction at
// the click, in degrees. False without a shape in the document (no click
// is waited for), when the click found no curve, or when the host could not
// tell the direction. Runs as the undo step "PickAngle" in millimetres.
// Quiet leaves out the one message ("Convert selection to curves." /
// "Groups are not allowed.", for a shape that is no curve).
bool PickCurveAngle(double& Angle, bool Quiet);

}  // namespace zelk
