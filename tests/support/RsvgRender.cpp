#include "support/RsvgRender.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace zelk::test {

bool RenderWithRsvg(const std::string& svg, const std::string& png, int widthPx, int heightPx) {
  const std::string w = std::to_string(widthPx), h = std::to_string(heightPx);
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    ::execlp("rsvg-convert", "rsvg-convert", "-b", "white", "-w", w.c_str(), "-h", h.c_str(), "-o", png.c_str(),
             svg.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  pid_t waited;
  do waited = ::waitpid(pid, &status, 0);
  while (waited < 0 && errno == EINTR);
  return waited == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace zelk::test
