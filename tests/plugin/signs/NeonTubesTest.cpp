// The neon tool's tube operations on a stand-in drawing, with the user's
// clicks scripted: division into pieces and at a point, supports,
// doublebacks and the tube editing tools.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <initializer_list>
#include <numbers>
#include <string>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostEffects.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "plugin/core/ToolSummary.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/signs/Neon2014Form.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

using Points = std::vector<std::array<double, 2>>;

// A sub-path of a result: its ends, its length and whether it is closed.
struct Piece {
  // The ends are the start and end nodes in drawing order, so the direction of a piece counts in a
  // comparison. The length is measured along the path, not straight from end to end.
  double x1, y1, x2, y2, length;
  bool closed;
};

// Every test starts from an empty drawing in millimetres. Clicks are queued before a tool is
// called; when the tool asks the host for a pick, the oldest queued one is handed over. Results
// are then read back from the document, its undo history and the texts of the message boxes.
class NeonTubesTest : public test::StandinHostFixture {
 protected:
  // The neon parameters and LastTube are globals that outlive a test, so they are put back here.
  // Tests that set no parameters count on these defaults, for instance the 50 mm gap of the click
  // division.
  NeonTubesTest() {
    NeonParameters = TNeonParameters{};
    LastTube = nullptr;
    // An empty queue answers with a default pick, the same one that Esc queues. A tool that asks
    // for more clicks than were scripted therefore sees a cancelled pick instead of waiting for
    // one.
    app->SetPickSource([this](bool) {
      if (clicks_.empty()) return StandinPick{};
      const StandinPick pick = clicks_.front();
      clicks_.pop_front();
      return pick;
    });
    Open(test::Drawing(""));
    HostSetDocumentUnit(doc, HostUnit::Millimeter);
  }
  ~NeonTubesTest() override { TakeToolFailure(); }

  // Result 0 marks a pick that was made, with X1 and Y1 as its position. Esc leaves the pick at
  // its defaults.
  void Click(double x, double y) { clicks_.push_back({.Result = 0, .X1 = x, .Y1 = y}); }
  void Esc() { clicks_.push_back({}); }

  // A tube (or, with another name, a plain curve) of straight segments,
  // red, 8 mm wide.
  HostShapeRef Tube(const Points& points, bool closed = false, const std::string& name = kTubeName, double width = 8) {
    // The points become the only sub-path. A tube of several sub-paths is made with Curve.
    return Curve({points}, closed, name, width);
  }
  // Each list of points becomes one sub-path and needs at least one point, since the first is read
  // without a check. The closed flag applies to every sub-path alike.
  HostShapeRef Curve(const std::vector<Points>& subPaths, bool closed, const std::string& name, double width = 8) {
    const HostCurveRef c = HostCreateCurve(app, doc);
    for (const Points& points : subPaths) {
      const HostSubPathRef sp = HostCreateSubPath(c, points[0][0], points[0][1]);
      // Starts at 1 because creating the sub-path has already placed the first point.
      for (size_t i = 1; i < points.size(); ++i) HostAppendLineSegment(sp, points[i][0], points[i][1]);
      // -1 is the host's value for true. Closing adds the side from the last point back to the
      // first, so a square is given by four points, not five.
      if (closed) HostSetSubPathClosed(sp, -1);
    }
    const HostShapeRef s = HostCreateCurveShape(HostActiveLayer(app), c);
    HostSetShapeName(s, name);
    HostSetOutlineWidth(HostShapeOutline(s), width);
    HostSetColorRGB(HostOutlineColor(HostShapeOutline(s)), 255, 0, 0);
    return s;
  }
  int Shapes() const { return HostDocumentShapesCount(HostDocumentShapes(doc)); }
  // Undo steps since Mark (the drawing's own making not counted).
  void Mark() { marked_ = doc->UndoSteps(); }
  // Needs Mark first. Without it the count starts at 0 and takes in the steps that built the
  // drawing.
  int Steps() const { return doc->UndoSteps() - marked_; }

  // The pieces come in sub-path order, which ExpectPieces relies on. Host collections count from
  // 1, hence the loop up to and including the count.
  static std::vector<Piece> Pieces(const HostShapeRef& s) {
    std::vector<Piece> out;
    const HostSubPathsRef subs = HostCurveSubPaths(HostShapeCurve(s));
    for (int i = 1; i <= HostSubPathsCount(subs); ++i) {
      const HostSubPathRef sp = HostSubPathsItem(subs, i);
      const HostNodeRef a = HostSubPathStartNode(sp), b = HostSubPathEndNode(sp);
      out.push_back(
          {HostNodeX(a), HostNodeY(a), HostNodeX(b), HostNodeY(b), HostSubPathLength(sp), HostSubPathClosed(sp)});
    }
    return out;
  }
  // The point at the length along an open polyline, or round a closed one.
  static std::array<double, 2> Along(const Points& points, bool closed, double d) {
    // A copy, because a closed outline gets its first point once more at the end to stand for the
    // closing side. On kSquare a length of 3950 uses up three sides of 1000 and leaves 950 on the
    // last one, from (0, 1000) down to (0, 50).
    Points p = points;
    if (closed) p.push_back(points.front());
    for (size_t i = 0; i + 1 < p.size(); ++i) {
      const double len = std::hypot(p[i + 1][0] - p[i][0], p[i + 1][1] - p[i][1]);
      // The last segment takes whatever length remains, so a value that rounding has pushed
      // slightly past the end still gives a point there.
      if (d <= len || i + 2 == p.size()) {
        // Two equal neighbouring points would make len zero, so the lists must not repeat a point.
        const double t = d / len;
        return {p[i][0] + t * (p[i + 1][0] - p[i][0]), p[i][1] + t * (p[i + 1][1] - p[i][1])};
      }
      d -= len;
    }
    // Reached only by an open list of one point, which has no segment to walk.
    return p.front();
  }
  // The pieces [from, to] along the polyline must be the sub-paths of the
  // shape, in order, open.
  static void ExpectPieces(const HostShapeRef& s, const Points& points, bool closed,
                           const std::vector<std::array<double, 2>>& spans) {
    const std::vector<Piece> got = Pieces(s);
    // An ASSERT in a helper leaves only the helper; the calling test goes on. It is needed here
    // because the loop indexes both lists by the same i.
    ASSERT_EQ(got.size(), spans.size());
    for (size_t i = 0; i < spans.size(); ++i) {
      const auto a = Along(points, closed, spans[i][0]), b = Along(points, closed, spans[i][1]);
      EXPECT_NEAR(got[i].x1, a[0], 1e-6) << "piece " << i;
      EXPECT_NEAR(got[i].y1, a[1], 1e-6) << "piece " << i;
      EXPECT_NEAR(got[i].x2, b[0], 1e-6) << "piece " << i;
      EXPECT_NEAR(got[i].y2, b[1], 1e-6) << "piece " << i;
      const double span = spans[i][1] - spans[i][0];
      // A span that ends before it begins runs through the start of a closed outline. {550, 500}
      // gives -50 + 4000 = 3950 mm. The 4000 is the length round kSquare, so a wrapping span on
      // another outline would need that outline's length.
      EXPECT_NEAR(got[i].length, span > 0 ? span : span + 4000, 1e-6) << "piece " << i;
      EXPECT_FALSE(got[i].closed) << "piece " << i;
    }
  }
  // Step 0 is the newest one. An empty history gives an empty text, so that no step is asked for
  // that does not exist.
  std::string LastStep() const { return doc->UndoSteps() > 0 ? doc->UndoStepName(0) : ""; }

  // Picks are taken from the front, in the order scripted. What is left after a tool has run shows
  // whether it asked for a click at all.
  std::deque<StandinPick> clicks_;
  int marked_ = 0;
};

// Runs along the bottom, up the right side, back along the top and down the left side. A point (0,
// y) on the closing side therefore lies at length 4000 - y.
const Points kSquare = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};  // 4000 mm round

// ---- Division -------------------------------------------------------------------------

TEST_F(NeonTubesTest, AutomaticDivisionCutsPiecesOfTheMaximumLengthWithGaps) {
  // The spans are the expected pieces as lengths from the start of the tube, in sub-path order;
  // the stretches between them are the gaps.
  struct Case {
    const char* name;
    Points points;
    bool closed;
    int maxLen, sepLen, minLen;
    std::vector<std::array<double, 2>> spans;
  };
  // The full pieces number (length - minLen) / (maxLen + sepLen), cut to a whole number, and the
  // rest is one more piece that ends a gap short of the end. For 1650 mm that is 1550 / 1550 = 1:
  // a piece to 1500, a gap to 1550 and a rest up to 1650 - 50 = 1600. A tube below 2 x 100 + 50 =
  // 250 mm is not cut.
  const Case cases[] = {
      // n = Trunc(3900 / 1550) = 2; the last gap joins the end to the start.
      {"closed 4000", kSquare, true, 1500, 50, 100, {{0, 1500}, {1550, 3050}, {3100, 3950}}},
      {"exactly 2 x min + gap", {{0, 0}, {250, 0}}, false, 1500, 50, 100, {{0, 200}}},
      {"shorter stays whole", {{0, 0}, {249, 0}}, false, 1500, 50, 100, {{0, 249}}},
      {"one full piece", {{0, 0}, {1650, 0}}, false, 1500, 50, 100, {{0, 1500}, {1550, 1600}}},
      // The last gap starts inside the one before: its piece has no
      // segments and is left out.
      {"min below gap", {{0, 0}, {1560, 0}}, false, 1500, 50, 10, {{0, 1500}}},
      // Gaps below 2 mm are 1 mm: n = Trunc(290 / 101) = 2.
      {"gap 0", {{0, 0}, {300, 0}}, false, 100, 0, 10, {{0, 100}, {101, 201}, {202, 299}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The tube of the case before has to go, since the checks below expect a single shape and look
    // it up by name.
    for (const auto& s : doc->TopLevelShapes()) HostDeleteShape(s);
    NeonParameters.TubeMaxLen = c.maxLen;
    NeonParameters.TubeSepLen = c.sepLen;
    NeonParameters.TubeMinLen = c.minLen;
    const HostShapeRef tube = Tube(c.points, c.closed);
    Select({kTubeName});
    // Read after the tube is drawn and selected, so that only the division is counted.
    const int steps = doc->UndoSteps();
    DivideTubesAuto();
    EXPECT_EQ(doc->UndoSteps(), steps + 1);
    EXPECT_EQ(LastStep(), "Divide tubes");
    ASSERT_EQ(Shapes(), 1);
    const HostShapeRef divided = Named(kTubeName);
    EXPECT_EQ(divided, LastTube);
    EXPECT_EQ(HostOutlineWidth(HostShapeOutline(divided)), 8);
    ExpectPieces(divided, c.points, c.closed, c.spans);
    // The tool must leave the document's unit as it found it.
    EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Millimeter);
  }
  // The last case asked for a gap of 0. The tool writes the raised value back to the parameters
  // instead of using it only for its own cuts.
  EXPECT_EQ(NeonParameters.TubeSepLen, 1);
  EXPECT_TRUE(BoxTexts().empty());
  FinalizeMainForm();  // the plug-in unloads
  // LastTube still held the tube of the last case until the form was finalized.
  EXPECT_FALSE(LastTube);
}

// The division goes by the selection, not by the name: "other" is no tube name and is cut all the
// same.
TEST_F(NeonTubesTest, AutomaticDivisionDividesEverySelectedTubeInOneStep) {
  Tube({{0, 0}, {1650, 0}});
  const HostShapeRef other = Curve({{{0, 100}, {1650, 100}}}, false, "other");
  HostClearSelection(doc);
  for (const auto& s : doc->TopLevelShapes()) HostSelectShape(s);
  Mark();
  DivideTubesAuto();
  EXPECT_EQ(Steps(), 1);
  ASSERT_EQ(Shapes(), 2);
  EXPECT_EQ(Pieces(Named(kTubeName)).size(), 2u);
  EXPECT_EQ(Pieces(Named("other")).size(), 2u);
  // One undo must bring both curves back, which shows that the two divisions share a single step.
  HostUndo(doc, 1);
  EXPECT_EQ(Pieces(Named(kTubeName)).size(), 1u);
  EXPECT_EQ(HostSubPathsCount(HostCurveSubPaths(HostShapeCurve(other))), 1);
}

TEST_F(NeonTubesTest, ClickDivisionCutsOneGapAtThePoint) {
  struct Case {
    const char* name;
    Points points;
    bool closed;
    std::array<double, 2> click;
    std::vector<std::array<double, 2>> spans;
  };
  const Points line = {{0, 0}, {1000, 0}};
  // The gap starts at the click and runs 50 mm onward in the curve's direction. On the square a
  // click at length 500 leaves one piece from 550 round to 500; a click at (0, 20) is length 3980,
  // so its gap ends at 4030, which is 30 past the start.
  const Case cases[] = {
      // The gap crosses the start: one open tube from 30 mm round to the click.
      {"20 mm before a closed start", kSquare, true, {0, 20}, {{30, 3980}}},
      {"closed", kSquare, true, {500, 0.4}, {{550, 500}}},
      {"near an open start", line, false, {20, 0.4}, {{0, 20}, {70, 1000}}},
      // Node A is the start itself: the first piece has no segments.
      {"on an open start", line, false, {0, 0}, {{50, 1000}}},
      // Too close to the end for a piece of TubeMinLen: nothing happens.
      {"near an open end", line, false, {900, 0}, {{0, 1000}}},
      {"beside the tube", line, false, {500, 30}, {{0, 1000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& s : doc->TopLevelShapes()) HostDeleteShape(s);
    Tube(c.points, c.closed);
    const int steps = doc->UndoSteps();
    Click(c.click[0], c.click[1]);
    DivideTube(false, false);
    // The step is recorded even in the cases where the tool cuts nothing.
    EXPECT_EQ(doc->UndoSteps(), steps + 1);
    EXPECT_EQ(LastStep(), "Divide curve");
    ASSERT_EQ(Shapes(), 1);
    const HostShapeRef tube = Named(kTubeName);
    // Among these cases only the unchanged ones have a single span that begins at 0. A new case
    // that is cut but fits this pattern would skip the comparison of pieces.
    if (c.spans.size() == 1 && c.spans[0][0] == 0) {  // unchanged, not even a node added
      EXPECT_EQ(HostNodesCount(HostCurveNodes(HostShapeCurve(tube))), 2);
      continue;
    }
    ExpectPieces(tube, c.points, c.closed, c.spans);
  }
  EXPECT_TRUE(BoxTexts().empty());
  // Unlike the automatic division, a division by click leaves LastTube alone.
  EXPECT_FALSE(LastTube);
}

// The untouched line stays first at its full 1000 mm. The clicked one is replaced in place by its
// two parts, to 500 and from 550.
TEST_F(NeonTubesTest, ClickDivisionCutsOnlyTheClickedSubPath) {
  Curve({{{0, 0}, {1000, 0}}, {{0, 100}, {1000, 100}}}, false, kTubeName);
  Click(500, 100.4);
  DivideTube(false, false);
  const std::vector<Piece> got = Pieces(Named(kTubeName));
  ASSERT_EQ(got.size(), 3u);
  EXPECT_DOUBLE_EQ(got[0].length, 1000);
  EXPECT_DOUBLE_EQ(got[0].y1, 0);
  EXPECT_NEAR(got[1].x2, 500, 1e-9);
  EXPECT_NEAR(got[2].x1, 550, 1e-9);
  EXPECT_DOUBLE_EQ(got[2].y1, 100);
}

// A shape that is no curve brings the message, while a cancelled pick is passed over silently. The
// rectangle must still be a rectangle afterwards, so the tool does not convert it by itself.
TEST_F(NeonTubesTest, ClickDivisionOfANonCurveOrWithoutAClickDoesNothing) {
  HostCreateRectangle(HostActiveLayer(app), 0, 100, 100, 0);
  Mark();
  Click(50, 0.3);  // on its outline
  DivideTube(false, false);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Convert selection to curves."});
  Esc();
  DivideTube(false, false);
  EXPECT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(Steps(), 2);  // an empty step each
  EXPECT_EQ(HostShapeType(doc->TopLevelShapes().front()), HostShapeKind::Rectangle);
}

TEST_F(NeonTubesTest, SelectionToolsCheckTheSelectionFirst) {
  const HostShapeRef rect = HostCreateRectangle(HostActiveLayer(app), 0, 100, 100, 0);
  HostSetShapeName(rect, "rect");
  const HostShapeRef a = Tube({{0, 0}, {10, 0}}, false, "a"), b = Tube({{0, 5}, {10, 5}}, false, "b");
  // CreateDoubleback takes an argument, so a lambda without captures wraps it to fit the plain
  // function pointer.
  const std::vector<void (*)()> tools = {DivideTubesAuto, MakeSupportsAuto, [] { CreateDoubleback(false); }};
  Mark();
  for (auto tool : tools) {
    // Each tool must give all three messages by itself, so the boxes of the tool before are
    // dropped.
    ui.Boxes.clear();
    HostClearSelection(doc);
    tool();
    Select({"rect"});
    tool();
    HostClearSelection(doc);
    HostSelectShape(a);
    HostSelectShape(b);
    HostGroupSelection(HostSelectionShape(app));
    tool();
    // Undoing the group frees both lines for the next tool and takes the group's own step off the
    // count.
    HostUndo(doc, 1);  // the group
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{"Select shapes.", "Convert selection to curves.", "Ungroup shapes."}));
  }
  // The check comes before any undo step is opened, so a refusal leaves no step. The tools that
  // work by click differ: they leave an empty one.
  EXPECT_EQ(Steps(), 0);
}

// ---- Supports and doublebacks ------------------------------------------------------------

TEST_F(NeonTubesTest, SupportsAreSpreadAlongEverySubPath) {
  struct Case {
    const char* name;
    Points points;
    bool closed;
    int distance;
    std::vector<double> at;  // lengths along the sub-path
  };
  // As many whole distances as fit are centred on the sub-path. For 1200 at 500 that is two, with
  // (1200 - 1000) / 2 = 100 left over at each end. For 300 none fits, so the one support sits in
  // the middle at 150.
  const Case cases[] = {
      {"1200 by 500", {{0, 0}, {1200, 0}}, false, 500, {100, 600, 1100}},
      {"distance beyond the length", {{0, 0}, {300, 0}}, false, 500, {150}},
      // margin 0: the first and the last support both lie on the start.
      {"closed multiple", kSquare, true, 1000, {0, 1000, 2000, 3000, 4000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& s : doc->TopLevelShapes()) HostDeleteShape(s);
    NeonParameters.SupportDistance = c.distance;
    Tube(c.points, c.closed);
    Select({kTubeName});
    MakeSupportsAuto();
    EXPECT_EQ(LastStep(), "Divide curve");
    const auto shapes = doc->TopLevelShapes();
    // The tube itself and three shapes for each support; three supports give 10 shapes.
    ASSERT_EQ(shapes.size(), 1 + 3 * c.at.size());
    for (size_t i = 0; i < c.at.size(); ++i) {
      const auto p = Along(c.points, c.closed, c.at[i]);
      // The tube stays at index 0. Each support then adds its hole and the two strokes of its
      // cross, in this order.
      const HostShapeRef hole = shapes[1 + 3 * i], first = shapes[2 + 3 * i], second = shapes[3 + 3 * i];
      EXPECT_EQ(HostShapeType(hole), HostShapeKind::Ellipse);
      // The hole is a circle 5 mm across, centred on the tube. Y grows upwards, so its top lies at
      // +2.5.
      EXPECT_NEAR(HostBoxLeft(hole), p[0] - 2.5, 1e-6);
      EXPECT_NEAR(HostBoxTop(hole), p[1] + 2.5, 1e-6);
      // The cross: 2 x TubeD to each side of the centre.
      const HostSubPathRef a = HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(first)), 1);
      const HostSubPathRef b = HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(second)), 1);
      // The first stroke rises from lower left to upper right, the second falls from upper left to
      // lower right. With a TubeD of 8 each reaches 16 mm from the centre along both axes.
      EXPECT_NEAR(HostNodeX(HostSubPathStartNode(a)), p[0] - 16, 1e-6);
      EXPECT_NEAR(HostNodeY(HostSubPathStartNode(a)), p[1] - 16, 1e-6);
      EXPECT_NEAR(HostNodeX(HostSubPathEndNode(a)), p[0] + 16, 1e-6);
      EXPECT_NEAR(HostNodeY(HostSubPathEndNode(a)), p[1] + 16, 1e-6);
      EXPECT_NEAR(HostNodeY(HostSubPathStartNode(b)), p[1] + 16, 1e-6);
      EXPECT_NEAR(HostNodeY(HostSubPathEndNode(b)), p[1] - 16, 1e-6);
      for (const HostShapeRef& part : {hole, first, second}) {
        EXPECT_EQ(HostOutlineWidth(HostShapeOutline(part)), 1.0);
        // The tube's red is 255, so a 0 here shows that the support does not take over the tube's
        // colour.
        EXPECT_EQ(HostColorRed(HostOutlineColor(HostShapeOutline(part))), 0);
      }
    }
  }
  EXPECT_TRUE(BoxTexts().empty());
}

// The distance is a divisor in the spreading of supports, so zero is refused before a step is
// opened or a shape is drawn.
TEST_F(NeonTubesTest, SupportDistanceZeroDrawsNothingAndSaysSo) {
  NeonParameters.SupportDistance = 0;
  Tube({{0, 0}, {1200, 0}});
  Select({kTubeName});
  Mark();
  MakeSupportsAuto();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Bad parameters."});
  EXPECT_EQ(Shapes(), 1);
  EXPECT_EQ(Steps(), 0);
}

TEST_F(NeonTubesTest, ASupportAtAClickIsSnappedOntoTheCurve) {
  Tube({{0, 0}, {1000, 0}});
  Mark();
  Click(300, 0.4);
  MakeSupportAtPoint();
  Click(300, 50);  // beside the tube
  MakeSupportAtPoint();
  // The click beside the tube draws nothing but still leaves its step.
  EXPECT_EQ(Steps(), 2);
  const auto shapes = doc->TopLevelShapes();
  ASSERT_EQ(shapes.size(), 4u);
  // The click at height 0.4 is moved onto the line: a left edge at 297.5 and a bottom at -2.5 put
  // the centre at (300, 0).
  EXPECT_NEAR(HostBoxLeft(shapes[1]), 297.5, 1e-6);
  EXPECT_NEAR(HostBoxBottom(shapes[1]), -2.5, 1e-6);

  // A document without shapes: nothing at all.
  for (const auto& s : doc->TopLevelShapes()) HostDeleteShape(s);
  const int steps = doc->UndoSteps();
  Click(300, 0);
  MakeSupportAtPoint();
  EXPECT_EQ(doc->UndoSteps(), steps);
  EXPECT_EQ(clicks_.size(), 1u);  // no click was asked for
}

TEST_F(NeonTubesTest, DoublebacksAreBandsAlongOpenEndsBehindTheTube) {
  // An 80 x 16 band from each end into the tube, and one down from the
  // start of a curve whose first control point lies on its start (a zero
  // vector points down).
  const HostShapeRef tube = Tube({{0, 0}, {300, 0}});
  const HostCurveRef c = HostCreateCurve(app, doc);
  // The end point (700, 0) comes first, then the two control points. The second, at (650, 0),
  // gives the far end a usable direction, so only the start falls back to pointing down.
  HostAppendCurveSegment(HostCreateSubPath(c, 500, 0), 700, 0, 500, 0, 650, 0);
  const HostShapeRef curved = HostCreateCurveShape(HostActiveLayer(app), c);
  HostSetShapeName(curved, "curved");
  Tube(kSquare, true, "closed");
  HostClearSelection(doc);
  for (const auto& s : doc->TopLevelShapes()) HostSelectShape(s);
  Mark();
  CreateDoubleback(false);
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(LastStep(), "Neon");

  const auto shapes = doc->TopLevelShapes();
  ASSERT_EQ(shapes.size(), 7u);  // four bands, none for the closed tube
  struct Band {
    size_t index;
    double left, bottom, right, top;
  };
  // The indices follow the stacking order from the back: two bands, the tube, two bands, the
  // curved line, the closed tube. Each band is 80 long and 16 wide, twice the tube's width. The
  // end of the 300 mm tube gives 300 - 80 = 220 to 300, and the zero vector at (500, 0) gives 492
  // to 508 across and -80 to 0 down.
  const Band bands[] = {{0, 0, -8, 80, 8}, {1, 220, -8, 300, 8}, {3, 492, -80, 508, 0}, {4, 620, -8, 700, 8}};
  for (const Band& b : bands) {
    const HostShapeRef band = shapes[b.index];
    SCOPED_TRACE(b.index);
    EXPECT_NEAR(HostBoxLeft(band), b.left, 1e-6);
    EXPECT_NEAR(HostBoxBottom(band), b.bottom, 1e-6);
    EXPECT_NEAR(HostBoxRight(band), b.right, 1e-6);
    EXPECT_NEAR(HostBoxTop(band), b.top, 1e-6);
    EXPECT_EQ(HostColorRed(HostFillColor(HostShapeFill(band))), 0);
    // The bands are bare black fills without an outline.
    EXPECT_EQ(HostOutlineType(HostShapeOutline(band)), HostOutlineKind::None);
  }
  EXPECT_EQ(shapes[2], tube);  // both bands directly behind it
  EXPECT_EQ(shapes[5], curved);
}

// ---- Tube editing tools ----------------------------------------------------------------

TEST_F(NeonTubesTest, ADarkSegmentCoversTheClickedSegmentBetweenRoundEnds) {
  // The node at 100 splits the tube into two segments, so the click at 150 lies on the second.
  const HostShapeRef tube = Tube({{0, 0}, {100, 0}, {200, 0}});
  Mark();
  Click(150, 0.4);
  MakeDarkSegment();
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(LastStep(), "Dark Segment");
  const HostSegmentsRef segments = HostSubPathSegments(HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(tube)), 1));
  EXPECT_EQ(HostSegmentType(HostSegmentsItem(segments, 1)), HostSegmentKind::Line);
  // Only the clicked segment is turned from a line into a curve; its neighbour keeps its type.
  EXPECT_EQ(HostSegmentType(HostSegmentsItem(segments, 2)), HostSegmentKind::Curve);

  // The 100 x 8 band less a circle of 4.1 mm at each end.
  const auto shapes = doc->TopLevelShapes();
  ASSERT_EQ(shapes.size(), 2u);
  const HostShapeRef cover = shapes[1];
  // A circle of radius 4.1 round the tube's end crosses the band's edges, 4 mm off the axis, at
  // sqrt(16.81 - 16) = 0.9 mm from the centre. The corners of the cover therefore lie at 100.9 and
  // 199.1.
  const double r = 4.1, bite = std::sqrt(r * r - 16);
  // (The host's circles are four Bezier arcs, a micrometre off round.)
  EXPECT_NEAR(HostBoxLeft(cover), 100 + bite, 0.01);
  EXPECT_NEAR(HostBoxRight(cover), 200 - bite, 0.01);
  EXPECT_NEAR(HostBoxBottom(cover), -4, 1e-6);
  EXPECT_NEAR(HostBoxTop(cover), 4, 1e-6);
  EXPECT_EQ(HostColorRed(HostFillColor(HostShapeFill(cover))), 0);
}

// The two refused calls bring one message between them, and neither adds a shape.
TEST_F(NeonTubesTest, ADarkSegmentNeedsATube) {
  Tube({{0, 0}, {100, 0}}, false, "line");
  Click(50, 0);
  MakeDarkSegment();
  Click(50, 50);
  MakeDarkSegment();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select tube."});
  EXPECT_EQ(Shapes(), 1);
}

TEST_F(NeonTubesTest, ADarkSegmentOnATubeWithoutWidthHasTinyEnds) {
  Tube({{0, 0}, {100, 0}}, false, kTubeName, 0);
  Mark();
  Click(50, 0.3);
  MakeDarkSegment();
  EXPECT_EQ(Steps(), 1);
  // The end circles are 0.11 mm round; a stroke of no width has no object.
  const auto shapes = doc->TopLevelShapes();
  // The shapes made before the tool gave up stay in the drawing. The last two are the end circles,
  // the second of them centred on the tube's end at 100.
  ASSERT_EQ(shapes.size(), 4u);
  EXPECT_NEAR(HostBoxRight(shapes[2]) - HostBoxLeft(shapes[2]), 0.22, 1e-9);
  EXPECT_NEAR(HostBoxLeft(shapes[3]), 100 - 0.11, 1e-9);
  ASSERT_EQ(BoxTexts().size(), 1u);
  // Finding the text at position 0 means the message starts with it. Whatever follows is left open
  // and is printed if the check fails.
  EXPECT_EQ(BoxTexts()[0].rfind("Unable to proceed.", 0), 0u) << BoxTexts()[0];
}

// Each click picks the end nearest to it, here 100 and 110. Both ends move to the middle, 105, and
// merge into one node, so the joined tube has a single sub-path of 200 mm and keeps the name of
// the first tube clicked.
TEST_F(NeonTubesTest, ConnectTubesJoinsTheNearestOpenEnds) {
  Tube({{0, 0}, {100, 0}}, false, "left");
  Tube({{110, 0}, {200, 0}}, false, "right");
  Mark();
  Click(95, 0.4);
  Click(115, 0.4);
  ConnectTubes();
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(LastStep(), "Connect tubes");
  ASSERT_EQ(Shapes(), 1);
  const std::vector<Piece> got = Pieces(Named("left"));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_DOUBLE_EQ(got[0].x1, 0);
  EXPECT_DOUBLE_EQ(got[0].x2, 200);
  EXPECT_DOUBLE_EQ(got[0].length, 200);
  EXPECT_EQ(HostNodeX(HostNodesItem(HostCurveNodes(HostShapeCurve(Named("left"))), 2)), 105);
  EXPECT_TRUE(BoxTexts().empty());
}

// Both lines run from left to right, so this joins an end to an end, not an end to a start. Moving
// both ends to height 10 makes each leg hypot(100, 10), about 100.5 mm.
TEST_F(NeonTubesTest, ConnectTubesJoinsTwoSubPathsOfOneTube) {
  Curve({{{0, 0}, {100, 0}}, {{0, 20}, {100, 20}}}, false, kTubeName);
  Click(99, 0.4);
  Click(99, 19.6);
  ConnectTubes();
  ASSERT_EQ(Shapes(), 1);
  const std::vector<Piece> got = Pieces(Named(kTubeName));
  ASSERT_EQ(got.size(), 1u);
  // The ends meet halfway, at (100, 10).
  EXPECT_NEAR(got[0].length, 2 * std::hypot(100, 10), 1e-9);
}

// The second pick fails in three ways: a closed curve, a miss and a cancel. The miss and the
// cancel give the same message, and each attempt leaves an empty step.
TEST_F(NeonTubesTest, ConnectTubesNeedsTwoOpenCurves) {
  Tube({{0, 0}, {100, 0}}, false, "open");
  Tube({{200, 0}, {300, 0}, {300, 100}}, true, "closed");
  Mark();
  Click(50, 0);
  Click(250, 0);
  ConnectTubes();
  Click(50, 0);
  Click(50, 500);  // beside every tube
  ConnectTubes();
  Click(50, 0);
  Esc();
  ConnectTubes();
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Select simple open curve.", "Select tube.", "Select tube."}));
  EXPECT_EQ(Shapes(), 2);
  EXPECT_EQ(Steps(), 3);
}

TEST_F(NeonTubesTest, ConvertToCurvesTurnsTubesIntoFilledObjects) {
  Tube({{0, 0}, {100, 0}, {200, 0}});
  const HostShapeRef plain = Curve({{{0, 50}, {100, 50}}}, false, "plain");
  HostClearSelection(doc);
  for (const auto& s : doc->TopLevelShapes()) HostSelectShape(s);
  Mark();
  ConvertTubesToCurves();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"You can not edit neon tubes after processing."});
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(LastStep(), "Convert");
  const auto shapes = doc->TopLevelShapes();
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[1], plain);
  const HostShapeRef object = shapes[0];
  EXPECT_FALSE(IsTube(object));
  // The fill takes the colour of the former outline. The object is 8 mm high because the stroke's
  // width has become real area.
  EXPECT_EQ(HostColorRed(HostFillColor(HostShapeFill(object))), 255);
  EXPECT_NEAR(HostBoxRight(object) - HostBoxLeft(object), 200, 1e-6);
  EXPECT_NEAR(HostBoxTop(object) - HostBoxBottom(object), 8, 1e-6);
  // A straight stroke 200 by 8 needs only its four corners; the node at 100 would have added more
  // to the outline.
  EXPECT_EQ(HostNodesCount(HostCurveNodes(HostShapeCurve(object))), 4);  // the middle node went first

  // Without a tube in the selection only the warning comes.
  ui.Boxes.clear();
  Select({"plain"});
  ConvertTubesToCurves();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"You can not edit neon tubes after processing."});
  // A width still at 8 shows that a curve without a tube name keeps its outline.
  EXPECT_EQ(HostOutlineWidth(HostShapeOutline(plain)), 8);
}

TEST_F(NeonTubesTest, SelectByColorSelectsTheClickedCurveAndTubesOfItsColour) {
  Tube({{0, 0}, {100, 0}}, false, "zelk12 a");
  Tube({{0, 20}, {100, 20}}, false, "zelk12 b");
  const HostShapeRef blue = Tube({{0, 40}, {100, 40}}, false, "zelk12 c");
  HostSetColorRGB(HostOutlineColor(HostShapeOutline(blue)), 0, 0, 255);
  Tube({{0, 60}, {100, 60}}, false, "red line");
  const HostShapeRef rect = HostCreateRectangle(HostActiveLayer(app), 200, 100, 300, 0);
  HostSetUniformFill(HostShapeFill(rect), HostCreateRGBColor(app, 255, 0, 0));
  // The clicked curve sets the colour and is selected whatever its name. The others must be tubes
  // of that colour: the blue tube drops out, and so does the rectangle, whose fill is red but
  // which is no tube.
  Click(50, 60);  // on the red line that is no tube
  SelectTubesByColor();
  EXPECT_EQ(LastStep(), "Select by color");
  std::vector<std::string> names;
  for (const auto& s : Selection()) names.push_back(s->Name());
  // Sorted because the order of the selection is of no interest here.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"red line", "zelk12 a", "zelk12 b"}));

  Click(250, 0.3);  // on a rectangle's outline: no curve, the selection is only cleared
  SelectTubesByColor();
  EXPECT_TRUE(Selection().empty());
  Click(500, 500);  // nothing
  SelectTubesByColor();
  Click(250, 50);  // inside the filled rectangle, off its outline: nothing picked either
  SelectTubesByColor();
  // The two messages belong to the two clicks that picked nothing. The click on the rectangle's
  // outline picked a shape and gave none.
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Select tube.", "Select tube."}));
}

TEST_F(NeonTubesTest, SelectionParametersCountSubPathsAndMetres) {
  std::vector<Points> eleven;
  // 10.0 keeps the product a double; an int variable inside the braces would be a narrowing
  // conversion, which does not compile.
  for (int i = 0; i < 11; ++i) eleven.push_back({{0, 10.0 * i}, {600, 10.0 * i}});
  Curve(eleven, false, kTubeName);
  Tube({{0, 200}, {750, 200}}, false, "zelk12-2");
  Tube({{0, 300}, {1000, 300}}, false, "not a tube");
  HostClearSelection(doc);
  for (const auto& s : doc->TopLevelShapes()) HostSelectShape(s);
  Mark();
  ShowTubeParameters();
  Select({"not a tube"});
  ShowTubeParameters();
  // Tubes are counted by sub-path: 11 + 1 = 12. Their length is 11 x 600 + 750 = 7350 mm, shown as
  // 7.35 m. The third line has no tube name and adds nothing.
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Tubes: 12\rLength: 7.35 m", "Tubes: 0\rLength: 0.00 m"}));
  // Showing the figures leaves a step each time, even when no tube is selected.
  EXPECT_EQ(Steps(), 2);
  EXPECT_EQ(LastStep(), "NeonCalc");
}

TEST_F(NeonTubesTest, AContourEffectIsOneStepInsideTheOutline) {
  const HostShapeRef letter = Tube(kSquare, true, "letter");
  // The effect is separated so that its result can be measured as a shape of its own.
  const HostShapeRangeRef parts = HostSeparateEffect(CreateContourEffect(letter, 0, 10));
  const HostShapeRef ring = HostRangeItem(parts, 1);
  EXPECT_NEAR(HostBoxLeft(ring), 10, 1e-6);
  EXPECT_NEAR(HostBoxRight(ring), 990, 1e-6);
  EXPECT_NEAR(HostBoxTop(ring), 990, 1e-6);
  // One sub-path means a single ring; a second step would have added another.
  EXPECT_EQ(HostSubPathsCount(HostCurveSubPaths(HostShapeCurve(ring))), 1);
}

// The match is on the beginning of the name and minds case and leading blanks. The name given to
// converted tubes must fail it, or finished objects would be taken for tubes again.
TEST(NeonTubeNames, ATubeIsNamedZelk12AtTheStart) {
  EXPECT_TRUE(IsTubeName("zelk12"));
  EXPECT_TRUE(IsTubeName("zelk12 left"));
  EXPECT_FALSE(IsTubeName("zelk1"));
  EXPECT_FALSE(IsTubeName("Zelk12"));
  EXPECT_FALSE(IsTubeName(kConvertedTubeName));
  EXPECT_FALSE(IsTubeName(" zelk12"));
}

}  // namespace
}  // namespace zelk
