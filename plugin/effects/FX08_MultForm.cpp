// Effect 8, the random copy.

#include "plugin/effects/FX08_MultForm.h"

#include <cmath>
#include <cstdint>

#include "platform/base/Random.h"
#include "platform/host/HostShape.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

namespace {

// Scatters copies of a source shape at random, with optional random scaling and turning.
// ReadValues copies the controls into fields and ApplyWork makes the copies one by one from them.
// The sequence of random draws is part of the behaviour: adding, dropping or reordering one
// changes the later copies of a seeded run.
constexpr int kClientWidth = 300;

// A random whole number from 0 to below the range (truncated); 0 for a
// range of 0, which still takes its number from the generator, so that
// every copy takes four whatever the values.
int32_t Draw(double range) {
  // A range of 0.9 truncates to 0 and takes the Random(1) branch, whose result is 0.
  const auto n = static_cast<int32_t>(std::trunc(range));
  return n > 0 ? Random(n) : Random(1);
}

}  // namespace

TFXMultFm::TFXMultFm(TComponent*) : TFXEffectFm(EffectPattern(Effect), nullptr) {
  SetDialogFrame(*this, {.name = "FXMultFm", .caption = kZelkCaption, .clientWidth = kClientWidth});
  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Random copy", 8, 4, kClientWidth - 16, 0);
  int y = 20;
  OptionsLabel = MakeRowLabel(this, GroupBox1, "OptionsLabel", "Options", kRowLabelLeft, y, kRowLabelWidth);
  y += 24;
  Quantity = MakeFieldRow(GroupBox1, y, {"QuantityLabel", "Count", "Quantity", 1, 1000, 50, false, true, vtInteger, 0},
                          QuantityLabel);
  y += 28;
  DX = MakeFieldRow(GroupBox1, y, {"DXLabel", "Area width", "DX", 0, 10000, 1000, true, true}, DXLabel);
  y += 28;
  DY = MakeFieldRow(GroupBox1, y, {"DYLabel", "Area height", "DY", 0, 10000, 1000, true, true}, DYLabel);
  y += 30;
  Scale = MakeCheckBox(this, GroupBox1, "Scale", "Scale", kRowLabelLeft + 12, y, true, kRowLabelWidth - 12);
  Rotate = MakeCheckBox(this, GroupBox1, "Rotate", "Rotate", kRowFieldLeft, y, true, kRowFieldWidth);
  FinishEffectFrame(GroupBox1, y + 28, kClientWidth);
  DoCreate();
}

void TFXMultFm::ReadValues() {
  count_ = static_cast<int>(std::trunc(Quantity->Value()));
  dx_ = DX->Value();
  dy_ = DY->Value();
  scale_ = Scale->Checked();
  rotate_ = Rotate->Checked();
}

void TFXMultFm::ApplyWork(const HostDocumentRef&) {
  const HostShapeRef& source = Source;
  for (int i = 0; i < count_; ++i) {
    // Two statements, since the order in which function arguments are evaluated is not fixed. With
    // dy_ = 1000 the draw is 0 to 1999999, which becomes an offset of -1000 to 999.999 mm.
    const int32_t ry = Draw(dy_ * 1000 * 2);
    const int32_t rx = Draw(dx_ * 2 * 1000);
    const HostShapeRef copy = HostDuplicateShape(source, rx / 1000.0 - dx_, ry / 1000.0 - dy_);
    // Drawn outside the test, like the angle below, so that switching Scale off leaves the
    // following numbers unchanged.
    const int32_t s = Random(100) + 50;
    if (scale_) {
      // About the document's own reference point.
      HostSetSizeWidth(copy, HostGetSizeWidth(copy) * s / 100);
      HostSetSizeHeight(copy, s * HostGetSizeHeight(copy) / 100);
    }
    const int32_t r = Random(360);
    if (rotate_) HostSetRotationAngle(copy, r);
  }
}

void RunFXMult() { RunEffectDialog<TFXMultFm>(); }

}  // namespace zelk
