// Preparing a cut job of 10,000 closed sub-paths (letter-sized blobs of four
// cubic segments spread over a 1.2 x 1 m sheet): flattening at the "good"
// quality, thinning, transforms, and the order by blocks of 30 mm with the
// nearest-neighbour chain and the relocation pass. Beside it, in the same
// run, the same job in a plain greedy nearest-neighbour order over the whole
// sheet. Both report the knife-up travel in mm (from the origin to the first
// start and from every end to the next start).
//
// Then dense jobs of 50,000 stickers as the tool meets them: a sheet of
// 1.2 x 1 m (blocks of the preset's 100 mm hold 5,000 stickers, too many for
// the relocation pass) and a roll of 0.6 x 20 m (blocks of 250), every
// hundredth sticker stacked on its neighbour. One iteration is what the tool does from
// the loaded job to the job text: flattening for the dialog, the duplicate
// marks ("Show duplicates" on or off), point boxes and colour groups, then a
// run ordered by blocks with optimisation and the job text. Beside them the
// same run in a plain greedy nearest-neighbour order found with a grid.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <unordered_map>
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

// --- dense jobs ---

constexpr int kStickers = 50000;

// A sticker: a closed blob of four cubic segments round (cx, cy), mm.
TCMXOneRecord Sticker(double cx, double cy, double r) {
  double px[5], py[5];
  for (int i = 0; i < 4; ++i) {
    const double a = 2 * std::numbers::pi * i / 4 + 0.3;
    const double rr = r * (0.8 + 0.4 * RandomFloat());
    px[i] = cx + rr * std::cos(a);
    py[i] = cy + rr * std::sin(a);
  }
  px[4] = px[0];
  py[4] = py[0];
  TCMXOneRecord rec;
  rec.Node.push_back(Job(px[0], py[0]));
  for (int i = 0; i < 4; ++i) {
    const double dx = px[i + 1] - px[i], dy = py[i + 1] - py[i];
    rec.Node.push_back(Job(px[i] + dx / 3 + dy / 4, py[i] + dy / 3 - dx / 4));
    rec.Node.push_back(Job(px[i] + 2 * dx / 3 + dy / 4, py[i] + 2 * dy / 3 - dx / 4));
    rec.Node.push_back(Job(px[i + 1], py[i + 1]));
  }
  rec.NodeCount = static_cast<int32_t>(rec.Node.size());
  rec.ColorOut = 0x0000FF;
  return rec;
}

// Stickers in rows and columns over width x length mm, jittered, as the
// host exports them (nodes only); every hundredth is stacked on the one
// before it.
TCMXRecords DenseJob(int columns, int rows, double width, double length) {
  RandSeed(20240612);
  TCMXRecords job;
  const double pitchX = width / columns, pitchY = length / rows;
  const double r = std::min(pitchX, pitchY) * 0.35;
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < columns; ++col) {
      if (job.SbpCount % 100 == 99) {
        job.Sbp.push_back(job.Sbp.back());
      } else {
        const double cx = (col + 0.5) * pitchX + (RandomFloat() - 0.5) * pitchX * 0.2;
        const double cy = (row + 0.5) * pitchY + (RandomFloat() - 0.5) * pitchY * 0.2;
        job.Sbp.push_back(Sticker(cx, cy, r));
      }
      ++job.SbpCount;
    }
  }
  return job;
}

const TCMXRecords& DenseSheet() {
  static const TCMXRecords job = DenseJob(250, kStickers / 250, 1200, 1000);
  return job;
}
const TCMXRecords& DenseRoll() {
  static const TCMXRecords job = DenseJob(100, kStickers / 100, 600, 20000);
  return job;
}

// The plain greedy order: from the origin, always the nearest start next;
// the starts are found in a grid of cells about as large as the spacing of
// the sub-paths, searched in growing rings.
void GridGreedyNearestNeighbour(TPlotState& s, const TCMXRecords& job) {
  const std::vector<int32_t> items(s.PlotOrder.Item.begin() + 1, s.PlotOrder.Item.end());
  if (items.empty()) return;
  TCMXRect box = kEmptyCmxRect;
  for (int32_t i : items) {
    const TCMXPoint& p = job.Sbp[static_cast<size_t>(i)].Point.front();
    box.Left = std::min(box.Left, p.X);
    box.Right = std::max(box.Right, p.X);
    box.Bottom = std::min(box.Bottom, p.Y);
    box.Top = std::max(box.Top, p.Y);
  }
  const double area = (static_cast<double>(box.Right) - box.Left + 1) * (static_cast<double>(box.Top) - box.Bottom + 1);
  const int64_t cell = std::max<int64_t>(1, static_cast<int64_t>(std::sqrt(area / static_cast<double>(items.size()))));
  const int64_t nx = (int64_t{box.Right} - box.Left) / cell + 1, ny = (int64_t{box.Top} - box.Bottom) / cell + 1;
  std::vector<std::vector<size_t>> cells(static_cast<size_t>(nx * ny));
  auto cellOf = [&](const TCMXPoint& p) {
    return std::pair<int64_t, int64_t>{(int64_t{p.X} - box.Left) / cell, (int64_t{p.Y} - box.Bottom) / cell};
  };
  for (size_t k = 0; k < items.size(); ++k) {
    const auto [cx, cy] = cellOf(job.Sbp[static_cast<size_t>(items[k])].Point.front());
    cells[static_cast<size_t>(cy * nx + cx)].push_back(k);
  }
  std::vector<int32_t> order{0};
  TCMXPoint at{0, 0};
  for (size_t left = items.size(); left > 0; --left) {
    const int64_t qx = std::clamp<int64_t>((int64_t{at.X} - box.Left) / cell, 0, nx - 1);
    const int64_t qy = std::clamp<int64_t>((int64_t{at.Y} - box.Bottom) / cell, 0, ny - 1);
    size_t bestCell = 0, bestPos = 0;
    double bestDist = std::numeric_limits<double>::infinity();
    for (int64_t ring = 0;; ++ring) {
      for (int64_t y = qy - ring; y <= qy + ring; ++y) {
        if (y < 0 || y >= ny) continue;
        const int64_t step = (y == qy - ring || y == qy + ring) ? 1 : 2 * ring;
        for (int64_t x = qx - ring; x <= qx + ring; x += std::max<int64_t>(step, 1)) {
          if (x < 0 || x >= nx) continue;
          const std::vector<size_t>& c = cells[static_cast<size_t>(y * nx + x)];
          for (size_t pos = 0; pos < c.size(); ++pos) {
            const TCMXPoint& p = job.Sbp[static_cast<size_t>(items[c[pos]])].Point.front();
            const double dx = static_cast<double>(p.X) - at.X, dy = static_cast<double>(p.Y) - at.Y;
            const double d = dx * dx + dy * dy;
            if (d < bestDist) {
              bestDist = d;
              bestCell = static_cast<size_t>(y * nx + x);
              bestPos = pos;
            }
          }
        }
      }
      // Anything beyond this ring lies at least ring cells away.
      const double reach = static_cast<double>(ring) * static_cast<double>(cell);
      if (bestDist < reach * reach || ring > nx + ny) break;
    }
    std::vector<size_t>& c = cells[bestCell];
    const int32_t picked = items[c[bestPos]];
    c[bestPos] = c.back();
    c.pop_back();
    order.push_back(picked);
    at = job.Sbp[static_cast<size_t>(picked)].Point.back();
  }
  s.PlotOrder.Item = std::move(order);
}

enum class DenseOrder { BlocksOptimised, GridGreedy };

// FNV-1a of the job text and of the marked records, so that two builds can
// be seen to give the same job and the same marks.
uint32_t Fnv(uint32_t h, const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 16777619u;
  return h;
}

// One opening and one run of the tool on a dense job: what the launcher
// does after loading, then the run's preparation and its job text.
void DenseRun(benchmark::State& state, const TCMXRecords& loaded, DenseOrder how) {
  const bool duplicates = state.range(0) != 0;
  double travel = 0;
  size_t bytes = 0;
  int32_t marked = 0;
  uint32_t jobHash = 0, markHash = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TCMXRecords job = loaded;
    TCMXColorOrder colors;
    TPlotState s = Settings(how == DenseOrder::BlocksOptimised ? 2 : 0);
    s.PlotParameters.SortBlockHeight = 100;
    s.SortBlockUnits = 100 * 10000.0;
    s.LayoutRect = {0, 12000000, 0, 200000000};
    state.ResumeTiming();
    FlattenCmxRecords(job, 4, false, -1, 0.0);
    MarkCmxDuplicates(job, duplicates);
    UpdateCmxPointRects(job);
    GroupCmxByColor(job, colors);
    PreparePlotJob(s, job, colors);
    if (how == DenseOrder::GridGreedy) GridGreedyNearestNeighbour(s, job);
    const std::string text = BuildPltText(s, job);
    state.PauseTiming();
    travel = KnifeUpTravel(s, job);
    bytes = text.size();
    marked = 0;
    jobHash = Fnv(2166136261u, text.data(), text.size());
    markHash = 2166136261u;
    for (int32_t i = 1; i <= job.SbpCount; ++i) {
      if (!job.Sbp[static_cast<size_t>(i)].SbpIsDuplicate) continue;
      ++marked;
      markHash = Fnv(markHash, &i, sizeof i);
    }
    state.ResumeTiming();
  }
  state.counters["knife_up_mm"] = travel;
  state.counters["job_bytes"] = static_cast<double>(bytes);
  state.counters["duplicates"] = marked;
  state.counters["job_fnv"] = jobHash;
  state.counters["marks_fnv"] = markHash;
}

void BM_DenseSheetBlocksOptimised(benchmark::State& state) {
  DenseRun(state, DenseSheet(), DenseOrder::BlocksOptimised);
}
void BM_DenseSheetGridGreedy(benchmark::State& state) { DenseRun(state, DenseSheet(), DenseOrder::GridGreedy); }
void BM_DenseRollBlocksOptimised(benchmark::State& state) {
  DenseRun(state, DenseRoll(), DenseOrder::BlocksOptimised);
}
void BM_DenseRollGridGreedy(benchmark::State& state) { DenseRun(state, DenseRoll(), DenseOrder::GridGreedy); }

// The job's points rebuilt from the nodes after a run.
void BM_DenseSheetRestorePoints(benchmark::State& state) {
  TCMXRecords job = DenseSheet();
  for (auto _ : state) {
    RestorePlotJobPoints(job);
    benchmark::DoNotOptimize(job.Sbp.data());
  }
}

BENCHMARK(BM_DenseSheetBlocksOptimised)->ArgName("duplicates")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DenseSheetGridGreedy)->ArgName("duplicates")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DenseRollBlocksOptimised)->ArgName("duplicates")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DenseRollGridGreedy)->ArgName("duplicates")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DenseSheetRestorePoints)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelk
