// The manual slicing window: its preview and gestures, the undo ring,
// Apply's writing and the launcher.

#include "plugin/cad/SliceManualForm2018.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/canvas/Canvas.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostView.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Options.h"
#include "plugin/core/ShapesClassForm.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/core/ZelkPreviewImage.h"

namespace zelk {

namespace {

constexpr int kClientWidth = 900, kClientHeight = 650;
constexpr int kPreviewWidth = 660;
// Colour values hold red in the lowest byte and blue in the third, so 16711680, which is 255 *
// 65536, is pure blue and 255 is pure red.
constexpr ColorValue kOuterColor = 16711680;  // blue
constexpr ColorValue kHoleColor = 255;        // red

}  // namespace

// Returns true with or without a band. With fewer than two corners the cleared bitmap is the whole
// result, which is how emptying Corners and repainting takes the band off the preview.
bool slice::TSliceBandBox::PaintTo(Bitmap& target) {
  target.Fill(0);  // see-through: the preview shows below
  if (Corners.size() < 2) return true;
  Canvas& c = target.GetCanvas();
  c.Pen = {ColorBlack, 1, PenStyle::Solid};
  std::vector<PixelPoint> outline = Corners;
  // Polyline does not join its ends, so the first corner is repeated: four corners become five
  // points and the outline closes.
  outline.push_back(Corners.front());
  c.Polyline(outline);
  return true;
}

TSliceManualFm::TSliceManualFm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(
      *this,
      {.name = "SliceManualFm", .caption = kZelkCaption, .clientWidth = kClientWidth, .clientHeight = kClientHeight});
  SetFormStyle(TFormStyle::fsStayOnTop);

  // Behind the preview: it takes the focus while the mouse is over the
  // preview, so that no field keeps the wheel.
  Dummy = MakeSpinEdit(this, this, "Dummy", 8, 8, vtFloat, 1, 0, 1000, 0, false, 40);
  PreviewPanel = PlaceControl<TPanel>(this, this, "PreviewPanel", 0, 0, kPreviewWidth, kClientHeight);
  PreviewPanel->BevelOuter = 0;
  PreviewImage =
      PlaceControl<TZelkPreviewImage>(this, PreviewPanel, "PreviewImage", 0, 0, kPreviewWidth, kClientHeight);
  // Over the preview, filling the panel; the band is drawn on it.
  PaintBox1 = PlaceControl<slice::TSliceBandBox>(this, PreviewPanel, "PaintBox1", 0, 0, kPreviewWidth, kClientHeight);
  PreviewImage->SetAlign(TAlign::alClient);
  PaintBox1->SetAlign(TAlign::alClient);

  // With the numbers above, kRight is 670 and kColumn is 220, so the overlap and unit fields get
  // 220 - 126 = 94 pixels.
  constexpr int kRight = kPreviewWidth + 10, kColumn = kClientWidth - kRight - 10;
  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Options", kRight, 8, kColumn, 84);
  Label1 = MakeRowLabel(this, GroupBox1, "Label1", "Overlap", 10, 22, 100);
  Overlap = MakeSpinEdit(this, GroupBox1, "Overlap", 116, 22, vtFloat, 2, -100, 100, 0, true, kColumn - 126);
  Label2 = MakeRowLabel(this, GroupBox1, "Label2", "Units", 10, 52, 100);
  ecUnits = MakeComboBox(this, GroupBox1, "ecUnits", 116, 52, kColumn - 126, {"mm", "M", "inch"}, 0);
  ecUnits->Style = TComboBoxStyle::csDropDownList;
  SliceLinesAnyDirection =
      PlaceControl<TRadioButton>(this, this, "SliceLinesAnyDirection", kRight + 10, 104, kColumn - 10, 17);
  SliceLinesAnyDirection->SetCaption("Any direction lines");
  SliceLinesHorizontalOrVertical =
      PlaceControl<TRadioButton>(this, this, "SliceLinesHorizontalOrVertical", kRight + 10, 128, kColumn - 10, 17);
  SliceLinesHorizontalOrVertical->SetCaption("Horizontal or vertical");
  SliceLinesAnyDirection->SetChecked(true);
  LeaveOriginal = MakeCheckBox(this, this, "LeaveOriginal", "Leave original", kRight + 10, 160, true, kColumn - 10);
  Button5 = MakeButton(this, this, "Button5", "UnDo", kRight, 200, kColumn);
  // The button is enabled only while UndoSteps is above 0; the cut, undo and reset handlers each
  // keep it in step.
  Button5->SetEnabled(false);
  Button2 = MakeButton(this, this, "Button2", "Reset", kRight, 232, kColumn);
  Button1 = MakeButton(this, this, "Button1", "Apply", kRight, kClientHeight - 35, kColumn);
  Button1->Default = true;

  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  Button1->OnClick = [this](TObject* s) { Button1Click(s); };
  Button2->OnClick = [this](TObject* s) { Button2Click(s); };
  Button5->OnClick = [this](TObject* s) { Button5Click(s); };
  PreviewImage->OnMouseEnter = [this](TObject* s) { PreviewImageMouseEnter(s); };
  PreviewImage->OnMouseLeave = [this](TObject* s) { PreviewImageMouseLeave(s); };
  PreviewImage->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    PreviewImageMouseDown(s, b, sh, x, y);
  };
  PreviewImage->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { PreviewImageMouseMove(s, sh, x, y); };
  PreviewImage->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    PreviewImageMouseUp(s, b, sh, x, y);
  };
  // The band lies over the preview: what the mouse does on it, the
  // preview gets (it pans, and its handlers above cut).
  PaintBox1->OnMouseEnter = [this](TObject*) { PreviewImage->MouseEnter(); };
  PaintBox1->OnMouseLeave = [this](TObject*) { PreviewImage->MouseLeave(); };
  PaintBox1->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState sh, int x, int y) {
    PreviewImage->MouseDown(b, sh, x, y);
  };
  PaintBox1->OnMouseMove = [this](TObject*, TShiftState sh, int x, int y) { PreviewImage->MouseMove(sh, x, y); };
  PaintBox1->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState sh, int x, int y) {
    PreviewImage->MouseUp(b, sh, x, y);
  };
  OnMouseWheel = [this](TObject* s, TShiftState sh, int delta, int x, int y, bool& handled) {
    FormMouseWheel(s, sh, delta, x, y, handled);
  };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  // Comes last, because the OnCreate handler and the controls it works on must be in place first.
  DoCreate();
}

void TSliceManualFm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

// Esc cancels the window. The key is zeroed so that no control handles it as well, and the cuts go
// with the form, since only Apply writes to the document.
void TSliceManualFm::FormKeyPress(TObject*, char32_t& key) {
  if (key != 27) return;
  key = 0;
  SetModalResult(mrCancel);
}

void TSliceManualFm::FormMouseWheel(TObject*, TShiftState, int delta, int, int, bool& handled) {
  PreviewImage->SendWheel(delta < 0);
  PreviewImage->Refresh();
  // The hint is painted on the preview's own canvas, so a redraw for the new zoom loses it and it
  // must be painted again.
  DrawSliceHint();
  handled = true;
}

void TSliceManualFm::ecUnitsChange(TObject*) {
  const int unit = ecUnits->ItemIndex();
  // ItemIndex is -1 when nothing is chosen; 0, 1 and 2 follow the order of the list: mm, M, inch.
  if (unit >= 0 && unit <= 2) SetSpinEditUnits(this, unit, 0);
}

// Rebuilds the preview's list from the pieces and draws it. Fit is true when the window opens and
// on Reset; after a cut or an undo it is false, so the user's zoom and pan stay. The drawing
// covers the hint, so callers follow with DrawSliceHint.
void TSliceManualFm::FillSlicePreview(TZelkShapes& Pieces, bool Fit) {
  TZelkPreviewShapes& preview = PreviewImage->Shapes;
  preview.Shape.clear();
  for (int32_t i = 0; i < Pieces.ShapeCount(); ++i) {
    TZelkOneCurve& curve = Pieces.GetShape(i).Curve();
    TZelkPreviewShape entry;
    entry.Index = i;
    for (int32_t p = 0; p < curve.PathCount(); ++p) {
      TZelkOnePath& path = curve.GetPath(p);
      TZelkPreviewPath item;
      item.Enabled = true;
      // The sign of the area tells the path's direction: an area of 12 is drawn blue as an outer
      // contour, -12 red as a hole. A zero area counts as a hole.
      item.Color = path.Area() > 0 ? kOuterColor : kHoleColor;
      item.PenWidth = 1;
      for (int32_t k = 0; k < path.SegmentCount(); ++k) item.Segment.push_back(PreviewSegmentOf(path.GetSegment(k)));
      // The preview keeps counts beside its vectors, so each count is set after its vector is
      // filled and before the entry is moved away.
      item.SegmentsCount = static_cast<int32_t>(item.Segment.size());
      entry.Path.push_back(std::move(item));
    }
    entry.PathCount = static_cast<int32_t>(entry.Path.size());
    preview.Shape.push_back(std::move(entry));
  }
  preview.Count = static_cast<int32_t>(preview.Shape.size());
  if (Fit) PreviewImage->ReCalculateConst();
  PreviewImage->DrawShapes();
  PreviewImage->Refresh();
}

void TSliceManualFm::DrawSliceHint() {
  if (Hint.empty()) return;
  // The strip and its text grow with the dialog's scale.
  const int32_t scale = GetFormScaleFactor();
  // Whole-number percent scaling that rounds toward zero: at a scale of 150 the strip's 15 becomes
  // 22 and the font's -11 becomes -16.
  const auto scaled = [scale](int32_t v) { return v * scale / 100; };
  Canvas& c = PreviewImage->GetCanvas();
  c.Pen = {ColorBlack, 1, PenStyle::Solid};
  c.Brush = {ColorYellow, BrushStyle::Solid};
  c.Rectangle(1, 1, c.ClipRect().Right - 2, scaled(15));
  // A clear brush lets the text stand on the yellow strip without a background box of its own.
  c.Brush.Style = BrushStyle::Clear;
  // A negative height asks for the height of the characters, without the extra leading that a
  // positive one would include.
  c.Font.Height = scaled(-11);
  c.TextOut(scaled(10), 1, TranslateText(Hint));
  c.Brush = {ColorBtnFace, BrushStyle::Solid};
  PreviewImage->Refresh();
}

// Moves only P2 and needs P1 and P2 set. From P1 (10, 10) to P2 (40, 25) the spans are 30 and 15,
// so P2 becomes (40, 10); equal spans give a horizontal line. Both the drag and the release call
// it, so the cut follows the band that was shown.
void TSliceManualFm::SnapLine() {
  if (!SliceLinesHorizontalOrVertical->Checked()) return;
  if (std::fabs(P2.X - P1.X) >= std::fabs(P2.Y - P1.Y)) P2.Y = P1.Y;
  else P2.X = P1.X;
}

void TSliceManualFm::Button1Click(TObject*) {
  // The window closes only when the writing succeeded; after a reported failure it stays open with
  // the pieces.
  if (RunOrReport([&] { WriteSlicePieces(*SlicePieces, LeaveOriginal->Checked()); })) SetModalResult(mrOk);
}

void TSliceManualFm::Button2Click(TObject*) {
  // A copy is taken so that SliceOriginal stays untouched by later cuts and Reset can be used
  // again.
  SlicePieces = SliceOriginal->GetCopy();
  FillSlicePreview(*SlicePieces, true);
  DrawSliceHint();
  // Reset cannot itself be undone. Old states may remain in the slots, but with UndoSteps at 0
  // they are never read and later cuts overwrite them.
  UndoSteps = 0;
  UndoNext = 0;
  Button5->SetEnabled(false);
}

void TSliceManualFm::Button5Click(TObject*) {
  if (UndoSteps == 0) return;
  --UndoSteps;
  // UndoNext is the slot to be written next, so the newest state lies one before it, with 0
  // wrapping to 2. After four cuts the slots were filled in the order 0, 1, 2, 0 and UndoNext is
  // 1: three undos read slots 0, 2 and 1, ending at the state before the second cut.
  UndoNext = UndoNext == 0 ? 2 : UndoNext - 1;
  SlicePieces = UndoSlots[static_cast<size_t>(UndoNext)]->GetCopy();
  FillSlicePreview(*SlicePieces, false);
  DrawSliceHint();
  Button5->SetEnabled(UndoSteps > 0);
}

void TSliceManualFm::PreviewImageMouseEnter(TObject*) {
  PreviewImage->prMouseIn = true;
  // SetFocus fails on a control that cannot take the focus, for example while the window is not
  // shown, hence the check.
  if (Dummy->CanFocus()) Dummy->SetFocus();
}

void TSliceManualFm::PreviewImageMouseLeave(TObject*) { PreviewImage->prMouseIn = false; }

void TSliceManualFm::PreviewImageMouseDown(TObject*, TMouseButton, TShiftState shift, int, int) {
  ButtonDown = true;
  // The start is kept in drawing coordinates, not pixels, so it stays on the same spot of the
  // artwork if the view is zoomed during the drag.
  P1 = {PreviewImage->RealPointCoordinates.x, PreviewImage->RealPointCoordinates.y};
  PressedWithCtrl = (shift & ssCtrl) != 0;
}

void TSliceManualFm::PreviewImageMouseMove(TObject*, TShiftState shift, int, int) {
  // Ctrl must be down now and have been down at the press; a drag begun without it is a pan and
  // shows no band, even if Ctrl is pressed on the way.
  if (!ButtonDown || !(shift & ssCtrl) || !PressedWithCtrl) return;
  const double v = Overlap->Value();
  P2 = {PreviewImage->RealPointCoordinates.x, PreviewImage->RealPointCoordinates.y};
  SnapLine();
  const double length = std::hypot(P2.X - P1.X, P2.Y - P1.Y);
  // The line's direction turned by 90 degrees and stretched to the overlap. From (0, 0) to (30,
  // 40) with an overlap of 2 the length is 50, so nx is -1.6 and ny is 1.2, and the band is 4 wide
  // in all. A line without length gets no offset, which avoids dividing by zero.
  const double nx = length > 0 ? -(P2.Y - P1.Y) / length * v : 0;
  const double ny = length > 0 ? (P2.X - P1.X) / length * v : 0;
  // The corners run along one side and back along the other, so the outline does not cross itself.
  // With an overlap of 0 both sides fall together into a single line.
  PaintBox1->Corners = {
      PreviewImage->GetCanvasCoordinate(P1.X + nx, P1.Y + ny), PreviewImage->GetCanvasCoordinate(P2.X + nx, P2.Y + ny),
      PreviewImage->GetCanvasCoordinate(P2.X - nx, P2.Y - ny), PreviewImage->GetCanvasCoordinate(P1.X - nx, P1.Y - ny)};
  PaintBox1->Repaint();
}

void TSliceManualFm::PreviewImageMouseUp(TObject*, TMouseButton, TShiftState shift, int, int) {
  ButtonDown = false;
  if ((shift & ssCtrl) && PressedWithCtrl) {
    // The state is copied before the cut, since the cut changes SlicePieces in place. Once three
    // states are held, this overwrites the oldest.
    UndoSlots[static_cast<size_t>(UndoNext)] = SlicePieces->GetCopy();
    UndoNext = (UndoNext + 1) % 3;
    UndoSteps = std::min(UndoSteps + 1, 3);
    Button5->SetEnabled(true);
    P2 = {PreviewImage->RealPointCoordinates.x, PreviewImage->RealPointCoordinates.y};
    SnapLine();
    const double v = Overlap->Value();
    // A negative overlap also cuts with a band; only exactly 0 cuts along the plain line. The band
    // cut is not given Hint, so it leaves the text as it was.
    if (v != 0) CutPiecesWithBand(*SlicePieces, P1, P2, v);
    else CutPiecesAlongLine(*SlicePieces, P1, P2, Hint);
    FillSlicePreview(*SlicePieces, false);
  }
  // A pan redrew the preview without the hint.
  DrawSliceHint();
  PressedWithCtrl = false;
  // Runs after a pan too, so no band outlives the gesture that drew it.
  PaintBox1->Corners.clear();
  PaintBox1->Repaint();
}

void WriteSlicePieces(TZelkShapes& Pieces, bool LeaveOriginal) {
  const HostDocumentRef document = HostActiveDocument(HostApp);
  // An exception before group.Close() leaves this scope unclosed, and it then undoes everything
  // written so far.
  CommandGroupScope group(document, "FoamCutter", GroupEnd::UndoIfFailed);
  DocumentUnitScope mm(document);
  // Must be set before the selection's edges are read and the range is placed: both the measured
  // corner and the position given later refer to the bottom left.
  ReferencePointScope corner(document, HostRefPoint::BottomLeft);
  OptimizationScope optimize(HostApp);

  // The selected shapes, kept past the selection's changes: they are
  // deleted only once every piece is written, so that a failure loses
  // nothing.
  const HostShapeRef selection = HostShapeCopyRef(HostSelectionShape(HostApp));
  const double left = HostBoxLeft(selection);
  const double bottom = HostBoxBottom(selection);
  const HostShapeRangeRef range = HostCreateShapeRange(HostApp);
  Pieces.ApproximateShapes(4, true);
  for (int32_t i = 0; i < Pieces.ShapeCount(); ++i) {
    const HostShapeRef shape = Pieces.GetShape(i).CreateShapeInDocument();
    if (!shape) continue;  // a piece without segments
    HostRangeAdd(range, shape);
    HostSetNoFill(HostShapeFill(shape));
    const HostOutlineRef outline = HostShapeOutline(shape);
    HostSetOutlineWidth(outline, 0.001);
    HostSetColorRGB(HostOutlineColor(outline), 0, 0, 255);
  }
  if (LeaveOriginal) {
    // The width is that of all pieces together. With left at 50 and pieces 100 wide, they start at
    // 50 + 120 = 170, a gap of 20 beside an original of the same width. An empty range has nothing
    // to measure or move.
    if (HostRangeCount(range) > 0) HostRangeSetPosition(range, left + 1.2 * HostRangeGetWidth(range), bottom);
  } else {
    HostDeleteShape(selection);
  }
  // The reference point and unit go back while the undo step is still open, so a failure here
  // still undoes the step.
  corner.Restore();
  mm.Restore();
  group.Close();
  optimize.Restore();
  // Passing this failure on would make Apply report an error and keep the window open although the
  // pieces are already written.
  try {
    HostRefreshView(HostActiveView(HostApp));
  } catch (const HostError&) {
    // The pieces are in the document; only the view shows them later.
  }
}

void RunSliceManual() {
  THostState state;
  if (!CheckSelection(state)) return;
  auto form = std::make_unique<TSliceManualFm>();
  CollectShapesFromSelection(*form->SlicePieces, true);
  // This reference holds only until Reset or UnDo puts another object into SlicePieces, so it must
  // not be used after ShowModal.
  TZelkShapes& pieces = *form->SlicePieces;
  if (pieces.ShapeCount() == 0) return;  // the collection told why, if anything went wrong
  for (int32_t s = 0; s < pieces.ShapeCount(); ++s) {
    TZelkOneCurve& curve = pieces.GetShape(s).Curve();
    for (int32_t p = 0; p < curve.PathCount(); ++p)
      if (!curve.GetPath(p).Closed()) {
        // One open path anywhere in the selection ends the tool before the window is shown.
        ReportFailure(TranslateText("Bad shapes. All paths must be closed!"));
        return;
      }
  }
  OrganizeSlicePieces(pieces);
  // Copied after the pieces are organized, so Reset returns to organized pieces, not to the raw
  // selection.
  form->SliceOriginal = pieces.GetCopy();
  PrepareDialog(*form, "");
  // Called by hand so that the fields are in the chosen unit before the window appears.
  form->ecUnitsChange(form.get());
  form->FillSlicePreview(pieces, true);
  form->Hint = kSliceStartHint;
  form->DrawSliceHint();
  form->ShowModal();
  // The values are kept however the window closes.
  StoreFormControls(form.get(), sfWrite);
}

}  // namespace zelk
