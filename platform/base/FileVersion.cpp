/*
 * Finds a version record by searching raw bytes for its key text and then for the signature behind
 * it, without parsing the file's structure. ReadFileVersion only loads the file and hands its
 * bytes to FindFileVersion.
 */
#include "platform/base/FileVersion.h"

#include <string_view>

#include "platform/base/TextUtil.h"

namespace zelk {
namespace {

uint32_t ReadU32(std::string_view b, size_t at) {
  // Going through unsigned char keeps bytes from 0x80 up from being sign-extended into the higher
  // ones.
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// The record's key, "VS_VERSION_INFO" in UTF-16 with its terminating zero.
std::string VersionKey() {
  std::string key;
  for (char c : std::string_view("VS_VERSION_INFO")) {
    key += c;
    key += '\0';
  }
  key += std::string(2, '\0');
  return key;
}

constexpr uint32_t kFixedInfoSignature = 0xFEEF04BD;

}  // namespace

std::optional<FileVersionNumbers> FindFileVersion(std::string_view bytes) {
  static const std::string key = VersionKey();
  for (size_t at = bytes.find(key); at != std::string_view::npos; at = bytes.find(key, at + 1)) {
    // The fixed record follows the key, aligned to four bytes within the
    // resource; the padding is at most three bytes.
    const size_t after = at + key.size();
    // The resource's start is not known here, so each possible padding is tried instead of
    // computed. A key with no signature behind it is passed over and the search goes on.
    for (size_t pad = 0; pad < 4; ++pad) {
      const size_t rec = after + pad;
      if (rec + 16 > bytes.size()) break;
      if (ReadU32(bytes, rec) != kFixedInfoSignature) continue;
      // Each word holds two numbers, the higher half first: 0x00020005 is 2 and 5.
      const uint32_t ms = ReadU32(bytes, rec + 8), ls = ReadU32(bytes, rec + 12);
      return FileVersionNumbers{static_cast<uint16_t>(ms >> 16), static_cast<uint16_t>(ms & 0xFFFF),
                                static_cast<uint16_t>(ls >> 16), static_cast<uint16_t>(ls & 0xFFFF)};
    }
  }
  return std::nullopt;
}

std::optional<FileVersionNumbers> ReadFileVersion(const std::string& nativePath) {
  auto bytes = ReadBinaryFile(nativePath);
  if (!bytes) return std::nullopt;
  return FindFileVersion(*bytes);
}

}  // namespace zelk
