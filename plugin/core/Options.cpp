/*
 * Moves control values between dialogs and ini files, and edits single ini values. Writes go
 * through Update, which loads the whole file, applies a callback and saves it, so keys the
 * callback leaves alone are carried over. Form storage passes a component walk as that callback;
 * reading runs the same walk on a freshly loaded file, with the mode flags choosing the direction.
 * The Try variants return false on a failed write, while StoreFormControls and the plain writers
 * also show a message, once per file.
 */
#include "plugin/core/Options.h"

#include <set>

#include "platform/base/IniFile.h"
#include "platform/base/ZelkPaths.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {
namespace {

void StoreOneControl(TComponent* c, int mode, IniFile& ini, const std::string& section);

// Settings that did not reach their file are told once for each file in a
// session: the dialog still works with the values it shows.
void TellUnwritten(std::string_view file, const std::string& reason) noexcept {
  try {
    static std::set<std::string> told;
    const std::string path = MapPath(file).string();
    // The path is recorded before the box is shown, so a later failure on the same file stays
    // silent even if its reason differs.
    if (!told.insert(path).second) return;
    ZelkMessageBox(TranslateText("The settings could not be saved:") + " " + path + (reason.empty() ? "" : "\n" + reason),
                   MB_OK | MB_ICONWARNING);
  } catch (...) {
    // Nothing more can be told.
  }
}

// Loads, changes and saves a settings file; reason says why it was not
// written.
bool Update(std::string_view file, const std::function<void(IniFile&)>& change, std::string& reason) noexcept {
  try {
    ForceDirectories(ExtractFileDir(file));
    IniFile ini = IniFile::Load(file);
    // A missing file passes this test and starts out empty; one that exists but did not load is
    // refused, since saving would replace its contents.
    if (!ini.Loaded() && FileExists(file)) {
      reason = "the file cannot be read, and is kept as it is";
      return false;
    }
    // If change throws, Save is not reached and the file keeps its old contents.
    change(ini);
    return ini.Save(file, &reason);
  } catch (const std::exception& e) {
    reason = e.what();
    return false;
  }
}

// Walks by ownership, while StoreOneControl walks containers by parentage. A control reached both
// ways uses the same section and key, so the second visit repeats the first. The list is copied
// because setting values may alter it.
void StoreOwnedComponents(TComponent* c, int mode, IniFile& ini, const std::string& section) {
  StoreOneControl(c, mode, ini, section);
  for (TComponent* owned : std::vector<TComponent*>(c->ComponentList()))
    StoreOwnedComponents(owned, mode, ini, section);
}

void StoreOneControl(TComponent* c, int mode, IniFile& ini, const std::string& section) {
  const std::string_view cls = c->ClassName();
  const bool write = mode & sfWrite;
  // Class names are compared exactly, so a derived class with its own name is not matched. The
  // casts below rely on these names.
  if (cls == "TPanel" || cls == "TGroupBox" || cls == "TPageControl" || cls == "TTabSheet") {
    auto* w = static_cast<TWinControl*>(c);
    for (TControl* child : std::vector<TControl*>(w->ControlList())) StoreOneControl(child, mode, ini, section);
  }
  // The section is shared by the whole walk, so two components with the same name share one value.
  const std::string& key = c->Name();
  if (cls == "TZelkSpinEdit") {
    auto* e = static_cast<TZelkSpinEdit*>(c);
    // On reading, the current value serves as the default, so a missing key leaves the control as
    // it was.
    if (write) ini.WriteFloat(section, key, e->Value());
    else e->SetValue(ini.ReadFloat(section, key, e->Value()));
  } else if (cls == "TEdit") {
    auto* e = static_cast<TEdit*>(c);
    if (write) ini.WriteString(section, key, e->Text());
    else e->SetText(ini.ReadString(section, key, e->Text()));
  } else if (cls == "TCheckBox" || cls == "TRadioButton") {
    auto* b = static_cast<TButtonControl*>(c);
    if (write) ini.WriteBool(section, key, b->Checked());
    else b->SetChecked(ini.ReadBool(section, key, b->Checked()));
  } else if (cls == "TComboBox") {
    // Applies to both directions: a write leaves the stored index alone too.
    if (mode & sfNoComboBoxes) return;
    auto* cb = static_cast<TComboBox*>(c);
    if (write) {
      ini.WriteInteger(section, key, cb->ItemIndex());
    } else {
      int n = ini.ReadInteger(section, key, cb->ItemIndex());
      // The list may have shrunk since the save: with 3 items a stored 7 becomes 2, and with none
      // it becomes -1, no selection.
      if (n > cb->Items().Count() - 1) n = cb->Items().Count() - 1;
      if (n < -1) n = -1;
      cb->SetItemIndex(n);
    }
  } else if (cls == "TSaveDialog" || cls == "TOpenDialog") {
    auto* d = static_cast<TOpenDialog*>(c);
    if (write) {
      // Only the folder is kept. With no file chosen, the folder stored earlier stays.
      if (!d->FileName.empty()) ini.WriteString(section, key, ExtractFileDir(d->FileName));
    } else if (mode & sfDialogFolders) {
      d->InitialDir = ini.ReadString(section, key, d->InitialDir);
    }
  }
}

}  // namespace

std::string FormSettingsFile(std::string_view className) {
  return "C:\\Zelk\\Zelk6\\ini\\" + std::string(className) + "\\config.ini";
}

namespace {

bool StoreControls(TWinControl* control, int mode, std::string_view file, std::string_view section,
                   bool tell) noexcept {
  if (!control) return true;
  // Declared outside the try block because the message after it needs both.
  std::string path, reason;
  try {
    path = file.empty() ? FormSettingsFile(control->ClassName()) : std::string(file);
    const std::string sect = section.empty() ? std::string("Form") : std::string(section);
    const auto store = [&](IniFile& ini) { StoreOwnedComponents(control, mode, ini, sect); };
    if (mode & sfWrite) {
      // A failed write leaves the try block and reaches the message below; the read branch returns
      // before it.
      if (Update(path, store, reason)) return true;
    } else {
      ForceDirectories(ExtractFileDir(path));
      IniFile ini = IniFile::Load(path);
      store(ini);
      return true;
    }
  } catch (const std::exception&) {
    return false;
  }
  if (tell) TellUnwritten(path, reason);
  return false;
}

}  // namespace

bool TryStoreFormControls(TWinControl* control, int mode, std::string_view file, std::string_view section) noexcept {
  return StoreControls(control, mode, file, section, false);
}

void StoreFormControls(TWinControl* control, int mode, std::string_view file, std::string_view section) noexcept {
  // A dialog keeps the values it has when its settings cannot be stored.
  StoreControls(control, mode, file, section, true);
}

bool TryUpdateIni(std::string_view file, const std::function<void(IniFile&)>& change) noexcept {
  std::string reason;
  return Update(file, change, reason);
}

void UpdateIni(std::string_view file, const std::function<void(IniFile&)>& change) noexcept {
  std::string reason;
  if (!Update(file, change, reason)) TellUnwritten(file, reason);
}

// Each call loads and saves the whole file; several values are better grouped in one UpdateIni
// call.
void IniWriteInteger(std::string_view file, std::string_view section, std::string_view key, int32_t value) noexcept {
  UpdateIni(file, [&](IniFile& ini) { ini.WriteInteger(section, key, value); });
}

void IniWriteString(std::string_view file, std::string_view section, std::string_view key,
                    std::string_view value) noexcept {
  UpdateIni(file, [&](IniFile& ini) { ini.WriteString(section, key, value); });
}

// Loads the file anew on each call and, unlike the writers, lets exceptions through.
int32_t IniReadInteger(std::string_view file, std::string_view section, std::string_view key, int32_t def) {
  return IniFile::Load(file).ReadInteger(section, key, def);
}

double IniReadFloat(std::string_view file, std::string_view section, std::string_view key, double def) {
  return IniFile::Load(file).ReadFloat(section, key, def);
}

std::string IniReadString(std::string_view file, std::string_view section, std::string_view key, std::string_view def) {
  return IniFile::Load(file).ReadString(section, key, def);
}

}  // namespace zelk
