#pragma once
// The About box with the common settings, and the update check.

namespace zelk {

// The automatic update check (onDemand off) or the one the user asks for.
void CheckForUpdates(bool onDemand);
void RunAbout();

}  // namespace zelk
