#include "plugin/measure/ReplaceProgressForm.h"

#include <exception>

#include "plugin/core/ZelkDialog.h"

namespace zelk {

TReplaceProgressFm::TReplaceProgressFm(const TReplaceState& state, TComponent* owner) : TForm(owner), state_(state) {
  ProgressBar1 = MakeProgressWindow(*this, "ReplaceProgressFm");
  Timer1 = MakeTimer(this, "Timer1", 10, [this](TObject* s) { Timer1Timer(s); });

  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TReplaceProgressFm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

void TReplaceProgressFm::FormActivate(TObject*) {
  if (!Modal()) return;
  Timer1->SetEnabled(true);
  if (started_ || RunMode != 2) return;
  started_ = true;
  // The failure is not raised out of the window: the launcher reports it
  // once the window has closed.
  try {
    ReplaceWithMaster(state_, [this](int percent) {
      ProgressBar1->SetPosition(percent);
      ProcessMessages();
    });
  } catch (const std::exception& e) {
    Failure = e.what();
  }
  done_ = true;
  Invalidate();
}

void TReplaceProgressFm::Timer1Timer(TObject*) {
  // The timer may fire while the work lets messages run: the window closes
  // only once the work has returned.
  if (done_ || RunMode != 2) {
    Timer1->SetEnabled(false);
    Close();
  }
}

}  // namespace zelk
