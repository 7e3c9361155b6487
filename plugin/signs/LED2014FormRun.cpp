// The LED dialog's runs: placements and fills with their parameters.

#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostShape.h"
#include "platform/ui/Forms.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/signs/LED2014Form.h"
#include "plugin/signs/LED2014WaitForm.h"

namespace zelk {

namespace {

// Carries the dialog's settings into the shared parameter records and starts the run. Both entry
// points stop when CheckSelection refuses, then fill their record completely before calling
// ShowLEDWaitForm, because the operation reads its settings from there and not from arguments. A
// shape fill has one more step in between, in which the pattern centre is taken from the selection
// or from a click in the document.
void Warn(const char* text) { ZelkMessageBox(TranslateText(text), MB_OK | MB_ICONWARNING); }

// The shape fill's pattern centre; PatternCenterBad when there is none.
void TakePatternCenter(bool useRotationCenter) {
  TLEDFillParameters& f = LEDFillParameters;
  // Set before any host call, so a HostError at any later point leaves the centre marked bad.
  f.PatternCenterBad = true;
  try {
    const HostDocumentRef document = HostActiveDocument(HostApp);
    // The centre and the box edges are read in the same unit, which the range test below relies
    // on.
    DocumentUnitScope mm(document);
    const HostShapeRef selection = HostSelectionShape(HostApp);
    double x = 0, y = 0;
    bool bad = false;
    if (useRotationCenter) {
      x = HostGetRotationCenterX(selection);
      y = HostGetRotationCenterY(selection);
    } else {
      Warn("Set master-shape position.");
      int shift = 0;
      // A nonzero answer means no point was obtained; the box test is then skipped, so no second
      // warning follows.
      bad = HostGetUserClick(document, x, y, shift, 10, 0, 301) != 0;
    }
    // Applies to the rotation centre as well as to a click, since a rotation centre can lie
    // outside its shape. Points exactly on the box edge pass.
    if (!bad && !(HostBoxLeft(selection) <= x && x <= HostBoxRight(selection) && HostBoxBottom(selection) <= y &&
                  y <= HostBoxTop(selection))) {
      bad = true;
      Warn("Set master-shape position INSIDE shape area.");
    }
    mm.Restore();
    f.PatternCenterX = x;
    f.PatternCenterY = y;
    f.PatternCenterBad = bad;
  } catch (const HostError&) {
    // No centre: the fill places nothing.
  }
}

}  // namespace

void RunLEDCurveMethod(int32_t curveMethod, int32_t contourDirection, int32_t contourSteps, double spacing,
                       double rowDistance, double gap, int32_t corner, int32_t offsetSteps, double offsetDistance,
                       bool offsetReverse) {
  if (!CheckSelection()) return;
  TLEDCurveParameters& p = LEDCurveParameters;
  p.CurveMethod = curveMethod;
  p.ContourDirection = contourDirection;
  p.ContourSteps = contourSteps;
  p.CurveSpacing = spacing;
  p.CurveRowDistance = rowDistance;
  p.CurveEdgeGap = gap;
  p.ContourCorner = corner;
  p.OffsetSteps = offsetSteps;
  p.OffsetDistance = offsetDistance;
  p.OffsetReverse = offsetReverse;
  ShowLEDWaitForm(0);
}

void RunLEDFill(int32_t fillType, bool autoMatch, int32_t islandCorner, double spacing, double rowDistance, double gap,
                double matrixAngle, double shiftAngle, int32_t shapeFillMethod, bool useRotationCenter, double starRays,
                int32_t randomMethod, int32_t randomCount) {
  if (!CheckSelection()) return;
  TLEDFillParameters& f = LEDFillParameters;
  f.FillType = fillType;
  f.AutoMatch = autoMatch;
  f.IslandCorner = islandCorner;
  f.FillSpacing = spacing;
  f.FillRowDistance = rowDistance;
  f.FillEdgeGap = gap;
  f.MatrixAngle = matrixAngle;
  f.ShiftAngle = shiftAngle;
  f.ShapeFillMethod = shapeFillMethod;
  f.StarRays = starRays;
  f.RandomMethod = randomMethod;
  f.RandomCount = randomCount;
  // Must come before the wait window, which runs the fill before it returns. Other fill types
  // leave the stored centre and its flag as they were.
  if (fillType == 4) TakePatternCenter(useRotationCenter);
  ShowLEDWaitForm(1);
}

}  // namespace zelk
