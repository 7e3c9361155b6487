// The dialog of tool 21, its launcher, and the host side of a run: the
// curve shapes collected, measured, and the duplicates deleted or
// selected. The comparison is in CurveDuplicates2018Compare.cpp.

#include <memory>
#include <string>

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
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostRoutines.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Options.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/measure/CurveDuplicates2018Form.h"

namespace zelk {
namespace curve_duplicates {

namespace {

// The box as the host gives it (lower left corner, width, height).
TRectDbl BoxOf(double x, double y, double w, double h) {
  // The y axis points up, so Top is the larger y: x = 10, y = 20, w = 30, h = 5 gives Left 10, Top
  // 25, Right 40, Bottom 20.
  return {.Left = x, .Top = y + h, .Right = x + w, .Bottom = y};
}

TNodeSimple NodeAt(const HostNodeRef& node) { return {HostNodeX(node), HostNodeY(node)}; }

// Every node of the curve, a closed sub-path's first node once.
std::vector<TNodeSimple> CurveNodes(const HostCurveRef& curve) {
  const HostNodesRef nodes = HostCurveNodes(curve);
  const int n = HostNodesCount(nodes);
  std::vector<TNodeSimple> out;
  out.reserve(static_cast<size_t>(n));
  // Host collections count from 1, the vectors here from 0.
  for (int k = 1; k <= n; ++k) out.push_back(NodeAt(HostNodesItem(nodes, k)));
  return out;
}

// Every node of one sub-path, likewise.
std::vector<TNodeSimple> SubPathNodes(const HostSubPathRef& subPath) {
  const HostSegmentsRef segments = HostSubPathSegments(subPath);
  const int n = HostSegmentsCount(segments);
  std::vector<TNodeSimple> out;
  // A sub-path without segments still has its start node. Returning here also keeps the code below
  // from asking for segment 1, which does not exist.
  if (n == 0) {
    out.push_back(NodeAt(HostSubPathStartNode(subPath)));
    return out;
  }
  const bool closed = HostSubPathClosed(subPath);
  out.reserve(static_cast<size_t>(n) + 1);
  out.push_back(NodeAt(HostSegmentStartNode(HostSegmentsItem(segments, 1))));
  // The first start node is in the list already, so each segment adds only its end. On a closed
  // sub-path the last segment ends on that first node and is left out: four segments give 4 nodes
  // when closed, 5 when open. A node listed twice would upset the one-to-one pairing of
  // DuplicateNodesMatch.
  for (int k = 1; k <= (closed ? n - 1 : n); ++k)
    out.push_back(NodeAt(HostSegmentEndNode(HostSegmentsItem(segments, k))));
  return out;
}

}  // namespace

// ---- A run on the host ---------------------------------------------------------

void TCurveDuplicatesRun::SetDuplicatesProgress(double percent) {
  if (OnProgress) OnProgress(percent);
}

void TCurveDuplicatesRun::CollectDuplicateShapes() {
  Selection = {};
  const HostShapeRangeRef all = HostShapesFindAll(HostShapeShapes(HostSelectionShape(HostApp)), "", 0, -1);
  const int n = HostRangeCount(all);
  const HostShapesRef shapes = HostRangeShapes(all);
  for (int i = 1; i <= n; ++i) {
    const HostShapeRef shape = HostShapesItem(shapes, i);
    if (HostShapeType(shape) != HostShapeKind::Curve) continue;
    TOneShapeSelection one;
    one.OriginalShape = shape;
    Selection.Shape.push_back(std::move(one));
  }
  // Count has to stay equal to Shape.size(): reading and marking index the vector up to Count,
  // while deleting and selecting walk the vector itself.
  Selection.Count = static_cast<int32_t>(Selection.Shape.size());
}

void TCurveDuplicatesRun::ReadDuplicateMeasures() {
  const int32_t count = Selection.Count;
  for (int32_t i = 0; i < count; ++i) {
    // Four shapes report 0, 25, 50 and 75; the OK handler sets the final 100. With no shapes the
    // loop body is not entered, so there is no division by zero.
    SetDuplicatesProgress(100.0 * i / count);
    TOneShapeSelection& shape = Selection.Shape[static_cast<size_t>(i)];
    const HostCurveRef curve = HostShapeCurve(shape.OriginalShape);
    double x = 0, y = 0, w = 0, h = 0;
    if (PerPath) {
      const HostSubPathsRef subPaths = HostCurveSubPaths(curve);
      shape.PathCount = HostSubPathsCount(subPaths);
      // The vector gets its full size before references into it are taken; growing it inside the
      // loop could move the records.
      shape.Paths.assign(static_cast<size_t>(shape.PathCount), {});
      for (int32_t j = 1; j <= shape.PathCount; ++j) {
        TOnePathSelection& path = shape.Paths[static_cast<size_t>(j - 1)];
        path.OriginalPath = HostSubPathsItem(subPaths, j);
        HostSubPathGetBoundingBox(path.OriginalPath, x, y, w, h);
        path.Size = BoxOf(x, y, w, h);
        path.Length = HostSubPathLength(path.OriginalPath);
        path.Nodes = SubPathNodes(path.OriginalPath);
      }
    } else {
      HostShapeGetBoundingBox(shape.OriginalShape, x, y, w, h, 0);
      shape.Size = BoxOf(x, y, w, h);
      shape.Length = HostCurveLength(curve);
      shape.Nodes = CurveNodes(curve);
    }
  }
}

// Flattens the selection into one list of pointers, so the marks are written straight into the
// records of Selection. Neither Shape nor any Paths may be resized while the list is in use. With
// PerPath the sub-paths of all shapes share the list, so a path can be a copy of one in its own
// shape or in another.
int32_t TCurveDuplicatesRun::MarkDuplicates() {
  std::vector<TDuplicateMeasure*> items;
  std::vector<int32_t> shapeOf;  // the shape of each item, for the progress
  for (int32_t i = 0; i < Selection.Count; ++i) {
    TOneShapeSelection& shape = Selection.Shape[static_cast<size_t>(i)];
    if (!PerPath) {
      items.push_back(&shape);
      shapeOf.push_back(i);
      continue;
    }
    for (TOnePathSelection& path : shape.Paths) {
      items.push_back(&path);
      shapeOf.push_back(i);
    }
  }
  const int32_t count = Selection.Count;
  // Whole shapes let a marked shape mark later ones, paths do not. Take three otherwise equal
  // items shifted to Left 0, 0.8 and 1.6 with tolerance 1: the second matches the first, the third
  // matches only the second. As shapes two are marked, as paths only one.
  return MarkDuplicatesSorted(items, Tolerance, !PerPath, [&](size_t item) {
    // Reports once per shape, at its first item, however many paths it has. The test for item 0
    // comes first because there is no item before it to look at.
    if (item == 0 || shapeOf[item] != shapeOf[item - 1]) SetDuplicatesProgress(100.0 * shapeOf[item] / count);
  });
}

void TCurveDuplicatesRun::DeleteDuplicates() {
  for (TOneShapeSelection& shape : Selection.Shape) {
    if (!PerPath) {
      if (shape.Delete) HostDeleteShape(shape.OriginalShape);
      continue;
    }
    // From the last path to the first, so that the earlier ones keep their
    // places.
    for (auto path = shape.Paths.rbegin(); path != shape.Paths.rend(); ++path)
      if (path->Delete) HostDeleteSubPath(path->OriginalPath);
  }
}

// Reads only the marks of whole shapes. A PerPath run marks paths instead, so calling this after
// one would merely clear the selection.
void TCurveDuplicatesRun::SelectDuplicates() {
  HostClearSelection(HostActiveDocument(HostApp));
  for (const TOneShapeSelection& shape : Selection.Shape)
    if (shape.Delete) HostSelectShape(shape.OriginalShape);
}

}  // namespace curve_duplicates

// ---- The dialog ------------------------------------------------------------------

TCurveDuplicates2018Fm::TCurveDuplicates2018Fm(TCurveDuplicatesRun& run, TComponent* owner) : TForm(owner), run_(run) {
  SetDialogFrame(*this,
                 {.name = "CurveDuplicates2018Fm", .caption = kZelkCaption, .clientWidth = 268, .clientHeight = 176});

  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Options", 10, 6, 248, 106);
  Label1 = MakeRowLabel(this, GroupBox1, "Label1", "Tolerance", 10, 20, 100);
  Tolerance = MakeSpinEdit(this, GroupBox1, "Tolerance", 120, 20, vtFloat, 5, 0.001, 1000, 0.001, true, 118);
  Tolerance->Increment = 1;
  Recursive = MakeCheckBox(this, GroupBox1, "Recursive", "Process each path separately", 10, 50, false, 228);
  Label2 = MakeRowLabel(this, GroupBox1, "Label2", "Units", 10, 74, 100);
  ecUnits = MakeComboBox(this, GroupBox1, "ecUnits", 120, 74, 118, {"mm", "inch"}, 0);
  ecUnits->Style = TComboBoxStyle::csOwnerDrawFixed;

  ProgressBar1 = PlaceControl<TProgressBar>(this, this, "ProgressBar1", 10, 120, 248, 8);
  ProgressBar1->Min = 0;
  ProgressBar1->Max = 100;

  MakeButtonRow(this, this, 102, 140,
                {{ButtonOK, "ButtonOK", "OK", mrOk}, {ButtonCancel, "ButtonCancel", "Cancel", mrCancel}});
  ButtonOK->Default = true;

  ButtonOK->OnClick = [this](TObject* s) { ButtonOKClick(s); };
  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();

  // The callback holds a pointer to this dialog, yet the run outlives it in the launcher. Progress
  // may therefore be reported only while the dialog exists.
  run_.OnProgress = [this](double percent) {
    // Halves go to the even number: with eight shapes, 12.5 is shown as 12 and 37.5 as 38.
    ProgressBar1->SetPosition(static_cast<int>(RoundHalfEven(percent)));
    ProcessMessages();
  };
}

void TCurveDuplicates2018Fm::FormCreate(TObject*) {
  SetToolWindowStyle(*this, ToolWindowHeight::KeepWindowGrowOne);
  TranslateForm(this, {}, false);
}

void TCurveDuplicates2018Fm::FormKeyPress(TObject*, char32_t& key) {
  // While the search runs, Cancel is disabled and so is Esc: the run's
  // answer to the question must not be taken back by a key pressed before.
  if (key == 27 && !run_.Busy) SetModalResult(mrCancel);
}

void TCurveDuplicates2018Fm::ecUnitsChange(TObject*) {
  // Index 1 is "inch" in the list given to ecUnits; every other index, also -1 for no choice,
  // means millimetres. Reordering that list means changing this test.
  SetSpinEditUnits(this, ecUnits->ItemIndex() == 1 ? ctInch : ctMM, 2);
}

void TCurveDuplicates2018Fm::ButtonOKClick(TObject*) {
  // The progress lets window messages through: a second click on OK while
  // the search runs must not start it again over the same shapes.
  if (run_.Busy) return;
  GroupBox1->SetEnabled(false);
  ButtonCancel->SetEnabled(false);
  // Set before the first measurement, because ReadDuplicateMeasures reports progress at its first
  // shape and that already lets window messages in.
  run_.Busy = true;
  // The options are copied once, so reading, marking and deleting all work with the same values.
  run_.Tolerance = Tolerance->Value();
  run_.PerPath = Recursive->Checked();
  try {
    run_.ReadDuplicateMeasures();
    const int32_t found = run_.MarkDuplicates();
    run_.SetDuplicatesProgress(100);
    if (found > 0) {
      const std::string question =
          TranslateText("Found duplicates:") + " " + IntToStr(found) + "\n" +
          TranslateText(run_.PerPath ? "Delete?" : "Press YES to Delete or NO to select duplicates.");
      const int answer = ZelkMessageBox(question, MB_YESNO | MB_ICONWARNING);
      // Answering No after a PerPath run changes nothing, since only whole shapes can be selected.
      if (answer == IDYES) run_.DeleteDuplicates();
      else if (!run_.PerPath) run_.SelectDuplicates();
    }
  } catch (const HostError& e) {
    // The launcher takes the run's group back.
    run_.Undo = true;
    // The error ends here and does not reach the launcher's own handler; run.Undo is the only word
    // of it that the launcher gets.
    ReportFailure(TranslateText("CorelDRAW ERROR!"), e.what());
  }
  run_.Busy = false;
}

void RunFindDuplicates() {
  // Leaves before the command group is opened, so a refused start adds no step to the document.
  if (!CheckSelection()) return;
  TCurveDuplicatesRun run;
  const HostDocumentRef doc = HostActiveDocument(HostApp);
  CommandGroupScope group(doc, "Zelk 6");
  {
    DocumentUnitScope mm(doc);
    ReferencePointScope corner(doc, HostRefPoint::BottomLeft);
    OptimizationScope optimize(HostApp);
    try {
      // Has to come before the collecting, which skips every shape that is not a curve.
      if (ConvertSelectionToCurves(false).Converted > 0)
        ZelkMessageBox(TranslateText("Selection was converted to curves!"), MB_OK | MB_ICONWARNING);
      run.CollectDuplicateShapes();
      if (run.Selection.Count == 0) {
        ZelkMessageBox(TranslateText("Select shapes."), MB_OK | MB_ICONERROR);
        // Also takes back a conversion made just above.
        run.Undo = true;
      } else {
        auto form = std::make_unique<TCurveDuplicates2018Fm>(run);
        // Translation is switched off here because FormCreate has translated the form already.
        PrepareDialog(*form, {}, {.translate = false});
        // Called by hand so that the tolerance field has the unit shown in the combo box before
        // the user changes anything.
        form->ecUnitsChange(form.get());
        // Undo is only ever set here, not cleared: a failure noted by the OK handler survives a
        // modal result of mrOk.
        if (form->ShowModal() != mrOk) run.Undo = true;
        // Reached after Cancel too, so the settings are stored whichever way the dialog closes.
        StoreFormControls(form.get(), sfWrite);
      }
    } catch (const HostError& e) {
      run.Undo = true;
      ReportFailure(TranslateText("CorelDRAW ERROR!"), e.what());
    }
    try {
      // Restored by hand, in reverse order of creation, so that a host error is caught here and
      // the group is still open while the settings go back.
      corner.Restore();
      mm.Restore();
    } catch (const HostError& e) {
      // Told; the group is closed all the same.
      ReportUnableToProceed(e.what());
    }
    group.Close(run.Undo ? GroupEnd::Undo : GroupEnd::Keep);
  }
  try {
    // Done after the block, when the optimization scope has ended.
    HostRefreshView(HostActiveView(HostApp));
  } catch (const HostError&) {
    // A view that cannot be redrawn changes nothing of the run.
  }
}

}  // namespace zelk
