// Flattening and measuring a drawing of 10,000 cubic segments: closed blobs of
// letter size spread over a 1 m sheet, as the tools read them from a
// selection. Reports segments per second.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/base/Random.h"
#include "plugin/core/ShapesClass.h"

namespace zelk {
namespace {

// Builds a repeatable set of closed four-segment paths and times two jobs on it: flattening
// followed by length and area, and moving every path. Each benchmark makes its own drawing before
// its timed loop, so construction stays out of the figures.
constexpr int kSegments = 10000;
// Must divide kSegments evenly (10000 / 4 = 2500 paths), since the rates count kSegments, not the
// segments made.
constexpr int kSegmentsPerPath = 4;

std::vector<TZelkOnePath> MakeDrawing() {
  // Reseeding on every call gives both benchmarks the same drawing.
  RandSeed(20240611);
  std::vector<TZelkOnePath> drawing;
  for (int p = 0; p < kSegments / kSegmentsPerPath; ++p) {
    const double cx = RandomFloat() * 1000, cy = RandomFloat() * 1000;
    const double r = 5 + RandomFloat() * 45;
    TNodeSimple pts[kSegmentsPerPath + 1];
    for (int i = 0; i < kSegmentsPerPath; ++i) {
      const double a = 2 * std::numbers::pi * i / kSegmentsPerPath;
      const double rr = r * (0.7 + 0.6 * RandomFloat());
      pts[i] = {cx + rr * std::cos(a), cy + rr * std::sin(a)};
    }
    // Copying the first node closes the outline exactly, with no rounding from a sine at a full
    // turn.
    pts[kSegmentsPerPath] = pts[0];
    TZelkOnePath path;
    for (int i = 0; i < kSegmentsPerPath; ++i) {
      const TNodeSimple a = pts[i], b = pts[i + 1];
      const double jx = (RandomFloat() - 0.5) * r, jy = (RandomFloat() - 0.5) * r;
      TZelkOneSegment s;
      // The handles sit at the chord's thirds, shifted by (jx, jy) and by that offset turned a
      // quarter. From (0,0) to (30,0) with offset (2,1) they are (12,1) and (19,2).
      s.MakeCurve(a.X, a.Y, a.X + (b.X - a.X) / 3 + jx, a.Y + (b.Y - a.Y) / 3 + jy, a.X + 2 * (b.X - a.X) / 3 - jy,
                  a.Y + 2 * (b.Y - a.Y) / 3 + jx, b.X, b.Y);
      path.AddSegment(s);
    }
    drawing.push_back(std::move(path));
  }
  return drawing;
}

void BM_FlattenAndMeasure(benchmark::State& state) {
  std::vector<TZelkOnePath> drawing = MakeDrawing();
  const int level = static_cast<int>(state.range(0));
  size_t nodes = 0;
  for (auto _ : state) {
    double length = 0, area = 0;
    // Reset so the counter shows one pass, not a sum over iterations.
    nodes = 0;
    for (TZelkOnePath& p : drawing) {
      p.ApproximatePath(level);
      length += p.Length();
      area += p.Area();
      for (int i = 0; i < p.SegmentCount(); ++i) nodes += static_cast<size_t>(p.GetSegment(i).ApproxNodeCount());
    }
    benchmark::DoNotOptimize(length);
    benchmark::DoNotOptimize(area);
  }
  state.counters["segments/s"] =
      benchmark::Counter(static_cast<double>(kSegments), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_FlattenAndMeasure)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// Every transform approximates again: moving the whole drawing.
void BM_MoveDrawing(benchmark::State& state) {
  std::vector<TZelkOnePath> drawing = MakeDrawing();
  double d = 1;
  for (auto _ : state) {
    for (TZelkOnePath& p : drawing) p.Move(d, -d);
    // Alternating the sign keeps the drawing in place however many iterations run.
    d = -d;
  }
  state.counters["segments/s"] =
      benchmark::Counter(static_cast<double>(kSegments), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MoveDrawing)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelk
