#pragma once
// Effect 4 of tool 31, "Advanced contour": a live contour of the host round
// the selected shapes, drawn outwards in steps of Offset with red outlines
// and white fills, with bevelled, round or square corners. Every Apply
// groups the shapes selected at that moment and contours the group; the
// contour stays linked to it (the host redraws it when the group changes).
//
// Settings: C:\Zelk\Zelk6\ini\TFXContourFm\config.ini, section "Form".

#include <memory>

#include "plugin/effects/Effects2014FormDialog.h"

namespace zelk {

class Bitmap;

// The corner kinds of the contour and magic trim dialogs, item by item, as
// the host's contour takes them: the ends of open lines and the joins.
struct TContourCorner {
  const char* Caption;
  int EndKind;
  int CornerKind;
};
inline constexpr int kContourCornerCount = 3;
// Item 0 "Bevel", 1 "Round", 2 "Square"; an index out of range gives item 0.
const TContourCorner& ContourCorner(int index);
// The picture of a corner kind: a pointed shape with its contour.
std::shared_ptr<Bitmap> ContourCornerPicture(int index, int width, int height);

class TFXContourFm : public TFXEffectFm {
  ZELK_COMPONENT(TFXContourFm, TFXEffectFm)
 public:
  static constexpr int Effect = 4;
  explicit TFXContourFm(TComponent* owner = nullptr);

  TGroupBox* GroupBox1;  // "Contour"
  // The corner kind of each Corner item; the one chosen is visible.
  TImage* Image1;
  TImage* Image2;
  TImage* Image3;
  TImageList* CornerImages;  // the small pictures of the Corner list
  TLabel* CornerLabel;
  TComboBox* Corner;  // owner-drawn: "Bevel", "Round", "Square"
  TLabel* OffsetLabel;
  TZelkSpinEdit* Offset;  // mm between steps, 0.001 .. 10000
  TLabel* StepsLabel;
  TZelkSpinEdit* Steps;  // 1 .. 10

  void CornerChange(TObject* sender);
  void CornerDrawItem(TWinControl* control, int index, Bitmap& item, TOwnerDrawState state);

 protected:
  void ReadValues() override;
  void ApplyWork(const HostDocumentRef& document) override;
  void UpdateControls() override;

 private:
  int corner_ = 1, steps_ = 1;
  double offset_ = 1;
};

// Effect 4's launcher.
void RunFXContour();

}  // namespace zelk
