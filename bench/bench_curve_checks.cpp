// The curve checks on a sign-sized job: 2,000 letters (outlines of a
// real font, 20 mm high, on a grid), 200 of them drawn twice (exact copies
// on top) and 200 straight lines each across one letter.
//
//   BM_DuplicateEdgesAsWritten   the duplicate-edge search as the tool runs
//                                it: every pair of shapes, paths tested by
//                                their boxes
//   BM_DuplicateEdgesBoxIndex    the same comparisons, visiting only the
//                                shapes whose boxes meet on a grid of cells;
//                                checked to leave every shape exactly as the
//                                plain search does
//   BM_IntersectionSearch        the crossing search of the tool through the
//                                stand-in host (letters and lines: exact
//                                copies would report every shared node)
//   BM_IntersectionBruteForce    every pair of the same sub-paths and
//                                segments flattened to polylines and every
//                                pair of chords tried; checked to count the
//                                same points
// The counters show the shapes, what was found and the agreement (1).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/standin/StandinHost.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/ShapesClassShapes.h"
#include "plugin/measure/CurveIntersections2014Form.h"
#include "plugin/measure/RemoveDuplicatedEdges2Form.h"

namespace zelk {
namespace {

constexpr int kLetters = 2000, kCopies = 200, kCrossings = 200;
constexpr double kTolerance = 0.001;

// The drawing, made once: letters in 50 columns, every tenth letter with a
// copy on top, and every tenth letter (the fifth of each ten) crossed by a
// line at 0.41 of its height.
struct Job {
  std::shared_ptr<StandinApplication> app = StandinApplication::Create();
  std::shared_ptr<StandinDocument> doc = app->NewDocument(1300, 1000);
  std::vector<HostShapeRef> letters, copies, lines;
  std::unique_ptr<TZelkShapes> model;  // everything, read as the tool reads it

  Job() {
    HostSetDocumentUnit(doc, HostUnit::Millimeter);
    const HostLayerRef layer = doc->ActiveLayer();
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabdeghkmnopqrsuw0123456789&";
    for (int i = 0; i < kLetters; ++i) {
      const double x = 10 + (i % 50) * 25.0, y = 10 + (i / 50) * 24.0;
      const std::string ch(1, alphabet[static_cast<size_t>(i) % alphabet.size()]);
      const HostShapeRef text = HostCreateArtisticText(layer, x, y, ch, 0, -1, "DejaVu Sans", 57);
      HostConvertToCurves(text);
      letters.push_back(text);
    }
    for (int i = 0; i < kCopies; ++i) copies.push_back(HostDuplicateShape(letters[static_cast<size_t>(i) * 10]));
    for (int i = 0; i < kCrossings; ++i) {
      const HostShapeRef& l = letters[static_cast<size_t>(i) * 10 + 5];
      const double y = HostBoxBottom(l) + 0.41 * (HostBoxTop(l) - HostBoxBottom(l));
      lines.push_back(HostCreateLineSegment(layer, HostBoxLeft(l) - 1.3, y, HostBoxRight(l) + 1.7, y));
    }
    model = std::make_unique<TZelkShapes>();
    const HostShapeRangeRef all = HostShapesAll(HostDocumentShapes(doc));
    for (int m = HostRangeCount(all); m >= 1; --m) model->AddShapeFromCDR(HostRangeItem(all, m), true);
  }
};

Job& TheJob() {
  static Job job;
  return job;
}

// ---- Duplicate edges ------------------------------------------------------------------

std::unique_ptr<TRemoveDuplicatedEdgesRun> FreshRun() {
  auto run = std::make_unique<TRemoveDuplicatedEdgesRun>();
  run->Tolerance = kTolerance;
  run->Shapes = TheJob().model->GetCopy();
  run->Changed.assign(static_cast<size_t>(run->Shapes->ShapeCount()), false);
  return run;
}

// The search, visiting for each shape only the later shapes whose boxes
// (grown by the tolerance) share a cell of a grid with its own. Boxes only
// shrink while the search cuts segments away, so the cells found at the
// start hold every shape a path box test could still accept, and the
// comparisons run in the order of the plain search.
void SearchThroughBoxIndex(TRemoveDuplicatedEdgesRun& run) {
  TZelkShapes& shapes = *run.Shapes;
  shapes.ApproximateShapes(5, true);
  const int32_t n = shapes.ShapeCount();
  constexpr double kCell = 25;
  std::map<std::pair<int, int>, std::vector<int32_t>> grid;
  std::vector<std::vector<std::pair<int, int>>> cellsOf(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    TZelkOneCurve& curve = shapes.GetShape(i).Curve();
    if (curve.PathCount() == 0) continue;
    TRectDbl box = EmptyRectDbl();
    for (int32_t p = 0; p < curve.PathCount(); ++p) FoldRectIntoRect(box, curve.GetPath(p).BoundBox());
    const int x0 = static_cast<int>(std::floor((box.Left - run.Tolerance) / kCell));
    const int x1 = static_cast<int>(std::floor((box.Right + run.Tolerance) / kCell));
    const int y0 = static_cast<int>(std::floor((box.Bottom - run.Tolerance) / kCell));
    const int y1 = static_cast<int>(std::floor((box.Top + run.Tolerance) / kCell));
    for (int x = x0; x <= x1; ++x)
      for (int y = y0; y <= y1; ++y) {
        grid[{x, y}].push_back(i);
        cellsOf[static_cast<size_t>(i)].push_back({x, y});
      }
  }
  for (int32_t i = 0; i < n; ++i) {
    std::set<int32_t> near;
    for (const auto& cell : cellsOf[static_cast<size_t>(i)])
      for (int32_t other : grid[cell])
        if (other >= i) near.insert(other);
    for (int32_t other : near) run.CompareEdgeShapes(i, other);
  }
}

std::string Outcome(const TRemoveDuplicatedEdgesRun& run) {
  std::string out;
  char buf[64];
  for (int32_t i = 0; i < run.Shapes->ShapeCount(); ++i) {
    TZelkOneCurve& curve = const_cast<TZelkOneShape&>(run.Shapes->GetShape(i)).Curve();
    out += run.Changed[static_cast<size_t>(i)] ? "*" : "-";
    for (int32_t p = 0; p < curve.PathCount(); ++p) {
      const TZelkOnePath& path = curve.GetPath(p);
      for (int32_t k = 0; k < path.SegmentCount(); ++k) {
        const TZelkOneSegment& s = path.GetSegment(k);
        std::snprintf(buf, sizeof buf, "%.9g,%.9g;", s.EndNode().X, s.EndNode().Y);
        out += buf;
      }
      out += "|";
    }
  }
  return out;
}

int ChangedCount(const TRemoveDuplicatedEdgesRun& run) {
  return static_cast<int>(std::count(run.Changed.begin(), run.Changed.end(), true));
}

void BM_DuplicateEdgesAsWritten(benchmark::State& state) {
  std::unique_ptr<TRemoveDuplicatedEdgesRun> run;
  for (auto _ : state) {
    state.PauseTiming();
    run = FreshRun();
    state.ResumeTiming();
    if (!run->RemoveDuplicateSegments()) throw std::runtime_error("the search failed");
  }
  std::unique_ptr<TRemoveDuplicatedEdgesRun> indexed = FreshRun();
  SearchThroughBoxIndex(*indexed);
  state.counters["shapes"] = run->Shapes->ShapeCount();
  state.counters["changed"] = ChangedCount(*run);
  state.counters["same_as_index"] = Outcome(*run) == Outcome(*indexed);
}

void BM_DuplicateEdgesBoxIndex(benchmark::State& state) {
  std::unique_ptr<TRemoveDuplicatedEdgesRun> run;
  for (auto _ : state) {
    state.PauseTiming();
    run = FreshRun();
    state.ResumeTiming();
    SearchThroughBoxIndex(*run);
  }
  state.counters["shapes"] = run->Shapes->ShapeCount();
  state.counters["changed"] = ChangedCount(*run);
}

// ---- Intersections --------------------------------------------------------------------

// The letters and the lines selected, the document as the tool's search
// has it (millimetres, the lower left corner as reference point).
void SelectLettersAndLines() {
  Job& job = TheJob();
  HostClearSelection(job.doc);
  for (const auto& s : job.letters) HostSelectShape(s);
  for (const auto& s : job.lines) HostSelectShape(s);
  HostSetReferencePoint(job.doc, HostRefPoint::BottomLeft);
  InstallStandinHost(job.app);
  THostState host;
  GetHostState(host);
}

struct Polyline {
  std::vector<HostPoint> Points;
  HostBox Box{1e300, 1e300, -1e300, -1e300};
};

Polyline Flatten(const HostSegmentRef& segment) {
  Polyline out;
  const HostPoint a{HostNodeX(HostSegmentStartNode(segment)), HostNodeY(HostSegmentStartNode(segment))};
  const HostPoint d{HostNodeX(HostSegmentEndNode(segment)), HostNodeY(HostSegmentEndNode(segment))};
  const HostPoint b{HostSegmentStartControlX(segment), HostSegmentStartControlY(segment)};
  const HostPoint c{HostSegmentEndControlX(segment), HostSegmentEndControlY(segment)};
  const int steps = HostSegmentType(segment) == HostSegmentKind::Line ? 1 : 64;
  for (int k = 0; k <= steps; ++k) {
    const double t = static_cast<double>(k) / steps, u = 1 - t;
    const HostPoint p = steps == 1
                            ? (k ? d : a)
                            : HostPoint{u * u * u * a.X + 3 * u * u * t * b.X + 3 * u * t * t * c.X + t * t * t * d.X,
                                        u * u * u * a.Y + 3 * u * u * t * b.Y + 3 * u * t * t * c.Y + t * t * t * d.Y};
    out.Points.push_back(p);
    out.Box.Left = std::min(out.Box.Left, p.X);
    out.Box.Right = std::max(out.Box.Right, p.X);
    out.Box.Bottom = std::min(out.Box.Bottom, p.Y);
    out.Box.Top = std::max(out.Box.Top, p.Y);
  }
  return out;
}

bool BoxesMeet(const HostBox& a, const HostBox& b) {
  return a.Left <= b.Right && b.Left <= a.Right && a.Bottom <= b.Top && b.Bottom <= a.Top;
}

// Crossings of two chains of polylines, each point once (to a micrometre).
void CrossChains(const std::vector<Polyline>& a, const std::vector<Polyline>& b, std::vector<HostPoint>& found) {
  for (const Polyline& pa : a)
    for (const Polyline& pb : b) {
      if (!BoxesMeet(pa.Box, pb.Box)) continue;
      for (size_t i = 1; i < pa.Points.size(); ++i)
        for (size_t j = 1; j < pb.Points.size(); ++j) {
          const HostPoint p = pa.Points[i - 1], r = {pa.Points[i].X - p.X, pa.Points[i].Y - p.Y};
          const HostPoint q = pb.Points[j - 1], s = {pb.Points[j].X - q.X, pb.Points[j].Y - q.Y};
          const double den = r.X * s.Y - r.Y * s.X;
          if (den == 0) continue;
          const double t = ((q.X - p.X) * s.Y - (q.Y - p.Y) * s.X) / den;
          const double u = ((q.X - p.X) * r.Y - (q.Y - p.Y) * r.X) / den;
          if (t < 0 || t > 1 || u < 0 || u > 1) continue;
          const HostPoint x{p.X + t * r.X, p.Y + t * r.Y};
          bool same = false;
          for (const HostPoint& f : found) same = same || std::hypot(f.X - x.X, f.Y - x.Y) < 1e-3;
          if (!same) found.push_back(x);
        }
    }
}

// Every pair the tool's three searches name, without its box tests,
// counted on flattened segments.
int BruteForceCount() {
  Job& job = TheJob();
  std::vector<HostShapeRef> shapes = job.letters;
  shapes.insert(shapes.end(), job.lines.begin(), job.lines.end());
  // Every sub-path as its flattened segments.
  std::vector<std::vector<std::vector<Polyline>>> flat;
  std::vector<std::vector<bool>> closed;
  for (const HostShapeRef& s : shapes) {
    auto& subPaths = flat.emplace_back();
    auto& shut = closed.emplace_back();
    const HostSubPathsRef sps = HostCurveSubPaths(HostShapeCurve(s));
    for (int j = 1; j <= HostSubPathsCount(sps); ++j) {
      const HostSubPathRef sp = HostSubPathsItem(sps, j);
      shut.push_back(HostSubPathClosed(sp));
      auto& segments = subPaths.emplace_back();
      const HostSegmentsRef segs = HostSubPathSegments(sp);
      for (int k = 1; k <= HostSegmentsCount(segs); ++k) segments.push_back(Flatten(HostSegmentsItem(segs, k)));
    }
  }
  int count = 0;
  for (size_t i = 0; i < flat.size(); ++i) {
    for (size_t j = 0; j < flat[i].size(); ++j) {
      const auto& segs = flat[i][j];
      const size_t n = segs.size();
      for (size_t p = 0; p < n; ++p)
        for (size_t m = p + 2; m < n; ++m) {
          if (closed[i][j] && p == 0 && m == n - 1) continue;  // neighbours across the start
          std::vector<HostPoint> found;
          CrossChains({segs[p]}, {segs[m]}, found);
          count += static_cast<int>(found.size());
        }
      for (size_t k = j + 1; k < flat[i].size(); ++k) {
        std::vector<HostPoint> found;
        CrossChains(flat[i][j], flat[i][k], found);
        count += static_cast<int>(found.size());
      }
    }
    for (size_t k = i + 1; k < flat.size(); ++k)
      for (const auto& a : flat[i])
        for (const auto& b : flat[k]) {
          std::vector<HostPoint> found;
          CrossChains(a, b, found);
          count += static_cast<int>(found.size());
        }
  }
  return count;
}

int ToolCount() {
  TShapeSelection selection;
  TIntersectionNodes nodes;
  ReadShapeSelection(selection);
  FindCurveIntersections(selection, nodes);
  return nodes.count;
}

void BM_IntersectionSearch(benchmark::State& state) {
  SelectLettersAndLines();
  int found = 0;
  for (auto _ : state) found = ToolCount();
  state.counters["shapes"] = kLetters + kCrossings;
  state.counters["crossings"] = found;
  state.counters["same_as_brute_force"] = found == BruteForceCount();
}

void BM_IntersectionBruteForce(benchmark::State& state) {
  SelectLettersAndLines();
  int found = 0;
  for (auto _ : state) found = BruteForceCount();
  state.counters["crossings"] = found;
}

BENCHMARK(BM_DuplicateEdgesAsWritten)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DuplicateEdgesBoxIndex)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IntersectionSearch)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_IntersectionBruteForce)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace zelk
