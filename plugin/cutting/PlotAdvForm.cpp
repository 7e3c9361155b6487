/*
 * Builds the plotter parameters dialog in code and fills its fields from two sources, the plotter
 * models file and the host's page sizes. The constructor places the controls, wires the handlers
 * and calls DoCreate last, so that FormCreate can list the model names. Picking a model or a page
 * size writes straight into the fields; no code here saves them. While the lock is checked the two
 * scale fields copy each other, and both handlers share syncing_ to end the exchange after one
 * step.
 */
#include "plugin/cutting/PlotAdvForm.h"

#include "platform/base/IniFile.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostPage.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

// The folder constant ends in a backslash, so the file name follows it directly. The std::string
// conversion is needed because two C strings cannot be joined with +.
std::string PlotSettingsFile() { return std::string(kPlotSettingsFolder) + "DORVEXR4.ini"; }
std::string PlotProfilesFile() { return std::string(kPlotSettingsFolder) + "DORVEXPROFILESR4.ini"; }
std::string PlotModelsFile() { return std::string(kPlotSettingsFolder) + "DORVEX_manuf.ini"; }
std::string PlotConfigFile() { return std::string(kPlotSettingsFolder) + "confR4.ini"; }

TPlotAdvFm::TPlotAdvFm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "PlotAdvFm", .caption = kZelkCaption, .clientWidth = 380, .clientHeight = 400});

  // The pages end at 8 + 350 = 358, just above the button row at 368; a taller page control needs
  // the buttons and clientHeight moved too.
  PageControl1 = PlaceControl<TPageControl>(this, this, "PageControl1", 8, 8, 364, 350);
  TabSheet1 = MakeTabSheet(this, PageControl1, "TabSheet1", "Plotter parameters");
  TabSheet2 = MakeTabSheet(this, PageControl1, "TabSheet2", "HPGL commands");
  TabSheet3 = MakeTabSheet(this, PageControl1, "TabSheet3", "Manufacturers");
  PageControl1->SetActivePage(TabSheet1);

  // Plotter parameters.
  Label1 = MakeRowLabel(this, TabSheet1, "Label1", "Knife offset, mm", 8, 8);
  KnifeOffset = MakeSpinEdit(this, TabSheet1, "KnifeOffset", 200, 8, vtFloat, 2, 0, 0, 0, true);
  KnifeOffset->Increment = 0.05;

  GroupBox1 = MakeGroupBox(this, TabSheet1, "GroupBox1", "Media", 8, 36, 340, 76);
  Label2 = MakeRowLabel(this, GroupBox1, "Label2", "Width", 8, 18, 60);
  MediaWidth = MakeSpinEdit(this, GroupBox1, "MediaWidth", 70, 18, vtFloat, 2, 10, 3000, 1000, true);
  Label3 = MakeRowLabel(this, GroupBox1, "Label3", "Length", 8, 44, 60);
  MediaHeight = MakeSpinEdit(this, GroupBox1, "MediaHeight", 70, 44, vtFloat, 2, 10, 25000, 1000, true);
  MediaHeightAuto = MakeCheckBox(this, GroupBox1, "MediaHeightAuto", "Auto", 160, 46, false, 60);
  // Starts with no entries and no selection. Whatever fills it must keep entry 0 for the custom
  // size and store the host's page size index as the object of each later entry, because
  // PageSizesCBChange relies on both.
  PageSizesCB = MakeComboBox(this, GroupBox1, "PageSizesCB", 160, 18, 170, {}, -1);

  GroupBox2 = MakeGroupBox(this, TabSheet1, "GroupBox2", "Scale compensation", 8, 116, 340, 50);
  ScaleFactorX = MakeSpinEdit(this, GroupBox2, "ScaleFactorX", 8, 20, vtFloat, 2, 10, 1000, 100, false);
  ScaleFactorY = MakeSpinEdit(this, GroupBox2, "ScaleFactorY", 96, 20, vtFloat, 2, 10, 1000, 100, false);
  ScaleFactorX->Increment = ScaleFactorY->Increment = 0.1;
  ScaleFactorLock = MakeCheckBox(this, GroupBox2, "ScaleFactorLock", "Lock", 190, 22, true, 60);

  RotateAxis = MakeCheckBox(this, TabSheet1, "RotateAxis", "Rotate axis", 8, 174, true);
  Label4 = MakeRowLabel(this, TabSheet1, "Label4", "Use Qirm", 8, 196, 80);
  UseQIRM = MakeComboBox(this, TabSheet1, "UseQIRM", 100, 196, 248,
                         {"No", "Qirm 1.0 (stable, no contour-cutting)", "Qirm 2.0 (new, with contour-cutting)"}, 0);
  Label5 = MakeRowLabel(this, TabSheet1, "Label5", "Roll Down step", 8, 224, 150);
  RollDownStep = MakeSpinEdit(this, TabSheet1, "RollDownStep", 200, 224, vtInteger, 0, 0, 3000, 0, false);

  GroupBox3 = MakeGroupBox(this, TabSheet1, "GroupBox3", "Laser pointer", 8, 252, 340, 64);
  Label6 = MakeLabel(this, GroupBox3, "Label6", "Carriage DX,mm", 8, 18, 100);
  CarDX = MakeSpinEdit(this, GroupBox3, "CarDX", 8, 34, vtFloat, 2, -100, 100, 0, true);
  Label7 = MakeLabel(this, GroupBox3, "Label7", "Carriage DY, mm", 170, 18, 100);
  CarDY = MakeSpinEdit(this, GroupBox3, "CarDY", 170, 34, vtFloat, 2, -100, 100, 0, true);

  // HPGL commands.
  Label8 = MakeRowLabel(this, TabSheet2, "Label8", "Initialization", 8, 8, 150);
  // The start texts for IN, PU, PD and the terminator are repeated as fallbacks in
  // HPGLMANUFLISTClick, so a change belongs in both places.
  HPGLIN = MakeEdit(this, TabSheet2, "HPGLIN", 170, 8, "IN;");
  Label9 = MakeRowLabel(this, TabSheet2, "Label9", "Carriage up", 8, 36, 150);
  HPGLPU = MakeEdit(this, TabSheet2, "HPGLPU", 170, 36, "PU");
  Label10 = MakeRowLabel(this, TabSheet2, "Label10", "Carriage down", 8, 64, 150);
  HPGLPD = MakeEdit(this, TabSheet2, "HPGLPD", 170, 64, "PD");
  Label11 = MakeRowLabel(this, TabSheet2, "Label11", "Terminator", 8, 92, 150);
  HPGLTERM = MakeEdit(this, TabSheet2, "HPGLTERM", 170, 92, ";");
  Label12 = MakeRowLabel(this, TabSheet2, "Label12", "Divider", 8, 120, 150);
  HPGLDEV = MakeEdit(this, TabSheet2, "HPGLDEV", 170, 120, ",");
  Label13 = MakeRowLabel(this, TabSheet2, "Label13", "File end", 8, 148, 150);
  HPGLEND = MakeEdit(this, TabSheet2, "HPGLEND", 170, 148, "");
  OneComandPerCurve = MakeCheckBox(this, TabSheet2, "OneComandPerCurve", "One command per curve", 8, 184, false, 300);
  WriteEndOnRollDown =
      MakeCheckBox(this, TabSheet2, "WriteEndOnRollDown", "Write file end on roll down", 8, 208, false, 300);

  // Plotter models.
  HPGLMANUFLIST = PlaceControl<TListBox>(this, TabSheet3, "HPGLMANUFLIST", 8, 8, 340, 306);

  MakeButtonRow(this, this, 216, 368, {{Button1, "Button1", "OK", mrOk}, {Button2, "Button2", "Cancel", mrCancel}});
  Button2->Cancel = true;

  // Handlers are attached once the controls exist with their start values, so nothing set above
  // can trigger a handler that reaches a control not yet created.
  HPGLMANUFLIST->OnClick = [this](TObject* s) { HPGLMANUFLISTClick(s); };
  PageSizesCB->OnChange = [this](TObject* s) { PageSizesCBChange(s); };
  UseQIRM->OnChange = [this](TObject* s) { PageSizesCBChange(s); };
  ScaleFactorLock->OnClick = [this](TObject* s) { ScaleFactorLockClick(s); };
  MediaHeightAuto->OnClick = [this](TObject* s) { ScaleFactorLockClick(s); };
  ScaleFactorX->OnChange = [this](TObject* s) { ScaleFactorXChange(s); };
  ScaleFactorY->OnChange = [this](TObject* s) { ScaleFactorYChange(s); };
  OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { FormKeyDown(s, k, sh); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TPlotAdvFm::FormCreate(TObject*) {
  SetToolWindowStyle(*this, ToolWindowHeight::KeepWindowGrowOne);
  // Section names serve as the list texts, and HPGLMANUFLISTClick uses the text again as the
  // section to read, so they must go in unchanged.
  for (const std::string& name : IniFile::Load(PlotModelsFile()).Sections()) HPGLMANUFLIST->Items().Add(name);
}

void TPlotAdvFm::FormKeyDown(TObject*, uint16_t&, TShiftState) {}

void TPlotAdvFm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) Close();
}

void TPlotAdvFm::HPGLMANUFLISTClick(TObject*) {
  const int i = HPGLMANUFLIST->ItemIndex();
  if (i < 0) return;
  // Each field takes its value in turn; a failure keeps what was set so far.
  try {
    // Loaded anew at each click, so edited values show without reopening the dialog, though the
    // list of names stays as FormCreate read it. A missing key yields its fallback, not the
    // previous model's value.
    const IniFile models = IniFile::Load(PlotModelsFile());
    const std::string& model = HPGLMANUFLIST->Items()[i];
    HPGLIN->SetText(models.ReadString(model, "IN", "IN;"));
    HPGLPU->SetText(models.ReadString(model, "PU", "PU"));
    HPGLPD->SetText(models.ReadString(model, "PD", "PD"));
    HPGLEND->SetText(models.ReadString(model, "END", ""));
    HPGLDEV->SetText(models.ReadString(model, "DEV", ""));
    HPGLTERM->SetText(models.ReadString(model, "TERM", ";"));
    // A model has one scale for both axes. Both fields are set explicitly because the lock may be
    // off; with it on, the second call just repeats the value.
    const double scale = models.ReadFloat(model, "SCALE", 100);
    ScaleFactorX->SetValue(scale);
    ScaleFactorY->SetValue(scale);
    RotateAxis->SetChecked(models.ReadBool(model, "ROTATE_AXIS", true));
    OneComandPerCurve->SetChecked(models.ReadBool(model, "OCPC", false));
    WriteEndOnRollDown->SetChecked(models.ReadBool(model, "WriteEnd", false));
  } catch (const std::exception&) {
    // A value a field refuses: the fields set so far keep the model's.
  }
}

void TPlotAdvFm::PageSizesCBChange(TObject*) {
  const int i = PageSizesCB->ItemIndex();
  if (i <= 0) return;  // "Custom"
  try {
    // Lives to the end of the try block, so both dimensions are read while it is in force, and it
    // also ends when a host call throws.
    AppUnitScope mm(HostApp);
    // The position in the combo box need not match the host's index, which travels as the entry's
    // object.
    const auto index = static_cast<int>(PageSizesCB->Items().Objects(i));
    const HostPageSizeRef size = HostPageSizesItem(HostPageSizes(HostApp), index);
    MediaWidth->SetValue(HostPageSizeEntryWidth(size));
    MediaHeight->SetValue(HostPageSizeEntryHeight(size));
  } catch (const HostError&) {
    // A size the host does not give leaves the media as it is.
  }
}

// Checking the lock lets the X value win: with X 120 and Y 80, both become 120. Unchecking changes
// neither. syncing_ is not set here; if Y reports the change, ScaleFactorYChange writes the same
// 120 back to X and its flag stops the exchange there.
void TPlotAdvFm::ScaleFactorLockClick(TObject*) {
  if (ScaleFactorLock->Checked()) ScaleFactorY->SetValue(ScaleFactorX->Value());
}

// Typing 105 in X sets Y to 105; a change event from Y then finds syncing_ set and returns, where
// otherwise the two handlers could keep calling each other.
void TPlotAdvFm::ScaleFactorXChange(TObject*) {
  if (syncing_ || !ScaleFactorLock->Checked()) return;
  numeric_field::FlagScope scope(syncing_);
  ScaleFactorY->SetValue(ScaleFactorX->Value());
}

// The same in the other direction. One flag has to serve both handlers, since each must stay
// silent while the other writes.
void TPlotAdvFm::ScaleFactorYChange(TObject*) {
  if (syncing_ || !ScaleFactorLock->Checked()) return;
  numeric_field::FlagScope scope(syncing_);
  ScaleFactorX->SetValue(ScaleFactorY->Value());
}

}  // namespace zelk
