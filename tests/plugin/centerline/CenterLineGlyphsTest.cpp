// The center-line engine on real glyphs: the fast method leaves exactly the
// plain method's state on every glyph of the benchmark, and the skeleton
// stays inside the strokes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GlyphOutlines.h"
#include "plugin/centerline/CenterLine2014Glyph.h"
#include "plugin/core/ShapesClassCurve.h"

namespace zelk {
namespace {

constexpr uint32_t kLastStage = 11;

class CenterLineGlyph : public ::testing::TestWithParam<test::GlyphCase> {};

TEST_P(CenterLineGlyph, FastEqualsPlainAndStaysInsideTheStrokes) {
  const test::GlyphCase& g = GetParam();
  auto curve = test::GlyphCurve(g.character, g.font);
  const auto inputs = test::GlyphInputs(*curve);
  ASSERT_FALSE(inputs.empty());
  for (size_t i = 0; i < inputs.size(); ++i) {
    TCenterLineEngine plain(TCenterLineMethod::Plain), fast(TCenterLineMethod::Fast);
    std::vector<std::string> plainLog, fastLog;
    plain.LogSink = [&](const std::string& s) { plainLog.push_back(s); };
    fast.LogSink = [&](const std::string& s) { fastLog.push_back(s); };
    TZelkOneCurve plainCenter, fastCenter;
    auto plainGlyph = inputs[i]->GetCopy(), fastGlyph = inputs[i]->GetCopy();
    plain.GlyphCurve = plainGlyph.get();
    plain.CenterCurve = &plainCenter;
    fast.GlyphCurve = fastGlyph.get();
    fast.CenterCurve = &fastCenter;
    int32_t plainResult = 0, fastResult = 0;
    const int32_t plainStage = test::RunStages(plain, 0, kLastStage, plainResult);
    const int32_t fastStage = test::RunStages(fast, 0, kLastStage, fastResult);
    EXPECT_EQ(plainStage, fastStage) << i;
    EXPECT_EQ(plainResult, fastResult) << i;
    std::string difference;
    EXPECT_TRUE(test::SameEngineState(plain, fast, difference)) << i << ": " << difference;
    EXPECT_EQ(plainLog, fastLog) << i;

    // Every glyph part of these fonts gets through to the lines, except the
    // single-point contours some glyphs carry (no width, no center line).
    // Every skeleton point and every line's midpoint lies inside the glyph.
    const TRectDbl& box = inputs[i]->BoundBox();
    if (box.Right == box.Left || box.Top == box.Bottom) {
      EXPECT_EQ(fastStage, 0) << i;
      EXPECT_EQ(fastResult, -1) << i;
      continue;
    }
    ASSERT_EQ(fastResult, 1) << i;
    ASSERT_GT(fast.LineCount, 0) << i;
    for (int32_t k = 0; k < fast.PointCount; ++k)
      EXPECT_EQ(fast.Filled(fast.PointRow(k), fast.PointCol(k)), 1) << i << " point " << k;
    for (int32_t l = 0; l < fast.LineCount; ++l) {
      const int32_t a = fast.Lines[2 * static_cast<size_t>(l)], b = fast.Lines[2 * static_cast<size_t>(l) + 1];
      EXPECT_EQ(fast.Filled((fast.PointRow(a) + fast.PointRow(b)) / 2, (fast.PointCol(a) + fast.PointCol(b)) / 2), 1)
          << i << " line " << l;
    }
  }
}

std::string GlyphName(const ::testing::TestParamInfo<test::GlyphCase>& info) {
  std::string name = info.param.font.find("Bold") != std::string::npos ? "Bold_" : "Sans_";
  const char c = info.param.character[0];
  name += (c >= 'a' && c <= 'z') ? std::string("lower_") + c : std::string(1, c);
  return name;
}

INSTANTIATE_TEST_SUITE_P(Benchmark, CenterLineGlyph, ::testing::ValuesIn(test::BenchmarkGlyphs()), GlyphName);

}  // namespace
}  // namespace zelk
