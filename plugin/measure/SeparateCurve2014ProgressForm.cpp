#include "plugin/measure/SeparateCurve2014ProgressForm.h"

#include "platform/ui/FormBuilders.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/measure/SeparateCurve2014Form.h"

namespace zelk {

TSeparateCurveProgressFm::TSeparateCurveProgressFm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this,
                 {.name = "SeparateCurveProgressFm", .caption = kZelkCaption, .clientWidth = 300, .clientHeight = 35});
  ProgressBar1 = PlaceControl<TProgressBar>(this, this, "ProgressBar1", 10, 10, 280, 16);

  Timer1 = MakeTimer(this, "Timer1", 10, [this](TObject* s) { Timer1Timer(s); });

  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TSeparateCurveProgressFm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepWindowGrowOne); }

void TSeparateCurveProgressFm::FormActivate(TObject*) {
  if (!Modal()) return;
  Timer1->SetEnabled(true);
  CanClose = false;
  try {
    if (Run) RunCurveSeparationCommand(*Run);
  } catch (...) {
    // The work has told the user what went wrong; the window just goes.
  }
  Repaint();
}

void TSeparateCurveProgressFm::Timer1Timer(TObject*) {
  CanClose = true;
  Close();
}

}  // namespace zelk
