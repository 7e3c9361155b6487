#pragma once
// A shape range: a list of shapes kept by a tool, independent of where the
// shapes sit in the document.

#include "platform/host/HostShape.h"
#include "platform/host/HostTypes.h"

namespace zelk {

class IHostShapeRange {
 public:
  virtual ~IHostShapeRange() = default;
  virtual int Count() = 0;
  virtual HostShapeRef Item(int index) = 0;  // 1-based; throws out of range
  // Appends the shape; a shape already in the range is not added again.
  // The selection shape, or one standing for several (HostShapeCopyRef),
  // appends the shapes it stands for.
  virtual void Add(const HostShapeRef& shape) = 0;
  // The range's shapes as a shapes collection (deleted shapes left out);
  // it follows later changes of the range.
  virtual HostShapesRef Shapes() = 0;
  // Makes one new group of the range's shapes (deleted ones are passed
  // over), in the range's order, on top of the first shape's layer. Groups
  // that lose their last member this way disappear. Throws when no shape
  // is left or a shape lies in a group that is grouped too.
  virtual HostShapeRef Group() = 0;

  // (A host without them throws.) Shapes deleted since they were added are
  // passed over.
  // Makes the range's shapes the selection, listed in the range's order.
  virtual void Select();
  // Copies of the range's shapes moved by (dx, dy), each just above its
  // original, as a new range in the same order.
  virtual HostShapeRangeRef Duplicate(double dx, double dy);
  // A new range holding the same shapes.
  virtual HostShapeRangeRef Copy();
  // Appends the shapes of another range (those already held once).
  virtual void AddRange(const HostShapeRangeRef& other);
  virtual void RemoveAll();
  // The box around the range's shapes; throws when none is left.
  virtual HostBox Box();
  // Where the reference point (the document's current code) of that box
  // lies.
  virtual void GetPosition(double& x, double& y);
  // Turns every shape by the angle (degrees counter-clockwise) about the
  // centre of the range's box.
  virtual void Rotate(double angle);
  // One curve shape made of the outlines of every shape (groups opened),
  // sub-paths in the range's order, with the fill, outline and name of the
  // first shape, in its place; the shapes themselves go. Throws for a
  // bitmap.
  virtual HostShapeRef Combine();
  // Deletes the range's shapes (the range keeps its handles).
  virtual void DeleteShapes();
  // A new range of items first to last (1-based; an empty range when last
  // < first); throws outside the range.
  virtual HostShapeRangeRef SubRange(int first, int last);

  // Transformations of the range's shapes together, each one undo step,
  // in the document's unit. (A host without them throws.) The range has a
  // rotation centre: the centre of its box, unless one was set; a set
  // centre moves, scales and skews with the shapes, and a range's copy
  // keeps it where it lies to the copies.
  // Moves every shape by (dx, dy).
  virtual void Move(double dx, double dy);
  // Moves the shapes so that the reference point (the document's current
  // code) of the range's box lands on (x, y).
  virtual void SetPosition(double x, double y);
  // Scales the shapes about the reference point of the range's box until
  // the box measures width x height. A side without extent must be asked
  // for 0, a side with extent for more than 0; other sizes throw.
  virtual void SetSize(double width, double height);
  // Slants the shapes about the reference point of the range's box:
  // x' = x - tan(angleX) (y - y_ref). Only horizontal skews are known
  // (angleY must be 0).
  virtual void Skew(double angleX, double angleY);
  // Mirrors the shapes about the centre of the range's box: left to right
  // (horizontal) and upside down (vertical).
  virtual void Mirror(bool horizontal, bool vertical);
  virtual void GetRotationCenter(double& x, double& y);
  virtual void SetRotationCenter(double x, double y);
  // Turns every shape by the angle (degrees counter-clockwise) about (x, y).
  virtual void RotateAbout(double angle, double x, double y);
};

int HostRangeCount(const HostShapeRangeRef& range);
HostShapeRef HostRangeItem(const HostShapeRangeRef& range, int index);
void HostRangeAdd(const HostShapeRangeRef& range, const HostShapeRef& shape);
HostShapesRef HostRangeShapes(const HostShapeRangeRef& range);
HostShapeRef HostRangeGroup(const HostShapeRangeRef& range);
void HostRangeSelect(const HostShapeRangeRef& range);
HostShapeRangeRef HostRangeDuplicate(const HostShapeRangeRef& range, double dx = 0, double dy = 0);
// The same shapes as a new range.
HostShapeRangeRef HostRangeSubRange91(const HostShapeRangeRef& range);
void HostRangeAddRange(const HostShapeRangeRef& range, const HostShapeRangeRef& other);
// Empties the range (its shapes stay in the document).
void HostRangeOp27(const HostShapeRangeRef& range);
void HostRangeRemoveAll(const HostShapeRangeRef& range);  // the same
double HostRangeBoxLeft(const HostShapeRangeRef& range);
double HostRangeBoxRight(const HostShapeRangeRef& range);
double HostRangeBoxTop(const HostShapeRangeRef& range);     // the larger Y
double HostRangeBoxBottom(const HostShapeRangeRef& range);  // the smaller Y
double HostRangeGetWidth(const HostShapeRangeRef& range);
double HostRangeGetHeight(const HostShapeRangeRef& range);
double HostRangeGetPositionX(const HostShapeRangeRef& range);
double HostRangeGetPositionY(const HostShapeRangeRef& range);
void HostRangeRotate(const HostShapeRangeRef& range, double angle);
HostShapeRef HostCombineRange(const HostShapeRangeRef& range);
void HostRangeDelete(const HostShapeRangeRef& range);
// The range without its last shape, as a new range: of a separated
// effect's range (HostSeparateEffect), its shapes without the control.
HostShapeRangeRef HostRangeSubRange(const HostShapeRangeRef& range);
// Deletes the range's shapes (HostRangeDelete).
void HostRangeOp20(const HostShapeRangeRef& range);
// Moves the range's shapes by (dx, dy) (IHostShapeRange::Move).
void HostRangeOp23(const HostShapeRangeRef& range, double dx, double dy);
// The reference point of the range's box to (x, y).
void HostRangeSetPosition(const HostShapeRangeRef& range, double x, double y);
void HostRangeGetSize(const HostShapeRangeRef& range, double& width, double& height);
void HostRangeSetSize(const HostShapeRangeRef& range, double width, double height);
// A skew by two angles in degrees about the reference point (the second
// must be 0): a positive angleX gives x - y tan(angleX).
void HostRangeOp37(const HostShapeRangeRef& range, double angleX, double angleY);
// Mirrors the range about the centre of its box: 1 left to right, 2 upside
// down, 3 both; other codes throw.
void HostRangeOp40(const HostShapeRangeRef& range, int code);
// The range's rotation centre, x (49) and y (51), and setting them (50 and
// 52, the other coordinate kept).
double HostRangeGetValue49(const HostShapeRangeRef& range);
double HostRangeGetValue51(const HostShapeRangeRef& range);
void HostRangeSetValue50(const HostShapeRangeRef& range, double x);
void HostRangeSetValue52(const HostShapeRangeRef& range, double y);
void HostRangeRotateAbout(const HostShapeRangeRef& range, double angle, double x, double y);

}  // namespace zelk
