#pragma once
// Effect 8 of tool 31, "Random copy": Quantity copies of the source (the
// selection grouped at launch) scattered at random within DX either side of
// it and DY above and below, in steps of a thousandth of a millimetre;
// with Scale each copy is sized to a random 50 to 149 per cent, with Rotate
// turned to a random angle of 0 to 359 degrees. Every copy draws its four
// random numbers (height offset, width offset, scale, angle) whatever the
// boxes say, so that the boxes change the copies and not their places: the
// runner's --seed N repeats a run. Each Apply is one undo step "FXMult".
//
// Settings: C:\Zelk\Zelk6\ini\TFXMultFm\config.ini, section "Form".

#include "plugin/effects/Effects2014FormDialog.h"

namespace zelk {

class TFXMultFm : public TFXEffectFm {
  ZELK_COMPONENT(TFXMultFm, TFXEffectFm)
 public:
  static constexpr int Effect = 8;
  explicit TFXMultFm(TComponent* owner = nullptr);

  TGroupBox* GroupBox1;  // "Random copy"
  TLabel* OptionsLabel;  // "Options"
  TLabel* QuantityLabel;
  TZelkSpinEdit* Quantity;  // copies, 1 .. 1000
  TLabel* DXLabel;
  TZelkSpinEdit* DX;  // "Area width", 0 .. 10000 mm either side
  TLabel* DYLabel;
  TZelkSpinEdit* DY;  // "Area height", 0 .. 10000 mm above and below
  TCheckBox* Scale;
  TCheckBox* Rotate;

 protected:
  void ReadValues() override;
  void ApplyWork(const HostDocumentRef& document) override;

 private:
  int count_ = 50;
  double dx_ = 1000, dy_ = 1000;
  bool scale_ = true, rotate_ = true;
};

// Effect 8's launcher.
void RunFXMult();

}  // namespace zelk
