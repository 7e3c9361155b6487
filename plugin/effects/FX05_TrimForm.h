#pragma once
// Effect 5 of tool 31, "Magic trim": stacked shapes trimmed so that they do
// not double up. Every selected shape in turn cuts its outline, widened
// ("Outside") or narrowed ("Inside") by Offset, out of every other selected
// shape that it overlaps; later shapes cut with their outlines as already
// trimmed. A shape within Offset of another that does not overlap it is
// not cut. A trimmed shape takes the place of the shape it was cut from in
// the stacking order. Apply trims and closes the dialog, in one undo step
// "FXTrim"; Close closes it. A failure says "Convert selection to curves."
// and leaves the drawing as it was.
//
// Settings: C:\Zelk\Zelk6\ini\TFXTrimFm\config.ini, section "Form".

#include "plugin/effects/Effects2014FormDialog.h"

namespace zelk {

class TFXTrimFm : public TFXEffectFm {
  ZELK_COMPONENT(TFXTrimFm, TFXEffectFm)
 public:
  static constexpr int Effect = 5;
  explicit TFXTrimFm(TComponent* owner = nullptr);

  TGroupBox* GroupBox1;  // "Magic trim"
  TLabel* OverlapLabel;  // "Overlap"
  TLabel* MethodLabel;
  TComboBox* Method;  // "Outside", "Inside"
  TLabel* CornerLabel;
  TComboBox* Corner;  // "Bevel", "Round", "Square"
  TLabel* OffsetLabel;
  TZelkSpinEdit* Offset;  // 0 .. 10000 mm

 protected:
  void ReadValues() override;
  void ApplyWork(const HostDocumentRef& document) override;

 private:
  void Trim();
  int method_ = 0, corner_ = 2;
  double offset_ = 1;
};

// Effect 5's launcher: two shapes at least.
void RunFXTrim();

}  // namespace zelk
