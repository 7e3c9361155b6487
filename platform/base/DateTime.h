#pragma once
// Calendar dates and the wall clock. A date-time is a count of days since
// 30 December 1899 with the time of day as its fraction, the form the
// plug-in's settings and arithmetic use. Dates are written and read in the
// user's short date format, one process-wide setting.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zelk {

using TDateTime = double;

// The local date and time now. Every read of the wall clock goes through it.
TDateTime Now();
// Today at midnight.
TDateTime Today();
// Replaces the wall clock; an empty function restores the system's.
void SetNowSource(std::function<TDateTime()> source);

// Installs a fixed wall clock for the lifetime of this object (tests).
class ScopedNow {
 public:
  explicit ScopedNow(TDateTime now);
  ~ScopedNow();
  ScopedNow(const ScopedNow&) = delete;
  ScopedNow& operator=(const ScopedNow&) = delete;
  void Set(TDateTime now) { now_ = now; }

 private:
  TDateTime now_;
};

// The date of a year, month and day; none when there is no such day
// (years 1 to 9999).
std::optional<TDateTime> TryEncodeDate(int year, int month, int day);
void DecodeDate(TDateTime date, int& year, int& month, int& day);

// Whole days between two date-times, whichever comes first.
int64_t DaysBetween(TDateTime a, TDateTime b);

// The user's short date format: "d" or "dd" for the day, "m" or "mm" for the
// month, "yy" or "yyyy" for the year, between them one separator character
// ("dd.mm.yyyy" unless changed; the runner may take the locale's).
std::string ShortDateFormat();
void SetShortDateFormat(std::string_view format);

// The date part written in the short date format.
std::string DateToStr(TDateTime date);
// The time of day in the long time format "hh:nn:ss" (hours 00 to 23).
std::string TimeToStr(TDateTime time);
// Date and time as one text: the short date, a blank and the long time.
std::string DateTimeToStr(TDateTime dateTime);
// Reads a date written in the short date format: day, month and year as
// numbers in the format's order, separated by its separator, blanks around
// allowed; a year of one or two digits is taken in 2000-2099. None when the
// text is not such a date.
std::optional<TDateTime> TryStrToDate(std::string_view text);

}  // namespace zelk
