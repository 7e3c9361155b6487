#pragma once
// The cost tool (tools 4 and 9): it opens the catalogue cost calculator
// unless its settings ask for the classic cost list.

namespace zelk {

// The classic cost list window.
class TCost2014Fm;

// Starts the cost list (Append false) or extends Window's list (Append
// true, from its "Add"). With "StartNewFunction" at 1, the default, the
// catalogue cost calculator opens instead, whatever the arguments; the
// classic list is not part of this build and says so.
void RunCostCalculator(bool Append, TCost2014Fm* Window);

}  // namespace zelk
