// The distance nested parts keep, measured on their true outlines: the 48
// letter shapes of tool case 0/letters (curves, holes) at distances with
// and without the exact slides, with and without an edge padding, never
// come closer to each other than asked (at 0: never overlap) nor to the
// sheet's edges than the padding.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "NestLayoutCheck.h"
#include "NestOutlines.h"
#include "platform/base/Random.h"
#include "plugin/nesting/NestFixture.h"
#include "support/TempRoot.h"

namespace zelk {
namespace {

using test::LayoutMeasure;
using test::LayoutPart;

class NestDistanceTest : public test::NestTest {
 protected:
  // Nests the drawing's shapes and measures every sheet: the worst of them.
  LayoutMeasure Nest(const std::string& drawing, const TNestDialogValues& v, int& placed) {
    LayoutMeasure worst;
    EXPECT_TRUE(LoadDrawing(drawing));
    // The true outlines, before anything moves.
    std::map<std::string, standin::CurveData> curves;
    for (const StandinShapePtr& s : doc->TopLevelShapes()) curves[s->Name()] = s->OutlineCurveMM();
    if (!Prepare(v)) {
      ADD_FAILURE() << "not prepared";
      return worst;
    }
    NestRun(S);
    EXPECT_FALSE(S.NestErrorFlag);
    std::map<int32_t, std::vector<LayoutPart>> sheets;
    placed = 0;
    for (int i = 0; i < S.NestRecords.Count; ++i) {
      const TNestOneRec& r = Rec(i);
      if (!r.Place.placed) continue;
      ++placed;
      const double a = r.OptimalAngle * std::numbers::pi / 180 + r.Place.a;
      sheets[r.Place.sheetNo].push_back(test::PlacedOutline(curves.at(Shapes().GetShape(i).Name()), r.Original.CenterX,
                                                            r.Original.CenterY, a, r.Place.RealX, r.Place.RealY));
    }
    for (const auto& [sheet, parts] : sheets) {
      const LayoutMeasure m =
          test::MeasureLayout(parts, S.LumraParameters.Media_W, S.LumraParameters.Media_H, v.Distance + 2);
      worst.overlap += m.overlap;
      worst.closest = std::min(worst.closest, m.closest);
      worst.edge = std::min(worst.edge, m.edge);
    }
    return worst;
  }
};

TEST_F(NestDistanceTest, LettersKeepTheDistanceAndThePadding) {
  const std::string letters = test::TempRoot::ReadFile(ZELK_CASES_DIR "/0/letters/in.svg");
  struct Case {
    double distance;
    double padding;
    int approximation;  // "Auto", "High"
    int search;
  };
  // 0 and 0.5 with the exact slides; 1 and 5 on the raster alone.
  for (const Case& c : {Case{0, 0, 0, 0}, Case{0, 3, 1, 0}, Case{0.5, 0, 0, 1}, Case{1, 0, 0, 0}, Case{1, 2, 1, 1},
                        Case{5, 0, 0, 0}, Case{5, 4, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << "distance " << c.distance << ", padding " << c.padding);
    TNestDialogValues v;
    v.Media_Width = 150;
    v.Media_Height = 240;
    v.Distance = c.distance;
    v.Padding = c.padding;
    v.Approximation_CB = c.approximation;
    v.Genetics_Check = c.search;
    FixRandomSeed(3);
    int placed = 0;
    const LayoutMeasure m = Nest(letters, v, placed);
    EXPECT_EQ(placed, 48);
    EXPECT_EQ(m.overlap, 0);
    EXPECT_GE(m.closest, c.distance - 0.01);
    EXPECT_GE(m.edge, c.padding - 0.01);
    // The raster costs a cell or so, the slides close the rest.
    EXPECT_LT(m.closest, c.distance + 1);
  }
  ReleaseRandomSeed();
}

}  // namespace
}  // namespace zelk
