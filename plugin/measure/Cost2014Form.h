#pragma once
// The cost tool (tools 4 and 9). Unless its settings ask for the classic
// cost list, it opens the catalogue cost calculator. The classic list
// prices blocks cut from sheet material by height: one row per selected
// shape, named by its palette colour, with a material quantity and cost
// and a service quantity (area or length) and cost, priced from two plain
// price lists; a row "Common" sums them. Rows can be re-priced one by one,
// "Add" appends the selection, and the list can be saved as a CSV file.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "plugin/measure/Cost2014WaitForm.h"
#include "plugin/measure/Cost2019Form.h"

namespace zelk {

class TZelkSpinEdit;

class TCost2014Fm : public TForm {
  ZELK_COMPONENT(TCost2014Fm, TForm)
 public:
  TCost2014Fm();
  ~TCost2014Fm() override;

  // The list.
  TListBox* ListBox1;
  TButton* ButtonAdd;
  TSpeedButton* SpeedButton1;  // the parameters page
  TButton* ButtonClose;
  TPanel* PricePanel;  // Tag: the edited row's item
  TLabel* Label5;      // "Material"
  TComboBox* PriceMaterialName;
  TZelkSpinEdit* PriceMaterialPrice;
  TLabel* Label6;  // "Service"
  TComboBox* PriceServiceName;
  TZelkSpinEdit* PriceServicePrice;
  TButton* ButtonOKPrice;
  TPopupMenu* PopupMenu1;
  TMenuItem* Copyfilenametoclipboard1;
  TMenuItem* SaveAs;
  TSaveDialog* SaveDialog1;

  // The parameters page; the control names are the settings keys.
  TPageControl* PageControl1;
  TTabSheet* TabSheet1;  // "Main parameters"
  TLabel* Label1;
  TComboBox* ServiceType;  // "Area", "Perimeter"
  TLabel* Label2;
  TComboBox* MaterialType;  // running or square metres/inches
  TLabel* Label3;
  TZelkSpinEdit* BlockHeightIncrement;
  TLabel* Label4;
  TZelkSpinEdit* BlockMinHeight;
  TLabel* Label7;
  TZelkSpinEdit* BlockMarkWidth;
  TLabel* Label8;
  TComboBox* ecUnits;  // "M", "inch"
  TCheckBox* StartNewFunction;
  TMemo* Memo4;
  TTabSheet* TabSheet2;                    // "Show information"
  std::array<TCheckBox*, 9> ShowColumn{};  // ShowColumn1 .. ShowColumn8 (0 unused)
  TTabSheet* TabSheet3;                    // "Prices"
  TGroupBox* GroupBox1;                    // "Material prices"
  TMemo* MaterialPrices;
  TGroupBox* GroupBox2;  // "Service prices"
  TMemo* ServicePrices;
  TButton* Button1;  // "Edit prices"

  TFormStyle ThisFormStyle = TFormStyle::fsStayOnTop;
  bool FormToggle = false;       // the parameters page is shown in place of the list
  bool ParametersShown = false;  // the parameters page was opened since the window was made
  TCostData D;
  int DClientWidth = 0, DClientHeight = 0;
  // Whether each price list file could be read when it was last loaded: a
  // list that could not be read is never written over.
  bool MaterialPricesReadable = true, ServicePricesReadable = true;

  // Loads both price lists into their memos (those whose file exists).
  void LoadPriceLists();
  // Gives the row the first material and the first service of the price
  // lists ("Material" and "Service" at 0 when a list is empty).
  void SetDefaultPrices(TCostItemData& item) const;
  // Optionally re-prices every row, rebuilds the rows (header, one per
  // item, an empty row, "Common") and sizes the window to them.
  void FillCostList(bool resetPrices);

  // Row k (0-based; 0 for k outside the list) in the unit of ecUnits.
  double MaterialQuantity(int32_t k) const;
  double ItemWidthInUnit(int32_t k) const;
  double MaterialCost(int32_t k) const;
  double ServiceQuantity(int32_t k) const;
  double ServiceCost(int32_t k) const;

  // The cells of list row r as drawn, for the shown columns in order.
  std::vector<TCostCell> RowCells(int32_t r) const;
  // The list as its CSV file holds it.
  std::string CostListCsv() const;

  void FormCreate(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void FormKeyPress(TObject* sender, char32_t& key);
  void ButtonAddClick(TObject* sender);
  void ButtonCloseClick(TObject* sender);
  void SpeedButton1Click(TObject* sender);
  void Button1Click(TObject* sender);
  void ListBox1DrawItem(TWinControl* control, int Index, Bitmap& item, TOwnerDrawState state);
  void ListBox1DblClick(TObject* sender);
  void ListBox1KeyPress(TObject* sender, char32_t& key);
  void ButtonOKPriceClick(TObject* sender);
  void PriceMaterialNameChange(TObject* sender);
  void PriceServiceNameChange(TObject* sender);
  void PopupMenu1Popup(TObject* sender);
  void Copyfilenametoclipboard1Click(TObject* sender);
  void SaveAsClick(TObject* sender);

 private:
  void OpenPricePanel(int32_t r);
  void LayOut();
  bool InInches() const;
};

// Starts the cost list (Append false) or extends Window's list (Append
// true, from its "Add"). With "StartNewFunction" at 1, the default, the
// catalogue cost calculator opens instead, whatever the arguments.
void RunCostCalculator(bool Append, TCost2014Fm* Window);

}  // namespace zelk
