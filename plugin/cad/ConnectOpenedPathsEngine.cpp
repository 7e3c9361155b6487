#include "plugin/cad/ConnectOpenedPathsEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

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

// The ends of the free sub-paths in square cells four tolerances wide: an
// end nearer than the tolerance to a point lies in one of the cells that
// the square of the tolerance round the point meets, most often one or two.
// The ends are kept sorted by cell in one array, each cell a run of it
// found through an open-addressing table, so that a look-up touches little
// memory even with hundreds of thousands of ends. Cells of different
// places that share a key only add candidates, which the caller measures.
class EndGrid {
 public:
  EndGrid(double tolerance, const std::vector<TStartEnd>& ends, const std::vector<bool>& free)
      : reach_(tolerance), cell_(4 * tolerance) {
    std::vector<std::pair<uint64_t, int>> sorted;
    sorted.reserve(2 * ends.size());
    for (size_t j = 0; j < ends.size(); ++j) {
      if (!free[j]) continue;
      sorted.emplace_back(Key(Cell(ends[j].x1), Cell(ends[j].y1)), static_cast<int>(j));
      sorted.emplace_back(Key(Cell(ends[j].x2), Cell(ends[j].y2)), static_cast<int>(j));
    }
    std::sort(sorted.begin(), sorted.end());
    size_t cells = 0;
    for (size_t k = 0; k < sorted.size(); ++k)
      if (k == 0 || sorted[k].first != sorted[k - 1].first) ++cells;
    size_t size = 16;
    while (size < 2 * cells) size *= 2;
    mask_ = size - 1;
    slots_.assign(size, {});
    entries_.reserve(sorted.size());
    for (size_t k = 0; k < sorted.size(); ++k) {
      if (k == 0 || sorted[k].first != sorted[k - 1].first) {
        size_t at = Slot(sorted[k].first);
        while (slots_[at].used) at = (at + 1) & mask_;
        slots_[at] = {sorted[k].first, static_cast<uint32_t>(runs_.size()), true};
        runs_.push_back({static_cast<uint32_t>(k), 0});
      }
      ++runs_.back().live;
      entries_.push_back(sorted[k].second);
    }
  }

  // Calls f for the sub-paths with an end near (x, y), a sub-path once for
  // each of its ends there; forgets those that are no longer free.
  template <class F>
  void Near(double x, double y, const std::vector<bool>& free, F&& f) {
    const int64_t x1 = Cell(x - reach_), x2 = Cell(x + reach_), y1 = Cell(y - reach_), y2 = Cell(y + reach_);
    for (int64_t cx = x1; cx <= x2; ++cx)
      for (int64_t cy = y1; cy <= y2; ++cy) {
        Run* run = Find(Key(cx, cy));
        if (!run) continue;
        for (uint32_t k = run->start; k < run->start + run->live;) {
          const int j = entries_[k];
          if (!free[static_cast<size_t>(j)]) {
            entries_[k] = entries_[run->start + run->live - 1];
            --run->live;
            continue;
          }
          f(j);
          ++k;
        }
      }
  }

 private:
  struct Run {
    uint32_t start, live;  // the cell's ends: entries_[start, start + live)
  };
  struct SlotEntry {
    uint64_t key = 0;
    uint32_t run = 0;
    bool used = false;
  };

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
  size_t Slot(uint64_t key) const {
    key ^= key >> 31;
    key *= 0xBF58476D1CE4E5B9ull;
    key ^= key >> 29;
    return static_cast<size_t>(key) & mask_;
  }
  Run* Find(uint64_t key) {
    for (size_t at = Slot(key);; at = (at + 1) & mask_) {
      if (!slots_[at].used) return nullptr;
      if (slots_[at].key == key) return &runs_[slots_[at].run];
    }
  }

  double reach_;
  double cell_;
  size_t mask_ = 0;
  std::vector<SlotEntry> slots_;
  std::vector<Run> runs_;
  std::vector<int> entries_;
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
  static const std::vector<TStartEnd> kNoEnds;
  EndGrid grid(search ? tolerance : 1, search ? ends : kNoEnds, free);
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
