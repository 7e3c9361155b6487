/*
 * Builds a resizable window with an image inside a scroll box and an OK button. The constructor
 * places the controls and connects the handlers before DoCreate runs. On first activation the view
 * scrolls to the lower end of the image.
 */
#include "plugin/cutting/PlotPreviewForm.h"

#include <algorithm>

#include "platform/ui/FormBuilders.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

TPlotPreviewFm::TPlotPreviewFm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "PlotPreviewFm",
                         .caption = kZelkCaption,
                         .clientWidth = 1000,
                         .clientHeight = 500,
                         .border = TBorderStyle::bsSizeable,
                         .icons = biSystemMenu | biMinimize | biMaximize,
                         .scaled = true});
  ScrollBox1 = PlaceControl<TScrollBox>(this, this, "ScrollBox1", 0, 0, 1000, 459);
  Image1 = PlaceControl<TImage>(this, ScrollBox1, "Image1", 0, 0, 980, 454);
  Button1 = MakeButton(this, this, "Button1", "OK", 917, 467);
  // Default lets Enter press this button.
  Button1->ModalResult = mrOk;
  Button1->Default = true;

  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TPlotPreviewFm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepWindow); }

void TPlotPreviewFm::FormActivate(TObject*) {
  // The job starts at the bottom of the media: show that end first.
  if (activated_) return;
  // Later activations keep the place the user has scrolled to.
  activated_ = true;
  // An image 2000 high in a 459 high view scrolls to 1541; a shorter image stays at 0.
  ScrollBox1->SetVertPosition(std::max(0, Image1->Height() - ScrollBox1->ClientHeight()));
}

void TPlotPreviewFm::FormKeyPress(TObject*, char32_t& key) {
  // 27 is Escape.
  if (key == 27) Close();
}

}  // namespace zelk
