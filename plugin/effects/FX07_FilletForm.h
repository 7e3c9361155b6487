#pragma once
// Effect 7 of tool 31, "Process sharp nodes": the corners of the selected
// curves made something a knife can follow, by the host's own node
// operations: "1. Fillet" rounds them with arcs of Radius, "2. Scallop"
// cuts them out with concave arcs of Radius, "3. Chamfer" cuts them off
// Radius from the corner along both sides, "4. Chamfer adv" Radius along
// the side before and Radius2 along the side after. Every node of every
// selected curve, or with OneNode ("Select one node.") only the first
// selected node of each sub-path. Each Apply is one undo step "FXFillet".
//
// Only curves: a selection holding anything else (a rectangle, a text, a
// group) says "Convert selection to curves." and "Groups are not
// allowed." and shows no dialog. RunFXFillet is also the neon tool's
// "Fillet curve": it works on the selection of that moment and returns when
// its dialog has closed.
//
// Settings: C:\Zelk\Zelk6\ini\TFXFilletFm\config.ini, section "Form".

#include <vector>

#include "plugin/effects/Effects2014FormDialog.h"

namespace zelk {

class TFXFilletFm : public TFXEffectFm {
  ZELK_COMPONENT(TFXFilletFm, TFXEffectFm)
 public:
  static constexpr int Effect = 7;
  explicit TFXFilletFm(TComponent* owner = nullptr);

  TGroupBox* GroupBox1;  // "Process corners"
  TLabel* MethodLabel;
  TComboBox* Method;  // "1. Fillet", "2. Scallop", "3. Chamfer", "4. Chamfer adv"
  TLabel* RadiusLabel;
  TZelkSpinEdit* Radius;  // 0 .. 1000 mm
  TLabel* Radius2Label;
  TZelkSpinEdit* Radius2;  // 0 .. 1000 mm, the second distance of "4. Chamfer adv"
  TCheckBox* OneNode;      // "Select one node."

  // The curves selected at launch, in the selection's order.
  std::vector<HostShapeRef> Shapes;

  void MethodChange(TObject* sender);

 protected:
  void ReadValues() override;
  void ApplyWork(const HostDocumentRef& document) override;

 private:
  void ProcessNodes(const HostNodeRangeRef& nodes) const;
  void ProcessNode(const HostNodeRef& node) const;
  int method_ = 0;
  double radius_ = 10, radius2_ = 10;
  bool oneNode_ = false;
};

// Effect 7's launcher, and the neon tool's "Fillet curve".
void RunFXFillet();

}  // namespace zelk
