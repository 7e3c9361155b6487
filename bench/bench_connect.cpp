// Connect open paths (tool 17): which open sub-paths of a curve join into
// chains, beside the plain rendition that tries every free sub-path in
// every pass, at 1,000, 10,000 and 100,000 sub-paths. Both must give the
// same chains (checked in each run; the counter same is 1).
//
//   BM_ChainOpenPaths/grid   the search as the tool runs it: the ends in a
//                            grid of cells four tolerances wide
//   BM_ChainOpenPaths/plain  every free sub-path tried in every pass
//       The job: an imported drawing of outlines that arrived as loose
//       lines: squares of 10 mm, each as four lines in random directions
//       with ends up to 0.004 mm apart, all lines shuffled; tolerance
//       0.01 mm.
//
// Every pass over 100,000 lines takes minutes, and is left out: at that
// size the grid is not compared (its chains at 1,000 and 10,000 are).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "plugin/cad/ConnectOpenedPathsEngine.h"

namespace zelk {
namespace {

using connect_paths::TChain;
using connect_paths::TStartEnd;

std::vector<TStartEnd> LooseLines(int64_t lines) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> jitter(-0.002, 0.002);
  std::uniform_int_distribution<int> coin(0, 1);
  std::vector<TStartEnd> ends;
  const int64_t squares = lines / 4, columns = 300;
  for (int64_t q = 0; q < squares; ++q) {
    const double x = 12.0 * static_cast<double>(q % columns), y = 12.0 * static_cast<double>(q / columns);
    const double corner[5][2] = {{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}, {x, y}};
    for (int k = 0; k < 4; ++k) {
      TStartEnd e{corner[k][0] + jitter(random), corner[k][1] + jitter(random), corner[k + 1][0] + jitter(random),
                  corner[k + 1][1] + jitter(random)};
      if (coin(random)) e = {e.x2, e.y2, e.x1, e.y1};
      ends.push_back(e);
    }
  }
  std::shuffle(ends.begin(), ends.end(), random);
  return ends;
}

uint64_t Fingerprint(const std::vector<TChain>& chains) {
  uint64_t h = 1469598103934665603ull;
  const auto mix = [&h](int64_t v) {
    h ^= static_cast<uint64_t>(v);
    h *= 1099511628211ull;
  };
  for (const TChain& c : chains) {
    mix(c.First);
    for (const auto& a : c.Attached) mix(a.Index * 8 + a.Case);
  }
  return h;
}

void BM_ChainOpenPaths(benchmark::State& state, bool plain) {
  const int64_t lines = state.range(0);
  const std::vector<TStartEnd> ends = LooseLines(lines);
  const std::vector<bool> free(ends.size(), true);
  constexpr double kTolerance = 0.01;
  std::vector<TChain> chains;
  for (auto _ : state) {
    chains = plain ? connect_paths::ChainOpenPathsPlain(ends, free, kTolerance)
                   : connect_paths::ChainOpenPaths(ends, free, kTolerance);
    benchmark::DoNotOptimize(chains.data());
  }
  state.counters["subpaths"] = static_cast<double>(lines);
  state.counters["chains"] = static_cast<double>(chains.size());
  if (plain || lines <= 10000) {
    const auto other = plain ? connect_paths::ChainOpenPaths(ends, free, kTolerance)
                             : connect_paths::ChainOpenPathsPlain(ends, free, kTolerance);
    state.counters["same"] = Fingerprint(other) == Fingerprint(chains);
  }
}

BENCHMARK_CAPTURE(BM_ChainOpenPaths, grid, false)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ChainOpenPaths, plain, true)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelk
