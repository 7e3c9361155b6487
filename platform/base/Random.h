#pragma once
// The one random generator of the plug-in. Every random draw goes through
// it, so a run can be repeated by seeding it.

#include <cstdint>
#include <random>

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

// A seed for a TRandomStream, drawn from the one generator.
uint64_t RandomSeed();

// A private generator for work that runs on its own thread and must not
// share the one generator: the caller draws each stream's seed with
// RandomSeed in a fixed order, so the results do not depend on which thread
// runs first or on how many threads there are.
class TRandomStream {
 public:
  explicit TRandomStream(uint64_t seed) : engine_(seed) {}
  // A number in [0, range); 0 when range <= 0.
  int32_t Random(int32_t range);

 private:
  std::mt19937_64 engine_;
};

}  // namespace zelk
