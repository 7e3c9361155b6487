// The center lines of the letters and digits of DejaVu Sans and DejaVu Sans
// Bold (A-Z, a-z, 0-9; capitals 200 mm high; flattened with level 4), three
// ways side by side:
//
//   fast   BuildCenterLine as the tools call it (goal: under 5 ms a glyph)
//   plain  BuildCenterLine with the engine's plain, cell-by-cell reading
//   naive  a plain thinning: Zhang-Suen thinning of the same 300 x 300
//          fill, chained into polylines through the cells' middles
//
// The time of fast is also given as a multiple of naive's in the same run,
// a figure that a busy machine changes far less than the milliseconds.
//
// each measured against a reference: the glyph filled at 8 times that
// resolution, thinned, each cell with its exact distance to the outline,
// corner spurs pruned (branches from a free end shorter than twice the
// distance at their root). Per glyph and method: milliseconds; mean and
// largest distance from the line to the reference; coverage (share of the
// reference's points within one cell of a line, and within two); the
// symmetric Hausdorff distance;
// the mean signed x and y offset of the line from the reference; the length
// of line outside the glyph; paths and free ends (path ends that touch no
// other node). Distances in mm and in cells (a cell: the engine's raster
// cell of the glyph's largest part, its larger side over 290). Then totals
// per method, and the engine's stages (mean over the glyphs, and for the
// slowest), with a check that both readings leave the same engine state.
//
//   bench_centerline [--stages LAST] [--repeat N] [--only CHARS] [--font NAME]...
//                    [--cap MM] [--svg DIR]
//
// --stages: the last stage run (default 17); below 17 only the engine's
// times and states are reported. --repeat: runs per glyph and method; the
// fastest counts (default 3). --only: these characters instead (any, in
// both fonts, or in the fonts --font names). --cap: the capitals' height in
// mm (default 200). --svg DIR: one drawing per glyph in mm: the outline, the
// reference (blue dots), the naive lines (orange), the fast lines (green,
// with their nodes) and the plain ones (dashed); with --stages below 17 the
// engine's points and lines or tree edges as the run left them.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/CenterLineReference.h"
#include "plugin/centerline/CenterLine2014Form.h"
#include "plugin/centerline/CenterLine2014Glyph.h"
#include "plugin/core/ShapesClassCurve.h"
#include "tests/plugin/centerline/GlyphOutlines.h"

namespace zelk {
namespace {

using bench::LineMetrics;
using bench::Polyline;
using bench::Pt;
using bench::ReferencePoint;
using bench::Region;

constexpr uint32_t kStages = 18;

double Ms(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The fastest of repeat runs of work, in ms.
double Fastest(int repeat, const std::function<void()>& work) {
  double best = std::numeric_limits<double>::infinity();
  for (int r = 0; r < repeat; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    work();
    best = std::min(best, Ms(t0));
  }
  return best;
}

// ---- The engine stage by stage ---------------------------------------------------

struct GlyphRun {
  double total = 0;                                         // ms for all inputs of the glyph
  std::vector<double> stage;                                // ms per stage
  std::vector<std::unique_ptr<TCenterLineEngine>> engines;  // one per input, as left
  std::vector<std::unique_ptr<TZelkOneCurve>> outputs;      // raster coordinates
};

GlyphRun RunGlyph(const std::vector<std::unique_ptr<TZelkOneCurve>>& inputs, TCenterLineMethod method, uint32_t last) {
  GlyphRun run;
  run.stage.assign(kStages, 0.0);
  for (const auto& input : inputs) {
    auto glyph = input->GetCopy();
    auto center = std::make_unique<TZelkOneCurve>();
    auto engine = std::make_unique<TCenterLineEngine>(method);
    engine->GlyphCurve = glyph.get();
    engine->CenterCurve = center.get();
    engine->ResetCenterLine();
    for (uint32_t s = 0; s <= last; ++s) {
      const auto t0 = std::chrono::steady_clock::now();
      const int32_t r = engine->RunCenterLineStage(s);
      const double ms = Ms(t0);
      run.stage[s] += ms;
      run.total += ms;
      if (r == -1) break;
    }
    engine->GlyphCurve = nullptr;
    engine->CenterCurve = nullptr;
    run.engines.push_back(std::move(engine));
    run.outputs.push_back(std::move(center));
  }
  return run;
}

// ---- Lines as polylines ----------------------------------------------------------

// A curve's paths: their nodes (for ends and counts) and fine samples (for
// distances).
struct Lines {
  std::vector<Polyline> nodes;
  std::vector<Polyline> samples;
};

Lines CurveLines(TZelkOneCurve& curve, double step) {
  Lines out;
  for (int32_t p = 0; p < curve.PathCount(); ++p) {
    TZelkOnePath& path = curve.GetPath(p);
    Polyline nodes, samples;
    for (int32_t s = 0; s < path.SegmentCount(); ++s) {
      const TZelkOneSegment& seg = path.GetSegment(s);
      const TNodeSimple a = seg.StartNode(), c1 = seg.StartControlNode(), c2 = seg.EndControlNode(), b = seg.EndNode();
      if (s == 0) {
        nodes.push_back({a.X, a.Y});
        samples.push_back({a.X, a.Y});
      }
      nodes.push_back({b.X, b.Y});
      const double hull = std::hypot(c1.X - a.X, c1.Y - a.Y) + std::hypot(c2.X - c1.X, c2.Y - c1.Y) +
                          std::hypot(b.X - c2.X, b.Y - c2.Y);
      const int32_t n = seg.Type_() == 0 ? 1 : std::max(1, static_cast<int32_t>(std::ceil(hull / step)));
      for (int32_t k = 1; k <= n; ++k) {
        const double t = static_cast<double>(k) / n, u = 1 - t;
        if (seg.Type_() == 0) {
          samples.push_back({b.X, b.Y});
        } else {
          samples.push_back({u * u * u * a.X + 3 * u * u * t * c1.X + 3 * u * t * t * c2.X + t * t * t * b.X,
                             u * u * u * a.Y + 3 * u * u * t * c1.Y + 3 * u * t * t * c2.Y + t * t * t * b.Y});
        }
      }
    }
    if (nodes.empty()) continue;
    out.nodes.push_back(std::move(nodes));
    out.samples.push_back(std::move(samples));
  }
  return out;
}

bool Same(Pt a, Pt b) { return std::abs(a.x - b.x) < 1e-9 && std::abs(a.y - b.y) < 1e-9; }

// Ends of open paths that no other node touches (of another path, or of
// the same path where it comes back to its own junction).
int32_t FreeEnds(const std::vector<Polyline>& paths) {
  int32_t free = 0;
  for (size_t i = 0; i < paths.size(); ++i) {
    const Polyline& p = paths[i];
    if (p.size() < 2 || Same(p.front(), p.back())) continue;
    for (const size_t e : {size_t{0}, p.size() - 1}) {
      bool touched = false;
      for (size_t j = 0; j < paths.size() && !touched; ++j)
        for (size_t k = 0; k < paths[j].size() && !touched; ++k)
          touched = !(j == i && k == e) && Same(paths[j][k], p[e]);
      if (!touched) ++free;
    }
  }
  return free;
}

// ---- One glyph ---------------------------------------------------------------------

struct Part {
  Region region;
  std::vector<uint8_t> fill;  // the engine's 300 x 300 fill
  int32_t width = 0, height = 0;
  double scale = 0;
  TGlyphOrigin origin;
};

// The engine's regions of a glyph: rings, raster cell and origin, fill.
std::vector<Part> Parts(const std::vector<std::unique_ptr<TZelkOneCurve>>& inputs) {
  std::vector<Part> parts;
  for (const auto& input : inputs) {
    Part part;
    for (int32_t p = 0; p < input->PathCount(); ++p) {
      TZelkOnePath& path = input->GetPath(p);
      Polyline ring;
      for (int32_t s = 0; s < path.SegmentCount(); ++s) {
        const TZelkOneSegment& seg = path.GetSegment(s);
        for (int32_t k = s == 0 ? 0 : 1; k < seg.ApproxNodeCount(); ++k)
          ring.push_back({seg.GetApproxNode(k).X, seg.GetApproxNode(k).Y});
      }
      if (ring.size() >= 3) part.region.rings.push_back(std::move(ring));
    }
    auto glyph = input->GetCopy();
    TCenterLineEngine engine;
    engine.GlyphCurve = glyph.get();
    engine.ResetCenterLine();
    if (engine.RunCenterLineStage(0) == -1) continue;
    part.scale = engine.GlyphScale;
    part.origin = engine.GlyphOrigin;
    part.region.cell = 1 / (engine.GlyphScale * 10000);
    part.region.originX = engine.GlyphOrigin.X / 10000.0;
    part.region.originY = engine.GlyphOrigin.Y / 10000.0;
    part.fill = engine.FillRaster;
    part.width = engine.RasterWidth;
    part.height = engine.RasterHeight;
    parts.push_back(std::move(part));
  }
  return parts;
}

// The naive baseline on the engine's fill of each part.
std::vector<Polyline> NaiveLines(const std::vector<std::unique_ptr<TZelkOneCurve>>& inputs) {
  std::vector<Polyline> lines;
  for (const auto& input : inputs) {
    auto glyph = input->GetCopy();
    TCenterLineEngine engine;
    engine.GlyphCurve = glyph.get();
    engine.ResetCenterLine();
    if (engine.RunCenterLineStage(0) == -1) continue;
    bench::Grid grid{engine.RasterWidth, engine.RasterHeight, engine.FillRaster};
    bench::ZhangSuenThin(grid);
    for (const auto& chain : bench::ChainCells(grid)) {
      Polyline line;
      for (const auto& [row, col] : chain)
        line.push_back({CenterLineCellToModel(col, engine.GlyphScale, engine.GlyphOrigin.X),
                        CenterLineCellToModel(row, engine.GlyphScale, engine.GlyphOrigin.Y)});
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

enum { kFast, kPlain, kNaive, kMethods };
constexpr const char* kMethodNames[kMethods] = {"fast", "plain", "naive"};

struct MethodResult {
  double ms = 0;
  Lines lines;
  LineMetrics metrics;
  int32_t paths = 0;
  int32_t freeEnds = 0;
};

void WritePath(std::ostream& out, const Polyline& line, const char* style) {
  out << "<path fill=\"none\" " << style << " d=\"";
  for (size_t i = 0; i < line.size(); ++i) out << (i == 0 ? 'M' : 'L') << line[i].x << ' ' << line[i].y << ' ';
  out << "\"/>\n";
}

// The drawing of a glyph: outline, and either the full comparison or the
// engine's state as a shortened run left it.
void WriteSvg(const std::string& file, const std::vector<std::unique_ptr<TZelkOneCurve>>& inputs,
              const std::vector<ReferencePoint>* reference, const MethodResult* results, const GlyphRun& run) {
  TRectDbl box = EmptyRectDbl();
  for (const auto& in : inputs) FoldRectIntoRect(box, in->BoundBox());
  const double margin = 10;
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\""
      << (box.Right - box.Left + 2 * margin) * 2 << "\" height=\"" << (box.Top - box.Bottom + 2 * margin) * 2
      << "\" viewBox=\"" << box.Left - margin << ' ' << -box.Top - margin << ' ' << box.Right - box.Left + 2 * margin
      << ' ' << box.Top - box.Bottom + 2 * margin << "\">\n<rect x=\"" << box.Left - margin << "\" y=\""
      << -box.Top - margin << "\" width=\"100%\" height=\"100%\" fill=\"white\"/>\n<g transform=\"scale(1,-1)\">\n";
  for (const auto& input : inputs) {
    TZelkOneCurve& in = *input;
    out << "<path fill=\"#e8e8e8\" fill-rule=\"evenodd\" stroke=\"#888\" stroke-width=\"0.4\" d=\"";
    for (int32_t p = 0; p < in.PathCount(); ++p) {
      TZelkOnePath& path = in.GetPath(p);
      bool first = true;
      for (int32_t s = 0; s < path.SegmentCount(); ++s) {
        const TZelkOneSegment& seg = path.GetSegment(s);
        for (int32_t k = 0; k < seg.ApproxNodeCount(); ++k) {
          const TNodeSimple n = seg.GetApproxNode(k);
          out << (first ? 'M' : 'L') << n.X << ' ' << n.Y << ' ';
          first = false;
        }
      }
      out << "Z ";
    }
    out << "\"/>\n";
  }
  if (reference && results) {
    for (const ReferencePoint& r : *reference)
      out << "<circle cx=\"" << r.p.x << "\" cy=\"" << r.p.y << "\" r=\"" << r.cell / 3 << "\" fill=\"#3060e0\"/>\n";
    for (const Polyline& line : results[kNaive].lines.samples)
      WritePath(out, line, "stroke=\"#f08000\" stroke-width=\"0.6\"");
    for (const Polyline& line : results[kFast].lines.samples)
      WritePath(out, line, "stroke=\"#008000\" stroke-width=\"1.2\"");
    for (const Polyline& nodes : results[kFast].lines.nodes)
      for (const Pt n : nodes)
        out << "<circle cx=\"" << n.x << "\" cy=\"" << n.y << "\" r=\"1.2\" fill=\"#008000\"/>\n";
    for (const Polyline& line : results[kPlain].lines.samples)
      WritePath(out, line, "stroke=\"#000\" stroke-width=\"0.4\" stroke-dasharray=\"2 2\"");
  } else {
    for (size_t i = 0; i < run.engines.size(); ++i) {
      const TCenterLineEngine& e = *run.engines[i];
      if (e.GlyphScale <= 0) continue;
      auto x = [&](double col) { return CenterLineCellToModel(col, e.GlyphScale, e.GlyphOrigin.X); };
      auto y = [&](double row) { return CenterLineCellToModel(row, e.GlyphScale, e.GlyphOrigin.Y); };
      if (e.PointCount <= 0 || e.SkeletonPoints.size() < 2 * static_cast<size_t>(e.PointCount)) continue;
      const bool lines = e.LineCount > 0;
      const std::vector<uint16_t>& pairs = lines ? e.Lines : e.TreeEdges;
      const int32_t n = lines ? e.LineCount : e.EdgeCount;
      for (int32_t k = 0; k < n; ++k) {
        const int32_t a = pairs[2 * static_cast<size_t>(k)], b = pairs[2 * static_cast<size_t>(k) + 1];
        if (a >= e.PointCount || b >= e.PointCount) continue;
        out << "<line x1=\"" << x(e.PointCol(a)) << "\" y1=\"" << y(e.PointRow(a)) << "\" x2=\"" << x(e.PointCol(b))
            << "\" y2=\"" << y(e.PointRow(b)) << "\" stroke=\"" << (lines ? "#d02020" : "#2040d0")
            << "\" stroke-width=\"0.8\"/>\n";
      }
      for (int32_t k = 0; k < e.PointCount; ++k)
        out << "<circle cx=\"" << x(e.PointCol(k)) << "\" cy=\"" << y(e.PointRow(k)) << "\" r=\"1\" fill=\"#000\"/>\n";
    }
  }
  out << "</g>\n</svg>\n";
  std::ofstream(file) << out.str();
}

// ---- Report --------------------------------------------------------------------------

struct Totals {
  int32_t glyphs = 0, lineless = 0;
  double ms = 0, msMax = 0;
  double mean = 0, meanCells = 0, max = 0, maxCells = 0;
  double coverage = 0, coverage2 = 0, hausdorff = 0, hausdorffCells = 0, hausdorffMax = 0, hausdorffMaxCells = 0;
  double offsetX = 0, offsetY = 0;
  double outside = 0, outsideCells = 0;
  int32_t paths = 0, freeEnds = 0;
  std::string slowest;
};

void Add(Totals& t, const MethodResult& r, double cell, const std::string& name) {
  ++t.glyphs;
  t.ms += r.ms;
  if (r.ms > t.msMax) {
    t.msMax = r.ms;
    t.slowest = name;
  }
  t.paths += r.paths;
  t.freeEnds += r.freeEnds;
  t.outside += r.metrics.outside;
  t.outsideCells += r.metrics.outside / cell;
  t.coverage += r.metrics.coverage;
  t.coverage2 += r.metrics.coverage2;
  if (std::isnan(r.metrics.mean)) {
    ++t.lineless;
    return;
  }
  const LineMetrics& m = r.metrics;
  t.mean += m.mean;
  t.meanCells += m.mean / cell;
  t.max = std::max(t.max, m.max);
  t.maxCells = std::max(t.maxCells, m.max / cell);
  t.hausdorff += m.hausdorff;
  t.hausdorffCells += m.hausdorff / cell;
  t.hausdorffMax = std::max(t.hausdorffMax, m.hausdorff);
  t.hausdorffMaxCells = std::max(t.hausdorffMaxCells, m.hausdorff / cell);
  t.offsetX += m.offsetX / cell;
  t.offsetY += m.offsetY / cell;
}

int Main(int argc, char** argv) {
  uint32_t last = 17;
  int repeat = 3;
  std::string only, svgDir;
  std::vector<std::string> fonts;
  double capHeight = 200;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--stages" && i + 1 < argc) last = static_cast<uint32_t>(std::min(17, std::max(0, std::atoi(argv[++i]))));
    else if (a == "--repeat" && i + 1 < argc) repeat = std::max(1, std::atoi(argv[++i]));
    else if (a == "--only" && i + 1 < argc) only = argv[++i];
    else if (a == "--svg" && i + 1 < argc) svgDir = argv[++i];
    else if (a == "--font" && i + 1 < argc) fonts.push_back(argv[++i]);
    else if (a == "--cap" && i + 1 < argc) capHeight = std::max(1.0, std::atof(argv[++i]));
    else {
      std::fprintf(stderr,
                   "usage: bench_centerline [--stages LAST] [--repeat N] [--only CHARS] [--font NAME]... [--cap MM] "
                   "[--svg DIR]\n");
      return 2;
    }
  }
  if (!svgDir.empty()) std::filesystem::create_directories(svgDir);
  const bool full = last == 17;

  std::vector<test::GlyphCase> cases = test::BenchmarkGlyphs();
  if (fonts.empty()) fonts = {"DejaVu Sans", "DejaVu Sans Bold"};
  if (!only.empty()) {
    cases.clear();
    for (const std::string& font : fonts)
      for (char c : only) cases.push_back({font, std::string(1, c)});
  }

  if (full)
    std::printf("%-12s %-5s %8s %15s %15s %6s %6s %15s %6s %6s %8s %5s %4s\n", "glyph", "way", "ms", "mean mm (cell)",
                "max mm (cell)", "cov %", "cov2 %", "Hausd mm (cell)", "dx c", "dy c", "out mm", "paths", "ends");
  Totals totals[kMethods];
  double engineSum[2] = {0, 0}, engineMax[2] = {0, 0};
  std::string engineSlowest[2];
  std::vector<double> slowestStages[2],
      stageSum[2] = {std::vector<double>(kStages, 0.0), std::vector<double>(kStages, 0.0)};
  int glyphs = 0, same = 0;
  std::vector<std::string> differing, unequalLines;
  const TCenterLineOptions quiet[2] = {{.Method = TCenterLineMethod::Fast, .ProcessMessages = {}},
                                       {.Method = TCenterLineMethod::Plain, .ProcessMessages = {}}};

  for (const test::GlyphCase& g : cases) {
    auto curve = test::GlyphCurve(g.character, g.font, capHeight);
    auto inputs = test::GlyphInputs(*curve);
    const std::string name = g.font.substr(7) + " " + g.character;
    ++glyphs;

    // The engine stage by stage, both readings.
    GlyphRun runs[2];
    for (int m = 0; m < 2; ++m) {
      runs[m] = RunGlyph(inputs, m == 0 ? TCenterLineMethod::Fast : TCenterLineMethod::Plain, last);
      engineSum[m] += runs[m].total;
      for (uint32_t st = 0; st < kStages; ++st) stageSum[m][st] += runs[m].stage[st];
      if (runs[m].total > engineMax[m]) {
        engineMax[m] = runs[m].total;
        engineSlowest[m] = name;
        slowestStages[m] = runs[m].stage;
      }
    }
    bool equal = runs[0].engines.size() == runs[1].engines.size();
    std::string difference;
    for (size_t k = 0; equal && k < runs[0].engines.size(); ++k)
      equal = test::SameEngineState(*runs[0].engines[k], *runs[1].engines[k], difference);
    if (equal) ++same;
    else differing.push_back(name + " (" + difference + ")");

    std::string file = g.font;
    file.erase(std::remove(file.begin(), file.end(), ' '), file.end());
    file = svgDir + "/" + file + "-" + g.character + ".svg";
    if (!full) {
      if (!svgDir.empty()) WriteSvg(file, inputs, nullptr, nullptr, runs[0]);
      continue;
    }

    // The three ways against the reference.
    const std::vector<Part> parts = Parts(inputs);
    std::vector<Region> regions;
    double cell = 0;
    std::vector<ReferencePoint> reference;
    for (const Part& part : parts) {
      regions.push_back(part.region);
      cell = std::max(cell, part.region.cell);
      const std::vector<ReferencePoint> more = bench::ReferenceSkeleton(part.region);
      reference.insert(reference.end(), more.begin(), more.end());
    }
    if (cell <= 0) continue;

    MethodResult results[kMethods];
    std::unique_ptr<TZelkOneCurve> built[2];
    for (int m = 0; m < 2; ++m) {
      results[m].ms = Fastest(repeat, [&] { built[m] = BuildCenterLine(*curve, quiet[m]); });
      results[m].lines = CurveLines(*built[m], cell / 4);
    }
    if (!test::SameCurves(*built[0], *built[1])) unequalLines.push_back(name);
    std::vector<Polyline> naive;
    results[kNaive].ms = Fastest(repeat, [&] { naive = NaiveLines(inputs); });
    results[kNaive].lines.nodes = naive;
    results[kNaive].lines.samples = naive;

    for (int m = 0; m < kMethods; ++m) {
      MethodResult& r = results[m];
      r.metrics = bench::MeasureLines(r.lines.samples, reference, regions, cell);
      r.paths = static_cast<int32_t>(r.lines.nodes.size());
      r.freeEnds = FreeEnds(r.lines.nodes);
      Add(totals[m], r, cell, name);
      const LineMetrics& x = r.metrics;
      std::printf("%-12s %-5s %8.3f %7.3f (%5.2f) %7.3f (%5.2f) %6.1f %6.1f %7.3f (%5.2f) %6.2f %6.2f %8.2f %5d %4d\n",
                  name.c_str(), kMethodNames[m], r.ms, x.mean, x.mean / cell, x.max, x.max / cell, 100 * x.coverage,
                  100 * x.coverage2, x.hausdorff, x.hausdorff / cell, x.offsetX / cell, x.offsetY / cell, x.outside,
                  r.paths, r.freeEnds);
    }
    if (!svgDir.empty()) WriteSvg(file, inputs, &reference, results, runs[0]);
  }
  if (glyphs == 0) return 0;

  if (full) {
    std::printf(
        "\nTotals over %d glyphs (DejaVu Sans and Sans Bold; capitals 200 mm; level 4). Means are per glyph;\n"
        "cells are each glyph's raster cell; dx, dy: mean signed offset from the reference.\n",
        glyphs);
    std::printf("%-5s %9s %9s %15s %15s %6s %6s %15s %15s %6s %6s %8s %6s %6s %5s\n", "way", "mean ms", "max ms",
                "mean mm (cell)", "max mm (cell)", "cov %", "cov2 %", "Hausd mm (cell)", "Hmax mm (cell)", "dx c",
                "dy c", "out mm", "paths", "ends", "none");
    for (int m = 0; m < kMethods; ++m) {
      const Totals& t = totals[m];
      const double n = std::max(1, t.glyphs), lined = std::max(1, t.glyphs - t.lineless);
      std::printf(
          "%-5s %9.3f %9.3f %7.3f (%5.2f) %7.3f (%5.2f) %6.1f %6.1f %7.3f (%5.2f) %7.3f (%5.2f) %6.2f %6.2f %8.1f "
          "%6d %6d %5d\n",
          kMethodNames[m], t.ms / n, t.msMax, t.mean / lined, t.meanCells / lined, t.max, t.maxCells,
          100 * t.coverage / n, 100 * t.coverage2 / n, t.hausdorff / lined, t.hausdorffCells / lined, t.hausdorffMax,
          t.hausdorffMaxCells, t.offsetX / lined, t.offsetY / lined, t.outside, t.paths, t.freeEnds, t.lineless);
    }
    std::printf("slowest: fast %s, plain %s, naive %s\n", totals[kFast].slowest.c_str(), totals[kPlain].slowest.c_str(),
                totals[kNaive].slowest.c_str());
    const double fastMs = totals[kFast].ms / glyphs, naiveMs = totals[kNaive].ms / glyphs;
    std::printf(
        "BuildCenterLine, fast: mean %.3f ms a glyph (goal under 5 ms: %s), %.2f times the plain thinning of "
        "the same rasters in this run (naive, %.3f ms)\n",
        fastMs, fastMs < 5 ? "met" : "missed", fastMs / std::max(naiveMs, 1e-9), naiveMs);
    std::printf("fast and plain lines identical: %d of %d glyphs\n", glyphs - static_cast<int>(unequalLines.size()),
                glyphs);
    for (const std::string& d : unequalLines) std::printf("  lines differ: %s\n", d.c_str());
  }

  std::printf("\nEngine stages 0-%u, one run per glyph and reading:\n", last);
  std::printf("%-6s %14s %14s  %s\n", "method", "mean ms/glyph", "max ms/glyph", "slowest glyph");
  for (int m = 0; m < 2; ++m)
    std::printf("%-6s %14.3f %14.3f  %s\n", m == 0 ? "fast" : "plain", engineSum[m] / glyphs, engineMax[m],
                engineSlowest[m].c_str());
  std::printf("speed-up (mean): %.1fx\n", engineSum[1] / std::max(engineSum[0], 1e-9));
  std::printf("stages (ms): mean over the glyphs, and of the slowest glyph (fast %s, plain %s)\n",
              engineSlowest[0].c_str(), engineSlowest[1].c_str());
  std::printf("%-6s %10s %10s %10s %10s\n", "stage", "fast", "plain", "slow fast", "slow plain");
  for (uint32_t s = 0; s <= last; ++s)
    std::printf("%-6u %10.3f %10.3f %10.3f %10.3f\n", s, stageSum[0][s] / glyphs, stageSum[1][s] / glyphs,
                slowestStages[0][s], slowestStages[1][s]);
  std::printf("fast equals plain (engine state): %d of %d glyphs\n", same, glyphs);
  for (const std::string& d : differing) std::printf("  differs: %s\n", d.c_str());
  return same == glyphs && unequalLines.empty() ? 0 : 1;
}

}  // namespace
}  // namespace zelk

int main(int argc, char** argv) { return zelk::Main(argc, argv); }
