/*
 * Converts between picture file bytes and Bitmap objects: BMP by hand, PNG through cairo.
 * DecodePicture picks the decoder by the leading bytes, and both decoders check the stated
 * dimensions before they allocate pixels. BMP fields are read through ByteReader, which throws on
 * a short file, and colour masks become Channel objects that scale any bit width to 8 bits. Files
 * hold straight alpha and Bitmap holds premultiplied pixels, so the BMP code converts on the way
 * in and out, while cairo does so for PNG. Bad input ends in a BitmapError.
 */
#include "platform/canvas/BitmapFile.h"

#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace zelk {

namespace {

constexpr std::string_view PngSignature("\x89PNG\r\n\x1a\n", 8);
// Pixels of one picture at most (a 16384 x 16384 picture, 1 GiB in memory).
constexpr int64_t MaxPixels = int64_t{1} << 28;

// Reads little-endian numbers, or big-endian with U32BE, from byte offsets in the file. The bytes
// are not copied, so the data behind the view must outlive the reader.
class ByteReader {
 public:
  explicit ByteReader(std::string_view d) : d_(d) {}
  size_t Size() const { return d_.size(); }
  uint8_t U8(size_t off) const {
    Need(off, 1);
    return static_cast<uint8_t>(d_[off]);
  }
  uint16_t U16(size_t off) const {
    Need(off, 2);
    return static_cast<uint16_t>(U8(off) | (U8(off + 1) << 8));
  }
  uint32_t U32(size_t off) const {
    Need(off, 4);
    return uint32_t{U8(off)} | (uint32_t{U8(off + 1)} << 8) | (uint32_t{U8(off + 2)} << 16) |
           (uint32_t{U8(off + 3)} << 24);
  }
  int32_t I32(size_t off) const { return static_cast<int32_t>(U32(off)); }
  uint32_t U32BE(size_t off) const {
    Need(off, 4);
    return (uint32_t{U8(off)} << 24) | (uint32_t{U8(off + 1)} << 16) | (uint32_t{U8(off + 2)} << 8) |
           uint32_t{U8(off + 3)};
  }

 private:
  void Need(size_t off, size_t n) const {
    // Comparing the remaining length with n, instead of off + n with the size, cannot overflow for
    // large offsets.
    if (off > d_.size() || d_.size() - off < n) throw BitmapError("the file is truncated");
  }
  std::string_view d_;
};

// One channel of a colour mask: where it sits and how many bits it has.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;

  // Accepts one unbroken run of set bits. For 0x03E0 the shift is 5 and m is 0x1F with 5 bits; m &
  // (m + 1) is 0 just when no gap lies between the bits. A zero mask gives a channel with bits 0,
  // which callers read as absent.
  static Channel FromMask(uint32_t mask) {
    Channel c;
    c.mask = mask;
    if (mask == 0) return c;
    c.shift = std::countr_zero(mask);
    const uint32_t m = mask >> c.shift;
    if ((m & (m + 1)) != 0) throw BitmapError("invalid colour masks");
    c.bits = std::popcount(m);
    return c;
  }
  uint8_t Extract(uint32_t pixel) const {
    if (bits == 0) return 0;
    const uint64_t v = (pixel & mask) >> shift;
    const uint64_t max = (uint64_t{1} << bits) - 1;
    // Scales to 0..255 with rounding: the 5-bit value 16 gives (16 * 255 + 15) / 31 = 132, and the
    // largest value gives 255. The 64-bit types keep this exact for masks up to 32 bits wide.
    return static_cast<uint8_t>((v * 255 + max / 2) / max);
  }
};

void PutLE16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void PutLE32(std::string& out, uint32_t v) {
  PutLE16(out, v & 0xFFFF);
  PutLE16(out, v >> 16);
}

// The sides are tested first, so the product is formed from small numbers and cannot overflow. The
// pixel limit still matters after that: 32767 x 32767 passes the side test but is about four times
// MaxPixels.
void CheckDimensions(int64_t width, int64_t height) {
  if (width > Bitmap::MaxSide || height > Bitmap::MaxSide || width * height > MaxPixels)
    throw BitmapError("the picture is too large (" + std::to_string(width) + " x " + std::to_string(height) +
                      " pixels)");
}

}  // namespace

// Works in stages: header, checks, palette or masks, size of the pixel data, then the rows. Later
// stages rely on the earlier checks, above all the pixel loop, which reads raw bytes without
// ByteReader.
Bitmap DecodeBmp(std::string_view data) {
  ByteReader r(data);
  if (data.size() < 2 || data[0] != 'B' || data[1] != 'M') throw BitmapError("not a BMP file");
  const uint32_t offBits = r.U32(10);
  const uint32_t hdr = r.U32(14);

  int64_t width = 0;
  int64_t height = 0;
  uint32_t bpp = 0;
  uint32_t compression = 0;
  uint32_t colorsUsed = 0;
  size_t paletteEntry = 4;
  // The palette follows the 14-byte file header and the info header, plus any masks placed in
  // between.
  size_t paletteOff = 14 + size_t{hdr};
  uint32_t masks[4] = {0, 0, 0, 0};
  bool haveMasks = false;

  if (hdr == 12) {  // the oldest header: 16-bit sizes, 3-byte palette entries
    width = r.U16(18);
    height = r.U16(20);
    bpp = r.U16(24);
    paletteEntry = 3;
  } else if (hdr == 40 || hdr == 52 || hdr == 56 || hdr == 64 || hdr == 108 || hdr == 124) {
    r.U8(14 + hdr - 1);  // the whole header is there
    width = r.I32(18);
    height = r.I32(22);
    bpp = r.U16(28);
    compression = r.U32(30);
    colorsUsed = r.U32(46);
    // The 64-byte header numbers its compression methods differently, so 3 must not be taken for
    // colour masks there.
    if (hdr == 64 && compression != 0) throw BitmapError("unsupported BMP compression");
    if (compression == 3 || compression == 6) {
      haveMasks = true;
      const int count = compression == 6 ? 4 : 3;
      if (hdr == 40) {  // the masks follow the header
        for (int i = 0; i < count; ++i) masks[i] = r.U32(54 + 4 * i);
        // With a 40-byte header and three masks the palette offset moves from 54 to 66.
        paletteOff += 4 * count;
      } else {
        for (int i = 0; i < 3; ++i) masks[i] = r.U32(54 + 4 * i);
        // A 52-byte header has no alpha mask; masks[3] then stays 0 and the pixels are read as
        // opaque.
        if (hdr >= 56) masks[3] = r.U32(66);
      }
    }
  } else {
    throw BitmapError("unsupported BMP header (" + std::to_string(hdr) + " bytes)");
  }

  if (compression == 1 || compression == 2) throw BitmapError("run-length compressed BMP files are not supported");
  if (compression != 0 && compression != 3 && compression != 6) throw BitmapError("unsupported BMP compression");
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    throw BitmapError("unsupported BMP colour depth (" + std::to_string(bpp) + " bits)");
  if (haveMasks && bpp != 16 && bpp != 32) throw BitmapError("colour masks on a " + std::to_string(bpp) + "-bit BMP");
  if (width <= 0) throw BitmapError("invalid BMP width");
  if (height == 0) throw BitmapError("invalid BMP height");
  const bool topDown = height < 0;
  // A negative height marks rows stored top to bottom. The 64-bit type can hold the negated value
  // even of the smallest 32-bit number.
  if (topDown) height = -height;
  CheckDimensions(width, height);

  // Palette of indexed pictures.
  std::vector<uint32_t> palette;
  if (bpp <= 8) {
    const uint32_t full = 1u << bpp;
    // A count of 0 stands for the full palette, and a larger count than the depth can index is cut
    // down: at 4 bits both give 16 entries.
    const uint32_t n = colorsUsed == 0 || colorsUsed > full ? full : colorsUsed;
    if (paletteOff + n * paletteEntry > data.size()) throw BitmapError("the BMP palette is truncated");
    palette.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
      const size_t o = paletteOff + i * paletteEntry;
      // Entries are stored blue, green, red; the fourth byte, where there is one, is not used as
      // alpha.
      palette[i] = MakeArgb(255, r.U8(o + 2), r.U8(o + 1), r.U8(o));
    }
  }

  Channel red, green, blue, alpha;
  if (bpp == 16 || bpp == 32) {
    if (!haveMasks) {
      if (bpp == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
      } else {
        // The top byte is taken as alpha for now, though many writers leave it 0; the last pass
        // over the pixels settles that case.
        masks[0] = 0x00FF0000;
        masks[1] = 0x0000FF00;
        masks[2] = 0x000000FF;
        masks[3] = 0xFF000000;
      }
    }
    red = Channel::FromMask(masks[0]);
    green = Channel::FromMask(masks[1]);
    blue = Channel::FromMask(masks[2]);
    alpha = Channel::FromMask(masks[3]);
  }

  // Pixel data: rows padded to 4 bytes; the last row's padding may be missing.
  const int64_t stride = ((width * bpp + 31) / 32) * 4;
  const int64_t lastRow = (width * bpp + 7) / 8;
  if (offBits < 14 + hdr || offBits > data.size()) throw BitmapError("invalid BMP pixel data offset");
  // This check is what keeps the unchecked reads of src below inside the data.
  if (static_cast<int64_t>(data.size() - offBits) < stride * (height - 1) + lastRow)
    throw BitmapError("the BMP pixel data is truncated");

  Bitmap bmp(static_cast<int32_t>(width), static_cast<int32_t>(height));
  bmp.SetFormat(bpp == 32 ? PixelFormat::Bit32 : PixelFormat::Bit24);
  const auto* base = reinterpret_cast<const uint8_t*>(data.data()) + offBits;
  // Whether alpha counts is known after the last pixel, so the rows are first stored straight and
  // converted in a second pass.
  bool anyAlpha = false;
  std::vector<Argb> straight(static_cast<size_t>(width));
  for (int64_t row = 0; row < height; ++row) {
    const uint8_t* src = base + row * stride;
    // Bottom-up files store the lowest row first, so at height 10 file row 0 lands in y = 9.
    const int32_t y = static_cast<int32_t>(topDown ? row : height - 1 - row);
    for (int64_t x = 0; x < width; ++x) {
      Argb c = 0;
      switch (bpp) {
        case 1:
        case 4:
        case 8: {
          const int64_t bit = x * bpp;
          const uint32_t byte = src[bit / 8];
          // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 shifts by 8 - 4 - 0 = 4
          // and x = 1 by 8 - 4 - 4 = 0, giving the high and then the low half of the byte.
          const uint32_t index = (byte >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
          // A short palette can leave indexes without an entry; those pixels turn opaque black.
          c = index < palette.size() ? palette[index] : MakeArgb(255, 0, 0, 0);
          break;
        }
        case 16: {
          const uint32_t v = src[x * 2] | (uint32_t{src[x * 2 + 1]} << 8);
          c = MakeArgb(alpha.bits ? alpha.Extract(v) : 255, red.Extract(v), green.Extract(v), blue.Extract(v));
          break;
        }
        case 24:
          c = MakeArgb(255, src[x * 3 + 2], src[x * 3 + 1], src[x * 3]);
          break;
        case 32: {
          const uint8_t* p = src + x * 4;
          const uint32_t v = p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
          c = MakeArgb(alpha.bits ? alpha.Extract(v) : 255, red.Extract(v), green.Extract(v), blue.Extract(v));
          break;
        }
      }
      if (AlphaOfArgb(c) != 0) anyAlpha = true;
      straight[static_cast<size_t>(x)] = c;
    }
    uint32_t* dst = bmp.Row(y);
    for (int64_t x = 0; x < width; ++x) dst[x] = straight[static_cast<size_t>(x)];  // premultiplied later
  }
  // Pictures whose alpha is 0 everywhere never meant transparency.
  for (int32_t y = 0; y < bmp.Height(); ++y) {
    // Indexed and 24-bit pictures were given alpha 255 above, so the forced-opaque branch concerns
    // pictures with an alpha mask.
    uint32_t* row = bmp.Row(y);
    for (int32_t x = 0; x < bmp.Width(); ++x)
      row[x] = anyAlpha ? Bitmap::Premultiply(row[x]) : (row[x] | 0xFF000000u);
  }
  return bmp;
}

// Writes the 54 header bytes and then the rows from the bottom up, with straight colours. In
// 24-bit format the alpha is dropped without blending, so a half-transparent red is saved as about
// full red.
std::string EncodeBmp(const Bitmap& bitmap) {
  if (bitmap.Empty()) throw BitmapError("an empty bitmap cannot be saved");
  const bool withAlpha = bitmap.Format() == PixelFormat::Bit32;
  const uint32_t bytesPerPixel = withAlpha ? 4 : 3;
  const auto w = static_cast<uint32_t>(bitmap.Width());
  const auto h = static_cast<uint32_t>(bitmap.Height());
  // Rounds up to a multiple of 4: width 5 at 3 bytes gives (15 + 3) & ~3 = 16, one byte of
  // padding.
  const uint32_t stride = (w * bytesPerPixel + 3) & ~3u;
  const uint64_t imageSize = uint64_t{stride} * h;
  // The file size is a 32-bit field in the header, so the sum is checked in 64 bits before it is
  // narrowed.
  if (imageSize + 54 > 0xFFFFFFFFu) throw BitmapError("the bitmap is too large for a BMP file");

  std::string out;
  out.reserve(static_cast<size_t>(54 + imageSize));
  out += "BM";
  PutLE32(out, static_cast<uint32_t>(54 + imageSize));
  PutLE32(out, 0);
  PutLE32(out, 54);
  PutLE32(out, 40);
  PutLE32(out, w);
  PutLE32(out, h);  // positive: bottom-up rows
  PutLE16(out, 1);
  PutLE16(out, bytesPerPixel * 8);
  PutLE32(out, 0);  // no compression
  PutLE32(out, static_cast<uint32_t>(imageSize));
  PutLE32(out, 3780);  // 96 pixels per inch
  PutLE32(out, 3780);
  PutLE32(out, 0);
  PutLE32(out, 0);
  for (uint32_t row = 0; row < h; ++row) {
    const uint32_t* src = bitmap.Row(static_cast<int32_t>(h - 1 - row));
    const size_t start = out.size();
    for (uint32_t x = 0; x < w; ++x) {
      const Argb c = Bitmap::Unpremultiply(src[x]);
      out.push_back(static_cast<char>(BlueOfArgb(c)));
      out.push_back(static_cast<char>(GreenOfArgb(c)));
      out.push_back(static_cast<char>(RedOfArgb(c)));
      if (withAlpha) out.push_back(static_cast<char>(AlphaOfArgb(c)));
    }
    // Fills the row up to the stride, counting from where this row started.
    out.append(stride - (out.size() - start), '\0');
  }
  return out;
}

namespace {

// Read position for ReadPng. It must stay alive, with its data, until cairo has finished decoding.
struct PngSource {
  std::string_view data;
  size_t pos = 0;
};

cairo_status_t ReadPng(void* closure, unsigned char* buf, unsigned int length) {
  auto* src = static_cast<PngSource*>(closure);
  // cairo expects the full length or an error; a partial read is not possible, so a file cut short
  // fails here.
  if (src->data.size() - src->pos < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(buf, src->data.data() + src->pos, length);
  src->pos += length;
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t WritePng(void* closure, const unsigned char* buf, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(buf), length);
  return CAIRO_STATUS_SUCCESS;
}

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

}  // namespace

// Checks signature and size, lets cairo decode into its own surface, then paints that onto a
// second surface wrapped round the Bitmap's memory. The copy brings whatever format cairo chose
// into the layout Bitmap uses.
Bitmap DecodePng(std::string_view data) {
  if (data.substr(0, PngSignature.size()) != PngSignature) throw BitmapError("not a PNG file");
  // The header chunk comes first; refuse oversized pictures before decoding.
  ByteReader r(data);
  // After the 8 signature bytes come the chunk's length at 8, its type at 12, and then width at 16
  // and height at 20, high byte first.
  if (r.U32BE(12) != 0x49484452u) throw BitmapError("the PNG file is damaged");
  CheckDimensions(r.U32BE(16), r.U32BE(20));

  PngSource src{data, 0};
  SurfacePtr png(cairo_image_surface_create_from_png_stream(ReadPng, &src));
  // cairo reports failure through the status of the surface it returns, not by a null pointer.
  const cairo_status_t status = cairo_surface_status(png.get());
  if (status == CAIRO_STATUS_NO_MEMORY) throw BitmapError("not enough memory for the PNG picture");
  if (status != CAIRO_STATUS_SUCCESS) throw BitmapError("the PNG file is damaged or truncated");

  Bitmap bmp(cairo_image_surface_get_width(png.get()), cairo_image_surface_get_height(png.get()));
  if (bmp.Empty()) return bmp;
  SurfacePtr target(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(bmp.Bits()),
                                                        CAIRO_FORMAT_ARGB32, bmp.Width(), bmp.Height(),
                                                        bmp.StrideBytes()));
  cairo_t* cr = cairo_create(target.get());
  // SOURCE replaces the pixels. The default operator would blend the picture over the opaque white
  // the new bitmap is filled with, and its transparency would be lost.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, png.get(), 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  // Drawing may be pending until the flush, and the loop below reads the memory directly.
  cairo_surface_flush(target.get());
  // The first row with a pixel that is not opaque switches the format and thereby ends the loop.
  for (int32_t y = 0; y < bmp.Height() && bmp.Format() == PixelFormat::Bit24; ++y) {
    const uint32_t* row = bmp.Row(y);
    if (!std::all_of(row, row + bmp.Width(), [](uint32_t p) { return (p >> 24) == 0xFF; }))
      bmp.SetFormat(PixelFormat::Bit32);
  }
  return bmp;
}

std::string EncodePng(const Bitmap& bitmap) {
  if (bitmap.Empty()) throw BitmapError("an empty bitmap cannot be saved");
  bool opaque = true;
  for (int32_t y = 0; y < bitmap.Height() && opaque; ++y) {
    const uint32_t* row = bitmap.Row(y);
    opaque = std::all_of(row, row + bitmap.Width(), [](uint32_t p) { return (p >> 24) == 0xFF; });
  }
  // The drawing library only reads these pixels.
  auto* bits = const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(bitmap.Bits()));
  // RGB24 has the same 32-bit pixels but ignores the top byte, so cairo writes a PNG without
  // alpha. The surface uses the bitmap's memory in place, so no pixels are copied for it.
  SurfacePtr surface(cairo_image_surface_create_for_data(bits, opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32,
                                                         bitmap.Width(), bitmap.Height(), bitmap.StrideBytes()));
  std::string out;
  if (cairo_surface_write_to_png_stream(surface.get(), WritePng, &out) != CAIRO_STATUS_SUCCESS)
    throw BitmapError("cannot encode the PNG picture");
  return out;
}

// Goes by content alone, so a file with the wrong extension still loads. The size test guards the
// two index accesses; substr merely shortens its result on short data.
Bitmap DecodePicture(std::string_view data) {
  if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M') return DecodeBmp(data);
  if (data.substr(0, PngSignature.size()) == PngSignature) return DecodePng(data);
  throw BitmapError("not a BMP or PNG file");
}

}  // namespace zelk
