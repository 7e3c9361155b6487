/*
 * Turns day counts into calendar dates and back, and into text and back, through one pair of
 * integer conversions based on 1970 and shifted to the 1899 origin. Now asks an installed source
 * first and the system clock otherwise. That source and the short date format share one locked
 * state. DateToStr and TryStrToDate both take a copy of the format and interpret it on each call,
 * so a changed format applies from the next call on.
 */
#include "platform/base/DateTime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace zelk {
namespace {

// Days from 1 January 1970 to 30 December 1899 (the day-count origin).
constexpr int64_t kOriginFromUnix = -25569;

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February count as the last months of the year before, which puts the leap day at
  // the very end of a counted year.
  y -= m <= 2;
  // Division truncates towards zero, so negative years are shifted first to round down: -1 becomes
  // -400 / 400 = -1, not 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days before the month, counted from March: March 0 gives 2 / 5 = 0, April 1 gives 155 / 5 =
  // 31, May 2 gives 308 / 5 = 61.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years hold 146097 days, and 719468 days lie between 1 March of year 0 and 1 January 1970.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, with the same years starting in March.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Leap days are taken out before dividing by 365. Day 1460 is a 29 February: (1460 - 1) / 365 =
  // 3 keeps it in year 3, where a plain division would give 4.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  year = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
  month = static_cast<int>(m);
  day = static_cast<int>(d);
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

TDateTime SystemNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
#if defined(_WIN32)
  localtime_s(&local, &t);
#else
  localtime_r(&t, &local);
#endif
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  const int64_t days = DaysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                                     static_cast<unsigned>(local.tm_mday)) - kOriginFromUnix;
  const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + ms / 1000.0;
  return static_cast<double>(days) + seconds / 86400.0;
}

// The lock guards both the clock source and the date format.
struct ClockState {
  std::mutex lock;
  std::function<TDateTime()> source;
  std::string shortDateFormat = "dd.mm.yyyy";
};

// Built on first use, so it is ready even for a caller that runs during static initialisation.
ClockState& State() {
  static ClockState state;
  return state;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

TDateTime Now() {
  // The source is copied under the lock and called after its release. It may therefore call back
  // into this module; the mutex is not recursive and would deadlock otherwise.
  std::function<TDateTime()> source;
  {
    std::lock_guard<std::mutex> g(State().lock);
    source = State().source;
  }
  return source ? source() : SystemNow();
}

TDateTime Today() { return std::floor(Now()); }

void SetNowSource(std::function<TDateTime()> source) {
  std::lock_guard<std::mutex> g(State().lock);
  State().source = std::move(source);
}

// The source reads now_ through this at each call, so Set takes effect at once and the object must
// stay where it is.
ScopedNow::ScopedNow(TDateTime now) : now_(now) {
  SetNowSource([this] { return now_; });
}

// Goes back to the system clock, not to a source installed earlier, so scopes do not nest.
ScopedNow::~ScopedNow() { SetNowSource({}); }

std::optional<TDateTime> TryEncodeDate(int year, int month, int day) {
  // The month is checked before DaysInMonth, which uses it as an array index.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return std::nullopt;
  // Subtracting the negative origin adds 25569: 1 January 2000 is 10957 + 25569 = 36526.
  return static_cast<double>(
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kOriginFromUnix);
}

void DecodeDate(TDateTime date, int& year, int& month, int& day) {
  CivilFromDays(static_cast<int64_t>(std::floor(date)) + kOriginFromUnix, year, month, day);
}

int64_t DaysBetween(TDateTime a, TDateTime b) {
  // Counted in whole milliseconds, so that a day and a day less a rounding
  // error are not told apart.
  const double ms = std::fabs(std::round(a * 86400000.0) - std::round(b * 86400000.0));
  // Only full 24-hour spans count, not midnights passed: 1.75 and 2.25 give 0.
  return static_cast<int64_t>(ms / 86400000.0);
}

std::string ShortDateFormat() {
  std::lock_guard<std::mutex> g(State().lock);
  return State().shortDateFormat;
}

void SetShortDateFormat(std::string_view format) {
  std::lock_guard<std::mutex> g(State().lock);
  State().shortDateFormat = std::string(format);
}

std::string DateToStr(TDateTime date) {
  int y = 0, m = 0, d = 0;
  DecodeDate(date, y, m, d);
  const std::string format = ShortDateFormat();
  std::string out;
  for (size_t i = 0; i < format.size();) {
    const char c = Lower(format[i]);
    // A run of one letter, in either case, is one field and its length sets the width: 7 March
    // 2024 is "07.03.2024" in "dd.mm.yyyy" and "7/3/24" in "d/m/yy". Other characters are copied
    // as they stand.
    size_t n = 1;
    while (i + n < format.size() && Lower(format[i + n]) == c) ++n;
    auto number = [&](int v, size_t width) {
      std::string s = std::to_string(v);
      if (s.size() < width) s.insert(0, width - s.size(), '0');
      out += s;
    };
    if (c == 'd') number(d, n >= 2 ? 2 : 1);
    else if (c == 'm') number(m, n >= 2 ? 2 : 1);
    else if (c == 'y') number(n >= 3 ? y : y % 100, n >= 3 ? 4 : 2);
    else out.append(format, i, n);
    i += n;
  }
  return out;
}

std::string TimeToStr(TDateTime time) {
  // Milliseconds of the day, rounded; the last instant of a day stays in it.
  const double fraction = std::isfinite(time) ? std::fabs(time - std::trunc(time)) : 0;
  const int64_t ms = std::min<int64_t>(std::llround(fraction * 86400000.0), 86399999);
  const int64_t seconds = ms / 1000;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return text;
}

std::string DateTimeToStr(TDateTime dateTime) { return DateToStr(dateTime) + " " + TimeToStr(dateTime); }

std::optional<TDateTime> TryStrToDate(std::string_view text) {
  const std::string format = ShortDateFormat();
  // The order of day, month and year in the format, and its separator.
  std::string order;
  char separator = 0;
  for (char ch : format) {
    const char c = Lower(ch);
    if (c == 'd' || c == 'm' || c == 'y') {
      if (order.find(c) == std::string::npos) order += c;
    } else if (!separator) {
      separator = ch;
    }
  }
  // "dd.mm.yyyy" gives the order "dmy" and the separator '.'. A format lacking one of the three
  // letters or a separator cannot be read back.
  if (order.size() != 3 || !separator) return std::nullopt;

  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  int values[3] = {0, 0, 0};
  size_t digits[3] = {0, 0, 0};
  size_t field = 0;
  for (char ch : text) {
    if (ch >= '0' && ch <= '9') {
      // At most four digits a field, which also keeps the value from overflowing.
      if (++digits[field] > 4) return std::nullopt;
      values[field] = values[field] * 10 + (ch - '0');
    } else if (ch == separator && digits[field] > 0 && field < 2) {
      ++field;
    } else {
      return std::nullopt;
    }
  }
  if (field != 2 || digits[2] == 0) return std::nullopt;
  int y = 0, m = 0, d = 0;
  for (size_t k = 0; k < 3; ++k) {
    if (order[k] == 'd') d = values[k];
    if (order[k] == 'm') m = values[k];
    // The number of digits typed decides, not the value: "24" is 2024, but "0024" is year 24.
    if (order[k] == 'y') y = digits[k] <= 2 ? 2000 + values[k] : values[k];
  }
  // Days such as 31 February are refused here.
  return TryEncodeDate(y, m, d);
}

}  // namespace zelk
