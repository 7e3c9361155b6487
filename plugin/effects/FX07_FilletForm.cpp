// Effect 7, the processing of sharp corners.

#include "plugin/effects/FX07_FilletForm.h"

#include <algorithm>

#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

namespace {

// Rounds, scoops or chamfers the corners of selected curves through the host's node operations.
// RunFXFillet checks the selection, collects the curves and hands them to the form, which keeps
// them in Shapes while it is open. On each run ReadValues fills the private fields, and ApplyWork
// then passes either a curve's whole node range to ProcessNodes or single selected nodes to
// ProcessNode. Both choose the operation by the same method number, so a new method needs a case
// in each.
constexpr int kClientWidth = 300;
// In the order of the items of Method, because ReadValues stores the item index as it is; items
// and names have to be reordered together.
enum { kFillet, kScallop, kChamfer, kChamferAdv };

}  // namespace

TFXFilletFm::TFXFilletFm(TComponent*) : TFXEffectFm(EffectPattern(Effect), nullptr) {
  SetDialogFrame(*this, {.name = "FXFilletFm", .caption = kZelkCaption, .clientWidth = kClientWidth});
  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Process corners", 8, 4, kClientWidth - 16, 0);
  int y = 20;
  // The label is 40 narrower and the list starts 40 further left and is 40 wider, so its right
  // edge still lines up with the fields below.
  MethodLabel = MakeRowLabel(this, GroupBox1, "MethodLabel", "Method", kRowLabelLeft, y, kRowLabelWidth - 40);
  Method = MakeComboBox(this, GroupBox1, "Method", kRowFieldLeft - 40, y, kRowFieldWidth + 40,
                        {"1. Fillet", "2. Scallop", "3. Chamfer", "4. Chamfer adv"}, 0);
  Method->Style = TComboBoxStyle::csDropDownList;
  Method->OnChange = [this](TObject* s) { MethodChange(s); };
  y += 30;
  Radius = MakeFieldRow(GroupBox1, y, {"RadiusLabel", "Radius", "Radius", 0, 1000, 10, true}, RadiusLabel);
  y += 28;
  Radius2 = MakeFieldRow(GroupBox1, y, {"Radius2Label", "Radius 2", "Radius2", 0, 1000, 10, true}, Radius2Label);
  y += 30;
  OneNode = MakeCheckBox(this, GroupBox1, "OneNode", "Select one node.", kRowLabelLeft, y, false,
                         kRowFieldLeft + kRowFieldWidth - kRowLabelLeft);
  FinishEffectFrame(GroupBox1, y + 28, kClientWidth);
  DoCreate();
}

// Radius2 is always there, used by "4. Chamfer adv" alone.
void TFXFilletFm::MethodChange(TObject*) {}

void TFXFilletFm::ReadValues() {
  method_ = Method->ItemIndex();
  radius_ = Radius->Value();
  radius2_ = Radius2->Value();
  oneNode_ = OneNode->Checked();
}

void TFXFilletFm::ProcessNodes(const HostNodeRangeRef& nodes) const {
  // The default takes kFillet and also an index without a case, such as -1 for no item chosen. The
  // plain chamfer is the advanced one with radius_ on both sides.
  switch (method_) {
    case kScallop: HostNodeRangeScallop(nodes, radius_, -1); break;
    case kChamfer: HostNodeRangeChamfer(nodes, radius_, radius_, -1); break;
    case kChamferAdv: HostNodeRangeChamfer(nodes, radius_, radius2_, -1); break;
    default: HostNodeRangeFillet(nodes, radius_, -1); break;
  }
}

void TFXFilletFm::ProcessNode(const HostNodeRef& node) const {
  switch (method_) {
    case kScallop: HostNodeScallop(node, radius_, -1); break;
    case kChamfer: HostNodeChamfer(node, radius_, radius_, -1); break;
    case kChamferAdv: HostNodeChamfer(node, radius_, radius2_, -1); break;
    default: HostNodeFillet(node, radius_, -1); break;
  }
}

void TFXFilletFm::ApplyWork(const HostDocumentRef&) {
  // As many as are selected now, never beyond the curves taken at launch.
  THostState state;
  GetHostState(state);
  const size_t count = std::min<size_t>(state.SelectionCount, Shapes.size());
  for (size_t i = 0; i < count; ++i) {
    const HostShapeRef& shape = Shapes[i];
    if (!oneNode_) {
      // One call handles the whole range, so no node numbers have to be kept while the host
      // changes the curve.
      ProcessNodes(HostNodesRange(HostCurveNodes(HostShapeCurve(shape))));
      continue;
    }
    // The first selected node of each sub-path. A processed corner
    // changes the curve's nodes, so each node is fetched anew.
    const int paths = HostSubPathsCount(HostCurveSubPaths(HostShapeCurve(shape)));
    for (int p = 1; p <= paths; ++p) {
      // Counted afresh for each sub-path, after the work on the sub-paths before it. Sub-paths and
      // nodes both count from 1.
      const int nodes = HostNodesCount(HostSubPathNodes(HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(shape)), p)));
      for (int m = 1; m <= nodes; ++m) {
        const HostNodeRef node =
            HostNodesItem(HostSubPathNodes(HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(shape)), p)), m);
        if (!HostNodeOp36(node)) continue;
        ProcessNode(node);
        // Leaving here also means that m is not used again after the operation has changed the
        // node numbering.
        break;
      }
    }
  }
}

void RunFXFillet() {
  const TEffectPattern& pattern = EffectPattern(TFXFilletFm::Effect);
  // With too few shapes selected no dialog is built and the selection is not looked into.
  if (!CheckEffectSelection(pattern.MinSelected)) return;
  // Curves only: each one's corners are the host's to process.
  const HostShapesRef selected = HostShapeShapes(HostSelectionShape(HostApp));
  const int n = HostShapesCount(selected);
  std::vector<HostShapeRef> shapes;
  for (int i = 1; i <= n; ++i) {
    HostShapeRef shape = HostShapesItem(selected, i);
    // The first shape that is not a curve ends the launch, even if curves were already collected,
    // so Shapes holds curves only.
    if (HostShapeType(shape) != HostShapeKind::Curve) {
      ZelkMessageBox(TranslateText("Convert selection to curves.") + "\r" + TranslateText("Groups are not allowed."),
                     MB_OK | MB_ICONERROR);
      return;
    }
    shapes.push_back(std::move(shape));
  }
  RunEffectDialog(pattern, [&] {
    auto form = std::make_unique<TFXFilletFm>();
    // Copied, not moved, so the list captured by reference stays whole should the maker be called
    // again.
    form->Shapes = shapes;
    return form;
  });
}

}  // namespace zelk
