// The LED catalogue editor.

#include "plugin/signs/LED2014CatalogForm.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>

#include "platform/base/NumberFormat.h"
#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Canvas.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/ToolSummary.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {
namespace {

// Where the parameter rows start, their fields, and how far apart they lie.
constexpr int kRowTop = 160, kRow = 26, kField = 206, kFieldWidth = 160;

// A drawing of a rectangle module with 3 x 2 diodes and its dimensions.
std::shared_ptr<Bitmap> ModulePicture(int width, int height, const TFont& font) {
  auto b = std::make_shared<Bitmap>(width, height);
  b->Fill(0xFFFFFFFFu);
  Canvas c(*b);
  c.Font = CanvasFontOf(font);
  // The right and bottom margins are wider because the dimension lines and their letters go there.
  // A picture of 160 x 110 gives r = 126 and bottom = 76, a module of 112 x 62 pixels.
  const int l = 14, t = 14, r = width - 34, bottom = height - 34;
  c.Pen = {ColorBlack, 1, PenStyle::Solid};
  c.Brush = {ColorWhite, BrushStyle::Solid};
  c.Rectangle(l, t, r, bottom);
  const int d = std::max(6, (bottom - t) / 4);
  for (int row = 1; row <= 2; ++row)
    for (int col = 1; col <= 3; ++col) {
      // The diodes sit on the inner division points, quarters across and thirds down, so none
      // touches the frame: with a module 112 wide from x = 14, the columns lie at 42, 70 and 98.
      // Multiplying before dividing keeps the integer rounding below one pixel.
      const int x = l + col * (r - l) / 4, y = t + row * (bottom - t) / 3;
      c.Brush.Color = RgbColor(255, 0, 0);
      c.Ellipse(x - d / 2, y - d / 2, x + d / 2, y + d / 2);
    }
  c.Brush.Style = BrushStyle::Clear;
  // W below, H to the right, D over the first diode.
  const int wy = bottom + 10, hx = r + 10;
  c.MoveTo(l, wy);
  c.LineTo(r, wy);
  c.MoveTo(l, bottom + 4);
  c.LineTo(l, wy + 5);
  c.MoveTo(r - 1, bottom + 4);
  c.LineTo(r - 1, wy + 5);
  c.TextOut((l + r) / 2 - c.TextWidth("W") / 2, wy + 3, "W");
  c.MoveTo(hx, t);
  c.LineTo(hx, bottom);
  c.MoveTo(r + 4, t);
  c.LineTo(hx + 5, t);
  c.MoveTo(r + 4, bottom - 1);
  c.LineTo(hx + 5, bottom - 1);
  c.TextOut(hx + 4, (t + bottom) / 2 - c.TextHeight("H") / 2, "H");
  // This is the loop's position for row 1, column 1 worked out again. Change both together, or the
  // letter D leaves its diode.
  const int dx = l + (r - l) / 4, dy = t + (bottom - t) / 3;
  c.TextOut(dx - c.TextWidth("D") / 2, dy - d / 2 - c.TextHeight("D") - 1, "D");
  return b;
}

// Row 0 is the module type, so row 5 puts the field at 160 + 5 * 26 = 290, level with its label.
// The lower limit of 0.1 keeps a typed length above zero.
TZelkSpinEdit* LengthField(TForm* form, TWinControl* parent, const char* name, int row, double maxValue, double value) {
  return MakeSpinEdit(form, parent, name, kField, kRowTop + row * kRow, vtFloat, 2, 0.1, maxValue, value, true,
                      kFieldWidth);
}

}  // namespace

// Builds the controls with their starting values first and attaches the handlers afterwards, so
// that filling the fields here does not run LEDParamsChange. DoCreate comes after OnCreate is set
// and after the memo and image list exist, since FormCreate fills both.
TLED2014CatalogFm::TLED2014CatalogFm() {
  SetDialogFrame(*this, {.name = "LED2014CatalogFm", .caption = kZelkCaption, .clientWidth = 684, .clientHeight = 475});

  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Filter", 8, 8, 270, 426);
  FColors = MakeLEDFilterBox(this, GroupBox1, "FColors", 10, 20, 250);
  ImageList1 = Make<TImageList>();
  ImageList1->SetName("ImageList1");
  FList = PlaceControl<TListView>(this, GroupBox1, "FList", 10, 50, 250, 330);
  // The list keeps no row texts of its own: it asks FListData for a row when it needs one, so the
  // catalogue stays the only copy of the data.
  FList->OwnerData = true;
  FList->RowSelect = true;
  FList->ViewStyle = TViewStyle::vsReport;
  FList->SmallImages = ImageList1;
  FList->AddColumn("Name", 180);
  FList->AddColumn("Power", 50);
  ButtonAddLED = MakeButton(this, GroupBox1, "ButtonAddLED", "Add LED", 10, 390, 120);
  ButtonDeleteLED = MakeButton(this, GroupBox1, "ButtonDeleteLED", "Delete LED", 140, 390, 120);

  GroupBox2 = MakeGroupBox(this, this, "GroupBox2", "LED parameters", 286, 8, 390, 426);
  SRF_Label1 = MakeLabel(this, GroupBox2, "SRF_Label1", "LED module parameters", 10, 20, 370);
  Image1 = PlaceControl<TImage>(this, GroupBox2, "Image1", 10, 40, 160, 110);
  LEDMemo = PlaceControl<TMemo>(this, GroupBox2, "LEDMemo", 178, 40, 202, 110);
  LEDMemo->SetEnabled(false);
  LEDMemo->SetColor(clBtnFace);

  Label1 = MakeRowLabel(this, GroupBox2, "Label1", "Module type", 10, kRowTop, 190);
  // The item order is the stored type_ value, 0 for the rectangle and 1 for the single diode.
  // Reordering the items would change the meaning of saved modules.
  LType = MakeComboBox(this, GroupBox2, "LType", kField, kRowTop, kFieldWidth, {"Rectangle module", "Single diode"}, 0);
  Label2 = MakeRowLabel(this, GroupBox2, "Label2", "Width (W)", 10, kRowTop + kRow, 190);
  LWidth = LengthField(this, GroupBox2, "LWidth", 1, 500, 30);
  Label3 = MakeRowLabel(this, GroupBox2, "Label3", "Height (H)", 10, kRowTop + 2 * kRow, 190);
  LHeight = LengthField(this, GroupBox2, "LHeight", 2, 500, 20);
  Label4 = MakeRowLabel(this, GroupBox2, "Label4", "Diodes in line (Cn)", 10, kRowTop + 3 * kRow, 190);
  LCn = MakeSpinEdit(this, GroupBox2, "LCn", kField, kRowTop + 3 * kRow, vtInteger, 0, 1, 10, 3, false, kFieldWidth);
  Label5 = MakeRowLabel(this, GroupBox2, "Label5", "Number of lines of diodes (Rn)", 10, kRowTop + 4 * kRow, 190);
  LRn = MakeSpinEdit(this, GroupBox2, "LRn", kField, kRowTop + 4 * kRow, vtInteger, 0, 1, 10, 2, false, kFieldWidth);
  Label6 = MakeRowLabel(this, GroupBox2, "Label6", "Single diode diameter (D)", 10, kRowTop + 5 * kRow, 190);
  LDiameter = LengthField(this, GroupBox2, "LDiameter", 5, 250, 5);
  Label7 = MakeRowLabel(this, GroupBox2, "Label7", "Power", 10, kRowTop + 6 * kRow, 190);
  LPower =
      MakeSpinEdit(this, GroupBox2, "LPower", kField, kRowTop + 6 * kRow, vtFloat, 2, 0, 500, 30, false, kFieldWidth);
  Label8 = MakeRowLabel(this, GroupBox2, "Label8", "Cost", 10, kRowTop + 7 * kRow, 190);
  LPrice =
      MakeSpinEdit(this, GroupBox2, "LPrice", kField, kRowTop + 7 * kRow, vtFloat, 2, 0, 10000, 30, false, kFieldWidth);
  Label9 = MakeRowLabel(this, GroupBox2, "Label9", "Module color", 10, kRowTop + 8 * kRow, 190);
  LColor = MakeLEDColorBox(this, GroupBox2, "LColor", kField, kRowTop + 8 * kRow, kFieldWidth);
  Label10 = MakeRowLabel(this, GroupBox2, "Label10", "Module Name", 10, kRowTop + 9 * kRow, 190);
  LName = MakeEdit(this, GroupBox2, "LName", kField, kRowTop + 9 * kRow, "", kFieldWidth);

  ButtonClose = MakeButton(this, this, "ButtonClose", "Close", 601, 442);

  FColors->OnChange = [this](TObject* s) { FColorsChange(s); };
  FList->OnData = [this](TObject* s, TListItem* item) { FListData(s, item); };
  // The item and the selected flag are dropped because FListSelectItem looks the selection up
  // itself. That also lets FColorsChange call it without an event.
  FList->OnSelectItem = [this](TObject* s, TListItem*, bool) { FListSelectItem(s); };
  for (TComboBox* box : {LType, LColor}) box->OnChange = [this](TObject* s) { LEDParamsChange(s); };
  for (TCustomEdit* field :
       std::initializer_list<TCustomEdit*>{LWidth, LHeight, LCn, LRn, LDiameter, LPower, LPrice, LName})
    field->OnChange = [this](TObject* s) { LEDParamsChange(s); };
  ButtonAddLED->OnClick = [this](TObject* s) { ButtonAddLEDClick(s); };
  ButtonDeleteLED->OnClick = [this](TObject* s) { ButtonDeleteLEDClick(s); };
  ButtonClose->OnClick = [this](TObject*) { Close(); };

  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
  CenterOnScreen();
}

TLED2014CatalogFm::~TLED2014CatalogFm() {
  // Handlers that reach into this form go before its controls.
  FColors->OnChange = nullptr;
  FList->OnData = nullptr;
  FList->OnSelectItem = nullptr;
  for (TComboBox* box : {LType, LColor}) box->OnChange = nullptr;
  for (TCustomEdit* field :
       std::initializer_list<TCustomEdit*>{LWidth, LHeight, LCn, LRn, LDiameter, LPower, LPrice, LName})
    field->OnChange = nullptr;
  // This comes last, so that whatever these fields and the list raise while being torn down finds
  // no handler.
  BeginDestroy();
}

void TLED2014CatalogFm::FormCreate(TObject*) {
  SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne);
  // The translation of the dialog translates them with the rest.
  for (const char* line :
       {"D - diameter of single diode", "W - width of rectangle module", "H - height of rectangle module",
        "Cn - diodes in one line", "Rn - number of lines of diodes"})
    LEDMemo->Lines().Add(line);
  FillLEDModuleIcons(*ImageList1);
}

// Takes the size and font as they are at the call, so it has to run after the dialog has been
// scaled, not from the constructor.
void TLED2014CatalogFm::DrawModulePicture() {
  Image1->Picture = ModulePicture(Image1->Width(), Image1->Height(), Font());
  Image1->PictureChanged();
}

void TLED2014CatalogFm::FormKeyPress(TObject*, char32_t& key) {
  // 27 is Escape. It closes like the button and discards nothing, because the edits are already in
  // LEDCatalog and are saved after closing.
  if (key == 27) Close();
}

// Rebuilds the row index and then refills the editors. Adding, deleting and opening the editor
// call it too, because LEDFilterIndex holds catalogue positions that go stale when the catalogue
// changes.
void TLED2014CatalogFm::FColorsChange(TObject*) {
  ApplyLEDColorFilter(LEDCatalog, FColors->ItemIndex(), LEDFilterIndex, *FList);
  // The row selected may show another module now: the editors follow it,
  // so that the next change is not written into that module with the
  // values of the one shown before.
  FListSelectItem(FList);
}

void TLED2014CatalogFm::FListData(TObject*, TListItem* item) {
  if (item) LEDListData(LEDCatalog, LEDFilterIndex, *item);
}

// With no row selected the editors keep their last values. Typing in them then changes nothing, as
// LEDParamsChange finds no module either.
void TLED2014CatalogFm::FListSelectItem(TObject*) {
  const int32_t i = SelectedLEDIndex(LEDCatalog, LEDFilterIndex, *FList);
  if (i < 0) return;
  const TSingleLED m = LEDCatalog.Item[static_cast<size_t>(i)];
  // Without this flag, setting the width would run LEDParamsChange, which writes all the fields at
  // once: the height and name still showing from the previous module would overwrite this one's.
  numeric_field::FlagScope loading(Loading);
  LType->SetItemIndex(m.type_ >= 0 && m.type_ < LType->Items().Count() ? m.type_ : -1);
  LWidth->SetValue(m.Width);
  LHeight->SetValue(m.Height);
  LCn->SetValue(m.Cn);
  LRn->SetValue(m.Rn);
  LDiameter->SetValue(m.Diameter);
  LPower->SetValue(m.Power);
  LPrice->SetValue(m.Price);
  // Colour numbers start at 1 and items at 0: colour 3 selects item 2, while colour 0 or 9 selects
  // nothing.
  LColor->SetItemIndex(m.Color >= 1 && m.Color <= LColor->Items().Count() ? m.Color - 1 : -1);
  LName->SetText(m.Name);
}

// One handler serves every editor and writes them all back, whichever one changed. The change
// reaches only the list in memory; the file is written when the editor closes.
void TLED2014CatalogFm::LEDParamsChange(TObject*) {
  if (Loading) return;
  const int32_t i = SelectedLEDIndex(LEDCatalog, LEDFilterIndex, *FList);
  if (i < 0) return;
  TSingleLED& m = LEDCatalog.Item[static_cast<size_t>(i)];
  // A type or colour that no item shows (a hand-edited file) stays as it
  // is until the user chooses one.
  if (LType->ItemIndex() >= 0) m.type_ = LType->ItemIndex();
  m.Width = LWidth->Value();
  m.Height = LHeight->Value();
  m.Cn = Round32(LCn->Value());
  m.Rn = Round32(LRn->Value());
  m.Diameter = LDiameter->Value();
  m.Power = LPower->Value();
  m.Price = LPrice->Value();
  if (LColor->ItemIndex() >= 0) m.Color = LColor->ItemIndex() + 1;
  m.Name = LName->Text();
  // Only the selected row is redrawn and the filter is not applied again, so a module given
  // another colour keeps its row until the next FColorsChange.
  FList->UpdateItems(FList->ItemIndex(), FList->ItemIndex());
}

void TLED2014CatalogFm::ButtonAddLEDClick(TObject*) {
  // Adding 1 to the largest int32_t would overflow, which is undefined for signed numbers, so the
  // check comes before the addition.
  if (LEDCatalog.MaxID == std::numeric_limits<int32_t>::max()) {
    ReportUnableToProceed("No module number is left.");
    return;
  }
  const int32_t id = LEDCatalog.MaxID + 1;
  TSingleLED m;
  // A selected module serves as the template: everything is copied, including its ID, which is
  // replaced below. Otherwise the new module gets the fixed starting values.
  if (const int32_t i = SelectedLEDIndex(LEDCatalog, LEDFilterIndex, *FList); i >= 0) {
    m = LEDCatalog.Item[static_cast<size_t>(i)];
    m.Name += " (New)";
  } else {
    m.Name = "New LED " + IntToStr(id);
    m.Width = 30;
    m.Height = 20;
    m.Cn = 2;
    m.Rn = 2;
    // Filter item k stands for colour k, so the new module shows under the current filter: with
    // "Green" (item 3) it gets colour 3. Under "All" it becomes white.
    m.Color = FColors->ItemIndex() > 0 ? FColors->ItemIndex() : 1;
    m.Power = 1;
    m.type_ = 0;
    m.Diameter = 5;
    m.Price = 0;
  }
  m.ID = id;
  LEDCatalog.Item.push_back(std::move(m));
  LEDCatalog.MaxID = id;
  FColorsChange(this);
}

void TLED2014CatalogFm::ButtonDeleteLEDClick(TObject*) {
  const int32_t i = SelectedLEDIndex(LEDCatalog, LEDFilterIndex, *FList);
  if (i < 0) return;
  // Later modules move down one place, so the index must be rebuilt at once: after deleting
  // position 2 of 5, old positions 3 and 4 are 2 and 3. MaxID stays, so the deleted number is not
  // given out again.
  LEDCatalog.Item.erase(LEDCatalog.Item.begin() + i);
  FColorsChange(this);
}

void ShowLEDCatalogEditor(int32_t unitIndex) {
  // Never edit (and so save) a catalogue that was not read first.
  if (!LEDCatalog.ListLoaded) LoadLEDCatalog();
  // Returning here also skips the save at the end, so an unreadable file is neither edited nor
  // replaced by the empty list.
  if (!LEDCatalog.Unreadable.empty()) {
    SetToolFailure("cannot read " + LEDCatalog.Unreadable);
    ReportUnableToProceed("Cannot read " + LEDCatalog.Unreadable + ".");
    return;
  }
  auto form = std::make_unique<TLED2014CatalogFm>();
  PrepareDialog(*form, "LED", {.restore = false});
  form->DrawModulePicture();  // at the size the scaling gave it
  form->FList->Columns()[0].Caption = TranslateText("Name");
  form->FList->Columns()[1].Caption = TranslateText("Power");
  // The first fill: until this call the list has no index and no row count.
  form->FColorsChange(form.get());
  // A unit index outside 0 to 2 falls back to 0, millimetres.
  SetSpinEditUnits(form.get(), unitIndex >= 0 && unitIndex <= 2 ? unitIndex : 0, 2);
  form->ShowModal();
  // The form can go before the save because the edits live in LEDCatalog, not in its controls.
  form.reset();
  try {
    // Runs however the window was closed, even when nothing was changed. A failure is reported and
    // not passed on, and the edits remain in memory.
    SaveLEDCatalog();
  } catch (const std::exception& e) {
    SetToolFailure(e.what());
    ReportUnableToProceed(e.what());
  }
}

}  // namespace zelk
