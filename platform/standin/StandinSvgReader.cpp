#include "platform/standin/StandinSvgReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/base/TextUtil.h"
#include "platform/standin/StandinDimension.h"
#include "platform/standin/StandinGuides.h"
#include "platform/standin/StandinShape.h"
#include "platform/standin/StandinSvg.h"
#include "platform/standin/StandinSvgClip.h"
#include "platform/standin/StandinSvgCss.h"
#include "platform/standin/StandinSvgKept.h"
#include "platform/standin/StandinSvgPaint.h"
#include "platform/standin/StandinSvgParse.h"
#include "platform/standin/StandinText.h"

namespace zelk::svg {

using standin::Affine;
using standin::Box;
using standin::CurveData;
using standin::NodeData;
using standin::Pt;
using standin::SegmentData;
using standin::SubPathData;

namespace {

// Deeper nesting of groups, uses and viewports than this is taken for a
// damaged file.
constexpr int kMaxDepth = 200;

// ---- What was approximated ------------------------------------------------------

struct Notes {
  int GradientFills = 0, GradientOutlines = 0, PatternFills = 0, PatternOutlines = 0, Masks = 0, Filters = 0,
      Markers = 0, BlendModes = 0, Unknown = 0, FlowTexts = 0, TextPaths = 0, PlainTexts = 0, MixedTexts = 0,
      ClippedTexts = 0, UnclippedPictures = 0, StretchedPictures = 0, EvenOutlines = 0, BrokenData = 0, BadValues = 0,
      LostDots = 0;

  std::string Text() const {
    std::vector<std::string> parts;
    const auto add = [&](int n, const char* one, const char* many) {
      if (n > 0) parts.push_back(std::to_string(n) + " " + (n == 1 ? one : many));
    };
    add(GradientFills, "gradient fill as a flat colour", "gradient fills as flat colours");
    add(GradientOutlines, "gradient outline as a flat colour", "gradient outlines as flat colours");
    add(PatternFills, "pattern fill as a flat colour", "pattern fills as flat colours");
    add(PatternOutlines, "pattern outline as a flat colour", "pattern outlines as flat colours");
    add(Masks, "mask ignored", "masks ignored");
    add(Filters, "filter ignored", "filters ignored");
    add(Markers, "marker ignored", "markers ignored");
    add(BlendModes, "blend mode ignored", "blend modes ignored");
    add(Unknown, "unknown element skipped", "unknown elements skipped");
    add(FlowTexts, "flowed text skipped", "flowed texts skipped");
    add(TextPaths, "text on a path set straight", "texts on paths set straight");
    add(PlainTexts, "bold or italic text set in the regular face", "bold or italic texts set in the regular face");
    add(MixedTexts, "text of mixed styles set in one style", "texts of mixed styles set in one style");
    add(ClippedTexts, "clipped text turned into curves", "clipped texts turned into curves");
    add(UnclippedPictures, "picture not clipped", "pictures not clipped");
    add(StretchedPictures, "picture of unknown size stretched to its frame",
        "pictures of unknown size stretched to their frames");
    add(EvenOutlines, "outline of a slanted or stretched curve drawn evenly",
        "outlines of slanted or stretched curves drawn evenly");
    add(LostDots, "outline of no length left out (its butt ends show nothing)",
        "outlines of no length left out (their butt ends show nothing)");
    add(BrokenData, "shape read up to an error in its data", "shapes read up to an error in their data");
    add(BadValues, "unreadable value ignored", "unreadable values ignored");
    if (parts.empty()) return "";
    std::string text = "the drawing was read with approximations: ";
    for (size_t i = 0; i < parts.size(); ++i) text += (i ? ", " : "") + parts[i];
    return text;
  }
};

// ---- Styles -----------------------------------------------------------------------

enum class PaintKind { None, Color, CurrentColor, Server, ContextFill, ContextStroke };

struct Paint {
  PaintKind Kind = PaintKind::None;
  Rgba Color;
  pugi::xml_node Server;
};

// The size of the viewport that percentages refer to, in user units.
struct Viewport {
  double W = 100, H = 100;
};

// The computed properties of an element: inherited ones first.
struct Style {
  Paint Fill{PaintKind::Color, {0, 0, 0, 1}, {}};
  Paint Stroke;
  double FillOpacity = 1, StrokeOpacity = 1;
  bool FillNonZero = true, ClipNonZero = true;
  double StrokeWidth = 1;  // user units
  int LineCap = StandinOutlineValue::ButtCap, LineJoin = StandinOutlineValue::MiterJoin;
  double MiterLimit = 4;
  std::vector<double> Dashes;  // user units; empty: solid
  double DashOffset = 0;
  std::string FontFamily;
  double FontSize = 16;  // user units
  int Anchor = HostTextAlign::None;
  bool Visible = true;
  Rgba Color{0, 0, 0, 1};
  bool MarkerStart = false, MarkerMid = false, MarkerEnd = false;
  bool PreserveSpace = false;
  bool Bold = false, Italic = false;
  // Not inherited.
  double Opacity = 1;
  bool Display = true;
  pugi::xml_node ClipPath;
  bool Mask = false, Filter = false;
  Rgba StopColor{0, 0, 0, 1};
  bool StopCurrentColor = false;
  double StopOpacity = 1;
  bool OverflowVisible = false;
  bool Blend = false;
  std::string CssTransform;  // a transform given by CSS (it wins over the attribute)
};

bool IsProperty(std::string_view name) {
  static const std::unordered_set<std::string_view> kProperties = {"fill",
                                                                   "fill-opacity",
                                                                   "fill-rule",
                                                                   "stroke",
                                                                   "stroke-width",
                                                                   "stroke-opacity",
                                                                   "stroke-linecap",
                                                                   "stroke-linejoin",
                                                                   "stroke-miterlimit",
                                                                   "stroke-dasharray",
                                                                   "stroke-dashoffset",
                                                                   "opacity",
                                                                   "font-family",
                                                                   "font-size",
                                                                   "text-anchor",
                                                                   "visibility",
                                                                   "display",
                                                                   "color",
                                                                   "clip-path",
                                                                   "clip-rule",
                                                                   "mask",
                                                                   "filter",
                                                                   "marker-start",
                                                                   "marker-mid",
                                                                   "marker-end",
                                                                   "stop-color",
                                                                   "stop-opacity",
                                                                   "overflow",
                                                                   "font",
                                                                   "mix-blend-mode",
                                                                   "marker",
                                                                   "font-weight",
                                                                   "font-style"};
  return kProperties.count(name) > 0;
}

std::optional<double> Fraction(const std::string& v) {
  const auto len = ParseLength(v);
  if (!len) return std::nullopt;
  if (len->Unit == "%") return std::clamp(len->Value / 100, 0.0, 1.0);
  if (!len->Unit.empty()) return std::nullopt;
  return std::clamp(len->Value, 0.0, 1.0);
}

// The map of a viewBox onto a viewport as preserveAspectRatio says.
Affine ViewBoxMap(double vx, double vy, double vw, double vh, double x, double y, double w, double h,
                  std::string_view aspect) {
  std::stringstream ss{Trim(aspect)};
  std::string align = "xMidYMid", mode = "meet", word;
  if (ss >> word) {
    if (word == "defer" && !(ss >> word)) word = "xMidYMid";
    align = word;
    if (ss >> word) mode = word;
  }
  double sx = w / vw, sy = h / vh;
  if (align == "none") return {sx, 0, 0, sy, x - vx * sx, y - vy * sy};
  const double s = mode == "slice" ? std::max(sx, sy) : std::min(sx, sy);
  double tx = x - vx * s, ty = y - vy * s;
  const auto has = [&](const char* part) { return align.find(part) != std::string::npos; };
  if (has("xMid")) tx += (w - vw * s) / 2;
  if (has("xMax")) tx += w - vw * s;
  if (has("YMid")) ty += (h - vh * s) / 2;
  if (has("YMax")) ty += h - vh * s;
  return {s, 0, 0, s, tx, ty};
}

// Mirrors the Y axis of a page of height h.
Affine Flip(double h) { return {1, 0, 0, -1, 0, h}; }

// ---- Pictures ---------------------------------------------------------------------

std::string DecodeBase64(std::string_view s) {
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  for (char c : s) {
    int v;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '+' || c == '-') v = 62;
    else if (c == '/' || c == '_') v = 63;
    else if (c == '=') break;
    else continue;
    buffer = (buffer << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return out;
}

// The pixel size of a PNG, JPEG or GIF picture from its first bytes.
std::optional<std::pair<double, double>> PictureSize(std::string_view b) {
  const auto byte = [&](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(b[i])); };
  if (b.size() >= 24 && b.substr(0, 8) == "\x89PNG\r\n\x1a\n") {
    const double w = (byte(16) << 24) | (byte(17) << 16) | (byte(18) << 8) | byte(19);
    const double h = (byte(20) << 24) | (byte(21) << 16) | (byte(22) << 8) | byte(23);
    if (w > 0 && h > 0) return std::pair{w, h};
  }
  if (b.size() >= 10 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a")) {
    const double w = byte(6) | (byte(7) << 8), h = byte(8) | (byte(9) << 8);
    if (w > 0 && h > 0) return std::pair{w, h};
  }
  if (b.size() >= 4 && byte(0) == 0xFF && byte(1) == 0xD8) {
    size_t i = 2;
    while (i + 9 < b.size()) {
      if (byte(i) != 0xFF) return std::nullopt;
      const unsigned marker = byte(i + 1);
      if (marker == 0xFF) {
        ++i;
        continue;
      }
      const size_t len = (byte(i + 2) << 8) | byte(i + 3);
      if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
        const double h = (byte(i + 5) << 8) | byte(i + 6), w = (byte(i + 7) << 8) | byte(i + 8);
        if (w > 0 && h > 0) return std::pair{w, h};
        return std::nullopt;
      }
      i += 2 + len;
    }
  }
  return std::nullopt;
}

// ---- The reader ---------------------------------------------------------------------

// Where built shapes go: a layer's top level or a group (which may be a
// holder not yet placed anywhere).
struct Target {
  std::shared_ptr<StandinLayer> Layer;
  StandinShapePtr Group;
};

struct Ctx {
  Target Into;
  Affine ToPage;  // the parent's user space to the page
  const Style* Parent = nullptr;
  Viewport VP;
  int Depth = 0;
  bool InClone = false;  // names from ids are left out (they would repeat)
  // What context-fill and context-stroke stand for (a use's paints).
  Paint ContextFill, ContextStroke;
  // Shapes built for a bounding box only: hidden ones count too.
  bool ForBounds = false;
};

// One run of a text that starts at its own position.
struct TextChunk {
  std::string Text;
  double X = 0, Y = 0;
  Style St;
  bool Mixed = false;
  pugi::xml_node Path;  // a text on this path
  double StartOffset = 0;
  bool StartPercent = false;
  bool Hidden = false;  // a text path that names no path shows nothing
};

class Reader {
 public:
  explicit Reader(std::string baseFolder) : baseFolder_(std::move(baseFolder)) {}

  std::shared_ptr<StandinDocument> Document(const pugi::xml_document& xml) {
    const pugi::xml_node root = xml.document_element();
    const std::string rootName = root.name();
    const size_t colon = rootName.find(':');
    const std::string rootPrefix = colon == std::string::npos ? "" : rootName.substr(0, colon);
    if ((colon == std::string::npos ? rootName : rootName.substr(colon + 1)) != "svg")
      Bad("the file is not an SVG drawing");
    for (pugi::xml_attribute a : root.attributes()) {
      const std::string n = a.name();
      if (n.rfind("xmlns:", 0) == 0 && std::string(a.value()) == kZelkSvgNamespace) z_ = n.substr(6);
    }
    // The root's namespace is SVG's (whatever the file calls it).
    rootNamespace_ = NamespaceOf(root, rootPrefix);
    size_t elements = 0;
    Index(root, elements, 0);
    // Uses may copy elements many times over, but not without bound.
    visitLimit_ = std::max<size_t>(200000, 20 * elements);

    // The page and the canvas: user units to millimetres.
    const auto sizeMM = [&root, this](const char* name) -> std::optional<double> {
      pugi::xml_attribute a = root.attribute(name);
      if (!a || Trim(a.value()).empty() || Trim(a.value()).back() == '%') return std::nullopt;
      const auto v = LengthMM(a.value());
      if (!v || !(*v > 0) || !std::isfinite(*v)) {
        ++notes_.BadValues;  // a size that cannot be: the viewBox's, or a default
        return std::nullopt;
      }
      return v;
    };
    const std::optional<double> wmm = sizeMM("width"), hmm = sizeMM("height");
    double w = wmm.value_or(210), h = hmm.value_or(297);
    Affine canvas = Affine::Scale(kMMPerPixel, kMMPerPixel);
    Viewport vp{w / kMMPerPixel, h / kMMPerPixel};
    double v[4] = {0, 0, 0, 0};
    bool viewBox = false;
    if (pugi::xml_attribute vb = root.attribute("viewBox")) {
      NumberReader r(vb.value());
      try {
        for (double& c : v) c = r.Number();
        viewBox =
            r.AtEnd() && v[2] > 0 && v[3] > 0 && std::isfinite(v[2] * kMMPerPixel) && std::isfinite(v[3] * kMMPerPixel);
      } catch (const BadFile&) {
      }
      if (!viewBox) ++notes_.BadValues;
    }
    if (viewBox) {
      const double minX = v[0], minY = v[1], vw = v[2], vh = v[3];
      w = wmm ? *wmm : hmm ? *hmm * vw / vh : vw * kMMPerPixel;
      h = hmm ? *hmm : wmm ? *wmm * vh / vw : vh * kMMPerPixel;
      // This host's own files map millimetres onto millimetres exactly.
      if (wmm && hmm && minX == 0 && minY == 0 && vw == w && vh == h) canvas = Affine{};
      else canvas = ViewBoxMap(minX, minY, vw, vh, 0, 0, w, h, root.attribute("preserveAspectRatio").value());
      vp = {vw, vh};
    }
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) Bad("the page size cannot be read");
    rootViewport_ = vp;

    doc_ = StandinDocument::CreateEmpty();
    if (!z_.empty()) DocumentSettings(root);

    const Style base = Computed(root, Style{}, vp);
    rootStyle_ = &base;
    if (base.Mask) ++notes_.Masks;
    if (base.Filter) ++notes_.Filters;
    if (base.Blend) ++notes_.BlendModes;
    std::vector<pugi::xml_node> guides;
    for (pugi::xml_node child : root.children()) {
      if (child.type() != pugi::node_element) continue;
      if (Local(child) == "defs") continue;  // definitions draw nothing of their own
      if (!z_.empty() && child.name() == z_ + ":guide") {
        guides.push_back(child);  // read once the pages are there
        continue;
      }
      if (Local(child) == "g" && Z(child, "page")) {
        double pw = w, ph = h;
        if (auto a = Z(child, "width")) pw = ParseNumber(a, "page width");
        if (auto a = Z(child, "height")) ph = ParseNumber(a, "page height");
        if (!(pw > 0) || !(ph > 0)) Bad("a page size must be above 0");
        const std::string pageName = Z(child, "name") ? Z(child, "name") : "";
        if (!standin::IsValidUtf8(pageName)) Bad("a page's name is not valid UTF-8");
        auto page = doc_->AddPage(pw, ph, pageName);
        const Style pageStyle = Computed(child, base, vp);
        for (pugi::xml_node n : child.children()) PageContent(n, page, canvas.Then(Flip(ph)), pageStyle, vp);
      } else if (!Silent(Local(child)) || !doc_->Pages().empty()) {
        // Definitions ahead of the pages make none of their own.
        auto page = FirstPage(w, h);
        PageContent(child, page, canvas.Then(Flip(page->HeightMM)), base, vp);
      }
    }
    FirstPage(w, h);
    auto firstPage = doc_->Pages().front();
    for (const auto& page : doc_->Pages())
      if (page->Layers.empty()) doc_->AddLayer(page, "Layer 1");
    doc_->SetActiveLayer(active_ ? active_ : firstPage->Layers.front());
    for (pugi::xml_node g : guides) Guideline(g);
    ResolveEffectLinks();
    doc_->SetReadApproximations(notes_.Text());
    return doc_;
  }

 private:
  // ---- Names, ids and style sheets ----------------------------------------------

  // The element's name when it is an SVG element (of the root's
  // namespace, or of none), else empty.
  std::string Local(pugi::xml_node n) const {
    const auto it = names_.find(n.internal_object());
    return it == names_.end() ? std::string() : it->second;
  }

  // The namespace that the prefix stands for at the element ("" when the
  // file declares none).
  static std::string NamespaceOf(pugi::xml_node n, const std::string& prefix) {
    const std::string attr = prefix.empty() ? "xmlns" : "xmlns:" + prefix;
    for (; n && n.type() == pugi::node_element; n = n.parent())
      if (pugi::xml_attribute a = n.attribute(attr.c_str())) return a.value();
    return prefix.empty() ? "" : "\x01";  // an undeclared prefix: no namespace of ours
  }

  const char* Z(pugi::xml_node n, const char* name) const {
    if (z_.empty()) return nullptr;
    pugi::xml_attribute a = n.attribute((z_ + ":" + name).c_str());
    return a ? a.value() : nullptr;
  }

  // The SVG names of the elements, their ids (the first of each wins) and
  // the style sheets, in document order.
  void Index(pugi::xml_node n, size_t& elements, int depth) {
    if (depth > kMaxDepth) Bad("groups are nested too deeply");
    ++elements;
    const char* name = n.name();
    const char* colon = std::strchr(name, ':');
    const std::string prefix = colon ? std::string(name, static_cast<size_t>(colon - name)) : "";
    const std::string ns = NamespaceOf(n, prefix);
    if (ns == rootNamespace_ || ns == kSvgUri || ns.empty())
      names_.emplace(n.internal_object(), colon ? colon + 1 : name);
    if (pugi::xml_attribute id = n.attribute("id")) ids_.emplace(id.value(), n);
    if (Local(n) == "style") {
      const std::string type = Trim(n.attribute("type").value());
      if (type.empty() || Lower(type) == "text/css") {
        std::string css;
        for (pugi::xml_node t : n.children())
          if (t.type() == pugi::node_pcdata || t.type() == pugi::node_cdata) css += t.value();
        sheet_.Add(css);
      }
    }
    for (pugi::xml_node c : n.children())
      if (c.type() == pugi::node_element) Index(c, elements, depth + 1);
  }

  pugi::xml_node Find(std::string_view ref) const {
    std::string id = Trim(ref);
    if (id.empty() || id[0] != '#') return {};
    const auto it = ids_.find(id.substr(1));
    return it == ids_.end() ? pugi::xml_node() : it->second;
  }

  // The element that url(#id) names, or an empty node.
  pugi::xml_node FindUrl(const std::string& value, std::string* rest = nullptr) const {
    const std::string t = Trim(value);
    if (Lower(t.substr(0, 4)) != "url(") return {};
    const size_t close = t.find(')');
    if (close == std::string::npos) return {};
    std::string ref = Trim(std::string_view(t).substr(4, close - 4));
    if (ref.size() >= 2 && (ref.front() == '"' || ref.front() == '\'') && ref.back() == ref.front())
      ref = ref.substr(1, ref.size() - 2);
    if (rest) *rest = Trim(std::string_view(t).substr(close + 1));
    return Find(ref);
  }

  // The address of an element's href (SVG 2's plain href first).
  static const char* HrefText(pugi::xml_node n) {
    pugi::xml_attribute a = n.attribute("href");
    if (!a) a = n.attribute("xlink:href");
    return a.value();
  }
  pugi::xml_node Href(pugi::xml_node n) const { return Find(HrefText(n)); }

  // The element's style where it stands in the tree (a clip path, a
  // gradient's stop or a pattern's shape inherit from their ancestors).
  const Style& TreeStyle(pugi::xml_node n) {
    static const Style kInitial;
    if (!n || n.type() != pugi::node_element) return kInitial;
    if (const auto it = treeStyles_.find(n.internal_object()); it != treeStyles_.end()) return it->second;
    Style s = Computed(n, TreeStyle(n.parent()), rootViewport_);
    return treeStyles_.emplace(n.internal_object(), std::move(s)).first->second;
  }

  // ---- Computed styles ------------------------------------------------------------

  // A length in user units; em and ex by the font size, rem by the default
  // font size, percentages of the viewport's width (axis 0), height (1) or
  // diagonal (2), vw and vh of the outermost viewport.
  std::optional<double> UserLength(const Length& l, int axis, const Viewport& vp, double fontSize) const {
    if (auto k = PixelsPer(l.Unit)) return l.Value * *k;
    if (l.Unit == "em") return l.Value * fontSize;
    if (l.Unit == "ex") return l.Value * fontSize / 2;
    if (l.Unit == "rem") return l.Value * 16;
    if (l.Unit == "vw") return l.Value / 100 * rootViewport_.W;
    if (l.Unit == "vh") return l.Value / 100 * rootViewport_.H;
    if (l.Unit == "vmin") return l.Value / 100 * std::min(rootViewport_.W, rootViewport_.H);
    if (l.Unit == "vmax") return l.Value / 100 * std::max(rootViewport_.W, rootViewport_.H);
    if (l.Unit == "%") {
      const double base = axis == 0 ? vp.W : axis == 1 ? vp.H : std::sqrt((vp.W * vp.W + vp.H * vp.H) / 2);
      return l.Value / 100 * base;
    }
    return std::nullopt;
  }

  std::optional<double> UserLength(std::string_view text, int axis, const Viewport& vp, double fontSize) const {
    const auto l = ParseLength(text);
    return l ? UserLength(*l, axis, vp, fontSize) : std::nullopt;
  }

  Style Computed(pugi::xml_node n, const Style& parent, const Viewport& vp) {
    Style s = parent;
    s.Opacity = 1;
    s.Display = true;
    s.ClipPath = {};
    s.Mask = s.Filter = false;
    s.StopColor = {0, 0, 0, 1};
    s.StopCurrentColor = false;
    s.StopOpacity = 1;
    s.OverflowVisible = false;
    s.Blend = false;
    s.CssTransform.clear();
    if (pugi::xml_attribute a = n.attribute("xml:space")) s.PreserveSpace = std::string_view(a.value()) == "preserve";

    std::vector<Declaration> all;
    for (pugi::xml_attribute a : n.attributes())
      if (IsProperty(a.name())) all.push_back({a.name(), a.value(), false});
    std::vector<Declaration> sheet, inlined;
    if (!sheet_.Empty())
      sheet_.Match(
          n, [this](pugi::xml_node x) { return Local(x); }, sheet);
    if (pugi::xml_attribute a = n.attribute("style")) inlined = ParseDeclarations(a.value());
    for (int important = 0; important < 2; ++important)
      for (const auto* list : {&sheet, &inlined})
        for (const Declaration& d : *list)
          if (d.Important == (important == 1)) all.push_back(d);
    // The font size first: em lengths of the other properties refer to it.
    for (const Declaration& d : all)
      if (d.Name == "font-size") Apply(s, parent, d, vp);
    for (const Declaration& d : all)
      if (d.Name != "font-size") Apply(s, parent, d, vp);
    // SVG 2 lets CSS set the transform (not as an attribute: that is read
    // as such).
    for (const auto* list : {&sheet, &inlined})
      for (const Declaration& d : *list)
        if (d.Name == "transform") s.CssTransform = d.Value;
    return s;
  }

  std::optional<Paint> ParsePaint(const std::string& value) {
    const std::string t = Trim(value);
    const std::string lower = Lower(t);
    if (lower == "none") return Paint{};
    if (lower == "context-fill") return Paint{PaintKind::ContextFill, {}, {}};
    if (lower == "context-stroke") return Paint{PaintKind::ContextStroke, {}, {}};
    if (lower == "currentcolor") return Paint{PaintKind::CurrentColor, {}, {}};
    if (lower.rfind("url(", 0) == 0) {
      std::string fallback;
      const pugi::xml_node server = FindUrl(t, &fallback);
      if (server && IsPaintServer(server)) return Paint{PaintKind::Server, {}, server};
      if (fallback.empty()) return Paint{};
      if (Lower(fallback).rfind("url(", 0) == 0) return std::nullopt;
      return ParsePaint(fallback);
    }
    if (auto c = ParseColor(t)) return Paint{PaintKind::Color, *c, {}};
    return std::nullopt;
  }

  bool IsPaintServer(pugi::xml_node n) const {
    const std::string name = Local(n);
    return name == "linearGradient" || name == "radialGradient" || name == "pattern" || name == "meshgradient" ||
           name == "solidcolor" || name == "hatch";
  }

  // Whether url(...) names an element of that kind.
  bool Names(const std::string& value, const char* kind) const {
    const pugi::xml_node n = FindUrl(value);
    return n && Local(n) == kind;
  }

  std::optional<double> FontSize(const std::string& v, double parentSize, const Viewport& vp) const {
    static const std::pair<const char*, double> kKeywords[] = {{"xx-small", 9}, {"x-small", 10}, {"small", 13},
                                                               {"medium", 16},  {"large", 18},   {"x-large", 24},
                                                               {"xx-large", 32}};
    const std::string lower = Lower(Trim(v));
    for (const auto& [word, px] : kKeywords)
      if (lower == word) return px;
    if (lower == "larger") return parentSize * 1.2;
    if (lower == "smaller") return parentSize / 1.2;
    const auto l = ParseLength(lower);
    if (!l || l->Value < 0) return std::nullopt;
    if (l->Unit == "%") return l->Value / 100 * parentSize;
    return UserLength(*l, 2, vp, parentSize);
  }

  void Apply(Style& s, const Style& parent, const Declaration& d, const Viewport& vp) {
    const std::string& name = d.Name;
    const std::string lower = Lower(Trim(d.Value));
    if (lower == "inherit") {
      Inherit(s, parent, name);
      return;
    }
    bool ok = true;
    if (name == "fill" || name == "stroke") {
      const auto p = ParsePaint(d.Value);
      ok = p.has_value();
      if (ok) (name == "fill" ? s.Fill : s.Stroke) = *p;
    } else if (name == "fill-opacity" || name == "stroke-opacity" || name == "opacity" || name == "stop-opacity") {
      const auto f = Fraction(lower);
      ok = f.has_value();
      if (ok) {
        if (name == "fill-opacity") s.FillOpacity = *f;
        else if (name == "stroke-opacity") s.StrokeOpacity = *f;
        else if (name == "opacity") s.Opacity = *f;
        else s.StopOpacity = *f;
      }
    } else if (name == "fill-rule" || name == "clip-rule") {
      ok = lower == "nonzero" || lower == "evenodd";
      if (ok) (name == "fill-rule" ? s.FillNonZero : s.ClipNonZero) = lower == "nonzero";
    } else if (name == "stroke-width") {
      const auto v = UserLength(lower, 2, vp, s.FontSize);
      ok = v.has_value();
      if (ok) s.StrokeWidth = std::max(*v, 0.0);  // a negative width draws nothing
    } else if (name == "stroke-linecap") {
      static const char* const kCaps[] = {"butt", "round", "square"};
      const auto it = std::find(std::begin(kCaps), std::end(kCaps), lower);
      ok = it != std::end(kCaps);
      if (ok) s.LineCap = static_cast<int>(it - std::begin(kCaps));
    } else if (name == "stroke-linejoin") {
      ok = true;
      if (lower == "miter" || lower == "miter-clip" || lower == "arcs") s.LineJoin = StandinOutlineValue::MiterJoin;
      else if (lower == "round") s.LineJoin = StandinOutlineValue::RoundJoin;
      else if (lower == "bevel") s.LineJoin = StandinOutlineValue::BevelJoin;
      else ok = false;
    } else if (name == "stroke-miterlimit") {
      const auto l = ParseLength(lower);
      ok = l && l->Unit.empty() && l->Value >= 1;
      if (ok) s.MiterLimit = l->Value;
    } else if (name == "stroke-dasharray") {
      ok = Dashes(lower, vp, s);
    } else if (name == "stroke-dashoffset") {
      const auto v = UserLength(lower, 2, vp, s.FontSize);
      ok = v.has_value();
      if (ok) s.DashOffset = *v;
    } else if (name == "font-family") {
      std::string f = d.Value.substr(0, d.Value.find(','));
      f.erase(std::remove_if(f.begin(), f.end(), [](char c) { return c == '\'' || c == '"'; }), f.end());
      s.FontFamily = Trim(f);
    } else if (name == "font-size") {
      const auto v = FontSize(d.Value, parent.FontSize, vp);
      ok = v.has_value();
      if (ok) s.FontSize = *v;
    } else if (name == "text-anchor") {
      ok = lower == "start" || lower == "middle" || lower == "end";
      if (ok)
        s.Anchor = lower == "middle" ? HostTextAlign::Center
                   : lower == "end"  ? HostTextAlign::Right
                                     : HostTextAlign::None;
    } else if (name == "visibility") {
      ok = lower == "visible" || lower == "hidden" || lower == "collapse";
      if (ok) s.Visible = lower == "visible";
    } else if (name == "display") {
      s.Display = lower != "none";
    } else if (name == "color") {
      if (lower == "currentcolor") {
        s.Color = parent.Color;
      } else {
        const auto c = ParseColor(d.Value);
        ok = c.has_value();
        if (ok) s.Color = *c;
      }
    } else if (name == "stop-color") {
      if (lower == "currentcolor") {
        s.StopCurrentColor = true;
      } else {
        const auto c = ParseColor(d.Value);
        ok = c.has_value();
        if (ok) s.StopColor = *c;
      }
    } else if (name == "clip-path") {
      const pugi::xml_node n = FindUrl(d.Value);
      s.ClipPath = n && Local(n) == "clipPath" ? n : pugi::xml_node();
    } else if (name == "mask") {
      s.Mask = Names(d.Value, "mask");
    } else if (name == "filter") {
      s.Filter = lower != "none" && (lower.rfind("url(", 0) != 0 || Names(d.Value, "filter"));
    } else if (name == "marker") {
      s.MarkerStart = s.MarkerMid = s.MarkerEnd = Names(d.Value, "marker");
    } else if (name == "font-weight") {
      const auto weight = ParseLength(lower);
      s.Bold = lower == "bold" || lower == "bolder" || (weight && weight->Unit.empty() && weight->Value >= 600);
    } else if (name == "font-style") {
      s.Italic = lower == "italic" || lower == "oblique";
    } else if (name == "marker-start" || name == "marker-mid" || name == "marker-end") {
      const bool on = Names(d.Value, "marker");
      (name == "marker-start" ? s.MarkerStart : name == "marker-mid" ? s.MarkerMid : s.MarkerEnd) = on;
    } else if (name == "overflow") {
      s.OverflowVisible = lower == "visible" || lower == "auto";
    } else if (name == "mix-blend-mode") {
      s.Blend = lower != "normal";
    } else if (name == "font") {
      // The shorthand: its size (the word with a length or a keyword
      // before the families).
      std::stringstream ss(d.Value);
      std::string word;
      s.Bold = s.Italic = false;
      while (ss >> word) {
        const std::string w = Lower(word);
        if (w == "bold" || w == "bolder") s.Bold = true;
        if (w == "italic" || w == "oblique") s.Italic = true;
        const std::string size = word.substr(0, word.find('/'));
        if (const auto v = FontSize(size, parent.FontSize, vp);
            v && !size.empty() && (std::isdigit(static_cast<unsigned char>(size[0])) || size[0] == '.')) {
          s.FontSize = *v;
          std::string rest;
          std::getline(ss, rest);
          std::string f = rest.substr(0, rest.find(','));
          f.erase(std::remove_if(f.begin(), f.end(), [](char c) { return c == '\'' || c == '"'; }), f.end());
          if (!Trim(f).empty()) s.FontFamily = Trim(f);
          break;
        }
      }
    }
    if (!ok) ++notes_.BadValues;
  }

  bool Dashes(const std::string& lower, const Viewport& vp, Style& s) {
    if (lower == "none") {
      s.Dashes.clear();
      return true;
    }
    std::vector<double> dashes;
    std::string item;
    std::string text = lower;
    std::replace(text.begin(), text.end(), ',', ' ');
    std::stringstream ss(text);
    while (ss >> item) {
      const auto v = UserLength(item, 2, vp, s.FontSize);
      if (!v || *v < 0) return false;
      dashes.push_back(*v);
    }
    double sum = 0;
    for (double v : dashes) sum += v;
    if (dashes.empty()) return false;
    if (!(sum > 0)) dashes.clear();
    if (dashes.size() % 2 == 1) dashes.insert(dashes.end(), dashes.begin(), dashes.end());
    s.Dashes = std::move(dashes);
    return true;
  }

  static void Inherit(Style& s, const Style& p, const std::string& name) {
    if (name == "fill") s.Fill = p.Fill;
    else if (name == "stroke") s.Stroke = p.Stroke;
    else if (name == "fill-opacity") s.FillOpacity = p.FillOpacity;
    else if (name == "stroke-opacity") s.StrokeOpacity = p.StrokeOpacity;
    else if (name == "opacity") s.Opacity = p.Opacity;
    else if (name == "stop-opacity") s.StopOpacity = p.StopOpacity;
    else if (name == "fill-rule") s.FillNonZero = p.FillNonZero;
    else if (name == "clip-rule") s.ClipNonZero = p.ClipNonZero;
    else if (name == "stroke-width") s.StrokeWidth = p.StrokeWidth;
    else if (name == "stroke-linecap") s.LineCap = p.LineCap;
    else if (name == "stroke-linejoin") s.LineJoin = p.LineJoin;
    else if (name == "stroke-miterlimit") s.MiterLimit = p.MiterLimit;
    else if (name == "stroke-dasharray") s.Dashes = p.Dashes;
    else if (name == "stroke-dashoffset") s.DashOffset = p.DashOffset;
    else if (name == "font-family") s.FontFamily = p.FontFamily;
    else if (name == "font-size") s.FontSize = p.FontSize;
    else if (name == "text-anchor") s.Anchor = p.Anchor;
    else if (name == "visibility") s.Visible = p.Visible;
    else if (name == "display") s.Display = p.Display;
    else if (name == "color") s.Color = p.Color;
    else if (name == "clip-path") s.ClipPath = p.ClipPath;
    else if (name == "mask") s.Mask = p.Mask;
    else if (name == "filter") s.Filter = p.Filter;
    else if (name == "stop-color") {
      s.StopColor = p.StopColor;
      s.StopCurrentColor = p.StopCurrentColor;
    } else if (name == "overflow") s.OverflowVisible = p.OverflowVisible;
    else if (name == "marker-start") s.MarkerStart = p.MarkerStart;
    else if (name == "marker-mid") s.MarkerMid = p.MarkerMid;
    else if (name == "marker-end") s.MarkerEnd = p.MarkerEnd;
    else if (name == "font-weight") s.Bold = p.Bold;
    else if (name == "font-style") s.Italic = p.Italic;
  }

  // ---- Paint servers ----------------------------------------------------------------

  // The flat colour that stands for a paint server: the mean of a
  // gradient's stops (their opacity as the colour's alpha), the colour of
  // the first painted shape of a pattern. No value when it paints nothing.
  std::optional<Rgba> ServerColor(pugi::xml_node server) {
    // Stops and pattern content may come from the servers it refers to.
    std::unordered_set<const void*> seen;
    for (pugi::xml_node n = server; n && seen.insert(n.internal_object()).second; n = Href(n)) {
      const std::string kind = Local(n);
      if (kind == "solidcolor") {
        const Style& st = TreeStyle(n);
        const auto c = ParseColor(n.attribute("solid-color").value());
        Rgba out = c.value_or(st.StopColor);
        const auto op = Fraction(n.attribute("solid-opacity").value());
        out.A *= op.value_or(1);
        return out;
      }
      if (kind == "pattern") {
        if (auto c = PatternColor(n, 0)) return c;
        if (n.first_child()) return Rgba{128, 128, 128, 1};
        continue;
      }
      std::vector<Rgba> stops;
      Stops(n, stops, 0);
      if (stops.empty()) continue;
      double r = 0, g = 0, b = 0, a = 0;
      for (const Rgba& c : stops) {
        r += c.R;
        g += c.G;
        b += c.B;
        a += c.A;
      }
      const double k = static_cast<double>(stops.size());
      return Rgba{static_cast<int>(std::lround(r / k)), static_cast<int>(std::lround(g / k)),
                  static_cast<int>(std::lround(b / k)), a / k};
    }
    return std::nullopt;
  }

  void Stops(pugi::xml_node n, std::vector<Rgba>& out, int depth) {
    if (depth > 8) return;
    for (pugi::xml_node c : n.children()) {
      if (c.type() != pugi::node_element) continue;
      if (Local(c) == "stop") {
        const Style& st = TreeStyle(c);
        Rgba color = st.StopCurrentColor ? st.Color : st.StopColor;
        color.A *= st.StopOpacity;
        out.push_back(color);
      } else if (!Local(c).empty()) {
        Stops(c, out, depth + 1);  // the patches and rows of a mesh
      }
    }
  }

  std::optional<Rgba> PatternColor(pugi::xml_node n, int depth) {
    if (depth > 8) return std::nullopt;
    for (pugi::xml_node c : n.children()) {
      if (c.type() != pugi::node_element || Local(c).empty()) continue;
      const Style& st = TreeStyle(c);
      if (st.Fill.Kind == PaintKind::Color && st.Fill.Color.A > 0 && Local(c) != "g") return st.Fill.Color;
      if (auto inner = PatternColor(c, depth + 1)) return inner;
    }
    return std::nullopt;
  }

  // The colour and opacity a paint gives, counting what it approximates.
  std::optional<Rgba> Resolve(const Paint& p, const Style& st, bool fill, const Ctx& ctx) {
    switch (p.Kind) {
      case PaintKind::ContextFill:
      case PaintKind::ContextStroke: {
        const Paint& c = p.Kind == PaintKind::ContextFill ? ctx.ContextFill : ctx.ContextStroke;
        if (c.Kind == PaintKind::ContextFill || c.Kind == PaintKind::ContextStroke) return std::nullopt;
        return Resolve(c, st, fill, ctx);
      }
      case PaintKind::None: return std::nullopt;
      case PaintKind::Color: return p.Color;
      case PaintKind::CurrentColor: return st.Color;
      case PaintKind::Server: {
        if (Local(p.Server) == "solidcolor") return ServerColor(p.Server);
        const bool pattern = Local(p.Server) == "pattern" || Local(p.Server) == "hatch";
        if (pattern) ++(fill ? notes_.PatternFills : notes_.PatternOutlines);
        else ++(fill ? notes_.GradientFills : notes_.GradientOutlines);
        return ServerColor(p.Server);
      }
    }
    return std::nullopt;
  }

  // ---- Fountain and pattern fills ----------------------------------------------------

  // The paint a shape's fill takes: its own, or the use's that
  // context-fill and context-stroke stand for.
  static const Paint& EffectiveFill(const Style& st, const Ctx& ctx) {
    const Paint* p = &st.Fill;
    if (p->Kind == PaintKind::ContextFill) p = &ctx.ContextFill;
    else if (p->Kind == PaintKind::ContextStroke) p = &ctx.ContextStroke;
    return *p;
  }

  // A fill by a gradient or a pattern, kept as such (a gradient of one
  // colour, or one that has no extent, as that colour). False when the
  // fill is of another kind.
  bool ServerFill(StandinShapeState& s, const Style& st, const Affine& space, const Ctx& ctx) {
    const Paint& p = EffectiveFill(st, ctx);
    if (p.Kind != PaintKind::Server) return false;
    const std::string kind = Local(p.Server);
    if (kind != "linearGradient" && kind != "radialGradient" && kind != "pattern") return false;
    s.Fill.SetNone();
    s.FillOpacity = st.FillOpacity;
    if (kind == "pattern") {
      PatternFill(p.Server, s, space, ctx);
      return true;
    }
    Rgba flat;
    StandinFountainValue fountain;
    switch (GradientFill(p.Server, s, space, ctx, st.FontSize, fountain, flat)) {
      case Served::None: break;
      case Served::Flat:
        s.Fill.SetUniform(StandinColorValue::Rgb(flat.R, flat.G, flat.B));
        s.FillOpacity = st.FillOpacity * flat.A;
        break;
      case Served::Kept:
        s.Fill.SetNone();
        s.Fill.Color = fountain.Stops.front().Color;
        s.Fill.Fountain = std::make_shared<StandinFountainValue>(std::move(fountain));
        break;
    }
    return true;
  }

  enum class Served { None, Flat, Kept };

  // The shape's box in the coordinates of its user space (empty when it
  // has no geometry or the space cannot be inverted).
  Box UserBox(const StandinShapeState& s, const Affine& space) {
    CurveData c;
    switch (s.Type) {
      case HostShapeKind::Curve: c = s.Curve; break;
      case HostShapeKind::Rectangle:
      case HostShapeKind::Bitmap: c = standin::RectangleCurve(s.Width, s.Height, s.Matrix); break;
      case HostShapeKind::Ellipse: c = standin::EllipseCurve(s.Width, s.Height, s.Matrix); break;
      case HostShapeKind::Text: try { c = std::make_shared<StandinShape>(doc_, s)->OutlineCurveMM();
        } catch (const std::exception&) {
        }
        break;
      default: break;
    }
    try {
      c.Transform(Inverse(space));
    } catch (const BadFile&) {
      return {};
    }
    return c.Bounds();
  }

  // An attribute of a gradient, or of the gradients it refers to (those of
  // its own kind only, for its geometry).
  pugi::xml_attribute GradientAttribute(pugi::xml_node server, const char* name, bool sameKind) const {
    std::unordered_set<const void*> seen;
    const std::string kind = Local(server);
    for (pugi::xml_node n = server; n && seen.insert(n.internal_object()).second; n = Href(n)) {
      const std::string k = Local(n);
      if (k != "linearGradient" && k != "radialGradient") break;
      if (sameKind && k != kind) continue;
      if (pugi::xml_attribute a = n.attribute(name)) return a;
    }
    return {};
  }

  // A coordinate of a gradient: a fraction of the box (a percentage or a
  // plain number) or a length in user units.
  double GradientValue(pugi::xml_node server, const char* name, const char* def, bool box, int axis, const Viewport& vp,
                       double fontSize) {
    const pugi::xml_attribute a = GradientAttribute(server, name, true);
    std::optional<Length> l = ParseLength(a ? a.value() : def);
    if (!l) {
      ++notes_.BadValues;
      l = ParseLength(def);
    }
    if (box) {
      if (l->Unit == "%") return l->Value / 100;
      if (const auto k = PixelsPer(l->Unit)) return l->Value * *k;
      return l->Value;
    }
    return UserLength(*l, axis, vp, fontSize).value_or(0);
  }

  // The stops of a gradient (of the first one along its references that
  // has any): offsets clamped to 0..1 and never falling.
  std::vector<StandinGradientStop> GradientStops(pugi::xml_node server) {
    std::vector<StandinGradientStop> out;
    std::unordered_set<const void*> seen;
    for (pugi::xml_node n = server; n && seen.insert(n.internal_object()).second; n = Href(n)) {
      const std::string k = Local(n);
      if (k != "linearGradient" && k != "radialGradient") break;
      double last = 0;
      for (pugi::xml_node c : n.children()) {
        if (c.type() != pugi::node_element || Local(c) != "stop") continue;
        const Style& st = TreeStyle(c);
        const Rgba color = st.StopCurrentColor ? st.Color : st.StopColor;
        StandinGradientStop stop;
        const std::optional<Length> l = ParseLength(Trim(c.attribute("offset").value()));
        double offset = 0;
        if (l && (l->Unit.empty() || l->Unit == "%")) offset = l->Unit == "%" ? l->Value / 100 : l->Value;
        else if (c.attribute("offset")) ++notes_.BadValues;
        stop.Offset = std::max(last, std::clamp(offset, 0.0, 1.0));
        last = stop.Offset;
        stop.Color = StandinColorValue::Rgb(color.R, color.G, color.B);
        ColorExtras(stop.Color, c, "stop");
        stop.Opacity = color.A * st.StopOpacity;
        out.push_back(std::move(stop));
      }
      if (!out.empty()) break;
    }
    return out;
  }

  // A gradient as a fountain fill of the shape; one that paints a single
  // colour gives it in flat.
  Served GradientFill(pugi::xml_node server, const StandinShapeState& s, const Affine& space, const Ctx& ctx,
                      double fontSize, StandinFountainValue& f, Rgba& flat) {
    f.Stops = GradientStops(server);
    if (f.Stops.empty()) return Served::None;
    const auto last = [&] {
      const StandinGradientStop& stop = f.Stops.back();
      flat = {stop.Color.R, stop.Color.G, stop.Color.B, stop.Opacity};
      return Served::Flat;
    };
    if (f.Stops.size() == 1) return last();
    const pugi::xml_attribute units = GradientAttribute(server, "gradientUnits", false);
    f.BoxUnits = !units || Trim(units.value()) != "userSpaceOnUse";
    if (f.BoxUnits) {
      const Box b = UserBox(s, space);
      // A box without area takes no gradient.
      if (b.Empty() || !(b.Right > b.Left) || !(b.Top > b.Bottom)) return Served::None;
      f.BoxLeft = b.Left;
      f.BoxTop = b.Bottom;  // the top in the file's downward coordinates
      f.BoxWidth = b.Right - b.Left;
      f.BoxHeight = b.Top - b.Bottom;
    }
    if (const pugi::xml_attribute t = GradientAttribute(server, "gradientTransform", false)) {
      try {
        f.Transform = ParseTransform(t.value());
      } catch (const BadFile&) {
        ++notes_.BadValues;
      }
    }
    const std::string spread = Trim(GradientAttribute(server, "spreadMethod", false).value());
    f.Spread = spread == "reflect"  ? StandinFountainValue::Reflect
               : spread == "repeat" ? StandinFountainValue::Repeat
                                    : StandinFountainValue::Pad;
    f.Space = space;
    const Viewport& vp = ctx.VP;
    const bool box = f.BoxUnits;
    if (Local(server) == "linearGradient") {
      f.Type = StandinFountainValue::Linear;
      f.X1 = GradientValue(server, "x1", "0%", box, 0, vp, fontSize);
      f.Y1 = GradientValue(server, "y1", "0%", box, 1, vp, fontSize);
      f.X2 = GradientValue(server, "x2", "100%", box, 0, vp, fontSize);
      f.Y2 = GradientValue(server, "y2", "0%", box, 1, vp, fontSize);
      // A gradient without length paints its last colour.
      if (f.X1 == f.X2 && f.Y1 == f.Y2) return last();
    } else {
      f.Type = StandinFountainValue::Radial;
      f.CX = GradientValue(server, "cx", "50%", box, 0, vp, fontSize);
      f.CY = GradientValue(server, "cy", "50%", box, 1, vp, fontSize);
      f.R = GradientValue(server, "r", "50%", box, 2, vp, fontSize);
      f.FX = GradientAttribute(server, "fx", true) ? GradientValue(server, "fx", "50%", box, 0, vp, fontSize) : f.CX;
      f.FY = GradientAttribute(server, "fy", true) ? GradientValue(server, "fy", "50%", box, 1, vp, fontSize) : f.CY;
      f.FR = GradientValue(server, "fr", "0%", box, 2, vp, fontSize);
      if (!(f.R > 0)) return last();
      f.FR = std::max(f.FR, 0.0);
    }
    const Affine all = f.ToPage();
    if (!(std::abs(all.Det()) > 0) || !std::isfinite(all.Det())) return last();
    return Served::Kept;
  }

  // An attribute of a pattern, or of the patterns it refers to.
  pugi::xml_attribute PatternAttribute(pugi::xml_node server, const char* name) const {
    std::unordered_set<const void*> seen;
    for (pugi::xml_node n = server; n && seen.insert(n.internal_object()).second; n = Href(n)) {
      if (Local(n) != "pattern") break;
      if (pugi::xml_attribute a = n.attribute(name)) return a;
    }
    return {};
  }

  // The pattern that gives a pattern its shapes: the first along its
  // references that has any.
  pugi::xml_node PatternContent(pugi::xml_node server) const {
    std::unordered_set<const void*> seen;
    for (pugi::xml_node n = server; n && seen.insert(n.internal_object()).second; n = Href(n)) {
      if (Local(n) != "pattern") break;
      for (pugi::xml_node c : n.children())
        if (c.type() == pugi::node_element && !Local(c).empty()) return n;
    }
    return {};
  }

  // A pattern as a pattern fill of the shape: the tile, where it repeats,
  // the shapes it holds (for showing them), and the file's own elements.
  void PatternFill(pugi::xml_node server, StandinShapeState& s, const Affine& space, const Ctx& ctx) {
    const std::string bboxUnits = "objectBoundingBox";
    const bool boxTile = Trim(PatternAttribute(server, "patternUnits").value()) != "userSpaceOnUse";
    const bool boxContent = Trim(PatternAttribute(server, "patternContentUnits").value()) == bboxUnits;
    Box b;
    if (boxTile || boxContent) {
      b = UserBox(s, space);
      if (b.Empty() || !(b.Right > b.Left) || !(b.Top > b.Bottom)) return;  // no area: no pattern
    }
    const auto value = [&](const char* name, int axis, double boxStart, double boxSize) {
      const pugi::xml_attribute a = PatternAttribute(server, name);
      const std::optional<Length> l = ParseLength(a ? a.value() : "0");
      if (!l) {
        ++notes_.BadValues;
        return boxTile ? boxStart : 0.0;
      }
      if (boxTile) return boxStart + (l->Unit == "%" ? l->Value / 100 : l->Value) * boxSize;
      return UserLength(*l, axis, ctx.VP, 16).value_or(0);
    };
    auto p = std::make_shared<StandinPatternValue>();
    const double bw = boxTile ? b.Right - b.Left : 0, bh = boxTile ? b.Top - b.Bottom : 0;
    p->TileX = value("x", 0, boxTile ? b.Left : 0, bw);
    p->TileY = value("y", 1, boxTile ? b.Bottom : 0, bh);
    p->TileWidth = value("width", 0, 0, bw);
    p->TileHeight = value("height", 1, 0, bh);
    // A tile without area paints nothing.
    if (!(p->TileWidth > 0) || !(p->TileHeight > 0) || !std::isfinite(p->TileWidth * p->TileHeight)) return;
    // The tile's shapes to the tile: a view box, else the tile's corner
    // (and the box's size, for contents in box units).
    double view[4] = {0, 0, p->TileWidth, p->TileHeight};
    bool viewBox = false;
    if (const pugi::xml_attribute vb = PatternAttribute(server, "viewBox")) {
      NumberReader r(vb.value());
      try {
        for (double& v : view) v = r.Number();
        viewBox = r.AtEnd() && view[2] > 0 && view[3] > 0;
      } catch (const BadFile&) {
      }
      if (!viewBox) return;  // a view box without area shows nothing
      const std::string aspect = PatternAttribute(server, "preserveAspectRatio").value();
      if (Trim(aspect).rfind("none", 0) != 0) {
        const Affine fit = ViewBoxMap(view[0], view[1], view[2], view[3], 0, 0, p->TileWidth, p->TileHeight, aspect);
        view[2] = p->TileWidth / fit.A;
        view[3] = p->TileHeight / fit.D;
        view[0] = -fit.E / fit.A;
        view[1] = -fit.F / fit.D;
      }
    } else if (boxContent) {
      view[2] = p->TileWidth / (b.Right - b.Left);
      view[3] = p->TileHeight / (b.Top - b.Bottom);
    }
    p->ViewX = view[0];
    p->ViewY = view[1];
    p->ViewWidth = view[2];
    p->ViewHeight = view[3];
    if (const pugi::xml_attribute t = PatternAttribute(server, "patternTransform")) {
      try {
        p->ToSpace = ParseTransform(t.value());
      } catch (const BadFile&) {
        ++notes_.BadValues;
      }
    }
    p->Space = space;
    // This host's own files name the pattern they were read with.
    pugi::xml_node kept = server;
    if (Z(server, "pattern"))
      if (const pugi::xml_node target = Href(server); target && Local(target) == "pattern") kept = target;
    p->Id = kept.attribute("id").value();
    auto& definitions = patternDefinitions_[kept.internal_object()];
    if (definitions.empty()) definitions = Definitions(kept);
    p->Definitions = definitions;
    // The shapes of the tile, for showing it; what they approximate goes
    // back to the file as it was. Tiles of shapes in the pattern's own
    // coordinates serve every shape the pattern fills.
    const pugi::xml_node content = PatternContent(server);
    const TileKey key{server.internal_object(), ctx.VP.W, ctx.VP.H};
    const bool shared = !boxContent;
    if (const auto it = tiles_.find(key); shared && it != tiles_.end()) {
      p->Tile = it->second;
    } else if (content && !expanding_.count(content.internal_object())) {
      expanding_.insert(content.internal_object());
      const Notes saved = notes_;
      StandinShapeState holderState;
      holderState.Type = HostShapeKind::Group;
      const StandinShapePtr holder = NewShape(std::move(holderState), ctx);
      Ctx inner;
      inner.Into = {ctx.Into.Layer, holder};
      inner.ToPage = Affine{};
      inner.Parent = &TreeStyle(content);
      inner.VP = viewBox ? Viewport{view[2], view[3]} : ctx.VP;
      inner.Depth = ctx.Depth + 1;
      inner.InClone = true;
      for (pugi::xml_node c : content.children()) Visit(c, inner);
      p->Tile = holder->State().Members;
      for (const StandinShapePtr& m : p->Tile) m->BuildState().Group.reset();
      notes_ = saved;
      expanding_.erase(content.internal_object());
      if (shared) tiles_[key] = p->Tile;
    }
    s.Fill.SetNone();
    s.Fill.Color = StandinColorValue::Rgb(128, 128, 128);
    if (const auto c = ServerColor(server)) s.Fill.Color = StandinColorValue::Rgb(c->R, c->G, c->B);
    s.Fill.Pattern = std::move(p);
  }

  // The element and every element it refers to (by href or url()), each
  // once, as XML text in SVG's namespace without a prefix (see
  // CopyDefinition); the element itself left out when `own` is false, and
  // the elements of `more` taken in as well. Elements are ordered by id, so
  // that the same elements give the same text from whatever file.
  std::string Definitions(pugi::xml_node root, bool own = true, const std::vector<pugi::xml_node>& more = {}) {
    std::vector<pugi::xml_node> roots;
    const auto covered = [&](pugi::xml_node n) {
      for (pugi::xml_node p = n; p; p = p.parent()) {
        if (!own && p == root) return true;
        for (pugi::xml_node r : roots)
          if (p == r) return true;
      }
      return false;
    };
    std::vector<pugi::xml_node> pending = more;
    const auto refer = [&](pugi::xml_node n) {
      for (pugi::xml_node d = n; d; d = Next(d, n)) {
        if (d.type() != pugi::node_element) continue;
        for (pugi::xml_attribute a : d.attributes()) {
          const std::string_view name = a.name(), value = a.value();
          if (name == "href" || name == "xlink:href") pending.push_back(Find(value));
          for (size_t at = value.find("url("); at != std::string_view::npos; at = value.find("url(", at + 4))
            pending.push_back(FindUrl(std::string(value.substr(at))));
        }
      }
    };
    if (own) pending.push_back(root);
    else refer(root);
    while (!pending.empty()) {
      const pugi::xml_node n = pending.back();
      pending.pop_back();
      if (!n || n.type() != pugi::node_element || covered(n)) continue;
      // A new root takes in those it holds.
      std::erase_if(roots, [&](pugi::xml_node r) {
        for (pugi::xml_node p = r; p; p = p.parent())
          if (p == n) return true;
        return false;
      });
      roots.push_back(n);
      refer(n);
    }
    std::sort(roots.begin(), roots.end(), [](pugi::xml_node a, pugi::xml_node b) {
      return std::string_view(a.attribute("id").value()) < std::string_view(b.attribute("id").value());
    });
    pugi::xml_document out;
    for (pugi::xml_node r : roots) CopyDefinition(r, out);
    return XmlText(out, "", pugi::format_raw | pugi::format_no_declaration);
  }

  // The next node of n's subtree after d, in document order.
  static pugi::xml_node Next(pugi::xml_node d, pugi::xml_node n) {
    if (d.first_child()) return d.first_child();
    for (; d && d != n; d = d.parent())
      if (d.next_sibling()) return d.next_sibling();
    return {};
  }

  // Keeps the element as the file has it where it holds what this host
  // does not show (a filter, a mask, markers, a blend mode), on the shape
  // read from it (see StandinSvgKept.h). Copies made by uses keep nothing
  // of their own (the use is kept), nor do elements that inherit markers.
  void KeepAsRead(pugi::xml_node n, const Style& st, const Ctx& ctx, const StandinShapePtr& shape) {
    if (!(st.Mask || st.Filter || st.Blend || ForeignMarkers(n, st))) return;
    if (ctx.InClone || ctx.ForBounds || !shape->State().Link.empty()) return;
    const Style& parent = *ctx.Parent;
    auto k = std::make_shared<StandinKeptElement>();
    std::vector<pugi::xml_node> servers;
    if (wrapper_ && n.parent() == wrapper_) {
      k->Transform = wrapper_.attribute("transform").value();
      for (pugi::xml_attribute a : wrapper_.attributes()) {
        const std::string name = a.name();
        if (name != "transform" && name.rfind(z_ + ":", 0) != 0) k->Inherited.emplace_back(name, a.value());
      }
    } else {
      if (parent.MarkerStart || parent.MarkerMid || parent.MarkerEnd) return;
      if (!Inherited(parent, k->Inherited, servers)) return;
      k->Transform = Matrix(ctx.ToPage.Then(Flip(pageHeight_)));
    }
    k->PageHeight = pageHeight_;
    pugi::xml_document element;
    CopyDefinition(n, element);
    k->Element = XmlText(element, "", pugi::format_raw | pugi::format_no_declaration);
    k->Definitions = Definitions(n, false, servers);
    std::vector<StandinShapePtr> all{shape};
    for (size_t i = 0; i < all.size(); ++i)
      for (const StandinShapePtr& m : all[i]->State().Members) all.push_back(m);
    for (const StandinShapePtr& m : all) {
      StandinShapeState copy = m->State();
      copy.Kept.reset();
      k->Shapes.emplace_back(m, std::move(copy));
    }
    shape->BuildState().Kept = std::move(k);
  }

  static std::string Matrix(const Affine& m) {
    return "matrix(" + Num(m.A) + " " + Num(m.B) + " " + Num(m.C) + " " + Num(m.D) + " " + Num(m.E) + " " + Num(m.F) +
           ")";
  }

  // The properties an element inherits from its parent's style, as the
  // attributes of a group that gives them (those other than SVG's initial
  // values); the paint servers they name go to servers. False for what
  // cannot be said so (context paints).
  bool Inherited(const Style& p, std::vector<std::pair<std::string, std::string>>& out,
                 std::vector<pugi::xml_node>& servers) const {
    const Style initial;
    const auto color = [](const Rgba& c) {
      char buf[64];
      if (c.A == 1) std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.R, c.G, c.B);
      else std::snprintf(buf, sizeof buf, "rgba(%d,%d,%d,%s)", c.R, c.G, c.B, Num(c.A).c_str());
      return std::string(buf);
    };
    bool ok = true;
    const auto paint = [&](const char* name, const Paint& v, const Paint& init) {
      if (v.Kind == init.Kind && v.Color == init.Color && v.Server == init.Server) return;
      switch (v.Kind) {
        case PaintKind::None: out.emplace_back(name, "none"); break;
        case PaintKind::Color: out.emplace_back(name, color(v.Color)); break;
        case PaintKind::CurrentColor: out.emplace_back(name, "currentColor"); break;
        case PaintKind::Server: {
          const std::string id = v.Server.attribute("id").value();
          if (id.empty()) ok = false;
          out.emplace_back(name, "url(#" + id + ")");
          servers.push_back(v.Server);
          break;
        }
        default: ok = false;
      }
    };
    const auto number = [&](const char* name, double v, double init) {
      if (v != init) out.emplace_back(name, Num(v));
    };
    paint("fill", p.Fill, initial.Fill);
    number("fill-opacity", p.FillOpacity, 1);
    if (!p.FillNonZero) out.emplace_back("fill-rule", "evenodd");
    paint("stroke", p.Stroke, initial.Stroke);
    number("stroke-width", p.StrokeWidth, 1);
    number("stroke-opacity", p.StrokeOpacity, 1);
    static const char* const kCaps[] = {"butt", "round", "square"};
    static const char* const kJoins[] = {"miter", "round", "bevel"};
    if (p.LineCap != initial.LineCap) out.emplace_back("stroke-linecap", kCaps[p.LineCap]);
    if (p.LineJoin != initial.LineJoin) out.emplace_back("stroke-linejoin", kJoins[p.LineJoin]);
    number("stroke-miterlimit", p.MiterLimit, 4);
    if (!p.Dashes.empty()) {
      std::string dashes;
      for (double d : p.Dashes) dashes += (dashes.empty() ? "" : " ") + Num(d);
      out.emplace_back("stroke-dasharray", dashes);
    }
    number("stroke-dashoffset", p.DashOffset, 0);
    if (!p.FontFamily.empty()) out.emplace_back("font-family", p.FontFamily);
    number("font-size", p.FontSize, initial.FontSize);
    if (p.Anchor == HostTextAlign::Center) out.emplace_back("text-anchor", "middle");
    if (p.Anchor == HostTextAlign::Right) out.emplace_back("text-anchor", "end");
    if (!p.Visible) out.emplace_back("visibility", "hidden");
    if (!(p.Color == initial.Color)) out.emplace_back("color", color(p.Color));
    if (!p.ClipNonZero) out.emplace_back("clip-rule", "evenodd");
    if (p.Bold) out.emplace_back("font-weight", "bold");
    if (p.Italic) out.emplace_back("font-style", "italic");
    if (p.PreserveSpace) out.emplace_back("xml:space", "preserve");
    return ok;
  }

  void CopyDefinition(pugi::xml_node from, pugi::xml_node to) {
    const std::string name = Local(from);
    if (name.empty()) return;
    pugi::xml_node e = to.append_child(name.c_str());
    std::string style;
    if (!sheet_.Empty()) {
      std::vector<Declaration> matched;
      sheet_.Match(
          from, [this](pugi::xml_node x) { return Local(x); }, matched);
      for (const Declaration& d : matched) style += d.Name + ":" + d.Value + (d.Important ? " !important" : "") + ";";
    }
    for (pugi::xml_attribute a : from.attributes()) {
      const std::string n = a.name();
      const size_t colon = n.find(':');
      if (colon != std::string::npos && n.compare(0, colon, "xlink") != 0 && n.compare(0, colon, "xml") != 0) continue;
      if (n.rfind("xmlns", 0) == 0 || n == "class") continue;
      if (n == "style") {
        style += a.value();
        continue;
      }
      e.append_attribute(n.c_str()) = a.value();
    }
    if (!style.empty()) e.append_attribute("style") = style.c_str();
    for (pugi::xml_node c : from.children()) {
      if (c.type() == pugi::node_element) CopyDefinition(c, e);
      else if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
        e.append_child(pugi::node_pcdata).set_value(c.value());
    }
  }

  // ---- Shapes -------------------------------------------------------------------------

  // A new shape of the document, not yet in any layer or group.
  StandinShapePtr NewShape(StandinShapeState s, const Ctx& ctx) {
    CheckFinite(s);
    s.Alive = true;
    s.Layer = ctx.Into.Layer;
    return std::make_shared<StandinShape>(doc_, std::move(s));
  }

  static void Attach(const StandinShapePtr& shape, const Target& into) {
    shape->BuildState().Group = into.Group;
    shape->BuildState().Layer = into.Layer;
    if (into.Group) into.Group->BuildState().Members.push_back(shape);
    else into.Layer->AppendBuilt(shape);
  }

  // Geometry that overflows (a huge transform of huge numbers) cannot be
  // held, nor stored again.
  static void CheckFinite(const StandinShapeState& s) {
    const Affine& m = s.Matrix;
    bool ok = std::isfinite(m.A) && std::isfinite(m.B) && std::isfinite(m.C) && std::isfinite(m.D) &&
              std::isfinite(m.E) && std::isfinite(m.F) && std::isfinite(s.Width) && std::isfinite(s.Height) &&
              std::isfinite(s.FontSizePt) && std::isfinite(s.Outline.WidthMM) && std::isfinite(s.Outline.DashOffsetMM);
    for (double d : s.Outline.DashesMM) ok = ok && std::isfinite(d);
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

  std::string NameOf(pugi::xml_node n, const Ctx& ctx) const {
    std::string name;
    if (auto z = Z(n, "name")) name = z;
    else if (!ctx.InClone) name = n.attribute("id").value();  // drawings from other programs
    if (!standin::IsValidUtf8(name)) Bad("a shape's name is not valid UTF-8");
    return name;
  }

  // A geometry attribute in user units; absent, "auto" or unreadable (as
  // SVG renderers take it): def.
  double Attr(pugi::xml_node n, const char* name, int axis, const Viewport& vp, const Style& st, double def = 0) {
    pugi::xml_attribute a = n.attribute(name);
    if (!a || Lower(Trim(a.value())) == "auto") return def;
    const auto v = UserLength(a.value(), axis, vp, st.FontSize);
    if (!v) {
      ++notes_.BadValues;
      return def;
    }
    return *v;
  }

  // Fill and outline from the computed style; strokeScale: how much the
  // shape's map to the page widens its outline.
  // space maps the shape's user space onto the page.
  void PaintShape(StandinShapeState& s, pugi::xml_node n, const Style& st, double strokeScale, const Affine& space,
                  const Ctx& ctx) {
    if (!ServerFill(s, st, space, ctx)) {
      const auto fill = Resolve(st.Fill, st, true, ctx);
      s.Fill.Uniform = fill.has_value();
      if (fill) {
        s.Fill.Color = StandinColorValue::Rgb(fill->R, fill->G, fill->B);
        s.FillOpacity = st.FillOpacity * fill->A;
      }
    }
    const auto stroke = Resolve(st.Stroke, st, false, ctx);
    s.Outline.Visible = stroke.has_value() && st.StrokeWidth > 0;
    if (stroke) {
      s.Outline.Color = StandinColorValue::Rgb(stroke->R, stroke->G, stroke->B);
      if (s.Outline.Visible) s.OutlineOpacity = st.StrokeOpacity * stroke->A;
    }
    s.Outline.WidthMM = st.StrokeWidth * strokeScale;
    if (auto exact = Z(n, "stroke-width")) s.Outline.WidthMM = ParseNumber(exact, "stroke width");
    if (!(s.Outline.WidthMM >= 0)) Bad("a stroke width is negative");
    if (s.Outline.Visible) {
      s.Outline.LineCap = st.LineCap;
      s.Outline.LineJoin = st.LineJoin;
      s.Outline.MiterLimit = st.MiterLimit;
      for (double d : st.Dashes) s.Outline.DashesMM.push_back(d * strokeScale);
      s.Outline.DashOffsetMM = st.DashOffset * strokeScale;
      if (auto exact = Z(n, "stroke-dasharray")) {
        NumberReader r(exact);
        s.Outline.DashesMM.clear();
        while (!r.AtEnd()) s.Outline.DashesMM.push_back(r.Number());
      }
      if (auto exact = Z(n, "stroke-dashoffset")) s.Outline.DashOffsetMM = ParseNumber(exact, "dash offset");
    }
    // Without a stroke the width is the one a new outline gets (a colour
    // given to it later makes a hairline, not SVG's default of one unit).
    if (s.Outline.WidthMM == 0 || !s.Outline.Visible) s.Outline.WidthMM = kDefaultOutlineWidthMM;
    ColorExtras(s.Fill.Color, n, "fill");
    ColorExtras(s.Outline.Color, n, "stroke");
    s.TransparencyPct = static_cast<int>(std::lround((1 - st.Opacity) * 100));
    if (st.Mask) ++notes_.Masks;
    if (st.Filter) ++notes_.Filters;
    if (st.Blend) ++notes_.BlendModes;
  }

  void ColorExtras(StandinColorValue& c, pugi::xml_node n, const std::string& prefix) const {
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

  // Whether the map keeps shapes similar (turns, mirrors, even scaling).
  static bool Conformal(const Affine& m) {
    const double size = std::abs(m.A) + std::abs(m.B) + std::abs(m.C) + std::abs(m.D), eps = 1e-9 * size;
    return (std::abs(m.A - m.D) <= eps && std::abs(m.B + m.C) <= eps) ||
           (std::abs(m.A + m.D) <= eps && std::abs(m.B - m.C) <= eps);
  }

  static double StrokeScale(const Affine& m) {
    double scale = std::sqrt(std::abs(m.Det()));
    // A turn keeps the width (its determinant is 1 up to rounding).
    if (std::abs(scale - 1) < 1e-9) scale = 1;
    return scale;
  }

  static void ApplyNodeTypes(CurveData& c, const char* types) {
    if (!types) return;
    std::stringstream ss(types);
    std::string word;
    for (SubPathData& sp : c.SubPaths) {
      if (sp.Nodes.empty()) continue;
      if (!(ss >> word) || word.size() != sp.Nodes.size()) Bad("the node types do not match the path");
      for (size_t k = 0; k < word.size(); ++k) {
        if (word[k] < '0' || word[k] > '2') Bad("a node type is unknown");
        sp.Nodes[k].Type = word[k] - '0';
      }
    }
    if (ss >> word) Bad("the node types do not match the path");
  }

  // Sub-paths of a single node draw nothing (optimisers leave "Z m0 0"
  // behind); they are dropped.
  static void DropLoneNodes(CurveData& c) {
    std::erase_if(c.SubPaths, [](const SubPathData& sp) { return sp.Segments.empty(); });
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

  // The shapes a drawing element makes (none for one that draws nothing),
  // painted, not yet placed. toPage maps the element's own user space.
  std::vector<StandinShapeState> Leaves(pugi::xml_node n, const std::string& name, const Style& st,
                                        const Affine& toPage, const Ctx& ctx) {
    std::vector<StandinShapeState> out;
    StandinShapeState s;
    std::vector<Pt> dots;  // sub-paths of no length
    const Viewport& vp = ctx.VP;
    if (name == "rect" || name == "image") {
      const double x = Attr(n, "x", 0, vp, st), y = Attr(n, "y", 1, vp, st);
      double w = Attr(n, "width", 0, vp, st, -1), h = Attr(n, "height", 1, vp, st, -1);
      s.Type = name == "rect" ? HostShapeKind::Rectangle : HostShapeKind::Bitmap;
      if (name == "image") {
        s.Href = HrefText(n);
        if (!Picture(n, s.Href, x, y, w, h, s)) return out;
        s.Matrix = s.Matrix.Then(toPage);
      } else {
        if (!(w > 0) || !(h > 0)) return out;  // draws nothing
        double rx = Attr(n, "rx", 0, vp, st, -1), ry = Attr(n, "ry", 1, vp, st, -1);
        if (rx < 0) rx = ry;
        if (ry < 0) ry = rx;
        if (rx > 0 && ry > 0) {
          s = RoundedRect(x, y, w, h, std::min(rx, w / 2), std::min(ry, h / 2), toPage);
        } else {
          s.Width = w;
          s.Height = h;
          s.Matrix = Affine{1, 0, 0, -1, x, y + h}.Then(toPage);
        }
      }
    } else if (name == "circle" || name == "ellipse") {
      const double cx = Attr(n, "cx", 0, vp, st), cy = Attr(n, "cy", 1, vp, st);
      double rx, ry;
      if (name == "circle") {
        rx = ry = Attr(n, "r", 2, vp, st);
      } else {
        rx = Attr(n, "rx", 0, vp, st, -1);
        ry = Attr(n, "ry", 1, vp, st, -1);
        if (rx < 0) rx = ry;
        if (ry < 0) ry = rx;
      }
      if (!(rx > 0) || !(ry > 0)) return out;  // draws nothing
      s.Type = HostShapeKind::Ellipse;
      s.Width = 2 * rx;
      s.Height = 2 * ry;
      s.Matrix = Affine{1, 0, 0, -1, cx - rx, cy + ry}.Then(toPage);
    } else if (name == "line" || name == "polyline" || name == "polygon" || name == "path") {
      s.Type = HostShapeKind::Curve;
      const bool ours = Z(n, "nodes") != nullptr;
      if (name == "path") {
        PathData data = ParsePathData(n.attribute("d").value());
        if (data.Broken) {
          if (ours) Bad("the path data \"" + std::string(n.attribute("d").value()).substr(0, 40) + "\" cannot be read");
          if (!data.Curve.SubPaths.empty()) ++notes_.BrokenData;
        }
        s.Curve = std::move(data.Curve);
      } else {
        SubPathData sp;
        if (name == "line") {
          sp.Nodes.push_back({Attr(n, "x1", 0, vp, st), Attr(n, "y1", 1, vp, st), standin::kCuspNode});
          sp.AppendLine(Attr(n, "x2", 0, vp, st), Attr(n, "y2", 1, vp, st));
        } else {
          std::vector<Pt> pts;
          NumberReader r(n.attribute("points").value());
          bool broken = false;
          try {
            while (!r.AtEnd()) {
              const double px = r.Number();
              if (r.AtEnd()) {
                broken = true;  // an odd number of coordinates: the last goes
                break;
              }
              pts.push_back({px, r.Number()});
            }
          } catch (const BadFile&) {
            broken = true;
          }
          if (broken && pts.size() >= 2) ++notes_.BrokenData;
          if (pts.size() < 2) return out;
          sp.Nodes.push_back({pts[0].X, pts[0].Y, standin::kCuspNode});
          for (size_t i = 1; i < pts.size(); ++i) sp.AppendLine(pts[i].X, pts[i].Y);
          if (name == "polygon") sp.SetClosed(true);
        }
        s.Curve.SubPaths.push_back(std::move(sp));
      }
      s.Curve.Transform(toPage);
      ApplyNodeTypes(s.Curve, Z(n, "nodes"));
      DropLoneNodes(s.Curve);
      // Lines of no length show as dots where they are stroked; unstroked
      // or carrying markers they stay as they are (drawing nothing
      // themselves).
      const bool markers = st.MarkerStart || st.MarkerMid || st.MarkerEnd;
      if (!ours && !markers && st.Stroke.Kind != PaintKind::None && st.StrokeWidth > 0) dots = TakeDots(s.Curve);
      // This host's own empty curves stay; other programs' draw nothing.
      if (s.Curve.SubPaths.empty() && dots.empty() && !ours) return out;
      // This host's curves are even-odd unless they say otherwise; another
      // program's fill keeps its rule where the two rules differ.
      const std::string_view rule = n.attribute("fill-rule").value();
      if (ours) {
        if (rule == "nonzero") s.FillRule = StandinShapeState::kNonZeroFillRule;
        else if (rule == "evenodd" && s.Curve.SubPaths.size() == 1) s.FillRule = StandinShapeState::kEvenOddFillRule;
      } else if (st.Fill.Kind != PaintKind::None && FillsDiffer(s.Curve)) {
        s.FillRule = st.FillNonZero                 ? StandinShapeState::kNonZeroFillRule
                     : s.Curve.SubPaths.size() == 1 ? StandinShapeState::kEvenOddFillRule
                                                    : StandinShapeState::kHostFillRule;
      }
      if (st.MarkerStart && !Z(n, "start-arrow")) ++notes_.Markers;
      if (st.MarkerMid) ++notes_.Markers;
      if (st.MarkerEnd && !Z(n, "end-arrow")) ++notes_.Markers;
    } else if (name == "text") {
      if (Z(n, "font-size") || Z(n, "align") || Z(n, "frame")) {
        s = OwnText(n, st, toPage);
      } else {
        ForeignTexts(n, st, toPage, ctx, out);
        return out;
      }
    } else {
      return out;
    }
    PaintShape(s, n, st, s.Type == HostShapeKind::Curve ? StrokeScale(toPage) : StrokeScale(s.Matrix), toPage, ctx);
    OwnExtras(s, n);
    // A curve's outline is one width wherever it runs; SVG draws it in the
    // curve's own coordinates, slanted and stretched with them.
    if (s.Type == HostShapeKind::Curve && s.Outline.Visible && !Conformal(toPage)) ++notes_.EvenOutlines;
    s.EffectCount = EffectCountOf(n);
    Rotation(s, n);
    std::optional<StandinShapeState> dotShape;
    if (!dots.empty()) dotShape = DotShape(s, dots, toPage);
    if (!s.Curve.SubPaths.empty() || s.Type != HostShapeKind::Curve) out.push_back(std::move(s));
    if (dotShape) out.push_back(std::move(*dotShape));
    return out;
  }

  // Takes the sub-paths of no length out of the curve: their points.
  static std::vector<Pt> TakeDots(CurveData& c) {
    std::vector<Pt> dots;
    std::erase_if(c.SubPaths, [&dots](const SubPathData& sp) {
      const NodeData& a = sp.Nodes.front();
      const auto same = [&a](double x, double y) { return x == a.X && y == a.Y; };
      for (const NodeData& nd : sp.Nodes)
        if (!same(nd.X, nd.Y)) return false;
      for (const SegmentData& sg : sp.Segments)
        if (sg.Type == standin::kCurveSegment && (!same(sg.SX, sg.SY) || !same(sg.EX, sg.EY))) return false;
      dots.push_back({a.X, a.Y});
      return true;
    });
    return dots;
  }

  // The dots that lines of no length show where their ends are round
  // (circles) or square (squares along the element's X axis), as wide as
  // the outline, in the outline's colour. Butt ends show nothing: such
  // dots are left out, and said to be.
  std::optional<StandinShapeState> DotShape(const StandinShapeState& s, const std::vector<Pt>& dots,
                                            const Affine& toPage) {
    const StandinOutlineValue& o = s.Outline;
    if (!o.Visible || !(o.WidthMM > 0)) return std::nullopt;
    if (o.LineCap == StandinOutlineValue::ButtCap) {
      notes_.LostDots += static_cast<int>(dots.size());
      return std::nullopt;
    }
    StandinShapeState d;
    d.Type = HostShapeKind::Curve;
    d.Fill.SetUniform(o.Color);
    d.FillOpacity = s.OutlineOpacity;
    d.Outline.Visible = false;
    d.TransparencyPct = s.TransparencyPct;
    if (dots.size() > 1) d.FillRule = StandinShapeState::kNonZeroFillRule;  // touching dots stay whole
    const double r = o.WidthMM / 2;
    Pt u = toPage.ApplyLinear({1, 0});
    const double length = std::hypot(u.X, u.Y);
    u = length > 0 ? Pt{u.X / length, u.Y / length} : Pt{1, 0};
    for (const Pt p : dots) {
      const CurveData c =
          o.LineCap == StandinOutlineValue::RoundCap
              ? standin::EllipseCurve(2 * r, 2 * r, Affine::Translate(p.X - r, p.Y - r))
              : standin::RectangleCurve(2 * r, 2 * r,
                                        Affine{u.X, u.Y, -u.Y, u.X, p.X - r * (u.X - u.Y), p.Y - r * (u.Y + u.X)});
      d.Curve.SubPaths.insert(d.Curve.SubPaths.end(), c.SubPaths.begin(), c.SubPaths.end());
    }
    return d;
  }

  static bool FillsDiffer(const CurveData& c) {
    // One sub-path that does not cross itself fills the same either way.
    if (c.SubPaths.size() == 1 && c.SubPaths.front().Segments.size() <= 3 &&
        std::all_of(c.SubPaths.front().Segments.begin(), c.SubPaths.front().Segments.end(),
                    [](const SegmentData& sg) { return sg.Type == standin::kLineSegment; }))
      return false;
    return NonZeroFillsMore(c);
  }

  StandinShapeState RoundedRect(double x, double y, double w, double h, double rx, double ry, const Affine& toPage) {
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
    return s;
  }

  // A picture's frame: the box, or the part of it the picture fills as
  // preserveAspectRatio places it. False when it draws nothing.
  bool Picture(pugi::xml_node n, const std::string& href, double x, double y, double w, double h,
               StandinShapeState& s) {
    std::optional<std::pair<double, double>> size;
    // A picture of a kind whose size is known from its first bytes (PNG,
    // JPEG, GIF) that does not give one is damaged: no program shows it,
    // so keeping its frame approximates nothing.
    bool sizable = false;
    const auto known = [](const std::string& kind) {
      const std::string k = Lower(kind);
      for (const char* ext : {"png", "jpeg", "jpg", "gif"})
        if (k.size() >= std::strlen(ext) && k.compare(k.size() - std::strlen(ext), std::string::npos, ext) == 0)
          return true;
      return false;
    };
    if (href.rfind("data:", 0) == 0) {
      const size_t comma = href.find(',');
      const std::string head = href.substr(0, comma);
      const std::string mime =
          head.substr(5, head.find(';') == std::string::npos ? std::string::npos : head.find(';') - 5);
      sizable = known(mime);
      if (comma != std::string::npos && head.find(";base64") != std::string::npos)
        size = PictureSize(DecodeBase64(std::string_view(href).substr(comma + 1, 8192)));
    } else if (!href.empty() && href.find("://") == std::string::npos) {
      std::error_code ec;
      std::filesystem::path path = href.rfind("file:", 0) == 0 ? href.substr(5) : href;
      if (path.is_relative()) path = std::filesystem::path(baseFolder_) / path;
      sizable = known(path.extension().string()) || !std::filesystem::exists(path, ec);
      if (std::filesystem::is_regular_file(path, ec)) {
        std::ifstream in(path, std::ios::binary);
        std::string head(65536, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        head.resize(static_cast<size_t>(in.gcount()));
        size = PictureSize(head);
      }
    }
    if (w < 0 && h < 0 && size) {
      w = size->first;
      h = size->second;
    } else if (w < 0 && size && h > 0) {
      w = h * size->first / size->second;
    } else if (h < 0 && size && w > 0) {
      h = w * size->second / size->first;
    }
    if (!(w > 0) || !(h > 0)) return false;
    const std::string aspect = Trim(n.attribute("preserveAspectRatio").value());
    if (!aspect.empty() && aspect.rfind("none", 0) == 0) {
    } else if (size) {
      const Affine fit = ViewBoxMap(0, 0, size->first, size->second, x, y, w, h, aspect);
      const double fw = size->first * fit.A, fh = size->second * fit.D;
      if (fw > w * (1 + 1e-9) || fh > h * (1 + 1e-9)) ++notes_.UnclippedPictures;  // "slice" would crop it
      x = fit.E;
      y = fit.F;
      w = fw;
      h = fh;
    } else if (!sizable) {
      ++notes_.StretchedPictures;
    }
    s.Width = w;
    s.Height = h;
    s.Matrix = Affine{1, 0, 0, -1, x, y + h};
    return true;
  }

  // ---- Texts ----------------------------------------------------------------------------

  // A text as this host writes it: one tspan per line (a line marked soft
  // goes on without a break), its size in points, alignment and frame.
  StandinShapeState OwnText(pugi::xml_node n, const Style& st, const Affine& toPage) {
    StandinShapeState s;
    s.Type = HostShapeKind::Text;
    const Viewport vp;
    s.Matrix = Affine{1, 0, 0, -1, Attr(n, "x", 0, vp, st), Attr(n, "y", 1, vp, st)}.Then(toPage);
    s.FontName = st.FontFamily.empty() ? standin::kDefaultFontName : st.FontFamily;
    s.FontSizePt = st.FontSize / kMMPerPoint;
    if (auto pt = Z(n, "font-size")) s.FontSizePt = ParseNumber(pt, "font size");
    if (!(s.FontSizePt > 0)) Bad("a font size must be above 0");
    if (st.Anchor == HostTextAlign::Center) s.Alignment = HostTextAlign::Center;
    if (st.Anchor == HostTextAlign::Right) s.Alignment = HostTextAlign::Right;
    if (auto a = Z(n, "align")) s.Alignment = WholeNumber(ParseNumber(a, "text alignment"), "text alignment", 0, 6);
    if (auto f = Z(n, "frame")) {
      NumberReader r(f);
      s.Width = r.Number();
      s.Height = r.Number();
      if (!r.AtEnd() || !(s.Width > 0) || !(s.Height > 0)) Bad("a text frame cannot be read");
      s.Paragraph = true;
    }
    bool first = true, soft = false, spans = false;
    for (pugi::xml_node span : n.children()) {
      if (span.type() != pugi::node_element || Local(span) != "tspan") continue;
      spans = true;
      if (!first && !soft) s.Text += '\n';
      first = false;
      for (pugi::xpath_node t : span.select_nodes(".//text()")) s.Text += t.node().value();
      const char* blanks = Z(span, "soft");
      soft = blanks != nullptr;
      if (soft) s.Text += blanks;
    }
    if (!spans)
      for (pugi::xpath_node t : n.select_nodes(".//text()")) s.Text += t.node().value();
    if (!standin::IsValidUtf8(s.Text)) Bad("a text is not valid UTF-8");
    return s;
  }

  std::optional<double> FirstValue(pugi::xml_node n, const char* name, int axis, const Viewport& vp, const Style& st) {
    pugi::xml_attribute a = n.attribute(name);
    if (!a) return std::nullopt;
    std::string first = Trim(a.value());
    first = first.substr(0, first.find_first_of(" ,\t\n\r"));
    if (first.empty()) return std::nullopt;
    const auto v = UserLength(first, axis, vp, st.FontSize);
    if (!v) ++notes_.BadValues;
    return v;
  }

  // Texts of other programs: every run that starts at a position of its
  // own (the text's, a tspan's x or y, a text path) becomes a text shape of
  // one line, in the style of its first character.
  void ForeignTexts(pugi::xml_node n, const Style& st, const Affine& toPage, const Ctx& ctx,
                    std::vector<StandinShapeState>& out) {
    std::vector<TextChunk> chunks;
    Pt pos{FirstValue(n, "x", 0, ctx.VP, st).value_or(0), FirstValue(n, "y", 1, ctx.VP, st).value_or(0)};
    pos.X += FirstValue(n, "dx", 0, ctx.VP, st).value_or(0);
    pos.Y += FirstValue(n, "dy", 1, ctx.VP, st).value_or(0);
    chunks.push_back({"", pos.X, pos.Y, st});
    bool lastSpace = true;  // leading blanks of the text go
    CollectText(n, st, ctx, chunks, lastSpace, 0);
    for (TextChunk& c : chunks) {
      // Trailing blanks of a run do not show (unless kept).
      if (!c.St.PreserveSpace)
        while (!c.Text.empty() && c.Text.back() == ' ') c.Text.pop_back();
      if (c.Text.find_first_not_of(' ') == std::string::npos) continue;
      if (!standin::IsValidUtf8(c.Text)) Bad("a text is not valid UTF-8");
      if (c.Hidden || (!c.St.Visible && !ctx.ForBounds) || !(c.St.FontSize > 0)) continue;
      if (c.St.Bold || c.St.Italic) ++notes_.PlainTexts;
      StandinShapeState s;
      s.Type = HostShapeKind::Text;
      s.Text = c.Text;
      s.FontName = c.St.FontFamily.empty() ? standin::kDefaultFontName : c.St.FontFamily;
      s.FontSizePt = c.St.FontSize / kMMPerPoint;
      s.Alignment = c.St.Anchor;
      Affine at = Affine{1, 0, 0, -1, c.X, c.Y};
      if (c.Path) {
        ++notes_.TextPaths;
        if (!TextOnPath(c, at)) continue;
      }
      s.Matrix = at.Then(toPage);
      if (c.Mixed) ++notes_.MixedTexts;
      PaintShape(s, n, c.St, StrokeScale(s.Matrix), toPage, ctx);
      // The text's opacity for every run.
      s.TransparencyPct = static_cast<int>(std::lround((1 - st.Opacity) * 100));
      out.push_back(std::move(s));
    }
  }

  // Appends the characters under n to the runs; a tspan with a position
  // starts a new run.
  void CollectText(pugi::xml_node n, const Style& st, const Ctx& ctx, std::vector<TextChunk>& chunks, bool& lastSpace,
                   int depth) {
    if (depth > kMaxDepth) Bad("groups are nested too deeply");
    for (pugi::xml_node c : n.children()) {
      if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
        AppendChars(chunks, st, c.value(), lastSpace);
        continue;
      }
      if (c.type() != pugi::node_element) continue;
      const std::string name = Local(c);
      if (name != "tspan" && name != "a" && name != "textPath" && name != "tref") continue;
      const Style cs = Computed(c, st, ctx.VP);
      if (!cs.Display) continue;
      const auto x = FirstValue(c, "x", 0, ctx.VP, cs), y = FirstValue(c, "y", 1, ctx.VP, cs);
      const auto dx = FirstValue(c, "dx", 0, ctx.VP, cs), dy = FirstValue(c, "dy", 1, ctx.VP, cs);
      const pugi::xml_node path = name == "textPath" ? Href(c) : pugi::xml_node();
      if (x || y || dx || dy || name == "textPath") {
        const TextChunk& last = chunks.back();
        Pt at{last.X, last.Y};
        if (!last.Text.empty()) at.X += Advance(last);
        TextChunk next{"", x.value_or(at.X) + dx.value_or(0), y.value_or(at.Y) + dy.value_or(0), cs};
        if (name == "textPath") {
          next.Path = path && Local(path) == "path" ? path : pugi::xml_node();
          const std::string offset = Trim(c.attribute("startOffset").value());
          if (const auto l = ParseLength(offset)) {
            next.StartPercent = l->Unit == "%";
            next.StartOffset = next.StartPercent ? l->Value : UserLength(*l, 2, ctx.VP, cs.FontSize).value_or(0);
          }
          if (!next.Path) {
            // A text path that names no path draws nothing.
            chunks.push_back(next);
            chunks.back().Hidden = true;
            CollectText(c, cs, ctx, chunks, lastSpace, depth + 1);
            chunks.push_back({"", at.X, at.Y, st});
            continue;
          }
        }
        chunks.push_back(next);
      }
      if (name == "tref") {
        // The characters of the element it refers to, in its own style.
        std::string referenced;
        if (const pugi::xml_node target = Href(c))
          for (pugi::xpath_node t : target.select_nodes(".//text()")) referenced += t.node().value();
        AppendChars(chunks, cs, referenced, lastSpace);
        continue;
      }
      CollectText(c, cs, ctx, chunks, lastSpace, depth + 1);
      if (name == "textPath") {
        const TextChunk& last = chunks.back();
        chunks.push_back({"", last.X, last.Y, st});
      }
    }
  }

  // Characters as SVG shows them: without xml:space="preserve" line breaks
  // go, tabs become blanks and runs of blanks one blank.
  static void AppendChars(std::vector<TextChunk>& chunks, const Style& st, std::string_view text, bool& lastSpace) {
    TextChunk& c = chunks.back();
    for (char ch : text) {
      if (st.PreserveSpace) {
        if (ch == '\n' || ch == '\r' || ch == '\t') ch = ' ';
      } else {
        if (ch == '\n' || ch == '\r') continue;
        if (ch == '\t') ch = ' ';
        if (ch == ' ' && lastSpace) continue;
      }
      if (ch != ' ' && c.Text.find_first_not_of(' ') == std::string::npos) {
        // The run's style is its first character's.
        c.St = st;
      } else if (ch != ' ' && !SameLook(c.St, st)) {
        c.Mixed = true;
      }
      c.Text += ch;
      lastSpace = ch == ' ';
    }
  }

  static bool SameLook(const Style& a, const Style& b) {
    const auto same = [](const Paint& p, const Paint& q) {
      return p.Kind == q.Kind && p.Color == q.Color && p.Server == q.Server;
    };
    return same(a.Fill, b.Fill) && same(a.Stroke, b.Stroke) && a.FontSize == b.FontSize &&
           a.FontFamily == b.FontFamily && a.Visible == b.Visible;
  }

  // How far a run's text reaches, in user units.
  static double Advance(const TextChunk& c) {
    try {
      const std::string font = c.St.FontFamily.empty() ? standin::kDefaultFontName : c.St.FontFamily;
      const auto lines = standin::TextLines(c.Text, font, c.St.FontSize / kMMPerPoint, 0);
      return lines.empty() ? 0 : lines.front().WidthMM;
    } catch (const HostError&) {
      return 0;
    }
  }

  // Places a run on its path: at the start offset, turned along the path
  // there. False when the path has no length.
  bool TextOnPath(const TextChunk& c, Affine& at) {
    PathData data = ParsePathData(c.Path.attribute("d").value());
    DropLoneNodes(data.Curve);
    if (data.Curve.SubPaths.empty()) return false;
    const SubPathData& sp = data.Curve.SubPaths.front();
    const double length = sp.Length();
    if (!(length > 0)) return false;
    double offset = c.StartPercent ? c.StartOffset / 100 * length : c.StartOffset;
    offset = std::clamp(offset, 0.0, length);
    const Pt p = standin::PointAtLength(sp, offset);
    const double step = length * 1e-6;
    const Pt a = standin::PointAtLength(sp, std::max(0.0, offset - step));
    const Pt b = standin::PointAtLength(sp, std::min(length, offset + step));
    const double angle = std::atan2(b.Y - a.Y, b.X - a.X);
    Affine pathMap;
    if (pugi::xml_attribute t = c.Path.attribute("transform")) pathMap = ParseTransform(t.value());
    const double cs = std::cos(angle), sn = std::sin(angle);
    at = Affine{1, 0, 0, -1, 0, 0}.Then(Affine{cs, sn, -sn, cs, p.X, p.Y}).Then(pathMap);
    return true;
  }

  // ---- Structure ----------------------------------------------------------------------

  void DocumentSettings(pugi::xml_node root) {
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
    if (auto a = Z(root, "ruler-unit")) {
      // A unit this host does not know counts as none given: millimetres.
      if (const int unit = RulerUnitCode(a)) doc_->SetRulerUnit(unit);
      else ++notes_.BadValues;
    }
  }

  // A guideline of this host's (see StandinGuides.h); one that cannot be
  // read is left out.
  void Guideline(pugi::xml_node n) {
    const std::string orientation = n.attribute("orientation").value();
    double position = 0;
    try {
      position = ParseNumber(n.attribute("position").value(), "guideline position");
    } catch (const BadFile&) {
      ++notes_.BadValues;
      return;
    }
    if ((orientation != "vertical" && orientation != "horizontal") || !std::isfinite(position)) {
      ++notes_.BadValues;
      return;
    }
    BuildGuideline(*doc_, orientation == "vertical" ? HostGuideOrientation::Vertical : HostGuideOrientation::Horizontal,
                   position);
  }

  std::shared_ptr<StandinPage> FirstPage(double w, double h) {
    if (doc_->Pages().empty()) doc_->AddPage(w, h);
    return doc_->Pages().front();
  }

  void PageContent(pugi::xml_node n, const std::shared_ptr<StandinPage>& page, const Affine& toPage, const Style& style,
                   const Viewport& vp) {
    if (n.type() != pugi::node_element) return;
    pageHeight_ = page->HeightMM;
    Ctx ctx;
    ctx.ToPage = toPage;
    ctx.Parent = &style;
    ctx.VP = vp;
    ctx.Depth = 1;
    if (Local(n) == "g" && Z(n, "layer")) {
      const std::string name = Z(n, "layer");
      if (!standin::IsValidUtf8(name)) Bad("a layer's name is not valid UTF-8");
      auto layer = doc_->AddLayer(page, name);
      if (Z(n, "active") && std::string(Z(n, "active")) == "1") active_ = layer;
      const Style ls = Computed(n, style, vp);
      ctx.Into.Layer = layer;
      ctx.Parent = &ls;
      ctx.ToPage = TransformOf(n, toPage);
      for (pugi::xml_node c : n.children()) Visit(c, ctx);
      return;
    }
    auto& loose = looseLayers_[page.get()];
    if (!loose) loose = doc_->AddLayer(page, "Layer " + std::to_string(page->Layers.size() + 1));
    ctx.Into.Layer = loose;
    // The root's own clip path and opacity apply to all it holds.
    const Style& root = *rootStyle_;
    if (!root.Display) return;
    if (!root.ClipPath && root.Opacity == 1) {
      Visit(n, ctx);
      return;
    }
    StandinShapeState holderState;
    holderState.Type = HostShapeKind::Group;
    const StandinShapePtr holder = NewShape(std::move(holderState), ctx);
    ctx.Into.Group = holder;
    Visit(n, ctx);
    auto& members = holder->BuildState().Members;
    if (root.ClipPath && !members.empty())
      if (const auto region = ClipRegion(root.ClipPath, toPage, members, ctx, 0)) ClipMembers(members, *region);
    for (const StandinShapePtr& m : std::vector<StandinShapePtr>(members)) {
      int& pct = m->BuildState().TransparencyPct;
      pct = 100 - static_cast<int>(std::lround((100 - pct) * root.Opacity));
      Attach(m, {loose, nullptr});
    }
  }

  // The element's transform (CSS's, else its attribute's) followed by the
  // parent's map; one that cannot be read counts as none.
  Affine TransformOf(pugi::xml_node n, const Affine& parent, const Style* st = nullptr) {
    try {
      if (st && !st->CssTransform.empty()) return CssTransform(st->CssTransform).Then(parent);
      pugi::xml_attribute t = n.attribute("transform");
      return t ? ParseTransform(t.value()).Then(parent) : parent;
    } catch (const BadFile&) {
      ++notes_.BadValues;
      return parent;
    }
  }

  // A CSS transform: the functions of the attribute, lengths in px and
  // angles in deg.
  static Affine CssTransform(const std::string& css) {
    std::string t = Lower(css);
    if (Trim(t) == "none") return {};
    for (const char* unit : {"px", "deg"})
      for (size_t at; (at = t.find(unit)) != std::string::npos;) t.erase(at, std::strlen(unit));
    return ParseTransform(t);
  }

  static bool Silent(const std::string& name) {
    // Elements that draw nothing by themselves: definitions, descriptions,
    // animations, fonts.
    static const std::unordered_set<std::string> kSilent = {"defs",           "title",
                                                            "desc",           "metadata",
                                                            "style",          "symbol",
                                                            "clipPath",       "mask",
                                                            "linearGradient", "radialGradient",
                                                            "pattern",        "marker",
                                                            "filter",         "script",
                                                            "view",           "cursor",
                                                            "font",           "font-face",
                                                            "color-profile",  "animate",
                                                            "animateMotion",  "animateTransform",
                                                            "animateColor",   "set",
                                                            "mpath",          "meshgradient",
                                                            "solidcolor",     "hatch",
                                                            "stop",           "glyph",
                                                            "missing-glyph",  "hkern",
                                                            "vkern",          "font-face-src",
                                                            "font-face-uri",  "font-face-format",
                                                            "font-face-name", "altGlyphDef",
                                                            "discard"};
    return kSilent.count(name) > 0;
  }

  static bool Drawable(const std::string& name) {
    static const std::unordered_set<std::string> kDrawable = {"g",       "a",      "switch",  "svg",  "use",
                                                              "rect",    "circle", "ellipse", "line", "polyline",
                                                              "polygon", "path",   "text",    "image"};
    return kDrawable.count(name) > 0;
  }

  // Whether a child of a switch may be shown: it asks for no extension and
  // for no language other than English.
  static bool Conditions(pugi::xml_node n) {
    if (pugi::xml_attribute ext = n.attribute("requiredExtensions")) return false;
    if (pugi::xml_attribute lang = n.attribute("systemLanguage")) {
      std::string list = Lower(lang.value());
      std::replace(list.begin(), list.end(), ',', ' ');
      std::stringstream ss(list);
      std::string word;
      while (ss >> word)
        if (word == "en" || word.rfind("en-", 0) == 0) return true;
      return false;
    }
    return true;
  }

  void Visit(pugi::xml_node n, const Ctx& ctx) {
    if (n.type() != pugi::node_element) return;
    const std::string name = Local(n);
    if (name.empty()) return;  // editors' own elements
    if (ctx.Depth > kMaxDepth) Bad("groups are nested too deeply");
    if (++visits_ > visitLimit_) Bad("its <use> elements copy too many shapes");
    if (Silent(name)) return;
    if (name == "flowRoot") {
      ++notes_.FlowTexts;
      return;
    }
    if (!Drawable(name)) {
      ++notes_.Unknown;
      return;
    }
    const Style st = Computed(n, *ctx.Parent, ctx.VP);
    if (!st.Display) return;
    const Affine toPage = TransformOf(n, ctx.ToPage, &st);
    // A transform that collapses the element draws nothing of it.
    if (z_.empty() && !(std::abs(toPage.Det()) > 0)) return;
    const size_t before = Count(ctx.Into);
    if (!st.ClipPath) Build(n, name, st, toPage, ctx, ctx.Into);
    else BuildClipped(n, name, st, toPage, ctx);
    // What this host does not show of the element goes back to the file as
    // it was, while the one shape read from it stays as it is.
    if (Count(ctx.Into) == before + 1) KeepAsRead(n, st, ctx, Last(ctx.Into));
  }

  // A clipped element: built aside, clipped, then placed.
  void BuildClipped(pugi::xml_node n, const std::string& name, const Style& st, const Affine& toPage, const Ctx& ctx) {
    StandinShapeState holderState;
    holderState.Type = HostShapeKind::Group;
    const StandinShapePtr holder = NewShape(std::move(holderState), ctx);
    Build(n, name, st, toPage, ctx, {ctx.Into.Layer, holder});
    auto& members = holder->BuildState().Members;
    if (members.empty()) return;
    // A box for the clip's units holds the hidden parts as well.
    std::vector<StandinShapePtr> bounded = members;
    StandinShapePtr allHolder;  // holds them while the box is measured
    if (std::string_view(st.ClipPath.attribute("clipPathUnits").value()) == "objectBoundingBox") {
      StandinShapeState all;
      all.Type = HostShapeKind::Group;
      allHolder = NewShape(std::move(all), ctx);
      Ctx bounds = ctx;
      bounds.ForBounds = true;
      const Notes saved = notes_;
      Build(n, name, st, toPage, bounds, {ctx.Into.Layer, allHolder});
      notes_ = saved;
      bounded = allHolder->State().Members;
    }
    if (const auto region = ClipRegion(st.ClipPath, toPage, bounded, ctx, 0)) ClipMembers(members, *region);
    for (const StandinShapePtr& m : std::vector<StandinShapePtr>(members)) Attach(m, ctx.Into);
  }

  // The shapes of an element (its style computed, its transform in
  // toPage) into `into`.
  void Build(pugi::xml_node n, const std::string& name, const Style& st, const Affine& toPage, const Ctx& ctx,
             const Target& into) {
    Ctx inner = ctx;
    inner.Into = into;
    if (name == "a" && Z(n, "link")) {
      // A link of this host's: the one shape inside it leads to the address.
      std::vector<pugi::xml_node> inside;
      for (pugi::xml_node c : n.children())
        if (c.type() == pugi::node_element) inside.push_back(c);
      if (inside.size() != 1) Bad("a link does not hold exactly one shape");
      const size_t before = Count(into);
      inner.ToPage = toPage;
      inner.Parent = &st;
      inner.Depth = ctx.Depth + 1;
      Visit(inside.front(), inner);
      if (Count(into) != before + 1) Bad("a link holds no shape");
      Last(into)->BuildState().Link = HrefText(n);
      return;
    }
    if (name == "switch") {
      // Its first child that may be shown stands in its place (in a group
      // of its own only when the switch has a name or an opacity).
      const bool own = st.Opacity != 1 || n.attribute("id");
      const StandinShapePtr g = own ? Group(n, st, ctx) : nullptr;
      if (!own) {
        if (st.Mask) ++notes_.Masks;
        if (st.Filter) ++notes_.Filters;
        if (st.Blend) ++notes_.BlendModes;
      }
      inner.Into = own ? Target{ctx.Into.Layer, g} : into;
      inner.ToPage = toPage;
      inner.Parent = &st;
      inner.Depth = ctx.Depth + 1;
      for (pugi::xml_node c : n.children())
        if (c.type() == pugi::node_element && Drawable(Local(c)) && Conditions(c)) {
          Visit(c, inner);
          break;
        }
      if (own) Place(g, into, false);
      return;
    }
    if (name == "g" && Z(n, "kept")) {
      // An element of another program kept as it was: it is read in the
      // place the group gives it.
      inner.ToPage = toPage;
      inner.Parent = &st;
      inner.Depth = ctx.Depth + 1;
      const pugi::xml_node outer = wrapper_;
      wrapper_ = n;
      for (pugi::xml_node c : n.children()) Visit(c, inner);
      wrapper_ = outer;
      return;
    }
    if (name == "g" || name == "a") {
      const StandinShapePtr g = Group(n, st, ctx);
      NoteEffectLink(n, g);
      NoteDimension(n, g);
      inner.Into = {ctx.Into.Layer, g};
      inner.ToPage = toPage;
      inner.Parent = &st;
      inner.Depth = ctx.Depth + 1;
      for (pugi::xml_node c : n.children()) Visit(c, inner);
      Place(g, into, !z_.empty());
      return;
    }
    if (name == "svg") {
      ViewportGroup(n, st, toPage, ctx, into, -1, -1);
      return;
    }
    if (name == "use") {
      Use(n, st, toPage, ctx, into);
      return;
    }
    if (!st.Visible && name != "text" && !ctx.ForBounds) return;
    std::vector<StandinShapeState> leaves = Leaves(n, name, st, toPage, inner);
    if (leaves.size() > 1) {
      // A text of runs at positions of their own, or a path and its dots:
      // a group of them under the element's name (a path's opacity is the
      // group's, as SVG draws the element as a whole).
      StandinShapeState gs;
      gs.Type = HostShapeKind::Group;
      gs.Name = NameOf(n, ctx);
      if (name != "text") {
        gs.TransparencyPct = leaves.front().TransparencyPct;
        for (StandinShapeState& leaf : leaves) leaf.TransparencyPct = 0;
      }
      const StandinShapePtr g = NewShape(std::move(gs), ctx);
      for (StandinShapeState& s : leaves) Attach(NewShape(std::move(s), ctx), {ctx.Into.Layer, g});
      Attach(g, into);
      return;
    }
    for (StandinShapeState& s : leaves) {
      s.Name = NameOf(n, ctx);
      const StandinShapePtr shape = NewShape(std::move(s), ctx);
      NoteEffectLink(n, shape);
      Attach(shape, into);
    }
  }

  static size_t Count(const Target& t) { return t.Group ? t.Group->State().Members.size() : t.Layer->ShapeCount(); }
  static StandinShapePtr Last(const Target& t) {
    return t.Group ? t.Group->State().Members.back() : t.Layer->Shapes().back();
  }

  StandinShapePtr Group(pugi::xml_node n, const Style& st, const Ctx& ctx) {
    StandinShapeState s;
    s.Type = HostShapeKind::Group;
    s.Name = NameOf(n, ctx);
    s.EffectCount = EffectCountOf(n);
    s.TransparencyPct = static_cast<int>(std::lround((1 - st.Opacity) * 100));
    if (st.Mask) ++notes_.Masks;
    if (st.Filter) ++notes_.Filters;
    if (st.Blend) ++notes_.BlendModes;
    Rotation(s, n);
    return NewShape(std::move(s), ctx);
  }

  // Places a group built aside; another program's group that holds
  // nothing is left out.
  static void Place(const StandinShapePtr& g, const Target& into, bool keepEmpty) {
    if (g->State().Members.empty() && !keepEmpty) return;
    Attach(g, into);
  }

  // A nested svg (or a symbol or svg that a use shows, width and height
  // given by it when >= 0): a group mapping its viewBox onto its viewport,
  // its content clipped to the viewport unless its overflow is visible.
  void ViewportGroup(pugi::xml_node n, const Style& st, const Affine& toPage, const Ctx& ctx, const Target& into,
                     double useW, double useH, double x = 0, double y = 0) {
    const bool symbol = Local(n) == "symbol";
    if (!symbol) {
      x = Attr(n, "x", 0, ctx.VP, st);
      y = Attr(n, "y", 1, ctx.VP, st);
    }
    double w = useW >= 0 ? useW : Attr(n, "width", 0, ctx.VP, st, ctx.VP.W);
    double h = useH >= 0 ? useH : Attr(n, "height", 1, ctx.VP, st, ctx.VP.H);
    if (!(w > 0) || !(h > 0)) return;
    Affine inside = Affine::Translate(x, y);
    Viewport vp{w, h};
    if (pugi::xml_attribute vb = n.attribute("viewBox")) {
      NumberReader r(vb.value());
      double v[4];
      bool ok = true;
      try {
        for (double& c : v) c = r.Number();
      } catch (const BadFile&) {
        ok = false;
      }
      if (ok && r.AtEnd() && v[2] > 0 && v[3] > 0) {
        inside = ViewBoxMap(v[0], v[1], v[2], v[3], x, y, w, h, n.attribute("preserveAspectRatio").value());
        vp = {v[2], v[3]};
      } else if (ok && r.AtEnd()) {
        return;  // an empty viewBox shows nothing
      }
    }
    const StandinShapePtr g = Group(n, st, ctx);
    Ctx inner = ctx;
    inner.ToPage = inside.Then(toPage);
    inner.Parent = &st;
    inner.VP = vp;
    inner.Depth = ctx.Depth + 1;
    if (st.OverflowVisible) {
      inner.Into = {ctx.Into.Layer, g};
      for (pugi::xml_node c : n.children()) Visit(c, inner);
    } else {
      StandinShapeState holderState;
      holderState.Type = HostShapeKind::Group;
      const StandinShapePtr holder = NewShape(std::move(holderState), ctx);
      inner.Into = {ctx.Into.Layer, holder};
      for (pugi::xml_node c : n.children()) Visit(c, inner);
      auto& members = holder->BuildState().Members;
      if (!members.empty()) {
        CurveData frame = standin::RectangleCurve(w, h, Affine{1, 0, 0, -1, x, y + h}.Then(toPage));
        ClipMembers(members, AreaOf(frame, true));
        for (const StandinShapePtr& m : std::vector<StandinShapePtr>(members)) Attach(m, {ctx.Into.Layer, g});
      }
    }
    Place(g, into, false);
  }

  // A use: a copy of the element it names, moved by its x and y, styled as
  // if it were the use's child.
  void Use(pugi::xml_node n, const Style& st, const Affine& toPage, const Ctx& ctx, const Target& into) {
    const pugi::xml_node target = Href(n);
    if (!target || target.type() != pugi::node_element) return;
    // A use inside what it copies would copy itself without end.
    for (pugi::xml_node p = n; p; p = p.parent())
      if (p == target) return;
    if (!expanding_.insert(target.internal_object()).second) return;
    const double x = Attr(n, "x", 0, ctx.VP, st), y = Attr(n, "y", 1, ctx.VP, st);
    const double w = Attr(n, "width", 0, ctx.VP, st, -1), h = Attr(n, "height", 1, ctx.VP, st, -1);
    Ctx inner = ctx;
    inner.Parent = &st;
    inner.Depth = ctx.Depth + 1;
    inner.InClone = true;
    // Inside, context-fill and context-stroke are the use's paints.
    const auto context = [&](const Paint& p) {
      if (p.Kind == PaintKind::CurrentColor) return Paint{PaintKind::Color, st.Color, {}};
      if (p.Kind == PaintKind::ContextFill) return ctx.ContextFill;
      if (p.Kind == PaintKind::ContextStroke) return ctx.ContextStroke;
      return p;
    };
    inner.ContextFill = context(st.Fill);
    inner.ContextStroke = context(st.Stroke);
    StandinShapeState holderState;
    holderState.Type = HostShapeKind::Group;
    const StandinShapePtr holder = NewShape(std::move(holderState), ctx);
    inner.Into = {ctx.Into.Layer, holder};
    const std::string kind = Local(target);
    if (kind == "symbol") {
      const Style ts = Computed(target, st, ctx.VP);
      if (ts.Display)
        ViewportGroup(target, ts, toPage, inner, inner.Into, w >= 0 ? w : ctx.VP.W, h >= 0 ? h : ctx.VP.H, x, y);
    } else if (kind == "svg") {
      const Style ts = Computed(target, st, ctx.VP);
      if (ts.Display) {
        ViewportGroup(target, ts, Affine::Translate(x, y).Then(toPage), inner, inner.Into, w, h);
      }
    } else {
      inner.ToPage = Affine::Translate(x, y).Then(toPage);
      Visit(target, inner);
    }
    expanding_.erase(target.internal_object());
    auto members = holder->State().Members;
    const std::string name = NameOf(n, ctx);
    if (members.size() == 1) {
      // One shape (or group): it stands for the use, with the use's opacity.
      StandinShapeState& s = members.front()->BuildState();
      s.TransparencyPct = 100 - static_cast<int>(std::lround((100 - s.TransparencyPct) * st.Opacity));
      if (!name.empty()) s.Name = name;
      if (st.Mask) ++notes_.Masks;
      if (st.Filter) ++notes_.Filters;
      Attach(members.front(), into);
      return;
    }
    const StandinShapePtr g = Group(n, st, ctx);
    for (const StandinShapePtr& m : members) Attach(m, {ctx.Into.Layer, g});
    Place(g, into, false);
  }

  // ---- Clipping ---------------------------------------------------------------------------

  // The area of a clipPath for an element whose user space toPage maps;
  // its shapes (built) give the box for objectBoundingBox units. No value
  // for a clip path that refers to itself (it is left out, as renderers
  // do).
  std::optional<Polygons> ClipRegion(pugi::xml_node clip, const Affine& toPage,
                                     const std::vector<StandinShapePtr>& shapes, const Ctx& ctx, int depth) {
    if (depth > 8 || !expanding_.insert(clip.internal_object()).second) return std::nullopt;
    Affine base = toPage;
    if (std::string_view(clip.attribute("clipPathUnits").value()) == "objectBoundingBox") {
      Box b;
      try {
        const Affine back = Inverse(toPage);
        for (const StandinShapePtr& s : shapes) {
          std::vector<StandinShapePtr> leaves;
          s->CollectLeaves(leaves);
          if (leaves.empty()) leaves.push_back(s);
          for (const StandinShapePtr& leaf : leaves) {
            CurveData c = leaf->OutlineCurveMM();
            c.Transform(back);
            b.Add(c.Bounds());
          }
        }
      } catch (const BadFile&) {
      }
      if (b.Empty() || !(b.Right > b.Left) || !(b.Top > b.Bottom)) {
        expanding_.erase(clip.internal_object());
        return Polygons{};  // a box without area clips everything away
      }
      base = Affine{b.Right - b.Left, 0, 0, b.Top - b.Bottom, b.Left, b.Bottom}.Then(toPage);
    }
    const Affine clipMap = TransformOf(clip, base);
    const Style& cs = TreeStyle(clip);
    std::vector<Polygons> areas;
    for (pugi::xml_node c : clip.children()) {
      if (c.type() != pugi::node_element) continue;
      std::string name = Local(c);
      pugi::xml_node shape = c;
      Affine map = TransformOf(c, clipMap);
      Style st = Computed(c, cs, ctx.VP);
      if (name == "use") {
        shape = Href(c);
        if (!shape || Local(shape) == "use") continue;
        map = Affine::Translate(Attr(c, "x", 0, ctx.VP, st), Attr(c, "y", 1, ctx.VP, st)).Then(map);
        name = Local(shape);
        st = Computed(shape, st, ctx.VP);
        map = TransformOf(shape, map);
      }
      if (!st.Display || !st.Visible) continue;
      if (name != "rect" && name != "circle" && name != "ellipse" && name != "line" && name != "polyline" &&
          name != "polygon" && name != "path" && name != "text")
        continue;
      Ctx inner = ctx;
      inner.InClone = true;
      Notes saved = notes_;
      const auto states = Leaves(shape, name, st, map, inner);
      notes_ = saved;  // the clip's own paint is not drawn
      std::vector<Polygons> parts;
      for (const StandinShapeState& s : states) {
        const StandinShapePtr leaf = NewShape(s, ctx);
        parts.push_back(AreaOf(leaf->OutlineCurveMM(), st.ClipNonZero));
      }
      Polygons area = UnionOf(parts);
      if (st.ClipPath) {
        std::vector<StandinShapePtr> none;
        if (const auto own = ClipRegion(st.ClipPath, TransformOf(c, clipMap), none, ctx, depth + 1))
          area = IntersectionOf(area, *own);
      }
      areas.push_back(std::move(area));
    }
    Polygons region = UnionOf(areas);
    if (cs.ClipPath)
      if (const auto own = ClipRegion(cs.ClipPath, toPage, shapes, ctx, depth + 1))
        region = IntersectionOf(region, *own);
    expanding_.erase(clip.internal_object());
    return region;
  }

  void ClipMembers(std::vector<StandinShapePtr>& members, const Polygons& region) {
    std::vector<StandinShapePtr> kept;
    for (const StandinShapePtr& m : members) {
      StandinShapeState& s = m->BuildState();
      if (s.Type == HostShapeKind::Group) {
        ClipMembers(s.Members, region);
        if (!s.Members.empty()) kept.push_back(m);
        continue;
      }
      if (ClipLeaf(m, region)) kept.push_back(m);
    }
    members = std::move(kept);
  }

  // Clips one shape; false when nothing of it is left.
  bool ClipLeaf(const StandinShapePtr& shape, const Polygons& region) {
    StandinShapeState& s = shape->BuildState();
    const bool picture = s.Type == HostShapeKind::Bitmap;
    const CurveData geometry = picture ? standin::RectangleCurve(s.Width, s.Height, s.Matrix) : shape->OutlineCurveMM();
    // How far the outline's ink reaches beyond the geometry: square ends
    // and mitred corners reach further than half its width.
    double reach = 1;
    if (s.Outline.LineCap == StandinOutlineValue::SquareCap) reach = std::sqrt(2.0);
    if (s.Outline.LineJoin == StandinOutlineValue::MiterJoin) reach = std::max(reach, s.Outline.MiterLimit);
    const double margin = s.Outline.Visible ? s.Outline.WidthMM / 2 * reach : 0;
    const bool filled = s.Fill.Filled() || !s.Outline.Visible || picture;
    const bool nonZero = s.FillRule == StandinShapeState::kNonZeroFillRule || s.Type == HostShapeKind::Text;
    if (s.Outline.Visible && s.Outline.WidthMM > 0 && !picture) {
      const ClipResult placed = Placement(geometry, margin, region);
      if (placed != ClipResult::Cut) return placed == ClipResult::Inside;
      const bool text = s.Type == HostShapeKind::Text;
      if (!ClipOutlined(shape, geometry, nonZero, region)) return false;
      if (text) ++notes_.ClippedTexts;
      return true;
    }
    CurveData cut;
    const ClipResult r = Clip(geometry, filled, nonZero, margin, region, cut);
    if (r == ClipResult::Inside) return true;
    if (r == ClipResult::Outside) return false;
    if (picture) {
      ++notes_.UnclippedPictures;
      return true;
    }
    if (s.Type == HostShapeKind::Text) ++notes_.ClippedTexts;
    s.Type = HostShapeKind::Curve;
    s.Curve = std::move(cut);
    s.Matrix = Affine{};
    s.Width = s.Height = 0;
    s.Text.clear();
    s.FontName.clear();
    s.FontSizePt = 0;
    s.Alignment = HostTextAlign::None;
    s.Paragraph = false;
    s.FillRule = StandinShapeState::kHostFillRule;
    return true;
  }

  // A clipped shape with an outline: what shows of its fill, and what
  // shows of its outline as an area of the outline's colour (the outline
  // widened, then clipped, as renderers draw it). A shape with both becomes
  // a group of the two under its name. False when nothing is left.
  bool ClipOutlined(const StandinShapePtr& shape, const CurveData& geometry, bool nonZero, const Polygons& region) {
    StandinShapeState& s = shape->BuildState();
    const StandinOutlineValue& o = s.Outline;
    const Polygons fill = s.Fill.Filled() ? IntersectionOf(AreaOf(geometry, nonZero), region) : Polygons{};
    const Polygons stroke = IntersectionOf(
        StrokeArea(geometry, {o.WidthMM, o.LineCap, o.LineJoin, o.MiterLimit, o.DashesMM, o.DashOffsetMM}), region);
    if (fill.empty() && stroke.empty()) return false;
    const auto piece = [&](const Polygons& area, bool outline) {
      StandinShapeState p;
      p.Type = HostShapeKind::Curve;
      p.Curve = CurveOf(area);
      p.Alive = true;
      p.Layer = s.Layer;
      p.Outline.Visible = false;
      if (outline) {
        p.Fill.SetUniform(o.Color);
        p.FillOpacity = s.OutlineOpacity;
      } else {
        p.Fill = s.Fill;
        p.FillOpacity = s.FillOpacity;
      }
      return p;
    };
    StandinShapeState whole;
    if (fill.empty() || stroke.empty()) {
      whole = piece(fill.empty() ? stroke : fill, fill.empty());
    } else {
      whole.Type = HostShapeKind::Group;
      whole.Alive = true;
      whole.Layer = s.Layer;
      whole.Group = s.Group;
      for (bool outline : {false, true}) {
        StandinShapeState p = piece(outline ? stroke : fill, outline);
        p.Group = shape;
        whole.Members.push_back(std::make_shared<StandinShape>(doc_, std::move(p)));
      }
    }
    whole.Name = s.Name;
    whole.Group = s.Group;
    whole.TransparencyPct = s.TransparencyPct;
    whole.EffectCount = s.EffectCount;
    whole.RotationDeg = s.RotationDeg;
    whole.RotationCenter = s.RotationCenter;
    whole.Link = s.Link;
    s = std::move(whole);
    return true;
  }

  // ---- Live effects, selected nodes and arrow heads of this host ------------------

  // Markers other than this host's arrow heads (which come back from its
  // own attributes).
  bool ForeignMarkers(pugi::xml_node n, const Style& st) const {
    return (st.MarkerStart && !Z(n, "start-arrow")) || st.MarkerMid || (st.MarkerEnd && !Z(n, "end-arrow"));
  }

  // What this host keeps of a shape beyond its look: the arrow heads at its
  // outline's ends, a curve's selected nodes (counted through the curve
  // from 1; numbers beyond it are passed over).
  void OwnExtras(StandinShapeState& s, pugi::xml_node n) const {
    const auto arrow = [&](const char* name) {
      const char* text = Z(n, name);
      if (!text) return 0;
      const double v = ParseNumber(text, "arrow head");
      return v >= 1 && v <= kStandinArrowHeadCount && v == std::floor(v) ? static_cast<int>(v) : 0;
    };
    s.Outline.StartArrow = arrow("start-arrow");
    s.Outline.EndArrow = arrow("end-arrow");
    const auto setting = [&](const char* name, int& value) {
      if (const char* flag = Z(n, name)) {
        const double v = ParseNumber(flag, "outline setting");
        if (v == std::floor(v) && std::abs(v) <= 1e6) value = static_cast<int>(v);
      }
    };
    setting("outline-flag27", s.Outline.Flag27);
    setting("outline-flag29", s.Outline.Flag29);
    const char* selected = Z(n, "selected-nodes");
    if (!selected || s.Type != HostShapeKind::Curve) return;
    std::vector<NodeData*> nodes;
    for (SubPathData& sp : s.Curve.SubPaths)
      for (NodeData& node : sp.Nodes) nodes.push_back(&node);
    NumberReader r(selected);
    while (!r.AtEnd()) {
      const double k = r.Number();
      if (k >= 1 && k <= static_cast<double>(nodes.size()) && k == std::floor(k))
        nodes[static_cast<size_t>(k) - 1]->Selected = true;
    }
  }

  // A group that is a linear dimension (a value that cannot be read leaves
  // a plain group).
  void NoteDimension(pugi::xml_node n, const StandinShapePtr& group) {
    const char* value = Z(n, "dimension");
    if (!value || group->State().Type != HostShapeKind::Group) return;
    const char* prefix = Z(n, "dimension-prefix");
    const char* suffix = Z(n, "dimension-suffix");
    group->BuildState().Dimension = ParseDimensionAttribute(value, prefix ? prefix : "", suffix ? suffix : "");
    if (!group->State().Dimension) ++notes_.BadValues;
  }

  // A live effect's group names its control by the number the control
  // carries; the links are made once every shape is read.
  void NoteEffectLink(pugi::xml_node n, const StandinShapePtr& shape) {
    if (const char* id = Z(n, "effect-id")) controls_[id] = shape;
    const char* kind = Z(n, "effect");
    const char* control = Z(n, "control");
    if (!kind || !control || shape->State().Type != HostShapeKind::Group) return;
    const std::string k = kind;
    if (k != "contour" && k != "extrude") return;
    effectGroups_.push_back({shape, k == "extrude" ? StandinEffectKind::Extrude : StandinEffectKind::Contour, control});
  }

  void ResolveEffectLinks() {
    for (const auto& link : effectGroups_) {
      const auto it = controls_.find(link.Control);
      if (it == controls_.end() || it->second == link.Group || !it->second->State().Alive || !link.Group->State().Alive)
        continue;
      link.Group->BuildState().EffectKind = link.Kind;
      link.Group->BuildState().EffectOf = it->second;
      it->second->BuildState().EffectGroups.push_back(link.Group);
    }
  }

  struct EffectLink {
    StandinShapePtr Group;
    StandinEffectKind Kind;
    std::string Control;
  };
  std::map<std::string, StandinShapePtr> controls_;
  std::vector<EffectLink> effectGroups_;

  static constexpr const char* kSvgUri = "http://www.w3.org/2000/svg";

  std::string baseFolder_;
  std::string rootNamespace_;
  std::unordered_map<const void*, std::string> names_;
  std::unordered_map<const void*, Style> treeStyles_;
  const Style* rootStyle_ = nullptr;
  Viewport rootViewport_;  // for vw, vh, vmin and vmax
  std::string z_;
  std::unordered_map<std::string, pugi::xml_node> ids_;
  StyleSheet sheet_;
  Notes notes_;
  std::unordered_set<const void*> expanding_;
  pugi::xml_node wrapper_;   // this host's group round a kept element, while it is read
  // Patterns read once for all the shapes they fill: the elements they
  // keep, and their tiles by pattern and viewport.
  struct TileKey {
    const void* Pattern;
    double W, H;
    bool operator<(const TileKey& o) const { return std::tie(Pattern, W, H) < std::tie(o.Pattern, o.W, o.H); }
  };
  std::unordered_map<const void*, std::string> patternDefinitions_;
  std::map<TileKey, std::vector<StandinShapePtr>> tiles_;
  double pageHeight_ = 297;  // of the page being read
  size_t visits_ = 0, visitLimit_ = 0;
  std::shared_ptr<StandinDocument> doc_;
  std::shared_ptr<StandinLayer> active_;
  std::map<const StandinPage*, std::shared_ptr<StandinLayer>> looseLayers_;
};

}  // namespace

std::shared_ptr<StandinDocument> ReadDocument(const pugi::xml_document& xml, const std::string& baseFolder) {
  Reader reader(baseFolder);
  return reader.Document(xml);
}

}  // namespace zelk::svg
