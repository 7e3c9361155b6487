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
#include "plugin/panels/PanelDialogs.h"

namespace zelk {
namespace {

// Writes the config file's values; false when the file could not be written.
bool WriteConfig(int selected, bool autoCreate) {
  // The callback sets two keys of the "Main" section. "enUnits", which RunCreateCassette reads
  // from the same section, is not touched here.
  return TryUpdateIni(kCassetteConfigFile, [&](IniFile& ini) {
    ini.WriteInteger("Main", "Selected", selected);
    ini.WriteBool("Main", "AutoCreate", autoCreate);
  });
}

}  // namespace

void TCassette2018Fm::FillPresetList() { PresetMenu->Fill(); }

// The text shown in preset_CB names the preset. The three handlers are called by hand and after
// the load, so that units, method and locks are worked out from the loaded values and not from the
// previous ones.
void TCassette2018Fm::LoadCassettePreset() {
  PresetMenu->Presets().Load(preset_CB->Text());
  ecUnitsChange(this);
  MethodChange(this);
  D2LocksClick(this);
}

bool TCassette2018Fm::SaveCassettePreset(const std::string& name) { return PresetMenu->Save(name); }

void TCassette2018Fm::preset_CBChange(TObject*) { LoadCassettePreset(); }

void TCassette2018Fm::ButtonProfilePopUpClick(TObject*) {
  int x = 0, y = 0;
  TMouse::CursorPos(x, y);
  PopupMenu1->Popup(x, y);
}

void TCassette2018Fm::N1Click(TObject*) { PresetMenu->Save(); }
void TCassette2018Fm::ProfileAddClick(TObject*) { PresetMenu->Add(); }
void TCassette2018Fm::ProfileDeleteClick(TObject*) { PresetMenu->Delete(); }
void TCassette2018Fm::ProfileEditClick(TObject*) { PresetMenu->Edit(); }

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
  // The unit outlives the dialog, so a request left from an earlier run has to be cleared before
  // this one.
  unit.OldVersionRequested = false;
  auto form = std::make_unique<TCassette2018Fm>();
  unit.Form = form.get();
  PrepareDialog(*form, "Create cassette", {.restore = false});

  // Both handlers are off while the lists and indexes are set, so that none runs on half-filled
  // controls. They are put back below and then called once by hand.
  form->preset_CB->OnChange = nullptr;
  form->ecUnits->OnChange = nullptr;
  form->FillPresetList();
  // One entry at least keeps count - 1 from falling below 0, which std::clamp needs as its upper
  // bound. A stored index past the end falls on the last preset: 7 with three presets gives 2.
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
  // The dialog opens with an empty result set, whatever was in the unit before.
  unit.CassetteShapes = std::make_unique<TZelkShapes>();
  form->ShowModal();

  // Whichever way it closed, the controls are kept under the preset.
  if (form->SaveCassettePreset({})) {
    // The selection is written after the preset itself was stored, not when that save fails.
    if (!WriteConfig(form->preset_CB->ItemIndex(), form->AutoCreateCheck->Checked()))
      ReportPanelSettingsUnwritten(kCassetteConfigFile);
  }
  // The dialog is gone before the classic tool is started; the request survives it because it is
  // kept in the unit.
  form.reset();
  if (unit.OldVersionRequested) ShowClassicCassetteTool();
}

}  // namespace zelk
