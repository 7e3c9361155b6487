// The nesting dialog: its controls, the presets and settings, the control
// events, and the per-shape options picked on the preview. Apply, Stop,
// the results and the launcher are in Nesting2014FormRun.cpp.

#include "plugin/nesting/Nesting2014Form.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/IniFile.h"
#include "platform/base/TextUtil.h"
#include "platform/base/ZelkPaths.h"
#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Canvas.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/Options.h"
#include "plugin/core/ShapesClassShapes.h"
#include "plugin/core/ToolSummary.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {
namespace {

// These widths depend on each other. A label starts at 8 and takes 140, the field follows at 152,
// and 152 + 184 = 336 leaves a margin of 8 in a group box of 344. A check box gets 344 - 2 * 8 =
// 328.
constexpr int kLabelWidth = 140;
constexpr int kField = 152;  // left of the fields in the group boxes
constexpr int kFieldWidth = 184;
constexpr int kGroupWidth = 344;
constexpr int kWide = 328;  // check boxes across a group box

// The picture of Button1: three lines, as a menu.
std::shared_ptr<Bitmap> MenuGlyph() {
  auto glyph = std::make_shared<Bitmap>(16, 16);
  Canvas& c = glyph->GetCanvas();
  c.Brush = {ColorWhite, BrushStyle::Solid};
  c.FillRect({0, 0, 16, 16});
  c.Brush = {ColorBlack, BrushStyle::Solid};
  for (int y : {3, 7, 11}) c.FillRect({2, y, 14, y + 2});
  return glyph;
}

// Appends the item below parent, which is a menu's root or another item; passing an item makes a
// submenu. The tag carries the value that the shared click handlers read back.
TMenuItem* MakeItem(TForm* form, TMenuItem& parent, const char* name, const char* caption, intptr_t tag = 0) {
  auto* item = form->Make<TMenuItem>();
  item->SetName(name);
  item->SetCaption(caption);
  item->SetTag(tag);
  parent.Add(item);
  return item;
}

// The group of a shape's options that a menu tag belongs to.
int32_t OptionGroupMask(intptr_t tag) {
  // A tag needs a bit of its own group's mask, and the first mask that meets it wins. A tag that
  // meets none of the three counts as the process option, so a new group needs its test here
  // before PopupMenu2Popup and N0001Click can handle its items.
  if (tag & nestContainerMask) return nestContainerMask;
  if (tag & nestAngleMask) return nestAngleMask;
  if (tag & nestApproxMask) return nestApproxMask;
  return nestProcessMask;
}

}  // namespace

// Builds the dialog in a fixed order: pages, run controls and menus, then the handlers that use
// them, and DoCreate last, so that FormCreate meets a finished form. The settings are read later,
// in LoadSettings, which needs the file paths set by FormCreate.
TNesting2014Fm::TNesting2014Fm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "Nesting2014Fm", .caption = kZelkCaption, .clientWidth = 1000, .clientHeight = 700});

  preset_CB = MakeComboBox(this, this, "preset_CB", 8, 8, 316, {"Preset #1"}, 0);
  preset_CB->Style = TComboBoxStyle::csOwnerDrawFixed;
  preset_CB->ItemHeight = 34;
  preset_CB->SetHeight(40);
  Button1 = PlaceControl<TSpeedButton>(this, this, "Button1", 330, 8, 38, 40);
  Button1->Glyph = MenuGlyph();
  Button1->SetHint("Presets and settings");
  Button1->ShowHint = true;

  PageControl1 = PlaceControl<TPageControl>(this, this, "PageControl1", 8, 56, 360, 560);
  TabMain = MakeTabSheet(this, PageControl1, "TabMain", "Main");
  TabLayout = MakeTabSheet(this, PageControl1, "TabLayout", "Layout");

  BuildMainPage();
  BuildLayoutPage();
  for (TComboBox* c : {Fitting_CB, Rotate_90, Approximation_CB, Media_ByColor, Origin_point, Genetics_Check,
                       Orientation_CB, ecUnits, Horizontal_Origin}) {
    c->Style = TComboBoxStyle::csDropDownList;
  }
  PageControl1->SetActivePage(TabMain);
  BuildRunControls();
  BuildMenus();
  ConnectEvents();
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

// "Main": the sheet and the nesting options.
void TNesting2014Fm::BuildMainPage() {
  GroupBox1 = MakeGroupBox(this, TabMain, "GroupBox1", "Sheet size", 4, 6, kGroupWidth, 160);
  Label1 = MakeRowLabel(this, GroupBox1, "Label1", "Sheet width", 8, 20, kLabelWidth);
  // After the field type come the decimals, the lowest, the highest and the starting value: here
  // no decimals, 50 to 10000, starting at 1000. The bool behind them is true for the lengths and
  // false for plain numbers such as the search timer and the search count.
  Media_Width =
      MakeSpinEdit(this, GroupBox1, "Media_Width", kField, 20, vtFloat, 0, 50, 10000, 1000, true, kFieldWidth);
  Label2 = MakeRowLabel(this, GroupBox1, "Label2", "Sheet height", 8, 48, kLabelWidth);
  Media_Height =
      MakeSpinEdit(this, GroupBox1, "Media_Height", kField, 48, vtFloat, 0, 50, 10000, 1000, true, kFieldWidth);
  Use_Paper_Size = MakeCheckBox(this, GroupBox1, "Use_Paper_Size", "Use active page size", 8, 76, false, kWide);
  Label3 = MakeRowLabel(this, GroupBox1, "Label3", "Reduce sheet size", 8, 100, kLabelWidth);
  Margin = MakeSpinEdit(this, GroupBox1, "Margin", kField, 100, vtFloat, 0, 0, 200, 0, true, kFieldWidth);
  Label4 = MakeRowLabel(this, GroupBox1, "Label4", "Edge padding", 8, 128, kLabelWidth);
  Padding = MakeSpinEdit(this, GroupBox1, "Padding", kField, 128, vtFloat, 0, 0, 200, 0, true, kFieldWidth);

  GroupBox2 = MakeGroupBox(this, TabMain, "GroupBox2", "Nesting options", 4, 174, kGroupWidth, 304);
  Label5 = MakeRowLabel(this, GroupBox2, "Label5", "Minimum distance", 8, 20, kLabelWidth);
  Distance = MakeSpinEdit(this, GroupBox2, "Distance", kField, 20, vtFloat, 2, 0, 400, 5, true, kFieldWidth);
  Inside_Check = MakeCheckBox(this, GroupBox2, "Inside_Check", "Allow inside", 8, 48, false, kWide);
  Label6 = MakeRowLabel(this, GroupBox2, "Label6", "Fit shapes", 8, 72, kLabelWidth);
  // The order of the choices matters in this list and those below: DialogValues hands on the
  // position, not the text. "Corner" is 1, and an item put before it would make it 2.
  Fitting_CB =
      MakeComboBox(this, GroupBox2, "Fitting_CB", kField, 72, kFieldWidth, {"Bottom (best)", "Corner", "Side"}, 0);
  Label7 = MakeRowLabel(this, GroupBox2, "Label7", "Fix angle", 8, 100, kLabelWidth);
  Rotate_90 = MakeComboBox(this, GroupBox2, "Rotate_90", kField, 100, kFieldWidth,
                           {"Auto", "90 deg.", "180 deg.", "Do not rotate"}, 0);
  Label8 = MakeRowLabel(this, GroupBox2, "Label8", "Approximation", 8, 128, kLabelWidth);
  Approximation_CB = MakeComboBox(this, GroupBox2, "Approximation_CB", kField, 128, kFieldWidth,
                                  {"Auto", "High", "Middle (text)", "Draft (boxes)"}, 0);
  Label9 = MakeRowLabel(this, GroupBox2, "Label9", "Divide by color", 8, 156, kLabelWidth);
  Media_ByColor =
      MakeComboBox(this, GroupBox2, "Media_ByColor", kField, 156, kFieldWidth,
                   {"No", "On different sheets", "On same sheet", "On same sheet without mix", "Divide by layer"}, 0);
  Label10 = MakeRowLabel(this, GroupBox2, "Label10", "Origin point", 8, 184, kLabelWidth);
  Origin_point =
      MakeComboBox(this, GroupBox2, "Origin_point", kField, 184, kFieldWidth, {"Left-bottom", "Right-bottom"}, 0);
  Label11 = MakeRowLabel(this, GroupBox2, "Label11", "Search for best result", 8, 212, kLabelWidth);
  Genetics_Check = MakeComboBox(this, GroupBox2, "Genetics_Check", kField, 212, kFieldWidth,
                                {"No", "Yes (slower)", "Yes, using search timer", "Yes, use timer+count"}, 0);
  Label12 = MakeRowLabel(this, GroupBox2, "Label12", "Search timer, sec", 8, 240, kLabelWidth);
  Genetics_Time =
      MakeSpinEdit(this, GroupBox2, "Genetics_Time", kField, 240, vtInteger, 0, 0, 3600, 0, false, kFieldWidth);
  Label13 = MakeRowLabel(this, GroupBox2, "Label13", "Search count", 8, 268, kLabelWidth);
  Genetics_NestCount =
      MakeSpinEdit(this, GroupBox2, "Genetics_NestCount", kField, 268, vtInteger, 0, 1, 100, 1, false, kFieldWidth);
}

// "Layout": how the blocks are laid out, and the zero-distance option.
void TNesting2014Fm::BuildLayoutPage() {
  GroupBox3 = MakeGroupBox(this, TabLayout, "GroupBox3", "Layout", 4, 6, kGroupWidth, 236);
  Media_OutLine = MakeCheckBox(this, GroupBox3, "Media_OutLine", "Create bounding box", 8, 20, false, kWide);
  Label14 = MakeRowLabel(this, GroupBox3, "Label14", "Block order", 8, 44, kLabelWidth);
  Orientation_CB = MakeComboBox(this, GroupBox3, "Orientation_CB", kField, 44, kFieldWidth,
                                {"Left -> Right", "Right -> Left", "Bottom -> Top", "Top -> Bottom"}, 0);
  Label15 = MakeRowLabel(this, GroupBox3, "Label15", "Units", 8, 72, kLabelWidth);
  // The position is also the unit number that ecUnitsChange gives to SetSpinEditUnits: 0 for mm, 1
  // for M, 2 for inch.
  ecUnits = MakeComboBox(this, GroupBox3, "ecUnits", kField, 72, kFieldWidth, {"mm", "M", "inch"}, 0);
  Label16 = MakeRowLabel(this, GroupBox3, "Label16", "Distance between blocks", 8, 100, kLabelWidth);
  Orientation_distance =
      MakeSpinEdit(this, GroupBox3, "Orientation_distance", kField, 100, vtFloat, 0, 0, 1000, 100, true, kFieldWidth);
  BlockWindowsSize = MakeCheckBox(this, GroupBox3, "BlockWindowsSize", "Block window size", 8, 128, true, kWide);
  Group_Each_Block = MakeCheckBox(this, GroupBox3, "Group_Each_Block", "Group", 8, 152, false, kWide);
  Label17 = MakeRowLabel(this, GroupBox3, "Label17", "Rotate after nesting", 8, 176, kLabelWidth);
  Horizontal_Origin =
      MakeComboBox(this, GroupBox3, "Horizontal_Origin", kField, 176, kFieldWidth, {"No", "90 deg", "180 deg"}, 0);
  Use_Last_As_Container = MakeCheckBox(this, GroupBox3, "Use_Last_As_Container", "Use last selected shape as container",
                                       8, 206, false, kWide);

  GroupBox4 =
      MakeGroupBox(this, TabLayout, "GroupBox4", "ZERO distance option (experimental)", 4, 250, kGroupWidth, 80);
  Label18 = MakeRowLabel(this, GroupBox4, "Label18", "Tolerance", 8, 20, kLabelWidth);
  DistanceTol = MakeSpinEdit(this, GroupBox4, "DistanceTol", kField, 20, vtFloat, 2, 0.1, 0.5, 0.15, true, kFieldWidth);
  // Steps of 0.05 lead from 0.1 to 0.5 in eight clicks; the start of 0.15 lies one step above the
  // minimum.
  DistanceTol->Increment = 0.05;
  Label19 = MakeRowLabel(this, GroupBox4, "Label19", "Apply to distance less then", 8, 48, kLabelWidth);
  DistanceTolToProcess =
      MakeSpinEdit(this, GroupBox4, "DistanceTolToProcess", kField, 48, vtFloat, 2, 0, 3, 0.99, true, kFieldWidth);
  DistanceTolToProcess->Increment = 0.01;
}

// The preview, the progress, the buttons under it and the timer of an
// unattended run.
void TNesting2014Fm::BuildRunControls() {
  PreviewImage = PlaceControl<TZelkPreviewImage>(this, this, "PreviewImage", 376, 8, 616, 642);
  Dummy = MakeSpinEdit(this, this, "Dummy", 0, 0, vtInteger, 0, 0, 0, 0, false, 10);
  Dummy->SetVisible(false);

  ProgressBar1 = PlaceControl<TProgressBar>(this, this, "ProgressBar1", 8, 628, 360, 17);
  ButtonStop = MakeButton(this, this, "ButtonStop", "Stop", 8, 662, 120);
  ButtonShowOriginal = MakeButton(this, this, "ButtonShowOriginal", "Show original", 134, 662, 120);
  ButtonNestingResultPrev = MakeButton(this, this, "ButtonNestingResultPrev", "<<", 376, 662, 32);
  ButtonNestingResultNext = MakeButton(this, this, "ButtonNestingResultNext", ">>", 412, 662, 32);
  ButtonNestingResultBest = MakeButton(this, this, "ButtonNestingResultBest", "Best (by height)", 450, 662, 120);
  ButtonNestingResultClear = MakeButton(this, this, "ButtonNestingResultClear", "Clear", 576, 662, 75);
  // Only Cancel gets a modal result here; what Apply and OK do is left to their click handlers.
  // The row is listed from left to right, while FormResize places it from the right edge and so
  // goes through it backwards.
  MakeButtonRow(this, this, 755, 662,
                {{ButtonCancel, "ButtonCancel", "Cancel", mrCancel},
                 {ButtonApply, "ButtonApply", "Apply"},
                 {ButtonOK, "ButtonOK", "OK"}});
  ButtonCancel->Cancel = true;
  ButtonOK->Default = true;
  for (TButton* b : {ButtonStop, ButtonShowOriginal, ButtonNestingResultPrev, ButtonNestingResultNext,
                     ButtonNestingResultBest, ButtonNestingResultClear}) {
    b->SetVisible(false);
  }

  Timer1 = Make<TTimer>();
  Timer1->SetName("Timer1");
  Timer1->SetEnabled(false);
  Timer1->SetInterval(1);
}

// The presets-and-settings menu and the per-shape menu of the preview.
void TNesting2014Fm::BuildMenus() {
  PopupMenu1 = Make<TPopupMenu>();
  PopupMenu1->SetName("PopupMenu1");
  Profile1 = MakeItem(this, PopupMenu1->Items(), "Profile1", "Profile");
  Addprofile1 = MakeItem(this, *Profile1, "Addprofile1", "Add profile");
  Deleteprofile1 = MakeItem(this, *Profile1, "Deleteprofile1", "Delete profile");
  Editprofilename1 = MakeItem(this, *Profile1, "Editprofilename1", "Edit profile name");
  Additional1 = MakeItem(this, PopupMenu1->Items(), "Additional1", "Additional");
  ColorSource1 = MakeItem(this, *Additional1, "ColorSource1", "Take color from");
  // The tags 0, 1 and 2 are the values of NestTakeColorFrom itself: TakeColorFrom0Click copies the
  // tag there, and FormActivate checks the item whose number it finds.
  TakeColorFrom0 = MakeItem(this, *ColorSource1, "TakeColorFrom0", "Auto", 0);
  TakeColorFrom1 = MakeItem(this, *ColorSource1, "TakeColorFrom1", "Fill", 1);
  TakeColorFrom2 = MakeItem(this, *ColorSource1, "TakeColorFrom2", "Outline", 2);
  for (TMenuItem* i : {TakeColorFrom0, TakeColorFrom1, TakeColorFrom2}) i->RadioItem = true;
  ShowMessages1 = MakeItem(this, *Additional1, "ShowMessages1", "Show messages");

  PopupMenu2 = Make<TPopupMenu>();
  PopupMenu2->SetName("PopupMenu2");
  // The nest tags of this menu are the bits that go into a shape's UserAttr. One handler therefore
  // serves all these options: OptionGroupMask finds the group, PopupMenu2Popup compares the bits
  // and N0001Click writes them.
  N0001 = MakeItem(this, PopupMenu2->Items(), "N0001", "Process shape", nestProcessShape);
  Approximation1 = MakeItem(this, PopupMenu2->Items(), "Approximation1", "Approximation");
  N0010 = MakeItem(this, *Approximation1, "N0010", "Default", nestApproxDefault);
  N0020 = MakeItem(this, *Approximation1, "N0020", "High", nestApproxHigh);
  N0030 = MakeItem(this, *Approximation1, "N0030", "Middle", nestApproxMiddle);
  N0040 = MakeItem(this, *Approximation1, "N0040", "Low", nestApproxLow);
  FixAngle1 = MakeItem(this, PopupMenu2->Items(), "FixAngle1", "Fix angle");
  N0100 = MakeItem(this, *FixAngle1, "N0100", "Default", nestAngleDefault);
  N0200 = MakeItem(this, *FixAngle1, "N0200", "No", nestAngleNo);
  N0300 = MakeItem(this, *FixAngle1, "N0300", "90", nestAngle90);
  N0400 = MakeItem(this, *FixAngle1, "N0400", "180", nestAngle180);
  N0500 = MakeItem(this, *FixAngle1, "N0500", "360", nestAngle360);
  // It has the tag of N0200 but a handler of its own, so it stays out of the item lists in
  // ConnectEvents and PopupMenu2Popup. In those it would act on the picked shape alone and get a
  // check mark.
  N0200All = MakeItem(this, *FixAngle1, "N0200All", "No to all", nestAngleNo);
  N1000 = MakeItem(this, PopupMenu2->Items(), "N1000", "Use shape as container", nestContainer);
  Nestthiscolorlast1 = MakeItem(this, PopupMenu2->Items(), "Nestthiscolorlast1", "Nest this color last");
  // The tag of the menu itself holds the record index of the picked shape; -1 means that none has
  // been picked yet.
  PopupMenu2->SetTag(-1);
}

void TNesting2014Fm::ConnectEvents() {
  preset_CB->OnChange = [this](TObject* s) { preset_CBChange(s); };
  preset_CB->OnDrawItem = [this](TWinControl* c, int i, Bitmap& item, TOwnerDrawState st) {
    preset_CBDrawItem(c, i, item, st);
  };
  Button1->OnClick = [this](TObject* s) { Button1Click(s); };
  Use_Paper_Size->OnClick = [this](TObject* s) { Use_Paper_SizeClick(s); };
  Genetics_Check->OnChange = [this](TObject* s) { Genetics_CheckChange(s); };
  ecUnits->OnChange = [this](TObject* s) { ecUnitsChange(s); };
  BlockWindowsSize->OnClick = [this](TObject* s) { BlockWindowsSizeClick(s); };
  ButtonApply->OnClick = [this](TObject* s) { ButtonApplyClick(s); };
  ButtonStop->OnClick = [this](TObject* s) { ButtonStopClick(s); };
  ButtonOK->OnClick = [this](TObject* s) { ButtonOKClick(s); };
  ButtonShowOriginal->OnClick = [this](TObject* s) { ButtonShowOriginalClick(s); };
  ButtonNestingResultPrev->OnClick = [this](TObject* s) { ButtonNestingResultPrevClick(s); };
  // Both arrows go to the same handler, so the sender passed on is what tells them apart.
  ButtonNestingResultNext->OnClick = [this](TObject* s) { ButtonNestingResultPrevClick(s); };
  ButtonNestingResultBest->OnClick = [this](TObject* s) { ButtonNestingResultBestClick(s); };
  ButtonNestingResultClear->OnClick = [this](TObject* s) { ButtonNestingResultClearClick(s); };
  Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };
  Addprofile1->OnClick = [this](TObject* s) { Addprofile1Click(s); };
  Deleteprofile1->OnClick = [this](TObject* s) { Deleteprofile1Click(s); };
  Editprofilename1->OnClick = [this](TObject* s) { Editprofilename1Click(s); };
  for (TMenuItem* i : {TakeColorFrom0, TakeColorFrom1, TakeColorFrom2}) {
    i->OnClick = [this](TObject* s) { TakeColorFrom0Click(s); };
  }
  ShowMessages1->OnClick = [this](TObject* s) { ShowMessages1Click(s); };
  PopupMenu2->OnPopup = [this](TObject* s) { PopupMenu2Popup(s); };
  for (TMenuItem* i : {N0001, N0010, N0020, N0030, N0040, N0100, N0200, N0300, N0400, N0500, N1000}) {
    i->OnClick = [this](TObject* s) { N0001Click(s); };
  }
  N0200All->OnClick = [this](TObject* s) { N0200AllClick(s); };
  Nestthiscolorlast1->OnClick = [this](TObject* s) { Nestthiscolorlast1Click(s); };
  PreviewImage->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    PreviewImageMouseDown(s, b, sh, x, y);
  };
  PreviewImage->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { PreviewImageMouseMove(s, sh, x, y); };
  PreviewImage->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    PreviewImageMouseUp(s, b, sh, x, y);
  };
  PreviewImage->OnMouseEnter = [this](TObject* s) { PreviewImageMouseEnter(s); };
  PreviewImage->OnMouseLeave = [this](TObject* s) { PreviewImageMouseLeave(s); };
  Run.Nest.NestProgressBar = [this](int32_t position) { ProgressBar1->SetPosition(position); };

  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnMouseWheel = [this](TObject* s, TShiftState sh, int d, int x, int y, bool& h) {
    FormMouseWheel(s, sh, d, x, y, h);
  };
  OnResize = [this](TObject* s) { FormResize(s); };
}

// Sets the file names that the preset and settings code relies on, so it has to run before
// LoadSettings. The preset file has one section for each preset with the values of the pages; the
// config file has the chosen preset and the settings of PopupMenu1, which belong to no preset.
void TNesting2014Fm::FormCreate(TObject*) {
  SetToolWindowStyle(*this, ToolWindowHeight::KeepWindowGrowOne);
  Run.NestRunning = false;
  const std::string folder = "C:\\Zelk\\Zelk6\\ini\\" + std::string(ClassName()) + "\\";
  Run.NestPresetFile = folder + "preset.ini";
  Run.NestConfigFile = folder + "config.ini";
}

// ReloadPresets comes first because it empties the list and leaves nothing chosen; only then can
// the choice kept in the config file be restored. If that chooses nothing, the first preset is
// taken, and preset_CBChange loads its values into the pages. With no presets at all, no values
// are loaded.
void TNesting2014Fm::LoadSettings() {
  ReloadPresets();
  StoreFormControls(preset_CB, 0, Run.NestConfigFile);
  if (preset_CB->Items().Count() > 0 && preset_CB->ItemIndex() < 0) preset_CB->SetItemIndex(0);
  preset_CBChange(this);
  ecUnitsChange(this);
  PageControl1->SetActivePageIndex(0);
  Run.NestResultShown = false;
  if (Run.NestShapes) FillPreviewImage(*Run.NestShapes, true);
}

// Activation can come more than once, so the check marks are refreshed each time, while
// NestLoadTried lets the shapes be loaded only once. Loading also waits until the form is modal
// and has shapes. The flag is set before LoadNestShapes, so a failed attempt is not repeated at
// the next activation.
void TNesting2014Fm::FormActivate(TObject*) {
  const int32_t from = Run.Nest.NestTakeColorFrom;
  TakeColorFrom0->Checked = from == 0;
  TakeColorFrom1->Checked = from == 1;
  TakeColorFrom2->Checked = from == 2;
  ShowMessages1->Checked = Run.NestShowMessages;
  if (Run.NestLoadTried || !Modal() || !Run.NestShapes) return;
  Run.NestLoadTried = true;
  LoadNestShapes(Run.Nest, *Run.NestShapes);
  if (Run.Nest.NestErrorFlag) {
    NestFailure(TranslateText("Error converting shapes to curves! Try to convert to curves manually.") + "\n" +
                    TranslateText("Unable to proceed."),
                Run.Nest.NestFailure);
    Timer1->SetEnabled(true);
    return;
  }
  // From here on FormResize fills the preview again. After a failed load the flag is not set, and
  // a resize only drops the picture.
  Run.NestShapesLoaded = true;
  FillPreviewImage(*Run.NestShapes, true);
}

// The bool is left as it came, so closing is not refused here even while a run is going; the run
// is only told to stop.
void TNesting2014Fm::FormCloseQuery(TObject*, bool&) {
  // A run still going when the window closes stops at once.
  if (!Run.NestRunning) return;
  Run.Nest.NestStopFlag = true;
  Run.Nest.NestAbortFlatten = true;
  Run.Nest.LumraParameters.G_Mut = 1;
  Run.Nest.LumraParameters.G_NestCount = 1;
}

// Nothing here asks how the dialog was closed, so Cancel keeps the values of the pages just as OK
// does. With no preset chosen they go to a section called "New", which ReloadPresets lists the
// next time.
void TNesting2014Fm::FormClose(TObject*, TCloseAction&) {
  StoreFormControls(preset_CB, sfWrite, Run.NestConfigFile);
  SavePreset(preset_CB->Text().empty() ? std::string("New") : preset_CB->Text());
}

void TNesting2014Fm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) {
    // Clearing the key marks Esc as used, so that it is not handled a second time.
    key = 0;
    SetModalResult(mrCancel);
  }
}

// A negative delta, the wheel turned towards the user, is passed on as true. The preview gets
// every turn, but the event counts as handled only while the mouse is over it.
void TNesting2014Fm::FormMouseWheel(TObject*, TShiftState, int delta, int, int, bool& handled) {
  PreviewImage->SendWheel(delta < 0);
  handled = PreviewImage->prMouseIn;
}

void TNesting2014Fm::FormResize(TObject*) {
  // The preview takes what the window grows by; the rows below it keep to
  // the bottom, the dialog's buttons to the right. Designed pixels are
  // scaled as the form is (its left margin is 8 designed pixels).
  if (!PreviewImage) return;
  // The left edge of PageControl1 is not moved here, so it gives the scale. At 150 percent it is
  // 12, the scale is 1.5, and px(39) is 58.5 + 0.5, cut to 59.
  const double scale = PageControl1->Left() / 8.0;
  auto px = [scale](int designed) { return static_cast<int>(designed * scale + 0.5); };
  const int w = ClientWidth(), h = ClientHeight();
  // At the designed client size of 1000 x 700 the row comes to 700 - 39 = 661, and the preview
  // gets 1000 - 376 - 8 = 616 by 661 - 12 - 8 = 641. The lower limit of 50 keeps its size positive
  // in a very small window.
  const int rowTop = h - px(39);
  PreviewImage->SetBounds(PreviewImage->Left(), PreviewImage->Top(), std::max(w - PreviewImage->Left() - px(8), 50),
                          std::max(rowTop - px(12) - PreviewImage->Top(), 50));
  for (TButton* b : {ButtonStop, ButtonShowOriginal, ButtonNestingResultPrev, ButtonNestingResultNext,
                     ButtonNestingResultBest, ButtonNestingResultClear}) {
    b->SetTop(rowTop);
  }
  int right = w - px(8);
  // Placed from the right edge inwards: OK ends 8 designed pixels from the edge, and Apply and
  // Cancel each end 6 before the button placed last.
  for (TButton* b : {ButtonOK, ButtonApply, ButtonCancel}) {
    b->SetBounds(right - b->Width(), rowTop, b->Width(), b->Height());
    right -= b->Width() + px(6);
  }
  ProgressBar1->SetTop(rowTop - px(34));
  // The picture is made again at the new size.
  PreviewImage->Picture.reset();
  if (Run.NestShapesLoaded && Run.NestShapes) FillPreviewImage(*Run.NestShapes, true);
}

// --- Presets ---

void TNesting2014Fm::ReloadPresets() {
  preset_CB->Items().Clear();
  for (const std::string& name : ReadIniSections(Run.NestPresetFile)) preset_CB->Items().Add(name);
  // Nothing is chosen on return, so each caller has to pick an item itself.
  preset_CB->SetItemIndex(-1);
}

// Only the controls on the pages are written; the preset list lies outside PageControl1 and goes
// to the config file in FormClose.
void TNesting2014Fm::SavePreset(const std::string& name) {
  StoreFormControls(PageControl1, sfWrite, Run.NestPresetFile, name);
}

// After loading the chosen preset it calls the handlers whose effects depend on the loaded values:
// the border style, the enabled search fields and the units. With an empty text no preset is read,
// but these still bring the form in line with its controls. The values shown before are not saved
// here.
void TNesting2014Fm::preset_CBChange(TObject*) {
  if (!preset_CB->Text().empty()) StoreFormControls(PageControl1, 0, Run.NestPresetFile, preset_CB->Text());
  BlockWindowsSizeClick(this);
  Genetics_CheckChange(this);
  // The fields follow the preset's unit.
  ecUnitsChange(this);
}

void TNesting2014Fm::Addprofile1Click(TObject*) {
  // The new preset is a copy of what the pages show, since SavePreset writes their present values,
  // so nothing has to be loaded once it is chosen. With "Wood" chosen the proposed name is "Wood
  // (new)".
  std::string name = preset_CB->Text() + " (new)";
  {
    NormalStyleScope normal(this);
    if (!InputQuery(kZelkCaption, TranslateText("Preset name"), name)) return;
  }
  // Trimming comes before the test, so a name made of spaces counts as empty and nothing is saved.
  name = Trim(name);
  if (name.empty()) return;
  SavePreset(name);
  // A name the list has already is chosen, not listed twice.
  int index = -1;
  for (int i = 0; i < preset_CB->Items().Count(); ++i) {
    if (SameText(preset_CB->Items()[i], name)) index = i;
  }
  if (index < 0) {
    preset_CB->Items().Add(name);
    index = preset_CB->Items().Count() - 1;
  }
  preset_CB->SetItemIndex(index);
}

void TNesting2014Fm::Deleteprofile1Click(TObject*) {
  const std::string name = preset_CB->Text();
  if (name.empty()) return;
  if (IniFile::Load(Run.NestPresetFile).SectionExists(name)) {
    UpdateIni(Run.NestPresetFile, [&](IniFile& ini) { ini.EraseSection(name); });
  }
  ReloadPresets();
  preset_CB->SetItemIndex(preset_CB->Items().Count() > 0 ? 0 : -1);
}

// Renames by changing the section's header line in the text of the file. The section keeps its
// values and its place among the others, so the old list position still points to it after
// ReloadPresets.
void TNesting2014Fm::Editprofilename1Click(TObject*) {
  const std::string old = preset_CB->Text();
  const int index = preset_CB->ItemIndex();
  if (old.empty() || index < 0) return;
  std::string name = old;
  {
    NormalStyleScope normal(this);
    if (!InputQuery(kZelkCaption, TranslateText("Preset name"), name)) return;
  }
  name = Trim(name);
  if (name.empty()) return;
  // Another preset of that name would leave two sections of one name, the
  // second never read again.
  if (!SameText(name, old) && IniFile::Load(Run.NestPresetFile).SectionExists(name)) {
    // A change of case alone, as from "wood" to "Wood", does not end up here: SameText takes both
    // for one name, and the section found would be the preset itself.
    NormalStyleScope normal(this);
    ZelkMessageBox(TranslateText("A preset of this name exists."), MB_OK | MB_ICONWARNING);
    return;
  }
  const std::string path = MapPath(Run.NestPresetFile).string();
  if (const std::optional<std::string> text = ReadTextFile(path)) {
    std::vector<std::string> lines = SplitLines(*text);
    for (std::string& line : lines) {
      // The header has to match exactly, and the break limits the change to the first match.
      if (line == "[" + old + "]") {
        line = "[" + name + "]";
        break;
      }
    }
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    if (!WriteFileAtomic(path, out)) {
      NormalStyleScope normal(this);
      ReportUnableToProceed(Run.NestPresetFile);
      return;
    }
  }
  ReloadPresets();
  // The position is limited to the list as just read: with index 4 and three presets, item 2 is
  // chosen. An empty list gets -1.
  preset_CB->SetItemIndex(preset_CB->Items().Count() > 0 ? std::min(index, preset_CB->Items().Count() - 1) : -1);
}

void TNesting2014Fm::preset_CBDrawItem(TWinControl*, int index, Bitmap& item, TOwnerDrawState state) {
  // odComboBoxEdit marks the closed box, not a row of the open list; the closed box is not painted
  // as chosen.
  const bool chosen = (state & odSelected) != 0 && (state & odComboBoxEdit) == 0;
  FillListItem(item, chosen);
  // Without a valid item only the background is painted.
  if (index < 0 || index >= preset_CB->Items().Count()) return;
  DrawCaptionOverName(item, preset_CB->Font(), chosen, 5, item.Height() / 2, TranslateText("Preset"),
                      preset_CB->Items()[index]);
}

void TNesting2014Fm::Button1Click(TObject*) {
  // Under the button, where the mouse is.
  int x = Left() + (Width() - ClientWidth()) / 2 + Button1->Left();
  // Popup is given a position built from the window's corner, so the frame has to be added. With a
  // width of 1016 for 1000 inside, the border is 8; with a height of 739 for 700 inside, the
  // caption and upper border take 39 - 8 = 31. A button at (330, 8) that is 40 high puts the menu
  // at 8 + 330 = 338 and 31 + 8 + 40 = 79 from the corner.
  int y = Top() + (Height() - ClientHeight()) - (Width() - ClientWidth()) / 2 + Button1->Top() + Button1->Height();
  PopupMenu1->Popup(x, y);
}

// --- Settings ---

void TNesting2014Fm::TakeColorFrom0Click(TObject* sender) {
  auto* item = As<TMenuItem>(static_cast<TComponent*>(sender));
  if (!item) return;
  Run.Nest.NestTakeColorFrom = static_cast<int32_t>(item->Tag());
  // Written at once and not on closing, as this setting is no control that StoreFormControls is
  // given.
  IniWriteInteger(Run.NestConfigFile, "Form", "TakeColorFrom", Run.Nest.NestTakeColorFrom);
  for (TMenuItem* i : {TakeColorFrom0, TakeColorFrom1, TakeColorFrom2}) i->Checked = i == item;
}

void TNesting2014Fm::ShowMessages1Click(TObject*) {
  ShowMessages1->Checked = !ShowMessages1->Checked;
  IniWriteInteger(Run.NestConfigFile, "Form", "ShowMessages", ShowMessages1->Checked ? 1 : 0);
  Run.NestShowMessages = ShowMessages1->Checked;
}

void TNesting2014Fm::NestMessage(const std::string& text, unsigned flags) {
  if (!Run.NestShowMessages) return;
  NormalStyleScope normal(this);
  ZelkMessageBox(text, flags);
}

// With messages switched off the failure is not dropped, as NestMessage drops its text, but handed
// to SetToolFailure. The reason goes there if there is one, otherwise the text.
void TNesting2014Fm::NestFailure(const std::string& text, const std::string& reason) {
  if (!Run.NestShowMessages) {
    SetToolFailure(reason.empty() ? text : reason);
    return;
  }
  NormalStyleScope normal(this);
  ReportFailure(text, reason);
}

// --- Controls ---

void TNesting2014Fm::ecUnitsChange(TObject*) {
  const int unit = ecUnits->ItemIndex();
  if (unit < 0) return;
  SetSpinEditUnits(this, unit, 0);
  // The two extra decimals are added to what SetSpinEditUnits leaves in the fields, so this loop
  // has to come after it.
  for (TZelkSpinEdit* e : {Distance, DistanceTol, DistanceTolToProcess}) {
    e->Decimal = static_cast<uint8_t>(e->Decimal + 2);
    e->SetValue(e->Value());
    e->Invalidate();
  }
}

// Works on the position in the list: 2 enables the timer field, 3 the timer and the count; with 0,
// 1 or nothing chosen both are disabled.
void TNesting2014Fm::Genetics_CheckChange(TObject*) {
  const int i = Genetics_Check->ItemIndex();
  Genetics_Time->SetEnabled(i == 2 || i == 3);
  Genetics_NestCount->SetEnabled(i == 3);
}

void TNesting2014Fm::BlockWindowsSizeClick(TObject*) {
  BorderStyle = BlockWindowsSize->Checked() ? TBorderStyle::bsSingle : TBorderStyle::bsSizeable;
}

void TNesting2014Fm::Use_Paper_SizeClick(TObject*) {
  Media_Width->SetEnabled(!Use_Paper_Size->Checked());
  Media_Height->SetEnabled(!Use_Paper_Size->Checked());
}

TNestDialogValues TNesting2014Fm::DialogValues() const {
  // A list with nothing chosen has the position -1, which is passed on as 0, its first choice, so
  // the values never hold a negative position.
  auto index = [](const TComboBox* c) { return std::max(c->ItemIndex(), 0); };
  TNestDialogValues v;
  v.Media_Width = Media_Width->Value();
  v.Media_Height = Media_Height->Value();
  v.Use_Paper_Size = Use_Paper_Size->Checked();
  v.Margin = Margin->Value();
  v.Padding = Padding->Value();
  v.Distance = Distance->Value();
  v.Inside_Check = Inside_Check->Checked();
  v.Fitting_CB = index(Fitting_CB);
  v.Rotate_90 = index(Rotate_90);
  v.Approximation_CB = index(Approximation_CB);
  v.Media_ByColor = index(Media_ByColor);
  v.Origin_point = index(Origin_point);
  v.Genetics_Check = index(Genetics_Check);
  v.Genetics_Time = Genetics_Time->ValueInteger();
  v.Genetics_NestCount = Genetics_NestCount->ValueInteger();
  v.Media_OutLine = Media_OutLine->Checked();
  v.Orientation_CB = index(Orientation_CB);
  v.Orientation_distance = Orientation_distance->Value();
  v.Group_Each_Block = Group_Each_Block->Checked();
  v.Horizontal_Origin = index(Horizontal_Origin);
  v.Use_Last_As_Container = Use_Last_As_Container->Checked();
  v.DistanceTol = DistanceTol->Value();
  v.DistanceTolToProcess = DistanceTolToProcess->Value();
  return v;
}

// --- The preview and the options per shape ---

void TNesting2014Fm::PreviewImageMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  // NestMouseMoved tells a click from a drag: pressing clears it, any move sets it, and
  // PreviewImageMouseUp picks a shape only if it is still clear. A single move event between press
  // and release makes it a drag.
  Run.NestMouseMoved = false;
}

void TNesting2014Fm::PreviewImageMouseMove(TObject*, TShiftState, int, int) { Run.NestMouseMoved = true; }

void TNesting2014Fm::PreviewImageMouseEnter(TObject*) {
  if (!ButtonOK->Focused() && Dummy->CanFocus()) Dummy->SetFocus();
  // FormMouseWheel reads this flag to decide whether a turn of the wheel belongs to the preview.
  PreviewImage->prMouseIn = true;
}

void TNesting2014Fm::PreviewImageMouseLeave(TObject*) { PreviewImage->prMouseIn = false; }

void TNesting2014Fm::PreviewImageMouseUp(TObject*, TMouseButton, TShiftState, int x, int y) {
  // The options of a shape stay as they are while a run reads them.
  if (Run.NestMouseMoved || Run.NestRunning) return;
  try {
    const int32_t picked = PreviewImage->GetSelectedShape(10);
    TZelkPreviewShapes& preview = PreviewImage->Shapes;
    // Two numberings meet here: picked is a position among the drawn shapes, while Index leads to
    // the record in NestRecords. The menu works on records, so the second is what goes into its
    // tag. If it is negative, no menu opens.
    const int32_t pickedIndex = picked >= 0 ? preview.Shape[static_cast<size_t>(picked)].Index : -1;
    const TNestRecords& records = Run.Nest.NestRecords;
    for (int32_t i = 0; i < preview.Count && i < static_cast<int32_t>(preview.Shape.size()); ++i) {
      TZelkPreviewShape& shape = preview.Shape[static_cast<size_t>(i)];
      const bool container =
          shape.Index >= 0 && shape.Index < records.Count &&
          (records.Shape[static_cast<size_t>(shape.Index)].UserAttr & nestContainerMask) == nestContainer;
      // Each path gets its width anew, which also removes the mark of the pick before: 3 for the
      // picked shape and for a container, 1 for the rest.
      for (TZelkPreviewPath& path : shape.Path) path.PenWidth = i == picked || container ? 3 : 1;
    }
    PreviewImage->DrawShapes();
    if (pickedIndex >= 0) {
      PopupMenu2->SetTag(pickedIndex);
      const int left = Left() + (Width() - ClientWidth()) / 2 + PreviewImage->Left() + x;
      const int top = Top() + (Height() - ClientHeight()) - (Width() - ClientWidth()) / 2 + PreviewImage->Top() + y;
      PopupMenu2->Popup(left, top);
      // Drawn once more because a click in the menu can have changed the preview through
      // N0001Click.
      PreviewImage->DrawShapes();
    }
    DrawNestStatus();
  } catch (const HostError&) {
    // A pick on a shape gone from the document leaves the preview as it
    // was.
  }
}

// The tag keeps the last pick even if the records have changed since, so it is tested against the
// present count at each use. Callers must take -1 as no shape.
int32_t TNesting2014Fm::PickedShape() const {
  const int32_t i = static_cast<int32_t>(PopupMenu2->Tag());
  return i >= 0 && i < Run.Nest.NestRecords.Count ? i : -1;
}

// One menu serves all the shapes, so its check marks are set from the picked shape's UserAttr each
// time it opens. An item is checked when the bits of its group equal its tag.
void TNesting2014Fm::PopupMenu2Popup(TObject*) {
  const int32_t i = PickedShape();
  if (i < 0) return;
  const int32_t attr = Run.Nest.NestRecords.Shape[static_cast<size_t>(i)].UserAttr;
  for (TMenuItem* item : {N0001, N0010, N0020, N0030, N0040, N0100, N0200, N0300, N0400, N0500, N1000}) {
    const int32_t mask = OptionGroupMask(item->Tag());
    item->Checked = (attr & mask) == item->Tag();
  }
}

// Clears the bits of the item's group and puts its tag in their place, so one option replaces
// another of its group and the other groups stay as they are. It toggles the check mark that
// PopupMenu2Popup has set, so a click on an option already chosen leaves the group at 0.
void TNesting2014Fm::N0001Click(TObject* sender) {
  auto* item = As<TMenuItem>(static_cast<TComponent*>(sender));
  const int32_t i = PickedShape();
  if (!item || i < 0 || Run.NestRunning) return;
  TNestRecords& records = Run.Nest.NestRecords;
  int32_t& attr = records.Shape[static_cast<size_t>(i)].UserAttr;
  item->Checked = !item->Checked;
  const int32_t mask = OptionGroupMask(item->Tag());
  attr = (attr & ~mask) | (item->Checked ? static_cast<int32_t>(item->Tag()) : 0);
  // At most one shape is the container: if shape 5 becomes it, the container bits of all the
  // others are cleared.
  if ((attr & nestContainerMask) == nestContainer) {
    for (int32_t k = 0; k < records.Count; ++k) {
      if (k != i) records.Shape[static_cast<size_t>(k)].UserAttr &= ~nestContainerMask;
    }
  }
  if (Run.NestShapes) FillPreviewImage(*Run.NestShapes, false);
}

void TNesting2014Fm::N0200AllClick(TObject*) {
  if (Run.NestRunning) return;
  // Only the angle bits change; the process, approximation and container options of the shapes are
  // kept.
  for (TNestOneRec& r : Run.Nest.NestRecords.Shape) r.UserAttr = (r.UserAttr & ~nestAngleMask) | nestAngleNo;
}

void TNesting2014Fm::Nestthiscolorlast1Click(TObject*) {
  const int32_t i = PickedShape();
  if (i < 0 || Run.NestRunning) return;
  // The color is what is kept, not the shape's index.
  Run.Nest.NestColorOrder.LastColorToNest = Run.Nest.NestRecords.Shape[static_cast<size_t>(i)].Original.Color;
}

}  // namespace zelk
