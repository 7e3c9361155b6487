// The dialog of tool 34 and its launcher; the work is in
// SeparateCurve2014Work.cpp.

#include "plugin/measure/SeparateCurve2014Form.h"

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Canvas.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/Options.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/measure/SeparateCurve2014ProgressForm.h"

namespace zelk {

namespace {

// Both pictures share this size, so MakePicture can place either one on the same spot of the
// dialog.
constexpr int kPictureWidth = 250, kPictureHeight = 80;

// A letter-like closed outline for the pictures: a rounded "S" band.
std::vector<PixelPoint> PictureOutline(int left, int top) {
  std::vector<PixelPoint> out;
  constexpr int n = 48;
  // The loop runs to n inclusive, giving 49 points: angle 2 pi repeats angle 0, which closes the
  // outline when it is drawn as a polyline.
  for (int i = 0; i <= n; ++i) {
    const double a = 2 * std::numbers::pi * i / n;
    const double x = 38 * std::cos(a) + 10 * std::sin(2 * a);
    const double y = 30 * std::sin(a);
    out.push_back({left + static_cast<int32_t>(std::lround(x)), top + static_cast<int32_t>(std::lround(y))});
  }
  return out;
}

// Method 0: the outline with the horizontal cutting lines one block apart
// and the block height marked beside it.
std::shared_ptr<Bitmap> BlockHeightPicture() {
  auto bmp = std::make_shared<Bitmap>(kPictureWidth, kPictureHeight);
  Canvas c(*bmp);
  c.Brush.Color = ColorWhite;
  c.FillRect({0, 0, kPictureWidth, kPictureHeight});
  c.Pen = {ColorBlack, 2};
  const auto outline = PictureOutline(110, 40);
  c.Polyline(outline);
  c.Pen = {ColorRed, 1, PenStyle::Dash};
  // The lines stand 15 pixels apart, and the blue bar further right spans the first two, 25 to 40,
  // so that it measures exactly one block.
  for (int y : {25, 40, 55}) {
    c.MoveTo(55, y);
    c.LineTo(166, y);
  }
  c.Pen = {ColorBlue, 1};
  c.MoveTo(190, 25);
  c.LineTo(190, 41);
  for (int y : {25, 40}) {
    c.MoveTo(185, y);
    c.LineTo(196, y);
  }
  // The letter L beside it, drawn as two strokes.
  c.MoveTo(200, 27);
  c.LineTo(200, 37);
  c.LineTo(206, 37);
  return bmp;
}

// Method 1: an open curve with a cut every piece length along it.
std::shared_ptr<Bitmap> CurveLengthPicture() {
  auto bmp = std::make_shared<Bitmap>(kPictureWidth, kPictureHeight);
  Canvas c(*bmp);
  c.Brush.Color = ColorWhite;
  c.FillRect({0, 0, kPictureWidth, kPictureHeight});
  std::vector<PixelPoint> wave;
  // The sine runs a little over one period: at x = 230 its argument is 210 / 33, about 6.36,
  // against 6.28 for a full turn.
  for (int x = 20; x <= 230; x += 2)
    wave.push_back({x, 40 - static_cast<int32_t>(std::lround(22 * std::sin((x - 20) / 33.0)))});
  c.Pen = {ColorBlack, 2};
  c.Polyline(wave);
  // Marks at equal lengths along the polyline.
  c.Pen = {ColorRed, 2};
  double along = 0;
  const double step = 60;
  double next = 0;
  // Walks the polyline with the length covered so far in along and the position of the next mark
  // in next. As next starts at 0, the first mark falls on the start of the curve, then at 60, 120
  // and so on.
  for (size_t i = 1; i < wave.size(); ++i) {
    const double dx = wave[i].X - wave[i - 1].X, dy = wave[i].Y - wave[i - 1].Y;
    const double len = std::hypot(dx, dy);
    while (next <= along + len) {
      // The fraction of this segment at which the mark lies. Neighbouring points differ by 2 in x,
      // so len is never zero here.
      const double f = (next - along) / len;
      const double x = wave[i - 1].X + f * dx, y = wave[i - 1].Y + f * dy;
      // The segment's direction turned by a right angle and scaled to 7 pixels, so a mark crosses
      // the curve squarely and is about 14 pixels long.
      const double nx = -dy / len * 7, ny = dx / len * 7;
      c.MoveTo(static_cast<int32_t>(std::lround(x - nx)), static_cast<int32_t>(std::lround(y - ny)));
      c.LineTo(static_cast<int32_t>(std::lround(x + nx)), static_cast<int32_t>(std::lround(y + ny)));
      next += step;
    }
    along += len;
  }
  return bmp;
}

// The two pictures are laid on top of each other; MethodChange decides which one is seen.
TImage* MakePicture(TForm* form, const char* name, std::shared_ptr<Bitmap> picture) {
  auto* image = PlaceControl<TImage>(form, form, name, 10, 50, kPictureWidth, kPictureHeight);
  image->Center = true;
  image->Stretch = true;  // grows with the form scale
  image->Proportional = true;
  image->Picture = std::move(picture);
  image->PictureChanged();
  return image;
}

}  // namespace

TSeparateCurveFm::TSeparateCurveFm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "SeparateCurveFm", .caption = kZelkCaption, .clientWidth = 270, .clientHeight = 303});

  // The order of the items is the meaning of TSeparateCurveRun::Method: index 0 is block height,
  // index 1 curve length. MethodChange and RunSeparateCurve rely on it.
  Method = MakeComboBox(this, this, "Method", 10, 8, 250, {"Block height", "Curve length"}, 0);
  Method->Style = TComboBoxStyle::csOwnerDrawFixed;
  // High enough for two lines of text, as MethodDrawItem writes the second one half an item down.
  Method->ItemHeight = 34;
  Method->SetHeight(40);

  Image0 = MakePicture(this, "Image0", BlockHeightPicture());
  Image1 = MakePicture(this, "Image1", CurveLengthPicture());
  Image1->SetVisible(false);

  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Options", 10, 140, 250, 118);
  Label1 = MakeRowLabel(this, GroupBox1, "Label1", "Height/Length", 10, 22, 110);
  BlockLength = MakeSpinEdit(this, GroupBox1, "BlockLength", 126, 22, vtFloat, 0, 1, 10000, 1000, true, 112);
  BlockLength->Increment = 1;
  LeaveOriginal = MakeCheckBox(this, GroupBox1, "LeaveOriginal", "Leave original", 10, 56, false, 228);
  Label2 = MakeRowLabel(this, GroupBox1, "Label2", "Units", 10, 82, 110);
  ecUnits = MakeComboBox(this, GroupBox1, "ecUnits", 126, 82, 112, {"mm", "M", "inch"}, 0);
  ecUnits->Style = TComboBoxStyle::csOwnerDrawFixed;

  MakeButtonRow(this, this, 97, 268, {{Button1, "Button1", "OK", mrOk}});
  Button1->Default = true;

  // The handlers are set before DoCreate, so that OnCreate is in place when it runs.
  Method->OnChange = [this](TObject* s) { MethodChange(s); };
  Method->OnDrawItem = [this](TWinControl* c, int i, Bitmap& item, TOwnerDrawState st) {
    MethodDrawItem(c, i, item, st);
  };
  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TSeparateCurveFm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepWindowGrowOne); }

// Key 27 is Escape. Closing this way does not give mrOk, so the launcher neither stores the
// settings nor cuts.
void TSeparateCurveFm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) Close();
}

void TSeparateCurveFm::MethodChange(TObject*) {
  Image0->SetVisible(Method->ItemIndex() == 0);
  Image1->SetVisible(Method->ItemIndex() == 1);
}

// Draws an item in two lines: the translated word "Method" above, the item's own name in bold
// below. The bitmap holds just this item, so positions count from its own corner.
void TSeparateCurveFm::MethodDrawItem(TWinControl*, int index, Bitmap& item, TOwnerDrawState state) {
  const bool chosen = (state & odSelected) != 0;
  Canvas& c = FillListItem(item, chosen);
  const PixelRect rect{0, 0, item.Width(), item.Height()};
  c.Brush.Style = BrushStyle::Clear;
  c.Font.Name = Method->Font().Name;
  c.Font.Height = Method->Font().Height;
  c.Font.Color = chosen ? ColorWhite : ColorBlack;
  c.Font.Bold = false;
  c.TextOut(rect.Left + 5, rect.Top + 2, TranslateText("Method"));
  // Without a valid item only the upper line is drawn; the check also guards the list access
  // below.
  if (index < 0 || index >= Method->Items().Count()) return;
  c.Font.Bold = true;
  // With an item height of 34 the name starts at 2 + 17 = 19.
  c.TextOut(rect.Left + 5, rect.Top + 2 + Method->ItemHeight / 2, Method->Items()[index]);
}

// The 0 is the number of decimals, the same as BlockLength is made with.
void TSeparateCurveFm::ecUnitsChange(TObject*) { SetSpinEditUnits(this, ecUnits->ItemIndex(), 0); }

void RunSeparateCurve() {
  auto form = std::make_unique<TSeparateCurveFm>();
  PrepareDialog(*form, "Separate curve");
  // Both handlers are called by hand so that the units and the picture fit the current choices
  // before the dialog is seen, even if no change event was raised.
  form->ecUnitsChange(form.get());
  form->MethodChange(form.get());
  if (form->ShowModal() != mrOk) return;

  // Settings are stored only after OK, and while the form with its controls still exists.
  StoreFormControls(form.get(), sfWrite);
  TSeparateCurveRun run;
  // An index other than 1, also -1 for no choice, counts as block height.
  run.Method = form->Method->ItemIndex() == 1 ? 1 : 0;
  run.LeaveOriginal = form->LeaveOriginal->Checked();
  run.BlockLength = form->BlockLength->Value();
  // The run now holds copies of all the inputs, so the dialog can go before the work starts.
  form.reset();

  auto progress = std::make_unique<TSeparateCurveProgressFm>();
  // The progress window only borrows the run. It must be set before ShowModal, since activation
  // starts the work, and it outlives the window's use of it because ShowModal returns first.
  progress->Run = &run;
  progress->ShowModal();
}

}  // namespace zelk
