// The contour-cutting layout beside the host work it cannot avoid: a pass
// of 2,000 copies of a sticker (each an image copy and a contour copy, two
// groups, crop marks around the block, a copy of them, the print and cut
// groups, the cut block moved) against 2,000 and 4,000 plain duplicates of
// the same sticker in one command group, grouped. The layout should cost
// about what its 4,000 duplicates cost: nothing in it may grow faster than
// the copies.
//
//   BM_Layout/2000            one pass, image and a rectangle contour
//   BM_PlainDuplicates/N      N duplicates of the image, grouped

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/standin/StandinHost.h"
#include "plugin/core/HostConnection.h"
#include "plugin/cutting/ContourCutting2014WaitForm.h"

namespace zelk {
namespace {

// A drawing with an 80 x 60 mm sticker of three shapes, grouped, as the
// tool's assign button leaves it; the stand-in host is the plug-in's host.
struct Sheet {
  std::shared_ptr<StandinApplication> app = StandinApplication::Create();
  std::shared_ptr<StandinDocument> doc = app->NewDocument(1000, 1000);
  HostShapeRef sticker;

  Sheet() {
    FinalizeHostConnection();
    InstallStandinHost(app);
    THostState state;
    GetHostState(state);
    const HostLayerRef layer = doc->ActiveLayer();
    const HostShapeRangeRef parts = HostCreateShapeRange(app);
    HostRangeAdd(parts, HostCreateRectangle(layer, 20, 80, 100, 20));
    HostRangeAdd(parts, HostCreateEllipse(layer, 30, 70, 90, 30));
    HostRangeAdd(parts, HostCreateLineSegment(layer, 30, 50, 90, 50));
    sticker = HostRangeGroup(parts);
  }
  ~Sheet() {
    FinalizeHostConnection();
    InstallStandinHost(nullptr);
  }
};

void BM_Layout(benchmark::State& state) {
  std::unique_ptr<Sheet> held;
  TContourCutParams params;
  params.BlockWidth = params.BlockHeight = 10000;
  params.CopyGap = 2;
  params.CopyCount = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    held.reset();
    held = std::make_unique<Sheet>();
    TContourCutState cut;
    cut.ImageShape = held->sticker;
    cut.ImageAssigned = true;
    state.ResumeTiming();
    if (MakeContourCutting(cut, params) || !cut.Applied) state.SkipWithError("the layout failed");
  }
  held.reset();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PlainDuplicates(benchmark::State& state) {
  std::unique_ptr<Sheet> held;
  const auto count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    held.reset();
    held = std::make_unique<Sheet>();
    state.ResumeTiming();
    HostBeginCommandGroup(held->doc, "copies");
    const HostShapeRangeRef copies = HostCreateShapeRange(HostApp);
    for (int i = 0; i < count; ++i)
      HostRangeAdd(copies, HostDuplicateShape(held->sticker, (i % 120) * 82, (i / 120) * 62));
    HostRangeGroup(copies);
    HostEndCommandGroup(held->doc);
  }
  held.reset();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_Layout)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainDuplicates)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace zelk
