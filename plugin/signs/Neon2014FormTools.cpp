// The tube editing tools: a dark segment over a clicked piece of a tube,
// two tubes joined by their nearest ends, tubes turned into plain filled
// objects, tubes selected by the colour of a clicked shape, and the count
// and length of the selected tubes.

#include <limits>
#include <optional>
#include <string>

#include "platform/base/NumberFormat.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostPage.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/host/HostView.h"
#include "platform/ui/Forms.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostRoutines.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/SegmentRoutines.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/signs/Neon2014Form.h"

namespace zelk {

namespace {

// The first sub-path (from 1) of the curve passing at the click, with the
// segment there; 0 when none does.
int SubPathAtClick(const HostShapeRef& shape, double x, double y, HostSegmentRef* segment = nullptr,
                   HostSubPathRef* subPath = nullptr) {
  const HostSubPathsRef subPaths = HostCurveSubPaths(HostShapeCurve(shape));
  for (int j = 1, count = HostSubPathsCount(subPaths); j <= count; ++j) {
    const HostSubPathRef sub = HostSubPathsItem(subPaths, j);
    double t = 0;
    const HostSegmentRef seg = SegmentAtPoint(sub, x, y, -1.0, t);
    if (!seg) continue;
    if (segment) *segment = seg;
    if (subPath) *subPath = sub;
    return j;
  }
  return 0;
}

// Whether the active layer holds a shape (false when that cannot be read).
bool ActiveLayerHasShapes() {
  // A failed read counts as an empty layer, so the tools that ask here stop silently instead of
  // reporting an error.
  try {
    return HostLayerShapesCount(HostLayerShapes(HostDocumentActiveLayer(HostActiveDocument(HostApp)))) >= 1;
  } catch (const HostError&) {
    return false;
  }
}

void RefreshView() { HostRefreshView(HostActiveView(HostApp)); }

// The dark segment's cover of the tube's segment: the segment copied into a
// curve of its own with the tube's outline, its stroke as an object in
// black, and a round end cut from it at each end.
void DarkenSegment(const HostShapeRef& tube, const HostSegmentRef& segment) {
  // A straight segment of the tube itself is made a curve segment here, so that its control points
  // can be read below. This changes the tube, not only the copy.
  if (HostSegmentType(segment) != HostSegmentKind::Curve) HostSetSegmentType(segment, HostSegmentKind::Curve);
  const HostDocumentRef doc = HostActiveDocument(HostApp);
  const HostLayerRef layer = HostActiveLayer(HostApp);
  const HostCurveRef curve = HostCreateCurve(HostApp, doc);
  const HostNodeRef start = HostSegmentStartNode(segment), end = HostSegmentEndNode(segment);
  const HostSubPathRef sp = HostCreateSubPath(curve, HostNodeX(start), HostNodeY(start));
  if (HostSegmentType(segment) != HostSegmentKind::Line)
    HostAppendCurveSegment(sp, HostNodeX(end), HostNodeY(end), HostSegmentStartControlX(segment),
                           HostSegmentStartControlY(segment), HostSegmentEndControlX(segment),
                           HostSegmentEndControlY(segment), 0);
  else HostAppendLineSegment(sp, HostNodeX(end), HostNodeY(end));
  const HostShapeRef dark = HostCreateCurveShape(layer, curve);
  // The copied outline gives the cover the tube's width, so it has to be in place before r is read
  // and before the stroke is converted.
  CopyOutlineFrom(HostShapeOutline(dark), HostShapeOutline(tube));

  const HostSegmentRef first =
      HostSegmentsItem(HostSubPathSegments(HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(dark)), 1)), 1);
  // The end points are read while dark is still a line: ConvertOutlineToObject turns it into the
  // shape of its stroke, and these two nodes would no longer mark the ends.
  const HostNodeRef n1 = HostSegmentStartNode(first), n2 = HostSegmentEndNode(first);
  const double x1 = HostNodeX(n1), y1 = HostNodeY(n1), x2 = HostNodeX(n2), y2 = HostNodeY(n2);
  // The circles get 0.1 more than half the stroke, so that the cut reaches past both of its edges:
  // a width of 10 gives r = 5 and circles of radius 5.1. The floor of 0.01 serves outlines with no
  // width.
  double r = HostGetOutlineWidth(HostShapeOutline(dark)) / 2;
  if (r <= 0.01) r = 0.01;
  const HostShapeRef end1 = HostCreateEllipse2(layer, x1, y1, r + 0.1, r + 0.1, 0.0, 360.0, 0);
  HostConvertToCurves(end1);
  const HostShapeRef end2 = HostCreateEllipse2(layer, x2, y2, r + 0.1, r + 0.1, 0.0, 360.0, 0);
  HostConvertToCurves(end2);

  const HostOutlineRef outline = HostShapeOutline(dark);
  HostSetColorRGB(HostOutlineColor(outline), 0, 0, 0);
  HostSetOutlineStyle(outline, SolidLineStyle());
  HostShapeRef cover;
  ConvertOutlineToObject(dark, cover);
  // The first argument is the cutter. The result must go back into cover, because the second cut
  // works on what the first one left, and an empty result ends the work.
  cover = HostShapeBoolean76(end1, cover, 0, 0);
  if (!cover) {
    // A segment shorter than its round ends leaves nothing to cover.
    HostDeleteShape(end2);
    return;
  }
  HostShapeBoolean76(end2, cover, 0, 0);
}

// The end node of an open sub-path of the curve nearest to (x, y): starts
// before ends, the first of equally near ones.
struct EndNode {
  // Empty when the curve has no open sub-path, so it must be tested before use.
  HostNodeRef Node;
  // Counted from 1; it is 0 only while Node is empty.
  int SubPath = 0;
  bool Start = false;
};
EndNode NearestEnd(const HostShapeRef& shape, double x, double y) {
  EndNode best;
  double bestDistance = 2147483647.0;
  const HostSubPathsRef subPaths = HostCurveSubPaths(HostShapeCurve(shape));
  for (int j = 1, count = HostSubPathsCount(subPaths); j <= count; ++j) {
    const HostSubPathRef sub = HostSubPathsItem(subPaths, j);
    if (HostSubPathClosed(sub)) continue;
    for (const bool start : {true, false}) {
      const HostNodeRef node = start ? HostSubPathStartNode(sub) : HostSubPathEndNode(sub);
      const double dx = HostNodeX(node) - x, dy = HostNodeY(node) - y;
      // Squared distances are enough to compare: for a click at (0, 0), ends at (3, 4) and (6, 0)
      // give 25 and 36, so the first one wins.
      const double d = dx * dx + dy * dy;
      // The strict comparison keeps the earlier of two equally near ends. The test on Node accepts
      // the first open end however far away it lies, even beyond the starting value of
      // bestDistance.
      if (d < bestDistance || !best.Node) {
        bestDistance = d;
        best = {node, j, start};
      }
    }
  }
  return best;
}

}  // namespace

// Works from one click, which must hit a curve bearing a tube name; another shape brings a
// message. Without a pick, or when no segment is found at the click, the run ends with nothing
// drawn and no message.
void MakeDarkSegment() {
  RunOrReport([] {
    THostState state;
    GetHostState(state);
    if (!state.HasDocument || state.DocumentCount < 1) return;
    EditProtocol edit("Dark Segment", HostRefPoint::BottomLeft, false);
    TPickShape pick;
    PickShapeAtClick(pick);
    if (pick.Picked) {
      if (!pick.PickedCurve || !IsTubeName(HostGetShapeName(pick.S))) {
        ShowNeonError("Select tube.");
      } else {
        HostSegmentRef segment;
        if (SubPathAtClick(pick.S, pick.X, pick.Y, &segment) > 0) DarkenSegment(pick.S, segment);
      }
    }
    edit.Close();
  });
}

// Combines the two clicked curves into one and joins, inside it, the open ends nearest to the
// clicks. Both clicks are collected before the undo group opens, so the wait for the user lies
// outside it.
void ConnectTubes() {
  RunOrReport([] {
    THostState state;
    GetHostState(state);
    if (!state.HasDocument || !ActiveLayerHasShapes()) return;
    const HostDocumentRef doc = HostActiveDocument(HostApp);
    DocumentUnitScope unit(doc);
    ReferencePointScope reference(doc, HostRefPoint::BottomLeft);
    TPickShape first, second;
    PickShapeAtClick(first);
    PickShapeAtClick(second);
    {
      CommandGroupScope group(doc, "Connect tubes");
      OptimizationScope optimize(HostApp);
      if (!first.Picked || !second.Picked) {
        ShowNeonError("Select tube.");
      } else if (first.PickedCurve && second.PickedCurve) {
        int i1 = SubPathAtClick(first.S, first.X, first.Y);
        int i2 = SubPathAtClick(second.S, second.X, second.Y);
        // A click that meets no sub-path falls back to the first. The indexes serve only the test
        // for closed paths: the combined curve has its own numbering, so the ends are searched
        // again by position.
        if (i1 == 0) i1 = 1;
        if (i2 == 0) i2 = 1;
        if (HostSubPathClosed(HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(first.S)), i1)) ||
            HostSubPathClosed(HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(second.S)), i2))) {
          ShowNeonError("Select simple open curve.");
        } else {
          HostClearSelection(doc);
          HostSelectShape(second.S);
          HostSelectShape(first.S);
          const HostShapeRef C = HostCombineSelection(HostSelectionShape(HostApp));
          const EndNode a = NearestEnd(C, first.X, first.Y), b = NearestEnd(C, second.X, second.Y);
          // The clicks must lead to two different ends. The two ends of one sub-path may be
          // joined, which closes it; the same sub-path with the same Start is a single node and
          // has no partner.
          if (a.Node && b.Node && (a.SubPath != b.SubPath || a.Start != b.Start)) HostNodeJoinWith(a.Node, b.Node);
        }
      }
      unit.Restore();
      reference.Restore();
      optimize.Restore();
      RefreshView();
      group.Close();
    }
  });
}

void ConvertTubesToCurves() {
  RunOrReport([] {
    if (!CheckSelection()) return;
    // This is a notice and not a question: it has only an OK button, and the conversion follows in
    // any case.
    ZelkMessageBox(TranslateText("You can not edit neon tubes after processing."), MB_OK | MB_ICONERROR);
    const HostDocumentRef doc = HostActiveDocument(HostApp);
    CommandGroupScope group(doc, "Convert");
    DocumentUnitScope unit(doc);
    OptimizationScope optimize(HostApp);
    for (const HostShapeRef& shape : SelectedShapes()) {
      if (!IsTube(shape)) continue;
      HostSetShapeName(shape, kConvertedTubeName);
      HostNodeRangeOp23(HostNodesRange(HostCurveNodes(HostShapeCurve(shape))), 1.0);
      const HostShapeRef object = HostOutlineToObject(HostShapeOutline(shape));
      // The filled object takes the place of the tube's line, which is then deleted. If the host
      // hands back the same shape, deleting it would destroy the result.
      if (object != shape) {
        try {
          HostDeleteShape(shape);
        } catch (const HostError&) {
          // The host has taken it away already.
        }
      }
    }
    unit.Restore();
    group.Close();
    optimize.Restore();
    RefreshView();
  });
}

// Takes the outline colour of the clicked shape as the sample and walks the layers of all pages,
// adding matching tubes to the selection. The clicked shape itself is selected whether or not it
// is a tube.
void SelectTubesByColor() {
  RunOrReport([] {
    THostState state;
    GetHostState(state);
    if (!state.HasDocument || !ActiveLayerHasShapes()) return;
    const HostDocumentRef doc = HostActiveDocument(HostApp);
    DocumentUnitScope unit(doc);
    ReferencePointScope reference(doc, HostRefPoint::BottomLeft);
    TPickShape pick;
    PickShapeAtClick(pick);
    CommandGroupScope group(doc, "Select by color");
    OptimizationScope optimize(HostApp);
    if (!pick.Picked) {
      ShowNeonError("Select tube.");
    } else {
      HostClearSelection(doc);
      if (pick.S) {
        const HostShapeRef S = pick.S;
        HostSelectShape(S);
        const HostColorRef colour = HostOutlineColor(HostShapeOutline(S));
        const HostPagesRef pages = HostDocumentPages(doc);
        for (int p = 1, pageCount = HostPagesCount(pages); p <= pageCount; ++p) {
          const HostLayersRef layers = HostPageLayers(HostPagesItem(pages, p));
          for (int l = 1, layerCount = HostPageLayersCount(layers); l <= layerCount; ++l) {
            const HostShapesRef shapes = HostLayerShapes(HostPageLayersItem(layers, l));
            for (int k = 1, count = HostLayerShapesCount(shapes); k <= count; ++k) {
              // A shape that cannot be compared is passed over.
              try {
                const HostShapeRef shape = HostShapesItem(shapes, k);
                // S is selected already. IsTube stands before the colour test, so the outline is
                // read only from tubes.
                if (shape != S && IsTube(shape) && HostColorIsSame(colour, HostOutlineColor(HostShapeOutline(shape))))
                  HostSelectShape(shape);
              } catch (const HostError&) {
              }
            }
          }
        }
      }
    }
    unit.Restore();
    reference.Restore();
    optimize.Restore();
    RefreshView();
    group.Close();
  });
}

void ShowTubeParameters() {
  RunOrReport([] {
    if (!CheckSelection()) return;
    int tubes = 0;
    double length = 0;
    const HostDocumentRef doc = HostActiveDocument(HostApp);
    CommandGroupScope group(doc, "NeonCalc");
    DocumentUnitScope unit(doc);
    OptimizationScope optimize(HostApp);
    for (const HostShapeRef& shape : SelectedShapes()) {
      if (!IsTube(shape)) continue;
      const HostCurveRef curve = HostShapeCurve(shape);
      // Sub-paths are counted and not shapes, since one tube shape can hold several separate
      // pieces, for example two sub-paths combined into one curve.
      tubes += HostSubPathsCount(HostCurveSubPaths(curve));
      length += HostCurveLength(curve);
    }
    unit.Restore();
    group.Close();
    optimize.Restore();
    RefreshView();
    // Lengths were summed in millimetres, so dividing by 1000 gives metres. One tube shape with
    // two sub-paths and 1500 mm plus another with one sub-path and 834 mm show as 3 tubes and 2.33
    // m. A selection without tubes shows zeros.
    ZelkMessageBox(TranslateText("Tubes:") + " " + IntToStr(tubes) + "\r" + TranslateText("Length:") + " " +
                       FloatToStrFixed(length / 1000, 2, DecimalSeparator()) + " m",
                   MB_OK | MB_ICONINFORMATION);
  });
}

}  // namespace zelk
