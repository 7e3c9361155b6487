// The neon layouts on a word of ten letters 1 m high (DejaVu Sans), each
// letter a curve of its own, in the stand-in host, beside Clipper doing
// the bare offsets of the same outlines.
//
//   BM_NeonTubes14               BuildNeonTubes with 14 tubes across the
//                                strokes (7 rings 5 mm apart, the first 5 mm
//                                inside), corners rounded (5 mm), every ring
//                                divided (1500 mm pieces) and marked with
//                                doublebacks: one undo step
//   BM_ClipperOffsetsOfTheWord   ClipperOffset alone: the same 7 inward
//                                offsets of the letters' flattened areas
//   BM_NeonFill5mm               BuildNeonFill at 5 mm spacing, 30 degrees
// Each runs once; the host's share is the difference between the first two.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <clipper.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/ZelkPaths.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapes.h"
#include "platform/standin/StandinArea.h"
#include "platform/standin/StandinDocument.h"
#include "platform/standin/StandinHost.h"
#include "platform/standin/StandinShape.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostRoutines.h"
#include "plugin/signs/Neon2014Form.h"

namespace zelk {
namespace {

const std::string kWord = "NEONSIGNAB";
constexpr double kLetterPoints = 3900;  // capitals about 1 m high
constexpr int kRings = 7;
constexpr double kGap = 5, kDistance = 5;

// A stand-in host with the word, every letter a curve of its own and
// selected, and a Zelk folder of the run's own.
struct Sign {
  std::shared_ptr<StandinApplication> app = StandinApplication::Create();
  std::shared_ptr<StandinDocument> doc = app->NewDocument(12000, 2000);
  std::vector<HostShapeRef> letters;

  Sign() {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("zelk-bench-neon-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    SetZelkRoot(root);
    FinalizeHostConnection();
    InstallStandinHost(app);
    THostState state;
    GetHostState(state);
    HostSetDocumentUnit(doc, HostUnit::Millimeter);
    const HostLayerRef layer = doc->ActiveLayer();
    for (size_t i = 0; i < kWord.size(); ++i)
      letters.push_back(HostCreateArtisticText(layer, 100 + 1100.0 * static_cast<double>(i), 200, kWord.substr(i, 1), 0,
                                               -1, "DejaVu Sans", kLetterPoints));
    HostClearSelection(doc);
    for (const HostShapeRef& s : letters) HostSelectShape(s);
    ConvertSelectionToCurves(true);
  }
  ~Sign() {
    FinalizeHostConnection();
    InstallStandinHost(nullptr);
  }
  size_t Shapes() const { return doc->TopLevelShapes().size(); }
};

// Runs layout once per iteration on a fresh sign with the parameters set
// by prepare, timing only the layout; counts the shapes it made.
template <class Prepare, class Layout>
void RunOnFreshSign(benchmark::State& state, Prepare prepare, Layout layout) {
  size_t made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto sign = std::make_unique<Sign>();
    const size_t before = sign->Shapes();
    NeonParameters = TNeonParameters{};
    prepare(NeonParameters);
    state.ResumeTiming();
    layout();
    state.PauseTiming();
    made = sign->Shapes() - before;
    sign.reset();
    state.ResumeTiming();
  }
  state.counters["shapes_made"] = static_cast<double>(made);
}

void BM_NeonTubes14(benchmark::State& state) {
  RunOnFreshSign(
      state,
      [](TNeonParameters& P) {
        P.TubeCount = 2 * kRings;
        P.Clearence = kGap;
        P.TubeDistance = static_cast<int>(kDistance);
        P.RoundCorner = true;
        P.TubeRoundD = 5;
        P.AutoSeparate = true;
        P.CreateBack = true;
      },
      [] { BuildNeonTubes(); });
}
BENCHMARK(BM_NeonTubes14)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ClipperOffsetsOfTheWord(benchmark::State& state) {
  size_t paths = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto sign = std::make_unique<Sign>();
    std::vector<ClipperLib::Paths> areas;
    for (const StandinShapePtr& s : sign->doc->TopLevelShapes()) areas.push_back(standin::ShapeArea(*s, 1e-3, true));
    state.ResumeTiming();
    paths = 0;
    for (const ClipperLib::Paths& area : areas)
      for (int k = 0; k < kRings; ++k) {
        ClipperLib::ClipperOffset offset(4, 1000);
        offset.AddPaths(area, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
        ClipperLib::Paths out;
        offset.Execute(out, -(kGap + k * kDistance) * 1e6);
        paths += out.size();
        benchmark::DoNotOptimize(out);
      }
    state.PauseTiming();
    sign.reset();
    state.ResumeTiming();
  }
  state.counters["rings"] = static_cast<double>(paths);
}
BENCHMARK(BM_ClipperOffsetsOfTheWord)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_NeonFill5mm(benchmark::State& state) {
  RunOnFreshSign(
      state,
      [](TNeonParameters& P) {
        P.TubeDistance = 5;
        P.Clearence = kGap;
      },
      [] { BuildNeonFill(30); });
}
BENCHMARK(BM_NeonFill5mm)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelk

BENCHMARK_MAIN();
