// Outlines of the stand-in host turned into objects of their own, outline
// settings copied and styled, and the hit test of a point against a shape.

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
constexpr double kDefaultHotAreaMM = 1;  // the host's own hot area about an outline

std::vector<Pt> Flatten(const SubPathData& sp) { return standin::FlattenSubPath(sp, kFlatness, 4096); }

// The distance of p from the polyline, and whether a ray from p to +x
// crosses it an odd number of times (for closed polylines: p inside).
double PolylineDistance(const std::vector<Pt>& line, Pt p, bool& oddCrossings) {
  double best = line.empty() ? std::numeric_limits<double>::infinity() : std::hypot(p.X - line[0].X, p.Y - line[0].Y);
  for (size_t k = 0; k + 1 < line.size(); ++k) {
    const Pt a = line[k], b = line[k + 1];
    const double dx = b.X - a.X, dy = b.Y - a.Y, len2 = dx * dx + dy * dy;
    const double t = len2 == 0 ? 0 : std::clamp(((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2, 0.0, 1.0);
    best = std::min(best, std::hypot(p.X - (a.X + t * dx), p.Y - (a.Y + t * dy)));
    if ((a.Y > p.Y) != (b.Y > p.Y) && a.X + (p.Y - a.Y) * dx / dy > p.X) oddCrossings = !oddCrossings;
  }
  return best;
}

}  // namespace

// ---- Outline to object ---------------------------------------------------------------

StandinShapePtr StandinShape::OutlineToObject() {
  auto d = LiveDocument();
  if (state_.Type == HostShapeKind::Group) throw HostError("A group's outline cannot be converted as one.");
  const StandinOutlineValue outline = state_.Outline;
  if (!outline.Visible || !(outline.WidthMM > 0)) throw HostError("The shape has no outline to convert.");
  // The stroke as a solid line (dashes are not cut out), its ends cut square
  // at the path's ends and its corners mitred.
  ClipperLib::Paths stroke;
  try {
    ClipperLib::ClipperOffset offset(std::max(1.0, outline.MiterLimit), kArcTolerance);
    for (const SubPathData& sp : OutlineCurveMM().SubPaths) {
      std::vector<Pt> points = Flatten(sp);
      if (sp.Closed && points.size() > 1) points.pop_back();  // the polyline ends on its first point
      if (points.size() < 2) continue;
      offset.AddPath(standin::ToAreaPath(points), ClipperLib::jtMiter,
                     sp.Closed ? ClipperLib::etClosedLine : ClipperLib::etOpenButt);
    }
    offset.Execute(stroke, outline.WidthMM / 2 * standin::kAreaUnitsPerMM);
  } catch (const ClipperLib::clipperException& e) {
    throw HostError(std::string("The outline could not be converted: ") + e.what());
  }
  CurveData area = standin::CurveOfArea(stroke);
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
  if (!state_.Fill.Filled()) Delete();
  d->SetActiveShape(shape);
  return shape;
}

HostShapeRef StandinOutline::ToObject() {
  if (!shape_) throw HostError("Only the outline of one shape can be converted.");
  return shape_->OutlineToObject();
}

void StandinOutline::CopyFrom(const HostOutlineRef& other) {
  auto* source = dynamic_cast<StandinOutline*>(other.get());
  if (!source) throw HostError("The outline does not belong to this host.");
  const StandinOutlineValue value = source->Read();
  Write([&value](StandinOutlineValue& outline) { outline = value; });
}

void StandinOutline::SetStyle(const HostOutlineStyleRef& style) {
  const int index = HostNeed(style, "line style").Index();
  if (index != 0) throw HostError("Unknown line style " + std::to_string(index) + ".");
  Write([](StandinOutlineValue& outline) {
    outline.DashesMM.clear();
    outline.DashOffsetMM = 0;
  });
}

void StandinOutline::SetFlag27(int value) {
  Write([value](StandinOutlineValue& outline) { outline.Flag27 = value; });
}

HostOutlineStyleRef StandinOutlineStyles::Item(int index) {
  if (index < 0 || index >= Count()) throw HostError("Line style " + std::to_string(index) + " is out of range.");
  return std::make_shared<StandinOutlineStyle>(index);
}

HostOutlineStylesRef StandinApplication::OutlineStyles() { return std::make_shared<StandinOutlineStyles>(); }

// ---- Hit test -----------------------------------------------------------------------------

int StandinShape::HitTest(double x, double y, double tolerance) {
  auto d = LiveDocument();
  const Pt p{d->ToMM(x), d->ToMM(y)};
  std::vector<StandinShapePtr> leaves;
  CollectLeaves(leaves);
  for (const StandinShapePtr& leaf : leaves) {
    const StandinShapeState& st = leaf->State();
    double tol = d->ToMM(tolerance);
    if (tolerance < 0) tol = std::max(kDefaultHotAreaMM, st.Outline.Visible ? st.Outline.WidthMM / 2 : 0);
    if (st.Type == HostShapeKind::Text || st.Type == HostShapeKind::Bitmap) {
      const standin::Box b = leaf->BoundsMM();
      if (!b.Empty() && p.X >= b.Left - tol && p.X <= b.Right + tol && p.Y >= b.Bottom - tol && p.Y <= b.Top + tol)
        return 1;
      continue;
    }
    bool inside = false;
    for (const SubPathData& sp : leaf->OutlineCurveMM().SubPaths) {
      bool odd = false;
      if (PolylineDistance(Flatten(sp), p, odd) <= tol) return 1;
      if (sp.Closed && odd) inside = !inside;
    }
    if (inside && st.Fill.Filled()) return 1;
  }
  return 0;
}

}  // namespace zelk
