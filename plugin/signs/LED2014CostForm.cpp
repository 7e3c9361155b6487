// The LED cost window.

#include "plugin/signs/LED2014CostForm.h"

#include <memory>

#include "platform/base/NumberFormat.h"
#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Canvas.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/Options.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/core/ZelkNumericEdit.h"
#include "plugin/signs/LED2014CatalogForm.h"

namespace zelk {

// Shows the counted LED shapes as a price list and lets the user correct prices and add a mark-up.
// The rows live in the global LEDCostList and are not copied into the list view, which asks for
// each row through ListView1Data and RowTexts; names and sizes come from LEDCatalog through the
// row's ItemIndex. A double click or Enter opens the price panel, and Button3Click writes the
// price back to the row and renews the totals. ShowLEDCostWindow needs LEDCostList to be filled
// before it is called.
TLEDCostList LEDCostList;

namespace {

TZelkNumericEdit* NumberField(TForm* form, TWinControl* parent, const char* name, int left, int top, int width,
                              TZelkValueType type, double minValue, double maxValue) {
  auto* e = PlaceControl<TZelkNumericEdit>(form, parent, name, left, top, width, 21);
  e->SetValueType(type);
  // Whole-number fields show no decimals, the others two. The limits are set before the starting
  // value of 0, which has to lie within them.
  e->SetDecimal(type == vtFloat ? 2 : 0);
  e->SetMinValue(minValue);
  e->SetMaxValue(maxValue);
  e->SetValue(0);
  return e;
}

// The row of the list, or null outside it.
const TListData* Row(int32_t k) {
  // The pointer goes into the vector, so it holds only until LEDCostList.Item is changed in size.
  return k >= 0 && static_cast<size_t>(k) < LEDCostList.Item.size() ? &LEDCostList.Item[static_cast<size_t>(k)]
                                                                    : nullptr;
}

// The module of a row, null when the row's module number is below 1 or not
// in the catalogue.
const TSingleLED* ModuleOf(const TListData& row) {
  // ItemIndex is a position in the catalogue as it was when the row was made. The range check
  // stops a read past the end if the catalogue has since become shorter.
  if (row.ID < 1 || row.ItemIndex < 0 || row.ItemIndex >= LEDCatalog.Count()) return nullptr;
  return &LEDCatalog.Item[static_cast<size_t>(row.ItemIndex)];
}

}  // namespace

void FillLEDCostImages(TImageList& list) {
  list.Width = list.Height = 12;
  list.Images.clear();
  list.LargeImages.clear();
  // Colour 0 is included here, so icon and colour numbers are equal, unlike in the module list,
  // where LEDModuleIcon subtracts one. The first pass fills the small pictures, the second those
  // of double size.
  for (int k = 1; k <= 2; ++k)
    for (ColorValue color : LEDColors) {
      auto b = std::make_shared<Bitmap>(12 * k, 12 * k);
      b->Fill(0x00000000u);
      Canvas c(*b);
      c.Brush = {color, BrushStyle::Solid};
      c.Pen = {ColorBlack, k, PenStyle::Solid};
      c.Rectangle(k, k, 11 * k, 11 * k);
      (k == 1 ? list.Images : list.LargeImages).push_back(std::move(b));
    }
}

std::string LEDCostNumber(double v) { return FloatToStrG15(v, DecimalSeparator()); }

TLED2014CostFm::TLED2014CostFm() {
  SetDialogFrame(*this, {.name = "LED2014CostFm", .caption = kZelkCaption, .clientWidth = 464, .clientHeight = 264});

  PageControl1 = PlaceControl<TPageControl>(this, this, "PageControl1", 4, 4, 456, 180);
  TabSheet1 = MakeTabSheet(this, PageControl1, "TabSheet1", "Main");
  ImageList1 = Make<TImageList>();
  ImageList1->SetName("ImageList1");
  ListView1 = PlaceControl<TListView>(this, TabSheet1, "ListView1", 4, 4, 440, 144);
  ListView1->OwnerData = true;
  ListView1->RowSelect = true;
  ListView1->ViewStyle = TViewStyle::vsReport;
  ListView1->SmallImages = ImageList1;
  ListView1->AddColumn("N", 50);
  ListView1->AddColumn("Name", 60);
  ListView1->AddColumn("Size", 80);
  ListView1->AddColumn("Type", 50);
  ListView1->AddColumn("Power", 50);
  ListView1->AddColumn("Price", 50);
  ListView1->AddColumn("Count", 50);
  TabSheet2 = MakeTabSheet(this, PageControl1, "TabSheet2", "Options");
  Label3 = MakeRowLabel(this, TabSheet2, "Label3", "Increase price, percent", 8, 12, 180);
  // The limits keep the factor in TotalCost between 0, at -100 per cent, and 11, at 1000 per cent.
  MarkUp = NumberField(this, TabSheet2, "MarkUp", 196, 12, 80, vtInteger, -100, 1000);
  Button2 = MakeButton(this, TabSheet2, "Button2", "Update", 286, 10);

  Label1 = MakeLabel(this, this, "Label1", "", 8, 192, 130);
  Label2 = MakeLabel(this, this, "Label2", "", 142, 192, 220);
  for (TLabel* l : {Label1, Label2}) {
    l->AutoSize = false;
    l->SetHeight(48);
  }
  Button1 = MakeButton(this, this, "Button1", "OK", 381, 232);

  // The price panel sits on the form and not in PageControl1, so it stays usable while the page
  // control is disabled. Its left edge centres it: (464 - 220) / 2 = 122.
  Panel1 = PlaceControl<TPanel>(this, this, "Panel1", 122, 60, 220, 72);
  Panel1->SetVisible(false);
  Label4 = MakeRowLabel(this, Panel1, "Label4", "Cost", 10, 10, 60);
  LPrice = NumberField(this, Panel1, "LPrice", 74, 10, 136, vtFloat, 0, 10000);
  Button3 = MakeButton(this, Panel1, "Button3", "OK", 74, 40);

  ListView1->OnData = [this](TObject* s, TListItem* item) { ListView1Data(s, item); };
  ListView1->OnDblClick = [this](TObject* s) { ListView1DblClick(s); };
  ListView1->OnKeyPress = [this](TObject* s, char32_t& k) { ListView1KeyPress(s, k); };
  Button1->OnClick = [this](TObject*) { Close(); };
  Button2->OnClick = [this](TObject* s) { Button2Click(s); };
  Button3->OnClick = [this](TObject* s) { Button3Click(s); };
  LPrice->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { LPriceKeyDown(s, k, sh); };

  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  // FormCreate fills Label1 and Label2 and reads MarkUp, so it may run only once those controls
  // exist.
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
  CenterOnScreen();
}

TLED2014CostFm::~TLED2014CostFm() {
  // Handlers that reach into this form go before its controls.
  ListView1->OnData = nullptr;
  ListView1->OnDblClick = nullptr;
  ListView1->OnKeyPress = nullptr;
  LPrice->OnKeyDown = nullptr;
  BeginDestroy();
}

void TLED2014CostFm::FormCreate(TObject*) {
  SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne);
  UpdateTotals();
}

// Rows that are not in the catalogue count with their own Power value too, although RowTexts shows
// dashes for it.
double TLED2014CostFm::TotalPower() const {
  double power = 0;
  for (const TListData& row : LEDCostList.Item) power += row.Count * row.Power;
  return power;
}

double TLED2014CostFm::TotalCost() const {
  double cost = 0;
  for (const TListData& row : LEDCostList.Item) cost += row.Count * row.Price * (MarkUp->Value() + 100) / 100;
  return cost;
}

// The headings and the values are two separate labels of three lines each, so both must list
// count, power and cost in the same order.
void TLED2014CostFm::UpdateTotals() {
  Label1->SetCaption(TranslateText("LEDs count") + "\n" + TranslateText("Total power") + "\n" + TranslateText("Cost"));
  Label2->SetCaption(IntToStr(LEDCostList.Count) + "\n" + LEDCostNumber(TotalPower()) + "\n" +
                     LEDCostNumber(TotalCost()));
}

// Gives seven texts for a row of the list and none outside it. Callers rely on fixed positions,
// above all on the price at position 5.
std::vector<std::string> TLED2014CostFm::RowTexts(int32_t k) const {
  const TListData* row = Row(k);
  if (!row) return {};
  std::vector<std::string> texts{IntToStr(k + 1)};
  if (const TSingleLED* m = ModuleOf(*row)) {
    texts.push_back(m->Name + " (" + IntToStr(m->Cn) + "x" + IntToStr(m->Rn) + ")");
    texts.push_back(LEDCostNumber(m->Width) + "x" + LEDCostNumber(m->Height) + " mm");
    texts.push_back(m->type_ != 0 ? "single" : "square");
    texts.push_back(LEDCostNumber(row->Power));
  } else {
    // Four dashes stand in for name, size, type and power, so price and count keep their places.
    texts.insert(texts.end(), 4, "---");
  }
  texts.push_back(LEDCostNumber(row->Price));
  texts.push_back(IntToStr(row->Count));
  return texts;
}

void TLED2014CostFm::FormActivate(TObject*) { UpdateTotals(); }

void TLED2014CostFm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) Close();
}

void TLED2014CostFm::ListView1Data(TObject*, TListItem* item) {
  if (!item) return;
  std::vector<std::string> texts = RowTexts(item->Index());
  if (texts.empty()) return;
  // RowTexts returned something, so the row exists and Row cannot be null here. The module still
  // can be, and the row then gets no icon.
  const TSingleLED* m = ModuleOf(*Row(item->Index()));
  item->SetImageIndex(m && m->Color >= 0 && m->Color <= 7 ? m->Color : -1);
  item->SetCaption(texts.front());
  item->SubItems().assign(texts.begin() + 1, texts.end());
}

// Opens the price panel for the selected row. The page control is disabled meanwhile because
// Button3Click asks the list for the selected row again, and another selection would send the
// price to the wrong row.
void TLED2014CostFm::ListView1DblClick(TObject*) {
  const int32_t k = ListView1->ItemIndex();
  const TListData* row = Row(k);
  if (!row) return;
  PageControl1->SetEnabled(false);
  Panel1->Show();
  // The price as the row shows it.
  LPrice->SetValue(StrToFloatDef(RowTexts(k)[5], 0));
  if (LPrice->CanFocus()) LPrice->SetFocus();
}

// 13 is the Enter key, which opens the price panel just as a double click does.
void TLED2014CostFm::ListView1KeyPress(TObject* sender, char32_t& key) {
  if (key == 13) ListView1DblClick(sender);
}

void TLED2014CostFm::Button2Click(TObject*) { UpdateTotals(); }

// Runs for the panel's OK and for Enter in the price field. The page control is enabled first,
// since a list inside a disabled parent cannot take the focus. The row is checked again before the
// price is stored, and only that row is redrawn.
void TLED2014CostFm::Button3Click(TObject*) {
  PageControl1->SetEnabled(true);
  Panel1->Hide();
  const int32_t k = ListView1->ItemIndex();
  if (Row(k)) {
    LEDCostList.Item[static_cast<size_t>(k)].Price = LPrice->Value();
    ListView1->UpdateItems(k, k);
  }
  if (ListView1->CanFocus()) ListView1->SetFocus();
  UpdateTotals();
}

// The numeric field lets no Enter through to its key presses: the key
// itself is taken.
void TLED2014CostFm::LPriceKeyDown(TObject* sender, uint16_t& key, TShiftState) {
  if (key == 13) Button3Click(sender);
}

void ShowLEDCostWindow() {
  auto form = std::make_unique<TLED2014CostFm>();
  PrepareDialog(*form, "LED");
  for (TListColumn& col : form->ListView1->Columns()) col.Caption = TranslateText(col.Caption);
  FillLEDCostImages(*form->ImageList1);
  // The list view is told just the number of rows; their contents are fetched through OnData when
  // they are drawn.
  form->ListView1->SetItemsCount(static_cast<int>(LEDCostList.Item.size()));
  form->ShowModal();
  // The form is still alive after ShowModal, as the unique_ptr destroys it only at the end of this
  // function, so its controls can still be read.
  StoreFormControls(form.get(), sfWrite);
}

}  // namespace zelk
