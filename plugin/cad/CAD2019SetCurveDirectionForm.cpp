/*
 * Turns round the paths that run against the direction chosen in a modal dialog and leaves the
 * others alone. The dialog only collects two choices; on OK the launcher hands their list
 * positions to SetDirections, which walks the curves under the selection and asks
 * ReverseClosedPath or ReverseOpenPath about each path. The list positions serve as method
 * numbers, with 0 for no change, so the order of the items in the constructor and the numbers
 * tested in those two functions must agree.
 */
#include "plugin/cad/CAD2019SetCurveDirectionForm.h"

#include <memory>

#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Options.h"
#include "plugin/core/ShapesClassPath.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

TCAD2019SetCurveDirectionFm::TCAD2019SetCurveDirectionFm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(
      *this, {.name = "CAD2019SetCurveDirectionFm", .caption = kZelkCaption, .clientWidth = 265, .clientHeight = 124});
  GroupBox3 = MakeGroupBox(this, this, "GroupBox3", "Options", 8, 8, 249, 78);
  constexpr int kField = 110, kFieldWidth = 128, kLabelWidth = 95;
  Label1 = MakeRowLabel(this, GroupBox3, "Label1", "Open curve", 10, 20, kLabelWidth);
  OpenCurveMethod =
      MakeComboBox(this, GroupBox3, "OpenCurveMethod", kField, 20, kFieldWidth,
                   {"do not change", "Left -> Right", "Right -> Left", "Top -> Bottom", "Bottom -> Top"}, 0);
  Label2 = MakeRowLabel(this, GroupBox3, "Label2", "Closed curve", 10, 46, kLabelWidth);
  ClosedCurveMethod = MakeComboBox(this, GroupBox3, "ClosedCurveMethod", kField, 46, kFieldWidth,
                                   {"do not change", "clockwise", "counterclockwise"}, 0);
  for (TComboBox* box : {OpenCurveMethod, ClosedCurveMethod}) box->Style = TComboBoxStyle::csDropDownList;
  MakeButtonRow(this, this, 102, 92, {{Button1, "Button1", "Cancel", mrCancel}, {Button2, "Button2", "OK", mrOk}});
  Button2->Default = true;

  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TCAD2019SetCurveDirectionFm::FormCreate(TObject*) {
  SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne);
}

void TCAD2019SetCurveDirectionFm::FormKeyPress(TObject*, char32_t& key) {
  if (key != 27) return;
  key = 0;
  SetModalResult(mrCancel);
}

namespace {

// Whether a closed path of that signed area (positive: clockwise, Y up) is
// reversed for the method (1 clockwise, 2 counterclockwise); one of no
// area stays.
bool ReverseClosedPath(double area, int method) { return (area > 0 && method == 2) || (area < 0 && method == 1); }

// Whether an open path from (x1, y1) to (x2, y2) is reversed for the method
// (1 left to right, 2 right to left, 3 top to bottom, 4 bottom to top);
// ends level in the method's direction stay.
bool ReverseOpenPath(double x1, double y1, double x2, double y2, int method) {
  // Only the two ends count, not the course between them. From (0, 0) to (10, 5), method 2 asks
  // whether 10 > 0 and reverses the path, while method 1 leaves it.
  switch (method) {
    case 1: return x2 < x1;
    case 2: return x2 > x1;
    case 3: return y2 > y1;
    case 4: return y2 < y1;
    default: return false;
  }
}

void SetDirections(int openMethod, int closedMethod) {
  // Opened outside the loop so that one command group covers the changes to all paths.
  CommandGroupScope group(HostActiveDocument(HostApp), "");
  OptimizationScope optimize(HostApp);
  RunOrReport([&] {
    const HostShapeRangeRef shapes = HostShapesFindAll(HostShapeShapes(HostSelectionShape(HostApp)), "", 0, -1);
    for (int i = 1, n = HostRangeCount(shapes); i <= n; ++i) {
      const HostShapeRef shape = HostRangeItem(shapes, i);
      // Groups are passed over as well; the curves inside them have their own entries in the list.
      if (HostShapeType(shape) != HostShapeKind::Curve) continue;
      const HostSubPathsRef paths = HostCurveSubPaths(HostShapeCurve(shape));
      for (int j = 1, m = HostSubPathsCount(paths); j <= m; ++j) {
        const HostSubPathRef path = HostSubPathsItem(paths, j);
        if (HostSubPathClosed(path)) {
          // Tested before the path is read into the model, which is needed only for its area.
          if (closedMethod <= 0) continue;
          TZelkOnePath read;
          read.CreatePathFromSbp(path, false);
          // A square run through (0, 0), (0, 1), (1, 1), (1, 0) goes clockwise and has a positive
          // area, so method 2 reverses it and method 1 does not.
          if (ReverseClosedPath(read.Area(), closedMethod)) HostSubPathOp22(path);
        } else if (openMethod > 0) {
          // For an open path the host's end nodes are enough, so no model copy is made.
          const HostNodeRef start = HostSubPathStartNode(path), end = HostSubPathEndNode(path);
          if (ReverseOpenPath(HostNodeX(start), HostNodeY(start), HostNodeX(end), HostNodeY(end), openMethod))
            HostSubPathOp22(path);
        }
      }
    }
  });
}

}  // namespace

void RunSetCurveDirection() {
  THostState state;
  if (!CheckSelection(state)) return;
  HostSetOptimization(HostApp, 0);
  auto form = std::make_unique<TCAD2019SetCurveDirectionFm>();
  PrepareDialog(*form, {});
  // The lists are read after the dialog has closed, which works because the form object lives on
  // until the launcher returns.
  if (form->ShowModal() == mrOk)
    SetDirections(form->OpenCurveMethod->ItemIndex(), form->ClosedCurveMethod->ItemIndex());
  StoreFormControls(form.get(), sfWrite);
}

}  // namespace zelk
