#pragma once
// Tools 22, 23, 30 and 40, "Search": select the shapes of the active
// document that resemble a master shape (the same fill, outline or size,
// lying inside it, or matching ticked criteria), or whose size lies within
// limits. The window is made by the first run and kept until the plug-in
// unloads; closing it hides it. The master survives closing and opening
// the window.
//
// The argument: -1 shows the window, 0 takes the selected shape as the
// master, 1 to 5 run the search kinds 0 to 4 (Search2018WaitForm.h) at once
// without showing the window.
//
// Settings: C:\Zelk\Zelk6\ini\TSearch2015Fm\config.ini, section "Form" (the
// controls) and [Main] PageControl (the page shown), written when the
// window closes.

#include <cstdint>

#include "platform/ui/Forms.h"
#include "plugin/core/ZelkNumericEditSpin.h"
#include "plugin/measure/Search2018WaitForm.h"

namespace zelk {

class TSearch2015Fm : public TForm {
  ZELK_COMPONENT(TSearch2015Fm, TForm)
 public:
  explicit TSearch2015Fm(TComponent* owner = nullptr);

  TGroupBox* GroupBox1;
  TButton* ButtonImageAssign;
  TPageControl* PageControl1;
  TTabSheet* TabSheet1;  // "Quick"
  TButton* Button1;
  TButton* Button2;
  TButton* Button3;
  TButton* Button4;
  TTabSheet* TabSheet2;  // "Adv."
  TCheckBox* FShapeType;
  TCheckBox* FFillColor;
  TCheckBox* FOutlineColor;
  TCheckBox* FOutlineWidth;
  TCheckBox* FCurveNodeCount;
  TCheckBox* FCurvePathCount;
  TCheckBox* FShapeSize;
  TCheckBox* FInsideGroups;
  TCheckBox* FActiveLayerOnly;
  TButton* Button5;
  TTabSheet* TabSheet3;  // "Size"
  TLabel* Label1;
  TZelkSpinEdit* MinW;
  TLabel* Label2;
  TZelkSpinEdit* MaxW;
  TLabel* Label3;
  TZelkSpinEdit* MinH;
  TLabel* Label4;
  TZelkSpinEdit* MaxH;
  TLabel* Label5;
  TComboBox* ecUnits;
  TButton* Button6;
  TButton* ButtonClose;

  TSearchState Search;

  void FormCreate(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void FormKeyPress(TObject* sender, char32_t& key);
  // "Set master-shape": the one selected shape becomes the master.
  void ButtonImageAssignClick(TObject* sender);
  // The six search buttons; the kind is the button's Tag.
  void Button1Click(TObject* sender);
  void ButtonCloseClick(TObject* sender);
  void ecUnitsChange(TObject* sender);

  void DisableQuickSearchButtons();
  // Copies the criteria and the limits into the search settings.
  void ReadSearchSettings();
};

// The launcher of tools 22, 23, 30 and 40.
void RunSearch(int32_t arg);
// The search window, or null before the first run.
TSearch2015Fm* SearchWindow();

}  // namespace zelk
