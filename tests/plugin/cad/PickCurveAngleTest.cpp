// Picking a curve's direction at a click: the sub-path under the click is
// found among several, empty space and shapes that are no curves give
// nothing, and the document is left as it was.

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostSubPath.h"
#include "plugin/cad/CAD2014ForceFilletForm.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

using Points = std::vector<std::array<double, 2>>;

class PickCurveAngleTest : public test::StandinHostFixture {
 protected:
  PickCurveAngleTest() {
    app->SetPickSource([this](bool) {
      ++asked_;
      if (clicks_.empty()) return StandinPick{};
      const StandinPick pick = clicks_.front();
      clicks_.pop_front();
      return pick;
    });
    Open(test::Drawing(""));
  }
  void Click(double x, double y) { clicks_.push_back({.Result = 0, .X1 = x, .Y1 = y}); }

  // A curve of open sub-paths of straight segments, in millimetres.
  HostShapeRef Curve(const std::vector<Points>& subPaths) {
    DocumentUnitMM mm(doc);
    const HostCurveRef c = HostCreateCurve(app, doc);
    for (const Points& points : subPaths) {
      const HostSubPathRef sp = HostCreateSubPath(c, points[0][0], points[0][1]);
      for (size_t i = 1; i < points.size(); ++i) HostAppendLineSegment(sp, points[i][0], points[i][1]);
    }
    return HostCreateCurveShape(HostActiveLayer(app), c);
  }
  // The document in millimetres while it lives (the drawing is in inches).
  struct DocumentUnitMM {
    explicit DocumentUnitMM(const HostDocumentRef& d) : doc(d), saved(HostGetDocumentUnit(d)) {
      HostSetDocumentUnit(d, HostUnit::Millimeter);
    }
    ~DocumentUnitMM() { HostSetDocumentUnit(doc, saved); }
    HostDocumentRef doc;
    int saved;
  };

  std::deque<StandinPick> clicks_;
  int asked_ = 0;
};

TEST_F(PickCurveAngleTest, TheDirectionIsReadOnTheSubPathUnderTheClick) {
  // Two straight lines, then a third sub-path rising at 45 degrees and
  // running on to the right; the clicks lie on the third one only.
  Curve({{{0, 0}, {100, 0}}, {{0, 30}, {100, 30}}, {{0, 50}, {40, 90}, {140, 90}}});
  const int unit = HostGetDocumentUnit(doc), steps = doc->UndoSteps();
  const struct { double x, y, angle; } cases[] = {{20, 70, 45}, {100, 90, 0}};
  for (const auto& c : cases) {
    Click(c.x, c.y);
    double angle = -1;
    EXPECT_TRUE(PickCurveAngle(angle, true)) << c.x;
    EXPECT_NEAR(angle, c.angle, 1e-6) << c.x;
  }
  // The document's unit is back; each pick is one step of its own.
  EXPECT_EQ(HostGetDocumentUnit(doc), unit);
  EXPECT_EQ(doc->UndoSteps(), steps + 2);
  EXPECT_EQ(doc->UndoStepName(0), "PickAngle");
  EXPECT_TRUE(ui.Boxes.empty());
}

TEST_F(PickCurveAngleTest, NothingIsFoundOffCurvesAndNothingIsAskedOfAnEmptyDocument) {
  double angle = 7;
  EXPECT_FALSE(PickCurveAngle(angle, true));
  EXPECT_EQ(asked_, 0);  // no shape: no click waited for
  EXPECT_EQ(angle, 7);

  Curve({{{0, 0}, {100, 0}}});
  {
    DocumentUnitMM mm(doc);
    HostCreateRectangle(HostActiveLayer(app), 0, 80, 50, 40);
  }
  Click(60, 60);  // empty space
  Click(50, 60);  // the rectangle's edge: not a curve
  EXPECT_FALSE(PickCurveAngle(angle, true));
  EXPECT_FALSE(PickCurveAngle(angle, true));
  EXPECT_TRUE(ui.Boxes.empty());  // quiet
  // Loud, the rectangle is named for what it is.
  Click(50, 60);
  EXPECT_FALSE(PickCurveAngle(angle, false));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Convert selection to curves.\rGroups are not allowed."});
  // Esc picks nothing, whatever lies at the last point.
  EXPECT_FALSE(PickCurveAngle(angle, true));
  EXPECT_EQ(angle, 7);
}

TEST_F(PickCurveAngleTest, ThePickRecordNamesTheCurveAndTheClick) {
  const HostShapeRef line = Curve({{{0, 0}, {100, 0}}});
  DocumentUnitMM mm(doc);
  Click(50, 0);
  pickangle::TPickShape pick;
  PickShapeUnderClick(pick);
  EXPECT_TRUE(pick.Picked);
  EXPECT_TRUE(pick.PickedCurve);
  EXPECT_EQ(pick.X, 50);
  EXPECT_EQ(pick.Y, 0);
  ASSERT_NE(pick.S, nullptr);
  EXPECT_EQ(HostGetShapeName(pick.S), HostGetShapeName(line));
}

}  // namespace
}  // namespace zelk
