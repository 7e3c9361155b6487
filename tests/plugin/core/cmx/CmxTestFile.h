#pragma once
// Builds small CMX files byte by byte for the reader's tests: version 1
// (no tags) or 2 (tagged), 16-bit or 32-bit coordinates, tables, pages of
// commands. Commands are byte strings, so a test can damage any of them.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zelk::test {

class CmxBytes {
 public:
  CmxBytes& U8(int v) {
    b_.push_back(static_cast<char>(v & 0xFF));
    return *this;
  }
  CmxBytes& U16(int v) { return U8(v).U8(v >> 8); }
  CmxBytes& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<int>(v >> (8 * i)));
    return *this;
  }
  CmxBytes& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  CmxBytes& F64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return U32(static_cast<uint32_t>(bits)).U32(static_cast<uint32_t>(bits >> 32));
  }
  CmxBytes& Raw(const std::string& s) {
    b_ += s;
    return *this;
  }
  CmxBytes& Zeros(size_t n) {
    b_.append(n, '\0');
    return *this;
  }
  size_t Size() const { return b_.size(); }
  const std::string& Str() const { return b_; }
  std::string& Mutable() { return b_; }

 private:
  std::string b_;
};

// Node roles.
constexpr int kStart = 0x00, kLine = 0x40, kCurve = 0x80, kControl = 0xC0;

struct CmxPoint {
  int32_t X, Y;
  int Type;
};

// The attribute block of a PolyCurve or Rectangle.
struct CmxAttr {
  int Mask = 0;
  int FillType = 1;
  int FillIndex = 0;
  int OutlineIndex = 0;
  std::string FillTags;  // version 2, a fill of another type: its list of tags, end tag included
};

class CmxFile {
 public:
  CmxFile(int version = 2, bool wide = true) : v2_(version == 2), wide_(wide) {}

  bool Tagged() const { return v2_; }
  int CoordSize() const { return wide_ ? 4 : 2; }
  // A coordinate as the file holds it (16-bit files: the raw value).
  void Coord(CmxBytes& b, int32_t v) const {
    if (wide_) b.I32(v);
    else b.U16(v);
  }

  // Tables; each returns the new entry's 1-based index.
  int ColorRaw(int model, const std::vector<int>& values) {
    CmxBytes b;
    if (v2_) {
      b.U8(1).U16(5).U8(model).U8(0);
      b.U8(2).U16(static_cast<int>(3 + values.size()));
      for (int v : values) b.U8(v);
      b.U8(255);
    } else {
      b.U8(model).U8(0);
      for (int v : values) b.U8(v);
    }
    colors_.push_back(b.Str());
    return static_cast<int>(colors_.size());
  }
  int Rgb(int r, int g, int b) { return ColorRaw(5, {r, g, b}); }
  // A record given whole (to damage it).
  int ColorRecord(const std::string& bytes) {
    colors_.push_back(bytes);
    return static_cast<int>(colors_.size());
  }
  int Pen(int32_t width, int kind = 1, const std::vector<double>& matrix = {}) {
    CmxBytes b;
    CmxBytes body;
    Coord(body, width);
    body.U16(100).U32(0).U16(kind);
    for (double d : matrix) body.F64(d);
    if (v2_) b.U8(1).U16(static_cast<int>(3 + body.Size())).Raw(body.Str()).U8(255);
    else b.Raw(body.Str());
    pens_.push_back(b.Str());
    return static_cast<int>(pens_.size());
  }
  int Outline(int color, int pen) {
    CmxBytes body;
    body.U16(1).U16(1).U16(color).U16(0).U16(pen).U16(0);
    CmxBytes b;
    if (v2_) b.U8(1).U16(static_cast<int>(3 + body.Size())).Raw(body.Str()).U8(255);
    else b.Raw(body.Str());
    outlines_.push_back(b.Str());
    return static_cast<int>(outlines_.size());
  }

  // A command: 16-bit size (or -1 and a 32-bit size when long32), code, body.
  static std::string Command(int code, const std::string& body, bool long32 = false) {
    CmxBytes b;
    if (long32) b.U16(0xFFFF).U32(static_cast<uint32_t>(8 + body.size()));
    else b.U16(static_cast<int>(4 + body.size()));
    b.U16(code).Raw(body);
    return b.Str();
  }

  // Version 2: after the mask each section is a list of tags closed by
  // its own end tag, as a host writes it.
  std::string Attributes(const CmxAttr& a) const {
    CmxBytes b;
    b.U8(a.Mask);
    if (a.Mask & 1) {
      if (v2_) {
        CmxBytes fill;
        fill.U16(a.FillType);
        if (a.FillType == 1) fill.U8(1).U16(7).U16(a.FillIndex).U16(0).U8(255);
        else fill.Raw(a.FillTags);
        b.U8(1).U16(static_cast<int>(3 + fill.Size())).Raw(fill.Str()).U8(255);
      } else {
        b.U16(a.FillType);
        if (a.FillType == 1) b.U16(a.FillIndex).U16(0);
      }
    }
    if (a.Mask & 2) {
      if (v2_) b.U8(1).U16(5).U16(a.OutlineIndex).U8(4).U16(7).U32(5000000).U8(255);
      else b.U16(a.OutlineIndex);
    }
    if (!v2_) return b.Str();
    CmxBytes tag;
    tag.U8(1).U16(static_cast<int>(3 + b.Size())).Raw(b.Str());
    return tag.Str();
  }

  // A version 2 command padded to an even size, as a host writes it.
  static std::string Padded(int code, std::string body) {
    if (body.size() % 2 != 0) body += '\0';
    return Command(code, body);
  }

  // A PolyCurve whose stored box is the points' box (or the one given).
  std::string PolyCurve(const CmxAttr& a, const std::vector<CmxPoint>& pts,
                        const std::vector<int32_t>& box = {}) const {
    CmxBytes b;
    b.Raw(Attributes(a));
    CmxBytes list;
    list.U16(static_cast<int>(pts.size()));
    for (const CmxPoint& p : pts) {
      Coord(list, p.X);
      Coord(list, p.Y);
    }
    for (const CmxPoint& p : pts) list.U8(p.Type);
    if (v2_) b.U8(2).U16(static_cast<int>(3 + list.Size()));
    b.Raw(list.Str());
    std::vector<int32_t> bb = box;
    if (bb.empty() && !pts.empty()) {
      int32_t l = pts[0].X, r = l, t = pts[0].Y, btm = t;
      for (const CmxPoint& p : pts) {
        l = std::min(l, p.X);
        r = std::max(r, p.X);
        t = std::max(t, p.Y);
        btm = std::min(btm, p.Y);
      }
      bb = {l, t, r, btm};
    }
    if (v2_) b.U8(3).U16(3 + 4 * CoordSize());
    for (int32_t v : bb) Coord(b, v);
    if (!v2_) return Command(67, b.Str());
    b.U8(4).U16(3).U8(255);
    return Padded(67, b.Str());
  }

  // A Rectangle given by its corners: left, top, right, bottom (the
  // stored box is the same).
  std::string Rectangle(const CmxAttr& a, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    return Rectangle(a, {(x1 + x2) / 2, (y1 + y2) / 2, x2 - x1, y1 - y2, 0, 0}, {x1, y1, x2, y2});
  }
  // A Rectangle by its centre x, y, width, height, corner radius and angle
  // (millionths of a degree), and the box stored after them.
  std::string Rectangle(const CmxAttr& a, const std::vector<int32_t>& shape, const std::vector<int32_t>& box) const {
    CmxBytes b;
    b.Raw(Attributes(a));
    CmxBytes geometry;
    for (size_t i = 0; i < 4; ++i) Coord(geometry, shape[i]);
    if (v2_ && wide_) geometry.I32(shape[4]).I32(shape[5]);
    else geometry.I32(0).I32(0);
    for (int32_t v : box) Coord(geometry, v);
    if (!v2_) return Command(68, b.Str() + geometry.Str());
    b.U8(2).U16(static_cast<int>(3 + geometry.Size())).Raw(geometry.Str()).U8(255);
    return Padded(68, b.Str());
  }

  // A version 2 BeginPage: page number, box, and the page's size when
  // width is above 0.
  std::string BeginPage(int number, const std::vector<int32_t>& box, int32_t width = 0, int32_t height = 0) const {
    CmxBytes first;
    first.U16(number).U32(0);
    for (int32_t v : box) Coord(first, v);
    first.U32(0).U16(0).U32(0);  // end offset, group count, tally
    CmxBytes b;
    b.U8(1).U16(static_cast<int>(3 + first.Size())).Raw(first.Str());
    b.U8(2).U16(5).U16(1);  // matrix: identity
    b.U8(3).U16(4).U8(0);   // mapping mode
    if (width > 0) b.U8(4).U16(11).I32(width).I32(height);
    b.U8(255);
    return Padded(9, b.Str());
  }

  std::string Transform(int kind, const std::vector<double>& m = {}) const {
    CmxBytes body;
    body.U16(kind);
    for (double d : m) body.F64(d);
    CmxBytes b;
    if (v2_) b.U8(1).U16(static_cast<int>(3 + body.Size())).Raw(body.Str()).U8(255);
    else b.Raw(body.Str());
    return Command(94, b.Str());
  }
  std::string Bare(int code) const { return Command(code, v2_ ? std::string(1, '\xFF') : std::string()); }
  std::string Restore() const { return Bare(95); }
  std::string Clip() const { return Bare(88); }
  std::string Unclip() const { return Bare(89); }

  // Pages of commands. A jump's target is a label: the offset of the
  // command that follows the label (or of the page's end).
  void NewPage() { pages_.emplace_back(); }
  void Add(const std::string& command) { Current().push_back({command, "", ""}); }
  void Label(const std::string& name) { Current().push_back({"", name, ""}); }
  void JumpTo(const std::string& label) { Current().push_back({"", "", label}); }
  // The page index lists this page offset again (a damaged index).
  void RepeatPageInIndex(int page) { repeat_.push_back(page); }

  std::string Build(int masterIndexShift = 0) const {
    CmxBytes f;
    f.Raw("RIFF").U32(0).Raw("CMX1").Raw("cont").U32(0);
    f.Zeros(72 - f.Size());
    f.Raw(wide_ ? "4" : "2").U8(0);
    f.Raw(v2_ ? "2" : "1").Zeros(3);
    f.Raw("0").Zeros(3);
    f.U16(wide_ ? 35 : 64);
    f.Zeros(104 - f.Size());
    f.U32(0);  // master index, patched
    f.Zeros(140 - f.Size());

    std::vector<uint32_t> pageAt;
    std::map<std::string, uint32_t> labels;
    std::vector<std::pair<size_t, std::string>> jumps;
    for (const auto& page : pages_) {
      pageAt.push_back(static_cast<uint32_t>(f.Size()));
      const size_t chunk = f.Size();
      f.Raw("page").U32(0);
      for (const Entry& e : page) {
        if (!e.LabelName.empty()) {
          labels[e.LabelName] = static_cast<uint32_t>(f.Size());
        } else if (!e.JumpLabel.empty()) {
          CmxBytes body;
          if (v2_) body.U8(1).U16(7);
          jumps.push_back({f.Size() + 4 + body.Size(), e.JumpLabel});
          body.U32(0);
          if (v2_) body.U8(255);
          f.Raw(Command(111, body.Str()));
        } else {
          f.Raw(e.Bytes);
        }
      }
      Patch32(f, chunk + 4, static_cast<uint32_t>(f.Size() - chunk - 8));
    }
    for (const auto& [at, label] : jumps) Patch32(f, at, labels.at(label));

    const auto table = [&](const char* id, const std::vector<std::string>& records) -> uint32_t {
      const uint32_t at = static_cast<uint32_t>(f.Size());
      f.Raw(id).U32(0).U16(static_cast<int>(records.size()));
      for (const auto& r : records) f.Raw(r);
      return at;
    };
    const uint32_t colors = table("rclr", colors_);
    const uint32_t pens = table("rpen", pens_);
    const uint32_t outlines = table("rotl", outlines_);
    std::vector<uint32_t> listed = pageAt;
    for (int p : repeat_) listed.push_back(pageAt[static_cast<size_t>(p)]);
    std::vector<std::string> pageRecords;
    for (uint32_t at : listed) {
      CmxBytes r;
      if (v2_) r.U16(16).U32(at).U32(0).U32(0xFFFFFFFF).U32(0);
      else r.U32(at).Zeros(12);
      pageRecords.push_back(r.Str());
    }
    const uint32_t pageIndex = table("ixpg", pageRecords);
    const uint32_t master = static_cast<uint32_t>(f.Size());
    f.Raw("ixmr").U32(0).U16(1).U16(6).U16(5);
    f.U16(2).U32(pageIndex).U16(15).U32(outlines).U16(19).U32(pens).U16(21).U32(colors);
    f.U16(500).U32(12345);  // an id outside 1..128 is ignored
    Patch32(f, 4, static_cast<uint32_t>(f.Size() - 8));
    Patch32(f, 104, master + static_cast<uint32_t>(masterIndexShift));
    return f.Str();
  }

 private:
  struct Entry {
    std::string Bytes, LabelName, JumpLabel;
  };
  std::vector<Entry>& Current() {
    if (pages_.empty()) pages_.emplace_back();
    return pages_.back();
  }
  static void Patch32(CmxBytes& f, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f.Mutable()[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }

  bool v2_, wide_;
  std::vector<std::string> colors_, pens_, outlines_;
  std::vector<std::vector<Entry>> pages_;
  std::vector<int> repeat_;
};

}  // namespace zelk::test
