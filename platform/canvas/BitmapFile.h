#pragma once
// Picture file formats of the bitmap: Windows BMP (read in every common
// variant, written 24- or 32-bit) and PNG. Damaged or unsupported data
// throws BitmapError with a message that says what is wrong; nothing is
// read outside the given data.

#include <string>
#include <string_view>

#include "platform/canvas/Bitmap.h"

namespace zelk {

// BMP: 1, 4 and 8 bits per pixel with a palette, 16 (5-5-5 or colour masks),
// 24 and 32 (plain or with colour masks); rows bottom-up or top-down; the
// file headers of every version. Run-length compressed files are refused.
// 32-bit pixels take their alpha byte unless every alpha byte is 0 (then the
// picture is opaque, as most writers leave that byte unused).
Bitmap DecodeBmp(std::string_view data);
// A bottom-up BMP file in the bitmap's Format(); an empty bitmap throws.
std::string EncodeBmp(const Bitmap& bitmap);

Bitmap DecodePng(std::string_view data);
std::string EncodePng(const Bitmap& bitmap);

// BMP or PNG, told apart by the signature.
Bitmap DecodePicture(std::string_view data);

}  // namespace zelk
