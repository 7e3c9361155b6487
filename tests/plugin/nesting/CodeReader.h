#pragma once
// Reads the codes in a picture with libzbar, an independent decoder, as a
// scanner would: QR codes as the bytes they hold (or as text), linear codes
// as their text.

#include <ostream>
#include <string>
#include <vector>

#include "platform/canvas/Bitmap.h"

namespace zelk::test {

struct ReadCode {
  std::string Type;  // "QR-Code", "EAN-13", "CODE-128", "CODE-39", ...
  std::string Data;
  bool operator==(const ReadCode&) const = default;
};
inline void PrintTo(const ReadCode& c, std::ostream* os) { *os << c.Type << " \"" << c.Data << "\""; }

// Every code zbar finds in the picture, enlarged `scale` times (nearest
// pixel) on a white border of `border` pixels around it. A QR code's data
// comes as its bytes, or, with `asText`, as zbar's text: in UTF-8, decoded
// from the character set the code names (ECI) or, without one, the one
// zbar guesses, as a phone's reader shows it.
std::vector<ReadCode> ReadCodes(const Bitmap& picture, int scale = 1, int border = 0, bool asText = false);

}  // namespace zelk::test
