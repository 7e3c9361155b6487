/*
 * Keeps one process-wide generator, reseeded and drawn from by the free functions, while each
 * TRandomStream draws from its own engine by the same formula. The shared engine has no lock.
 */
#include "platform/base/Random.h"

#include <chrono>
#include <random>

namespace zelk {
namespace {

std::mt19937_64& Engine() {
  // The constant seed makes draws repeat between runs until something reseeds.
  static std::mt19937_64 engine(0x5A454C4BULL);
  return engine;
}
bool g_fixed = false;

}  // namespace

void RandSeed(uint64_t seed) { Engine().seed(seed); }

void Randomize() {
  if (g_fixed) return;
  // The wall clock in nanoseconds, mixed with the monotonic one.
  const auto wall = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  const auto mono = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  std::seed_seq seq{static_cast<uint32_t>(wall), static_cast<uint32_t>(wall >> 32), static_cast<uint32_t>(mono),
                    static_cast<uint32_t>(mono >> 32)};
  Engine().seed(seq);
}

void RandomizeOnce() {
  static bool done = false;
  if (done) return;
  // Set even when a fixed seed makes Randomize do nothing, so releasing that seed later does not
  // bring the seeding back.
  done = true;
  Randomize();
}

void FixRandomSeed(uint64_t seed) {
  g_fixed = true;
  RandSeed(seed);
}

void ReleaseRandomSeed() { g_fixed = false; }

namespace {

// Multiply-shift keeps the draw unbiased enough and cheap.
int32_t Draw(std::mt19937_64& engine, int32_t range) {
  if (range <= 0) return 0;
  const uint64_t r = engine() >> 32;
  // r is below 2^32, so the result stays below range: r = 2^31 with range 10 gives 5.
  return static_cast<int32_t>((r * static_cast<uint64_t>(range)) >> 32);
}

}  // namespace

int32_t Random(int32_t range) { return Draw(Engine(), range); }

// The top 53 bits fill a double exactly, so the result stays below 1.
double RandomFloat() { return static_cast<double>(Engine()() >> 11) * 0x1.0p-53; }

uint64_t RandomSeed() { return Engine()(); }

int32_t TRandomStream::Random(int32_t range) { return Draw(engine_, range); }

}  // namespace zelk
