/*
 * Cuts bridges into the host's curves and runs the window that sets them. PlanBridges and
 * BridgeSteps are pure arithmetic: the one gives a sub-path its bridge count and spacing, the
 * other the node positions and gaps of one bridge. The automatic run adds those nodes, turns the
 * gaps into midpoints of the segments to take out, and removes segments only after all sub-paths
 * of the shape have been measured. The manual run waits for clicks and cuts one bridge at each.
 * Both take their settings as one TBridgeSettings value, read from the window when a button is
 * pressed.
 */
#include "plugin/cad/BridgeForm.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/host/HostView.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostRoutines.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Options.h"
#include "plugin/core/SegmentRoutines.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

namespace bridges {

namespace {

// Before the first Manual run of a session the user is told how to end it.
struct TManualHintShown {
  bool Shown = false;
};

// A point along a path.
struct TSNode {
  double X = 0, Y = 0;
};

// One gap of a path, from its start point to its end point along it.
struct TSHole {
  TSNode Start_, End_;
};

// A shape the user clicked on.
struct TPickShape {
  bool Picked = false;
  // Picked without PickedCurve means that a shape of another type was hit. S is then null, and the
  // manual run asks for a curve instead of cutting.
  bool PickedCurve = false;
  double X = 0, Y = 0;
  HostShapeRef S;    // the shape, when it is a curve
  bool ESC = false;  // no click: the user pressed Esc
};

constexpr double kEndMargin = 0.001;  // a bridge stops this short of an open path's end
constexpr double kNodeNear = 0.001;   // an existing node this near is used
// MakeSureNode returns the computed point even when it keeps an existing node up to 0.001 away, so
// matching a gap to its segments needs this wider limit.
constexpr double kSegmentNear = 0.01;

TSNode PointAt(const HostSubPathRef& sub, double length) {
  TSNode p;
  HostSubPathPointAt(sub, length, HostOffsetKind::Length, p.X, p.Y);
  return p;
}

// A node at the length along the sub-path, unless one lies there already.
TSNode MakeSureNode(const HostSubPathRef& sub, double length) {
  const TSNode p = PointAt(sub, length);
  if (!HostSubPathOp55(sub, p.X, p.Y, kNodeNear)) HostSubPathAddNode(sub, length, HostOffsetKind::Length);
  return p;
}

double Distance(double x1, double y1, double x2, double y2) { return std::hypot(x1 - x2, y1 - y2); }

// The gaps between the given ones: from the sub-path's start to the first,
// between each and the next, and from the last to the sub-path's end.
std::vector<TSHole> Complement(const HostSubPathRef& sub, const std::vector<TSHole>& gaps) {
  // The gaps must come in path order; n of them give n + 1 stretches. Gaps 0-1 and 2-3 on a path
  // 100 long give 0-0, 1-2 and 3-100. BridgeSubPath drops a stretch whose two points are equal,
  // such as the first one here.
  const HostNodeRef first = HostSubPathStartNode(sub), last = HostSubPathEndNode(sub);
  std::vector<TSHole> out;
  TSNode from{HostNodeX(first), HostNodeY(first)};
  for (const TSHole& g : gaps) {
    out.push_back({from, g.Start_});
    from = g.End_;
  }
  out.push_back({from, {HostNodeX(last), HostNodeY(last)}});
  return out;
}

// The midpoints of the segments a gap covers: from the one starting at its
// start to the one ending at its end (both within 0.01, the nearest).
void GapMidpoints(const HostSubPathRef& sub, const TSHole& gap, std::vector<TSNode>& midpoints) {
  const HostSegmentsRef segments = HostSubPathSegments(sub);
  const int count = HostSegmentsCount(segments);
  int j = -1, e = -1;
  double nearStart = kSegmentNear, nearEnd = kSegmentNear;
  for (int k = 1; k <= count; ++k) {
    const HostSegmentRef s = HostSegmentsItem(segments, k);
    const HostNodeRef a = HostSegmentStartNode(s), b = HostSegmentEndNode(s);
    const double ds = Distance(HostNodeX(a), HostNodeY(a), gap.Start_.X, gap.Start_.Y);
    // Only a strictly nearer node replaces an earlier find, so the first of two equal ones stays.
    // The second half of the test admits a first candidate at exactly 0.01.
    if (ds < nearStart || (j < 0 && ds <= nearStart)) nearStart = ds, j = k;
    const double de = Distance(HostNodeX(b), HostNodeY(b), gap.End_.X, gap.End_.Y);
    if (de < nearEnd || (e < 0 && de <= nearEnd)) nearEnd = de, e = k;
  }
  // If either end matched no segment, or the end comes before the start, the gap adds no midpoint
  // and nothing is cut for it.
  if (j < 0 || e < 0 || e < j) return;
  for (int k = j; k <= e; ++k) {
    TSNode m;
    HostSegmentOp24(HostSegmentsItem(segments, k), m.X, m.Y, 0.5, HostOffsetKind::Fraction);
    midpoints.push_back(m);
  }
}

// Takes out the segment through the point: the path is broken at its start
// node, and that node goes with the segment, which leaves the path open
// there.
void RemoveSegmentAt(const HostCurveRef& curve, const TSNode& m, double tolerance) {
  double t = 0;
  HostSegmentRef segment;
  if (!HostCurveFindSegmentAt(curve, m.X, m.Y, t, tolerance, segment)) return;
  HostNodeOp22(HostSegmentStartNode(segment));
  // Looked up afresh by the point, because breaking the path changes its nodes and segments; the
  // reference found above is not carried over.
  if (!HostCurveFindSegmentAt(curve, m.X, m.Y, t, tolerance, segment)) return;
  HostNodeOp23(HostSegmentStartNode(segment));
}

void BridgeSubPath(const HostSubPathRef& sub, const TBridgeSettings& s, std::vector<TSNode>& midpoints) {
  const double length = HostSubPathLength(sub);
  const TBridgePlan plan = PlanBridges(s, length, HostSubPathClosed(sub));
  std::vector<TSHole> gaps;
  double v = plan.Start;
  // Bridge b begins at Start + b * (BL + Dist): with BL 3 and Dist 22 at 0, 25, 50 and so on. The
  // length read once above stays right, since a node added on a path does not change its length.
  for (int b = 0; b < plan.Count; ++b, v += s.BL + plan.Dist) {
    const TBridgeStep step = BridgeSteps(s, v, length);
    try {
      std::vector<TSNode> at;
      // All nodes of the bridge are made before its gaps are recorded, so a host failure here
      // leaves no half bridge in the list. The vector runs parallel to step.Nodes, which lets the
      // gap indices serve for both.
      for (double l : step.Nodes) at.push_back(MakeSureNode(sub, l));
      for (const auto& [from, to] : step.Gaps) gaps.push_back({at[from], at[to]});
    } catch (const HostError&) {
      // This bridge is left out; the next ones are made.
    }
  }
  // The complement of no gaps is the whole sub-path. Without the empty test, a path that
  // PlanBridges skipped would be removed altogether under Swap.
  if (s.Swap && !gaps.empty()) gaps = Complement(sub, gaps);
  for (const TSHole& g : gaps)
    if (g.Start_.X != g.End_.X || g.Start_.Y != g.End_.Y) GapMidpoints(sub, g, midpoints);
}

void BridgeShape(const HostShapeRef& shape, const TBridgeSettings& s) {
  const HostCurveRef curve = HostShapeCurve(shape);
  std::vector<TSNode> midpoints;
  const HostSubPathsRef paths = HostCurveSubPaths(curve);
  for (int w = 1, count = HostSubPathsCount(paths); w <= count; ++w)
    BridgeSubPath(HostSubPathsItem(paths, w), s, midpoints);
  // Removing a segment can split a sub-path and shift the numbering of the rest, so the cuts go by
  // points gathered beforehand and not by index.
  for (const TSNode& m : midpoints) {
    try {
      RemoveSegmentAt(curve, m, kNodeNear);
    } catch (const HostError&) {
      // That gap stays closed; the others are cut.
    }
  }
}

// Waits for a click and finds the shape whose outline is under it.
void PickBridgeShape(TPickShape& pick) {
  pick = {};
  const HostDocumentRef doc = HostActiveDocument(HostApp);
  int shift = 0;
  const int result = HostGetUserClick(doc, pick.X, pick.Y, shift, 10, 0, 301);
  // Esc, or no click at all, ends the clicking.
  pick.ESC = result != HostUserInput::Done;
  if (pick.ESC) return;
  const HostShapesRef shapes = HostDocumentShapes(doc);
  for (int i = 1, count = HostDocumentShapesCount(shapes); i <= count; ++i) {
    const HostShapeRef shape = HostDocumentShapesItem(shapes, i);
    const double x0 = HostGetPositionX(shape), y0 = HostGetPositionY(shape);
    const double w = HostGetSizeWidth(shape), h = HostGetSizeHeight(shape);
    // A cheap test before the hit test: the shape's box widened by w + h on each side. A shape 20
    // wide and 10 high at x0 = 0 is tried for x from -30 to 50. This takes the position as the
    // bottom left corner, which the caller's ReferencePointScope sets.
    if (pick.X > x0 + 2 * w + h || pick.X < x0 - w - h || pick.Y > y0 + 2 * h + w || pick.Y < y0 - h - w) continue;
    if (HostShapeHitTest(shape, pick.X, pick.Y, -1.0) != 1) continue;
    pick.Picked = true;
    pick.PickedCurve = HostShapeType(shape) == HostShapeKind::Curve;
    if (pick.PickedCurve) pick.S = shape;
    // The first shape hit ends the search, even if it is no curve; a curve listed after it at the
    // same point is not reached.
    return;
  }
}

// One bridge from the clicked point along the picked curve.
void ManualBridge(const TPickShape& pick, const TBridgeSettings& s) {
  // Only BL, SL and GL of the settings count here. A click that matches no segment cuts nothing
  // and gives no message.
  const HostCurveRef curve = HostShapeCurve(pick.S);
  const HostSubPathsRef paths = HostCurveSubPaths(curve);
  HostSubPathRef sub;
  double m = 0;
  for (int w = 1, count = HostSubPathsCount(paths); w <= count && !sub; ++w) {
    const HostSubPathRef candidate = HostSubPathsItem(paths, w);
    double t = 0;
    const HostSegmentRef segment = SegmentAtPoint(candidate, pick.X, pick.Y, -1.0, t);
    if (!segment) continue;
    const HostSegmentsRef segments = HostSubPathSegments(candidate);
    // The click's length along the sub-path: whole segments before it, then the part of its own.
    // With segments of 10 and 20 before it and 4 into the third, m is 34.
    for (int k = 1, index = HostSegmentIndex(segment); k < index; ++k)
      m += HostSegmentLength(HostSegmentsItem(segments, k));
    m += HostSegmentPartLength(segment, t);
    sub = candidate;
  }
  if (!sub) return;
  const double length = HostSubPathLength(sub);
  if (m + s.BL > length) return;  // too near the end for a whole bridge
  OptimizationScope optimize(HostApp);
  std::vector<TSNode> middles;
  bool gap = true;
  double h = 0;
  while (h < s.BL) {
    HostSubPathAddNode(sub, m + h, HostOffsetKind::Length);
    const double next = h + (gap ? s.GL : s.SL);
    if (gap && m + next < length && next < s.BL) middles.push_back(PointAt(sub, m + (h + next) / 2));
    h = next;
    gap = !gap;
  }
  // Cut only when every node is in place: the lengths m + h count along the unbroken sub-path and
  // would no longer fit once a piece is gone.
  for (const TSNode& p : middles) RemoveSegmentAt(curve, p, kSegmentNear);
  optimize.Restore();
  HostRefreshView(HostActiveView(HostApp));
}

}  // namespace

TBridgePlan PlanBridges(const TBridgeSettings& s, double length, bool closed) {
  TBridgePlan plan;
  // The negated test refuses NaN as well. A returned plan with Count 0 makes the caller's loop do
  // nothing, which is how a path is skipped.
  if (!(length > s.Lmin)) return plan;
  if (s.Method == 1) {
    if (length < s.BL) return plan;
    // n bridges need n * BL + (n - 1) * Dist. For length 1000, Dist 100 and BL 3 this gives 1100 /
    // 103, cut to 10: ten take 930, eleven would take 1033.
    const double count = std::trunc((length + s.Dist) / (s.Dist + s.BL));
    if (!(count >= 1)) return plan;
    // Converting a double beyond the range of int is undefined, so the count is capped before the
    // cast.
    plan.Count = count > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(count);
    plan.Dist = s.Dist;
    if (s.Distribute) {
      if (closed) {
        // A closed path has as many distances as bridges, the last leading back to the first: 1000
        // / 10 - 3 = 97.
        plan.Dist = length / plan.Count - s.BL;
      } else if (plan.Count > 1) {
        // An open path also gets a distance before the first bridge and after the last: (1000 -
        // 30) / 11, about 88.18, which becomes Start as well.
        plan.Dist = (length - plan.Count * s.BL) / (plan.Count + 1);
      }
      if (!closed) plan.Start = plan.Dist;
    }
  } else {
    // All the bridges must fit, or the path gets none. Four bridges of 3 on a length of 100 are 22
    // apart and begin at 0, 25, 50 and 75, on open and closed paths alike.
    if (s.Count < 1 || s.Count * s.BL > length) return plan;
    plan.Count = s.Count;
    plan.Dist = length / s.Count - s.BL;
  }
  return plan;
}

TBridgeStep BridgeSteps(const TBridgeSettings& s, double v, double length) {
  TBridgeStep step;
  // Without a gap or a stroke the bridge would never end.
  if (!(s.GL > 0 || s.SL > 0)) return step;
  bool gap = true;
  double h = 0;
  for (;;) {
    if (h > s.BL || v + h >= length - kEndMargin) break;
    // With BL 3, GL 1, SL 1 and v 0 on a long path, Nodes becomes 0, 1, 1, 2, 2, 3, 3 and Gaps (0,
    // 1) and (4, 5). The repeats do no harm, as MakeSureNode adds no node where one already lies.
    step.Nodes.push_back(v + h);
    const double next = h + (gap ? s.GL : s.SL);
    if (next <= s.BL && v + next < length - kEndMargin) {
      step.Nodes.push_back(v + next);
      if (gap) step.Gaps.emplace_back(step.Nodes.size() - 2, step.Nodes.size() - 1);
    }
    h = next;
    gap = !gap;
  }
  return step;
}

void CreateAutoBridges(const TBridgeSettings& s, TForm*) {
  THostState state;
  GetHostState(state);
  if (state.DocumentCount <= 0) return;
  RunOrReport([&] {
    const std::vector<HostShapeRef> listed = ListShapes(HostShapeShapes(HostSelectionShape(HostApp)));
    // The whole selection is checked before the undo step opens, so a refusal leaves the drawing
    // untouched.
    for (const HostShapeRef& shape : listed)
      if (HostShapeType(shape) != HostShapeKind::Curve) {
        ZelkMessageBox(TranslateText("Ungroup and convert to curves all shapes before processing.") + "\n" +
                           TranslateText("Groups are not allowed."),
                       MB_OK | MB_ICONERROR);
        return;
      }
    const HostDocumentRef doc = HostActiveDocument(HostApp);
    DocumentUnitScope mm(doc);
    ReferencePointScope corner(doc, HostRefPoint::BottomLeft);
    CommandGroupScope step(doc, "CreateBridge");
    OptimizationScope optimize(HostApp);
    for (const HostShapeRef& shape : listed) {
      try {
        BridgeShape(shape, s);
      } catch (const HostError&) {
        // The rest of this curve is left as it is; the other curves go on.
      }
    }
    // Ended by hand, not at the closing brace, so that the refresh comes after it.
    optimize.Restore();
    HostRefreshView(HostActiveView(HostApp));
  });
}

void CreateManualBridges(const TBridgeSettings& s, TForm*) {
  THostState state;
  GetHostState(state);
  if (state.DocumentCount <= 0) return;
  RunOrReport([&] {
    const HostDocumentRef doc = HostActiveDocument(HostApp);
    DocumentUnitScope mm(doc);
    ReferencePointScope corner(doc, HostRefPoint::BottomLeft);
    CommandGroupScope step(doc, "CreateBridge");
    // One undo step spans all the clicks. A click on empty ground just waits for the next; Esc or
    // a click that never comes ends the loop.
    for (;;) {
      TPickShape pick;
      PickBridgeShape(pick);
      if (pick.ESC) break;
      if (!pick.Picked) continue;
      if (!pick.PickedCurve) {
        ZelkMessageBox(TranslateText("Convert to curves and select one shape! You can not select group of objects!"),
                       MB_OK | MB_ICONERROR);
        continue;
      }
      ManualBridge(pick, s);
    }
  });
}

}  // namespace bridges

TBridgeFm::TBridgeFm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "BridgeFm", .caption = kZelkCaption, .clientWidth = 300, .clientHeight = 338});
  constexpr int kField = 190, kFieldWidth = 86, kLabelWidth = 176;

  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Bridge", 8, 8, 284, 106);
  Label1 = MakeRowLabel(this, GroupBox1, "Label1", "Bridge length", 10, 20, kLabelWidth);
  B1 = MakeSpinEdit(this, GroupBox1, "B1", kField, 20, vtFloat, 2, 0.1, 1000, 3, true, kFieldWidth);
  Label2 = MakeRowLabel(this, GroupBox1, "Label2", "Stroke length", 10, 48, kLabelWidth);
  B2 = MakeSpinEdit(this, GroupBox1, "B2", kField, 48, vtFloat, 2, 0.01, 1000, 1, true, kFieldWidth);
  Label3 = MakeRowLabel(this, GroupBox1, "Label3", "Between strokes", 10, 76, kLabelWidth);
  B3 = MakeSpinEdit(this, GroupBox1, "B3", kField, 76, vtFloat, 2, 0.01, 1000, 1, true, kFieldWidth);

  GroupBox2 = MakeGroupBox(this, this, "GroupBox2", "Auto", 8, 120, 284, 150);
  Label4 = MakeRowLabel(this, GroupBox2, "Label4", "Min. path length", 10, 20, kLabelWidth);
  ABLen = MakeSpinEdit(this, GroupBox2, "ABLen", kField, 20, vtFloat, 2, 0, 100000, 10, true, kFieldWidth);
  Method1 = MakeCheckBox(this, GroupBox2, "Method1", "Distance between bridges", 10, 50, true, kLabelWidth);
  ABDist = MakeSpinEdit(this, GroupBox2, "ABDist", kField, 48, vtFloat, 2, 0, 100000, 100, true, kFieldWidth);
  Method2 = MakeCheckBox(this, GroupBox2, "Method2", "Bridge count", 10, 78, false, kLabelWidth);
  ABCount = MakeSpinEdit(this, GroupBox2, "ABCount", kField, 76, vtInteger, 0, 1, 10000, 4, false, kFieldWidth);
  FDistribute = MakeCheckBox(this, GroupBox2, "FDistribute", "Distribute", 10, 104, true, 224);
  Swap = MakeCheckBox(this, GroupBox2, "Swap", "Swap", 10, 126, false, 224);

  Label5 = MakeRowLabel(this, this, "Label5", "Units", 18, 276, kLabelWidth);
  NUnits = MakeComboBox(this, this, "NUnits", kField + 8, 276, kFieldWidth, {"mm", "inch"}, 0);
  NUnits->Style = TComboBoxStyle::csDropDownList;
  MakeButtonRow(this, this, 136, 306, {{ButtonAuto, "ButtonAuto", "Auto"}, {ButtonManual, "ButtonManual", "Manual"}});

  ButtonAuto->OnClick = [this](TObject* s) { ButtonAutoClick(s); };
  ButtonManual->OnClick = [this](TObject* s) { ButtonManualClick(s); };
  for (TCheckBox* c : {Method1, Method2, Swap}) c->OnClick = [this](TObject* s) { Method1Click(s); };
  NUnits->OnChange = [this](TObject* s) { NUnitsChange(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TBridgeFm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

void TBridgeFm::FormClose(TObject*, TCloseAction&) { StoreFormControls(this, sfWrite); }

void TBridgeFm::FormKeyPress(TObject*, char32_t& key) {
  if (key != 27) return;
  key = 0;
  Close();
}

void TBridgeFm::Method1Click(TObject* sender) {
  // One method at a time: the box clicked decides, Swap keeps the choice.
  if (sender == Method1) Method2->SetChecked(!Method1->Checked());
  else if (sender == Method2) Method1->SetChecked(!Method2->Checked());
  else Method2->SetChecked(!Method1->Checked());
  ABDist->SetEnabled(Method1->Checked());
  ABCount->SetEnabled(Method2->Checked());
  FDistribute->SetEnabled(Method1->Checked());
}

void TBridgeFm::NUnitsChange(TObject*) {
  // SetSpinEditUnits takes 2 for inch, though inch is the second entry here, so the list index
  // can't be passed on directly. With no entry chosen the units stay as they are.
  switch (NUnits->ItemIndex()) {
    case 0: SetSpinEditUnits(this, 0, 2); break;
    case 1: SetSpinEditUnits(this, 2, 2); break;
    default: break;
  }
}

void TBridgeFm::ButtonAutoClick(TObject*) { bridges::CreateAutoBridges(ReadBridgeSettings(*this), this); }

void TBridgeFm::ButtonManualClick(TObject*) {
  // Out of the way while the user clicks in the drawing; the window comes back once the clicking
  // has ended.
  Hide();
  const bridges::TBridgeSettings s = ReadBridgeSettings(*this);
  bool& shown = PluginSessionValue<bridges::TManualHintShown>().Shown;
  if (!shown) {
    shown = true;
    ZelkMessageBox(TranslateText("Press ESC when done"), MB_OK | MB_ICONERROR);
  }
  bridges::CreateManualBridges(s, this);
  Show();
}

bridges::TBridgeSettings ReadBridgeSettings(const TBridgeFm& form) {
  bridges::TBridgeSettings s;
  s.BL = form.B1->Value();
  s.SL = form.B2->Value();
  // B3, labelled "Between strokes", is the length removed; B2 is the length kept.
  s.GL = form.B3->Value();
  s.Lmin = form.ABLen->Value();
  s.Dist = form.ABDist->Value();
  const double count = std::trunc(form.ABCount->Value());
  // Bounded so that the cast stays within int. A negative count becomes 0, which PlanBridges
  // answers with no bridges.
  s.Count = count > 1e9 ? 1000000000 : count < 0 ? 0 : static_cast<int>(count);
  s.Method = form.Method2->Checked() ? 2 : 1;
  s.Distribute = form.FDistribute->Checked();
  s.Swap = form.Swap->Checked();
  return s;
}

void RunCreateLinks() {
  if (RaiseToolWindow<TBridgeFm>()) return;
  auto form = std::make_unique<TBridgeFm>();
  PrepareDialog(*form, "Create links");
  // Called by hand so that the two method boxes exclude each other and the right fields are
  // enabled before the window is shown.
  form->Method1Click(form->Method1);
  form->NUnitsChange(form.get());
  KeepToolWindow(std::move(form)).Show();
}

}  // namespace zelk
