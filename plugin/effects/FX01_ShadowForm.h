#pragma once
// Effects 1 to 3 of tool 31, the shadows: one black shadow shape without
// outline for the source shape (the selection grouped at launch), made by
// host operations in one undo step and replaced by the next Apply. Effect 1,
// "Shadow on wall" (TFXShadowFm, this unit), moves a copy right and up;
// effect 2, "Shadow on floor" (FX02_ShadowDropForm), lays a slanted copy
// on the ground line; effect 3, "Extrude" (FX03_ShadowExtrudeForm), extrudes
// the source towards a vanishing point. The shadow is the part that shows
// beside the source. Two options shape it in each:
//
//   Relief   keeps a gap of ReliefVal between the source and the shadow
//            (the source's outward contour is cut out of the shadow);
//   Contour  widens the shadow by a band of ContourVal around the source
//            (the shadow is made of the source's outward contour, and
//            the band is part of it, lying behind the source).
//
// Settings: C:\Zelk\Zelk6\ini\<dialog class>\config.ini, section "Form":
// the controls by name, lengths in millimetres; saved however the dialog
// closes.

#include <functional>
#include <memory>

#include "platform/host/HostTypes.h"
#include "plugin/core/ZelkNumericEditSpin.h"
#include "plugin/effects/Effects2014FormDialog.h"

namespace zelk {

class Bitmap;

// --- building blocks of the shadows (host shapes, document unit) ---
// A shape that is null stands for nothing: a shadow that vanished (hidden
// wholly behind the source, or inside the relief) is no failure, it is
// simply not there.

// The outward contour of x, width wide, as one new shape: one step with
// mitred corners and square ends, black, separated from x.
HostShapeRef ShadowContour(const HostShapeRef& x, double width);
// The part of a outside b (the host's trim, called on b with target a).
// keep: both stay in the document, else both go. Null when nothing of a
// is left, or a is null.
HostShapeRef ShadowTrimmed(const HostShapeRef& a, const HostShapeRef& b, bool keep);
// b welded with a (the host's weld, called on b with target a): the union,
// in a's place. keep as above. With one of them null, the other (a copy
// when keep).
HostShapeRef ShadowWelded(const HostShapeRef& b, const HostShapeRef& a, bool keep);
// Deletes a shape of the work; nothing for null.
void DeleteShadowPart(const HostShapeRef& x);
// Puts the shadow directly behind the source; nothing for null.
void PutShadowBehind(const HostShapeRef& shadow, const HostShapeRef& source);
// The shadow's look: no outline and a black uniform fill; nothing for null.
void FinishShadow(const HostShapeRef& shadow);

// The picture of a shadow dialog: the effect's shadow with or without
// relief and contour, at width x height pixels.
std::shared_ptr<Bitmap> ShadowPicture(int effect, bool relief, bool contour, int width, int height);

// What the three shadow dialogs share: the group box with the four
// pictures, the Relief and Contour options, the units, Apply and Cancel.
class TFXShadowBaseFm : public TFXEffectFm {
  ZELK_COMPONENT(TFXShadowBaseFm, TFXEffectFm)
 public:
  TGroupBox* GroupBox1 = nullptr;
  // Image1 neither option, Image2 relief only, Image3 contour only,
  // Image4 both: the one of the two boxes is visible.
  TImage* Image1 = nullptr;
  TImage* Image2 = nullptr;
  TImage* Image3 = nullptr;
  TImage* Image4 = nullptr;
  TLabel* ReliefLabel = nullptr;
  TCheckBox* RelifCB = nullptr;
  TLabel* ReliefWidthLabel = nullptr;
  TZelkSpinEdit* ReliefVal = nullptr;
  TLabel* ContourLabel = nullptr;
  TCheckBox* ContourCB = nullptr;
  TLabel* ContourWidthLabel = nullptr;
  TZelkSpinEdit* ContourVal = nullptr;

  void RelifCBClick(TObject* sender);
  void ContourCBClick(TObject* sender);

 protected:
  // The frame and the group box with its caption and the pictures; the
  // effect's own rows go below kShadowRowsTop.
  TFXShadowBaseFm(const TEffectPattern& pattern, const char* name, const char* caption);
  static constexpr int kShadowRowsTop = 136;
  // A row of the group box: its label at the left, the field's left.
  static constexpr int kLabelLeft = kRowLabelLeft, kLabelWidth = kRowLabelWidth, kFieldLeft = kRowFieldLeft,
                       kFieldWidth = kRowFieldWidth;
  // The Relief and Contour options from top down, with the defaults given
  // and the caption of their check boxes, then the units, the buttons and
  // the frame's height.
  void MakeShadowOptions(int top, double defaultWidth, const char* enabledCaption);
  // A row of the group box at top (MakeFieldRow).
  using ValueRow = FieldRow;
  TZelkSpinEdit* MakeValueRow(int top, const ValueRow& row, TLabel*& label);

  void UpdateControls() override;

  // The values of the options as Apply read them.
  bool Relief = false, Contour = false;
  double ReliefWidth = 0, ContourWidth = 0;
  void ReadShadowOptions();

  // The shadow of the source by the options, for the shadows that cast a
  // copy: beside(source) is the source's copy less the source, cast(x) the
  // copy of a contour x as it falls (which the source then covers in part).
  using ShadowCopy = std::function<HostShapeRef(const HostShapeRef&)>;
  HostShapeRef CastShadow(const ShadowCopy& beside, const ShadowCopy& cast);
};

class TFXShadowFm : public TFXShadowBaseFm {
  ZELK_COMPONENT(TFXShadowFm, TFXShadowBaseFm)
 public:
  static constexpr int Effect = 1;
  explicit TFXShadowFm(TComponent* owner = nullptr);

  TLabel* OffsetLabel;
  TLabel* OffsetRightLabel;
  TZelkSpinEdit* OffsetRight;  // mm to the right
  TLabel* OffsetTopLabel;
  TZelkSpinEdit* OffsetTop;  // mm up

 protected:
  void ReadValues() override;
  void ApplyWork(const HostDocumentRef& document) override;

 private:
  double dx_ = 0, dy_ = 0;
};

// Effect 1's launcher.
void RunFXShadow();

}  // namespace zelk
