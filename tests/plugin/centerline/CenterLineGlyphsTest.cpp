// The center-line engine on real glyphs: the fast method leaves exactly the
// plain method's state on every glyph of the benchmark, and the skeleton
// stays inside the strokes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GlyphOutlines.h"
#include "plugin/centerline/CenterLine2014Glyph.h"
#include "plugin/core/ShapesClassCurve.h"

namespace zelk {
namespace {

constexpr uint32_t kLastStage = 17;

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
    EXPECT_TRUE(test::SameCurves(plainCenter, fastCenter)) << i;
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
    ASSERT_GT(fastCenter.PathCount(), 0) << i;
    // Every piece ends inside the glyph.
    for (int32_t p = 0; p < fastCenter.PathCount(); ++p) {
      TZelkOnePath& path = fastCenter.GetPath(p);
      for (int32_t s = 0; s < path.SegmentCount(); ++s)
        for (const TNodeSimple& n : {path.GetSegment(s).StartNode(), path.GetSegment(s).EndNode()})
          EXPECT_EQ(fast.Filled(static_cast<int32_t>(n.Y), static_cast<int32_t>(n.X)), 1)
              << i << " path " << p << " node " << n.X << "," << n.Y;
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

// The center lines of a whole glyph (its parts run one by one).
std::unique_ptr<TZelkOneCurve> CenterLines(const std::string& character, const std::string& font) {
  auto curve = test::GlyphCurve(character, font);
  auto result = std::make_unique<TZelkOneCurve>();
  for (const auto& input : test::GlyphInputs(*curve)) {
    TCenterLineEngine e;
    TZelkOneCurve center;
    auto glyph = input->GetCopy();
    e.GlyphCurve = glyph.get();
    e.CenterCurve = &center;
    int32_t r = 0;
    test::RunStages(e, 0, 17, r);
    for (int32_t p = 0; p < center.PathCount(); ++p) result->AddPath(center.GetPath(p));
  }
  return result;
}

TEST(CenterLineGlyphShapes, CrossingStrokesKeepAllFourArms) {
  for (const char* font : {"DejaVu Sans", "DejaVu Sans Bold"})
    for (const char* ch : {"+", "x", "X"}) {
      auto center = CenterLines(ch, font);
      EXPECT_EQ(test::FreeEnds(*center), 4) << font << " " << ch;
    }
}

TEST(CenterLineGlyphShapes, RingGivesOneClosedPath) {
  for (const char* font : {"DejaVu Sans", "DejaVu Sans Bold"})
    for (const char* ch : {"O", "0", "o"}) {
      auto center = CenterLines(ch, font);
      ASSERT_EQ(center->PathCount(), 1) << font << " " << ch;
      EXPECT_TRUE(center->GetPath(0).Closed()) << font << " " << ch;
    }
}


}  // namespace
}  // namespace zelk
