/*
 * Keeps a document's pages, layers, selection and undo history, and creates shapes on the layers.
 * A creating method builds a shape state, opens an Edit and inserts the shape; the layer links it
 * into its list and records how to take that back and make it again. The outermost Edit or command
 * group gathers such records in open_ and pushes them as one step, which Undo runs backwards and
 * Redo forwards. Recording throws while no step is open, so Insert and Remove need an Edit or
 * command group around them. The selection is shared with the steps and copied before it is
 * changed.
 */
#include "platform/standin/StandinDocument.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/standin/StandinCmx.h"
#include "platform/standin/StandinCurve.h"
#include "platform/standin/StandinShape.h"

namespace zelk {

using standin::Affine;
using standin::CurveData;

// ---- Layer -----------------------------------------------------------------

StandinLayer::StandinLayer(std::weak_ptr<StandinDocument> document, std::string name)
    : document_(std::move(document)), name_(std::move(name)) {}

namespace {

std::shared_ptr<StandinDocument> Lock(const std::weak_ptr<StandinDocument>& document) {
  auto d = document.lock();
  if (!d) throw HostError("The document has been closed.");
  return d;
}

}  // namespace

// The list is copied into a vector on the first use after a change. The returned reference is to
// that cache, which Link and Unlink alter, so a caller that changes the layer while walking the
// shapes needs a copy of its own.
const std::vector<StandinShapePtr>& StandinLayer::Shapes() const {
  if (!cacheValid_) {
    cache_.assign(items_.begin(), items_.end());
    cacheValid_ = true;
  }
  return cache_;
}

// Places count from 0 at the bottom: in a list of 5 the top shape has place 4. The walk starts at
// the top and ends once the wanted shapes are found; a shape that is not in this list is absent
// from the result.
std::unordered_map<const StandinShape*, size_t> StandinLayer::PlacesFromTop(
    const std::unordered_set<const StandinShape*>& shapes) const {
  std::unordered_map<const StandinShape*, size_t> places;
  size_t place = items_.size();
  for (auto it = items_.rbegin(); it != items_.rend() && places.size() < shapes.size(); ++it) {
    --place;
    if (shapes.count(it->get())) places.emplace(it->get(), place);
  }
  return places;
}

// Each shape keeps its own list position, so Unlink needs no search. Link and Unlink record
// nothing for undo; that is left to their callers.
void StandinLayer::Link(const StandinShapePtr& shape, Items::iterator before) {
  const bool onTop = before == items_.end();
  shape->layerPos_ = items_.insert(before, shape);
  shape->inLayerList_ = true;
  // A shape put on top keeps the list as it was below it: a tool drawing
  // shape after shape does not have it made anew each time.
  if (onTop && cacheValid_) {
    cache_.push_back(shape);
    return;
  }
  cacheValid_ = false;
  cache_.clear();
}

void StandinLayer::Unlink(StandinShape& shape) {
  items_.erase(shape.layerPos_);
  shape.inLayerList_ = false;
  cacheValid_ = false;
  cache_.clear();
}

void StandinLayer::Insert(const StandinShapePtr& shape, const StandinShape* after) {
  Lock(document_);
  if (shape->inLayerList_) throw HostError("The shape already lies in a list.");
  // A neighbour counts only if it lies directly in this layer and not in a group; otherwise the
  // shape goes on top, where InsertBelow falls back to the bottom.
  Items::iterator before = items_.end();
  if (after && after->inLayerList_ && after->State().Layer.lock().get() == this && after->State().Group.expired())
    before = std::next(after->layerPos_);
  InsertAt(shape, before);
}

void StandinLayer::InsertBelow(const StandinShapePtr& shape, const StandinShape* above) {
  Lock(document_);
  if (shape->inLayerList_) throw HostError("The shape already lies in a list.");
  Items::iterator before = items_.begin();
  if (above && above->inLayerList_ && above->State().Layer.lock().get() == this && above->State().Group.expired())
    before = above->layerPos_;
  InsertAt(shape, before);
}

void StandinLayer::InsertAt(const StandinShapePtr& shape, Items::iterator before) {
  auto d = Lock(document_);
  // Redo puts it back just above the shape below it, which lies there again
  // by then (earlier changes are made again first).
  StandinShapePtr below = before == items_.begin() ? nullptr : *std::prev(before);
  Link(shape, before);
  // Both functions hold the shape by shared pointer, so it lives on in the step after it is taken
  // away. The neighbour is kept rather than the iterator, since relinking gives a shape a new
  // position: with X put between B and C, redo asks B for its present place and links X after it.
  d->RecordAction([self = shared_from_this(), shape] { self->Unlink(*shape); },
                  [self = shared_from_this(), shape, below] {
                    self->Link(shape, below ? std::next(below->layerPos_) : self->items_.begin());
                  });
  d->Touch();
}

void StandinLayer::Remove(StandinShape& shape) {
  auto d = Lock(document_);
  if (!shape.inLayerList_) return;
  // Put back just above the shape below it, which lies there again when
  // this is taken back (later changes are taken back first).
  StandinShapePtr below = shape.layerPos_ == items_.begin() ? nullptr : *std::prev(shape.layerPos_);
  // This reference and below have to be taken before Unlink, which erases the list's own pointer
  // to the shape, perhaps the last one, and leaves layerPos_ unusable.
  StandinShapePtr self = shape.shared_from_this();
  Unlink(shape);
  d->RecordAction(
      [layer = shared_from_this(), self, below] {
        layer->Link(self, below ? std::next(below->layerPos_) : layer->items_.begin());
      },
      [layer = shared_from_this(), self] { layer->Unlink(*self); });
  d->Touch();
}

// Skips the recording and the Touch of InsertAt, so it needs no open step and leaves nothing to
// undo.
void StandinLayer::AppendBuilt(const StandinShapePtr& shape) { Link(shape, items_.end()); }

void StandinLayer::AddShape(const StandinShapePtr& shape) {
  shape->InsertInto(shared_from_this(), nullptr, nullptr);
}

namespace {

StandinShapePtr NewShape(const std::weak_ptr<StandinDocument>& document, StandinShapeState state) {
  return std::make_shared<StandinShape>(document, std::move(state));
}

// A new curve of one sub-path on top of the layer, as the step `name`.
HostShapeRef AddCurveShape(StandinLayer& layer, StandinDocument& d, const std::weak_ptr<StandinDocument>& document,
                           standin::SubPathData sp, const char* name) {
  StandinShapeState s;
  s.Type = HostShapeKind::Curve;
  s.Curve.SubPaths.push_back(std::move(sp));
  StandinDocument::Edit edit(d, name);
  auto shape = NewShape(document, std::move(s));
  layer.AddShape(shape);
  return shape;
}

}  // namespace

HostShapeRef StandinLayer::CreateRectangle(double left, double top, double right, double bottom,
                                           double cornerUL, double cornerUR, double cornerLR,
                                           double cornerLL) {
  auto d = Lock(document_);
  if (cornerUL != 0 || cornerUR != 0 || cornerLR != 0 || cornerLL != 0)
    throw HostError("Rounded rectangle corners are not supported.");
  // The corners may come in either order: left 50, right 10, top 20 and bottom 40 in millimetres
  // give a box 40 wide and 20 high with its lower left at (10,20).
  const double l = d->ToMM(std::min(left, right)), r = d->ToMM(std::max(left, right));
  const double b = d->ToMM(std::min(top, bottom)), t = d->ToMM(std::max(top, bottom));
  StandinShapeState s;
  s.Type = HostShapeKind::Rectangle;
  s.Width = r - l;
  s.Height = t - b;
  s.Matrix = Affine::Translate(l, b);
  StandinDocument::Edit edit(*d, "Rectangle");
  auto shape = NewShape(document_, std::move(s));
  AddShape(shape);
  return shape;
}

HostShapeRef StandinLayer::CreateEllipse2(double centerX, double centerY, double radius1,
                                          double radius2, double startAngle, double endAngle,
                                          bool pie) {
  auto d = Lock(document_);
  if (startAngle != 0 || endAngle != 360 || pie)
    throw HostError("Only full ellipses are supported.");
  // A second radius of 0 stands for a circle: centre (50,50) and radius 20 in millimetres give a
  // 40 by 40 box placed at (30,30).
  if (radius2 == 0) radius2 = radius1;
  if (!(radius1 > 0) || !(radius2 > 0)) throw HostError("An ellipse needs radii above 0.");
  const double rx = d->ToMM(radius1), ry = d->ToMM(radius2);
  StandinShapeState s;
  s.Type = HostShapeKind::Ellipse;
  s.Width = 2 * rx;
  s.Height = 2 * ry;
  s.Matrix = Affine::Translate(d->ToMM(centerX) - rx, d->ToMM(centerY) - ry);
  StandinDocument::Edit edit(*d, "Ellipse");
  auto shape = NewShape(document_, std::move(s));
  AddShape(shape);
  return shape;
}

HostShapeRef StandinLayer::CreateLineSegment(double x1, double y1, double x2, double y2) {
  auto d = Lock(document_);
  standin::SubPathData sp;
  sp.Nodes.push_back({d->ToMM(x1), d->ToMM(y1), standin::kCuspNode});
  sp.AppendLine(d->ToMM(x2), d->ToMM(y2));
  return AddCurveShape(*this, *d, document_, std::move(sp), "Line");
}

HostShapeRef StandinLayer::CreateSpiral(double x1, double y1, double x2, double y2, int turns, int kind, int growth) {
  auto d = Lock(document_);
  if (kind != 0 || growth != 100) throw HostError("Only even symmetric spirals are supported.");
  if (turns < 1 || turns > 100000) throw HostError("A spiral needs 1 to 100000 turns.");
  const double l = d->ToMM(std::min(x1, x2)), r = d->ToMM(std::max(x1, x2));
  const double b = d->ToMM(std::min(y1, y2)), t = d->ToMM(std::max(y1, y2));
  if (!(r > l) || !(t > b)) throw HostError("A spiral needs a box with a width and a height.");
  const double cx = (l + r) / 2, cy = (b + t) / 2, a = (r - l) / 2, c = (t - b) / 2;
  // Eight cubics a turn, each matching the spiral's point and direction at
  // its ends.
  constexpr double kTwoPi = 6.28318530717958647692;
  constexpr int kPieces = 8;
  const double total = kTwoPi * turns, step = kTwoPi / kPieces;
  // Gives the spiral's point and its derivative by angle. The share s of the full radius grows
  // evenly from 0 at the centre to 1 after the last turn, where the angle is a whole number of
  // circles, so the path ends at the middle of the box's right side. With 2 turns, s is 0.5 after
  // the first.
  const auto point = [&](double angle, double& x, double& y, double& dx, double& dy) {
    const double s = angle / total;
    x = cx + a * s * std::cos(angle);
    y = cy + c * s * std::sin(angle);
    dx = a * (std::cos(angle) / total - s * std::sin(angle));
    dy = c * (std::sin(angle) / total + s * std::cos(angle));
  };
  standin::SubPathData sp;
  double x0 = 0, y0 = 0, dx0 = 0, dy0 = 0;
  point(0, x0, y0, dx0, dy0);
  sp.Nodes.push_back({x0, y0, standin::kCuspNode});
  const int64_t pieces = static_cast<int64_t>(turns) * kPieces;
  for (int64_t i = 1; i <= pieces; ++i) {
    double x1p = 0, y1p = 0, dx1 = 0, dy1 = 0;
    point(static_cast<double>(i) * step, x1p, y1p, dx1, dy1);
    // A cubic that starts at P with derivative D and spans an angle of step has its first control
    // point at P + D * step / 3; the second mirrors this from the end. Neighbouring pieces use the
    // same derivative at their common node, which is why the nodes between them are smooth.
    sp.AppendCurve(x1p, y1p, x0 + dx0 * step / 3, y0 + dy0 * step / 3, x1p - dx1 * step / 3, y1p - dy1 * step / 3);
    sp.Nodes.back().Type = standin::kSmoothNode;
    x0 = x1p;
    y0 = y1p;
    dx0 = dx1;
    dy0 = dy1;
  }
  sp.Nodes.back().Type = standin::kCuspNode;
  return AddCurveShape(*this, *d, document_, std::move(sp), "Spiral");
}

HostShapeRef StandinLayer::CreateCurveShape(const HostCurveRef& curve) {
  auto d = Lock(document_);
  auto* mine = dynamic_cast<StandinCurve*>(&HostNeed(curve, "curve"));
  if (!mine) throw HostError("The curve does not belong to this host.");
  StandinShapeState s;
  s.Type = HostShapeKind::Curve;
  s.Curve = mine->Read();
  StandinDocument::Edit edit(*d, "Curve");
  auto shape = NewShape(document_, std::move(s));
  AddShape(shape);
  return shape;
}

int StandinLayer::Index() {
  auto d = Lock(document_);
  for (const auto& page : d->Pages())
    for (size_t i = 0; i < page->Layers.size(); ++i)
      if (page->Layers[i].get() == this) return static_cast<int>(i + 1);
  throw HostError("The layer no longer belongs to its document.");
}

void StandinLayer::Activate() {
  auto d = Lock(document_);
  Index();  // throws for a layer taken away
  d->SetActiveLayer(shared_from_this());
}

// ---- Document --------------------------------------------------------------

std::shared_ptr<StandinDocument> StandinDocument::CreateEmpty() {
  return std::shared_ptr<StandinDocument>(new StandinDocument());
}

std::shared_ptr<StandinDocument> StandinDocument::Create(double widthMM, double heightMM) {
  auto d = CreateEmpty();
  auto page = d->AddPage(widthMM, heightMM);
  d->AddLayer(page, "Layer 1");
  return d;
}

void StandinDocument::SetUnit(int unit) {
  // Looked up first, so that an unknown code throws with both the unit and its size unchanged.
  unitMM_ = HostUnitInMM(unit);  // throws for an unknown code
  unit_ = unit;
}

void StandinDocument::SetReferencePoint(int code) {
  if (code < 1 || code > 9)
    throw HostError("Unknown reference point " + std::to_string(code) + ".");
  referencePoint_ = code;
}

StandinDocument::Step StandinDocument::OpenStep(const std::string& name) {
  Step step;
  step.Name = name;
  step.SelectionBefore = selection_;  // shared; changes copy it first
  return step;
}

// Groups nest by counting: only the outermost opens a step and gives it its name, and only its end
// pushes it.
void StandinDocument::BeginCommandGroup(const std::string& name) {
  if (groupDepth_ == 0) open_ = OpenStep(name);
  ++groupDepth_;
}

void StandinDocument::EndCommandGroup() {
  if (groupDepth_ == 0) throw HostError("No command group is open.");
  if (--groupDepth_ == 0) {
    PushStep(std::move(*open_));
    open_.reset();
  }
}

void StandinDocument::PushStep(Step step) {
  // A step without changes, as an empty command group leaves, keeps the current revision; it is
  // still pushed and clears the redo steps like the others.
  step.Revision = step.Changes.empty() ? CurrentRevision() : ++lastRevision_;
  steps_.push_back(std::move(step));
  redoSteps_.clear();
}

void StandinDocument::Undo(int count) {
  if (editDepth_ > 0) throw HostError("Cannot undo in the middle of a change.");
  if (groupDepth_ > 0) {
    // Inside a command group one undo takes back what the group changed so
    // far (a tool rolling back its own run), and nothing before it.
    if (count == 0) return;
    if (count != 1) throw HostError("An open command group can only take back its own changes.");
    for (auto it = open_->Changes.rbegin(); it != open_->Changes.rend(); ++it) it->Undo();
    // The group stays open, so the keys go as well: FirstTouch must answer true again for things
    // changed before the rollback. Nothing is put on the redo steps.
    open_->Changes.clear();
    open_->Keys.clear();
    selection_ = open_->SelectionBefore;
    Touch();
    Selection();
    return;
  }
  if (count < 0) throw HostError("Cannot undo a negative number of steps.");
  if (count > UndoSteps())
    throw HostError("Only " + std::to_string(UndoSteps()) + " steps can be undone.");
  for (int i = 0; i < count; ++i) {
    Step step = std::move(steps_.back());
    steps_.pop_back();
    step.SelectionAfter = selection_;
    // Backwards, because each undo expects the state its change left behind: a shape inserted
    // above another is taken out before the one below it.
    for (auto it = step.Changes.rbegin(); it != step.Changes.rend(); ++it) {
      // Capture has to run before Undo, while the changed state is still there to be saved for
      // Redo. Changes from RecordAction have no Capture and bring their own Redo.
      if (it->Capture) it->Redo = it->Capture();
      it->Undo();
    }
    selection_ = step.SelectionBefore;
    Touch();
    redoSteps_.push_back(std::move(step));
  }
  Selection();  // drops shapes that the undo took away
}

void StandinDocument::Redo(int count) {
  if (groupDepth_ > 0 || editDepth_ > 0) throw HostError("Cannot redo while a command group is open.");
  if (count < 0) throw HostError("Cannot redo a negative number of steps.");
  if (count > RedoSteps())
    throw HostError("Only " + std::to_string(RedoSteps()) + " steps can be redone.");
  for (int i = 0; i < count; ++i) {
    Step step = std::move(redoSteps_.back());
    redoSteps_.pop_back();
    // In the order first made, so that a neighbour named by a later change is back in its list.
    // Undo(2) pushes the older of its two steps last, so Redo(1) makes that one again first.
    for (const StepChange& change : step.Changes) change.Redo();
    selection_ = step.SelectionAfter;
    Touch();
    steps_.push_back(std::move(step));
  }
  Selection();
}

const std::string& StandinDocument::UndoStepName(int fromTop) const {
  if (fromTop < 0 || fromTop >= UndoSteps()) throw HostError("No such undo step.");
  return steps_[steps_.size() - 1 - fromTop].Name;
}

const std::string& StandinDocument::RedoStepName(int fromTop) const {
  if (fromTop < 0 || fromTop >= RedoSteps()) throw HostError("No such redo step.");
  return redoSteps_[redoSteps_.size() - 1 - fromTop].Name;
}

namespace {
long g_globalStamp = 0;
}  // namespace

long StandinDocument::GlobalStamp() { return g_globalStamp; }

void StandinDocument::Touch() {
  ++changeStamp_;
  ++g_globalStamp;
}

// Answers true the first time a key comes up in the open step and false after that. The key serves
// only as an address and is not followed.
bool StandinDocument::FirstTouch(const void* key) {
  if (!open_) throw HostError("A change outside an edit.");
  return open_->Keys.insert(key).second;
}

void StandinDocument::RecordAction(std::function<void()> undo, std::function<void()> redo) {
  if (!open_) throw HostError("A change outside an edit.");
  open_->Changes.push_back({std::move(undo), std::move(redo), nullptr});
}

StandinDocument::Edit::Edit(StandinDocument& document, const char* step)
    : document_(document), implicit_(!document.open_) {
  // Only an Edit that finds no open step opens one and later closes it; an inner Edit, or one in a
  // command group, adds to the open step and its own name goes unused. The depth rises in either
  // case, which keeps Undo and Redo out until the scope ends.
  if (implicit_) document_.open_ = document_.OpenStep(step);
  ++document_.editDepth_;
}

StandinDocument::Edit::~Edit() {
  --document_.editDepth_;
  if (implicit_) {
    // An edit that recorded nothing leaves no step and keeps the redo steps. This also runs when
    // an exception leaves the scope, so changes recorded up to then still become a step.
    Step step = std::move(*document_.open_);
    document_.open_.reset();
    if (!step.Changes.empty()) document_.PushStep(std::move(step));
  }
}

StandinDocument::SelectionSet& StandinDocument::MutableSelection() {
  // Steps hold the same selection object as their SelectionBefore or SelectionAfter, so writing to
  // it while the use count is above 1 would alter the history. Changes therefore go through the
  // reference returned here.
  if (selection_.use_count() > 1) selection_ = std::make_shared<SelectionSet>(*selection_);
  Touch();
  return *selection_;
}

void StandinDocument::ClearSelection() {
  if (selection_->Order.empty()) return;
  SelectionSet& s = MutableSelection();
  s.Order.clear();
  s.Members.clear();
}

const std::vector<StandinShapePtr>& StandinDocument::Selection() {
  const auto dead = [](const StandinShapePtr& s) { return !s->IsLive(); };
  // Dead shapes are looked for first so that a plain read neither copies the selection nor raises
  // the change stamps.
  if (std::any_of(selection_->Order.begin(), selection_->Order.end(), dead)) {
    SelectionSet& s = MutableSelection();
    std::erase_if(s.Order, [&s](const StandinShapePtr& p) {
      if (p->IsLive()) return false;
      s.Members.erase(p.get());
      return true;
    });
  }
  return selection_->Order;
}

void StandinDocument::Select(const StandinShapePtr& shape) {
  if (!shape->IsLive()) throw HostError("The shape has been deleted.");
  if (selection_->Members.count(shape.get())) return;
  SelectionSet& s = MutableSelection();
  s.Members.insert(shape.get());
  // Put in front, so the shape selected last comes first: Select A, then B, gives B, A.
  // SetSelection keeps the given order and drops dead shapes and repeats: A, B, A gives A, B.
  s.Order.insert(s.Order.begin(), shape);
}

void StandinDocument::Deselect(const StandinShape& shape) {
  if (!selection_->Members.count(&shape)) return;
  SelectionSet& s = MutableSelection();
  s.Members.erase(&shape);
  std::erase_if(s.Order, [&shape](const StandinShapePtr& p) { return p.get() == &shape; });
}

void StandinDocument::SetSelection(const std::vector<StandinShapePtr>& shapes) {
  SelectionSet& s = MutableSelection();
  s.Order.clear();
  s.Members.clear();
  for (const auto& shape : shapes)
    if (shape->IsLive() && s.Members.insert(shape.get()).second) s.Order.push_back(shape);
}

StandinShapePtr StandinDocument::ActiveShape() const {
  auto s = activeShape_.lock();
  // A deleted shape can still be held by an undo step, so a lock that succeeds is not enough.
  return s && s->IsLive() ? s : nullptr;
}

void StandinDocument::SetTextSelection(const StandinShapePtr& shape, int start, int end) {
  textSelection_ = {shape, start, end};
}

HostShapesRef StandinDocument::Shapes() {
  // The collection's function holds the document weakly: it does not keep it alive, and gives an
  // empty list once the document is gone.
  std::weak_ptr<StandinDocument> self = shared_from_this();
  return std::make_shared<StandinShapes>(self, [self] {
    auto d = self.lock();
    return d ? d->TopLevelShapes() : std::vector<StandinShapePtr>{};
  });
}

// Records nothing, like AddLayer, so undo leaves pages and layers in place. An unnamed third page
// is called "Page 3".
std::shared_ptr<StandinPage> StandinDocument::AddPage(double widthMM, double heightMM,
                                                      const std::string& name) {
  Touch();
  auto page = std::make_shared<StandinPage>();
  page->WidthMM = widthMM;
  page->HeightMM = heightMM;
  page->Name = name.empty() ? "Page " + std::to_string(pages_.size() + 1) : name;
  pages_.push_back(page);
  return page;
}

std::shared_ptr<StandinLayer> StandinDocument::AddLayer(const std::shared_ptr<StandinPage>& page,
                                                        const std::string& name) {
  auto layer = std::make_shared<StandinLayer>(weak_from_this(), name);
  page->Layers.push_back(layer);
  Touch();
  if (!page->ActiveLayer.lock()) page->ActiveLayer = layer;
  if (!activeLayer_.lock()) activeLayer_ = layer;
  return layer;
}

// Follows from the active layer; when no page holds that layer the first page serves, and a
// document with no pages gives null.
std::shared_ptr<StandinPage> StandinDocument::ActivePage() const {
  auto layer = activeLayer_.lock();
  for (const auto& page : pages_)
    for (const auto& l : page->Layers)
      if (l == layer) return page;
  return pages_.empty() ? nullptr : pages_.front();
}

std::shared_ptr<StandinLayer> StandinDocument::ActiveStandinLayer() const {
  auto layer = activeLayer_.lock();
  if (!layer) throw HostError("The document has no layer.");
  return layer;
}

void StandinDocument::SetActiveLayer(const std::shared_ptr<StandinLayer>& layer) {
  Touch();
  activeLayer_ = layer;
  for (const auto& page : pages_)
    for (const auto& l : page->Layers)
      if (l == layer) page->ActiveLayer = layer;
}

void StandinDocument::ActivatePage(const std::shared_ptr<StandinPage>& page) {
  PageIndex(*page);  // throws for a page of another document
  auto layer = page->ActiveLayer.lock();
  if (!layer && !page->Layers.empty()) layer = page->Layers.front();
  if (!layer) layer = AddLayer(page, "Layer 1");
  SetActiveLayer(layer);
}

int StandinDocument::PageIndex(const StandinPage& page) const {
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i].get() == &page) return static_cast<int>(i + 1);
  throw HostError("The page no longer belongs to its document.");
}

std::vector<StandinShapePtr> StandinDocument::TopLevelShapes() const {
  std::vector<StandinShapePtr> out;
  if (auto page = ActivePage())
    for (const auto& layer : page->Layers)
      out.insert(out.end(), layer->Shapes().begin(), layer->Shapes().end());
  return out;
}

namespace {

// The selected shapes among shapes, in stacking order; a selected group
// brings its members along, an unselected one is searched for selected
// members.
void CollectSelected(const std::vector<StandinShapePtr>& shapes,
                     const std::unordered_set<const StandinShape*>& selected,
                     std::vector<StandinShapePtr>& out) {
  for (const auto& s : shapes) {
    if (!s->IsLive()) continue;
    if (selected.count(s.get()))
      out.push_back(s);
    else if (s->State().Type == HostShapeKind::Group)
      CollectSelected(s->State().Members, selected, out);
  }
}

}  // namespace

std::vector<StandinShapePtr> StandinDocument::SelectionInStackingOrder() {
  std::unordered_set<const StandinShape*> selected;
  for (const auto& s : Selection()) selected.insert(s.get());
  std::vector<StandinShapePtr> out;
  // Every selected shape, a group before its members.
  const std::function<void(const std::vector<StandinShapePtr>&)> visit =
      [&](const std::vector<StandinShapePtr>& shapes) {
        for (const auto& s : shapes) {
          // Selection() has dropped the dead shapes, so the counts can meet and end the walk
          // early. With a group G and its member M both selected the result is G, M, where
          // CollectSelected gives only G.
          if (out.size() == selected.size()) return;
          if (!s->IsLive()) continue;
          if (selected.count(s.get())) out.push_back(s);
          if (s->State().Type == HostShapeKind::Group) visit(s->State().Members);
        }
      };
  for (const auto& page : pages_)
    for (const auto& layer : page->Layers) visit(layer->Shapes());
  return out;
}

void StandinDocument::ExportFile(const std::string& fileName, int filter, int range) {
  if (filter != HostExportFilter::CMX)
    throw HostError("Export filter " + std::to_string(filter) + " is not supported.");
  if (range != HostExportRange::Selection)
    throw HostError("Export range " + std::to_string(range) + " is not supported.");
  std::unordered_set<const StandinShape*> selected;
  for (const auto& s : Selection()) selected.insert(s.get());
  if (selected.empty()) throw HostError("Nothing is selected to export.");
  std::vector<CmxExportPage> pages;
  for (const auto& page : pages_) {
    // Each page gets an entry, even with nothing selected on it, so the pages keep their places in
    // the list.
    CmxExportPage out{page->WidthMM, page->HeightMM, {}};
    for (const auto& layer : page->Layers) CollectSelected(layer->Shapes(), selected, out.Shapes);
    pages.push_back(std::move(out));
  }
  WriteCmxFile(pages, fileName);
}

}  // namespace zelk
