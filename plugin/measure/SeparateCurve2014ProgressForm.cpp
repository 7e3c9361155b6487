/*
 * Runs the cutting from within its own modal display: FormActivate enables the timer and works on
 * the run that the launcher has set, and the timer's tick then closes the window, which lets the
 * launcher's ShowModal return.
 */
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
  // An activation outside ShowModal starts nothing, so the work belongs to the modal display
  // alone.
  if (!Modal()) return;
  Timer1->SetEnabled(true);
  CanClose = false;
  // The work tells its own failures; one outside them (reading the host's
  // state) is told here.
  if (Run) RunOrReport([this] { RunCurveSeparationCommand(*Run); });
  Repaint();
}

void TSeparateCurveProgressFm::Timer1Timer(TObject*) {
  CanClose = true;
  Close();
}

}  // namespace zelk
