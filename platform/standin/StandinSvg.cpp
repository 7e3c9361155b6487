#include "platform/standin/StandinSvg.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/TextUtil.h"
#include "platform/standin/StandinShape.h"
#include "platform/standin/StandinText.h"

namespace zelk {

using standin::Affine;
using standin::CurveData;
using standin::NodeData;
using standin::Pt;
using standin::SegmentData;
using standin::SubPathData;

namespace {

constexpr const char* kSvgNamespace = "http://www.w3.org/2000/svg";
constexpr const char* kXlinkNamespace = "http://www.w3.org/1999/xlink";
constexpr double kMMPerPoint = 25.4 / 72.0;
constexpr double kMMPerPixel = 25.4 / 96.0;
// Deeper nesting of groups than this is taken for a damaged file.
constexpr int kMaxGroupDepth = 200;

// A reason why a file cannot be read; the caller adds the file name.
struct BadFile {
  std::string Reason;
};

[[noreturn]] void Bad(const std::string& reason) { throw BadFile{reason}; }

// ---- Writing numbers ------------------------------------------------------

// The shortest text that reads back as exactly v. A value that no file can
// hold (infinite or not a number) is refused.
std::string Num(double v) {
  if (!std::isfinite(v)) Bad("it holds a number that cannot be stored (" + std::to_string(v) + ")");
  if (v == 0) return "0";  // also for -0
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// The value v near approx with the shortest text for which readsBack(v)
// holds: a value that the reader turns back into the document's by
// arithmetic (the Y axis mirrored about the page's height, a centre less a
// radius) is written so that the arithmetic gives the document's value
// exactly, and a value read from a file comes back as it was written there
// ("0.1", not "0.10000000000002274"). Where no text does (a value far below
// the resolution of the page's coordinates), approx itself.
template <class ReadsBack>
double ReadingBack(double approx, ReadsBack readsBack) {
  if (!std::isfinite(approx)) return approx;
  char buf[40];
  for (int digits = 1; digits <= 17; ++digits) {
    const auto r = std::to_chars(buf, buf + sizeof buf, approx, std::chars_format::general, digits);
    double back = 0;
    std::from_chars(buf, r.ptr, back);
    if (readsBack(back)) return back;
  }
  return approx;
}

// A Y coordinate of the page of height h on the SVG canvas, which runs
// downwards.
std::string FlippedY(double h, double y) {
  if (!std::isfinite(y)) return Num(y);
  return Num(ReadingBack(h - y, [h, y](double v) { return h - v == y; }));
}

std::string Hex(int r, int g, int b) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", r, g, b);
  return buf;
}

// ---- Writer ----------------------------------------------------------------

// Mirrors the Y axis of a page of height h: the document's Y-up page to the
// SVG canvas and back.
Affine Flip(double h) { return {1, 0, 0, -1, 0, h}; }
const Affine kFlipY{1, 0, 0, -1, 0, 0};

// The page's own coordinates seen from the SVG canvas of our files (whose
// width and viewBox agree, so that the canvas is the page in millimetres):
// exactly what the reader computes.
Affine ToPage(double h) { return Affine{1, 0, 0, 1, -0.0, -0.0}.Then(Flip(h)); }

// The transform attribute of an element whose frame the reader maps into
// the element's coordinates by pre (preInverse maps back), so that reading
// it gives the shape's matrix m (exactly wherever the arithmetic allows).
std::string TransformText(const Affine& m, const Affine& pre, const Affine& preInverse, double h) {
  Affine t = preInverse.Then(m).Then(Flip(h));
  const Affine toPage = ToPage(h);
  const auto back = [&](const Affine& candidate) { return pre.Then(Affine{}.Then(candidate).Then(toPage)); };
  t.E = ReadingBack(t.E, [&](double v) {
    Affine c = t;
    c.E = v;
    return back(c).E == m.E;
  });
  t.F = ReadingBack(t.F, [&](double v) {
    Affine c = t;
    c.F = v;
    return back(c).F == m.F;
  });
  return "matrix(" + Num(t.A) + " " + Num(t.B) + " " + Num(t.C) + " " + Num(t.D) + " " + Num(t.E) + " " +
         Num(t.F) + ")";
}

class Writer {
 public:
  explicit Writer(std::string zelk) : z_(std::move(zelk)) {}

  void Document(pugi::xml_node svg, StandinDocument& d) {
    const auto& pages = d.Pages();
    const double w = pages.empty() ? 210 : pages.front()->WidthMM;
    const double h = pages.empty() ? 297 : pages.front()->HeightMM;
    svg.append_attribute("xmlns") = kSvgNamespace;
    svg.append_attribute("xmlns:xlink") = kXlinkNamespace;
    svg.append_attribute(("xmlns:" + z_).c_str()) = kZelkSvgNamespace;
    svg.append_attribute("width") = (Num(w) + "mm").c_str();
    svg.append_attribute("height") = (Num(h) + "mm").c_str();
    svg.append_attribute("viewBox") = ("0 0 " + Num(w) + " " + Num(h)).c_str();
    Z(svg, "unit", std::to_string(d.Unit()));
    Z(svg, "referencePoint", std::to_string(d.ReferencePoint()));
    Z(svg, "scale", Num(d.Scale()));
    std::shared_ptr<StandinLayer> active;
    try {
      active = d.ActiveStandinLayer();
    } catch (const HostError&) {
    }
    int index = 0;
    for (const auto& page : pages) {
      pugi::xml_node g = svg.append_child("g");
      Z(g, "page", std::to_string(++index));
      Z(g, "name", page->Name);
      Z(g, "width", Num(page->WidthMM));
      Z(g, "height", Num(page->HeightMM));
      // Other programs show the first page only.
      if (index > 1) g.append_attribute("style") = "display:none";
      for (const auto& layer : page->Layers) {
        pugi::xml_node lg = g.append_child("g");
        Z(lg, "layer", layer->LayerName());
        if (layer == active) Z(lg, "active", "1");
        for (const auto& s : layer->Shapes())
          if (s->State().Alive) Shape(lg, *s, page->HeightMM);
      }
    }
  }

 private:
  void Z(pugi::xml_node n, const char* name, const std::string& value) {
    n.append_attribute((z_ + ":" + name).c_str()) = value.c_str();
  }

  void Color(pugi::xml_node n, const char* attr, const char* prefix, const StandinColorValue& c) {
    int r, g, b;
    c.ToRGB(r, g, b);
    n.append_attribute(attr) = Hex(r, g, b).c_str();
    if (c.Kind == StandinColorValue::Model::CMYK)
      Z(n, (std::string(prefix) + "-cmyk").c_str(),
        std::to_string(c.C) + " " + std::to_string(c.M) + " " + std::to_string(c.Y) + " " +
            std::to_string(c.K));
    if (!c.Name.empty()) Z(n, (std::string(prefix) + "-name").c_str(), c.Name);
  }

  // strokeScale: how much the element's transform widens its strokes.
  void Paint(pugi::xml_node n, const StandinShapeState& s, double strokeScale) {
    if (s.Fill.Uniform)
      Color(n, "fill", "fill", s.Fill.Color);
    else
      n.append_attribute("fill") = "none";
    if (s.Outline.Visible) {
      Color(n, "stroke", "stroke", s.Outline.Color);
      n.append_attribute("stroke-width") = Num(s.Outline.WidthMM / strokeScale).c_str();
      if (strokeScale != 1) Z(n, "stroke-width", Num(s.Outline.WidthMM));
    } else {
      n.append_attribute("stroke") = "none";
    }
    if (s.TransparencyPct > 0) n.append_attribute("opacity") = Num((100 - s.TransparencyPct) / 100.0).c_str();
  }

  static std::string PathData(const CurveData& c, double h) {
    std::string d;
    const auto pt = [&](double x, double y) { return Num(x) + " " + FlippedY(h, y); };
    for (const SubPathData& sp : c.SubPaths) {
      if (sp.Nodes.empty()) continue;
      if (!d.empty()) d += ' ';
      d += "M " + pt(sp.Nodes[0].X, sp.Nodes[0].Y);
      for (size_t i = 0; i < sp.Segments.size(); ++i) {
        const NodeData& e = sp.Nodes[sp.EndIndex(i)];
        if (sp.Segments[i].Type == standin::kCurveSegment) {
          const SegmentData& s = sp.Segments[i];
          d += " C " + pt(s.SX, s.SY) + " " + pt(s.EX, s.EY) + " " + pt(e.X, e.Y);
        } else {
          d += " L " + pt(e.X, e.Y);
        }
      }
      if (sp.Closed) d += " Z";
    }
    return d;
  }

  static std::string NodeTypes(const CurveData& c) {
    std::string t;
    for (const SubPathData& sp : c.SubPaths) {
      if (sp.Nodes.empty()) continue;
      if (!t.empty()) t += ' ';
      for (const NodeData& n : sp.Nodes) t += static_cast<char>('0' + n.Type);
    }
    return t;
  }

  // The lines of a text as tspans placed where the text shows them, so that
  // other programs lay the text out as this host does; the text element's x
  // and y are the frame's origin. A line that ends at a wrap keeps the
  // blanks it ends with in an attribute (a blank in the line would move an
  // aligned line), and no white space is written between the lines (it
  // would belong to them).
  void TextLines(pugi::xml_node n, const StandinShape& shape, double h, bool transformed) {
    const StandinShapeState& s = shape.State();
    const std::u32string chars = Utf8ToUtf32(s.Text);
    const standin::TextMetrics metrics = standin::FontMetrics(s.FontName, s.FontSizePt);
    const Pt origin = shape.TextOrigin();
    const auto lines = standin::TextLines(s.Text, s.FontName, s.FontSizePt, s.Paragraph ? s.Width : 0);
    for (size_t i = 0; i < lines.size(); ++i) {
      const Pt at{origin.X, origin.Y - static_cast<double>(i) * metrics.LineHeight};
      pugi::xml_node span = n.append_child("tspan");
      if (transformed) {
        span.append_attribute("x") = Num(at.X).c_str();
        span.append_attribute("y") = Num(-at.Y).c_str();
      } else {
        span.append_attribute("x") = Num(s.Matrix.E + at.X).c_str();
        span.append_attribute("y") = Num(h - (s.Matrix.F + at.Y)).c_str();
      }
      std::u32string_view line = std::u32string_view(chars).substr(lines[i].Start, lines[i].End - lines[i].Start);
      if (lines[i].Soft) {
        size_t end = line.size();
        while (end > 0 && (line[end - 1] == U' ' || line[end - 1] == U'\t')) --end;
        Z(span, "soft", Utf32ToUtf8(line.substr(end)));
        line = line.substr(0, end);
      }
      if (!line.empty()) span.append_child(pugi::node_pcdata).set_value(Utf32ToUtf8(line).c_str());
      n.append_child(pugi::node_pcdata);  // keeps the writer from indenting the next line
    }
  }

  void Shape(pugi::xml_node parent, const StandinShape& shape, double h) {
    const StandinShapeState& s = shape.State();
    if (!s.Link.empty()) {
      // A link as SVG has it: other programs follow it.
      parent = parent.append_child("a");
      parent.append_attribute("xlink:href") = s.Link.c_str();
      Z(parent, "link", "1");
    }
    const Affine& m = s.Matrix;
    const double strokeScale = m.IsTranslation() ? 1 : std::sqrt(std::abs(m.Det()));
    pugi::xml_node n;
    switch (s.Type) {
      case HostShapeKind::Curve:
        n = parent.append_child("path");
        n.append_attribute("d") = PathData(s.Curve, h).c_str();
        // This host fills a curve's sub-paths even-odd (holes stay empty).
        if (s.Curve.SubPaths.size() > 1) n.append_attribute("fill-rule") = "evenodd";
        Z(n, "nodes", NodeTypes(s.Curve));
        break;
      case HostShapeKind::Rectangle:
      case HostShapeKind::Bitmap:
        n = parent.append_child(s.Type == HostShapeKind::Rectangle ? "rect" : "image");
        if (m.IsTranslation()) {
          n.append_attribute("x") = Num(m.E).c_str();
          const double y = ReadingBack(h - m.F - s.Height, [&](double v) { return h - (v + s.Height) == m.F; });
          n.append_attribute("y") = Num(y).c_str();
        } else {
          n.append_attribute("x") = "0";
          n.append_attribute("y") = Num(-s.Height).c_str();
          n.append_attribute("transform") = TransformText(m, kFlipY, kFlipY, h).c_str();
        }
        n.append_attribute("width") = Num(s.Width).c_str();
        n.append_attribute("height") = Num(s.Height).c_str();
        if (s.Type == HostShapeKind::Bitmap) {
          n.append_attribute("preserveAspectRatio") = "none";
          n.append_attribute("xlink:href") = s.Href.c_str();
        }
        break;
      case HostShapeKind::Ellipse: {
        n = parent.append_child("ellipse");
        const double rx = s.Width / 2, ry = s.Height / 2;
        if (m.IsTranslation()) {
          const double cx = ReadingBack(m.E + rx, [&](double v) { return v - rx == m.E; });
          const double cy = ReadingBack(h - m.F - ry, [&](double v) { return h - (v + ry) == m.F; });
          n.append_attribute("cx") = Num(cx).c_str();
          n.append_attribute("cy") = Num(cy).c_str();
        } else {
          n.append_attribute("cx") = "0";
          n.append_attribute("cy") = "0";
          n.append_attribute("transform") =
              TransformText(m, Affine{1, 0, 0, -1, -rx, ry}, kFlipY.Then(Affine::Translate(rx, ry)), h).c_str();
        }
        n.append_attribute("rx") = Num(rx).c_str();
        n.append_attribute("ry") = Num(ry).c_str();
        break;
      }
      case HostShapeKind::Text:
        n = parent.append_child("text");
        n.append_attribute("xml:space") = "preserve";
        if (m.IsTranslation()) {
          n.append_attribute("x") = Num(m.E).c_str();
          n.append_attribute("y") = FlippedY(h, m.F).c_str();
        } else {
          n.append_attribute("x") = "0";
          n.append_attribute("y") = "0";
          n.append_attribute("transform") = TransformText(m, kFlipY, kFlipY, h).c_str();
        }
        n.append_attribute("font-family") = s.FontName.c_str();
        n.append_attribute("font-size") = Num(s.FontSizePt * kMMPerPoint).c_str();
        Z(n, "font-size", Num(s.FontSizePt));
        if (s.Alignment == HostTextAlign::Right) n.append_attribute("text-anchor") = "end";
        if (s.Alignment == HostTextAlign::Center) n.append_attribute("text-anchor") = "middle";
        if (s.Alignment != HostTextAlign::None) Z(n, "align", std::to_string(s.Alignment));
        if (s.Paragraph) Z(n, "frame", Num(s.Width) + " " + Num(s.Height));
        n.append_child(pugi::node_pcdata);
        TextLines(n, shape, h, !m.IsTranslation());
        break;
      case HostShapeKind::Group:
        n = parent.append_child("g");
        Extras(n, s);
        for (const auto& member : s.Members)
          if (member->State().Alive) Shape(n, *member, h);
        return;
      default: return;
    }
    Extras(n, s);
    Paint(n, s, strokeScale);
  }

  // What only this host keeps: names, effects, rotation.
  void Extras(pugi::xml_node n, const StandinShapeState& s) {
    if (!s.Name.empty()) Z(n, "name", s.Name);
    if (s.EffectCount > 0) Z(n, "effects", std::to_string(s.EffectCount));
    if (s.RotationDeg != 0) Z(n, "rotation", Num(s.RotationDeg));
    if (s.RotationCenter) Z(n, "rotation-center", Num(s.RotationCenter->X) + " " + Num(s.RotationCenter->Y));
  }

  std::string z_;
};

// ---- Reading numbers and lists ---------------------------------------------

// Reads SVG numbers separated by blanks and commas.
class NumberReader {
 public:
  explicit NumberReader(std::string_view s) : s_(s) {}

  void SkipSeparators() {
    while (i_ < s_.size() && (std::isspace(static_cast<unsigned char>(s_[i_])) || s_[i_] == ','))
      ++i_;
  }
  bool AtEnd() {
    SkipSeparators();
    return i_ >= s_.size();
  }
  bool AtNumber() {
    SkipSeparators();
    if (i_ >= s_.size()) return false;
    const char c = s_[i_];
    return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
  }
  char PeekChar() {
    SkipSeparators();
    return i_ < s_.size() ? s_[i_] : '\0';
  }
  char NextChar() {
    SkipSeparators();
    return i_ < s_.size() ? s_[i_++] : '\0';
  }
  double Number() {
    SkipSeparators();
    const size_t start = i_;
    if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
    bool digits = false, dot = false;
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (std::isdigit(static_cast<unsigned char>(c))) {
        digits = true;
      } else if (c == '.' && !dot) {
        dot = true;
      } else {
        break;
      }
      ++i_;
    }
    if (digits && i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      size_t j = i_ + 1;
      if (j < s_.size() && (s_[j] == '+' || s_[j] == '-')) ++j;
      if (j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j]))) {
        while (j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j]))) ++j;
        i_ = j;
      }
    }
    if (!digits) Bad("a number is expected in \"" + std::string(s_) + "\"");
    const double v = std::strtod(std::string(s_.substr(start, i_ - start)).c_str(), nullptr);
    if (!std::isfinite(v)) Bad("a number is out of range in \"" + std::string(s_) + "\"");
    return v;
  }
  // An arc flag: a single 0 or 1, which may touch the next number.
  bool Flag() {
    SkipSeparators();
    if (i_ < s_.size() && (s_[i_] == '0' || s_[i_] == '1')) return s_[i_++] == '1';
    Bad("an arc flag is expected in the path data");
  }

 private:
  std::string_view s_;
  size_t i_ = 0;
};

double ParseNumber(std::string_view s, const char* what) {
  NumberReader r(s);
  const double v = r.Number();
  if (!r.AtEnd()) Bad(std::string("the ") + what + " \"" + std::string(s) + "\" is not a number");
  return v;
}

// A whole number from lo to hi, checked before it becomes an int.
int WholeNumber(double v, const char* what, int lo, int hi) {
  if (!(v >= lo && v <= hi) || v != std::floor(v))
    Bad(std::string("the ") + what + " " + Num(v) + " is not a whole number from " + std::to_string(lo) + " to " +
        std::to_string(hi));
  return static_cast<int>(v);
}

// A length with an optional unit, in millimetres; no value for "%" or an
// unknown unit.
std::optional<double> LengthMM(std::string_view s) {
  std::string t(s);
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.pop_back();
  std::string unit;
  while (!t.empty() && std::isalpha(static_cast<unsigned char>(t.back()))) {
    unit.insert(unit.begin(), t.back());
    t.pop_back();
  }
  if (!t.empty() && t.back() == '%') return std::nullopt;
  const double v = ParseNumber(t, "length");
  if (unit == "mm") return v;
  if (unit == "cm") return v * 10;
  if (unit == "in") return v * 25.4;
  if (unit == "pt") return v * kMMPerPoint;
  if (unit == "pc") return v * 12 * kMMPerPoint;
  if (unit.empty() || unit == "px") return v * kMMPerPixel;
  return std::nullopt;
}

// A plain number, allowing a "px" suffix (user units).
double UserNumber(std::string_view s, const char* what) {
  std::string t(s);
  if (t.size() > 2 && t.compare(t.size() - 2, 2, "px") == 0) t.resize(t.size() - 2);
  return ParseNumber(t, what);
}

Affine ParseTransform(std::string_view text) {
  Affine total;
  size_t i = 0;
  // Each function applies before the ones to its left.
  std::vector<Affine> parts;
  while (i < text.size()) {
    while (i < text.size() && (std::isspace(static_cast<unsigned char>(text[i])) || text[i] == ',')) ++i;
    if (i >= text.size()) break;
    size_t j = i;
    while (j < text.size() && std::isalpha(static_cast<unsigned char>(text[j]))) ++j;
    const std::string name(text.substr(i, j - i));
    const size_t open = text.find('(', j);
    const size_t close = text.find(')', j);
    if (name.empty() || open == std::string_view::npos || close == std::string_view::npos || close < open)
      Bad("the transform \"" + std::string(text) + "\" cannot be read");
    NumberReader r(text.substr(open + 1, close - open - 1));
    std::vector<double> a;
    while (!r.AtEnd()) a.push_back(r.Number());
    const auto need = [&](size_t lo, size_t hi) {
      if (a.size() < lo || a.size() > hi)
        Bad("the transform \"" + std::string(text) + "\" has a wrong number of values");
    };
    Affine m;
    const double rad = std::numbers::pi / 180;
    if (name == "matrix") {
      need(6, 6);
      m = {a[0], a[1], a[2], a[3], a[4], a[5]};
    } else if (name == "translate") {
      need(1, 2);
      m = Affine::Translate(a[0], a.size() > 1 ? a[1] : 0);
    } else if (name == "scale") {
      need(1, 2);
      m = Affine::Scale(a[0], a.size() > 1 ? a[1] : a[0]);
    } else if (name == "rotate") {
      need(1, 3);
      if (a.size() == 2) Bad("the transform \"" + std::string(text) + "\" has a wrong number of values");
      const double c = std::cos(a[0] * rad), s = std::sin(a[0] * rad);
      m = {c, s, -s, c, 0, 0};
      if (a.size() == 3)
        m = Affine::Translate(-a[1], -a[2]).Then(m).Then(Affine::Translate(a[1], a[2]));
    } else if (name == "skewX") {
      need(1, 1);
      m = {1, 0, std::tan(a[0] * rad), 1, 0, 0};
    } else if (name == "skewY") {
      need(1, 1);
      m = {1, std::tan(a[0] * rad), 0, 1, 0, 0};
    } else {
      Bad("the transform function \"" + name + "\" is unknown");
    }
    parts.push_back(m);
    i = close + 1;
  }
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) total = total.Then(*it);
  return total;
}

// ---- Colours ----------------------------------------------------------------

std::optional<StandinColorValue> NamedColor(const std::string& name) {
  struct Named {
    const char* Name;
    int R, G, B;
  };
  static const Named kNames[] = {
      {"black", 0, 0, 0},       {"white", 255, 255, 255}, {"red", 255, 0, 0},
      {"lime", 0, 255, 0},      {"green", 0, 128, 0},     {"blue", 0, 0, 255},
      {"yellow", 255, 255, 0},  {"cyan", 0, 255, 255},    {"aqua", 0, 255, 255},
      {"magenta", 255, 0, 255}, {"fuchsia", 255, 0, 255}, {"gray", 128, 128, 128},
      {"grey", 128, 128, 128},  {"silver", 192, 192, 192}, {"maroon", 128, 0, 0},
      {"olive", 128, 128, 0},   {"navy", 0, 0, 128},      {"purple", 128, 0, 128},
      {"teal", 0, 128, 128},    {"orange", 255, 165, 0},
  };
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const Named& n : kNames)
    if (lower == n.Name) return StandinColorValue::Rgb(n.R, n.G, n.B);
  return std::nullopt;
}

// A paint: no value for "none".
std::optional<StandinColorValue> ParsePaint(std::string value) {
  while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) value.pop_back();
  while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front()))) value.erase(0, 1);
  if (value == "none") return std::nullopt;
  if (value == "currentColor") return StandinColorValue::Rgb(0, 0, 0);
  const auto hex = [&](size_t pos, size_t len) {
    const std::string part = value.substr(pos, len);
    for (char c : part)
      if (!std::isxdigit(static_cast<unsigned char>(c))) Bad("the colour \"" + value + "\" cannot be read");
    const int v = std::stoi(part, nullptr, 16);
    return len == 1 ? v * 17 : v;
  };
  if (!value.empty() && value[0] == '#') {
    if (value.size() == 7) return StandinColorValue::Rgb(hex(1, 2), hex(3, 2), hex(5, 2));
    if (value.size() == 4) return StandinColorValue::Rgb(hex(1, 1), hex(2, 1), hex(3, 1));
    Bad("the colour \"" + value + "\" cannot be read");
  }
  if (value.rfind("rgb(", 0) == 0 && value.back() == ')') {
    NumberReader r(std::string_view(value).substr(4, value.size() - 5));
    int c[3];
    for (int& v : c) {
      double d = std::round(r.Number());
      if (r.PeekChar() == '%') {
        r.NextChar();
        d = std::round(d * 2.55);
      }
      v = static_cast<int>(std::clamp(d, 0.0, 255.0));  // clamped before it becomes an int
    }
    if (!r.AtEnd()) Bad("the colour \"" + value + "\" cannot be read");
    return StandinColorValue::Rgb(c[0], c[1], c[2]);
  }
  if (auto named = NamedColor(value)) return named;
  Bad("the paint \"" + value + "\" is not supported");
}

// ---- Path data ---------------------------------------------------------------

// Appends the elliptical arc from p0 to p as cubic segments.
void AppendArc(SubPathData& sp, Pt p0, double rx, double ry, double angleDeg, bool large,
               bool sweep, Pt p) {
  if (p0.X == p.X && p0.Y == p.Y) return;
  rx = std::abs(rx);
  ry = std::abs(ry);
  if (rx == 0 || ry == 0) {
    sp.AppendLine(p.X, p.Y);
    return;
  }
  const double phi = angleDeg * std::numbers::pi / 180;
  const double cp = std::cos(phi), sn = std::sin(phi);
  const double dx = (p0.X - p.X) / 2, dy = (p0.Y - p.Y) / 2;
  const double x1 = cp * dx + sn * dy, y1 = -sn * dx + cp * dy;
  const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
  if (lambda > 1) {
    rx *= std::sqrt(lambda);
    ry *= std::sqrt(lambda);
  }
  const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
  const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
  double k = den == 0 ? 0 : std::sqrt(std::max(0.0, num / den));
  if (large == sweep) k = -k;
  const double cx1 = k * rx * y1 / ry, cy1 = -k * ry * x1 / rx;
  const double cx = cp * cx1 - sn * cy1 + (p0.X + p.X) / 2;
  const double cy = sn * cx1 + cp * cy1 + (p0.Y + p.Y) / 2;
  const auto angle = [](double ux, double uy, double vx, double vy) {
    return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
  };
  const double t1 = angle(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry);
  double dt = angle((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
  if (!sweep && dt > 0) dt -= 2 * std::numbers::pi;
  if (sweep && dt < 0) dt += 2 * std::numbers::pi;
  if (!std::isfinite(dt) || !std::isfinite(t1) || !std::isfinite(cx) || !std::isfinite(cy)) {
    sp.AppendLine(p.X, p.Y);  // radii too small or too large to draw an arc with
    return;
  }
  const int n = std::max(1, static_cast<int>(std::ceil(std::abs(dt) / (std::numbers::pi / 2) - 1e-9)));
  const double step = dt / n;
  const double alpha = 4.0 / 3 * std::tan(step / 4);
  const auto on = [&](double t) {
    const double ex = rx * std::cos(t), ey = ry * std::sin(t);
    return Pt{cp * ex - sn * ey + cx, sn * ex + cp * ey + cy};
  };
  const auto deriv = [&](double t) {
    const double ex = -rx * std::sin(t), ey = ry * std::cos(t);
    return Pt{cp * ex - sn * ey, sn * ex + cp * ey};
  };
  for (int i = 0; i < n; ++i) {
    const double a = t1 + i * step, b = a + step;
    const Pt pa = on(a), pb = i == n - 1 ? p : on(b);
    const Pt da = deriv(a), db = deriv(b);
    sp.AppendCurve(pb.X, pb.Y, pa.X + alpha * da.X, pa.Y + alpha * da.Y, pb.X - alpha * db.X,
                   pb.Y - alpha * db.Y);
  }
}

CurveData ParsePathData(std::string_view d) {
  CurveData c;
  NumberReader r(d);
  Pt cur, start, lastControl;
  char lastCmd = 0;
  char cmd = 0;
  bool haveSub = false;
  const auto sub = [&]() -> SubPathData& {
    if (!haveSub) {
      // A drawing command after "Z" starts again at the sub-path's start.
      c.SubPaths.push_back({});
      c.SubPaths.back().Nodes.push_back({start.X, start.Y, standin::kCuspNode});
      haveSub = true;
    }
    return c.SubPaths.back();
  };
  while (!r.AtEnd()) {
    if (std::isalpha(static_cast<unsigned char>(r.PeekChar()))) {
      cmd = r.NextChar();
    } else if (cmd == 0) {
      Bad("the path data does not start with a command");
    } else if (cmd == 'M') {
      cmd = 'L';
    } else if (cmd == 'm') {
      cmd = 'l';
    } else if (cmd == 'Z' || cmd == 'z') {
      Bad("numbers follow a close command in the path data");
    }
    const bool rel = std::islower(static_cast<unsigned char>(cmd));
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd)));
    const auto point = [&]() {
      const double x = r.Number(), y = r.Number();
      return rel ? Pt{cur.X + x, cur.Y + y} : Pt{x, y};
    };
    Pt ctrl1, ctrl2, p;
    switch (up) {
      case 'M':
        cur = start = point();
        c.SubPaths.push_back({});
        c.SubPaths.back().Nodes.push_back({cur.X, cur.Y, standin::kCuspNode});
        haveSub = true;
        break;
      case 'Z':
        if (haveSub && !c.SubPaths.back().Segments.empty()) c.SubPaths.back().SetClosed(true);
        cur = start;
        haveSub = false;
        break;
      case 'L':
        p = point();
        sub().AppendLine(p.X, p.Y);
        cur = p;
        break;
      case 'H':
        p = {r.Number() + (rel ? cur.X : 0), cur.Y};
        sub().AppendLine(p.X, p.Y);
        cur = p;
        break;
      case 'V':
        p = {cur.X, r.Number() + (rel ? cur.Y : 0)};
        sub().AppendLine(p.X, p.Y);
        cur = p;
        break;
      case 'C':
      case 'S':
        if (up == 'C') {
          ctrl1 = point();
        } else {
          const char lu = static_cast<char>(std::toupper(static_cast<unsigned char>(lastCmd)));
          ctrl1 = (lu == 'C' || lu == 'S') ? Pt{2 * cur.X - lastControl.X, 2 * cur.Y - lastControl.Y} : cur;
        }
        ctrl2 = point();
        p = point();
        sub().AppendCurve(p.X, p.Y, ctrl1.X, ctrl1.Y, ctrl2.X, ctrl2.Y);
        lastControl = ctrl2;
        cur = p;
        break;
      case 'Q':
      case 'T': {
        Pt q;
        if (up == 'Q') {
          q = point();
        } else {
          const char lu = static_cast<char>(std::toupper(static_cast<unsigned char>(lastCmd)));
          q = (lu == 'Q' || lu == 'T') ? Pt{2 * cur.X - lastControl.X, 2 * cur.Y - lastControl.Y} : cur;
        }
        p = point();
        sub().AppendCurve(p.X, p.Y, cur.X + 2.0 / 3 * (q.X - cur.X), cur.Y + 2.0 / 3 * (q.Y - cur.Y),
                          p.X + 2.0 / 3 * (q.X - p.X), p.Y + 2.0 / 3 * (q.Y - p.Y));
        lastControl = q;
        cur = p;
        break;
      }
      case 'A': {
        const double rx = r.Number(), ry = r.Number(), angle = r.Number();
        const bool large = r.Flag(), sweep = r.Flag();
        p = point();
        AppendArc(sub(), cur, rx, ry, angle, large, sweep, p);
        cur = p;
        break;
      }
      default: Bad(std::string("the path command \"") + cmd + "\" is unknown");
    }
    lastCmd = cmd;
  }
  return c;
}

// ---- Reader ------------------------------------------------------------------

struct Style {
  std::optional<StandinColorValue> Fill = StandinColorValue::Rgb(0, 0, 0);
  std::optional<StandinColorValue> Stroke;
  double StrokeWidth = 1;  // user units
  std::string FontFamily = "";
  double FontSize = 16;  // user units
};

class Reader {
 public:
  std::shared_ptr<StandinDocument> Document(const pugi::xml_document& xml) {
    const pugi::xml_node root = xml.document_element();
    const std::string rootName = root.name();
    const size_t colon = rootName.find(':');
    svgPrefix_ = colon == std::string::npos ? "" : rootName.substr(0, colon);
    if (Local(root) != "svg") Bad("the file is not an SVG drawing");
    for (pugi::xml_attribute a : root.attributes()) {
      const std::string n = a.name();
      if (n.rfind("xmlns:", 0) == 0 && std::string(a.value()) == kZelkSvgNamespace) z_ = n.substr(6);
    }

    // The canvas: user units to millimetres.
    double w = 210, h = 297, sx = kMMPerPixel, sy = kMMPerPixel, minX = 0, minY = 0;
    // Width and height in millimetres; NaN when not given (or in percent).
    const auto sizeMM = [&root](const char* name) {
      pugi::xml_attribute a = root.attribute(name);
      const std::optional<double> v = a ? LengthMM(a.value()) : std::nullopt;
      return v.value_or(std::numeric_limits<double>::quiet_NaN());
    };
    const double wmm = sizeMM("width"), hmm = sizeMM("height");
    const bool hasW = !std::isnan(wmm), hasH = !std::isnan(hmm);
    if (pugi::xml_attribute vb = root.attribute("viewBox")) {
      NumberReader r(vb.value());
      minX = r.Number();
      minY = r.Number();
      const double vw = r.Number(), vh = r.Number();
      if (!r.AtEnd() || !(vw > 0) || !(vh > 0)) Bad("the viewBox cannot be read");
      if (hasW) sx = wmm / vw;
      if (hasH) sy = hmm / vh;
      if (hasW && !hasH) sy = sx;
      if (hasH && !hasW) sx = sy;
      w = vw * sx;
      h = vh * sy;
    } else {
      if (hasW) w = wmm;
      if (hasH) h = hmm;
    }
    if (!(w > 0) || !(h > 0)) Bad("the page size cannot be read");
    canvas_ = {sx, 0, 0, sy, -minX * sx, -minY * sy};

    doc_ = StandinDocument::CreateEmpty();
    if (!z_.empty()) {
      if (auto a = Z(root, "unit")) {
        try {
          doc_->SetUnit(WholeNumber(ParseNumber(a, "unit"), "unit", 0, 1000));
        } catch (const HostError& e) {
          Bad(e.what());
        }
      }
      if (auto a = Z(root, "referencePoint")) {
        try {
          doc_->SetReferencePoint(WholeNumber(ParseNumber(a, "reference point"), "reference point", 1, 9));
        } catch (const HostError& e) {
          Bad(e.what());
        }
      }
      if (auto a = Z(root, "scale")) {
        const double scale = ParseNumber(a, "scale");
        if (!(scale > 0)) Bad("the document scale must be above 0");
        doc_->SetScale(scale);
      }
    }

    const Style style = StyleOf(root, Style{});
    for (pugi::xml_node child : root.children()) {
      if (child.type() != pugi::node_element) continue;
      if (Local(child) == "g" && Z(child, "page")) {
        double pw = w, ph = h;
        if (auto a = Z(child, "width")) pw = ParseNumber(a, "page width");
        if (auto a = Z(child, "height")) ph = ParseNumber(a, "page height");
        if (!(pw > 0) || !(ph > 0)) Bad("a page size must be above 0");
        auto page = doc_->AddPage(pw, ph, Z(child, "name") ? Z(child, "name") : "");
        const Affine toPage = canvas_.Then(Flip(ph));
        const Style pageStyle = StyleOf(child, style);
        for (pugi::xml_node n : child.children()) PageContent(n, page, toPage, pageStyle);
      } else {
        PageContent(child, FirstPage(w, h), canvas_.Then(Flip(FirstPage(w, h)->HeightMM)), style);
      }
    }
    FirstPage(w, h);
    auto firstPage = doc_->Pages().front();
    if (firstPage->Layers.empty()) doc_->AddLayer(firstPage, "Layer 1");
    for (const auto& page : doc_->Pages())
      if (page->Layers.empty()) doc_->AddLayer(page, "Layer 1");
    doc_->SetActiveLayer(active_ ? active_ : firstPage->Layers.front());
    return doc_;
  }

 private:
  std::shared_ptr<StandinPage> FirstPage(double w, double h) {
    if (doc_->Pages().empty()) doc_->AddPage(w, h);
    return doc_->Pages().front();
  }

  // The element's name without the SVG prefix; empty for elements of other
  // namespaces.
  std::string Local(pugi::xml_node n) const {
    const std::string name = n.name();
    const size_t colon = name.find(':');
    if (colon == std::string::npos) return svgPrefix_.empty() ? name : "";
    return name.substr(0, colon) == svgPrefix_ ? name.substr(colon + 1) : "";
  }

  const char* Z(pugi::xml_node n, const char* name) const {
    if (z_.empty()) return nullptr;
    pugi::xml_attribute a = n.attribute((z_ + ":" + name).c_str());
    return a ? a.value() : nullptr;
  }

  // Presentation attributes and the style attribute (which wins).
  Style StyleOf(pugi::xml_node n, Style s) const {
    std::vector<std::pair<std::string, std::string>> props;
    for (const char* name : {"fill", "stroke", "stroke-width", "font-family", "font-size"})
      if (pugi::xml_attribute a = n.attribute(name)) props.emplace_back(name, a.value());
    if (pugi::xml_attribute a = n.attribute("style")) {
      std::stringstream ss(a.value());
      std::string item;
      while (std::getline(ss, item, ';')) {
        const size_t colon = item.find(':');
        if (colon == std::string::npos) continue;
        std::string key = item.substr(0, colon), value = item.substr(colon + 1);
        key.erase(std::remove_if(key.begin(), key.end(), [](unsigned char c) { return std::isspace(c); }), key.end());
        props.emplace_back(key, value);
      }
    }
    for (const auto& [key, value] : props) {
      if (key == "fill") {
        s.Fill = ParsePaint(value);
      } else if (key == "stroke") {
        s.Stroke = ParsePaint(value);
      } else if (key == "stroke-width") {
        s.StrokeWidth = UserNumber(value, "stroke width");
        if (s.StrokeWidth < 0) Bad("a stroke width is negative");
      } else if (key == "font-family") {
        std::string f = value.substr(0, value.find(','));
        f.erase(std::remove_if(f.begin(), f.end(), [](char c) { return c == '\'' || c == '"'; }), f.end());
        while (!f.empty() && std::isspace(static_cast<unsigned char>(f.front()))) f.erase(0, 1);
        while (!f.empty() && std::isspace(static_cast<unsigned char>(f.back()))) f.pop_back();
        s.FontFamily = f;
      } else if (key == "font-size") {
        s.FontSize = UserNumber(value, "font size");
        if (!(s.FontSize > 0)) Bad("a font size must be above 0");
      }
    }
    return s;
  }

  static Affine TransformOf(pugi::xml_node n, const Affine& parent) {
    pugi::xml_attribute t = n.attribute("transform");
    return t ? ParseTransform(t.value()).Then(parent) : parent;
  }

  void PageContent(pugi::xml_node n, const std::shared_ptr<StandinPage>& page,
                   const Affine& toPage, const Style& style) {
    if (n.type() != pugi::node_element) return;
    if (Local(n) == "g" && Z(n, "layer")) {
      auto layer = doc_->AddLayer(page, Z(n, "layer"));
      if (Z(n, "active") && std::string(Z(n, "active")) == "1") active_ = layer;
      const Affine t = TransformOf(n, toPage);
      const Style ls = StyleOf(n, style);
      for (pugi::xml_node c : n.children()) Shape(c, layer, nullptr, t, ls, 1);
      return;
    }
    auto& loose = looseLayers_[page.get()];
    if (!loose) loose = doc_->AddLayer(page, "Layer " + std::to_string(page->Layers.size() + 1));
    Shape(n, loose, nullptr, toPage, style, 1);
  }

  static bool Ignored(const std::string& name) {
    static const char* const kIgnored[] = {
        "defs",         "title",          "desc",    "metadata", "style",  "symbol",
        "clipPath",     "mask",           "linearGradient", "radialGradient", "pattern",
        "marker",       "filter",         "script",  "view",     "cursor", "font",
        "font-face",    "color-profile"};
    return std::find_if(std::begin(kIgnored), std::end(kIgnored),
                        [&](const char* k) { return name == k; }) != std::end(kIgnored);
  }

  double Attr(pugi::xml_node n, const char* name, double def = 0) const {
    pugi::xml_attribute a = n.attribute(name);
    if (!a) return def;
    return UserNumber(a.value(), name);
  }

  void Paint(StandinShapeState& s, pugi::xml_node n, const Style& st, const Affine& toPage) {
    s.Fill.Uniform = st.Fill.has_value();
    if (st.Fill) s.Fill.Color = *st.Fill;
    s.Outline.Visible = st.Stroke.has_value() && st.StrokeWidth > 0;
    if (st.Stroke) s.Outline.Color = *st.Stroke;
    // A turn keeps the width (its determinant is 1 up to rounding).
    double scale = std::sqrt(std::abs(toPage.Det()));
    if (std::abs(scale - 1) < 1e-9) scale = 1;
    s.Outline.WidthMM = st.StrokeWidth * scale;
    if (auto exact = Z(n, "stroke-width")) s.Outline.WidthMM = ParseNumber(exact, "stroke width");
    if (!(s.Outline.WidthMM >= 0)) Bad("a stroke width is negative");
    // Without a stroke the width is the one a new outline gets (a colour
    // given to it later makes a hairline, not SVG's default of one unit).
    if (s.Outline.WidthMM == 0 || !s.Outline.Visible) s.Outline.WidthMM = kDefaultOutlineWidthMM;
    ColorExtras(s.Fill.Color, n, "fill");
    ColorExtras(s.Outline.Color, n, "stroke");
    if (auto name = Z(n, "name")) s.Name = name;
    else if (auto id = n.attribute("id")) s.Name = id.value();  // drawings from other programs
    if (pugi::xml_attribute op = n.attribute("opacity")) {
      const double opacity = std::clamp(UserNumber(op.value(), "opacity"), 0.0, 1.0);
      s.TransparencyPct = static_cast<int>(std::lround((1 - opacity) * 100));
    }
  }

  void ColorExtras(StandinColorValue& c, pugi::xml_node n, const std::string& prefix) {
    if (auto cmyk = Z(n, (prefix + "-cmyk").c_str())) {
      NumberReader r(cmyk);
      int v[4];
      for (int& x : v) x = WholeNumber(r.Number(), "CMYK component", 0, 100);
      if (!r.AtEnd()) Bad("a CMYK colour cannot be read");
      try {
        c = StandinColorValue::Cmyk(v[0], v[1], v[2], v[3]);
      } catch (const HostError& e) {
        Bad(e.what());
      }
    }
    if (auto name = Z(n, (prefix + "-name").c_str())) c.Name = name;
  }

  StandinShapePtr Make(StandinShapeState s, const std::shared_ptr<StandinLayer>& layer,
                       const StandinShapePtr& group) {
    CheckFinite(s);
    s.Alive = true;
    s.Layer = layer;
    s.Group = group;
    auto shape = std::make_shared<StandinShape>(doc_, std::move(s));
    if (group)
      group->BuildState().Members.push_back(shape);
    else
      layer->AppendBuilt(shape);
    return shape;
  }

  // Geometry that overflows (a huge transform of huge numbers) cannot be
  // held, nor stored again.
  static void CheckFinite(const StandinShapeState& s) {
    const Affine& m = s.Matrix;
    bool ok = std::isfinite(m.A) && std::isfinite(m.B) && std::isfinite(m.C) && std::isfinite(m.D) &&
              std::isfinite(m.E) && std::isfinite(m.F) && std::isfinite(s.Width) && std::isfinite(s.Height) &&
              std::isfinite(s.FontSizePt) && std::isfinite(s.Outline.WidthMM);
    // The frame's corners on the page.
    for (Pt p : {Pt{0, 0}, Pt{s.Width, 0}, Pt{0, s.Height}, Pt{s.Width, s.Height}}) {
      const Pt q = m.Apply(p);
      ok = ok && std::isfinite(q.X) && std::isfinite(q.Y);
    }
    for (const SubPathData& sp : s.Curve.SubPaths) {
      for (const NodeData& nd : sp.Nodes) ok = ok && std::isfinite(nd.X) && std::isfinite(nd.Y);
      for (const SegmentData& sg : sp.Segments)
        ok = ok && std::isfinite(sg.SX) && std::isfinite(sg.SY) && std::isfinite(sg.EX) && std::isfinite(sg.EY);
    }
    if (!ok) Bad("a coordinate is out of range");
  }

  static void ApplyNodeTypes(CurveData& c, const char* types) {
    if (!types) return;
    std::stringstream ss(types);
    std::string word;
    for (SubPathData& sp : c.SubPaths) {
      if (sp.Nodes.empty()) continue;
      if (!(ss >> word) || word.size() != sp.Nodes.size())
        Bad("the node types do not match the path");
      for (size_t k = 0; k < word.size(); ++k) {
        if (word[k] < '0' || word[k] > '2') Bad("a node type is unknown");
        sp.Nodes[k].Type = word[k] - '0';
      }
    }
    if (ss >> word) Bad("the node types do not match the path");
  }

  // The shape an element makes (null for elements that draw nothing).
  StandinShapePtr Shape(pugi::xml_node n, const std::shared_ptr<StandinLayer>& layer,
                        const StandinShapePtr& group, const Affine& parent, const Style& parentStyle,
                        int depth) {
    if (n.type() != pugi::node_element) return nullptr;
    if (depth > kMaxGroupDepth) Bad("groups are nested too deeply");
    const std::string name = Local(n);
    if (name.empty() || Ignored(name)) return nullptr;
    const Affine toPage = TransformOf(n, parent);
    const Style st = StyleOf(n, parentStyle);
    StandinShapeState s;
    if (name == "a" && Z(n, "link")) {
      // A link of this host's: the one shape inside it leads to the address.
      std::vector<pugi::xml_node> inner;
      for (pugi::xml_node c : n.children())
        if (c.type() == pugi::node_element) inner.push_back(c);
      if (inner.size() != 1) Bad("a link does not hold exactly one shape");
      StandinShapePtr shape = Shape(inner.front(), layer, group, toPage, st, depth + 1);
      if (!shape) Bad("a link holds no shape");
      pugi::xml_attribute href = n.attribute("xlink:href");
      if (!href) href = n.attribute("href");
      shape->BuildState().Link = href.value();
      return shape;
    }
    if (name == "g" || name == "a") {
      s.Type = HostShapeKind::Group;
      if (auto gname = Z(n, "name")) s.Name = gname;
      else if (auto id = n.attribute("id")) s.Name = id.value();
      s.EffectCount = EffectCountOf(n);
      Rotation(s, n);
      auto g = Make(std::move(s), layer, group);
      for (pugi::xml_node c : n.children()) Shape(c, layer, g, toPage, st, depth + 1);
      return g;
    }
    if (name == "rect" || name == "image") {
      const double x = Attr(n, "x"), y = Attr(n, "y"), w = Attr(n, "width"), h = Attr(n, "height");
      if (w < 0 || h < 0) Bad("a " + name + " has a negative size");
      const double rx = Attr(n, "rx", -1), ry = Attr(n, "ry", -1);
      if (name == "rect" && (rx > 0 || ry > 0)) return RoundedRect(n, layer, group, toPage, st, x, y, w, h, rx, ry);
      s.Type = name == "rect" ? HostShapeKind::Rectangle : HostShapeKind::Bitmap;
      s.Width = w;
      s.Height = h;
      s.Matrix = Affine{1, 0, 0, -1, x, y + h}.Then(toPage);
      if (name == "image") {
        pugi::xml_attribute href = n.attribute("xlink:href");
        if (!href) href = n.attribute("href");
        s.Href = href.value();
      }
    } else if (name == "circle" || name == "ellipse") {
      const double cx = Attr(n, "cx"), cy = Attr(n, "cy");
      double rx, ry;
      if (name == "circle") {
        rx = ry = Attr(n, "r");
      } else {
        rx = Attr(n, "rx", -1);
        ry = Attr(n, "ry", -1);
        if (rx < 0) rx = ry;
        if (ry < 0) ry = rx;
      }
      if (!(rx > 0) || !(ry > 0)) Bad("an " + name + " needs radii above 0");
      s.Type = HostShapeKind::Ellipse;
      s.Width = 2 * rx;
      s.Height = 2 * ry;
      s.Matrix = Affine{1, 0, 0, -1, cx - rx, cy + ry}.Then(toPage);
    } else if (name == "line" || name == "polyline" || name == "polygon" || name == "path") {
      s.Type = HostShapeKind::Curve;
      if (name == "path") {
        s.Curve = ParsePathData(n.attribute("d").value());
      } else {
        SubPathData sp;
        if (name == "line") {
          sp.Nodes.push_back({Attr(n, "x1"), Attr(n, "y1"), standin::kCuspNode});
          sp.AppendLine(Attr(n, "x2"), Attr(n, "y2"));
        } else {
          NumberReader r(n.attribute("points").value());
          std::vector<Pt> pts;
          while (!r.AtEnd()) {
            const double px = r.Number(), py = r.Number();
            pts.push_back({px, py});
          }
          if (pts.empty()) Bad("a " + name + " has no points");
          sp.Nodes.push_back({pts[0].X, pts[0].Y, standin::kCuspNode});
          for (size_t i = 1; i < pts.size(); ++i) sp.AppendLine(pts[i].X, pts[i].Y);
          if (name == "polygon" && !sp.Segments.empty()) sp.SetClosed(true);
        }
        s.Curve.SubPaths.push_back(std::move(sp));
      }
      s.Curve.Transform(toPage);
      ApplyNodeTypes(s.Curve, Z(n, "nodes"));
    } else if (name == "text") {
      s.Type = HostShapeKind::Text;
      s.Matrix = Affine{1, 0, 0, -1, Attr(n, "x"), Attr(n, "y")}.Then(toPage);
      s.FontName = st.FontFamily.empty() ? standin::kDefaultFontName : st.FontFamily;
      s.FontSizePt = st.FontSize / kMMPerPoint;
      if (auto pt = Z(n, "font-size")) s.FontSizePt = ParseNumber(pt, "font size");
      if (!(s.FontSizePt > 0)) Bad("a font size must be above 0");
      TextContent(s, n);
      if (!standin::IsValidUtf8(s.Text)) Bad("a text is not valid UTF-8");
    } else {
      Bad("the element <" + name + "> is not supported");
    }
    Paint(s, n, st, toPage);
    s.EffectCount = EffectCountOf(n);
    Rotation(s, n);
    return Make(std::move(s), layer, group);
  }

  // A text's characters, alignment and frame. Our own files hold one tspan
  // per line (a line marked soft goes on without a break); other programs'
  // texts are read as their characters run.
  void TextContent(StandinShapeState& s, pugi::xml_node n) {
    const std::string anchor = n.attribute("text-anchor").value();
    if (anchor == "middle") s.Alignment = HostTextAlign::Center;
    if (anchor == "end") s.Alignment = HostTextAlign::Right;
    if (auto a = Z(n, "align")) s.Alignment = WholeNumber(ParseNumber(a, "text alignment"), "text alignment", 0, 6);
    if (auto f = Z(n, "frame")) {
      NumberReader r(f);
      s.Width = r.Number();
      s.Height = r.Number();
      if (!r.AtEnd() || !(s.Width > 0) || !(s.Height > 0)) Bad("a text frame cannot be read");
      s.Paragraph = true;
    }
    if (!z_.empty() && n.child((svgPrefix_.empty() ? std::string("tspan") : svgPrefix_ + ":tspan").c_str())) {
      bool first = true, soft = false;
      for (pugi::xml_node span : n.children()) {
        if (span.type() != pugi::node_element || Local(span) != "tspan") continue;
        if (!first && !soft) s.Text += '\n';
        first = false;
        for (pugi::xpath_node t : span.select_nodes(".//text()")) s.Text += t.node().value();
        const char* blanks = Z(span, "soft");
        soft = blanks != nullptr;
        if (soft) s.Text += blanks;
      }
      return;
    }
    for (pugi::xpath_node t : n.select_nodes(".//text()")) s.Text += t.node().value();
  }

  void Rotation(StandinShapeState& s, pugi::xml_node n) const {
    if (auto a = Z(n, "rotation")) {
      s.RotationDeg = ParseNumber(a, "rotation angle");
      if (!(s.RotationDeg >= 0 && s.RotationDeg < 360)) Bad("a rotation angle lies outside 0 to 360");
    }
    if (auto c = Z(n, "rotation-center")) {
      NumberReader r(c);
      const double x = r.Number(), y = r.Number();
      if (!r.AtEnd()) Bad("a rotation centre cannot be read");
      s.RotationCenter = Pt{x, y};
    }
  }

  int EffectCountOf(pugi::xml_node n) const {
    const char* text = Z(n, "effects");
    if (!text) return 0;
    const double v = ParseNumber(text, "effect count");
    if (!(v >= 0 && v <= 1000) || v != std::floor(v)) Bad("an effect count is not a small whole number");
    return static_cast<int>(v);
  }

  StandinShapePtr RoundedRect(pugi::xml_node n, const std::shared_ptr<StandinLayer>& layer,
                              const StandinShapePtr& group, const Affine& toPage, const Style& st, double x,
                              double y, double w, double h, double rx, double ry) {
    if (rx < 0) rx = ry;
    if (ry < 0) ry = rx;
    rx = std::min(rx, w / 2);
    ry = std::min(ry, h / 2);
    SubPathData sp;
    sp.Nodes.push_back({x + rx, y, standin::kCuspNode});
    const auto corner = [&](Pt from, Pt to) { AppendArc(sp, from, rx, ry, 0, false, true, to); };
    sp.AppendLine(x + w - rx, y);
    corner({x + w - rx, y}, {x + w, y + ry});
    sp.AppendLine(x + w, y + h - ry);
    corner({x + w, y + h - ry}, {x + w - rx, y + h});
    sp.AppendLine(x + rx, y + h);
    corner({x + rx, y + h}, {x, y + h - ry});
    sp.AppendLine(x, y + ry);
    corner({x, y + ry}, {x + rx, y});
    sp.SetClosed(true);
    StandinShapeState s;
    s.Type = HostShapeKind::Curve;
    s.Curve.SubPaths.push_back(std::move(sp));
    s.Curve.Transform(toPage);
    Paint(s, n, st, toPage);
    return Make(std::move(s), layer, group);
  }

  std::string svgPrefix_;
  std::string z_;
  Affine canvas_;
  std::shared_ptr<StandinDocument> doc_;
  std::shared_ptr<StandinLayer> active_;
  std::map<const StandinPage*, std::shared_ptr<StandinLayer>> looseLayers_;
};

std::string ReadWholeFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) Bad("the file does not exist");
  if (std::filesystem::is_directory(path, ec)) Bad("it is a folder");
  std::ifstream in(path, std::ios::binary);
  if (!in) Bad("the file cannot be opened");
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) Bad("the file cannot be read");
  return ss.str();
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

}  // namespace

std::shared_ptr<StandinDocument> ParseSvgDocument(std::string_view text, const std::string& fileName) {
  try {
    pugi::xml_document xml;
    const pugi::xml_parse_result result = xml.load_buffer(
        text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!result) {
      const size_t offset = std::min(static_cast<size_t>(std::max<ptrdiff_t>(result.offset, 0)), text.size());
      const long line = 1 + std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(offset), '\n');
      Bad("line " + std::to_string(line) + ": " + result.description());
    }
    Reader reader;
    auto d = reader.Document(xml);
    d->SetFileName(fileName);
    d->MarkSaved();
    return d;
  } catch (const BadFile& e) {
    throw StandinFileError("Cannot read the drawing " + Quoted(fileName) + ": " + e.Reason + ".");
  } catch (const std::exception& e) {
    throw StandinFileError("Cannot read the drawing " + Quoted(fileName) + ": " + e.what());
  }
}

std::shared_ptr<StandinDocument> ReadSvgDocument(const std::string& path) {
  std::string text;
  try {
    text = ReadWholeFile(path);
  } catch (const BadFile& e) {
    throw StandinFileError("Cannot read the drawing " + Quoted(path) + ": " + e.Reason + ".");
  }
  return ParseSvgDocument(text, path);
}

namespace {

std::string DocumentText(StandinDocument& document) {
  pugi::xml_document xml;
  pugi::xml_node decl = xml.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  Writer writer("zelk");
  writer.Document(xml.append_child("svg"), document);
  std::ostringstream out;
  xml.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

}  // namespace

std::string SvgDocumentText(StandinDocument& document) {
  try {
    return DocumentText(document);
  } catch (const BadFile& e) {
    throw StandinFileError("Cannot store the drawing: " + e.Reason + ".");
  }
}

void WriteSvgDocument(StandinDocument& document, const std::string& path) {
  std::string text;
  try {
    text = DocumentText(document);
  } catch (const BadFile& e) {
    throw StandinFileError("Cannot write the drawing " + Quoted(path) + ": " + e.Reason + ".");
  } catch (const std::exception& e) {
    throw StandinFileError("Cannot write the drawing " + Quoted(path) + ": " + e.what());
  }
  std::string reason;
  if (!WriteFileAtomic(path, text, &reason))
    throw StandinFileError("Cannot write the drawing " + Quoted(path) + ": " + reason + ".");
  document.SetFileName(path);
  document.MarkSaved();
}

}  // namespace zelk
