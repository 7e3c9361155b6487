// The cassette tool's dialog: its controls, the rules of each method and
// its handlers.

#include "plugin/panels/Cassette2018Form.h"

#include <algorithm>
#include <initializer_list>

#include "platform/base/IniFile.h"
#include "platform/canvas/Canvas.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostView.h"
#include "platform/ui/Dialogs.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Options.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/core/ZelkNumericEdit.h"
#include "plugin/panels/Cassette2018FormPictures.h"
#include "plugin/panels/PanelDialogs.h"

namespace zelk {
namespace {

// The usual length field of the dialog: whole millimetres, stepping by 1,
// following the dialog's unit.
TZelkSpinEdit* Length(TForm* form, TWinControl* parent, const char* name, int left, int top, double min,
                      double value, int width = 80) {
  // The upper limit is 10000 for every field made here. A field with a tighter range, such as DCW
  // (2 to 6) or DLocksGap (0 to 2), calls MakeSpinEdit itself.
  TZelkSpinEdit* e = MakeSpinEdit(form, parent, name, left, top, vtFloat, 2, min, 10000, value, true, width);
  e->Increment = 1;
  return e;
}

// A value field that keeps its own unit (degrees).
TZelkSpinEdit* Plain(TForm* form, TWinControl* parent, const char* name, int left, int top, TZelkValueType type,
                     double min, double max, double value) {
  // Two decimals for vtFloat, none for the other types. The false after the value, where Length
  // passes true, is what keeps the field out of the unit conversion.
  TZelkSpinEdit* e = MakeSpinEdit(form, parent, name, left, top, type, type == vtFloat ? 2 : 0, min, max, value,
                                  false, 80);
  e->Increment = 1;
  return e;
}

// The bitmap is stretched to the control's size. Sketches with captions are shared with the
// caller, which writes the captions on them before handing them over.
TImage* Picture(TForm* form, TWinControl* parent, const char* name, int left, int top, int width, int height,
                std::shared_ptr<Bitmap> picture) {
  TImage* image = PlaceControl<TImage>(form, parent, name, left, top, width, height);
  image->Stretch = true;
  image->Picture = std::move(picture);
  return image;
}

// Whether m is one of the listed methods.
bool In(int m, std::initializer_list<int> methods) { return std::find(methods.begin(), methods.end(), m) != methods.end(); }
// Both ends belong to the range.
bool Between(int m, int first, int last) { return m >= first && m <= last; }

}  // namespace

TCassette2018Fm::TCassette2018Fm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "Cassette2018Fm", .caption = kZelkCaption, .clientWidth = 900, .clientHeight = 666});
  // The focus parks here (behind the panels) while the mouse is over the
  // preview, so that the wheel reaches the dialog.
  Dummy = PlaceControl<TZelkNumericEdit>(this, this, "Dummy", 2, 2, 20, 21);
  // The build functions come first because the preset menu and the event wiring below use the
  // controls they create. No handler is attached yet, so setting start values here cannot start a
  // build.
  BuildLeftColumn();
  BuildMiddleColumn();
  BuildRightColumn();
  BuildBottomRow();
  // The presets cover the method box and the two option panels. Controls outside these, such as
  // AutoCreateCheck in the bottom row, are not handed to them. The callback runs the same handler
  // as a choice in preset_CB.
  PresetMenu = std::make_unique<TPresetMenu>(*this, *preset_CB,
                                             TPanelPresets(kCassetteProfilesFile, {Method, PanelOptions, PanelAdvanced}),
                                             [this] { preset_CBChange(this); });
  // Must precede DoCreate, since this is where OnCreate gets its handler.
  WireEvents();
  DoCreate();
}

// The shared cassette state holds a plain pointer to the dialog. It is cleared only while it still
// points here, so that destroying an old dialog does not detach a newer one.
TCassette2018Fm::~TCassette2018Fm() {
  if (Cassette().Form == this) Cassette().Form = nullptr;
}

void TCassette2018Fm::BuildLeftColumn() {
  PanelMethod = PlaceControl<TPanel>(this, this, "PanelMethod", 0, 0, 290, 621);
  PanelMethod->BevelOuter = 0;
  P2 = PlaceControl<TPanel>(this, PanelMethod, "P2", 0, 0, 290, 50);
  P2->BevelOuter = 0;
  preset_CB = MakeComboBox(this, P2, "preset_CB", 8, 6, 236, {"Preset #1"}, 0);
  preset_CB->Style = TComboBoxStyle::csOwnerDrawFixed;
  preset_CB->ItemHeight = 34;
  preset_CB->SetHeight(40);
  ButtonProfilePopUp = MakeButton(this, P2, "ButtonProfilePopUp", "...", 250, 6, 32);
  ButtonProfilePopUp->SetHeight(40);
  PopupMenu1 = Make<TPopupMenu>();
  PopupMenu1->SetName("PopupMenu1");
  // The field is passed as a reference to the member pointer, so one call both creates the item
  // and stores it in the form. Items appear in the menu in the order of the calls.
  auto item = [this](TMenuItem*& field, const char* name, const char* caption) {
    field = Make<TMenuItem>();
    field->SetName(name);
    field->SetCaption(caption);
    PopupMenu1->Items().Add(field);
  };
  item(N1, "N1", "Save");
  item(ProfileAdd, "ProfileAdd", "Add");
  item(ProfileDelete, "ProfileDelete", "Delete");
  item(ProfileEdit, "ProfileEdit", "Edit");

  MethodsImageList = Make<TImageList>();
  MethodsImageList->SetName("MethodsImageList");
  MethodsImageList->Width = MethodsImageList->Height = kCassetteMethodPictureSide;
  // Picture m belongs to method m: the index in this list, the entry in the Method box and the
  // method numbers tested in MethodChange are one and the same numbering. Inserting a method in
  // the middle shifts all three.
  for (int m = 0; m < kCassetteMethodCount; ++m) MethodsImageList->Images.push_back(CassetteMethodPicture(m));
  Method = MakeComboBox(this, PanelMethod, "Method", 8, 54, 274, {}, 0);
  for (const char* name : CassetteMethodNames()) Method->Items().Add(name);
  // Selecting the first method here does not run MethodChange, because its handler is attached
  // only in WireEvents.
  Method->SetItemIndex(0);
  Method->Style = TComboBoxStyle::csOwnerDrawVariable;
  // This is the height at 100 per cent; MethodMeasureItem gives the same 70 multiplied by the
  // form's scale.
  Method->ItemHeight = 70;
  Method->SetHeight(76);
  Method->DropDownCount = 7;
  Method->Images = MethodsImageList;

  PreviewBevel = PlaceControl<TBevel>(this, PanelMethod, "PreviewBevel", 8, 138, 274, 475);
  // Inset by 2 pixels on every side, so that the frame of PreviewBevel stays visible around the
  // picture (274 x 475 against 270 x 471).
  PreviewImage = PlaceControl<TZelkPreviewImage>(this, PanelMethod, "PreviewImage", 10, 140, 270, 471);
}

void TCassette2018Fm::BuildMiddleColumn() {
  PanelOptions = PlaceControl<TPanel>(this, this, "PanelOptions", 290, 0, 300, 621);
  PanelOptions->BevelOuter = 0;
  // The labels start at 84, to the right of the 70 pixel sketches, which end at 78.
  constexpr int kLabel = 84, kField = 196;

  SizeGB = MakeGroupBox(this, PanelOptions, "SizeGB", "Size", 4, 6, 292, 132);
  SizeImage = Picture(this, SizeGB, "SizeImage", 8, 20, 70, 70, CassetteSketchPicture(CassetteSketch::Face, 70, 70));
  MakeRowLabel(this, SizeGB, "LabelPW", "Width", kLabel, 18, 108);
  PW = Length(this, SizeGB, "PW", kField, 18, 1, 1000);
  MakeRowLabel(this, SizeGB, "LabelPH", "Height", kLabel, 44, 108);
  PH = Length(this, SizeGB, "PH", kField, 44, 1, 1000);
  MakeRowLabel(this, SizeGB, "LabelDCW", "Material width", kLabel, 70, 108);
  // Made directly because the material width has a range of its own, 2 to 6, while Length would
  // allow up to 10000. It still follows the dialog's unit.
  DCW = MakeSpinEdit(this, SizeGB, "DCW", kField, 70, vtFloat, 2, 2, 6, 4, true, 80);
  DCW->Increment = 1;
  Button3 = MakeButton(this, SizeGB, "Button3", "Get from document", kLabel, 100, 192);

  FirstPassGB = MakeGroupBox(this, PanelOptions, "FirstPassGB", "First pass", 4, 144, 292, 162);
  FirstPassImage = Picture(this, FirstPassGB, "FirstPassImage", 8, 20, 70, 70,
                           CassetteSketchPicture(CassetteSketch::FirstPass, 70, 70));
  MakeRowLabel(this, FirstPassGB, "LabelPT", "Top", kLabel, 18, 108);
  PT = Length(this, FirstPassGB, "PT", kField, 18, 0, 50);
  MakeRowLabel(this, FirstPassGB, "LabelPB", "Bottom", kLabel, 44, 108);
  PB = Length(this, FirstPassGB, "PB", kField, 44, 0, 50);
  MakeRowLabel(this, FirstPassGB, "LabelPR", "Right", kLabel, 70, 108);
  PR = Length(this, FirstPassGB, "PR", kField, 70, 0, 50);
  MakeRowLabel(this, FirstPassGB, "LabelPL", "Left", kLabel, 96, 108);
  PL = Length(this, FirstPassGB, "PL", kField, 96, 0, 50);
  MakeRowLabel(this, FirstPassGB, "LabelPV", "All", kLabel, 128, 108);
  // A helper value: it reaches the four sides when PSetButton is clicked, and PSetButtonClick
  // copies it. ZV and ZSetButton do the same for the second pass.
  PV = Length(this, FirstPassGB, "PV", kField, 128, 0, 50);
  PSetButton = MakeButton(this, FirstPassGB, "PSetButton", "Set", 8, 126, 70);

  OptionsGB = MakeGroupBox(this, PanelOptions, "OptionsGB", "Options", 4, 312, 292, 52);
  MakeRowLabel(this, OptionsGB, "LabelUnits", "Units", 8, 20, 180);
  // The position in this list is what ecUnitsChange stores in the configuration file and passes to
  // SetPanelUnits: 0 mm, 1 M, 2 inch, 3 CM. Reordering the entries would change the meaning of
  // stored settings.
  ecUnits = MakeComboBox(this, OptionsGB, "ecUnits", kField, 20, 80, {"mm", "M", "inch", "CM"}, 0);
  ecUnits->Style = TComboBoxStyle::csDropDownList;

  SecondPassGB = MakeGroupBox(this, PanelOptions, "SecondPassGB", "Second pass", 4, 370, 292, 162);
  SecondPassImage = Picture(this, SecondPassGB, "SecondPassImage", 8, 20, 70, 70,
                            CassetteSketchPicture(CassetteSketch::SecondPass, 70, 70));
  MakeRowLabel(this, SecondPassGB, "LabelZT", "Top", kLabel, 18, 108);
  ZT = Length(this, SecondPassGB, "ZT", kField, 18, 0, 50);
  MakeRowLabel(this, SecondPassGB, "LabelZB", "Bottom", kLabel, 44, 108);
  ZB = Length(this, SecondPassGB, "ZB", kField, 44, 0, 50);
  MakeRowLabel(this, SecondPassGB, "LabelZR", "Right", kLabel, 70, 108);
  ZR = Length(this, SecondPassGB, "ZR", kField, 70, 0, 50);
  MakeRowLabel(this, SecondPassGB, "LabelZL", "Left", kLabel, 96, 108);
  ZL = Length(this, SecondPassGB, "ZL", kField, 96, 0, 50);
  MakeRowLabel(this, SecondPassGB, "LabelZV", "All", kLabel, 128, 108);
  ZV = Length(this, SecondPassGB, "ZV", kField, 128, 0, 50);
  ZSetButton = MakeButton(this, SecondPassGB, "ZSetButton", "Set", 8, 126, 70);
}

// The controls of the right column are made in the order the presets store
// them.
void TCassette2018Fm::BuildRightColumn() {
  // Because presets depend on the order of creation, moving a control, or adding one between
  // others, changes what existing presets restore. The order of the calls therefore matters more
  // than the layout, which the coordinates fix anyway.
  PanelAdvanced = PlaceControl<TPanel>(this, this, "PanelAdvanced", 590, 0, 310, 621);
  PanelAdvanced->BevelOuter = 0;
  PageControl1 = PlaceControl<TPageControl>(this, PanelAdvanced, "PageControl1", 2, 6, 300, 612);
  // The order of the sheets also decides which one opens: MethodChange activates the first that is
  // visible for the method.
  AddKreplenieFasad = MakeTabSheet(this, PageControl1, "AddKreplenieFasad", "Facade mount");
  AddVRust = MakeTabSheet(this, PageControl1, "AddVRust", "Ears");
  AddKreplenieStena = MakeTabSheet(this, PageControl1, "AddKreplenieStena", "Mounts");
  AddPW2 = MakeTabSheet(this, PageControl1, "AddPW2", "Additional face");
  AddLocksAndHoles = MakeTabSheet(this, PageControl1, "AddLocksAndHoles", "Locks");
  constexpr int kLabel = 8, kField = 196;

  // Called before the other sheets are filled, which puts the facade mount controls first in the
  // stored order.
  BuildFacadeMountTab();

  // Ears: one at each corner of the second pass.
  EarsImage = Picture(this, AddVRust, "EarsImage", 4, 4, 284, 200,
                      CassetteSketchPicture(CassetteSketch::Ears, 284, 200));
  Ushi_LT = MakeCheckBox(this, AddVRust, "Ushi_LT", "Left-top", 8, 214, false, 130);
  Ushi_RT = MakeCheckBox(this, AddVRust, "Ushi_RT", "Right-top", 150, 214, false, 130);
  Ushi_RB = MakeCheckBox(this, AddVRust, "Ushi_RB", "Right-bottom", 150, 240, false, 130);
  Ushi_LB = MakeCheckBox(this, AddVRust, "Ushi_LB", "Left-bottom", 8, 240, false, 130);

  // Wall mounts: the values on the sketch of a side wall.
  WallMountPanel = PlaceControl<TPanel>(this, AddKreplenieStena, "WallMountPanel", 4, 4, 284, 330);
  WallMountPanel->BevelOuter = 0;
  auto wallPicture = CassetteSketchPicture(CassetteSketch::WallMounts, 284, 330);
  struct Spot {
    // A reference to the member pointer of the form. Through it the table can fill the member
    // although its entries are const: the reference is fixed, the pointer it names is not.
    TZelkSpinEdit*& field;
    const char* name;
    int left, top;
    double min, value;
  };
  // One row per field: member, name, position, lowest value and start value. The fields are
  // created in the order of the rows, so the rows follow the preset order and not the positions on
  // the sketch.
  const Spot wallSpots[] = {{WLY2, "WLY2", 200, 190, 0, 200}, {WLY1, "WLY1", 60, 190, 0, 100},
                            {WRY1, "WRY1", 60, 216, 0, 100},  {WRY2, "WRY2", 200, 216, 0, 200},
                            {WD, "WD", 60, 250, 1, 5},        {WX, "WX", 200, 250, 1, 15},
                            {WH, "WH", 60, 276, 1, 30},       {WW, "WW", 200, 276, 1, 10}};
  // The caption is the name without its first letter: WLY2 is shown as LY2. It is painted into the
  // bitmap itself, at the place of the field created further down.
  for (const Spot& s : wallSpots) WriteFieldCaption(*wallPicture, s.left, s.top, s.name + 1);
  WallMountImage = Picture(this, WallMountPanel, "WallMountImage", 0, 0, 284, 330, wallPicture);
  // The members get their controls in this loop; before it they must not be used.
  for (const Spot& s : wallSpots) s.field = Length(this, WallMountPanel, s.name, s.left, s.top, s.min, s.value, 76);
  WallMountGB = MakeGroupBox(this, AddKreplenieStena, "WallMountGB", "Mount to wall", 4, 340, 284, 52);
  MakeRowLabel(this, WallMountGB, "LabelWMethod", "Create", kLabel, 20, 100);
  WMethod = MakeComboBox(this, WallMountGB, "WMethod", 120, 20, 156, {"no", "only top", "two"}, 0);
  WMethod->Style = TComboBoxStyle::csDropDownList;

  // The second face of the double methods and the leaves of the T-corner.
  PW2widthGB = MakeGroupBox(this, AddPW2, "PW2widthGB", "Advanced", 4, 4, 284, 78);
  MakeRowLabel(this, PW2widthGB, "LabelPW2", "Width", kLabel, 20, 180);
  PW2 = Length(this, PW2widthGB, "PW2", kField, 20, 1, 1000);
  PW2MC = MakeCheckBox(this, PW2widthGB, "PW2MC", "Material compensation", kLabel, 50, false, 260);
  PW2StyleGB = MakeGroupBox(this, AddPW2, "PW2StyleGB", "Face", 4, 88, 284, 52);
  MakeRowLabel(this, PW2StyleGB, "LabelPW2Style", "Create", kLabel, 20, 100);
  PW2Style = MakeComboBox(this, PW2StyleGB, "PW2Style", 120, 20, 156, {"Full", "Left", "Right"}, 0);
  PW2Style->Style = TComboBoxStyle::csDropDownList;
  PWTcornerGB = MakeGroupBox(this, AddPW2, "PWTcornerGB", "Face", 4, 146, 284, 132);
  MakeRowLabel(this, PWTcornerGB, "LabelPWTBL", "Bottom-left leaf", kLabel, 20, 180);
  PWTBL = Length(this, PWTcornerGB, "PWTBL", kField, 20, 0, 200);
  MakeRowLabel(this, PWTcornerGB, "LabelPWTL", "Left leaf", kLabel, 46, 180);
  PWTL = Length(this, PWTcornerGB, "PWTL", kField, 46, 0, 200);
  MakeRowLabel(this, PWTcornerGB, "LabelPWTR", "Right leaf", kLabel, 72, 180);
  PWTR = Length(this, PWTcornerGB, "PWTR", kField, 72, 0, 200);
  MakeRowLabel(this, PWTcornerGB, "LabelPWTBR", "Bottom-right leaf", kLabel, 98, 180);
  PWTBR = Length(this, PWTcornerGB, "PWTBR", kField, 98, 0, 200);

  // Holes, locks and pass angles.
  HolesGB = MakeGroupBox(this, AddLocksAndHoles, "HolesGB", "Advanced", 4, 4, 284, 104);
  MakeRowLabel(this, HolesGB, "LabelDZA", "Angle", kLabel, 20, 180);
  // An angle in degrees, so it must not follow the length unit; it moves at most 5 either way from
  // 90.
  DZA = Plain(this, HolesGB, "DZA", kField, 20, vtFloat, 85, 95, 90);
  MakeRowLabel(this, HolesGB, "LabelDOD", "Diameter", kLabel, 46, 180);
  DOD = Length(this, HolesGB, "DOD", kField, 46, 0, 3);
  MakeRowLabel(this, HolesGB, "LabelDOE", "Holes", kLabel, 72, 100);
  DOE = MakeComboBox(this, HolesGB, "DOE", 120, 72, 156, {"no", "one", "two (for classic)"}, 0);
  DOE->Style = TComboBoxStyle::csDropDownList;
  LocksGB = MakeGroupBox(this, AddLocksAndHoles, "LocksGB", "Locks", 4, 114, 284, 100);
  D1Locks = MakeCheckBox(this, LocksGB, "D1Locks", "First pass locks", kLabel, 20, false, 260);
  D2Locks = MakeCheckBox(this, LocksGB, "D2Locks", "Second pass locks", kLabel, 44, false, 260);
  MakeRowLabel(this, LocksGB, "LabelDLocksGap", "Lock gap", kLabel, 70, 180);
  // Made directly for its narrow range: the gap starts at 0.5 and may be 0 to 2.
  DLocksGap = MakeSpinEdit(this, LocksGB, "DLocksGap", kField, 70, vtFloat, 2, 0, 2, 0.5, true, 80);
  DLocksGap->Increment = 1;
  PassAngleGB = MakeGroupBox(this, AddLocksAndHoles, "PassAngleGB", "First pass angle", 4, 220, 284, 196);
  PassAngleNote = MakeLabel(this, PassAngleGB, "PassAngleNote",
                            "Note: if you enable pass angle: holes, locks and mounts will be disabled.", kLabel, 18,
                            268);
  // Automatic sizing goes off before the height is set, since it would otherwise fit the label to
  // its text again. The 28 pixels leave room for the wrapped note above the first row of fields at
  // 52.
  PassAngleNote->AutoSize = false;
  PassAngleNote->WordWrap = true;
  PassAngleNote->SetHeight(28);
  MakeRowLabel(this, PassAngleGB, "LabelPassAngleLeft", "Angle", 110, 52, 80);
  PassAngleLeft = Plain(this, PassAngleGB, "PassAngleLeft", kField, 52, vtFloat, 15, 165, 45);
  PassAngleLeftCB = MakeCheckBox(this, PassAngleGB, "PassAngleLeftCB", "Left", kLabel, 56, false, 96);
  MakeRowLabel(this, PassAngleGB, "LabelPassAngleRight", "Angle", 110, 78, 80);
  PassAngleRight = Plain(this, PassAngleGB, "PassAngleRight", kField, 78, vtFloat, 15, 165, 45);
  PassAngleRightCB = MakeCheckBox(this, PassAngleGB, "PassAngleRightCB", "Right", kLabel, 82, false, 96);
  PassAngleMPCB = MakeCheckBox(this, PassAngleGB, "PassAngleMPCB", "Enable multi pass", kLabel, 112, false, 260);
  MakeRowLabel(this, PassAngleGB, "LabelPassAngleMPAngle", "Tool angle", kLabel, 138, 180);
  // The one whole-number field of the group: vtInteger makes Plain ask for no decimals.
  PassAngleMPAngle = Plain(this, PassAngleGB, "PassAngleMPAngle", kField, 138, vtInteger, 90, 130, 120);
  MakeRowLabel(this, PassAngleGB, "LabelPassAngleMPWidth", "Tool bottom size", kLabel, 164, 180);
  // Unlike the angles around it this is a length, so it follows the unit, with a range of 1 to 5.
  PassAngleMPWidth = MakeSpinEdit(this, PassAngleGB, "PassAngleMPWidth", kField, 164, vtFloat, 2, 1, 5, 1, true, 80);
  PassAngleMPWidth->Increment = 1;
}

void TCassette2018Fm::BuildFacadeMountTab() {
  FacadeAdvancedGB = MakeGroupBox(this, AddKreplenieFasad, "FacadeAdvancedGB", "Advanced", 4, 4, 284, 52);
  MakeRowLabel(this, FacadeAdvancedGB, "LabelNMethod", "Mount type", 8, 20, 100);
  NMethod = MakeComboBox(this, FacadeAdvancedGB, "NMethod", 120, 20, 156,
                         {"None", "Screw holes", "Notched (stud)", "Notched (stud) v2"}, 0);
  NMethod->Style = TComboBoxStyle::csDropDownList;
  PageControl2 = PlaceControl<TPageControl>(this, AddKreplenieFasad, "PageControl2", 4, 60, 284, 520);
  FacadeMainPage = MakeTabSheet(this, PageControl2, "FacadeMainPage", "Main");
  FacadeCustomPage = MakeTabSheet(this, PageControl2, "FacadeCustomPage", "Custom");

  // "Main": every value of the mounts on the sketch of a side flange.
  Panel40 = PlaceControl<TPanel>(this, FacadeMainPage, "Panel40", 0, 0, 276, 488);
  Panel40->BevelOuter = 0;
  // The bitmap is shared: the captions written below appear in Panel40Image, which is given the
  // same picture.
  auto mainPicture = CassetteSketchPicture(CassetteSketch::FacadeMounts, 276, 488);
  struct Spot {
    TZelkSpinEdit*& field;
    const char* name;
    int left, top;
    double min, value;
  };
  // Two columns of fields (x 44 and 184) below the sketch; the check
  // boxes of Y3 and Y4 sit after their fields.
  constexpr int kL = 44, kR = 184, kBox = 18;
  // The sequence looks scattered because it is the order of creation, and so that of the presets;
  // left, top and the column constants place the fields. Sort the rows by position and stored
  // presets no longer fit.
  const Spot spots[] = {
      {NRY2, "NRY2", kR, 210, 0, 200}, {NRY1, "NRY1", kR, 184, 0, 100}, {NLY1, "NLY1", kL, 184, 0, 100},
      {NLY2, "NLY2", kL, 210, 0, 200}, {NID, "NID", kL, 326, 1, 5},     {NIY, "NIY", kR, 326, 1, 30},
      {NIX, "NIX", kL, 352, 1, 20},    {NTD, "NTD", kR, 352, 1, 5},     {NTRX, "NTRX", kR, 378, 1, 20},
      {NSX, "NSX", kR, 300, 1, 20},    {NSR, "NSR", kL, 300, 1, 10},    {NTLX, "NTLX", kL, 378, 1, 20},
      {NTW, "NTW", kL, 404, 1, 10},    {NBExtra, "NBExtra", kR, 436, 3, 3}, {NLY4, "NLY4", kL, 262, 0, 200}};
  for (const Spot& s : spots) WriteFieldCaption(*mainPicture, s.left, s.top, s.name + 1);
  // These four fields are created outside the table, after check boxes that come before them in
  // the order, so their captions are written by hand. Their coordinates must be kept equal to
  // those of NLY3, NRY3, NRY4 and NTY below.
  WriteFieldCaption(*mainPicture, kL, 236, "LY3");
  WriteFieldCaption(*mainPicture, kR, 236, "RY3");
  WriteFieldCaption(*mainPicture, kR, 262, "RY4");
  WriteFieldCaption(*mainPicture, kR, 404, "TY");
  Panel40Image = Picture(this, Panel40, "Panel40Image", 0, 0, 276, 488, mainPicture);
  for (const Spot& s : spots) s.field = Length(this, Panel40, s.name, s.left, s.top, s.min, s.value, 60);
  NTM = MakeCheckBox(this, Panel40, "NTM", "->", kL, 438, false, 40);
  // The box stands 2 pixels behind its field: the field begins at 44 and is 60 wide, so it ends at
  // 104, and kL + 62 is 106. The right column follows the same rule from 184.
  NLY4E = MakeCheckBox(this, Panel40, "NLY4E", "", kL + 62, 264, false, kBox);
  NLY3E = MakeCheckBox(this, Panel40, "NLY3E", "", kL + 62, 238, false, kBox);
  NLY3 = Length(this, Panel40, "NLY3", kL, 236, 0, 200, 60);
  NRY3 = Length(this, Panel40, "NRY3", kR, 236, 0, 200, 60);
  NRY4 = Length(this, Panel40, "NRY4", kR, 262, 0, 200, 60);
  NRY4E = MakeCheckBox(this, Panel40, "NRY4E", "", kR + 62, 264, false, kBox);
  NRY3E = MakeCheckBox(this, Panel40, "NRY3E", "", kR + 62, 238, false, kBox);
  NTY = Length(this, Panel40, "NTY", kR, 404, 0, 0, 60);

  // "Custom": a profile of the mount's own and its own sizes.
  Panel70 = PlaceControl<TPanel>(this, FacadeCustomPage, "Panel70", 0, 0, 276, 250);
  Panel70->BevelOuter = 0;
  auto customPicture = CassetteSketchPicture(CassetteSketch::CustomMount, 276, 250);
  // The captions repeat the coordinates of the fields created below; move a field and its caption
  // has to move with it.
  WriteFieldCaption(*customPicture, 60, 136, "TV");
  WriteFieldCaption(*customPicture, 60, 170, "CV1");
  WriteFieldCaption(*customPicture, 186, 170, "CV2");
  WriteFieldCaption(*customPicture, 60, 196, "CV3");
  WriteFieldCaption(*customPicture, 186, 196, "CV4");
  Panel70Image = Picture(this, Panel70, "Panel70Image", 0, 0, 276, 250, customPicture);
  NCTV = Length(this, Panel70, "NCTV", 60, 136, 0, 20, 64);
  NCCV1 = Length(this, Panel70, "NCCV1", 60, 170, 0, 20, 64);
  NCCV2 = Length(this, Panel70, "NCCV2", 186, 170, 0, 20, 64);
  NCCV3 = Length(this, Panel70, "NCCV3", 60, 196, 0, 20, 64);
  NCCV4 = Length(this, Panel70, "NCCV4", 186, 196, 0, 20, 64);
  // NCTE switches the field NCTV and NCCE the four NCCV fields; NCTEClick keeps their enabled
  // state in step.
  NCTE = MakeCheckBox(this, Panel70, "NCTE", "", 128, 138, false, 18);
  NCCE = MakeCheckBox(this, Panel70, "NCCE", "", 8, 226, false, 18);
  Panel71 = PlaceControl<TPanel>(this, FacadeCustomPage, "Panel71", 0, 254, 276, 230);
  Panel71->BevelOuter = 0;
  auto sizePicture = CassetteSketchPicture(CassetteSketch::CustomSize, 276, 230);
  WriteFieldCaption(*sizePicture, 60, 130, "ST");
  WriteFieldCaption(*sizePicture, 186, 130, "SB");
  Panel71Image = Picture(this, Panel71, "Panel71Image", 0, 0, 276, 230, sizePicture);
  NSCT = Length(this, Panel71, "NSCT", 60, 130, 1, 20, 64);
  NSCB = Length(this, Panel71, "NSCB", 186, 130, 1, 20, 64);
  // Switches the two size fields above through NSCEClick.
  NSCE = MakeCheckBox(this, Panel71, "NSCE", "Custom size", 8, 164, false, 200);
}

void TCassette2018Fm::BuildBottomRow() {
  AutoCreateCheck = MakeCheckBox(this, this, "AutoCreateCheck", "Auto creation", 8, 634, false, 200);
  // Apply has no modal result here, so it builds and leaves the dialog open. OK carries mrOk,
  // which ButtonOKClick takes back when nothing was written. Button1 closes like Cancel and
  // differs by the flag that Button1Click sets.
  MakeButtonRow(this, this, 559, 630,
                {{Button1, "Button1", "Old version", mrCancel, 90},
                 {ButtonApply, "ButtonApply", "Apply"},
                 {ButtonOK, "ButtonOK", "OK", mrOk},
                 {ButtonCancel, "ButtonCancel", "Cancel", mrCancel}});
}

void TCassette2018Fm::WireEvents() {
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  // Dummy holds the focus while the mouse is over the preview, so it needs the key handler too for
  // Escape to work there.
  Dummy->OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnMouseWheel = [this](TObject* s, TShiftState sh, int d, int x, int y, bool& handled) {
    FormMouseWheel(s, sh, d, x, y, handled);
  };
  Method->OnChange = [this](TObject* s) { MethodChange(s); };
  Method->OnDrawItem = [this](TWinControl* c, int i, Bitmap& b, TOwnerDrawState st) { MethodDrawItem(c, i, b, st); };
  Method->OnMeasureItem = [this](TWinControl* c, int i, int& h) { MethodMeasureItem(c, i, h); };
  preset_CB->OnDrawItem = [this](TWinControl* c, int i, Bitmap& b, TOwnerDrawState st) {
    preset_CBDrawItem(c, i, b, st);
  };
  preset_CB->OnChange = [this](TObject* s) { preset_CBChange(s); };
  ButtonProfilePopUp->OnClick = [this](TObject* s) { ButtonProfilePopUpClick(s); };
  N1->OnClick = [this](TObject* s) { N1Click(s); };
  ProfileAdd->OnClick = [this](TObject* s) { ProfileAddClick(s); };
  ProfileDelete->OnClick = [this](TObject* s) { ProfileDeleteClick(s); };
  ProfileEdit->OnClick = [this](TObject* s) { ProfileEditClick(s); };
  ButtonApply->OnClick = [this](TObject* s) { ButtonApplyClick(s); };
  ButtonOK->OnClick = [this](TObject* s) { ButtonOKClick(s); };
  Button1->OnClick = [this](TObject* s) { Button1Click(s); };
  Button3->OnClick = [this](TObject* s) { Button3Click(s); };
  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  // The handler ignores its sender and reads the state of the check boxes afresh, so one function
  // can serve them together.
  for (TCheckBox* b : {D1Locks, D2Locks, PassAngleLeftCB, PassAngleRightCB, PassAngleMPCB})
    b->OnClick = [this](TObject* s) { D2LocksClick(s); };
  for (TCheckBox* b : {NCTE, NCCE}) b->OnClick = [this](TObject* s) { NCTEClick(s); };
  NSCE->OnClick = [this](TObject* s) { NSCEClick(s); };
  PSetButton->OnClick = [this](TObject* s) { PSetButtonClick(s); };
  ZSetButton->OnClick = [this](TObject* s) { ZSetButtonClick(s); };
  PreviewImage->OnMouseEnter = [this](TObject* s) { PreviewImageMouseEnter(s); };
  PreviewImage->OnMouseLeave = [this](TObject* s) { PreviewImageMouseLeave(s); };
  PreviewImage->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    PreviewImageMouseUp(s, b, sh, x, y);
  };
}

void TCassette2018Fm::FormCreate(TObject*) {
  SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne);
  TranslateForm(this, {}, false);
}

void TCassette2018Fm::FormKeyPress(TObject*, char32_t& key) {
  // 27 is Escape. It gives the result of Cancel and closes the window as well.
  if (key == 27) {
    SetModalResult(mrCancel);
    Close();
  }
}

void TCassette2018Fm::FormMouseWheel(TObject*, TShiftState, int delta, int, int, bool& handled) {
  // The wheel goes to the preview wherever the pointer is, with true for a negative delta. The
  // event counts as handled only over the preview, so elsewhere the usual wheel handling goes on.
  // The size label is drawn again afterwards.
  PreviewImage->SendWheel(delta < 0);
  handled = PreviewImage->prMouseIn;
  DrawShapeSizeLabel();
}

// --- Methods ---

void TCassette2018Fm::MethodChange(TObject*) {
  // An outline taken from the document belongs to the method it was taken for. It is replaced by
  // an empty one before the build below, so that the new method does not start with it.
  Cassette().CustomOutlineShapes = std::make_unique<TZelkShapes>();
  // Passing Method as the sender makes ButtonApplyClick load the method's defaults, unless
  // automatic creation is on. It also has to run first because the tests on P.MethodIndex further
  // down read the parameters it has left.
  ButtonApplyClick(Method);

  const int m = Method->ItemIndex();
  // From here on the method number decides which fields can be used. Method 3, for example, has no
  // first pass values but the whole second pass; method 10 has a width but no height, and neither
  // PT nor ZT.
  PW->SetEnabled(Between(m, 0, 14));
  PH->SetEnabled(Between(m, 0, 9) || Between(m, 11, 14));
  // True for every method from 0 to 14 except 2, 3 and 4. PT has its own test because method 10,
  // which has the other three sides, goes without it.
  const bool sides = In(m, {0, 1}) || Between(m, 5, 14);
  for (TZelkSpinEdit* e : {PL, PR, PB}) e->SetEnabled(sides);
  PSetButton->SetVisible(sides);
  PT->SetEnabled(In(m, {0, 1}) || Between(m, 5, 9) || Between(m, 11, 14));
  ZL->SetEnabled(Between(m, 0, 7) || m == 10);
  ZR->SetEnabled(Between(m, 0, 7) || m == 10);
  ZT->SetEnabled(Between(m, 0, 9) || Between(m, 11, 14));
  ZB->SetEnabled(Between(m, 0, 14));
  ZSetButton->SetVisible(Between(m, 0, 14));
  // Method 6 draws wall mounts too, so its values are shown with the
  // others'.
  AddKreplenieStena->TabVisible = Between(m, 0, 6);
  AddKreplenieFasad->TabVisible = In(m, {8, 9, 11, 12, 13});
  AddVRust->TabVisible = m == 6;
  // This sheet must be visible whenever one of its boxes is: holes for 1 to 8 and 13, locks for 1
  // to 5, 7, 8 and 11, pass angles for 1 and 2. A change to one of those conditions below needs a
  // matching change here.
  AddLocksAndHoles->TabVisible = Between(m, 1, 8) || In(m, {11, 13});
  AddPW2->TabVisible = In(m, {12, 13, 14});
  PW2widthGB->SetVisible(In(m, {12, 13}));
  PW2StyleGB->SetVisible(m == 13);
  PWTcornerGB->SetVisible(m == 14);
  PassAngleGB->SetVisible(In(m, {1, 2}));
  D1Locks->SetVisible(In(m, {2, 3, 4, 7, 8, 11}));
  D2Locks->SetVisible(In(m, {1, 5}));
  // Follows the two boxes, so their visibility has to be set before this line. Method 6 shows
  // neither and hides the group.
  LocksGB->SetVisible(D1Locks->Visible() || D2Locks->Visible());
  DZA->SetEnabled(In(m, {1, 5, 7, 8, 13}));
  const bool holes = Between(m, 1, 8) || m == 13;
  DOE->SetEnabled(holes);
  DOD->SetEnabled(holes);
  HolesGB->SetVisible(holes);
  // The element type is spelled out because the list mixes spin edits and a check box, whose
  // pointer types would not be deduced to a common one. Of the methods that show the facade sheet,
  // 8 and 9 can use these controls; 11, 12 and 13 cannot.
  for (TWinControl* c : std::initializer_list<TWinControl*>{NTD, NTW, NTRX, NTLX, NTM}) c->SetEnabled(Between(m, 0, 10));
  NTY->SetEnabled(m == 8);

  // Run as if the boxes had been clicked, so that the dependent fields match the check marks after
  // the change of method.
  NCTEClick(this);
  NSCEClick(this);
  Panel70->SetVisible(Cassette().P.MethodIndex == 8 || Cassette().P.MethodIndex == 13);
  PW2MC->SetVisible(Cassette().P.MethodIndex == 12 || Cassette().P.MethodIndex == 13);

  // The first tab still shown; none for a method without features.
  TTabSheet* first = nullptr;
  // The loop ends at the first visible sheet. Method 6 opens on the ears, method 7 on the locks
  // and method 12 on the facade mount; method 10 has no sheet, so the whole page control is
  // hidden.
  for (int i = 0; i < PageControl1->PageCount() && !first; ++i)
    if (PageControl1->Pages(i)->TabVisible) first = PageControl1->Pages(i);
  PageControl1->SetVisible(first != nullptr);
  // The choice is made anew at each change of method, even if the sheet in use is still available.
  // Without a visible sheet the active page is set to itself.
  PageControl1->SetActivePage(first ? first : PageControl1->ActivePage());
}

// Whole-number arithmetic, multiplying before dividing: a scale factor of 125 gives 8750 / 100 =
// 87.
void TCassette2018Fm::MethodMeasureItem(TWinControl*, int, int& height) { height = GetFormScaleFactor() * 70 / 100; }

void TCassette2018Fm::MethodDrawItem(TWinControl*, int index, Bitmap& item, TOwnerDrawState state) {
  DrawPanelMethodItem(*Method, *MethodsImageList, index, item, state, 2, 0);
}

void TCassette2018Fm::preset_CBDrawItem(TWinControl*, int index, Bitmap& item, TOwnerDrawState state) {
  // The closed box is drawn through this handler too, with odComboBoxEdit set. It is left without
  // the highlight, which is meant for the entry selected in the open list.
  const bool chosen = (state & odSelected) != 0 && (state & odComboBoxEdit) == 0;
  FillListItem(item, chosen);
  // Index -1 stands for no selection. The background is filled by then, so the item is blank and
  // not left undrawn.
  if (index < 0 || index >= preset_CB->Items().Count()) return;
  // Preset names are the user's own: shown as typed.
  DrawCaptionOverName(item, preset_CB->Font(), chosen, 5, item.Height() / 2, TranslateText("Preset"),
                      preset_CB->Items()[index]);
}

// --- Building ---

void TCassette2018Fm::ButtonApplyClick(TObject* sender) {
  // A change of method with automatic creation off loads that method's defaults. With it on, or
  // for another sender, the values in the dialog are read; the flag passed along is true for Apply
  // and OK alone, so the reader can tell a deliberate request from an automatic build.
  if (sender == Method && !AutoCreateCheck->Checked()) {
    SetCassetteDefaults(Method->ItemIndex());
  } else {
    ReadCassetteParameters(*this, sender == ButtonApply || sender == ButtonOK);
  }
  // The old shapes are dropped from the preview before the builder runs, so nothing of the
  // previous cassette remains if it adds none.
  PreviewImage->Shapes.Count = 0;
  // The builder is looked up by the index in the parameters just set, not by the combo box. An
  // empty result means that the method has no builder.
  if (TCassetteBuilder build = CassetteBuilderOf(Cassette().P.MethodIndex)) {
    build();
  } else {
    // No builder: an empty blank, and an empty preview.
    StartCassetteBuild();
    ShowShapesInPreview(*Cassette().CassetteShapes, true);
  }
}

void TCassette2018Fm::ButtonOKClick(TObject*) {
  // Builds again with ButtonOK as the sender, so that OK writes the values now in the dialog, even
  // if Apply was not pressed after the last edit.
  ButtonApplyClick(ButtonOK);
  // Nothing built, or nothing written: the dialog stays open.
  const TZelkShapes& shapes = *Cassette().CassetteShapes;
  // The test for an empty result comes first, so WritePanelShapes is not called without shapes.
  // mrNone overrides the mrOk that the button carries; on success that result stands and the
  // dialog closes.
  if (shapes.ShapeCount() == 0 || !WritePanelShapes(shapes)) SetModalResult(mrNone);
}

// The button closes the dialog with mrCancel, so the result alone looks like a cancellation; this
// flag holds the difference.
void TCassette2018Fm::Button1Click(TObject*) { Cassette().OldVersionRequested = true; }

void TCassette2018Fm::Button3Click(TObject*) {
  THostState state;
  GetHostState(state);
  if (!state.HasDocument) return;
  // This method takes the outline of the selection itself, so the width and height fields are left
  // as they are.
  if (Method->ItemIndex() == cmCustomShape) {
    TakeCustomOutline();
    return;
  }
  // Without a measurable selection the optional is empty and both fields keep their values. The
  // pair is width, then height, in millimetres.
  if (const auto size = SelectionSizeInMillimetres()) {
    PW->SetValue(size->first);
    PH->SetValue(size->second);
  }
}

// --- Small handlers ---

void TCassette2018Fm::ecUnitsChange(TObject* sender) {
  const int unit = ecUnits->ItemIndex();
  // The setting is stored only when the user changes the box. A call with another sender applies
  // the current unit without writing the file.
  if (sender == ecUnits) IniWriteInteger(kCassetteConfigFile, "Main", "enUnits", unit);
  SetPanelUnits(this, unit);
}

void TCassette2018Fm::D2LocksClick(TObject*) {
  // Locks in use rule out the holes and the angle. A check mark counts only while its box is
  // visible, since a box hidden by a change of method keeps its mark. With D2Locks checked in
  // method 1, for example, DZA, DOD and DOE are switched off.
  bool angle = !(D2Locks->Checked() && D2Locks->Visible());
  // For this one method the locks of the first pass switch the three fields off as well.
  if (Cassette().P.MethodIndex == cmFacadeOverlapHoleOnEdge) angle = angle && !(D1Locks->Checked() && D1Locks->Visible());
  DZA->SetEnabled(angle);
  DOD->SetEnabled(angle);
  DOE->SetEnabled(angle);
  DLocksGap->SetEnabled(D1Locks->Checked() || D2Locks->Checked());
}

void TCassette2018Fm::NCTEClick(TObject*) {
  // The values are kept while a field is disabled; only its use is switched.
  NCTV->SetEnabled(NCTE->Checked());
  for (TZelkSpinEdit* e : {NCCV1, NCCV2, NCCV3, NCCV4}) e->SetEnabled(NCCE->Checked());
}

void TCassette2018Fm::NSCEClick(TObject*) {
  NSCT->SetEnabled(NSCE->Checked());
  NSCB->SetEnabled(NSCE->Checked());
}

void TCassette2018Fm::PSetButtonClick(TObject*) {
  // A single copy at the moment of the click: later edits of PV do not follow, and the sides can
  // be changed one by one afterwards.
  for (TZelkSpinEdit* e : {PL, PR, PT, PB}) e->SetValue(PV->Value());
}

void TCassette2018Fm::ZSetButtonClick(TObject*) {
  for (TZelkSpinEdit* e : {ZL, ZR, ZT, ZB}) e->SetValue(ZV->Value());
}

void TCassette2018Fm::PreviewImageMouseEnter(TObject*) {
  // FormMouseWheel reads this flag to decide whether the wheel belongs to the preview. The focus
  // moves to Dummy because a focused spin edit or list could take the wheel for itself; if OK has
  // the focus, it stays there.
  PreviewImage->prMouseIn = true;
  if (!ButtonOK->Focused()) Dummy->SetFocus();
}

// The focus is not given back to the former control; from here the wheel is no longer reported as
// handled.
void TCassette2018Fm::PreviewImageMouseLeave(TObject*) { PreviewImage->prMouseIn = false; }

void TCassette2018Fm::PreviewImageMouseUp(TObject*, TMouseButton, TShiftState, int, int) { DrawShapeSizeLabel(); }

}  // namespace zelk
