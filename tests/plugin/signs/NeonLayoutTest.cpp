// The neon layouts on a stand-in drawing: tubes laid into letters (rings
// and centre tubes, styled, rounded, divided and marked in that order) and
// letters filled with straight tubes; both one undo step, both taken back
// whole when the host fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "plugin/core/ToolSummary.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/signs/Neon2014Form.h"
#include "support/HostFakes.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

using Points = std::vector<std::array<double, 2>>;

struct Box {
  double left, bottom, right, top;
};

class NeonLayoutTest : public test::StandinHostFixture {
 protected:
  NeonLayoutTest() {
    NeonParameters = TNeonParameters{};
    LastTube = nullptr;
    Open(test::Drawing(""));
    HostSetDocumentUnit(doc, HostUnit::Millimeter);
  }
  ~NeonLayoutTest() override {
    TakeToolFailure();
    FinalizeMainForm();
  }

  // A closed curve of the outlines (the first the outer one), black, 1 mm.
  HostShapeRef Letter(const std::vector<Points>& outlines, const std::string& name = "letter") {
    const HostCurveRef c = HostCreateCurve(app, doc);
    for (const Points& points : outlines) {
      const HostSubPathRef sp = HostCreateSubPath(c, points[0][0], points[0][1]);
      for (size_t i = 1; i < points.size(); ++i) HostAppendLineSegment(sp, points[i][0], points[i][1]);
      HostSetSubPathClosed(sp, -1);
    }
    const HostShapeRef s = HostCreateCurveShape(HostActiveLayer(app), c);
    HostSetShapeName(s, name);
    HostSetOutlineWidth(HostShapeOutline(s), 1);
    return s;
  }
  static Points Rect(double l, double b, double r, double t) { return {{l, b}, {l, t}, {r, t}, {r, b}}; }

  std::vector<HostShapeRef> Tubes() const {
    std::vector<HostShapeRef> out;
    const HostShapesRef shapes = HostDocumentShapes(doc);
    for (int i = 1; i <= HostDocumentShapesCount(shapes); ++i) {
      const HostShapeRef s = HostDocumentShapesItem(shapes, i);
      if (HostGetShapeName(s) == kTubeName) out.push_back(s);
    }
    return out;
  }
  static Box BoxOf(const HostShapeRef& s) { return {HostBoxLeft(s), HostBoxBottom(s), HostBoxRight(s), HostBoxTop(s)}; }
  static void ExpectBox(const HostShapeRef& s, const Box& b) {
    const Box got = BoxOf(s);
    EXPECT_NEAR(got.left, b.left, 1e-6);
    EXPECT_NEAR(got.bottom, b.bottom, 1e-6);
    EXPECT_NEAR(got.right, b.right, 1e-6);
    EXPECT_NEAR(got.top, b.top, 1e-6);
  }
  // Every sub-path's nodes and whether it is closed.
  static std::vector<std::pair<Points, bool>> Nodes(const HostShapeRef& s) {
    std::vector<std::pair<Points, bool>> out;
    const HostSubPathsRef subs = HostCurveSubPaths(HostShapeCurve(s));
    for (int i = 1; i <= HostSubPathsCount(subs); ++i) {
      const HostSubPathRef sp = HostSubPathsItem(subs, i);
      Points points;
      const HostNodesRef nodes = HostSubPathNodes(sp);
      for (int k = 1; k <= HostNodesCount(nodes); ++k)
        points.push_back({HostNodeX(HostNodesItem(nodes, k)), HostNodeY(HostNodesItem(nodes, k))});
      out.emplace_back(points, HostSubPathClosed(sp));
    }
    return out;
  }
  static int SubPaths(const HostShapeRef& s) { return HostSubPathsCount(HostCurveSubPaths(HostShapeCurve(s))); }
  static HostSubPathRef SubPath(const HostShapeRef& s, int i) {
    return HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(s)), i);
  }
  int Shapes() const { return HostDocumentShapesCount(HostDocumentShapes(doc)); }
};

const Points kPlate = {{0, 0}, {0, 200}, {300, 200}, {300, 0}};  // 300 x 200
// An "O": a 200 mm square with a 80 mm square hole, strokes 60 mm wide.
const std::vector<Points> kO = {{{0, 0}, {0, 200}, {200, 200}, {200, 0}}, {{60, 60}, {140, 60}, {140, 140}, {60, 140}}};

// ---- Tube layout ------------------------------------------------------------------------

TEST_F(NeonLayoutTest, RingsGoInsideTheOutlineAndAnOddCountAddsTheCentreTube) {
  struct Case {
    const char* name;
    std::vector<Points> letter;
    int count;
    double gap;
    int distance;
    std::vector<Box> rings;  // the closed tubes, outermost first
    bool centre;
  };
  const Case cases[] = {
      {"one: the centre alone", {kPlate}, 1, 10, 50, {}, true},
      {"two, no gap: the outline", {kPlate}, 2, 0, 50, {{0, 0, 300, 200}}, false},
      {"three", {kPlate}, 3, 10, 50, {{10, 10, 290, 190}}, true},
      {"four: 10 and 60 inside", {kPlate}, 4, 10, 50, {{10, 10, 290, 190}, {60, 60, 240, 140}}, false},
      // A third ring would lie 110 mm inside a plate 200 mm high.
      {"fourteen stop when the contour vanishes",
       {kPlate},
       14,
       10,
       50,
       {{10, 10, 290, 190}, {60, 60, 240, 140}},
       false},
      {"the O's strokes hold one ring", kO, 4, 10, 50, {{10, 10, 190, 190}}, false},
      {"the O's centre", kO, 1, 0, 50, {}, true},
      // No first ring: the centre tube comes from the outline.
      {"gap wider than the stroke", kO, 3, 40, 50, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& s : doc->TopLevelShapes()) HostDeleteShape(s);
    const HostShapeRef letter = Letter(c.letter);
    Select({"letter"});
    NeonParameters.TubeCount = c.count;
    NeonParameters.Clearence = c.gap;
    NeonParameters.TubeDistance = c.distance;
    const int steps = doc->UndoSteps();
    BuildNeonTubes();
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(doc->UndoSteps(), steps + 1);
    EXPECT_EQ(doc->UndoStepName(0), "VELMO");
    // The rings lie behind the letter, each behind the one before; the
    // centre tube is drawn on top.
    std::vector<HostShapeRef> tubes = Tubes();
    ASSERT_EQ(tubes.size(), c.rings.size() + (c.centre ? 1 : 0));
    for (size_t i = 0; i < c.rings.size(); ++i) {
      const HostShapeRef ring = tubes[c.rings.size() - 1 - i];
      ExpectBox(ring, c.rings[i]);
      EXPECT_TRUE(HostSubPathClosed(SubPath(ring, 1)));
      EXPECT_EQ(SubPaths(ring), static_cast<int>(c.letter.size()));
    }
    if (c.centre) {
      // Lines inside the letter's strokes.
      const HostShapeRef centre = tubes.back();
      const Box b = BoxOf(centre), l = BoxOf(letter);
      EXPECT_GT(b.left, l.left);
      EXPECT_LT(b.right, l.right);
      EXPECT_GT(b.bottom, l.bottom);
      EXPECT_LT(b.top, l.top);
    }
    // The letter itself stays as it was.
    ExpectBox(letter, BoxOf(Letter(c.letter, "again")));
    HostDeleteShape(Named("again"));
    EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Millimeter);
  }
}

TEST_F(NeonLayoutTest, ContourNeonIsAnExactCopyOfTheOutlineStyledAsATube) {
  Letter(kO);
  Select({"letter"});
  NeonParameters.TubeCount = 2;
  NeonParameters.Clearence = 0;
  NeonParameters.TubeD = 12;
  NeonParameters.KeepColor = false;
  NeonParameters.ColorR = 0;
  NeonParameters.ColorG = 126;
  NeonParameters.ColorB = 215;
  BuildNeonTubes();
  const std::vector<HostShapeRef> tubes = Tubes();
  ASSERT_EQ(tubes.size(), 1u);
  const HostShapeRef tube = tubes[0];
  EXPECT_EQ(Nodes(tube), Nodes(Named("letter")));
  EXPECT_EQ(HostFillType(HostShapeFill(tube)), HostFillKind::None);
  const HostOutlineRef outline = HostShapeOutline(tube);
  EXPECT_EQ(HostOutlineWidth(outline), 12);
  EXPECT_EQ(outline->Flag27(), 1);
  EXPECT_EQ(outline->Flag29(), 1);
  const HostColorRef colour = HostOutlineColor(outline);
  EXPECT_EQ(HostColorRed(colour), 0);
  EXPECT_EQ(HostColorGreen(colour), 126);
  EXPECT_EQ(HostColorBlue(colour), 215);
  // Both settings survive the drawing's saving.
  EXPECT_NE(Svg().find("outline-flag29=\"1\""), std::string::npos);

  // Kept colour: the tube keeps the outline's black.
  HostUndo(doc, 1);
  EXPECT_TRUE(Tubes().empty());
  NeonParameters.KeepColor = true;
  Select({"letter"});
  BuildNeonTubes();
  ASSERT_EQ(Tubes().size(), 1u);
  const HostColorRef kept = HostOutlineColor(HostShapeOutline(Tubes()[0]));
  EXPECT_EQ(HostColorRed(kept) + HostColorGreen(kept) + HostColorBlue(kept), 0);
}

TEST_F(NeonLayoutTest, OnlyCurvesGetTubesAndWithoutACentreLineThereIsNoTube) {
  // A group and an open line beside the letter: the group leaves the
  // selection, the line has no region for a centre line.
  Letter({kPlate});
  HostCreateRectangle(HostActiveLayer(app), 400, 100, 450, 50);
  HostCreateRectangle(HostActiveLayer(app), 500, 100, 550, 50);
  HostClearSelection(doc);
  for (const auto& s : doc->TopLevelShapes())
    if (s->Name() != "letter") HostSelectShape(s);
  const HostShapeRef group = HostGroupSelection(HostSelectionShape(app));
  const HostCurveRef c = HostCreateCurve(app, doc);
  HostAppendLineSegment(HostCreateSubPath(c, 0, 300), 100, 300);
  HostSetShapeName(HostCreateCurveShape(HostActiveLayer(app), c), "line");
  HostClearSelection(doc);
  for (const auto& s : doc->TopLevelShapes()) HostSelectShape(s);
  NeonParameters.TubeCount = 1;
  BuildNeonTubes();
  EXPECT_TRUE(BoxTexts().empty());
  const std::vector<HostShapeRef> tubes = Tubes();
  ASSERT_EQ(tubes.size(), 1u);
  EXPECT_LT(BoxOf(tubes[0]).right, 300);  // the letter's, not the group's
  EXPECT_EQ(HostShapeType(group), HostShapeKind::Group);
  for (const auto& s : Selection()) EXPECT_NE(s->Type(), HostShapeKind::Group);
}

TEST_F(NeonLayoutTest, CornersAreRoundedBeforeTheTubeIsDividedAndTheDividedPiecesGetDoublebacks) {
  Letter({{{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}}});
  Select({"letter"});
  TNeonParameters& P = NeonParameters;
  P.TubeCount = 2;
  P.RoundCorner = true;
  P.TubeRoundD = 50;
  P.AutoSeparate = true;
  P.TubeMaxLen = 1500;
  P.TubeSepLen = 50;
  P.TubeMinLen = 100;
  P.CreateBack = true;
  P.BackLen = 80;
  const int before = Shapes(), steps = doc->UndoSteps();
  BuildNeonTubes();
  EXPECT_TRUE(BoxTexts().empty());
  const std::vector<HostShapeRef> tubes = Tubes();
  ASSERT_EQ(tubes.size(), 1u);
  // Rounded first: the pieces and gaps add up to the rounded square, and
  // the first piece is a whole 1500 mm although it passes a corner.
  const double rounded = 4000 - 8 * 50 + 2 * std::numbers::pi * 50;
  const int pieces = SubPaths(tubes[0]);
  ASSERT_EQ(pieces, 3);
  double length = 0;
  for (int i = 1; i <= pieces; ++i) {
    EXPECT_FALSE(HostSubPathClosed(SubPath(tubes[0], i)));
    length += HostSubPathLength(SubPath(tubes[0], i));
  }
  EXPECT_NEAR(HostSubPathLength(SubPath(tubes[0], 1)), 1500, 1e-6);
  EXPECT_NEAR(length + 3 * 50, rounded, 1e-3);
  // Divided before the doublebacks: a mark at both ends of every piece.
  EXPECT_EQ(Shapes(), before + 1 + 2 * pieces);
  EXPECT_EQ(doc->UndoSteps(), steps + 1);
  EXPECT_FALSE(LastTube);  // nothing of the run is held
}

TEST_F(NeonLayoutTest, AHostFailureTakesTheWholeRunBackAndSaysWhy) {
  const auto fresh = [this] {
    Open(test::Drawing(""));
    HostSetDocumentUnit(doc, HostUnit::Millimeter);
    Letter({kPlate});
    Select({"letter"});
  };
  NeonParameters.TubeCount = 5;
  NeonParameters.Clearence = 10;
  NeonParameters.RoundCorner = true;
  int calls = 0;
  {
    fresh();
    test::HostFailsAtCall count(1000000);
    BuildNeonTubes();
    calls = count.Calls();
  }
  ASSERT_EQ(Tubes().size(), 3u);  // two rings and the centre
  // Every operation of the run fails once in turn.
  int told = 0;
  for (int n : test::FailurePoints(calls)) {
    SCOPED_TRACE(n);
    fresh();
    ui.Boxes.clear();
    const int steps = doc->UndoSteps();
    {
      test::HostFailsAtCall fail(n);
      BuildNeonTubes();
    }
    const std::string failure = TakeToolFailure();
    if (doc->CommandGroupDepth() > 0 || app->Optimization()) continue;  // closing the step failed
    if (!failure.empty()) {
      // Told once with the host's reason; nothing half made is left: the
      // run is taken back, or it was whole when restoring the document
      // failed.
      ++told;
      ASSERT_EQ(BoxTexts().size(), 1u);
      EXPECT_EQ(BoxTexts()[0].rfind("Unable to proceed.", 0), 0u) << BoxTexts()[0];
      EXPECT_NE(BoxTexts()[0].find("The host failed."), std::string::npos);
      EXPECT_TRUE(Tubes().empty() || Tubes().size() == 3u) << Tubes().size();
    } else {
      // A step of one tube failed (a ring, a look, a rounding): the run
      // went on without it, in its one step.
      EXPECT_TRUE(BoxTexts().empty());
      EXPECT_LE(doc->UndoSteps(), steps + 1);
    }
    if (doc->UndoSteps() > steps) HostUndo(doc, 1);
    EXPECT_TRUE(Tubes().empty());
  }
  EXPECT_GT(told, 10);
}

// ---- Neon fill -------------------------------------------------------------------------

// The pieces of the fill: each sub-path's ends, sorted along the lines.
struct Line {
  double x1, y1, x2, y2;
};
std::vector<Line> Lines(const HostShapeRef& s) {
  std::vector<Line> out;
  const HostSubPathsRef subs = HostCurveSubPaths(HostShapeCurve(s));
  for (int i = 1; i <= HostSubPathsCount(subs); ++i) {
    const HostSubPathRef sp = HostSubPathsItem(subs, i);
    const HostNodeRef a = HostSubPathStartNode(sp), b = HostSubPathEndNode(sp);
    out.push_back({HostNodeX(a), HostNodeY(a), HostNodeX(b), HostNodeY(b)});
  }
  return out;
}

TEST_F(NeonLayoutTest, TheFillLaysStraightTubesAcrossTheShapeAndKeepsTheShape) {
  struct Case {
    const char* name;
    Points shape;
    double angle, gap;
    int spacing;
    std::vector<double> at;  // where the lines cross: y (0 degrees) or x (90)
    double length;
  };
  // A 100 x 60 plate centred on (50, 30): the lines lie 10 mm apart
  // symmetric about its centre.
  const Points plate = {{0, 0}, {0, 60}, {100, 60}, {100, 0}};
  const Case cases[] = {
      {"horizontal", plate, 0, 0, 10, {5, 15, 25, 35, 45, 55}, 100},
      {"vertical", plate, 90, 0, 10, {5, 15, 25, 35, 45, 55, 65, 75, 85, 95}, 60},
      {"inset 10 mm", plate, 0, 10, 10, {15, 25, 35, 45}, 80},
      // Smaller than the spacing: one line through the centre.
      {"small", {{0, 0}, {0, 4}, {4, 4}, {4, 0}}, 0, 0, 10, {2}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& s : doc->TopLevelShapes()) HostDeleteShape(s);
    Letter({c.shape});
    Select({"letter"});
    NeonParameters.TubeDistance = c.spacing;
    NeonParameters.Clearence = c.gap;
    NeonParameters.TubeD = 10;
    const int steps = doc->UndoSteps();
    BuildNeonFill(c.angle);
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(doc->UndoSteps(), steps + 1);
    // The letter stays; the fill is one tube beside it.
    ASSERT_EQ(Shapes(), 2);
    ExpectBox(Named("letter"), BoxOf(Letter({c.shape}, "again")));
    HostDeleteShape(Named("again"));
    const std::vector<HostShapeRef> tubes = Tubes();
    ASSERT_EQ(tubes.size(), 1u);
    EXPECT_EQ(HostOutlineWidth(HostShapeOutline(tubes[0])), 10);
    std::vector<Line> lines = Lines(tubes[0]);
    ASSERT_EQ(lines.size(), c.at.size());
    std::vector<double> at;
    for (const Line& l : lines) {
      const bool vertical = c.angle == 90;
      EXPECT_NEAR(vertical ? l.x1 : l.y1, vertical ? l.x2 : l.y2, 1e-6);
      EXPECT_NEAR(std::hypot(l.x2 - l.x1, l.y2 - l.y1), c.length, 1e-6);
      at.push_back(vertical ? l.x1 : l.y1);
    }
    std::sort(at.begin(), at.end());
    for (size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(at[i], c.at[i], 1e-6);
    EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Millimeter);
    EXPECT_EQ(HostGetReferencePoint(doc), HostRefPoint::BottomLeft);
  }
}

TEST_F(NeonLayoutTest, AFillGapWiderThanTheShapeLeavesNothingAndSaysSo) {
  Letter({{{0, 0}, {0, 60}, {100, 60}, {100, 0}}});
  Select({"letter"});
  NeonParameters.Clearence = 40;
  NeonParameters.TubeDistance = 0;  // raised to 1 mm, and kept so
  BuildNeonFill(0);
  EXPECT_EQ(NeonParameters.TubeDistance, 1);
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0].rfind("Bad parameters.\rCorelDRAW ERROR!", 0), 0u) << BoxTexts()[0];
  EXPECT_FALSE(TakeToolFailure().empty());
  EXPECT_EQ(Shapes(), 1);
  EXPECT_TRUE(Tubes().empty());

  // Without a selection: the message, nothing else.
  HostClearSelection(doc);
  ui.Boxes.clear();
  BuildNeonFill(0);
  BuildNeonTubes();
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Select shapes.", "Select shapes."}));
  EXPECT_EQ(Shapes(), 1);
}

}  // namespace
}  // namespace zelk
