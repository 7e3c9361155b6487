#pragma once
// Picking a curve's direction in the document: the user clicks a curve and
// gets the direction of the curve at the click, in degrees as the host
// measures directions. The CAD palette's "Pick angle" and the neon dialog's
// angle button use it. Also the force fillet, which rounds every corner of
// the selected curves with the host's contours: out by the radius, in by
// twice the radius, out by the radius again.

#include "platform/host/HostTypes.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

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

// CAD operation 17: the direction of the clicked curve in a box, or that
// none was found.
void CADPickAngle();

class TZelkSpinEdit;

// The force fillet's dialog; OK rounds the selection's corners.
class TCAD2014ForceFilletFm : public TForm {
  ZELK_COMPONENT(TCAD2014ForceFilletFm, TForm)
 public:
  explicit TCAD2014ForceFilletFm(TComponent* owner = nullptr);

  TGroupBox* GroupBox3;  // "Parameters"
  TLabel* Label1;
  TZelkSpinEdit* Radius;  // millimetres
  TLabel* Label2;
  TComboBox* ecUnits;
  TCheckBox* EachPath;  // each path of a curve rounded on its own
  TButton* ButtonOK;
  TProgressBar* ProgressBar1;
  TMemo* Memo1;

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void ecUnitsChange(TObject* sender);
  void ButtonOKClick(TObject* sender);
};

// CAD operation 20: the force fillet's dialog for the selection.
void RunForceFillet();

}  // namespace zelk
