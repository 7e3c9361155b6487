/*
 * Splits each selected curve into separate shapes, one for each outer contour combined with its
 * holes. RunSmartDivider shows a modal window whose first activation runs SmartDivide, while a
 * timer closes it. SmartDivide settles the colour choice, kept for the session, converts the
 * selection to curves and hands each one to DivideShape. There the sub-paths are matched by width
 * and position, copied, combined through the document's selection and coloured, and the source is
 * deleted last.
 */
#include "plugin/cad/SmartDivide2014Form.h"

#include <memory>
#include <utility>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/host/HostView.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/cad/FilletCurveRun.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostRoutines.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

namespace {

// One sub-path of the shape being divided.
struct TParSingle {
  // Cleared as soon as a piece takes the path, so no hole ends up in two pieces.
  bool enable = true;  // not yet part of a piece
  int type_ = 1;       // 1 outer contour or open path, 0 hole
  double width = 0;
};

// Any choice other than 1 gives the grey look; SmartDivide has replaced 0 by an answer before this
// runs.
void Colour(const HostShapeRef& piece, const HostShapeRef& source, int choice) {
  if (choice == 1) {
    HostFillCopyFrom(HostShapeFill(piece), HostShapeFill(source));
    HostOutlineCopyFrom(HostShapeOutline(piece), HostShapeOutline(source));
    return;
  }
  HostSetNoOutline(HostShapeOutline(piece));
  const HostFillRef fill = HostShapeFill(piece);
  HostSetNoFill(fill);
  HostSetColorRGB(HostFillColor(fill), 150, 150, 150);
}

void DivideShape(const HostShapeRef& source, const HostDocumentRef& doc, int choice) {
  const HostSubPathsRef paths = HostCurveSubPaths(HostShapeCurve(source));
  const int n = HostSubPathsCount(paths);
  std::vector<HostSubPathRef> sub(static_cast<size_t>(n));
  std::vector<TParSingle> par(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // The host counts its items from 1, the vectors here from 0.
    sub[static_cast<size_t>(i)] = HostSubPathsItem(paths, i + 1);
    par[static_cast<size_t>(i)].type_ = SubPathOrientation(sub[static_cast<size_t>(i)]);
    par[static_cast<size_t>(i)].width = HostSubPathSizeWidth(sub[static_cast<size_t>(i)]);
  }
  // Narrowest first; equal widths keep their order.
  std::vector<int> order(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
  // Sorts indices only, so sub and par keep the host's order. Widths 30, 10, 20 give the order 1,
  // 2, 0.
  for (int pass = 0; pass < n; ++pass)
    for (int j = 0; j + 1 < n; ++j)
      if (par[static_cast<size_t>(order[static_cast<size_t>(j)])].width >
          par[static_cast<size_t>(order[static_cast<size_t>(j + 1)])].width)
        std::swap(order[static_cast<size_t>(j)], order[static_cast<size_t>(j + 1)]);

  const HostLayerRef layer = HostActiveLayer(HostApp);
  const auto copyOf = [&](int i) { return HostCreateCurveShape(layer, HostSubPathAsCurve(sub[static_cast<size_t>(i)])); };
  // Going from narrow to wide gives a hole to the narrowest contour around it. Take a contour 100
  // wide with a hole of 60, in it an island of 40 with a hole of 20: the island comes first and
  // takes the 20, then the outer contour finds only the 60 still free.
  for (int pos = 0; pos < n; ++pos) {
    const int o = order[static_cast<size_t>(pos)];
    TParSingle& outer = par[static_cast<size_t>(o)];
    if (!outer.enable || outer.type_ != 1) continue;
    outer.enable = false;
    std::vector<int> members{o};
    // Holes are never wider than the contour they lie in: only the ones
    // before it in the order can be its own.
    for (int q = 0; q < pos; ++q) {
      const int h = order[static_cast<size_t>(q)];
      TParSingle& hole = par[static_cast<size_t>(h)];
      if (!hole.enable || hole.type_ != 0) continue;
      // One node stands for the whole hole, which is enough as long as sub-paths do not cross. A
      // node on the contour itself is not Inside, so that hole is not taken.
      const HostNodeRef first = HostNodesItem(HostSubPathNodes(sub[static_cast<size_t>(h)]), 1);
      if (HostSubPathPointPosition(sub[static_cast<size_t>(o)], HostNodeX(first), HostNodeY(first), 1e-20) !=
          HostPointPosition::Inside)
        continue;
      hole.enable = false;
      members.push_back(h);
    }
    std::vector<HostShapeRef> made;
    for (int m : members) made.push_back(copyOf(m));
    // Combining works on whatever is selected, so the selection must hold exactly this piece's
    // copies.
    HostClearSelection(doc);
    for (const HostShapeRef& s : made) HostSelectShape(s);
    Colour(HostCombineSelection(HostSelectionShape(HostApp)), source, choice);
  }
  // Holes that lie in no contour are pieces of their own.
  for (int i = 0; i < n; ++i)
    if (par[static_cast<size_t>(i)].enable) Colour(copyOf(i), source, choice);
  // Must stay last: the copies are made from the source's sub-paths, and choice 1 reads its fill
  // and outline.
  HostDeleteShape(source);
}

}  // namespace

TSmartDivide2014Fm::TSmartDivide2014Fm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "SmartDivide2014Fm",
                         .caption = kZelkCaption,
                         .clientWidth = 200,
                         .clientHeight = 50,
                         .border = TBorderStyle::bsToolWindow,
                         .icons = 0});
  Label1 = MakeLabel(this, this, "Label1", "Wait...", 0, 18, 200);
  Label1->AutoSize = false;
  Label1->Alignment = TAlignment::taCenter;
  Timer1 = MakeTimer(this, "Timer1", 10, [this](TObject* s) { Timer1Timer(s); });
  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TSmartDivide2014Fm::FormCreate(TObject*) {
  SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne);
  TranslateForm(this, "Smart divider", false);
}

void TSmartDivide2014Fm::FormActivate(TObject*) {
  if (!Modal()) return;
  // Switched on at each modal activation, even when the work has already run, so the window still
  // gets closed.
  Timer1->SetEnabled(true);
  // The flag is set before the work starts, so an activation during a message box does not start a
  // second division.
  if (std::exchange(started_, true)) return;
  SmartDivide();
}

void TSmartDivide2014Fm::Timer1Timer(TObject*) {
  Timer1->SetEnabled(false);
  Close();
}

void SmartDivide() {
  THostState state;
  GetHostState(state);
  if (state.SelectionCount < 1) {
    ZelkMessageBox(TranslateText("Select shapes."), MB_OK | MB_ICONERROR);
    return;
  }
  // A reference into the session's data: the answer stored here is found by the next run, which
  // then does not ask.
  int& choice = PluginSessionValue<TSmartDivideChoice>().Choice;
  if (choice == 0)
    choice = ZelkMessageBox(TranslateText("Save fill and outline color?"), MB_YESNO | MB_ICONINFORMATION) == IDYES
                 ? 1
                 : 2;
  RunOrReport([&] {
    const HostDocumentRef doc = HostActiveDocument(HostApp);
    CommandGroupScope step(doc, "DivideCurve", GroupEnd::Keep);
    OptimizationScope optimize(HostApp);
    ConvertSelectionToCurves(false);
    // Read after the conversion, so that it holds the converted curves.
    const HostShapeRef selection = HostSelectionShape(HostApp);
    HostShapeOp45(selection);
    for (const HostShapeRef& shape : ListShapes(HostShapeShapes(selection)))
      if (HostShapeType(shape) == HostShapeKind::Curve) DivideShape(shape, doc, choice);
  });
  // Run separately, so the view is refreshed even when the division failed partway, and after the
  // optimization scope has ended.
  RunOrReport([] { HostRefreshView(HostActiveView(HostApp)); });
}

void RunSmartDivider() {
  auto form = std::make_unique<TSmartDivide2014Fm>();
  form->ShowModal();
}

}  // namespace zelk
