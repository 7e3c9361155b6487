#pragma once
// Tool 48, "Reference scale": works out a scale in percent from a size as it
// is drawn ("Original size") and the size it should have ("New size"), each
// in millimetres or inches, and scales the whole selection by it as one
// shape, about the document's reference point, in one undo step.
//
// Settings: C:\Zelk\Zelk6\ini\TRefScaleFm\config.ini, section "Form": OVal,
// OUnits, NVal, NUnits, RScale; restored at the start, saved on close.

#include "platform/ui/Forms.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {

class TRefScaleFm : public TForm {
  ZELK_COMPONENT(TRefScaleFm, TForm)
 public:
  explicit TRefScaleFm(TComponent* owner = nullptr);

  TGroupBox* GroupBox1;
  TLabel* Label1;
  TZelkSpinEdit* OVal;
  TComboBox* OUnits;
  TLabel* Label2;
  TZelkSpinEdit* NVal;
  TComboBox* NUnits;
  TLabel* Label3;
  TZelkSpinEdit* RScale;
  TButton* Button1;

  void FormCreate(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void FormKeyPress(TObject* sender, char32_t& key);
  void OUnitsChange(TObject* sender);
  void NUnitsChange(TObject* sender);
  void OValChange(TObject* sender);
  void Button1Click(TObject* sender);
};

// The launcher of tool 48: a new window unless one is up.
void RunReferenceScale();
// The window, or null before the first start.
TRefScaleFm* ReferenceScaleWindow();

// NVal / OVal x 100, or 0 when OVal is 0.
double ReferenceScalePercent(double originalSize, double newSize);
// Scales the selection as one shape by percent (0: nothing); nothing
// selected: "Select shapes.". Host errors pass on.
void ScaleSelection(double percent);

}  // namespace zelk
