/*
 * Keeps one replaceable tick source, which GetTickCount64 asks first, falling back to the steady
 * clock; a ScopedManualClock occupies that slot while it lives.
 */
#include "platform/base/TickCount.h"

#include <chrono>

namespace zelk {
namespace {

std::function<uint64_t()>& Source() {
  static std::function<uint64_t()> source;
  return source;
}

}  // namespace

uint64_t GetTickCount64() {
  if (auto& s = Source()) return s();
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SetTickSource(std::function<uint64_t()> source) { Source() = std::move(source); }

ScopedManualClock::ScopedManualClock(uint64_t start) : clock_(start) {
  // The lambda holds this, so the destructor has to empty the slot.
  SetTickSource([this] { return clock_.Now(); });
}

ScopedManualClock::~ScopedManualClock() { SetTickSource({}); }

}  // namespace zelk
