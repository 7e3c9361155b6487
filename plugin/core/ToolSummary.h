#pragma once
// A short account of what the last tool run did (where a job went, what was
// cut), for a host that shows such lines; the runner prints it.

#include <string>

namespace zelk {

void SetToolSummary(std::string text);
// The summary since the last call, and clears it.
std::string TakeToolSummary();

}  // namespace zelk
