// The nodes window: two-node information and moving nodes.

#include "plugin/cad/CAD2014NodesForm.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/base/NumberFormat.h"
#include "platform/canvas/SvgPicture.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostGuides.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/cad/CAD2014PathOps.h"
#include "plugin/core/GeometryRoutines.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostRoutines.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

// Measures and moves the nodes selected in the host drawing, and puts both jobs behind a two-page
// window. The button handlers call the two free functions, which ask the host for the current
// selection on each call instead of keeping node references. A reading reaches the window through
// the shared TwoNodesInfo, so its numbers count only when ReadTwoNodesInfo has just returned true.
// Both functions switch the document to the ruler unit before they touch a coordinate.
TTwoNodesInfo TwoNodesInfo;

namespace {

constexpr int kClientWidth = 330;
// The form is 37 taller than the pages, 247 in all, which leaves a strip below them for the Close
// button.
constexpr int kPagesHeight = 210;

constexpr const char* kNotTwoNeighbours = "Select two neighboring nodes.";

// Cut toward zero to two decimals.
double Cut2(double v) { return std::trunc(v * 100) / 100; }

// The picture beside the information: two nodes with the distances between them.
constexpr const char* kNodesPicture = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 48 96" fill="none"
 stroke-linecap="round" stroke-linejoin="round">
  <path d="M8 80 L40 40" stroke="#2d3b55" stroke-width="1.5"/>
  <path d="M8 86 H40 M40 80 V86 M44 40 V80" stroke="#e4572e" stroke-width="1" stroke-dasharray="2 2"/>
  <rect x="5" y="77" width="6" height="6" fill="#f2c14e" stroke="#2d3b55"/>
  <rect x="37" y="37" width="6" height="6" fill="#f2c14e" stroke="#2d3b55"/>
  <path d="M18 80 A10 10 0 0 0 15 71" stroke="#e4572e" stroke-width="1"/>
</svg>)";

}  // namespace

// On false only Message is meaningful: the numeric fields are not reset and may still hold an
// earlier reading.
bool ReadTwoNodesInfo() {
  TTwoNodesInfo& info = TwoNodesInfo;
  // Cleared first so that a successful reading leaves no old refusal behind, and so that the
  // handler below can tell whether a message was already set.
  info.Message.clear();
  try {
    THostState state;
    GetHostState(state);
    if (state.SelectionCount != 1) {
      info.Message = TranslateText(kNotTwoNeighbours);
      return false;
    }
    const HostShapeRef shape = HostSelectionShape(HostApp);
    const HostShapeRef selected = HostShapesItem(HostShapeShapes(shape), 1);
    const HostNodesRef nodes = HostCurveSelectedNodes(HostShapeCurve(selected));
    if (HostNodesCount(nodes) != 2) {
      info.Message = TranslateText(kNotTwoNeighbours);
      return false;
    }
    const HostNodeRef n1 = HostNodesItem(nodes, 1), n2 = HostNodesItem(nodes, 2);
    const int i1 = HostNodeIndex(n1), i2 = HostNodeIndex(n2);
    // Neighbouring indices alone are not enough, since nodes 3 and 4 may lie on different
    // sub-paths with no segment between them. On a closed path of four nodes, 4 and 1 differ by 3
    // and are refused.
    if (std::abs(i1 - i2) != 1 || HostSubPathIndex(HostNodeSubPath(n1)) != HostSubPathIndex(HostNodeSubPath(n2))) {
      info.Message = TranslateText(kNotTwoNeighbours);
      return false;
    }
    // The segment between them ends at the node with the higher index.
    const HostSegmentRef segment = HostNodeSegment(i1 > i2 ? n1 : n2);
    const HostDocumentRef doc = HostActiveDocument(HostApp);
    DocumentUnitScope unit(doc, HostRulerUnit(HostDocumentRulers(doc)));
    // Cutting goes toward zero on both sides: 12.349 becomes 12.34 and -12.349 becomes -12.34.
    info.X1 = Cut2(HostNodeX(n1));
    info.Y1 = Cut2(HostNodeY(n1));
    info.X2 = Cut2(HostNodeX(n2));
    info.Y2 = Cut2(HostNodeY(n2));
    // The differences, the direction and the chord come from the values
    // shown, so that they agree with them.
    info.dX = Cut2(std::abs(info.X1 - info.X2));
    // Both differences lose their sign here; which way the second node lies can be told only from
    // A or the positions.
    info.dY = Cut2(std::abs(info.Y1 - info.Y2));
    // The angle arrives in radians, so a quarter turn of pi / 2 becomes 90. The points go in the
    // order of the host's node list, not sorted by index as for the segment.
    info.A = Cut2(VectorAngle2Pi(info.X1, info.Y1, info.X2, info.Y2) * 180 / std::numbers::pi);
    // Nodes at (0, 0) and (3, 4) give dX 3, dY 4 and a chord of 5.
    info.Cd = Cut2(std::sqrt((info.X1 - info.X2) * (info.X1 - info.X2) + (info.Y1 - info.Y2) * (info.Y1 - info.Y2)));
    // The length is measured by the host on the real segment, not on the cut positions, so even
    // for a straight segment it can differ slightly from the chord.
    info.L = Cut2(HostSegmentLength(segment));
    unit.Restore();
    return true;
  } catch (const HostError&) {
    // The selection is not two nodes of a curve (a rectangle, a group): the
    // host cannot answer for its nodes.
    if (info.Message.empty()) info.Message = TranslateText(kNotTwoNeighbours);
    return false;
  }
}

void MoveSelectedNodes(bool Relative, double DX, double DY) {
  THostState state;
  GetHostState(state);
  if (state.SelectionCount == 0) {
    CADErrorBox("Select nodes!");
    return;
  }
  // Two flags keep the outcomes apart: moved is the result of the guarded run, changed tells that
  // at least one position was set. A zero offset still counts as a change.
  bool changed = false, moved = false;
  {
    // The enclosing block ends the command group before the view is refreshed and a message box
    // can appear.
    const HostDocumentRef doc = HostActiveDocument(HostApp);
    CommandGroupScope group(doc, "Move nodes");
    // A host failure is told; what was moved stays, in the one undo step.
    moved = RunOrReport([&] {
      DocumentUnitScope unit(doc, HostRulerUnit(HostDocumentRulers(doc)));
      const HostShapesRef shapes = HostShapeShapes(HostSelectionShape(HostApp));
      for (int i = 1, count = HostShapesCount(shapes); i <= count; ++i) {
        const HostShapeRef shape = HostShapesItem(shapes, i);
        // Other shapes are skipped, so a rectangle in the selection does not keep the curves after
        // it from being handled.
        if (HostShapeType(shape) != HostShapeKind::Curve) continue;
        // The selection is read whole before the first node moves.
        const HostNodesRef selected = HostCurveSelectedNodes(HostShapeCurve(shape));
        std::vector<HostNodeRef> nodes;
        for (int k = 1, n = HostNodesCount(selected); k <= n; ++k) nodes.push_back(HostNodesItem(selected, k));
        for (const HostNodeRef& node : nodes) {
          // With DX 5 and DY -2, a node at (10, 20) goes to (15, 18) when Relative, otherwise to
          // (5, -2). In the second case all selected nodes land on that one point.
          const double x = Relative ? HostNodeX(node) + DX : DX;
          const double y = Relative ? HostNodeY(node) + DY : DY;
          HostNodeSetPosition(node, x, y);
          changed = true;
        }
      }
      unit.Restore();
    });
  }
  // Runs after a failure too, because nodes moved before it stay moved.
  RefreshActiveView();
  // Comes up when no selected shape is a curve or no curve has a selected node. After a failure it
  // is held back, since that was already reported.
  if (moved && !changed) CADErrorBox("Nothing was changed!");
}

void AddRichLine(TRichEdit& edit, std::string_view text, TColor color, uint8_t style) {
  TFont font;
  font.Name = "Courier new";
  font.SetSize(8);
  font.Color = color;
  font.Style = style;
  edit.AppendLine(text, font);
}

TCAD2014NodesFm::TCAD2014NodesFm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "CAD2014NodesFm",
                         .caption = kZelkCaption,
                         .clientWidth = kClientWidth,
                         .clientHeight = kPagesHeight + 37});
  PageControl1 = PlaceControl<TPageControl>(this, this, "PageControl1", 0, 0, kClientWidth, kPagesHeight);

  TabSheet1 = MakeTabSheet(this, PageControl1, "TabSheet1", "Nodes info");
  Image1 = PlaceControl<TImage>(this, TabSheet1, "Image1", 6, 6, 48, 96);
  Image1->Picture = std::make_shared<Bitmap>(RenderSvg(kNodesPicture, 48, 96));
  N_PanelNodeStatRichEdit =
      PlaceControl<TRichEdit>(this, TabSheet1, "N_PanelNodeStatRichEdit", 60, 6, kClientWidth - 72, 140);
  N_PanelNodeStatRichEdit->SetReadOnly(true);
  N_PanelNodeStatRichEdit->ScrollBars = 2;
  // The left edge is 330 - 12 - 80 = 238, which keeps a margin of 12 on the right.
  ButtonUpdateInfo = MakeButton(this, TabSheet1, "ButtonUpdateInfo", "Update", kClientWidth - 12 - 80, 152, 80);

  TabSheet2 = MakeTabSheet(this, PageControl1, "TabSheet2", "Move nodes");
  Label1 = MakeRowLabel(this, TabSheet2, "Label1", "X offset", 12, 12, 100);
  N_PanelOffsetDX = MakeSpinEdit(this, TabSheet2, "N_PanelOffsetDX", 120, 12, vtFloat, 3, 0, 0, 0, false, 100);
  Label2 = MakeRowLabel(this, TabSheet2, "Label2", "Y offset", 12, 40, 100);
  N_PanelOffsetDY = MakeSpinEdit(this, TabSheet2, "N_PanelOffsetDY", 120, 40, vtFloat, 3, 0, 0, 0, false, 100);
  N_PanelOffsetOffset = PlaceControl<TRadioButton>(this, TabSheet2, "N_PanelOffsetOffset", 12, 76, 250, 17);
  N_PanelOffsetOffset->SetCaption("Reference position");
  // Button2Click reads this button alone, so moving by an offset is the initial choice and
  // unchecked means a new position.
  N_PanelOffsetOffset->SetChecked(true);
  N_PanelOffsetNewCoord = PlaceControl<TRadioButton>(this, TabSheet2, "N_PanelOffsetNewCoord", 12, 98, 250, 17);
  N_PanelOffsetNewCoord->SetCaption("New position");
  Button2 = MakeButton(this, TabSheet2, "Button2", "Apply", kClientWidth - 12 - 80, 152, 80);

  // Its parent is the form and not a tab sheet, so it stays in view on both pages.
  Button1 = MakeButton(this, this, "Button1", "Close", kClientWidth - 8 - 80, kPagesHeight + 6, 80);

  ButtonUpdateInfo->OnClick = [this](TObject* s) { ButtonUpdateInfoClick(s); };
  Button2->OnClick = [this](TObject* s) { Button2Click(s); };
  Button1->OnClick = [this](TObject* s) { Button1Click(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  // Comes last so that the controls and handlers, OnCreate among them, are in place when it runs.
  DoCreate();
}

void TCAD2014NodesFm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

void TCAD2014NodesFm::FormKeyPress(TObject*, char32_t& key) {
  // 27 is the Escape character; other keys pass on unchanged.
  if (key == 27) Close();
}

void TCAD2014NodesFm::ButtonUpdateInfoClick(TObject*) {
  TRichEdit& edit = *N_PanelNodeStatRichEdit;
  // Emptied before the reading, so that a refusal shows just the heading and the red message,
  // without old numbers.
  edit.Clear();
  AddRichLine(edit, TranslateText("Two nodes info"), clBlack, fsBold);
  AddRichLine(edit, "", clBlack, fsBold);
  if (!ReadTwoNodesInfo()) {
    AddRichLine(edit, TwoNodesInfo.Message, clRed, 0);
    return;
  }
  const TTwoNodesInfo& i = TwoNodesInfo;
  const auto number = [](double v) { return FloatToStrFixed(v, 3, DecimalSeparator()); };
  AddRichLine(edit, "dX = " + number(i.dX), clBlack, 0);
  AddRichLine(edit, "dY = " + number(i.dY), clBlack, 0);
  // The extra space lines the equals signs up with dX and dY in the fixed-width font.
  AddRichLine(edit, "a  = " + number(i.A), clBlack, 0);
  AddRichLine(edit, "C  = " + number(i.Cd), clBlack, 0);
  AddRichLine(edit, "L  = " + number(i.L), clBlack, 0);
  AddRichLine(edit, "", clBlack, 0);
  AddRichLine(edit, "N1 ( " + number(i.X1) + " , " + number(i.Y1) + " )", clBlack, 0);
  AddRichLine(edit, "N2 ( " + number(i.X2) + " , " + number(i.Y2) + " )", clBlack, 0);
}

void TCAD2014NodesFm::Button2Click(TObject*) {
  // The two fields hold an offset or a target position, depending on the radio button at the
  // moment of the click.
  MoveSelectedNodes(N_PanelOffsetOffset->Checked(), N_PanelOffsetDX->Value(), N_PanelOffsetDY->Value());
}

void TCAD2014NodesFm::Button1Click(TObject*) { Close(); }

void ShowNodesDialog(int page) {
  TCAD2014NodesFm& form =
      KeptToolWindow<TCAD2014NodesFm>([](TCAD2014NodesFm& f) { PrepareDialog(f, "CAD tools", {.restore = false}); });
  form.Show();
  form.PageControl1->SetActivePageIndex(page == 1 ? 1 : 0);
  // Page 1 skips the reading, so the window opens there without needing two neighbouring nodes;
  // any other page number counts as page 0.
  if (page != 1) form.ButtonUpdateInfoClick(&form);
}

}  // namespace zelk
