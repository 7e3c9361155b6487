#pragma once
// CAD operation 29, "Create dimensions": a width and a height dimension on
// the box of the whole selection, of each selected object, of each shape
// inside groups or of each path of every curve, grouped and added to the
// selection.

#include "platform/ui/Forms.h"

namespace zelk {

class TCAD2018CreateDimentionsFm : public TForm {
  ZELK_COMPONENT(TCAD2018CreateDimentionsFm, TForm)
 public:
  explicit TCAD2018CreateDimentionsFm(TComponent* owner = nullptr);

  TGroupBox* GroupBox3;  // "Options"
  TLabel* Label1;
  TComboBox* DPosition;  // "Outside", "Inside": which side of the box the texts go
  TLabel* Label2;
  TComboBox* ecUnits;  // "mm", "M", "inch": the unit the dimensions show
  TLabel* Label3;
  TComboBox* DProcess;  // "Selection", "Group", "Shape", "Path"
  TButton* Button1;     // Cancel
  TButton* Button2;     // OK: makes the dimensions

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void Button2Click(TObject* sender);
};

// The launcher: the dialog over a selection; its choices are kept however
// it closes.
void RunCreateDimensions();

}  // namespace zelk
