#pragma once
// Tool 17, "Connect open paths": the open sub-paths of each selected curve
// whose ends lie nearer than a tolerance are joined into longer paths, and
// every path whose two ends then meet within the tolerance is closed. Each
// curve is replaced by a new one with the same fill, outline and name;
// sub-paths of different shapes are never joined.

#include <functional>

#include "platform/ui/Forms.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {

class TConnectOpenedPaths2014Fm : public TForm {
  ZELK_COMPONENT(TConnectOpenedPaths2014Fm, TForm)
 public:
  explicit TConnectOpenedPaths2014Fm(TComponent* owner = nullptr);

  TGroupBox* GroupBox3;  // "Parameters"
  TLabel* Label10;
  TZelkSpinEdit* Tolerance;  // millimetres
  TBevel* Bevel5;
  TLabel* Label9;
  TComboBox* ecUnits;
  TProgressBar* ProgressBar1;
  TButton* ButtonOK;

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void ecUnitsChange(TObject* sender);
  void ButtonOKClick(TObject* sender);

 private:
  bool runPending_ = true;  // the work runs once per opening
};

// Joins and closes the open sub-paths of every selected curve (other shapes
// are converted to curves first, groups left alone) in one undo step
// "LinkCurve". progress is told the percentage as each chain begins. A host
// failure takes the step back and says "Unable to proceed." with the
// reason.
void ConnectOpenedPaths(double tolerance, const std::function<void(int)>& progress = {});

void RunConnectOpenPaths();

}  // namespace zelk
