// A nesting run: colour groups in order, the shapes of a group largest
// first in chunks, and, with the search, each chunk placed again in many
// random orders keeping the one whose highest top is lowest.
//
// The search runs a chunk's iterations on worker threads. Every iteration's
// order is drawn up front on this thread from the plug-in's one random
// generator, each worker places on its own copy of the sheets, and the
// results are taken in iteration order, so that a fixed seed gives the
// result of placing the orders one after the other on one thread. A worker
// stops an iteration early once its objective exceeds the best of the
// iterations before it that are complete; as those all come before it, the
// iteration could not have been taken anyway.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/NumberFormat.h"
#include "platform/base/Random.h"
#include "platform/base/TickCount.h"
#include "platform/ui/Presenter.h"
#include "plugin/nesting/Nesting2014UnitImpl.h"
#include "plugin/nesting/Nesting2014Workers.h"

namespace zelk {

namespace {

constexpr int32_t kMaxInt32 = std::numeric_limits<int32_t>::max();

bool TakesPart(const TNestRun& run, int32_t shape) {
  if (run.P.Media_Container && shape == 0) return false;
  return (run.S.NestRecords.Shape[static_cast<size_t>(shape)].UserAttr & nestProcessMask) == nestProcessShape;
}

// Places the chunk's shapes in order (after the container, for the chunk
// that holds it). Stops when the stop flag is set or, with pruned, as soon
// as the objective exceeds bound(). Returns the objective.
int32_t PlaceChunk(TNestRun& run, const std::vector<TGenOneShape>& order, bool containerChunk,
                   const std::function<int32_t()>& bound, bool& pruned,
                   const std::function<void(size_t)>& progress) {
  pruned = false;
  if (containerChunk) {
    int32_t ignored = 0;
    run.NestPlaceShape(0, ignored);
    run.MarkNestContainer();
  }
  int32_t objective = 0;
  for (size_t k = 0; k < order.size(); ++k) {
    const int32_t shape = order[k].ShN;
    if (!TakesPart(run, shape)) continue;
    if (NestStopRequested(run.S)) break;
    if (progress) progress(k);
    if (run.NestPlaceShape(shape, objective)) run.RasterNestShape(shape, true, true, false);
    if (bound && bound() < objective) {
      pruned = true;
      break;
    }
  }
  return objective;
}

// Zeroes the placement of every shape of the chunk, as before a new order.
void ClearChunk(TNestRun& run, const std::vector<TGenOneShape>& order) {
  for (const TGenOneShape& e : order) {
    TNestPlacedShape& p = run.Place[static_cast<size_t>(e.ShN)];
    const TNestPlacedShape kept = p;
    p = TNestPlacedShape{};
    p.EnableToPlace = kept.EnableToPlace;
    p.RealX = kept.RealX;
    p.RealY = kept.RealY;
  }
}

struct IterationResult {
  bool ready = false;
  bool pruned = false;
  bool failed = false;
  std::string failure;  // why it failed
  int32_t objective = 0;
  std::vector<TNestPlacedShape> places;  // of the shapes listed in `members`
};

class ProgressOfRun {
 public:
  ProgressOfRun(TNestState& state, int32_t group, int32_t groups, int32_t chunk, int32_t chunks)
      : S(state),
        base_(static_cast<double>(group) / groups + static_cast<double>(chunk) / chunks / groups),
        share_(1.0 / chunks / groups) {}
  // During the iterations.
  void Iteration(int32_t E, int32_t mutations, size_t k, size_t size, uint64_t elapsed) const {
    if (S.LumraParameters.G_Time > 0) {
      ShowNestProgress(S, static_cast<double>(elapsed) / S.LumraParameters.G_Time);
      return;
    }
    const double m = std::max(mutations, 1);
    ShowNestProgress(S, base_ + E / m * share_ / 2 + (size ? static_cast<double>(k) / size / m * share_ / 2 : 0));
  }
  // While the best placements are marked again.
  void Marking(size_t k, size_t size, uint64_t elapsed) const {
    if (S.LumraParameters.G_Time > 0) {
      ShowNestProgress(S, static_cast<double>(elapsed) / S.LumraParameters.G_Time);
      return;
    }
    ShowNestProgress(S, base_ + share_ / 2 + (size ? static_cast<double>(k) / size * share_ / 2 : 0));
  }

 private:
  TNestState& S;
  double base_, share_;
};

// The chunk's iterations with the search, on worker threads.
void SearchChunk(TNestState& S, TNestRun& run, int32_t c, const ProgressOfRun& progress) {
  std::vector<TGenOneShape>& chunkOrder = S.NestGenOrder.Item[static_cast<size_t>(c)].Shape;
  const bool containerChunk = run.P.Media_Container && c == 0;
  const int32_t limit = std::max(S.LumraParameters.G_Mut, 1);
  const int32_t threads = std::clamp(NestWorkerThreads(S), 1, limit);
  const int32_t window = 2 * threads;
  const uint64_t t0 = GetTickCount64();

  // The shapes whose placement an iteration decides.
  std::vector<int32_t> members;
  for (const TGenOneShape& e : chunkOrder) members.push_back(e.ShN);
  if (containerChunk && std::find(members.begin(), members.end(), 0) == members.end()) members.push_back(0);

  std::mutex mutex;
  std::condition_variable toWorkers, toMain;
  std::vector<std::vector<TGenOneShape>> orders{chunkOrder};
  std::vector<IterationResult> results(1);
  int32_t dispatched = 0;
  bool ended = false;
  // The objective of every iteration that placed its whole order, as soon
  // as it is known; the best of those before an iteration bounds it.
  std::vector<std::atomic<int32_t>> complete(static_cast<size_t>(limit));
  for (std::atomic<int32_t>& v : complete) v = kMaxInt32;
  std::atomic<int32_t> takenBest{kMaxInt32};
  std::atomic<int32_t> takenCount{0};
  // Set once the iterations end: iterations still running stop at once.
  std::atomic<bool> abandon{false};
  auto boundBefore = [&](int32_t E) {
    if (abandon) return std::numeric_limits<int32_t>::min();
    if (E == 0) return kMaxInt32;
    const int32_t from = takenCount.load();
    int32_t b = takenBest.load();
    for (int32_t F = from; F < E; ++F) b = std::min(b, complete[static_cast<size_t>(F)].load());
    return b;
  };

  // Orders up to index `upTo` - 1 exist; each is the one before shuffled
  // (`newest`: the last one drawn, kept when its entry is freed).
  std::vector<TGenOneShape> newest = chunkOrder;
  auto generate = [&](int32_t upTo) {
    while (static_cast<int32_t>(orders.size()) < upTo) {
      ShuffleNestOrder(newest);
      orders.push_back(newest);
      results.emplace_back();
    }
  };

  auto worker = [&] {
    TNestRun own = run;
    for (;;) {
      int32_t E;
      std::vector<TGenOneShape> order;
      {
        std::unique_lock<std::mutex> lock(mutex);
        toWorkers.wait(lock, [&] { return ended || dispatched < static_cast<int32_t>(orders.size()); });
        if (ended) return;
        E = dispatched++;
        order = orders[static_cast<size_t>(E)];
      }
      IterationResult result;
      try {
        own.NestSnapshot(0);
        ClearChunk(own, order);
        const std::function<int32_t()> bound = [&] { return boundBefore(E); };
        result.objective = PlaceChunk(own, order, containerChunk, bound, result.pruned, nullptr);
        if (!result.pruned) complete[static_cast<size_t>(E)] = result.objective;
        for (int32_t m : members) result.places.push_back(own.Place[static_cast<size_t>(m)]);
        own.NestSnapshot(2);
        for (int32_t m : members) own.Place[static_cast<size_t>(m)] = run.Place[static_cast<size_t>(m)];
      } catch (const std::exception& e) {
        // Taken to the main thread, which stops the search and says why.
        result.failed = true;
        result.failure = e.what();
      }
      std::lock_guard<std::mutex> lock(mutex);
      result.ready = true;
      results[static_cast<size_t>(E)] = std::move(result);
      toMain.notify_one();
    }
  };

  std::vector<std::thread> pool;
  // Every worker ends and is joined, whatever happens on this thread.
  struct Joiner {
    std::mutex& mutex;
    std::condition_variable& cv;
    bool& ended;
    std::vector<std::thread>& pool;
    ~Joiner() {
      {
        std::lock_guard<std::mutex> lock(mutex);
        ended = true;
      }
      cv.notify_all();
      for (std::thread& t : pool) {
        if (t.joinable()) t.join();
      }
    }
  } joiner{mutex, toWorkers, ended, pool};

  {
    std::lock_guard<std::mutex> lock(mutex);
    generate(std::min(limit, 1 + window));
  }
  for (int32_t t = 0; t < threads; ++t) pool.emplace_back(worker);

  int32_t best = kMaxInt32;
  std::vector<TNestPlacedShape> bestPlaces;
  int32_t taken = 0;
  for (;;) {
    IterationResult result;
    {
      std::unique_lock<std::mutex> lock(mutex);
      if (!toMain.wait_for(lock, std::chrono::milliseconds(20), [&] { return results[static_cast<size_t>(taken)].ready; })) {
        lock.unlock();
        progress.Iteration(taken, limit, 0, 0, GetTickCount64() - t0);
        CurrentPresenter().ProcessMessages();
        continue;
      }
      result = std::move(results[static_cast<size_t>(taken)]);
      results[static_cast<size_t>(taken)] = IterationResult{};
      results[static_cast<size_t>(taken)].ready = true;
      orders[static_cast<size_t>(taken)].clear();
      orders[static_cast<size_t>(taken)].shrink_to_fit();
    }
    if (result.failed) {
      S.NestFailure = result.failure;
      S.NestErrorFlag = true;
      break;
    }
    const int32_t E = taken++;
    if (E == 0) bestPlaces = result.places;
    if (!result.pruned && result.objective <= best) {
      best = result.objective;
      bestPlaces = std::move(result.places);
    }
    takenBest = best;
    takenCount = taken;
    const uint64_t elapsed = GetTickCount64() - t0;
    progress.Iteration(taken, limit, 0, 0, elapsed);
    const int32_t time = S.LumraParameters.G_Time;
    if (taken >= limit || S.LumraParameters.G_Mut < E ||
        (time != 0 && (time < 0 || elapsed > static_cast<uint64_t>(time)))) {
      break;
    }
    {
      std::lock_guard<std::mutex> lock(mutex);
      generate(std::min(limit, taken + 1 + window));
    }
    toWorkers.notify_all();
  }
  abandon = true;
  {
    std::lock_guard<std::mutex> lock(mutex);
    ended = true;
  }
  toWorkers.notify_all();
  for (std::thread& t : pool) t.join();
  pool.clear();

  // The chunk's order after the shuffle that followed its last iteration.
  generate(taken + 1);
  chunkOrder = orders[static_cast<size_t>(taken)];
  orders.clear();

  // The best placements, marked again on the sheets as they were.
  run.NestSnapshot(1);
  for (size_t k = 0; k < members.size() && k < bestPlaces.size(); ++k) {
    run.PlaceTemp[static_cast<size_t>(members[k])] = bestPlaces[k];
  }
  run.NestSnapshot(3);
  if (containerChunk) run.MarkNestContainer();
  for (size_t k = 0; k < chunkOrder.size(); ++k) {
    if (NestStopRequested(S)) break;
    const int32_t shape = chunkOrder[k].ShN;
    const TNestPlacedShape& p = run.Place[static_cast<size_t>(shape)];
    if (!p.placed || (run.P.Media_Container && shape == 0)) continue;
    progress.Marking(k, chunkOrder.size(), GetTickCount64() - t0);
    while (p.sheetNo >= run.Sheets.Count) run.AddNestSheet();
    run.RasterNestShape(shape, true, true, false);
  }
}

// What the colour group leaves for the next one.
void AfterGroup(TNestRun& run) {
  const TLumraParameters& P = run.P;
  if (P.Media_ByColor == 1 || P.Media_ByColor == 4) {
    for (TBlockSingle& s : run.Sheets.Item) s.EnableToPlace = false;
  } else if (P.Media_ByColor == 3) {
    // Every column filled from its topmost occupied cell down: the next
    // group only lies above this one.
    const int32_t top = P.Padding < P.Media_H ? P.Media_H - P.Padding - 1 : 0;
    for (int32_t s = 0; s < run.Sheets.Count; ++s) {
      for (int32_t x = 1; x <= P.Media_W; ++x) {
        for (int32_t y = top; y > 2; --y) {
          if (run.Sheets.Item[s].m.Get(x, y)) {
            run.SetCells(s, x, 1, y);
            break;
          }
        }
      }
    }
  }
}

}  // namespace

void SortNestOrderBySize(const TNestState& S, TOrder& order) {
  auto key = [&S](int32_t shape) -> int64_t {
    const TNestAngleRect& a = S.NestRecords.Shape[static_cast<size_t>(shape)].AnglesSRR;
    if (a.Item.empty()) return 0;
    const TNestRectInt& r = a.Item[a.Item.size() > 1 && a.Count > 1 ? 1 : 0].Rect;
    return static_cast<int64_t>(r.Right) - r.Left + static_cast<int64_t>(r.Top) - r.Bottom;
  };
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return key(a) > key(b); });
}

void FindLookAlikes(TNestState& S, const TOrder& order) {
  auto close = [](double a, double b) { return std::fabs(1 - (a + 1) / (b + 1)) < 0.1; };
  for (size_t k = 1; k < order.size(); ++k) {
    TNestOneRec& s = S.NestRecords.Shape[static_cast<size_t>(order[k])];
    for (size_t e = 0; e < k; ++e) {
      if (order[e] == order[k]) continue;
      const TNestOneRec& t = S.NestRecords.Shape[static_cast<size_t>(order[e])];
      if (close(s.Original.Width, t.Original.Width) && close(s.Original.Height, t.Original.Height) &&
          close(s.Original.Scale, t.Original.Scale)) {
        s.LooksLike = order[e];
        break;
      }
    }
  }
}

void ShuffleNestOrder(std::vector<TGenOneShape>& shapes) {
  const int32_t n = static_cast<int32_t>(shapes.size());
  if (n < 3) return;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t hi = std::min(std::max(0, i - n / 4) + n / 2, n - 1);
    const int32_t lo = std::max(0, hi - n / 2);
    int32_t p = lo + (hi > lo ? Random(hi - lo) : 0);
    p = std::clamp(p, 0, n - 1);
    if (p != i) std::swap(shapes[static_cast<size_t>(i)], shapes[static_cast<size_t>(p)]);
  }
}

void NestShuffleChunk(TNestState& S, int32_t c) {
  ShuffleNestOrder(S.NestGenOrder.Item.at(static_cast<size_t>(c)).Shape);
}

void NestRun(TNestState& S) {
  ResetNestSheets(S);
  TLumraParameters& P = S.LumraParameters;
  const int32_t count = S.NestRecords.Count;
  std::unique_ptr<TNestRun> run;
  try {
    if (P.Media_Container && count > 0 && !S.NestRecords.Shape[0].AnglesSRR.Item.empty()) {
      const TNestRectInt& R = S.NestRecords.Shape[0].AnglesSRR.Item[0].Rect;
      P.Media_W = static_cast<uint16_t>(std::clamp<int64_t>(static_cast<int64_t>(R.Right) - R.Left + 20, 10, 65535));
      P.Media_H = static_cast<uint16_t>(std::clamp<int64_t>(static_cast<int64_t>(R.Top) - R.Bottom + 20, 10, 65535));
      S.NestRecords.Shape[0].Place.EnableToPlace = false;
    }
    if (!P.G_Enable) {
      P.G_Group = static_cast<uint16_t>(std::clamp(count, 1, 65535));
      P.G_Mut = 1;
    } else if (P.G_Time > 0) {
      P.G_Group = static_cast<uint16_t>(std::clamp(count, 1, 65535));
      P.G_Mut = 99000;
    }
    run = std::make_unique<TNestRun>(S);
    run->AddNestSheet();

    const int32_t groups = S.NestColorOrder.Count;
    for (int32_t g = 0; g < groups; ++g) {
      TOrder order = S.NestColorOrder.Item[static_cast<size_t>(g)].Shape;
      if (P.G_Enable || !P.PreserveOrd) SortNestOrderBySize(S, order);
      FindLookAlikes(S, order);
      const int32_t n = static_cast<int32_t>(order.size());
      const int32_t size = std::max<int32_t>(P.G_Group, 1);
      S.NestGenOrder = TGenOrder{};
      for (int32_t start = 0; start < n; start += size) {
        TGenSingleOrder chunk;
        for (int32_t k = start; k < std::min(start + size, n); ++k) chunk.Shape.push_back({order[k]});
        chunk.ShapeCount = static_cast<int32_t>(chunk.Shape.size());
        S.NestGenOrder.Item.push_back(std::move(chunk));
      }
      S.NestGenOrder.Count = static_cast<int32_t>(S.NestGenOrder.Item.size());

      for (int32_t c = 0; c < S.NestGenOrder.Count; ++c) {
        const ProgressOfRun progress(S, g, groups, c, S.NestGenOrder.Count);
        if (P.Media_Container && c == 0) S.NestRecords.Shape[0].AnglesSRR.Count = 1;
        if (P.G_Enable) {
          SearchChunk(S, *run, c, progress);
        } else {
          const std::vector<TGenOneShape>& chunk = S.NestGenOrder.Item[static_cast<size_t>(c)].Shape;
          bool pruned = false;
          PlaceChunk(*run, chunk, P.Media_Container && c == 0, nullptr, pruned,
                     [&](size_t k) { progress.Iteration(0, 1, k, chunk.size(), 0); });
        }
        if (S.NestErrorFlag) break;
      }
      if (NestStopRequested(S)) break;
      AfterGroup(*run);
    }
  } catch (const std::exception& e) {
    // The run stops; what it placed so far is kept for the preview and the
    // failure is reported by the dialog.
    S.NestFailure = e.what();
    S.NestErrorFlag = true;
  }
  if (run) {
    S.NestSheets = std::move(run->Sheets);
    for (size_t i = 0; i < S.NestRecords.Shape.size() && i < run->Place.size(); ++i) {
      TNestOneRec& r = S.NestRecords.Shape[i];
      r.Place = run->Place[i];
      r.PlaceTemp = run->Place[i];
      // The zero-distance outline where the shape lies.
      if (!r.Place.placed || !run->HighRes[i]) continue;
      const std::vector<TNestPlacedSbp>& outline = *run->HighRes[i];
      for (size_t s = 0; s < r.Sbp.size() && s < outline.size(); ++s) {
        TNestSbpOneRec& sbp = r.Sbp[s];
        const TNestPlacedSbp& placed = outline[s];
        sbp.HighResNodeRect = placed.HighResNodeRect;
        for (size_t k = 0; k < sbp.HighResSeg.size() && k < placed.Seg.size(); ++k) {
          THighResSeg& seg = sbp.HighResSeg[k];
          const TNestPlacedSeg& ps = placed.Seg[k];
          if (ps.Node.size() != seg.Node.size()) continue;
          for (size_t p = 0; p < seg.Node.size(); ++p) {
            seg.Node[p].X = ps.Node[p].X;
            seg.Node[p].Y = ps.Node[p].Y;
          }
          seg.NodeRect = ps.NodeRect;
        }
      }
    }
  }
  ResetNestProgress(S);
}

}  // namespace zelk
