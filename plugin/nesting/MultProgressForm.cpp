/*
 * Builds a small window with a progress bar and a Stop button that stays hidden until OfferStop
 * makes room for it. Pressing Stop only sets a flag, which Stopped returns; nothing here
 * interrupts the work.
 */
#include "plugin/nesting/MultProgressForm.h"

#include "platform/ui/FormBuilders.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

TMultProgressFm::TMultProgressFm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "MultProgressFm", .caption = kZelkCaption, .clientWidth = 300, .clientHeight = 42});
  ProgressBar1 = PlaceControl<TProgressBar>(this, this, "ProgressBar1", 9, 14, 280, 16);
  ButtonStop = MakeButton(this, this, "ButtonStop", "Stop", 112, 40);
  ButtonStop->SetVisible(false);
  ButtonStop->OnClick = [this](TObject*) { stopped_ = true; };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TMultProgressFm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

// For a button 24 high at top 40, the client height becomes 40 + 24 + 8 = 72, in place of 42.
void TMultProgressFm::OfferStop() {
  // Measured on the button, which carries the form's scale.
  SetClientHeight(ButtonStop->Top() + ButtonStop->Height() + ButtonStop->Height() / 3);
  ButtonStop->SetVisible(true);
}

void TMultProgressFm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) Close();
}

}  // namespace zelk
