#pragma once
// A short account of what the last tool run did (where a job went, what was
// cut), for a host that shows such lines; the runner prints it. And whether
// the run failed.

#include <string>

namespace zelk {

void SetToolSummary(std::string text);
// The summary since the last call, and clears it.
std::string TakeToolSummary();

// A tool that had to stop because something it depends on failed (the host
// could not export the selection, a file could not be written) notes the
// reason it reported; the runner then ends with a failure status.
void SetToolFailure(std::string reason);
// The failure since the last call (empty when none), and clears it.
std::string TakeToolFailure();

}  // namespace zelk
