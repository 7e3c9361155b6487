#include "plugin/cutting/PlotPreviewForm.h"

#include <algorithm>

namespace zelk {

TPlotPreviewFm::TPlotPreviewFm(TComponent* owner) : TForm(owner) {
  SetName("PlotPreviewFm");
  SetCaption("Zelk 6");
  BorderStyle = TBorderStyle::bsSizeable;
  SetFormStyle(TFormStyle::fsStayOnTop);
  Position = TPosition::poScreenCenter;
  SetClientWidth(1000);
  SetClientHeight(500);

  ScrollBox1 = Make<TScrollBox>();
  ScrollBox1->SetName("ScrollBox1");
  ScrollBox1->SetParent(this);
  ScrollBox1->SetBounds(0, 0, 1000, 459);

  Image1 = Make<TImage>();
  Image1->SetName("Image1");
  Image1->SetParent(ScrollBox1);
  Image1->SetBounds(0, 0, 980, 454);

  Button1 = Make<TButton>();
  Button1->SetName("Button1");
  Button1->SetParent(this);
  Button1->SetBounds(917, 467, 75, 25);
  Button1->SetCaption("OK");
  Button1->ModalResult = mrOk;
  Button1->Default = true;

  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TPlotPreviewFm::FormCreate(TObject*) {
  ToolWindowStyle = true;
  KeyPreview = true;
}

void TPlotPreviewFm::FormActivate(TObject*) {
  // The job starts at the bottom of the media: show that end first.
  if (activated_) return;
  activated_ = true;
  ScrollBox1->VertPosition = std::max(0, Image1->Height() - ScrollBox1->ClientHeight());
}

void TPlotPreviewFm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) Close();
}

}  // namespace zelk
