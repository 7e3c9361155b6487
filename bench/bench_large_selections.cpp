// The pair searches of the curve checks on large selections, each beside
// the plain rendition that tries every pair, at 1,000, 10,000 and 100,000
// shapes. Both sides of a search must give the same result (checked in
// each run; the counter same is 1).
//
//   BM_DuplicateEdges/indexed    remove duplicate edges as the tool runs
//                                it: shapes compared where their boxes meet
//   BM_DuplicateEdges/every_pair every shape against every later one
//       The job: a tiling of 10 mm squares (each shares its edges with its
//       neighbours), every tenth square a copy of the one before.
//   BM_IntersectionPairs/indexed    the pairs of shapes whose boxes meet,
//                                   as the intersection search finds them
//   BM_IntersectionPairs/every_pair every pair's boxes tried
//       The job: boxes of letters (2 to 8 mm) scattered over a sheet, so
//       that each meets a few others, and a few long rules across it.
//
// Remove duplicate edges tried on every pair of 100,000 shapes takes most
// of an hour, and is left out: at that size the indexed search is not
// compared (its result at 1,000 and 10,000 shapes is).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include "plugin/measure/CurveIntersections2014Form.h"
#include "plugin/measure/RemoveDuplicatedEdges2Form.h"

namespace zelk {
namespace {

TZelkOnePath Square(double x, double y, double side) {
  const double p[5][2] = {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}};
  TZelkOnePath path;
  for (int k = 1; k < 5; ++k) {
    TZelkOneSegment s;
    s.MakeLine(p[k - 1][0], p[k - 1][1], p[k][0], p[k][1]);
    path.AddSegment(s);
  }
  return path;
}

std::unique_ptr<TRemoveDuplicatedEdgesRun> DuplicatesJob(int64_t shapes) {
  auto run = std::make_unique<TRemoveDuplicatedEdgesRun>();
  run->Shapes = std::make_unique<TZelkShapes>();
  const int64_t columns = 100;
  for (int64_t i = 0; i < shapes; ++i) {
    const int64_t cell = i % 10 == 9 ? i - 1 : i;  // every tenth a copy of the one before
    TZelkOneShape shape;
    shape.Curve().AddPath(Square(10.0 * static_cast<double>(cell % columns), 10.0 * static_cast<double>(cell / columns), 10));
    run->Shapes->AddShape(shape, false);
  }
  return run;
}

// What the search left: every segment's ends, folded into one number.
uint64_t Fingerprint(TRemoveDuplicatedEdgesRun& run) {
  uint64_t h = 1469598103934665603ull;
  const auto mix = [&h](double v) {
    h ^= static_cast<uint64_t>(static_cast<int64_t>(v * 1e6));
    h *= 1099511628211ull;
  };
  for (int32_t i = 0; i < run.Shapes->ShapeCount(); ++i) {
    TZelkOneCurve& curve = run.Shapes->GetShape(i).Curve();
    mix(curve.PathCount());
    for (int32_t p = 0; p < curve.PathCount(); ++p) {
      const TZelkOnePath& path = curve.GetPath(p);
      mix(path.SegmentCount());
      for (int32_t k = 0; k < path.SegmentCount(); ++k) {
        const TZelkOneSegment& s = path.GetSegment(k);
        mix(s.StartNode().X);
        mix(s.StartNode().Y);
        mix(s.EndNode().X);
        mix(s.EndNode().Y);
      }
    }
  }
  return h;
}

// The search as it was first written: every shape against every later one.
void EveryPairDuplicates(TRemoveDuplicatedEdgesRun& run) {
  run.Shapes->ApproximateShapes(5, true);
  const int32_t count = run.Shapes->ShapeCount();
  run.Changed.assign(static_cast<size_t>(count), false);
  for (int32_t i = 0; i < count; ++i)
    for (int32_t i2 = i; i2 < count; ++i2) run.CompareEdgeShapes(i, i2);
}

void BM_DuplicateEdges(benchmark::State& state, bool everyPair) {
  const int64_t shapes = state.range(0);
  uint64_t result = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto run = DuplicatesJob(shapes);
    state.ResumeTiming();
    if (everyPair) EveryPairDuplicates(*run);
    else if (!run->RemoveDuplicateSegments()) throw std::runtime_error("the search stopped");
    state.PauseTiming();
    result = Fingerprint(*run);
    state.ResumeTiming();
  }
  // The other rendition once, on the same job, for the comparison.
  auto other = DuplicatesJob(shapes);
  if (everyPair) other->RemoveDuplicateSegments();
  else if (shapes <= 10000) EveryPairDuplicates(*other);
  const bool compared = everyPair || shapes <= 10000;
  state.counters["shapes"] = static_cast<double>(shapes);
  if (compared) state.counters["same"] = Fingerprint(*other) == result;
}

TShapeSelection IntersectionJob(int64_t shapes) {
  TShapeSelection selection;
  selection.count = static_cast<int32_t>(shapes);
  selection.item.assign(static_cast<size_t>(shapes) + 1, {});
  std::mt19937 random(11);
  const double side = 30.0 * std::sqrt(static_cast<double>(shapes));  // about 9 letters in 30 x 30 mm
  std::uniform_real_distribution<double> at(0, side), size(2, 8);
  for (int64_t i = 1; i <= shapes; ++i) {
    TSizePos& p = selection.item[static_cast<size_t>(i)].SP;
    if (i % 1000 == 0) {
      p = {0, at(random), side, 0.5};  // a rule across the sheet
    } else {
      p = {at(random), at(random), size(random), size(random)};
    }
  }
  return selection;
}

std::vector<std::pair<int, int>> IndexedPairs(const TShapeSelection& s) {
  std::vector<std::pair<int, int>> pairs;
  ForEachMeetingShapePair(s, [&](int i, int k) { pairs.emplace_back(i, k); });
  return pairs;
}

std::vector<std::pair<int, int>> EveryPair(const TShapeSelection& s) {
  std::vector<std::pair<int, int>> pairs;
  for (int i = 1; i <= s.count; ++i)
    for (int k = i + 1; k <= s.count; ++k)
      if (SizePosOverlap(s.item[static_cast<size_t>(i)].SP, s.item[static_cast<size_t>(k)].SP)) pairs.emplace_back(i, k);
  return pairs;
}

void BM_IntersectionPairs(benchmark::State& state, bool everyPair) {
  const TShapeSelection selection = IntersectionJob(state.range(0));
  std::vector<std::pair<int, int>> pairs;
  for (auto _ : state) {
    pairs = everyPair ? EveryPair(selection) : IndexedPairs(selection);
    benchmark::DoNotOptimize(pairs.data());
  }
  state.counters["shapes"] = static_cast<double>(selection.count);
  state.counters["pairs"] = static_cast<double>(pairs.size());
  state.counters["same"] = (everyPair ? IndexedPairs(selection) : EveryPair(selection)) == pairs;
}

BENCHMARK_CAPTURE(BM_DuplicateEdges, indexed, false)
    ->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DuplicateEdges, every_pair, true)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IntersectionPairs, indexed, false)
    ->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IntersectionPairs, every_pair, true)
    ->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelk
