#pragma once
// Glyph outlines for the center-line engine's tests and benchmark: letters
// and digits of the DejaVu fonts, drawn by the stand-in host's FreeType
// text outlines and held in the shape model, flattened as the center-line
// tool flattens a selection (level 4).

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "plugin/centerline/CenterLine2014Glyph.h"
#include "plugin/core/ShapesClassCurve.h"

namespace zelk::test {

// One character of a font, its capital letters capHeightMm high, in
// millimetres with Y upwards; approximated with level 4.
std::unique_ptr<TZelkOneCurve> GlyphCurve(const std::string& character, const std::string& fontName,
                                          double capHeightMm = 200);

// What the engine runs on for a curve: each outer path together with the
// holes inside it, narrowest outer paths first, a hole used by the first
// outer path that contains its first node.
std::vector<std::unique_ptr<TZelkOneCurve>> GlyphInputs(TZelkOneCurve& curve);

struct GlyphCase {
  std::string font;
  std::string character;
};
inline void PrintTo(const GlyphCase& g, std::ostream* os) { *os << g.font << " " << g.character; }
// A to Z, a to z and 0 to 9 of DejaVu Sans and DejaVu Sans Bold.
std::vector<GlyphCase> BenchmarkGlyphs();

// Runs the stages first to last, stopping at the first -1; returns the last
// stage that ran and its result in result.
int32_t RunStages(TCenterLineEngine& engine, uint32_t first, uint32_t last, int32_t& result);

// Free ends of center-line paths: end nodes of open paths that no other path
// end shares.
int32_t FreeEnds(TZelkOneCurve& curve);

// The center lines as a graph: their end nodes are its points (equal
// coordinates are one point), their segments its edges.
struct LineGraphShape {
  int32_t parts = 0;      // connected pieces
  int32_t loops = 0;      // independent cycles: edges - points + parts
  int32_t freeEnds = 0;   // points of one segment end
  int32_t junctions = 0;  // points of three or more segment ends
};
LineGraphShape LineGraph(TZelkOneCurve& curve);

// Whether two curves hold the same paths (segment types and nodes).
bool SameCurves(TZelkOneCurve& a, TZelkOneCurve& b);

// Whether two engines hold the same state (every array and count).
bool SameEngineState(const TCenterLineEngine& a, const TCenterLineEngine& b, std::string& difference);

}  // namespace zelk::test
