// The neon layouts' "Wait..." window.

#include "plugin/signs/Neon2014WaitForm.h"

#include <exception>
#include <new>
#include <utility>

#include "platform/ui/FormBuilders.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/signs/Neon2014Form.h"

namespace zelk {

// Runs a neon layout from the window's activation and stores an escaping standard exception in
// Failed and Failure. ProcedureIndex must be set before the window is shown modally, because
// FormActivate reads it only on the first modal activation.
TNeon2014WaitFm::TNeon2014WaitFm(TComponent* owner) : TForm(owner) {
  MakeWaitWindow(*this, "Neon2014WaitFm", Label1, Timer1, [this](TObject* s) { Timer1Timer(s); });
  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TNeon2014WaitFm::FormCreate(TObject*) {
  SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne);
  TranslateForm(this, "Neon", false);
}

void TNeon2014WaitFm::FormActivate(TObject*) {
  if (!Modal()) return;
  Timer1->SetEnabled(true);
  // The flag is set before the layout starts, so a nested activation already finds it true.
  if (std::exchange(started_, true)) return;  // a box shown meanwhile activates the window again
  try {
    // Errors end here; bad_alloc is caught ahead of its base class to get its own reason.
    if (ProcedureIndex == 0 || ProcedureIndex == 1) BuildNeonTubes();
    else if (ProcedureIndex == 2) BuildNeonFill(NeonParameters.TubeAngle);
  } catch (const std::bad_alloc&) {
    Failed = true;
    Failure = kOutOfMemoryReason;
  } catch (const std::exception& e) {
    Failed = true;
    Failure = e.what();
  }
}

void TNeon2014WaitFm::Timer1Timer(TObject*) {
  Timer1->SetEnabled(false);
  Close();
}

}  // namespace zelk
