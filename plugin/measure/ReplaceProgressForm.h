#pragma once
// The small window that runs a replacement of tool 47 while it is shown: it
// starts the work once it is active, shows its progress, and closes itself
// on its timer 10 ms after the work has returned.

#include <optional>
#include <string>

#include "platform/ui/Forms.h"
#include "plugin/measure/ReplaceForm.h"

namespace zelk {

class TReplaceProgressFm : public TForm {
  ZELK_COMPONENT(TReplaceProgressFm, TForm)
 public:
  explicit TReplaceProgressFm(const TReplaceState& state, TComponent* owner = nullptr);

  TProgressBar* ProgressBar1;
  TTimer* Timer1;

  // 2 runs the replacement; any other mode only closes again.
  int RunMode = 0;
  // Why the work failed, when it failed.
  std::optional<std::string> Failure;

  void FormCreate(TObject* sender);
  void FormActivate(TObject* sender);
  void Timer1Timer(TObject* sender);

 private:
  const TReplaceState& state_;
  bool started_ = false;  // activation may come again; the work runs once
  bool done_ = false;     // the work has returned
};

}  // namespace zelk
