// What every cassette method draws with: the contour and fold-line lists,
// their shapes in the result set, the preview and its size label.

#include <cmath>

#include "platform/base/NumberFormat.h"
#include "platform/canvas/Canvas.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/panels/Cassette2018Form.h"
#include "plugin/panels/Cassette2018FormBuilders.h"

namespace zelk {

using cassette::TArray;
using cassette::TNode;

namespace {

// Count repeats the vector's size, and the loops below run by Count. A node pushed past this
// helper would not be drawn.
void Append(TArray& list, const TNode& node) {
  list.Node.push_back(node);
  list.Count = static_cast<int32_t>(list.Node.size());
}

// Red sits in the low byte, blue in the third: (255, 0, 0) gives 255 and (0, 255, 0) gives 65280.
int32_t ColorOf(const TNode& n) { return n.ColorR + 256 * n.ColorG + 65536 * n.ColorB; }

// Blanks are drawn hairline-thin: no fill, the list's first colour.
void AppendShape(TZelkOneShape& shape, const TNode& first) {
  shape.ColorSet(-1, ColorOf(first), kCassetteOutlineWidth);
  Cassette().CassetteShapes->AddShape(shape, true);
}

// The factor turns millimetres into the unit; the suffix brings its own leading space, so the
// label adds none.
struct TUnitSize {
  double factor;
  const char* suffix;
  int decimals;
};

// The index is that of the dialog's unit list. 0 and an index outside 1 to 3, such as -1 for no
// selection, give millimetres.
TUnitSize UnitSize(int unit) {
  switch (unit) {
    case 1: return {0.001, " M", 2};
    case 2: return {1 / 25.4, " inch", 2};
    case 3: return {0.1, " CM", 1};
    default: return {1, " mm", 0};
  }
}

// The value cut (never rounded) to the unit's decimals.
double TruncateTo(double value, int decimals) {
  // 1000 mm in inches is 39.3700...; times 100 and cut it is 3937, so 39.37 is shown. 1999.9 mm in
  // metres becomes 1.99, not 2.00.
  const double scale = std::pow(10.0, decimals);
  return static_cast<double>(Trunc(value * scale)) / scale;
}

}  // namespace

// _Type describes the step that arrives at this node: 1 makes it a curve with (xn, yn) as its
// second control point, anything else a straight line that ignores xn and yn.
void AppendContourNode(TArray& list, int32_t ColorR, int32_t ColorG, int32_t ColorB, double X, double Y, int32_t _Type,
                       double xn, double yn) {
  Append(list,
         {.X = X, .Y = Y, .xn = xn, .yn = yn, ._Type = _Type, .ColorR = ColorR, .ColorG = ColorG, .ColorB = ColorB});
}

// Points count in pairs, start then end, so a fold line takes two calls in a row. One call missed
// would shift the pairing of all later lines.
void AppendFoldLinePoint(TArray& list, int32_t ColorR, int32_t ColorG, int32_t ColorB, double X, double Y) {
  Append(list, {.X = X, .Y = Y, .ColorR = ColorR, .ColorG = ColorG, .ColorB = ColorB});
}

void AddContourNode(int32_t ColorR, int32_t ColorG, int32_t ColorB, double X, double Y, int32_t _Type, double xn,
                    double yn) {
  AppendContourNode(Cassette().ContourNodes, ColorR, ColorG, ColorB, X, Y, _Type, xn, yn);
}

void AddFoldLinePoint(int32_t ColorR, int32_t ColorG, int32_t ColorB, double X, double Y) {
  AppendFoldLinePoint(Cassette().FoldLines, ColorR, ColorG, ColorB, X, Y);
}

// Refusal and Shape are looked at separately: a feature with both shows its message and is still
// drawn, and one with neither does nothing.
void AddCassetteFeature(TCassetteFeature feature) {
  if (!feature.Refusal.empty()) ZelkMessageBox(feature.Refusal, MB_OK | MB_ICONERROR);
  if (feature.Shape) Cassette().CassetteShapes->AddShape(*feature.Shape, true);
}

// Has to run before a method adds its nodes. Otherwise they would follow those of the last blank
// and ContourToShape would join both into one path. The old result set is destroyed here, so no
// reference into it may be kept across this call.
void StartCassetteBuild() {
  TCassetteUnit& u = Cassette();
  u.ContourNodes = {};
  u.FoldLines = {};
  u.CassetteShapes = std::make_unique<TZelkShapes>();
}

// Turns the node list into one path, each node after the first giving the step from the point
// reached so far. Node 0 supplies the start and the colour.
void ContourToShape() {
  const TArray& list = Cassette().ContourNodes;
  if (list.Count < 1) return;  // no contour: nothing to colour it by
  TZelkOnePath path;
  double px = list.Node[0].X, py = list.Node[0].Y;  // the point reached so far
  double cx = px, cy = py;                          // start control of a following curve
  for (int32_t i = 1; i < list.Count; ++i) {
    const TNode& n = list.Node[static_cast<size_t>(i)];
    const TNode& before = list.Node[static_cast<size_t>(i - 1)];
    const bool differs = n.X != before.X || n.Y != before.Y;
    TZelkOneSegment segment;
    if (n._Type == 1) {
      // The start control is the end control of a curve just before, or the start point itself
      // after a line. Line (0,0) to (10,0), then a curve to (20,10) with xn, yn = (20,0), gives
      // the points (10,0), (10,0), (20,0), (20,10).
      segment.MakeCurve(px, py, cx, cy, n.xn, n.yn, n.X, n.Y);
      cx = n.xn;
      cy = n.yn;
    } else {
      segment.MakeLine(px, py, n.X, n.Y);
      cx = n.X;
      cy = n.Y;
    }
    px = n.X;
    py = n.Y;
    // A step of no length only moves the control point on.
    if (differs) path.AddSegment(segment);
  }
  TZelkOneShape shape;
  shape.AddPath(path);
  AppendShape(shape, list.Node[0]);
}

void FoldLinesToShape() {
  const TArray& list = Cassette().FoldLines;
  if (list.Count < 2) return;
  TZelkOneShape shape;
  TZelkOnePath path;
  // The integer division leaves out an unpaired last point: five points make two lines.
  for (int32_t k = 0; k < list.Count / 2; ++k) {
    const TNode& a = list.Node[static_cast<size_t>(2 * k)];
    const TNode& b = list.Node[static_cast<size_t>(2 * k + 1)];
    // A line that does not continue the last one starts a path of its own.
    if (path.SegmentCount() > 0) {
      const TNodeSimple& end = path.GetSegment(path.SegmentCount() - 1).EndNode();
      // The comparison is exact, so lines meant to join must be given identical coordinates.
      // (0,0)-(10,0) and (10,0)-(10,5) share a path; a next line from (0,5) starts another.
      if (end.X != a.X || end.Y != a.Y) {
        shape.AddPath(path);
        path = TZelkOnePath();
      }
    }
    TZelkOneSegment line;
    line.MakeLine(a.X, a.Y, b.X, b.Y);
    path.AddSegment(line);
  }
  // The loop hands over a path when the next line breaks away from it, so the last one is still
  // waiting here.
  if (path.SegmentCount() > 0) shape.AddPath(path);
  AppendShape(shape, list.Node[0]);
}

// Besides making the text, this stores the cut sizes and the suffix in the unit, from where
// DrawShapeSizeLabel repeats them when nothing is built. Sizes come in millimetres: 1234.56 with
// unit 3 is shown as 123.4 CM.
std::string CassetteSizeLabel(double width, double height, int unit) {
  TCassetteUnit& u = Cassette();
  const TUnitSize s = UnitSize(unit);
  u.LabelWidth = TruncateTo(width * s.factor, s.decimals);
  u.LabelHeight = TruncateTo(height * s.factor, s.decimals);
  u.LabelSuffix = s.suffix;
  const char sep = DecimalSeparator();
  return TranslateText("Shape size") + ": " + FloatToStrG15(u.LabelWidth, sep) + " x " +
         FloatToStrG15(u.LabelHeight, sep) + u.LabelSuffix;
}

void DrawShapeSizeLabel() {
  TCassetteUnit& u = Cassette();
  if (!u.Form) return;
  std::string text;
  TZelkShapes& shapes = *u.CassetteShapes;
  if (shapes.ShapeCount() > 0) {
    shapes.ApproximateShapes(4, true);
    const TRectDbl& box = shapes.BoundBox();
    text = CassetteSizeLabel(box.Right - box.Left, box.Top - box.Bottom, u.Form->ecUnits->ItemIndex());
  } else {
    // Nothing built: the size shown last stays.
    const char sep = DecimalSeparator();
    text = TranslateText("Shape size") + ": " + FloatToStrG15(u.LabelWidth, sep) + " x " +
           FloatToStrG15(u.LabelHeight, sep) + u.LabelSuffix;
  }
  TZelkPreviewImage& preview = *u.Form->PreviewImage;
  // The text goes straight onto the preview's canvas, so it has to be written after the shapes are
  // put there, as ShowShapesInPreview does.
  preview.GetCanvas().TextOut(5, 3, text);
  preview.Invalidate();
}

// The label measures the unit's CassetteShapes and not the Shapes passed in; the two sizes agree
// when the caller passes the unit's own set. Without a dialog the call does nothing.
void ShowShapesInPreview(const TZelkShapes& Shapes, bool Fit) {
  TCassetteUnit& u = Cassette();
  if (!u.Form) return;
  TZelkPreviewImage& preview = *u.Form->PreviewImage;
  preview.Shapes = {};
  Shapes.PutInsidePreviewImage(preview, true, Fit);
  DrawShapeSizeLabel();
}

}  // namespace zelk
