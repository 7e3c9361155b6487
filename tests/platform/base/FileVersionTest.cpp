/*
 * Checks that the version numbers are found by searching raw bytes for the record, first in
 * strings and then in a file on disk, and that damaged, cut or missing input gives no result.
 */
#include <gtest/gtest.h>

#include "platform/base/FileVersion.h"
#include "support/TempRoot.h"
#include "support/VersionResource.h"

namespace zelk {
namespace {

using test::VersionResource;

TEST(FileVersion, FindsTheFixedRecord) {
  // The length 6 is needed: without it the string would end at the first zero byte and hold just
  // "V".
  const std::string prefix = std::string(1000, 'M') + std::string("V\0S\0_\0", 6);  // a near miss first
  EXPECT_EQ(FindFileVersion(prefix + VersionResource(6, 1, 20, 345, 2)), (FileVersionNumbers{6, 1, 20, 345}));
  EXPECT_EQ(FindFileVersion(VersionResource(1, 2, 3, 4, 0)), (FileVersionNumbers{1, 2, 3, 4}));
  EXPECT_FALSE(FindFileVersion(prefix));
  // A key without the record's signature, or cut short, is no version.
  std::string broken = VersionResource(1, 2, 3, 4, 2);
  broken[40] = 0;
  EXPECT_FALSE(FindFileVersion(broken));
  EXPECT_FALSE(FindFileVersion(VersionResource(1, 2, 3, 4, 2).substr(0, 50)));

  test::TempRoot root;
  test::TempRoot::WriteFile(root / "lib.dll", prefix + VersionResource(6, 0, 0, 7, 2));
  EXPECT_EQ(ReadFileVersion((root / "lib.dll").string()), (FileVersionNumbers{6, 0, 0, 7}));
  EXPECT_FALSE(ReadFileVersion((root / "missing.dll").string()));
}

}  // namespace
}  // namespace zelk
