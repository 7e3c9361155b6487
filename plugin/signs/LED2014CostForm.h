#pragma once
// The LED cost list: the LED shapes counted in the selection (CountLEDs),
// one row per module with its catalogue data, the totals of count, power
// and price with a price mark-up, and price corrections per row. The
// corrections change the list only, never the catalogue, and the list is
// never written to a file.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Forms.h"
#include "platform/ui/ListView.h"

namespace zelk {

class TZelkNumericEdit;

// One row of the cost list: the LEDs of one module number.
struct TListData {
  int32_t ID = 0;
  int32_t Count = 0;
  double Price = 0;        // of one module; the catalogue's, or corrected
  int32_t ItemIndex = -1;  // catalogue index, -1 when not in the catalogue
  double Power = 0;        // of one module
  friend bool operator==(const TListData&, const TListData&) = default;
};

struct TLEDCostList {
  int32_t Count = 0;            // LED shapes found
  std::vector<TListData> Item;  // by module number, ascending
};
extern TLEDCostList LEDCostList;

// The eight icons of the cost list, 12 x 12 pixels: squares from (1, 1) to
// (11, 11) framed in black and filled with the module colours 0 (black) to
// 7; icon k is colour number k.
void FillLEDCostImages(TImageList& list);

// A number of the cost list: general notation with up to 15 significant
// digits and the locale's decimal separator.
std::string LEDCostNumber(double v);

class TLED2014CostFm : public TForm {
  ZELK_COMPONENT(TLED2014CostFm, TForm)
 public:
  TLED2014CostFm();
  ~TLED2014CostFm() override;

  TPageControl* PageControl1;
  TTabSheet* TabSheet1;  // "Main"
  TListView* ListView1;
  TImageList* ImageList1;
  TTabSheet* TabSheet2;  // "Options"
  TLabel* Label3;
  TZelkNumericEdit* MarkUp;  // per cent added to every price
  TButton* Button2;          // "Update"
  TLabel* Label1;            // the headings of the totals
  TLabel* Label2;            // the totals
  TButton* Button1;          // "OK"
  TPanel* Panel1;            // the price editor
  TLabel* Label4;
  TZelkNumericEdit* LPrice;
  TButton* Button3;

  // The cost of the list: the sum of count x price x (MarkUp + 100) / 100.
  double TotalCost() const;
  double TotalPower() const;
  // Label1 and Label2 anew.
  void UpdateTotals();
  // The texts of row k: "N", Name, Size, Type, Power, Price, Count.
  std::vector<std::string> RowTexts(int32_t k) const;

  void FormCreate(TObject* sender);
  void FormActivate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void ListView1Data(TObject* sender, TListItem* item);
  void ListView1DblClick(TObject* sender);
  void ListView1KeyPress(TObject* sender, char32_t& key);
  void Button2Click(TObject* sender);
  void Button3Click(TObject* sender);
  void LPriceKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
};

// Shows the cost window of LEDCostList modally: scaled, translated, its
// controls restored from C:\Zelk\Zelk6\ini\TLED2014CostFm\config.ini before
// and saved there after.
void ShowLEDCostWindow();

}  // namespace zelk
