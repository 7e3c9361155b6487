// Path queries and node edits of TZelkOnePath: position and direction at a
// distance, intersections, inside test, distances, node insertion and moves,
// and the parallel path.

#include <cmath>
#include <numbers>

#include "plugin/core/GeometryRoutines.h"
#include "plugin/core/ShapesClassPath.h"

namespace zelk {

namespace {

constexpr double kPi = std::numbers::pi;

double Dist(const TNodeSimple& a, const TNodeSimple& b) { return PointDistance(a.X, a.Y, b.X, b.Y, false); }

}  // namespace

// Concatenates the per-segment polylines. Every segment but the last gives up its final vertex,
// because the next segment starts with the same point: two lines of two nodes each yield three
// vertices. On a closed path the first vertex therefore appears again as the last one, which the
// inside test and the parallel path count on.
std::vector<TNodeSimple> TZelkOnePath::JoinedVertices() const {
  size_t total = 0;
  for (const auto& s : FSegment) total += s->FApproxNode.size();
  std::vector<TNodeSimple> v;
  v.reserve(total);
  for (size_t i = 0; i < FSegment.size(); ++i) {
    const std::vector<TNodeSimple>& n = FSegment[i]->FApproxNode;
    if (n.empty()) continue;
    const size_t take = (i + 1 == FSegment.size()) ? n.size() : n.size() - 1;
    v.insert(v.end(), n.begin(), n.begin() + static_cast<std::ptrdiff_t>(take));
  }
  return v;
}

// Walks the segments with b as the length covered so far, then the chords of the matching segment
// with h. Both range ends are inclusive, so an Offset exactly on a joint is answered by the
// earlier segment. X and Y are also written along the way, so an Offset that no chord accepts,
// including a negative one, ends up with the last node.
TNodeSimple TZelkOnePath::GetPointPositionAt_New(double& X, double& Y, double Offset) const {
  TNodeSimple result;
  double b = 0;
  for (const auto& s : FSegment) {
    const std::vector<TNodeSimple>& n = s->FApproxNode;
    const double len = s->FApproxLength;
    if (b <= Offset && Offset <= b + len) {
      double h = b;
      for (size_t j = 1; j < n.size(); ++j) {
        const TNodeSimple& A = n[j - 1];
        const TNodeSimple& B = n[j];
        const double g = Dist(A, B);
        if (h <= Offset && Offset <= h + g) {
          // A chord of zero length answers with its own point.
          result = g > 0 ? TNodeSimple{A.X + (B.X - A.X) * (Offset - h) / g, A.Y + (B.Y - A.Y) * (Offset - h) / g} : A;
          X = result.X;
          Y = result.Y;
          return result;
        }
        result = A;
        X = A.X;
        Y = A.Y;
        h += g;
      }
    }
    // Also reached when rounding leaves the sum of the chords a hair shorter than the segment
    // length; the segment's end node then stands in until a later segment answers.
    result = s->GetApproxNode(s->ApproxNodeCount() - 1);
    X = result.X;
    Y = result.Y;
    b += len;
  }
  return result;
}

// Finds the chord at Offset and returns its angle. At a joint the earlier chord wins: with a 10
// long line to the right followed by one going up, Offset 10 gives 0 degrees and 10.5 gives 90.
// The last segment accepts whatever is left over, so an Offset outside the path gets the direction
// of the final chord.
double TZelkOnePath::GetTangentAt_New(double Offset) const {
  const size_t count = FSegment.size();
  double a = 0;
  for (size_t si = 0; si < count; ++si) {
    const TZelkOneSegment& s = *FSegment[si];
    const bool lastSegment = si + 1 == count;
    if (!((a <= Offset && Offset <= a + s.FApproxLength) || lastSegment)) {
      // A skipped segment advances a by its whole length, while an entered one advances it chord
      // by chord. Doing both for one segment would count its length twice.
      a += s.FApproxLength;
      continue;
    }
    const std::vector<TNodeSimple>& n = s.FApproxNode;
    if (n.size() < 2) return 0;
    for (size_t j = 1; j < n.size(); ++j) {
      const double g = Dist(n[j - 1], n[j]);
      const bool lastChord = lastSegment && j + 1 == n.size();
      // Chords of zero length have no direction and never answer.
      if (g > 0 && ((a <= Offset && Offset <= a + g) || lastChord)) {
        return VectorAngle(n[j - 1].X, n[j - 1].Y, n[j].X, n[j].Y) * 180 / kPi;
      }
      if (lastChord) {
        // The path ends in chords of zero length: the last chord that has a
        // direction answers.
        for (size_t sk = count; sk-- > 0;) {
          const std::vector<TNodeSimple>& m = FSegment[sk]->FApproxNode;
          for (size_t k = m.size(); k-- > 1;) {
            if (!(m[k - 1] == m[k])) return VectorAngle(m[k - 1].X, m[k - 1].Y, m[k].X, m[k].Y) * 180 / kPi;
          }
        }
        return 0;
      }
      a += g;
    }
  }
  return 0;
}

// Tests each chord of this path against each chord of the target, ordered by this path's segments
// first. Points are appended as found without merging, so a crossing reported for two adjoining
// chords appears twice. The target may be approximated as a side effect.
TNodeSimpleArr TZelkOnePath::GetIntersections(TZelkOnePath& TargetPath, double /*HotArea*/) {
  constexpr double tol = 0.00001;
  TNodeSimpleArr result;
  EnsureApproximated();
  TargetPath.EnsureApproximated();
  for (const auto& si : FSegment) {
    const std::vector<TNodeSimple>& a = si->FApproxNode;
    if (a.size() <= 1) continue;
    for (const auto& sj : TargetPath.FSegment) {
      const std::vector<TNodeSimple>& b = sj->FApproxNode;
      if (b.size() <= 1) continue;
      // A cheap rejection by bounding box, widened by the same tolerance as the chord test, spares
      // the quadratic chord loop for segments that are far apart.
      if (!RectsOverlap(si->FSegmentBoundBox, sj->FSegmentBoundBox, tol)) continue;
      for (size_t i = 1; i < a.size(); ++i) {
        for (size_t j = 1; j < b.size(); ++j) {
          double x = 0, y = 0;
          if (SegmentIntersection(a[i - 1].X, a[i - 1].Y, a[i].X, a[i].Y, b[j - 1].X, b[j - 1].Y, b[j].X, b[j].Y, tol,
                                  x, y)) {
            result.push_back({x, y});
          }
        }
      }
    }
  }
  return result;
}

// Casts a ray from the point and counts the outline edges it crosses; an odd count means inside.
// The cheap answers come first: an open path has no inside, and a point outside the bounding box
// cannot be in it.
bool TZelkOnePath::IsPointInsidePath(double X, double Y) {
  EnsureApproximated();
  if (!Closed()) return false;
  const TRectDbl& box = FPathBoundBox;
  if (X < box.Left || X > box.Right || Y < box.Bottom || Y > box.Top) return false;
  double xp = 0, yp = 0, offset = 0, segOffset = 0;
  int32_t segIndex = 0;
  if (std::fabs(GetNearestPoint(X, Y, xp, yp, offset, segIndex, segOffset)) < 0.001) return false;

  const std::vector<TNodeSimple> joined = JoinedVertices();
  std::vector<TBezierNode> v(joined.size());
  // Shifting the polygon so that the test point becomes the origin reduces the crossing tests to
  // sign checks and lets the later turns be plain angle changes.
  for (size_t k = 0; k < joined.size(); ++k) v[k] = {joined[k].X - X, joined[k].Y - Y, 0, 0};
  const size_t n = v.size();
  if (n < 2) return false;

  // Ray towards -X. A vertex on the ray's line makes the count ambiguous: the
  // polygon is then turned about the test point by one radian and tried again.
  bool polar = false;
  // Each pass either turns the polygon or returns an answer. If a vertex still lies on the ray's
  // line in all ten passes, the point is reported as outside.
  for (int pass = 0; pass < 10; ++pass) {
    bool turn = false;
    // The last vertex is left out because on a closed path it repeats the first.
    for (size_t k = 0; k + 1 < n; ++k) {
      if (std::fabs(v[k].Y) < 0.001) {
        turn = true;
        break;
      }
    }
    if (turn) {
      if (!polar) {
        for (TBezierNode& p : v) {
          // Radius and angle are taken once, from the unturned polygon. Later turns only add to
          // the angle and recompute X and Y from it, so the shape does not degrade from turn to
          // turn.
          p.q = PointDistance(0, 0, p.X, p.Y, false);
          p.a = VectorAngle(0, 0, p.X, p.Y);
        }
        polar = true;
      }
      for (TBezierNode& p : v) {
        p.a += 1;
        p.X = p.q * std::cos(p.a);
        p.Y = p.q * std::sin(p.a);
      }
      continue;
    }
    int crossings = 0;
    for (size_t k = 0; k + 1 < n; ++k) {
      const TBezierNode& p = v[k];
      const TBezierNode& q = v[k + 1];
      // Only edges with one end strictly below and one strictly above the ray's line can cross it.
      // The vertex check above has already ruled out ends lying on the line.
      if (!(std::fmin(p.Y, q.Y) < 0 && 0 < std::fmax(p.Y, q.Y))) continue;
      if (p.X < 0 && q.X < 0) {
        ++crossings;
      } else if (!(p.X > 0 && q.X > 0)) {
        // With ends on both sides of the Y axis, the place where the edge meets Y = 0 decides. For
        // (-2, -1) to (1, 1) it is (-2 * 1 - 1 * -1) / 2 = -0.5, which is on the ray and counts.
        if ((p.X * q.Y - q.X * p.Y) / (q.Y - p.Y) < 0) ++crossings;
      }
    }
    return crossings % 2 == 1;
  }
  return false;
}

double TZelkOnePath::DistanceToPoint(double X, double Y) {
  EnsureApproximated();
  double best = kMaxInt32Dbl;
  for (const auto& s : FSegment) {
    const std::vector<TNodeSimple>& n = s->FApproxNode;
    for (size_t j = 1; j < n.size(); ++j) {
      const double d = ChordDistance(n[j - 1], n[j], X, Y);
      if (d < best) best = d;
    }
  }
  return best;
}

// Takes the best chord over the whole path, with sum as the length before the current chord on the
// path and a as the same within the segment. Only a strictly smaller distance replaces the best,
// so when a joint is nearest, the earlier segment is reported with its full length as
// SegmentOffset.
double TZelkOnePath::GetNearestPoint(double X, double Y, double& Xp, double& Yp, double& Offset,
                                     int32_t& SegmentIndex, double& SegmentOffset) {
  Offset = 0;
  EnsureApproximated();
  double best = kMaxInt32Dbl;
  double sum = 0;
  for (size_t i = 0; i < FSegment.size(); ++i) {
    const std::vector<TNodeSimple>& n = FSegment[i]->FApproxNode;
    double a = 0;
    for (size_t j = 1; j < n.size(); ++j) {
      const TNodeSimple& A = n[j - 1];
      const TNodeSimple& B = n[j];
      const double c = Dist(A, B);
      const double pa = PointDistance(X, Y, A.X, A.Y, false);
      // Sets the outputs together with the best distance, so they always describe the same chord.
      auto take = [&](double d, double along, const TNodeSimple& p) {
        best = d;
        Offset = sum + along;
        Xp = p.X;
        Yp = p.Y;
        SegmentIndex = static_cast<int32_t>(i);
        SegmentOffset = a + along;
      };
      if (A == B) {
        if (pa < best) take(pa, 0, A);
      } else {
        const double pb = PointDistance(X, Y, B.X, B.Y, false);
        // Compares the far distance with the hypotenuse of a right angle at this end. If both ends
        // are acute, the perpendicular foot falls within the chord; otherwise the end that is not
        // acute is the nearest point.
        const bool acuteAtA = std::sqrt(c * c + pa * pa) > pb;
        const bool acuteAtB = std::sqrt(c * c + pb * pb) > pa;
        if (acuteAtA && acuteAtB) {
          const double d =
              std::fabs((B.Y - A.Y) * X + (A.X - B.X) * Y - (B.Y - A.Y) * A.X + (B.X - A.X) * A.Y) / c;
          if (d < best) {
            // Pythagoras gives the distance from A to the foot. For the chord (0, 0) to (10, 0)
            // and the point (3, 4), pa is 5 and d is 4, so r is 3 and the foot is (3, 0). The
            // absolute value keeps rounding from putting a negative number under the root.
            const double r = std::sqrt(std::fabs(pa * pa - d * d));
            take(d, r, TNodeSimple{A.X + (B.X - A.X) * r / c, A.Y + (B.Y - A.Y) * r / c});
          }
        } else if (!acuteAtA) {
          if (pa < best) take(pa, 0, A);
        } else if (pb < best) {
          take(pb, c, B);
        }
      }
      a += c;
      sum += c;
    }
  }
  return best;
}

// Node i is the start of segment i, so a hit near the start of segment s returns s and one near
// its end returns s + 1. The start is tested first and wins on very short segments. Otherwise the
// segment is split in two.
void TZelkOnePath::AddPoint(double X, double Y, double& RealX, double& RealY, int32_t& NodeIndex) {
  if (FSegment.empty()) {
    // Nothing to insert into: the point stays where it was asked for.
    RealX = X;
    RealY = Y;
    NodeIndex = -1;
    return;
  }
  double xp = 0, yp = 0, offset = 0, o = 0;
  int32_t s = 0;
  GetNearestPoint(X, Y, xp, yp, offset, s, o);
  const std::unique_ptr<TZelkOneSegment> seg = GetSegment(s).GetCopy();
  if (o < 0.01) {
    RealX = seg->StartNode().X;
    RealY = seg->StartNode().Y;
    NodeIndex = s;
    return;
  }
  if (o > seg->ApproxLength() - 0.01) {
    RealX = seg->EndNode().X;
    RealY = seg->EndNode().Y;
    NodeIndex = s + 1;
    return;
  }
  EnsureApproximated();
  std::unique_ptr<TZelkOneSegment> first, second;
  seg->BreakAtPoint(first, second, o / seg->ApproxLength());
  // The position comes from the split itself, so on a cubic it lies on the curve and not on the
  // approximation chord that found it.
  RealX = first->EndNode().X;
  RealY = first->EndNode().Y;
  const auto at = FSegment.begin() + s;
  *at = std::move(first);
  FSegment.insert(at + 1, std::move(second));
  NodeIndex = s + 1;
  // The new halves are not yet part of the path's length and box. Clearing the flag makes the next
  // query that needs an approximation rebuild them.
  FPathApproximatedWasMade = false;
}

// A node belongs to the segment it starts and the one it ends, and both must move or the path
// comes apart. With four segments, index 4 on a closed path means node 0, touching segments 0 and
// 3; on an open path it touches only segment 3. An index out of range changes nothing.
void TZelkOnePath::MovePoint(int32_t index, double X, double Y) {
  const int32_t n = SegmentCount();
  if (index < 0 || index > n || n == 0) return;
  const bool closed = Closed();
  const int32_t node = (closed && index == n) ? 0 : index;
  const int32_t starting = node < n ? node : -1;
  const int32_t ending = node >= 1 ? node - 1 : (closed ? n - 1 : -1);
  if (starting >= 0) {
    TZelkOneSegment& s = *FSegment[static_cast<size_t>(starting)];
    // The shift is measured before the node is overwritten, and the control point then moves by
    // the same amount, which keeps the handle's length and direction.
    const double dx = X - s.FStartNode.X, dy = Y - s.FStartNode.Y;
    s.FStartNode = {X, Y};
    s.FStartControlNode.X += dx;
    s.FStartControlNode.Y += dy;
  }
  if (ending >= 0) {
    TZelkOneSegment& s = *FSegment[static_cast<size_t>(ending)];
    const double dx = X - s.FEndNode.X, dy = Y - s.FEndNode.Y;
    s.FEndNode = {X, Y};
    s.FEndControlNode.X += dx;
    s.FEndControlNode.Y += dy;
  }
  const bool wasApproximated = FPathApproximatedWasMade;
  FPathApproximatedWasMade = false;
  // A path that was not approximated stays that way, so several moves in a row cost no
  // approximation work.
  if (wasApproximated) ApproximatePath(4);
}

// Offsets the approximation of a copy: each vertex goes to the crossing of its two neighbouring
// chords after both are shifted sideways by Offset. This path stays untouched, even when the copy
// has to be approximated first.
std::unique_ptr<TZelkOnePath> TZelkOnePath::GetParallelPath(double Offset, bool RightDirection) const {
  auto res = std::make_unique<TZelkOnePath>();
  res->FClosed = FClosed;
  res->FType_ = FType_;
  res->FLength = FLength;
  res->FLengthFromCDR = FLengthFromCDR;
  res->FPathBoundBox = FPathBoundBox;
  res->FPathApproximatedWasMade = FPathApproximatedWasMade;
  res->FSegment.reserve(FSegment.size());
  for (const auto& s : FSegment) res->FSegment.push_back(s->GetCopy());
  if (!res->FPathApproximatedWasMade) res->ApproximatePath(4);

  const std::vector<TNodeSimple> V = res->JoinedVertices();
  const size_t n = V.size();
  if (n < 2) return res;
  const bool loop = V[0] == V[n - 1];
  const double sigma = RightDirection ? kPi / 2 : -kPi / 2;

  // Neighbours of a vertex; nodes that coincide with the vertex are passed
  // over, so repeated nodes (zero-length chords) do not bend the offset.
  auto findPrev = [&](size_t i, TNodeSimple& out) {
    const TNodeSimple& cur = V[i];
    if (loop) {
      // A loop has n - 1 distinct vertices, since the last repeats the first. Wrapping over those
      // gives both copies the same neighbours, so they move to the same place and the result stays
      // closed.
      const size_t m = n - 1;
      size_t j = (i + m - 1) % m;
      for (size_t k = 0; k < m; ++k, j = (j + m - 1) % m) {
        if (!(V[j] == cur)) {
          out = V[j];
          return true;
        }
      }
      return false;
    }
    for (size_t j = i; j-- > 0;) {
      if (!(V[j] == cur)) {
        out = V[j];
        return true;
      }
    }
    return false;
  };
  auto findNext = [&](size_t i, TNodeSimple& out) {
    const TNodeSimple& cur = V[i];
    if (loop) {
      const size_t m = n - 1;
      size_t j = (i + 1) % m;
      for (size_t k = 0; k < m; ++k, j = (j + 1) % m) {
        if (!(V[j] == cur)) {
          out = V[j];
          return true;
        }
      }
      return false;
    }
    for (size_t j = i + 1; j < n; ++j) {
      if (!(V[j] == cur)) {
        out = V[j];
        return true;
      }
    }
    return false;
  };

  std::vector<TNodeSimple> W(n);
  for (size_t i = 0; i < n; ++i) {
    const TNodeSimple cur = V[i];
    TNodeSimple prev, next;
    const bool hasPrev = findPrev(i, prev);
    const bool hasNext = findNext(i, next);
    if (!hasPrev && !hasNext) {
      W[i] = cur;
      continue;
    }
    // An end of an open path lacks one neighbour. Mirroring the other through the end continues
    // the line straight, so the end moves at a right angle to its chord.
    if (!hasPrev) prev = {2 * cur.X - next.X, 2 * cur.Y - next.Y};
    if (!hasNext) next = {2 * cur.X - prev.X, 2 * cur.Y - prev.Y};
    const double a1 = VectorAngle(prev.X, prev.Y, cur.X, cur.Y) + sigma;
    // This angle runs backwards, from next to cur, so sigma is subtracted to land on the same side
    // as a1.
    const double a2 = VectorAngle(next.X, next.Y, cur.X, cur.Y) - sigma;
    const TNodeSimple q1{prev.X + Offset * std::cos(a1), prev.Y + Offset * std::sin(a1)};
    const TNodeSimple q2{next.X + Offset * std::cos(a2), next.Y + Offset * std::sin(a2)};
    double x = 0, y = 0;
    // Crosses the two shifted lines to get the corner. For (0, 0), (10, 0), (10, 10) with Offset 1
    // and RightDirection, the lines are Y = 1 and X = 9, so the middle vertex moves to (9, 1).
    if (LineIntersection(q1.X, q1.Y, q1.X + (cur.X - prev.X), q1.Y + (cur.Y - prev.Y), q2.X, q2.Y,
                         q2.X + (next.X - cur.X), q2.Y + (next.Y - cur.Y), x, y)) {
      W[i] = {x, y};
    } else {
      // Without a crossing, as on a straight run, the vertex takes the sideways shift of its
      // incoming chord.
      W[i] = {cur.X + (q1.X - prev.X), cur.Y + (q1.Y - prev.Y)};
    }
  }

  // Write the moved vertices back; the node shared by two segments gets the
  // same vertex in both.
  res->FLength = 0;
  res->FPathBoundBox = EmptyRectDbl();
  size_t base = 0;
  for (const auto& s : res->FSegment) {
    std::vector<TNodeSimple>& nodes = s->FApproxNode;
    if (nodes.empty()) continue;
    for (size_t j = 0; j < nodes.size() && base + j < n; ++j) {
      const TNodeSimple old = nodes[j];
      const TNodeSimple& moved = W[base + j];
      nodes[j] = moved;
      s->FApproxNodeTangent[j] = VectorAngle(old.X, old.Y, moved.X, moved.Y) + kPi / 2;
    }
    s->FApproxLength = 0;
    for (size_t j = 0; j < nodes.size(); ++j) {
      if (j > 0) s->FApproxLength += Dist(nodes[j - 1], nodes[j]);
      FoldPointIntoRect(res->FPathBoundBox, nodes[j].X, nodes[j].Y);
    }
    res->FLength += s->FApproxLength;
    // Steps by one less than the node count to match JoinedVertices: after a segment of five
    // nodes, the next one starts again at W[4].
    base += nodes.size() - 1;
  }
  return res;
}

}  // namespace zelk
