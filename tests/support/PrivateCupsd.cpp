/*
 * Runs a cupsd of its own in a temporary folder and hands back the bytes that reach its queues.
 * The constructor writes the configuration and the capture backend, spawns the daemon and polls
 * its socket, and only then points the print server at that socket. A job goes through cupsd to
 * the backend, which leaves a file named after the queue in the folder, where WaitForJob picks it
 * up. A start that fails leaves pid_ at -1 and a reason in problem_, and the destructor copes with
 * either outcome.
 */
#include "support/PrivateCupsd.h"

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/spool/PrintSpooler.h"

extern char** environ;

namespace zelk::test {
namespace {

namespace fs = std::filesystem;

// The sbin folders are tried before PATH, because an ordinary user's PATH often leaves them out.
// The result is empty when no folder holds an executable cupsd.
std::string FindCupsd() {
  std::vector<std::string> dirs{"/usr/sbin", "/usr/local/sbin", "/sbin"};
  if (const char* path = getenv("PATH")) {
    std::stringstream ss(path);
    for (std::string d; std::getline(ss, d, ':');) dirs.push_back(d);
  }
  for (const std::string& d : dirs) {
    const fs::path p = fs::path(d) / "cupsd";
    if (access(p.c_str(), X_OK) == 0) return p.string();
  }
  return {};
}

void Write(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// A connection that is accepted counts as an answer; nothing is sent over it.
bool SocketAnswers(const fs::path& socketPath) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string s = socketPath.string();
  // copy() adds no terminator: the zeroed address and the byte held back here keep the path
  // null-terminated.
  s.copy(addr.sun_path, sizeof(addr.sun_path) - 1);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
  close(fd);
  return ok;
}

// cupsd refuses to run its helpers as root; as root it gets lp (or nobody),
// otherwise it runs as the user who started it.
void ServerAccount(std::string& user, std::string& group) {
  if (getuid() == 0) {
    user = getpwnam("lp") ? "lp" : "nobody";
    group = getgrnam("lp") ? "lp" : (getgrnam("nogroup") ? "nogroup" : "nobody");
    return;
  }
  const passwd* pw = getpwuid(getuid());
  const struct group* gr = getgrgid(getgid());
  user = pw ? pw->pw_name : std::to_string(getuid());
  group = gr ? gr->gr_name : std::to_string(getgid());
}

// The backend: called without arguments it describes itself; for a job it
// copies the data (a file argument or standard input) to the file named by
// its device address and renames it into place when complete. Mode 0700
// makes cupsd run it with the server's own rights.
constexpr const char* kCaptureBackend = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct capture "Unknown" "Capture"'; exit 0; fi
out="${DEVICE_URI#capture:}"
if [ -n "$6" ]; then cat "$6" > "$out.part"; else cat > "$out.part"; fi
mv "$out.part" "$out"
exit 0
)";

}  // namespace

PrivateCupsd::PrivateCupsd(const std::vector<Queue>& queues) {
  const std::string cupsd = FindCupsd();
  if (cupsd.empty()) {
    problem_ = "cupsd is not installed";
    return;
  }
  fs::path base = fs::temp_directory_path();
  // With a base of 60 characters, the folder name adds 18 and "/sock" adds 5, which makes 83 and
  // fits the 108 bytes Linux gives a socket path.
  if (base.string().size() > 60) base = "/tmp";  // the socket path must stay short
  std::string tmpl = (base / "zelk-cupsd-XXXXXX").string();
  // mkdtemp replaces the X's in tmpl itself. dir_ is set only after it succeeds, so after a
  // failure the destructor has no folder to remove.
  if (!mkdtemp(tmpl.data())) {
    problem_ = "cannot create a temporary folder";
    return;
  }
  dir_ = tmpl;
  for (const char* sub : {"etc", "bin/backend", "bin/daemon", "bin/filter", "spool", "cache", "state", "log"})
    fs::create_directories(dir_ / sub);
  std::error_code ec;
  // ServerBin is the private folder, so cupsd looks for cups-exec there. An error in making the
  // link goes to ec and does not throw.
  fs::create_symlink("/usr/lib/cups/daemon/cups-exec", dir_ / "bin/daemon/cups-exec", ec);
  Write(dir_ / "bin/backend/capture", kCaptureBackend);
  chmod((dir_ / "bin/backend/capture").c_str(), 0700);

  std::string user, group;
  ServerAccount(user, group);
  const std::string d = dir_.string();
  Write(dir_ / "etc/cups-files.conf",
        "ServerRoot " + d + "/etc\nServerBin " + d + "/bin\nRequestRoot " + d + "/spool\nCacheDir " + d +
            "/cache\nStateDir " + d + "/state\nTempDir " + d + "/spool\nErrorLog " + d +
            "/log/error_log\nAccessLog " + d + "/log/access_log\nPageLog " + d + "/log/page_log\nPrintcap " + d +
            "/printcap\nUser " + user + "\nGroup " + group + "\nSystemGroup root\nFileDevice No\n");
  Write(dir_ / "etc/cupsd.conf", "LogLevel info\nListen " + d +
                                     "/sock\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                                     "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                     "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                     "</Policy>\n");
  std::string printers;
  for (const Queue& q : queues) {
    // The device path must match the one WaitForJob builds: a queue named "a" delivers to
    // out-a.bin in the folder.
    printers += "<Printer " + q.name + ">\nDeviceURI capture:" + d + "/out-" + q.name +
                ".bin\nState Idle\nAccepting " + (q.accepting ? "Yes" : "No") + "\nShared No\n</Printer>\n";
  }
  Write(dir_ / "etc/printers.conf", printers);

  // With -f cupsd stays in the foreground, so the spawned process is the daemon itself and pid_
  // can be waited for and signalled.
  std::vector<std::string> args{cupsd, "-f", "-c", d + "/etc/cupsd.conf", "-s", d + "/etc/cups-files.conf"};
  std::vector<char*> argv;
  // argv points into the strings of args, so args must not change until the process is spawned.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, cupsd.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    problem_ = "cupsd cannot be started";
    return;
  }
  pid_ = pid;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!SocketAnswers(dir_ / "sock")) {
    int status = 0;
    // An early exit is noticed here without waiting for the deadline. The process is reaped by
    // this call, so pid_ goes back to -1 and the destructor does not signal a number that may
    // since belong to another process.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      problem_ = "cupsd stopped at start: " + ErrorLogTail();
      return;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      problem_ = "cupsd did not answer: " + ErrorLogTail();
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  SetPrintServer((dir_ / "sock").string());
}

PrivateCupsd::~PrivateCupsd() {
  SetPrintServer("");
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // waitpid gives 0 as long as the daemon runs. It has five seconds to end by itself before it
    // is killed, and it is gone before its folder is removed below.
    while (waitpid(pid_, nullptr, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  if (!dir_.empty()) {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
}

// The backend renames its file into place, so a file that exists is complete. Removing it lets the
// next call wait for the next job; read one job before sending another to the same queue, as a
// later rename replaces the file. With a timeout of 0 the folder is not looked at.
std::optional<std::string> PrivateCupsd::WaitForJob(const std::string& queue, int timeoutMs) {
  const fs::path out = dir_ / ("out-" + queue + ".bin");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code ec;
    if (fs::exists(out, ec)) {
      std::ifstream in(out, std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      in.close();
      fs::remove(out, ec);
      return ss.str();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

// Collects the lines that begin with "E ", the level letter cupsd gives to errors; rfind with
// position 0 tests only the start of the line.
std::string PrivateCupsd::ErrorLogTail() const {
  std::ifstream in(dir_ / "log/error_log");
  std::string line, tail;
  while (std::getline(in, line))
    if (line.rfind("E ", 0) == 0) tail += line + "\n";
  return tail.empty() ? "(no errors logged)" : tail;
}

}  // namespace zelk::test
