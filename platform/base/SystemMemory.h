#pragma once
// How much memory the machine has, for work that must know before it
// starts whether it can fit.

#include <cstdint>

namespace zelk {

// The machine's physical memory in bytes; 0 when the system does not say.
uint64_t PhysicalMemoryBytes();

}  // namespace zelk
