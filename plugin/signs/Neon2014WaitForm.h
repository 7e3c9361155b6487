#pragma once
// The neon layouts' "Wait..." window: shown modally, it runs the layout of
// its method once when it first becomes active and closes itself by its
// timer once the layout returned.

#include <string>

#include "platform/ui/Forms.h"

namespace zelk {

class TNeon2014WaitFm : public TForm {
  ZELK_COMPONENT(TNeon2014WaitFm, TForm)
 public:
  explicit TNeon2014WaitFm(TComponent* owner = nullptr);

  TLabel* Label1;  // "Wait..."
  TTimer* Timer1;
  // The layout to run: 0 and 1 the tubes, 2 the fill; others nothing.
  int ProcedureIndex = 0;
  // Why the layout stopped when an error escaped it (told once the window
  // is gone).
  std::string Failure;
  bool Failed = false;

  void FormCreate(TObject* sender);
  void FormActivate(TObject* sender);
  void Timer1Timer(TObject* sender);

 private:
  bool started_ = false;
};

}  // namespace zelk
