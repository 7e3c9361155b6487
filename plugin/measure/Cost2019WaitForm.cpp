/*
 * Shows a small modal window while a shape is measured. The two Wait functions put the input into
 * the form's fields and call ShowModal; FormActivate measures and stores the result in the same
 * fields, the timer closes the window, and the functions read the result.
 */
#include "plugin/measure/Cost2019WaitForm.h"

#include <memory>

#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/measure/Area2014Form.h"
#include "plugin/measure/Time2014Form.h"

namespace zelk {

TCost2019WaitFm::TCost2019WaitFm() {
  MakeWaitWindow(*this, "Cost2019WaitFm", Label1, Timer1, [this](TObject* s) { Timer1Timer(s); });

  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
  CenterOnScreen();
}

void TCost2019WaitFm::FormCreate(TObject*) {
  SetToolWindowStyle(*this, ToolWindowHeight::KeepWindowGrowOne);
  TranslateForm(this, {}, false);
}

void TCost2019WaitFm::FormActivate(TObject*) {
  // Measuring belongs to the ShowModal run, when the input fields are already set.
  if (!Modal()) return;
  // Started before measuring, so the window still closes after a caught failure.
  Timer1->SetEnabled(true);
  try {
    if (thisShape) {
      if (thisMethod == 1) CuttingTimeOfShape(*thisShape, thisTime, thisCost, thisPrice);
      else thisResult = ShapeArea(*thisShape, false);
    }
  } catch (const std::exception&) {
    // By design a measurement that fails leaves the fields as they were
    // (0 for a new row); the list shows what could be measured.
  }
  Repaint();
}

void TCost2019WaitFm::Timer1Timer(TObject*) { Close(); }

void WaitCuttingTimeOfShape(const TZelkOneShape& Shape, double& Time, double& Cost, double PricePerHour) {
  auto form = std::make_unique<TCost2019WaitFm>();
  form->thisMethod = 1;
  // A borrowed pointer: Shape outlives the form, because this call blocks until the window closes.
  form->thisShape = &Shape;
  form->thisPrice = PricePerHour;
  form->ShowModal();
  Time = form->thisTime;
  Cost = form->thisCost;
}

double WaitShapeArea(const TZelkOneShape& Shape) {
  auto form = std::make_unique<TCost2019WaitFm>();
  form->thisMethod = 0;
  form->thisShape = &Shape;
  form->ShowModal();
  return form->thisResult;
}

}  // namespace zelk
