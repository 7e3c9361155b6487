#pragma once
// The document commands of the variable-data tool, each one undo step
// "Variable" in the active document:
// - ApplyVariableData: for every row of the table, copies of the selected
//   template with the shapes assigned to columns filled from the row (texts,
//   image files, QR codes, barcodes, links), laid out in a grid over as
//   many pages as needed, with optional crop marks;
// - NumberPages: copies of the selection on the current and every later
//   page, with a number that grows by one per page;
// - ReplaceTextInDocument: every text equal to the selected one gets the
//   text the user types.

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/host/HostTypes.h"

namespace zelk {

class TBarcode;
class TForm;
struct TVariableParams;
struct TVariableState;

// Told before each row of the table is filled and every 64 copies of a
// row (copies made so far, copies in all), and once at the end; false
// stops the run.
using TVariableProgress = std::function<bool(int64_t made, int64_t total)>;
// Fills and lays out the copies. Nothing happens without a selection. A
// cell that cannot be rendered leaves its template copy as it is. When the
// run fails on the way, what was made stays in the undo step, the unit and
// reference point come back, and the failure passes on. A run that is
// stopped, that the memory cannot hold (counted from the first label) or
// that runs out of memory is taken back whole; the last two say why.
void ApplyVariableData(const TVariableState& state, TBarcode& barcode, const TVariableProgress& progress);
// Warns "Select shape with number" without a selection and "There is no
// number in selection" when no selected text is a whole number.
void NumberPages();
// Asks for the new text in an input box (owner: the window that drops its
// stay-on-top style meanwhile); warns "Select text shape" unless exactly
// one text is selected.
void ReplaceTextInDocument(TForm* owner);

// A cross of two lines centred at (x, y), each arm `arm` long, appended to
// the curve as two sub-paths (horizontal first).
void AddCropCross(const HostCurveRef& curve, double x, double y, double arm);

// The grid of cells on one page: the page box less the margins (left and
// right exchanged on odd pages with mirror margins), as many cells of the
// copy box as fit with the gaps (at least one each way), the block moved by
// the origin. Cell (i, j), i from the left and j from the bottom, has its
// lower-left corner at Cell(i, j).
struct TVariablePageGrid {
  double Left = 0, Bottom = 0;  // lower-left corner of cell (0, 0)
  double StepX = 0, StepY = 0;  // copy box plus gap
  int64_t Columns = 1, Rows = 1;
  double Fx = 0, Fy = 0;  // half the free space across and up
  std::pair<double, double> Cell(int64_t i, int64_t j) const {
    return {Left + static_cast<double>(i) * StepX, Bottom + static_cast<double>(j) * StepY};
  }
};
TVariablePageGrid VariablePageGrid(const TVariableParams& params, double pageLeft, double pageRight, double pageBottom,
                                   double pageTop, int pageIndex, double wmax, double hmax);
// The k-th cell (from 0) of the grid in the fill order of the direction
// (0 Left -> Right, 1 Right -> Left, 2 Top -> Bottom, 3 Bottom -> Top).
std::pair<int64_t, int64_t> VariableFillCell(int direction, int64_t columns, int64_t rows, int64_t k);

}  // namespace zelk
