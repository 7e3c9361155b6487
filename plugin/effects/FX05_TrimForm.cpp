// Effect 5, the magic trim.

#include "plugin/effects/FX05_TrimForm.h"

#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostEffects.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/effects/FX04_ContourForm.h"

namespace zelk {

namespace {

// Cuts each selected shape's outline, widened or narrowed by an offset, out of the other selected
// shapes it overlaps. The constructor builds the controls, ReadValues copies them into plain
// fields, and Trim works from those fields alone, so they must be read before ApplyWork runs. Trim
// keeps its own list of the selection and swaps each trimmed shape into it, so later passes see
// the earlier results. A host failure ends the whole run and ApplyWork takes it back.
constexpr int kClientWidth = 300;

}  // namespace

// y is the top of the next row: 20, 44, 72 and 100, with the frame finished at 132. Changing one
// step moves all rows below it.
TFXTrimFm::TFXTrimFm(TComponent*) : TFXEffectFm(EffectPattern(Effect), nullptr) {
  SetDialogFrame(*this, {.name = "FXTrimFm", .caption = kZelkCaption, .clientWidth = kClientWidth});
  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Magic trim", 8, 4, kClientWidth - 16, 0);
  int y = 20;
  OverlapLabel = MakeRowLabel(this, GroupBox1, "OverlapLabel", "Overlap", kRowLabelLeft, y, kRowLabelWidth);
  y += 24;
  MethodLabel = MakeRowLabel(this, GroupBox1, "MethodLabel", "Method", kRowLabelLeft + 12, y, kRowLabelWidth - 12);
  Method = MakeComboBox(this, GroupBox1, "Method", kRowFieldLeft, y, kRowFieldWidth, {"Outside", "Inside"}, 0);
  Method->Style = TComboBoxStyle::csDropDownList;
  y += 28;
  CornerLabel = MakeRowLabel(this, GroupBox1, "CornerLabel", "Angles", kRowLabelLeft + 12, y, kRowLabelWidth - 12);
  Corner = MakeComboBox(this, GroupBox1, "Corner", kRowFieldLeft, y, kRowFieldWidth, {"Bevel", "Round", "Square"}, 2);
  Corner->Style = TComboBoxStyle::csDropDownList;
  y += 28;
  Offset = MakeFieldRow(GroupBox1, y, {"OffsetLabel", "Offset", "Offset", 0, 10000, 1, true, true}, OffsetLabel);
  FinishEffectFrame(GroupBox1, y + 32, kClientWidth);
  DoCreate();
}

void TFXTrimFm::ReadValues() {
  method_ = Method->ItemIndex();
  corner_ = Corner->ItemIndex();
  offset_ = Offset->Value();
}

void TFXTrimFm::ApplyWork(const HostDocumentRef& document) {
  try {
    Trim();
  } catch (const HostError& e) {
    // A shape the host could not contour or cut: what this run changed is
    // taken back inside the open step, which stays, empty.
    ReportFailure(TranslateText("Convert selection to curves."), e.what());
    HostUndo(document, 1);
  }
}

void TFXTrimFm::Trim() {
  const TContourCorner& corner = ContourCorner(corner_);
  const int direction = method_ == 1 ? HostContourDirection::Inside : HostContourDirection::Outside;
  const HostShapesRef selected = HostShapeShapes(HostSelectionShape(HostApp));
  const int n = HostShapesCount(selected);
  // Listed before the first cut, because the cuts add and delete shapes in the document. Host
  // items count from 1, the vector from 0.
  std::vector<HostShapeRef> s;
  for (int i = 1; i <= n; ++i) s.push_back(HostShapesItem(selected, i));
  for (size_t j = 0; j < s.size(); ++j) {
    HostShapeRef cutter;
    if (offset_ > 0) {
      const auto black = [] { return HostCreateRGBColor(HostApp, 0, 0, 0); };
      const HostEffectRef contour = HostCreateContour(s[j], direction, offset_, 1, 0, black(), black(), black(), 0, 0,
                                                      corner.EndKind, corner.CornerKind, 0.0);
      const HostShapesRef parts = HostRangeShapes(HostSeparateEffect(contour));
      // Thrown before part 1 is asked for. ApplyWork catches it, so the cuts made for earlier
      // shapes are undone too.
      if (HostShapesCount(parts) < 1)
        throw HostError("Nothing is left of a shape narrowed by the offset: it is narrower than twice the offset.");
      cutter = HostShapesItem(parts, 1);
    } else {
      // Without an offset a copy does the cutting, so that deleting the cutter at the end leaves
      // s[j] itself in the drawing.
      cutter = HostDuplicateShape(s[j], 0, 0);
    }
    for (size_t k = 0; k < s.size(); ++k) {
      // Whether they overlap is asked of the shape itself, not of its
      // widened cutter.
      if (k == j || !HostShapeOp52(s[j], s[k])) continue;
      const HostShapeRef rest = HostShapeBoolean76(cutter, s[k], -1, -1);
      if (!rest) continue;
      // The result gets its stacking place from s[k], so this has to come before s[k] is deleted.
      HostPlaceBehind(rest, s[k]);
      HostDeleteShape(s[k]);
      // Keeps the list valid after the deletion: once A has cut B, the turn of B contours and
      // tests the trimmed B.
      s[k] = rest;
    }
    HostDeleteShape(cutter);
  }
}

void RunFXTrim() { RunEffectDialog<TFXTrimFm>(); }

}  // namespace zelk
