#include "plugin/signs/EdgeRoll2018Form.h"

#include "plugin/core/ZelkMainForm.h"

namespace zelk {

void RunEdgeRoll2018() { ToolNotAvailable("Create smoothed edge (new)"); }

}  // namespace zelk
