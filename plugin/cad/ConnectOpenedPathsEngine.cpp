#include "plugin/cad/ConnectOpenedPathsEngine.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>

namespace zelk::connect_paths {

namespace {

double SquaredDistance(double x1, double y1, double x2, double y2) {
  return (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
}

// The chain's ends after the sub-path joined it by the case: the far end of
// the sub-path takes the place of the end it met.
void MoveChainEnds(int attachCase, const TStartEnd& e, double& sx, double& sy, double& ex, double& ey) {
  switch (attachCase) {
    case 1: sx = e.x2, sy = e.y2; break;
    case 2: sx = e.x1, sy = e.y1; break;
    case 3: ex = e.x2, ey = e.y2; break;
    default: ex = e.x1, ey = e.y1; break;
  }
}

// The ends of the free sub-paths in square cells as wide as the tolerance:
// an end nearer than the tolerance to a point lies in the point's cell or
// one of the eight around it.
class EndGrid {
 public:
  explicit EndGrid(double cell) : cell_(cell) {}

  void Add(int index, double x, double y) { cells_[Key(Cell(x), Cell(y))].push_back(index); }

  // Calls f for the sub-paths with an end near (x, y), a sub-path once for
  // each of its ends there; forgets those that are no longer free.
  template <class F>
  void Near(double x, double y, const std::vector<bool>& free, F&& f) {
    const int64_t cx = Cell(x), cy = Cell(y);
    for (int64_t dx = -1; dx <= 1; ++dx)
      for (int64_t dy = -1; dy <= 1; ++dy) {
        auto found = cells_.find(Key(cx + dx, cy + dy));
        if (found == cells_.end()) continue;
        std::vector<int>& list = found->second;
        for (size_t k = 0; k < list.size();) {
          if (!free[static_cast<size_t>(list[k])]) {
            list[k] = list.back();
            list.pop_back();
            continue;
          }
          f(list[k]);
          ++k;
        }
      }
  }

 private:
  int64_t Cell(double v) const {
    double c = std::floor(v / cell_);
    // Ends far beyond any drawing (or not numbers) share the outermost
    // cells.
    constexpr double kLimit = 1e15;
    if (!(c > -kLimit)) c = -kLimit;
    else if (c > kLimit) c = kLimit;
    return static_cast<int64_t>(c);
  }
  static uint64_t Key(int64_t x, int64_t y) {
    return static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(y) + 0x632BE59BD9B4E019ull);
  }

  double cell_;
  std::unordered_map<uint64_t, std::vector<int>> cells_;
};

}  // namespace

int AttachCase(double sx, double sy, double ex, double ey, const TStartEnd& e, double tol2) {
  const double d[4] = {SquaredDistance(sx, sy, e.x1, e.y1), SquaredDistance(sx, sy, e.x2, e.y2),
                       SquaredDistance(ex, ey, e.x1, e.y1), SquaredDistance(ex, ey, e.x2, e.y2)};
  const double m = std::fmin(std::fmin(d[0], d[1]), std::fmin(d[2], d[3]));
  if (!(m < tol2)) return 0;
  for (int k = 3; k >= 0; --k)
    if (d[k] == m) return k + 1;
  return 0;
}

std::vector<TChain> ChainOpenPaths(const std::vector<TStartEnd>& ends, const std::vector<bool>& freeIn,
                                   double tolerance, const std::function<void(int)>& chainStart) {
  std::vector<bool> free = freeIn;
  const int n = static_cast<int>(ends.size());
  const double tol2 = tolerance * tolerance;
  const bool search = tol2 > 0 && std::isfinite(tol2);
  EndGrid grid(search ? tolerance : 1);
  if (search)
    for (int j = 0; j < n; ++j)
      if (free[static_cast<size_t>(j)]) {
        grid.Add(j, ends[static_cast<size_t>(j)].x1, ends[static_cast<size_t>(j)].y1);
        grid.Add(j, ends[static_cast<size_t>(j)].x2, ends[static_cast<size_t>(j)].y2);
      }
  std::vector<TChain> chains;
  for (int i = 0; i < n; ++i) {
    if (!free[static_cast<size_t>(i)]) continue;
    if (chainStart) chainStart(i);
    free[static_cast<size_t>(i)] = false;
    TChain chain{.First = i, .Attached = {}};
    const TStartEnd& first = ends[static_cast<size_t>(i)];
    double sx = first.x1, sy = first.y1, ex = first.x2, ey = first.y2;
    // The last sub-path has nothing left to join.
    if (search && i + 1 < n) {
      int cursor = 0;  // where the pass goes on; 0 at the start of a pass
      for (;;) {
        // The first sub-path within reach from the cursor on, and the first
        // of all (where the next pass would begin).
        int next = -1, firstOfAll = -1;
        const auto consider = [&](int j) {
          if (AttachCase(sx, sy, ex, ey, ends[static_cast<size_t>(j)], tol2) == 0) return;
          if (j >= cursor && (next < 0 || j < next)) next = j;
          if (firstOfAll < 0 || j < firstOfAll) firstOfAll = j;
        };
        grid.Near(sx, sy, free, consider);
        grid.Near(ex, ey, free, consider);
        if (next < 0) {
          // The pass is over: one that attached something is followed by
          // another from the first sub-path.
          if (cursor == 0 || firstOfAll < 0) break;
          next = firstOfAll;
        }
        const TStartEnd& e = ends[static_cast<size_t>(next)];
        const int attachCase = AttachCase(sx, sy, ex, ey, e, tol2);
        chain.Attached.push_back({next, attachCase});
        free[static_cast<size_t>(next)] = false;
        MoveChainEnds(attachCase, e, sx, sy, ex, ey);
        cursor = next + 1;
      }
    }
    chains.push_back(std::move(chain));
  }
  return chains;
}

std::vector<TChain> ChainOpenPathsPlain(const std::vector<TStartEnd>& ends, const std::vector<bool>& freeIn,
                                        double tolerance) {
  std::vector<bool> free = freeIn;
  const int n = static_cast<int>(ends.size());
  const double tol2 = tolerance * tolerance;
  std::vector<TChain> chains;
  for (int i = 0; i < n; ++i) {
    if (!free[static_cast<size_t>(i)]) continue;
    free[static_cast<size_t>(i)] = false;
    TChain chain{.First = i, .Attached = {}};
    const TStartEnd& first = ends[static_cast<size_t>(i)];
    double sx = first.x1, sy = first.y1, ex = first.x2, ey = first.y2;
    bool attached = i + 1 < n;
    while (attached) {
      attached = false;
      for (int j = 0; j < n; ++j) {
        if (!free[static_cast<size_t>(j)]) continue;
        const TStartEnd& e = ends[static_cast<size_t>(j)];
        const int attachCase = AttachCase(sx, sy, ex, ey, e, tol2);
        if (attachCase == 0) continue;
        chain.Attached.push_back({j, attachCase});
        free[static_cast<size_t>(j)] = false;
        MoveChainEnds(attachCase, e, sx, sy, ex, ey);
        attached = true;
      }
    }
    chains.push_back(std::move(chain));
  }
  return chains;
}

}  // namespace zelk::connect_paths
