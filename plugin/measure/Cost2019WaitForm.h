#pragma once
// The small "Wait..." window in which the catalogue cost calculator
// measures one shape (its area, or its cutting time): shown modally, it
// measures when it is activated and closes itself by its timer afterwards.

#include "platform/ui/Forms.h"

namespace zelk {

class TZelkOneShape;

class TCost2019WaitFm : public TForm {
  ZELK_COMPONENT(TCost2019WaitFm, TForm)
 public:
  TCost2019WaitFm();

  TLabel* Label1;
  TTimer* Timer1;

  const TZelkOneShape* thisShape = nullptr;
  int32_t thisMethod = 0;  // 0: area, 1: cutting time
  double thisResult = 0;   // the area, square millimetres
  double thisCost = 0;
  double thisTime = 0;
  double thisPrice = 0;  // price per hour of the cutting time
  TFormStyle ThisFormStyle = TFormStyle::fsStayOnTop;

  void FormCreate(TObject* sender);
  void FormActivate(TObject* sender);
  void Timer1Timer(TObject* sender);
};

// The cutting time of the shape (CuttingTimeOfShape) measured in the wait
// window; a failure leaves Time and Cost 0.
void WaitCuttingTimeOfShape(const TZelkOneShape& Shape, double& Time, double& Cost, double PricePerHour);
// The area of the shape in square millimetres (ShapeArea, not the raster
// one) measured in the wait window; 0 on failure.
double WaitShapeArea(const TZelkOneShape& Shape);

}  // namespace zelk
