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
// Compare the time per item (items_per_second) across N: it stays flat.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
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

BENCHMARK_CAPTURE(BM_CreateRectangle, InGroup, false)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_CreateRectangle, OwnSteps, true)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_DuplicateAndUndo, InGroup, false)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_DuplicateAndUndo, OwnSteps, true)->Apply(Sizes);
BENCHMARK(BM_GroupSelection)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RangeAdd)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace zelk
