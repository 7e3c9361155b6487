#pragma once
// TZelkOneCurve: the geometry of one shape of the model, the list of its
// paths with their common box, read from a host shape (all curve members of
// a group flattened into one list), built from node arrays and primitives,
// or written as text in the built-in single-stroke font. Its approximation
// classifies closed paths into outer contours and holes.
//
// Ownership: GetPath returns a path the curve owns; SetPath and AddPath
// store copies.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/HostTypes.h"
#include "plugin/core/ShapesClassPath.h"
#include "plugin/core/ShapesClassTypes.h"

namespace zelk {

class TZelkOneShape;
class TZelkShapes;

// One glyph of the stroke font: its character, its advance in grid units
// (a ninth of the capital height) and 1 to 3 strokes, each a string of
// digit pairs x, y ("-" before a digit makes y negative).
struct TSymbol {
  std::string s;
  int32_t Width = 0;
  std::vector<std::string> nodes;
};

// The glyphs of the stroke font, in the order they are searched.
const std::vector<TSymbol>& StrokeFontSymbols();

class TZelkOneCurve {
 public:
  TZelkOneCurve() = default;
  TZelkOneCurve(const TZelkOneCurve&) = delete;  // GetCopy makes copies
  TZelkOneCurve& operator=(const TZelkOneCurve&) = delete;
  ~TZelkOneCurve() = default;

  int32_t PathCount() const { return static_cast<int32_t>(FPath.size()); }
  // Shrinking frees the paths beyond the new count; growing appends empty
  // paths.
  void SetPathCount(int32_t v);
  bool HasPath() const { return !FPath.empty(); }
  // The owned path at Item; an index out of range gives path 0. Without
  // paths: an empty path, fresh on every call, that the curve keeps until
  // the next such call.
  TZelkOnePath& GetPath(int32_t Item);
  // Stores a copy at Item (0 .. PathCount - 1), releasing the path that was
  // there; std::out_of_range otherwise.
  void SetPath(int32_t Item, const TZelkOnePath& Value);
  // Union of the path boxes after ApproximateCurve; the host shape's box
  // after CreateCurveFromShape.
  const TRectDbl& BoundBox() const { return FCurveBoundBox; }
  bool Approximated() const { return FCurveApproximationWasMade; }

  // Reads a host shape (document unit millimetres): every curve under it,
  // groups opened, gives its sub-paths of non-zero length as paths named
  // after their shapes; the first curve gives the colours. Host failures
  // while reading paths leave one zero-length path at the box centre, and
  // ReadFailure says why.
  void CreateCurveFromShape(const HostShapeRef& Shape, bool OnlyBounds);
  // Why the last CreateCurveFromShape could not read the paths, or empty:
  // a tool tells the user rather than passing the shape over unsaid.
  const std::string& ReadFailure() const { return FReadFailure; }

  // Deep copy owned by the caller; the colour record is not copied.
  std::unique_ptr<TZelkOneCurve> GetCopy() const;

  // Adding operations; none approximates.
  void AddPath(const TZelkOnePath& Path);
  // A path of one line (control points (0, 0), length 0 until approximated).
  void AddPathLine(double x1, double y1, double x2, double y2);
  // A rectangle between two opposite corners, clockwise from the lower left.
  void AddPathRectangle(double x1, double y1, double x2, double y2);
  void AddPathCircle(double X, double Y, double r);
  // An open polyline through the scaled nodes (nothing for fewer than 2).
  void AddPolyLineFromNodesArray(const std::vector<TNodeSimple>& Nodes, double Scale);
  // Cubics from node triples (start, control, control, end, control, ...);
  // nothing unless there are 1 + 3k nodes, k >= 1. Cubics whose controls
  // lie on their ends become lines.
  void AddPathFromNodesArray(const std::vector<TNodeSimple>& Nodes, double Scale);
  // The text in the stroke font, Size the capital height, (Left, Bottom)
  // the start of the baseline.
  void AddPathText(const std::string& text, double Size, double Left, double Bottom);

  // Frees and removes a path (invalid indices are ignored), then
  // approximates again.
  void DeletePath(int32_t PathIndex);

  // Approximates the paths not yet approximated, boxes them, and classifies
  // them: closed paths inside an even number of other closed paths are
  // contours (1), inside an odd number holes (-1), open paths 0.
  void ApproximateCurve(int32_t RecDivMaxLev);

  // Even-odd inside test over all paths.
  bool IsPointInsideCurve(double X, double Y);
  // Smallest distance to any path; 2147483647.0 without paths.
  double DistanceToPoint(double X, double Y);

  // Writes all paths as one new curve shape on the active document's
  // active layer, without setting outline or fill; closed paths become
  // closed sub-paths. Nothing without a document or paths, and nothing on
  // a failure, which leaves nothing in the document (the shape is made
  // last, from the finished curve); reason then says why.
  HostShapeRef CreateIDrawShape(std::string* reason = nullptr) const;

 private:
  friend class TZelkOneShape;
  friend class TZelkShapes;

  TZelkOnePath& NewPath();

  std::vector<std::unique_ptr<TZelkOnePath>> FPath;
  TRectDbl FCurveBoundBox;
  bool FCurveApproximationWasMade = false;
  // Colours read from the host; the shape takes them over after reading.
  TShapeColor FColor;
  std::unique_ptr<TZelkOnePath> FEmptyPath;
  std::string FReadFailure;
};

}  // namespace zelk
