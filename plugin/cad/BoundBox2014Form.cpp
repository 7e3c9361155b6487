/*
 * Draws a carrier around the selected shapes: a rectangle, four corner marks or a frame.
 * RunCreateCarrier shows the dialog, copies its fields into a TBoundBoxParams and, after OK,
 * passes that to CreateCarriers. There each shape becomes a TDRect with its box widened by the
 * gaps, overlapping boxes are merged if asked, and MakeCarrier draws one outline for each entry
 * still marked. The parameters are all that passes from dialog to drawing, so the form is
 * destroyed before drawing begins. The method number is the item's place in FMethod, so that list,
 * FMethodChange and MakeCarrier have to agree on the order.
 */
#include "plugin/cad/BoundBox2014Form.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostShape.h"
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

namespace carrier {

// One selected shape: its box enlarged by the gaps, whether it still has a
// carrier of its own, and the shape (taken together with its carrier once
// that is made).
struct TDRect {
  // x1 is left and x2 right, y1 bottom and y2 top, with y growing upwards.
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  // Cleared when an earlier entry takes this box in. The entry then gets no carrier, but stays in
  // the list so that its shape can be selected again at the end.
  bool b = true;
  HostShapeRef s;  // the carrier
  HostShapeRef shape;
};

// Merges every later entry whose box meets entry i's into it; entry i
// grows, so the later ones are looked at again until nothing changes.
void MergeBoxes(std::vector<TDRect>& r) {
  // Written as i + 1 < size because size() - 1 would wrap round on an empty list.
  for (size_t i = 0; i + 1 < r.size(); ++i) {
    if (!r[i].b) continue;
    // Take boxes spanning 0..10, 18..30 and 8..20 in x at the same height. The first pass skips
    // the second box, takes in the third and grows to 0..20; the next pass then meets 18..30 and
    // ends at 0..30. Each repeat has cleared at least one mark, so the loop must end.
    for (bool changed = true; changed;) {
      changed = false;
      for (size_t j = i + 1; j < r.size(); ++j) {
        if (!r[j].b || !BoundsOverlap(r[i].x1, r[i].x2, r[i].y1, r[i].y2, r[j].x1, r[j].x2, r[j].y1, r[j].y2)) continue;
        r[j].b = false;
        r[i].x1 = std::min(r[i].x1, r[j].x1);
        r[i].x2 = std::max(r[i].x2, r[j].x2);
        r[i].y1 = std::min(r[i].y1, r[j].y1);
        r[i].y2 = std::max(r[i].y2, r[j].y2);
        changed = true;
      }
    }
  }
}

HostShapeRef MakeCarrier(const TDRect& r, const TBoundBoxParams& p, const HostDocumentRef& doc) {
  const HostLayerRef layer = HostActiveLayer(HostApp);
  if (p.Method == 1) {
    const double s = p.Size;
    const HostCurveRef curve = HostCreateCurve(HostApp, doc);
    // Each row is one open arm of three points: an end, the corner, the other end. For a box from
    // (0, 0) to (100, 50) and size 5, the first arm runs (5, 0), (0, 0), (0, 5). The four arms are
    // subpaths of one curve, so they make a single shape.
    const double arms[4][6] = {{r.x1 + s, r.y1, r.x1, r.y1, r.x1, r.y1 + s},
                               {r.x1, r.y2 - s, r.x1, r.y2, r.x1 + s, r.y2},
                               {r.x2 - s, r.y2, r.x2, r.y2, r.x2, r.y2 - s},
                               {r.x2, r.y1 + s, r.x2, r.y1, r.x2 - s, r.y1}};
    for (const auto& a : arms) {
      const HostSubPathRef arm = HostCreateSubPath(curve, a[0], a[1]);
      HostAppendLineSegment(arm, a[2], a[3]);
      HostAppendLineSegment(arm, a[4], a[5]);
    }
    return HostCreateCurveShape(layer, curve);
  }
  const HostShapeRef box = HostCreateRectangle(layer, r.x1, r.y2, r.x2, r.y1, 0, 0, 0, 0);
  if (p.Method == 2) {
    const double w = p.FrameWidth;
    // The frame grows outwards: with a width of 3, a box spanning 0..100 gets an outer edge
    // spanning -3..103, and the gap around the shape is kept.
    const HostShapeRef outer = HostCreateRectangle(layer, r.x1 - w, r.y2 + w, r.x2 + w, r.y1 - w, 0, 0, 0, 0);
    // Both rectangles become curves first, because the next step joins them on their curves. Box
    // then holds both outlines, and outer, no longer needed, is deleted.
    HostConvertToCurves(box);
    HostConvertToCurves(outer);
    HostCurveAppendCurve(HostShapeCurve(box), HostShapeCurve(outer));
    HostDeleteShape(outer);
  }
  return box;
}

}  // namespace carrier

TBoundBoxFm::TBoundBoxFm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "BoundBoxFm", .caption = kZelkCaption, .clientWidth = 250, .clientHeight = 427});
  constexpr int kField = 120, kFieldWidth = 100, kLabelWidth = 100;

  // The order of the items is the method number used elsewhere: 0 rectangle, 1 corners, 2 frame. A
  // new item belongs at the end, or those tests must change with it.
  FMethod = MakeComboBox(this, this, "FMethod", 8, 8, 234, {"Rectangle", "Corners", "Frame"}, 0);
  FMethod->Style = TComboBoxStyle::csOwnerDrawFixed;
  FMethod->ItemHeight = 34;
  FMethod->SetHeight(34 + 6);

  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Options", 8, 56, 234, 136);
  RemoveInters = MakeCheckBox(this, GroupBox1, "RemoveInters", "Remove intersections", 10, 20, true, 214);
  Label1 = MakeRowLabel(this, GroupBox1, "Label1", "Size", 10, 44, kLabelWidth);
  FSize = MakeSpinEdit(this, GroupBox1, "FSize", kField - 8, 44, vtFloat, 2, 1, 1000, 1, true, kFieldWidth + 8);
  Label2 = MakeRowLabel(this, GroupBox1, "Label2", "Frame width", 10, 72, kLabelWidth);
  FFrameWidth =
      MakeSpinEdit(this, GroupBox1, "FFrameWidth", kField - 8, 72, vtFloat, 3, 0.001, 1000, 1, true, kFieldWidth + 8);
  Label3 = MakeRowLabel(this, GroupBox1, "Label3", "Units", 10, 100, kLabelWidth);
  // The order has to match the cases in ecUnitsChange, which go by index and not by caption.
  ecUnits = MakeComboBox(this, GroupBox1, "ecUnits", kField - 8, 100, kFieldWidth + 8, {"mm", "M", "inch"}, 0);
  ecUnits->Style = TComboBoxStyle::csDropDownList;

  // The two pages are two ways to enter the gaps, one value per axis or one per side, and have
  // nothing to do with the method chosen in FMethod. The page that is open when the dialog closes
  // decides which fields are read.
  PageControl1 = PlaceControl<TPageControl>(this, this, "PageControl1", 8, 200, 234, 186);
  TabSheet1 = MakeTabSheet(this, PageControl1, "TabSheet1", "Method 1");
  Label4 = MakeRowLabel(this, TabSheet1, "Label4", "Offset DX", 8, 12, kLabelWidth);
  FGapX = MakeSpinEdit(this, TabSheet1, "FGapX", kField - 16, 12, vtFloat, 2, 0, 1000, 0, true, kFieldWidth + 8);
  Label5 = MakeRowLabel(this, TabSheet1, "Label5", "Offset DY", 8, 40, kLabelWidth);
  FGapY = MakeSpinEdit(this, TabSheet1, "FGapY", kField - 16, 40, vtFloat, 2, 0, 1000, 0, true, kFieldWidth + 8);
  TabSheet2 = MakeTabSheet(this, PageControl1, "TabSheet2", "Method 2");
  // label and field are references to the form's pointers, so each call fills in the members
  // themselves.
  const auto side = [&](TLabel*& label, const char* labelName, const char* caption, TZelkSpinEdit*& field,
                        const char* name, int top) {
    label = MakeRowLabel(this, TabSheet2, labelName, caption, 8, top, kLabelWidth);
    field = MakeSpinEdit(this, TabSheet2, name, kField - 16, top, vtFloat, 2, 0, 1000, 0, true, kFieldWidth + 8);
  };
  side(Label6, "Label6", "Bottom", FGapBottom, "FGapBottom", 12);
  side(Label7, "Label7", "Right", FGapRight, "FGapRight", 40);
  side(Label8, "Label8", "Top", FGapTop, "FGapTop", 68);
  side(Label9, "Label9", "Left", FGapLeft, "FGapLeft", 96);
  PageControl1->SetActivePage(TabSheet1);

  Button1 = MakeButton(this, this, "Button1", "OK", 167, 394);
  Button1->ModalResult = mrOk;
  Button1->Default = true;

  FMethod->OnDrawItem = [this](TWinControl*, int i, Bitmap& item, TOwnerDrawState st) { FMethodDrawItem(i, item, st); };
  FMethod->OnChange = [this](TObject* s) { FMethodChange(s); };
  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  // Comes last, so that OnCreate is assigned and the controls exist by the time it runs.
  DoCreate();
}

void TBoundBoxFm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

void TBoundBoxFm::FormActivate(TObject* sender) {
  ecUnitsChange(sender);
  FMethodChange(sender);
}

// The modal result is not looked at here, so closing by Escape takes the same path as OK.
void TBoundBoxFm::FormClose(TObject*, TCloseAction&) { StoreFormControls(this, sfWrite); }

void TBoundBoxFm::FormKeyPress(TObject*, char32_t& key) {
  // 27 is Escape. The form builds no Cancel button, so this handler turns the key into mrCancel,
  // and setting the key to 0 stops it from being processed further.
  if (key != 27) return;
  key = 0;
  SetModalResult(mrCancel);
}

void TBoundBoxFm::ecUnitsChange(TObject*) {
  // Metres show one decimal fewer, inches two fewer than millimetres.
  switch (ecUnits->ItemIndex()) {
    case 0: SetSpinEditUnits(this, 0, 2); break;
    case 1: SetSpinEditUnits(this, 1, 1); break;
    case 2: SetSpinEditUnits(this, 2, 0); break;
    // With nothing chosen the index is -1, and the fields keep the units they have.
    default: break;
  }
}

// A plain rectangle uses neither field, so both are disabled for it. Their values are still read
// afterwards, but MakeCarrier uses each one only for its own method.
void TBoundBoxFm::FMethodChange(TObject*) {
  FSize->SetEnabled(FMethod->ItemIndex() == 1);
  FFrameWidth->SetEnabled(FMethod->ItemIndex() == 2);
}

void TBoundBoxFm::FMethodDrawItem(int index, Bitmap& item, TOwnerDrawState state) {
  // The closed part of the combo box is painted as not chosen even while it has the selection;
  // only rows of the open list are highlighted.
  const bool chosen = (state & odSelected) != 0 && (state & odComboBoxEdit) == 0;
  // The background is filled before the index is tested, so a call without a valid item still
  // paints an empty field.
  FillListItem(item, chosen);
  if (index < 0 || index >= FMethod->Items().Count()) return;
  DrawCaptionOverName(item, FMethod->Font(), chosen, 5, item.Height() / 2, TranslateText("Method"),
                      TranslateText(FMethod->Items()[index]));
}

void CreateCarriers(const TBoundBoxParams& p) {
  RunOrReport([&] {
    const HostDocumentRef doc = HostActiveDocument(HostApp);
    // These scopes end in reverse order when the lambda is left: optimization first, then the
    // command group, and the reference point and units last. The group therefore closes while the
    // units are still in force, and a failure on the way undoes the whole step.
    DocumentUnitScope mm(doc);
    ReferencePointScope corner(doc, HostRefPoint::BottomLeft);
    CommandGroupScope step(doc, "BoundBox", GroupEnd::UndoIfFailed);
    OptimizationScope optimize(HostApp);

    std::vector<carrier::TDRect> r;
    for (const HostShapeRef& shape : ListShapes(HostShapeShapes(HostSelectionShape(HostApp)))) {
      carrier::TDRect e;
      e.shape = shape;
      // Gaps push each side outwards, so they are subtracted at left and bottom and added at right
      // and top. A left edge at 10 with a gap of 2 moves to 8.
      e.x1 = HostBoxLeft(e.shape) - p.GapLeft;
      e.x2 = HostBoxRight(e.shape) + p.GapRight;
      e.y1 = HostBoxBottom(e.shape) - p.GapBottom;
      e.y2 = HostBoxTop(e.shape) + p.GapTop;
      r.push_back(e);
    }
    if (p.RemoveInters) carrier::MergeBoxes(r);
    for (carrier::TDRect& e : r)
      if (e.b) e.s = carrier::MakeCarrier(e, p, doc);
    for (carrier::TDRect& e : r) {
      if (!e.b) continue;
      // Clearing first keeps the previous pair out of this one. With only the shape and its
      // carrier selected, e.shape is replaced by the two together, so selecting it later brings
      // back both.
      HostClearSelection(doc);
      HostSelectShape(e.shape);
      HostSelectShape(e.s);
      e.shape = HostShapeCopyRef(HostSelectionShape(HostApp));
    }
    HostClearSelection(doc);
    // Runs over the merged entries too; they still hold their original shape, so the shapes taken
    // at the start end up selected along with the new carriers.
    for (const carrier::TDRect& e : r) HostSelectShape(e.shape);
  });
  // A call of its own, so the view is refreshed after the scopes above have ended.
  RunOrReport([] { HostRefreshView(HostActiveView(HostApp)); });
}

void RunCreateCarrier() {
  if (!CheckSelection(SelectionNeed::Some, SelectionMessage::Warning)) return;
  auto form = std::make_unique<TBoundBoxFm>();
  PrepareDialog(*form, "Create carrier");
  // Brings the units and the enabled fields into line with what the combo boxes hold before the
  // window is shown.
  form->ecUnitsChange(form.get());
  form->FMethodChange(form.get());
  const int result = form->ShowModal();
  TBoundBoxParams p;
  if (form->PageControl1->ActivePage() == form->TabSheet1) {
    // One value serves both sides of an axis: DX 2 and DY 3 give 2 at left and right, 3 at bottom
    // and top.
    p.GapLeft = p.GapRight = form->FGapX->Value();
    p.GapBottom = p.GapTop = form->FGapY->Value();
  } else {
    p.GapLeft = form->FGapLeft->Value();
    p.GapRight = form->FGapRight->Value();
    p.GapBottom = form->FGapBottom->Value();
    p.GapTop = form->FGapTop->Value();
  }
  p.RemoveInters = form->RemoveInters->Checked();
  p.Size = form->FSize->Value();
  // ItemIndex is -1 when nothing is chosen, which is turned into 0, the rectangle.
  p.Method = std::max(0, form->FMethod->ItemIndex());
  p.FrameWidth = form->FFrameWidth->Value();
  // The fields must be copied before this point, as the controls go with the form. A cancelled
  // dialog is read as well, but its values are then dropped.
  form.reset();
  if (result == mrOk) CreateCarriers(p);
}

}  // namespace zelk
