// The LED dialog's handlers, the options it hands to the LED runs, and the
// launcher of tool 11.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/NumberFormat.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapes.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Options.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/core/ZelkNumericEditSpin.h"
#include "plugin/signs/LED2014Form.h"
#include "plugin/signs/LED2014WaitForm.h"

namespace zelk {
namespace {

// Turns the state of the LED dialog's controls into the shared LEDOptions and the arguments of the
// LED runs. A create or show button first has the controls read into LEDOptions, then sets the
// preview flag, stops if no module is chosen, and only then starts the run. The colour filter, the
// list, the memo and the search share LEDFilterIndex, which maps a row to a catalogue entry and so
// must be rebuilt after the catalogue changes. A launch loads the catalogue, restores the controls
// and then calls the change handlers itself, so that layout, units and rows agree with the
// restored values.
void ShowError(const char* text) { ZelkMessageBox(TranslateText(text), MB_OK | MB_ICONERROR); }

// The one selected shape of the active document, or none (with the error
// box) when not exactly one is selected.
HostShapeRef OneSelectedShape(const char* otherwise) {
  THostState state;
  GetHostState(state);
  // Two selected shapes are refused just as none is. The box is shown here, so callers simply
  // return on null.
  if (!state.HasDocument || state.SelectionCount != 1) {
    ShowError(otherwise);
    return nullptr;
  }
  // The host's collection counts from 1, so item 1 is the sole selected shape.
  return HostShapesItem(HostShapeShapes(HostSelectionShape(HostApp)), 1);
}

// The controls Tab moves through below control, in their order: those that
// take the focus, on the pages shown.
void CollectTabStops(TWinControl* control, std::vector<TWinControl*>& out) {
  std::vector<TWinControl*> children;
  for (TControl* c : control->ControlList())
    if (auto* w = As<TWinControl>(c)) children.push_back(w);
  // The stable sort leaves controls with equal TabOrder in the order of ControlList.
  std::stable_sort(children.begin(), children.end(),
                   [](const TWinControl* a, const TWinControl* b) { return a->TabOrder < b->TabOrder; });
  for (TWinControl* w : children) {
    // Skipping a hidden or disabled control also skips everything inside it, because the recursion
    // below is never reached.
    if (!w->Visible() || !w->Enabled()) continue;
    if (auto* sheet = As<TTabSheet>(w); sheet && sheet->PageControl() && sheet->PageControl()->ActivePage() != sheet)
      continue;
    // A container comes before its own children, and its children come before its next sibling.
    if (w->TabStop) out.push_back(w);
    CollectTabStops(w, out);
  }
}

}  // namespace

TLED2014Fm* LEDWindow() { return FindToolWindow<TLED2014Fm>(); }

void ReadLEDOptions() {
  TLED2014Fm* form = LEDWindow();
  if (!form) return;
  TFilterLEDs& o = LEDOptions;
  // The page in front decides between catalogue and custom shape; a custom shape set earlier is
  // ignored while the catalogue page is active.
  o.UseDiode = form->FPageControl->ActivePage() == form->TabSheet1;
  o.UseDiodeColor = form->FUseShapeColor->ItemIndex() == 0;
  // With nothing chosen ItemIndex is -1; the clamp makes it 0, where the bare cast would give 255.
  o.Rotate = static_cast<uint8_t>(std::clamp(form->FRotateCB->ItemIndex(), 0, 3));
  o.DrawDiodes = form->FDrawLEDs->ItemIndex() == 0;
  o.FixIntersections = form->FFixIntersectionsCB->ItemIndex() == 0;
  // Reset on each read, so a caller that wants a preview must set it after this function returns.
  o.OnlyPreview = false;
  o.BetweenCenters = form->FBetweenCenters->ItemIndex() == 1;
  // Stays false unless a module is found below; the click handlers test it before they start a
  // run.
  o.LEDSelected = false;
  if (o.UseDiode) {
    const int32_t i = SelectedLEDIndex(LEDCatalog, form->LEDFilterIndex, *form->FList);
    if (i >= 0) {
      const TSingleLED& m = LEDCatalog.Item[static_cast<size_t>(i)];
      o.LEDSelected = true;
      o.LEDIndex = i;
      // Type 1 is measured by its diameter alone: a diameter of 5 gives a box of 5 x 5.
      o.LEDWidth = m.type_ == 1 ? m.Diameter : m.Width;
      o.LEDHeight = m.type_ == 1 ? m.Diameter : m.Height;
    }
  } else if (o.DiodeShape) {
    o.LEDSelected = true;
    o.LEDIndex = -1;
    try {
      // The size is read while the document is in millimetres, to match the catalogue's sizes.
      DocumentUnitScope mm(HostActiveDocument(HostApp));
      o.LEDWidth = HostGetSizeWidth(o.DiodeShape);
      o.LEDHeight = HostGetSizeHeight(o.DiodeShape);
      mm.Restore();
    } catch (const HostError&) {
      // The shape is gone or cannot be measured: no module is chosen, and
      // the run says so.
      o.LEDSelected = false;
    }
  }
  // Also applied when no module was found, to whatever sizes LEDOptions already held. A width of 0
  // becomes 0.1.
  o.LEDWidth = std::max(o.LEDWidth, 0.1);
  o.LEDHeight = std::max(o.LEDHeight, 0.1);
}

void TLED2014Fm::FormClose(TObject*, TCloseAction&) { StoreFormControls(this, sfWrite); }

// FormKeyPress receives only the character, so the Shift state is remembered here for its Tab
// handling.
void TLED2014Fm::FormKeyDown(TObject*, uint16_t&, TShiftState shift) { ShiftPressed = shift == ssShift; }

void TLED2014Fm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) {
    key = 0;
    Close();
    return;
  }
  if (key != 9) return;
  // Clearing the key marks it as handled; the focus is moved by the code below instead.
  key = 0;
  std::vector<TWinControl*> stops;
  CollectTabStops(this, stops);
  if (stops.empty()) return;
  const auto at = std::find(stops.begin(), stops.end(), ActiveControl());
  const ptrdiff_t n = static_cast<ptrdiff_t>(stops.size());
  // With 5 stops, Tab on the last gives (4 + 1) % 5 = 0, and Shift+Tab on the first gives (0 - 1 +
  // 5) % 5 = 4. If the focus is on none of them, the start values -1 and 0 lead to the first and
  // the last stop. Adding n keeps the remainder from going negative.
  ptrdiff_t i = at == stops.end() ? (ShiftPressed ? 0 : -1) : at - stops.begin();
  i = ShiftPressed ? (i - 1 + n) % n : (i + 1) % n;
  stops[static_cast<size_t>(i)]->SetFocus();
}

// Serves the method boxes of both the curve and the fill page: it lays out the group boxes that
// share the sender's parent. A group's Tag is the method index it belongs to, or negative if it
// suits every method.
void TLED2014Fm::ACF_MethodCBChange(TObject* sender) {
  auto* box = As<TComboBox>(sender);
  if (!box || !box->Parent()) return;
  ACF_MainGB->SetVisible(false);
  // The options of the chosen method below the box, then the groups every
  // method has.
  int top = box->Top() + box->Height() + 6;
  // These are placed after the loop, since one may come before the chosen method's group in
  // ControlList. With the box ending at 34, the chosen group goes to 40; if it is 100 high, the
  // first common group goes to 146.
  std::vector<TGroupBox*> always;
  for (TControl* c : box->Parent()->ControlList()) {
    auto* group = As<TGroupBox>(c);
    if (!group) continue;
    if (group->Tag() < 0) {
      always.push_back(group);
      continue;
    }
    const bool shown = group->Tag() == box->ItemIndex();
    group->SetVisible(shown);
    if (shown) {
      group->SetTop(top);
      top += group->Height() + 6;
    }
  }
  for (TGroupBox* group : always) {
    group->SetTop(top);
    top += group->Height() + 6;
  }
  ACF_MainGB->SetVisible(true);
}

void TLED2014Fm::ecUnitsChange(TObject*) {
  const int unit = ecUnits->ItemIndex();
  // With no unit chosen the spin edits keep the unit they have.
  if (unit >= 0) SetSpinEditUnits(this, unit, 2);
}

void TLED2014Fm::FColorsChange(TObject*) {
  ApplyLEDColorFilter(LEDCatalog, FColors->ItemIndex(), LEDFilterIndex, *FList);
  // Must follow the filter, because the memo finds its module through the new LEDFilterIndex.
  FListChange(FList);
}

void TLED2014Fm::FListData(TObject*, TListItem* item) {
  if (item) LEDListData(LEDCatalog, LEDFilterIndex, *item);
}

void TLED2014Fm::FListChange(TObject*) {
  const int32_t i = SelectedLEDIndex(LEDCatalog, LEDFilterIndex, *FList);
  // Without a selected row the memo keeps its last text.
  if (i < 0) return;
  const TSingleLED& m = LEDCatalog.Item[static_cast<size_t>(i)];
  const auto number = [](double v) { return FloatToStrFixed(v, 2, DecimalSeparator()); };
  CatalogMemo->Lines().Clear();
  if (m.type_ == 1) CatalogMemo->Lines().Add(TranslateText("Diode diameter(mm):") + " " + number(m.Diameter));
  else CatalogMemo->Lines().Add(TranslateText("Module size(mm):") + " " + number(m.Width) + " x " + number(m.Height));
  CatalogMemo->Lines().Add(TranslateText("Power:") + " " + number(m.Power));
  CatalogMemo->Lines().Add(TranslateText("Price:") + " " + number(m.Price));
}

void TLED2014Fm::Button1Click(TObject*) {
  // The dialog gives up its own style while the editor is open and takes it back afterwards.
  ThisFormStyle = FormStyle();
  SetFormStyle(TFormStyle::fsNormal);
  ShowLEDCatalogEditor(ecUnits->ItemIndex());
  SetFormStyle(ThisFormStyle);
  // The editor may have added or deleted modules: the rows are made again
  // so that none points at a module that is gone.
  FColorsChange(FColors);
}

void TLED2014Fm::ButtonFindInFilterClick(TObject*) {
  FPageControl->SetActivePage(TabSheet1);
  RunOrReport([&] {
    const HostShapeRef shape = OneSelectedShape("Select one diode in document.");
    if (!shape) return;
    const int32_t index = ParseLEDShapeName(LEDCatalog, HostGetShapeName(shape));
    // A name that yields no catalogue index leaves the filter and the selected row as they were.
    if (index < 0) return;
    // The filter is set to its first entry and the rows rebuilt before the search, so the current
    // colour does not limit it.
    FColors->SetItemIndex(0);
    FColorsChange(FColors);
    // Turns the catalogue index back into a row: if the rows hold modules 2, 5 and 9, index 5
    // selects row 1.
    for (size_t row = 0; row < LEDFilterIndex.size(); ++row)
      if (LEDFilterIndex[row].LEDIndex == index) {
        FList->SetItemIndex(static_cast<int>(row));
        break;
      }
  });
}

void TLED2014Fm::ButtonCostCalculatorClick(TObject*) {
  // Declared outside RunOrReport, so the window stays busy until a failure has been reported too.
  ToolWindowBusyScope busy(*this);
  RunOrReport([] { RunLEDCommand(7, 0); });
}

void TLED2014Fm::ButtonCustomShapeClick(TObject*) {
  RunOrReport([&] {
    const HostShapeRef shape = OneSelectedShape("Select custom shape in document.");
    if (!shape) return;
    // The reference is kept before the selection is cleared, so later runs do not need the shape
    // to stay selected.
    LEDOptions.DiodeShape = shape;
    HostClearSelection(HostActiveDocument(HostApp));
    ButtonCustomShape->SetCaption(TranslateText("Custom shape is set."));
  });
}

void TLED2014Fm::ButtonToggleFormClick(TObject*) {
  PanelsStacked = !PanelsStacked;
  if (PanelsStacked) Panel2->SetBounds(0, Panel1->Height(), Panel2->Width(), Panel2->Height());
  else Panel2->SetBounds(Panel1->Width(), 0, Panel2->Width(), Panel2->Height());
  // The window is fitted to the farther edge of the two panels. With panels of 200 x 500 and 300 x
  // 400 it is 500 x 500 side by side and 300 x 900 stacked.
  SetClientWidth(std::max(Panel1->Left() + Panel1->Width(), Panel2->Left() + Panel2->Width()));
  SetClientHeight(std::max(Panel1->Top() + Panel1->Height(), Panel2->Top() + Panel2->Height()));
}

void TLED2014Fm::ACF_CreateLEDsClick(TObject* sender) {
  ReadLEDOptions();
  // Both buttons share this handler; the flag must be set after ReadLEDOptions, which clears it.
  LEDOptions.OnlyPreview = sender == ACF_ShowLEDs;
  if (!LEDOptions.LEDSelected) {
    ShowError("Select diode from list, or set custom shape.");
    return;
  }
  ToolWindowBusyScope busy(*this);
  RunOrReport([&] {
    RunLEDCurveMethod(ACF_MethodCB->ItemIndex(), ACF_ContourDirection->ItemIndex(),
                      static_cast<int32_t>(ACF_ContourSteps->Value()), ACF_dx->Value(), ACF_dy->Value(),
                      ACF_gap->Value(), ACF_ContourCorner->ItemIndex(), static_cast<int32_t>(ACF_OffsetSteps->Value()),
                      ACF_OffsetDy->Value(), ACF_OffsetReverse->Checked());
  });
}

void TLED2014Fm::FLF_CreateLEDsClick(TObject* sender) {
  ReadLEDOptions();
  LEDOptions.OnlyPreview = sender == FLF_ShowLEDs;
  if (!LEDOptions.LEDSelected) {
    ShowError("Select diode from list, or set custom shape.");
    return;
  }
  ToolWindowBusyScope busy(*this);
  RunOrReport([&] {
    // The values of every fill method are passed, whichever is chosen; the first angle is the
    // matrix angle, the second the shift angle.
    RunLEDFill(FLF_MethodCB->ItemIndex(), FL1F_AutoMatch->Checked(), FL3F_ContourCorners->ItemIndex(), FLF_dx->Value(),
               FLF_dy->Value(), FLF_gap->Value(), FL1F_Angle->Value(), FL2F_Angle->Value(), FL6F_MethodCB->ItemIndex(),
               FL6F_CenterOnRotation->Checked(), FL6F_MethodParameter->Value(), FL7F_MetodCB->ItemIndex(),
               static_cast<int32_t>(FL7F_RandomStonesCount->Value()));
  });
}

void TLED2014Fm::FLF_UndoClick(TObject*) {
  RunOrReport([] {
    THostState state;
    GetHostState(state);
    if (state.HasDocument) HostUndo(HostActiveDocument(HostApp), 1);
  });
}

void TLED2014Fm::FL6F_MethodCBChange(TObject*) {
  const int method = FL6F_MethodCB->ItemIndex();
  // The master shape button works only with method 3, and the parameter shows only with method 2.
  FL6F_SetMasterShape->SetEnabled(method == 3);
  FL6F_MethodParameter->SetVisible(method == 2);
  if (FL6F_MethodParameterLabel) FL6F_MethodParameterLabel->SetVisible(method == 2);
}

void TLED2014Fm::FL6F_SetMasterShapeClick(TObject*) {
  RunOrReport([] { SetLEDMasterShape(); });
}

void TLED2014Fm::FL7F_MetodCBChange(TObject*) { FL7F_RandomStonesCount->SetEnabled(FL7F_MetodCB->ItemIndex() == 0); }

void TLED2014Fm::CommandClick(TObject* sender) {
  const auto* button = As<TControl>(sender);
  if (!button || button->Tag() < 0) return;  // the hidden commands do nothing
  // The button's Tag is the operation number, so a new command button needs only its Tag and this
  // handler.
  const int32_t operation = button->Tag();
  const double distance = operation == 4 ? EDF_IntersectionsDistance->Value() : 0.0;
  ToolWindowBusyScope busy(*this);
  RunOrReport([&] { RunLEDCommand(operation, distance); });
}

void RunLED() {
  // Restoring is turned off here because it is done below on each launch, not just the first.
  TLED2014Fm& form = KeptToolWindow<TLED2014Fm>([](TLED2014Fm& f) { PrepareDialog(f, "LED", {.restore = false}); });
  if (!LoadLEDCatalog()) {
    // The dialog still opens: a custom shape needs no catalogue.
    ReportUnableToProceed("Cannot read " + LEDCatalog.Unreadable + ".");
  }
  // Must come before the change handlers, which read the restored values.
  StoreFormControls(&form, 0);
  form.ACF_MethodCBChange(form.ACF_MethodCB);
  form.ACF_MethodCBChange(form.FLF_MethodCB);
  form.FL6F_MethodCBChange(&form);
  form.FL7F_MetodCBChange(&form);
  form.ecUnitsChange(&form);
  form.FColorsChange(form.FColors);
  // Follows the filter, which rebuilds the rows; an empty catalogue leaves nothing to select.
  if (form.FList->ItemCount() > 0) form.FList->SetItemIndex(0);
  form.FunctionPageControl->SetActivePageIndex(0);
  form.FPageControl->SetActivePageIndex(0);
  form.Show();
}

}  // namespace zelk
