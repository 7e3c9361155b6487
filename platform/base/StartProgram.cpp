/*
 * Starts a program and returns at once. Windows takes a single quoted command line, other systems
 * an argument array through posix_spawn. There a mutex guards the list of running children, which
 * every start prunes and WaitStartedPrograms empties; on Windows the handles are closed at once
 * and that wait does nothing.
 */
#include "platform/base/StartProgram.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#if defined(_WIN32)
#include <windows.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace zelk {
namespace {

#if defined(_WIN32)

std::wstring Widen(const std::string& s) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

// Quotes one argument the way the C runtime splits a command line.
std::wstring Quote(const std::wstring& arg) {
  std::wstring out = L"\"";
  size_t slashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    // Backslashes are special only in front of a quote, where each is doubled and one more escapes
    // the quote: one backslash and a quote become three and a quote.
    out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
    slashes = 0;
    out.push_back(c);
  }
  // Doubled so that a trailing backslash, as in C:\dir\, does not escape the closing quote.
  out.append(slashes * 2, L'\\');
  out.push_back(L'"');
  return out;
}

#else

std::mutex& Lock() {
  static std::mutex m;
  return m;
}

// Programs started and not yet reaped; finished ones are reaped at the next
// start so that none lingers as a zombie for long.
std::vector<pid_t>& Children() {
  static std::vector<pid_t> children;
  return children;
}

#endif

}  // namespace

bool StartProgram(const std::string& program, const std::vector<std::string>& args, std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // An embedded NUL would cut the text short in the system calls.
  if (program.empty() || program.find('\0') != std::string::npos) return fail("no program");
  for (const std::string& a : args)
    if (a.find('\0') != std::string::npos) return fail("invalid argument");

#if defined(_WIN32)
  std::wstring cmd = Quote(Widen(program));
  for (const std::string& a : args) cmd += L" " + Quote(Widen(a));
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION pi{};
  const std::wstring app = Widen(program);
  // CreateProcessW may write into the command line, so it gets a mutable buffer.
  if (!CreateProcessW(app.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return fail("error " + std::to_string(GetLastError()));
  // Closing the handles does not end the program.
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
#else
  std::lock_guard<std::mutex> g(Lock());
  // waitpid gives 0 while the child still runs; a reaped child or an error drops the entry.
  std::erase_if(Children(), [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });

  std::vector<std::string> strings;
  strings.reserve(args.size() + 1);
  strings.push_back(program);
  strings.insert(strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into strings, which must not change from here until the spawn.
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // The program gets standard input and output only, not our open files.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
  pid_t pid = 0;
  const bool byName = program.find('/') == std::string::npos;
  const int rc = byName ? posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ)
                        : posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The spawn functions return the error code instead of setting errno.
  if (rc != 0) return fail(std::strerror(rc));
  Children().push_back(pid);
  return true;
#endif
}

void WaitStartedPrograms() {
#if !defined(_WIN32)
  std::lock_guard<std::mutex> g(Lock());
  // The lock is held throughout, so a start from another thread waits until these programs have
  // ended.
  for (pid_t pid : Children()) waitpid(pid, nullptr, 0);
  Children().clear();
#endif
}

}  // namespace zelk
