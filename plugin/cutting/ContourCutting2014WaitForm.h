#pragma once
// The layout pass of the contour-cutting tool and the small "Wait..." window
// that runs it.
//
// From one assigned image (and optionally its contour) a pass lays out a
// print-and-cut sheet: the copies of the image fill a block row by row,
// crop marks frame the block, and the same block of contours (or, for
// touching rectangle stickers, one serpentine cut grid) with a copy of the
// marks lies 1.2 block heights lower, for the cutter. Copies beyond the
// last whole block go into a partial block to the right; when the whole
// block is to be printed several times, "N items" above it says how often.
// A pass is one undo step "PrintCut"; a pass that fails or finds the block
// too small leaves the drawing as it was.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/host/HostTypes.h"
#include "platform/ui/Forms.h"

namespace zelk {

// What the tool window holds between passes.
struct TContourCutState {
  HostShapeRef ImageShape;    // the assigned image: a group made of the selection
  HostShapeRef ContourShape;  // the assigned contour, or empty
  bool ImageAssigned = false;
  bool ContourAssigned = false;
  // The last pass completed; the window's undo button takes it back.
  bool Applied = false;
};

// The values of one pass, in millimetres.
struct TContourCutParams {
  double BlockWidth = 1000, BlockHeight = 1000;
  double CopyGap = 1;  // between neighbouring copies, both ways
  int32_t CopyCount = 10;
  bool FillBlock = false;  // exactly the copies one block holds
  // The crop marks around each block (CreateCropMarks).
  int32_t MarkMethod = 0;
  bool ShowOrigin = false;
  double MarkGap = 0;
  double MarkSize = 10;
  bool WithFileName = false;
  int32_t MarkShape = 0;
  double MinDistance = 0;
  double OutlineWidth = 0.5;
  bool WithTime = false;
};

// How copies of a W x H cell spread over the blocks.
struct TContourCutLayout {
  int64_t Columns = 0, Rows = 0;  // of a full block
  int64_t PerBlock = 0;           // Columns x Rows; below 1 nothing fits
  int64_t CopyCount = 0;          // copies to make in all
  int64_t FullBlocks = 0;         // at least 1 once anything fits
  int64_t PartialCount = 0;       // copies of the partial block, 0 for none
};

// The layout of a pass for a cell of cellWidth x cellHeight mm. A block
// holds trunc((BlockWidth + g) / (W + g)) columns (and rows alike); a block
// size of exactly n cells and gaps counts n however the sum was rounded.
TContourCutLayout ContourCutLayoutOf(double cellWidth, double cellHeight, const TContourCutParams& params);

// One pass on the active document with the assigned shapes. Returns the
// reason when a host failure stopped it (its changes are then taken back),
// nothing otherwise; a block too small for one copy is said in a box.
// Sets state.Applied when the layout was made.
std::optional<std::string> MakeContourCutting(TContourCutState& state, const TContourCutParams& params);

// One red hairline curve of Rows x Cols cells of CellWidth x CellHeight mm
// with its box's reference point (the document's current code) at (PosX,
// PosY): every grid line one straight sub-path, drawn once, horizontal
// lines alternately left to right and right to left, vertical ones
// alternately upwards and downwards, so that a cutter never travels back
// empty. Empty when the host failed.
HostShapeRef BuildCutGrid(int32_t Rows, int32_t Cols, double PosX, double PosY, double CellWidth,
                          double CellHeight) noexcept;

// The window shown while a pass runs: the pass starts when the window is
// first active, and its timer closes the window right after.
class TContourCutting2014WaitFm : public TForm {
  ZELK_COMPONENT(TContourCutting2014WaitFm, TForm)
 public:
  TContourCutting2014WaitFm(TContourCutState& state, const TContourCutParams& params, TComponent* owner = nullptr);

  TLabel* Label1;  // "Wait..."
  TTimer* Timer1;

  // Why the pass failed, when a host failure stopped it.
  std::optional<std::string> Failure;

  void FormCreate(TObject* sender);
  void FormActivate(TObject* sender);
  void Timer1Timer(TObject* sender);

 private:
  TContourCutState& state_;
  const TContourCutParams& params_;
  bool started_ = false;  // a box shown by the pass activates the window again
};

}  // namespace zelk
