#pragma once
// The small "Wait..." window in which the variable-data tool runs its
// document commands: shown modally, it runs the command when it is
// activated and closes itself by its timer once the command returned.

#include <cstdint>
#include <functional>

#include "platform/ui/Forms.h"
#include "plugin/core/ZelkDialog.h"

namespace zelk {

class TVariable2014WaitFm : public TForm {
  ZELK_COMPONENT(TVariable2014WaitFm, TForm)
 public:
  TVariable2014WaitFm();

  TLabel* Label1;
  TTimer* Timer1;
  // Long runs show how far they are and offer Stop, which takes the run
  // back.
  TWaitProgress Progress;
  // Set by the timer: the window may close. Until then the user cannot
  // close it.
  bool CanClose = true;
  // What the window runs when it is shown.
  std::function<void(TVariable2014WaitFm&)> Command;

  void FormCreate(TObject* sender);
  void FormActivate(TObject* sender);
  void FormCloseQuery(TObject* sender, bool& canClose);
  void Timer1Timer(TObject* sender);
};

// Runs of more copies than this show their progress and offer Stop.
inline constexpr int64_t kVariableOfferStopAbove = 100;

}  // namespace zelk
