#pragma once
// The small "Wait..." window in which the variable-data tool runs its
// document commands: shown modally, it runs the command when it is
// activated and closes itself by its timer once the command returned.

#include <functional>

#include "platform/ui/Forms.h"

namespace zelk {

class TVariable2014WaitFm : public TForm {
  ZELK_COMPONENT(TVariable2014WaitFm, TForm)
 public:
  TVariable2014WaitFm();

  TLabel* Label1;
  TTimer* Timer1;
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

}  // namespace zelk
