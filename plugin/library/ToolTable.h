#pragma once
// The tools of this build of the plug-in: one row per tool number.

#include "plugin/core/ToolRow.h"

namespace zelk {

const ToolTable& PluginTools();

}  // namespace zelk
