// The classic cassette tool's node lists: the blank of each method, and the
// lists turned into host shapes.

#include <cstddef>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostSubPath.h"
#include "plugin/core/HostConnection.h"
#include "plugin/panels/Cassette2018FormBuilders.h"
#include "plugin/panels/Cassette2018FormFacade.h"
#include "plugin/panels/Cassette2018FormWall.h"
#include "plugin/panels/Cassette2Fm.h"
#include "plugin/panels/Cassette2FmBuild.h"

namespace zelk {

using cassette::TArray;
using cassette::TNode;

TClassicCassetteUnit& ClassicCassette() {
  static TClassicCassetteUnit unit;
  return unit;
}

void Cas2AddFirstPassNode(double x, double y, int32_t ColorR, int32_t ColorG, int32_t ColorB) {
  AppendContourNode(ClassicCassette().Cas2FirstPass, ColorR, ColorG, ColorB, x, y, 0, 0, 0);
}

void Cas2AddSecondPassNode(double x, double y, int32_t ColorR, int32_t ColorG, int32_t ColorB) {
  AppendFoldLinePoint(ClassicCassette().Cas2SecondPass, ColorR, ColorG, ColorB, x, y);
}

namespace {

const TNode& At(const TArray& list, int32_t i) { return list.Node[static_cast<size_t>(i)]; }

// Every line of the blank is a hairline without fill.
void StyleBlankLine(const HostShapeRef& shape, const TNode& colour) {
  Cas2StyleBlankLine(shape, colour.ColorR, colour.ColorG, colour.ColorB);
}

// The last vertex of an outline that repeats its first one goes: the
// closing segment reaches the first vertex.
void DropClosingVertex(TArray& list) {
  list.Node.pop_back();
  list.Count = static_cast<int32_t>(list.Node.size());
}

}  // namespace

void Cas2CreateFirstPassShape(HostShapeRef& Shape) {
  const TArray& list = ClassicCassette().Cas2FirstPass;
  const HostCurveRef curve = HostCreateCurve(HostApp, HostActiveDocument(HostApp));
  const HostSubPathRef path = HostCreateSubPath(curve, At(list, 0).X, At(list, 0).Y);
  for (int32_t i = 1; i < list.Count; ++i) HostAppendLineSegment(path, At(list, i).X, At(list, i).Y);
  HostSetSubPathClosed(path, -1);
  Shape = HostCreateCurveShape(HostActiveLayer(HostApp), curve);
  StyleBlankLine(Shape, At(list, 0));
}

void Cas2CreateSecondPassShapes(HostShapeRef& Shape) {
  Shape = nullptr;
  const TArray& list = ClassicCassette().Cas2SecondPass;
  if (list.Count < 2) return;
  const HostDocumentRef doc = HostActiveDocument(HostApp);
  std::vector<HostShapeRef> shapes;
  HostCurveRef curve;
  HostSubPathRef path;
  for (int32_t i = 0; i + 1 < list.Count;) {
    const TNode& from = At(list, i);
    const TNode& to = At(list, i + 1);
    if (!curve) curve = HostCreateCurve(HostApp, doc);
    // A line goes on from the last one only when it starts exactly at its
    // end.
    const HostSubPathsRef paths = HostCurveSubPaths(curve);
    const int count = HostSubPathsCount(paths);
    bool joins = false;
    if (count > 0) {
      const HostNodeRef end = HostSubPathEndNode(HostSubPathsItem(paths, count));
      joins = HostNodeX(end) == from.X && HostNodeY(end) == from.Y;
    }
    if (!joins) path = HostCreateSubPath(curve, from.X, from.Y);
    HostAppendLineSegment(path, to.X, to.Y);
    i += 2;
    // A run of lines of one colour is one shape.
    const TNode& last = At(list, i - 1);
    if (i + 1 >= list.Count || At(list, i).ColorR != last.ColorR || At(list, i).ColorG != last.ColorG) {
      const HostShapeRef shape = HostCreateCurveShape(HostActiveLayer(HostApp), curve);
      StyleBlankLine(shape, last);
      shapes.push_back(shape);
      curve = nullptr;
    }
  }
  HostClearSelection(doc);
  for (const HostShapeRef& s : shapes) HostSelectShape(s);
  Shape = HostShapeCopyRef(HostSelectionShape(HostApp));
}

bool ClassicCassetteNodeLists(const TCassetteParameters& p, TArray& FirstPass, TArray& SecondPass) {
  FirstPass = {};
  SecondPass = {};
  // The cassette dialog's outlines with nothing of its own: no locks and no
  // notches (empty profiles), no tilted walls, no lowered ears, no
  // compensation (all off in p).
  const TZelkOnePath none;
  switch (p.MethodIndex) {
    case cmGrid: GridCassetteOutline(p, FirstPass, SecondPass); break;
    case cmClassic: ClassicCassetteOutline(p, none, FirstPass, SecondPass); break;
    case cmHoleOnEdge: HoleOnEdgeCassetteOutline(p, none, FirstPass, SecondPass); break;
    case cmHoleOnEdgeNonAsym: HoleOnEdgeNonAsymCassetteOutline(p, none, FirstPass, SecondPass); break;
    case cmHoleOnEdgeV2: HoleOnEdgeV2CassetteOutline(p, none, FirstPass, SecondPass); break;
    case cmClassic3Tools:
      // The green notch edges follow the red folds in the same list: the
      // change of colour makes them a shape of their own.
      ClassicCassetteContour(p, none, FirstPass);
      Classic3ToolsCassetteFolds(p, SecondPass);
      Classic3ToolsNotchEdges(p, SecondPass);
      break;
    case cmFacadeOverlapClassic: FacadeOverlapClassicOutline(p, FirstPass, SecondPass); break;
    case cmFacadeOverlapHoleOnEdge: FacadeOverlapHoleOnEdgeOutline(p, none, FirstPass, SecondPass); break;
    case cmFacadeMounts: FacadeMountsOutline(p, none, none, FirstPass, SecondPass); break;
    case cmFacadeMounts2: FacadeMounts2Outline(p, none, FirstPass, SecondPass); break;
    case cmFacadeTriangle:
      FacadeTriangleOutline(p, FirstPass, SecondPass);
      DropClosingVertex(FirstPass);
      break;
    case cmFacadeOverlap2:
      FacadeOverlap2Outline(p, none, none, FirstPass, SecondPass);
      DropClosingVertex(FirstPass);
      break;
    case cmFacadeOverlapDouble: FacadeOverlapDoubleOutline(p, none, FirstPass, SecondPass); break;
    default: return false;
  }
  return true;
}

}  // namespace zelk
