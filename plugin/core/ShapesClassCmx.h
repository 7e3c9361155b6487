#pragma once
// The CMX exchange reader: the host writes the selection into a CMX file
// (a RIFF file, versions 1 and 2, 16-bit or 32-bit coordinates) and the
// plug-in reads it back. The reader walks the header, the master index,
// the page index, the colour, pen and outline tables and every page, and
// hands each PolyCurve and Rectangle command, decoded, to a sink: the shape
// collection builds shapes from them, the cut job builds its records.
//
// Units: one file unit is 0.0001 mm. 16-bit coordinates (thousandths of an
// inch) are multiplied by 254 as they are read, so every value a sink gets
// is in that unit, Y upwards, relative to the centre of its page (a host
// writes every page's coordinates from the page's centre).
//
// Version 2 attributes: after the mask, each section present (fill,
// outline, ...) is its own list of tags closed by the end tag (255); of
// each list the reader takes tag 1 and passes the others by their size.
//
// Damaged files: every read is checked against the end of the data. An
// error inside one table record stores 0 for it; an error inside one page
// command drops that command and the walk goes on with the next; anything
// else (the header, the indexes, a command header, commands that lead back
// to a command already walked) ends the load as failed, keeping what the
// sink got so far.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelk {

class TZelkShapes;

// The exchange file that the host writes the selection into.
inline constexpr const char* kCmxExchangeFile = "c:\\Zelk\\temp\\temp.cmx";

// One point of a PolyCurve with its node-type byte. In a node list
// element 0 holds the point count in Type_ instead.
struct TNd {
  int32_t X = 0;      // file units
  int32_t Y = 0;      // file units, upwards
  int32_t Type_ = 0;  // node-type byte; its top two bits give the point's role
};

// Node roles (node-type byte AND 0xC0).
inline constexpr int32_t kCmxRoleMask = 0xC0;
inline constexpr int32_t kCmxStart = 0x00;    // starts a sub-path
inline constexpr int32_t kCmxLine = 0x40;     // ends a straight segment
inline constexpr int32_t kCmxCurve = 0x80;    // ends a Bezier segment
inline constexpr int32_t kCmxControl = 0xC0;  // a Bezier control point

// One resolved entry of the outline table.
struct TCMXColorToLoad {
  int32_t Color = 0;     // red + 256 green + 65536 blue; 0 when unresolved
  int32_t PenWidth = 0;  // file units; 0 when unresolved
  int32_t ColorIndex = 0;  // the colour's index in the colour table; 0 when unresolved
};

// A colour of the colour table as the file stores it: its model (2 CMYK
// 0..100, 3 CMYK 0..255, 4 CMY, 5 RGB, 9 grey, ...) and its components in
// the file's order (0 where the model has fewer).
struct TCmxColorRecord {
  int Model = 0;
  int Values[4] = {0, 0, 0, 0};
};

// A fill other than a uniform one, as version 2 files describe it (for
// readers that show the drawing; the collection takes uniform fills only).
struct TCmxFillDetails {
  int32_t Type = 0;  // the fill type: 2 fountain, 6 PostScript, 7 and 8 two-colour, 9 to 11 pictures and textures
  // A fountain: its kind (1 linear, 2 radial, 3 conical, 4 square), angle
  // (degrees), edge pad and centre offsets (percent), and its colours
  // (colour-table index and position in percent).
  int32_t FountainKind = 0;
  double AngleDeg = 0;
  int32_t EdgePad = 0, CenterX = 0, CenterY = 0;
  std::vector<std::pair<int32_t, int32_t>> Stops;
  // A two-colour pattern: its two colour-table indices (-1 when unresolved)
  // and its tile's size (file units).
  int32_t Foreground = -1, Background = -1;
  int32_t TileWidth = 0, TileHeight = 0;
};

// The rendering attributes of one PolyCurve or Rectangle, as read.
struct TCmxAttributes {
  // The attribute mask: bit 0 (1) a fill, bit 1 (2) an outline follow.
  int Mask = 0;
  // The attributes were read without an error (a Rectangle's sink uses
  // the colours only then; a PolyCurve with unreadable attributes never
  // reaches its sink).
  bool Read = true;
  // The uniform fill's colour index when it was accepted (0 .. colour
  // count), else -1; FillColor is the colour table's entry for it, else -1.
  int32_t FillIndex = -1;
  int32_t FillColor = -1;
  // The outline index when it was accepted (1 .. outline count), else -1;
  // the entry's colour and pen width, else -1 each (0 each when a version 1
  // PolyCurve's outline index could not be read).
  int32_t OutlineIndex = -1;
  int32_t OutlineColor = -1;
  int32_t OutlineWidth = -1;
  // The outline's colour-table index (-1 when unresolved), and a fill of
  // another kind than uniform (Type 0 when there is none).
  int32_t OutlineColorIndex = -1;
  TCmxFillDetails Other;
};

// A box as a command stores it: left, top, right, bottom.
struct TCmxBox {
  int32_t X1 = 0;
  int32_t Y1 = 0;
  int32_t X2 = 0;
  int32_t Y2 = 0;
};

// A Rectangle command as stored: its centre, width and height, corner
// radius and angle (counter-clockwise), and the box stored with it, which a
// host writes around the outline (half the pen width on each side).
// Version 1 and 16-bit files are read by their box alone: the centre and
// size are then the box's, radius and angle 0.
struct TCmxRectangleData {
  int32_t CenterX = 0;  // file units
  int32_t CenterY = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Radius = 0;
  double Angle = 0;  // radians
  TCmxBox Box;
};

// The BeginPage command of a page: its box (of everything on the page) and,
// when the file gives it, the page's size. Coordinates of a page are
// relative to its centre.
struct TCmxPageData {
  int32_t PageNumber = 0;
  bool HasBox = false;
  TCmxBox Box;
  bool HasSize = false;
  int32_t Width = 0;  // file units
  int32_t Height = 0;
};

// What the reader produces.
class TCmxSink {
 public:
  virtual ~TCmxSink() = default;
  // A page of the page index begins (1, 2, ... in the index's order).
  virtual void CmxPage(int32_t /*index*/) {}
  // The page's BeginPage command (version 2 files).
  virtual void CmxBeginPage(const TCmxPageData& /*info*/) {}
  // Nodes: element 0 holds the point count (in Type_), elements 1..count
  // the points, transformed by the current global transform, with their
  // node-type bytes. Box: the box stored after the points, as read.
  virtual void CmxPolyCurve(const TCmxAttributes& attributes, const std::vector<TNd>& nodes,
                            const TCmxBox& box) = 0;
  // Outline: the rectangle as one closed sub-path in the form of a
  // PolyCurve's nodes, built from the centre, size, corner radius and
  // angle and transformed: from the lower left corner up the left side and
  // clockwise round, each rounded corner a Bezier segment.
  virtual void CmxRectangle(const TCmxAttributes& attributes, const TCmxRectangleData& rect,
                            const std::vector<TNd>& outline) = 0;
};

// How a load ended.
enum class TCmxLoadResult {
  Loaded,       // every page was walked
  Missing,      // the file does not exist
  OpenFailed,   // the file exists but cannot be read
  WrongFormat,  // no "RIFF" at 0 or no "CMX" at 8 (or the file is shorter)
  NoIndex,      // the master index offset is 0
  Failed        // a read failed outside the per-record and per-command handling
};

// The step texts of a load, for the failure message.
inline constexpr const char* kCmxStepAssigning = "Assigning file";
inline constexpr const char* kCmxStepCheckFormat = "Check file format";

class TCmxReader {
 public:
  // Reads the file (a native path) and hands its commands to sink.
  TCmxLoadResult LoadCmxFile(const std::string& path, TCmxSink& sink);
  // The same over bytes already in memory.
  TCmxLoadResult LoadCmxBytes(std::string_view bytes, TCmxSink& sink);

  // The step the load was in when it ended: kCmxStepAssigning or
  // kCmxStepCheckFormat.
  const std::string& StepText() const { return stepText_; }
  // What went wrong, for a failed load (for logs and tests; the user sees
  // the step text).
  const std::string& ErrorText() const { return errorText_; }
  // AddClippingRegion commands met.
  int32_t ClipCount() const { return clipCount_; }

  // The reader state of the last load.
  bool TaggedRecords() const { return taggedRecords_; }
  bool WideCoordinates() const { return wideCoordinates_; }
  // Element 0 is 0; 1..n as read.
  const std::vector<int32_t>& ColorTable() const { return colors_; }
  // The colour table's records as stored (element 0 empty).
  const std::vector<TCmxColorRecord>& ColorRecords() const { return colorRecords_; }
  const std::vector<int32_t>& PenTable() const { return pens_; }
  const std::vector<TCMXColorToLoad>& OutlineTable() const { return outlines_; }

  // low <= value <= high.
  static bool ValueInRange(int64_t value, int64_t low, int64_t high) { return low <= value && value <= high; }

 private:
  struct Tag {
    uint64_t Start = 0;
    uint32_t Id = 0;
    uint32_t Size = 0;
  };
  struct Transform {
    int Kind = 0;
    double A = 0, B = 0, C = 0, D = 0, E = 0, F = 0;
  };

  void Reset();
  TCmxLoadResult Load(TCmxSink& sink);

  // Reading primitives; each throws at the end of the data.
  void Seek(uint64_t position) { pos_ = position; }
  void Skip(uint64_t count) { pos_ += count; }
  const unsigned char* Take(uint64_t count);
  uint8_t U8();
  uint16_t U16();
  int16_t I16();
  uint32_t U32();
  int32_t I32();
  double F64();
  Tag ReadTagHeader();
  void SkipToTagEnd(const Tag& tag) { Seek(tag.Start + tag.Size); }
  // Positions after the tag and skips the tags that follow up to the end
  // tag (255).
  void FinishRecord(const Tag& last);

  int32_t ReadCmxCoordinate();
  std::string ReadCmxString();
  void ReadMasterIndex(uint32_t offset);
  void ReadPageIndex();
  uint32_t StartTable(int id, int32_t& count);
  void ReadCmxReferenceTables();
  template <class T, class Read>
  void ReadTable(int32_t count, std::vector<T>& table, Read read);
  // The colour packed as red + 256 green + 65536 blue; record (when
  // given) receives it as stored.
  int32_t ReadColorRecord(TCmxColorRecord* record = nullptr);
  int32_t ReadPenRecord();
  TCMXColorToLoad ReadOutlineRecord();
  void ReadCmxPage(uint32_t offset, TCmxSink& sink);
  void ReadCmxPolyCurve(uint64_t commandEnd, TCmxSink& sink);
  // The version 1 point list: its count, with the file positioned at the
  // first point; 0 when it cannot be located.
  int LocateVersion1Points(uint64_t maskEnd, uint64_t commandEnd, int& countAt);
  void ReadCmxRectangle(uint64_t commandStart, uint64_t commandEnd, TCmxSink& sink);
  void ReadCmxRenderingAttributes(TCmxAttributes& attributes);
  // Version 2: the mask and its sections, each a list of tags closed by
  // the end tag; the file is left at the attribute tag's end.
  void ReadTaggedAttributes(const Tag& attr, TCmxAttributes& attributes);
  // Reads tags up to the end tag (or up to end), handing each to visit
  // positioned after its header, and passing it by its size afterwards.
  template <class Visit>
  void ReadTagList(uint64_t end, Visit visit);
  void ReadCmxFillAttribute(TCmxAttributes& attributes);
  // Version 2: a fountain's or a two-colour pattern's tags (the file after
  // the fill type, up to end).
  void ReadOtherFill(int32_t type, uint64_t end, TCmxFillDetails& out);
  void ReadCmxOutlineAttribute(TCmxAttributes& attributes);
  void ReadCmxBeginPage(uint64_t commandEnd, TCmxSink& sink);
  // The rectangle's sub-path in file units, transformed.
  std::vector<TNd> RectangleOutline(const TCmxRectangleData& rect) const;
  std::vector<TNd> BoxOutline(const TCmxBox& box) const;
  void ResolveOutline(int32_t index, TCmxAttributes& attributes) const;
  void ReadCmxTransform();
  void ResetCmxTransform();
  // x' = trunc(x A) + trunc(E) (or y with D and F) while the transform's
  // kind is above 0.
  int32_t TransformValue(int32_t v, double scale, double offset) const;
  TNd ReadPoint();

  std::string_view data_;
  uint64_t pos_ = 0;
  std::string stepText_;
  std::string errorText_;

  bool taggedRecords_ = false;
  bool wideCoordinates_ = false;
  std::vector<uint32_t> masterIndex_;  // offsets by record id 1..128
  std::vector<uint32_t> pageOffsets_;
  std::vector<int32_t> colors_;
  std::vector<TCmxColorRecord> colorRecords_;
  std::vector<int32_t> pens_;
  std::vector<TCMXColorToLoad> outlines_;
  Transform transform_;
  bool insideClip_ = false;
  int32_t clipCount_ = 0;
  // Command starts already walked in this load: a command met twice means
  // the file leads back on itself.
  std::vector<bool> walked_;
};

// ---- The collection through the exchange file ----------------------------------

// Builds the shape model from what the reader finds: one shape per
// PolyCurve that starts at least one sub-path, and one per Rectangle,
// appended to the collection. Coordinates are scaled from file units to
// millimetres.
class TCmxShapeSink : public TCmxSink {
 public:
  explicit TCmxShapeSink(TZelkShapes& shapes) : shapes_(shapes) {}
  void CmxPolyCurve(const TCmxAttributes& attributes, const std::vector<TNd>& nodes,
                    const TCmxBox& box) override;
  void CmxRectangle(const TCmxAttributes& attributes, const TCmxRectangleData& rect,
                    const std::vector<TNd>& outline) override;

 private:
  TZelkShapes& shapes_;
};

// What the export met while it prepared the selection.
struct TCmxExportCounts {
  int32_t NotCurveCount = 0;  // shapes that are still no curves after the conversion
  int32_t EffectCount = 0;    // shapes that carry live effects
};

// Lets the host write the selection, converted to curves, into the
// exchange file; the document and the selection are left as they were.
// Without a selection shows "Select shapes." and gives false; false also
// when the host failed. An exchange file of an earlier run is removed
// first, so it is never read in place of this selection.
bool ExportSelectionToCmx(TCmxExportCounts& Counts);

// Reads the exchange file into the collection (appending); true when every
// page was walked. A file that cannot be read shows "Error loading CMX
// file:" with the step it failed in; a missing file or one of another
// format gives false silently. ClipCount receives the clipping regions met.
bool LoadCmxFile(TZelkShapes& Shapes, int32_t& ClipCount);

}  // namespace zelk
