#include "plugin/library/Exports.h"

#include "platform/base/Random.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/library/ToolTable.h"

extern "C" {

// Random numbers (the contour-cutting session number) differ from one
// session of the host to the next: the generator is seeded from the clock
// at the plug-in's first call.
ZELK_EXPORT void ZELK_STDCALL ZelkR6(int32_t tool) {
  zelk::RandomizeOnce();
  zelk::PluginEntry(zelk::PluginTools(), tool, -1);
}

ZELK_EXPORT void ZELK_STDCALL ZelkR6Pro(int32_t tool, int32_t arg) {
  zelk::RandomizeOnce();
  zelk::PluginEntry(zelk::PluginTools(), tool, arg);
}
}
