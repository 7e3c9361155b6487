// Rectangle packing: each of the four strategies alone, all four on four
// threads (the tool's run), and beside them in the same run a MaxRects
// packing with the best-short-side-fit rule on the same sheets, boxes and
// rotation. Box sets:
// - random200, random1000, random5000: fixed-seed boxes of 20 to 400 mm with
//   2 mm spacing on 1000 x 1000 mm sheets, turning allowed, 10 iterations
//   (the presets' default);
// - the ESICUP strip-packing instances (the items' bounding boxes, every
//   copy), when their folder exists: $ZELK_NESTING_DATA, else
//   ../shared/nesting or ../../shared/nesting beside the source tree. The
//   strip's height is the sheet width (scaled to 1000 mm), one sheet long
//   enough for every box; turning only where the instance allows 90 degrees.
// Counters: sheets used, material used in mm ((sheets - 1) x H + the top of
// the last sheet's boxes), utilisation (box area, spacing included, over
// the sheet width times the material), for ESICUP also the density (the
// parts' true area over the same), and placed boxes. A packing with a box
// across a sheet edge, outside the width or over another box stops the
// benchmark with an error.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/Random.h"
#include "plugin/nesting/BinEngine.h"
#include "tests/plugin/nesting/RectPackCheck.h"

namespace zelk {
namespace {

struct BoxSet {
  std::string name;
  TRectNestParams params;
  TShapeData data;
  double partArea = 0;  // true area of the parts in units², 0 when the boxes are the parts
};

BoxSet RandomSet(int32_t n) {
  BoxSet set;
  set.name = "random" + std::to_string(n);
  set.params = SetRectNestParams(1000, 1000, 2, 10, false, false);
  TRandomStream random(20240700 + static_cast<uint64_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const int32_t w = 20000 + random.Random(380001), h = 20000 + random.Random(380001);
    set.data.Item.push_back({nullptr, w + 2000, h + 2000});
  }
  set.data.Count = n;
  return set;
}

std::filesystem::path NestingFolder() {
  if (const char* env = std::getenv("ZELK_NESTING_DATA")) return env;
  const std::filesystem::path source = ZELK_SOURCE_DIR;
  for (const auto& p : {source / ".." / "shared" / "nesting", source / ".." / ".." / "shared" / "nesting"})
    if (std::filesystem::is_directory(p)) return p;
  return {};
}

double PolygonArea(const nlohmann::json& points) {
  double a = 0;
  for (size_t i = 0; i + 1 < points.size(); ++i)
    a += points[i][0].get<double>() * points[i + 1][1].get<double>() -
         points[i + 1][0].get<double>() * points[i][1].get<double>();
  return std::fabs(a) / 2;
}

std::vector<BoxSet> EsicupSets() {
  std::vector<BoxSet> sets;
  const std::filesystem::path folder = NestingFolder();
  if (folder.empty()) return sets;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::ifstream in(file);
    const nlohmann::json doc = nlohmann::json::parse(in);
    BoxSet set;
    set.name = doc.at("name").get<std::string>();
    const double strip = doc.at("strip_height").get<double>();
    const double unitsPerItemUnit = 1000.0 * 1000.0 / strip;  // the strip becomes 1000 mm
    bool turn = true;
    double longest = 0;
    for (const auto& item : doc.at("items")) {
      const auto& points = item.at("shape").at("data");
      double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
      for (const auto& pt : points) {
        x0 = std::min(x0, pt[0].get<double>());
        x1 = std::max(x1, pt[0].get<double>());
        y0 = std::min(y0, pt[1].get<double>());
        y1 = std::max(y1, pt[1].get<double>());
      }
      bool quarter = false;
      for (const auto& o : item.at("allowed_orientations")) {
        const double deg = std::fmod(o.get<double>(), 180.0);
        quarter = quarter || std::fabs(deg - 90) < 1e-6;
      }
      turn = turn && quarter;
      // Across the strip is the sheet's x, along it the sheet's y.
      const int32_t w = static_cast<int32_t>(std::ceil((y1 - y0) * unitsPerItemUnit));
      const int32_t h = static_cast<int32_t>(std::ceil((x1 - x0) * unitsPerItemUnit));
      const double area = PolygonArea(points) * unitsPerItemUnit * unitsPerItemUnit;
      for (int32_t c = 0; c < item.at("demand").get<int32_t>(); ++c) {
        set.data.Item.push_back({nullptr, w, h});
        set.partArea += area;
        longest += std::max(w, h);
      }
    }
    set.data.Count = static_cast<int32_t>(set.data.Item.size()) - 1;
    // One sheet: long enough for every box stacked, within the engine's range.
    const double lengthMm = std::min(40000.0, std::ceil(longest / 1000) + 1);
    set.params = SetRectNestParams(1000, lengthMm, 0, 10, false, !turn);
    sets.push_back(std::move(set));
  }
  return sets;
}

struct Figures {
  int64_t sheets = 0;
  double materialMm = 0;
  double utilisation = 0;
  double density = 0;
  int32_t placed = 0;
};

Figures Measure(const BoxSet& set, const TNestResult& r) {
  Figures f;
  const int64_t h1000 = set.params.H1000();
  double boxArea = 0;
  int64_t lastSheet = -1, top = 0;
  for (int32_t i = 1; i <= r.ShD.Count; ++i) {
    const TShDecoded& s = r.ShD.Item[static_cast<size_t>(i)];
    if (!s.Placed) continue;
    ++f.placed;
    boxArea += static_cast<double>(s.W) * s.H;
    const int64_t sheet = s.Position.Y / h1000;
    const int64_t boxTop = s.Position.Y + (s.Position.Rotated ? s.W : s.H) - sheet * h1000;
    if (sheet > lastSheet) {
      lastSheet = sheet;
      top = boxTop;
    } else if (sheet == lastSheet) {
      top = std::max(top, boxTop);
    }
  }
  f.sheets = lastSheet + 1;
  const double material = static_cast<double>(lastSheet) * h1000 + static_cast<double>(top);
  f.materialMm = material / 1000;
  if (material > 0) {
    f.utilisation = 100 * boxArea / (static_cast<double>(set.params.W1000()) * material);
    f.density = 100 * set.partArea / (static_cast<double>(set.params.W1000()) * material);
  }
  return f;
}

void Report(benchmark::State& state, const BoxSet& set, const TNestResult& r) {
  const std::vector<std::string> faults = test::RectPackFaults(r, set.params.W1000(), set.params.H1000());
  if (!faults.empty()) {
    state.SkipWithError((set.name + ": " + faults.front()).c_str());
    return;
  }
  const Figures f = Measure(set, r);
  state.counters["sheets"] = static_cast<double>(f.sheets);
  state.counters["material_mm"] = f.materialMm;
  state.counters["util_%"] = f.utilisation;
  if (set.partArea > 0) state.counters["density_%"] = f.density;
  state.counters["placed"] = f.placed;
  state.counters["boxes"] = set.data.Count;
}

// MaxRects with the best-short-side-fit rule: the boxes, largest side
// first, each into the first sheet that can take it, at the free rectangle
// that leaves the shortest side over (then the longest); a new sheet when
// none can. The same sheets (W1000 x H1000), boxes and turning.
TNestResult MaxRectsBssf(const BoxSet& set) {
  struct Rect {
    int64_t x, y, w, h;
  };
  const int64_t sheetW = set.params.W1000(), sheetH = set.params.H1000();
  const bool turn = !set.params.FixAngle;
  const int32_t n = set.data.Count;
  std::vector<int32_t> order;
  for (int32_t i = 1; i <= n; ++i) order.push_back(i);
  auto item = [&](int32_t i) -> const TSingleShapeData& { return set.data.Item[static_cast<size_t>(i)]; };
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    const int32_t la = std::max(item(a).W, item(a).H), lb = std::max(item(b).W, item(b).H);
    if (la != lb) return la > lb;
    return std::min(item(a).W, item(a).H) > std::min(item(b).W, item(b).H);
  });
  std::vector<std::vector<Rect>> sheets;
  TNestResult r;
  r.ShD.Count = n;
  r.ShD.Item.resize(static_cast<size_t>(n) + 1);
  for (int32_t i : order) {
    TShDecoded& d = r.ShD.Item[static_cast<size_t>(i)];
    d.Index = i;
    d.W = std::max(1, item(i).W);
    d.H = std::max(1, item(i).H);
    bool done = false;
    for (size_t k = 0; k <= sheets.size() && !done; ++k) {
      if (k == sheets.size()) {
        if ((d.W > sheetW || d.H > sheetH) && (!turn || d.H > sheetW || d.W > sheetH)) break;
        sheets.push_back({Rect{0, 0, sheetW, sheetH}});
      }
      std::vector<Rect>& free = sheets[k];
      int64_t bestShort = INT64_MAX, bestLong = INT64_MAX;
      Rect best{};
      bool rotated = false;
      for (const Rect& f : free) {
        for (int rot = 0; rot < (turn ? 2 : 1); ++rot) {
          const int64_t w = rot ? d.H : d.W, h = rot ? d.W : d.H;
          if (w > f.w || h > f.h) continue;
          const int64_t sideA = f.w - w, sideB = f.h - h;
          const int64_t shortSide = std::min(sideA, sideB), longSide = std::max(sideA, sideB);
          if (shortSide < bestShort || (shortSide == bestShort && longSide < bestLong)) {
            bestShort = shortSide;
            bestLong = longSide;
            best = Rect{f.x, f.y, w, h};
            rotated = rot == 1;
          }
        }
      }
      if (bestShort == INT64_MAX) continue;
      d.Placed = true;
      d.Position = rectpack::TPosition{static_cast<int32_t>(best.x), static_cast<int32_t>(int64_t(k) * sheetH + best.y),
                                       rotated, 0};
      std::vector<Rect> next;
      for (const Rect& f : free) {
        if (best.x >= f.x + f.w || best.x + best.w <= f.x || best.y >= f.y + f.h || best.y + best.h <= f.y) {
          next.push_back(f);
          continue;
        }
        if (best.x > f.x) next.push_back({f.x, f.y, best.x - f.x, f.h});
        if (best.x + best.w < f.x + f.w) next.push_back({best.x + best.w, f.y, f.x + f.w - best.x - best.w, f.h});
        if (best.y > f.y) next.push_back({f.x, f.y, f.w, best.y - f.y});
        if (best.y + best.h < f.y + f.h) next.push_back({f.x, best.y + best.h, f.w, f.y + f.h - best.y - best.h});
      }
      free.clear();
      for (size_t a = 0; a < next.size(); ++a) {
        bool contained = false;
        for (size_t b = 0; b < next.size() && !contained; ++b) {
          if (a == b) continue;
          const Rect &p = next[a], &q = next[b];
          const bool inside = p.x >= q.x && p.y >= q.y && p.x + p.w <= q.x + q.w && p.y + p.h <= q.y + q.h;
          // Of two equal rectangles the first one stays.
          const bool same = p.x == q.x && p.y == q.y && p.w == q.w && p.h == q.h;
          contained = inside && (!same || b < a);
        }
        if (!contained) free.push_back(next[a]);
      }
      done = true;
    }
  }
  return r;
}

const std::vector<BoxSet>& Sets() {
  static const std::vector<BoxSet> sets = [] {
    std::vector<BoxSet> s{RandomSet(200), RandomSet(1000), RandomSet(5000)};
    for (BoxSet& e : EsicupSets()) s.push_back(std::move(e));
    return s;
  }();
  return sets;
}

void Register() {
  for (size_t i = 0; i < Sets().size(); ++i) {
    const std::string name = Sets()[i].name;
    const std::pair<const char*, int> strategies[] = {
        {"1_swaps", 0}, {"2_gap_fill", 1}, {"3_bands", 2}, {"4_random_orders", 3}};
    for (const auto& [label, k] : strategies) {
      benchmark::RegisterBenchmark((name + "/" + label).c_str(), [i, k = k](benchmark::State& state) {
        const BoxSet& set = Sets()[i];
        TNestResult r;
        for (auto _ : state) {
          TRandomStream random(7 + static_cast<uint64_t>(k));
          switch (k) {
            case 0: r = RectStrategySwaps(set.params, set.data, random); break;
            case 1: r = RectStrategyGapFill(set.params, set.data); break;
            case 2: r = RectStrategyBands(set.params, set.data); break;
            default: r = RectStrategyRandomOrders(set.params, set.data, random); break;
          }
          benchmark::DoNotOptimize(r.Length);
        }
        Report(state, set, r);
      })->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark((name + "/all_four_threads_best").c_str(), [i](benchmark::State& state) {
      const BoxSet& set = Sets()[i];
      TNestResult r;
      for (auto _ : state) {
        RandSeed(7);
        const std::array<TNestResult, 4> all = RunRectStrategies(set.params, set.data, 4);
        r = all[static_cast<size_t>(BestRectResult(all))];
        benchmark::DoNotOptimize(r.Length);
      }
      Report(state, set, r);
    })->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark((name + "/maxrects_bssf").c_str(), [i](benchmark::State& state) {
      const BoxSet& set = Sets()[i];
      TNestResult r;
      for (auto _ : state) {
        r = MaxRectsBssf(set);
        benchmark::DoNotOptimize(r.ShD.Count);
      }
      Report(state, set, r);
    })->Unit(benchmark::kMillisecond);
  }
}

const bool registered = (Register(), true);

}  // namespace
}  // namespace zelk
