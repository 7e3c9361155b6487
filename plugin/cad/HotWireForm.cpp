// The hot wire's editor: the picking view, its hints and node markers, the
// buttons and the launcher.

#include "plugin/cad/HotWireForm.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/base/TickCount.h"
#include "platform/canvas/Canvas.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/GeometryRoutines.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/Options.h"
#include "plugin/core/ShapesClassForm.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/core/ZelkPreviewImage.h"

namespace zelk {

namespace {

// Lets the user join closed paths by clicking them in a preview and then writes the result to the
// document. The launcher reads the selection, refuses open paths, prepares the model and runs the
// dialog on it. The preview is rebuilt from the model's working set in the same order, so an index
// found in one is valid in the other. A press and release without movement makes a pick; once
// source and target are both picked, the release handler saves an undo step, merges and rebuilds
// the preview. Hints and markers are painted over the drawn shapes and have to be painted again
// after a redraw.
constexpr int kClientWidth = 1099, kClientHeight = 572;
constexpr int kPreviewWidth = 1091, kPreviewHeight = 530;

// A percentage below 100 counts as 100, so nothing shrinks. The division truncates: 3 pixels at
// 150 percent give 4.
int ScaledPixels(int pixels, int percent) { return pixels * std::max(percent, 100) / 100; }

}  // namespace

// Also true for an empty set, so the caller tests for shapes first.
bool AllHotWirePathsClosed(TZelkShapes& Shapes) {
  for (int32_t s = 0; s < Shapes.ShapeCount(); ++s) {
    TZelkOneCurve& curve = Shapes.GetShape(s).Curve();
    for (int32_t p = 0; p < curve.PathCount(); ++p)
      if (!curve.GetPath(p).Closed()) return false;
  }
  return true;
}

// Keeps a reference to the model, which therefore has to outlive the form. The handlers are
// assigned once all controls exist, and DoCreate comes last so that OnCreate is already set.
THotWireFm::THotWireFm(THotWireModel& model, TComponent* owner) : TForm(owner), model_(model) {
  SetDialogFrame(
      *this,
      {.name = "HotWireFm", .caption = kZelkCaption, .clientWidth = kClientWidth, .clientHeight = kClientHeight});
  SetFormStyle(TFormStyle::fsStayOnTop);

  PreviewPanel = PlaceControl<TPanel>(this, this, "PreviewPanel", 0, 0, kClientWidth, kPreviewHeight + 8);
  // Behind the preview: it takes the focus while the mouse is over the
  // preview, so that no field keeps the wheel.
  Dummy = MakeSpinEdit(this, PreviewPanel, "Dummy", 16, 16, vtFloat, 1, 0, 1000, 0, false, 40);
  PreviewImage =
      PlaceControl<TZelkPreviewImage>(this, PreviewPanel, "PreviewImage", 4, 4, kPreviewWidth, kPreviewHeight);

  const int row = kPreviewHeight + 13;
  FAutoDrawNodes = MakeCheckBox(this, this, "FAutoDrawNodes", "Auto draw nodes", 8, row + 4, true, 140);
  UseShapeNodesOnly = MakeCheckBox(this, this, "UseShapeNodesOnly", "Use only shape nodes", 154, row + 4, false, 160);
  Label1 = MakeLabel(this, this, "Label1", "", 322, row + 6, 120);
  // The buttons sit in the bottom right corner.
  constexpr int kGap = 6;
  const int widths[] = {100, 100, 75, 75, 75, 75};
  // Starts at the right margin and takes off each button with a gap: 1099 - 8 - 500 - 6 * 6 = 555.
  // The last button needs no gap after it, so 6 is given back; the row runs from 561 to 1091.
  int left = kClientWidth - 8;
  for (int w : widths) left -= w + kGap;
  left += kGap;
  MakeButtonRow(this, this, left, row,
                {{Button6, "Button6", "Create helpers", mrNone, widths[0]},
                 {Button3, "Button3", "Semiautomatic", mrNone, widths[1]},
                 {Button4, "Button4", "Manual", mrNone, widths[2]},
                 {Button5, "Button5", "Undo", mrNone, widths[3]},
                 {Button2, "Button2", "Reset", mrNone, widths[4]},
                 {Button1, "Button1", "Apply", mrOk, widths[5]}});
  // The disabled button of the pair stands for the current mode, here the model's initial Manual.
  // Button3Click reads the mode to switch to from this state, so the two must agree from the
  // start.
  Button4->SetEnabled(false);
  Button5->SetEnabled(false);

  PopupMenu1 = Make<TPopupMenu>();
  PopupMenu1->SetName("PopupMenu1");
  Helper0 = MakeMenuItem(this, PopupMenu1->Items(), "Helper0", "Left");
  Helper1 = MakeMenuItem(this, PopupMenu1->Items(), "Helper1", "Top");
  Helper2 = MakeMenuItem(this, PopupMenu1->Items(), "Helper2", "Right");
  Helper3 = MakeMenuItem(this, PopupMenu1->Items(), "Helper3", "Bottom");
  // The tag is the side number that AddHotWireHelper expects, so the items have to stay in this
  // order.
  int tag = 0;
  for (TMenuItem* item : {Helper0, Helper1, Helper2, Helper3}) {
    item->SetTag(tag++);
    item->OnClick = [this](TObject* s) { Helper0Click(s); };
  }

  Button1->OnClick = [this](TObject* s) { Button1Click(s); };
  Button2->OnClick = [this](TObject* s) { Button2Click(s); };
  Button3->OnClick = [this](TObject* s) { Button3Click(s); };
  Button4->OnClick = [this](TObject* s) { Button3Click(s); };
  Button5->OnClick = [this](TObject* s) { Button5Click(s); };
  Button6->OnClick = [this](TObject* s) { Button6Click(s); };
  PreviewImage->OnMouseEnter = [this](TObject* s) { PreviewImageMouseEnter(s); };
  PreviewImage->OnMouseLeave = [this](TObject* s) { PreviewImageMouseLeave(s); };
  PreviewImage->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    PreviewImageMouseDown(s, b, sh, x, y);
  };
  PreviewImage->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { PreviewImageMouseMove(s, sh, x, y); };
  PreviewImage->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    PreviewImageMouseUp(s, b, sh, x, y);
  };
  OnMouseWheel = [this](TObject* s, TShiftState sh, int delta, int x, int y, bool& handled) {
    FormMouseWheel(s, sh, delta, x, y, handled);
  };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void THotWireFm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

void THotWireFm::FormKeyPress(TObject*, char32_t& key) {
  if (key != 27) return;
  key = 0;
  SetModalResult(mrCancel);
}

void THotWireFm::FormMouseWheel(TObject*, TShiftState, int delta, int, int, bool& handled) {
  PreviewImage->SendWheel(delta < 0);
  PreviewImage->Refresh();
  // The hints exist only on the canvas, not among the preview's shapes, so they are painted again
  // after the view has changed.
  DrawHotWireHints();
  handled = true;
}

int32_t THotWireFm::MarkerSize(bool emphasis) const { return ScaledPixels(emphasis ? 7 : 3, ScaledPercent); }

// Every shape and path gets an entry, even one without segments, so that indexes match those of
// the set. All pens go back to width 1, which means a highlight has to be set again afterwards.
// Refit is true for the first showing and after a reset; merges, undo and helpers pass false.
void THotWireFm::ShowHotWireShapes(TZelkShapes& Set, bool Refit) {
  TZelkPreviewShapes& preview = PreviewImage->Shapes;
  preview.Shape.clear();
  int32_t paths = 0;
  for (int32_t s = 0; s < Set.ShapeCount(); ++s) {
    TZelkOneCurve& curve = Set.GetShape(s).Curve();
    TZelkPreviewShape entry;
    entry.Index = 0;
    for (int32_t p = 0; p < curve.PathCount(); ++p) {
      TZelkOnePath& path = curve.GetPath(p);
      TZelkPreviewPath item;
      item.Enabled = true;
      item.type_ = 0;
      item.PenWidth = 1;
      // The sign of the area tells the two directions apart. A path without area, such as a corner
      // point, comes out red.
      item.Color = path.Area() > 0 ? ColorBlue : ColorRed;
      for (int32_t k = 0; k < path.SegmentCount(); ++k) item.Segment.push_back(PreviewSegmentOf(path.GetSegment(k)));
      item.SegmentsCount = static_cast<int32_t>(item.Segment.size());
      entry.Path.push_back(std::move(item));
      ++paths;
    }
    entry.PathCount = static_cast<int32_t>(entry.Path.size());
    preview.Shape.push_back(std::move(entry));
  }
  preview.Count = static_cast<int32_t>(preview.Shape.size());
  if (Refit) PreviewImage->ReCalculateConst();
  PreviewImage->DrawShapes();
  PreviewImage->Refresh();
  Label1->SetCaption(TranslateText("Path count") + " " + std::to_string(paths));
}

void THotWireFm::DrawHotWireHints() {
  Canvas& c = PreviewImage->GetCanvas();
  const PixelRect clip = c.ClipRect();
  // At 150 percent the strips are 22 pixels high and the font 16. The brush is cleared before each
  // text so that the letters go straight onto the strip.
  const int strip = ScaledPixels(15, ScaledPercent);
  c.Font.Height = -ScaledPixels(11, ScaledPercent);
  c.Font.Color = ColorBlack;
  c.Pen = {ColorBlack, 1, PenStyle::Solid};
  c.Brush = {ColorYellow, BrushStyle::Solid};
  c.Rectangle(1, 1, clip.Right - 2, strip);
  const char* top = nullptr;
  if (model_.Mode == THotWireMode::Manual)
    top = model_.Source.Picked ? "Pick node on target path" : "Pick node on source path";
  else top = model_.Source.Picked ? "Pick node on target path" : "Pick source path";
  c.Brush.Style = BrushStyle::Clear;
  c.TextOut(10, 1, TranslateText(top));
  c.Brush = {ColorBtnFace, BrushStyle::Solid};
  c.FillRect({1, clip.Bottom - strip, clip.Right - 2, clip.Bottom - 1});
  c.Brush.Style = BrushStyle::Clear;
  c.TextOut(10, clip.Bottom - strip + 1, TranslateText("Right click to see nodes"));
  PreviewImage->Invalidate();
}

// With NodesOnly the marker sits on the picked node, otherwise on the point that was clicked. A
// pick whose indexes no longer fit the working set draws nothing.
void THotWireFm::DrawSourceMarker() {
  const THotWirePick& src = model_.Source;
  if (!src.Picked) return;
  if (NodesOnly) {
    TZelkShapes& set = *model_.Working;
    if (src.ShapeIndex >= set.ShapeCount()) return;
    TZelkOneCurve& curve = set.GetShape(src.ShapeIndex).Curve();
    if (src.PathIndex >= curve.PathCount()) return;
    const TZelkOnePath& path = curve.GetPath(src.PathIndex);
    if (src.NodeIndex >= path.SegmentCount()) return;
    const TNodeSimple n = path.GetSegment(src.NodeIndex).StartNode();
    PreviewImage->DrawMarker(n.X, n.Y, MarkerSize(true));
  } else {
    PreviewImage->DrawMarker(src.X, src.Y, MarkerSize(true));
  }
}

// Nodes beyond the preview's edges are left out. The source marker comes last, above the small
// ones and after the final Refresh in the loop, so the caller has to refresh once more.
void THotWireFm::DrawHotWireNodes() {
  TZelkShapes& set = *model_.Working;
  const int w = PreviewImage->Width(), h = PreviewImage->Height();
  for (int32_t s = 0; s < set.ShapeCount(); ++s) {
    TZelkOneCurve& curve = set.GetShape(s).Curve();
    for (int32_t p = 0; p < curve.PathCount(); ++p) {
      const TZelkOnePath& path = curve.GetPath(p);
      for (int32_t k = 0; k < path.SegmentCount(); ++k) {
        const TNodeSimple n = path.GetSegment(k).StartNode();
        const PixelPoint at = PreviewImage->GetCanvasCoordinate(n.X, n.Y);
        if (at.X >= 0 && at.X <= w && at.Y >= 0 && at.Y <= h) PreviewImage->DrawMarker(n.X, n.Y, MarkerSize(false));
      }
    }
    PreviewImage->Refresh();
  }
  DrawSourceMarker();
}

// Changes pen widths only, so nothing shows before the next DrawShapes. Paths of other shapes keep
// their widths; a path index that matches none makes the whole shape thin.
void THotWireFm::HighlightPath(int32_t shape, int32_t path) {
  TZelkPreviewShapes& preview = PreviewImage->Shapes;
  if (shape < 0 || shape >= static_cast<int32_t>(preview.Shape.size())) return;
  auto& paths = preview.Shape[static_cast<size_t>(shape)].Path;
  for (size_t p = 0; p < paths.size(); ++p) paths[p].PenWidth = static_cast<int32_t>(p) == path ? 3 : 1;
}

void THotWireFm::Button1Click(TObject*) {
  // WriteHotWirePaths passes a host failure on, so it is not called bare from the handler.
  RunOrReport([&] { WriteHotWirePaths(model_); });
}

// The undo ring is emptied along with the picks, hence the disabled button. The mode and its pair
// of buttons stay as they are.
void THotWireFm::Button2Click(TObject*) {
  model_.Reset();
  ShowHotWireShapes(*model_.Working, true);
  DrawHotWireHints();
  Button5->SetEnabled(false);
}

// Serves both mode buttons. The one that can be clicked is the mode not in force, so an enabled
// Button3 means a switch to Semiautomatic; after that only Button4 is enabled and the next click
// leads back to Manual. Picks already made are kept.
void THotWireFm::Button3Click(TObject*) {
  const bool toSemi = Button3->Enabled();
  Button3->SetEnabled(!toSemi);
  Button4->SetEnabled(toSemi);
  model_.Mode = toSemi ? THotWireMode::Semiautomatic : THotWireMode::Manual;
  DrawHotWireHints();
}

void THotWireFm::Button5Click(TObject*) {
  // Both picks are gone after this, so the hint asks for a source again.
  if (!model_.Undo()) return;
  ShowHotWireShapes(*model_.Working, false);
  DrawHotWireHints();
  Button5->SetEnabled(model_.UndoCount() > 0);
}

void THotWireFm::Button6Click(TObject*) { PopupAtCursor(*PopupMenu1); }

void THotWireFm::Helper0Click(TObject* sender) {
  auto* item = dynamic_cast<TMenuItem*>(sender);
  if (!item || !item->Enabled) return;
  // The helper goes to the end of the set, so picks made earlier keep their indexes. Disabling the
  // item afterwards stops the same side from being added twice in a row.
  model_.AddHotWireHelper(item->Tag());
  item->Enabled = false;
  ShowHotWireShapes(*model_.Working, false);
  DrawHotWireHints();
}

void THotWireFm::PreviewImageMouseEnter(TObject*) {
  PreviewImage->prMouseIn = true;
  if (Dummy->CanFocus()) Dummy->SetFocus();
}

void THotWireFm::PreviewImageMouseLeave(TObject*) { PreviewImage->prMouseIn = false; }

// Moved has to be cleared at the press, because plain hovering sets it too; only movement between
// press and release may turn a click into a drag.
void THotWireFm::PreviewImageMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  Moved = false;
  ButtonDown = true;
}

void THotWireFm::PreviewImageMouseMove(TObject*, TShiftState, int, int) {
  Moved = true;
  TZelkShapes& set = *model_.Working;
  bool drawn = false;
  const uint32_t now = GetTickCount();
  // Nodes are drawn at most about ten times a second and not while a button is down. Only paths
  // whose box contains the cursor get them, which keeps the work small on large sets.
  if (!ButtonDown && now - LastDrawTime > 100 && FAutoDrawNodes->Checked()) {
    LastDrawTime = now;
    const double x = PreviewImage->RealPointCoordinates.x, y = PreviewImage->RealPointCoordinates.y;
    for (int32_t s = 0; s < set.ShapeCount(); ++s) {
      TZelkOneCurve& curve = set.GetShape(s).Curve();
      for (int32_t p = 0; p < curve.PathCount(); ++p) {
        const TZelkOnePath& path = curve.GetPath(p);
        const TRectDbl& b = path.BoundBox();
        if (x < b.Left || x > b.Right || y < b.Bottom || y > b.Top) continue;
        for (int32_t k = 0; k < path.SegmentCount(); ++k) {
          const TNodeSimple n = path.GetSegment(k).StartNode();
          PreviewImage->DrawMarker(n.X, n.Y, MarkerSize(false));
          drawn = true;
        }
      }
    }
    if (model_.Source.Picked) {
      DrawSourceMarker();
      drawn = true;
    }
  }
  // The shapes that output leaves out (unmerged corner points, side
  // helpers) show where they stand.
  for (int32_t s = 0; s < set.ShapeCount(); ++s) {
    TZelkOneShape& shape = set.GetShape(s);
    if (!model_.OutsideBox(shape) || !shape.Curve().HasPath()) continue;
    const TZelkOnePath& path = shape.Curve().GetPath(0);
    if (path.SegmentCount() == 0) continue;
    // One marker stands for the whole shape; the nodes of a corner point coincide anyway. The
    // hover loop above would hardly catch such a point, as its box has no extent.
    const TNodeSimple n = path.GetSegment(0).StartNode();
    PreviewImage->DrawMarker(n.X, n.Y, MarkerSize(false));
  }
  if (drawn) PreviewImage->Refresh();
}

// Handles a release in a fixed order: a drag ends without a pick, the right button only shows
// nodes, and any other button picks. NodesOnly is copied from the check box first, since the
// markers drawn from here on depend on it.
void THotWireFm::PreviewImageMouseUp(TObject*, TMouseButton button, TShiftState, int, int) {
  NodesOnly = UseShapeNodesOnly->Checked();
  ButtonDown = false;
  if (Moved) {  // a drag pans the view; it never picks
    DrawHotWireHints();
    return;
  }
  if (button == TMouseButton::mbRight) {
    DrawHotWireNodes();
    PreviewImage->Refresh();
    return;
  }
  THotWirePick& source = model_.Source;
  THotWirePick& target = model_.Target;
  // The result indexes both the preview and the working set. A value outside the set is treated as
  // a click on nothing.
  const int32_t h = PreviewImage->GetSelectedShape(5);
  TZelkPreviewShapes& preview = PreviewImage->Shapes;
  if (model_.Mode == THotWireMode::Manual) {
    // Thickens every path of the shape that was hit and thins all others; HighlightPath below then
    // leaves only the nearest path thick.
    for (size_t s = 0; s < preview.Shape.size(); ++s)
      for (TZelkPreviewPath& p : preview.Shape[s].Path) p.PenWidth = static_cast<int32_t>(s) == h ? 3 : 1;
  } else if (source.Picked) {
    HighlightPath(source.ShapeIndex, source.PathIndex);
  }
  THotWirePick picked;
  if (h >= 0 && h < model_.Working->ShapeCount()) {
    const double x = PreviewImage->RealPointCoordinates.x, y = PreviewImage->RealPointCoordinates.y;
    TZelkOneCurve& curve = model_.Working->GetShape(h).Curve();
    // Finds the path of the shape that passes closest to the click. The comparison is strict, so
    // the first of several equally near paths wins.
    double best = kMaxInt32Dbl;
    int32_t path = 0;
    for (int32_t p = 0; p < curve.PathCount(); ++p) {
      double xp = 0, yp = 0, offset = 0, segmentOffset = 0;
      int32_t segment = 0;
      const double d = curve.GetPath(p).GetNearestPoint(x, y, xp, yp, offset, segment, segmentOffset);
      if (d < best) {
        best = d;
        path = p;
      }
    }
    HighlightPath(h, path);
    const TZelkOnePath& chosen = curve.GetPath(path);
    best = kMaxInt32Dbl;
    int32_t node = 0;
    // Start nodes are enough: in a closed path each segment's end is the start of the next.
    for (int32_t k = 0; k < chosen.SegmentCount(); ++k) {
      const TNodeSimple n = chosen.GetSegment(k).StartNode();
      const double d = PointDistance(n.X, n.Y, x, y, false);
      if (d < best) {
        best = d;
        node = k;
      }
    }
    // Dividing by the view's scale turns pixels into millimetres, so a PrKoeff of 5 gives 1 mm and
    // zooming in makes the snap finer. Without a positive scale the distance is 0, and only a
    // point exactly on a node uses that node.
    picked = {.Picked = true,
              .ShapeIndex = h,
              .PathIndex = path,
              .NodeIndex = node,
              .X = x,
              .Y = y,
              .SnapDistance = PreviewImage->PrKoeff > 0 ? 5 / PreviewImage->PrKoeff : 0};
    // A second click on the source path moves the source pick instead of setting a target. This
    // keeps a path from being merged with itself, which MergeHotWirePaths cannot do.
    if (!source.Picked || (source.ShapeIndex == h && source.PathIndex == path)) source = picked;
    else target = picked;
  } else {
    // A click on nothing starts over in Manual mode, while in Semiautomatic mode the chain remains
    // the source.
    if (model_.Mode == THotWireMode::Manual) source.Picked = false;
    target.Picked = false;
  }

  bool merged = false;
  if (source.Picked && target.Picked) {
    if (model_.Mode == THotWireMode::Semiautomatic) {
      // The chain's node nearest to the target's node.
      const TZelkOnePath& chain = model_.Working->GetShape(source.ShapeIndex).Curve().GetPath(source.PathIndex);
      const TNodeSimple to = model_.Working->GetShape(target.ShapeIndex)
                                 .Curve()
                                 .GetPath(target.PathIndex)
                                 .GetSegment(target.NodeIndex)
                                 .StartNode();
      // Replaces the node found by the click on the chain, which only said which path is meant.
      // The merge uses this node directly with shape nodes only; otherwise it keeps it if it lies
      // within the snap distance of the chain's nearest point, and inserts a new one if not.
      double best = kMaxInt32Dbl;
      for (int32_t k = 0; k < chain.SegmentCount(); ++k) {
        const TNodeSimple n = chain.GetSegment(k).StartNode();
        const double d = PointDistance(n.X, n.Y, to.X, to.Y, true);
        if (d < best) {
          best = d;
          source.NodeIndex = k;
        }
      }
    }
    // The save has to come before the merge, which replaces the working set. From then on the
    // indexes in picked are out of date; in Semiautomatic mode the merge has already pointed the
    // source at the joined path.
    model_.SaveUndo();
    Button5->SetEnabled(true);
    model_.MergeHotWirePaths(UseShapeNodesOnly->Checked());
    ShowHotWireShapes(*model_.Working, false);
    const bool semi = model_.Mode == THotWireMode::Semiautomatic;
    target.Picked = false;
    source.Picked = semi;  // the chain stays the source
    // Has to follow ShowHotWireShapes, which resets every pen width.
    if (semi) HighlightPath(source.ShapeIndex, source.PathIndex);
    merged = true;
  }

  PreviewImage->DrawShapes();
  // After a merge the pick no longer matches the set, so its node is marked only when none took
  // place. Drawn after DrawShapes so that the marker lies on top.
  if (NodesOnly && picked.Picked && !merged) {
    const TNodeSimple n = model_.Working->GetShape(picked.ShapeIndex)
                              .Curve()
                              .GetPath(picked.PathIndex)
                              .GetSegment(picked.NodeIndex)
                              .StartNode();
    PreviewImage->DrawMarker(n.X, n.Y, MarkerSize(true));
  }
  PreviewImage->Refresh();
  DrawHotWireHints();
}

void RunFoamCutting() {
  THostState state;
  if (!CheckSelection(state)) return;
  THotWireModel model;
  CollectShapesFromCMX(*model.Working);
  // Tested before the check for closed paths, which an empty set would pass.
  if (model.Working->ShapeCount() == 0) return;  // the reading told why, or there was nothing
  if (!AllHotWirePathsClosed(*model.Working)) {
    ReportFailure(TranslateText("Bad shapes. All paths must be closed!"));
    return;
  }
  model.PrepareHotWireShapes();

  // Created after the model and so destroyed before it, as the form's reference to the model
  // requires. The form still exists after ShowModal returns, which lets its controls be stored
  // below.
  auto form = std::make_unique<THotWireFm>(model);
  PrepareDialog(*form, "Hotwire cutting");
  form->ShowHotWireShapes(*model.Working, true);
  form->DrawHotWireHints();
  form->ShowModal();
  // The values are kept however the editor closes.
  StoreFormControls(form.get(), sfWrite);
}

}  // namespace zelk
