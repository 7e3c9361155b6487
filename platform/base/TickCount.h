#pragma once
// The one clock of the plug-in: milliseconds since an arbitrary start.
// A test or the headless presenter may replace it with a clock it drives.

#include <cstdint>
#include <functional>

namespace zelk {

uint64_t GetTickCount64();
// The low 32 bits, wrapping as the system's tick counter does.
inline uint32_t GetTickCount() { return static_cast<uint32_t>(GetTickCount64()); }

// Replaces the clock; an empty function restores the steady system clock.
void SetTickSource(std::function<uint64_t()> source);

// A clock that moves only when told to.
class ManualClock {
 public:
  explicit ManualClock(uint64_t start = 1000) : now_(start) {}
  uint64_t Now() const { return now_; }
  void Advance(uint64_t ms) { now_ += ms; }
  void Set(uint64_t ms) { now_ = ms; }

 private:
  uint64_t now_;
};

// Installs a manual clock for the lifetime of this object.
class ScopedManualClock {
 public:
  explicit ScopedManualClock(uint64_t start = 1000);
  ~ScopedManualClock();
  ScopedManualClock(const ScopedManualClock&) = delete;
  ScopedManualClock& operator=(const ScopedManualClock&) = delete;
  ManualClock& Clock() { return clock_; }

 private:
  ManualClock clock_;
};

}  // namespace zelk
