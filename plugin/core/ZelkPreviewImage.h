#pragma once
// The preview of the tool dialogs: an image control that draws a list of
// paths (line and cubic Bezier segments, filled circles and pictures)
// anti-aliased, fitted into its area with a margin of 6 pixels, and lets the
// user pan by dragging, zoom with the wheel or a small tool panel, and pick
// a shape by pointing at it.
//
// A tool fills Shapes (counts and arrays), calls ReCalculateConst to fit and
// DrawShapes to paint; GetCanvasCoordinate, DrawMarker, GetSelectedShape and
// RealPointCoordinates serve its own overlays and picking. The picture the
// control paints into (Picture) is what a presenter shows.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/canvas/CanvasTypes.h"
#include "platform/canvas/ColorValue.h"
#include "platform/ui/StdCtrls.h"

namespace zelk {

class Canvas;

// One segment, in millimetres with Y upwards.
struct TZelkPrevireSegment {
  uint8_t type_ = 0;  // 1: cubic Bezier; anything else: a straight line (controls ignored)
  double StartNodeX = 0, StartNodeY = 0;
  double StartControlPointX = 0, StartControlPointY = 0;
  double EndControlPointX = 0, EndControlPointY = 0;
  double EndNodeX = 0, EndNodeY = 0;
};
using TZelkPrevireSegmentArr = std::vector<TZelkPrevireSegment>;

struct TRectBitmapDbl {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// One drawable item: a path of segments, a filled circle or a picture.
struct TZelkPreviewPath {
  bool Enabled = false;
  uint8_t type_ = 0;  // 0 segments, 1 filled circle, 2 picture
  int32_t SegmentsCount = 0;
  TZelkPrevireSegmentArr Segment;
  double CircleX = 0, CircleY = 0;
  double CircleD = 0;           // diameter
  std::string BitMapFileName;   // drawn only when it names an existing file
  TRectBitmapDbl BitMapBoundBox;
  ColorValue Color = ColorBlack;  // pen of segments, fill of circles
  int32_t PenWidth = 0;           // pixels
};
using TZelkPreviewPathArr = std::vector<TZelkPreviewPath>;

struct TZelkPreviewShape {
  int32_t Index = 0;  // shapes with a negative index are never picked
  int32_t PathCount = 0;
  TZelkPreviewPathArr Path;
};
using TZelkPreviewShapeArr = std::vector<TZelkPreviewShape>;

// Loops use the counts; entries beyond the arrays are not visited.
struct TZelkPreviewShapes {
  int32_t Count = 0;
  TZelkPreviewShapeArr Shape;
};

struct TZelkPreviewDRect {
  double Left = 0, Right = 0, Bottom = 0, Top = 0;
};

struct TZelkPreviewBezierNode {
  double x = 0, y = 0;
};
using TZelkPreviewBezierNodeArr = std::vector<TZelkPreviewBezierNode>;

class TZelkPreviewImage : public TImage {
  ZELK_COMPONENT(TZelkPreviewImage, TImage)
 public:
  explicit TZelkPreviewImage(TComponent* owner);

  bool PrDrawBound = false;            // from a pan press to its release
  PixelPoint PrStartPoint;             // where the pan press happened
  bool PrStartM = false;               // a pan drag is in progress
  PixelPoint PrStartDXY;               // press point minus mouse point during the drag
  bool PrMouseDownWithCtrl = false;    // the last press had Ctrl held: it belongs to the tool
  bool PrMouseMoved = false;           // the mouse moved during the current drag
  PixelPoint prMousePos;               // last mouse position over the control
  double PrKoeff = 0;                  // zoom: pixels per millimetre
  TZelkPreviewBezierNode PrSP;         // pan offset in millimetres
  TZelkPreviewDRect SRect;             // bounds of the drawing
  bool SRectExists = false;
  TZelkPreviewShapes Shapes;           // what is drawn
  bool prMouseIn = false;              // set by the tool's mouse-enter and mouse-leave handlers
  bool PrKoeffCalculated = false;
  TZelkPreviewBezierNode RealPointCoordinates;  // the model point under the mouse
  bool ToolPanelDraw = false;                   // show the zoom panel (fit, +, -)
  TImageList* ToolPanelImageList = nullptr;     // its three pictures, or none

  // Computes the bounds and fits the zoom, resetting the pan; false (and
  // nothing changed) when there is nothing to fit.
  bool ReCalculateConst();
  // Repaints the whole picture.
  void DrawShapes();
  // A white disc of r pixels with a black outline on the model point (x, y).
  void DrawMarker(double x, double y, int32_t r);
  // The pixel of a model point.
  PixelPoint GetCanvasCoordinate(double x, double y);
  // The position in Shapes.Shape of the shape drawn nearest to
  // RealPointCoordinates within HotPixelArea pixels, or -1.
  int32_t GetSelectedShape(double HotPixelArea);
  // One wheel step forwarded by the dialog: UpDown zooms out, otherwise in.
  // Nothing while the mouse is not over the control.
  void SendWheel(bool UpDown);

  // The picture, made at the control's size when first needed, and its canvas.
  Bitmap& PictureBitmap();
  Canvas& GetCanvas();

  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
  void MouseMove(TShiftState s, int x, int y) override;
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;
  bool MouseWheel(TShiftState s, int delta, int x, int y) override;

 private:
  struct Geometry {
    int64_t W = 0, H = 0;  // last pixel column and row of the canvas
    double k = 0.001;      // the zoom within its limits
    int64_t ox = 0, oy = 0;
  };
  Geometry CanvasGeometry();
  // RealPointCoordinates from the pixel (x, y), once something is drawn.
  void TakeRealPoint(int x, int y);
  // The drawing's mapping with the pan offset of the moment.
  FloatPoint Map(const Geometry& g, double x, double y) const;
  void Zoom(bool out);
  void DrawToolPanel();
  void Redraw();
};

}  // namespace zelk
