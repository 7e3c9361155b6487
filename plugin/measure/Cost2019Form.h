#pragma once
// The catalogue cost calculator: every selected shape is a block cut from a
// sheet material and processed by a service of the cost catalogue, both
// chosen by the shape's fill or outline colour. The window lists one row
// per shape (colour name, block size, material and its cost, service
// measure, service and its cost, total) and a row "Common" with the sums;
// a row's material, service and prices can be changed, "Add" appends the
// selection, and the list can be saved as a semicolon-separated file.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

namespace zelk {

class Bitmap;
class TCatalog;
class TZelkShapes;
class TZelkOneShape;
class TZelkSpinEdit;
struct TMaterial;
struct TService;

// One cell of a list row: its column (0 number, 1 name, 2 block size,
// 3 material name, 4 material cost, 5 service measure, 6 service name,
// 7 service cost, 8 total) and text; Time marks a service cost that the
// cutting time set.
struct TCostCell {
  int32_t Column = 0;
  std::string Text;
  bool Time = false;
};

class TCost2019Fm : public TForm {
  ZELK_COMPONENT(TCost2019Fm, TForm)
 public:
  TCost2019Fm();
  ~TCost2019Fm() override;

  TListBox* ListBox1;
  TButton* ButtonAdd;
  TSpeedButton* SpeedButton1;  // the catalogue options
  TButton* ButtonClose;
  TPanel* PricePanel;  // Tag: the edited shape's index
  TLabel* Label1;      // "Material"
  TComboBox* PriceMaterialName;
  TZelkSpinEdit* PriceMaterialPrice;
  TLabel* Label2;  // "Service"
  TComboBox* PriceServiceName;
  TZelkSpinEdit* PriceServicePrice;
  TButton* ButtonOKPrice;
  TPopupMenu* PopupMenu1;
  TMenuItem* Copyfilenametoclipboard1;
  TMenuItem* SaveAs;
  TSaveDialog* SaveDialog1;

  TFormStyle ThisFormStyle = TFormStyle::fsStayOnTop;
  // The catalogue loaded when the window opened, and the listed shapes in
  // list order; the window owns both.
  std::unique_ptr<TCatalog> C;
  std::unique_ptr<TZelkShapes> ECS;
  int DClientWidth = 0, DClientHeight = 0;
  // Set by CatalogServiceCost when the time price won.
  bool tookTime = false;
  // The columns shown ("ShowColumn0" to "ShowColumn8") and the unit (0
  // metres, 1 inches), read by SetupCostList.
  std::array<bool, 9> CostColumnShown{true, true, true, true, true, true, true, true, true};
  int32_t CostUnits = 0;

  // Millimetres in the list's unit.
  double CatalogLengthInUnit(double mm) const;
  // Row i of ECS (0 beyond the last shape): block size in millimetres, the
  // material cost, the service measure in the unit and the service cost.
  double CatalogBlockHeight(int32_t i) const;
  double CatalogBlockWidth(int32_t i) const;
  double CatalogMaterialCost(int32_t i) const;
  double CatalogServiceQuantity(int32_t i);
  double CatalogServiceCost(int32_t i);

  // Reads the columns and the unit, rebuilds the rows (header, one per
  // shape, an empty row, "Common") and sizes the window.
  void SetupCostList();
  // The cells of list row r as drawn, for the shown columns in order.
  std::vector<TCostCell> RowCells(int32_t r);
  // The list as the CSV file holds it: a line per row, each cell followed
  // by ";", lines ended by CR LF, UTF-8 with a byte-order mark.
  std::string CostListCsv();

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void ButtonAddClick(TObject* sender);
  void ButtonCloseClick(TObject* sender);
  void SpeedButton1Click(TObject* sender);
  void ListBox1DrawItem(TWinControl* control, int Index, Bitmap& item, TOwnerDrawState state);
  void ListBox1DblClick(TObject* sender);
  void ListBox1KeyPress(TObject* sender, char32_t& key);
  void PriceMaterialNameChange(TObject* sender);
  void PriceServiceNameChange(TObject* sender);
  void ButtonOKPriceClick(TObject* sender);
  void Copyfilenametoclipboard1Click(TObject* sender);
  void SaveAsClick(TObject* sender);

 private:
  void OpenPricePanel(int32_t r);
  void LayOut();
  TMaterial MaterialOf(int32_t i) const;
  TService ServiceOf(int32_t i) const;
};

// Opens a new cost window for the selection, or with Append adds the
// selection to Window.
void RunCatalogCostCalculator(bool Append, TCost2019Fm* Window);

// 0 when equal, 1 when a sorts before b, 2 when after: ordinal by UTF-16
// code units, a proper prefix first.
int CompareCostNames(std::string_view a, std::string_view b);

// The colour name a shape is listed by: its outline's when its material
// takes the colour from the outline, else its fill's.
std::string CostColorName(const TZelkOneShape& shape, const TCatalog& catalog);

// Gives every shape its material and service by colour (AssignCatalogItem)
// and sorts the shapes by their colour names (SortByCostNames).
void AssignCatalogItems(TZelkShapes& Shapes, const TCatalog& Catalog);
// Gives the shape its material and service by colour (material and service
// 0 unless a later one matches) with their prices, and measures what the
// service needs (area, perimeter, cutting time) in the wait window.
void AssignCatalogItem(TZelkOneShape& shape, const TCatalog& Catalog);
// Sorts the shapes by their colour names (CompareCostNames), keeping the
// order of equal names.
void SortByCostNames(TZelkShapes& Shapes, const TCatalog& Catalog);

// Whether two paths of the collection (of one shape or of two shapes whose
// boxes meet) are the same path: same segment count, boxes within 0.04 mm
// in all, lengths within 0.01 mm and every segment starting within 0.01 mm.
bool HasDuplicatePaths(TZelkShapes& Shapes);

// A number of the list: rounded to 10 significant digits, then written
// with two decimals and the locale's separator.
std::string CostNumberText(double v);

// The CSV file of a cost list: UTF-8 with a byte-order mark, one line per
// row ended by CR LF, each cell followed by ";". A cell that holds the
// separator, a quote or a line break is quoted with its quotes doubled.
inline constexpr const char* kCostCsvStart = "\xEF\xBB\xBF";
std::string CostCsvLine(const std::vector<std::string>& cells);
// Writes the CSV text whole beside the file and renames it over it, so that
// a failed write keeps the old file; a failure is told ("Wrong FileName!")
// and noted as the run's failure. True when written.
bool WriteCostCsv(const std::string& file, std::string_view text);

// The picture of the cost windows' options button: three sliders.
std::shared_ptr<Bitmap> CostOptionsGlyph();

// What both cost windows build and do alike.

// The list: owner-drawn rows 18 pixels high, in Tahoma 13.
TListBox* MakeCostListBox(TForm* form, int left, int top, int width, int height);
// The row editor, a panel at left, top that lies over the list: a
// material and a service, each a name to choose and its price, and "OK".
// The labels keep each window's own names.
struct CostPriceEditor {
  TPanel*& panel;
  TLabel*& materialLabel;
  const char* materialLabelName;
  TComboBox*& materialName;
  TZelkSpinEdit*& materialPrice;
  TLabel*& serviceLabel;
  const char* serviceLabelName;
  TComboBox*& serviceName;
  TZelkSpinEdit*& servicePrice;
  TButton*& ok;
};
void MakeCostPriceEditor(TForm* form, int left, int top, const CostPriceEditor& editor);
// The row editor shown centred over the list with "OK" focused, the list
// and the options button disabled meanwhile; and hidden again, the list
// redrawn and focused.
void ShowCostPriceEditor(TPanel* panel, TButton* ok, TListBox* list, TSpeedButton* options);
void HideCostPriceEditor(TPanel* panel, TListBox* list, TSpeedButton* options);
// The list's menu ("Copy filename to clipboard", "Save as...") and the
// dialog that asks for the CSV file.
void MakeCostListMenu(TForm* form, TListBox* list, TPopupMenu*& menu, TMenuItem*& copyFileName, TMenuItem*& saveAs,
                      TSaveDialog*& dialog);
// The list's CSV text: rows 0 to rows - 1, the texts of rowCells(r).
std::string CostListCsvOf(int32_t rows, const std::function<std::vector<TCostCell>(int32_t)>& rowCells);
// Asks for a CSV file, the window's style kept in savedStyle and the window
// not on top meanwhile, and writes csv() into it (WriteCostCsv); nothing
// when no file is chosen.
void SaveCostListAs(TForm* form, TFormStyle& savedStyle, TSaveDialog* dialog, const std::function<std::string()>& csv);
// Lays the list over the client area and "Add", the options button and
// "Close" in a row below it.
void LayOutCostWindow(TForm& form, TListBox* list, TButton* add, TSpeedButton* options, TButton* close);

}  // namespace zelk
