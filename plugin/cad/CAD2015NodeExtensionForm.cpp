// The node extension's dialog, its run in three stages and the writing of
// a shape's paths back into its host shape.

#include "plugin/cad/CAD2015NodeExtensionForm.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "platform/canvas/Canvas.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/host/HostView.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/GeometryRoutines.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostRoutines.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Options.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

namespace {

constexpr double kPi = std::numbers::pi;

// Exact comparison without a tolerance. ReplaceHostShapeGeometry uses it to find the gap in an
// open path; its closing test, by contrast, allows 1e-10.
bool Same(double ax, double ay, double bx, double by) { return ax == bx && ay == by; }

}  // namespace

// --- writing one shape ---

void ReplaceHostShapeGeometry(const HostShapeRef& shape, TZelkOneCurve& curve) {
  // The new geometry is built in a curve of its own, and the shape's curve is touched only after
  // the loop. A host error while building therefore leaves the shape as it was.
  const HostCurveRef made = HostCreateCurve(HostApp, HostActiveDocument(HostApp));
  for (int32_t p = 0; p < curve.PathCount(); ++p) {
    const TZelkOnePath& path = curve.GetPath(p);
    const int32_t n = path.SegmentCount();
    if (n == 0) continue;
    // Finds where an open path begins, as its segments may be stored from somewhere in the middle.
    // With 4 segments and the gap after segment 1, start becomes 2 and the order is 2, 3, 0, 1. A
    // closed path has no gap and keeps start 0.
    int32_t start = 0;
    for (int32_t k = 0; k < n; ++k) {
      const TNodeSimple& end = path.GetSegment(k).EndNode();
      const TNodeSimple& next = path.GetSegment((k + 1) % n).StartNode();
      if (!Same(end.X, end.Y, next.X, next.Y)) {
        start = (k + 1) % n;
        break;
      }
    }
    const TNodeSimple first = path.GetSegment(start).StartNode();
    // The host gets one start point and then only end points, so each segment begins where the one
    // before it ended. This is why the walk must start just after the gap.
    const HostSubPathRef sub = HostCreateSubPath(made, first.X, first.Y);
    int32_t appended = 0;
    bool previousCurve = false;
    // The end control of the last curve appended, meaningful only while previousCurve is true; a
    // line clears that flag.
    TNodeSimple previousControl{};
    TNodeSimple last = first;
    for (int32_t i = 0; i < n; ++i) {
      const TZelkOneSegment& s = path.GetSegment((start + i) % n);
      const TNodeSimple& e = s.EndNode();
      if (s.Type_() == 1) {
        const TNodeSimple& c1 = s.StartControlNode();
        const TNodeSimple& c2 = s.EndControlNode();
        HostAppendCurveSegment(sub, e.X, e.Y, c1.X, c1.Y, c2.X, c2.Y);
        ++appended;
        if (appended > 1 && previousCurve) {
          // Two curves meeting in line: the host keeps their node smooth.
          const double turn = AngleBetween(previousControl.X, previousControl.Y, last.X, last.Y, c1.X, c1.Y);
          // In line means within 0.01 degrees of a straight angle at the shared node, measured
          // between the previous curve's end control and this curve's start control.
          if (std::fabs(turn) >= kPi - 0.01 * kPi / 180) {
            const double before = std::hypot(last.X - previousControl.X, last.Y - previousControl.Y);
            const double after = std::hypot(c1.X - last.X, c1.Y - last.Y);
            const HostSegmentsRef segs = HostSubPathSegments(sub);
            // Host collections count from 1, so the item at Count is the segment just appended,
            // and its start node is the joint with the previous one.
            const HostNodeRef node = HostSegmentStartNode(HostSegmentsItem(segs, HostSegmentsCount(segs)));
            // The lengths of the two handles choose the type: 5 and 5 give 2, 5 and 3 give 1.
            HostSetNodeType(node, std::fabs(before - after) <= 0.00001 ? 2 : 1);
          }
        }
        previousCurve = true;
        previousControl = c2;
      } else {
        HostAppendLineSegment(sub, e.X, e.Y);
        ++appended;
        previousCurve = false;
      }
      last = e;
    }
    // Tested on the end point actually reached, not on a flag of the path: a path whose ends meet
    // within 1e-10 on both axes becomes closed, any other stays open.
    if (std::fabs(last.X - first.X) <= 1e-10 && std::fabs(last.Y - first.Y) <= 1e-10) HostSetSubPathClosed(sub, -1);
  }
  const HostCurveRef target = HostShapeCurve(shape);
  // Counted before the new paths are appended, since afterwards old and new ones can no longer be
  // told apart except by position.
  const int had = HostSubPathsCount(HostCurveSubPaths(target));
  // With nothing to put in, the shape keeps its old paths; going on would delete them all and
  // leave an empty curve.
  if (HostSubPathsCount(HostCurveSubPaths(made)) == 0) return;
  HostCurveAppendCurve(target, made);
  // The old paths come first, and after each deletion the next one moves up to position 1. With 2
  // old and 3 new paths there are 5, and deleting the first one twice leaves the 3 new ones.
  for (int k = 0; k < had; ++k) HostDeleteSubPath(HostSubPathsItem(HostCurveSubPaths(target), 1));
}

// --- the stages ---

namespace {

// Takes back the run's last steps and sets the unit the user had: a
// failure may have come while it was being set back.
void TakeBack(const HostDocumentRef& document, int steps, int unit) {
  // A step is one closed command group: 1 after the reading stage, 2 once the writing stage has
  // closed its group too. The unit is compared after the undo, so it is set only if the undo did
  // not already bring it back.
  HostUndo(document, steps);
  if (HostGetDocumentUnit(document) != unit) HostSetDocumentUnit(document, unit);
}

}  // namespace

// Copies the selection, turns the copies into curves and reads them into Engine.Working, with
// outer contours and holes given opposite directions. Returns false when the run must not go on;
// by then the document has been taken back, and Failure is empty unless an error was the reason.
bool TNodeExtensionRun::ReadNodeExtensionSelection() {
  Engine.Working = std::make_unique<TZelkShapes>();
  const TNodeExtensionParams& p = Engine.Params;
  const HostDocumentRef document = HostActiveDocument(HostApp);
  // Read before the unit scope below changes it, so that TakeBack gets the user's unit.
  const int unit = HostGetDocumentUnit(document);
  bool stopped = false;
  {
    CommandGroupScope group(document, "edge");
    // The writing stage opens the same scope, so coordinates read here and written back there are
    // in the same unit.
    DocumentUnitScope mm(document);
    OptimizationScope optimize(HostApp);
    try {
      // Held before the selection moves to the copies; it is the only handle on the originals once
      // the selection is cleared.
      const HostShapeRangeRef selected = HostSelectionRange(HostApp);
      const double width = HostGetSizeWidth(HostSelectionShape(HostApp));
      // For a selection 50 wide the copies land 60 to the side, which leaves a gap of 10 beside
      // the original. Without LeaveOriginal the shift is 0 and the copies take the originals'
      // place.
      const double dx = p.LeaveOriginal ? 1.2 * width : 0;
      const HostShapeRangeRef copies = HostShapeOp155(HostSelectionShape(HostApp), dx, 0);
      if (!p.LeaveOriginal) HostRangeOp20(selected);
      HostClearSelection(document);
      HostRangeSelect(copies);
      // The conversion works on the current selection, which is why the copies were selected just
      // before.
      const TCurveConversion conversion = ConvertSelectionToCurves(false);
      // A negative count with a reason is thrown as a HostError, so that it takes the same way out
      // as a host failure: Failure is set, the group closes and the step is undone.
      if (conversion.Converted < 0 && !conversion.Failure.empty()) throw HostError(conversion.Failure);
      const HostShapeRangeRef found = HostShapesFindAll(HostShapeShapes(HostSelectionShape(HostApp)), "", 0, -1);
      const int n = HostRangeCount(found);
      for (int i = 1; i <= n; ++i) {
        const HostShapeRef s = HostRangeItem(found, i);
        if (HostShapeType(s) != 3) continue;
        TZelkOneShape shape;
        // Ties the read shape to its host shape; the writing stage replaces the geometry and makes
        // the cuts and fillets through this pointer.
        shape.SetOriginalPointer(s);
        // A sub-path that cannot be read ends the run: the copy is rewritten
        // from what was read, so leaving it out would lose it.
        const HostCurveRef curve = HostShapeCurve(s);
        const HostSubPathsRef subs = HostCurveSubPaths(curve);
        const int count = HostSubPathsCount(subs);
        for (int j = 1; j <= count; ++j) {
          const HostSubPathRef sub = HostSubPathsItem(subs, j);
          TZelkOnePath path;
          path.CreatePathFromSbp(sub, false);
          if (HostSubPathClosed(sub) && path.SegmentCount() > 0) {
            // Even-odd nesting: every other closed sub-path around the first node flips the flag.
            // Inside one contour it is a hole, inside two it is outer again. Only the first node
            // is tested, so the answer stands for the whole path only if the contours do not
            // cross.
            bool outer = true;
            const TNodeSimple f = path.GetSegment(0).StartNode();
            for (int k = 1; k <= count; ++k) {
              if (k == j) continue;
              const HostSubPathRef other = HostSubPathsItem(subs, k);
              if (HostSubPathClosed(other) && HostSubPathPointPosition(other, f.X, f.Y, 0.0001) == 2) outer = !outer;
            }
            // Outer contours must have a positive area and holes a negative one. An outer path of
            // area -20 gives -20, and a hole of area 20 gives -20 as well; both are turned. Thanks
            // to this, the sign of a turn means the same on outer contours and holes when the
            // fillets are chosen.
            if ((outer ? 1 : -1) * path.Area() < 0) {
              HostSubPathOp22(sub);
              // The path object holds what was read earlier, so it is read again after the host's
              // sub-path has changed.
              path.CreatePathFromSbp(sub, false);
            }
            // Set for closed paths that have segments; open ones are added without a tag from
            // here.
            path.SetTag(outer ? 1 : -1);
          }
          shape.AddPath(path);
        }
        Engine.Working->AddShape(shape, true);
        // Reading fills the first half of the bar: 3 shapes kept of 6 found show 25. Shapes
        // skipped for their type are in n but not in the count, so the stage may end below 50.
        if (Progress) Progress(50.0 * Engine.Working->ShapeCount() / n);
        // Asked after each shape is complete. A stop only leaves the loop, so the selection and
        // the scopes below are still put back in order.
        if (StopRequested && StopRequested()) {
          stopped = true;
          break;
        }
      }
      HostClearSelection(document);
      // Restored by hand inside the try, so that a host error on the way back is caught and lands
      // in Failure like any other.
      optimize.Restore();
      mm.Restore();
    } catch (const HostError& e) {
      // No return here: the group has to be closed before TakeBack can undo it as one step.
      Failure = e.what();
    }
    group.Close();
  }
  // Stopped, failed or nothing to work on: the copies go and a deleted
  // selection comes back.
  if (stopped || !Failure.empty() || Engine.Working->ShapeCount() == 0) {
    TakeBack(document, 1, unit);
    return false;
  }
  return true;
}

// Writes the paths of Engine.Working into the copies as a second command group, then lets the host
// make the circle cuts or fillets. It expects the reading stage to have succeeded and Failure to
// be empty, since it judges its own success by Failure.
bool TNodeExtensionRun::WriteNodeExtensionResult() {
  const TNodeExtensionParams& p = Engine.Params;
  const HostDocumentRef document = HostActiveDocument(HostApp);
  const int unit = HostGetDocumentUnit(document);
  {
    CommandGroupScope group(document, "edge");
    DocumentUnitScope mm(document);
    OptimizationScope optimize(HostApp);
    try {
      TZelkShapes& shapes = *Engine.Working;
      // This comes first for each feature: the cuts and fillets below work on the host's shapes as
      // rewritten here.
      for (int32_t i = 0; i < shapes.ShapeCount(); ++i)
        ReplaceHostShapeGeometry(shapes.GetShape(i).OriginalPointer(), shapes.GetShape(i).Curve());
      if (p.Feature == kFeatureDogBone || p.Feature == kFeatureKerf) {
        const HostShapeRangeRef circles = HostCreateShapeRange(HostApp);
        for (const TNodeSimple& c : Engine.CornerPoints)
          HostRangeAdd(circles, HostCreateEllipse2(HostActiveLayer(HostApp), c.X, c.Y, p.Size / 2));
        // Without corner points there is nothing to group or cut, and the shapes stay as written.
        if (HostRangeCount(circles) > 0) {
          // One group serves as cutter for all shapes, so it has to outlive each call in the loop
          // and is deleted only after the last.
          const HostShapeRef cutter = HostRangeGroup(circles);
          for (int32_t i = 0; i < shapes.ShapeCount(); ++i)
            HostShapeBoolean76(cutter, shapes.GetShape(i).OriginalPointer(), -1, 0);
          HostDeleteShape(cutter);
        }
      }
      if (p.Feature == kFeatureFilletInner || p.Feature == kFeatureFilletOuter) {
        for (int32_t i = 0; i < shapes.ShapeCount(); ++i) {
          // The nodes of a shape are collected first and filleted in one call. Rounding them one
          // by one would add segments and shift the indexes this loop still walks.
          const HostNodeRangeRef nodes = HostCreateNodeRange(HostApp);
          const HostSubPathsRef subs = HostCurveSubPaths(HostShapeCurve(shapes.GetShape(i).OriginalPointer()));
          for (int j = 1; j <= HostSubPathsCount(subs); ++j) {
            const HostSubPathRef sub = HostSubPathsItem(subs, j);
            const HostSegmentsRef segs = HostSubPathSegments(sub);
            const int n = HostSegmentsCount(segs);
            const bool closed = HostSubPathClosed(sub);
            for (int k = 1; k <= n; ++k) {
              // The last segment of an open path has no successor, so its end is no corner. Four
              // segments give 3 nodes to test when open and 4 when closed, where the last segment
              // is paired with the first.
              if (!closed && k == n) continue;
              const HostSegmentRef in = HostSegmentsItem(segs, k);
              const HostSegmentRef out = HostSegmentsItem(segs, k == n ? 1 : k + 1);
              auto node = [](const HostNodeRef& nd) { return TNodeSimple{HostNodeX(nd), HostNodeY(nd)}; };
              const TNodeSimple inStart = node(HostSegmentStartNode(in));
              const TNodeSimple m = node(HostSegmentEndNode(in));
              const TNodeSimple outEnd = node(HostSegmentEndNode(out));
              // TurnAt takes the program's own segments, so the host's pair around node m is
              // rebuilt as a and b, both sharing m.
              TZelkOneSegment a, b;
              if (HostSegmentType(in) != 0)
                a.MakeCurve(inStart.X, inStart.Y, HostSegmentStartControlX(in), HostSegmentStartControlY(in),
                            HostSegmentEndControlX(in), HostSegmentEndControlY(in), m.X, m.Y);
              else a.MakeLine(inStart.X, inStart.Y, m.X, m.Y);
              if (HostSegmentType(out) != 0)
                b.MakeCurve(m.X, m.Y, HostSegmentStartControlX(out), HostSegmentStartControlY(out),
                            HostSegmentEndControlX(out), HostSegmentEndControlY(out), outEnd.X, outEnd.Y);
              else b.MakeLine(m.X, m.Y, outEnd.X, outEnd.Y);
              // A line's controls lie on it, so its far node gives the same
              // direction as the host's rule of taking the node itself.
              const TNodeTurn t = TurnAt(a, b);
              // The limit itself does not count: with MinAngle 5 a deviation of 5 is skipped and
              // 5.1 is taken. Written as a negation, the test also skips a deviation that is not a
              // number.
              if (!(t.deviation > p.MinAngle)) continue;
              // A negative turn is an inner corner and a positive one an outer corner. This relies
              // on the directions set in the reading stage; a path running the other way would
              // swap the two.
              if ((p.Feature == kFeatureFilletInner && t.turn < 0) || (p.Feature == kFeatureFilletOuter && t.turn > 0))
                HostNodeRangeAdd(nodes, HostSegmentEndNode(in));
            }
          }
          if (HostNodeRangeCount(nodes) > 0) HostNodeRangeFillet(nodes, p.Size, -1);
        }
      }
      if (Progress) Progress(100);
      optimize.Restore();
      mm.Restore();
    } catch (const HostError& e) {
      Failure = e.what();
    }
    group.Close();
  }
  if (Failure.empty()) return true;
  // Half a rewrite is no result: both steps go, the selection is as before.
  TakeBack(document, 2, unit);
  return false;
}

// Runs the stages in order: read the copies, work out the corners in memory, write the result. A
// stop by the user ends the run with Failure empty, so the caller reports errors but not stops.
void TNodeExtensionRun::Run() {
  // A message left from an earlier run would make the writing stage take itself for failed and
  // undo its work.
  Failure.clear();
  if (!ReadNodeExtensionSelection()) return;
  Engine.OnProgress = [this](int32_t percent) {
    if (Progress) Progress(percent);
  };
  Engine.StopRequested = StopRequested;
  // The engine works on Engine.Working and the reading stage has already restored the unit, so a
  // plain undo of one step is enough here, without TakeBack.
  if (!Engine.ApplyCornerFeature()) {
    // Stopped: the copies of the reading step go too.
    HostUndo(HostActiveDocument(HostApp), 1);
    return;
  }
  // The result is not needed: on failure the method has undone both steps and left the reason in
  // Failure for the caller.
  WriteNodeExtensionResult();
}

// --- the dialog ---

namespace {

constexpr int kClientWidth = 303, kClientHeight = 674;
constexpr int kPictureWidth = 271, kPictureHeight = 200;

// The position in this table is the feature's number. The combo box, the tabs, FeaturePicture and
// Parameters all go by the same index, so an entry cannot be moved on its own.
const char* const kFeatureNames[] = {"Node extension",    "Special cornerform",   "Dog-bone inner corners",
                                     "Kerf compensation", "Fillet inner corners", "Fillet outer corners"};

// A quarter circle as a polyline, angles with y downwards.
void QuarterArc(Canvas& c, int cx, int cy, int r, double from, double to) {
  // Twelve chords, so a quarter circle advances 7.5 degrees per step. As y points down, growing
  // angles run clockwise on the screen.
  constexpr int kSteps = 12;
  for (int i = 0; i <= kSteps; ++i) {
    const double a = from + (to - from) * i / kSteps;
    const int x = cx + static_cast<int>(std::lround(r * std::cos(a)));
    const int y = cy + static_cast<int>(std::lround(r * std::sin(a)));
    if (i == 0) c.MoveTo(x, y);
    else c.LineTo(x, y);
  }
}

// An illustration of a feature: an L-shaped part in black with the
// feature at its corners in red, drawn at twice the size.
std::shared_ptr<Bitmap> FeaturePicture(int feature) {
  const int w = 2 * kPictureWidth, h = 2 * kPictureHeight;
  auto picture = std::make_shared<Bitmap>(w, h);
  Canvas& c = picture->GetCanvas();
  c.Brush = {ColorWhite, BrushStyle::Solid};
  c.FillRect({0, 0, w, h});
  // The part: (x, y) of the picture with y downwards.
  const int l = 120, r = 420, t = 60, b = 340, mx = 270, my = 200;
  // The six corners in drawing order, with the notch's inner corner at (270, 200); the modulo in
  // the loop joins the last corner to the first.
  const PixelPoint part[] = {{l, b}, {l, t}, {mx, t}, {mx, my}, {r, my}, {r, b}};
  c.Pen = {ColorBlack, 4, PenStyle::Solid};
  for (size_t i = 0; i < 6; ++i) {
    c.MoveTo(part[i].X, part[i].Y);
    c.LineTo(part[(i + 1) % 6].X, part[(i + 1) % 6].Y);
  }
  c.Pen = {ColorValue(0x0000FF), 4, PenStyle::Solid};
  // The clear brush keeps the circles from painting over the black outline they lie on.
  c.Brush = {ColorWhite, BrushStyle::Clear};
  const PixelPoint inner{mx, my};
  switch (feature) {
    case kFeatureNodeExtension:  // a lead-in and a lead-out at the start
      c.MoveTo(l, b + 60);
      c.LineTo(l, b);
      c.MoveTo(l, b);
      c.LineTo(l - 60, b);
      break;
    case kFeatureSpecialCornerform:  // a loop outside every outer corner
      for (const PixelPoint& q : {PixelPoint{l, t}, PixelPoint{mx, t}, PixelPoint{r, my}, PixelPoint{r, b}}) {
        // The signs point away from the part. At (420, 340) both are 1 and the loop runs by (460,
        // 340) and (420, 380) back to the corner.
        const int sx = q.X == l ? -1 : 1, sy = q.Y == b ? 1 : -1;
        c.MoveTo(q.X, q.Y);
        c.LineTo(q.X + sx * 40, q.Y);
        c.LineTo(q.X, q.Y + sy * 40);
        c.LineTo(q.X, q.Y);
      }
      break;
    case kFeatureDogBone: c.Ellipse(inner.X - 6, inner.Y - 46, inner.X + 34, inner.Y - 6); break;
    case kFeatureKerf: c.Ellipse(inner.X - 24, inner.Y - 24, inner.X + 24, inner.Y + 24); break;
    case kFeatureFilletInner:  // a quarter round in the notch's corner
      // Centre (300, 170): the arc runs from (300, 200) on the notch's lower edge to (270, 170) on
      // its upright edge, touching both.
      QuarterArc(c, inner.X + 30, inner.Y - 30, 30, kPi / 2, kPi);
      break;
    default:  // a quarter round at the top left outer corner
      // Centre (150, 90): the arc runs from (120, 90) on the left edge to (150, 60) on the top
      // edge.
      QuarterArc(c, l + 30, t + 30, 30, kPi, 3 * kPi / 2);
      break;
  }
  return picture;
}

}  // namespace

TCAD2015NodeExtensionFm::TCAD2015NodeExtensionFm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "CAD2015NodeExtensionFm",
                         .caption = kZelkCaption,
                         .clientWidth = kClientWidth,
                         .clientHeight = kClientHeight});
  SetFormStyle(TFormStyle::fsStayOnTop);

  Features = MakeComboBox(
      this, this, "Features", 8, 8, kClientWidth - 16,
      {kFeatureNames[0], kFeatureNames[1], kFeatureNames[2], kFeatureNames[3], kFeatureNames[4], kFeatureNames[5]}, 0);
  Features->Style = TComboBoxStyle::csOwnerDrawFixed;
  Features->ItemHeight = 34;
  Features->SetHeight(40);

  FeaturesPage = PlaceControl<TPageControl>(this, this, "FeaturesPage", 8, 56, kClientWidth - 16, 470);
  // Addresses of the named members, so that the loop can fill them; sheet f belongs to feature f.
  TTabSheet** sheets[] = {&TabSheet1, &TabSheet2, &TabSheet3, &TabSheet4, &TabSheet5, &TabSheet6};
  const char* sheetNames[] = {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4", "TabSheet5", "TabSheet6"};
  TGroupBox* params[6];
  for (int f = 0; f < 6; ++f) {
    *sheets[f] = MakeTabSheet(this, FeaturesPage, sheetNames[f], kFeatureNames[f]);
    auto* image = PlaceControl<TImage>(this, *sheets[f], ("Image" + std::to_string(f + 1)).c_str(), 4, 4,
                                       kPictureWidth - 8, kPictureHeight);
    image->Center = true;
    image->Stretch = true;
    image->Proportional = true;
    image->Picture = FeaturePicture(f);
    image->PictureChanged();
    // Numbered from GroupBox2 to GroupBox7, because GroupBox1 is the box of common settings below
    // the tabs.
    params[f] = MakeGroupBox(this, *sheets[f], ("GroupBox" + std::to_string(f + 2)).c_str(), "Parameters", 4,
                             kPictureHeight + 10, kPictureWidth - 8, 220);
  }
  constexpr int kField = 150, kFieldWidth = 100, kLabelWidth = 138;
  auto row = [&](TGroupBox* box, const char* labelName, const char* caption, int top) {
    MakeRowLabel(this, box, labelName, caption, 8, top, kLabelWidth);
  };
  row(params[0], "Label1", "Extension size", 20);
  FLeafSize0 = MakeSpinEdit(this, params[0], "FLeafSize0", kField, 20, vtFloat, 3, 0.1, 100, 1, true, kFieldWidth);
  FCloseLeaf0 = MakeCheckBox(this, params[0], "FCloseLeaf0", "Close leaf", 8, 48, false, 240);
  FReverseDirection0 = MakeCheckBox(this, params[0], "FReverseDirection0", "Reverse direction", 8, 70, false, 240);
  row(params[0], "Label2", "Min. angle to process", 96);
  FMainTHAngle0 = MakeSpinEdit(this, params[0], "FMainTHAngle0", kField, 96, vtFloat, 1, 2, 180, 5, false, kFieldWidth);
  row(params[0], "Label3", "Extension type", 124);
  FLeafType0 = MakeComboBox(this, params[0], "FLeafType0", kField, 124, kFieldWidth, {"arc", "line"}, 0);
  FLeafType0->Style = TComboBoxStyle::csDropDownList;
  row(params[0], "Label4", "Process nodes", 152);
  FLeafNode0 = MakeComboBox(this, params[0], "FLeafNode0", kField, 152, kFieldWidth, {"in+out", "in", "out"}, 0);
  FLeafNode0->Style = TComboBoxStyle::csDropDownList;
  row(params[0], "Label5", "Extension angle", 180);
  FLeafAngle0 = MakeSpinEdit(this, params[0], "FLeafAngle0", kField, 180, vtFloat, 1, -180, 180, 0, false, kFieldWidth);

  row(params[1], "Label6", "Extension size", 20);
  FLeafSize1 = MakeSpinEdit(this, params[1], "FLeafSize1", kField, 20, vtFloat, 3, 0.1, 100, 1, true, kFieldWidth);
  FCloseLeaf1 = MakeCheckBox(this, params[1], "FCloseLeaf1", "Close leaf", 8, 48, false, 240);
  row(params[1], "Label7", "Min. angle to process", 74);
  FMainTHAngle1 = MakeSpinEdit(this, params[1], "FMainTHAngle1", kField, 74, vtFloat, 1, 2, 180, 5, false, kFieldWidth);

  TZelkSpinEdit** sizes[] = {&FLeafSize2, &FLeafSize3, &FLeafSize4, &FLeafSize5};
  TZelkSpinEdit** angles[] = {&FMainTHAngle2, &FMainTHAngle3, &FMainTHAngle4, &FMainTHAngle5};
  // Features 2 to 5 share one layout, a radius and a smallest angle. The arrays start at feature
  // 2, hence f - 2, and the labels go on from Label7: feature 2 gets Label8 and Label9, feature 5
  // gets Label14 and Label15.
  for (int f = 2; f < 6; ++f) {
    const std::string n = std::to_string(f);
    row(params[f], ("Label" + std::to_string(2 * f + 4)).c_str(), "Radius", 20);
    *sizes[f - 2] = MakeSpinEdit(this, params[f], ("FLeafSize" + n).c_str(), kField, 20, vtFloat, 3, 0.1, 100, 1, true,
                                 kFieldWidth);
    row(params[f], ("Label" + std::to_string(2 * f + 5)).c_str(), "Min. angle to process", 48);
    *angles[f - 2] = MakeSpinEdit(this, params[f], ("FMainTHAngle" + n).c_str(), kField, 48, vtFloat, 1, 2, 180, 5,
                                  false, kFieldWidth);
  }

  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Parameters", 8, 532, kClientWidth - 16, 80);
  FLeaveOriginal = MakeCheckBox(this, GroupBox1, "FLeaveOriginal", "Leave original", 8, 20, false, 240);
  MakeRowLabel(this, GroupBox1, "Label20", "Units", 8, 46, kLabelWidth);
  ecUnits = MakeComboBox(this, GroupBox1, "ecUnits", kField, 46, kFieldWidth, {"mm", "M", "inch"}, 0);
  ecUnits->Style = TComboBoxStyle::csDropDownList;
  ProgressBar1 = PlaceControl<TProgressBar>(this, this, "ProgressBar1", 8, 620, kClientWidth - 16, 12);
  ButtonOK = MakeButton(this, this, "ButtonOK", "OK", kClientWidth - 96, 640, 88);
  ButtonOK->ModalResult = mrOk;
  ButtonOK->Default = true;

  Features->OnDrawItem = [this](TWinControl* c, int i, Bitmap& item, TOwnerDrawState st) {
    FeaturesDrawItem(c, i, item, st);
  };
  Features->OnChange = [this](TObject* s) { FeaturesChange(s); };
  FeaturesPage->OnChange = [this](TObject* s) { FeaturesPageChange(s); };
  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  FLeafType0->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  FLeafNode0->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  ButtonOK->OnClick = [this](TObject* s) { ButtonOKClick(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  // Called last, when the controls and the handlers, OnCreate among them, are in place.
  DoCreate();
}

void TCAD2015NodeExtensionFm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

void TCAD2015NodeExtensionFm::FormKeyPress(TObject*, char32_t& key) {
  // 27 is Escape; setting the key to 0 marks it as handled.
  if (key != 27) return;
  key = 0;
  // During a run the dialog closes once the run has ended.
  if (Busy) closeAfterRun_ = true;
  else SetModalResult(mrCancel);
}

void TCAD2015NodeExtensionFm::FeaturesChange(TObject*) {
  const int i = Features->ItemIndex();
  // The combo box and the tabs follow each other through this handler and FeaturesPageChange. An
  // index of -1, when nothing is chosen, leaves the tab alone.
  if (i >= 0 && i < FeaturesPage->PageCount()) FeaturesPage->SetActivePageIndex(i);
}

void TCAD2015NodeExtensionFm::FeaturesPageChange(TObject* sender) {
  auto* pages = dynamic_cast<TPageControl*>(sender);
  if (!pages || pages->Name() != "FeaturesPage") return;
  Features->SetItemIndex(pages->ActivePageIndex());
}

void TCAD2015NodeExtensionFm::FeaturesDrawItem(TWinControl*, int index, Bitmap& item, TOwnerDrawState state) {
  const bool chosen = (state & odSelected) != 0;
  // The background is painted before the index is checked, so a row without an item is still
  // filled.
  FillListItem(item, chosen);
  if (index < 0 || index >= Features->Items().Count()) return;
  DrawCaptionOverName(item, Features->Font(), chosen, 5, item.Height() / 2, TranslateText("Method"),
                      Features->Items()[index]);
}

void TCAD2015NodeExtensionFm::ecUnitsChange(TObject*) {
  const int unit = ecUnits->ItemIndex();
  // The position in the list is the unit's number: 0 for mm, 1 for M, 2 for inch. With nothing
  // chosen the fields keep their unit.
  if (unit >= 0 && unit <= 2) SetSpinEditUnits(this, unit, 3);
}

TNodeExtensionParams TCAD2015NodeExtensionFm::Parameters() const {
  TNodeExtensionParams p;
  // No selection gives -1, which the clamp turns into feature 0. The values of the first tab are
  // read first and then overwritten by those the chosen tab has; the others, such as the extension
  // angle, stay those of the first tab.
  p.Feature = std::clamp(Features->ItemIndex(), 0, 5);
  p.LeaveOriginal = FLeaveOriginal->Checked();
  p.Size = FLeafSize0->Value();
  p.ProcessNodes = std::max(0, FLeafNode0->ItemIndex());
  p.ExtensionType = std::max(0, FLeafType0->ItemIndex());
  p.ExtensionAngle = FLeafAngle0->Value();
  p.MinAngle = FMainTHAngle0->Value();
  p.ReverseDirection = FReverseDirection0->Checked();
  p.CloseLeaf = FCloseLeaf0->Checked();
  if (p.Feature == 1) {
    p.Size = FLeafSize1->Value();
    p.MinAngle = FMainTHAngle1->Value();
    p.CloseLeaf = FCloseLeaf1->Checked();
  } else if (p.Feature >= 2) {
    const TZelkSpinEdit* sizes[] = {FLeafSize2, FLeafSize3, FLeafSize4, FLeafSize5};
    const TZelkSpinEdit* angles[] = {FMainTHAngle2, FMainTHAngle3, FMainTHAngle4, FMainTHAngle5};
    // Feature 4 takes entry 2, which is FLeafSize4 and FMainTHAngle4.
    p.Size = sizes[p.Feature - 2]->Value();
    p.MinAngle = angles[p.Feature - 2]->Value();
  }
  return p;
}

void TCAD2015NodeExtensionFm::ShowNodeExtensionProgress(double percent) {
  ProgressBar1->SetPosition(static_cast<int>(std::lround(percent)));
  // Lets clicks and keys in while the run holds the thread. ButtonOKClick and FormKeyPress can
  // therefore be entered in the middle of a run, and both check Busy for that.
  ProcessMessages();
}

void TCAD2015NodeExtensionFm::ButtonOKClick(TObject*) {
  if (Busy) {
    // Only a flag: the run asks for it between its steps and then ends by itself, taking its
    // copies back.
    StopRequested = true;
    SetModalResult(mrNone);  // the run's own click closes the dialog
    return;
  }
  // Set before the run starts handling messages, so that a second click stops this run rather than
  // starting another inside it.
  Busy = true;
  ButtonOK->SetCaption(TranslateText("Stop."));
  TNodeExtensionRun run;
  run.Engine.Params = Parameters();
  run.Progress = [this](double percent) { ShowNodeExtensionProgress(percent); };
  // Reads the dialog's flag at each call, so a click that arrives during the run is noticed.
  run.StopRequested = [this] { return StopRequested; };
  RunOrReport([&] {
    run.Run();
    // Has its own catch so that a failed redraw is not reported as a failed run.
    try {
      HostRefreshView(HostActiveView(HostApp));
    } catch (const HostError&) {
      // The result is in the document; only the view shows it later.
    }
  });
  if (!run.Failure.empty()) ReportUnableToProceed(run.Failure);
  Busy = false;
  // Carries out an Escape pressed during the run, now that nothing on the stack uses the dialog's
  // state any more.
  if (closeAfterRun_) SetModalResult(mrCancel);
}

void RunNodeExtension() {
  THostState state;
  if (!CheckSelection(state)) return;
  auto form = std::make_unique<TCAD2015NodeExtensionFm>();
  PrepareDialog(*form, "CAD tools");
  // Both handlers are called by hand before the dialog shows, so that the fields' unit and the
  // visible tab agree with what the combo boxes hold at that point.
  form->ecUnitsChange(form.get());
  form->FeaturesChange(form.get());
  form->ShowModal();
  // The values are kept however the dialog closes.
  StoreFormControls(form.get(), sfWrite);
}

}  // namespace zelk
