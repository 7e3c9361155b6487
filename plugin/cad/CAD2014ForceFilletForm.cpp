// Picking a curve's direction at a click.

#include "plugin/cad/CAD2014ForceFilletForm.h"

#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostSubPath.h"
#include "platform/ui/Forms.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/SegmentRoutines.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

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
    const double position = (before + HostSegmentPartLength(segment, t)) / HostSubPathLength(subPath);
    if (!(position >= 0)) return false;
    angle = HostSubPathOp35(subPath, position, 1);
    return true;
  }
  return false;
}

}  // namespace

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
  edit.Close();
  return found;
}

}  // namespace zelk
