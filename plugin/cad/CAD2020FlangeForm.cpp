// The flange: chords of the outline, a tab on every chord, the dialog with
// its preview, the writing and the launcher.

#include "plugin/cad/CAD2020FlangeForm.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "platform/canvas/Canvas.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostShape.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/GeometryRoutines.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostRoutines.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Options.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/core/ZelkPreviewImage.h"

namespace zelk {

namespace {

constexpr double kPi = std::numbers::pi;

// The side angle of a tab at a turn a of the chords: half the corner's
// outside, plus half the increase angle g at an outer corner (never so
// much that the side leans back past the neighbouring chord) and at an
// inner corner half of g when g is positive.
double FlangeSideAngle(double a, double g) {
  // The result is measured from the chord's normal: 0 is a side square to the chord, pi / 2 one
  // lying along it. A right-angled outer corner has rest = 90 degrees and gives 45, or 40 with g =
  // -10. The lower bound matters at sharp corners: with rest = 4 and g = -10 it takes -8 in place
  // of -10 and gives -2 degrees.
  const double rest = kPi - std::fabs(a);
  if (a > 0) return rest / 2 + std::max(-2 * rest, g) / 2;
  if (a < 0) return rest / 2 + std::max(g, 0.0) / 2;
  // Chords that go straight on give pi / 2, which TopCorner refuses; FlangeTabs then sets that
  // side square.
  return rest / 2;
}

// The corner of a tab's top at distance h from the chord, on a side
// leaving the chord's end at angle phi; nothing when that side runs
// parallel to the chord (its cosine is 0: a path doubling back on itself,
// or a turn as sharp as the increase angle).
bool TopCorner(const TNodeSimple& at, double h, double side, double phi, TNodeSimple& out) {
  const double c = std::cos(side);
  if (std::fabs(c) < 1e-9) return false;
  // h / cos(side) is the slanted length that reaches the height h: about 28.3 for h = 20 at 45
  // degrees. out is written before the check, so after false it may hold an unusable point that
  // the caller has to replace.
  out = {at.X + h / c * std::cos(phi), at.Y + h / c * std::sin(phi)};
  return std::isfinite(out.X) && std::isfinite(out.Y);
}

TZelkOneSegment Line(const TNodeSimple& a, const TNodeSimple& b) {
  TZelkOneSegment s;
  s.MakeLine(a.X, a.Y, b.X, b.Y);
  return s;
}

}  // namespace

TZelkOnePath FlattenFlangePath(const TZelkOnePath& Path, double Tolerance) {
  TZelkOnePath f;
  std::vector<TNodeSimple> points;
  for (int32_t k = 0; k < Path.SegmentCount(); ++k) {
    const std::unique_ptr<TZelkOneSegment> seg = Path.GetSegment(k).GetCopy();
    // i counts the inner cuts, evenly spaced in the segment's parameter: 0 tries one chord from
    // end to end, which a straight line passes at once, and 2 cuts at 1/3 and 2/3.
    for (int i = 0; i <= 6; ++i) {
      points.clear();
      points.push_back(seg->StartNode());
      for (int j = 1; j <= i; ++j) points.push_back(seg->GetPointPosition(static_cast<double>(j) / (i + 1)));
      points.push_back(seg->EndNode());
      bool within = true;
      // Only the middle of each chord is measured against the segment. The last round, with i = 6,
      // skips the measuring and accepts its seven chords even if they miss the tolerance.
      for (size_t j = 0; within && i < 6 && j + 1 < points.size(); ++j) {
        const double mx = (points[j].X + points[j + 1].X) / 2, my = (points[j].Y + points[j + 1].Y) / 2;
        within = seg->GetDistanceToSegment(mx, my) <= Tolerance;
      }
      if (within) break;
    }
    // Chords of no length are dropped because FlangeTabs could take no direction from them.
    for (size_t j = 0; j + 1 < points.size(); ++j)
      if (!(points[j] == points[j + 1])) f.AddSegment(Line(points[j], points[j + 1]));
  }
  return f;
}

// F is taken as closed, its last chord meeting its first. Each chord gives way to the other sides
// of its tab, drawn from B outwards and back to C, so the result runs on through the same corners
// as F.
TZelkOnePath FlangeTabs(const TZelkOnePath& F, const TFlangeParams& Params) {
  TZelkOnePath out;
  const int32_t n = F.SegmentCount();
  // A single chord has no neighbours to take angles from; the result is then an empty path.
  if (n < 2) return out;
  const double h = Params.Depth;
  const double g = Params.Rollover ? Params.IncreaseAngle : 0.0;
  for (int32_t k = 0; k < n; ++k) {
    // A and D are the far ends of the neighbouring chords, found by wrapping round: with four
    // chords and k = 0, A is the start of chord 3 and D the end of chord 1.
    const TNodeSimple A = F.GetSegment((k + n - 1) % n).StartNode();
    const TNodeSimple B = F.GetSegment(k).StartNode();
    const TNodeSimple C = F.GetSegment(k).EndNode();
    const TNodeSimple D = F.GetSegment((k + 1) % n).EndNode();
    const double theta = VectorAngle(B.X, B.Y, C.X, C.Y);
    // Each corner is worked out twice, as a2 of one chord and a1 of the next, so the two tabs
    // meeting there get equal side angles.
    const double a1 = AngleBetween(A.X, A.Y, B.X, B.Y, C.X, C.Y);
    const double a2 = AngleBetween(B.X, B.Y, C.X, C.Y, D.X, D.Y);
    double p = FlangeSideAngle(a1, g), q = FlangeSideAngle(a2, g);
    // Without rollover the strips stand square at outer corners.
    if (!Params.Rollover && a1 > 0) p = 0;
    if (!Params.Rollover && a2 > 0) q = 0;
    TNodeSimple B1, C1;
    // The side at B leans forward along the chord and the one at C leans back, so positive angles
    // narrow the top: a chord of 100 with h = 20 and 45 degrees at both ends gets a top of 60. A
    // side that finds no corner is set square, where the cosine is 1.
    if (!TopCorner(B, h, p, theta + kPi / 2 - p, B1)) TopCorner(B, h, 0, theta + kPi / 2, B1);
    if (!TopCorner(C, h, q, theta + kPi / 2 + q, C1)) TopCorner(C, h, 0, theta + kPi / 2, C1);
    double x = 0, y = 0;
    // On a short chord the sides meet below the full height. A chord of 30 with h = 20 and 45
    // degrees at both ends has them crossing 15 away from it, and the tab ends there as a triangle
    // instead of folding over itself.
    if (SegmentIntersection(B.X, B.Y, B1.X, B1.Y, C1.X, C1.Y, C.X, C.Y, 0.00001, x, y)) {
      out.AddSegment(Line(B, {x, y}));
      out.AddSegment(Line({x, y}, C));
    } else {
      out.AddSegment(Line(B, B1));
      out.AddSegment(Line(B1, C1));
      out.AddSegment(Line(C1, C));
    }
  }
  return out;
}

std::unique_ptr<TZelkShapes> BuildFlangeShapes(const TZelkShapes& Source, const TFlangeParams& Params) {
  // Source stays untouched, so every Apply and the final writing start from the same outline.
  std::unique_ptr<TZelkShapes> shapes = Source.GetCopy();
  shapes->ApproximateShapes(5, true);
  for (int32_t s = 0; s < shapes->ShapeCount(); ++s) {
    TZelkOneShape& shape = shapes->GetShape(s);
    TZelkOneCurve& curve = shape.Curve();
    for (int32_t p = 0; p < curve.PathCount(); ++p) {
      // Flattened before the offset, so that the gap is taken from the chords and every offset
      // line can carry one tab.
      TZelkOnePath f = FlattenFlangePath(curve.GetPath(p), Params.Tolerance);
      if (Params.Gap > 0 && f.SegmentCount() > 0) {
        // The bases stand on the outline offset outwards (into a hole);
        // a line's offset has its two ends as its only nodes.
        f.ApproximatePath(4);
        const std::unique_ptr<TZelkOnePath> offset = f.GetParallelPath(Params.Gap, true);
        TZelkOnePath moved;
        for (int32_t k = 0; k < offset->SegmentCount(); ++k) {
          const TZelkOneSegment& seg = offset->GetSegment(k);
          // Rebuilt as plain lines because FlangeTabs works from the start and end nodes of
          // segments.
          moved.AddSegment(Line(seg.GetApproxNode(0), seg.GetApproxNode(1)));
        }
        f = std::move(moved);
      }
      // The tabs replace the path under its own index, so the loop's count holds. A path flattened
      // to fewer than two chords becomes empty.
      curve.SetPath(p, FlangeTabs(f, Params));
    }
    shape.ColorSet(-1, 0, 0.001);
  }
  // Needed a second time because the paths just set are new and the approximation made at the
  // start does not cover them.
  shapes->ApproximateShapes(4, true);
  return shapes;
}

void WriteFlangeShapes(const TZelkShapes& Flanges, bool Move) {
  const HostDocumentRef document = HostActiveDocument(HostApp);
  CommandGroupScope group(document, "Zelk", GroupEnd::UndoIfFailed);
  DocumentUnitScope mm(document);
  OptimizationScope optimize(HostApp);
  std::string reason;
  const HostShapeRef written = Flanges.CreateShapeInDocument(&reason);
  // The reason given by the writing is preferred, the general text stands in when there is none.
  // The exception leaves before group.Close(), and the RunOrReport in BuildFlange receives it.
  if (!written) throw HostError(reason.empty() ? TranslateText("Bad shapes or parameters! Can not process.") : reason);
  // Measured while the document is still in millimetres, before mm.Restore(). A selection 200 wide
  // gives a distance of 300, and with Move off the distance is 0.
  const double width = HostGetSizeWidth(HostSelectionShape(HostApp));
  HostShapeOp34(written, 1.5 * width * (Move ? 1 : 0), 0);
  // The scopes are ended by hand so that the view is refreshed only after optimization is off
  // again; on an exception their destructors take over.
  mm.Restore();
  group.Close();
  optimize.Restore();
  RefreshActiveView();
}

// --- the dialog ---

namespace {

constexpr int kClientWidth = 800, kClientHeight = 391;
constexpr int kPreviewWidth = 520, kPreviewHeight = 375;

// The zoom panel's three pictures, 18 pixels square: a frame (fit), a plus
// and a minus, black on light grey.
void FillZoomPictures(TImageList& list) {
  list.Width = list.Height = 18;
  for (int i = 0; i < 3; ++i) {
    auto picture = std::make_shared<Bitmap>(18, 18);
    Canvas& c = picture->GetCanvas();
    c.Brush = {ColorSilver, BrushStyle::Solid};
    c.Pen = {ColorGray, 1, PenStyle::Solid};
    c.Rectangle(0, 0, 18, 18);
    c.Pen = {ColorBlack, 2, PenStyle::Solid};
    if (i == 0) {
      c.Brush.Style = BrushStyle::Clear;
      c.Rectangle(4, 4, 14, 14);
    } else {
      // The level bar serves both plus and minus; only picture 1 adds the upright one.
      c.MoveTo(4, 9);
      c.LineTo(14, 9);
      if (i == 1) {
        c.MoveTo(9, 4);
        c.LineTo(9, 14);
      }
    }
    list.Images.push_back(std::move(picture));
  }
}

}  // namespace

TCAD2020FlangeFm::TCAD2020FlangeFm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(
      *this,
      {.name = "CAD2020FlangeFm", .caption = kZelkCaption, .clientWidth = kClientWidth, .clientHeight = kClientHeight});
  SetFormStyle(TFormStyle::fsStayOnTop);

  // Behind the preview: it takes the focus while the mouse is over the
  // preview, so that no field keeps the wheel.
  Dummy = MakeSpinEdit(this, this, "Dummy", 16, 16, vtFloat, 1, 0, 1000, 0, false, 40);
  PreviewImage = PlaceControl<TZelkPreviewImage>(this, this, "PreviewImage", 8, 8, kPreviewWidth, kPreviewHeight);

  constexpr int kLeft = kPreviewWidth + 20, kField = kLeft + 130, kFieldWidth = 110, kLabelWidth = 124;
  Label1 = MakeRowLabel(this, this, "Label1", "Depth", kLeft, 8, kLabelWidth);
  FlangeDepth = MakeSpinEdit(this, this, "FlangeDepth", kField, 8, vtFloat, 1, 0, 1000, 20, true, kFieldWidth);
  Label2 = MakeRowLabel(this, this, "Label2", "Increase angle", kLeft, 36, kLabelWidth);
  FlangeIncreaseAngle =
      MakeSpinEdit(this, this, "FlangeIncreaseAngle", kField, 36, vtInteger, 0, -10, 10, 0, false, kFieldWidth);
  Label3 = MakeRowLabel(this, this, "Label3", "Tolerance", kLeft, 64, kLabelWidth);
  FlangeTolerance = MakeSpinEdit(this, this, "FlangeTolerance", kField, 64, vtFloat, 1, 0.5, 50, 1, true, kFieldWidth);
  Label4 = MakeRowLabel(this, this, "Label4", "Gap", kLeft, 92, kLabelWidth);
  FlangeGap = MakeSpinEdit(this, this, "FlangeGap", kField, 92, vtFloat, 1, 0, 1000, 0, true, kFieldWidth);
  FlangeRollover = MakeCheckBox(this, this, "FlangeRollover", "Rollover", kLeft, 124, true, 240);
  FlangeMove = MakeCheckBox(this, this, "FlangeMove", "Move result", kLeft, 148, true, 240);
  Label5 = MakeRowLabel(this, this, "Label5", "Units", kLeft, 176, kLabelWidth);
  ecUnits = MakeComboBox(this, this, "ecUnits", kField, 176, kFieldWidth, {"mm", "M", "inch"}, 0);
  ecUnits->Style = TComboBoxStyle::csDropDownList;
  Memo1 = PlaceControl<TMemo>(this, this, "Memo1", kLeft, 208, kClientWidth - kLeft - 8, 140);
  Memo1->SetReadOnly(true);
  Memo1->SetEnabled(false);
  // The row starts at 800 - 8 - 225 - 12 = 555, so three buttons of 75 with two gaps of 6 end 8
  // pixels before the right edge.
  MakeButtonRow(this, this, kClientWidth - 8 - 3 * 75 - 2 * 6, kClientHeight - 33,
                {{ButtonApply, "ButtonApply", "Apply"},
                 {ButtonCancel, "ButtonCancel", "Cancel", mrCancel},
                 {ButtonOK, "ButtonOK", "OK", mrOk}});
  ButtonOK->Default = true;
  ImageList1 = Make<TImageList>();
  ImageList1->SetName("ImageList1");
  FillZoomPictures(*ImageList1);

  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  // OK gets no handler of its own: it closes the dialog with mrOk, and RunFlange does the writing
  // afterwards.
  ButtonApply->OnClick = [this](TObject* s) { ButtonApplyClick(s); };
  PreviewImage->OnMouseEnter = [this](TObject* s) { PreviewImageMouseEnter(s); };
  PreviewImage->OnMouseLeave = [this](TObject* s) { PreviewImageMouseLeave(s); };
  OnMouseWheel = [this](TObject* s, TShiftState sh, int delta, int x, int y, bool& handled) {
    FormMouseWheel(s, sh, delta, x, y, handled);
  };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TCAD2020FlangeFm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

void TCAD2020FlangeFm::FormKeyPress(TObject*, char32_t& key) {
  if (key != 27) return;
  key = 0;
  SetModalResult(mrCancel);
}

void TCAD2020FlangeFm::FormMouseWheel(TObject*, TShiftState, int delta, int, int, bool& handled) {
  // Only the sign of delta is passed on, so each wheel event counts as one step however large it
  // is. Setting handled keeps the focused control from using the same turn.
  PreviewImage->SendWheel(delta < 0);
  PreviewImage->Refresh();
  handled = true;
}

void TCAD2020FlangeFm::ecUnitsChange(TObject*) {
  const int unit = ecUnits->ItemIndex();
  // With nothing chosen the index is -1 and the fields keep their present unit.
  if (unit >= 0 && unit <= 2) SetSpinEditUnits(this, unit, 1);
}

void TCAD2020FlangeFm::PreviewImageMouseEnter(TObject*) {
  PreviewImage->prMouseIn = true;
  // SetFocus raises an exception on a control that cannot take the focus, hence the question
  // first.
  if (Dummy->CanFocus()) Dummy->SetFocus();
}

void TCAD2020FlangeFm::PreviewImageMouseLeave(TObject*) { PreviewImage->prMouseIn = false; }

TFlangeParams TCAD2020FlangeFm::Parameters() const {
  TFlangeParams p;
  p.Depth = FlangeDepth->Value();
  // Whole degrees become radians, which FlangeSideAngle works in: -10 gives about -0.1745.
  p.IncreaseAngle = std::round(FlangeIncreaseAngle->Value()) * kPi / 180;
  p.Tolerance = FlangeTolerance->Value();
  p.Gap = FlangeGap->Value();
  p.Rollover = FlangeRollover->Checked();
  p.Move = FlangeMove->Checked();
  return p;
}

// Preview and writing share this path and both read the controls anew, so OK writes the values
// shown even if Apply was not pressed after the last change.
void TCAD2020FlangeFm::BuildFlange(bool Write) {
  if (!Source) return;
  const TFlangeParams p = Parameters();
  RunOrReport([&] {
    const std::unique_ptr<TZelkShapes> flanges = BuildFlangeShapes(*Source, p);
    if (Write) {
      WriteFlangeShapes(*flanges, p.Move);
      return;
    }
    Source->PutInsidePreviewImage(*PreviewImage, true, false);
    flanges->PutInsidePreviewImage(*PreviewImage, false, Refit);
    // Cleared only once both pictures are in; if an exception comes earlier, the next preview
    // still gets the request.
    Refit = false;
  });
}

// A click passes the button as sender and gives a preview; a null sender, as RunFlange passes
// after OK, means writing.
void TCAD2020FlangeFm::ButtonApplyClick(TObject* sender) { BuildFlange(sender == nullptr); }

void RunFlange() {
  THostState state;
  if (!CheckSelection(state)) return;
  try {
    HostSetOptimization(HostApp, 0);
  } catch (const HostError&) {
    // Drawing stays deferred until the host redraws; the reading goes on.
  }
  auto source = std::make_unique<TZelkShapes>();
  source->CollectDataFromSelection(false);
  if (source->ShapeCount() == 0) return;  // the collection told why
  // One open path refuses the whole selection, before the dialog appears: FlangeTabs would join
  // its last chord to its first.
  for (int32_t s = 0; s < source->ShapeCount(); ++s) {
    TZelkOneCurve& curve = source->GetShape(s).Curve();
    for (int32_t p = 0; p < curve.PathCount(); ++p)
      if (!curve.GetPath(p).Closed()) {
        ReportFailure(TranslateText("Bad shapes. All paths must be closed!"));
        return;
      }
  }
  // FlangeTabs sets the tabs at the chord's angle plus 90 degrees, so the side they fall on
  // depends on each path's direction. That is why directions are settled before the first preview.
  source->FixDirections();

  auto form = std::make_unique<TCAD2020FlangeFm>();
  PrepareDialog(*form, {});
  // Called by hand so that the fields match the unit in the list even if the user never changes
  // it.
  form->ecUnitsChange(form.get());
  form->Memo1->Lines().Add(TranslateText("Note: each segment will be processed separately."));
  form->PreviewImage->ToolPanelDraw = true;
  form->PreviewImage->ToolPanelImageList = form->ImageList1;
  // The form owns the shapes from here on and source is null, so the next line has to go through
  // form->Source.
  form->Source = std::move(source);
  form->Source->PutInsidePreviewImage(*form->PreviewImage, true, true);
  // Cancel returns before StoreFormControls, so the choices are kept only after OK.
  if (form->ShowModal() != mrOk) return;
  form->ButtonApplyClick(nullptr);
  StoreFormControls(form.get(), sfWrite);
}

}  // namespace zelk
