// The smoothed edge roll's strips: where a path's strip is cut into pieces,
// the outline of the pieces, the milling across every bend, the legends of
// the pieces, and the whole computation over the working shapes.

#include "plugin/signs/EdgeRoll2018Strip.h"

#include <algorithm>
#include <cmath>

namespace zelk {

using edgeroll2018::TSegmentsOrder;
using edgeroll2018::TSegmentsOrderOne;
using edgeroll2018::TStripCuts;

namespace {

// The colour records of the three outputs: no fill, a hairline of 1.
constexpr int32_t kStripOutline = 0;       // black
constexpr int32_t kMillingOutline = 255;   // red
constexpr int32_t kLegendOutline = 65025;  // green

// Every point of the shape's segments multiplied by f (about the origin).
void ScaleShape(TZelkOneShape& shape, double f) {
  TZelkOneCurve& curve = shape.Curve();
  const auto scaled = [f](const TNodeSimple& n) { return TNodeSimple{n.X * f, n.Y * f}; };
  for (int32_t p = 0; p < curve.PathCount(); ++p) {
    TZelkOnePath& path = curve.GetPath(p);
    for (int32_t c = 0; c < path.SegmentCount(); ++c) {
      TZelkOneSegment& s = path.GetSegment(c);
      s.SetStartNode(scaled(s.StartNode()));
      s.SetStartControlNode(scaled(s.StartControlNode()));
      s.SetEndControlNode(scaled(s.EndControlNode()));
      s.SetEndNode(scaled(s.EndNode()));
    }
    path.ApproximatePath(4);
  }
  shape.ApproximateShape(4);
}

TNodeSimple FirstNode(const TZelkOnePath& path) {
  return path.SegmentCount() > 0 ? path.GetSegment(0).StartNode() : TNodeSimple{};
}

}  // namespace

TStripCuts TEdgeRoll2018Mode::PlanStripCuts(const TSegmentsOrder& order) const {
  TStripCuts out;
  // The strip as leaves (straight parts) and bend zones in turn.
  std::vector<TSegmentsOrderOne> parts;
  for (int32_t i = 0; i < order.Count; ++i) {
    const TSegmentsOrderOne& edge = order.Item[static_cast<size_t>(i)];
    TSegmentsOrderOne leaf;
    leaf.Length = edge.Length - edge.BendStart - edge.BendEnd;
    leaf.Enable = true;
    parts.push_back(leaf);
    if (i + 1 < order.Count) {
      TSegmentsOrderOne bend;
      bend.Length = edge.BendEnd + order.Item[static_cast<size_t>(i + 1)].BendStart;
      bend.Enable = false;
      parts.push_back(bend);
    }
    out.Total += edge.Length;
  }
  // Every bend zone is widened into its neighbouring leaves, so that no
  // cut falls right beside a bend either.
  const size_t last = parts.empty() ? 0 : parts.size() - 1;
  for (size_t j = 0; j < parts.size(); ++j) {
    if (!parts[j].Enable) continue;
    const double t = std::min(P.T, parts[j].Length / 3);
    if (j > 0) parts[j - 1].Length += t;
    if (j < last) parts[j + 1].Length += t;
    parts[j].Length -= (j == 0 || j == last) ? t : 2 * t;
  }

  if (!(P.Lmax > 0) || !(out.Total - P.Lmax > 0)) return out;
  double c = P.Lmax;
  const double tries = std::trunc(out.Total / P.Lmax) + 10;
  for (double attempt = 0; attempt < tries; ++attempt) {
    double s = 0;
    for (const TSegmentsOrderOne& part : parts) {
      if (s < c && c <= s + part.Length) {
        if (!part.Enable) {
          // Never inside a bend zone: the cut moves back to its start, or,
          // where that is no later than the cut before (a bend zone longer
          // than a piece), past its end.
          c = (out.Cuts.empty() || s > out.Cuts.back()) ? s : s + part.Length;
        }
        out.Cuts.push_back(c);
        break;
      }
      s += part.Length;
    }
    c += P.Lmax;
  }
  out.n = static_cast<int32_t>(out.Cuts.size());
  return out;
}

double TEdgeRoll2018Mode::BuildStripOutline(const TStripCuts& cuts) {
  const double g = P.UseToolsD ? P.Dc / 2 : 0;
  TZelkOneShape shape;
  double start = 0;
  for (int32_t k = 0; k <= cuts.n; ++k) {
    const double end = k < cuts.n ? cuts.Cuts[static_cast<size_t>(k)] + k * P.D : cuts.Total + cuts.n * P.D;
    TZelkOnePath piece;
    piece.CreatePathRectangle(start - g, P.D + g, end + g, -g);
    shape.AddPath(piece);
    start = end + P.D;
  }
  shape.ColorSet(-1, kStripOutline, 1.0);
  const double offset = Strips.ShapeCount() == 0 ? 0 : Strips.BoundBox().Top + P.D;
  shape.Move(0, offset);
  Strips.AddShape(shape, true);
  return offset;
}

void TEdgeRoll2018Mode::BuildBendMilling(const TSegmentsOrder& order, const TStripCuts& cuts, double offset) {
  TZelkOneShape shape;
  bool down = false;  // the next line runs upwards; the first runs down
  const double top = P.D + P.Dc / 2, bottom = -P.Dc / 2;
  double sum = 0;
  for (int32_t i = 0; i + 1 < order.Count; ++i) {
    const TSegmentsOrderOne& edge = order.Item[static_cast<size_t>(i)];
    const double bendEnd = edge.BendEnd, bendStart = order.Item[static_cast<size_t>(i + 1)].BendStart;
    sum += edge.Length;
    // The middle of the bend, shifted with the pieces cut before it.
    const auto before = std::count_if(cuts.Cuts.begin(), cuts.Cuts.end(), [sum](double c) { return c < sum; });
    const double pos = sum + P.D * static_cast<double>(before);
    if (!P.UseToolsD) {
      TZelkOnePath zone;
      zone.CreatePathRectangle(pos - bendEnd, P.D, pos + bendStart, 0);
      shape.Curve().AddPath(zone);
      continue;
    }
    const double h = bendEnd + bendStart;
    std::vector<TNodeSimple> nodes;
    if (h <= P.Dm || !(P.Dm > 0)) {
      nodes = {{pos, down ? bottom : top}, {pos, down ? top : bottom}};
      down = !down;
    } else {
      // Passes of the milling tool side by side over the bend zone, the
      // outer ones half a tool inside its edges, joined into one zigzag.
      const double ratio = h / P.Dm;
      int64_t m = static_cast<int64_t>(std::trunc(ratio));
      if (ratio != std::trunc(ratio)) ++m;
      for (int64_t j = 0; j < m; ++j) {
        const double x = pos - bendEnd + P.Dm / 2 + (h - P.Dm) * static_cast<double>(j) / static_cast<double>(m - 1);
        nodes.push_back({x, down ? bottom : top});
        nodes.push_back({x, down ? top : bottom});
        down = !down;
      }
    }
    shape.Curve().AddPolyLineFromNodesArray(nodes, 1.0);
  }
  // A path without bends has nothing to mill.
  if (shape.Curve().PathCount() == 0) return;
  shape.ApproximateShape(4);
  shape.ColorSet(-1, kMillingOutline, 1.0);
  shape.Move(0, offset);
  Milling.AddShape(shape, true);
}

void TEdgeRoll2018Mode::BuildStripLegends(int32_t shapeIndex, int32_t pathIndex, double offset, const TStripCuts& cuts,
                                          const TSegmentsOrder& order) {
  TZelkOneCurve& curve = Shapes.GetShape(shapeIndex).Curve();
  // The legend shows the whole letter: the outer path round this one, and
  // the paths inside it.
  int32_t base = pathIndex;
  for (int32_t j = 0; j < curve.PathCount(); ++j) {
    if (j == base || !curve.GetPath(j).Closed() || curve.GetPath(j).SegmentCount() == 0) continue;
    const TNodeSimple first = FirstNode(curve.GetPath(base));
    if (curve.GetPath(j).IsPointInsidePath(first.X, first.Y)) base = j;
  }
  TZelkOneShape legend;
  legend.AddPath(curve.GetPath(base));
  int32_t marked = 0;
  for (int32_t j = 0; j < curve.PathCount(); ++j) {
    if (j == base || curve.GetPath(j).SegmentCount() == 0) continue;
    const TNodeSimple first = FirstNode(curve.GetPath(j));
    if (!curve.GetPath(base).IsPointInsidePath(first.X, first.Y)) continue;
    if (j == pathIndex) marked = legend.Curve().PathCount();
    legend.AddPath(curve.GetPath(j));
  }

  legend.ApproximateShape(4);
  const TRectDbl box = legend.BoundBox();
  double size = std::max(box.Right - box.Left, box.Top - box.Bottom);
  if (size < 1) size = 1;
  ScaleShape(legend, P.D / 3 / size);
  // The start of the strip: a small circle on the first node.
  const TNodeSimple start = FirstNode(legend.Curve().GetPath(marked));
  TZelkOnePath dot;
  dot.CreatePathCircle(start.X, start.Y, P.D / 80);
  legend.AddPath(dot);
  legend.ColorSet(-1, kLegendOutline, 1.0);
  legend.Move(-legend.BoundBox().Left, P.D / 3 + offset - legend.BoundBox().Bottom);

  // Each piece's legend gets one more tally bar than the piece before.
  const auto addBar = [&] {
    if (cuts.n == 0) return;
    const TRectDbl b = legend.BoundBox();
    const double x = b.Right + 1.2 * P.Dm;
    legend.Curve().AddPathLine(x, b.Bottom, x, b.Top);
    legend.ApproximateShape(4);
  };
  const auto place = [&](double x) {
    legend.Move(x, 0);
    Legends.AddShape(legend, false);
    legend.Move(-x, 0);
  };

  addBar();
  double width = legend.BoundBox().Right - legend.BoundBox().Left;
  const TSegmentsOrderOne& edge0 = order.Item.empty() ? TSegmentsOrderOne{} : order.Item.front();
  place(std::min(P.D / 3, std::max(0.0, (edge0.Length - edge0.BendEnd - width) / 2)));

  for (int32_t k = 0; k < cuts.n; ++k) {
    addBar();
    width = legend.BoundBox().Right - legend.BoundBox().Left;
    const double cut = cuts.Cuts[static_cast<size_t>(k)];
    const double pieceStart = cut + (k + 1) * P.D;
    const double pieceEnd = k + 1 < cuts.n ? cuts.Cuts[static_cast<size_t>(k + 1)] : cuts.Total;
    // The straight stretches of the piece in strip length, from the one the
    // cut lies in: the legend goes on the first one it fits on.
    double x = pieceStart + std::min(P.Dm, P.D / 3);
    double edgeStart = 0;
    for (int32_t e = 0; e < order.Count; ++e) {
      const TSegmentsOrderOne& edge = order.Item[static_cast<size_t>(e)];
      const double edgeEnd = edgeStart + edge.Length;
      const bool holdsCut = edgeStart < cut && cut <= edgeEnd;
      const double from = edgeStart;
      edgeStart = edgeEnd;
      if (edgeEnd < cut || (edgeEnd == cut && !holdsCut)) continue;
      // The edge the cut lies in offers its straight part after the cut;
      // later edges their whole straight part within the piece.
      const double leafStart = holdsCut ? cut : from + edge.BendStart;
      const double leafEnd = holdsCut ? edgeEnd - edge.BendEnd : std::min(edgeEnd - edge.BendEnd, pieceEnd);
      if (leafStart >= pieceEnd) break;
      const double free = leafEnd - leafStart;
      if (free > width + P.D / 3) {
        x = pieceStart + (leafStart - cut) + std::min(std::max(P.Dm, (free - width) / 2), P.D / 3);
        break;
      }
    }
    place(x);
  }
  Legends.RecalculateBoundBox();
}

void TEdgeRoll2018Mode::BuildEdgeRollForPath(int32_t shape, int32_t path) {
  TZelkOnePath& p = Shapes.GetShape(shape).Curve().GetPath(path);
  TSegmentsOrder order = SplitPathIntoEdges(p);
  if (P.FixFace) RefineBendsByFillet(p, order);
  const TStripCuts cuts = PlanStripCuts(order);
  const double offset = BuildStripOutline(cuts);
  BuildBendMilling(order, cuts, offset);
  BuildStripLegends(shape, path, offset, cuts, order);
}

bool TEdgeRoll2018Mode::ComputeEdgeRoll() {
  for (TZelkShapes* out : {&Strips, &Milling, &Legends, &Problems, &Refinements}) {
    out->Clear();
    out->RecalculateBoundBox();
  }
  for (int32_t s = 0; s < Shapes.ShapeCount(); ++s) {
    TZelkOneCurve& curve = Shapes.GetShape(s).Curve();
    for (int32_t p = 0; p < curve.PathCount(); ++p)
      if (curve.GetPath(p).SegmentCount() > 0) BuildEdgeRollForPath(s, p);
  }
  if (Strips.ShapeCount() > 0) {
    // The strips go below the working shapes, from their left edge; the
    // markers stay on the shapes they mark.
    Shapes.RecalculateBoundBox();
    Strips.RecalculateBoundBox();
    const TRectDbl work = Shapes.BoundBox(), strips = Strips.BoundBox();
    const double dx = work.Left;
    const double dy = work.Bottom - P.D - strips.Top - strips.Bottom;
    for (TZelkShapes* out : {&Strips, &Milling, &Legends}) {
      for (int32_t i = 0; i < out->ShapeCount(); ++i) out->GetShape(i).Move(dx, dy);
      out->RecalculateBoundBox();
    }
  }
  Problems.RecalculateBoundBox();
  Refinements.RecalculateBoundBox();
  return Problems.ShapeCount() > 0;
}

}  // namespace zelk
