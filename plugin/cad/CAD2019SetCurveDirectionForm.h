#pragma once
// CAD operation 32, "Set curve direction": open paths made to run left to
// right, right to left, top to bottom or bottom to top, closed paths
// clockwise or counterclockwise, for machines that cut in the path's
// direction.

#include "platform/ui/Forms.h"

namespace zelk {

class TCAD2019SetCurveDirectionFm : public TForm {
  ZELK_COMPONENT(TCAD2019SetCurveDirectionFm, TForm)
 public:
  explicit TCAD2019SetCurveDirectionFm(TComponent* owner = nullptr);

  TGroupBox* GroupBox3;  // "Options"
  TLabel* Label1;
  // "do not change", "Left -> Right", "Right -> Left", "Top -> Bottom",
  // "Bottom -> Top".
  TComboBox* OpenCurveMethod;
  TLabel* Label2;
  TComboBox* ClosedCurveMethod;  // "do not change", "clockwise", "counterclockwise"
  TButton* Button1;              // Cancel
  TButton* Button2;              // OK

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
};

// The launcher: the dialog over a selection; its choices are kept however
// it closes, and OK sets the directions of every curve under the selection.
void RunSetCurveDirection();

}  // namespace zelk
