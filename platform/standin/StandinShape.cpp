#include "platform/standin/StandinShape.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/base/TextUtil.h"
#include "platform/standin/StandinCurve.h"
#include "platform/standin/StandinDimension.h"
#include "platform/standin/StandinText.h"

namespace zelk {

using standin::Affine;
using standin::CurveData;
using standin::Pt;

namespace {

template <class T>
bool IsEmptyWeak(const std::weak_ptr<T>& w) {
  // A weak pointer that was never set, or was reset, has no control block and so ranks equal to a
  // fresh one. One whose object has died still has its block and ranks differently. expired() is
  // true for both and could not tell them apart.
  return !w.owner_before(std::weak_ptr<T>{}) && !std::weak_ptr<T>{}.owner_before(w);
}

}  // namespace

std::vector<StandinShapePtr> LiveOnly(const std::vector<StandinShapePtr>& shapes) {
  std::vector<StandinShapePtr> out;
  for (const auto& s : shapes)
    if (s->IsLive()) out.push_back(s);
  return out;
}

// An empty box becomes a default host box, so its unset edges are not put through the unit
// conversion.
HostBox ToHostBox(const standin::Box& b, const StandinDocument& d) {
  if (b.Empty()) return {};
  return {d.FromMM(b.Left), d.FromMM(b.Bottom), d.FromMM(b.Right), d.FromMM(b.Top)};
}

namespace {
// One counter serves the shapes of every document, and it only goes up. Undo takes a new number
// too instead of going back to the old one, so an equal revision means an unchanged state.
unsigned long long g_lastRevision = 0;
}  // namespace

StandinShape::StandinShape(std::weak_ptr<StandinDocument> document, StandinShapeState state)
    : document_(std::move(document)), state_(std::move(state)), revision_(++g_lastRevision) {}

void StandinShape::Revise() { revision_ = ++g_lastRevision; }

unsigned long long StandinShape::LastRevision() { return g_lastRevision; }

// A shape is live when its own flag is set, its document is open and the same holds for each group
// above it. Deleting a group therefore ends its members without touching their flags.
bool StandinShape::IsLive() const {
  if (!state_.Alive || document_.expired()) return false;
  if (auto g = state_.Group.lock()) return g->IsLive();
  // The group could not be locked: either there was none, and the shape stands by itself and is
  // live, or it has been destroyed, and its member is dead with it.
  return IsEmptyWeak(state_.Group);
}

// The closed document is tested first because IsLive() is false for that case as well, and the
// caller would be told that the shape was deleted.
std::shared_ptr<StandinDocument> StandinShape::LiveDocument() const {
  auto d = document_.lock();
  if (!d) throw HostError("The document of the shape has been closed.");
  if (!IsLive()) throw HostError("The shape has been deleted.");
  return d;
}

// Records how to get back to the present state, so it has to run before the fields are written. It
// asks for an open document but not for a live shape, which lets Place use it on a shape that is
// not live yet.
void StandinShape::RecordState() {
  auto d = document_.lock();
  if (!d) throw HostError("The document of the shape has been closed.");
  Revise();
  d->Record(this, [this]() -> std::function<void()> {
    // A shape that was never placed is taken back by making it unplaced
    // again: nothing reads the rest of a shape that is not live, and redo
    // keeps the whole state it had. Large runs of new shapes so keep no
    // second copy of each.
    if (!state_.Alive && IsEmptyWeak(state_.Layer) && IsEmptyWeak(state_.Group))
      return [self = shared_from_this()] {
        self->state_.Alive = false;
        self->state_.Layer.reset();
        self->state_.Group.reset();
        self->Revise();
      };
    // The saved state is a full copy, and the shared pointer keeps the shape in being for as long
    // as the undo step exists, even when no container holds it any more.
    return [self = shared_from_this(), saved = state_] {
      self->state_ = saved;
      self->Revise();
    };
  });
}

// The way to write to a live shape: it throws for a dead one, records the old state, makes the
// shape the active one and hands out the state itself. What is written through the reference
// afterwards belongs to the step just recorded.
StandinShapeState& StandinShape::Change() {
  auto d = LiveDocument();
  RecordState();
  d->SetActiveShape(shared_from_this());
  return state_;
}

// ---- Geometry --------------------------------------------------------------

CurveData StandinShape::OutlineCurveMM() const {
  // The points of a curve already lie in document coordinates, so Matrix is not applied to them.
  // The other kinds are built from width, height or text in their own frame and then mapped by
  // Matrix. Kinds without an outline, groups among them, give an empty curve.
  switch (state_.Type) {
    case HostShapeKind::Curve: return state_.Curve;
    case HostShapeKind::Rectangle:
      return standin::RectangleCurve(state_.Width, state_.Height, state_.Matrix);
    case HostShapeKind::Ellipse:
      return standin::EllipseCurve(state_.Width, state_.Height, state_.Matrix);
    case HostShapeKind::Text: {
      CurveData c = standin::TextOutline(state_.Text, state_.FontName, state_.FontSizePt, state_.Alignment,
                                         state_.Paragraph ? state_.Width : 0);
      const Pt o = TextOrigin();
      // The order matters: the text is first shifted to its origin within its own frame, and the
      // matrix then maps the shifted text. The other way round, the shift would be neither turned
      // nor scaled with the shape.
      c.Transform(Affine::Translate(o.X, o.Y).Then(state_.Matrix));
      return c;
    }
    default: return {};
  }
}

standin::Box StandinShape::BoundsMM() const {
  standin::Box b;
  // All four corners are mapped, since under a rotation any of them can become an extreme. A frame
  // 10 wide and 20 high turned by 90 degrees gives a box 20 wide and 10 high.
  const auto frame = [&] {
    for (Pt p : {Pt{0, 0}, Pt{state_.Width, 0}, Pt{0, state_.Height}, Pt{state_.Width, state_.Height}})
      b.Add(state_.Matrix.Apply(p));
  };
  switch (state_.Type) {
    case HostShapeKind::Curve: return state_.Curve.Bounds();
    case HostShapeKind::Ellipse:
      return standin::EllipseBounds(state_.Width, state_.Height, state_.Matrix);
    case HostShapeKind::Rectangle:
    case HostShapeKind::Bitmap:
    case HostShapeKind::Guideline:
      frame();
      return b;
    case HostShapeKind::Text:
      if (state_.Paragraph) {
        frame();
        return b;
      }
      b = OutlineCurveMM().Bounds();
      // A text without outlines, such as an empty one, still gets a box of a single point where
      // its frame's origin lies. Without it, reading or setting its position would throw.
      if (b.Empty()) b.Add(state_.Matrix.Apply({0, 0}));
      return b;
    case HostShapeKind::Group:
      // The members' own flag is tested here and not IsLive(), so the bounds of a detached copy of
      // a group can be taken while the group itself is not alive yet.
      for (const auto& m : state_.Members)
        if (m->State().Alive) b.Add(m->BoundsMM());
      return b;
    default: return b;
  }
}

void StandinShape::MoveMM(double dx, double dy) {
  auto d = LiveDocument();
  StandinDocument::Edit edit(*d, "Move");
  TransformMM(Affine::Translate(dx, dy));
}

// Writes to the state directly, with no undo record and no new revision. DuplicateMM uses it on a
// copy that is not placed yet, where there is nothing to undo; on a live shape the move would be
// lost to undo.
void StandinShape::TranslateUnrecorded(double dx, double dy) {
  if (state_.Type == HostShapeKind::Curve) {
    state_.Curve.Transform(Affine::Translate(dx, dy));
  } else if (state_.Type == HostShapeKind::Group) {
    for (const auto& m : state_.Members) m->TranslateUnrecorded(dx, dy);
  } else {
    // The shift comes after the matrix and so counts in document millimetres, however the shape is
    // turned or scaled.
    state_.Matrix = state_.Matrix.Then(Affine::Translate(dx, dy));
  }
  // Fill, rotation centre and dimension data have their own coordinates and must move along. For a
  // group this is done for the group's own data, after its members have moved themselves.
  state_.Fill.Map(Affine::Translate(dx, dy));
  if (state_.RotationCenter) *state_.RotationCenter = {state_.RotationCenter->X + dx, state_.RotationCenter->Y + dy};
  if (state_.Dimension) state_.Dimension = MappedDimension(*state_.Dimension, Affine::Translate(dx, dy));
}

// Makes a deep copy that lies in no container and is not alive. It still names the original's
// layer until Place() writes the new one.
StandinShapePtr StandinShape::CloneDetached() const {
  StandinShapeState s = state_;
  s.Alive = false;
  s.Group.reset();
  // The copied list points at the original's members. It is emptied here and filled with copies
  // below; otherwise both groups would share the same shapes.
  s.Members.clear();
  // A copy carries no live effect, nor is it one.
  s.EffectKind = StandinEffectKind::None;
  s.EffectOf.reset();
  s.EffectGroups.clear();
  auto clone = std::make_shared<StandinShape>(document_, std::move(s));
  for (const auto& m : state_.Members) {
    if (!m->State().Alive) continue;
    StandinShapePtr mc = m->CloneDetached();
    // The members are marked alive at once although their group is not. As IsLive() looks up
    // through the groups, the whole tree becomes live in the moment Place() sets the flag of its
    // top.
    mc->state_.Alive = true;
    mc->state_.Group = clone;
    clone->state_.Members.push_back(mc);
  }
  return clone;
}

// Puts the shape just over the given neighbour. In a group, a neighbour that is null or not found
// means the top end of the list.
void StandinShape::InsertInto(const std::shared_ptr<StandinLayer>& layer,
                              const StandinShapePtr& group, const StandinShape* after) {
  Place(layer, group, after, false);
}

// Puts the shape just under the given neighbour. In a group, a neighbour that is null or not found
// means the bottom end of the list.
void StandinShape::InsertBelow(const std::shared_ptr<StandinLayer>& layer, const StandinShapePtr& group,
                               const StandinShape* above) {
  Place(layer, group, above, true);
}

// Common part of both insertions. A group's list runs from bottom to top: with members A, B, C and
// neighbour B, going over it gives A, B, S, C and going below it gives A, S, B, C.
void StandinShape::Place(const std::shared_ptr<StandinLayer>& layer, const StandinShapePtr& group,
                         const StandinShape* neighbour, bool below) {
  // LiveDocument() and Change() cannot serve here, since both throw for a shape that is not live,
  // and this one becomes live further down.
  auto d = document_.lock();
  if (!d) throw HostError("The document of the shape has been closed.");
  StandinDocument::Edit edit(*d);
  if (group) {
    auto& list = group->Change().Members;
    auto it = neighbour ? std::find_if(list.begin(), list.end(),
                                       [neighbour](const StandinShapePtr& p) { return p.get() == neighbour; })
                        : list.end();
    if (below) list.insert(it == list.end() ? list.begin() : it, shared_from_this());
    else list.insert(it == list.end() ? list.end() : it + 1, shared_from_this());
  } else if (below) {
    layer->InsertBelow(shared_from_this(), neighbour);
  } else {
    layer->Insert(shared_from_this(), neighbour);
  }
  // The own state is recorded while its flag and container are still the old ones, so undo makes
  // the shape unplaced again. The container's list has its own record.
  RecordState();
  state_.Alive = true;
  state_.Group = group;
  state_.Layer = layer;
  // Changing the group above made the group the active shape; this puts the placed shape in its
  // stead.
  d->SetActiveShape(shared_from_this());
  d->Touch();
}

// Appends the shapes that are not groups, from the bottom up and through nested groups. A group
// itself is not added, and a dimension built as a group is entered like any other.
void StandinShape::CollectLeaves(std::vector<StandinShapePtr>& out) {
  if (!IsLive()) return;
  if (state_.Type != HostShapeKind::Group) {
    out.push_back(shared_from_this());
    return;
  }
  for (const auto& m : state_.Members) m->CollectLeaves(out);
}

// Changes the layer named by the shape and by its live members at every depth, with an undo record
// for each. The lists of the layers are not touched; that is up to the caller.
void StandinShape::SetLayerDeep(const std::shared_ptr<StandinLayer>& layer) {
  Change().Layer = layer;
  for (const auto& m : LiveOnly(state_.Members)) m->SetLayerDeep(layer);
}

// Moves the given shapes into a new group on the layer of the first one. The argument checks come
// before the first edit, so a refused call leaves the document as it was.
StandinShapePtr StandinShape::GroupShapes(const std::vector<StandinShapePtr>& members) {
  if (members.empty()) throw HostError("There are no shapes to group.");
  auto d = members.front()->LiveDocument();
  std::unordered_set<const StandinShape*> chosen;
  for (const auto& m : members) {
    if (m->LiveDocument() != d) throw HostError("Shapes of different documents cannot be grouped.");
    if (!chosen.insert(m.get()).second) throw HostError("A shape is grouped once only.");
  }
  // Walks up from each member. If a chosen shape turns up among its groups, the new group would
  // hold that shape both directly and through its parent.
  for (const auto& m : members)
    for (auto g = m->state_.Group.lock(); g; g = g->state_.Group.lock())
      if (chosen.count(g.get())) throw HostError("A group cannot be grouped with its own members.");
  auto layer = members.front()->state_.Layer.lock();
  if (!layer) throw HostError("The shape lies on no layer.");

  // As hosts do, the group takes the place of its topmost member in the
  // stacking order (that of the member's top-level group, for a member of
  // a group) and keeps its members in their order: grouping changes
  // nothing of what lies over what. A member's place is the path of its
  // indices from the layer's top level down; members of other layers come
  // over those of this one, in the order given.
  std::vector<std::pair<std::vector<size_t>, StandinShapePtr>> placed;
  // Serves as a dividing line: places below it are real ones on this layer, while members from
  // elsewhere get layerCount + k. With 5 shapes on the layer, one at place 3 gets the path {3},
  // the third member of a group there {3, 2}, and a foreign shape given second {6}.
  const size_t layerCount = layer->ShapeCount();
  {
    using Places = std::unordered_map<const StandinShape*, size_t>;
    // The members' top-level shapes, found from the top of the layer down.
    std::unordered_set<const StandinShape*> tops;
    for (const auto& m : members) {
      const StandinShape* s = m.get();
      for (auto g = s->state_.Group.lock(); g; g = g->state_.Group.lock()) s = g.get();
      if (s->state_.Layer.lock() == layer) tops.insert(s);
    }
    const Places top = layer->PlacesFromTop(tops);
    std::unordered_map<const StandinShape*, Places> inGroup;  // made once a member needs them
    for (size_t k = 0; k < members.size(); ++k) {
      std::vector<size_t> path;
      const StandinShape* s = members[k].get();
      // Climbs from the member to its top-level shape. The step sets s to the present group before
      // g moves on, so s is always the direct child of g whose index is looked up.
      for (auto g = s->state_.Group.lock(); g; s = g.get(), g = g->state_.Group.lock()) {
        auto [places, fresh] = inGroup.try_emplace(g.get());
        // The index of a group's members is built once, on first need, so that many members of one
        // large group do not each search its list.
        if (fresh)
          for (size_t i = 0; i < g->state_.Members.size(); ++i) places->second.emplace(g->state_.Members[i].get(), i);
        // at() throws when a shape names a group that does not list it, so this relies on both
        // sides of the membership agreeing.
        path.push_back(places->second.at(s));
      }
      const auto it = top.find(s);
      path.push_back(it != top.end() && s->state_.Layer.lock() == layer ? it->second : layerCount + k);
      // The path was collected from the inside out, but sorting needs the top-level place first.
      std::reverse(path.begin(), path.end());
      placed.emplace_back(std::move(path), members[k]);
    }
    // Paths compare number by number, so {1} comes before {3, 2}, and that before {6}. The last
    // entry is then the topmost member.
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  const StandinShape* above = nullptr;  // the top-level shape the group goes over
  {
    StandinShape* topmost = placed.back().second.get();
    for (auto g = topmost->state_.Group.lock(); g; g = g->state_.Group.lock()) topmost = g.get();
    // When the topmost member comes from another layer there is no shape on this one to go over,
    // and the neighbour stays null.
    if (placed.back().first.front() < layerCount) above = topmost;
  }

  StandinDocument::Edit edit(*d, "Group");
  StandinShapeState state;
  state.Type = HostShapeKind::Group;
  auto group = std::make_shared<StandinShape>(d, std::move(state));
  // The group goes in before the members leave, because the shape it is placed over may itself be
  // a member and must still be in the layer's list to be found.
  group->InsertInto(layer, nullptr, above);
  // Members leave their groups in one pass per group, not one per member.
  std::vector<StandinShapePtr> oldGroups;
  for (const auto& m : members) {
    auto oldGroup = m->state_.Group.lock();
    m->Change();  // saved while it still names its old container
    if (oldGroup) {
      // A group that loses several members is noted once, so it is changed and tested for
      // emptiness once.
      if (std::find(oldGroups.begin(), oldGroups.end(), oldGroup) == oldGroups.end()) oldGroups.push_back(oldGroup);
    } else if (auto l = m->state_.Layer.lock()) {
      l->Remove(*m);
    }
  }
  // Members are taken out by membership in the chosen set, in a single pass. Change() records the
  // list as it was before.
  for (const auto& g : oldGroups)
    std::erase_if(g->Change().Members, [&chosen](const StandinShapePtr& p) { return chosen.count(p.get()) > 0; });
  auto& list = group->Change().Members;
  list.reserve(members.size());
  // Follows the sorted order, not the order of the argument, which is what keeps the stacking. The
  // group can be written directly since each member was recorded in the loop above.
  for (const auto& [path, m] : placed) {
    m->state_.Group = group;
    list.push_back(m);
    if (m->state_.Layer.lock() != layer) m->SetLayerDeep(layer);
  }
  // Has to wait until the members belong to the new group, as it deletes old groups that now have
  // none.
  for (const auto& g : oldGroups) DropIfEmpty(g);
  d->SetActiveShape(group);
  d->Touch();
  return group;
}

void StandinShape::DropIfEmpty(StandinShapePtr group) {
  // A group left without members disappears, and so may the one above.
  while (group && group->IsLive() && LiveOnly(group->state_.Members).empty()) {
    // Delete() itself goes on to the group above when that is left empty, so the next pass finds
    // it either gone or still with members and ends.
    auto above = group->state_.Group.lock();
    group->Delete();
    group = above;
  }
}

// Takes the shape out of the list that holds it but leaves its own Group and Layer as they are.
// Delete() needs that, because its later Change() must record where the shape used to be.
void StandinShape::RemoveFromContainer() {
  if (auto g = state_.Group.lock()) {
    std::erase_if(g->Change().Members, [this](const StandinShapePtr& p) { return p.get() == this; });
    if (auto d = document_.lock()) d->Touch();
  } else if (auto layer = state_.Layer.lock()) {
    layer->Remove(*this);
  }
}

// ---- IHostShape ------------------------------------------------------------

int StandinShape::Type() {
  LiveDocument();
  // A dimension is stored as a group with dimension data, and callers are told it is a dimension.
  // After conversion to curves the data is gone and it reports as a group.
  if (state_.Dimension && state_.Type == HostShapeKind::Group) return HostShapeKind::Dimension;
  return state_.Type;
}

HostShapesRef StandinShape::Shapes() {
  LiveDocument();
  // The collection holds the group weakly and looks up its members anew when asked. Once the shape
  // is deleted or is no longer a group, it is empty and does not throw.
  std::weak_ptr<StandinShape> self = weak_from_this();
  return std::make_shared<StandinShapes>(document_, [self] {
    auto s = self.lock();
    if (!s || !s->IsLive() || s->state_.Type != HostShapeKind::Group)
      return std::vector<StandinShapePtr>{};
    return LiveOnly(s->state_.Members);
  });
}

HostEffectsRef StandinShape::Effects() {
  LiveDocument();
  return std::make_shared<StandinEffects>(shared_from_this());
}

HostCurveRef StandinShape::Curve() {
  LiveDocument();
  if (state_.Type != HostShapeKind::Curve) throw HostError("The shape is not a curve.");
  return std::make_shared<StandinCurve>(shared_from_this());
}

void StandinShape::ConvertToCurves() {
  auto d = LiveDocument();
  StandinDocument::Edit edit(*d, "Convert to curves");
  switch (state_.Type) {
    case HostShapeKind::Curve: return;
    case HostShapeKind::Group:
      for (const auto& m : LiveOnly(state_.Members)) m->ConvertToCurves();
      // A dimension so converted is a group of curves.
      if (state_.Dimension) Change().Dimension.reset();
      return;
    case HostShapeKind::Rectangle:
    case HostShapeKind::Ellipse:
    case HostShapeKind::Text: {
      // The outline has to be taken before the state is changed, as it is computed from the type,
      // size, text and matrix that are reset below.
      CurveData curve = OutlineCurveMM();
      StandinShapeState& s = Change();
      s.Type = HostShapeKind::Curve;
      s.Curve = std::move(curve);
      // The matrix is already worked into the points of the curve, so it goes back to the
      // identity.
      s.Matrix = Affine{};
      s.Width = s.Height = 0;
      s.Text.clear();
      s.FontName.clear();
      s.FontSizePt = 0;
      return;
    }
    default: throw HostError("The shape cannot be converted to curves.");
  }
}

HostBox StandinShape::Box() {
  auto d = LiveDocument();
  return ToHostBox(BoundsMM(), *d);
}

// Moves the shape by the gap between the target and the present place of the document's reference
// point on its box. With that point at X = 10 mm and a target of 25 mm, the shift is 15 mm.
void StandinShape::SetPosition(double x, double y) {
  auto d = LiveDocument();
  const standin::Box b = BoundsMM();
  if (b.Empty()) throw HostError("An empty shape has no position.");
  const Pt a = standin::Anchor(b, d->ReferencePoint());
  MoveMM(d->ToMM(x) - a.X, d->ToMM(y) - a.Y);
}

void StandinShape::GetPosition(double& x, double& y) {
  auto d = LiveDocument();
  const standin::Box b = BoundsMM();
  if (b.Empty()) throw HostError("An empty shape has no position.");
  const Pt a = standin::Anchor(b, d->ReferencePoint());
  x = d->FromMM(a.X);
  y = d->FromMM(a.Y);
}

void StandinShape::SetUniformTransparency(int percent) {
  StandinDocument::Edit edit(*LiveDocument(), "Transparency");
  Change().TransparencyPct = percent;
}

HostShapeRef StandinShape::Duplicate(double dx, double dy) {
  auto d = LiveDocument();
  return DuplicateMM(d->ToMM(dx), d->ToMM(dy));
}

// The copy is shifted while still detached, so undo has just its placing to take back. It goes
// right over the original, in the same group or layer.
StandinShapePtr StandinShape::DuplicateMM(double dx, double dy) {
  LiveDocument();
  StandinShapePtr clone = CloneDetached();
  clone->TranslateUnrecorded(dx, dy);
  clone->InsertInto(state_.Layer.lock(), state_.Group.lock(), this);
  return clone;
}

// The order counts: the group is noted first, the shape leaves its container, and the flag is
// cleared last, since Change() refuses a shape that is no longer live.
void StandinShape::Delete() {
  auto d = LiveDocument();
  StandinDocument::Edit edit(*d, "Delete");
  auto group = state_.Group.lock();
  RemoveFromContainer();
  Change().Alive = false;
  d->Touch();
  // As in the host, a group goes with its last member.
  DropIfEmpty(group);
}

void StandinShape::AddToSelection() { LiveDocument()->Select(shared_from_this()); }

namespace {

// The shapes under a group or the selection, for their common fill and
// outline.
std::function<std::vector<StandinShapePtr>()> LeavesOf(std::function<std::vector<StandinShapePtr>()> tops) {
  // The tops are asked for on each call and not once here, so a fill or outline built on this
  // follows later changes of the group or the selection.
  return [tops = std::move(tops)] {
    std::vector<StandinShapePtr> leaves;
    for (const auto& s : tops()) s->CollectLeaves(leaves);
    return leaves;
  };
}

}  // namespace

HostFillRef StandinShape::Fill() {
  auto d = LiveDocument();
  if (state_.Type == HostShapeKind::Group)
    return std::make_shared<StandinFill>(d, LeavesOf([self = shared_from_this()] { return std::vector{self}; }));
  return std::make_shared<StandinFill>(shared_from_this());
}

HostOutlineRef StandinShape::Outline() {
  auto d = LiveDocument();
  if (state_.Type == HostShapeKind::Group)
    return std::make_shared<StandinOutline>(d, LeavesOf([self = shared_from_this()] { return std::vector{self}; }));
  return std::make_shared<StandinOutline>(shared_from_this());
}

std::string StandinShape::Name() {
  LiveDocument();
  return state_.Name;
}

void StandinShape::SetName(const std::string& name) {
  StandinDocument::Edit edit(*LiveDocument(), "Name");
  Change().Name = name;
}

HostTextRangeRef StandinShape::TextStory() {
  LiveDocument();
  if (state_.Type != HostShapeKind::Text) throw HostError("The shape is not a text.");
  return std::make_shared<StandinTextRange>(shared_from_this());
}

HostLayerRef StandinShape::Layer() {
  LiveDocument();
  auto layer = state_.Layer.lock();
  if (!layer) throw HostError("The shape lies on no layer.");
  return layer;
}

HostShapeRangeRef StandinShape::AllShapes() {
  LiveDocument();
  std::vector<StandinShapePtr> leaves;
  CollectLeaves(leaves);
  auto range = std::make_shared<StandinShapeRange>();
  for (const auto& s : leaves) range->Add(s);
  return range;
}

// The stand-in locks no shapes.
bool StandinShape::Locked() {
  LiveDocument();
  return false;
}

// The cast yields null for a null reference as well as for a foreign shape, so HostNeed looks at
// the reference before the second error is raised.
StandinShapePtr StandinShapeOf(const HostShapeRef& shape) {
  auto s = std::dynamic_pointer_cast<StandinShape>(shape);
  if (!s) {
    HostNeed(shape, "shape");
    throw HostError("The shape does not belong to this host.");
  }
  return s;
}

// ---- The selection as a shape -----------------------------------------------

std::shared_ptr<StandinDocument> StandinSelectionShape::Document() const {
  auto d = document_.lock();
  if (!d) throw HostError("The document of the selection has been closed.");
  return d;
}

std::function<std::vector<StandinShapePtr>()> StandinSelectionShape::MemberSource() const {
  // Held weakly, so a collection made from the selection does not keep a closed document in being;
  // it turns empty instead.
  std::weak_ptr<StandinDocument> doc = Document();
  return [doc] {
    auto d = doc.lock();
    return d ? d->Selection() : std::vector<StandinShapePtr>{};
  };
}

// Adds the bounds of the selected shapes to the caller's box, which should come in empty. The list
// returned is separate from the document's own, so the edits that follow can run over it.
std::vector<StandinShapePtr> StandinSelectionShape::Selected(standin::Box& box) const {
  std::vector<StandinShapePtr> selected = Members();
  for (const auto& s : selected) box.Add(s->BoundsMM());
  if (selected.empty()) throw HostError("Nothing is selected.");
  if (box.Empty()) throw HostError("The selected shapes have no extent.");
  return selected;
}

HostShapesRef StandinSelectionShape::Shapes() { return std::make_shared<StandinShapes>(Document(), MemberSource()); }

HostCurveRef StandinSelectionShape::Curve() {
  throw HostError("The selection has no curve of its own.");
}

void StandinSelectionShape::ConvertToCurves() {
  auto d = Document();
  StandinDocument::Edit edit(*d, "Convert to curves");
  for (const auto& s : Members()) s->ConvertToCurves();
}

HostBox StandinSelectionShape::Box() {
  auto d = Document();
  standin::Box b;
  for (const auto& s : Members()) b.Add(s->BoundsMM());
  return ToHostBox(b, *d);
}

// The anchor is taken once from the common box, before anything moves. All the shapes then get the
// same shift and keep their places relative to each other.
void StandinSelectionShape::SetPosition(double x, double y) {
  auto d = Document();
  standin::Box b;
  const auto selected = Selected(b);
  const Pt a = standin::Anchor(b, d->ReferencePoint());
  StandinDocument::Edit edit(*d, "Move");
  for (const auto& s : selected) s->MoveMM(d->ToMM(x) - a.X, d->ToMM(y) - a.Y);
}

void StandinSelectionShape::GetPosition(double& x, double& y) {
  auto d = Document();
  standin::Box b;
  Selected(b);
  const Pt a = standin::Anchor(b, d->ReferencePoint());
  x = d->FromMM(a.X);
  y = d->FromMM(a.Y);
}

// A single shape answers with its own rotation centre, which may have been set apart from its
// middle. Several shapes share the centre of their common box.
void StandinSelectionShape::GetRotationCenter(double& x, double& y) {
  auto d = Document();
  const std::vector<StandinShapePtr> members = Members();
  if (members.size() == 1) return members.front()->GetRotationCenter(x, y);
  standin::Box b;
  for (const auto& s : members) b.Add(s->BoundsMM());
  if (b.Empty()) throw HostError("Nothing is selected.");
  const Pt c = standin::Anchor(b, HostRefPoint::Center);
  x = d->FromMM(c.X);
  y = d->FromMM(c.Y);
}

void StandinSelectionShape::Move(double dx, double dy) {
  auto d = Document();
  const auto selected = Members();
  // A move by nothing returns before the Edit is opened.
  if (dx == 0 && dy == 0) return;
  StandinDocument::Edit edit(*d, "Move");
  for (const auto& s : selected) s->MoveMM(d->ToMM(dx), d->ToMM(dy));
}

// Negative factors are allowed and mirror the shapes. Zero would flatten them beyond recovery, and
// infinite or undefined factors would spoil the coordinates. The last argument has no effect here.
void StandinSelectionShape::Stretch(double factorX, double factorY, bool) {
  if (factorX == 0 || factorY == 0 || !std::isfinite(factorX) || !std::isfinite(factorY))
    throw HostError("A stretch needs factors other than 0.");
  auto d = Document();
  standin::Box b;
  const auto selected = Selected(b);
  const Pt a = standin::Anchor(b, d->ReferencePoint());
  // Shifts the anchor to the origin, scales, and shifts back, so the anchor stays put. With the
  // anchor at X = 10 and a factor of 2, X = 15 becomes 5, then 10, then 20.
  const Affine m = Affine::Translate(-a.X, -a.Y).Then(Affine::Scale(factorX, factorY)).Then(Affine::Translate(a.X, a.Y));
  StandinDocument::Edit edit(*d, "Stretch");
  for (const auto& s : selected) s->TransformMM(m);
}

void StandinSelectionShape::SetSize(double width, double height) {
  auto d = Document();
  standin::Box b;
  const auto selected = Selected(b);
  const Pt a = standin::Anchor(b, d->ReferencePoint());
  // Both factors come from the common box, so the selection as a whole gets the wanted size while
  // its shapes are scaled in proportion.
  const double fx = standin::ScaleFactor(b.Right - b.Left, d->ToMM(width));
  const double fy = standin::ScaleFactor(b.Top - b.Bottom, d->ToMM(height));
  const Affine m = Affine::Translate(-a.X, -a.Y).Then(Affine::Scale(fx, fy)).Then(Affine::Translate(a.X, a.Y));
  StandinDocument::Edit edit(*d, "Size");
  for (const auto& s : selected) s->TransformMM(m);
}

HostShapeRef StandinSelectionShape::Duplicate(double dx, double dy) {
  auto d = Document();
  const auto selected = Members();
  if (selected.empty()) throw HostError("Nothing is selected.");
  std::vector<StandinShapePtr> copies;
  copies.reserve(selected.size());
  {
    StandinDocument::Edit edit(*d, "Duplicate");
    for (const auto& s : selected) copies.push_back(s->DuplicateMM(d->ToMM(dx), d->ToMM(dy)));
  }
  // The copies become the selection, and the shape returned stands for that selection.
  d->SetSelection(copies);
  return std::make_shared<StandinSelectionShape>(d);
}

HostShapeRangeRef StandinSelectionShape::AsRange() {
  auto range = std::make_shared<StandinShapeRange>();
  for (const auto& s : Members()) range->Add(s);
  return range;
}

HostShapeRef StandinSelectionShape::GroupSelection() {
  auto d = Document();
  // The members keep their stacking order, whatever order they were
  // selected in.
  StandinShapePtr group = StandinShape::GroupShapes(d->SelectionInStackingOrder());
  d->ClearSelection();
  d->Select(group);
  return group;
}

void StandinSelectionShape::MoveToLayer(const HostLayerRef& layer) {
  auto d = Document();
  // Taken in stacking order, since the shapes are moved one at a time and the order in which they
  // were selected says nothing of what lies over what.
  const auto selected = d->SelectionInStackingOrder();
  if (selected.empty()) throw HostError("Nothing is selected.");
  StandinDocument::Edit edit(*d, "Move to layer");
  for (const auto& s : selected) s->MoveToLayer(layer);
}

void StandinSelectionShape::SetUniformTransparency(int percent) {
  auto d = Document();
  StandinDocument::Edit edit(*d, "Transparency");
  for (const auto& s : Members()) s->SetUniformTransparency(percent);
}

HostFillRef StandinSelectionShape::Fill() { return std::make_shared<StandinFill>(Document(), LeavesOf(MemberSource())); }

HostOutlineRef StandinSelectionShape::Outline() {
  return std::make_shared<StandinOutline>(Document(), LeavesOf(MemberSource()));
}

namespace {
// Being marked as not returning, it lets the methods below that have a result do without a return
// statement.
[[noreturn]] void NotOnSelection() { throw HostError("The operation is not available on the selection."); }
}  // namespace

HostLayerRef StandinSelectionShape::Layer() { NotOnSelection(); }

HostShapeRangeRef StandinSelectionShape::AllShapes() {
  std::vector<StandinShapePtr> leaves;
  for (const auto& s : Members()) s->CollectLeaves(leaves);
  auto range = std::make_shared<StandinShapeRange>();
  for (const auto& s : leaves) range->Add(s);
  return range;
}

HostShapeRangeRef StandinSelectionShape::EffectShapes() {
  // Called for its check alone: it throws when the document has been closed.
  Document();
  return std::make_shared<StandinShapeRange>();
}
void StandinSelectionShape::Delete() { NotOnSelection(); }
void StandinSelectionShape::SetName(const std::string&) { NotOnSelection(); }
HostTextRangeRef StandinSelectionShape::TextStory() { NotOnSelection(); }
HostEffectsRef StandinSelectionShape::Effects() { NotOnSelection(); }

// ---- Collections -----------------------------------------------------------

const std::vector<StandinShapePtr>& StandinShapes::Current() {
  auto d = document_.lock();
  if (!d) throw HostError("The document of the collection has been closed.");
  if (stamp_ != d->ChangeStamp()) {
    cache_ = provider_();
    stamp_ = d->ChangeStamp();
  }
  return cache_;
}

int StandinShapes::Count() { return static_cast<int>(Current().size()); }

// Indexes count from 1: with three shapes, 1 to 3 are valid and 1 gives the first element.
HostShapeRef StandinShapes::Item(int index) {
  const auto& shapes = Current();
  if (index < 1 || index > static_cast<int>(shapes.size()))
    throw HostError("Shape index " + std::to_string(index) + " is out of range.");
  return shapes[static_cast<size_t>(index - 1)];
}

namespace {

// An empty name and a type of 0 each match everything. A matching group is added ahead of its
// matching members, because the search still goes into it.
void Find(const std::vector<StandinShapePtr>& shapes, const std::string& name, int type,
          bool recursive, StandinShapeRange& out) {
  for (const auto& s : shapes) {
    if (!s->IsLive()) continue;
    const StandinShapeState& st = s->State();
    // A dimension is a shape of its own kind, not a group to look into.
    const bool dimension = st.Dimension && st.Type == HostShapeKind::Group;
    const int kind = dimension ? HostShapeKind::Dimension : st.Type;
    if ((name.empty() || st.Name == name) && (type == 0 || kind == type)) out.Add(s);
    if (recursive && st.Type == HostShapeKind::Group && !dimension) Find(st.Members, name, type, true, out);
  }
}

}  // namespace

HostShapeRangeRef StandinShapes::FindAll(const std::string& name, int type, bool recursive) {
  auto range = std::make_shared<StandinShapeRange>();
  Find(Current(), name, type, recursive, *range);
  return range;
}

// Counts the shapes as they were added, deleted ones included, so an index keeps its meaning when
// a shape goes. The collection from Shapes() counts live ones only.
HostShapeRef StandinShapeRange::Item(int index) {
  if (index < 1 || index > Count())
    throw HostError("Range index " + std::to_string(index) + " is out of range.");
  return shapes_[static_cast<size_t>(index - 1)];
}

void StandinShapeRange::Add(const HostShapeRef& shape) {
  HostNeed(shape, "shape");
  // The selection, or a shape standing for what was selected, adds the
  // shapes it stands for.
  if (auto* several = dynamic_cast<StandinSelectionShape*>(shape.get())) {
    for (const auto& s : several->Members()) Add(s);
    return;
  }
  // A shape that is already held is passed over, so the first place it was added at stands. The
  // counter tells LiveShapes() that its cache is out of date.
  if (held_.insert(shape.get()).second) {
    shapes_.push_back(shape);
    ++changes_;
  }
}

// Depends on two things: the stamp over all documents, since a shape may die or come back through
// undo, and the range's own additions. Dead shapes stay in shapes_ and reappear here once they are
// live again.
const std::vector<StandinShapePtr>& StandinShapeRange::LiveShapes() const {
  if (liveStamp_ != StandinDocument::GlobalStamp() || liveChanges_ != changes_) {
    live_.clear();
    for (const auto& h : shapes_) {
      StandinShapePtr s = StandinShapeOf(h);
      if (s->IsLive()) live_.push_back(std::move(s));
    }
    liveStamp_ = StandinDocument::GlobalStamp();
    liveChanges_ = changes_;
  }
  return live_;
}

namespace {

// A range seen as a shapes collection; it follows the range.
class StandinRangeShapes : public IHostShapes {
 public:
  explicit StandinRangeShapes(std::shared_ptr<StandinShapeRange> range) : range_(std::move(range)) {}
  int Count() override { return static_cast<int>(range_->LiveShapes().size()); }
  HostShapeRef Item(int index) override {
    const auto& shapes = range_->LiveShapes();
    if (index < 1 || index > static_cast<int>(shapes.size()))
      throw HostError("Shape index " + std::to_string(index) + " is out of range.");
    return shapes[static_cast<size_t>(index - 1)];
  }
  HostShapeRangeRef FindAll(const std::string& name, int type, bool recursive) override {
    auto out = std::make_shared<StandinShapeRange>();
    Find(range_->LiveShapes(), name, type, recursive, *out);
    return out;
  }

 private:
  std::shared_ptr<StandinShapeRange> range_;
};

}  // namespace

HostShapesRef StandinShapeRange::Shapes() {
  return std::make_shared<StandinRangeShapes>(shared_from_this());
}

// Hands over a copy, because grouping changes the document and the cached list could be refilled
// while it is being read.
HostShapeRef StandinShapeRange::Group() { return StandinShape::GroupShapes(std::vector(LiveShapes())); }

// ---- Text --------------------------------------------------------------------

std::u32string StandinTextRange::Chars() const {
  shape_->LiveDocument();
  if (shape_->State().Type != HostShapeKind::Text) throw HostError("The shape is no longer a text.");
  // Decoded to code points, so positions in a range count characters and not bytes: an e with an
  // acute accent takes two bytes in UTF-8 but counts as one when stored as one code point.
  return Utf8ToUtf32(shape_->State().Text);
}

// Fits the stored positions to the text as it is now, since it may have become shorter. A range
// from 3 to 8 reads as 3 to 5 in a text of 5 characters, and as the empty 2 to 2 in one of 2.
void StandinTextRange::Bounds(const std::u32string& chars, size_t& start, size_t& end) const {
  if (whole_) {
    start = 0;
    end = chars.size();
    return;
  }
  start = std::min(static_cast<size_t>(start_), chars.size());
  end = std::clamp(static_cast<size_t>(end_), start, chars.size());
}

std::string StandinTextRange::Text() {
  const std::u32string chars = Chars();
  size_t a = 0, b = 0;
  Bounds(chars, a, b);
  return Utf32ToUtf8(chars.substr(a, b - a));
}

void StandinTextRange::SetText(const std::string& text) {
  auto d = shape_->LiveDocument();
  std::u32string chars = Chars();
  // Checked before the Edit is opened, so a refused text leaves the shape and the undo steps
  // alone.
  if (!standin::IsValidUtf8(text)) throw HostError("The text is not valid UTF-8.");
  size_t a = 0, b = 0;
  Bounds(chars, a, b);
  const std::u32string replacement = Utf8ToUtf32(text);
  chars.replace(a, b - a, replacement);
  StandinDocument::Edit edit(*d, "Text");
  shape_->Change().Text = Utf32ToUtf8(chars);
  // The range goes on covering what was just written: when 2 to 5 is replaced by two characters,
  // it ends at 4. A range over the whole text needs no such step, as its end is taken from the
  // text.
  if (!whole_) end_ = static_cast<int>(a + replacement.size());
}

int StandinTextRange::Start() {
  const std::u32string chars = Chars();
  size_t a = 0, b = 0;
  Bounds(chars, a, b);
  return static_cast<int>(a);
}

int StandinTextRange::End() {
  const std::u32string chars = Chars();
  size_t a = 0, b = 0;
  Bounds(chars, a, b);
  return static_cast<int>(b);
}

// The positions are relative to this range: for one from 4 to 10, asking for 1 to 3 gives 5 to 7
// of the text. A negative end turns into a huge number in the cast and is refused by the same
// test.
HostTextRangeRef StandinTextRange::Sub(int start, int end) {
  const std::u32string chars = Chars();
  size_t a = 0, b = 0;
  Bounds(chars, a, b);
  if (static_cast<size_t>(end) > b - a) throw HostError("The part runs past the end of the text.");
  return std::make_shared<StandinTextRange>(shape_, static_cast<int>(a) + start, static_cast<int>(a) + end);
}

HostTextRangeRef StandinText::Story() {
  shape_->LiveDocument();
  return std::make_shared<StandinTextRange>(shape_);
}

bool StandinText::Overflow() {
  shape_->LiveDocument();
  return shape_->TextOverflows();
}

// The document keeps one text selection, so it must belong to this shape. A selection with equal
// start and end covers no character and does not count.
bool StandinText::HasSelection() {
  auto d = shape_->LiveDocument();
  const StandinTextSelection& sel = d->TextSelection();
  return sel.Shape.lock() == shape_ && sel.Start < sel.End;
}

HostTextRangeRef StandinText::Selection() {
  auto d = shape_->LiveDocument();
  if (!HasSelection()) throw HostError("Nothing of the text is selected.");
  const StandinTextSelection& sel = d->TextSelection();
  return std::make_shared<StandinTextRange>(shape_, sel.Start, sel.End);
}

// The value is ignored; the call just throws when the shape is not live.
void StandinLink::SetFlag(int) { shape_->LiveDocument(); }

std::string StandinLink::Address() {
  shape_->LiveDocument();
  return shape_->State().Link;
}

void StandinLink::SetAddress(const std::string& address) {
  auto d = shape_->LiveDocument();
  // Setting the same address again opens no Edit and records nothing.
  if (shape_->State().Link == address) return;
  StandinDocument::Edit edit(*d, "Link");
  shape_->Change().Link = address;
}

}  // namespace zelk
