#pragma once
// The CAD operations by number: tools 16, 19, 29 and 42 to 45 run the
// operation their argument names. Only the operations built so far run;
// the others, and the palette (a negative argument), answer that they are
// not available.

#include <cstdint>

namespace zelk {

// Runs CAD operation Operation (only its low byte counts).
void RunCADOperation(int32_t Operation);
// The launcher of the CAD tools: an argument of 0 or more runs that
// operation.
void RunCADTools(int32_t Argument);

}  // namespace zelk
