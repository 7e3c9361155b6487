/*
 * Computes five area figures for a collection of shapes and shows them in an owner-drawn list.
 * RunArea collects the selection into ECS, UpdateAreas turns it into Values, and the list's
 * handlers read Values whenever a row is drawn. Four figures come from signed path areas and the
 * bounding box. The fifth comes from RasterArea, which scales copies of the paths onto a grid, has
 * ToggleEdgeCrossings mark the boundaries and fills each row by a running XOR. Shapes must be
 * flattened by ApproximateShapes before areas, box or raster are read. ShapeArea takes the same
 * steps for a single shape without a window.
 */
#include "plugin/measure/Area2014Form.h"

#include <cmath>
#include <memory>

#include "platform/base/NumberFormat.h"
#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Graphics.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/Options.h"
#include "plugin/core/ShapesClass.h"
#include "plugin/core/ShapesClassForm.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {
namespace {

// The row captions of the list, by row.
constexpr const char* kAreaCaptions[5] = {"Object area", "Outer area", "Inner area", "Bound box", "Bitmap area"};

// Square millimetres per square unit of the unit list: mm, M, inch, dm, cm, feet.
constexpr double kAreaDivisors[6] = {1, 1000000, 645.16, 10000, 100, 92903.04};

// Three decimals, the last one rounded half to even.
double RoundTo3(double v) { return std::nearbyint(v * 1000) / 1000; }

// The pictures of the five rows, 48 x 48: a plate with a hole, the outer
// contour, the hole, the bounding box and a raster.
std::shared_ptr<Bitmap> AreaIcon(int row) {
  auto b = std::make_shared<Bitmap>(48, 48);
  Graphics g(*b);
  const Argb fill = 0xFF3A7BD5, hole = 0xFFFFFFFF, line = 0xFF1E3F73, grey = 0xFFB8C4D6;
  const GraphicsPen pen(line, 2);
  const FloatRect outer{6, 6, 36, 36}, inner{17, 17, 14, 14};
  switch (row) {
    case 0:
      g.FillRectangle(fill, outer);
      g.FillRectangle(hole, inner);
      g.DrawRectangle(pen, outer);
      g.DrawRectangle(pen, inner);
      break;
    case 1:
      g.FillRectangle(fill, outer);
      g.DrawRectangle(pen, outer);
      break;
    case 2:
      g.DrawRectangle(GraphicsPen(grey, 2), outer);
      g.FillRectangle(fill, inner);
      g.DrawRectangle(pen, inner);
      break;
    case 3: {
      g.FillEllipse(grey, {10, 14, 28, 20});
      GraphicsPen dashed(line, 2);
      dashed.Dash = DashStyle::Dash;
      g.DrawRectangle(dashed, {9, 13, 30, 22});
      break;
    }
    default:
      // Six cells of 5 pixels at a pitch of 6. The limit of 8 on the squared distance from the
      // middle leaves three grey cells in each corner: cell (1, 0) gives 2.25 + 6.25 = 8.5 and
      // stays grey, cell (1, 1) gives 4.5 and is filled.
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
          const double dx = x - 2.5, dy = y - 2.5;
          g.FillRectangle(dx * dx + dy * dy <= 8 ? fill : grey, {6.0 + x * 6, 6.0 + y * 6, 5, 5});
        }
      break;
  }
  return b;
}

// One step between two grid points: in every row it crosses, the cell where
// it crosses flips. Rows are crossed from the lower end up to, not
// including, the upper end, so that steps meeting at a node flip its row
// once between them.
void ToggleStep(TAreaGrid& grid, double x1, double y1, double x2, double y2) {
  const int64_t a = Trunc(x1), b = Trunc(y1), c = Trunc(x2), d = Trunc(y2);
  const int64_t ylo = std::min(b, d), yhi = std::max(b, d);
  // A level step crosses no row, and its slope of 0 would be a divisor below.
  if (ylo == yhi) return;
  // A vertical step has no finite slope, so its column is used directly.
  if (a == c) {
    for (int64_t y = ylo; y < yhi; ++y) grid.Flip(a, y);
    return;
  }
  const double m = static_cast<double>(d - b) / static_cast<double>(c - a);
  const double q = static_cast<double>(b) - static_cast<double>(a) * m;
  // The line y = m * x + q is solved for x in each row. From (2, 1) to (6, 3), m is 0.5 and q is
  // 0, so cells (2, 1) and (4, 2) flip; row 3 is left to the step that goes on from there.
  for (int64_t y = ylo; y < yhi; ++y) grid.Flip(Trunc((static_cast<double>(y) - q) / m), y);
}

}  // namespace

// ---- The raster area -----------------------------------------------------------

TAreaGrid::TAreaGrid(int32_t size)
    : n(size), cells((static_cast<size_t>(size) + 1) * (static_cast<size_t>(size) + 1), 0) {}

void TAreaGrid::Flip(int64_t x, int64_t y) {
  // Column n and row n are valid, because the grid has n + 1 cells each way.
  if (x < 0 || y < 0 || x > n || y > n) return;
  Cell(x, y) ^= 1;
}

void ToggleEdgeCrossings(TZelkOnePath& path, TAreaGrid& grid) {
  const int32_t count = path.SegmentCount();
  for (int32_t s = 0; s < count; ++s) {
    const TZelkOneSegment& seg = path.GetSegment(s);
    for (int32_t j = 0; j + 1 < seg.ApproxNodeCount(); ++j) {
      const TNodeSimple p = seg.GetApproxNode(j), q = seg.GetApproxNode(j + 1);
      ToggleStep(grid, p.X, p.Y, q.X, q.Y);
    }
  }
  if (count == 0) return;
  // An open path bounds what lies between it and its chord; alone, its
  // crossings would leave every row right of it flipped.
  const TZelkOneSegment& first = path.GetSegment(0);
  const TZelkOneSegment& last = path.GetSegment(count - 1);
  // Without this check an empty last segment would be asked for node -1.
  if (first.ApproxNodeCount() == 0 || last.ApproxNodeCount() == 0) return;
  const TNodeSimple start = first.GetApproxNode(0), end = last.GetApproxNode(last.ApproxNodeCount() - 1);
  // A straight open line from (0, 0) to (0, 10) flips column 0 in rows 0 to 9, and its chord flips
  // the same cells back, so it adds no area.
  if (!(start == end)) ToggleStep(grid, end.X, end.Y, start.X, start.Y);
}

double RasterArea(TZelkShapes& collection, int32_t n) {
  if (n < 1) return 0;
  try {
    const TRectDbl box = collection.BoundBox();
    double extent = box.Top - box.Bottom >= box.Right - box.Left ? box.Top - box.Bottom : box.Right - box.Left;
    // Keeps k finite when the box has no size, as with a single point.
    if (extent < 1) extent = 1;
    // k is cells per millimetre: a box of 200 x 100 with n 1000 gives 5, so a cell is 0.2 mm wide.
    const double k = n / extent;
    // One grid takes the crossings of all shapes, so the even-odd rule works across shapes too:
    // where two of them overlap, the cells count as outside.
    TAreaGrid grid(n);
    for (int32_t i = 0; i < collection.ShapeCount(); ++i) {
      TZelkOneCurve& curve = collection.GetShape(i).Curve();
      for (int32_t p = 0; p < curve.PathCount(); ++p) {
        // The nodes are rescaled in place below, so this is done on a copy to leave the collection
        // in millimetres.
        const std::unique_ptr<TZelkOnePath> copy = curve.GetPath(p).GetCopy();
        for (int32_t s = 0; s < copy->SegmentCount(); ++s) {
          TZelkOneSegment& seg = copy->GetSegment(s);
          for (int32_t j = 0; j < seg.ApproxNodeCount(); ++j) {
            const TNodeSimple v = seg.GetApproxNode(j);
            seg.SetApproxNode(j, {(v.X - box.Left) * k, (v.Y - box.Bottom) * k});
          }
        }
        ToggleEdgeCrossings(*copy, grid);
      }
    }
    // Even-odd along each row: a cell is inside when an odd number of
    // crossings lies at or left of it.
    for (int64_t y = 0; y < n; ++y)
      for (int64_t x = 0; x < n; ++x) grid.Cell(x + 1, y) ^= grid.Cell(x, y);
    // After the running XOR, crossings at columns 2 and 6 leave cells 2 to 5 set and cell 6
    // cleared, so the count is the width 6 - 2 = 4.
    int64_t count = 0;
    for (uint8_t c : grid.cells) count += c != 0;
    // Dividing by k twice turns cells into square millimetres: with k 5, a 50 x 20 rectangle
    // covers 250 x 100 cells, and 25000 / 25 is 1000.
    return static_cast<double>(count) / k / k;
  } catch (const std::bad_alloc&) {
    return 0;  // a grid too large to hold: by design the bitmap area shows 0
  }
}

double ShapeArea(const TZelkOneShape& Shape, bool raster) {
  TZelkShapes one;
  one.AddShape(Shape, true);
  one.ApproximateShapes(4, true);
  if (raster) return RasterArea(one, 1000);
  double area = 0;
  TZelkOneCurve& curve = one.GetShape(0).Curve();
  for (int32_t p = 0; p < curve.PathCount(); ++p) {
    TZelkOnePath& path = curve.GetPath(p);
    // The sign comes from Type_ alone, whatever sign Area returns. A 10 x 10 contour of type 1
    // with a 4 x 4 hole of type -1 gives 100 - 16 = 84.
    area += path.Type_() * std::fabs(path.Area());
  }
  return area;
}

// ---- The window ------------------------------------------------------------------

TArea2014Fm::TArea2014Fm() {
  SetDialogFrame(*this, {.name = "Area2014Fm", .caption = kZelkCaption, .clientWidth = 251, .clientHeight = 361});

  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Area", 8, 6, 235, 282);
  PList = PlaceControl<TListBox>(this, GroupBox1, "PList", 8, 20, 219, 254);
  PList->Style = TListBoxStyle::lbOwnerDrawFixed;
  PList->ItemHeight = 50;
  // The item strings only create five rows; what is shown comes from PListRowTexts.
  for (const char* item : {"1", "2", "3", "4", "5"}) PList->Items().Add(item);
  PList->OnDrawItem = [this](TWinControl* c, int i, Bitmap& b, TOwnerDrawState s) { PListDrawItem(c, i, b, s); };
  PList->OnItemTexts = [this](int i) { return PListRowTexts(i); };

  PListImageList = Make<TImageList>();
  // PListDrawItem finds the pictures by the list's name plus "ImageList", so renaming either
  // control loses them.
  PListImageList->SetName("PListImageList");
  PListImageList->Width = PListImageList->Height = 48;
  for (int row = 0; row < 5; ++row) PListImageList->Images.push_back(AreaIcon(row));

  Label1 = MakeRowLabel(this, this, "Label1", "Units", 16, 296, 60);
  // The order of the units must match kAreaDivisors, which UpdateAreas indexes with the chosen
  // item.
  ecUnits = MakeComboBox(this, this, "ecUnits", 80, 296, 100, {"mm", "M", "inch", "dm", "cm", "feet"}, 0);
  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  MakeButtonRow(this, this, 87, 328, {{Button2, "Button2", "Update"}, {Button1, "Button1", "Close"}});
  Button1->OnClick = [this](TObject* s) { Button1Click(s); };
  Button2->OnClick = [this](TObject* s) { Button2Click(s); };

  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
  CenterOnScreen();
}

TArea2014Fm::~TArea2014Fm() {
  // The list's handlers reach into this form; they go before its controls.
  PList->OnDrawItem = nullptr;
  PList->OnItemTexts = nullptr;
  BeginDestroy();
}

void TArea2014Fm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepWindow); }

void TArea2014Fm::FormClose(TObject*, TCloseAction&) { StoreFormControls(this, sfWrite); }

void TArea2014Fm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) Close();
}

void TArea2014Fm::UpdateAreas() {
  // Clearing first means that without a collection all five rows show 0.
  Values = {};
  double object = 0, outer = 0, inner = 0, bound = 0, bitmap = 0;
  if (ECS) {
    ECS->ApproximateShapes(4, true);
    for (int32_t i = 0; i < ECS->ShapeCount(); ++i) {
      TZelkOneCurve& curve = ECS->GetShape(i).Curve();
      for (int32_t p = 0; p < curve.PathCount(); ++p) {
        TZelkOnePath& path = curve.GetPath(p);
        // Type 0 marks paths that add to none of the three sums.
        if (path.Type_() == 0) continue;
        const double a = std::fabs(path.Area());
        object += path.Type_() * a;
        if (path.Type_() > 0) outer += a;
        else inner += a;
      }
    }
    // Without any path the box stays empty: no bounding box, no raster.
    const TRectDbl& box = ECS->BoundBox();
    if (box.Left <= box.Right && box.Bottom <= box.Top) {
      bound = (box.Right - box.Left) * (box.Top - box.Bottom);
      bitmap = RasterArea(*ECS, 1000);
    }
  }
  // With nothing chosen the index is -1, which the clamp turns into millimetres.
  const int unit = std::clamp(ecUnits->ItemIndex(), 0, 5);
  const double raw[5] = {object, outer, inner, bound, bitmap};
  // In inches 1290.32 square millimetres become 2. In centimetres 6.25 become 0.0625, shown as
  // 0.062.
  for (size_t i = 0; i < Values.size(); ++i) Values[i] = RoundTo3(raw[i] / kAreaDivisors[unit]);
  PList->Invalidate();
}

std::vector<std::string> TArea2014Fm::PListRowTexts(int Index) const {
  // PListDrawItem takes the empty result as a sign to draw no text.
  if (Index < 0 || Index >= 5) return {};
  return {TranslateText(kAreaCaptions[Index]), FloatToStrG15(Values[static_cast<size_t>(Index)], DecimalSeparator())};
}

void TArea2014Fm::PListDrawItem(TWinControl* control, int Index, Bitmap& item, TOwnerDrawState state) {
  // The picture is the row's rectangle.
  const PixelRect Rect{0, 0, item.Width(), item.Height()};
  Canvas c(item);
  const bool selected = (state & odSelected) != 0;
  c.Brush = {selected ? ColorHighlight : ColorWhite, BrushStyle::Solid};
  c.FillRect(Rect);
  if (auto* images = As<TImageList>(FindComponent(control->Name() + "ImageList")))
    if (Index >= 0 && Index < images->Count() && images->Images[static_cast<size_t>(Index)]) {
      const int32_t f = GetFormScaleFactor();
      // The scale factor is a percentage: at 150 a picture of 48 is drawn 72 wide.
      const int32_t w = images->Width * f / 100, h = images->Height * f / 100;
      c.StretchDraw({Rect.Left + 2, Rect.Top, Rect.Left + 2 + w, Rect.Top + h}, *images->Images[static_cast<size_t>(Index)]);
    }
  const std::vector<std::string> texts = PListRowTexts(Index);
  if (texts.size() < 2) return;
  const int32_t height = Rect.Bottom - Rect.Top;
  // Text positions follow the row height. At 50 the text starts at x = 16 + 50 = 66, the caption
  // at y = 5 and the value at 5 + 45 / 2 = 27.
  int32_t left = Rect.Left + height / 3 + height;
  int32_t top = Rect.Top + height / 10;
  c.Font = CanvasFontOf(control->Font());
  c.Font.Color = selected ? ColorHighlightText : ColorBlack;
  c.Brush.Style = BrushStyle::Clear;
  c.TextOut(left, top, texts[0]);
  c.Font.Bold = true;
  top += (Rect.Bottom - top) / 2;
  c.TextOut(left, top, texts[1]);
}

// Values are already converted and rounded, so a new unit is worked out from the shapes again
// rather than from them.
void TArea2014Fm::ecUnitsChange(TObject*) { UpdateAreas(); }

void TArea2014Fm::Button1Click(TObject*) { Close(); }

void TArea2014Fm::Button2Click(TObject*) {
  RecollectShapesFromCMX(*this, ThisFormStyle, ECS);
  // Until this call Values still belong to the shapes collected before.
  UpdateAreas();
}

void RunArea() {
  auto form = std::make_unique<TArea2014Fm>();
  PrepareDialog(*form, "Area");
  form->ECS = std::make_unique<TZelkShapes>();
  CollectShapesFromCMX(*form->ECS);
  // The form is still owned here, so leaving now destroys it unshown. Only a filled form is handed
  // to KeepToolWindow, which takes over the ownership.
  if (form->ECS->ShapeCount() == 0) return;
  form->UpdateAreas();
  KeepToolWindow(std::move(form)).Show();
}

}  // namespace zelk
