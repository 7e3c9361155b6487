/*
 * Draws shapes made of lines, cubic curves, circles and pictures into an image control's bitmap,
 * and lets the mouse pan, zoom and pick outlines. ReCalculateConst measures the shapes into SRect
 * and chooses the zoom PrKoeff that fits them; CanvasGeometry turns both into pixel offsets, which
 * Map applies when drawing and TakeRealPoint inverts for the mouse. PrSP is the lasting shift in
 * model units, while PrStartDXY is the pixel shift of a pan in progress and is added to PrSP on
 * release. Model y grows upward and canvas y downward, hence the opposite signs in the y formulas.
 */
#include "plugin/core/ZelkPreviewImage.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>

#include "platform/base/NumberFormat.h"
#include "platform/base/ZelkPaths.h"
#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Graphics.h"

namespace zelk {
namespace {

constexpr double kMinZoom = 0.001;
constexpr double kMaxZoom = 1000;
constexpr double kEmptyBound = 2147483647;
// A poly-Bezier is drawn in pieces of at most this many points (500 curves).
constexpr size_t kPiecePoints = 1501;

// The result is at least 0.001, so the code that divides by the zoom passes it through here first
// and cannot divide by zero.
double LimitZoom(double k) {
  if (!(k >= kMinZoom)) return kMinZoom;  // NaN included
  return std::min(k, kMaxZoom);
}

// Truncation toward zero for pixel arithmetic. Far values are held at a
// bound no canvas reaches, so that the sums below cannot overflow.
int64_t TruncPx(double v) {
  if (std::isnan(v)) return 0;
  return Trunc(std::clamp(v, -1e12, 1e12));
}

int32_t ToInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// How many entries a count field makes valid: never more than there are.
template <class T>
size_t Used(int32_t count, const std::vector<T>& items) {
  return count <= 0 ? 0 : std::min(static_cast<size_t>(count), items.size());
}

// Tests the bounding box of the points, widened by margin on each side. pts must hold at least one
// point.
bool InBox(std::span<const TZelkPreviewBezierNode> pts, double margin, double x, double y) {
  double l = pts[0].x, r = pts[0].x, b = pts[0].y, t = pts[0].y;
  for (const auto& p : pts) {
    l = std::min(l, p.x);
    r = std::max(r, p.x);
    b = std::min(b, p.y);
    t = std::max(t, p.y);
  }
  return x >= l - margin && x <= r + margin && y >= b - margin && y <= t + margin;
}

// Evaluates the cubic with its Bernstein weights: t = 0 gives the start node, t = 1 the end node,
// and t = 0.5 weighs the four points 1/8, 3/8, 3/8, 1/8.
TZelkPreviewBezierNode BezierPoint(const TZelkPrevireSegment& s, double t) {
  const double u = 1 - t;
  const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * s.StartNodeX + b * s.StartControlPointX + c * s.EndControlPointX + d * s.EndNodeX,
          a * s.StartNodeY + b * s.StartControlPointY + c * s.EndControlPointY + d * s.EndNodeY};
}

// Distance of a point from the line through a and b (from a when they coincide).
double LineDistance(TZelkPreviewBezierNode a, TZelkPreviewBezierNode b, double x, double y) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len = std::hypot(dx, dy);
  if (len == 0) return std::hypot(x - a.x, y - a.y);
  // The cross product divided by the length measures to the endless line, not to the piece between
  // a and b. The caller must therefore rule out points beyond the ends first, as GetSelectedShape
  // does with InBox.
  return std::fabs(dx * (y - a.y) - dy * (x - a.x)) / len;
}

}  // namespace

TZelkPreviewImage::TZelkPreviewImage(TComponent* owner) : TImage(owner) {}

// Makes the bitmap on first use, in the control's size but at least 1 x 1. A bitmap that already
// exists is kept as it is, even if the control has since changed size.
Bitmap& TZelkPreviewImage::PictureBitmap() {
  if (!Picture || Picture->Empty()) {
    const int32_t w = std::clamp(Width(), 1, Bitmap::MaxSide), h = std::clamp(Height(), 1, Bitmap::MaxSide);
    Picture = std::make_shared<Bitmap>(w, h);
    PictureChanged();
  }
  return *Picture;
}

Canvas& TZelkPreviewImage::GetCanvas() { return PictureBitmap().GetCanvas(); }

TZelkPreviewImage::Geometry TZelkPreviewImage::CanvasGeometry() {
  Geometry g;
  const PixelRect clip = GetCanvas().ClipRect();
  g.W = int64_t{clip.Right} - 1;
  g.H = int64_t{clip.Bottom} - 1;
  g.k = LimitZoom(PrKoeff);
  // Half of the space left over, which centres the drawing inside a 6 pixel border. With W = 212,
  // a width of 100 and zoom 1, ox is -((100 - 200) / 2) = 50, so the left edge lands on 50 + 6 =
  // 56 and the right edge on 156, 56 pixels from either side.
  g.ox = -TruncPx(((SRect.Right - SRect.Left) * PrKoeff - static_cast<double>(g.W - 12)) / 2);
  g.oy = TruncPx(((SRect.Top - SRect.Bottom) * PrKoeff - static_cast<double>(g.H - 12)) / 2);
  return g;
}

FloatPoint TZelkPreviewImage::Map(const Geometry& g, double x, double y) const {
  double px = PrSP.x, py = PrSP.y;
  // During a pan the shift is only added here and PrSP stays untouched until MouseUp. Dragging
  // right makes PrStartDXY.X negative, so px grows and the drawing follows the mouse.
  if (PrStartM) {
    px -= PrStartDXY.X / g.k;
    py += PrStartDXY.Y / g.k;
  }
  const int64_t X = TruncPx((px + x - SRect.Left) * PrKoeff) + g.ox + 6;
  const int64_t Y = g.H - TruncPx((py + y - SRect.Bottom) * PrKoeff + 6 - static_cast<double>(g.oy));
  return {static_cast<double>(X), static_cast<double>(Y)};
}

// Leaves out the shift of a pan in progress, unlike Map; DrawMarker, which relies on it, draws
// nothing during a pan.
PixelPoint TZelkPreviewImage::GetCanvasCoordinate(double x, double y) {
  const Geometry g = CanvasGeometry();
  const int64_t X = TruncPx((PrSP.x + x - SRect.Left) * g.k + static_cast<double>(g.ox) + 6);
  const int64_t Y =
      TruncPx(static_cast<double>(g.H) - ((PrSP.y + y - SRect.Bottom) * g.k + 6 - static_cast<double>(g.oy)));
  return {ToInt32(X), ToInt32(Y)};
}

bool TZelkPreviewImage::ReCalculateConst() {
  SRectExists = false;
  // An inside-out box: the first point given to extend replaces all four sides.
  SRect = {kEmptyBound, -kEmptyBound, kEmptyBound, -kEmptyBound};
  auto extend = [this](double x, double y) {
    SRect.Left = std::min(SRect.Left, x);
    SRect.Right = std::max(SRect.Right, x);
    SRect.Bottom = std::min(SRect.Bottom, y);
    SRect.Top = std::max(SRect.Top, y);
    SRectExists = true;
  };
  for (size_t i = 0; i < Used(Shapes.Count, Shapes.Shape); ++i) {
    const TZelkPreviewShape& shape = Shapes.Shape[i];
    for (size_t j = 0; j < Used(shape.PathCount, shape.Path); ++j) {
      const TZelkPreviewPath& path = shape.Path[j];
      if (path.type_ == 0) {
        for (size_t n = 0; n < Used(path.SegmentsCount, path.Segment); ++n) {
          const TZelkPrevireSegment& s = path.Segment[n];
          extend(s.StartNodeX, s.StartNodeY);
          extend(s.EndNodeX, s.EndNodeY);
          if (s.type_ == 1) {
            // A cubic stays within the hull of its four points, so including the control points
            // guarantees that the box holds the whole curve, though it may be larger than the
            // curve.
            extend(s.StartControlPointX, s.StartControlPointY);
            extend(s.EndControlPointX, s.EndControlPointY);
          }
        }
      } else if (path.type_ == 1) {
        // The circle's own box: its diameter is drawn, so half of it on each side.
        const double r = path.CircleD / 2;
        extend(path.CircleX - r, path.CircleY - r);
        extend(path.CircleX + r, path.CircleY + r);
      }
    }
  }
  // With nothing to measure, the zoom and PrSP keep their values and SRect stays inside out. Paths
  // of type 2 do not count, so a drawing of pictures alone ends here.
  if (!SRectExists) return false;
  // At least one unit, so that a single point or a straight horizontal or vertical line does not
  // divide by zero.
  const double dx = std::max(SRect.Right - SRect.Left, 1.0);
  const double dy = std::max(SRect.Top - SRect.Bottom, 1.0);
  // Only W and H are used from g: its offsets still belong to the old zoom.
  const Geometry g = CanvasGeometry();
  // The tighter direction decides. With W = 212, H = 112 and shapes of 100 x 40, the factors are 2
  // and 2.5, so 2 is taken. A canvas under 12 pixels gives a negative factor, which LimitZoom
  // raises to the minimum.
  PrKoeff = LimitZoom(std::min(static_cast<double>(g.W - 12) / dx, static_cast<double>(g.H - 12) / dy));
  PrSP = {0, 0};
  PrKoeffCalculated = true;
  return true;
}

// Repaints the whole canvas, wiping markers and the tool panel drawn earlier. While PrStartM is
// set, pictures and circles are skipped and segment paths are reduced to boxes, which keeps a pan
// cheap.
void TZelkPreviewImage::DrawShapes() {
  Canvas& canvas = GetCanvas();
  const Geometry g = CanvasGeometry();
  Graphics gr(canvas);
  const FloatRect frame{0, 0, static_cast<double>(g.W), static_cast<double>(g.H)};
  gr.FillRectangle(0xFFFFFFFF, frame);
  gr.DrawRectangle(GraphicsPen(0xFF000000, 1), frame);

  std::vector<FloatPoint> pts;
  for (size_t i = 0; i < Used(Shapes.Count, Shapes.Shape); ++i) {
    const TZelkPreviewShape& shape = Shapes.Shape[i];
    for (size_t j = 0; j < Used(shape.PathCount, shape.Path); ++j) {
      const TZelkPreviewPath& path = shape.Path[j];
      if (!path.Enabled) continue;
      const GraphicsPen pen(ColorValueToArgb(path.Color), path.PenWidth);
      if (path.type_ == 2) {
        if (PrStartM || path.BitMapFileName.empty() || !FileExists(path.BitMapFileName)) continue;
        try {
          Bitmap picture;
          // The file is read again at each full draw.
          picture.LoadFromFile(path.BitMapFileName);
          const TRectBitmapDbl& box = path.BitMapBoundBox;
          // Left and Top give the upper left corner on the canvas, because Map has already turned
          // y over.
          const FloatPoint corner = Map(g, box.Left, box.Top);
          const double w = static_cast<double>(RoundHalfEven(std::clamp((box.Right - box.Left) * PrKoeff, 1.0, 1e9)));
          const double h = static_cast<double>(RoundHalfEven(std::clamp((box.Top - box.Bottom) * PrKoeff, 1.0, 1e9)));
          gr.DrawImage(picture, FloatRect{corner.X, corner.Y, w, h});
        } catch (const std::exception&) {
          // A picture that cannot be read is left out.
        }
      } else if (path.type_ == 1) {
        if (PrStartM) continue;
        const int64_t s = RoundHalfEven(std::clamp(path.CircleD * PrKoeff, 1.0, 1e9));
        const FloatPoint centre = Map(g, path.CircleX, path.CircleY);
        // The halving is in whole pixels: a circle 5 pixels wide starts 2 pixels left of its
        // centre.
        const FloatRect box{centre.X - static_cast<double>(s / 2), centre.Y - static_cast<double>(s / 2),
                            static_cast<double>(s), static_cast<double>(s)};
        gr.FillEllipse(ColorValueToArgb(path.Color), box);
        gr.DrawEllipse(GraphicsPen(0xFF000000, 1), box);
      } else if (path.type_ == 0) {
        const size_t count = Used(path.SegmentsCount, path.Segment);
        if (count == 0) continue;
        pts.clear();
        const TZelkPrevireSegment& first = path.Segment[0];
        // The list holds one start point and then three points per segment, the layout DrawBeziers
        // takes. Only the first segment's start opens the path, so segments are expected to join
        // end to end.
        pts.push_back(Map(g, first.StartNodeX, first.StartNodeY));
        for (size_t n = 0; n < count; ++n) {
          const TZelkPrevireSegment& s = path.Segment[n];
          if (s.type_ == 1) {
            pts.push_back(Map(g, s.StartControlPointX, s.StartControlPointY));
            pts.push_back(Map(g, s.EndControlPointX, s.EndControlPointY));
          } else {
            // A line becomes a cubic whose control points lie on its own ends, which draws it
            // straight and lets lines and curves share one list.
            pts.push_back(Map(g, s.StartNodeX, s.StartNodeY));
            pts.push_back(Map(g, s.EndNodeX, s.EndNodeY));
          }
          pts.push_back(Map(g, s.EndNodeX, s.EndNodeY));
        }
        try {
          if (!PrStartM) {
            // Neighbouring pieces share a point so that the outline has no gap. 1200 segments give
            // 3601 points, drawn as 0 to 1500, 1500 to 3000 and 3000 to 3600.
            for (size_t from = 0; from + 1 < pts.size(); from += kPiecePoints - 1) {
              const size_t to = std::min(from + kPiecePoints - 1, pts.size() - 1);
              gr.DrawBeziers(pen, std::span<const FloatPoint>(pts.data() + from, to - from + 1));
            }
          } else {
            // While panning, the outline of the path's points stands for it.
            auto [minX, maxX] = std::minmax_element(pts.begin(), pts.end(),
                                                    [](const FloatPoint& a, const FloatPoint& b) { return a.X < b.X; });
            auto [minY, maxY] = std::minmax_element(pts.begin(), pts.end(),
                                                    [](const FloatPoint& a, const FloatPoint& b) { return a.Y < b.Y; });
            gr.DrawRectangle(pen, FloatRect{minX->X, minY->Y, maxX->X - minX->X, maxY->Y - minY->Y});
          }
        } catch (const std::exception&) {
          // Drawing errors leave what was drawn.
        }
      }
    }
  }
  Invalidate();
}

// r is the full width of the marker in pixels, whatever the zoom. The marker goes straight into
// the bitmap, so the next DrawShapes removes it.
void TZelkPreviewImage::DrawMarker(double x, double y, int32_t r) {
  if (PrStartM) return;
  const PixelPoint p = GetCanvasCoordinate(x, y);
  const FloatRect box{static_cast<double>(p.X - r / 2), static_cast<double>(p.Y - r / 2), static_cast<double>(r),
                      static_cast<double>(r)};
  Graphics gr(GetCanvas());
  gr.FillEllipse(0xFFFFFFFF, box);
  gr.DrawEllipse(GraphicsPen(0xFF000000, 1), box);
  Invalidate();
}

// Finds the segment nearest to RealPointCoordinates and returns its shape's position in
// Shapes.Shape, not the shape's Index field, or -1 when none is near enough. On equal distances
// the earlier shape wins.
int32_t TZelkPreviewImage::GetSelectedShape(double HotPixelArea) {
  // Turns the catch distance from pixels into model units: 5 pixels at zoom 2 are 2.5 units.
  const double m = HotPixelArea / LimitZoom(PrKoeff);
  const double x = RealPointCoordinates.x, y = RealPointCoordinates.y;
  double best = 2147483647;
  int32_t result = -1;
  std::vector<TZelkPreviewBezierNode> poly;
  for (size_t i = 0; i < Used(Shapes.Count, Shapes.Shape); ++i) {
    const TZelkPreviewShape& shape = Shapes.Shape[i];
    if (shape.Index < 0) continue;
    for (size_t j = 0; j < Used(shape.PathCount, shape.Path); ++j) {
      const TZelkPreviewPath& path = shape.Path[j];
      for (size_t n = 0; n < Used(path.SegmentsCount, path.Segment); ++n) {
        const TZelkPrevireSegment& s = path.Segment[n];
        const bool curve = s.type_ == 1;
        // The end nodes come first so that a line can pass just the first two entries to InBox.
        const TZelkPreviewBezierNode corners[4] = {{s.StartNodeX, s.StartNodeY},
                                                   {s.EndNodeX, s.EndNodeY},
                                                   {s.StartControlPointX, s.StartControlPointY},
                                                   {s.EndControlPointX, s.EndControlPointY}};
        if (!InBox(std::span(corners, curve ? 4 : 2), m, x, y)) continue;
        poly.clear();
        poly.push_back(corners[0]);
        // Samples the curve at t = 1/16, 3/16 up to 15/16; with both ends that makes 10 points and
        // 9 straight pieces to measure against.
        if (curve)
          for (int k = 1; k < 16; k += 2) poly.push_back(BezierPoint(s, k / 16.0));
        poly.push_back(corners[1]);
        for (size_t q = 0; q + 1 < poly.size(); ++q) {
          if (!InBox(std::span(&poly[q], 2), m, x, y)) continue;
          const double d = LineDistance(poly[q], poly[q + 1], x, y);
          if (d < m && d < best) {
            best = d;
            result = static_cast<int32_t>(i);
          }
        }
      }
    }
  }
  return result;
}

void TZelkPreviewImage::Redraw() {
  try {
    DrawShapes();
  } catch (const std::exception&) {
    // The canvas keeps what was drawn.
  }
  // Needed for the case where DrawShapes threw before reaching its own Invalidate.
  Invalidate();
}

void TZelkPreviewImage::Zoom(bool out) {
  // The mouse position measured from the middle of the control, the point about which a change of
  // PrKoeff alone scales the drawing.
  const int cx = prMousePos.X - Width() / 2, cy = prMousePos.Y - Height() / 2;
  if (out) {
    PrKoeff = std::max(PrKoeff / 1.5, kMinZoom);
    const double k = LimitZoom(PrKoeff);
    // Keeps the model point under the mouse roughly in place over a full step of 1.5. The shift
    // needed is cx times (1/new - 1/old), which is cx / new / 3 when zooming out and -cx / new / 2
    // when zooming in. With cx = 30 and a zoom going from 1 to 1.5, that is 30 - 20 = 10 units.
    PrSP.x += cx / k / 3;
    PrSP.y -= cy / k / 3;
  } else {
    PrKoeff = std::min(PrKoeff * 1.5, kMaxZoom);
    const double k = LimitZoom(PrKoeff);
    PrSP.x -= cx / k / 2;
    PrSP.y += cy / k / 2;
  }
  Redraw();
}

// True zooms out, false zooms in; ignored unless prMouseIn is set.
void TZelkPreviewImage::SendWheel(bool UpDown) {
  if (prMouseIn) Zoom(UpDown);
}

bool TZelkPreviewImage::MouseWheel(TShiftState s, int delta, int x, int y) {
  // A tool that zooms the preview itself (through SendWheel) takes the
  // wheel first.
  if (TImage::MouseWheel(s, delta, x, y)) return true;
  Zoom(delta < 0);
  return true;
}

// The three cells are 20 pixels wide, and MouseUp tests the same ranges: fit, zoom in, zoom out.
// Changing the layout here means changing it there too.
void TZelkPreviewImage::DrawToolPanel() {
  Canvas& c = GetCanvas();
  if (ToolPanelImageList) {
    for (int i = 0; i < 3 && i < ToolPanelImageList->Count(); ++i)
      if (const auto& picture = ToolPanelImageList->Images[static_cast<size_t>(i)]) c.Draw(2 + 20 * i, 1, *picture);
  } else {
    c.Brush = {ColorSilver, BrushStyle::Solid};
    c.Pen = {ColorBlack, 1, PenStyle::Solid};
    c.Rectangle(0, 0, 60, 20);
    c.Font.Height = 15;
    c.Font.Bold = true;
    c.TextOut(2, 2, "O");
    c.TextOut(22, 2, "+");
    c.TextOut(42, 2, "-");
  }
  Invalidate();
}

// The inverse of GetCanvasCoordinate, so it also ignores a pan in progress. Without shapes the
// last point is kept.
void TZelkPreviewImage::TakeRealPoint(int x, int y) {
  if (Shapes.Count <= 0) return;
  const Geometry g = CanvasGeometry();
  RealPointCoordinates = {(static_cast<double>(x - g.ox) - 6) / g.k - PrSP.x + SRect.Left,
                          (static_cast<double>(g.H + g.oy - y) - 6) / g.k - PrSP.y + SRect.Bottom};
}

void TZelkPreviewImage::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
  // The point pressed, also when no move came before the press.
  TakeRealPoint(x, y);
  // The inherited handler runs before PrStartM is set, so a marker drawn from it still appears.
  TImage::MouseDown(b, s, x, y);
  PrMouseDownWithCtrl = (s & ssCtrl) != 0;
  if (PrMouseDownWithCtrl) return;  // the press belongs to the tool
  PrMouseMoved = false;
  PrStartPoint = {x, y};
  // Cleared before PrStartM is set, since Map would otherwise add the shift left over from the
  // previous pan.
  PrStartDXY = {0, 0};
  PrDrawBound = true;
  PrStartM = true;
}

void TZelkPreviewImage::MouseMove(TShiftState s, int x, int y) {
  prMousePos = {x, y};
  if (PrStartM) {
    PrMouseMoved = true;
    PrStartDXY = {PrStartPoint.X - x, PrStartPoint.Y - y};
    if (PrStartDXY.X != 0 && PrStartDXY.Y != 0) Redraw();
  }
  TakeRealPoint(x, y);
  if (ToolPanelDraw && x >= 0 && x < 60 && y >= 0 && y < 20) DrawToolPanel();
  // The tool's handler comes last: it sees the point under the mouse and
  // draws over what the preview redrew.
  TImage::MouseMove(s, x, y);
}

void TZelkPreviewImage::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
  if (PrMouseDownWithCtrl) TakeRealPoint(x, y);  // a pan moves the drawing, not the point
  if (!PrMouseDownWithCtrl) {
    PrStartM = false;
    PrDrawBound = false;
    const double k = LimitZoom(PrKoeff);
    // Makes the pan lasting by the same amount Map was adding, so the drawing does not jump when
    // PrStartM goes off.
    PrSP.x -= PrStartDXY.X / k;
    PrSP.y += PrStartDXY.Y / k;
    // PrStartM is already off, so this brings back the full drawing in place of the boxes.
    if (PrMouseMoved) Redraw();
  }
  PrMouseDownWithCtrl = false;
  // Tested on release only, wherever the press happened. The comparisons are strict, so the border
  // pixels at 0, 20, 40 and 60 do nothing.
  if (ToolPanelDraw && y > 0 && y < 20) {
    if (x > 0 && x < 20) {
      ReCalculateConst();
      Redraw();
    } else if (x > 20 && x < 40) {
      // PrSP stays unchanged here, so the panel zooms about the middle of the canvas and not about
      // the mouse as Zoom does.
      PrKoeff = std::min(PrKoeff * 1.5, kMaxZoom);
      Redraw();
    } else if (x > 40 && x < 60) {
      PrKoeff = std::max(PrKoeff / 1.5, kMinZoom);
      Redraw();
    }
  }
  // Called last, so that the inherited handler sees the final zoom and shift and can draw over the
  // repainted canvas.
  TImage::MouseUp(b, s, x, y);
}

}  // namespace zelk
