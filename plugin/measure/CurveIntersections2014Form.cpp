#include "plugin/measure/CurveIntersections2014Form.h"

#include <memory>
#include <string>

#include "platform/base/NumberFormat.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCrossPoint.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/host/HostView.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostRoutines.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

void TIntersectionNodes::Add(double x, double y) {
  if (item.empty()) item.emplace_back();  // entry 0 stays empty
  item.push_back({x, y});
  count = static_cast<int32_t>(item.size()) - 1;
}

bool SizePosOverlap(const TSizePos& a, const TSizePos& b) {
  const auto within = [](double v, double lo, double extent) { return v >= lo && v <= lo + extent; };
  const bool x = within(b.x, a.x, a.w) || within(a.x, b.x, b.w);
  const bool y = within(b.y, a.y, a.h) || within(a.y, b.y, b.h);
  return x && y;
}

TCurveIntersections2014Fm::TCurveIntersections2014Fm(TComponent* owner) : TForm(owner) {
  MakeWaitWindow(*this, "CurveIntersections2014Fm", Label1, Timer1, [this](TObject* s) { Timer1Timer(s); },
                 {.left = 3, .top = 3, .width = 194, .height = 44});

  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TCurveIntersections2014Fm::FormCreate(TObject*) {
  SetToolWindowStyle(*this, ToolWindowHeight::KeepWindowGrowOne);
  TranslateForm(this, "Show intersection", false);
}

void TCurveIntersections2014Fm::FormActivate(TObject*) {
  if (!Modal()) return;
  Timer1->SetEnabled(true);
  // A failure outside the search and the edits (reading the host's state)
  // is told here.
  RunOrReport([] { RunShowIntersectionCommand(); });
}

void TCurveIntersections2014Fm::Timer1Timer(TObject*) { Close(); }

void RunShowIntersection() {
  auto form = std::make_unique<TCurveIntersections2014Fm>();
  form->ShowModal();
}

namespace {

TSizePos ShapeSizePos(const HostShapeRef& shape) {
  return {HostGetPositionX(shape), HostGetPositionY(shape), HostGetSizeWidth(shape), HostGetSizeHeight(shape)};
}

TSizePos SubPathSizePos(const HostSubPathRef& subPath) {
  return {HostSubPathPositionX(subPath), HostSubPathPositionY(subPath), HostSubPathSizeWidth(subPath),
          HostSubPathSizeHeight(subPath)};
}

HostSubPathRef SubPathOf(const HostShapeRef& shape, int index) {
  return HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(shape)), index);
}

int SubPathCountOf(const HostShapeRef& shape) { return HostSubPathsCount(HostCurveSubPaths(HostShapeCurve(shape))); }

void AppendCrossings(const HostCrossPointsRef& points, TIntersectionNodes& nodes) {
  const int n = HostCrossPointsCount(points);
  for (int k = 1; k <= n; ++k) {
    const HostCrossPointRef p = HostCrossPointsItem(points, k);
    nodes.Add(HostCrossPointX(p), HostCrossPointY(p));
  }
}

// Crossings of a sub-path with itself: every pair of segments that are not
// neighbours. The last segment of a closed sub-path neighbours its first.
void FindSelfCrossings(const HostSubPathRef& subPath, TIntersectionNodes& nodes) {
  const bool closed = HostSubPathClosed(subPath);
  const HostSegmentsRef segments = HostSubPathSegments(subPath);
  for (int p = 1; p <= HostSegmentsCount(segments); ++p) {
    const int n = HostSegmentsCount(segments);
    for (int m = p + 2; m <= n; ++m) {
      if (closed && p == 1 && m == n) continue;
      AppendCrossings(HostSegmentIntersections(HostSegmentsItem(segments, p), HostSegmentsItem(segments, m), 1), nodes);
    }
  }
}

}  // namespace

void ReadShapeSelection(TShapeSelection& selection) {
  const HostShapesRef shapes = HostShapeShapes(HostSelectionShape(HostApp));
  selection.count = HostShapesCount(shapes);
  selection.item.assign(static_cast<size_t>(selection.count) + 1, {});
  selection.Shape.assign(static_cast<size_t>(selection.count) + 1, nullptr);
  for (int i = 1; i <= selection.count; ++i) {
    const HostShapeRef shape = HostShapesItem(shapes, i);
    selection.Shape[static_cast<size_t>(i)] = shape;
    TSingleShape& item = selection.item[static_cast<size_t>(i)];
    item.SP = ShapeSizePos(shape);
    item.SbpCount = SubPathCountOf(shape);
    item.Sbp.assign(static_cast<size_t>(item.SbpCount) + 1, {});
    for (int j = 1; j <= item.SbpCount; ++j) {
      const HostSubPathRef subPath = SubPathOf(shape, j);
      TSingleSbp& sbp = item.Sbp[static_cast<size_t>(j)];
      sbp.SP = SubPathSizePos(subPath);
      sbp.length = HostSubPathLength(subPath);
      sbp.SegCount = HostSegmentsCount(HostSubPathSegments(subPath));
    }
  }
}

void FindCurveIntersections(const TShapeSelection& selection, TIntersectionNodes& nodes) {
  // A sub-path with itself.
  for (int i = 1; i <= selection.count; ++i) {
    const HostShapeRef& shape = selection.Shape[static_cast<size_t>(i)];
    for (int j = 1; j <= SubPathCountOf(shape); ++j) FindSelfCrossings(SubPathOf(shape, j), nodes);
  }
  // Two sub-paths of one shape.
  for (int i = 1; i <= selection.count; ++i) {
    const HostShapeRef& shape = selection.Shape[static_cast<size_t>(i)];
    const TSingleShape& item = selection.item[static_cast<size_t>(i)];
    for (int j = 1; j <= item.SbpCount; ++j)
      for (int k = j + 1; k <= item.SbpCount; ++k) {
        if (!SizePosOverlap(item.Sbp[static_cast<size_t>(j)].SP, item.Sbp[static_cast<size_t>(k)].SP)) continue;
        AppendCrossings(HostSubPathIntersections(SubPathOf(shape, j), SubPathOf(shape, k), 1), nodes);
      }
  }
  // Sub-paths of two shapes.
  for (int i = 1; i <= selection.count; ++i) {
    const TSingleShape& a = selection.item[static_cast<size_t>(i)];
    for (int k = i + 1; k <= selection.count; ++k) {
      const TSingleShape& b = selection.item[static_cast<size_t>(k)];
      if (!SizePosOverlap(a.SP, b.SP)) continue;
      for (int j = 1; j <= a.SbpCount; ++j)
        for (int l = 1; l <= b.SbpCount; ++l) {
          if (!SizePosOverlap(a.Sbp[static_cast<size_t>(j)].SP, b.Sbp[static_cast<size_t>(l)].SP)) continue;
          AppendCrossings(HostSubPathIntersections(SubPathOf(selection.Shape[static_cast<size_t>(i)], j),
                                                   SubPathOf(selection.Shape[static_cast<size_t>(k)], l), 1),
                          nodes);
        }
    }
  }
}

namespace {

// The search: converts the selection, reads it, finds the crossings and
// takes the conversion and the search's group back. A shape that stays no
// curve is told to the user and nothing is searched. A host error ends the
// search and is told once the document is back; the points found so far
// are still asked about.
void SearchIntersections(TShapeSelection& selection, TIntersectionNodes& nodes) {
  ConvertSelectionToCurves(true);
  const HostDocumentRef doc = HostActiveDocument(HostApp);
  std::string failure;
  {
    CommandGroupScope group(doc, "FindIntersects");
    OptimizationScope optimize(HostApp);
    try {
      DocumentUnitScope mm(doc);
      ReferencePointScope corner(doc, HostRefPoint::BottomLeft);
      const HostShapeRef selectionShape = HostSelectionShape(HostApp);
      HostShapeOp45(selectionShape);
      const HostShapesRef shapes = HostShapeShapes(selectionShape);
      bool curves = true;
      for (int i = 1; curves && i <= HostShapesCount(shapes); ++i)
        curves = HostShapeType(HostShapesItem(shapes, i)) == HostShapeKind::Curve;
      if (!curves) {
        ZelkMessageBox(TranslateText("Error converting shapes to curves! Try to convert to curves manually.") + "\n" +
                           TranslateText("Unable to proceed."),
                       MB_OK | MB_ICONERROR);
      } else {
        ReadShapeSelection(selection);
        FindCurveIntersections(selection, nodes);
      }
    } catch (const HostError& e) {
      failure = e.what();
    }
    optimize.Restore();
    HostRefreshView(HostActiveView(HostApp));
    group.Close();
  }
  HostUndo(doc, 2);
  if (!failure.empty()) ReportUnableToProceed(failure);
}

// "Yes": every analysed shape broken apart and each piece broken at every
// crossing on it; all pieces selected.
void BreakIntersects(const TShapeSelection& selection, const TIntersectionNodes& nodes) {
  EditProtocol edit("BreakIntersects", HostRefPoint::Center);
  std::string failure;
  try {
    const HostShapeRangeRef pieces = HostCreateShapeRange(HostApp);
    for (int i = 1; i <= selection.count; ++i) {
      const HostShapeRef& shape = selection.Shape[static_cast<size_t>(i)];
      // The search took its conversion back: rectangles, ellipses and texts
      // are curves again only when converted anew.
      if (HostShapeType(shape) != HostShapeKind::Curve) HostConvertToCurves(shape);
      HostRangeAddRange(pieces, HostBreakApart(shape));
    }
    const int n = HostRangeCount(pieces);
    for (int k = 1; k <= n; ++k) {
      const HostCurveRef curve = HostShapeCurve(HostRangeItem(pieces, k));
      for (int p = 1; p <= nodes.count; ++p) {
        const TDblNode& at = nodes.item[static_cast<size_t>(p)];
        double t = 0;
        HostSegmentRef segment;
        if (HostCurveFindSegmentAt(curve, at.x, at.y, t, 0.1, segment))
          HostBreakAtNode(HostSegmentAddNode(segment, t, 2));
      }
    }
    for (int k = 1; k <= n; ++k) {
      const HostShapeRef piece = HostRangeItem(pieces, k);
      if (SubPathCountOf(piece) > 1) HostRangeAddRange(pieces, HostBreakApart(piece));
    }
    HostClearSelection(edit.Document());
    HostRangeSelect(pieces);
  } catch (const HostError& e) {
    // What was broken so far stays broken, in the run's step; told once the
    // document is back.
    failure = e.what();
  }
  edit.Close();
  if (!failure.empty()) ReportUnableToProceed(failure);
}

// "No": a red cross 10 mm wide and high on every crossing, grouped.
void ShowIntersects(TIntersectionNodes& nodes) {
  EditProtocol edit("FindIntersects", HostRefPoint::Center);
  std::string failure;
  try {
    const HostDocumentRef& doc = edit.Document();
    const HostLayerRef layer = HostActiveLayer(HostApp);
    nodes.S.assign(static_cast<size_t>(nodes.count) + 1, nullptr);
    for (int p = 1; p <= nodes.count; ++p) {
      const double x = nodes.item[static_cast<size_t>(p)].x, y = nodes.item[static_cast<size_t>(p)].y;
      const HostCurveRef cross = HostCreateCurve(HostApp, doc);
      HostAppendLineSegment(HostCreateSubPath(cross, x - 5, y - 5), x + 5, y + 5);
      HostAppendLineSegment(HostCreateSubPath(cross, x - 5, y + 5), x + 5, y - 5);
      const HostShapeRef marker = HostCreateCurveShape(layer, cross);
      nodes.S[static_cast<size_t>(p)] = marker;
      const HostOutlineRef outline = HostShapeOutline(marker);
      HostSetNoOutline(outline);
      HostSetColorRGB(HostOutlineColor(outline), 255, 0, 0);
      HostSetOutlineWidth(outline, 0.1);
    }
    HostClearSelection(doc);
    for (int p = 1; p <= nodes.count; ++p) HostSelectShape(nodes.S[static_cast<size_t>(p)]);
    HostGroupSelection(HostDocumentSelection(doc));
  } catch (const HostError& e) {
    // The markers made so far stay, in the run's step; told once the
    // document is back.
    failure = e.what();
  }
  edit.Close();
  if (!failure.empty()) ReportUnableToProceed(failure);
}

}  // namespace

void RunShowIntersectionCommand() {
  if (!CheckSelection()) return;

  TShapeSelection selection;
  TIntersectionNodes nodes;
  SearchIntersections(selection, nodes);
  if (nodes.count == 0) return;

  const int answer = ZelkMessageBox(TranslateText("Found intersections:") + " " + IntToStr(nodes.count) + "\n" +
                                        TranslateText("Press YES to break curves.") + "\n" +
                                        TranslateText("Press NO to show intersection."),
                                    MB_YESNOCANCEL | MB_ICONWARNING);
  if (answer == mrYes) BreakIntersects(selection, nodes);
  else if (answer == mrNo) ShowIntersects(nodes);
}

}  // namespace zelk
