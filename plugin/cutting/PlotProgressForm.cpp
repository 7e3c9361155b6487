#include "plugin/cutting/PlotProgressForm.h"

namespace zelk {

TPlotProgressFm::TPlotProgressFm(TComponent* owner) : TForm(owner) {
  SetName("PlotProgressFm");
  SetCaption("Zelk 6");
  BorderStyle = TBorderStyle::bsToolWindow;
  BorderIcons = 0;
  SetFormStyle(TFormStyle::fsStayOnTop);
  Position = TPosition::poScreenCenter;
  SetClientWidth(300);
  SetClientHeight(35);

  ProgressBar1 = Make<TProgressBar>();
  ProgressBar1->SetName("ProgressBar1");
  ProgressBar1->SetParent(this);
  ProgressBar1->SetBounds(8, 9, 284, 17);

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
