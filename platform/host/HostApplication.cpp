/*
 * Gives callers free functions over the host application object, and holds the factory that makes
 * that object. A wrapper passes its reference through HostNeed and then forwards to the virtual
 * method; those that take colour components check them beforehand. The IHostApplication methods
 * defined here are defaults for abilities a host may lack, and they throw HostError until a host
 * overrides them. A factory has to be registered before CreateHostApplication can succeed.
 */
#include "platform/host/HostApplication.h"

#include <utility>

#include "platform/host/HostColor.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"

namespace zelk {

namespace {

// A function-local static is built on first use, so registering works even from another file's
// static initialiser.
HostApplicationFactory& Factory() {
  static HostApplicationFactory factory;
  return factory;
}

}  // namespace

HostDocumentRef HostActiveDocument(const HostApplicationRef& app) {
  return HostNeed(app, "host application").ActiveDocument();
}

HostLayerRef HostActiveLayer(const HostApplicationRef& app) {
  return HostNeed(app, "host application").ActiveLayer();
}

HostViewRef HostActiveView(const HostApplicationRef& app) {
  return HostNeed(app, "host application").ActiveView();
}

HostShapeRef HostSelectionShape(const HostApplicationRef& app) {
  return HostNeed(app, "host application").SelectionShape();
}

int HostGetOptimization(const HostApplicationRef& app) {
  // The int form follows the -1 and 0 convention of HostSetOptimization, so a value read here can
  // be handed back there unchanged.
  return HostBool(HostNeed(app, "host application").Optimization());
}

void HostSetOptimization(const HostApplicationRef& app, int value) {
  // Any non-zero value switches on, so 1 works as well as -1.
  HostNeed(app, "host application").SetOptimization(value != 0);
}

HostShapeRangeRef HostCreateShapeRange(const HostApplicationRef& app) {
  return HostNeed(app, "host application").CreateShapeRange();
}

HostNodeRangeRef IHostApplication::CreateNodeRange() { throw HostError("The host has no node ranges."); }
HostNodeRangeRef HostCreateNodeRange(const HostApplicationRef& app) {
  return HostNeed(app, "host application").CreateNodeRange();
}

HostCurveRef HostCreateCurve(const HostApplicationRef& app, const HostDocumentRef& document) {
  // Checked here for its own sake, so that the host's CreateCurve is not entered without a
  // document; the result is not needed.
  HostNeed(document, "document");
  return HostNeed(app, "host application").CreateCurve(document);
}

HostColorRef HostCreateRGBColor(const HostApplicationRef& app, int red, int green, int blue) {
  // The range checks run before the host is asked, red first, so the message names the first
  // component that is out of range.
  HostCheckColorComponent(red);
  HostCheckColorComponent(green);
  HostCheckColorComponent(blue);
  return HostNeed(app, "host application").CreateRGBColor(red, green, blue);
}

// Replaces whatever was registered before. An empty function takes the registration away, and
// CreateHostApplication then throws.
void RegisterHostApplicationFactory(HostApplicationFactory factory) {
  Factory() = std::move(factory);
}

HostApplicationRef CreateHostApplication() {
  if (!Factory()) throw HostError("No host application is available.");
  // The factory runs at each call and nothing is kept here, so whether two calls share one
  // application is the factory's choice.
  HostApplicationRef app = Factory()();
  if (!app) throw HostError("The host application could not be created.");
  return app;
}

int HostVersionNumber(const HostApplicationRef& app) {
  return HostNeed(app, "host application").VersionNumber();
}

HostShapeRangeRef HostSelectionRange(const HostApplicationRef& app) {
  // The active document is empty when none is open; that case is left to HostDocumentRange.
  return HostDocumentRange(HostNeed(app, "host application").ActiveDocument());
}

HostShapeRef IHostApplication::ActiveShape() { throw HostError("The host has no active shape."); }
HostColorRef IHostApplication::CreateCMYKColor(int, int, int, int) {
  throw HostError("The host has no CMYK colours.");
}
HostImportOptionsRef IHostApplication::CreateImportOptions() {
  throw HostError("The host imports nothing.");
}

HostExportOptionsRef IHostApplication::CreateExportOptions() { throw HostError("The host exports no bitmaps."); }

HostShapeRef HostActiveShape(const HostApplicationRef& app) {
  return HostNeed(app, "host application").ActiveShape();
}

HostColorRef HostCreateCMYKColor(const HostApplicationRef& app, int cyan, int magenta, int yellow,
                                 int black) {
  // All four are checked before the host sees any of them, in the order cyan, magenta, yellow,
  // black.
  for (int v : {cyan, magenta, yellow, black}) HostCheckCMYKComponent(v);
  return HostNeed(app, "host application").CreateCMYKColor(cyan, magenta, yellow, black);
}

HostImportOptionsRef HostImportOptions(const HostApplicationRef& app) {
  return HostNeed(app, "host application").CreateImportOptions();
}

HostArrowHeadsRef IHostApplication::ArrowHeads() { throw HostError("The host has no arrow heads."); }
HostOutlineStylesRef IHostApplication::OutlineStyles() { throw HostError("The host has no line styles."); }

HostColorRef HostCreateColor3(const HostApplicationRef& app, int first, int second, int third) {
  // Goes through the RGB function and so inherits its limits: a first component of 256 throws.
  return HostCreateRGBColor(app, first, second, third);
}

HostArrowHeadsRef HostArrowHeads(const HostApplicationRef& app) {
  return HostNeed(app, "host application").ArrowHeads();
}
}  // namespace zelk
