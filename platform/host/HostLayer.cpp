/*
 * Checks the layer reference and hands the work to the layer's virtual methods, first turning the
 * caller's arguments into the form those methods take: a corner and a size into two corners, a box
 * into a centre and radii, a row of text settings into one HostTextFormat. Default bodies of
 * optional IHostLayer methods stand here too and throw HostError, so a host overrides just what it
 * supports and a caller learns of a missing ability when it makes the call.
 */
#include "platform/host/HostLayer.h"

#include <cmath>
#include <string>

#include "platform/host/HostCurve.h"
#include "platform/host/HostShapes.h"

namespace zelk {

HostShapeRef HostCreateRectangle(const HostLayerRef& layer, double left, double top, double right,
                                 double bottom, double cornerUL, double cornerUR, double cornerLR,
                                 double cornerLL) {
  return HostNeed(layer, "layer")
      .CreateRectangle(left, top, right, bottom, cornerUL, cornerUR, cornerLR, cornerLL);
}

HostShapeRef HostCreateLayerShape46(const HostLayerRef& layer, double left, double bottom, double width, double height,
                                    double cornerUL, double cornerUR, double cornerLR, double cornerLL) {
  // The top edge is bottom + height because Y grows upwards: left 10, bottom 20, width 30, height
  // 5 gives the corners (10, 25) and (40, 20).
  return HostCreateRectangle(layer, left, bottom + height, left + width, bottom, cornerUL, cornerUR, cornerLR,
                             cornerLL);
}

HostShapeRef HostCreateEllipse2(const HostLayerRef& layer, double centerX, double centerY,
                                double radius1, double radius2, double startAngle,
                                double endAngle, int pie) {
  return HostNeed(layer, "layer")
      .CreateEllipse2(centerX, centerY, radius1, radius2, startAngle, endAngle, pie != 0);
}

HostShapeRef HostCreateLineSegment(const HostLayerRef& layer, double x1, double y1, double x2,
                                   double y2) {
  return HostNeed(layer, "layer").CreateLineSegment(x1, y1, x2, y2);
}

HostShapeRef HostCreateCurveShape(const HostLayerRef& layer, const HostCurveRef& curve) {
  // The layer receives the reference itself, not the object behind it, so the curve is checked
  // here before it is passed on.
  HostNeed(curve, "curve");
  return HostNeed(layer, "layer").CreateCurveShape(curve);
}

HostShapeRef HostCreateSpiral(const HostLayerRef& layer, double x1, double y1, double x2, double y2, int turns,
                              int kind, int growth) {
  return HostNeed(layer, "layer").CreateSpiral(x1, y1, x2, y2, turns, kind, growth);
}

int HostLayerValue50(const HostLayerRef& layer) { return HostNeed(layer, "layer").Index(); }

// These optional methods are not pure virtual, so a host class that lacks them still compiles and
// can be created; the failure comes as a HostError at the call.
std::string IHostLayer::Name() { throw HostError("The host's layers have no names."); }
HostShapeRef IHostLayer::CreateArtisticText(double, double, const std::string&, const HostTextFormat&) {
  throw HostError("The host makes no texts.");
}
HostShapeRef IHostLayer::CreateParagraphText(double, double, double, double, const std::string&,
                                             const HostTextFormat&) {
  throw HostError("The host makes no texts.");
}
void IHostLayer::Import(const std::string&, int, const HostImportOptionsRef&) {
  throw HostError("The host imports nothing.");
}
HostShapeRef IHostLayer::CreateSpiral(double, double, double, double, int, int, int) {
  throw HostError("The host makes no spirals.");
}

std::string HostLayerName(const HostLayerRef& layer) { return HostNeed(layer, "layer").Name(); }

void IHostLayer::Activate() { throw HostError("The host's layers cannot be activated."); }
void HostLayerActivate(const HostLayerRef& layer) { HostNeed(layer, "layer").Activate(); }

HostShapeRef HostCreateEllipse(const HostLayerRef& layer, double left, double top, double right,
                               double bottom, double startAngle, double endAngle, int pie) {
  IHostLayer& l = HostNeed(layer, "layer");
  // Absolute values let the two corners come in either order; the centre below is a plain mean and
  // does not depend on the order either.
  const double rx = std::abs(right - left) / 2, ry = std::abs(top - bottom) / 2;
  // A zero radius must be stopped here, because CreateEllipse2 reads a radius2 of 0 as a circle of
  // radius1 and would turn a flat box into a circle. Written as a negated comparison, the test
  // also rejects NaN.
  if (!(rx > 0) || !(ry > 0)) throw HostError("An ellipse needs a box with a width and a height.");
  // For left 0, top 10, right 40, bottom -10 the centre is (20, 0) and the radii are 20 and 10.
  return l.CreateEllipse2((left + right) / 2, (top + bottom) / 2, rx, ry, startAngle, endAngle, pie != 0);
}

namespace {

// Checks and packs the settings shared by both kinds of text, so that they accept the same values.
HostTextFormat Format(int languageID, int charSet, const std::string& fontName, double sizePoints,
                      int bold, int italic, int underline, int alignment) {
  // The alignment codes run without gaps from 0 to 6, so a range test is enough; a new code
  // outside that range needs this test changed.
  if (alignment < HostTextAlign::None || alignment > HostTextAlign::Mixed)
    throw HostError("Unknown text alignment " + std::to_string(alignment) + ".");
  // Zero passes, as it asks for the host's default size; NaN fails the comparison and throws like
  // a negative size.
  if (!(sizePoints >= 0)) throw HostError("A font size cannot be negative.");
  // The values fill HostTextFormat by position, so their order must follow its fields. The last
  // four are all int, and a swap among them would compile unnoticed.
  return {languageID, charSet, fontName, sizePoints, bold, italic, underline, alignment};
}

}  // namespace

HostShapeRef HostCreateArtisticText(const HostLayerRef& layer, double left, double bottom,
                                    const std::string& text, int languageID, int charSet,
                                    const std::string& fontName, double sizePoints, int bold,
                                    int italic, int underline, int alignment) {
  IHostLayer& l = HostNeed(layer, "layer");
  return l.CreateArtisticText(left, bottom, text,
                              Format(languageID, charSet, fontName, sizePoints, bold, italic, underline, alignment));
}

HostShapeRef HostCreateParagraphText(const HostLayerRef& layer, double left, double top,
                                     double right, double bottom, const std::string& text,
                                     int languageID, int charSet, const std::string& fontName,
                                     double sizePoints, int bold, int italic, int underline,
                                     int alignment) {
  IHostLayer& l = HostNeed(layer, "layer");
  return l.CreateParagraphText(left, top, right, bottom, text,
                               Format(languageID, charSet, fontName, sizePoints, bold, italic, underline, alignment));
}

void HostLayerImport(const HostLayerRef& layer, const std::string& fileName, int filter,
                     const HostImportOptionsRef& options) {
  // The options go on unchecked because an import may be made without them.
  HostNeed(layer, "layer").Import(fileName, filter, options);
}

void HostImportOptionsSet22(const HostImportOptionsRef& options, int value) {
  HostNeed(options, "import options").SetOption22(value);
}

HostShapesRef IHostLayer::LayerShapes() { throw HostError("The host lists no shapes of a layer."); }
HostShapesRef HostLayerShapes64(const HostLayerRef& layer) { return HostNeed(layer, "layer").LayerShapes(); }
int HostLayerShapesCount(const HostShapesRef& layerShapes) { return HostNeed(layerShapes, "shapes").Count(); }
}  // namespace zelk
