/*
 * Runs WriteFileAtomic on real files, links, pipes, devices and sockets in a temporary folder,
 * then checks the result, the error text and what is left on disk. A regular file is written with
 * the help of a neighbour named with .zelk-tmp, which a lock marks as busy, while pipes and
 * devices get the bytes directly. A refused write must leave both the target and a busy neighbour
 * as they were.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "platform/base/TextUtil.h"
#include "support/TempRoot.h"

namespace zelk {
namespace {

namespace fs = std::filesystem;
using test::TempRoot;

// fs::status follows links, so for a link this gives the permissions of its target.
fs::perms Perms(const fs::path& p) { return fs::status(p).permissions() & fs::perms::mask; }

// Nothing of ours is left beside the file.
bool NoTemporaries(const fs::path& folder) {
  // Looks at this folder alone, not at its subfolders, so a test that writes into several folders
  // must ask for each.
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().find(".zelk-tmp") != std::string::npos) return false;
  return true;
}

TEST(WriteFileAtomic, ReplacesAFileAndKeepsItsPermissions) {
  TempRoot root;
  const fs::path file = root / "job.plt";
  std::string error;
  // The file does not exist yet, so this first call covers creation; the later one covers
  // replacement.
  ASSERT_TRUE(WriteFileAtomic(file.string(), "first", &error)) << error;
  TempRoot::WriteFile(file, "old");
  // Mode 0640 is not what a new file commonly gets, so a replacement that forgot to copy the mode
  // would show.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(WriteFileAtomic(file.string(), "new", &error)) << error;
  EXPECT_EQ(TempRoot::ReadFile(file), "new");
  EXPECT_EQ(Perms(file), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_TRUE(NoTemporaries(root.Path()));
}

TEST(WriteFileAtomic, WritesThroughSymbolicLinks) {
  TempRoot root;
  fs::create_directories(root / "real");
  const fs::path target = root / "real/settings.ini";
  TempRoot::WriteFile(target, "old");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("real/settings.ini", root / "settings.ini");  // relative to the link's folder
  fs::create_symlink(root / "settings.ini", root / "chain.ini");   // a link to the link
  fs::create_symlink("real/later.ini", root / "later.ini");        // its file does not exist yet

  std::string error;
  // The path leads from chain.ini to settings.ini to real/settings.ini. Renaming a new file over
  // either link would turn it into a regular file and leave "old" in the target.
  ASSERT_TRUE(WriteFileAtomic((root / "chain.ini").string(), "new", &error)) << error;
  EXPECT_TRUE(fs::is_symlink(root / "chain.ini"));
  EXPECT_TRUE(fs::is_symlink(root / "settings.ini"));
  EXPECT_EQ(TempRoot::ReadFile(target), "new");
  EXPECT_EQ(Perms(target), fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(WriteFileAtomic((root / "later.ini").string(), "made", &error)) << error;
  EXPECT_TRUE(fs::is_symlink(root / "later.ini"));
  EXPECT_EQ(TempRoot::ReadFile(root / "real/later.ini"), "made");
  EXPECT_TRUE(NoTemporaries(root.Path()) && NoTemporaries(root / "real"));
}

TEST(WriteFileAtomic, DevicesAndPipesAreWrittenDirectly) {
  TempRoot root;
  std::string error;
  // A character device stays what it is.
  ASSERT_TRUE(WriteFileAtomic("/dev/null", "IN;PU0 0;", &error)) << error;
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  const fs::path fifo = root / "cutter";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Without a reader nothing waits for one.
  const auto start = std::chrono::steady_clock::now();
  // A plain blocking open of a pipe for writing waits until some reader opens it, so the call has
  // to find out without blocking that there is none.
  EXPECT_FALSE(WriteFileAtomic(fifo.string(), "IN;", &error));
  EXPECT_EQ(error, "no program reads from it");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_TRUE(fs::is_fifo(fifo));
  // With one, it gets the bytes.
  auto reader = std::async(std::launch::async, [&] { return TempRoot::ReadFile(fifo); });
  // The write has to carry on as the reader drains the pipe; stopping after one partial write
  // would lose the rest of the job.
  const std::string job(200000, 'x');  // more than a pipe holds at once
  bool written = false;
  // The reader thread may not have opened the pipe yet, and until then the call fails as above.
  // 200 tries with 10 ms pauses allow it about two seconds.
  for (int i = 0; i < 200 && !written; ++i) {
    written = WriteFileAtomic(fifo.string(), job, &error);
    if (!written) std::this_thread::sleep_for(std::chrono::milliseconds(10));  // the reader opens it
  }
  EXPECT_TRUE(written) << error;
  EXPECT_EQ(reader.get(), job);
  EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST(WriteFileAtomic, RefusesWhatItMustNotReplace) {
  TempRoot root;
  const fs::path readOnly = root / "drawing.svg";
  TempRoot::WriteFile(readOnly, "<svg/>");
  // A rename needs write access to the folder, not to the file, so a read-only file would be
  // replaced without complaint unless its mode is checked.
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::create_directories(root / "folder.plt");
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = (root / "socket").string();
  // sun_path is a small fixed array. The size must be strictly less, so that one zero byte of the
  // cleared address still ends the path.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
  // Binding is what creates the socket's entry in the folder; nothing has to listen on it.
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  struct Case {
    fs::path path;
    const char* why;
  };
  const Case cases[] = {
      {readOnly, "the file is read-only"},
      {root / "folder.plt", "it is a folder"},
      {root / "missing/job.plt", "the folder does not exist"},
      {root / "socket", "it is not a regular file"},  // neither a file nor a port
  };
  for (const Case& c : cases) {
    // A fresh string for each case, so that a message left by the one before cannot pass for this
    // one.
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(c.path.string(), "data", &error)) << c.path;
    EXPECT_EQ(error, c.why) << c.path;
  }
  ::close(listener);
  EXPECT_EQ(TempRoot::ReadFile(readOnly), "<svg/>");
  EXPECT_TRUE(fs::is_directory(root / "folder.plt"));
  EXPECT_TRUE(NoTemporaries(root.Path()));
}

TEST(WriteFileAtomic, ALeftoverTemporaryIsTakenOverAndABusyOneRefused) {
  TempRoot root;
  const fs::path file = root / "a.ini";
  const fs::path temp = root / "a.ini.zelk-tmp";
  TempRoot::WriteFile(file, "old");
  // Longer than the new text on purpose: if the leftover were reused without being emptied, '#'
  // characters would follow "new".
  TempRoot::WriteFile(temp, std::string(1000, '#'));  // an interrupted write
  std::string error;
  ASSERT_TRUE(WriteFileAtomic(file.string(), "new", &error)) << error;
  EXPECT_EQ(TempRoot::ReadFile(file), "new");
  EXPECT_FALSE(fs::exists(temp));

  // Another write of the same file under way: this one fails and leaves
  // both the file and the other write's data alone.
  TempRoot::WriteFile(temp, "theirs");
  // A flock lock belongs to the open file, not to the process, so this one also shuts out a second
  // open made by the same test.
  const int held = ::open(temp.c_str(), O_RDWR);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  EXPECT_FALSE(WriteFileAtomic(file.string(), "mine", &error));
  EXPECT_EQ(error, "another save of the file is under way");
  EXPECT_EQ(TempRoot::ReadFile(file), "new");
  // This would be empty if the temporary were truncated before its lock was tried.
  EXPECT_EQ(TempRoot::ReadFile(temp), "theirs");
  ::close(held);
}

}  // namespace
}  // namespace zelk
