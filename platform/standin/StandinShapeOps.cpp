// Operations of the stand-in host that change where shapes are and how big:
// moving, stretching, sizing and turning shapes and ranges, moving them
// between layers, splitting and combining curves.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <unordered_set>
#include <utility>

#include "platform/standin/StandinDimension.h"
#include "platform/standin/StandinShape.h"
#include "platform/standin/StandinText.h"

namespace zelk {

using standin::Affine;
using standin::CurveData;
using standin::Pt;

// ---- Geometry of one shape ------------------------------------------------

void StandinShape::TransformMM(const Affine& m) {
  // The caller holds the edit; Change() records this shape's old state before anything below
  // touches it. A group records its own state as well, since its fill, rotation centre and
  // dimension are mapped here besides its members.
  StandinShapeState& s = Change();
  if (s.Type == HostShapeKind::Group) {
    for (const auto& member : LiveOnly(s.Members)) member->TransformMM(m);
  } else if (s.Type == HostShapeKind::Curve) {
    // A curve's points already lie on the page, so they are mapped themselves and Matrix stays out
    // of it.
    s.Curve.Transform(m);
  } else {
    // The order matters: the frame goes onto the page first, then through m. With a Matrix that
    // moves by (10, 0) and an m that doubles, the frame's origin lands at (20, 0); the other way
    // round it would stay at (10, 0).
    s.Matrix = s.Matrix.Then(m);
  }
  s.Fill.Map(m);
  // Without a centre of its own the shape turns about its box's centre, which follows the
  // geometry, so there is nothing to map.
  if (s.RotationCenter) s.RotationCenter = m.Apply(*s.RotationCenter);
  // The dimension value is shared and constant. A new one takes its place, so recorded states that
  // still point to the old one keep what they had.
  if (s.Dimension) s.Dimension = MappedDimension(*s.Dimension, m);
}

// Repeats the steps of TransformMM instead of calling it, because each live member of a group must
// have its own RotationDeg advanced too, and TransformMM leaves that angle alone.
void StandinShape::TurnMM(double degrees, Pt about) {
  const Affine r = standin::Rotation(degrees, about);
  StandinShapeState& s = Change();
  if (s.Type == HostShapeKind::Group) {
    // Members turn about the group's point, not their own centres, which keeps their places
    // relative to each other.
    for (const auto& member : LiveOnly(s.Members)) member->TurnMM(degrees, about);
  } else if (s.Type == HostShapeKind::Curve) {
    s.Curve.Transform(r);
  } else {
    s.Matrix = s.Matrix.Then(r);
  }
  s.Fill.Map(r);
  if (s.RotationCenter) s.RotationCenter = r.Apply(*s.RotationCenter);
  if (s.Dimension) s.Dimension = MappedDimension(*s.Dimension, r);
  // Kept within 0 <= angle < 360: a shape at 350 turned by 20 ends at 10.
  s.RotationDeg = standin::NormalizedDegrees(s.RotationDeg + degrees);
}

// Needs an open edit, like TransformMM. The reference point of the box stays where it is and the
// other points move towards or away from it.
void StandinShape::ResizeMM(double width, double height, int referencePoint) {
  const standin::Box b = BoundsMM();
  if (b.Empty()) throw HostError("An empty shape has no size.");
  const double fx = standin::ScaleFactor(b.Right - b.Left, width);
  const double fy = standin::ScaleFactor(b.Top - b.Bottom, height);
  const Pt a = standin::Anchor(b, referencePoint);
  // Only a frame that is merely moved has its sides along the page's axes at their true lengths,
  // so that Width and Height can take the new size directly. A paragraph text that is turned,
  // skewed or scaled is scaled as a whole below.
  if (state_.Type == HostShapeKind::Text && state_.Paragraph && state_.Matrix.IsTranslation()) {
    // The frame changes; the characters keep their size and wrap anew.
    const double left = a.X - (a.X - b.Left) * fx, bottom = a.Y - (a.Y - b.Bottom) * fy;
    StandinShapeState& s = Change();
    s.Width = width;
    s.Height = height;
    s.Matrix.E = left;
    s.Matrix.F = bottom;
    return;
  }
  // Brings the reference point to the origin, scales there and moves it back. A box from 0 to 40
  // made 60 wide about its centre 20 has the factor 1.5 and ends from -10 to 30 + 20 = 50.
  TransformMM(Affine::Translate(-a.X, -a.Y).Then(Affine::Scale(fx, fy)).Then(Affine::Translate(a.X, a.Y)));
}

// An artistic text starts at its frame's origin. For a paragraph text x is the edge or middle its
// lines are aligned to: with a width of 80 that is 80 for right, 40 for centred and 0 for the
// other alignments.
Pt StandinShape::TextOrigin() const {
  if (state_.Type != HostShapeKind::Text || !state_.Paragraph) return {0, 0};
  const standin::TextMetrics m = standin::FontMetrics(state_.FontName, state_.FontSizePt);
  const double x = state_.Alignment == HostTextAlign::Right    ? state_.Width
                   : state_.Alignment == HostTextAlign::Center ? state_.Width / 2
                                                               : 0;
  // Y runs upwards, so the first baseline lies one ascent below the frame's top: height 50 and
  // ascent 8 give 42.
  return {x, state_.Height - m.Ascent};
}

bool StandinShape::TextOverflows() const {
  if (state_.Type != HostShapeKind::Text || !state_.Paragraph) return false;
  const standin::TextMetrics m = standin::FontMetrics(state_.FontName, state_.FontSizePt);
  const size_t lines = standin::TextLines(state_.Text, state_.FontName, state_.FontSizePt, state_.Width).size();
  // The first line takes ascent and descent, each further one a line height. Three lines with
  // ascent 8, descent 2 and line height 12 need 8 + 2 + 24 = 34.
  const double needed = m.Ascent + m.Descent + static_cast<double>(lines - 1) * m.LineHeight;
  // The tiny relative margin keeps rounding from reporting an overflow when the lines fit exactly.
  return needed > state_.Height * (1 + 1e-12);
}

// ---- IHostShape: geometry ---------------------------------------------------

void StandinShape::Move(double dx, double dy) {
  auto d = LiveDocument();  // a deleted shape throws, even for (0, 0)
  if (dx == 0 && dy == 0) return;
  MoveMM(d->ToMM(dx), d->ToMM(dy));
}

// Goes straight to TransformMM, so unlike SetSize it scales the characters of a paragraph text
// along with its frame. The last argument has no effect.
void StandinShape::Stretch(double factorX, double factorY, bool) {
  auto d = LiveDocument();
  // A factor of 0 would flatten the shape beyond recovery by another stretch. Negative factors
  // pass and mirror it about the reference point; NaN is caught by isfinite, not by the comparison
  // with 0.
  if (factorX == 0 || factorY == 0 || !std::isfinite(factorX) || !std::isfinite(factorY))
    throw HostError("A stretch needs factors other than 0.");
  const standin::Box b = BoundsMM();
  if (b.Empty()) throw HostError("An empty shape cannot be stretched.");
  const Pt a = standin::Anchor(b, d->ReferencePoint());
  StandinDocument::Edit edit(*d, "Stretch");
  TransformMM(Affine::Translate(-a.X, -a.Y).Then(Affine::Scale(factorX, factorY)).Then(Affine::Translate(a.X, a.Y)));
}

void StandinShape::SetSize(double width, double height) {
  auto d = LiveDocument();
  StandinDocument::Edit edit(*d, "Size");
  ResizeMM(d->ToMM(width), d->ToMM(height), d->ReferencePoint());
}

double StandinShape::RotationAngle() {
  LiveDocument();
  return state_.RotationDeg;
}

// The angle is absolute, so the shape turns by the difference only: from 30 to 90 it turns by 60.
void StandinShape::SetRotationAngle(double angle) {
  auto d = LiveDocument();
  if (!std::isfinite(angle)) throw HostError("An angle must be a number.");
  double cx = 0, cy = 0;
  // Asked before the edit opens, so an empty shape throws with no step begun. The centre comes
  // back in the document's unit, hence the conversion to millimetres below.
  GetRotationCenter(cx, cy);
  StandinDocument::Edit edit(*d, "Rotate");
  TurnMM(angle - state_.RotationDeg, {d->ToMM(cx), d->ToMM(cy)});
  // Adding the difference can leave a rounding error in the stored angle; this stores the
  // requested one, with -90 kept as 270.
  Change().RotationDeg = standin::NormalizedDegrees(angle);
}

void StandinShape::GetRotationCenter(double& x, double& y) {
  auto d = LiveDocument();
  Pt c;
  if (state_.RotationCenter) {
    c = *state_.RotationCenter;
  } else {
    const standin::Box b = BoundsMM();
    if (b.Empty()) throw HostError("An empty shape has no rotation centre.");
    c = standin::Anchor(b, HostRefPoint::Center);
  }
  x = d->FromMM(c.X);
  y = d->FromMM(c.Y);
}

void StandinShape::SetRotationCenter(double x, double y) {
  auto d = LiveDocument();
  if (!std::isfinite(x) || !std::isfinite(y)) throw HostError("A rotation centre must be a point.");
  StandinDocument::Edit edit(*d, "Rotation centre");
  // From here on the centre is a fixed point that TransformMM and TurnMM carry along, no longer
  // derived from the box.
  Change().RotationCenter = Pt{d->ToMM(x), d->ToMM(y)};
}

void StandinShape::Skew(double angleX, double angleY) {
  auto d = LiveDocument();
  if (angleY != 0) throw HostError("Only horizontal skews are supported.");
  // Written as a negated comparison so that NaN is refused too. At 90 degrees the tangent has no
  // finite value.
  if (!(std::abs(angleX) < 90)) throw HostError("A skew angle lies between -90 and 90 degrees.");
  const standin::Box b = BoundsMM();
  if (b.Empty()) throw HostError("An empty shape cannot be skewed.");
  const double yRef = standin::Anchor(b, d->ReferencePoint()).Y;
  const double t = std::tan(angleX * std::numbers::pi / 180);
  StandinDocument::Edit edit(*d);
  // Gives x - t * (y - yRef) and leaves y alone, so points level with the reference point stay
  // put. At 45 degrees (t = 1) with yRef 10, the point (0, 30) goes to (-20, 30): positive angles
  // lean the top to the left.
  TransformMM(Affine{1, 0, -t, 1, t * yRef, 0});
}

// ---- IHostShape: layers, pieces, ranges -------------------------------------

void StandinShape::PlaceBehind(const HostShapeRef& other) {
  auto d = LiveDocument();
  StandinShapePtr o = StandinShapeOf(other);
  if (o->LiveDocument() != d) throw HostError("The other shape lies in another document.");
  if (o.get() == this) throw HostError("A shape cannot be put behind itself.");
  // Joining the group of one's own member would make a group contain itself, so every group above
  // the other shape is checked.
  for (auto g = o->state_.Group.lock(); g; g = g->state_.Group.lock())
    if (g.get() == this) throw HostError("A group cannot be put behind its own member.");
  auto layer = o->state_.Layer.lock();
  if (!layer) throw HostError("The other shape lies on no layer.");
  StandinDocument::Edit edit(*d);
  // The old group and layer are read here because the steps below overwrite them in the state.
  auto oldGroup = state_.Group.lock();
  const auto oldLayer = state_.Layer.lock();
  Change();
  RemoveFromContainer();
  state_.Group.reset();
  // The shape joins the other one's group, if it has one, and so may change groups as well as its
  // place in the stack.
  InsertBelow(layer, o->state_.Group.lock(), o.get());
  if (oldLayer != layer) SetLayerDeep(layer);
  // When the group stays the same it still holds this shape, so only a group that was left can
  // have become empty.
  if (oldGroup != o->state_.Group.lock()) DropIfEmpty(oldGroup);
}

void StandinShape::RemoveFromSelection() { LiveDocument()->Deselect(*this); }

void StandinShape::MoveToLayer(const HostLayerRef& layer) {
  auto d = LiveDocument();
  // A null layer or one of another host gives null here, which the next line tests before using
  // it.
  auto target = std::dynamic_pointer_cast<StandinLayer>(layer);
  if (!target || target->Document() != d) throw HostError("The layer belongs to another document.");
  StandinDocument::Edit edit(*d, "Move to layer");
  auto oldGroup = state_.Group.lock();
  Change();
  RemoveFromContainer();
  state_.Group.reset();
  target->Insert(shared_from_this(), nullptr);
  // Members of a group carry a layer of their own, so the whole tree below the shape has to
  // follow.
  SetLayerDeep(target);
  DropIfEmpty(oldGroup);
}

HostShapeRangeRef StandinShape::BreakApart() {
  auto d = LiveDocument();
  auto range = std::make_shared<StandinShapeRange>();
  // Anything that cannot be split comes back as itself, without an edit, so the range holds at
  // least one shape.
  if (state_.Type != HostShapeKind::Curve || state_.Curve.SubPaths.size() <= 1) {
    range->Add(shared_from_this());
    return range;
  }
  StandinDocument::Edit edit(*d, "Break apart");
  // Each piece goes just above the one before it, so the sub-paths 1, 2, 3 stack from bottom to
  // top in that order.
  const StandinShape* after = this;
  for (const auto& sp : state_.Curve.SubPaths) {
    StandinShapeState piece = state_;
    // A piece starts as not alive and InsertInto brings it to life on record, so undo can take it
    // away again.
    piece.Alive = false;
    piece.Members.clear();
    piece.Curve.SubPaths = {sp};
    auto shape = std::make_shared<StandinShape>(document_, std::move(piece));
    shape->InsertInto(state_.Layer.lock(), state_.Group.lock(), after);
    range->Add(shape);
    after = shape.get();
  }
  // Deleted only now, because the original supplied the sub-paths and marked the place for the
  // first piece.
  Delete();
  // Items count from 1, so this is the last and topmost piece.
  d->SetActiveShape(StandinShapeOf(range->Item(range->Count())));
  return range;
}

HostShapeRangeRef StandinShape::AsRange() {
  LiveDocument();
  auto range = std::make_shared<StandinShapeRange>();
  // Opens one level only: a group inside the group is listed as a group.
  if (state_.Type == HostShapeKind::Group)
    for (const auto& m : LiveOnly(state_.Members)) range->Add(m);
  else
    range->Add(shared_from_this());
  return range;
}

HostLinkRef StandinShape::Link() {
  LiveDocument();
  return std::make_shared<StandinLink>(shared_from_this());
}

HostTextRef StandinShape::TextObject() {
  LiveDocument();
  if (state_.Type != HostShapeKind::Text) throw HostError("The shape is not a text.");
  return std::make_shared<StandinText>(shared_from_this());
}

// ---- Ranges ------------------------------------------------------------------

std::shared_ptr<StandinDocument> StandinShapeRange::LiveBox(standin::Box& box) const {
  const auto& live = LiveShapes();
  if (live.empty()) throw HostError("The range holds no shapes.");
  for (const auto& s : live) box.Add(s->BoundsMM());
  // Live shapes can still have no box, such as empty groups.
  if (box.Empty()) throw HostError("The shapes of the range have no extent.");
  return live.front()->LiveDocument();
}

void StandinShapeRange::Select() {
  const auto live = LiveShapes();
  if (live.empty()) throw HostError("The range holds no shapes.");
  auto d = live.front()->LiveDocument();
  for (const auto& s : live)
    if (s->LiveDocument() != d) throw HostError("The range holds shapes of several documents.");
  d->SetSelection(live);
}

HostShapeRangeRef StandinShapeRange::Duplicate(double dx, double dy) {
  // A copy of the list, since LiveShapes returns a cache that is renewed once the document
  // changes, as it does in the loop below.
  const auto live = LiveShapes();
  auto out = std::make_shared<StandinShapeRange>();
  if (live.empty()) return out;
  // One step for the whole range, also outside a command group.
  StandinDocument::Edit step(*live.front()->LiveDocument());
  for (const auto& s : live) {
    auto d = s->LiveDocument();
    StandinDocument::Edit edit(*d, "Duplicate");
    out->Add(s->DuplicateMM(d->ToMM(dx), d->ToMM(dy)));
  }
  // The copies keep the rotation centre where it lies to them.
  if (rotationCenter_) {
    auto d = live.front()->LiveDocument();
    out->rotationCenter_ = Pt{rotationCenter_->X + d->ToMM(dx), rotationCenter_->Y + d->ToMM(dy)};
  }
  return out;
}

HostShapeRangeRef StandinShapeRange::Copy() {
  auto out = std::make_shared<StandinShapeRange>();
  // Takes the shapes themselves, not duplicates, and also those deleted at the moment, so that one
  // brought back by undo shows up in both ranges.
  for (const auto& s : shapes_) out->Add(s);
  return out;
}

void StandinShapeRange::AddRange(const HostShapeRangeRef& other) {
  auto* mine = dynamic_cast<StandinShapeRange*>(other.get());
  if (!mine) throw HostError("The range does not belong to this host.");
  const std::vector<HostShapeRef> shapes = mine->shapes_;  // the range may be this one
  for (const auto& s : shapes) Add(s);
}

void StandinShapeRange::RemoveAll() {
  shapes_.clear();
  held_.clear();
  // Tells LiveShapes that its kept list is out of date.
  ++changes_;
}

HostBox StandinShapeRange::Box() {
  standin::Box b;
  auto d = LiveBox(b);
  return ToHostBox(b, *d);
}

void StandinShapeRange::GetPosition(double& x, double& y) {
  standin::Box b;
  auto d = LiveBox(b);
  const Pt a = standin::Anchor(b, d->ReferencePoint());
  x = d->FromMM(a.X);
  y = d->FromMM(a.Y);
}

void StandinShapeRange::Rotate(double angle) {
  if (!std::isfinite(angle)) throw HostError("An angle must be a number.");
  standin::Box b;
  auto d = LiveBox(b);
  // One centre for all shapes, so the range turns as a rigid whole.
  const Pt c = rotationCenter_ ? *rotationCenter_ : standin::Anchor(b, HostRefPoint::Center);
  const auto live = LiveShapes();
  StandinDocument::Edit edit(*d, "Rotate");
  for (const auto& s : live) s->TurnMM(angle, c);
}

HostShapeRef StandinShapeRange::Combine() {
  const auto live = LiveShapes();
  if (live.empty()) throw HostError("The range holds no shapes.");
  auto d = live.front()->LiveDocument();
  CurveData combined;
  // A shape the range holds both itself and through its group counts once.
  std::unordered_set<const StandinShape*> taken;
  for (const auto& s : live) {
    if (s->LiveDocument() != d) throw HostError("Shapes of different documents cannot be combined.");
    std::vector<StandinShapePtr> leaves;
    s->CollectLeaves(leaves);
    for (const auto& leaf : leaves) {
      // With a group and its member both in the range, the member is reached twice but adds its
      // sub-paths once.
      if (!taken.insert(leaf.get()).second) continue;
      if (leaf->State().Type == HostShapeKind::Bitmap) throw HostError("A bitmap cannot be combined.");
      CurveData c = leaf->OutlineCurveMM();
      for (auto& sp : c.SubPaths) combined.SubPaths.push_back(std::move(sp));
    }
  }
  const StandinShapePtr& first = live.front();
  StandinShapeState st;
  st.Type = HostShapeKind::Curve;
  st.Curve = std::move(combined);
  st.Name = first->State().Name;
  std::vector<StandinShapePtr> firstLeaves;
  first->CollectLeaves(firstLeaves);
  // A first shape that is a group lends its name, but the looks come from its first leaf; an empty
  // group falls back on its own.
  const StandinShapeState& style = firstLeaves.empty() ? first->State() : firstLeaves.front()->State();
  st.Fill = style.Fill;
  st.Outline = style.Outline;
  st.TransparencyPct = style.TransparencyPct;
  // The curve takes the first shape's place, or that of the group around
  // it which the range holds as well (which goes too).
  StandinShapePtr place = first;
  // The walk goes on to the top, so the outermost group held by the range wins.
  for (auto g = first->State().Group.lock(); g; g = g->State().Group.lock())
    if (std::find(live.begin(), live.end(), g) != live.end()) place = g;
  // The checks for other documents and bitmaps are behind us, so a refused combine has changed
  // nothing.
  StandinDocument::Edit edit(*d, "Combine");
  auto shape = std::make_shared<StandinShape>(d, std::move(st));
  // Inserted before the deletions, while `place` still marks the position; a surrounding group
  // also keeps a live member and is not dropped.
  shape->InsertInto(place->State().Layer.lock(), place->State().Group.lock(), place.get());
  for (const auto& s : live) {
    if (!s->IsLive()) continue;  // gone with its group
    auto group = s->State().Group.lock();
    s->Delete();
    StandinShape::DropIfEmpty(group);
  }
  d->SetActiveShape(shape);
  return shape;
}

}  // namespace zelk
