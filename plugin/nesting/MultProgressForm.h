#pragma once
// The progress window of the multiply tool, shown while the copies are
// made and grouped. For a large block it offers Stop, which takes the
// whole run back.

#include "platform/ui/Forms.h"

namespace zelk {

class TMultProgressFm : public TForm {
  ZELK_COMPONENT(TMultProgressFm, TForm)
 public:
  explicit TMultProgressFm(TComponent* owner = nullptr);

  TProgressBar* ProgressBar1;
  TButton* ButtonStop;  // shown for a large block only (OfferStop)

  // Shows Stop below the bar.
  void OfferStop();
  // Whether the user pressed Stop.
  bool Stopped() const { return stopped_; }

  void FormCreate(TObject* sender);
  // Esc hides the window; the copies are still made.
  void FormKeyPress(TObject* sender, char32_t& key);

 private:
  bool stopped_ = false;
};

}  // namespace zelk
