// Automatic weeding on a sheet of 2,000 letter outlines: 20 lines of 100
// letters, 10 mm high, 2 mm apart; every other letter a ring (outline and
// counter), the others bars. Measured once
// with every letter a shape of its own and once with each text line one
// shape (lettering converted to curves as a whole), for the lines and for
// the boxes; one iteration is one press of "Apply lines" or "Apply boxes"
// on the same selection. Reports letter outlines per second.

#include <benchmark/benchmark.h>

#include "plugin/cutting/WeedingLines2014Form.h"

namespace zelk {
namespace {

constexpr int kRows = 20, kColumns = 100;
constexpr double kLetterWidth = 6, kLetterHeight = 10, kPitch = 8, kLineSpacing = 14;

// The outline of a letter at (x, y), and its counter.
void AddLetter(TZelkOneCurve& curve, int column, double x, double y) {
  curve.AddPathRectangle(x, y, x + kLetterWidth, y + kLetterHeight);
  if (column % 2 == 0) return;
  curve.AddPathRectangle(x + 1.5, y + 1.5, x + kLetterWidth - 1.5, y + kLetterHeight - 1.5);
}

constexpr int64_t kOutlines = kRows * kColumns;

void MakeSheet(TZelkShapes& sheet, bool linesAsShapes) {
  for (int r = 0; r < kRows; ++r) {
    const double y = r * kLineSpacing;
    if (linesAsShapes) {
      TZelkOneShape line;
      for (int c = 0; c < kColumns; ++c) AddLetter(line.Curve(), c, c * kPitch, y);
      line.ApproximateShape(4);
      sheet.AddShape(line, false);
    } else {
      for (int c = 0; c < kColumns; ++c) {
        TZelkOneShape letter;
        AddLetter(letter.Curve(), c, c * kPitch, y);
        letter.ApproximateShape(4);
        sheet.AddShape(letter, false);
      }
    }
  }
  sheet.RecalculateBoundBox();
}

void BM_AutoLines(benchmark::State& state) {
  TAutoWeeding weeding;
  MakeSheet(weeding.SourceShapes, state.range(0) != 0);
  weeding.Parameters.OutwardGap = 5;
  weeding.Parameters.SeparatorMode = 3;
  int64_t lines = 0;
  for (auto _ : state) {
    weeding.RunAutoLines();
    lines = weeding.LineResult().GetShape(0).Curve().PathCount();
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.SetItemsProcessed(state.iterations() * kOutlines);
}
BENCHMARK(BM_AutoLines)->ArgName("lineShapes")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_AutoBoxes(benchmark::State& state) {
  TAutoWeeding weeding;
  MakeSheet(weeding.SourceShapes, state.range(0) != 0);
  weeding.Parameters.BoxGrowWidth = 0.5;
  weeding.Parameters.BoxGrowHeight = 1;
  int64_t boxes = 0;
  for (auto _ : state) {
    weeding.RunAutoBoxes();
    boxes = weeding.BoxResult().ShapeCount();
  }
  state.counters["boxes"] = static_cast<double>(boxes);
  state.SetItemsProcessed(state.iterations() * kOutlines);
}
BENCHMARK(BM_AutoBoxes)->ArgName("lineShapes")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelk
