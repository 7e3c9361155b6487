#include "plugin/core/HostRoutines.h"

#include <optional>

#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostPage.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/host/HostView.h"
#include "platform/ui/Forms.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

void CheckDocumentScale() {
  THostState state;
  GetHostState(state);
  if (!state.HasDocument) return;
  if (HostDocumentScale(HostActiveDocument(HostApp)) != 1.0) {
    ZelkMessageBox(TranslateText("Document is scaled! Function can show wrong result. To get proper result set "
                                 "document scale to 1:1."),
                   MB_OK | MB_ICONERROR);
  }
}

namespace {

// Every shape of the selection, members of groups at any depth included.
HostShapeRangeRef SelectionShapesDeep() {
  return HostShapesFindAll(HostShapeShapes(HostSelectionShape(HostApp)), "", 0, -1);
}

// Converts one shape of the selection as its kind asks and sets counted when
// it counts as a shape found to convert (before or after the conversion, as
// the kind decides). A host failure passes to the caller.
void ConvertOne(const HostShapeRef& shape, const HostShapeRangeRef& converted, bool& counted) {
  const int type = HostShapeType(shape);
  switch (type) {
    case HostShapeKind::None:
    case HostShapeKind::Curve:
    case HostShapeKind::Group:
      return;  // nothing to convert
    case HostShapeKind::Bitmap:
      counted = true;  // counted, but there is no outline to convert
      return;
    case HostShapeKind::Text:
      HostConvertToCurves(shape);  // a text that fails to convert is not counted
      counted = true;
      return;
    case 10:
    case 13: {
      // A shape carrying an effect: its first effect shape becomes a curve
      // and, unless another shape controls it, is selected afterwards.
      counted = true;
      const HostShapeRef first = HostRangeItem(HostShapeEffectRange(shape), 1);
      HostConvertToCurves(first);
      if (!HostShapeValue101(first)) HostRangeAdd(converted, first);
      return;
    }
    case 15:
      counted = true;
      HostConvertToCurves(HostRangeItem(HostShapeEffectRange(shape), 1));
      return;
    default:
      // Rectangles, ellipses, polygons and the other kinds up to 27.
      if (type >= 1 && type <= 27) {
        counted = true;
        HostConvertToCurves(shape);
      }
      return;
  }
}

}  // namespace

TCurveConversion ConvertSelectionToCurves(bool useOwnGroup) {
  TCurveConversion conversion;
  THostState state;
  GetHostState(state);
  if (state.SelectionCount < 1) return conversion;

  int32_t result = 0;
  std::optional<CommandGroupScope> group;
  std::optional<OptimizationScope> optimize;
  if (useOwnGroup) {
    group.emplace(HostActiveDocument(HostApp), "Zelk convert to curves");
    optimize.emplace(HostApp);
  }
  try {
    const HostShapeRangeRef all = SelectionShapesDeep();
    const HostShapeRangeRef converted = HostCreateShapeRange(HostApp);
    const int n = HostRangeCount(all);
    for (int i = 1; i <= n; ++i) {
      bool counted = false;
      try {
        ConvertOne(HostRangeItem(all, i), converted, counted);
      } catch (const HostError&) {
        // The shape stays as it is and is counted below among those not
        // converted; whether it counts as found was settled before the
        // conversion failed.
      }
      if (counted) ++result;
    }

    for (int i = 1; i <= HostRangeCount(converted); ++i) {
      const HostShapeRef s = HostRangeItem(converted, i);
      if (!HostShapeLocked(s)) HostSelectShape(s);
    }

    const HostShapeRangeRef after = SelectionShapesDeep();
    const int m = HostRangeCount(after);
    for (int i = 1; i <= m; ++i) {
      const int type = HostShapeType(HostRangeItem(after, i));
      if (type != HostShapeKind::Curve && type != HostShapeKind::Group) ++conversion.NotConverted;
    }
  } catch (const HostError& e) {
    result = -1;
    conversion.Failure = e.what();
  }

  if (useOwnGroup) {
    optimize->Restore();
    group->Close();
    HostRefreshView(HostActiveView(HostApp));
  }
  conversion.Converted = result;
  return conversion;
}

std::vector<HostShapeRef> ListShapes(const HostShapesRef& shapes) {
  std::vector<HostShapeRef> listed;
  for (int i = 1, count = HostShapesCount(shapes); i <= count; ++i) listed.push_back(HostShapesItem(shapes, i));
  return listed;
}

void SelectInListedOrder(const std::vector<HostShapeRef>& shapes) {
  for (auto s = shapes.rbegin(); s != shapes.rend(); ++s) {
    try {
      HostSelectShape(*s);
    } catch (const HostError&) {
      // A shape that no longer exists cannot be selected; the others can.
    }
  }
}

HostShapeRef CreateCutGrid(int32_t rows, int32_t cols, double cellWidth, double cellHeight, double overcut) {
  const HostCurveRef curve = HostCreateCurve(HostApp, HostActiveDocument(HostApp));
  auto line = [&](double x1, double y1, double x2, double y2) {
    HostAppendLineSegment(HostCreateSubPath(curve, x1, y1), x2, y2);
  };
  const double width = cols * cellWidth, height = rows * cellHeight;
  const double before = 0 - overcut;  // 0, not -0, without overcut
  for (int32_t r = 0; r <= rows; ++r) {
    const double y = r * cellHeight;
    if (r % 2 == 0) line(before, y, width + overcut, y);
    else line(width + overcut, y, before, y);
  }
  for (int32_t k = 0; k <= cols; ++k) {
    const double x = k * cellWidth;
    if (k % 2 == 0) line(x, before, x, height + overcut);
    else line(x, height + overcut, x, before);
  }
  const HostShapeRef grid = HostCreateCurveShape(HostActiveLayer(HostApp), curve);
  const HostOutlineRef outline = HostShapeOutline(grid);
  HostSetNoOutline(outline);
  HostSetColorRGB(HostOutlineColor(outline), 255, 0, 0);
  HostSetOutlineWidth(outline, 0.000000001);
  return grid;
}

void PickShapeAtClick(TPickShape& pick) {
  pick.Picked = pick.PickedCurve = pick.PickedTube = false;
  pick.S = nullptr;
  const HostDocumentRef doc = HostActiveDocument(HostApp);
  int shift = 0;
  double x = pick.X, y = pick.Y;
  if (HostGetUserClick(doc, x, y, shift, 10, 0, 301) != HostUserInput::Done) return;
  pick.X = x;
  pick.Y = y;
  const HostPagesRef pages = HostDocumentPages(doc);
  for (int p = 1, pageCount = HostPagesCount(pages); p <= pageCount; ++p) {
    const HostLayersRef layers = HostPageLayers(HostPagesItem(pages, p));
    for (int l = 1, layerCount = HostPageLayersCount(layers); l <= layerCount; ++l) {
      const HostShapesRef shapes = HostLayerShapes(HostPageLayersItem(layers, l));
      for (int k = 1, count = HostLayerShapesCount(shapes); k <= count; ++k) {
        const HostShapeRef shape = HostShapesItem(shapes, k);
        const double px = HostGetPositionX(shape), py = HostGetPositionY(shape);
        const double w = HostGetSizeWidth(shape), h = HostGetSizeHeight(shape);
        if (x < px - w - h || x > px + 2 * w + h || y < py - h - w || y > py + 2 * h + w) continue;
        if (HostShapeHitTest(shape, x, y, -1.0) != 1) continue;  // on the outline only, not inside
        pick.Picked = true;
        pick.PickedCurve = HostShapeType(shape) == HostShapeKind::Curve;
        if (pick.PickedCurve) pick.S = shape;
        return;
      }
    }
  }
}

void RefreshActiveView() noexcept {
  try {
    HostRefreshView(HostActiveView(HostApp));
  } catch (const std::exception&) {
    // Only the view lags behind; what was written stands.
  }
}

}  // namespace zelk
