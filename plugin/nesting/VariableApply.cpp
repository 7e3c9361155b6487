// The variable-data tool's document commands: filling and laying out the
// copies of a template from the table, page numbering, and find and
// replace of texts.

#include "plugin/nesting/VariableApply.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/NumberFormat.h"
#include "platform/base/ZelkPaths.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostPage.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/host/HostText.h"
#include "platform/host/HostTextRange.h"
#include "platform/host/HostView.h"
#include "platform/ui/Dialogs.h"
#include "plugin/core/CopyLimits.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/nesting/Variable2014Form.h"
#include "plugin/nesting/VariableCodes.h"

namespace zelk {

// --- the page grid ---

TVariablePageGrid VariablePageGrid(const TVariableParams& p, double left, double right, double bottom, double top,
                                   int pageIndex, double wmax, double hmax) {
  double marginLeft = p.MarginLeft, marginRight = p.MarginRight;
  // With margins 20 left and 10 right, a page of odd index starts 10 in from its left edge and a
  // page of even index 20 in.
  if (p.MirrorMargins && pageIndex % 2 != 0) std::swap(marginLeft, marginRight);
  left += marginLeft;
  right -= marginRight;
  bottom += p.MarginBottom;
  top -= p.MarginTop;
  const double gapH = p.GapHorizontal, gapV = p.GapVertical;
  // How many fit; no more than a page could ever be filled with, and few
  // enough that the cells of a page can be counted (a template all but
  // without size, without gaps).
  const auto fit = [](double span, double gap, double size) -> int64_t {
    // Written as a negation so that a NaN also ends here, not just a sum of zero or less.
    if (!(gap + size > 0)) return 0;
    // A cell takes its size plus one gap, except that the last needs no gap, hence the extra gap
    // in the span: 210 wide with cells of 50 and gaps of 3 gives 213 / 53, so 4 cells, which take
    // 209.
    const double n = std::trunc((span + gap + 1e-20) / (gap + size));
    // The cap is applied before the cast, so the number fits the integer type. Columns times rows
    // then stays at 1e18 or less, which int64_t still holds.
    return n >= 1 ? static_cast<int64_t>(std::min(n, 1e9)) : 0;
  };
  const int64_t cols = fit(right - left, gapH, wmax), rows = fit(top - bottom, gapV, hmax);
  TVariablePageGrid g;
  // In the example of 4 cells in 210, the block takes 209 and Fx is 0.5. When nothing fits, the
  // free space counts as 0 and the single forced cell is not shifted.
  g.Fx = cols >= 1 ? (right - left - static_cast<double>(cols) * wmax - static_cast<double>(cols - 1) * gapH) / 2 : 0;
  g.Fy = rows >= 1 ? (top - bottom - static_cast<double>(rows) * hmax - static_cast<double>(rows - 1) * gapV) / 2 : 0;
  // Left and top still describe the upper left corner of the usable area here. One Fx or Fy
  // centres the block in that direction, two push it against the opposite edge.
  switch (p.Origin) {
    case 1:  // Center-top
      left += g.Fx;
      break;
    case 2:  // Right-top
      left += 2 * g.Fx;
      break;
    case 3:  // Center
      left += g.Fx;
      top -= g.Fy;
      break;
    case 4:  // Left-bottom
      top -= 2 * g.Fy;
      break;
    case 5:  // Center-bottom
      left += g.Fx;
      top -= 2 * g.Fy;
      break;
    case 6:  // Right-bottom
      left += 2 * g.Fx;
      top -= 2 * g.Fy;
      break;
    default:  // Left-top
      break;
  }
  // When no row fits, the block is still one cell high, so the forced row hangs from the top edge
  // and runs over at the bottom.
  const double bh = rows >= 1 ? static_cast<double>(rows) * hmax + static_cast<double>(rows - 1) * gapV : hmax;
  g.Left = left;
  g.Bottom = top - bh;
  g.StepX = wmax + gapH;
  g.StepY = hmax + gapV;
  // A page takes at least one cell even when the template is larger than the page. LayOut relies
  // on this: each pass places a copy, so its loop ends.
  g.Columns = std::max<int64_t>(cols, 1);
  g.Rows = std::max<int64_t>(rows, 1);
  return g;
}

// The remainder walks along a row or column and the quotient counts the finished ones; rows count
// from the bottom, so filling from the top subtracts from m - 1. With n = 3, m = 2 and k = 4,
// direction 0 gives (1, 0), the middle of the lower row, and direction 2 gives (2, 1), the top of
// the last column. Both n and m must be at least 1.
std::pair<int64_t, int64_t> VariableFillCell(int direction, int64_t n, int64_t m, int64_t k) {
  switch (direction) {
    case 1:  // Right -> Left, rows from the top
      return {n - 1 - k % n, m - 1 - k / n};
    case 2:  // Top -> Bottom, columns from the left
      return {k / m, m - 1 - k % m};
    case 3:  // Bottom -> Top
      return {k / m, k % m};
    default:  // Left -> Right, rows from the top
      return {k % n, m - 1 - k / n};
  }
}

void AddCropCross(const HostCurveRef& curve, double x, double y, double arm) {
  HostAppendLineSegment(HostCreateSubPath(curve, x - arm, y), x + arm, y);
  HostAppendLineSegment(HostCreateSubPath(curve, x, y - arm), x, y + arm);
}

// --- apply ---

namespace {

// The copy box: the largest width and height, the smallest left and
// bottom edge among the template and the copies.
struct TCopyBox {
  double Wmax = 0, Hmax = 0, Lmin = 0, Bmin = 0;
};

// One finished label. Left and Bottom are where its box lay before the layout; MeasureCopies fills
// them in and LayOut turns them into an offset inside the cell.
struct TCopy {
  HostShapeRef Shape;
  double Left = 0, Bottom = 0;
};

// The user stopped the run: it is taken back.
struct ApplyStopped {};
// The labels cannot be made whole: the run is taken back and the reason told.
struct ApplyRefused {
  std::string Reason;
};

// The shapes a copy is made of, groups opened.
int64_t ShapesIn(const HostShapeRef& shape) {
  // A group counts itself as well as its members, at every depth: a group of two texts counts as
  // 3.
  if (HostShapeType(shape) != HostShapeKind::Group) return 1;
  const HostShapesRef members = HostShapeShapes(shape);
  int64_t n = 1;
  for (int i = 1; i <= HostShapesCount(members); ++i) n += ShapesIn(HostShapesItem(members, i));
  return n;
}

// One run of the table over the selected template. FindActiveColumns has to come before Run,
// because without active_ no shape is matched to a column and the copies stay unfilled. Run then
// makes, measures and lays out the copies, which pass between the steps in copies_ and box_. The
// state, the barcode object and the progress function are held by reference and must outlive the
// run.
class TApplyRun {
 public:
  TApplyRun(const TVariableState& state, TBarcode& barcode, const TVariableProgress& progress)
      : progress_(progress),
        state_(state),
        p_(state.VariableParams),
        base_(state.CurrentVariableBase),
        barcode_(barcode),
        app_(HostApp),
        doc_(HostActiveDocument(HostApp)) {}

  // The columns whose assigned shape still exists and is itself one of the
  // selected shapes. Moving a deleted shape fails: the probe's moves are
  // taken back with their undo step.
  void FindActiveColumns() {
    active_.assign(static_cast<size_t>(base_.ColCount()), false);
    CommandGroupScope probe(doc_, "Variable", GroupEnd::Undo);
    const HostShapesRef selected = HostShapeShapes(HostSelectionShape(app_));
    const int count = HostShapesCount(selected);
    // A column and its assigned shape share one index; columns beyond the end of AssignedShapes
    // stay inactive.
    for (size_t k = 0; k < active_.size() && k < state_.AssignedShapes.size(); ++k) {
      const HostShapeRef& shape = state_.AssignedShapes[k];
      if (!shape) continue;
      try {
        HostMoveShape(shape, 0, 0);
        for (int i = 1; i <= count && !active_[k]; ++i) active_[k] = HostShapesItem(selected, i) == shape;
      } catch (const HostError&) {
        // Gone since it was assigned: the column is not filled.
      }
    }
    probe.Close();
  }

  void Run() {
    CommandGroupScope group(doc_, "Variable");
    // Document unit and reference point come back however the run ends.
    ReferencePointScope centre(doc_, HostRefPoint::Center);
    DocumentUnitScope mm(doc_);
    OptimizationScope optimize(app_);
    // The handlers below only record the outcome. The host settings are put back and the group is
    // closed first, and the failure is thrown after that.
    std::string failure;
    GroupEnd end = GroupEnd::Keep;
    try {
      MakeCopies();
      MeasureCopies();
      LayOut();
    } catch (const ApplyStopped&) {
      // A stop leaves failure empty, so Run returns normally and no message follows.
      end = GroupEnd::Undo;
    } catch (const ApplyRefused& refused) {
      end = GroupEnd::Undo;
      failure = refused.Reason;
    } catch (const std::bad_alloc&) {
      // Half a sheet of labels is no use and the memory is needed back.
      end = GroupEnd::Undo;
      failure = "There is not enough memory for the labels; the drawing is as it was.";
    } catch (const std::exception& e) {
      // What was made stays in the undo step; the user hears why it ends.
      failure = e.what();
      // An empty text means success further down, so an exception without a message needs some
      // text to be passed on at all.
      if (failure.empty()) failure = "?";
    }
    optimize.Restore();
    try {
      HostRefreshView(HostActiveView(app_));
    } catch (const HostError&) {
      // Only the view lags behind.
    }
    centre.Restore();
    mm.Restore();
    group.Close(end);
    // Whatever type the failure had, the caller gets a HostError with its text.
    if (!failure.empty()) throw HostError(failure);
  }

 private:
  // Gives -1 for a template shape that no active column fills. When two columns have the same
  // shape assigned, the lower column wins and the other one's cells are not used for it.
  int ActiveColumnOf(const HostShapeRef& shape) const {
    for (size_t k = 0; k < active_.size() && k < state_.AssignedShapes.size(); ++k)
      if (active_[k] && state_.AssignedShapes[k] == shape) return static_cast<int>(k);
    return -1;
  }

  void MakeCopies() {
    const HostShapeRangeRef selection = HostSelectionRange(app_);
    // The box starts with the template itself, so a cell is never smaller than the selection, even
    // when the filled copies turn out smaller.
    box_.Wmax = HostRangeGetWidth(selection);
    box_.Hmax = HostRangeGetHeight(selection);
    box_.Lmin = HostRangeBoxLeft(selection);
    box_.Bmin = HostRangeBoxBottom(selection);
    const HostShapesRef templ = HostRangeShapes(selection);
    const int count = HostShapesCount(templ);
    // The template's shapes are listed before the first duplicate is made, so the loop over them
    // is not affected by shapes added later.
    std::vector<HostShapeRef> shapes;
    for (int i = 1; i <= count; ++i) shapes.push_back(HostShapesItem(templ, i));
    const int32_t copies = std::max(p_.CopyCount, 1);
    // Widened before multiplying: 50000 rows of 50000 copies are 2.5 billion, more than 32 bits
    // with a sign can hold.
    const int64_t total = static_cast<int64_t>(base_.RowCount()) * copies;
    for (int32_t r = 0; r < base_.RowCount(); ++r) {
      if (!progress_(static_cast<int64_t>(copies_.size()), total)) throw ApplyStopped{};
      const HostShapeRangeRef row = HostCreateShapeRange(app_);
      for (const HostShapeRef& t : shapes) {
        const HostShapeRef p = HostDuplicateShape(t, 0, 0);
        HostMoveToLayer(p, HostShapeLayer(t));
        const int k = ActiveColumnOf(t);
        // Fill may delete p and hand back its replacement, so the row has to collect the returned
        // shape and not p.
        HostRangeAdd(row, k >= 0 ? Fill(p, k, r) : p);
      }
      // Grouped, the label is a single shape that can be duplicated, measured and moved as one.
      HostShapeRef copy = HostRangeGroup(row);
      copies_.push_back({copy});
      if (r == 0) CheckMemory(ShapesIn(copy), total);
      // Only the first copy of a row is filled; the others duplicate the finished label, so its
      // pictures and codes are made once per row. Three rows of two copies end up in copies_ as
      // rows 0, 0, 1, 1, 2, 2, the order in which LayOut places them.
      for (int32_t c = 1; c < copies; ++c) {
        if (c % 64 == 0 && !progress_(static_cast<int64_t>(copies_.size()), total)) throw ApplyStopped{};
        copy = HostDuplicateShape(copy, 0, 0);
        copies_.push_back({copy});
      }
    }
    progress_(total, total);
  }

  // The first label tells how many shapes each one takes; labels beyond
  // what the memory holds are refused before the others are made.
  static void CheckMemory(int64_t shapesPerLabel, int64_t labels) {
    if (labels <= MostCopiesInMemory(shapesPerLabel)) return;
    throw ApplyRefused{"The " + IntToStr(labels) + " labels of " + IntToStr(shapesPerLabel) +
                       " shapes each would need more memory than there is; the drawing is as it was."};
  }

  // --- filling one template copy ---

  HostShapeRef Fill(const HostShapeRef& p, int k, int32_t r) {
    const std::string v = base_.GetCell(k, r);
    const int32_t type = base_.GetColType(k);
    HostShapeRef result = p;
    // Types without a case here leave the template copy as it is. So does each fill function that
    // has nothing to put in its place, by returning p.
    switch (VariableBaseType(type)) {
      case vctString:
      case vctURL: result = FillText(p, k, v); break;
      case vctImage: result = FillImage(p, v); break;
      case vctQRCode: result = FillCode(p, CreateQRCodeShape(p_, v, p_.QRErrorCorrection, false)); break;
      case vctBarcode: result = FillCode(p, CreateBarcodeShape(p_, barcode_, v, false)); break;
      default: break;
    }
    // The link goes on result, because p may already be deleted when the cell's content took its
    // place.
    if (VariableHasLink(type)) LinkRule(result, r);
    return result;
  }

  HostShapeRef FillText(const HostShapeRef& p, int k, const std::string& v) {
    if (HostShapeType(p) == HostShapeKind::Text) {
      // AssignedTextRanges is indexed by column like AssignedShapes and must have an entry for
      // each active column whose shape is a text.
      const auto [a, b] = state_.AssignedTextRanges[static_cast<size_t>(k)];
      try {
        const HostTextRangeRef story = HostTextStory(HostShapeText(p));
        // Only a real range replaces part of the text. A negative start or an empty range such as
        // (5, 5) replaces the whole story.
        HostSetTextRangeText(a >= 0 && a < b ? HostTextRangeSub(story, a, b) : story, v);
      } catch (const HostError&) {
        // The copy keeps the template's text.
      }
      return p;
    }
    // For a shape that is not a text, an empty cell keeps the shape, whereas in a text shape an
    // empty cell clears the text or its range.
    if (!p_.ReplaceWithText || v.empty()) return p;
    try {
      return ReplaceWithText(p, v);
    } catch (const HostError&) {
      return p;  // what the replacement made so far stays
    }
  }

  HostShapeRef ReplaceWithText(const HostShapeRef& p, const std::string& v) {
    const double l = HostBoxLeft(p), r = HostBoxRight(p), b = HostBoxBottom(p), t = HostBoxTop(p);
    const HostLayerRef layer = HostActiveLayer(app_);
    HostShapeRef n;
    // Type 0 makes artistic text, which FitArtistic sizes afterwards. The other types fill the
    // template's box with a paragraph frame, and only type 2 lets that frame grow.
    if (p_.TextType == 0) {
      n = HostCreateArtisticText(layer, (l + r) / 2, (b + t) / 2, v, 0, -1, "", 0, -2, -2, 7, 3);
    } else {
      n = HostCreateParagraphText(layer, l, t, r, b, v, 0, -1, "", 0, -2, -2, 7, 6);
      if (p_.TextType == 2) {
        // The frame grows in tenths of its height until the text fits.
        const double step = HostGetSizeHeight(n) / 10;
        // The step stays a tenth of the first height, and the count keeps a text that never fits
        // from looping forever: a frame 20 high grows by 2 at a time and stops at 222 at the
        // latest.
        for (int steps = 0; steps < 101 && HostTextOverflow(HostShapeText(n)); ++steps)
          HostSetSizeHeight(n, HostGetSizeHeight(n) + step);
      }
    }
    HostSetPosition(n, HostGetPositionX(p), HostGetPositionY(p));
    if (p_.TextType == 0) FitArtistic(n, HostGetSizeWidth(p), HostGetSizeHeight(p));
    return TakePlace(n, p);
  }

  static double Ratio(const HostShapeRef& n) {
    // Height over width, so 10 high and 40 wide gives 0.25. The lower limit keeps both numbers
    // above zero, since callers also divide by the result.
    return std::max(HostGetSizeHeight(n), 1e-10) / std::max(HostGetSizeWidth(n), 1e-10);
  }

  static void FitLongestEdge(const HostShapeRef& n, double pw, double ph, double ratio) {
    // Tries the full width first and falls back to the full height when that is too tall. A square
    // shape in a frame of 40 by 20 first becomes 40 by 40, then 20 by 20.
    HostSetSize(n, pw, pw * ratio);
    if (ph < HostGetSizeHeight(n)) HostSetSize(n, ph / ratio, ph);
  }

  void FitArtistic(const HostShapeRef& n, double pw, double ph) const {
    const double ratio = Ratio(n);
    // Measured before any resizing, because case 7 sets the width first and must still judge the
    // height by its original value.
    const double nw = HostGetSizeWidth(n), nh = HostGetSizeHeight(n);
    // Cases 1 to 4 resize in any event, up or down; cases 5 to 7 only act on text that is larger
    // than the template shape. With case 7, a text of 50 by 10 in a shape of 40 by 20 is set to 40
    // wide and 10 high.
    switch (p_.ArtisticFit) {
      case 1: FitLongestEdge(n, pw, ph, ratio); break;
      case 2: HostSetSize(n, pw, pw * ratio); break;
      case 3: HostSetSize(n, ph / ratio, ph); break;
      case 4: HostSetSize(n, pw, ph); break;
      case 5:
        if (nw > pw) HostSetSizeWidth(n, pw);
        break;
      case 6:
        if (nh > ph) HostSetSizeHeight(n, ph);
        break;
      case 7:
        if (nw > pw || nh > ph) {
          HostSetSizeWidth(n, std::min(nw, pw));
          HostSetSizeHeight(n, std::min(nh, ph));
        }
        break;
      default:  // centred at its own size
        break;
    }
  }

  // n goes where p is, on p's layer; p goes.
  static HostShapeRef TakePlace(const HostShapeRef& n, const HostShapeRef& p) {
    // Positions refer to the document's reference point, which Run sets to the centre while copies
    // are made, so n is centred on p whatever their sizes. Position and layer must be read before
    // p is deleted.
    HostSetPosition(n, HostGetPositionX(p), HostGetPositionY(p));
    HostMoveToLayer(n, HostShapeLayer(p));
    HostDeleteShape(p);
    return n;
  }

  HostShapeRef FillImage(const HostShapeRef& p, const std::string& file) {
    if (file.empty() || !FileExists(file)) return p;
    HostShapeRef n;
    try {
      const HostImportOptionsRef options = HostImportOptions(app_);
      HostImportOptionsSet22(options, 0);
      HostLayerImport(HostDocumentActiveLayer(doc_), MapPath(file).string(), 0, options);
      // The import itself returns no shape here; the picture is picked up as the active shape, so
      // nothing that changes the selection may come between the two calls.
      n = HostActiveShape(app_);
    } catch (const HostError&) {
      return p;  // a picture the host cannot read leaves the frame
    }
    if (!n) return p;
    const double pw = HostGetSizeWidth(p), ph = HostGetSizeHeight(p), ratio = Ratio(n);
    // Fit 0 keeps the picture's proportions inside the frame and 1 stretches it to the frame. Any
    // other value leaves the imported size, centred on the frame.
    if (p_.ImageFit == 0) FitLongestEdge(n, pw, ph, ratio);
    else if (p_.ImageFit == 1) HostSetSize(n, pw, ph);
    return TakePlace(n, p);
  }

  HostShapeRef FillCode(const HostShapeRef& p, const HostShapeRef& n) {
    if (!n) return p;  // the renderer made nothing: the template copy stays
    const double pw = HostGetSizeWidth(p), ph = HostGetSizeHeight(p);
    // A barcode of 60 by 20 in a frame of 30 by 30 becomes 30 by 30 with FitCodes and 30 by 10
    // without it.
    if (p_.FitCodes) HostSetSize(n, pw, ph);
    else FitLongestEdge(n, pw, ph, Ratio(n));
    return TakePlace(n, p);
  }

  // The first URL column's cell of the row becomes the shape's link.
  void LinkRule(const HostShapeRef& shape, int32_t r) const {
    // The search covers the whole table, not just the column the shape is assigned to. Without a
    // URL column the shape gets no link.
    for (int32_t c = 0; c < base_.ColCount(); ++c) {
      if (VariableBaseType(base_.GetColType(c)) != vctURL) continue;
      const HostLinkRef link = HostShapeObject108(shape);
      HostShapeObject108Flag(link, 0);
      HostShapeObject108Text(link, base_.GetCell(c, r));
      return;
    }
  }

  // --- layout ---

  void MeasureCopies() {
    // Has to see all copies before any is placed, because every cell gets the same size: one
    // picture 80 wide among labels of 50 makes all cells 80 wide.
    for (TCopy& c : copies_) {
      box_.Wmax = std::max(box_.Wmax, HostGetSizeWidth(c.Shape));
      box_.Hmax = std::max(box_.Hmax, HostGetSizeHeight(c.Shape));
      c.Left = HostBoxLeft(c.Shape);
      c.Bottom = HostBoxBottom(c.Shape);
      box_.Lmin = std::min(box_.Lmin, c.Left);
      box_.Bmin = std::min(box_.Bmin, c.Bottom);
    }
  }

  void LayOut() {
    HostPageRef page = HostActivePage(app_);
    size_t next = 0;
    while (next < copies_.size()) {
      const double w = HostPageSizeWidth(page), h = HostPageSizeHeight(page);
      const double cx = HostPageCenterX(page), cy = HostPageCenterY(page);
      const int index = HostPageIndex(page);
      // Worked out anew for each page, since page size may differ and mirrored margins depend on
      // the page index.
      const TVariablePageGrid grid =
          VariablePageGrid(p_, cx - w / 2, cx + w / 2, cy - h / 2, cy + h / 2, index, box_.Wmax, box_.Hmax);
      // From here on positions mean the lower left corner, matching what Cell returns; Run puts
      // the user's reference point back at the end.
      HostSetReferencePoint(doc_, HostRefPoint::BottomLeft);
      const HostLayerRef layer = HostPageActiveLayer(HostActivePage(app_));
      // The range of used columns and rows starts inverted, so the first copy sets all four
      // limits. On a partly filled last page the crop marks then enclose only the cells in use.
      int64_t i0 = std::numeric_limits<int64_t>::max(), i1 = -1, j0 = std::numeric_limits<int64_t>::max(), j1 = -1;
      const int64_t cells = grid.Columns * grid.Rows;
      for (int64_t k = 0; k < cells && next < copies_.size(); ++k, ++next) {
        const auto [i, j] = VariableFillCell(p_.Direction, grid.Columns, grid.Rows, k);
        const auto [x, y] = grid.Cell(i, j);
        const TCopy& c = copies_[next];
        HostMoveToLayer(c.Shape, layer);
        // Keeps each copy's offset from the common lower left corner, so labels stay aligned with
        // each other. If Lmin is 8 and a copy began at 10, it lies 2 in from the left edge of its
        // cell.
        HostSetPosition(c.Shape, x + c.Left - box_.Lmin, y + c.Bottom - box_.Bmin);
        i0 = std::min(i0, i);
        i1 = std::max(i1, i);
        j0 = std::min(j0, j);
        j1 = std::max(j1, j);
      }
      if (p_.CropMarks && i1 >= 0) CropMarks(grid, i0, i1, j0, j1);
      // Leaves before the next page is fetched, so no empty page is appended after the last copy.
      if (next >= copies_.size()) break;
      const HostPagesRef pages = HostDocumentPages(doc_);
      // Pages count from 1, so index + 1 is the following page. Existing pages are used up before
      // new ones are appended.
      page = index < HostPagesCount(pages) ? HostPagesItem(pages, index + 1) : HostAppendPages(doc_, 1);
      HostActivatePage(page);
    }
  }

  // The marks of one page as one curve on its layer; a failure leaves the
  // page without marks.
  void CropMarks(const TVariablePageGrid& g, int64_t i0, int64_t i1, int64_t j0, int64_t j1) const {
    try {
      const double lc = p_.CropMarkLength, gapH = p_.GapHorizontal, gapV = p_.GapVertical;
      const double wmax = box_.Wmax, hmax = box_.Hmax;
      const HostCurveRef curve = HostCreateCurve(app_, doc_);
      const auto line = [&](double x1, double y1, double x2, double y2) {
        HostAppendLineSegment(HostCreateSubPath(curve, x1, y1), x2, y2);
      };
      // Type 1 puts a cross in the middle of the gaps at every corner. The loops run one cell
      // further to reach the right and top edges: 2 columns and 2 rows get 9 crosses.
      if (p_.CropMarkType == 1) {
        for (int64_t i = i0; i <= i1 + 1; ++i)
          for (int64_t j = j0; j <= j1 + 1; ++j) {
            const auto [x, y] = g.Cell(i, j);
            AddCropCross(curve, x - gapH / 2, y - gapV / 2, lc);
          }
      } else {
        // The outer edges come from the cell beyond the block less one gap. A top row starting at
        // 100 with a height of 30 and a gap of 4 has its neighbour at 134, so yt is 130.
        const double yt = g.Cell(0, j1 + 1).second - gapV, yb = g.Cell(0, j0).second;
        const double xl = g.Cell(i0, 0).first, xr = g.Cell(i1 + 1, 0).first - gapH;
        // Ticks above and below the block at both sides of every column,
        // then left and right of it at both edges of every row.
        for (int64_t i = i0; i <= i1; ++i) {
          const double x = g.Cell(i, 0).first;
          for (const double edge : {x, x + wmax}) line(edge, yt + gapV / 2, edge, yt + gapV / 2 + lc);
          for (const double edge : {x, x + wmax}) line(edge, yb - gapV / 2, edge, yb - gapV / 2 - lc);
        }
        for (int64_t j = j0; j <= j1; ++j) {
          const double y = g.Cell(0, j).second;
          for (const double edge : {y, y + hmax}) line(xl - gapH / 2, edge, xl - gapH / 2 - lc, edge);
          for (const double edge : {y, y + hmax}) line(xr + gapH / 2, edge, xr + gapH / 2 + lc, edge);
        }
      }
      // The lines become a shape in the document only here, so an error while the curve is being
      // built leaves nothing drawn.
      const HostShapeRef marks = HostCreateCurveShape(HostActiveLayer(app_), curve);
      HostSetOutlineWidth(HostShapeOutline(marks), p_.CropMarkOutlineWidth);
    } catch (const HostError&) {
    }
  }

  const TVariableProgress& progress_;
  const TVariableState& state_;
  const TVariableParams& p_;
  const TVariableBase& base_;
  TBarcode& barcode_;
  HostApplicationRef app_;
  HostDocumentRef doc_;
  std::vector<bool> active_;
  TCopyBox box_;
  std::vector<TCopy> copies_;
};

}  // namespace

void ApplyVariableData(const TVariableState& state, TBarcode& barcode, const TVariableProgress& progress) {
  THostState host;
  GetHostState(host);
  if (!host.HasDocument) return;
  HostSetOptimization(HostApp, 0);
  if (host.SelectionCount == 0) return;
  TApplyRun run(state, barcode, progress);
  // The probe opens and undoes its own command group before Run opens the one that is kept, so its
  // moves do not mix with the run's undo step.
  run.FindActiveColumns();
  run.Run();
}

// --- page numbering ---

void NumberPages() {
  THostState host;
  GetHostState(host);
  if (!host.HasDocument) return;
  if (host.SelectionCount == 0) {
    ZelkMessageBox(TranslateText("Select shape with number"), MB_OK | MB_ICONWARNING);
    return;
  }
  const HostDocumentRef doc = HostActiveDocument(HostApp);
  CommandGroupScope group(doc, "Variable");
  OptimizationScope optimize(HostApp);
  const HostShapeRangeRef range = HostShapeRange131(HostSelectionShape(HostApp));
  HostShapeRef numberShape;
  int64_t number = 0;
  // Stops at the first text that reads as a whole number; further numbers in the selection are
  // copied unchanged.
  for (int i = 1; i <= HostRangeCount(range) && !numberShape; ++i) {
    const HostShapeRef s = HostRangeItem(range, i);
    if (HostShapeType(s) != HostShapeKind::Text) continue;
    if (const auto v = TryStrToInt(HostTextRangeText(HostTextStory(HostShapeText(s))))) {
      numberShape = s;
      number = *v;
    }
  }
  if (!numberShape) {
    // The group is closed before the message box appears, so no undo step stays open while the
    // user reads it.
    optimize.Restore();
    group.Close(GroupEnd::Undo);
    ZelkMessageBox(TranslateText("There is no number in selection"), MB_OK | MB_ICONWARNING);
    return;
  }
  // As a group the selection is duplicated in one call. numberShape still refers to the text
  // inside it, so rewriting that text changes what the next duplicate shows.
  const HostShapeRef g = HostRangeGroup(range);
  const HostPagesRef pages = HostDocumentPages(doc);
  const int last = HostPagesCount(pages);
  // Starting on page 3 of 6 with the number 5, pages 3 to 6 get 5, 6, 7 and 8.
  for (int index = HostPageIndex(HostActivePage(doc)); index <= last; ++index, ++number) {
    const HostPageRef page = HostPagesItem(pages, index);
    HostActivatePage(page);
    // The number must be written before the group is duplicated, or each page would show the
    // number of the page before.
    HostSetTextRangeText(HostTextStory(HostShapeText(numberShape)), IntToStr(number));
    HostMoveToLayer(HostDuplicateShape(g, 0, 0), HostPageActiveLayer(page));
  }
  // The current page has received its own duplicate too, so the original would lie there twice,
  // showing the last page's number.
  HostDeleteShape(g);
  optimize.Restore();
  group.Close();
  HostRefreshView(HostActiveView(HostApp));
}

// --- find and replace ---

void ReplaceTextInDocument(TForm* owner) {
  THostState host;
  GetHostState(host);
  if (!host.HasDocument) return;
  HostShapeRef selected;
  if (host.SelectionCount == 1) {
    selected = HostShapesItem(HostShapeShapes(HostSelectionShape(HostApp)), 1);
    if (HostShapeType(selected) != HostShapeKind::Text) selected = nullptr;
  }
  if (!selected) {
    ZelkMessageBox(TranslateText("Select text shape"), MB_OK | MB_ICONWARNING);
    return;
  }
  const std::string old = HostTextRangeText(HostTextStory(HostShapeText(selected)));
  std::string answer = old;
  {
    NormalStyleScope normal(owner);
    // Cancelling leaves before a command group is opened, so no undo step is made.
    if (!InputQuery(kZelkCaption, TranslateText("Replace string:") + " " + old, answer)) return;
  }
  // An empty answer counts as no answer; texts are not cleared this way.
  if (answer.empty()) return;
  const HostDocumentRef doc = HostActiveDocument(HostApp);
  CommandGroupScope group(doc, "Variable");
  OptimizationScope optimize(HostApp);
  const HostShapesRef shapes = HostDocumentShapes(doc);
  const int count = HostShapesCount(shapes);
  for (int i = 1; i <= count; ++i) {
    const HostShapeRef s = HostShapesItem(shapes, i);
    if (HostShapeType(s) != HostShapeKind::Text) continue;
    const HostTextRangeRef story = HostTextStory(HostShapeText(s));
    // The whole text has to match, so replacing "12" leaves "120" alone. The comparison uses the
    // text read before the loop, so it still holds after the selected shape itself has changed.
    if (HostTextRangeText(story) == old) HostSetTextRangeText(story, answer);
  }
  optimize.Restore();
  group.Close();
  HostRefreshView(HostActiveView(HostApp));
}

}  // namespace zelk
