#pragma once
// Colours, fills and outlines of the stand-in host: the values a shape
// holds, and the host objects that read and change them.

#include <memory>
#include <string>

#include "platform/host/HostColor.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostOutline.h"

namespace zelk {

class StandinShape;

// An RGB colour (components 0..255) or a CMYK colour (components 0..100),
// with an optional name.
struct StandinColorValue {
  enum class Model { RGB, CMYK };
  Model Kind = Model::RGB;
  int R = 0, G = 0, B = 0;
  int C = 0, M = 0, Y = 0, K = 0;
  std::string Name;

  static StandinColorValue Rgb(int r, int g, int b);
  static StandinColorValue Cmyk(int c, int m, int y, int k);  // throws outside 0..100
  // The colour as RGB (CMYK converted without a colour profile).
  void ToRGB(int& r, int& g, int& b) const;
  bool operator==(const StandinColorValue&) const = default;
};

struct StandinFillValue {
  bool Uniform = false;  // false: no fill
  StandinColorValue Color;
  bool operator==(const StandinFillValue&) const = default;
};

// A new shape's outline: black, 0.0762 mm (hairline).
inline constexpr double kDefaultOutlineWidthMM = 0.0762;

struct StandinOutlineValue {
  bool Visible = true;
  double WidthMM = kDefaultOutlineWidthMM;
  StandinColorValue Color;
  bool operator==(const StandinOutlineValue&) const = default;
};

// A colour object of its own, as HostCreateRGBColor makes it.
class StandinColor : public IHostColor {
 public:
  explicit StandinColor(StandinColorValue value) : value_(std::move(value)) {}
  void SetRGB(int red, int green, int blue) override;
  const StandinColorValue& Value() const { return value_; }

 private:
  StandinColorValue value_;
};

// The value of any colour object of this host; throws for a foreign one.
StandinColorValue StandinColorOf(const HostColorRef& color);

class StandinFill : public IHostFill {
 public:
  explicit StandinFill(std::shared_ptr<StandinShape> shape) : shape_(std::move(shape)) {}
  void SetUniform(const HostColorRef& color) override;

 private:
  std::shared_ptr<StandinShape> shape_;
};

class StandinOutline : public IHostOutline {
 public:
  explicit StandinOutline(std::shared_ptr<StandinShape> shape) : shape_(std::move(shape)) {}
  void SetWidth(double width) override;
  void SetColor(const HostColorRef& color) override;
  void SetNone() override;

 private:
  std::shared_ptr<StandinShape> shape_;
};

}  // namespace zelk
