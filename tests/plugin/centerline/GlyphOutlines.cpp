/*
 * Makes test input for the center-line engine out of text outlines, and measures and compares what
 * comes out. GlyphCurve draws a character at a wanted size, GlyphInputs cuts the curve into one
 * input for each outer path, and RunStages drives an engine over a range of stages. FreeEnds and
 * LineGraph then describe the lines in a curve, while SameCurves and SameEngineState tell whether
 * two results agree. The functions share no state, so what passes between them are the curves and
 * engines their caller holds.
 */
#include "GlyphOutlines.h"

#include <algorithm>
#include <map>
#include <utility>

#include "platform/standin/StandinText.h"

namespace zelk::test {

namespace {

// The shape-model curve of an outline of the stand-in host.
std::unique_ptr<TZelkOneCurve> ModelCurve(const standin::CurveData& data) {
  auto curve = std::make_unique<TZelkOneCurve>();
  for (const standin::SubPathData& sp : data.SubPaths) {
    TZelkOnePath path;
    for (size_t i = 0; i < sp.Segments.size(); ++i) {
      const standin::NodeData& a = sp.Nodes[i];
      // The end node is asked of the subpath, since i + 1 would run past the nodes wherever there
      // are no more nodes than segments.
      const standin::NodeData& b = sp.Nodes[sp.EndIndex(i)];
      TZelkOneSegment seg;
      if (sp.Segments[i].Type == standin::kCurveSegment) {
        const standin::Pt s = sp.StartControl(i), e = sp.EndControl(i);
        seg.MakeCurve(a.X, a.Y, s.X, s.Y, e.X, e.Y, b.X, b.Y);
      } else {
        seg.MakeLine(a.X, a.Y, b.X, b.Y);
      }
      path.AddSegment(seg);
    }
    curve->AddPath(path);
  }
  curve->ApproximateCurve(4);
  return curve;
}

}  // namespace

std::unique_ptr<TZelkOneCurve> GlyphCurve(const std::string& character, const std::string& fontName,
                                          double capHeightMm) {
  // The font size follows from a trial H at size 100, as outline height grows in proportion to
  // size. If that H is 80 high, a capHeightMm of 200 gives size 100 * 200 / 80 = 250. The font
  // needs an H of some height, because it is the divisor.
  const standin::Box h = standin::TextOutline("H", fontName, 100).Bounds();
  const double size = 100 * capHeightMm / (h.Top - h.Bottom);
  return ModelCurve(standin::TextOutline(character, fontName, size));
}

std::vector<std::unique_ptr<TZelkOneCurve>> GlyphInputs(TZelkOneCurve& curve) {
  // Index is the path's place in the curve, which the sort would otherwise lose. Enable is false
  // for open paths from the start, and becomes false once a path has gone into an input.
  struct Order {
    int32_t Index;
    bool Enable;
  };
  std::vector<Order> orders;
  for (int32_t p = 0; p < curve.PathCount(); ++p) orders.push_back({p, curve.GetPath(p).Closed()});
  auto width = [&](const Order& o) {
    const TRectDbl& b = curve.GetPath(o.Index).BoundBox();
    return b.Right - b.Left;
  };
  // Narrowest first lets an inner shape claim its holes before a wider one around it can. With an
  // R in a ring, of widths 10 (hole of the R), 20 (R), 50 (hole of the ring) and 60 (ring), the R
  // takes the 10 and the ring is left with the 50. The stable sort keeps paths of equal width in
  // curve order, so the inputs come out the same each time.
  std::stable_sort(orders.begin(), orders.end(), [&](const Order& a, const Order& b) { return width(a) < width(b); });
  std::vector<std::unique_ptr<TZelkOneCurve>> inputs;
  for (size_t q = 0; q < orders.size(); ++q) {
    TZelkOnePath& outer = curve.GetPath(orders[q].Index);
    if (!orders[q].Enable || outer.Type_() != 1) continue;
    orders[q].Enable = false;
    auto input = std::make_unique<TZelkOneCurve>();
    input->AddPath(outer);
    // Only paths sorted before the outer one are tried, as a hole is no wider than the path around
    // it.
    for (size_t k = 0; k < q; ++k) {
      const TZelkOnePath& hole = curve.GetPath(orders[k].Index);
      if (!orders[k].Enable || hole.Type_() != -1) continue;
      // One node answers for the whole hole, which holds as long as the outlines do not cross.
      const TNodeSimple n = hole.GetSegment(0).StartNode();
      if (outer.IsPointInsidePath(n.X, n.Y)) {
        orders[k].Enable = false;
        input->AddPath(hole);
      }
    }
    input->ApproximateCurve(4);
    inputs.push_back(std::move(input));
  }
  return inputs;
}

// Two fonts of 26 + 26 + 10 characters make 124 cases.
std::vector<GlyphCase> BenchmarkGlyphs() {
  std::vector<GlyphCase> cases;
  for (const char* font : {"DejaVu Sans", "DejaVu Sans Bold"}) {
    for (char c = 'A'; c <= 'Z'; ++c) cases.push_back({font, std::string(1, c)});
    for (char c = 'a'; c <= 'z'; ++c) cases.push_back({font, std::string(1, c)});
    for (char c = '0'; c <= '9'; ++c) cases.push_back({font, std::string(1, c)});
  }
  return cases;
}

// With stages 3 to 5 and a -1 from stage 4, the return value is 4 and stage 5 never runs. A
// failure in the last stage returns the same number as success, so callers must look at result
// too. An empty range leaves result at 1.
int32_t RunStages(TCenterLineEngine& engine, uint32_t first, uint32_t last, int32_t& result) {
  result = 1;
  for (uint32_t s = first; s <= last; ++s) {
    result = engine.RunCenterLineStage(s);
    if (result == -1) return static_cast<int32_t>(s);
  }
  return static_cast<int32_t>(last);
}

int32_t FreeEnds(TZelkOneCurve& curve) {
  std::vector<TNodeSimple> ends;
  for (int32_t p = 0; p < curve.PathCount(); ++p) {
    TZelkOnePath& path = curve.GetPath(p);
    if (path.SegmentCount() == 0 || path.Closed()) continue;
    ends.push_back(path.GetSegment(0).StartNode());
    ends.push_back(path.GetSegment(path.SegmentCount() - 1).EndNode());
  }
  int32_t free = 0;
  // Paths A-B and B-C give the ends A, B, B, C, of which A and C are free. An end that meets
  // another path only partway along it still counts as free.
  for (const TNodeSimple& n : ends)
    if (std::count(ends.begin(), ends.end(), n) == 1) ++free;
  return free;
}

LineGraphShape LineGraph(TZelkOneCurve& curve) {
  std::map<std::pair<double, double>, int32_t> index;
  std::vector<int32_t> degree, parent;
  // Gives each distinct position the next number, in order of first appearance, and makes a new
  // point its own root. A known position keeps its number because emplace leaves an existing entry
  // alone.
  auto point = [&](const TNodeSimple& n) {
    const auto [it, added] = index.emplace(std::pair{n.X, n.Y}, static_cast<int32_t>(degree.size()));
    if (added) {
      degree.push_back(0);
      parent.push_back(it->second);
    }
    return it->second;
  };
  auto root = [&](int32_t k) {
    while (parent[static_cast<size_t>(k)] != k) k = parent[static_cast<size_t>(k)];
    return k;
  };
  int32_t edges = 0;
  for (int32_t p = 0; p < curve.PathCount(); ++p) {
    TZelkOnePath& path = curve.GetPath(p);
    for (int32_t s = 0; s < path.SegmentCount(); ++s) {
      const int32_t a = point(path.GetSegment(s).StartNode()), b = point(path.GetSegment(s).EndNode());
      ++degree[static_cast<size_t>(a)];
      ++degree[static_cast<size_t>(b)];
      // Joins the pieces of both ends. If they are already one piece, the root is set to itself,
      // so no cycle can form that would keep root() from ending.
      parent[static_cast<size_t>(root(a))] = root(b);
      ++edges;
    }
  }
  LineGraphShape shape;
  for (size_t k = 0; k < degree.size(); ++k) {
    if (root(static_cast<int32_t>(k)) == static_cast<int32_t>(k)) ++shape.parts;
    if (degree[k] == 1) ++shape.freeEnds;
    if (degree[k] >= 3) ++shape.junctions;
  }
  // Needs the finished count of parts. A triangle with one tail has 4 edges, 4 points and 1 part,
  // so 4 - 4 + 1 = 1 loop, with one free end and one junction.
  shape.loops = edges - static_cast<int32_t>(degree.size()) + shape.parts;
  return shape;
}

// Order counts: the same paths in another order, or a path run backwards, make the curves differ.
bool SameCurves(TZelkOneCurve& a, TZelkOneCurve& b) {
  if (a.PathCount() != b.PathCount()) return false;
  for (int32_t p = 0; p < a.PathCount(); ++p) {
    TZelkOnePath& x = a.GetPath(p);
    TZelkOnePath& y = b.GetPath(p);
    if (x.SegmentCount() != y.SegmentCount()) return false;
    for (int32_t s = 0; s < x.SegmentCount(); ++s) {
      const TZelkOneSegment& u = x.GetSegment(s);
      const TZelkOneSegment& v = y.GetSegment(s);
      if (u.Type_() != v.Type_() || !(u.StartNode() == v.StartNode()) || !(u.EndNode() == v.EndNode()) ||
          !(u.StartControlNode() == v.StartControlNode()) || !(u.EndControlNode() == v.EndControlNode()))
        return false;
    }
  }
  return true;
}

bool SameEngineState(const TCenterLineEngine& a, const TCenterLineEngine& b, std::string& difference) {
  // Keeps only the first difference, and only if the string comes in empty; it is not cleared
  // here.
  auto check = [&](bool same, const char* what) {
    if (!same && difference.empty()) difference = what;
    return same;
  };
  bool same = true;
  // The &= does not short-circuit, so every check runs even after one has failed.
  same &= check(a.RasterWidth == b.RasterWidth && a.RasterHeight == b.RasterHeight, "raster size");
  same &= check(a.GlyphScale == b.GlyphScale, "GlyphScale");
  same &= check(a.GlyphOrigin.X == b.GlyphOrigin.X && a.GlyphOrigin.Y == b.GlyphOrigin.Y, "GlyphOrigin");
  same &= check(a.FillRaster == b.FillRaster, "FillRaster");
  same &= check(a.SkeletonRaster == b.SkeletonRaster, "SkeletonRaster");
  same &= check(a.SkeletonBox.MaxRow == b.SkeletonBox.MaxRow && a.SkeletonBox.MaxCol == b.SkeletonBox.MaxCol &&
                    a.SkeletonBox.MinRow == b.SkeletonBox.MinRow && a.SkeletonBox.MinCol == b.SkeletonBox.MinCol,
                "SkeletonBox");
  same &= check(a.PointCount == b.PointCount && a.SkeletonPoints == b.SkeletonPoints, "SkeletonPoints");
  same &= check(a.EdgeCount == b.EdgeCount && a.TreeEdges == b.TreeEdges, "TreeEdges");
  same &= check(a.LineCount == b.LineCount && a.Lines == b.Lines, "Lines");
  same &= check(a.LinePointCount == b.LinePointCount && a.LinePoints == b.LinePoints, "LinePoints");
  same &= check(a.LoosePointCount == b.LoosePointCount && a.LoosePoints == b.LoosePoints, "LoosePoints");
  // Equal sizes are settled first, so the loop can index both arrays with k; it ends at the first
  // unequal entry.
  bool polys = a.PolynomialCount == b.PolynomialCount && a.Polynomials.size() == b.Polynomials.size();
  for (size_t k = 0; polys && k < a.Polynomials.size(); ++k) {
    const Polynomial& p = a.Polynomials[k];
    const Polynomial& q = b.Polynomials[k];
    polys = p.p1 == q.p1 && p.p2 == q.p2 && p.cp1.x == q.cp1.x && p.cp1.y == q.cp1.y && p.cp2.x == q.cp2.x &&
            p.cp2.y == q.cp2.y && p.PolyOrder == q.PolyOrder && p.err_all == q.err_all && p.err_max == q.err_max;
  }
  same &= check(polys, "Polynomials");
  return same;
}

}  // namespace zelk::test
