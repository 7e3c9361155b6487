// Effect 2, the shadow on the floor.

#include "plugin/effects/FX02_ShadowDropForm.h"

#include <cmath>
#include <numbers>

#include "platform/host/HostShape.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/ZelkDialog.h"

namespace zelk {

double FloorShadowSkew(double angle) {
  const double o = std::numbers::pi / 2 - std::fabs(angle * std::numbers::pi / 180);
  const double s = angle > 0 ? -1 : 1;
  return s * std::cos(o) * 180 / std::numbers::pi;
}

TFXShadowDropFm::TFXShadowDropFm(TComponent*)
    : TFXShadowBaseFm(EffectPattern(Effect), "FXShadowDropFm", "Shadow on floor") {
  int y = kShadowRowsTop;
  NakAngle = MakeValueRow(y, {"NakAngleLabel", "Angle", "NakAngle", -89, 89, 45, false}, NakAngleLabel);
  y += 28;
  Depth = MakeValueRow(y, {"DepthLabel", "Depth, %", "Depth", 10, 1000, 100, false}, DepthLabel);
  MakeShadowOptions(y + 36, 10, "Enabled");
  DoCreate();
}

void TFXShadowDropFm::ReadValues() {
  // An angle of 0 would cast no shadow at all; the field shows the small
  // angle used instead.
  if (NakAngle->Value() == 0) NakAngle->SetValue(0.0000001);
  ReadShadowOptions();
  angle_ = NakAngle->Value();
  depth_ = Depth->Value();
}

void TFXShadowDropFm::ApplyWork(const HostDocumentRef&) {
  const HostShapeRef& source = Source;
  const double skew = FloorShadowSkew(angle_);
  const double squash = std::sin(std::numbers::pi / 2 - std::fabs(angle_ * std::numbers::pi / 180));
  // The slanted copy of x on the source's base line (the reference point is
  // the lower left corner of each box), less the source.
  const auto slanted = [&](const HostShapeRef& x) {
    const HostShapeRef d = HostDuplicateShape(x, 0, 0);
    HostStretchShape(d, 1.0, depth_ / 100, 0);
    HostShapeOp33(d, skew, 0.0);
    HostStretchShape(d, 1.0, squash, 0);
    const HostShapeRef s = ShadowTrimmed(d, source, true);
    DeleteShadowPart(d);
    return s;
  };
  FinishShadow(CastShadow(slanted, slanted));
}

void RunFXShadowDrop() { RunEffectDialog<TFXShadowDropFm>(); }

}  // namespace zelk
