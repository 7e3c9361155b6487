#pragma once
// The numeric input with spin arrows. It keeps its value in model units
// (millimetres for lengths) and clamps it to its range.

#include "platform/ui/StdCtrls.h"

namespace zelk {

class TZelkSpinEdit : public TCustomEdit {
  ZELK_COMPONENT(TZelkSpinEdit, TCustomEdit)
 public:
  explicit TZelkSpinEdit(TComponent* owner);

  double Value() const { return FValue; }
  void SetValue(double v);
  double MinValue = 0, MaxValue = 0;
  // No clamping when both limits are equal.
  double CheckValue(double v) const;
  // A spin edit's own text is not one of the dialog's texts.
  void VisitTexts(TextVisitor&) override {}

 private:
  double FValue = 0;
};

}  // namespace zelk
