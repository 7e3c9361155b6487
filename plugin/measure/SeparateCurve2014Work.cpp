// The work of tool 34: cut points found by the host (crossings with the
// horizontal cutting lines, or points along each sub-path) and the curves
// broken there by the host, all inside the command group "SeparateCurve".

#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostCrossPoint.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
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
#include "plugin/core/ZelkMessages.h"
#include "plugin/measure/SeparateCurve2014Form.h"

namespace zelk {

namespace {

// Horizontal lines one block apart from the range's bottom, strictly below
// its top, reaching 10 mm beyond its box on both sides, as one curve
// shape; none when the range is not taller than one block.
HostShapeRef MakeCuttingLines(const TSeparateCurveRun& run, const HostDocumentRef& doc) {
  const HostShapeRangeRef& range = run.WorkingRange;
  const HostCurveRef curve = HostCreateCurve(HostApp, doc);
  const double x0 = HostRangeBoxLeft(range) - 10;
  const double len = HostRangeGetWidth(range) + 20;
  double y = HostRangeBoxBottom(range) + run.BlockLength;
  while (HostRangeBoxTop(range) > y) {
    HostAppendLineSegment(HostCreateSubPath(curve, x0, y), x0 + len, y);
    y += run.BlockLength;
  }
  if (HostSubPathsCount(HostCurveSubPaths(curve)) < 1) return nullptr;
  return HostCreateCurveShape(HostActiveLayer(HostApp), curve);
}

void AppendCrossings(const HostCrossPointsRef& points, std::vector<TSeparateCutPoint>& out) {
  const int n = HostCrossPointsCount(points);
  for (int k = 1; k <= n; ++k) {
    const HostCrossPointRef p = HostCrossPointsItem(points, k);
    out.push_back({HostCrossPointX(p), HostCrossPointY(p)});
  }
}

}  // namespace

void SeparateCurveShape(TSeparateCurveRun& run, const HostShapeRef& shape) {
  const HostCurveRef curve = HostShapeCurve(shape);
  const HostSubPathsRef subPaths = HostCurveSubPaths(curve);
  const int n = HostSubPathsCount(subPaths);
  std::vector<TSeparateCutPoint> points;

  if (run.Method == 0) {
    if (!run.CuttingLines) return;
    const HostSubPathsRef lines = HostCurveSubPaths(HostShapeCurve(run.CuttingLines));
    const int m = HostSubPathsCount(lines);
    for (int i = 1; i <= n; ++i) {
      const HostSubPathRef subPath = HostSubPathsItem(subPaths, i);
      for (int j = 1; j <= m; ++j)
        AppendCrossings(HostSubPathIntersections(HostSubPathsItem(lines, j), subPath, 1), points);
    }
  } else {
    for (int i = 1; i <= n; ++i) {
      const HostSubPathRef subPath = HostSubPathsItem(subPaths, i);
      if (HostSubPathLength(subPath) < run.BlockLength) continue;
      for (double d = 0; HostSubPathLength(subPath) > d; d += run.BlockLength) {
        try {
          TSeparateCutPoint p;
          HostSubPathPointAt(subPath, d, 0, p.X, p.Y);
          points.push_back(p);
        } catch (const HostError&) {
          // By design a point the host cannot place is left out; the others
          // still cut.
        }
      }
    }
  }

  for (const TSeparateCutPoint& p : points) {
    try {
      double t = 0;
      HostSegmentRef segment;
      if (HostCurveFindSegmentAt(curve, p.X, p.Y, t, 1.0, segment)) HostBreakAtNode(HostSegmentAddNode(segment, t, 2));
    } catch (const HostError&) {
      // By design the curve stays whole at a point the host cannot break;
      // the other points still cut.
    }
  }
}

void SeparateCurveRange(TSeparateCurveRun& run, const HostShapeRangeRef& range) {
  const HostShapesRef shapes = HostRangeShapes(range);
  const int n = HostShapesCount(shapes);
  for (int i = 1; i <= n; ++i) {
    const HostShapeRef shape = HostShapesItem(shapes, i);
    switch (HostShapeType(shape)) {
      case HostShapeKind::Curve: SeparateCurveShape(run, shape); break;
      case HostShapeKind::Group: SeparateCurveRange(run, HostShapesAll(HostShapeShapes(shape))); break;
      default: break;  // neither a curve nor a group: left as it is
    }
  }
}

void RunCurveSeparationCommand(TSeparateCurveRun& run) {
  run.Failed = false;
  std::string failure;
  if (!CheckSelection()) return;

  const HostDocumentRef doc = HostActiveDocument(HostApp);
  OptimizationScope optimize(HostApp);
  {
    CommandGroupScope group(doc, "SeparateCurve");
    ReferencePointScope reference(doc, HostGetReferencePoint(doc));  // kept as it is, put back at the end
    DocumentUnitScope mm(doc);
    const TCurveConversion conversion = ConvertSelectionToCurves(false);

    try {
      if (run.LeaveOriginal) {
        const HostShapeRef selection = HostSelectionShape(HostApp);
        const double w = HostGetSizeWidth(selection);
        run.WorkingRange = HostDuplicateAsRange(selection, 1.2 * w, 0);
      } else {
        run.WorkingRange = HostSelectionRange(HostApp);
      }
      if (conversion.Converted > 0)
        ZelkMessageBox(TranslateText("Selection was converted to curves!"), MB_OK | MB_ICONWARNING);
      if (run.Method == 0) {
        run.CuttingLines = nullptr;
        run.CuttingLines = MakeCuttingLines(run, doc);
      }
      if (run.Method == 1 || run.CuttingLines) SeparateCurveRange(run, run.WorkingRange);
      if (run.Method == 0 && run.CuttingLines) HostDeleteShape(run.CuttingLines);
    } catch (const std::exception& e) {
      run.Failed = true;
      failure = e.what();
    }

    reference.Restore();
    mm.Restore();
    group.Close();
  }

  if (run.Failed) {
    ReportFailure(TranslateText("Error converting shapes to curves! Try to convert to curves manually.") + "\n" +
                      TranslateText("Unable to proceed."),
                  failure);
    HostUndo(doc, 1);
  }
  optimize.Restore();
  HostRefreshView(HostActiveView(HostApp));
}

}  // namespace zelk
