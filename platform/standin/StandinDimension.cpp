/*
 * Measures the distance between two points, words it, and draws a linear dimension as plain curve
 * and text shapes. LineEnds is the common ground: the distance and the drawn line both come from
 * its two ends, so number and picture agree. CreateLinearDimension checks the spec, builds the
 * member states and only then opens one edit that inserts and groups them, with the value kept in
 * the group's state. The attribute functions turn that value into a line of numbers and back.
 */
#include "platform/standin/StandinDimension.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/standin/StandinPaint.h"
#include "platform/standin/StandinShape.h"
#include "platform/standin/StandinText.h"

namespace zelk {

using standin::Affine;
using standin::Pt;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDefaultSizePt = 10;   // the value's size when none is given
constexpr double kOvershootMM = 2;      // extension lines go beyond the dimension line
constexpr double kArrowLengthMM = 3;    // arrow heads: length and half width
constexpr double kArrowHalfWidthMM = 0.75;
constexpr double kTextGapMM = 1;        // between the dimension line and the value

Pt Sub(Pt a, Pt b) { return {a.X - b.X, a.Y - b.Y}; }
Pt Add(Pt a, Pt b) { return {a.X + b.X, a.Y + b.Y}; }
Pt Mul(Pt a, double k) { return {a.X * k, a.Y * k}; }
double Dot(Pt a, Pt b) { return a.X * b.X + a.Y * b.Y; }
double Len(Pt a) { return std::hypot(a.X, a.Y); }

// The ends of the dimension line: the measured points brought onto the
// line through the text's point.
void LineEnds(const StandinDimensionValue& v, Pt& a, Pt& b) {
  // Horizontal keeps each point's X and takes the text's Y, Vertical the reverse; TextAt places
  // the line and does not alter its length.
  switch (v.Kind) {
    case HostDimensionKind::Horizontal:
      a = {v.Point1.X, v.TextAt.Y};
      b = {v.Point2.X, v.TextAt.Y};
      return;
    case HostDimensionKind::Vertical:
      a = {v.TextAt.X, v.Point1.Y};
      b = {v.TextAt.X, v.Point2.Y};
      return;
    default: {
      const Pt d = Sub(v.Point2, v.Point1);
      const double l = Len(d);
      // n is the unit normal of the measured line, off the signed distance of the text's point
      // from it. Point1 (0,0), Point2 (10,0) and TextAt (4,5) give n (0,1), off 5 and the ends
      // (0,5) and (10,5). Coinciding points get a zero normal instead of a division by zero.
      const Pt n = l > 0 ? Pt{-d.Y / l, d.X / l} : Pt{0, 0};
      const double off = Dot(Sub(v.TextAt, v.Point1), n);
      a = Add(v.Point1, Mul(n, off));
      b = Add(v.Point2, Mul(n, off));
    }
  }
}

standin::SubPathData Line(Pt a, Pt b) {
  standin::SubPathData sp;
  sp.Nodes.push_back({a.X, a.Y, standin::kCuspNode});
  sp.AppendLine(b.X, b.Y);
  return sp;
}

// A closed arrow head with its tip at tip, pointing along dir (unit).
standin::SubPathData Arrow(Pt tip, Pt dir, double length) {
  const Pt n{-dir.Y, dir.X};
  const Pt base = Sub(tip, Mul(dir, length));
  const double w = kArrowHalfWidthMM * length / kArrowLengthMM;
  standin::SubPathData sp = Line(tip, Add(base, Mul(n, w)));
  const Pt c = Sub(base, Mul(n, w));
  sp.AppendLine(c.X, c.Y);
  sp.SetClosed(true);
  return sp;
}

StandinColorValue ColorOr(const HostColorRef& color) {
  return color ? StandinColorOf(color) : StandinColorValue{};  // black
}

}  // namespace

// For points (0,0) and (30,40) a Horizontal value gives 30, a Vertical one 40 and a slanted one
// 50.
double StandinDimensionValue::DistanceMM() const {
  Pt a, b;
  LineEnds(*this, a, b);
  return Len(Sub(b, a));
}

std::string StandinDimensionValue::Text() const {
  return HostDimensionText(DistanceMM(), Precision, ShowUnits, Units, LeadingZero, Prefix, Suffix);
}

// Only the three points go through m; distance and text are worked out from them on demand, so a
// slanted dimension of 10 mm scaled evenly by 2 measures 20 mm with no further update.
std::shared_ptr<const StandinDimensionValue> MappedDimension(const StandinDimensionValue& value, const Affine& m) {
  auto out = std::make_shared<StandinDimensionValue>(value);
  out->Point1 = m.Apply(value.Point1);
  out->Point2 = m.Apply(value.Point2);
  out->TextAt = m.Apply(value.TextAt);
  return out;
}

std::string DimensionAttribute(const StandinDimensionValue& v) {
  std::ostringstream out;
  // 17 significant digits bring a finite double back unchanged when it is read again.
  out.precision(17);
  // The order of these fields is the format: ParseDimensionAttribute reads them in the same
  // sequence, so the two must change together.
  out << v.Kind << ' ' << v.Point1.X << ' ' << v.Point1.Y << ' ' << v.Point2.X << ' ' << v.Point2.Y << ' '
      << v.TextAt.X << ' ' << v.TextAt.Y << ' ' << v.TextCentered << ' ' << v.Style << ' ' << v.Precision << ' '
      << v.ShowUnits << ' ' << v.Units << ' ' << v.Placement << ' ' << v.HorizontalText << ' ' << v.BoxedText << ' '
      << v.LeadingZero;
  return out.str();
}

std::shared_ptr<const StandinDimensionValue> ParseDimensionAttribute(const std::string& text, std::string prefix,
                                                                      std::string suffix) {
  std::istringstream in(text);
  auto v = std::make_shared<StandinDimensionValue>();
  // The flags are read as int because extracting into a bool fails for numbers other than 0 and 1;
  // here a nonzero number counts as true.
  int centered = 0, showUnits = 0, horizontal = 0, boxed = 0, leading = 0;
  in >> v->Kind >> v->Point1.X >> v->Point1.Y >> v->Point2.X >> v->Point2.Y >> v->TextAt.X >> v->TextAt.Y >>
      centered >> v->Style >> v->Precision >> showUnits >> v->Units >> v->Placement >> horizontal >> boxed >> leading;
  if (in.fail()) return nullptr;
  in >> std::ws;
  if (!in.eof()) return nullptr;
  v->TextCentered = centered != 0;
  v->ShowUnits = showUnits != 0;
  v->HorizontalText = horizontal != 0;
  v->BoxedText = boxed != 0;
  v->LeadingZero = leading != 0;
  v->Prefix = std::move(prefix);
  v->Suffix = std::move(suffix);
  if (v->Kind < HostDimensionKind::Horizontal || v->Kind > HostDimensionKind::Slanted) return nullptr;
  for (double c : {v->Point1.X, v->Point1.Y, v->Point2.X, v->Point2.Y, v->TextAt.X, v->TextAt.Y})
    if (!std::isfinite(c)) return nullptr;
  try {
    // The result is dropped; the call is made for its exception, so that a bad unit or precision
    // is refused while reading.
    v->Text();
  } catch (const HostError&) {
    return nullptr;
  }
  return v;
}

HostShapeRef StandinLayer::CreateLinearDimension(const HostLinearDimensionSpec& spec) {
  auto d = Document();
  if (!d) throw HostError("The document has been closed.");
  if (spec.Kind < HostDimensionKind::Horizontal || spec.Kind > HostDimensionKind::Slanted)
    throw HostError("Unknown dimension kind " + std::to_string(spec.Kind) + ".");
  auto value = std::make_shared<StandinDimensionValue>();
  value->Kind = spec.Kind;
  value->Point1 = {d->ToMM(HostNeed(spec.Point1, "snap point").X()), d->ToMM(spec.Point1->Y())};
  value->Point2 = {d->ToMM(HostNeed(spec.Point2, "snap point").X()), d->ToMM(spec.Point2->Y())};
  value->TextAt = {d->ToMM(spec.TextX), d->ToMM(spec.TextY)};
  for (double c : {value->TextAt.X, value->TextAt.Y})
    if (!std::isfinite(c)) throw HostError("A dimension's text needs a finite point.");
  value->TextCentered = spec.TextCentered;
  value->Style = spec.Style;
  value->Precision = spec.Precision;
  value->ShowUnits = spec.ShowUnits;
  value->Units = spec.Units;
  value->Placement = spec.Placement;
  value->HorizontalText = spec.HorizontalText;
  value->BoxedText = spec.BoxedText;
  value->LeadingZero = spec.LeadingZero;
  value->Prefix = spec.Prefix;
  value->Suffix = spec.Suffix;
  Pt a, b;
  LineEnds(*value, a, b);
  const double length = Len(Sub(b, a));
  // The negated test also catches NaN. A Horizontal dimension of two points with the same X fails
  // here even when their Y differs, since its ends coincide.
  if (!(length > 0)) throw HostError("A dimension needs two points apart.");
  const std::string text = value->Text();  // throws for a bad unit or precision
  if (!standin::IsValidUtf8(text)) throw HostError("The dimension's text is not valid UTF-8.");

  StandinOutlineValue line;
  line.Color = ColorOr(spec.OutlineColor);
  if (spec.OutlineWidth > 0) line.WidthMM = d->ToMM(spec.OutlineWidth);
  const Pt dir = Mul(Sub(b, a), 1 / length);

  // The extension lines, from each point over the dimension line.
  std::vector<StandinShapeState> members;
  {
    StandinShapeState s;
    s.Type = HostShapeKind::Curve;
    s.Fill.SetNone();
    s.Outline = line;
    for (const auto& [p, end] : {std::pair{value->Point1, a}, std::pair{value->Point2, b}}) {
      const Pt e = Sub(end, p);
      const double l = Len(e);
      if (l > 0) s.Curve.SubPaths.push_back(Line(p, Add(end, Mul(e, kOvershootMM / l))));
    }
    if (!s.Curve.SubPaths.empty()) members.push_back(std::move(s));
  }
  {
    StandinShapeState s;
    s.Type = HostShapeKind::Curve;
    s.Fill.SetNone();
    s.Outline = line;
    s.Curve.SubPaths.push_back(Line(a, b));
    members.push_back(std::move(s));
  }
  {
    StandinShapeState s;
    s.Type = HostShapeKind::Curve;
    s.Fill.SetUniform(line.Color);
    s.Outline.Visible = false;
    // Short lines get smaller heads so that the two do not meet: at 6 mm each is 2 mm long and a
    // third of the line stays between them.
    const double arrow = std::min(kArrowLengthMM, length / 3);
    s.Curve.SubPaths.push_back(Arrow(a, Mul(dir, -1), arrow));
    s.Curve.SubPaths.push_back(Arrow(b, dir, arrow));
    members.push_back(std::move(s));
  }
  {
    StandinShapeState s;
    s.Type = HostShapeKind::Text;
    s.Text = text;
    s.FontName = spec.FontName.empty() ? standin::kDefaultFontName : spec.FontName;
    s.FontSizePt = spec.SizePoints > 0 ? spec.SizePoints : kDefaultSizePt;
    standin::FontMetrics(s.FontName, s.FontSizePt);  // throws when no font can be loaded
    s.Alignment = HostTextAlign::Center;
    s.Outline.Visible = false;
    s.Fill.SetUniform(ColorOr(spec.TextColor));
    // Along the line, read from the left or from below; above it.
    double angle = spec.HorizontalText ? 0 : std::atan2(dir.Y, dir.X) * 180 / kPi;
    // Keeps the text from standing upside down: 135 becomes -45 and -90 becomes 90. The small
    // margin leaves a vertical line, whose angle may come out a hair above 90, where it is instead
    // of flipping it to -90.
    if (angle > 90.000001) angle -= 180;
    if (angle <= -90) angle += 180;
    const Pt up{-std::sin(angle * kPi / 180), std::cos(angle * kPi / 180)};
    const Pt at = spec.TextCentered ? Mul(Add(a, b), 0.5) : Add(a, Mul(dir, Dot(Sub(value->TextAt, a), dir)));
    const Pt origin = Add(at, Mul(up, kTextGapMM));
    s.Matrix = standin::Rotation(angle, {0, 0}).Then(Affine::Translate(origin.X, origin.Y));
    s.RotationDeg = standin::NormalizedDegrees(angle);
    members.push_back(std::move(s));
  }

  // Opened after the checks above, so a refused spec leaves the layer as it was. Edits opened
  // inside this scope join it, which makes the dimension one undo step, or part of a command group
  // already open.
  StandinDocument::Edit edit(*d, "Dimension");
  std::vector<StandinShapePtr> shapes;
  for (auto& m : members) {
    auto shape = std::make_shared<StandinShape>(document_, std::move(m));
    shape->InsertInto(shared_from_this(), nullptr, nullptr);
    shapes.push_back(shape);
  }
  StandinShapePtr group = StandinShape::GroupShapes(shapes);
  group->Change().Dimension = std::move(value);
  d->SetActiveShape(group);
  return group;
}

}  // namespace zelk
