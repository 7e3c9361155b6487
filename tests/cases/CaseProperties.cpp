/*
 * Checks a saved SVG drawing against a text of stated properties and returns a message for each
 * line that fails. CheckCaseProperties parses the drawing once, then takes the text line by line:
 * it splits off the property word, the selector and the numbers, and has Measure collect every
 * quantity for the selected shapes before comparing the one asked for. Measure picks top-level
 * shapes by name, breaks groups into leaves and adds up their outlines in a Measures. No state
 * outlives a call, so lines do not affect one another.
 */
#include "CaseProperties.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <sstream>

#include "platform/standin/StandinDocument.h"
#include "platform/standin/StandinGeometry.h"
#include "platform/standin/StandinShape.h"
#include "platform/standin/StandinSvg.h"

namespace zelk::test {
namespace {

bool Matches(const std::string& selector, const std::string& name) {
  if (selector == "*") return true;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test:
  // "P*" takes both "Plate" and "Pair".
  if (!selector.empty() && selector.back() == '*') return name.rfind(selector.substr(0, selector.size() - 1), 0) == 0;
  return name == selector;
}

// The leaf shapes a top-level shape stands for.
void Leaves(const StandinShapePtr& shape, std::vector<StandinShapePtr>& out) {
  if (shape->State().Type != HostShapeKind::Group) {
    out.push_back(shape);
    return;
  }
  for (const StandinShapePtr& m : shape->State().Members) Leaves(m, out);
}

// Shoelace sum over neighbouring points. No edge is added from the last point back to the first,
// so the ring must repeat its first point at the end. The sign depends on the drawing direction.
double SignedArea(const std::vector<standin::Pt>& ring) {
  double a = 0;
  for (size_t i = 0; i + 1 < ring.size(); ++i) a += ring[i].X * ring[i + 1].Y - ring[i + 1].X * ring[i].Y;
  return a / 2;
}

// Even-odd test that counts the edges crossed by a ray from p towards greater X. The strict
// comparison on both ends counts a shared corner once and skips horizontal edges, which also keeps
// the division from being by zero.
bool Inside(const std::vector<standin::Pt>& ring, standin::Pt p) {
  bool in = false;
  for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    if ((ring[i].Y > p.Y) != (ring[j].Y > p.Y) &&
        p.X < (ring[j].X - ring[i].X) * (p.Y - ring[i].Y) / (ring[j].Y - ring[i].Y) + ring[i].X)
      in = !in;
  }
  return in;
}

struct Measures {
  int count = 0, subPaths = 0;
  standin::Box box;
  double area = 0, length = 0;
  std::vector<standin::Box> subPathBoxes;
  // The ways (+1, -1) the straight pieces parallel to X and to Y run, in
  // drawing order.
  std::vector<int> alongX, alongY;
};

void AddPieces(const standin::SubPathData& sp, Measures& m) {
  // An open sub-path has one segment fewer than nodes. Nodes must not be empty here, since the
  // unsigned subtraction would wrap; Measure checks that before calling.
  const size_t segments = sp.Closed ? sp.Nodes.size() : sp.Nodes.size() - 1;
  for (size_t i = 0; i < segments && i < sp.Segments.size(); ++i) {
    if (sp.Segments[i].Type != standin::kLineSegment) continue;
    const standin::NodeData &a = sp.Nodes[i], &b = sp.Nodes[sp.EndIndex(i)];
    // The tolerance grows with the piece's length but never drops below 1e-9. A piece shorter than
    // that in both directions goes into neither list.
    const double dx = b.X - a.X, dy = b.Y - a.Y, tiny = 1e-9 * std::max(1.0, std::hypot(dx, dy));
    if (std::abs(dy) <= tiny && std::abs(dx) > tiny) m.alongX.push_back(dx > 0 ? 1 : -1);
    if (std::abs(dx) <= tiny && std::abs(dy) > tiny) m.alongY.push_back(dy > 0 ? 1 : -1);
  }
}

Measures Measure(const StandinDocument& doc, const std::string& selector) {
  Measures m;
  std::vector<StandinShapePtr> leaves;
  for (const StandinShapePtr& s : doc.TopLevelShapes()) {
    if (!Matches(selector, s->State().Name)) continue;
    // Counted before groups are opened: a group of two squares adds one here but two leaves below.
    ++m.count;
    Leaves(s, leaves);
  }
  for (const StandinShapePtr& leaf : leaves) {
    const standin::CurveData curve = leaf->OutlineCurveMM();
    m.subPaths += static_cast<int>(curve.SubPaths.size());
    if (!curve.SubPaths.empty()) m.box.Add(curve.Bounds());
    // Collected anew for each leaf, so holes are found only within one shape; a separate shape
    // lying inside another still adds its area.
    std::vector<std::vector<standin::Pt>> rings;
    for (const standin::SubPathData& sp : curve.SubPaths) {
      m.length += sp.Length();
      standin::CurveData one;
      one.SubPaths.push_back(sp);
      m.subPathBoxes.push_back(one.Bounds());
      if (!sp.Nodes.empty()) AddPieces(sp, m);
      if (sp.Closed) rings.push_back(standin::FlattenSubPath(sp, 1e-4, 4096));
    }
    for (size_t i = 0; i < rings.size(); ++i) {
      if (rings[i].size() < 3) continue;
      // The number of other rings around this one decides its sign: even adds, odd subtracts. A 40
      // x 20 frame with a 10 x 10 hole gives 800 - 100 = 700, whichever way either is drawn. Only
      // the ring's first point is tested, which presumes that rings do not cross.
      int around = 0;
      for (size_t k = 0; k < rings.size(); ++k)
        if (k != i && rings[k].size() >= 3 && Inside(rings[k], rings[i][0])) ++around;
      m.area += (around % 2 == 0 ? 1 : -1) * std::abs(SignedArea(rings[i]));
    }
  }
  return m;
}

std::string Number(double v) {
  char text[64];
  // Six significant digits: a value that misses by less than that prints the same as the expected
  // one.
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

}  // namespace

std::vector<std::string> CheckCaseProperties(const std::string& properties, const std::string& svg) {
  std::vector<std::string> failures;
  std::shared_ptr<StandinDocument> doc;
  try {
    doc = ParseSvgDocument(svg, "out.svg");
  } catch (const std::exception& e) {
    return {std::string("the saved drawing cannot be read: ") + e.what()};
  }
  std::istringstream lines(properties);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    // Counted before blank and comment lines are skipped, so messages give the line's place in the
    // text.
    ++number;
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string what, selector;
    if (!(words >> what)) continue;
    const std::string where = "properties line " + std::to_string(number) + " (" + what + "): ";
    std::vector<double> values;
    words >> selector;
    for (double v; words >> v;) values.push_back(v);
    // Reading numbers stops at the end of the line or at the first word that is no number. Only
    // the former sets eof, so "area Plate seven 1" is reported here.
    if (!words.eof() || selector.empty()) {
      failures.push_back(where + "cannot be read");
      continue;
    }
    const Measures m = Measure(*doc, selector);
    const auto near = [](double measured, double expected, double tolerance) {
      return std::abs(measured - expected) <= tolerance;
    };
    if ((what == "count" || what == "subpaths") && values.size() == 1) {
      const int measured = what == "count" ? m.count : m.subPaths;
      if (measured != static_cast<int>(values[0]))
        failures.push_back(where + selector + " gives " + std::to_string(measured));
    } else if ((what == "box" || what == "size") && m.box.Empty() && values.size() >= 3) {
      // Taken before the comparisons below, as an empty box has no edges worth comparing.
      failures.push_back(where + selector + " names no shape with an outline");
    } else if (what == "box" && values.size() == 5) {
      const double tol = values[4];
      if (!near(m.box.Left, values[0], tol) || !near(m.box.Bottom, values[1], tol) ||
          !near(m.box.Right, values[2], tol) || !near(m.box.Top, values[3], tol))
        failures.push_back(where + selector + " lies in " + Number(m.box.Left) + " " + Number(m.box.Bottom) + " " +
                           Number(m.box.Right) + " " + Number(m.box.Top));
    } else if (what == "size" && values.size() == 3) {
      const double w = m.box.Right - m.box.Left, h = m.box.Top - m.box.Bottom;
      if (!near(w, values[0], values[2]) || !near(h, values[1], values[2]))
        failures.push_back(where + selector + " is " + Number(w) + " x " + Number(h));
    } else if (what == "within" && values.size() == 5) {
      int inside = 0;
      // Edges may touch the limits, but no tolerance is applied.
      for (const standin::Box& b : m.subPathBoxes)
        if (b.Left >= values[0] && b.Bottom >= values[1] && b.Right <= values[2] && b.Top <= values[3]) ++inside;
      if (inside != static_cast<int>(values[4]))
        failures.push_back(where + selector + " has " + std::to_string(inside) + " there");
    } else if ((what == "area" || what == "length") && values.size() == 2) {
      const double measured = what == "area" ? m.area : m.length;
      if (!near(measured, values[0], values[1])) failures.push_back(where + selector + " measures " + Number(measured));
    } else if ((what == "alternating-x" || what == "alternating-y") && values.size() == 1) {
      const std::vector<int>& ways = what == "alternating-x" ? m.alongX : m.alongY;
      if (ways.size() != static_cast<size_t>(values[0])) {
        failures.push_back(where + selector + " has " + std::to_string(ways.size()) + " pieces");
      } else {
        // Reached only when the number of pieces is right. Just the first repeat is reported,
        // counted from 1: ways +1, +1 name piece 2.
        for (size_t i = 1; i < ways.size(); ++i) {
          if (ways[i] != ways[i - 1]) continue;
          failures.push_back(where + selector + " piece " + std::to_string(i + 1) + " runs the way of the one before");
          break;
        }
      }
    } else {
      // An unknown property word or a wrong number of values ends up here.
      failures.push_back(where + "cannot be read");
    }
  }
  return failures;
}

}  // namespace zelk::test
