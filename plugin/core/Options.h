#pragma once
// Settings files of the dialogs: every dialog keeps its control values in
// C:\Zelk\Zelk6\ini\<form class>\config.ini, and tools read and write
// single values of their own ini files.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zelk {

class IniFile;
class TWinControl;

// Flags of StoreFormControls' mode.
enum : int {
  sfWrite = 1,         // write the controls (and flush the file); clear: read them
  sfDialogFolders = 2, // when reading, also restore the folders of file dialogs
  sfNoComboBoxes = 4,  // leave combo boxes out
};

// Saves or restores the values of control and everything below it. An empty
// file means the form settings file of control's class, an empty section
// "Form". Errors of every kind are swallowed.
void StoreFormControls(TWinControl* control, int mode, std::string_view file = {},
                       std::string_view section = {}) noexcept;
// The same for a caller that tells the user when its settings are lost:
// false when a write (sfWrite) did not reach the file, or the file exists
// but cannot be read and is therefore left alone.
bool TryStoreFormControls(TWinControl* control, int mode, std::string_view file = {},
                          std::string_view section = {}) noexcept;

// The settings file of a form class: C:\Zelk\Zelk6\ini\<class>\config.ini.
std::string FormSettingsFile(std::string_view className);

// Writers create the file and its folder; errors are swallowed.
void IniWriteInteger(std::string_view file, std::string_view section, std::string_view key, int32_t value) noexcept;
void IniWriteString(std::string_view file, std::string_view section, std::string_view key,
                    std::string_view value) noexcept;
int32_t IniReadInteger(std::string_view file, std::string_view section, std::string_view key, int32_t def);
double IniReadFloat(std::string_view file, std::string_view section, std::string_view key, double def);
std::string IniReadString(std::string_view file, std::string_view section, std::string_view key, std::string_view def);

// Writes several values of an ini file at once: loads it, lets change edit
// it and saves it, creating its folder. A file that exists but cannot be
// read is left alone rather than replaced by one holding only the new
// values; errors of every kind are swallowed.
void UpdateIni(std::string_view file, const std::function<void(IniFile&)>& change) noexcept;
// The same, false when the file was not written.
bool TryUpdateIni(std::string_view file, const std::function<void(IniFile&)>& change) noexcept;

}  // namespace zelk
