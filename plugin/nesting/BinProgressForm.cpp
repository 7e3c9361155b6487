// The size collection of the rectangle nesting tool and the window it runs
// in.

#include "plugin/nesting/BinProgressForm.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "platform/base/NumberFormat.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapes.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {
namespace {

// A box side in packing units: the shape's side plus the spacing, rounded
// half to even. Sides are at most the largest sheet (the shape fitted one),
// so the units stay far inside 32 bits.
int32_t BoxUnits(double side, double spacing) {
  const double units = (side + spacing) * kRectUnitsPerMm;
  return static_cast<int32_t>(RoundHalfEven(std::clamp(units, 0.0, 2.0e9)));
}

}  // namespace

void CollectRectSizes(TRectNestRun& run, const std::function<void(int)>& progress) {
  run.ShapeData = TShapeData{};
  const TRectNestParams& p = run.Params;
  const double longSide = std::max(p.W, p.H), shortSide = std::min(p.W, p.H);

  const HostShapesRef selected = HostShapeShapes(HostSelectionShape(HostApp));
  const int n = HostShapesCount(selected);
  std::vector<HostShapeRef> fitting;
  fitting.reserve(static_cast<size_t>(n));
  for (int i = 1; i <= n; ++i) {
    const HostShapeRef s = HostShapesItem(selected, i);
    const double w = HostGetSizeWidth(s), h = HostGetSizeHeight(s);
    if (std::max(w, h) <= longSide && std::min(w, h) <= shortSide) fitting.push_back(s);
  }
  // Nothing to pack: the selection stays as the user made it.
  if (fitting.empty()) return;
  if (fitting.size() < static_cast<size_t>(n)) {
    HostClearSelection(HostActiveDocument(HostApp));
    for (const HostShapeRef& s : fitting) HostSelectShape(s);
  }

  const HostShapeRef selection = HostSelectionShape(HostApp);
  run.X0 = HostGetPositionX(selection);
  run.Y0 = HostGetPositionY(selection);

  const HostShapesRef shapes = HostShapeShapes(selection);
  const int count = HostShapesCount(shapes);
  TShapeData& data = run.ShapeData;
  data.Item.resize(static_cast<size_t>(count) + 1);
  for (int k = 1; k <= count; ++k) {
    TSingleShapeData& item = data.Item[static_cast<size_t>(k)];
    item.OSh = HostShapesItem(shapes, k);
    item.W = BoxUnits(HostGetSizeWidth(item.OSh), p.Spacing);
    item.H = BoxUnits(HostGetSizeHeight(item.OSh), p.Spacing);
    data.Count = k;
    if (progress) progress(static_cast<int>(std::min<int64_t>(RoundHalfEven(k * 100.0 / count), 99)));
  }
}

THarvoProgressFm::THarvoProgressFm(TRectNestRun& run, TComponent* owner) : TForm(owner), run_(run) {
  SetDialogFrame(*this, {.name = "HarvoProgressFm", .caption = kZelkCaption, .clientWidth = 300, .clientHeight = 36});
  ProgressBar1 = PlaceControl<TProgressBar>(this, this, "ProgressBar1", 10, 10, 280, 16);
  Timer1 = MakeTimer(this, "Timer1", 10, [this](TObject* s) { Timer1Timer(s); });

  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnCloseQuery = [this](TObject* s, bool& canClose) { FormCloseQuery(s, canClose); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void THarvoProgressFm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

void THarvoProgressFm::FormActivate(TObject*) {
  Timer1->SetEnabled(true);
  if (collected_) return;
  collected_ = true;
  Repaint();
  mayClose_ = false;
  ProcessMessages();
  // A failure stays in the window: the launcher reports it once the
  // window has gone.
  try {
    CollectRectSizes(run_, [this](int percent) {
      ProgressBar1->SetPosition(percent);
      ProcessMessages();
    });
  } catch (const std::exception& e) {
    Failed = true;
    Error = e.what();
  }
}

void THarvoProgressFm::FormCloseQuery(TObject*, bool& canClose) { canClose = mayClose_; }

void THarvoProgressFm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) Close();
}

void THarvoProgressFm::Timer1Timer(TObject*) {
  Timer1->SetEnabled(false);
  mayClose_ = true;
  Close();
}

}  // namespace zelk
