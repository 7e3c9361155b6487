#include "plugin/measure/Cost2014Form.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/base/NumberFormat.h"
#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Canvas.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/Options.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/measure/Cost2014PricesForm.h"
#include "plugin/measure/Cost2019Classes.h"
#include "plugin/measure/Cost2019Form.h"

namespace zelk {
namespace {

// The columns in list order: header, caption of the check box that shows
// it, and width at a form scale of 100 %.
struct TClassicColumn {
  const char* Header;
  const char* Caption;
  int32_t Width;
};
constexpr TClassicColumn kColumns[9] = {{"№", "", 40},
                                        {"Material", "Name (from CorelDRAW palette)", 100},
                                        {"M.Size", "Block height", 60},
                                        {"M.Name", "Sheet name and cost", 100},
                                        {"M.Cost", "Sheet price", 60},
                                        {"S.Size", "Service value", 60},
                                        {"S.Name", "Service name and price", 100},
                                        {"S.Cost", "Service price", 60},
                                        {"Total", "Block common price", 80}};
// The list's margins at 100 %: left, top, right, and bottom (room for the
// buttons).
constexpr int32_t kMargin = 6, kBottomMargin = 35;
// The parameters page: where its fields start.
constexpr int32_t kFieldLeft = 300;

int32_t ScaledPx(int32_t v) { return MulDiv(v, GetFormScaleFactor(), 100); }

// A number of the parameters page: up to 10000, four decimals, taken as
// typed in the unit that ecUnits names.
TZelkSpinEdit* BlockField(TForm* form, TWinControl* parent, const char* name, int top, double value) {
  return MakeSpinEdit(form, parent, name, kFieldLeft, top, vtFloat, 4, 0, 10000, value, false, 100);
}

// The price of line i of a price list memo.
TCostPrice PriceLine(const TMemo& memo, int i) {
  if (i < 0 || i >= memo.Lines().Count()) return {};
  return CostPriceOf(memo.Lines()[i]);
}

// The index of the line whose name is exactly name, -1 when none.
int PriceIndexOf(const TMemo& memo, const std::string& name) {
  for (int i = 0; i < memo.Lines().Count(); ++i)
    if (CostPriceOf(memo.Lines()[i]).Name == name) return i;
  return -1;
}

}  // namespace

// ---- The window ---------------------------------------------------------------

TCost2014Fm::TCost2014Fm() {
  SetDialogFrame(*this, {.name = "Cost2014Fm", .caption = kZelkCaption, .clientWidth = 500, .clientHeight = 350});

  ListBox1 = MakeCostListBox(this, kMargin, kMargin, 488, 309);

  // The parameters page lies where the list lies, hidden until asked for.
  PageControl1 = PlaceControl<TPageControl>(this, this, "PageControl1", kMargin, kMargin, 488, 309);
  TabSheet1 = MakeTabSheet(this, PageControl1, "TabSheet1", "Main parameters");
  Label1 = MakeRowLabel(this, TabSheet1, "Label1", "Calculate service as", 8, 8, 284);
  ServiceType = MakeComboBox(this, TabSheet1, "ServiceType", kFieldLeft, 8, 170, {"Area", "Perimeter"}, 0);
  Label2 = MakeRowLabel(this, TabSheet1, "Label2", "Calculate material as", 8, 36, 284);
  MaterialType = MakeComboBox(this, TabSheet1, "MaterialType", kFieldLeft, 36, 170,
                              {"Running meters/inches", "Square meters/inches"}, 0);
  Label3 = MakeRowLabel(this, TabSheet1, "Label3", "Add to each block height (technical reserve)", 8, 64, 284);
  BlockHeightIncrement = BlockField(this, TabSheet1, "BlockHeightIncrement", 64, 0);
  Label4 = MakeRowLabel(this, TabSheet1, "Label4", "Block minimal height", 8, 92, 284);
  BlockMinHeight = BlockField(this, TabSheet1, "BlockMinHeight", 92, 0);
  // The longest caption takes two lines beside its field.
  Label7 = MakeLabel(this, TabSheet1, "Label7", "Mark block if it is wider (block should have vertical orientation)", 8,
                     119, 284);
  Label7->AutoSize = false;
  Label7->WordWrap = true;
  Label7->SetHeight(28);
  BlockMarkWidth = BlockField(this, TabSheet1, "BlockMarkWidth", 122, 10000);
  Label8 = MakeRowLabel(this, TabSheet1, "Label8", "Units", 8, 154, 284);
  ecUnits = MakeComboBox(this, TabSheet1, "ecUnits", kFieldLeft, 154, 100, {"M", "inch"}, 0);
  StartNewFunction =
      MakeCheckBox(this, TabSheet1, "StartNewFunction", "Start new function by default", 8, 186, true, 460);
  Memo4 = PlaceControl<TMemo>(this, TabSheet1, "Memo4", 8, 212, 462, 60);
  Memo4->SetReadOnly(true);
  Memo4->SetColor(clBtnFace);

  TabSheet2 = MakeTabSheet(this, PageControl1, "TabSheet2", "Show information");
  for (int k = 1; k <= 8; ++k) {
    const std::string name = "ShowColumn" + IntToStr(k);
    ShowColumn[static_cast<size_t>(k)] =
        MakeCheckBox(this, TabSheet2, name.c_str(), kColumns[k].Caption, 8, 8 + (k - 1) * 24, true, 460);
  }
  ShowColumn[1]->SetEnabled(false);

  TabSheet3 = MakeTabSheet(this, PageControl1, "TabSheet3", "Prices");
  GroupBox1 = MakeGroupBox(this, TabSheet3, "GroupBox1", "Material prices", 8, 8, 228, 214);
  MaterialPrices = PlaceControl<TMemo>(this, GroupBox1, "MaterialPrices", 8, 20, 212, 186);
  GroupBox2 = MakeGroupBox(this, TabSheet3, "GroupBox2", "Service prices", 244, 8, 228, 214);
  ServicePrices = PlaceControl<TMemo>(this, GroupBox2, "ServicePrices", 8, 20, 212, 186);
  for (TMemo* memo : {MaterialPrices, ServicePrices}) {
    memo->SetReadOnly(true);
    memo->WordWrap = false;
    memo->ScrollBars = 2;
  }
  Button1 = MakeButton(this, TabSheet3, "Button1", "Edit prices", 8, 230, 120);
  PageControl1->SetActivePage(TabSheet1);
  PageControl1->SetVisible(false);

  ButtonAdd = MakeButton(this, this, "ButtonAdd", "Add", kMargin, 319);
  SpeedButton1 = PlaceControl<TSpeedButton>(this, this, "SpeedButton1", 388, 319, 25, 25);
  SpeedButton1->Glyph = CostOptionsGlyph();
  ButtonClose = MakeButton(this, this, "ButtonClose", "Close", 419, 319);

  // The row editor lies over the list, hidden until a row is edited.
  MakeCostPriceEditor(this, 140, 119,
                      {PricePanel, Label5, "Label5", PriceMaterialName, PriceMaterialPrice, Label6, "Label6",
                       PriceServiceName, PriceServicePrice, ButtonOKPrice});

  MakeCostListMenu(this, ListBox1, PopupMenu1, Copyfilenametoclipboard1, SaveAs, SaveDialog1);

  ListBox1->OnDrawItem = [this](TWinControl* c, int i, Bitmap& b, TOwnerDrawState s) { ListBox1DrawItem(c, i, b, s); };
  ListBox1->OnItemTexts = [this](int i) {
    std::vector<std::string> texts;
    for (TCostCell& cell : RowCells(i)) texts.push_back(std::move(cell.Text));
    return texts;
  };
  ListBox1->OnDblClick = [this](TObject* s) { ListBox1DblClick(s); };
  ListBox1->OnKeyPress = [this](TObject* s, char32_t& k) { ListBox1KeyPress(s, k); };
  ButtonAdd->OnClick = [this](TObject* s) { ButtonAddClick(s); };
  ButtonClose->OnClick = [this](TObject* s) { ButtonCloseClick(s); };
  SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
  Button1->OnClick = [this](TObject* s) { Button1Click(s); };
  PriceMaterialName->OnChange = [this](TObject* s) { PriceMaterialNameChange(s); };
  PriceServiceName->OnChange = [this](TObject* s) { PriceServiceNameChange(s); };
  ButtonOKPrice->OnClick = [this](TObject* s) { ButtonOKPriceClick(s); };
  PopupMenu1->OnPopup = [this](TObject* s) { PopupMenu1Popup(s); };
  Copyfilenametoclipboard1->OnClick = [this](TObject* s) { Copyfilenametoclipboard1Click(s); };
  SaveAs->OnClick = [this](TObject* s) { SaveAsClick(s); };

  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
  CenterOnScreen();
}

TCost2014Fm::~TCost2014Fm() {
  // Handlers that reach into this form go before its controls.
  ListBox1->OnDrawItem = nullptr;
  ListBox1->OnItemTexts = nullptr;
  PriceMaterialName->OnChange = nullptr;
  PriceServiceName->OnChange = nullptr;
  OnClose = nullptr;
  BeginDestroy();
}

void TCost2014Fm::FormCreate(TObject*) {
  SetToolWindowStyle(*this, ToolWindowHeight::KeepWindow);
  FormToggle = false;
  ParametersShown = false;
  PricePanel->SetVisible(false);
  // The dialog's translation translates the notice with the rest.
  Memo4->Lines().Add("You have to restart function before parameters will take effect.");
}

void TCost2014Fm::FormClose(TObject*, TCloseAction&) {
  // Only what the parameters page can change is saved, and only once it
  // was opened: closing the list alone leaves the settings as they are.
  if (!ParametersShown) return;
  StoreFormControls(this, sfWrite);
  SavePriceList(kMaterialPriceList, *MaterialPrices, MaterialPricesReadable);
  SavePriceList(kServicePriceList, *ServicePrices, ServicePricesReadable);
}

void TCost2014Fm::FormKeyPress(TObject*, char32_t& key) {
  if (key != 27) return;
  key = 0;
  // Esc takes the row editor's values, as "OK" does; otherwise it closes.
  if (PricePanel->Visible()) ButtonOKPriceClick(this);
  else Close();
}

void TCost2014Fm::ButtonAddClick(TObject*) { RunCostCalculator(true, this); }

void TCost2014Fm::ButtonCloseClick(TObject*) { Close(); }

void TCost2014Fm::LoadPriceLists() {
  MaterialPricesReadable = LoadPriceList(kMaterialPriceList, *MaterialPrices);
  ServicePricesReadable = LoadPriceList(kServicePriceList, *ServicePrices);
}

void TCost2014Fm::SetDefaultPrices(TCostItemData& item) const {
  item.MaterialName = "Material";
  item.MaterialPrice = 0;
  if (MaterialPrices->Lines().Count() > 0) {
    const TCostPrice p = PriceLine(*MaterialPrices, 0);
    item.MaterialName = p.Name;
    item.MaterialPrice = p.Price;
  }
  item.ServiceName = "Service";
  item.ServicePrice = 0;
  if (ServicePrices->Lines().Count() > 0) {
    const TCostPrice p = PriceLine(*ServicePrices, 0);
    item.ServiceName = p.Name;
    item.ServicePrice = p.Price;
  }
}

// ---- Quantities and costs ------------------------------------------------------

bool TCost2014Fm::InInches() const { return ecUnits->ItemIndex() == 1; }

double TCost2014Fm::MaterialQuantity(int32_t k) const {
  if (k < 0 || k >= D.Count) return 0;
  const TCostItemData& item = D.Item[static_cast<size_t>(k)];
  // Running: the block's height in metres or inches; square: its area in
  // square metres or square inches.
  const double quantity = MaterialType->ItemIndex() == 1
                              ? item.Height * item.Width * (InInches() ? 1 / 645.16 : 0.000001)
                              : item.Height * (InInches() ? 1 / 25.4 : 0.001);
  return std::max(BlockMinHeight->Value(), BlockHeightIncrement->Value() + quantity);
}

double TCost2014Fm::ItemWidthInUnit(int32_t k) const {
  if (k < 0 || k >= D.Count) return 0;
  return D.Item[static_cast<size_t>(k)].Width * (InInches() ? 1 / 25.4 : 0.001);
}

double TCost2014Fm::MaterialCost(int32_t k) const {
  if (k < 0 || k >= D.Count) return 0;
  return MaterialQuantity(k) * D.Item[static_cast<size_t>(k)].MaterialPrice;
}

double TCost2014Fm::ServiceQuantity(int32_t k) const {
  if (k < 0 || k >= D.Count) return 0;
  const TCostItemData& item = D.Item[static_cast<size_t>(k)];
  if (ServiceType->ItemIndex() == 1) return item.Length * (InInches() ? 1 / 25.4 : 0.001);
  return item.Area * (InInches() ? 1 / 645.16 : 0.000001);
}

double TCost2014Fm::ServiceCost(int32_t k) const {
  if (k < 0 || k >= D.Count) return 0;
  return ServiceQuantity(k) * D.Item[static_cast<size_t>(k)].ServicePrice;
}

// ---- The rows -------------------------------------------------------------------

void TCost2014Fm::FillCostList(bool resetPrices) {
  D.Count = static_cast<int32_t>(D.Item.size());
  if (resetPrices)
    for (TCostItemData& item : D.Item) SetDefaultPrices(item);

  ListBox1->Items().BeginUpdate();
  ListBox1->Items().Clear();
  ListBox1->Items().Add("");
  for (const TCostItemData& item : D.Item) ListBox1->Items().Add(item.Name);
  ListBox1->Items().Add("");
  ListBox1->Items().Add(TranslateText("Common"));
  ListBox1->Items().EndUpdate();
  Copyfilenametoclipboard1->Enabled = !D.FileName.empty();

  int32_t columns = kColumns[0].Width;
  for (size_t k = 1; k < ShowColumn.size(); ++k)
    if (ShowColumn[k]->Checked()) columns += kColumns[k].Width;
  DClientWidth = std::max(220, columns + kMargin + kMargin + 4);
  DClientHeight = (D.Count + 3) * ListBox1->ItemHeight + ScaledPx(kMargin) + ScaledPx(kBottomMargin) + 4;
  if (!FormToggle) {
    // A long list scrolls in a window that fits the screen.
    SetClientHeight(std::min(DClientHeight, TScreen::Height() - 80));
    SetScaledWidth(this, DClientWidth);
    LayOut();
  }
  ListBox1->Invalidate();
}

void TCost2014Fm::LayOut() {
  LayOutCostWindow(*this, ListBox1, ButtonAdd, SpeedButton1, ButtonClose);
  // The parameters page lies where the list lies.
  const int32_t m = ScaledPx(kMargin);
  PageControl1->SetBounds(m, m, ClientWidth() - 2 * m, ClientHeight() - m - ScaledPx(kBottomMargin));
}

std::vector<TCostCell> TCost2014Fm::RowCells(int32_t r) const {
  std::vector<TCostCell> cells;
  const int32_t n = D.Count;
  if (r < 0 || r > n + 2) return cells;
  auto add = [&](int32_t col, std::string text) {
    if (col <= 1 || ShowColumn[static_cast<size_t>(col)]->Checked()) cells.push_back({col, std::move(text), false});
  };
  if (r == 0) {
    for (int32_t col = 0; col < 9; ++col)
      add(col, col == 0 ? std::string(kColumns[0].Header) : TranslateText(kColumns[col].Header));
    return cells;
  }
  if (r == n + 1) {
    for (int32_t col = 0; col < 9; ++col) add(col, "");
    return cells;
  }
  if (r == n + 2) {
    // Summed at every drawing, so that a change of the parameters shows.
    double sizes = 0, materials = 0, quantities = 0, services = 0;
    for (int32_t k = 0; k < n; ++k) {
      sizes += MaterialQuantity(k);
      materials += MaterialCost(k);
      quantities += ServiceQuantity(k);
      services += ServiceCost(k);
    }
    add(0, "");
    add(1, TranslateText("Common"));
    add(2, CostNumberText(sizes));
    add(3, "");
    add(4, CostNumberText(materials));
    add(5, CostNumberText(quantities));
    add(6, "");
    add(7, CostNumberText(services));
    add(8, CostNumberText(materials + services));
    return cells;
  }
  const int32_t k = r - 1;
  const TCostItemData& item = D.Item[static_cast<size_t>(k)];
  const double material = MaterialCost(k), service = ServiceCost(k);
  add(0, IntToStr(r));
  add(1, item.Name);
  add(2, CostNumberText(MaterialQuantity(k)));
  add(3, item.MaterialName);
  add(4, CostNumberText(material));
  add(5, CostNumberText(ServiceQuantity(k)));
  add(6, item.ServiceName);
  add(7, CostNumberText(service));
  add(8, CostNumberText(material + service));
  return cells;
}

void TCost2014Fm::ListBox1DrawItem(TWinControl* control, int Index, Bitmap& item, TOwnerDrawState state) {
  const PixelRect R{0, 0, item.Width(), item.Height()};
  const int32_t n = D.Count;
  const bool selected = (state & odSelected) != 0;
  const bool itemRow = Index >= 1 && Index <= n;
  Canvas c(item);

  ColorValue back = selected ? ColorHighlight : ColorWhite;
  if (Index == 0) back = ColorSilver;
  else if (itemRow && ItemWidthInUnit(Index - 1) > BlockMarkWidth->Value()) back = ColorRed;
  c.Brush = {back, BrushStyle::Solid};
  c.FillRect(R);

  c.Font = CanvasFontOf(control->Font());
  c.Font.Color = selected && back != ColorRed && Index != 0 ? ColorHighlightText : ColorBlack;
  const int32_t fontHeight = std::abs(control->Font().Height);
  const int32_t top = R.Top + (R.Bottom - R.Top - fontHeight) / 2;
  int32_t left = R.Left + fontHeight + ScaledPx(6);
  const int32_t f = GetFormScaleFactor();
  c.Brush.Style = BrushStyle::Clear;
  for (const TCostCell& cell : RowCells(Index)) {
    const int32_t next = left + kColumns[cell.Column].Width * f / 100;
    if (left < R.Right) c.TextRect({left, top, R.Right, top + fontHeight}, cell.Text, {});
    // A long name does not run into the next column.
    if (cell.Column == 1 && next - 3 < R.Right) {
      c.Brush.Style = BrushStyle::Solid;
      c.FillRect({next - 3, R.Top, R.Right, R.Bottom});
      c.Brush.Style = BrushStyle::Clear;
    }
    left = next;
  }

  if (itemRow) {
    const int32_t side = R.Bottom - R.Top - 4;
    c.Brush = {static_cast<ColorValue>(D.Item[static_cast<size_t>(Index - 1)].Color & 0xFFFFFF), BrushStyle::Solid};
    c.Pen = {ColorBlack, 1, PenStyle::Solid};
    c.Rectangle(R.Left + 2, R.Top + 2, R.Left + 2 + side, R.Top + 2 + side);
  }
}

// ---- The row editor ------------------------------------------------------------

void TCost2014Fm::OpenPricePanel(int32_t r) {
  if (r < 1 || r > D.Count) return;
  PricePanel->SetTag(r - 1);
  const TCostItemData& item = D.Item[static_cast<size_t>(r - 1)];
  PriceMaterialName->Items().Clear();
  for (const std::string& line : MaterialPrices->Lines().Lines())
    PriceMaterialName->Items().Add(CostPriceOf(line).Name);
  PriceServiceName->Items().Clear();
  for (const std::string& line : ServicePrices->Lines().Lines()) PriceServiceName->Items().Add(CostPriceOf(line).Name);
  PriceMaterialName->SetItemIndex(PriceIndexOf(*MaterialPrices, item.MaterialName));
  PriceServiceName->SetItemIndex(PriceIndexOf(*ServicePrices, item.ServiceName));
  PriceMaterialPrice->SetValue(item.MaterialPrice);
  PriceServicePrice->SetValue(item.ServicePrice);
  ShowCostPriceEditor(PricePanel, ButtonOKPrice, ListBox1, SpeedButton1);
}

void TCost2014Fm::ListBox1DblClick(TObject*) { OpenPricePanel(ListBox1->ItemIndex()); }

void TCost2014Fm::ListBox1KeyPress(TObject*, char32_t& key) {
  if (key == 13) OpenPricePanel(ListBox1->ItemIndex());
}

void TCost2014Fm::PriceMaterialNameChange(TObject*) {
  const TCostPrice p = PriceLine(*MaterialPrices, PriceMaterialName->ItemIndex());
  if (p.Parsed) PriceMaterialPrice->SetValue(p.Price);
}

void TCost2014Fm::PriceServiceNameChange(TObject*) {
  const TCostPrice p = PriceLine(*ServicePrices, PriceServiceName->ItemIndex());
  if (p.Parsed) PriceServicePrice->SetValue(p.Price);
}

void TCost2014Fm::ButtonOKPriceClick(TObject*) {
  const auto k = static_cast<int32_t>(PricePanel->Tag());
  if (k >= 0 && k < D.Count) {
    TCostItemData& item = D.Item[static_cast<size_t>(k)];
    const int m = PriceMaterialName->ItemIndex(), s = PriceServiceName->ItemIndex();
    item.MaterialName = m >= 0 ? PriceMaterialName->Items()[m] : std::string();
    item.ServiceName = s >= 0 ? PriceServiceName->Items()[s] : std::string();
    item.MaterialPrice = PriceMaterialPrice->Value();
    item.ServicePrice = PriceServicePrice->Value();
  }
  HideCostPriceEditor(PricePanel, ListBox1, SpeedButton1);
}

// ---- Parameters and prices ------------------------------------------------------

void TCost2014Fm::SpeedButton1Click(TObject*) {
  ParametersShown = true;
  FormToggle = !FormToggle;
  ButtonAdd->SetVisible(!FormToggle);
  if (FormToggle) {
    SetScaledWidth(this, 500);
    SetScaledHeight(this, 350);
    ListBox1->Hide();
    PageControl1->Show();
    LayOut();
  } else {
    PageControl1->Hide();
    ListBox1->Show();
    FillCostList(false);
  }
}

void TCost2014Fm::Button1Click(TObject*) {
  ThisFormStyle = FormStyle();
  {
    NormalStyleScope normal(this);
    EditCostPrices();
  }
  LoadPriceLists();
}

// ---- Clipboard and CSV ---------------------------------------------------------

void TCost2014Fm::PopupMenu1Popup(TObject*) { Copyfilenametoclipboard1->Enabled = !D.FileName.empty(); }

void TCost2014Fm::Copyfilenametoclipboard1Click(TObject*) {
  if (!D.FileName.empty()) SetClipboardText(D.FileName);
}

std::string TCost2014Fm::CostListCsv() const {
  return CostListCsvOf(D.Count + 3, [this](int32_t r) { return RowCells(r); });
}

void TCost2014Fm::SaveAsClick(TObject*) {
  SaveCostListAs(this, ThisFormStyle, SaveDialog1, [this] { return CostListCsv(); });
}

// ---- The launcher -----------------------------------------------------------------

void RunCostCalculator(bool Append, TCost2014Fm* Window) {
  if (IniReadInteger(ClassicCostOptionsFile(), "Form", "StartNewFunction", 1) == 1) {
    RunCatalogCostCalculator(false, nullptr);
    return;
  }

  std::unique_ptr<TCost2014Fm> created;
  TCost2014Fm* window = Append ? Window : nullptr;
  if (!window) {
    created = std::make_unique<TCost2014Fm>();
    window = created.get();
    PrepareDialog(*created, "Cost");
    created->LoadPriceLists();
  }

  // The length mode of the rows is fixed here, by the window's settings.
  TCostData data;
  CollectCostItems(window->ServiceType->ItemIndex() == 1, data);
  if (created) {
    window->D = std::move(data);
  } else {
    for (TCostItemData& item : data.Item) {
      window->SetDefaultPrices(item);
      window->D.Item.push_back(std::move(item));
    }
    window->D.Count = static_cast<int32_t>(window->D.Item.size());
  }
  // Nothing read: no new window, and "Add" adds nothing.
  if (window->D.Count == 0) return;

  window->FillCostList(created != nullptr);
  if (created) {
    window->CenterOnScreen();
    KeepToolWindow(std::move(created)).Show();
  } else {
    window->Show();
  }
  if (window->Top() < 0) window->SetTop(0);
}

}  // namespace zelk
