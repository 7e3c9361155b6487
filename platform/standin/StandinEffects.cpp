// Live effects of the stand-in host: contours (steps of a shape's area
// offset with Clipper) and extrusions (a back face and the side surface
// between it and the shape), each a group just behind the shape that
// controls it, linked to it until the effect is separated.

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/host/HostEffects.h"
#include "platform/standin/StandinArea.h"
#include "platform/standin/StandinShape.h"

namespace zelk {

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;
using standin::CurveData;
using standin::Pt;

namespace {

constexpr double kFlatness = 1e-3;      // curves become polylines within a micrometre
constexpr double kArcTolerance = 1e-3;  // round corners and ends within a micrometre
constexpr int kMaxSteps = 999;
// A step of less area than this (square millimetres) has vanished.
constexpr double kVanishedMM2 = 1e-6;

// Clipper works on whole numbers, so millimetres are scaled by this first. OffsetArea and
// OffsetLines take millimetres and convert; Disc, BevelArea and BevelLines expect distances
// already in these units.
constexpr double kUnits = standin::kAreaUnitsPerMM;

// ---- Offsets -------------------------------------------------------------------

IntPoint Moved(const IntPoint& p, double dx, double dy) {
  // The displacement is rounded by itself, not the sum, so the same displacement shifts a point by
  // the same whole units wherever it is used. A strip and the triangle beside it therefore share
  // their corner exactly.
  return {p.X + static_cast<ClipperLib::cInt>(std::llround(dx)), p.Y + static_cast<ClipperLib::cInt>(std::llround(dy))};
}

// Adds a polygon counter-clockwise; one without area is left out.
void AddPositive(Paths& out, Path poly) {
  // The sign of the area is the winding. Run fills by non-zero winding, where overlapping pieces
  // of opposite winding would add up to 0 and leave a gap, so pieces are brought to one direction
  // first.
  const double a = ClipperLib::Area(poly);
  if (a == 0) return;
  if (a < 0) std::reverse(poly.begin(), poly.end());
  out.push_back(std::move(poly));
}

// Both operands are closed polygons, filled by non-zero winding. A union with an empty clip merges
// overlapping pieces into plain outlines. Clipper reports bad input by throwing, which
// CreateContour and CreateExtrude turn into a HostError.
Paths Run(const Paths& subject, const Paths& clip, ClipperLib::ClipType type) {
  ClipperLib::Clipper clipper;
  clipper.AddPaths(subject, ClipperLib::ptSubject, true);
  clipper.AddPaths(clip, ClipperLib::ptClip, true);
  Paths out;
  clipper.Execute(type, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  return out;
}

// The points of a polyline or polygon without repeats (and, for a
// polygon, without its closing point).
Path Distinct(const Path& in, bool closed) {
  // RightOf divides by the length of an edge, so repeated points must go before normals are taken.
  // The closed polygon A B B C A becomes A B C.
  Path out;
  for (const IntPoint& p : in)
    if (out.empty() || !(out.back() == p)) out.push_back(p);
  // The size test keeps one point when the whole polygon has shrunk to a single place.
  if (closed)
    while (out.size() > 1 && out.back() == out.front()) out.pop_back();
  return out;
}

struct Normal {
  double X = 0, Y = 0;  // unit vector to the right of the edge
};

Normal RightOf(const IntPoint& a, const IntPoint& b) {
  // The edge's direction turned a quarter clockwise and scaled to length 1: from (0,0) to (10,0)
  // it gives (0,-1). The two points must differ, or this divides 0 by 0.
  const double dx = static_cast<double>(b.X - a.X), dy = static_cast<double>(b.Y - a.Y);
  const double len = std::hypot(dx, dy);
  return {dy / len, -dx / len};
}

double Turn(const IntPoint& a, const IntPoint& b, const IntPoint& c) {
  // The cross product of the two edges: positive for a left turn, negative for a right turn, 0
  // when they are parallel. (0,0), (10,0), (10,10) gives 100. Multiplying as doubles avoids
  // overflowing the integer type on large coordinates.
  return static_cast<double>(b.X - a.X) * static_cast<double>(c.Y - b.Y) -
         static_cast<double>(b.Y - a.Y) * static_cast<double>(c.X - b.X);
}

// A polygon of a disc about p within the arc tolerance.
Path Disc(const IntPoint& p, double r) {
  const double tol = kArcTolerance * kUnits;
  // A chord over the angle s strays from the circle by r(1 - cos(s/2)); solving for the tolerance
  // gives this step. With r at 1 mm and a tolerance of 0.001 mm the step is about 0.0894, hence 71
  // points. A radius within the tolerance would push acos out of its useful range, so it takes a
  // fixed step.
  const double step = r > tol ? std::acos(1 - tol / r) * 2 : std::numbers::pi / 4;
  const int n = std::max(8, static_cast<int>(std::ceil(2 * std::numbers::pi / step)));
  Path disc;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n;
    disc.push_back(Moved(p, r * std::cos(a), r * std::sin(a)));
  }
  return disc;
}

// An area offset with bevelled corners: outwards, the area with a strip of
// width d along every edge and the triangle that cuts each convex corner
// off; inwards, the area less such strips on its inner side and the
// triangles at its reflex corners. The area's outer polygons run
// counter-clockwise and its holes clockwise, so the material lies left of
// every edge.
Paths BevelArea(const Paths& area, double delta) {
  // Normals point right, away from the material. Multiplying by side turns them inwards for a
  // negative delta, so one loop serves both directions.
  const double d = std::abs(delta), side = delta > 0 ? 1 : -1;
  Paths pieces;
  for (const Path& raw : area) {
    const Path poly = Distinct(raw, true);
    const size_t n = poly.size();
    // Fewer than three distinct points enclose nothing, and the corner step below needs three.
    if (n < 3) continue;
    std::vector<Normal> normals(n);
    for (size_t i = 0; i < n; ++i) normals[i] = RightOf(poly[i], poly[(i + 1) % n]);
    for (size_t i = 0; i < n; ++i) {
      const IntPoint& p = poly[i];
      const IntPoint& q = poly[(i + 1) % n];
      const Normal& m = normals[i];
      // The strip between the edge and its shifted copy. It winds one way outwards and the other
      // way inwards, which AddPositive evens out.
      AddPositive(pieces, {p, q, Moved(q, side * m.X * d, side * m.Y * d), Moved(p, side * m.X * d, side * m.Y * d)});
      // The corner at q: convex (a left turn) outwards, reflex inwards.
      const IntPoint& r = poly[(i + 2) % n];
      const Normal& next = normals[(i + 1) % n];
      // Two neighbouring strips leave a wedge open on the far side of the turn and overlap on the
      // near side, so just the first case needs a triangle. For a square corner at (10,0) offset
      // outwards by 1, it is (10,0), (10,-1), (11,0).
      if (Turn(p, q, r) * side > 0)
        AddPositive(pieces,
                    {q, Moved(q, side * m.X * d, side * m.Y * d), Moved(q, side * next.X * d, side * next.Y * d)});
    }
  }
  // The area goes in as subject and the pieces as clip, so their windings are counted apart and
  // clockwise holes stay holes until the strips narrow or close them.
  return delta > 0 ? Run(area, pieces, ClipperLib::ctUnion)
                   : Run(area, Run(pieces, {}, ClipperLib::ctUnion), ClipperLib::ctDifference);
}

// Open lines widened by d to each side with bevelled corners and the ends
// butt, round or square.
Paths BevelLines(const std::vector<Path>& lines, double d, int endKind) {
  // Builds the widened line from overlapping pieces, a strip for each segment, a triangle at each
  // turn and a cap at each end, and leaves it to the final union to merge them.
  Paths pieces;
  for (const Path& raw : lines) {
    const Path line = Distinct(raw, false);
    const size_t n = line.size();
    // A line of one distinct point has no direction to take normals from and yields nothing, even
    // with round ends.
    if (n < 2) continue;
    for (size_t i = 0; i + 1 < n; ++i) {
      const Normal m = RightOf(line[i], line[i + 1]);
      AddPositive(pieces, {Moved(line[i], m.X * d, m.Y * d), Moved(line[i + 1], m.X * d, m.Y * d),
                           Moved(line[i + 1], -m.X * d, -m.Y * d), Moved(line[i], -m.X * d, -m.Y * d)});
      if (i + 2 < n) {
        const Normal next = RightOf(line[i + 1], line[i + 2]);
        // The outer side of the turn: the right of a left turn.
        const double s = Turn(line[i], line[i + 1], line[i + 2]) > 0 ? 1 : -1;
        // The strips already overlap on the inner side of the turn. On a straight run the triangle
        // collapses, and AddPositive drops it once its area is 0.
        AddPositive(pieces, {line[i + 1], Moved(line[i + 1], s * m.X * d, s * m.Y * d),
                             Moved(line[i + 1], s * next.X * d, s * next.Y * d)});
      }
    }
    for (int end = 0; end < 2; ++end) {
      const IntPoint& tip = end == 0 ? line.front() : line.back();
      // The neighbour of the tip gives the direction in which the line leaves at that end; the
      // size test above guarantees that it exists.
      const IntPoint& inner = end == 0 ? line[1] : line[n - 2];
      if (endKind == HostContourEnd::Round) {
        // A whole disc is enough, since the union absorbs the half that overlaps the line. A butt
        // end needs no piece, as the strip stops at the tip.
        AddPositive(pieces, Disc(tip, d));
      } else if (endKind == HostContourEnd::Square) {
        const Normal m = RightOf(inner, tip);      // the line runs out through tip
        // Turning the right-hand normal a quarter counter-clockwise gives the running direction
        // again. For a line running towards +X the normal is (0,-1), so the shift is (d, 0).
        const double ox = -m.Y * d, oy = m.X * d;  // d further out
        AddPositive(pieces, {Moved(tip, m.X * d, m.Y * d), Moved(tip, m.X * d + ox, m.Y * d + oy),
                             Moved(tip, -m.X * d + ox, -m.Y * d + oy), Moved(tip, -m.X * d, -m.Y * d)});
      }
    }
  }
  return Run(pieces, {}, ClipperLib::ctUnion);
}

ClipperLib::JoinType JoinOf(int corner) {
  // Bevelled corners branch off before this is called, so what is not round is a mitre.
  return corner == HostContourCorner::Round ? ClipperLib::jtRound : ClipperLib::jtMiter;
}

ClipperLib::EndType EndOf(int end) {
  return end == HostContourEnd::Round    ? ClipperLib::etOpenRound
         : end == HostContourEnd::Square ? ClipperLib::etOpenSquare
                                         : ClipperLib::etOpenButt;
}

// The area offset by delta millimetres (outwards when positive).
Paths OffsetArea(const Paths& area, double delta, int corner, double mitre) {
  const double units = delta * kUnits;
  if (corner == HostContourCorner::Bevel) return BevelArea(area, units);
  // The mitre limit counts in multiples of the offset, and Clipper squares off corners that would
  // reach further. The arc tolerance is a length and has to be scaled like the coordinates.
  ClipperLib::ClipperOffset offset(mitre, kArcTolerance * kUnits);
  offset.AddPaths(area, JoinOf(corner), ClipperLib::etClosedPolygon);
  Paths out;
  offset.Execute(out, units);
  return out;
}

Paths OffsetLines(const std::vector<Path>& lines, double d, int corner, int end, double mitre) {
  const double units = d * kUnits;
  if (corner == HostContourCorner::Bevel) return BevelLines(lines, units, end);
  ClipperLib::ClipperOffset offset(mitre, kArcTolerance * kUnits);
  // Treated as open, a line that returns to its starting point keeps its last point and so its
  // last segment.
  for (const Path& line : lines) offset.AddPath(Distinct(line, false), JoinOf(corner), EndOf(end));
  Paths out;
  offset.Execute(out, units);
  return out;
}

// ---- Styles --------------------------------------------------------------------

StandinColorValue Mixed(const StandinColorValue& a, const StandinColorValue& b, double t) {
  int ar, ag, ab, br, bg, bb;
  a.ToRGB(ar, ag, ab);
  b.ToRGB(br, bg, bb);
  // Interpolates each channel from a (t = 0) to b (t = 1) and rounds: 200 to 100 at 0.25 gives
  // 175. The result is an RGB colour whatever models a and b had.
  const auto mix = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  return StandinColorValue::Rgb(mix(ar, br), mix(ag, bg), mix(ab, bb));
}

// The style effects take from their control: its first shape's.
StandinShapeState StyleOf(StandinShape& control) {
  std::vector<StandinShapePtr> leaves;
  control.CollectLeaves(leaves);
  // Reached when the control has no leaves, for instance an empty group. Both Create methods call
  // this before they build anything, so the document is still unchanged.
  if (leaves.empty()) throw HostError("The shape has no outline.");
  return leaves.front()->State();
}

StandinShapePtr NewCurve(const std::shared_ptr<StandinDocument>& d, CurveData curve, const StandinFillValue& fill,
                         const StandinOutlineValue& outline) {
  // The new shape belongs to the document but lies on no layer until MakeEffectGroup inserts it.
  StandinShapeState st;
  st.Type = HostShapeKind::Curve;
  st.Curve = std::move(curve);
  st.Fill = fill;
  st.Outline = outline;
  return std::make_shared<StandinShape>(d, std::move(st));
}

// A new effect group just behind the control, linked to it, holding the
// shapes in order (the first at the back).
StandinShapePtr MakeEffectGroup(StandinShape& control, StandinEffectKind kind,
                                const std::vector<StandinShapePtr>& shapes) {
  auto d = control.LiveDocument();
  StandinShapeState gs;
  gs.Type = HostShapeKind::Group;
  gs.EffectKind = kind;
  // One half of the link. The other half is the control's EffectGroups entry made below;
  // EffectControlOf and LiveEffectGroups accept the link when both halves agree.
  gs.EffectOf = control.shared_from_this();
  auto group = std::make_shared<StandinShape>(d, std::move(gs));
  const auto layer = control.State().Layer.lock();
  // Checked before the first insertion, so a control without a layer fails with nothing half
  // placed.
  if (!layer) throw HostError("The shape lies on no layer.");
  // The group goes in ahead of its members because they name it as their container.
  group->InsertBelow(layer, control.State().Group.lock(), &control);
  for (const auto& s : shapes) s->InsertInto(layer, group, nullptr);
  control.Change().EffectGroups.push_back(group);
  d->SetActiveShape(group);
  return group;
}

// ---- The effect object -----------------------------------------------------------

class StandinEffect : public IHostEffect {
 public:
  // A null group records that the effect produced no shapes. Both pointers own their shapes, so
  // these objects outlast removal from the document; the methods therefore ask IsLive instead of
  // relying on the pointer.
  StandinEffect(StandinEffectKind kind, StandinShapePtr control, StandinShapePtr group)
      : kind_(kind), control_(std::move(control)), group_(std::move(group)) {}

  HostShapeRef Shape() override {
    control_->LiveDocument();
    // Null both for an effect that produced nothing and for one that has since been separated or
    // lost its shapes.
    return Linked() ? group_ : nullptr;
  }

  HostShapeRangeRef Separate() override {
    auto d = control_->LiveDocument();
    auto range = std::make_shared<StandinShapeRange>();
    // The range is empty here and does not hold the control either.
    if (!group_) return range;  // nothing came out
    if (!Linked()) throw HostError("The effect has been separated, or its shapes are gone.");
    StandinDocument::Edit edit(*d);
    // From here on Linked() is false, so a second call to Separate ends in the error above.
    group_->UnlinkEffect();
    StandinShapePtr made = group_;
    // Counts the members still live now, not those first created: a contour of three steps with
    // two deleted since is handled as a single step.
    const auto members = LiveOnly(group_->State().Members);
    if (kind_ == StandinEffectKind::Contour && members.size() == 1) {
      // One step: its curve takes the group's place.
      made = members.front();
      made->Change();
      made->RemoveFromContainer();
      // The emptied group still marks the place in the stack, so the curve is inserted below it
      // first and the group deleted last.
      made->InsertBelow(group_->State().Layer.lock(), group_->State().Group.lock(), group_.get());
      group_->Delete();
    }
    // The separated shape comes first and the control second, the reverse of the order in Range.
    range->Add(made);
    range->Add(control_);
    d->SetActiveShape(made);
    return range;
  }

  HostShapeRangeRef Range() override {
    control_->LiveDocument();
    auto range = std::make_shared<StandinShapeRange>();
    range->Add(control_);
    // Tests for a live group, not for the link, so a group that stayed in place after Separate is
    // still listed.
    if (group_ && group_->IsLive()) range->Add(group_);
    return range;
  }

 private:
  bool Linked() const { return group_ && group_->IsLive() && group_->EffectControlOf() == control_; }

  StandinEffectKind kind_;
  StandinShapePtr control_;
  StandinShapePtr group_;
};

}  // namespace

// ---- Links -----------------------------------------------------------------------

StandinShapePtr StandinShape::EffectControlOf() const {
  // Answers for this shape alone, without looking at the groups around it; LeaveEffect and
  // EffectControl do the climbing.
  if (state_.EffectKind == StandinEffectKind::None || !IsLive()) return nullptr;
  auto control = state_.EffectOf.lock();
  if (!control || !control->IsLive()) return nullptr;
  // Pointing at a control is not enough: unless the control lists this very shape as well, there
  // is no link.
  for (const auto& w : control->state_.EffectGroups)
    if (w.lock().get() == this) return control;
  return nullptr;
}

std::vector<StandinShapePtr> StandinShape::LiveEffectGroups() const {
  // The same two-sided test seen from the control. Entries that fail it are passed over, not
  // erased, and the rest come in the order in which the effects were added.
  std::vector<StandinShapePtr> out;
  if (!IsLive()) return out;
  for (const auto& w : state_.EffectGroups) {
    auto g = w.lock();
    if (g && g->IsLive() && g->state_.EffectKind != StandinEffectKind::None && g->state_.EffectOf.lock().get() == this)
      out.push_back(std::move(g));
  }
  return out;
}

void StandinShape::UnlinkEffect() {
  // Taken before EffectOf is reset, since afterwards the control could no longer be found to drop
  // its entry.
  auto control = state_.EffectOf.lock();
  StandinShapeState& s = Change();
  s.EffectKind = StandinEffectKind::None;
  s.EffectOf.reset();
  if (control && control->IsLive())
    std::erase_if(control->Change().EffectGroups, [this](const std::weak_ptr<StandinShape>& w) {
      // Entries whose group no longer exists are cleared out along with this one.
      const auto g = w.lock();
      return !g || g.get() == this;
    });
}

void StandinShape::LeaveEffect() {
  // Climbs from the shape through its enclosing groups and unlinks the nearest effect group;
  // effects further out stay linked.
  for (StandinShapePtr s = shared_from_this(); s; s = s->state_.Group.lock())
    if (s->EffectControlOf()) {
      s->UnlinkEffect();
      return;
    }
}

HostShapeRef StandinShape::EffectControl() {
  LiveDocument();
  // Starts with the shape itself, so a curve inside an effect group finds the same control as the
  // group does.
  for (StandinShapePtr s = shared_from_this(); s; s = s->state_.Group.lock())
    if (auto control = s->EffectControlOf()) return control;
  return nullptr;
}

HostShapeRangeRef StandinShape::EffectShapes() {
  LiveDocument();
  auto range = std::make_shared<StandinShapeRange>();
  const auto groups = LiveEffectGroups();
  // Being a control takes precedence: an effect group that has effects of its own reports those
  // and not its control. A curve inside an effect group gets an empty range, because
  // EffectControlOf does not climb.
  if (!groups.empty()) {
    range->Add(shared_from_this());
    for (const auto& g : groups) range->Add(g);
  } else if (auto control = EffectControlOf()) {
    range->Add(control);
    range->Add(shared_from_this());
  }
  return range;
}

int StandinEffects::Count() {
  shape_->LiveDocument();
  // Adds the live, linked effect groups to the number kept in the state; a separated effect drops
  // out of the sum.
  return shape_->State().EffectCount + static_cast<int>(shape_->LiveEffectGroups().size());
}

// ---- Contours ----------------------------------------------------------------------

HostEffectRef StandinShape::CreateContour(const HostContourSpec& spec) {
  auto d = LiveDocument();
  if (spec.Direction != HostContourDirection::Inside && spec.Direction != HostContourDirection::Outside)
    throw HostError("Unknown contour direction " + std::to_string(spec.Direction) + ".");
  // Written as a negated comparison so that NaN is refused too; the mitre limit below is tested
  // likewise.
  if (!(spec.Offset > 0) || !std::isfinite(spec.Offset)) throw HostError("A contour needs an offset above 0.");
  if (spec.Steps < 1 || spec.Steps > kMaxSteps)
    throw HostError("A contour has 1 to " + std::to_string(kMaxSteps) + " steps.");
  if (spec.CornerKind != HostContourCorner::Bevel && spec.CornerKind != HostContourCorner::Round &&
      spec.CornerKind != HostContourCorner::Mitre)
    throw HostError("Unknown contour corner " + std::to_string(spec.CornerKind) + ".");
  if (spec.EndKind < HostContourEnd::Butt || spec.EndKind > HostContourEnd::Square)
    throw HostError("Unknown contour end " + std::to_string(spec.EndKind) + ".");
  if (!(spec.MitreLimit >= 0) || !std::isfinite(spec.MitreLimit)) throw HostError("A mitre limit cannot be negative.");
  // A limit of 0 selects the default of 4.
  const double mitre = spec.MitreLimit > 0 ? spec.MitreLimit : 4;
  const double offset = d->ToMM(spec.Offset);
  const bool outwards = spec.Direction == HostContourDirection::Outside;

  const StandinShapeState style = StyleOf(*this);
  const StandinColorValue outlineColor = spec.OutlineColor ? StandinColorOf(spec.OutlineColor) : style.Outline.Color;
  const StandinColorValue fill1 = spec.FillColor ? StandinColorOf(spec.FillColor) : style.Fill.Color;
  // With no second colour both ends of the blend are equal, and the steps share one fill.
  const StandinColorValue fill2 = spec.SecondFillColor ? StandinColorOf(spec.SecondFillColor) : fill1;
  // Naming either fill colour fills the steps even when the control has no uniform fill.
  const bool filled = spec.FillColor || spec.SecondFillColor || style.Fill.Uniform;

  std::vector<CurveData> steps;
  try {
    // A closed outline is offset as an area and open lines are widened. Open lines have no inside,
    // so an inward contour of them leaves steps empty.
    if (standin::HasClosedOutline(*this)) {
      const Paths area = standin::ShapeArea(*this, kFlatness, true);
      for (int k = 1; k <= spec.Steps; ++k) {
        // Each step starts from the original area rather than the previous step, so rounding does
        // not build up. A 10 mm square with an inward offset of 2 mm gives squares of 6 mm and 2
        // mm; the third step vanishes and ends the loop.
        const Paths step = OffsetArea(area, (outwards ? k : -k) * offset, spec.CornerKind, mitre);
        if (!(std::abs(standin::AreaMM2(step)) > kVanishedMM2)) break;
        steps.push_back(standin::CurveOfArea(step));
      }
    } else if (outwards) {
      std::vector<Path> lines;
      for (const auto& line : standin::OpenLines(*this, kFlatness)) lines.push_back(standin::ToAreaPath(line));
      for (int k = 1; k <= spec.Steps; ++k) {
        const Paths step = OffsetLines(lines, k * offset, spec.CornerKind, spec.EndKind, mitre);
        if (!(std::abs(standin::AreaMM2(step)) > kVanishedMM2)) break;
        steps.push_back(standin::CurveOfArea(step));
      }
    }
  } catch (const ClipperLib::clipperException& e) {
    throw HostError(std::string("The contour failed: ") + e.what());
  }
  auto self = shared_from_this();
  // Returns before the edit is opened, so a contour without steps leaves the document as it was.
  if (steps.empty()) return std::make_shared<StandinEffect>(StandinEffectKind::Contour, self, nullptr);

  StandinOutlineValue outline = style.Outline;
  outline.Color = outlineColor;
  std::vector<StandinShapePtr> shapes;
  const size_t n = steps.size();
  for (size_t i = 0; i < n; ++i) {
    // The outermost at the back: the last step outwards, the first inwards.
    const size_t k = outwards ? n - 1 - i : i;
    // Built afresh with just a colour and the uniform flag, so a fountain or pattern of the
    // control is not carried over to the steps.
    StandinFillValue fill;
    fill.Uniform = filled;
    // Three steps take t = 0, 0.5 and 1, from the one nearest the control to the farthest. n
    // counts the steps that came out, so the last surviving one still reaches fill2; the test for
    // 1 avoids dividing 0 by 0.
    fill.Color = n == 1 ? fill1 : Mixed(fill1, fill2, static_cast<double>(k) / static_cast<double>(n - 1));
    shapes.push_back(NewCurve(d, std::move(steps[k]), fill, outline));
  }
  StandinDocument::Edit edit(*d);
  return std::make_shared<StandinEffect>(StandinEffectKind::Contour, self,
                                         MakeEffectGroup(*this, StandinEffectKind::Contour, shapes));
}

// ---- Extrusions --------------------------------------------------------------------

HostEffectRef StandinShape::CreateExtrude(const HostExtrudeSpec& spec) {
  auto d = LiveDocument();
  const bool parallel = spec.Kind == HostExtrudeKind::Parallel;
  if (!parallel && spec.Kind != HostExtrudeKind::SmallBack)
    throw HostError("Unknown extrusion kind " + std::to_string(spec.Kind) + ".");
  // Towards a vanishing point the depth is a percentage of the way, and 100 already shrinks the
  // back face to a point. A parallel shift has no such end.
  if (!(spec.Depth > 0) || !std::isfinite(spec.Depth) || (!parallel && spec.Depth > 100))
    throw HostError("An extrusion's depth lies above 0 (and up to 100 towards a vanishing point).");
  if (!std::isfinite(spec.X) || !std::isfinite(spec.Y)) throw HostError("A vanishing point must be a point.");
  const StandinShapeState style = StyleOf(*this);
  const standin::Box box = BoundsMM();
  if (box.Empty()) throw HostError("An empty shape cannot be extruded.");
  const Pt centre = standin::Anchor(box, HostRefPoint::Center);
  // The given X and Y are measured from the centre of the shape's box, not from the page origin.
  const Pt vp{centre.X + d->ToMM(spec.X), centre.Y + d->ToMM(spec.Y)};
  const double f = spec.Depth / 100;
  // Maps a point of the shape to its place on the back face. With the centre at (0,0), the
  // vanishing point at (40,0) and a depth of 25, the point (10,5) goes to (20,5) when parallel and
  // to (17.5,3.75) otherwise.
  const auto back = [&](const IntPoint& p) {
    const Pt q = standin::FromAreaPoint(p);
    const Pt b = parallel ? Pt{q.X + (vp.X - centre.X) * f, q.Y + (vp.Y - centre.Y) * f}
                          : Pt{vp.X + (q.X - vp.X) * (1 - f), vp.Y + (q.Y - vp.Y) * (1 - f)};
    return IntPoint{standin::ToAreaUnits(b.X), standin::ToAreaUnits(b.Y)};
  };

  Paths face, quads;
  try {
    const Paths area = standin::ShapeArea(*this, kFlatness, false);
    for (const Path& raw : area) {
      const Path poly = Distinct(raw, true);
      // Keeps one entry for each point of poly, even where rounding makes two coincide, because
      // the side pieces below pair the lists by index.
      Path mapped;
      for (const IntPoint& p : poly) mapped.push_back(back(p));
      // Scaled or moved, a hole stays a hole: the face keeps the area's
      // orientation.
      if (mapped.size() >= 3) face.push_back(mapped);
      for (size_t i = 0; i < poly.size(); ++i) {
        const size_t j = (i + 1) % poly.size();
        // The side surface over one edge. Its winding depends on how the edge lies to the shift,
        // hence AddPositive; an edge along the shift spans no area and is left out.
        AddPositive(quads, {poly[i], poly[j], mapped[j], mapped[i]});
      }
    }
    face = Run(face, {}, ClipperLib::ctUnion);
    quads = Run(quads, {}, ClipperLib::ctUnion);
  } catch (const ClipperLib::clipperException& e) {
    throw HostError(std::string("The extrusion failed: ") + e.what());
  }
  auto self = shared_from_this();
  std::vector<StandinShapePtr> shapes;
  // The back face comes first and so lies behind the side surface. At depth 100 towards a
  // vanishing point the face has no area, and just the sides remain.
  for (const Paths* part : {&face, &quads})
    if (std::abs(standin::AreaMM2(*part)) > kVanishedMM2)
      shapes.push_back(NewCurve(d, standin::CurveOfArea(*part), style.Fill, style.Outline));
  if (shapes.empty()) return std::make_shared<StandinEffect>(StandinEffectKind::Extrude, self, nullptr);
  StandinDocument::Edit edit(*d);
  return std::make_shared<StandinEffect>(StandinEffectKind::Extrude, self,
                                         MakeEffectGroup(*this, StandinEffectKind::Extrude, shapes));
}

// ---- Ranges ------------------------------------------------------------------------

HostShapeRangeRef StandinShapeRange::SubRange(int first, int last) {
  auto range = std::make_shared<StandinShapeRange>();
  // Tested before the bounds, so a reversed pair such as 5 to 4 gives an empty range whatever the
  // count.
  if (last < first) return range;
  if (first < 1 || last > Count()) throw HostError("The part lies outside the range.");
  // Positions count from 1 and include both ends: 2 to 3 picks shapes_[1] and shapes_[2].
  for (int i = first; i <= last; ++i) range->Add(shapes_[static_cast<size_t>(i - 1)]);
  return range;
}

}  // namespace zelk
