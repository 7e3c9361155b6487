#include "platform/standin/StandinDocument.h"

#include <algorithm>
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

void StandinLayer::Record() {
  auto d = Lock(document_);
  d->Record(this, [this] {
    return [self = shared_from_this(), saved = shapes_] { self->shapes_ = saved; };
  });
}

void StandinLayer::AddShape(const StandinShapePtr& shape) {
  shape->InsertInto(shared_from_this(), nullptr, nullptr);
}

namespace {

StandinShapePtr NewShape(const std::weak_ptr<StandinDocument>& document, StandinShapeState state) {
  return std::make_shared<StandinShape>(document, std::move(state));
}

}  // namespace

HostShapeRef StandinLayer::CreateRectangle(double left, double top, double right, double bottom,
                                           double cornerUL, double cornerUR, double cornerLR,
                                           double cornerLL) {
  auto d = Lock(document_);
  if (cornerUL != 0 || cornerUR != 0 || cornerLR != 0 || cornerLL != 0)
    throw HostError("Rounded rectangle corners are not supported.");
  const double l = d->ToMM(std::min(left, right)), r = d->ToMM(std::max(left, right));
  const double b = d->ToMM(std::min(top, bottom)), t = d->ToMM(std::max(top, bottom));
  StandinShapeState s;
  s.Type = HostShapeKind::Rectangle;
  s.Width = r - l;
  s.Height = t - b;
  s.Matrix = Affine::Translate(l, b);
  StandinDocument::Edit edit(*d);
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
  if (radius2 == 0) radius2 = radius1;
  if (!(radius1 > 0) || !(radius2 > 0)) throw HostError("An ellipse needs radii above 0.");
  const double rx = d->ToMM(radius1), ry = d->ToMM(radius2);
  StandinShapeState s;
  s.Type = HostShapeKind::Ellipse;
  s.Width = 2 * rx;
  s.Height = 2 * ry;
  s.Matrix = Affine::Translate(d->ToMM(centerX) - rx, d->ToMM(centerY) - ry);
  StandinDocument::Edit edit(*d);
  auto shape = NewShape(document_, std::move(s));
  AddShape(shape);
  return shape;
}

HostShapeRef StandinLayer::CreateLineSegment(double x1, double y1, double x2, double y2) {
  auto d = Lock(document_);
  standin::SubPathData sp;
  sp.Nodes.push_back({d->ToMM(x1), d->ToMM(y1), standin::kCuspNode});
  sp.AppendLine(d->ToMM(x2), d->ToMM(y2));
  StandinShapeState s;
  s.Type = HostShapeKind::Curve;
  s.Curve.SubPaths.push_back(std::move(sp));
  StandinDocument::Edit edit(*d);
  auto shape = NewShape(document_, std::move(s));
  AddShape(shape);
  return shape;
}

HostShapeRef StandinLayer::CreateCurveShape(const HostCurveRef& curve) {
  auto d = Lock(document_);
  auto* mine = dynamic_cast<StandinCurve*>(&HostNeed(curve, "curve"));
  if (!mine) throw HostError("The curve does not belong to this host.");
  StandinShapeState s;
  s.Type = HostShapeKind::Curve;
  s.Curve = mine->Read();
  StandinDocument::Edit edit(*d);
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
  unitMM_ = HostUnitInMM(unit);  // throws for an unknown code
  unit_ = unit;
}

void StandinDocument::SetReferencePoint(int code) {
  if (code < 1 || code > 9)
    throw HostError("Unknown reference point " + std::to_string(code) + ".");
  referencePoint_ = code;
}

void StandinDocument::BeginCommandGroup(const std::string& name) {
  if (groupDepth_ == 0) {
    open_ = Step{};
    open_->Name = name;
  }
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
  step.Revision = step.Restores.empty() ? CurrentRevision() : ++lastRevision_;
  steps_.push_back(std::move(step));
}

void StandinDocument::Undo(int count) {
  if (groupDepth_ > 0 || editDepth_ > 0) throw HostError("Cannot undo while a command group is open.");
  if (count < 0) throw HostError("Cannot undo a negative number of steps.");
  if (count > UndoSteps())
    throw HostError("Only " + std::to_string(UndoSteps()) + " steps can be undone.");
  for (int i = 0; i < count; ++i) {
    Step step = std::move(steps_.back());
    steps_.pop_back();
    for (auto it = step.Restores.rbegin(); it != step.Restores.rend(); ++it) (*it)();
    ++changeStamp_;
  }
  Selection();  // drops shapes that the undo took away
}

const std::string& StandinDocument::UndoStepName(int fromTop) const {
  if (fromTop < 0 || fromTop >= UndoSteps()) throw HostError("No such undo step.");
  return steps_[steps_.size() - 1 - fromTop].Name;
}

bool StandinDocument::FirstTouch(const void* key) {
  if (!open_) throw HostError("A change outside an edit.");
  ++changeStamp_;
  return open_->Keys.insert(key).second;
}

StandinDocument::Edit::Edit(StandinDocument& document)
    : document_(document), implicit_(!document.open_) {
  if (implicit_) document_.open_ = Step{};
  ++document_.editDepth_;
}

StandinDocument::Edit::~Edit() {
  --document_.editDepth_;
  if (implicit_) {
    Step step = std::move(*document_.open_);
    document_.open_.reset();
    if (!step.Restores.empty()) document_.PushStep(std::move(step));
  }
}

void StandinDocument::ClearSelection() {
  ++changeStamp_;
  selection_.clear();
  selected_.clear();
}

std::vector<StandinShapePtr> StandinDocument::Selection() {
  std::erase_if(selection_, [this](const StandinShapePtr& s) {
    if (s->IsLive()) return false;
    selected_.erase(s.get());
    return true;
  });
  return selection_;
}

void StandinDocument::Select(const StandinShapePtr& shape) {
  if (!shape->IsLive()) throw HostError("The shape has been deleted.");
  if (selected_.insert(shape.get()).second) {
    selection_.push_back(shape);
    ++changeStamp_;
  }
}

HostShapesRef StandinDocument::Shapes() {
  std::weak_ptr<StandinDocument> self = shared_from_this();
  return std::make_shared<StandinShapes>(self, [self] {
    auto d = self.lock();
    return d ? d->TopLevelShapes() : std::vector<StandinShapePtr>{};
  });
}

std::shared_ptr<StandinPage> StandinDocument::AddPage(double widthMM, double heightMM,
                                                      const std::string& name) {
  ++changeStamp_;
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
  ++changeStamp_;
  if (!activeLayer_.lock()) activeLayer_ = layer;
  return layer;
}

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
  ++changeStamp_;
  activeLayer_ = layer;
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
    CmxExportPage out{page->WidthMM, page->HeightMM, {}};
    for (const auto& layer : page->Layers) CollectSelected(layer->Shapes(), selected, out.Shapes);
    pages.push_back(std::move(out));
  }
  WriteCmxFile(pages, fileName);
}

}  // namespace zelk
