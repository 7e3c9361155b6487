// The grid of tool 26: its dialog and its launcher; the grid itself is the
// cut grid of the base (CreateCutGrid).

#include "plugin/effects/GridForm.h"

#include <memory>

#include "platform/base/NumberFormat.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostRoutines.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Options.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

// Asks for the size of a cutting grid and has it drawn into the active document. RunCreateGrid
// leads the way: it checks for a document, builds and prepares the dialog, applies the chosen
// unit, shows the dialog modally and, on OK, stores the fields and hands their values to
// CreateCutGrid. The constructor makes the controls first, then attaches the handlers that use
// them, and calls DoCreate last. The form draws nothing itself; its fields are read after
// ShowModal has returned, so it has to outlive the modal loop.
TGridFm::TGridFm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "GridFm", .caption = kZelkCaption, .clientWidth = 300, .clientHeight = 248});

  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Options", 8, 8, 284, 200);
  constexpr int kField = 150, kFieldWidth = 120, kLabelWidth = 135;
  Label1 = MakeRowLabel(this, GroupBox1, "Label1", "Cell width", 10, 20, kLabelWidth);
  GW = MakeSpinEdit(this, GroupBox1, "GW", kField, 20, vtFloat, 2, 1, 10000, 50, true, kFieldWidth);
  Label2 = MakeRowLabel(this, GroupBox1, "Label2", "Cell height", 10, 48, kLabelWidth);
  GH = MakeSpinEdit(this, GroupBox1, "GH", kField, 48, vtFloat, 2, 1, 10000, 50, true, kFieldWidth);
  Label3 = MakeRowLabel(this, GroupBox1, "Label3", "Row count", 10, 76, kLabelWidth);
  // The counts pass false where the lengths pass true: a change of unit must leave 10 rows at 10.
  GR = MakeSpinEdit(this, GroupBox1, "GR", kField, 76, vtInteger, 0, 1, 10000, 10, false, kFieldWidth);
  Label4 = MakeRowLabel(this, GroupBox1, "Label4", "Column count", 10, 104, kLabelWidth);
  GC = MakeSpinEdit(this, GroupBox1, "GC", kField, 104, vtInteger, 0, 1, 10000, 10, false, kFieldWidth);
  Label5 = MakeRowLabel(this, GroupBox1, "Label5", "Overcut size", 10, 132, kLabelWidth);
  GOverCut = MakeSpinEdit(this, GroupBox1, "GOverCut", kField, 132, vtFloat, 2, 0, 1000, 0, true, kFieldWidth);
  Label6 = MakeRowLabel(this, GroupBox1, "Label6", "Units", 10, 166, kLabelWidth);
  egUnits = MakeComboBox(this, GroupBox1, "egUnits", kField, 166, kFieldWidth, {"mm", "M", "inch"}, 0);
  egUnits->Style = TComboBoxStyle::csDropDownList;

  MakeButtonRow(this, this, 136, 216, {{Button2, "Button2", "OK", mrOk}, {Button1, "Button1", "Cancel", mrCancel}});
  Button2->Default = true;

  egUnits->OnChange = [this](TObject* s) { egUnitsChange(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TGridFm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

void TGridFm::FormKeyPress(TObject*, char32_t& key) {
  if (key != 27) return;
  // A zeroed key counts as handled, so the focused field does not get the Esc as well.
  key = 0;
  SetModalResult(mrCancel);
}

void TGridFm::egUnitsChange(TObject*) {
  const int unit = egUnits->ItemIndex();
  // The list index is itself the unit code (0 mm, 1 M, 2 inch), so the order of the list's items
  // matters. With nothing chosen the index is -1 and the fields stay as they are.
  if (unit >= 0) SetSpinEditUnits(this, unit, 2);
}

void RunCreateGrid() {
  THostState state;
  GetHostState(state);
  if (!state.HasDocument) {
    ZelkMessageBox(TranslateText("Create document"), MB_OK | MB_ICONERROR);
    return;
  }
  auto form = std::make_unique<TGridFm>();
  PrepareDialog(*form, "Create grid");
  // Called by hand so that the fields match the unit the list holds now, whether or not setting it
  // fired OnChange.
  form->egUnitsChange(form.get());
  // Cancel and Esc leave here, before the fields are stored, so an abandoned dialog neither saves
  // its values nor draws.
  if (form->ShowModal() != mrOk) return;
  StoreFormControls(form.get(), sfWrite);
  // A fraction is dropped, not rounded: 10.7 gives 10 columns. The fields' range of 1 to 10000
  // fits int32_t.
  const auto cols = static_cast<int32_t>(Trunc(form->GC->Value()));
  const auto rows = static_cast<int32_t>(Trunc(form->GR->Value()));
  const double cellWidth = form->GW->Value(), cellHeight = form->GH->Value(), overcut = form->GOverCut->Value();
  // One undo step; a host failure takes back what was drawn and says why.
  RunOrReport([&] {
    const HostDocumentRef doc = HostActiveDocument(HostApp);
    DocumentUnitScope mm(doc);
    ReferencePointScope corner(doc, HostRefPoint::BottomLeft);
    CommandGroupScope group(doc, "Grid", GroupEnd::UndoIfFailed);
    // Rows come before columns, but width before height; swapped counts would still compile, both
    // being int32_t.
    CreateCutGrid(rows, cols, cellWidth, cellHeight, overcut);
    // The scopes end by hand in the order their destructors would take on an exception: the group
    // first, then the reference point, then the unit. So the undo step ends while the settings it
    // was drawn under still hold.
    group.Close();
    corner.Restore();
    mm.Restore();
  });
}

}  // namespace zelk
