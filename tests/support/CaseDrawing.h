#pragma once
// The drawing a tool case expects (its expected.svg), read back through the
// stand-in host's own reader, for the checks that measure what a tool wrote
// rather than trust a snapshot: the shapes the run left alone, and the
// members of the groups it wrote, in order.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/standin/StandinDocument.h"
#include "platform/standin/StandinShape.h"
#include "platform/standin/StandinSvg.h"
#include "support/TempRoot.h"

namespace zelk::test {

struct CaseDrawing {
  std::shared_ptr<StandinDocument> doc;
  std::vector<std::string> untouched;    // the names of the shapes outside groups
  std::vector<StandinShapePtr> written;  // the members of the groups
};

// Reads ZELK_CASES_DIR/<tool>/<name>/expected.svg.
inline CaseDrawing ReadCaseDrawing(const std::string& casesDir, int tool, const std::string& name) {
  const std::string file = casesDir + "/" + std::to_string(tool) + "/" + name + "/expected.svg";
  CaseDrawing d;
  d.doc = ParseSvgDocument(TempRoot::ReadFile(file), name);
  for (const StandinShapePtr& s : d.doc->TopLevelShapes()) {
    const StandinShapeState& state = s->State();
    if (state.Type != HostShapeKind::Group) {
      d.untouched.push_back(state.Name);
      continue;
    }
    d.written.insert(d.written.end(), state.Members.begin(), state.Members.end());
  }
  return d;
}

// A box of points, Y upwards; empty until a point is folded in.
struct CaseBox {
  double left = 1e300, bottom = 1e300, right = -1e300, top = -1e300;
  double Width() const { return right - left; }
  double Height() const { return top - bottom; }
  bool Inside(const CaseBox& o) const { return left > o.left && right < o.right && bottom > o.bottom && top < o.top; }
  bool Within(const CaseBox& o) const {
    return left >= o.left && right <= o.right && bottom >= o.bottom && top <= o.top;
  }
  bool Meets(const CaseBox& o) const { return left <= o.right && o.left <= right && bottom <= o.top && o.bottom <= top; }
};

// The box of a sub-path's nodes (a curve's bulges between its nodes left
// out).
inline CaseBox NodeBox(const standin::SubPathData& sp) {
  CaseBox b;
  for (const auto& n : sp.Nodes) {
    b.left = std::min(b.left, n.X);
    b.right = std::max(b.right, n.X);
    b.bottom = std::min(b.bottom, n.Y);
    b.top = std::max(b.top, n.Y);
  }
  return b;
}

// A shape's outline colour as 0xRRGGBB.
inline unsigned OutlineRgb(const StandinShape& s) {
  const StandinColorValue& c = s.State().Outline.Color;
  return static_cast<unsigned>(c.R) << 16 | static_cast<unsigned>(c.G) << 8 | c.B;
}

}  // namespace zelk::test
