#include "plugin/cutting/PlotProgressForm.h"

#include "platform/ui/FormBuilders.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

TPlotProgressFm::TPlotProgressFm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "PlotProgressFm",
                         .caption = kZelkCaption,
                         .clientWidth = 300,
                         .clientHeight = 35,
                         .border = TBorderStyle::bsToolWindow,
                         .icons = 0,
                         .scaled = true});
  ProgressBar1 = PlaceControl<TProgressBar>(this, this, "ProgressBar1", 8, 9, 284, 17);

  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TPlotProgressFm::FormCreate(TObject*) {
  ToolWindowStyle = true;
  KeyPreview = true;
}

void TPlotProgressFm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) Close();
}

}  // namespace zelk
