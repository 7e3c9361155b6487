// Eyelets: the dialog, the pictures of its lists and the launcher.

#include "plugin/signs/Eyelets2014Form.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/canvas/Canvas.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapes.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Options.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {
namespace {

// Lets the user lay out eyelets or crosses around the selection's box and draws them. RunEyelets
// measures the box into the form's Params and shows the form modally. A change in a field that the
// layout follows goes to RecalculateEyeletLayout, which reads the controls into Params, has
// CalculateEyeletLayout work out spacings and counts, and writes them back with the change
// handlers detached. ApplyEyelets reads the controls again and hands Params to CreateEyelets.
// Params.ResultExists tells whether a drawn trial stands, so that the next trial or Cancel can
// take it back with one undo.
constexpr ColorValue kBanner = 0xE0C8A8;  // the banner in the pictures, light blue
// Sides of the square pictures in unscaled pixels. The coordinates in the picture functions below
// are written for these sizes, so a new side needs new coordinates; ListDrawItem does the scaling.
constexpr int kMethodPicture = 48, kListPicture = 28;

std::shared_ptr<Bitmap> NewPicture(int side) {
  auto picture = std::make_shared<Bitmap>(side, side);
  picture->Fill(ColorWhite);
  return picture;
}

void Banner(Canvas& c, int left, int top, int right, int bottom) {
  c.Brush = {kBanner, BrushStyle::Solid};
  c.FillRect({left, top, right, bottom});
}

void Frame(Canvas& c, int left, int top, int right, int bottom, ColorValue fill = ColorWhite, bool filled = false) {
  c.Pen = {ColorBlack, 1, PenStyle::Solid};
  // Without filled the brush is clear, so what was drawn before shows through the frame and the
  // fill argument has no effect.
  c.Brush = {fill, filled ? BrushStyle::Solid : BrushStyle::Clear};
  c.Rectangle(left, top, right, bottom);
}

void Dot(Canvas& c, int x, int y) {
  c.Pen = {ColorBlack, 1, PenStyle::Solid};
  c.Brush = {ColorBlack, BrushStyle::Solid};
  // The box is five wide with pixel x in its middle: for x = 24 it runs from 22 to 27.
  c.Ellipse(x - 2, y - 2, x + 3, y + 3);
}

// "Classic": a hem frame round the banner and marks along it, corners
// included; "Roll over": four flaps with marks of their own, corners empty.
std::shared_ptr<Bitmap> MethodPicture(int method) {
  auto picture = NewPicture(kMethodPicture);
  Canvas& c = picture->GetCanvas();
  if (method == 0) {
    Banner(c, 6, 10, 42, 38);
    Frame(c, 12, 16, 36, 32);
    // The marks sit in the hem between the banner's edge and the inner frame: y = 13 lies between
    // 10 and 16, y = 35 between 32 and 38. Three above, three below and the two at half height
    // make eight.
    for (int x : {10, 24, 38}) {
      Dot(c, x, 13);
      Dot(c, x, 35);
    }
    Dot(c, 10, 24);
    Dot(c, 38, 24);
  } else {
    Banner(c, 12, 14, 36, 34);
    // The flaps are filled and share their inner edge with the banner, as the top one does by
    // ending at y = 14 where the banner begins.
    Frame(c, 12, 5, 36, 14, ColorWhite, true);
    Frame(c, 12, 34, 36, 43, ColorWhite, true);
    Frame(c, 3, 14, 12, 34, ColorWhite, true);
    Frame(c, 36, 14, 45, 34, ColorWhite, true);
    // The marks keep within each flap's own length, x from 17 to 31 on a flap from 12 to 36, which
    // leaves the corners free.
    for (int x : {17, 24, 31}) {
      Dot(c, x, 9);
      Dot(c, x, 38);
    }
    for (int y : {19, 29}) {
      Dot(c, 7, y);
      Dot(c, 40, y);
    }
  }
  return picture;
}

// The band outside the banner's edge or inside it.
std::shared_ptr<Bitmap> SidePicture(int side) {
  auto picture = NewPicture(kListPicture);
  Canvas& c = picture->GetCanvas();
  // Both pictures have the same two frames; only the banner's size differs. It fills the inner
  // frame when the band lies outside and the outer one when it lies inside.
  if (side == 0) {
    Banner(c, 8, 8, 21, 21);
    Frame(c, 3, 3, 26, 26);
    Frame(c, 8, 8, 21, 21);
  } else {
    Banner(c, 3, 3, 26, 26);
    Frame(c, 3, 3, 26, 26);
    Frame(c, 8, 8, 21, 21);
  }
  return picture;
}

// No band, a single frame, or a double line (the strip between two).
std::shared_ptr<Bitmap> BandPicture(int band) {
  auto picture = NewPicture(kListPicture);
  Canvas& c = picture->GetCanvas();
  Banner(c, 6, 8, 23, 21);
  // The tests add up: 1 draws the outer frame alone, 2 passes both tests and gets the inner one as
  // well.
  if (band >= 1) Frame(c, 2, 4, 27, 25);
  if (band == 2) Frame(c, 6, 8, 23, 21);
  return picture;
}

// An eyelet (a filled circle), a cross, or both.
std::shared_ptr<Bitmap> ObjectPicture(int object) {
  auto picture = NewPicture(kListPicture);
  Canvas& c = picture->GetCanvas();
  // The two tests together cover the list's order: 0 draws the circle, 1 the cross, 2 both, with
  // the cross drawn last so that its lines lie over the circle.
  if (object != 1) {
    c.Pen = {ColorBlack, 1, PenStyle::Solid};
    c.Brush = {0x606060, BrushStyle::Solid};
    c.Ellipse(8, 8, 21, 21);
  }
  if (object != 0) {
    c.Pen = {ColorBlack, 1, PenStyle::Solid};
    c.MoveTo(4, 14);
    c.LineTo(25, 14);
    c.MoveTo(14, 4);
    c.LineTo(14, 25);
  }
  return picture;
}

// Paints the pictures once, in index order. ListDrawItem picks a picture by the item's index, so
// count and order here must match the items of the combo box that uses the list.
TImageList* PictureList(TForm* form, const char* name, int side, int count, std::shared_ptr<Bitmap> (*picture)(int)) {
  auto* list = form->Make<TImageList>();
  list->SetName(name);
  list->Width = list->Height = side;
  for (int i = 0; i < count; ++i) list->Images.push_back(picture(i));
  return list;
}

TComboBox* PictureCombo(TForm* form, TWinControl* parent, const char* name, int left, int top, int width,
                        std::initializer_list<const char*> items, int itemHeight, TImageList* pictures) {
  TComboBox* box = MakeComboBox(form, parent, name, left, top, width, items, 0);
  // Owner-drawn, so that ListDrawItem can put picture and translated name side by side. The item
  // heights passed in leave two pixels above and below the picture: 52 for 48, 32 for 28.
  box->Style = TComboBoxStyle::csOwnerDrawFixed;
  box->ItemHeight = itemHeight;
  box->SetHeight(itemHeight + 6);
  box->Images = pictures;
  return box;
}

// A length field of the dialog: whole millimetres shown, 1 .. 10000.
TZelkSpinEdit* Length(TForm* form, TWinControl* parent, const char* name, int top, double value) {
  return MakeSpinEdit(form, parent, name, 170, top, vtFloat, 0, 1, 10000, value, true, 85);
}

TZelkSpinEdit* Count(TForm* form, TWinControl* parent, const char* name, int top, double minValue, double maxValue,
                     double value) {
  return MakeSpinEdit(form, parent, name, 170, top, vtInteger, 0, minValue, maxValue, value, false, 85);
}

}  // namespace

TEyelets2014Fm::TEyelets2014Fm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "Eyelets2014Fm", .caption = kZelkCaption, .clientWidth = 283, .clientHeight = 625});

  // The picture lists come first because PictureCombo stores the pointer it is given in the box.
  MethodImageList = PictureList(this, "MethodImageList", kMethodPicture, 2, MethodPicture);
  DirCBImageList = PictureList(this, "DirCBImageList", kListPicture, 2, SidePicture);
  BandCBImageList = PictureList(this, "BandCBImageList", kListPicture, 3, BandPicture);
  ObjCBImageList = PictureList(this, "ObjCBImageList", kListPicture, 3, ObjectPicture);

  Method = PictureCombo(this, this, "Method", 8, 8, 267, {"Classic", "Roll over"}, 52, MethodImageList);

  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Band size", 8, 74, 267, 135);
  DirCB = PictureCombo(this, GroupBox1, "DirCB", 8, 18, 251, {"Outside", "Inside"}, 32, DirCBImageList);
  Label1 = MakeRowLabel(this, GroupBox1, "Label1", "Band width", 8, 62, 150);
  DirWidth = Length(this, GroupBox1, "DirWidth", 62, 100);
  BandCB = PictureCombo(this, GroupBox1, "BandCB", 8, 89, 251, {"No band", "Single line", "Double line"}, 32,
                        BandCBImageList);

  GroupBox2 = MakeGroupBox(this, this, "GroupBox2", "Layout", 8, 215, 267, 177);
  Label2 = MakeRowLabel(this, GroupBox2, "Label2", "DX", 8, 18, 140);
  Label3 = MakeRowLabel(this, GroupBox2, "Label3", "~", 156, 18, 12);
  PlDX = Length(this, GroupBox2, "PlDX", 18, 200);
  Label4 = MakeRowLabel(this, GroupBox2, "Label4", "DY", 8, 44, 140);
  Label5 = MakeRowLabel(this, GroupBox2, "Label5", "~", 156, 44, 12);
  PlDY = Length(this, GroupBox2, "PlDY", 44, 200);
  Label6 = MakeRowLabel(this, GroupBox2, "Label6", "Gap from edge", 8, 70, 150);
  PlGap = Length(this, GroupBox2, "PlGap", 70, 50);
  Label7 = MakeRowLabel(this, GroupBox2, "Label7", "Horizontal count", 8, 96, 150);
  // The lower limit of 2 is the one that ReadEyeletControls applies again when it reads the
  // counts.
  PlCC = Count(this, GroupBox2, "PlCC", 96, 2, 10000, 2);
  Label8 = MakeRowLabel(this, GroupBox2, "Label8", "Vertical count", 8, 122, 150);
  PlRC = Count(this, GroupBox2, "PlRC", 122, 2, 10000, 2);
  Label9 = MakeRowLabel(this, GroupBox2, "Label9", "Total count", 8, 148, 150);
  PlTC = Count(this, GroupBox2, "PlTC", 148, 0, 0, 1);
  PlTC->SetReadOnly(true);

  GroupBox3 = MakeGroupBox(this, this, "GroupBox3", "Object", 8, 398, 267, 143);
  ObjCB =
      PictureCombo(this, GroupBox3, "ObjCB", 8, 18, 251, {"Eyelet", "Cross", "Eyelet+cross"}, 32, ObjCBImageList);
  Label10 = MakeRowLabel(this, GroupBox3, "Label10", "Eyelet size", 8, 62, 150);
  ObjLD = Length(this, GroupBox3, "ObjLD", 62, 20);
  Label11 = MakeRowLabel(this, GroupBox3, "Label11", "Cross size", 8, 88, 150);
  ObjCW = Length(this, GroupBox3, "ObjCW", 88, 20);
  Label12 = MakeRowLabel(this, GroupBox3, "Label12", "Color", 8, 114, 150);
  // A colour as one number with red in the lowest byte, as ReadEyeletControls takes it apart.
  mColor = MakeSpinEdit(this, GroupBox3, "mColor", 170, 114, vtInteger, 0, 0, 0xFFFFFF, 0, false, 60);
  mColorImage = PlaceControl<TImage>(this, GroupBox3, "mColorImage", 236, 114, 21, 21);
  mColorImage->Cursor = crHandPoint;
  ColorDialog1 = Make<TColorDialog>();
  ColorDialog1->SetName("ColorDialog1");

  Label13 = MakeRowLabel(this, this, "Label13", "Units", 16, 549, 150);
  ecUnits = MakeComboBox(this, this, "ecUnits", 178, 549, 97, {"mm", "M", "inch"}, 0);
  ecUnits->Style = TComboBoxStyle::csDropDownList;

  // Apply is given no modal result, so it draws a trial and leaves the dialog open; OK and Cancel
  // carry the results that end ShowModal.
  MakeButtonRow(this, this, 41, 590,
                {{Button3, "Button3", "Apply"}, {Button2, "Button2", "OK", mrOk}, {Button1, "Button1", "Cancel", mrCancel}});
  Button2->Default = true;

  // The change events of the values the layout follows are bound by the
  // launcher once the stored values are back (AttachEyeletChangeHandlers).
  auto drawItem = [this](TComboBox* list, TImageList* pictures) {
    // The list and its pictures are captured by value, as pointers, because drawItem's parameters
    // are gone by the time an item is drawn.
    list->OnDrawItem = [this, list, pictures](TWinControl*, int i, Bitmap& item, TOwnerDrawState st) {
      ListDrawItem(*list, *pictures, i, item, st);
    };
  };
  drawItem(Method, MethodImageList);
  drawItem(DirCB, DirCBImageList);
  drawItem(BandCB, BandCBImageList);
  drawItem(ObjCB, ObjCBImageList);
  // These handlers leave the layout alone, so they can be bound at once and stay bound during a
  // recalculation.
  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  mColor->OnChange = [this](TObject* s) { mColorChange(s); };
  mColorImage->OnClick = [this](TObject* s) { mColorImageClick(s); };
  Button3->OnClick = [this](TObject* s) { Button3Click(s); };
  Button2->OnClick = [this](TObject* s) { Button2Click(s); };
  Button1->OnClick = [this](TObject* s) { Button1Click(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TEyelets2014Fm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

void TEyelets2014Fm::FormKeyPress(TObject*, char32_t& key) {
  // Esc closes the dialog and leaves a trial where it is.
  if (key == 27) Close();
}

// Keeps the values that RecalculateEyeletLayout writes from setting off another recalculation. The
// nine controls here must be the same nine that AttachEyeletChangeHandlers binds: a control
// missing here could call back into the layout, and one missing there would stay silent after the
// first recalculation.
void TEyelets2014Fm::DetachEyeletChangeHandlers() {
  for (TComboBox* list : {Method, DirCB, ObjCB}) list->OnChange = nullptr;
  for (TZelkSpinEdit* field : {DirWidth, PlCC, PlRC, PlDX, PlDY, PlGap}) field->OnChange = nullptr;
}

void TEyelets2014Fm::AttachEyeletChangeHandlers() {
  // The parameter is auto* so that combo boxes and spin edits can both be passed. The kind is
  // captured by value and tells the layout which field the user changed.
  auto layout = [this](auto* control, int32_t kind) {
    control->OnChange = [this, kind](TObject*) { RecalculateEyeletLayout(kind); };
  };
  Method->OnChange = [this](TObject* s) { MethodChange(s); };
  layout(DirCB, ekDirCB);
  layout(DirWidth, ekDirWidth);
  layout(PlCC, ekPlCC);
  layout(PlRC, ekPlRC);
  layout(PlDX, ekPlDX);
  layout(PlDY, ekPlDY);
  ObjCB->OnChange = [this](TObject* s) { ObjCBChange(s); };
  layout(PlGap, ekPlGap);
}

void TEyelets2014Fm::ReadEyeletControls() {
  TEyeletParams& p = Params;
  // An index of -1, when nothing is chosen, reads as 0 here and for the other lists below.
  p.Method = Method->ItemIndex() == 1 ? 1 : 0;
  p.Side = DirCB->ItemIndex() == 1 ? 1 : 0;
  p.bw = DirWidth->Value();
  p.Band = std::max(BandCB->ItemIndex(), 0);
  p.DX = PlDX->Value();
  p.DY = PlDY->Value();
  p.gap = PlGap->Value();
  // The counts as whole numbers, never fewer than a mark at each end.
  auto count = [](const TZelkSpinEdit* field) {
    // Cuts the fraction off and limits the value while it is still a double, so the cast cannot
    // overflow: 7.9 gives 7, 1 gives 2 and 50000 gives 10000.
    return static_cast<int32_t>(std::clamp(std::trunc(field->Value()), 2.0, 10000.0));
  };
  p.CC = count(PlCC);
  p.RC = count(PlRC);
  p.TC = static_cast<int32_t>(std::clamp(std::trunc(PlTC->Value()), 0.0, 40000.0));
  p.Object = std::max(ObjCB->ItemIndex(), 0);
  p.EyeletSize = ObjLD->Value();
  p.CrossSize = ObjCW->Value();
  // Red is the lowest byte and blue the third: 0x336699 gives red 153, green 102 and blue 51.
  const int32_t colour = mColor->ValueInteger();
  p.Red = static_cast<uint8_t>(colour & 255);
  p.Green = static_cast<uint8_t>((colour >> 8) & 255);
  p.Blue = static_cast<uint8_t>((colour >> 16) & 255);
}

// Works out the layout after a change in the field that kind names. The handlers have to be off
// before the first SetValue and come back only after the last one.
void TEyelets2014Fm::RecalculateEyeletLayout(int32_t kind) {
  DetachEyeletChangeHandlers();
  ReadEyeletControls();
  const TEyeletLayout layout = CalculateEyeletLayout(Params, kind);
  // The field being typed into keeps what the user typed.
  if (kind != ekPlDX) PlDX->SetValue(layout.DX);
  if (kind != ekPlDY) PlDY->SetValue(layout.DY);
  if (kind != ekPlCC) PlCC->SetValue(layout.CC);
  if (kind != ekPlRC) PlRC->SetValue(layout.RC);
  PlTC->SetValue(layout.TC);
  // The counts go into Params from the layout, replacing those just read. The spacings are only
  // written to their fields and reach Params at the next ReadEyeletControls, which ApplyEyelets
  // calls before it draws.
  Params.CC = layout.CC;
  Params.RC = layout.RC;
  Params.TC = layout.TC;
  AttachEyeletChangeHandlers();
}

void TEyelets2014Fm::MethodChange(TObject*) { RecalculateEyeletLayout(ekMethod); }

void TEyelets2014Fm::ObjCBChange(TObject*) {
  const int object = ObjCB->ItemIndex();
  // Enables only the sizes that the chosen object uses; with nothing chosen both are off. A
  // disabled size keeps its value and is still read into Params.
  ObjLD->SetEnabled(object == 0 || object == 2);
  ObjCW->SetEnabled(object == 1 || object == 2);
}

void TEyelets2014Fm::ecUnitsChange(TObject*) {
  const int unit = ecUnits->ItemIndex();
  // The list index is passed on as the unit number, so the order mm, M, inch in ecUnits carries
  // meaning. With nothing chosen the fields keep their unit.
  if (unit >= 0) SetSpinEditUnits(this, unit, 0);
}

void TEyelets2014Fm::mColorChange(TObject*) {
  // At least one pixel each way, so that an image control without a size still gets a valid
  // bitmap.
  auto b = std::make_shared<Bitmap>(std::max(1, mColorImage->Width()), std::max(1, mColorImage->Height()));
  Canvas c(*b);
  c.Brush = {static_cast<ColorValue>(mColor->ValueInteger() & 0xFFFFFF), BrushStyle::Solid};
  c.Pen = {ColorBlack, 1, PenStyle::Solid};
  c.Rectangle(0, 0, b->Width(), b->Height());
  mColorImage->Picture = std::move(b);
  mColorImage->PictureChanged();
}

void TEyelets2014Fm::mColorImageClick(TObject*) {
  bool chosen = false;
  {
    // Off the top meanwhile, so that the colour dialog shows above it.
    NormalStyleScope normal(this);
    ColorDialog1->Color = mColor->ValueInteger() & 0xFFFFFF;
    chosen = ColorDialog1->Execute();
  }
  // Set only when the colour dialog was confirmed; cancelling it leaves the field as it was. The
  // mask keeps the number within the three colour bytes.
  if (chosen) mColor->SetValue(ColorDialog1->Color & 0xFFFFFF);
}

void TEyelets2014Fm::ListDrawItem(TComboBox& list, TImageList& pictures, int index, Bitmap& item,
                                  TOwnerDrawState state) {
  // The closed box's own field also arrives as selected, but is drawn like a plain item; only rows
  // of the open list are highlighted.
  const bool chosen = (state & odSelected) != 0 && (state & odComboBoxEdit) == 0;
  Canvas& c = FillListItem(item, chosen);
  // Tested after the background is filled, so a box with nothing chosen shows an empty field.
  if (index < 0 || index >= list.Items().Count()) return;
  // The picture at the form scale, within the item's room as the list gives
  // it (a dialog shrunk to fit a small screen has lower items).
  const int room = std::max(item.Height() - 2, 1);
  int side = 0;
  if (index < pictures.Count()) {
    const Bitmap& picture = *pictures.Images[static_cast<size_t>(index)];
    // The scale factor is a percentage. In an item 52 high the room is 50: at 100 a picture of 48
    // keeps its size and starts at y = 2, while at 150 it would be 72 and is cut down to 50.
    side = std::min(picture.Width() * GetFormScaleFactor() / 100, room);
    const int top = std::max((item.Height() - side) / 2, 0);
    c.StretchDraw({2, top, 2 + side, top + side}, picture);
  }
  // The text starts 8 pixels right of the picture: at 58 for a side of 48, and at 10 when the item
  // has no picture and side stayed 0.
  const int left = 2 + side + 8;
  const std::string name = TranslateText(list.Items()[index]);
  // The method list has no label of its own on the form, so its caption is drawn inside the item,
  // above the name.
  if (&list == Method) {
    DrawCaptionOverName(item, list.Font(), chosen, left, item.Height() / 2, TranslateText("Method:"), name);
    return;
  }
  c.Brush.Style = BrushStyle::Clear;
  c.Font = CanvasFontOf(list.Font(), false);
  c.Font.Color = chosen ? ColorWhite : ColorBlack;
  c.TextOut(left, (item.Height() - c.TextHeight(name)) / 2, name);
}

// Draws a trial in place of the one before and answers whether that worked. The controls are read
// again here because the band style, the object sizes and the colour have no handler that keeps
// Params up to date.
bool TEyelets2014Fm::ApplyEyelets() {
  ReadEyeletControls();
  return RunOrReport([&] {
    if (Params.ResultExists) {
      HostUndo(HostActiveDocument(HostApp), 1);
      // Cleared between the undo and the new drawing: if CreateEyelets throws, the flag stays
      // false and neither the next Apply nor Cancel undoes a step that is not the dialog's.
      Params.ResultExists = false;
    }
    CreateEyelets(Params);
    Params.ResultExists = true;
  });
}

void TEyelets2014Fm::Button3Click(TObject*) { ApplyEyelets(); }

void TEyelets2014Fm::Button2Click(TObject*) {
  // A result that could not be drawn keeps the dialog open, with the
  // failure told.
  if (!ApplyEyelets()) SetModalResult(mrNone);
}

void TEyelets2014Fm::Button1Click(TObject*) {
  if (!Params.ResultExists) return;
  // The flag is cleared only when the undo went through. Without a standing trial the undo is left
  // out, since it would take back the user's own last step.
  if (RunOrReport([&] { HostUndo(HostActiveDocument(HostApp), 1); })) Params.ResultExists = false;
}

void RunEyelets() {
  THostState state;
  if (!CheckSelection(state)) return;
  TEyeletParams box;
  const bool read = RunOrReport([&] {
    const HostDocumentRef doc = HostActiveDocument(HostApp);
    // The box is read within this scope, so that its numbers are in the unit the dialog's lengths
    // are compared with, whatever the document is set to.
    DocumentUnitScope mm(doc);
    const HostShapeRef selection = HostSelectionShape(HostApp);
    box.W = HostGetSizeWidth(selection);
    box.H = HostGetSizeHeight(selection);
    box.L = HostBoxLeft(selection);
    box.B = HostBoxBottom(selection);
    // Right and top are derived from the left, the bottom and the size: a left of 10 and a width
    // of 200 give a right of 210.
    box.R = box.L + box.W;
    box.T = box.B + box.H;
    box.Selected = HostShapesAll(HostShapeShapes(selection));
    // Restored inside the lambda, so that an error in doing so also reaches RunOrReport and ends
    // the launcher before the dialog opens.
    mm.Restore();
  });
  if (!read) return;

  auto form = std::make_unique<TEyelets2014Fm>();
  // Params must hold the box before MethodChange below, because that call already works out a
  // layout from it.
  form->Params = box;
  PrepareDialog(*form, "Eyelets");
  form->AttachEyeletChangeHandlers();
  // Each handler is run once by hand, so that the counts, the enabled sizes, the shown unit and
  // the colour field match the stored values before the dialog appears.
  form->MethodChange(form.get());
  form->ObjCBChange(form.get());
  form->ecUnitsChange(form.get());
  form->mColorChange(form.get());
  // The values are stored only after OK, and Button2Click withdraws that result when drawing
  // failed. Values tried with Apply and then cancelled are not kept.
  if (form->ShowModal() == mrOk) StoreFormControls(form.get(), sfWrite);
}

}  // namespace zelk
