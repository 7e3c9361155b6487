#pragma once
// A document: its unit and reference point, command groups and undo, its
// selection and its shapes.

#include <string>

#include "platform/host/HostTypes.h"

namespace zelk {

// Unit codes of HostGetDocumentUnit and HostSetDocumentUnit. Every
// coordinate and size exchanged with the document is in its current unit.
namespace HostUnit {
constexpr int Inch = 1;
constexpr int Foot = 2;
constexpr int Millimeter = 3;
constexpr int Centimeter = 4;
constexpr int Meter = 7;
constexpr int Yard = 11;
constexpr int Point = 14;  // 1/72 inch
}  // namespace HostUnit

// Millimetres in one unit of the given code; throws HostError for a code
// that is not one of the above.
double HostUnitInMM(int unit);

// Reference-point codes: the point of a shape's box that positions refer
// to. They run round the box counter-clockwise from the top right corner,
// with the centre last:
//   3 2 1
//   4 9 8
//   5 6 7
namespace HostRefPoint {
constexpr int TopRight = 1;
constexpr int TopMiddle = 2;
constexpr int TopLeft = 3;
constexpr int MiddleLeft = 4;
constexpr int BottomLeft = 5;
constexpr int BottomMiddle = 6;
constexpr int BottomRight = 7;
constexpr int MiddleRight = 8;
constexpr int Center = 9;
}  // namespace HostRefPoint

// Filter codes of HostExportFile.
namespace HostExportFilter {
constexpr int CMX = 1793;  // the host's exchange format, a RIFF file
}  // namespace HostExportFilter

// Filter codes of HostLayerImport (0: the format told from the file).
namespace HostImportFilter {
constexpr int Drawing = 1795;  // the host's own drawings (here SVG drawings)
}  // namespace HostImportFilter

// Range codes of HostExportFile.
namespace HostExportRange {
constexpr int Selection = 2;  // the selected shapes
}  // namespace HostExportRange

class IHostDocument {
 public:
  virtual ~IHostDocument() = default;

  virtual int Unit() = 0;
  virtual void SetUnit(int unit) = 0;  // throws for an unknown code
  virtual int ReferencePoint() = 0;
  virtual void SetReferencePoint(int code) = 0;  // throws outside 1..9

  // Every change between BeginCommandGroup and EndCommandGroup is one undo
  // step named by the group. Groups nest: only the outermost one makes a
  // step. A group without changes is still a step.
  virtual void BeginCommandGroup(const std::string& name) = 0;
  virtual void EndCommandGroup() = 0;
  // Takes back the last count steps; throws when fewer exist or a command
  // group is open, and then changes nothing.
  virtual void Undo(int count) = 0;

  virtual void ClearSelection() = 0;
  // The document's drawing scale: 1 for 1:1.
  virtual double Scale() = 0;
  // The top-level shapes of the document's active page, all layers.
  virtual HostShapesRef Shapes() = 0;
  // The layer new shapes of this document are made on.
  virtual HostLayerRef ActiveLayer() = 0;
  // The file the document was opened from or last saved to, with its full
  // path; empty for a document never saved.
  virtual std::string FullFileName() = 0;
  // Writes the shapes of the range code in the format of the filter code
  // to the file (a native path), replacing it. Throws HostError when the
  // filter or range is not supported, there is nothing to export or the
  // file cannot be written; the file is then left as it was. The shapes
  // go in the order a recursive HostShapesFindAll of the selection lists
  // them, each curve's sub-paths in their own order.
  virtual void ExportFile(const std::string& fileName, int filter, int range) = 0;
  // The document's pages, the first page first. (A host without them throws.)
  virtual HostPagesRef AllPages();

  // (A host without them throws.)
  // The document's selection as one shape, and its shapes as a new range in
  // the order they were selected.
  virtual HostShapeRef SelectionShape();
  virtual HostShapeRangeRef SelectionRange();
  // The document's grid: its two values are the active page's width and
  // height.
  virtual HostGridRef Grid();
  // Asks the user for a click (a point) or an area (two corners) in the
  // document, in its unit. Returns 0 when the user gave one, 1 for Esc and
  // 2 when nothing came within timeoutSeconds; shift gives the modifier
  // keys held (1 Shift, 2 Ctrl, 4 Alt). snap and cursor are hints of the
  // host's.
  virtual int GetUserClick(double& x, double& y, int& shift, int timeoutSeconds, bool snap,
                           int cursor);
  virtual int GetUserArea(double& x1, double& y1, double& x2, double& y2, int& shift,
                          int timeoutSeconds, bool snap, int cursor);
  // Appends count pages of the last page's size with one layer each; returns
  // the first new page.
  virtual HostPageRef AppendPages(int count);
  virtual HostPageRef ActivePageObject();
  // Inserts count pages of the size after the page of the 1-based index
  // (before it), each with empty layers named as the active page's; the
  // active page stays. Returns the first new page.
  virtual HostPageRef AddPages(int count, bool before, int pageIndex, double width, double height);
  // The application the document belongs to.
  virtual HostApplicationRef Application();

  // A shape of the document's guides layer (HostGuides.h), and the rulers.
  virtual HostShapeRef GuidesShape();
  virtual HostRulersRef Rulers();
};

int HostGetDocumentUnit(const HostDocumentRef& document);
void HostSetDocumentUnit(const HostDocumentRef& document, int unit);
int HostGetReferencePoint(const HostDocumentRef& document);
void HostSetReferencePoint(const HostDocumentRef& document, int code);
void HostBeginCommandGroup(const HostDocumentRef& document, const std::string& name);
void HostEndCommandGroup(const HostDocumentRef& document);
void HostUndo(const HostDocumentRef& document, int count);
void HostClearSelection(const HostDocumentRef& document);
double HostDocumentScale(const HostDocumentRef& document);
HostShapesRef HostDocumentShapes(const HostDocumentRef& document);
// options and paletteOptions stand for the host's option objects; only
// "none" (0) is supported.
void HostExportFile(const HostDocumentRef& document, const std::string& fileName, int filter,
                    int range, int options = 0, int paletteOptions = 0);
// Number of shapes in the collection HostDocumentShapes gave.
int HostDocumentShapesCount(const HostShapesRef& documentShapes);
// Item index (from 1) of that collection.
HostShapeRef HostDocumentShapesItem(const HostShapesRef& documentShapes, int index);
HostLayerRef HostDocumentActiveLayer(const HostDocumentRef& document);
// The document's file name with its full path (empty when never saved).
std::string HostDocumentFileName(const HostDocumentRef& document);
// The document's file name without its folder (empty when never saved).
std::string HostDocumentValue46(const HostDocumentRef& document);
// The document's selection as one shape (HostSelectionShape of its
// application, for this document).
HostShapeRef HostDocumentSelection(const HostDocumentRef& document);
// The selected shapes of the document as a new range, in selection order.
HostShapeRangeRef HostDocumentRange(const HostDocumentRef& document);
HostApplicationRef HostApplicationOf(const HostDocumentRef& document);

// The document's grid object; its values 15 and 17 are the width and the
// height of the active page in the document's unit.
class IHostGrid {
 public:
  virtual ~IHostGrid() = default;
  virtual double Value15() = 0;
  virtual double Value17() = 0;
};
HostGridRef HostDocumentGrid(const HostDocumentRef& document);
double HostDocumentGridValue15(const HostGridRef& grid);
double HostDocumentGridValue17(const HostGridRef& grid);

// Results of HostGetUserClick and HostGetUserArea.
namespace HostUserInput {
constexpr int Done = 0;
constexpr int Escape = 1;
constexpr int TimedOut = 2;
}  // namespace HostUserInput

// A click or an area from the user (IHostDocument::GetUserClick); snap is a
// flag (-1 or 0).
int HostGetUserClick(const HostDocumentRef& document, double& x, double& y, int& shift,
                     int timeoutSeconds, int snap, int cursor);
int HostGetUserArea(const HostDocumentRef& document, double& x1, double& y1, double& x2,
                    double& y2, int& shift, int timeoutSeconds, int snap, int cursor);

}  // namespace zelk
