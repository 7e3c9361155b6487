// The neon layouts: tubes laid into letter outlines (rings inside the
// outline and a centre tube), and letters filled with parallel straight
// tubes. Both run as one undo step "VELMO" in millimetres; a host failure
// that is not one shape's own takes the whole run back and says why.

#include <cmath>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostEffects.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/host/HostView.h"
#include "plugin/centerline/CenterLine2014Form.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostRoutines.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/ShapesClassCurve.h"
#include "plugin/core/ShapesClassShapes.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/signs/Neon2014Form.h"

namespace zelk {
namespace {

// The shapes the selection lists now, in its order.
std::vector<HostShapeRef> ListSelection() { return ListShapes(HostShapeShapes(HostSelectionShape(HostApp))); }

// Converts the selection to curves (inside the run's step) and takes every
// shape that is still no curve (groups, pictures) out of it. The list is
// read once before shapes leave, so none is passed over.
void KeepOnlyCurvesSelected() {
  ConvertSelectionToCurves(false);
  HostShapeOp45(HostSelectionShape(HostApp));
  for (const HostShapeRef& shape : ListSelection())
    if (HostShapeType(shape) != HostShapeKind::Curve) HostShapeOp54(shape);
}

// A tube's look: no fill, the tube's diameter as outline width, the tube
// name and the glass colour (unless the host's colour is kept).
void StyleAsTube(const HostShapeRef& tube) {
  const TNeonParameters& P = NeonParameters;
  HostSetNoFill(HostShapeFill(tube));
  const HostOutlineRef outline = HostShapeOutline(tube);
  HostSetOutlineWidth(outline, static_cast<double>(P.TubeD));
  HostOutlineFlag27(outline, 1);
  HostOutlineFlag29(outline, 1);
  HostSetShapeName(tube, kTubeName);
  if (!P.KeepColor) HostSetColorRGB(HostOutlineColor(outline), P.ColorR, P.ColorG, P.ColorB);
}

// The contour of the shape at offset inside it, separated from the shape:
// an empty reference when the contour vanished.
HostShapeRef InnerContour(const HostShapeRef& shape, double offset) {
  const HostShapeRangeRef range = HostSeparateEffect(CreateContourEffect(shape, 0, offset));
  if (HostRangeCount(range) < 1) return nullptr;
  return HostRangeItem(range, 1);
}

// The centre line of the region inside source, written on the active
// layer; empty when there is no centre line.
HostShapeRef CentreTube(const HostShapeRef& source) {
  TZelkOneShape read;
  read.Curve().CreateCurveFromShape(source, false);
  TZelkShapes shapes;
  shapes.AddShape(read, false);
  TZelkOneShape& shape = shapes.GetShape(0);
  shape.Curve().ApproximateCurve(4);
  shape.SetCurve(BuildCenterLine(shape.Curve()));
  if (!shape.Curve().HasPath()) return nullptr;
  return shape.Curve().CreateIDrawShape();
}

void Append(neon::TShapeSingleSelection& item, const HostShapeRef& tube) {
  item.Tube.push_back(tube);
  item.TubeCount = static_cast<int>(item.Tube.size()) - 1;
}

// The tubes of one selected curve, styled, rounded, divided and marked.
void LayTubes(neon::TShapeSingleSelection& item) {
  const TNeonParameters& P = NeonParameters;
  const int N = P.TubeCount;
  const HostDocumentRef doc = HostActiveDocument(HostApp);
  item.Tube.assign(1, nullptr);  // index 0 holds nothing
  item.TubeCount = 0;

  if (N > 1) {
    if (P.Clearence != 0.0) {
      try {
        if (const HostShapeRef ring = InnerContour(item.Original, P.Clearence)) Append(item, ring);
      } catch (const HostError&) {
        // No first ring: the gap is wider than the stroke.
        item.Tube.assign(1, nullptr);
        item.TubeCount = 0;
      }
    } else {
      Append(item, HostDuplicateShape(item.Original, 0.0, 0.0));
    }
    if (item.TubeCount >= 1 && N > 3) {
      for (int k = 1; k <= N / 2 - 1; ++k) {
        try {
          const HostShapeRef ring = InnerContour(item.Tube.back(), static_cast<double>(P.TubeDistance));
          if (!ring) break;  // the stroke is used up
          Append(item, ring);
        } catch (const HostError&) {
          break;
        }
      }
    }
  }
  if (N > 0 && N % 2 == 1) {
    try {
      const HostShapeRef source = item.TubeCount >= 1 ? item.Tube.back() : item.Original;
      if (const HostShapeRef centre = CentreTube(source)) Append(item, centre);
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception&) {
      // A region without a centre line gets no centre tube.
    }
  }

  for (int j = 1; j <= item.TubeCount; ++j) {
    try {
      StyleAsTube(item.Tube[static_cast<size_t>(j)]);
    } catch (const HostError&) {
      // The tube keeps the look it has; the others are styled.
    }
  }
  // Corners are rounded before the tube is divided, and the doublebacks
  // mark the ends of the divided pieces.
  if (P.RoundCorner) {
    try {
      for (int j = 1; j <= item.TubeCount; ++j) {
        const HostShapeRef tube = item.Tube[static_cast<size_t>(j)];
        HostClearSelection(doc);
        HostSelectShape(tube);
        HostNodeRangeFillet(HostNodesRange(HostCurveNodes(HostShapeCurve(tube))), P.TubeRoundD, -1);
      }
    } catch (const HostError&) {
      // The remaining tubes of this shape keep their corners.
    }
  }
  if (P.AutoSeparate) {
    try {
      for (int j = 1; j <= item.TubeCount; ++j) {
        HostClearSelection(doc);
        HostSelectShape(item.Tube[static_cast<size_t>(j)]);
        // A division that makes nothing leaves the tube as it was: never
        // take the piece of an earlier division for it.
        LastTube = nullptr;
        DivideTube(true, true);
        if (LastTube) item.Tube[static_cast<size_t>(j)] = LastTube;
      }
    } catch (const HostError&) {
      // The remaining tubes of this shape stay whole.
    }
    LastTube = nullptr;
  }
  if (P.CreateBack) {
    try {
      for (int j = 1; j <= item.TubeCount; ++j) {
        HostClearSelection(doc);
        HostSelectShape(item.Tube[static_cast<size_t>(j)]);
        CreateDoubleback(true);
      }
    } catch (const HostError&) {
      // The remaining tubes of this shape get no marks.
    }
  }
}

// The run's edit: millimetres, the document's reference point kept, the
// undo step and optimisation. Work that fails outside one shape's own
// steps takes the step back, and the failure is told once the document is
// as it was.
template <class Work>
void RunNeonEdit(Work&& work, const std::string& failureText) {
  std::string failure;
  bool failed = false;
  {
    const HostDocumentRef doc = HostActiveDocument(HostApp);
    DocumentUnitScope mm(doc);
    ReferencePointScope keep(doc, HostGetReferencePoint(doc));
    OptimizationScope optimize(HostApp);
    CommandGroupScope group(doc, "VELMO");
    try {
      work();
    } catch (const std::bad_alloc&) {
      throw;  // the group takes the step back itself
    } catch (const std::exception& e) {
      failed = true;
      failure = e.what();
    }
    group.Close(failed ? GroupEnd::Undo : GroupEnd::Keep);
    keep.Restore();
    mm.Restore();
    optimize.Restore();
  }
  RefreshActiveView();
  if (failed) ReportFailure(failureText, failure);
}

}  // namespace

void BuildNeonTubes() {
  RunOrReport([] {
    if (!CheckSelection()) return;
    RunNeonEdit(
        [] {
          KeepOnlyCurvesSelected();
          neon::TShapeSelection selection;
          const std::vector<HostShapeRef> curves = ListSelection();
          selection.Count = static_cast<int>(curves.size());
          selection.Shape.resize(curves.size() + 1);
          for (int i = 1; i <= selection.Count; ++i)
            selection.Shape[static_cast<size_t>(i)].Original = curves[static_cast<size_t>(i) - 1];
          for (int i = 1; i <= selection.Count; ++i) LayTubes(selection.Shape[static_cast<size_t>(i)]);
        },
        TranslateText("Unable to proceed."));
  });
}

void BuildNeonFill(double angle) {
  RunOrReport([angle] {
    if (!CheckSelection()) return;
    // The spacing is at least 1 mm, and stays so until the window is read
    // again.
    if (!(NeonParameters.TubeDistance > 1)) NeonParameters.TubeDistance = 1;
    RunNeonEdit(
        [angle] {
          const TNeonParameters& P = NeonParameters;
          const HostDocumentRef doc = HostActiveDocument(HostApp);
          ConvertSelectionToCurves(false);
          // The letters stay: the fill consumes copies of them.
          HostDuplicateShape(HostSelectionShape(HostApp), 0.0, 0.0);
          HostShapeOp45(HostSelectionShape(HostApp));
          for (const HostShapeRef& shape : ListSelection())
            if (HostShapeType(shape) != HostShapeKind::Curve) HostShapeOp54(shape);
          const std::vector<HostShapeRef> shapes = ListSelection();
          const double spacing = static_cast<double>(P.TubeDistance);
          for (HostShapeRef shape : shapes) {
            // Lines as long as the shape's diagonal, spacing apart, centred
            // on the shape and turned by the angle, cover it at any angle.
            const double w = HostGetSizeWidth(shape), h = HostGetSizeHeight(shape);
            const double D = std::sqrt(w * w + h * h);
            const int m = static_cast<int>(std::trunc(D / spacing));
            const HostCurveRef curve = HostCreateCurve(HostApp, doc);
            for (int i = 0; i <= m; ++i)
              HostAppendLineSegment(HostCreateSubPath(curve, 0, i * spacing), D, i * spacing);
            const HostShapeRef lines = HostCreateCurveShape(HostActiveLayer(HostApp), curve);
            HostSetReferencePoint(doc, HostRefPoint::Center);
            HostSetPositionX(lines, HostGetPositionX(shape));
            HostSetPositionY(lines, HostGetPositionY(shape));
            HostRotateShape(lines, angle);
            if (P.Clearence > 0.0) {
              const HostShapeRangeRef inset = HostSeparateEffect(CreateContourEffect(shape, 0, P.Clearence));
              HostDeleteShape(shape);
              if (HostRangeCount(inset) < 1) throw HostError("The gap from edge leaves nothing of a shape to fill.");
              shape = HostRangeItem(inset, 1);
            }
            const HostShapeRef result = HostShapeBoolean77(shape, lines, 0, 0);
            try {
              StyleAsTube(result);
            } catch (const HostError&) {
              // Nothing of the lines lay inside, or the look could not be
              // set: the fill goes on with the next shape.
            }
          }
        },
        TranslateText("Bad parameters.") + "\r" + TranslateText("CorelDRAW ERROR!"));
  });
}

}  // namespace zelk
