/*
 * Lets callers work with shapes through free functions that take a handle, turn it into an object
 * and pass the work to its virtual methods. The defaults of the optional methods stand here too
 * and throw HostError, so a host overrides what it supports and a call to the rest stops with a
 * message instead of a made-up result. Functions that change one coordinate or one side read the
 * pair first and write both values back, because the object takes them only together. Arguments
 * are checked before the call that changes the shape. Nothing is stored here: state such as the
 * selection or the reference point lies behind the objects.
 */
#include "platform/host/HostShape.h"

namespace zelk {

namespace {
// Shape handles become references here, and the word "shape" goes along to HostNeed to name what
// was expected. The reference is meant for use within one call; the functions below fetch it anew
// each time and keep none.
IHostShape& Need(const HostShapeRef& shape) { return HostNeed(shape, "shape"); }
}  // namespace

int HostShapeType(const HostShapeRef& shape) { return Need(shape).Type(); }
HostShapesRef HostShapeShapes(const HostShapeRef& shape) { return Need(shape).Shapes(); }
HostCurveRef HostShapeCurve(const HostShapeRef& shape) { return Need(shape).Curve(); }
void HostConvertToCurves(const HostShapeRef& shape) { Need(shape).ConvertToCurves(); }
void HostSetPosition(const HostShapeRef& shape, double x, double y) {
  Need(shape).SetPosition(x, y);
}

double HostGetSizeWidth(const HostShapeRef& shape) {
  const HostBox b = Need(shape).Box();
  return b.Right - b.Left;
}

// Top is the larger Y, so the difference is taken this way round to be positive: Top 25 and Bottom
// 5 give 20.
double HostGetSizeHeight(const HostShapeRef& shape) {
  const HostBox b = Need(shape).Box();
  return b.Top - b.Bottom;
}

// Each of the four edge functions asks for the box anew. Edges that must belong together, read
// while the shape may change, are better taken from one HostShapeGetBoundingBox call.
double HostBoxLeft(const HostShapeRef& shape) { return Need(shape).Box().Left; }
double HostBoxRight(const HostShapeRef& shape) { return Need(shape).Box().Right; }
double HostBoxTop(const HostShapeRef& shape) { return Need(shape).Box().Top; }
double HostBoxBottom(const HostShapeRef& shape) { return Need(shape).Box().Bottom; }

HostShapeRef HostDuplicateShape(const HostShapeRef& shape, double dx, double dy) {
  return Need(shape).Duplicate(dx, dy);
}

void HostDeleteShape(const HostShapeRef& shape) { Need(shape).Delete(); }
void HostSelectShape(const HostShapeRef& shape) { Need(shape).AddToSelection(); }
HostFillRef HostShapeFill(const HostShapeRef& shape) { return Need(shape).Fill(); }
HostOutlineRef HostShapeOutline(const HostShapeRef& shape) { return Need(shape).Outline(); }
std::string HostGetShapeName(const HostShapeRef& shape) { return Need(shape).Name(); }
void HostSetShapeName(const HostShapeRef& shape, const std::string& name) {
  Need(shape).SetName(name);
}
HostTextRangeRef HostTextStory(const HostShapeRef& shape) { return Need(shape).TextStory(); }

HostLayerRef HostShapeLayer(const HostShapeRef& shape) { return Need(shape).Layer(); }
HostShapeRangeRef HostShapeAllShapes(const HostShapeRef& shape) { return Need(shape).AllShapes(); }
HostShapeRef HostShapeValue101(const HostShapeRef& shape) { return Need(shape).EffectControl(); }
HostShapeRangeRef HostShapeEffectRange(const HostShapeRef& shape) { return Need(shape).EffectShapes(); }
bool HostShapeLocked(const HostShapeRef& shape) { return Need(shape).Locked(); }

// Throwing keeps a caller from taking its untouched x and y for a real position.
void IHostShape::GetPosition(double&, double&) { throw HostError("The host gives no shape positions."); }
HostShapeRef IHostShape::GroupSelection() { throw HostError("Only the selection can be grouped this way."); }
void IHostShape::SetUniformTransparency(int) { throw HostError("The host has no transparency."); }

// The object gives both coordinates at once; the other one is dropped. The point is the shape's
// reference point, which need not be a corner of its box.
double HostGetPositionX(const HostShapeRef& shape) {
  double x = 0, y = 0;
  Need(shape).GetPosition(x, y);
  return x;
}

double HostGetPositionY(const HostShapeRef& shape) {
  double x = 0, y = 0;
  Need(shape).GetPosition(x, y);
  return y;
}

HostShapeRef HostGroupSelection(const HostShapeRef& selection) { return Need(selection).GroupSelection(); }

// The range is tested before the handle is used, and both ends belong to it: 0 and 100 pass, -1
// and 101 throw.
void HostSetTransparency24(const HostShapeRef& shape, int percent) {
  if (percent < 0 || percent > 100) throw HostError("A transparency lies between 0 and 100.");
  Need(shape).SetUniformTransparency(percent);
}

// Unlike the uniform transparency, this setting and the next have defaults that do nothing, so a
// host that does not know them lets the calls pass without an error.
void HostTransparencyOp29(const HostShapeRef& shape) { Need(shape).SetTransparencyMerge(); }
void HostSetTransparency31(const HostShapeRef& shape, int code) { Need(shape).SetTransparencyAppliesTo(code); }

void IHostShape::Move(double, double) { throw HostError("The host cannot move this shape."); }
void IHostShape::Stretch(double, double, bool) { throw HostError("The host cannot stretch this shape."); }
void IHostShape::SetSize(double, double) { throw HostError("The host cannot size this shape."); }
double IHostShape::RotationAngle() { throw HostError("The host gives no rotation angles."); }
void IHostShape::SetRotationAngle(double) { throw HostError("The host cannot turn this shape."); }
void IHostShape::GetRotationCenter(double&, double&) { throw HostError("The host gives no rotation centres."); }
void IHostShape::SetRotationCenter(double, double) { throw HostError("The host gives no rotation centres."); }
void IHostShape::MoveToLayer(const HostLayerRef&) { throw HostError("The host cannot move shapes between layers."); }
HostShapeRangeRef IHostShape::BreakApart() { throw HostError("The host cannot break shapes apart."); }
HostShapeRangeRef IHostShape::AsRange() { throw HostError("The host gives no ranges of shapes."); }
HostLinkRef IHostShape::Link() { throw HostError("The host's shapes have no links."); }
HostTextRef IHostShape::TextObject() { throw HostError("The shape is not a text."); }
// An empty result already means that nothing is left of the target, so a host without booleans has
// to throw to be told apart from that.
HostShapeRef IHostShape::Boolean(BooleanKind, const HostShapeRef&, bool, bool) {
  throw HostError("The host has no booleans.");
}

void HostMoveShape(const HostShapeRef& shape, double dx, double dy) { Need(shape).Move(dx, dy); }

// A move by (0, 0) must still reach Move, because callers use it to learn from the exception
// whether the shape exists. A shortcut for zero distances would break that test.
void HostShapeOp34(const HostShapeRef& shape, double dx, double dy, double third, double fourth) {
  IHostShape& s = Need(shape);
  if (third != 0 || fourth != 0) throw HostError("Only moves are supported.");
  s.Move(dx, dy);
}

// Any non-zero flag counts as true, so the callers' -1 works as well as 1.
void HostStretchShape(const HostShapeRef& shape, double factorX, double factorY, int stretchCharacters) {
  Need(shape).Stretch(factorX, factorY, stretchCharacters != 0);
}

void HostSetSize(const HostShapeRef& shape, double width, double height) { Need(shape).SetSize(width, height); }

// SetSize takes both sides, so the height is read from the box and handed back: a shape of 40 by
// 25 given width 80 gets SetSize(80, 25). The proportions therefore change.
void HostSetSizeWidth(const HostShapeRef& shape, double width) {
  IHostShape& s = Need(shape);
  const HostBox b = s.Box();
  s.SetSize(width, b.Top - b.Bottom);
}

void HostSetSizeHeight(const HostShapeRef& shape, double height) {
  IHostShape& s = Need(shape);
  const HostBox b = s.Box();
  s.SetSize(b.Right - b.Left, height);
}

// Reading and writing both use the reference point, so y stays put whatever that point is: from
// (10, 20), x = 50 gives SetPosition(50, 20). A box edge in place of the position would shift the
// shape when the reference point lies elsewhere.
void HostSetPositionX(const HostShapeRef& shape, double x) {
  IHostShape& s = Need(shape);
  double px = 0, py = 0;
  s.GetPosition(px, py);
  s.SetPosition(x, py);
}

void HostSetPositionY(const HostShapeRef& shape, double y) {
  IHostShape& s = Need(shape);
  double px = 0, py = 0;
  s.GetPosition(px, py);
  s.SetPosition(px, y);
}

double HostGetRotationAngle(const HostShapeRef& shape) { return Need(shape).RotationAngle(); }
// The angle is handed on as it comes, not reduced to a full turn: adding 20 to a shape at 350
// passes 370.
void HostRotateShape(const HostShapeRef& shape, double angle) { Need(shape).SetRotationAngle(angle); }
void HostSetRotationAngle(const HostShapeRef& shape, double angle) { Need(shape).SetRotationAngle(angle); }

double HostGetRotationCenterX(const HostShapeRef& shape) {
  double x = 0, y = 0;
  Need(shape).GetRotationCenter(x, y);
  return x;
}

double HostGetRotationCenterY(const HostShapeRef& shape) {
  double x = 0, y = 0;
  Need(shape).GetRotationCenter(x, y);
  return y;
}

// Writing one coordinate sets the whole centre. If none was set before, the y written back is that
// of the box's centre at this moment. HostShapeSetPoint124 sets both in one call.
void HostSetRotationCenterX(const HostShapeRef& shape, double x) {
  IHostShape& s = Need(shape);
  double cx = 0, cy = 0;
  s.GetRotationCenter(cx, cy);
  s.SetRotationCenter(x, cy);
}

void HostSetRotationCenterY(const HostShapeRef& shape, double y) {
  IHostShape& s = Need(shape);
  double cx = 0, cy = 0;
  s.GetRotationCenter(cx, cy);
  s.SetRotationCenter(cx, y);
}

// The layer is checked before the shape is touched; the reference is not kept, since MoveToLayer
// takes the handle itself.
void HostMoveToLayer(const HostShapeRef& shape, const HostLayerRef& layer) {
  HostNeed(layer, "layer");
  Need(shape).MoveToLayer(layer);
}

// Not to be confused with HostShapeRange131 below: this one splits the shape, while that one only
// lists the shapes it stands for.
HostShapeRangeRef HostShapeRange133(const HostShapeRef& shape) { return HostBreakApart(shape); }
HostShapeRangeRef HostShapeRange131(const HostShapeRef& shape) { return Need(shape).AsRange(); }
HostLinkRef HostShapeObject108(const HostShapeRef& shape) { return Need(shape).Link(); }
// Works on the link, not the shape, so callers fetch the link with HostShapeObject108 first.
void HostShapeObject108Flag(const HostLinkRef& link, int value) { HostNeed(link, "link").SetFlag(value); }
void HostShapeObject108Text(const HostLinkRef& link, const std::string& address) {
  HostNeed(link, "link").SetAddress(address);
}

// The first argument cuts and the second is cut, so swapping them changes the result. With a
// target from x = 0 to 10 and a cutter over its part from 0 to 4, the part from 4 to 10 is left;
// HostShapeBoolean77 would leave 0 to 4.
HostShapeRef HostShapeBoolean76(const HostShapeRef& shape, const HostShapeRef& target, int keepShape,
                                int keepTarget) {
  HostNeed(target, "target shape");
  return Need(shape).Boolean(IHostShape::BooleanKind::TargetLessThis, target, keepShape != 0, keepTarget != 0);
}

HostShapeRef HostShapeBoolean77(const HostShapeRef& shape, const HostShapeRef& target, int keepShape,
                                int keepTarget) {
  HostNeed(target, "target shape");
  return Need(shape).Boolean(IHostShape::BooleanKind::TargetInsideThis, target, keepShape != 0, keepTarget != 0);
}

// The outputs are written last, so a throw leaves the caller's variables as they were. A box with
// Left 10, Bottom 5, Right 40 and Top 25 gives x = 10, y = 5, width 30 and height 20.
void HostShapeGetBoundingBox(const HostShapeRef& shape, double& x, double& y, double& width,
                             double& height, int mode) {
  IHostShape& s = Need(shape);
  if (mode != 0) throw HostError("Only the geometry's box is available.");
  const HostBox b = s.Box();
  x = b.Left;
  y = b.Bottom;
  width = b.Right - b.Left;
  height = b.Top - b.Bottom;
}
HostShapeRangeRef IHostShape::DuplicateAsRange(double, double) { throw HostError("The host cannot duplicate this shape as a range."); }
HostShapeRangeRef HostBreakApart(const HostShapeRef& shape) { return Need(shape).BreakApart(); }
HostShapeRangeRef HostDuplicateAsRange(const HostShapeRef& shape, double dx, double dy) {
  return Need(shape).DuplicateAsRange(dx, dy);
}
void HostShapeOp45(const HostShapeRef& shape) { Need(shape); }
HostShapeRef IHostShape::CopyRef() { throw HostError("Only the selection stands for several shapes this way."); }
HostShapeRef HostShapeCopyRef(const HostShapeRef& selection) { return Need(selection).CopyRef(); }

// Returning false would read as "the shapes lie apart", so a host that cannot compare them throws.
bool IHostShape::Overlaps(const HostShapeRef&) { throw HostError("The host cannot compare areas."); }
void IHostShape::Skew(double, double) { throw HostError("The host cannot skew this shape."); }
void IHostShape::PlaceBehind(const HostShapeRef&) { throw HostError("The host cannot restack this shape."); }
void IHostShape::RemoveFromSelection() { throw HostError("The host cannot deselect this shape."); }
HostEffectRef IHostShape::CreateContour(const HostContourSpec&) { throw HostError("The host makes no contours."); }
HostEffectRef IHostShape::CreateExtrude(const HostExtrudeSpec&) { throw HostError("The host makes no extrusions."); }

HostShapeRef HostShapeBoolean75(const HostShapeRef& shape, const HostShapeRef& target, int keepShape, int keepTarget) {
  HostNeed(target, "target shape");
  return Need(shape).Boolean(IHostShape::BooleanKind::Union, target, keepShape != 0, keepTarget != 0);
}

bool HostShapeOp52(const HostShapeRef& shape, const HostShapeRef& other) {
  HostNeed(other, "other shape");
  return Need(shape).Overlaps(other);
}

// Both angles pass through unchecked; the rule that angleY is 0 is left to Skew.
void HostShapeOp33(const HostShapeRef& shape, double angle, double angleY) { Need(shape).Skew(angle, angleY); }

void HostPlaceBehind(const HostShapeRef& shape, const HostShapeRef& other) {
  HostNeed(other, "other shape");
  Need(shape).PlaceBehind(other);
}

void HostShapeOp54(const HostShapeRef& shape) { Need(shape).RemoveFromSelection(); }

void HostShapeSetPoint124(const HostShapeRef& shape, double x, double y) { Need(shape).SetRotationCenter(x, y); }
HostShapeRef IHostShape::ConvertToImage(int) { throw HostError("The host cannot make bitmaps of shapes."); }
HostShapeRef IHostShape::CombineSelection() { throw HostError("Only the selection can be combined this way."); }

// The unsupported modes are refused before ConvertToImage runs, since that call replaces the
// shape. Callers go on with the returned bitmap, not the old handle. The unnamed parameters only
// keep the argument positions, and the resolution is passed on unchecked.
HostShapeRef HostConvertToImage(const HostShapeRef& shape, int colorMode, int, int transparent, int resolution, int,
                                int, int, int) {
  IHostShape& s = Need(shape);
  if (colorMode != 5) throw HostError("Only RGB bitmaps (colour mode 5) are supported.");
  if (transparent != 0) throw HostError("Only bitmaps on white are supported.");
  return s.ConvertToImage(resolution);
}

HostShapeRef HostCombineShapes(const HostShapeRef& selection) { return Need(selection).CombineSelection(); }
HostShapeRef HostCombineSelection(const HostShapeRef& selection) { return Need(selection).CombineSelection(); }

}  // namespace zelk
