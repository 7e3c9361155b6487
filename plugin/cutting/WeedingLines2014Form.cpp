// The automatic weeding dialog, its launcher and the writing of the
// result into the document.

#include "plugin/cutting/WeedingLines2014Form.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>

#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostPage.h"
#include "platform/host/HostShape.h"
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
#include "plugin/cutting/CleanMainForm.h"

namespace zelk {

namespace {

// Takes the selection from launch to written result. RunAutomaticWeeding owns the TAutoWeeding and
// lends it to the form by reference, so both work on the same source shapes, parameters and
// results. An apply button copies the controls into the parameters, runs one computation and
// rebuilds the preview from the source plus the new result. The document is untouched until
// Button1Click passes a computed set to WriteWeedingResult. Failures of a computation are caught
// and reported in the dialog, while WriteWeedingResult raises and leaves the reporting to its
// caller.
constexpr int kClientWidth = 771, kClientHeight = 596;
constexpr int kParametersHeight = 185;
// 596 - 185 = 411: preview and parameters together fill the client height exactly.
constexpr int kPreviewHeight = kClientHeight - kParametersHeight;
constexpr int kFieldWidth = 90;

// Replaces the whole style rather than adding to it, so turning a label bold also clears the
// strike-out an earlier run left on it.
void SetFontStyle(TLabel* label, uint8_t style) {
  TFont font = label->Font();
  font.Style = style;
  label->SetFont(font);
}

// Some path holds a segment: there is something to write.
bool HasGeometry(TZelkShapes& shapes) {
  // The shape count alone does not answer this: BuildWeedingLines hands over its line shape even
  // when every line was dropped, so the paths have to be looked into.
  for (int32_t s = 0; s < shapes.ShapeCount(); ++s) {
    TZelkOneCurve& curve = shapes.GetShape(s).Curve();
    for (int32_t p = 0; p < curve.PathCount(); ++p)
      if (curve.GetPath(p).SegmentCount() > 0) return true;
  }
  return false;
}

}  // namespace

// The form keeps only a reference to weeding, which therefore has to outlive it. DoCreate stays
// last, once all controls exist and all handlers are attached.
TWeedingLinesFm::TWeedingLinesFm(TAutoWeeding& weeding, TComponent* owner) : TForm(owner), weeding_(weeding) {
  SetDialogFrame(
      *this,
      {.name = "WeedingLinesFm", .caption = kZelkCaption, .clientWidth = kClientWidth, .clientHeight = kClientHeight});

  // Behind the panels: it takes the focus when the preview is clicked, so
  // that no field keeps the wheel.
  Dummy = MakeSpinEdit(this, this, "Dummy", 8, 8, vtFloat, 1, 0, 1000, 0, false, 40);

  PreviewPanel = PlaceControl<TPanel>(this, this, "PreviewPanel", 0, 0, kClientWidth, kPreviewHeight);
  PreviewPanel->SetAlign(TAlign::alClient);
  PreviewPanel->BevelOuter = 0;
  PreviewImage =
      PlaceControl<TZelkPreviewImage>(this, PreviewPanel, "PreviewImage", 0, 0, kClientWidth, kPreviewHeight);
  PreviewImage->SetAlign(TAlign::alClient);

  ParametersPanel =
      PlaceControl<TPanel>(this, this, "ParametersPanel", 0, kPreviewHeight, kClientWidth, kParametersHeight);
  ParametersPanel->SetAlign(TAlign::alBottom);

  FL8F_MainPosition = MakeGroupBox(this, ParametersPanel, "FL8F_MainPosition", "Auto lines", 8, 4, 292, 174);
  Label2 = MakeRowLabel(this, FL8F_MainPosition, "Label2", "Increase outward", 10, 22, 180);
  WLA_gap = MakeSpinEdit(this, FL8F_MainPosition, "WLA_gap", 192, 22, vtFloat, 1, 0, 1000, 0, true, kFieldWidth);
  Label4 = MakeRowLabel(this, FL8F_MainPosition, "Label4", "Make shorter", 10, 50, 180);
  WLA_shorter = MakeSpinEdit(this, FL8F_MainPosition, "WLA_shorter", 192, 50, vtFloat, 1, 0, 100, 0, true, kFieldWidth);
  Label5 = MakeRowLabel(this, FL8F_MainPosition, "Label5", "Add separators", 10, 78, 180);
  // The order of the items is the meaning of SeparatorMode: AddSeparators tests the index as 1
  // horizontal, 2 vertical, 3 both.
  WLA_Separators = MakeComboBox(this, FL8F_MainPosition, "WLA_Separators", 192, 78, kFieldWidth,
                                {"No", "Horizontal", "Vertical", "Both"}, 0);
  WLA_BB = MakeCheckBox(this, FL8F_MainPosition, "WLA_BB", "Draw bound box", 10, 110, false, 270);
  WLA_Apply = MakeButton(this, FL8F_MainPosition, "WLA_Apply", "Apply lines", 10, 138, 272);

  GroupBox2 = MakeGroupBox(this, ParametersPanel, "GroupBox2", "Auto boxes", 308, 4, 262, 174);
  Label1 = MakeRowLabel(this, GroupBox2, "Label1", "Increase box width", 10, 22, 150);
  WBA_width = MakeSpinEdit(this, GroupBox2, "WBA_width", 162, 22, vtFloat, 1, 0, 1000, 0, true, kFieldWidth);
  Label3 = MakeRowLabel(this, GroupBox2, "Label3", "Increase box height", 10, 50, 150);
  WBA_height = MakeSpinEdit(this, GroupBox2, "WBA_height", 162, 50, vtFloat, 1, 0, 1000, 0, true, kFieldWidth);
  WBA_Auto = MakeCheckBox(this, GroupBox2, "WBA_Auto", "Search best direction", 10, 82, true, 240);
  WBA_Apply = MakeButton(this, GroupBox2, "WBA_Apply", "Apply boxes", 10, 138, 242);

  GroupBox1 = MakeGroupBox(this, ParametersPanel, "GroupBox1", "Options", 578, 4, 185, 174);
  Label10 = MakeRowLabel(this, GroupBox1, "Label10", "Units", 10, 22, 60);
  ecUnits = MakeComboBox(this, GroupBox1, "ecUnits", 74, 22, 101, {"mm", "M", "inch"}, 0);
  WLA_Label = MakeLabel(this, GroupBox1, "WLA_Label", "Lines was applied", 10, 62, 165);
  WBA_Label = MakeLabel(this, GroupBox1, "WBA_Label", "Boxes was applied", 10, 84, 165);
  Button1 = MakeButton(this, GroupBox1, "Button1", "Apply result", 10, 138, 165);
  // Button1Click does not close the form itself; this modal result is what ends ShowModal.
  Button1->ModalResult = mrOk;

  WLA_Apply->OnClick = [this](TObject* s) { WLA_ApplyClick(s); };
  WBA_Apply->OnClick = [this](TObject* s) { WBA_ApplyClick(s); };
  Button1->OnClick = [this](TObject* s) { Button1Click(s); };
  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  PreviewImage->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    PreviewImageMouseDown(s, b, sh, x, y);
  };
  PreviewImage->OnMouseEnter = [this](TObject* s) { PreviewImageMouseEnter(s); };
  PreviewImage->OnMouseLeave = [this](TObject* s) { PreviewImageMouseLeave(s); };
  OnMouseWheel = [this](TObject* s, TShiftState sh, int delta, int x, int y, bool& handled) {
    FormMouseWheel(s, sh, delta, x, y, handled);
  };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TWeedingLinesFm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

// Escape (27) closes the dialog without passing through Button1Click, so nothing is written.
void TWeedingLinesFm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) Close();
}

void TWeedingLinesFm::FormShow(TObject*) {
  // The lines are there when the dialog comes up.
  ParametersPanel->SetEnabled(false);
  WLA_ApplyClick(this);  // a failure is reported there
  // Reached after a failed computation too, because RunComputation catches the std::exception and
  // reports it.
  ParametersPanel->SetEnabled(true);
}

// Sends the wheel to the preview wherever the form receives it. Only the direction counts: a delta
// of -120 and one of -240 both send true. Setting handled keeps the turn from being processed
// further.
void TWeedingLinesFm::FormMouseWheel(TObject*, TShiftState, int delta, int, int, bool& handled) {
  PreviewImage->SendWheel(delta < 0);
  handled = true;
}

void TWeedingLinesFm::PreviewImageMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  if (Dummy->CanFocus()) Dummy->SetFocus();
}

void TWeedingLinesFm::PreviewImageMouseEnter(TObject*) { PreviewImage->prMouseIn = true; }

void TWeedingLinesFm::PreviewImageMouseLeave(TObject*) { PreviewImage->prMouseIn = false; }

// The item index is the unit number handed on: 0 mm, 1 M, 2 inch. An index of -1, when nothing is
// chosen, changes nothing.
void TWeedingLinesFm::ecUnitsChange(TObject*) {
  const int unit = ecUnits->ItemIndex();
  if (unit < 0 || unit > 2) return;
  SetSpinEditUnits(this, unit, 1);
}

// No conversion happens here, although the parameters are millimetres: Value() has to give
// millimetres whichever unit ecUnits shows.
void TWeedingLinesFm::ReadParameters() {
  TWeedingParameters& p = weeding_.Parameters;
  p.OutwardGap = WLA_gap->Value();
  p.ShortenBy = WLA_shorter->Value();
  p.DrawFrame = WLA_BB->Checked();
  // Without a chosen item this is -1, which AddSeparators treats like 0 and draws nothing.
  p.SeparatorMode = WLA_Separators->ItemIndex();
  p.BoxGrowWidth = WBA_width->Value();
  p.BoxGrowHeight = WBA_height->Value();
  p.SearchDirection = WBA_Auto->Checked();
}

void TWeedingLinesFm::RunComputation(bool lines) {
  if (busy_) return;  // a second press while a computation runs
  busy_ = true;
  std::string failure;
  bool failed = false;
  try {
    // Inside the try block, so that a field that cannot be read is reported like a failed
    // computation.
    ReadParameters();
    if (lines) weeding_.RunAutoLines();
    else weeding_.RunAutoBoxes();
    // The source and the new result, at the zoom the user chose.
    PreviewImage->Shapes.Count = 0;
    // The count was just set to 0, so this call drops the old entries and the next one appends:
    // with 3 source shapes and 1 result shape it goes 0, 3, 4. The source goes in first, the
    // result after it.
    ShowShapesInPreview(weeding_.SourceShapes, false);
    ShowShapesInPreview(lines ? weeding_.LineResult() : weeding_.BoxResult(), false);
  } catch (const std::exception& e) {
    failed = true;
    failure = e.what();
  }
  // Cleared on success and failure alike, and before the report; left set, it would make every
  // later press return at once.
  busy_ = false;
  if (failed) {
    NormalStyleScope normal(this);
    ReportUnableToProceed(failure);
    return;
  }
  // The set computed last is the one "Apply result" writes.
  SetFontStyle(lines ? WLA_Label : WBA_Label, fsBold);
  // The other set was emptied by this run, so its label is struck out.
  SetFontStyle(lines ? WBA_Label : WLA_Label, fsStrikeOut);
}

void TWeedingLinesFm::WLA_ApplyClick(TObject*) { RunComputation(true); }

void TWeedingLinesFm::WBA_ApplyClick(TObject*) { RunComputation(false); }

void TWeedingLinesFm::Button1Click(TObject*) {
  NormalStyleScope normal(this);
  // Each computation empties both sets before filling its own, so at most one of these two writes
  // has shapes to work on. Should the first one fail, the second is not tried.
  if (weeding_.LineResult().ShapeCount() > 0 && !RunOrReport([&] { WriteWeedingResult(weeding_.LineResult()); }))
    return;
  if (weeding_.BoxResult().ShapeCount() > 0) RunOrReport([&] { WriteWeedingResult(weeding_.BoxResult()); });
}

void TWeedingLinesFm::ShowShapesInPreview(TZelkShapes& shapes, bool fit) {
  TZelkPreviewShapes& preview = PreviewImage->Shapes;
  // Count, not the vector's size, says how many entries are valid: the surplus is cut off before
  // appending. A negative count is raised to 0, since the cast to size_t would turn it into a huge
  // size.
  preview.Shape.resize(static_cast<size_t>(std::max(preview.Count, 0)));
  for (int32_t s = 0; s < shapes.ShapeCount(); ++s) {
    TZelkOneShape& shape = shapes.GetShape(s);
    const TShapeColor& color = shape.Color();
    // Fill must be above 0 to win, while an outline of 0 is accepted. Fill 0 with outline 65280
    // gives 65280; fill 0 with outline -1 gives black.
    const ColorValue pen = color.Fill > 0 ? color.Fill : color.Outline >= 0 ? color.Outline : ColorBlack;
    TZelkPreviewShape entry;
    TZelkOneCurve& curve = shape.Curve();
    for (int32_t p = 0; p < curve.PathCount(); ++p) {
      const TZelkOnePath& path = curve.GetPath(p);
      TZelkPreviewPath item;
      item.Enabled = true;
      item.PenWidth = 1;
      item.Color = pen;
      for (int32_t k = 0; k < path.SegmentCount(); ++k) {
        const TZelkOneSegment& seg = path.GetSegment(k);
        // Coordinates are copied one by one, so the preview keeps no tie to the shapes and the
        // next run may replace the result objects.
        item.Segment.push_back({.type_ = static_cast<uint8_t>(seg.Type_()),
                                .StartNodeX = seg.StartNode().X,
                                .StartNodeY = seg.StartNode().Y,
                                .StartControlPointX = seg.StartControlNode().X,
                                .StartControlPointY = seg.StartControlNode().Y,
                                .EndControlPointX = seg.EndControlNode().X,
                                .EndControlPointY = seg.EndControlNode().Y,
                                .EndNodeX = seg.EndNode().X,
                                .EndNodeY = seg.EndNode().Y});
      }
      // Counted before the move below, which leaves item's vector without dependable contents.
      item.SegmentsCount = static_cast<int32_t>(item.Segment.size());
      entry.Path.push_back(std::move(item));
    }
    entry.PathCount = static_cast<int32_t>(entry.Path.size());
    preview.Shape.push_back(std::move(entry));
  }
  // Brought back in step with the vector, as the next append starts by cutting to this number.
  preview.Count = static_cast<int32_t>(preview.Shape.size());
  if (fit) PreviewImage->ReCalculateConst();
  PreviewImage->DrawShapes();
  PreviewImage->Repaint();
}

// --- writing ---

void WriteWeedingResult(TZelkShapes& shapes) {
  THostState state;
  GetHostState(state);
  // Nothing to write (every line was dropped): no empty undo step either.
  if (!state.HasDocument || !HasGeometry(shapes)) return;
  const HostDocumentRef document = HostActiveDocument(HostApp);
  {
    // A failure takes back whatever was written already.
    CommandGroupScope group(document, "Zelk 6", GroupEnd::UndoIfFailed);
    OptimizationScope optimize(HostApp);
    // The shapes are in millimetres, so the document has to be as well before anything is created,
    // moved or given an outline width.
    DocumentUnitScope mm(document);
    ReferencePointScope corner(document, HostRefPoint::BottomLeft);

    std::string why;
    const HostShapeRef written = shapes.CreateShapeInDocument(&why);
    // An empty reference means failure. Throwing while the group is open is what gets a partial
    // result taken back.
    if (!written) throw HostError(why.empty() ? "The result could not be written into the document." : why);
    // The result was computed from the page's centre.
    double cx = 0, cy = 0;
    HostPageCenter(HostActivePage(document), cx, cy);
    // With the page's centre at (105, 148.5), a point computed at (-5, 0) lands at (100, 148.5).
    HostMoveShape(written, cx, cy);
    // The result shapes carry a fill colour in the model; without this, boxes could cover the
    // artwork they surround.
    HostSetNoFill(HostShapeFill(written));
    const HostOutlineRef outline = HostShapeOutline(written);
    HostSetOutlineWidth(outline, 0.001);
    // Set on the written result as a whole, so separators, green in the model, are meant to come
    // out red like the lines.
    HostSetColorRGB(HostOutlineColor(outline), 255, 0, 0);
    try {
      HostSetShapeName(written, kWeedLineName);
    } catch (const HostError&) {
      // The result stands without its name (only "select weeding lines"
      // misses it).
    }
    // Reference point and units go back while the command group is still open, which keeps them
    // within its undo step. An exception above skips these calls and leaves the clean-up to the
    // scopes' destructors.
    corner.Restore();
    mm.Restore();
    group.Close();
    optimize.Restore();
  }
  // Runs after the group has closed, so a failed refresh cannot undo the written result.
  try {
    HostRefreshView(HostActiveView(HostApp));
  } catch (const HostError&) {
    // The result is in the document; only the view shows it later.
  }
}

// --- the launcher ---

void RunAutomaticWeeding() {
  // Declared before the form and so destroyed after it, as the form's reference requires.
  TAutoWeeding weeding;
  CollectShapesFromCMX(weeding.SourceShapes);
  if (weeding.SourceShapes.ShapeCount() == 0) return;
  auto form = std::make_unique<TWeedingLinesFm>(weeding);
  PrepareDialog(*form, "Weeding lines", {.restore = false});
  // The one call that fits the view; later runs pass false and keep the user's zoom.
  form->ShowShapesInPreview(weeding.SourceShapes, true);
  StoreFormControls(form.get(), sfDialogFolders);
  // Called by hand once the stored controls have been dealt with, so that the fields match the
  // chosen unit before ShowModal triggers the first computation in FormShow.
  form->ecUnitsChange(form.get());
  form->ShowModal();
  // Done however the dialog was closed, while the form and its controls still exist.
  StoreFormControls(form.get(), sfWrite);
}

}  // namespace zelk
