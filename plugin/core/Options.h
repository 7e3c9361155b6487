#pragma once
// Settings files of the dialogs: every dialog keeps its control values in
// C:\Zelk\Zelk6\ini\<form class>\config.ini, and tools read and write
// single values of their own ini files.

#include <cstdint>
#include <string>
#include <string_view>

namespace zelk {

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
void StoreFormControls(TWinControl* control, int mode, std::string_view file = {}, std::string_view section = {});

// The settings file of a form class: C:\Zelk\Zelk6\ini\<class>\config.ini.
std::string FormSettingsFile(std::string_view className);

void IniWriteInteger(std::string_view file, std::string_view section, std::string_view key, int32_t value);
void IniWriteString(std::string_view file, std::string_view section, std::string_view key, std::string_view value);
int32_t IniReadInteger(std::string_view file, std::string_view section, std::string_view key, int32_t def);
double IniReadFloat(std::string_view file, std::string_view section, std::string_view key, double def);
std::string IniReadString(std::string_view file, std::string_view section, std::string_view key, std::string_view def);

}  // namespace zelk
