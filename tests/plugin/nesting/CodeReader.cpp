/*
 * Turns a colour bitmap into an enlarged 8-bit gray picture, hands it to zbar and collects the
 * type and data of each symbol found. The scanner and the image are C objects, held in unique_ptrs
 * with their own destroy functions so that every return frees them.
 */
#include "plugin/nesting/CodeReader.h"

#include <zbar.h>

#include <memory>

namespace zelk::test {

using namespace zbar;  // the C interface, which the header declares in a namespace for C++

std::vector<ReadCode> ReadCodes(const Bitmap& picture, int scale, int border, bool asText) {
  const int w = picture.Width() * scale + 2 * border, h = picture.Height() * scale + 2 * border;
  std::vector<unsigned char> gray(static_cast<size_t>(w) * static_cast<size_t>(h), 255);
  for (int y = 0; y < picture.Height() * scale; ++y)
    for (int x = 0; x < picture.Width() * scale; ++x) {
      // Integer division repeats each source pixel: at scale 3, columns 0 to 2 all read pixel 0.
      // Red is the lowest byte, and the weights add up to 1000, so white stays 255.
      const ColorValue c = picture.Pixel(x / scale, y / scale);
      const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
      gray[static_cast<size_t>(y + border) * static_cast<size_t>(w) + static_cast<size_t>(x + border)] =
          static_cast<unsigned char>((r * 299 + g * 587 + b * 114) / 1000);
    }
  std::unique_ptr<zbar_image_scanner_t, void (*)(zbar_image_scanner_t*)> scanner(zbar_image_scanner_create(),
                                                                                 zbar_image_scanner_destroy);
  zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
  zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_BINARY, asText ? 0 : 1);
  std::unique_ptr<zbar_image_t, void (*)(zbar_image_t*)> image(zbar_image_create(), zbar_image_destroy);
  zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
  zbar_image_set_size(image.get(), static_cast<unsigned>(w), static_cast<unsigned>(h));
  // Without a cleanup handler the buffer stays owned by the vector, which is declared before the
  // image and so outlives it.
  zbar_image_set_data(image.get(), gray.data(), gray.size(), nullptr);
  std::vector<ReadCode> found;
  // Zero means no symbol and a negative result an error; both give an empty list.
  if (zbar_scan_image(scanner.get(), image.get()) <= 0) return found;
  // The explicit length keeps zero bytes in binary data.
  for (const zbar_symbol_t* s = zbar_image_first_symbol(image.get()); s; s = zbar_symbol_next(s))
    found.push_back({zbar_get_symbol_name(zbar_symbol_get_type(s)),
                     std::string(zbar_symbol_get_data(s), zbar_symbol_get_data_length(s))});
  return found;
}

}  // namespace zelk::test
