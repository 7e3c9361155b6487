/*
 * Builds the command line for rsvg-convert, passing a height only when it is above zero, and takes
 * exit status 0 as success.
 */
#include "support/RsvgRender.h"

#include <string>
#include <vector>

#include "support/OutsideProgram.h"

namespace zelk::test {

bool RenderWithRsvg(const std::string& svg, const std::string& png, int widthPx, int heightPx) {
  std::vector<std::string> args{"-b", "white", "-w", std::to_string(widthPx)};
  if (heightPx > 0) args.insert(args.end(), {"-h", std::to_string(heightPx)});
  args.insert(args.end(), {"-o", png, svg});
  return RunProgram("rsvg-convert", args).status == 0;
}

}  // namespace zelk::test
