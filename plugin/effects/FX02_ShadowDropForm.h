#pragma once
// Effect 2 of tool 31, "Shadow on floor": the source's shadow lying on the
// ground behind it, as cast by a light from the side. A copy of the shape
// is squashed to Depth per cent of its height, slanted by the angle and
// squashed again by the angle's cosine, all about the lower left corner of
// its box, so that the shadow starts on the source's base line; positive
// angles lay it to the right, negative ones to the left. Relief and
// Contour as for every shadow (FX01_ShadowForm.h).
//
// Settings: C:\Zelk\Zelk6\ini\TFXShadowDropFm\config.ini, section "Form".

#include "plugin/effects/FX01_ShadowForm.h"

namespace zelk {

class TFXShadowDropFm : public TFXShadowBaseFm {
  ZELK_COMPONENT(TFXShadowDropFm, TFXShadowBaseFm)
 public:
  static constexpr int Effect = 2;
  explicit TFXShadowDropFm(TComponent* owner = nullptr);

  TLabel* NakAngleLabel;
  TZelkSpinEdit* NakAngle;  // degrees, -89 to 89
  TLabel* DepthLabel;
  TZelkSpinEdit* Depth;  // per cent of the height, 10 to 1000

 protected:
  void ReadValues() override;
  void ApplyWork(const HostDocumentRef& document) override;

 private:
  double angle_ = 45, depth_ = 100;
};

// Effect 2's launcher.
void RunFXShadowDrop();

// The horizontal skew (degrees, as the host's skew takes it) of a floor
// shadow at angle degrees: the sine of the angle's size taken as radians and
// turned into degrees, negative for positive angles, which the host's skew
// leans to the right (-40.51 for 45, 57.29 for -89).
double FloorShadowSkew(double angle);

}  // namespace zelk
