#include "platform/standin/StandinCmx.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <tuple>

namespace zelk {

namespace {

using standin::CurveData;
using standin::SubPathData;

constexpr double kUnitsPerMM = 10000.0;

// Command codes.
constexpr int kBeginPage = 9;
constexpr int kEndPage = 10;
constexpr int kEndGroup = 51;
constexpr int kPolyCurve = 67;
constexpr int kRectangle = 68;
constexpr int kAddGlobalTransform = 94;
constexpr int kRestoreLastGlobalTransform = 95;
constexpr int kBeginGroup = 104;

// Colour models.
constexpr int kModelCMYK = 2;  // components 0..100
constexpr int kModelRGB = 5;

constexpr int kEndTag = 255;

// Master index record ids.
constexpr int kPageIndexId = 2;
constexpr int kOutlineTableId = 15;
constexpr int kPenTableId = 19;
constexpr int kColorTableId = 21;

// A growing little-endian byte buffer.
class Bytes {
 public:
  void U8(int v) { data_.push_back(static_cast<char>(v & 0xFF)); }
  void U16(int v) {
    U8(v);
    U8(v >> 8);
  }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<int>(v >> (8 * i)));
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    U32(static_cast<uint32_t>(bits));
    U32(static_cast<uint32_t>(bits >> 32));
  }
  void Text(const std::string& s, size_t width) {
    for (size_t i = 0; i < width; ++i) U8(i < s.size() ? s[i] : 0);
  }
  void Append(const Bytes& b) { data_ += b.data_; }

  void PatchU16(size_t at, int v) {
    data_[at] = static_cast<char>(v & 0xFF);
    data_[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  }
  void PatchU32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) data_[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }

  // A tag: its id and a size patched by EndTag. A tag longer than a 16-bit
  // size can say (only a long point list) carries 0xFFFF; readers find its
  // end from its contents.
  size_t BeginTag(int id) {
    const size_t start = Size();
    U8(id);
    U16(0);
    return start;
  }
  void EndTag(size_t start) { PatchU16(start + 1, static_cast<int>(std::min<size_t>(Size() - start, 0xFFFF))); }

  // A chunk: four-character id and a 32-bit size patched by EndChunk,
  // padded to an even length as RIFF wants.
  size_t BeginChunk(const char* id) {
    const size_t start = Size();
    Text(id, 4);
    U32(0);
    return start;
  }
  void EndChunk(size_t start) {
    PatchU32(start + 4, static_cast<uint32_t>(Size() - start - 8));
    if (Size() % 2 != 0) U8(0);
  }

  size_t Size() const { return data_.size(); }
  const std::string& Data() const { return data_; }

 private:
  std::string data_;
};

int32_t Units(double mm) {
  const double v = std::round(mm * kUnitsPerMM);
  if (!(v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()))
    throw HostError("A shape lies too far out to be exported.");
  return static_cast<int32_t>(v);
}

struct UnitPoint {
  int32_t X = 0, Y = 0;
  int Type = 0;
};

// The reference tables, filled while the pages are written.
class Tables {
 public:
  int Color(const StandinColorValue& c) {
    const Key key = c.Kind == StandinColorValue::Model::CMYK
                        ? Key{kModelCMYK, c.C, c.M, c.Y, c.K}
                        : Key{kModelRGB, c.R, c.G, c.B, 0};
    return IndexOf(colors_, key);
  }
  int Outline(const StandinOutlineValue& o) {
    const int color = Color(o.Color);
    const int pen = IndexOf(pens_, Units(o.WidthMM));
    return IndexOf(outlines_, std::pair{color, pen});
  }

  void WriteColors(Bytes& b) const {
    const size_t chunk = b.BeginChunk("rclr");
    b.U16(static_cast<int>(colors_.size()));
    for (const Key& k : Ordered(colors_)) {
      const int model = std::get<0>(k);
      size_t t = b.BeginTag(1);
      b.U8(model);
      b.U8(0);  // palette type
      b.EndTag(t);
      t = b.BeginTag(2);
      b.U8(std::get<1>(k));
      b.U8(std::get<2>(k));
      b.U8(std::get<3>(k));
      if (model == kModelCMYK) b.U8(std::get<4>(k));
      b.EndTag(t);
      b.U8(kEndTag);
    }
    b.EndChunk(chunk);
  }
  void WritePens(Bytes& b) const {
    const size_t chunk = b.BeginChunk("rpen");
    b.U16(static_cast<int>(pens_.size()));
    for (int32_t width : Ordered(pens_)) {
      const size_t t = b.BeginTag(1);
      b.I32(width);
      b.U16(100);  // aspect, percent
      b.I32(0);    // angle
      b.U16(1);    // matrix kind: identity
      b.EndTag(t);
      b.U8(kEndTag);
    }
    b.EndChunk(chunk);
  }
  void WriteOutlines(Bytes& b) const {
    const size_t chunk = b.BeginChunk("rotl");
    b.U16(static_cast<int>(outlines_.size()));
    for (const auto& [color, pen] : Ordered(outlines_)) {
      const size_t t = b.BeginTag(1);
      b.U16(1);  // line style: solid
      b.U16(1);  // screen
      b.U16(color);
      b.U16(0);  // arrowheads: none
      b.U16(pen);
      b.U16(0);  // dot-dash: none
      b.EndTag(t);
      b.U8(kEndTag);
    }
    b.EndChunk(chunk);
  }

 private:
  using Key = std::tuple<int, int, int, int, int>;

  // 1-based index of the key, added at the end when new. The tables are
  // indexed by 16-bit signed numbers.
  template <class K>
  static int IndexOf(std::map<K, int>& table, const K& key) {
    auto it = table.find(key);
    if (it != table.end()) return it->second;
    if (table.size() >= 32767) throw HostError("Too many colours or outlines to export.");
    const int index = static_cast<int>(table.size()) + 1;
    table.emplace(key, index);
    return index;
  }
  template <class K>
  static std::vector<K> Ordered(const std::map<K, int>& table) {
    std::vector<K> out(table.size());
    for (const auto& [key, index] : table) out[static_cast<size_t>(index - 1)] = key;
    return out;
  }

  std::map<Key, int> colors_;
  std::map<int32_t, int> pens_;
  std::map<std::pair<int, int>, int> outlines_;
};

class Writer {
 public:
  std::string File(const std::vector<std::vector<StandinShapePtr>>& pages) {
    Bytes f;
    f.Text("RIFF", 4);
    f.U32(0);
    f.Text("CMX1", 4);
    const size_t cont = f.BeginChunk("cont");
    f.Text("Zelk stand-in host", 32);
    f.Text("Linux", 16);
    f.Text("2", 4);  // byte order: little-endian
    f.Text("4", 2);  // coordinate size
    f.Text("2", 4);  // major version
    f.Text("0", 4);  // minor version
    f.U16(35);       // unit: millimetres
    f.F64(1e-7);     // metres per file unit
    f.U32(0);        // options
    f.U32(0);        // foreign key
    f.U32(0);        // capability
    const size_t indexField = f.Size();
    f.U32(0);  // master index offset
    f.U32(0);  // info section
    f.U32(0);  // thumbnail
    const size_t boxField = f.Size();
    for (int i = 0; i < 4; ++i) f.I32(0);
    const size_t tallyField = f.Size();
    f.U32(0);
    f.Text("", 64);  // reserved
    f.EndChunk(cont);

    std::vector<uint32_t> pageOffsets;
    int pageNumber = 0;
    for (const auto& shapes : pages) {
      ++pageNumber;
      if (shapes.empty()) continue;
      pageOffsets.push_back(static_cast<uint32_t>(f.Size()));
      const size_t chunk = f.BeginChunk("page");
      Bytes begin;
      const size_t t = begin.BeginTag(1);
      begin.U16(pageNumber);
      begin.U32(0);  // flags
      begin.EndTag(t);
      begin.U8(kEndTag);
      Command(f, kBeginPage, begin);
      for (const auto& s : shapes) Shape(f, *s);
      Command(f, kEndPage, EndOnly());
      f.EndChunk(chunk);
    }

    const uint32_t colorsAt = static_cast<uint32_t>(f.Size());
    tables_.WriteColors(f);
    const uint32_t pensAt = static_cast<uint32_t>(f.Size());
    tables_.WritePens(f);
    const uint32_t outlinesAt = static_cast<uint32_t>(f.Size());
    tables_.WriteOutlines(f);

    const uint32_t pageIndexAt = static_cast<uint32_t>(f.Size());
    size_t chunk = f.BeginChunk("ixpg");
    f.U16(static_cast<int>(pageOffsets.size()));
    for (uint32_t offset : pageOffsets) {
      f.U16(12);  // bytes that follow in this record
      f.U32(offset);
      f.U32(0);  // layer table
      f.U32(0);  // thumbnail
    }
    f.EndChunk(chunk);

    const uint32_t masterAt = static_cast<uint32_t>(f.Size());
    chunk = f.BeginChunk("ixmr");
    f.U16(1);  // master id
    f.U16(6);  // record size
    f.U16(4);
    for (const auto& [id, offset] : {std::pair{kPageIndexId, pageIndexAt},
                                     std::pair{kOutlineTableId, outlinesAt},
                                     std::pair{kPenTableId, pensAt},
                                     std::pair{kColorTableId, colorsAt}}) {
      f.U16(id);
      f.U32(offset);
    }
    f.EndChunk(chunk);

    if (f.Size() > std::numeric_limits<uint32_t>::max()) throw HostError("The export is too large.");
    f.PatchU32(4, static_cast<uint32_t>(f.Size() - 8));
    f.PatchU32(indexField, masterAt);
    if (!box_.Empty()) {
      f.PatchU32(boxField, static_cast<uint32_t>(Units(box_.Left)));
      f.PatchU32(boxField + 4, static_cast<uint32_t>(Units(box_.Top)));
      f.PatchU32(boxField + 8, static_cast<uint32_t>(Units(box_.Right)));
      f.PatchU32(boxField + 12, static_cast<uint32_t>(Units(box_.Bottom)));
    }
    f.PatchU32(tallyField, static_cast<uint32_t>(commands_));
    return f.Data();
  }

 private:
  static Bytes EndOnly() {
    Bytes b;
    b.U8(kEndTag);
    return b;
  }

  // Size (16-bit while it fits, else -1 and 32-bit), code, body.
  void Command(Bytes& f, int code, const Bytes& body) {
    const size_t small = 4 + body.Size();
    if (small <= 32767) {
      f.U16(static_cast<int>(small));
    } else {
      if (8 + body.Size() > std::numeric_limits<int32_t>::max()) throw HostError("A shape is too large to export.");
      f.U16(0xFFFF);
      f.U32(static_cast<uint32_t>(8 + body.Size()));
    }
    f.U16(code);
    f.Append(body);
    ++commands_;
  }

  void Attributes(Bytes& b, const StandinShapeState& s) {
    const size_t attr = b.BeginTag(1);
    const bool fill = s.Fill.Uniform, outline = s.Outline.Visible;
    b.U8((fill ? 1 : 0) | (outline ? 2 : 0));
    if (fill) {
      const size_t t = b.BeginTag(1);
      b.U16(1);  // uniform
      const size_t u = b.BeginTag(1);
      b.U16(tables_.Color(s.Fill.Color));
      b.U16(1);  // screen
      b.EndTag(u);
      b.U8(kEndTag);
      b.EndTag(t);
    }
    if (outline) {
      const size_t t = b.BeginTag(2);
      b.U16(tables_.Outline(s.Outline));
      b.EndTag(t);
    }
    b.U8(kEndTag);
    b.EndTag(attr);
  }

  void Shape(Bytes& f, const StandinShape& shape) {
    if (!shape.IsLive()) return;
    const StandinShapeState& s = shape.State();
    switch (s.Type) {
      case HostShapeKind::Group:
        Command(f, kBeginGroup, EndOnly());
        for (const auto& m : s.Members) Shape(f, *m);
        Command(f, kEndGroup, EndOnly());
        return;
      case HostShapeKind::Rectangle:
        if (s.Matrix.B == 0 && s.Matrix.C == 0) {
          Rectangle(f, s);
          return;
        }
        PolyCurve(f, s, shape.OutlineCurveMM());
        return;
      case HostShapeKind::Curve:
      case HostShapeKind::Ellipse:
      case HostShapeKind::Text: PolyCurve(f, s, shape.OutlineCurveMM()); return;
      default: return;  // nothing with an outline to write
    }
  }

  void PolyCurve(Bytes& f, const StandinShapeState& s, const CurveData& curve) {
    std::vector<UnitPoint> points;
    const auto add = [&](double x, double y, int type) {
      points.push_back({Units(x), Units(y), type});
      box_.Add(standin::Pt{x, y});
    };
    for (const SubPathData& sp : curve.SubPaths) {
      if (sp.Nodes.empty()) continue;
      add(sp.Nodes[0].X, sp.Nodes[0].Y, 0x00 | (sp.Nodes[0].Type << 4));
      for (size_t i = 0; i < sp.Segments.size(); ++i) {
        const auto& end = sp.Nodes[sp.EndIndex(i)];
        int role = 0x40;
        if (sp.Segments[i].Type == standin::kCurveSegment) {
          const auto sc = sp.StartControl(i), ec = sp.EndControl(i);
          add(sc.X, sc.Y, 0xC0);
          add(ec.X, ec.Y, 0xC0);
          role = 0x80;
        }
        const bool closing = sp.Closed && i + 1 == sp.Segments.size();
        add(end.X, end.Y, role | (closing ? 0x08 : 0) | (end.Type << 4));
      }
    }
    if (points.empty()) return;
    if (points.size() > 65535) throw HostError("A shape has too many nodes to export.");

    int32_t left = points[0].X, right = left, top = points[0].Y, bottom = top;
    for (const UnitPoint& p : points) {
      left = std::min(left, p.X);
      right = std::max(right, p.X);
      bottom = std::min(bottom, p.Y);
      top = std::max(top, p.Y);
    }
    Bytes b;
    Attributes(b, s);
    size_t t = b.BeginTag(2);
    b.U16(static_cast<int>(points.size()));
    for (const UnitPoint& p : points) {
      b.I32(p.X);
      b.I32(p.Y);
    }
    for (const UnitPoint& p : points) b.U8(p.Type);
    b.EndTag(t);
    t = b.BeginTag(3);
    for (int32_t v : {left, top, right, bottom}) b.I32(v);
    b.EndTag(t);
    b.U8(kEndTag);
    Command(f, kPolyCurve, b);
  }

  // The rectangle (0, 0)-(Width, Height) of its frame, which the transform
  // scales and moves onto the page.
  void Rectangle(Bytes& f, const StandinShapeState& s) {
    const standin::Affine& m = s.Matrix;
    for (standin::Pt p : {standin::Pt{0, 0}, standin::Pt{s.Width, s.Height}}) box_.Add(m.Apply(p));
    Bytes t;
    size_t tag = t.BeginTag(1);
    t.U16(2);  // matrix kind: general
    // Offsets are whole file units, so that the reader's truncation of
    // them changes nothing.
    for (double v : {m.A, m.B, m.C, m.D, static_cast<double>(Units(m.E)), static_cast<double>(Units(m.F))})
      t.F64(v);
    t.EndTag(tag);
    t.U8(kEndTag);
    Command(f, kAddGlobalTransform, t);

    const int32_t w = Units(s.Width), h = Units(s.Height);
    Bytes b;
    Attributes(b, s);
    tag = b.BeginTag(2);
    for (int32_t v : {w / 2, h / 2, w, h}) b.I32(v);  // centre, size
    b.I32(0);  // corner radius
    b.I32(0);  // angle
    for (int32_t v : {0, h, w, 0}) b.I32(v);  // left, top, right, bottom
    b.EndTag(tag);
    b.U8(kEndTag);
    Command(f, kRectangle, b);

    Command(f, kRestoreLastGlobalTransform, EndOnly());
  }

  Tables tables_;
  standin::Box box_;
  long commands_ = 0;
};

}  // namespace

std::string CmxExportBytes(const std::vector<std::vector<StandinShapePtr>>& pages) {
  Writer w;
  return w.File(pages);
}

void WriteCmxFile(const std::vector<std::vector<StandinShapePtr>>& pages, const std::string& path) {
  const std::string bytes = CmxExportBytes(pages);
  namespace fs = std::filesystem;
  const fs::path target(path);
  fs::path temp = target;
  temp += ".zelk-tmp";
  std::error_code ec;
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    const int openError = out ? 0 : errno;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      fs::remove(temp, ec);
      throw HostError("Cannot write the export file " + path +
                      (openError ? ": " + std::generic_category().message(openError) : std::string()) + ".");
    }
  }
  fs::rename(temp, target, ec);
  if (ec) {
    const std::string reason = ec.message();
    fs::remove(temp, ec);
    throw HostError("Cannot write the export file " + path + ": " + reason + ".");
  }
}

}  // namespace zelk
