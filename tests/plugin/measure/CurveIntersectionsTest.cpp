// Curve intersections: which pairs are searched (a sub-path with itself,
// sub-paths of one shape, of two shapes), that the search leaves the
// drawing as it was, and what Yes (break) and No (red crosses) do.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/HostCurve.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostSubPath.h"
#include "plugin/measure/CurveIntersections2014Form.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

class CurveIntersectionsTest : public test::StandinHostFixture {
 protected:
  // Opens the drawing, selects everything and runs the tool; the script
  // answers the question.
  void RunOn(const std::string& elements, const std::string& script) {
    Open(test::Drawing(elements));
    HostRangeSelect(HostShapesAll(HostDocumentShapes(doc)));
    before = Svg();
    Connect();
    ui.Boxes.clear();
    ui.LoadScript(script);
    RunShowIntersection();
  }
  static std::string Question(int n) {
    return "Found intersections: " + std::to_string(n) + "\nPress YES to break curves.\nPress NO to show intersection.";
  }
  std::string before;
};

TEST_F(CurveIntersectionsTest, BoxesOverlapAsClosedRanges) {
  const TSizePos a{0, 0, 10, 10};
  struct Case {
    TSizePos b;
    bool overlap;
  };
  const Case cases[] = {
      {{5, 5, 10, 10}, true},      // corner over corner
      {{10, 0, 5, 5}, true},       // touching edge to edge
      {{10, 10, 5, 5}, true},      // touching corner to corner
      {{2, 2, 1, 1}, true},        // inside
      {{-5, -5, 30, 30}, true},    // around
      {{10.001, 0, 5, 5}, false},  // a gap across
      {{0, -6, 5, 5}, false},      // a gap down
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SizePosOverlap(a, c.b), c.overlap) << c.b.x << " " << c.b.y;
    EXPECT_EQ(SizePosOverlap(c.b, a), c.overlap) << c.b.x << " " << c.b.y;
  }
}

TEST_F(CurveIntersectionsTest, EveryKindOfPairIsSearchedAndTheDrawingStaysAsItWas) {
  struct Case {
    const char* what;
    const char* elements;
    int found;
  };
  const Case cases[] = {
      {"nothing crosses", R"(<path d="M 10 10 L 90 10" /><path d="M 10 20 L 90 20" />)", 0},
      {"two lines", R"(<path d="M 10 10 L 90 90" /><path d="M 10 90 L 90 10" />)", 1},
      {"a figure-eight", R"(<path d="M 10 10 L 50 50 L 50 10 L 10 50 Z" />)", 1},
      // The closing segment crosses the second one.
      {"a loop across its last segment", R"(<path d="M 10 20 L 30 10 L 30 30 L 50 30 L 50 20 Z" />)", 1},
      {"two sub-paths of one shape", R"(<path d="M 10 10 L 90 90 M 10 90 L 90 10" />)", 1},
      {"boxes touching edge to edge", R"(<rect x="10" y="10" width="20" height="20" /><path d="M 30 20 L 50 20" />)",
       1},
      {"three lines through one point",
       R"(<path d="M 10 50 L 90 50" /><path d="M 50 10 L 50 90" /><path d="M 10 10 L 90 90" />)", 3},
      {"a rectangle and an ellipse",
       R"(<rect x="10" y="10" width="40" height="40" /><ellipse cx="50" cy="30" rx="10" ry="5" />)", 2},
      // One segment, or two neighbours, crossing beyond their common node;
      // neighbours of smooth outlines meet at their nodes only.
      {"a cubic crossing itself", R"(<path d="M 150 150 C 400 0 50 0 300 150" />)", 1},
      {"a curve crossing the line before it", R"(<path d="M 10 10 L 50 10 C 60 30 20 30 30 0" />)", 1},
      {"closed: the last segment crossing the first", R"(<path d="M 10 10 C 20 40 40 -30 50 10 L 30 30 Z" />)", 1},
      {"an ellipse and a letter alone",
       R"(<ellipse cx="50" cy="30" rx="10" ry="5" /><text x="100" y="100" font-family="DejaVu Sans" font-size="80">S&amp;</text>)",
       0},
  };
  for (const Case& c : cases) {
    RunOn(c.elements, "answer cancel\n");
    const std::vector<std::string> want =
        c.found ? std::vector<std::string>{Question(c.found)} : std::vector<std::string>{};
    EXPECT_EQ(BoxTexts(), want) << c.what;
    EXPECT_EQ(Svg(), before) << c.what;
    EXPECT_EQ(doc->UndoSteps(), 0) << c.what;
    EXPECT_EQ(doc->Selection().size(), HostShapesCount(HostDocumentShapes(doc))) << c.what;
  }
}

TEST_F(CurveIntersectionsTest, YesBreaksEveryCurveAtEveryCrossingAndSelectsThePieces) {
  struct Case {
    const char* what;
    const char* elements;
    int pieces;
  };
  const Case cases[] = {
      {"two lines", R"(<path d="M 10 10 L 90 90" /><path d="M 10 90 L 90 10" />)", 4},
      // The search took its conversion back: the rectangle is converted
      // again to be broken (two pieces), the line falls in three.
      {"a rectangle and a line", R"(<rect x="20" y="20" width="40" height="40" /><path d="M 10 40 L 90 40" />)", 5},
      // A sub-path through its own crossing twice is broken at both passes:
      // the loop between them becomes a piece of its own.
      {"a polyline crossing itself", R"(<path d="M 300 200 L 400 300 L 400 200 L 300 300" />)", 3},
      {"a cubic crossing itself", R"(<path d="M 150 150 C 400 0 50 0 300 150" />)", 3},
  };
  for (const Case& c : cases) {
    RunOn(c.elements, "answer yes\n");
    ASSERT_EQ(ui.Boxes.size(), 1u) << c.what;
    const HostShapesRef shapes = HostDocumentShapes(doc);
    ASSERT_EQ(HostShapesCount(shapes), c.pieces) << c.what;
    EXPECT_EQ(doc->Selection().size(), static_cast<size_t>(c.pieces)) << c.what;
    for (int i = 1; i <= c.pieces; ++i) {
      const HostShapeRef piece = HostShapesItem(shapes, i);
      ASSERT_EQ(HostShapeType(piece), HostShapeKind::Curve) << c.what;
      const HostSubPathsRef sps = HostCurveSubPaths(HostShapeCurve(piece));
      ASSERT_EQ(HostSubPathsCount(sps), 1) << c.what;
      EXPECT_FALSE(HostSubPathClosed(HostSubPathsItem(sps, 1))) << c.what;
    }
    ASSERT_EQ(doc->UndoSteps(), 1) << c.what;
    EXPECT_EQ(doc->UndoStepName(0), "BreakIntersects");
    EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
    HostUndo(doc, 1);
    EXPECT_EQ(Svg(), before) << c.what;
  }
}

TEST_F(CurveIntersectionsTest, NoMarksEachCrossingWithARedCross) {
  RunOn(R"(<path d="M 10 10 L 90 90" zelk:name="a" /><path d="M 10 90 L 90 10" zelk:name="b" />)", "answer no\n");
  HostSetDocumentUnit(doc, HostUnit::Millimeter);
  const HostShapesRef shapes = HostDocumentShapes(doc);
  ASSERT_EQ(HostShapesCount(shapes), 3);
  const HostShapeRef group = HostShapesItem(shapes, 3);
  ASSERT_EQ(HostShapeType(group), HostShapeKind::Group);
  ASSERT_EQ(HostShapesCount(HostShapeShapes(group)), 1);
  const HostShapeRef cross = HostShapesItem(HostShapeShapes(group), 1);
  EXPECT_EQ(HostSubPathsCount(HostCurveSubPaths(HostShapeCurve(cross))), 2);
  EXPECT_DOUBLE_EQ(HostBoxLeft(cross), 45);
  EXPECT_DOUBLE_EQ(HostBoxRight(cross), 55);
  EXPECT_DOUBLE_EQ(HostBoxBottom(cross), 45);
  EXPECT_DOUBLE_EQ(HostBoxTop(cross), 55);
  const HostOutlineRef outline = HostShapeOutline(cross);
  EXPECT_DOUBLE_EQ(HostGetOutlineWidth(outline), 0.1);
  const HostColorRef color = HostOutlineColor(outline);
  EXPECT_EQ(HostColorRed(color), 255);
  EXPECT_EQ(HostColorGreen(color) + HostColorBlue(color), 0);
  ASSERT_EQ(doc->UndoSteps(), 1);
  EXPECT_EQ(doc->UndoStepName(0), "FindIntersects");
}

TEST_F(CurveIntersectionsTest, ACubicCrossingItselfIsMarkedWhereItCrosses) {
  // B(t) = B(s) at t, s = (2 -+ sqrt 2) / 4: the point (225, 93.75) of the
  // drawing, whose page is 100 mm high (the host's y runs upwards).
  RunOn(R"(<path d="M 150 150 C 400 0 50 0 300 150" />)", "answer no\n");
  HostSetDocumentUnit(doc, HostUnit::Millimeter);
  const HostShapesRef shapes = HostDocumentShapes(doc);
  ASSERT_EQ(HostShapesCount(shapes), 2);
  const HostShapeRef cross = HostShapesItem(HostShapeShapes(HostShapesItem(shapes, 2)), 1);
  EXPECT_NEAR((HostBoxLeft(cross) + HostBoxRight(cross)) / 2, 225, 1e-9);
  EXPECT_NEAR((HostBoxBottom(cross) + HostBoxTop(cross)) / 2, 100 - 93.75, 1e-9);
}

TEST_F(CurveIntersectionsTest, AShapeThatStaysNoCurveStopsTheSearch) {
  RunOn(R"(<path d="M 10 10 L 90 90" /><path d="M 10 90 L 90 10" />
           <image x="60" y="10" width="20" height="20" xlink:href="data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==" />)",
        "");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error converting shapes to curves! Try to convert to curves "
                                                 "manually.\nUnable to proceed."});
  EXPECT_EQ(Svg(), before);
  EXPECT_EQ(doc->UndoSteps(), 0);

  HostClearSelection(doc);
  ui.Boxes.clear();
  RunShowIntersection();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select shapes."});
}

}  // namespace
}  // namespace zelk
