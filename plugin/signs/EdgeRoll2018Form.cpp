// The smoothed edge roll's dialog: its controls, the preview with its node
// dots and notice, the gestures on the preview, Apply and the launcher.
// Writing into the document is in EdgeRoll2018Output.cpp.

#include "plugin/signs/EdgeRoll2018Form.h"

#include <cmath>
#include <memory>

#include "platform/canvas/Canvas.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/Options.h"
#include "plugin/core/ShapesClassForm.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/core/ZelkPreviewImage.h"

namespace zelk {

namespace {

// Runs a modal dialog whose fields and preview work on one shared TEdgeRoll2018Mode. The launcher
// collects the selection into the mode's shapes, and the form then reads its fields into the
// parameters, computes, and fills the preview from the working shapes and the results together.
// The gestures change the working shapes alone, so the strips shown stay as last computed until
// Apply or OK computes again. A mouse release leaves the picked shape, path and segment in members
// for the menu command that follows. The node dots are not among the preview's shapes, so code
// that redraws the picture draws them again afterwards.
constexpr int kClientWidth = 1129, kClientHeight = 637;
constexpr int kPreviewWidth = 800, kPreviewHeight = 621;
constexpr int kGroupLeft = 816, kGroupWidth = 305;
constexpr int kLabelWidth = 152, kField = 168, kFieldWidth = 125;

// Preview colours (blue, green, red from the high byte down).
constexpr ColorValue kOuterColor = 0xff0000;  // blue: a path of positive area
constexpr ColorValue kHoleColor = 255;        // red
constexpr ColorValue kStripColor = 0;
// The same red as holes and problems; in the preview the problems stand out by their pen of 3, not
// by colour.
constexpr ColorValue kMillingColor = 255;
constexpr ColorValue kLegendColor = 0x8000;
constexpr ColorValue kProblemColor = 255;
constexpr ColorValue kRefinementColor = 0xff00ff;
constexpr ColorValue kNoticeColor = 13684991;  // light red

// The shape's paths as the preview draws them; colourOf gives each path's
// colour.
template <class ColourOf>
TZelkPreviewShape PreviewOf(TZelkOneShape& shape, int32_t index, int32_t pen, ColourOf colourOf) {
  TZelkPreviewShape entry;
  entry.Index = index;
  TZelkOneCurve& curve = shape.Curve();
  for (int32_t p = 0; p < curve.PathCount(); ++p) {
    TZelkOnePath& path = curve.GetPath(p);
    // The colour is asked for path by path, so one shape can show its outer path and its holes
    // differently.
    entry.Path.push_back(PreviewPathOf(path, colourOf(path), pen));
  }
  entry.PathCount = static_cast<int32_t>(entry.Path.size());
  return entry;
}

}  // namespace

TEdgeRoll2018Fm::TEdgeRoll2018Fm(TEdgeRoll2018Mode& mode, TComponent* owner) : TForm(owner), mode_(mode) {
  SetDialogFrame(
      *this,
      {.name = "EdgeRoll2018Fm", .caption = kZelkCaption, .clientWidth = kClientWidth, .clientHeight = kClientHeight});

  // Behind the preview: it takes the focus while the mouse is over the
  // preview, so that no field keeps the wheel.
  Dummy = MakeSpinEdit(this, this, "Dummy", 16, 16, vtFloat, 1, 0, 1000, 0, false, 40);
  Dummy->HideSpin = true;
  // Made after Dummy and covering it: Dummy's corner at 16, 16 lies inside this rectangle, which
  // starts at 8, 8.
  PreviewImage = PlaceControl<TZelkPreviewImage>(this, this, "PreviewImage", 8, 8, kPreviewWidth, kPreviewHeight);

  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Options", kGroupLeft, 4, kGroupWidth, 426);
  ecUnits = MakeComboBox(this, GroupBox1, "ecUnits", 10, 18, kGroupWidth - 20, {"mm", "M", "inch"}, 0);
  // Only an owner-drawn style makes the combo box call OnDrawItem, where the heading and the unit
  // name are painted together.
  ecUnits->Style = TComboBoxStyle::csOwnerDrawFixed;
  ecUnits->ItemHeight = 34;
  ecUnits->SetHeight(40);

  // Running top of the next control in the group. A row adds 28 and a check box 26, so the order
  // of the calls below is the layout: five rows from 66 put the first check box at 206 + 2, and
  // after the last one top is 422, just within the group's height of 426. A further row needs a
  // taller group.
  int top = 66;
  // The length flag separates the lengths, which follow the chosen unit, from plain numbers such
  // as the bend compensation and the angle.
  const auto row = [&](TLabel*& label, const char* labelName, const char* caption, TZelkSpinEdit*& field,
                       const char* name, uint8_t decimals, double minValue, double maxValue, double value,
                       bool length) {
    label = MakeRowLabel(this, GroupBox1, labelName, caption, 10, top, kLabelWidth);
    field = MakeSpinEdit(this, GroupBox1, name, kField, top, vtFloat, decimals, minValue, maxValue, value, length,
                         kFieldWidth);
    top += 28;
  };
  // Returns the box, because the caller stores it in the form's member; the box sits 2 pixels
  // below top.
  const auto check = [&](const char* name, const char* caption) {
    TCheckBox* box = MakeCheckBox(this, GroupBox1, name, caption, 10, top + 2, false, kGroupWidth - 20);
    top += 26;
    return box;
  };
  row(Label1, "Label1", "Material width", MaterialWidth, "MaterialWidth", 1, 1, 60, 4, true);
  row(Label2, "Label2", "Material bend compensation", MaterialBendKerf, "MaterialBendKerf", 2, 0, 1, 0.5, false);
  row(Label3, "Label3", "Outside bending radius", BendingRadius, "BendingRadius", 1, 0.1, 60, 4, true);
  row(Label4, "Label4", "Inside bending radius", BendingRadius2, "BendingRadius2", 1, 0.1, 60, 4, true);
  row(Label5, "Label5", "Depth", MainDepth, "MainDepth", 1, 0, 1000, 90, true);
  UseToolsD = check("UseToolsD", "Use tools diameters");
  row(Label6, "Label6", "Cutting tool diameter", ToolCuttingD, "ToolCuttingD", 1, 0, 30, 3, true);
  row(Label7, "Label7", "Milling tool diameter", ToolMillingD, "ToolMillingD", 1, 0.5, 30, 3, true);
  row(Label8, "Label8", "Edge max length", EdgeMaxLength, "EdgeMaxLength", 1, 100, 5000, 100, true);
  UseEdgeMaxLength = check("UseEdgeMaxLength", "Use edge max length");
  // An angle: the same in every unit.
  row(Label9, "Label9", "Min. angle to process", MainTHAngle, "MainTHAngle", 1, 5, 180, 30, false);
  CreateFace = check("CreateFace", "Automaticaly create face");
  FixFace = check("FixFace", "Fix shapes (experimental)");

  Memo1 = PlaceControl<TMemo>(this, this, "Memo1", kGroupLeft, 440, kGroupWidth, 140);
  Memo1->SetReadOnly(true);
  // Disabled as well as read-only, so the note cannot take the focus.
  Memo1->SetEnabled(false);

  ButtonApply = MakeButton(this, this, "ButtonApply", "Apply", kGroupLeft, 598, 97);
  ButtonOK = MakeButton(this, this, "ButtonOK", "OK", kGroupLeft + 104, 598, 97);
  // The modal result closes the dialog, while the output itself is written by ButtonOKClick.
  ButtonOK->ModalResult = mrOk;
  ButtonOK->Default = true;
  ButtonCancel = MakeButton(this, this, "ButtonCancel", "Cancel", kGroupLeft + 208, 598, 97);
  ButtonCancel->ModalResult = mrCancel;

  PopupMenu1 = Make<TPopupMenu>();
  PopupMenu1->SetName("PopupMenu1");
  Helper0 = MakeMenuItem(this, PopupMenu1->Items(), "Helper0", "Set first node");

  ecUnits->OnDrawItem = [this](TWinControl*, int i, Bitmap& item, TOwnerDrawState st) { ecUnitsDrawItem(i, item, st); };
  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  ButtonApply->OnClick = [this](TObject* s) { ButtonApplyClick(s); };
  ButtonOK->OnClick = [this](TObject* s) { ButtonOKClick(s); };
  Helper0->OnClick = [this](TObject* s) { Helper0Click(s); };
  PreviewImage->OnDblClick = [this](TObject* s) { PreviewImageDblClick(s); };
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
  // Has to be set before DoCreate, which fires this event; all the controls exist by then.
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TEdgeRoll2018Fm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

void TEdgeRoll2018Fm::FormKeyPress(TObject*, char32_t& key) {
  // 27 is Escape. Setting the key to 0 swallows it before the dialog is closed as cancelled.
  if (key != 27) return;
  key = 0;
  SetModalResult(mrCancel);
}

void TEdgeRoll2018Fm::FormMouseWheel(TObject*, TShiftState, int delta, int, int, bool& handled) {
  // Only the wheel's direction is passed on, not how far it turned.
  PreviewImage->SendWheel(delta < 0);
  PreviewImage->Refresh();
  // The redraw shows the shapes without their dots, so these are drawn again at the new zoom.
  DrawEdgeRollNodeMarkers();
  handled = true;
}

void TEdgeRoll2018Fm::ecUnitsChange(TObject*) {
  const int unit = ecUnits->ItemIndex();
  // The index follows the order of the combo box's items, mm, M and inch as 0 to 2; with nothing
  // chosen it is -1 and the fields stay as they are. A new unit needs this limit raised.
  if (unit >= 0 && unit <= 2) SetSpinEditUnits(this, unit, 1);
}

void TEdgeRoll2018Fm::ecUnitsDrawItem(int index, Bitmap& item, TOwnerDrawState state) {
  // The closed box's own field is drawn as not chosen, even when the state says selected; only
  // rows of the open list are highlighted.
  const bool chosen = (state & odSelected) != 0 && (state & odComboBoxEdit) == 0;
  // Painted before the index is checked, so that an item without a valid index still gets its
  // background.
  FillListItem(item, chosen);
  if (index < 0 || index >= ecUnits->Items().Count()) return;
  DrawCaptionOverName(item, ecUnits->Font(), chosen, 5, item.Height() / 2, TranslateText("Units"),
                      ecUnits->Items()[index]);
}

void TEdgeRoll2018Fm::ReadEdgeRoll2018Settings() {
  TEdgeRoll2018Params& p = mode_.P;
  p.MinAngle = MainTHAngle->Value();
  p.T = MaterialWidth->Value();
  p.K = MaterialBendKerf->Value();
  p.R = BendingRadius->Value();
  p.R2 = BendingRadius2->Value();
  p.FixFace = FixFace->Checked();
  p.D = MainDepth->Value();
  p.UseToolsD = UseToolsD->Checked();
  p.Dc = ToolCuttingD->Value();
  p.Dm = ToolMillingD->Value();
  // Unchecked, the limit becomes so large that no practical edge reaches it, and the computation
  // needs no separate flag.
  p.Lmax = UseEdgeMaxLength->Checked() ? EdgeMaxLength->Value() : 2147483647.0;
  // Only a message: the values are already stored and the computation still runs. Equal values,
  // such as the default 4 and 4, pass without it. The inside radius is not compared.
  if (p.R < p.T)
    ZelkMessageBox(TranslateText("Bending radius must be bigger then material width!"), MB_OK | MB_ICONERROR);
}

void TEdgeRoll2018Fm::ApplyEdgeRoll() {
  // The parameters must be current before the computation reads them. OK comes through here too,
  // so edits made since the last Apply are included in the output.
  ReadEdgeRoll2018Settings();
  if (mode_.ComputeEdgeRoll())
    ZelkMessageBox(TranslateText("Some segments in objects causes problems! They are marked. Result can have errors. "
                                 "See on site how toprepare objects and how to fix them before creating edge roll."),
                   MB_OK | MB_ICONERROR);
  FillEdgeRollPreview(true);
}

void TEdgeRoll2018Fm::ButtonApplyClick(TObject*) { ApplyEdgeRoll(); }

void TEdgeRoll2018Fm::FillEdgeRollPreview(bool fit) {
  TZelkPreviewShapes& preview = PreviewImage->Shapes;
  // The list is rebuilt from nothing each time. The working shapes go in first with their position
  // in mode_.Shapes as index, and PickPath relies on that number to find the shape again.
  preview.Shape.clear();
  for (int32_t i = 0; i < mode_.Shapes.ShapeCount(); ++i)
    preview.Shape.push_back(PreviewOf(mode_.Shapes.GetShape(i), i, 1,
                                      [](TZelkOnePath& path) { return path.Area() > 0 ? kOuterColor : kHoleColor; }));
  const struct {
    TZelkShapes* shapes;
    ColorValue color;
    int32_t pen;
  } layers[] = {{&mode_.Strips, kStripColor, 1},
                {&mode_.Milling, kMillingColor, 1},
                {&mode_.Legends, kLegendColor, 1},
                {&mode_.Problems, kProblemColor, 3},
                {&mode_.Refinements, kRefinementColor, 2}};
  // The computed layers get index -1, since they have no counterpart in mode_.Shapes that a
  // gesture could edit.
  for (const auto& layer : layers)
    for (int32_t i = 0; i < layer.shapes->ShapeCount(); ++i)
      preview.Shape.push_back(
          PreviewOf(layer.shapes->GetShape(i), -1, layer.pen, [&layer](TZelkOnePath&) { return layer.color; }));
  preview.Count = static_cast<int32_t>(preview.Shape.size());
  // Skipped after a node edit, so the user's zoom and position stay as they were.
  if (fit) PreviewImage->ReCalculateConst();
  PreviewImage->DrawShapes();
  PreviewImage->Refresh();
  DrawEdgeRollNodeMarkers();

  if (!Notice) return;
  // Once, over the first picture: how to prepare the shapes.
  Notice = false;
  Canvas& canvas = PreviewImage->GetCanvas();
  const PixelRect clip = canvas.ClipRect();
  const auto w = static_cast<int32_t>(clip.Width()), h = static_cast<int32_t>(clip.Bottom - clip.Top);
  // The middle two thirds of the width and 60 pixels of height: a clip of 800 by 621 gives 133 to
  // 666 across and 280 to 340 down.
  const PixelRect box{w / 6, h / 2 - 30, w * 5 / 6, h / 2 + 30};
  canvas.Brush = {kNoticeColor, BrushStyle::Solid};
  canvas.FillRect(box);
  canvas.Font.Color = ColorBlack;
  canvas.TextRect(box, "\r\r" + TranslateText("It is strongly recommended to prepare shapes as shown on site!") + "\r",
                  {.Horizontal = HorizontalAlign::Center, .Vertical = VerticalAlign::Center});
  // FrameRect draws its line with the brush, not the pen, hence the change to black.
  canvas.Brush = {ColorBlack, BrushStyle::Solid};
  canvas.FrameRect(box);
  PreviewImage->Invalidate();
}

void TEdgeRoll2018Fm::DrawEdgeRollNodeMarkers() {
  const PixelRect area = PreviewImage->GetCanvas().ClipRect();
  for (int32_t s = 0; s < mode_.Shapes.ShapeCount(); ++s) {
    TZelkOneCurve& curve = mode_.Shapes.GetShape(s).Curve();
    for (int32_t p = 0; p < curve.PathCount(); ++p) {
      const TZelkOnePath& path = curve.GetPath(p);
      for (int32_t k = 0; k < path.SegmentCount(); ++k) {
        // Only start nodes are visited, so the last node of an open path gets no dot.
        const TNodeSimple n = path.GetSegment(k).StartNode();
        const PixelPoint at = PreviewImage->GetCanvasCoordinate(n.X, n.Y);
        // The test is in canvas pixels, whereas DrawMarker takes the node's own coordinates.
        if (at.X < area.Left || at.X >= area.Right || at.Y < area.Top || at.Y >= area.Bottom) continue;
        // The start of each path's strip stands out.
        PreviewImage->DrawMarker(n.X, n.Y, k == 0 ? 5 : 3);
      }
    }
  }
  PreviewImage->Refresh();
}

// --- the gestures on the preview ---

void TEdgeRoll2018Fm::PreviewImageMouseEnter(TObject*) {
  PreviewImage->prMouseIn = true;
  if (Dummy->CanFocus()) Dummy->SetFocus();
}

void TEdgeRoll2018Fm::PreviewImageMouseLeave(TObject*) { PreviewImage->prMouseIn = false; }

// Forgets movement from before the press, as the pointer also moves with no button down; from here
// on any move makes the release count as a pan.
void TEdgeRoll2018Fm::PreviewImageMouseDown(TObject*, TMouseButton, TShiftState, int, int) { Moved = false; }

void TEdgeRoll2018Fm::PreviewImageMouseMove(TObject*, TShiftState, int, int) { Moved = true; }

bool TEdgeRoll2018Fm::PickPath() {
  PickedShape = PreviewImage->GetSelectedShape(5);
  Picked = PickedShape >= 0;
  // Cleared before the early return, so that a failed pick leaves no path or segment from an
  // earlier one.
  PickedPath = PickedSegment = -1;
  if (!Picked || PickedShape >= mode_.Shapes.ShapeCount()) return false;
  const double x = PreviewImage->RealPointCoordinates.x, y = PreviewImage->RealPointCoordinates.y;
  TZelkOneCurve& curve = mode_.Shapes.GetShape(PickedShape).Curve();
  double best = 2147483647.0;
  for (int32_t p = 0; p < curve.PathCount(); ++p) {
    double px = 0, py = 0, offset = 0, segmentOffset = 0;
    int32_t segment = 0;
    const double d = curve.GetPath(p).GetNearestPoint(x, y, px, py, offset, segment, segmentOffset);
    // The nearest path wins at whatever distance, because the shape itself was already picked; on
    // a tie the earlier path stays.
    if (d < best) {
      best = d;
      PickedPath = p;
    }
  }
  return PickedPath >= 0;
}

void TEdgeRoll2018Fm::PreviewImageMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  // Comes before all the returns, so the dots are back after a pan as well.
  DrawEdgeRollNodeMarkers();
  if (JustInserted) {
    // Cleared by the one release it is meant for; the next click works normally.
    JustInserted = false;
    return;
  }
  if (Moved) return;  // a pan
  if (!PickPath()) return;
  const double x = PreviewImage->RealPointCoordinates.x, y = PreviewImage->RealPointCoordinates.y;
  TZelkOnePath& path = mode_.Shapes.GetShape(PickedShape).Curve().GetPath(PickedPath);
  // The node under the mouse within five pixels.
  double best = 5 / PreviewImage->PrKoeff;
  for (int32_t k = 0; k < path.SegmentCount(); ++k) {
    const TNodeSimple n = path.GetSegment(k).StartNode();
    const double d = std::hypot(n.X - x, n.Y - y);
    // best starts as the limit in drawing units, 2.5 when PrKoeff is 2, and shrinks with each hit,
    // so the closest node wins and one exactly at the limit is not taken.
    if (d < best) {
      best = d;
      PickedSegment = k;
    }
  }
  // An open path has a fixed start, so the menu is offered on closed ones only.
  if (path.Closed() && PickedSegment >= 0) PopupAtCursor(*PopupMenu1);
}

void TEdgeRoll2018Fm::Helper0Click(TObject*) {
  // The indices were stored by an earlier mouse release, so each is checked again before use.
  if (!Picked || PickedShape < 0 || PickedShape >= mode_.Shapes.ShapeCount()) return;
  TZelkOneShape& shape = mode_.Shapes.GetShape(PickedShape);
  TZelkOneCurve& curve = shape.Curve();
  if (PickedPath < 0 || PickedPath >= curve.PathCount()) return;
  const TZelkOnePath& path = curve.GetPath(PickedPath);
  const int32_t n = path.SegmentCount();
  if (!path.Closed() || PickedSegment < 0 || PickedSegment >= n) return;
  // The same closed path, starting at the chosen node.
  TZelkOnePath turned;
  // Wraps around the end: with four segments and segment 2 picked, the new order is 2, 3, 0, 1.
  for (int32_t k = 0; k < n; ++k) turned.AddSegment(path.GetSegment((k + PickedSegment) % n));
  turned.ApproximatePath(4);
  curve.SetPath(PickedPath, turned);
  shape.ApproximateShape(4);
  FillEdgeRollPreview(false);
}

void TEdgeRoll2018Fm::PreviewImageDblClick(TObject*) {
  if (!PickPath()) return;
  TZelkOneShape& shape = mode_.Shapes.GetShape(PickedShape);
  double rx = 0, ry = 0;
  int32_t node = 0;
  // The new point's position and node number come back in rx, ry and node, but only the changed
  // path matters here.
  shape.Curve()
      .GetPath(PickedPath)
      .AddPoint(PreviewImage->RealPointCoordinates.x, PreviewImage->RealPointCoordinates.y, rx, ry, node);
  shape.ApproximateShape(4);
  FillEdgeRollPreview(false);
  // The second press of a double click has its own release still to come; without this flag it
  // could open the menu on the node just added.
  JustInserted = true;
}

// --- the launcher ---

void RunEdgeRoll2018() {
  // Declared before the form, which keeps a reference to it, so it outlives the form.
  TEdgeRoll2018Mode mode;
  CollectShapesFromSelection(mode.Shapes, true);
  if (mode.Shapes.ShapeCount() == 0) return;  // the collection told why
  if (!ReportCurveConversion(mode.Shapes.Conversion())) return;
  // Done before the form exists, because the preview colours paths by the sign of their area, and
  // the faces choose their contour's direction by it.
  mode.OrientClosedPaths();

  auto form = std::make_unique<TEdgeRoll2018Fm>(mode);
  PrepareDialog(*form, {});
  // Called by hand after PrepareDialog, so the fields match the combo box's unit without waiting
  // for the user to change it.
  form->ecUnitsChange(form.get());
  form->Memo1->Lines().Add(TranslateText(
      "Note: Before using this function, suggest you to read manual on site. It will help you to prepare objects "
      "properly."));
  form->FillEdgeRollPreview(true);
  form->ShowModal();
  // The values are kept however the dialog closes.
  StoreFormControls(form.get(), sfWrite);
}

}  // namespace zelk
