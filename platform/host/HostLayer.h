#pragma once
// A layer of a page: new shapes are made on it.

#include <string>

#include "platform/host/HostTypes.h"

namespace zelk {

// Alignment codes of texts: how the text's lines stand to its anchor (an
// artistic text) or to its frame (a paragraph text).
namespace HostTextAlign {
constexpr int None = 0;      // as Left
constexpr int Left = 1;      // lines start at the anchor
constexpr int Right = 2;     // lines end at the anchor
constexpr int Center = 3;    // lines are centred on the anchor
constexpr int Full = 4;      // justified: shown as Left here
constexpr int Force = 5;     // force-justified: shown as Left here
constexpr int Mixed = 6;     // no single alignment: shown as Left here
}  // namespace HostTextAlign

// How a new text is written. A size of 0 takes the host's default size;
// bold, italic and underline take the host's codes (0 off, -1 or 1 on, -2
// and 7 "as the default"). Font names the host does not have fall back to
// its default font.
struct HostTextFormat {
  int LanguageID = 0;
  int CharSet = -1;
  std::string FontName;
  double SizePoints = 0;
  int Bold = -2, Italic = -2, Underline = 7;
  int Alignment = HostTextAlign::None;
};

// An import's settings (a structure of the host's): options are set by
// their number.
class IHostImportOptions {
 public:
  virtual ~IHostImportOptions() = default;
  // Sets option 22 (whether the file is linked instead of embedded; only 0,
  // embedded, is supported here).
  virtual void SetOption22(int value) = 0;
};

class IHostLayer {
 public:
  virtual ~IHostLayer() = default;

  // A rectangle between two opposite corners; the corner values round the
  // corners and must be 0.
  virtual HostShapeRef CreateRectangle(double left, double top, double right, double bottom,
                                       double cornerUL, double cornerUR, double cornerLR,
                                       double cornerLL) = 0;
  // An ellipse about a centre with two radii (radius2 0: a circle of
  // radius1). Only the full ellipse (angles 0 to 360, not a pie) is made.
  virtual HostShapeRef CreateEllipse2(double centerX, double centerY, double radius1,
                                      double radius2, double startAngle, double endAngle,
                                      bool pie) = 0;
  // A curve shape of one straight segment.
  virtual HostShapeRef CreateLineSegment(double x1, double y1, double x2, double y2) = 0;
  // A curve shape holding a copy of the curve.
  virtual HostShapeRef CreateCurveShape(const HostCurveRef& curve) = 0;
  // The layer's position among the layers of its page, 1 for the bottom one.
  virtual int Index() = 0;

  // (A host without them throws.)
  virtual std::string Name();
  // An artistic text: one line per line of text, its first baseline
  // starting at (left, bottom) as its alignment says.
  virtual HostShapeRef CreateArtisticText(double left, double bottom, const std::string& text,
                                          const HostTextFormat& format);
  // A paragraph text: the text wrapped to the frame, from its top.
  virtual HostShapeRef CreateParagraphText(double left, double top, double right, double bottom,
                                           const std::string& text, const HostTextFormat& format);
  // Imports a picture file (BMP or PNG) as a bitmap shape, or a drawing as
  // one group of its shapes, on the layer; the new shape becomes the active
  // shape. filter 0 tells the format from the file, HostImportFilter::Drawing
  // takes drawings only. Throws HostError for a file that cannot be read.
  virtual void Import(const std::string& fileName, int filter, const HostImportOptionsRef& options);
  // The layer's top-level shapes (a live collection).
  virtual HostShapesRef LayerShapes();

  // A linear dimension on the layer (HostDimension.h).
  virtual HostShapeRef CreateLinearDimension(const HostLinearDimensionSpec& spec);
  // Makes the layer the one new shapes go to (its page's and the
  // document's active layer).
  virtual void Activate();
  // A spiral in the box between two opposite corners: one open curve of
  // `turns` turns (1 to 100,000) from the box's centre out to the middle of
  // its right edge, its distance from the centre growing evenly with the
  // angle (in a square box the turns lie half side / turns apart), turning
  // counter-clockwise from +X and stretched to the box's width and height.
  // Only the symmetric kind (0) with even growth (100) is made.
  virtual HostShapeRef CreateSpiral(double x1, double y1, double x2, double y2, int turns, int kind, int growth);
};

HostShapeRef HostCreateRectangle(const HostLayerRef& layer, double left, double top, double right,
                                 double bottom, double cornerUL = 0, double cornerUR = 0,
                                 double cornerLR = 0, double cornerLL = 0);
// A rectangle from its lower left corner and its size, with the corner
// values of HostCreateRectangle.
HostShapeRef HostCreateLayerShape46(const HostLayerRef& layer, double left, double bottom, double width, double height,
                                    double cornerUL = 0, double cornerUR = 0, double cornerLR = 0, double cornerLL = 0);
HostShapeRef HostCreateEllipse2(const HostLayerRef& layer, double centerX, double centerY,
                                double radius1, double radius2 = 0, double startAngle = 0,
                                double endAngle = 360, int pie = 0);
HostShapeRef HostCreateLineSegment(const HostLayerRef& layer, double x1, double y1, double x2,
                                   double y2);
HostShapeRef HostCreateCurveShape(const HostLayerRef& layer, const HostCurveRef& curve);
// A spiral in a box (IHostLayer::CreateSpiral).
HostShapeRef HostCreateSpiral(const HostLayerRef& layer, double x1, double y1, double x2, double y2, int turns,
                              int kind, int growth);
// The integer the host reports for a layer: its position on its page.
int HostLayerValue50(const HostLayerRef& layer);
std::string HostLayerName(const HostLayerRef& layer);
void HostLayerActivate(const HostLayerRef& layer);
// The ellipse inscribed in the box between two opposite corners (angles 0
// to 360 and no pie only). A box without width or height throws.
HostShapeRef HostCreateEllipse(const HostLayerRef& layer, double left, double top, double right,
                               double bottom, double startAngle = 0, double endAngle = 360,
                               int pie = 0);
// alignment: HostTextAlign; size in points (0: the host's default).
HostShapeRef HostCreateArtisticText(const HostLayerRef& layer, double left, double bottom,
                                    const std::string& text, int languageID = 0, int charSet = -1,
                                    const std::string& fontName = "", double sizePoints = 0,
                                    int bold = -2, int italic = -2, int underline = 7,
                                    int alignment = HostTextAlign::None);
HostShapeRef HostCreateParagraphText(const HostLayerRef& layer, double left, double top,
                                     double right, double bottom, const std::string& text,
                                     int languageID = 0, int charSet = -1,
                                     const std::string& fontName = "", double sizePoints = 0,
                                     int bold = -2, int italic = -2, int underline = 7,
                                     int alignment = HostTextAlign::None);
// Imports the file onto the layer (see IHostLayer::Import); the new shape
// is HostActiveShape afterwards. options may be empty.
void HostLayerImport(const HostLayerRef& layer, const std::string& fileName, int filter = 0,
                     const HostImportOptionsRef& options = nullptr);
HostShapesRef HostLayerShapes64(const HostLayerRef& layer);
void HostImportOptionsSet22(const HostImportOptionsRef& options, int value);
// The layer's top-level shapes (IHostLayer::LayerShapes), and how many.
HostShapesRef HostLayerShapes(const HostLayerRef& layer);
int HostLayerShapesCount(const HostShapesRef& layerShapes);

}  // namespace zelk
