#pragma once
// The runner plays the host on this platform: it loads a drawing into the
// stand-in host, selects shapes, calls the plug-in's exports with a tool
// number and an argument, shows the dialogs (answered by a script when
// headless) and saves the drawing.

#include <iosfwd>
#include <string>
#include <vector>

namespace zelk {

// Runs the runner with the given arguments (without the program name).
// Returns the exit status: 0 when the tool ran, 1 when the document could
// not be read or written or the tool stopped on a failure it reported (the
// host could not export the selection, a file could not be written), 2 for
// wrong arguments or a bad script.
int RunZelk(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

extern const char* const kZelkUsage;

}  // namespace zelk
