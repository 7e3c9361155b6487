// Picking a curve's direction at a click.

#include "plugin/cad/CAD2014ForceFilletForm.h"

#include <string>
#include <vector>

#include "platform/base/NumberFormat.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostEffects.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/ui/FormBuilders.h"
#include "platform/ui/Forms.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostRoutines.h"
#include "plugin/core/Options.h"
#include "plugin/core/SegmentRoutines.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {

// Fills Pick with the first shape whose outline lies under a click. A shape that is no curve sets
// Picked alone and leaves S null. The click is read into locals first, so without one Pick.X and
// Pick.Y keep the caller's values. The position must mean the bottom left corner, which
// PickCurveAngle arranges.
void PickShapeUnderClick(pickangle::TPickShape& Pick) {
  Pick.Picked = false;
  Pick.PickedCurve = false;
  Pick.S = nullptr;
  const HostDocumentRef doc = HostActiveDocument(HostApp);
  double x = Pick.X, y = Pick.Y;
  int shift = 0;
  // An Esc or a time-out leaves no point to look at: nothing is picked.
  if (HostGetUserClick(doc, x, y, shift, 10, 0, 301) != HostUserInput::Done) return;
  Pick.X = x;
  Pick.Y = y;
  const HostShapesRef shapes = HostDocumentShapes(doc);
  for (int i = 1, count = HostDocumentShapesCount(shapes); i <= count; ++i) {
    const HostShapeRef shape = HostDocumentShapesItem(shapes, i);
    const double x0 = HostGetPositionX(shape), y0 = HostGetPositionY(shape);
    const double w = HostGetSizeWidth(shape), h = HostGetSizeHeight(shape);
    // Spares the hit test for shapes far from the click by widening the box by w + h on each side.
    // A shape 40 wide and 10 high at x0 = 100 passes for x from 50 to 190.
    if (x < x0 - w - h || x > x0 + 2 * w + h || y < y0 - h - w || y > y0 + 2 * h + w) continue;
    if (HostShapeHitTest(shape, x, y, -1.0) != 1) continue;  // on the outline only
    Pick.Picked = true;
    if (HostShapeType(shape) == HostShapeKind::Curve) {
      Pick.PickedCurve = true;
      Pick.S = shape;
    }
    return;
  }
}

namespace {

// The direction of the picked curve at the click: along the first sub-path
// that has a segment there, at the click's share of its length.
bool DirectionAtClick(const pickangle::TPickShape& pick, double& angle) {
  const HostSubPathsRef subPaths = HostCurveSubPaths(HostShapeCurve(pick.S));
  for (int i = 1, count = HostSubPathsCount(subPaths); i <= count; ++i) {
    const HostSubPathRef subPath = HostSubPathsItem(subPaths, i);
    double t = 0;
    const HostSegmentRef segment = SegmentAtPoint(subPath, pick.X, pick.Y, -1.0, t);
    if (!segment) continue;
    const HostSegmentsRef segments = HostSubPathSegments(subPath);
    double before = 0;
    for (int k = 1, found = HostSegmentIndex(segment); k < found; ++k)
      before += HostSegmentLength(HostSegmentsItem(segments, k));
    // The click's share of the whole sub-path. With segments of 10 and 20 before it, 5 into its
    // own, on a sub-path 70 long, this is 35 / 70 = 0.5.
    const double position = (before + HostSegmentPartLength(segment, t)) / HostSubPathLength(subPath);
    // The negated test also catches NaN, which 0 / 0 gives on a sub-path without length; the angle
    // is then left unset.
    if (!(position >= 0)) return false;
    angle = HostSubPathOp35(subPath, position, 1);
    return true;
  }
  return false;
}

}  // namespace

// Returns false and leaves Angle alone when there is no document, no click, no curve at the point
// or a host failure. Quiet only suppresses the message about shapes that are not curves; the
// result is the same.
bool PickCurveAngle(double& Angle, bool Quiet) {
  THostState state;
  GetHostState(state);
  if (!state.HasDocument || state.DocumentCount < 1) return false;
  bool found = false;
  EditProtocol edit("PickAngle", HostRefPoint::BottomLeft);
  try {
    pickangle::TPickShape pick;
    PickShapeUnderClick(pick);
    if (!Quiet && pick.Picked && !pick.PickedCurve)
      ZelkMessageBox(TranslateText("Convert selection to curves.") + "\r" + TranslateText("Groups are not allowed."),
                     MB_OK | MB_ICONERROR);
    if (pick.PickedCurve) found = DirectionAtClick(pick, Angle);
  } catch (const HostError&) {
    // A host failure while picking means no direction was read: the caller
    // tells the user that no curve was found.
    found = false;
  }
  // Placed after the catch so that the edit is closed in the same way whether the pick worked or
  // the host failed.
  edit.Close();
  return found;
}

void CADPickAngle() {
  double angle = 0;
  // Asks quietly, so that a click on a group or another non-curve brings up one message, the one
  // below, and not two.
  if (PickCurveAngle(angle, true))
    ZelkMessageBox(TranslateText("Angle:") + " " + FloatToStrFixed(angle, 2, DecimalSeparator()),
                   MB_OK | MB_ICONINFORMATION);
  else ZelkMessageBox(TranslateText("Can not find shape at point."), MB_OK | MB_ICONERROR);
}

namespace {

constexpr int kClientWidth = 300;

// One contour step of the force fillet on shape: the contour shape, or
// null when the host made none.
HostShapeRef ContourStep(const HostShapeRef& shape, int direction, double offset) {
  const auto colour = [](int r, int g, int b) { return HostCreateRGBColor(HostApp, r, g, b); };
  const HostEffectRef effect =
      HostCreateContour(shape, direction, offset, 1, 0, colour(255, 0, 0), colour(255, 255, 255), colour(255, 255, 255),
                        0, 0, HostContourEnd::Square, HostContourCorner::Round, 0, 0);
  if (!HostContourValue16(effect)) return nullptr;
  const HostShapeRangeRef parts = HostSeparateEffect(effect);
  // One contour step must separate into exactly two shapes, of which the first is taken as the
  // contour. Any other count gives null, which ButtonOKClick treats as a failed path.
  if (HostRangeCount(parts) != 2) return nullptr;
  return HostRangeItem(parts, 1);
}

}  // namespace

TCAD2014ForceFilletFm::TCAD2014ForceFilletFm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(
      *this,
      {.name = "CAD2014ForceFilletFm", .caption = kZelkCaption, .clientWidth = kClientWidth, .clientHeight = 250});
  GroupBox3 = MakeGroupBox(this, this, "GroupBox3", "Parameters", 8, 6, kClientWidth - 16, 110);
  Label1 = MakeRowLabel(this, GroupBox3, "Label1", "Corner radius", 10, 20, 130);
  Radius = MakeSpinEdit(this, GroupBox3, "Radius", 150, 20, vtFloat, 2, 0, 100, 0.01, true, 120);
  Label2 = MakeRowLabel(this, GroupBox3, "Label2", "Units", 10, 48, 130);
  ecUnits = MakeComboBox(this, GroupBox3, "ecUnits", 150, 48, 120, {"mm", "M", "inch"}, 0);
  ecUnits->Style = TComboBoxStyle::csDropDownList;
  EachPath = MakeCheckBox(this, GroupBox3, "EachPath", "Process each path separately", 10, 80, true, 260);
  ButtonOK = MakeButton(this, this, "ButtonOK", "OK", kClientWidth - 8 - 80, 124, 80);
  ButtonOK->ModalResult = mrOk;
  ButtonOK->Default = true;
  ProgressBar1 = PlaceControl<TProgressBar>(this, this, "ProgressBar1", 8, 128, kClientWidth - 104, 17);
  Memo1 = PlaceControl<TMemo>(this, this, "Memo1", 8, 158, kClientWidth - 16, 84);
  Memo1->SetEnabled(false);

  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  ButtonOK->OnClick = [this](TObject* s) { ButtonOKClick(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TCAD2014ForceFilletFm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

void TCAD2014ForceFilletFm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) Close();
}

// The list index is itself the unit code, so the order mm, M, inch in the constructor must not
// change.
void TCAD2014ForceFilletFm::ecUnitsChange(TObject*) { SetSpinEditUnits(this, ecUnits->ItemIndex(), 2); }

void TCAD2014ForceFilletFm::ButtonOKClick(TObject*) {
  const double r = Radius->Value();
  if (r == 0) return;
  int badType = 0, failed = 0;
  // A host failure outside the single runs is told; what was made stays in
  // the one undo step, and the document's unit and reference point are put
  // back.
  RunOrReport([&] {
    EditProtocol edit("Force fillet", HostRefPoint::BottomLeft);
    // Done before the copies are made, so that they are curves already. A copy that still is not
    // one is counted in badType and skipped.
    ConvertSelectionToCurves(false);
    const HostShapeRangeRef results = HostCreateShapeRange(HostApp);
    // The work is done on copies of the selection, removed at the end.
    const HostShapeRangeRef copies = HostRangeSubRange91(HostRangeDuplicate(HostSelectionRange(HostApp), 0, 0));
    HostClearSelection(edit.Document());
    HostRangeSelect(copies);
    std::vector<HostShapeRef> items;
    const HostShapesRef selected = HostShapeShapes(HostSelectionShape(HostApp));
    // Held in a vector because the loop below creates and deletes shapes, and must not depend on
    // what the selection has become by then.
    for (int i = 1, n = HostShapesCount(selected); i <= n; ++i) items.push_back(HostShapesItem(selected, i));
    const bool eachPath = EachPath->Checked();
    for (size_t p = 0; p < items.size(); ++p) {
      const HostShapeRef& item = items[p];
      if (HostShapeType(item) != HostShapeKind::Curve) {
        ++badType;
        continue;
      }
      // Shows the share of items finished before this one: with four items 0, 25, 50 and 75.
      // ProcessMessages then lets the bar be drawn during the run.
      ProgressBar1->SetPosition(static_cast<int>(static_cast<double>(p) / static_cast<double>(items.size()) * 100));
      ProcessMessages();
      const HostCurveRef curve = HostShapeCurve(item);
      // With the box off, all sub-paths of a curve are contoured together in one run, and one
      // failure then counts for the whole curve.
      const int runs = eachPath ? HostSubPathsCount(HostCurveSubPaths(curve)) : 1;
      for (int j = 1; j <= runs; ++j) {
        try {
          const HostShapeRef work = HostCreateCurveShape(
              HostActiveLayer(HostApp),
              eachPath ? HostSubPathAsCurve(HostSubPathsItem(HostCurveSubPaths(curve), j)) : HostCurveCopy(curve));
          // Out by r, in by 2r and out by r again adds up to zero, so straight edges return to
          // their place: with r = 5 they stand at +5, -5 and 0. Going out and back in rounds the
          // inner corners, going in and back out the outer ones. A null from one step passes
          // through the rest and leaves s3 null.
          const HostShapeRef s1 = ContourStep(work, HostContourDirection::Outside, r);
          const HostShapeRef s2 = s1 ? ContourStep(s1, HostContourDirection::Inside, 2 * r) : nullptr;
          const HostShapeRef s3 = s2 ? ContourStep(s2, HostContourDirection::Outside, r) : nullptr;
          for (const HostShapeRef& s : {s1, s2}) {
            if (!s) continue;
            try {
              HostDeleteShape(s);
            } catch (const HostError&) {
              // A step shape left behind is only clutter; the result stands.
            }
          }
          if (s3) {
            HostRangeAdd(results, s3);
            HostDeleteShape(work);
          } else {
            // The unrounded copy shows the user which path failed.
            ++failed;
            HostRangeAdd(results, work);
          }
        } catch (const HostError&) {
          // This path failed; the others are still rounded.
          ++failed;
        }
      }
    }
    // An empty range is not grouped. Otherwise rounded results and unrounded copies of failed
    // paths end up in one group with the same red outline and no fill.
    if (HostRangeCount(results) > 0) {
      const HostShapeRef group = HostRangeGroup(results);
      HostSetOutlineWidth(HostShapeOutline(group), 1.0);
      HostSetOutlineColor(HostShapeOutline(group), HostCreateRGBColor(HostApp, 255, 0, 0));
      HostSetNoFill(HostShapeFill(group));
    }
    // Takes away the duplicates, including those skipped as non-curves. The results are separate
    // shapes and stay.
    for (const HostShapeRef& item : items) HostDeleteShape(item);
    edit.Close();
  });
  // The counters live outside the lambda, so they are reported even after a host failure broke off
  // the run. "2+1" means two shapes that were not curves and one failed path.
  if (badType + failed > 0)
    ZelkMessageBox(TranslateText("Bad shapes.") + " " + std::to_string(badType) + "+" + std::to_string(failed),
                   MB_OK | MB_ICONERROR);
}

void RunForceFillet() {
  if (!CheckSelection()) return;
  TCAD2014ForceFilletFm form;
  PrepareDialog(form, "CAD tools");
  // Called by hand so that the radius field follows the unit in the list from the start, before
  // the user changes anything.
  form.ecUnitsChange(&form);
  form.Memo1->Lines().Clear();
  for (const char* line :
       {"Note: be careful when using this function!", "It is based on CorelDRAW contour effect, which has bugs.",
        "Please, check result after processing!"})
    form.Memo1->Lines().Add(TranslateText(line));
  form.ShowModal();
  // Kept however the dialog was closed.
  StoreFormControls(&form, sfWrite);
}

}  // namespace zelk
