#include "plugin/core/HostRoutines.h"

namespace zelk {

void CheckDocumentScale() {}

}  // namespace zelk
