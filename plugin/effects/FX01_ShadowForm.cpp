// The shadows' building blocks, what their dialogs share, and effect 1,
// the shadow on the wall.

#include "plugin/effects/FX01_ShadowForm.h"

#include "platform/canvas/Bitmap.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostEffects.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

// --- building blocks ---

namespace {

// The shadows are put together from a few host operations on shapes: contour, trim, weld and
// duplicate. CastShadow chooses the combination from the relief and contour options and gets the
// part that differs between effects through two callbacks: cast makes the plain shadow copy of a
// shape, beside the shadow used when no contour is wanted. An Apply first copies the fields into
// members, then ApplyWork runs CastShadow and gives its result to FinishShadow, which removes the
// outline and fills it black. The intermediate shapes are real shapes in the document, so each
// step has to consume or delete the ones it no longer needs.
HostColorRef Black() { return HostCreateRGBColor(HostApp, 0, 0, 0); }
// The host calls take the keep flags as integers, -1 for yes and 0 for no.
int KeepFlag(bool keep) { return keep ? -1 : 0; }

}  // namespace

// The contour is made as a live effect on x and then separated, which turns it into a shape of its
// own; that shape is returned and x stays usable for the next step.
HostShapeRef ShadowContour(const HostShapeRef& x, double width) {
  const HostEffectRef contour = HostCreateContour(x, HostContourDirection::Outside, width, 1, 0, Black(), Black(),
                                                  Black(), 0, 0, HostContourEnd::Square, HostContourCorner::Mitre, 0.0);
  return HostShapesItem(HostRangeShapes(HostSeparateEffect(contour)), 1);
}

// Gives a less b. With keep both inputs stay in the document and the caller must delete them;
// without it both are used up, which is why b is deleted even when there is no a to cut.
HostShapeRef ShadowTrimmed(const HostShapeRef& a, const HostShapeRef& b, bool keep) {
  if (!a) {
    if (!keep) DeleteShadowPart(b);
    return nullptr;
  }
  // The cutting shape goes first and the shape being cut second, the reverse of this function's
  // own parameters.
  return HostShapeBoolean76(b, a, KeepFlag(keep), KeepFlag(keep));
}

HostShapeRef ShadowWelded(const HostShapeRef& b, const HostShapeRef& a, bool keep) {
  if (a && b) return HostShapeBoolean75(b, a, KeepFlag(keep), KeepFlag(keep));
  const HostShapeRef& only = a ? a : b;
  if (!only) return nullptr;
  // With only one shape there is nothing to weld. Under keep the caller still owns the input, so
  // the result is a copy in the same place; otherwise the input itself becomes the result.
  return keep ? HostDuplicateShape(only, 0, 0) : only;
}

void DeleteShadowPart(const HostShapeRef& x) {
  if (x) HostDeleteShape(x);
}

void PutShadowBehind(const HostShapeRef& shadow, const HostShapeRef& source) {
  if (shadow) HostPlaceBehind(shadow, source);
}

void FinishShadow(const HostShapeRef& shadow) {
  if (!shadow) return;
  HostSetNoOutline(HostShapeOutline(shadow));
  HostSetUniformFill(HostShapeFill(shadow), Black());
}

// --- what the shadow dialogs share ---

namespace {

constexpr int kClientWidth = 300, kGroupWidth = 284;
// The pictures' designed place in the group box; drawn at twice the size,
// so that they stay sharp when the dialog is scaled.
constexpr int kPictureLeft = 10, kPictureTop = 18, kPictureWidth = 264, kPictureHeight = 110;

// All four pictures share one rectangle, so they lie on top of each other until UpdateControls
// leaves a single one visible.
TImage* MakeShadowImage(TForm* form, TWinControl* parent, const char* name, int effect, bool relief, bool contour) {
  auto* image = PlaceControl<TImage>(form, parent, name, kPictureLeft, kPictureTop, kPictureWidth, kPictureHeight);
  image->Center = true;
  image->Stretch = true;
  image->Proportional = true;
  image->Picture = ShadowPicture(effect, relief, contour, 2 * kPictureWidth, 2 * kPictureHeight);
  image->PictureChanged();
  return image;
}

}  // namespace

TFXShadowBaseFm::TFXShadowBaseFm(const TEffectPattern& pattern, const char* name, const char* caption)
    : TFXEffectFm(pattern, nullptr) {
  SetDialogFrame(*this, {.name = name, .caption = kZelkCaption, .clientWidth = kClientWidth});
  // The height 0 is provisional: FinishEffectFrame sets it, and the client height, once the
  // position of the last row is known.
  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", caption, 8, 4, kGroupWidth, 0);
  const int effect = pattern.Number;
  Image1 = MakeShadowImage(this, GroupBox1, "Image1", effect, false, false);
  Image2 = MakeShadowImage(this, GroupBox1, "Image2", effect, true, false);
  Image3 = MakeShadowImage(this, GroupBox1, "Image3", effect, false, true);
  Image4 = MakeShadowImage(this, GroupBox1, "Image4", effect, true, true);
}

// Each section takes a heading with its check box at y and the width row at y + 24; the second
// section starts 56 below the first. This must come after a dialog's own rows, because it also
// closes the frame: with the units row at top + 116 the group box becomes top + 149 high.
void TFXShadowBaseFm::MakeShadowOptions(int top, double defaultWidth, const char* enabledCaption) {
  const auto section = [&](const char* heading, const char* headingName, TLabel*& label, const char* boxName,
                           TCheckBox*& box, const char* widthName, TLabel*& widthLabel, const char* fieldName,
                           TZelkSpinEdit*& field, int y) {
    label = MakeRowLabel(this, GroupBox1, headingName, heading, kLabelLeft, y, kLabelWidth);
    box = MakeCheckBox(this, GroupBox1, boxName, enabledCaption, kFieldLeft, y + 2, true, kFieldWidth);
    field = MakeValueRow(y + 24, {widthName, "Width", fieldName, 0.01, 1000, defaultWidth, true, true}, widthLabel);
  };
  section("Relief", "ReliefLabel", ReliefLabel, "RelifCB", RelifCB, "ReliefWidthLabel", ReliefWidthLabel, "ReliefVal",
          ReliefVal, top);
  section("Contour", "ContourLabel", ContourLabel, "ContourCB", ContourCB, "ContourWidthLabel", ContourWidthLabel,
          "ContourVal", ContourVal, top + 56);
  FinishEffectFrame(GroupBox1, top + 116, kClientWidth);

  // UpdateControls reads both boxes and sets both width fields, so the handlers are attached only
  // when both sections exist.
  RelifCB->OnClick = [this](TObject* s) { RelifCBClick(s); };
  ContourCB->OnClick = [this](TObject* s) { ContourCBClick(s); };
}

TZelkSpinEdit* TFXShadowBaseFm::MakeValueRow(int top, const ValueRow& row, TLabel*& label) {
  return MakeFieldRow(GroupBox1, top, row, label);
}

// The four conditions exclude each other and cover every combination, so exactly one picture
// shows. A disabled width field keeps its value.
void TFXShadowBaseFm::UpdateControls() {
  const bool relief = RelifCB->Checked(), contour = ContourCB->Checked();
  Image1->SetVisible(!relief && !contour);
  Image2->SetVisible(relief && !contour);
  Image3->SetVisible(!relief && contour);
  Image4->SetVisible(relief && contour);
  ReliefVal->SetEnabled(relief);
  ContourVal->SetEnabled(contour);
}

void TFXShadowBaseFm::RelifCBClick(TObject*) { UpdateControls(); }
void TFXShadowBaseFm::ContourCBClick(TObject*) { UpdateControls(); }

HostShapeRef TFXShadowBaseFm::CastShadow(const ShadowCopy& beside, const ShadowCopy& cast) {
  const HostShapeRef& source = Source;
  if (!Relief && !Contour) return beside(source);
  if (Relief && !Contour) {
    // Less the relief contour too.
    const HostShapeRef s = beside(source);
    const HostShapeRef r = ShadowContour(source, ReliefWidth);
    // The relief contour also covers the source, so a gap opens between source and shadow. For a
    // square from 0 to 50 moved by 10 with a relief of 1, the shadow begins at 51 instead of 50.
    // The trim keeps its inputs, hence the two deletions after it.
    const HostShapeRef shadow = ShadowTrimmed(s, r, true);
    DeleteShadowPart(s);
    DeleteShadowPart(r);
    return shadow;
  }
  if (!Relief) {
    // The band round the source with its cast copy, behind the source.
    const HostShapeRef c = ShadowContour(source, ContourWidth);
    // The copy is cast from c before the weld, which then uses up both, so nothing is left to
    // delete.
    const HostShapeRef shadow = ShadowWelded(c, cast(c), false);
    // Nothing has been cut out for the source here, so the black shadow would cover it if it
    // stayed in front.
    PutShadowBehind(shadow, source);
    return shadow;
  }
  // The band beyond the relief with its cast copy, less the relief: a ring
  // that keeps its distance from the source.
  const HostShapeRef r = ShadowContour(source, ReliefWidth);
  // This contour is measured from r, not from the source: relief 1 and contour 2 put the outer
  // edge 3 away from the source.
  const HostShapeRef c = ShadowContour(r, ContourWidth);
  const HostShapeRef w = ShadowWelded(c, cast(c), false);
  // Without keep the trim uses up w and r. r has to last until here, as both the base of c and the
  // cutter.
  return ShadowTrimmed(w, r, false);
}

// The widths are read even when their boxes are off; CastShadow then ignores them.
void TFXShadowBaseFm::ReadShadowOptions() {
  Relief = RelifCB->Checked();
  Contour = ContourCB->Checked();
  ReliefWidth = ReliefVal->Value();
  ContourWidth = ContourVal->Value();
}

// --- effect 1: the shadow on the wall ---

TFXShadowFm::TFXShadowFm(TComponent*) : TFXShadowBaseFm(EffectPattern(Effect), "FXShadowFm", "Shadow on the wall") {
  int y = kShadowRowsTop;
  OffsetLabel = MakeRowLabel(this, GroupBox1, "OffsetLabel", "Offset", kLabelLeft, y, kLabelWidth);
  y += 24;
  OffsetRight =
      MakeValueRow(y, {"OffsetRightLabel", "Right", "OffsetRight", 0, 1000, 10, true, true}, OffsetRightLabel);
  y += 28;
  OffsetTop = MakeValueRow(y, {"OffsetTopLabel", "Top", "OffsetTop", 0, 1000, 10, true, true}, OffsetTopLabel);
  // Counted from kShadowRowsTop, the offsets stand at 24 and 52, the options start at 88 and the
  // units row follows at 204.
  MakeShadowOptions(y + 36, 1, "Enabled");
  DoCreate();
}

void TFXShadowFm::ReadValues() {
  ReadShadowOptions();
  dx_ = OffsetRight->Value();
  dy_ = OffsetTop->Value();
}

void TFXShadowFm::ApplyWork(const HostDocumentRef&) {
  const HostShapeRef& source = Source;
  // Makes a shifted duplicate and leaves x where it is. The offset fields start at 0, so the
  // shadow cannot be moved towards the left or downwards.
  const auto moved = [this](const HostShapeRef& x) { return HostDuplicateShape(x, dx_, dy_); };
  FinishShadow(CastShadow(
      [&](const HostShapeRef& x) {
        // The moved copy less the source.
        const HostShapeRef d = moved(x);
        // The source must survive the trim, because the next Apply works from it again; so the
        // inputs are kept and only the moved copy is deleted.
        const HostShapeRef s = ShadowTrimmed(d, source, true);
        DeleteShadowPart(d);
        return s;
      },
      moved));
}

void RunFXShadow() { RunEffectDialog<TFXShadowFm>(); }

}  // namespace zelk
