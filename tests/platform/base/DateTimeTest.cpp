/*
 * Checks that a date is a floating-point count of days from 30 December 1899 with the time of day
 * in its fraction, and that encoding, decoding, formatting and parsing agree on this. The short
 * date format and the current time are shared state, so tests change them through scope objects
 * that put the old state back.
 */
#include <gtest/gtest.h>

#include "platform/base/DateTime.h"

namespace zelk {
namespace {

// Holds one short date format for a block. The old format is saved in the initialiser, before the
// body sets the new one, and comes back even when an ASSERT leaves the test early.
class ShortDateFormatScope {
 public:
  explicit ShortDateFormatScope(const char* f) : saved_(ShortDateFormat()) { SetShortDateFormat(f); }
  ~ShortDateFormatScope() { SetShortDateFormat(saved_); }

 private:
  std::string saved_;
};

// Dereferences the result unchecked, so pass only dates that exist.
TDateTime D(int y, int m, int d) { return *TryEncodeDate(y, m, d); }

TEST(DateTime, DayNumbersAndCalendar) {
  EXPECT_EQ(D(1899, 12, 30), 0.0);
  // 1 January 1900 is day 2; 114 years of 365 days (41610) and 28 leap days, 1904 to 2012, give
  // 41640.
  EXPECT_EQ(D(2014, 1, 1), 41640.0);
  EXPECT_EQ(D(2000, 3, 1) - D(2000, 2, 28), 2.0);  // a leap year
  EXPECT_FALSE(TryEncodeDate(2023, 2, 29));
  EXPECT_FALSE(TryEncodeDate(2024, 13, 1));
  EXPECT_FALSE(TryEncodeDate(0, 1, 1));
  int y = 0, m = 0, d = 0;
  DecodeDate(D(2024, 2, 29) + 0.75, y, m, d);
  EXPECT_EQ(y * 10000 + m * 100 + d, 20240229);
}

TEST(DateTime, WholeDaysBetween) {
  // Five days and a half are five whole days, in either order.
  EXPECT_EQ(DaysBetween(D(2024, 3, 10) + 0.5, D(2024, 3, 5)), 5);
  EXPECT_EQ(DaysBetween(D(2024, 3, 5), D(2024, 3, 10) + 0.5), 5);
  EXPECT_EQ(DaysBetween(D(2024, 3, 10), D(2024, 3, 4)), 6);
  // About 0.09 seconds short of a full day still counts as none.
  EXPECT_EQ(DaysBetween(D(2024, 3, 10) + 0.999999, D(2024, 3, 10)), 0);
}

TEST(DateTime, ShortDateFormatRoundTrip) {
  struct Case { const char* format; const char* text; int y, m, d; };
  const Case cases[] = {
      {"dd.mm.yyyy", "04.03.2024", 2024, 3, 4},
      {"d.m.yyyy", "4.3.2024", 2024, 3, 4},
      {"M/d/yyyy", "3/4/2024", 2024, 3, 4},
      {"yyyy-MM-dd", "2024-03-04", 2024, 3, 4},
      {"dd/mm/yy", "04/03/24", 2024, 3, 4},
  };
  for (const Case& c : cases) {
    ShortDateFormatScope scope(c.format);
    EXPECT_EQ(DateToStr(D(c.y, c.m, c.d) + 0.3), c.text) << c.format;
    EXPECT_EQ(TryStrToDate(c.text), D(c.y, c.m, c.d)) << c.format;
  }
  ShortDateFormatScope scope("dd.mm.yyyy");
  EXPECT_EQ(TryStrToDate(" 4.3.2024 "), D(2024, 3, 4));
  for (const char* bad : {"", "2024-03-04", "03/04/2024", "31.02.2024", "04.03", "04.03.2024.", "a.b.c", "4..2024"})
    EXPECT_FALSE(TryStrToDate(bad)) << bad;
}

TEST(DateTime, TimeOfDayAndDateWithTime) {
  struct Case { double fraction; const char* text; };
  const Case cases[] = {
      {0, "00:00:00"},
      {(13 * 3600 + 5 * 60 + 9) / 86400.0, "13:05:09"},
      {(13 * 3600 + 5 * 60 + 9.9996) / 86400.0, "13:05:10"},  // rounded to the millisecond first
      {0.9999999999, "23:59:59"},                             // never the next day's midnight
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimeToStr(D(2024, 3, 4) + c.fraction), c.text) << c.fraction;
    // 29 December 1899 is -1, so taking away 0.5452 gives -1.5452, which still reads as 13:05:09.
    EXPECT_EQ(TimeToStr(D(1899, 12, 29) - c.fraction), c.text) << c.fraction;  // before day 0: the fraction counts
  }
  ShortDateFormatScope scope("dd.mm.yyyy");
  EXPECT_EQ(DateTimeToStr(D(2024, 3, 4) + 0.75), "04.03.2024 18:00:00");
}

TEST(DateTime, WallClockCanBeFixed) {
  {
    ScopedNow now(D(2024, 3, 10) + 0.5);
    EXPECT_EQ(Now(), D(2024, 3, 10) + 0.5);
    // Today drops the half day that Now keeps.
    EXPECT_EQ(Today(), D(2024, 3, 10));
  }
  EXPECT_GT(Now(), D(2024, 1, 1));  // the system's clock again
}

}  // namespace
}  // namespace zelk
