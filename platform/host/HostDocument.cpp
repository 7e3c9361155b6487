/*
 * Passes document calls on to the host's objects, turning integer flags into bool and the long
 * argument list of a bitmap export into one request. No state is kept here: unit, reference point,
 * command groups and selection belong to the document object, so what one call sets holds for the
 * calls after it. The IHostDocument bodies are defaults that throw HostError for abilities a host
 * may leave out. A bitmap export takes two steps, since the filter HostExportBitmap returns is
 * what HostFinishExport works on.
 */
#include "platform/host/HostDocument.h"

#include <string>

#include "platform/host/HostApplication.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"

namespace zelk {

// Multiplying by the factor gives millimetres and dividing by it goes back, so a length changes
// units by way of millimetres: 3 feet are 3 * 304.8 = 914.4 mm, and 914.4 / 914.4 is 1 yard.
double HostUnitInMM(int unit) {
  switch (unit) {
    case HostUnit::Inch: return 25.4;
    case HostUnit::Foot: return 304.8;
    case HostUnit::Millimeter: return 1.0;
    case HostUnit::Centimeter: return 10.0;
    case HostUnit::Meter: return 1000.0;
    case HostUnit::Yard: return 914.4;
    // About 0.3528 mm, so 72 points make 25.4 mm again.
    case HostUnit::Point: return 25.4 / 72.0;
    // The codes have gaps (5 and 6, for example). A fallback factor would scale every converted
    // length wrongly without a sign, so an unlisted code throws.
    default: throw HostError("Unknown document unit " + std::to_string(unit) + ".");
  }
}

int HostGetDocumentUnit(const HostDocumentRef& document) {
  return HostNeed(document, "document").Unit();
}

void HostSetDocumentUnit(const HostDocumentRef& document, int unit) {
  HostNeed(document, "document").SetUnit(unit);
}

int HostGetReferencePoint(const HostDocumentRef& document) {
  return HostNeed(document, "document").ReferencePoint();
}

void HostSetReferencePoint(const HostDocumentRef& document, int code) {
  HostNeed(document, "document").SetReferencePoint(code);
}

// Each call needs its own HostEndCommandGroup, on error paths too: nothing here closes a group,
// and Undo throws while one is open.
void HostBeginCommandGroup(const HostDocumentRef& document, const std::string& name) {
  HostNeed(document, "document").BeginCommandGroup(name);
}

void HostEndCommandGroup(const HostDocumentRef& document) {
  HostNeed(document, "document").EndCommandGroup();
}

void HostUndo(const HostDocumentRef& document, int count) {
  HostNeed(document, "document").Undo(count);
}

void HostClearSelection(const HostDocumentRef& document) {
  HostNeed(document, "document").ClearSelection();
}

double HostDocumentScale(const HostDocumentRef& document) {
  return HostNeed(document, "document").Scale();
}

HostShapesRef HostDocumentShapes(const HostDocumentRef& document) {
  return HostNeed(document, "document").Shapes();
}

void HostExportFile(const HostDocumentRef& document, const std::string& fileName, int filter,
                    int range, int options, int paletteOptions) {
  IHostDocument& d = HostNeed(document, "document");
  // Refused before ExportFile runs, so a file already at that path is not touched.
  if (options != 0 || paletteOptions != 0) throw HostError("Export options are not supported.");
  d.ExportFile(fileName, filter, range);
}

int HostDocumentShapesCount(const HostShapesRef& documentShapes) {
  return HostNeed(documentShapes, "shapes collection").Count();
}

HostLayerRef HostDocumentActiveLayer(const HostDocumentRef& document) {
  return HostNeed(document, "document").ActiveLayer();
}

std::string HostDocumentFileName(const HostDocumentRef& document) {
  return HostNeed(document, "document").FullFileName();
}

// Cuts the folder off the full path, looking for both kinds of separator. For "/art/plan.svg" the
// last one is at index 4, and the text from index 5 is "plan.svg".
std::string HostDocumentValue46(const HostDocumentRef& document) {
  const std::string full = HostNeed(document, "document").FullFileName();
  const size_t slash = full.find_last_of("/\\");
  // Without a separator the whole text is the name, which also covers the empty path of a document
  // never saved.
  return slash == std::string::npos ? full : full.substr(slash + 1);
}

// Default for a host without a selection shape. Throwing, rather than returning an empty
// reference, keeps a missing ability apart from an empty result.
HostShapeRef IHostDocument::SelectionShape() { throw HostError("The document has no selection shape."); }
HostShapeRangeRef IHostDocument::SelectionRange() { throw HostError("The document has no selection range."); }
HostGridRef IHostDocument::Grid() { throw HostError("The document has no grid."); }
int IHostDocument::GetUserClick(double&, double&, int&, int, bool, int) {
  throw HostError("The host asks the user for nothing.");
}
int IHostDocument::GetUserArea(double&, double&, double&, double&, int&, int, bool, int) {
  throw HostError("The host asks the user for nothing.");
}
HostPageRef IHostDocument::AppendPages(int) { throw HostError("The document has no pages."); }
HostPageRef IHostDocument::ActivePageObject() { throw HostError("The document has no pages."); }

HostShapeRef HostDocumentSelection(const HostDocumentRef& document) {
  return HostNeed(document, "document").SelectionShape();
}

HostShapeRangeRef HostDocumentRange(const HostDocumentRef& document) {
  return HostNeed(document, "document").SelectionRange();
}

HostGridRef HostDocumentGrid(const HostDocumentRef& document) { return HostNeed(document, "document").Grid(); }
double HostDocumentGridValue15(const HostGridRef& grid) { return HostNeed(grid, "grid").Value15(); }
double HostDocumentGridValue17(const HostGridRef& grid) { return HostNeed(grid, "grid").Value17(); }

int HostGetUserClick(const HostDocumentRef& document, double& x, double& y, int& shift,
                     int timeoutSeconds, int snap, int cursor) {
  // Any non-zero snap counts as true, so the host's -1 and a plain 1 act alike.
  return HostNeed(document, "document").GetUserClick(x, y, shift, timeoutSeconds, snap != 0, cursor);
}

int HostGetUserArea(const HostDocumentRef& document, double& x1, double& y1, double& x2,
                    double& y2, int& shift, int timeoutSeconds, int snap, int cursor) {
  return HostNeed(document, "document")
      .GetUserArea(x1, y1, x2, y2, shift, timeoutSeconds, snap != 0, cursor);
}

HostApplicationRef IHostDocument::Application() { throw HostError("The document names no application."); }
HostApplicationRef HostApplicationOf(const HostDocumentRef& document) {
  return HostNeed(document, "document").Application();
}

// Gives the same layer as HostDocumentActiveLayer, as both ask ActiveLayer.
HostLayerRef HostLayerOf(const HostDocumentRef& document) { return HostNeed(document, "document").ActiveLayer(); }

// The copy is made from the range alone; the document is only checked and does not influence the
// result.
HostShapeRangeRef HostDocumentObject117(const HostDocumentRef& document, const HostShapeRangeRef& range) {
  HostNeed(document, "document");
  return HostNeed(range, "shape range").Copy();
}

// Adds the shapes of the range to the selection one by one, in range order. The selection is not
// cleared first, so call HostClearSelection before it when only these shapes should be selected.
void HostDocumentObject117Op(const HostShapeRangeRef& held) {
  IHostShapeRange& range = HostNeed(held, "shape range");
  // Read once, so the loop's bound stays fixed while the selection changes.
  const int n = range.Count();
  for (int i = 1; i <= n; ++i) HostNeed(range.Item(i), "shape").AddToSelection();
}

HostExportFilterRef IHostDocument::ExportBitmap(const HostBitmapExportRequest&) {
  throw HostError("The host exports no bitmaps.");
}

HostExportFilterRef HostExportBitmap(const HostDocumentRef& document, const std::string& fileName, int filter,
                                     int range, int imageType, int width, int height, int resolutionX, int resolutionY,
                                     int antiAliasing, int dithered, int transparent, int useColorProfile,
                                     int maintainLayers, int compression, const HostExportOptionsRef& options,
                                     int palette) {
  // Many of the arguments are ints side by side, and a swapped pair would still compile. Setting
  // each field by name keeps the pairing visible; a new setting needs its parameter and its line
  // here. The values are not checked at this level.
  HostBitmapExportRequest r;
  r.FileName = fileName;
  r.Filter = filter;
  r.Range = range;
  r.ImageType = imageType;
  r.Width = width;
  r.Height = height;
  r.ResolutionX = resolutionX;
  r.ResolutionY = resolutionY;
  r.AntiAliasing = antiAliasing;
  r.Dithered = dithered;
  r.Transparent = transparent;
  r.UseColorProfile = useColorProfile;
  r.MaintainLayers = maintainLayers;
  r.Compression = compression;
  r.Options = options;
  r.Palette = palette;
  return HostNeed(document, "document").ExportBitmap(r);
}

void HostFinishExport(const HostExportFilterRef& filter) { HostNeed(filter, "export").Finish(); }

HostExportOptionsRef HostExportOptions(const HostApplicationRef& app) {
  return HostNeed(app, "host application").CreateExportOptions();
}
// The number in the name is the option number handed to SetOption. This setter and the two after
// it differ in nothing else.
void HostExportOptionsSet9(const HostExportOptionsRef& options, int value) {
  HostNeed(options, "export options").SetOption(9, value);
}
void HostExportOptionsSet13(const HostExportOptionsRef& options, int value) {
  HostNeed(options, "export options").SetOption(13, value);
}
void HostExportOptionsSet15(const HostExportOptionsRef& options, int value) {
  HostNeed(options, "export options").SetOption(15, value);
}

}  // namespace zelk
