// The common launcher, dialog and Apply of the effect dialogs.

#include "plugin/effects/Effects2014FormDialog.h"

#include <array>
#include <optional>
#include <stdexcept>

#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostView.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Options.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {

namespace {

// The misspelt group names are the names the undo steps have always had.
// clang-format off
const std::array<TEffectPattern, 8> kPatterns = {{
    {.Number = 1, .Group = "FXSahdow"},
    {.Number = 2, .Group = "FXSahdowDrop", .ReferencePoint = HostRefPoint::BottomLeft},
    {.Number = 3, .Group = "FXSahdowExtrude", .ReferencePoint = HostRefPoint::BottomLeft},
    // The contour's Apply works on the selection of its moment; the source
    // taken at launch only makes it one group.
    {.Number = 4, .Group = "FXContour", .Optimize = false},
    {.Number = 5, .Group = "FXTrim", .MinSelected = 2, .KeepsSource = false, .ApplyCloses = true, .Title = ""},
    {.Number = 6, .Group = "FXSlice", .ReferencePoint = HostRefPoint::BottomLeft},
    // Process corners keeps the list of the selected shapes itself.
    {.Number = 7, .Group = "FXFillet", .KeepsSource = false},
    {.Number = 8, .Group = "FXMult"},
}};
// clang-format on

// The dialog shown now (the launch is modal, so there is at most one).
TFXEffectFm* g_dialog = nullptr;

}  // namespace

const TEffectPattern& EffectPattern(int effect) {
  if (effect < 1 || effect > static_cast<int>(kPatterns.size()))
    throw std::out_of_range("No effect dialog " + std::to_string(effect) + ".");
  return kPatterns[static_cast<size_t>(effect - 1)];
}

bool CheckEffectSelection(int minSelected) {
  THostState state;
  GetHostState(state);
  if (state.SelectionCount >= minSelected && state.SelectionCount > 0) return true;
  ZelkMessageBox(TranslateText("Select shapes."), MB_OK | MB_ICONERROR);
  return false;
}

// --- the dialog ---

TFXEffectFm::TFXEffectFm(const TEffectPattern& pattern, TComponent* owner) : TForm(owner), pattern_(pattern) {
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnActivate = [this](TObject* s) { FormActivate(s); };
}

void TFXEffectFm::MakeUnitsRow(TWinControl* parent, int left, int top, int labelWidth, int listWidth) {
  UnitsLabel = MakeRowLabel(this, parent, "UnitsLabel", "Units", left, top, labelWidth);
  esUnits = MakeComboBox(this, parent, "esUnits", left + labelWidth, top, listWidth, {"mm", "M", "inch"}, 0);
  esUnits->Style = TComboBoxStyle::csDropDownList;
  esUnits->OnChange = [this](TObject* s) { esUnitsChange(s); };
}

void TFXEffectFm::MakeApplyButtons(int left, int applyLeft, int top) {
  Button2 = MakeButton(this, this, "Button2", pattern_.ApplyCloses ? "Close" : "Cancel", left, top);
  Button1 = MakeButton(this, this, "Button1", "Apply", applyLeft, top);
  if (pattern_.ApplyCloses) {
    Button1->ModalResult = mrOk;
    Button2->ModalResult = mrCancel;
  }
  Button1->OnClick = [this](TObject* s) { Button1Click(s); };
  Button2->OnClick = [this](TObject* s) { Button2Click(s); };
}

TZelkSpinEdit* TFXEffectFm::MakeFieldRow(TWinControl* parent, int top, const FieldRow& row, TLabel*& label) {
  const int indent = row.indented ? 12 : 0;
  label = MakeRowLabel(this, parent, row.labelName, row.caption, kRowLabelLeft + indent, top, kRowLabelWidth - indent);
  return MakeSpinEdit(this, parent, row.name, kRowFieldLeft, top, row.type, row.decimals, row.minValue, row.maxValue,
                      row.value, row.length, kRowFieldWidth);
}

void TFXEffectFm::FinishEffectFrame(TGroupBox* group, int unitsTop, int clientWidth) {
  MakeUnitsRow(group, kRowLabelLeft, unitsTop, kRowFieldLeft - kRowLabelLeft, kRowFieldWidth);
  const int groupHeight = unitsTop + 21 + 12;
  group->SetHeight(groupHeight);
  const int buttonsTop = group->Top() + groupHeight + 8;
  MakeApplyButtons(8, clientWidth - 8 - 75, buttonsTop);
  SetClientHeight(buttonsTop + 25 + 8);
}

void TFXEffectFm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

void TFXEffectFm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) Close();
}

void TFXEffectFm::FormClose(TObject*, TCloseAction&) { StoreFormControls(this, sfWrite); }

void TFXEffectFm::FormActivate(TObject*) { UpdateControls(); }

void TFXEffectFm::esUnitsChange(TObject*) {
  const int unit = esUnits ? esUnits->ItemIndex() : -1;
  if (unit >= 0 && unit <= 2) SetSpinEditUnits(this, unit, BaseDecimals);
}

void TFXEffectFm::Button1Click(TObject*) { ApplyEffect(); }

void TFXEffectFm::Button2Click(TObject*) {
  if (!pattern_.ApplyCloses) CancelEffect();
}

bool TFXEffectFm::ApplyEffect() {
  ReadValues();
  bool done = false;
  RunOrReport([&] {
    const HostDocumentRef document = HostActiveDocument(HostApp);
    HostNeed(document, "document");
    if (Applied) {
      HostUndo(document, 1);
      Applied = false;
    }
    // Ended in this order: reference point, unit, the group, then the
    // optimisation, so that the host redraws once the step is complete.
    std::optional<OptimizationScope> optimize;
    CommandGroupScope group(document, pattern_.Group);
    // From here on the step exists (the host keeps an empty group as a
    // step too), and it is the one the next Apply or Cancel takes back,
    // whatever becomes of the work.
    Applied = true;
    DocumentUnitScope unit(document, HostUnit::Millimeter);
    std::optional<ReferencePointScope> reference;
    if (pattern_.ReferencePoint != 0) reference.emplace(document, pattern_.ReferencePoint);
    if (pattern_.Optimize) optimize.emplace(HostApp);
    ApplyWork(document);
    done = true;
  });
  if (pattern_.Optimize) {
    try {
      HostRefreshView(HostActiveView(HostApp));
    } catch (const HostError&) {
      // Only the view lags behind; the document is complete.
    }
  }
  return done;
}

void TFXEffectFm::CancelEffect() {
  if (!Applied) return;
  RunOrReport([&] {
    const HostDocumentRef document = HostActiveDocument(HostApp);
    HostNeed(document, "document");
    HostUndo(document, 1);
    Applied = false;
  });
}

// --- the launcher ---

TFXEffectFm* FXEffectDialog() { return g_dialog; }

void RunEffectDialog(const TEffectPattern& pattern, const std::function<std::unique_ptr<TFXEffectFm>()>& make) {
  if (!CheckEffectSelection(pattern.MinSelected)) return;
  HostShapeRef source;
  if (pattern.KeepsSource) source = HostGroupSelection(HostSelectionShape(HostApp));
  std::unique_ptr<TFXEffectFm> form = make();
  form->Source = std::move(source);
  struct Shown {
    explicit Shown(TFXEffectFm* f) { g_dialog = f; }
    ~Shown() { g_dialog = nullptr; }
    Shown(const Shown&) = delete;
    Shown& operator=(const Shown&) = delete;
  } shown(form.get());
  PrepareDialog(*form, pattern.Title);
  // The restored unit shows the lengths in it from the start.
  form->esUnitsChange(form.get());
  form->ShowModal();
}

}  // namespace zelk
