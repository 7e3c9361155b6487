#pragma once
// The bytes of a version resource as the window system lays it out in a
// program file: length, value length, type, the UTF-16 key
// "VS_VERSION_INFO", padding to four bytes, then the fixed record.

#include <cstdint>
#include <string>

namespace zelk::test {

inline std::string VersionResource(uint16_t major, uint16_t minor, uint16_t release, uint16_t build,
                                   size_t pad = 2) {
  std::string s;
  auto u16 = [&](uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
  };
  auto u32 = [&](uint32_t v) {
    u16(static_cast<uint16_t>(v & 0xFFFF));
    u16(static_cast<uint16_t>(v >> 16));
  };
  u16(0x2F4), u16(52), u16(0);
  for (char ch : std::string("VS_VERSION_INFO")) u16(static_cast<uint16_t>(ch));
  u16(0);
  s += std::string(pad, '\0');
  u32(0xFEEF04BD), u32(0x10000);
  u32(static_cast<uint32_t>(major) << 16 | minor), u32(static_cast<uint32_t>(release) << 16 | build);
  s += std::string(36, '\0');
  return s;
}

}  // namespace zelk::test
