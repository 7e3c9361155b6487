// The finger-joint shape dialog and its launcher.

#include "plugin/panels/FingerJointShapeForm.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <string>

#include "platform/canvas/Canvas.h"
#include "platform/host/HostTypes.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostRoutines.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Options.h"
#include "plugin/core/ShapesClassForm.h"
#include "plugin/core/ToolSummary.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

namespace {

// The layout hangs on these sizes: the preview gets 500 - 16 = 484 by 605 - 16 = 589 pixels, and
// the right column ends at 500 + 292 = 792, which leaves the same 8 pixel margin as on the left.
constexpr int kClientWidth = 800, kClientHeight = 605;
// The right column: the options and the buttons.
constexpr int kColumn = 500, kColumnWidth = 292;
// A row label starts at 10 and is 150 wide, so it ends at 160, where its field begins; the field
// ends at 270, inside the 292 wide group box.
constexpr int kLabelWidth = 150, kField = 160, kFieldWidth = 110, kWide = 272;

// The recursion level of the approximations of the run.
constexpr int32_t kLevel = 8;

// The banner over a fitted preview.
constexpr ColorValue kBannerColor = 13684991;  // red 255, green 208, blue 208

// Apply's two refusals are captioned "Zelk" alone.
void EngineMessage(const std::string& text) {
  MessageBox(text, "Zelk", MB_OK | MB_ICONERROR | MB_TOPMOST | MB_TASKMODAL);
}

}  // namespace

TFingerJointShapeFm::TFingerJointShapeFm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "FingerJointShapeFm",
                         .caption = kZelkCaption,
                         .clientWidth = kClientWidth,
                         .clientHeight = kClientHeight});

  // It has to stay able to take the focus, because the mouse-enter handler hands the focus to it;
  // its value is not read into Params.
  Dummy = MakeSpinEdit(this, this, "Dummy", 8, 8, vtFloat, 2, 0, 1000, 0, true, 40);
  Dummy->HideSpin = true;
  PreviewImage = PlaceControl<TZelkPreviewImage>(this, this, "PreviewImage", 8, 8, kColumn - 16, kClientHeight - 16);

  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Options", kColumn, 8, kColumnWidth, kClientHeight - 56);
  // y is captured by reference and moved on by each row, so the order of the calls below is the
  // order on the screen, and a row added in between shifts the rest down.
  int y = 22;
  // A numeric row and a check-box row, top to bottom.
  auto number = [&](TLabel*& label, const char* labelName, const char* caption, const char* name, TZelkValueType type,
                    uint8_t decimals, double minValue, double maxValue, double value, bool length) {
    label = MakeRowLabel(this, GroupBox1, labelName, caption, 10, y, kLabelWidth);
    TZelkSpinEdit* edit =
        MakeSpinEdit(this, GroupBox1, name, kField, y, type, decimals, minValue, maxValue, value, length, kFieldWidth);
    y += 31;
    return edit;
  };
  auto check = [&](const char* name, const char* caption, bool checked) {
    TCheckBox* box = MakeCheckBox(this, GroupBox1, name, caption, 10, y + 2, checked, kWide);
    y += 28;
    return box;
  };
  FMaterialWidth = number(Label1, "Label1", "Material width", "FMaterialWidth", vtFloat, 2, 1, 60, 4, true);
  FDepth = number(Label2, "Label2", "Depth", "FDepth", vtFloat, 2, 10, 10000, 50, true);
  FLockDepth = check("FLockDepth", "Add lock to depth", true);
  FSlots = check("FSlots", "Create slots", true);
  // Counts, the percentage and the angle keep their own units whatever
  // unit the lengths are shown in.
  FSplineCount = number(Label3, "Label3", "Spline count", "FSplineCount", vtInteger, 0, 1, 4, 2, false);
  FDashCount = number(Label4, "Label4", "Dash count", "FDashCount", vtInteger, 0, 1, 4, 1, false);
  FDashBetween = number(Label5, "Label5", "Between dashes", "FDashBetween", vtFloat, 2, 0.5, 1000, 1, true);
  FFingers = check("FFingers", "Create fingers", true);
  // The lower limit of 3 keeps the minimum finger positive, which LayoutFingers demands.
  FMinFinger = number(Label6, "Label6", "Minimum finger", "FMinFinger", vtFloat, 2, 3, 1000, 10, true);
  FMaxFinger = number(Label7, "Label7", "Maximum finger", "FMaxFinger", vtFloat, 2, 3, 1000, 20, true);
  FBending = number(Label8, "Label8", "Bending compensation, %", "FBending", vtInteger, 0, 0, 100, 0, false);
  FSeparateFingers = check("FSeparateFingers", "Separate fingers", false);
  FTHAngle = number(Label9, "Label9", "Min. angle to process", "FTHAngle", vtFloat, 2, 5, 180, 30, false);
  FProcessCorners = check("FProcessCorners", "Process corners", true);
  FLockOrder = check("FLockOrder", "Do not change order (restart function)", false);
  FLegend = check("FLegend", "Add legend", false);
  // Nine numeric rows of 31 and seven check rows of 28 bring y from 22 to 497, so the units row
  // lands at 501 in a box 549 high; one more row nearly fills what is left.
  y += 4;
  Label10 = MakeRowLabel(this, GroupBox1, "Label10", "Units", 10, y, kLabelWidth);
  // The item order matters: ecUnitsChange passes the index on as the unit number.
  ecUnits = MakeComboBox(this, GroupBox1, "ecUnits", kField, y, kFieldWidth, {"mm", "M", "inch"}, 0);
  ecUnits->Style = TComboBoxStyle::csDropDownList;

  // The row starts at 500 + 292 - 237 = 555. Apply is given no modal result, so it leaves the
  // dialog open, while Cancel and OK close it.
  MakeButtonRow(this, this, kColumn + kColumnWidth - 237, kClientHeight - 33,
                {{ButtonApply, "ButtonApply", "Apply"},
                 {ButtonCancel, "ButtonCancel", "Cancel", mrCancel},
                 {ButtonOK, "ButtonOK", "OK", mrOk}});
  // Hidden until a run succeeds. Its visibility also serves as state: ButtonApplyClick reads it to
  // decide whether to fit the preview.
  ButtonOK->SetVisible(false);

  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  for (TCheckBox* b : {FSlots, FFingers, FSeparateFingers}) b->OnClick = [this](TObject* s) { FSlotsClick(s); };
  ButtonApply->OnClick = [this](TObject* s) { ButtonApplyClick(s); };
  ButtonOK->OnClick = [this](TObject* s) { ButtonOKClick(s); };
  PreviewImage->OnMouseEnter = [this](TObject* s) { PreviewImageMouseEnter(s); };
  PreviewImage->OnMouseLeave = [this](TObject* s) { PreviewImageMouseLeave(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnMouseWheel = [this](TObject* s, TShiftState sh, int d, int x, int yy, bool& h) {
    FormMouseWheel(s, sh, d, x, yy, h);
  };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  // Comes last, when the controls exist and OnCreate has its handler.
  DoCreate();
}

void TFingerJointShapeFm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

void TFingerJointShapeFm::FormKeyPress(TObject*, char32_t& key) {
  // 27 is Escape; setting the key to 0 marks it as used up before the dialog is cancelled.
  if (key != 27) return;
  key = 0;
  SetModalResult(mrCancel);
}

void TFingerJointShapeFm::FormMouseWheel(TObject*, TShiftState, int delta, int, int, bool& handled) {
  // The preview zooms only while the mouse is over it; the fields keep
  // their wheel otherwise.
  PreviewImage->SendWheel(delta < 0);
  PreviewImage->Repaint();
  handled = PreviewImage->prMouseIn;
}

void TFingerJointShapeFm::PreviewImageMouseEnter(TObject*) {
  PreviewImage->prMouseIn = true;
  // No field keeps the focus, so that the wheel zooms the preview.
  if (Dummy->CanFocus()) Dummy->SetFocus();
}

void TFingerJointShapeFm::PreviewImageMouseLeave(TObject*) { PreviewImage->prMouseIn = false; }

void TFingerJointShapeFm::ecUnitsChange(TObject*) {
  const int unit = ecUnits->ItemIndex();
  // The index is -1 when no item is selected; the units then stay as they are.
  if (unit < 0 || unit > 2) return;
  SetSpinEditUnits(this, unit, 2);
}

void TFingerJointShapeFm::FSlotsClick(TObject*) {
  const bool slots = FSlots->Checked();
  // Disabling only greys the fields: their values stay and are still copied into Params.
  for (TControl* c : std::initializer_list<TControl*>{FSplineCount, FDashCount, FDashBetween}) c->SetEnabled(slots);
}

// Fills Params completely before it judges the values, so Params is up to date even when the
// answer is false; RunFingerJointShape relies on this and ignores the answer.
bool TFingerJointShapeFm::ReadFingerShapeParameters() {
  TFingerShapeParams& p = Params;
  p.FTHAngle = FTHAngle->Value();
  p.FMinFinger = FMinFinger->Value();
  p.FMaxFinger = FMaxFinger->Value();
  p.FMaterialWidth = FMaterialWidth->Value();
  p.FDepth = FDepth->Value();
  p.FDashBetween = FDashBetween->Value();
  // The field holds a percentage and the engine wants a fraction: 25 becomes 0.25.
  p.FBending = FBending->Value() / 100;
  p.FSplineCount = FSplineCount->ValueInteger();
  p.FDashCount = FDashCount->ValueInteger();
  p.FFingers = FFingers->Checked();
  p.FLockOrder = FLockOrder->Checked();
  p.FLockDepth = FLockDepth->Checked();
  p.FSlots = FSlots->Checked();
  p.FProcessCorners = FProcessCorners->Checked();
  p.FLegend = FLegend->Checked();
  // The engine takes separate fingers only together with fingers.
  p.FSeparateFingers = FSeparateFingers->Checked() && FFingers->Checked();
  // Equal finger limits pass, but the strip needs a real body: with a depth of 50 a width of 24
  // passes (48 < 50) and 25 is refused (50 >= 50).
  return !(p.FMinFinger > p.FMaxFinger) && !(2 * p.FMaterialWidth >= p.FDepth);
}

bool TFingerJointShapeFm::ProcessFingerJointShape() {
  // Emptied first, because a throw from the engine skips the assignment below and would otherwise
  // leave the parts of an earlier run in place.
  FingerShapeResult = std::make_unique<TZelkShapes>();
  std::string text = TranslateText("Bad shapes or parameters! Can not process.");
  try {
    FingerShapeResult = BuildFingerJointShapes(Params, *FingerShapeInput);
    return true;
  } catch (const TFingerShapeError&) {
    // The message says it all.
  } catch (const std::exception& e) {
    // Other exceptions add their own text on a new line. TFingerShapeError is a runtime_error, so
    // its handler has to stand before this one to be reached.
    text += "\r" + std::string(e.what());
  }
  NormalStyleScope normal(this);
  EngineMessage(text);
  return false;
}

void TFingerJointShapeFm::ShowFingerShapePreview(const TZelkShapes& Shapes, bool Clear, bool Fit) {
  Shapes.PutInsidePreviewImage(*PreviewImage, Clear, Fit);
  if (Fit) DrawBanner();
}

void TFingerJointShapeFm::DrawBanner() {
  Canvas& c = PreviewImage->GetCanvas();
  const PixelRect clip = c.ClipRect();
  const int32_t W = clip.Right, H = clip.Bottom;
  c.Font = CanvasFontOf(Font());
  // 60 pixels high for the dialog's font of 11 pixels, and as much higher
  // as the font of a scaled form is, so that its four lines fit.
  const int32_t half = std::max(30, 30 * std::abs(Font().Height) / 11);
  // The banner takes the middle half of the width: for W = 484 it runs from 121 to 363. With the
  // 11 pixel font half is 30; a font of 22 gives 60, and a smaller font stays at 30.
  const PixelRect banner{W / 4, H / 2 - half, 3 * W / 4, H / 2 + half};
  c.Brush = {kBannerColor, BrushStyle::Solid};
  c.FillRect(banner);
  // The background is already filled, so the text is drawn without one; the brush is made solid
  // again below because FrameRect draws its border with it.
  c.Brush.Style = BrushStyle::Clear;
  c.TextRect(banner,
             "\r" + TranslateText("This is beta version!") + "\r" +
                 TranslateText("If you have any error or suggestion,") + "\r" + TranslateText("contact developer."),
             {.Horizontal = HorizontalAlign::Center, .Vertical = VerticalAlign::Center});
  c.Brush = {ColorBlack, BrushStyle::Solid};
  c.FrameRect(banner);
  PreviewImage->Repaint();
}

void TFingerJointShapeFm::ButtonApplyClick(TObject*) {
  // A refusal returns before the run, so the preview, the last result and the OK button stay as
  // they were.
  if (!ReadFingerShapeParameters()) {
    NormalStyleScope normal(this);
    EngineMessage(TranslateText("Bad parameters."));
    return;
  }
  if (ProcessFingerJointShape()) {
    // Only the first good run is fitted; later ones keep the user's zoom.
    const bool fit = !ButtonOK->Visible();
    // The selection goes first and clears the preview; the parts are then added to it, so a fit
    // covers both.
    ShowFingerShapePreview(*FingerShapeInput, true, false);
    ShowFingerShapePreview(*FingerShapeResult, false, fit);
    ButtonOK->SetVisible(true);
  } else {
    ShowFingerShapePreview(*FingerShapeInput, true, true);
    // With OK hidden again, the next good run counts as a first one and is fitted.
    ButtonOK->SetVisible(false);
  }
}

void TFingerJointShapeFm::ButtonOKClick(TObject*) {
  if (FingerShapeResult->ShapeCount() == 0) return;  // nothing was built: closes without writing
  NormalStyleScope normal(this);
  // One undo step for all the parts, taken back when the writing fails
  // (without a group of its own every host call would be a step).
  const bool written = RunOrReport([&] {
    CommandGroupScope group(HostActiveDocument(HostApp), "Finger joint shape", GroupEnd::UndoIfFailed);
    std::string why;
    if (!FingerShapeResult->CreateShapeInDocument(&why))
      throw HostError(why.empty() ? "The parts could not be written into the document." : why);
    // Reached only when the writing succeeded; the throw above leaves the group unclosed, and its
    // UndoIfFailed mode then takes the step back.
    group.Close();
  });
  // OK carries mrOk, which would close the dialog; clearing it after a failure keeps the dialog
  // and its result for another try.
  if (!written) SetModalResult(mrNone);
}

void RunFingerJointShape() {
  auto collected = std::make_unique<TZelkShapes>();
  CollectShapesFromSelection(*collected, true);
  if (collected->ShapeCount() == 0) return;  // the collection told why
  if (!ReportCurveConversion(collected->Conversion())) return;
  // Done before the sorting below, which compares boxes and tests whether holes lie inside
  // outlines, and whose paths keep their approximation.
  collected->ApproximateShapes(kLevel, true);

  auto form = std::make_unique<TFingerJointShapeFm>();
  PrepareDialog(*form, {});
  form->ReadFingerShapeParameters();  // the order option is needed now
  // The grouping happens once, before the dialog shows, so a later change of the order box does
  // not regroup these shapes; its caption asks for a restart for that reason.
  OrganizeFingerShapeInput(*collected, *form->FingerShapeInput, form->Params.FLockOrder);
  collected.reset();
  form->FingerShapeInput->ApproximateShapes(kLevel, true);
  // The two handlers are called by hand so that the shown units and the enabled slot fields match
  // the controls from the start, without waiting for a click.
  form->ecUnitsChange(form.get());
  form->FSlotsClick(form.get());
  form->ShowFingerShapePreview(*form->FingerShapeInput, true, true);
  form->ShowModal();
  // The values are kept however the dialog closes.
  StoreFormControls(form.get(), sfWrite);
}

}  // namespace zelk
