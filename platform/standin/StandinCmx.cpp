#include "platform/standin/StandinCmx.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <numbers>
#include <tuple>

#include "platform/base/TextUtil.h"
#include "platform/standin/StandinCmxFountain.h"

namespace zelk {

namespace {

using standin::Affine;
using standin::Box;
using standin::CurveData;
using standin::Pt;
using standin::SubPathData;

constexpr double kUnitsPerMM = 10000.0;

// Command codes.
constexpr int kBeginPage = 9;
constexpr int kEndPage = 10;
constexpr int kBeginGroup = 13;
constexpr int kEndGroup = 14;
constexpr int kPolyCurve = 67;
constexpr int kRectangle = 68;

// Colour models.
constexpr int kModelCMYK = 2;  // components 0..100
constexpr int kModelRGB = 5;

constexpr int kEndTag = 255;
constexpr uint32_t kNone = 0xFFFFFFFF;

// Master index record ids.
constexpr int kMasterIndexId = 1;
constexpr int kPageIndexId = 2;
constexpr int kOutlineTableId = 15;
constexpr int kLineStyleTableId = 16;
constexpr int kPenTableId = 19;
constexpr int kColorTableId = 21;

// Node-type bits.
constexpr int kClosedBit = 0x08;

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
  void Truncate(size_t size) { data_.resize(size); }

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

// A box in file units as the file stores it: left, top, right, bottom.
struct UnitBox {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

UnitBox ToUnits(const Box& b) { return {Units(b.Left), Units(b.Top), Units(b.Right), Units(b.Bottom)}; }

void WriteBox(Bytes& b, const UnitBox& box) {
  for (int32_t v : {box.Left, box.Top, box.Right, box.Bottom}) b.I32(v);
}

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

  void WriteOutlines(Bytes& b) const {
    const size_t chunk = b.BeginChunk("rotl");
    b.U16(static_cast<int>(outlines_.size()));
    for (const auto& [color, pen] : Ordered(outlines_)) {
      const size_t t = b.BeginTag(1);
      b.U16(1);  // line style: the solid one of the line-style table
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
  static void WriteLineStyles(Bytes& b) {
    const size_t chunk = b.BeginChunk("rott");
    b.U16(1);
    const size_t t = b.BeginTag(1);
    b.U8(2);  // a solid line
    b.U8(0);  // butt caps, mitred joins
    b.EndTag(t);
    b.U8(kEndTag);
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

// What the commands of one page (or group) counted while they were written.
struct Tally {
  long Commands = 0;
  int Groups = 0;
  Box Bounds;  // millimetres, from the page's centre, round the outlines
};

class Writer {
 public:
  std::string File(const std::vector<CmxExportPage>& pages) {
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
    f.U32(0);      // master index offset
    f.U32(kNone);  // info section
    f.U32(kNone);  // thumbnail
    const size_t boxField = f.Size();
    for (int i = 0; i < 4; ++i) f.I32(0);
    const size_t tallyField = f.Size();
    f.U32(0);
    f.Text("", 64);  // reserved
    f.EndChunk(cont);

    std::vector<uint32_t> pageOffsets;
    Box all;
    long commands = 0;
    int pageNumber = 0;
    for (const CmxExportPage& page : pages) {
      ++pageNumber;
      if (page.Shapes.empty()) continue;
      pageOffsets.push_back(static_cast<uint32_t>(f.Size()));
      const Tally t = Page(f, page, pageNumber);
      all.Add(t.Bounds);
      commands += t.Commands;
    }

    const uint32_t outlinesAt = static_cast<uint32_t>(f.Size());
    tables_.WriteOutlines(f);
    const uint32_t lineStylesAt = static_cast<uint32_t>(f.Size());
    Tables::WriteLineStyles(f);
    const uint32_t pensAt = static_cast<uint32_t>(f.Size());
    tables_.WritePens(f);
    const uint32_t colorsAt = static_cast<uint32_t>(f.Size());
    tables_.WriteColors(f);

    const size_t list = f.BeginChunk("LIST");
    f.Text("indx", 4);
    const uint32_t pageIndexAt = static_cast<uint32_t>(f.Size());
    size_t chunk = f.BeginChunk("ixpg");
    f.U16(static_cast<int>(pageOffsets.size()));
    for (uint32_t offset : pageOffsets) {
      f.U16(16);  // record size
      f.U32(offset);
      f.U32(kNone);  // layer table
      f.U32(kNone);  // thumbnail
      f.U32(kNone);  // reference list
    }
    f.EndChunk(chunk);
    const uint32_t masterAt = static_cast<uint32_t>(f.Size());
    chunk = f.BeginChunk("ixmr");
    f.U16(1);  // master id
    f.U16(6);  // record size
    f.U16(6);
    for (const auto& [id, offset] :
         {std::pair{kMasterIndexId, masterAt}, std::pair{kPageIndexId, pageIndexAt},
          std::pair{kOutlineTableId, outlinesAt}, std::pair{kLineStyleTableId, lineStylesAt},
          std::pair{kPenTableId, pensAt}, std::pair{kColorTableId, colorsAt}}) {
      f.U16(id);
      f.U32(offset);
    }
    f.EndChunk(chunk);
    f.EndChunk(list);

    if (f.Size() > std::numeric_limits<uint32_t>::max()) throw HostError("The export is too large.");
    f.PatchU32(4, static_cast<uint32_t>(f.Size() - 8));
    f.PatchU32(indexField, masterAt);
    if (!all.Empty()) {
      const UnitBox b = ToUnits(all);
      f.PatchU32(boxField, static_cast<uint32_t>(b.Left));
      f.PatchU32(boxField + 4, static_cast<uint32_t>(b.Top));
      f.PatchU32(boxField + 8, static_cast<uint32_t>(b.Right));
      f.PatchU32(boxField + 12, static_cast<uint32_t>(b.Bottom));
    }
    f.PatchU32(tallyField, static_cast<uint32_t>(commands));
    return f.Data();
  }

 private:
  // The page chunk: BeginPage, the shapes, EndPage.
  Tally Page(Bytes& f, const CmxExportPage& page, int pageNumber) {
    // Coordinates run from the page's centre.
    origin_ = Pt{page.WidthMM / 2, page.HeightMM / 2};
    const size_t chunk = f.BeginChunk("page");
    Bytes begin;
    size_t t = begin.BeginTag(1);
    begin.U16(pageNumber);
    begin.U32(0);  // flags
    const size_t boxAt = begin.Size();
    for (int i = 0; i < 4; ++i) begin.I32(0);
    const size_t endAt = begin.Size();
    begin.U32(0);  // offset of EndPage
    const size_t groupsAt = begin.Size();
    begin.U16(0);
    const size_t tallyAt = begin.Size();
    begin.U32(0);
    begin.EndTag(t);
    t = begin.BeginTag(2);
    begin.U16(1);  // matrix: identity
    begin.EndTag(t);
    t = begin.BeginTag(3);
    begin.U8(0);  // mapping mode
    begin.EndTag(t);
    t = begin.BeginTag(4);
    begin.I32(Units(page.WidthMM));
    begin.I32(Units(page.HeightMM));
    begin.EndTag(t);
    begin.U8(kEndTag);
    const size_t beginAt = Command(f, kBeginPage, begin);

    Tally tally;
    tally.Commands = 1;
    for (const auto& s : page.Shapes) Shape(f, *s, tally);
    const size_t endPageAt = Command(f, kEndPage, Bytes{});
    ++tally.Commands;

    // The body starts after the command's size and code.
    const size_t body = beginAt + 4;
    if (!tally.Bounds.Empty()) {
      const UnitBox b = ToUnits(tally.Bounds);
      f.PatchU32(body + boxAt, static_cast<uint32_t>(b.Left));
      f.PatchU32(body + boxAt + 4, static_cast<uint32_t>(b.Top));
      f.PatchU32(body + boxAt + 8, static_cast<uint32_t>(b.Right));
      f.PatchU32(body + boxAt + 12, static_cast<uint32_t>(b.Bottom));
    }
    f.PatchU32(body + endAt, static_cast<uint32_t>(endPageAt));
    f.PatchU16(body + groupsAt, std::min(tally.Groups, 0xFFFF));
    f.PatchU32(body + tallyAt, static_cast<uint32_t>(tally.Commands));
    f.EndChunk(chunk);
    return tally;
  }

  // Size (16-bit while it fits, else -1 and 32-bit), code, body, padded to
  // an even size. Returns where the command starts.
  static size_t Command(Bytes& f, int code, const Bytes& body) {
    const size_t start = f.Size();
    const size_t pad = body.Size() % 2;
    const size_t small = 4 + body.Size() + pad;
    if (small <= 32767) {
      f.U16(static_cast<int>(small));
    } else {
      if (8 + body.Size() + pad > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw HostError("A shape is too large to export.");
      f.U16(0xFFFF);
      f.U32(static_cast<uint32_t>(8 + body.Size() + pad));
    }
    f.U16(code);
    f.Append(body);
    if (pad) f.U8(0);
    return start;
  }

  // The rendering attributes: the mask, then the fill's and the outline's
  // sections, each a list of tags closed by the end tag.
  // bounds: the shape's box on the page (a fountain fill is laid over it).
  void Attributes(Bytes& b, const StandinShapeState& s, const Box& bounds) {
    const size_t attr = b.BeginTag(1);
    const bool fill = s.Fill.Filled(), outline = s.Outline.Visible;
    b.U8((fill ? 1 : 0) | (outline ? 2 : 0));
    if (fill && s.Fill.Fountain) {
      Fountain(b, ToCmxFountain(*s.Fill.Fountain, bounds));
    } else if (fill) {
      const size_t t = b.BeginTag(1);
      b.U16(1);  // uniform
      const size_t u = b.BeginTag(1);
      b.U16(tables_.Color(s.Fill.Color));
      b.U16(1);  // screen
      b.EndTag(u);
      b.U8(kEndTag);
      b.EndTag(t);
      b.U8(kEndTag);
    }
    if (outline) {
      const size_t t = b.BeginTag(1);
      b.U16(tables_.Outline(s.Outline));
      b.EndTag(t);
      b.U8(kEndTag);
    }
    b.EndTag(attr);
  }

  // A fountain fill's section: its base (kind, screen, edge pad, angle,
  // centre offsets, steps, blend mode, rate) and its colours.
  void Fountain(Bytes& b, const CmxFountain& c) {
    const size_t t = b.BeginTag(1);
    b.U16(2);  // fountain
    size_t u = b.BeginTag(1);
    b.U16(c.Type);
    b.U16(1);  // screen
    b.U16(c.EdgePad);
    b.I32(static_cast<int32_t>(std::lround(std::remainder(c.AngleDeg, 360.0) * 1000000)));
    b.I32(c.CenterX);
    b.I32(c.CenterY);
    b.U16(0);  // steps: as many as the output needs
    b.U16(0);  // blended straight
    b.U16(0);  // rate: even
    b.U16(50);
    b.EndTag(u);
    u = b.BeginTag(2);
    b.U16(static_cast<int>(c.Stops.size()));
    for (const CmxFountain::Stop& stop : c.Stops) {
      b.U16(tables_.Color(stop.Color));
      b.U16(stop.Offset);
    }
    b.EndTag(u);
    b.U8(kEndTag);
    b.EndTag(t);
    b.U8(kEndTag);
  }

  // The box a shape's command stores: its bounds from the page's centre,
  // grown by half the pen width on each side when it has an outline.
  Box StoredBox(const Box& bounds, const StandinShapeState& s) const {
    Box b;
    if (bounds.Empty()) return b;
    const double half = s.Outline.Visible ? s.Outline.WidthMM / 2 : 0;
    b.Add(Pt{bounds.Left - origin_.X - half, bounds.Bottom - origin_.Y - half});
    b.Add(Pt{bounds.Right - origin_.X + half, bounds.Top - origin_.Y + half});
    return b;
  }

  void Shape(Bytes& f, const StandinShape& shape, Tally& tally) {
    if (!shape.IsLive()) return;
    const StandinShapeState& s = shape.State();
    switch (s.Type) {
      case HostShapeKind::Group: Group(f, s, tally); return;
      case HostShapeKind::Rectangle:
        if (Rectangle(f, s, tally)) return;
        PolyCurve(f, s, shape.OutlineCurveMM(), tally);
        return;
      case HostShapeKind::Curve:
      case HostShapeKind::Ellipse:
      case HostShapeKind::Text: PolyCurve(f, s, shape.OutlineCurveMM(), tally); return;
      default: return;  // nothing with an outline to write
    }
  }

  // BeginGroup, the members, EndGroup; a group with nothing to write is
  // left out.
  void Group(Bytes& f, const StandinShapeState& s, Tally& outer) {
    const size_t start = f.Size();
    Bytes begin;
    const size_t t = begin.BeginTag(1);
    const size_t boxAt = begin.Size();
    for (int i = 0; i < 4; ++i) begin.I32(0);
    const size_t groupsAt = begin.Size();
    begin.U16(0);
    const size_t countAt = begin.Size();
    begin.U32(0);
    const size_t endAt = begin.Size();
    begin.U32(0);
    begin.EndTag(t);
    begin.U8(kEndTag);
    Command(f, kBeginGroup, begin);
    Tally inner;
    inner.Commands = 1;
    for (const auto& m : s.Members) Shape(f, *m, inner);
    if (inner.Commands == 1) {
      f.Truncate(start);
      return;
    }
    const size_t endGroupAt = Command(f, kEndGroup, Bytes{});
    ++inner.Commands;
    const size_t body = start + 4;
    if (!inner.Bounds.Empty()) {
      const UnitBox b = ToUnits(inner.Bounds);
      f.PatchU32(body + boxAt, static_cast<uint32_t>(b.Left));
      f.PatchU32(body + boxAt + 4, static_cast<uint32_t>(b.Top));
      f.PatchU32(body + boxAt + 8, static_cast<uint32_t>(b.Right));
      f.PatchU32(body + boxAt + 12, static_cast<uint32_t>(b.Bottom));
    }
    f.PatchU16(body + groupsAt, std::min(inner.Groups, 0xFFFF));
    f.PatchU32(body + countAt, static_cast<uint32_t>(inner.Commands));
    f.PatchU32(body + endAt, static_cast<uint32_t>(endGroupAt));
    outer.Commands += inner.Commands;
    outer.Groups += inner.Groups + 1;
    outer.Bounds.Add(inner.Bounds);
  }

  void PolyCurve(Bytes& f, const StandinShapeState& s, const CurveData& curve, Tally& tally) {
    std::vector<UnitPoint> points;
    const auto add = [&](double x, double y, int type) {
      points.push_back({Units(x - origin_.X), Units(y - origin_.Y), type});
    };
    for (const SubPathData& sp : curve.SubPaths) {
      if (sp.Nodes.empty()) continue;
      add(sp.Nodes[0].X, sp.Nodes[0].Y, 0x00 | (sp.Closed ? kClosedBit : 0) | (sp.Nodes[0].Type << 4));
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
        add(end.X, end.Y, role | (closing ? kClosedBit : 0) | (end.Type << 4));
      }
    }
    if (points.empty()) return;
    if (points.size() > 65535) throw HostError("A shape has too many nodes to export.");

    const Box box = StoredBox(curve.Bounds(), s);
    Bytes b;
    Attributes(b, s, curve.Bounds());
    size_t t = b.BeginTag(2);
    b.U16(static_cast<int>(points.size()));
    for (const UnitPoint& p : points) {
      b.I32(p.X);
      b.I32(p.Y);
    }
    for (const UnitPoint& p : points) b.U8(p.Type);
    b.EndTag(t);
    t = b.BeginTag(3);
    WriteBox(b, ToUnits(box));
    b.EndTag(t);
    b.U8(kEndTag);
    Command(f, kPolyCurve, b);
    ++tally.Commands;
    tally.Bounds.Add(box);
  }

  // A rectangle whose frame keeps its right angles (turned, scaled or
  // mirrored) is a Rectangle command by its centre, size and angle; false
  // for a skewed one.
  bool Rectangle(Bytes& f, const StandinShapeState& s, Tally& tally) {
    const Affine& m = s.Matrix;
    const double sx = std::hypot(m.A, m.B), sy = std::hypot(m.C, m.D);
    if (sx == 0 || sy == 0 || std::fabs(m.A * m.C + m.B * m.D) > 1e-12 * sx * sy) return false;
    const Pt centre = m.Apply(Pt{s.Width / 2, s.Height / 2});
    const double degrees = std::atan2(m.B, m.A) * 180 / std::numbers::pi;
    const double angle = std::round(degrees * 1000000);
    Box bounds;
    for (Pt p : {Pt{0, 0}, Pt{s.Width, 0}, Pt{0, s.Height}, Pt{s.Width, s.Height}}) bounds.Add(m.Apply(p));
    const Box box = StoredBox(bounds, s);

    Bytes b;
    Attributes(b, s, bounds);
    const size_t t = b.BeginTag(2);
    b.I32(Units(centre.X - origin_.X));
    b.I32(Units(centre.Y - origin_.Y));
    b.I32(Units(std::fabs(s.Width) * sx));
    b.I32(Units(std::fabs(s.Height) * sy));
    b.I32(0);  // corner radius
    b.I32(static_cast<int32_t>(angle));
    WriteBox(b, ToUnits(box));
    b.EndTag(t);
    b.U8(kEndTag);
    Command(f, kRectangle, b);
    ++tally.Commands;
    tally.Bounds.Add(box);
    return true;
  }

  Tables tables_;
  Pt origin_;
};

}  // namespace

std::string CmxExportBytes(const std::vector<CmxExportPage>& pages) {
  Writer w;
  return w.File(pages);
}

void WriteCmxFile(const std::vector<CmxExportPage>& pages, const std::string& path) {
  const std::string bytes = CmxExportBytes(pages);
  std::string reason;
  if (!WriteFileAtomic(path, bytes, &reason))
    throw HostError("Cannot write the export file " + path + ": " + reason + ".");
}

}  // namespace zelk
