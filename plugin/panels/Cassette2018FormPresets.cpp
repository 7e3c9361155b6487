// The cassette tool's presets and its launcher.

#include <algorithm>

#include "platform/base/IniFile.h"
#include "platform/base/TextUtil.h"
#include "platform/base/ZelkPaths.h"
#include "platform/ui/Dialogs.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/Options.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/panels/Cassette2018Form.h"

namespace zelk {
namespace {

// Says once that a settings file of the tool could not be written.
void ReportUnwritten(const char* file) {
  ZelkMessageBox(TranslateText("Unable to proceed.") + "\n" + TranslateText("The settings could not be saved:") +
                     " " + MapPath(file).string(),
                 MB_OK | MB_ICONERROR);
}

// Writes the config file's values; false when the file could not be written.
bool WriteConfig(int selected, bool autoCreate) {
  return TryUpdateIni(kCassetteConfigFile, [&](IniFile& ini) {
    ini.WriteInteger("Main", "Selected", selected);
    ini.WriteBool("Main", "AutoCreate", autoCreate);
  });
}

}  // namespace

void TCassette2018Fm::FillPresetList() {
  preset_CB->Items().Assign(IniFile::Load(kCassetteProfilesFile).Sections());
}

void TCassette2018Fm::SelectPresetNamed(const std::string& name) {
  const TStrings& items = preset_CB->Items();
  for (int i = 0; i < items.Count(); ++i)
    if (items[i] == name) {
      preset_CB->SetItemIndex(i);
      return;
    }
  preset_CB->SetItemIndex(-1);
}

void TCassette2018Fm::LoadCassettePreset() {
  const std::string name = preset_CB->Text();
  StoreFormControls(Method, 0, kCassetteProfilesFile, name);
  StoreFormControls(PanelOptions, 0, kCassetteProfilesFile, name);
  StoreFormControls(PanelAdvanced, 0, kCassetteProfilesFile, name);
  ecUnitsChange(this);
  MethodChange(this);
  D2LocksClick(this);
}

bool TCassette2018Fm::SaveCassettePreset(const std::string& name) {
  const std::string section = name.empty() ? preset_CB->Text() : name;
  for (TWinControl* part : std::initializer_list<TWinControl*>{Method, PanelOptions, PanelAdvanced}) {
    if (!TryStoreFormControls(part, sfWrite, kCassetteProfilesFile, section)) {
      ReportUnwritten(kCassetteProfilesFile);
      return false;
    }
  }
  return true;
}

void TCassette2018Fm::preset_CBChange(TObject*) { LoadCassettePreset(); }

void TCassette2018Fm::ButtonProfilePopUpClick(TObject*) {
  int x = 0, y = 0;
  TMouse::CursorPos(x, y);
  PopupMenu1->Popup(x, y);
}

void TCassette2018Fm::N1Click(TObject*) { SaveCassettePreset({}); }

void TCassette2018Fm::ProfileAddClick(TObject*) {
  std::string name = preset_CB->Text() + " (new)";
  {
    NormalStyleScope normal(this);
    if (!InputQuery(kZelkCaption, TranslateText("Preset name"), name) || name.empty()) return;
  }
  SetPresetChangeEvent(false);
  preset_CB->Items().Add(name);
  preset_CB->SetItemIndex(preset_CB->Items().Count() - 1);
  SaveCassettePreset({});
  SetPresetChangeEvent(true);
}

void TCassette2018Fm::ProfileDeleteClick(TObject*) {
  SetPresetChangeEvent(false);
  const std::string name = preset_CB->Text();
  if (!TryUpdateIni(kCassetteProfilesFile, [&](IniFile& ini) { ini.EraseSection(name); }))
    ReportUnwritten(kCassetteProfilesFile);
  FillPresetList();
  preset_CB->SetItemIndex(-1);
  if (preset_CB->Items().Count() > 0) preset_CB->SetItemIndex(0);
  SetPresetChangeEvent(true);
  preset_CBChange(this);
}

void TCassette2018Fm::ProfileEditClick(TObject*) {
  const std::string old = preset_CB->Text();
  if (old.empty()) return;
  std::string name = old;
  {
    NormalStyleScope normal(this);
    if (!InputQuery(kZelkCaption, TranslateText("Preset name"), name) || name.empty() || name == old) return;
  }
  // Sections are found without regard to case: a new name that another
  // preset already has would overwrite that preset, so it is refused.
  const IniFile presets = IniFile::Load(kCassetteProfilesFile);
  if (!SameText(name, old) && presets.SectionExists(name)) return;
  if (!TryUpdateIni(kCassetteProfilesFile, [&](IniFile& ini) { ini.EraseSection(old); })) {
    ReportUnwritten(kCassetteProfilesFile);
    return;
  }
  SetPresetChangeEvent(false);
  preset_CB->SetText(name);
  const bool saved = SaveCassettePreset(name);
  FillPresetList();
  SelectPresetNamed(saved ? name : old);
  SetPresetChangeEvent(true);
  preset_CBChange(this);
}

void ShowClassicCassetteTool() {
  ZelkMessageBox(TranslateText("Old version") + ": " + TranslateText("not available in this build."),
                 MB_OK | MB_ICONINFORMATION);
}

void RunCreateCassette() {
  THostState state;
  GetHostState(state);
  if (!state.HasDocument) {
    ZelkMessageBox(TranslateText("Create document"), MB_OK | MB_ICONERROR);
    return;
  }
  TCassetteUnit& unit = Cassette();
  unit.OldVersionRequested = false;
  auto form = std::make_unique<TCassette2018Fm>();
  unit.Form = form.get();
  PrepareDialog(*form, "Create cassette", {.restore = false});

  form->preset_CB->OnChange = nullptr;
  form->ecUnits->OnChange = nullptr;
  form->FillPresetList();
  if (form->preset_CB->Items().Count() == 0) form->preset_CB->Items().Add("New");
  const IniFile config = IniFile::Load(kCassetteConfigFile);
  form->AutoCreateCheck->SetChecked(config.ReadBool("Main", "AutoCreate", false));
  form->ecUnits->SetItemIndex(std::clamp(config.ReadInteger("Main", "enUnits", 0), 0, 3));
  const int count = form->preset_CB->Items().Count();
  form->preset_CB->SetItemIndex(std::clamp(config.ReadInteger("Main", "Selected", 0), 0, count - 1));
  form->preset_CB->OnChange = [f = form.get()](TObject* s) { f->preset_CBChange(s); };
  form->ecUnits->OnChange = [f = form.get()](TObject* s) { f->ecUnitsChange(s); };

  form->preset_CBChange(form.get());
  form->ecUnitsChange(form.get());
  unit.CassetteShapes = std::make_unique<TZelkShapes>();
  form->ShowModal();

  // Whichever way it closed, the controls are kept under the preset.
  if (form->SaveCassettePreset({})) {
    if (!WriteConfig(form->preset_CB->ItemIndex(), form->AutoCreateCheck->Checked()))
      ReportUnwritten(kCassetteConfigFile);
  }
  form.reset();
  if (unit.OldVersionRequested) ShowClassicCassetteTool();
}

}  // namespace zelk
