// Preparing a cut job of 10,000 closed sub-paths (letter-sized blobs of four
// cubic segments spread over a 1.2 x 1 m sheet): flattening at the "good"
// quality, thinning, transforms, and the order by blocks of 30 mm with the
// nearest-neighbour chain and the relocation pass. Beside it, in the same
// run, the same job in a plain greedy nearest-neighbour order over the whole
// sheet. Both report the knife-up travel in mm (from the origin to the first
// start and from every end to the next start).

#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "platform/base/Random.h"
#include "plugin/cutting/PlotPLTGenerator.h"

namespace zelk {
namespace {

constexpr int kSubPaths = 10000;

TCMXPoint Job(double xMm, double yMm) {
  return {static_cast<int32_t>(std::lround(xMm * 10000)), static_cast<int32_t>(std::lround(yMm * 10000))};
}

// The job as the tool holds it after loading: nodes, points flattened
// coarsely, point boxes and one colour group.
struct LoadedJob {
  TCMXRecords job;
  TCMXColorOrder colors;
  LoadedJob() {
    RandSeed(20240611);
    for (int p = 0; p < kSubPaths; ++p) {
      const double cx = 30 + RandomFloat() * 1140, cy = 30 + RandomFloat() * 940;
      const double r = 3 + RandomFloat() * 12;
      double px[5], py[5];
      for (int i = 0; i < 4; ++i) {
        const double a = 2 * std::numbers::pi * i / 4;
        const double rr = r * (0.7 + 0.6 * RandomFloat());
        px[i] = cx + rr * std::cos(a);
        py[i] = cy + rr * std::sin(a);
      }
      px[4] = px[0];
      py[4] = py[0];
      TCMXOneRecord rec;
      rec.Node.push_back(Job(px[0], py[0]));
      for (int i = 0; i < 4; ++i) {
        const double jx = (RandomFloat() - 0.5) * r, jy = (RandomFloat() - 0.5) * r;
        const double dx = px[i + 1] - px[i], dy = py[i + 1] - py[i];
        rec.Node.push_back(Job(px[i] + dx / 3 + jx, py[i] + dy / 3 + jy));
        rec.Node.push_back(Job(px[i] + 2 * dx / 3 - jy, py[i] + 2 * dy / 3 + jx));
        rec.Node.push_back(Job(px[i + 1], py[i + 1]));
      }
      rec.NodeCount = static_cast<int32_t>(rec.Node.size());
      job.Sbp.push_back(std::move(rec));
    }
    job.SbpCount = kSubPaths;
    FlattenCmxRecords(job, 4, false, -1, 0.0);
    UpdateCmxPointRects(job);
    GroupCmxByColor(job, colors);
  }
};

const LoadedJob& Loaded() {
  static const LoadedJob loaded;
  return loaded;
}

TPlotState Settings(int32_t sortCombo) {
  TPlotState s;
  s.PlotParameters.CurveQualityCombo = 1;
  s.PlotParameters.SortCombo = sortCombo;
  s.PlotParameters.SortBlockHeight = 30;
  s.SortBlockUnits = 30 * 10000.0;
  s.LayoutRect = {0, 12000000, 0, 10000000};
  return s;
}

double KnifeUpTravel(const TPlotState& s, const TCMXRecords& job) {
  double travel = 0;
  TCMXPoint at{0, 0};
  for (int32_t i = 1; i <= s.PlotOrder.Count; ++i) {
    const TCMXOneRecord& rec = job.Sbp[static_cast<size_t>(s.PlotOrder.Item[static_cast<size_t>(i)])];
    if (rec.Point.empty()) continue;
    travel += std::hypot(rec.Point.front().X - at.X, rec.Point.front().Y - at.Y) / 10000;
    at = rec.Point.back();
  }
  return travel;
}

// The plain greedy order: from the origin, always the nearest start next.
void GreedyNearestNeighbour(TPlotState& s, const TCMXRecords& job) {
  std::vector<int32_t> left(s.PlotOrder.Item.begin() + 1, s.PlotOrder.Item.end());
  std::vector<int32_t> order{0};
  TCMXPoint at{0, 0};
  while (!left.empty()) {
    size_t best = 0;
    double bestDist = std::numeric_limits<double>::infinity();
    for (size_t k = 0; k < left.size(); ++k) {
      const TCMXPoint& p = job.Sbp[static_cast<size_t>(left[k])].Point.front();
      const double dx = static_cast<double>(p.X) - at.X, dy = static_cast<double>(p.Y) - at.Y;
      const double d = dx * dx + dy * dy;
      if (d < bestDist) {
        bestDist = d;
        best = k;
      }
    }
    order.push_back(left[best]);
    at = job.Sbp[static_cast<size_t>(left[best])].Point.back();
    left[best] = left.back();
    left.pop_back();
  }
  s.PlotOrder.Item = std::move(order);
}

void BM_PrepareJobBlocksOptimised(benchmark::State& state) {
  const LoadedJob& loaded = Loaded();
  double travel = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TCMXRecords job = loaded.job;
    TPlotState s = Settings(2);
    state.ResumeTiming();
    PreparePlotJob(s, job, loaded.colors);
    benchmark::DoNotOptimize(job.Sbp.data());
    travel = KnifeUpTravel(s, job);
  }
  state.counters["knife_up_mm"] = travel;
}

void BM_PrepareJobGreedyNearestNeighbour(benchmark::State& state) {
  const LoadedJob& loaded = Loaded();
  double travel = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TCMXRecords job = loaded.job;
    TPlotState s = Settings(0);
    state.ResumeTiming();
    PreparePlotJob(s, job, loaded.colors);
    GreedyNearestNeighbour(s, job);
    benchmark::DoNotOptimize(job.Sbp.data());
    travel = KnifeUpTravel(s, job);
  }
  state.counters["knife_up_mm"] = travel;
}

void BM_PrepareJobUnsorted(benchmark::State& state) {
  const LoadedJob& loaded = Loaded();
  double travel = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TCMXRecords job = loaded.job;
    TPlotState s = Settings(0);
    state.ResumeTiming();
    PreparePlotJob(s, job, loaded.colors);
    benchmark::DoNotOptimize(job.Sbp.data());
    travel = KnifeUpTravel(s, job);
  }
  state.counters["knife_up_mm"] = travel;
}

BENCHMARK(BM_PrepareJobBlocksOptimised)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareJobGreedyNearestNeighbour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareJobUnsorted)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelk
