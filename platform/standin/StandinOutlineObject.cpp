// Outlines of the stand-in host turned into objects of their own, outline
// settings copied and styled.

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/standin/StandinArea.h"
#include "platform/standin/StandinCurve.h"
#include "platform/standin/StandinHost.h"
#include "platform/standin/StandinShape.h"

namespace zelk {

using standin::CurveData;
using standin::Pt;
using standin::SubPathData;

namespace {

constexpr double kFlatness = 1e-4;       // curves become polylines within 0.1 micrometre
constexpr double kArcTolerance = 1e3;    // unused by mitred corners; one micrometre on the grid

std::vector<Pt> Flatten(const SubPathData& sp) { return standin::FlattenSubPath(sp, kFlatness, 4096); }

}  // namespace

// ---- Outline to object ---------------------------------------------------------------

StandinShapePtr StandinShape::OutlineToObject() {
  auto d = LiveDocument();
  if (state_.Type == HostShapeKind::Group) throw HostError("A group's outline cannot be converted as one.");
  const StandinOutlineValue outline = state_.Outline;
  // The negated test turns away a NaN width along with zero and negative ones.
  if (!outline.Visible || !(outline.WidthMM > 0)) throw HostError("The shape has no outline to convert.");
  // The stroke as a solid line (dashes are not cut out), its ends cut square
  // at the path's ends and its corners mitred.
  ClipperLib::Paths stroke;
  // Clipper reports trouble with its own exception type; it is rethrown as HostError, the type the
  // other failures here use.
  try {
    ClipperLib::ClipperOffset offset(std::max(1.0, outline.MiterLimit), kArcTolerance);
    for (const SubPathData& sp : OutlineCurveMM().SubPaths) {
      std::vector<Pt> points = Flatten(sp);
      // etClosedLine joins the last point to the first itself, so a triangle flattened to 4 points
      // is handed over as 3.
      if (sp.Closed && points.size() > 1) points.pop_back();  // the polyline ends on its first point
      if (points.size() < 2) continue;
      offset.AddPath(standin::ToAreaPath(points), ClipperLib::jtMiter,
                     sp.Closed ? ClipperLib::etClosedLine : ClipperLib::etOpenButt);
    }
    // The offset grows to both sides of the line, so it is half the width: a 2 mm outline reaches
    // 1 mm each way, scaled here to the units of the area paths.
    offset.Execute(stroke, outline.WidthMM / 2 * standin::kAreaUnitsPerMM);
  } catch (const ClipperLib::clipperException& e) {
    throw HostError(std::string("The outline could not be converted: ") + e.what());
  }
  CurveData area = standin::CurveOfArea(stroke);
  // This is the last check before the edit opens. Nothing in the document has been changed up to
  // here, so a failed conversion leaves the shape as it was.
  if (area.SubPaths.empty()) throw HostError("The outline covers no area.");

  StandinDocument::Edit edit(*d, "Convert outline to object");
  StandinShapeState st;
  st.Type = HostShapeKind::Curve;
  st.Curve = std::move(area);
  st.Fill.SetUniform(outline.Color);
  st.Outline.Visible = false;
  st.TransparencyPct = state_.TransparencyPct;
  auto shape = std::make_shared<StandinShape>(d, std::move(st));
  shape->InsertInto(state_.Layer.lock(), state_.Group.lock(), this);
  Change().Outline.Visible = false;
  // Without a fill the original would have nothing left to show once its outline is hidden, so it
  // goes. This has to follow InsertInto, which is given this shape along with its layer and group.
  if (!state_.Fill.Filled()) Delete();
  d->SetActiveShape(shape);
  return shape;
}

HostShapeRef StandinOutline::ToObject() {
  if (!shape_) throw HostError("Only the outline of one shape can be converted.");
  return shape_->OutlineToObject();
}

void StandinOutline::SetStyle(const HostOutlineStyleRef& style) {
  const int index = HostNeed(style, "line style").Index();
  // Only index 0 is accepted, and it stands for a solid line: any dashes and their offset are
  // cleared.
  if (index != 0) throw HostError("Unknown line style " + std::to_string(index) + ".");
  Write([](StandinOutlineValue& outline) {
    outline.DashesMM.clear();
    outline.DashOffsetMM = 0;
  });
}

void StandinOutline::SetFlag27(int value) {
  Write([value](StandinOutlineValue& outline) { outline.Flag27 = value; });
}

void StandinOutline::SetFlag29(int value) {
  Write([value](StandinOutlineValue& outline) { outline.Flag29 = value; });
}

HostOutlineStyleRef StandinOutlineStyles::Item(int index) {
  // Line styles count from 0, unlike nodes, pages and page sizes, which count from 1.
  if (index < 0 || index >= Count()) throw HostError("Line style " + std::to_string(index) + " is out of range.");
  return std::make_shared<StandinOutlineStyle>(index);
}

HostOutlineStylesRef StandinApplication::OutlineStyles() { return std::make_shared<StandinOutlineStyles>(); }

}  // namespace zelk
