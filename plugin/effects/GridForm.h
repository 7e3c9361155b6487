#pragma once
// Tool 26, "Create grid": the lines of a grid of cells for a cutter, as one
// red hairline curve with the grid's lower left corner at the document's
// origin; every line reaches the overcut beyond the grid at both ends.

#include "platform/ui/Forms.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {

class TGridFm : public TForm {
  ZELK_COMPONENT(TGridFm, TForm)
 public:
  explicit TGridFm(TComponent* owner = nullptr);

  TGroupBox* GroupBox1;  // "Options"
  TLabel* Label1;
  TZelkSpinEdit* GW;  // "Cell width"
  TLabel* Label2;
  TZelkSpinEdit* GH;  // "Cell height"
  TLabel* Label3;
  TZelkSpinEdit* GR;  // "Row count", not unit-converted
  TLabel* Label4;
  TZelkSpinEdit* GC;  // "Column count", not unit-converted
  TLabel* Label5;
  TZelkSpinEdit* GOverCut;  // "Overcut size"
  TLabel* Label6;
  TComboBox* egUnits;
  TButton* Button2;  // OK
  TButton* Button1;  // Cancel

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void egUnitsChange(TObject* sender);
};

// The launcher of tool 26: "Create document" without an open document;
// otherwise the dialog, and on OK the grid as one undo step "Grid".
void RunCreateGrid();

}  // namespace zelk
