// Effect 9, "Circles fill": its dialog, launcher and picture.

#include "plugin/effects/FX09_CircleFillForm.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Canvas.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/ShapesClassShapes.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/effects/FX09_CircleFill.h"

namespace zelk {

namespace {

// Builds the dialog in code, copies its fields into the shared CircleFillState and starts the fill
// from the buttons. The launcher puts the collected shapes and the open form into that state, and
// the button handlers and the settings reader find them there. Busy is set around a running fill
// so that the buttons ignore clicks meanwhile, and Applied says that a fill stands in the document
// and can be undone. The settings have to be read before a fill is computed, because the handlers
// pass on only the shapes.
constexpr int kClientWidth = 295, kClientHeight = 339;
constexpr int kPictureLeft = 8, kPictureTop = 6, kPictureWidth = 279, kPictureHeight = 60;
constexpr int kGroupTop = 70, kGroupWidth = 279;
constexpr int kLabelLeft = 10, kLabelWidth = 135, kFieldLeft = 150, kFieldWidth = 118;
constexpr int kRow = 24;

// Takes back the fill of the last Apply or OK in one undo step.
void UndoLastFill() {
  // Callers run this inside RunOrReport and clear Applied only after it returns, so an undo that
  // throws leaves Applied set and can be tried again.
  const HostDocumentRef document = HostActiveDocument(HostApp);
  HostNeed(document, "document");
  HostUndo(document, 1);
}

}  // namespace

TFXCircleFillFm::TFXCircleFillFm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "FXCircleFillFm",
                         .caption = kZelkCaption,
                         .clientWidth = kClientWidth,
                         .clientHeight = kClientHeight});
  // The picture is drawn at twice the control's size, 558 by 120, and stretched down to 279 by 60.
  Image1 = PlaceControl<TImage>(this, this, "Image1", kPictureLeft, kPictureTop, kPictureWidth, kPictureHeight);
  Image1->Center = true;
  Image1->Stretch = true;
  Image1->Proportional = true;
  Image1->Picture = CircleFillPicture(2 * kPictureWidth, 2 * kPictureHeight);
  Image1->PictureChanged();

  // The height is given as 0 here because it depends on the rows; SetHeight supplies it once the
  // last row is placed.
  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Circles fill", 8, kGroupTop, kGroupWidth, 0);
  Label1 = MakeLabel(this, GroupBox1, "Label1", "Options", kLabelLeft, 16, kLabelWidth);
  // Builds one label and field pair: the label comes back through the reference parameter, the
  // field as the result. The length flag is true for the sizes and the distance and false for the
  // step count, which is a plain number without a unit.
  const auto row = [&](const char* labelName, const char* caption, TLabel*& label, const char* name, int top,
                       TZelkValueType type, double minValue, double maxValue, double value, bool length) {
    label = MakeRowLabel(this, GroupBox1, labelName, caption, kLabelLeft, top, kLabelWidth);
    return MakeSpinEdit(this, GroupBox1, name, kFieldLeft, top, type, type == vtFloat ? 2 : 0, minValue, maxValue,
                        value, length, kFieldWidth);
  };
  // From here top runs down the group: fields at 34, 58, 82 and 106, check boxes at 132 and 152,
  // units at 174. That gives a group height of 203, a progress bar at 279 and buttons at 307,
  // within the client height of 339. A new row moves everything below it, so kClientHeight has to
  // follow.
  int top = 34;
  CircleMin = row("CircleMinLabel", "Minimum size", CircleMinLabel, "CircleMin", top, vtFloat, 0.01, 1000, 1.0, true);
  CircleMax = row("CircleMaxLabel", "Maximum size", CircleMaxLabel, "CircleMax", top += kRow, vtFloat, 0.02, 1000, 5.0,
                  true);
  CircleStep = row("CircleStepLabel", "Step count", CircleStepLabel, "CircleStep", top += kRow, vtInteger, 2, 256, 2,
                   false);
  CircleDist = row("CircleDistLabel", "Minimum distance", CircleDistLabel, "CircleDist", top += kRow, vtFloat, 0, 100,
                   1.0, true);
  CircleIgnoreEdges =
      MakeCheckBox(this, GroupBox1, "CircleIgnoreEdges", "Ignore edges", kLabelLeft, top += kRow + 2, false, 250);
  CircleRandomStoneSize = MakeCheckBox(this, GroupBox1, "CircleRandomStoneSize", "Always random size", kLabelLeft,
                                       top += 20, false, 250);
  top += 22;
  UnitsLabel = MakeRowLabel(this, GroupBox1, "UnitsLabel", "Units", kLabelLeft, top, kLabelWidth);
  ecUnits = MakeComboBox(this, GroupBox1, "ecUnits", kFieldLeft, top, kFieldWidth, {"mm", "M", "inch"}, 0);
  ecUnits->Style = TComboBoxStyle::csDropDownList;
  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  const int groupHeight = top + 21 + 8;
  GroupBox1->SetHeight(groupHeight);

  const int progressTop = kGroupTop + groupHeight + 6;
  ProgressBar1 = PlaceControl<TProgressBar>(this, this, "ProgressBar1", 8, progressTop, kGroupWidth, 16);
  const int buttonsTop = progressTop + 16 + 12;
  // The buttons are placed from the right edge with a margin of 8, a width of 75 and gaps of 8,
  // which puts their left sides at 46, 129 and 212.
  Button2 = MakeButton(this, this, "Button2", "OK", kClientWidth - 8 - 3 * 75 - 2 * 8, buttonsTop);
  Button3 = MakeButton(this, this, "Button3", "Cancel", kClientWidth - 8 - 2 * 75 - 8, buttonsTop);
  Button4 = MakeButton(this, this, "Button4", "Apply", kClientWidth - 8 - 75, buttonsTop);
  Button2->OnClick = [this](TObject* s) { Button2Click(s); };
  Button3->OnClick = [this](TObject* s) { Button3Click(s); };
  Button4->OnClick = [this](TObject* s) { Button4Click(s); };

  // The handlers are attached before DoCreate, so that FormCreate is in place by then.
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  DoCreate();
}

void TFXCircleFillFm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

// Key 27 is Esc. It ends the dialog without the undo that Button3Click does, which is why the
// circles stay.
void TFXCircleFillFm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) SetModalResult(mrCancel);
}

void TFXCircleFillFm::ecUnitsChange(TObject*) {
  const int unit = ecUnits->ItemIndex();
  // An index outside the three units, such as -1 for no selection, leaves the fields as they are.
  if (unit >= 0 && unit <= 2) SetSpinEditUnits(this, unit, 2);
}

void TFXCircleFillFm::SetProgress(int percent) { ProgressBar1->SetPosition(percent); }

// Replaces the previous fill. The new one starts only if the undo succeeded, so that fresh circles
// are not laid over the old ones; with nothing applied, undone starts out true and the undo is
// skipped.
void TFXCircleFillFm::Button4Click(TObject*) {
  TCircleFillState& s = CircleFillState();
  // A click while a fill runs (it lets window messages through) neither
  // starts another nor changes the running one's values.
  if (s.Busy || !s.Shapes) return;
  ReadCircleFillSettings();
  s.Busy = true;
  bool undone = !s.Applied;
  if (s.Applied) {
    undone = RunOrReport([&] {
      UndoLastFill();
      s.Applied = false;
    });
  }
  if (undone) ComputeCircleFill(*s.Shapes, 0);
  s.Busy = false;
}

void TFXCircleFillFm::Button2Click(TObject*) {
  TCircleFillState& s = CircleFillState();
  // A click while a fill runs (it lets window messages through) neither
  // starts another nor changes the running one's values.
  if (s.Busy || !s.Shapes) return;
  ReadCircleFillSettings();
  s.Busy = true;
  // With Applied set the computation is skipped, so OK after Apply keeps the circles as they stand
  // even if a field has changed since.
  const bool done = s.Applied || ComputeCircleFill(*s.Shapes, 0);
  s.Busy = false;
  // A fill that failed has said why; the dialog stays, so that Cancel can
  // take back what it wrote.
  if (done) SetModalResult(mrOk);
}

// If the undo fails, the handler returns before the modal result is set: the dialog stays open and
// Applied stays true.
void TFXCircleFillFm::Button3Click(TObject*) {
  TCircleFillState& s = CircleFillState();
  if (s.Busy) return;
  if (s.Applied && !RunOrReport([&] {
        UndoLastFill();
        s.Applied = false;
      }))
    return;
  SetModalResult(mrCancel);
}

void ReadCircleFillSettings() {
  TCircleFillState& s = CircleFillState();
  const TFXCircleFillFm* f = s.Form;
  if (!f) return;
  // The lower limit of 0.1 applies to the diameters, before they are halved into radii. Taking the
  // min and max afterwards lets the two fields be entered in either order.
  const double a = std::max(f->CircleMin->Value(), 0.1), b = std::max(f->CircleMax->Value(), 0.1);
  const double lo = std::min(a, b) / 2, hi = std::max(a, b) / 2;
  const int32_t n = static_cast<int32_t>(std::trunc(f->CircleStep->Value()));
  s.Params.CircDist = f->CircleDist->Value();
  s.Params.IgnoreEdge = f->CircleIgnoreEdges->Checked();
  s.Params.AlwaysRandomR = f->CircleRandomStoneSize->Checked();
  s.Params.Count = std::max(n, 0);
  s.Params.Circle.resize(static_cast<size_t>(s.Params.Count));
  // With sizes 1.0 and 5.0 and two steps, lo is 0.5 and hi is 2.5, giving radii 1.5 and 2.5: the
  // last is always hi. A step count of 0 or less gives Count 0, so the loop never divides by n.
  for (int32_t i = 0; i < s.Params.Count; ++i)
    s.Params.Circle[static_cast<size_t>(i)] = {i, lo + (hi - lo) * (i + 1) / n};
}

void RunFXCircleFill() {
  TCircleFillState& s = CircleFillState();
  // An Applied left over from an earlier dialog would let Cancel undo a step that this one did not
  // make.
  s.Busy = s.Prepared = s.Applied = false;
  auto shapes = std::make_unique<TZelkShapes>();
  s.Shapes = shapes.get();
  // Declared after shapes and so destroyed before it: the state's pointer is cleared before the
  // shapes are freed, on the early return and on an exception too.
  struct Reset {
    ~Reset() {
      CircleFillState().Shapes = nullptr;
      CircleFillState().Form = nullptr;
    }
  } reset;
  shapes->CollectDataFromSelection(false);
  if (shapes->ShapeCount() < 1) return;
  auto form = std::make_unique<TFXCircleFillFm>();
  s.Form = form.get();
  PrepareDialog(*form, "Effects");
  // The combo box got its first selection before its OnChange was attached, so the starting unit
  // is applied by hand.
  form->ecUnitsChange(form.get());
  form->ShowModal();
}

std::shared_ptr<Bitmap> CircleFillPicture(int width, int height) {
  auto bitmap = std::make_shared<Bitmap>(width, height);
  Canvas& c = bitmap->GetCanvas();
  // The drawing is laid out on a 279 by 60 area centred at (139.5, 30). The smaller ratio makes it
  // fit both ways without distortion: at 558 by 120, k is 2 and X(100) is 279 - 79 = 200.
  const double k = std::min(width / 279.0, height / 60.0);
  const auto X = [&](double x) { return static_cast<int32_t>(std::lround(width / 2.0 + (x - 139.5) * k)); };
  const auto Y = [&](double y) { return static_cast<int32_t>(std::lround(height / 2.0 + (y - 30) * k)); };
  // A letter "L" drawn in outline, and circles of three sizes inside it,
  // none touching the outline or one another.
  const PixelPoint outline[] = {{X(100), Y(4)},  {X(122), Y(4)},  {X(122), Y(40)},
                                {X(178), Y(40)}, {X(178), Y(56)}, {X(100), Y(56)}};
  c.Brush.Color = ColorWhite;
  c.Pen.Color = ColorBlack;
  c.Pen.Width = std::max(1, static_cast<int32_t>(std::lround(k)));
  c.Polygon(outline);
  c.Brush.Color = 0xB06010;  // BGR: a deep blue
  c.Pen.Color = 0xB06010;
  struct Dot {
    double x, y, r;
  };
  const Dot dots[] = {{111, 12, 5},  {111, 24, 4.5}, {110.5, 34, 3.5}, {111, 46, 5},  {122, 47.5, 5},
                      {133, 48.5, 4}, {142, 47, 3.5}, {151, 48, 5},    {161, 47.5, 3.5}, {170, 48, 4.5},
                      {117.5, 40.5, 2}, {104, 52, 1.5}, {139, 53.5, 1.5}, {156, 43, 1.5}};
  // Ellipse takes the corners of the bounding box, so centre and radius are turned into two
  // opposite corners.
  for (const Dot& d : dots) c.Ellipse(X(d.x - d.r), Y(d.y - d.r), X(d.x + d.r), Y(d.y + d.r));
  return bitmap;
}

}  // namespace zelk
