// Effect 11, "Fit to path": its dialog, launcher and the placing.

#include "plugin/effects/FX11_AlongCurveForm.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/base/Random.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostView.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Options.h"
#include "plugin/core/ShapesClassShapes.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

namespace {

constexpr int kClientWidth = 260;
constexpr int kLabelLeft = 10, kLabelWidth = 90, kFieldLeft = 100, kFieldWidth = 134;

// The path's length: its paths one after another.
double PathLength(TZelkOneShape& path) {
  double length = 0;
  for (int32_t i = 0; i < path.Curve().PathCount(); ++i) length += path.Curve().GetPath(i).Length();
  return length;
}

}  // namespace

// Finds the path that holds the distance, then puts the shape at the remaining distance along it.
// Positions refer to the document's reference point, which FitSelectionToPath sets to the centre
// beforehand. An empty path leaves the shape where it is.
void PlaceShapeOnPath(const HostShapeRef& shape, double distance, TZelkShapes& path, const TFitToPathChoice& choice) {
  if (path.ShapeCount() < 1) return;
  TZelkOneCurve& curve = path.GetShape(0).Curve();
  const int32_t count = curve.PathCount();
  if (count < 1) return;
  // The path holding the distance, else the last one.
  double before = 0;
  // Covers a distance equal to the full length, which the half-open test below matches to no path.
  // With lengths 30 and 50, distance 40 falls on the second path at 10, and 80 on its end at 50.
  int32_t used = count - 1;
  for (int32_t i = 0; i < count; ++i) {
    const double length = curve.GetPath(i).Length();
    if (distance >= before && distance < before + length) {
      used = i;
      break;
    }
    // The last length is left out, so that in the fallback the distance is still measured from the
    // start of the last path.
    if (i + 1 < count) before += length;
  }
  TZelkOnePath& p = curve.GetPath(used);
  double x = 0, y = 0;
  p.GetPointPositionAt_New(x, y, distance - before);
  const double angle = p.GetTangentAt_New(distance - before);
  double dx = 0, dy = 0;
  if (choice.UseRotationCenter) {
    // How far the rotation centre lies from the shape's position. Subtracting it below puts the
    // rotation centre on the path instead of the shape's middle.
    dx = HostGetRotationCenterX(shape) - HostGetPositionX(shape);
    dy = HostGetRotationCenterY(shape) - HostGetPositionY(shape);
  }
  HostSetPosition(shape, x - dx, y - dy);
  if (choice.Rotate == TFitRotate::No) return;
  if (!choice.UseRotationCenter) HostShapeSetPoint124(shape, HostGetPositionX(shape), HostGetPositionY(shape));
  HostSetRotationAngle(shape, choice.Rotate == TFitRotate::AlongCurve ? angle : Random(360));
}

// Needs at least two selected shapes, the path and one to place, which RunFXAlongCurve checks. The
// caller's path object is emptied and refilled with the approximated path; all distances are
// measured on that.
void FitSelectionToPath(const TFitToPathChoice& choice, TZelkShapes& path,
                        const std::function<void(double)>& progress) {
  const HostDocumentRef document = HostActiveDocument(HostApp);
  HostNeed(document, "document");
  CommandGroupScope group(document, "edge");
  DocumentUnitScope mm(document);
  ReferencePointScope centre(document, HostRefPoint::Center);
  OptimizationScope optimize(HostApp);

  const HostShapesRef selected = HostShapeShapes(HostSelectionShape(HostApp));
  const int N = HostShapesCount(selected);
  // The shapes in the order they go along the path; item 1 is the path.
  std::vector<HostShapeRef> shapes;
  // The selection lists the last selected shape first, so counting down places the shapes in the
  // order they were selected.
  for (int i = N; i >= 2; --i) shapes.push_back(HostShapesItem(selected, i));
  path.Clear();
  path.AddShapeFromCDR(HostShapesItem(selected, 1), false);
  path.ApproximateShapes(10, true);
  TZelkOneShape& line = path.GetShape(0);
  const double E = PathLength(line);
  const int n = N - 1;
  const bool closed = line.Curve().PathCount() > 0 && line.Curve().GetPath(0).Closed();
  // The number of gaps. On an open path of 100, five shapes have 4 gaps and sit at 0, 25, 50, 75
  // and 100. On a closed one they have 5 and sit at 0 to 80, as 100 would be the first place
  // again. At least 1, so a single shape does not divide by zero.
  const int L = std::max(closed ? n : n - 1, 1);
  const auto tell = [&](int i) {
    if (progress) progress(100.0 * i / n);
  };
  if (choice.Distribute == TFitDistribute::Center) {
    for (int i = 0; i < n; ++i) {
      tell(i);
      PlaceShapeOnPath(shapes[static_cast<size_t>(i)], E * i / L, path, choice);
    }
  } else {
    // Taken before the first shape is placed, as turning a shape could change its measured width
    // and upset the later gaps.
    std::vector<double> widths;
    for (const HostShapeRef& s : shapes) widths.push_back(HostGetSizeWidth(s));
    double S = 0;
    for (double w : widths) S += w;
    // On an open path the first and last shapes are centred on its ends, so half of each lies
    // beyond it. Widths 10, 20, 10 on a length of 100 leave 30, a gap of 35 and places 0, 50 and
    // 100. A sum larger than the path makes the gap negative, and the shapes overlap.
    if (!closed) S -= widths.front() / 2 + widths.back() / 2;
    const double gap = (E - S) / L;
    double at = 0;
    for (int i = 0; i < n; ++i) {
      if (i > 0) at += widths[static_cast<size_t>(i - 1)] / 2 + gap + widths[static_cast<size_t>(i)] / 2;
      tell(i);
      PlaceShapeOnPath(shapes[static_cast<size_t>(i)], at, path, choice);
    }
  }
  centre.Restore();
  mm.Restore();
  group.Close();
  optimize.Restore();
}

// --- the dialog ---

TFX11_AlongCurveFm::TFX11_AlongCurveFm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "FX11_AlongCurveFm", .caption = kZelkCaption, .clientWidth = kClientWidth});
  const int groupWidth = kClientWidth - 16;
  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Parameters", 8, 6, groupWidth, 0);
  int top = 22;
  DistributeLabel = MakeRowLabel(this, GroupBox1, "DistributeLabel", "Distribute", kLabelLeft, top, kLabelWidth);
  // ButtonOKClick reads this list and the next by index, so the order of their entries must not
  // change on its own.
  FDistribute = MakeComboBox(this, GroupBox1, "FDistribute", kFieldLeft, top, kFieldWidth, {"center", "spacing"}, 0);
  FDistribute->Style = TComboBoxStyle::csDropDownList;
  top += 28;
  RotateLabel = MakeRowLabel(this, GroupBox1, "RotateLabel", "Rotate", kLabelLeft, top, kLabelWidth);
  FRotate = MakeComboBox(this, GroupBox1, "FRotate", kFieldLeft, top, kFieldWidth, {"no", "along curve", "random"}, 0);
  FRotate->Style = TComboBoxStyle::csDropDownList;
  top += 30;
  FUseRotationCenter = MakeCheckBox(this, GroupBox1, "FUseRotationCenter", "Use rotation center", kLabelLeft, top,
                                    false, groupWidth - 2 * kLabelLeft);
  const int groupHeight = top + 20 + 10;
  GroupBox1->SetHeight(groupHeight);
  const int progressTop = 6 + groupHeight + 8;
  ProgressBar1 = PlaceControl<TProgressBar>(this, this, "ProgressBar1", 8, progressTop, groupWidth, 16);
  const int buttonsTop = progressTop + 16 + 12;
  ButtonOK = MakeButton(this, this, "ButtonOK", "Apply", kClientWidth - 8 - 75, buttonsTop);
  ButtonOK->OnClick = [this](TObject* s) { ButtonOKClick(s); };
  SetClientHeight(buttonsTop + 25 + 8);

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  DoCreate();
}

void TFX11_AlongCurveFm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

void TFX11_AlongCurveFm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) SetModalResult(mrCancel);
}

void TFX11_AlongCurveFm::ButtonOKClick(TObject*) {
  // A click while the shapes are being placed (window messages run
  // meanwhile) starts nothing.
  if (RunOnce || !PathShapes) return;
  // Stays set: this click ends by closing the dialog, and each launch makes a new one.
  RunOnce = true;
  TFitToPathChoice choice;
  choice.Distribute = FDistribute->ItemIndex() == 1 ? TFitDistribute::Spacing : TFitDistribute::Center;
  choice.Rotate = FRotate->ItemIndex() == 1   ? TFitRotate::AlongCurve
                  : FRotate->ItemIndex() == 2 ? TFitRotate::Random
                                              : TFitRotate::No;
  choice.UseRotationCenter = FUseRotationCenter->Checked();
  RunOrReport([&] {
    FitSelectionToPath(choice, *PathShapes, [this](double percent) {
      ProgressBar1->SetPosition(static_cast<int>(percent));
      ProcessMessages();
    });
  });
  try {
    HostRefreshView(HostActiveView(HostApp));
  } catch (const HostError&) {
    // Only the view lags behind; the document is complete.
  }
  SetModalResult(mrOk);
}

void RunFXAlongCurve() {
  THostState state;
  GetHostState(state);
  if (state.SelectionCount < 2) {
    ZelkMessageBox(TranslateText("Select shapes."), MB_OK | MB_ICONERROR);
    return;
  }
  // Item 1 is the shape that FitSelectionToPath takes as the path, so the type is tested on the
  // same one before the dialog opens.
  const HostShapeRef last = HostShapesItem(HostShapeShapes(HostSelectionShape(HostApp)), 1);
  if (HostShapeType(last) != HostShapeKind::Curve) {
    ZelkMessageBox(TranslateText("Last selected shape must be simple curve!"), MB_OK | MB_ICONERROR);
    return;
  }
  auto form = std::make_unique<TFX11_AlongCurveFm>();
  PrepareDialog(*form, "Effects");
  TZelkShapes path;
  // The dialog only borrows the path, which lives in this function. The pointer is set for the
  // time the dialog is shown and cleared afterwards, because the path is destroyed before the
  // form.
  form->PathShapes = &path;
  form->ShowModal();
  form->PathShapes = nullptr;
  // Saved however the dialog was closed, so Esc keeps the choices too.
  StoreFormControls(form.get(), sfWrite);
}

}  // namespace zelk
