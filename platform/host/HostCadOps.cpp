// Host operations the CAD tools call on shapes, ranges, fills, outlines,
// guidelines, the rulers and dimensions: the thin functions over the
// object model, and what an object model without them answers.

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/host/HostDimension.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostGuides.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"

namespace zelk {

namespace {
// The range functions below share this check, so a missing range is reported under the same name
// by each of them.
IHostShapeRange& NeedRange(const HostShapeRangeRef& range) { return HostNeed(range, "shape range"); }
// Common answer of the default range transforms below. They are not pure virtual, so a host can be
// built without them and fails only when one is called.
[[noreturn]] void NoRangeTransforms() { throw HostError("The host cannot transform ranges."); }
}  // namespace

// ---- Shapes ---------------------------------------------------------------------

void HostShapeOp73(const HostShapeRef& shape) { HostBreakApart(shape); }

HostShapeRangeRef HostShapeOp155(const HostShapeRef& shape, double dx, double dy) {
  return HostDuplicateAsRange(shape, dx, dy);
}

HostShapeRef HostDocumentShapesItem(const HostShapesRef& documentShapes, int index) {
  // The index goes on as it is; its bounds are the collection's to check.
  return HostNeed(documentShapes, "shapes").Item(index);
}

// ---- Ranges -----------------------------------------------------------------------

void IHostShapeRange::Move(double, double) { NoRangeTransforms(); }
// Each transform is overridden on its own. A host that wants HostRangeSetValue50 and
// HostRangeSetValue52 to work has to supply both GetRotationCenter and SetRotationCenter, because
// those functions call the one and then the other.
void IHostShapeRange::SetPosition(double, double) { NoRangeTransforms(); }
void IHostShapeRange::SetSize(double, double) { NoRangeTransforms(); }
void IHostShapeRange::Skew(double, double) { NoRangeTransforms(); }
void IHostShapeRange::Mirror(bool, bool) { NoRangeTransforms(); }
void IHostShapeRange::GetRotationCenter(double&, double&) { NoRangeTransforms(); }
void IHostShapeRange::SetRotationCenter(double, double) { NoRangeTransforms(); }
void IHostShapeRange::RotateAbout(double, double, double) { NoRangeTransforms(); }

void HostRangeOp23(const HostShapeRangeRef& range, double dx, double dy) { NeedRange(range).Move(dx, dy); }
void HostRangeSetPosition(const HostShapeRangeRef& range, double x, double y) {
  NeedRange(range).SetPosition(x, y);
}

// Worked out from the bounding box, so it needs none of the optional transforms. Y grows upwards,
// hence top minus bottom: a box from 10 to 40 across and from 5 to 25 up gives 30 x 20.
void HostRangeGetSize(const HostShapeRangeRef& range, double& width, double& height) {
  const HostBox b = NeedRange(range).Box();
  width = b.Right - b.Left;
  height = b.Top - b.Bottom;
}

void HostRangeSetSize(const HostShapeRangeRef& range, double width, double height) {
  NeedRange(range).SetSize(width, height);
}

void HostRangeOp37(const HostShapeRangeRef& range, double angleX, double angleY) {
  NeedRange(range).Skew(angleX, angleY);
}

// The code is a pair of bits handed to Mirror as two flags: 1 sets the first, 2 the second, 3
// both. Zero would mirror nothing and is refused along with everything above 3.
void HostRangeOp40(const HostShapeRangeRef& range, int code) {
  // Fetched before the code is looked at, so a missing range is dealt with ahead of a bad code.
  IHostShapeRange& r = NeedRange(range);
  if (code < 1 || code > 3) throw HostError("Unknown mirror code " + std::to_string(code) + ".");
  r.Mirror((code & 1) != 0, (code & 2) != 0);
}

// The host gives the rotation centre only as a pair, so the y half is read and dropped;
// HostRangeGetValue51 is the counterpart for y.
double HostRangeGetValue49(const HostShapeRangeRef& range) {
  double x = 0, y = 0;
  NeedRange(range).GetRotationCenter(x, y);
  return x;
}

double HostRangeGetValue51(const HostShapeRangeRef& range) {
  double x = 0, y = 0;
  NeedRange(range).GetRotationCenter(x, y);
  return y;
}

// Moves the rotation centre in x alone. The setter takes both coordinates, so the present y is
// read first and written back. With the centre at (3, 7), passing 5 leaves it at (5, 7).
void HostRangeSetValue50(const HostShapeRangeRef& range, double x) {
  IHostShapeRange& r = NeedRange(range);
  double cx = 0, cy = 0;
  r.GetRotationCenter(cx, cy);
  r.SetRotationCenter(x, cy);
}

// The same read and write back for y, keeping x. Calling both setters in turn places the centre
// fully, in either order, at the price of two reads and two writes.
void HostRangeSetValue52(const HostShapeRangeRef& range, double y) {
  IHostShapeRange& r = NeedRange(range);
  double cx = 0, cy = 0;
  r.GetRotationCenter(cx, cy);
  r.SetRotationCenter(cx, y);
}

// The pivot comes from the caller; the range's own rotation centre is not consulted here.
void HostRangeRotateAbout(const HostShapeRangeRef& range, double angle, double x, double y) {
  NeedRange(range).RotateAbout(angle, x, y);
}

// ---- Fills and outlines ---------------------------------------------------------

void IHostFill::CopyFrom(IHostFill&) { throw HostError("The host cannot copy fills."); }
// Like the fill default, this answers for a host that has outlines but no way to copy one onto
// another.
void IHostOutline::CopyFrom(IHostOutline&) { throw HostError("The host cannot copy outlines."); }

void HostFillCopyFrom(const HostFillRef& fill, const HostFillRef& source) {
  // The source is resolved first, so both objects are known to be there before the target starts
  // to change.
  IHostFill& from = HostNeed(source, "source fill");
  HostNeed(fill, "fill").CopyFrom(from);
}

void HostOutlineCopyFrom(const HostOutlineRef& outline, const HostOutlineRef& source) {
  // Same order as for fills: source first, then the outline that is overwritten.
  IHostOutline& from = HostNeed(source, "source outline");
  HostNeed(outline, "outline").CopyFrom(from);
}

// ---- Guidelines and rulers ------------------------------------------------------

HostGuideRef IHostShape::Guide() { throw HostError("The shape is not a guideline."); }
// A document without guidelines or rulers throws instead of giving an empty reference, so callers
// that get a result from these defaults' overrides need not treat the throw as an empty one.
HostShapeRef IHostDocument::GuidesShape() { throw HostError("The host gives no guidelines."); }
HostRulersRef IHostDocument::Rulers() { throw HostError("The host gives no rulers."); }

// Asking an ordinary shape throws, as the default Guide does; the call is no silent test for
// whether a shape is a guideline.
HostGuideRef HostShapeObject97(const HostShapeRef& shape) { return HostNeed(shape, "shape").Guide(); }
// Takes the guideline that HostShapeObject97 returned, not the shape.
int HostShapeObject97Value(const HostGuideRef& guide) { return HostNeed(guide, "guideline").Orientation(); }
HostShapeRef HostDocumentShape107(const HostDocumentRef& document) {
  return HostNeed(document, "document").GuidesShape();
}
HostRulersRef HostDocumentRulers(const HostDocumentRef& document) { return HostNeed(document, "document").Rulers(); }
int HostRulerUnit(const HostRulersRef& rulers) { return HostNeed(rulers, "rulers").Unit(); }

HostShapesRef HostLayerShapes(const HostLayerRef& layer) { return HostNeed(layer, "layer").LayerShapes(); }

// ---- Snap points and dimensions --------------------------------------------------

namespace {

// A point of its own, not snapped to any shape.
class FreeSnapPoint : public IHostSnapPoint {
 public:
  // The coordinates are fixed here for good: there is no setter and no link to a shape, so moving
  // shapes later leaves the point where it was.
  FreeSnapPoint(double x, double y) : x_(x), y_(y) {}
  double X() override { return x_; }
  double Y() override { return y_; }

 private:
  double x_, y_;
};

}  // namespace

HostSnapPointRef HostCreateSnapPoint(const HostApplicationRef& app, double x, double y) {
  // The application is only checked. The point is built here without the host's help.
  HostNeed(app, "application");
  // NaN and both infinities stop here, so a FreeSnapPoint holds finite coordinates from the start.
  if (!std::isfinite(x) || !std::isfinite(y)) throw HostError("A snap point needs finite coordinates.");
  return std::make_shared<FreeSnapPoint>(x, y);
}

// A layer that can draw dimensions overrides this. It gets one spec object, so a new setting
// changes the struct and not the virtual signature.
HostShapeRef IHostLayer::CreateLinearDimension(const HostLinearDimensionSpec&) {
  throw HostError("The host makes no dimensions.");
}

// Packs the long argument list into a spec and hands it to the layer. The int switches become
// bools, any non-zero value counting as on, so -1 and 1 mean the same.
HostShapeRef HostCreateLinearDimension(const HostLayerRef& layer, int kind, const HostSnapPointRef& point1,
                                       const HostSnapPointRef& point2, int textCentered, double textX, double textY,
                                       int style, int precision, int showUnits, int units, int placement,
                                       int horizontalText, int boxedText, int leadingZero, const std::string& prefix,
                                       const std::string& suffix, double outlineWidth, const HostArrowHeadRef& arrow,
                                       const HostColorRef& outlineColor, const std::string& fontName,
                                       double sizePoints, const HostColorRef& textColor) {
  // Layer and both snap points are checked before anything is built. The arrow and the two colours
  // are passed on as given, even when empty, and so are the codes for kind, style, units and
  // placement.
  IHostLayer& l = HostNeed(layer, "layer");
  HostNeed(point1, "snap point");
  HostNeed(point2, "snap point");
  HostLinearDimensionSpec spec;
  spec.Kind = kind;
  spec.Point1 = point1;
  spec.Point2 = point2;
  spec.TextCentered = textCentered != 0;
  spec.TextX = textX;
  spec.TextY = textY;
  spec.Style = style;
  spec.Precision = precision;
  spec.ShowUnits = showUnits != 0;
  spec.Units = units;
  spec.Placement = placement;
  spec.HorizontalText = horizontalText != 0;
  spec.BoxedText = boxedText != 0;
  spec.LeadingZero = leadingZero != 0;
  spec.Prefix = prefix;
  spec.Suffix = suffix;
  spec.OutlineWidth = outlineWidth;
  spec.Arrow = arrow;
  spec.OutlineColor = outlineColor;
  spec.FontName = fontName;
  spec.SizePoints = sizePoints;
  spec.TextColor = textColor;
  return l.CreateLinearDimension(spec);
}

// Builds the label in steps: convert, print, tidy the sign, drop the leading zero, add the unit,
// then wrap in prefix and suffix. For 12.7 mm in inches with precision 2, no leading zero and
// units shown, 0.5 prints as "0.50", becomes ".50" and ends as ".50 in".
std::string HostDimensionText(double distanceMM, int precision, bool showUnits, int units, bool leadingZero,
                              const std::string& prefix, const std::string& suffix) {
  if (precision < 0 || precision > 10) throw HostError("A dimension's precision lies between 0 and 10.");
  double value = 0;
  const char* name = "";
  // The distance comes in millimetres whatever the unit, so each case converts from there: 1500
  // gives 1.5 in metres. An unknown code throws even when the unit name would not be shown.
  switch (units) {
    case HostDimensionUnit::Millimeter: value = distanceMM, name = "mm"; break;
    case HostDimensionUnit::Meter: value = distanceMM / 1000, name = "m"; break;
    case HostDimensionUnit::Inch: value = distanceMM / 25.4, name = "in"; break;
    default: throw HostError("Unknown dimension unit " + std::to_string(units) + ".");
  }
  // With ten decimals and the point, 52 characters are left for sign and whole digits; snprintf
  // cuts off anything longer instead of overrunning.
  char buffer[64];
  // The tests below look for a dot, so they count on a numeric locale that uses one as decimal
  // sign.
  std::snprintf(buffer, sizeof buffer, "%.*f", precision, value);
  std::string text = buffer;
  // At precision 2, -0.004 prints as "-0.00"; it has no digit but zero, so the minus goes. -0.25
  // contains other digits and keeps its sign.
  if (text == "-0" || text.rfind("-0.", 0) == 0) {
    // No minus before a value that rounds to nothing.
    if (text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  }
  // Comes after the sign step, so a value that rounded to nothing is shortened as well, from
  // "0.00" to ".00". A bare "0" at precision 0 has no point and stays whole.
  if (!leadingZero && text.rfind("0.", 0) == 0) text.erase(0, 1);
  // Added last, so that the edits above see only the number. The suffix therefore follows the unit
  // name.
  if (showUnits) text += std::string(" ") + name;
  return prefix + text + suffix;
}

}  // namespace zelk
