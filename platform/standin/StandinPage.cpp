/*
 * Gives access to a document's pages and their layers, adds and renames them, and lists the
 * standard page sizes. Page and layer handles hold weak pointers, lock them on each call and throw
 * once the document or page is gone. Page measures are stored in millimetres and converted by the
 * document on the way in and out. Changes open an Edit and pass RecordAction two functions, the
 * undo first and the redo second, which must be exact inverses because both rely on positions or
 * pointers fixed when the step was made.
 */
#include "platform/standin/StandinPage.h"

#include <cmath>
#include <string>

#include "platform/standin/StandinHost.h"
#include "platform/standin/StandinPaint.h"

namespace zelk {

std::shared_ptr<StandinDocument> StandinPageObject::Document() const {
  auto d = document_.lock();
  if (!d) throw HostError("The document has been closed.");
  return d;
}

std::shared_ptr<StandinPage> StandinPageObject::Page() const {
  auto p = page_.lock();
  if (!p) throw HostError("The page has been deleted.");
  return p;
}

double StandinPageObject::CenterX() { return Document()->FromMM(Page()->WidthMM / 2); }
double StandinPageObject::CenterY() { return Document()->FromMM(Page()->HeightMM / 2); }
double StandinPageObject::SizeWidth() { return Document()->FromMM(Page()->WidthMM); }
double StandinPageObject::SizeHeight() { return Document()->FromMM(Page()->HeightMM); }

int StandinPages::Count() {
  auto d = document_.lock();
  // A closed document counts as having no pages, whereas Item throws for it.
  return d ? static_cast<int>(d->Pages().size()) : 0;
}

HostPageRef StandinPages::Item(int index) {
  auto d = document_.lock();
  if (!d) throw HostError("The document has been closed.");
  if (index < 1 || index > static_cast<int>(d->Pages().size())) throw HostError("Page index out of range.");
  return std::make_shared<StandinPageObject>(d, d->Pages()[static_cast<size_t>(index - 1)]);
}

HostPagesRef StandinDocument::AllPages() { return std::make_shared<StandinPages>(weak_from_this()); }

namespace {

// A page's layers, bottom first, as they are when read.
class StandinLayers : public IHostLayers {
 public:
  StandinLayers(std::weak_ptr<StandinDocument> document, std::weak_ptr<StandinPage> page)
      : document_(std::move(document)), page_(std::move(page)) {}
  int Count() override { return static_cast<int>(Page()->Layers.size()); }
  HostLayerRef Item(int index) override {
    const auto page = Page();
    if (index < 1 || index > static_cast<int>(page->Layers.size())) throw HostError("Layer index out of range.");
    return page->Layers[static_cast<size_t>(index - 1)];
  }

 private:
  std::shared_ptr<StandinPage> Page() const {
    auto d = document_.lock();
    auto p = page_.lock();
    if (!d || !p) throw HostError("The page has been closed.");
    // A page taken out by undo can still be locked, because the redo function of InsertPages holds
    // it; a live pointer therefore does not prove that the page is in the document.
    d->PageIndex(*p);  // throws for a page taken away
    return p;
  }
  std::weak_ptr<StandinDocument> document_;
  std::weak_ptr<StandinPage> page_;
};

}  // namespace

HostLayersRef StandinPageObject::Layers() {
  Document()->PageIndex(*Page());
  return std::make_shared<StandinLayers>(document_, page_);
}

HostLayerRef StandinPageObject::CreateLayer(const std::string& name) {
  auto d = Document();
  auto page = Page();
  d->PageIndex(*page);
  return d->InsertLayer(page, name);
}

void StandinPageObject::SetName(const std::string& name) {
  auto d = Document();
  auto page = Page();
  d->PageIndex(*page);
  if (page->Name == name) return;
  StandinDocument::Edit edit(*d);
  // The step belongs to the document: plain pointers keep nothing alive.
  d->RecordAction([p = page.get(), old = page->Name] { p->Name = old; }, [p = page.get(), name] { p->Name = name; });
  // The old name was captured above, before this assignment; in the other order undo would restore
  // the new name.
  page->Name = name;
  d->Touch();
}

HostPageRef StandinDocument::AddPages(int count, bool before, int pageIndex, double width, double height) {
  if (count < 1) throw HostError("At least one page is added.");
  if (pageIndex < 1 || pageIndex > static_cast<int>(pages_.size()))
    throw HostError("Page " + std::to_string(pageIndex) + " does not exist.");
  const double w = ToMM(width), h = ToMM(height);
  if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) throw HostError("A page needs a size.");
  const auto active = ActivePage();
  std::vector<std::string> names;
  // New pages take over the layer names of the active page, not its contents.
  for (const auto& layer : active->Layers) names.push_back(layer->LayerName());
  const auto activeLayer = active->ActiveLayer.lock();
  // Turns the one-based page number into an insertion position: before page 3 gives 2, after page
  // 3 gives 3. In the first case the new pages are called Page 3, Page 4 and so on; pages already
  // there keep their names.
  const size_t at = static_cast<size_t>(pageIndex) - (before ? 1 : 0);
  std::vector<std::shared_ptr<StandinPage>> made;
  // Pages are named by their number unless they were given a name.
  for (int i = 0; i < count; ++i)
    made.push_back(MakePage(w, h, "Page " + std::to_string(at + made.size() + 1), names,
                            activeLayer ? activeLayer->LayerName() : ""));
  Edit edit(*this);
  InsertPages(at, made);
  return std::make_shared<StandinPageObject>(weak_from_this(), made.front());
}

std::shared_ptr<StandinPage> StandinDocument::MakePage(double widthMM, double heightMM, const std::string& name,
                                                       const std::vector<std::string>& layers,
                                                       const std::string& activeLayer) {
  auto page = std::make_shared<StandinPage>();
  page->WidthMM = widthMM;
  page->HeightMM = heightMM;
  page->Name = name;
  for (const auto& layerName : layers) {
    auto layer = std::make_shared<StandinLayer>(weak_from_this(), layerName);
    page->Layers.push_back(layer);
    if (layerName == activeLayer && !page->ActiveLayer.lock()) page->ActiveLayer = layer;
  }
  // A page gets at least one layer, which makes the front() below valid.
  if (page->Layers.empty()) page->Layers.push_back(std::make_shared<StandinLayer>(weak_from_this(), "Layer 1"));
  if (!page->ActiveLayer.lock()) page->ActiveLayer = page->Layers.front();
  return page;
}

void StandinDocument::InsertPages(size_t at, const std::vector<std::shared_ptr<StandinPage>>& pages) {
  // The page list is captured by value, which keeps the pages alive after an undo, so that redo
  // brings back the same objects.
  const auto put = [self = this, at, pages] {
    self->pages_.insert(self->pages_.begin() + static_cast<std::ptrdiff_t>(at), pages.begin(), pages.end());
    self->Touch();
  };
  const auto take = [self = this, at, n = pages.size()] {
    // Removal goes by position, which relies on later steps having been undone first, so that the
    // pages are again found at this index.
    self->pages_.erase(self->pages_.begin() + static_cast<std::ptrdiff_t>(at),
                       self->pages_.begin() + static_cast<std::ptrdiff_t>(at + n));
    // The active layer may have gone with its page.
    const auto active = self->activeLayer_.lock();
    bool kept = false;
    for (const auto& page : self->pages_)
      for (const auto& layer : page->Layers) kept = kept || layer == active;
    // AddPages demands an existing page to insert beside, so its undo leaves at least one page for
    // front().
    if (!kept) self->ActivatePage(self->pages_.front());
    self->Touch();
  };
  // The first insertion runs the same function as redo, so the two cannot drift apart.
  put();
  RecordAction(take, put);
}

std::shared_ptr<StandinLayer> StandinDocument::InsertLayer(const std::shared_ptr<StandinPage>& page,
                                                           const std::string& name) {
  auto layer = std::make_shared<StandinLayer>(weak_from_this(), name);
  Edit edit(*this);
  const auto put = [self = this, p = page.get(), layer] {
    p->Layers.push_back(layer);
    self->Touch();
  };
  const auto take = [self = this, p = page.get(), layer] {
    std::erase(p->Layers, layer);
    // The captured layer keeps the object alive, so the weak pointer would not expire by itself
    // and has to be reset here.
    if (p->ActiveLayer.lock() == layer) p->ActiveLayer = p->Layers.empty() ? nullptr : p->Layers.front();
    if (self->activeLayer_.lock() == layer) self->ActivatePage(self->pages_.front());
    self->Touch();
  };
  put();
  RecordAction(take, put);
  return layer;
}

HostApplicationRef StandinDocument::Application() {
  auto app = application_.lock();
  if (!app) throw HostError("The document belongs to no application.");
  return app;
}

HostArrowHeadsRef StandinApplication::ArrowHeads() { return std::make_shared<StandinArrowHeads>(); }

const std::vector<StandinPageSizeEntry>& StandinPageSizeList() {
  // Item numbers follow this order, so inserting an entry renumbers those after it: A4 is number
  // 5.
  static const std::vector<StandinPageSizeEntry> sizes = {
      {"A0", 841, 1189},      {"A1", 594, 841},       {"A2", 420, 594},    {"A3", 297, 420},
      {"A4", 210, 297},       {"A5", 148, 210},       {"B1", 707, 1000},   {"B2", 500, 707},
      {"B3", 353, 500},       {"B4", 250, 353},       {"Letter", 215.9, 279.4},
      {"Legal", 215.9, 355.6}, {"Tabloid", 279.4, 431.8},
  };
  return sizes;
}

namespace {

// Holds a copy of its entry and a fixed unit, so a later change of the application unit does not
// alter sizes already handed out. With a unit of 25.4 mm, Letter is 215.9 / 25.4 = 8.5 wide.
class StandinPageSize : public IHostPageSize {
 public:
  StandinPageSize(const StandinPageSizeEntry& entry, double unitMM) : entry_(entry), unitMM_(unitMM) {}
  std::string Name() override { return entry_.Name; }
  double Width() override { return entry_.WidthMM / unitMM_; }
  double Height() override { return entry_.HeightMM / unitMM_; }

 private:
  StandinPageSizeEntry entry_;
  double unitMM_;
};

}  // namespace

int StandinPageSizes::Count() { return static_cast<int>(StandinPageSizeList().size()); }

HostPageSizeRef StandinPageSizes::Item(int index) {
  const auto& list = StandinPageSizeList();
  if (index < 1 || index > static_cast<int>(list.size())) throw HostError("Page size index out of range.");
  return std::make_shared<StandinPageSize>(list[static_cast<size_t>(index - 1)], unitMM_());
}

HostPageSizesRef StandinApplication::PageSizes() {
  std::weak_ptr<StandinApplication> self = weak_from_this();
  // Only a weak pointer is captured, so the list does not keep the application alive; once that is
  // gone, sizes come in millimetres. The unit is looked up at each Item call.
  return std::make_shared<StandinPageSizes>([self] {
    auto app = self.lock();
    return HostUnitInMM(app ? app->AppUnit() : HostUnit::Millimeter);
  });
}

void StandinApplication::SetAppUnit(int unit) {
  // Checked before the assignment, so an unknown code leaves the old unit in place.
  HostUnitInMM(unit);  // throws for an unknown code
  appUnit_ = unit;
}

}  // namespace zelk
