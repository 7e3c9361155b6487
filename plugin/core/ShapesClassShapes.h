#pragma once
// TZelkOneShape, one shape of the model (its host shape, curve, box, name
// and colour record), and TZelkShapes, the collection a tool works on: read
// from the host selection, built by the tool, oriented, nested, and written
// back to the host.
//
// Ownership: the collection owns its shapes and a shape its curve; a shape
// holds a counted reference to its host shape. GetShape and Curve hand out
// the owned objects; SetShape and AddShape store copies.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/HostTypes.h"
#include "plugin/core/HostRoutines.h"
#include "plugin/core/ShapesClassCurve.h"
#include "plugin/core/ShapesClassTypes.h"

namespace zelk {

class TZelkPreviewImage;
struct TZelkPrevireSegment;
struct TZelkPreviewPath;

// A segment of a collected path as the preview draws it.
TZelkPrevireSegment PreviewSegmentOf(const TZelkOneSegment& s);
// A path as the preview draws it: enabled, its segments, in the colour
// (0x00BBGGRR), pen pixels wide.
TZelkPreviewPath PreviewPathOf(const TZelkOnePath& path, int32_t color, int32_t pen);

class TZelkOneShape {
 public:
  // No host shape, an empty curve, Fill and Outline -1, Width, sArea,
  // sPerimeter and sTime -1.0.
  TZelkOneShape();
  TZelkOneShape(const TZelkOneShape&) = delete;  // GetCopy makes copies
  TZelkOneShape& operator=(const TZelkOneShape&) = delete;
  ~TZelkOneShape() = default;

  int32_t ItemIndex() const { return FIndex; }
  // The host shape this one was read from; empty for shapes built by tools.
  const HostShapeRef& OriginalPointer() const { return FOriginalPointer; }
  void SetOriginalPointer(HostShapeRef v) { FOriginalPointer = std::move(v); }
  // Box of the curve after ApproximateShape (all zeros before).
  const TRectDbl& BoundBox() const { return FShapeBoundBox; }
  void SetBoundBox(const TRectDbl& v) { FShapeBoundBox = v; }
  TZelkOneCurve& Curve() { return *FCurve; }
  const TZelkOneCurve& Curve() const { return *FCurve; }
  // Takes the curve over and frees the one it replaces (an empty pointer
  // gives an empty curve).
  void SetCurve(std::unique_ptr<TZelkOneCurve> curve);
  const TShapeColor& Color() const { return FColor; }
  void SetColor(const TShapeColor& v) { FColor = v; }
  const std::string& Name() const { return FName; }
  void SetName(const std::string& v) { FName = v; }
  bool Approximated() const { return FShapeApproximationWasMade; }

  // Deep copy owned by the caller; it shares the host reference.
  std::unique_ptr<TZelkOneShape> GetCopy() const;
  // Appends a copy of the path, then approximates with level 4.
  void AddPath(const TZelkOnePath& Path);
  // Approximates and classifies the curve and takes its box.
  void ApproximateShape(int32_t RecDivMaxLev);
  // Transforms of every path, then ApproximateShape with level 4.
  void Move(double dx, double dy);
  void Flip(double X, double Y, int32_t Direction);
  void Rotate(double X, double Y, double alpha);
  // Moves the shape so that its box's bottom left corner lands on (X, Y),
  // or its box centre when RefPoint is 9.
  void SetPosition(double X, double Y, int32_t RefPoint);
  void ColorSet(int32_t NewFill, int32_t NewOutline, double NewWidth);

  // Writes the shape as one new curve shape with its colours on the active
  // layer; the document unit must be millimetres. Empty when no path has
  // segments; host failures raise.
  HostShapeRef CreateShapeInDocument() const;

 private:
  friend class TZelkShapes;

  int32_t FIndex = 0;
  HostShapeRef FOriginalPointer;
  bool FShapeApproximationWasMade = false;
  TRectDbl FShapeBoundBox;
  std::unique_ptr<TZelkOneCurve> FCurve;
  TShapeColor FColor;
  std::string FName;
};

class TZelkShapes {
 public:
  TZelkShapes() = default;
  TZelkShapes(const TZelkShapes&) = delete;  // GetCopy makes copies
  TZelkShapes& operator=(const TZelkShapes&) = delete;
  ~TZelkShapes() = default;

  int32_t ShapeCount() const { return static_cast<int32_t>(FShapesList.size()); }
  // The owned shape at Item (0 .. ShapeCount - 1); std::out_of_range
  // otherwise.
  TZelkOneShape& GetShape(int32_t Item);
  const TZelkOneShape& GetShape(int32_t Item) const;
  // Stores a copy at Item, releasing the shape that was there, and
  // recalculates BoundBox; std::out_of_range outside 0 .. ShapeCount - 1.
  void SetShape(int32_t Item, const TZelkOneShape& Value);
  // Puts the shapes in a new order: position i gets the shape that stood at
  // Order[i]. Order must hold every index once (std::invalid_argument
  // otherwise); the shapes themselves are not copied.
  void Reorder(const std::vector<int32_t>& Order);
  // Removes every shape; the collection's box is kept.
  void Clear() { FShapesList.clear(); }
  const TRectDbl& BoundBox() const { return FShapesBoundBox; }
  void SetBoundBox(const TRectDbl& v) { FShapesBoundBox = v; }
  // Readers fill only boxes, closed flags and host lengths, no segments.
  bool OnlyBounds() const { return FOnlyBounds; }
  void SetOnlyBounds(bool v) { FOnlyBounds = v; }
  // The host document the selection was read from.
  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& v) { FFileName = v; }
  // What CollectDataFromSelection's conversion to curves did (Converted -1
  // before any).
  const TCurveConversion& Conversion() const { return FConversion; }

  // Fills the collection with one shape per selected host shape (a group
  // gives one shape with the paths of all its curves; other members count
  // as their bounding rectangles). The document and the user's selection
  // are left as they were, except that with LeaveConvertedToCurves the
  // selected shapes stay converted to curves. Messages: "Select shapes."
  // without a selection, and an error with the reason (with an emptied
  // collection, and the run noted as failed) when the shapes cannot be
  // read, also when the host would not give the paths of one.
  void CollectDataFromSelection(bool LeaveConvertedToCurves);
  // Fills the collection through the CMX exchange file: the host exports
  // the selection (converted to curves), the file is read back and appends
  // one shape per PolyCurve and Rectangle. The document and the selection
  // are left as they were. Messages: "Select shapes." without a selection,
  // the counts of shapes that stayed no curves or carry effects, a file
  // that cannot be read, and shapes inside clipping regions.
  void CollectDataFromCMX();

  void AddShape(const TZelkOneShape& Shape, bool ReCalculateBoundBox);
  // A new shape read from the host shape (curve and colours; no name).
  void AddShapeFromCDR(const HostShapeRef& s, bool ReCalculateBoundBox);
  // A new shape of one line path, approximated.
  void AddShapeLine(double x1, double y1, double x2, double y2, bool ReCalculateBoundBox);
  void ApproximateShapes(int32_t RecDivMaxLev, bool ReCalculateBoundBox);
  // BoundBox := the union of the shapes' curve boxes (the empty box when
  // there are none).
  void RecalculateBoundBox();
  // Deep copy owned by the caller.
  std::unique_ptr<TZelkShapes> GetCopy() const;

  // Orients closed paths: contours at even depth within their shape run
  // clockwise (positive Area), holes counter-clockwise.
  void FixDirections();
  // Sets every path's ParentCount: the closed paths of the whole collection
  // that contain its first point.
  void CalculateParentCount();

  // Appends every shape to what the preview draws (after clearing it when
  // EraseOldShapes): one entry per path in the shape's fill colour, else
  // its outline colour, else black, one pixel wide. With reCalculate the
  // preview fits itself to its shapes first; then it draws and repaints.
  void PutInsidePreviewImage(TZelkPreviewImage& PreviewImage, bool EraseOldShapes, bool reCalculate) const;

  // Writes every shape (document unit millimetres while it works, restored
  // afterwards, also after a failure), groups them and selects the group,
  // which is the result; empty when nothing was written or on failure, and
  // reason then says why a failure happened. The caller wraps the call in
  // its own command group (to take back what a failure left written).
  HostShapeRef CreateShapeInDocument(std::string* reason = nullptr) const;

 private:
  friend class TCmxShapeSink;  // appends the shapes the CMX reader finds

  void ReadSelection();

  std::vector<std::unique_ptr<TZelkOneShape>> FShapesList;
  TRectDbl FShapesBoundBox;
  bool FOnlyBounds = false;
  std::string FFileName;
  TCurveConversion FConversion;
};

// Orients every closed path of every shape in place: a path inside an odd
// number of its shape's other closed paths (a hole) runs counter-clockwise,
// any other clockwise (positive Area); a path of no area is left as it is.
// A reversed path is rebuilt of cubic segments. Then every shape is
// approximated (level 4) and the boxes recalculated.
void OrientClosedPaths(TZelkShapes& Shapes);

}  // namespace zelk
