// Shapes and ranges as the CAD tools use them: the shapes of a range moved,
// placed, sized, skewed, mirrored and turned together about the range's
// rotation centre; booleans whose target stands for several shapes; a shape
// standing for the selection deleted as a whole.

#include <cmath>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/standin/StandinPaint.h"
#include "platform/standin/StandinShape.h"
#include "platform/standin/StandinShapeSet.h"

namespace zelk {

using standin::Affine;
using standin::Pt;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The document of every live shape of the range; throws when there is
// none or they lie in several documents (one undo step cannot hold them).
std::shared_ptr<StandinDocument> OneDocument(const std::vector<StandinShapePtr>& live) {
  if (live.empty()) throw HostError("The range holds no shapes.");
  auto d = live.front()->LiveDocument();
  for (const auto& s : live)
    if (s->LiveDocument() != d) throw HostError("The range holds shapes of several documents.");
  return d;
}

// Box of the live shapes in millimetres; throws when it is empty.
standin::Box BoxOf(const std::vector<StandinShapePtr>& live) {
  standin::Box b;
  for (const auto& s : live) b.Add(s->BoundsMM());
  if (b.Empty()) throw HostError("The shapes of the range have no extent.");
  return b;
}

// The shapes of the range with those inside another of its shapes (a
// member of a group it also holds) left out, so that none moves twice.
std::vector<StandinShapePtr> Outermost(const std::vector<StandinShapePtr>& live) {
  std::unordered_set<const StandinShape*> held;
  for (const auto& s : live) held.insert(s.get());
  std::vector<StandinShapePtr> out;
  for (const auto& s : live) {
    bool inside = false;
    for (auto g = s->State().Group.lock(); g && !inside; g = g->State().Group.lock()) inside = held.count(g.get()) > 0;
    if (!inside) out.push_back(s);
  }
  return out;
}

}  // namespace

// ---- Ranges -----------------------------------------------------------------------

void StandinShapeRange::TransformAll(const Affine& m, const char* step) {
  const std::vector<StandinShapePtr> live = Outermost(LiveShapes());
  auto d = OneDocument(live);
  StandinDocument::Edit edit(*d, step);
  for (const auto& s : live) s->TransformMM(m);
  if (rotationCenter_) rotationCenter_ = m.Apply(*rotationCenter_);
}

Pt StandinShapeRange::RotationCenterMM() const {
  if (rotationCenter_) return *rotationCenter_;
  return standin::Anchor(BoxOf(LiveShapes()), HostRefPoint::Center);
}

void StandinShapeRange::Move(double dx, double dy) {
  if (!std::isfinite(dx) || !std::isfinite(dy)) throw HostError("A move needs finite distances.");
  auto d = OneDocument(LiveShapes());
  if (dx == 0 && dy == 0) return;
  TransformAll(Affine::Translate(d->ToMM(dx), d->ToMM(dy)), "Move");
}

void StandinShapeRange::SetPosition(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) throw HostError("A position must be a point.");
  const auto& live = LiveShapes();
  auto d = OneDocument(live);
  const Pt a = standin::Anchor(BoxOf(live), d->ReferencePoint());
  TransformAll(Affine::Translate(d->ToMM(x) - a.X, d->ToMM(y) - a.Y), "Move");
}

void StandinShapeRange::SetSize(double width, double height) {
  if (!(width >= 0) || !(height >= 0) || !std::isfinite(width) || !std::isfinite(height))
    throw HostError("A size cannot be negative.");
  const auto& live = LiveShapes();
  auto d = OneDocument(live);
  const standin::Box b = BoxOf(live);
  const Pt a = standin::Anchor(b, d->ReferencePoint());
  const double fx = standin::ScaleFactor(b.Right - b.Left, d->ToMM(width));
  const double fy = standin::ScaleFactor(b.Top - b.Bottom, d->ToMM(height));
  if (fx == 0 || fy == 0) throw HostError("A range cannot be sized to nothing.");
  TransformAll(Affine::Translate(-a.X, -a.Y).Then(Affine::Scale(fx, fy)).Then(Affine::Translate(a.X, a.Y)), "Size");
}

void StandinShapeRange::Skew(double angleX, double angleY) {
  if (angleY != 0) throw HostError("Only horizontal skews are supported.");
  if (!(std::abs(angleX) < 90)) throw HostError("A skew angle lies between -90 and 90 degrees.");
  const auto& live = LiveShapes();
  auto d = OneDocument(live);
  const Pt a = standin::Anchor(BoxOf(live), d->ReferencePoint());
  const double t = std::tan(angleX * kPi / 180);
  // x' = x - t (y - a.Y), y' = y.
  TransformAll(Affine{1, 0, -t, 1, t * a.Y, 0}, "Skew");
}

void StandinShapeRange::Mirror(bool horizontal, bool vertical) {
  const auto& live = LiveShapes();
  OneDocument(live);
  if (!horizontal && !vertical) return;
  const Pt c = standin::Anchor(BoxOf(live), HostRefPoint::Center);
  const double sx = horizontal ? -1 : 1, sy = vertical ? -1 : 1;
  TransformAll(Affine::Translate(-c.X, -c.Y).Then(Affine::Scale(sx, sy)).Then(Affine::Translate(c.X, c.Y)), "Mirror");
}

void StandinShapeRange::GetRotationCenter(double& x, double& y) {
  auto d = OneDocument(LiveShapes());
  const Pt c = RotationCenterMM();
  x = d->FromMM(c.X);
  y = d->FromMM(c.Y);
}

void StandinShapeRange::SetRotationCenter(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) throw HostError("A rotation centre must be a point.");
  auto d = OneDocument(LiveShapes());
  rotationCenter_ = Pt{d->ToMM(x), d->ToMM(y)};
}

void StandinShapeRange::RotateAbout(double angle, double x, double y) {
  if (!std::isfinite(angle) || !std::isfinite(x) || !std::isfinite(y))
    throw HostError("A turn needs an angle and a point.");
  const std::vector<StandinShapePtr> live = Outermost(LiveShapes());
  auto d = OneDocument(live);
  const Pt about{d->ToMM(x), d->ToMM(y)};
  StandinDocument::Edit edit(*d, "Rotate");
  for (const auto& s : live) s->TurnMM(angle, about);
  if (rotationCenter_) rotationCenter_ = standin::Rotation(angle, about).Apply(*rotationCenter_);
}

// ---- Booleans on several shapes -----------------------------------------------------

HostShapeRef StandinShape::BooleanOfEach(BooleanKind kind, const std::vector<StandinShapePtr>& targets,
                                         bool keepThis, bool keepTarget) {
  auto d = LiveDocument();
  std::vector<StandinShapePtr> leaves;
  for (const auto& t : targets) {
    if (t->LiveDocument() != d) throw HostError("The target lies in another document.");
    t->CollectLeaves(leaves);
  }
  // The cutter itself (a member of the target group) is not cut.
  std::vector<StandinShapePtr> mine;
  CollectLeaves(mine);
  std::unordered_set<const StandinShape*> cutter;
  for (const auto& s : mine) cutter.insert(s.get());
  std::erase_if(leaves, [&cutter](const StandinShapePtr& s) { return cutter.count(s.get()) > 0; });
  if (leaves.empty()) throw HostError("The target has no outline.");

  StandinDocument::Edit edit(*d, "Boolean");
  std::vector<StandinShapePtr> results;
  for (const auto& leaf : leaves)
    if (HostShapeRef r = Boolean(kind, leaf, true, true)) results.push_back(StandinShapeOf(r));
  // The results leave the target's groups, so that deleting the target
  // leaves them.
  StandinShapePtr group = results.empty() ? nullptr : GroupShapes(results);
  if (group && targets.size() == 1) group->Change().Name = targets.front()->State().Name;
  if (!keepTarget)
    for (const auto& t : targets)
      if (t->IsLive()) t->Delete();
  if (!keepThis && IsLive()) Delete();
  if (group) d->SetActiveShape(group);
  return group;
}

// ---- A shape standing for the selection -------------------------------------------------

void StandinShapeSet::Delete() {
  const std::vector<StandinShapePtr> members = Members();
  if (members.empty()) throw HostError("The shapes it stands for have been deleted.");
  auto d = Document();
  StandinDocument::Edit edit(*d, "Delete");
  for (const auto& s : members)
    if (s->IsLive()) s->Delete();
}

// ---- Fills and outlines taken from other shapes --------------------------------------

void StandinFill::CopyFrom(IHostFill& source) {
  auto* from = dynamic_cast<StandinFill*>(&source);
  if (!from) throw HostError("The fill does not belong to this host.");
  const StandinFillValue value = from->Read();
  Write([&value](StandinFillValue& fill) { fill = value; });
}

void StandinOutline::CopyFrom(IHostOutline& source) {
  auto* from = dynamic_cast<StandinOutline*>(&source);
  if (!from) throw HostError("The outline does not belong to this host.");
  const StandinOutlineValue value = from->Read();
  Write([&value](StandinOutlineValue& outline) { outline = value; });
}

}  // namespace zelk
