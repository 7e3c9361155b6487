#pragma once
// The large preview of the cut/plot tool: the sheet with the job and the
// knife's pen-up moves, in a window that scrolls along the media.

#include "platform/ui/Forms.h"

namespace zelk {

class TPlotPreviewFm : public TForm {
  ZELK_COMPONENT(TPlotPreviewFm, TForm)
 public:
  explicit TPlotPreviewFm(TComponent* owner = nullptr);

  TScrollBox* ScrollBox1;
  TImage* Image1;
  TButton* Button1;

  void FormCreate(TObject* sender);
  void FormActivate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);

 private:
  bool activated_ = false;
};

}  // namespace zelk
