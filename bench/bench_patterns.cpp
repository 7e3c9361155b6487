// The pattern generators' drawing, beside the least any program must do for
// the same lines: write them as SVG path text.
//
//   BM_Grid/N           tool 26's grid of N x N cells (2 (N + 1) lines,
//                       overcut 2 mm) drawn through the host into a
//                       document: the curve, its shape and its red hairline
//   BM_GridSaved/N      the same, then the drawing saved as SVG text
//   BM_GridPathText/N   the baseline: the same lines written as the path
//                       data of one SVG path, numbers in shortest form
//
// N runs 499, 4999 and 10000 (the dialog's largest): 1,000, 10,000 and
// 20,002 lines.
//
//   BM_PuzzleCombined/N    effect 10's puzzle of N x N pieces on a board of
//                          10 mm cells, its cut lines combined into one shape
//   BM_PuzzleSeparated/N   the same puzzle cut into N x N closed pieces
//
// N runs 10, 30 and 100; "per_piece" is the time per piece.

#include <benchmark/benchmark.h>

#include <charconv>
#include <memory>
#include <string>

#include "platform/base/Random.h"
#include "platform/host/HostDocument.h"
#include "platform/standin/StandinHost.h"
#include "platform/standin/StandinSvg.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostRoutines.h"
#include "plugin/effects/FX10_PuzzleForm.h"

namespace zelk {
namespace {

constexpr double kCell = 50, kOvercut = 2;

struct Drawing {
  std::shared_ptr<StandinApplication> app = StandinApplication::Create();
  std::shared_ptr<StandinDocument> doc = app->NewDocument(1000, 1000);
  Drawing() {
    InstallStandinHost(app);
    THostState state;
    GetHostState(state);
    HostSetDocumentUnit(doc, HostUnit::Millimeter);
  }
  ~Drawing() {
    FinalizeHostConnection();
    InstallStandinHost(nullptr);
  }
};

void Grid(benchmark::State& state, bool save) {
  const auto n = static_cast<int32_t>(state.range(0));
  size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      Drawing d;
      state.ResumeTiming();
      CreateCutGrid(n, n, kCell, kCell, kOvercut);
      if (save) bytes = SvgDocumentText(*d.doc).size();
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.counters["lines"] = 2.0 * (n + 1);
  if (save) state.counters["svg_bytes"] = static_cast<double>(bytes);
}

void BM_Grid(benchmark::State& state) { Grid(state, false); }
void BM_GridSaved(benchmark::State& state) { Grid(state, true); }

void AppendNumber(std::string& out, double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void BM_GridPathText(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  size_t bytes = 0;
  for (auto _ : state) {
    std::string d;
    auto line = [&](double x1, double y1, double x2, double y2) {
      d += "M ";
      AppendNumber(d, x1);
      d += ' ';
      AppendNumber(d, y1);
      d += " L ";
      AppendNumber(d, x2);
      d += ' ';
      AppendNumber(d, y2);
      d += ' ';
    };
    const double size = n * kCell;
    for (int32_t r = 0; r <= n; ++r) {
      if (r % 2 == 0) line(-kOvercut, r * kCell, size + kOvercut, r * kCell);
      else line(size + kOvercut, r * kCell, -kOvercut, r * kCell);
    }
    for (int32_t k = 0; k <= n; ++k) {
      if (k % 2 == 0) line(k * kCell, -kOvercut, k * kCell, size + kOvercut);
      else line(k * kCell, size + kOvercut, k * kCell, -kOvercut);
    }
    bytes = d.size();
    benchmark::DoNotOptimize(d.data());
  }
  state.counters["lines"] = 2.0 * (n + 1);
  state.counters["path_bytes"] = static_cast<double>(bytes);
}

void Puzzle(benchmark::State& state, bool separate) {
  const auto n = static_cast<int32_t>(state.range(0));
  FixRandomSeed(1);
  for (auto _ : state) {
    state.PauseTiming();
    {
      Drawing d;
      state.ResumeTiming();
      const TPuzzleParams p{10.0 * n, 10.0 * n, n, n, 5, 0.2, separate};
      if (DrawPuzzle(p) != (separate ? TPuzzleEnd::Pieces : TPuzzleEnd::Combined))
        state.SkipWithError("the puzzle was not made");
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  ReleaseRandomSeed();
  const double pieces = static_cast<double>(n) * n;
  state.counters["pieces"] = pieces;
  state.counters["per_piece"] =
      benchmark::Counter(pieces, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PuzzleCombined(benchmark::State& state) { Puzzle(state, false); }
void BM_PuzzleSeparated(benchmark::State& state) { Puzzle(state, true); }

BENCHMARK(BM_Grid)->Arg(499)->Arg(4999)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridSaved)->Arg(499)->Arg(4999)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridPathText)->Arg(499)->Arg(4999)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PuzzleCombined)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PuzzleSeparated)->Arg(10)->Arg(30)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelk
