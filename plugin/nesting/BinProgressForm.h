#pragma once
// The run of the rectangle nesting tool and its first progress window, in
// which the sizes of the selected shapes are collected.

#include <functional>
#include <string>

#include "platform/ui/Forms.h"
#include "plugin/nesting/BinEngine.h"
#include "plugin/nesting/BinVars.h"

namespace zelk {

// What one run of the tool keeps from the dialog's confirmation to the
// placement: the parameters of the chosen preset, the boxes of the shapes
// and the origin (X0, Y0), the lower-left corner of the selection when the
// sizes were collected, in millimetres.
struct TRectNestRun {
  TRectNestParams Params;
  TShapeData ShapeData;
  double X0 = 0;
  double Y0 = 0;
};

// Fills run.ShapeData from the selection, in its order: each box is the
// shape's size plus the spacing, in 0.001 mm (rounded half to even). A shape
// that fits the sheet in neither orientation is left out: the selection is
// made of the fitting shapes only. The selection's lower-left corner
// becomes the origin. progress(percent) follows the shapes. Call it with
// the document in millimetres and the lower-left reference point. When no
// shape fits, the selection is left as it was and ShapeData stays empty.
void CollectRectSizes(TRectNestRun& run, const std::function<void(int)>& progress = nullptr);

// The small modal window that collects the sizes as soon as it is shown
// and closes itself right afterwards; it cannot be closed before.
class THarvoProgressFm : public TForm {
  ZELK_COMPONENT(THarvoProgressFm, TForm)
 public:
  explicit THarvoProgressFm(TRectNestRun& run, TComponent* owner = nullptr);

  TProgressBar* ProgressBar1;
  TTimer* Timer1;

  // The reason when the collection failed, else empty.
  std::string Error;
  bool Failed = false;

  void FormCreate(TObject* sender);
  void FormActivate(TObject* sender);
  void FormCloseQuery(TObject* sender, bool& canClose);
  void FormKeyPress(TObject* sender, char32_t& key);
  void Timer1Timer(TObject* sender);

 private:
  TRectNestRun& run_;
  bool collected_ = false;
  bool mayClose_ = true;
};

}  // namespace zelk
