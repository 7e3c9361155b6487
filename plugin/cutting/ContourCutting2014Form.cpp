// The contour-cutting window: assigning the shapes, the layout's values,
// "Apply" and the undo button; and its launcher.

#include "plugin/cutting/ContourCutting2014Form.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "platform/canvas/Canvas.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Options.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/cutting/CropMarks2014Form.h"

namespace zelk {
namespace {

// Builds the modeless window that collects a sticker's shapes and the sheet and crop-mark values,
// and starts the layout pass from them. The assign buttons group the host's selection and keep the
// group in State; Apply checks those shapes again, copies the controls into Params and hands both
// to a modal wait window that runs the pass. The pass reports back through State.Applied, which
// decides whether the undo button may act. Launching clears State and then calls the change
// handlers by hand, so the enabled controls match the values they depend on.
constexpr int kIconSide = 16;
// Colours hold blue in the high byte and red in the low byte, the reverse of the usual web order:
// 0x2020D0 is red and 0xC06020 is blue.
constexpr ColorValue kIconGreen = 0x20A020;
constexpr ColorValue kIconRed = 0x2020D0;
constexpr ColorValue kIconBlue = 0xC06020;

// The button pictures, in TContourCutIcon order, on a clear background.
std::shared_ptr<Bitmap> ButtonIcon(int icon) {
  auto picture = std::make_shared<Bitmap>(kIconSide, kIconSide);
  picture->Fill(0);
  Canvas& c = picture->GetCanvas();
  auto pen = [&](ColorValue color, int width) { c.Pen = {color, width, PenStyle::Solid}; };
  // The pointer and count refer to the braced list's temporary array, which lives only until the
  // end of the calling statement, so they must not be stored.
  auto poly = [&](std::initializer_list<PixelPoint> points) { c.Polyline({points.begin(), points.size()}); };
  switch (icon) {
    case ciContourAssign:  // a cut line around a sticker
      pen(kIconRed, 1);
      // The clear brush leaves the ellipse as a bare outline. The rectangle below reverses this,
      // with a solid brush and a clear pen, so it is a fill without a border.
      c.Brush.Style = BrushStyle::Clear;
      c.Ellipse(1, 2, 15, 14);
      c.Brush = {0x80C0F0, BrushStyle::Solid};
      c.Pen.Style = PenStyle::Clear;
      c.Rectangle(5, 6, 11, 10);
      break;
    case ciApply:  // run: a green triangle
      c.Brush = {kIconGreen, BrushStyle::Solid};
      pen(kIconGreen, 1);
      c.Polygon(std::array<PixelPoint, 3>{{{4, 2}, {13, 8}, {4, 14}}});
      break;
    case ciUndo:  // an arrow turning back to the left
      pen(kIconBlue, 2);
      poly({{4, 7}, {10, 7}, {13, 9}, {13, 12}, {10, 14}, {6, 14}});
      c.Brush = {kIconBlue, BrushStyle::Solid};
      pen(kIconBlue, 1);
      c.Polygon(std::array<PixelPoint, 3>{{{1, 7}, {6, 2}, {6, 12}}});
      break;
    case ciImageAssign:  // a picture: sky, sun and a hill
      c.Brush = {0xF0D8A0, BrushStyle::Solid};
      pen(0x606060, 1);
      c.Rectangle(1, 2, 15, 14);
      c.Brush = {0x20C0F0, BrushStyle::Solid};
      c.Pen.Style = PenStyle::Clear;
      c.Ellipse(9, 4, 13, 8);
      c.Brush = {kIconGreen, BrushStyle::Solid};
      c.Polygon(std::array<PixelPoint, 4>{{{2, 13}, {6, 7}, {11, 13}, {2, 13}}});
      break;
    case ciAssigned:  // a green tick
      pen(kIconGreen, 3);
      poly({{2, 8}, {6, 12}, {14, 3}});
      break;
    case ciClear:  // a red cross
      pen(kIconRed, 3);
      poly({{3, 3}, {13, 13}});
      poly({{13, 3}, {3, 13}});
      break;
    // An index outside the enum gives a picture that stays empty rather than an error.
    default: break;
  }
  return picture;
}

// Whether the shape is still in the document: a move by nothing fails for
// one that was deleted.
bool ShapeAlive(const HostShapeRef& shape) {
  // A shape that was never assigned, or was cleared, counts as not alive without a call to the
  // host.
  if (!shape) return false;
  try {
    HostMoveShape(shape, 0, 0);
    return true;
  } catch (const HostError&) {
    return false;  // deleted (or never there): the answer sought
  }
}

}  // namespace

// Makes the pictures, then the controls, then connects the handlers, and calls DoCreate last. The
// handlers use the control pointers without checking them, so each control must exist before
// anything can fire its events.
TContourCutting2014Fm::TContourCutting2014Fm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this,
                 {.name = "ContourCutting2014Fm", .caption = kZelkCaption, .clientWidth = 300, .clientHeight = 569});

  ImageList1 = Make<TImageList>();
  ImageList1->SetName("ImageList1");
  ImageList1->Width = ImageList1->Height = kIconSide;
  // The pictures are added in enum order, so a TContourCutIcon value is also its index in the
  // list. A new icon needs a consecutive value, a case in ButtonIcon, and this loop's upper bound
  // moved if it comes after ciClear.
  for (int i = ciContourAssign; i <= ciClear; ++i) ImageList1->Images.push_back(ButtonIcon(i));
  auto withIcon = [this](TButton* b, int icon) {
    b->Images = ImageList1;
    b->SetImageIndex(icon);
  };

  PageControl1 = PlaceControl<TPageControl>(this, this, "PageControl1", 8, 8, 284, 400);
  TabSheet1 = MakeTabSheet(this, PageControl1, "TabSheet1", "Shapes and layout");
  TabSheet2 = MakeTabSheet(this, PageControl1, "TabSheet2", "Cropmark type");
  constexpr int kLabelWidth = 160, kField = 176;

  GroupBox1 = MakeGroupBox(this, TabSheet1, "GroupBox1", "Source shapes", 6, 6, 264, 118);
  ButtonImageAssign = MakeButton(this, GroupBox1, "ButtonImageAssign", "Image: assign", 8, 20, 248);
  ButtonContourAssign = MakeButton(this, GroupBox1, "ButtonContourAssign", "Contour: assign", 8, 52, 248);
  ButtonClear = MakeButton(this, GroupBox1, "ButtonClear", "Clear", 8, 84, 248);
  withIcon(ButtonImageAssign, ciImageAssign);
  withIcon(ButtonContourAssign, ciContourAssign);
  withIcon(ButtonClear, ciClear);

  GroupBox2 = MakeGroupBox(this, TabSheet1, "GroupBox2", "Sheet parameters", 6, 130, 264, 240);
  Label1 = MakeRowLabel(this, GroupBox2, "Label1", "Block width", 8, 20, kLabelWidth);
  // In these spin-edit calls the last argument is true for the lengths and false for the three
  // counts, which are also the vtInteger fields.
  VBlockWidth = MakeSpinEdit(this, GroupBox2, "VBlockWidth", kField, 20, vtFloat, 1, 50, 10000, 1000, true);
  Label2 = MakeRowLabel(this, GroupBox2, "Label2", "Block height", 8, 48, kLabelWidth);
  VBlockHeight = MakeSpinEdit(this, GroupBox2, "VBlockHeight", kField, 48, vtFloat, 1, 50, 10000, 1000, true);
  VBlockUseCells = MakeCheckBox(this, GroupBox2, "VBlockUseCells", "Set columns and rows count", 8, 78, false, 248);
  Label3 = MakeRowLabel(this, GroupBox2, "Label3", "Column count", 8, 100, kLabelWidth);
  VBlockColCount = MakeSpinEdit(this, GroupBox2, "VBlockColCount", kField, 100, vtInteger, 0, 1, 1000, 5, false);
  Label4 = MakeRowLabel(this, GroupBox2, "Label4", "Row count", 8, 128, kLabelWidth);
  VBlockRowCount = MakeSpinEdit(this, GroupBox2, "VBlockRowCount", kField, 128, vtInteger, 0, 1, 1000, 5, false);
  VBlockFill = MakeCheckBox(this, GroupBox2, "VBlockFill", "Fill block", 8, 158, false, 248);
  Label5 = MakeRowLabel(this, GroupBox2, "Label5", "Copy count", 8, 180, kLabelWidth);
  VBlockCopyCount = MakeSpinEdit(this, GroupBox2, "VBlockCopyCount", kField, 180, vtInteger, 0, 1, 10000, 10, false);
  Label6 = MakeRowLabel(this, GroupBox2, "Label6", "Gap between copies", 8, 208, kLabelWidth);
  VBlockDistance = MakeSpinEdit(this, GroupBox2, "VBlockDistance", kField, 208, vtFloat, 1, 0, 10000, 1, true);

  GroupBox3 = MakeGroupBox(this, TabSheet2, "GroupBox3", "Cropmark parameters", 6, 6, 264, 316);
  Label7 = MakeRowLabel(this, GroupBox3, "Label7", "Type", 8, 20, 80);
  // The index of the chosen entry goes straight into Params.MarkMethod and is compared with the cm
  // constants in VMethodChange, so entries cannot be reordered or inserted here alone.
  VMethod = MakeComboBox(
      this, GroupBox3, "VMethod", 96, 20, 160,
      {"Standard", "Roland", "Mimaki (Suma)", "Standard for c/cutting", "Fotoba", "Print", "Versa", "Simple 1"}, 0);
  VMethod->Style = TComboBoxStyle::csDropDownList;
  VMethod->DropDownCount = 8;
  Label8 = MakeRowLabel(this, GroupBox3, "Label8", "Gap", 8, 50, kLabelWidth);
  VGap = MakeSpinEdit(this, GroupBox3, "VGap", kField, 50, vtFloat, 1, 0, 1000, 0, true);
  Label9 = MakeRowLabel(this, GroupBox3, "Label9", "Cropmark size", 8, 78, kLabelWidth);
  VSize = MakeSpinEdit(this, GroupBox3, "VSize", kField, 78, vtFloat, 1, 0.1, 1000, 10, true);
  Label10 = MakeRowLabel(this, GroupBox3, "Label10", "Outline width", 8, 106, kLabelWidth);
  VOutlineWidth = MakeSpinEdit(this, GroupBox3, "VOutlineWidth", kField, 106, vtFloat, 1, 0.001, 2, 0.5, true);
  Label11 = MakeRowLabel(this, GroupBox3, "Label11", "Type", 8, 134, 80);
  // Here too the position in the list is the value passed on, as Params.MarkShape.
  VMarkShape =
      MakeComboBox(this, GroupBox3, "VMarkShape", 96, 134, 160, {"Rectangle", "Circle", "Circle additional"}, 0);
  VMarkShape->Style = TComboBoxStyle::csDropDownList;
  Label12 = MakeRowLabel(this, GroupBox3, "Label12", "Add if distance bigger then", 8, 162, kLabelWidth);
  VMinDistance = MakeSpinEdit(this, GroupBox3, "VMinDistance", kField, 162, vtFloat, 1, 0, 10000, 0, true);
  VOrigin = MakeCheckBox(this, GroupBox3, "VOrigin", "Show origin", 8, 196, false, 248);
  VMarkWithFilename = MakeCheckBox(this, GroupBox3, "VMarkWithFilename", "Add filename", 8, 220, false, 248);
  VMarkWithTime = MakeCheckBox(this, GroupBox3, "VMarkWithTime", "Add time", 8, 244, false, 248);
  Label13 = MakeRowLabel(this, GroupBox3, "Label13", "Units", 8, 276, 80);
  ecUnits = MakeComboBox(this, GroupBox3, "ecUnits", 96, 276, 100, {"mm", "M", "inch"}, 0);
  ecUnits->Style = TComboBoxStyle::csDropDownList;
  for (TZelkSpinEdit* e : {VBlockWidth, VBlockHeight, VBlockColCount, VBlockRowCount, VBlockCopyCount, VBlockDistance,
                           VGap, VSize, VOutlineWidth, VMinDistance})
    e->Increment = 1;

  Memo1 = PlaceControl<TMemo>(this, this, "Memo1", 8, 416, 284, 112);
  Memo1->SetReadOnly(true);
  Memo1->SetEnabled(false);
  // Translated with the window.
  Memo1->Lines().Add("Before processing, assign image and contour shapes.");
  Memo1->Lines().Add(
      "If contour shape is not assigned, Zelk will take bounding box of image as contour (rectangle sticker).");

  ButtonUndo = MakeButton(this, this, "ButtonUndo", "", 8, 536, 40);
  withIcon(ButtonUndo, ciUndo);
  ButtonApply = MakeButton(this, this, "ButtonApply", "Apply", 172, 536, 120);
  withIcon(ButtonApply, ciApply);

  ButtonImageAssign->OnClick = [this](TObject* s) { ButtonImageAssignClick(s); };
  // Both assign buttons share one handler, which tells them apart by the sender.
  ButtonContourAssign->OnClick = [this](TObject* s) { ButtonImageAssignClick(s); };
  ButtonClear->OnClick = [this](TObject* s) { ButtonClearClick(s); };
  ButtonUndo->OnClick = [this](TObject* s) { ButtonUndoClick(s); };
  ButtonApply->OnClick = [this](TObject* s) { ButtonApplyClick(s); };
  VBlockFill->OnClick = [this](TObject* s) { VBlockFillClick(s); };
  VBlockUseCells->OnClick = [this](TObject* s) { VBlockUseCellsClick(s); };
  VMarkWithFilename->OnClick = [this](TObject* s) { VMarkWithFilenameClick(s); };
  VMethod->OnChange = [this](TObject* s) { VMethodChange(s); };
  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };

  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  // OnCreate has to be set before this call, since DoCreate is what leads to FormCreate.
  DoCreate();
}

void TContourCutting2014Fm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepWindowGrowOne); }

void TContourCutting2014Fm::FormKeyPress(TObject*, char32_t& key) {
  // 27 is the Escape key; other keys pass through untouched.
  if (key != 27) return;
  StoreFormControls(this, sfWrite);
  Close();
}

void TContourCutting2014Fm::FormClose(TObject*, TCloseAction&) { StoreFormControls(this, sfWrite); }

// Groups the current selection and remembers it as the contour if the contour button was pressed,
// otherwise as the image. State is written only after the grouping has succeeded, so a refused
// selection or a host error leaves the earlier assignment and its button picture as they were.
void TContourCutting2014Fm::ButtonImageAssignClick(TObject* sender) {
  NormalStyleScope normal(this);
  RunOrReport([&] {
    if (!CheckSelection()) return;
    // The selected shapes become one group, which stays in the document.
    const HostShapeRef group = HostRangeGroup(HostSelectionRange(HostApp));
    if (sender == ButtonContourAssign) {
      State.ContourShape = group;
      State.ContourAssigned = true;
      ButtonContourAssign->SetImageIndex(ciAssigned);
    } else {
      State.ImageShape = group;
      State.ImageAssigned = true;
      ButtonImageAssign->SetImageIndex(ciAssigned);
    }
  });
}

// Forgets the references but leaves the groups in the document. State.Applied is not touched, so a
// layout already made can still be undone after clearing. Apply also calls this when its check
// fails, as does every launch.
void TContourCutting2014Fm::ButtonClearClick(TObject*) {
  State.ImageAssigned = State.ContourAssigned = false;
  State.ImageShape = nullptr;
  State.ContourShape = nullptr;
  ButtonImageAssign->SetImageIndex(ciImageAssign);
  ButtonContourAssign->SetImageIndex(ciContourAssign);
}

void TContourCutting2014Fm::ButtonUndoClick(TObject*) {
  // Applied is set by MakeContourCutting only when a pass kept its layout, so the button does
  // nothing before that or after a failed pass.
  if (!State.Applied) return;
  NormalStyleScope normal(this);
  RunOrReport([&] {
    THostState host;
    GetHostState(host);
    if (!host.HasDocument) return;
    // The layout is taken back once; a second press leaves the user's
    // earlier work alone.
    HostUndo(HostActiveDocument(HostApp), 1);
    // Reached only if the undo did not throw; after a host error the flag stays set and the button
    // can be tried again.
    State.Applied = false;
  });
}

// Checks the assignment, fills Params from the controls and runs the pass. A successful pass
// deletes the source shapes while State still refers to them, so pressing Apply again finds them
// gone and asks for a new assignment.
void TContourCutting2014Fm::ButtonApplyClick(TObject*) {
  NormalStyleScope normal(this);
  // The assignment must still stand: both shapes in the document, and not
  // one shape twice.
  bool valid = State.ImageAssigned && ShapeAlive(State.ImageShape);
  // The contour is optional. Without one its reference is null, which differs from the live image,
  // so the next test passes and the pass uses the image's box as contour.
  if (valid && State.ContourAssigned) valid = ShapeAlive(State.ContourShape);
  if (valid) valid = State.ImageShape != State.ContourShape;
  if (!valid) {
    // Clearing sets ImageShape to null, and that is what stops this method further down: it does
    // not return here, so Params is still filled from the controls.
    ButtonClearClick(this);
    ZelkMessageBox(TranslateText("Assign shapes first."), MB_OK | MB_ICONERROR);
  }

  Params.BlockHeight = VBlockHeight->Value();
  Params.BlockWidth = VBlockWidth->Value();
  // The gap must be stored before the block size is worked out, because the cell calculation below
  // reads it from Params.
  Params.CopyGap = VBlockDistance->Value();
  if (VBlockUseCells->Checked() && State.ImageAssigned) {
    // The block from columns and rows of the cell that image and contour
    // share. A host failure leaves the fields' sizes.
    try {
      const HostDocumentRef doc = HostActiveDocument(HostApp);
      // The pass measures the shapes under the same two kinds of scope, so the cell found here
      // agrees with the one it computes.
      DocumentUnitScope mm(doc);
      ReferencePointScope corner(doc, HostRefPoint::BottomLeft);
      const HostShapeRef& img = State.ImageShape;
      double left = HostBoxLeft(img), right = HostBoxRight(img), bottom = HostBoxBottom(img), top = HostBoxTop(img);
      if (State.ContourAssigned) {
        const HostShapeRef& cnt = State.ContourShape;
        // The cell is the box around both shapes, as in the pass: an image from 0 to 50 with a
        // contour from -2 to 52 gives a width of 54.
        left = std::min(left, HostBoxLeft(cnt));
        right = std::max(right, HostBoxRight(cnt));
        bottom = std::min(bottom, HostBoxBottom(cnt));
        top = std::max(top, HostBoxTop(cnt));
      }
      // Each column brings its own gap, including the last. With 5 columns, a cell of 50 and a gap
      // of 2, the block is 5 * 52 = 260 wide; the pass then fits (260 + 2) / 52, cut down to 5
      // columns.
      Params.BlockWidth = VBlockColCount->ValueInteger() * ((right - left) + Params.CopyGap);
      Params.BlockHeight = VBlockRowCount->ValueInteger() * ((top - bottom) + Params.CopyGap);
    } catch (const HostError&) {
      // Shapes gone since they were assigned: the block keeps its size, and
      // Apply finds the assignment invalid and says so.
    }
  }
  Params.MarkMethod = VMethod->ItemIndex();
  Params.ShowOrigin = VOrigin->Checked();
  Params.MarkGap = VGap->Value();
  Params.MarkSize = VSize->Value();
  Params.WithFileName = VMarkWithFilename->Checked();
  Params.MarkShape = VMarkShape->ItemIndex();
  Params.MinDistance = VMinDistance->Value();
  Params.OutlineWidth = VOutlineWidth->Value();
  Params.WithTime = VMarkWithTime->Checked();
  Params.FillBlock = VBlockFill->Checked();
  // Read only when FillBlock is off. If 25 copies fit a block, a count of 60 gives two full blocks
  // and a remainder of 10: the full block is laid once with the text "2 items", and the 10 go into
  // a second, partial block.
  Params.CopyCount = VBlockCopyCount->ValueInteger();

  // This is the way out after a failed check, when the message has already been shown.
  if (!State.ImageShape) return;
  std::optional<std::string> failure;
  {
    TContourCutting2014WaitFm wait(State, Params);
    ScaleFormToFactor(&wait);
    // The wait window runs the pass when it is activated and closes itself by a timer, so the pass
    // is over when this returns.
    wait.ShowModal();
    // Copied out because the window is destroyed at the end of this block, before the report
    // appears. An empty value does not prove a layout was made: a block too small for one copy
    // shows its own message and also leaves this empty.
    failure = wait.Failure;
  }
  // The pass took its changes back; the user learns why.
  if (failure) ReportUnableToProceed(*failure);
}

// A filled block takes as many copies as fit, so the count has no effect while the box is ticked.
void TContourCutting2014Fm::VBlockFillClick(TObject*) { VBlockCopyCount->SetEnabled(!VBlockFill->Checked()); }

// The block is given either by its size or by columns and rows, and only the pair in use is
// enabled. The disabled width and height are still read by Apply, as the fallback if measuring the
// shapes fails.
void TContourCutting2014Fm::VBlockUseCellsClick(TObject*) {
  const bool cells = VBlockUseCells->Checked();
  VBlockWidth->SetEnabled(!cells);
  VBlockHeight->SetEnabled(!cells);
  VBlockColCount->SetEnabled(cells);
  VBlockRowCount->SetEnabled(cells);
}

void TContourCutting2014Fm::VMarkWithFilenameClick(TObject*) {
  VMarkWithTime->SetEnabled(VMarkWithFilename->Checked());
}

// Enables the fields offered for the chosen method. Disabling does not reset anything: Apply
// passes on the values of disabled fields as well.
void TContourCutting2014Fm::VMethodChange(TObject*) {
  const int m = VMethod->ItemIndex();
  VSize->SetEnabled(m == cmStandard || m == cmMimaki || m == cmPrint || m == cmSimple1);
  VMarkShape->SetEnabled(m == cmMimaki);
  // A range test, so it depends on the numeric order of the constants; a method numbered between
  // these two would be included.
  const bool labelled = m >= cmStandard && m <= cmStandardCutting;
  VOrigin->SetEnabled(labelled);
  VMarkWithTime->SetEnabled(labelled);
  VMarkWithFilename->SetEnabled(labelled);
  VMinDistance->SetEnabled(m == cmRoland || m == cmMimaki);
}

void TContourCutting2014Fm::ecUnitsChange(TObject*) {
  const int unit = ecUnits->ItemIndex();
  // The list position is the unit passed on; with nothing selected the index is negative and the
  // fields keep their units.
  if (unit >= 0) SetSpinEditUnits(this, unit, 1);
}

void RunCreateContourCutting() {
  // Made once; every launch starts it afresh, with nothing assigned.
  TContourCutting2014Fm& form = KeptToolWindow<TContourCutting2014Fm>(
      [](TContourCutting2014Fm& f) { PrepareDialog(f, "Create contour cutting", {.restore = false}); });
  form.ButtonClearClick(&form);
  // A layout made before this launch can no longer be taken back with the window's undo button.
  form.State.Applied = false;
  StoreFormControls(&form, sfDialogFolders);
  // These handlers normally run on a click or change, so they are called here to bring the enabled
  // states and units in line with the controls' present values.
  form.VBlockFillClick(&form);
  form.VBlockUseCellsClick(&form);
  form.ecUnitsChange(&form);
  form.VMarkWithFilenameClick(&form);
  form.VMethodChange(&form);
  // Shown modeless, since the user has to select shapes in the document while the window is open.
  form.Show();
}

TContourCutting2014Fm* ContourCuttingWindow() { return FindToolWindow<TContourCutting2014Fm>(); }

}  // namespace zelk
