#include "plugin/core/ZelkAboutForm.h"

#include "plugin/core/Launchers.h"

namespace zelk {

// No update server is known to this build yet: nothing is checked.
void CheckForUpdates(bool) {}

void RunAbout() { ToolNotAvailable("About"); }

}  // namespace zelk
