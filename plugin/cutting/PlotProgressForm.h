#pragma once
// The small progress window that the cut/plot tool shows while it prepares
// the job before its dialog opens.

#include "platform/ui/Forms.h"

namespace zelk {

class TPlotProgressFm : public TForm {
  ZELK_COMPONENT(TPlotProgressFm, TForm)
 public:
  explicit TPlotProgressFm(TComponent* owner = nullptr);

  TProgressBar* ProgressBar1;

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
};

}  // namespace zelk
