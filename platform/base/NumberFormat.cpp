/*
 * Turns numbers into text and back, and holds the rounding rules that go with them. The formatters
 * first build text with "." or bare digits and put the separator in last. The float parser goes
 * the other way, rewriting its input into the "." form that from_chars reads. Overloads without a
 * separator argument read one process-wide setting at the time of the call. Text that does not
 * parse comes back as an empty optional, which the Def variants replace by the caller's default.
 */
#include "platform/base/NumberFormat.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace zelk {
namespace {

std::atomic<char> g_decimalSeparator{'.'};

std::string ReplaceDot(std::string s, char sep) {
  if (sep != '.')
    for (char& c : s)
      if (c == '.') c = sep;
  return s;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

char DecimalSeparator() { return g_decimalSeparator.load(); }
void SetDecimalSeparator(char sep) { g_decimalSeparator.store(sep); }

std::string FloatToStr(double v) { return FloatToStr(v, DecimalSeparator()); }

std::string FloatToStr(double v, char sep) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
  // Also catches negative zero, which would otherwise print as "-0".
  if (v == 0) return "0";
  char buf[64];
  // Without a precision, to_chars writes the shortest text that reads back exactly. That is at
  // most 24 characters for a double, so the buffer cannot run out.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, end);
  // to_chars writes "1e+20"; keep the exponent style of the rest of the plug-in.
  auto e = s.find('e');
  if (e != std::string::npos) {
    std::string mant = s.substr(0, e);
    // atoi drops the plus sign and leading zeros, so "1e+20" becomes "1E20" and "1.5e-07" becomes
    // "1.5E-7".
    int exp = std::atoi(s.c_str() + e + 1);
    s = mant + "E" + std::to_string(exp);
  }
  return ReplaceDot(s, sep);
}

std::string FloatToStrG15(double v, char sep) { return FloatToStrG(v, 15, sep); }

std::string FloatToStrG(double v, int precision, char sep) {
  precision = std::clamp(precision, 1, 17);
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
  if (v == 0) return "0";
  char buf[64];
  // One digit stands before the point, hence precision - 1 decimals. Rounding happens here, so the
  // exponent read below already includes a carry: 9.9996 with 4 digits prints as 1.000e+01.
  std::snprintf(buf, sizeof buf, "%.*e", precision - 1, v);
  // Mantissa digits and decimal exponent after rounding to the significant digits.
  std::string m;
  // Keeping digits alone drops the sign and whatever point character the C locale writes.
  for (const char* p = buf; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') m += *p;
  int exp = std::atoi(std::strchr(buf, 'e') + 1);
  while (m.size() > 1 && m.back() == '0') m.pop_back();
  const bool neg = v < 0;
  std::string out = neg ? "-" : "";
  // With precision 3, 123456 has exponent 5 and becomes "1.23E5".
  if (exp >= precision || std::fabs(v) < 1e-5) {
    out += m.substr(0, 1);
    if (m.size() > 1) out += sep + m.substr(1);
    out += "E" + std::to_string(exp);
    return out;
  }
  if (exp >= 0) {
    // Trailing zeros were stripped above, so whole numbers get them back: 1500 has digits "15" and
    // exponent 3, and is padded to "1500".
    std::string ip = m.substr(0, std::min<size_t>(m.size(), exp + 1));
    while (static_cast<int>(ip.size()) < exp + 1) ip += '0';
    out += ip;
    if (static_cast<int>(m.size()) > exp + 1) out += sep + m.substr(exp + 1);
  } else {
    out += "0";
    out += sep;
    // 0.00123 has digits "123" and exponent -3, so two zeros follow the separator.
    out += std::string(-exp - 1, '0') + m;
  }
  return out;
}

std::string FloatToStrFixed(double v, int decimals, char sep) {
  if (decimals < 0) decimals = 0;
  if (decimals > 18) decimals = 18;
  if (!std::isfinite(v)) return FloatToStr(v, sep);
  // Round the shortest exact decimal text, so that 0.125 with 2 decimals
  // gives 0.13 as the user reads it, not 0.12 from the binary value. The
  // text of a double runs to 330 characters (5e-324, 1e308).
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed);
  std::string s(buf, end);
  auto dot = s.find('.');
  std::string ip = dot == std::string::npos ? s : s.substr(0, dot);
  std::string fp = dot == std::string::npos ? "" : s.substr(dot + 1);
  // The first dropped digit alone decides, since a half goes up whatever follows it. 1.005 with 2
  // decimals drops a '5' and gives 1.01.
  bool roundUp = static_cast<int>(fp.size()) > decimals && fp[decimals] >= '5';
  fp.resize(decimals, '0');
  std::string digits = ip + fp;
  // Adds one to the last kept digit and carries through nines. 9.996 with 2 decimals keeps "999",
  // which turns to "000" and gets a leading '1', giving 10.00.
  if (roundUp) {
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0) {
      if (digits[i] == '9') {
        digits[i] = '0';
        --i;
      } else {
        ++digits[i];
        break;
      }
    }
    if (i < 0) digits.insert(digits.begin(), '1');
  }
  std::string out;
  // Counted from the right and after the carry, because the carry may have added an integer digit.
  size_t intLen = digits.size() - decimals;
  out = digits.substr(0, intLen);
  if (decimals > 0) out += sep + digits.substr(intLen);
  bool allZero = true;
  for (char c : digits)
    if (c != '0') allZero = false;
  // The sign was left out by fabs. It returns only if a nonzero digit survived, so -0.001 with 2
  // decimals gives "0.00".
  if (v < 0 && !allZero) out.insert(out.begin(), '-');
  return out;
}

std::optional<double> TryStrToFloat(std::string_view s) { return TryStrToFloat(s, DecimalSeparator()); }

std::optional<double> TryStrToFloat(std::string_view s, char sep) {
  s = TrimBlanks(s);
  if (s.empty()) return std::nullopt;
  std::string t;
  size_t i = 0;
  if (s[i] == '+' || s[i] == '-') t += s[i++];
  size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') t += s[i++], ++digits;
  if (i < s.size() && s[i] == sep) {
    t += '.';
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') t += s[i++], ++digits;
  }
  // The count covers both sides of the separator, so ".5" and "5." pass while a lone separator
  // does not.
  if (digits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    t += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) t += s[i++];
    size_t ed = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') t += s[i++], ++ed;
    if (ed == 0) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  double v = 0;
  const char* b = t.c_str();
  // from_chars accepts no leading plus sign.
  if (*b == '+') ++b;
  auto [p, ec] = std::from_chars(b, t.c_str() + t.size(), v);
  // A value outside the range of double, such as "1e999", is refused here rather than turned into
  // infinity.
  if (ec != std::errc() || p != t.c_str() + t.size()) return std::nullopt;
  return v;
}

double StrToFloatDef(std::string_view s, double def) {
  auto v = TryStrToFloat(s);
  return v ? *v : def;
}

std::optional<int32_t> TryStrToInt(std::string_view s) {
  s = TrimBlanks(s);
  if (s.empty()) return std::nullopt;
  bool neg = false;
  if (s.front() == '+' || s.front() == '-') {
    neg = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (!s.empty() && s.front() == '$') {
    base = 16;
    s.remove_prefix(1);
  } else if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty()) return std::nullopt;
  uint64_t v = 0;
  // Parsing as unsigned refuses a second sign, as in "--5", and the 64-bit width leaves the 32-bit
  // limits to the checks below.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  if (base == 16) {
    // Hexadecimal text covers the whole 32-bit pattern, as "$FFFFFFFF" = -1.
    if (v > 0xFFFFFFFFull) return std::nullopt;
    int32_t r = static_cast<int32_t>(static_cast<uint32_t>(v));
    // Negated as unsigned because the negative of -2147483648 does not fit in int32_t.
    return neg ? static_cast<int32_t>(0u - static_cast<uint32_t>(r)) : r;
  }
  if (neg) {
    // The negative side reaches one further than the positive, so "-2147483648" is accepted.
    if (v > 2147483648ull) return std::nullopt;
    return static_cast<int32_t>(-static_cast<int64_t>(v));
  }
  if (v > 2147483647ull) return std::nullopt;
  return static_cast<int32_t>(v);
}

int32_t StrToIntDef(std::string_view s, int32_t def) {
  auto v = TryStrToInt(s);
  return v ? *v : def;
}

std::string IntToStr(int64_t v) { return std::to_string(v); }

int64_t RoundHalfEven(double v) {
  if (std::isnan(v)) return 0;
  // The limit lies a little below 2^63, beyond which the cast would be undefined. Values between
  // the two saturate as well.
  if (v >= 9.2e18) return std::numeric_limits<int64_t>::max();
  if (v <= -9.2e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(std::nearbyint(v));  // default rounding mode: to nearest, ties to even
}

int64_t Trunc(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 9.2e18) return std::numeric_limits<int64_t>::max();
  if (v <= -9.2e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

// With 10 digits, 434.99999999999994 prints as 4.350000000e+02 and reads back as 435. Whole
// numbers longer than digits lose their low places: 12345678901 becomes 12345678900, so large
// values need a larger count.
int64_t TruncToSignificant(double v, int digits) {
  if (!std::isfinite(v) || v == 0) return Trunc(v);
  // The decimal text of the rounded value reads back as the double nearest
  // to it, which is whole exactly when the rounded value is.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.*e", std::clamp(digits, 1, 17) - 1, v);
  return Trunc(std::strtod(buf, nullptr));
}

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  // The product of two 32-bit values fits in 64 bits.
  int64_t p = static_cast<int64_t>(a) * b;
  int64_t q = p / c, r = p % c;
  // Division truncates toward zero, so a remainder of at least half the divisor moves the quotient
  // one step outward: 7 / 2 goes from 3 to 4, and -7 / 2 from -3 to -4.
  if (2 * (r < 0 ? -r : r) >= (c < 0 ? -c : c)) q += ((p < 0) != (c < 0)) ? -1 : 1;
  return static_cast<int32_t>(q);
}

}  // namespace zelk
