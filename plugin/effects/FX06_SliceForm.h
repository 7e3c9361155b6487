#pragma once
// Effect 6 of tool 31, "Slice": the source (the selection grouped at
// launch) cut into Quantity parallel strips, horizontal ones stacked
// upwards or vertical ones side by side from the left. The first strip is
// LWidth wide and every next one LAcs times as wide as the one before; the
// gaps between them share what is left of the source's height (width) and
// grow by SAcs from one to the next, so that strips and gaps fill it
// exactly. Strips wider than the source together say "Bad parameters.".
//
// Settings: C:\Zelk\Zelk6\ini\TFXSliceFm\config.ini, section "Form".

#include <vector>

#include "plugin/effects/Effects2014FormDialog.h"

namespace zelk {

// Where the strips and gaps of a slice lie across the shape, from its lower
// (left) edge: the lower and upper edge of every gap.
struct TSliceGap {
  double Low, High;
};
struct TSliceLayout {
  bool Fits = false;  // the strips alone fit in the extent
  std::vector<TSliceGap> Gaps;
};
// The gaps of count strips (from 2), the first width wide and each next one
// stripFactor times the one before, across extent; the gaps grow by
// gapFactor.
TSliceLayout SliceGaps(double extent, int count, double width, double stripFactor, double gapFactor);

class TFXSliceFm : public TFXEffectFm {
  ZELK_COMPONENT(TFXSliceFm, TFXEffectFm)
 public:
  static constexpr int Effect = 6;
  explicit TFXSliceFm(TComponent* owner = nullptr);

  TGroupBox* GroupBox1;  // "Slice"
  TLabel* VariantLabel;
  TComboBox* Variant;  // "Horizontal", "Vertical"
  TLabel* LinesLabel;  // "Lines"
  TLabel* QuantityLabel;
  TZelkSpinEdit* Quantity;  // strips, 2 .. 100
  TLabel* LWidthLabel;
  TZelkSpinEdit* LWidth;  // the first strip, 0.001 .. 1000 mm
  TLabel* LAcsLabel;
  TZelkSpinEdit* LAcs;  // factor of the strips, 0.2 .. 5
  TLabel* SpacesLabel;  // "Spaces"
  TLabel* SAcsLabel;
  TZelkSpinEdit* SAcs;  // factor of the gaps, 0.2 .. 5

 protected:
  void ReadValues() override;
  void ApplyWork(const HostDocumentRef& document) override;

 private:
  bool vertical_ = false;
  int count_ = 2;
  double width_ = 10, stripFactor_ = 1, gapFactor_ = 1;
};

// Effect 6's launcher.
void RunFXSlice();

}  // namespace zelk
