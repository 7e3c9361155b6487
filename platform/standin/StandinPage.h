#pragma once
// Pages and page sizes of the stand-in host. A page's origin is its lower
// left corner, so its centre lies at half its width and height.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/HostPage.h"
#include "platform/standin/StandinDocument.h"

namespace zelk {

class StandinPageObject : public IHostPage {
 public:
  StandinPageObject(std::weak_ptr<StandinDocument> document, std::weak_ptr<StandinPage> page)
      : document_(std::move(document)), page_(std::move(page)) {}
  double CenterX() override;
  double CenterY() override;
  double SizeWidth() override;
  double SizeHeight() override;
  int Index() override;
  void Activate() override;
  HostLayerRef ActiveLayer() override;
  HostLayersRef Layers() override;
  HostLayerRef CreateLayer(const std::string& name) override;
  void SetName(const std::string& name) override;

 private:
  std::shared_ptr<StandinDocument> Document() const;
  std::shared_ptr<StandinPage> Page() const;
  std::weak_ptr<StandinDocument> document_;
  std::weak_ptr<StandinPage> page_;
};

class StandinPages : public IHostPages {
 public:
  explicit StandinPages(std::weak_ptr<StandinDocument> document) : document_(std::move(document)) {}
  int Count() override;
  HostPageRef Item(int index) override;

 private:
  std::weak_ptr<StandinDocument> document_;
};

// The stand-in's list of page sizes: the ISO A and B series and the
// common American sizes, portrait, sizes in millimetres.
struct StandinPageSizeEntry {
  std::string Name;
  double WidthMM, HeightMM;
};
const std::vector<StandinPageSizeEntry>& StandinPageSizeList();

class StandinPageSizes : public IHostPageSizes {
 public:
  // unitMM: millimetres per unit of the application at the time of reading.
  explicit StandinPageSizes(std::function<double()> unitMM) : unitMM_(std::move(unitMM)) {}
  int Count() override;
  HostPageSizeRef Item(int index) override;

 private:
  std::function<double()> unitMM_;
};

}  // namespace zelk
