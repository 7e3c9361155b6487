/*
 * Carries artwork between the host document, an in-memory collection of shapes and the preview
 * image. Reading duplicates the selected shapes, turns them into paths of lines and cubics, and
 * undoes its working changes; writing builds host curves from the paths and groups them. In
 * between, shapes can be moved, reordered, flattened, given consistent path directions and counted
 * for nesting. A shape owns its curve and the collection owns its shapes, so shapes handed in are
 * deep-copied. The collection's box is folded from boxes stored in the curves, so these must be
 * current before it is recalculated.
 */
#include "plugin/core/ShapesClassShapes.h"

#include <algorithm>
#include <stdexcept>

#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/ui/Forms.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostRoutines.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/ToolSummary.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/core/ZelkPreviewImage.h"

namespace zelk {

// Takes the type and the four defining points, not the flattened nodes, so a segment converts the
// same whether or not it has been approximated.
TZelkPrevireSegment PreviewSegmentOf(const TZelkOneSegment& s) {
  TZelkPrevireSegment ps;
  ps.type_ = static_cast<uint8_t>(s.Type_());
  ps.StartNodeX = s.StartNode().X;
  ps.StartNodeY = s.StartNode().Y;
  ps.StartControlPointX = s.StartControlNode().X;
  ps.StartControlPointY = s.StartControlNode().Y;
  ps.EndControlPointX = s.EndControlNode().X;
  ps.EndControlPointY = s.EndControlNode().Y;
  ps.EndNodeX = s.EndNode().X;
  ps.EndNodeY = s.EndNode().Y;
  return ps;
}

// SegmentsCount repeats the size of Segment and is set once the loop has filled it; a path without
// segments gives an enabled item with count 0.
TZelkPreviewPath PreviewPathOf(const TZelkOnePath& path, int32_t color, int32_t pen) {
  TZelkPreviewPath item;
  item.Enabled = true;
  item.Color = color;
  item.PenWidth = pen;
  for (int32_t k = 0; k < path.SegmentCount(); ++k) item.Segment.push_back(PreviewSegmentOf(path.GetSegment(k)));
  item.SegmentsCount = static_cast<int32_t>(item.Segment.size());
  return item;
}

// ---- One shape -----------------------------------------------------------------

TZelkOneShape::TZelkOneShape() : FCurve(std::make_unique<TZelkOneCurve>()) {
  // Negative means "not set": CreateShapeInDocument writes no fill for Fill < 0 and no outline for
  // Outline < 0. Zero could not serve as the marker, because 0 is black.
  FColor.Fill = -1;
  FColor.Outline = -1;
  FColor.Width = -1.0;
  FColor.sArea = -1.0;
  FColor.sPerimeter = -1.0;
  FColor.sTime = -1.0;
}

// Takes ownership of the curve. Null is replaced by an empty curve, because the other methods
// dereference FCurve without testing it.
void TZelkOneShape::SetCurve(std::unique_ptr<TZelkOneCurve> curve) {
  FCurve = curve ? std::move(curve) : std::make_unique<TZelkOneCurve>();
}

// The curve is copied deeply, but FOriginalPointer is carried over, so the copy refers to the same
// host shape as this one.
std::unique_ptr<TZelkOneShape> TZelkOneShape::GetCopy() const {
  auto s = std::make_unique<TZelkOneShape>();
  s->FIndex = FIndex;
  s->FOriginalPointer = FOriginalPointer;
  s->FShapeApproximationWasMade = FShapeApproximationWasMade;
  s->FCurve = FCurve->GetCopy();
  s->FShapeBoundBox = FShapeBoundBox;
  s->FColor = FColor;
  s->FName = FName;
  return s;
}

void TZelkOneShape::AddPath(const TZelkOnePath& Path) {
  FCurve->AddPath(Path);
  ApproximateShape(4);
}

// The box is copied from the curve after flattening, so a caller that changes the paths must come
// through here before relying on FShapeBoundBox.
void TZelkOneShape::ApproximateShape(int32_t RecDivMaxLev) {
  FShapeApproximationWasMade = true;
  FCurve->ApproximateCurve(RecDivMaxLev);
  FShapeBoundBox = FCurve->BoundBox();
}

// Until the closing approximation the shape's box still describes the old position. The flag is
// down meanwhile, so if a path throws, SetPosition will approximate again before it reads the box.
// Flip and Rotate follow the same order.
void TZelkOneShape::Move(double dx, double dy) {
  FShapeApproximationWasMade = false;
  for (const auto& p : FCurve->FPath) p->Move(dx, dy);
  ApproximateShape(4);
}

void TZelkOneShape::Flip(double X, double Y, int32_t Direction) {
  FShapeApproximationWasMade = false;
  for (const auto& p : FCurve->FPath) p->Flip(X, Y, Direction);
  ApproximateShape(4);
}

void TZelkOneShape::Rotate(double X, double Y, double alpha) {
  FShapeApproximationWasMade = false;
  for (const auto& p : FCurve->FPath) p->Rotate(X, Y, alpha);
  ApproximateShape(4);
}

// RefPoint 9 puts the centre of the box at (X, Y); any other value puts its left bottom corner
// there. With Left 10, Right 30, Top 50 and Bottom 20, a target of (0, 0) moves by (-20, -35) for
// 9 and by (-10, -20) otherwise.
void TZelkOneShape::SetPosition(double X, double Y, int32_t RefPoint) {
  if (!FShapeApproximationWasMade) ApproximateShape(4);
  const TRectDbl& b = FShapeBoundBox;
  if (RefPoint == 9) {
    Move(X - (b.Left + b.Right) / 2, Y - (b.Top + b.Bottom) / 2);
  } else {
    Move(X - b.Left, Y - b.Bottom);
  }
}

void TZelkOneShape::ColorSet(int32_t NewFill, int32_t NewOutline, double NewWidth) {
  FColor.Fill = NewFill;
  FColor.Outline = NewOutline;
  FColor.Width = NewWidth;
}

namespace {

// Colours hold red in the lowest byte, then green, then blue: 0x332211 splits into red 0x11, green
// 0x22 and blue 0x33. Callers test for negative values first, since -1 would split into 255, 255,
// 255.
int Red(int32_t c) { return c & 0xFF; }
int Green(int32_t c) { return (c >> 8) & 0xFF; }
int Blue(int32_t c) { return (c >> 16) & 0xFF; }

}  // namespace

// Coordinates and width are passed as stored, so the document unit must be set beforehand, as the
// collection's method of the same name does with its unit scope. Returns null when the paths yield
// no subpath.
HostShapeRef TZelkOneShape::CreateShapeInDocument() const {
  const HostCurveRef curve = HostCreateCurve(HostApp, HostActiveDocument(HostApp));
  for (const auto& p : FCurve->FPath) p->AppendToHostCurve(curve);
  if (HostSubPathsCount(HostCurveSubPaths(curve)) < 1) return nullptr;
  const HostShapeRef shape = HostCreateCurveShape(HostActiveLayer(HostApp), curve);
  const HostOutlineRef outline = HostShapeOutline(shape);
  // Widths of 0.001 or less, including the unset -1, are raised to 0.001, so the host is not
  // handed a zero or negative width.
  HostSetOutlineWidth(outline, FColor.Width <= 0.001 ? 0.001 : FColor.Width);
  if (FColor.Outline < 0) {
    HostSetNoOutline(outline);
  } else {
    HostSetColorRGB(HostOutlineColor(outline), Red(FColor.Outline), Green(FColor.Outline), Blue(FColor.Outline));
  }
  const HostFillRef fill = HostShapeFill(shape);
  if (FColor.Fill < 0) {
    HostSetNoFill(fill);
  } else {
    HostSetUniformFill(fill, HostCreateRGBColor(HostApp, Red(FColor.Fill), Green(FColor.Fill), Blue(FColor.Fill)));
  }
  return shape;
}

// ---- The collection ----------------------------------------------------------------

TZelkOneShape& TZelkShapes::GetShape(int32_t Item) {
  if (Item < 0 || Item >= ShapeCount())
    throw std::out_of_range("shape index " + std::to_string(Item) + " outside 0.." + std::to_string(ShapeCount() - 1));
  return *FShapesList[static_cast<size_t>(Item)];
}

// Shares the index check of the other overload; casting const away writes nothing, because that
// overload only checks and returns a reference.
const TZelkOneShape& TZelkShapes::GetShape(int32_t Item) const {
  return const_cast<TZelkShapes*>(this)->GetShape(Item);
}

// The shape replaced is destroyed, so references obtained earlier from GetShape for this index end
// here. An index out of range throws before anything changes.
void TZelkShapes::SetShape(int32_t Item, const TZelkOneShape& Value) {
  GetShape(Item);  // checks the index
  auto copy = Value.GetCopy();  // Value may be the shape being replaced
  FShapesList[static_cast<size_t>(Item)] = std::move(copy);
  RecalculateBoundBox();
}

// Order[k] is the present index of the shape that goes to place k: shapes A, B, C with {2, 0, 1}
// become C, A, B. Equal length, valid range and no repeats together prove a full permutation, and
// all of it is checked before the first move, so a rejected order leaves the list intact.
void TZelkShapes::Reorder(const std::vector<int32_t>& Order) {
  const size_t n = FShapesList.size();
  if (Order.size() != n) throw std::invalid_argument("the new order does not hold every shape");
  std::vector<bool> seen(n, false);
  for (int32_t i : Order) {
    if (i < 0 || static_cast<size_t>(i) >= n || seen[static_cast<size_t>(i)])
      throw std::invalid_argument("the new order does not hold every shape once");
    seen[static_cast<size_t>(i)] = true;
  }
  std::vector<std::unique_ptr<TZelkOneShape>> sorted;
  sorted.reserve(n);
  for (int32_t i : Order) sorted.push_back(std::move(FShapesList[static_cast<size_t>(i)]));
  FShapesList = std::move(sorted);
}

// Starts from an empty rectangle rather than the old box, so the result can shrink after a shape
// is replaced. It reads the stored boxes and does not approximate.
void TZelkShapes::RecalculateBoundBox() {
  FShapesBoundBox = EmptyRectDbl();
  for (const auto& s : FShapesList) FoldRectIntoRect(FShapesBoundBox, s->Curve().BoundBox());
}

// Recalculating walks the whole list, so a caller adding many shapes can pass false and
// recalculate once at the end.
void TZelkShapes::AddShape(const TZelkOneShape& Shape, bool ReCalculateBoundBox) {
  FShapesList.push_back(Shape.GetCopy());
  if (ReCalculateBoundBox) RecalculateBoundBox();
}

void TZelkShapes::AddShapeFromCDR(const HostShapeRef& s, bool ReCalculateBoundBox) {
  auto shape = std::make_unique<TZelkOneShape>();
  shape->FOriginalPointer = s;
  shape->FCurve->CreateCurveFromShape(s, FOnlyBounds);
  shape->FColor = shape->FCurve->FColor;
  FShapesList.push_back(std::move(shape));
  if (ReCalculateBoundBox) RecalculateBoundBox();
}

// The line keeps the constructor's unset colours, so writing it to the document gives it neither
// fill nor outline until ColorSet is called.
void TZelkShapes::AddShapeLine(double x1, double y1, double x2, double y2, bool ReCalculateBoundBox) {
  auto shape = std::make_unique<TZelkOneShape>();
  shape->FCurve->AddPathLine(x1, y1, x2, y2);
  shape->FCurve->GetPath(0).ApproximatePath(4);
  shape->ApproximateShape(4);
  FShapesList.push_back(std::move(shape));
  if (ReCalculateBoundBox) RecalculateBoundBox();
}

void TZelkShapes::ApproximateShapes(int32_t RecDivMaxLev, bool ReCalculateBoundBox) {
  for (const auto& s : FShapesList) s->ApproximateShape(RecDivMaxLev);
  if (ReCalculateBoundBox) RecalculateBoundBox();
}

std::unique_ptr<TZelkShapes> TZelkShapes::GetCopy() const {
  auto c = std::make_unique<TZelkShapes>();
  // This value survives only when the list is empty; otherwise AddShape recalculates the box as
  // the shapes are copied.
  c->FShapesBoundBox = FShapesBoundBox;
  c->FOnlyBounds = FOnlyBounds;
  c->FFileName = FFileName;
  for (const auto& s : FShapesList) c->AddShape(*s, true);
  return c;
}

// Makes the sign of Area agree with nesting depth inside one shape: positive or zero at even
// depth, negative or zero at odd depth. An outer path has depth 0, a hole in it 1, an island in
// that hole 2. Open paths are left alone. Only the first node is tested, so it stands for the
// whole path as long as paths do not cross.
void TZelkShapes::FixDirections() {
  for (const auto& shape : FShapesList) {
    std::vector<std::unique_ptr<TZelkOnePath>>& paths = shape->FCurve->FPath;
    for (size_t i = 0; i < paths.size(); ++i) {
      TZelkOnePath& p = *paths[i];
      if (!p.Closed()) continue;
      // The reversal writes into p while reading segments from the other end, so it needs an
      // untouched source; otherwise the second half would read segments already overwritten.
      const std::unique_ptr<TZelkOnePath> copy = p.GetCopy();
      const TNodeSimple first = copy->GetSegment(0).StartNode();
      bool depthEven = true;
      for (size_t j = 0; j < paths.size(); ++j) {
        if (j == i || !paths[j]->Closed()) continue;
        if (paths[j]->IsPointInsidePath(first.X, first.Y)) depthEven = !depthEven;
      }
      const double s = depthEven ? 1.0 : -1.0;
      // A hole with area +20 gives -20 here and is reversed; with area -20 it gives +20 and is
      // kept. A zero area has no direction to correct.
      if (s * copy->Area() >= 0) continue;
      const int32_t n = copy->SegmentCount();
      // Reversal takes the segments from last to first and swaps the ends of each one: AB, BC, CA
      // becomes AC, CB, BA, which still starts at A. For a cubic the two control points change
      // places as well, or the curve would bend differently.
      for (int32_t k = 0; k < n; ++k) {
        const TZelkOneSegment& from = copy->GetSegment(n - 1 - k);
        const std::unique_ptr<TZelkOneSegment> r = from.GetCopy();
        const TNodeSimple a = from.StartNode(), b = from.EndNode();
        if (from.Type_() == 0) {
          r->MakeLine(b.X, b.Y, a.X, a.Y);
        } else {
          const TNodeSimple c1 = from.StartControlNode(), c2 = from.EndControlNode();
          r->MakeCurve(b.X, b.Y, c2.X, c2.Y, c1.X, c1.Y, a.X, a.Y);
        }
        // MakeLine does not approximate, so a reversed line needs this; MakeCurve has already done
        // it with the same level.
        r->ApproximateSegment(4);
        p.SetSegment(k, *r);
      }
    }
  }
  ApproximateShapes(4, true);
}

// Unlike FixDirections, this counts enclosing closed paths across all shapes of the collection. A
// path inside two nested outlines gets 2, even if they belong to other shapes; open and empty
// paths get 0. The raw pointers in the list hold because no path is added or removed meanwhile.
void TZelkShapes::CalculateParentCount() {
  ApproximateShapes(4, true);
  std::vector<TZelkOnePath*> closed;
  for (const auto& shape : FShapesList)
    for (const auto& p : shape->FCurve->FPath)
      if (p->Closed() && p->SegmentCount() > 0) closed.push_back(p.get());
  for (const auto& shape : FShapesList) {
    for (const auto& p : shape->FCurve->FPath) {
      p->SetParentCount(0);
      if (!p->Closed() || p->SegmentCount() == 0) continue;
      const TNodeSimple first = p->GetSegment(0).StartNode();
      int32_t count = 0;
      for (TZelkOnePath* q : closed)
        if (q != p.get() && q->IsPointInsidePath(first.X, first.Y)) ++count;
      p->SetParentCount(count);
    }
  }
}

void TZelkShapes::PutInsidePreviewImage(TZelkPreviewImage& PreviewImage, bool EraseOldShapes,
                                        bool reCalculate) const {
  TZelkPreviewShapes& preview = PreviewImage.Shapes;
  // Erasing resets only the count; the old entries stay in the vector and are overwritten one by
  // one below.
  if (EraseOldShapes) preview.Count = 0;
  for (const auto& shape : FShapesList) {
    const TShapeColor& color = shape->FColor;
    TZelkPreviewShape entry;
    for (const auto& p : shape->FCurve->FPath) {
      TZelkPreviewPath path;
      path.Enabled = true;
      path.type_ = 0;
      path.PenWidth = 1;
      // The fill colour wins, then the outline colour, and black (0) stands in when neither is
      // set, so an uncoloured shape can still be drawn.
      path.Color = color.Fill >= 0 ? color.Fill : color.Outline >= 0 ? color.Outline : 0;
      path.SegmentsCount = p->SegmentCount();
      for (int32_t k = 0; k < p->SegmentCount(); ++k) {
        const TZelkOneSegment& s = p->GetSegment(k);
        path.Segment.push_back(PreviewSegmentOf(s));
      }
      entry.Path.push_back(std::move(path));
    }
    entry.PathCount = static_cast<int32_t>(entry.Path.size());
    // Entries beyond the count are stale: the new one takes the next place.
    const size_t at = static_cast<size_t>(std::max(preview.Count, 0));
    // With Count 2 and five entries held, the new one replaces index 2 and Count becomes 3. When
    // the vector is shorter than Count, it is first padded with empty entries so that the new one
    // lands at index Count.
    if (preview.Shape.size() > at) {
      preview.Shape[at] = std::move(entry);
    } else {
      preview.Shape.resize(at);
      preview.Shape.push_back(std::move(entry));
    }
    preview.Count = static_cast<int32_t>(at + 1);
  }
  if (reCalculate) PreviewImage.ReCalculateConst();
  PreviewImage.DrawShapes();
  PreviewImage.Repaint();
}

// Null has two meanings: nothing to write, which leaves reason untouched, or a failure, which puts
// its text there. A caller that must tell them apart should pass an empty string and test it
// afterwards.
HostShapeRef TZelkShapes::CreateShapeInDocument(std::string* reason) const {
  try {
    const HostDocumentRef document = HostActiveDocument(HostApp);
    DocumentUnitScope mm(document);  // the user's unit comes back whatever happens
    const HostShapeRangeRef range = HostCreateShapeRange(HostApp);
    // A shape without subpaths returns null and is left out of the group.
    for (const auto& s : FShapesList)
      if (const HostShapeRef written = s->CreateShapeInDocument()) HostRangeAdd(range, written);
    if (HostRangeCount(range) == 0) return nullptr;
    HostClearSelection(document);
    const HostShapeRef result = HostRangeGroup(range);
    HostSelectShape(result);
    return result;
  } catch (const std::exception& e) {
    if (reason) *reason = e.what();
    return nullptr;
  }
}

// ---- Reading the selection -------------------------------------------------------

namespace {

// A failed reading of the selection is told under the caption "Zelk".
// The shapes could not be read: the message with the reason, and the run
// counts as failed.
void ShowReadingError(const std::string& text, const std::string& reason) {
  // Recorded before the message box, which blocks until the user closes it.
  SetToolFailure(reason);
  MessageBox(text + "\n" + reason, "Zelk", MB_OK | MB_ICONERROR | MB_TOPMOST | MB_TASKMODAL);
}

// Copies the references into a vector, so the list stays as it was when the selection changes
// later. Host collections count from 1, hence the loop bounds.
std::vector<HostShapeRef> SelectedShapes() {
  const HostShapesRef selected = HostShapeShapes(HostSelectionShape(HostApp));
  std::vector<HostShapeRef> out;
  const int n = HostShapesCount(selected);
  out.reserve(static_cast<size_t>(std::max(n, 0)));
  for (int i = 1; i <= n; ++i) out.push_back(HostShapesItem(selected, i));
  return out;
}

}  // namespace

// Reads every selected shape from a duplicate of it, in which members that
// are not curves are replaced by their bounding rectangles; the caller
// takes all of that back.
void TZelkShapes::ReadSelection() {
  // All originals are listed before the first duplicate is made, so the duplicates cannot enter
  // the list.
  const std::vector<HostShapeRef> selected = SelectedShapes();
  for (const HostShapeRef& original : selected) {
    auto shape = std::make_unique<TZelkOneShape>();
    shape->FOriginalPointer = original;
    try {
      shape->FName = HostGetShapeName(original);
    } catch (const HostError&) {
      // A shape the host names not keeps an empty name.
    }
    FShapesList.push_back(std::move(shape));
  }
  for (const auto& shape : FShapesList) {
    const HostShapeRef duplicate = HostDuplicateShape(shape->FOriginalPointer, 0, 0);
    const HostShapeRangeRef members = HostShapeAllShapes(duplicate);
    // The count is fixed before the loop, so rectangles added to the range below are not visited
    // themselves.
    const int count = HostRangeCount(members);
    for (int k = 1; k <= count; ++k) {
      const HostShapeRef m = HostRangeItem(members, k);
      if (HostShapeType(m) == HostShapeKind::Curve) continue;
      const HostShapeRef box = HostCreateRectangle(HostActiveLayer(HostApp), HostBoxLeft(m), HostBoxTop(m),
                                                   HostBoxRight(m), HostBoxBottom(m), 0, 0, 0, 0);
      HostConvertToCurves(box);
      // The member may go only after its four box edges have been read for the rectangle.
      HostDeleteShape(m);
      HostRangeAdd(members, box);
    }
    const HostShapeRef group = HostRangeGroup(members);
    // The paths come from the duplicate, while FOriginalPointer keeps naming the shape that was
    // selected.
    shape->FCurve->CreateCurveFromShape(group, FOnlyBounds);
    // A shape whose paths the host would not give would read as a point:
    // the reading fails rather than pass it on as that.
    if (!shape->FCurve->ReadFailure().empty()) throw HostError(shape->FCurve->ReadFailure());
    shape->FColor = shape->FCurve->FColor;
  }
  RecalculateBoundBox();
}

// Without a usable selection it returns at once and keeps what was collected earlier.
// LeaveConvertedToCurves decides whether the document keeps the converted curves and which of the
// two saved selections is restored.
void TZelkShapes::CollectDataFromSelection(bool LeaveConvertedToCurves) {
  if (!CheckSelection()) return;
  try {
    FFileName = HostDocumentFileName(HostActiveDocument(HostApp));
  } catch (const HostError&) {
    // A document the host names not: the collection has no file name.
  }

  // The selection as the user made it: the conversion below replaces
  // shapes by curves on some hosts, and undoing it takes those away again,
  // so these are the shapes to select at the end.
  const std::vector<HostShapeRef> userSelection = SelectedShapes();
  // Done before the reading group opens, so undoing that group leaves the conversion in place and
  // it can be kept or undone on its own.
  FConversion = ConvertSelectionToCurves(true);
  const std::vector<HostShapeRef> convertedSelection = SelectedShapes();

  OptimizationScope optimize(HostApp);
  const HostDocumentRef document = HostActiveDocument(HostApp);
  {
    // Everything made while reading goes; without LeaveConvertedToCurves
    // the conversion goes too.
    CommandGroupScope reading(document, "Zelk 6", GroupEnd::Undo);
    try {
      // Lives inside the try block, so on a failure the user's unit is back before the error
      // message appears.
      DocumentUnitScope mm(document);
      FShapesList.clear();
      ReadSelection();
    } catch (const std::exception& e) {
      // Nothing is collected, and the tool stops for want of shapes.
      ShowReadingError(TranslateText("Bad shapes or parameters! Can not process.") + "\r" +
                           TranslateText("Try to change parameters and convert objects to curves (Ctrl+Q)."),
                       e.what());
      // ReadSelection lists every shape before reading the first, so a failure midway leaves
      // entries without curves; they are dropped here.
      FShapesList.clear();
    }
    // Closing undoes the duplicates and rectangles. It must come before the undo below, which
    // takes back one step and is meant to reach the conversion.
    reading.Close();
  }
  if (!LeaveConvertedToCurves) HostUndo(document, 1);

  CommandGroupScope selecting(document, "Zelk 6");
  SelectInListedOrder(LeaveConvertedToCurves ? convertedSelection : userSelection);
  selecting.Close();
  optimize.Restore();
}

}  // namespace zelk
