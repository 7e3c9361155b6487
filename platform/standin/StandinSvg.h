#pragma once
// Storage of stand-in documents as SVG files that other programs can show.
//
// The page is the SVG canvas in millimetre user units (viewBox 0 0 W H)
// with Y downwards; the document's Y runs upwards from the page's bottom
// edge. Layers are groups marked zelk:layer, further pages hidden groups
// marked zelk:page. Shape names are ids where XML takes them as such and
// the file uses them once. Attributes in the zelk namespace keep what SVG
// cannot say: other shape names, CMYK colours and colour names, node
// types, the number
// of live effects on a shape, rotation angles and centres, text alignments
// and paragraph frames, exact outline widths of scaled shapes, the document
// unit, reference point and scale, the active layer. Texts are written line
// by line, placed and anchored as this host shows them; links are SVG
// links. Fill rules where they matter, the opacities of fills, outlines
// and groups, outline ends, corners and dashes are written as SVG says
// them; fountain fills as gradients and pattern fills as the patterns
// their files had, in <defs> (StandinSvgPaint.h); elements of other
// programs' files kept as they were (StandinSvgKept.h). The selection,
// ranges, a text's selected characters and the active shape are not
// stored. Every number is written in the shortest form
// that reads back as the same value (a value that cannot be stored, such as
// an infinite coordinate, is refused), so that writing what was read gives
// the same file.
//
// Reading also takes SVG files of other programs, as SVG renderers show
// them: every shape element (arcs become Beziers), texts and pictures;
// groups, links, uses of elements and symbols (expanded into copies),
// switches (their first child that asks for no extension nor for a
// language other than English), nested viewports (a group with the
// viewBox's map, clipped to the viewport); transforms, also from CSS;
// presentation attributes, the style attribute and <style> sheets in
// cascade order; every CSS colour form and length unit; display and
// visibility; preserveAspectRatio; clip paths (shapes cut with Clipper);
// gradients and patterns as fountain and pattern fills; entities of the
// document type and 8-bit encodings it names. What this host cannot hold
// is approximated and counted in the document's ReadApproximations
// (gradients and patterns of outlines as flat colours; masks, filters,
// markers and blend modes left out; unknown elements and flowed
// texts skipped; texts on paths set straight at the path's start; bold
// and italic in the regular face; damaged path data read up to the damage;
// unreadable values as not given). Only what is not SVG or cannot be held
// at all (numbers beyond range, names that are not UTF-8, files nested or
// expanding beyond reason) is refused.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/standin/StandinDocument.h"

namespace zelk {

// A drawing file that cannot be read or written; the message names the
// file and the reason.
class StandinFileError : public std::runtime_error {
 public:
  explicit StandinFileError(const std::string& what) : std::runtime_error(what) {}
};

inline constexpr const char* kZelkSvgNamespace = "urn:zelk:standin:1";

std::shared_ptr<StandinDocument> ReadSvgDocument(const std::string& path);
// fileName only names the source in messages.
std::shared_ptr<StandinDocument> ParseSvgDocument(std::string_view text, const std::string& fileName);
void WriteSvgDocument(StandinDocument& document, const std::string& path);
std::string SvgDocumentText(StandinDocument& document);
// An SVG drawing of one shape alone on white, its canvas the box (on the
// page, millimetres) stretched to any size it is drawn at.
std::string SvgOfShapeInBox(const StandinShape& shape, const standin::Box& box);
// The same of several shapes, the first at the bottom.
std::string SvgOfShapesInBox(const std::vector<const StandinShape*>& shapes, const standin::Box& box);

}  // namespace zelk
