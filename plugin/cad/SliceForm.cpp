// The slice dialog, slicing by table and by guidelines, the removal of the
// tiles' cut edges and the launcher of tool 36.

#include "plugin/cad/SliceForm.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostGuides.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/host/HostView.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/cad/SliceManualForm2018.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostRoutines.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Options.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

namespace {

// The outer cells reach this far beyond the artwork's box (millimetres).
constexpr double kOuterMargin = 10;
// Edges within this of a cell's side lie on it.
constexpr double kEdgeTolerance = 0.0001;
// Finding the cut edge again: the point lies on it.
constexpr double kFindTolerance = 1e-10;

// The guideline run found none across the selection.
class NoGuidelineError : public std::runtime_error {
 public:
  // Thrown by SliceByGuidelines before the first tile is cut, so SliceSelection has no tiles to
  // take back for it, just the conversion to curves.
  NoGuidelineError() : std::runtime_error("No guideline runs across the selected shapes.") {}
};

// One tile: D, a copy of the selection, cut by the cell rectangle from
// left to right and bottom to top; D and the rectangle go again.
void CutTile(const HostShapeRef& d, double left, double right, double bottom, double top, bool removeEdges,
             std::vector<HostShapeRef>& tiles) {
  // The rectangle takes its sides in the order left, top, right, bottom, unlike the parameters of
  // CutTile.
  const HostShapeRef cell = HostCreateRectangle(HostActiveLayer(HostApp), left, top, right, bottom, 0, 0, 0, 0);
  const HostShapeRef tile = HostShapeBoolean77(cell, d, -1, -1);
  // A cell that holds nothing of the artwork gives no tile.
  if (tile) {
    tiles.push_back(tile);
    if (removeEdges) RemoveTileEdges(tile, cell);
  }
  // Both go last, because RemoveTileEdges still reads the box of the cell. They go for an empty
  // cell too, so no helper shape stays in the drawing.
  HostDeleteShape(d);
  HostDeleteShape(cell);
}

// Moves the outer sides of the grid away from the artwork. Straight outline edges on the artwork's
// box then lie 10 mm inside the cell's side, and RemoveTileEdges does not take them for cuts.
double Margin(bool outer) { return outer ? kOuterMargin : 0; }

// Cuts row by row from the bottom, and from the left within a row. Half the overlap goes on both
// sides of a cell, so neighbours share the full overlap: with width 100, 4 columns and overlap 2,
// the first cell runs from -11 (margin 10 plus 1) to 26 and the second from 24 to 51, measured
// from the left of the box.
void SliceByTable(const HostShapeRef& S, const TSliceRun& run, std::vector<HostShapeRef>& tiles) {
  const int32_t C = run.Columns, R = run.Rows;
  const double V = run.Overlap;
  for (int32_t r = 1; r <= R; ++r) {
    for (int32_t c = 0; c < C; ++c) {
      // The artwork's box, read from the copy as the tile is cut.
      const HostShapeRef d = HostDuplicateShape(S, 0, 0);
      const double x0 = HostBoxLeft(d), y0 = HostBoxBottom(d);
      const double w = HostGetSizeWidth(d), h = HostGetSizeHeight(d);
      CutTile(d, x0 - Margin(c == 0) + w * c / C - V / 2, x0 + Margin(c == C - 1) + w * (c + 1) / C + V / 2,
              y0 - Margin(r == 1) + h * (r - 1) / R - V / 2, y0 + Margin(r == R) + h * r / R + V / 2, run.RemoveEdges,
              tiles);
    }
  }
}

// Collects the cell borders from the guidelines, sorts them and cuts one tile between neighbouring
// borders. A direction without a guideline keeps the two sides of the box and gives a single
// column or row, with the margin at both ends.
void SliceByGuidelines(const HostShapeRef& S, const HostDocumentRef& document, const TSliceRun& run,
                       std::vector<HostShapeRef>& tiles) {
  const double left = HostBoxLeft(S), right = HostBoxRight(S);
  const double bottom = HostBoxBottom(S), top = HostBoxTop(S);
  std::vector<double> xs = {right, left}, ys = {top, bottom};
  const HostShapesRef guides = HostLayerShapes(HostShapeLayer(HostDocumentShape107(document)));
  for (int i = 1; i <= HostShapesCount(guides); ++i) {
    const HostShapeRef g = HostShapesItem(guides, i);
    if (HostShapeType(g) != HostShapeKind::Guideline) continue;
    const int orientation = HostShapeObject97Value(HostShapeObject97(g));
    if (orientation == HostGuideOrientation::Vertical) {
      const double gx = HostBoxLeft(g);
      // The comparison is strict: a guideline on a side of the box or outside it divides nothing
      // and would add a border without artwork beyond it.
      if (left < gx && right > gx) xs.push_back(gx);
    } else if (orientation == HostGuideOrientation::Horizontal) {
      const double gy = HostBoxTop(g);
      if (bottom < gy && top > gy) ys.push_back(gy);
    }
  }
  // Two entries in both lists are just the sides of the box, so no guideline was accepted.
  if (xs.size() == 2 && ys.size() == 2) throw NoGuidelineError();
  // Sorts both lists upwards by swapping neighbours, with as many passes as entries. The cells
  // below need this order, as the lists start with the larger side: {100, 0, 30} becomes {0, 30,
  // 100}.
  for (std::vector<double>* list : {&xs, &ys})
    for (size_t pass = 0; pass < list->size(); ++pass)
      for (size_t j = 0; j + 1 < list->size(); ++j)
        if ((*list)[j] > (*list)[j + 1]) std::swap((*list)[j], (*list)[j + 1]);
  const double V = run.Overlap;
  // One cell fewer than borders: 0, 30 and 100 give two columns, from -10 to 30 and from 30 to 110
  // without overlap.
  const size_t columns = xs.size() - 1, rows = ys.size() - 1;
  for (size_t i = 0; i < rows; ++i)
    for (size_t j = 0; j < columns; ++j)
      CutTile(HostDuplicateShape(S, 0, 0), xs[j] - Margin(j == 0) - V / 2, xs[j + 1] + Margin(j + 1 == columns) + V / 2,
              ys[i] - Margin(i == 0) - V / 2, ys[i + 1] + Margin(i + 1 == rows) + V / 2, run.RemoveEdges, tiles);
}

}  // namespace

// Builds the controls and connects their handlers. DoCreate stands last, so that the controls and
// OnCreate are in place when it runs.
TSliceFm::TSliceFm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "SliceFm", .caption = kZelkCaption, .clientWidth = 258, .clientHeight = 287});

  Method = MakeComboBox(this, this, "Method", 8, 8, 242, {"Table", "Guidelines"}, 0);
  // Drawn by MethodDrawItem, which puts a caption above the name; the rows are made higher for the
  // two lines.
  Method->Style = TComboBoxStyle::csOwnerDrawFixed;
  Method->ItemHeight = 34;
  Method->SetHeight(40);

  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Options", 8, 56, 242, 186);
  constexpr int kField = 126, kFieldWidth = 106, kLabelWidth = 112;
  Label1 = MakeRowLabel(this, GroupBox1, "Label1", "Overlap", 10, 22, kLabelWidth);
  Overlap = MakeSpinEdit(this, GroupBox1, "Overlap", kField, 22, vtFloat, 0, 0, 10000, 50, true, kFieldWidth);
  Label2 = MakeRowLabel(this, GroupBox1, "Label2", "Column count", 10, 52, kLabelWidth);
  CCount = MakeSpinEdit(this, GroupBox1, "CCount", kField, 52, vtInteger, 0, 1, 10000, 1, false, kFieldWidth);
  Label3 = MakeRowLabel(this, GroupBox1, "Label3", "Row count", 10, 82, kLabelWidth);
  RCount = MakeSpinEdit(this, GroupBox1, "RCount", kField, 82, vtInteger, 0, 1, 10000, 1, false, kFieldWidth);
  Label4 = MakeRowLabel(this, GroupBox1, "Label4", "Units", 10, 112, kLabelWidth);
  ecUnits = MakeComboBox(this, GroupBox1, "ecUnits", kField, 112, kFieldWidth, {"mm", "M", "inch"}, 0);
  ecUnits->Style = TComboBoxStyle::csDropDownList;
  RemoveEdges = MakeCheckBox(this, GroupBox1, "RemoveEdges", "Remove edges", 10, 148, false, 222);

  Button3 = MakeButton(this, this, "Button3", "Manual", 8, 254, 80);
  // The button closes the dialog with a result of its own, by which RunSliceShape tells it from OK
  // and Cancel and opens the manual dialog.
  Button3->ModalResult = kSliceManualResult;
  MakeButtonRow(this, this, 94, 254,
                {{Button2, "Button2", "OK", mrOk, 75}, {Button1, "Button1", "Cancel", mrCancel, 75}});
  Button2->Default = true;

  Method->OnDrawItem = [this](TWinControl* c, int i, Bitmap& item, TOwnerDrawState st) {
    MethodDrawItem(c, i, item, st);
  };
  Method->OnChange = [this](TObject* s) { MethodChange(s); };
  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TSliceFm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

// Escape (27) cancels the dialog. The key is set to 0 so that it counts as handled.
void TSliceFm::FormKeyPress(TObject*, char32_t& key) {
  if (key != 27) return;
  key = 0;
  SetModalResult(mrCancel);
}

void TSliceFm::ecUnitsChange(TObject*) {
  const int unit = ecUnits->ItemIndex();
  // The index is passed on as the unit, so the order of the list entries matters. Without a chosen
  // entry (-1) the units stay as they are.
  if (unit >= 0 && unit <= 2) SetSpinEditUnits(this, unit, 0);
}

// The counts matter for the table alone; with guidelines the borders come from the drawing and the
// two fields are disabled.
void TSliceFm::MethodChange(TObject*) {
  const bool table = Method->ItemIndex() == 0;
  RCount->SetEnabled(table);
  CCount->SetEnabled(table);
}

void TSliceFm::MethodDrawItem(TWinControl*, int index, Bitmap& item, TOwnerDrawState state) {
  const bool chosen = (state & odSelected) != 0;
  // The background is painted before the index is checked, so a row without a valid entry is still
  // filled.
  FillListItem(item, chosen);
  if (index < 0 || index >= Method->Items().Count()) return;
  DrawCaptionOverName(item, Method->Font(), chosen, 5, item.Height() / 2, TranslateText("Method"),
                      Method->Items()[index]);
}

// Deletes the straight edges of the tile that lie on a side of the cell. Cell must still exist,
// and the selection is changed: the tile is selected so that the curves can be searched for below
// it.
void RemoveTileEdges(const HostShapeRef& Tile, const HostShapeRef& Cell) {
  const double L = HostBoxLeft(Cell), Rt = HostBoxRight(Cell);
  const double B = HostBoxBottom(Cell), T = HostBoxTop(Cell);
  constexpr double e = kEdgeTolerance;
  HostClearSelection(HostActiveDocument(HostApp));
  HostSelectShape(Tile);
  const HostShapesRef shapes = HostRangeShapes(HostShapesFindAll(HostShapeShapes(HostSelectionShape(HostApp))));
  for (int i = 1; i <= HostShapesCount(shapes); ++i) {
    const HostShapeRef shape = HostShapesItem(shapes, i);
    if (HostShapeType(shape) != HostShapeKind::Curve) continue;
    // Midpoints are gathered first and the edges deleted after the loops, because DeleteEdgeAt
    // adds and removes nodes and would upset the numbering of the segments being walked.
    std::vector<std::pair<double, double>> cuts;
    const HostSubPathsRef paths = HostCurveSubPaths(HostShapeCurve(shape));
    for (int p = 1; p <= HostSubPathsCount(paths); ++p) {
      const HostSegmentsRef segments = HostSubPathSegments(HostSubPathsItem(paths, p));
      for (int k = 1; k <= HostSegmentsCount(segments); ++k) {
        const HostSegmentRef segment = HostSegmentsItem(segments, k);
        if (HostSegmentType(segment) != 0) continue;
        const HostNodeRef a = HostSegmentStartNode(segment), b = HostSegmentEndNode(segment);
        const double x1 = HostNodeX(a), y1 = HostNodeY(a), x2 = HostNodeX(b), y2 = HostNodeY(b);
        // The length must exceed the tolerance in the other direction, so a segment shrunk to a
        // point is neither vertical nor horizontal.
        const bool vertical = std::fabs(x1 - x2) < e && std::fabs(y1 - y2) > e;
        const bool horizontal = std::fabs(y1 - y2) < e && std::fabs(x1 - x2) > e;
        // The edge is found again through its own midpoint: the host's
        // intersection may round the cell's side by a trace.
        if (vertical && (std::fabs(x1 - L) < e || std::fabs(x1 - Rt) < e) && y1 >= B - e && y1 <= T + e &&
            y2 >= B - e && y2 <= T + e)
          cuts.emplace_back((x1 + x2) / 2, (y1 + y2) / 2);
        // Both ends must also lie within the cell's width. With the bottom at 20, an edge from
        // (25, 20) to (40, 20) is noted as (32.5, 20).
        if (horizontal && (std::fabs(y1 - B) < e || std::fabs(y1 - T) < e) && x1 >= L - e && x1 <= Rt + e &&
            x2 >= L - e && x2 <= Rt + e)
          cuts.emplace_back((x1 + x2) / 2, (y1 + y2) / 2);
      }
    }
    for (const auto& [x, y] : cuts) DeleteEdgeAt(shape, x, y);
  }
}

// Removes the edge through the point by putting a node there, breaking the curve at it and
// deleting the two ends. An edge from (24, 0) to (24, 50) is split at (24, 25), and both halves
// go. Where a search finds nothing, its step is skipped.
void DeleteEdgeAt(const HostShapeRef& Shape, double X, double Y) {
  const HostCurveRef curve = HostShapeCurve(Shape);
  double parameter = 0;
  HostSegmentRef segment;
  if (HostCurveFindSegmentAt(curve, X, Y, parameter, kFindTolerance, segment))
    HostSegmentAddNodeAt(segment, parameter, HostOffsetKind::Parameter);
  HostNodeRef node;
  if (HostCurveFindNodeAt(curve, X, Y, kFindTolerance, node)) HostNodeOp22(node);
  // Breaking made two ends there: each goes with its half of the edge.
  for (int twice = 0; twice < 2; ++twice)
    if (HostCurveFindNodeAt(curve, X, Y, kFindTolerance, node)) HostNodeOp23(node);
}

// Runs the whole slice as one undo step. Failures leave as exceptions, after the step is taken
// back and the view refreshed.
void SliceSelection(const TSliceRun& Run) {
  const HostDocumentRef document = HostActiveDocument(HostApp);
  // Host errors stay inside, so that a failed refresh in the handler below cannot replace the
  // error of the run.
  const auto refresh = [] {
    try {
      HostRefreshView(HostActiveView(HostApp));
    } catch (const HostError&) {
      // The drawing is as the run left it; only the view shows it later.
    }
  };
  try {
    CommandGroupScope group(document, "Slice", GroupEnd::UndoIfFailed);
    DocumentUnitScope mm(document);
    OptimizationScope optimize(HostApp);
    const TCurveConversion converted = ConvertSelectionToCurves(false);
    // A negative count reports a failed conversion; throwing leaves the group unclosed, so it is
    // undone.
    if (converted.Converted < 0) throw HostError(converted.Failure);
    const bool table = Run.Method == 0;
    // A table of one cell has nothing to cut and leaves the converted artwork in place. The
    // product is formed in 64 bits so that large counts cannot overflow.
    if (!table || static_cast<int64_t>(Run.Columns) * Run.Rows > 1) {
      // Taken once before cutting, since RemoveTileEdges changes the selection from tile to tile.
      const HostShapeRef S = HostShapeCopyRef(HostSelectionShape(HostApp));
      std::vector<HostShapeRef> tiles;
      if (table) SliceByTable(S, Run, tiles);
      else SliceByGuidelines(S, document, Run, tiles);
      // The tiles replace the artwork.
      HostDeleteShape(S);
    }
    // The settings are restored in the reverse of the order they were made, and the group closes
    // last, when nothing can fail after it but the refresh.
    optimize.Restore();
    mm.Restore();
    group.Close();
  } catch (...) {
    // The run is taken back; the undo history shows it as an empty step.
    try {
      // The scopes of the try block have ended by now, so the failed group is already undone when
      // this one opens.
      CommandGroupScope empty(document, "Slice");
      empty.Close();
    } catch (const HostError&) {
      // Only the empty step is missing; the run's own error is the one to tell.
    }
    refresh();
    throw;
  }
  refresh();
}

void RunSliceShape() {
  THostState state;
  GetHostState(state);
  if (HostApp) {
    try {
      HostSetOptimization(HostApp, 0);
    } catch (const HostError&) {
      // A host that cannot switch it is found out by the checks below.
    }
  }
  if (!CheckSelection(state)) return;
  auto form = std::make_unique<TSliceFm>();
  PrepareDialog(*form, "Slice");
  // Called by hand so that the units and the enabled fields match what the controls hold after
  // PrepareDialog.
  form->ecUnitsChange(form.get());
  form->MethodChange(form.get());
  const int result = form->ShowModal();
  if (result == kSliceManualResult) {
    // The dialog is destroyed before the manual one opens, and its options are not stored on this
    // path.
    form.reset();
    RunSliceManual();
    return;
  }
  if (result != mrOk) return;
  TSliceRun run;
  // No chosen entry (-1) counts as the table.
  run.Method = std::max(0, form->Method->ItemIndex());
  run.Columns = static_cast<int32_t>(std::lround(form->CCount->Value()));
  run.Rows = static_cast<int32_t>(std::lround(form->RCount->Value()));
  run.Overlap = form->Overlap->Value();
  run.RemoveEdges = form->RemoveEdges->Checked();
  // Stored before the run, so the options are kept even if slicing fails.
  StoreFormControls(form.get(), sfWrite);
  RunOrReport([&] { SliceSelection(run); });
}

}  // namespace zelk
