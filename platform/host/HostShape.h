#pragma once
// A shape: a curve, rectangle, ellipse, text, bitmap, a group of shapes, or
// the selection seen as one shape.

#include <string>

#include "platform/host/HostTypes.h"

namespace zelk {

// Codes of HostShapeType.
namespace HostShapeKind {
constexpr int None = 0;
constexpr int Rectangle = 1;
constexpr int Ellipse = 2;
constexpr int Curve = 3;
constexpr int Polygon = 4;
constexpr int Bitmap = 5;
constexpr int Text = 6;
constexpr int Group = 7;
constexpr int Selection = 8;
constexpr int Guideline = 9;
// Codes from 10 up name shapes that effects make (groups of blend steps,
// contour rings, ...) and further kinds; of those the stand-in makes
// linear dimensions only (HostDimension.h).
constexpr int Dimension = 21;
}  // namespace HostShapeKind

// A shape's box in the document unit; Top is the larger Y.
struct HostBox {
  double Left = 0, Bottom = 0, Right = 0, Top = 0;
};

class IHostShape {
 public:
  virtual ~IHostShape() = default;

  virtual int Type() = 0;
  // The members of a group or of the selection shape; empty for others.
  virtual HostShapesRef Shapes() = 0;
  // The geometry of a curve shape (live: changes go to the shape); throws
  // for any other kind.
  virtual HostCurveRef Curve() = 0;
  // Turns a rectangle, ellipse or text into a curve shape in place (the
  // handle stays valid); group members are converted one by one. Throws for
  // shapes that have no outline to convert (bitmaps).
  virtual void ConvertToCurves() = 0;

  // The box edges (geometry only, the outline's width not included).
  virtual HostBox Box() = 0;
  // Moves the shape so that its reference point (the document's current
  // code) lands on (x, y).
  virtual void SetPosition(double x, double y) = 0;

  // A copy moved by (dx, dy), placed just above the shape. On the selection
  // shape: every selected shape is copied so, the copies become the
  // selection, and the selection shape is returned.
  virtual HostShapeRef Duplicate(double dx, double dy) = 0;
  virtual void Delete() = 0;
  // Adds the shape to the document's selection.
  virtual void AddToSelection() = 0;

  // The fill and the outline. Those of a group or of the selection shape
  // read as their first shape's and change every shape under them.
  virtual HostFillRef Fill() = 0;
  virtual HostOutlineRef Outline() = 0;
  virtual std::string Name() = 0;
  virtual void SetName(const std::string& name) = 0;
  // The text of a text shape; throws for any other kind.
  virtual HostTextRangeRef TextStory() = 0;

  // The layer the shape lies on.
  virtual HostLayerRef Layer() = 0;
  // Every shape under the shape with groups opened at any depth, as a new
  // range: the members of a group (the groups themselves left out), the
  // selected shapes of the selection likewise, and any other shape itself.
  virtual HostShapeRangeRef AllShapes() = 0;
  // For a shape that an effect made (a step of a blend, a ring of a
  // contour): the shape that controls the effect. Empty for every other
  // shape.
  virtual HostShapeRef EffectControl() = 0;
  // The shapes of the effect the shape carries, control shapes first; an
  // empty range when it carries none.
  virtual HostShapeRangeRef EffectShapes() = 0;
  // The shape is locked against changes (and so cannot be selected).
  virtual bool Locked() = 0;
  // The live effects applied to the shape (their collection).
  virtual HostEffectsRef Effects() = 0;

  // Where the shape's reference point (the document's current code) lies.
  // (A host without it throws.)
  virtual void GetPosition(double& x, double& y);
  // On the selection shape: makes the selected shapes one group (they keep
  // their stacking order), which becomes the selection, and returns it.
  // Throws for any other shape.
  virtual HostShapeRef GroupSelection();
  // A uniform transparency of the shape, 0 (opaque) to 100 (clear).
  virtual void SetUniformTransparency(int percent);
  // Further settings of the shape's transparency: how it merges with what
  // lies below and which part of the shape it applies to (codes of the
  // host). A host that does not know them ignores them.
  virtual void SetTransparencyMerge() {}
  virtual void SetTransparencyAppliesTo(int /*code*/) {}

  // Geometry changes. (A host without them throws.) On the selection shape
  // they change the selected shapes together, as one.
  // Moves the shape by (dx, dy); throws for a deleted shape.
  virtual void Move(double dx, double dy);
  // Scales the shape by the factors about its reference point (the
  // document's current code); a negative factor mirrors, 0 throws.
  // stretchCharacters: texts scale their characters too (the stand-in
  // always does).
  virtual void Stretch(double factorX, double factorY, bool stretchCharacters);
  // Gives the shape's box this width and height, its reference point
  // staying where it is. A paragraph text gets a frame of that size (its
  // characters keep their size). Negative sizes throw; so does a new size
  // for a side that has none (the width of a horizontal line).
  virtual void SetSize(double width, double height);
  // The angle the shape has been turned by, degrees counter-clockwise,
  // 0 <= angle < 360.
  virtual double RotationAngle();
  // Turns the shape about its rotation centre until its angle is `angle`.
  virtual void SetRotationAngle(double angle);
  // The point the shape turns about: its box's centre unless set.
  virtual void GetRotationCenter(double& x, double& y);
  virtual void SetRotationCenter(double x, double y);
  // Puts the shape (out of its group, if it is in one) on top of the layer.
  virtual void MoveToLayer(const HostLayerRef& layer);
  // Splits a curve into one curve shape per sub-path, in sub-path order,
  // each with the curve's fill, outline and name, where the curve lay; the
  // curve itself goes. A curve of one sub-path, and any other shape, stays
  // as it is and is the range's only shape.
  virtual HostShapeRangeRef BreakApart();
  // The shapes the shape stands for, as a new range: the selected shapes
  // (in selection order) of the selection shape, the members of a group,
  // the shape itself otherwise.
  virtual HostShapeRangeRef AsRange();
  // On the selection shape: one shape standing for the shapes selected now,
  // whatever is selected later. Its fill and outline read as its first
  // shape's and change every shape under it; adding it to a range adds its
  // shapes, selecting it selects them. Throws when nothing is selected,
  // and for any other shape.
  virtual HostShapeRef CopyRef();
  // The shape's link (an address the shape leads to).
  virtual HostLinkRef Link();
  // The text object of a text shape; throws for any other kind.
  virtual HostTextRef TextObject();
  // Booleans with a target shape (this shape is the cutter):
  // TargetLessThis leaves the part of the target outside this shape,
  // TargetInsideThis the part inside it. Closed sub-paths are areas (each
  // shape's sub-paths even-odd, a group's members united); open sub-paths
  // of the target are lines cut into pieces, which lie exactly on the line.
  // The result is a new curve with the target's fill, outline and name,
  // placed where the target lay; empty when nothing is left. A target
  // standing for several shapes (the selection, HostShapeCopyRef) has each
  // shape under it (groups opened) cut alone: the results, each with its
  // shape's fill, outline and name, come as one group. The flags say
  // whether this shape and the target stay.
  // Union leaves the target and this shape welded into one area.
  enum class BooleanKind { TargetLessThis, TargetInsideThis, Union };
  virtual HostShapeRef Boolean(BooleanKind kind, const HostShapeRef& target, bool keepThis,
                               bool keepTarget);
  // Copies moved by (dx, dy) as a new range, each just above its original:
  // on the selection shape one per selected shape, in selection order (the
  // selection stays); else the shape's copy.
  virtual HostShapeRangeRef DuplicateAsRange(double dx, double dy);
  // Whether the areas of the two shapes (as the booleans take them) share
  // more than a trace (1e-6 square millimetres): shapes that only touch
  // do not overlap.
  virtual bool Overlaps(const HostShapeRef& other);
  // Where (x, y) lies against the shape: 1 within the hot area of its
  // outline, 2 inside a closed sub-path of it (even-odd), 0 elsewhere; a
  // group answers for its members (on one's outline before inside one). A
  // negative hot area is the host's default, 0.5 mm.
  virtual int HitTest(double x, double y, double hotArea);
  // Slants the shape horizontally about its reference point (the
  // document's current code): x' = x - tan(angleX) (y - y_ref). Only
  // horizontal skews are known (angleY must be 0).
  virtual void Skew(double angleX, double angleY);
  // Puts the shape directly behind the other one, in the other's layer or
  // group (leaving its own group, which goes when emptied).
  virtual void PlaceBehind(const HostShapeRef& other);
  // Takes the shape out of the document's selection (nothing when it is
  // not selected).
  virtual void RemoveFromSelection();
  // Live effects of the shape (see HostEffects.h); recorded as one change.
  virtual HostEffectRef CreateContour(const HostContourSpec& spec);
  virtual HostEffectRef CreateExtrude(const HostExtrudeSpec& spec);
  // Replaces the shape by a bitmap of its box (the geometry's, outlines
  // cut there) at the resolution (dots per inch), in RGB on white, in its
  // place, with its name; returns the bitmap. Throws for a bitmap of more
  // than 32,767 pixels a side.
  virtual HostShapeRef ConvertToImage(int resolution);
  // On the selection shape: the selected shapes as one curve (outlines of
  // groups' members too), sub-paths in selection order (the shape selected
  // last first), with the name, fill, outline and stacking place of the
  // shape selected last; the others go and the curve is selected.
  virtual HostShapeRef CombineSelection();

  // What a guideline is (throws for any other shape).
  virtual HostGuideRef Guide();
};

// A shape's link: where it leads, and a setting of the host's.
class IHostLink {
 public:
  virtual ~IHostLink() = default;
  virtual void SetFlag(int value) = 0;
  virtual std::string Address() = 0;
  // An empty address removes the link.
  virtual void SetAddress(const std::string& address) = 0;
};

int HostShapeType(const HostShapeRef& shape);
HostShapesRef HostShapeShapes(const HostShapeRef& shape);
HostCurveRef HostShapeCurve(const HostShapeRef& shape);
void HostConvertToCurves(const HostShapeRef& shape);
void HostSetPosition(const HostShapeRef& shape, double x, double y);
double HostGetSizeWidth(const HostShapeRef& shape);
double HostGetSizeHeight(const HostShapeRef& shape);
double HostBoxLeft(const HostShapeRef& shape);
double HostBoxRight(const HostShapeRef& shape);
double HostBoxTop(const HostShapeRef& shape);     // the larger Y
double HostBoxBottom(const HostShapeRef& shape);  // the smaller Y
// The box as its lower left corner, width and height; mode must be 0 (the
// geometry's box, the outline not counted).
void HostShapeGetBoundingBox(const HostShapeRef& shape, double& x, double& y, double& width,
                             double& height, int mode = 0);
HostShapeRef HostDuplicateShape(const HostShapeRef& shape, double dx = 0, double dy = 0);
void HostDeleteShape(const HostShapeRef& shape);
void HostSelectShape(const HostShapeRef& shape);
HostFillRef HostShapeFill(const HostShapeRef& shape);
HostOutlineRef HostShapeOutline(const HostShapeRef& shape);
std::string HostGetShapeName(const HostShapeRef& shape);
void HostSetShapeName(const HostShapeRef& shape, const std::string& name);
HostTextRangeRef HostTextStory(const HostShapeRef& shape);
HostLayerRef HostShapeLayer(const HostShapeRef& shape);
HostShapeRangeRef HostShapeAllShapes(const HostShapeRef& shape);
// The shape that controls the effect which made this shape; empty for a
// shape of its own.
HostShapeRef HostShapeValue101(const HostShapeRef& shape);
HostShapeRangeRef HostShapeEffectRange(const HostShapeRef& shape);
bool HostShapeLocked(const HostShapeRef& shape);
double HostGetPositionX(const HostShapeRef& shape);
double HostGetPositionY(const HostShapeRef& shape);
// Groups the selected shapes (on the selection shape) and returns the group.
HostShapeRef HostGroupSelection(const HostShapeRef& selection);
// The shape's transparency, as the mark of plotted shapes sets it: a
// uniform transparency of percent, the host's merge setting, and what it
// applies to.
void HostSetTransparency24(const HostShapeRef& shape, int percent);
void HostTransparencyOp29(const HostShapeRef& shape);
void HostSetTransparency31(const HostShapeRef& shape, int code);

void HostMoveShape(const HostShapeRef& shape, double dx, double dy);
// The host's four-value move: (dx, dy) and two values that must be 0. Tools
// call it with zeros to find out whether the shape still exists (it throws
// for a deleted shape, and works again once the deletion is undone).
void HostShapeOp34(const HostShapeRef& shape, double dx, double dy, double third = 0,
                   double fourth = 0);
// stretchCharacters: a flag (-1 or 0).
void HostStretchShape(const HostShapeRef& shape, double factorX, double factorY,
                      int stretchCharacters = 0);
void HostSetSize(const HostShapeRef& shape, double width, double height);
// One side of the size, the other kept.
void HostSetSizeWidth(const HostShapeRef& shape, double width);
void HostSetSizeHeight(const HostShapeRef& shape, double height);
// One coordinate of the position (HostSetPosition), the other kept.
void HostSetPositionX(const HostShapeRef& shape, double x);
void HostSetPositionY(const HostShapeRef& shape, double y);
double HostGetRotationAngle(const HostShapeRef& shape);
// Both set the angle the shape is turned by (not a further turn): to turn
// a shape by a, callers pass HostGetRotationAngle + a.
void HostRotateShape(const HostShapeRef& shape, double angle);
void HostSetRotationAngle(const HostShapeRef& shape, double angle);
double HostGetRotationCenterX(const HostShapeRef& shape);
double HostGetRotationCenterY(const HostShapeRef& shape);
void HostSetRotationCenterX(const HostShapeRef& shape, double x);
void HostSetRotationCenterY(const HostShapeRef& shape, double y);
void HostMoveToLayer(const HostShapeRef& shape, const HostLayerRef& layer);
// The shape split into one curve shape per sub-path (IHostShape::BreakApart).
HostShapeRangeRef HostBreakApart(const HostShapeRef& shape);
// The same operation under the name the weeding and CAD tools call it by;
// it forwards to HostBreakApart.
HostShapeRangeRef HostShapeRange133(const HostShapeRef& shape);
HostShapeRangeRef HostDuplicateAsRange(const HostShapeRef& shape, double dx = 0, double dy = 0);
// Called on the selection shape before it is read; it changes nothing here.
void HostShapeOp45(const HostShapeRef& shape);
// The shapes selected now as one shape (IHostShape::CopyRef), on the
// selection shape.
HostShapeRef HostShapeCopyRef(const HostShapeRef& selection);
// The shapes the shape stands for (IHostShape::AsRange): for the selection
// shape, the selection in order.
HostShapeRangeRef HostShapeRange131(const HostShapeRef& shape);
// The shape's link object; Flag sets a setting of the host's, Text the
// address.
HostLinkRef HostShapeObject108(const HostShapeRef& shape);
void HostShapeObject108Flag(const HostLinkRef& link, int value);
void HostShapeObject108Text(const HostLinkRef& link, const std::string& address);
// Booleans (IHostShape::Boolean): 76 leaves the target less the area of the
// shape, 77 the part of the target inside it. Keep flags: -1 keep, 0
// delete. Returns the new shape, empty when nothing is left.
HostShapeRef HostShapeBoolean76(const HostShapeRef& shape, const HostShapeRef& target,
                                int keepShape, int keepTarget);
HostShapeRef HostShapeBoolean77(const HostShapeRef& shape, const HostShapeRef& target,
                                int keepShape, int keepTarget);
// The union of the shape with the target (IHostShape::Boolean, Union): one
// curve of the welded area with the target's fill, outline and name, where
// the target lay; empty when there is no area. Keep flags as above.
HostShapeRef HostShapeBoolean75(const HostShapeRef& shape, const HostShapeRef& target, int keepShape, int keepTarget);
// Non-zero when the two shapes overlap (IHostShape::Overlaps).
bool HostShapeOp52(const HostShapeRef& shape, const HostShapeRef& other);
// Where a point lies against the shape (IHostShape::HitTest): 1 on its
// outline, 2 inside, 0 elsewhere.
int HostShapeHitTest(const HostShapeRef& shape, double x, double y, double hotArea);
// A horizontal skew by angle degrees about the reference point
// (IHostShape::Skew); angleY must be 0.
void HostShapeOp33(const HostShapeRef& shape, double angle, double angleY = 0);
void HostPlaceBehind(const HostShapeRef& shape, const HostShapeRef& other);
// Takes the shape out of the selection.
void HostShapeOp54(const HostShapeRef& shape);
// A bitmap of the shape (IHostShape::ConvertToImage). colorMode must be 5
// (RGB) and transparent 0 (a white background); the other settings are the
// host's and change nothing here.
HostShapeRef HostConvertToImage(const HostShapeRef& shape, int colorMode, int dithered, int transparent, int resolution,
                                int antiAliasing = 1, int useColorProfile = 0, int overprintBlack = 0,
                                int overprintLimit = 95);
// The selection as one curve (IHostShape::CombineSelection); both names.
HostShapeRef HostCombineShapes(const HostShapeRef& selection);
HostShapeRef HostCombineSelection(const HostShapeRef& selection);
// The shape's rotation centre becomes (x, y); it moves with the shape from
// then on.
void HostShapeSetPoint124(const HostShapeRef& shape, double x, double y);
// Breaks the shape apart (HostBreakApart); the pieces are not returned.
void HostShapeOp73(const HostShapeRef& shape);
// Copies moved by (dx, dy) as a range (HostDuplicateAsRange): on the
// selection shape, one copy per selected shape.
HostShapeRangeRef HostShapeOp155(const HostShapeRef& shape, double dx, double dy);

}  // namespace zelk
