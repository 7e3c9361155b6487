// Effect 10, "Puzzle": its dialog, launcher and the drawing of the pattern.

#include "plugin/effects/FX10_PuzzleForm.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/NumberFormat.h"
#include "platform/base/Random.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCrossPoint.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostSubPath.h"
#include "platform/host/HostView.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Options.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

namespace puzzle {

// The user stopped the drawing: it is taken back.
struct Stopped {};

// A point where two cut lines cross.
struct TDPoint {
  // Lengths in the unit set by DrawPuzzle's scope. Both stay 0 for a pair that FindCrossings could
  // not resolve, and such a point is never split at because Run stops there.
  double x = 0, y = 0;
};

// One drawing of a puzzle: the cut lines, their crossings and the pieces.
class TPuzzleRun {
 public:
  // Divides by the column and row counts, so neither may be zero; GeneratePuzzle turns away counts
  // below 2. A 100 x 100 board of 5 x 5 gives p = q = m = 20. The hooks are kept by reference and
  // must outlive the run.
  TPuzzleRun(const TPuzzleParams& params, const TPuzzleHooks& hooks)
      : W(params.Width),
        H(params.Height),
        cols(params.Cols),
        rows(params.Rows),
        p(W / cols),
        q(H / rows),
        m(std::min(p, q)),
        v(params.Wave),
        L(params.Leaf),
        hooks_(hooks),
        app_(HostApp),
        doc_(HostActiveDocument(HostApp)),
        layer_(HostActiveLayer(HostApp)) {}

  // Draws all cut lines first, since both endings start from them: Combine joins them as they are,
  // while the pieces need them measured, broken and copied. A Stopped thrown by Progress passes
  // through here to DrawPuzzle, which undoes the step, so nothing is cleaned up on that way out.
  TPuzzleEnd Run(bool separate) {
    // One line more than there are cells each way: index 0 and the last index are the straight
    // borders, those between are wavy. Piece c therefore lies between lines c - 1 and c.
    vertical_.assign(static_cast<size_t>(cols) + 1, nullptr);
    horizontal_.assign(static_cast<size_t>(rows) + 1, nullptr);
    // The borders run the same way as the wavy lines, upwards and to the right. MakePieces turns
    // its edges round by position alone and would build a twisted piece from a border drawn
    // backwards.
    vertical_[0] = HostCreateLineSegment(layer_, 0, 0, 0, H);
    for (int32_t c = 1; c < cols; ++c) {
      Progress(c, cols);
      vertical_[static_cast<size_t>(c)] = WavyLine(c, true);
    }
    vertical_[static_cast<size_t>(cols)] = HostCreateLineSegment(layer_, W, 0, W, H);
    horizontal_[0] = HostCreateLineSegment(layer_, 0, 0, W, 0);
    for (int32_t r = 1; r < rows; ++r) {
      Progress(r, rows);
      horizontal_[static_cast<size_t>(r)] = WavyLine(r, false);
    }
    horizontal_[static_cast<size_t>(rows)] = HostCreateLineSegment(layer_, 0, H, W, H);
    if (!separate) {
      Combine();
      return TPuzzleEnd::Combined;
    }
    // The order matters: SplitLines breaks the lines at the points FindCrossings stored, and is
    // skipped when that fails. If SplitLines itself fails, some lines are already broken, and
    // Combine takes them in that state.
    if (!FindCrossings() || !SplitLines()) {
      ZelkMessageBox(TranslateText("Can not separate puzzle!"), MB_OK | MB_ICONERROR);
      Combine();
      return TPuzzleEnd::Combined;
    }
    MakePieces();
    // The pieces are built from shapes of their own made by EdgeShape, so the cut lines are left
    // over and would lie on top of the pieces. They can go only after the last piece has read its
    // edges.
    for (const HostShapeRef& s : vertical_) HostDeleteShape(s);
    for (const HostShapeRef& s : horizontal_) HostDeleteShape(s);
    return TPuzzleEnd::Pieces;
  }

 private:
  // Every loop that can take long calls this, and it is the one place that throws Stopped. The
  // progress hook goes first because the dialog lets window messages through there: a Cancel click
  // handled in it is seen by the very next test. Step 1 of 5 reports 20.
  void Progress(int32_t i, int32_t n) {
    if (hooks_.Progress) hooks_.Progress(static_cast<int>(Trunc(static_cast<double>(i) / n * 100)));
    if (hooks_.StopRequested && hooks_.StopRequested()) throw Stopped{};
  }

  // A wavy line between columns (vertical: index c, bottom to top) or rows
  // (index r, left to right): per cell a run to the tab, the neck out, the
  // rise to the tip, the fall and the neck back, then the run to the far
  // border. "Along" is the line's own direction, "across" the other one.
  HostShapeRef WavyLine(int32_t index, bool vertical) {
    // The curve is built and shaped in full before a shape is made from it. All geometry is worked
    // out as along and across, and only the point helper swaps the two, so one body serves both
    // directions.
    const HostCurveRef curve = HostCreateCurve(app_, doc_);
    HostSubPathRef sp;
    const int32_t cells = vertical ? rows : cols;
    const double cell = vertical ? q : p;   // along
    const double width = vertical ? p : q;  // across
    const auto point = [&](double along, double across) {
      HostAppendLineSegment(sp, vertical ? across : along, vertical ? along : across, 0);
    };
    // Declared outside the loop because the closing run after it ends at the last cell's height
    // across.
    double a0 = 0;  // across position of the last cell's run
    for (int32_t k = 0; k < cells; ++k) {
      // Chooses the side of the line the tab points to, anew for each cell.
      const double s = Random(2) == 0 ? -1.0 : 1.0;
      // The tab's size, taken from the smaller cell side so that it suits oblong cells too. With L
      // = 0.2 and m = 20 it lies from 4 up to just under 4.4.
      const double N = (L + RandomFraction(false, 0.02)) * m;
      // Each cell gets its own small offset from the true border, roughly centred on it. For v = 5
      // and a width of 20, Random gives 0 to 4, so the line strays between -0.05 and +0.03; for v
      // = 150 between -1.5 and +1.48.
      a0 = index * width + (Random(v) / 1000.0 - v / 2000.0) * width;
      const double b0 = k * cell;
      // The path can start only once the first cell's offset is known; it begins on the border at
      // that offset. FindCrossings later reads this node as the crossing with the border.
      if (k == 0) sp = vertical ? HostCreateSubPath(curve, a0, 0) : HostCreateSubPath(curve, 0, a0);
      // The two sides of the neck are shifted independently, by up to 3 % of the cell each, so
      // tabs differ in place and in neck width. With a cell of 20 and N = 4, the near side falls
      // around 8 and the far side around 12, each within 0.6.
      const double ba = b0 + (0.5 + RandomBetween(0.03, -0.03)) * cell - N / 2;
      const double bb = b0 + (0.5 + RandomBetween(0.03, -0.03)) * cell + N / 2;
      // The shoulders stand about half the tab's size off the line and the tip about the full
      // size, each with up to 3 % of the cell's width added. For N = 4 and a width of 20 that is 2
      // to 2.6 and 4 to 4.6.
      const double as = a0 + s * (N / 2 + RandomFraction(false, 0.03) * width);
      const double at = a0 + s * (N + RandomFraction(false, 0.03) * width);
      // Exactly five points, hence five segments, per cell. Shape finds a segment's role from its
      // number modulo 5, so a point added or dropped here must be matched there.
      point(ba, a0);
      point(ba, as);
      point((ba + bb) / 2, at);
      point(bb, as);
      point(bb, a0);
    }
    point(vertical ? H : W, a0);
    Shape(sp, vertical);
    return HostCreateCurveShape(layer_, curve);
  }

  // Rounds the straight tabs: every segment a curve, every node type 1, and
  // the controls of each cell's segments set so that the tab leaves and
  // rejoins the line across it and bulges out behind a narrower neck.
  static void Shape(const HostSubPathRef& sp, bool vertical) {
    const HostSegmentsRef segments = HostSubPathSegments(sp);
    // The conversion comes first because the control points set below belong to curve segments.
    HostSegmentRangeOp17(HostSegmentsRange(segments), 1);
    HostNodeRangeOp25(HostNodesRange(HostSubPathNodes(sp)), 1);
    const auto along = [vertical](const HostNodeRef& n) { return vertical ? HostNodeY(n) : HostNodeX(n); };
    const auto across = [vertical](const HostNodeRef& n) { return vertical ? HostNodeX(n) : HostNodeY(n); };
    const auto setStartAlong = [vertical](const HostSegmentRef& s, double value) {
      if (vertical) HostSetSegmentStartControlY(s, value);
      else HostSetSegmentStartControlX(s, value);
    };
    const auto setEndAlong = [vertical](const HostSegmentRef& s, double value) {
      if (vertical) HostSetSegmentEndControlY(s, value);
      else HostSetSegmentEndControlX(s, value);
    };
    const auto setEndAcross = [vertical](const HostSegmentRef& s, double value) {
      if (vertical) HostSetSegmentEndControlX(s, value);
      else HostSetSegmentEndControlY(s, value);
    };
    // Five segments per cell and the closing run: 26 for five cells, of which the loop treats 25.
    const int n = HostSegmentsCount(segments);
    // The last segment, the run to the far border, stays as converted.
    for (int k = 1; k < n; ++k) {
      const HostSegmentRef seg = HostSegmentsItem(segments, k);
      // Items count from 1, so a cell's segments give 1, 2, 3, 4, 0 in turn; segment 7, for
      // example, is the neck out of the second cell.
      switch (k % 5) {
        case 1:  // the run arrives at the tab along the line
          setEndAcross(seg, across(HostSegmentEndNode(seg)));
          break;
        case 2: {  // the neck out leaves towards the tip
          // The next segment ends at the tip, so t is the tip's position along the line. With the
          // neck's foot at 8 and the tip at 10, the start control lands between 9 and 10: the
          // curve first heads inwards under the tab, which pinches the neck. The end control stays
          // level with the shoulder, so the curve arrives there at right angles to the line.
          const double t = along(HostSegmentEndNode(HostSegmentsItem(segments, k + 1)));
          const double a = along(HostSegmentStartNode(seg));
          setStartAlong(seg, RandomBetween(t, (t + a) / 2));
          setEndAlong(seg, along(HostSegmentEndNode(seg)));
          break;
        }
        case 4:  // the fall reaches the shoulder square to the line
          setEndAlong(seg, along(HostSegmentEndNode(seg)));
          break;
        case 0: {  // the neck back rejoins the line from the tip's side
          const HostNodeRef end = HostSegmentEndNode(seg);
          setEndAcross(seg, across(end));
          // The mirror of the neck out: the segment before starts at the tip. With the tip at 10
          // and the foot at 12, the end control falls between 10 and 11.
          const double t = along(HostSegmentStartNode(HostSegmentsItem(segments, k - 1)));
          const double e = along(end);
          setEndAlong(seg, RandomBetween(t, (t + e) / 2));
          break;
        }
        default:  // the rise to the tip keeps its conversion
          break;
      }
    }
  }

  // Every cut line selected and combined into one shape: no fill, a black
  // outline 1.0 wide.
  void Combine() {
    // The combining works on whatever is selected, so shapes the user had selected must be dropped
    // first or they would be merged into the puzzle.
    HostClearSelection(doc_);
    for (const HostShapeRef& s : vertical_) HostSelectShape(s);
    for (const HostShapeRef& s : horizontal_) HostSelectShape(s);
    const HostShapeRef combined = HostCombineShapes(HostSelectionShape(app_));
    Style(combined);
    HostConvertToCurves(combined);
  }

  void Style(const HostShapeRef& shape) {
    HostSetNoFill(HostShapeFill(shape));
    const HostOutlineRef outline = HostShapeOutline(shape);
    HostSetOutlineWidth(outline, 1.0);
    HostSetOutlineColor(outline, HostCreateRGBColor(app_, 0, 0, 0));
  }

  // Gives the whole line only while it is unbroken; after SplitLines the first path is just the
  // part in the first cell. FindCrossings therefore has to run before any splitting.
  static HostSubPathRef FirstSubPath(const HostShapeRef& line) {
    return HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(line)), 1);
  }

  // The crossings of every vertical line with every horizontal one: at the
  // borders the ends of the wavy lines, inside the one point where the two
  // lines cross. False when a pair crosses other than once.
  bool FindCrossings() {
    // Only inner lines are counted, since the borders meet each other at their ends and need no
    // break there. Five rows give four crossings on each vertical line.
    const size_t inner = static_cast<size_t>(rows - 1), across = static_cast<size_t>(cols - 1);
    VerticalCrossings.assign(static_cast<size_t>(cols) + 1, std::vector<TDPoint>(inner));
    HorizontalCrossings.assign(static_cast<size_t>(rows) + 1, std::vector<TDPoint>(across));
    for (int32_t r = 1; r < rows; ++r) {
      const HostSubPathRef sp = FirstSubPath(horizontal_[static_cast<size_t>(r)]);
      // A wavy line begins and ends on the borders by construction, at a random height, so its end
      // nodes give these crossings without an intersection search.
      VerticalCrossings[0][static_cast<size_t>(r - 1)] = {0, HostNodeY(HostSubPathStartNode(sp))};
      VerticalCrossings[static_cast<size_t>(cols)][static_cast<size_t>(r - 1)] = {W, HostNodeY(HostSubPathEndNode(sp))};
    }
    for (int32_t c = 1; c < cols; ++c) {
      const HostSubPathRef sp = FirstSubPath(vertical_[static_cast<size_t>(c)]);
      HorizontalCrossings[0][static_cast<size_t>(c - 1)] = {HostNodeX(HostSubPathStartNode(sp)), 0};
      HorizontalCrossings[static_cast<size_t>(rows)][static_cast<size_t>(c - 1)] = {HostNodeX(HostSubPathEndNode(sp)),
                                                                                    H};
    }
    bool failed = false;
    // Fetched once here, as each of these paths is tested against every inner vertical line.
    std::vector<HostSubPathRef> across_lines;
    for (int32_t r = 1; r < rows; ++r) across_lines.push_back(FirstSubPath(horizontal_[static_cast<size_t>(r)]));
    for (int32_t c = 1; c < cols; ++c) {
      Progress(c, cols);
      const HostSubPathRef line = FirstSubPath(vertical_[static_cast<size_t>(c)]);
      for (int32_t r = 1; r < rows; ++r) {
        const HostCrossPointsRef points = HostSubPathIntersections(line, across_lines[static_cast<size_t>(r - 1)], 1);
        // None or several crossings, as when two tabs run into each other, would leave no clear
        // corner for the pieces. One such pair is enough to give up the separation, though the
        // remaining pairs are still gone through.
        if (HostCrossPointsCount(points) != 1) {
          failed = true;
          continue;
        }
        const HostCrossPointRef at = HostCrossPointsItem(points, 1);
        const TDPoint point{HostCrossPointX(at), HostCrossPointY(at)};
        // The same point goes into both tables, so both lines are broken at one place and the four
        // pieces around it share that corner.
        VerticalCrossings[static_cast<size_t>(c)][static_cast<size_t>(r - 1)] = point;
        HorizontalCrossings[static_cast<size_t>(r)][static_cast<size_t>(c - 1)] = point;
      }
    }
    return !failed;
  }

  // Breaks every line at its crossings; false unless each then has one part
  // per cell, numbered along the line.
  bool SplitLines() {
    // The borders are included: they too must be broken wherever an inner line ends on them, or
    // the outer pieces would have no edge of their own length.
    for (int32_t c = 0; c <= cols; ++c) {
      Progress(c, cols);
      for (const TDPoint& at : VerticalCrossings[static_cast<size_t>(c)])
        SplitCurveAt(vertical_[static_cast<size_t>(c)], at.x, at.y);
    }
    for (int32_t r = 0; r <= rows; ++r) {
      Progress(r, rows);
      for (const TDPoint& at : HorizontalCrossings[static_cast<size_t>(r)])
        SplitCurveAt(horizontal_[static_cast<size_t>(r)], at.x, at.y);
    }
    // SplitCurveAt does nothing when it finds no node near enough, and says nothing about it.
    // Counting the parts is what reveals a missed break; with 5 rows, four breaks must leave 5
    // parts on a vertical line.
    const auto parts = [](const HostShapeRef& s) { return HostSubPathsCount(HostCurveSubPaths(HostShapeCurve(s))); };
    return std::all_of(vertical_.begin(), vertical_.end(), [&](const HostShapeRef& s) { return parts(s) == rows; }) &&
           std::all_of(horizontal_.begin(), horizontal_.end(), [&](const HostShapeRef& s) { return parts(s) == cols; });
  }

  // Makes a new shape from one part, counted from 1, and leaves the line in place. That is needed
  // because an inner edge serves two pieces, once as right or top and once as left or bottom.
  HostShapeRef EdgeShape(const HostShapeRef& line, int32_t part) {
    const HostSubPathRef sp = HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(line)), part);
    return HostCreateCurveShape(layer_, HostSubPathAsCurve(sp));
  }

  // One closed curve per piece from its four edges: left (up), top (to the
  // right), right and bottom (both turned round), joined end to end.
  void MakePieces() {
    for (int32_t c = 1; c <= cols; ++c) {
      Progress(c, cols);
      for (int32_t r = 1; r <= rows; ++r) {
        // The order of adding fixes the way round: left, top, right, bottom, clockwise from the
        // lower left corner. The turning by item number and the joining below both rely on it.
        const HostShapeRangeRef range = HostCreateShapeRange(app_);
        HostRangeAdd(range, EdgeShape(vertical_[static_cast<size_t>(c - 1)], r));
        HostRangeAdd(range, EdgeShape(horizontal_[static_cast<size_t>(r)], c));
        HostRangeAdd(range, EdgeShape(vertical_[static_cast<size_t>(c)], r));
        HostRangeAdd(range, EdgeShape(horizontal_[static_cast<size_t>(r - 1)], c));
        // The right edge was drawn upwards and the bottom one to the right, against the way round.
        // Turned, each edge starts where the one before it ends.
        HostCurveOp15(HostShapeCurve(HostRangeItem(range, 3)));
        HostCurveOp15(HostShapeCurve(HostRangeItem(range, 4)));
        const HostShapeRef piece = HostCombineRange(range);
        const HostCurveRef curve = HostShapeCurve(piece);
        const HostSubPathsRef subPaths = HostCurveSubPaths(curve);
        // The splitting leaves the edges a hair apart: each edge's end is
        // put on the next edge's start.
        const int count = HostSubPathsCount(subPaths);
        // The remainder makes the last edge wrap to the first: with four paths, i = 4 gives 1.
        // Only end nodes move, so no start node changes after another end was set on it.
        for (int i = 1; i <= count; ++i) {
          const HostNodeRef to = HostSubPathStartNode(HostSubPathsItem(subPaths, i % count + 1));
          const HostNodeRef end = HostSubPathEndNode(HostSubPathsItem(subPaths, i));
          HostSetNodeX(end, HostNodeX(to));
          HostSetNodeY(end, HostNodeY(to));
        }
        // Three joins make one path of four. Each merges the second path into the first, so the
        // next one moves up to second place, and the paths must be fetched again on every pass.
        for (int j = 0; j < 3; ++j) {
          const HostSubPathsRef now = HostCurveSubPaths(curve);
          if (HostSubPathsCount(now) < 2) break;
          const HostNodesRef first = HostSubPathNodes(HostSubPathsItem(now, 1));
          HostNodeJoinWith(HostNodesItem(first, HostNodesCount(first)), HostSubPathStartNode(HostSubPathsItem(now, 2)));
        }
        // The joins leave one seam, between the end of the bottom edge and the start of the left
        // one; closing the curve removes it.
        HostCurveClose(curve);
        Style(piece);
      }
    }
  }

 public:
  std::vector<std::vector<TDPoint>> VerticalCrossings;    // [c][r - 1]
  std::vector<std::vector<TDPoint>> HorizontalCrossings;  // [r][c - 1]

 private:
  // Members are initialised in the order they are declared, whatever the constructor's list says.
  // The sizes and counts must stay above p and q, which are computed from them, and those before
  // m.
  const double W, H;
  const int32_t cols, rows;
  const double p, q, m;
  const int32_t v;
  const double L;
  const TPuzzleHooks& hooks_;
  HostApplicationRef app_;
  HostDocumentRef doc_;
  HostLayerRef layer_;
  std::vector<HostShapeRef> vertical_, horizontal_;
};

}  // namespace puzzle

// Works in whole steps: x = 0.02 gives 200 of them, so the result is one of 0, 0.0001 up to
// 0.0199. A negative x or one that is not a number fails the comparison and counts as no steps;
// the upper limit keeps a huge x within the integer's range.
double RandomFraction(bool isSigned, double x) {
  const double steps = std::trunc(x * 10000);
  const int32_t n = steps >= 1 ? static_cast<int32_t>(std::min(steps, 2147483647.0)) : 0;
  double value = Random(n) / 10000.0;
  if (isSigned) value = Random(2) == 0 ? -value / 2 : value / 2;
  return value;
}

// The limits may come in either order, which Shape relies on, as the tip can lie on either side of
// a foot. Equal limits give that value back; 0.03 and -0.03 give -0.03 up to just under 0.03.
double RandomBetween(double a, double b) { return std::min(a, b) + RandomFraction(false, std::fabs(a - b)); }

void SplitCurveAt(const HostShapeRef& shape, double x, double y) {
  const HostCurveRef curve = HostShapeCurve(shape);
  double parameter = 0;
  HostSegmentRef segment;
  if (HostCurveFindSegmentAt(curve, x, y, parameter, 0.1, segment)) HostSegmentAddNode(segment, parameter, 2);
  // Searched afresh rather than taken from the step above, so a node that already lay near the
  // point is broken as well.
  HostNodeRef node;
  if (HostCurveFindNodeAt(curve, x, y, 0.1, node)) HostBreakAtNode(node);
}

TPuzzleEnd DrawPuzzle(const TPuzzleParams& p, const TPuzzleHooks& hooks) {
  const HostDocumentRef document = HostActiveDocument(HostApp);
  HostNeed(document, "document");
  TPuzzleEnd end = TPuzzleEnd::Stopped;
  {
    CommandGroupScope group(document, "Puzzle");
    // Reported before anything is drawn, so that the caller knows of the step even if the drawing
    // then fails with a host error and leaves part of the puzzle behind.
    if (hooks.StepOpened) hooks.StepOpened();
    {
      DocumentUnitScope mm(document);
      OptimizationScope optimize(HostApp);
      // Stopped is caught inside the two scopes, so the unit and the optimisation are put back
      // before the group is closed or undone. Host errors are not caught and leave through the
      // scopes.
      try {
        end = puzzle::TPuzzleRun(p, hooks).Run(p.Separate);
      } catch (const puzzle::Stopped&) {
        end = TPuzzleEnd::Stopped;
      }
      optimize.Restore();
      mm.Restore();
    }
    group.Close(end == TPuzzleEnd::Stopped ? GroupEnd::Undo : GroupEnd::Keep);
  }
  return end;
}

// --- the dialog ---

namespace {

constexpr int kClientWidth = 300;
constexpr int kLabelLeft = 10, kLabelWidth = 135, kFieldLeft = 150, kFieldWidth = 118;
constexpr int kRow = 26;

}  // namespace

TFXPuzzleFm::TFXPuzzleFm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "FXPuzzleFm", .caption = kZelkCaption, .clientWidth = kClientWidth});
  const int groupWidth = kClientWidth - 16;
  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Puzzle", 8, 6, groupWidth, 0);
  // Builds one labelled row. The last flag marks a length, which follows the chosen unit; the two
  // counts pass false.
  const auto field = [&](const char* labelName, const char* caption, TLabel*& label, const char* name, int top,
                         TZelkValueType type, double minValue, double maxValue, double value, bool length) {
    label = MakeRowLabel(this, GroupBox1, labelName, caption, kLabelLeft, top, kLabelWidth);
    return MakeSpinEdit(this, GroupBox1, name, kFieldLeft, top, type, type == vtFloat ? 2 : 0, minValue, maxValue,
                        value, length, kFieldWidth);
  };
  int top = 20;
  BlockWidth = field("BlockWidthLabel", "Width", BlockWidthLabel, "BlockWidth", top, vtFloat, 10, 10000, 100, true);
  BlockHeight =
      field("BlockHeightLabel", "Height", BlockHeightLabel, "BlockHeight", top += kRow, vtFloat, 10, 10000, 100, true);
  ColCount =
      field("ColCountLabel", "Column count", ColCountLabel, "ColCount", top += kRow, vtInteger, 2, 256, 5, false);
  RowCount = field("RowCountLabel", "Row count", RowCountLabel, "RowCount", top += kRow, vtInteger, 2, 256, 5, false);

  const auto track = [&](const char* labelName, const char* caption, TLabel*& label, const char* name, int trackTop,
                         int minValue, int maxValue) {
    label = MakeRowLabel(this, GroupBox1, labelName, caption, kLabelLeft, trackTop + 4, kLabelWidth);
    auto* bar = PlaceControl<TTrackBar>(this, GroupBox1, name, kFieldLeft - 6, trackTop, kFieldWidth + 12, 28);
    bar->SetMin(minValue);
    bar->SetMax(maxValue);
    return bar;
  };
  Wavy = track("WavyLabel", "Wave", WavyLabel, "Wavy", top += kRow + 2, 0, 150);
  Wavy->Frequency = 10;
  LeafSizeVal = track("LeafLabel", "Leaf", LeafLabel, "LeafSizeVal", top += 32, 20, 33);
  // The track bars' positions travel through these in the settings file.
  WavyVal = MakeSpinEdit(this, GroupBox1, "WavyVal", kFieldLeft, top, vtInteger, 0, 0, 1000, 5, false, 40);
  WavyVal->SetVisible(false);
  LeafSizeValVal =
      MakeSpinEdit(this, GroupBox1, "LeafSizeValVal", kFieldLeft, top, vtInteger, 0, 0, 1000, 20, false, 40);
  LeafSizeValVal->SetVisible(false);
  // The same starting values as the hidden fields, 5 and 20, since RunFXPuzzle copies those fields
  // onto the track bars.
  Wavy->SetPosition(5);
  LeafSizeVal->SetPosition(20);

  SeparateCheckBox = MakeCheckBox(this, GroupBox1, "SeparateCheckBox", "Separate puzzles (process can be very slow)",
                                  kLabelLeft, top += 34, false, groupWidth - 2 * kLabelLeft);
  top += 26;
  UnitsLabel = MakeRowLabel(this, GroupBox1, "UnitsLabel", "Units", kLabelLeft, top, kLabelWidth);
  // The order of the entries is fixed by ecUnitsChange, which goes by their index.
  ecUnits = MakeComboBox(this, GroupBox1, "ecUnits", kFieldLeft, top, kFieldWidth, {"mm", "M", "inch"}, 0);
  ecUnits->Style = TComboBoxStyle::csDropDownList;
  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  const int groupHeight = top + 21 + 10;
  GroupBox1->SetHeight(groupHeight);

  const int progressTop = 6 + groupHeight + 8;
  ProgressBar1 = PlaceControl<TProgressBar>(this, this, "ProgressBar1", 8, progressTop, groupWidth, 16);
  const int buttonsTop = progressTop + 16 + 12;
  // The three buttons are set from the right edge, 75 wide and 8 apart: left edges at 51, 134 and
  // 217.
  Button2 = MakeButton(this, this, "Button2", "OK", kClientWidth - 8 - 3 * 75 - 2 * 8, buttonsTop);
  Button1 = MakeButton(this, this, "Button1", "Cancel", kClientWidth - 8 - 2 * 75 - 8, buttonsTop);
  Button3 = MakeButton(this, this, "Button3", "Apply", kClientWidth - 8 - 75, buttonsTop);
  Button2->OnClick = [this](TObject* s) { Button2Click(s); };
  Button1->OnClick = [this](TObject* s) { Button1Click(s); };
  Button3->OnClick = [this](TObject* s) { Button3Click(s); };
  SetClientHeight(buttonsTop + 25 + 8);

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  DoCreate();
}

void TFXPuzzleFm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

// Key 27 is Esc. It closes directly instead of going through Button1Click, so no undo takes place
// and no stop is requested.
void TFXPuzzleFm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) SetModalResult(mrCancel);
}

void TFXPuzzleFm::ecUnitsChange(TObject*) {
  switch (ecUnits->ItemIndex()) {
    case 0: SetSpinEditUnits(this, 0, 2); break;
    case 1: SetSpinEditUnits(this, 1, 0); break;
    case 2: SetSpinEditUnits(this, 2, 1); break;
    default: break;
  }
}

bool TFXPuzzleFm::GeneratePuzzle() {
  // The hidden fields must take over the track bars before the settings are written, or the file
  // would keep the previous positions.
  WavyVal->SetValue(Wavy->Position());
  LeafSizeValVal->SetValue(LeafSizeVal->Position());
  StoreFormControls(this, sfWrite);
  TPuzzleParams p;
  p.Width = BlockWidth->Value();
  p.Height = BlockHeight->Value();
  p.Cols = static_cast<int32_t>(Trunc(ColCount->Value()));
  p.Rows = static_cast<int32_t>(Trunc(RowCount->Value()));
  p.Wave = Wavy->Position();
  p.Leaf = LeafSizeVal->Position() / 100.0;
  p.Separate = SeparateCheckBox->Checked();
  // Written as a negated comparison so that a size that is not a number is turned away too.
  if (p.Cols < 2 || p.Rows < 2 || !(p.Width > 0) || !(p.Height > 0)) {
    ReportUnableToProceed(TranslateText("Bad parameters."));
    return false;
  }
  ProgressBar1->SetPosition(10);
  ProcessMessages();
  StopRequested = false;
  TPuzzleHooks hooks;
  hooks.Progress = [this](int percent) {
    ProgressBar1->SetPosition(percent);
    ProcessMessages();
  };
  hooks.StopRequested = [this] { return StopRequested; };
  hooks.StepOpened = [this] { Applied = true; };
  TPuzzleEnd end = TPuzzleEnd::Stopped;
  const bool ran = RunOrReport([&] { end = DrawPuzzle(p, hooks); });
  // A stopped drawing was already undone by DrawPuzzle, so there is no step left to take back.
  // After a host error Applied stays as the hook set it, and the next Apply or Cancel removes the
  // partial drawing.
  if (ran && end == TPuzzleEnd::Stopped) Applied = false;
  try {
    HostRefreshView(HostActiveView(HostApp));
  } catch (const HostError&) {
    // Only the view lags behind; the document is complete.
  }
  ProgressBar1->SetPosition(0);
  return ran && end != TPuzzleEnd::Stopped;
}

bool TFXPuzzleFm::ConfirmPieces() {
  // 100 x 100 pieces make exactly 10000 and are drawn without asking; 101 x 100 ask first.
  const int64_t pieces =
      static_cast<int64_t>(Trunc(ColCount->Value())) * static_cast<int64_t>(Trunc(RowCount->Value()));
  return pieces <= kPuzzleAskAbovePieces ||
         ZelkMessageBox("The puzzle has " + IntToStr(pieces) + " pieces; drawing them takes long. Go on?",
                        MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void TFXPuzzleFm::Button3Click(TObject*) {
  // A large puzzle is asked for before the last one is taken back.
  if (Busy || !ConfirmPieces()) return;
  Busy = true;
  // With nothing to take back the way is free at once. Otherwise it depends on the undo: if that
  // fails, Applied stays true and no second puzzle is drawn over the first.
  bool undone = !Applied;
  if (Applied) {
    undone = RunOrReport([&] {
      const HostDocumentRef document = HostActiveDocument(HostApp);
      HostNeed(document, "document");
      HostUndo(document, 1);
      Applied = false;
    });
  }
  if (undone) GeneratePuzzle();
  Busy = false;
}

void TFXPuzzleFm::Button2Click(TObject*) {
  if (Busy) {
    // Closes once the running drawing has finished; the puzzle stays.
    SetModalResult(mrOk);
    return;
  }
  // Declining a large puzzle leaves the dialog open to make it smaller.
  if (!Applied && !ConfirmPieces()) return;
  Busy = true;
  // After Apply the puzzle in the document is kept as it is; values changed since then are not
  // drawn.
  if (!Applied) GeneratePuzzle();
  Busy = false;
  SetModalResult(mrOk);
}

void TFXPuzzleFm::Button1Click(TObject*) {
  if (Busy) {
    // Stops the running drawing, which takes it back, and closes.
    StopRequested = true;
    SetModalResult(mrCancel);
    return;
  }
  if (Applied) {
    RunOrReport([&] {
      const HostDocumentRef document = HostActiveDocument(HostApp);
      HostNeed(document, "document");
      HostUndo(document, 1);
      Applied = false;
    });
  }
  SetModalResult(mrCancel);
}

void RunFXPuzzle() {
  THostState state;
  GetHostState(state);
  if (!state.HasDocument) {
    ZelkMessageBox(TranslateText("Create document"), MB_OK | MB_ICONERROR);
    return;
  }
  auto form = std::make_unique<TFXPuzzleFm>();
  form->Busy = form->Applied = false;
  PrepareDialog(*form, "Effects");
  // The settings file knows only the hidden fields, so their values are carried to the track bars
  // once the dialog has been prepared. The unit is then applied the same way, as if it had just
  // been chosen.
  form->Wavy->SetPosition(static_cast<int>(Trunc(form->WavyVal->Value())));
  form->LeafSizeVal->SetPosition(static_cast<int>(Trunc(form->LeafSizeValVal->Value())));
  form->ecUnitsChange(form.get());
  form->ShowModal();
}

}  // namespace zelk
