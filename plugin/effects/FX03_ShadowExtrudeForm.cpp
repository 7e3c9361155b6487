// Effect 3, the extruded shadow.

#include "plugin/effects/FX03_ShadowExtrudeForm.h"

#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostEffects.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/ZelkDialog.h"

namespace zelk {

// Turns the dialog's values into one shadow shape in the document. ReadValues copies the fields
// into members, and ApplyWork works from those members, so it has to run after ReadValues.
// ApplyWork takes one of four recipes by the two options, and each gets its welded silhouette from
// Extruded. The contours and extrusions made on the way are real document shapes, so each recipe
// deletes its own before the shadow gets its look.
TFXShadowExtrudeFm::TFXShadowExtrudeFm(TComponent*)
    : TFXShadowBaseFm(EffectPattern(Effect), "FXShadowExtrudeFm", "Extrude") {
  int y = kShadowRowsTop;
  OffsetDX = MakeValueRow(y, {"OffsetDXLabel", "Center, axis X, %", "OffsetDX", -200, 200, 100, false}, OffsetDXLabel);
  y += 28;
  OffsetDY = MakeValueRow(y, {"OffsetDYLabel", "Center, axis Y, %", "OffsetDY", -200, 200, 100, false}, OffsetDYLabel);
  y += 28;
  Depth = MakeValueRow(y, {"DepthLabel", "Depth, %", "Depth", 10, 99, 10, false}, DepthLabel);
  y += 28;
  Perspective = MakeCheckBox(this, GroupBox1, "Perspective", "Perspective", kFieldLeft, y + 2, true, kFieldWidth);
  Perspective->OnClick = [this](TObject* s) { PerspectiveClick(s); };
  MakeShadowOptions(y + 32, 10, "Enable");
  DoCreate();
}

void TFXShadowExtrudeFm::UpdateControls() {
  TFXShadowBaseFm::UpdateControls();
  Depth->SetEnabled(Perspective->Checked());
}

void TFXShadowExtrudeFm::PerspectiveClick(TObject*) { UpdateControls(); }

void TFXShadowExtrudeFm::ReadValues() {
  ReadShadowOptions();
  dx_ = OffsetDX->Value();
  dy_ = OffsetDY->Value();
  depth_ = Depth->Value();
  perspective_ = Perspective->Checked();
}

HostShapeRef TFXShadowExtrudeFm::Extruded(const HostDocumentRef& document, const HostShapeRef& x) {
  // The vanishing point by the source's size, also when x is a contour of it.
  const double w = HostGetSizeWidth(Source), h = HostGetSizeHeight(Source);
  const int kind = perspective_ ? HostExtrudeKind::SmallBack : HostExtrudeKind::Parallel;
  // The point is given as a distance in document units: a source 80 wide with OffsetDX at 50 gives
  // 50 / 100 * 80 = 40.
  const HostEffectRef extrusion =
      HostCreateExtrude(x, kind, 0, dx_ / 100 * w, dy_ / 100 * h, depth_, 0, nullptr, nullptr, 0.0, 45.0, nullptr, 0);
  // The extrusion's shapes without x, selected, welded into one.
  HostClearSelection(document);
  HostRangeSelect(HostEffectRange(extrusion));
  HostShapeOp54(x);
  const HostShapesRef parts = HostRangeShapes(HostShapeAllShapes(HostSelectionShape(HostApp)));
  const int n = HostShapesCount(parts);
  HostShapeRef p = HostShapesItem(parts, 1);
  // The host counts from 1, so item 1 is the start and a single part skips the loop. Each weld
  // consumes both inputs, so p must take the result.
  for (int i = 2; i <= n; ++i) p = ShadowWelded(p, HostShapesItem(parts, i), false);
  return p;
}

void TFXShadowExtrudeFm::ApplyWork(const HostDocumentRef& document) {
  const HostShapeRef& source = Source;
  HostShapeRef shadow;
  if (!Relief && !Contour) {
    const HostShapeRef p = Extruded(document, source);
    shadow = ShadowTrimmed(p, source, true);
    DeleteShadowPart(p);
  } else if (Relief && !Contour) {
    // Cutting with the wider contour instead of the source is what leaves the gap.
    const HostShapeRef p = Extruded(document, source);
    const HostShapeRef r = ShadowContour(source, ReliefWidth);
    shadow = ShadowTrimmed(p, r, true);
    DeleteShadowPart(p);
    DeleteShadowPart(r);
  } else if (!Relief && Contour) {
    // With ContourWidth 10, the extruded contour k is 9 wide and the band c welded to it is 10.
    const HostShapeRef k = ShadowContour(source, 0.9 * ContourWidth);
    const HostShapeRef p = Extruded(document, k);
    DeleteShadowPart(k);
    const HostShapeRef c = ShadowContour(source, ContourWidth);
    shadow = ShadowWelded(c, p, true);
    DeleteShadowPart(p);
    DeleteShadowPart(c);
    // This shadow is not trimmed, so its band also fills the source's area and would cover it in
    // front.
    PutShadowBehind(shadow, source);
  } else {
    // The band is built on r, not on the source: relief 2 and contour 10 reach 12 out, and cutting
    // r away leaves 2 to 12. So r must live until that trim.
    const HostShapeRef r = ShadowContour(source, ReliefWidth);
    const HostShapeRef k = ShadowContour(r, 0.9 * ContourWidth);
    const HostShapeRef p = Extruded(document, k);
    DeleteShadowPart(k);
    const HostShapeRef c = ShadowContour(r, ContourWidth);
    const HostShapeRef o = ShadowWelded(c, p, true);
    DeleteShadowPart(c);
    DeleteShadowPart(p);
    shadow = ShadowTrimmed(o, r, true);
    DeleteShadowPart(r);
    DeleteShadowPart(o);
  }
  FinishShadow(shadow);
}

void RunFXShadowExtrude() { RunEffectDialog<TFXShadowExtrudeFm>(); }

}  // namespace zelk
