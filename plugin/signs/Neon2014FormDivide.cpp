// Tube division: a tube cut at a clicked point with one gap, or over its
// whole length into pieces no longer than the glass allows. The host curve
// is not cut itself: nodes are added at the gap ends, the pieces read out
// segment by segment and built as a new curve, which is combined with the
// tube while the tube's own sub-paths go.

#include <algorithm>
#include <vector>

#include "platform/base/NumberFormat.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostSubPath.h"
#include "plugin/core/GeometryRoutines.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostRoutines.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/SegmentRoutines.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/signs/Neon2014Form.h"

namespace zelk {

HostShapeRef LastTube;

namespace {

// LastTube holds its shape until the next nested division or until the
// plug-in unloads.
void KeepLastTube(const HostShapeRef& tube) {
  static bool registered = false;
  if (!registered) {
    registered = true;
    AtPluginUnload([] {
      LastTube = nullptr;
      registered = false;
    });
  }
  LastTube = tube;
}

// Segment `index` (from 1) of the sub-path as a record.
TSegToSmooth ReadSegment(const HostSegmentsRef& segments, int index) {
  const HostSegmentRef seg = HostSegmentsItem(segments, index);
  TSegToSmooth out;
  out.Type_ = HostSegmentType(seg) == HostSegmentKind::Line ? 0 : 1;
  TSegSingleToSmooth& o = out.Orig;
  const HostNodeRef start = HostSegmentStartNode(seg), end = HostSegmentEndNode(seg);
  o.StartNodeX = HostNodeX(start);
  o.StartNodeY = HostNodeY(start);
  o.EndNodeX = HostNodeX(end);
  o.EndNodeY = HostNodeY(end);
  if (out.Type_ == 1) {
    o.StartNodeControlX = HostSegmentStartControlX(seg);
    o.StartNodeControlY = HostSegmentStartControlY(seg);
    o.EndNodeControlX = HostSegmentEndControlX(seg);
    o.EndNodeControlY = HostSegmentEndControlY(seg);
  }
  return out;
}

// An open record of `count` segments of the sub-path from segment `first`
// on, wrapping from the last segment to the first. Indexes outside the
// sub-path are never read: a count that runs past the segments is cut
// there, and a piece without segments stays empty.
TSbpToSmooth ReadPiece(const HostSegmentsRef& segments, int first, int count, bool wrap) {
  TSbpToSmooth piece;
  const int segCount = HostSegmentsCount(segments);
  for (int k = 0; k < count && k < segCount; ++k) {
    int index = first + k;
    if (wrap) index = WrapIndex(index, segCount);
    if (index < 1 || index > segCount) break;
    piece.Seg.push_back(ReadSegment(segments, index));
  }
  piece.SegCount = static_cast<int>(piece.Seg.size());
  return piece;
}

// The whole sub-path as a record, with its closed flag.
TSbpToSmooth ReadSubPath(const HostSubPathRef& subPath) {
  const HostSegmentsRef segments = HostSubPathSegments(subPath);
  TSbpToSmooth record = ReadPiece(segments, 1, HostSegmentsCount(segments), false);
  record.closed = HostSubPathClosed(subPath);
  return record;
}

void Append(TShapeToSmooth& shape, TSbpToSmooth record) {
  shape.Sbp.push_back(std::move(record));
  shape.SbpCount = static_cast<int>(shape.Sbp.size());
}

// The automatic division of one sub-path: pieces of TubeMaxLen with gaps of
// TubeSepLen, the last gap running to the sub-path's end; a sub-path too
// short for a gap stays whole.
void DivideSubPathAuto(const HostSubPathRef& subPath, TShapeToSmooth& pieces) {
  const TNeonParameters& P = NeonParameters;
  const double L = HostSubPathLength(subPath);
  if (!(L >= 2.0 * P.TubeMinLen + P.TubeSepLen)) {
    Append(pieces, ReadSubPath(subPath));
    return;
  }
  const int n = static_cast<int>(TruncToSignificant((L - P.TubeMinLen) / (P.TubeSepLen + P.TubeMaxLen)));
  std::vector<int> gapStart(static_cast<size_t>(n) + 2), gapEnd(static_cast<size_t>(n) + 1);
  double p = 0;
  for (int k = 1; k <= n; ++k) {
    gapStart[static_cast<size_t>(k)] = HostNodeIndex(HostSubPathAddNode(subPath, p + P.TubeMaxLen, 0));
    gapEnd[static_cast<size_t>(k)] = HostNodeIndex(HostSubPathAddNode(subPath, p + P.TubeMaxLen + P.TubeSepLen, 0));
    p += P.TubeMaxLen + P.TubeSepLen;
  }
  gapStart[static_cast<size_t>(n) + 1] = HostNodeIndex(HostSubPathAddNode(subPath, L - P.TubeSepLen, 0));
  const HostSegmentsRef segments = HostSubPathSegments(subPath);
  for (int k = 0; k <= n; ++k) {
    const int first = k == 0 ? 1 : gapEnd[static_cast<size_t>(k)];
    Append(pieces, ReadPiece(segments, first, gapStart[static_cast<size_t>(k) + 1] - first, false));
  }
}

// The click division of sub-path N (from 1) at the length pos from its
// start; false when the tube is too short there for a gap.
bool DivideSubPathAtClick(const HostShapeRef& S, int N, double pos, TShapeToSmooth& pieces) {
  const TNeonParameters& P = NeonParameters;
  const HostSubPathsRef subPaths = HostCurveSubPaths(HostShapeCurve(S));
  const HostSubPathRef sub = HostSubPathsItem(subPaths, N);
  double L = HostSubPathLength(sub);
  const bool closed = HostSubPathClosed(sub);
  bool wrap = false;
  HostNodeRef A, B;
  if (closed && L >= 2.0 * P.TubeMinLen + P.TubeSepLen) {
    wrap = P.TubeSepLen + pos > L;
    A = HostSubPathAddNode(sub, pos, 0);
    L = HostSubPathLength(sub);
    B = HostSubPathAddNode(sub, wrap ? P.TubeSepLen + pos - L : P.TubeSepLen + pos, 0);
  } else if (!closed && pos + P.TubeMinLen + P.TubeSepLen <= L) {
    A = HostSubPathAddNode(sub, pos, 0);
    B = HostSubPathAddNode(sub, pos + P.TubeSepLen, 0);
  } else {
    return false;
  }
  for (int i = 1, count = HostSubPathsCount(subPaths); i <= count; ++i)
    Append(pieces, ReadSubPath(HostSubPathsItem(subPaths, i)));
  const int a = HostNodeIndex(A), b = HostNodeIndex(B);
  const HostSegmentsRef segments = HostSubPathSegments(sub);
  const int segCount = HostSegmentsCount(segments);
  TSbpToSmooth& record = pieces.Sbp[static_cast<size_t>(N) - 1];
  if (closed) {
    // From B round to A. Counted modulo the segments, so that a gap ending
    // exactly on the start (B on node 1) takes the segments up to A once.
    const int count = segCount > 0 ? ((a - b) % segCount + segCount) % segCount : 0;
    const int type = record.Type_;
    record = ReadPiece(segments, b, count, true);
    record.Type_ = type;
  } else {
    TSbpToSmooth rest = ReadPiece(segments, b, segCount - b + 1, false);
    record.Seg.resize(static_cast<size_t>(std::max(0, std::min(a - 1, record.SegCount))));
    record.SegCount = static_cast<int>(record.Seg.size());
    record.closed = false;
    Append(pieces, std::move(rest));
  }
  return true;
}

// Writes the pieces as a new curve, combines it with the tube and takes the
// tube's own sub-paths away; returns the divided tube. Records without
// segments are left out.
HostShapeRef Rebuild(HostShapeRef S, const TShapeToSmooth& pieces) {
  const HostDocumentRef doc = HostActiveDocument(HostApp);
  const HostCurveRef curve = HostCreateCurve(HostApp, doc);
  bool any = false;
  for (const TSbpToSmooth& record : pieces.Sbp) {
    if (record.SegCount < 1) continue;
    any = true;
    const TSegSingleToSmooth& first = record.Seg.front().Orig;
    const HostSubPathRef sp = HostCreateSubPath(curve, first.StartNodeX, first.StartNodeY);
    for (const TSegToSmooth& seg : record.Seg) {
      const TSegSingleToSmooth& o = seg.Orig;
      if (seg.Type_ == 1)
        HostAppendCurveSegment(sp, o.EndNodeX, o.EndNodeY, o.StartNodeControlX, o.StartNodeControlY, o.EndNodeControlX,
                               o.EndNodeControlY, 0);
      else HostAppendLineSegment(sp, o.EndNodeX, o.EndNodeY);
    }
    if (record.closed) {
      const HostNodesRef nodes = HostSubPathNodes(sp);
      const HostNodeRef node1 = HostNodesItem(nodes, 1), last = HostNodesItem(nodes, HostNodesCount(nodes));
      HostSetNodeX(node1, HostNodeX(last));
      HostSetNodeY(node1, HostNodeY(last));
      HostSetSubPathClosed(sp, -1);
      const HostSegmentsRef segs = HostSubPathSegments(sp);
      const HostSegmentRef firstSeg = HostSegmentsItem(segs, 1);
      if (HostSegmentType(firstSeg) == HostSegmentKind::Line &&
          HostSegmentType(HostSegmentsItem(segs, HostSegmentsCount(segs))) == HostSegmentKind::Line)
        HostSegmentOp23(firstSeg);
    }
  }
  if (!any) return S;
  const HostShapeRef made = HostCreateCurveShape(HostActiveLayer(HostApp), curve);
  const HostSubPathsRef own = HostCurveSubPaths(HostShapeCurve(S));
  for (int i = HostSubPathsCount(own); i >= 2; --i) HostDeleteSubPath(HostSubPathsItem(own, i));
  HostClearSelection(doc);
  HostSelectShape(made);
  HostSelectShape(S);
  S = HostCombineSelection(HostSelectionShape(HostApp));
  HostDeleteSubPath(HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(S)), 1));
  return S;
}

// The division proper, inside an edit.
void Divide(bool automatic, bool nested) {
  TPickShape pick;
  if (automatic) {
    const std::vector<HostShapeRef> selected = SelectedShapes();
    if (selected.empty()) return;
    pick.Picked = true;
    pick.PickedCurve = HostShapeType(selected.front()) == HostShapeKind::Curve;
    if (pick.PickedCurve) pick.S = selected.front();
  } else {
    PickShapeAtClick(pick);
  }
  if (pick.Picked && !pick.PickedCurve && !nested) {
    ShowNeonError("Convert selection to curves.");
    return;
  }
  if (!pick.Picked || !pick.PickedCurve) return;
  TNeonParameters& P = NeonParameters;
  if (P.TubeMaxLen < 2) P.TubeMaxLen = 1;
  if (P.TubeSepLen < 2) P.TubeSepLen = 1;

  const HostShapeRef S = pick.S;
  const HostSubPathsRef subPaths = HostCurveSubPaths(HostShapeCurve(S));
  TShapeToSmooth pieces;
  if (automatic) {
    for (int j = 1, count = HostSubPathsCount(subPaths); j <= count; ++j)
      DivideSubPathAuto(HostSubPathsItem(subPaths, j), pieces);
  } else {
    int N = 0;
    double pos = 0;
    for (int j = 1, count = HostSubPathsCount(subPaths); j <= count && N == 0; ++j) {
      const HostSubPathRef sub = HostSubPathsItem(subPaths, j);
      double t = 0;
      const HostSegmentRef seg = SegmentAtPoint(sub, pick.X, pick.Y, -1.0, t);
      if (!seg) continue;
      N = j;
      const HostSegmentsRef segments = HostSubPathSegments(sub);
      for (int i = 1, found = HostSegmentIndex(seg); i < found; ++i)
        pos += HostSegmentLength(HostSegmentsItem(segments, i));
      pos += HostSegmentPartLength(seg, t);
    }
    if (N == 0 || !DivideSubPathAtClick(S, N, pos, pieces)) return;
  }
  if (pieces.SbpCount < 1) return;
  const HostShapeRef divided = Rebuild(S, pieces);
  if (nested) KeepLastTube(divided);
}

}  // namespace

void DivideTube(bool UseSelection, bool Nested) {
  if (Nested) {
    Divide(UseSelection, true);
    return;
  }
  RunOrReport([UseSelection] {
    THostState state;
    GetHostState(state);
    if (!state.HasDocument) return;
    EditProtocol edit("Divide curve");
    Divide(UseSelection, false);
    edit.Close();
  });
}

void DivideTubesAuto() {
  RunOrReport([] {
    if (!CheckCurveSelection()) return;
    EditProtocol edit("Divide tubes");
    ConvertSelectionToCurves(false);
    const std::vector<HostShapeRef> shapes = SelectedShapes();
    const HostDocumentRef doc = edit.Document();
    for (const HostShapeRef& shape : shapes) {
      HostClearSelection(doc);
      HostSelectShape(shape);
      DivideTube(true, true);
    }
    edit.Close();
  });
}

}  // namespace zelk
