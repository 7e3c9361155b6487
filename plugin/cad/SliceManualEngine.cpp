// Manual slicing: the pieces, the line cut and the band cut.

#include "plugin/cad/SliceManualEngine.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "plugin/core/GeometryRoutines.h"

namespace zelk {

namespace {

constexpr double kEps = kSliceEpsilon;

double Distance(const TNodeSimple& a, const TNodeSimple& b) { return std::hypot(a.X - b.X, a.Y - b.Y); }
// The limit itself counts as near. Nearness does not carry over: a near b and b near c can leave a
// and c further apart than the tolerance, so joined ends are set to one point instead of being
// compared again and again.
bool Near(const TNodeSimple& a, const TNodeSimple& b) { return Distance(a, b) <= kEps; }

// The path must have a segment; callers sort out empty paths first.
TNodeSimple FirstNode(const TZelkOnePath& path) { return path.GetSegment(0).StartNode(); }

void TagSegments(TZelkOnePath& path, int32_t tag) {
  for (int32_t k = 0; k < path.SegmentCount(); ++k) path.GetSegment(k).SetTag(tag);
}

// Appends a copy of the segment so that it starts exactly where the path
// ends now: ends that meet within the tolerance are made one point, so
// that a chain that comes round is closed.
void AppendJoined(TZelkOnePath& path, const TZelkOneSegment& segment) {
  if (path.SegmentCount() == 0) {
    path.AddSegment(segment);
    return;
  }
  const TNodeSimple end = path.GetSegment(path.SegmentCount() - 1).EndNode();
  std::unique_ptr<TZelkOneSegment> s = segment.GetCopy();
  // The start is moved on the copy, so the caller's segment keeps its node. A segment that starts
  // further off is still appended, and the gap stays.
  if (Near(s->StartNode(), end)) s->SetStartNode(end);
  path.AddSegment(*s);
}

// Makes the last end the first start when they lie within the tolerance.
void CloseUp(TZelkOnePath& path) {
  const int32_t n = path.SegmentCount();
  if (n == 0) return;
  const TNodeSimple start = path.GetSegment(0).StartNode();
  TZelkOneSegment& last = path.GetSegment(n - 1);
  if (Near(last.EndNode(), start)) last.SetEndNode(start);
}

// Swapping the end nodes alone would bend a curve the wrong way, so the control nodes and node
// types change sides with them. The approximation is made again for the new direction.
std::unique_ptr<TZelkOneSegment> Reversed(const TZelkOneSegment& s) {
  std::unique_ptr<TZelkOneSegment> r = s.GetCopy();
  r->SetStartNode(s.EndNode());
  r->SetEndNode(s.StartNode());
  r->SetStartControlNode(s.EndControlNode());
  r->SetEndControlNode(s.StartControlNode());
  r->SetStartNodeType(s.EndNodeType());
  r->SetEndNodeType(s.StartNodeType());
  r->ApproximateSegment(4);
  return r;
}

// The two segments lie on each other, in either direction.
bool SameSegment(const TZelkOneSegment& a, const TZelkOneSegment& b) {
  // End nodes alone are compared; control nodes play no part.
  return (Near(a.StartNode(), b.StartNode()) && Near(a.EndNode(), b.EndNode())) ||
         (Near(a.StartNode(), b.EndNode()) && Near(a.EndNode(), b.StartNode()));
}

// Pieces of a shape go into a collection with their boxes.
void AddPiece(TZelkShapes& to, TZelkOneShape& piece) {
  piece.ApproximateShape(4);
  to.AddShape(piece, true);
}

// Piece s becomes the first of the new pieces; the others follow at the end.
void ReplacePiece(TZelkShapes& pieces, int32_t s, TZelkShapes& by) {
  // With nothing to put in its place, piece s stays. Otherwise no other index shifts: replacing
  // piece 1 of 3 by three new ones fills 1, 3 and 4, so a loop over the old count neither skips a
  // piece nor meets the new ones.
  if (by.ShapeCount() == 0) return;
  pieces.SetShape(s, by.GetShape(0));
  for (int32_t i = 1; i < by.ShapeCount(); ++i) pieces.AddShape(by.GetShape(i), true);
}

// The segment nearest to (X, Y), the length along it and its length.
struct PathSpot {
  int32_t k = 0;
  double t = 0;
  double L = 0;
};

// The path must not be empty, as the nearest segment is read back for its length. t and L together
// give the fraction t / L at which the segment can be broken.
PathSpot SpotOf(TZelkOnePath& path, double X, double Y) {
  PathSpot spot;
  double xp = 0, yp = 0, offset = 0;
  path.GetNearestPoint(X, Y, xp, yp, offset, spot.k, spot.t);
  spot.L = path.GetSegment(spot.k).ApproxLength();
  return spot;
}

// Both parts of a break must be longer than the tolerance, or they would count as points in later
// joins. With L = 10, t = 4 is inside, while t = 0.0000005 counts as the start node.
bool InsideSegment(const PathSpot& spot) { return spot.L > 3 * kEps && kEps < spot.t && spot.t < spot.L - kEps; }

}  // namespace

// Contours are told from holes by nesting depth, not by the direction they were drawn in. The
// direction is then made to fit, because the cuts later tell the two apart by the sign of the
// area.
void OrganizeSlicePieces(TZelkShapes& Pieces) {
  Pieces.ApproximateShapes(4, true);
  std::vector<std::unique_ptr<TZelkOneShape>> out;
  for (int32_t i = 0; i < Pieces.ShapeCount(); ++i) {
    TZelkOneShape& shape = Pieces.GetShape(i);
    TZelkOneCurve& curve = shape.Curve();
    const int32_t n = curve.PathCount();
    // These point into the shapes of Pieces, which therefore must not be cleared before the new
    // pieces are built.
    std::vector<TZelkOnePath*> path;
    for (int32_t p = 0; p < n; ++p)
      if (curve.GetPath(p).SegmentCount() > 0) path.push_back(&curve.GetPath(p));
    const size_t m = path.size();
    // A path that holds another is at least as wide, so after sorting by width the paths around
    // path k can be sought after it.
    const auto width = [](const TZelkOnePath* p) { return p->BoundBox().Right - p->BoundBox().Left; };
    // Narrowest first; equal widths keep their order.
    for (size_t pass = 0; pass < m; ++pass)
      for (size_t j = 0; j + 1 < m; ++j)
        if (width(path[j + 1]) < width(path[j])) std::swap(path[j], path[j + 1]);
    // A path inside an even number of the wider ones is an outer contour.
    std::vector<bool> outer(m);
    // Three nested paths 20, 60 and 100 wide lie in 2, 1 and 0 others: outer, hole, outer. One
    // node stands for the whole path, which presumes that paths do not cross each other.
    for (size_t k = 0; k < m; ++k) {
      const TNodeSimple first = FirstNode(*path[k]);
      int around = 0;
      for (size_t q = k + 1; q < m; ++q)
        if (path[q]->IsPointInsidePath(first.X, first.Y)) ++around;
      outer[k] = around % 2 == 0;
    }
    for (size_t k = 0; k < m; ++k) {
      const double area = path[k]->Area();
      // Afterwards an outer has positive area and a hole negative; a path of zero area keeps its
      // direction.
      if ((outer[k] && area < 0) || (!outer[k] && area > 0)) path[k]->ReverseDirection();
      TagSegments(*path[k], outer[k] ? 1 : -1);
    }
    std::vector<bool> taken(m, false);
    // The new piece takes name, colour and original pointer from its source shape, so pieces can
    // still be traced to it. Marking the path as taken keeps it from being used twice.
    const auto start = [&](size_t k) {
      auto piece = std::make_unique<TZelkOneShape>();
      piece->SetName(shape.Name());
      piece->SetColor(shape.Color());
      piece->SetOriginalPointer(shape.OriginalPointer());
      piece->AddPath(*path[k]);
      taken[k] = true;
      return piece;
    };
    // Going from narrow to wide gives a hole to the tightest contour around it. With outer 100,
    // hole 80, outer 60 and hole 40 nested, the 60 takes the 40 before the 100 is looked at, and
    // the 100 then gets the 80.
    for (size_t k = 0; k < m; ++k) {
      if (!outer[k] || taken[k]) continue;
      auto piece = start(k);
      for (size_t q = 0; q < k; ++q) {
        if (outer[q] || taken[q]) continue;
        const TNodeSimple first = FirstNode(*path[q]);
        if (!path[k]->IsPointInsidePath(first.X, first.Y)) continue;
        piece->AddPath(*path[q]);
        taken[q] = true;
      }
      out.push_back(std::move(piece));
    }
    // Holes in no contour stand alone.
    for (size_t k = 0; k < m; ++k)
      if (!taken[k]) out.push_back(start(k));
  }
  // The old shapes go only now, when nothing points into them any more.
  Pieces.Clear();
  for (auto& piece : out) AddPiece(Pieces, *piece);
}

// The path is treated as a ring: the nearest point is found, and the segments are copied out from
// there once round. Whether a segment has to be broken depends on how close the point lies to a
// node.
std::unique_ptr<TZelkOnePath> RotatePathToPoint(TZelkOnePath& Path, double X, double Y) {
  auto out = std::make_unique<TZelkOnePath>();
  out->SetTag(Path.Tag());
  out->SetType_(Path.Type_());
  const int32_t n = Path.SegmentCount();
  if (n == 0) return out;
  const PathSpot spot = SpotOf(Path, X, Y);
  const auto segment = [&](int32_t i) -> const TZelkOneSegment& { return Path.GetSegment(((i % n) + n) % n); };
  // The broken segment supplies both ends of the result, which has one segment more. With n = 4, k
  // = 1, t = 3 and L = 10, segment 1 is broken at 0.3 and the order is its second part, 2, 3, 0,
  // its first part.
  if (InsideSegment(spot)) {
    std::unique_ptr<TZelkOneSegment> first, second;
    Path.GetSegment(spot.k).BreakAtPoint(first, second, spot.t / spot.L);
    out->AddSegment(*second);
    for (int32_t i = 1; i < n; ++i) out->AddSegment(segment(spot.k + i));
    out->AddSegment(*first);
  } else if (spot.t < spot.L - kEps) {
    // The point is at the start node, or the segment is too short to break: segment k goes first,
    // whole.
    for (int32_t i = 0; i < n; ++i) out->AddSegment(segment(spot.k + i));
  } else {
    // The point is at the end node, so the next segment goes first and segment k last.
    for (int32_t i = 1; i <= n; ++i) out->AddSegment(segment(spot.k + i));
  }
  out->ApproximatePath(4);
  return out;
}

// Starting the ring at B does away with the case where the part runs over the path's own start. On
// a square of side 10 with A = 5 and B = 25, the result runs from 25 through 40, which is 0, to 5
// and is 20 long.
std::unique_ptr<TZelkOnePath> PathBetweenOffsets(TZelkOnePath& Path, double A, double B) {
  double bx = 0, by = 0, ax = 0, ay = 0;
  Path.GetPointPositionAt_New(bx, by, B);
  Path.GetPointPositionAt_New(ax, ay, A);
  std::unique_ptr<TZelkOnePath> rotated = RotatePathToPoint(Path, bx, by);
  auto out = std::make_unique<TZelkOnePath>();
  if (rotated->SegmentCount() == 0) return out;
  // A has to be looked up afresh, since turning the path renumbers its segments and may have
  // broken one.
  const PathSpot spot = SpotOf(*rotated, ax, ay);
  for (int32_t i = 0; i < spot.k; ++i) out->AddSegment(rotated->GetSegment(i));
  if (InsideSegment(spot)) {
    std::unique_ptr<TZelkOneSegment> first, second;
    rotated->GetSegment(spot.k).BreakAtPoint(first, second, spot.t / spot.L);
    out->AddSegment(*first);
  } else if (spot.t >= spot.L - kEps) {
    // A is this segment's end node, so the segment belongs to the part whole. When A is its start
    // node nothing is added, as the segments before already end there.
    out->AddSegment(rotated->GetSegment(spot.k));
  }
  out->ApproximatePath(4);
  return out;
}

// The contour goes once round the outer from its crossing, over the slit, once round the hole from
// its crossing, and back. The two must run in opposite directions for the hole to stay cut out, so
// neither is reversed here.
std::unique_ptr<TZelkOnePath> JoinHoleToOuter(TZelkOnePath& Outer, TZelkOnePath& Hole, const TNodeSimple& COuter,
                                              const TNodeSimple& CHole) {
  std::unique_ptr<TZelkOnePath> out = RotatePathToPoint(Outer, COuter.X, COuter.Y);
  const std::unique_ptr<TZelkOnePath> hole = RotatePathToPoint(Hole, CHole.X, CHole.Y);
  // An empty outer gives an empty path, which the line cut takes as nothing to write back; an
  // empty hole leaves the outer merely turned.
  if (out->SegmentCount() == 0 || hole->SegmentCount() == 0) return out;
  const TNodeSimple from = out->GetSegment(out->SegmentCount() - 1).EndNode();
  const TNodeSimple to = hole->GetSegment(0).StartNode();
  TZelkOneSegment slit;
  slit.MakeLine(from.X, from.Y, to.X, to.Y);
  out->AddSegment(slit);
  for (int32_t k = 0; k < hole->SegmentCount(); ++k) out->AddSegment(hole->GetSegment(k));
  // The hole ends where it began, at its crossing, so closing the path runs back along the slit to
  // the outer's start.
  out->ClosePath();
  out->ApproximatePath(4);
  return out;
}

// Unlike OrganizeSlicePieces this goes by the sign of the area and turns nothing round, so the
// paths must come in with their directions right.
std::unique_ptr<TZelkShapes> SplitPiecesByOutline(TZelkOneShape& Shape) {
  auto out = std::make_unique<TZelkShapes>();
  TZelkOneCurve& curve = Shape.Curve();
  const int32_t n = curve.PathCount();
  std::vector<int32_t> tag(static_cast<size_t>(n));
  for (int32_t p = 0; p < n; ++p) {
    TZelkOnePath& path = curve.GetPath(p);
    tag[static_cast<size_t>(p)] = path.Area() >= 0 ? 1 : -1;
    // Tags are rewritten in Shape itself, before the copies are made, so the 0 of band segments
    // does not outlive a band cut.
    TagSegments(path, tag[static_cast<size_t>(p)]);
  }
  std::vector<bool> taken(static_cast<size_t>(n), false);
  for (int32_t p = 0; p < n; ++p) {
    if (tag[static_cast<size_t>(p)] != 1 || taken[static_cast<size_t>(p)]) continue;
    TZelkOnePath& outer = curve.GetPath(p);
    TZelkOneShape piece;
    piece.SetName(Shape.Name());
    piece.SetColor(Shape.Color());
    piece.SetOriginalPointer(Shape.OriginalPointer());
    piece.AddPath(outer);
    taken[static_cast<size_t>(p)] = true;
    for (int32_t q = 0; q < n; ++q) {
      TZelkOnePath& hole = curve.GetPath(q);
      // A hole that is already taken stays with the first outer in path order. An empty one has no
      // first node to test.
      if (tag[static_cast<size_t>(q)] != -1 || taken[static_cast<size_t>(q)] || hole.SegmentCount() == 0) continue;
      const TNodeSimple first = FirstNode(hole);
      if (!outer.IsPointInsidePath(first.X, first.Y)) continue;
      piece.AddPath(hole);
      taken[static_cast<size_t>(q)] = true;
    }
    AddPiece(*out, piece);
  }
  return out;
}

std::unique_ptr<TZelkOnePath> BandRectangle(const TNodeSimple& P1, const TNodeSimple& P2, double HalfWidth) {
  const double dx = P2.X - P1.X, dy = P2.Y - P1.Y;
  const double length = std::hypot(dx, dy);
  // The direction turned by +90 degrees; a line of no length has none.
  const double nx = length > 0 ? -dy / length * HalfWidth : 0;
  const double ny = length > 0 ? dx / length * HalfWidth : 0;
  // The fifth corner repeats the first so that four lines close the path. P1 (0, 0), P2 (10, 0)
  // and HalfWidth 2 give (0, 2), (10, 2), (10, -2), (0, -2): clockwise with Y upwards, as outer
  // contours run. The band ends square at P1 and P2.
  const TNodeSimple c[5] = {{P1.X + nx, P1.Y + ny},
                            {P2.X + nx, P2.Y + ny},
                            {P2.X - nx, P2.Y - ny},
                            {P1.X - nx, P1.Y - ny},
                            {P1.X + nx, P1.Y + ny}};
  auto out = std::make_unique<TZelkOnePath>();
  for (int i = 0; i < 4; ++i) {
    TZelkOneSegment s;
    s.MakeLine(c[i].X, c[i].Y, c[i + 1].X, c[i + 1].Y);
    out->AddSegment(s);
  }
  out->ApproximatePath(4);
  return out;
}

// Grows one path at a time from the first free segment, at its end only. A to B, C to B and C to A
// become one closed path: the second is reversed to run from B to C, and the third comes back to
// A.
std::unique_ptr<TZelkOneShape> ChainSegments(const std::vector<const TZelkOneSegment*>& Segments) {
  auto out = std::make_unique<TZelkOneShape>();
  const size_t n = Segments.size();
  std::vector<bool> free(n, true);
  for (size_t j = 0; j < n; ++j) {
    if (!free[j]) continue;
    free[j] = false;
    TZelkOnePath path;
    path.AddSegment(*Segments[j]);
    const TNodeSimple start = Segments[j]->StartNode();
    TNodeSimple end = Segments[j]->EndNode();
    size_t idle = 0;
    for (size_t i = (j + 1) % n;; i = (i + 1) % n) {
      // idle counts the candidates looked at since the last one that fitted. After a full round
      // without a fit the path cannot grow and is left open.
      if (++idle > n) break;
      if (!free[i]) continue;
      const TZelkOneSegment& candidate = *Segments[i];
      if (Near(candidate.StartNode(), end)) {
        AppendJoined(path, candidate);
      } else if (Near(candidate.EndNode(), end)) {
        AppendJoined(path, *Reversed(candidate));
      } else {
        continue;
      }
      free[i] = false;
      idle = 0;
      end = path.GetSegment(path.SegmentCount() - 1).EndNode();
      // Stopping at the first return to the start keeps separate loops separate; what is left
      // begins a path of its own.
      if (Near(end, start)) {
        CloseUp(path);
        break;
      }
    }
    path.ApproximatePath(4);
    out->AddPath(path);
  }
  return out;
}

// Walks each path and copies the artwork's segments, but swaps a run of band segments for the way
// round the other sides of the band part. The piece then reaches across the band instead of ending
// at its near side.
std::unique_ptr<TZelkOneShape> MergeBandIntoPieces(TZelkOneShape& Pieces, TZelkOneShape& BandParts) {
  auto out = std::make_unique<TZelkOneShape>();
  TZelkOneCurve& pieces = Pieces.Curve();
  TZelkOneCurve& parts = BandParts.Curve();
  for (int32_t p = 0; p < pieces.PathCount(); ++p) {
    TZelkOnePath& path = pieces.GetPath(p);
    const int32_t n = path.SegmentCount();
    // Starting at a segment of the artwork keeps a run of band segments from being split over the
    // path's start.
    int32_t first = -1;
    for (int32_t k = 0; k < n && first < 0; ++k)
      if (path.GetSegment(k).Tag() != 0) first = k;
    if (first < 0) {
      out->AddPath(path);
      continue;
    }
    TZelkOnePath merged;
    for (int32_t i = 0; i < n;) {
      const TZelkOneSegment& s = path.GetSegment((first + i) % n);
      if (s.Tag() != 0) {
        AppendJoined(merged, s);
        ++i;
        continue;
      }
      // A run of the band's outline from Q: the part of the band inside
      // the artwork that starts there takes its place.
      std::vector<const TZelkOneSegment*> run;
      while (i < n && path.GetSegment((first + i) % n).Tag() == 0) run.push_back(&path.GetSegment((first + i++) % n));
      const TNodeSimple q = run.front()->StartNode();
      for (int32_t b = 0; b < parts.PathCount(); ++b) {
        TZelkOnePath& part = parts.GetPath(b);
        const int32_t m = part.SegmentCount();
        int32_t at = -1;
        for (int32_t k = 0; k < m && at < 0; ++k)
          if (Near(part.GetSegment(k).StartNode(), q)) at = k;
        if (at < 0) continue;
        // Going once round the part from Q and leaving out the run's own segments leaves the far
        // way from one end of the run to the other.
        TZelkOnePath chain;
        for (int32_t k = 0; k < m; ++k) {
          const TZelkOneSegment& c = part.GetSegment((at + k) % m);
          bool onRun = false;
          for (const TZelkOneSegment* r : run) onRun = onRun || SameSegment(c, *r);
          if (!onRun) chain.AddSegment(c);
        }
        if (chain.SegmentCount() == 0) continue;
        // The part may run either way. If it goes Q-R (the run), R-S, S-T, T-Q, the chain starts
        // at R; reversed it goes Q, T, S, R and ends where the path goes on.
        if (!Near(chain.GetSegment(0).StartNode(), q)) chain.ReverseDirection();
        for (int32_t k = 0; k < chain.SegmentCount(); ++k) AppendJoined(merged, chain.GetSegment(k));
      }
    }
    CloseUp(merged);
    merged.ApproximatePath(4);
    out->AddPath(merged);
  }
  return out;
}

bool CutPiecesAlongLine(TZelkShapes& Pieces, TNodeSimple P1, const TNodeSimple& P2, std::string& Hint) {
  // One pair of crossings is handled per pass, and the crossings are then found anew, because a
  // cut changes the pieces and the path indices stored with them.
  for (;;) {
    TZelkOnePath line;
    line.CreatePathFromTwoPoints(P1.X, P1.Y, P2.X, P2.Y);
    line.ApproximatePath(4);
    std::vector<TNodeIntersection> crossings;
    for (int32_t s = 0; s < Pieces.ShapeCount(); ++s) {
      TZelkOneCurve& curve = Pieces.GetShape(s).Curve();
      for (int32_t p = 0; p < curve.PathCount(); ++p)
        for (const TNodeSimple& c : curve.GetPath(p).GetIntersections(line, kEps / 2))
          crossings.push_back({c.X, c.Y, s, p});
    }
    const auto fromP1 = [&P1](const TNodeIntersection& c) { return std::hypot(c.X - P1.X, c.Y - P1.Y); };
    if (crossings.size() % 2 == 0 && crossings.size() >= 2) {
      for (size_t pass = 0; pass < crossings.size(); ++pass)
        for (size_t j = 0; j + 1 < crossings.size(); ++j)
          if (fromP1(crossings[j]) > fromP1(crossings[j + 1])) std::swap(crossings[j], crossings[j + 1]);
      // Two crossings this close, as where the line meets a node shared by two segments, make the
      // pairing uncertain. Emptying the list sends the pass out through the failure below.
      for (size_t j = 0; j + 1 < crossings.size(); ++j)
        if (std::hypot(crossings[j].X - crossings[j + 1].X, crossings[j].Y - crossings[j + 1].Y) < kEps) {
          crossings.clear();
          break;
        }
    }
    if (crossings.size() % 2 == 1 || crossings.size() < 2) {
      Hint = kSliceBadCutText;
      return false;
    }
    // With crossings 1, 4, 6 and 9 from P1, this pass cuts from 1 to 4 and the next starts at 5.
    // The fresh cut lies on the same line but behind the new start, so it is not met as a
    // crossing.
    const bool more = crossings.size() > 2;
    // The next pass starts between this pair and the next.
    if (more) P1 = {(crossings[1].X + crossings[2].X) / 2, (crossings[1].Y + crossings[2].Y) / 2};
    const TNodeIntersection c0 = crossings[0], c1 = crossings[1];
    TZelkOnePath& path0 = Pieces.GetShape(c0.s).Curve().GetPath(c0.p);
    TZelkOnePath& path1 = Pieces.GetShape(c1.s).Curve().GetPath(c1.p);
    // Taken as values now, before a cut replaces the paths they come from.
    const double area0 = path0.Area(), area1 = path1.Area();
    if (c0.s == c1.s && c0.p == c1.p && area0 > 0) {
      // Across an outer contour: the two sides, each closed along the line.
      TZelkOnePath copy(path0);
      // t0 and t1 are lengths from the start of the path, as PathBetweenOffsets expects; the
      // segment index and the length within the segment are not needed.
      double xp = 0, yp = 0, t0 = 0, t1 = 0, so = 0;
      int32_t k = 0;
      copy.GetNearestPoint(c0.X, c0.Y, xp, yp, t0, k, so);
      copy.GetNearestPoint(c1.X, c1.Y, xp, yp, t1, k, so);
      TZelkOneShape halves;
      TZelkOneShape& piece = Pieces.GetShape(c0.s);
      halves.SetName(piece.Name());
      halves.SetColor(piece.Color());
      halves.SetOriginalPointer(piece.OriginalPointer());
      // Each order of the offsets gives one side. A 10 x 10 square cut through the middle at 5 and
      // 25 gives two open parts 20 long, and closing each with the cut line of 10 makes two 5 x 10
      // rectangles. Both keep the contour's direction and so its positive area.
      for (const auto& [a, b] : {std::pair{t0, t1}, std::pair{t1, t0}}) {
        std::unique_ptr<TZelkOnePath> side = PathBetweenOffsets(copy, a, b);
        side->ClosePath();
        side->ApproximatePath(4);
        TagSegments(*side, 1);
        halves.AddPath(*side);
      }
      // The piece's other paths come along, and SplitPiecesByOutline hands each hole to the half
      // that holds its first node.
      TZelkOneCurve& curve = piece.Curve();
      for (int32_t p = 0; p < curve.PathCount(); ++p)
        if (p != c0.p) halves.AddPath(curve.GetPath(p));
      std::unique_ptr<TZelkShapes> split = SplitPiecesByOutline(halves);
      ReplacePiece(Pieces, c0.s, *split);
    } else if ((c0.s != c1.s || c0.p != c1.p) && ((area0 > 0 && area1 < 0) || (area0 < 0 && area1 > 0))) {
      // From an outer contour into a hole: the hole opens to the outside.
      const TNodeIntersection& o = area0 > 0 ? c0 : c1;
      const TNodeIntersection& h = area0 > 0 ? c1 : c0;
      TZelkOnePath outer(Pieces.GetShape(o.s).Curve().GetPath(o.p));
      TZelkOnePath hole(Pieces.GetShape(h.s).Curve().GetPath(h.p));
      // This does not divide the piece yet. For a ring crossed at -10, -4, 4 and 10, the first
      // pass joins the hole over -10 to -4; the next starts at 0 and finds 4 and 10 both on the
      // joined contour, which the branch above then splits.
      std::unique_ptr<TZelkOnePath> joined = JoinHoleToOuter(outer, hole, {o.X, o.Y}, {h.X, h.Y});
      if (joined->SegmentCount() > 0) {
        TagSegments(*joined, 1);
        // The outer is written before the hole is deleted: within one piece, deleting a path with
        // a lower index would shift o.p.
        Pieces.GetShape(o.s).Curve().SetPath(o.p, *joined);
        Pieces.GetShape(h.s).Curve().DeletePath(h.p);
        // The next pass looks for crossings on these paths, so their approximations and boxes are
        // renewed first.
        Pieces.GetShape(o.s).ApproximateShape(4);
        Pieces.GetShape(h.s).ApproximateShape(4);
        Pieces.RecalculateBoundBox();
      }
    }
    // A pair that fits neither branch, such as two crossings of one hole, changes nothing, and the
    // cut still goes on to the next pair.
    if (!more) return true;
  }
}

// Artwork and band outline are broken at their crossings, sorted into segments inside and outside,
// and chained into new contours. Artwork segments must come in with tags other than 0, as
// OrganizeSlicePieces leaves them, or they would be taken for band segments.
void CutPiecesWithBand(TZelkShapes& Pieces, const TNodeSimple& P1, const TNodeSimple& P2, double V) {
  const std::unique_ptr<TZelkOnePath> band = BandRectangle(P1, P2, std::fabs(V));
  // Counted before the loop, so pieces appended by ReplacePiece are not cut again by the same
  // band.
  const int32_t count = Pieces.ShapeCount();
  for (int32_t s = 0; s < count; ++s) {
    try {
      // The work is done on copies, so a piece given up halfway is untouched. The band is copied
      // for each piece because it gains that piece's crossing nodes.
      std::unique_ptr<TZelkOneShape> S = Pieces.GetShape(s).GetCopy();
      std::unique_ptr<TZelkOnePath> B = band->GetCopy();
      TZelkOneCurve& curve = S->Curve();
      // Both outlines get a node at every crossing, at the very same point.
      bool crossed = false;
      for (int32_t p = 0; p < curve.PathCount(); ++p) {
        TZelkOnePath& path = curve.GetPath(p);
        for (const TNodeSimple& c : path.GetIntersections(*B, kEps)) {
          crossed = true;
          double bx = 0, by = 0, sx = 0, sy = 0;
          int32_t bi = 0, si = 0;
          B->AddPoint(c.X, c.Y, bx, by, bi);
          path.AddPoint(c.X, c.Y, sx, sy, si);
          // The band's node is moved onto the artwork's, so that ChainSegments finds the ends
          // meeting.
          B->MovePoint(bi, sx, sy);
        }
      }
      if (!crossed) continue;
      S->ApproximateShape(4);
      B->ApproximatePath(4);
      std::vector<const TZelkOneSegment*> inside, outside;
      for (int32_t p = 0; p < curve.PathCount(); ++p) {
        TZelkOnePath& path = curve.GetPath(p);
        for (int32_t k = 0; k < path.SegmentCount(); ++k) {
          // With nodes at the crossings, a segment lies wholly on one side of the band, so its
          // midpoint decides for all of it.
          const TNodeSimple mid = path.GetSegment(k).GetPointPosition(0.5);
          (B->IsPointInsidePath(mid.X, mid.Y) ? inside : outside).push_back(&path.GetSegment(k));
        }
      }
      for (int32_t k = 0; k < B->SegmentCount(); ++k) {
        TZelkOneSegment& edge = B->GetSegment(k);
        const TNodeSimple mid = edge.GetPointPosition(0.5);
        // Band edges outside the artwork border no piece and are left out.
        if (!curve.IsPointInsideCurve(mid.X, mid.Y)) continue;
        edge.SetTag(0);
        // The same edge closes the part inside the band and the piece beside it, so it goes into
        // both lists.
        inside.push_back(&edge);
        outside.push_back(&edge);
      }
      std::unique_ptr<TZelkOneShape> P = ChainSegments(outside);
      // For artwork from 0 to 100 and a band from 40 to 60 (|V| = 10), the outside segments give 0
      // to 40 and 60 to 100. That is the result for V < 0; for V > 0 the merge stretches them to 0
      // to 60 and 40 to 100.
      if (V > 0) {
        const std::unique_ptr<TZelkOneShape> parts = ChainSegments(inside);
        P = MergeBandIntoPieces(*P, *parts);
      }
      // Nothing is left outside the band, so the piece is kept rather than removed.
      if (!P->Curve().HasPath()) continue;
      P->SetName(S->Name());
      P->SetColor(S->Color());
      P->SetOriginalPointer(S->OriginalPointer());
      const std::unique_ptr<TZelkShapes> R = SplitPiecesByOutline(*P);
      // One open path is enough to keep the old piece, since the other steps count on closed
      // contours.
      bool open = false;
      for (int32_t r = 0; r < R->ShapeCount(); ++r) {
        TZelkOneCurve& c = R->GetShape(r).Curve();
        for (int32_t p = 0; p < c.PathCount(); ++p) open = open || !c.GetPath(p).Closed();
      }
      if (!open) ReplacePiece(Pieces, s, *R);
    } catch (const std::logic_error&) {
      // A piece the band cannot cut cleanly stays as it was.
    }
  }
}

}  // namespace zelk
