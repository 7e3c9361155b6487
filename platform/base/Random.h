#pragma once
// The one random generator of the plug-in. Every random draw goes through
// it, so a run can be repeated by seeding it.

#include <cstdint>

namespace zelk {

void RandSeed(uint64_t seed);
// Seeds from the clock, unless a fixed seed was set with FixRandomSeed
// (tests and repeatable runs), which Randomize then leaves alone.
void Randomize();
// Randomize at the first call in the process, nothing afterwards: the
// plug-in calls it when it is first called, so that every session draws
// other numbers.
void RandomizeOnce();
void FixRandomSeed(uint64_t seed);
void ReleaseRandomSeed();

// A number in [0, range); 0 when range <= 0.
int32_t Random(int32_t range);
// A number in [0, 1).
double RandomFloat();

}  // namespace zelk
