#pragma once
// What must hold of the drawing a tool case saves, beside its snapshot: a
// case folder's `properties` file states counts, boxes, areas and lengths
// with their tolerances, measured on the saved drawing (read back through
// the stand-in's own reader), so that a case says what is right and not
// only what came out. One property a line, `#` starts a comment:
//
//   count SHAPES N            how many top-level shapes SHAPES names
//   subpaths SHAPES N         how many sub-paths their outlines have
//   box SHAPES L B R T TOL    the box of their outlines, mm, Y upwards
//   size SHAPES W H TOL       that box's width and height, mm
//   area SHAPES A TOL         the area their closed sub-paths enclose, mm²
//                             (even-odd: a sub-path inside another is a hole)
//   length SHAPES L TOL       the length of their outlines, mm
//   within SHAPES L B R T N   how many of their sub-paths lie wholly in
//                             the box, mm (marks along a side)
//   alternating-x SHAPES N    their outlines hold N straight pieces parallel
//   alternating-y SHAPES N    to the X (Y) axis, and in drawing order each
//                             runs the other way than the one before (a
//                             cutter's lines taken one way and back)
//
// SHAPES is a shape's name, NAME* every name starting with NAME, or * every
// shape; it names top-level shapes, and a group stands for its members.
//
//   # the bar scaled by 101.6 %: 4 inches
//   count * 2
//   size Bar 101.6 10.16 0.001

#include <string>
#include <vector>

namespace zelk::test {

// The properties that do not hold, each as a line saying what was measured
// (empty when all hold); a line that cannot be read is one too.
std::vector<std::string> CheckCaseProperties(const std::string& properties, const std::string& svg);

}  // namespace zelk::test
