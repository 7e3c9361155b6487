/*
 * Decodes, encodes and damages BMP and PNG pictures and compares the results pixel by pixel.
 * BuildBmp writes a BmpLayout as file bytes without using the encoder under test, so the reader is
 * checked against independent input. PixelsOf turns a decoded bitmap into rows of colours that can
 * be compared with the expected tables. The damage tests start from a good file and accept a
 * BitmapError as the way to refuse it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/Random.h"
#include "platform/base/ZelkPaths.h"
#include "platform/canvas/Bitmap.h"
#include "platform/canvas/BitmapFile.h"
#include "support/TempRoot.h"

namespace zelk {
namespace {

// Low byte first, as BMP fields are stored.
void Put16(std::string& s, uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
// The low half goes first as well, so 0x000A141E is written as 1E 14 0A 00.
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// Builds a BMP file the way other programs write them.
struct BmpLayout {
  uint32_t header = 40;  // 12, 40, 108 or 124
  uint32_t bpp = 24;
  uint32_t compression = 0;
  std::vector<uint32_t> masks;     // written after a 40-byte header or inside a longer one
  std::vector<uint32_t> palette;   // 0x00RRGGBB
  // Written as given and independent of the palette's real length, so a layout can claim more
  // entries than the file holds.
  uint32_t colorsUsed = 0;
  bool topDown = false;
  std::vector<std::vector<uint32_t>> rows;  // top row first: indexes or raw pixel values
};

// The rows must not be empty and must be equally long: the width comes from the first row and
// every other row is indexed up to it.
std::string BuildBmp(const BmpLayout& s) {
  const auto w = static_cast<uint32_t>(s.rows[0].size());
  const auto h = static_cast<uint32_t>(s.rows.size());
  // Rows are padded to whole groups of four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32
  // gives 3 groups, so the stride is 12.
  const uint32_t stride = ((w * s.bpp + 31) / 32) * 4;
  std::string dib;
  // Palette entries have three bytes after the 12-byte header and four after the longer ones.
  const size_t entry = s.header == 12 ? 3 : 4;
  if (s.header == 12) {
    Put32(dib, 12);
    Put16(dib, w);
    Put16(dib, h);
    Put16(dib, 1);
    Put16(dib, s.bpp);
  } else {
    Put32(dib, s.header);
    Put32(dib, w);
    // A negative height marks rows stored from the top down.
    Put32(dib, s.topDown ? static_cast<uint32_t>(-static_cast<int32_t>(h)) : h);
    Put16(dib, 1);
    Put16(dib, s.bpp);
    Put32(dib, s.compression);
    Put32(dib, stride * h);
    Put32(dib, 2835);
    Put32(dib, 2835);
    Put32(dib, s.colorsUsed);
    Put32(dib, 0);
    if (s.header == 40) {
      for (uint32_t m : s.masks) Put32(dib, m);
    } else {
      // The longer headers have room for four masks at this point, so missing ones are written as
      // zero to keep the later fields in place.
      for (size_t i = 0; i < 4; ++i) Put32(dib, i < s.masks.size() ? s.masks[i] : 0);
      // The 40 bytes before the masks and the 16 bytes of masks make 56, so a 124-byte header
      // needs 68 more to reach its stated size.
      dib.append(s.header - 56, '\0');
    }
  }
  for (uint32_t c : s.palette) {
    // Colours are stored blue first: 0xC86432 becomes 32 64 C8.
    dib.push_back(static_cast<char>(c & 0xFF));
    dib.push_back(static_cast<char>((c >> 8) & 0xFF));
    dib.push_back(static_cast<char>((c >> 16) & 0xFF));
    if (entry == 4) dib.push_back('\0');
  }
  std::string pixels;
  for (uint32_t r = 0; r < h; ++r) {
    // The layout lists the top row first, but a bottom-up file begins with the last one.
    const auto& row = s.rows[s.topDown ? r : h - 1 - r];
    std::string line(stride, '\0');
    for (uint32_t x = 0; x < w; ++x) {
      const uint32_t v = row[x];
      const uint32_t bit = x * s.bpp;
      if (s.bpp < 8) {
        // The leftmost pixel takes the highest bits. With 4 bits per pixel, pixel 0 is shifted by
        // 4 and pixel 1 by 0, so the two share one byte.
        line[bit / 8] = static_cast<char>(static_cast<uint8_t>(line[bit / 8]) | (v << (8 - s.bpp - bit % 8)));
      } else {
        for (uint32_t b = 0; b < s.bpp / 8; ++b) line[bit / 8 + b] = static_cast<char>((v >> (8 * b)) & 0xFF);
      }
    }
    pixels += line;
  }
  std::string file = "BM";
  Put32(file, static_cast<uint32_t>(14 + dib.size() + pixels.size()));
  Put32(file, 0);
  // The pixels start behind the 14-byte file header and everything in dib: with a 40-byte header
  // and 3 colours that is 14 + 40 + 12 = 66.
  Put32(file, static_cast<uint32_t>(14 + dib.size()));
  return file + dib + pixels;
}

// The result is indexed by row and then column, top row first. Alpha is part of each value, so a
// lost or invented alpha also fails a comparison.
std::vector<std::vector<Argb>> PixelsOf(const Bitmap& b) {
  std::vector<std::vector<Argb>> out(b.Height());
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = 0; x < b.Width(); ++x) out[y].push_back(b.PixelArgb(x, y));
  return out;
}

constexpr Argb A = MakeArgb(255, 10, 20, 30);
constexpr Argb B = MakeArgb(255, 200, 100, 50);
constexpr Argb C = MakeArgb(255, 0, 128, 255);
const std::vector<uint32_t> Palette = {0x0A141E, 0xC86432, 0x0080FF};  // A, B, C as 0x00RRGGBB

struct Variant {
  const char* name;
  BmpLayout layout;
  std::vector<std::vector<Argb>> expected;
  PixelFormat format = PixelFormat::Bit24;
};

std::vector<Variant> Variants() {
  std::vector<Variant> v;
  // The numbers are positions in Palette, so the row 2, 1, 0 must be read as C, B, A.
  const std::vector<std::vector<uint32_t>> idx = {{2, 1, 0}, {0, 1, 2}};
  const std::vector<std::vector<Argb>> abc = {{C, B, A}, {A, B, C}};
  v.push_back({"1-bit", {40, 1, 0, {}, {0x0A141E, 0xC86432}, 0, false, {{0, 1, 1}, {1, 0, 0}}},
               {{A, B, B}, {B, A, A}}});
  BmpLayout four{40, 4, 0, {}, Palette, 3, false, idx};
  v.push_back({"4-bit with 3 colours", four, abc});
  {
    BmpLayout core{12, 8, 0, {}, Palette, 0, false, idx};
    // The 12-byte header has no field for the number of colours, so the file must carry the full
    // table of 256 entries for 8 bits.
    core.palette.resize(256, 0);
    v.push_back({"8-bit, oldest header, colours", core, abc});
  }
  v.push_back({"8-bit top-down", {40, 8, 0, {}, Palette, 3, true, idx}, abc});
  // 5-5-5: red 31 -> 255, green 31 -> 255, blue 16 -> 132.
  v.push_back({"16-bit 5-5-5", {40, 16, 0, {}, {}, 0, false, {{0x7C00, 0x03F0, 0x0000}}},
               {{MakeArgb(255, 255, 0, 0), MakeArgb(255, 0, 255, 132), MakeArgb(255, 0, 0, 0)}}});
  // 5-6-5 with masks: green 32 of 63 -> 130.
  v.push_back({"16-bit 5-6-5", {40, 16, 3, {0xF800, 0x07E0, 0x001F}, {}, 0, false, {{0xF800, 0x0400, 0x001F}}},
               {{MakeArgb(255, 255, 0, 0), MakeArgb(255, 0, 130, 0), MakeArgb(255, 0, 0, 255)}}});
  const std::vector<std::vector<uint32_t>> raw = {{0x0080FF, 0xC86432, 0x0A141E}, {0x0A141E, 0xC86432, 0x0080FF}};
  v.push_back({"24-bit bottom-up", {40, 24, 0, {}, {}, 0, false, raw}, abc});
  v.push_back({"24-bit top-down", {40, 24, 0, {}, {}, 0, true, raw}, abc});
  // Every pixel in raw has a zero top byte, yet the expected colours are opaque: when all alpha
  // values are zero, they are taken as unused.
  v.push_back({"32-bit, alpha unused", {40, 32, 0, {}, {}, 0, false, raw}, abc, PixelFormat::Bit32});
  // Here some alpha values are not zero, so all of them count and the second pixel stays fully
  // transparent.
  v.push_back({"32-bit with alpha",
               {40, 32, 0, {}, {}, 0, false, {{0xFF0080FF, 0x00000000, 0x800A141E}}},
               {{C, 0, MakeArgb(0x80, 10, 20, 30)}}, PixelFormat::Bit32});
  // Masks: red 0x0000FF00, green 0x00FF0000, blue 0xFF000000, alpha 0x000000FF.
  v.push_back({"32-bit masks, version 5 header",
               {124, 32, 3, {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF}, {}, 0, true,
                {{0x30140AFF, 0x3264C8FF}}},
               {{MakeArgb(255, 0x0A, 0x14, 0x30), MakeArgb(255, 0xC8, 0x64, 0x32)}},
               PixelFormat::Bit32});
  return v;
}

TEST(BmpFile, ReadsEveryCommonVariant) {
  for (const Variant& v : Variants()) {
    SCOPED_TRACE(v.name);
    Bitmap b = DecodeBmp(BuildBmp(v.layout));
    EXPECT_EQ(PixelsOf(b), v.expected);
    EXPECT_EQ(b.Format(), v.format);
  }
}

TEST(BmpFile, RoundTripsThroughFilesIn24And32Bits) {
  test::TempRoot root;
  // The folder has to exist before SaveToFile can create a file in it.
  ForceDirectories("C:\\Zelk\\temp");
  Bitmap b(5, 3);  // odd width: rows need padding
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 5; ++x) b.SetPixel(x, y, RgbColor(uint8_t(x * 50), uint8_t(y * 100), 7));

  b.SaveToFile("C:\\Zelk\\temp\\temp.bmp");
  const std::string bytes = test::TempRoot::ReadFile(root / "temp/temp.bmp");
  // The two headers take 14 + 40 = 54 bytes, and each row of 5 pixels takes 15 bytes padded to 16.
  EXPECT_EQ(bytes.size(), 54u + 3 * 16);
  // The colour depth lies 14 bytes into the second header, so its low byte is at 14 + 14 = 28.
  EXPECT_EQ(bytes[28], 24);
  Bitmap back;
  back.LoadFromFile("c:\\zelk\\TEMP\\temp.bmp");
  EXPECT_EQ(PixelsOf(back), PixelsOf(b));

  b.SetFormat(PixelFormat::Bit32);
  b.SetPixelArgb(1, 1, MakeArgb(0, 0, 0, 0));
  // At least one alpha must differ from zero, or the reader would treat the whole channel as
  // unused and the transparent pixel would come back opaque.
  b.SetPixelArgb(2, 1, MakeArgb(255, 1, 2, 3));
  back = DecodeBmp(EncodeBmp(b));
  EXPECT_EQ(back.Format(), PixelFormat::Bit32);
  EXPECT_EQ(PixelsOf(back), PixelsOf(b));
}

TEST(BmpFile, TruncatedFilesAreRefused) {
  BmpLayout s{40, 8, 0, {}, Palette, 3, false, {{2, 1, 0}, {0, 1, 2}}};
  const std::string full = BuildBmp(s);
  // The file has 14 + 40 + 12 + 2 * 4 = 74 bytes, and each row is 3 pixels and 1 byte of padding.
  // Cuts to 0 up to 72 bytes must fail, while 73 bytes still hold every pixel.
  const size_t needed = full.size() - 1;  // the last row's padding may be missing
  for (size_t n = 0; n < needed; ++n) {
    SCOPED_TRACE(n);
    EXPECT_THROW(DecodeBmp(full.substr(0, n)), BitmapError);
  }
  EXPECT_NO_THROW(DecodeBmp(full.substr(0, needed)));
}

TEST(BmpFile, DamagedHeadersGiveClearErrors) {
  const std::string good = BuildBmp({40, 24, 0, {}, {}, 0, false, {{1, 2, 3}, {4, 5, 6}}});
  // Overwrites a field in a copy of the good file, low byte first. Offsets count from the start of
  // the file, so the second header begins at 14, with the width at 18 and the height at 22.
  auto patched = [&](size_t off, uint32_t value, int bytes = 4) {
    std::string s = good;
    for (int i = 0; i < bytes; ++i) s[off + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return s;
  };
  struct Case {
    const char* name;
    std::string data;
    // Only a part of the error text, so the rest of the wording may change freely.
    const char* message;
  } cases[] = {
      {"signature", "XM" + good.substr(2), "not a BMP file"},
      {"zero width", patched(18, 0), "invalid BMP width"},
      {"negative width", patched(18, 0xFFFFFFFF), "invalid BMP width"},
      {"zero height", patched(22, 0), "invalid BMP height"},
      {"too wide", patched(18, 40000), "too large"},
      {"huge picture in a small file", patched(22, 16000, 4), "truncated"},
      {"odd depth", patched(28, 7, 2), "colour depth"},
      {"run-length", patched(30, 1), "run-length"},
      {"embedded JPEG", patched(30, 4), "compression"},
      {"unknown header", patched(14, 20), "header"},
      {"offset past the end", patched(10, 5000), "offset"},
      {"offset inside the header", patched(10, 20), "offset"},
      {"masks on 24 bits", patched(30, 3), "colour masks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      DecodeBmp(c.data);
      // Reached only when the decoder did not throw.
      ADD_FAILURE() << "accepted";
    } catch (const BitmapError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  BmpLayout masks{40, 32, 3, {0x00FF00FF, 0x0000FF00, 0x000000FF}, {}, 0, false, {{1}}};
  EXPECT_THROW(DecodeBmp(BuildBmp(masks)), BitmapError);  // a red mask with a gap
  BmpLayout palette{40, 8, 0, {}, Palette, 0xFFFFFFFF, false, {{0}}};
  EXPECT_THROW(DecodeBmp(BuildBmp(palette)), BitmapError);  // 256 entries claimed, 3 present
}

TEST(BmpFile, RandomDamageNeverCrashes) {
  const std::string good = BuildBmp({40, 4, 0, {}, Palette, 3, false, {{2, 1, 0, 1, 2}, {0, 1, 2, 2, 2}}});
  // A fixed seed repeats the same 3000 damaged files on every run, so a failure can be reproduced.
  FixRandomSeed(7);
  RandSeed(7);
  for (int i = 0; i < 3000; ++i) {
    std::string s = good;
    const int flips = 1 + Random(4);
    for (int k = 0; k < flips; ++k) s[Random(static_cast<int32_t>(s.size()))] = static_cast<char>(Random(256));
    // A damaged file may still decode, but then it must give a usable width. An exception other
    // than BitmapError leaves the loop and fails the test.
    try {
      Bitmap b = DecodeBmp(s);
      EXPECT_GT(b.Width(), 0);
    } catch (const BitmapError&) {
    }
  }
  // Ends the fixed seed so that it does not carry over into tests that run later in the same
  // process.
  ReleaseRandomSeed();
}

TEST(PngFile, RoundTripKeepsColoursAndAlpha) {
  test::TempRoot root;
  Bitmap b(4, 2);
  b.SetPixel(0, 0, ColorRed);
  b.SetPixel(3, 1, RgbColor(1, 2, 3));
  const std::string opaque = EncodePng(b);
  EXPECT_EQ(PixelsOf(DecodePng(opaque)), PixelsOf(b));

  b.SetPixelArgb(1, 0, MakeArgb(0, 0, 0, 0));
  b.SetPixelArgb(2, 0, MakeArgb(255, 9, 8, 7));
  // SavePng is given a native path here, while other tests load through C:\Zelk names.
  b.SavePng((root.Path() / "shot.png").string());
  Bitmap back;
  back.LoadFromFile((root.Path() / "shot.png").string());
  EXPECT_EQ(PixelsOf(back), PixelsOf(b));
  EXPECT_EQ(back.Format(), PixelFormat::Bit32);  // keeps its alpha in a BMP too
}

TEST(PngFile, DamagedFilesAreRefusedAndTheBitmapIsKept) {
  test::TempRoot root;
  Bitmap b(3, 3);
  b.SetPixel(1, 1, ColorBlue);
  const std::string png = EncodePng(b);
  // The cuts leave nothing, the signature alone, a header ending after the width, and half the
  // file. The last one removes the 12-byte end chunk and one byte of the chunk before it.
  for (size_t n : {size_t{0}, size_t{8}, size_t{20}, png.size() / 2, png.size() - 13}) {
    SCOPED_TRACE(n);
    EXPECT_THROW(DecodePng(png.substr(0, n)), BitmapError);
  }
  std::string huge = png;
  // PNG numbers are stored high byte first and the width begins at byte 16, so 3 becomes
  // 0x7F000003.
  huge[16] = 0x7F;  // width far beyond any bitmap
  EXPECT_THROW(DecodePng(huge), BitmapError);

  test::TempRoot::WriteFile(root / "bad.png", png.substr(0, png.size() / 2));
  // A failed load must leave the old size and pixels alone, so decoding has to succeed before the
  // bitmap is replaced.
  Bitmap kept(2, 2);
  kept.SetPixel(0, 0, ColorRed);
  try {
    kept.LoadFromFile("C:\\Zelk\\bad.png");
    ADD_FAILURE() << "accepted";
  } catch (const BitmapError& e) {
    EXPECT_NE(std::string(e.what()).find("bad.png"), std::string::npos);
  }
  EXPECT_EQ(kept.Width(), 2);
  EXPECT_EQ(kept.Pixel(0, 0), ColorRed);
  EXPECT_THROW(kept.LoadFromFile("C:\\Zelk\\missing.bmp"), BitmapError);
  test::TempRoot::WriteFile(root / "text.bmp", "hello");
  EXPECT_THROW(kept.LoadFromFile("C:\\Zelk\\text.bmp"), BitmapError);
}

}  // namespace
}  // namespace zelk
