/*
 * Measures boxes and draws up to two linear dimensions on each. The launcher needs a selection,
 * shows the dialog modally and stores its controls once it has closed; the dimensions themselves
 * are made in the OK button's handler. That handler turns the three lists into a unit code, a sign
 * for the text side and a mode. The mode decides which boxes are measured, and each of them ends
 * up in DimensionBox, which appends to one results range shared by the whole run. Grouping and
 * selecting wait until that range is complete.
 */
#include "plugin/cad/CAD2018CreateDimentionsForm.h"

#include <algorithm>
#include <memory>

#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDimension.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/Options.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

namespace {

// The dimension units of the unit list's items: millimetres, metres, inches.
constexpr int kUnitCodes[] = {HostDimensionUnit::Millimeter, HostDimensionUnit::Meter, HostDimensionUnit::Inch};

// Callers vary only the kind, the two points, the unit and the text position; the other host
// arguments are fixed here so that all dimensions of a run look alike.
HostShapeRef CreateDimension(int type, const HostSnapPointRef& point1, const HostSnapPointRef& point2, int units,
                             double textX, double textY) {
  return HostCreateLinearDimension(HostActiveLayer(HostApp), type, point1, point2, -1, textX, textY, 0, 2, -1, units, 1,
                                   0, 0, -1, "", "", -1.0, nullptr, nullptr, "", 0, nullptr);
}

// The height dimension on the box's left edge with its text beside the
// right edge, and the width dimension on the top edge with its text by the
// bottom edge: outside the box for side 1, inside it for -1, a fifth of the
// smaller side away. A side of no length has nothing to measure.
void DimensionBox(double left, double right, double top, double bottom, double side, int units,
                  const HostShapeRangeRef& results) {
  // A box 100 wide and 50 high gives f = 10, so the height text stands at right + 10 outside or
  // right - 10 inside. A box that is flat in one direction gives f = 0, and the text of its
  // remaining dimension sits on the edge itself.
  const double f = 0.2 * std::min(right - left, top - bottom);
  auto snap = [](double x, double y) { return HostCreateSnapPoint(HostApp, x, y); };
  if (top > bottom)
    HostRangeAdd(results, CreateDimension(HostDimensionKind::Slanted, snap(left, bottom), snap(left, top), units,
                                          right + side * f, (top + bottom) / 2));
  // Tested apart from the height, so a level line still gets its width.
  if (right > left)
    HostRangeAdd(results, CreateDimension(HostDimensionKind::Slanted, snap(left, top), snap(right, top), units,
                                          (left + right) / 2, bottom - side * f));
}

// DimensionBox takes four plain doubles in the order left, right, top, bottom; a swapped pair
// would compile and fail its length tests.
void DimensionShapeBox(const HostShapeRef& shape, double side, int units, const HostShapeRangeRef& results) {
  DimensionBox(HostBoxLeft(shape), HostBoxRight(shape), HostBoxTop(shape), HostBoxBottom(shape), side, units, results);
}

}  // namespace

TCAD2018CreateDimentionsFm::TCAD2018CreateDimentionsFm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(
      *this, {.name = "CAD2018CreateDimentionsFm", .caption = kZelkCaption, .clientWidth = 265, .clientHeight = 150});
  GroupBox3 = MakeGroupBox(this, this, "GroupBox3", "Options", 8, 8, 249, 104);
  constexpr int kField = 120, kFieldWidth = 118, kLabelWidth = 105;
  Label1 = MakeRowLabel(this, GroupBox3, "Label1", "Dimension position", 10, 20, kLabelWidth);
  DPosition = MakeComboBox(this, GroupBox3, "DPosition", kField, 20, kFieldWidth, {"Outside", "Inside"}, 0);
  Label2 = MakeRowLabel(this, GroupBox3, "Label2", "Units", 10, 46, kLabelWidth);
  ecUnits = MakeComboBox(this, GroupBox3, "ecUnits", kField, 46, kFieldWidth, {"mm", "M", "inch"}, 0);
  Label3 = MakeRowLabel(this, GroupBox3, "Label3", "Process each", 10, 72, kLabelWidth);
  DProcess =
      MakeComboBox(this, GroupBox3, "DProcess", kField, 72, kFieldWidth, {"Selection", "Group", "Shape", "Path"}, 0);
  for (TComboBox* box : {DPosition, ecUnits, DProcess}) box->Style = TComboBoxStyle::csDropDownList;
  MakeButtonRow(this, this, 102, 118, {{Button1, "Button1", "Cancel", mrCancel}, {Button2, "Button2", "OK", mrOk}});
  Button2->Default = true;

  Button2->OnClick = [this](TObject* s) { Button2Click(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  // Comes last because it raises OnCreate, whose handler is set just above and works on the
  // finished form.
  DoCreate();
}

void TCAD2018CreateDimentionsFm::FormCreate(TObject*) {
  SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne);
}

void TCAD2018CreateDimentionsFm::FormKeyPress(TObject*, char32_t& key) {
  if (key != 27) return;
  key = 0;
  SetModalResult(mrCancel);
}

void TCAD2018CreateDimentionsFm::Button2Click(TObject*) {
  // An ItemIndex of -1 (nothing chosen) would read before the array; the clamp turns it into 0,
  // millimetres.
  const int unitIndex = std::clamp(ecUnits->ItemIndex(), 0, 2);
  const int units = kUnitCodes[unitIndex];
  const double side = DPosition->ItemIndex() == 1 ? -1 : 1;
  const int process = DProcess->ItemIndex();
  // Millimetres, positions at the boxes' bottom left corners; one step.
  EditProtocol edit("edge", HostRefPoint::BottomLeft, true);
  RunOrReport([&] {
    const HostShapeRangeRef selection = HostSelectionRange(HostApp);
    const HostShapeRangeRef results = HostCreateShapeRange(HostApp);
    // Also taken for -1, so a list without a choice measures the whole selection.
    if (process <= 0) {
      DimensionBox(HostRangeBoxLeft(selection), HostRangeBoxRight(selection), HostRangeBoxTop(selection),
                   HostRangeBoxBottom(selection), side, units, results);
    } else if (process == 1) {
      const HostShapesRef shapes = HostRangeShapes(selection);
      // Host collections count from 1. A selected group is one item here and gets a single box.
      for (int i = 1, n = HostShapesCount(shapes); i <= n; ++i)
        DimensionShapeBox(HostShapesItem(shapes, i), side, units, results);
    } else {
      const HostShapeRangeRef shapes = HostShapesFindAll(HostShapeShapes(HostSelectionShape(HostApp)), "", 0, -1);
      for (int i = 1, n = HostRangeCount(shapes); i <= n; ++i) {
        const HostShapeRef shape = HostRangeItem(shapes, i);
        const int type = HostShapeType(shape);
        // The members of a group are in this list themselves, so the group's own box is left out.
        if (type == HostShapeKind::Group) continue;
        // Path mode splits curves only; a shape of another kind falls to the last branch and gets
        // one box, as in Shape mode.
        if (process == 3 && type == HostShapeKind::Curve) {
          const HostSubPathsRef paths = HostCurveSubPaths(HostShapeCurve(shape));
          for (int j = 1, m = HostSubPathsCount(paths); j <= m; ++j) {
            const HostSubPathRef path = HostSubPathsItem(paths, j);
            // The position is the bottom left corner only because of the reference point given to
            // the EditProtocol above. At (10, 20) with a size of 30 by 40 the box runs from 10 to
            // 40 across and from 20 to 60 upwards.
            const double left = HostSubPathPositionX(path), bottom = HostSubPathPositionY(path);
            DimensionBox(left, left + HostSubPathSizeWidth(path), bottom + HostSubPathSizeHeight(path), bottom, side,
                         units, results);
          }
        } else {
          DimensionShapeBox(shape, side, units, results);
        }
      }
    }
    // The selection is rebuilt from nothing: first the shapes the user had selected, then the
    // group of new dimensions.
    HostClearSelection(edit.Document());
    HostRangeSelect(selection);
    if (HostRangeCount(results) > 0) HostSelectShape(HostRangeGroup(results));
  });
}

void RunCreateDimensions() {
  if (!CheckSelection()) return;
  auto form = std::make_unique<TCAD2018CreateDimentionsFm>();
  PrepareDialog(*form, {});
  // The result is not looked at: on OK the work was done in Button2Click, and Cancel leaves
  // nothing to do.
  form->ShowModal();
  StoreFormControls(form.get(), sfWrite);
}

}  // namespace zelk
