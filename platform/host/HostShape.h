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
// contour rings, ...) and further kinds; the stand-in makes none of them.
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

  // A copy moved by (dx, dy), placed just above the shape.
  virtual HostShapeRef Duplicate(double dx, double dy) = 0;
  virtual void Delete() = 0;
  // Adds the shape to the document's selection.
  virtual void AddToSelection() = 0;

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
  // On the selection shape: makes the selected shapes one group, which
  // becomes the selection, and returns it. Throws for any other shape.
  virtual HostShapeRef GroupSelection();
  // A uniform transparency of the shape, 0 (opaque) to 100 (clear).
  virtual void SetUniformTransparency(int percent);
  // Further settings of the shape's transparency: how it merges with what
  // lies below and which part of the shape it applies to (codes of the
  // host). A host that does not know them ignores them.
  virtual void SetTransparencyMerge() {}
  virtual void SetTransparencyAppliesTo(int /*code*/) {}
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

}  // namespace zelk
