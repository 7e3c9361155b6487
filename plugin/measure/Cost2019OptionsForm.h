#pragma once
// The options of the catalogue cost calculator: which columns and messages
// the cost list shows, its unit, and the editor of the catalogue's
// materials and services. Edits apply to the dialog's catalogue at once;
// closing the dialog in any way saves the catalogue and the options.

#include <array>
#include <memory>

#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menus.h"

namespace zelk {

class TCatalog;
class TZelkSpinEdit;

class TCost2019OptionsFm : public TForm {
  ZELK_COMPONENT(TCost2019OptionsFm, TForm)
 public:
  TCost2019OptionsFm();
  ~TCost2019OptionsFm() override;

  TPageControl* PageControl1;
  TTabSheet* TabSheet1;                    // "Show information"
  TGroupBox* GroupBox1;                    // "Output"
  std::array<TCheckBox*, 9> ShowColumn{};  // ShowColumn1 .. ShowColumn8 (0 unused)
  TGroupBox* GroupBox2;                    // "Options"
  TCheckBox* SortByName;
  TCheckBox* StartNewFunction;
  TGroupBox* GroupBox3;  // "Messages"
  TCheckBox* ShowDuplicates;
  TMemo* Memo4;

  TTabSheet* TabSheet2;  // "Material"
  TListView* mList;
  TImageList* mImageList;
  TGroupBox* GroupBox4;  // "Option"
  TLabel* Label1;
  TEdit* mName;
  TLabel* Label2;
  TZelkSpinEdit* mColor;
  TImage* mColorImage;
  TLabel* Label3;
  TZelkSpinEdit* mPrice;
  TLabel* Label4;
  TComboBox* mTakeColorFrom;
  TLabel* Label5;
  TComboBox* mCalculateAs;
  TLabel* Label6;
  TZelkSpinEdit* mMarkIfBiggerW;
  TZelkSpinEdit* mMarkIfBiggerH;
  TLabel* Label7;
  TZelkSpinEdit* mMinimumSizeW;
  TZelkSpinEdit* mMinimumSizeH;
  TLabel* Label8;
  TZelkSpinEdit* mAddToEachDimW;
  TZelkSpinEdit* mAddToEachDimH;

  TTabSheet* TabSheet3;  // "Service"
  TListView* sList;
  TImageList* sImageList;
  TGroupBox* GroupBox5;  // "Option"
  TLabel* Label9;
  TEdit* sName;
  TLabel* Label10;
  TZelkSpinEdit* sColor;
  TImage* sColorImage;
  TLabel* Label11;
  TZelkSpinEdit* sPrice;
  TLabel* Label12;
  TZelkSpinEdit* sEachPathCost;
  TLabel* Label13;
  TComboBox* sCalculateAs;
  TLabel* Label14;
  TZelkSpinEdit* sAddToEachDimW;
  TZelkSpinEdit* sAddToEachDimH;
  TLabel* Label15;
  TComboBox* sTakeColorFrom;
  TCheckBox* sTakeTime;
  TLabel* Label16;
  TZelkSpinEdit* sTimeCost;

  TGroupBox* GroupBox6;  // "Options"
  TLabel* Label17;
  TComboBox* ecUnits;
  TButton* ButtonClose;
  TPopupMenu* PopupMenu1;
  TMenuItem* Add1;
  TMenuItem* Remove1;
  TColorDialog* ColorDialog1;

  TFormStyle ThisFormStyle = TFormStyle::fsStayOnTop;
  // The catalogue the dialog edits (owned by ShowCatalogOptions), and the
  // flag that keeps the fields from writing back while they are filled.
  TCatalog* OptionsCatalog = nullptr;
  bool CatalogControlsLoading = false;

  // Rebuilds both swatch lists from OptionsCatalog.
  void BuildCatalogColorImages();

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void mListChange(TObject* sender);
  void mListData(TObject* sender, TListItem* item);
  void mNameChange(TObject* sender);
  void sNameChange(TObject* sender);
  void Add1Click(TObject* sender);
  void Remove1Click(TObject* sender);
  void ecUnitsChange(TObject* sender);
  void mColorImageClick(TObject* sender);
  void sColorImageClick(TObject* sender);

 private:
  void PaintSwatch(TImage* image, int32_t color);
};

// Runs the options dialog modally on the catalogue of the catalogue folder
// and saves the catalogue and the options when it closes; the result is
// the catalogue it edited. A catalogue file that exists but cannot be read
// is reported and the dialog does not open, so that the file is never
// replaced.
std::unique_ptr<TCatalog> ShowCatalogOptions();

}  // namespace zelk
