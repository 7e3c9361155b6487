// The edge-roll window: its pages, the pictures of its tool buttons, its
// handlers and the launcher of tool 32.

#include "plugin/signs/EdgeRoll2Form.h"

#include <algorithm>
#include <memory>

#include "platform/canvas/Canvas.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/Options.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/signs/EdgeRoll2018Form.h"
#include "plugin/signs/EdgeRoll2WaitForm.h"

namespace zelk {
namespace {

// Builds the edge-roll window in code, paints its pictures into bitmaps and passes its settings on
// to the edge-roll commands. The launcher creates the form, whose constructor lays out both pages,
// wires the handlers and ends with DoCreate; the launcher then applies the unit and the feature
// choice before showing it. The buttons that start work share one click handler, which copies the
// controls into a TEdgeRollParams and picks the command by the button's tag. The positions of
// entries in the combo boxes are the values handed on, so their order is part of the contract.
constexpr int kClientWidth = 303, kClientHeight = 575, kButtonStrip = 35;
// A row label at 16 with width 158 - 8 = 150 ends at 166, four short of the field column at 170.
// On the Tools page the Units label starts at 8 with the full 158 and ends at the same place.
constexpr int kField = 170, kFieldWidth = 110, kLabelWidth = 158;
constexpr int kButtonPicture = 24;
constexpr ColorValue kLetter = 0xE0C8A8, kRed = 0x0000FF, kGreen = 0x006400;

std::shared_ptr<Bitmap> NewPicture(int width, int height) {
  auto picture = std::make_shared<Bitmap>(width, height);
  picture->Fill(ColorWhite);
  return picture;
}

// The shaft must run horizontally or vertically: on a diagonal the offsets of the head cancel or
// double, and no stroke leaves the shaft's line.
void Arrow(Canvas& c, int x1, int y1, int x2, int y2, ColorValue colour) {
  c.Pen = {colour, 2, PenStyle::Solid};
  c.MoveTo(x1, y1);
  c.LineTo(x2, y2);
  // a head of two strokes back from the tip
  const int dx = x2 > x1 ? -4 : x2 < x1 ? 4 : 0, dy = y2 > y1 ? -4 : y2 < y1 ? 4 : 0;
  // For the arrow from (4, 4) to (16, 4) dx is -4 and dy is 0, so the two strokes end at (12, 8)
  // and (12, 0), one on each side of the shaft.
  c.MoveTo(x2, y2);
  c.LineTo(x2 + dx + (dy != 0 ? 4 : 0), y2 + dy + (dx != 0 ? 4 : 0));
  c.MoveTo(x2, y2);
  c.LineTo(x2 + dx - (dy != 0 ? 4 : 0), y2 + dy - (dx != 0 ? 4 : 0));
}

// The tool buttons' pictures: a square outline with its first node
// marked, the same outline with its direction turned, and an arrow along
// its start.
std::shared_ptr<Bitmap> ToolPicture(int tool) {
  auto picture = NewPicture(kButtonPicture, kButtonPicture);
  Canvas& c = picture->GetCanvas();
  c.Pen = {ColorBlack, 1, PenStyle::Solid};
  c.Brush = {kLetter, BrushStyle::Solid};
  c.Rectangle(4, 4, 20, 20);
  if (tool == 0) {
    c.Brush = {kRed, BrushStyle::Solid};
    c.Pen = {kRed, 1, PenStyle::Solid};
    c.Ellipse(1, 1, 8, 8);
  } else if (tool == 1) {
    // Up on the right side and down on the left is counter-clockwise, against the clockwise sense
    // of the arrow that tool 2 draws along the top.
    Arrow(c, 20, 12, 20, 6, kRed);
    Arrow(c, 4, 12, 4, 18, kRed);
  } else {
    Arrow(c, 4, 4, 16, 4, kRed);
  }
  return picture;
}

// How the strip is measured: the letter's face, its side strip of depth D
// below it and the material of thickness t under the face (a) or around
// it (b), and the numbered corners on the strip.
std::shared_ptr<Bitmap> MeasurePicture(int width, int height) {
  auto picture = NewPicture(width, height);
  Canvas& c = picture->GetCanvas();
  c.Font.Name = "DejaVu Sans";
  c.Font.Height = -11;
  c.Brush.Style = BrushStyle::Clear;
  // The face from above with its corners numbered.
  c.Pen = {ColorBlack, 1, PenStyle::Solid};
  c.Brush = {kLetter, BrushStyle::Solid};
  c.Rectangle(20, 20, 120, 80);
  c.Brush.Style = BrushStyle::Clear;
  const int corners[4][2] = {{20, 20}, {120, 20}, {120, 80}, {20, 80}};
  for (int i = 0; i < 4; ++i) {
    c.Pen = {ColorBlack, 1, PenStyle::Solid};
    c.Brush = {ColorWhite, BrushStyle::Solid};
    c.Ellipse(corners[i][0] - 7, corners[i][1] - 7, corners[i][0] + 8, corners[i][1] + 8);
    c.Brush.Style = BrushStyle::Clear;
    c.Font.Color = kGreen;
    c.TextOut(corners[i][0] - 3, corners[i][1] - 7, std::to_string(i));
  }
  // The strip unrolled with its edges.
  const int top = 110, depth = 40;
  c.Pen = {ColorBlack, 1, PenStyle::Solid};
  c.Rectangle(20, top, width - 20, top + depth);
  // The face has a perimeter of 2 * (100 + 60) = 320, which is scaled to the strip's width. At
  // width 279 the integer steps are 74, 44 and 74, so the lines stand at 94, 138 and 212. The
  // fourth edge needs no line, as it ends at the strip's right side and takes up the rounding.
  const int lengths[3] = {100, 60, 100};
  int x = 20;
  c.Pen = {kRed, 1, PenStyle::Solid};
  for (int len : lengths) {
    x += len * (width - 40) / 320;
    c.MoveTo(x, top);
    c.LineTo(x, top + depth);
  }
  c.Font.Color = ColorBlack;
  c.TextOut(4, top + depth / 2 - 7, "D");
  // The material under the face (a) and around it (b).
  const int y = top + depth + 30;
  c.Pen = {ColorBlack, 1, PenStyle::Solid};
  c.Brush = {kLetter, BrushStyle::Solid};
  // In (a) the grey wall starts below the face and stays within its width; in (b) it stands beside
  // the face with both tops level. Only then does the wall's thickness add to the outline.
  c.Rectangle(20, y, 110, y + 10);
  c.Brush = {0x808080, BrushStyle::Solid};
  c.Rectangle(20, y + 10, 30, y + 50);
  c.Brush = {kLetter, BrushStyle::Solid};
  c.Rectangle(width - 110, y + 10, width - 20, y + 20);
  c.Brush = {0x808080, BrushStyle::Solid};
  c.Rectangle(width - 120, y + 10, width - 110, y + 50);
  c.Brush.Style = BrushStyle::Clear;
  c.TextOut(60, y + 20, "(a)");
  c.TextOut(width - 80, y + 28, "(b)");
  c.TextOut(34, y + 36, "t");
  return picture;
}

// The two angle fields bypass this helper and pass false where it passes true, so a new angle
// field should be made the way they are.
TZelkSpinEdit* Length(TForm* form, TWinControl* parent, const char* name, int top, double minValue, double maxValue,
                      double value) {
  return MakeSpinEdit(form, parent, name, kField, top, vtFloat, 1, minValue, maxValue, value, true, kFieldWidth);
}

TLabel* Section(TForm* form, TWinControl* parent, const char* name, const char* caption, int top) {
  TLabel* label = MakeLabel(form, parent, name, caption, 8, top, 270);
  TFont font = label->Font();
  font.Style = fsBold;
  label->ParentFont = false;
  label->SetFont(font);
  return label;
}

}  // namespace

// The handlers are assigned after the controls have their starting values, so the constructor
// itself does not set which fields are enabled; RunEdgeRoll does that afterwards.
TEdgeRoll2Fm::TEdgeRoll2Fm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(
      *this,
      {.name = "EdgeRoll2Fm", .caption = kZelkCaption, .clientWidth = kClientWidth, .clientHeight = kClientHeight});

  PageControl1 =
      PlaceControl<TPageControl>(this, this, "PageControl1", 0, 0, kClientWidth, kClientHeight - kButtonStrip);

  TabOptions = MakeTabSheet(this, PageControl1, "TabOptions", "Options");
  LabelMain = Section(this, TabOptions, "LabelMain", "Main", 8);
  Label1 = MakeRowLabel(this, TabOptions, "Label1", "Depth (D)", 16, 28, kLabelWidth - 8);
  MainDepth = Length(this, TabOptions, "MainDepth", 28, 0.1, 1000, 90);
  Label2 = MakeRowLabel(this, TabOptions, "Label2", "Overlap (N)", 16, 56, kLabelWidth - 8);
  MainOverlap = Length(this, TabOptions, "MainOverlap", 56, 0, 1000, 0);
  MainDrawRect = MakeCheckBox(this, TabOptions, "MainDrawRect", "Draw rectangles", 16, 86, false, 260);
  Label3 = MakeRowLabel(this, TabOptions, "Label3", "Min. angle to process", 16, 110, kLabelWidth - 8);
  MainTHAngle = MakeSpinEdit(this, TabOptions, "MainTHAngle", kField, 110, vtFloat, 1, 5, 180, 30, false, kFieldWidth);
  Label4 = MakeRowLabel(this, TabOptions, "Label4", "Legend", 16, 138, kLabelWidth - 8);
  LegendCB = MakeComboBox(this, TabOptions, "LegendCB", kField - 60, 138, kFieldWidth + 60,
                          {"Over right", "Over right and in edge"}, 0);
  LegendCB->Style = TComboBoxStyle::csDropDownList;

  // The other methods test this index by number: 1 is material thickness, 2 the flange and 3 the
  // smoothed edge. Moving an entry means changing FeaturesChange, ReadEdgeRollParams and
  // Button2Click too.
  Features = MakeComboBox(this, TabOptions, "Features", 8, 170, 279,
                          {"None", "Use material thickness", "Create flange", "Create smoothed edge (new)"}, 0);
  Features->Style = TComboBoxStyle::csOwnerDrawFixed;
  Features->ItemHeight = 34;
  Features->SetHeight(34 + 6);

  LabelMaterial = Section(this, TabOptions, "LabelMaterial", "Material", 222);
  Label5 = MakeRowLabel(this, TabOptions, "Label5", "Material thickness", 16, 242, kLabelWidth - 8);
  MaterialThickness = Length(this, TabOptions, "MaterialThickness", 242, 0.1, 300, 10);
  MaterialMethod1 = PlaceControl<TRadioButton>(this, TabOptions, "MaterialMethod1", 16, 272, 260, 17);
  MaterialMethod1->SetCaption("Under face (a)");
  MaterialMethod1->SetChecked(true);
  MaterialMethod2 = PlaceControl<TRadioButton>(this, TabOptions, "MaterialMethod2", 16, 294, 260, 17);
  MaterialMethod2->SetCaption("Around face (b)");

  LabelFlange = Section(this, TabOptions, "LabelFlange", "Flange", 326);
  Label6 = MakeRowLabel(this, TabOptions, "Label6", "Direction", 16, 346, kLabelWidth - 8);
  // The index goes straight to the flange strip, which puts tabs on the bottom for 0, on the top
  // for 1 and on both sides for 2.
  FlangeDirection = MakeComboBox(this, TabOptions, "FlangeDirection", kField, 346, kFieldWidth,
                                 {"Bottom", "Top", "Both directions"}, 0);
  FlangeDirection->Style = TComboBoxStyle::csDropDownList;
  Label7 = MakeRowLabel(this, TabOptions, "Label7", "Depth", 16, 374, kLabelWidth - 8);
  FlangeDepth = Length(this, TabOptions, "FlangeDepth", 374, 0, 1000, 20);
  Label8 = MakeRowLabel(this, TabOptions, "Label8", "Increase angle", 16, 402, kLabelWidth - 8);
  FlangeIncreaseAngle =
      MakeSpinEdit(this, TabOptions, "FlangeIncreaseAngle", kField, 402, vtInteger, 0, 0, 25, 0, false, kFieldWidth);
  Label9 = MakeRowLabel(this, TabOptions, "Label9", "Tolerance", 16, 430, kLabelWidth - 8);
  FlangeTolerance = Length(this, TabOptions, "FlangeTolerance", 430, 0.5, 50, 1);

  TabTools = MakeTabSheet(this, PageControl1, "TabTools", "Tools");
  ButtonsImageList = Make<TImageList>();
  ButtonsImageList->SetName("ButtonsImageList");
  ButtonsImageList->Width = ButtonsImageList->Height = kButtonPicture;
  for (int i = 0; i < 3; ++i) ButtonsImageList->Images.push_back(ToolPicture(i));
  // The tag does double duty, as the index of the picture in ButtonsImageList and as the command
  // number sent on a click. The pictures must therefore be added in command order.
  const auto toolButton = [&](const char* name, const char* caption, int tag, int top) {
    TButton* b = MakeButton(this, TabTools, name, caption, 8, top, 279);
    b->SetHeight(32);
    b->SetTag(tag);
    b->Images = ButtonsImageList;
    b->SetImageIndex(tag);
    return b;
  };
  Button2 = toolButton("Button2", "Set first point", 0, 8);
  Button1 = toolButton("Button1", "Change curve direction", 1, 46);
  Button3 = toolButton("Button3", "Show curve direction", 2, 84);
  Label10 = MakeRowLabel(this, TabTools, "Label10", "Units", 8, 126, kLabelWidth);
  ecUnits = MakeComboBox(this, TabTools, "ecUnits", kField, 126, kFieldWidth, {"mm", "M", "inch"}, 0);
  ecUnits->Style = TComboBoxStyle::csDropDownList;
  Image1 = PlaceControl<TImage>(this, TabTools, "Image1", 8, 160, 279, 260);
  Image1->Picture = MeasurePicture(279, 260);

  // With buttons 75 wide, Apply spans 139 to 214 and Close 220 to 295, which leaves a gap of 6
  // between them and 8 at the right edge.
  Button4 = MakeButton(this, this, "Button4", "Apply", kClientWidth - 8 - 75 - 6 - 75, kClientHeight - 30);
  // Continues the numbering of the tool buttons 0 to 2; this button has no picture, so here the
  // tag is a command number alone.
  Button4->SetTag(3);
  ButtonClose = MakeButton(this, this, "ButtonClose", "Close", kClientWidth - 8 - 75, kClientHeight - 30);

  Features->OnDrawItem = [this](TWinControl*, int i, Bitmap& item, TOwnerDrawState st) {
    FeaturesDrawItem(i, item, st);
  };
  Features->OnChange = [this](TObject* s) { FeaturesChange(s); };
  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  for (TButton* b : {Button2, Button1, Button3, Button4}) b->OnClick = [this](TObject* s) { Button2Click(s); };
  ButtonClose->OnClick = [this](TObject* s) { ButtonCloseClick(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  // Must stay last: OnCreate has to be assigned and the controls have to exist by the time
  // FormCreate runs.
  DoCreate();
}

void TEdgeRoll2Fm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

// Esc and the Close button both go through Close, so the controls are stored here whichever way is
// used.
void TEdgeRoll2Fm::FormClose(TObject*, TCloseAction&) { StoreFormControls(this, sfWrite); }

void TEdgeRoll2Fm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) Close();
}

void TEdgeRoll2Fm::ButtonCloseClick(TObject*) { Close(); }

void TEdgeRoll2Fm::ecUnitsChange(TObject*) {
  // The index is -1 when no entry is chosen; the fields then keep the unit they have.
  const int unit = ecUnits->ItemIndex();
  if (unit >= 0) SetSpinEditUnits(this, unit, 1);
}

// Feature 3 disables every field handled here, since the smoothed edge takes no values from this
// window. With nothing chosen (-1) only depth, overlap and minimum angle stay enabled.
void TEdgeRoll2Fm::FeaturesChange(TObject*) {
  const int f = Features->ItemIndex();
  for (TControl* c : std::initializer_list<TControl*>{MainDepth, MainOverlap, MainTHAngle}) c->SetEnabled(f != 3);
  MainDrawRect->SetEnabled(f == 0 || f == 1);
  for (TControl* c : std::initializer_list<TControl*>{MaterialThickness, MaterialMethod1, MaterialMethod2})
    c->SetEnabled(f == 1);
  for (TControl* c :
       std::initializer_list<TControl*>{FlangeDirection, FlangeDepth, FlangeTolerance, FlangeIncreaseAngle})
    c->SetEnabled(f == 2);
}

void TEdgeRoll2Fm::FeaturesDrawItem(int index, Bitmap& item, TOwnerDrawState state) {
  // The entry shown in the closed box is painted as unselected even when the box marks it
  // selected; only rows of the open list get the highlight.
  const bool chosen = (state & odSelected) != 0 && (state & odComboBoxEdit) == 0;
  FillListItem(item, chosen);
  // The background is filled before this test, so a box without a choice still gets painted, just
  // without text.
  if (index < 0 || index >= Features->Items().Count()) return;
  DrawCaptionOverName(item, Features->Font(), chosen, 5, item.Height() / 2, TranslateText("Features"),
                      TranslateText(Features->Items()[index]));
}

// Values are read from disabled fields as well; UseThickness and Flange tell the command which of
// them count. For features 0 and 3 both flags are false. An unchosen combo box gives -1, which is
// raised to 0, its first entry.
TEdgeRollParams TEdgeRoll2Fm::ReadEdgeRollParams() const {
  TEdgeRollParams p;
  const int feature = Features->ItemIndex();
  p.Depth = MainDepth->Value();
  p.Overlap = MainOverlap->Value();
  p.DrawRectangles = MainDrawRect->Checked();
  p.MinAngle = MainTHAngle->Value();
  p.UseThickness = feature == 1;
  p.Thickness = MaterialThickness->Value();
  p.ThicknessSide = MaterialMethod1->Checked() ? 1 : 2;
  p.FlangeDirection = std::max(FlangeDirection->ItemIndex(), 0);
  p.Flange = feature == 2;
  p.FlangeDepth = FlangeDepth->Value();
  p.FlangeIncreaseAngle = FlangeIncreaseAngle->Value();
  p.FlangeTolerance = FlangeTolerance->Value();
  p.LegendMode = std::max(LegendCB->ItemIndex(), 0);
  p.Units = std::max(ecUnits->ItemIndex(), 0);
  return p;
}

void TEdgeRoll2Fm::Button2Click(TObject* sender) {
  const auto* button = As<TControl>(sender);
  if (!button) return;
  const TEdgeRollParams params = ReadEdgeRollParams();
  // Only Apply turns to the smoothed edge. The three tool buttons run their usual commands
  // whatever feature is chosen.
  if (Features->ItemIndex() == 3 && button == Button4) {
    RunEdgeRoll2018();
    return;
  }
  // The window stays while a command runs, even when it is closed meanwhile.
  ToolWindowBusyScope busy(*this);
  // The parameters were copied before the command starts, so changes made in the window meanwhile
  // do not reach it. The tags are 0 to 3 and fit the narrower type.
  RunEdgeRollCommand(static_cast<uint8_t>(button->Tag()), params);
}

// A window that exists but is hidden counts as none, so callers get null for it and a new launch
// can go ahead.
TEdgeRoll2Fm* EdgeRollWindow() {
  TEdgeRoll2Fm* form = FindToolWindow<TEdgeRoll2Fm>();
  return form && form->Visible() ? form : nullptr;
}

void RunEdgeRoll() {
  // One window at a time: a launch while it is open does nothing.
  if (EdgeRollWindow()) return;
  // Ownership passes to KeepToolWindow, and the code below works through the reference it returns.
  TEdgeRoll2Fm& form = KeepToolWindow(std::make_unique<TEdgeRoll2Fm>());
  PrepareDialog(form, "Edge roll");
  // Called by hand because building the form fires neither handler usefully: without these two
  // calls the window would open with units and enabled fields that need not match its combo boxes.
  form.ecUnitsChange(&form);
  form.FeaturesChange(&form);
  form.Show();
}

}  // namespace zelk
