#include "plugin/core/ShapesClassCmx.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <system_error>

#include "platform/base/ZelkPaths.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostEffects.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/ui/Forms.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostRoutines.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/ShapesClassShapes.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

namespace {

// A read past the end of the data or a value the reader cannot use.
class CmxError : public std::runtime_error {
 public:
  explicit CmxError(const std::string& what) : std::runtime_error(what) {}
};

// Command codes.
constexpr int kBeginPage = 9;
constexpr int kRectangle = 68;
constexpr int kPolyCurve = 67;
constexpr int kAddClippingRegion = 88;
constexpr int kRemoveLastClippingRegion = 89;
constexpr int kAddGlobalTransform = 94;
constexpr int kRestoreLastGlobalTransform = 95;
constexpr int kJumpAbsolute = 111;

// Master index record ids.
constexpr int kPageIndexId = 2;
constexpr int kOutlineTableId = 15;
constexpr int kPenTableId = 19;
constexpr int kColorTableId = 21;
constexpr int kMaxRecordId = 128;

constexpr uint32_t kEndTag = 255;
constexpr uint32_t kTagHeaderSize = 3;
// "1" and three zero bytes: version 1, whose records carry no tags.
constexpr uint32_t kVersion1 = 49;
constexpr int kUnit16Bit = 64;

// trunc(v) as a 32-bit integer; values that do not fit (or are not
// numbers) make the value unusable.
int64_t Trunc64(double v) {
  if (!(std::abs(v) < 9.0e18)) throw CmxError("A value is out of range.");
  return static_cast<int64_t>(v);
}

int32_t To32(int64_t v) {
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    throw CmxError("A value is out of range.");
  return static_cast<int32_t>(v);
}

int16_t LoadI16(const unsigned char* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

int32_t LoadI32(const unsigned char* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

}  // namespace

// ---- Reading primitives ------------------------------------------------------

const unsigned char* TCmxReader::Take(uint64_t count) {
  if (pos_ > data_.size() || count > data_.size() - pos_)
    throw CmxError("Read beyond the end of the file at offset " + std::to_string(pos_) + ".");
  const auto* p = reinterpret_cast<const unsigned char*>(data_.data()) + pos_;
  pos_ += count;
  return p;
}

uint8_t TCmxReader::U8() { return *Take(1); }

uint16_t TCmxReader::U16() {
  const unsigned char* p = Take(2);
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

int16_t TCmxReader::I16() { return LoadI16(Take(2)); }

uint32_t TCmxReader::U32() { return static_cast<uint32_t>(LoadI32(Take(4))); }

int32_t TCmxReader::I32() { return LoadI32(Take(4)); }

double TCmxReader::F64() {
  const unsigned char* p = Take(8);
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

TCmxReader::Tag TCmxReader::ReadTagHeader() {
  Tag t;
  t.Start = pos_;
  t.Id = U8();
  t.Size = U16();
  // The size counts the header itself: anything smaller would lead the
  // reader back onto the tag.
  if (t.Size < kTagHeaderSize) throw CmxError("A damaged tag at offset " + std::to_string(t.Start) + ".");
  return t;
}

void TCmxReader::FinishRecord(const Tag& last) {
  SkipToTagEnd(last);
  for (;;) {
    const uint64_t start = pos_;
    if (U8() == kEndTag) return;
    Seek(start);
    SkipToTagEnd(ReadTagHeader());
  }
}

int32_t TCmxReader::ReadCmxCoordinate() {
  if (wideCoordinates_) return I32();
  return static_cast<int32_t>(I16()) * 254;
}

std::string TCmxReader::ReadCmxString() {
  const uint16_t length = U16();
  const unsigned char* p = Take(length);
  return std::string(reinterpret_cast<const char*>(p), length);
}

// ---- Loading -------------------------------------------------------------------

void TCmxReader::Reset() {
  pos_ = 0;
  errorText_.clear();
  taggedRecords_ = false;
  wideCoordinates_ = false;
  masterIndex_.assign(kMaxRecordId + 1, 0);
  pageOffsets_.clear();
  colors_.assign(1, 0);
  colorRecords_.assign(1, TCmxColorRecord{});
  pens_.assign(1, 0);
  outlines_.assign(1, TCMXColorToLoad{});
  ResetCmxTransform();
  insideClip_ = false;
  clipCount_ = 0;
  walked_.clear();
}

TCmxLoadResult TCmxReader::LoadCmxFile(const std::string& path, TCmxSink& sink) {
  Reset();
  data_ = {};
  stepText_ = kCmxStepAssigning;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec) || ec) return TCmxLoadResult::Missing;
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    if (in && std::filesystem::is_regular_file(path, ec))
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in || in.bad() || ec || !std::filesystem::is_regular_file(path, ec)) {
      errorText_ = "The file cannot be read.";
      return TCmxLoadResult::OpenFailed;
    }
  }
  const TCmxLoadResult result = LoadCmxBytes(bytes, sink);
  data_ = {};
  return result;
}

TCmxLoadResult TCmxReader::LoadCmxBytes(std::string_view bytes, TCmxSink& sink) {
  Reset();
  data_ = bytes;
  stepText_ = kCmxStepCheckFormat;
  try {
    Seek(0);
    const unsigned char* riff = Take(4);
    Seek(8);
    const unsigned char* form = Take(3);
    if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(form, "CMX", 3) != 0)
      return TCmxLoadResult::WrongFormat;
  } catch (const CmxError&) {
    return TCmxLoadResult::WrongFormat;
  }
  try {
    return Load(sink);
  } catch (const CmxError& e) {
    errorText_ = e.what();
    return TCmxLoadResult::Failed;
  }
}

TCmxLoadResult TCmxReader::Load(TCmxSink& sink) {
  Seek(72);
  U16();  // coordinate size character; the unit decides
  taggedRecords_ = U32() != kVersion1;
  U32();  // minor version
  wideCoordinates_ = U16() != kUnit16Bit;
  Seek(104);
  const uint32_t masterIndex = U32();
  if (masterIndex == 0) return TCmxLoadResult::NoIndex;

  walked_.assign(data_.size(), false);
  ReadMasterIndex(masterIndex);
  ReadPageIndex();
  ReadCmxReferenceTables();
  for (size_t i = 0; i < pageOffsets_.size(); ++i) {
    sink.CmxPage(static_cast<int32_t>(i + 1));
    ReadCmxPage(pageOffsets_[i], sink);
  }
  return TCmxLoadResult::Loaded;
}

void TCmxReader::ReadMasterIndex(uint32_t offset) {
  Seek(offset);
  Skip(4 + 4 + 2 + 2);  // chunk id and size, two words
  const uint16_t count = U16();
  for (uint16_t i = 0; i < count; ++i) {
    const uint16_t id = U16();
    const uint32_t at = U32();
    if (id >= 1 && id <= kMaxRecordId) masterIndex_[id] = at;
  }
}

// Positions at the first record of a table; 0 when the table is absent.
uint32_t TCmxReader::StartTable(int id, int32_t& count) {
  count = 0;
  const uint32_t offset = masterIndex_[static_cast<size_t>(id)];
  if (offset == 0) return 0;
  Seek(offset);
  Skip(4 + 4);  // chunk id and size
  count = I16();
  return offset;
}

void TCmxReader::ReadPageIndex() {
  int32_t count;
  if (StartTable(kPageIndexId, count) == 0) return;
  for (int32_t i = 0; i < count; ++i) {
    if (taggedRecords_) {
      const uint16_t size = U16();
      const uint64_t next = pos_ + size;
      pageOffsets_.push_back(U32());
      Seek(next);
    } else {
      pageOffsets_.push_back(U32());
      Skip(12);
    }
  }
}

// Reads count records; a record that fails stores empty and the next one
// starts where the file stands. A record that failed without reading a
// byte would fail alike for every record after it, so they are not tried.
template <class T, class Read>
void TCmxReader::ReadTable(int32_t count, std::vector<T>& table, Read read) {
  bool stuck = false;
  for (int32_t i = 0; i < count; ++i) {
    T value{};
    if (!stuck) {
      const uint64_t start = pos_;
      try {
        value = read();
      } catch (const CmxError&) {
        value = T{};
        stuck = pos_ == start;
      }
    }
    table.push_back(value);
  }
}

void TCmxReader::ReadCmxReferenceTables() {
  int32_t count;
  if (StartTable(kColorTableId, count) != 0) {
    // The packed colours as the collection takes them, and the records as
    // stored beside them.
    std::vector<std::pair<int32_t, TCmxColorRecord>> read;
    ReadTable(count, read, [this] {
      TCmxColorRecord record;
      const int32_t packed = ReadColorRecord(&record);
      return std::pair{packed, record};
    });
    for (const auto& [packed, record] : read) {
      colors_.push_back(packed);
      colorRecords_.push_back(record);
    }
  }
  if (StartTable(kPenTableId, count) != 0) ReadTable(count, pens_, [this] { return ReadPenRecord(); });
  if (StartTable(kOutlineTableId, count) != 0)
    ReadTable(count, outlines_, [this] { return ReadOutlineRecord(); });
}

int32_t TCmxReader::ReadColorRecord(TCmxColorRecord* record) {
  Tag tag;
  if (taggedRecords_) {
    tag = ReadTagHeader();
    if (tag.Id != 1) {
      SkipToTagEnd(tag);
      tag = ReadTagHeader();
    }
  }
  const int model = U8();
  U8();  // palette type
  if (taggedRecords_) {
    SkipToTagEnd(tag);
    tag = ReadTagHeader();
  }
  int32_t r = 0, g = 0, b = 0;
  if (record) record->Model = model;
  const auto keep = [record](const unsigned char* v, int n) {
    if (record)
      for (int i = 0; i < n; ++i) record->Values[i] = v[i];
  };
  switch (model) {
    case 2:
    case 3: {
      // CMYK, components 0..100 or 0..255.
      const double full = model == 2 ? 100.0 : 255.0;
      const unsigned char* v = Take(4);
      keep(v, 4);
      const double k = v[3];
      const auto part = [&](double c) {
        return static_cast<int32_t>(Trunc64((full - c) / full * (full - k) / full * 255));
      };
      r = part(v[0]);
      g = part(v[1]);
      b = part(v[2]);
      break;
    }
    case 4: {  // CMY
      const unsigned char* v = Take(4);
      keep(v, 3);
      r = 255 - v[0];
      g = 255 - v[1];
      b = 255 - v[2];
      break;
    }
    case 5: {  // RGB
      const unsigned char* v = Take(3);
      keep(v, 3);
      r = v[0];
      g = v[1];
      b = v[2];
      break;
    }
    case 9: {  // grey
      r = g = b = U8();
      if (record) record->Values[0] = r;
      break;
    }
    case 1:
    case 6:
    case 7:
    case 10:
    case 11: Skip(4); break;
    case 8: Skip(1); break;
    default: break;
  }
  if (taggedRecords_) FinishRecord(tag);
  return r + 256 * g + 65536 * b;
}

int32_t TCmxReader::ReadPenRecord() {
  Tag tag;
  if (taggedRecords_) tag = ReadTagHeader();
  int32_t width = ReadCmxCoordinate();
  Skip(2);  // aspect
  Skip(4);  // angle
  const uint16_t kind = U16();
  if (kind != 1) {
    const double first = F64();
    for (int i = 0; i < 5; ++i) F64();
    // A width beyond 32 bits stores 0, as a failed record does, and the
    // next pen is still read from this record's end.
    const double w = static_cast<double>(width) * first;
    width = std::isfinite(w) && ValueInRange(Trunc64(w), INT32_MIN, INT32_MAX) ? static_cast<int32_t>(Trunc64(w)) : 0;
  }
  if (taggedRecords_) FinishRecord(tag);
  return width;
}

TCMXColorToLoad TCmxReader::ReadOutlineRecord() {
  Tag tag;
  if (taggedRecords_) tag = ReadTagHeader();
  I16();  // line style
  I16();  // screen
  const int16_t color = I16();
  I16();  // arrowheads
  const int16_t pen = I16();
  I16();  // dot-dash
  if (taggedRecords_) FinishRecord(tag);
  TCMXColorToLoad out;
  const int64_t colorCount = static_cast<int64_t>(colors_.size()) - 1;
  const int64_t penCount = static_cast<int64_t>(pens_.size()) - 1;
  if (ValueInRange(color, 1, colorCount)) {
    out.Color = colors_[static_cast<size_t>(color)];
    out.ColorIndex = color;
  }
  if (ValueInRange(pen, 1, penCount)) out.PenWidth = pens_[static_cast<size_t>(pen)];
  return out;
}

// ---- Pages ---------------------------------------------------------------------

void TCmxReader::ResetCmxTransform() { transform_ = Transform{}; }

void TCmxReader::ReadCmxPage(uint32_t offset, TCmxSink& sink) {
  insideClip_ = false;
  ResetCmxTransform();
  Seek(offset);
  Skip(4);  // chunk id
  const uint32_t size = U32();
  const uint64_t end = pos_ + size;
  while (pos_ < end) {
    const uint64_t start = pos_;
    int64_t commandSize = I16();
    uint64_t header = 4;
    if (commandSize < 0) {
      commandSize = I32();
      header = 8;
    }
    const int code = std::abs(static_cast<int>(I16()));
    if (walked_[start])
      throw CmxError("The commands at offset " + std::to_string(start) + " are reached twice.");
    walked_[start] = true;
    // A command that does not even hold its own header cannot move the
    // walk forward: the page ends there.
    if (commandSize < static_cast<int64_t>(header)) return;
    const uint64_t next = start + static_cast<uint64_t>(commandSize);
    try {
      switch (code) {
        case kJumpAbsolute:
          if (taggedRecords_) Skip(kTagHeaderSize);
          Seek(U32());
          continue;
        case kBeginPage:
          if (taggedRecords_) ReadCmxBeginPage(next, sink);
          break;
        case kRectangle:
          if (!insideClip_) ReadCmxRectangle(start, next, sink);
          break;
        case kAddGlobalTransform: ReadCmxTransform(); break;
        case kRestoreLastGlobalTransform: ResetCmxTransform(); break;
        case kPolyCurve:
          if (!insideClip_) ReadCmxPolyCurve(next, sink);
          break;
        case kAddClippingRegion:
          ++clipCount_;
          insideClip_ = true;
          break;
        case kRemoveLastClippingRegion: insideClip_ = false; break;
        default: break;
      }
    } catch (const CmxError&) {
      // The command is dropped; the walk goes on with the next one.
    }
    Seek(next);
  }
}

void TCmxReader::ReadCmxTransform() {
  // Identity until the whole matrix is read.
  transform_ = Transform{};
  transform_.A = 1;
  transform_.D = 1;
  if (taggedRecords_) Skip(kTagHeaderSize);
  Transform t = transform_;
  t.Kind = U16();
  if (t.Kind > 1) {
    t.A = F64();
    t.B = F64();
    t.C = F64();
    t.D = F64();
    t.E = F64();
    t.F = F64();
  }
  transform_ = t;
}

int32_t TCmxReader::TransformValue(int32_t v, double scale, double offset) const {
  if (transform_.Kind <= 0) return v;
  return To32(Trunc64(static_cast<double>(v) * scale) + Trunc64(offset));
}

TNd TCmxReader::ReadPoint() {
  TNd p;
  p.X = ReadCmxCoordinate();
  p.Y = ReadCmxCoordinate();
  p.X = TransformValue(p.X, transform_.A, transform_.E);
  p.Y = TransformValue(p.Y, transform_.D, transform_.F);
  return p;
}

void TCmxReader::ResolveOutline(int32_t index, TCmxAttributes& attributes) const {
  if (!ValueInRange(index, 1, static_cast<int64_t>(outlines_.size()) - 1)) return;
  attributes.OutlineIndex = index;
  attributes.OutlineColor = outlines_[static_cast<size_t>(index)].Color;
  attributes.OutlineWidth = outlines_[static_cast<size_t>(index)].PenWidth;
  if (outlines_[static_cast<size_t>(index)].ColorIndex > 0)
    attributes.OutlineColorIndex = outlines_[static_cast<size_t>(index)].ColorIndex;
}

template <class Visit>
void TCmxReader::ReadTagList(uint64_t end, Visit visit) {
  while (pos_ < end) {
    const uint64_t start = pos_;
    if (U8() == kEndTag) return;
    Seek(start);
    const Tag tag = ReadTagHeader();
    visit(tag);
    SkipToTagEnd(tag);
  }
}

void TCmxReader::ReadTaggedAttributes(const Tag& attr, TCmxAttributes& attributes) {
  const uint64_t end = attr.Start + attr.Size;
  attributes.Mask = U8();
  // Each section is a list of its own, closed by its own end tag: the
  // outline's list starts after the fill's end tag, never at it.
  if (attributes.Mask & 1) {
    ReadTagList(end, [&](const Tag& fill) {
      if (fill.Id != 1) return;
      const uint16_t type = U16();
      if (type != 1) {
        // Other fills are told apart for the readers that show them; the
        // collection takes none of them.
        ReadOtherFill(type, fill.Start + fill.Size, attributes.Other);
        return;
      }
      ReadTagList(fill.Start + fill.Size, [&](const Tag& uniform) {
        if (uniform.Id != 1) return;
        const int16_t index = I16();
        if (ValueInRange(index, 0, static_cast<int64_t>(colors_.size()) - 1)) {
          attributes.FillIndex = index;
          attributes.FillColor = colors_[static_cast<size_t>(index)];
        }
        U16();  // screen
      });
    });
  }
  if (attributes.Mask & 2) {
    ReadTagList(end, [&](const Tag& outline) {
      if (outline.Id == 1) ResolveOutline(I16(), attributes);
    });
  }
  SkipToTagEnd(attr);
}

void TCmxReader::ReadOtherFill(int32_t type, uint64_t end, TCmxFillDetails& out) {
  out.Type = type;
  const int64_t colorCount = static_cast<int64_t>(colors_.size()) - 1;
  const auto color = [&](int32_t index) { return ValueInRange(index, 0, colorCount) ? index : -1; };
  try {
    ReadTagList(end, [&](const Tag& tag) {
      if (type == 2 && tag.Id == 1) {
        out.FountainKind = U16();
        U16();  // screen
        out.EdgePad = U16();
        out.AngleDeg = I32() / 1000000.0;
        out.CenterX = I32();
        out.CenterY = I32();
      } else if (type == 2 && tag.Id == 2) {
        const int count = U16();
        for (int i = 0; i < count; ++i) {
          const int32_t index = color(U16());
          const int32_t offset = U16();
          if (index >= 0) out.Stops.emplace_back(index, offset);
        }
      } else if ((type == 7 || type == 8) && tag.Id == 1) {
        U16();    // pattern
        Skip(3);  // the tiling tag's header
        out.TileWidth = I32();
        out.TileHeight = I32();
        Skip(8);  // offsets and flags
        Skip(1);  // the tiling tag's end
        out.Foreground = color(U16());
        out.Background = color(U16());
      }
    });
  } catch (const CmxError&) {
    // What was read stays; the fill is still of its type.
  }
}

// Version 1 only: the fill without tags.
void TCmxReader::ReadCmxFillAttribute(TCmxAttributes& attributes) {
  if (U16() == 1) {  // uniform
    const int16_t index = I16();
    if (ValueInRange(index, 0, static_cast<int64_t>(colors_.size()) - 1)) {
      attributes.FillIndex = index;
      attributes.FillColor = colors_[static_cast<size_t>(index)];
    }
    U16();  // screen
  }
}

// Version 1 only: the outline index without tags.
void TCmxReader::ReadCmxOutlineAttribute(TCmxAttributes& attributes) { ResolveOutline(I16(), attributes); }

void TCmxReader::ReadCmxPolyCurve(uint64_t commandEnd, TCmxSink& sink) {
  TCmxAttributes attributes;
  int count = 0;
  if (taggedRecords_) {
    ReadTaggedAttributes(ReadTagHeader(), attributes);
    Skip(kTagHeaderSize);  // the point list's tag: its size is not needed
    count = U16();
  } else {
    attributes.Mask = U8();
    const uint64_t maskEnd = pos_;
    if (attributes.Mask & 1) ReadCmxFillAttribute(attributes);
    int countAt = 0;
    count = LocateVersion1Points(maskEnd, commandEnd, countAt);
    if (count == 0) return;  // the point list cannot be located
    if ((attributes.Mask & 2) && attributes.Mask < 4) {
      // No sizes tell where the outline index is: it is the word just
      // before the point count.
      const uint64_t points = pos_;
      try {
        Seek(maskEnd + static_cast<uint64_t>(countAt) - 2);
        ResolveOutline(I16(), attributes);
      } catch (const CmxError&) {
        attributes.OutlineColor = 0;
        attributes.OutlineWidth = 0;
      }
      Seek(points);
    }
  }

  std::vector<TNd> nodes(static_cast<size_t>(count) + 1);
  nodes[0].Type_ = count;
  for (int i = 1; i <= count; ++i) nodes[static_cast<size_t>(i)] = ReadPoint();
  const unsigned char* types = Take(static_cast<uint64_t>(count));
  for (int i = 1; i <= count; ++i) nodes[static_cast<size_t>(i)].Type_ = types[i - 1];
  if (taggedRecords_) Skip(kTagHeaderSize);
  TCmxBox box;
  box.X1 = ReadCmxCoordinate();
  box.Y1 = ReadCmxCoordinate();
  box.X2 = ReadCmxCoordinate();
  box.Y2 = ReadCmxCoordinate();
  sink.CmxPolyCurve(attributes, nodes, box);
}

// Version 1 attribute blocks have no sizes, so the point list is found by
// its shape: at a position p after the mask byte stands a count n such
// that n points, n type bytes and a box of two points end the command
// exactly (or one byte before its end), and every one of the points lies
// inside that box. The first such position wins.
//
// Every candidate position shares one of two boxes (ending at the end or
// one byte before it), so whether the points of a candidate all lie inside
// is answered from running counts of outside points along each stride of
// the data, and the scan stays linear in the command's size.
int TCmxReader::LocateVersion1Points(uint64_t maskEnd, uint64_t commandEnd, int& countAt) {
  if (commandEnd <= maskEnd) return 0;
  const uint64_t length = commandEnd - maskEnd;
  Seek(maskEnd);
  const unsigned char* buf = Take(length);
  const int64_t R = static_cast<int64_t>(length);
  const int64_t w = wideCoordinates_ ? 4 : 2;
  const int64_t stride = 2 * w;  // one point
  const auto coordinate = [&](int64_t at) -> int64_t {
    return w == 4 ? LoadI32(buf + at) : static_cast<int64_t>(LoadI16(buf + at)) * 254;
  };

  // outside[v][q]: points at q, q + stride, ... up to the box of variant v
  // that lie outside that box.
  std::vector<int32_t> outside[2];
  int64_t boxX1[2], boxY1[2], boxX2[2], boxY2[2];
  const auto prepare = [&](int v) {
    if (!outside[v].empty()) return;
    const int64_t boxAt = R - v - 4 * w;
    boxX1[v] = coordinate(boxAt);
    boxY1[v] = coordinate(boxAt + w);
    boxX2[v] = coordinate(boxAt + 2 * w);
    boxY2[v] = coordinate(boxAt + 3 * w);
    outside[v].assign(static_cast<size_t>(boxAt + stride + 1), 0);
    for (int64_t q = boxAt - stride; q >= 0; --q) {
      const int64_t x = coordinate(q), y = coordinate(q + w);
      const bool out = !(boxX1[v] <= x && x <= boxX2[v] && boxY2[v] <= y && y <= boxY1[v]);
      outside[v][static_cast<size_t>(q)] = (out ? 1 : 0) + outside[v][static_cast<size_t>(q + stride)];
    }
  };

  for (int64_t p = 0; p + 2 <= R; ++p) {
    const int64_t n = static_cast<uint16_t>(buf[p] | (buf[p + 1] << 8));
    if (n == 0) continue;
    const int64_t excess = p + 2 + n * (2 * w + 1) + 4 * w - R;
    if (excess != 0 && excess != -1) continue;
    const int v = excess == 0 ? 0 : 1;
    prepare(v);
    const int64_t first = p + 2;
    const int64_t after = first + n * stride;  // first position past the last point
    const int32_t bad = outside[v][static_cast<size_t>(first)] - outside[v][static_cast<size_t>(after)];
    if (bad != 0) continue;
    countAt = static_cast<int>(p);
    Seek(maskEnd + static_cast<uint64_t>(first));
    return static_cast<int>(n);
  }
  return 0;
}

void TCmxReader::ReadCmxRenderingAttributes(TCmxAttributes& attributes) {
  attributes = TCmxAttributes{};
  const uint64_t start = pos_;
  Tag attr;
  bool haveTag = false;
  try {
    if (taggedRecords_) {
      attr = ReadTagHeader();
      haveTag = true;
      ReadTaggedAttributes(attr, attributes);
      return;
    }
    attributes.Mask = U8();
    int64_t fillSize = 0;
    if (attributes.Mask & 1) {
      const uint16_t type = U16();
      const int64_t wide = wideCoordinates_ ? 1 : 0;
      switch (type) {
        case 1: {
          const int16_t index = I16();
          if (ValueInRange(index, 0, static_cast<int64_t>(colors_.size()) - 1)) {
            attributes.FillIndex = index;
            attributes.FillColor = colors_[static_cast<size_t>(index)];
          }
          U16();  // screen
          break;
        }
        case 2: {
          fillSize = wide ? 20 : 16;
          Skip(2 + static_cast<uint64_t>(fillSize) + 4);
          const int16_t n = I16();
          if (n >= 0) Skip((static_cast<uint64_t>(n) + 1) * 4);
          break;
        }
        case 6:
          fillSize = 6;
          Skip(6);
          ReadCmxString();
          break;
        case 7:
        case 8:
          fillSize = wide ? 24 : 20;
          Skip(static_cast<uint64_t>(fillSize));
          break;
        case 9:
        case 10:
          fillSize = wide ? 34 : 22;
          Skip(static_cast<uint64_t>(fillSize));
          break;
        case 11: {
          fillSize = wide ? 50 : 38;
          Skip(static_cast<uint64_t>(fillSize));
          const int16_t n = I16();
          if (n > 0) Skip(static_cast<uint64_t>(n) * 2);
          break;
        }
        default: break;
      }
    }
    if (attributes.Mask & 2) ReadCmxOutlineAttribute(attributes);
    const uint64_t wideBytes = wideCoordinates_ ? 1 : 0;
    if (attributes.Mask & 4) {  // lens
      const int kind = U8();
      switch (kind) {
        case 4: Skip(8); break;
        case 2:
        case 3: Skip(4); break;
        case 1: Skip(7); break;
        default: Skip(static_cast<uint64_t>(fillSize)); break;
      }
      Skip(wideBytes ? 20 : 16);
      if (U8() != 0) Skip(wideBytes ? 16 : 8);
      if (U8() != 0) {
        Skip(6);
        const uint64_t item = wideBytes ? 9 : 5;
        for (int k = 0; k < 2; ++k) {
          const int16_t n = I16();
          if (n > 0) Skip(static_cast<uint64_t>(n) * item);
        }
        Skip(22);
      }
    }
    if (attributes.Mask & 16) Skip(3);
  } catch (const CmxError&) {
    attributes.Read = false;
    // In a tagged file the rectangle's own data follows the attribute tag.
    if (haveTag) SkipToTagEnd(attr);
    else Seek(start);
  }
}

void TCmxReader::ReadCmxRectangle(uint64_t commandStart, uint64_t commandEnd, TCmxSink& sink) {
  TCmxAttributes attributes;
  ReadCmxRenderingAttributes(attributes);
  const int64_t w = wideCoordinates_ ? 4 : 2;
  TCmxRectangleData rect;
  Tag tag;
  if (taggedRecords_) {
    tag = ReadTagHeader();
  } else {
    // Without sizes: the rectangle's data ends the command.
    const int64_t expected = static_cast<int64_t>(commandEnd) - 8 * w - 8;
    const int64_t here = static_cast<int64_t>(pos_);
    if (expected >= static_cast<int64_t>(commandStart) && std::abs(here - expected) <= 1)
      Seek(static_cast<uint64_t>(expected));
  }
  rect.CenterX = ReadCmxCoordinate();
  rect.CenterY = ReadCmxCoordinate();
  rect.Width = ReadCmxCoordinate();
  rect.Height = ReadCmxCoordinate();
  // A host draws the rectangle from its centre, size, corner radius and
  // angle; the box stored after them runs round the outline as well. Only
  // 32-bit tagged files are read so; the others keep their box.
  const bool byCentre = taggedRecords_ && wideCoordinates_;
  if (byCentre) {
    rect.Radius = ReadCmxCoordinate();
    rect.Angle = static_cast<double>(I32()) / 1000000.0 * std::numbers::pi / 180.0;
  } else {
    Skip(8);  // corner radius, angle
  }
  rect.Box.X1 = ReadCmxCoordinate();
  rect.Box.Y1 = ReadCmxCoordinate();
  rect.Box.X2 = ReadCmxCoordinate();
  rect.Box.Y2 = ReadCmxCoordinate();
  if (taggedRecords_) {
    SkipToTagEnd(tag);
    Skip(1);
  }
  if (pos_ > commandEnd || commandEnd - pos_ >= 2) return;
  if (byCentre) {
    sink.CmxRectangle(attributes, rect, RectangleOutline(rect));
    return;
  }
  const TCmxBox& b = rect.Box;
  rect.CenterX = To32((int64_t{b.X1} + b.X2) / 2);
  rect.CenterY = To32((int64_t{b.Y1} + b.Y2) / 2);
  rect.Width = To32(int64_t{b.X2} - b.X1);
  rect.Height = To32(int64_t{b.Y1} - b.Y2);
  rect.Radius = 0;
  rect.Angle = 0;
  sink.CmxRectangle(attributes, rect, BoxOutline(b));
}

// The box's corners from the lower left, clockwise, as the rectangle's
// sub-path; the corners are transformed like points.
std::vector<TNd> TCmxReader::BoxOutline(const TCmxBox& b) const {
  const int32_t x1 = TransformValue(b.X1, transform_.A, transform_.E);
  const int32_t x2 = TransformValue(b.X2, transform_.A, transform_.E);
  const int32_t y1 = TransformValue(b.Y1, transform_.D, transform_.F);
  const int32_t y2 = TransformValue(b.Y2, transform_.D, transform_.F);
  std::vector<TNd> nodes = {{0, 0, 5},
                            {x1, y2, kCmxStart},
                            {x1, y1, kCmxLine},
                            {x2, y1, kCmxLine},
                            {x2, y2, kCmxLine},
                            {x1, y2, kCmxLine | 0x08}};
  return nodes;
}

// The rectangle in its own frame (centre at 0, sides along the axes) from
// the lower end of its left side clockwise round; rounded corners are
// quarter circles as Bezier segments. Then turned by the angle, moved to
// the centre, rounded to file units and transformed.
std::vector<TNd> TCmxReader::RectangleOutline(const TCmxRectangleData& rect) const {
  const double hw = std::fabs(static_cast<double>(rect.Width)) / 2;
  const double hh = std::fabs(static_cast<double>(rect.Height)) / 2;
  const double r = std::min(std::fabs(static_cast<double>(rect.Radius)), std::min(hw, hh));
  // Control distance of a quarter circle drawn as one cubic Bezier.
  const double k = r * 0.5522847498307936;
  const double c = std::cos(rect.Angle), s = std::sin(rect.Angle);
  std::vector<TNd> nodes(1);
  const auto add = [&](double x, double y, int32_t role) {
    const double px = rect.CenterX + x * c - y * s;
    const double py = rect.CenterY + x * s + y * c;
    TNd n;
    n.X = TransformValue(To32(Trunc64(std::round(px))), transform_.A, transform_.E);
    n.Y = TransformValue(To32(Trunc64(std::round(py))), transform_.D, transform_.F);
    n.Type_ = role;
    nodes.push_back(n);
  };
  if (r <= 0) {
    add(-hw, -hh, kCmxStart);
    add(-hw, hh, kCmxLine);
    add(hw, hh, kCmxLine);
    add(hw, -hh, kCmxLine);
    add(-hw, -hh, kCmxLine | 0x08);
  } else {
    // A side shorter than the two radii has no straight part left.
    const auto line = [&](double x, double y, double fromX, double fromY) {
      if (x != fromX || y != fromY) add(x, y, kCmxLine);
    };
    const auto corner = [&](double c1x, double c1y, double c2x, double c2y, double x, double y) {
      add(c1x, c1y, kCmxControl);
      add(c2x, c2y, kCmxControl);
      add(x, y, kCmxCurve);
    };
    add(-hw, -hh + r, kCmxStart);
    line(-hw, hh - r, -hw, -hh + r);
    corner(-hw, hh - r + k, -hw + r - k, hh, -hw + r, hh);
    line(hw - r, hh, -hw + r, hh);
    corner(hw - r + k, hh, hw, hh - r + k, hw, hh - r);
    line(hw, -hh + r, hw, hh - r);
    corner(hw, -hh + r - k, hw - r + k, -hh, hw - r, -hh);
    line(-hw + r, -hh, hw - r, -hh);
    corner(-hw + r - k, -hh, -hw, -hh + r - k, -hw, -hh + r);
    nodes.back().Type_ |= 0x08;
  }
  nodes[0].Type_ = static_cast<int32_t>(nodes.size() - 1);
  return nodes;
}

void TCmxReader::ReadCmxBeginPage(uint64_t commandEnd, TCmxSink& sink) {
  TCmxPageData info;
  ReadTagList(commandEnd, [&](const Tag& tag) {
    if (tag.Id == 1) {
      info.PageNumber = U16();
      U32();  // flags
      info.Box.X1 = ReadCmxCoordinate();
      info.Box.Y1 = ReadCmxCoordinate();
      info.Box.X2 = ReadCmxCoordinate();
      info.Box.Y2 = ReadCmxCoordinate();
      info.HasBox = true;
    } else if (tag.Id == 4) {
      // The page's size (the page is centred on the coordinates' origin).
      info.Width = ReadCmxCoordinate();
      info.Height = ReadCmxCoordinate();
      info.HasSize = true;
    }
  });
  sink.CmxBeginPage(info);
}

// ---- Shapes from the reader ----------------------------------------------------

namespace {

constexpr double kFileUnitInMM = 0.0001;

void ShowBox(const std::string& text) { ZelkMessageBox(text, MB_OK | MB_ICONERROR); }

// The colours of a shape as the attributes give them: a fill whose index
// was accepted (black stored as 1, so that it differs from "none"), and an
// outline colour and width that were found.
void TakeColors(const TCmxAttributes& a, TZelkOneShape& shape) {
  TShapeColor color = shape.Color();
  if (a.FillIndex >= 0) color.Fill = a.FillColor < 1 ? 1 : a.FillColor;
  if (a.OutlineColor >= 0) color.Outline = a.OutlineColor;
  if (a.OutlineWidth >= 0) color.Width = a.OutlineWidth * kFileUnitInMM;
  shape.SetColor(color);
}

}  // namespace

namespace {

// Sub-paths as node lists of the shape model: the start, then (first
// control, second control, end) per segment; a straight segment has its
// controls on its ends. Nodes as the reader gives them (element 0 the
// count).
void AddCmxSubPaths(const std::vector<TNd>& nodes, TZelkOneCurve& curve) {
  const int32_t n = nodes[0].Type_;
  const auto role = [&](int32_t i) { return nodes[static_cast<size_t>(i)].Type_ & kCmxRoleMask; };
  const auto at = [&](int32_t i) {
    const TNd& p = nodes[static_cast<size_t>(i)];
    return TNodeSimple{static_cast<double>(p.X), static_cast<double>(p.Y)};
  };
  std::vector<TNodeSimple> list;
  for (int32_t i = 1; i <= n; ++i) {
    if (list.empty()) {
      list.push_back(at(i));
    } else if (role(i) == kCmxLine) {
      const TNodeSimple previous = list.back();
      list.insert(list.end(), {previous, at(i), at(i)});
    } else if (role(i) == kCmxCurve) {
      // The two points before a Bezier end are its controls (for the
      // second point, element 0, which holds the count, stands in).
      list.insert(list.end(), {at(i - 2), at(i - 1), at(i)});
    }
    if (i == n || role(i + 1) == kCmxStart) {
      curve.AddPathFromNodesArray(list, kFileUnitInMM);
      list.clear();
    }
  }
}

}  // namespace

void TCmxShapeSink::CmxPolyCurve(const TCmxAttributes& attributes, const std::vector<TNd>& nodes,
                                 const TCmxBox&) {
  const int32_t n = nodes[0].Type_;
  bool starts = false;
  for (int32_t i = 1; i <= n; ++i) starts = starts || (nodes[static_cast<size_t>(i)].Type_ & kCmxRoleMask) == kCmxStart;
  if (!starts) return;
  auto shape = std::make_unique<TZelkOneShape>();
  TakeColors(attributes, *shape);
  AddCmxSubPaths(nodes, shape->Curve());
  shapes_.FShapesList.push_back(std::move(shape));
}

void TCmxShapeSink::CmxRectangle(const TCmxAttributes& attributes, const TCmxRectangleData&,
                                 const std::vector<TNd>& outline) {
  auto shape = std::make_unique<TZelkOneShape>();
  if (attributes.Read) TakeColors(attributes, *shape);
  AddCmxSubPaths(outline, shape->Curve());
  shapes_.FShapesList.push_back(std::move(shape));
}

bool LoadCmxFile(TZelkShapes& Shapes, int32_t& ClipCount) {
  TCmxReader reader;
  TCmxShapeSink sink(Shapes);
  const TCmxLoadResult result = reader.LoadCmxFile(MapPath(kCmxExchangeFile).string(), sink);
  ClipCount = reader.ClipCount();
  switch (result) {
    case TCmxLoadResult::Loaded: return true;
    case TCmxLoadResult::OpenFailed:
    case TCmxLoadResult::Failed: ShowBox("Error loading CMX file: \r" + reader.StepText()); return false;
    default: return false;
  }
}

// ---- Export and collection ---------------------------------------------------

namespace {

// Counts what the conversion left of the selected shapes (through
// duplicates, which the caller takes back) and exports the selection to the
// exchange file, in millimetres. kept receives the selected shapes. False
// when a host operation failed.
bool ExportKeptSelection(const HostDocumentRef& doc, std::vector<HostShapeRef>& kept, TCmxExportCounts& Counts) {
  try {
    DocumentUnitScope mm(doc);
    const HostShapesRef selected = HostShapeShapes(HostSelectionShape(HostApp));
    const int n = HostShapesCount(selected);
    for (int i = 1; i <= n; ++i) kept.push_back(HostShapesItem(selected, i));
    for (const HostShapeRef& s : kept) {
      const HostShapesRef parts = HostRangeShapes(HostShapeAllShapes(HostDuplicateShape(s, 0, 0)));
      const int m = HostShapesCount(parts);
      for (int i = 1; i <= m; ++i) {
        const HostShapeRef part = HostShapesItem(parts, i);
        if (HostShapeType(part) != HostShapeKind::Curve) ++Counts.NotCurveCount;
        if (HostEffectsCount(HostShapeObject78(part)) > 0) ++Counts.EffectCount;
      }
    }
    HostClearSelection(doc);
    // Selected back so that the selection lists them as before.
    for (auto s = kept.rbegin(); s != kept.rend(); ++s) HostSelectShape(*s);
    // A file of an earlier run must not pass for this selection, should
    // the host not write one.
    DeleteFileAt(kCmxExchangeFile);
    if (FileExists(kCmxExchangeFile)) throw HostError("The exchange file cannot be replaced.");
    HostExportFile(doc, MapPath(kCmxExchangeFile).string(), HostExportFilter::CMX, HostExportRange::Selection, 0, 0);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

bool ExportSelectionToCmx(TCmxExportCounts& Counts) {
  Counts = {};
  THostState state;
  GetHostState(state);
  if (!state.HasSelection) {
    ShowBox("Select shapes.");
    return false;
  }
  // The conversion is an undo step of its own.
  try {
    ConvertSelectionToCurves(true);
  } catch (const std::exception&) {
    return false;
  }

  // The document as it was afterwards: the duplicates and the conversion
  // taken back (only the steps made here), the selection restored.
  bool result = false;
  try {
    const HostDocumentRef doc = HostActiveDocument(HostApp);
    OptimizationScope optimize(HostApp);
    std::vector<HostShapeRef> kept;
    {
      CommandGroupScope duplicates(doc, "Zelk 6", GroupEnd::Undo);
      result = ExportKeptSelection(doc, kept, Counts);
    }
    HostUndo(doc, 1);  // the conversion
    CommandGroupScope reselect(doc, "Zelk 6");
    SelectInListedOrder(kept);
  } catch (const std::exception&) {
  }
  return result;
}

void TZelkShapes::CollectDataFromCMX() {
  TCmxExportCounts counts;
  if (!ExportSelectionToCmx(counts)) return;
  if (counts.NotCurveCount > 0 || counts.EffectCount > 0) {
    std::string text;
    if (counts.NotCurveCount > 0)
      text += TranslateText("Could not convert to curves shapes:") + " " + std::to_string(counts.NotCurveCount) + "\r";
    if (counts.EffectCount > 0)
      text += TranslateText("Found shapes with effects:") + " " + std::to_string(counts.EffectCount) + "\r" +
              TranslateText("Result may have errors!");
    ShowBox(text);
  }
  int32_t clipCount = 0;
  LoadCmxFile(*this, clipCount);
  if (clipCount > 0)
    ShowBox(TranslateText("Found shapes with clipped regions:") + " " + std::to_string(clipCount) + "\r" +
            TranslateText("Result may have errors!"));
}

}  // namespace zelk
