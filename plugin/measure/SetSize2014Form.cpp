// The set-size window of tool 41, its launcher and the resizing.

#include "plugin/measure/SetSize2014Form.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Canvas.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapes.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/Options.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

namespace {

// Sides of 0.01 mm or less count as none when the ratio is kept.
constexpr double kNoSide = 0.01;

// --- the pictures of the update buttons ---

constexpr int kImage = 16;
constexpr ColorValue kArrowColor = 0xC07000;

// A double arrow across the picture: 0 horizontal, 1 vertical; 2 a box
// with both.
std::shared_ptr<Bitmap> SizeImage(int kind) {
  // The kind is also the picture's index in ButtonsImageList, because the constructor adds the
  // kinds in the order 0, 1, 2.
  auto bmp = std::make_shared<Bitmap>(kImage, kImage);
  bmp->Fill(0x00000000);  // transparent
  Canvas c(*bmp);
  c.Pen = {kArrowColor, 1};
  auto horizontal = [&c](int y) {
    c.MoveTo(1, y);
    c.LineTo(15, y);
    // Builds both arrow heads from upright strokes that grow away from the tips: with y = 7 they
    // stand at x = 2, 3, 4 on the left and 13, 12, 11 on the right, each reaching one pixel
    // further up and down than the one before.
    for (int d = 1; d <= 3; ++d) {
      c.MoveTo(1 + d, y - d);
      c.LineTo(1 + d, y + d + 1);
      c.MoveTo(14 - d, y - d);
      c.LineTo(14 - d, y + d + 1);
    }
  };
  // The same arrow with the axes exchanged.
  auto vertical = [&c](int x) {
    c.MoveTo(x, 1);
    c.LineTo(x, 15);
    for (int d = 1; d <= 3; ++d) {
      c.MoveTo(x - d, 1 + d);
      c.LineTo(x + d + 1, 1 + d);
      c.MoveTo(x - d, 14 - d);
      c.LineTo(x + d + 1, 14 - d);
    }
  };
  if (kind == 0) horizontal(7);
  if (kind == 1) vertical(7);
  if (kind == 2) {
    c.Pen = {0x808080, 1};
    // A clear brush leaves the inside of the box transparent instead of filling it.
    c.Brush.Style = BrushStyle::Clear;
    c.Rectangle(0, 0, 16, 16);
    // Back from the grey of the box to the arrow colour before the arrows are drawn.
    c.Pen = {kArrowColor, 1};
    horizontal(7);
    vertical(7);
  }
  return bmp;
}

TRadioButton* MakeRadioButton(TForm* form, TWinControl* parent, const char* name, const char* caption, int left,
                              int top, bool checked, int width) {
  auto* r = PlaceControl<TRadioButton>(form, parent, name, left, top, width, 17);
  r->SetCaption(caption);
  r->SetChecked(checked);
  return r;
}

// The tag and the image are separate numbers: Button1Click reads the tag back as the ss mode,
// while the image is an index into the list. "Update only width", for example, has tag 1 and image
// 0.
TButton* MakeImageButton(TForm* form, const char* name, const char* caption, int tag, int image, int top,
                         TImageList* images) {
  TButton* b = MakeButton(form, form, name, caption, 8, top, 284);
  b->SetTag(tag);
  b->Images = images;
  b->SetImageIndex(image);
  return b;
}

}  // namespace

// Works out one shape's new size without touching the host. out is written only when the result is
// true, so a caller must not read it after false.
bool NewShapeSize(int mode, bool lockRatio, const TShapeSize& current, const TShapeSize& target, TShapeSize& out) {
  const double w = current.Width, h = current.Height;
  if (lockRatio && mode == ssWidth) {
    // This test also keeps the division by w below away from zero.
    if (w <= kNoSide) return false;
    // A shape of 200 x 100 with target width 50 becomes 50 x 25, from 50 * 100 / 200. A flat one
    // of 200 x 0 becomes 50 x 0.
    out = h <= kNoSide ? TShapeSize{target.Width, h} : TShapeSize{target.Width, target.Width * h / w};
    return true;
  }
  if (lockRatio && mode == ssHeight) {
    if (h <= kNoSide) return false;
    // The mirrored case: 200 x 100 with target height 50 becomes 100 x 50.
    out = w <= kNoSide ? TShapeSize{w, target.Height} : TShapeSize{target.Height * w / h, target.Height};
    return true;
  }
  // Reached with the ratio unlocked, and for ssBoth also with it locked, so setting both sides
  // ignores the lock. An unknown mode changes nothing.
  switch (mode) {
    case ssWidth: out = {target.Width, h}; return true;
    case ssHeight: out = {w, target.Height}; return true;
    case ssBoth: out = target; return true;
    default: return false;
  }
}

// --- the window ---

TSetSize2014Fm::TSetSize2014Fm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "SetSize2014Fm", .caption = kZelkCaption, .clientWidth = 300, .clientHeight = 343});

  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Search shapes", 8, 6, 284, 200);
  T_PanelSetSizeMax = MakeRadioButton(this, GroupBox1, "T_PanelSetSizeMax", "Maximum size", 12, 20, true, 260);
  T_PanelSetSizeMin = MakeRadioButton(this, GroupBox1, "T_PanelSetSizeMin", "Minimum size", 12, 42, false, 260);
  T_PanelSetSizeSpec = MakeRadioButton(this, GroupBox1, "T_PanelSetSizeSpec", "Specify size", 12, 64, false, 260);
  Label1 = MakeRowLabel(this, GroupBox1, "Label1", "Width", 30, 90, 96);
  SpecWidth = MakeSpinEdit(this, GroupBox1, "SpecWidth", 130, 90, vtFloat, 2, 0.0001, 10000, 1000, true, 140);
  Label2 = MakeRowLabel(this, GroupBox1, "Label2", "Height", 30, 118, 96);
  SpecHeight = MakeSpinEdit(this, GroupBox1, "SpecHeight", 130, 118, vtFloat, 2, 0.0001, 10000, 1000, true, 140);
  Label3 = MakeRowLabel(this, GroupBox1, "Label3", "Units", 30, 146, 96);
  ecUnits = MakeComboBox(this, GroupBox1, "ecUnits", 130, 146, 140, {"mm", "M", "inch"}, 0);
  ecUnits->Style = TComboBoxStyle::csDropDownList;
  T_PanelLockRatio = MakeCheckBox(this, GroupBox1, "T_PanelLockRatio", "Lock ratio", 12, 175, false, 260);

  ButtonsImageList = Make<TImageList>();
  ButtonsImageList->SetName("ButtonsImageList");
  // The order must match the image numbers given to the three buttons below.
  for (int i = 0; i < 3; ++i) ButtonsImageList->Images.push_back(SizeImage(i));
  Button3 = MakeImageButton(this, "Button3", "Update size", ssBoth, 2, 214, ButtonsImageList);
  Button1 = MakeImageButton(this, "Button1", "Update only width", ssWidth, 0, 244, ButtonsImageList);
  Button2 = MakeImageButton(this, "Button2", "Update only height", ssHeight, 1, 274, ButtonsImageList);
  ButtonClose = MakeButton(this, this, "ButtonClose", "Close", 217, 312);

  // One handler serves all three buttons; their tags tell it what to set.
  for (TButton* b : {Button3, Button1, Button2}) b->OnClick = [this](TObject* s) { Button1Click(s); };
  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  ButtonClose->OnClick = [this](TObject* s) { ButtonCloseClick(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TSetSize2014Fm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

// Closing is the point where the inputs are saved, whether by the button or by Escape.
void TSetSize2014Fm::FormClose(TObject*, TCloseAction&) { StoreFormControls(this, sfWrite); }

void TSetSize2014Fm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) Close();
}

// The sender must be one of the update buttons, as its tag is taken as the mode unchecked. The
// inputs are read at each click, so the window can stay open for several runs.
void TSetSize2014Fm::Button1Click(TObject* sender) {
  const int mode = static_cast<int>(static_cast<TComponent*>(sender)->Tag());
  const TSetSizeParams params = Params();
  RunOrReport([&] { SetShapesSize(params, mode); });
}

// The 2 is the number of decimals, as given to SpecWidth and SpecHeight when they are made.
void TSetSize2014Fm::ecUnitsChange(TObject*) { SetSpinEditUnits(this, ecUnits->ItemIndex(), 2); }

void TSetSize2014Fm::ButtonCloseClick(TObject*) { Close(); }

TSetSizeParams TSetSize2014Fm::Params() const {
  TSetSizeParams p;
  // Maximum is what remains when neither of the other two choices is checked.
  p.Source = T_PanelSetSizeMin->Checked()    ? TSetSizeSource::Minimum
             : T_PanelSetSizeSpec->Checked() ? TSetSizeSource::Specified
                                             : TSetSizeSource::Maximum;
  p.SpecWidth = SpecWidth->Value();
  p.SpecHeight = SpecHeight->Value();
  p.LockRatio = T_PanelLockRatio->Checked();
  return p;
}

void RunSetSize() {
  // A window that is already up is only raised; its inputs are not read again from the settings.
  if (RaiseToolWindow<TSetSize2014Fm>()) return;
  // Scaled and translated once, when it is made.
  TSetSize2014Fm& form =
      KeptToolWindow<TSetSize2014Fm>([](TSetSize2014Fm& f) { PrepareDialog(f, "Set size", {.restore = false}); });
  // Restoring is switched off in PrepareDialog above, which runs only when the window is made;
  // doing it here covers a kept window that is shown again as well.
  StoreFormControls(&form, sfDialogFolders);
  // Brings the spin edits in line with the restored units, also if restoring raised no change
  // event.
  form.ecUnitsChange(&form);
  form.Show();
}

TSetSize2014Fm* SetSizeWindow() { return FindToolWindow<TSetSize2014Fm>(); }

// --- the work ---

void SetShapesSize(const TSetSizeParams& params, int mode) {
  THostState state;
  GetHostState(state);
  // Left before the edit is opened, so an empty selection makes no undo step.
  if (!state.HasSelection) return;
  // Start values beyond real sizes, so that the first shape measured replaces them on both sides.
  TShapeSize largest{-2147483647.0, -2147483647.0}, smallest{2147483647.0, 2147483647.0};
  // Millimetres; sizes change about each shape's centre.
  EditProtocol edit("SetSize", HostRefPoint::Center, true);
  const HostShapesRef selected = HostShapeShapes(HostSelectionShape(HostApp));
  std::vector<HostShapeRef> shapes;
  // The host counts from 1. The shapes are gathered first, so both passes below go over the same
  // list.
  for (int i = 1, n = HostShapesCount(selected); i <= n; ++i) shapes.push_back(HostShapesItem(selected, i));
  if (params.Source == TSetSizeSource::Specified) {
    // Only largest is filled, because the choice of target below takes it for everything but
    // Minimum.
    largest = {params.SpecWidth, params.SpecHeight};
  } else {
    for (const HostShapeRef& shape : shapes) {
      const double w = HostGetSizeWidth(shape), h = HostGetSizeHeight(shape);
      // Width and height are compared separately, so the target may be the size of no single
      // shape: 100 x 20 and 40 x 60 give 100 x 60 as the largest and 40 x 20 as the smallest.
      largest = {std::max(largest.Width, w), std::max(largest.Height, h)};
      smallest = {std::min(smallest.Width, w), std::min(smallest.Height, h)};
    }
  }
  const TShapeSize target = params.Source == TSetSizeSource::Minimum ? smallest : largest;
  // A second pass, because the target is known only after all shapes were measured, and resizing
  // during the first would change what is measured.
  for (const HostShapeRef& shape : shapes) {
    const TShapeSize current{HostGetSizeWidth(shape), HostGetSizeHeight(shape)};
    TShapeSize size;
    // A shape that keeps its size costs no host call.
    if (NewShapeSize(mode, params.LockRatio, current, target, size)) HostSetSize(shape, size.Width, size.Height);
  }
  edit.Close();
}

}  // namespace zelk
