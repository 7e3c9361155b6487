/*
 * Asks for the fillet settings and then runs the fillet on the selection. The form only holds the
 * controls and keeps their units in step with the unit box; RunFilletCurve drives everything.
 * FilletSelection takes no arguments, so the controls are stored before it is called.
 */
#include "plugin/cad/Fillet2014Form.h"

#include <memory>

#include "platform/ui/FormBuilders.h"
#include "plugin/cad/FilletCurveRun.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/Options.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

TFillet2014Fm::TFillet2014Fm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "Fillet2014Fm", .caption = kZelkCaption, .clientWidth = 309, .clientHeight = 183});

  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Fillet", 8, 8, 293, 132);
  constexpr int kField = 130, kFieldWidth = 150, kLabelWidth = 115;
  Label10 = MakeRowLabel(this, GroupBox1, "Label10", "Fillet radius", 10, 22, kLabelWidth);
  nnTubeRoundD = MakeSpinEdit(this, GroupBox1, "nnTubeRoundD", kField, 22, vtFloat, 2, 0.1, 50, 0.1, true, kFieldWidth);
  Label8 = MakeRowLabel(this, GroupBox1, "Label8", "Method", 10, 50, kLabelWidth);
  nnTubeRoundV = MakeComboBox(this, GroupBox1, "nnTubeRoundV", kField, 50, kFieldWidth,
                              {"All corners", "Inside only (Enroute)", "Outside only (Enroute)",
                               "Inside only (Zelk)", "Outside only (Zelk)"},
                              0);
  nnTubeRoundV->Style = TComboBoxStyle::csDropDownList;
  nnTubeRoundForce = MakeCheckBox(this, GroupBox1, "nnTubeRoundForce", "Force", kField, 78, false, kFieldWidth);
  Label9 = MakeRowLabel(this, GroupBox1, "Label9", "Units", 10, 102, kLabelWidth);
  efUnits = MakeComboBox(this, GroupBox1, "efUnits", kField, 102, kFieldWidth, {"mm", "M", "inch"}, 0);
  efUnits->Style = TComboBoxStyle::csDropDownList;

  // The button carries mrOk itself and needs no click handler: it ends ShowModal, and the work
  // follows in RunFilletCurve.
  MakeButtonRow(this, this, 226, 150, {{Button1, "Button1", "OK", mrOk}});
  Button1->Default = true;

  efUnits->OnChange = [this](TObject* s) { efUnitsChange(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TFillet2014Fm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

// Escape gives mrCancel, on which RunFilletCurve returns without storing or filleting.
void TFillet2014Fm::FormKeyPress(TObject*, char32_t& key) {
  if (key != 27) return;
  key = 0;
  SetModalResult(mrCancel);
}

void TFillet2014Fm::efUnitsChange(TObject*) {
  const int unit = efUnits->ItemIndex();
  // An index of -1 means that no unit is chosen; the units then stay as they are.
  if (unit >= 0) SetSpinEditUnits(this, unit, 2);
}

void RunFilletCurve() {
  // The dialog opens also without a selection; the run checks it.
  THostState state;
  GetHostState(state);
  auto form = std::make_unique<TFillet2014Fm>();
  PrepareDialog(*form, "Fillet curve");
  // Brings the radius field in line with the unit box before the dialog is shown, without waiting
  // for a change by the user.
  form->efUnitsChange(form.get());
  if (form->ShowModal() != mrOk) return;
  // The settings file also holds keys no control writes; storing the
  // controls keeps them.
  StoreFormControls(form.get(), sfWrite);
  FilletSelection();
}

}  // namespace zelk
