// Duplicate curves and the same-fill search on large drawings.
//
// The duplicates job: 5,000 curve shapes of four closed sub-paths each
// (20,000 sub-paths) on a grid, 500 of them copies lying on an earlier
// shape (half exactly, half moved by 0.0004 mm, within the tolerance of
// 0.001 mm). Arg 0 compares whole shapes, arg 1 every sub-path apart.
//
//   BM_ReadMeasures    lengths, boxes and nodes read through the stand-in
//                      host, as the tool reads them after OK
//   BM_MarkAllPairs    the comparison of every pair of items
//   BM_MarkSorted      the comparison the tool runs: each item against the
//                      earlier ones whose Left lies within the tolerance,
//                      found in a list sorted by Left; checked to mark what
//                      every pair marks (same_marks 1)
//   BM_SameFillSearch  the same-fill search over 10,000 shapes of four
//                      fills through the stand-in host, the master alone
//                      selected (so the whole document is searched)
// The counters show the items, what was marked or selected and the
// agreement.

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/standin/StandinHost.h"
#include "plugin/core/HostConnection.h"
#include "plugin/measure/CurveDuplicates2018Form.h"
#include "plugin/measure/Search2018WaitForm.h"

namespace zelk {
namespace {

using curve_duplicates::TDuplicateMeasure;

constexpr int kOriginals = 4500, kCopies = 500;
constexpr double kTolerance = 0.001;

void AddClosed(const HostCurveRef& curve, std::initializer_list<HostPoint> points) {
  auto p = points.begin();
  const HostSubPathRef sp = HostCreateSubPath(curve, p->X, p->Y);
  for (++p; p != points.end(); ++p) HostAppendLineSegment(sp, p->X, p->Y);
  HostSetSubPathClosed(sp, -1);
}

// A sign-maker's plate: a frame with two triangles and a slot inside,
// sizes varying from one to the next.
HostShapeRef Plate(const HostLayerRef& layer, int i) {
  const double x = 10 + (i % 90) * 13.0, y = 10 + (i / 90) * 12.0;
  const double w = 8 + (i % 5) * 0.4, t = 2 + (i % 3) * 0.3;
  const HostCurveRef curve = HostCreateCurve(HostApp, HostActiveDocument(HostApp));
  AddClosed(curve, {{x, y}, {x + w, y}, {x + w, y + 9}, {x, y + 9}});
  AddClosed(curve, {{x + 1, y + 1}, {x + 3, y + 1}, {x + 1, y + 3}});
  AddClosed(curve, {{x + 4, y + 1}, {x + 4 + t, y + 1}, {x + 4 + t, y + 1 + t}});
  AddClosed(curve, {{x + 1, y + 5}, {x + 4, y + 5}, {x + 4, y + 7}, {x + 1, y + 7}});
  return HostCreateCurveShape(layer, curve);
}

struct DuplicatesJob {
  std::shared_ptr<StandinApplication> app = StandinApplication::Create();
  std::shared_ptr<StandinDocument> doc = app->NewDocument(1200, 620);
  curve_duplicates::TCurveDuplicatesRun whole, paths;  // collected and read

  DuplicatesJob() {
    FinalizeHostConnection();
    InstallStandinHost(app);
    THostState host;
    GetHostState(host);
    HostSetDocumentUnit(doc, HostUnit::Millimeter);
    const HostLayerRef layer = doc->ActiveLayer();
    std::vector<HostShapeRef> plates;
    for (int i = 0; i < kOriginals; ++i) plates.push_back(Plate(layer, i));
    for (int k = 0; k < kCopies; ++k) HostDuplicateShape(plates[static_cast<size_t>(k) * 9], k % 2 ? 0.0004 : 0, 0);
    HostRangeSelect(HostShapesAll(HostDocumentShapes(doc)));
    for (auto* run : {&whole, &paths}) {
      run->Tolerance = kTolerance;
      run->PerPath = run == &paths;
      run->CollectDuplicateShapes();
      run->ReadDuplicateMeasures();
    }
    if (whole.Selection.Count != kOriginals + kCopies) throw std::runtime_error("the plates were not all collected");
  }

  curve_duplicates::TCurveDuplicatesRun& Run(int64_t mode) { return mode ? paths : whole; }
};

DuplicatesJob& TheJob() {
  static DuplicatesJob job;
  return job;
}

// The items of a run, unmarked.
std::vector<TDuplicateMeasure*> Items(curve_duplicates::TCurveDuplicatesRun& run) {
  std::vector<TDuplicateMeasure*> items;
  for (auto& shape : run.Selection.Shape) {
    shape.Delete = false;
    if (!run.PerPath) items.push_back(&shape);
    for (auto& path : shape.Paths) {
      path.Delete = false;
      if (run.PerPath) items.push_back(&path);
    }
  }
  return items;
}

std::vector<bool> Marks(const std::vector<TDuplicateMeasure*>& items) {
  std::vector<bool> out;
  for (const TDuplicateMeasure* m : items) out.push_back(m->Delete);
  return out;
}

void BM_ReadMeasures(benchmark::State& state) {
  DuplicatesJob& job = TheJob();
  curve_duplicates::TCurveDuplicatesRun run;
  run.PerPath = state.range(0) != 0;
  run.CollectDuplicateShapes();
  for (auto _ : state) run.ReadDuplicateMeasures();
  state.counters["shapes"] = run.Selection.Count;
  state.counters["items"] = static_cast<double>(Items(job.Run(state.range(0))).size());
}

void BM_MarkAllPairs(benchmark::State& state) {
  curve_duplicates::TCurveDuplicatesRun& run = TheJob().Run(state.range(0));
  std::vector<TDuplicateMeasure*> items;
  int32_t marked = 0;
  for (auto _ : state) {
    state.PauseTiming();
    items = Items(run);
    state.ResumeTiming();
    marked = curve_duplicates::MarkDuplicatesAllPairs(items, kTolerance, !run.PerPath);
  }
  state.counters["items"] = static_cast<double>(items.size());
  state.counters["marked"] = marked;
}

void BM_MarkSorted(benchmark::State& state) {
  curve_duplicates::TCurveDuplicatesRun& run = TheJob().Run(state.range(0));
  std::vector<TDuplicateMeasure*> items;
  int32_t marked = 0;
  for (auto _ : state) {
    state.PauseTiming();
    items = Items(run);
    state.ResumeTiming();
    marked = curve_duplicates::MarkDuplicatesSorted(items, kTolerance, !run.PerPath);
  }
  const std::vector<bool> sorted = Marks(items);
  items = Items(run);
  const int32_t pairs = curve_duplicates::MarkDuplicatesAllPairs(items, kTolerance, !run.PerPath);
  state.counters["items"] = static_cast<double>(items.size());
  state.counters["marked"] = marked;
  state.counters["same_marks"] = pairs == marked && Marks(items) == sorted;
}

void BM_SameFillSearch(benchmark::State& state) {
  auto app = StandinApplication::Create();
  std::shared_ptr<StandinDocument> doc = app->NewDocument(1000, 1000);
  FinalizeHostConnection();
  InstallStandinHost(app);
  THostState host;
  GetHostState(host);
  HostSetDocumentUnit(doc, HostUnit::Millimeter);
  const HostLayerRef layer = doc->ActiveLayer();
  const int rgb[4][3] = {{255, 0, 0}, {0, 0, 255}, {0, 0, 0}, {0, 128, 0}};
  HostShapeRef master;
  for (int i = 0; i < 10000; ++i) {
    const double x = (i % 100) * 10.0, y = (i / 100) * 10.0;
    const HostShapeRef r = HostCreateRectangle(layer, x, y + 8, x + 8, y);
    const int* c = rgb[i % 4];
    HostSetUniformFill(HostShapeFill(r), HostCreateRGBColor(HostApp, c[0], c[1], c[2]));
    if (i == 0) master = r;
  }
  TSearchState search;
  search.SearchMasterShape = master;
  search.SearchMasterFill = HostFillObject24(HostShapeFill(master));
  for (auto _ : state) {
    HostClearSelection(doc);
    HostSelectShape(master);
    SearchByProperty(search, 0);
  }
  state.counters["shapes"] = HostShapesCount(HostDocumentShapes(doc));
  state.counters["selected"] = static_cast<double>(doc->Selection().size());
  FinalizeHostConnection();
  InstallStandinHost(nullptr);
}

BENCHMARK(BM_ReadMeasures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkAllPairs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkSorted)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameFillSearch)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelk
