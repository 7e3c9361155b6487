#pragma once
// The second progress window of the rectangle nesting tool, shown while the
// strategies run and the result is placed, and the placement itself.

#include <functional>

#include "platform/ui/Forms.h"
#include "plugin/nesting/BinEngine.h"
#include "plugin/nesting/BinProgressForm.h"

namespace zelk {

class THarvoProgressFm2 : public TForm {
  ZELK_COMPONENT(THarvoProgressFm2, TForm)
 public:
  explicit THarvoProgressFm2(TComponent* owner = nullptr);

  TProgressBar* ProgressBar1;

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
};

// Applies a packing to the document as one undo step "Nesting": the sheet
// outlines when the run asks for them (red, 0.01 mm, no fill), then every
// placed shape turned by 90 degrees when the packing turned it and moved to
// its place on its sheet. Sheets wider than tall are stacked upwards at 1.2
// sheet widths left of the origin with gaps of a fifth of a sheet; other
// sheets stand side by side to the left of it. Shapes left unplaced stay
// where they are. progress(percent) follows the shapes. Call it with the
// document in millimetres and the lower-left reference point. A host
// failure takes the whole step back and passes on.
void PlaceRectNestingResult(const TRectNestRun& run, const TNestResult& result,
                            const std::function<void(int)>& progress = nullptr);

}  // namespace zelk
