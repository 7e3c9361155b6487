#pragma once
// The progress window of the multiply tool, shown while the copies are
// made and grouped.

#include "platform/ui/Forms.h"

namespace zelk {

class TMultProgressFm : public TForm {
  ZELK_COMPONENT(TMultProgressFm, TForm)
 public:
  explicit TMultProgressFm(TComponent* owner = nullptr);

  TProgressBar* ProgressBar1;

  void FormCreate(TObject* sender);
  // Esc hides the window; the copies are still made.
  void FormKeyPress(TObject* sender, char32_t& key);
};

}  // namespace zelk
