// The DXF export's work after the host has been read, on 10,000 curve
// segments: 1,250 circles of four segments (radius 2 to 60 mm), 2,500
// S-shaped curves and 2,500 quarter ellipses, spread over a sheet.
//
//   BM_Arcs/T        flattening and arc fitting, "POLYLINE (Lines + ARCs)",
//                    the ARC tolerance T micrometres (0.001 mm is the
//                    dialog's default)
//   BM_LinesOnly/T   the same with "POLYLINE (Lines only)", the POLYLINE
//                    tolerance T micrometres
//   BM_DXFText/T     writing the DXF text of the arcs export
// The counters show the segments, the pieces written (arcs and lines) and
// the flattened nodes.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "plugin/cutting/DXFForm.h"

namespace zelk {
namespace {

constexpr double kKappa = 0.5522847498307936;

TSegment Cubic(TNodeD a, TNodeD b, TNodeD c, TNodeD d) {
  TSegment s;
  s.p1 = {a.x, a.y, 0};
  s.p2 = b;
  s.p3 = c;
  s.p4 = {d.x, d.y, 0};
  s.type_ = 1;
  return s;
}

TData Drawing() {
  TData data;
  TShape& shape = data.Shape.emplace_back();
  int n = 0;
  auto place = [&](double& x, double& y) {
    x = 130.0 * (n % 40);
    y = 130.0 * (n / 40);
    ++n;
  };
  for (int i = 0; i < 1250; ++i) {
    double x, y;
    place(x, y);
    const double r = 2 + (i * 37 % 59);
    const double k = r * kKappa;
    TSubPath& sp = shape.Sbp.emplace_back();
    sp.Closed = true;
    sp.Seg = {Cubic({x + r, y}, {x + r, y + k}, {x + k, y + r}, {x, y + r}),
              Cubic({x, y + r}, {x - k, y + r}, {x - r, y + k}, {x - r, y}),
              Cubic({x - r, y}, {x - r, y - k}, {x - k, y - r}, {x, y - r}),
              Cubic({x, y - r}, {x + k, y - r}, {x + r, y - k}, {x + r, y})};
  }
  for (int i = 0; i < 2500; ++i) {
    double x, y;
    place(x, y);
    const double h = 10 + (i * 13 % 50);
    shape.Sbp.emplace_back().Seg = {Cubic({x, y}, {x + 30, y + h}, {x + 60, y - h}, {x + 90, y})};
  }
  for (int i = 0; i < 2500; ++i) {
    double x, y;
    place(x, y);
    const double a = 20 + (i * 7 % 40), b = 5 + (i * 11 % 30);
    shape.Sbp.emplace_back().Seg = {Cubic({x + a, y}, {x + a, y + b * kKappa}, {x + a * kKappa, y + b}, {x, y + b})};
  }
  return data;
}

void Run(benchmark::State& state, bool linesOnly) {
  const double tol = state.range(0) / 1000.0;
  const TData drawing = Drawing();
  TDXFExport e;
  for (auto _ : state) {
    state.PauseTiming();
    e = TDXFExport{};
    e.Params = MakeDXFExportParams(0, tol, tol, 0, linesOnly, 1, false, false, false);
    e.Data = drawing;
    state.ResumeTiming();
    if (!e.FlattenDXFData() || !e.FitArcs()) state.SkipWithError(e.FailReason.c_str());
  }
  int64_t nodes = 0;
  for (const TSubPath& sp : e.Data.Shape[0].Sbp)
    for (const TPline& pl : sp.Pline) nodes += pl.NodeCount();
  state.counters["segments"] = 10000;
  state.counters["pieces"] = e.PieceCount();
  state.counters["arcs"] = e.ArcCount();
  state.counters["nodes"] = static_cast<double>(nodes);
}

void BM_Arcs(benchmark::State& state) { Run(state, false); }
void BM_LinesOnly(benchmark::State& state) { Run(state, true); }

void BM_DXFText(benchmark::State& state) {
  TDXFExport e;
  e.Params = MakeDXFExportParams(0, 0.001, state.range(0) / 1000.0, 0, false, 1, false, false, false);
  e.Data = Drawing();
  if (!e.FlattenDXFData() || !e.FitArcs()) state.SkipWithError(e.FailReason.c_str());
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = e.DXFText();
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["pieces"] = e.PieceCount();
  state.counters["bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BM_Arcs)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesOnly)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DXFText)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelk
