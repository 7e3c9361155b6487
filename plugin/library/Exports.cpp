#include "plugin/library/Exports.h"

#include "plugin/core/ZelkMainForm.h"
#include "plugin/library/ToolTable.h"

extern "C" {

ZELK_EXPORT void ZELK_STDCALL ZelkR6(int32_t tool) { zelk::PluginEntry(zelk::PluginTools(), tool, -1); }

ZELK_EXPORT void ZELK_STDCALL ZelkR6Pro(int32_t tool, int32_t arg) {
  zelk::PluginEntry(zelk::PluginTools(), tool, arg);
}
}
