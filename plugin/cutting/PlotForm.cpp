// The cut/plot dialog: its controls, its settings files and presets, the
// colour list, the layout fields and the sheet preview, and the plotter
// parameters. The run is in PlotFormRun.cpp, the launcher in
// PlotFormLauncher.cpp.

#include "plugin/cutting/PlotForm.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/base/IniFile.h"
#include "platform/base/NumberFormat.h"
#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Graphics.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostPage.h"
#include "platform/spool/PrintSpooler.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Options.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/cutting/PlotAdvForm.h"
#include "plugin/cutting/PlotFormCommon.h"
#include "plugin/cutting/PlotPreviewForm.h"

namespace zelk {

using namespace plotform;

namespace {

// TCMXRect lists its members as Left, Right, Bottom, Top, so the braces must follow that order and
// not the more common left, top, right, bottom.
TCMXRect LayoutAsRect(const TPlotState& state) {
  const TLayoutRect& l = state.LayoutRect;
  return TCMXRect{l.Left, l.Right, l.Bottom, l.Top};
}

// Lengths the dialog stores from decimal fields (a page size of 215.9 mm, a
// value typed in metres or inches) are taken in whole millimetres, rather
// than falling back to the default as an integer read of a fraction would.
int32_t ReadWholeMm(const IniFile& ini, const std::string& section, const char* key, int32_t def) {
  // The value is read as a float and cut towards zero, so 215.9 gives 215 and 0.5 gives 0. NaN,
  // infinity and anything that would not fit an int32_t give def, which keeps the cast defined.
  const double v = ini.ReadFloat(section, key, def);
  return std::isfinite(v) && std::fabs(v) < 2147483647.0 ? static_cast<int32_t>(Trunc(v)) : def;
}

// The float text of truncate(value x 100) / 100.
std::string Hundredths(double value) { return FloatToStr(static_cast<double>(Trunc(value * 100)) / 100); }

}  // namespace

// --- the dialog ---

TDorvexFm4::TDorvexFm4(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "DorvexFm4", .caption = kZelkCaption, .clientWidth = 664, .clientHeight = 440});

  // The pages come first because the group boxes are placed on them, and the group boxes before
  // their own fields. The names given to the Prepress controls matter beyond this function:
  // LoadPlotterSettings reads preset keys with the same spelling, such as SortCombo, RollDownVal
  // and CropMarkCB.
  PageControl1 = PlaceControl<TPageControl>(this, this, "PageControl1", 8, 8, 340, 380);
  TabMain = MakeTabSheet(this, PageControl1, "TabMain", "Main");
  TabLayout = MakeTabSheet(this, PageControl1, "TabLayout", "Layout");
  TabColor = MakeTabSheet(this, PageControl1, "TabColor", "Color");
  TabPrepress = MakeTabSheet(this, PageControl1, "TabPrepress", "Prepress");
  TabOptions = MakeTabSheet(this, PageControl1, "TabOptions", "Options");
  PageControl1->SetActivePage(TabMain);

  // Main.
  GBPlotter = MakeGroupBox(this, TabMain, "GBPlotter", "Plotter", 8, 8, 316, 196);
  Label1 = MakeLabel(this, GBPlotter, "Label1", "Printer", 8, 20);
  // Printer and preset lists start empty with nothing selected; SetupPlotForm fills both.
  PrinterName = MakeComboBox(this, GBPlotter, "PrinterName", 8, 36, 210, {}, -1);
  ButtonPrinterParameters = MakeButton(this, GBPlotter, "ButtonPrinterParameters", "Parameters", 226, 34, 82);
  SaveToFile = MakeCheckBox(this, GBPlotter, "SaveToFile", "Print to file", 8, 64, false);
  Label2 = MakeLabel(this, GBPlotter, "Label2", "Preset", 8, 92);
  ProfileName = MakeComboBox(this, GBPlotter, "ProfileName", 8, 108, 210, {}, -1);
  ButtonProfileAdd = MakeButton(this, GBPlotter, "ButtonProfileAdd", "Add", 226, 106, 40);
  ButtonProfileDelete = MakeButton(this, GBPlotter, "ButtonProfileDelete", "Delete", 268, 106, 40);
  profD = MakeLabel(this, GBPlotter, "profD", "", 8, 138, 300);
  profD->AutoSize = false;
  profD->WordWrap = true;
  profD->SetHeight(50);

  GBCommands = MakeGroupBox(this, TabMain, "GBCommands", "Commands", 8, 212, 316, 60);
  ButtonRollDown = MakeButton(this, GBCommands, "ButtonRollDown", "Roll down", 8, 22, 90);
  RollDownValue = MakeSpinEdit(this, GBCommands, "RollDownValue", 104, 24, vtFloat, 0, 0, 25000, 0, true);
  ButtonGoToOrigin = MakeButton(this, GBCommands, "ButtonGoToOrigin", "Go to origin", 210, 22, 98);

  // Layout.
  Label3 = MakeRowLabel(this, TabLayout, "Label3", "Alignment", 8, 8);
  // The order of the items is fixed by the switch in AlignCBChange. Index 5, "no", is also set by
  // PreviewSheetMouseMove, and indices 0 and 1 by ButtonPrinterParametersClick.
  AlignCB = MakeComboBox(this, TabLayout, "AlignCB", 130, 8, 190,
                         {"left bottom", "right-bottom", "center", "left top", "right top", "no", "center bottom"}, 1);
  Label4 = MakeRowLabel(this, TabLayout, "Label4", "Offset X, mm", 8, 40);
  PositionDX = MakeSpinEdit(this, TabLayout, "PositionDX", 130, 40, vtFloat, 0, 0, 2000, 0, true);
  Label5 = MakeRowLabel(this, TabLayout, "Label5", "Offset Y, mm", 8, 68);
  PositionDY = MakeSpinEdit(this, TabLayout, "PositionDY", 130, 68, vtFloat, 0, 0, 20000, 0, true);
  Label6 = MakeRowLabel(this, TabLayout, "Label6", "Width", 8, 104);
  SizeW = MakeSpinEdit(this, TabLayout, "SizeW", 130, 104, vtFloat, 3, 0, 0, 0, true, 100);
  Label7 = MakeRowLabel(this, TabLayout, "Label7", "Height", 8, 132);
  SizeH = MakeSpinEdit(this, TabLayout, "SizeH", 130, 132, vtFloat, 3, 0, 0, 0, true, 100);
  Label8 = MakeRowLabel(this, TabLayout, "Label8", "Scale, %", 8, 168);
  // The scales are percentages, not lengths, so they stay out of unit conversion; PreviewParams
  // divides them by 100.
  SizeWScale = MakeSpinEdit(this, TabLayout, "SizeWScale", 130, 168, vtFloat, 2, 10, 200, 100, false);
  SizeHScale = MakeSpinEdit(this, TabLayout, "SizeHScale", 216, 168, vtFloat, 2, 10, 200, 100, false);
  SizeScaleLock = MakeCheckBox(this, TabLayout, "SizeScaleLock", "lock", 130, 196, true, 80);
  Label9 = MakeRowLabel(this, TabLayout, "Label9", "Pass count", 8, 228);
  PassC = MakeSpinEdit(this, TabLayout, "PassC", 130, 228, vtInteger, 0, 1, 10, 1, false);

  // Color.
  ListColor = PlaceControl<TListView>(this, TabColor, "ListColor", 8, 8, 316, 336);
  ListColor->Checkboxes = true;
  ListColor->RowSelect = true;
  ListColor->ViewStyle = TViewStyle::vsReport;
  ListColor->AddColumn("Color", 70);
  ListColor->AddColumn("Width", 80);
  ListColor->AddColumn("Height", 80);
  ListColor->AddColumn("Sbp count", 70);
  ColorImages = Make<TImageList>();
  ColorImages->SetName("ColorImages");
  ListColor->SmallImages = ColorImages;

  // Prepress.
  GBPrepress = MakeGroupBox(this, TabPrepress, "GBPrepress", "Prepress", 8, 8, 316, 156);
  Label10 = MakeRowLabel(this, GBPrepress, "Label10", "Curve quality", 8, 20, 100);
  // Five choices, matching the clamp to 0..4 in LoadPlotterSettings. The sorting and first-point
  // lists have three each and are clamped to 0..2; adding an item means widening its clamp too.
  CurveQualityCombo = MakeComboBox(this, GBPrepress, "CurveQualityCombo", 120, 20, 188,
                                   {"high", "good", "normal", "bad", "draft"}, 1);
  Label11 = MakeRowLabel(this, GBPrepress, "Label11", "Sorting", 8, 48, 100);
  SortCombo = MakeComboBox(this, GBPrepress, "SortCombo", 120, 48, 120, {"no", "block", "block with optimization"}, 0);
  SortBlockHeight = MakeSpinEdit(this, GBPrepress, "SortBlockHeight", 246, 48, vtFloat, 0, 0, 1000, 100, true, 62);
  Label12 = MakeRowLabel(this, GBPrepress, "Label12", "First point", 8, 76, 100);
  ChangeFirstPointCombo = MakeComboBox(this, GBPrepress, "ChangeFirstPointCombo", 120, 76, 120,
                                       {"do not change", "change by angle", "change by distance"}, 0);
  ChangeFirstPointAngleCombo =
      MakeComboBox(this, GBPrepress, "ChangeFirstPointAngleCombo", 246, 76, 62, {"Auto", "0", "90"}, 0);
  CloseCurve = MakeCheckBox(this, GBPrepress, "CloseCurve", "Close", 8, 112, false, 100);
  CloseCurveVal = MakeSpinEdit(this, GBPrepress, "CloseCurveVal", 120, 108, vtFloat, 2, 0, 5, 0, true);
  CloseCurveVal->Increment = 0.1;

  GBOutput = MakeGroupBox(this, TabPrepress, "GBOutput", "Output", 8, 170, 316, 176);
  CheckMedia = MakeCheckBox(this, GBOutput, "CheckMedia", "Check before cut", 8, 20, false, 300);
  DrawDots = MakeCheckBox(this, GBOutput, "DrawDots", "Draw dots", 8, 42, false, 300);
  MarkPlot = MakeCheckBox(this, GBOutput, "MarkPlot", "Mark plotted", 8, 64, false, 300);
  RollDown = MakeCheckBox(this, GBOutput, "RollDown", "Roll down", 8, 88, false, 100);
  RollDownVal = MakeSpinEdit(this, GBOutput, "RollDownVal", 120, 86, vtFloat, 0, 0, 1000, 0, true);
  Label13 = MakeRowLabel(this, GBOutput, "Label13", "Crop marks", 8, 114, 100);
  CropMarkCB = MakeComboBox(this, GBOutput, "CropMarkCB", 120, 114, 120, {"No", "Roland GX"}, 0);
  Mirror = MakeCheckBox(this, GBOutput, "Mirror", "Mirror", 8, 146, false, 100);

  // Options.
  Label14 = MakeRowLabel(this, TabOptions, "Label14", "Units", 8, 8, 100);
  // The index is the unit code used throughout the dialog and stored by StoreConfig: 0 for mm, 1
  // for metres, 2 for inches.
  epUnits = MakeComboBox(this, TabOptions, "epUnits", 120, 8, 100, {"mm", "M", "inch"}, 0);
  WriteLOGS = MakeCheckBox(this, TabOptions, "WriteLOGS", "Write logs (c:\\Zelk\\logs)", 8, 40, false, 300);
  ShowDuplicates =
      MakeCheckBox(this, TabOptions, "ShowDuplicates", "Show duplicates (restart function)", 8, 64, false, 300);

  // The sheet preview.
  GBPreview = PlaceControl<TPanel>(this, this, "GBPreview", 356, 8, 300, 380);
  PreviewSheet = PlaceControl<TImage>(this, GBPreview, "PreviewSheet", 4, 4, 292, 336);
  DrawHH = MakeButton(this, GBPreview, "DrawHH", "Knife way", 4, 348, 90);
  SpeedButton1 = PlaceControl<TSpeedButton>(this, GBPreview, "SpeedButton1", 270, 349, 23, 22);
  SpeedButton1->SetHint("Large preview");
  SpeedButton1->ShowHint = true;

  // Bottom row.
  PlotMenu = Make<TPopupMenu>();
  PlotMenu->SetName("PlotMenu");
  ContourCutStart = Make<TMenuItem>();
  ContourCutStart->SetName("ContourCutStart");
  ContourCutStart->SetCaption("Contour cutting with manual positioning");
  PlotMenu->Items().Add(ContourCutStart);

  // The row assigns the three button members, so nothing may use ButtonPLOT or ButtonClose before
  // this call.
  MakeButtonRow(this, this, 8, 400,
                {{ButtonPLOT, "ButtonPLOT", "Cut/Plot", mrOk, 100},
                 {ButtonClose, "ButtonClose", "Close", mrCancel},
                 {ButtonPrintPreview, "ButtonPrintPreview", "Preview"}});
  ButtonPLOT->Style = TButtonStyle::bsSplitButton;
  ButtonPLOT->DropDownMenu = PlotMenu;
  ButtonClose->Cancel = true;
  CloseAfterPrint = MakeCheckBox(this, this, "CloseAfterPrint", "Close after cutting", 280, 404, true, 160);
  ProgressBar1 = PlaceControl<TProgressBar>(this, this, "ProgressBar1", 448, 404, 208, 17);
  ErrorLabel = MakeLabel(this, this, "ErrorLabel", "", 356, 424, 300);
  {
    TFont f = ErrorLabel->Font();
    f.Color = clRed;
    f.Style = fsBold;
    ErrorLabel->ParentFont = false;
    ErrorLabel->SetFont(f);
  }

  // Events.
  PrinterName->OnKeyPress = [this](TObject* s, char32_t& k) { PrinterNameKeyPress(s, k); };
  SaveToFile->OnClick = [this](TObject* s) { SaveToFileClick(s); };
  ProfileName->OnChange = [this](TObject* s) { ProfileNameChange(s); };
  ButtonProfileAdd->OnClick = [this](TObject* s) { ButtonProfileAddClick(s); };
  ButtonProfileDelete->OnClick = [this](TObject* s) { ButtonProfileDeleteClick(s); };
  ButtonPLOT->OnClick = [this](TObject* s) { ButtonPLOTClick(s); };
  // The menu item shares the handler of the main button; the sender is what tells the two apart.
  ContourCutStart->OnClick = [this](TObject* s) { ButtonPLOTClick(s); };
  ButtonRollDown->OnClick = [this](TObject* s) { ButtonRollDownClick(s); };
  ButtonGoToOrigin->OnClick = [this](TObject* s) { ButtonGoToOriginClick(s); };
  ListColor->OnChange = [this](TObject* s, TListItem* i, TItemChange c) { ListColorChange(s, i, c); };
  SizeScaleLock->OnClick = [this](TObject* s) { SizeScaleLockClick(s); };
  Mirror->OnClick = [this](TObject* s) { MirrorClick(s); };
  epUnits->OnChange = [this](TObject* s) { epUnitsChange(s); };
  PreviewSheet->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    PreviewSheetMouseDown(s, b, sh, x, y);
  };
  PreviewSheet->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { PreviewSheetMouseMove(s, sh, x, y); };
  PreviewSheet->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    PreviewSheetMouseUp(s, b, sh, x, y);
  };
  ButtonPrintPreview->OnClick = [this](TObject* s) { ButtonPrintPreviewClick(s); };
  SpeedButton1->OnClick = [this](TObject* s) { Button1Click(s); };
  DrawHH->OnClick = [this](TObject* s) { DrawHHClick(s); };
  ButtonPrinterParameters->OnClick = [this](TObject* s) { ButtonPrinterParametersClick(s); };
  AttachLayoutEvents(true);

  OnShow = [this](TObject* s) { FormShow(s); };
  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
  OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { FormKeyDown(s, k, sh); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  // DoCreate comes last, when every control exists and OnCreate is connected.
  DoCreate();
}

// Connects or disconnects the seven layout fields as one set. They write to each other (a width
// changes the scale, the scale may change the height), so a handler that sets one of them must
// first cut the others off, which DetachLayout does. A new field that takes part in this has to be
// added to both halves.
void TDorvexFm4::AttachLayoutEvents(bool attach) {
  if (!attach) {
    AlignCB->OnChange = nullptr;
    PositionDX->OnChange = PositionDY->OnChange = nullptr;
    SizeW->OnChange = SizeH->OnChange = nullptr;
    SizeWScale->OnChange = SizeHScale->OnChange = nullptr;
    return;
  }
  AlignCB->OnChange = [this](TObject* s) { AlignCBChange(s); };
  PositionDX->OnChange = [this](TObject* s) { PositionDXChange(s); };
  // Both offsets share one handler, because a changed offset only needs a redraw.
  PositionDY->OnChange = [this](TObject* s) { PositionDXChange(s); };
  SizeW->OnChange = [this](TObject* s) { SizeWChange(s); };
  SizeH->OnChange = [this](TObject* s) { SizeHChange(s); };
  SizeWScale->OnChange = [this](TObject* s) { SizeWScaleChange(s); };
  SizeHScale->OnChange = [this](TObject* s) { SizeHScaleChange(s); };
}

namespace {

// Disconnects the layout fields' change events while a handler sets them.
class DetachLayout {
 public:
  // The scopes must not be nested: the destructor always connects the events, so the end of an
  // inner scope would switch them on while the outer one is still setting fields. Handlers
  // therefore close the scope before they call another handler that opens its own.
  explicit DetachLayout(TDorvexFm4& form) : form_(form) { Attach(false); }
  ~DetachLayout() { Attach(true); }
  // A copy would connect the events again when it is destroyed, before the original scope ends.
  DetachLayout(const DetachLayout&) = delete;
  DetachLayout& operator=(const DetachLayout&) = delete;

 private:
  void Attach(bool on);
  TDorvexFm4& form_;
};

}  // namespace

void TDorvexFm4::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepWindowGrowOne); }

// Loads the selected preset into the Prepress tab and the parameters once more just as the dialog
// appears. CanFocus is asked first, since a hidden or disabled control cannot take the focus.
void TDorvexFm4::FormShow(TObject*) {
  ProfileNameChange(this);
  if (PrinterName->CanFocus()) PrinterName->SetFocus();
}

// The unit is applied again on each activation, so fields set in the meantime show the right
// decimals.
void TDorvexFm4::FormActivate(TObject*) { epUnitsChange(this); }

void TDorvexFm4::FormClose(TObject*, TCloseAction&) {
  // The printer is remembered by its position in the list, not by name; SetupPlotForm checks the
  // number against the current list and falls back to 0.
  UpdateIni(PlotSettingsFile(), [&](IniFile& ini) {
    ini.WriteInteger("COMMON", "Selected", PrinterName->ItemIndex());
    ini.WriteBool("COMMON", "ShowPreview", GBPreview->Visible());
  });
}

void TDorvexFm4::FormCloseQuery(TObject*, bool& canClose) {
  // A Cut/Plot click closes the dialog with OK unless the run asked to stay
  // open; closing it otherwise (Close, Esc) is never refused.
  if (ModalResult() == mrOk && ButtonPLOT->ModalResult == mrNone) canClose = false;
  // The button gets its OK back after each query, so that a run which kept the dialog open does
  // not affect the next click.
  ButtonPLOT->ModalResult = mrOk;
}

void TDorvexFm4::FormKeyDown(TObject*, uint16_t& key, TShiftState) {
  // The R and Z keys, also where a Cyrillic layout gives them other codes.
  switch (key) {
    // Codes 82 and 114 are R and r; 202 and 234 are the letters on the same key in the Windows
    // Cyrillic code page. The second group does the same for Z.
    case 82: case 114: case 202: case 234:
      ButtonRollDownClick(this);
      break;
    case 90: case 122: case 223: case 255:
      ButtonGoToOriginClick(this);
      break;
    default:
      break;
  }
}

void TDorvexFm4::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) Close();
}

void TDorvexFm4::StoreConfig() {
  UpdateIni(PlotConfigFile(), [&](IniFile& ini) {
    // The unit goes to the file as the list index, so reordering the items of epUnits would change
    // the meaning of stored settings.
    ini.WriteInteger("Units", "UnitM_1", epUnits->ItemIndex());
    ini.WriteBool("Logs", "WriteLOGS", WriteLOGS->Checked());
    ini.WriteBool("ShowDuplicates", "ShowDuplicates", ShowDuplicates->Checked());
  });
}

// Fits the window to the pages alone or to pages and preview. With the designed sizes the pages
// need 340 + 2 * 8 = 356, and the preview adds 300 + 8, giving the designed width of 664. The
// bottom row is arranged afterwards because it depends on the same visibility.
void TDorvexFm4::FitClientWidth() {
  int w = PageControl1->Width() + 2 * PageControl1->Left();
  if (GBPreview->Visible()) w += GBPreview->Width() + PageControl1->Left();
  SetClientWidth(w);
  ArrangeBottomRow();
}

void TDorvexFm4::ArrangeBottomRow() {
  // The designed places are recorded on the first call, before anything is moved. All later calls
  // work from this record and not from the current positions, so switching the preview on and off
  // any number of times does not make the controls drift.
  if (!bottomRow_)
    bottomRow_ = BottomRowPlaces{
        CloseAfterPrint->Left(), CloseAfterPrint->Top(), CloseAfterPrint->Width(), CloseAfterPrint->Height(),
        ProgressBar1->Left(),    ProgressBar1->Top(),    ProgressBar1->Width(),    ProgressBar1->Height(),
        ErrorLabel->Left(),      ErrorLabel->Top(),      ErrorLabel->Width(),      ErrorLabel->Height(),
        ClientHeight()};
  const BottomRowPlaces& b = *bottomRow_;
  if (GBPreview->Visible()) {
    // With the preview shown there is room beside the buttons, and everything returns to its
    // recorded place, the window height included.
    CloseAfterPrint->SetBounds(b.checkLeft, b.checkTop, b.checkWidth, b.checkHeight);
    ProgressBar1->SetBounds(b.progressLeft, b.progressTop, b.progressWidth, b.progressHeight);
    ErrorLabel->SetBounds(b.errorLeft, b.errorTop, b.errorWidth, b.errorHeight);
    SetClientHeight(b.clientHeight);
    return;
  }
  // Below the buttons: the check box with the progress bar beside it, then
  // the error line, each as wide as the pages allow.
  const int margin = PageControl1->Left();
  const int right = PageControl1->Left() + PageControl1->Width();
  const int top = ButtonPLOT->Top() + ButtonPLOT->Height() + margin / 2;
  // The check box and the progress bar are centred on the taller of the two, so neither sticks out
  // of the row.
  const int rowHeight = std::max(b.checkHeight, b.progressHeight);
  CloseAfterPrint->SetBounds(margin, top + (rowHeight - b.checkHeight) / 2, b.checkWidth, b.checkHeight);
  // With the designed sizes the bar starts at 8 + 160 + 8 = 176 and is 348 - 176 = 172 wide. The
  // lower limit of 1 keeps the width positive if the pages are narrower than the check box.
  const int barLeft = margin + b.checkWidth + margin;
  ProgressBar1->SetBounds(barLeft, top + (rowHeight - b.progressHeight) / 2, std::max(1, right - barLeft),
                          b.progressHeight);
  const int errorTop = top + rowHeight + margin / 2;
  ErrorLabel->SetBounds(margin, errorTop, right - margin, b.errorHeight);
  // The window grows when the extra rows need it but never gets lower than the recorded height.
  SetClientHeight(std::max(b.clientHeight, errorTop + b.errorHeight + margin / 2));
}

// --- printers and presets ---

void TDorvexFm4::PrinterNameChange(TObject*) {
  // The rolled-down state belongs to the plotter used so far and says nothing about the newly
  // selected one.
  Run.PlotState.CarriageRolledDown = false;
  const std::string printer = PrinterName->Text();
  if (!printer.empty()) {
    const IniFile ini = IniFile::Load(PlotSettingsFile());
    // SetupPlotForm adds "FILE" after the real printers, so the last entry is recognised by its
    // position. Anything appended after it would break this test.
    const bool file = PrinterName->ItemIndex() == PrinterName->Items().Count() - 1;
    SaveToFile->SetEnabled(!file);
    // For "FILE" the box is checked whatever the settings say, and disabled so that it cannot be
    // cleared.
    SaveToFile->SetChecked(ini.ReadBool(printer, "SaveToFile", false) || file);
    // Each printer may name its own preset. If that preset is not in the list, the current
    // selection stays.
    const int preset = ProfileName->Items().IndexOf(ini.ReadString(printer, "ProfileName", ""));
    if (preset >= 0) ProfileName->SetItemIndex(preset);
  }
  // Runs for an empty printer name too; LoadPlotterSettings then works with a blank in its place.
  ProfileNameChange(this);
}

// Enter starts the run as the Cut/Plot button does. Every key, Enter included, is then set to 0,
// so nothing can be typed into the printer name and its text always comes from the list.
void TDorvexFm4::PrinterNameKeyPress(TObject*, char32_t& key) {
  if (key == 13) {
    ButtonPLOTClick(PrinterName);
    SetModalResult(mrOk);  // FormCloseQuery decides
  }
  key = 0;
}

void TDorvexFm4::SaveToFileClick(TObject*) { Run.PlotState.PlotParameters.SaveToFile = SaveToFile->Checked(); }

// Makes a preset current in two steps: the Prepress controls are filled from its section, then
// LoadPlotterSettings reads the same section, together with the printer's, into the parameters
// used by the run. The parameters come from the files and not from the controls. Other handlers
// call this directly after they change the printer or the preset.
void TDorvexFm4::ProfileNameChange(TObject*) {
  const std::string preset = ProfileName->Text();
  if (preset.empty()) return;
  StoreFormControls(TabPrepress, sfDialogFolders, PlotProfilesFile(), preset);
  LoadPlotterSettings(Run.PlotState.PlotParameters, PrinterName->Text(), preset);
  // The sender is the form and not AlignCB, so the offsets stay as they are and only the preview
  // is redrawn.
  AlignCBChange(this);
  const TParameters& p = Run.PlotState.PlotParameters;
  std::string text;
  // Adds one entry to the summary. A block height of 100 with plain sorting adds the translated
  // word "Sorting", the number and a semicolon; entries without a value leave the number out.
  auto part = [&](const char* key, const std::string& value = {}) {
    text += TranslateText(key);
    if (!value.empty()) text += " " + value;
    text += "; ";
  };
  // Value 0 of the first-point and sorting choices means that nothing is changed, so it is not
  // mentioned.
  if (p.ChangeFirstPointCombo == 1) part("First point by angle");
  if (p.ChangeFirstPointCombo == 2) part("First point by dist.");
  if (p.SortCombo == 1) part("Sorting", Hundredths(p.SortBlockHeight));
  if (p.SortCombo == 2) part("Sorting opt.", Hundredths(p.SortBlockHeight));
  if (p.CheckMedia) part("Check before cutting");
  if (p.DrawDots) part("Draw dots");
  if (p.RollDown) part("Roll down", Hundredths(p.RollDownValue));
  if (p.MarkPlot) part("Mark");
  if (p.CloseCurve) part("Close", Hundredths(p.CloseCurveVal));
  profD->SetCaption(text);
}

namespace {

void ReloadPresets(TDorvexFm4& form) {
  // Every section of the presets file is a preset. Replacing the items does not choose one, so
  // each caller sets the index afterwards.
  form.ProfileName->Items().Assign(ReadIniSections(PlotProfilesFile()));
}

}  // namespace

void TDorvexFm4::ButtonProfileAddClick(TObject*) {
  std::string name;
  {
    // The scope covers the query alone and ends before the preset is written and the list
    // reloaded.
    NormalStyleScope normal(this);
    if (!InputQuery(kZelkCaption, TranslateText("Preset name"), name)) return;
  }
  // An empty name would become an empty section name, so nothing is stored.
  if (name.empty()) return;
  // The preset keeps the choices of the tab's lists too (quality, sorting,
  // first points, crop marks); without them it would not bring them back.
  StoreFormControls(TabPrepress, sfWrite, PlotProfilesFile(), name);
  ReloadPresets(*this);
  ProfileName->SetItemIndex(ProfileName->Items().Count() - 1);
  ProfileNameChange(this);
}

void TDorvexFm4::ButtonProfileDeleteClick(TObject*) {
  const std::string preset = ProfileName->Text();
  // The last preset cannot be deleted, so the list always keeps an entry to select.
  if (ProfileName->Items().Count() <= 1) return;
  const std::string file = PlotProfilesFile();
  // An entry may stand in the list without a section in the file, like the "New Profile" that
  // SetupPlotForm adds; there is nothing to erase for it.
  if (!IniFile::Load(file).SectionExists(preset)) return;
  UpdateIni(file, [&](IniFile& ini) { ini.EraseSection(preset); });
  ReloadPresets(*this);
  ProfileName->SetItemIndex(ProfileName->Items().Count() > 0 ? 0 : -1);
}

// --- the colour list ---

void FillColorList(TDorvexFm4& form) {
  const int unit = form.epUnits->ItemIndex();
  // Millimetres per displayed unit: 1, 1000 for metres, 25.4 for inches.
  const double c = unit == 0 ? 1 : unit == 1 ? 1000 : 25.4;
  // File units are 0.0001 mm, so dividing by 10 gives thousandths of a millimetre, and the cut
  // leaves three decimals. 1234567 units show as 123.456 in mm; in inches 123456.7 / 25.4 = 4860.5
  // is cut to 4860 and shows as 4.86.
  auto shown = [c](int64_t units) { return FloatToStr(static_cast<double>(Trunc(units / 10.0 / c)) / 1000); };
  // The size fields take millimetres whatever unit they display, so this conversion leaves the
  // unit out.
  auto mm = [](int64_t units) { return static_cast<double>(Trunc(units / 10.0)) / 1000; };

  TListView* list = form.ListColor;
  list->ClearItems();
  // The images are cleared with the rows, because each row refers to its image by position.
  form.ColorImages->Images.clear();
  const TCMXRect layout = LayoutAsRect(form.Run.PlotState);
  // Row 0 stands for the whole job and has no colour image. Row i then belongs to colour group i,
  // since the groups count from 1; ListColorChange relies on this match.
  TListItem* all = list->AddItem();
  all->SubItems() = {shown(RectWidth(layout)), shown(RectHeight(layout)), IntToStr(form.Run.CmxJob.SbpCount)};
  all->SetChecked(true);
  form.FDrawRect = layout;
  {
    // The four fields are set as a consistent set for 100 %, without each one recalculating the
    // others.
    DetachLayout detach(form);
    form.SizeW->SetValue(mm(RectWidth(layout)));
    form.SizeH->SetValue(mm(RectHeight(layout)));
    form.SizeWScale->SetValue(100);
    form.SizeHScale->SetValue(100);
  }
  for (int32_t i = 1; i <= form.Run.CmxColorOrder.Count; ++i) {
    const TCMXColorOneRec& g = form.Run.CmxColorOrder.Item[static_cast<size_t>(i)];
    auto image = std::make_shared<Bitmap>(16, 16);
    {
      Graphics gr(*image);
      gr.SetAntiAlias(false);
      // Alpha 0 makes the background of the swatch transparent, so only the framed square shows on
      // the row.
      gr.Clear(0x00FFFFFF);
      gr.FillRectangle(ColorToARGB(g.Color, 255), FloatRect{2, 2, 12, 12});
      // The frame is one smaller than the filled square because an outline also covers its far
      // edge: 2 + 11 = 13 is the last pixel of a 12 pixel square that starts at 2.
      gr.DrawRectangle(GraphicsPen(0xFF000000, 1), FloatRect{2, 2, 11, 11});
    }
    form.ColorImages->Images.push_back(image);
    TListItem* row = list->AddItem();
    // The image was appended just before, so it is the last one.
    row->SetImageIndex(form.ColorImages->Count() - 1);
    row->SubItems() = {shown(RectWidth(g.Rect)), shown(RectHeight(g.Rect)), IntToStr(g.ShapeCount)};
    row->SetChecked(g.Enable);
  }
}

void TDorvexFm4::ListColorChange(TObject*, TListItem* item, TItemChange) {
  // Rows filled before the dialog is shown do not count as choices of the user.
  if (!Visible() || !item) return;
  // SetChecked on the other rows would call this handler again, so it is taken off and put back at
  // the end. An early return added between the two would leave the list without its handler.
  auto handler = std::move(ListColor->OnChange);
  ListColor->OnChange = nullptr;
  const int rows = ListColor->ItemCount();
  // The list may hold fewer rows than there are groups, for example while it is being filled. With
  // no rows the result is -1 and the group loops do not run.
  const int32_t groups = std::min<int32_t>(Run.CmxColorOrder.Count, rows - 1);
  bool differs = false;
  for (int32_t i = 1; i <= groups; ++i)
    differs |= ListColor->Items(i)->Checked() != Run.CmxColorOrder.Item[static_cast<size_t>(i)].Enable;
  if (differs)
    for (int32_t i = 1; i <= groups; ++i) Run.CmxColorOrder.Item[static_cast<size_t>(i)].Enable = ListColor->Items(i)->Checked();
  // A colour row changed: row 0 is checked only when all colour rows are.
  if (item->Index() > 0) {
    bool allChecked = true;
    for (int i = 1; i < rows; ++i) allChecked &= ListColor->Items(i)->Checked();
    ListColor->Items(0)->SetChecked(allChecked);
  } else if (item->Index() == 0) {
    // Row 0 changed: its state goes to all colour rows and to their groups.
    const bool on = item->Checked();
    for (int i = 1; i < rows; ++i) ListColor->Items(i)->SetChecked(on);
    for (int32_t i = 1; i <= groups; ++i) Run.CmxColorOrder.Item[static_cast<size_t>(i)].Enable = on;
  }
  // The redraw must come before the sizes are set: DrawPlotPreview computes FDrawRect again from
  // the enabled colours, and the two lines below read it.
  AlignCBChange(this);
  {
    DetachLayout detach(*this);
    // Scaled size in millimetres: 1500000 units at 50 % give 0.5 * 1500000 / 10000 = 75.
    SizeW->SetValue(SizeWScale->Value() / 100 * static_cast<double>(RectWidth(FDrawRect)) / 10000);
    SizeH->SetValue(SizeHScale->Value() / 100 * static_cast<double>(RectHeight(FDrawRect)) / 10000);
  }
  ListColor->OnChange = std::move(handler);
}

// --- settings ---

void LoadPlotterSettings(TParameters& p, std::string_view printerName, std::string_view presetName) {
  // An empty name is replaced by a single space, both as the section to read and as the stored
  // name, so neither is ever empty.
  const std::string printer = printerName.empty() ? std::string(" ") : std::string(printerName);
  const std::string preset = presetName.empty() ? std::string(" ") : std::string(presetName);
  p.PrinterName = printer;
  p.ProfileName = preset;

  // The machine values come from the printer's section of one file and the working choices from
  // the preset's section of another. The same machine can therefore be used with several presets.
  const IniFile ini = IniFile::Load(PlotSettingsFile());
  const std::string& s = printer;
  p.HPGL.IN_ = ini.ReadString(s, "HPGLIN", "IN;");
  p.HPGL.PU = ini.ReadString(s, "HPGLPU", "PU");
  p.HPGL.PD = ini.ReadString(s, "HPGLPD", "PD");
  p.HPGL.END_ = ini.ReadString(s, "HPGLEND", "");
  p.HPGL.DEV = ini.ReadString(s, "HPGLDEV", "");
  // DEV and TERM are never left empty but become a space, even when the key exists with an empty
  // value; END_ may stay empty.
  if (p.HPGL.DEV.empty()) p.HPGL.DEV = " ";
  p.HPGL.TERM = ini.ReadString(s, "HPGLTERM", ";");
  if (p.HPGL.TERM.empty()) p.HPGL.TERM = " ";
  p.MediaWidth = ReadWholeMm(ini, s, "MediaWidth", 1000);
  p.MediaHeight = ReadWholeMm(ini, s, "MediaHeight", 1000);
  p.MediaHeightAuto = ini.ReadBool(s, "MediaHeightAuto", false);
  p.SaveToFile = ini.ReadBool(s, "SaveToFile", false);
  p.KnifeOffset = ini.ReadFloat(s, "KnifeOffset", 0);
  // Written as a negated comparison so that NaN, for which every comparison is false, also ends at
  // the limit. The result always lies in 0..1.
  if (!(p.KnifeOffset <= 1)) p.KnifeOffset = 1;
  if (p.KnifeOffset < 0) p.KnifeOffset = 0;
  p.CarriageDX = ini.ReadFloat(s, "CarDX", 0);
  p.CarriageDY = ini.ReadFloat(s, "CarDY", 0);
  // Limits the percentage to 50..200: 30 becomes 50 and 250 becomes 200. The negated test sends
  // NaN to 200 as well.
  auto scale = [](double v) { return !(v <= 200) ? 200.0 : v < 50 ? 50.0 : v; };
  p.ScaleFactorX = scale(ini.ReadFloat(s, "ScaleFactorX", 100));
  p.ScaleFactorY = scale(ini.ReadFloat(s, "ScaleFactorY", 100));
  p.ScaleFactorLock = ini.ReadBool(s, "ScaleFactorLock", true);
  // When locked, the stored Y factor is ignored and the limited X factor serves both axes.
  if (p.ScaleFactorLock) p.ScaleFactorY = p.ScaleFactorX;
  p.RotateAxis = ini.ReadBool(s, "RotateAxis", true);
  p.UseQIRM = ini.ReadInteger(s, "UseQIRM", 0);
  p.RollDownStep = ini.ReadInteger(s, "RollDownStep", 0);
  p.WriteEndOnRollDown = ini.ReadBool(s, "WriteEndOnRollDown", false);
  p.OneComandPerCurve = ini.ReadBool(s, "OneComandPerCurve", false);

  const IniFile presets = IniFile::Load(PlotProfilesFile());
  const std::string& q = preset;
  // The keys are the names of the Prepress controls, which is why RollDownVal fills RollDownValue
  // and CropMarkCB fills CropMark. The clamp keeps an edited file from giving an index outside the
  // list.
  p.CurveQualityCombo = std::clamp(presets.ReadInteger(q, "CurveQualityCombo", 1), 0, 4);
  p.ChangeFirstPointCombo = std::clamp(presets.ReadInteger(q, "ChangeFirstPointCombo", 0), 0, 2);
  p.ChangeFirstPointAngleCombo = std::clamp(presets.ReadInteger(q, "ChangeFirstPointAngleCombo", 0), 0, 2);
  p.SortCombo = std::clamp(presets.ReadInteger(q, "SortCombo", 0), 0, 2);
  p.SortBlockHeight = ReadWholeMm(presets, q, "SortBlockHeight", 100);
  // A height such as 0.5 is cut to 0 when read, so the check has to follow the reading; the block
  // height is always at least 1 mm.
  if (p.SortBlockHeight <= 0) p.SortBlockHeight = 1;
  p.CloseCurve = presets.ReadBool(q, "CloseCurve", false);
  p.CloseCurveVal = presets.ReadFloat(q, "CloseCurveVal", 0);
  p.CheckMedia = presets.ReadBool(q, "CheckMedia", false);
  p.RollDown = presets.ReadBool(q, "RollDown", false);
  p.RollDownValue = std::max(ReadWholeMm(presets, q, "RollDownVal", 0), 0);
  p.DrawDots = presets.ReadBool(q, "DrawDots", false);
  p.MarkPlot = presets.ReadBool(q, "MarkPlot", false);
  p.CropMark = presets.ReadInteger(q, "CropMarkCB", 0);
  p.Mirror = presets.ReadBool(q, "Mirror", false);
}

std::vector<std::string> ReadIniSections(std::string_view fileName) { return IniFile::Load(fileName).Sections(); }

// Prepares the dialog before it is shown. The lists are filled and their entries selected first,
// then PrinterNameChange is called once to load everything that depends on them. The colour list
// is left empty here and is filled by FillColorList.
void SetupPlotForm(TDorvexFm4& form) {
  const IniFile ini = IniFile::Load(PlotSettingsFile());
  // Filling the list and choosing an entry would otherwise load settings before the presets are
  // there.
  form.PrinterName->OnChange = nullptr;
  std::vector<std::string> printers = PrinterQueueNames();
  // Must stay the last entry, since PrinterNameChange recognises it by position.
  printers.push_back("FILE");
  form.PrinterName->Items().Assign(printers);
  int selected = ini.ReadInteger("COMMON", "Selected", 0);
  // The stored number may point past the end when printers have been removed since it was saved.
  if (selected < 0 || selected >= form.PrinterName->Items().Count()) selected = 0;
  form.PrinterName->SetItemIndex(selected);
  form.GBPreview->SetVisible(ini.ReadBool("COMMON", "ShowPreview", true));
  const std::string printer = form.PrinterName->Text();
  form.SaveToFile->SetChecked(!printer.empty() && ini.ReadBool(printer, "SaveToFile", false));
  ReloadPresets(form);
  // Keeps an entry to select when the file has no presets. It exists only in the list; without a
  // section, its settings are the defaults in LoadPlotterSettings.
  if (form.ProfileName->Items().Count() == 0) form.ProfileName->Items().Add("New Profile");
  // The last preset is only a starting choice; PrinterNameChange replaces it with the printer's
  // own one if that is in the list.
  form.ProfileName->SetItemIndex(form.ProfileName->Items().Count() - 1);

  form.PrinterName->OnChange = [&form](TObject* s) { form.PrinterNameChange(s); };
  form.PrinterNameChange(&form);
  form.AlignCBChange(&form);
  form.ListColor->ClearItems();
  form.PageControl1->SetActivePageIndex(0);
  for (TListColumn& column : form.ListColor->Columns()) column.Caption = TranslateText(column.Caption);
  // Comes after the preview's visibility has been read, because the width depends on it.
  form.FitClientWidth();
}

// --- layout ---

void DetachLayout::Attach(bool on) { form_.AttachLayoutEvents(on); }

void TDorvexFm4::AlignCBChange(TObject* sender) {
  {
    DetachLayout detach(*this);
    // Offsets are computed only when the alignment list itself is the sender. Other callers pass
    // the form and get just the redraw, so an offset that was typed or dragged survives them.
    if (sender == AlignCB) {
      FDrawRect = EnabledColorsRect(Run.CmxColorOrder);
      const double sx = SizeWScale->Value() / 100, sy = SizeHScale->Value() / 100;
      // Each edge is scaled and cut before the difference is taken, in the same way as in
      // DrawPlotPreview, so both work with the same size. Dividing by 10000 gives millimetres.
      const double w = static_cast<double>(Trunc(FDrawRect.Right * sx) - Trunc(FDrawRect.Left * sx)) / 10000;
      const double h = static_cast<double>(Trunc(FDrawRect.Top * sy) - Trunc(FDrawRect.Bottom * sy)) / 10000;
      const TParameters& p = Run.PlotState.PlotParameters;
      const int64_t W = p.MediaWidth, H = p.MediaHeight;
      const int64_t tw = Trunc(w), th = Trunc(h);
      // With RotateAxis the origin lies at the right edge of the sheet and the X offset counts
      // from there to the left. Left and right therefore swap their formulas.
      const bool rotate = p.RotateAxis;
      int64_t dx = 0, dy = 0;
      switch (AlignCB->ItemIndex()) {
        // For a medium 1000 mm wide and a drawing of 300 mm, left alignment gives an offset of
        // 1000 - 300 = 700 when the origin is on the right, and 0 otherwise. The difference is
        // negative when the drawing is wider than the medium.
        case 0: dx = rotate ? W - tw : 0; dy = 0; break;
        case 1: dx = rotate ? 0 : W - tw; dy = 0; break;
        // Centring needs no distinction, as the distance is the same from either edge: (1000 -
        // 300) / 2 = 350.
        case 2: dx = (W - tw) / 2; dy = (H - th) / 2; break;
        case 3: dx = rotate ? W - tw : 0; dy = H - th; break;
        case 4: dx = rotate ? 0 : W - tw; dy = H - th; break;
        // No alignment keeps the present offsets, cut to whole millimetres.
        case 5: dx = Trunc(PositionDX->Value()); dy = Trunc(PositionDY->Value()); break;
        case 6: dx = (W - tw) / 2; dy = 0; break;
        default: dx = Trunc(PositionDX->Value()); dy = Trunc(PositionDY->Value()); break;
      }
      PositionDX->SetValue(static_cast<double>(dx));
      PositionDY->SetValue(static_cast<double>(dy));
    }
  }
  // Called after the scope has ended, so the events are connected again and the preview is drawn
  // once for all the changes.
  PositionDXChange(this);
}

// The common end of the layout handlers: they bring the fields into agreement and then come here.
// Nothing is drawn while the dialog is invisible or the preview is switched off, so FDrawRect is
// not refreshed by this path then.
void TDorvexFm4::PositionDXChange(TObject*) {
  if (!Visible() || CanDraw != kDrawAllowed) return;
  DrawPlotPreview(PreviewBitmap(PreviewSheet), PreviewParams());
  PreviewSheet->Invalidate();
}

namespace {
double WidthMM(const TCMXRect& r) { return static_cast<double>(RectWidth(r)) / 10000; }
double HeightMM(const TCMXRect& r) { return static_cast<double>(RectHeight(r)) / 10000; }
}  // namespace

// A typed width sets the scale, and with the lock also the height. FDrawRect holds the unscaled
// size, so the result does not depend on earlier scaling. For a drawing of 200 x 100 mm, a width
// of 150 gives 75 % and, locked, a height of 75.
void TDorvexFm4::SizeWChange(TObject*) {
  {
    DetachLayout detach(*this);
    const double w = WidthMM(FDrawRect);
    // Without enabled shapes there is no width to divide by, and the scale stays as it is.
    if (w > 0) {
      SizeWScale->SetValue(SizeW->Value() / w * 100);
      if (SizeScaleLock->Checked()) {
        // The scale is read back from the field instead of being computed again, so both
        // directions use exactly the same number.
        SizeHScale->SetValue(SizeWScale->Value());
        SizeH->SetValue(HeightMM(FDrawRect) * SizeHScale->Value() / 100);
      }
    }
  }
  PositionDXChange(this);
}

// The counterpart of SizeWChange: the height leads, and the width follows when locked.
void TDorvexFm4::SizeHChange(TObject*) {
  {
    DetachLayout detach(*this);
    const double h = HeightMM(FDrawRect);
    if (h > 0) {
      SizeHScale->SetValue(SizeH->Value() / h * 100);
      if (SizeScaleLock->Checked()) {
        SizeWScale->SetValue(SizeHScale->Value());
        SizeW->SetValue(WidthMM(FDrawRect) * SizeWScale->Value() / 100);
      }
    }
  }
  PositionDXChange(this);
}

// The reverse direction: the scale leads and the size follows. It only multiplies, so an empty
// drawing needs no check here.
void TDorvexFm4::SizeWScaleChange(TObject*) {
  {
    DetachLayout detach(*this);
    SizeW->SetValue(SizeWScale->Value() / 100 * WidthMM(FDrawRect));
    if (SizeScaleLock->Checked()) {
      SizeHScale->SetValue(SizeWScale->Value());
      SizeH->SetValue(SizeHScale->Value() / 100 * HeightMM(FDrawRect));
    }
  }
  PositionDXChange(this);
}

void TDorvexFm4::SizeHScaleChange(TObject*) {
  {
    DetachLayout detach(*this);
    SizeH->SetValue(SizeHScale->Value() / 100 * HeightMM(FDrawRect));
    if (SizeScaleLock->Checked()) {
      SizeWScale->SetValue(SizeHScale->Value());
      SizeW->SetValue(SizeWScale->Value() / 100 * WidthMM(FDrawRect));
    }
  }
  PositionDXChange(this);
}

// Switching the lock on makes the height take over the scale of the width. Switching it off
// changes no field, and the two directions go their own ways from then on.
void TDorvexFm4::SizeScaleLockClick(TObject*) {
  if (!Visible()) return;
  if (SizeScaleLock->Checked()) {
    DetachLayout detach(*this);
    SizeHScale->SetValue(SizeWScale->Value());
    SizeH->SetValue(HeightMM(FDrawRect) * SizeHScale->Value() / 100);
  }
  PositionDXChange(this);
}

// Mirroring is read from the check box while drawing, so a redraw is enough.
void TDorvexFm4::MirrorClick(TObject*) { PositionDXChange(this); }

void TDorvexFm4::epUnitsChange(TObject*) {
  const int unit = epUnits->ItemIndex();
  // With no unit selected the index is -1, and the fields keep their present unit.
  if (unit < 0 || unit > 2) return;
  DetachLayout detach(*this);
  SetSpinEditUnits(this, unit, 0);
  // Metres need three decimals to show single millimetres, which is what the mm display shows
  // without decimals.
  const uint8_t decimals = unit == 0 ? 0 : unit == 1 ? 3 : 2;
  for (TZelkSpinEdit* e : {RollDownValue, PositionDX, PositionDY, SizeW, SizeH, SortBlockHeight, RollDownVal}) {
    e->Decimal = decimals;
    // Setting a field to its own value makes it write its text again with the new number of
    // decimals.
    e->SetValue(e->Value());
  }
  // The closing distance is at most a few millimetres, so it gets finer steps: five decimals of a
  // metre are 0.01 mm, the same as two decimals in mm.
  CloseCurveVal->Decimal = unit == 1 ? 5 : 2;
  CloseCurveVal->SetValue(CloseCurveVal->Value());
}

// --- the sheet preview ---

Argb ColorToARGB(ColorValue color, uint8_t alpha) {
  // ColorValue has red in the lowest byte and Argb has blue there, so the outer bytes change
  // places and green stays. Plain red 0x0000FF with alpha 255 becomes 0xFFFF0000.
  const auto c = static_cast<uint32_t>(color);
  return (Argb{alpha} << 24) | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Collects what a drawing needs apart from the canvas, so that the small and the large preview
// show the same layout. Offsets are in millimetres and scales are fractions: 75 % becomes 0.75.
TPlotPreviewParams TDorvexFm4::PreviewParams() const {
  const TParameters& p = Run.PlotState.PlotParameters;
  TPlotPreviewParams r;
  r.MediaWidth = p.MediaWidth;
  r.MediaLength = p.MediaHeight;
  r.AutoLength = p.MediaHeightAuto;
  r.PositionDX = PositionDX->Value();
  r.PositionDY = PositionDY->Value();
  r.ScaleX = SizeWScale->Value() / 100;
  r.ScaleY = SizeHScale->Value() / 100;
  return r;
}

Bitmap& TDorvexFm4::PreviewBitmap(TImage* image) {
  const int32_t w = std::clamp(image->Width(), 1, Bitmap::MaxSide);
  const int32_t h = std::clamp(image->Height(), 1, Bitmap::MaxSide);
  // The bitmap is kept as long as its size fits, so dragging does not allocate one per move. The
  // caller draws into it and has to repaint the control itself.
  if (!image->Picture || image->Picture->Width() != w || image->Picture->Height() != h) {
    image->Picture = std::make_shared<Bitmap>(w, h);
    image->PictureChanged();
  }
  return *image->Picture;
}

void TDorvexFm4::DrawPlotPreview(Bitmap& canvas, const TPlotPreviewParams& params) {
  const TParameters& p = Run.PlotState.PlotParameters;
  // At least 1 mm each way, because both values are used as divisors for the scale.
  int64_t W = std::max<int64_t>(params.MediaWidth, 1);
  int64_t H = std::max<int64_t>(params.MediaLength, 1);
  // During a drag the rectangle stays as it was when the drag began.
  if (!DrawBound) FDrawRect = EnabledColorsRect(Run.CmxColorOrder);
  const TCMXRect r = FDrawRect;
  const double sx = params.ScaleX, sy = params.ScaleY;
  const int64_t sL = Trunc(r.Left * sx), sR = Trunc(r.Right * sx), sB = Trunc(r.Bottom * sy), sT = Trunc(r.Top * sy);
  // With automatic length the sheet follows the drawing: scaled height plus offset plus 50 mm, so
  // 200 mm at offset 10 give 260. During a drag the offset from its start is used; otherwise the
  // sheet and its scale would change under the mouse.
  if (params.AutoLength) {
    const double offsetY = DrawBound ? StartDXY.Y : params.PositionDY;
    H = std::max<int64_t>(RoundHalfEven(static_cast<double>(sT - sB) / 10000 + offsetY + 50), 1);
    AutoMediaHeight = static_cast<int32_t>(std::min<int64_t>(H, INT32_MAX));
  }
  Run.PreviewMediaLength = static_cast<int32_t>(std::min<int64_t>(H, INT32_MAX));

  Graphics g(canvas);
  const int cw = canvas.Width(), ch = canvas.Height();
  g.Clear(0xFF888888);
  g.DrawRectangle(GraphicsPen(0xFF000000), FloatRect{0, 0, cw - 1.0, ch - 1.0});
  // Pixels per millimetre, the smaller of both directions, leaving 25 pixels for the margins. A
  // 292 x 336 canvas with a 1000 x 1000 mm sheet gives min(0.311, 0.267) = 0.267.
  const double k = std::min((ch - 25.0) / static_cast<double>(H), (cw - 25.0) / static_cast<double>(W));
  // A canvas of 25 pixels or less leaves no room for the sheet. KOEFF 0 tells
  // PreviewSheetMouseMove not to divide by it.
  if (!(k > 0)) {
    KOEFF = 0;
    return;
  }
  KOEFF = k;
  const int64_t sheetW = RoundHalfEven(static_cast<double>(W) * k), sheetH = RoundHalfEven(static_cast<double>(H) * k);
  // Centres the sheet: at 267 pixels on a canvas 292 wide it starts at 146 - 133 = 13.
  const int64_t X0 = cw / 2 - sheetW / 2, Y0 = ch / 2 - sheetH / 2;
  const auto fx = [](int64_t v) { return static_cast<double>(v); };
  // The shadow goes first so that the sheet covers all but its right and lower edges.
  g.FillRectangle(0xFF555555, FloatRect{fx(X0 + 5), fx(Y0 + 5), fx(sheetW), fx(sheetH)});
  g.FillRectangle(0xFFFFFFFF, FloatRect{fx(X0), fx(Y0), fx(sheetW), fx(sheetH)});
  g.DrawRectangle(GraphicsPen(0xFF000000), FloatRect{fx(X0), fx(Y0), fx(sheetW), fx(sheetH)});
  // The plotter's origin.
  const int64_t ox = p.RotateAxis ? X0 + sheetW : X0, oy = Y0 + sheetH;
  g.FillRectangle(0xFFFF0000, FloatRect{fx(ox) - 1.5, fx(oy) - 1.5, 3, 3});

  // Left pixel of the drawing. With the origin on the right, offset and scaled width are taken off
  // the right edge: a 300 mm drawing at offset 0 and 0.267 pixels per mm starts at 267 + 13 - 80 -
  // 1 = 199.
  const int64_t x0 = p.RotateAxis ? RoundHalfEven(k * static_cast<double>(W)) + X0 -
                                        RoundHalfEven(k * params.PositionDX) -
                                        Trunc(static_cast<double>(sR - sL) * k / 10000) - 1
                                  : X0 + RoundHalfEven(params.PositionDX * k) + 1;
  const int64_t y0 = Trunc(k * static_cast<double>(H)) + Y0 - Trunc(params.PositionDY * k);
  const bool mirror = Mirror->Checked();
  // Turns file units into pixels relative to the scaled box of the drawing. Mirroring measures
  // from the right edge instead of the left, so the picture flips inside the same box and does not
  // move. Y is subtracted because file coordinates grow upwards and pixels downwards.
  auto map = [&](const TCMXPoint& pt) {
    const double x = mirror ? fx(RoundHalfEven(k / 10000 * (static_cast<double>(sR) - pt.X * sx)))
                            : fx(RoundHalfEven(k / 10000 * (pt.X * sx - static_cast<double>(sL))));
    const double y = fx(RoundHalfEven(k / 10000 * (pt.Y * sy - static_cast<double>(sB))));
    return FloatPoint{x + fx(x0), fx(y0) - y};
  };
  const int64_t offX = RoundUnits(params.PositionDX), offY = RoundUnits(params.PositionDY);
  bool duplicateDrawn = false;
  std::vector<FloatPoint> points;
  for (int32_t gi = 1; gi <= Run.CmxColorOrder.Count; ++gi) {
    const TCMXColorOneRec& group = Run.CmxColorOrder.Item[static_cast<size_t>(gi)];
    if (!group.Enable) continue;
    for (int32_t m = 1; m <= group.ShapeCount; ++m) {
      const int32_t index = group.Shape[static_cast<size_t>(m)];
      // Groups hold record numbers; one that no longer fits the job is passed over instead of
      // reading outside the array.
      if (index < 1 || index > Run.CmxJob.SbpCount) continue;
      const TCMXOneRecord& rec = Run.CmxJob.Sbp[static_cast<size_t>(index)];
      // A fill colour of 0 means none, as black is stored as 1; the outline colour is used then.
      const ColorValue color = rec.ColorFill >= 1 ? rec.ColorFill : rec.ColorOut;
      // Each channel is limited to 208, so that white or very light shapes still show on the white
      // sheet: white is drawn as grey.
      const ColorValue limited = RgbColor(std::min<uint8_t>(RedOf(color), 208), std::min<uint8_t>(GreenOf(color), 208),
                                          std::min<uint8_t>(BlueOf(color), 208));
      // While dragging, only the boxes are drawn, which keeps the movement quick for jobs with
      // many curves.
      if (DrawBound) {
        const FloatPoint a = map({rec.PointRect.Left, rec.PointRect.Bottom});
        const FloatPoint b = map({rec.PointRect.Right, rec.PointRect.Top});
        // Mirroring and the upward Y axis can swap the corners, so the smaller coordinate and the
        // absolute size are used.
        g.DrawRectangle(GraphicsPen(ColorToARGB(limited, 255)),
                        FloatRect{std::min(a.X, b.X), std::min(a.Y, b.Y), std::fabs(b.X - a.X), std::fabs(b.Y - a.Y)});
        continue;
      }
      points.clear();
      for (int32_t n = 0; n < rec.NodeCount && n < static_cast<int32_t>(rec.Node.size()); ++n)
        points.push_back(map(rec.Node[static_cast<size_t>(n)]));
      // One Bezier segment takes a start point and three more, so fewer than four points cannot be
      // drawn.
      if (points.size() < 4) continue;
      // The wide black and red lines go under the thin coloured one, which stays visible on top of
      // either mark.
      if (rec.SbpIsDuplicate) {
        g.DrawBeziers(GraphicsPen(0xFF000000, 2), points);
        duplicateDrawn = true;
      }
      // Measured from the side of the origin: with RotateAxis from the drawing's right edge to the
      // record's left one, otherwise from the left edge to the record's right. A right edge at 300
      // mm, a record starting at 0 and an offset of 800 give 1100, too much for a 1000 mm medium.
      // The sums are 64-bit, so large offsets do not overflow.
      const bool outsideWidth =
          p.RotateAxis ? static_cast<double>(int64_t{r.Right} + offX - rec.PointRect.Left) / 10000 > static_cast<double>(W)
                       : static_cast<double>(int64_t{rec.PointRect.Right} + offX - r.Left) / 10000 > static_cast<double>(W);
      const bool outsideLength =
          static_cast<double>(int64_t{rec.PointRect.Top} + offY - r.Bottom) / 10000 > static_cast<double>(H);
      if (outsideWidth || outsideLength) g.DrawBeziers(GraphicsPen(0xFFFF0000, 3), points);
      g.DrawBeziers(GraphicsPen(ColorToARGB(limited, 0x80), 1), points);
    }
  }
  if (duplicateDrawn) ErrorLabel->SetCaption(TranslateText("Found duplicates!"));
}

void TDorvexFm4::PreviewSheetMouseDown(TObject*, TMouseButton, TShiftState, int x, int y) {
  StartPoint = {x, y};
  // The offsets at the start are kept in whole millimetres; every move is computed from them and
  // from the point of the click.
  StartDXY = {static_cast<int32_t>(RoundHalfEven(PositionDX->Value())),
              static_cast<int32_t>(RoundHalfEven(PositionDY->Value()))};
  // Switches DrawPlotPreview to boxes and holds FDrawRect until the button is released.
  DrawBound = true;
  StartM = true;
}

void TDorvexFm4::PreviewSheetMouseMove(TObject*, TShiftState, int x, int y) {
  if (!StartM || !(KOEFF > 0)) return;
  // With the origin on the right, moving right makes the offset smaller; otherwise it makes it
  // larger.
  const int64_t s = Run.PlotState.PlotParameters.RotateAxis ? 1 : -1;
  {
    DetachLayout detach(*this);
    // Pixels divided by KOEFF give millimetres: 27 pixels to the left at 0.267 are 101 mm more
    // with RotateAxis. Starting from the click each time keeps rounding errors from adding up.
    PositionDX->SetValue(static_cast<double>(s * RoundHalfEven((StartPoint.X - x) / KOEFF) + StartDXY.X));
    PositionDY->SetValue(static_cast<double>(RoundHalfEven((StartPoint.Y - y) / KOEFF) + StartDXY.Y));
    // The drawing no longer follows an alignment; leaving the old choice would name a place where
    // it is not.
    AlignCB->SetItemIndex(5);  // "no"
  }
  PositionDXChange(this);
}

void TDorvexFm4::PreviewSheetMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  // Both flags are cleared before the redraw, which then shows the curves again and refreshes
  // FDrawRect.
  StartM = false;
  DrawBound = false;
  PositionDXChange(this);
}

void TDorvexFm4::ButtonPrintPreviewClick(TObject*) {
  GBPreview->SetVisible(!GBPreview->Visible());
  FitClientWidth();
  // Hiding the preview also stops drawing for it, and showing it draws at once, since changes made
  // meanwhile were not drawn.
  CanDraw = GBPreview->Visible() ? kDrawAllowed : 0;
  if (GBPreview->Visible() && Visible()) PositionDXChange(this);
}

void TDorvexFm4::Button1Click(TObject*) {
  TPlotPreviewFm* window = Make<TPlotPreviewFm>();
  PrepareDialog(*window, {}, {.translate = false, .restore = false});
  const TPlotPreviewParams params = PreviewParams();
  // Room for the scroll bar, 20 pixels at the window's scale, so that only
  // the media's length scrolls.
  const int bar = 20 * std::max(100, window->ScaledPercent) / 100;
  const int w = std::max(1, window->ScrollBox1->Width() - bar);
  const double media = std::max(1, params.MediaWidth);
  // The image is as high as the medium is long at the scale of the width: 600 pixels for 1000 mm
  // and a length of 2000 mm give 1200. The length is the one used by the last drawing, automatic
  // length included.
  const int64_t h = std::max<int64_t>(RoundHalfEven(w / media * Run.PreviewMediaLength), window->ScrollBox1->Height() - 5);
  window->Image1->SetBounds(0, 0, w, static_cast<int>(std::clamp<int64_t>(h, 1, Bitmap::MaxSide)));
  // The sheet is drawn first, because it clears the whole bitmap; ShowKnifeWay then works on the
  // finished picture.
  DrawPlotPreview(PreviewBitmap(window->Image1), params);
  ShowKnifeWay(*this, window->Image1);
  {
    NormalStyleScope normal(this);
    window->ShowModal();
  }
  FreeComponent(window);
  // The drag on the dialog's preview works with the scale of its own drawing.
  PositionDXChange(this);
}

void TDorvexFm4::DrawHHClick(TObject*) { ShowKnifeWay(*this, PreviewSheet); }

// --- the plotter parameters ---

namespace {

// "Custom", then the page sizes the host offers, in millimetres.
void FillPageSizes(TComboBox& sizes) {
  // The number stored with each entry is the host's index of the page size, which counts from 1; 0
  // marks the entry that has none.
  sizes.Items().Add("Custom", 0);
  try {
    // The scope makes the host give its sizes in millimetres while the list is read.
    AppUnitScope mm(HostApp);
    const HostPageSizesRef pages = HostPageSizes(HostApp);
    const int n = HostPageSizesCount(pages);
    for (int i = 1; i <= n; ++i) sizes.Items().Add(HostPageSizeValue(HostPageSizesItem(pages, i)), i);
  } catch (const HostError&) {
    // A host without page sizes offers "Custom" alone.
  }
  // Also reached after a host error, so "Custom" is selected with whatever entries were added
  // before it.
  sizes.SetItemIndex(0);
}

}  // namespace

void TDorvexFm4::ButtonPrinterParametersClick(TObject*) {
  const std::string printer = PrinterName->Text();
  // The values are stored under the printer's name, so without a name there is no section to edit.
  if (printer.empty()) {
    ZelkMessageBox(TranslateText("Select plotter."), MB_OK | MB_ICONWARNING);
    return;
  }
  TPlotAdvFm* window = Make<TPlotAdvFm>();
  PrepareDialog(*window, "Cut/plot", {.fill = [&] { FillPageSizes(*window->PageSizesCB); }, .restore = false});
  // The values are the printer's, from its section.
  const std::string file = PlotSettingsFile();
  // Combo boxes are left out so that the list of page sizes is neither loaded nor saved; UseQIRM
  // gets a call of its own, here and when writing.
  StoreFormControls(window, sfDialogFolders | sfNoComboBoxes, file, printer);
  StoreFormControls(window->UseQIRM, sfDialogFolders, file, printer);
  switch (epUnits->ItemIndex()) {
    case 0: SetSpinEditUnits(window, 0, 1); break;
    case 1: SetSpinEditUnits(window, 1, 1); break;
    case 2: SetSpinEditUnits(window, 2, 0); break;
    default: break;
  }
  // Blades come in hundredths of a millimetre (0.25 mm): the knife offset
  // shows them in every unit, so that leaving the field keeps the value.
  if (const int unit = epUnits->ItemIndex(); unit >= 0 && unit <= 2) {
    // 0.25 mm is 0.00025 m and about 0.0098 inch, so metres need five decimals and inches four.
    window->KnifeOffset->Decimal = unit == 0 ? 2 : unit == 1 ? 5 : 4;
    window->KnifeOffset->SetValue(window->KnifeOffset->Value());
  }
  {
    NormalStyleScope normal(this);
    if (window->ShowModal() == mrOk) {
      // Only OK writes the values; any other way of closing leaves the section and the parameters
      // as they were.
      StoreFormControls(window, sfWrite | sfNoComboBoxes, file, printer);
      StoreFormControls(window->UseQIRM, sfWrite, file, printer);
      // Reading the file back applies the same limits and defaults as at the start of the dialog.
      LoadPlotterSettings(Run.PlotState.PlotParameters, printer, ProfileName->Text());
      // Selects the lower corner at the plotter's origin, the one for which AlignCBChange gives
      // offsets of 0: right with RotateAxis, left without.
      AlignCB->SetItemIndex(Run.PlotState.PlotParameters.RotateAxis ? 1 : 0);
      PositionDXChange(this);
    }
  }
  FreeComponent(window);
}

}  // namespace zelk
