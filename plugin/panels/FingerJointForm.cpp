// The finger-joint box dialog and its launcher.

#include "plugin/panels/FingerJointForm.h"

#include "platform/host/HostTypes.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Options.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

namespace {

// Sets up the finger-joint dialog in code, reads its fields into a TFingerJointBoxParams and hands
// that to BuildFingerJointBoxShapes. Apply stores the result in BoxShapes and shows it in the
// preview; OK writes that stored result, so edits made after the last Apply do not reach the
// document. RunFingerJointBox owns the form: it prepares it, calls two handlers by hand to bring
// units and enabling in line with the fields, runs it modally and then stores the fields.
constexpr int kClientWidth = 800, kClientHeight = 712;
// The right column: the page control, the options and the buttons.
constexpr int kColumn = 500, kColumnWidth = 292;
// Positions count from the parent group. On the tab pages a field runs from 150 to 260 inside 272;
// in the options group it starts 20 further right and ends at 280 inside 292.
constexpr int kGroupWidth = 272, kLabelWidth = 140, kField = 150, kFieldWidth = 110, kWide = 256;

}  // namespace

// The controls are created before any handler is attached, because the handlers dereference
// control pointers that have no initial value in the class.
TFingerJointFm::TFingerJointFm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(
      *this,
      {.name = "FingerJointFm", .caption = kZelkCaption, .clientWidth = kClientWidth, .clientHeight = kClientHeight});

  Dummy = MakeSpinEdit(this, this, "Dummy", 8, 8, vtFloat, 2, 0, 1000, 0, false, 40);
  Dummy->HideSpin = true;
  PreviewImage = PlaceControl<TZelkPreviewImage>(this, this, "PreviewImage", 8, 8, kColumn - 16, kClientHeight - 16);

  PageControl1 = PlaceControl<TPageControl>(this, this, "PageControl1", kColumn, 8, kColumnWidth, 230);
  TabSheet1 = MakeTabSheet(this, PageControl1, "TabSheet1", "Simple box");
  GroupBox1 = MakeGroupBox(this, TabSheet1, "GroupBox1", "Size", 6, 4, kGroupWidth, 188);
  Label1 = MakeRowLabel(this, GroupBox1, "Label1", "Width", 10, 20, kLabelWidth);
  SBWidth = MakeSpinEdit(this, GroupBox1, "SBWidth", kField, 20, vtFloat, 2, 10, 10000, 100, true, kFieldWidth);
  Label2 = MakeRowLabel(this, GroupBox1, "Label2", "Height", 10, 48, kLabelWidth);
  SBHeight = MakeSpinEdit(this, GroupBox1, "SBHeight", kField, 48, vtFloat, 2, 10, 10000, 100, true, kFieldWidth);
  Label3 = MakeRowLabel(this, GroupBox1, "Label3", "Depth", 10, 76, kLabelWidth);
  SBDepth = MakeSpinEdit(this, GroupBox1, "SBDepth", kField, 76, vtFloat, 2, 10, 10000, 100, true, kFieldWidth);
  SBInnerSize = MakeCheckBox(this, GroupBox1, "SBInnerSize", "Inner size", 10, 106, false, kWide);
  Label4 = MakeRowLabel(this, GroupBox1, "Label4", "Horizontal dividers", 10, 130, kLabelWidth);
  SBHorizontalDevides =
      MakeSpinEdit(this, GroupBox1, "SBHorizontalDevides", kField, 130, vtInteger, 0, 0, 10, 0, false, kFieldWidth);
  Label5 = MakeRowLabel(this, GroupBox1, "Label5", "Finger width", 10, 158, kLabelWidth);
  // A value below 1 gives straight edges without joints. Otherwise the build takes the whole part
  // of (size - 2 * thickness) / width, at least 1, and stretches the pitch to fill the length:
  // 100, 3 and 20 give 94 / 20, so 4 periods of 23.5, each with a finger 11.75 wide.
  SBFingerWidth =
      MakeSpinEdit(this, GroupBox1, "SBFingerWidth", kField, 158, vtFloat, 2, 0, 10000, 20, true, kFieldWidth);

  TabSheet2 = MakeTabSheet(this, PageControl1, "TabSheet2", "Additional");
  GroupBox2 = MakeGroupBox(this, TabSheet2, "GroupBox2", "Lid options", 6, 4, kGroupWidth, 188);
  // Wins over the sliding lid: with both ticked the build drops the sliding lid.
  SBWithoutCover = MakeCheckBox(this, GroupBox2, "SBWithoutCover", "Without cover", 10, 22, false, kWide);
  SBSlidingLid = MakeCheckBox(this, GroupBox2, "SBSlidingLid", "Sliding lid", 10, 46, false, kWide);
  Label6 = MakeRowLabel(this, GroupBox2, "Label6", "Groove size", 10, 72, kLabelWidth);
  // For an outer depth of 100 and a groove of 3 the walls are built 100 - 2 * 3 = 94 deep; the
  // side walls and the back wall are then raised by 6 to carry the groove, while the front wall
  // stays at 94.
  SBSlidingLidGrooveSize =
      MakeSpinEdit(this, GroupBox2, "SBSlidingLidGrooveSize", kField, 72, vtFloat, 2, 0.1, 10000, 3, true, kFieldWidth);
  SBSlidingLidHole = MakeCheckBox(this, GroupBox2, "SBSlidingLidHole", "Hole in lid", 10, 104, false, kWide);
  Label7 = MakeRowLabel(this, GroupBox2, "Label7", "Hole size", 10, 128, kLabelWidth);
  SBSlidingLidHoleSize =
      MakeSpinEdit(this, GroupBox2, "SBSlidingLidHoleSize", kField, 128, vtFloat, 2, 0.1, 10000, 30, true, kFieldWidth);
  PageControl1->SetActivePage(TabSheet1);

  GroupBox3 = MakeGroupBox(this, this, "GroupBox3", "Options", kColumn, 246, kColumnWidth, 340);
  Label8 = MakeRowLabel(this, GroupBox3, "Label8", "Material thickness", 10, 22, kLabelWidth);
  FMaterialThickness =
      MakeSpinEdit(this, GroupBox3, "FMaterialThickness", kField + 20, 22, vtFloat, 2, 0, 10000, 3, true, kFieldWidth);
  FCompansate = MakeCheckBox(this, GroupBox3, "FCompansate", "Compensate CNC tool diameter", 10, 52, false, 272);
  Label9 = MakeRowLabel(this, GroupBox3, "Label9", "Tool diameter", 10, 76, kLabelWidth);
  // Half of this value also enters the gap between the panels, with or without compensation:
  // thickness 3 and diameter 1 lay them 3.5 apart.
  FCompensateToolD =
      MakeSpinEdit(this, GroupBox3, "FCompensateToolD", kField + 20, 76, vtFloat, 2, 0, 100, 1, true, kFieldWidth);
  Label10 = MakeRowLabel(this, GroupBox3, "Label10", "Direction", 10, 104, kLabelWidth);
  // The item's index is the value the build gets, and index 1 selects the sideways relief, so the
  // order of the items matters.
  FCompensateDirection =
      MakeComboBox(this, GroupBox3, "FCompensateDirection", kField + 20, 104, kFieldWidth, {"Down", "Side"}, 0);
  FCompensateLaser = MakeCheckBox(this, GroupBox3, "FCompensateLaser", "Kerf compensation", 10, 136, false, 272);
  Label11 = MakeRowLabel(this, GroupBox3, "Label11", "Kerf width/2", 10, 160, kLabelWidth);
  // At 0 the kerf option has no effect even when ticked, since MakeFingerCutOptions asks for a
  // width above 0.
  FCompensateLaserToolD =
      MakeSpinEdit(this, GroupBox3, "FCompensateLaserToolD", kField + 20, 160, vtFloat, 3, 0, 2, 0, true, kFieldWidth);
  FLockAdd = MakeCheckBox(this, GroupBox3, "FLockAdd", "Add lock", 10, 192, false, 272);
  Label12 = MakeRowLabel(this, GroupBox3, "Label12", "Lock size", 10, 216, kLabelWidth);
  FLockSize = MakeSpinEdit(this, GroupBox3, "FLockSize", kField + 20, 216, vtFloat, 2, 0, 2, 0.1, true, kFieldWidth);
  FLockSize->Increment = 0.1;
  fOvercutEnable = MakeCheckBox(this, GroupBox3, "fOvercutEnable", "Overcut corners (without CNC compensation)", 10,
                                248, false, 272);
  Label13 = MakeRowLabel(this, GroupBox3, "Label13", "Overcut size", 10, 272, kLabelWidth);
  fOvercutSize =
      MakeSpinEdit(this, GroupBox3, "fOvercutSize", kField + 20, 272, vtFloat, 2, 0, 2, 0.1, true, kFieldWidth);
  fOvercutSize->Increment = 0.1;
  Label14 = MakeRowLabel(this, GroupBox3, "Label14", "Units", 10, 304, kLabelWidth);
  ecUnits = MakeComboBox(this, GroupBox3, "ecUnits", kField + 20, 304, kFieldWidth, {"mm", "M", "inch"}, 0);
  for (TComboBox* c : {FCompensateDirection, ecUnits}) c->Style = TComboBoxStyle::csDropDownList;

  MakeButtonRow(this, this, kColumn + kColumnWidth - 237, kClientHeight - 33,
                {{ButtonApply, "ButtonApply", "Apply"},
                 {ButtonCancel, "ButtonCancel", "Cancel", mrCancel},
                 {ButtonOK, "ButtonOK", "OK", mrOk}});
  // The button's visibility doubles as state: while it is hidden, BuildFingerJointBox fits the
  // preview to the box.
  ButtonOK->SetVisible(false);

  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  for (TCheckBox* b : {FCompansate, SBInnerSize, SBWithoutCover, SBSlidingLid, SBSlidingLidHole})
    b->OnClick = [this](TObject* s) { FCompansateClick(s); };
  ButtonApply->OnClick = [this](TObject* s) { ButtonApplyClick(s); };
  ButtonOK->OnClick = [this](TObject* s) { ButtonOKClick(s); };
  PreviewImage->OnMouseEnter = [this](TObject* s) { PreviewImageMouseEnter(s); };
  PreviewImage->OnMouseLeave = [this](TObject* s) { PreviewImageMouseLeave(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnMouseWheel = [this](TObject* s, TShiftState sh, int d, int x, int y, bool& h) {
    FormMouseWheel(s, sh, d, x, y, h);
  };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  // Runs last, so that OnCreate is already set and FormCreate finds the form complete.
  DoCreate();
}

void TFingerJointFm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

// Escape (27) acts as Cancel; zeroing the key marks it as used up.
void TFingerJointFm::FormKeyPress(TObject*, char32_t& key) {
  if (key != 27) return;
  key = 0;
  SetModalResult(mrCancel);
}

void TFingerJointFm::FormMouseWheel(TObject*, TShiftState, int delta, int, int, bool& handled) {
  // The preview zooms only while the mouse is over it; the fields keep
  // their wheel otherwise.
  PreviewImage->SendWheel(delta < 0);
  PreviewImage->Repaint();
  handled = PreviewImage->prMouseIn;
}

// Sets the flag that FormMouseWheel reports as handled; PreviewImageMouseLeave clears it.
void TFingerJointFm::PreviewImageMouseEnter(TObject*) {
  PreviewImage->prMouseIn = true;
  // No field keeps the focus, so that the wheel zooms the preview.
  if (Dummy->CanFocus()) Dummy->SetFocus();
}

void TFingerJointFm::PreviewImageMouseLeave(TObject*) { PreviewImage->prMouseIn = false; }

void TFingerJointFm::ecUnitsChange(TObject*) {
  const int unit = ecUnits->ItemIndex();
  if (unit < 0 || unit > 2) return;
  // The call for the whole form comes first, so that the kerf field's own call after it has the
  // last word on the decimals.
  SetSpinEditUnits(this, unit, 2);
  // The kerf's half width shows one decimal more.
  SetSpinEditUnits(FCompensateLaserToolD, unit, 3);
}

// Disabling keeps the ticks and values, and Params still reports them; MakeFingerCutOptions drops
// them when its ToolCompensation is set, which also needs a tool radius above 0. The lock stays
// available, as compensated tabs carry it too.
void TFingerJointFm::FCompansateClick(TObject*) {
  // Overcut and kerf do not apply to the path of a compensated cutter.
  const bool free = !FCompansate->Checked();
  for (TControl* c :
       std::initializer_list<TControl*>{fOvercutEnable, fOvercutSize, FCompensateLaser, FCompensateLaserToolD})
    c->SetEnabled(free);
}

// Copies the fields unchecked, disabled ones included; BuildFingerJointBoxShapes does the judging.
TFingerJointBoxParams TFingerJointFm::Params() const {
  TFingerJointBoxParams p;
  p.Width = SBWidth->Value();
  p.Height = SBHeight->Value();
  p.Depth = SBDepth->Value();
  p.InnerSize = SBInnerSize->Checked();
  p.Dividers = SBHorizontalDevides->ValueInteger();
  p.FingerWidth = SBFingerWidth->Value();
  p.WithoutCover = SBWithoutCover->Checked();
  p.SlidingLid = SBSlidingLid->Checked();
  p.GrooveSize = SBSlidingLidGrooveSize->Value();
  p.Hole = SBSlidingLidHole->Checked();
  p.HoleSize = SBSlidingLidHoleSize->Value();
  p.Thickness = FMaterialThickness->Value();
  p.Compensate = FCompansate->Checked();
  p.ToolDiameter = FCompensateToolD->Value();
  p.Direction = FCompensateDirection->ItemIndex();
  p.Kerf = FCompensateLaser->Checked();
  p.KerfHalfWidth = FCompensateLaserToolD->Value();
  p.Lock = FLockAdd->Checked();
  p.LockSize = FLockSize->Value();
  p.Overcut = fOvercutEnable->Checked();
  p.OvercutSize = fOvercutSize->Value();
  return p;
}

// The build returns null when twice the thickness plus the finger width exceeds a side (3 and 20
// need at least 26), when compensation meets a tool wider than half a finger (over 10 for a finger
// width of 20), or when the lid options leave too little depth.
void TFingerJointFm::BuildFingerJointBox() {
  std::unique_ptr<TZelkShapes> built = BuildFingerJointBoxShapes(Params());
  if (!built) {
    NormalStyleScope normal(this);
    ZelkMessageBox(TranslateText("Bad parameters."), MB_OK | MB_ICONERROR);
    return;
  }
  BoxShapes = std::move(built);
  // Only the first build is fitted; later ones keep the user's zoom.
  ShowBoxPreview(*BoxShapes, !ButtonOK->Visible());
}

void TFingerJointFm::ShowBoxPreview(const TZelkShapes& Shapes, bool Fit) {
  Shapes.PutInsidePreviewImage(*PreviewImage, true, Fit);
}

void TFingerJointFm::ButtonApplyClick(TObject*) {
  BuildFingerJointBox();
  // Shown after the build, because the build reads this visibility to decide on fitting. A refused
  // first build shows it too; BoxShapes is then still empty and ButtonOKClick writes nothing.
  ButtonOK->SetVisible(true);
}

// The button's mrOk closes the dialog unless this handler resets the result to mrNone.
void TFingerJointFm::ButtonOKClick(TObject*) {
  if (BoxShapes->ShapeCount() == 0) return;  // nothing was built: closes without writing
  THostState state;
  GetHostState(state);
  NormalStyleScope normal(this);
  if (!state.HasDocument) {
    ZelkMessageBox(TranslateText("Create document"), MB_OK | MB_ICONERROR);
    SetModalResult(mrNone);  // the box is still there to write into a new document
    return;
  }
  // One undo step for the whole box, taken back when the writing fails
  // (without a group of its own every host call would be a step, and
  // undoing would pass through half-written boxes).
  const bool written = RunOrReport([&] {
    CommandGroupScope group(HostActiveDocument(HostApp), "Finger joint box", GroupEnd::UndoIfFailed);
    // Turns a plain false into an exception, so that it leaves the group unclosed and is reported
    // like any other host error.
    if (!BoxShapes->CreateShapeInDocument()) throw HostError("The box could not be written into the document.");
    // Must stay the last step: a group left without Close counts as failed and is undone.
    group.Close();
  });
  // The dialog stays open with BoxShapes intact, so OK can be tried again.
  if (!written) SetModalResult(mrNone);
}

void RunFingerJointBox() {
  auto form = std::make_unique<TFingerJointFm>();
  PrepareDialog(*form, {});
  // Called directly because no click or change has to happen before the dialog shows; units and
  // enabling must match the fields from the start.
  form->ecUnitsChange(form.get());
  form->FCompansateClick(form.get());
  form->ShowBoxPreview(*form->BoxShapes, false);
  // Returns once the dialog is closed, but the form lives until the end of the function, so its
  // fields can still be read for storing.
  form->ShowModal();
  // The values are kept however the dialog closes.
  StoreFormControls(form.get(), sfWrite);
}

}  // namespace zelk
