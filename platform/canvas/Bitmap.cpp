/*
 * Holds the pixel store behind the drawing code and converts between straight colours at its
 * interface and premultiplied ones in memory. Sizes go through SetSize, which keeps the pixel
 * vector at exactly width x height entries, the rule Row and the bounds checks rest on. Loading
 * and saving map the path, leave the format work to the picture encoders and decoders, and report
 * failures as BitmapError. The canvas is made on demand and tied to one bitmap object, so moves
 * have to rebind it.
 */
#include "platform/canvas/Bitmap.h"

#include <algorithm>
#include <new>

#include "platform/base/TextUtil.h"
#include "platform/base/ZelkPaths.h"
#include "platform/canvas/BitmapFile.h"
#include "platform/canvas/Canvas.h"

namespace zelk {

namespace {

constexpr uint32_t OpaqueWhite = 0xFFFFFFFFu;

void CheckSize(int32_t width, int32_t height) {
  if (width < 0 || height < 0 || width > Bitmap::MaxSide || height > Bitmap::MaxSide)
    throw BitmapError("Bitmap size " + std::to_string(width) + " x " + std::to_string(height) +
                      " is out of range (0 to " + std::to_string(Bitmap::MaxSide) + ")");
}

}  // namespace

Bitmap::Bitmap() = default;

Bitmap::Bitmap(int32_t width, int32_t height) { SetSize(width, height); }

Bitmap::Bitmap(const Bitmap& other)
    : width_(other.width_), height_(other.height_), format_(other.format_), pixels_(other.pixels_) {}

Bitmap& Bitmap::operator=(const Bitmap& other) {
  if (this != &other) {
    width_ = other.width_;
    height_ = other.height_;
    format_ = other.format_;
    pixels_ = other.pixels_;
  }
  return *this;
}

Bitmap::Bitmap(Bitmap&& other) noexcept
    : width_(other.width_),
      height_(other.height_),
      format_(other.format_),
      pixels_(std::move(other.pixels_)),
      canvas_(std::move(other.canvas_)) {
  other.width_ = other.height_ = 0;
  // A moved-from vector may hold anything valid; clearing it matches the 0 x 0 size, so the source
  // stays usable as an empty bitmap.
  other.pixels_.clear();
  // The canvas was made for the other object and must now refer to this one.
  if (canvas_) canvas_->Rebind(*this);
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  if (this != &other) {
    width_ = other.width_;
    height_ = other.height_;
    format_ = other.format_;
    pixels_ = std::move(other.pixels_);
    other.width_ = other.height_ = 0;
    other.pixels_.clear();
    // A canvas already bound here stays; otherwise the other one moves along.
    if (!canvas_ && other.canvas_) {
      canvas_ = std::move(other.canvas_);
      canvas_->Rebind(*this);
    }
  }
  return *this;
}

Bitmap::~Bitmap() = default;

void Bitmap::SetSize(int32_t width, int32_t height) {
  CheckSize(width, height);
  if (width == width_ && height == height_) return;
  // The new pixels are built aside, so running out of memory leaves the bitmap as it was.
  std::vector<uint32_t> next;
  try {
    next.assign(static_cast<size_t>(width) * static_cast<size_t>(height), OpaqueWhite);
  } catch (const std::bad_alloc&) {
    throw BitmapError("Not enough memory for a bitmap of " + std::to_string(width) + " x " +
                      std::to_string(height) + " pixels");
  }
  const int32_t keepW = std::min(width, width_);
  const int32_t keepH = std::min(height, height_);
  for (int32_t y = 0; y < keepH; ++y)
    std::copy_n(Row(y), keepW, next.data() + static_cast<size_t>(y) * static_cast<size_t>(width));
  // Row(y) above steps by the old width_, so the fields change after the copy is done.
  pixels_ = std::move(next);
  width_ = width;
  height_ = height;
}

uint32_t Bitmap::Premultiply(Argb c) {
  const uint32_t a = AlphaOfArgb(c);
  if (a == 255) return c;
  if (a == 0) return 0;
  // Adding 127 before dividing by 255 rounds to nearest: 200 at alpha 128 gives (25600 + 127) /
  // 255 = 100.
  auto mul = [a](uint32_t v) { return (v * a + 127) / 255; };
  return (a << 24) | (mul(RedOfArgb(c)) << 16) | (mul(GreenOfArgb(c)) << 8) | mul(BlueOfArgb(c));
}

Argb Bitmap::Unpremultiply(uint32_t p) {
  const uint32_t a = p >> 24;
  if (a == 255) return p;
  if (a == 0) return 0;
  // Rounding makes the way back inexact: 100 at alpha 128 gives (25500 + 64) / 128 = 199, not the
  // 200 it came from. The limit of 255 catches pixels whose channel exceeds their alpha, which
  // would otherwise spill into the neighbouring channel.
  auto div = [a](uint32_t v) { return std::min<uint32_t>(255, (v * 255 + a / 2) / a); };
  return (a << 24) | (div((p >> 16) & 0xFF) << 16) | (div((p >> 8) & 0xFF) << 8) | div(p & 0xFF);
}

ColorValue Bitmap::Pixel(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return -1;
  return ArgbToColorValue(Unpremultiply(Row(y)[x]));
}

void Bitmap::SetPixel(int32_t x, int32_t y, ColorValue color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Row(y)[x] = ColorValueToArgb(color);
}

Argb Bitmap::PixelArgb(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return Unpremultiply(Row(y)[x]);
}

void Bitmap::SetPixelArgb(int32_t x, int32_t y, Argb color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Row(y)[x] = Premultiply(color);
}

void Bitmap::Fill(Argb color) { std::fill(pixels_.begin(), pixels_.end(), Premultiply(color)); }

void Bitmap::LoadFromFile(std::string_view path) {
  const std::string native = MapPath(path).string();
  auto data = ReadBinaryFile(native);
  if (!data) throw BitmapError("Cannot read picture file " + std::string(path));
  // Decoding into a separate bitmap keeps this one whole if the data turns out bad.
  Bitmap loaded;
  try {
    loaded = DecodePicture(*data);
  } catch (const BitmapError& e) {
    throw BitmapError(std::string(path) + ": " + e.what());
  }
  // canvas_ is not touched here, so a canvas handed out earlier remains this bitmap's own.
  width_ = loaded.width_;
  height_ = loaded.height_;
  format_ = loaded.format_;
  pixels_ = std::move(loaded.pixels_);
}

void Bitmap::SaveToFile(std::string_view path) const {
  // Encoding finishes before the write begins, so an encoder error, such as for an empty bitmap,
  // leaves an existing file alone.
  if (!WriteFileAtomic(MapPath(path).string(), EncodeBmp(*this)))
    throw BitmapError("Cannot write picture file " + std::string(path));
}

void Bitmap::SavePng(std::string_view path) const {
  const std::string data = EncodePng(*this);
  if (!WriteFileAtomic(MapPath(path).string(), data))
    throw BitmapError("Cannot write picture file " + std::string(path));
}

Canvas& Bitmap::GetCanvas() {
  // Later calls return the same object, so its drawing state carries over between them.
  if (!canvas_) canvas_ = std::make_unique<Canvas>(*this);
  return *canvas_;
}

}  // namespace zelk
