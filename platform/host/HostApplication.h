#pragma once
// The host application: the entry to everything else.

#include <functional>

#include "platform/host/HostTypes.h"

namespace zelk {

class IHostApplication {
 public:
  virtual ~IHostApplication() = default;

  // The active document, empty when none is open.
  virtual HostDocumentRef ActiveDocument() = 0;
  // The active layer of the active document: new shapes are made on it.
  virtual HostLayerRef ActiveLayer() = 0;
  virtual HostViewRef ActiveView() = 0;
  // The selection of the active document as one shape; its shapes
  // (HostShapeShapes) are the selected shapes.
  virtual HostShapeRef SelectionShape() = 0;
  // The optimisation switch: while on, the host may defer redrawing.
  virtual bool Optimization() = 0;
  virtual void SetOptimization(bool on) = 0;
  virtual HostShapeRangeRef CreateShapeRange() = 0;
  // An empty node range; the first node added ties it to that node's
  // curve. (A host without it throws.)
  virtual HostNodeRangeRef CreateNodeRange();
  // An empty curve for the given document, to be filled and then turned
  // into a shape with HostCreateCurveShape.
  virtual HostCurveRef CreateCurve(const HostDocumentRef& document) = 0;
  virtual HostColorRef CreateRGBColor(int red, int green, int blue) = 0;
  // The host's major version number.
  virtual int VersionNumber() = 0;
  // The named page sizes the application offers, in its unit. (A host
  // without them throws.)
  virtual HostPageSizesRef PageSizes();
  // The application's unit (HostUnit codes); throws for an unknown code.
  virtual int AppUnit();
  virtual void SetAppUnit(int unit);
  // (A host without them throws.)
  // The shape made or changed last in the active document; empty when none
  // (or when it has been deleted since).
  virtual HostShapeRef ActiveShape();
  // A CMYK colour, components 0..100.
  virtual HostColorRef CreateCMYKColor(int cyan, int magenta, int yellow, int black);
  // A fresh set of import options.
  virtual HostImportOptionsRef CreateImportOptions();
  // A fresh set of bitmap export settings.
  virtual HostExportOptionsRef CreateExportOptions();
  // The arrow heads outlines can end in.
  virtual HostArrowHeadsRef ArrowHeads();
  // The line styles outlines can take, 0 solid.
  virtual HostOutlineStylesRef OutlineStyles();
};

HostDocumentRef HostActiveDocument(const HostApplicationRef& app);
HostLayerRef HostActiveLayer(const HostApplicationRef& app);
HostViewRef HostActiveView(const HostApplicationRef& app);
HostShapeRef HostSelectionShape(const HostApplicationRef& app);
// -1 when optimisation is on, 0 when off.
int HostGetOptimization(const HostApplicationRef& app);
// value: -1 on, 0 off.
void HostSetOptimization(const HostApplicationRef& app, int value);
HostShapeRangeRef HostCreateShapeRange(const HostApplicationRef& app);
HostNodeRangeRef HostCreateNodeRange(const HostApplicationRef& app);
HostCurveRef HostCreateCurve(const HostApplicationRef& app, const HostDocumentRef& document);
// Components 0..255; anything else throws.
HostColorRef HostCreateRGBColor(const HostApplicationRef& app, int red, int green, int blue);
int HostVersionNumber(const HostApplicationRef& app);
// The selected shapes of the active document as a new range, in selection
// order (the shape selected last first).
HostShapeRangeRef HostSelectionRange(const HostApplicationRef& app);
HostShapeRef HostActiveShape(const HostApplicationRef& app);
// Components 0..100; anything else throws.
HostColorRef HostCreateCMYKColor(const HostApplicationRef& app, int cyan, int magenta, int yellow,
                                 int black);
HostImportOptionsRef HostImportOptions(const HostApplicationRef& app);
// A colour of three components; here an RGB colour (components 0..255).
HostColorRef HostCreateColor3(const HostApplicationRef& app, int first, int second, int third);
HostArrowHeadsRef HostArrowHeads(const HostApplicationRef& app);

// How the plug-in reaches the host application: whoever plays the host
// (the runner installs the stand-in, a test its own) registers a factory;
// CreateHostApplication calls it. Without a factory, or when the factory
// fails or gives nothing, creation throws HostError.
using HostApplicationFactory = std::function<HostApplicationRef()>;
void RegisterHostApplicationFactory(HostApplicationFactory factory);  // empty: none
HostApplicationRef CreateHostApplication();

}  // namespace zelk
