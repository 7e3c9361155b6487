#include <gtest/gtest.h>

#include "platform/base/FileVersion.h"
#include "support/TempRoot.h"

namespace zelk {
namespace {

// A version resource as the window system lays it out: length, value
// length, type, the UTF-16 key, padding to four bytes, the fixed record.
std::string VersionBlock(uint16_t a, uint16_t b, uint16_t c, uint16_t d, size_t pad) {
  auto u16 = [](std::string& s, uint16_t v) { s += static_cast<char>(v & 0xFF), s += static_cast<char>(v >> 8); };
  auto u32 = [&](std::string& s, uint32_t v) { u16(s, static_cast<uint16_t>(v & 0xFFFF)), u16(s, static_cast<uint16_t>(v >> 16)); };
  std::string s;
  u16(s, 0x2F4), u16(s, 52), u16(s, 0);
  for (char ch : std::string("VS_VERSION_INFO")) u16(s, static_cast<uint16_t>(ch));
  u16(s, 0);
  s += std::string(pad, '\0');
  u32(s, 0xFEEF04BD), u32(s, 0x10000);
  u32(s, static_cast<uint32_t>(a) << 16 | b), u32(s, static_cast<uint32_t>(c) << 16 | d);
  s += std::string(36, '\0');
  return s;
}

TEST(FileVersion, FindsTheFixedRecord) {
  const std::string prefix = std::string(1000, 'M') + std::string("V\0S\0_\0", 6);  // a near miss first
  EXPECT_EQ(FindFileVersion(prefix + VersionBlock(6, 1, 20, 345, 2)), (FileVersionNumbers{6, 1, 20, 345}));
  EXPECT_EQ(FindFileVersion(VersionBlock(1, 2, 3, 4, 0)), (FileVersionNumbers{1, 2, 3, 4}));
  EXPECT_FALSE(FindFileVersion(prefix));
  // A key without the record's signature, or cut short, is no version.
  std::string broken = VersionBlock(1, 2, 3, 4, 2);
  broken[40] = 0;
  EXPECT_FALSE(FindFileVersion(broken));
  EXPECT_FALSE(FindFileVersion(VersionBlock(1, 2, 3, 4, 2).substr(0, 50)));

  test::TempRoot root;
  test::TempRoot::WriteFile(root / "lib.dll", prefix + VersionBlock(6, 0, 0, 7, 2));
  EXPECT_EQ(ReadFileVersion((root / "lib.dll").string()), (FileVersionNumbers{6, 0, 0, 7}));
  EXPECT_FALSE(ReadFileVersion((root / "missing.dll").string()));
}

}  // namespace
}  // namespace zelk
