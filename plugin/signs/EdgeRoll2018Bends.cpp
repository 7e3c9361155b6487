// The smoothed edge roll: where a path bends, the edges between the bends,
// and the strip length of every edge and bend with the material's bend
// allowance, optionally measured from the real bend circles.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "plugin/core/GeometryRoutines.h"
#include "plugin/signs/EdgeRoll2018Strip.h"

namespace zelk {

using edgeroll2018::TIntersectionNode;
using edgeroll2018::TNewNodes;
using edgeroll2018::TSegmentsOrder;
using edgeroll2018::TSegmentsOrderOne;

namespace {

// Works out how long a strip must be for every edge of a path once its corners are bent with real
// radii. Corner angles are signed radians, with a size of pi for straight on and 0 for straight
// back; the sign picks P.R or P.R2. SplitPathIntoEdges comes first and leaves two lengths per
// edge, one complete and one without the bends at the edge's ends. RefineBendsByFillet needs that
// result for the same path: it offsets neighbouring edges, takes the crossing as the bend's centre
// and replaces the estimated setbacks where the measured ones are usable. Problem marks and bend
// circles are gathered in Problems and Refinements along the way.
constexpr double kPi = std::numbers::pi;

// The turn of a junction in degrees: 0 straight on, 180 straight back.
double TurnDegrees(double a) { return 180 - std::fabs(a * 180 / kPi); }

// A junction that turns straight back: its setback would be endless.
bool TurnsBack(double a) { return std::fabs(a) < 1e-9; }

// A new path of copies of the path's segments first .. last, approximated.
TZelkOnePath SegmentsPath(const TZelkOnePath& path, int32_t first, int32_t last) {
  TZelkOnePath out;
  for (int32_t c = first; c <= last; ++c) out.AddSegment(path.GetSegment(c));
  out.ApproximatePath(4);
  return out;
}

// The strip length of the segment: the flattened length of its copy moved
// T x K to the right, towards the bend's inside on an outer path.
double ParallelLength(const TZelkOneSegment& segment, double offset) {
  // Offsetting the segment alone keeps its neighbours from trimming or extending it; what happens
  // at the corners is added separately by the caller.
  TZelkOnePath one;
  one.AddSegment(segment);
  return one.GetParallelPath(offset, false)->Length();
}

}  // namespace

// Callers divide by the result, so an infinite or undefined tangent becomes a large finite number
// and the quotient comes out near 0.
double SafeTan(double x) {
  const double t = std::tan(x);
  return std::isfinite(t) ? t : 2147483647.0;
}

// The flattened nodes next to the joint give the direction of a curve where it meets its
// neighbour, which its far end would not. Both segments must already be approximated with at least
// two nodes, or the indexes miss.
double JunctionAngle(const TZelkOneSegment& a, const TZelkOneSegment& b) {
  const TNodeSimple p1 = a.GetApproxNode(a.ApproxNodeCount() - 2);
  const TNodeSimple p2 = a.EndNode();
  const TNodeSimple p3 = b.GetApproxNode(1);
  return AngleBetween(p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y);
}

// The qualifier is needed: inside the member, the bare name would find the member itself and not
// the free function.
void TEdgeRoll2018Mode::OrientClosedPaths() { zelk::OrientClosedPaths(Shapes); }

void TEdgeRoll2018Mode::AddProblemCross(double x, double y) {
  // Each diagonal spans half of P.D in both directions, 20 for a P.D of 40.
  const double h = P.D / 4;
  Problems.AddShapeLine(x - h, y - h, x + h, y + h, false);
  Problems.AddShapeLine(x + h, y - h, x - h, y + h, true);
}

// Finds the corner angles, cuts the path where the turn is sharp enough, then sums each edge's
// segments with their bend allowances. A path without segments returns an empty order.
TSegmentsOrder TEdgeRoll2018Mode::SplitPathIntoEdges(TZelkOnePath& path) {
  if (!path.Approximated()) path.ApproximatePath(4);
  TSegmentsOrder order;
  const int32_t n = path.SegmentCount();
  if (n == 0) return order;

  // The corner angles of the inner junctions: angle[k] lies between
  // segment k and k + 1. The closing junction of a closed path never
  // splits.
  std::vector<double> angle(static_cast<size_t>(n), kPi);
  for (int32_t k = 0; k + 1 < n; ++k)
    angle[static_cast<size_t>(k)] = JunctionAngle(path.GetSegment(k), path.GetSegment(k + 1));

  order.Item.push_back({});
  // With five segments and sharp junctions after segments 1 and 3, the edges become 0 to 1, 2 to
  // 3, and 4 alone.
  for (int32_t k = 0; k + 1 < n; ++k) {
    order.Item.back().EndSegment = k;
    // The comparison is strict: with a MinAngle of 30 a corner angle of 150 degrees, a turn of
    // exactly 30, stays inside the edge.
    if (TurnDegrees(angle[static_cast<size_t>(k)]) > P.MinAngle) {
      TSegmentsOrderOne next;
      next.StartSegment = next.EndSegment = k + 1;
      order.Item.push_back(next);
    }
  }
  // Closes the last edge; for a single segment the loop above has not run, so this alone sets its
  // end.
  order.Item.back().EndSegment = n - 1;
  order.Count = static_cast<int32_t>(order.Item.size());

  const double tk = P.T * P.K;
  // Setback and half bend of a junction with the corner angle a. At a bend
  // the bending radius of its side applies, at a smooth junction inside an
  // edge the radius T x K. A junction turning straight back has no setback
  // (its tangent is 0): it is marked as a problem.
  struct Terms {
    double setback = 0, half = 0;
  };
  // The setback is the tangent length r / tan(a / 2), the half bend half the arc at the bend's
  // neutral radius. For a right angle with a positive sign, R = 3, T = 1 and K = 0.4, the setback
  // is 3 and the half bend (pi / 2) x 2.8 / 2, about 2.2. With a negative sign and R2 = 3 the
  // neutral radius is 3.2 and the half bend about 2.51.
  const auto terms = [&](double a, bool bend) {
    Terms t;
    const double r = bend ? (a > 0 ? P.R : P.R2) : tk;
    const double s = a > 0 ? 1 : -1;
    t.setback = TurnsBack(a) ? 0 : r / SafeTan(std::fabs(a) / 2);
    t.half = bend ? (kPi - std::fabs(a)) * (r - s * P.T / 2 * P.K) / 2 : (kPi - std::fabs(a)) * tk / 2;
    return t;
  };

  for (TSegmentsOrderOne& edge : order.Item) {
    edge.Length = edge.Length2 = 0;
    for (int32_t c = edge.StartSegment; c <= edge.EndSegment; ++c) {
      // The path's two ends count as straight, which makes their half bend 0 and their setback
      // practically 0.
      const double aPrev = c == 0 ? kPi : angle[static_cast<size_t>(c - 1)];
      const double aNext = c == n - 1 ? kPi : angle[static_cast<size_t>(c)];
      // A junction is looked at here only from the segment after it, so it is marked once although
      // both neighbours compute terms for it.
      if (c > 0 && TurnsBack(aPrev)) {
        const TNodeSimple at = path.GetSegment(c).StartNode();
        AddProblemCross(at.X, at.Y);
      }
      const double len = ParallelLength(path.GetSegment(c), tk);
      const bool bendStart = c == edge.StartSegment;
      const bool bendEnd = c == edge.EndSegment;
      const Terms s = terms(aPrev, bendStart);
      const Terms e = terms(aNext, bendEnd);
      double correction = 0;
      if (bendStart) {
        edge.LeafStart = s.setback;
        edge.BendStart = s.half;
      } else {
        // At a smooth junction inside the edge the swap of setback for half bend goes into both
        // lengths, as it does not depend on a later measurement.
        correction += s.half - s.setback;
      }
      if (bendEnd) {
        edge.LeafEnd = e.setback;
        edge.BendEnd = e.half;
      } else {
        correction += e.half - e.setback;
      }
      // Length2 leaves out the bends at the edge's ends, so Length equals Length2 - LeafStart +
      // BendStart - LeafEnd + BendEnd. RefineBendsByFillet relies on this when it builds Length
      // anew.
      edge.Length2 += len + correction;
      edge.Length += len - s.setback + s.half - e.setback + e.half;
    }
    // An edge shorter than the setbacks of its bends cannot be bent.
    if (edge.Length - edge.LeafStart - edge.LeafEnd < 0) {
      const TNodeSimple mid = path.GetSegment(edge.StartSegment).GetPointPosition(0.5);
      AddProblemCross(mid.X, mid.Y);
    }
  }

  // Where a closed path starts at a corner, its last edge ends there.
  if (path.Closed()) {
    const TZelkOneSegment& last = path.GetSegment(n - 1);
    const TZelkOneSegment& first = path.GetSegment(0);
    const TNodeSimple p1 = last.GetApproxNode(last.ApproxNodeCount() - 2);
    const TNodeSimple p2 = first.GetApproxNode(0);
    const TNodeSimple p3 = first.GetApproxNode(1);
    const double a0 = AngleBetween(p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y);
    // The change is T / tan(a0 / 2), at most T. For T = 2, a corner of 135 degrees gives about
    // 0.83, 90 degrees gives 2, and 60 degrees would give 3.46 but is held to 2. A closed path
    // that starts on a smooth stretch gets practically no change.
    const double d = TurnsBack(a0) ? P.T : std::min(P.T / SafeTan(std::fabs(a0) / 2), P.T);
    TSegmentsOrderOne& edge = order.Item.back();
    const double change = a0 > 0 ? -d : d;
    edge.Length += change;
    // Both lengths move together, so the difference between them still consists of just the end
    // bends.
    edge.Length2 += change;
  }
  return order;
}

// Shifts the flattening nodes by |r| at right angles to the path, to the right of travel for r >=
// 0 and to the left for a negative r. The result has one entry per segment, holding the original
// nodes and their shifted partners under the same index.
std::vector<TNewNodes> TEdgeRoll2018Mode::OffsetPathNodes(const TZelkOnePath& path, double r) const {
  // The path's flattening nodes in order, neighbouring segments sharing
  // their junction node.
  std::vector<TNodeSimple> nodes;
  const int32_t n = path.SegmentCount();
  for (int32_t c = 0; c < n; ++c) {
    const TZelkOneSegment& s = path.GetSegment(c);
    for (int32_t j = 0; j + 1 < s.ApproxNodeCount(); ++j) nodes.push_back(s.GetApproxNode(j));
    if (c == n - 1 && s.ApproxNodeCount() > 0) nodes.push_back(s.GetApproxNode(s.ApproxNodeCount() - 1));
  }
  const size_t m = nodes.size();
  std::vector<double> q(m, 0);
  for (size_t i = 0; i + 1 < m; ++i) q[i] = VectorAngle(nodes[i].X, nodes[i].Y, nodes[i + 1].X, nodes[i + 1].Y);
  // The last node has no chord after it and takes the direction of the one before.
  if (m >= 2) q[m - 1] = q[m - 2];
  const double side = r >= 0 ? -1 : 1;
  const double rr = std::fabs(r);
  const auto moved = [&](size_t i, double dir) {
    return TNodeSimple{nodes[i].X + rr * std::cos(dir + side * kPi / 2),
                       nodes[i].Y + rr * std::sin(dir + side * kPi / 2)};
  };
  std::vector<TNodeSimple> offset(m);
  for (size_t i = 0; i < m; ++i) {
    const TNodeSimple a = moved(i, q[i]);
    if (i == 0 || i + 1 == m) {
      offset[i] = a;
    } else {
      // An inner node gets the mean of its shifts from the two chords that meet there. At the
      // small turns of a flattened curve that is close to |r|; at a right angle it is only about
      // 0.71 |r|.
      const TNodeSimple b = moved(i, q[i - 1]);
      offset[i] = {(a.X + b.X) / 2, (a.Y + b.Y) / 2};
    }
  }

  std::vector<TNewNodes> out(static_cast<size_t>(n));
  size_t base = 0;
  for (int32_t c = 0; c < n; ++c) {
    const TZelkOneSegment& s = path.GetSegment(c);
    TNewNodes& nn = out[static_cast<size_t>(c)];
    for (int32_t j = 0; j < s.ApproxNodeCount() && base + static_cast<size_t>(j) < m; ++j) {
      nn.Nodes.push_back(s.GetApproxNode(j));
      nn.Nodes2.push_back(offset[base + static_cast<size_t>(j)]);
    }
    // The next segment starts on the node this one ends on, so a segment with 5 nodes moves the
    // base by 4.
    if (s.ApproxNodeCount() > 0) base += static_cast<size_t>(s.ApproxNodeCount() - 1);
  }
  return out;
}

// Walks the source's offset chords in order and, segment by segment, the target's, and returns the
// first crossing met; without one, Exists is not set. The node lists must come from
// OffsetPathNodes for these same paths and with this r, since they are indexed by segment.
TIntersectionNode TEdgeRoll2018Mode::FindOffsetIntersections(TZelkOnePath& source,
                                                             const std::vector<TNewNodes>& sourceNodes,
                                                             TZelkOnePath& target,
                                                             const std::vector<TNewNodes>& targetNodes,
                                                             double r) const {
  TIntersectionNode found;
  // The boxes compared below belong to the segments before the shift, so they are widened by the
  // larger radius to avoid skipping pairs whose offsets do meet.
  const double margin = std::max(P.R, P.R2);
  const auto chord = [](const TNodeSimple& a, const TNodeSimple& b) { return std::hypot(b.X - a.X, b.Y - a.Y); };
  // Distance along the unoffset polyline to the point of the offset chord
  // j at x.
  const auto along = [&](const TNewNodes& nn, size_t j, const TNodeSimple& x) {
    double d = 0;
    for (size_t i = 0; i < j; ++i) d += chord(nn.Nodes[i], nn.Nodes[i + 1]);
    const double off = chord(nn.Nodes2[j], nn.Nodes2[j + 1]);
    const double base = chord(nn.Nodes[j], nn.Nodes[j + 1]);
    // Carries the position over by proportion: a crossing 2 along an offset chord of 8 lies 2.5
    // along its original chord of 10. A chord without length adds nothing, which also avoids a
    // division by zero.
    if (off > 0 && base > 0) d += chord(nn.Nodes2[j], x) / off * base;
    return d;
  };
  double sBefore = 0;
  for (int32_t a = 0; a < source.SegmentCount(); ++a) {
    const TZelkOneSegment& sa = source.GetSegment(a);
    const TNewNodes& na = sourceNodes[static_cast<size_t>(a)];
    double gBefore = 0;
    for (int32_t b = 0; b < target.SegmentCount(); ++b) {
      const TZelkOneSegment& tb = target.GetSegment(b);
      const TNewNodes& nb = targetNodes[static_cast<size_t>(b)];
      if (na.Nodes2.size() >= 2 && nb.Nodes2.size() >= 2 && RectsOverlap(sa.BoundBox(), tb.BoundBox(), margin)) {
        for (size_t j = 0; j + 1 < na.Nodes2.size(); ++j) {
          for (size_t l = 0; l + 1 < nb.Nodes2.size(); ++l) {
            double x = 0, y = 0;
            if (!SegmentIntersection(na.Nodes2[j].X, na.Nodes2[j].Y, na.Nodes2[j + 1].X, na.Nodes2[j + 1].Y,
                                     nb.Nodes2[l].X, nb.Nodes2[l].Y, nb.Nodes2[l + 1].X, nb.Nodes2[l + 1].Y, 0.00001, x,
                                     y))
              continue;
            const TNodeSimple cross{x, y};
            const double sOff = sBefore + along(na, j, cross);
            const double gOff = gBefore + along(nb, l, cross);
            found.Node = cross;
            double px = 0, py = 0;
            found.NodeOnSource = source.GetPointPositionAt_New(px, py, sOff);
            found.NodeOnTarget = target.GetPointPositionAt_New(px, py, gOff);
            // Seen from the centre, the angle between the two touching points is the turn of the
            // bend, so its size times the neutral radius gives the whole bend's length.
            found.AngleSource = AngleBetween(found.NodeOnSource.X, found.NodeOnSource.Y, cross.X, cross.Y,
                                             found.NodeOnTarget.X, found.NodeOnTarget.Y);
            const double neutral = r > 0 ? P.R - P.T / 2 * P.K : P.T / 2 * P.K + P.R2;
            found.BendLength = std::fabs(found.AngleSource) * neutral;
            found.OffsetSource = sOff;
            // The target ends at the corner where the source begins, so its offset is counted back
            // from its end: with a length of 100 and a crossing at 97 it is 3. Both offsets are
            // thus setbacks from the same corner.
            found.OffsetTarget = target.Length() - gOff;
            found.Exists = true;
            return found;
          }
        }
      }
      gBefore += tb.ApproxLength();
    }
    sBefore += sa.ApproxLength();
  }
  return found;
}

TIntersectionNode TEdgeRoll2018Mode::FindBendCircle(TZelkOnePath& source, TZelkOnePath& target, double r) const {
  // Both paths run in the direction of the original, so one signed r shifts them to the same side
  // of the bend.
  const std::vector<TNewNodes> sourceNodes = OffsetPathNodes(source, r);
  const std::vector<TNewNodes> targetNodes = OffsetPathNodes(target, r);
  TIntersectionNode node = FindOffsetIntersections(source, sourceNodes, target, targetNodes, r);
  if (node.Exists) node.Radius = std::fabs(r);
  return node;
}

// Expects the order that SplitPathIntoEdges made from this path, because its segment ranges,
// setbacks and Length2 are all used again.
void TEdgeRoll2018Mode::RefineBendsByFillet(TZelkOnePath& path, TSegmentsOrder& order) {
  if (!path.Approximated()) path.ApproximatePath(4);
  const int32_t count = order.Count;
  std::vector<TIntersectionNode> node(static_cast<size_t>(std::max(count, 0)));
  // Entry k holds the bend between edges k - 1 and k. Entry 0 stays empty, as the closing corner
  // of a closed path is not measured.
  for (int32_t k = 1; k < count; ++k) {
    const TSegmentsOrderOne& edge = order.Item[static_cast<size_t>(k)];
    const TSegmentsOrderOne& before = order.Item[static_cast<size_t>(k - 1)];
    const double a = JunctionAngle(path.GetSegment(edge.StartSegment - 1), path.GetSegment(edge.StartSegment));
    // The sign carries the side into the offset: a positive corner angle uses P.R to the right,
    // any other P.R2 to the left.
    const double r = a > 0 ? P.R : -P.R2;
    TZelkOnePath source = SegmentsPath(path, edge.StartSegment, edge.EndSegment);
    TZelkOnePath target = SegmentsPath(path, before.StartSegment, before.EndSegment);
    node[static_cast<size_t>(k)] = FindBendCircle(source, target, r);
  }
  for (int32_t k = 0; k < count; ++k) {
    TSegmentsOrderOne& edge = order.Item[static_cast<size_t>(k)];
    // Starting again from Length2 drops the estimated end bends, which would otherwise be counted
    // on top of the measured ones.
    edge.Length = edge.Length2;
    if (k >= 1) {
      const TIntersectionNode& b = node[static_cast<size_t>(k)];
      // A measured setback is taken only up to the estimated one; beyond it, or without a
      // crossing, the estimate gives the same share as in SplitPathIntoEdges. With an estimate of
      // 3 and a measured setback of 2.5 and bend length of 4.2, the length changes by -2.5 + 2.1 =
      // -0.4.
      if (b.Exists && b.OffsetSource <= edge.LeafStart) {
        edge.LeafStart = b.OffsetSource;
        edge.BendStart = b.BendLength / 2;
        edge.Length += -b.OffsetSource + b.BendLength / 2;
      } else {
        edge.Length += -edge.LeafStart + edge.BendStart;
      }
    }
    if (k < count - 1) {
      // For the bend at its end this edge was the target, hence entry k + 1 and OffsetTarget.
      const TIntersectionNode& b = node[static_cast<size_t>(k + 1)];
      if (b.Exists && b.OffsetTarget <= edge.LeafEnd) {
        edge.LeafEnd = b.OffsetTarget;
        edge.BendEnd = b.BendLength / 2;
        edge.Length += -b.OffsetTarget + b.BendLength / 2;
      } else {
        edge.Length += -edge.LeafEnd + edge.BendEnd;
      }
    }
  }
  // Draws each bend circle found, with lines from its centre to both touching points, also where
  // the edge lengths kept the estimate.
  for (int32_t k = 1; k < count; ++k) {
    const TIntersectionNode& b = node[static_cast<size_t>(k)];
    if (!b.Exists) continue;
    TZelkOneShape circle;
    TZelkOnePath ring;
    ring.CreatePathCircle(b.Node.X, b.Node.Y, b.Radius);
    circle.AddPath(ring);
    Refinements.AddShape(circle, false);
    Refinements.AddShapeLine(b.Node.X, b.Node.Y, b.NodeOnSource.X, b.NodeOnSource.Y, false);
    Refinements.AddShapeLine(b.Node.X, b.Node.Y, b.NodeOnTarget.X, b.NodeOnTarget.Y, true);
  }
}

}  // namespace zelk
