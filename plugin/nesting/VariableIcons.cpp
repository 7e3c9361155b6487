/*
 * Draws the variable-data tool's pictures in code. A drawing is a function that paints on a
 * Graphics in fixed units: 16 x 16, 44 x 28 or 18 x 18. Picture runs one drawing on a new
 * transparent bitmap, and Add runs a list of them and puts the results into an image list in place
 * of its former contents. The Fill functions supply these lists; an image is found by its
 * position, so the order of the drawings must match the enum or the list entries that index it.
 */
#include "plugin/nesting/VariableIcons.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Graphics.h"
#include "platform/ui/StdCtrls.h"
#include "plugin/nesting/VariableClass.h"

namespace zelk {
namespace {

// Alpha comes first: 0xFF in the top byte is opaque, and kClear has alpha 0, which leaves the
// ground of a picture transparent.
constexpr Argb kInk = 0xFF26364D, kBlue = 0xFF2F6FC0, kLightBlue = 0xFFB9D3F2, kGreen = 0xFF2E8B3A, kRed = 0xFFC8302C,
               kOrange = 0xFFE08A1E, kPaper = 0xFFFFFFFF, kFrame = 0xFF7A8699, kClear = 0x00000000;

using Draw = std::function<void(Graphics&)>;

// A picture of w x h drawing units, scale times as many pixels.
std::shared_ptr<Bitmap> Picture(int w, int h, const Draw& draw, double scale = 1) {
  // The pixel size is cut to a whole number: 16 units at a scale of 1.3 make 20 pixels, not 20.8.
  auto b = std::make_shared<Bitmap>(static_cast<int>(w * scale), static_cast<int>(h * scale));
  Graphics g(*b);
  g.Clear(kClear);
  // With the scale set here, the drawings keep their unit coordinates at every size and need no
  // knowledge of the final pixels.
  g.ScaleTransform(scale, scale);
  draw(g);
  return b;
}

// The list's cell size is computed by the same truncation as in Picture, so cell and bitmap agree.
// Clearing the images first makes a second fill, for instance after a change of scale, replace the
// pictures instead of appending to them.
void Add(TImageList& list, int w, int h, const std::vector<Draw>& pictures, double scale = 1) {
  list.Width = static_cast<int>(w * scale);
  list.Height = static_cast<int>(h * scale);
  list.Images.clear();
  for (const Draw& d : pictures) list.Images.push_back(Picture(w, h, d, scale));
}

GraphicsPen Pen(Argb c, double w = 1.5) {
  GraphicsPen p(c, w);
  p.Join = LineJoin::Round;
  p.Cap = LineCap::Round;
  return p;
}

void Line(Graphics& g, Argb c, double x1, double y1, double x2, double y2, double w = 1.5) {
  g.DrawLine(Pen(c, w), {x1, y1}, {x2, y2});
}

// Here and in Plus, r is half the extent: the strokes run from the centre minus r to the centre
// plus r.
void Cross(Graphics& g, Argb c, double x, double y, double r) {
  Line(g, c, x - r, y - r, x + r, y + r, 2);
  Line(g, c, x - r, y + r, x + r, y - r, 2);
}

void Plus(Graphics& g, Argb c, double x, double y, double r) {
  Line(g, c, x - r, y, x + r, y, 2);
  Line(g, c, x, y - r, x, y + r, 2);
}

// --- type icons ---

void StringIcon(Graphics& g) {
  g.FillRectangle(kInk, {3, 2.5, 10, 2.5});
  g.FillRectangle(kInk, {6.75, 2.5, 2.5, 11});
}

void ImageIcon(Graphics& g) {
  g.FillRectangle(kPaper, {1.5, 2.5, 13, 11});
  g.DrawRectangle(Pen(kInk, 1), {1.5, 2.5, 13, 11});
  const FloatPoint hills[] = {{2.5, 12.5}, {6.5, 7}, {9, 10}, {11, 8}, {13.5, 12.5}};
  g.FillPolygon(kGreen, hills);
  g.FillEllipse(kOrange, {9.5, 4, 3, 3});
}

void QRCodeIcon(Graphics& g) {
  g.FillRectangle(kPaper, {1, 1, 14, 14});
  // The three finder squares are 5 wide with a solid square of 2 in their centre (1.5 + 2 + 1.5).
  // The fourth corner stays free for the loose modules below.
  for (FloatPoint at : {FloatPoint{1.5, 1.5}, FloatPoint{9.5, 1.5}, FloatPoint{1.5, 9.5}}) {
    g.DrawRectangle(Pen(kInk, 1), {at.X, at.Y, 5, 5});
    g.FillRectangle(kInk, {at.X + 1.5, at.Y + 1.5, 2, 2});
  }
  for (FloatPoint at :
       {FloatPoint{9, 9}, FloatPoint{12, 9}, FloatPoint{10.5, 11}, FloatPoint{13, 12.5}, FloatPoint{9, 13}})
    g.FillRectangle(kInk, {at.X, at.Y, 2, 2});
}

void BarcodeIcon(Graphics& g) {
  g.FillRectangle(kPaper, {0.5, 1.5, 15, 13});
  double x = 1.5;
  for (double w : {1.0, 2.0, 1.0, 1.0, 2.0, 1.0, 1.5, 1.0}) {
    g.FillRectangle(kInk, {x, 2.5, w, 11});
    x += w + 0.8;
  }
}

void URLIcon(Graphics& g) {
  g.FillEllipse(0xFFDDEBFA, {1.5, 1.5, 13, 13});
  g.DrawEllipse(Pen(kBlue, 1.2), {1.5, 1.5, 13, 13});
  g.DrawEllipse(Pen(kBlue, 1.2), {5, 1.5, 6, 13});
  Line(g, kBlue, 1.5, 8, 14.5, 8, 1.2);
}

// The drawing keeps to the lower right, from y 8.5 down, and leaves the remaining area
// transparent.
void LinkIcon(Graphics& g) {
  g.FillEllipse(kPaper, {6, 8.5, 9, 6});
  g.DrawEllipse(Pen(kOrange, 1.6), {6.5, 9.5, 5, 4});
  g.DrawEllipse(Pen(kOrange, 1.6), {9.5, 9.5, 5, 4});
}

void AssignedIcon(Graphics& g) {
  g.FillEllipse(kGreen, {1.5, 1.5, 13, 13});
  const FloatPoint tick[] = {{4.5, 8.5}, {7, 11}, {11.5, 5}};
  g.DrawLines(Pen(kPaper, 2), tick);
}

// --- the editor's tool bar ---

// A small table of three columns and three rows.
void Table(Graphics& g) {
  g.FillRectangle(kPaper, {1.5, 2.5, 13, 11});
  g.DrawRectangle(Pen(kFrame, 1), {1.5, 2.5, 13, 11});
  // The lines cut the 13 x 11 frame into thirds: 1.5 + 13 / 3 = 5.83 across, 2.5 + 11 / 3 = 6.17
  // down.
  for (double x : {5.83, 10.17}) Line(g, kFrame, x, 2.5, x, 13.5, 1);
  for (double y : {6.17, 9.83}) Line(g, kFrame, 1.5, y, 14.5, y, 1);
}

// --- list entries (44 x 28) ---

// A page with cells of 3 columns and 3 rows; filled: which cells are lit.
void Cells(Graphics& g, const std::function<bool(int col, int row)>& lit) {
  // Cells are 10 x 6 at a pitch of 11 x 7, which leaves a gap of one unit. The block spans x 5.5
  // to 37.5 and y 3.5 to 23.5 of the 44 x 28 picture.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const FloatRect cell{5.5 + c * 11.0, 3.5 + r * 7.0, 10, 6};
      g.FillRectangle(lit(c, r) ? kLightBlue : kPaper, cell);
      g.DrawRectangle(Pen(kFrame, 1), cell);
    }
}

void Arrow(Graphics& g, FloatPoint from, FloatPoint to) {
  // The pen is a copy, so the flat cap and the arrow head at the end point affect this line alone.
  GraphicsPen p = Pen(kBlue, 2);
  p.Cap = LineCap::Flat;
  p.EndArrow = true;
  g.DrawLine(p, from, to);
}

void PageBlock(Graphics& g, double fx, double fy) {
  g.FillRectangle(kPaper, {6.5, 1.5, 31, 25});
  g.DrawRectangle(Pen(kFrame, 1), {6.5, 1.5, 31, 25});
  // fx and fy run from 0 (left, top) to 1 (right, bottom). The 14 x 10 block then starts at x 9 to
  // 21 and y 4 to 14, keeping 2.5 units from the page's edges at both extremes; 0.5 centres it.
  g.FillRectangle(kLightBlue, {9 + fx * 12, 4 + fy * 10, 14, 10});
  g.DrawRectangle(Pen(kBlue, 1), {9 + fx * 12, 4 + fy * 10, 14, 10});
}

// --- glyphs ---

void Chevrons(Graphics& g, bool right) {
  for (double x : {4.0, 9.0}) {
    // The middle point is the tip. To the right, the first chevron goes (4, 4), (9, 9), (4, 14);
    // to the left, its x values swap to 9, 4, 9.
    const FloatPoint p[] = {{right ? x : x + 5, 4}, {right ? x + 5 : x, 9}, {right ? x : x + 5, 14}};
    g.DrawLines(Pen(kInk, 2), p);
  }
}

}  // namespace

int VariableTypeIcon(int32_t type) {
  // The result indexes the list made by FillTypeImages. viLink and viAssigned have no base type
  // and are not returned here.
  switch (VariableBaseType(type)) {
    case vctString: return viString;
    case vctImage: return viImage;
    case vctQRCode: return viQRCode;
    case vctBarcode: return viBarcode;
    case vctURL: return viURL;
    default: return -1;
  }
}

void FillTypeImages(TImageList& list) {
  // The order is that of the enum from viString to viAssigned; a new icon needs the same place in
  // both.
  Add(list, 16, 16, {StringIcon, ImageIcon, QRCodeIcon, BarcodeIcon, URLIcon, LinkIcon, AssignedIcon});
}

void FillEditorToolImages(TImageList& list, int percent) {
  Add(list, 16, 16,
      {[](Graphics& g) {
         Table(g);
         // The white disc blanks the table under the badge, so that grid lines do not show between
         // the strokes of the sign.
         g.FillEllipse(kPaper, {7, 7, 9, 9});
         Plus(g, kGreen, 11.5, 11.5, 3);
       },
       [](Graphics& g) {
         Table(g);
         g.FillRectangle(kLightBlue, {6.3, 3, 3.4, 10});
         Line(g, kOrange, 8, 14, 14.5, 7.5, 2.5);
         Line(g, kInk, 7.2, 14.8, 8, 14, 1.5);
       },
       [](Graphics& g) {
         Table(g);
         g.FillRectangle(kLightBlue, {6.3, 3, 3.4, 10});
         g.FillEllipse(kPaper, {7, 7, 9, 9});
         Cross(g, kRed, 11.5, 11.5, 2.5);
       },
       [](Graphics& g) {
         Table(g);
         g.FillRectangle(kLightBlue, {2, 6.7, 12, 2.6});
         g.FillEllipse(kPaper, {7, 7, 9, 9});
         Cross(g, kRed, 11.5, 11.5, 2.5);
       },
       ImageIcon},
      std::max(percent, 100) / 100.0);
}

// The chosen cell is the centre one (1, 1). It is lit in the second picture as the end of the run
// and in the third as its start.
void FillGeneratorImages(TImageList& list) {
  // Numbers run down the columns: all cells, from the start to the chosen
  // cell, from the chosen cell to the end, the chosen cells only.
  Add(list, 44, 28,
      {[](Graphics& g) { Cells(g, [](int, int) { return true; }); },
       [](Graphics& g) { Cells(g, [](int c, int r) { return c == 0 || (c == 1 && r <= 1); }); },
       [](Graphics& g) { Cells(g, [](int c, int r) { return c == 2 || (c == 1 && r >= 1); }); },
       [](Graphics& g) { Cells(g, [](int c, int r) { return c >= 1 && r >= 1; }); }});
}

void FillDirectionImages(TImageList& list) {
  Add(list, 44, 28,
      {[](Graphics& g) {
         Cells(g, [](int, int r) { return r == 0; });
         Arrow(g, {8, 7}, {38, 7});
       },
       [](Graphics& g) {
         Cells(g, [](int, int r) { return r == 0; });
         Arrow(g, {36, 7}, {6, 7});
       },
       [](Graphics& g) {
         Cells(g, [](int c, int) { return c == 0; });
         Arrow(g, {10.5, 4}, {10.5, 24});
       },
       [](Graphics& g) {
         Cells(g, [](int c, int) { return c == 0; });
         Arrow(g, {10.5, 24}, {10.5, 4});
       }});
}

void FillOriginImages(TImageList& list) {
  // Left-top, Center-top, Right-top, Center, Left-bottom, Center-bottom,
  // Right-bottom: where the block of copies sits on the page.
  const FloatPoint at[] = {{0, 0}, {0.5, 0}, {1, 0}, {0.5, 0.5}, {0, 1}, {0.5, 1}, {1, 1}};
  std::vector<Draw> pictures;
  // The point is captured by value because the drawing runs later, inside Add, when the loop
  // variable is gone.
  for (FloatPoint p : at) pictures.push_back([p](Graphics& g) { PageBlock(g, p.X, p.Y); });
  Add(list, 44, 28, pictures);
}

void FillCropMarkTypeImages(TImageList& list) {
  Add(list, 44, 28,
      {[](Graphics& g) {
         // Marks along the edges of the block, in the middle of the gaps.
         g.FillRectangle(kLightBlue, {12, 8, 9, 12});
         g.FillRectangle(kLightBlue, {23, 8, 9, 12});
         // The x values are the left and right edges of the two blocks; the marks stop 2 units
         // short of them, at y 6 and 22 for blocks from 8 to 20.
         for (double x : {12.0, 21.0, 23.0, 32.0}) {
           Line(g, kInk, x, 2, x, 6, 1);
           Line(g, kInk, x, 22, x, 26, 1);
         }
         for (double y : {8.0, 20.0}) {
           Line(g, kInk, 5, y, 10, y, 1);
           Line(g, kInk, 34, y, 39, y, 1);
         }
       },
       [](Graphics& g) {
         // Crosses in the gaps around every cell.
         g.FillRectangle(kLightBlue, {12, 8, 9, 12});
         g.FillRectangle(kLightBlue, {23, 8, 9, 12});
         // x 22 is the middle of the gap between the blocks (21 to 23); the outer crosses stand
         // one unit outside, as do y 7 and 21.
         for (double x : {11.0, 22.0, 33.0})
           for (double y : {7.0, 21.0}) {
             Line(g, kInk, x - 3, y, x + 3, y, 1);
             Line(g, kInk, x, y - 3, x, y + 3, 1);
           }
       }});
}

std::shared_ptr<Bitmap> VariableButtonGlyph(VariableGlyph glyph) {
  return Picture(18, 18, [glyph](Graphics& g) {
    // There is no default case: a value outside the enum gives a fully transparent picture.
    switch (glyph) {
      case VariableGlyph::Undo: {
        g.DrawArc(Pen(kBlue, 2), {4, 4, 11, 10}, 200, 250);
        const FloatPoint head[] = {{1.5, 6}, {5.5, 10.5}, {7.5, 4.5}};
        g.FillPolygon(kBlue, head);
        break;
      }
      case VariableGlyph::Expand: Chevrons(g, true); break;
      case VariableGlyph::Collapse: Chevrons(g, false); break;
      case VariableGlyph::FindReplace:
        g.FillEllipse(kPaper, {2, 2, 9, 9});
        g.DrawEllipse(Pen(kInk, 1.8), {2, 2, 9, 9});
        Line(g, kInk, 10, 10, 15.5, 15.5, 2.5);
        break;
      case VariableGlyph::PageNumbers:
        g.FillRectangle(kPaper, {3.5, 1.5, 11, 15});
        g.DrawRectangle(Pen(kFrame, 1), {3.5, 1.5, 11, 15});
        for (double x : {7.5, 10.5}) Line(g, kBlue, x, 5, x - 1, 13, 1.4);
        for (double y : {7.5, 10.5}) Line(g, kBlue, 5.5, y, 12.5, y, 1.4);
        break;
      case VariableGlyph::AddPreset: Plus(g, kGreen, 9, 9, 5); break;
      case VariableGlyph::DeletePreset: Cross(g, kRed, 9, 9, 4.5); break;
    }
  });
}

}  // namespace zelk
