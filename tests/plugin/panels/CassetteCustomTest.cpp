// Method 15 of the cassette tool: the polygon taken from the document (what
// is refused, how its paths are oriented), the walls and flanges built round
// it, and "Get from document" for the other methods.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "plugin/core/ShapesClassShapes.h"
#include "plugin/panels/Cassette2018Form.h"
#include "support/FontCacheRelease.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

class CassetteCustomTest : public test::StandinHostFixture {
 protected:
  void OpenDialog(const std::string& elements) {
    Open(test::Drawing(elements));
    form = std::make_unique<TCassette2018Fm>();
    Cassette().Form = form.get();
    form->Show();
    form->Method->SetItemIndex(cmCustomShape);
    form->MethodChange(form->Method);
  }
  ~CassetteCustomTest() override { form.reset(); }
  // Takes the named shapes as the outline.
  void Take(std::initializer_list<const char*> names) {
    ui.Boxes.clear();
    Select(names);
    form->Button3Click(form->Button3);
  }
  bool Refused() const {
    return BoxTexts() == std::vector<std::string>{"Select one curve with line segments."} &&
           Cassette().CustomOutlineShapes->ShapeCount() == 0;
  }
  TZelkShapes& Blank() { return *Cassette().CassetteShapes; }
  std::unique_ptr<TCassette2018Fm> form;
};

TEST_F(CassetteCustomTest, OnlyOneCurveOfClosedStraightPathsIsTaken) {
  OpenDialog(R"(<rect x="10" y="10" width="50" height="30" zelk:name="rect"/>
    <path d="M 10 10 L 60 10 L 35 50 Z" zelk:name="tri"/>
    <path d="M 110 10 L 160 10 L 135 50 Z" zelk:name="tri2"/>
    <path d="M 10 60 L 60 60 C 70 70 70 80 60 90 L 10 90 Z" zelk:name="bezier"/>
    <path d="M 10 10 L 60 10 L 60 40" zelk:name="open"/>)");
  for (auto names : {std::initializer_list<const char*>{"rect"}, {"tri", "tri2"}, {"bezier"}, {"open"}}) {
    Take(names);
    EXPECT_TRUE(Refused()) << *names.begin();
  }
  Take({"tri"});
  EXPECT_TRUE(ui.Boxes.empty());
  ASSERT_EQ(Cassette().CustomOutlineShapes->ShapeCount(), 1);
  EXPECT_GE(Cassette().CustomOutlineShapes->GetShape(0).Curve().GetPath(0).Area(), 0);  // clockwise
  EXPECT_EQ(Blank().ShapeCount(), 2);  // rebuilt at once: a contour and its folds
}

TEST_F(CassetteCustomTest, NarrowInwardCornersAndBacktrackingEdgesAreRefused) {
  // A notch into the top edge of a 100 x 60 plate, opening 5 or 15 degrees
  // (depth 40: half-width 40 tan(angle / 2)); an edge running back on
  // itself; an edge of no length.
  auto notch = [](double degrees) {
    const double h = 40 * std::tan(degrees / 2 * M_PI / 180);
    return "M 0 0 L 0 60 L " + std::to_string(50 - h) + " 60 L 50 20 L " + std::to_string(50 + h) +
           " 60 L 100 60 L 100 0 Z";
  };
  OpenDialog("<path d=\"" + notch(5) + "\" zelk:name=\"n5\"/><path d=\"" + notch(15) +
             "\" zelk:name=\"n15\"/><path d=\"M 0 0 L 100 0 L 50 0 L 50 50 Z\" zelk:name=\"back\"/>"
             "<path d=\"M 0 0 L 100 0 L 100 0 L 50 50 Z\" zelk:name=\"zero\"/>");
  for (const char* refused : {"n5", "back", "zero"}) {
    Take({refused});
    EXPECT_TRUE(Refused()) << refused;
  }
  Take({"n15"});
  EXPECT_TRUE(ui.Boxes.empty());
}

TEST_F(CassetteCustomTest, HolesRunTheOtherWay) {
  // Both squares drawn the same way round.
  TZelkShapes shapes;
  TZelkOneShape shape;
  for (double d : {0.0, 20.0}) {
    TZelkOnePath path;
    const double lo = d, hi = 100 - d;
    const double xy[][2] = {{lo, lo}, {lo, hi}, {hi, hi}, {hi, lo}, {lo, lo}};
    for (int i = 0; i < 4; ++i) {
      TZelkOneSegment s;
      s.MakeLine(xy[i][0], xy[i][1], xy[i + 1][0], xy[i + 1][1]);
      path.AddSegment(s);
    }
    shape.AddPath(path);
  }
  shapes.AddShape(shape, true);
  OrientClosedPaths(shapes);
  TZelkOneCurve& curve = shapes.GetShape(0).Curve();
  EXPECT_GT(curve.GetPath(0).Area(), 0);  // as drawn
  EXPECT_LT(curve.GetPath(1).Area(), 0);  // reversed
  EXPECT_EQ(curve.GetPath(1).GetSegment(0).StartNode().X, 20);
  EXPECT_EQ(curve.GetPath(1).GetSegment(0).StartNode().Y, 20);
  EXPECT_EQ(curve.GetPath(1).GetSegment(0).EndNode().X, 80);
}

std::vector<std::pair<double, double>> ContourPoints(TZelkShapes& blank, int shape) {
  std::vector<std::pair<double, double>> out;
  TZelkOnePath& path = blank.GetShape(shape).Curve().GetPath(0);
  for (int32_t i = 0; i < path.SegmentCount(); ++i) {
    const TNodeSimple& s = path.GetSegment(i).StartNode();
    out.emplace_back(std::round(s.X * 1e6) / 1e6, std::round(s.Y * 1e6) / 1e6);
  }
  return out;
}

TEST_F(CassetteCustomTest, WallsAndFlangesRoundARectangle) {
  // 200 x 100 from (0, 0); the page's y runs down, the document's up.
  OpenDialog(R"(<path d="M 0 100 L 200 100 L 200 0 L 0 0 Z" zelk:name="plate"/>)");
  form->PV->SetValue(20);
  form->ZV->SetValue(10);
  form->AutoCreateCheck->SetChecked(true);
  Take({"plate"});
  ASSERT_EQ(Blank().ShapeCount(), 2);
  const auto points = ContourPoints(Blank(), 0);
  // 5 nodes an edge; the top edge's: the corner, the wall, the mitred flange.
  ASSERT_EQ(points.size(), 20u);
  bool topEdge = false;
  for (size_t i = 0; i + 4 < points.size(); i += 5) {
    if (points[i] == std::pair(0.0, 100.0)) {
      topEdge = true;
      EXPECT_EQ(points[i + 1], std::pair(0.0, 120.0));
      EXPECT_EQ(points[i + 2], std::pair(10.0, 130.0));
      EXPECT_EQ(points[i + 3], std::pair(190.0, 130.0));
      EXPECT_EQ(points[i + 4], std::pair(200.0, 120.0));
    }
  }
  EXPECT_TRUE(topEdge);
  // A wall-to-flange bend per edge and three face lines per edge, the face
  // lines joining into runs along the edges.
  TZelkOneCurve& folds = Blank().GetShape(1).Curve();
  int32_t lines = 0;
  for (int32_t i = 0; i < folds.PathCount(); ++i) lines += folds.GetPath(i).SegmentCount();
  EXPECT_EQ(lines, 4 + 12);
  const TRectDbl& box = Blank().BoundBox();
  EXPECT_NEAR(box.Right - box.Left, 260, 1e-9);
  EXPECT_NEAR(box.Top - box.Bottom, 160, 1e-9);

  // No flange: no bends, the face lines stay.
  form->ZV->SetValue(0);
  form->ButtonApplyClick(form->ButtonApply);
  TZelkOneCurve& faceOnly = Blank().GetShape(1).Curve();
  lines = 0;
  for (int32_t i = 0; i < faceOnly.PathCount(); ++i) lines += faceOnly.GetPath(i).SegmentCount();
  EXPECT_EQ(lines, 12);
}

TEST_F(CassetteCustomTest, ConcaveCornersMeetOnTheBisectorAndHolesGetWallsOfTheirOwn) {
  // An L: the inner corner at (50, 50).
  OpenDialog(R"(<path d="M 0 100 L 100 100 L 100 50 L 50 50 L 50 0 L 0 0 Z" zelk:name="L"/>
    <path d="M 0 100 L 200 100 L 200 0 L 0 0 Z M 80 30 L 80 70 L 120 70 L 120 30 Z" zelk:name="framed"/>)");
  form->PV->SetValue(20);
  form->ZV->SetValue(10);
  form->AutoCreateCheck->SetChecked(true);
  Take({"L"});
  const auto points = ContourPoints(Blank(), 0);
  // The walls of both edges at the corner end on its bisector, PV·√2 and
  // (PV + ZV)·√2 out: a slit between them.
  const double w = 50 + 20, f = 50 + 30;
  int onBisector = 0;
  for (const auto& [x, y] : points)
    if ((std::abs(x - w) < 1e-6 && std::abs(y - w) < 1e-6) || (std::abs(x - f) < 1e-6 && std::abs(y - f) < 1e-6))
      ++onBisector;
  EXPECT_EQ(onBisector, 4);

  Take({"framed"});
  ASSERT_EQ(Blank().ShapeCount(), 4);  // outer contour and folds, then the hole's
  const TRectDbl& hole = Blank().GetShape(2).BoundBox();
  // The hole's walls stand into it: its contour stays within the hole.
  EXPECT_GE(hole.Left, 80 - 1e-9);
  EXPECT_LE(hole.Right, 120 + 1e-9);
}

TEST_F(CassetteCustomTest, OtherMethodsTakeTheSelectionsSizeInMillimetres) {
  OpenDialog(R"(<rect x="10" y="10" width="250" height="120" zelk:name="r"/>)");
  form->Method->SetItemIndex(cmHoleOnEdgeNonAsym);
  form->MethodChange(form->Method);
  Take({"r"});
  EXPECT_EQ(form->PW->Value(), 250);
  EXPECT_EQ(form->PH->Value(), 120);
  EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
  EXPECT_TRUE(ui.Boxes.empty());
}

}  // namespace
}  // namespace zelk
