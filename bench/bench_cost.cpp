// The catalogue cost calculator on a large job: 5,000 shapes (outlines of
// 4 to 12 corners with one or two holes, 16 colour names, neighbours'
// boxes overlapping), a catalogue of a material per colour and a service
// priced by area, so that every shape is measured in the wait window.
//
//   BM_ToolAssignSortCheck      the tool's steps: every shape assigned and
//                               measured, sorted by colour name (stable
//                               sort of the names' UTF-16 units), and the
//                               duplicate check (paths swept by their left
//                               box edges)
//   BM_LiteralAssignSortCheck   the same assignment, then a bubble sort with
//                               as many passes as shapes comparing neighbours
//                               by CompareCostNames, and the check of every
//                               ordered pair of shapes and their paths; it
//                               reports whether it gave the tool's order
//                               (same_order) and answer (same_answer)
//   BM_Sort / BM_SortBubble     the two sorts alone on assigned shapes
//   BM_Duplicates / BM_DuplicatesAllPairs
//                               the two checks alone; argument 1 adds one
//                               copy of the last shape at the end, so that
//                               the only duplicate is found last

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "platform/base/ZelkPaths.h"
#include "plugin/core/ShapesClass.h"
#include "plugin/measure/Cost2019Classes.h"
#include "plugin/measure/Cost2019Form.h"
#include "tests/plugin/measure/DuplicatePathsByDefinition.h"

namespace zelk {
namespace {

constexpr int kShapes = 5000, kColumns = 100;
constexpr int kNames = 16;

// A closed path through the points.
TZelkOnePath Polygon(const std::vector<TNodeSimple>& pts) {
  TZelkOnePath p;
  for (size_t i = 0; i < pts.size(); ++i) {
    const TNodeSimple& a = pts[i];
    const TNodeSimple& b = pts[(i + 1) % pts.size()];
    TZelkOneSegment s;
    s.MakeLine(a.X, a.Y, b.X, b.Y);
    p.AddSegment(s);
  }
  return p;
}

struct Job {
  std::filesystem::path root;
  TCatalog catalog;
  std::unique_ptr<TZelkShapes> shapes;  // read as the tool reads them, not assigned
  std::vector<std::string> toolOrder;   // shape names after the tool's sort
  bool toolAnswer = false;

  Job() {
    // The wait windows translate themselves: a Zelk folder of the run's own.
    root = std::filesystem::temp_directory_path() / ("zelk-bench-cost-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    SetZelkRoot(root);

    const char* names[kNames] = {"Black",
                                 "Oracal 641 red",
                                 "oracal 641 blue",
                                 "Blue",
                                 "Gelb Ärger",
                                 "Зелёный",
                                 "White",
                                 "Grey 20%",
                                 "Orange",
                                 "Red",
                                 "red",
                                 "Silver metallic",
                                 "Gold \xF0\x9F\x98\x80",
                                 "Light blue",
                                 "Violet",
                                 "Magenta"};
    TMaterial m = DefaultMaterial();
    catalog.AddMaterial(m);
    for (int k = 0; k < kNames; ++k) {
      TMaterial c;
      c.mName = std::string("Film ") + names[k];
      c.mPrice = 5 + k;
      c.mColor = k * 0x0F0F0F;
      c.mCalculateAs = k % 2;
      catalog.AddMaterial(c);
    }
    TService area = DefaultService();
    area.sCalculateAs = 1;
    catalog.AddService(area);

    std::mt19937 random(11);
    std::uniform_real_distribution<double> radius(7, 11), jitter(-0.4, 0.4);
    std::uniform_int_distribution<int> corners(4, 12), colour(0, kNames - 1);
    shapes = std::make_unique<TZelkShapes>();
    for (int i = 0; i < kShapes; ++i) {
      const double cx = 10 + (i % kColumns) * 18.0, cy = 10 + (i / kColumns) * 18.0;
      TZelkOneShape shape;
      std::vector<TNodeSimple> outline;
      const int n = corners(random);
      const double r = radius(random);
      for (int k = 0; k < n; ++k) {
        const double a = 2 * 3.14159265358979 * k / n;
        outline.push_back({cx + (r + jitter(random)) * std::cos(a), cy + (r + jitter(random)) * std::sin(a)});
      }
      shape.Curve().AddPath(Polygon(outline));
      shape.Curve().AddPath(Polygon({{cx - 2, cy - 2}, {cx - 2, cy + 2}, {cx + 2, cy + 2}, {cx + 2, cy - 2}}));
      if (i % 3 == 0) shape.Curve().AddPath(Polygon({{cx + 3, cy}, {cx + 3, cy + 1}, {cx + 4, cy + 1}}));
      const int c = colour(random);
      TShapeColor color = shape.Color();
      color.Fill = c * 0x0F0F0F;
      color.FillName = names[c];
      shape.SetColor(color);
      shape.SetName("s" + std::to_string(i));
      shapes->AddShape(shape, false);
    }
    shapes->ApproximateShapes(4, true);

    auto copy = shapes->GetCopy();
    AssignCatalogItems(*copy, catalog);
    for (int32_t i = 0; i < copy->ShapeCount(); ++i) toolOrder.push_back(copy->GetShape(i).Name());
    toolAnswer = HasDuplicatePaths(*copy);
  }
  ~Job() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

Job& TheJob() {
  static Job job;
  return job;
}

// The sort as written: as many passes as shapes, neighbours swapped when
// the name of the first sorts after the second's.
void BubbleSortByName(TZelkShapes& shapes, const TCatalog& catalog) {
  const int32_t n = shapes.ShapeCount();
  if (n < 2) return;
  std::vector<int32_t> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  for (int32_t pass = 0; pass < n; ++pass)
    for (int32_t j = 1; j < n; ++j) {
      const size_t a = static_cast<size_t>(j - 1), b = static_cast<size_t>(j);
      if (CompareCostNames(CostColorName(shapes.GetShape(order[a]), catalog),
                           CostColorName(shapes.GetShape(order[b]), catalog)) == 2)
        std::swap(order[a], order[b]);
    }
  shapes.Reorder(order);
}

std::vector<std::string> NamesOf(const TZelkShapes& shapes) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < shapes.ShapeCount(); ++i) out.push_back(shapes.GetShape(i).Name());
  return out;
}

// Assigned shapes, for the sorts and checks alone; with the extra copy of
// the last shape at the end when asked.
std::unique_ptr<TZelkShapes> Assigned(bool duplicate) {
  Job& job = TheJob();
  auto copy = job.shapes->GetCopy();
  for (int32_t i = 0; i < copy->ShapeCount(); ++i) AssignCatalogItem(copy->GetShape(i), job.catalog);
  if (duplicate) {
    copy->AddShape(copy->GetShape(copy->ShapeCount() - 1), false);
    copy->ApproximateShapes(4, true);
  }
  return copy;
}

void BM_ToolAssignSortCheck(benchmark::State& state) {
  Job& job = TheJob();
  bool answer = false;
  for (auto _ : state) {
    state.PauseTiming();
    auto copy = job.shapes->GetCopy();
    state.ResumeTiming();
    AssignCatalogItems(*copy, job.catalog);
    answer = HasDuplicatePaths(*copy);
    benchmark::DoNotOptimize(answer);
  }
  state.counters["shapes"] = kShapes;
  state.counters["duplicates"] = answer;
}
BENCHMARK(BM_ToolAssignSortCheck)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LiteralAssignSortCheck(benchmark::State& state) {
  Job& job = TheJob();
  bool answer = false;
  std::vector<std::string> order;
  for (auto _ : state) {
    state.PauseTiming();
    auto copy = job.shapes->GetCopy();
    state.ResumeTiming();
    for (int32_t i = 0; i < copy->ShapeCount(); ++i) AssignCatalogItem(copy->GetShape(i), job.catalog);
    BubbleSortByName(*copy, job.catalog);
    answer = test::DuplicatesByDefinition(*copy);
    state.PauseTiming();
    order = NamesOf(*copy);
    state.ResumeTiming();
  }
  state.counters["shapes"] = kShapes;
  state.counters["duplicates"] = answer;
  state.counters["same_order"] = order == job.toolOrder;
  state.counters["same_answer"] = answer == job.toolAnswer;
}
BENCHMARK(BM_LiteralAssignSortCheck)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Sort(benchmark::State& state) {
  auto assigned = Assigned(false);
  for (auto _ : state) {
    state.PauseTiming();
    auto copy = assigned->GetCopy();
    state.ResumeTiming();
    SortByCostNames(*copy, TheJob().catalog);
  }
}
BENCHMARK(BM_Sort)->Unit(benchmark::kMillisecond);

void BM_SortBubble(benchmark::State& state) {
  auto assigned = Assigned(false);
  for (auto _ : state) {
    state.PauseTiming();
    auto copy = assigned->GetCopy();
    state.ResumeTiming();
    BubbleSortByName(*copy, TheJob().catalog);
  }
}
BENCHMARK(BM_SortBubble)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Duplicates(benchmark::State& state) {
  auto shapes = Assigned(state.range(0) != 0);
  bool answer = false;
  for (auto _ : state) {
    answer = HasDuplicatePaths(*shapes);
    benchmark::DoNotOptimize(answer);
  }
  state.counters["duplicates"] = answer;
}
BENCHMARK(BM_Duplicates)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DuplicatesAllPairs(benchmark::State& state) {
  auto shapes = Assigned(state.range(0) != 0);
  bool answer = false;
  for (auto _ : state) {
    answer = test::DuplicatesByDefinition(*shapes);
    benchmark::DoNotOptimize(answer);
  }
  state.counters["duplicates"] = answer;
}
BENCHMARK(BM_DuplicatesAllPairs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace zelk
