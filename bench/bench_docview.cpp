// A full redraw of the document window's drawing area (1600 x 1000 pixels)
// for drawings of 1,000, 5,000 and 20,000 shapes, at page zoom (the whole
// page in view, shapes a few pixels across) and at 8x (about 1/64 of the
// page in view):
//
//   BM_Redraw/N/Z        the window's drawing: outlines kept flattened per
//                        shape, only shapes in view drawn (caches warm)
//   BM_RedrawUncached/N/Z  the same drawing code without the caches: every
//                        shape flattened again and drawn, seen or not
//   BM_RedrawPlain/N/Z   a plain redraw without caches: every shape's
//                        outline made again and drawn with the drawing
//                        library (Cairo, through Graphics), one call each
//
// Z is the zoom in eighths of page zoom (8: page zoom, 64: 8x). The
// drawing is a grid of 10 mm cells holding, in turn, a letter O (two
// Bezier sub-paths, filled even-odd), an unfilled rectangle with a 0.5 mm
// outline, a filled ellipse with a hairline, a letter A (a polygon with a
// hole); every 25th shape is a text. A frame takes well under 16.7 ms;
// each family reports 20,000 shapes at page zoom first.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Graphics.h"
#include "platform/canvas/TextFont.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostSubPath.h"
#include "platform/standin/StandinDrawing.h"
#include "platform/standin/StandinHost.h"
#include "platform/standin/StandinShape.h"

namespace zelk {
namespace {

constexpr int kWidthPx = 1600, kHeightPx = 1000;
constexpr double kCell = 10;

struct Drawing {
  std::shared_ptr<StandinApplication> app = StandinApplication::Create();
  std::shared_ptr<StandinDocument> doc;
  int columns = 0, rows = 0;

  explicit Drawing(int count) {
    columns = static_cast<int>(std::ceil(std::sqrt(count * 1.4)));
    rows = (count + columns - 1) / columns;
    doc = app->NewDocument(columns * kCell, rows * kCell);
    const HostApplicationRef host = app;
    const HostLayerRef layer = doc->ActiveLayer();
    HostBeginCommandGroup(doc, "fill");
    for (int i = 0; i < count; ++i) {
      const double x = (i % columns) * kCell + 1, y = (i / columns) * kCell + 1;
      HostShapeRef s;
      if (i % 25 == 24) {
        s = HostCreateArtisticText(layer, x, y + 1, "Ab", 0, -1, "DejaVu Sans", 14);
        HostSetUniformFill(HostShapeFill(s), HostCreateRGBColor(host, 0, 0, 0));
      } else if (i % 4 == 0) {
        s = Letter(x, y, true);
        HostSetUniformFill(HostShapeFill(s), HostCreateRGBColor(host, 0, 0, 0));
      } else if (i % 4 == 1) {
        s = HostCreateRectangle(layer, x, y + 8, x + 8, y);
        HostSetOutlineWidth(HostShapeOutline(s), 0.5);
        HostSetOutlineColor(HostShapeOutline(s), HostCreateRGBColor(host, 255, 0, 0));
      } else if (i % 4 == 2) {
        s = HostCreateEllipse(layer, x, y + 8, x + 8, y);
        HostSetUniformFill(HostShapeFill(s), HostCreateRGBColor(host, 0, 0, 255));
      } else {
        s = Letter(x, y, false);
        HostSetUniformFill(HostShapeFill(s), HostCreateRGBColor(host, 0, 128, 0));
        HostSetNoOutline(HostShapeOutline(s));
      }
    }
    HostEndCommandGroup(doc);
  }

  // An O of two elliptic sub-paths, or an A with a triangular hole.
  HostShapeRef Letter(double x, double y, bool o) {
    const HostCurveRef c = HostCreateCurve(app, doc);
    if (o) {
      for (const double r : {4.0, 2.5}) {
        const double k = 0.5523 * r, cx = x + 4, cy = y + 4;
        const HostSubPathRef sp = HostCreateSubPath(c, cx + r, cy);
        HostAppendCurveSegment(sp, cx, cy + r, cx + r, cy + k, cx + k, cy + r);
        HostAppendCurveSegment(sp, cx - r, cy, cx - k, cy + r, cx - r, cy + k);
        HostAppendCurveSegment(sp, cx, cy - r, cx - r, cy - k, cx - k, cy - r);
        HostAppendCurveSegment(sp, cx + r, cy, cx + k, cy - r, cx + r, cy - k);
        HostSetSubPathClosed(sp, true);
      }
    } else {
      const double outer[][2] = {{0, 0}, {3, 8}, {5, 8}, {8, 0}, {6, 0}, {5.3, 2}, {2.7, 2}, {2, 0}};
      HostSubPathRef sp = HostCreateSubPath(c, x + outer[0][0], y + outer[0][1]);
      for (int i = 1; i < 8; ++i) HostAppendLineSegment(sp, x + outer[i][0], y + outer[i][1]);
      HostSetSubPathClosed(sp, true);
      sp = HostCreateSubPath(c, x + 3.2, y + 3.2);
      HostAppendLineSegment(sp, x + 4.8, y + 3.2);
      HostAppendLineSegment(sp, x + 4, y + 6);
      HostSetSubPathClosed(sp, true);
    }
    return HostCreateCurveShape(doc->ActiveLayer(), c);
  }

  // The view at zoom eighths of page zoom, centred on the page.
  StandinViewport View(int eighths) const {
    const double pageW = columns * kCell, pageH = rows * kCell;
    const double fit = std::min((kWidthPx - 40) / pageW, (kHeightPx - 40) / pageH);
    const double scale = fit * eighths / 8.0;
    return {scale, kWidthPx / 2.0 - pageW / 2 * scale, kHeightPx / 2.0 + pageH / 2 * scale};
  }
};

// Drawings are made once per size.
Drawing& DrawingOf(int count) {
  static std::map<int, std::unique_ptr<Drawing>> made;
  auto& d = made[count];
  if (!d) d = std::make_unique<Drawing>(count);
  return *d;
}

void Redraw(benchmark::State& state, bool caching) {
  Drawing& d = DrawingOf(static_cast<int>(state.range(0)));
  const StandinViewport view = d.View(static_cast<int>(state.range(1)));
  Bitmap target(kWidthPx, kHeightPx);
  StandinDrawing drawing;
  drawing.SetCaching(caching);
  drawing.Draw(*d.doc, view, target, {0, 0, kWidthPx, kHeightPx});  // warms the caches
  for (auto _ : state) {
    drawing.Draw(*d.doc, view, target, {0, 0, kWidthPx, kHeightPx});
    benchmark::DoNotOptimize(target.Bits());
  }
  state.counters["drawn"] = static_cast<double>(drawing.LastDrawn());
}

void BM_Redraw(benchmark::State& state) { Redraw(state, true); }
void BM_RedrawUncached(benchmark::State& state) { Redraw(state, false); }

Argb ArgbOf(const StandinColorValue& c) {
  int r = 0, g = 0, b = 0;
  c.ToRGB(r, g, b);
  return MakeArgb(255, static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}

void BM_RedrawPlain(benchmark::State& state) {
  Drawing& d = DrawingOf(static_cast<int>(state.range(0)));
  const StandinViewport view = d.View(static_cast<int>(state.range(1)));
  Bitmap target(kWidthPx, kHeightPx);
  Graphics g(target);
  for (auto _ : state) {
    g.Clear(0xFFFFFFFF);
    for (const StandinShapePtr& s : d.doc->TopLevelShapes()) {
      const StandinShapeState& st = s->State();
      GraphicsPath path(st.Type == HostShapeKind::Text ? FillRule::Winding : FillRule::Alternate);
      for (const standin::SubPathData& sp : s->OutlineCurveMM().SubPaths) {
        if (sp.Nodes.empty()) continue;
        path.StartFigure();
        for (size_t i = 0; i < sp.Segments.size(); ++i) {
          const standin::Bezier b = standin::SegmentBezier(sp, i);
          // Whole numbers are pixel centres in Graphics.
          const auto at = [&](standin::Pt p) {
            const FloatPoint f = view.ToDevice(p);
            return FloatPoint{f.X - 0.5, f.Y - 0.5};
          };
          if (b.Line) path.AddLine(at(b.P0), at(b.P3));
          else path.AddBezier(at(b.P0), at(b.P1), at(b.P2), at(b.P3));
        }
        if (sp.Closed) path.CloseFigure();
      }
      if (st.Fill.Uniform) g.FillPath(ArgbOf(st.Fill.Color), path);
      if (st.Outline.Visible)
        g.DrawPath(GraphicsPen(ArgbOf(st.Outline.Color), std::max(1.0, st.Outline.WidthMM * view.Scale)), path);
    }
    benchmark::DoNotOptimize(target.Bits());
  }
}

// The figure that matters first: 20,000 shapes at page zoom.
void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({20000, 8});
  for (int n : {1000, 5000, 20000})
    for (int zoom : {8, 64})
      if (n != 20000 || zoom != 8) b->Args({n, zoom});
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Redraw)->Apply(Sizes);
BENCHMARK(BM_RedrawUncached)->Apply(Sizes);
BENCHMARK(BM_RedrawPlain)->Apply(Sizes);

// The font caches go before the program ends.
struct ReleaseFonts {
  ~ReleaseFonts() { ReleaseFontCaches(); }
} const g_releaseFonts;

}  // namespace
}  // namespace zelk
