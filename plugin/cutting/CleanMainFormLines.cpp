// The click and area modes of the weeding-lines tool: the working copy of
// the selection, the cutting body made of it, and the lines cut against it.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostSubPath.h"
#include "platform/host/HostView.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/cutting/CleanMainForm.h"

namespace zelk {

namespace {

constexpr double kOverhang = 1;  // mm a line runs beyond the frame at each end
// The host waits this many seconds for a click or a rectangle.
constexpr int kPickTimeout = 100;
constexpr int kPickCursor = 2;
// A grid of more lines than this in one direction comes from a rectangle
// dragged too small to mean anything; it is ignored like one of no size.
constexpr double kMaxGridLines = 10000;

// Lines of the frame's mode loop; the answer is the reason the loop ended
// early when it ended so without passing the failure on (empty otherwise).
using WeedingLoop = std::function<std::string(const HostShapeRef& body, const TWeedFrame& frame)>;

HostShapeRef CreateLine(double x1, double y1, double x2, double y2) {
  return HostCreateLineSegment(HostActiveLayer(HostApp), x1, y1, x2, y2);
}

void ColorAndName(const HostShapeRef& line) {
  HostSetColorRGB(HostOutlineColor(HostShapeOutline(line)), 255, 0, 0);
  HostSetShapeName(line, kWeedLineName);
}

// The first sub-path of the curve on which the point lies, or null.
HostSubPathRef SubPathThrough(const HostShapeRef& curve, double x, double y) {
  const HostSubPathsRef subPaths = HostCurveSubPaths(HostShapeCurve(curve));
  const int n = HostSubPathsCount(subPaths);
  for (int i = 1; i <= n; ++i) {
    const HostSubPathRef sp = HostSubPathsItem(subPaths, i);
    if (HostSubPathPointPosition(sp, x, y, 1e-20) == HostPointPosition::On) return sp;
  }
  return nullptr;
}

// A straight line from the sub-path's start node to its end node.
HostShapeRef StraightLineOf(const HostSubPathRef& sp) {
  const HostNodeRef start = HostSubPathStartNode(sp), end = HostSubPathEndNode(sp);
  return CreateLine(HostNodeX(start), HostNodeY(start), HostNodeX(end), HostNodeY(end));
}

// The run around every click and area mode: one command group "Weeding"
// in millimetres with the bottom-left reference point; the working copy of
// the selection and the cutting body made of it; the mode's loop; then
// the body deleted. The group is taken back when the copy was not ready or
// the mode failed.
void RunWeedingFrame(TWeedingRun& run, bool areaMode, TWeedBody body, const WeedingLoop& loop) {
  if (!CheckSelection()) return;

  const HostDocumentRef doc = HostActiveDocument(HostApp);
  CommandGroupScope group(doc, "Weeding", GroupEnd::UndoIfFailed);
  DocumentUnitScope mm(doc);
  ReferencePointScope corner(doc, HostRefPoint::BottomLeft);
  OptimizationScope optimize(HostApp);

  run = TWeedingRun{};
  run.StartSelection = HostSelectionRange(HostApp);
  run.CopyReady = true;
  {
    TCleanProgressFm progress(run);
    PrepareDialog(progress, {}, {.restore = false});
    progress.ShowModal();
  }

  std::string failure;
  if (!run.PreparationError.empty()) {
    failure = run.PreparationError;
  } else if (!run.CopyReady) {
    // The spelling of the area modes' message is its translation key.
    ZelkMessageBox(TranslateText(areaMode ? "Convers selection to curves." : "Convert selection to curves."),
                   MB_OK | MB_ICONERROR);
  } else {
    try {
      const HostShapeRef cutter = BuildCuttingBody(run, body);
      HostSetNoFill(HostShapeFill(cutter));
      HostSetNoOutline(HostShapeOutline(cutter));
      // The user sees each line as it is drawn.
      optimize.Restore();
      const TWeedFrame frame{HostBoxLeft(cutter), HostBoxBottom(cutter), HostGetSizeWidth(cutter),
                             HostGetSizeHeight(cutter)};
      failure = loop(cutter, frame);
      HostDeleteShape(cutter);  // the working copy goes with it
    } catch (const std::exception& e) {
      run.CopyReady = false;
      failure = e.what();
    }
  }

  group.Close(run.CopyReady ? GroupEnd::Keep : GroupEnd::Undo);
  optimize.Restore();
  try {
    HostRefreshView(HostActiveView(HostApp));
  } catch (const HostError&) {
    // Only the view lags behind; the document is complete.
  }
  mm.Restore();
  corner.Restore();
  if (!failure.empty()) ReportUnableToProceed(failure);
}

// One click line cut against the body; null when nothing of it is left.
HostShapeRef CutClickLine(const HostShapeRef& body, const TWeedFrame& frame, TWeedDirection direction,
                          TWeedClickKind kind, double x, double y) {
  const HostShapeRef line = direction == TWeedDirection::Horizontal
                                ? CreateLine(frame.Left - kOverhang, y, frame.Left + frame.Width + kOverhang, y)
                                : CreateLine(x, frame.Lower - kOverhang, x, frame.Lower + frame.Height + kOverhang);
  HostShapeRef cut =
      kind == TWeedClickKind::Inside ? HostShapeBoolean77(body, line, -1, 0) : HostShapeBoolean76(body, line, -1, 0);
  // A line that meets no shape keeps nothing inside one: that click draws
  // nothing.
  if (!cut) return nullptr;
  ColorAndName(cut);
  if (kind == TWeedClickKind::Between) {
    // Only the piece around the click stays, as one straight line.
    if (const HostSubPathRef piece = SubPathThrough(cut, x, y)) {
      const HostShapeRef straight = StraightLineOf(piece);
      HostDeleteShape(cut);
      cut = straight;
    }
  }
  return cut;
}

// The lines of one dragged rectangle, cut against the body; null when the
// rectangle gives none.
HostShapeRef CutAreaLines(const HostShapeRef& body, const TWeedFrame& frame, TWeedAreaMode mode, bool horizontalLines,
                          bool verticalLines, double xmin, double ymin, double xmax, double ymax) {
  const double dx = xmax - xmin, dy = ymax - ymin;
  const double right = frame.Left + frame.Width, top = frame.Lower + frame.Height;
  // Lines across the frame, or across the rectangle where it reaches further.
  const double lineLeft = std::min(frame.Left - kOverhang, xmin);
  const double lineRight = std::max(right + kOverhang, xmax);
  const double lineBottom = std::min(frame.Lower - kOverhang, ymin);
  const double lineTop = std::max(top + kOverhang, ymax);

  const HostShapeRangeRef lines = HostCreateShapeRange(HostApp);
  auto horizontal = [&](double y) { HostRangeAdd(lines, CreateLine(lineLeft, y, lineRight, y)); };
  auto vertical = [&](double x) { HostRangeAdd(lines, CreateLine(x, lineBottom, x, lineTop)); };
  if (mode == TWeedAreaMode::Cell) {
    horizontal(ymin);
    horizontal(ymax);
    vertical(xmin);
    vertical(xmax);
  } else {
    // The grid is aligned to the rectangle and starts within one step of
    // the frame's left (lower) edge.
    if (verticalLines) {
      const double first = xmin - std::trunc((xmin - frame.Left) / dx) * dx;
      if ((right - first) / dx > kMaxGridLines) return nullptr;
      for (double x = first; x < right; x += dx) vertical(x);
    }
    if (horizontalLines) {
      const double first = ymin - std::trunc((ymin - frame.Lower) / dy) * dy;
      if ((top - first) / dy > kMaxGridLines) return nullptr;
      for (double y = first; y < top; y += dy) horizontal(y);
    }
  }
  if (HostRangeCount(lines) == 0) return nullptr;

  HostShapeRef cut = HostShapeBoolean76(body, HostCombineRange(lines), -1, 0);
  if (!cut) return nullptr;
  ColorAndName(cut);
  if (mode == TWeedAreaMode::Cell) {
    // Only the walls through the rectangle's corners stay, each from the
    // corner out to the nearest shapes.
    const HostShapeRangeRef walls = HostCreateShapeRange(HostApp);
    const HostSubPathsRef subPaths = HostCurveSubPaths(HostShapeCurve(cut));
    const int n = HostSubPathsCount(subPaths);
    for (int i = 1; i <= n; ++i) {
      const HostSubPathRef sp = HostSubPathsItem(subPaths, i);
      auto on = [&](double x, double y) { return HostSubPathPointPosition(sp, x, y, 1e-20) == HostPointPosition::On; };
      if (on(xmin, ymin) || on(xmin, ymax) || on(xmax, ymin) || on(xmax, ymax)) HostRangeAdd(walls, StraightLineOf(sp));
    }
    HostDeleteShape(cut);
    // Every corner inside a shape: no wall stays.
    if (HostRangeCount(walls) == 0) return nullptr;
    cut = HostCombineRange(walls);
    ColorAndName(cut);
  }
  return cut;
}

}  // namespace

void PrepareWeedingCopy(TWeedingRun& run) {
  const HostShapeRangeRef copy = HostRangeDuplicate(run.StartSelection, 0, 0);
  HostClearSelection(HostActiveDocument(HostApp));
  HostRangeSelect(copy);
  run.WorkingCopy = HostRangeSubRange91(copy);
  const int n = HostRangeCount(run.WorkingCopy);
  for (int i = 1; i <= n; ++i)
    if (HostShapeType(HostRangeItem(run.WorkingCopy, i)) != HostShapeKind::Curve) run.CopyReady = false;
}

HostShapeRef BuildCuttingBody(const TWeedingRun& run, TWeedBody body) {
  if (body == TWeedBody::Whole) return HostRangeGroup(run.WorkingCopy);
  // Each shape's sub-paths as shapes of their own, grouped; a hole is then a
  // solid piece and no line runs inside it.
  const HostShapeRangeRef groups = HostCreateShapeRange(HostApp);
  const int n = HostRangeCount(run.WorkingCopy);
  for (int i = 1; i <= n; ++i)
    HostRangeAdd(groups, HostRangeGroup(HostShapeRange133(HostRangeItem(run.WorkingCopy, i))));
  return HostRangeGroup(groups);
}

void DrawClickWeedingLines(TWeedingRun& run, TWeedDirection direction, TWeedClickKind kind, TWeedBody body) {
  // A failure passes on to the frame, which takes back every line of the run.
  RunWeedingFrame(run, false, body, [&](const HostShapeRef& cutter, const TWeedFrame& frame) {
    const HostDocumentRef doc = HostActiveDocument(HostApp);
    double x = 0, y = 0;
    int shift = 0;
    while (HostGetUserClick(doc, x, y, shift, kPickTimeout, 0, kPickCursor) == HostUserInput::Done) {
      const HostShapeRef line = CutClickLine(cutter, frame, direction, kind, x, y);
      if (!line) continue;
      try {
        ColorAndName(line);
      } catch (const HostError&) {
        // The line is drawn; only its looks are missing.
      }
    }
    return std::string();
  });
}

void DrawAreaWeedingLines(TWeedingRun& run, TWeedAreaMode mode, bool horizontalLines, bool verticalLines) {
  RunWeedingFrame(run, true, TWeedBody::Pieces, [&](const HostShapeRef& cutter, const TWeedFrame& frame) {
    // A failure here ends the mode; what was drawn stays.
    try {
      const HostDocumentRef doc = HostActiveDocument(HostApp);
      double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      int shift = 0;
      while (HostGetUserArea(doc, x1, y1, x2, y2, shift, kPickTimeout, 0, kPickCursor) == HostUserInput::Done) {
        const double xmin = std::min(x1, x2), xmax = std::max(x1, x2);
        const double ymin = std::min(y1, y2), ymax = std::max(y1, y2);
        if (xmax - xmin == 0 || ymax - ymin == 0) continue;
        if (CutAreaLines(cutter, frame, mode, horizontalLines, verticalLines, xmin, ymin, xmax, ymax)) break;
      }
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::string();
  });
}

}  // namespace zelk
