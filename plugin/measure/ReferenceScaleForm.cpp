// The reference-scale window of tool 48, its launcher and the scaling.

#include "plugin/measure/ReferenceScaleForm.h"

#include "platform/host/HostShape.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/Options.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

namespace {

// The unit lists hold "mm" and "inch".
int UnitOfItem(int itemIndex) { return itemIndex == 1 ? ctInch : ctMM; }

}  // namespace

// The 0 returned for a zero original avoids a division by zero and also means "no scaling", since
// ScaleSelection leaves at once on 0. An original of 50 and a new size of 75 give 150.
double ReferenceScalePercent(double originalSize, double newSize) {
  return originalSize == 0 ? 0 : newSize / originalSize * 100;
}

// --- the window ---

TRefScaleFm::TRefScaleFm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "RefScaleFm", .caption = kZelkCaption, .clientWidth = 300, .clientHeight = 153});

  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Options", 8, 6, 284, 108);
  Label1 = MakeRowLabel(this, GroupBox1, "Label1", "Original size", 10, 22, 106);
  OVal = MakeSpinEdit(this, GroupBox1, "OVal", 120, 22, vtFloat, 2, 0, 1000000, 0, true, 96);
  OUnits = MakeComboBox(this, GroupBox1, "OUnits", 220, 22, 54, {"mm", "inch"}, 0);
  // A pure drop-down list takes no typed text, so the index always refers to a listed unit or to
  // no item at all.
  OUnits->Style = TComboBoxStyle::csDropDownList;
  Label2 = MakeRowLabel(this, GroupBox1, "Label2", "New size", 10, 50, 106);
  NVal = MakeSpinEdit(this, GroupBox1, "NVal", 120, 50, vtFloat, 2, 0, 1000000, 0, true, 96);
  NUnits = MakeComboBox(this, GroupBox1, "NUnits", 220, 50, 54, {"mm", "inch"}, 0);
  NUnits->Style = TComboBoxStyle::csDropDownList;
  Label3 = MakeRowLabel(this, GroupBox1, "Label3", "Scale, %", 10, 78, 106);
  // Worked out, not typed: no limits of its own.
  RScale = MakeSpinEdit(this, GroupBox1, "RScale", 120, 78, vtFloat, 2, 0, 0, 0, false, 96);
  // Disabled for typing, so the percentage follows the two sizes through OValChange.
  RScale->SetEnabled(false);
  Button1 = MakeButton(this, this, "Button1", "Apply", 217, 122);

  OUnits->OnChange = [this](TObject* s) { OUnitsChange(s); };
  NUnits->OnChange = [this](TObject* s) { NUnitsChange(s); };
  OVal->OnChange = [this](TObject* s) { OValChange(s); };
  // Shares the handler of the original size, because the percentage depends on both fields.
  NVal->OnChange = [this](TObject* s) { OValChange(s); };
  Button1->OnClick = [this](TObject* s) { Button1Click(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TRefScaleFm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

void TRefScaleFm::FormClose(TObject*, TCloseAction&) { StoreFormControls(this, sfWrite); }

void TRefScaleFm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) Close();
}

// UnitOfItem treats everything except item 1 as millimetres, including -1 for no choice.
void TRefScaleFm::OUnitsChange(TObject*) { SetSpinEditUnits(OVal, UnitOfItem(OUnits->ItemIndex()), 2); }

void TRefScaleFm::NUnitsChange(TObject*) { SetSpinEditUnits(NVal, UnitOfItem(NUnits->ItemIndex()), 2); }

void TRefScaleFm::OValChange(TObject*) { RScale->SetValue(ReferenceScalePercent(OVal->Value(), NVal->Value())); }

void TRefScaleFm::Button1Click(TObject*) {
  // Read once and captured by value, so the scaling works with the figure shown at the click.
  const double percent = RScale->Value();
  RunOrReport([percent] { ScaleSelection(percent); });
}

void RunReferenceScale() {
  // When a window is already up the launcher stops here, so its fields are not prepared again over
  // what the user has entered.
  if (RaiseToolWindow<TRefScaleFm>()) return;
  TRefScaleFm& form = KeepToolWindow(std::make_unique<TRefScaleFm>());
  PrepareDialog(form, "Reference scale");
  // Settings are restored by now. The units are applied to both fields first and the percentage is
  // then worked out from the sizes, replacing any restored RScale value.
  form.OUnitsChange(&form);
  form.NUnitsChange(&form);
  form.OValChange(&form);
  form.Show();
}

TRefScaleFm* ReferenceScaleWindow() { return FindToolWindow<TRefScaleFm>(); }

// --- the work ---

void ScaleSelection(double percent) {
  // Tested before the selection, so a zero percentage ends quietly without asking for shapes.
  if (percent == 0) return;
  if (!CheckSelection()) return;
  // The selection as one shape, in the document's unit, about the
  // document's reference point as the user has it: one host edit.
  const HostShapeRef selection = HostSelectionShape(HostApp);
  // Both sides are read before the resize, so each new side comes from the old one. One percentage
  // for both keeps the proportions: 40 by 20 at 150 becomes 60 by 30.
  const double height = HostGetSizeHeight(selection), width = HostGetSizeWidth(selection);
  HostSetSize(selection, width * percent / 100, height * percent / 100);
}

}  // namespace zelk
