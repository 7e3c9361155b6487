#include "platform/base/OpenDocument.h"

#include <mutex>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#include <shellapi.h>
#else
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace zelk {
namespace {

struct OpenerState {
  std::mutex lock;
  std::function<bool(std::string_view)> handler;
#if !defined(_WIN32)
  std::vector<pid_t> children;  // openers started and not yet reaped
#endif
};

OpenerState& State() {
  static OpenerState state;
  return state;
}

#if defined(_WIN32)

bool DesktopOpen(std::string_view target) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, target.data(), static_cast<int>(target.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, target.data(), static_cast<int>(target.size()), wide.data(), n);
  const auto r = reinterpret_cast<intptr_t>(ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return r > 32;
}

#else

// The desktop's opener runs detached from us; openers that have finished
// are reaped at the next call so that none lingers as a zombie for long.
bool DesktopOpen(std::string_view target) {
  OpenerState& st = State();
  std::lock_guard<std::mutex> g(st.lock);
  std::erase_if(st.children, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
  std::string program = "xdg-open", arg(target);
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  st.children.push_back(pid);
  return true;
}

#endif

}  // namespace

bool OpenDocument(std::string_view target) {
  // A text that starts with "-" would be taken as an option by the opener.
  if (target.empty() || target.front() == '-' || target.find('\0') != std::string_view::npos) return false;
  std::function<bool(std::string_view)> handler;
  {
    std::lock_guard<std::mutex> g(State().lock);
    handler = State().handler;
  }
  if (handler) return handler(target);
  return DesktopOpen(target);
}

void SetOpenDocumentHandler(std::function<bool(std::string_view)> handler) {
  std::lock_guard<std::mutex> g(State().lock);
  State().handler = std::move(handler);
}

}  // namespace zelk
