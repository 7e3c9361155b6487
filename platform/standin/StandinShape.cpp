#include "platform/standin/StandinShape.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>

#include "platform/standin/StandinCurve.h"
#include "platform/standin/StandinText.h"

namespace zelk {

using standin::Affine;
using standin::CurveData;
using standin::Pt;

namespace {

template <class T>
bool IsEmptyWeak(const std::weak_ptr<T>& w) {
  return !w.owner_before(std::weak_ptr<T>{}) && !std::weak_ptr<T>{}.owner_before(w);
}

HostBox ToHost(const standin::Box& b, const StandinDocument& d) {
  if (b.Empty()) return {};
  return {d.FromMM(b.Left), d.FromMM(b.Bottom), d.FromMM(b.Right), d.FromMM(b.Top)};
}

// The point of a box that a reference-point code names.
Pt Anchor(const standin::Box& b, int code) {
  const double mx = (b.Left + b.Right) / 2, my = (b.Bottom + b.Top) / 2;
  switch (code) {
    case HostRefPoint::TopRight: return {b.Right, b.Top};
    case HostRefPoint::TopMiddle: return {mx, b.Top};
    case HostRefPoint::TopLeft: return {b.Left, b.Top};
    case HostRefPoint::MiddleLeft: return {b.Left, my};
    case HostRefPoint::BottomLeft: return {b.Left, b.Bottom};
    case HostRefPoint::BottomMiddle: return {mx, b.Bottom};
    case HostRefPoint::BottomRight: return {b.Right, b.Bottom};
    case HostRefPoint::MiddleRight: return {b.Right, my};
    default: return {mx, my};
  }
}

std::vector<StandinShapePtr> LiveOnly(const std::vector<StandinShapePtr>& shapes) {
  std::vector<StandinShapePtr> out;
  for (const auto& s : shapes)
    if (s->IsLive()) out.push_back(s);
  return out;
}

}  // namespace

StandinShape::StandinShape(std::weak_ptr<StandinDocument> document, StandinShapeState state)
    : document_(std::move(document)), state_(std::move(state)) {}

bool StandinShape::IsLive() const {
  if (!state_.Alive || document_.expired()) return false;
  if (auto g = state_.Group.lock()) return g->IsLive();
  return IsEmptyWeak(state_.Group);
}

std::shared_ptr<StandinDocument> StandinShape::LiveDocument() const {
  auto d = document_.lock();
  if (!d) throw HostError("The document of the shape has been closed.");
  if (!IsLive()) throw HostError("The shape has been deleted.");
  return d;
}

void StandinShape::RecordState() {
  auto d = document_.lock();
  if (!d) throw HostError("The document of the shape has been closed.");
  d->Record(this, [this] {
    return [self = shared_from_this(), saved = state_] { self->state_ = saved; };
  });
}

StandinShapeState& StandinShape::Change() {
  LiveDocument();
  RecordState();
  return state_;
}

// ---- Geometry --------------------------------------------------------------

CurveData StandinShape::OutlineCurveMM() const {
  switch (state_.Type) {
    case HostShapeKind::Curve: return state_.Curve;
    case HostShapeKind::Rectangle:
      return standin::RectangleCurve(state_.Width, state_.Height, state_.Matrix);
    case HostShapeKind::Ellipse:
      return standin::EllipseCurve(state_.Width, state_.Height, state_.Matrix);
    case HostShapeKind::Text: {
      CurveData c = standin::TextOutline(state_.Text, state_.FontName, state_.FontSizePt);
      c.Transform(state_.Matrix);
      return c;
    }
    default: return {};
  }
}

standin::Box StandinShape::BoundsMM() const {
  standin::Box b;
  switch (state_.Type) {
    case HostShapeKind::Curve: return state_.Curve.Bounds();
    case HostShapeKind::Ellipse:
      return standin::EllipseBounds(state_.Width, state_.Height, state_.Matrix);
    case HostShapeKind::Rectangle:
    case HostShapeKind::Bitmap:
      for (Pt p : {Pt{0, 0}, Pt{state_.Width, 0}, Pt{0, state_.Height}, Pt{state_.Width, state_.Height}})
        b.Add(state_.Matrix.Apply(p));
      return b;
    case HostShapeKind::Text:
      b = OutlineCurveMM().Bounds();
      if (b.Empty()) b.Add(state_.Matrix.Apply({0, 0}));
      return b;
    case HostShapeKind::Group:
      for (const auto& m : state_.Members)
        if (m->State().Alive) b.Add(m->BoundsMM());
      return b;
    default: return b;
  }
}

void StandinShape::MoveMM(double dx, double dy) {
  auto d = LiveDocument();
  StandinDocument::Edit edit(*d);
  if (state_.Type == HostShapeKind::Group) {
    for (const auto& m : LiveOnly(state_.Members)) m->MoveMM(dx, dy);
    return;
  }
  StandinShapeState& s = Change();
  if (s.Type == HostShapeKind::Curve)
    s.Curve.Transform(Affine::Translate(dx, dy));
  else
    s.Matrix = s.Matrix.Then(Affine::Translate(dx, dy));
}

void StandinShape::TranslateUnrecorded(double dx, double dy) {
  if (state_.Type == HostShapeKind::Curve) {
    state_.Curve.Transform(Affine::Translate(dx, dy));
  } else if (state_.Type == HostShapeKind::Group) {
    for (const auto& m : state_.Members) m->TranslateUnrecorded(dx, dy);
  } else {
    state_.Matrix = state_.Matrix.Then(Affine::Translate(dx, dy));
  }
}

StandinShapePtr StandinShape::CloneDetached() const {
  StandinShapeState s = state_;
  s.Alive = false;
  s.Group.reset();
  s.Members.clear();
  auto clone = std::make_shared<StandinShape>(document_, std::move(s));
  for (const auto& m : state_.Members) {
    if (!m->State().Alive) continue;
    StandinShapePtr mc = m->CloneDetached();
    mc->state_.Alive = true;
    mc->state_.Group = clone;
    clone->state_.Members.push_back(mc);
  }
  return clone;
}

void StandinShape::InsertInto(const std::shared_ptr<StandinLayer>& layer,
                              const StandinShapePtr& group, const StandinShape* after) {
  auto d = document_.lock();
  if (!d) throw HostError("The document of the shape has been closed.");
  StandinDocument::Edit edit(*d);
  const auto place = [&](std::vector<StandinShapePtr>& list) {
    if (!after) {
      list.push_back(shared_from_this());
      return;
    }
    auto it = std::find_if(list.begin(), list.end(),
                           [after](const StandinShapePtr& p) { return p.get() == after; });
    list.insert(it == list.end() ? list.end() : it + 1, shared_from_this());
  };
  if (group) {
    place(group->Change().Members);
  } else {
    layer->Record();
    place(layer->MutableShapes());
  }
  RecordState();
  state_.Alive = true;
  state_.Group = group;
  state_.Layer = layer;
}

void StandinShape::CollectLeaves(std::vector<StandinShapePtr>& out) {
  if (!IsLive()) return;
  if (state_.Type != HostShapeKind::Group) {
    out.push_back(shared_from_this());
    return;
  }
  for (const auto& m : state_.Members) m->CollectLeaves(out);
}

void StandinShape::SetLayerDeep(const std::shared_ptr<StandinLayer>& layer) {
  Change().Layer = layer;
  for (const auto& m : LiveOnly(state_.Members)) m->SetLayerDeep(layer);
}

StandinShapePtr StandinShape::GroupShapes(const std::vector<StandinShapePtr>& members) {
  if (members.empty()) throw HostError("There are no shapes to group.");
  auto d = members.front()->LiveDocument();
  std::unordered_set<const StandinShape*> chosen;
  for (const auto& m : members) {
    if (m->LiveDocument() != d) throw HostError("Shapes of different documents cannot be grouped.");
    chosen.insert(m.get());
  }
  for (const auto& m : members)
    for (auto g = m->state_.Group.lock(); g; g = g->state_.Group.lock())
      if (chosen.count(g.get())) throw HostError("A group cannot be grouped with its own members.");
  auto layer = members.front()->state_.Layer.lock();
  if (!layer) throw HostError("The shape lies on no layer.");

  StandinDocument::Edit edit(*d);
  StandinShapeState state;
  state.Type = HostShapeKind::Group;
  auto group = std::make_shared<StandinShape>(d, std::move(state));
  group->InsertInto(layer, nullptr, nullptr);
  for (const auto& m : members) {
    auto oldGroup = m->state_.Group.lock();
    m->Change();  // saved while it still names its old container
    m->RemoveFromContainer();
    m->state_.Group = group;
    group->Change().Members.push_back(m);
    if (m->state_.Layer.lock() != layer) m->SetLayerDeep(layer);
    // A group left without members disappears, and so may the one above.
    while (oldGroup && LiveOnly(oldGroup->state_.Members).empty()) {
      auto above = oldGroup->state_.Group.lock();
      oldGroup->Delete();
      oldGroup = above;
    }
  }
  return group;
}

void StandinShape::RemoveFromContainer() {
  const auto drop = [this](std::vector<StandinShapePtr>& list) {
    std::erase_if(list, [this](const StandinShapePtr& p) { return p.get() == this; });
  };
  if (auto g = state_.Group.lock()) {
    drop(g->Change().Members);
  } else if (auto layer = state_.Layer.lock()) {
    layer->Record();
    drop(layer->MutableShapes());
  }
}

// ---- IHostShape ------------------------------------------------------------

int StandinShape::Type() {
  LiveDocument();
  return state_.Type;
}

HostShapesRef StandinShape::Shapes() {
  LiveDocument();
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

int StandinEffects::Count() {
  shape_->LiveDocument();
  return shape_->State().EffectCount;
}

HostCurveRef StandinShape::Curve() {
  LiveDocument();
  if (state_.Type != HostShapeKind::Curve) throw HostError("The shape is not a curve.");
  return std::make_shared<StandinCurve>(shared_from_this());
}

void StandinShape::ConvertToCurves() {
  auto d = LiveDocument();
  StandinDocument::Edit edit(*d);
  switch (state_.Type) {
    case HostShapeKind::Curve: return;
    case HostShapeKind::Group:
      for (const auto& m : LiveOnly(state_.Members)) m->ConvertToCurves();
      return;
    case HostShapeKind::Rectangle:
    case HostShapeKind::Ellipse:
    case HostShapeKind::Text: {
      CurveData curve = OutlineCurveMM();
      StandinShapeState& s = Change();
      s.Type = HostShapeKind::Curve;
      s.Curve = std::move(curve);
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
  return ToHost(BoundsMM(), *d);
}

void StandinShape::SetPosition(double x, double y) {
  auto d = LiveDocument();
  const standin::Box b = BoundsMM();
  if (b.Empty()) throw HostError("An empty shape has no position.");
  const Pt a = Anchor(b, d->ReferencePoint());
  MoveMM(d->ToMM(x) - a.X, d->ToMM(y) - a.Y);
}

void StandinShape::GetPosition(double& x, double& y) {
  auto d = LiveDocument();
  const standin::Box b = BoundsMM();
  if (b.Empty()) throw HostError("An empty shape has no position.");
  const Pt a = Anchor(b, d->ReferencePoint());
  x = d->FromMM(a.X);
  y = d->FromMM(a.Y);
}

void StandinShape::SetUniformTransparency(int percent) {
  StandinDocument::Edit edit(*LiveDocument());
  Change().TransparencyPct = percent;
}

HostShapeRef StandinShape::Duplicate(double dx, double dy) {
  auto d = LiveDocument();
  StandinShapePtr clone = CloneDetached();
  clone->TranslateUnrecorded(d->ToMM(dx), d->ToMM(dy));
  clone->InsertInto(state_.Layer.lock(), state_.Group.lock(), this);
  return clone;
}

void StandinShape::Delete() {
  auto d = LiveDocument();
  StandinDocument::Edit edit(*d);
  RemoveFromContainer();
  Change().Alive = false;
}

void StandinShape::AddToSelection() { LiveDocument()->Select(shared_from_this()); }

HostFillRef StandinShape::Fill() {
  LiveDocument();
  if (state_.Type == HostShapeKind::Group) throw HostError("A group has no fill of its own.");
  return std::make_shared<StandinFill>(shared_from_this());
}

HostOutlineRef StandinShape::Outline() {
  LiveDocument();
  if (state_.Type == HostShapeKind::Group) throw HostError("A group has no outline of its own.");
  return std::make_shared<StandinOutline>(shared_from_this());
}

std::string StandinShape::Name() {
  LiveDocument();
  return state_.Name;
}

void StandinShape::SetName(const std::string& name) {
  StandinDocument::Edit edit(*LiveDocument());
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

// The stand-in makes no effects and locks no shapes.
HostShapeRef StandinShape::EffectControl() {
  LiveDocument();
  return nullptr;
}

HostShapeRangeRef StandinShape::EffectShapes() {
  LiveDocument();
  return std::make_shared<StandinShapeRange>();
}

bool StandinShape::Locked() {
  LiveDocument();
  return false;
}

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

HostShapesRef StandinSelectionShape::Shapes() {
  std::weak_ptr<StandinDocument> doc = Document();
  return std::make_shared<StandinShapes>(doc, [doc] {
    auto d = doc.lock();
    return d ? d->Selection() : std::vector<StandinShapePtr>{};
  });
}

HostCurveRef StandinSelectionShape::Curve() {
  throw HostError("The selection has no curve of its own.");
}

void StandinSelectionShape::ConvertToCurves() {
  auto d = Document();
  StandinDocument::Edit edit(*d);
  for (const auto& s : d->Selection()) s->ConvertToCurves();
}

HostBox StandinSelectionShape::Box() {
  auto d = Document();
  standin::Box b;
  for (const auto& s : d->Selection()) b.Add(s->BoundsMM());
  return ToHost(b, *d);
}

void StandinSelectionShape::SetPosition(double x, double y) {
  auto d = Document();
  standin::Box b;
  const auto selected = d->Selection();
  for (const auto& s : selected) b.Add(s->BoundsMM());
  if (b.Empty()) throw HostError("Nothing is selected.");
  const Pt a = Anchor(b, d->ReferencePoint());
  StandinDocument::Edit edit(*d);
  for (const auto& s : selected) s->MoveMM(d->ToMM(x) - a.X, d->ToMM(y) - a.Y);
}

void StandinSelectionShape::GetPosition(double& x, double& y) {
  auto d = Document();
  standin::Box b;
  for (const auto& s : d->Selection()) b.Add(s->BoundsMM());
  if (b.Empty()) throw HostError("Nothing is selected.");
  const Pt a = Anchor(b, d->ReferencePoint());
  x = d->FromMM(a.X);
  y = d->FromMM(a.Y);
}

HostShapeRef StandinSelectionShape::GroupSelection() {
  auto d = Document();
  StandinShapePtr group = StandinShape::GroupShapes(d->Selection());
  d->ClearSelection();
  d->Select(group);
  return group;
}

void StandinSelectionShape::SetUniformTransparency(int percent) {
  auto d = Document();
  StandinDocument::Edit edit(*d);
  for (const auto& s : d->Selection()) s->SetUniformTransparency(percent);
}

namespace {
[[noreturn]] void NotOnSelection() { throw HostError("The operation is not available on the selection."); }
}  // namespace

HostShapeRef StandinSelectionShape::Duplicate(double, double) { NotOnSelection(); }
HostLayerRef StandinSelectionShape::Layer() { NotOnSelection(); }

HostShapeRangeRef StandinSelectionShape::AllShapes() {
  std::vector<StandinShapePtr> leaves;
  for (const auto& s : Document()->Selection()) s->CollectLeaves(leaves);
  auto range = std::make_shared<StandinShapeRange>();
  for (const auto& s : leaves) range->Add(s);
  return range;
}

HostShapeRangeRef StandinSelectionShape::EffectShapes() {
  Document();
  return std::make_shared<StandinShapeRange>();
}
void StandinSelectionShape::Delete() { NotOnSelection(); }
HostFillRef StandinSelectionShape::Fill() { NotOnSelection(); }
HostOutlineRef StandinSelectionShape::Outline() { NotOnSelection(); }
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

HostShapeRef StandinShapes::Item(int index) {
  const auto& shapes = Current();
  if (index < 1 || index > static_cast<int>(shapes.size()))
    throw HostError("Shape index " + std::to_string(index) + " is out of range.");
  return shapes[static_cast<size_t>(index - 1)];
}

namespace {

void Find(const std::vector<StandinShapePtr>& shapes, const std::string& name, int type,
          bool recursive, StandinShapeRange& out) {
  for (const auto& s : shapes) {
    if (!s->IsLive()) continue;
    const StandinShapeState& st = s->State();
    if ((name.empty() || st.Name == name) && (type == 0 || st.Type == type)) out.Add(s);
    if (recursive && st.Type == HostShapeKind::Group) Find(st.Members, name, type, true, out);
  }
}

}  // namespace

HostShapeRangeRef StandinShapes::FindAll(const std::string& name, int type, bool recursive) {
  auto range = std::make_shared<StandinShapeRange>();
  Find(Current(), name, type, recursive, *range);
  return range;
}

HostShapeRef StandinShapeRange::Item(int index) {
  if (index < 1 || index > Count())
    throw HostError("Range index " + std::to_string(index) + " is out of range.");
  return shapes_[static_cast<size_t>(index - 1)];
}

void StandinShapeRange::Add(const HostShapeRef& shape) {
  HostNeed(shape, "shape");
  if (std::find(shapes_.begin(), shapes_.end(), shape) == shapes_.end()) shapes_.push_back(shape);
}

std::vector<StandinShapePtr> StandinShapeRange::LiveShapes() const {
  std::vector<StandinShapePtr> out;
  for (const auto& h : shapes_) {
    StandinShapePtr s = StandinShapeOf(h);
    if (s->IsLive()) out.push_back(std::move(s));
  }
  return out;
}

namespace {

// A range seen as a shapes collection; it follows the range.
class StandinRangeShapes : public IHostShapes {
 public:
  explicit StandinRangeShapes(std::shared_ptr<StandinShapeRange> range) : range_(std::move(range)) {}
  int Count() override { return static_cast<int>(range_->LiveShapes().size()); }
  HostShapeRef Item(int index) override {
    const auto shapes = range_->LiveShapes();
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

HostShapeRef StandinShapeRange::Group() { return StandinShape::GroupShapes(LiveShapes()); }

// ---- Text --------------------------------------------------------------------

std::string StandinTextRange::Text() {
  shape_->LiveDocument();
  if (shape_->State().Type != HostShapeKind::Text) throw HostError("The shape is no longer a text.");
  return shape_->State().Text;
}

void StandinTextRange::SetText(const std::string& text) {
  StandinDocument::Edit edit(*shape_->LiveDocument());
  if (shape_->State().Type != HostShapeKind::Text) throw HostError("The shape is no longer a text.");
  shape_->Change().Text = text;
}

}  // namespace zelk
