#include "plugin/core/ZelkNumericEditSpin.h"

#include "platform/base/NumberFormat.h"

namespace zelk {

TZelkSpinEdit::TZelkSpinEdit(TComponent* owner) : TCustomEdit(owner) {
  SetBounds(0, 0, 50, 21);
  SetText("0");
}

double TZelkSpinEdit::CheckValue(double v) const {
  if (MinValue == MaxValue) return v;
  if (v < MinValue) return MinValue;
  if (v > MaxValue) return MaxValue;
  return v;
}

void TZelkSpinEdit::SetValue(double v) {
  FValue = CheckValue(v);
  SetText(FloatToStrFixed(FValue, 2, DecimalSeparator()));
}

}  // namespace zelk
