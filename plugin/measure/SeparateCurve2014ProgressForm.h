#pragma once
// The small window that tool 34 shows while it cuts: shown modally, it runs
// the work when it is activated and closes itself by its timer right after.

#include "platform/ui/Forms.h"

namespace zelk {

struct TSeparateCurveRun;

class TSeparateCurveProgressFm : public TForm {
  ZELK_COMPONENT(TSeparateCurveProgressFm, TForm)
 public:
  explicit TSeparateCurveProgressFm(TComponent* owner = nullptr);

  TProgressBar* ProgressBar1;
  TTimer* Timer1;
  bool CanClose = false;
  // The run to work on (none: nothing is done).
  TSeparateCurveRun* Run = nullptr;

  void FormCreate(TObject* sender);
  void FormActivate(TObject* sender);
  void Timer1Timer(TObject* sender);
};

}  // namespace zelk
