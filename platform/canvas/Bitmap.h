#pragma once
// A bitmap: width x height 32-bit pixels in memory, with pixel access, BMP
// and PNG files, and a canvas to draw on it.
//
// Pixels are kept premultiplied (each colour channel already multiplied by
// alpha), 0xAARRGGBB in the machine's byte order, rows top to bottom without
// padding: the layout the drawing library and the screen take as they are.
// Bitmaps made or loaded here are opaque unless a file brought alpha along.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas/ColorValue.h"

namespace zelk {

class Canvas;

// A picture file that cannot be read or written, or a size out of range.
class BitmapError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How the bitmap is written to a BMP file: 24 bits per pixel (no alpha) or
// 32 (with the alpha byte). Reading accepts every common variant.
enum class PixelFormat { Bit24, Bit32 };

class Bitmap {
 public:
  // Largest width and height the drawing library accepts.
  static constexpr int32_t MaxSide = 32767;

  Bitmap();
  // A bitmap filled opaque white. Throws BitmapError outside 0..MaxSide.
  Bitmap(int32_t width, int32_t height);
  Bitmap(const Bitmap& other);  // copies the pixels, not the canvas's state
  Bitmap& operator=(const Bitmap& other);
  // Moving takes the pixels; a canvas moves along unless the target
  // already has one of its own, which stays bound to it.
  Bitmap(Bitmap&& other) noexcept;
  Bitmap& operator=(Bitmap&& other) noexcept;
  ~Bitmap();

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }

  // Changes the size: what fits stays in place at the top left, new pixels
  // are opaque white. Throws BitmapError outside 0..MaxSide.
  void SetSize(int32_t width, int32_t height);
  void SetWidth(int32_t width) { SetSize(width, height_); }
  void SetHeight(int32_t height) { SetSize(width_, height); }

  PixelFormat Format() const { return format_; }
  void SetFormat(PixelFormat format) { format_ = format; }

  // One pixel as a colour value (alpha dropped); -1 outside the bitmap.
  ColorValue Pixel(int32_t x, int32_t y) const;
  // Sets one opaque pixel; ignored outside the bitmap.
  void SetPixel(int32_t x, int32_t y, ColorValue color);
  // One pixel with straight alpha; 0 outside the bitmap.
  Argb PixelArgb(int32_t x, int32_t y) const;
  void SetPixelArgb(int32_t x, int32_t y, Argb color);
  void Fill(Argb color);

  // Direct access to the premultiplied pixels (see above). Row(y) needs
  // 0 <= y < Height().
  uint32_t* Bits() { return pixels_.data(); }
  const uint32_t* Bits() const { return pixels_.data(); }
  uint32_t* Row(int32_t y) { return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_); }
  const uint32_t* Row(int32_t y) const {
    return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
  }
  int32_t StrideBytes() const { return width_ * 4; }

  // Files; a path may be a plug-in path (C:\Zelk\...) or a native one.
  // LoadFromFile reads BMP or PNG (told apart by their content); on failure
  // it throws BitmapError naming the file and leaves the bitmap unchanged.
  // The format becomes 32-bit for a BMP of 32 bits per pixel and for a PNG
  // with transparent pixels, 24-bit otherwise.
  void LoadFromFile(std::string_view path);
  // Writes a BMP file in Format(). Throws BitmapError on failure.
  void SaveToFile(std::string_view path) const;
  // Writes a PNG file (with alpha only when some pixel is not opaque).
  void SavePng(std::string_view path) const;

  // The canvas bound to this bitmap, made on first use.
  Canvas& GetCanvas();

  // Premultiplied pixel from straight ARGB and back.
  static uint32_t Premultiply(Argb c);
  static Argb Unpremultiply(uint32_t p);

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  PixelFormat format_ = PixelFormat::Bit24;
  std::vector<uint32_t> pixels_;
  std::unique_ptr<Canvas> canvas_;
};

}  // namespace zelk
