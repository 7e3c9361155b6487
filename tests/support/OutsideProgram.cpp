/*
 * Outside programs are started directly with posix_spawnp, and their output is collected through
 * one pipe until it ends; then the child is waited for. The shapely runner builds on this: it
 * tries one Python after another and judges by the start of the output whether the script really
 * ran.
 */
#include "support/OutsideProgram.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>

extern char** environ;

namespace zelk::test {

std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::filesystem::path candidate = std::filesystem::path(dir) / name;
    // With an error code, a folder that can not be read counts as no match instead of throwing.
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
  }
  return "";
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder) {
  ProgramRun run;
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return run;
  std::vector<std::string> store{program};
  store.insert(store.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers refer into store, which must not change until the program is started.
  for (std::string& s : store) argv.push_back(s.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Both streams share the pipe, so errors appear among the normal output. The duplicates are made
  // before the original ends are closed in the child.
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  const int started = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  if (started != 0) {
    ::close(pipeEnds[0]);
    return run;
  }
  char buffer[4096];
  // Reading comes before waitpid, as a child that fills the pipe would block and never exit. The
  // end is seen only once every write end is closed, this process's own included.
  for (;;) {
    const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
    if (n > 0) run.output.append(buffer, static_cast<size_t>(n));
    else if (n == 0 || errno != EINTR) break;
  }
  ::close(pipeEnds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

ShapelyRun RunShapelyScript(const std::string& script, const std::vector<std::string>& args) {
  ShapelyRun s;
  const char* dir = std::getenv("ZELK_TEST_DATA");  // set by CTest
  const std::string path = std::string(dir ? dir : ".") + "/" + script;
  if (!std::filesystem::exists(path)) {
    s.why = path + " is missing (run the test through CTest)";
    return s;
  }
  std::vector<std::string> all = {path};
  all.insert(all.end(), args.begin(), args.end());
  // Set in advance as the answer when no Python gets through; cleared as soon as one does.
  s.why = "shapely (Debian package python3-shapely) is not installed";
  for (const std::string& python : {std::string("/usr/bin/python3"), FindProgram("python3")}) {
    if (python.empty() || !std::filesystem::exists(python)) continue;
    s.run = RunProgram(python, all);
    if (s.run.output.rfind("SKIP", 0) == 0) continue;
    // This says only that the script got past its shapely check; whether it succeeded is in
    // run.status.
    s.ran = true;
    s.why.clear();
    break;
  }
  return s;
}

}  // namespace zelk::test
