#pragma once
// How many copies of a few shapes the machine's memory can hold: runs that
// make copies without end in sight (blocks of copies, labels from a table)
// count them first and refuse what cannot fit, instead of growing until the
// system stops the program.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/base/SystemMemory.h"

namespace zelk {

// What a copy needs of the memory at the least, for each shape in it.
inline constexpr int64_t kBytesPerShapeAtLeast = 1024;

// The most copies of `shapes` shapes each that memoryBytes (0: the
// machine's memory) can hold; unknown memory sets no bound.
inline int64_t MostCopiesInMemory(int64_t shapes, uint64_t memoryBytes = 0) {
  if (memoryBytes == 0) memoryBytes = PhysicalMemoryBytes();
  if (memoryBytes == 0) return std::numeric_limits<int64_t>::max();
  const uint64_t perCopy = static_cast<uint64_t>(std::max<int64_t>(shapes, 1)) * kBytesPerShapeAtLeast;
  return static_cast<int64_t>(std::min<uint64_t>(memoryBytes / perCopy, std::numeric_limits<int64_t>::max()));
}

}  // namespace zelk
