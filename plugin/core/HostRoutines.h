#pragma once
// Routines that work on the host document for many tools: the
// document-scale warning, the conversion of the selection to curves and
// selecting shapes back in their order.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/HostTypes.h"

namespace zelk {

// Warns when the active document is scaled (its scale is not 1:1). Shows
// nothing without a document; the tool runs afterwards in any case.
void CheckDocumentScale();

// What a conversion of the selection to curves did.
struct TCurveConversion {
  // The shapes found to convert (bitmaps count although they cannot be
  // converted), or -1 without a selection or after a host failure outside
  // a single shape.
  int32_t Converted = -1;
  // The shapes of the selection (groups opened) that were still neither
  // curves nor groups afterwards: those that failed to convert.
  int32_t NotConverted = 0;
  // Why the conversion failed as a whole (Converted is then -1), else empty.
  std::string Failure;
};

// Converts the selected shapes, and the members of selected groups at any
// depth, to curves. With useOwnGroup the work is one command group of its
// own ("Zelk convert to curves") with optimisation on; otherwise it runs
// inside the caller's group. A shape that fails to convert is passed over
// and counted in NotConverted.
TCurveConversion ConvertSelectionToCurves(bool useOwnGroup);

// The shapes of a host collection, items 1 to its count, read once: a tool
// that changes the document while it goes through them keeps this list.
//   for (const HostShapeRef& shape : ListShapes(HostShapeShapes(HostSelectionShape(HostApp))))
std::vector<HostShapeRef> ListShapes(const HostShapesRef& shapes);

// Adds the shapes to the selection so that it lists them in the given
// order (the host lists the shape selected last first): a selection read
// as items 1 to n and selected back this way is as it was. A shape that no
// longer exists is passed over.
void SelectInListedOrder(const std::vector<HostShapeRef>& shapes);

// A grid of rows x cols cells of cellWidth x cellHeight for a cutter: one
// curve on the active layer, its first cell's lower left corner at (0, 0),
// every grid line a straight sub-path of its own, drawn once and reaching
// overcut beyond the grid at both ends. The rows come first, bottom to top,
// then the columns, left to right; the rows run alternately left to right
// and back, the columns upwards and back, so that the knife goes on where
// the last line ended. Red hairline outline (0.000000001 in the document
// unit), no fill. Host errors pass on.
HostShapeRef CreateCutGrid(int32_t rows, int32_t cols, double cellWidth, double cellHeight, double overcut = 0);

// A shape the user clicked in the document (the fillet and neon tools).
struct TPickShape {
  bool Picked = false;       // a shape lies under the click
  bool PickedCurve = false;  // and it is a curve
  bool PickedTube = false;
  double X = 0, Y = 0;  // the click, in the document unit
  HostShapeRef S;       // the shape, only when it is a curve
};

// Waits for the user's click in the active document (time-out 10 seconds,
// no snapping, the pick cursor) and finds the shape under it: pages, their
// layers and the layers' shapes in order, the first shape whose box, widened
// by its width and height to each side (and its own size once more to the
// right and upwards), holds the point and whose outline the click is on
// (the host's hit test gives 1 within its own hot area; a click inside a
// closed shape, off its outline, picks nothing). Positions are read under
// the document's current reference point.
// Without a click (Esc, the time-out) nothing is picked. Host errors pass
// on.
void PickShapeAtClick(TPickShape& pick);

// Redraws the active view after a tool wrote into the document. A host that
// fails to redraw leaves the view behind until its next redraw; the
// document is as written, so the failure is passed over.
void RefreshActiveView() noexcept;

}  // namespace zelk
