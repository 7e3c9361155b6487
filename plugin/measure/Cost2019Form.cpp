/*
 * Prices the selected shapes against the catalogue and shows them in an owner-drawn list: a
 * header, one row per shape, an empty row and a total. The launcher collects the shapes, gives
 * them a material and a service by colour, sorts them by colour name and hands them to a window,
 * or adds them to an open one. RowCells makes the text of a row for drawing, for the item texts
 * and for the CSV export alike, working out the costs afresh. Areas, perimeters and cutting times
 * are kept in the shape's colour record, where a negative value means not yet measured.
 */
#include "plugin/measure/Cost2019Form.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <numeric>

#include "platform/base/NumberFormat.h"
#include "platform/base/TextUtil.h"
#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Graphics.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/Options.h"
#include "plugin/core/ShapesClass.h"
#include "plugin/core/ShapesClassForm.h"
#include "plugin/core/ToolSummary.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/measure/Area2014Form.h"
#include "plugin/measure/Cost2019Classes.h"
#include "plugin/measure/Cost2019OptionsForm.h"
#include "plugin/measure/Cost2019WaitForm.h"
#include "plugin/measure/Time2014Form.h"

namespace zelk {
namespace {

// The columns in list order: header and width at a form scale of 100 %.
struct TCostColumn {
  const char* Header;
  int32_t Width;
};
// The position in this table is the column number used by TCostCell and CostColumnShown.
// SetupCostList repeats the widths when it sizes the window, so a changed width must be changed
// there too.
constexpr TCostColumn kColumns[9] = {{"№", 40},       {"Material", 100}, {"M.Size", 100},
                                     {"M.Name", 100}, {"M.Cost", 60},    {"S.Size", 60},
                                     {"S.Name", 100}, {"S.Cost", 60},    {"Total", 80}};
// The list's margins at 100 %: left, top, right, and bottom (room for the
// buttons).
constexpr int32_t kMargin = 6, kBottomMargin = 35;

// At a form scale of 150 a length of 6 becomes 9.
int32_t ScaledPx(int32_t v) { return MulDiv(v, GetFormScaleFactor(), 100); }

// The UTF-16 code units of a UTF-8 text.
std::u16string Utf16Of(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (char32_t c : Utf8ToUtf32(s)) {
    // Characters above U+FFFF become a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper
    // bits give 0xD83D and lower ten bits 0xDE00. Sorting therefore puts them before U+E000 to
    // U+FFFF, unlike an order by code point.
    if (c >= 0x10000) {
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

// A CSV cell as written: cells that hold the separator, a quote or a line
// break are quoted with their quotes doubled, so that they stay one cell.
std::string CsvCell(const std::string& text) {
  // For example a;b"c is written as "a;b""c", while a plain name goes out unchanged.
  if (text.find_first_of(";\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// The sum of a shape's path lengths, in millimetres.
double PathLengthSum(TZelkOneShape& shape) {
  double sum = 0;
  TZelkOneCurve& curve = shape.Curve();
  for (int32_t p = 0; p < curve.PathCount(); ++p) sum += curve.GetPath(p).Length();
  return sum;
}

}  // namespace

// ---- Names, numbers and the catalogue assignment --------------------------------

int CompareCostNames(std::string_view a, std::string_view b) {
  // Answers 0 for equal names, 1 when a comes first and 2 when b does. The order is by code unit
  // and takes no account of language or case: "Z" (90) comes before "a" (97).
  const std::u16string x = Utf16Of(a), y = Utf16Of(b);
  const int c = x.compare(y);
  return c == 0 ? 0 : c < 0 ? 1 : 2;
}

std::string CostNumberText(double v) {
  const char sep = DecimalSeparator();
  if (!std::isfinite(v)) return FloatToStr(v, sep);
  // Ten significant digits first: their text is what is rounded to two
  // decimals.
  char buf[64];
  // Nine digits after the point in scientific form make ten in all. Reading them back drops the
  // noise of binary sums: 0.30000000000000004 becomes 0.3.
  double r = v;
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 9);
  if (ec == std::errc()) std::from_chars(buf, end, r);
  // From 1e10 on, the ten digits are used up before the decimal point, so two decimals would only
  // pretend to precision.
  if (std::fabs(r) >= 1e10) return FloatToStrG(r, 10, sep);
  std::string s = FloatToStrFixed(r, 2, sep);
  // A small negative value can round to "-0.00". When the text holds nothing but minus, zeros and
  // the separator, the sign is dropped; "-0.05" has another digit and keeps it.
  if (s.size() > 1 && s[0] == '-' && s.find_first_not_of(std::string("-0") + sep) == std::string::npos) s.erase(0, 1);
  return s;
}

std::string CostCsvLine(const std::vector<std::string>& cells) {
  std::string line;
  // The separator follows the last cell as well: the cells 1 and Red give "1;Red;" and the line
  // break.
  for (const std::string& cell : cells) line += CsvCell(cell) + ";";
  return line + "\r\n";
}

bool WriteCostCsv(const std::string& file, std::string_view text) {
  // Written whole beside the file and renamed over it: a failed write
  // leaves the old file as it was.
  std::string why;
  const bool written = WriteFileAtomic(file, text, &why);
  if (!written) ReportFailure(TranslateText("Wrong FileName!"), file + ": " + why);
  return written;
}

std::shared_ptr<Bitmap> CostOptionsGlyph() {
  auto b = std::make_shared<Bitmap>(16, 16);
  b->Fill(0x00000000);
  Graphics g(*b);
  const GraphicsPen line(0xFF404040, 1.5);
  // Three slider lines at heights 3.5, 8 and 12.5, with a knob on each; the middle knob sits
  // further right, at 10 instead of 5.
  for (int i = 0; i < 3; ++i) {
    const float y = 3.5f + 4.5f * static_cast<float>(i);
    g.DrawLine(line, {1.5f, y}, {14.5f, y});
    const float x = i == 1 ? 10.0f : 5.0f;
    g.FillRectangle(0xFF2F6FBF, {x - 1.5f, y - 2.0f, 3.5f, 4.0f});
  }
  return b;
}

TListBox* MakeCostListBox(TForm* form, int left, int top, int width, int height) {
  auto* list = PlaceControl<TListBox>(form, form, "ListBox1", left, top, width, height);
  // The rows are drawn by the form's OnDrawItem, and SetupCostList counts in this height to size
  // the window.
  list->Style = TListBoxStyle::lbOwnerDrawFixed;
  list->ItemHeight = 18;
  TFont font = list->Font();
  font.Name = "Tahoma";
  font.Height = 13;
  list->SetFont(font);
  list->ParentFont = false;
  return list;
}

void MakeCostPriceEditor(TForm* form, int left, int top, const CostPriceEditor& e) {
  // Though e is const, its members refer to the form's own pointers, which are filled here. The
  // panel must be made first, as it is the parent of the other controls.
  e.panel = PlaceControl<TPanel>(form, form, "PricePanel", left, top, 220, 112);
  e.materialLabel = MakeLabel(form, e.panel, e.materialLabelName, "Material", 8, 6, 120);
  e.materialName = MakeComboBox(form, e.panel, "PriceMaterialName", 8, 21, 120, {}, -1);
  e.materialName->Style = TComboBoxStyle::csDropDownList;
  e.materialPrice = MakeSpinEdit(form, e.panel, "PriceMaterialPrice", 134, 21, vtFloat, 2, 0, 1000000, 1.0, false, 78);
  e.serviceLabel = MakeLabel(form, e.panel, e.serviceLabelName, "Service", 8, 46, 120);
  e.serviceName = MakeComboBox(form, e.panel, "PriceServiceName", 8, 61, 120, {}, -1);
  e.serviceName->Style = TComboBoxStyle::csDropDownList;
  e.servicePrice = MakeSpinEdit(form, e.panel, "PriceServicePrice", 134, 61, vtFloat, 2, 0, 1000000, 1.0, false, 78);
  e.ok = MakeButton(form, e.panel, "ButtonOKPrice", "OK", 137, 86);
}

void ShowCostPriceEditor(TPanel* panel, TButton* ok, TListBox* list, TSpeedButton* options) {
  // Centred over the list but not beyond the form's left or top edge. A list at top 6 with height
  // 99 under a panel of 112 gives 6 - 6 = 0.
  panel->SetLeft(std::max(0, list->Left() + (list->Width() - panel->Width()) / 2));
  panel->SetTop(std::max(0, list->Top() + (list->Height() - panel->Height()) / 2));
  panel->Show();
  // The focus moves to OK while the list is still enabled, so that it is not left on a control
  // being disabled. HideCostPriceEditor undoes the disabling.
  if (ok->CanFocus()) ok->SetFocus();
  list->SetEnabled(false);
  options->SetEnabled(false);
}

void HideCostPriceEditor(TPanel* panel, TListBox* list, TSpeedButton* options) {
  panel->Hide();
  // The list must be enabled before it can take the focus below. Repainting it is enough to show
  // new prices, since the rows are worked out as they are drawn.
  list->SetEnabled(true);
  options->SetEnabled(true);
  list->Invalidate();
  if (list->CanFocus()) list->SetFocus();
}

// Makes the menu and the save dialog and hands them back through the reference parameters; the
// click handlers are left for the form to attach.
void MakeCostListMenu(TForm* form, TListBox* list, TPopupMenu*& menu, TMenuItem*& copyFileName, TMenuItem*& saveAs,
                      TSaveDialog*& dialog) {
  menu = form->Make<TPopupMenu>();
  menu->SetName("PopupMenu1");
  copyFileName = form->Make<TMenuItem>();
  copyFileName->SetName("Copyfilenametoclipboard1");
  copyFileName->SetCaption("Copy filename to clipboard");
  menu->Items().Add(copyFileName);
  saveAs = form->Make<TMenuItem>();
  saveAs->SetName("SaveAs");
  saveAs->SetCaption("Save as...");
  menu->Items().Add(saveAs);
  list->PopupMenu = menu;
  dialog = form->Make<TSaveDialog>();
  dialog->SetName("SaveDialog1");
}

std::string CostListCsvOf(int32_t rows, const std::function<std::vector<TCostCell>(int32_t)>& rowCells) {
  std::string out = kCostCsvStart;
  for (int32_t r = 0; r < rows; ++r) {
    std::vector<std::string> cells;
    // Just the text is exported; the mark that a cost comes from cutting time stays out of the
    // CSV.
    for (TCostCell& cell : rowCells(r)) cells.push_back(std::move(cell.Text));
    out += CostCsvLine(cells);
  }
  return out;
}

// The form's style is noted before NormalStyleScope takes effect for the time of the dialog. The
// text comes from a callback, so it is built only after a file has been chosen.
void SaveCostListAs(TForm* form, TFormStyle& savedStyle, TSaveDialog* dialog, const std::function<std::string()>& csv) {
  savedStyle = form->FormStyle();
  NormalStyleScope normal(form);
  dialog->Filter = "CSV files (*.csv)|*.csv";
  dialog->DefaultExt = "csv";
  if (!dialog->Execute() || dialog->FileName.empty()) return;
  WriteCostCsv(dialog->FileName, csv());
}

void LayOutCostWindow(TForm& form, TListBox* list, TButton* add, TSpeedButton* options, TButton* close) {
  // At 100 % a client area of 300 x 140 gives the list 288 x 99 at (6, 6), the buttons top 109,
  // Close left 219 and the options button left 219 - 6 - 25 = 188, the same places the constructor
  // uses.
  const int32_t w = form.ClientWidth(), h = form.ClientHeight();
  const int32_t m = ScaledPx(kMargin), bw = ScaledPx(75), bh = ScaledPx(25), top = h - ScaledPx(31);
  list->SetBounds(m, m, w - 2 * m, h - m - ScaledPx(kBottomMargin));
  add->SetBounds(m, top, bw, bh);
  close->SetBounds(w - m - bw, top, bw, bh);
  options->SetBounds(w - m - bw - ScaledPx(6) - bh, top, bh, bh);
}

std::string CostColorName(const TZelkOneShape& shape, const TCatalog& catalog) {
  const TShapeColor& c = shape.Color();
  // Which of the two names counts depends on the shape's material, so materials must be assigned
  // before names are used for sorting.
  return catalog.GetMaterial(c.mIndex).mTakeColorFrom == 1 ? c.OutlineName : c.FillName;
}

void AssignCatalogItem(TZelkOneShape& shape, const TCatalog& Catalog) {
  // The work is done on a copy of the colour record; nothing reaches the shape until SetColor at
  // the end.
  TShapeColor c = shape.Color();
  // The last material whose colour matches wins; without one the shape
  // keeps its material at the price of material 0.
  for (int32_t k = 0; k < Catalog.MaterialCount(); ++k) {
    const TMaterial m = Catalog.GetMaterial(k);
    if (k == 0) c.mPrice = m.mPrice;
    // With material 0 at price 1 and materials 1 and 2 both red at 5 and 7, a red shape ends with
    // material 2 at 7, and a shape of a colour no material has ends at price 1.
    if ((m.mTakeColorFrom == 0 && m.mColor == c.Fill) || (m.mTakeColorFrom == 1 && m.mColor == c.Outline)) {
      c.mIndex = k;
      c.mPrice = m.mPrice;
    }
  }
  for (int32_t k = 0; k < Catalog.ServiceCount(); ++k) {
    const TService s = Catalog.GetService(k);
    if (k == 0) c.sPrice = s.sPrice;
    if ((s.sTakeColorFrom == 0 && s.sColor == c.Fill) || (s.sTakeColorFrom == 1 && s.sColor == c.Outline)) {
      c.sIndex = k;
      c.sPrice = s.sPrice;
    }
  }
  // The chosen service decides which measure is taken now. One that a service picked later needs
  // is measured on demand in CatalogServiceQuantity or CatalogServiceCost.
  const TService s = Catalog.GetService(c.sIndex);
  if (s.sCalculateAs == 1) c.sArea = WaitShapeArea(shape);
  else if (s.sCalculateAs == 2) c.sPerimeter = PathLengthSum(shape);
  if (s.sTakeTime) WaitCuttingTimeOfShape(shape, c.sTime, c.sTimePrice, s.sTimeCost);
  shape.SetColor(c);
}

void SortByCostNames(TZelkShapes& Shapes, const TCatalog& Catalog) {
  // Each name is turned into its UTF-16 units once; equal names keep their
  // order.
  std::vector<std::u16string> keys;
  keys.reserve(static_cast<size_t>(Shapes.ShapeCount()));
  for (int32_t i = 0; i < Shapes.ShapeCount(); ++i) keys.push_back(Utf16Of(CostColorName(Shapes.GetShape(i), Catalog)));
  // Indices are sorted instead of the shapes, which move once at the end: the names b, a, c give
  // the order 1, 0, 2. The comparison matches that of CompareCostNames.
  std::vector<int32_t> order(keys.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int32_t a, int32_t b) { return keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)]; });
  Shapes.Reorder(order);
}

void AssignCatalogItems(TZelkShapes& Shapes, const TCatalog& Catalog) {
  // Assignment has to be finished before the sort, because CostColorName looks at the assigned
  // material.
  for (int32_t i = 0; i < Shapes.ShapeCount(); ++i) AssignCatalogItem(Shapes.GetShape(i), Catalog);
  if (Shapes.ShapeCount() >= 2) SortByCostNames(Shapes, Catalog);
}

bool HasDuplicatePaths(TZelkShapes& Shapes) {
  // Two paths can only be the same when their boxes differ by less than
  // 0.04 mm in all, so their left edges do too: the paths are swept in the
  // order of their left edges and each is compared with those that follow
  // within that distance. The test is symmetric, so each pair once is
  // enough. A box that is not finite never passes it.
  constexpr double kBoxTolerance = 4 * 0.01;
  // Where a path is found, with its box and length copied so that the sweep can compare them
  // without asking the path again.
  struct Ref {
    int32_t shape, path;
    TRectDbl box;
    double length;
  };
  std::vector<Ref> refs;
  for (int32_t i = 0; i < Shapes.ShapeCount(); ++i) {
    TZelkOneCurve& curve = Shapes.GetShape(i).Curve();
    for (int32_t p = 0; p < curve.PathCount(); ++p) {
      TZelkOnePath& path = curve.GetPath(p);
      const double length = path.Length();
      const TRectDbl& b = path.BoundBox();
      // Besides never matching, a left edge that is not a number would break the ordering
      // std::sort relies on.
      if (std::isfinite(b.Left) && std::isfinite(b.Top) && std::isfinite(b.Right) && std::isfinite(b.Bottom))
        refs.push_back({i, p, b, length});
    }
  }
  std::sort(refs.begin(), refs.end(), [](const Ref& a, const Ref& b) { return a.box.Left < b.box.Left; });
  // Y grows upwards here, so Top is the larger value. Boxes that only touch count as overlapping.
  auto overlap = [](const TRectDbl& a, const TRectDbl& b) {
    return b.Right >= a.Left && b.Bottom <= a.Top && b.Left <= a.Right && b.Top >= a.Bottom;
  };
  for (size_t i = 0; i < refs.size(); ++i) {
    const Ref& a = refs[i];
    // The order by left edge lets the loop stop at the first path too far away. With left edges
    // 10.00, 10.03 and 10.05 the first path meets the second and stops at the third; the second
    // then meets the third.
    for (size_t j = i + 1; j < refs.size() && refs[j].box.Left - a.box.Left < kBoxTolerance; ++j) {
      const Ref& b = refs[j];
      if (!overlap(Shapes.GetShape(a.shape).BoundBox(), Shapes.GetShape(b.shape).BoundBox())) continue;
      TZelkOnePath& p = Shapes.GetShape(a.shape).Curve().GetPath(a.path);
      TZelkOnePath& q = Shapes.GetShape(b.shape).Curve().GetPath(b.path);
      if (p.SegmentCount() != q.SegmentCount()) continue;
      const double d = std::fabs(a.box.Left - b.box.Left) + std::fabs(a.box.Top - b.box.Top) +
                       std::fabs(a.box.Right - b.box.Right) + std::fabs(a.box.Bottom - b.box.Bottom);
      // Written as negated "less than" so that a length that is not a number fails the test
      // instead of passing it.
      if (!(d < kBoxTolerance) || !(std::fabs(a.length - b.length) < 0.01)) continue;
      bool same = true;
      for (int32_t k = 0; k < p.SegmentCount() && same; ++k) {
        const TNodeSimple u = p.GetSegment(k).StartNode(), v = q.GetSegment(k).StartNode();
        // Squared distance: 0.0001 stands for 0.01 mm between the nodes. Node k is compared with
        // node k, so the two paths must run through their nodes in the same order.
        same = (u.X - v.X) * (u.X - v.X) + (u.Y - v.Y) * (u.Y - v.Y) <= 0.0001;
      }
      if (same) return true;
    }
  }
  return false;
}

// ---- The window ---------------------------------------------------------------

TCost2019Fm::TCost2019Fm() {
  SetDialogFrame(*this, {.name = "Cost2019Fm", .caption = kZelkCaption, .clientWidth = 300, .clientHeight = 140});

  ListBox1 = MakeCostListBox(this, kMargin, kMargin, 288, 99);

  ButtonAdd = MakeButton(this, this, "ButtonAdd", "Add", 6, 109);
  SpeedButton1 = PlaceControl<TSpeedButton>(this, this, "SpeedButton1", 188, 109, 25, 25);
  SpeedButton1->Glyph = CostOptionsGlyph();
  ButtonClose = MakeButton(this, this, "ButtonClose", "Close", 219, 109);

  // The price editor lies over the list, hidden until a row is edited.
  MakeCostPriceEditor(this, 40, 10,
                      {PricePanel, Label1, "Label1", PriceMaterialName, PriceMaterialPrice, Label2, "Label2",
                       PriceServiceName, PriceServicePrice, ButtonOKPrice});

  MakeCostListMenu(this, ListBox1, PopupMenu1, Copyfilenametoclipboard1, SaveAs, SaveDialog1);

  ListBox1->OnDrawItem = [this](TWinControl* c, int i, Bitmap& b, TOwnerDrawState s) { ListBox1DrawItem(c, i, b, s); };
  // Gives the same texts as the drawing, with the time mark appended to the cell it belongs to.
  ListBox1->OnItemTexts = [this](int i) {
    std::vector<std::string> texts;
    for (const TCostCell& cell : RowCells(i)) texts.push_back(cell.Text + (cell.Time ? " t" : ""));
    return texts;
  };
  ListBox1->OnDblClick = [this](TObject* s) { ListBox1DblClick(s); };
  ListBox1->OnKeyPress = [this](TObject* s, char32_t& k) { ListBox1KeyPress(s, k); };
  ButtonAdd->OnClick = [this](TObject* s) { ButtonAddClick(s); };
  ButtonClose->OnClick = [this](TObject* s) { ButtonCloseClick(s); };
  SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
  PriceMaterialName->OnChange = [this](TObject* s) { PriceMaterialNameChange(s); };
  PriceServiceName->OnChange = [this](TObject* s) { PriceServiceNameChange(s); };
  ButtonOKPrice->OnClick = [this](TObject* s) { ButtonOKPriceClick(s); };
  Copyfilenametoclipboard1->OnClick = [this](TObject* s) { Copyfilenametoclipboard1Click(s); };
  SaveAs->OnClick = [this](TObject* s) { SaveAsClick(s); };

  // Both must exist before a row is asked for, as RowCells uses them without a check. The launcher
  // later fills the catalogue and replaces the shapes.
  C = std::make_unique<TCatalog>();
  ECS = std::make_unique<TZelkShapes>();
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
  CenterOnScreen();
}

TCost2019Fm::~TCost2019Fm() {
  // The list's handlers reach into this form; they go before its controls.
  ListBox1->OnDrawItem = nullptr;
  ListBox1->OnItemTexts = nullptr;
  PriceMaterialName->OnChange = nullptr;
  PriceServiceName->OnChange = nullptr;
  BeginDestroy();
}

void TCost2019Fm::FormCreate(TObject*) {
  SetToolWindowStyle(*this, ToolWindowHeight::KeepWindowGrowOne);
  PricePanel->SetVisible(false);
}

void TCost2019Fm::FormKeyPress(TObject*, char32_t& key) {
  // 27 is Escape.
  if (key == 27) Close();
}

// Adds the current selection to this window, priced with the catalogue the window already holds.
void TCost2019Fm::ButtonAddClick(TObject*) { RunCatalogCostCalculator(true, this); }

void TCost2019Fm::ButtonCloseClick(TObject*) { Close(); }

void TCost2019Fm::SpeedButton1Click(TObject*) {
  // The window keeps its own catalogue and columns until the tool starts again.
  ShowCatalogOptions();
}

// ---- Measures and costs of a row ------------------------------------------------

double TCost2019Fm::CatalogLengthInUnit(double mm) const { return CostUnits == 1 ? mm / 25.4 : mm / 1000; }

// The caller must pass a valid shape number, as it is not checked here. A material index outside
// the catalogue gives material 0.
TMaterial TCost2019Fm::MaterialOf(int32_t i) const { return C->GetMaterial(ECS->GetShape(i).Color().mIndex); }

TService TCost2019Fm::ServiceOf(int32_t i) const { return C->GetService(ECS->GetShape(i).Color().sIndex); }

double TCost2019Fm::CatalogBlockHeight(int32_t i) const {
  if (i < 0 || i >= ECS->ShapeCount()) return 0;
  const TMaterial m = MaterialOf(i);
  const TRectDbl& box = ECS->GetShape(i).BoundBox();
  // The allowance is added once to the height, and then the minimum applies: 300 mm with an
  // allowance of 10 and a minimum of 500 is charged as 500, while 600 mm is charged as 610.
  return std::max(box.Top - box.Bottom + m.mAddToEachDim.H, m.mMinimumSize.H);
}

double TCost2019Fm::CatalogBlockWidth(int32_t i) const {
  if (i < 0 || i >= ECS->ShapeCount()) return 0;
  const TMaterial m = MaterialOf(i);
  const TRectDbl& box = ECS->GetShape(i).BoundBox();
  return std::max(box.Right - box.Left + m.mAddToEachDim.W, m.mMinimumSize.W);
}

double TCost2019Fm::CatalogMaterialCost(int32_t i) const {
  if (i < 0 || i >= ECS->ShapeCount()) return 0;
  // The price is the shape's own and not the catalogue's, since the price panel can change it for
  // one row.
  const double price = ECS->GetShape(i).Color().mPrice;
  const double h = CatalogLengthInUnit(CatalogBlockHeight(i));
  // For a block 2000 mm high and 500 mm wide at price 10 in metres, pricing by area gives 2 x 0.5
  // x 10 = 10, pricing by length 2 x 10 = 20.
  if (MaterialOf(i).mCalculateAs == 1) return h * CatalogLengthInUnit(CatalogBlockWidth(i)) * price;
  return h * price;
}

double TCost2019Fm::CatalogServiceQuantity(int32_t i) {
  if (i < 0 || i >= ECS->ShapeCount()) return 0;
  TZelkOneShape& shape = ECS->GetShape(i);
  const TService s = ServiceOf(i);
  TShapeColor c = shape.Color();
  switch (s.sCalculateAs) {
    case 0: {
      const TRectDbl& box = shape.BoundBox();
      // The box gets the service's own allowance; the material's allowance and minimum size play
      // no part in it.
      return CatalogLengthInUnit(box.Right - box.Left + s.sAddToEachDim.W) *
             CatalogLengthInUnit(box.Top - box.Bottom + s.sAddToEachDim.H);
    }
    case 1:
      // Measured once and stored in the shape, because this runs again at each repaint of the row
      // and for the totals.
      if (c.sArea < 0) {
        c.sArea = ShapeArea(shape, false);
        shape.SetColor(c);
      }
      // Converted twice because it is an area: 250000 square millimetres become 250 and then 0.25
      // square metres.
      return CatalogLengthInUnit(CatalogLengthInUnit(c.sArea));
    case 2:
      if (c.sPerimeter < 0) {
        c.sPerimeter = PathLengthSum(shape);
        shape.SetColor(c);
      }
      return CatalogLengthInUnit(c.sPerimeter);
    // A value from the settings file outside 0 to 2 gives no quantity, so just the time and path
    // charges can still cost something.
    default: return 0;
  }
}

double TCost2019Fm::CatalogServiceCost(int32_t i) {
  // A second result of this call, telling whether the time set the price. The next call overwrites
  // it, so it must be read at once.
  tookTime = false;
  if (i < 0 || i >= ECS->ShapeCount()) return 0;
  double cost = ECS->GetShape(i).Color().sPrice * CatalogServiceQuantity(i);
  TZelkOneShape& shape = ECS->GetShape(i);
  const TService s = ServiceOf(i);
  if (s.sTakeTime) {
    TShapeColor c = shape.Color();
    if (c.sTime < 0) {
      double time = 0, price = 0;
      CuttingTimeOfShape(shape, time, price, s.sTimeCost);
      // Stored as 0 at the least, so that a shape without cutting time does not count as
      // unmeasured and get timed again.
      c.sTime = time > 0 ? time : 0;
    }
    // The time is the shape's; its price is the current service's, so that
    // a service chosen later prices the same time at its own rate.
    c.sTimePrice = std::max(s.sTimeCost, 1e-100) / 3600 * c.sTime;
    shape.SetColor(c);
    // The larger of the two prices is charged, not their sum. At 36 an hour, 100 seconds cost 36 /
    // 3600 x 100 = 1, which replaces a quantity cost of 0.80 but not one of 1.50.
    if (c.sTimePrice > cost) {
      cost = c.sTimePrice;
      tookTime = true;
    }
  }
  // The charge per path comes on top of whichever price won: 4 paths at 0.50 add 2.
  if (s.sEachPathCost > 0) cost += shape.Curve().PathCount() * s.sEachPathCost;
  return cost;
}

// ---- The rows -------------------------------------------------------------------

void TCost2019Fm::SetupCostList() {
  const TCostListOptions options = ReadCostListOptions();
  for (size_t k = 0; k < CostColumnShown.size(); ++k) CostColumnShown[k] = options.ShowColumn[k] == 1;
  CostUnits = options.ecUnits == 1 ? 1 : 0;

  const int32_t n = ECS->ShapeCount();
  ListBox1->Items().Clear();
  // The items must match the row numbers of RowCells: header, n shapes, empty row, total. What is
  // drawn comes from RowCells and not from these texts.
  ListBox1->Items().Add("");
  for (int32_t i = 0; i < n; ++i) ListBox1->Items().Add(CostColorName(ECS->GetShape(i), *C));
  ListBox1->Items().Add("");
  ListBox1->Items().Add(TranslateText("Common"));

  const int32_t rows = n + 3;
  // Two shapes at 100 % make 5 rows of 18, and with 6 + 35 + 4 for the margins the height is 135.
  DClientHeight = rows * ListBox1->ItemHeight + ScaledPx(kMargin) + ScaledPx(kBottomMargin) + 4;
  // A long list scrolls in a window that fits the screen.
  SetClientHeight(std::min(DClientHeight, std::max(ScaledPx(150), TScreen::Height() - 80)));
  const auto& shown = CostColumnShown;
  // Counted at 100 %, as SetScaledWidth applies the scale. With the nine columns shown it is 700 +
  // 16 = 716.
  DClientWidth = 40 + (shown[1] ? 100 : 0) + (shown[2] ? 100 : 0) + kMargin + kMargin + 4 + (shown[3] ? 100 : 0) +
                 (shown[4] ? 60 : 0) + (shown[5] ? 60 : 0) + (shown[6] ? 100 : 0) + (shown[7] ? 60 : 0) +
                 (shown[8] ? 80 : 0);
  // The buttons with their gaps take 193 in a row, so a list with few columns still leaves room
  // for them.
  DClientWidth = std::max(DClientWidth, 220);
  SetScaledWidth(this, DClientWidth);
  LayOut();
  ListBox1->Invalidate();
}

void TCost2019Fm::LayOut() { LayOutCostWindow(*this, ListBox1, ButtonAdd, SpeedButton1, ButtonClose); }

// Row 0 is the header, 1 to n are the shapes, n + 1 is empty and n + 2 holds the totals; other
// numbers give no cells. Hidden columns are left out, so a cell must be placed by its Column and
// not by its position in the result.
std::vector<TCostCell> TCost2019Fm::RowCells(int32_t r) {
  std::vector<TCostCell> cells;
  const int32_t n = ECS->ShapeCount();
  if (r < 0 || r > n + 2) return cells;
  // The number and material columns appear whatever the options say.
  auto shown = [&](int32_t col) { return col <= 1 || CostColumnShown[static_cast<size_t>(col)]; };
  auto add = [&](int32_t col, std::string text, bool time = false) {
    if (shown(col)) cells.push_back({col, std::move(text), time});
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
    double heights = 0, materials = 0, quantities = 0, services = 0;
    bool square = false, sameKind = true;
    int32_t kind = 0;
    for (int32_t i = 0; i < n; ++i) {
      // One material priced by area is enough to leave the total length empty, because lengths and
      // areas cannot be added.
      square |= MaterialOf(i).mCalculateAs == 1;
      heights += CatalogBlockHeight(i);
      materials += CatalogMaterialCost(i);
      const int32_t k = ServiceOf(i).sCalculateAs;
      if (i == 0) kind = k;
      // Quantities are totalled only while the services measure the same thing; otherwise areas
      // would be added to perimeters.
      sameKind &= k == kind;
      quantities += CatalogServiceQuantity(i);
      services += CatalogServiceCost(i);
    }
    const double blockSum = CatalogLengthInUnit(heights);
    add(0, "");
    add(1, TranslateText("Common"));
    add(2, !square && blockSum > 0 ? CostNumberText(blockSum) : "");
    add(3, "");
    add(4, CostNumberText(materials));
    add(5, sameKind && quantities > 0 ? CostNumberText(quantities) : "");
    add(6, "");
    add(7, CostNumberText(services));
    add(8, CostNumberText(materials + services));
    return cells;
  }
  const int32_t i = r - 1;
  const TMaterial m = MaterialOf(i);
  const TService s = ServiceOf(i);
  const double width = CatalogLengthInUnit(CatalogBlockWidth(i)), height = CatalogLengthInUnit(CatalogBlockHeight(i));
  const double material = CatalogMaterialCost(i);
  const double quantity = CatalogServiceQuantity(i);
  const double service = CatalogServiceCost(i);
  // Taken right after CatalogServiceCost, which sets it for the row just priced.
  const bool time = tookTime;
  add(0, IntToStr(r));
  add(1, CostColorName(ECS->GetShape(i), *C));
  // A block 0.5 wide and 2 high reads "1.00 (0.50x2.00)" when priced by area and "2.00" when
  // priced by length.
  if (m.mCalculateAs == 1)
    add(2, CostNumberText(width * height) + " (" + CostNumberText(width) + "x" + CostNumberText(height) + ")");
  else add(2, CostNumberText(height));
  add(3, m.mName);
  add(4, CostNumberText(material));
  add(5, CostNumberText(quantity));
  add(6, s.sName);
  add(7, CostNumberText(service), time);
  add(8, CostNumberText(material + service));
  return cells;
}

void TCost2019Fm::ListBox1DrawItem(TWinControl* control, int Index, Bitmap& item, TOwnerDrawState state) {
  // The row has a bitmap of its own, so its coordinates start at 0.
  const PixelRect R{0, 0, item.Width(), item.Height()};
  const int32_t n = ECS->ShapeCount();
  const bool selected = (state & odSelected) != 0;
  Canvas c(item);

  ColorValue back = selected ? ColorHighlight : ColorWhite;
  if (Index == 0) {
    back = ColorSilver;
  } else if (Index >= 1 && Index <= n) {
    const TMaterial m = MaterialOf(Index - 1);
    // Compared in millimetres with allowance and minimum size included. Width and height are
    // tested separately, and a limit of 0 is off. Red replaces the selection colour too, which is
    // why the text colour below checks for it.
    if ((m.mMarkIfBigger.W > 0 && CatalogBlockWidth(Index - 1) > m.mMarkIfBigger.W) ||
        (m.mMarkIfBigger.H > 0 && CatalogBlockHeight(Index - 1) > m.mMarkIfBigger.H))
      back = ColorRed;
  }
  c.Brush = {back, BrushStyle::Solid};
  c.FillRect(R);

  c.Font = CanvasFontOf(control->Font());
  c.Font.Color = selected && back != ColorRed && Index != 0 ? ColorHighlightText : ColorBlack;
  const int32_t fontHeight = std::abs(control->Font().Height);
  const int32_t top = R.Top + (R.Bottom - R.Top - fontHeight) / 2;
  // Leaves room for the swatch: with a 13 pixel font the text starts at 19, while the swatch in a
  // row of 18 ends at 16.
  int32_t left = R.Left + fontHeight + ScaledPx(6);
  const int32_t f = GetFormScaleFactor();
  c.Brush.Style = BrushStyle::Clear;
  for (const TCostCell& cell : RowCells(Index)) {
    const int32_t next = left + kColumns[cell.Column].Width * f / 100;
    if (left < R.Right) {
      c.TextRect({left, top, R.Right, top + fontHeight}, cell.Text, {});
      if (cell.Time) {
        c.Font.Bold = true;
        c.TextRect({left + c.TextWidth(cell.Text), top, R.Right, top + fontHeight}, " t", {});
        // Back to the list's own weight, or the cells after the mark would be drawn bold.
        c.Font.Bold = (control->Font().Style & fsBold) != 0;
      }
    }
    // A long name does not run into the next column.
    if (cell.Column == 1 && next - 3 < R.Right) {
      c.Brush.Style = BrushStyle::Solid;
      // Clears everything from the column's end to the right edge, which works because the cells
      // further right are drawn afterwards.
      c.FillRect({next - 3, R.Top, R.Right, R.Bottom});
      c.Brush.Style = BrushStyle::Clear;
    }
    left = next;
  }

  if (Index >= 1 && Index <= n) {
    const TShapeColor& color = ECS->GetShape(Index - 1).Color();
    // The swatch shows the colour the material goes by. A negative value is no colour and is drawn
    // white.
    const int32_t swatch = MaterialOf(Index - 1).mTakeColorFrom == 1 ? color.Outline : color.Fill;
    const int32_t side = R.Bottom - R.Top - 4;
    c.Brush = {swatch < 0 ? ColorWhite : static_cast<ColorValue>(swatch & 0xFFFFFF), BrushStyle::Solid};
    c.Pen = {ColorBlack, 1, PenStyle::Solid};
    c.Rectangle(R.Left + 2, R.Top + 2, R.Left + 2 + side, R.Top + 2 + side);
  }
}

// ---- Price editing -------------------------------------------------------------

void TCost2019Fm::OpenPricePanel(int32_t r) {
  if (r < 1 || r > ECS->ShapeCount()) return;
  // Remembers the shape for ButtonOKPriceClick, which has no other link to the row.
  PricePanel->SetTag(r - 1);
  const TShapeColor& c = ECS->GetShape(r - 1).Color();
  PriceMaterialName->Items().Clear();
  for (int32_t k = 0; k < C->MaterialCount(); ++k) PriceMaterialName->Items().Add(C->GetMaterial(k).mName);
  PriceServiceName->Items().Clear();
  for (int32_t k = 0; k < C->ServiceCount(); ++k) PriceServiceName->Items().Add(C->GetService(k).sName);
  PriceMaterialName->SetItemIndex(c.mIndex);
  PriceServiceName->SetItemIndex(c.sIndex);
  // The shape's own prices go in after the names, because a change of name puts the catalogue's
  // price into these fields.
  PriceMaterialPrice->SetValue(c.mPrice);
  PriceServicePrice->SetValue(c.sPrice);
  ShowCostPriceEditor(PricePanel, ButtonOKPrice, ListBox1, SpeedButton1);
}

// Without a selected row, or on the header, empty or total row, OpenPricePanel returns without
// opening.
void TCost2019Fm::ListBox1DblClick(TObject*) { OpenPricePanel(ListBox1->ItemIndex()); }

void TCost2019Fm::ListBox1KeyPress(TObject*, char32_t& key) {
  if (key == 13) OpenPricePanel(ListBox1->ItemIndex());
}

void TCost2019Fm::PriceMaterialNameChange(TObject*) {
  // Choosing a material replaces a price typed before it, so a special price has to be entered
  // after the name.
  PriceMaterialPrice->SetValue(C->GetMaterial(PriceMaterialName->ItemIndex()).mPrice);
}

void TCost2019Fm::PriceServiceNameChange(TObject*) {
  PriceServicePrice->SetValue(C->GetService(PriceServiceName->ItemIndex()).sPrice);
}

void TCost2019Fm::ButtonOKPriceClick(TObject*) {
  const int32_t i = static_cast<int32_t>(PricePanel->Tag());
  if (i >= 0 && i < ECS->ShapeCount()) {
    TZelkOneShape& shape = ECS->GetShape(i);
    TShapeColor c = shape.Color();
    // With nothing chosen the index is -1 and the shape keeps the entry it had.
    if (PriceMaterialName->ItemIndex() >= 0) c.mIndex = PriceMaterialName->ItemIndex();
    if (PriceServiceName->ItemIndex() >= 0) c.sIndex = PriceServiceName->ItemIndex();
    c.mPrice = PriceMaterialPrice->Value();
    c.sPrice = PriceServicePrice->Value();
    // The change stays with this shape; the catalogue and the other rows keep their prices.
    shape.SetColor(c);
  }
  HideCostPriceEditor(PricePanel, ListBox1, SpeedButton1);
}

// ---- Clipboard and CSV ---------------------------------------------------------

void TCost2019Fm::Copyfilenametoclipboard1Click(TObject*) { SetClipboardText(ECS->FileName()); }

std::string TCost2019Fm::CostListCsv() {
  // Three rows more than shapes: the header, the empty row and the totals are exported too.
  return CostListCsvOf(ECS->ShapeCount() + 3, [this](int32_t r) { return RowCells(r); });
}

void TCost2019Fm::SaveAsClick(TObject*) {
  SaveCostListAs(this, ThisFormStyle, SaveDialog1, [this] { return CostListCsv(); });
}

// ---- The launcher -----------------------------------------------------------------

void RunCatalogCostCalculator(bool Append, TCost2019Fm* Window) {
  auto shapes = std::make_unique<TZelkShapes>();
  CollectShapesFromSelection(*shapes, false);
  shapes->ApproximateShapes(4, true);
  // The option is tested first, so the comparison of paths is skipped when no message is wanted.
  // Duplicates are reported but stay in the list.
  if (ReadCostListOptions().ShowDuplicates == 1 && HasDuplicatePaths(*shapes))
    ZelkMessageBox(TranslateText("Found duplicates!"), MB_OK | MB_ICONERROR);

  if (Append && Window) {
    // The new shapes are priced and sorted among themselves and then appended, so rows already in
    // the window keep their places and edited prices.
    AssignCatalogItems(*shapes, *Window->C);
    for (int32_t i = 0; i < shapes->ShapeCount(); ++i) Window->ECS->AddShape(shapes->GetShape(i), false);
    // Needed once, after the last shape has been added.
    Window->ECS->RecalculateBoundBox();
    Window->SetupCostList();
    Window->Show();
    return;
  }

  auto form = std::make_unique<TCost2019Fm>();
  PrepareDialog(*form, {});
  try {
    form->C->LoadFromFile(kCostCatalogFolder);
  } catch (const std::exception&) {
    // By design the list goes on with the catalogue as far as it was
    // loaded; files that could not be read are named below.
  }
  // Prices from defaults in place of a catalogue that exists are no prices
  // to rely on: the user is told.
  for (const std::string& file : form->C->UnreadableFiles())
    ZelkMessageBox("Cannot read " + file + ".", MB_OK | MB_ICONWARNING);
  // Must follow the load, as both the colours to match and the prices come from the catalogue.
  AssignCatalogItems(*shapes, *form->C);
  // The window owns the shapes from here on, and the local pointer is empty.
  form->ECS = std::move(shapes);
  for (int32_t k = 0; k < form->C->MaterialCount(); ++k)
    form->PriceMaterialName->Items().Add(form->C->GetMaterial(k).mName);
  for (int32_t k = 0; k < form->C->ServiceCount(); ++k)
    form->PriceServiceName->Items().Add(form->C->GetService(k).sName);
  form->SetupCostList();
  KeepToolWindow(std::move(form)).Show();
}

}  // namespace zelk
