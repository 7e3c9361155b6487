/*
 * Checks how numbers become text and come back, how they are rounded, truncated and scaled to
 * integers, and that the random generator repeats after seeding. Most calls take the decimal
 * separator as an argument, so their results do not hang on the shared setting. Parsers give no
 * value for malformed input instead of reading part of it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "platform/base/NumberFormat.h"
#include "platform/base/Random.h"

namespace zelk {
namespace {

TEST(NumberFormat, SettingsFloatsAreShortestAndReadBackExactly) {
  for (double v : {0.1, 1.0 / 3, 25.4, -0.000123, 1e300, 5e-324, 123456789.125}) {
    std::string s = FloatToStr(v, '.');
    // The comparison is exact, down to 5e-324, the smallest positive double.
    ASSERT_EQ(TryStrToFloat(s, '.'), v) << s;
  }
  EXPECT_EQ(FloatToStr(25.4, '.'), "25.4");
  EXPECT_EQ(FloatToStr(25.4, ','), "25,4");
  EXPECT_EQ(FloatToStr(3.0, '.'), "3");
  EXPECT_EQ(FloatToStr(1e20, '.'), "1E20");
}

TEST(NumberFormat, GeneralFormWithFifteenDigits) {
  struct Case { double v; const char* s; };
  // Plain notation reaches up to 15 digits before the separator and down to 0.00001. 1e15 would
  // need 16 digits, so it gets an exponent.
  const Case cases[] = {
      {0.1, "0.1"}, {1.0 / 3, "0.333333333333333"}, {-2.5, "-2.5"}, {100, "100"},
      {123456789012345.0, "123456789012345"}, {1e15, "1E15"}, {0.00001, "0.00001"},
      {0.000001, "1E-6"}, {1.5e-7, "1.5E-7"}, {2.0 / 3 * 1000, "666.666666666667"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToStrG15(c.v), c.s);
}

TEST(NumberFormat, GeneralFormWithFewerDigits) {
  struct Case { double v; int digits; const char* s; };
  // The value is rounded before the notation is chosen: 99999999.5 at 8 digits becomes 100000000,
  // which has nine digits and so is written 1E8.
  const Case cases[] = {
      {0.0405 * 1000, 10, "40.5"},       {1.5e-5 * 2700, 10, "0.0405"},    {2.0 / 3, 8, "0.66666667"},
      {123456789.0, 8, "1.2345679E8"},  {12345678.0, 8, "12345678"},     {99999999.5, 8, "1E8"},
      {0.405, 8, "0.405"},               {-1.0 / 3, 10, "-0,3333333333"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToStrG(c.v, c.digits, c.v < 0 ? ',' : '.'), c.s) << c.v;
}

TEST(NumberFormat, FixedDecimalsRoundHalvesAwayFromZero) {
  // 0.125 is exact in binary, so this is a true half. Below, 9.996 carries into a new digit, and
  // -0.001 loses its sign once it rounds to zero.
  EXPECT_EQ(FloatToStrFixed(0.125, 2, '.'), "0.13");
  EXPECT_EQ(FloatToStrFixed(-0.125, 2, ','), "-0,13");
  EXPECT_EQ(FloatToStrFixed(9.996, 2, '.'), "10.00");
  EXPECT_EQ(FloatToStrFixed(-0.001, 2, '.'), "0.00");
  EXPECT_EQ(FloatToStrFixed(2.5, 0, '.'), "3");
  // Numbers whose exact text is long.
  EXPECT_EQ(FloatToStrFixed(1.2e-104, 2, '.'), "0.00");
  EXPECT_EQ(FloatToStrFixed(5e-324, 2, '.'), "0.00");
  const std::string huge = FloatToStrFixed(1e300, 1, '.');
  EXPECT_EQ(huge.size(), 303u);  // 301 digits of the exact value and ".0"
  // Only the leading digits are compared, because the double nearest to 1e300 is not exactly that
  // power of ten.
  EXPECT_EQ(huge.substr(0, 16), "1000000000000000");
}

TEST(NumberFormat, Parsing) {
  EXPECT_EQ(TryStrToFloat(" 1.5 ", '.'), 1.5);
  EXPECT_EQ(TryStrToFloat("-2e3", '.'), -2000);
  for (const char* bad : {"", "1.5.2", "1,5", "abc", "1e", ".", "1 2"}) EXPECT_FALSE(TryStrToFloat(bad, '.')) << bad;
  EXPECT_EQ(TryStrToInt("-2147483648"), INT32_MIN);
  // One above the largest 32-bit integer fails instead of wrapping round.
  EXPECT_FALSE(TryStrToInt("2147483648"));
  EXPECT_EQ(TryStrToInt("0x1F"), 31);
  EXPECT_FALSE(TryStrToInt("1.0"));
}

TEST(NumberFormat, RoundingAndScaling) {
  struct Case { double v; int64_t r; };
  // Halves go to the even neighbour: 22.5 gives 22 but 23.5 gives 24.
  const Case cases[] = {{22.5, 22}, {23.5, 24}, {356.25, 356}, {-2.5, -2}, {-3.5, -4}, {0.49999, 0}};
  for (const Case& c : cases) EXPECT_EQ(RoundHalfEven(c.v), c.r) << c.v;
  EXPECT_EQ(Trunc(-2.7), -2);
  // Converting NaN to an integer is undefined in C++, so it needs an answer of its own.
  EXPECT_EQ(Trunc(NAN), 0);
  EXPECT_EQ(MulDiv(21, 125, 100), 26);  // 26.25
  EXPECT_EQ(MulDiv(18, 150, 100), 27);
  EXPECT_EQ(MulDiv(-5, 3, 2), -8);      // -7.5 away from zero
}

TEST(NumberFormat, TruncationOfComputedValuesCountsWhatLiesAHairBelowAWholeNumber) {
  struct Case { double v; int64_t t; };
  const Case cases[] = {
      {4.35 * 100, 435},              // 434.99999999999994
      {0.7 / 0.1, 7},                 // 6.999999999999999
      {100 / 25.4 * 100, 393},        // 393.7007874...: truncated, not rounded
      {-0.7 / 0.1, -7},
      {1000.0 / 3, 333},
      {0.9999999999, 0},              // ten nines are ten significant digits
      {0.99999999999, 1},             // eleven are not
      {0, 0},
      {1e300, INT64_MAX},
  };
  // The value is taken to ten significant digits and then cut: 434.99999999999994 becomes 435,
  // while 393.7007874 stays 393. 1e300 stops at the largest 64-bit integer.
  for (const Case& c : cases) EXPECT_EQ(TruncToSignificant(c.v), c.t) << c.v;
  EXPECT_EQ(TruncToSignificant(NAN), 0);
}

TEST(Random, SeededRunsRepeat) {
  RandSeed(42);
  int a[5];
  for (int& x : a) x = Random(1000);
  // The generator's state is shared, so the same seed starts the same sequence again.
  RandSeed(42);
  for (int x : a) EXPECT_EQ(Random(1000), x);
  for (int i = 0; i < 1000; ++i) {
    int r = Random(7);
    ASSERT_TRUE(r >= 0 && r < 7);
    double f = RandomFloat();
    ASSERT_TRUE(f >= 0 && f < 1);
  }
  // An empty range gives 0.
  EXPECT_EQ(Random(0), 0);
}

}  // namespace
}  // namespace zelk
