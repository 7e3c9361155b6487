#pragma once
// Pages of a document, and the application's list of named page sizes
// (with the application unit in which that list gives its sizes).

#include <string>

#include "platform/host/HostTypes.h"

namespace zelk {

class IHostPage {
 public:
  virtual ~IHostPage() = default;
  // The centre of the page and its size, in the document unit.
  virtual double CenterX() = 0;
  virtual double CenterY() = 0;
  virtual double SizeWidth() = 0;
  virtual double SizeHeight() = 0;

  // (A host without them throws.)
  // The page's 1-based position in its document.
  virtual int Index();
  // Makes the page the document's active page: new shapes go to its active
  // layer and the document's shapes are its shapes.
  virtual void Activate();
  // The layer new shapes go to while the page is active.
  virtual HostLayerRef ActiveLayer();
  // The page's layers, the bottom one first.
  virtual HostLayersRef Layers();
  // A new empty layer on top of the page's layers.
  virtual HostLayerRef CreateLayer(const std::string& name);
  virtual void SetName(const std::string& name);
};

class IHostLayers {
 public:
  virtual ~IHostLayers() = default;
  virtual int Count() = 0;
  virtual HostLayerRef Item(int index) = 0;  // 1-based; throws out of range
};

class IHostPages {
 public:
  virtual ~IHostPages() = default;
  virtual int Count() = 0;
  virtual HostPageRef Item(int index) = 0;  // 1-based; throws out of range
};

// One named page size, e.g. "A4"; its size in the application unit.
class IHostPageSize {
 public:
  virtual ~IHostPageSize() = default;
  virtual std::string Name() = 0;
  virtual double Width() = 0;
  virtual double Height() = 0;
};

class IHostPageSizes {
 public:
  virtual ~IHostPageSizes() = default;
  virtual int Count() = 0;
  virtual HostPageSizeRef Item(int index) = 0;  // 1-based; throws out of range
};

HostPagesRef HostDocumentPages(const HostDocumentRef& document);
int HostPagesCount(const HostPagesRef& pages);
HostPageRef HostPagesItem(const HostPagesRef& pages, int index);
double HostPageCenterX(const HostPageRef& page);
double HostPageCenterY(const HostPageRef& page);
double HostPageSizeWidth(const HostPageRef& page);
double HostPageSizeHeight(const HostPageRef& page);

// The page's centre, both values at once.
void HostPageCenter(const HostPageRef& page, double& x, double& y);
int HostPageIndex(const HostPageRef& page);
void HostActivatePage(const HostPageRef& page);
HostLayerRef HostPageActiveLayer(const HostPageRef& page);
// The active page of the application's active document, or of a document.
HostPageRef HostActivePage(const HostApplicationRef& app);
HostPageRef HostActivePage(const HostDocumentRef& document);
// Appends count pages (at least 1) at the end of the document and returns
// the first of them; the active page stays.
HostPageRef HostAppendPages(const HostDocumentRef& document, int count);
// Inserts count pages of the size (document unit) after the page of the
// 1-based index (before it when before is non-zero) and returns the first
// of them (IHostDocument::AddPages).
HostPageRef HostAddPages(const HostDocumentRef& document, int count, int before, int pageIndex, double width,
                         double height);
HostLayersRef HostPageLayers(const HostPageRef& page);
int HostPageLayersCount(const HostLayersRef& layers);
HostLayerRef HostPageLayersItem(const HostLayersRef& layers, int index);
HostLayerRef HostCreateLayer(const HostPageRef& page, const std::string& name);
void HostSetPageName(const HostPageRef& page, const std::string& name);

HostPageSizesRef HostPageSizes(const HostApplicationRef& app);
int HostPageSizesCount(const HostPageSizesRef& sizes);
HostPageSizeRef HostPageSizesItem(const HostPageSizesRef& sizes, int index);
// The page size's name.
std::string HostPageSizeValue(const HostPageSizeRef& size);
double HostPageSizeEntryWidth(const HostPageSizeRef& size);
double HostPageSizeEntryHeight(const HostPageSizeRef& size);

// The application's unit (HostUnit codes): the unit of the page-size list.
int HostGetAppUnit(const HostApplicationRef& app);
void HostSetAppUnit(const HostApplicationRef& app, int unit);

}  // namespace zelk
