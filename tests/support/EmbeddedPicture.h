#pragma once
// The picture a bitmap shape embeds: its reference is a data: address of
// base64 PNG bytes, as the stand-in writes bitmaps.
//
//   const Bitmap picture = test::EmbeddedPicture(StandinShapeOf(image)->State().Href);

#include <string>
#include <string_view>

#include "platform/canvas/Bitmap.h"
#include "platform/canvas/BitmapFile.h"

namespace zelk::test {

inline std::string FromBase64(std::string_view text) {
  std::string out;
  int bits = 0, value = 0;
  for (char c : text) {
    const auto at = std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/").find(c);
    if (at == std::string_view::npos) continue;
    value = (value << 6) | static_cast<int>(at);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((value >> bits) & 0xFF);
    }
  }
  return out;
}

// Throws when the reference holds no picture.
inline Bitmap EmbeddedPicture(const std::string& href) {
  return DecodePicture(FromBase64(std::string_view(href).substr(href.find(',') + 1)));
}

}  // namespace zelk::test
