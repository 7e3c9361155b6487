// Remove duplicate edges: the search on the shape model (which copy of a
// shared segment goes, how overlapping lines are cut), the rebuilt host
// curves, and whole runs through the dialog with their undo steps, stops
// and errors.

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host/HostCurve.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostSubPath.h"
#include "plugin/measure/RemoveDuplicatedEdges2Form.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

struct Pt {
  double x, y;
};

TZelkOneSegment Line(Pt a, Pt b) {
  TZelkOneSegment s;
  s.MakeLine(a.x, a.y, b.x, b.y);
  return s;
}
TZelkOneSegment Cubic(Pt a, Pt c1, Pt c2, Pt b) {
  TZelkOneSegment s;
  s.MakeCurve(a.x, a.y, c1.x, c1.y, c2.x, c2.y, b.x, b.y);
  return s;
}
// A path of lines through the points.
TZelkOnePath Poly(std::vector<Pt> points) {
  TZelkOnePath p;
  for (size_t i = 1; i < points.size(); ++i) p.AddSegment(Line(points[i - 1], points[i]));
  return p;
}
TZelkOnePath Path(std::vector<TZelkOneSegment> segments) {
  TZelkOnePath p;
  for (const auto& s : segments) p.AddSegment(s);
  return p;
}
TZelkOnePath Square(double x, double y, double side) {
  return Poly({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}});
}

// The segments of a shape's paths: "x,y-x,y" for a line, "C x,y-x,y" for a
// cubic; paths apart by " | ".
std::string Describe(const TZelkOneShape& shape) {
  std::string out;
  char buf[96];
  for (int32_t p = 0; p < shape.Curve().PathCount(); ++p) {
    if (p > 0) out += " | ";
    const TZelkOnePath& path = const_cast<TZelkOneCurve&>(shape.Curve()).GetPath(p);
    for (int32_t k = 0; k < path.SegmentCount(); ++k) {
      const TZelkOneSegment& s = path.GetSegment(k);
      std::snprintf(buf, sizeof buf, "%s%s%g,%g-%g,%g", k ? " " : "", s.Type_() ? "C " : "", s.StartNode().X,
                    s.StartNode().Y, s.EndNode().X, s.EndNode().Y);
      out += buf;
    }
  }
  return out;
}

class RemoveDuplicatedEdgesSearchTest : public test::PresenterFixture {};

TEST_F(RemoveDuplicatedEdgesSearchTest, TheLaterCopyOfASharedSegmentGoesOrIsCut) {
  const std::string kSquare = "0,0-10,0 10,0-10,10 10,10-0,10 0,10-0,0";
  const TZelkOneSegment arc = Cubic({0, 0}, {3, 5}, {7, 5}, {10, 0});
  struct Case {
    const char* what;
    std::vector<std::vector<TZelkOnePath>> shapes;  // in search order
    std::vector<std::string> want;
    std::vector<bool> changed;
  };
  const Case cases[] = {
      {"identical squares", {{Square(0, 0, 10)}, {Square(0, 0, 10)}}, {kSquare, ""}, {false, true}},
      {"a shared edge, run the other way",
       {{Square(0, 0, 10)}, {Square(10, 0, 10)}},
       {kSquare, "10,0-20,0 20,0-20,10 20,10-10,10"},
       {false, true}},
      {"a short line inside a long one, the short one first",
       {{Poly({{3, 0}, {7, 0}})}, {Poly({{0, 0}, {10, 0}})}},
       {"3,0-7,0", "0,0-3,0 7,0-10,0"},
       {false, true}},
      {"the long one first", {{Poly({{0, 0}, {10, 0}})}, {Poly({{7, 0}, {3, 0}})}}, {"0,0-10,0", ""}, {false, true}},
      {"lines overlapping in part",
       {{Poly({{0, 0}, {10, 0}})}, {Poly({{5, 0}, {15, 0}})}},
       {"0,0-10,0", "10,0-15,0"},
       {false, true}},
      {"the same, the later one the other way",
       {{Poly({{0, 0}, {10, 0}})}, {Poly({{15, 0}, {5, 0}})}},
       {"0,0-10,0", "15,0-10,0"},
       {false, true}},
      {"equal within the tolerance",
       {{Poly({{0, 0}, {10, 0}})}, {Poly({{0, 0.0009}, {10, -0.0009}})}},
       {"0,0-10,0", ""},
       {false, true}},
      {"parallel beyond the tolerance",
       {{Poly({{0, 0}, {10, 0}})}, {Poly({{0, 0.002}, {10, 0.002}})}},
       {"0,0-10,0", "0,0.002-10,0.002"},
       {false, false}},
      {"a cubic and its reverse",
       {{Path({arc})}, {Path({Cubic({10, 0}, {7, 5}, {3, 5}, {0, 0})})}},
       {"C 0,0-10,0", ""},
       {false, true}},
      {"cubics apart at one handle",
       {{Path({arc})}, {Path({Cubic({0, 0}, {3, 5}, {7, 5.01}, {10, 0})})}},
       {"C 0,0-10,0", "C 0,0-10,0"},
       {false, false}},
      {"a line and a cubic on the same ends",
       {{Path({Line({0, 0}, {10, 0})})}, {Path({Cubic({0, 0}, {3, 0}, {7, 0}, {10, 0})})}},
       {"0,0-10,0", "C 0,0-10,0"},
       {false, false}},
      {"one path running back over itself", {{Poly({{0, 0}, {10, 0}, {0, 0}})}}, {"0,0-10,0 10,0-0,0"}, {false}},
      {"two paths of one shape",
       {{Square(0, 0, 10), Square(0, 0, 10)}},
       {"0,0-10,0 10,0-10,10 10,10-0,10 0,10-0,0 | "},
       {true}},
  };
  for (const Case& c : cases) {
    TRemoveDuplicatedEdgesRun run;
    run.Shapes = std::make_unique<TZelkShapes>();
    for (const auto& paths : c.shapes) {
      TZelkOneShape shape;
      for (const TZelkOnePath& p : paths) shape.Curve().AddPath(p);
      run.Shapes->AddShape(shape, true);
      run.Changed.push_back(false);
    }
    ASSERT_TRUE(run.RemoveDuplicateSegments()) << c.what;
    std::vector<std::string> got;
    for (int32_t i = 0; i < run.Shapes->ShapeCount(); ++i) got.push_back(Describe(run.Shapes->GetShape(i)));
    EXPECT_EQ(got, c.want) << c.what;
    EXPECT_EQ(run.Changed, c.changed) << c.what;
  }
}

TEST_F(RemoveDuplicatedEdgesSearchTest, AStopOrAnErrorEndsTheSearch) {
  TRemoveDuplicatedEdgesRun run;
  run.Shapes = std::make_unique<TZelkShapes>();
  for (int i = 0; i < 2; ++i) {
    TZelkOneShape shape;
    shape.Curve().AddPath(Square(0, 0, 10));
    run.Shapes->AddShape(shape, true);
  }
  run.OnProgress = [](double) { throw std::out_of_range("no such path"); };
  EXPECT_FALSE(run.RemoveDuplicateSegments());
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].caption, "Zelk");
  EXPECT_EQ(ui.Boxes[0].text,
            "Bad shapes or parameters! Can not process.\nTry to change parameters and convert objects to curves "
            "(Ctrl+Q).\nstd::out_of_range(no such path)");
  EXPECT_EQ(Describe(run.Shapes->GetShape(1)), "0,0-10,0 10,0-10,10 10,10-0,10 0,10-0,0");

  run.OnProgress = [&run](double) { run.Stop = true; };
  EXPECT_FALSE(run.RemoveDuplicateSegments());
  EXPECT_EQ(ui.Boxes.size(), 1u);
}

// ---- On the host -------------------------------------------------------------------

class RemoveDuplicatedEdgesTest : public test::StandinHostFixture {
 protected:
  // The sub-paths of a curve shape as "x,y x,y ... [closed]", in millimetres.
  std::vector<std::string> SubPaths(const HostShapeRef& shape) const {
    const int unit = HostGetDocumentUnit(doc);
    HostSetDocumentUnit(doc, HostUnit::Millimeter);
    std::vector<std::string> out;
    const HostSubPathsRef sps = HostCurveSubPaths(HostShapeCurve(shape));
    char buf[64];
    for (int i = 1; i <= HostSubPathsCount(sps); ++i) {
      const HostSubPathRef sp = HostSubPathsItem(sps, i);
      const HostSegmentsRef segs = HostSubPathSegments(sp);
      std::snprintf(buf, sizeof buf, "%g,%g", HostNodeX(HostSubPathStartNode(sp)), HostNodeY(HostSubPathStartNode(sp)));
      std::string s = buf;
      for (int k = 1; k <= HostSegmentsCount(segs); ++k) {
        const HostNodeRef end = HostSegmentEndNode(HostSegmentsItem(segs, k));
        std::snprintf(buf, sizeof buf, " %g,%g", HostNodeX(end), HostNodeY(end));
        s += buf;
      }
      if (HostSubPathClosed(sp)) s += " closed";
      out.push_back(s);
    }
    HostSetDocumentUnit(doc, unit);
    return out;
  }
};

TEST_F(RemoveDuplicatedEdgesTest, AChangedShapeIsRewrittenFromTheSegmentAfterItsFirstGap) {
  Open(test::Drawing(R"(<path d="M 0 0 L 1 0" zelk:name="s" fill="#00FF00" />)"));
  HostSetDocumentUnit(doc, HostUnit::Millimeter);
  TRemoveDuplicatedEdgesRun run;
  run.Tolerance = 0.5;
  TZelkOneShape shape;
  shape.SetOriginalPointer(Named("s"));
  shape.Curve().AddPath(Poly({{10, 10}, {10, 10}}));  // shorter than the tolerance: dropped
  // A square that lost its bottom edge: written from the edge after the gap.
  shape.Curve().AddPath(Path({Line({20, 10}, {20, 20}), Line({20, 20}, {10, 20}), Line({10, 20}, {10, 10})}));
  // A line, a gap and a short piece: the piece is dropped.
  shape.Curve().AddPath(Path({Line({30, 0}, {40, 0}), Line({50, 0}, {50.3, 0})}));
  // Ends that meet are closed.
  shape.Curve().AddPath(Square(70, 0, 10));
  // Cubics whose handles lie in line across a joint: smooth when the
  // handles differ in length, symmetrical when they are alike.
  shape.Curve().AddPath(
      Path({Cubic({90, 0}, {90, 5}, {95, 10}, {100, 10}), Cubic({100, 10}, {110, 10}, {110, 0}, {100, -3}),
            Cubic({100, -3}, {90, -6}, {90, -5}, {90, 0})}));
  run.RebuildEdgeShape(shape);

  const HostShapeRef s = Named("s");
  EXPECT_EQ(SubPaths(s),
            (std::vector<std::string>{"20,10 20,20 10,20 10,10", "30,0 40,0", "70,0 80,0 80,10 70,10 70,0 closed",
                                      "90,0 100,10 100,-3 90,0 closed"}));
  const HostSegmentsRef ring = HostSubPathSegments(HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(s)), 4));
  EXPECT_EQ(HostNodeType(HostSegmentEndNode(HostSegmentsItem(ring, 1))), HostNodeKind::Smooth);
  EXPECT_EQ(HostNodeType(HostSegmentEndNode(HostSegmentsItem(ring, 2))), HostNodeKind::Symmetrical);
  EXPECT_EQ(HostColorGreen(HostFillColor(HostShapeFill(s))), 255);  // its looks are kept

  // Nothing left to write: a curve whose every edge went is deleted, one
  // whose pieces are all too short stays as it was.
  TZelkOneShape empty, tiny;
  empty.SetOriginalPointer(s);
  empty.Curve().AddPath(TZelkOnePath());
  const HostShapeRef other = HostCreateCurveShape(HostActiveLayer(HostApp), HostShapeCurve(s));
  tiny.SetOriginalPointer(other);
  tiny.Curve().AddPath(Poly({{0, 0}, {0.1, 0}}));
  run.RebuildEdgeShape(tiny);
  EXPECT_EQ(SubPaths(other).size(), 4u);
  run.RebuildEdgeShape(empty);
  EXPECT_THROW(HostShapeType(s), HostError);
}

// Two squares sharing their middle edge and a square drawn twice.
constexpr const char* kEdges = R"(<rect x="10" y="10" width="40" height="40" zelk:name="a" />
    <rect x="50" y="10" width="40" height="40" zelk:name="b" />
    <rect x="10" y="60" width="40" height="30" zelk:name="c" />
    <rect x="10" y="60" width="40" height="30" zelk:name="d" />)";

TEST_F(RemoveDuplicatedEdgesTest, ARunProcessesACopyBesideTheSelectionInTwoUndoSteps) {
  Open(test::Drawing(kEdges));
  Select({"a", "b", "c", "d"});
  const std::string before = Svg();
  ui.LoadScript("click ButtonOK\n");
  RunRemoveDuplicateEdges();

  // The originals stay as they were, selected; each copy lies above its
  // original, 1.2 widths (96 mm) to the right: a's lost the shared edge,
  // c's went.
  const HostShapesRef shapes = HostDocumentShapes(doc);
  ASSERT_EQ(HostShapesCount(shapes), 7);
  for (int i : {1, 3, 5, 6}) EXPECT_EQ(HostShapeType(HostShapesItem(shapes, i)), HostShapeKind::Rectangle);
  EXPECT_EQ(doc->Selection().size(), 4u);
  EXPECT_EQ(SubPaths(HostShapesItem(shapes, 2)), std::vector<std::string>{"146,50 106,50 106,90 146,90"});
  EXPECT_EQ(SubPaths(HostShapesItem(shapes, 4)), std::vector<std::string>{"146,90 186,90 186,50 146,50 146,90 closed"});
  EXPECT_EQ(HostGetShapeName(HostShapesItem(shapes, 7)), "d");
  ASSERT_EQ(doc->UndoSteps(), 2);
  EXPECT_EQ(doc->UndoStepName(0), "edge");
  EXPECT_EQ(doc->UndoStepName(1), "edge");
  EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
  HostUndo(doc, 2);
  EXPECT_EQ(Svg(), before);

  // Without "Leave original" the selection is replaced in place.
  Select({"a", "b", "c", "d"});
  ui.LoadScript("set FLeaveOriginal 0\nclick ButtonOK\n");
  RunRemoveDuplicateEdges();
  ASSERT_EQ(HostShapesCount(HostDocumentShapes(doc)), 3);
  EXPECT_EQ(SubPaths(Named("a")), std::vector<std::string>{"50,50 10,50 10,90 50,90"});
  EXPECT_EQ(SubPaths(Named("d")).size(), 1u);
  EXPECT_EQ(doc->UndoSteps(), 2);
}

TEST_F(RemoveDuplicatedEdgesTest, AStopOrAFailureBeforeTheWriteBackLeavesTheDrawingAsItWas) {
  struct Case {
    const char* what;
    double at;     // the progress at which it happens
    bool failure;  // an error instead of a stop
  };
  const Case cases[] = {
      {"a stop while reading", 25, false}, {"a stop in the search", 60, false}, {"an error in the search", 60, true}};
  for (const Case& c : cases) {
    Open(test::Drawing(kEdges));
    Select({"a", "b", "c", "d"});
    const std::string before = Svg();
    ui.Boxes.clear();
    TRemoveDuplicatedEdges2Fm form;
    form.Show();
    form.Run.OnProgress = [&form, &c](double percent) {
      if (percent < c.at) return;
      // While busy the dialog does not close.
      TCloseAction action = TCloseAction::caHide;
      form.FormClose(&form, action);
      EXPECT_EQ(action, TCloseAction::caNone);
      if (c.failure) throw std::runtime_error("out of memory");
      form.ButtonOKClick(&form);  // the button now reads "Stop."
    };
    form.ButtonOKClick(&form);
    EXPECT_EQ(Svg(), before) << c.what;
    EXPECT_EQ(doc->UndoSteps(), 0) << c.what;
    EXPECT_EQ(BoxTexts().size(), c.failure ? 1u : 0u) << c.what;
    EXPECT_FALSE(form.Run.Busy);
  }
  HostClearSelection(doc);
  ui.Boxes.clear();
  RunRemoveDuplicateEdges();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select shapes."});
}

}  // namespace
}  // namespace zelk
