#pragma once
// What the tests of the CAD operations share: a drawing in millimetres
// (clicks and lengths read as written), running an operation by number with
// a script of clicks and answers, and reading the curves back.

#include <cmath>
#include <string>
#include <vector>

#include "platform/standin/StandinGeometry.h"
#include "platform/standin/StandinHost.h"
#include "platform/ui/Presenter.h"
#include "plugin/cad/CAD2014WaitForm.h"
#include "plugin/core/ZelkMessages.h"
#include "support/StandinHostFixture.h"

namespace zelk::test {

class CADOperationTest : public StandinHostFixture {
 protected:
  // The user's clicks come from the script (point, esc), as in the runner.
  CADOperationTest() {
    app->SetPickSource([](bool area) {
      const DocumentPick p = CurrentPresenter().PickInDocument(area);
      StandinPick pick;
      pick.Result = p.cancelled ? 1 : 0;
      pick.X1 = p.x1;
      pick.Y1 = p.y1;
      pick.X2 = p.x2;
      pick.Y2 = p.y2;
      return pick;
    });
  }
  ~CADOperationTest() override { app->SetPickSource(nullptr); }

  // The page of Drawing (200 x 100 mm, Y up from its bottom edge) with the
  // document in millimetres.
  void OpenMM(const std::string& elements) {
    std::string svg = Drawing(elements);
    svg.replace(svg.find("zelk:unit=\"1\""), 13, "zelk:unit=\"3\"");
    Open(svg);
  }
  void RunOperation(int operation, const std::string& script = "") {
    ui.ClearScript();  // what an earlier run left unused
    ui.LoadScript(script);
    RunOrReport([&] { RunCADOperation(operation); });
  }
  std::vector<StandinShapePtr> Shapes() const { return doc->TopLevelShapes(); }
  static const standin::CurveData& CurveOf(const StandinShapePtr& s) { return s->State().Curve; }
  static double LengthOf(const StandinShapePtr& s) {
    double length = 0;
    for (const auto& sp : s->State().Curve.SubPaths) length += sp.Length();
    return length;
  }
  static bool IsRed(const StandinShapePtr& s) {
    const auto& c = s->State().Outline.Color;
    return s->State().Outline.Visible && c.R == 255 && c.G == 0 && c.B == 0;
  }
  // The nodes of a shape's first sub-path, in order.
  static std::vector<standin::Pt> NodesOf(const StandinShapePtr& s, size_t subPath = 0) {
    std::vector<standin::Pt> out;
    for (const auto& n : s->State().Curve.SubPaths.at(subPath).Nodes) out.push_back({n.X, n.Y});
    return out;
  }
};

}  // namespace zelk::test
