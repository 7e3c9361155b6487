/*
 * Rebuilds a curve so that its open sub-paths become longer, and where possible closed, paths.
 * ConnectShape copies the closed sub-paths to a new curve, hands the end points of the open ones
 * to ChainOpenPaths, and replays the attachments it returns with ReadSegments and AttachSegments.
 * The old shape is the source of all geometry and style, so it is deleted only once the new one is
 * complete. The dialog supplies the tolerance and a progress callback; ConnectOpenedPaths puts the
 * whole selection into one undo step.
 */
#include "plugin/cad/ConnectOpenedPaths2014Form.h"

#include <memory>
#include <vector>

#include "platform/base/NumberFormat.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/host/HostView.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/cad/ConnectOpenedPathsEngine.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostRoutines.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Options.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

namespace {

using connect_paths::TChain;
using connect_paths::TStartEnd;

// One segment of a sub-path as read, to be added to a chain.
struct TSegmentCopy {
  int type_ = HostSegmentKind::Line;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;      // start and end node
  double c1x = 0, c1y = 0, c2x = 0, c2y = 0;  // start and end control
};

// Copies the segments in path order into a plain vector, which AttachSegments can then walk from
// either end. Host collections count from 1. Control points are read for lines too, but
// AttachSegments uses them only for curves.
std::vector<TSegmentCopy> ReadSegments(const HostSubPathRef& subPath) {
  const HostSegmentsRef segments = HostSubPathSegments(subPath);
  std::vector<TSegmentCopy> out;
  for (int k = 1, count = HostSegmentsCount(segments); k <= count; ++k) {
    const HostSegmentRef s = HostSegmentsItem(segments, k);
    TSegmentCopy c;
    c.type_ = HostSegmentType(s);
    const HostNodeRef a = HostSegmentStartNode(s), b = HostSegmentEndNode(s);
    c.x1 = HostNodeX(a), c.y1 = HostNodeY(a), c.x2 = HostNodeX(b), c.y2 = HostNodeY(b);
    c.c1x = HostSegmentStartControlX(s), c.c1y = HostSegmentStartControlY(s);
    c.c2x = HostSegmentEndControlX(s), c.c2y = HostSegmentEndControlY(s);
    out.push_back(c);
  }
  return out;
}

// Adds the segments of a sub-path to the chain as the case says: the node
// of each segment that lies away from the chain, the control point next to
// the chain first.
void AttachSegments(const HostSubPathRef& chain, const std::vector<TSegmentCopy>& segments, int attachCase) {
  // Cases 1 and 2 grow the chain at its start, 3 and 4 at its end; 2 and 4 walk the sub-path
  // backwards. For a sub-path A-B-C in case 4, C meets the chain's end: the segment B-C comes
  // first and adds B, then A-B adds A. C itself is never added.
  const int atStart = attachCase <= 2 ? 1 : 0;
  const bool forward = attachCase == 1 || attachCase == 3;
  const int count = static_cast<int>(segments.size());
  for (int k = 0; k < count; ++k) {
    const TSegmentCopy& s = segments[static_cast<size_t>(forward ? k : count - 1 - k)];
    const double x = forward ? s.x2 : s.x1, y = forward ? s.y2 : s.y1;
    // Two kinds are enough here, because ConnectShape has already turned every segment that is
    // neither line nor curve into a curve.
    if (s.type_ == HostSegmentKind::Line) {
      HostAppendLineSegment(chain, x, y, atStart);
    } else if (forward) {
      HostAppendCurveSegment(chain, x, y, s.c1x, s.c1y, s.c2x, s.c2y, atStart);
    } else {
      // Walked backwards, a segment swaps its control points: the end control now lies next to the
      // chain. Left unswapped, the curve would bend differently.
      HostAppendCurveSegment(chain, x, y, s.c2x, s.c2y, s.c1x, s.c1y, atStart);
    }
  }
}

// Replaces one curve shape by its joined version. The shape must be a curve, and the caller's
// reference must not be used afterwards, since the shape is deleted.
void ConnectShape(const HostShapeRef& shape, const HostDocumentRef& doc, double tolerance,
                  const std::function<void(int)>& progress) {
  const HostSubPathsRef paths = HostCurveSubPaths(HostShapeCurve(shape));
  const int n = HostSubPathsCount(paths);
  std::vector<HostSubPathRef> sub(static_cast<size_t>(n));
  // The three vectors share the index i of the sub-path, from 0. A closed sub-path is marked not
  // free and its entry in ends stays zero, which is harmless because ChainOpenPaths skips it.
  std::vector<bool> free(static_cast<size_t>(n), true);
  std::vector<TStartEnd> ends(static_cast<size_t>(n));
  const HostCurveRef joined = HostCreateCurve(HostApp, doc);
  for (int i = 0; i < n; ++i) {
    const HostSubPathRef s = HostSubPathsItem(paths, i + 1);
    sub[static_cast<size_t>(i)] = s;
    if (HostSubPathClosed(s)) {
      // Closed sub-paths come first, as they are.
      HostCurveAppendCurve(joined, HostSubPathAsCurve(s));
      free[static_cast<size_t>(i)] = false;
      continue;
    }
    const HostSegmentsRef segments = HostSubPathSegments(s);
    for (int k = 1, count = HostSegmentsCount(segments); k <= count; ++k) {
      const HostSegmentRef segment = HostSegmentsItem(segments, k);
      const int type = HostSegmentType(segment);
      if (type != HostSegmentKind::Line && type != HostSegmentKind::Curve)
        HostSetSegmentType(segment, HostSegmentKind::Curve);
    }
    const HostNodeRef a = HostSubPathStartNode(s), b = HostSubPathEndNode(s);
    ends[static_cast<size_t>(i)] = {HostNodeX(a), HostNodeY(a), HostNodeX(b), HostNodeY(b)};
  }

  // Works on end points alone and touches nothing in the host; the attachments name sub-paths by
  // their index in sub.
  const std::vector<TChain> chains = connect_paths::ChainOpenPaths(ends, free, tolerance);
  for (const TChain& chain : chains) {
    // The percentage follows the index of the chain's first sub-path, not the work done: with n =
    // 8 and First = 3 it is 4 * 100 / 8 = 50. It may end below 100 when the last sub-paths are
    // closed or already attached.
    if (progress) progress(Round32((chain.First + 1) * 100.0 / n));
    HostCurveAppendCurve(joined, HostSubPathAsCurve(sub[static_cast<size_t>(chain.First)]));
    // The sub-path just appended is the last one of the joined curve, and it is the one that
    // grows.
    const HostSubPathsRef built = HostCurveSubPaths(joined);
    const HostSubPathRef last = HostSubPathsItem(built, HostSubPathsCount(built));
    // The order must be kept: each case refers to the chain's ends as the earlier attachments left
    // them.
    for (const connect_paths::TAttachment& a : chain.Attached)
      AttachSegments(last, ReadSegments(sub[static_cast<size_t>(a.Index)]), a.Case);
  }

  const HostShapeRef made = HostCreateCurveShape(HostActiveLayer(HostApp), joined);
  HostFillCopyFrom(HostShapeFill(made), HostShapeFill(shape));
  HostOutlineCopyFrom(HostShapeOutline(made), HostShapeOutline(shape));
  HostSetShapeName(made, HostGetShapeName(shape));
  HostDeleteShape(shape);

  // Closes what now nearly meets, including a sub-path that nothing was attached to. Squares are
  // compared to spare the root: with a tolerance of 0.5, ends 0.3 apart in both x and y give 0.18
  // < 0.25 and are closed. The comparison is strict, so a tolerance of 0 closes nothing.
  const double tol2 = tolerance * tolerance;
  const HostSubPathsRef result = HostCurveSubPaths(HostShapeCurve(made));
  for (int i = 1, count = HostSubPathsCount(result); i <= count; ++i) {
    const HostSubPathRef s = HostSubPathsItem(result, i);
    if (HostSubPathClosed(s) || HostSegmentsCount(HostSubPathSegments(s)) == 0) continue;
    const HostNodeRef a = HostSubPathStartNode(s), b = HostSubPathEndNode(s);
    const double dx = HostNodeX(a) - HostNodeX(b), dy = HostNodeY(a) - HostNodeY(b);
    if (dx * dx + dy * dy < tol2) HostSetSubPathClosed(s, -1);
  }
}

}  // namespace

TConnectOpenedPaths2014Fm::TConnectOpenedPaths2014Fm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(
      *this, {.name = "ConnectOpenedPaths2014Fm", .caption = kZelkCaption, .clientWidth = 248, .clientHeight = 150});

  GroupBox3 = MakeGroupBox(this, this, "GroupBox3", "Parameters", 8, 8, 232, 90);
  constexpr int kField = 100, kFieldWidth = 120, kLabelWidth = 88;
  Label10 = MakeRowLabel(this, GroupBox3, "Label10", "Tolerance", 10, 22, kLabelWidth);
  Tolerance = MakeSpinEdit(this, GroupBox3, "Tolerance", kField, 22, vtFloat, 2, 0, 100, 0.01, true, kFieldWidth);
  Bevel5 = PlaceControl<TBevel>(this, GroupBox3, "Bevel5", 10, 52, 212, 2);
  Label9 = MakeRowLabel(this, GroupBox3, "Label9", "Units", 10, 60, kLabelWidth);
  ecUnits = MakeComboBox(this, GroupBox3, "ecUnits", kField, 60, kFieldWidth, {"mm", "M", "inch"}, 0);
  ecUnits->Style = TComboBoxStyle::csDropDownList;
  ProgressBar1 = PlaceControl<TProgressBar>(this, this, "ProgressBar1", 8, 104, 232, 8);
  ButtonOK = MakeButton(this, this, "ButtonOK", "OK", 165, 118);
  ButtonOK->Default = true;

  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  ButtonOK->OnClick = [this](TObject* s) { ButtonOKClick(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  // The handler has to be in place before DoCreate, which fires OnCreate.
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TConnectOpenedPaths2014Fm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

// Escape (27) cancels the dialog; the key is zeroed so that it is not handled further.
void TConnectOpenedPaths2014Fm::FormKeyPress(TObject*, char32_t& key) {
  if (key != 27) return;
  key = 0;
  SetModalResult(mrCancel);
}

void TConnectOpenedPaths2014Fm::ecUnitsChange(TObject*) {
  // The index is -1 when no unit is chosen, and the spin edits then keep their units.
  const int unit = ecUnits->ItemIndex();
  if (unit >= 0) SetSpinEditUnits(this, unit, 2);
}

void TConnectOpenedPaths2014Fm::ButtonOKClick(TObject*) {
  if (runPending_) {
    // Cleared before the work starts, so a later call only closes the dialog.
    runPending_ = false;
    // Messages are processed while the work runs: the button stays off so
    // that a second click cannot start it again.
    ButtonOK->SetEnabled(false);
    ConnectOpenedPaths(Tolerance->Value(), [this](int percent) {
      ProgressBar1->SetPosition(percent);
      ProcessMessages();
    });
    ButtonOK->SetEnabled(true);
  }
  SetModalResult(mrOk);
}

// The scopes end in reverse order, the unit scope last, so the whole undo step runs in millimetres
// like the tolerance.
void ConnectOpenedPaths(double tolerance, const std::function<void(int)>& progress) {
  bool selected = false;
  RunOrReport([&] {
    if (!CheckSelection()) return;
    selected = true;
    const HostDocumentRef doc = HostActiveDocument(HostApp);
    DocumentUnitScope mm(doc);
    CommandGroupScope step(doc, "LinkCurve", GroupEnd::UndoIfFailed);
    OptimizationScope optimize(HostApp);
    // Done inside the command group, so that a failure also undoes the conversion, and before the
    // selection is listed, so that converted shapes are found as curves.
    ConvertSelectionToCurves(false);
    const HostShapeRef selection = HostSelectionShape(HostApp);
    HostShapeOp45(selection);
    for (const HostShapeRef& shape : ListShapes(HostShapeShapes(selection)))
      if (HostShapeType(shape) == HostShapeKind::Curve) ConnectShape(shape, doc, tolerance, progress);
  });
  // Runs after the scopes have ended, and also after a reported failure; without a selection there
  // is nothing to redraw.
  if (selected) RunOrReport([] { HostRefreshView(HostActiveView(HostApp)); });
}

void RunConnectOpenPaths() {
  if (!CheckSelection()) return;
  auto form = std::make_unique<TConnectOpenedPaths2014Fm>();
  PrepareDialog(*form, "Connect open paths");
  // Called by hand so that the tolerance field matches the unit box before the dialog is shown.
  form->ecUnitsChange(form.get());
  form->ShowModal();
  // The work is done in ButtonOKClick, so the result of ShowModal is not needed; the controls are
  // stored even after a cancel.
  StoreFormControls(form.get(), sfWrite);
}

}  // namespace zelk
