// The stand-in host's effects beside Clipper doing the bare geometry on the
// same polygons, and a drawing of many ellipses beside one of rectangles.
// Each benchmark runs once.
//
//   BM_Contour200Letters        a 1 mm, 10-step outward contour (round
//                               corners) of a curve of 200 letters: the
//                               host's whole operation (flattening, areas,
//                               offsets, the step curves, the group behind
//                               the letters, undo records)
//   BM_ClipperOffset200Letters  ClipperOffset alone: the same 10 offsets of
//                               the letters' flattened area
//   BM_ChainedWelds             500 circles welded one after another into
//                               one shape (each weld a host boolean)
//   BM_ClipperChainedUnions     Clipper alone: the same 500 unions of the
//                               flattened circles
//   BM_EllipsesInOneGroup       20,000 HostCreateEllipse2 grouped into one
//                               group, then the drawing saved as SVG text
//   BM_RectanglesInOneGroup     the same with 20,000 HostCreateRectangle
// Compare each host operation with its neighbour: the host's share is the
// difference.

#include <benchmark/benchmark.h>

#include <clipper.hpp>

#include <memory>
#include <string>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostEffects.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/standin/StandinArea.h"
#include "platform/standin/StandinHost.h"
#include "platform/standin/StandinShape.h"
#include "platform/standin/StandinSvg.h"

namespace zelk {
namespace {

constexpr int kLetters = 200;
constexpr int kSteps = 10;
constexpr int kCircles = 500;
constexpr int kShapes = 20000;

struct Drawing {
  std::shared_ptr<StandinApplication> app = StandinApplication::Create();
  std::shared_ptr<StandinDocument> doc = app->NewDocument(2000, 1000);
  HostLayerRef layer = doc->ActiveLayer();
};

// 200 letters in ten lines as one curve.
HostShapeRef Letters(Drawing& d) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
  const HostShapeRangeRef range = HostCreateShapeRange(d.app);
  for (int i = 0; i < kLetters / 20; ++i)
    HostRangeAdd(range, HostCreateArtisticText(d.layer, 10, 900 - 40.0 * i, alphabet.substr(i * 2, 20), 0, -1,
                                               "DejaVu Sans", 72));
  return HostCombineRange(range);
}

ClipperLib::Paths AreaOf(const HostShapeRef& shape) { return standin::ShapeArea(*StandinShapeOf(shape), 1e-3, true); }

void BM_Contour200Letters(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Drawing d;
    const HostShapeRef letters = Letters(d);
    const HostColorRef black = HostCreateRGBColor(d.app, 0, 0, 0);
    state.ResumeTiming();
    const HostEffectRef effect = HostCreateContour(letters, 1, 1.0, kSteps, 0, black, black, black, 0, 0, 1, 2, 0.0);
    benchmark::DoNotOptimize(HostContourValue16(effect));
  }
}

void BM_ClipperOffset200Letters(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Drawing d;
    const ClipperLib::Paths area = AreaOf(Letters(d));
    state.ResumeTiming();
    for (int k = 1; k <= kSteps; ++k) {
      ClipperLib::ClipperOffset offset(4, 1000);
      offset.AddPaths(area, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
      ClipperLib::Paths out;
      offset.Execute(out, k * 1e6);
      benchmark::DoNotOptimize(out);
    }
  }
}

std::vector<HostShapeRef> Circles(Drawing& d) {
  std::vector<HostShapeRef> circles;
  for (int i = 0; i < kCircles; ++i)
    circles.push_back(HostCreateEllipse2(d.layer, 10 + 3.0 * i, 500 + 20 * ((i / 50) % 2), 5));
  return circles;
}

void BM_ChainedWelds(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Drawing d;
    const std::vector<HostShapeRef> circles = Circles(d);
    state.ResumeTiming();
    HostBeginCommandGroup(d.doc, "welds");
    HostShapeRef welded = circles.front();
    for (size_t i = 1; i < circles.size(); ++i) welded = HostShapeBoolean75(welded, circles[i], 0, 0);
    HostEndCommandGroup(d.doc);
    benchmark::DoNotOptimize(welded);
  }
}

void BM_ClipperChainedUnions(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Drawing d;
    std::vector<ClipperLib::Paths> areas;
    for (const HostShapeRef& c : Circles(d)) areas.push_back(standin::ShapeArea(*StandinShapeOf(c), 1e-4, false));
    state.ResumeTiming();
    ClipperLib::Paths welded = areas.front();
    for (size_t i = 1; i < areas.size(); ++i) {
      ClipperLib::Clipper clipper;
      clipper.AddPaths(welded, ClipperLib::ptSubject, true);
      clipper.AddPaths(areas[i], ClipperLib::ptClip, true);
      ClipperLib::Paths out;
      clipper.Execute(ClipperLib::ctUnion, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
      welded = std::move(out);
    }
    benchmark::DoNotOptimize(welded);
  }
}

void BM_ShapesInOneGroup(benchmark::State& state, bool ellipses) {
  size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto d = std::make_unique<Drawing>();
    state.ResumeTiming();
    HostBeginCommandGroup(d->doc, "many");
    const HostShapeRangeRef range = HostCreateShapeRange(d->app);
    for (int i = 0; i < kShapes; ++i) {
      const double x = 5 + 10.0 * (i % 190), y = 5 + 5.0 * (i / 190);
      HostRangeAdd(range, ellipses ? HostCreateEllipse2(d->layer, x, y, 2)
                                   : HostCreateRectangle(d->layer, x - 2, y + 2, x + 2, y - 2));
    }
    HostRangeGroup(range);
    HostEndCommandGroup(d->doc);
    bytes = SvgDocumentText(*d->doc).size();
    state.PauseTiming();
    d.reset();
    state.ResumeTiming();
  }
  state.counters["svg_bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BM_Contour200Letters)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ClipperOffset200Letters)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ChainedWelds)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ClipperChainedUnions)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ShapesInOneGroup, Ellipses, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ShapesInOneGroup, Rectangles, false)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace zelk
