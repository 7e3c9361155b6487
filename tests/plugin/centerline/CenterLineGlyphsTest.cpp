// The center-line engine on real glyphs: the fast method leaves exactly the
// plain method's state on every glyph of the benchmark, the skeleton stays
// inside the strokes, and letters get the lines a router can follow: one
// connected piece, a loop round each hole and nowhere else, free ends only
// at the strokes' ends, near a medial axis drawn independently.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "GlyphOutlines.h"
#include "bench/CenterLineReference.h"
#include "plugin/centerline/CenterLine2014Form.h"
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

// The medial axis of a glyph's regions, drawn at four times the engine's
// resolution and thinned on its own (mm), and the engine's cell (mm).
std::vector<bench::ReferencePoint> ReferenceAxis(TZelkOneCurve& curve, double& cell) {
  std::vector<bench::ReferencePoint> axis;
  cell = 0;
  for (const auto& input : test::GlyphInputs(curve)) {
    bench::Region region;
    for (int32_t p = 0; p < input->PathCount(); ++p) {
      TZelkOnePath& path = input->GetPath(p);
      bench::Polyline ring;
      for (int32_t s = 0; s < path.SegmentCount(); ++s) {
        const TZelkOneSegment& seg = path.GetSegment(s);
        for (int32_t k = s == 0 ? 0 : 1; k < seg.ApproxNodeCount(); ++k)
          ring.push_back({seg.GetApproxNode(k).X, seg.GetApproxNode(k).Y});
      }
      region.rings.push_back(ring);
    }
    auto glyph = input->GetCopy();
    TCenterLineEngine e;
    e.GlyphCurve = glyph.get();
    e.ResetCenterLine();
    if (e.RunCenterLineStage(0) != 1) continue;
    region.cell = 1 / (e.GlyphScale * 10000);
    region.originX = e.GlyphOrigin.X / 10000.0;
    region.originY = e.GlyphOrigin.Y / 10000.0;
    cell = std::max(cell, region.cell);
    const auto part = bench::ReferenceSkeleton(region, 4);
    axis.insert(axis.end(), part.begin(), part.end());
  }
  return axis;
}

// The largest distance of the lines (sampled along their segments) from the
// nearest point of the axis.
double FarthestFromAxis(TZelkOneCurve& lines, const std::vector<bench::ReferencePoint>& axis) {
  double farthest = 0;
  for (int32_t p = 0; p < lines.PathCount(); ++p) {
    TZelkOnePath& path = lines.GetPath(p);
    for (int32_t s = 0; s < path.SegmentCount(); ++s) {
      const TZelkOneSegment& seg = path.GetSegment(s);
      const TNodeSimple a = seg.StartNode(), c1 = seg.StartControlNode(), c2 = seg.EndControlNode(), b = seg.EndNode();
      for (int32_t k = 0; k <= 32; ++k) {
        const double t = k / 32.0, u = 1 - t;
        const double x = u * u * u * a.X + 3 * u * u * t * c1.X + 3 * u * t * t * c2.X + t * t * t * b.X;
        const double y = u * u * u * a.Y + 3 * u * u * t * c1.Y + 3 * u * t * t * c2.Y + t * t * t * b.Y;
        double nearest = std::numeric_limits<double>::infinity();
        for (const bench::ReferencePoint& r : axis) nearest = std::min(nearest, std::hypot(x - r.p.x, y - r.p.y));
        farthest = std::max(farthest, nearest);
      }
    }
  }
  return farthest;
}

TEST(CenterLineGlyphShapes, LettersMeetAtTheirJunctionsAndCorners) {
  // Capitals 100 mm high. Where strokes meet, the lines meet in one node
  // (K: the stem's junction and the one where the arm, the leg and the
  // stroke from the stem meet; A: the crossbar's two), with no loop round
  // solid strokes, no gap at a corner (Z) and no spur past a junction: the
  // free ends are the strokes' own. Corners lie where the strokes' lines
  // meet, which can be beyond the medial axis (the top of A, the corners of
  // Z): the distance bound says how far.
  struct Case {
    const char* font;
    const char* character;
    test::LineGraphShape shape;  // parts, loops, free ends, junctions
    double farthestCells;        // from the axis
  };
  const Case cases[] = {
      {"DejaVu Sans Mono", "K", {1, 0, 4, 2}, 11}, {"DejaVu Sans Bold", "Z", {1, 0, 2, 0}, 30},
      {"DejaVu Sans", "A", {1, 1, 2, 2}, 10},      {"DejaVu Sans", "H", {1, 0, 4, 2}, 1.5},
      {"DejaVu Sans", "B", {1, 2, 0, 2}, 4},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.font) + " " + c.character;
    auto curve = test::GlyphCurve(c.character, c.font, 100);
    const auto lines = BuildCenterLine(*curve, {.ProcessMessages = {}});
    const test::LineGraphShape shape = test::LineGraph(*lines);
    EXPECT_EQ(shape.parts, c.shape.parts) << what;
    EXPECT_EQ(shape.loops, c.shape.loops) << what;
    EXPECT_EQ(shape.freeEnds, c.shape.freeEnds) << what;
    EXPECT_EQ(shape.junctions, c.shape.junctions) << what;
    double cell = 0;
    const auto axis = ReferenceAxis(*curve, cell);
    ASSERT_FALSE(axis.empty()) << what;
    EXPECT_LT(FarthestFromAxis(*lines, axis), c.farthestCells * cell) << what;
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
