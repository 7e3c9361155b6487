#pragma once
// Tool 15, "Smart divider": every selected curve broken into one shape per
// outer contour with the holes inside it, coloured as the source or plain
// grey, as the user chooses once per session. The work runs behind a small
// "Wait..." window.

#include "platform/ui/Forms.h"

namespace zelk {

// The colour choice of the session: 0 not asked yet, 1 the source's fill and
// outline, 2 no outline and a grey fill.
struct TSmartDivideChoice {
  int Choice = 0;
};

class TSmartDivide2014Fm : public TForm {
  ZELK_COMPONENT(TSmartDivide2014Fm, TForm)
 public:
  explicit TSmartDivide2014Fm(TComponent* owner = nullptr);

  TLabel* Label1;  // "Wait..."
  TTimer* Timer1;

  void FormCreate(TObject* sender);
  void FormActivate(TObject* sender);
  void Timer1Timer(TObject* sender);

 private:
  bool started_ = false;  // a box shown by the work activates the window again
};

// Divides the selected curves in one undo step "DivideCurve". A host failure
// stops the run and says "Unable to proceed." with the reason; the pieces
// made so far stay in the step.
void SmartDivide();

void RunSmartDivider();

}  // namespace zelk
