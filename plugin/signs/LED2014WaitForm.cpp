// The records of the LED operations, and the "Wait..." window that runs
// each of them.

#include "plugin/signs/LED2014WaitForm.h"

#include <exception>
#include <utility>

#include "platform/ui/FormBuilders.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/signs/LED2014CostForm.h"

namespace zelk {

// Holds the state the LED operations share and runs one operation at a time inside a modal window.
// ShowLEDWaitForm stores the mode, the window's first activation dispatches it through
// RunLEDOperation, and the timer closes the window afterwards. A failure is kept in the form and
// reported once the window is gone.
TFilterLEDs LEDOptions;
TOneLEDArr PlacedLEDs;
double CommandDistance = 0;

TLED2014WaitFm::TLED2014WaitFm() {
  MakeWaitWindow(*this, "LED2014WaitFm", Label1, Timer1, [this](TObject* s) { Timer1Timer(s); });
  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TLED2014WaitFm::FormCreate(TObject*) {
  SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne);
  TranslateForm(this, "LED", false);
}

void RunLEDOperation(int32_t mode) {
  switch (mode) {
    case 0: PlaceLEDsOnCurves(); break;
    case 1: RunLEDFillMethod(); break;
    case 2: SelectAllLEDs(); break;
    case 3: SelectSameLEDs(); break;
    case 4: FixLEDIntersections(CommandDistance); break;
    case 5: SelectLEDsUnder(true); break;
    case 6: SelectLEDsUnder(false); break;
    case 7: CountLEDs(); break;
    default: break;
  }
}

void TLED2014WaitFm::FormActivate(TObject*) {
  if (!Modal()) return;
  // Stands before the started_ test so that a repeated activation arms the timer again after
  // Timer1Timer has switched it off.
  Timer1->SetEnabled(true);
  if (std::exchange(started_, true)) return;  // a box shown meanwhile activates the window again
  try {
    RunLEDOperation(LEDMode);
  } catch (const std::exception& e) {
    // The exception is stored instead of leaving the event handler, so the timer can still close
    // the window.
    Failed = true;
    Failure = e.what();
  }
}

void TLED2014WaitFm::Timer1Timer(TObject*) {
  Timer1->SetEnabled(false);
  Close();
}

bool ShowLEDWaitForm(int32_t mode) {
  LEDMode = mode;
  bool failed = false;
  std::string failure;
  {
    TLED2014WaitFm wait;
    ScaleFormToFactor(&wait);
    wait.ShowModal();
    failed = wait.Failed;
    // Taken out before the block ends, because the form and its strings are destroyed there.
    failure = std::move(wait.Failure);
  }
  if (failed) ReportUnableToProceed(failure);
  return !failed;
}

void RunLEDCommand(int32_t operation, double distance) {
  CommandDistance = distance;
  // The cost window opens only when counting got through.
  if (ShowLEDWaitForm(operation) && operation == 7) ShowLEDCostWindow();
}

}  // namespace zelk
