// LED fills on a word of ten DejaVu Sans capitals ("ZELKSIGNED"), 10 mm
// between centres, at four heights: about 1,000, 10,000 and 100,000 grid
// points of the letters' insets, and 2 m high (the sign of a shop front).
// The argument is the letters' height in millimetres; every run fills the
// whole word once.
//
//   BM_MatrixFill, BM_ShiftedFill,   the fills as the LED tool runs them in
//   BM_IslandFill, BM_AutoMatchFill  the stand-in host: insets, contours,
//                                    rows cut to the letters, LEDs (no
//                                    module shapes: the catalogue is empty)
//   BM_MatrixGrid, BM_ShiftedGrid    the grid step alone on the insets read
//                                    once (box test, then the banded inside
//                                    test of each letter)
//   BM_MatrixGridPlain,              the baseline beside them: every grid
//   BM_ShiftedGridPlain              point of each inset's box tested by an
//                                    even-odd crossing count over its whole
//                                    flattened outline, no box test; it
//                                    reports whether it found the same LEDs
//                                    (same_leds: those it finds otherwise,
//                                    differ, all lie within 0.001 mm of an
//                                    outline, differ_on_outline, which the
//                                    shape model counts as outside)
//   BM_RandomPickRemoval             random pick, 5,000 tries a letter, and
//                                    the overlap removal with the letters'
//                                    cells (RemoveOverlappingLEDs)
//   BM_RandomPickRemovalPairs        the same removal comparing every later
//                                    LED with every kept one; it reports
//                                    whether the same LEDs stayed
//                                    (same_survivors)
//
// Counters: candidates = grid points tried, leds = LEDs placed.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bench/LEDOverlapPairs.h"
#include "platform/base/Random.h"
#include "platform/base/ZelkPaths.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostEffects.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/standin/StandinDocument.h"
#include "platform/standin/StandinHost.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/ShapesClassShapes.h"
#include "plugin/signs/LED2014CatalogForm.h"
#include "plugin/signs/LED2014WaitForm.h"
#include "tests/plugin/centerline/GlyphOutlines.h"

namespace zelk {
namespace {

constexpr double kPitch = 10;
constexpr int32_t kRandomTries = 5000;
const char* const kWord = "ZELKSIGNED";

// A drawing of the word, its letters' height apart, in a stand-in host
// with a Zelk folder of the run's own; every letter is selected.
struct WordHost {
  std::shared_ptr<StandinApplication> app = StandinApplication::Create();
  std::shared_ptr<StandinDocument> doc;
  explicit WordHost(double height) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("zelk-bench-led-fill-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    SetZelkRoot(root);
    doc = StandinDocument::Create(12 * height, 2 * height);
    FinalizeHostConnection();
    InstallStandinHost(app);
    app->AddDocument(doc);
    THostState hostState;
    GetHostState(hostState);
    HostSetDocumentUnit(doc, HostUnit::Millimeter);
    double left = height / 10;
    for (const char* c = kWord; *c; ++c) {
      std::unique_ptr<TZelkOneCurve> letter = test::GlyphCurve(std::string(1, *c), "DejaVu Sans", height);
      const TRectDbl box = letter->BoundBox();
      for (int32_t i = 0; i < letter->PathCount(); ++i) letter->GetPath(i).Move(left - box.Left, height / 2);
      left += box.Right - box.Left + height / 10;
      HostSelectShape(letter->CreateIDrawShape());
    }
  }
  ~WordHost() {
    FinalizeHostConnection();
    InstallStandinHost(nullptr);
  }
};

void FillOptions(int32_t type) {
  LEDCatalog = {};
  LEDOptions = {};
  LEDOptions.LEDIndex = 0;
  LEDOptions.BetweenCenters = true;
  LEDOptions.FixIntersections = false;
  LEDFillParameters = {};
  LEDFillParameters.FillType = type;
  LEDFillParameters.FillSpacing = kPitch;
  LEDFillParameters.FillRowDistance = kPitch;
  LEDFillParameters.AutoMatch = type == -1;
  if (type == -1) LEDFillParameters.FillType = 0;
  LEDMode = 1;
}

// The insets of the word's letters, read once as the matrix fill reads
// them, approximated.
void Insets(WordHost& host, TZelkShapes& area) {
  CommandGroupScope group(host.doc, "insets", GroupEnd::Undo);
  const HostShapesRef selected = HostShapeShapes(HostSelectionShape(HostApp));
  const HostColorRef black = HostCreateRGBColor(HostApp, 0, 0, 0);
  for (int i = 1; i <= HostShapesCount(selected); ++i) {
    const HostEffectRef contour =
        HostCreateContour(HostShapesItem(selected, i), HostContourDirection::Inside, 0.01, 1, 0, black, black, black, 0,
                          0, HostContourEnd::Square, HostContourCorner::Mitre, 0);
    if (HostContourValue16(contour))
      area.AddShapeFromCDR(HostShapesItem(HostRangeShapes(HostSeparateEffect(contour)), 1), false);
  }
  group.Close();
  area.ApproximateShapes(4, true);
}

// The plain test: a crossing count over every edge of the flattened
// outline, rings taken together.
bool PlainInside(const std::vector<std::vector<TNodeSimple>>& rings, double x, double y) {
  bool inside = false;
  for (const auto& r : rings)
    for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++)
      if ((r[i].Y > y) != (r[j].Y > y) && x < (r[j].X - r[i].X) * (y - r[i].Y) / (r[j].Y - r[i].Y) + r[i].X)
        inside = !inside;
  return inside;
}

std::vector<std::vector<TNodeSimple>> Rings(TZelkOneCurve& curve) {
  std::vector<std::vector<TNodeSimple>> rings;
  for (int32_t p = 0; p < curve.PathCount(); ++p) {
    TZelkOnePath& path = curve.GetPath(p);
    if (!path.Closed()) continue;
    std::vector<TNodeSimple> ring;
    for (int32_t s = 0; s < path.SegmentCount(); ++s) {
      const TZelkOneSegment& seg = path.GetSegment(s);
      for (int32_t k = 0; k + 1 < seg.ApproxNodeCount(); ++k) ring.push_back(seg.GetApproxNode(k));
    }
    if (ring.size() >= 3) rings.push_back(std::move(ring));
  }
  return rings;
}

// The grid of the matrix fill over the area's box, every point tested
// plainly; the LEDs' centres.
std::vector<TNodeSimple> PlainGrid(TZelkOneShape& area, bool shift, int64_t& tried) {
  double pr = 0, pc = 0;
  std::vector<TNodeSimple> out;
  if (!LEDGridSteps(shift, pr, pc)) return out;
  const auto rings = Rings(area.Curve());
  const TRectDbl box = area.BoundBox();
  const int64_t i0 = static_cast<int64_t>(std::trunc(box.Bottom / pr)) - 1;
  const int64_t i1 = static_cast<int64_t>(std::trunc(box.Top / pr)) + 1;
  const int64_t j0 = static_cast<int64_t>(std::trunc(box.Left / pc)) - 1;
  const int64_t j1 = static_cast<int64_t>(std::trunc(box.Right / pc)) + 1;
  for (int64_t i = i0; i <= i1; ++i)
    for (int64_t j = j0; j <= j1; ++j) {
      ++tried;
      const double h = shift && i % 2 == 0 ? 0 : 0.5;
      const double x = (static_cast<double>(j) + h) * pc, y = static_cast<double>(i) * pr;
      if (PlainInside(rings, x, y)) out.push_back({x, y});
    }
  return out;
}

void GridBench(benchmark::State& state, bool shift, bool plain) {
  const double height = static_cast<double>(state.range(0));
  WordHost host(height);
  FillOptions(shift ? 1 : 0);
  TZelkShapes area;
  Insets(host, area);
  int64_t tried = 0;
  std::vector<TNodeSimple> plainLEDs;
  for (auto _ : state) {
    tried = 0;
    PlacedLEDs.clear();
    plainLEDs.clear();
    for (int32_t i = 0; i < area.ShapeCount(); ++i) {
      if (plain) {
        const std::vector<TNodeSimple> found = PlainGrid(area.GetShape(i), shift, tried);
        plainLEDs.insert(plainLEDs.end(), found.begin(), found.end());
      } else {
        tried += MatrixFillShape(area.GetShape(i), shift, 0);
      }
    }
    benchmark::DoNotOptimize(PlacedLEDs.data());
  }
  state.counters["candidates"] = static_cast<double>(tried);
  if (plain) {
    state.counters["leds"] = static_cast<double>(plainLEDs.size());
    // The grid's points as the fill finds them (to within a nanometre: the
    // fill turns the grid by its angle), and those of them the baseline
    // does not find or finds beside them.
    PlacedLEDs.clear();
    for (int32_t i = 0; i < area.ShapeCount(); ++i) MatrixFillShape(area.GetShape(i), shift, 0);
    std::set<std::pair<int64_t, int64_t>> fill, base;
    const auto key = [](double x, double y) {
      return std::pair{static_cast<int64_t>(std::llround(x * 1e3)), static_cast<int64_t>(std::llround(y * 1e3))};
    };
    for (const TOneLED& led : PlacedLEDs) fill.insert(key(led.X, led.Y));
    for (const TNodeSimple& p : plainLEDs) base.insert(key(p.X, p.Y));
    // A point within 0.001 of an outline is outside for the shape model
    // and may be inside for the plain count.
    size_t differ = 0, onOutline = 0;
    const auto count = [&](const std::set<std::pair<int64_t, int64_t>>& a,
                           const std::set<std::pair<int64_t, int64_t>>& b) {
      for (const auto& k : a) {
        if (b.count(k)) continue;
        ++differ;
        const double x = static_cast<double>(k.first) / 1e3, y = static_cast<double>(k.second) / 1e3;
        for (int32_t i = 0; i < area.ShapeCount(); ++i)
          if (area.GetShape(i).Curve().DistanceToPoint(x, y) < 0.0011) {
            ++onOutline;
            break;
          }
      }
    };
    count(fill, base);
    count(base, fill);
    state.counters["same_leds"] = differ == onOutline ? 1 : 0;
    state.counters["differ"] = static_cast<double>(differ);
    state.counters["differ_on_outline"] = static_cast<double>(onOutline);
  } else {
    state.counters["leds"] = static_cast<double>(PlacedLEDs.size());
  }
}

void BM_MatrixGrid(benchmark::State& state) { GridBench(state, false, false); }
void BM_MatrixGridPlain(benchmark::State& state) { GridBench(state, false, true); }
void BM_ShiftedGrid(benchmark::State& state) { GridBench(state, true, false); }
void BM_ShiftedGridPlain(benchmark::State& state) { GridBench(state, true, true); }

// The letters' heights: about 1,000, 10,000 and 100,000 grid points, and
// the word 2 m high.
#define ZELK_HEIGHTS Arg(110)->Arg(350)->Arg(1100)->Arg(2000)
BENCHMARK(BM_MatrixGrid)->ZELK_HEIGHTS->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatrixGridPlain)->ZELK_HEIGHTS->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShiftedGrid)->ZELK_HEIGHTS->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShiftedGridPlain)->ZELK_HEIGHTS->Iterations(1)->Unit(benchmark::kMillisecond);

void FillBench(benchmark::State& state, int32_t type, void (*fill)()) {
  WordHost host(static_cast<double>(state.range(0)));
  FillOptions(type);
  for (auto _ : state) {
    fill();
    benchmark::DoNotOptimize(PlacedLEDs.data());
  }
  state.counters["leds"] = static_cast<double>(PlacedLEDs.size());
}

void BM_MatrixFill(benchmark::State& state) { FillBench(state, 0, RunLEDFillMethod); }
void BM_ShiftedFill(benchmark::State& state) { FillBench(state, 1, RunLEDFillMethod); }
void BM_IslandFill(benchmark::State& state) { FillBench(state, 2, RunLEDFillMethod); }
void BM_AutoMatchFill(benchmark::State& state) { FillBench(state, -1, RunLEDFillMethod); }
BENCHMARK(BM_MatrixFill)->ZELK_HEIGHTS->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShiftedFill)->ZELK_HEIGHTS->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IslandFill)->ZELK_HEIGHTS->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoMatchFill)->ZELK_HEIGHTS->Iterations(1)->Unit(benchmark::kMillisecond);

// Random pick on the insets of the 2 m word, 5,000 tries a letter, LEDs
// 8 x 8 mm between edges 10 mm apart.
TOneLEDArr RandomPicks() {
  WordHost host(2000);
  FillOptions(5);
  LEDOptions.BetweenCenters = false;
  LEDOptions.LEDWidth = LEDOptions.LEDHeight = 8;
  TZelkShapes area;
  Insets(host, area);
  FixRandomSeed(17);
  PlacedLEDs.clear();
  for (int32_t i = 0; i < area.ShapeCount(); ++i) RandomPickShape(area.GetShape(i), kRandomTries);
  ReleaseRandomSeed();
  return PlacedLEDs;
}

void BM_RandomPickRemoval(benchmark::State& state) {
  const TOneLEDArr picks = RandomPicks();
  for (auto _ : state) {
    PlacedLEDs = picks;
    RemoveOverlappingLEDs(kPitch, false);
    benchmark::DoNotOptimize(PlacedLEDs.data());
  }
  state.counters["picked"] = static_cast<double>(picks.size());
  state.counters["kept"] = static_cast<double>(PlacedLEDs.size());
}
BENCHMARK(BM_RandomPickRemoval)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RandomPickRemovalPairs(benchmark::State& state) {
  const TOneLEDArr picks = RandomPicks();
  TOneLEDArr kept;
  for (auto _ : state) {
    kept = bench::RemoveByPairs(picks, kPitch);
    benchmark::DoNotOptimize(kept.data());
  }
  PlacedLEDs = picks;
  RemoveOverlappingLEDs(kPitch, false);
  const bool same = bench::SameLEDs(kept, PlacedLEDs);
  state.counters["picked"] = static_cast<double>(picks.size());
  state.counters["kept"] = static_cast<double>(kept.size());
  state.counters["same_survivors"] = same ? 1 : 0;
}
BENCHMARK(BM_RandomPickRemovalPairs)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelk
