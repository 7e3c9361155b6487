/*
 * Turns gradient and pattern fills into elements under one defs node and answers with the
 * url(#...) reference for a shape; it also serializes pugixml trees and checks ids. Keep has to
 * accept a pattern before Pattern will write it, while Fountain needs no such step. Both build
 * their element without an id, look up its text in gradients_, and add a copy under a new id only
 * when that text is new, so equal fills share one definition. Finish comes last.
 */
#include "platform/standin/StandinSvgPaint.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <sstream>

#include "platform/standin/StandinSvgParse.h"

namespace zelk::svg {

using standin::Affine;
using standin::Box;

namespace {

// The buffer fits #, six digits and the terminator, so each part has to lie in 0 to 255; 255, 128,
// 0 gives #ff8000.
std::string Hex(int r, int g, int b) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", r, g, b);
  return buf;
}

std::string Matrix(const Affine& m) {
  return "matrix(" + Num(m.A) + " " + Num(m.B) + " " + Num(m.C) + " " + Num(m.D) + " " + Num(m.E) + " " + Num(m.F) +
         ")";
}

// Appends without looking for an attribute of the same name, so each name may be set only once per
// node.
void Set(pugi::xml_node n, const char* name, const std::string& value) { n.append_attribute(name) = value.c_str(); }

// Whether two boxes agree to within a billionth of their size.
bool SameBox(const Box& a, const Box& b) {
  if (a.Empty() || b.Empty()) return false;
  const double size = std::max({a.Right - a.Left, a.Top - a.Bottom, 1e-300});
  // The larger side sets the tolerance: a box 200 wide and 100 high may be off by 2e-7 at each
  // edge, which absorbs rounding from the mapping.
  const double eps = 1e-9 * size;
  return std::abs(a.Left - b.Left) <= eps && std::abs(a.Right - b.Right) <= eps &&
         std::abs(a.Bottom - b.Bottom) <= eps && std::abs(a.Top - b.Top) <= eps;
}

// Raw output adds no indentation or line breaks, so equal trees give equal strings; the text
// serves as a lookup key and for comparing definitions.
std::string Text(pugi::xml_node n) { return XmlText(n, "", pugi::format_raw); }

// pugixml answers an allocation that fails with an empty node and goes on,
// so that a drawing written under a shortage of memory would lose elements
// without a word; here it throws std::bad_alloc, and the save fails whole.
void* AllocateOrThrow(size_t size) {
  if (void* block = std::malloc(size)) return block;
  throw std::bad_alloc();
}
// Runs during static initialization, since pugixml wants its memory functions set before it
// allocates, and holds for all use of that library in the process. The comma lets a void call
// initialize a constant.
[[maybe_unused]] const bool kAllocationsThrow = (pugi::set_memory_management_functions(AllocateOrThrow, std::free), true);

struct StringWriter final : pugi::xml_writer {
  std::string text;
  void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

}  // namespace

// Saving a document puts an XML declaration in front if it has none, unless the flags forbid it;
// printing a node, as the overload below does, adds none.
std::string XmlText(const pugi::xml_document& document, const char* indent, unsigned flags) {
  StringWriter out;
  document.save(out, indent, flags, pugi::encoding_utf8);
  return std::move(out.text);
}

std::string XmlText(const pugi::xml_node& node, const char* indent, unsigned flags) {
  StringWriter out;
  node.print(out, indent, flags, pugi::encoding_utf8);
  return std::move(out.text);
}

bool IsXmlId(std::string_view text) {
  if (text.empty()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Letters, underscores and bytes of UTF-8 sequences may stand anywhere, but digits, - and .
    // only after the first character: a-1 passes, 1a does not.
    const bool start = std::isalpha(c) || c == '_' || c >= 0x80;
    if (!start && (i == 0 || !(std::isdigit(c) || c == '-' || c == '.'))) return false;
  }
  return true;
}

PaintDefinitions::PaintDefinitions(pugi::xml_node svg, std::string zelk) : svg_(svg), z_(std::move(zelk)) {
  defs_ = svg_.append_child("defs");
}

std::string PaintDefinitions::NewId() {
  std::string id;
  // Skips ids that are already reserved and reserves the one it hands out, so KeepElements will
  // refuse a later element that carries it.
  do id = "zelk-fill-" + std::to_string(++next_);
  while (reserved_.count(id));
  reserved_.insert(id);
  return id;
}

bool PaintDefinitions::KeepElements(const std::string& definitions) {
  pugi::xml_document doc;
  // parse_fragment lets the text hold several elements side by side, without a single root.
  if (!doc.load_string(definitions.c_str(), pugi::parse_default | pugi::parse_fragment)) return false;
  // Each element the definitions hold at their top, by its id: the same id
  // must stand for the same element wherever it comes from, and for
  // nothing else of the file.
  std::vector<std::pair<std::string, std::string>> elements;
  for (pugi::xml_node e : doc.children()) {
    const std::string id = e.attribute("id").value();
    if (id.empty()) return false;
    elements.emplace_back(id, Text(e));
  }
  for (const auto& [id, text] : elements) {
    const auto it = keptIds_.find(id);
    // An id kept before passes only with the same text, a new one only if it is not reserved.
    // Nothing is recorded until the checks are through, so a refusal leaves the object as it was.
    if (it != keptIds_.end() ? it->second != text : reserved_.count(id) > 0) return false;
  }
  std::vector<std::string> inner;
  for (pugi::xpath_node x : doc.select_nodes("//*[@id]")) inner.push_back(x.node().attribute("id").value());
  for (const std::string& id : inner)
    if (reserved_.count(id) && !keptIds_.count(id)) return false;
  for (const auto& [id, text] : elements) keptIds_[id] = text;
  reserved_.insert(inner.begin(), inner.end());
  return true;
}

void PaintDefinitions::WriteElements(const std::string& definitions) {
  pugi::xml_document doc;
  doc.load_string(definitions.c_str(), pugi::parse_default | pugi::parse_fragment);
  for (pugi::xml_node c : doc.children())
    if (written_.insert(c.attribute("id").value()).second) defs_.append_copy(c);
}

bool PaintDefinitions::Keep(const StandinPatternValue& p) {
  if (p.Id.empty() || !KeepElements(p.Definitions)) return false;
  // Remembered by address, so the value has to stay in place until Pattern is called with it.
  kept_.insert(&p);
  return true;
}

bool PaintDefinitions::Mapping(const Affine& space, const Affine& written, Affine& out) {
  if (space == written) return false;
  // Leads from the fill's coordinates to the common ones and back into those of the element being
  // written. On false the result is left untouched, and callers go on with their default Affine.
  out = space.Then(Inverse(written));
  return true;
}

std::string PaintDefinitions::Fountain(const StandinFountainValue& f, const Affine& written, const Box& box) {
  if (f.Stops.size() < 2) return "";
  Affine map;
  const bool mapped = Mapping(f.Space, written, map);
  const bool linear = f.Type == StandinFountainValue::Linear;
  pugi::xml_document scratch;
  pugi::xml_node g = scratch.append_child(linear ? "linearGradient" : "radialGradient");
  double x1 = f.X1, y1 = f.Y1, x2 = f.X2, y2 = f.Y2, cx = f.CX, cy = f.CY, r = f.R, fx = f.FX, fy = f.FY, fr = f.FR;
  Affine transform = f.Transform;
  bool boxUnits = f.BoxUnits;
  if (boxUnits) {
    // The box keeps its meaning where the element's coordinates only move
    // and scale those the fill was given in, and the shape's box is still
    // the one the fill was given for; elsewhere the fill is placed in the
    // element's own coordinates.
    Box given;
    given.Add(map.Apply({f.BoxLeft, f.BoxTop}));
    given.Add(map.Apply({f.BoxLeft + f.BoxWidth, f.BoxTop + f.BoxHeight}));
    const bool straight = map.B == 0 && map.C == 0 && map.A > 0 && map.D > 0;
    if (!straight || !SameBox(given, box)) {
      boxUnits = false;
      // Spells out what box units mean: with a box at 10, 20 that is 100 by 50, the point 0.5, 1
      // lands at 60, 70. The fill's own transform comes first, then the box, then the map.
      transform = transform.Then(Affine{f.BoxWidth, 0, 0, f.BoxHeight, f.BoxLeft, f.BoxTop});
      if (mapped) transform = transform.Then(map);
    }
  } else if (mapped) {
    // Only an even scale keeps a circle a circle, so that r can follow. With scale 2 and shift 10,
    // an x1 of 5 becomes 20 and an r of 3 becomes 6.
    if (transform == Affine{} && map.B == 0 && map.C == 0 && map.A > 0 && map.A == map.D) {
      // Moved and evenly scaled: the coordinates themselves follow.
      const auto at = [&map](double& x, double& y) {
        const standin::Pt p = map.Apply({x, y});
        x = p.X;
        y = p.Y;
      };
      at(x1, y1);
      at(x2, y2);
      at(cx, cy);
      at(fx, fy);
      r *= map.A;
      fr *= map.A;
    } else {
      transform = transform.Then(map);
    }
  }
  if (!boxUnits) Set(g, "gradientUnits", "userSpaceOnUse");
  if (!(transform == Affine{})) Set(g, "gradientTransform", Matrix(transform));
  if (f.Spread == StandinFountainValue::Reflect) Set(g, "spreadMethod", "reflect");
  if (f.Spread == StandinFountainValue::Repeat) Set(g, "spreadMethod", "repeat");
  if (linear) {
    Set(g, "x1", Num(x1));
    Set(g, "y1", Num(y1));
    Set(g, "x2", Num(x2));
    Set(g, "y2", Num(y2));
  } else {
    Set(g, "cx", Num(cx));
    Set(g, "cy", Num(cy));
    Set(g, "r", Num(r));
    // SVG takes a missing fx or fy from the centre and a missing fr as 0, so these are written
    // only when they differ.
    if (fx != cx) Set(g, "fx", Num(fx));
    if (fy != cy) Set(g, "fy", Num(fy));
    if (fr != 0) Set(g, "fr", Num(fr));
  }
  for (const StandinGradientStop& s : f.Stops) {
    pugi::xml_node stop = g.append_child("stop");
    Set(stop, "offset", Num(s.Offset));
    int red, green, blue;
    s.Color.ToRGB(red, green, blue);
    Set(stop, "stop-color", Hex(red, green, blue));
    if (s.Opacity != 1) Set(stop, "stop-opacity", Num(s.Opacity));
    // The hex colour cannot carry the CMYK parts, so they go along in an attribute of their own
    // under the z_ prefix.
    if (s.Color.Kind == StandinColorValue::Model::CMYK)
      Set(stop, (z_ + ":stop-cmyk").c_str(),
          std::to_string(s.Color.C) + " " + std::to_string(s.Color.M) + " " + std::to_string(s.Color.Y) + " " +
              std::to_string(s.Color.K));
    if (!s.Color.Name.empty()) Set(stop, (z_ + ":stop-name").c_str(), s.Color.Name);
  }
  const std::string key = Text(g);
  auto [it, added] = gradients_.emplace(key, "");
  if (added) {
    it->second = NewId();
    pugi::xml_node copy = defs_.append_copy(g);
    copy.prepend_attribute("id") = it->second.c_str();
  }
  return "url(#" + it->second + ")";
}

std::string PaintDefinitions::Pattern(const StandinPatternValue& p, const Affine& written) {
  if (!kept_.count(&p)) return "";
  WriteElements(p.Definitions);
  Affine map;
  Affine transform = p.ToSpace;
  if (Mapping(p.Space, written, map)) transform = transform.Then(map);
  // A map that only moves and scales goes into the tile itself, so that
  // renderers draw the tile at the size it shows.
  double x = p.TileX, y = p.TileY, width = p.TileWidth, height = p.TileHeight;
  if (!(transform == Affine{}) && transform.B == 0 && transform.C == 0 && transform.A > 0 && transform.D > 0) {
    // With scale 2 and shift 10, a tile at 5 that is 20 wide moves to 20 and becomes 40 wide. The
    // transform is cleared afterwards, or it would apply twice.
    x = transform.A * x + transform.E;
    y = transform.D * y + transform.F;
    width *= transform.A;
    height *= transform.D;
    transform = {};
  }
  pugi::xml_document scratch;
  pugi::xml_node w = scratch.append_child("pattern");
  Set(w, (z_ + ":pattern").c_str(), "1");
  // This element has no children, so SVG draws those of the pattern it refers to, while the
  // attributes set here take precedence.
  Set(w, "xlink:href", "#" + p.Id);
  Set(w, "patternUnits", "userSpaceOnUse");
  Set(w, "x", Num(x));
  Set(w, "y", Num(y));
  Set(w, "width", Num(width));
  Set(w, "height", Num(height));
  // The viewBox stays in the content's units even if the tile was scaled above; without a kept
  // aspect ratio the content stretches to fill the tile.
  Set(w, "viewBox", Num(p.ViewX) + " " + Num(p.ViewY) + " " + Num(p.ViewWidth) + " " + Num(p.ViewHeight));
  Set(w, "preserveAspectRatio", "none");
  if (!(transform == Affine{})) Set(w, "patternTransform", Matrix(transform));
  const std::string key = Text(w);
  auto [it, added] = gradients_.emplace(key, "");
  if (added) {
    it->second = NewId();
    pugi::xml_node copy = defs_.append_copy(w);
    copy.prepend_attribute("id") = it->second.c_str();
  }
  return "url(#" + it->second + ")";
}

void PaintDefinitions::Finish() {
  // Once removed, defs_ no longer names a node of the document, so no fill may be written after
  // this.
  if (!defs_.first_child()) svg_.remove_child(defs_);
}

}  // namespace zelk::svg
