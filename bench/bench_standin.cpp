// The stand-in host's edits as drawings grow: the cost of one operation
// must not depend on how many shapes the drawing holds (no operation looks
// through the whole document or layer per call).
//
//   BM_CreateRectangle/N    5,000 rectangles made on a drawing of N shapes
//   BM_DuplicateAndUndo/N   5,000 duplicates of shapes inside a drawing of N
//                           shapes, then one undo of them all
//   BM_*OwnSteps/N          the same, each operation a step of its own (as
//                           outside a command group)
//   BM_GroupSelection/N     N selected shapes grouped and the group undone
//                           (what the cut/plot tool does first)
//   BM_RangeAdd/N           N shapes put into a range
//   BM_EditEachShape/N      every shape of the document's collection of N
//                           shapes renamed in turn, walked by index
//   BM_GridCut/N            a grid of lines, one through every row and
//                           column of a sheet of N squares, cut by the
//                           sheet (what a grid of weeding lines does)
// Compare the time per item (items_per_second) across N: it stays flat.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <cmath>

#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/standin/StandinHost.h"

namespace zelk {
namespace {

constexpr int kOperations = 5000;

struct Drawing {
  std::shared_ptr<StandinApplication> app = StandinApplication::Create();
  std::shared_ptr<StandinDocument> doc = app->NewDocument(1000, 1000);
  std::vector<HostShapeRef> shapes;

  explicit Drawing(int count) {
    HostBeginCommandGroup(doc, "fill");
    const HostLayerRef layer = doc->ActiveLayer();
    shapes.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      const double x = i % 1000, y = i / 1000 % 1000;
      shapes.push_back(HostCreateRectangle(layer, x, y + 0.5, x + 0.5, y));
    }
    HostEndCommandGroup(doc);
  }
};

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : {1000, 10000, 50000}) b->Arg(n);
  b->Unit(benchmark::kMillisecond)->Iterations(3);
}

void BM_CreateRectangle(benchmark::State& state, bool ownSteps) {
  std::unique_ptr<Drawing> held;
  for (auto _ : state) {
    state.PauseTiming();
    held.reset();  // the last drawing goes while the clock stands
    held = std::make_unique<Drawing>(static_cast<int>(state.range(0)));
    Drawing& d = *held;
    const HostLayerRef layer = d.doc->ActiveLayer();
    state.ResumeTiming();
    if (!ownSteps) HostBeginCommandGroup(d.doc, "new");
    for (int i = 0; i < kOperations; ++i) HostCreateRectangle(layer, i, 1, i + 1, 0);
    if (!ownSteps) HostEndCommandGroup(d.doc);
  }
  state.SetItemsProcessed(state.iterations() * kOperations);
}

void BM_DuplicateAndUndo(benchmark::State& state, bool ownSteps) {
  std::unique_ptr<Drawing> held;
  for (auto _ : state) {
    state.PauseTiming();
    held.reset();  // the last drawing goes while the clock stands
    held = std::make_unique<Drawing>(static_cast<int>(state.range(0)));
    Drawing& d = *held;
    const size_t step = d.shapes.size() / kOperations + 1;
    state.ResumeTiming();
    if (!ownSteps) HostBeginCommandGroup(d.doc, "copies");
    for (int i = 0; i < kOperations; ++i) HostDuplicateShape(d.shapes[(i * step) % d.shapes.size()], 1, 1);
    if (!ownSteps) HostEndCommandGroup(d.doc);
    HostUndo(d.doc, ownSteps ? kOperations : 1);
  }
  state.SetItemsProcessed(state.iterations() * kOperations);
}

void BM_GroupSelection(benchmark::State& state) {
  std::unique_ptr<Drawing> held;
  for (auto _ : state) {
    state.PauseTiming();
    held.reset();  // the last drawing goes while the clock stands
    held = std::make_unique<Drawing>(static_cast<int>(state.range(0)));
    Drawing& d = *held;
    for (const auto& s : d.shapes) HostSelectShape(s);
    state.ResumeTiming();
    HostBeginCommandGroup(d.doc, "DORVEX");
    HostGroupSelection(HostSelectionShape(d.app));
    HostEndCommandGroup(d.doc);
    HostUndo(d.doc, 1);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RangeAdd(benchmark::State& state) {
  std::unique_ptr<Drawing> held;
  for (auto _ : state) {
    state.PauseTiming();
    held.reset();  // the last drawing goes while the clock stands
    held = std::make_unique<Drawing>(static_cast<int>(state.range(0)));
    Drawing& d = *held;
    state.ResumeTiming();
    const HostShapeRangeRef range = HostCreateShapeRange(d.app);
    for (const auto& s : d.shapes) HostRangeAdd(range, s);
    benchmark::DoNotOptimize(HostRangeCount(range));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_EditEachShape(benchmark::State& state) {
  std::unique_ptr<Drawing> held;
  for (auto _ : state) {
    state.PauseTiming();
    held.reset();  // the last drawing goes while the clock stands
    held = std::make_unique<Drawing>(static_cast<int>(state.range(0)));
    Drawing& d = *held;
    state.ResumeTiming();
    HostBeginCommandGroup(d.doc, "names");
    const HostShapesRef shapes = HostDocumentShapes(d.doc);
    const int n = HostShapesCount(shapes);
    for (int i = 1; i <= n; ++i) HostSetShapeName(HostShapesItem(shapes, i), "label");
    HostEndCommandGroup(d.doc);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_GridCut(benchmark::State& state) {
  const int side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(state.range(0)))));
  int64_t pieces = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const auto app = StandinApplication::Create();
    const auto doc = app->NewDocument(1000, 1000);
    const HostLayerRef layer = doc->ActiveLayer();
    HostBeginCommandGroup(doc, "grid");
    // The sheet: a curve of 2 mm squares 3 mm apart per row, the rows grouped.
    const HostShapeRangeRef rows = HostCreateShapeRange(app);
    for (int r = 0; r < side; ++r) {
      const HostCurveRef c = HostCreateCurve(app, doc);
      for (int k = 0; k < side; ++k) {
        const double l = k * 3, b = r * 3;
        const HostSubPathRef sp = HostCreateSubPath(c, l, b);
        HostAppendLineSegment(sp, l + 2, b);
        HostAppendLineSegment(sp, l + 2, b + 2);
        HostAppendLineSegment(sp, l, b + 2);
        HostSetSubPathClosed(sp, -1);
      }
      HostRangeAdd(rows, HostCreateCurveShape(layer, c));
    }
    const HostShapeRef sheet = HostRangeGroup(rows);
    const HostShapeRangeRef lines = HostCreateShapeRange(app);
    for (int i = 0; i < side; ++i) {
      HostRangeAdd(lines, HostCreateLineSegment(layer, -1, i * 3 + 1, side * 3 + 1, i * 3 + 1));
      HostRangeAdd(lines, HostCreateLineSegment(layer, i * 3 + 1, -1, i * 3 + 1, side * 3 + 1));
    }
    const HostShapeRef grid = HostCombineRange(lines);
    state.ResumeTiming();
    const HostShapeRef cut = HostShapeBoolean76(sheet, grid, -1, 0);
    state.PauseTiming();
    pieces = HostSubPathsCount(HostCurveSubPaths(HostShapeCurve(cut)));
    HostEndCommandGroup(doc);
    state.ResumeTiming();
  }
  state.counters["pieces"] = static_cast<double>(pieces);
  state.SetItemsProcessed(state.iterations() * pieces);
}

BENCHMARK_CAPTURE(BM_CreateRectangle, InGroup, false)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_CreateRectangle, OwnSteps, true)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_DuplicateAndUndo, InGroup, false)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_DuplicateAndUndo, OwnSteps, true)->Apply(Sizes);
BENCHMARK(BM_GroupSelection)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RangeAdd)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_EditEachShape)->Apply(Sizes);
BENCHMARK(BM_GridCut)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace zelk
