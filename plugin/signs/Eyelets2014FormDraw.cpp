// Eyelets: the layout of the marks and their drawing into the document.

#include <algorithm>
#include <cmath>

#include "platform/base/NumberFormat.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostView.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/signs/Eyelets2014Form.h"

namespace zelk {
namespace {

constexpr int32_t kMinCount = 2, kMaxCount = 10000;

// The nearest whole number of gaps to v (ties to even), kept to what the
// count fields can hold before it reaches an integer.
int32_t NearestGaps(double v) {
  return static_cast<int32_t>(std::clamp(RoundHalfEven(v), int64_t{-1}, int64_t{kMaxCount - 1}));
}

// The band's share of the width and height the marks are spread over.
double BandExtent(const TEyeletParams& p) {
  if (p.Side == 1) return -2 * p.bw;
  return p.Method == 0 ? 2 * p.bw : 0;
}

}  // namespace

TEyeletLayout CalculateEyeletLayout(const TEyeletParams& p, int32_t kind) {
  const double e = BandExtent(p);
  const double Wu = p.W + e - 2 * p.gap, Hu = p.H + e - 2 * p.gap;
  TEyeletLayout out{.DX = p.DX, .DY = p.DY, .CC = p.CC, .RC = p.RC};
  // A typed spacing: the nearest count of gaps, and the spacing that
  // divides the length into that many exactly.
  auto fromSpacing = [](double length, double& spacing, int32_t& count) {
    const int32_t n = spacing > 0 ? NearestGaps(length / spacing) : 0;
    if (n > 0) spacing = length / n;
    count = std::max(n + 1, kMinCount);
  };
  auto countFor = [](double length, double spacing) {
    return spacing > 0 ? std::max(NearestGaps(length / spacing) + 1, kMinCount) : kMinCount;
  };
  switch (kind) {
    case ekPlDX: fromSpacing(Wu, out.DX, out.CC); break;
    case ekPlDY: fromSpacing(Hu, out.DY, out.RC); break;
    case ekPlCC:
      if (out.CC > 1) out.DX = Wu / (out.CC - 1);
      break;
    case ekPlRC:
      if (out.RC > 1) out.DY = Hu / (out.RC - 1);
      break;
    default:
      out.CC = countFor(Wu, out.DX);
      out.RC = countFor(Hu, out.DY);
      break;
  }
  out.TC = 2 * out.CC + 2 * out.RC - (p.Method == 0 ? 4 : 0);
  return out;
}

TEyeletLines EyeletMarkLines(const TEyeletParams& p) {
  const double L = p.L, R = p.R, B = p.B, T = p.T, bw = p.bw, g = p.gap;
  const bool outside = p.Side != 1;
  if (p.Method != 1) {
    // "Classic": the marks keep the gap from the band's outer edge outside,
    // from the box inside; rows and columns share the corners.
    const double o = outside ? bw : 0;
    return {.x1 = L - o + g,
            .x2 = R + o - g,
            .yTop = T + o - g,
            .yBottom = B - o + g,
            .y1 = B - o + g,
            .y2 = T + o - g,
            .xRight = R + o - g,
            .xLeft = L - o + g};
  }
  // "Roll over": each row or column lies on its own flap, so the rows stay
  // within the flaps' length and the corners stay empty.
  if (outside)
    return {.x1 = L + g,
            .x2 = R - g,
            .yTop = T + bw - g,
            .yBottom = B - bw + g,
            .y1 = B + g,
            .y2 = T - g,
            .xRight = R + bw - g,
            .xLeft = L - bw + g};
  return {.x1 = L + bw + g,
          .x2 = R - bw - g,
          .yTop = T - g,
          .yBottom = B + g,
          .y1 = B + bw + g,
          .y2 = T - bw - g,
          .xRight = R - g,
          .xLeft = L + g};
}

std::vector<TNodeSimple> EyeletMarkPositions(const TEyeletParams& p) {
  const TEyeletLines k = EyeletMarkLines(p);
  const int32_t cc = std::clamp(p.CC, kMinCount, kMaxCount), rc = std::clamp(p.RC, kMinCount, kMaxCount);
  const bool classic = p.Method != 1;
  std::vector<TNodeSimple> at;
  at.reserve(static_cast<size_t>(2 * cc + 2 * rc));
  for (int32_t i = 0; i < cc; ++i) {
    if (classic && (i == 0 || i == cc - 1)) continue;
    const double x = k.x1 + static_cast<double>(i) / (cc - 1) * (k.x2 - k.x1);
    at.push_back({x, k.yTop});
    at.push_back({x, k.yBottom});
  }
  for (int32_t i = 0; i < rc; ++i) {
    const double y = k.y1 + static_cast<double>(i) / (rc - 1) * (k.y2 - k.y1);
    at.push_back({k.xRight, y});
    at.push_back({k.xLeft, y});
  }
  return at;
}

HostShapeRef CreateEyeletMark(const TEyeletParams& p, double x, double y) {
  const HostApplicationRef app = HostApp;
  const HostLayerRef layer = HostActiveLayer(app);
  std::vector<HostShapeRef> parts;
  if (p.Object != 1) {
    const HostShapeRef circle = HostCreateEllipse2(layer, x, y, p.EyeletSize / 2, 0, 0, 360, 0);
    HostSetNoOutline(HostShapeOutline(circle));
    HostSetUniformFill(HostShapeFill(circle), HostCreateRGBColor(app, p.Red, p.Green, p.Blue));
    parts.push_back(circle);
  }
  if (p.Object != 0) {
    const double c = p.CrossSize / 2;
    for (const HostShapeRef& line :
         {HostCreateLineSegment(layer, x - c, y, x + c, y), HostCreateLineSegment(layer, x, y - c, x, y + c)}) {
      const HostOutlineRef outline = HostShapeOutline(line);
      HostSetOutlineColor(outline, HostCreateRGBColor(app, 0, 0, 0));
      HostSetOutlineWidth(outline, 1.0);
      parts.push_back(line);
    }
  }
  HostClearSelection(HostActiveDocument(app));
  for (const HostShapeRef& part : parts) HostSelectShape(part);
  return HostShapeCopyRef(HostSelectionShape(app));
}

namespace {

// A band shape's outline: black, 1 mm.
void BandOutline(const HostShapeRef& shape) {
  const HostOutlineRef outline = HostShapeOutline(shape);
  HostSetOutlineColor(outline, HostCreateRGBColor(HostApp, 0, 0, 0));
  HostSetOutlineWidth(outline, 1.0);
}

// The shapes selected (from the first to the last) joined into one shape
// filled white.
HostShapeRef CombinedWhite(const HostDocumentRef& doc, std::initializer_list<HostShapeRef> shapes) {
  HostClearSelection(doc);
  for (const HostShapeRef& s : shapes) HostSelectShape(s);
  const HostShapeRef band = HostCombineSelection(HostSelectionShape(HostApp));
  HostSetUniformFill(HostShapeFill(band), HostCreateRGBColor(HostApp, 255, 255, 255));
  BandOutline(band);
  return band;
}

// The hem band, or none for "No band". "Classic" has a frame round the box
// (the single line) or the strip between the box and that frame (the
// double line); "Roll over" has four flaps along the sides, the corners
// left empty.
HostShapeRef CreateEyeletBand(const TEyeletParams& p, const HostDocumentRef& doc) {
  if (p.Band <= 0) return nullptr;
  const HostLayerRef layer = HostActiveLayer(HostApp);
  const double L = p.L, R = p.R, B = p.B, T = p.T, bw = p.bw;
  const bool outside = p.Side != 1;
  if (p.Method != 1) {
    const HostShapeRef frame = outside ? HostCreateRectangle(layer, L - bw, T + bw, R + bw, B - bw)
                                       : HostCreateRectangle(layer, L + bw, T - bw, R - bw, B + bw);
    if (p.Band == 1) {
      HostSetNoFill(HostShapeFill(frame));
      BandOutline(frame);
      HostClearSelection(doc);
      HostSelectShape(frame);
      return frame;
    }
    const HostShapeRef box = HostCreateRectangle(layer, L, T, R, B);
    return CombinedWhite(doc, {box, frame});
  }
  if (outside)
    return CombinedWhite(doc, {HostCreateRectangle(layer, L, T + bw, R, T), HostCreateRectangle(layer, R, T, R + bw, B),
                               HostCreateRectangle(layer, L, B, R, B - bw), HostCreateRectangle(layer, L - bw, T, L, B)});
  return CombinedWhite(doc, {HostCreateRectangle(layer, L + bw, T, R - bw, T - bw),
                             HostCreateRectangle(layer, R - bw, T - bw, R, B + bw),
                             HostCreateRectangle(layer, L + bw, B + bw, R - bw, B),
                             HostCreateRectangle(layer, L, T - bw, L + bw, B + bw)});
}

}  // namespace

HostShapeRef CreateEyelets(const TEyeletParams& p) {
  const HostApplicationRef app = HostApp;
  const HostDocumentRef doc = HostActiveDocument(app);
  // A run that fails leaves nothing behind: no partial band or marks that
  // the next "Apply" would take for the trial.
  CommandGroupScope group(doc, "Eyelets", GroupEnd::UndoIfFailed);
  DocumentUnitScope mm(doc);
  ReferencePointScope reference(doc, HostRefPoint::BottomLeft);
  OptimizationScope optimize(app);

  const HostShapeRef band = CreateEyeletBand(p, doc);
  const HostShapeRangeRef marks = HostCreateShapeRange(app);
  for (const TNodeSimple& at : EyeletMarkPositions(p)) HostRangeAdd(marks, CreateEyeletMark(p, at.X, at.Y));
  HostShapeRef result = HostRangeGroup(marks);
  if (band) {
    const HostShapeRangeRef both = HostCreateShapeRange(app);
    HostRangeAdd(both, band);
    HostRangeAdd(both, result);
    result = HostRangeGroup(both);
  }
  HostClearSelection(doc);
  if (p.Selected) HostRangeSelect(p.Selected);
  HostSelectShape(result);

  optimize.Restore();
  HostRefreshView(HostActiveView(app));
  reference.Restore();
  mm.Restore();
  group.Close();
  return result;
}

}  // namespace zelk
