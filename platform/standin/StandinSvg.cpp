#include "platform/standin/StandinSvg.h"

#include <iconv.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/base/TextUtil.h"
#include "platform/standin/StandinDimension.h"
#include "platform/standin/StandinGuides.h"
#include "platform/standin/StandinShape.h"
#include "platform/standin/StandinSvgKept.h"
#include "platform/standin/StandinSvgPaint.h"
#include "platform/standin/StandinSvgParse.h"
#include "platform/standin/StandinSvgReader.h"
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
using svg::Bad;
using svg::BadFile;
using svg::kMMPerPoint;
using svg::Num;

// ---- Writing numbers ------------------------------------------------------

// The value with the shortest text that the reader turns into target by
// its arithmetic read(v) (the Y axis mirrored about the page's height, a
// centre less a radius), searched among the roundings of forward(target):
// so a value read from a file comes back as it was written there ("0.1",
// not "0.10000000000002274"). Where no text reads back as target (a value
// far below the resolution of the page's coordinates), the text that reads
// back as what the nearest one reads back as: the document then holds that
// value once read, and saving it again gives the same text.
template <class Forward, class Read>
double ReadingBack(double target, Forward forward, Read read) {
  const auto shortest = [&](double want) -> std::optional<double> {
    const double approx = forward(want);
    if (!std::isfinite(approx)) return std::nullopt;
    char buf[40];
    for (int digits = 1; digits <= 17; ++digits) {
      const auto r = std::to_chars(buf, buf + sizeof buf, approx, std::chars_format::general, digits);
      double back = 0;
      std::from_chars(buf, r.ptr, back);
      if (read(back) == want) return back;
    }
    return std::nullopt;
  };
  double want = target;
  for (int round = 0; round < 8; ++round) {
    if (const auto v = shortest(want)) return *v;
    const double approx = forward(want);
    if (!std::isfinite(approx)) return approx;
    want = read(approx);
  }
  return forward(want);
}

// A Y coordinate of the page of height h on the SVG canvas, which runs
// downwards.
std::string FlippedY(double h, double y) {
  if (!std::isfinite(y)) return Num(y);
  return Num(ReadingBack(
      y, [h](double t) { return h - t; }, [h](double v) { return h - v; }));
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
  const auto forward = [&](double e, double f) {
    Affine target = m;
    target.E = e;
    target.F = f;
    return preInverse.Then(target).Then(Flip(h));
  };
  t.E = ReadingBack(
      m.E, [&](double e) { return forward(e, m.F).E; },
      [&](double v) {
        Affine c = t;
        c.E = v;
        return back(c).E;
      });
  t.F = ReadingBack(
      m.F, [&](double f) { return forward(m.E, f).F; },
      [&](double v) {
        Affine c = t;
        c.F = v;
        return back(c).F;
      });
  return "matrix(" + Num(t.A) + " " + Num(t.B) + " " + Num(t.C) + " " + Num(t.D) + " " + Num(t.E) + " " +
         Num(t.F) + ")";
}

class Writer {
 public:
  explicit Writer(std::string zelk) : z_(std::move(zelk)) {}

  // One shape alone on a white canvas that is the box (on the page, Y up),
  // stretched to whatever size it is drawn at.
  void ShapesInBox(pugi::xml_node svg, const std::vector<const StandinShape*>& shapes, const standin::Box& box) {
    const double w = box.Right - box.Left, h = box.Top - box.Bottom;
    svg.append_attribute("xmlns") = kSvgNamespace;
    svg.append_attribute("xmlns:xlink") = kXlinkNamespace;
    svg.append_attribute(("xmlns:" + z_).c_str()) = kZelkSvgNamespace;
    svg.append_attribute("width") = (Num(w) + "mm").c_str();
    svg.append_attribute("height") = (Num(h) + "mm").c_str();
    svg.append_attribute("viewBox") = (Num(box.Left) + " 0 " + Num(w) + " " + Num(h)).c_str();
    svg.append_attribute("preserveAspectRatio") = "none";
    pugi::xml_node white = svg.append_child("rect");
    white.append_attribute("x") = Num(box.Left).c_str();
    white.append_attribute("y") = "0";
    white.append_attribute("width") = Num(w).c_str();
    white.append_attribute("height") = Num(h).c_str();
    white.append_attribute("fill") = "#ffffff";
    defs_.emplace(svg, z_);
    std::map<std::string, int> names;
    for (const StandinShape* shape : shapes) KeepDefinitions(*shape, names);
    for (const StandinShape* shape : shapes) Shape(svg, *shape, box.Top);
    defs_->Finish();
  }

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
    if (d.RulerUnit() != HostUnit::Millimeter) Z(svg, "ruler-unit", RulerUnitName(d.RulerUnit()));
    defs_.emplace(svg, z_);
    std::map<std::string, int> names;
    for (const auto& page : pages)
      for (const auto& layer : page->Layers)
        for (const auto& s : layer->Shapes()) KeepDefinitions(*s, names);
    NamesAsIds(names);
    for (const auto& page : pages)
      for (const auto& layer : page->Layers)
        for (const auto& s : layer->Shapes()) KeepElements(*s, page->HeightMM);
    std::shared_ptr<StandinLayer> active;
    try {
      active = d.ActiveStandinLayer();
    } catch (const HostError&) {
    }
    LinkEffects(d);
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
    Guidelines(svg, d);
    // Markers come after the pages: readers take the drawing's first
    // element for its first page.
    ArrowMarkers(svg, d);
    defs_->Finish();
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

  // The elements that the pattern fills keep, with their ids; and how
  // often each shape's name is used.
  void KeepDefinitions(const StandinShape& shape, std::map<std::string, int>& names) {
    const StandinShapeState& s = shape.State();
    if (!s.Alive) return;
    if (s.Fill.Pattern) defs_->Keep(*s.Fill.Pattern);
    if (!s.Name.empty()) ++names[s.Name];
    for (const auto& m : s.Members) KeepDefinitions(*m, names);
  }

  // The shapes that go back to the file as the elements they were read
  // from: those still as read, whose names are ids and whose elements'
  // ids clash with nothing else of the file.
  void KeepElements(const StandinShape& shape, double h) {
    const StandinShapeState& s = shape.State();
    if (!s.Alive) return;
    if (s.Kept && CanKeep(shape, *s.Kept, h)) {
      keptWrite_.insert(&shape);
      return;
    }
    for (const auto& m : s.Members) KeepElements(*m, h);
  }

  bool CanKeep(const StandinShape& shape, const StandinKeptElement& k, double h) {
    if (k.PageHeight != h || k.Shapes.empty() || k.Shapes.front().first.lock().get() != &shape || !k.Unchanged())
      return false;
    std::set<std::string> names;
    for (const auto& [weak, state] : k.Shapes) {
      if (state.Name.empty()) continue;
      if (!idNames_.count(state.Name)) return false;
      names.insert(state.Name);
    }
    pugi::xml_document element;
    if (!element.load_string(k.Element.c_str(), pugi::parse_default | pugi::parse_fragment)) return false;
    std::vector<std::string> ids;
    for (pugi::xpath_node x : element.select_nodes("//*[@id]")) ids.push_back(x.node().attribute("id").value());
    for (const std::string& id : ids)
      if (!names.count(id) && defs_->Reserved(id)) return false;
    if (!defs_->KeepElements(k.Definitions)) return false;
    for (const std::string& id : ids) defs_->Reserve(id);
    return true;
  }

  // A kept element as the file had it, in a group that places it and gives
  // it what it inherited there.
  void WriteKept(pugi::xml_node parent, const StandinKeptElement& k) {
    pugi::xml_node g = parent.append_child("g");
    Z(g, "kept", "1");
    g.append_attribute("transform") = k.Transform.c_str();
    for (const auto& [name, value] : k.Inherited) g.append_attribute(name.c_str()) = value.c_str();
    pugi::xml_document element;
    element.load_string(k.Element.c_str(), pugi::parse_default | pugi::parse_fragment);
    for (pugi::xml_node c : element.children()) g.append_copy(c);
    defs_->WriteElements(k.Definitions);
  }

  // Names that other programs see as ids: those that are ids by XML's
  // rules and name one shape and nothing else of the file.
  void NamesAsIds(const std::map<std::string, int>& names) {
    for (const auto& [name, count] : names)
      if (count == 1 && svg::IsXmlId(name) && !defs_->Reserved(name)) idNames_.insert(name);
    for (const std::string& name : idNames_) defs_->Reserve(name);
  }

  // A fountain or pattern fill as a gradient or pattern that the element
  // (written in the page of height h) refers to; empty when it is written
  // as its colour.
  std::string ServerFill(pugi::xml_node n, const StandinShape& shape, double h) {
    const StandinFillValue& fill = shape.State().Fill;
    Affine written = ToPage(h);
    if (pugi::xml_attribute t = n.attribute("transform")) written = svg::ParseTransform(t.value()).Then(written);
    if (fill.Pattern) return defs_->Pattern(*fill.Pattern, written);
    if (!fill.Fountain) return "";
    standin::Box box;
    if (fill.Fountain->BoxUnits) {
      CurveData c = shape.OutlineCurveMM();
      c.Transform(svg::Inverse(written));
      box = c.Bounds();
    }
    return defs_->Fountain(*fill.Fountain, written, box);
  }

  // strokeScale: how much the element's transform widens its strokes;
  // exact: whether to keep the widths exactly beside (where the reader
  // cannot find them by that scale).
  void Paint(pugi::xml_node n, const StandinShape& shape, double h, double strokeScale, bool exact) {
    const StandinShapeState& s = shape.State();
    const std::string server = s.Fill.Fountain || s.Fill.Pattern ? ServerFill(n, shape, h) : "";
    if (!server.empty()) {
      n.append_attribute("fill") = server.c_str();
      if (s.FillOpacity != 1) n.append_attribute("fill-opacity") = Num(s.FillOpacity).c_str();
    } else if (s.Fill.Filled()) {
      Color(n, "fill", "fill", s.Fill.Color);
      if (s.FillOpacity != 1) n.append_attribute("fill-opacity") = Num(s.FillOpacity).c_str();
    } else {
      n.append_attribute("fill") = "none";
    }
    const StandinOutlineValue& o = s.Outline;
    if (o.Visible) {
      Color(n, "stroke", "stroke", o.Color);
      n.append_attribute("stroke-width") = Num(o.WidthMM / strokeScale).c_str();
      if (exact) Z(n, "stroke-width", Num(o.WidthMM));
      if (s.OutlineOpacity != 1) n.append_attribute("stroke-opacity") = Num(s.OutlineOpacity).c_str();
      static const char* const kCaps[] = {"butt", "round", "square"};
      static const char* const kJoins[] = {"miter", "round", "bevel"};
      if (o.LineCap > 0 && o.LineCap < 3) n.append_attribute("stroke-linecap") = kCaps[o.LineCap];
      if (o.LineJoin > 0 && o.LineJoin < 3) n.append_attribute("stroke-linejoin") = kJoins[o.LineJoin];
      if (o.MiterLimit != 4) n.append_attribute("stroke-miterlimit") = Num(o.MiterLimit).c_str();
      if (!o.DashesMM.empty()) {
        std::string dashes, exactDashes;
        for (double d : o.DashesMM) {
          dashes += (dashes.empty() ? "" : " ") + Num(d / strokeScale);
          exactDashes += (exactDashes.empty() ? "" : " ") + Num(d);
        }
        n.append_attribute("stroke-dasharray") = dashes.c_str();
        if (exact) Z(n, "stroke-dasharray", exactDashes);
        if (o.DashOffsetMM != 0) {
          n.append_attribute("stroke-dashoffset") = Num(o.DashOffsetMM / strokeScale).c_str();
          if (exact) Z(n, "stroke-dashoffset", Num(o.DashOffsetMM));
        }
      }
    } else {
      n.append_attribute("stroke") = "none";
    }
    Opacity(n, s);
  }

  static void Opacity(pugi::xml_node n, const StandinShapeState& s) {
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
    if (keptWrite_.count(&shape)) {
      WriteKept(parent, *s.Kept);
      return;
    }
    if (!s.Link.empty()) {
      // A link as SVG has it: other programs follow it.
      parent = parent.append_child("a");
      parent.append_attribute("xlink:href") = s.Link.c_str();
      Z(parent, "link", "1");
    }
    const Affine& m = s.Matrix;
    // A frame collapsed to a line or a point widens nothing: its outline
    // is written as it is (and exactly beside it).
    const double frameScale = m.IsTranslation() ? 1 : std::sqrt(std::abs(m.Det()));
    const double strokeScale = frameScale > 0 && std::isfinite(frameScale) ? frameScale : 1;
    pugi::xml_node n;
    switch (s.Type) {
      case HostShapeKind::Curve:
        n = parent.append_child("path");
        n.append_attribute("d") = PathData(s.Curve, h).c_str();
        // This host fills a curve's sub-paths even-odd (holes stay empty);
        // a curve read from another program may say otherwise.
        if (s.FillRule == StandinShapeState::kNonZeroFillRule) n.append_attribute("fill-rule") = "nonzero";
        else if (s.FillRule == StandinShapeState::kEvenOddFillRule || s.Curve.SubPaths.size() > 1)
          n.append_attribute("fill-rule") = "evenodd";
        Z(n, "nodes", NodeTypes(s.Curve));
        break;
      case HostShapeKind::Rectangle:
      case HostShapeKind::Bitmap:
        n = parent.append_child(s.Type == HostShapeKind::Rectangle ? "rect" : "image");
        if (m.IsTranslation()) {
          n.append_attribute("x") = Num(m.E).c_str();
          const double y = ReadingBack(
              m.F, [&](double f) { return h - f - s.Height; }, [&](double v) { return h - (v + s.Height); });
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
          const double cx = ReadingBack(
              m.E, [&](double e) { return e + rx; }, [&](double v) { return v - rx; });
          const double cy = ReadingBack(
              m.F, [&](double f) { return h - f - ry; }, [&](double v) { return h - (v + ry); });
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
        EffectLink(n, shape);
        Opacity(n, s);
        for (const auto& member : s.Members)
          if (member->State().Alive) Shape(n, *member, h);
        return;
      default: return;
    }
    Extras(n, s);
    EffectLink(n, shape);
    Paint(n, shape, h, strokeScale, frameScale != 1);
    Arrows(n, s);
    if (s.Type == HostShapeKind::Curve) SelectedNodes(n, s.Curve);
  }

  // The guidelines as elements of this host's own, which other programs
  // pass over: their orientation and position (millimetres on the page).
  void Guidelines(pugi::xml_node svg, StandinDocument& d) {
    for (const auto& g : d.GuidesLayer()->Shapes()) {
      if (!g->State().Alive || g->State().Type != HostShapeKind::Guideline) continue;
      pugi::xml_node n = svg.append_child((z_ + ":guide").c_str());
      const bool vertical = GuidelineOrientation(g->State()) == HostGuideOrientation::Vertical;
      n.append_attribute("orientation") = vertical ? "vertical" : "horizontal";
      n.append_attribute("position") = Num(GuidelinePositionMM(g->State())).c_str();
    }
  }

  // What only this host keeps: names, effects, rotation.
  void Extras(pugi::xml_node n, const StandinShapeState& s) {
    if (idNames_.count(s.Name)) n.prepend_attribute("id") = s.Name.c_str();
    else if (!s.Name.empty()) Z(n, "name", s.Name);
    if (s.EffectCount > 0) Z(n, "effects", std::to_string(s.EffectCount));
    if (s.RotationDeg != 0) Z(n, "rotation", Num(s.RotationDeg));
    if (s.RotationCenter) Z(n, "rotation-center", Num(s.RotationCenter->X) + " " + Num(s.RotationCenter->Y));
    if (s.Dimension) {
      Z(n, "dimension", DimensionAttribute(*s.Dimension));
      if (!s.Dimension->Prefix.empty()) Z(n, "dimension-prefix", s.Dimension->Prefix);
      if (!s.Dimension->Suffix.empty()) Z(n, "dimension-suffix", s.Dimension->Suffix);
    }
  }

  // ---- Live effects, selected nodes and arrow heads ----------------------------------

  // Every control of a live effect gets a number (in the order the
  // document holds them), by which its effect groups name it.
  void LinkEffects(StandinDocument& d) {
    const std::function<void(const std::vector<StandinShapePtr>&)> visit =
        [&](const std::vector<StandinShapePtr>& shapes) {
          for (const auto& s : shapes) {
            if (!s->State().Alive) continue;
            if (!s->LiveEffectGroups().empty() && !controls_.count(s.get()))
              controls_.emplace(s.get(), static_cast<int>(controls_.size()) + 1);
            visit(s->State().Members);
          }
        };
    for (const auto& page : d.Pages())
      for (const auto& layer : page->Layers) visit(layer->Shapes());
  }

  void EffectLink(pugi::xml_node n, const StandinShape& shape) {
    if (const auto it = controls_.find(&shape); it != controls_.end()) Z(n, "effect-id", std::to_string(it->second));
    const StandinShapePtr control = shape.EffectControlOf();
    if (!control) return;
    const auto it = controls_.find(control.get());
    if (it == controls_.end()) return;
    Z(n, "effect", shape.State().EffectKind == StandinEffectKind::Extrude ? "extrude" : "contour");
    Z(n, "control", std::to_string(it->second));
  }

  // The selected nodes, counted through the curve from 1.
  void SelectedNodes(pugi::xml_node n, const CurveData& c) {
    std::string list;
    size_t k = 0;
    for (const SubPathData& sp : c.SubPaths)
      for (const NodeData& node : sp.Nodes) {
        ++k;
        if (node.Selected) list += (list.empty() ? "" : " ") + std::to_string(k);
      }
    if (!list.empty()) Z(n, "selected-nodes", list);
  }

  // An arrow head as a marker drawn in units of the outline's width, the
  // path's end at the origin, pointing along the path (at the start, away
  // from it).
  static std::string ArrowId(int kind, bool start, const StandinColorValue& color) {
    int r, g, b;
    color.ToRGB(r, g, b);
    return "zelk-arrow-" + std::to_string(kind) + (start ? "-start-" : "-end-") + Hex(r, g, b).substr(1);
  }

  void ArrowMarkers(pugi::xml_node svg, StandinDocument& d) {
    std::map<std::string, std::tuple<int, bool, StandinColorValue>> used;
    const std::function<void(const std::vector<StandinShapePtr>&)> visit =
        [&](const std::vector<StandinShapePtr>& shapes) {
          for (const auto& s : shapes) {
            if (!s->State().Alive) continue;
            const StandinOutlineValue& o = s->State().Outline;
            if (o.Visible && o.StartArrow > 0)
              used[ArrowId(o.StartArrow, true, o.Color)] = {o.StartArrow, true, o.Color};
            if (o.Visible && o.EndArrow > 0) used[ArrowId(o.EndArrow, false, o.Color)] = {o.EndArrow, false, o.Color};
            visit(s->State().Members);
          }
        };
    for (const auto& page : d.Pages())
      for (const auto& layer : page->Layers) visit(layer->Shapes());
    if (used.empty()) return;
    pugi::xml_node defs = svg.append_child("defs");
    for (const auto& [id, what] : used) {
      const auto& [kind, start, color] = what;
      int r, g, b;
      color.ToRGB(r, g, b);
      pugi::xml_node m = defs.append_child("marker");
      m.append_attribute("id") = id.c_str();
      m.append_attribute("markerUnits") = "strokeWidth";
      m.append_attribute("markerWidth") = "1";
      m.append_attribute("markerHeight") = "1";
      m.append_attribute("orient") = "auto";
      m.append_attribute("overflow") = "visible";
      const double x = start ? -1 : 1;  // the start's head points back
      const StandinArrowHeadShape head = ArrowHeadShape(kind);
      std::string data;
      for (const Pt& q : head.Points) data += (data.empty() ? "M " : " L ") + Num(x * q.X + 0.0) + " " + Num(q.Y);
      if (!head.Open) data += " Z";
      pugi::xml_node path = m.append_child("path");
      path.append_attribute("d") = data.c_str();
      if (head.Open) {
        path.append_attribute("fill") = "none";
        path.append_attribute("stroke") = Hex(r, g, b).c_str();
        path.append_attribute("stroke-width") = "1";
      } else {
        path.append_attribute("fill") = Hex(r, g, b).c_str();
      }
    }
  }

  void Arrows(pugi::xml_node n, const StandinShapeState& s) {
    const StandinOutlineValue& o = s.Outline;
    if (o.Flag27 != StandinOutlineValue{}.Flag27) Z(n, "outline-flag27", std::to_string(o.Flag27));
    if (o.Flag29 != StandinOutlineValue{}.Flag29) Z(n, "outline-flag29", std::to_string(o.Flag29));
    if (!o.Visible) return;
    if (o.StartArrow > 0) {
      Z(n, "start-arrow", std::to_string(o.StartArrow));
      n.append_attribute("marker-start") = ("url(#" + ArrowId(o.StartArrow, true, o.Color) + ")").c_str();
    }
    if (o.EndArrow > 0) {
      Z(n, "end-arrow", std::to_string(o.EndArrow));
      n.append_attribute("marker-end") = ("url(#" + ArrowId(o.EndArrow, false, o.Color) + ")").c_str();
    }
  }

  std::string z_;
  std::optional<svg::PaintDefinitions> defs_;
  std::set<std::string> idNames_;  // names written as ids
  std::set<const StandinShape*> keptWrite_;  // shapes written as the elements they were read from
  std::map<const StandinShape*, int> controls_;
};

std::string ReadWholeFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) Bad("the file does not exist");
  if (std::filesystem::is_directory(path, ec)) Bad("it is a folder");
  std::ifstream in(path, std::ios::binary);
  if (!in) Bad("the file cannot be opened");
  std::string text = ReadRest(in);
  if (in.bad()) Bad("the file cannot be read");
  return text;
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// A file in an 8-bit encoding that its XML declaration names (such as
// windows-1251) as UTF-8; no value for files in UTF-8 or UTF-16/32 (which
// the XML reader takes as they are).
std::optional<std::string> FromDeclaredEncoding(std::string_view text) {
  if (text.rfind("<?xml", 0) != 0) return std::nullopt;
  const size_t end = text.find("?>");
  const std::string_view decl = text.substr(0, end == std::string_view::npos ? 0 : end);
  const size_t at = decl.find("encoding");
  if (at == std::string_view::npos) return std::nullopt;
  const size_t quote = decl.find_first_of("\"'", at);
  if (quote == std::string_view::npos) return std::nullopt;
  const size_t close = decl.find(decl[quote], quote + 1);
  if (close == std::string_view::npos) return std::nullopt;
  const std::string name(decl.substr(quote + 1, close - quote - 1));
  const std::string lower = svg::Lower(name);
  if (lower.empty() || lower == "utf-8" || lower == "utf8" || lower == "us-ascii" || lower == "ascii" ||
      lower.rfind("utf-16", 0) == 0 || lower.rfind("utf-32", 0) == 0 || lower.rfind("ucs-", 0) == 0)
    return std::nullopt;
  iconv_t cd = iconv_open("UTF-8", name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) Bad("its encoding \"" + name + "\" is unknown");
  std::string out(text.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size(), outLeft = out.size();
  char* dst = out.data();
  const size_t r = iconv(cd, &in, &inLeft, &dst, &outLeft);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) Bad("it holds characters that its encoding \"" + name + "\" does not have");
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace

namespace {

// Says what a file is that is plainly no SVG drawing (empty, compressed, a
// picture or another program's file), before the XML reader would only
// say where it stopped.
void CheckKind(std::string_view text) {
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) Bad("the file is empty");
  const auto starts = [&text](std::string_view magic, size_t at = 0) {
    return text.size() >= at + magic.size() && text.substr(at, magic.size()) == magic;
  };
  if (starts("\x1f\x8b")) Bad("compressed SVG files (.svgz) are not read; unpack it first (gunzip)");
  using namespace std::string_view_literals;
  static const std::pair<std::string_view, const char*> kPictures[] = {
      {"\x89PNG"sv, "a PNG picture"}, {"\xff\xd8\xff"sv, "a JPEG picture"}, {"GIF8"sv, "a GIF picture"},
      {"II*\0"sv, "a TIFF picture"},  {"MM\0*"sv, "a TIFF picture"},        {"%PDF"sv, "a PDF document"}};
  for (const auto& [magic, kind] : kPictures)
    if (starts(magic)) Bad(std::string("it is ") + kind + ", not an SVG drawing");
  // A BMP file: "BM", its size, and two reserved words of 0.
  if (starts("BM") && starts("\0\0\0\0"sv, 6)) Bad("it is a BMP picture, not an SVG drawing");
  if (starts("RIFF") && starts("WEBP", 8)) Bad("it is a WebP picture, not an SVG drawing");
  if (starts("RIFF") && starts("CMX", 8))
    Bad("it is a CMX file, not an SVG drawing (a CMX file is opened by its .cmx name)");
}

}  // namespace

std::shared_ptr<StandinDocument> ParseSvgDocument(std::string_view text, const std::string& fileName) {
  try {
    CheckKind(text);
    pugi::xml_document xml;
    pugi::xml_encoding encoding = pugi::encoding_auto;
    std::string converted;
    if (auto utf8 = FromDeclaredEncoding(text)) {
      converted = std::move(*utf8);
      text = converted;
      encoding = pugi::encoding_utf8;
    }
    if (auto expanded = svg::ExpandEntities(text)) {
      converted = std::move(*expanded);
      text = converted;
    }
    const pugi::xml_parse_result result =
        xml.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single, encoding);
    if (!result) {
      const size_t offset = std::min(static_cast<size_t>(std::max<ptrdiff_t>(result.offset, 0)), text.size());
      const long line = 1 + std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(offset), '\n');
      Bad("line " + std::to_string(line) + ": " + result.description());
    }
    auto d = svg::ReadDocument(xml, std::filesystem::path(fileName).parent_path().string());
    d->SetFileName(fileName);
    d->MarkSaved();
    return d;
  } catch (const BadFile& e) {
    throw StandinFileError("Cannot read the drawing " + Quoted(fileName) + ": " + e.Reason + ".");
  } catch (const std::bad_alloc&) {
    throw StandinFileError("Cannot read the drawing " + Quoted(fileName) + ": there is not enough memory to read it.");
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
  } catch (const std::bad_alloc&) {
    throw StandinFileError("Cannot read the drawing " + Quoted(path) + ": there is not enough memory to read it.");
  }
  return ParseSvgDocument(text, path);
}

namespace {

void BuildDocumentXml(StandinDocument& document, pugi::xml_document& xml) {
  pugi::xml_node decl = xml.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  Writer writer("zelk");
  writer.Document(xml.append_child("svg"), document);
}

std::string DocumentText(StandinDocument& document) {
  pugi::xml_document xml;
  BuildDocumentXml(document, xml);
  return svg::XmlText(xml, "  ", pugi::format_default);
}

// Hands the text over as pugixml writes it, so that a large drawing is
// never held as one text besides its tree.
struct PieceWriter final : pugi::xml_writer {
  explicit PieceWriter(const FilePieceWriter& put) : put_(put) {}
  void write(const void* data, size_t size) override { put_(std::string_view(static_cast<const char*>(data), size)); }
  const FilePieceWriter& put_;
};

}  // namespace

std::string SvgDocumentText(StandinDocument& document) {
  try {
    return DocumentText(document);
  } catch (const BadFile& e) {
    throw StandinFileError("Cannot store the drawing: " + e.Reason + ".");
  }
}

void WriteSvgDocument(StandinDocument& document, const std::string& path) {
  // Whatever name leads to the file the drawing came from (a link, another
  // name of it), that file stays as it is.
  std::error_code ec;
  if (!document.SourceFile().empty() && std::filesystem::equivalent(path, document.SourceFile(), ec))
    throw StandinFileError("Cannot write the drawing " + Quoted(path) + ": it is " + Quoted(document.SourceFile()) +
                           ", the file the drawing was read from, which is never written (the drawing is saved as "
                           "SVG under another name).");
  pugi::xml_document xml;
  try {
    BuildDocumentXml(document, xml);
  } catch (const BadFile& e) {
    throw StandinFileError("Cannot write the drawing " + Quoted(path) + ": " + e.Reason + ".");
  } catch (const std::bad_alloc&) {
    throw StandinFileError("Cannot write the drawing " + Quoted(path) +
                           ": there is not enough memory to write it; the file is as it was.");
  } catch (const std::exception& e) {
    throw StandinFileError("Cannot write the drawing " + Quoted(path) + ": " + e.what());
  }
  std::string reason;
  bool written = false;
  try {
    written = WriteFileAtomic(
        path,
        FileContent([&xml](const FilePieceWriter& put) {
          PieceWriter out(put);
          xml.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
        }),
        &reason);
  } catch (const std::bad_alloc&) {
    throw StandinFileError("Cannot write the drawing " + Quoted(path) +
                           ": there is not enough memory to write it; the file is as it was.");
  }
  if (!written) throw StandinFileError("Cannot write the drawing " + Quoted(path) + ": " + reason + ".");
  document.SetFileName(path);
  document.MarkSaved();
}

std::string SvgOfShapeInBox(const StandinShape& shape, const standin::Box& box) {
  return SvgOfShapesInBox({&shape}, box);
}

std::string SvgOfShapesInBox(const std::vector<const StandinShape*>& shapes, const standin::Box& box) {
  try {
    pugi::xml_document xml;
    Writer("zelk").ShapesInBox(xml.append_child("svg"), shapes, box);
    return svg::XmlText(xml, "", pugi::format_raw);
  } catch (const BadFile& e) {
    throw StandinFileError("Cannot draw the shape: " + e.Reason + ".");
  }
}

}  // namespace zelk
