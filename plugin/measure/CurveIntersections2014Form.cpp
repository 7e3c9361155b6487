#include "plugin/measure/CurveIntersections2014Form.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
#include "plugin/core/BoxIndex.h"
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

// Points closer than this (mm) are one: a crossing of two neighbouring
// segments at their common node is that node, not a crossing.
constexpr double kSamePoint = 1e-6;
// How near a crossing a curve must pass to be broken there (mm).
constexpr double kHotArea = 0.1;
// Parameters this near 0 or 1 are a segment's end node.
constexpr double kEndParameter = 1e-6;

// A segment's four Bezier points (a line's controls are its ends), mm.
struct SegmentPoints {
  TDblNode P0, P1, P2, P3;
  bool Line = false;
};

SegmentPoints ReadSegment(const HostSegmentRef& segment) {
  const HostNodeRef a = HostSegmentStartNode(segment), b = HostSegmentEndNode(segment);
  SegmentPoints s;
  s.P0 = {HostNodeX(a), HostNodeY(a)};
  s.P3 = {HostNodeX(b), HostNodeY(b)};
  s.Line = HostSegmentType(segment) != HostSegmentKind::Curve;
  s.P1 = s.Line ? s.P0 : TDblNode{HostSegmentStartControlX(segment), HostSegmentStartControlY(segment)};
  s.P2 = s.Line ? s.P3 : TDblNode{HostSegmentEndControlX(segment), HostSegmentEndControlY(segment)};
  return s;
}

TDblNode PointAt(const SegmentPoints& s, double t) {
  const double u = 1 - t;
  if (s.Line) return {u * s.P0.x + t * s.P3.x, u * s.P0.y + t * s.P3.y};
  const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
  return {w0 * s.P0.x + w1 * s.P1.x + w2 * s.P2.x + w3 * s.P3.x, w0 * s.P0.y + w1 * s.P1.y + w2 * s.P2.y + w3 * s.P3.y};
}

double Distance(const TDblNode& a, const TDblNode& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Where a cubic crosses itself, when it does. With B(t) = a t^3 + b t^2 +
// c t + P0, B(t) = B(s) for t <> s gives a (t^2 + ts + s^2) + b (t + s) +
// c = 0 in both coordinates: linear in q = (t + s)^2 - ts and in t + s,
// whence t and s as the roots of a quadratic. Both must lie inside the
// segment (a loop closing on its own ends is no crossing).
bool CubicSelfCrossing(const SegmentPoints& s, TDblNode& at) {
  if (s.Line) return false;
  const double ax = -s.P0.x + 3 * s.P1.x - 3 * s.P2.x + s.P3.x, ay = -s.P0.y + 3 * s.P1.y - 3 * s.P2.y + s.P3.y;
  const double bx = 3 * s.P0.x - 6 * s.P1.x + 3 * s.P2.x, by = 3 * s.P0.y - 6 * s.P1.y + 3 * s.P2.y;
  const double cx = 3 * (s.P1.x - s.P0.x), cy = 3 * (s.P1.y - s.P0.y);
  const double det = ax * by - ay * bx;
  const double scale = std::max({std::abs(ax), std::abs(ay), std::abs(bx), std::abs(by), 1e-300});
  if (std::abs(det) <= 1e-12 * scale * scale) return false;
  const double q = (bx * cy - by * cx) / det, sum = (ay * cx - ax * cy) / det;
  const double disc = 4 * q - 3 * sum * sum;
  if (!(disc > 0)) return false;
  const double t = (sum - std::sqrt(disc)) / 2, u = (sum + std::sqrt(disc)) / 2;
  if (!(t > 0 && u < 1)) return false;
  at = PointAt(s, t);
  return Distance(at, s.P0) > kSamePoint && Distance(at, s.P3) > kSamePoint;
}

// The crossings of two neighbouring segments other than the nodes they
// share.
void AppendNeighbourCrossings(const HostSegmentRef& first, const HostSegmentRef& second, TIntersectionNodes& nodes) {
  const SegmentPoints a = ReadSegment(first), b = ReadSegment(second);
  std::vector<TDblNode> shared;
  for (const TDblNode& n : {a.P0, a.P3})
    if (Distance(n, b.P0) <= kSamePoint || Distance(n, b.P3) <= kSamePoint) shared.push_back(n);
  const HostCrossPointsRef points = HostSegmentIntersections(first, second, 1);
  const int n = HostCrossPointsCount(points);
  for (int k = 1; k <= n; ++k) {
    const HostCrossPointRef p = HostCrossPointsItem(points, k);
    const TDblNode at{HostCrossPointX(p), HostCrossPointY(p)};
    bool atNode = false;
    for (const TDblNode& s : shared) atNode = atNode || Distance(at, s) <= kSamePoint;
    if (!atNode) nodes.Add(at.x, at.y);
  }
}

// Crossings of a sub-path with itself: a curve segment crossing itself,
// two neighbouring segments crossing beyond the node they share, and every
// pair of segments further apart. The last segment of a closed sub-path
// neighbours its first.
void FindSelfCrossings(const HostSubPathRef& subPath, TIntersectionNodes& nodes) {
  const bool closed = HostSubPathClosed(subPath);
  const HostSegmentsRef segments = HostSubPathSegments(subPath);
  for (int p = 1; p <= HostSegmentsCount(segments); ++p) {
    const int n = HostSegmentsCount(segments);
    const HostSegmentRef segment = HostSegmentsItem(segments, p);
    TDblNode loop;
    if (CubicSelfCrossing(ReadSegment(segment), loop)) nodes.Add(loop.x, loop.y);
    if (p < n) AppendNeighbourCrossings(segment, HostSegmentsItem(segments, p + 1), nodes);
    for (int m = p + 2; m <= n; ++m) {
      if (closed && p == 1 && m == n) continue;
      AppendCrossings(HostSegmentIntersections(segment, HostSegmentsItem(segments, m), 1), nodes);
    }
    if (closed && p == n && n > 2) AppendNeighbourCrossings(segment, HostSegmentsItem(segments, 1), nodes);
  }
}

// The parameters where the segment passes nearest to p, each with its
// distance: on a line its nearest point; on a curve every place where the
// distance is least nearby (a curve through its own crossing passes it
// twice), from samples refined by Newton steps on the derivative of the
// squared distance.
std::vector<std::pair<double, double>> NearPasses(const SegmentPoints& s, const TDblNode& p) {
  if (s.Line) {
    const double dx = s.P3.x - s.P0.x, dy = s.P3.y - s.P0.y, len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((p.x - s.P0.x) * dx + (p.y - s.P0.y) * dy) / len2, 0.0, 1.0) : 0.0;
    return {{t, Distance(PointAt(s, t), p)}};
  }
  constexpr int kSamples = 64;
  std::vector<double> sampled(kSamples + 1);
  for (int k = 0; k <= kSamples; ++k) sampled[static_cast<size_t>(k)] = Distance(PointAt(s, k / double(kSamples)), p);
  std::vector<std::pair<double, double>> passes;
  for (int k = 0; k <= kSamples; ++k) {
    const double d = sampled[static_cast<size_t>(k)];
    if ((k > 0 && sampled[static_cast<size_t>(k - 1)] < d) || (k < kSamples && sampled[static_cast<size_t>(k + 1)] < d))
      continue;
    double t = k / double(kSamples);
    for (int step = 0; step < 16; ++step) {
      const double u = 1 - t;
      const TDblNode q = PointAt(s, t);
      const TDblNode d1{3 * u * u * (s.P1.x - s.P0.x) + 6 * u * t * (s.P2.x - s.P1.x) + 3 * t * t * (s.P3.x - s.P2.x),
                        3 * u * u * (s.P1.y - s.P0.y) + 6 * u * t * (s.P2.y - s.P1.y) + 3 * t * t * (s.P3.y - s.P2.y)};
      const TDblNode d2{6 * u * (s.P2.x - 2 * s.P1.x + s.P0.x) + 6 * t * (s.P3.x - 2 * s.P2.x + s.P1.x),
                        6 * u * (s.P2.y - 2 * s.P1.y + s.P0.y) + 6 * t * (s.P3.y - 2 * s.P2.y + s.P1.y)};
      const double f = (q.x - p.x) * d1.x + (q.y - p.y) * d1.y;
      const double df = d1.x * d1.x + d1.y * d1.y + (q.x - p.x) * d2.x + (q.y - p.y) * d2.y;
      if (df <= 0) break;
      const double next = std::clamp(t - f / df, 0.0, 1.0);
      if (std::abs(next - t) < 1e-15) break;
      t = next;
    }
    const double refined = Distance(PointAt(s, t), p);
    if (refined > d) t = k / double(kSamples);
    passes.push_back({t, std::min(refined, d)});
  }
  return passes;
}

int SegmentTotal(const HostCurveRef& curve) {
  const HostSubPathsRef subPaths = HostCurveSubPaths(curve);
  int total = 0;
  for (int j = 1; j <= HostSubPathsCount(subPaths); ++j)
    total += HostSegmentsCount(HostSubPathSegments(HostSubPathsItem(subPaths, j)));
  return total;
}

// Breaks the curve once more where it still runs through the point within
// the hot area between two nodes (another pass of a sub-path through a
// crossing it was broken at already); false when it runs through nowhere.
bool BreakRemainingPass(const HostCurveRef& curve, const TDblNode& at, double hotArea) {
  const HostSubPathsRef subPaths = HostCurveSubPaths(curve);
  for (int j = 1; j <= HostSubPathsCount(subPaths); ++j) {
    const HostSegmentsRef segments = HostSubPathSegments(HostSubPathsItem(subPaths, j));
    for (int i = 1; i <= HostSegmentsCount(segments); ++i) {
      const HostSegmentRef segment = HostSegmentsItem(segments, i);
      const SegmentPoints s = ReadSegment(segment);
      // A pass at either end is a node already (where the curve was broken
      // before); a curve may come back to its own end node further on.
      for (const auto& [t, distance] : NearPasses(s, at)) {
        if (distance > hotArea || !(t > kEndParameter && t < 1 - kEndParameter)) continue;
        HostBreakAtNode(HostSegmentAddNode(segment, t, 2));
        return true;
      }
    }
  }
  return false;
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
  // Sub-paths of two shapes whose boxes meet.
  ForEachMeetingShapePair(selection, [&](int i, int k) {
    const TSingleShape& a = selection.item[static_cast<size_t>(i)];
    const TSingleShape& b = selection.item[static_cast<size_t>(k)];
    for (int j = 1; j <= a.SbpCount; ++j)
      for (int l = 1; l <= b.SbpCount; ++l) {
        if (!SizePosOverlap(a.Sbp[static_cast<size_t>(j)].SP, b.Sbp[static_cast<size_t>(l)].SP)) continue;
        AppendCrossings(HostSubPathIntersections(SubPathOf(selection.Shape[static_cast<size_t>(i)], j),
                                                 SubPathOf(selection.Shape[static_cast<size_t>(k)], l), 1),
                        nodes);
      }
  });
}

void ForEachMeetingShapePair(const TShapeSelection& selection, const std::function<void(int, int)>& pair) {
  std::vector<TBoxIndex::Box> boxes(static_cast<size_t>(selection.count));
  for (int i = 1; i <= selection.count; ++i) {
    const TSizePos& p = selection.item[static_cast<size_t>(i)].SP;
    boxes[static_cast<size_t>(i - 1)] = {p.x, p.y, p.x + p.w, p.y + p.h};
  }
  // The margin only widens the candidates: each pair still passes the test
  // of its boxes.
  const TBoxIndex index(std::move(boxes), 1e-9);
  std::vector<size_t> later;
  for (int i = 1; i <= selection.count; ++i) {
    index.Later(static_cast<size_t>(i - 1), later);
    for (size_t found : later) {
      const int k = static_cast<int>(found) + 1;
      if (SizePosOverlap(selection.item[static_cast<size_t>(i)].SP, selection.item[static_cast<size_t>(k)].SP))
        pair(i, k);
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
        if (HostCurveFindSegmentAt(curve, at.x, at.y, t, kHotArea, segment))
          HostBreakAtNode(HostSegmentAddNode(segment, t, 2));
      }
    }
    // The pieces as they are now: a shape broken apart gives way to its
    // parts.
    HostShapeRangeRef current = HostCreateShapeRange(HostApp);
    for (int k = 1; k <= n; ++k) {
      const HostShapeRef piece = HostRangeItem(pieces, k);
      if (SubPathCountOf(piece) > 1) HostRangeAddRange(current, HostBreakApart(piece));
      else HostRangeAdd(current, piece);
    }
    // A piece that ran through a crossing twice (a sub-path crossing
    // itself) was broken at one of its passes only: it is broken at the
    // others too.
    const HostShapeRangeRef broken = HostCreateShapeRange(HostApp);
    const int count = HostRangeCount(current);
    for (int k = 1; k <= count; ++k) {
      const HostShapeRef piece = HostRangeItem(current, k);
      const HostCurveRef curve = HostShapeCurve(piece);
      for (int p = 1; p <= nodes.count; ++p) {
        // Each break takes one pass through the point away; a segment
        // passes a point twice at most (where it crosses itself).
        for (int left = 2 * SegmentTotal(curve); left > 0; --left)
          if (!BreakRemainingPass(curve, nodes.item[static_cast<size_t>(p)], kHotArea)) break;
      }
      if (SubPathCountOf(piece) > 1) HostRangeAddRange(broken, HostBreakApart(piece));
      else HostRangeAdd(broken, piece);
    }
    HostClearSelection(edit.Document());
    HostRangeSelect(broken);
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
