// The center-line engine on the letters and digits of DejaVu Sans and DejaVu
// Sans Bold (A-Z, a-z, 0-9; capitals 200 mm high; flattened with level 4),
// the fast method beside the plain one in the same run: milliseconds per
// glyph (mean and maximum), the stages of the slowest glyph, and whether the
// fast method left exactly the plain method's state after every glyph.
//
//   bench_centerline [--stages LAST] [--repeat N] [--only CHARS] [--svg DIR]
//
// --stages: the last stage run (default 17). --repeat: runs per glyph and
// method; the fastest counts (default 3). --only: these characters instead
// (any, in both fonts).
// --svg DIR: one drawing per glyph (fast method) with the outline, the
// skeleton points, the lines or tree edges and the center lines, in mm.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "plugin/centerline/CenterLine2014Glyph.h"
#include "plugin/core/ShapesClassCurve.h"
#include "tests/plugin/centerline/GlyphOutlines.h"

namespace zelk {
namespace {

constexpr uint32_t kStages = 18;

struct GlyphRun {
  double total = 0;                        // ms for all inputs of the glyph
  std::vector<double> stage;               // ms per stage
  std::vector<std::unique_ptr<TCenterLineEngine>> engines;  // one per input, as left
  std::vector<std::unique_ptr<TZelkOneCurve>> outputs;
  int32_t paths = 0;
  int32_t freeEnds = 0;
};

GlyphRun RunGlyph(const std::vector<std::unique_ptr<TZelkOneCurve>>& inputs, TCenterLineMethod method,
                  uint32_t last) {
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
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      run.stage[s] += ms;
      run.total += ms;
      if (r == -1) break;
    }
    run.paths += center->PathCount();
    run.freeEnds += test::FreeEnds(*center);
    engine->GlyphCurve = nullptr;
    engine->CenterCurve = nullptr;
    run.engines.push_back(std::move(engine));
    run.outputs.push_back(std::move(center));
  }
  return run;
}

// Raster coordinate to millimetres.
double ToMm(double r, double scale, int32_t origin) { return (r - 5) / scale / 10000 + origin / 10000.0; }

void WriteSvg(const std::string& file, const std::vector<std::unique_ptr<TZelkOneCurve>>& inputs,
              const GlyphRun& run) {
  TRectDbl box = EmptyRectDbl();
  for (const auto& in : inputs) FoldRectIntoRect(box, in->BoundBox());
  const double margin = 10;
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\""
      << (box.Right - box.Left + 2 * margin) * 2 << "\" height=\"" << (box.Top - box.Bottom + 2 * margin) * 2
      << "\" viewBox=\"" << box.Left - margin << ' ' << -box.Top - margin << ' ' << box.Right - box.Left + 2 * margin
      << ' ' << box.Top - box.Bottom + 2 * margin << "\">\n<rect x=\"" << box.Left - margin << "\" y=\""
      << -box.Top - margin << "\" width=\"100%\" height=\"100%\" fill=\"white\"/>\n<g transform=\"scale(1,-1)\">\n";
  for (size_t i = 0; i < inputs.size(); ++i) {
    TZelkOneCurve& in = *inputs[i];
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
    const TCenterLineEngine& e = *run.engines[i];
    if (e.GlyphScale <= 0) continue;
    auto x = [&](double col) { return ToMm(col, e.GlyphScale, e.GlyphOrigin.X); };
    auto y = [&](double row) { return ToMm(row, e.GlyphScale, e.GlyphOrigin.Y); };
    const bool points = e.PointCount > 0 && e.SkeletonPoints.size() >= 2 * static_cast<size_t>(e.PointCount);
    if (points && e.Polynomials.empty()) {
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
        out << "<circle cx=\"" << x(e.PointCol(k)) << "\" cy=\"" << y(e.PointRow(k))
            << "\" r=\"1\" fill=\"#000\"/>\n";
    }
    TZelkOneCurve& center = *run.outputs[i];
    for (int32_t p = 0; p < center.PathCount(); ++p) {
      TZelkOnePath& path = center.GetPath(p);
      out << "<path fill=\"none\" stroke=\"#008000\" stroke-width=\"1.2\" d=\"";
      for (int32_t s = 0; s < path.SegmentCount(); ++s) {
        const TZelkOneSegment& seg = path.GetSegment(s);
        if (s == 0) out << 'M' << x(seg.StartNode().X) << ' ' << y(seg.StartNode().Y) << ' ';
        out << 'C' << x(seg.StartControlNode().X) << ' ' << y(seg.StartControlNode().Y) << ' '
            << x(seg.EndControlNode().X) << ' ' << y(seg.EndControlNode().Y) << ' ' << x(seg.EndNode().X) << ' '
            << y(seg.EndNode().Y) << ' ';
      }
      out << "\"/>\n";
      for (int32_t s = 0; s < path.SegmentCount(); ++s) {
        const TZelkOneSegment& seg = path.GetSegment(s);
        for (const TNodeSimple& n : {seg.StartNode(), seg.EndNode()})
          out << "<circle cx=\"" << x(n.X) << "\" cy=\"" << y(n.Y) << "\" r=\"1.2\" fill=\"#008000\"/>\n";
      }
    }
  }
  out << "</g>\n</svg>\n";
  std::ofstream(file) << out.str();
}

struct MethodSummary {
  double sum = 0, max = 0;
  std::string slowest;
  std::vector<double> slowestStages;
};

int Main(int argc, char** argv) {
  uint32_t last = 17;
  int repeat = 3;
  std::string only, svgDir;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--stages" && i + 1 < argc)
      last = static_cast<uint32_t>(std::min(17, std::max(0, std::atoi(argv[++i]))));
    else if (a == "--repeat" && i + 1 < argc)
      repeat = std::max(1, std::atoi(argv[++i]));
    else if (a == "--only" && i + 1 < argc)
      only = argv[++i];
    else if (a == "--svg" && i + 1 < argc)
      svgDir = argv[++i];
    else {
      std::fprintf(stderr, "usage: bench_centerline [--stages LAST] [--repeat N] [--only CHARS] [--svg DIR]\n");
      return 2;
    }
  }
  if (!svgDir.empty()) std::filesystem::create_directories(svgDir);

  MethodSummary summary[2];
  int glyphs = 0, same = 0, paths = 0, freeEnds = 0;
  std::vector<std::string> differing;
  std::vector<test::GlyphCase> cases = test::BenchmarkGlyphs();
  if (!only.empty()) {
    cases.clear();
    for (const char* font : {"DejaVu Sans", "DejaVu Sans Bold"})
      for (char c : only) cases.push_back({font, std::string(1, c)});
  }
  for (const test::GlyphCase& g : cases) {
    auto curve = test::GlyphCurve(g.character, g.font);
    auto inputs = test::GlyphInputs(*curve);
    const std::string name = g.font.substr(7) + " " + g.character;
    GlyphRun runs[2];
    for (int m = 0; m < 2; ++m) {
      const TCenterLineMethod method = m == 0 ? TCenterLineMethod::Fast : TCenterLineMethod::Plain;
      for (int r = 0; r < repeat; ++r) {
        GlyphRun run = RunGlyph(inputs, method, last);
        if (r == 0 || run.total < runs[m].total) runs[m] = std::move(run);
      }
      MethodSummary& s = summary[m];
      s.sum += runs[m].total;
      if (runs[m].total > s.max) {
        s.max = runs[m].total;
        s.slowest = name;
        s.slowestStages = runs[m].stage;
      }
    }
    ++glyphs;
    paths += runs[0].paths;
    freeEnds += runs[0].freeEnds;
    bool equal = runs[0].engines.size() == runs[1].engines.size();
    std::string difference;
    for (size_t k = 0; equal && k < runs[0].engines.size(); ++k)
      equal = test::SameEngineState(*runs[0].engines[k], *runs[1].engines[k], difference);
    if (equal) ++same;
    else differing.push_back(name + " (" + difference + ")");
    if (!svgDir.empty()) {
      std::string file = g.font;
      file.erase(std::remove(file.begin(), file.end(), ' '), file.end());
      WriteSvg(svgDir + "/" + file + "-" + g.character + ".svg", inputs, runs[0]);
    }
  }
  if (glyphs == 0) return 0;

  std::printf("Center-line engine, stages 0-%u: %d glyphs (DejaVu Sans and Sans Bold; capitals 200 mm; level 4)\n",
              last, glyphs);
  std::printf("%-6s %14s %14s  %s\n", "method", "mean ms/glyph", "max ms/glyph", "slowest glyph");
  for (int m = 0; m < 2; ++m)
    std::printf("%-6s %14.3f %14.3f  %s\n", m == 0 ? "fast" : "plain", summary[m].sum / glyphs, summary[m].max,
                summary[m].slowest.c_str());
  std::printf("speed-up (mean): %.1fx\n", summary[1].sum / std::max(summary[0].sum, 1e-9));
  std::printf("\nstages of the slowest glyph (ms): fast %s, plain %s\n", summary[0].slowest.c_str(),
              summary[1].slowest.c_str());
  std::printf("%-6s %10s %10s\n", "stage", "fast", "plain");
  for (uint32_t s = 0; s <= last; ++s)
    std::printf("%-6u %10.3f %10.3f\n", s, summary[0].slowestStages[s], summary[1].slowestStages[s]);
  if (last == 17) std::printf("\ncenter-line paths: %d, free ends: %d\n", paths, freeEnds);
  std::printf("\nfast equals plain: %d of %d glyphs\n", same, glyphs);
  for (const std::string& d : differing) std::printf("  differs: %s\n", d.c_str());
  return same == glyphs ? 0 : 1;
}

}  // namespace
}  // namespace zelk

int main(int argc, char** argv) { return zelk::Main(argc, argv); }
