// The finger-joint shape tool's Apply (the whole run: finger layout, base
// notches, wall strips with slots, placement) beside the approximation of
// the same input (ApproximateShapes, level 8, which the launcher does once
// before the dialog opens), on
//
//   BM_SignApply/N, BM_SignApproximate/N   the sample sign's letters O, D
//       and A repeated to N outlines (fingers of 3 to 10 mm, 2 mm sheet)
//   BM_CircleApply/D, BM_CircleApproximate/D   a circle of D mm across at
//       fingers of 3 mm (2 m: about 1,000 periods), one stretch
//   BM_WavyApply/L, BM_WavyApproximate/L   a closed wavy band L mm long made
//       of a cubic every 10 mm (a traced outline: more segments as it
//       grows), fingers of 3 mm
//
// "period" is the time per finger period of the run.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "platform/standin/StandinDocument.h"
#include "platform/standin/StandinShape.h"
#include "platform/standin/StandinSvg.h"
#include "plugin/panels/FingerJointShapeFormEngine.h"

#ifndef ZELK_SOURCE_DIR
#define ZELK_SOURCE_DIR "."
#endif

namespace zelk {
namespace {

constexpr int32_t kLevel = 8;

std::string ReadText(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return {};
  std::string text;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  std::fclose(f);
  return text;
}

// The letters of the sample sign as the collection reads them: one shape
// each, millimetres with Y upwards.
std::unique_ptr<TZelkShapes> SignLetters() {
  const auto doc = ParseSvgDocument(ReadText(std::string(ZELK_SOURCE_DIR) + "/examples/sign.svg"), "sign.svg");
  auto letters = std::make_unique<TZelkShapes>();
  for (const StandinShapePtr& s : doc->TopLevelShapes()) {
    if (s->State().Name == "Frame") continue;
    TZelkOneShape shape;
    for (const standin::SubPathData& sp : s->OutlineCurveMM().SubPaths) {
      TZelkOnePath path;
      for (size_t k = 0; k < sp.Segments.size(); ++k) {
        const standin::NodeData& a = sp.Nodes[k];
        const standin::NodeData& b = sp.Nodes[sp.EndIndex(k)];
        const standin::SegmentData& g = sp.Segments[k];
        TZelkOneSegment seg;
        if (g.Type == standin::kCurveSegment) seg.MakeCurve(a.X, a.Y, g.SX, g.SY, g.EX, g.EY, b.X, b.Y);
        else seg.MakeLine(a.X, a.Y, b.X, b.Y);
        path.AddSegment(seg);
      }
      shape.Curve().AddPath(path);
    }
    letters->AddShape(shape, false);
  }
  return letters;
}

// The letters repeated in rows until there are `outlines` paths.
std::unique_ptr<TZelkShapes> Sign(int64_t outlines) {
  const std::unique_ptr<TZelkShapes> letters = SignLetters();
  auto out = std::make_unique<TZelkShapes>();
  int64_t count = 0;
  for (int64_t copy = 0; count < outlines; ++copy) {
    for (int32_t i = 0; i < letters->ShapeCount() && count < outlines; ++i) {
      std::unique_ptr<TZelkOneShape> s = letters->GetShape(i).GetCopy();
      s->Move(300.0 * static_cast<double>(copy % 20), -120.0 * static_cast<double>(copy / 20));
      count += s->Curve().PathCount();
      out->AddShape(*s, false);
    }
  }
  return out;
}

std::unique_ptr<TZelkShapes> Circle(double diameter) {
  auto out = std::make_unique<TZelkShapes>();
  TZelkOneShape s;
  s.Curve().AddPathCircle(0, 0, diameter / 2);
  out->AddShape(s, false);
  return out;
}

// A closed band round a circle of the length, its radius waving by 3 mm
// every 40 mm, of a cubic every 10 mm.
std::unique_ptr<TZelkShapes> Wavy(double length) {
  const double pi = std::numbers::pi;
  const int n = static_cast<int>(length / 10);
  const double R = length / (2 * pi);
  auto point = [&](double u) {
    const double r = R + 3 * std::sin(2 * pi * u * length / 40);
    return TNodeSimple{r * std::cos(2 * pi * u), r * std::sin(2 * pi * u)};
  };
  TZelkOnePath path;
  for (int k = 0; k < n; ++k) {
    const double u0 = static_cast<double>(k) / n, u1 = static_cast<double>(k + 1) / n;
    const TNodeSimple a = point(u0), b = point(u1 == 1 ? 0 : u1);
    const TNodeSimple c1 = point(u0 + (u1 - u0) / 3), c2 = point(u0 + 2 * (u1 - u0) / 3);
    // Controls through the thirds: a smooth enough band for the test.
    TZelkOneSegment seg;
    seg.MakeCurve(a.X, a.Y, c1.X, c1.Y, c2.X, c2.Y, b.X, b.Y);
    path.AddSegment(seg);
  }
  TZelkOneShape s;
  s.Curve().AddPath(path);
  auto out = std::make_unique<TZelkShapes>();
  out->AddShape(s, false);
  return out;
}

TFingerShapeParams SignParams() {
  TFingerShapeParams p;
  p.FMaterialWidth = 2;
  p.FDepth = 20;
  p.FMinFinger = 3;
  p.FMaxFinger = 10;
  return p;
}

TFingerShapeParams FineParams() {
  TFingerShapeParams p;
  p.FMinFinger = 3;
  p.FMaxFinger = 3;
  return p;
}

// The finger periods of a run: one piece per tab.
int64_t Periods(const TFingerShapeParams& params, TZelkShapes& input) {
  TFingerShapeParams p = params;
  p.FSeparateFingers = true;
  const std::unique_ptr<TZelkShapes> out = BuildFingerJointShapes(p, input);
  // Per shape: the pieces, the strips and the plain outline.
  int64_t n = 0;
  for (int32_t i = 0; i < out->ShapeCount(); i += 3) n += out->GetShape(i).Curve().PathCount();
  return n;
}

void RunApply(benchmark::State& state, std::unique_ptr<TZelkShapes> input, const TFingerShapeParams& params) {
  input->ApproximateShapes(kLevel, true);
  const int64_t periods = Periods(params, *input);
  for (auto _ : state) {
    std::unique_ptr<TZelkShapes> out = BuildFingerJointShapes(params, *input);
    benchmark::DoNotOptimize(out);
    state.PauseTiming();
    out.reset();
    state.ResumeTiming();
  }
  state.counters["periods"] = static_cast<double>(periods);
  state.counters["period"] = benchmark::Counter(
      static_cast<double>(periods), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void RunApproximate(benchmark::State& state, const std::unique_ptr<TZelkShapes>& input) {
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TZelkShapes> fresh = input->GetCopy();
    for (int32_t i = 0; i < fresh->ShapeCount(); ++i) {
      TZelkOneCurve& c = fresh->GetShape(i).Curve();
      // As collected: nothing approximated yet.
      for (int32_t k = 0; k < c.PathCount(); ++k) {
        TZelkOnePath copy(c.GetPath(k));
        TZelkOnePath raw;
        for (int32_t j = 0; j < copy.SegmentCount(); ++j) raw.AddSegment(copy.GetSegment(j));
        c.SetPath(k, raw);
      }
    }
    state.ResumeTiming();
    fresh->ApproximateShapes(kLevel, true);
    benchmark::DoNotOptimize(fresh);
    state.PauseTiming();
    fresh.reset();
    state.ResumeTiming();
  }
}

void BM_SignApply(benchmark::State& state) { RunApply(state, Sign(state.range(0)), SignParams()); }
void BM_SignApproximate(benchmark::State& state) { RunApproximate(state, Sign(state.range(0))); }
void BM_CircleApply(benchmark::State& state) {
  RunApply(state, Circle(static_cast<double>(state.range(0))), FineParams());
}
void BM_CircleApproximate(benchmark::State& state) {
  RunApproximate(state, Circle(static_cast<double>(state.range(0))));
}
void BM_WavyApply(benchmark::State& state) { RunApply(state, Wavy(static_cast<double>(state.range(0))), FineParams()); }
void BM_WavyApproximate(benchmark::State& state) { RunApproximate(state, Wavy(static_cast<double>(state.range(0)))); }

BENCHMARK(BM_SignApply)->Arg(300)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SignApproximate)->Arg(300)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CircleApply)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CircleApproximate)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WavyApply)->Arg(2000)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WavyApproximate)->Arg(2000)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelk
