#include "platform/standin/StandinPage.h"

#include "platform/standin/StandinHost.h"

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
  return d ? static_cast<int>(d->Pages().size()) : 0;
}

HostPageRef StandinPages::Item(int index) {
  auto d = document_.lock();
  if (!d) throw HostError("The document has been closed.");
  if (index < 1 || index > static_cast<int>(d->Pages().size())) throw HostError("Page index out of range.");
  return std::make_shared<StandinPageObject>(d, d->Pages()[static_cast<size_t>(index - 1)]);
}

HostPagesRef StandinDocument::AllPages() { return std::make_shared<StandinPages>(weak_from_this()); }

const std::vector<StandinPageSizeEntry>& StandinPageSizeList() {
  static const std::vector<StandinPageSizeEntry> sizes = {
      {"A0", 841, 1189},      {"A1", 594, 841},       {"A2", 420, 594},    {"A3", 297, 420},
      {"A4", 210, 297},       {"A5", 148, 210},       {"B1", 707, 1000},   {"B2", 500, 707},
      {"B3", 353, 500},       {"B4", 250, 353},       {"Letter", 215.9, 279.4},
      {"Legal", 215.9, 355.6}, {"Tabloid", 279.4, 431.8},
  };
  return sizes;
}

namespace {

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
  return std::make_shared<StandinPageSizes>([self] {
    auto app = self.lock();
    return HostUnitInMM(app ? app->AppUnit() : HostUnit::Millimeter);
  });
}

void StandinApplication::SetAppUnit(int unit) {
  HostUnitInMM(unit);  // throws for an unknown code
  appUnit_ = unit;
}

}  // namespace zelk
