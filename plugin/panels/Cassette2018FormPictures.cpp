// Pictures of the cassette dialog, drawn in code: the flat blank in small,
// the cut contour black and the fold lines red.

#include "plugin/panels/Cassette2018FormPictures.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/canvas/Canvas.h"
#include "plugin/panels/Cassette2018Form.h"

namespace zelk {
namespace {

// Red sits in the low byte of these values and blue in the high one, so 0xF4E8DC is blue F4, green
// E8, red DC, which is a pale blue.
constexpr ColorValue kFold = 0x0000FF;     // red
constexpr ColorValue kExtra = 0x008000;    // green
constexpr ColorValue kSketch = 0x808080;   // grey dimension lines
constexpr ColorValue kFaceTint = 0xF4E8DC; // light blue face

// The blank's grid in picture pixels: columns x[0..5] and rows y[0..5] from
// the top left, the face between x[2]..x[3] and y[2]..y[3].
struct Grid {
  // Indices mirror about the middle: i and 5 - i are matching lines on opposite sides. The
  // sketches of the two passes rely on this.
  std::array<int, 6> x, y;
};

// Sizes are whole pixels, and the face absorbs what the divisions drop, so the blank stays
// symmetric and ends exactly at left + width. With left 0 and width 100, flanges are 10 and walls
// 16, giving columns 0, 10, 26, 74, 90, 100.
Grid GridIn(int left, int top, int width, int height) {
  // Flanges a tenth, walls a sixth of each side; the face takes the rest.
  const int fw = width / 10, ww = width / 6, fh = height / 10, wh = height / 6;
  return {{left, left + fw, left + fw + ww, left + width - fw - ww, left + width - fw, left + width},
          {top, top + fh, top + fh + wh, top + height - fh - wh, top + height - fh, top + height}};
}

// Draws with whatever pen is current, so the caller sets the pen first.
void Line(Canvas& c, int x1, int y1, int x2, int y2) {
  c.MoveTo(x1, y1);
  c.LineTo(x2, y2);
}

// The cross-shaped blank: face, walls and flanges with their fold lines;
// with corners, the flange corners are cut at 45 degrees.
void DrawBlank(Canvas& c, const Grid& g, bool cutCorners) {
  // Leaves the pen red and the brush solid in the face tint; callers that draw more set their own
  // pen afterwards.
  const auto& x = g.x;
  const auto& y = g.y;
  c.Brush = {kFaceTint, BrushStyle::Solid};
  // The tint goes down before the contour and folds, otherwise it would paint over the fold lines
  // on the face's edges.
  c.FillRect({x[2], y[2], x[3], y[3]});
  // k pulls both ends of a flange's outer edge inwards by half the left flange's width: 10 pixels
  // give 5. With 0 the same points describe square flanges.
  const int k = cutCorners ? (x[1] - x[0]) / 2 : 0;
  // The first point is repeated at the end to close the outline. The squares between neighbouring
  // walls, such as the one with its corner at x[4], y[1], stay inside the outline.
  std::vector<PixelPoint> contour = {
      {x[2] + k, y[0]}, {x[3] - k, y[0]}, {x[3], y[1]}, {x[4], y[1]}, {x[4], y[2]}, {x[5], y[2] + k},
      {x[5], y[3] - k}, {x[4], y[3]}, {x[4], y[4]}, {x[3], y[4]}, {x[3] - k, y[5]}, {x[2] + k, y[5]},
      {x[2], y[4]},     {x[1], y[4]}, {x[1], y[3]}, {x[0], y[3] - k}, {x[0], y[2] + k}, {x[1], y[2]},
      {x[1], y[1]},     {x[2], y[1]}, {x[2] + k, y[0]}};
  c.Pen = {ColorBlack, 1, PenStyle::Solid};
  c.Polyline(contour);
  c.Pen = {kFold, 1, PenStyle::Solid};
  Line(c, x[2], y[1], x[3], y[1]);
  Line(c, x[2], y[2], x[3], y[2]);
  Line(c, x[2], y[3], x[3], y[3]);
  Line(c, x[2], y[4], x[3], y[4]);
  Line(c, x[1], y[2], x[1], y[3]);
  Line(c, x[2], y[2], x[2], y[3]);
  Line(c, x[3], y[2], x[3], y[3]);
  Line(c, x[4], y[2], x[4], y[3]);
}

void Circle(Canvas& c, int x, int y, int r) {
  c.Brush.Style = BrushStyle::Clear;
  // The box is 2r + 1 wide: for r = 2 it runs from x - 2 to x + 3, which puts pixel x in its
  // middle column.
  c.Ellipse(x - r, y - r, x + r + 1, y + r + 1);
  c.Brush.Style = BrushStyle::Solid;
}

// An arrow-less dimension line with its name beside its middle.
void Dimension(Canvas& c, int x1, int y1, int x2, int y2, const char* name) {
  // The grey pen is left set on return, while the font colour goes back to black, so a caller that
  // draws on must choose its pen again.
  c.Pen = {kSketch, 1, PenStyle::Solid};
  Line(c, x1, y1, x2, y2);
  c.Font.Color = kSketch;
  c.TextOut((x1 + x2) / 2 + 2, (y1 + y2) / 2 - 6, name);
  c.Font.Color = ColorBlack;
}

std::shared_ptr<Bitmap> WhitePicture(int width, int height) {
  auto picture = std::make_shared<Bitmap>(width, height);
  Canvas& c = picture->GetCanvas();
  c.Brush = {ColorWhite, BrushStyle::Solid};
  c.FillRect({0, 0, width, height});
  c.Font.Name = "DejaVu Sans";
  c.Font.Height = -9;
  return picture;
}

}  // namespace

// Works in two steps: shapes that are not a cross return from the first switch, the others get the
// common blank and then the marks of their method. A method without a case in the second switch
// shows the bare blank.
std::shared_ptr<Bitmap> CassetteMethodPicture(int method) {
  constexpr int side = kCassetteMethodPictureSide;
  auto picture = WhitePicture(side, side);
  Canvas& c = picture->GetCanvas();
  const Grid g = GridIn(4, 4, side - 8, side - 8);
  const auto& x = g.x;
  const auto& y = g.y;
  switch (method) {
    case cmFacadeTriangle: {
      c.Pen = {ColorBlack, 1, PenStyle::Solid};
      const std::array<PixelPoint, 4> face = {{{x[0], y[5]}, {x[5], y[5]}, {(x[0] + x[5]) / 2, y[0]}, {x[0], y[5]}}};
      c.Polyline(face);
      c.Pen = {kFold, 1, PenStyle::Solid};
      // The fold triangle reuses the flange lines of the grid, columns 1 and 4 and rows 1 and 4,
      // as its inset from the outer triangle.
      const std::array<PixelPoint, 4> fold = {{{x[1], y[4]}, {x[4], y[4]}, {(x[0] + x[5]) / 2, y[1]}, {x[1], y[4]}}};
      c.Polyline(fold);
      return picture;
    }
    case cmCustomShape: {
      c.Pen = {ColorBlack, 1, PenStyle::Solid};
      const int cx = side / 2, cy = side / 2;
      const std::array<PixelPoint, 11> star = {{{cx, 4},
                                                {cx + 8, cy - 8},
                                                {side - 4, cy - 6},
                                                {cx + 12, cy + 6},
                                                {cx + 18, side - 4},
                                                {cx, cy + 14},
                                                {cx - 18, side - 4},
                                                {cx - 12, cy + 6},
                                                {4, cy - 6},
                                                {cx - 8, cy - 8},
                                                {cx, 4}}};
      c.Polyline(star);
      return picture;
    }
    default: break;
  }
  // The >= test depends on the order of the method numbers: whatever is numbered from
  // cmFacadeOverlapClassic upwards gets cut flange corners. A new method inserted there inherits
  // them.
  DrawBlank(c, g, method == cmClassic || method == cmClassic3Tools || method >= cmFacadeOverlapClassic);
  // DrawBlank left the pen red; the hole circles and the mounts below set no pen of their own and
  // need black.
  c.Pen = {ColorBlack, 1, PenStyle::Solid};
  switch (method) {
    case cmGrid:
      c.Pen = {kSketch, 1, PenStyle::Dot};
      // Three lines split the face into four columns. Multiplying before dividing keeps them even:
      // a face 30 wide gives offsets 7, 15, 22 rather than 7, 14, 21.
      for (int i = 1; i < 4; ++i) Line(c, x[2] + i * (x[3] - x[2]) / 4, y[2], x[2] + i * (x[3] - x[2]) / 4, y[3]);
      break;
    case cmHoleOnEdge:
    case cmHoleOnEdgeNonAsym:
    case cmHoleOnEdgeV2:
      for (int i : {2, 3})
        for (int j : {2, 3}) Circle(c, x[i], y[j], 2);
      break;
    case cmClassic3Tools:
      c.Pen = {kExtra, 1, PenStyle::Solid};
      // The diagonals cross the four corner squares, from the outer corner of the walls to the
      // corner of the face.
      Line(c, x[1], y[1], x[2], y[2]);
      Line(c, x[4], y[1], x[3], y[2]);
      Line(c, x[1], y[4], x[2], y[3]);
      Line(c, x[4], y[4], x[3], y[3]);
      break;
    case cmFacadeMounts:
    case cmFacadeMounts2:
      for (int j : {y[2] + 6, y[3] - 8}) {
        // The marks start one pixel outside the blank's edge so that they straddle the contour;
        // the grid's margin of 4 leaves room for that.
        c.Rectangle(x[0] - 1, j, x[0] + 3, j + 3);
        c.Rectangle(x[5] - 3, j, x[5] + 1, j + 3);
      }
      break;
    case cmFacadeOverlapDouble:
    case cmFacadeOverlap3:
      c.Pen = {kFold, 1, PenStyle::Solid};
      Line(c, (x[2] + x[3]) / 2, y[2], (x[2] + x[3]) / 2, y[3]);
      break;
    case cmFacadeTCorner:
      c.Pen = {kFold, 1, PenStyle::Solid};
      Line(c, x[2], (y[2] + y[3]) / 2, x[3], (y[2] + y[3]) / 2);
      break;
    default: break;
  }
  return picture;
}

// Margins are fixed pixel counts, so the picture must be clearly larger than them; the ears alone
// take 80 off the width and 20 off the height. A sketch value without a case returns the plain
// white picture.
std::shared_ptr<Bitmap> CassetteSketchPicture(CassetteSketch sketch, int width, int height) {
  auto picture = WhitePicture(width, height);
  Canvas& c = picture->GetCanvas();
  switch (sketch) {
    case CassetteSketch::Face: {
      c.Brush = {kFaceTint, BrushStyle::Solid};
      // The margins left free, 10 on the left and 14 below, hold the H and W dimension lines.
      c.FillRect({10, 12, width - 6, height - 14});
      c.Pen = {kFold, 1, PenStyle::Solid};
      c.Brush.Style = BrushStyle::Clear;
      c.Rectangle(10, 12, width - 6, height - 14);
      Dimension(c, 10, height - 6, width - 6, height - 6, "W");
      Dimension(c, 3, 12, 3, height - 14, "H");
      break;
    }
    case CassetteSketch::FirstPass:
    case CassetteSketch::SecondPass: {
      const Grid g = GridIn(2, 2, width - 4, height - 4);
      DrawBlank(c, g, false);
      // The pass in question is drawn bold.
      c.Pen = {ColorBlack, 2, PenStyle::Solid};
      const bool first = sketch == CassetteSketch::FirstPass;
      const int a = first ? 1 : 0, b = first ? 2 : 1;
      c.Brush = {0xC0C0C0, BrushStyle::Solid};
      c.FillRect({g.x[2], g.y[a], g.x[3], g.y[b]});
      c.FillRect({g.x[2], g.y[5 - b], g.x[3], g.y[5 - a]});
      c.FillRect({g.x[a], g.y[2], g.x[b], g.y[3]});
      c.FillRect({g.x[5 - b], g.y[2], g.x[5 - a], g.y[3]});
      break;
    }
    case CassetteSketch::Ears: {
      const Grid g = GridIn(40, 10, width - 80, height - 20);
      DrawBlank(c, g, true);
      c.Pen = {ColorBlack, 1, PenStyle::Solid};
      c.Brush = {0xC0C0C0, BrushStyle::Solid};
      const int e = (g.x[1] - g.x[0]);
      for (int i : {0, 1})
        for (int j : {0, 1}) {
          // Each ear is a square of side e that touches an outer corner of the walls from outside:
          // on the left it ends at x[1], on the right it begins at x[4].
          const int ex = i ? g.x[4] : g.x[1] - e, ey = j ? g.y[4] : g.y[1] - e;
          c.Rectangle(ex, ey, ex + e, ey + e);
        }
      break;
    }
    case CassetteSketch::WallMounts:
    case CassetteSketch::FacadeMounts: {
      // One side wall standing, the mounts at their heights.
      const int left = width / 2 - 30, right = width / 2 + 30, top = 10, bottom = std::min(height / 2, 170);
      c.Brush = {kFaceTint, BrushStyle::Solid};
      c.FillRect({left, top, right, bottom});
      c.Pen = {ColorBlack, 1, PenStyle::Solid};
      c.Brush.Style = BrushStyle::Clear;
      c.Rectangle(left, top, right, bottom);
      c.Pen = {kFold, 1, PenStyle::Solid};
      Line(c, left + 12, top, left + 12, bottom);
      Line(c, right - 12, top, right - 12, bottom);
      c.Pen = {ColorBlack, 1, PenStyle::Solid};
      const int h = bottom - top;
      // Mounts are centred at a quarter and three quarters of the wall's height. When the bottom
      // is capped at 170, h is 160 and the centres lie at 50 and 130.
      for (int k : {h / 4, 3 * h / 4}) {
        c.Rectangle(left - 8, top + k - 4, left, top + k + 4);
        c.Rectangle(right, top + k - 4, right + 8, top + k + 4);
      }
      // Both heights are measured from the wall's bottom edge: Y1 to the upper mount on the left,
      // Y2 to the lower mount on the right. With h at 160 they span 120 and 40 pixels.
      Dimension(c, left - 14, top + h / 4, left - 14, bottom, "Y1");
      Dimension(c, right + 14, top + 3 * h / 4, right + 14, bottom, "Y2");
      break;
    }
    case CassetteSketch::CustomMount: {
      c.Pen = {ColorBlack, 1, PenStyle::Solid};
      const int base = height / 2, top = 14;
      // An open profile, so its first point is not repeated. T measures the raised part between a
      // quarter and half of the width.
      const std::array<PixelPoint, 8> profile = {{{10, base},
                                                  {width / 4, base},
                                                  {width / 4, top},
                                                  {width / 2, top},
                                                  {width / 2, base - 20},
                                                  {3 * width / 4, base - 20},
                                                  {3 * width / 4, base},
                                                  {width - 10, base}}};
      c.Polyline(profile);
      Dimension(c, width / 4, top - 6, width / 2, top - 6, "T");
      break;
    }
    case CassetteSketch::CustomSize: {
      c.Pen = {ColorBlack, 1, PenStyle::Solid};
      c.Brush.Style = BrushStyle::Clear;
      c.Rectangle(width / 3, 10, 2 * width / 3, height / 2);
      Dimension(c, width / 3, 6, 2 * width / 3, 6, "T");
      Dimension(c, width / 3, height / 2 + 6, 2 * width / 3, height / 2 + 6, "B");
      break;
    }
  }
  return picture;
}

void WriteFieldCaption(Bitmap& picture, int x, int y, const char* caption) {
  Canvas& c = picture.GetCanvas();
  c.Font.Name = "DejaVu Sans";
  c.Font.Height = -10;
  c.Font.Color = ColorBlack;
  c.Brush.Style = BrushStyle::Clear;
  // Right-aligns the caption so that it ends 4 pixels left of x: at x = 100, a text 30 wide starts
  // at 66. The font must be set before TextWidth, since the measured width depends on it.
  c.TextOut(x - c.TextWidth(caption) - 4, y + 4, caption);
}

}  // namespace zelk
