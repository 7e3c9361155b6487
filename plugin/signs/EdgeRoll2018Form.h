#pragma once
// The smoothed edge roll, started from the edge-roll window with the
// feature "Create smoothed edge (new)".

namespace zelk {

// Opens the smoothed edge roll on the selection. This build does not hold
// it yet: it says so.
void RunEdgeRoll2018();

}  // namespace zelk
