#include <cstdio>
#include <iostream>

#include "apps/zelk/Runner.h"
#include "platform/canvas/TextFont.h"

int main(int argc, char** argv) {
  // Line by line, also into a file or a pipe: what a job did is read while
  // the runner waits for the user.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::vector<std::string> args(argv + 1, argv + argc);
  const int status = zelk::RunZelk(args, std::cout, std::cerr);
  // The font caches of dialogs that drew text go with the program, so
  // that a leak checker finds nothing left.
  zelk::ReleaseFontCaches();
  return status;
}
