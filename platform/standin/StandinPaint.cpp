#include "platform/standin/StandinPaint.h"

#include <cmath>
#include <string>

#include "platform/standin/StandinShape.h"

namespace zelk {

StandinColorValue StandinColorValue::Rgb(int r, int g, int b) {
  HostCheckColorComponent(r);
  HostCheckColorComponent(g);
  HostCheckColorComponent(b);
  StandinColorValue v;
  v.R = r;
  v.G = g;
  v.B = b;
  return v;
}

StandinColorValue StandinColorValue::Cmyk(int c, int m, int y, int k) {
  for (int p : {c, m, y, k})
    if (p < 0 || p > 100)
      throw HostError("CMYK component " + std::to_string(p) + " is outside 0..100.");
  StandinColorValue v;
  v.Kind = Model::CMYK;
  v.C = c;
  v.M = m;
  v.Y = y;
  v.K = k;
  return v;
}

void StandinColorValue::ToRGB(int& r, int& g, int& b) const {
  if (Kind == Model::RGB) {
    r = R;
    g = G;
    b = B;
    return;
  }
  const auto part = [this](int p) {
    return static_cast<int>(std::lround(255.0 * (100 - p) * (100 - K) / 10000.0));
  };
  r = part(C);
  g = part(M);
  b = part(Y);
}

void StandinColor::SetRGB(int red, int green, int blue) {
  value_ = StandinColorValue::Rgb(red, green, blue);
}

StandinColorValue StandinColorOf(const HostColorRef& color) {
  auto* mine = dynamic_cast<StandinColor*>(&HostNeed(color, "colour"));
  if (!mine) throw HostError("The colour does not belong to this host.");
  return mine->Value();
}

void StandinFill::SetUniform(const HostColorRef& color) {
  const StandinColorValue value = StandinColorOf(color);
  StandinDocument::Edit edit(*shape_->LiveDocument());
  StandinFillValue& fill = shape_->Change().Fill;
  fill.Uniform = true;
  fill.Color = value;
}

void StandinOutline::SetWidth(double width) {
  auto document = shape_->LiveDocument();
  if (!(width >= 0)) throw HostError("An outline width cannot be negative.");
  StandinDocument::Edit edit(*document);
  StandinOutlineValue& outline = shape_->Change().Outline;
  if (width == 0) {
    outline.Visible = false;
  } else {
    outline.Visible = true;
    outline.WidthMM = document->ToMM(width);
  }
}

void StandinOutline::SetColor(const HostColorRef& color) {
  const StandinColorValue value = StandinColorOf(color);
  StandinDocument::Edit edit(*shape_->LiveDocument());
  StandinOutlineValue& outline = shape_->Change().Outline;
  outline.Visible = true;
  outline.Color = value;
}

void StandinOutline::SetNone() {
  StandinDocument::Edit edit(*shape_->LiveDocument());
  shape_->Change().Outline.Visible = false;
}

}  // namespace zelk
