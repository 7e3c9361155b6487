#pragma once
// Frees the font caches when a test program that draws text ends, so that
// the leak checker of sanitizer builds stays quiet. Include it in the test
// files that draw text; the program registers the release once.

#include <gtest/gtest.h>

#include <memory>

#include "platform/canvas/TextFont.h"

namespace zelk::test {

class FontCacheRelease : public ::testing::Environment {
 public:
  void TearDown() override { ReleaseFontCaches(); }
};

inline ::testing::Environment* const kFontCacheRelease =
    ::testing::AddGlobalTestEnvironment(std::make_unique<FontCacheRelease>().release());

}  // namespace zelk::test
