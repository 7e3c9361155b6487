// The click and area modes of the weeding-lines tool: the working copy of
// the selection, the cutting body made of it, and the lines cut against it.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCrossPoint.h"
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

// A weeding line from (x1, y1) to (x2, y2), broken where it crosses an open
// path of the copy: its pieces (sub-paths of one curve) meet on the path, so
// that the line stops there and goes on beyond it.
HostShapeRef CreateWeedLine(const TWeedingRun& run, double x1, double y1, double x2, double y2) {
  const HostShapeRef line = CreateLine(x1, y1, x2, y2);
  const int open = run.OpenPaths ? HostRangeCount(run.OpenPaths) : 0;
  if (open == 0) return line;
  const HostSubPathRef along = HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(line)), 1);
  const double dx = x2 - x1, dy = y2 - y1, length2 = dx * dx + dy * dy;
  if (!(length2 > 0)) return line;
  struct Break {
    double t, x, y;
  };
  std::vector<Break> breaks;
  for (int i = 1; i <= open; ++i) {
    const HostSubPathsRef subPaths = HostCurveSubPaths(HostShapeCurve(HostRangeItem(run.OpenPaths, i)));
    const int n = HostSubPathsCount(subPaths);
    for (int k = 1; k <= n; ++k) {
      const HostSubPathRef sp = HostSubPathsItem(subPaths, k);
      double bx = 0, by = 0, bw = 0, bh = 0;
      HostSubPathGetBoundingBox(sp, bx, by, bw, bh);
      if (bx > std::max(x1, x2) || bx + bw < std::min(x1, x2) || by > std::max(y1, y2) || by + bh < std::min(y1, y2))
        continue;
      const HostCrossPointsRef crossings = HostSubPathIntersections(along, sp);
      const int m = HostCrossPointsCount(crossings);
      for (int c = 1; c <= m; ++c) {
        const HostCrossPointRef p = HostCrossPointsItem(crossings, c);
        const double x = HostCrossPointX(p), y = HostCrossPointY(p);
        const double t = ((x - x1) * dx + (y - y1) * dy) / length2;
        if (t > 0 && t < 1) breaks.push_back({t, x, y});
      }
    }
  }
  if (breaks.empty()) return line;
  std::sort(breaks.begin(), breaks.end(), [](const Break& a, const Break& b) { return a.t < b.t; });
  HostDeleteShape(line);
  const HostCurveRef curve = HostCreateCurve(HostApp, HostActiveDocument(HostApp));
  double fromX = x1, fromY = y1;
  for (const Break& b : breaks) {
    // Paths that cross at one point (or run together) give it once.
    if (std::hypot(b.x - fromX, b.y - fromY) < 1e-9) continue;
    HostAppendLineSegment(HostCreateSubPath(curve, fromX, fromY), b.x, b.y);
    fromX = b.x;
    fromY = b.y;
  }
  HostAppendLineSegment(HostCreateSubPath(curve, fromX, fromY), x2, y2);
  return HostCreateCurveShape(HostActiveLayer(HostApp), curve);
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
      // The lines span the box of the whole copy, open paths included.
      const double left = HostRangeBoxLeft(run.WorkingCopy), lower = HostRangeBoxBottom(run.WorkingCopy);
      const TWeedFrame frame{left, lower, HostRangeBoxRight(run.WorkingCopy) - left,
                             HostRangeBoxTop(run.WorkingCopy) - lower};
      const HostShapeRef cutter = BuildCuttingBody(run, body);
      const HostShapeRangeRef temporary = HostCreateShapeRange(HostApp);
      HostRangeAddRange(temporary, run.OpenPaths);
      if (cutter) HostRangeAdd(temporary, cutter);
      for (int i = 1; i <= HostRangeCount(temporary); ++i) {
        HostSetNoFill(HostShapeFill(HostRangeItem(temporary, i)));
        HostSetNoOutline(HostShapeOutline(HostRangeItem(temporary, i)));
      }
      // The user sees each line as it is drawn.
      optimize.Restore();
      failure = loop(cutter, frame);
      // The working copy goes with them.
      if (HostRangeCount(temporary) > 0) HostRangeDelete(temporary);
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
HostShapeRef CutClickLine(const TWeedingRun& run, const HostShapeRef& body, const TWeedFrame& frame,
                          TWeedDirection direction, TWeedClickKind kind, double x, double y) {
  const HostShapeRef line =
      direction == TWeedDirection::Horizontal
          ? CreateWeedLine(run, frame.Left - kOverhang, y, frame.Left + frame.Width + kOverhang, y)
          : CreateWeedLine(run, x, frame.Lower - kOverhang, x, frame.Lower + frame.Height + kOverhang);
  HostShapeRef cut = line;
  if (kind == TWeedClickKind::Inside) {
    // An open path has no inside: without closed paths nothing is inside.
    if (body) {
      cut = HostShapeBoolean77(body, line, -1, 0);
    } else {
      HostDeleteShape(line);
      cut = nullptr;
    }
  } else if (body) {
    cut = HostShapeBoolean76(body, line, -1, 0);
  }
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
HostShapeRef CutAreaLines(const TWeedingRun& run, const HostShapeRef& body, const TWeedFrame& frame, TWeedAreaMode mode,
                          bool horizontalLines, bool verticalLines, double xmin, double ymin, double xmax,
                          double ymax) {
  const double dx = xmax - xmin, dy = ymax - ymin;
  const double right = frame.Left + frame.Width, top = frame.Lower + frame.Height;
  // Lines across the frame, or across the rectangle where it reaches further.
  const double lineLeft = std::min(frame.Left - kOverhang, xmin);
  const double lineRight = std::max(right + kOverhang, xmax);
  const double lineBottom = std::min(frame.Lower - kOverhang, ymin);
  const double lineTop = std::max(top + kOverhang, ymax);

  const HostShapeRangeRef lines = HostCreateShapeRange(HostApp);
  auto horizontal = [&](double y) { HostRangeAdd(lines, CreateWeedLine(run, lineLeft, y, lineRight, y)); };
  auto vertical = [&](double x) { HostRangeAdd(lines, CreateWeedLine(run, x, lineBottom, x, lineTop)); };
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

  const HostShapeRef combined = HostCombineRange(lines);
  HostShapeRef cut = body ? HostShapeBoolean76(body, combined, -1, 0) : combined;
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

namespace {

bool IsOpenSubPath(const HostSubPathsRef& subPaths, int index) {
  return !HostSubPathClosed(HostSubPathsItem(subPaths, index));
}

// Keeps the closed paths of a curve of the copy in it and moves its open
// paths into a copy of their own in run.OpenPaths; the curve, or null when
// it held open paths only.
HostShapeRef SetOpenPathsAside(TWeedingRun& run, const HostShapeRef& shape) {
  const int n = HostSubPathsCount(HostCurveSubPaths(HostShapeCurve(shape)));
  std::vector<bool> open(static_cast<size_t>(std::max(n, 0)));
  for (int i = 1; i <= n; ++i)
    open[static_cast<size_t>(i - 1)] = IsOpenSubPath(HostCurveSubPaths(HostShapeCurve(shape)), i);
  const auto opened = std::count(open.begin(), open.end(), true);
  if (opened == 0) return shape;
  if (opened == n) {
    HostRangeAdd(run.OpenPaths, shape);
    return nullptr;
  }
  const HostShapeRef lines = HostDuplicateShape(shape, 0, 0);
  // From the last, so that the numbers of the ones before stay.
  for (int i = n; i >= 1; --i)
    HostDeleteSubPath(
        HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(open[static_cast<size_t>(i - 1)] ? shape : lines)), i));
  HostRangeAdd(run.OpenPaths, lines);
  return shape;
}

}  // namespace

HostShapeRef BuildCuttingBody(TWeedingRun& run, TWeedBody body) {
  // An open path is a cut line, not an area closed by its chord: it stays
  // out of the body, and the lines are broken where they cross it.
  run.OpenPaths = HostCreateShapeRange(HostApp);
  const HostShapeRangeRef solids = HostCreateShapeRange(HostApp);
  const int n = HostRangeCount(run.WorkingCopy);
  for (int i = 1; i <= n; ++i) {
    const HostShapeRef shape = HostRangeItem(run.WorkingCopy, i);
    if (body == TWeedBody::Whole) {
      if (const HostShapeRef closed = SetOpenPathsAside(run, shape)) HostRangeAdd(solids, closed);
      continue;
    }
    // Each shape's sub-paths as shapes of their own, grouped; a hole is then
    // a solid piece and no line runs inside it.
    const HostShapeRangeRef pieces = HostShapeRange133(shape);
    const HostShapeRangeRef closed = HostCreateShapeRange(HostApp);
    for (int k = 1; k <= HostRangeCount(pieces); ++k) {
      const HostShapeRef piece = HostRangeItem(pieces, k);
      HostRangeAdd(IsOpenSubPath(HostCurveSubPaths(HostShapeCurve(piece)), 1) ? run.OpenPaths : closed, piece);
    }
    if (HostRangeCount(closed) > 0) HostRangeAdd(solids, HostRangeGroup(closed));
  }
  return HostRangeCount(solids) > 0 ? HostRangeGroup(solids) : nullptr;
}

void DrawClickWeedingLines(TWeedingRun& run, TWeedDirection direction, TWeedClickKind kind, TWeedBody body) {
  // A failure passes on to the frame, which takes back every line of the run.
  RunWeedingFrame(run, false, body, [&](const HostShapeRef& cutter, const TWeedFrame& frame) {
    const HostDocumentRef doc = HostActiveDocument(HostApp);
    double x = 0, y = 0;
    int shift = 0;
    while (HostGetUserClick(doc, x, y, shift, kPickTimeout, 0, kPickCursor) == HostUserInput::Done) {
      const HostShapeRef line = CutClickLine(run, cutter, frame, direction, kind, x, y);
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
        if (CutAreaLines(run, cutter, frame, mode, horizontalLines, verticalLines, xmin, ymin, xmax, ymax)) break;
      }
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::string();
  });
}

}  // namespace zelk
