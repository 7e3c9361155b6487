/*
 * Gives access to a document's pages, their layers and the application's page sizes by forwarding
 * to the host's objects. Control usually runs from an application or document to a collection,
 * from there to an item by index, and then to the item's values. Default bodies for the optional
 * features throw HostError, so a host without them fails at the call and not with an empty result.
 * Only the page counts for appending and adding are checked here; indexes and sizes go to the host
 * as given.
 */
#include "platform/host/HostPage.h"

#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"

namespace zelk {

// These defaults belong to the application and document interfaces but stand here, next to the
// page functions that call them. A host that overrides none of them still builds and throws on
// use.
HostPageSizesRef IHostApplication::PageSizes() { throw HostError("The host offers no page sizes."); }
int IHostApplication::AppUnit() { throw HostError("The host has no application unit."); }
void IHostApplication::SetAppUnit(int) { throw HostError("The host has no application unit."); }
HostPagesRef IHostDocument::AllPages() { throw HostError("The document has no pages."); }

HostPagesRef HostDocumentPages(const HostDocumentRef& document) { return HostNeed(document, "document").AllPages(); }
int HostPagesCount(const HostPagesRef& pages) { return HostNeed(pages, "pages collection").Count(); }
HostPageRef HostPagesItem(const HostPagesRef& pages, int index) {
  return HostNeed(pages, "pages collection").Item(index);
}
double HostPageCenterX(const HostPageRef& page) { return HostNeed(page, "page").CenterX(); }
double HostPageCenterY(const HostPageRef& page) { return HostNeed(page, "page").CenterY(); }
double HostPageSizeWidth(const HostPageRef& page) { return HostNeed(page, "page").SizeWidth(); }
double HostPageSizeHeight(const HostPageRef& page) { return HostNeed(page, "page").SizeHeight(); }

HostPageSizesRef HostPageSizes(const HostApplicationRef& app) { return HostNeed(app, "application").PageSizes(); }
int HostPageSizesCount(const HostPageSizesRef& sizes) { return HostNeed(sizes, "page sizes").Count(); }
HostPageSizeRef HostPageSizesItem(const HostPageSizesRef& sizes, int index) {
  return HostNeed(sizes, "page sizes").Item(index);
}
std::string HostPageSizeValue(const HostPageSizeRef& size) { return HostNeed(size, "page size").Name(); }
// The number is in the application unit, not the document unit that HostPageSizeWidth uses for a
// real page. Read HostGetAppUnit as well before using an entry's size to make a page.
double HostPageSizeEntryWidth(const HostPageSizeRef& size) { return HostNeed(size, "page size").Width(); }
double HostPageSizeEntryHeight(const HostPageSizeRef& size) { return HostNeed(size, "page size").Height(); }

int HostGetAppUnit(const HostApplicationRef& app) { return HostNeed(app, "application").AppUnit(); }
void HostSetAppUnit(const HostApplicationRef& app, int unit) { HostNeed(app, "application").SetAppUnit(unit); }

int IHostPage::Index() { throw HostError("The host's pages have no index."); }
void IHostPage::Activate() { throw HostError("The host's pages cannot be activated."); }
HostLayerRef IHostPage::ActiveLayer() { throw HostError("The host's pages have no layers."); }

void HostPageCenter(const HostPageRef& page, double& x, double& y) {
  // The page is resolved once and then asked for both values. x is already written when CenterY is
  // called, so if that call throws, the caller's x has changed and y has not.
  IHostPage& p = HostNeed(page, "page");
  x = p.CenterX();
  y = p.CenterY();
}

int HostPageIndex(const HostPageRef& page) { return HostNeed(page, "page").Index(); }
void HostActivatePage(const HostPageRef& page) { HostNeed(page, "page").Activate(); }
HostLayerRef HostPageActiveLayer(const HostPageRef& page) { return HostNeed(page, "page").ActiveLayer(); }

HostPageRef HostActivePage(const HostApplicationRef& app) {
  // The argument type picks the overload: the application's active document goes to the document
  // version below, which makes its own check of that document.
  return HostActivePage(HostNeed(app, "application").ActiveDocument());
}

HostPageRef HostActivePage(const HostDocumentRef& document) {
  return HostNeed(document, "document").ActivePageObject();
}

HostPageRef HostAppendPages(const HostDocumentRef& document, int count) {
  IHostDocument& d = HostNeed(document, "document");
  // 0 and negative counts throw before the host is called, which keeps the promise of returning
  // the first new page: there is at least one.
  if (count < 1) throw HostError("At least one page is appended.");
  return d.AppendPages(count);
}

HostLayersRef IHostPage::Layers() { throw HostError("The host's pages have no layers."); }
HostLayerRef IHostPage::CreateLayer(const std::string&) { throw HostError("The host cannot add layers."); }
void IHostPage::SetName(const std::string&) { throw HostError("The host's pages have no names."); }
// Optional like the page defaults above; HostAddPages reaches this body on a host that does not
// override it, whatever valid count it is given.
HostPageRef IHostDocument::AddPages(int, bool, int, double, double) { throw HostError("The document has no pages."); }
HostPageRef HostAddPages(const HostDocumentRef& document, int count, int before, int pageIndex, double width,
                         double height) {
  IHostDocument& d = HostNeed(document, "document");
  if (count < 1) throw HostError("At least one page is added.");
  // Any non-zero value of before, -1 included, means before. With count 2, before 0 and pageIndex
  // 3, the new pages become pages 4 and 5 and page 4 is returned; with before 1 they become pages
  // 3 and 4.
  return d.AddPages(count, before != 0, pageIndex, width, height);
}
HostLayersRef HostPageLayers(const HostPageRef& page) { return HostNeed(page, "page").Layers(); }
int HostPageLayersCount(const HostLayersRef& layers) { return HostNeed(layers, "layers collection").Count(); }
HostLayerRef HostPageLayersItem(const HostLayersRef& layers, int index) {
  return HostNeed(layers, "layers collection").Item(index);
}
HostLayerRef HostCreateLayer(const HostPageRef& page, const std::string& name) {
  return HostNeed(page, "page").CreateLayer(name);
}
void HostSetPageName(const HostPageRef& page, const std::string& name) { HostNeed(page, "page").SetName(name); }
}  // namespace zelk
