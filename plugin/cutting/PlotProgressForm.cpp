/*
 * Builds a small window around a progress bar and connects its handlers before DoCreate runs; the
 * code that shows the window moves the bar.
 */
#include "plugin/cutting/PlotProgressForm.h"

#include "plugin/core/ZelkDialog.h"

namespace zelk {

TPlotProgressFm::TPlotProgressFm(TComponent* owner) : TForm(owner) {
  ProgressBar1 = MakeProgressWindow(*this, "PlotProgressFm");

  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TPlotProgressFm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepWindow); }

void TPlotProgressFm::FormKeyPress(TObject*, char32_t& key) {
  // Escape only closes the window here.
  if (key == 27) Close();
}

}  // namespace zelk
