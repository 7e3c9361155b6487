/*
 * Estimates how long the collected shapes take to cut and what that costs, and draws their paths
 * shaded by cutting speed. RunTimeCalculator collects the shapes, hands them to the window and
 * shows it; the first activation makes the estimate, and later ones reuse it. The totals and
 * speeds kept in the form feed the price, the texts and the preview, so the estimate has to come
 * before etCostChange and DrawTimePreview. The preview is built once, as soon as both the extended
 * view and an estimate are there.
 */
#include "plugin/measure/Time2014Form.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/base/NumberFormat.h"
#include "platform/canvas/Canvas.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/Options.h"
#include "plugin/core/ShapesClass.h"
#include "plugin/core/ShapesClassForm.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/core/ZelkNumericEdit.h"
#include "plugin/core/ZelkPreviewImage.h"

namespace zelk {
namespace {

// Travel moves in the preview: light red.
constexpr ColorValue kTravelColor = 0x00CCCCFF;

// A time in whole seconds as "Hh. Mm. Ss. ".
std::string HoursMinutesSeconds(int64_t s) {
  // Integer division takes off the larger units: 3725 gives 1h. 2m. 5s., from 62 - 60 minutes and
  // 3725 - 3720 seconds.
  return IntToStr(s / 3600) + "h. " + IntToStr(s / 60 - (s / 3600) * 60) + "m. " + IntToStr(s - (s / 60) * 60) + "s. ";
}

// ParentFont is switched off so that the parent's font does not replace the bold one.
void SetBold(TControl* c) {
  TFont f = c->Font();
  f.Style |= fsBold;
  c->SetFont(f);
  c->ParentFont = false;
}

// Shared by all four parameters, so each of them ranges from 0.001 to 100 and none can be zero.
TZelkSpinEdit* Factor(TForm* form, TWinControl* parent, const char* name, int top, uint8_t decimals, double value) {
  return MakeSpinEdit(form, parent, name, 176, top, vtFloat, decimals, 0.001, 100, value, false, 102);
}

}  // namespace

// Lays the window out in its extended form: the preview across the top, the cost and parameter
// panels side by side below it. FormViewChange derives the compact form from this.
TTime2014Fm::TTime2014Fm() {
  SetDialogFrame(*this, {.name = "Time2014Fm", .caption = kZelkCaption, .clientWidth = 600, .clientHeight = 630});

  PreviewPanel = PlaceControl<TPanel>(this, this, "PreviewPanel", 0, 0, 600, 425);
  PreviewPanel->BevelOuter = 0;
  PreviewImage = PlaceControl<TZelkPreviewImage>(this, PreviewPanel, "PreviewImage", 4, 4, 592, 417);

  CostPanel = PlaceControl<TPanel>(this, this, "CostPanel", 0, 425, 300, 205);
  CostPanel->BevelOuter = 0;
  GroupBox1 = MakeGroupBox(this, CostPanel, "GroupBox1", "Time", 6, 2, 288, 128);
  Label1 = MakeRowLabel(this, GroupBox1, "Label1", "Estimated processing time", 10, 18, 140);
  EditTime = MakeEdit(this, GroupBox1, "EditTime", 152, 18, "", 126);
  SetBold(EditTime);
  Label2 = MakeRowLabel(this, GroupBox1, "Label2", "Efficiency ratio", 10, 44, 140);
  EditEfficiency = MakeEdit(this, GroupBox1, "EditEfficiency", 152, 44, "", 126);
  Label3 = MakeRowLabel(this, GroupBox1, "Label3", "Price per hour", 10, 70, 88);
  etCost = MakeSpinEdit(this, GroupBox1, "etCost", 100, 70, vtFloat, 2, 0, 0, 100.0, false, 74);
  SetBold(etCost);
  Label4 = MakeRowLabel(this, GroupBox1, "Label4", "=>", 178, 70, 16);
  EditPerHour = MakeEdit(this, GroupBox1, "EditPerHour", 196, 70, "", 82);
  Label5 = MakeRowLabel(this, GroupBox1, "Label5", "Total", 10, 96, 140);
  etPrice = PlaceControl<TZelkNumericEdit>(this, GroupBox1, "etPrice", 152, 96, 126, 21);
  etPrice->SetValueType(vtFloat);
  etPrice->SetDecimal(2);
  etPrice->SetValue(0);
  SetBold(etPrice);
  ProgressBar1 = PlaceControl<TProgressBar>(this, CostPanel, "ProgressBar1", 6, 136, 288, 14);
  // The index is used as the view: 1 is extended, anything else compact.
  FormView = MakeComboBox(this, CostPanel, "FormView", 6, 172, 120, {"Compact", "Extended"}, 0);
  CloseButton = MakeButton(this, CostPanel, "CloseButton", "Close", 219, 170);

  ParametersPanel = PlaceControl<TPanel>(this, this, "ParametersPanel", 300, 425, 300, 205);
  ParametersPanel->BevelOuter = 0;
  GroupBox2 = MakeGroupBox(this, ParametersPanel, "GroupBox2", "Adjustable parameters", 6, 2, 288, 128);
  Label6 = MakeRowLabel(this, GroupBox2, "Label6", "Carriage up factor", 10, 20, 160);
  etUSK = Factor(this, GroupBox2, "etUSK", 20, 4, 1.0);
  Label7 = MakeRowLabel(this, GroupBox2, "Label7", "Carriage down factor", 10, 46, 160);
  etDSK = Factor(this, GroupBox2, "etDSK", 46, 4, 1.0);
  Label8 = MakeRowLabel(this, GroupBox2, "Label8", "Knife offset, mm", 10, 72, 160);
  etOFF = Factor(this, GroupBox2, "etOFF", 72, 2, 0.3);
  Label9 = MakeRowLabel(this, GroupBox2, "Label9", "Up/down time, sec", 10, 98, 160);
  etUD = Factor(this, GroupBox2, "etUD", 98, 2, 0.15);

  // Out of view: it takes the focus while the mouse is over the preview,
  // so that the wheel changes no input.
  Dummy = MakeSpinEdit(this, this, "Dummy", -200, 0, vtFloat, 2, 0, 0, 0, false);

  etCost->OnChange = [this](TObject* s) { etCostChange(s); };
  FormView->OnChange = [this](TObject* s) { FormViewChange(s); };
  CloseButton->OnClick = [this](TObject* s) { CloseButtonClick(s); };
  PreviewImage->OnMouseEnter = [this](TObject* s) { PreviewImageMouseEnter(s); };
  PreviewImage->OnMouseLeave = [this](TObject* s) { PreviewImageMouseLeave(s); };
  PreviewImage->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { PreviewImageMouseMove(s, sh, x, y); };
  PreviewImage->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    PreviewImageMouseUp(s, b, sh, x, y);
  };
  // The wheel over the preview comes here as it does over the rest of the window.
  PreviewImage->OnMouseWheel = [this](TObject* s, TShiftState sh, int d, int x, int y, bool& handled) {
    FormMouseWheel(s, sh, d, x, y, handled);
  };
  OnMouseWheel = [this](TObject* s, TShiftState sh, int d, int x, int y, bool& handled) {
    FormMouseWheel(s, sh, d, x, y, handled);
  };
  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
  CenterOnScreen();
}

TTime2014Fm::~TTime2014Fm() {
  // Handlers that reach into this form go before its controls.
  etCost->OnChange = nullptr;
  FormView->OnChange = nullptr;
  BeginDestroy();
}

void TTime2014Fm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepWindowGrowOne); }

// Fills the totals, the split time and the speed range from one estimate. Without shapes it leaves
// them as they were.
void TTime2014Fm::EstimateSelectionCuttingTime() {
  ProgressBar1->SetPosition(0);
  if (!Shapes) return;
  // The estimate processes messages: a new run of the tool meanwhile must not
  // free this window under it.
  ToolWindowBusyScope busy(*this);
  // Listed in the member order of TCutTimeFactors: up factor, down factor, knife offset, up/down
  // time. Exchanging two would still compile.
  const TCutTimeFactors factors{etUSK->Value(), etDSK->Value(), etOFF->Value(), etUD->Value()};
  const TCutTimeEstimate e =
      EstimateCuttingTime(*Shapes, factors, [this](int percent) { ProgressBar1->SetPosition(percent); });
  // The full time in seconds, fractions included, kept for the price; the parts below are only for
  // display.
  T_total = e.T;
  T_efficiency = T_hour = T_min = T_sec = 0;
  // Without any path there is no time to divide.
  if (e.T > 0) {
    // The share of the time left after the bracketed sum, in whole percent: a sum of 50 in a time
    // of 200 gives (1 - 0.25) * 100 = 75.
    T_efficiency = std::trunc((1 - (e.U * factors.USK + e.N * factors.UD) / e.T) * 100);
    // Each part is cut down, not rounded: 3725.8 seconds become 1, 2 and 5.
    T_hour = std::trunc(e.T / 3600);
    T_min = std::trunc((e.T - T_hour * 3600) / 60);
    T_sec = std::trunc(e.T - T_hour * 3600 - T_min * 60);
  }
  PathCutSpeeds = e.PathCutSpeeds;
  // The start values are the ends of the double range, so the first speed replaces both. If there
  // is no speed at all, the minimum stays above the maximum and the preview is not shaded.
  MinPathCutSpeed = 1.7976931348623157e308;
  MaxPathCutSpeed = -1.7976931348623157e308;
  for (const std::vector<double>& shape : PathCutSpeeds)
    for (double v : shape) {
      MinPathCutSpeed = std::min(MinPathCutSpeed, v);
      MaxPathCutSpeed = std::max(MaxPathCutSpeed, v);
    }
  ProgressBar1->SetPosition(100);
}

// Runs at every activation of the window, so the costly part is guarded by TimeEstimated and only
// the fields are filled again.
void TTime2014Fm::FormActivate(TObject*) {
  if (!TimeEstimated) {
    EstimateSelectionCuttingTime();
    T_area = 0;
    if (Shapes) {
      const TRectDbl& box = Shapes->BoundBox();
      // An inverted box, with left beyond right or bottom above top, counts as no area.
      if (box.Left <= box.Right && box.Bottom <= box.Top) T_area = (box.Right - box.Left) * (box.Top - box.Bottom);
    }
    TimeEstimated = true;
  }
  EditTime->SetText(FloatToStr(T_hour) + "h. " + FloatToStr(T_min) + "m. " + FloatToStr(T_sec) + "s. ");
  EditEfficiency->SetText(FloatToStr(T_efficiency) + "%");
  TFont f = EditEfficiency->Font();
  // The colour is set both ways each time, so a red left from before does not stay.
  f.Color = T_efficiency < 50 ? clRed : clWindowText;
  EditEfficiency->SetFont(f);
  EditEfficiency->ParentFont = false;
  // Needs T_total and T_area, which are set by now.
  etCostChange(this);
  // Catches up when the extended view was chosen before there was an estimate, a case in which
  // FormViewChange leaves the drawing out.
  if (FormView->ItemIndex() == 1 && !TimePreviewDrawn && Shapes) {
    TimePreviewDrawn = true;
    DrawTimePreview(*Shapes, true);
  }
}

// Recomputes the money fields from the stored total, without a new estimate, so it is cheap enough
// for every change of the hourly price.
void TTime2014Fm::etCostChange(TObject*) {
  double p = etCost->Value();
  if (p <= 1e-100) p = 1e-100;
  // At 100 per hour, 1800 seconds cost 100 / 3600 * 1800 = 50.
  etPrice->SetValue(p / 3600 * T_total);
  // Square millimetres to square metres: a box of 500 x 400 mm is 0.2, and a price of 50 then
  // makes 250 per square metre.
  double a = T_area / 1000000;
  // Keeps the division below away from zero when the shapes have no area.
  if (a <= 1e-10) a = 1e-10;
  // Multiplying by 100, truncating and dividing again cuts the figure to two decimals.
  EditPerHour->SetText(FloatToStr(std::trunc(etPrice->Value() / a * 100) / 100) + " $/m2");
}

void TTime2014Fm::FormViewChange(TObject*) {
  const bool extended = FormView->ItemIndex() == 1;
  PreviewPanel->SetVisible(extended);
  ParametersPanel->SetVisible(extended);
  // In the compact view the cost panel moves up into the place of the hidden preview. The position
  // comes from the panel's present size, so it already follows the form scale.
  CostPanel->SetTop(extended ? PreviewPanel->Top() + PreviewPanel->Height() : 0);
  SetScaledWidth(this, extended ? 600 : 300);
  SetScaledHeight(this, extended ? 630 : 205);
  // Before the estimate there are no speeds to shade by; FormActivate then draws the preview after
  // making it.
  if (extended && TimeEstimated && !TimePreviewDrawn && Shapes) {
    TimePreviewDrawn = true;
    DrawTimePreview(*Shapes, true);
  }
}

// Rebuilds the preview's list from scratch: entry 0 holds all the travel moves, and one entry per
// shape follows.
void TTime2014Fm::DrawTimePreview(TZelkShapes& shapes, bool Refit) {
  TZelkPreviewShapes& preview = PreviewImage->Shapes;
  preview.Shape.assign(1, TZelkPreviewShape{});
  preview.Count = 1;
  // The first travel move sets out from the lower left corner of the bounding box.
  TNodeSimple pen{shapes.BoundBox().Left, shapes.BoundBox().Bottom};

  // The moves with the knife up, from the start of one path to the next.
  TZelkPreviewShape& travel = preview.Shape[0];
  for (int32_t i = 0; i < shapes.ShapeCount(); ++i) {
    TZelkOneCurve& curve = shapes.GetShape(i).Curve();
    for (int32_t p = 0; p < curve.PathCount(); ++p) {
      TZelkOnePath& path = curve.GetPath(p);
      // A path without segments has no start node; it adds no move and leaves the pen where it is.
      if (path.SegmentCount() < 1) continue;
      const TNodeSimple start = path.GetSegment(0).StartNode();
      TZelkPreviewPath move;
      move.Enabled = true;
      move.Color = kTravelColor;
      move.PenWidth = 1;
      move.SegmentsCount = 1;
      // A straight move, written with each control point on its own end point.
      move.Segment.push_back({0, pen.X, pen.Y, pen.X, pen.Y, start.X, start.Y, start.X, start.Y});
      travel.Path.push_back(std::move(move));
      pen = start;
    }
  }
  // The last use of travel: it refers into preview.Shape, whose elements may move when the shape
  // entries are appended below.
  travel.PathCount = static_cast<int32_t>(travel.Path.size());

  // The paths, darker the slower they are cut.
  const bool shaded = MinPathCutSpeed < MaxPathCutSpeed;
  for (int32_t i = 0; i < shapes.ShapeCount(); ++i) {
    TZelkOneShape& shape = shapes.GetShape(i);
    TZelkOneCurve& curve = shape.Curve();
    TZelkPreviewShape entry;
    // Equals the entry's position in preview.Shape, as the travel moves take position 0.
    entry.Index = i + 1;
    for (int32_t p = 0; p < curve.PathCount(); ++p) {
      TZelkOnePath& path = curve.GetPath(p);
      TZelkPreviewPath out;
      out.Enabled = true;
      out.PenWidth = 1;
      if (shaded) {
        double speed = 0;
        // The speeds come from the estimate and are matched to the paths by position, so both
        // indices are checked before use.
        if (static_cast<size_t>(i) < PathCutSpeeds.size() && static_cast<size_t>(p) < PathCutSpeeds[static_cast<size_t>(i)].size())
          speed = PathCutSpeeds[static_cast<size_t>(i)][static_cast<size_t>(p)];
        // Maps the slowest path to 30 and the fastest to 230: with speeds from 10 to 50, a path at
        // 30 gets 0.5 * 200 + 30 = 130. The same value in all three colour bytes makes a grey.
        const int32_t b =
            (Round32((speed - MinPathCutSpeed) / (MaxPathCutSpeed - MinPathCutSpeed) * 200) + 30) % 256;
        out.Color = b | (b << 8) | (b << 16);
      } else {
        const TShapeColor& c = shape.Color();
        // Without differing speeds a path takes its shape's own colour: the fill if above 0, else
        // the outline if not negative, else black.
        out.Color = c.Fill > 0 ? c.Fill : c.Outline >= 0 ? c.Outline : ColorBlack;
      }
      for (int32_t k = 0; k < path.SegmentCount(); ++k) {
        const TZelkOneSegment& s = path.GetSegment(k);
        out.Segment.push_back({static_cast<uint8_t>(s.Type_()), s.StartNode().X, s.StartNode().Y,
                               s.StartControlNode().X, s.StartControlNode().Y, s.EndControlNode().X,
                               s.EndControlNode().Y, s.EndNode().X, s.EndNode().Y});
      }
      // The counts are kept beside the vectors and have to be set again whenever segments, paths
      // or shapes are added.
      out.SegmentsCount = static_cast<int32_t>(out.Segment.size());
      entry.Path.push_back(std::move(out));
    }
    entry.PathCount = static_cast<int32_t>(entry.Path.size());
    preview.Shape.push_back(std::move(entry));
  }
  preview.Count = static_cast<int32_t>(preview.Shape.size());

  if (Refit) PreviewImage->ReCalculateConst();
  PreviewImage->DrawShapes();
  // Comes after DrawShapes, as the text is written onto the finished picture.
  WriteTimeLines();
}

// Writes the two times straight onto the preview's canvas. They are not part of the preview's
// shapes, so the mouse handlers write them again after the picture may have been redrawn.
void TTime2014Fm::WriteTimeLines() {
  Canvas& c = PreviewImage->GetCanvas();
  c.Pen = {ColorBlack, 1, PenStyle::Solid};
  c.Brush = {ColorWhite, BrushStyle::Solid};
  c.Font.Name = PreviewImage->Font().Name;
  c.Font.Height = PreviewImage->Font().Height;
  c.Font.Color = ColorBlack;
  c.Font.Bold = false;
  // Splits the total by the whole percentage: 200 seconds at 75 percent give 150 down and 50 up.
  // Both are truncated, so together they can fall a second short: 101 seconds at 50 percent show
  // 50 and 50.
  const int64_t down = Trunc(T_total * T_efficiency / 100);
  const int64_t up = Trunc((1 - T_efficiency / 100) * T_total);
  // The line distance in integer arithmetic: 15 pixels at a scale of 100, 22 at 150.
  const int32_t line = 15 * GetFormScaleFactor() / 100;
  c.TextOut(5, 5, TranslateText("Carriage down") + "   " + HoursMinutesSeconds(down));
  c.TextOut(5, 5 + line, TranslateText("Carriage up") + "   " + HoursMinutesSeconds(up));
  PreviewImage->Invalidate();
}

void TTime2014Fm::FormClose(TObject*, TCloseAction&) { StoreFormControls(this, sfWrite); }

void TTime2014Fm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) Close();
}

void TTime2014Fm::FormMouseWheel(TObject*, TShiftState shift, int delta, int x, int y, bool& handled) {
  PreviewImage->SendWheel(delta < 0);
  // Puts the time lines back over the picture after the wheel step; the handler does not use the
  // position passed to it.
  PreviewImageMouseMove(PreviewImage, shift, x, y);
  // Only the preview takes the wheel; elsewhere it still steps the input
  // under the mouse.
  handled = PreviewImage->prMouseIn;
}

void TTime2014Fm::CloseButtonClick(TObject*) { Close(); }

void TTime2014Fm::PreviewImageMouseEnter(TObject*) {
  PreviewImage->prMouseIn = true;
  // Asked first, because setting the focus to a control that cannot take it is an error.
  if (Dummy->CanFocus()) Dummy->SetFocus();
}

void TTime2014Fm::PreviewImageMouseLeave(TObject*) { PreviewImage->prMouseIn = false; }

void TTime2014Fm::PreviewImageMouseMove(TObject*, TShiftState, int, int) {
  // Before the first drawing there is no picture to write the times on.
  if (TimePreviewDrawn) WriteTimeLines();
}

void TTime2014Fm::PreviewImageMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  if (TimePreviewDrawn) WriteTimeLines();
}

void RunTimeCalculator() {
  auto shapes = std::make_unique<TZelkShapes>();
  CollectShapesFromCMX(*shapes);
  // With nothing collected, no window is made.
  if (shapes->ShapeCount() == 0) return;
  auto form = std::make_unique<TTime2014Fm>();
  PrepareDialog(*form, "Time");
  // The form owns the shapes from here on. They must be in place before Show, as the first
  // activation estimates from them.
  form->Shapes = std::move(shapes);
  // Stands in the fields until the first activation puts the results there.
  form->EditTime->SetText(TranslateText("Processing..."));
  form->EditEfficiency->SetText(TranslateText("Processing..."));
  form->etPrice->SetValue(0);
  // Applies the chosen view to the layout. It draws no preview yet, because TimeEstimated is still
  // false.
  form->FormViewChange(form.get());
  // Ownership passes to the kept tool window, so the form lives on after this function returns.
  KeepToolWindow(std::move(form)).Show();
}

}  // namespace zelk
