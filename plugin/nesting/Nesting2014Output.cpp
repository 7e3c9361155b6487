// A nesting result in the document and in the dialog's preview: the
// shapes moved and turned onto their sheets with the sheet rectangles,
// the turn of the whole result and the groups per sheet; the preview of
// the shapes on their sheets with the free part of each sheet crossed
// out, the shapes that did not fit in a row above, and per sheet the used
// height and the fill.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/base/NumberFormat.h"
#include "platform/canvas/Canvas.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostView.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/ShapesClassShapes.h"
#include "plugin/core/Translate.h"
#include "plugin/nesting/Nesting2014Form.h"
#include "plugin/nesting/Nesting2014UnitImpl.h"

namespace zelk {
namespace {

// Writes the placements found by the nesting into the host document and draws the same placements
// in the dialog. Both paths read each record's Place and the sheet positions in NestSheets; a
// placement is relative to its sheet, so the sheet's position is added everywhere. ApplyNestResult
// may also move the sheets themselves, and a later preview sees those new positions.
// FillPreviewImage appends the sheet outlines after the shapes and then calls DrawNestStatus,
// which finds each outline by that order and writes its line of text beside it.
constexpr double kPi = std::numbers::pi;
constexpr ColorValue kUsedSheet = 12032511;
constexpr ColorValue kEmptySheet = 16777215;
constexpr ColorValue kNoticeFill = 13684991;

// Sheets beyond +-20000 mm are laid out again in rows of at most 40000 mm,
// centred on the origin.
void RelayoutFarSheets(TBlock& sheets, const TLumraParameters& P) {
  const double W = P.Media_W, H = P.Media_H, gap = P.Orientation_Dis;
  bool far = false;
  for (const TBlockSingle& s : sheets.Item) {
    for (double v : {s.Position.X, s.Position.X + W, s.Position.Y, s.Position.Y + H})
      far = far || v > 20000 || v < -20000;
  }
  if (!far) return;
  double x = 0, y = 0, maxX = 0, maxY = 0;
  for (TBlockSingle& s : sheets.Item) {
    // With sheets 3000 wide and a gap of 10, the 13th ends at 12 * 3010 + 3000 = 39120 and still
    // fits; the 14th would end at 42130 and starts the next row, which lies below.
    if (W + x > 40000) {
      x = 0;
      y -= H + gap;
    }
    s.Position.X = x;
    s.Position.Y = y;
    maxX = std::max(maxX, x + W);
    maxY = std::max(maxY, y + H);
    x += W + gap;
  }
  for (TBlockSingle& s : sheets.Item) {
    // No row made of sheets up to 40000 wide is wider than 40000, so moving by half the widest row
    // keeps the left and right edges within 20000 of the origin.
    s.Position.X -= maxX / 2;
    s.Position.Y -= maxY / 2;
  }
}

// A thin red rectangle without fill round sheet s.
HostShapeRef MakeSheetRectangle(const HostDocumentRef& doc, const TBezierNode& at, const TLumraParameters& P) {
  // The sheet's position is its bottom left corner, so the top edge lies Media_H above it.
  const HostShapeRef rect =
      HostCreateRectangle(HostDocumentActiveLayer(doc), at.X, at.Y + P.Media_H, at.X + P.Media_W, at.Y, 0, 0, 0, 0);
  const HostOutlineRef outline = HostShapeOutline(rect);
  HostOutlineFlag13(outline, 1);
  HostSetOutlineWidth(outline, 0.01);
  const HostColorRef color = HostOutlineColor(outline);
  // The colour is brought to RGB first, so that the three components set next apply to its model.
  HostColorConvertToRGB(color);
  HostSetColorRGB(color, 255, 0, 0);
  HostSetNoFill(HostShapeFill(rect));
  return rect;
}

// Turns the shape to its current angle plus degrees, about its rotation centre.
void TurnShape(const HostShapeRef& shape, double degrees) {
  HostRotateShape(shape, HostGetRotationAngle(shape) + degrees);
}

}  // namespace

void ApplyNestResult(TNestState& S) {
  const HostDocumentRef doc = HostActiveDocument(HostApp);
  // Positions set below are meant for the middle of each shape, which is why the centre is the
  // reference point throughout.
  ReferencePointScope centre(doc, HostRefPoint::Center);
  DocumentUnitScope mm(doc);
  // If an exception leaves the function before Close, the moves, turns and rectangles of this run
  // are undone together.
  CommandGroupScope group(doc, "Nesting", GroupEnd::UndoIfFailed);
  const TLumraParameters& P = S.LumraParameters;
  TNestRecords& records = S.NestRecords;

  // This range is fetched before the selection is cleared; it is used for the turn of the whole
  // result and selected at the end.
  const HostShapeRangeRef result = HostDocumentRange(doc);
  const HostShapeRangeRef sheetRects = HostCreateShapeRange(HostApp);
  HostClearSelection(doc);
  OptimizationScope optimize(HostApp);

  // The sheets must have their final positions before the first shape is moved, since each target
  // is computed from them.
  RelayoutFarSheets(S.NestSheets, P);
  // Every application draws its own sheet rectangles: those of an earlier
  // one that failed were taken back with it.
  for (TBlockSingle& sheet : S.NestSheets.Item) {
    sheet.ContourCreated = false;
    sheet.Contour = nullptr;
  }
  for (TNestOneRec& r : records.Shape) {
    const TNestPlacedShape& place = r.Place;
    // Shapes without a place, or with a sheet number outside the list, are not moved by this loop.
    if (!place.placed || place.sheetNo < 0 || place.sheetNo >= static_cast<int32_t>(S.NestSheets.Item.size())) continue;
    HostSetReferencePoint(doc, HostRefPoint::Center);
    TBlockSingle& sheet = S.NestSheets.Item[static_cast<size_t>(place.sheetNo)];
    // The rectangle is drawn when the first shape of a sheet comes up, so a sheet is framed once
    // and an empty one not at all.
    if (P.Media_Outline && !sheet.ContourCreated) {
      sheet.Contour = MakeSheetRectangle(doc, sheet.Position, P);
      sheet.ContourCreated = true;
      HostRangeAdd(sheetRects, sheet.Contour);
    }
    const HostShapeRef& shape = r.Original.OriginalShape;
    // The sheet's corner plus the place on the sheet gives the shape's centre: a sheet at 1000 and
    // RealX 50 give 1050.
    const double x = sheet.Position.X + place.RealX, y = sheet.Position.Y + place.RealY;
    HostSetPosition(shape, x, y);
    // The rotation centre is set after the move and before the turns; with another centre, the
    // turns would swing the shape away from its place.
    HostSetRotationCenterX(shape, x);
    HostSetRotationCenterY(shape, y);
    // The two turns add up, because TurnShape reads the current angle each time: from 30 degrees,
    // an OptimalAngle of 90 leads to 120, and a further 45 to 165.
    TurnShape(shape, r.OptimalAngle);
    // OptimalAngle is in degrees but the angle of the place is in radians, so pi / 2 becomes 90
    // here.
    TurnShape(shape, place.a * 180 / kPi);
  }

  if (P.Horizontal_Nesting == 1 || P.Horizontal_Nesting == 2) {
    const HostShapeRangeRef all = HostCreateShapeRange(HostApp);
    // Shapes and sheet rectangles are turned as one range, so the shapes keep their places on
    // their sheets.
    HostRangeAddRange(all, result);
    if (HostRangeCount(sheetRects) > 0) HostRangeAddRange(all, sheetRects);
    HostRangeRotate(all, P.Horizontal_Nesting == 1 ? -90.0 : 180.0);
  }

  if (P.Group_Each_Block) {
    HostRangeOp27(result);
    for (size_t s = 0; s < S.NestSheets.Item.size(); ++s) {
      const HostShapeRangeRef onSheet = HostCreateShapeRange(HostApp);
      for (const TNestOneRec& r : records.Shape) {
        if (r.Place.placed && r.Place.sheetNo == static_cast<int32_t>(s))
          HostRangeAdd(onSheet, r.Original.OriginalShape);
      }
      // A single shape is added as it is, since there is nothing to group it with; an empty sheet
      // adds no shapes. Items of a host range count from 1.
      if (HostRangeCount(onSheet) > 1) {
        HostRangeAdd(result, HostRangeGroup(onSheet));
      } else if (HostRangeCount(onSheet) == 1) {
        HostRangeAdd(result, HostRangeItem(onSheet, 1));
      }
      // The rectangle joins the result beside the sheet's group and not as a member of it.
      if (S.NestSheets.Item[s].ContourCreated) HostRangeAdd(result, S.NestSheets.Item[s].Contour);
    }
    for (const TNestOneRec& r : records.Shape) {
      if (!r.Place.placed) HostRangeAdd(result, r.Original.OriginalShape);
    }
  }

  // The command group is closed while the centre reference and the millimetres are still set; the
  // view is refreshed only after the optimisation has ended.
  group.Close();
  centre.Restore();
  mm.Restore();
  optimize.Restore();
  HostClearSelection(doc);
  HostRefreshView(HostActiveView(HostApp));
  if (HostRangeCount(result) > 0) HostRangeSelect(result);
}

// --- The preview ---

void TNesting2014Fm::FillPreviewImage(TZelkShapes& shapes, bool recalculate) {
  if (!Run.NestShapesLoaded) return;
  const TNestState& S = Run.Nest;
  const TLumraParameters& P = S.LumraParameters;
  const TNestRecords& records = S.NestRecords;
  TZelkPreviewShapes& preview = PreviewImage->Shapes;
  // The preview is built anew on every call, so nothing of an earlier result stays in it.
  preview = TZelkPreviewShapes{};

  auto limit = [](int32_t color) {
    // A missing colour is negative and becomes 0, black. Each of the three bytes is then held to
    // 224, so white, 0xFFFFFF, turns into 0xE0E0E0.
    ColorValue c = static_cast<ColorValue>(std::max(color, 0));
    ColorValue out = 0;
    for (int shift : {0, 8, 16}) out |= std::min<ColorValue>((c >> shift) & 0xFF, 224) << shift;
    return out;
  };
  for (int32_t i = 0; i < shapes.ShapeCount(); ++i) {
    TZelkOneShape& shape = shapes.GetShape(i);
    const TShapeColor& color = shape.Color();
    int32_t value = color.Fill >= 0 ? color.Fill : color.Outline >= 0 ? color.Outline : 0;
    if (S.NestTakeColorFrom == 1) value = color.Fill;
    if (S.NestTakeColorFrom == 2) value = color.Outline;
    const bool container =
        i < records.Count && (records.Shape[static_cast<size_t>(i)].UserAttr & nestContainerMask) == nestContainer;
    TZelkPreviewShape entry;
    // Entry i stands for shape i and record i; the moves further down rely on this order.
    entry.Index = i;
    TZelkOneCurve& curve = shape.Curve();
    for (int32_t k = 0; k < curve.PathCount(); ++k) {
      TZelkOnePath& p = curve.GetPath(k);
      TZelkPreviewPath path;
      path.Enabled = true;
      path.type_ = 0;
      path.PenWidth = container ? 3 : 1;
      path.Color = limit(value);
      for (int32_t g = 0; g < p.SegmentCount(); ++g) {
        const TZelkOneSegment& s = p.GetSegment(g);
        path.Segment.push_back(PreviewSegmentOf(s));
      }
      path.SegmentsCount = static_cast<int32_t>(path.Segment.size());
      entry.Path.push_back(std::move(path));
    }
    entry.PathCount = static_cast<int32_t>(entry.Path.size());
    preview.Shape.push_back(std::move(entry));
  }
  preview.Count = static_cast<int32_t>(preview.Shape.size());

  // Every point of a placed shape: turned about the centre of its box and
  // moved to its place on its sheet.
  const auto& sheets = S.NestSheets.Item;
  auto onSheet = [&](const TNestPlacedShape& p) {
    return p.placed && p.sheetNo >= 0 && p.sheetNo < static_cast<int32_t>(sheets.size());
  };
  // Shapes and records are matched by index alone, so with unequal counts no shape is moved to a
  // sheet.
  if (Run.NestResultShown && preview.Count == records.Count) {
    for (int32_t i = 0; i < records.Count; ++i) {
      const TNestOneRec& r = records.Shape[static_cast<size_t>(i)];
      if (!onSheet(r.Place)) continue;
      const TRectDbl& box = shapes.GetShape(i).BoundBox();
      const double cx = (box.Left + box.Right) / 2, cy = (box.Bottom + box.Top) / 2;
      // The same two turns as in ApplyNestResult, summed in radians.
      const double angle = r.OptimalAngle * kPi / 180 + r.Place.a;
      const TBezierNode& at = sheets[static_cast<size_t>(r.Place.sheetNo)].Position;
      auto move = [&](double& x, double& y) {
        // The point is taken relative to the box centre, turned, and then set from the place: 10
        // to the right of the centre, without a turn, on a sheet at 1000 with RealX 50, lands at
        // 1060.
        const TNodeSimple q = TurnNestPoint(angle, x - cx, y - cy);
        x = q.X + at.X + r.Place.RealX;
        y = q.Y + at.Y + r.Place.RealY;
      };
      for (TZelkPreviewPath& path : preview.Shape[static_cast<size_t>(i)].Path) {
        for (TZelkPrevireSegment& s : path.Segment) {
          move(s.StartNodeX, s.StartNodeY);
          move(s.StartControlPointX, s.StartControlPointY);
          move(s.EndControlPointX, s.EndControlPointY);
          move(s.EndNodeX, s.EndNodeY);
        }
      }
    }
  }

  // The shapes that did not fit, in a row above the used sheets.
  int32_t lastSheet = -1;
  // The highest sheet in use decides how many sheets are drawn. It stays -1 when no shape has a
  // place, and then neither the row nor the sheets are made.
  for (const TNestOneRec& r : records.Shape) {
    if (onSheet(r.Place)) lastSheet = std::max(lastSheet, r.Place.sheetNo);
  }
  int32_t unplaced = 0;
  if (lastSheet >= 0) {
    // The row starts at the leftmost edge of the sheets up to the last used one and above the
    // highest top edge, so it stays clear of them wherever they lie.
    double x0 = sheets[0].Position.X, y0 = sheets[0].Position.Y + P.Media_H;
    for (int32_t s = 0; s <= lastSheet; ++s) {
      x0 = std::min(x0, sheets[static_cast<size_t>(s)].Position.X);
      y0 = std::max(y0, sheets[static_cast<size_t>(s)].Position.Y + P.Media_H);
    }
    y0 += P.Orientation_Dis;
    for (int32_t i = 0; i < records.Count && i < preview.Count; ++i) {
      if (records.Shape[static_cast<size_t>(i)].Place.placed) continue;
      const TRectDbl& box = shapes.GetShape(i).BoundBox();
      const double dx = x0 - box.Left, dy = y0 - box.Bottom;
      for (TZelkPreviewPath& path : preview.Shape[static_cast<size_t>(i)].Path) {
        for (TZelkPrevireSegment& s : path.Segment) {
          for (double* v : {&s.StartNodeX, &s.StartControlPointX, &s.EndControlPointX, &s.EndNodeX}) *v += dx;
          for (double* v : {&s.StartNodeY, &s.StartControlPointY, &s.EndControlPointY, &s.EndNodeY}) *v += dy;
        }
      }
      // The next shape starts one box width and one gap further on: after a shape 100 wide with a
      // gap of 5, that is 105 to the right.
      x0 += box.Right - box.Left + P.Orientation_Dis;
      ++unplaced;
    }

    // The sheets, the part above the used level crossed out.
    const double W = P.Media_W, H = P.Media_H;
    for (int32_t s = 0; s <= lastSheet; ++s) {
      int32_t used = 0;
      bool any = false;
      for (const TNestOneRec& r : records.Shape) {
        if (!onSheet(r.Place) || r.Place.sheetNo != s) continue;
        // The first shape's top is taken as it is, so the level does not depend on the starting
        // value of used.
        used = any ? std::max(used, r.Place.TopY) : r.Place.TopY;
        any = true;
      }
      double Q = used;
      // The level is drawn one unit above the highest shape but not above the sheet: 300 on a
      // sheet of 1000 gives 301, and 1000 stays 1000. On a sheet without shapes it is 0 and the
      // cross covers the whole sheet.
      if (Q > 0) Q = std::min(Q + 1, H);
      const TBezierNode& at = sheets[static_cast<size_t>(s)].Position;
      const double X = at.X, Y = at.Y;
      // The first four lines go round the sheet, the rest mark the used level and cross out the
      // part above it. The first line must keep ending at the top left corner, because
      // DrawNestStatus takes its text position from there.
      const double line[9][4] = {{X, Y, X, Y + H},         {X, Y + H, X + W, Y + H}, {X + W, Y + H, X + W, Y},
                                 {X + W, Y, X, Y},         {X, Y, X, Y + Q},         {X, Y + Q, X + W, Y + Q},
                                 {X + W, Y + Q, X, Y + H}, {X, Y + H, X + W, Y + H}, {X + W, Y + H, X, Y + Q}};
      TZelkPreviewPath path;
      path.Enabled = true;
      path.PenWidth = 1;
      path.Color = any ? kUsedSheet : kEmptySheet;
      for (const auto& l : line) {
        TZelkPrevireSegment seg;
        seg.StartNodeX = l[0];
        seg.StartNodeY = l[1];
        seg.EndNodeX = l[2];
        seg.EndNodeY = l[3];
        path.Segment.push_back(seg);
      }
      path.SegmentsCount = 9;
      TZelkPreviewShape entry;
      // The index -1 keeps a sheet outline apart from the entries of real shapes.
      entry.Index = -1;
      entry.Path.push_back(std::move(path));
      entry.PathCount = 1;
      // Sheets without shapes get an entry too, so that sheet s stays at position records.Count +
      // s, where DrawNestStatus looks for it.
      preview.Shape.push_back(std::move(entry));
    }
    preview.Count = static_cast<int32_t>(preview.Shape.size());
  }

  if (recalculate) PreviewImage->ReCalculateConst();
  PreviewImage->DrawShapes();
  // The text comes after the shapes so that it lies on top of them.
  DrawNestStatus();

  Canvas& c = PreviewImage->GetCanvas();
  const PixelRect clip = c.ClipRect();
  auto notice = [&](const PixelRect& box, const std::string& text) {
    c.Brush = {kNoticeFill, BrushStyle::Solid};
    c.FillRect(box);
    c.Font.Name = Font().Name;
    c.Font.Height = Font().Height;
    c.Font.Bold = false;
    c.Font.Color = ColorBlack;
    // With a clear brush the text leaves the filled box behind it untouched; the frame then needs
    // a solid brush again.
    c.Brush.Style = BrushStyle::Clear;
    c.TextRect(box, text, {.Horizontal = HorizontalAlign::Center, .Vertical = VerticalAlign::Top});
    c.Brush = {ColorBlack, BrushStyle::Solid};
    c.FrameRect(box);
  };
  if (unplaced > 0) {
    // The box covers the middle half of the width and is 40 pixels high: a right edge at 800 gives
    // 200 to 600.
    notice({clip.Right / 4, clip.Bottom / 2 - 20, clip.Right * 3 / 4, clip.Bottom / 2 + 20},
           "\n" + TranslateText("Shapes does not fit sheet size:") + " " + IntToStr(unplaced) + " !");
  }
  if (Run.Nest.NestZeroDistanceNotice) {
    // The flag is cleared as the notice is drawn, so the notice appears once for each time the
    // flag is set.
    Run.Nest.NestZeroDistanceNotice = false;
    notice({clip.Left + 10, clip.Top + 10, clip.Right - 10, clip.Top + 50},
           "\n" + TranslateText("You are using experimental ZERO-distance feature! Check result before apply.") + "\n");
  }
  PreviewImage->Invalidate();
}

std::string NestSheetStatusText(int32_t used, double percent) {
  // The inches are cut off after two decimals, not rounded: 100 mm is 3.937 inches and shows as
  // 3.93.
  const double inches = static_cast<double>(Trunc(used / 25.4 * 100)) / 100;
  return "  " + FloatToStr(used) + " mm (" + FloatToStr(inches) + " inch)  " +
         FloatToStrFixed(percent, 2, DecimalSeparator()) + " %";
}

void TNesting2014Fm::DrawNestStatus() {
  if (!Run.NestResultShown) return;
  const TNestState& S = Run.Nest;
  const TLumraParameters& P = S.LumraParameters;
  const TNestRecords& records = S.NestRecords;
  int32_t lastSheet = -1;
  for (const TNestOneRec& r : records.Shape) {
    if (r.Place.placed) lastSheet = std::max(lastSheet, r.Place.sheetNo);
  }
  Canvas& c = PreviewImage->GetCanvas();
  c.Font.Name = Font().Name;
  c.Font.Height = Font().Height;
  c.Font.Bold = false;
  c.Font.Color = ColorBlack;
  c.Brush = {ColorWhite, BrushStyle::Solid};
  c.Pen = {ColorBlack, 1, PenStyle::Solid};
  // The run's time at the top left; a sheet's line that would run into it
  // starts after it.
  const std::string time =
      Run.NestRunTime != 0
          ? "Time: " + FloatToStrFixed(static_cast<double>(Run.NestRunTime) / 1000, 2, DecimalSeparator()) + " s."
          : std::string();
  const int32_t factor = GetFormScaleFactor();
  // The scale factor is a percentage and the division drops the rest: at 150 the distances are 22
  // and 25 pixels.
  const int32_t above = 15 * factor / 100, lowest = 17 * factor / 100;
  // Without a time both limits are 0, so no line at or below the top edge is pushed aside.
  const int32_t timeRight = time.empty() ? 0 : 5 + c.TextWidth(time) + 8;
  const int32_t timeBottom = time.empty() ? 0 : 3 + c.TextHeight(time);
  // The sheets' outlines follow the shapes in the preview, in sheet order.
  const size_t firstOutline = static_cast<size_t>(records.Count);
  const TZelkPreviewShapes& preview = PreviewImage->Shapes;
  // With Media_Container set, record 0 is the container, and its area replaces the sheet's as the
  // measure of the fill.
  const double containerArea = P.Media_Container && records.Count > 0 ? records.Shape[0].Area : 0;
  for (int32_t s = 0; s <= lastSheet; ++s) {
    const size_t outline = firstOutline + static_cast<size_t>(s);
    // Without a drawn outline there is no corner to set the text at, so the sheet's line is left
    // out.
    if (outline >= preview.Shape.size() || preview.Shape[outline].Path.empty() ||
        preview.Shape[outline].Path[0].Segment.empty()) {
      continue;
    }
    int32_t used = 0;
    double area = 0;
    for (int32_t i = 0; i < records.Count; ++i) {
      const TNestOneRec& r = records.Shape[static_cast<size_t>(i)];
      if (!r.Place.placed || r.Place.sheetNo != s) continue;
      area += r.Area;
      // The container counts in the area, from which it is subtracted again below, but not in the
      // used height, which would otherwise be its own top.
      if (P.Media_Container && i == 0) continue;
      used = std::max(used, r.Place.TopY);
    }
    double percent = area / (static_cast<double>(P.Media_W) * P.Media_H) * 100;
    // On the container's sheet, a container of 1000 with shapes of 600 in it sums to 1600 and
    // gives (1600 - 1000) / 1000 = 60 %. A container without area gives 0 instead of a division by
    // zero.
    if (P.Media_Container) percent = containerArea > 0 ? (area - containerArea) / containerArea * 100 : 0;
    const TZelkPrevireSegment& first = preview.Shape[outline].Path[0].Segment[0];
    PixelPoint at = PreviewImage->GetCanvasCoordinate(first.EndNodeX, first.EndNodeY);
    // A corner just below the upper edge of the picture would push the text out of view, so it is
    // lowered; at a factor of 100 the text then starts 2 pixels down. A corner above the edge is
    // left where it is.
    if (at.Y >= 0 && at.Y <= lowest) at.Y = lowest;
    int32_t x = at.X + 2;
    const int32_t y = at.Y - above;
    // Only lines that start higher than the bottom of the time are moved, and only if they would
    // begin left of its end.
    if (y < timeBottom) x = std::max(x, timeRight);
    c.TextOut(x, y, NestSheetStatusText(used, percent));
  }
  if (!time.empty()) c.TextOut(5, 3, time);
  PreviewImage->Invalidate();
}

}  // namespace zelk
