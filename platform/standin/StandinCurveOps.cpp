// Curve operations of the stand-in host that tools use to cut curves:
// crossings, segments found near a point, nodes added and sub-paths broken
// at them, points along sub-paths, sub-paths appended and deleted.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/standin/StandinCurve.h"
#include "platform/standin/StandinShape.h"

namespace zelk {

using standin::Bezier;
using standin::CurveData;
using standin::Pt;
using standin::SubPathData;

namespace {

// The crossings of segments of a with segments of b (all of them when
// segment is npos), each point once, in the order of a's segments (and of
// b's for one segment of a). Only segments whose boxes meet are compared:
// b's segments are sorted by their left edges, so that each segment of a
// looks at those that can reach it, not at every one.
std::vector<Pt> Crossings(const SubPathData& a, size_t onlyA, const SubPathData& b, size_t onlyB) {
  std::vector<Pt> out;
  const auto boxOf = [](const Bezier& z) {
    standin::Box box;
    // The curve lies within the hull of its four control points, so their box encloses it, though
    // it may be larger than needed.
    for (Pt p : {z.P0, z.P1, z.P2, z.P3}) box.Add(p);
    return box;
  };
  struct Piece {
    Bezier z;
    standin::Box box;
    // The place in b, kept because sorting by left edge loses the original order.
    size_t index;
  };
  std::vector<Piece> pieces;
  double widest = 0;
  for (size_t j = 0; j < b.Segments.size(); ++j) {
    if (onlyB != std::string::npos && j != onlyB) continue;
    const Bezier z = standin::SegmentBezier(b, j);
    pieces.push_back({z, boxOf(z), j});
    // The width of the widest box limits how far left of ba a box can start and still reach it. If
    // it is 4 and ba starts at 10, a box starting left of 6 ends before 10 and is skipped.
    widest = std::max(widest, pieces.back().box.Right - pieces.back().box.Left);
  }
  // Both the binary search and the early stop below depend on this order. near then points into
  // pieces, so pieces must not change after this line.
  std::sort(pieces.begin(), pieces.end(), [](const Piece& x, const Piece& y) { return x.box.Left < y.box.Left; });
  std::vector<const Piece*> near;
  for (size_t i = 0; i < a.Segments.size(); ++i) {
    if (onlyA != std::string::npos && i != onlyA) continue;
    const Bezier sa = standin::SegmentBezier(a, i);
    const standin::Box ba = boxOf(sa);
    near.clear();
    // Boxes starting further left than the widest reach cannot meet ba.
    auto from = std::lower_bound(pieces.begin(), pieces.end(), ba.Left - widest - 1e-9,
                                 [](const Piece& x, double left) { return x.box.Left < left; });
    // With left edges ascending, the first box that starts right of ba ends the scan. The 1e-9
    // margins keep boxes that only touch.
    for (auto it = from; it != pieces.end() && it->box.Left <= ba.Right + 1e-9; ++it) {
      const standin::Box& bb = it->box;
      if (bb.Right < ba.Left - 1e-9 || ba.Top < bb.Bottom - 1e-9 || bb.Top < ba.Bottom - 1e-9) continue;
      near.push_back(&*it);
    }
    // Puts the candidates back in the order of b, on which the order of the crossings depends.
    std::sort(near.begin(), near.end(), [](const Piece* x, const Piece* y) { return x->index < y->index; });
    for (const Piece* piece : near) {
      for (Pt p : standin::SegmentCrossings(sa, piece->z)) {
        bool same = false;
        // Compared with every point found so far, so a crossing at the joint of two segments,
        // which both report, is listed once.
        for (Pt q : out) same = same || std::hypot(p.X - q.X, p.Y - q.Y) <= 1e-9;
        if (!same) out.push_back(p);
      }
    }
  }
  return out;
}

HostCrossPointsRef ToHost(const std::vector<Pt>& points, const StandinCurve& curve) {
  std::vector<HostPoint> out;
  out.reserve(points.size());
  for (Pt p : points) out.push_back({curve.FromMM(p.X), curve.FromMM(p.Y)});
  return std::make_shared<StandinCrossPoints>(std::move(out));
}

const StandinSubPath& OtherSubPath(const HostSubPathRef& other) {
  // A null reference gives a null cast result and so ends in the same HostError as a foreign
  // object.
  auto* mine = dynamic_cast<StandinSubPath*>(other.get());
  if (!mine) throw HostError("The sub-path does not belong to this host.");
  return *mine;
}

}  // namespace

HostPoint StandinCrossPoints::Item(int index) {
  if (index < 1 || index > Count()) throw HostError("Crossing point index " + std::to_string(index) + " is out of range.");
  return points_[static_cast<size_t>(index - 1)];
}

// ---- Curve -------------------------------------------------------------------

void StandinCurve::AppendCurve(const HostCurveRef& other) {
  auto* mine = dynamic_cast<StandinCurve*>(other.get());
  if (!mine) throw HostError("The curve does not belong to this host.");
  // Appending from a live reference to the same curve would grow the list being walked and could
  // move it in memory; the copy also makes appending a curve to itself double it once.
  const CurveData copy = mine->Read();  // first: the two may be one curve
  if (mine->Document() != Document()) throw HostError("The curve belongs to another document.");
  Change([&copy](CurveData& c) {
    for (const SubPathData& sp : copy.SubPaths) c.SubPaths.push_back(sp);
  });
}

HostSegmentRef StandinCurve::FindSegmentAt(double x, double y, double tolerance, double& parameter) {
  const CurveData& c = Read();
  const Pt p{ToMM(x), ToMM(y)};
  const double tol = HotAreaMM(tolerance);
  // Each segment lies inside the box of its points, so no point of it is
  // nearer than that box: the segments are measured from the nearest box
  // on, until the boxes lie further than the nearest segment found. Of
  // segments equally near, the first in the curve is taken.
  struct Candidate {
    double boxDistance;
    size_t sub, seg;
  };
  std::vector<Candidate> candidates;
  for (size_t k = 0; k < c.SubPaths.size(); ++k)
    for (size_t i = 0; i < c.SubPaths[k].Segments.size(); ++i) {
      const Bezier z = standin::SegmentBezier(c.SubPaths[k], i);
      standin::Box box;
      for (Pt q : {z.P0, z.P1, z.P2, z.P3}) box.Add(q);
      // The gap to the box along one axis, 0 within it. For a box from 2 to 5 and p.X = 7 the
      // three values are -5, 0 and 2, so dx is 2.
      const double dx = std::max({box.Left - p.X, 0.0, p.X - box.Right});
      const double dy = std::max({box.Bottom - p.Y, 0.0, p.Y - box.Top});
      candidates.push_back({std::sqrt(dx * dx + dy * dy), k, i});
    }
  std::sort(candidates.begin(), candidates.end(),
            [](const Candidate& a, const Candidate& b) { return a.boxDistance < b.boxDistance; });
  double best = std::numeric_limits<double>::infinity(), bestT = 0;
  size_t bestSub = 0, bestSeg = 0;
  for (const Candidate& at : candidates) {
    // Only a strictly greater box distance stops the search: a segment whose box is exactly as far
    // as the best may tie with it and come earlier in the curve.
    if (at.boxDistance > best) break;
    double distance = 0;
    const double t = standin::NearestParameter(standin::SegmentBezier(c.SubPaths[at.sub], at.seg), p, distance);
    // Candidates come in order of box distance, not curve order, so an equal distance needs this
    // test to give the first segment in the curve.
    const bool earlier = at.sub < bestSub || (at.sub == bestSub && at.seg < bestSeg);
    if (distance < best || (distance == best && earlier)) {
      best = distance;
      bestT = t;
      bestSub = at.sub;
      bestSeg = at.seg;
    }
  }
  // Without segments best stays infinite and fails a finite tolerance. When nothing is found,
  // parameter keeps the caller's value.
  if (!(best <= tol)) return nullptr;
  parameter = bestT;
  return std::make_shared<StandinSegment>(std::make_shared<StandinSubPath>(shared_from_this(), bestSub), bestSeg);
}

// ---- Sub-path ------------------------------------------------------------------

HostCrossPointsRef StandinSubPath::Intersections(const HostSubPathRef& other) {
  const SubPathData& a = Read();
  const SubPathData& b = OtherSubPath(other).Read();
  // npos for both segment arguments compares all segments. The points come back in the unit of
  // this sub-path's document.
  return ToHost(Crossings(a, std::string::npos, b, std::string::npos), *curve_);
}

HostPoint StandinSubPath::PointAt(double distance) {
  const SubPathData& sp = Read();
  const double d = curve_->ToMM(distance), length = sp.Length();
  // Written as a negation so that NaN is rejected too. The small slack accepts a distance that
  // rounding in the unit conversion put just past the end, and the min below brings it back to the
  // length.
  if (!(d >= 0) || d > length * (1 + 1e-12) + 1e-12)
    throw HostError("The distance lies outside the sub-path's length.");
  const Pt p = standin::PointAtLength(sp, std::min(d, length));
  return {curve_->FromMM(p.X), curve_->FromMM(p.Y)};
}

void StandinSubPath::Delete() {
  Read();
  auto d = curve_->Document();
  // Opened here so that erasing the sub-path and deleting a shape left empty both fall within one
  // Edit.
  StandinDocument::Edit edit(*d, "Delete sub-path");
  const size_t index = index_;
  curve_->Change([index](CurveData& c) { c.SubPaths.erase(c.SubPaths.begin() + static_cast<std::ptrdiff_t>(index)); });
  // Must follow the erase, which decides whether the curve is empty. A free curve has no owner and
  // simply stays without sub-paths.
  if (curve_->Owner() && curve_->Read().SubPaths.empty()) curve_->Owner()->Delete();
}

HostPoint StandinSubPath::Position() {
  CurveData one;
  one.SubPaths.push_back(Read());
  const standin::Box b = one.Bounds();
  // The document's reference point picks which point of the bounding box counts as the position.
  const Pt a = standin::Anchor(b, curve_->Document()->ReferencePoint());
  return {curve_->FromMM(a.X), curve_->FromMM(a.Y)};
}

// ---- Segment and node ------------------------------------------------------------

HostCrossPointsRef StandinSegment::Intersections(const HostSegmentRef& other) {
  auto* mine = dynamic_cast<StandinSegment*>(other.get());
  if (!mine) throw HostError("The segment does not belong to this host.");
  const SubPathData a = Read(), b = mine->Read();
  // Both sub-paths are passed whole, and the two indexes limit the comparison to one segment of
  // each.
  return ToHost(Crossings(a, index_, b, mine->index_), *subPath_->OwnCurve());
}

HostNodeRef StandinSegment::AddNodeAt(double parameter) {
  Read();
  // At or beyond an end the existing node is returned and the curve is left unchanged.
  if (parameter <= 0) return StartNode();
  if (parameter >= 1) return EndNode();
  const size_t i = index_;
  subPath_->Change([i, parameter](SubPathData& sp) {
    Bezier first, second;
    // Split before the inserts below, because the segment is read from its nodes and a new node at
    // i + 1 would change its end.
    standin::SegmentBezier(sp, i).Split(parameter, first, second);
    const bool curve = sp.Segments[i].Type == standin::kCurveSegment;
    const auto data = [curve](const Bezier& b) {
      return curve ? standin::SegmentData{standin::kCurveSegment, b.P1.X, b.P1.Y, b.P2.X, b.P2.Y}
                   : standin::SegmentData{};
    };
    // Node i + 1 is the new one: segment i now ends there and the inserted segment i + 1 starts
    // there, so segment k still starts at node k. For the closing segment of a closed sub-path, i
    // + 1 is the end of the list and the node is appended.
    sp.Nodes.insert(sp.Nodes.begin() + static_cast<std::ptrdiff_t>(i + 1),
                    {first.P3.X, first.P3.Y, curve ? standin::kSmoothNode : standin::kCuspNode});
    sp.Segments[i] = data(first);
    sp.Segments.insert(sp.Segments.begin() + static_cast<std::ptrdiff_t>(i + 1), data(second));
  });
  // Made after the change, so that it takes the Id of the inserted node rather than of the one
  // formerly at that place.
  return std::make_shared<StandinNode>(subPath_, i + 1);
}

void StandinNode::BreakApart() {
  const SubPathData& now = subPath_->Read();
  const size_t k = Place();
  if (k >= now.Nodes.size()) throw HostError("The node no longer exists.");
  if (!now.Closed && (k == 0 || k + 1 == now.Nodes.size())) return;  // an end: nothing to break
  if (now.Closed) {
    subPath_->Change([k](SubPathData& sp) {
      // Rotating both lists by k makes this node the first and keeps each segment with its start
      // node: nodes A B C D with k = 2 become C D A B. The sub-path is then opened at that node,
      // and no second sub-path arises.
      std::rotate(sp.Nodes.begin(), sp.Nodes.begin() + static_cast<std::ptrdiff_t>(k), sp.Nodes.end());
      std::rotate(sp.Segments.begin(), sp.Segments.begin() + static_cast<std::ptrdiff_t>(k), sp.Segments.end());
      sp.SetClosed(false);
    });
    return;
  }
  const size_t index = subPath_->Place();
  subPath_->OwnCurve()->Change([index, k](CurveData& c) {
    SubPathData& first = c.SubPaths[index];
    SubPathData second;
    // Node k goes to both parts, as the end of the first and the start of the second. With 5
    // nodes, 4 segments and k = 2, each part gets 3 nodes and 2 segments.
    second.Nodes.assign(first.Nodes.begin() + static_cast<std::ptrdiff_t>(k), first.Nodes.end());
    second.Segments.assign(first.Segments.begin() + static_cast<std::ptrdiff_t>(k), first.Segments.end());
    first.Nodes.resize(k + 1);
    first.Segments.resize(k);
    // Must come last: the insert can move the sub-paths in memory, after which first no longer
    // refers to its data. Sub-paths after this one move up by one index.
    c.SubPaths.insert(c.SubPaths.begin() + static_cast<std::ptrdiff_t>(index + 1), std::move(second));
  });
}

// ---- Shapes and ranges --------------------------------------------------------------

HostShapeRangeRef StandinShape::DuplicateAsRange(double dx, double dy) {
  auto d = LiveDocument();
  auto range = std::make_shared<StandinShapeRange>();
  // DuplicateMM takes its offsets in millimetres, so both are converted from the document's unit
  // first.
  range->Add(DuplicateMM(d->ToMM(dx), d->ToMM(dy)));
  return range;
}

HostShapeRangeRef StandinSelectionShape::DuplicateAsRange(double dx, double dy) {
  auto d = Document();
  const auto selected = Members();
  auto range = std::make_shared<StandinShapeRange>();
  // One Edit spans the copies of all selected shapes; the range receives them in the order of the
  // members.
  StandinDocument::Edit edit(*d, "Duplicate");
  for (const auto& s : selected) range->Add(s->DuplicateMM(d->ToMM(dx), d->ToMM(dy)));
  return range;
}

void StandinShapeRange::DeleteShapes() {
  const auto live = LiveShapes();
  // Needed before front(), which has no valid result on an empty list. A range without live shapes
  // opens no Edit.
  if (live.empty()) return;
  auto d = live.front()->LiveDocument();
  StandinDocument::Edit edit(*d, "Delete");
  for (const auto& s : live)
    if (s->IsLive()) s->Delete();  // a group's member may have gone with it
}

}  // namespace zelk
