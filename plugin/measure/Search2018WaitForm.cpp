// The progress window of the search tool and its searches.

#include "plugin/measure/Search2018WaitForm.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCrossPoint.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/host/HostView.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/GeometryRoutines.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

// ---- State ---------------------------------------------------------------------

void TSearchState::ClearMaster() {
  SearchMasterShape.reset();
  SearchMasterFill.reset();
  SearchMasterOutline.reset();
  SearchMasterWidth = 0;
  SearchMasterHeight = 0;
}

void TSearchState::ChangeProgress(double position) {
  if (Progress) Progress->ChangeProgressBar(position);
  if (WatchProgress) WatchProgress(position);
}

// ---- The searches --------------------------------------------------------------

namespace {

// The shapes a search tests: the selected shapes when two or more are
// selected, else those of the active layer (when asked) or of the
// document. The progress runs from 0 to 50 while they are gathered.
std::vector<HostShapeRef> GatherCandidates(TSearchState& state, bool activeLayerOnly) {
  THostState host;
  GetHostState(host);
  HostShapesRef shapes;
  if (host.SelectionCount >= 2) shapes = HostShapeShapes(HostSelectionShape(HostApp));
  else if (activeLayerOnly) shapes = HostLayerShapes64(HostActiveLayer(HostApp));
  else shapes = HostDocumentShapes(HostActiveDocument(HostApp));
  const int n = HostShapesCount(shapes);
  std::vector<HostShapeRef> out;
  out.reserve(static_cast<size_t>(n));
  for (int k = 1; k <= n; ++k) {
    out.push_back(HostShapesItem(shapes, k));
    state.ChangeProgress(50.0 * k / n);
  }
  return out;
}

// Goes through the candidates, 50 to 100 in the progress, until the end or
// a stop; test runs on each.
template <class Test>
void TestCandidates(TSearchState& state, const std::vector<HostShapeRef>& candidates, Test&& test) {
  const size_t n = candidates.size();
  for (size_t k = 0; k < n; ++k) {
    if (state.SearchStopRequested) return;
    test(candidates[k]);
    state.ChangeProgress(50 + 50.0 * static_cast<double>(k + 1) / static_cast<double>(n));
  }
}

// Redraws the view when a search ends, however it ends (declared before
// the search's scopes, it runs after they have put the document back).
struct RefreshViewAtEnd {
  RefreshViewAtEnd() = default;
  RefreshViewAtEnd(const RefreshViewAtEnd&) = delete;
  RefreshViewAtEnd& operator=(const RefreshViewAtEnd&) = delete;
  ~RefreshViewAtEnd() {
    try {
      HostRefreshView(HostActiveView(HostApp));
    } catch (const HostError&) {
      // The result is the selection; a view that is not redrawn changes
      // nothing of it.
    }
  }
};

bool SameSizeWithin(const HostShapeRef& shape, double width, double height, double tolerance) {
  return std::abs(HostGetSizeWidth(shape) - width) < tolerance &&
         std::abs(HostGetSizeHeight(shape) - height) < tolerance;
}

int NodeCount(const HostShapeRef& shape) { return HostNodesCount(HostCurveNodes(HostShapeCurve(shape))); }
int SubPathCount(const HostShapeRef& shape) { return HostSubPathsCount(HostCurveSubPaths(HostShapeCurve(shape))); }

// Whether the shape meets every ticked criterion of the advanced search,
// tested in order up to the first that fails. A host error fails the
// criterion: the shape has no such property (a group has no outline of its
// own, a rectangle no nodes). None ticked: no match.
bool MatchesCriteria(const TSearchState& state, const HostShapeRef& shape) {
  const TSearchSettings& s = state.Settings;
  const HostShapeRef& master = state.SearchMasterShape;
  bool any = false;
  const auto holds = [&any](bool ticked, auto&& test) {
    if (!ticked) return true;
    any = true;
    try {
      return static_cast<bool>(test());
    } catch (const HostError&) {
      return false;
    }
  };
  return holds(s.FillColor, [&] { return HostFillMatches(state.SearchMasterFill, HostShapeFill(shape)); }) &&
         holds(s.OutlineColor,
               [&] {
                 return HostColorMatches(HostOutlineColor(state.SearchMasterOutline),
                                         HostOutlineColor(HostShapeOutline(shape)));
               }) &&
         holds(s.OutlineWidth,
               [&] {
                 return HostGetOutlineWidth(state.SearchMasterOutline) == HostGetOutlineWidth(HostShapeOutline(shape));
               }) &&
         holds(s.ShapeSize,
               [&] { return SameSizeWithin(shape, state.SearchMasterWidth, state.SearchMasterHeight, 0.001); }) &&
         holds(s.ShapeType, [&] { return HostShapeType(master) == HostShapeType(shape); }) &&
         holds(s.CurveNodeCount, [&] { return NodeCount(master) == NodeCount(shape); }) &&
         holds(s.CurvePathCount, [&] { return SubPathCount(master) == SubPathCount(shape); }) && any;
}

// Whether a curve lies on or inside the container curve, in part at least:
// one of its nodes on or inside it, or an outline of the one crossing an
// outline of the other.
bool LiesInside(const HostCurveRef& container, const HostCurveRef& curve) {
  const HostNodesRef nodes = HostCurveNodes(curve);
  const int n = HostNodesCount(nodes);
  for (int k = 1; k <= n; ++k) {
    const HostNodeRef node = HostNodesItem(nodes, k);
    if (HostCurvePointPosition(container, HostNodeX(node), HostNodeY(node), 1e-20) != HostPointPosition::Outside)
      return true;
  }
  const HostSubPathsRef outer = HostCurveSubPaths(container), inner = HostCurveSubPaths(curve);
  const int outerCount = HostSubPathsCount(outer), innerCount = HostSubPathsCount(inner);
  for (int i = 1; i <= outerCount; ++i)
    for (int j = 1; j <= innerCount; ++j)
      if (HostCrossPointsCount(HostSubPathIntersections(HostSubPathsItem(outer, i), HostSubPathsItem(inner, j), 1)) > 0)
        return true;
  return false;
}

}  // namespace

// A host error ends a search: what it selected stays selected (its command
// group is kept), the document's unit and the optimisation are put back,
// the view is redrawn, and the error passes on to be reported.

void SearchByProperty(TSearchState& state, int32_t kind) {
  if (kind == 0 && !state.SearchMasterFill) return;
  if (kind == 1 && !state.SearchMasterOutline) return;
  if (kind == 2 && state.SearchMasterWidth + state.SearchMasterHeight == 0) return;
  RefreshViewAtEnd refresh;
  const HostDocumentRef doc = HostActiveDocument(HostApp);
  CommandGroupScope group(doc, "Zelk 6");
  DocumentUnitScope mm(doc);
  OptimizationScope optimize(HostApp);
  const std::vector<HostShapeRef> candidates = GatherCandidates(state, false);
  HostClearSelection(doc);
  const TSearchSettings& s = state.Settings;
  TestCandidates(state, candidates, [&](const HostShapeRef& shape) {
    bool hit = false;
    switch (kind) {
      case 0: hit = HostFillMatches(HostShapeFill(shape), state.SearchMasterFill); break;
      case 1: hit = HostOutlineMatches(HostShapeOutline(shape), state.SearchMasterOutline); break;
      case 2: hit = SameSizeWithin(shape, state.SearchMasterWidth, state.SearchMasterHeight, 0.00001); break;
      case 5: {
        const double w = HostGetSizeWidth(shape), h = HostGetSizeHeight(shape);
        hit = s.MinW <= w && w <= s.MaxW && s.MinH <= h && h <= s.MaxH;
        break;
      }
      default: break;
    }
    if (hit) HostSelectShape(shape);
  });
}

void SearchInsideContainer(TSearchState& state) {
  if (!state.ContainerNoteShown) {
    ZelkMessageBox(TranslateText("Note: this function will search ONLY simple curves inside container. Ungroup and "
                                 "convert to curves all shapes that can be found inside container before processing."),
                   MB_OK | MB_ICONWARNING);
    state.ContainerNoteShown = true;
  }
  const HostShapeRef master = state.SearchMasterShape;
  if (!master) return;
  try {
    if (HostShapeType(master) != HostShapeKind::Curve) return;
  } catch (const HostError&) {
    // The master is gone (deleted since it was set): it must be set again.
    state.ClearMaster();
    return;
  }
  RefreshViewAtEnd refresh;
  OptimizationScope optimize(HostApp);
  const std::vector<HostShapeRef> candidates = GatherCandidates(state, false);
  HostClearSelection(HostActiveDocument(HostApp));
  const double left = HostBoxLeft(master), right = HostBoxRight(master);
  const double bottom = HostBoxBottom(master), top = HostBoxTop(master);
  const HostCurveRef container = HostShapeCurve(master);
  TestCandidates(state, candidates, [&](const HostShapeRef& shape) {
    if (shape == master) return;
    if (!BoundsOverlap(left, right, bottom, top, HostBoxLeft(shape), HostBoxRight(shape), HostBoxBottom(shape),
                       HostBoxTop(shape)))
      return;
    if (HostShapeType(shape) != HostShapeKind::Curve) return;
    if (LiesInside(container, HostShapeCurve(shape))) HostSelectShape(shape);
  });
}

void AdvancedSearch(TSearchState& state) {
  THostState host;
  GetHostState(host);
  if (!host.HasDocument || !state.SearchMasterShape) return;
  RefreshViewAtEnd refresh;
  const HostDocumentRef doc = HostActiveDocument(HostApp);
  CommandGroupScope group(doc, "Zelk 6");
  // The master's size was read in millimetres; so are the candidates'.
  DocumentUnitScope mm(doc);
  OptimizationScope optimize(HostApp);
  const std::vector<HostShapeRef> candidates = GatherCandidates(state, state.Settings.ActiveLayerOnly);
  HostClearSelection(doc);
  const HostShapeRangeRef results = HostCreateShapeRange(HostApp);
  HostShapeRangeRef working = HostCreateShapeRange(HostApp);
  // A host error ends the walk; what was found so far is selected before
  // the error passes on.
  std::exception_ptr failure;
  try {
    TestCandidates(state, candidates, [&](const HostShapeRef& candidate) {
      HostRangeRemoveAll(working);
      if (state.Settings.InsideGroups) {
        HostClearSelection(doc);
        HostSelectShape(candidate);
        working = HostShapesFindAll(HostShapeShapes(HostSelectionShape(HostApp)), "", 0, -1);
      } else {
        HostRangeAdd(working, candidate);
      }
      const HostShapesRef shapes = HostRangeShapes(working);
      const int n = HostShapesCount(shapes);
      for (int i = 1; i <= n; ++i) {
        const HostShapeRef shape = HostShapesItem(shapes, i);
        if (MatchesCriteria(state, shape)) HostRangeAdd(results, shape);
      }
    });
  } catch (const HostError&) {
    failure = std::current_exception();
  }
  HostClearSelection(doc);
  if (HostRangeCount(results) > 0) HostRangeSelect(results);
  if (failure) std::rethrow_exception(failure);
}

// ---- The progress window -------------------------------------------------------

TSearch2018WaitFm::TSearch2018WaitFm(TSearchState& state, TComponent* owner) : TForm(owner), state_(state) {
  SetDialogFrame(*this, {.name = "Search2018WaitFm", .caption = kZelkCaption, .clientWidth = 215, .clientHeight = 75});
  ProgressBar1 = PlaceControl<TProgressBar>(this, this, "ProgressBar1", 8, 12, 199, 17);
  ProgressBar1->Min = 0;
  ProgressBar1->Max = 100;
  ButtonStop = MakeButton(this, this, "ButtonStop", "Stop", 70, 40);

  Timer1 = Make<TTimer>();
  Timer1->SetName("Timer1");
  Timer1->SetInterval(1);
  Timer1->SetEnabled(true);
  Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };

  ButtonStop->OnClick = [this](TObject* s) { ButtonStopClick(s); };
  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { FormKeyDown(s, k, sh); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
  state_.Progress = this;
}

TSearch2018WaitFm::~TSearch2018WaitFm() {
  if (state_.Progress == this) state_.Progress = nullptr;
}

void TSearch2018WaitFm::FormCreate(TObject*) {
  SetToolWindowStyle(*this, ToolWindowHeight::KeepWindow);
  CanCloseForm = false;
  state_.SearchStopRequested = false;
  TranslateForm(this, {}, false);
}

void TSearch2018WaitFm::FormActivate(TObject*) {
  if (!Modal() || searched_) return;
  searched_ = true;
  state_.SearchFailure.clear();
  try {
    switch (state_.SearchKind) {
      case 0:
      case 1:
      case 2:
      case 5: SearchByProperty(state_, state_.SearchKind); break;
      case 3: SearchInsideContainer(state_); break;
      case 4: AdvancedSearch(state_); break;
      default: break;
    }
  } catch (const std::exception& e) {
    // The selection shows what the search found before it failed; why it
    // failed is told once this window has closed (RunSearchCommand), so
    // that a failed search never reads as one that found nothing.
    state_.SearchFailure = e.what();
  }
  CanCloseForm = true;
}

void TSearch2018WaitFm::FormClose(TObject*, TCloseAction& action) {
  if (!CanCloseForm) action = TCloseAction::caNone;
}

void TSearch2018WaitFm::FormKeyDown(TObject*, uint16_t& key, TShiftState) {
  if (key == 27) state_.SearchStopRequested = true;
}

void TSearch2018WaitFm::ButtonStopClick(TObject*) { state_.SearchStopRequested = true; }

void TSearch2018WaitFm::Timer1Timer(TObject*) { Close(); }

void TSearch2018WaitFm::ChangeProgressBar(double position) {
  const double clamped = std::clamp(std::isnan(position) ? 0.0 : position, 0.0, 100.0);
  const int whole = static_cast<int>(clamped);
  if (whole != ProgressBar1->Position()) ProcessMessages();
  try {
    ProgressBar1->SetPosition(whole);
  } catch (const std::exception&) {
    // The bar only shows the way; the search goes on.
  }
}

void RunSearchCommand(TSearchState& state, int32_t kind) {
  state.SearchKind = kind;
  {
    auto form = std::make_unique<TSearch2018WaitFm>(state);
    ScaleFormToFactor(form.get());
    form->ShowModal();
  }
  if (!state.SearchFailure.empty()) ReportUnableToProceed(state.SearchFailure);
}

}  // namespace zelk
