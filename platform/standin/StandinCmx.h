#pragma once
// The stand-in host's CMX export: shapes written in the host's exchange
// format (a RIFF file) as a real host writes it: version 2 with 32-bit
// coordinates in units of 0.0001 mm, Y upwards, relative to the centre of
// each shape's page; every number little-endian.
//
// Layout:
// - header: "RIFF", size, form "CMX1", then the "cont" chunk whose fields
//   sit at fixed offsets: coordinate size "4" (72), major version "2"
//   (74), minor version (78), unit (82, 35 for millimetres), unit factor
//   (84), the offsets of the master index (104), the info section and the
//   thumbnail (0xFFFFFFFF: none), the box of everything written and the
//   number of commands;
// - one "page" chunk per document page that holds exported shapes;
// - the reference tables, each a chunk with a 16-bit record count:
//   outlines ("rotl", each naming a line style, a colour and a pen by their
//   1-based index), line styles ("rott"), pens ("rpen"), colours ("rclr");
// - the list "indx" with the page index ("ixpg": per page a record of 16
//   bytes: the page, layer-table, thumbnail and reference-list offsets,
//   0xFFFFFFFF where there is none) and the master index ("ixmr": record id
//   and offset of the master index itself (1), the page index (2), the
//   outline (15), line-style (16), pen (19) and colour (21) tables).
// Records and command parts are tagged: tag id (1 byte), tag size (16-bit,
// counted from the id), data; tag id 255 ends a list.
//
// A page holds commands (16-bit size counted from the command's start, or
// -1 and a 32-bit size; 16-bit code; padded to an even size):
// - BeginPage: tag 1 with the page number, flags, the box of the page's
//   shapes, the offset of EndPage, the number of groups and of commands;
//   tag 2 the matrix (identity), tag 3 the mapping mode, tag 4 the page's
//   width and height; EndPage closes the page;
// - BeginGroup (tag 1: box, number of groups inside, number of commands,
//   offset of EndGroup) and EndGroup around a group's members;
// - Rectangle for rectangles that are not skewed: rendering attributes,
//   then tag 2 with centre, width, height, corner radius, angle
//   (millionths of a degree, counter-clockwise) and box;
// - PolyCurve for curves, ellipses, texts and skewed rectangles: rendering
//   attributes, tag 2 the points and one node-type byte per point (0x00
//   starts a sub-path, 0x40 ends a line, 0xC0 is a Bezier control point,
//   0x80 ends a Bezier segment; 0x08 marks the start and the end of a
//   closed sub-path, bits 4 and 5 carry the node type), tag 3 the box.
// Rendering attributes are tag 1: a mask (1 fill, 2 outline), then each
// section present as its own list of tags closed by 255: the fill (tag 1:
// type 1, uniform, with its own list: tag 1 the colour index and screen;
// or type 2, a fountain (StandinCmxFountain.h), with tag 1 its kind,
// screen, edge pad, angle, centre offsets, steps, blend mode and rate, and
// tag 2 its colours, each a colour index and a percentage; a pattern fill
// goes out as its uniform colour) and the outline (tag 1: the outline
// index). Stored boxes run round the
// outline: the shape's bounds grown by half the pen width on each side.
// Bitmaps, and shapes without any outline geometry, are not written.

#include <string>
#include <vector>

#include "platform/standin/StandinShape.h"

namespace zelk {

// One page of an export: its size (coordinates are written from its
// centre) and its shapes in stacking order (bottom first).
struct CmxExportPage {
  double WidthMM = 0;
  double HeightMM = 0;
  std::vector<StandinShapePtr> Shapes;
};

// The file's bytes for the pages; a page without shapes is left out.
// Throws HostError for a shape that the format cannot hold (a coordinate
// beyond 32 bits, more than 65535 points).
std::string CmxExportBytes(const std::vector<CmxExportPage>& pages);

// Writes the file, replacing it only once the whole file is written;
// throws HostError (the file is then left as it was).
void WriteCmxFile(const std::vector<CmxExportPage>& pages, const std::string& path);

}  // namespace zelk
