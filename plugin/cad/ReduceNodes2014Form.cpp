/*
 * Asks for a tolerance and has the host thin out the nodes of the selected curves. RunReduceNodes
 * checks the selection and shows the dialog, and the OK handler passes the tolerance to
 * ReduceSelectedNodes, which can also be called without the form. Failures of single shapes are
 * counted and told in one message at the end.
 */
#include "plugin/cad/ReduceNodes2014Form.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapes.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostRoutines.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Options.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

TReduceNodes2014Fm::TReduceNodes2014Fm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this,
                 {.name = "ReduceNodes2014Fm", .caption = kZelkCaption, .clientWidth = 248, .clientHeight = 190});

  GroupBox3 = MakeGroupBox(this, this, "GroupBox3", "Parameters", 8, 8, 232, 80);
  constexpr int kField = 100, kFieldWidth = 120, kLabelWidth = 88;
  Label10 = MakeRowLabel(this, GroupBox3, "Label10", "Tolerance", 10, 22, kLabelWidth);
  Tolerance = MakeSpinEdit(this, GroupBox3, "Tolerance", kField, 22, vtFloat, 2, 0, 100, 0.01, true, kFieldWidth);
  Label9 = MakeRowLabel(this, GroupBox3, "Label9", "Units", 10, 50, kLabelWidth);
  ecUnits = MakeComboBox(this, GroupBox3, "ecUnits", kField, 50, kFieldWidth, {"mm", "M", "inch"}, 0);
  ecUnits->Style = TComboBoxStyle::csDropDownList;
  Memo1 = PlaceControl<TMemo>(this, this, "Memo1", 8, 94, 232, 58);
  Memo1->SetEnabled(false);
  ButtonOK = MakeButton(this, this, "ButtonOK", "OK", 165, 158);
  ButtonOK->Default = true;
  ButtonOK->ModalResult = mrOk;

  // The handlers are set before DoCreate, so OnCreate is already in place when it runs.
  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  ButtonOK->OnClick = [this](TObject* s) { ButtonOKClick(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TReduceNodes2014Fm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

void TReduceNodes2014Fm::FormKeyPress(TObject*, char32_t& key) {
  if (key != 27) return;
  // The key is cleared so that Esc, already handled here, is not processed further.
  key = 0;
  SetModalResult(mrCancel);
}

void TReduceNodes2014Fm::ecUnitsChange(TObject*) {
  const int unit = ecUnits->ItemIndex();
  // The list index serves directly as the unit number, so the order of the ecUnits entries
  // matters. An index of -1, nothing chosen, changes nothing.
  if (unit >= 0) SetSpinEditUnits(this, unit, 2);
}

void TReduceNodes2014Fm::ButtonOKClick(TObject*) { ReduceSelectedNodes(Tolerance->Value()); }

int ReduceSelectedNodes(double tolerance) {
  int lost = 0;
  // Both scopes live inside the lambda, so the undo group is closed and the document's unit
  // restored before a message box opens. If the run fails as a whole, done is false and the count
  // is returned without the message.
  const bool done = RunOrReport([&] {
    const HostDocumentRef doc = HostActiveDocument(HostApp);
    CommandGroupScope step(doc, kZelkCaption);
    // The tolerance is in millimetres: the host takes it in the document's
    // unit.
    DocumentUnitScope mm(doc);
    for (const HostShapeRef& shape : ListShapes(HostShapeShapes(HostSelectionShape(HostApp)))) {
      if (HostShapeType(shape) != HostShapeKind::Curve) {
        ++lost;
        continue;
      }
      // Caught per shape, so that one curve the host refuses does not end the run for those after
      // it.
      try {
        HostNodeRangeOp23(HostNodesRange(HostCurveNodes(HostShapeCurve(shape))), tolerance);
      } catch (const HostError&) {
        ++lost;  // counted in the message below; the shape stays as it was
      }
    }
  });
  if (done && lost > 0) {
    ZelkMessageBox(TranslateText("Lost shapes:") + " " + std::to_string(lost) + "\r" +
                       TranslateText("Ungroup and convert to curves all shapes before processing."),
                   MB_OK | MB_ICONERROR);
  }
  return lost;
}

void RunReduceNodes() {
  if (!CheckSelection()) return;
  auto form = std::make_unique<TReduceNodes2014Fm>();
  PrepareDialog(*form, "Reduce nodes");
  // Called directly so that the tolerance field agrees with the chosen unit before the dialog is
  // seen, without waiting for a change of the list.
  form->ecUnitsChange(form.get());
  form->Memo1->Lines().Add(TranslateText("Note: this function will process ONLY simple curves."));
  form->Memo1->Lines().Add(TranslateText("Ungroup and convert to curves all shapes before processing."));
  form->ShowModal();
  // Runs whatever way the dialog was closed, so the entries are stored after Esc as well.
  StoreFormControls(form.get(), sfWrite);
}

}  // namespace zelk
