/*
 * Adds up the lengths of the collected paths, prices the total and shows the figures in a window
 * that lives on after its launcher returns. RunPerimeter gives the form its collection;
 * PriceChange walks that collection afresh on every call and fills the length, cost and path
 * count. The price field, the unit list and the Update button all end in PriceChange, so the
 * figures have one source. The constructor leaves ECS empty, so a length appears only after the
 * launcher has set and filled it.
 */
#include "plugin/measure/Perimeter2014Form.h"

#include <algorithm>
#include <memory>

#include "platform/base/NumberFormat.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostRoutines.h"
#include "plugin/core/Options.h"
#include "plugin/core/ShapesClass.h"
#include "plugin/core/ShapesClassForm.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {
namespace {

// What the unit list's items show the length in: the unit and the base
// number of decimals (millimetres show them as they are, metres 3 more,
// the others 2 more).
struct PerimeterUnit {
  TZelkConvertType unit;
  int baseDecimals;
};
// Rows match the items of ecUnits by position, so the two lists must change together. The fourth
// item, "mm.mm", is millimetres again, with 2 base decimals instead of 0.
constexpr PerimeterUnit kPerimeterUnits[5] = {{ctMM, 0}, {ctM, 0}, {ctInch, 0}, {ctMM, 2}, {ctCM, 0}};

}  // namespace

TPerimeter2014Fm::TPerimeter2014Fm() {
  SetDialogFrame(*this, {.name = "Perimeter2014Fm", .caption = kZelkCaption, .clientWidth = 298, .clientHeight = 219});

  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Perimeter", 8, 6, 282, 140);
  Label1 = MakeRowLabel(this, GroupBox1, "Label1", "Perimeter", 12, 20, 110);
  Perimeter = MakeSpinEdit(this, GroupBox1, "Perimeter", 130, 20, vtFloat, 2, 0, 0, 1.0, true, 140);
  // Perimeter and Cost are results that PriceChange overwrites, so both lose their spin button;
  // Price is the input and keeps its own.
  Perimeter->HideSpin = true;
  Perimeter->Button()->SetVisible(false);
  Label2 = MakeRowLabel(this, GroupBox1, "Label2", "Price", 12, 48, 110);
  Price = MakeSpinEdit(this, GroupBox1, "Price", 130, 48, vtFloat, 2, 0, 0, 1.0, false, 140);
  Label3 = MakeRowLabel(this, GroupBox1, "Label3", "Cost", 12, 76, 110);
  Cost = MakeSpinEdit(this, GroupBox1, "Cost", 130, 76, vtFloat, 2, 0, 0, 1.0, false, 140);
  Cost->HideSpin = true;
  Cost->Button()->SetVisible(false);
  Label4 = MakeRowLabel(this, GroupBox1, "Label4", "Units", 12, 104, 110);
  ecUnits = MakeComboBox(this, GroupBox1, "ecUnits", 130, 104, 140, {"mm", "M", "inch", "mm.mm", "CM"}, 0);

  Bevel1 = PlaceControl<TBevel>(this, this, "Bevel1", 8, 156, 236, 2);
  Label5 = MakeLabel(this, this, "Label5", "More", 252, 150, 38);
  Label5->Cursor = crHandPoint;
  TFont link = Label5->Font();
  link.Style = fsUnderline;
  link.Color = clBlue;
  Label5->SetFont(link);
  Label5->ParentFont = false;

  Panel5 = PlaceControl<TPanel>(this, this, "Panel5", 8, 162, 282, 26);
  Panel5->BevelOuter = 0;
  Panel5->SetVisible(false);
  Label6 = MakeRowLabel(this, Panel5, "Label6", "Path count", 4, 2, 110);
  FPathCount = MakeLabel(this, Panel5, "FPathCount", "0", 122, 6, 140);

  MakeButtonRow(this, this, 134, 186, {{Button2, "Button2", "Update"}, {Button1, "Button1", "Close"}});

  Price->OnChange = [this](TObject* s) { PriceChange(s); };
  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  Label5->OnClick = [this](TObject* s) { Label5Click(s); };
  Button1->OnClick = [this](TObject* s) { Button1Click(s); };
  Button2->OnClick = [this](TObject* s) { Button2Click(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
  CenterOnScreen();
}

TPerimeter2014Fm::~TPerimeter2014Fm() {
  // The field's handler reaches into this form; it goes before the controls.
  Price->OnChange = nullptr;
  BeginDestroy();
}

void TPerimeter2014Fm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepWindow); }

void TPerimeter2014Fm::FormClose(TObject*, TCloseAction&) { StoreFormControls(this, sfWrite); }

void TPerimeter2014Fm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) Close();
}

void TPerimeter2014Fm::PriceChange(TObject*) {
  double total = 0;
  int32_t count = 0;
  if (ECS) {
    for (int32_t i = 0; i < ECS->ShapeCount(); ++i) {
      TZelkOneCurve& curve = ECS->GetShape(i).Curve();
      for (int32_t p = 0; p < curve.PathCount(); ++p) {
        total += curve.GetPath(p).LengthFromCDR();
        ++count;
      }
    }
  }
  // Must be set before the cost is worked out, because the field's text is read back next. If
  // 10.006 is shown as 10.01, a price of 3 gives 30.03, not 30.018. Text that is not a number
  // counts as 0.
  Perimeter->SetValue(total);
  // The cost is that of the length as shown, rounded to the unit's decimals.
  const double shown = StrToFloatDef(Perimeter->Text(), 0);
  Cost->SetValue(shown * Price->Value());
  FPathCount->SetCaption(IntToStr(count));
}

void TPerimeter2014Fm::ecUnitsChange(TObject*) {
  // With no item chosen the index is -1, which the clamp turns into the first row, millimetres.
  const PerimeterUnit& u = kPerimeterUnits[std::clamp(ecUnits->ItemIndex(), 0, 4)];
  SetSpinEditUnits(this, u.unit, u.baseDecimals);
  // The cost follows the displayed text, so a new unit or number of decimals changes it even
  // though the shapes are the same.
  PriceChange(this);
}

void TPerimeter2014Fm::Label5Click(TObject*) {
  // The link hides itself, so the window cannot be grown a second time by another click.
  Label5->SetVisible(false);
  Bevel1->SetWidth(ClientWidth() - 2 * Bevel1->Left());
  Panel5->SetVisible(true);
  // The panel spans 162 to 188 and the buttons start at 186, so they move down by its height, 26,
  // and the window grows by as much.
  const int grow = Panel5->Height();
  for (TButton* b : {Button1, Button2}) b->SetTop(b->Top() + grow);
  SetClientHeight(ClientHeight() + grow);
}

void TPerimeter2014Fm::Button1Click(TObject*) { Close(); }

void TPerimeter2014Fm::Button2Click(TObject*) {
  ThisFormStyle = FormStyle();
  {
    NormalStyleScope normal(this);
    if (ECS) CollectShapesFromSelection(*ECS, true);
  }
  // Set again after the scope has ended, so the window finishes with the style it had before the
  // selection was read.
  SetFormStyle(ThisFormStyle);
  PriceChange(this);
}

void RunPerimeter() {
  auto form = std::make_unique<TPerimeter2014Fm>();
  PrepareDialog(*form, "Perimeter", {.restore = false});
  form->ECS = std::make_unique<TZelkShapes>();
  form->ECS->SetOnlyBounds(true);
  CollectShapesFromSelection(*form->ECS, true);
  if (form->ECS->Conversion().Converted > 0)
    ZelkMessageBox(TranslateText("Selection was converted to curves!"), MB_OK | MB_ICONWARNING);
  // The form is still owned here, so returning destroys it unshown.
  if (form->ECS->ShapeCount() == 0) return;
  StoreFormControls(form.get(), sfDialogFolders);
  form->PriceChange(form.get());
  form->ecUnitsChange(form.get());
  // Ownership moves to the tool window keeper; the local pointer is empty afterwards, so all
  // preparation has to come before this.
  KeepToolWindow(std::move(form)).Show();
}

}  // namespace zelk
