#pragma once
// The cut job model: the selection as the host exported it to the CMX file,
// one record per sub-path, every coordinate a 32-bit integer in file units
// (0.0001 mm, y upwards). The cut/plot tool loads the job once, flattens its
// Bezier nodes into polylines, thins them, finds duplicates and groups the
// sub-paths by colour; the job writer orders and transforms the points in
// place and the tool flattens them again from the nodes after every run.
//
// Arrays that hold records, groups or members are 1-based like the indices
// stored in them: element 0 exists and is never used. The count fields
// (`SbpCount`, `NodeCount`, `PointCount`, `ShapeCount`, `Count`) always equal
// the number of used elements; every routine here keeps them so.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelk {

struct TCMXRect {
  int32_t Left = 0, Right = 0, Bottom = 0, Top = 0;
  friend bool operator==(const TCMXRect&, const TCMXRect&) = default;
};

// The empty box: any point widens it to that point.
inline constexpr TCMXRect kEmptyCmxRect{2147483647, -2147483647, 2147483647, -2147483647};

struct TCMXPoint {
  int32_t X = 0, Y = 0;
  friend bool operator==(const TCMXPoint&, const TCMXPoint&) = default;
};

// `Attr` bits of a record.
enum : uint16_t {
  cmxAttrFill = 0x1000,          // the command's attribute mask has the fill bit
  cmxAttrFillColor = 0x2000,     // a uniform fill colour index was accepted
  cmxAttrOutline = 0x0500,       // the mask has the outline bit
  cmxAttrOutlineColor = 0x0A00,  // the outline index was accepted
  cmxAttrNotFirst = 0x0002,      // not the first sub-path of its command
};

struct TCMXOneRecord {
  uint16_t Attr = 0;
  int32_t WidthOut = 0;   // outline pen width in file units, 0 when none
  int32_t ColorOut = 0;   // outline colour (red + 256 green + 65536 blue), 0 when none
  int32_t ColorFill = 0;  // uniform fill colour, 0 when none; black is stored as 1
  // As loaded: the box the file stores for the command; after flattening the
  // box of the flattened points.
  TCMXRect BoundBox;
  int32_t NodeCount = 0;
  // Start point, then (first control, second control, end) per segment; a
  // straight segment has its controls on its ends.
  std::vector<TCMXPoint> Node;
  int32_t PointCount = 0;
  std::vector<TCMXPoint> Point;  // the flattened polyline
  TCMXRect PointRect;            // box of Point, set by UpdateCmxPointRects
  double Length = 0;             // polyline length in mm when asked for
  bool SbpIsDuplicate = false;
  // A printed mark of the drawing (drawn by the crop-mark generator): the
  // crop-mark mode registers on its corner circles and never cuts it.
  bool PrintedMark = false;
};

struct TCMXRecords {
  int32_t SbpCount = 0;
  std::vector<TCMXOneRecord> Sbp = std::vector<TCMXOneRecord>(1);  // 1..SbpCount
};

struct TCMXColorOneRec {
  int32_t Color = 0;
  int32_t ShapeCount = 0;
  std::vector<int32_t> Shape = std::vector<int32_t>(1);  // record indices, 1..ShapeCount
  TCMXRect Rect = kEmptyCmxRect;                        // union of the members' PointRect
  bool Enable = true;
};

struct TCMXColorOrder {
  int32_t Count = 0;
  std::vector<TCMXColorOneRec> Item = std::vector<TCMXColorOneRec>(1);  // 1..Count
};

struct TTempPoint {
  int32_t X = 0, Y = 0;
  bool B = false;  // the point is kept
};

void ResetCmxJob(TCMXRecords& job);

// Reads a CMX file into job, appending to it; true when the pages were
// walked, otherwise false with the reason in error (when given). The file
// reading belongs to the CMX reader; it hands every PolyCurve and Rectangle
// command to AppendCmxPolyCurveRecords and AppendCmxRectangleRecord below.
bool LoadCmxJob(TCMXRecords& job, std::string_view Path, std::string* error = nullptr);

// What the reader resolved of one command's rendering attributes.
struct TCMXCommandStyle {
  bool MaskFill = false;         // the attribute mask has the fill bit
  int32_t FillIndex = -1;        // accepted uniform fill colour index, else -1
  bool MaskOutline = false;      // the attribute mask has the outline bit
  bool OutlineAccepted = false;  // the outline index lay inside the outline table
  int32_t OutlineColor = -1;     // the outline entry's colour, -1 when unresolved
  int32_t OutlineWidth = -1;     // the outline entry's pen width, -1 when unresolved
};

// Turns one PolyCurve command into records, one per sub-path with at least
// one segment. Points are in file units (after the reader's transform),
// Types their node-type bytes (the top two bits give the role), X1..Y2 the
// box stored with the command. ColorTable is the file's colour table
// (element 0 = 0). Returns the number of records appended.
int32_t AppendCmxPolyCurveRecords(TCMXRecords& job, std::span<const TCMXPoint> Points,
                                  std::span<const uint8_t> Types, int32_t X1, int32_t Y1, int32_t X2,
                                  int32_t Y2, const TCMXCommandStyle& Style,
                                  std::span<const int32_t> ColorTable);

// Appends the record of a Rectangle command: its outline as the reader
// built it from the centre, size, corner radius and angle (Points and
// Types as for a PolyCurve: one closed sub-path, 13 nodes for square
// corners), X1..Y2 the box stored with the command. The style counts only
// when AttributesRead.
void AppendCmxRectangleRecord(TCMXRecords& job, std::span<const TCMXPoint> Points, std::span<const uint8_t> Types,
                              int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool AttributesRead,
                              const TCMXCommandStyle& Style, std::span<const int32_t> ColorTable);

// Flattens record Index (every record when Index < 0) into Point by
// recursive subdivision of its Bezier segments; BoundBox becomes the box of
// the points. WithLength also sets Length. False on an error or a bad index.
bool FlattenCmxRecords(TCMXRecords& job, int32_t MaxDepth, bool WithLength, int32_t Index, double ToleranceSq) noexcept;

// Thins the polyline of one record: points closer than X / 2 mm to the line
// of their run are dropped. The first, the second to last and the last
// point always stay.
void SimplifyCmxRecord(TCMXRecords& job, int32_t Index, double X);

// Marks the earlier record of every pair of equal sub-paths; with Enabled
// false clears every mark. True when a record is marked.
bool MarkCmxDuplicates(TCMXRecords& job, bool Enabled);

// Rebuilds the colour groups: the key of a record is its fill colour, or its
// outline colour when unfilled; groups keep the order of first appearance.
void GroupCmxByColor(const TCMXRecords& job, TCMXColorOrder& order);

// Sets PointRect of every record from its points.
void UpdateCmxPointRects(TCMXRecords& job) noexcept;

}  // namespace zelk
