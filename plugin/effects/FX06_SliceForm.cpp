// Effect 6, the slice.

#include "plugin/effects/FX06_SliceForm.h"

#include <cmath>

#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostShape.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

namespace {

constexpr int kClientWidth = 300;

// 1 + f + f^2 + ... + f^(n-1), summed term by term as the strips are laid.
double SumOfPowers(double f, int n) {
  double sum = 0, term = 1;
  for (int i = 0; i < n; ++i, term *= f) sum += term;
  return sum;
}

}  // namespace

TSliceLayout SliceGaps(double extent, int count, double width, double stripFactor, double gapFactor) {
  TSliceLayout layout;
  const double free = extent - width * SumOfPowers(stripFactor, count);
  if (free < 0) return layout;
  layout.Fits = true;
  const double firstGap = free / SumOfPowers(gapFactor, count - 1);
  double at = 0, strip = width, gap = firstGap;
  for (int i = 0; i + 1 < count; ++i, strip *= stripFactor, gap *= gapFactor) {
    at += strip;
    layout.Gaps.push_back({at, at + gap});
    at += gap;
  }
  return layout;
}

TFXSliceFm::TFXSliceFm(TComponent*) : TFXEffectFm(EffectPattern(Effect), nullptr) {
  // Strips down to a thousandth of a millimetre.
  BaseDecimals = 3;
  SetDialogFrame(*this, {.name = "FXSliceFm", .caption = kZelkCaption, .clientWidth = kClientWidth});
  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Slice", 8, 4, kClientWidth - 16, 0);
  int y = 20;
  VariantLabel = MakeRowLabel(this, GroupBox1, "VariantLabel", "Method", kRowLabelLeft, y, kRowLabelWidth);
  Variant = MakeComboBox(this, GroupBox1, "Variant", kRowFieldLeft, y, kRowFieldWidth, {"Horizontal", "Vertical"}, 0);
  Variant->Style = TComboBoxStyle::csDropDownList;
  y += 30;
  LinesLabel = MakeRowLabel(this, GroupBox1, "LinesLabel", "Lines", kRowLabelLeft, y, kRowLabelWidth);
  y += 24;
  Quantity = MakeFieldRow(GroupBox1, y, {"QuantityLabel", "Count", "Quantity", 2, 100, 2, false, true, vtInteger, 0},
                          QuantityLabel);
  y += 28;
  LWidth = MakeFieldRow(GroupBox1, y, {"LWidthLabel", "Width", "LWidth", 0.001, 1000, 10, true, true, vtFloat, 3},
                        LWidthLabel);
  y += 28;
  // The accelerations are factors: whatever the unit, they keep their
  // value and text.
  LAcs = MakeFieldRow(GroupBox1, y, {"LAcsLabel", "Acceleration", "LAcs", 0.2, 5, 1, false, true}, LAcsLabel);
  y += 30;
  SpacesLabel = MakeRowLabel(this, GroupBox1, "SpacesLabel", "Spaces", kRowLabelLeft, y, kRowLabelWidth);
  y += 24;
  SAcs = MakeFieldRow(GroupBox1, y, {"SAcsLabel", "Acceleration", "SAcs", 0.2, 5, 1, false, true}, SAcsLabel);
  FinishEffectFrame(GroupBox1, y + 32, kClientWidth);
  DoCreate();
}

void TFXSliceFm::ReadValues() {
  vertical_ = Variant->ItemIndex() == 1;
  count_ = static_cast<int>(std::trunc(Quantity->Value()));
  width_ = LWidth->Value();
  stripFactor_ = LAcs->Value();
  gapFactor_ = SAcs->Value();
}

void TFXSliceFm::ApplyWork(const HostDocumentRef& document) {
  const HostShapeRef& source = Source;
  const double w = HostGetSizeWidth(source), h = HostGetSizeHeight(source);
  // Across the strips, and along them.
  const double across = vertical_ ? w : h, along = vertical_ ? h : w;
  const TSliceLayout layout = SliceGaps(across, count_, width_, stripFactor_, gapFactor_);
  if (!layout.Fits) {
    ZelkMessageBox(TranslateText("Bad parameters."), MB_OK | MB_ICONERROR);
    return;
  }
  // The gaps as rectangles from the lower edge up, 1 mm longer than the
  // source at both ends, grouped; turned for vertical strips.
  const HostLayerRef layer = HostActiveLayer(HostApp);
  std::vector<HostShapeRef> gaps;
  for (const TSliceGap& g : layout.Gaps) gaps.push_back(HostCreateRectangle(layer, -1, g.High, along + 1, g.Low));
  HostClearSelection(document);
  for (const HostShapeRef& g : gaps) HostSelectShape(g);
  const HostShapeRef cuts = HostGroupSelection(HostSelectionShape(HostApp));
  if (vertical_) HostRotateShape(cuts, -90);
  // The first gap one strip above (right of) the source's lower left corner.
  const double dx = vertical_ ? width_ : -1, dy = vertical_ ? -1 : width_;
  HostSetPositionX(cuts, HostGetPositionX(source) + dx);
  HostSetPositionY(cuts, HostGetPositionY(source) + dy);
  HostShapeBoolean76(cuts, source, 0, 0);
}

void RunFXSlice() { RunEffectDialog<TFXSliceFm>(); }

}  // namespace zelk
