#pragma once
// Tool 18, "Fillet curve" (also CAD operation 21): the dialog of the fillet
// radius, the method and Force, and its launcher.

#include "platform/ui/Forms.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {

class TFillet2014Fm : public TForm {
  ZELK_COMPONENT(TFillet2014Fm, TForm)
 public:
  explicit TFillet2014Fm(TComponent* owner = nullptr);

  TGroupBox* GroupBox1;  // "Fillet"
  TLabel* Label10;
  TZelkSpinEdit* nnTubeRoundD;  // "Fillet radius", millimetres
  TLabel* Label8;
  TComboBox* nnTubeRoundV;  // "Method": the items of FilletMethod
  TCheckBox* nnTubeRoundForce;
  TLabel* Label9;
  TComboBox* efUnits;
  TButton* Button1;  // OK

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void efUnitsChange(TObject* sender);
};

// Opens the dialog with or without a selection; OK stores its values and
// rounds the corners of the selected curves, Esc leaves everything as it was.
void RunFilletCurve();

}  // namespace zelk
