// The dialog of tool 35, its launcher, and the host side of a run: the
// selection copied, converted and read, and the changed shapes written
// back. The search is in RemoveDuplicatedEdges2Search.cpp.

#include "plugin/measure/RemoveDuplicatedEdges2Form.h"

#include <cmath>
#include <memory>

#include "platform/base/NumberFormat.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/host/HostView.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/GeometryRoutines.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostRoutines.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Options.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

// ---- A run on the host ---------------------------------------------------------

void TRemoveDuplicatedEdgesRun::SetDuplicateEdgesProgress(double percent) {
  // The callback is optional, so a run also works without a dialog listening.
  if (OnProgress) OnProgress(percent);
}

// Fills Shapes and Changed in step: flag i belongs to shape i, which WriteBackEdgeShapes relies
// on. Returns true only when at least one shape was read and the user did not stop the run.
bool TRemoveDuplicatedEdgesRun::CollectEdgeShapes() {
  Shapes = std::make_unique<TZelkShapes>();
  Changed.clear();
  const HostDocumentRef doc = HostActiveDocument(HostApp);
  {
    OptimizationScope optimize(HostApp);
    CommandGroupScope group(doc, "edge");
    DocumentUnitScope mm(doc);
    ReferencePointScope reference(doc, HostGetReferencePoint(doc));  // kept as it is, put back at the end
    try {
      // Taken before the copy is made, so it names the originals and can later delete or reselect
      // them.
      OriginalRange = HostSelectionRange(HostApp);
      const HostShapeRef selection = HostSelectionShape(HostApp);
      const double w = HostGetSizeWidth(selection);
      // With the originals kept, the copy goes to the right by 1.2 widths: a selection 100 wide
      // moves by 120, leaving a gap of 20. Otherwise it lies exactly on the originals, which are
      // then deleted.
      WorkingRange = HostDuplicateAsRange(selection, LeaveOriginal ? 1.2 * w : 0, 0);
      if (!LeaveOriginal) HostRangeDelete(OriginalRange);
      HostClearSelection(doc);
      // The conversion works on the selection, so the copies have to be the only thing selected.
      HostRangeSelect(WorkingRange);
      ConvertSelectionToCurves(false);
      // Read again because the conversion may put new shapes in place of the copies.
      WorkingRange = HostSelectionRange(HostApp);

      const HostShapeRangeRef all = HostShapesFindAll(HostShapeShapes(HostSelectionShape(HostApp)), "", 0, -1);
      const HostShapesRef shapes = HostRangeShapes(all);
      const int n = HostShapesCount(shapes);
      int read = 0;
      // The shapes' box is made once the search has approximated them
      // (made again for every shape read, reading would grow with the
      // square of the shapes).
      for (int m = n; m >= 1; --m) {
        // Host items count from 1 and are read from the last to the first.
        Shapes->AddShapeFromCDR(HostShapesItem(shapes, m), false);
        Changed.push_back(false);
        ++read;
        // Reading takes the first half of the bar: 2 of 8 shapes read gives 12.5.
        SetDuplicateEdgesProgress(50.0 * read / n);
        // Stop can change during the progress call just made, because the dialog's callback
        // processes messages and so lets a button click through.
        if (Stop) break;
      }
      if (LeaveOriginal) {
        HostClearSelection(doc);
        HostRangeSelect(OriginalRange);
      }
    } catch (const std::exception& e) {
      // The run goes on with the shapes read so far, and says so at its end.
      NoteFailure(e);
    }
    // Unit and reference point go back before the group closes, so these changes belong to the
    // same command group as the copy.
    reference.Restore();
    mm.Restore();
    group.Close();
  }
  const bool result = Shapes->ShapeCount() > 0 && !Stop;
  // The group is closed by now, so one undo step takes back the copying, deleting and converting
  // together.
  if (Stop) HostUndo(doc, 1);
  return result;
}

namespace {

// The sub-path just finished: dropped when shorter than the tolerance,
// closed when its ends meet.
void FinishEdgeSubPath(const HostCurveRef& curve, const HostSubPathRef& subPath, double tolerance) {
  // The sub-path to drop is found as the last of the curve, so this must run before another
  // sub-path is created.
  if (HostSubPathLength(subPath) < tolerance) {
    const HostSubPathsRef all = HostCurveSubPaths(curve);
    HostDeleteSubPath(HostSubPathsItem(all, HostSubPathsCount(all)));
    return;
  }
  const HostNodeRef start = HostSubPathStartNode(subPath), end = HostSubPathEndNode(subPath);
  if (std::abs(HostNodeX(start) - HostNodeX(end)) <= 1e-10 && std::abs(HostNodeY(start) - HostNodeY(end)) <= 1e-10)
    HostSetSubPathClosed(subPath, -1);
}

// After a cubic appended to a cubic: a joint whose two handles lie on one
// line through it becomes smooth, or symmetrical when they are equally long.
void SmoothEdgeJoint(const HostSubPathRef& subPath) {
  const HostSegmentsRef segments = HostSubPathSegments(subPath);
  const int n = HostSegmentsCount(segments);
  if (n < 2) return;
  const HostSegmentRef previous = HostSegmentsItem(segments, n - 1);
  // A line before the new cubic has no handle at the joint, so there is nothing to align.
  if (HostSegmentType(previous) != HostSegmentKind::Curve) return;
  const HostSegmentRef added = HostSegmentsItem(segments, n);
  const HostNodeRef joint = HostSegmentEndNode(previous);
  const double jx = HostNodeX(joint), jy = HostNodeY(joint);
  const double ex = HostSegmentEndControlX(previous), ey = HostSegmentEndControlY(previous);
  const double sx = HostSegmentStartControlX(added), sy = HostSegmentStartControlY(added);
  // The limit is pi less 0.01 degree, in radians: the handles must point in opposite directions
  // almost exactly. At a cusp with both handles on one side the angle is near 0, and the node type
  // stays as it is.
  if (std::abs(AngleBetween(ex, ey, jx, jy, sx, sy)) <= 3.1414181206645937) return;
  const double toE = PointDistance(jx, jy, ex, ey, false), toS = PointDistance(jx, jy, sx, sy, false);
  HostSetNodeType(joint, std::abs(toE - toS) <= 0.00001 ? HostNodeKind::Symmetrical : HostNodeKind::Smooth);
}

}  // namespace

// Builds the remaining segments as a separate curve, appends it to the host shape's curve and only
// then deletes the old sub-paths, so the host shape itself survives. A failure is noted here and
// does not reach the caller, which goes on with the next shape.
void TRemoveDuplicatedEdgesRun::RebuildEdgeShape(TZelkOneShape& shape) {
  try {
    const HostCurveRef built = HostCreateCurve(HostApp, HostActiveDocument(HostApp));
    TZelkOneCurve& curve = shape.Curve();
    bool anySegment = false;
    for (int32_t p = 0; p < curve.PathCount(); ++p) {
      const TZelkOnePath& path = curve.GetPath(p);
      const int32_t n = path.SegmentCount();
      if (n == 0) continue;
      // Tells a shape that lost every segment from one whose remaining pieces were all too short:
      // only the first kind may be deleted below.
      anySegment = true;
      // Written from the segment after the first gap, so that a path that
      // lost segments is not split at its old start.
      int32_t start = 0;
      // Example: a closed path A, B, C, D that lost B holds A, C, D. The gap after A makes C the
      // start, and C, D, A is written as one piece. Without a gap the start stays 0.
      for (int32_t s = 0; s < n; ++s) {
        const int32_t next = (s + 1) % n;
        if (!(path.GetSegment(next).StartNode() == path.GetSegment(s).EndNode())) {
          start = next;
          break;
        }
      }
      const TNodeSimple first = path.GetSegment(start).StartNode();
      HostSubPathRef subPath = HostCreateSubPath(built, first.X, first.Y);
      for (int32_t k = 0; k < n; ++k) {
        const TZelkOneSegment& s = path.GetSegment((start + k) % n);
        if (k > 0) {
          const HostNodeRef end = HostSubPathEndNode(subPath);
          // For coordinates of ordinary size this limit amounts to exact equality, so any
          // difference from the end node begins a new sub-path.
          if (std::abs(s.StartNode().X - HostNodeX(end)) > 1e-20 ||
              std::abs(s.StartNode().Y - HostNodeY(end)) > 1e-20) {
            // Has to come before the new sub-path is created, because a piece that is too short is
            // removed as the last one in the curve.
            FinishEdgeSubPath(built, subPath, Tolerance);
            subPath = HostCreateSubPath(built, s.StartNode().X, s.StartNode().Y);
          }
        }
        if (s.Type_() == 0) {
          HostAppendLineSegment(subPath, s.EndNode().X, s.EndNode().Y);
        } else {
          HostAppendCurveSegment(subPath, s.EndNode().X, s.EndNode().Y, s.StartControlNode().X, s.StartControlNode().Y,
                                 s.EndControlNode().X, s.EndControlNode().Y, 0);
          SmoothEdgeJoint(subPath);
        }
      }
      // The last piece has no following segment to trigger its finishing, so it is done here.
      FinishEdgeSubPath(built, subPath, Tolerance);
    }

    const HostShapeRef host = shape.OriginalPointer();
    // Counted after the short pieces were dropped, so it is the exact number of sub-paths the
    // shape should end up with.
    const int m = HostSubPathsCount(HostCurveSubPaths(built));
    if (m > 0) {
      const HostCurveRef target = HostShapeCurve(host);
      HostCurveAppendCurve(target, built);
      bool deleted = true;
      // The new sub-paths stand behind the old ones. With 3 old and 2 new, the first is deleted
      // three times until 2 are left. A failed deletion ends the loop, which would otherwise try
      // the same item forever.
      while (deleted && HostSubPathsCount(HostCurveSubPaths(target)) > m) {
        try {
          HostDeleteSubPath(HostSubPathsItem(HostCurveSubPaths(target), 1));
        } catch (const HostError& e) {
          NoteFailure(e);
          deleted = false;
        }
      }
    } else if (!anySegment && HostShapeType(host) == HostShapeKind::Curve) {
      // Every edge of the curve is drawn by another: it would be cut twice.
      HostDeleteShape(host);
    }
  } catch (const std::exception& e) {
    NoteFailure(e);
  }
}

void TRemoveDuplicatedEdgesRun::WriteBackEdgeShapes() {
  bool any = false;
  for (bool changed : Changed) any = any || changed;
  // Leaves before a command group is opened when there is nothing to write.
  if (!any) return;

  const HostDocumentRef doc = HostActiveDocument(HostApp);
  OptimizationScope optimize(HostApp);
  CommandGroupScope group(doc, "edge");
  DocumentUnitScope mm(doc);
  ReferencePointScope reference(doc, HostGetReferencePoint(doc));
  const int32_t count = Shapes->ShapeCount();
  try {
    for (int32_t i = 0; i < count; ++i) {
      if (!Changed[static_cast<size_t>(i)]) continue;
      RebuildEdgeShape(Shapes->GetShape(i));
      // The bar starts again from 0 for writing: index 1 of 4 shapes gives 25. Unchanged shapes
      // are skipped without a report.
      SetDuplicateEdgesProgress(100.0 * i / count);
    }
  } catch (const std::exception& e) {
    // The shapes written so far stay written; the run says so at its end.
    NoteFailure(e);
  }
  reference.Restore();
  mm.Restore();
  group.Close();
}

// ---- The dialog ------------------------------------------------------------------

TRemoveDuplicatedEdges2Fm::TRemoveDuplicatedEdges2Fm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(
      *this, {.name = "RemoveDuplicatedEdges2Fm", .caption = kZelkCaption, .clientWidth = 263, .clientHeight = 177});

  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Parameters", 8, 6, 247, 112);
  Label1 = MakeRowLabel(this, GroupBox1, "Label1", "Tolerance", 10, 22, 100);
  Tolerance = MakeSpinEdit(this, GroupBox1, "Tolerance", 120, 22, vtFloat, 3, 0.001, 10, 0.001, true, 115);
  Tolerance->Increment = 1;
  FLeaveOriginal = MakeCheckBox(this, GroupBox1, "FLeaveOriginal", "Leave original", 10, 54, true, 225);
  Label2 = MakeRowLabel(this, GroupBox1, "Label2", "Units", 10, 80, 100);
  ecUnits = MakeComboBox(this, GroupBox1, "ecUnits", 120, 80, 115, {"mm", "M", "inch"}, 0);
  ecUnits->Style = TComboBoxStyle::csOwnerDrawFixed;

  ProgressBar1 = PlaceControl<TProgressBar>(this, this, "ProgressBar1", 8, 126, 247, 8);
  ProgressBar1->Min = 0;
  ProgressBar1->Max = 100;

  MakeButtonRow(this, this, 94, 144, {{ButtonOK, "ButtonOK", "Apply", mrOk}});

  ButtonOK->OnClick = [this](TObject* s) { ButtonOKClick(s); };
  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();

  // Processing messages here keeps the window alive during a run. It also lets clicks and Esc
  // arrive in the middle of one, which is why the handlers check Run.Busy.
  Run.OnProgress = [this](double percent) {
    ProgressBar1->SetPosition(static_cast<int>(RoundHalfEven(percent)));
    ProcessMessages();
  };
}

void TRemoveDuplicatedEdges2Fm::FormCreate(TObject*) {
  SetToolWindowStyle(*this, ToolWindowHeight::KeepWindowGrowOne);
  TranslateForm(this, "Remove duplicate edges", false);
}

void TRemoveDuplicatedEdges2Fm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) Close();
}

void TRemoveDuplicatedEdges2Fm::FormClose(TObject*, TCloseAction& action) {
  // Refuses to close during a run, which still uses this form's controls and its Run member.
  if (Run.Busy) action = TCloseAction::caNone;
}

void TRemoveDuplicatedEdges2Fm::ecUnitsChange(TObject*) { SetSpinEditUnits(this, ecUnits->ItemIndex(), 3); }

void TRemoveDuplicatedEdges2Fm::ButtonOKClick(TObject*) {
  // While a run is going the same button only requests a stop; the running loops notice the flag
  // at their next check.
  if (Run.Busy) {
    Run.Stop = true;
    return;
  }
  Run.Busy = true;
  Run.Stop = false;
  ButtonOK->SetCaption(TranslateText("Stop."));
  // Copied from the field at the start, so later edits do not affect a run in progress.
  Run.Tolerance = Tolerance->Value();
  // Cleared so that a message from an earlier run is not reported again.
  Run.Failure.clear();
  try {
    Run.LeaveOriginal = FLeaveOriginal->Checked();
    if (Run.CollectEdgeShapes()) {
      // Searching comes between reading and writing, since the write-back handles only shapes
      // whose Changed flag is set.
      if (Run.RemoveDuplicateSegments()) Run.WriteBackEdgeShapes();
      else HostUndo(HostActiveDocument(HostApp), 1);  // the copies go with the run
    }
    HostRefreshView(HostActiveView(HostApp));
  } catch (const std::exception& e) {
    // The run ends here; the document keeps what its steps did.
    Run.NoteFailure(e);
  }
  // Released only now, because the write-back reaches the host shapes through this collection.
  Run.Shapes.reset();
  // Reset before any message is shown, and also after a caught failure, so the window can be
  // closed and another run started.
  Run.Busy = false;
  if (!Run.Failure.empty()) {
    NormalStyleScope normal(this);
    ReportUnableToProceed(Run.Failure);
  }
}

void RunRemoveDuplicateEdges() {
  if (!CheckSelection()) return;
  auto form = std::make_unique<TRemoveDuplicatedEdges2Fm>();
  // The form translates itself in FormCreate, so the general preparation is told not to.
  PrepareDialog(*form, {}, {.translate = false});
  // Applies the chosen unit to the fields before the window appears.
  form->ecUnitsChange(form.get());
  form->ShowModal();
  // The settings are saved here once the modal window has ended; FormClose only decides whether
  // closing is allowed.
  StoreFormControls(form.get(), sfWrite);
}

}  // namespace zelk
