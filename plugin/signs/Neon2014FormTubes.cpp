// The neon parameter set, how tubes are known, and the host helpers the
// neon operations share.

#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostEffects.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/ui/Forms.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/signs/Neon2014Form.h"

namespace zelk {

// Recognises tubes by shape kind and name prefix, turns outlines into objects, and vets a
// selection before an operation uses it. CheckCurveSelection reads the shapes through
// SelectedShapes and explains a group or non-curve through ShowNeonError, so its caller only has
// to stop on false.
TNeonParameters NeonParameters;

// Matches when the first six characters equal the whole of kTubeName; case counts and any suffix
// is accepted. A prefix of another length needs both sixes changed.
bool IsTubeName(const std::string& name) { return name.size() >= 6 && name.compare(0, 6, kTubeName) == 0; }

bool IsTube(const HostShapeRef& shape) {
  return HostShapeType(shape) == HostShapeKind::Curve && IsTubeName(HostGetShapeName(shape));
}

HostEffectRef CreateContourEffect(const HostShapeRef& shape, int direction, double offset) {
  return HostCreateContour(shape, direction, offset, 1, 0, nullptr, nullptr, nullptr, 0, 0, 2, 4, 0, 0);
}

void ConvertOutlineToObject(const HostShapeRef& shape, HostShapeRef& object) {
  object = HostOutlineToObject(HostShapeOutline(shape));
  // Only under version 13 is the source deleted here, so callers must not use shape afterwards. A
  // HostError from the deletion is swallowed and object stays set.
  if (HostVersionNumber(HostApplicationOf(HostActiveDocument(HostApp))) == 13) {
    try {
      HostDeleteShape(shape);
    } catch (const HostError&) {
      // The host has taken it away already.
    }
  }
}

void CopyOutlineFrom(const HostOutlineRef& target, const HostOutlineRef& source) {
  HostOutlineCopyFrom(target, source);
}

void ShowNeonError(const char* text) { ZelkMessageBox(TranslateText(text), MB_OK | MB_ICONERROR); }

std::vector<HostShapeRef> SelectedShapes() {
  const HostShapeRangeRef range = HostSelectionRange(HostApp);
  std::vector<HostShapeRef> shapes;
  // The host numbers range items from 1, so three shapes are items 1, 2 and 3.
  for (int i = 1, n = HostRangeCount(range); i <= n; ++i) shapes.push_back(HostRangeItem(range, i));
  return shapes;
}

bool CheckCurveSelection() {
  THostState state;
  if (!CheckSelection(state)) return false;
  const std::vector<HostShapeRef> shapes = SelectedShapes();
  // Groups are sought through the whole selection first: a text followed by a group gets the
  // ungroup message, not the convert one.
  for (const HostShapeRef& s : shapes)
    if (HostShapeType(s) == HostShapeKind::Group) {
      ShowNeonError("Ungroup shapes.");
      return false;
    }
  for (const HostShapeRef& s : shapes)
    if (HostShapeType(s) != HostShapeKind::Curve) {
      ShowNeonError("Convert selection to curves.");
      return false;
    }
  return true;
}

HostOutlineStyleRef SolidLineStyle() { return HostOutlineStylesItem(HostOutlineStyles(HostApp), 0); }

}  // namespace zelk
