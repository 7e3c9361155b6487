#pragma once
// Effect 3 of tool 31, "Extrude": the source's depth as a shadow. The host
// extrudes the shape towards a vanishing point OffsetDX per cent of the
// source's width right of its centre and OffsetDY per cent of its height
// above it; with Perspective the back face shrinks by Depth per cent
// towards that point, without it the back face is the front moved Depth per
// cent of the way (a parallel extrusion; Depth is then greyed, and still
// used). The shadow is the extrusion's outline less the source. Relief and
// Contour as for every shadow (FX01_ShadowForm.h); with Contour the band
// is extruded a tenth narrower than it is drawn round the source.
//
// Settings: C:\Zelk\Zelk6\ini\TFXShadowExtrudeFm\config.ini, section "Form".

#include "plugin/effects/FX01_ShadowForm.h"

namespace zelk {

class TFXShadowExtrudeFm : public TFXShadowBaseFm {
  ZELK_COMPONENT(TFXShadowExtrudeFm, TFXShadowBaseFm)
 public:
  static constexpr int Effect = 3;
  explicit TFXShadowExtrudeFm(TComponent* owner = nullptr);

  TLabel* OffsetDXLabel;
  TZelkSpinEdit* OffsetDX;  // per cent of the source's width, -200 to 200
  TLabel* OffsetDYLabel;
  TZelkSpinEdit* OffsetDY;  // per cent of the source's height, -200 to 200
  TLabel* DepthLabel;
  TZelkSpinEdit* Depth;  // per cent, 10 to 99
  TCheckBox* Perspective;

  void PerspectiveClick(TObject* sender);

 protected:
  void ReadValues() override;
  void ApplyWork(const HostDocumentRef& document) override;
  void UpdateControls() override;

 private:
  double dx_ = 100, dy_ = 100, depth_ = 10;
  bool perspective_ = true;
  // The extrusion of x as one shape (its parts welded).
  HostShapeRef Extruded(const HostDocumentRef& document, const HostShapeRef& x);
};

// Effect 3's launcher.
void RunFXShadowExtrude();

}  // namespace zelk
