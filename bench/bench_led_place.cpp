// LED placement and output on a large sign: the 26 capital letters of
// DejaVu Sans, 1 m high, modules of 8 x 8 mm every 10 mm along their
// outlines, and the module shapes made in the stand-in host.
//
//   BM_PlaceLetters             the LEDs of every path of the letters
//                               (PlaceLEDsAlongPath with the overlap skip
//                               on), then RemoveOverlappingLEDs (0) on all
//                               of them, as "LEDs on curve" does
//   BM_RemoveOverlapping        RemoveOverlappingLEDs alone on those LEDs
//                               (each LED compared with the kept LEDs of
//                               its cell and the cells around it)
//   BM_RemoveOverlappingPairs   the same removal comparing every later LED
//                               with every kept one; it reports whether it
//                               kept the same LEDs in the same order
//                               (same_survivors)
//   BM_CreateLEDShapes          5,000 modules 30 x 20 with six diodes made
//                               by CreateLEDShapes (one undo step)
//   BM_CreatePlainRectangles    5,000 plain HostCreateRectangle in one
//                               command group
// Each runs once.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/LEDOverlapPairs.h"
#include "platform/base/ZelkPaths.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/standin/StandinDocument.h"
#include "platform/standin/StandinHost.h"
#include "plugin/core/HostConnection.h"
#include "plugin/signs/LED2014CatalogForm.h"
#include "plugin/signs/LED2014WaitForm.h"
#include "tests/plugin/centerline/GlyphOutlines.h"

namespace zelk {
namespace {

constexpr double kLetterHeight = 1000, kSpacing = 10, kModule = 8;
constexpr int kModules = 5000;

// The letters A to Z side by side, 100 mm apart.
const std::vector<std::unique_ptr<TZelkOneCurve>>& Letters() {
  static const std::vector<std::unique_ptr<TZelkOneCurve>> letters = [] {
    std::vector<std::unique_ptr<TZelkOneCurve>> out;
    double left = 0;
    for (char c = 'A'; c <= 'Z'; ++c) {
      std::unique_ptr<TZelkOneCurve> letter = test::GlyphCurve(std::string(1, c), "DejaVu Sans", kLetterHeight);
      const TRectDbl box = letter->BoundBox();
      for (int32_t i = 0; i < letter->PathCount(); ++i) letter->GetPath(i).Move(left - box.Left, 0);
      left += box.Right - box.Left + kLetterHeight / 10;
      out.push_back(std::move(letter));
    }
    return out;
  }();
  return letters;
}

void PlaceOptions() {
  LEDOptions = {};
  LEDOptions.LEDIndex = 0;
  LEDOptions.LEDWidth = kModule;
  LEDOptions.LEDHeight = kModule;
  LEDOptions.BetweenCenters = true;
  LEDOptions.FixIntersections = true;
}

// The LEDs of every path of the letters, before the overlap removal.
TOneLEDArr PlaceAll() {
  TOneLEDArr all, leds;
  for (const auto& letter : Letters())
    for (int32_t i = 0; i < letter->PathCount(); ++i) {
      PlaceLEDsAlongPath(letter->GetPath(i), 0, -1, kModule, kModule, kSpacing, -1, true, leds);
      all.insert(all.end(), leds.begin(), leds.end());
    }
  return all;
}

void BM_PlaceLetters(benchmark::State& state) {
  Letters();
  PlaceOptions();
  size_t placed = 0;
  for (auto _ : state) {
    PlacedLEDs = PlaceAll();
    placed = PlacedLEDs.size();
    RemoveOverlappingLEDs(0);
    benchmark::DoNotOptimize(PlacedLEDs.data());
  }
  state.counters["placed"] = static_cast<double>(placed);
  state.counters["kept"] = static_cast<double>(PlacedLEDs.size());
}
BENCHMARK(BM_PlaceLetters)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RemoveOverlapping(benchmark::State& state) {
  PlaceOptions();
  const TOneLEDArr all = PlaceAll();
  for (auto _ : state) {
    PlacedLEDs = all;
    RemoveOverlappingLEDs(0);
    benchmark::DoNotOptimize(PlacedLEDs.data());
  }
  state.counters["leds"] = static_cast<double>(all.size());
  state.counters["kept"] = static_cast<double>(PlacedLEDs.size());
}
BENCHMARK(BM_RemoveOverlapping)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RemoveOverlappingPairs(benchmark::State& state) {
  PlaceOptions();
  const TOneLEDArr all = PlaceAll();
  TOneLEDArr kept;
  for (auto _ : state) {
    kept = bench::RemoveByPairs(all, 0);
    benchmark::DoNotOptimize(kept.data());
  }
  PlacedLEDs = all;
  RemoveOverlappingLEDs(0);
  const bool same = bench::SameLEDs(kept, PlacedLEDs);
  state.counters["kept"] = static_cast<double>(kept.size());
  state.counters["same_survivors"] = same ? 1 : 0;
}
BENCHMARK(BM_RemoveOverlappingPairs)->Iterations(1)->Unit(benchmark::kMillisecond);

// A stand-in host with an empty drawing of 2 x 1 m, and a Zelk folder of
// the run's own.
struct Host {
  std::shared_ptr<StandinApplication> app = StandinApplication::Create();
  std::shared_ptr<StandinDocument> doc = StandinDocument::Create(2000, 1000);
  Host() {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("zelk-bench-led-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    SetZelkRoot(root);
    FinalizeHostConnection();
    InstallStandinHost(app);
    app->AddDocument(doc);
    THostState hostState;
    GetHostState(hostState);
    HostSetDocumentUnit(doc, HostUnit::Millimeter);
  }
  ~Host() {
    FinalizeHostConnection();
    InstallStandinHost(nullptr);
  }
};

// 5,000 places 40 mm apart in rows of 50.
std::vector<std::pair<double, double>> Places() {
  std::vector<std::pair<double, double>> out;
  for (int i = 0; i < kModules; ++i) out.emplace_back(20 + 40 * (i % 50), 20 + 25 * (i / 50));
  return out;
}

void BM_CreateLEDShapes(benchmark::State& state) {
  Host host;
  LEDCatalog = {};
  TSingleLED module;
  module.ID = 26;
  module.Width = 30;
  module.Height = 20;
  module.Cn = 3;
  module.Rn = 2;
  LEDCatalog.Item.push_back(module);
  PlaceOptions();
  TOneLEDArr leds;
  for (auto [x, y] : Places()) {
    TOneLED led;
    led.Index = 0;
    led.X = x;
    led.Y = y;
    led.Angle = 15;
    leds.push_back(led);
  }
  for (auto _ : state) CreateLEDShapes(leds);
  state.counters["shapes"] = static_cast<double>(host.doc->TopLevelShapes().size());
  LEDCatalog = {};
}
BENCHMARK(BM_CreateLEDShapes)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CreatePlainRectangles(benchmark::State& state) {
  Host host;
  for (auto _ : state) {
    CommandGroupScope group(host.doc, "Zelk 6");
    const HostLayerRef layer = HostActiveLayer(HostApp);
    for (auto [x, y] : Places()) HostCreateRectangle(layer, x - 15, y + 10, x + 15, y - 10);
    group.Close();
  }
  state.counters["shapes"] = static_cast<double>(host.doc->TopLevelShapes().size());
}
BENCHMARK(BM_CreatePlainRectangles)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelk
