#pragma once
// Tool 28, "Reduce nodes": the host takes out the nodes of the selected
// curves that the course can do without, within a tolerance in millimetres.
// Shapes that are not curves are counted and left as they are.

#include "platform/ui/Forms.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {

class TReduceNodes2014Fm : public TForm {
  ZELK_COMPONENT(TReduceNodes2014Fm, TForm)
 public:
  explicit TReduceNodes2014Fm(TComponent* owner = nullptr);

  TGroupBox* GroupBox3;  // "Parameters"
  TLabel* Label10;
  TZelkSpinEdit* Tolerance;  // millimetres
  TLabel* Label9;
  TComboBox* ecUnits;
  TMemo* Memo1;  // what the tool takes
  TButton* ButtonOK;

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void ecUnitsChange(TObject* sender);
  void ButtonOKClick(TObject* sender);
};

// Reduces the nodes of the selected curves in one undo step "Zelk 6", in
// millimetres whatever the document's unit, and tells how many selected
// shapes were left (not curves, or refused by the host). Answers that
// count.
int ReduceSelectedNodes(double tolerance);

void RunReduceNodes();

}  // namespace zelk
