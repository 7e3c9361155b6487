// The classic cassette tool's dialog: its controls, the inputs each method
// uses and its handlers.

#include "plugin/panels/Cassette2Fm.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "platform/base/IniFile.h"
#include "plugin/core/Options.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/panels/Cassette2018FormPictures.h"
#include "plugin/panels/PanelDialogs.h"

namespace zelk {
namespace {

// Rows of label and field inside a group: the label at the left, the
// field at kField, a row every kRow pixels from kFirstRow.
constexpr int kFirstRow = 20, kRow = 26, kField = 176, kFieldWidth = 90;
// Row(0) is 20 and Row(4) is 124, counted from the top of the group.
constexpr int Row(int i) { return kFirstRow + i * kRow; }

// The side of a method's picture.
constexpr int kPictureSide = 256;

// A length field following the dialog's unit, stepping by 1.
TZelkSpinEdit* Length(TForm* form, TWinControl* parent, const char* name, int left, int top, double min, double value,
                      int width = kFieldWidth) {
  // All lengths share the upper limit of 10000. The true near the end marks the value as a length
  // that changes with the unit; DZA, an angle, passes false there.
  TZelkSpinEdit* e = MakeSpinEdit(form, parent, name, left, top, vtFloat, 2, min, 10000, value, true, width);
  e->Increment = 1;
  return e;
}

// A labelled length on row i of a group.
TZelkSpinEdit* LengthRow(TForm* form, TWinControl* parent, const char* name, const char* caption, int i, double min,
                         double value) {
  // The label starts at 8 and is 164 wide, so it ends at 172, four pixels short of the field at
  // 176.
  MakeRowLabel(form, parent, (std::string("Label") + name).c_str(), caption, 8, Row(i), kField - 12);
  return Length(form, parent, name, kField, Row(i), min, value);
}

// A length of the mounts' two columns (c 0 or 1) on row i, captioned with
// its short name as on the cassette dialog's sketches.
TZelkSpinEdit* MountField(TForm* form, TWinControl* parent, const char* name, int c, int i, double min, double value) {
  // Column 0 starts at 8 and column 1 at 140. With the field 52 further on and 70 wide, the second
  // column ends at 262, inside the 272 wide groups.
  const int left = 8 + c * 132;
  // name + 1 drops the first letter, which tells the two mount groups apart: "WLY2" and "NLY2" are
  // both captioned "LY2".
  MakeRowLabel(form, parent, (std::string("Label") + name).c_str(), name + 1, left, Row(i), 46);
  return Length(form, parent, name, left + 52, Row(i), min, value, 70);
}

bool In(int m, std::initializer_list<int> methods) {
  return std::find(methods.begin(), methods.end(), m) != methods.end();
}
// Both ends count: Between(m, 0, 5) takes in 0 and 5.
bool Between(int m, int first, int last) { return m >= first && m <= last; }

}  // namespace

// The order matters. The preset menu is given controls and groups that the Build methods must have
// made. The handlers are wired after all values are set, so that building the dialog triggers none
// of them, and DoCreate comes last because OnCreate is assigned in WireEvents.
TCas2Fm::TCas2Fm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "Cas2Fm", .caption = kZelkCaption, .clientWidth = 860, .clientHeight = 526});
  BuildPresetRow();
  BuildMethodPanel();
  BuildSizesAndPasses();
  BuildOptions();
  BuildMounts();
  MakeButtonRow(this, this, 694, 492, {{Button2, "Button2", "OK", mrOk}, {Button1, "Button1", "Cancel", mrCancel}});
  // The containers listed here are what the presets work on. Method sits in Panel1 and so belongs
  // to a preset; ecUnits sits on the form itself and does not. A control added outside these
  // containers would not be covered.
  presets_ = std::make_unique<TPresetMenu>(
      *this, *preset_CB,
      TPanelPresets(kCassetteProfilesFile, {Panel1, GroupBox1, GroupBox2, GroupBox3, GroupBox4, KreplenieStena,
                                            KreplenieFasad, VRust_additional}),
      [this] { preset_CBChange(this); });
  WireEvents();
  DoCreate();
}

// The unit keeps a plain pointer to the running dialog. It is cleared when it points to this one,
// so that it does not dangle, and left alone when it already points to another.
TCas2Fm::~TCas2Fm() {
  if (ClassicCassette().Cas2Fm == this) ClassicCassette().Cas2Fm = nullptr;
}

void TCas2Fm::BuildPresetRow() {
  preset_CB = MakeComboBox(this, this, "preset_CB", 8, 8, 236, {}, -1);
  preset_CB->Style = TComboBoxStyle::csDropDownList;
  ButtonProfilePopUp = MakeButton(this, this, "ButtonProfilePopUp", "...", 250, 6, 38);
  PopupMenu1 = Make<TPopupMenu>();
  PopupMenu1->SetName("PopupMenu1");
  N1 = MakeMenuItem(this, PopupMenu1->Items(), "N1", "Save");
  ProfileAdd = MakeMenuItem(this, PopupMenu1->Items(), "ProfileAdd", "Add");
  ProfileDelete = MakeMenuItem(this, PopupMenu1->Items(), "ProfileDelete", "Delete");
  ProfileEdit = MakeMenuItem(this, PopupMenu1->Items(), "ProfileEdit", "Edit");
}

void TCas2Fm::BuildMethodPanel() {
  Panel1 = PlaceControl<TPanel>(this, this, "Panel1", 8, 38, 280, kPictureSide + 46);
  Panel1->BevelOuter = 0;
  // The box starts empty and is filled from the shared names, so the item index is the method
  // number that MethodChange, the picture tags and the builders go by.
  Method = MakeComboBox(this, Panel1, "Method", 1, 8, 278, {}, 0);
  for (int m = 0; m < kClassicCassetteMethodCount; ++m) Method->Items().Add(CassetteMethodNames()[m]);
  Method->SetItemIndex(0);
  Method->Style = TComboBoxStyle::csDropDownList;
  Method->DropDownCount = kClassicCassetteMethodCount;
  // One picture a method, all in one place; the method's own is shown.
  const std::pair<TImage**, const char*> pictures[] = {
      {&ImageM0, "ImageM0"}, {&ImageM1, "ImageM1"}, {&Image4, "Image4"},   {&Image7, "Image7"},   {&Image8, "Image8"},
      {&Image9, "Image9"},   {&Image10, "Image10"}, {&Image11, "Image11"}, {&Image12, "Image12"}, {&Image14, "Image14"},
      {&Image15, "Image15"}, {&Image16, "Image16"}, {&Image17, "Image17"}};
  // The position in the table is the method number; the numbers in the member names are not.
  // Image4 belongs to method 2 and Image17 to method 12, so the table must keep the order of the
  // method names.
  for (int m = 0; m < kClassicCassetteMethodCount; ++m) {
    TImage* image = PlaceControl<TImage>(this, Panel1, pictures[m].second, 1, 41, kPictureSide, kPictureSide);
    image->Stretch = true;
    image->Picture = CassetteMethodPicture(m, kPictureSide);
    // MethodChange finds the picture to show by this tag.
    image->SetTag(m);
    *pictures[m].first = image;
  }
  MakeRowLabel(this, this, "LabelUnits", "Units", 8, 352, 140);
  // Entries 0 to 2 must keep this order: the index itself is stored in the config file and handed
  // to SetPanelUnits.
  ecUnits = MakeComboBox(this, this, "ecUnits", 150, 352, 138, {"mm", "M", "inch", ""}, 0);
  ecUnits->Style = TComboBoxStyle::csDropDownList;
}

void TCas2Fm::BuildSizesAndPasses() {
  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Size", 296, 8, 276, 158);
  PW = LengthRow(this, GroupBox1, "PW", "Width", 0, 1, 1000);
  PH = LengthRow(this, GroupBox1, "PH", "Height", 1, 1, 1000);
  MakeRowLabel(this, GroupBox1, "LabelDCW", "Material width", 8, Row(2), kField - 12);
  // Made without the Length helper because the thickness has an upper limit of its own: 2 to 6 mm,
  // starting at 4.
  DCW = MakeSpinEdit(this, GroupBox1, "DCW", kField, Row(2), vtFloat, 2, 2, 6, 4, true, kFieldWidth);
  DCW->Increment = 1;
  // Kept in a member, unlike the other row labels here, because MethodChange hides it together
  // with its field.
  LabelPW2 = MakeRowLabel(this, GroupBox1, "LabelPW2", "Second face width", 8, Row(3), kField - 12);
  PW2 = Length(this, GroupBox1, "PW2", kField, Row(3), 1, 1000);
  Button3 = MakeButton(this, GroupBox1, "Button3", "Get from document", 8, Row(4) + 2, 258);

  // The sides in the cassette dialog's order.
  GroupBox2 = MakeGroupBox(this, this, "GroupBox2", "First pass", 296, 172, 276, 160);
  PT = LengthRow(this, GroupBox2, "PT", "Top", 0, 0, 50);
  PB = LengthRow(this, GroupBox2, "PB", "Bottom", 1, 0, 50);
  PR = LengthRow(this, GroupBox2, "PR", "Right", 2, 0, 50);
  PL = LengthRow(this, GroupBox2, "PL", "Left", 3, 0, 50);
  // PV is no fifth side but the value that the "Set" button copies to the four above. According to
  // the header it also stands for all of them while that button is hidden.
  PV = LengthRow(this, GroupBox2, "PV", "All equal", 4, 0, 50);
  PSetButton = MakeButton(this, GroupBox2, "PSetButton", "Set", 96, Row(4) - 2, 64);

  GroupBox3 = MakeGroupBox(this, this, "GroupBox3", "Second pass", 296, 338, 276, 160);
  ZT = LengthRow(this, GroupBox3, "ZT", "Top", 0, 0, 30);
  ZB = LengthRow(this, GroupBox3, "ZB", "Bottom", 1, 0, 30);
  ZR = LengthRow(this, GroupBox3, "ZR", "Right", 2, 0, 30);
  ZL = LengthRow(this, GroupBox3, "ZL", "Left", 3, 0, 30);
  // As PV for the second pass, except that MethodChange never hides this "Set" button.
  ZV = LengthRow(this, GroupBox3, "ZV", "All equal", 4, 0, 30);
  ZSetButton = MakeButton(this, GroupBox3, "ZSetButton", "Set", 96, Row(4) - 2, 64);
}

void TCas2Fm::BuildOptions() {
  GroupBox4 = MakeGroupBox(this, this, "GroupBox4", "Advanced", 580, 8, 272, 104);
  DOD = LengthRow(this, GroupBox4, "DOD", "Diameter", 0, 0, 3);
  MakeRowLabel(this, GroupBox4, "LabelDOE", "Holes", 8, Row(1), 100);
  DOE = MakeComboBox(this, GroupBox4, "DOE", 116, Row(1), 150, {"no", "one", "two (for classic)"}, 0);
  DOE->Style = TComboBoxStyle::csDropDownList;
  // Degrees, whatever the unit.
  MakeRowLabel(this, GroupBox4, "LabelDZA", "Angle (see image)", 8, Row(2), kField - 12);
  // 90 is a square wall and the field allows five degrees either way. The false keeps a change of
  // unit from converting the angle.
  DZA = MakeSpinEdit(this, GroupBox4, "DZA", kField, Row(2), vtFloat, 2, 85, 95, 90, false, kFieldWidth);
  DZA->Increment = 1;
}

// The wall mounts, the facade mounts and the ears share one place: no
// method shows two of them.
void TCas2Fm::BuildMounts() {
  // This group, KreplenieFasad and VRust_additional start at the same point (580, 118), so the
  // conditions in MethodChange must never make two of them visible for one method.
  KreplenieStena = MakeGroupBox(this, this, "KreplenieStena", "Mount to wall", 580, 118, 272, 160);
  MakeRowLabel(this, KreplenieStena, "LabelWMethod", "Create", 8, Row(0), 100);
  WMethod = MakeComboBox(this, KreplenieStena, "WMethod", 116, Row(0), 150, {"no", "only top", "two"}, 0);
  WMethod->Style = TComboBoxStyle::csDropDownList;
  WLY2 = MountField(this, KreplenieStena, "WLY2", 0, 2, 0, 200);
  WLY1 = MountField(this, KreplenieStena, "WLY1", 0, 1, 0, 100);
  WRY1 = MountField(this, KreplenieStena, "WRY1", 1, 1, 0, 100);
  WRY2 = MountField(this, KreplenieStena, "WRY2", 1, 2, 0, 200);
  WD = MountField(this, KreplenieStena, "WD", 0, 3, 1, 5);
  WX = MountField(this, KreplenieStena, "WX", 1, 3, 1, 15);
  WH = MountField(this, KreplenieStena, "WH", 0, 4, 1, 30);
  WW = MountField(this, KreplenieStena, "WW", 1, 4, 1, 10);

  KreplenieFasad = MakeGroupBox(this, this, "KreplenieFasad", "Mount to the front of the building", 580, 118, 272, 264);
  MakeRowLabel(this, KreplenieFasad, "LabelNMethod", "Mount type", 8, Row(0), 100);
  NMethod =
      MakeComboBox(this, KreplenieFasad, "NMethod", 116, Row(0), 150, {"None", "Screw holes", "Notched (stud)"}, 0);
  NMethod->Style = TComboBoxStyle::csDropDownList;
  NRY2 = MountField(this, KreplenieFasad, "NRY2", 1, 2, 0, 200);
  NRY1 = MountField(this, KreplenieFasad, "NRY1", 1, 1, 0, 100);
  NLY1 = MountField(this, KreplenieFasad, "NLY1", 0, 1, 0, 100);
  NLY2 = MountField(this, KreplenieFasad, "NLY2", 0, 2, 0, 200);
  NID = MountField(this, KreplenieFasad, "NID", 0, 3, 1, 5);
  NIY = MountField(this, KreplenieFasad, "NIY", 1, 3, 1, 30);
  NIX = MountField(this, KreplenieFasad, "NIX", 0, 4, 1, 20);
  NTD = MountField(this, KreplenieFasad, "NTD", 1, 4, 1, 5);
  NTRX = MountField(this, KreplenieFasad, "NTRX", 1, 5, 1, 20);
  NSX = MountField(this, KreplenieFasad, "NSX", 1, 6, 1, 20);
  NSR = MountField(this, KreplenieFasad, "NSR", 0, 6, 1, 10);
  NTLX = MountField(this, KreplenieFasad, "NTLX", 0, 5, 1, 20);
  NTW = MountField(this, KreplenieFasad, "NTW", 0, 7, 1, 10);
  // Stands in the second column of row 7, beside NTW, and two pixels lower than the fields.
  NTM = MakeCheckBox(this, KreplenieFasad, "NTM", "->", 140, Row(7) + 2, false, 60);
  // The smallest value allowed is also the starting one. Row 8 begins at 228, which is why this
  // group is taller than the wall mounts' one.
  NBExtra = MountField(this, KreplenieFasad, "NBExtra", 0, 8, 3, 3);

  VRust_additional = MakeGroupBox(this, this, "VRust_additional", "Advanced", 580, 118, 272, 100);
  MakeLabel(this, VRust_additional, "LabelEars", "Add ears", 8, Row(0), 256);
  Ushi_LT = MakeCheckBox(this, VRust_additional, "Ushi_LT", "Left-top", 8, Row(1), false, 124);
  Ushi_RT = MakeCheckBox(this, VRust_additional, "Ushi_RT", "Right-top", 140, Row(1), false, 124);
  Ushi_RB = MakeCheckBox(this, VRust_additional, "Ushi_RB", "Right-bottom", 140, Row(2), false, 124);
  Ushi_LB = MakeCheckBox(this, VRust_additional, "Ushi_LB", "Left-bottom", 8, Row(2), false, 124);
}

void TCas2Fm::WireEvents() {
  // The handlers get the real sender passed on. ecUnitsChange depends on it to tell the user's
  // choice from a call made by the code. Button1 gets no handler, so "Cancel" stores neither the
  // preset nor the selection; a unit chosen before it has already been written.
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  preset_CB->OnChange = [this](TObject* s) { preset_CBChange(s); };
  ButtonProfilePopUp->OnClick = [this](TObject* s) { ButtonProfilePopUpClick(s); };
  N1->OnClick = [this](TObject* s) { N1Click(s); };
  ProfileAdd->OnClick = [this](TObject* s) { ProfileAddClick(s); };
  ProfileDelete->OnClick = [this](TObject* s) { ProfileDeleteClick(s); };
  ProfileEdit->OnClick = [this](TObject* s) { ProfileEditClick(s); };
  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  Method->OnChange = [this](TObject* s) { MethodChange(s); };
  PSetButton->OnClick = [this](TObject* s) { PSetButtonClick(s); };
  ZSetButton->OnClick = [this](TObject* s) { ZSetButtonClick(s); };
  Button3->OnClick = [this](TObject* s) { Button3Click(s); };
  Button2->OnClick = [this](TObject* s) { Button2Click(s); };
}

void TCas2Fm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

void TCas2Fm::FormKeyPress(TObject*, char32_t& key) {
  // 27 is Esc. The result is set before Close so that the dialog ends as it does with "Cancel".
  if (key == 27) {
    SetModalResult(mrCancel);
    Close();
  }
}

// --- Presets ---

bool TCas2Fm::Cas2SaveProfile() { return presets_->Save(); }

void TCas2Fm::Cas2LoadProfile() { presets_->Presets().Load(preset_CB->Text()); }

// A preset can bring another method with it, so the fields and groups are set for the method again
// after the load, not before it.
void TCas2Fm::preset_CBChange(TObject*) {
  Cas2LoadProfile();
  MethodChange(this);
}

void TCas2Fm::ButtonProfilePopUpClick(TObject*) { PopupAtCursor(*PopupMenu1); }

void TCas2Fm::N1Click(TObject*) { Cas2SaveProfile(); }
void TCas2Fm::ProfileAddClick(TObject*) { presets_->Add(); }
void TCas2Fm::ProfileDeleteClick(TObject*) { presets_->Delete(); }
void TCas2Fm::ProfileEditClick(TObject*) { presets_->Edit(); }

// A failed save ends the handler, so the config file never names a selection whose preset was not
// stored. The index is read after the save and is thus the list's selection as the save leaves it.
void TCas2Fm::Button2Click(TObject*) {
  if (!Cas2SaveProfile()) return;
  const int selected = preset_CB->ItemIndex();
  if (!TryUpdateIni(kCassetteConfigFile, [&](IniFile& ini) { ini.WriteInteger("Main", "Selected", selected); }))
    ReportPanelSettingsUnwritten(kCassetteConfigFile);
}

// --- Units, method, values ---

void TCas2Fm::ecUnitsChange(TObject* sender) {
  // The test of the sender comes first in the condition below, so for any other sender the file is
  // neither written nor reported. An index of -1, no selection, leaves the fields alone just as
  // the empty entry does.
  const int unit = ecUnits->ItemIndex();
  // Only the user's choice is kept; the run's own call stores nothing.
  if (sender == ecUnits &&
      !TryUpdateIni(kCassetteConfigFile, [&](IniFile& ini) { ini.WriteInteger("Main", "enUnits", unit); }))
    ReportPanelSettingsUnwritten(kCassetteConfigFile);
  // The fourth, empty entry leaves every field in its unit.
  if (unit >= 0 && unit <= 2) SetPanelUnits(this, unit);
}

// Sets what can be seen and edited from the method's index alone, so it can be called at any time
// and repeated without harm. It changes no values: a field switched off keeps its number. With no
// method selected (-1) no picture and none of the mount groups is shown.
void TCas2Fm::MethodChange(TObject*) {
  const int m = Method->ItemIndex();
  // Panel1 also holds the Method box itself, so the pictures are picked out by class name; hiding
  // everything without a matching tag would take the box away too.
  for (TControl* c : Panel1->ControlList())
    if (c->ClassName() == "TImage") c->SetVisible(c->Tag() == m);

  PH->SetEnabled(m != 10);
  VRust_additional->SetVisible(m == 6);
  // Methods 0 to 5 get the wall mounts, 6 the ears, and 8, 9, 11 and 12 the facade mounts. 7 and
  // 10 get none, and no method is in two of the sets.
  KreplenieStena->SetVisible(Between(m, 0, 5));
  KreplenieFasad->SetVisible(In(m, {8, 9, 11, 12}));
  // True for all methods but 2, 3 and 4, whose first pass is the same on every side.
  const bool sides = In(m, {0, 1}) || Between(m, 5, 12);
  for (TZelkSpinEdit* e : {PL, PR, PB}) e->SetEnabled(sides);
  // The same methods as sides, less 10, which has neither a top pass nor a height of its own to
  // enter.
  PT->SetEnabled(In(m, {0, 1, 11, 12}) || Between(m, 5, 9));
  // More than looks: by the header, ReadClassicCassetteParameters takes PV for the four sides
  // while this button is hidden.
  PSetButton->SetVisible(sides);
  // Off for 8, 9, 11 and 12, the methods with facade mounts, which have no second pass on the left
  // and right. The two lists should be changed together.
  ZL->SetEnabled(Between(m, 0, 7) || m == 10);
  ZR->SetEnabled(Between(m, 0, 7) || m == 10);
  ZT->SetEnabled(m != 10);
  DZA->SetEnabled(In(m, {1, 5, 7, 8}));
  DOE->SetEnabled(Between(m, 1, 8));
  DOD->SetEnabled(Between(m, 1, 8));
  // The group holding these is shown for 8, 9, 11 and 12, so in practice they can be edited in 8
  // and 9 and are greyed in 11 and 12.
  for (TWinControl* c : std::initializer_list<TWinControl*>{NTD, NTW, NTRX, NTLX, NTM})
    c->SetEnabled(Between(m, 0, 10));
  PW2->SetVisible(m == 12);
  LabelPW2->SetVisible(m == 12);
}

// Fields that are switched off are filled too: in method 10 PT also takes the value, and shows it
// when another method enables it.
void TCas2Fm::PSetButtonClick(TObject*) {
  for (TZelkSpinEdit* e : {PL, PR, PT, PB}) e->SetValue(PV->Value());
}

// Here as well the copy reaches disabled fields, such as ZL and ZR in method 8.
void TCas2Fm::ZSetButtonClick(TObject*) {
  for (TZelkSpinEdit* e : {ZL, ZR, ZT, ZB}) e->SetValue(ZV->Value());
}

// With no size to be had from the document, width and height stay as they were.
void TCas2Fm::Button3Click(TObject*) {
  if (const auto size = SelectionSizeInMillimetres()) {
    PW->SetValue(size->first);
    PH->SetValue(size->second);
  }
}

}  // namespace zelk
