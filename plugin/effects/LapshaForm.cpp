// The line patterns of tool 25: the dialog, its recalculation of the
// quantity and the total height, and the pattern drawn into the document.

#include "plugin/effects/LapshaForm.h"

#include <algorithm>
#include <memory>

#include "platform/base/NumberFormat.h"
#include "platform/canvas/Canvas.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostSubPath.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Options.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

// Lets the user describe a stack of parallel lines and draws it as one curve. RunCreateLines opens
// the dialog, reads the fields into a TLinePattern through Pattern after OK, and passes that to
// CreateLinePattern inside one undo group. While the dialog is open, a change of step, quantity or
// total height ends in LHChange, which works out the field the user is not giving; recalculating_
// keeps its own changes from starting it again, and Restoring holds it off while settings load.
// CreateLinePattern checks no ranges: it relies on the limits of the fields and draws in the unit
// its caller has set.
HostShapeRef CreateLinePattern(const TLinePattern& pattern) {
  const HostCurveRef curve = HostCreateCurve(HostApp, HostActiveDocument(HostApp));
  const double w = pattern.Width, h = pattern.Step;
  const int32_t c = pattern.Count;
  if (pattern.Method == lmSnake) {
    const HostSubPathRef path = HostCreateSubPath(curve, 0, 0);
    for (int32_t i = 0; i <= c; ++i) {
      // The side at which line i ends: right for even i, left for odd. With Width 100, Step 5 and
      // Count 2 the path runs (0,0), (100,0), (100,5), (0,5), (0,10), (100,10).
      const double x = i % 2 == 0 ? w : 0;
      HostAppendLineSegment(path, x, i * h);
      // The step up starts where the line ended. The last line gets none, or a loose end would
      // stick out above the pattern.
      if (i < c) HostAppendLineSegment(path, x, (i + 1) * h);
    }
  } else {
    // Each call opens a sub-path of its own, so the lines stay separate pieces within the one
    // curve.
    auto line = [&](double x1, double y1, double x2, double y2) {
      HostAppendLineSegment(HostCreateSubPath(curve, x1, y1), x2, y2);
    };
    // Line i ends on the side where line i + 1 begins, one step higher. The loop includes c
    // itself, since c steps lie between c + 1 lines; a count of 0 would still give one line.
    for (int32_t i = 0; i <= c; ++i) {
      if (i % 2 == 0) line(0, i * h, w, i * h);
      else line(w, i * h, 0, i * h);
    }
    if (pattern.Method == lmGrid) {
      // The sides reach from the first line to the last: 50 steps of 5 make them 250 high.
      line(0, 0, 0, c * h);
      line(w, 0, w, c * h);
    }
  }
  // The shape is made last, from the finished curve, and lands on whichever layer is active at
  // that moment.
  return HostCreateCurveShape(HostActiveLayer(HostApp), curve);
}

namespace {

constexpr int kPictureSide = 32;

// The picture of a pattern in the "Method" list: its lines in black on
// white, six lines 5 pixels apart.
std::shared_ptr<Bitmap> MethodPicture(int method) {
  auto picture = std::make_shared<Bitmap>(kPictureSide, kPictureSide);
  Canvas& c = picture->GetCanvas();
  c.Brush = {ColorWhite, BrushStyle::Solid};
  c.FillRect({0, 0, kPictureSide, kPictureSide});
  c.Pen = {ColorBlack, 1, PenStyle::Solid};
  // The lines lie at y = 3, 8, 13, 18, 23 and 28 and run from x = 4 to 27, which leaves equal
  // margins left and right, and top and bottom. Other values must keep kTop + (kLines - 1) x kStep
  // below kPictureSide.
  constexpr int kLeft = 4, kRight = 27, kTop = 3, kStep = 5, kLines = 6;
  auto line = [&](int x1, int y1, int x2, int y2) {
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
    // A GDI-style LineTo leaves out its end point, so that pixel is set separately; otherwise the
    // simple lines would stop one pixel short on the right.
    c.SetPixel(x2, y2, ColorBlack);
  };
  for (int i = 0; i < kLines; ++i) {
    const int y = kTop + i * kStep;
    line(kLeft, y, kRight, y);
    // The joints change sides as in the drawn snake, right after even lines and left after odd
    // ones, and the last line has none below it.
    if (method == lmSnake && i + 1 < kLines) {
      const int x = i % 2 == 0 ? kRight : kLeft;
      line(x, y, x, y + kStep);
    }
  }
  if (method == lmGrid) {
    const int bottom = kTop + (kLines - 1) * kStep;
    line(kLeft, kTop, kLeft, bottom);
    line(kRight, kTop, kRight, bottom);
  }
  return picture;
}

}  // namespace

TLapshFm::TLapshFm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "LapshFm", .caption = kZelkCaption, .clientWidth = 300, .clientHeight = 262});

  ImageList1 = Make<TImageList>();
  ImageList1->SetName("ImageList1");
  ImageList1->Width = ImageList1->Height = kPictureSide;
  // Pictures are added in the order of the enum, which is also the order of the list's texts
  // below. One index therefore serves as method, picture and caption, and a new pattern must take
  // the same place in all three.
  for (int m = lmSnake; m <= lmSimpleLines; ++m) ImageList1->Images.push_back(MethodPicture(m));

  Method = MakeComboBox(this, this, "Method", 8, 8, 284, {"Snake", "Grid", "Simple lines"}, 0);
  Method->Style = TComboBoxStyle::csOwnerDrawFixed;
  Method->ItemHeight = 34;
  Method->SetHeight(40);
  Method->Images = ImageList1;

  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Options", 8, 56, 284, 166);
  constexpr int kField = 150, kFieldWidth = 120, kLabelWidth = 135;
  Label1 = MakeRowLabel(this, GroupBox1, "Label1", "Width", 10, 20, kLabelWidth);
  LW = MakeSpinEdit(this, GroupBox1, "LW", kField, 20, vtFloat, 2, 0, 10000, 1000, true, kFieldWidth);
  Label2 = MakeRowLabel(this, GroupBox1, "Label2", "Height", 10, 48, kLabelWidth);
  // The minimum of 0.01 also keeps the division by the step in LHChange away from zero.
  LH = MakeSpinEdit(this, GroupBox1, "LH", kField, 48, vtFloat, 2, 0.01, 1000, 5, true, kFieldWidth);
  Label3 = MakeRowLabel(this, GroupBox1, "Label3", "Quantity", 10, 76, kLabelWidth);
  LC = MakeSpinEdit(this, GroupBox1, "LC", kField, 76, vtInteger, 0, 1, 5000, 50, false, kFieldWidth);
  FFill = MakeCheckBox(this, GroupBox1, "FFill", "Fill", 10, 106, false, kLabelWidth);
  LF = MakeSpinEdit(this, GroupBox1, "LF", kField, 104, vtFloat, 2, 0, 10000, 1000, true, kFieldWidth);
  // Matches the unchecked "Fill"; from then on Label3Click keeps exactly one of LC and LF enabled.
  LF->SetEnabled(false);
  Label4 = MakeRowLabel(this, GroupBox1, "Label4", "Units", 10, 134, kLabelWidth);
  elUnits = MakeComboBox(this, GroupBox1, "elUnits", kField, 134, kFieldWidth, {"mm", "M", "inch"}, 0);
  elUnits->Style = TComboBoxStyle::csDropDownList;

  MakeButtonRow(this, this, 136, 230, {{Button2, "Button2", "OK", mrOk}, {Button1, "Button1", "Cancel", mrCancel}});
  Button2->Default = true;

  Method->OnDrawItem = [this](TWinControl* c, int i, Bitmap& item, TOwnerDrawState st) {
    MethodDrawItem(c, i, item, st);
  };
  LH->OnChange = [this](TObject* s) { LHChange(s); };
  LC->OnChange = [this](TObject* s) { LCChange(s); };
  LF->OnChange = [this](TObject* s) { LFChange(s); };
  FFill->OnClick = [this](TObject* s) { Label3Click(s); };
  elUnits->OnChange = [this](TObject* s) { elUnitsChange(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TLapshFm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

void TLapshFm::FormKeyPress(TObject*, char32_t& key) {
  if (key != 27) return;
  key = 0;
  SetModalResult(mrCancel);
}

void TLapshFm::LHChange(TObject* sender) {
  // SetValue on LF or LC may fire OnChange and lead back here; the flag ends that round at once.
  if (Restoring || recalculating_) return;
  numeric_field::FlagScope busy(recalculating_);
  // The limit goes in before any value is written: a total height below one step would give a
  // quantity of 0.
  LF->MinValue = LH->Value();
  // The enabled field is the one the user gives. Without "Fill", 50 steps of 5 show a total height
  // of 250.
  if (LC->Enabled()) LF->SetValue(LC->ValueInteger() * LH->Value());
  if (LF->Enabled()) {
    // A typed total height is held at its new minimum by the field itself;
    // its text is not written while the user types it.
    if (sender != LF && LF->Value() < LH->Value()) LF->SetValue(LH->Value());
    // 0.7 / 0.1 comes out a hair below 7: counted as the 7 steps it is.
    LC->SetValue(static_cast<double>(TruncToSignificant(LF->Value() / LH->Value())));
  }
}

void TLapshFm::LCChange(TObject* sender) { LHChange(sender); }

void TLapshFm::LFChange(TObject* sender) { LHChange(sender); }

// Despite its name this is the click handler of FFill, and RunCreateLines also calls it to bring
// the fields in line with the restored box. The sender is passed on because LHChange treats LF as
// sender differently.
void TLapshFm::Label3Click(TObject* sender) {
  LC->SetEnabled(!FFill->Checked());
  LF->SetEnabled(FFill->Checked());
  LHChange(sender);
}

void TLapshFm::elUnitsChange(TObject*) {
  const int unit = elUnits->ItemIndex();
  if (unit >= 0) SetSpinEditUnits(this, unit, 2);
}

void TLapshFm::MethodDrawItem(TWinControl*, int index, Bitmap& item, TOwnerDrawState state) {
  const bool chosen = (state & odSelected) != 0;
  Canvas& c = FillListItem(item, chosen);
  // An index outside the list, such as -1 with nothing chosen, gets the background only.
  if (index < 0 || index >= Method->Items().Count()) return;
  if (index < ImageList1->Count()) {
    // No larger than the item: a dialog fitted to a small screen is scaled
    // less than the form scale.
    const int32_t side = std::min(kPictureSide * GetFormScaleFactor() / 100, item.Height());
    // The scale factor is in per cent: at 150 the picture would be 48 pixels, but an item 40 high
    // holds it to 40. One side serves for width and height, so it stays square.
    c.StretchDraw({2, 0, 2 + side, side}, *ImageList1->Images[static_cast<size_t>(index)]);
  }
  DrawCaptionOverName(item, Method->Font(), chosen, Method->ItemHeight + 10, 2 + (item.Height() - 2) / 2,
                      TranslateText("Method"), Method->Items()[index]);
}

TLinePattern TLapshFm::Pattern() const {
  TLinePattern p;
  // With nothing chosen ItemIndex is negative, and the snake stands in.
  p.Method = Method->ItemIndex() < 0 ? lmSnake : Method->ItemIndex();
  p.Width = LW->Value();
  p.Step = LH->Value();
  // The count is read from LC even with "Fill", so the pattern is made of whole steps: a given
  // height of 1003 at a step of 5 is drawn 1000 high.
  p.Count = LC->ValueInteger();  // halves to the even neighbour
  return p;
}

void RunCreateLines() {
  THostState state;
  GetHostState(state);
  if (!state.HasDocument) {
    ZelkMessageBox(TranslateText("Create document"), MB_OK | MB_ICONERROR);
    return;
  }
  auto form = std::make_unique<TLapshFm>();
  {
    // Without the flag, a restored step would recalculate LC or LF from neighbours not yet
    // restored and could overwrite them. The block ends the flag before the recalculation below,
    // which would otherwise return at once.
    numeric_field::FlagScope restoring(form->Restoring);
    PrepareDialog(*form, "Create lines");
  }
  // The restored "Fill" decides here which field is open, and the single recalculation held back
  // until now takes place.
  form->Label3Click(form.get());
  form->elUnitsChange(form.get());
  if (form->ShowModal() != mrOk) return;
  StoreFormControls(form.get(), sfWrite);
  // The fields are copied into a plain value before any drawing starts, so the work on the
  // document no longer depends on the form.
  const TLinePattern pattern = form->Pattern();
  // One undo step; a host failure takes back what was drawn and says why.
  RunOrReport([&] {
    const HostDocumentRef doc = HostActiveDocument(HostApp);
    DocumentUnitScope mm(doc);
    ReferencePointScope corner(doc, HostRefPoint::BottomLeft);
    CommandGroupScope group(doc, "Lines", GroupEnd::UndoIfFailed);
    CreateLinePattern(pattern);
    // Closing the group comes before the reference point and the unit are put back, the same order
    // in which the destructors run if drawing throws.
    group.Close();
    corner.Restore();
    mm.Restore();
  });
}

}  // namespace zelk
