#pragma once
// The stand-in host's CMX export: shapes written in the host's exchange
// format (a RIFF file), version 2 with 32-bit coordinates in units of
// 0.0001 mm, Y upwards, every number little-endian.
//
// Layout:
// - header: "RIFF", size, form "CMX1", then the "cont" chunk whose fields
//   sit at fixed offsets: coordinate size "4" (72), major version "2"
//   (74), minor version (78), unit (82, 35 for millimetres), unit factor
//   (84) and the offset of the master index (104);
// - one "page" chunk per document page that holds exported shapes;
// - the reference tables, each a chunk with a 16-bit record count: colours
//   ("rclr"), pens ("rpen"), outlines ("rotl", each naming a colour and a
//   pen by their 1-based index), and the page index ("ixpg");
// - the master index ("ixmr"): record id and offset of the page index (2),
//   the outline table (15), the pen table (19) and the colour table (21).
// Records and command parts are tagged: tag id (1 byte), tag size (16-bit,
// counted from the id), data; tag id 255 ends a list.
//
// A page holds commands (16-bit size counted from the command's start, or
// -1 and a 32-bit size; 16-bit code): BeginPage and EndPage, and
// BeginGroup and EndGroup around a group's members.
// Curves, ellipses, texts and rectangles that are rotated or skewed are
// PolyCurves: rendering attributes (mask with fill bit 1 and outline bit 2,
// a uniform fill's colour index, an outline index), the points, one
// node-type byte per point (0x00 starts a sub-path, 0x40 ends a line,
// 0xC0 is a Bezier control point, 0x80 ends a Bezier segment; 0x08 marks
// the end of a closed sub-path, bits 4 and 5 carry the node type) and the
// box of the points. Other rectangles are Rectangle commands in their own
// frame, placed by an AddGlobalTransform (scale and offset) that a
// RestoreLastGlobalTransform takes back. Bitmaps, and shapes without any
// outline geometry, are not written.

#include <string>
#include <vector>

#include "platform/standin/StandinShape.h"

namespace zelk {

// The file's bytes for the shapes; each inner list is one page, in
// stacking order (bottom first). Throws HostError for a shape that the
// format cannot hold (a coordinate beyond 32 bits, more than 65535 points).
std::string CmxExportBytes(const std::vector<std::vector<StandinShapePtr>>& pages);

// Writes the file, replacing it only once the whole file is written;
// throws HostError (the file is then left as it was).
void WriteCmxFile(const std::vector<std::vector<StandinShapePtr>>& pages, const std::string& path);

}  // namespace zelk
