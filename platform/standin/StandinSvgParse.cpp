/*
 * Reads the text of SVG attributes into numbers, lengths, transforms, curves and colours, and
 * replaces the entities a document declares for itself. Most of the grammar rests on NumberReader,
 * a cursor over one string that passes blanks and commas before each item, so the functions above
 * it only ask for the next number, flag or character. Failure takes two routes: Bad throws BadFile
 * with a reason, while functions that return an optional give nullopt and leave the decision to
 * the caller. ParsePathData catches BadFile itself and keeps the curve read up to that point.
 */
#include "platform/standin/StandinSvgParse.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace zelk::svg {

using standin::Affine;
using standin::CurveData;
using standin::Pt;
using standin::SubPathData;

// Never returns, so functions with a result, such as Number and Flag, can end on a call to it.
void Bad(const std::string& reason) { throw BadFile{reason}; }

std::string Num(double v) {
  if (!std::isfinite(v)) Bad("it holds a number that cannot be stored (" + std::to_string(v) + ")");
  if (v == 0) return "0";  // also for -0
  char buf[40];
  // Without a precision to_chars writes the shortest text that reads back as the same double,
  // whatever the locale: 0.1 becomes "0.1". The longest such text is well under 40 characters, so
  // the result code needs no test.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

namespace {

// Compares plain characters instead of calling isspace, so the locale has no say and negative char
// values do no harm.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Narrows [a, b) from both ends; text of blanks alone ends with a == b and gives an empty string.
std::string Trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && IsSpace(s[a])) ++a;
  while (b > a && IsSpace(s[b - 1])) --b;
  return std::string(s.substr(a, b - a));
}

// Changes ASCII letters only and keeps the length, so an offset found in the lowered text is good
// in the original too. ParseColor relies on this.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// ---- Numbers -----------------------------------------------------------------

void NumberReader::SkipSeparators() {
  while (i_ < s_.size() && (IsSpace(s_[i_]) || s_[i_] == ',')) ++i_;
}

// Moves past separators before it looks, so trailing blanks or commas still count as the end.
bool NumberReader::AtEnd() {
  SkipSeparators();
  return i_ >= s_.size();
}

// Looks at one character only: a lone "-" answers true although TryNumber would then find no
// number.
bool NumberReader::AtNumber() {
  SkipSeparators();
  if (i_ >= s_.size()) return false;
  const char c = s_[i_];
  return IsDigit(c) || c == '-' || c == '+' || c == '.';
}

// Gives '\0' at the end of the text instead of failing, as NextChar does; this one leaves the
// character to be read.
char NumberReader::PeekChar() {
  SkipSeparators();
  return i_ < s_.size() ? s_[i_] : '\0';
}

char NumberReader::NextChar() {
  SkipSeparators();
  return i_ < s_.size() ? s_[i_++] : '\0';
}

// Finds the extent of the number by hand and only then converts it. The position moves past the
// number on success alone; on nullopt just the separators are gone, so the caller can try
// something else there.
std::optional<double> NumberReader::TryNumber() {
  SkipSeparators();
  size_t i = i_;
  const size_t start = i;
  if (i < s_.size() && (s_[i] == '+' || s_[i] == '-')) ++i;
  bool digits = false, dot = false;
  while (i < s_.size()) {
    const char c = s_[i];
    if (IsDigit(c)) {
      digits = true;
    } else if (c == '.' && !dot) {
      // A second dot ends the number, as a sign after the first character does: "1.5.5" reads as
      // 1.5 and .5, "10-5" as 10 and -5.
      dot = true;
    } else {
      break;
    }
    ++i;
  }
  if (!digits) return std::nullopt;
  // An "e" belongs to the number only when digits follow it, after an optional sign. "2e3" is
  // 2000, but "2em" gives 2 and leaves "em" to be read as the unit.
  if (i < s_.size() && (s_[i] == 'e' || s_[i] == 'E')) {
    size_t j = i + 1;
    if (j < s_.size() && (s_[j] == '+' || s_[j] == '-')) ++j;
    if (j < s_.size() && IsDigit(s_[j])) {
      while (j < s_.size() && IsDigit(s_[j])) ++j;
      i = j;
    }
  }
  // from_chars takes no leading '+'.
  const size_t from = s_[start] == '+' ? start + 1 : start;
  double v = 0;
  const auto r = std::from_chars(s_.data() + from, s_.data() + i, v);
  if (r.ec == std::errc::result_out_of_range) {
    // Below the smallest number: zero; above the largest: out of range.
    const std::string text(s_.substr(from, i - from));
    // from_chars reports both ends of the range with one error and leaves v alone, so strtod
    // decides: 1e-400 comes out as 0, 1e999 as infinity, which the test below turns into an error.
    v = std::strtod(text.c_str(), nullptr);
  } else if (r.ec != std::errc() || r.ptr != s_.data() + i) {
    return std::nullopt;
  }
  if (!std::isfinite(v)) Bad("a number is out of range in \"" + std::string(s_) + "\"");
  i_ = i;
  return v;
}

double NumberReader::Number() {
  if (auto v = TryNumber()) return *v;
  Bad("a number is expected in \"" + std::string(s_) + "\"");
}

// Takes exactly one character, because arc flags may be written without separators: in "0110" the
// two flags are 0 and 1, and 10 is left as the next number.
bool NumberReader::Flag() {
  SkipSeparators();
  if (i_ < s_.size() && (s_[i_] == '0' || s_[i_] == '1')) return s_[i_++] == '1';
  Bad("an arc flag is expected in the path data");
}

// The whole text must be the number, apart from separators around it: "5px" throws. The word in
// what names the value in the message.
double ParseNumber(std::string_view s, const char* what) {
  NumberReader r(s);
  const auto v = r.TryNumber();
  if (!v || !r.AtEnd()) Bad(std::string("the ") + what + " \"" + std::string(s) + "\" is not a number");
  return *v;
}

int WholeNumber(double v, const char* what, int lo, int hi) {
  // The range is tested in the positive and then negated so that NaN fails as well, and it comes
  // before the cast, which is undefined for values an int cannot hold. For NaN or infinity Num
  // throws first, with its own message.
  if (!(v >= lo && v <= hi) || v != std::floor(v))
    Bad(std::string("the ") + what + " " + Num(v) + " is not a whole number from " + std::to_string(lo) + " to " +
        std::to_string(hi));
  return static_cast<int>(v);
}

// ---- Lengths -----------------------------------------------------------------

std::optional<Length> ParseLength(std::string_view s) {
  const std::string t = Trim(s);
  NumberReader r(t);
  std::optional<double> v;
  try {
    v = r.TryNumber();
  } catch (const BadFile&) {
    // A number out of range counts as an unreadable length here, so no exception leaves this
    // function for it.
    return std::nullopt;
  }
  if (!v) return std::nullopt;
  Length len{*v, Lower(r.Rest())};
  // Relative units are accepted as lengths although they have no size of their own; PixelsPer and
  // LengthMM answer nullopt for them.
  static const char* const kUnits[] = {"",   "px", "pt", "pc",  "mm", "cm", "in",   "q",
                                       "em", "ex", "%",  "rem", "vw", "vh", "vmin", "vmax"};
  if (std::find(std::begin(kUnits), std::end(kUnits), len.Unit) == std::end(kUnits)) return std::nullopt;
  return len;
}

// Rests on the CSS ratio of 96 pixels to the inch: a point is 1/72 inch, a pica 12 points or 16
// pixels, and a "q" a quarter of a millimetre, so 101.6 of them make an inch. The unit must
// already be in lower case, as ParseLength leaves it.
std::optional<double> PixelsPer(const std::string& unit) {
  if (unit.empty() || unit == "px") return 1.0;
  if (unit == "pt") return 96.0 / 72;
  if (unit == "pc") return 16.0;
  if (unit == "in") return 96.0;
  if (unit == "mm") return 96 / 25.4;
  if (unit == "cm") return 96 / 2.54;
  if (unit == "q") return 96 / 101.6;
  return std::nullopt;
}

std::optional<double> LengthMM(std::string_view s) {
  const auto len = ParseLength(s);
  if (!len) return std::nullopt;
  // Millimetres stay exact (the page sizes of this host's own files).
  if (len->Unit == "mm") return len->Value;
  // Each unit is turned into millimetres directly rather than by way of pixels, which would add
  // rounding: "2.5cm" is 2.5 * 10.
  if (len->Unit == "cm") return len->Value * 10;
  if (len->Unit == "in") return len->Value * 25.4;
  if (len->Unit == "pt") return len->Value * kMMPerPoint;
  if (len->Unit == "pc") return len->Value * 12 * kMMPerPoint;
  if (len->Unit == "q") return len->Value / 4;
  if (len->Unit.empty() || len->Unit == "px") return len->Value * kMMPerPixel;
  return std::nullopt;
}

// ---- Transforms --------------------------------------------------------------

Affine ParseTransform(std::string_view text) {
  Affine total;
  size_t i = 0;
  // Each function applies before the ones to its left.
  std::vector<Affine> parts;
  while (i < text.size()) {
    while (i < text.size() && (IsSpace(text[i]) || text[i] == ',')) ++i;
    if (i >= text.size()) break;
    size_t j = i;
    while (j < text.size() && std::isalpha(static_cast<unsigned char>(text[j]))) ++j;
    const std::string name(text.substr(i, j - i));
    const size_t open = text.find('(', j);
    const size_t close = text.find(')', j);
    // Starts false when there is no "(", which also keeps the loop below from running up to npos.
    bool blanksOnly = open != std::string_view::npos;
    for (size_t k = j; blanksOnly && k < open; ++k) blanksOnly = IsSpace(text[k]);
    // A name must be followed by "(", with nothing but blanks between, and then by ")". The empty
    // name catches text that starts with something other than a letter.
    if (name.empty() || !blanksOnly || close == std::string_view::npos || close < open)
      Bad("the transform \"" + std::string(text) + "\" cannot be read");
    NumberReader r(text.substr(open + 1, close - open - 1));
    std::vector<double> a;
    while (!r.AtEnd()) a.push_back(r.Number());
    const auto need = [&](size_t lo, size_t hi) {
      // A rotation takes an angle alone or an angle with both coordinates of its centre, so two
      // values are refused although they lie within the range.
      if (a.size() < lo || a.size() > hi || (name == "rotate" && a.size() == 2))
        Bad("the transform \"" + std::string(text) + "\" has a wrong number of values");
    };
    Affine m;
    const double rad = std::numbers::pi / 180;
    if (name == "matrix") {
      need(6, 6);
      // The six values keep SVG's order: x' = a*x + c*y + e and y' = b*x + d*y + f. The matrices
      // written out below follow the same layout.
      m = {a[0], a[1], a[2], a[3], a[4], a[5]};
    } else if (name == "translate") {
      need(1, 2);
      // A missing second value means 0 for a translation, but the same factor again for a scale:
      // scale(2) doubles both axes.
      m = Affine::Translate(a[0], a.size() > 1 ? a[1] : 0);
    } else if (name == "scale") {
      need(1, 2);
      m = Affine::Scale(a[0], a.size() > 1 ? a[1] : a[0]);
    } else if (name == "rotate") {
      need(1, 3);
      // Quarter turns exactly.
      const double deg = std::fmod(a[0], 360.0);
      double c = std::cos(deg * rad), s = std::sin(deg * rad);
      // The cosine of 90 degrees comes out near 6e-17 rather than 0. Rounding both values at
      // multiples of 90 keeps horizontal and vertical edges exactly so.
      if (std::fmod(deg, 90.0) == 0) {
        c = std::round(c);
        s = std::round(s);
      }
      m = {c, s, -s, c, 0, 0};
      // Turning about a centre: move the centre to the origin, turn, move it back. Then applies
      // the map on its left first.
      if (a.size() == 3) m = Affine::Translate(-a[1], -a[2]).Then(m).Then(Affine::Translate(a[1], a[2]));
    } else if (name == "skewX") {
      need(1, 1);
      m = {1, 0, std::tan(a[0] * rad), 1, 0, 0};
    } else if (name == "skewY") {
      need(1, 1);
      m = {1, std::tan(a[0] * rad), 0, 1, 0, 0};
    } else {
      Bad("the transform function \"" + name + "\" is unknown");
    }
    parts.push_back(m);
    i = close + 1;
  }
  // Goes from the last function to the first. With "translate(10,0) scale(2)" the point x = 1 is
  // scaled to 2 and then moved to 12; the other order would give 22.
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) total = total.Then(*it);
  return total;
}

Affine Inverse(const Affine& m) {
  const double det = m.Det();
  // Written as a negation so that a determinant of NaN is refused along with zero; infinity needs
  // its own test.
  if (!(std::abs(det) > 0) || !std::isfinite(det)) Bad("a transform cannot be inverted");
  const double a = m.D / det, b = -m.B / det, c = -m.C / det, d = m.A / det;
  // The offset of the inverse is the old offset taken through the inverted linear part and
  // negated. A scale by 2 with offset (10, 0) inverts to a scale by 0.5 with offset (-5, 0).
  return {a, b, c, d, -(a * m.E + c * m.F), -(b * m.E + d * m.F)};
}

// ---- Path data -----------------------------------------------------------------

void AppendArc(SubPathData& sp, Pt p0, double rx, double ry, double angleDeg, bool large, bool sweep, Pt p) {
  // An arc that ends where it starts draws nothing by SVG's rules; its centre could not be
  // determined either.
  if (p0.X == p.X && p0.Y == p.Y) return;
  rx = std::abs(rx);
  ry = std::abs(ry);
  if (rx == 0 || ry == 0) {
    sp.AppendLine(p.X, p.Y);
    return;
  }
  const double phi = angleDeg * std::numbers::pi / 180;
  const double cp = std::cos(phi), sn = std::sin(phi);
  // From here on the arc is turned from its end points into a centre and two angles. Half the
  // chord is rotated into the ellipse's own axes, where the equations have no rotation in them.
  const double dx = (p0.X - p.X) / 2, dy = (p0.Y - p.Y) / 2;
  const double x1 = cp * dx + sn * dy, y1 = -sn * dx + cp * dy;
  const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
  // Above 1 the ellipse is too small to reach both points, and both radii grow just enough. A
  // chord of 20 with radii of 5 gives lambda 4, so the radii become 10.
  if (lambda > 1) {
    rx *= std::sqrt(lambda);
    ry *= std::sqrt(lambda);
  }
  const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
  const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
  // After the radii were enlarged the numerator should be zero, but rounding can leave it slightly
  // negative; max keeps the square root from giving NaN.
  double k = den == 0 ? 0 : std::sqrt(std::max(0.0, num / den));
  // Two ellipses pass through both points, with centres on opposite sides of the chord. The two
  // flags together pick one: equal flags take the negative root.
  if (large == sweep) k = -k;
  const double cx1 = k * rx * y1 / ry, cy1 = -k * ry * x1 / rx;
  // Rotates the centre back and moves it from the middle of the chord to its place in the drawing.
  const double cx = cp * cx1 - sn * cy1 + (p0.X + p.X) / 2;
  const double cy = sn * cx1 + cp * cy1 + (p0.Y + p.Y) / 2;
  const auto angle = [](double ux, double uy, double vx, double vy) {
    // The signed angle from u to v, from their cross and dot products. It lies between -pi and pi,
    // which is why dt is corrected by a full turn below.
    return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
  };
  const double t1 = angle(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry);
  double dt = angle((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
  // The sweep flag fixes the direction: dt must not be positive without it nor negative with it. A
  // dt of pi/2 without sweep becomes -3*pi/2, the long way round.
  if (!sweep && dt > 0) dt -= 2 * std::numbers::pi;
  if (sweep && dt < 0) dt += 2 * std::numbers::pi;
  if (!std::isfinite(dt) || !std::isfinite(t1) || !std::isfinite(cx) || !std::isfinite(cy)) {
    sp.AppendLine(p.X, p.Y);  // radii too small or too large to draw an arc with
    return;
  }
  // Each piece covers a quarter turn at most, as one cubic follows a longer arc poorly. The small
  // subtraction keeps a quarter turn that rounding made a trifle too long from being split in two;
  // max keeps n from being 0, which step is divided by.
  const int n = std::max(1, static_cast<int>(std::ceil(std::abs(dt) / (std::numbers::pi / 2) - 1e-9)));
  const double step = dt / n;
  // The length of the control arms relative to the derivative, for a cubic that meets the arc at
  // its middle; about 0.5523 for a quarter turn. It has the sign of step, so arcs in either
  // direction work.
  const double alpha = 4.0 / 3 * std::tan(step / 4);
  const auto on = [&](double t) {
    const double ex = rx * std::cos(t), ey = ry * std::sin(t);
    return Pt{cp * ex - sn * ey + cx, sn * ex + cp * ey + cy};
  };
  const auto deriv = [&](double t) {
    const double ex = -rx * std::sin(t), ey = ry * std::cos(t);
    return Pt{cp * ex - sn * ey, sn * ex + cp * ey};
  };
  for (int i = 0; i < n; ++i) {
    const double a = t1 + i * step, b = a + step;
    // The last piece ends on the given point itself, not on the computed one, so rounding leaves
    // no gap before the next segment.
    const Pt pa = on(a), pb = i == n - 1 ? p : on(b);
    const Pt da = deriv(a), db = deriv(b);
    sp.AppendCurve(pb.X, pb.Y, pa.X + alpha * da.X, pa.Y + alpha * da.Y, pb.X - alpha * db.X, pb.Y - alpha * db.Y);
  }
}

// Reads one command per pass, or one more set of values for the command before. Each case reads
// all its values before it touches the curve, so a command that fails adds nothing, and what came
// before it is returned with Broken set.
PathData ParsePathData(std::string_view d) {
  PathData out;
  CurveData& c = out.Curve;
  NumberReader r(d);
  Pt cur, start, lastControl;
  char lastCmd = 0;
  char cmd = 0;
  // False before the first move and after a close; sub() then opens a sub-path only when something
  // is really drawn, so "M 0 0 L 5 0 Z" leaves no empty one behind.
  bool haveSub = false;
  const auto sub = [&]() -> SubPathData& {
    if (!haveSub) {
      // A drawing command after "Z" starts again at the sub-path's start.
      c.SubPaths.push_back({});
      c.SubPaths.back().Nodes.push_back({start.X, start.Y, standin::kCuspNode});
      haveSub = true;
    }
    return c.SubPaths.back();
  };
  try {
    while (!r.AtEnd()) {
      if (std::isalpha(static_cast<unsigned char>(r.PeekChar()))) {
        cmd = r.NextChar();
        if (lastCmd == 0 && cmd != 'M' && cmd != 'm') Bad("the path data does not start with a move");
      } else if (cmd == 0) {
        Bad("the path data does not start with a command");
      } else if (cmd == 'M') {
        // Further pairs after a move are lines, relative ones after "m": "M 0 0 10 0 10 10" is a
        // move and two lines.
        cmd = 'L';
      } else if (cmd == 'm') {
        cmd = 'l';
      } else if (cmd == 'Z' || cmd == 'z') {
        Bad("numbers follow a close command in the path data");
      }
      const bool rel = std::islower(static_cast<unsigned char>(cmd));
      const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd)));
      const auto point = [&]() {
        // Two declarators in one declaration are evaluated in order, which arguments of one call
        // need not be; x must be read before y. Relative points count from cur, which stays put
        // until the command is complete, so all points of a "c" share one origin.
        const double x = r.Number(), y = r.Number();
        return rel ? Pt{cur.X + x, cur.Y + y} : Pt{x, y};
      };
      Pt ctrl1, ctrl2, p;
      switch (up) {
        case 'M':
          cur = start = point();
          c.SubPaths.push_back({});
          c.SubPaths.back().Nodes.push_back({cur.X, cur.Y, standin::kCuspNode});
          haveSub = true;
          break;
        case 'Z':
          if (haveSub && !c.SubPaths.back().Segments.empty()) c.SubPaths.back().SetClosed(true);
          // A move closed at once is a line of no length (a dot where its
          // ends are round or square).
          else if (haveSub) c.SubPaths.back().AppendLine(start.X, start.Y);
          // The pen returns to the start of the sub-path, from which relative commands after the
          // close are counted.
          cur = start;
          haveSub = false;
          break;
        case 'L':
          p = point();
          sub().AppendLine(p.X, p.Y);
          cur = p;
          break;
        case 'H':
          p = {r.Number() + (rel ? cur.X : 0), cur.Y};
          sub().AppendLine(p.X, p.Y);
          cur = p;
          break;
        case 'V':
          p = {cur.X, r.Number() + (rel ? cur.Y : 0)};
          sub().AppendLine(p.X, p.Y);
          cur = p;
          break;
        case 'C':
        case 'S': {
          // Looks at lastCmd, since cmd already holds the present command. Only after another
          // cubic is the control point mirrored at cur: with cur (10, 0) and a last control of (8,
          // 3) it is (12, -3). After anything else it is cur itself.
          const char lu = static_cast<char>(std::toupper(static_cast<unsigned char>(lastCmd)));
          if (up == 'C') ctrl1 = point();
          else ctrl1 = (lu == 'C' || lu == 'S') ? Pt{2 * cur.X - lastControl.X, 2 * cur.Y - lastControl.Y} : cur;
          ctrl2 = point();
          p = point();
          sub().AppendCurve(p.X, p.Y, ctrl1.X, ctrl1.Y, ctrl2.X, ctrl2.Y);
          lastControl = ctrl2;
          cur = p;
          break;
        }
        case 'Q':
        case 'T': {
          const char lu = static_cast<char>(std::toupper(static_cast<unsigned char>(lastCmd)));
          Pt q;
          if (up == 'Q') q = point();
          else q = (lu == 'Q' || lu == 'T') ? Pt{2 * cur.X - lastControl.X, 2 * cur.Y - lastControl.Y} : cur;
          p = point();
          // A quadratic curve becomes the same curve as a cubic, with controls two thirds of the
          // way from each end to q. From (0, 0) by q (3, 3) to (6, 0) they are (2, 2) and (4, 2).
          sub().AppendCurve(p.X, p.Y, cur.X + 2.0 / 3 * (q.X - cur.X), cur.Y + 2.0 / 3 * (q.Y - cur.Y),
                            p.X + 2.0 / 3 * (q.X - p.X), p.Y + 2.0 / 3 * (q.Y - p.Y));
          // Keeps the quadratic's own control point, not one of the cubic's, because a following
          // "T" mirrors that one.
          lastControl = q;
          cur = p;
          break;
        }
        case 'A': {
          const double rx = r.Number(), ry = r.Number(), angle = r.Number();
          const bool large = r.Flag(), sweep = r.Flag();
          p = point();
          AppendArc(sub(), cur, rx, ry, angle, large, sweep, p);
          cur = p;
          break;
        }
        default: Bad(std::string("the path command \"") + cmd + "\" is unknown");
      }
      // Set only after the command is done, as S and T need the one before. It holds the "L" that
      // took the place of a repeated "M".
      lastCmd = cmd;
    }
  } catch (const BadFile&) {
    out.Broken = true;
  }
  return out;
}

// ---- Entities --------------------------------------------------------------------

namespace {

using Entities = std::vector<std::pair<std::string, std::string>>;

// Copies text to out and puts the replacement in place of each reference to a known entity, going
// into the replacement in turn. Other references, such as &amp; where it is not declared, are
// copied as they are for the XML parser.
void AppendExpanded(std::string_view text, const Entities& entities, std::string& out, size_t limit, int depth) {
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '&') {
      const size_t semi = text.find(';', i + 1);
      // A reference of 64 characters or more up to its semicolon is taken for a stray "&" and
      // copied.
      if (semi != std::string_view::npos && semi - i < 64) {
        const std::string_view name = text.substr(i + 1, semi - i - 1);
        // Finds the first declaration of a name, which is the binding one in XML when a name is
        // declared twice.
        const auto it = std::find_if(entities.begin(), entities.end(), [&](const auto& e) { return e.first == name; });
        if (it != entities.end()) {
          // Ends the recursion of an entity that names itself, directly or through others, before
          // it can use up the stack.
          if (depth > 8) Bad("its entities refer to each other too deeply");
          AppendExpanded(it->second, entities, out, limit, depth + 1);
          i = semi + 1;
          continue;
        }
      }
    }
    out += c;
    // The limit is on the whole output, not on one entity: a few levels of entities that each
    // repeat the next ones multiply to a huge size without deep nesting.
    if (out.size() > limit) Bad("its entities expand too far");
    ++i;
  }
}

}  // namespace

// Gives the document with its own entities filled in, or nullopt when there are none to fill in or
// the declarations cannot be followed. Entities that nest too deeply or grow too far throw BadFile
// instead.
std::optional<std::string> ExpandEntities(std::string_view text) {
  const size_t doctype = text.find("<!DOCTYPE");
  if (doctype == std::string_view::npos) return std::nullopt;
  // The document type comes before the first element.
  for (size_t k = text.find('<'); k < doctype; k = text.find('<', k + 1))
    if (k + 1 < text.size() && text[k + 1] != '?' && text[k + 1] != '!') return std::nullopt;
  // A "[" before the next ">" opens the internal subset, the only place where entities are looked
  // for.
  const size_t open = text.find_first_of("[>", doctype);
  if (open == std::string_view::npos || text[open] != '[') return std::nullopt;
  Entities entities;
  size_t i = open + 1;
  size_t close = std::string_view::npos;
  while (i < text.size()) {
    if (text[i] == ']') {
      close = i;
      break;
    }
    // Comments are passed over whole, so a "]" or a declaration inside one has no effect.
    if (text.compare(i, 4, "<!--") == 0) {
      const size_t end = text.find("-->", i + 4);
      if (end == std::string_view::npos) return std::nullopt;
      i = end + 3;
      continue;
    }
    if (text.compare(i, 8, "<!ENTITY") == 0) {
      size_t k = i + 8;
      while (k < text.size() && IsSpace(text[k])) ++k;
      const bool parameter = k < text.size() && text[k] == '%';
      size_t nameStart = k, nameEnd = k;
      while (nameEnd < text.size() && !IsSpace(text[nameEnd]) && text[nameEnd] != '>') ++nameEnd;
      k = nameEnd;
      while (k < text.size() && IsSpace(text[k])) ++k;
      // Only a value in quotes right after the name is kept. An external entity has a keyword
      // there, so it is passed over and nothing is fetched for it; parameter entities are not
      // kept, as they have no meaning in the document's content.
      if (k < text.size() && (text[k] == '"' || text[k] == '\'')) {
        const size_t end = text.find(text[k], k + 1);
        if (end == std::string_view::npos) return std::nullopt;
        if (!parameter)
          entities.emplace_back(text.substr(nameStart, nameEnd - nameStart), text.substr(k + 1, end - k - 1));
        k = end + 1;
      }
      const size_t gt = text.find('>', k);
      if (gt == std::string_view::npos) return std::nullopt;
      i = gt + 1;
      continue;
    }
    if (text[i] == '<') {
      // Other declarations: passed over, quoted parts and all.
      size_t k = i + 1;
      while (k < text.size() && text[k] != '>') {
        if (text[k] == '"' || text[k] == '\'') {
          const size_t end = text.find(text[k], k + 1);
          if (end == std::string_view::npos) return std::nullopt;
          k = end;
        }
        ++k;
      }
      i = k + 1;
      continue;
    }
    ++i;
  }
  if (close == std::string_view::npos || entities.empty()) return std::nullopt;
  const size_t end = text.find('>', close);
  if (end == std::string_view::npos) return std::nullopt;
  // Everything up to the end of the document type is copied unchanged; only what follows is
  // expanded, so the declarations stay as they were.
  std::string out(text.substr(0, end + 1));
  // The limit leaves small files room and grows with large ones: a text of 100,000 bytes may
  // become 1,600,000 + 1,048,576 = 2,648,576 bytes.
  AppendExpanded(text.substr(end + 1), entities, out, 16 * text.size() + (size_t{1} << 20), 0);
  return out;
}

// ---- Colours -------------------------------------------------------------------

namespace {

struct NamedRgb {
  const char* Name;
  unsigned char R, G, B;
};

// Sorted by name.
constexpr NamedRgb kColorNames[] = {
    {"aliceblue", 240, 248, 255},
    {"antiquewhite", 250, 235, 215},
    {"aqua", 0, 255, 255},
    {"aquamarine", 127, 255, 212},
    {"azure", 240, 255, 255},
    {"beige", 245, 245, 220},
    {"bisque", 255, 228, 196},
    {"black", 0, 0, 0},
    {"blanchedalmond", 255, 235, 205},
    {"blue", 0, 0, 255},
    {"blueviolet", 138, 43, 226},
    {"brown", 165, 42, 42},
    {"burlywood", 222, 184, 135},
    {"cadetblue", 95, 158, 160},
    {"chartreuse", 127, 255, 0},
    {"chocolate", 210, 105, 30},
    {"coral", 255, 127, 80},
    {"cornflowerblue", 100, 149, 237},
    {"cornsilk", 255, 248, 220},
    {"crimson", 220, 20, 60},
    {"cyan", 0, 255, 255},
    {"darkblue", 0, 0, 139},
    {"darkcyan", 0, 139, 139},
    {"darkgoldenrod", 184, 134, 11},
    {"darkgray", 169, 169, 169},
    {"darkgreen", 0, 100, 0},
    {"darkgrey", 169, 169, 169},
    {"darkkhaki", 189, 183, 107},
    {"darkmagenta", 139, 0, 139},
    {"darkolivegreen", 85, 107, 47},
    {"darkorange", 255, 140, 0},
    {"darkorchid", 153, 50, 204},
    {"darkred", 139, 0, 0},
    {"darksalmon", 233, 150, 122},
    {"darkseagreen", 143, 188, 143},
    {"darkslateblue", 72, 61, 139},
    {"darkslategray", 47, 79, 79},
    {"darkslategrey", 47, 79, 79},
    {"darkturquoise", 0, 206, 209},
    {"darkviolet", 148, 0, 211},
    {"deeppink", 255, 20, 147},
    {"deepskyblue", 0, 191, 255},
    {"dimgray", 105, 105, 105},
    {"dimgrey", 105, 105, 105},
    {"dodgerblue", 30, 144, 255},
    {"firebrick", 178, 34, 34},
    {"floralwhite", 255, 250, 240},
    {"forestgreen", 34, 139, 34},
    {"fuchsia", 255, 0, 255},
    {"gainsboro", 220, 220, 220},
    {"ghostwhite", 248, 248, 255},
    {"gold", 255, 215, 0},
    {"goldenrod", 218, 165, 32},
    {"gray", 128, 128, 128},
    {"green", 0, 128, 0},
    {"greenyellow", 173, 255, 47},
    {"grey", 128, 128, 128},
    {"honeydew", 240, 255, 240},
    {"hotpink", 255, 105, 180},
    {"indianred", 205, 92, 92},
    {"indigo", 75, 0, 130},
    {"ivory", 255, 255, 240},
    {"khaki", 240, 230, 140},
    {"lavender", 230, 230, 250},
    {"lavenderblush", 255, 240, 245},
    {"lawngreen", 124, 252, 0},
    {"lemonchiffon", 255, 250, 205},
    {"lightblue", 173, 216, 230},
    {"lightcoral", 240, 128, 128},
    {"lightcyan", 224, 255, 255},
    {"lightgoldenrodyellow", 250, 250, 210},
    {"lightgray", 211, 211, 211},
    {"lightgreen", 144, 238, 144},
    {"lightgrey", 211, 211, 211},
    {"lightpink", 255, 182, 193},
    {"lightsalmon", 255, 160, 122},
    {"lightseagreen", 32, 178, 170},
    {"lightskyblue", 135, 206, 250},
    {"lightslategray", 119, 136, 153},
    {"lightslategrey", 119, 136, 153},
    {"lightsteelblue", 176, 196, 222},
    {"lightyellow", 255, 255, 224},
    {"lime", 0, 255, 0},
    {"limegreen", 50, 205, 50},
    {"linen", 250, 240, 230},
    {"magenta", 255, 0, 255},
    {"maroon", 128, 0, 0},
    {"mediumaquamarine", 102, 205, 170},
    {"mediumblue", 0, 0, 205},
    {"mediumorchid", 186, 85, 211},
    {"mediumpurple", 147, 112, 219},
    {"mediumseagreen", 60, 179, 113},
    {"mediumslateblue", 123, 104, 238},
    {"mediumspringgreen", 0, 250, 154},
    {"mediumturquoise", 72, 209, 204},
    {"mediumvioletred", 199, 21, 133},
    {"midnightblue", 25, 25, 112},
    {"mintcream", 245, 255, 250},
    {"mistyrose", 255, 228, 225},
    {"moccasin", 255, 228, 181},
    {"navajowhite", 255, 222, 173},
    {"navy", 0, 0, 128},
    {"oldlace", 253, 245, 230},
    {"olive", 128, 128, 0},
    {"olivedrab", 107, 142, 35},
    {"orange", 255, 165, 0},
    {"orangered", 255, 69, 0},
    {"orchid", 218, 112, 214},
    {"palegoldenrod", 238, 232, 170},
    {"palegreen", 152, 251, 152},
    {"paleturquoise", 175, 238, 238},
    {"palevioletred", 219, 112, 147},
    {"papayawhip", 255, 239, 213},
    {"peachpuff", 255, 218, 185},
    {"peru", 205, 133, 63},
    {"pink", 255, 192, 203},
    {"plum", 221, 160, 221},
    {"powderblue", 176, 224, 230},
    {"purple", 128, 0, 128},
    {"rebeccapurple", 102, 51, 153},
    {"red", 255, 0, 0},
    {"rosybrown", 188, 143, 143},
    {"royalblue", 65, 105, 225},
    {"saddlebrown", 139, 69, 19},
    {"salmon", 250, 128, 114},
    {"sandybrown", 244, 164, 96},
    {"seagreen", 46, 139, 87},
    {"seashell", 255, 245, 238},
    {"sienna", 160, 82, 45},
    {"silver", 192, 192, 192},
    {"skyblue", 135, 206, 235},
    {"slateblue", 106, 90, 205},
    {"slategray", 112, 128, 144},
    {"slategrey", 112, 128, 144},
    {"snow", 255, 250, 250},
    {"springgreen", 0, 255, 127},
    {"steelblue", 70, 130, 180},
    {"tan", 210, 180, 140},
    {"teal", 0, 128, 128},
    {"thistle", 216, 191, 216},
    {"tomato", 255, 99, 71},
    {"turquoise", 64, 224, 208},
    {"violet", 238, 130, 238},
    {"wheat", 245, 222, 179},
    {"white", 255, 255, 255},
    {"whitesmoke", 245, 245, 245},
    {"yellow", 255, 255, 0},
    {"yellowgreen", 154, 205, 50},
};
// Catches an entry lost or doubled in editing. The order is not checked here, yet the binary
// search in NamedColor depends on it.
static_assert(std::size(kColorNames) == 148);

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int Channel(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); }

// One argument of a colour function: a number and whether it had "%" (or
// an angle unit, turned into degrees).
struct Arg {
  double Value = 0;
  bool Percent = false;
};

// Commas and blanks are alike to the reader, so "1,2,3" and "1 2 3 / 0.5" are both read here. Only
// the slash is reported back, for the caller to check the count against.
std::optional<std::vector<Arg>> FunctionArgs(std::string_view inner, bool& slashAlpha) {
  std::vector<Arg> args;
  NumberReader r(inner);
  slashAlpha = false;
  while (!r.AtEnd()) {
    if (r.PeekChar() == '/') {
      // A slash may stand once, directly after the third value. One with nothing behind it is
      // caught by ParseColor, which then wants four values.
      if (args.size() != 3 || slashAlpha) return std::nullopt;
      r.NextChar();
      slashAlpha = true;
      continue;
    }
    std::optional<double> v;
    try {
      v = r.TryNumber();
    } catch (const BadFile&) {
      return std::nullopt;
    }
    if (!v) return std::nullopt;
    Arg a{*v, false};
    const std::string_view rest = r.Rest();
    if (!rest.empty() && rest[0] == '%') {
      a.Percent = true;
      r.NextChar();
    } else {
      size_t n = 0;
      while (n < rest.size() && std::isalpha(static_cast<unsigned char>(rest[n]))) ++n;
      const std::string unit = Lower(rest.substr(0, n));
      if (!unit.empty()) {
        if (unit == "deg") {
        } else if (unit == "rad") {
          a.Value *= 180 / std::numbers::pi;
        } else if (unit == "grad") {
          // 400 grad make a full turn, so 100 grad are 90 degrees.
          a.Value *= 0.9;
        } else if (unit == "turn") {
          a.Value *= 360;
        } else {
          return std::nullopt;
        }
        // The unit was only looked at through Rest; the reader must still be taken past it.
        for (size_t k = 0; k < n; ++k) r.NextChar();
      }
    }
    args.push_back(a);
  }
  return args;
}

// One channel of a colour from its hue t in turns: from p it rises to q over the first sixth,
// stays there to the half, falls back by two thirds and then rests at p. One wrap is enough, as
// callers pass a hue from 0 to 1 shifted by a third at most.
double HueToRgb(double p, double q, double t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 0.5) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

}  // namespace

std::optional<Rgba> NamedColor(std::string_view name) {
  const std::string lower = Lower(name);
  const auto it = std::lower_bound(std::begin(kColorNames), std::end(kColorNames), lower,
                                   [](const NamedRgb& n, const std::string& key) { return key.compare(n.Name) > 0; });
  // lower_bound gives the first name that is not before the key, which may be another name or the
  // end, so equality is tested here.
  if (it == std::end(kColorNames) || lower != it->Name) return std::nullopt;
  return Rgba{it->R, it->G, it->B, 1};
}

std::optional<Rgba> ParseColor(std::string_view text) {
  std::string value = Trim(text);
  // A colour may be followed by an ICC colour, which this host has no
  // profiles for: the colour before it stands.
  const std::string lowered = Lower(value);
  for (const char* icc : {"icc-color(", "icc-named-color(", "device-"}) {
    const size_t at = lowered.find(icc);
    // At position 0 there is no colour before it to fall back on, so the text is left whole. "#fff
    // icc-color(x, 0.1)" becomes "#fff".
    if (at != std::string::npos && at > 0) {
      value = Trim(std::string_view(value).substr(0, at));
      break;
    }
  }
  if (value.empty()) return std::nullopt;
  if (value[0] == '#') {
    const std::string_view hex = std::string_view(value).substr(1);
    std::vector<int> d;
    for (char c : hex) {
      const int v = HexDigit(c);
      if (v < 0) return std::nullopt;
      d.push_back(v);
    }
    // The short form doubles each digit, and d * 16 + d is d * 17: "#f80" is 255, 136, 0. A fourth
    // digit is the alpha.
    if (d.size() == 3 || d.size() == 4)
      return Rgba{d[0] * 17, d[1] * 17, d[2] * 17, d.size() == 4 ? d[3] * 17 / 255.0 : 1.0};
    if (d.size() == 6 || d.size() == 8)
      return Rgba{d[0] * 16 + d[1], d[2] * 16 + d[3], d[4] * 16 + d[5],
                  d.size() == 8 ? (d[6] * 16 + d[7]) / 255.0 : 1.0};
    return std::nullopt;
  }
  const std::string lower = Lower(value);
  if (lower == "transparent") return Rgba{0, 0, 0, 0};
  const size_t open = lower.find('(');
  if (open != std::string::npos && lower.back() == ')') {
    const std::string fn = Trim(std::string_view(lower).substr(0, open));
    if (fn != "rgb" && fn != "rgba" && fn != "hsl" && fn != "hsla") return std::nullopt;
    bool slash = false;
    // Takes what lies between the parentheses: "rgb(1,2,3)" has 10 characters with "(" at 3, so 5
    // characters from position 4.
    const auto args = FunctionArgs(std::string_view(lower).substr(open + 1, lower.size() - open - 2), slash);
    if (!args || (args->size() != 3 && args->size() != 4) || (slash && args->size() != 4)) return std::nullopt;
    const auto& a = *args;
    double alpha = 1;
    // Alpha may be a fraction or a percentage, 0.5 or 50%; values outside 0 to 1 are clamped, not
    // refused.
    if (a.size() == 4) alpha = std::clamp(a[3].Percent ? a[3].Value / 100 : a[3].Value, 0.0, 1.0);
    if (fn[0] == 'r') {
      // Numbers and percentages do not mix.
      if (a[0].Percent != a[1].Percent || a[1].Percent != a[2].Percent) return std::nullopt;
      int c[3];
      // Turns percentages into the range to 255: 20% is 51.
      for (int k = 0; k < 3; ++k) c[k] = Channel(a[k].Percent ? a[k].Value * 2.55 : a[k].Value);
      return Rgba{c[0], c[1], c[2], alpha};
    }
    // fmod keeps the sign of its argument, so a full turn is added and the remainder taken again:
    // -120 becomes 240, then 2/3 of a turn.
    const double h = std::fmod(std::fmod(a[0].Value, 360.0) + 360.0, 360.0) / 360;
    const double s = std::clamp(a[1].Value / 100, 0.0, 1.0), l = std::clamp(a[2].Value / 100, 0.0, 1.0);
    if (a[0].Percent) return std::nullopt;
    // q and p are the highest and lowest channel levels. For hsl(120, 100%, 50%) q is 1 and p is
    // 0; green, at a third of a turn, gets q, red and blue get p, which gives 0, 255, 0.
    const double q = l < 0.5 ? l * (1 + s) : l + s - l * s, p = 2 * l - q;
    return Rgba{Channel(HueToRgb(p, q, h + 1.0 / 3) * 255), Channel(HueToRgb(p, q, h) * 255),
                Channel(HueToRgb(p, q, h - 1.0 / 3) * 255), alpha};
  }
  return NamedColor(lower);
}

}  // namespace zelk::svg
