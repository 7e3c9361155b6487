// The exports themselves are defined with the dispatcher; this unit only
// anchors the shared library.
#include "plugin/core/ZelkMainForm.h"
