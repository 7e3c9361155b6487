// The route optimizer on seeded sheets of 1,000 and 10,000 closed paths
// (circles, rectangles and DejaVu letters of 5 to 50 mm on 2,000 x 1,000 mm)
// and 10 % open lines, beside a plain greedy nearest neighbour from the same
// corner (every free path measured at every step) and a 2-opt improvement of
// that greedy route.
//
//   Nearest          first node "No": must give the greedy's order (the run
//                    fails otherwise);
//   NearestNodes     first node "Nearest" with "Allow reverse";
//   Horizontal       vertical moves three times dearer;
//   Greedy, TwoOpt   the baselines.
//
// Counters: travel = the carriage-up length in millimetres, items = paths
// routed. Compass: "Nearest" travels no more than the greedy and takes at
// most twice its time.

#include <benchmark/benchmark.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "plugin/cad/RouteOptimizerEngine.h"
#include "tests/plugin/centerline/GlyphOutlines.h"

namespace zelk {
namespace {

// Letters of a few heights, made once and moved into place.
const std::vector<std::unique_ptr<TZelkOneCurve>>& Letters() {
  static std::vector<std::unique_ptr<TZelkOneCurve>> letters = [] {
    std::vector<std::unique_ptr<TZelkOneCurve>> v;
    const std::string chars = "ABDOPQRSaegk08";
    for (double h : {5.0, 12.0, 25.0, 50.0})
      for (char c : chars) v.push_back(test::GlyphCurve(std::string(1, c), "DejaVu Sans", h));
    return v;
  }();
  return letters;
}

void FillSheet(TZelkShapes& shapes, int closedPaths, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> x(0, 1950), y(0, 950), size(5, 50), u(0, 1);
  std::uniform_int_distribution<size_t> letter(0, Letters().size() - 1);
  int paths = 0;
  int lines = 0;
  while (paths < closedPaths || lines * 10 < closedPaths) {
    TZelkOneShape s;
    const double px = x(rng), py = y(rng), sz = size(rng);
    if (lines * 10 < paths) {
      TZelkOnePath p;
      p.CreatePathFromTwoPoints(px, py, px + sz * u(rng), py + sz * u(rng));
      s.AddPath(p);
      ++lines;
    } else {
      const double k = u(rng);
      if (k < 0.35) {
        TZelkOnePath p;
        p.CreatePathCircle(px + sz / 2, py + sz / 2, sz / 2);
        s.AddPath(p);
      } else if (k < 0.7) {
        TZelkOnePath p;
        p.CreatePathRectangle(px, py + sz, px + sz, py);
        s.AddPath(p);
      } else {
        const TZelkOneCurve& g = *Letters()[letter(rng)];
        for (int32_t i = 0; i < g.PathCount(); ++i) {
          TZelkOnePath p = *const_cast<TZelkOneCurve&>(g).GetPath(i).GetCopy();
          p.Move(px, py);
          s.AddPath(p);
        }
      }
      paths += s.Curve().PathCount();
    }
    shapes.AddShape(s, false);
  }
  shapes.ApproximateShapes(4, true);
}

struct Sheet {
  std::unique_ptr<TRouteEngine> engine = std::make_unique<TRouteEngine>();
};

TRouteEngine& SheetOf(int n) {
  static std::map<int, Sheet> sheets;
  Sheet& s = sheets[n];
  if (s.engine->SourceShapes.ShapeCount() == 0) {
    FillSheet(s.engine->SourceShapes, n, 2026);
    s.engine->RebuildRouteItems(0);
  }
  return *s.engine;
}

// The greedy baseline: from the corner, always the free path whose first
// node is nearest (the first one on ties), then on from its end.
struct Point {
  double x, y;
};
struct Plain {
  std::vector<Point> entry, exit;
  Point start{};
};

Plain PlainOf(TRouteEngine& e) {
  Plain p;
  for (int32_t i = 0; i < e.RouteItems.ShapeCount(); ++i) {
    TZelkOnePath& path = e.RouteItems.GetShape(i).Curve().GetPath(0);
    const TNodeSimple a = path.GetSegment(0).StartNode();
    const TNodeSimple b = path.GetSegment(path.SegmentCount() - 1).EndNode();
    p.entry.push_back({a.X, a.Y});
    p.exit.push_back({b.X, b.Y});
  }
  const TNodeSimple s = e.StartPoint();
  p.start = {s.X, s.Y};
  return p;
}

std::vector<int32_t> Greedy(const Plain& p) {
  const size_t n = p.entry.size();
  std::vector<char> free(n, 1);
  std::vector<int32_t> order;
  Point cur = p.start;
  for (size_t k = 0; k < n; ++k) {
    double best = DBL_MAX;
    size_t win = 0;
    for (size_t i = 0; i < n; ++i) {
      if (!free[i]) continue;
      const double dx = 3 * (cur.x - p.entry[i].x), dy = 3 * (cur.y - p.entry[i].y);
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d < best) {
        best = d;
        win = i;
      }
    }
    free[win] = 0;
    order.push_back(static_cast<int32_t>(win));
    cur = p.exit[win];
  }
  return order;
}

double Travel(const Plain& p, const std::vector<int32_t>& order, const std::vector<char>* reversed = nullptr) {
  Point cur = p.start;
  double sum = 0;
  for (size_t k = 0; k < order.size(); ++k) {
    const size_t i = static_cast<size_t>(order[k]);
    const bool r = reversed && (*reversed)[k];
    const Point a = r ? p.exit[i] : p.entry[i], b = r ? p.entry[i] : p.exit[i];
    sum += std::hypot(a.x - cur.x, a.y - cur.y);
    cur = b;
  }
  return sum;
}

// 2-opt on the greedy route: a block turned round runs its paths backwards
// (a closed path starts and ends at one node). Passes until nothing
// improves, at most five.
double TwoOpt(const Plain& p, std::vector<int32_t> order) {
  const size_t n = order.size();
  std::vector<char> rev(n, 0);
  auto in = [&](size_t k) {
    return rev[k] ? p.exit[static_cast<size_t>(order[k])] : p.entry[static_cast<size_t>(order[k])];
  };
  auto out = [&](size_t k) {
    return rev[k] ? p.entry[static_cast<size_t>(order[k])] : p.exit[static_cast<size_t>(order[k])];
  };
  auto d = [](Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); };
  for (int pass = 0; pass < 5; ++pass) {
    bool better = false;
    for (size_t i = 0; i + 1 < n; ++i) {
      const Point before = i == 0 ? p.start : out(i - 1);
      for (size_t j = i + 1; j < n; ++j) {
        const double old = d(before, in(i)) + (j + 1 < n ? d(out(j), in(j + 1)) : 0);
        const double now = d(before, out(j)) + (j + 1 < n ? d(in(i), in(j + 1)) : 0);
        if (now < old - 1e-9) {
          std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i),
                       order.begin() + static_cast<std::ptrdiff_t>(j) + 1);
          std::reverse(rev.begin() + static_cast<std::ptrdiff_t>(i), rev.begin() + static_cast<std::ptrdiff_t>(j) + 1);
          for (size_t k = i; k <= j; ++k) rev[k] = !rev[k];
          better = true;
        }
      }
    }
    if (!better) break;
  }
  return Travel(p, order, &rev);
}

void Route(benchmark::State& state, int32_t best, int32_t firstNode, bool reverse) {
  TRouteEngine& e = SheetOf(static_cast<int>(state.range(0)));
  e.Options = TRouteOptions{};
  e.Options.FBestDirection = best;
  e.Options.FChangeFirstPoint = firstNode;
  e.Options.FAllowReverse = reverse;
  for (auto _ : state) {
    // Only the ordering is timed: the items are made afresh before each run.
    e.RebuildRouteItems(0);
    const auto start = std::chrono::steady_clock::now();
    e.OptimizeRouteOrder();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["travel"] = e.RouteCarriageUpLength();
  state.counters["items"] = e.RouteItems.ShapeCount();
  if (best == kRouteBestNearest && firstNode == 0) {
    e.RebuildRouteItems(0);
    const Plain p = PlainOf(e);
    e.OptimizeRouteOrder();
    if (e.RouteOrder != Greedy(p)) state.SkipWithError("the route is not the greedy's order");
  }
}

void BM_Nearest(benchmark::State& s) { Route(s, kRouteBestNearest, 0, false); }
void BM_NearestNodes(benchmark::State& s) { Route(s, kRouteBestNearest, 1, true); }
void BM_Horizontal(benchmark::State& s) { Route(s, kRouteBestHorizontal, 0, false); }

void BM_Greedy(benchmark::State& state) {
  TRouteEngine& e = SheetOf(static_cast<int>(state.range(0)));
  e.RebuildRouteItems(0);
  e.Options = TRouteOptions{};
  const Plain p = PlainOf(e);
  std::vector<int32_t> order;
  for (auto _ : state) order = Greedy(p);
  state.counters["travel"] = Travel(p, order);
  state.counters["items"] = static_cast<double>(order.size());
}

void BM_TwoOpt(benchmark::State& state) {
  TRouteEngine& e = SheetOf(static_cast<int>(state.range(0)));
  e.RebuildRouteItems(0);
  e.Options = TRouteOptions{};
  const Plain p = PlainOf(e);
  const std::vector<int32_t> greedy = Greedy(p);
  double travel = 0;
  for (auto _ : state) travel = TwoOpt(p, greedy);
  state.counters["travel"] = travel;
  state.counters["items"] = static_cast<double>(greedy.size());
}

BENCHMARK(BM_Nearest)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_NearestNodes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Horizontal)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Greedy)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoOpt)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace zelk
