/*
 * Starts small programs and checks that their arguments arrive unchanged, that a failed start
 * returns false, and that a bare name is looked up in the search path. WaitStartedPrograms has to
 * run before a program's output is read.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/base/StartProgram.h"
#include "support/TempRoot.h"

namespace zelk {
namespace {

TEST(StartProgram, ArgumentsArriveWholeWithoutAShell) {
  test::TempRoot root;
  const auto program = root / "dir with blank/recorder";
  const auto record = root / "args.txt";
  // The script prints each argument in brackets on its own line, so an empty argument shows as []
  // and a split one would show as two lines.
  test::TempRoot::WriteFile(program, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" +
                                         record.string() + "'\n");
  // The script is started directly, which needs the execute bit.
  chmod(program.c_str(), 0755);

  std::string error;
  ASSERT_TRUE(StartProgram(program.string(), {"a b", "\"q\"", "$(touch x); rm -rf *", ""}, &error)) << error;
  WaitStartedPrograms();
  EXPECT_EQ(test::TempRoot::ReadFile(record), "[a b]\n[\"q\"]\n[$(touch x); rm -rf *]\n[]\n");
  EXPECT_FALSE(std::filesystem::exists(root / "x"));
}

TEST(StartProgram, MissingProgramIsAFailure) {
  std::string error;
  EXPECT_FALSE(StartProgram("/nonexistent/zelk/Qirm10.exe", {"job.plt"}, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(StartProgram("", {}, &error));
}

TEST(StartProgram, AProgramNamedAloneIsFoundInThePath) {
  std::string error;
  EXPECT_TRUE(StartProgram("true", {}, &error)) << error;
  EXPECT_FALSE(StartProgram("zelk-no-such-program", {}, &error));
  WaitStartedPrograms();
}

}  // namespace
}  // namespace zelk
