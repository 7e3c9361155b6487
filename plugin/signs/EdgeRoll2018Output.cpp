// The smoothed edge roll's output: OK writes the strips, their milling and
// their legends onto three layers of the active page, and the letter faces
// when asked, as one undo step.

#include <cmath>
#include <numbers>
#include <string>

#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostEffects.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostPage.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/host/HostView.h"
#include "plugin/core/GeometryRoutines.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/signs/EdgeRoll2018Form.h"

namespace zelk {

namespace {

constexpr const char* kGroupName = "edge2018";
constexpr const char* kCutLayer = "Zelk_CutLayer32";
constexpr const char* kMillLayer = "Zelk_MillLayer32";
constexpr const char* kLegendLayer = "Zelk_LegendLayer32";

// Writes the shapes onto the layer, when there are any.
void WriteOnLayer(const TZelkShapes& shapes, const HostLayerRef& layer) {
  if (shapes.ShapeCount() == 0) return;
  HostLayerActivate(layer);
  std::string why;
  if (!shapes.CreateShapeInDocument(&why) && !why.empty()) throw HostError(why);
}

// Rounds the corners of the face's first sub-path: the outside corners
// with R on even passes, the inside ones with R2 on odd passes.
void RoundFaceCorners(const HostShapeRef& face, const TEdgeRoll2018Params& p) {
  const HostNodeRangeRef nodes = HostCreateNodeRange(HostApp);
  for (int pass = 0; pass < 4; ++pass) {
    const HostSubPathRef sub = HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(face)), 1);
    const HostSegmentsRef segments = HostSubPathSegments(sub);
    const int count = HostSegmentsCount(segments);
    for (int i = 1; i <= count; ++i) HostSetSegmentType(HostSegmentsItem(segments, i), 1);
    const HostNodesRef subNodes = HostSubPathNodes(sub);
    for (int j = 1; j < count; ++j) {
      const HostSegmentRef a = HostSegmentsItem(segments, j);
      const HostSegmentRef b = HostSegmentsItem(segments, j + 1);
      const HostNodeRef at = HostSegmentEndNode(a);
      const double angle = AngleBetween(HostSegmentEndControlX(a), HostSegmentEndControlY(a), HostNodeX(at),
                                        HostNodeY(at), HostSegmentStartControlX(b), HostSegmentStartControlY(b));
      const double turn = 180 - std::fabs(angle * 180 / std::numbers::pi);
      const bool even = pass % 2 == 0;
      if (turn > p.MinAngle && ((even && angle > 0) || (!even && angle < 0)))
        HostNodeRangeAdd(nodes, HostNodesItem(subNodes, j + 1));
    }
    HostNodeRangeFillet(nodes, pass % 2 == 0 ? p.R : p.R2, -1);
  }
}

}  // namespace

void TEdgeRoll2018Fm::CreateEdgeRollFaces() {
  const HostDocumentRef document = HostActiveDocument(HostApp);
  const HostShapeRangeRef all = HostCreateShapeRange(HostApp);
  const HostShapeRangeRef letter = HostCreateShapeRange(HostApp);
  CommandGroupScope group(document, kGroupName, GroupEnd::UndoIfFailed);
  DocumentUnitScope mm(document);
  OptimizationScope optimize(HostApp);
  const TEdgeRoll2018Params& p = mode_.P;
  const auto rgb = [](int r, int g, int b) { return HostCreateRGBColor(HostApp, r, g, b); };
  for (int32_t s = 0; s < mode_.Shapes.ShapeCount(); ++s) {
    TZelkOneCurve& curve = mode_.Shapes.GetShape(s).Curve();
    for (int32_t j = 0; j < curve.PathCount(); ++j) {
      TZelkOnePath& path = curve.GetPath(j);
      if (!path.Closed() || path.SegmentCount() == 0) continue;
      const HostShapeRef face = path.CreateShapeInDocument();
      try {
        RoundFaceCorners(face, p);
        // The face lies the material's thickness inside the strip: outer
        // paths shrink, holes grow.
        const HostEffectRef contour = HostCreateContour(face, path.Area() > 0 ? 0 : 1, p.T, 1, 0, rgb(255, 0, 0),
                                                        rgb(255, 255, 255), rgb(255, 255, 255), 0, 0, 2, 2, 0, 0);
        if (HostContourValue16(contour)) HostRangeAddRange(letter, HostSeparateEffect(contour));
      } catch (const HostError&) {
        // The host could not round or contour this face: it is left out,
        // the other faces are made.
        try {
          HostDeleteShape(face);
        } catch (const HostError&) {
          // The unfinished face stays; the run goes on.
        }
      }
    }
    if (HostShapesCount(HostRangeShapes(letter)) > 0) HostRangeAdd(all, HostRangeGroup(letter));
    HostRangeOp27(letter);
  }
  if (HostShapesCount(HostRangeShapes(all)) > 0) HostSetNoFill(HostShapeFill(HostRangeGroup(all)));
  mm.Restore();
  group.Close();
  optimize.Restore();
}

void TEdgeRoll2018Fm::ButtonOKClick(TObject*) {
  ApplyEdgeRoll();
  RunOrReport([&] {
    const HostDocumentRef document = HostActiveDocument(HostApp);
    // The faces and the strips are one step.
    CommandGroupScope group(document, kGroupName, GroupEnd::UndoIfFailed);
    DocumentUnitScope mm(document);
    OptimizationScope optimize(HostApp);
    if (CreateFace->Checked()) CreateEdgeRollFaces();

    const HostLayerRef previous = HostDocumentActiveLayer(document);
    const HostPageRef page = HostActivePage(document);
    HostLayerRef cut, mill, legend;
    const HostLayersRef layers = HostPageLayers(page);
    for (int i = 1, n = HostPageLayersCount(layers); i <= n; ++i) {
      const HostLayerRef layer = HostPageLayersItem(layers, i);
      const std::string name = HostLayerName(layer);
      if (!cut && name == kCutLayer) cut = layer;
      if (!mill && name == kMillLayer) mill = layer;
      if (!legend && name == kLegendLayer) legend = layer;
    }
    if (!cut) cut = HostCreateLayer(page, kCutLayer);
    if (!mill) mill = HostCreateLayer(page, kMillLayer);
    if (!legend) legend = HostCreateLayer(page, kLegendLayer);
    try {
      WriteOnLayer(mode_.Strips, cut);
      WriteOnLayer(mode_.Milling, mill);
      WriteOnLayer(mode_.Legends, legend);
    } catch (const HostError&) {
      HostLayerActivate(previous);
      throw;  // the step is taken back and the reason told
    }
    HostLayerActivate(previous);

    mm.Restore();
    group.Close();
    optimize.Restore();
    try {
      HostRefreshView(HostActiveView(HostApp));
    } catch (const HostError&) {
      // The strips are in the document; only the view shows them later.
    }
  });
}

}  // namespace zelk
