#pragma once
// Effect 9 of tool 31, "Circles fill": the dialog that fills the selected
// outlines with circles (FX09_CircleFill.h). The sizes are diameters from
// "Minimum size" to "Maximum size" in "Step count" steps; "Minimum distance"
// is the least gap between rims; "Ignore edges" lets circles cross the
// outline (only their centres keep inside); "Always random size" takes a
// random smaller size where a larger one would fit.
//
//   Apply   takes back the dialog's previous circles and fills anew (the
//           outlines are prepared once; every fill draws new places);
//   OK      fills unless Apply already did, and closes;
//   Cancel  takes back the circles of the last Apply and closes;
//   Esc     closes and keeps them.
// Each fill is one undo step "Processing...". The settings are saved by
// every fill: C:\Zelk\Zelk6\ini\TFXCircleFillFm\config.ini, section "Form".

#include "platform/ui/Forms.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {

class TFXCircleFillFm : public TForm {
  ZELK_COMPONENT(TFXCircleFillFm, TForm)
 public:
  explicit TFXCircleFillFm(TComponent* owner = nullptr);

  TImage* Image1;
  TGroupBox* GroupBox1;  // "Circles fill"
  TLabel* Label1;        // "Options"
  TLabel* CircleMinLabel;
  TZelkSpinEdit* CircleMin;  // smallest diameter, 0.01 .. 1000
  TLabel* CircleMaxLabel;
  TZelkSpinEdit* CircleMax;  // largest diameter, 0.02 .. 1000
  TLabel* CircleStepLabel;
  TZelkSpinEdit* CircleStep;  // number of sizes, 2 .. 256
  TLabel* CircleDistLabel;
  TZelkSpinEdit* CircleDist;  // gap between rims, 0 .. 100
  TCheckBox* CircleIgnoreEdges;
  TCheckBox* CircleRandomStoneSize;
  TLabel* UnitsLabel;
  TComboBox* ecUnits;  // "mm", "M", "inch"
  TProgressBar* ProgressBar1;
  TButton* Button2;  // OK
  TButton* Button3;  // Cancel
  TButton* Button4;  // Apply

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void ecUnitsChange(TObject* sender);
  void Button2Click(TObject* sender);
  void Button3Click(TObject* sender);
  void Button4Click(TObject* sender);

  void SetProgress(int percent);
};

// Effect 9's launcher: reads the selection and shows the dialog; without
// shapes the reading has said why and nothing is shown.
void RunFXCircleFill();

// The circle fill's parameters from the open dialog: radii from half the
// smaller size to half the larger one (each at least 0.1), Step count
// sizes, the smallest being one step above the half of the smaller size.
void ReadCircleFillSettings();

// The picture of the dialog: circles of a few sizes inside a letter.
std::shared_ptr<Bitmap> CircleFillPicture(int width, int height);

}  // namespace zelk
