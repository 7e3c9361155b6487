#pragma once
// Starting another program without waiting for it. The program is started
// directly, never through a command interpreter, so the arguments reach it
// exactly as given whatever characters they hold.

#include <string>
#include <vector>

namespace zelk {

// Starts program (a native path, or a name alone, which is looked up in
// the folders of PATH) with the arguments. True when the program was
// started; otherwise false with the reason in error (when given). Every
// program the plug-in starts goes through here.
bool StartProgram(const std::string& program, const std::vector<std::string>& args, std::string* error = nullptr);

// Waits until every program started so far has ended (tests).
void WaitStartedPrograms();

}  // namespace zelk
