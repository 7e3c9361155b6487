// The layout pass of the contour-cutting tool, its serpentine cut grid and
// the "Wait..." window that runs the pass.

#include "plugin/cutting/ContourCutting2014WaitForm.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/base/NumberFormat.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostView.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostRoutines.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/cutting/CropMarks2014Form.h"

namespace zelk {
namespace {

// A block side of exactly n cells and gaps may come out a hair short of
// n (W + g) - g once summed in floating point; a nanometre more still
// counts as n.
constexpr double kFitTolerance = 1e-6;

// How many cells of `cell` with `gap` between them fit along `length`.
int64_t CellsAlong(double length, double cell, double gap) {
  const double step = cell + gap;
  if (!(step > 0) || !(cell >= 0)) return 0;
  return std::clamp<int64_t>(Trunc((length + gap + kFitTolerance) / step), 0, 1'000'000'000);
}

// The grid as one curve shape, without the error guard of BuildCutGrid.
HostShapeRef DrawCutGrid(int32_t rows, int32_t cols, double posX, double posY, double cellWidth, double cellHeight) {
  const HostShapeRef grid = CreateCutGrid(rows, cols, cellWidth, cellHeight);
  HostSetPositionX(grid, posX);
  HostSetPositionY(grid, posY);
  return grid;
}

// The print block and the cut block of one block of copies.
struct TBlockPair {
  HostShapeRef Image, Contour;
};

// One pass: the document's shapes it makes and the values it derived.
class TContourCutPass {
 public:
  TContourCutPass(const TContourCutState& state, const TContourCutParams& params)
      : state_(state), params_(params), doc_(HostActiveDocument(HostApp)), layer_(HostActiveLayer(HostApp)) {}

  // Lays the sheet out; false when not even one copy fits the block.
  bool Lay() {
    const HostShapeRef img = state_.ImageShape;
    HostShapeRef cnt = state_.ContourShape;
    if (!cnt)  // a rectangle sticker: its box is the contour
      cnt = HostCreateRectangle(layer_, HostBoxLeft(img), HostBoxTop(img), HostBoxRight(img), HostBoxBottom(img));
    width_ = std::max(HostBoxRight(img), HostBoxRight(cnt)) - std::min(HostBoxLeft(img), HostBoxLeft(cnt));
    height_ = std::max(HostBoxTop(img), HostBoxTop(cnt)) - std::min(HostBoxBottom(img), HostBoxBottom(cnt));
    layout_ = ContourCutLayoutOf(width_, height_, params_);
    if (layout_.PerBlock < 1) {
      ZelkMessageBox(TranslateText("Can not put any object in specified block."), MB_OK | MB_ICONERROR);
      return false;
    }

    TBlockPair block1 = PlaceBlock(img, cnt, 0, std::min(layout_.CopyCount, layout_.PerBlock));
    std::optional<TBlockPair> block2;
    if (layout_.PartialCount > 0) block2 = PlaceBlock(img, cnt, 1.2 * params_.BlockWidth, layout_.PartialCount);

    // Touching rectangle stickers: one grid cuts each shared edge once.
    if (!state_.ContourShape && params_.CopyGap == 0) {
      GridFor(block1);
      if (block2) GridFor(*block2);
    }

    const TBlockPair sheet1 = Mark(block1, "");
    std::optional<TBlockPair> sheet2;
    if (block2) sheet2 = Mark(*block2, " small");

    if (layout_.FullBlocks > 1) CountText(sheet1.Image);

    // The cut blocks go below the print blocks.
    auto lower = [&](const HostShapeRef& cut) {
      HostSetPositionY(cut, HostGetPositionY(cut) - 1.2 * params_.BlockHeight);
    };
    lower(sheet1.Contour);
    if (sheet2) lower(sheet2->Contour);

    HostDeleteShape(img);
    HostDeleteShape(cnt);
    return true;
  }

 private:
  // `count` copies of image and contour, row by row from the shapes' own
  // place, left to right and upwards; the image copies and the contour
  // copies each grouped.
  TBlockPair PlaceBlock(const HostShapeRef& img, const HostShapeRef& cnt, double originX, int64_t count) {
    const HostShapeRangeRef images = HostCreateShapeRange(HostApp);
    const HostShapeRangeRef contours = HostCreateShapeRange(HostApp);
    const double g = params_.CopyGap;
    int64_t n = 0;
    for (int64_t row = 0; row < layout_.Rows && n < count; ++row) {
      const double y = static_cast<double>(row) * (height_ + g);
      for (int64_t col = 0; col < layout_.Columns && n < count; ++col, ++n) {
        const double x = originX + static_cast<double>(col) * (width_ + g);
        HostRangeAdd(images, HostDuplicateShape(img, x, y));
        HostRangeAdd(contours, HostDuplicateShape(cnt, x, y));
      }
    }
    return {HostRangeGroup(images), HostRangeGroup(contours)};
  }

  // Puts the grid of the image block's cells in place of its contour block.
  void GridFor(TBlockPair& block) {
    const auto rows = static_cast<int32_t>(RoundHalfEven(HostGetSizeHeight(block.Image) / height_));
    const auto cols = static_cast<int32_t>(RoundHalfEven(HostGetSizeWidth(block.Image) / width_));
    const double x = HostGetPositionX(block.Image), y = HostGetPositionY(block.Image);
    HostDeleteShape(block.Contour);
    block.Contour = DrawCutGrid(rows, cols, x, y, width_, height_);
  }

  void SelectOnly(const HostShapeRef& a, const HostShapeRef& b) {
    HostClearSelection(doc_);
    HostSelectShape(a);
    HostSelectShape(b);
  }

  // The crop marks around both blocks of a pair (they lie on each other
  // still) and a copy of them: the print block is the image block with the
  // marks, the cut block the contour block with the copy.
  TBlockPair Mark(const TBlockPair& block, const std::string& suffix) {
    SelectOnly(block.Image, block.Contour);
    const HostShapeRef marks = DrawCropMarks(HostSelectionRange(HostApp), params_.MarkMethod, params_.ShowOrigin,
                                             params_.MarkGap, params_.MarkSize, params_.WithFileName, params_.MarkShape,
                                             params_.MinDistance, params_.OutlineWidth, params_.WithTime, suffix);
    if (!marks) throw HostError("No crop marks of method " + std::to_string(params_.MarkMethod) + ".");
    const HostShapeRef marksCopy = HostDuplicateShape(marks, 0, 0);
    SelectOnly(block.Image, marks);
    const HostShapeRef print = HostGroupSelection(HostSelectionShape(HostApp));
    SelectOnly(block.Contour, marksCopy);
    const HostShapeRef cut = HostGroupSelection(HostSelectionShape(HostApp));
    return {print, cut};
  }

  // "N items" over the print block: how many times to print it. A label of
  // the marks leaves the reference point at the centre, and the text is
  // then centred over the block; otherwise its lower left corner goes above
  // the block's left edge.
  void CountText(const HostShapeRef& print) {
    const HostShapeRef text = HostCreateArtisticText(layer_, 0, 0, std::to_string(layout_.FullBlocks) + " items", 2057,
                                                     -1, "Arial", 200.0, 0, 0, 0, HostTextAlign::Left);
    HostConvertToCurves(text);
    if (HostGetReferencePoint(doc_) != HostRefPoint::Center) HostSetReferencePoint(doc_, HostRefPoint::BottomLeft);
    HostSetPositionX(text, HostGetPositionX(print));
    HostSetPositionY(text, HostGetPositionY(print) + 1.5 * HostGetSizeHeight(print));
  }

  const TContourCutState& state_;
  const TContourCutParams& params_;
  HostDocumentRef doc_;
  HostLayerRef layer_;
  double width_ = 0, height_ = 0;  // the cell
  TContourCutLayout layout_;
};

}  // namespace

TContourCutLayout ContourCutLayoutOf(double cellWidth, double cellHeight, const TContourCutParams& params) {
  TContourCutLayout l;
  l.Columns = CellsAlong(params.BlockWidth, cellWidth, params.CopyGap);
  l.Rows = CellsAlong(params.BlockHeight, cellHeight, params.CopyGap);
  l.PerBlock = l.Columns * l.Rows;
  if (l.PerBlock < 1) return l;
  if (params.FillBlock) {
    l.CopyCount = l.PerBlock;
    l.FullBlocks = 1;
    return l;
  }
  l.CopyCount = params.CopyCount;
  l.FullBlocks = std::max<int64_t>(1, l.CopyCount / l.PerBlock);
  l.PartialCount = std::max<int64_t>(0, l.CopyCount - l.FullBlocks * l.PerBlock);
  return l;
}

std::optional<std::string> MakeContourCutting(TContourCutState& state, const TContourCutParams& params) {
  state.Applied = false;
  std::optional<std::string> failure;
  try {
    const HostDocumentRef doc = HostActiveDocument(HostApp);
    // Everything the pass changes is one undo step, taken back when the
    // pass fails or makes nothing.
    CommandGroupScope group(doc, "PrintCut", GroupEnd::UndoIfFailed);
    bool applied = false;
    {
      OptimizationScope optimize(HostApp);
      DocumentUnitScope mm(doc);
      ReferencePointScope corner(doc, HostRefPoint::BottomLeft);
      TContourCutPass pass(state, params);
      applied = pass.Lay();
      corner.Restore();
      mm.Restore();
      optimize.Restore();
    }
    group.Close(applied ? GroupEnd::Keep : GroupEnd::Undo);
    state.Applied = applied;
  } catch (const std::exception& e) {
    failure = e.what();
  }
  try {
    HostRefreshView(HostActiveView(HostApp));
  } catch (const HostError&) {
    // Only the view lags behind; the pass is complete (or taken back).
  }
  return failure;
}

HostShapeRef BuildCutGrid(int32_t Rows, int32_t Cols, double PosX, double PosY, double CellWidth,
                          double CellHeight) noexcept {
  try {
    return DrawCutGrid(Rows, Cols, PosX, PosY, CellWidth, CellHeight);
  } catch (const std::exception&) {
    return nullptr;  // for callers without a failure path; the pass uses DrawCutGrid
  }
}

// --- the wait window ---

TContourCutting2014WaitFm::TContourCutting2014WaitFm(TContourCutState& state, const TContourCutParams& params,
                                                     TComponent* owner)
    : TForm(owner), state_(state), params_(params) {
  SetDialogFrame(*this, {.name = "ContourCutting2014WaitFm",
                         .caption = kZelkCaption,
                         .clientWidth = 200,
                         .clientHeight = 50,
                         .border = TBorderStyle::bsToolWindow,
                         .icons = 0});
  Label1 = MakeLabel(this, this, "Label1", "Wait...", 0, 18, 200);
  Label1->AutoSize = false;
  Label1->Alignment = TAlignment::taCenter;
  Timer1 = MakeTimer(this, "Timer1", 10, [this](TObject* s) { Timer1Timer(s); });

  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TContourCutting2014WaitFm::FormCreate(TObject*) {
  SetToolWindowStyle(*this, ToolWindowHeight::KeepWindow);
  TranslateForm(this, "Create contour cutting", false);
}

void TContourCutting2014WaitFm::FormActivate(TObject*) {
  if (!Modal()) return;
  Timer1->SetEnabled(true);
  if (std::exchange(started_, true)) return;
  Failure = MakeContourCutting(state_, params_);
}

void TContourCutting2014WaitFm::Timer1Timer(TObject*) {
  Timer1->SetEnabled(false);
  Close();
}

}  // namespace zelk
