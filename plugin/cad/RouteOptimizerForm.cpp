// The route optimizer's dialog, its preview and gestures, the writing of
// the routed paths and the launcher.

#include "plugin/cad/RouteOptimizerForm.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "platform/base/NumberFormat.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostView.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/GeometryRoutines.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Options.h"
#include "plugin/core/ShapesClassForm.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/core/ZelkPreviewImage.h"

namespace zelk {

namespace {

// Runs the route optimizer from the user's side: it collects the selection into an engine, shows a
// dialog with a preview, and writes the routed paths to the document. The launcher owns the engine
// and the dialog works on it by reference, so button and mouse handlers change its order, search
// lines and options directly and then redraw. Apply rebuilds the items and computes the order, and
// OK applies first if that has not happened, then writes. A preview build must follow each change
// to the engine's lists, because the picture and the travel length are derived from them.
constexpr int kClientWidth = 1000, kClientHeight = 760;
constexpr int kPreviewWidth = 640, kPreviewHeight = 700;
constexpr int kListItemHeight = 34;
// Red sits in the low byte, then green, then blue: 10066431 is 255 + 153 * 256 + 153 * 65536,
// which gives red 255, green 153, blue 153. The writing code below takes its colours apart in the
// same way.
constexpr ColorValue kRouteColor = 10066431;  // light red
constexpr ColorValue kSearchLineColor = 255;  // red

// A straight segment still needs both control points filled in, so they are put on its midpoint:
// (0, 0) to (10, 4) gets both at (5, 2).
TZelkPrevireSegment LineSegment(double x1, double y1, double x2, double y2) {
  TZelkPrevireSegment s;
  s.type_ = 0;
  s.StartNodeX = x1;
  s.StartNodeY = y1;
  s.EndNodeX = x2;
  s.EndNodeY = y2;
  s.StartControlPointX = s.EndControlPointX = (x1 + x2) / 2;
  s.StartControlPointY = s.EndControlPointY = (y1 + y2) / 2;
  return s;
}

// One preview path per path of the shape, in the given colour.
TZelkPreviewShape PreviewShapeOf(TZelkOneShape& shape, ColorValue color, int32_t index) {
  TZelkPreviewShape entry;
  entry.Index = index;
  TZelkOneCurve& curve = shape.Curve();
  for (int32_t p = 0; p < curve.PathCount(); ++p) entry.Path.push_back(PreviewPathOf(curve.GetPath(p), color, 1));
  // PathCount repeats the vector's size as a separate field, so it is set after the last push and
  // must be set again if paths are added or removed.
  entry.PathCount = static_cast<int32_t>(entry.Path.size());
  return entry;
}

// The lists are drawn by FOriginDrawItem, which puts a caption over the chosen text, hence the
// tall rows. The order of the items is a contract: their indices go straight into TRouteOptions
// and the engine compares them as numbers, so an entry inserted in the middle would shift the
// meaning of the ones after it.
TComboBox* MakeOptionList(TForm* form, TWinControl* parent, const char* name, int top,
                          std::initializer_list<const char*> items, int chosen) {
  TComboBox* list = MakeComboBox(form, parent, name, 10, top, 324, items, chosen);
  list->Style = TComboBoxStyle::csOwnerDrawFixed;
  list->ItemHeight = kListItemHeight;
  list->SetHeight(40);
  return list;
}

}  // namespace

// Builds the controls, then wires the handlers and calls DoCreate last, so that OnCreate finds a
// complete form. The engine is held by reference and must outlive the dialog.
TRouteOptimizerFm::TRouteOptimizerFm(TRouteEngine& engine, TComponent* owner) : TForm(owner), engine_(engine) {
  SetDialogFrame(*this, {.name = "RouteOptimizerFm",
                         .caption = kZelkCaption,
                         .clientWidth = kClientWidth,
                         .clientHeight = kClientHeight});
  SetFormStyle(TFormStyle::fsStayOnTop);

  // Behind the preview: it takes the focus while the mouse is over the
  // preview, so that no field keeps the wheel.
  Dummy = MakeSpinEdit(this, this, "Dummy", 8, 8, vtFloat, 1, 0, 1000, 0, false, 40);
  PreviewImage = PlaceControl<TZelkPreviewImage>(this, this, "PreviewImage", 0, 0, kPreviewWidth, kPreviewHeight);

  constexpr int kRight = kPreviewWidth + 8, kGroupWidth = 344;
  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Main", kRight, 4, kGroupWidth, 380);
  FProcessUnit = MakeOptionList(this, GroupBox1, "FProcessUnit", 18, {"Each path", "Selected groups"}, 0);
  FOrigin = MakeOptionList(this, GroupBox1, "FOrigin", 62, {"Left-bottom", "Left-top", "Right-top", "Right-bottom"}, 0);
  FBestDirection = MakeOptionList(this, GroupBox1, "FBestDirection", 106,
                                  {"Horizontal", "Vertical", "Nearest", "Nearest to search path", "Manual"}, 0);
  FSequenceCB =
      MakeOptionList(this, GroupBox1, "FSequenceCB", 150,
                     {"No sorting", "Separate by color", "Inside - outside", "Parent - child", "Child-parent"}, 0);
  FChangeFirstPoint = MakeOptionList(this, GroupBox1, "FChangeFirstPoint", 194,
                                     {"No", "Nearest", "Left-Bottom", "Left-Top", "Right-Top", "Right-Bottom"}, 0);
  FChangeFirstPoint->Style = TComboBoxStyle::csOwnerDrawVariable;
  // A variable-height list asks for the height of each row, so it is given the same 34 pixels that
  // the other lists have fixed.
  FChangeFirstPoint->OnMeasureItem = [](TWinControl*, int, int& height) { height = kListItemHeight; };
  FChangeCurveDirection = MakeOptionList(this, GroupBox1, "FChangeCurveDirection", 238,
                                         {"No", "CW + CCW", "CCW + CW", "CW + CW", "CCW + CCW"}, 0);
  FUseCenter =
      MakeCheckBox(this, GroupBox1, "FUseCenter", "Use the center instead of first point", 10, 288, false, 324);
  FAllowReverse = MakeCheckBox(this, GroupBox1, "FAllowReverse", "Allow reverse opened paths", 10, 310, false, 324);
  FLeaveOriginal = MakeCheckBox(this, GroupBox1, "FLeaveOriginal", "Leave original", 10, 332, true, 324);
  FReverse = MakeCheckBox(this, GroupBox1, "FReverse", "Reverse shape creation", 10, 354, false, 324);

  GroupBox2 = MakeGroupBox(this, this, "GroupBox2", "Block", kRight, 390, kGroupWidth, 196);
  FBlockEnable = MakeCheckBox(this, GroupBox2, "FBlockEnable", "Use block output", 10, 20, false, 324);
  Label1 = MakeRowLabel(this, GroupBox2, "Label1", "Block height", 10, 46, 150);
  FBlockHeight = MakeSpinEdit(this, GroupBox2, "FBlockHeight", 170, 46, vtFloat, 2, 1, 10000, 500, true, 164);
  Label2 = MakeRowLabel(this, GroupBox2, "Label2", "Orientation", 10, 74, 150);
  FBlockOrientaionCB = MakeComboBox(this, GroupBox2, "FBlockOrientaionCB", 170, 74, 164, {"Horizontal", "Vertical"}, 1);
  FBlockOrientaionCB->Style = TComboBoxStyle::csDropDownList;
  Memo1 = PlaceControl<TMemo>(this, GroupBox2, "Memo1", 10, 104, 324, 84);
  Memo1->SetReadOnly(true);
  Memo1->SetEnabled(false);
  Memo2 = PlaceControl<TMemo>(this, this, "Memo2", kRight, 592, kGroupWidth, 64);
  Memo2->SetReadOnly(true);
  Memo2->SetEnabled(false);
  Label3 = MakeRowLabel(this, this, "Label3", "Units", kRight + 10, 666, 150);
  ecUnits = MakeComboBox(this, this, "ecUnits", kRight + 170, 666, 164, {"mm", "M", "inch"}, 0);
  ecUnits->Style = TComboBoxStyle::csDropDownList;

  ProgressBar1 = PlaceControl<TProgressBar>(this, this, "ProgressBar1", 8, 704, kClientWidth - 16, 8);
  CarUpLabel = MakeLabel(this, this, "CarUpLabel", "", 8, 734, 226);
  ButtonHideShapes = MakeButton(this, this, "ButtonHideShapes", "Hide shapes", 240, 728, 110);
  // Tag 1 means the shapes are visible and the button offers to hide them; 0 means they are
  // hidden. It has to agree with the starting caption.
  ButtonHideShapes->SetTag(1);
  ButtonEraseSearchPath = MakeButton(this, this, "ButtonEraseSearchPath", "Erase search path", 356, 728, 130);
  ButtonEraseManualSearch = MakeButton(this, this, "ButtonEraseManualSearch", "Erase manual search", 492, 728, 130);
  ButtonEraseManualSearchUndo = MakeButton(this, this, "ButtonEraseManualSearchUndo", "<<", 628, 728, 40);
  // The three erase and undo buttons appear once a gesture has produced something for them to act
  // on.
  ButtonEraseSearchPath->Hide();
  ButtonEraseManualSearch->Hide();
  ButtonEraseManualSearchUndo->Hide();
  ButtonApply = MakeButton(this, this, "ButtonApply", "Apply", 740, 728, 76);
  ButtonOK = MakeButton(this, this, "ButtonOK", "OK", 822, 728, 76);
  // ModalResult closes the dialog, while the writing itself happens in the OnClick handler wired
  // below.
  ButtonOK->ModalResult = mrOk;
  ButtonOK->Default = true;
  ButtonCancel = MakeButton(this, this, "ButtonCancel", "Cancel", 904, 728, 88);
  ButtonCancel->ModalResult = mrCancel;

  // One drawing handler serves all six lists. The list pointer is captured by value, since the
  // loop variable is gone by the time a row is drawn.
  for (TComboBox* list : {FProcessUnit, FOrigin, FBestDirection, FSequenceCB, FChangeFirstPoint, FChangeCurveDirection})
    list->OnDrawItem = [this, list](TWinControl*, int i, Bitmap& item, TOwnerDrawState st) {
      FOriginDrawItem(list, i, item, st);
    };
  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  ButtonApply->OnClick = [this](TObject* s) { ButtonApplyClick(s); };
  ButtonOK->OnClick = [this](TObject* s) { ButtonOKClick(s); };
  ButtonCancel->OnClick = [this](TObject* s) { ButtonCancelClick(s); };
  ButtonHideShapes->OnClick = [this](TObject* s) { ButtonHideShapesClick(s); };
  ButtonEraseSearchPath->OnClick = [this](TObject* s) { ButtonEraseSearchPathClick(s); };
  ButtonEraseManualSearch->OnClick = [this](TObject* s) { ButtonEraseManualSearchClick(s); };
  ButtonEraseManualSearchUndo->OnClick = [this](TObject* s) { ButtonEraseManualSearchUndoClick(s); };
  PreviewImage->OnMouseEnter = [this](TObject* s) { PreviewImageMouseEnter(s); };
  PreviewImage->OnMouseLeave = [this](TObject* s) { PreviewImageMouseLeave(s); };
  PreviewImage->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    PreviewImageMouseDown(s, b, sh, x, y);
  };
  PreviewImage->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { PreviewImageMouseMove(s, sh, x, y); };
  PreviewImage->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    PreviewImageMouseUp(s, b, sh, x, y);
  };
  OnMouseWheel = [this](TObject* s, TShiftState sh, int delta, int x, int y, bool& handled) {
    FormMouseWheel(s, sh, delta, x, y, handled);
  };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TRouteOptimizerFm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

void TRouteOptimizerFm::FormKeyPress(TObject*, char32_t& key) {
  if (key != 27) return;
  // Clearing the key swallows Escape, so that the focused control does not handle it as well.
  key = 0;
  SetModalResult(mrCancel);
}

void TRouteOptimizerFm::FormMouseWheel(TObject*, TShiftState, int delta, int, int, bool& handled) {
  // The direction alone counts: deltas of -120 and -240 both send a single step with true.
  PreviewImage->SendWheel(delta < 0);
  PreviewImage->Refresh();
  // Marking the wheel as handled keeps it from also changing the value of a focused spin edit or
  // list.
  handled = true;
}

void TRouteOptimizerFm::ecUnitsChange(TObject*) {
  const int unit = ecUnits->ItemIndex();
  // With no unit chosen the index is -1 and the fields keep the unit they have.
  if (unit >= 0 && unit <= 2) SetSpinEditUnits(this, unit, 2);
}

// Draws a row for any of the six option lists and finds the caption by comparing the list pointer;
// a list that matches none of the first five gets the curve direction caption. A new list
// therefore needs its own branch here.
void TRouteOptimizerFm::FOriginDrawItem(TComboBox* list, int index, Bitmap& item, TOwnerDrawState state) {
  const bool chosen = (state & odSelected) != 0;
  FillListItem(item, chosen);
  // The background is already painted at this point, so an index of -1, when nothing is chosen,
  // leaves an empty row rather than reading outside the items.
  if (index < 0 || index >= list->Items().Count()) return;
  const char* caption = list == FOrigin             ? "Origin"
                        : list == FBestDirection    ? "Best search direction"
                        : list == FSequenceCB       ? "Sequence"
                        : list == FProcessUnit      ? "Process unit"
                        : list == FChangeFirstPoint ? "Change first node (slower)"
                                                    : "Change curve direction";
  DrawCaptionOverName(item, list->Font(), chosen, 5, item.Height() / 2, TranslateText(caption), list->Items()[index]);
}

// Reads the list itself and not engine_.Options, so the gestures follow a newly chosen mode at
// once, before Apply has copied the options.
bool TRouteOptimizerFm::Manual() const { return FBestDirection->ItemIndex() == kRouteBestManual; }

// Copies the controls into the engine's options. The engine does not see a changed control until
// this runs, so it comes before each use of the options in Apply and OK.
void TRouteOptimizerFm::ReadRouteOptions() {
  TRouteOptions& o = engine_.Options;
  // A list without a choice reports -1; it is raised to 0, the first entry, so the engine gets a
  // valid index.
  auto index = [](TComboBox* list) { return std::max(0, list->ItemIndex()); };
  o.FOrigin = index(FOrigin);
  o.FBestDirection = index(FBestDirection);
  o.FSequenceCB = index(FSequenceCB);
  o.FProcessUnit = index(FProcessUnit);
  o.FChangeFirstPoint = index(FChangeFirstPoint);
  o.FChangeCurveDirection = index(FChangeCurveDirection);
  o.FUseCenter = FUseCenter->Checked();
  o.FAllowReverse = FAllowReverse->Checked();
  o.FReverse = FReverse->Checked();
  o.FLeaveOriginal = FLeaveOriginal->Checked();
  o.FBlockEnable = FBlockEnable->Checked();
  o.FBlockOrientaionCB = index(FBlockOrientaionCB);
  o.FBlockHeight = FBlockHeight->Value();
}

// Redraws the preview from the engine's state. The preview list has a fixed layout: entry 0 holds
// the travel moves, entries 1 to itemShapes_ the items, and the search lines follow. With 12 items
// and 2 lines that makes 15 entries, the lines at 13 and 14. Entry 0 and the lines are made anew
// on each call, the items only when FullRebuild is set. Fit recalculates the view; without it the
// user's zoom and position stay.
void TRouteOptimizerFm::BuildRoutePreview(TZelkShapes& Items, bool Fit) {
  TZelkPreviewShapes& preview = PreviewImage->Shapes;
  if (FullRebuild || preview.Shape.empty()) {
    preview.Shape.clear();
    preview.Shape.emplace_back();
  }
  // Shape 0: every carriage-up move and its arrow head.
  TZelkPreviewShape route;
  route.Index = -1;
  TNodeSimple prev = engine_.StartPoint();
  // Arrow size in millimetres. It carries over from move to move, so a move without length takes
  // the size of the last real one, or 1 if there was none yet.
  double size = 1.0;
  for (int32_t item : engine_.RouteOrder) {
    // An entry that does not name an item of this list is passed over, so an order and a list of
    // different lengths cannot read out of range.
    if (item < 0 || item >= Items.ShapeCount()) continue;
    TZelkOneCurve& curve = Items.GetShape(item).Curve();
    for (int32_t p = 0; p < curve.PathCount(); ++p) {
      const TZelkOnePath& path = curve.GetPath(p);
      if (path.SegmentCount() == 0) continue;
      const TZelkOneSegment& first = path.GetSegment(0);
      const TNodeSimple tip = first.StartNode();
      double a = 0;
      // The path starts within 0.001 mm of where the last one ended, so the move has no direction
      // of its own. The arrow is turned by the path's first segment instead, using the start
      // control node for type 1 and the end node otherwise.
      if (std::fabs(tip.X - prev.X) <= 0.001 && std::fabs(tip.Y - prev.Y) <= 0.001) {
        const TNodeSimple from = first.Type_() == 1 ? first.StartControlNode() : first.EndNode();
        a = VectorAngle(tip.X, tip.Y, from.X, from.Y);
      } else {
        a = VectorAngle(tip.X, tip.Y, prev.X, prev.Y);
        // The head is a hundredth of the move: a 250 mm move gets barbs of 2.5 mm.
        size = std::hypot(tip.X - prev.X, tip.Y - prev.Y) / 100;
      }
      // Each barb lies 22.5 degrees to one side of the angle a, so the head opens 45 degrees in
      // total.
      constexpr double kBarb = std::numbers::pi / 8;
      const double b1x = tip.X + size * std::cos(a + kBarb), b1y = tip.Y + size * std::sin(a + kBarb);
      const double b2x = tip.X + size * std::cos(a - kBarb), b2y = tip.Y + size * std::sin(a - kBarb);
      TZelkPreviewPath move;
      move.Enabled = true;
      move.Color = kRouteColor;
      move.PenWidth = 1;
      // Four lines in one path: the move itself, then the closed triangle of the head from the tip
      // over both barb ends and back to the tip.
      move.Segment = {LineSegment(prev.X, prev.Y, tip.X, tip.Y), LineSegment(tip.X, tip.Y, b1x, b1y),
                      LineSegment(b1x, b1y, b2x, b2y), LineSegment(b2x, b2y, tip.X, tip.Y)};
      move.SegmentsCount = 4;
      route.Path.push_back(std::move(move));
      // The next move starts where this path ends, so the travel is drawn from exit to entry and
      // the cut itself is left out. Paths without segments do not get here and leave prev as it
      // was.
      prev = path.GetSegment(path.SegmentCount() - 1).EndNode();
    }
  }
  route.PathCount = static_cast<int32_t>(route.Path.size());
  preview.Shape[0] = std::move(route);

  if (FullRebuild) {
    for (int32_t i = 0; i < Items.ShapeCount(); ++i)
      preview.Shape.push_back(PreviewShapeOf(Items.GetShape(i), engine_.ColourKeyOf(i), i));
    // Remembered because the later calls that skip this block still need to know where the items
    // end and the search lines begin.
    itemShapes_ = Items.ShapeCount();
  }
  // Cuts off the search lines of the previous build; they are appended again below. Without this
  // they would pile up with each redraw.
  preview.Shape.resize(static_cast<size_t>(1 + itemShapes_));
  if (Manual()) {
    std::vector<bool> taken(static_cast<size_t>(itemShapes_), false);
    // ManualCount is the index of the last taken item, not a number of items: 2 means that entries
    // 0, 1 and 2 are taken, and -1 means none, so the loop does not run.
    for (int32_t k = 0; k <= engine_.ManualCount && k < static_cast<int32_t>(engine_.RouteOrder.size()); ++k) {
      const int32_t item = engine_.RouteOrder[static_cast<size_t>(k)];
      if (item >= 0 && item < itemShapes_) taken[static_cast<size_t>(item)] = true;
    }
    for (int32_t i = 0; i < itemShapes_; ++i) {
      TZelkPreviewShape& s = preview.Shape[static_cast<size_t>(1 + i)];
      // Taken items are drawn with a pen of 2. Setting 1 for the others matters too, as it resets
      // items that an undo or erase has given back. The first path is enough because manual mode
      // works with one path per item.
      if (!s.Path.empty()) s.Path[0].PenWidth = taken[static_cast<size_t>(i)] ? 2 : 1;
    }
  }
  for (int32_t s = 0; s < engine_.SearchPath.ShapeCount(); ++s) {
    TZelkPreviewShape line = PreviewShapeOf(engine_.SearchPath.GetShape(s), kSearchLineColor, -1);
    for (TZelkPreviewPath& p : line.Path) p.PenWidth = 3;
    preview.Shape.push_back(std::move(line));
  }
  preview.Count = static_cast<int32_t>(preview.Shape.size());
  if (Fit) PreviewImage->ReCalculateConst();
  PreviewImage->DrawShapes();
  PreviewImage->Refresh();
  FullRebuild = false;

  // The length comes in millimetres and is converted for display only: 2540 mm reads as 2.54 in M
  // and as 100.00 in inch.
  double length = engine_.RouteCarriageUpLength();
  const int unit = ecUnits->ItemIndex();
  if (unit == 1) length /= 1000;
  if (unit == 2) length /= 25.4;
  CarUpLabel->SetCaption(TranslateText("Carriage up") + " " + FloatToStrFixed(length, 2, '.') + " " + ecUnits->Text());
}

// Computes the route and shows it. The items are rebuilt first, because the corner start nodes and
// the optimizer's rotations and reversals change the items, and a rebuild afterwards would throw
// them away. In manual mode the optimizer is not run and the order made by the gestures stands.
void TRouteOptimizerFm::ButtonApplyClick(TObject*) {
  // After writing has begun the items must stay as they are; the progress callback processes
  // messages, so a click can arrive while the paths are being written.
  if (Written) return;
  ReadRouteOptions();
  const bool manual = engine_.Options.FBestDirection == kRouteBestManual;
  // A hand-made order refers to single paths, the same items the launcher set up for the gestures,
  // so the chosen process unit is set aside in manual mode.
  engine_.RebuildRouteItems(manual ? 0 : engine_.Options.FProcessUnit);
  if (engine_.Options.FChangeFirstPoint >= 2 && engine_.Options.FChangeFirstPoint <= 5) engine_.SetFirstNodeToCorner();
  if (!manual) {
    // The rebuild keeps the old order while the item count stays the same, so it is reset here.
    // Each run then starts from 0 .. N - 1 and not from the result of the previous Apply.
    for (size_t i = 0; i < engine_.RouteOrder.size(); ++i) engine_.RouteOrder[i] = static_cast<int32_t>(i);
    engine_.OnProgress = [this](int32_t percent) {
      ProgressBar1->SetPosition(percent);
      ProcessMessages();
    };
    engine_.OptimizeRouteOrder();
  }
  BuildRoutePreview(engine_.RouteItems, false);
  ButtonOK->Show();
  Applied = true;
  ProgressBar1->SetPosition(100);
}

// Writes the route, applying it first if the user never did. An order that was already applied is
// not computed again: the options read here affect the curve directions and whether the originals
// stay, while a changed sequence or search direction needs another Apply.
void TRouteOptimizerFm::ButtonOKClick(TObject*) {
  if (!Applied) ButtonApplyClick(this);
  if (Written) return;
  ReadRouteOptions();
  if (engine_.Options.FChangeCurveDirection != 0) engine_.ChangeRouteDirections();
  // Set before the writing starts, because the progress callback below processes messages and a
  // second click on OK would otherwise write the route twice.
  Written = true;
  RunOrReport([&] {
    WriteRoutedPaths(engine_, [this](int32_t percent) {
      ProgressBar1->SetPosition(percent);
      ProcessMessages();
    });
  });
}

// Nothing to undo here: the route is written to the document by OK alone, and the button's
// ModalResult closes the dialog.
void TRouteOptimizerFm::ButtonCancelClick(TObject*) {}

void TRouteOptimizerFm::ButtonHideShapesClick(TObject*) {
  TZelkPreviewShapes& preview = PreviewImage->Shapes;
  const bool show = ButtonHideShapes->Tag() == 0;
  // Starts at 1 to leave the travel moves in entry 0 visible. The search lines stand behind the
  // items in the same list and are switched with them.
  for (size_t s = 1; s < preview.Shape.size(); ++s)
    for (TZelkPreviewPath& p : preview.Shape[s].Path) p.Enabled = show;
  PreviewImage->DrawShapes();
  PreviewImage->Refresh();
  // Flips 1 to 0 and back, and the caption is then chosen by the new value: after hiding, Tag is 0
  // and the button reads "Show original".
  ButtonHideShapes->SetTag((ButtonHideShapes->Tag() + 1) % 2);
  ButtonHideShapes->SetCaption(TranslateText(ButtonHideShapes->Tag() == 1 ? "Hide shapes" : "Show original"));
}

// Removes the lines from the engine and the picture. The order found with their help stays until
// the next Apply.
void TRouteOptimizerFm::ButtonEraseSearchPathClick(TObject*) {
  engine_.SearchPath.Clear();
  ButtonEraseSearchPath->Hide();
  FullRebuild = true;
  BuildRoutePreview(engine_.RouteItems, false);
}

void TRouteOptimizerFm::ButtonEraseManualSearchClick(TObject*) {
  engine_.EraseManualOrder();
  BuildRoutePreview(engine_.RouteItems, false);
  ButtonEraseManualSearch->Hide();
  ButtonEraseManualSearchUndo->Hide();
}

// Goes back to the state stored at the last press with Ctrl held, so everything taken in one drag
// is given back together. There is a single snapshot, hence one level of undo. The redraw is
// harmless if nothing was restored.
void TRouteOptimizerFm::ButtonEraseManualSearchUndoClick(TObject*) {
  engine_.RestoreManualSnapshot();
  BuildRoutePreview(engine_.RouteItems, false);
}

void TRouteOptimizerFm::PreviewImageMouseEnter(TObject*) {
  PreviewImage->prMouseIn = true;
  // OK keeps the focus if it has it. CanFocus is asked first because focusing a control that
  // cannot take it is an error.
  if (!ButtonOK->Focused() && Dummy->CanFocus()) Dummy->SetFocus();
}

void TRouteOptimizerFm::PreviewImageMouseLeave(TObject*) {
  PreviewImage->prMouseIn = false;
  // Ends the drag when the mouse leaves, since the release may happen outside the preview and a
  // later move would otherwise go on taking items.
  MouseIsDown = false;
}

// Remembers the press in the preview's model coordinates, not in pixels, as the start of a
// possible search line. The snapshot has to be taken here, before the first move can take an item,
// or undo would miss the start of the drag.
void TRouteOptimizerFm::PreviewImageMouseDown(TObject*, TMouseButton, TShiftState shift, int, int) {
  PressPoint = {PreviewImage->RealPointCoordinates.x, PreviewImage->RealPointCoordinates.y};
  MouseIsDown = true;
  if ((shift & ssCtrl) && Manual()) engine_.TakeManualSnapshot();
}

// Takes items while the mouse is dragged with Ctrl held in manual mode; a click without a move
// takes none. Moves arrive often, so the preview is redrawn only when the engine reports that
// something was taken.
void TRouteOptimizerFm::PreviewImageMouseMove(TObject*, TShiftState shift, int, int) {
  if (!MouseIsDown || !(shift & ssCtrl) || !Manual()) return;
  if (!engine_.TakeManualRouteItem(PreviewImage->RealPointCoordinates.x, PreviewImage->RealPointCoordinates.y,
                                   PreviewImage->PrKoeff))
    return;
  BuildRoutePreview(engine_.RouteItems, false);
  ButtonEraseManualSearch->Show();
  ButtonEraseManualSearchUndo->Show();
}

// With Ctrl held at release in the search path mode, adds a line from the press point to the
// release point. Lines add up over several drags. The order does not change yet: the new line
// counts from the next Apply.
void TRouteOptimizerFm::PreviewImageMouseUp(TObject*, TMouseButton, TShiftState shift, int, int) {
  MouseIsDown = false;
  if (!(shift & ssCtrl) || FBestDirection->ItemIndex() != kRouteBestSearchPath) return;
  const TNodeSimple release{PreviewImage->RealPointCoordinates.x, PreviewImage->RealPointCoordinates.y};
  engine_.SearchPath.AddShapeLine(PressPoint.X, PressPoint.Y, release.X, release.Y, true);
  BuildRoutePreview(engine_.RouteItems, false);
  ButtonEraseSearchPath->Show();
}

// --- writing ---

void WriteRoutedPaths(TRouteEngine& engine, const std::function<void(int32_t)>& progress) {
  const HostDocumentRef document = HostActiveDocument(HostApp);
  // The group is opened before the other scopes and so ends last if an exception unwinds them.
  // Close() is reached only when all steps went through, and GroupEnd::UndoIfFailed depends on
  // that.
  CommandGroupScope group(document, "edge", GroupEnd::UndoIfFailed);
  DocumentUnitScope mm(document);
  ReferencePointScope corner(document, HostRefPoint::BottomLeft);
  OptimizationScope optimize(HostApp);

  // The selected shapes, kept past the selection's changes: they are
  // deleted only once the route stands, so that a failure loses nothing.
  const HostShapeRef selection = HostShapeCopyRef(HostSelectionShape(HostApp));
  // The corner is read after the unit and reference point scopes are in place, so it is the bottom
  // left in millimetres, matching the position set on the new shapes at the end.
  const double left = HostBoxLeft(selection);
  const double bottom = HostBoxBottom(selection);
  const HostShapeRangeRef range = HostCreateShapeRange(HostApp);
  const int32_t n = static_cast<int32_t>(engine.RouteOrder.size());
  for (int32_t i = 0; i < n; ++i) {
    TZelkOneShape& item = engine.RouteItems.GetShape(engine.RouteOrder[static_cast<size_t>(i)]);
    const TShapeColor& color = item.Color();
    TZelkOneCurve& curve = item.Curve();
    // Each path becomes a shape of its own, even when several belong to one item. The shapes are
    // created in route order, and that creation order is what the cutter follows, so this loop
    // must not be rearranged.
    for (int32_t p = 0; p < curve.PathCount(); ++p) {
      const HostShapeRef shape = curve.GetPath(p).CreateShapeInDocument();
      if (!shape) continue;  // a path without segments
      try {
        HostSetShapeName(shape, item.Name());
      } catch (const HostError&) {
        // The path stands without its name.
      }
      // A negative value stands for no fill, and the outline below follows the same rule.
      // Otherwise the bytes are red, green and blue from the low end: 33023 gives 255, 128, 0.
      if (color.Fill < 0) {
        HostSetNoFill(HostShapeFill(shape));
      } else {
        HostSetUniformFill(HostShapeFill(shape), HostCreateRGBColor(HostApp, color.Fill & 255, (color.Fill >> 8) & 255,
                                                                    (color.Fill >> 16) & 255));
      }
      const HostOutlineRef outline = HostShapeOutline(shape);
      if (color.Outline < 0) {
        HostSetNoOutline(outline);
      } else {
        HostSetOutlineWidth(outline, color.Width);
        HostSetColorRGB(HostOutlineColor(outline), color.Outline & 255, (color.Outline >> 8) & 255,
                        (color.Outline >> 16) & 255);
      }
      HostRangeAdd(range, shape);
    }
    if (progress) progress(static_cast<int32_t>(std::lround(i * 100.0 / std::max(n, 1))));
  }
  const HostShapeRef routed = HostRangeGroup(range);
  // Puts the routed shapes on the corner measured before they were made. This comes before the
  // branch below, which works from that position.
  HostRangeSetPosition(range, left, bottom);
  if (engine.Options.FLeaveOriginal) {
    HostRangeOp23(range, 1.2 * HostRangeGetWidth(range), 0);
  } else {
    HostDeleteShape(selection);
  }
  // The group is what the user gets selected, not its members.
  HostClearSelection(document);
  HostSelectShape(routed);
  // Restored by hand in this order on the normal way out: the reference point and unit go back
  // while the command group is still open, and the view is refreshed only after the optimization
  // scope has ended.
  corner.Restore();
  mm.Restore();
  group.Close();
  optimize.Restore();
  try {
    HostRefreshView(HostActiveView(HostApp));
  } catch (const HostError&) {
    // The route is in the document; only the view shows it later.
  }
}

// --- the launcher ---

void RunRouteOptimizer() {
  THostState state;
  if (!CheckSelection(state, SelectionNeed::Some, SelectionMessage::Warning)) return;
  // Declared before the form and therefore destroyed after it, as the form keeps a reference to
  // it.
  TRouteEngine engine;
  CollectShapesFromSelection(engine.SourceShapes, true);
  if (engine.SourceShapes.ShapeCount() == 0) return;  // the collection told why
  if (!ReportCurveConversion(engine.SourceShapes.Conversion())) return;
  engine.SourceShapes.ApproximateShapes(4, true);
  // One item per path, whatever the stored process unit says; the first preview and the manual
  // gestures build on these items.
  engine.RebuildRouteItems(0);
  if (engine.RouteItems.ShapeCount() == 0) {  // no path with a segment
    ReportFailure(TranslateText("Error converting shapes to curves! Try to convert to curves manually.") + "\r" +
                  TranslateText("Unable to proceed."));
    return;
  }
  // Sizes the manual lists to the item count, so it has to follow the rebuild.
  engine.EraseManualOrder();

  auto form = std::make_unique<TRouteOptimizerFm>(engine);
  PrepareDialog(*form, "Route optimizer");
  // The options are read before the first preview because its travel moves begin at the corner
  // chosen by FOrigin. No route has been computed yet, so the picture and length show the original
  // order.
  form->ReadRouteOptions();
  form->BuildRoutePreview(engine.RouteItems, true);
  // Called by hand so that the number fields match the unit in the list from the start, without
  // waiting for the user to change it.
  form->ecUnitsChange(form.get());
  form->Memo1->SetText(TranslateText("Note: use this option careful, because it can break original sequence."));
  form->Memo2->SetText(
      TranslateText("Note: route optimizer will change colors of all shapes to RGB model. Use RGB "
                    "model in your artwork to have same color in resulting shapes."));
  form->ShowModal();
  // The values are kept however the dialog closes.
  StoreFormControls(form.get(), sfWrite);
}

}  // namespace zelk
