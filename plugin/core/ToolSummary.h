#pragma once
// A short account of what a tool run did (where a job went, what was cut),
// for a host that shows such lines; the runner prints each one as it comes.
// And whether the run failed.

#include <functional>
#include <string>

namespace zelk {

// A tool that finished a piece of work (a job that went out, a file
// written) tells what it did. A dialog that stays open for further runs
// tells it after each of them.
void SetToolSummary(std::string text);
// The last summary since the last call (when no listener took it), and
// clears it.
std::string TakeToolSummary();
// Gives every summary to listener as soon as it is told, rather than
// keeping the last one; an empty listener keeps them again.
void SetToolSummaryListener(std::function<void(const std::string&)> listener);

// A tool that had to stop because something it depends on failed (the host
// could not export the selection, a file could not be written) notes the
// reason it reported; the runner then ends with a failure status.
void SetToolFailure(std::string reason);
// The first failure since the last call (empty when none), and clears it.
std::string TakeToolFailure();

}  // namespace zelk
